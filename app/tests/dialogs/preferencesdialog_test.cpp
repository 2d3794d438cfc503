// The preferences dialog over the main window's core: what it shows for an empty and a filled
// store, the page list, what Ok and Reset write (the password into a protected store in memory),
// the skin warning, the template deletions, the image format and quality pair, and the Preferences
// command's account-check restart. Every box goes through the scripted prompts; the dialog's own
// modal run is played by a responder that clicks in the dialog and then ends the run.

#include "memorycredentials.h"
#include "ovcore.h"
#include "ovcredentials.h"
#include "ovpreferencesdialog.h"
#include "ovtemplatecontainer.h"
#include "ovwordstage.h"
#include "scriptconsent.h"
#include "ui_ovpreferencesdialog.h"
#include "windowtestsupport.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "ovmaterialbrowser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Plays the modal run of the preferences dialog: act clicks in it, and the run ends with the
// dialog's own result. Every other prompt goes to the scripted prompts.
class DialogPlayer : public OVPromptResponder
{
public:
    // The wrapped responder is borrowed, not owned. The fixture passes its scripted prompts, which
    // have to stay alive as long as this player is installed.
    explicit DialogPlayer(OVPromptResponder *rest)
        : m_rest(rest)
    { }
    // Decides by the kind and class of the prompt. A click made by act may itself raise a message
    // box, such as the skin warning; that re-enters this method, fails the checks below and lands
    // at the scripted prompts.
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        // qobject_cast gives null for a null pointer as well as for a dialog of another class, so
        // both cases take the same way out.
        auto *dialog = qobject_cast<OVPreferencesDialog *>(prompt.dialog);
        // Testing act here also keeps an empty std::function from being called, which would throw.
        // With act unset, a preferences dialog is answered by the scripted prompts too.
        if (prompt.kind != OVPrompt::Dialog || !dialog || !act)
            return m_rest->answer(prompt);
        ++runs;
        // The clicks are handled synchronously, with no event loop of the dialog's own, so the
        // result read next already reflects them.
        act(dialog);
        OVPromptAnswer answer;
        // result() is still 0, the value of QDialog::Rejected, when act clicked nothing that ends
        // the dialog. Reset on its own is such a case.
        answer.dialogResult = dialog->result();
        return answer;
    }
    // What to do in the dialog during its run. Tests assign lambdas that capture their locals by
    // reference, so a lambda must not be run after those locals are gone.
    std::function<void(OVPreferencesDialog *)> act;
    int runs = 0;

private:
    OVPromptResponder *m_rest;
};

// Presses a real button of the box, so the dialog's own button handling runs. The box must contain
// the button asked for, since button() returns null otherwise; the tests use Ok, Cancel and Reset.
void click(OVPreferencesDialog *dialog, QDialogButtonBox::StandardButton which)
{
    dialog->form()->buttonBox->button(which)->click();
}

class PreferencesTest : public WindowTest
{
protected:
    // The order matters. The memory store is installed before the window is built, so a password
    // read during construction cannot reach the user's real credential store, and the player comes
    // last because it wraps the scripted prompts.
    void SetUp() override
    {
        WindowTest::SetUp();
        OVCredentials::setBackendForTesting(&passwords);
        // A failed assertion leaves SetUp here and the test body is not run, but TearDown still
        // is.
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        player = std::make_unique<DialogPlayer>(prompts.get());
        // setResponder hands back the responder it replaces, which TearDown needs to put back.
        previousResponder = OVUserPrompts::setResponder(player.get());
    }
    // Undoes the process-wide state the tests change, before the objects it points to go away: the
    // player and the password store are members of this fixture, and the image format list is a
    // local of the test body that has already ended.
    void TearDown() override
    {
        OVUserPrompts::setResponder(previousResponder);
        OVPreferencesDialog::setImageFormatsForTesting(nullptr);
        OVCredentials::setBackendForTesting(nullptr);
        // The application proxy belongs to the whole process. A test that presses Ok with the
        // proxy box checked sets it, and without this line later tests would try to connect
        // through that proxy.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        WindowTest::TearDown();
    }

    // Builds the dialog without showing it. The widgets are filled from the stores during
    // construction, so a test has to write its settings before calling this. The dialog is a child
    // of the window but owned by the returned pointer, so it must be destroyed before the window
    // is.
    std::unique_ptr<OVPreferencesDialog> open()
    {
        return std::make_unique<OVPreferencesDialog>(window.get(), window->core);
    }
    // A fresh QSettings sees at once what another instance in the same process has set. A missing
    // key gives an invalid QVariant, which reads as an empty string or 0, so tests that need the
    // key to exist ask contains() or isValid() instead.
    static QVariant stored(const char *key) { return QSettings().value(QLatin1String(key)); }
    OVTemplateContainer *store() const { return window->core->templateContainer(); }

    // Stands in for the protected store. Tests seed and inspect its stored map directly, going
    // around OVCredentials.
    MemoryCredentials passwords;
    std::unique_ptr<DialogPlayer> player;
    OVPromptResponder *previousResponder = nullptr;
};

// The index of the writer's format named name (any case), -1 when it has none.
int writerIndex(const char *name)
{
    // The formats depend on the image plugins installed, so the position is looked up at run time.
    // Callers use it as a row of the format box, which relies on the box listing the formats in
    // this same order. With bmp, jpg and png, for example, "PNG" gives 2.
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    for (int i = 0; i < formats.size(); ++i) {
        if (QString::fromLatin1(formats.at(i)).compare(QLatin1String(name), Qt::CaseInsensitive)
            == 0)
            return i;
    }
    return -1;
}

