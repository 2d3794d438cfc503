#include "ovcheckuseraccountdialog.h"

#include "ovcredentials.h"
#include "webconfig.h"

#include "ltui_userprompts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const char *const loginKey = "UserAccount::Login";

QString translated(const char *text)
{
    return QCoreApplication::translate("OVCheckUserAccountDialog", text);
}

} // namespace

void Ui_OVCheckUserAccountDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("OVCheckUserAccountDialog"));
    dialog->resize(478, 262);
    dialog->setWindowTitle(translated("Check User Information"));
    const OVWebSites sites = OVWebSites::fromSettings();

    auto *layout = new QVBoxLayout(dialog);
    noticeLabel = new QLabel(dialog);
    noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    noticeLabel->setWordWrap(true);
    noticeLabel->setTextFormat(Qt::PlainText);
    noticeLabel->setText(translated("A valid user account at ") + sites.makerSite
        + translated(" or ") + sites.serviceSite
        + translated(" is required to be able to upload to the Database."));
    layout->addWidget(noticeLabel);

    enterLabel = new QLabel(translated("Please enter your account details:"), dialog);
    enterLabel->setObjectName(QStringLiteral("enterLabel"));
    layout->addWidget(enterLabel);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 20, 0);
    userEdit = new QLineEdit(dialog);
    userEdit->setObjectName(QStringLiteral("userEdit"));
    form->addRow(translated("User Name:"), userEdit);
    passwordEdit = new QLineEdit(dialog);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(translated("Password:"), passwordEdit);
    layout->addLayout(form);

    rememberAccountCheckBox = new QCheckBox(translated("Remember account details"), dialog);
    rememberAccountCheckBox->setObjectName(QStringLiteral("rememberAccountCheckBox"));
    rememberAccountCheckBox->setChecked(false);
    layout->addWidget(rememberAccountCheckBox);

    auto *line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    // The address comes from the settings: escaped, it can only be shown and followed as a link.
    tosLabel = new QLabel(dialog);
    tosLabel->setObjectName(QStringLiteral("tosLabel"));
    tosLabel->setWordWrap(true);
    tosLabel->setTextFormat(Qt::RichText);
    tosLabel->setOpenExternalLinks(true);
    const QString address = sites.termsOfService.toHtmlEscaped();
    tosLabel->setText(
        translated("By uploading to the Database, you agree to our Terms of Service: ")
            .toHtmlEscaped()
        + QStringLiteral("<a href=\"%1\">%1</a>").arg(address));
    layout->addWidget(tosLabel);

    buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

OVCheckUserAccountDialog::OVCheckUserAccountDialog(QWidget *parent)
    : QDialog(parent)
{
    m_ui.setupUi(this);
    QMetaObject::connectSlotsByName(this);
    // The wrapped texts name addresses of any length: the dialog grows to show them whole.
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalMinimumSize().height();
    if (needed > height())
        resize(width(), needed);
}

OVCheckUserAccountDialog::~OVCheckUserAccountDialog() = default;

void OVCheckUserAccountDialog::setUserAccountName(const QString &name)
{
    m_ui.userEdit->setText(name);
}

void OVCheckUserAccountDialog::setPassword(const QString &password)
{
    m_ui.passwordEdit->setText(password);
}

void OVCheckUserAccountDialog::setRememberAccountChecked(bool checked)
{
    m_ui.rememberAccountCheckBox->setChecked(checked);
}

QString OVCheckUserAccountDialog::userAccountName() const
{
    return m_ui.userEdit->text();
}

QString OVCheckUserAccountDialog::password() const
{
    return m_ui.passwordEdit->text();
}

bool OVCheckUserAccountDialog::rememberAccount() const
{
    return m_ui.rememberAccountCheckBox->isChecked();
}

void OVCheckUserAccountDialog::on_rememberAccountCheckBox_toggled(bool checked)
{
    // Ticking changes nothing; the caller stores the account after OK.
    if (checked)
        return;
    m_ui.userEdit->clear();
    m_ui.passwordEdit->clear();
    QSettings().remove(QLatin1String(loginKey));
    OVCredentials::removePassword(QLatin1String(OVCredentials::AccountPasswordKey));
}

std::optional<OVCheckUserAccountDialog::Account> OVCheckUserAccountDialog::askForAccount(
    QWidget *parent)
{
    OVCheckUserAccountDialog dialog(parent);
    {
        const QSettings settings;
        if (settings.contains(QLatin1String(loginKey))) {
            dialog.setUserAccountName(settings.value(QLatin1String(loginKey)).toString());
            dialog.setRememberAccountChecked(true);
        }
    }
    const QString passwordKey = QLatin1String(OVCredentials::AccountPasswordKey);
    if (OVCredentials::hasPassword(passwordKey))
        dialog.setPassword(OVCredentials::password(passwordKey));

    if (OVUserPrompts::execDialog(&dialog) != QDialog::Accepted)
        return std::nullopt;

    Account account {dialog.userAccountName(), dialog.password()};
    if (dialog.rememberAccount()) {
        QSettings().setValue(QLatin1String(loginKey), account.login);
        OVCredentials::setPassword(passwordKey, account.password);
    }
    return account;
}
