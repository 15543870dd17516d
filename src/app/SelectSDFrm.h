#pragma once
// The drive chooser of the SD/USB export: a list of the mounted removable
// media by label, and "Other folder..." for any other folder. "Enter"
// accepts the selected root; "Cancel" or closing the window does not.
#include "app/RemovableMedia.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class TUserPrompts;

class TSDCardForm : public QDialog
{
    Q_OBJECT
public:
    // media: what the list shows first; prompts answers the folder chooser
    // (borrowed).
    TSDCardForm(QWidget* owner, TUserPrompts& prompts, const std::vector<TRemovableMedium>& media);

    // True only after "Enter".
    bool Accepted() const { return accepted_; }
    // The folder of the selected entry; empty while "Other folder..." is
    // selected and no folder was chosen.
    QString ChosenRoot() const;

    void Button1Click(); // "Enter"
    void Button2Click(); // "Cancel"

    QLabel* Label1;
    QComboBox* DriveComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    // Opens the folder chooser, as "Other folder..." in the list does.
    QPushButton* BrowseButton;

private:
    // The list's entry was picked: "Other folder..." opens the chooser.
    void DriveChosen(int index);
    void ChooseFolder();
    void UpdateEnter();

    TUserPrompts& prompts_;
    bool accepted_ = false;
    int lastRoot_ = -1;
};