TEST_F(PreferencesTest, AnEmptyStoreShowsTheDefaults)
{
    // Nothing is written before this, so what the widgets show are the dialog's own fallback
    // values.
    auto dialog = open();
    Ui_OVPreferencesDialog *ui = dialog->form();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(dialog->size(), QSize(777, 497));
    // A separate value is needed for "no button yet", because 0 is already a real role: the other
    // tests get 0 for Ok, 1 for Cancel and 7 for Reset, which are the numbers of Qt's AcceptRole,
    // RejectRole and ResetRole.
    EXPECT_EQ(dialog->lastButtonRole, OVPreferencesDialog::NoButtonRole);

    // The box shows format names in capitals, while the stored name may differ in case; the tests
    // for stored formats rely on the same rule.
    EXPECT_EQ(ui->imageFormatComboBox->currentText(), QStringLiteral("PNG"));
    EXPECT_TRUE(ui->imageFormatQualitySpinBox->isEnabled());
    EXPECT_EQ(ui->imageFormatQualitySpinBox->value(), 100);
    EXPECT_FALSE(ui->dontCompressProjectFilesCB->isChecked());
    EXPECT_EQ(ui->currentThemeComboBox->currentText(), QStringLiteral("Gray"));
    EXPECT_EQ(ui->toolsSubdivisionEdit->value(), 1);
    EXPECT_FALSE(ui->selectionClearByClickCheckbox->isChecked());
    EXPECT_TRUE(ui->openGLView_EnableAACheckbox->isChecked());
    EXPECT_TRUE(ui->openGLView_AAComboBox->isEnabled());
    // The sample count is a list text, not a number or a row. The list starts at "2", which is
    // what an unknown stored value falls back to.
    EXPECT_EQ(ui->openGLView_AAComboBox->currentText(), QStringLiteral("16"));
    EXPECT_TRUE(ui->openGLView_EnableTexFilterCheckbox->isChecked());
    EXPECT_TRUE(ui->wdSGUserNameEdit->text().isEmpty());
    EXPECT_TRUE(ui->wdSGPasswordEdit->text().isEmpty());
    EXPECT_EQ(ui->wdSGPasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ui->wdSGCheckAccountIntervalEdit->value(), 5);
    EXPECT_EQ(ui->defaultOnPlacementComboBox->currentText(), QStringLiteral("Centered"));
    const QStringList views
        = {ui->modelView_view1ComboBox->currentText(), ui->modelView_view2ComboBox->currentText(),
            ui->modelView_view3ComboBox->currentText(), ui->modelView_view4ComboBox->currentText()};
    // Compared as one list, so a failure prints all four views together. As the Ok test shows,
    // Front, Camera and Right are stored as rows 0, 7 and 5.
    EXPECT_EQ(views,
        QStringList({QStringLiteral("View: Top"), QStringLiteral("View: Front"),
            QStringLiteral("View: Camera"), QStringLiteral("View: Right")}));
    const QList<int> otherViews = {ui->objectView_view1ComboBox->currentIndex(),
        ui->objectView_view2ComboBox->currentIndex(),
        ui->materialView_view1ComboBox->currentIndex(),
        ui->materialView_view2ComboBox->currentIndex(),
        ui->languageView_view1ComboBox->currentIndex(),
        ui->languageView_view2ComboBox->currentIndex()};
    // Read in pairs: the object view has 7 and 2, the material view 7 and 2, the language view 7
    // and 11.
    EXPECT_EQ(otherViews, QList<int>({7, 2, 7, 2, 7, 11}));
    EXPECT_FALSE(ui->cbUseProxy->isChecked());
    EXPECT_FALSE(ui->proxySettingsWidget->isEnabled());
    EXPECT_EQ(ui->cbProxyType->currentText(), QStringLiteral("Http Proxy"));
    EXPECT_EQ(ui->leProxyPassword->echoMode(), QLineEdit::Password);
    // The proxy panel follows the box both ways.
    ui->cbUseProxy->setChecked(true);
    EXPECT_TRUE(ui->proxySettingsWidget->isEnabled());
    ui->cbUseProxy->setChecked(false);
    EXPECT_FALSE(ui->proxySettingsWidget->isEnabled());
}

// A protected store that never answers: passwords stay in this run's memory only.
class NoKeyring : public OVCredentialBackend
{
public:
    // Leaves the output string untouched and reports a failure, which is a different answer from
    // an empty password.
    Outcome read(const QString &, QString *) override { return Outcome::Failed; }
    // The refusal is what forces OVCredentials to fall back on its own copy in memory.
    bool write(const QString &, const QString &) override { return false; }
    bool remove(const QString &) override { return false; }
};

