#pragma once

// The web account dialog: asks for the user name and password of the account at the web service
// before anything is sent in the user's name (the uploads, the Wordstage panel's account check),
// and the account step those callers share.

#include <QDialog>
#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
QT_END_NAMESPACE

// The dialog's form, 478 x 262, titled "Check User Information": the notice naming the maker's
// and the service's web sites, the user name and password rows, the remember box, the terms of
// service with its link and OK and Cancel. The widgets belong to the dialog.
struct Ui_OVCheckUserAccountDialog
{
    QLabel *noticeLabel = nullptr;
    QLabel *enterLabel = nullptr;
    QLineEdit *userEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QCheckBox *rememberAccountCheckBox = nullptr;
    QLabel *tosLabel = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
};

// The user name, the password and the remember choice live in the widgets only; the dialog never
// stores an account, but unticking "Remember account details" removes the stored one at once (the
// settings key "UserAccount::Login" and the protected password), even if the user then cancels.
// It checks nothing: empty fields are accepted. Built, run and destroyed by its caller, usually
// through askForAccount. Interface thread only.
class OVCheckUserAccountDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OVCheckUserAccountDialog(QWidget *parent);
    ~OVCheckUserAccountDialog() override;

    void setUserAccountName(const QString &name);
    void setPassword(const QString &password);
    // Unticking runs on_rememberAccountCheckBox_toggled(false) when the box was ticked.
    void setRememberAccountChecked(bool checked);
    // The texts of the fields exactly as they stand.
    QString userAccountName() const;
    QString password() const;
    bool rememberAccount() const;

    Ui_OVCheckUserAccountDialog *form() { return &m_ui; }

    // The entered account of an accepted run.
    struct Account
    {
        QString login;
        QString password;
    };
    // The account step: builds the dialog over parent, fills it from the stored account (the
    // stored name ticks the box; a stored password fills its field either way), runs it through
    // OVUserPrompts::execDialog and, on OK, stores the entered account when the box is ticked:
    // the name under "UserAccount::Login", the password in the protected store, before any login
    // is tried. Nothing when the run is not accepted; nothing is stored then.
    static std::optional<Account> askForAccount(QWidget *parent);

private slots:
    void on_rememberAccountCheckBox_toggled(bool checked);

private:
    Ui_OVCheckUserAccountDialog m_ui;
};
