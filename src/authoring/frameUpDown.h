#pragma once
// An up-down spinner bound to a number field: its arrows step a position
// within a range (no wrap) and write the position into the field as text.
#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget
{
    Q_OBJECT
public:
    // buddy: the field the position is written into (borrowed, may be empty).
    TUpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int Position() const { return position_; }
    // Sets the position, kept within the range, and writes it into the field.
    void SetPosition(int position);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // A maximum below the minimum is taken as the minimum; the position
    // moves into the new range.
    void SetMaximum(int maximum);

    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

Q_SIGNALS:
    // An arrow was clicked (also when the position was already at its end).
    void Clicked();

private:
    void Step(int delta);

    QLineEdit* buddy_;
    int minimum_;
    int maximum_;
    int position_;
};