// Beside each password field the dialog says where the password is kept: in the protected store
// while it answers, only until the program ends when no keyring answers (also after Ok wrote the
// passwords there).
TEST_F(PreferencesTest, EachPasswordFieldSaysWhereThePasswordIsKept)
{
    // Declared outside the loop because the backend is installed by address and has to outlive
    // each dialog that uses it.
    NoKeyring keyring;
    struct Case
    {
        const char *name;
        OVCredentialBackend *store;
        const char *where;
    };
    const Case cases[] = {
        {"a store that answers", &passwords, "Kept in the protected credential store"},
        {"no keyring", &keyring, "Kept until the program ends: no keyring answers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Switched before open(), so the dialog is built with the store of this case already
        // answering or failing.
        OVCredentials::setBackendForTesting(c.store);
        auto dialog = open();
        for (const char *label : {"wdSGPasswordStoreLabel", "proxyPasswordStoreLabel"}) {
            auto *shown = dialog->findChild<QLabel *>(QLatin1String(label));
            // The labels are found by object name, so renaming one gives null here. The fatal
            // assertion stops the test before the pointer is used.
            ASSERT_NE(shown, nullptr) << label;
            EXPECT_EQ(shown->text(), QLatin1String(c.where)) << label;
        }
        dialog->form()->wdSGPasswordEdit->setText(QStringLiteral("typed"));
        player->act = [](OVPreferencesDialog *d) { click(d, QDialogButtonBox::Ok); };
        // Runs the dialog the way the program does: the prompt reaches the player, which presses
        // Ok and so writes the typed password.
        OVUserPrompts::execDialog(dialog.get());
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("wdSGPasswordStoreLabel"))->text(),
            QLatin1String(c.where));
        // Kept for this run either way.
        EXPECT_EQ(OVCredentials::password(QStringLiteral("UserAccount::Password")),
            QStringLiteral("typed"));
        player->act = nullptr;
    }
    // The keyring is a local of this test. Putting the fixture's store back keeps the backend from
    // pointing at a destroyed object until TearDown.
    OVCredentials::setBackendForTesting(&passwords);
}

