/*
 * Each chooser returns the front entry of its prepared list, or an empty string or no font, which
 * counts as Cancel, once the list runs out; every filter, offered font and message text is
 * recorded in order.
 */
#include "support/AnsweredPrompts.h"

QString TAnsweredPrompts::OpenFileName(QWidget*, const QString& filter)
{
    Filters << filter;
    return OpenAnswers.isEmpty() ? QString() : OpenAnswers.takeFirst();
}

QString TAnsweredPrompts::SaveFileName(QWidget*, const QString& filter)
{
    Filters << filter;
    return SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst();
}

std::optional<QFont> TAnsweredPrompts::ChooseFont(QWidget*, const QFont& initial)
{
    FontsOffered << initial;
    return FontAnswers.isEmpty() ? std::nullopt : FontAnswers.takeFirst();
}

void TAnsweredPrompts::Message(QWidget*, const QString&, const QString& text, Icon)
{
    Messages << text;
}
