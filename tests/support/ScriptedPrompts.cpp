/*
 * Stands in for the user's dialogs with queues that a test fills beforehand. Each file prompt
 * records its filter and takes the next queued name, and each message or question is recorded
 * before it is answered. OK/Cancel and Yes/No questions both draw from the one ConfirmAnswers
 * queue.
 */
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

QString TScriptedPrompts::OpenFileName(QWidget*, const QString& filter)
{
    Filters << filter;
    // Once OpenAnswers runs out, every further prompt gets an empty name.
    return OpenAnswers.isEmpty() ? QString() : OpenAnswers.takeFirst();
}

QString TScriptedPrompts::SaveFileName(QWidget*, const QString& filter)
{
    Filters << filter;
    return SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst();
}

void TScriptedPrompts::Message(QWidget*, const QString& caption, const QString& text, Icon icon)
{
    Messages.push_back({caption, text, icon});
    // The message is recorded first, so the hook already finds it in Messages.
    if (WhileMessageShows)
        WhileMessageShows();
}

bool TScriptedPrompts::Confirm(QWidget*, const QString& caption, const QString& text)
{
    Questions.push_back({caption, text});
    if (ConfirmAnswers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    return ConfirmAnswers.takeFirst();
}

bool TScriptedPrompts::AskYesNo(QWidget* parent, const QString& caption, const QString& text)
{
    return Confirm(parent, caption, text);
}
