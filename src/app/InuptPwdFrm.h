#pragma once
// The access code prompt: a masked entry with "Enter" and "Cancel". It does
// not judge the code; the caller reads the typed text after "Enter".
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputPasswordForm : public QDialog
{
    Q_OBJECT
public:
    explicit TInputPasswordForm(QWidget* owner = nullptr);

    // True once "Enter" closed the prompt; false when made and after "Cancel".
    bool Accepted() const { return accepted_; }
    // The typed code.
    QString Text() const;

    QLabel* Label1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QPushButton* TntButton1 = nullptr; // "Enter"
    QPushButton* TntButton2 = nullptr; // "Cancel"

public Q_SLOTS:
    void TntButton1Click();
    void TntButton2Click();

protected:
    void reject() override;

private:
    bool accepted_ = false;
};
