/*
 * A dialog that picks the root folder of an export medium from the listed media, or from any
 * folder the user chooses. Every entry of the drive list carries its folder as item data, except
 * the last one, "Other folder...", which carries none. Enter is enabled only while the current
 * entry carries a folder. lastRoot_ holds the last entry with a folder, so that a cancelled folder
 * chooser can go back to it. accepted_ records whether the dialog was left with Enter.
 */
#include "app/SelectSDFrm.h"

#include "app/UserPrompts.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOtherFolder = QStringLiteral("Other folder...");
} // namespace

TSDCardForm::TSDCardForm(QWidget* owner, TUserPrompts& prompts,
                         const std::vector<TRemovableMedium>& media)
    : QDialog(owner), prompts_(prompts)
{
    setObjectName(QStringLiteral("SDCardForm"));
    setWindowTitle(QStringLiteral("Choose SD Card"));
    setFixedSize(356, 198);

    Label1 = new QLabel(QStringLiteral("Choose SD Card:"), this);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setAccessibleName(Label1->text());
    Label1->setBuddy(DriveComboBox1);
    for (const TRemovableMedium& medium : media)
        DriveComboBox1->addItem(MediumCaption(medium), medium.MountPoint);
    // With no media, this entry is the only one and the current one, so Enter starts out disabled.
    DriveComboBox1->addItem(kOtherFolder);

    BrowseButton = new QPushButton(QStringLiteral("..."), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    BrowseButton->setAccessibleName(kOtherFolder);
    BrowseButton->setToolTip(kOtherFolder);
    // Keeps Return on Enter even when the browse button has focus.
    BrowseButton->setAutoDefault(false);
    BrowseButton->setFixedWidth(32);

    Button1 = new QPushButton(QStringLiteral("Enter"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(Button1->text());
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(Button2->text());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(Label1);
    auto* drive = new QHBoxLayout;
    drive->addWidget(DriveComboBox1, 1);
    drive->addWidget(BrowseButton);
    layout->addLayout(drive);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TSDCardForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSDCardForm::Button2Click);
    // activated is sent whenever the user picks an entry, even the current one, so picking "Other
    // folder..." again opens the chooser again.
    connect(DriveComboBox1, &QComboBox::activated, this, &TSDCardForm::DriveChosen);
    connect(BrowseButton, &QPushButton::clicked, this, &TSDCardForm::ChooseFolder);

    DriveComboBox1->setCurrentIndex(0);
    // -1 means no entry with a folder exists yet.
    lastRoot_ = media.empty() ? -1 : 0;
    UpdateEnter();
}

QString TSDCardForm::ChosenRoot() const
{
    return DriveComboBox1->currentData().toString();
}

void TSDCardForm::Button1Click()
{
    // Does nothing without a folder.
    if (ChosenRoot().isEmpty())
        return;
    accepted_ = true;
    close();
}

void TSDCardForm::Button2Click()
{
    accepted_ = false;
    close();
}

void TSDCardForm::DriveChosen(int index)
{
    // Every entry but "Other folder..." carries its folder.
    if (!DriveComboBox1->itemData(index).toString().isEmpty()) {
        lastRoot_ = index;
        UpdateEnter();
        return;
    }
    // Only the entry without data, "Other folder...", leads here.
    ChooseFolder();
}

void TSDCardForm::ChooseFolder()
{
    const QString folder = prompts_.ExistingDirectory(this, QStringLiteral("Choose SD Card"));
    // An empty result means the chooser was cancelled; with lastRoot_ at -1 the list stays on
    // "Other folder..." and Enter stays disabled.
    if (folder.isEmpty()) {
        // Back to what was selected before the chooser opened.
        if (lastRoot_ >= 0)
            DriveComboBox1->setCurrentIndex(lastRoot_);
    } else {
        // Cleaning makes "/mnt/sd/" and "/mnt/sd" the same entry, so findData finds a folder that
        // was chosen before.
        const QString root = QDir::cleanPath(folder);
        int at = DriveComboBox1->findData(root);
        if (at < 0) {
            // Inserting before the last entry keeps "Other folder..." at the end.
            at = DriveComboBox1->count() - 1;
            DriveComboBox1->insertItem(at, QDir::toNativeSeparators(root), root);
        }
        DriveComboBox1->setCurrentIndex(at);
        lastRoot_ = at;
    }
    UpdateEnter();
}

void TSDCardForm::UpdateEnter()
{
    Button1->setEnabled(!ChosenRoot().isEmpty());
}
