// The web account dialog: its form and texts, the forgetting of the stored account when the
// remember box is unticked, and the account step the uploads share (filling the dialog from the
// stored account, storing it after OK), with settings in a sandbox and the passwords in a
// protected store in memory.

#include "coretestsupport.h"
#include "memorycredentials.h"
#include "recordingprompts.h"

#include "ovcheckuseraccountdialog.h"
#include "ovcredentials.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace {

const char *const loginKey = "UserAccount::Login";
const char *const passwordKey = "UserAccount::Password";

class AccountDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OVCredentials::setBackendForTesting(&passwords);
        QSettings settings;
        settings.setValue(QStringLiteral("Web::SiteAddress"), QStringLiteral("https://db.example"));
        settings.setValue(
            QStringLiteral("Web::MakerSiteAddress"), QStringLiteral("https://maker.example"));
        settings.setValue(QStringLiteral("Web::TermsOfServiceAddress"),
            QStringLiteral("https://db.example/tos?a=1&b=2"));
    }
    void TearDown() override { OVCredentials::setBackendForTesting(nullptr); }

    // Runs the account step; play acts in the dialog as the user would, and the run ends with the
    // dialog's own result. What the dialog showed when it opened is kept.
    std::optional<OVCheckUserAccountDialog::Account> runStep(
        const std::function<void(OVCheckUserAccountDialog *)> &play)
    {
        prompts.answerFor = [this, play](const OVPrompt &prompt) {
            OVPromptAnswer answer;
            auto *dialog = qobject_cast<OVCheckUserAccountDialog *>(prompt.dialog);
            if (prompt.kind != OVPrompt::Dialog || !dialog)
                return answer;
            shownName = dialog->userAccountName();
            shownPassword = dialog->password();
            shownTicked = dialog->rememberAccount();
            shownParent = dialog->parentWidget();
            play(dialog);
            answer.dialogResult = dialog->result();
            return answer;
        };
        return OVCheckUserAccountDialog::askForAccount(&window);
    }

    static void type(OVCheckUserAccountDialog *dialog, const QString &name, const QString &password)
    {
        dialog->form()->userEdit->setText(name);
        dialog->form()->passwordEdit->setText(password);
    }
    static void click(OVCheckUserAccountDialog *dialog, QDialogButtonBox::StandardButton which)
    {
        dialog->form()->buttonBox->button(which)->click();
    }
    void storeAccount(const QString &name, const QString &password)
    {
        QSettings().setValue(QLatin1String(loginKey), name);
        passwords.stored.insert(QLatin1String(passwordKey), password);
    }

    CoreTest::SettingsSandbox settings;
    MemoryCredentials passwords;
    RecordingPrompts prompts;
    QWidget window;
    QString shownName;
    QString shownPassword;
    bool shownTicked = false;
    QWidget *shownParent = nullptr;
};