TEST_F(PreferencesTest, StoredValuesAreShownAndUnknownOnesLeaveTheirListAtItsFirstEntry)
{
    {
        // The inner scope destroys this object before the dialog opens, and the destructor writes
        // out pending changes.
        QSettings settings;
        // Differs in case from both the writer's name and the text shown, to prove that the format
        // is matched without regard to case. The skin two lines below differs in case as well, and
        // there it has to fail.
        settings.setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("Jpg"));
        settings.setValue(QStringLiteral("General::DefaultImageFormatQuality"), 42);
        settings.setValue(QStringLiteral("General::CurrentTheme"), QStringLiteral("Skin_Black"));
        settings.setValue(QStringLiteral("Tools::Subdivision"), 4);
        settings.setValue(QStringLiteral("OpenGL::AntiAliasing"), false);
        // Not a sample count in the list, so the box should stay at its first entry, "2".
        settings.setValue(QStringLiteral("OpenGL::AliasingSamples"), QStringLiteral("x"));
        settings.setValue(QStringLiteral("OpenGL::TexFilter"), false);
        settings.setValue(QStringLiteral("UserAccount::Login"), QStringLiteral("ann"));
        settings.setValue(QStringLiteral("WDSG::DefaultOnPlacement"), 1);
        settings.setValue(QStringLiteral("SceneView::View3"), 11);
        settings.setValue(QStringLiteral("UseProxy"), true);
        // No entry of the proxy type box carries this value. Unlike the sample count, this leaves
        // the box with no entry at all.
        settings.setValue(QStringLiteral("ProxyType"), 42);
        settings.setValue(QStringLiteral("ProxyHostName"), QStringLiteral("proxy.example"));
        settings.setValue(QStringLiteral("ProxyPort"), QStringLiteral("3128"));
    }
    passwords.stored.insert(QStringLiteral("UserAccount::Password"), QStringLiteral("pw"));
    // A proxy password in clear text in the settings. The dialog has to show it, and Ok has to
    // move it into the protected store.
    QSettings().setValue(QStringLiteral("ProxyPassword"), QStringLiteral("clear proxy"));

    auto dialog = open();
    Ui_OVPreferencesDialog *ui = dialog->form();
    // JPEG support is an image plugin that may be absent, in which case there is no such entry to
    // expect.
    if (writerIndex("jpg") >= 0) {
        EXPECT_EQ(ui->imageFormatComboBox->currentText(), QStringLiteral("JPG"));
        EXPECT_EQ(ui->imageFormatQualitySpinBox->value(), 42);
    }
    // The skin is compared exactly.
    EXPECT_EQ(ui->currentThemeComboBox->currentText(), QStringLiteral("Gray"));
    EXPECT_EQ(ui->toolsSubdivisionEdit->value(), 4);
    EXPECT_FALSE(ui->openGLView_EnableAACheckbox->isChecked());
    // Switching anti-aliasing off disables the sample box but leaves an entry selected, so a value
    // is there when it is switched on again below.
    EXPECT_FALSE(ui->openGLView_AAComboBox->isEnabled());
    EXPECT_EQ(ui->openGLView_AAComboBox->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(ui->openGLView_EnableTexFilterCheckbox->isChecked());
    EXPECT_EQ(ui->wdSGUserNameEdit->text(), QStringLiteral("ann"));
    EXPECT_EQ(ui->wdSGPasswordEdit->text(), QStringLiteral("pw"));
    EXPECT_EQ(ui->defaultOnPlacementComboBox->currentText(), QStringLiteral("Random"));
    EXPECT_EQ(ui->modelView_view3ComboBox->currentText(), QStringLiteral("Raytracing"));
    EXPECT_TRUE(ui->cbUseProxy->isChecked());
    EXPECT_TRUE(ui->proxySettingsWidget->isEnabled());
    // A type not in the list leaves it with no entry, and apply stores an empty value.
    EXPECT_EQ(ui->cbProxyType->currentIndex(), -1);
    EXPECT_EQ(ui->leHostName->text(), QStringLiteral("proxy.example"));
    EXPECT_EQ(ui->lePort->text(), QStringLiteral("3128"));
    EXPECT_EQ(ui->leProxyPassword->text(), QStringLiteral("clear proxy"));
    ui->openGLView_EnableAACheckbox->setChecked(true);
    EXPECT_TRUE(ui->openGLView_AAComboBox->isEnabled());

    // The skin shown (Gray) differs from the one stored: the warning comes.
    prompts->pressButton(QMessageBox::Ok);
    click(dialog.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(prompts->prompts().size(), 1);
    // The stored name is built from the entry shown: Gray becomes skin_gray, which replaces the
    // unmatched "Skin_Black".
    EXPECT_EQ(stored("General::CurrentTheme").toString(), QStringLiteral("skin_gray"));
    // The 42 is gone. An empty text is what toString() gives for an empty value.
    EXPECT_EQ(stored("ProxyType").toString(), QString());
    // The clear-text proxy password moved into the protected store.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("ProxyPassword")));
    EXPECT_EQ(
        passwords.stored.value(QStringLiteral("ProxyPassword")), QStringLiteral("clear proxy"));
}

TEST_F(PreferencesTest, ThePageListSwitchesTheStackedPagesByName)
{
    auto dialog = open();
    Ui_OVPreferencesDialog *ui = dialog->form();
    QStringList entries;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        entries << ui->listWidget->item(i)->text();
    // The order of the list is the order the user sees. It differs from the order of the stacked
    // pages checked next, so a row number cannot serve as a page index: Tools is row 1 here but
    // its page is at index 6 of the stack.
    EXPECT_EQ(entries,
        QStringList({QStringLiteral("General"), QStringLiteral("Tools"), QStringLiteral("OpenGL"),
            QStringLiteral("Wordstage"), QStringLiteral("Scene View"),
            QStringLiteral("Other Views"), QStringLiteral("Templates"),
            QStringLiteral("Network")}));
    QStringList stack;
    for (int i = 0; i < ui->stackedWidget->count(); ++i)
        stack << ui->stackedWidget->widget(i)->objectName();
    EXPECT_EQ(stack,
        QStringList({QStringLiteral("generalWidget"), QStringLiteral("sceneViewWidget"),
            QStringLiteral("otherViewsWidget"), QStringLiteral("templatesPage"),
            QStringLiteral("openGLWidget"), QStringLiteral("wdSGWidget"),
            QStringLiteral("toolsWidget"), QStringLiteral("NetworkSettings")}));
    EXPECT_EQ(ui->stackedWidget->currentWidget(), ui->generalWidget);

    // Indexed by list row, so it has to follow the order of the entries above. A new list entry
    // needs its page name at the same position.
    const char *pageOfEntry[] = {"generalWidget", "toolsWidget", "openGLWidget", "wdSGWidget",
        "sceneViewWidget", "otherViewsWidget", "templatesPage", "NetworkSettings"};
    // Runs from the last row to the first, so the first step already leaves the General page, and
    // the loop ends on row 0. The check after it depends on General being the page shown.
    for (int i = ui->listWidget->count() - 1; i >= 0; --i) {
        ui->listWidget->setCurrentRow(i);
        EXPECT_EQ(ui->stackedWidget->currentWidget()->objectName(), QLatin1String(pageOfEntry[i]))
            << i;
    }
    // No current entry leaves the page shown.
    ui->listWidget->setCurrentItem(nullptr);
    EXPECT_EQ(ui->stackedWidget->currentWidget(), ui->generalWidget);
}

TEST_F(PreferencesTest, OkWritesEveryKeyAndThePasswordsOnlyIntoTheProtectedStore)
{
    // An old password in clear text that Ok has to remove from the settings, not merely leave
    // unused.
    QSettings().setValue(QStringLiteral("UserAccount::Password"), QStringLiteral("old clear"));
    auto dialog = open();
    Ui_OVPreferencesDialog *ui = dialog->form();
    if (writerIndex("bmp") >= 0)
        ui->imageFormatComboBox->setCurrentIndex(writerIndex("bmp"));
    // The values set from here on mostly differ from the defaults, so finding them stored proves
    // that they came from the widgets. The settings left alone, such as three of the scene views,
    // prove that Ok also writes what it merely shows.
    ui->dontCompressProjectFilesCB->setChecked(true);
    ui->toolsSubdivisionEdit->setValue(3);
    ui->selectionClearByClickCheckbox->setChecked(true);
    ui->openGLView_EnableAACheckbox->setChecked(false);
    ui->openGLView_AAComboBox->setCurrentText(QStringLiteral("4"));
    ui->openGLView_EnableTexFilterCheckbox->setChecked(false);
    ui->wdSGUserNameEdit->setText(QStringLiteral("bob"));
    ui->wdSGPasswordEdit->setText(QStringLiteral("s3cret"));
    // Zero is a valid interval and has to be stored as 0, not replaced by the default of 5.
    ui->wdSGCheckAccountIntervalEdit->setValue(0);
    ui->defaultOnPlacementComboBox->setCurrentIndex(1);
    ui->modelView_view1ComboBox->setCurrentIndex(8);
    ui->languageView_view2ComboBox->setCurrentIndex(9);
    ui->cbUseProxy->setChecked(true);
    ui->cbProxyType->setCurrentIndex(1);
    ui->leHostName->setText(QStringLiteral("127.0.0.1"));
    ui->lePort->setText(QStringLiteral("1080"));
    ui->leProxyUser->setText(QStringLiteral("carol"));
    // An emptied password is still written, as an entry with an empty value, so contains() on the
    // store is what tells it from a missing one.
    ui->leProxyPassword->setText(QString());

    // Ok works on a dialog that was not shown or run: accept() sets the result directly.
    click(dialog.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->lastButtonRole, 0);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The stored format is the writer's own spelling, bmp, and not the BMP shown in the box.
    if (writerIndex("bmp") >= 0)
        EXPECT_EQ(stored("General::DefaultImageFormat").toString(), QStringLiteral("bmp"));
    struct Expected
    {
        const char *key;
        QVariant value;
    };
    // The keys Ok has to write, each with its value; the format and the passwords are checked
    // separately. Rows for widgets this test did not touch hold the defaults, for example
    // SceneView::View3 as 7.
    const Expected expected[] = {{"General::DefaultImageFormatQuality", 100},
        {"General::DontCompressProjectFiles", true}, {"General::CurrentTheme", "skin_gray"},
        {"Tools::Subdivision", 3}, {"Tools::ClearSelectionByClick", true},
        {"OpenGL::AntiAliasing", false}, {"OpenGL::TexFilter", false},
        {"OpenGL::AliasingSamples", "4"}, {"UserAccount::Login", "bob"},
        {"UserAccount::CheckInterval", 0}, {"WDSG::DefaultOnPlacement", 1}, {"SceneView::View1", 8},
        {"SceneView::View2", 0}, {"SceneView::View3", 7}, {"SceneView::View4", 5},
        {"ObjectView::View1", 7}, {"ObjectView::View2", 2}, {"MaterialView::View1", 7},
        {"MaterialView::View2", 2}, {"LanguageView::View1", 7}, {"LanguageView::View2", 9},
        {"UseProxy", true}, {"ProxyType", 1}, {"ProxyHostName", "127.0.0.1"}, {"ProxyPort", "1080"},
        {"ProxyUser", "carol"}};
    // Compared as text because a settings file may give a value back as a string: true and "true",
    // or 3 and "3", then count as equal.
    for (const Expected &e : expected)
        EXPECT_EQ(stored(e.key).toString(), e.value.toString()) << e.key;
    EXPECT_EQ(
        passwords.stored.value(QStringLiteral("UserAccount::Password")), QStringLiteral("s3cret"));
    // An empty password counts as stored.
    EXPECT_TRUE(passwords.stored.contains(QStringLiteral("ProxyPassword")));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("UserAccount::Password")));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("ProxyPassword")));
    // Reading and writing for the owner alone. Qt reports the rights of the current user next to
    // those of the owner, and both pairs appear because the test process owns the file. The
    // comparison is exact, so a right for the group or for others would fail it.
    EXPECT_EQ(QFile::permissions(QSettings().fileName()),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser);
    // The proxy set-up ran with what was written.
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::Socks5Proxy);
    // The port is kept as the text "1080" and becomes a number when the proxy is set up.
    EXPECT_EQ(proxy.port(), 1080);
    EXPECT_EQ(proxy.user(), QStringLiteral("carol"));
    // No skin was stored before and Gray stayed selected, so an absent skin counts as Gray and
    // brings no warning.
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

