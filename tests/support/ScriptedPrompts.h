#pragma once
// Answers the main window's questions from a script instead of modal
// dialogs, and records what it showed and asked.
#include "app/UserPrompts.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class TScriptedPrompts : public TUserPrompts
{
public:
    struct Shown
    {
        QString Caption;
        QString Text;
        Icon Kind = Icon::Information;
    };

    QString OpenFileName(QWidget*, const QString& filter) override;
    QString SaveFileName(QWidget*, const QString& filter) override;
    void Message(QWidget*, const QString& caption, const QString& text, Icon icon) override;
    // OK / Cancel and Yes / No take the next of ConfirmAnswers; a question
    // with no answer left fails the test and is answered Cancel / No.
    bool Confirm(QWidget*, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget*, const QString& caption, const QString& text) override;

    QStringList OpenAnswers;
    QStringList SaveAnswers;
    QList<bool> ConfirmAnswers;
    QStringList Filters;
    std::vector<Shown> Messages;
    std::vector<Shown> Questions;
    // Runs while a message box would be open.
    std::function<void()> WhileMessageShows;
};
