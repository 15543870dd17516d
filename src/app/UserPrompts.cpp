/*
 * Implements the default prompts by handing each request straight to Qt's static dialog helpers,
 * so every call blocks in a modal loop until the user answers. Empty caption and directory strings
 * let Qt choose its own defaults, and a cancelled file or folder chooser comes back as an empty
 * string.
 */
#include "app/UserPrompts.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

QString TUserPrompts::OpenFileName(QWidget* parent, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString TUserPrompts::SaveFileName(QWidget* parent, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
}

QString TUserPrompts::ExistingDirectory(QWidget* parent, const QString& caption)
{
    return QFileDialog::getExistingDirectory(parent, caption);
}

void TUserPrompts::Message(QWidget* parent, const QString& caption, const QString& text, Icon icon)
{
    // Information and any other value show an information box; only Warning picks the warning box.
    if (icon == Icon::Warning)
        QMessageBox::warning(parent, caption, text);
    else
        QMessageBox::information(parent, caption, text);
}

bool TUserPrompts::Confirm(QWidget* parent, const QString& caption, const QString& text)
{
    // Ok is the default button, so pressing Enter accepts. Any other answer, including closing the
    // box, reads as false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool TUserPrompts::AskYesNo(QWidget* parent, const QString& caption, const QString& text)
{
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QFont> TUserPrompts::ChooseFont(QWidget* parent, const QFont& initial)
{
    bool ok = false;
    const QFont font =
        QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::ScalableFonts);
    // ok stays false when the dialog is cancelled, and that becomes nullopt rather than the font
    // Qt returned.
    if (!ok)
        return std::nullopt;
    return font;
}