TEST_F(AccountDialogTest, FormShowsTheSitesAndTheTermsAsALink)
{
    OVCheckUserAccountDialog dialog(&window);
    Ui_OVCheckUserAccountDialog *form = dialog.form();
    EXPECT_EQ(dialog.parentWidget(), &window);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check User Information"));
    // The form's size, which the dialog grows in height where its wrapped texts need it.
    QDialog plain;
    Ui_OVCheckUserAccountDialog plainForm;
    plainForm.setupUi(&plain);
    EXPECT_EQ(plain.size(), QSize(478, 262));
    EXPECT_EQ(dialog.width(), 478);
    EXPECT_GE(dialog.height(), 262);
    EXPECT_GE(dialog.height(), dialog.layout()->totalMinimumSize().height());
    EXPECT_EQ(form->noticeLabel->text(),
        QStringLiteral("A valid user account at https://maker.example or https://db.example is "
                       "required to be able to upload to the Database."));
    EXPECT_TRUE(form->noticeLabel->wordWrap());
    EXPECT_EQ(form->passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form->rememberAccountCheckBox->isChecked());
    EXPECT_EQ(form->rememberAccountCheckBox->text(), QStringLiteral("Remember account details"));
    // The address from the settings is escaped in the rich text: it shows and links as it stands.
    EXPECT_TRUE(form->tosLabel->openExternalLinks());
    EXPECT_TRUE(form->tosLabel->text().startsWith(
        QStringLiteral("By uploading to the Database, you agree to our Terms of Service: ")));
    EXPECT_TRUE(form->tosLabel->text().contains(
        QStringLiteral("<a href=\"https://db.example/tos?a=1&amp;b=2\">")));
    EXPECT_TRUE(dialog.userAccountName().isEmpty());
    EXPECT_TRUE(dialog.password().isEmpty());

    // The fields answer exactly what stands in them; empty fields are accepted.
    dialog.setUserAccountName(QStringLiteral(" anna "));
    dialog.setPassword(QStringLiteral(" pw "));
    EXPECT_EQ(dialog.userAccountName(), QStringLiteral(" anna "));
    EXPECT_EQ(dialog.password(), QStringLiteral(" pw "));
    type(&dialog, QString(), QString());
    click(&dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST_F(AccountDialogTest, UntickingForgetsTheStoredAccountAtOnce)
{
    storeAccount(QStringLiteral("anna"), QStringLiteral("pw"));
    // A clear-text password of an older version is forgotten as well.
    QSettings().setValue(QLatin1String(passwordKey), QStringLiteral("old"));
    OVCheckUserAccountDialog dialog(&window);
    dialog.setUserAccountName(QStringLiteral("anna"));
    dialog.setPassword(QStringLiteral("pw"));
    dialog.setRememberAccountChecked(true);
    // Ticking changes nothing.
    EXPECT_TRUE(QSettings().contains(QLatin1String(loginKey)));
    EXPECT_EQ(dialog.userAccountName(), QStringLiteral("anna"));

    dialog.setRememberAccountChecked(false);
    EXPECT_TRUE(dialog.userAccountName().isEmpty());
    EXPECT_TRUE(dialog.password().isEmpty());
    EXPECT_FALSE(QSettings().contains(QLatin1String(loginKey)));
    EXPECT_FALSE(QSettings().contains(QLatin1String(passwordKey)));
    EXPECT_TRUE(passwords.stored.isEmpty());
    EXPECT_FALSE(OVCredentials::hasPassword(QLatin1String(passwordKey)));
}

TEST_F(AccountDialogTest, AccountStepFillsRunsAndStores)
{
    struct Case
    {
        const char *name;
        const char *storedLogin; // null: none
        const char *storedPassword; // null: none
        std::function<void(OVCheckUserAccountDialog *)> play;
        // What the dialog showed when it opened.
        const char *shownName;
        const char *shownPassword;
        bool shownTicked;
        // The answer of the step (null: not accepted) and what is stored afterwards.
        const char *answeredLogin;
        const char *afterLogin; // null: no login stored
        const char *afterPassword; // null: no password stored
    };
    const auto ok = [](OVCheckUserAccountDialog *d) { click(d, QDialogButtonBox::Ok); };
    const Case cases[] = {
        {"nothing stored, OK unticked", nullptr, nullptr,
            [](OVCheckUserAccountDialog *d) {
                type(d, QStringLiteral("bob"), QStringLiteral("typed"));
                click(d, QDialogButtonBox::Ok);
            },
            "", "", false, "bob", nullptr, nullptr},
        {"stored name without password", "anna", nullptr, ok, "anna", "", true, "anna", "anna", ""},
        {"stored account", "anna", "pw", ok, "anna", "pw", true, "anna", "anna", "pw"},
        {"untick, then Cancel", "anna", "pw",
            [](OVCheckUserAccountDialog *d) {
                d->form()->rememberAccountCheckBox->click();
                click(d, QDialogButtonBox::Cancel);
            },
            "anna", "pw", true, nullptr, nullptr, nullptr},
        // The mistyped password is remembered as typed: it is stored before any login.
        {"untick, tick, type, OK", "anna", "pw",
            [](OVCheckUserAccountDialog *d) {
                d->form()->rememberAccountCheckBox->click();
                d->form()->rememberAccountCheckBox->click();
                type(d, QStringLiteral("bob"), QStringLiteral("mistyped"));
                click(d, QDialogButtonBox::Ok);
            },
            "anna", "pw", true, "bob", "bob", "mistyped"},
        // A password without a name fills its field but ticks nothing, and OK keeps it.
        {"password without name, OK unticked", nullptr, "kept",
            [](OVCheckUserAccountDialog *d) {
                type(d, QStringLiteral("carl"), QStringLiteral("other"));
                click(d, QDialogButtonBox::Ok);
            },
            "", "kept", false, "carl", nullptr, "kept"},
        {"Cancel stores nothing", nullptr, nullptr,
            [](OVCheckUserAccountDialog *d) {
                type(d, QStringLiteral("dan"), QStringLiteral("pw"));
                d->form()->rememberAccountCheckBox->click();
                click(d, QDialogButtonBox::Cancel);
            },
            "", "", false, nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().remove(QLatin1String(loginKey));
        passwords.stored.clear();
        if (c.storedLogin)
            QSettings().setValue(QLatin1String(loginKey), QString::fromUtf8(c.storedLogin));
        if (c.storedPassword)
            passwords.stored.insert(
                QLatin1String(passwordKey), QString::fromUtf8(c.storedPassword));

        const std::optional<OVCheckUserAccountDialog::Account> account = runStep(c.play);
        EXPECT_EQ(shownParent, &window);
        EXPECT_EQ(shownName, QString::fromUtf8(c.shownName));
        EXPECT_EQ(shownPassword, QString::fromUtf8(c.shownPassword));
        EXPECT_EQ(shownTicked, c.shownTicked);
        ASSERT_EQ(account.has_value(), c.answeredLogin != nullptr);
        if (account)
            EXPECT_EQ(account->login, QString::fromUtf8(c.answeredLogin));

        const QSettings after;
        EXPECT_EQ(after.contains(QLatin1String(loginKey)), c.afterLogin != nullptr);
        if (c.afterLogin)
            EXPECT_EQ(
                after.value(QLatin1String(loginKey)).toString(), QString::fromUtf8(c.afterLogin));
        EXPECT_EQ(
            passwords.stored.contains(QLatin1String(passwordKey)), c.afterPassword != nullptr);
        if (c.afterPassword)
            EXPECT_EQ(passwords.stored.value(QLatin1String(passwordKey)),
                QString::fromUtf8(c.afterPassword));
        // The password never goes to the settings in clear text.
        EXPECT_FALSE(after.contains(QLatin1String(passwordKey)));
    }
}

// A picture of the dialog with a stored account (accountDialog.png), taken when
// OVALDRA_SCREENSHOT_DIR names a folder.
TEST_F(AccountDialogTest, PictureOfTheDialog)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(target));
    OVCheckUserAccountDialog dialog(nullptr);
    dialog.setUserAccountName(QStringLiteral("anna"));
    dialog.setPassword(QStringLiteral("secret"));
    dialog.setRememberAccountChecked(true);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(target + QStringLiteral("/accountDialog.png")));
}

} // namespace
