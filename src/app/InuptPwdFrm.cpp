/*
 * A modal password prompt with a masked field and Enter and Cancel buttons, laid out at fixed
 * pixel positions. The caller shows it, then reads Text. accepted_ is set only by the Enter
 * button; every other way out goes through reject and clears it.
 */
#include "app/InuptPwdFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TInputPasswordForm::TInputPasswordForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("InputPasswordForm"));
    setWindowTitle(QStringLiteral("PassWord"));
    // A fixed frame with no title-bar buttons: the prompt ends by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(289, 117);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("PassWord："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 24, 72, 21);

    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setAccessibleName(QStringLiteral("PassWord："));
    MaskEdit1->setEchoMode(QLineEdit::Password);
    MaskEdit1->setGeometry(104, 22, 160, 24);
    // Ties the label to the field it names.
    Label1->setBuddy(MaskEdit1);

    TntButton1 = new QPushButton(QStringLiteral("Enter"), this);
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton1->setAccessibleName(QStringLiteral("Enter"));
    TntButton1->setGeometry(48, 72, 81, 27);
    // The default button, so Return in the field acts as Enter.
    TntButton1->setDefault(true);

    TntButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    TntButton2->setObjectName(QStringLiteral("TntButton2"));
    TntButton2->setAccessibleName(QStringLiteral("Cancel"));
    TntButton2->setGeometry(160, 72, 81, 27);

    connect(TntButton1, &QPushButton::clicked, this, &TInputPasswordForm::TntButton1Click);
    connect(TntButton2, &QPushButton::clicked, this, &TInputPasswordForm::TntButton2Click);
}

QString TInputPasswordForm::Text() const
{
    return MaskEdit1->text();
}

void TInputPasswordForm::TntButton1Click()
{
    // Set before accept, so the flag already holds when the dialog's exec returns.
    accepted_ = true;
    accept();
}

void TInputPasswordForm::TntButton2Click()
{
    reject();
}

void TInputPasswordForm::reject()
{
    // Escape lands here too.
    accepted_ = false;
    QDialog::reject();
}