TEST_F(PreferencesTest, ChoosingBlackWarnsOnceAboutTheSkin)
{
    auto dialog = open();
    dialog->form()->currentThemeComboBox->setCurrentText(QStringLiteral("Black"));
    // Has to come before the click, which raises the warning and needs the answer at once.
    prompts->pressButton(QMessageBox::Ok);
    click(dialog.get(), QDialogButtonBox::Ok);
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &warning = prompts->prompts().first();
    EXPECT_EQ(warning.kind, OVPrompt::Message);
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.title, QStringLiteral("The skin has been changed"));
    EXPECT_EQ(warning.text, QStringLiteral("Please restart to activate the new skin."));
    EXPECT_EQ(warning.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(stored("General::CurrentTheme").toString(), QStringLiteral("skin_black"));

    // Opened again, Black is shown, and Ok without a change says nothing.
    auto again = open();
    EXPECT_EQ(again->form()->currentThemeComboBox->currentText(), QStringLiteral("Black"));
    click(again.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(prompts->prompts().size(), 1);
}

TEST_F(PreferencesTest, ResetWritesTheDefaultsAtOnceAndLeavesClickSelectionAndNetwork)
{
    {
        // Each value differs from its default, so a default found afterwards was written by Reset,
        // and a value found unchanged was left alone.
        QSettings settings;
        settings.setValue(QStringLiteral("Tools::Subdivision"), 6);
        settings.setValue(QStringLiteral("Tools::ClearSelectionByClick"), true);
        settings.setValue(QStringLiteral("OpenGL::AliasingSamples"), QStringLiteral("8"));
        settings.setValue(QStringLiteral("UserAccount::Login"), QStringLiteral("dave"));
        settings.setValue(QStringLiteral("UserAccount::CheckInterval"), 30);
        settings.setValue(QStringLiteral("SceneView::View2"), 4);
        settings.setValue(QStringLiteral("UseProxy"), true);
        settings.setValue(QStringLiteral("ProxyType"), 1);
        settings.setValue(QStringLiteral("ProxyHostName"), QStringLiteral("kept.example"));
    }
    passwords.stored.insert(QStringLiteral("UserAccount::Password"), QStringLiteral("pw"));
    passwords.stored.insert(QStringLiteral("ProxyPassword"), QStringLiteral("kept"));
    auto dialog = open();
    // No Ok follows: the checks below read the stores straight after this click.
    click(dialog.get(), QDialogButtonBox::Reset);
    EXPECT_EQ(dialog->lastButtonRole, 7);
    // The dialog was not shown, so the second half decides: result() still has its initial 0.
    EXPECT_TRUE(dialog->isVisible() || dialog->result() == 0); // Reset does not end the run

    EXPECT_EQ(stored("Tools::Subdivision").toInt(), 1);
    EXPECT_EQ(stored("OpenGL::AliasingSamples").toString(), QStringLiteral("16"));
    EXPECT_EQ(stored("UserAccount::CheckInterval").toInt(), 5);
    EXPECT_EQ(stored("SceneView::View2").toInt(), 0);
    EXPECT_EQ(stored("General::DefaultImageFormat").toString().toUpper(), QStringLiteral("PNG"));
    EXPECT_EQ(stored("General::DefaultImageFormatQuality").toInt(), 100);
    // The account is emptied and written, the empty password counting as stored.
    EXPECT_TRUE(QSettings().contains(QStringLiteral("UserAccount::Login")));
    EXPECT_TRUE(stored("UserAccount::Login").toString().isEmpty());
    // For the same reason the password is first asked for by presence and then by content: Reset
    // stores an empty one instead of removing the entry.
    EXPECT_TRUE(OVCredentials::hasPassword(QStringLiteral("UserAccount::Password")));
    EXPECT_TRUE(OVCredentials::password(QStringLiteral("UserAccount::Password")).isEmpty());
    // Left as they were.
    EXPECT_TRUE(stored("Tools::ClearSelectionByClick").toBool());
    EXPECT_TRUE(stored("UseProxy").toBool());
    EXPECT_EQ(stored("ProxyType").toInt(), 1);
    EXPECT_EQ(stored("ProxyHostName").toString(), QStringLiteral("kept.example"));
    EXPECT_EQ(passwords.stored.value(QStringLiteral("ProxyPassword")), QStringLiteral("kept"));
}

TEST_F(PreferencesTest, ThePreferencesCommandRestartsTheAccountCheckOnlyAfterOk)
{
    // Fatal, because the account timer is fetched through this pointer below.
    ASSERT_NE(window->wordstageBrowser, nullptr);
    struct Case
    {
        const char *name;
        std::vector<QDialogButtonBox::StandardButton> clicks;
        bool closeWindow; // the run ends without a button
        int role;
        int restarts;
    };
    // The last button pressed sets the role, so Reset then Cancel ends as 1. Closing the window
    // presses no button, so Reset then close keeps 7. A restart is expected for role 0 alone, even
    // though Reset has written new settings too.
    const Case cases[] = {{"Ok", {QDialogButtonBox::Ok}, false, 0, 1},
        {"Cancel", {QDialogButtonBox::Cancel}, false, 1, 0},
        {"Reset then close", {QDialogButtonBox::Reset}, true, 7, 0},
        {"Reset then Cancel", {QDialogButtonBox::Reset, QDialogButtonBox::Cancel}, false, 1, 0}};
    // The window's own restart, 200 ms after its work mode was set, comes first (offline, it
    // starts nothing). Then a service address (never reached: no account is stored, so no
    // check logs in), without which the account check stays off.
    QElapsedTimer clock;
    clock.start();
    // processEvents() returns as soon as nothing is pending, so the loop repeats until 400 ms have
    // passed, twice the delay of the window's own restart. A shorter wait could let that restart
    // fall into one of the cases.
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QSettings().setValue(QStringLiteral("Web::BaseAddress"), QStringLiteral("http://127.0.0.1:9"));
    QTimer *timer = window->wordstageBrowser->accountTimer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the Reset cases leave 5 behind.
        QSettings().setValue(QStringLiteral("UserAccount::CheckInterval"), 40);
        // Stopped first, so that a running timer afterwards can only have been started by this
        // case.
        timer->stop();
        // A value that no case expects, so the role check fails if the player did not get to run
        // act.
        int role = -2;
        // Captures the case and the role by reference. That is sound because the lambda runs
        // inside the command called below, while both still exist.
        player->act = [&](OVPreferencesDialog *dialog) {
            for (QDialogButtonBox::StandardButton which : c.clicks)
                click(dialog, which);
            if (c.closeWindow)
                dialog->reject(); // as the window's close button
            // Copied out here because the command creates the dialog itself, and the test has no
            // pointer to it once the command returns.
            role = dialog->lastButtonRole;
        };
        window->on_actionPreferences_triggered();
        EXPECT_EQ(role, c.role);
        // A restart runs the timer at the interval shown (40 minutes = 2400000 ms).
        EXPECT_EQ(timer->isActive(), c.restarts == 1);
        if (c.restarts == 1)
            EXPECT_EQ(timer->interval(), 2400000);
        // Reset wrote the defaults for good, whatever ended the run; Ok wrote what was shown.
        const bool reset = c.clicks.front() == QDialogButtonBox::Reset;
        EXPECT_EQ(stored("UserAccount::CheckInterval").toInt(), reset ? 5 : 40);
    }
    // Ends the account check of the Ok case and takes the address away again, so nothing is
    // started while the window is torn down.
    timer->stop();
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
}

