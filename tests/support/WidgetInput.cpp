/*
 * Sends real key events through QTest, so tests reach widgets the way a user does.
 */
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QTest>

bool ChooseEntry(QComboBox* list, const QString& text)
{
    const int target = list->findText(text);
    if (target < 0)
        return false;
    list->setFocus();
    // Home makes the first entry current, so target presses of Down reach the entry; the entry at
    // index 2 takes two presses.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    return list->currentIndex() == target;
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
