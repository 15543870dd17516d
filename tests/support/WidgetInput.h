#pragma once
// Driving real widgets from a test the way a user does, with keys.
#include <QString>

class QComboBox;
class QWidget;

// Chooses the entry of a drop-down list by pressing Home and then Down
// until it is current; returns false (and leaves the list) when no entry
// has that text.
bool ChooseEntry(QComboBox* list, const QString& text);

// Types text into widget one key press at a time, any characters (the
// input method's way for those no key produces).
void TypeText(QWidget* widget, const QString& text);