TEST_F(PreferencesTest, DeletingAllObjectTemplatesAsksFirstAndTakesTheirFiles)
{
    for (int i = 0; i < 2; ++i) {
        LTTemplate *t = store()->createObjectTemplate(nullptr);
        ASSERT_NE(t, nullptr);
        // Saved as well as created, because the test is about the files on disk as much as the
        // list in memory.
        ASSERT_TRUE(store()->saveTemplate(t->objectInstance(), true, false));
    }
    const QString folder
        = LTTemplate::getStorageLocation() + QStringLiteral("/templates/objects_v2");
    // Counted here, not assumed to be two: the store may hold other templates, and the refused
    // deletion is compared with these numbers.
    const int templates = store()->objectTemplates().size();
    const int files = QDir(folder).entryList(QDir::Files).size();
    ASSERT_GE(templates, 2);
    ASSERT_GE(files, 2);

    auto dialog = open();
    // Refused first. Neither the list nor the folder may change, which shows that the question
    // comes before any deletion.
    prompts->pressButton(QMessageBox::Cancel);
    dialog->form()->deleteAllObjectTemplatesButton->click();
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &question = prompts->prompts().first();
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.title, QStringLiteral("Ovaldra 3D"));
    EXPECT_EQ(question.text, QStringLiteral("Really delete all local Object Templates ?"));
    EXPECT_EQ(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(store()->objectTemplates().size(), templates);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), files);

    prompts->pressButton(QMessageBox::Ok);
    // The earlier refusal is not remembered: the second click asks again and takes the Ok just
    // queued.
    dialog->form()->deleteAllObjectTemplatesButton->click();
    EXPECT_TRUE(store()->objectTemplates().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // Taking effect at once: Cancel afterwards brings nothing back.
    click(dialog.get(), QDialogButtonBox::Cancel);
    EXPECT_TRUE(store()->objectTemplates().isEmpty());
}

