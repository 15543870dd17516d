#pragma once
// Prompts answered from a script: the file and font choosers return the
// next prepared answer (empty for Cancel) and messages are recorded.
#include "app/UserPrompts.h"

#include <QFont>
#include <QList>
#include <QStringList>
#include <optional>

class TAnsweredPrompts : public TUserPrompts
{
public:
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& filter) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
    void Message(QWidget* parent, const QString& caption, const QString& text, Icon icon) override;

    QStringList OpenAnswers;
    QStringList SaveAnswers;
    // An empty entry cancels the font chooser.
    QList<std::optional<QFont>> FontAnswers;
    // What was asked and shown.
    QStringList Filters;
    QList<QFont> FontsOffered;
    QStringList Messages;
};