TEST_F(PreferencesTest, DeletingAllMaterialTemplatesEmptiesTheDefaultAdjectives)
{
    LTTemplate *material = store()->createMaterialTemplate(nullptr);
    ASSERT_NE(material, nullptr);
    // The name is what matters here: the default adjectives are taken from the material template
    // called Default.
    material->setName(QStringLiteral("Default"));
    material->addAdjective()->setName(QStringLiteral("Glossy"));
    window->materialBrowser->addDefaultAdjectives();
    QTreeWidget *adjectives = window->materialBrowser->defaultAdjectivesBrowserTreeWidget();
    // Without this one entry, the final count of 0 would prove nothing.
    ASSERT_EQ(adjectives->topLevelItemCount(), 1);

    auto dialog = open();
    prompts->pressButton(QMessageBox::Cancel);
    dialog->form()->deleteAllMaterialTemplatesButton->click();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().first().text,
        QStringLiteral("Really delete all local Material Templates ?"));
    EXPECT_FALSE(store()->materialTemplates().isEmpty());

    prompts->pressButton(QMessageBox::Ok);
    dialog->form()->deleteAllMaterialTemplatesButton->click();
    // Lets queued work finish before the store and the tree are looked at.
    runPendingEvents();
    EXPECT_TRUE(store()->materialTemplates().isEmpty());
    EXPECT_EQ(adjectives->topLevelItemCount(), 0);
}

TEST_F(PreferencesTest, AFormatWithoutQualityDisablesTheBoxAndApplyWritesTheValueShown)
{
    const int png = writerIndex("png");
    const int bmp = writerIndex("bmp");
    // Both rows are used without a further check below. The skip leaves the test body, and
    // TearDown still runs.
    if (png < 0 || bmp < 0)
        GTEST_SKIP() << "the image writer offers no PNG or no BMP here";
    QSettings().setValue(QStringLiteral("General::DefaultImageFormatQuality"), 70);
    auto dialog = open();
    Ui_OVPreferencesDialog *ui = dialog->form();
    EXPECT_EQ(ui->imageFormatQualitySpinBox->value(), 70);
    // Typed while PNG is selected. Changing to BMP disables the box but keeps the 33, and Ok then
    // stores it over the 70 although the box is disabled.
    ui->imageFormatQualitySpinBox->setValue(33);
    ui->imageFormatComboBox->setCurrentIndex(bmp);
    EXPECT_FALSE(ui->imageFormatQualitySpinBox->isEnabled());
    EXPECT_EQ(ui->imageFormatQualitySpinBox->value(), 33);
    click(dialog.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(stored("General::DefaultImageFormat").toString(), QStringLiteral("bmp"));
    EXPECT_EQ(stored("General::DefaultImageFormatQuality").toInt(), 33);

    // Back to a format with quality: the stored quality replaces the one typed.
    auto again = open();
    ui = again->form();
    EXPECT_EQ(ui->imageFormatComboBox->currentIndex(), bmp);
    // A disabled box still takes a value from code. Choosing PNG then reloads the quality from the
    // settings, so the 90 is dropped and the stored 33 appears.
    ui->imageFormatQualitySpinBox->setValue(90);
    ui->imageFormatComboBox->setCurrentIndex(png);
    EXPECT_TRUE(ui->imageFormatQualitySpinBox->isEnabled());
    EXPECT_EQ(ui->imageFormatQualitySpinBox->value(), 33);
}

TEST_F(PreferencesTest, WithAStoredFormatWithoutQualityOkKeepsTheStoredQuality)
{
    // A fixed list makes the rows independent of the installed plugins: bmp is row 0 and jpeg row
    // 1. It is passed by address, so it is declared before the dialogs and outlives them.
    const QList<QByteArray> formats = {QByteArrayLiteral("bmp"), QByteArrayLiteral("jpeg")};
    OVPreferencesDialog::setImageFormatsForTesting(&formats);
    QSettings().setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("bmp"));
    QSettings().setValue(QStringLiteral("General::DefaultImageFormatQuality"), 65);
    auto dialog = open();
    Ui_OVPreferencesDialog *ui = dialog->form();
    ASSERT_EQ(ui->imageFormatComboBox->currentIndex(), 0);
    // The box is disabled from the start here, not by a change of format, and still has to show
    // the stored 65; otherwise Ok would overwrite it with some other number.
    EXPECT_FALSE(ui->imageFormatQualitySpinBox->isEnabled());
    EXPECT_EQ(ui->imageFormatQualitySpinBox->value(), 65);
    click(dialog.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(stored("General::DefaultImageFormatQuality").toInt(), 65);

    // Choosing JPEG afterwards shows the quality still stored.
    auto again = open();
    ui = again->form();
    ui->imageFormatComboBox->setCurrentIndex(1);
    // The list is forced, but whether a format has a quality is still answered by the real image
    // writer, so JPEG may lack one on this system.
    if (!ui->imageFormatQualitySpinBox->isEnabled())
        GTEST_SKIP() << "the image writer has no JPEG quality here";
    EXPECT_EQ(ui->imageFormatQualitySpinBox->value(), 65);
}

TEST_F(PreferencesTest, WithNoWriterFormatsApplyKeepsTheStoredFormat)
{
    // An empty list is not the same as the null pointer passed in TearDown: the list is a
    // replacement with no entries, the null pointer ends the replacement.
    const QList<QByteArray> none;
    OVPreferencesDialog::setImageFormatsForTesting(&none);
    QSettings().setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("tiff"));
    auto dialog = open();
    EXPECT_EQ(dialog->form()->imageFormatComboBox->count(), 0);
    // With no entry selected there is no format to write, so the stored one has to survive instead
    // of being replaced by an empty text.
    click(dialog.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(stored("General::DefaultImageFormat").toString(), QStringLiteral("tiff"));
    // The dialog object can still be used after Ok, so Reset is tried on the same one. It has no
    // PNG entry to go back to and keeps tiff as well.
    click(dialog.get(), QDialogButtonBox::Reset);
    EXPECT_EQ(stored("General::DefaultImageFormat").toString(), QStringLiteral("tiff"));
}

// Pictures of the General and Network pages (preferencesGeneral.png, preferencesNetwork.png),
// taken when OVALDRA_SCREENSHOT_DIR names a folder.
TEST_F(PreferencesTest, PicturesOfTheGeneralAndNetworkPages)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    // Fills the proxy fields and enables their panel, so that the Network picture shows them in
    // use.
    QSettings().setValue(QStringLiteral("UseProxy"), true);
    QSettings().setValue(QStringLiteral("ProxyHostName"), QStringLiteral("proxy.example"));
    QSettings().setValue(QStringLiteral("ProxyPort"), QStringLiteral("3128"));
    auto dialog = open();
    ASSERT_TRUE(QDir().mkpath(target));
    dialog->show();
    // The numbers are rows of the page list, where General is 0 and Network 7, not positions in
    // the stack.
    const std::pair<int, const char *> pages[]
        = {{0, "preferencesGeneral.png"}, {7, "preferencesNetwork.png"}};
    for (const auto &page : pages) {
        dialog->form()->listWidget->setCurrentRow(page.first);
        // Layout and painting work caused by the page change is carried out before the picture is
        // taken.
        runPendingEvents();
        const QImage picture = dialog->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QDir(target).filePath(QLatin1String(page.second))));
    }
    dialog->hide();
}

} // namespace

namespace {

// The downloaded-code box shows the consent setting and writes it back: checked and Ok allows
// downloaded code, unchecked and Ok (or Reset, which applies the defaults) removes the setting so
// that the user is asked again; Cancel writes nothing.
TEST_F(PreferencesTest, TheDownloadedCodeBoxShowsTheConsentAndSwitchesItOffAgain)
{
    struct Case
    {
        const char *what;
        bool storedAllowed;
        bool check;
        QDialogButtonBox::StandardButton button;
        bool allowedAfter;
    };
    // Each row gives the consent stored before, the state the box is put in, the button and the
    // consent expected afterwards. The Reset row leaves the box checked and still expects false,
    // which shows that Reset writes the default and not the state of the box.
    const Case cases[] = {
        {"allowed with Ok", false, true, QDialogButtonBox::Ok, true},
        {"switched off with Ok", true, false, QDialogButtonBox::Ok, false},
        {"kept with Ok", true, true, QDialogButtonBox::Ok, true},
        {"Cancel writes nothing", true, false, QDialogButtonBox::Cancel, true},
        {"Cancel allows nothing", false, true, QDialogButtonBox::Cancel, false},
        {"Reset switches it off", true, true, QDialogButtonBox::Reset, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the starting point for each row, so that a row does not depend on how the one
        // before it ended.
        VEDoriro::ScriptConsent::setDownloadedCodeAllowed(c.storedAllowed);
        auto dialog = open();
        QCheckBox *box = dialog->form()->runDownloadedScriptsCB;
        EXPECT_EQ(box->text(), QStringLiteral("Run downloaded scripts without asking"));
        // Checked before the box is changed, to prove that the state shown comes from the stored
        // consent.
        EXPECT_EQ(box->isChecked(), c.storedAllowed);
        box->setChecked(c.check);
        click(dialog.get(), c.button);
        EXPECT_EQ(VEDoriro::ScriptConsent::downloadedCodeAllowed(), c.allowedAfter);
        // Off means the key is gone, not a stored false.
        EXPECT_EQ(stored("Scripts::RunDownloadedCode").isValid(), c.allowedAfter);
    }
    // None of the six rows may raise a message box, not even the one that allows downloaded code.
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

} // namespace
