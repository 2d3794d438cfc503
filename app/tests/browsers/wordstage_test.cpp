// The Wordstage panel and the server render dialog: the decisions over list replies as plain
// functions, and the panel over a hosted core against the loopback web service, offscreen, with
// settings in a temporary folder and the account password in a protected store in memory. A
// picture of the panel (wordstagePanel.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "coretestsupport.h"
#include "greyskin.h"
#include "memorycredentials.h"
#include "recordingprompts.h"
#include "webservicefixture.h"

#include "apiinteractor.h"
#include "ovcheckuseraccountdialog.h"
#include "ovcore.h"
#include "ovcredentials.h"
#include "ovimageviewer.h"
#include "ovutilities.h"
#include "ovwordstage.h"
#include "ovwordstagerenderdialog.h"
#include "ui_ovwordstage.h"
#include "webconfig.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The address that titles, notices and questions are expected to name. SetUp stores it under
// "Web::SiteAddress"; requests follow the separate key "Web::BaseAddress", which later tests
// remove or point at a second service.
const char *const site = "https://wordstage.example";

// Encodes a picture of one colour as PNG in memory. The result keeps the standard PNG layout, so
// width and height stand big-endian at bytes 16 to 23; the test with the oversized picture patches
// exactly those bytes.
QByteArray pngOf(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Plain decisions

TEST(WordstageLists, ModificationLineByHoursLeft)
{
    struct Case
    {
        int hours;
        const char *text;
    };
    // The rows sit on both sides of each change of text: 1 still counts as time left and 0 does
    // not. Among the negatives -1 stands alone with an empty line, so a plain test for "below 0"
    // would get either the -3 row or the -1 row wrong.
    const Case cases[] = {
        {5, "Modification Time Left: 5h"}, {1, "Modification Time Left: 1h"},
        {0, "Modification Time Left: Expired"}, {-3, "Modification Time Left: Expired"},
        {-1, ""}, // an example has no modification time
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(OVWordstageLists::modificationText(c.hours), QString::fromLatin1(c.text));
    }
}

TEST(WordstageLists, NoticeOnlyForNewEntriesAfterTheFirstList)
{
    struct Case
    {
        int added;
        bool announce;
        const char *text;
    };
    // The first two rows show that the count does not matter while nothing may be announced. With
    // announcing on, 0 still gives no text, exactly 1 gives the singular and 2 is the first
    // plural.
    const Case cases[] = {
        {1, false, ""},
        {5, false, ""},
        {0, true, ""},
        {1, true, "A new Image was received from https://wordstage.example!"},
        {2, true, "New Images were received from https://wordstage.example!"},
        {7, true, "New Images were received from https://wordstage.example!"},
    };
    for (const Case &c : cases) {
        // The count is turned into a std::string first, so that + joins texts; an int plus a char
        // pointer would move the pointer instead.
        SCOPED_TRACE(std::to_string(c.added) + (c.announce ? " announced" : " first"));
        EXPECT_EQ(OVWordstageLists::newImageNotice(c.added, c.announce, QLatin1String(site)),
            QString::fromLatin1(c.text));
    }
}

TEST(WordstageLists, NewRecordsSkipKnownIdsAndReadMissingFieldsAsEmpty)
{
    // Each entry tests one way of reading a record: "10" is complete, "2" lacks its hours, "3" is
    // passed as known below, "4" is no map at all, and "5" has a list for a title and a word for
    // its hours. Only the known one may be left out; unreadable fields become empty texts or 0.
    const QVariantMap reply {
        {"10", QVariantMap {{"title", "Ten"}, {"input_text", "a box"}, {"hours_left", "5"}}},
        {"2", QVariantMap {{"title", "Two"}, {"input_text", "a ball"}}}, // no hours_left
        {"3", QVariantMap {{"title", "Known"}}},
        {"4", QStringLiteral("no record")},
        {"5", QVariantMap {{"title", QVariantList {}}, {"hours_left", "soon"}}},
    };
    // The second argument holds the ids already known. The third says whether hours are read: true
    // for My Images, false for examples, whose records all get -1.
    const QList<OVWordstageLists::Record> images
        = OVWordstageLists::newRecords(reply, {QStringLiteral("3")}, true);
    // Key order compares the ids as text: "10" before "2".
    ASSERT_EQ(images.size(), 4);
    // With "3" skipped, the indexes stand for "10", "2", "4" and "5". The size is asserted before,
    // so no index here runs past the end of the list.
    EXPECT_EQ(images[0].id, QStringLiteral("10"));
    EXPECT_EQ(images[0].title, QStringLiteral("Ten"));
    EXPECT_EQ(images[0].text, QStringLiteral("a box"));
    EXPECT_EQ(images[0].hoursLeft, 5);
    EXPECT_EQ(images[1].id, QStringLiteral("2"));
    EXPECT_EQ(images[1].hoursLeft, 0);
    EXPECT_EQ(images[2].id, QStringLiteral("4"));
    EXPECT_TRUE(images[2].title.isEmpty());
    EXPECT_EQ(images[3].hoursLeft, 0);
    EXPECT_TRUE(images[3].title.isEmpty());

    // The same reply read as examples, with no known ids: "3" now counts, which makes five. Even
    // "10", whose record says 5 hours, must come out as -1.
    const QList<OVWordstageLists::Record> examples = OVWordstageLists::newRecords(reply, {}, false);
    ASSERT_EQ(examples.size(), 5);
    for (const OVWordstageLists::Record &record : examples)
        EXPECT_EQ(record.hoursLeft, -1);
}

// A My Images record's hours below 0 mean no time left, as 0 does: the entry shows "Expired".
// -1 above all must not read as the example's mark, which shows no modification line.
TEST(WordstageLists, MyImagesHoursBelowZeroReadAsExpired)
{
    struct Case
    {
        const char *hours;
        // The hours the record must hold after reading, checked apart from the line shown so that
        // a failure tells which of the two steps went wrong.
        int read;
        const char *line;
    };
    // The value " -1 " makes sure that spaces around the number do not let it through as -1, and
    // "-2147483648" is the lowest 32-bit int. The rows "0" and "1" mark the limit: from 1 on the
    // number is kept as it came.
    const Case cases[] = {
        {"-1", 0, "Modification Time Left: Expired"},
        {" -1 ", 0, "Modification Time Left: Expired"},
        {"-3", 0, "Modification Time Left: Expired"},
        {"-2147483648", 0, "Modification Time Left: Expired"},
        {"0", 0, "Modification Time Left: Expired"},
        {"1", 1, "Modification Time Left: 1h"},
        {"12", 12, "Modification Time Left: 12h"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hours);
        const QVariantMap reply {
            {"6", QVariantMap {{"title", "Six"}, {"hours_left", QString::fromLatin1(c.hours)}}}};
        const QList<OVWordstageLists::Record> images
            = OVWordstageLists::newRecords(reply, {}, true);
        ASSERT_EQ(images.size(), 1);
        // If newRecords() handed on -1 unchanged, modificationText() would return an empty line
        // for a picture of the user's own. Reading it as 0 is what leads to "Expired" in the
        // second check.
        EXPECT_EQ(images[0].hoursLeft, c.read);
        EXPECT_EQ(
            OVWordstageLists::modificationText(images[0].hoursLeft), QString::fromLatin1(c.line));
    }
}

TEST(WordstageLists, LookupByNumericIdTakesTheFirstMatch)
{
    // "007" and "7" differ as text but are both the number 7, so the order of the list decides
    // which is found. The entries live on the stack and the list holds plain pointers to them.
    OVWordstageItem seven(QStringLiteral("007"));
    OVWordstageItem alsoSeven(QStringLiteral("7"));
    OVWordstageItem word(QStringLiteral("abc"));
    const QList<OVWordstageItem *> list {&seven, &alsoSeven, &word};
    EXPECT_EQ(OVWordstageLists::itemFromId(list, 7), &seven);
    EXPECT_EQ(OVWordstageLists::itemFromId(list, 0), &word); // no number reads as 0
    // An id that no entry has gives a null pointer, which a caller must check before use.
    EXPECT_EQ(OVWordstageLists::itemFromId(list, 8), nullptr);
    // The whole text has to be a number: "12x" reads as 0, not as 12. Such an id therefore matches
    // the number 0 just as "abc" does.
    EXPECT_EQ(OVWordstageLists::numericId(QStringLiteral("12x")), 0);
    // A new entry starts with the example's mark -1, a null picture and no row. Its row has to be
    // set by whoever lists it.
    EXPECT_EQ(seven.modificationHoursLeft(), -1);
    EXPECT_TRUE(seven.pixmap().isNull());
    EXPECT_EQ(seven.sceneTreeWidgetItem(), nullptr);
}

TEST(WordstageLists, AnEntryDeletesBothOfItsRows)
{
    // The tree stands for both browsers at once: one row of the entry is at the top level, the
    // other is a child of the category. That gives two top-level items before the deletion and
    // one, the category, after it.
    QTreeWidget tree;
    auto *category = new QTreeWidgetItem(&tree);
    auto *entry = new OVWordstageItem(QStringLiteral("1"));
    auto *row = new QTreeWidgetItem(&tree);
    entry->setSceneTreeWidgetItem(row);
    entry->setNLPTreeWidgetItem(new QTreeWidgetItem(category));
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    // Deleting a QTreeWidgetItem takes it out of its tree, so the counts below show that the entry
    // deleted its rows and did not just forget them. Code that keeps a row pointer must drop it
    // before the entry goes.
    delete entry;
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(category->childCount(), 0);
}

TEST(ImageViewer, ShowsACopyOfThePictureAboveASingleOk)
{
    QPixmap picture(300, 120);
    picture.fill(Qt::darkCyan);
    OVImageViewer viewer(nullptr, picture);
    EXPECT_EQ(viewer.size(), QSize(983, 618));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(viewer.picture().size(), QSize(300, 120));
    // The label has to show the picture at its own size: 300 x 120 stays as it is in a viewer of
    // 983 x 618, neither stretched nor cut.
    EXPECT_EQ(viewer.form()->label->pixmap(Qt::ReturnByValue).size(), QSize(300, 120));
    EXPECT_EQ(viewer.form()->label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(viewer.form()->buttonBox->standardButtons(), QDialogButtonBox::Ok);
    // The picture is the viewer's own: filling the caller's leaves it as it was.
    picture.fill(Qt::red);
    EXPECT_EQ(QColor(viewer.picture().toImage().pixel(5, 5)), QColor(Qt::darkCyan));
    // show() returns at once, where exec() would wait in its own event loop and the click on the
    // next line could not be made from here.
    viewer.show();
    viewer.form()->buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------------------------------------
// The panel against the loopback web service

class WordstagePanelTest : public ::testing::Test
{
protected:
    // Prepares the surroundings before the objects that use them: the password store, the site
    // address and the user are there before the core is built, and the core before the panel that
    // gets a pointer to it. A failed ASSERT here skips the test body, but TearDown() still runs.
    void SetUp() override
    {
        // A static local is set once in a run, so the skin is loaded for the first test of this
        // fixture and the later ones reuse the result.
        static const bool skinLoaded = useGreySkin();
        ASSERT_TRUE(skinLoaded) << "the grey skin of the resources folder did not load";
        ASSERT_TRUE(web.listening);
        // The backend is set for the whole process and points at a member of this fixture.
        // TearDown() has to take it back before the member is destroyed.
        OVCredentials::setBackendForTesting(&passwords);
        QSettings().setValue(QStringLiteral("Web::SiteAddress"), QLatin1String(site));
        // The service answers a login of this user with the id 17. The tests look for "17" in
        // later requests, which shows that the panel passes on the id from the login reply.
        web.service.addUser(
            QStringLiteral("anna"), QStringLiteral("secret"), QJsonObject {{"user_id", 17}});
        CoreTest::registerNodeTypes();
        host.parentWidget = &window;
        // Every prompt that goes through the recorder is answered by answer() at once, so no
        // dialog waits for a user and blocks the test.
        prompts.answerFor = [this](const OVPrompt &prompt) { return answer(prompt); };
        core = std::make_unique<OVCore>(&host);
        panel = std::make_unique<OVWordstage>(nullptr, core.get());
        // The form belongs to the panel, so this pointer is good only until TearDown() resets the
        // panel.
        ui = panel->form();
        // Every status text, in order: a zero timer fires in each event processing.
        QObject::connect(&statusPoll, &QTimer::timeout, [this] { pollStatus(); });
        statusPoll.start(0);
        // Records the starting text before anything happens. This is why the expected lists of
        // status texts begin with an empty one.
        pollStatus();
    }
    void TearDown() override
    {
        // The poll reads a label inside the panel, so the timer has to stop before the panel is
        // deleted. After that the panel goes before the core it was given, and the password store
        // is released last. If SetUp() ended early, the timer is not running and both pointers are
        // null, which these calls accept.
        statusPoll.stop();
        panel.reset();
        core.reset();
        OVCredentials::setBackendForTesting(nullptr);
    }

    // Appends a text only when it differs from the last one recorded, so a status that stays for
    // many passes counts once. Since this runs from a timer, a text that is set and replaced
    // before the next pass is not seen.
    void pollStatus()
    {
        const QString text = ui->statusLabel->text();
        // The test for an empty list comes first because last() needs an element. It also means
        // that after statuses.clear() the next poll records whatever text is shown then, changed
        // or not.
        if (statuses.isEmpty() || statuses.last() != text)
            statuses << text;
        if (editorStatuses.isEmpty() || editorStatuses.last() != editorLabel.text())
            editorStatuses << editorLabel.text();
    }

    // Answers for the user. Dialogs are told apart by their type, menus get menuChoice, and all
    // other kinds are treated as message boxes. What was asked is kept in the members, so that a
    // test can check it after the event.
    OVPromptAnswer answer(const OVPrompt &prompt)
    {
        // A reply left at its defaults stands for a cancelled dialog: the tests that turn
        // acceptAccount off rely on it to have nothing sent.
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Dialog) {
            if (auto *viewer = qobject_cast<OVImageViewer *>(prompt.dialog)) {
                // Title and size are copied here, while the viewer is still being asked about, so
                // that the tests need no pointer to a dialog that may be gone later.
                viewerTitles << viewer->windowTitle();
                viewerSizes << viewer->picture().size();
                reply.dialogResult = QDialog::Accepted;
                return reply;
            }
            auto *dialog = qobject_cast<OVCheckUserAccountDialog *>(prompt.dialog);
            if (!dialog)
                return reply;
            // Counted before acceptAccount is looked at, so a cancelled dialog counts as shown
            // too.
            ++accountDialogs;
            if (!acceptAccount)
                return reply;
            // The fields are filled before the dialog counts as accepted, in the order a user
            // would do it; what the panel then reads from the dialog is the login and password of
            // the test.
            dialog->setUserAccountName(login);
            dialog->setPassword(password);
            dialog->setRememberAccountChecked(remember);
            reply.dialogResult = QDialog::Accepted;
            return reply;
        }
        if (prompt.kind == OVPrompt::Menu) {
            reply.text = menuChoice;
            return reply;
        }
        // The message is recorded before whileAsked runs, so code in the hook already finds it in
        // the list. The button is read after the hook, which may therefore still change
        // messageAnswer.
        messages << prompt;
        if (whileAsked)
            whileAsked();
        reply.button = messageAnswer;
        return reply;
    }

    // Two render dialogs, "first" with the text "one" and "second" with "two", opened in turn.
    void openTwoRenderDialogs(
        QPointer<OVWordstageRenderDialog> &first, QPointer<OVWordstageRenderDialog> &second)
    {
        // renderDialog() returns the dialog opened last, so it has to be read after each upload;
        // read after both, it would give the second one twice. QPointer turns null once its dialog
        // is deleted, which the tests use to see a dialog go.
        panel->uploadToWordstage(QStringLiteral("first"), QStringLiteral("one"));
        first = panel->renderDialog();
        panel->uploadToWordstage(QStringLiteral("second"), QStringLiteral("two"));
        second = panel->renderDialog();
    }

    // A stored account whose last login succeeded: no dialog is shown.
    void storeAccount()
    {
        // All three values are needed for a login without a question: the periodic check sends
        // nothing when the name, the stored success or the password is absent. The password goes
        // into the protected store, the other two into the settings.
        QSettings settings;
        settings.setValue(QStringLiteral("UserAccount::Login"), QStringLiteral("anna"));
        settings.setValue(QStringLiteral("UserAccount::LastLoginSuccess"), true);
        passwords.stored.insert(QStringLiteral("UserAccount::Password"), QStringLiteral("secret"));
    }
    // Adds a picture of user 17 to the service and returns its id. The text follows from the
    // title, so "Chair" gets "chair text". The panel learns of it only with the next list.
    int addImage(const QString &title, std::optional<int> hours, const QByteArray &icon = {})
    {
        QJsonObject record {
            {"title", title}, {"input_text", title.toLower() + " text"}, {"user_id", 17}};
        // Without a value the key is left out altogether, which is another case than a stored 0,
        // although the panel shows both as expired.
        if (hours)
            record.insert(QStringLiteral("hours_left"), *hours);
        if (!icon.isEmpty())
            record.insert(QStringLiteral("icon"), QString::fromLatin1(icon.toBase64()));
        return web.service.addRecord(QStringLiteral("image"), record);
    }
    // An example has neither a user nor hours. Examples are numbered apart from the pictures, so
    // an example and a picture can have the same id.
    int addExample(const QString &title, const QByteArray &icon = {})
    {
        QJsonObject record {{"title", title}, {"input_text", title.toLower() + " text"}};
        if (!icon.isEmpty())
            record.insert(QStringLiteral("icon"), QString::fromLatin1(icon.toBase64()));
        return web.service.addRecord(QStringLiteral("example"), record);
    }
    // Reloads the list the combo shows and waits until the status is empty again.
    // With My Images shown, the service's examples are fetched first while the panel has none:
    // the login then asks for My Images alone, whose reply is the one that clears the status.
    bool reload()
    {
        // The fetch in advance is made only when there is something to wait for: with no examples
        // on the service the panel's list would stay empty and the wait would fail. Once the panel
        // has examples, or shows them, a click is enough.
        if (ui->comboBox->currentIndex() == 0 && panel->examples().isEmpty()
            && !web.service.records(QStringLiteral("example")).isEmpty()) {
            panel->downloadItems(OVWordstage::Examples);
            if (!WebServiceFixture::waitFor([this] {
                    return !panel->examples().isEmpty() && ui->statusLabel->text().isEmpty();
                }))
                return false;
        }
        ui->reloadImagesButton->click();
        // True says that the panel has come to rest, not that a list arrived: after a failed login
        // or a cut connection the status ends empty as well. Tests of success check the rows too.
        return waitForQuiet();
    }
    // Waits until no request of the panel is awaited (the status ends empty) and the
    // service has answered everything it was sent.
    bool waitForQuiet()
    {
        // The label is what is shown now, statuses.last() what the poll has recorded. Asking for
        // both makes sure that the final empty text is in the list before a test compares it, and
        // the label keeps an old empty entry from ending the wait early.
        return WebServiceFixture::waitFor([this] {
            return ui->statusLabel->text().isEmpty() && statuses.size() >= 1
                && statuses.last().isEmpty();
        });
    }
    // The titles of the rows in the tree, hence of the list the combo box shows. The title is in
    // column 1, the picture in column 0.
    QStringList rowTitles() const
    {
        QStringList titles;
        for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i)
            titles << ui->treeWidget->topLevelItem(i)->text(1);
        return titles;
    }
    // The titles of a list the panel holds, whether its rows are in the tree or not. Compared with
    // rowTitles() it tells a kept entry from a shown one.
    QStringList titlesOf(const QList<OVWordstageItem *> &list) const
    {
        QStringList titles;
        for (const OVWordstageItem *entry : list)
            titles << entry->title();
        return titles;
    }
    // Takes the first entry with this title, My Images before the examples, and null when there is
    // none. The entry belongs to the panel and is gone after a deletion or clear(), so tests look
    // it up again after a new list.
    OVWordstageItem *entryTitled(const QString &title) const
    {
        for (OVWordstageItem *entry : panel->myImages() + panel->examples()) {
            if (entry->title() == title)
                return entry;
        }
        return nullptr;
    }
    QStringList temporaryMessages() const
    {
        QStringList texts;
        for (const auto &message : host.statusMessages)
            texts << message.first;
        return texts;
    }
    int count(const QString &method) const { return web.methodsOfTheCase().count(method); }
    // Runs through the whole log without stopping at a match, so the latest request of the method
    // wins. Null when the method was not called.
    const WebServiceLogEntry *last(const QString &method) const
    {
        const WebServiceLogEntry *found = nullptr;
        for (const WebServiceLogEntry &entry : web.service.log()) {
            if (entry.apiMethod == method)
                found = &entry;
        }
        return found;
    }
    // Answers the held requests of method with body once one has come; false when none came.
    bool answerStalled(const char *method, const QByteArray &body)
    {
        // The request may not have reached the service yet, so answering is tried again with each
        // pass until one was held. The sum keeps a success from an earlier pass.
        int answered = 0;
        return WebServiceFixture::waitFor([&] {
            answered += web.service.answerStalled(QLatin1String(method), 200, body);
            return answered > 0;
        });
    }
    // The request is held without an answer until the test answers it or stops the service. This
    // gives the test time to change something while the panel is still waiting.
    static WebServiceFault stall()
    {
        WebServiceFault fault;
        fault.kind = WebServiceFault::Stall;
        return fault;
    }
    // The service sends this body in place of its own answer, so a test can choose a reply word
    // for word, even one its records would not give.
    static WebServiceFault raw(const QByteArray &body)
    {
        WebServiceFault fault;
        fault.kind = WebServiceFault::RawReply;
        fault.body = body;
        return fault;
    }
    // The connection ends without an answer. The panel sees a transfer error, which is another
    // path than an answer with unwelcome content.
    static WebServiceFault cut()
    {
        WebServiceFault fault;
        fault.kind = WebServiceFault::CloseWithoutReply;
        return fault;
    }

    // Members are destroyed in reverse order, so the panel and the core, declared further down, go
    // before the settings, the service, the store, the host and the prompts they use. Keep new
    // helpers for the panel above them.
    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    WebServiceFixture web;
    MemoryCredentials passwords;
    CoreTest::FakeCoreHost host;
    // Given to the host as parent widget; the render dialogs get it as their parent, while the
    // panel itself has none.
    QWidget window;
    RecordingPrompts prompts;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVWordstage> panel;
    Ui_OVWordstage *ui = nullptr;
    // Takes the place of the editor's status label. It stays empty until a test hands it to the
    // panel, from when on it must show the same texts as the panel's own.
    QLabel editorLabel;
    QTimer statusPoll;
    QStringList statuses;
    QStringList editorStatuses;

    bool acceptAccount = true;
    bool remember = true;
    QString login = QStringLiteral("anna");
    QString password = QStringLiteral("secret");
    int accountDialogs = 0;
    QList<OVPrompt> messages;
    // Yes by default, so a deletion goes ahead unless the test sets Cancel first.
    QMessageBox::StandardButton messageAnswer = QMessageBox::Yes;
    // Run while a message box is asked, before its answer (the events a real box runs).
    std::function<void()> whileAsked;
    QString menuChoice;
    QStringList viewerTitles;
    QList<QSize> viewerSizes;
};

TEST_F(WordstagePanelTest, FormAsBuilt)
{
    EXPECT_EQ(panel->size(), QSize(514, 505));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(ui->comboBox->count(), 2);
    EXPECT_EQ(ui->comboBox->itemText(0), QStringLiteral("My Images"));
    EXPECT_EQ(ui->comboBox->itemText(1), QStringLiteral("Examples"));
    EXPECT_EQ(ui->treeWidget->headerItem()->text(0), QStringLiteral("Image"));
    EXPECT_EQ(ui->treeWidget->headerItem()->text(1), QStringLiteral("Title"));
    EXPECT_EQ(ui->treeWidget->iconSize(), QSize(240, 150));
    EXPECT_EQ(ui->treeWidget->columnWidth(0), 240);
    EXPECT_FALSE(ui->treeWidget->rootIsDecorated());
    EXPECT_EQ(ui->treeWidget->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(ui->reloadImagesButton->toolTip(), QStringLiteral("(Re)Download Images"));
    EXPECT_TRUE(ui->titleEdit->isReadOnly());
    EXPECT_TRUE(ui->textEdit->isReadOnly());
    EXPECT_EQ(ui->textEdit->maximumHeight(), 200);
    EXPECT_FALSE(ui->getImageButton->isEnabled());
    EXPECT_EQ(ui->getImageButton->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(ui->actionViewImage->text(), QStringLiteral("View Image"));
    EXPECT_EQ(ui->actionDeleteImage->toolTip(), QStringLiteral("Delete the Image"));
    // Built, nothing sent and no timer running.
    EXPECT_FALSE(panel->accountTimer()->isActive());
    // A condition that is never true lets the events run for the whole time given. A request sent
    // by mistake would arrive at the service in this time, so the empty log below means something.
    // The other tests use the same wait before they check that nothing was sent.
    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_TRUE(web.methodsOfTheCase().isEmpty());
}

TEST_F(WordstagePanelTest, MyImagesReloadLogsInListsAndFillsBothBrowsers)
{
    // The tree and its two category rows play the editor's browser. The panel is told of them
    // before the lists are fetched and hangs a child row below them for each entry.
    QTreeWidget editorTree;
    auto *editorImages = new QTreeWidgetItem(&editorTree);
    auto *editorExamples = new QTreeWidgetItem(&editorTree);
    panel->setNLPMyImagesItem(editorImages);
    panel->setNLPExamplesItem(editorExamples);
    panel->setNLPStatusLabel(&editorLabel);
    addImage(QStringLiteral("Chair"), 5);
    addImage(QStringLiteral("Table"), 2);
    addExample(QStringLiteral("Forest"));

    // Both lists clear the status when their reply is handled, in whichever order they come.
    ui->reloadImagesButton->click();
    // Both lists are waited for together with the empty status. The status alone could be empty
    // after the first of the two replies, with the other list still on its way.
    ASSERT_TRUE(WebServiceFixture::waitFor([this] {
        return panel->myImages().size() == 2 && panel->examples().size() == 1
            && ui->statusLabel->text().isEmpty();
    }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(accountDialogs, 1);
    // The login comes first and the list after it. The examples are fetched by the same click, yet
    // no text of their own is recorded, because the text for My Images is the one shown when the
    // events run.
    const QStringList expected {"", "Verifying Account...", "Downloading My Images...", ""};
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(editorStatuses, expected);
    QStringList methods = web.methodsOfTheCase();
    // The login must be the first request, so it is left out of the sorting. The two lists may
    // reach the service in either order; sorted, "examples" comes before "images".
    std::sort(methods.begin() + 1, methods.end());
    EXPECT_EQ(methods,
        QStringList({"get_user_session", "get_available_examples", "get_available_images"}));
    const WebServiceLogEntry *list = last(QStringLiteral("get_available_images"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->field(QStringLiteral("user_id")), QByteArray("17"));
    // The ticked box stored the account before the login, which then stored its success.
    EXPECT_EQ(QSettings().value(QStringLiteral("UserAccount::Login")).toString(), login);
    EXPECT_TRUE(QSettings().value(QStringLiteral("UserAccount::LastLoginSuccess")).toBool());

    EXPECT_EQ(rowTitles(), QStringList({"Chair", "Table"}));
    EXPECT_EQ(titlesOf(panel->examples()), QStringList {"Forest"});
    ASSERT_EQ(editorImages->childCount(), 2);
    EXPECT_EQ(editorImages->child(1)->text(0), QStringLiteral("Table"));
    // The editor finds the entry behind a row through this pointer in the user data. It has to be
    // the panel's own entry, not a copy.
    EXPECT_EQ(editorImages->child(1)->data(0, Qt::UserRole).value<OVWordstageItem *>(),
        entryTitled(QStringLiteral("Table")));
    ASSERT_EQ(editorExamples->childCount(), 1);
    EXPECT_EQ(editorExamples->child(0)->text(0), QStringLiteral("Forest"));
    OVWordstageItem *chair = entryTitled(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->imageType(), QStringLiteral("Image"));
    EXPECT_EQ(chair->text(), QStringLiteral("chair text"));
    EXPECT_EQ(entryTitled(QStringLiteral("Forest"))->imageType(), QStringLiteral("Example"));

    // Each row shows "previewpic" centred on 240 x 150 until its picture is downloaded.
    const QImage expectedIcon = OVUtilities::createPixmapWithCenteredImage(
        QSize(240, 150), LTStyleValue<QPixmap>(QStringLiteral("previewpic")))
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
    // Both pictures are brought to the same pixel format before they are compared, since a picture
    // taken from an icon need not have the format of the one it was made from.
    const QImage icon = chair->sceneTreeWidgetItem()
                            ->icon(0)
                            .pixmap(QSize(240, 150))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(icon, expectedIcon);
    // The first list after start is never announced.
    EXPECT_TRUE(temporaryMessages().isEmpty());

    // Detaching the editor's rows takes the child rows away with them.
    panel->setNLPMyImagesItem(nullptr);
    // The rows are checked from both sides: gone from the tree, and no longer known to the entry.
    // An entry that kept its pointer would later delete a row that is no longer there.
    EXPECT_EQ(editorImages->childCount(), 0);
    EXPECT_EQ(chair->nlpTreeWidgetItem(), nullptr);
    // The tree is local and goes at the end of this test, while the panel lives on until
    // TearDown(). Detaching both categories first makes sure that no entry still points at a row
    // of the tree.
    panel->setNLPExamplesItem(nullptr);
    panel->setNLPStatusLabel(nullptr);
}

TEST_F(WordstagePanelTest, ThePanelsIconCanvasCentresASmallerPicture)
{
    // (240 - 100) / 2 = 70, (150 - 50) / 2 = 50.
    QPixmap picture(100, 50);
    picture.fill(Qt::red);
    const QImage canvas
        = OVUtilities::createPixmapWithCenteredImage(QSize(240, 150), picture).toImage();
    ASSERT_EQ(canvas.size(), QSize(240, 150));
    // The picture covers x from 70 to 169 (70 + 100 - 1) and y from 50 to 99 (50 + 50 - 1), so
    // these two points are its first and last corner.
    EXPECT_EQ(QColor(canvas.pixel(70, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(canvas.pixel(169, 99)), QColor(Qt::red));
    // Four points lie one pixel outside, each past a different edge: left, top, right and bottom.
    // Being transparent, they show that the picture was neither scaled nor moved in any direction.
    EXPECT_EQ(qAlpha(canvas.pixel(69, 50)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(70, 49)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(170, 99)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(169, 100)), 0);
}

TEST_F(WordstagePanelTest, LaterListsAddOnlyNewIdsAndAnnounceThem)
{
    storeAccount();
    addExample(QStringLiteral("Forest"));
    struct Step
    {
        const char *name;
        QByteArray body;
        QStringList rows;
        QStringList notices; // all temporary messages so far
    };
    // Both notices are built from the same address the settings hold, as the panel takes it from
    // there. The singular stands for one new id in a list, the plural for more.
    const QString one = QStringLiteral("A new Image was received from ") + site + "!";
    const QString more = QStringLiteral("New Images were received from ") + site + "!";
    // The steps build on each other within one panel: rows and notices hold everything up to that
    // step. A step that adds nothing must leave both as they were, so an order change here changes
    // the expected values of all later steps.
    const Step steps[] = {
        {"first list, not announced",
            R"({"1":{"title":"A","input_text":"a","hours_left":"5"},"2":{"title":"B"}})",
            {"A", "B"}, {}},
        {"same list again adds nothing",
            R"({"1":{"title":"A","input_text":"a","hours_left":"5"},"2":{"title":"B"}})",
            {"A", "B"}, {}},
        // "1" keeps its first title, text and hours; "2" stays though it no longer comes.
        {"one new", R"({"1":{"title":"Changed","hours_left":"9"},"3":{"title":"C"}})",
            {"A", "B", "C"}, {one}},
        {"two new", R"({"4":{"title":"D"},"5":{"title":"E"}})", {"A", "B", "C", "D", "E"},
            {one, more}},
        {"nothing new", R"({"5":{"title":"E"}})", {"A", "B", "C", "D", "E"}, {one, more}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Setting the reply anew in each step replaces the one before, so the service's own
        // records of pictures play no part in this test.
        web.service.setFault(QStringLiteral("get_available_images"), raw(step.body));
        // Examples are not empty after the first login, so they are asked for once only.
        ASSERT_TRUE(reload());
        ASSERT_TRUE(WebServiceFixture::waitFor([this] { return !panel->examples().isEmpty(); }));
        EXPECT_EQ(rowTitles(), step.rows);
        EXPECT_EQ(temporaryMessages(), step.notices);
    }
    EXPECT_EQ(accountDialogs, 0);
    EXPECT_EQ(count(QStringLiteral("get_available_examples")), 1);
    // Still found under "A", although a later list called the id "Changed". An id that is known is
    // skipped as a whole, so the text "a" and the 5 hours are kept too.
    OVWordstageItem *first = entryTitled(QStringLiteral("A"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("a"));
    EXPECT_EQ(first->modificationHoursLeft(), 5);
}

TEST_F(WordstagePanelTest, AListThatNeverArrivedIsNoFirstList)
{
    storeAccount();
    addImage(QStringLiteral("Old"), 3);
    addImage(QStringLiteral("Older"), 3);
    addExample(QStringLiteral("Forest"));
    web.service.setFault(QStringLiteral("get_available_images"), cut());
    // The reload counts as finished although the list was cut off, since the status is emptied
    // after a failure too. The checks that follow tell the difference.
    ASSERT_TRUE(reload());
    EXPECT_TRUE(panel->myImages().isEmpty());
    // The list that never came is said once, with the reason.
    ASSERT_EQ(temporaryMessages().size(), 1);
    const QString failure = temporaryMessages().first();
    EXPECT_TRUE(failure.startsWith(QStringLiteral("My Images could not be downloaded: ")))
        << qPrintable(failure);
    // The text is longer than its fixed beginning, which means that a reason follows. The wording
    // of the reason comes from the network code and is not checked.
    EXPECT_GT(failure.size(), QStringLiteral("My Images could not be downloaded: ").size());
    web.service.clearFaults();
    // The pictures the user had all along are not new.
    ASSERT_TRUE(reload());
    // The failed attempt must not count as the first list. If it did, "Old" and "Older" would be
    // two new ids in a second list and be announced with the plural notice.
    EXPECT_EQ(rowTitles(), QStringList({"Old", "Older"}));
    EXPECT_EQ(temporaryMessages(), QStringList {failure});
    // Only now has a list arrived before, so this one picture is announced, in the singular.
    addImage(QStringLiteral("New"), 3);
    ASSERT_TRUE(reload());
    EXPECT_EQ(temporaryMessages(),
        QStringList({failure, QStringLiteral("A new Image was received from ") + site + "!"}));
}

TEST_F(WordstagePanelTest, SelectionShowsTheModificationTime)
{
    // The four pictures cover each way to the line: 5 hours, none, a negative number and no value
    // at all. The last three must look the same to the user.
    storeAccount();
    addImage(QStringLiteral("Five"), 5);
    addImage(QStringLiteral("Zero"), 0);
    addImage(QStringLiteral("Minus"), -3);
    addImage(QStringLiteral("Missing"), std::nullopt);
    addExample(QStringLiteral("Example"));
    ASSERT_TRUE(reload());
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->examples().size() == 1; }));
    struct Case
    {
        const char *title;
        const char *status;
    };
    const Case cases[] = {{"Five", "Modification Time Left: 5h"},
        {"Zero", "Modification Time Left: Expired"}, {"Minus", "Modification Time Left: Expired"},
        {"Missing", "Modification Time Left: Expired"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        OVWordstageItem *entry = entryTitled(QLatin1String(c.title));
        ASSERT_NE(entry, nullptr);
        // Making a row current fills the fields within this call, so they can be checked without
        // waiting for events.
        ui->treeWidget->setCurrentItem(entry->sceneTreeWidgetItem());
        EXPECT_EQ(ui->statusLabel->text(), QLatin1String(c.status));
        EXPECT_EQ(ui->titleEdit->text(), QLatin1String(c.title));
        EXPECT_EQ(ui->textEdit->toPlainText(), QString::fromLatin1(c.title).toLower() + " text");
        EXPECT_EQ(panel->currentItem(), entry);
        EXPECT_TRUE(ui->getImageButton->isEnabled());
    }
    // An example leaves the status line as it was.
    ui->comboBox->setCurrentIndex(1);
    // A text the panel would not write by itself: were the status line set to anything for an
    // example, even to an empty text, the check below would see it.
    ui->statusLabel->setText(QStringLiteral("as it was"));
    ui->treeWidget->setCurrentItem(entryTitled(QStringLiteral("Example"))->sceneTreeWidgetItem());
    EXPECT_EQ(ui->statusLabel->text(), QStringLiteral("as it was"));
    EXPECT_EQ(ui->titleEdit->text(), QStringLiteral("Example"));
    // No current row: the button is disabled, both fields cleared.
    ui->treeWidget->setCurrentItem(nullptr);
    EXPECT_FALSE(ui->getImageButton->isEnabled());
    EXPECT_TRUE(ui->titleEdit->text().isEmpty());
    EXPECT_TRUE(ui->textEdit->toPlainText().isEmpty());
}

TEST_F(WordstagePanelTest, AccountTimerFollowsTheIntervalAndChecksOnlyWithASuccessfulLogin)
{
    struct Case
    {
        const char *name;
        std::optional<int> minutes;
        bool login; // "UserAccount::Login" stored
        std::optional<bool> lastSuccess;
        bool password;
        bool active;
        int interval;
        int logins; // logins sent by the check at once
    };
    // The first four rows are about the interval in minutes: with none stored 5 minutes apply (5 x
    // 60000 = 300000), 3 gives 180000, and 0 or less switches both the timer and the check at once
    // off. In the last four the timer runs, but one part of the account is absent or the last
    // login failed, so no login is sent.
    const Case cases[] = {
        {"absent", std::nullopt, true, true, true, true, 300000, 1},
        {"zero", 0, true, true, true, false, 0, 0},
        {"three", 3, true, true, true, true, 180000, 1},
        {"negative", -2, true, true, true, false, 0, 0},
        {"no stored success", 5, true, std::nullopt, true, true, 300000, 0},
        {"last login failed", 5, true, false, true, true, 300000, 0},
        {"no login name", 5, false, true, true, true, 300000, 0},
        {"no password", 5, true, true, false, true, 300000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one panel and one set of settings, so every key is removed or set again.
        // The first login would otherwise store its success and change what the later cases start
        // from.
        QSettings settings;
        settings.remove(QStringLiteral("UserAccount::Login"));
        settings.remove(QStringLiteral("UserAccount::LastLoginSuccess"));
        passwords.stored.clear();
        if (c.minutes)
            settings.setValue(QStringLiteral("UserAccount::CheckInterval"), *c.minutes);
        else
            settings.remove(QStringLiteral("UserAccount::CheckInterval"));
        if (c.login)
            settings.setValue(QStringLiteral("UserAccount::Login"), QStringLiteral("anna"));
        if (c.lastSuccess)
            settings.setValue(QStringLiteral("UserAccount::LastLoginSuccess"), *c.lastSuccess);
        if (c.password)
            passwords.stored.insert(
                QStringLiteral("UserAccount::Password"), QStringLiteral("secret"));
        // An empty log makes the counts below belong to this case alone.
        web.service.clearLog();
        panel->setupAccountUpdates();
        EXPECT_EQ(panel->accountTimer()->isActive(), c.active);
        if (c.active) {
            EXPECT_EQ(panel->accountTimer()->interval(), c.interval);
            EXPECT_FALSE(panel->accountTimer()->isSingleShot());
        }
        // The wait is for the list, not the login, so that the whole chain of the check has
        // started before the next case changes the account. Where no login is expected, a short
        // wait gives a wrong one the time to show.
        if (c.logins)
            EXPECT_TRUE(WebServiceFixture::waitFor(
                [this] { return count(QStringLiteral("get_available_images")) == 1; }));
        else
            WebServiceFixture::waitFor([] { return false; }, 50);
        EXPECT_EQ(count(QStringLiteral("get_user_session")), c.logins);
        // A periodic check never shows the account dialog.
        EXPECT_EQ(accountDialogs, 0);
    }
    // Each timeout runs the same check.
    storeAccount();
    web.service.clearLog();
    // Sends the timer's signal by name, so the test need not wait minutes for it. The direct
    // connection makes the check start within this call.
    QMetaObject::invokeMethod(panel->accountTimer(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(WebServiceFixture::waitFor(
        [this] { return count(QStringLiteral("get_available_images")) == 1; }));
    panel->accountTimer()->stop();
}

TEST_F(WordstagePanelTest, CancellingTheAccountDialogSendsNothing)
{
    acceptAccount = false;
    // The marker shows that the panel leaves its status alone until the dialog is accepted;
    // "Verifying Account..." must not appear for a login that is not made.
    ui->statusLabel->setText(QStringLiteral("as it was"));
    ui->reloadImagesButton->click();
    EXPECT_EQ(accountDialogs, 1);
    EXPECT_EQ(ui->statusLabel->text(), QStringLiteral("as it was"));
    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_TRUE(web.methodsOfTheCase().isEmpty());
    // The key must not be there at all. Storing false for a cancelled dialog would stop the
    // periodic checks as a failed login does.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("UserAccount::LastLoginSuccess")));
}

TEST_F(WordstagePanelTest, AFailedLoginForMyImagesStoresFalseAndWarns)
{
    struct Case
    {
        const char *name;
        bool networkFailure;
    };
    // The first case types a wrong password into the dialog and gets an answer from the service.
    // The second uses the stored account and gets none. Both lead to the same warning, but only
    // the second adds a reason.
    const Case cases[] = {{"wrong password", false}, {"no answer", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        statuses.clear();
        if (c.networkFailure) {
            // Also sets the stored success back to true, which the first case left at false, and
            // puts the right password in the store. The false checked below is therefore written
            // by this case.
            storeAccount();
            web.service.setFault(QStringLiteral("get_user_session"), cut());
        } else {
            password = QStringLiteral("wrong");
        }
        ASSERT_TRUE(reload());
        EXPECT_EQ(QSettings().value(QStringLiteral("UserAccount::LastLoginSuccess")), false);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].parent, nullptr);
        EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        EXPECT_EQ(messages[0].title, QStringLiteral("Wrong User Name or Password."));
        const QString warning = QStringLiteral("The user, password combination does not exist at ")
            + site + " or the internet connection is not working.";
        if (c.networkFailure) {
            // A log-in that got no answer says why, on a line of its own.
            EXPECT_TRUE(messages[0].text.startsWith(warning + QStringLiteral("\n")))
                << qPrintable(messages[0].text);
            // One more than the warning is the line break alone, so a greater size means that a
            // reason stands after it.
            EXPECT_GT(messages[0].text.size(), warning.size() + 1);
        } else {
            EXPECT_EQ(messages[0].text, warning);
        }
        EXPECT_EQ(messages[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(statuses.last(), QString());
        // Without a user id there is nothing to ask a list for: a failed login ends the chain.
        EXPECT_EQ(count(QStringLiteral("get_available_images")), 0);
        web.service.clearFaults();
    }
}

TEST_F(WordstagePanelTest, PictureDownloadScalesTheIconAndSendsOnlyOneRequestAtATime)
{
    storeAccount();
    addImage(QStringLiteral("Wide"), 4, pngOf(QSize(480, 150), Qt::blue));
    addExample(QStringLiteral("Forest"));
    ASSERT_TRUE(reload());
    OVWordstageItem *wide = entryTitled(QStringLiteral("Wide"));
    ASSERT_NE(wide, nullptr);
    ui->treeWidget->setCurrentItem(wide->sceneTreeWidgetItem());
    // Starts the record anew with the text now shown, so the list compared below begins with the
    // line of the selected picture.
    statuses.clear();
    pollStatus();
    web.service.setFault(QStringLiteral("fetch_icon"), stall());
    ui->getImageButton->click();
    // The id is set within the click, before the request is answered, and it is what blocks a
    // second press. It goes back to -1 when the request ends, however it ends.
    EXPECT_EQ(panel->requestedImageId(), wide->id().toInt());
    ASSERT_TRUE(
        WebServiceFixture::waitFor([this] { return count(QStringLiteral("fetch_icon")) == 1; }));
    // Pressed again while the picture is on its way: nothing is sent.
    ui->getImageButton->click();
    WebServiceFixture::waitFor([] { return false; }, 100);
    EXPECT_EQ(count(QStringLiteral("fetch_icon")), 1);
    const WebServiceLogEntry *request = last(QStringLiteral("fetch_icon"));
    EXPECT_EQ(request->field(QStringLiteral("id")), wide->id().toLatin1());
    EXPECT_EQ(request->field(QStringLiteral("image_type")), QByteArray("Image"));

    const QByteArray reply = R"({"icon":")" + pngOf(QSize(480, 150), Qt::blue).toBase64() + R"("})";
    // The number of requests answered. Exactly one was held, which confirms that the second press
    // did not reach the service.
    EXPECT_EQ(web.service.answerStalled(QStringLiteral("fetch_icon"), 200, reply), 1);
    ASSERT_TRUE(WebServiceFixture::waitFor([wide] { return !wide->pixmap().isNull(); }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(statuses, QStringList({"Modification Time Left: 4h", "Downloading Image...", ""}));
    // The entry keeps the picture at full size for the viewer; only the icon of the row is scaled.
    // The scale is the smaller of 240 / 480 = 0.5 and 150 / 150 = 1, so the height becomes 75.
    EXPECT_EQ(wide->pixmap().size(), QSize(480, 150));
    // Scaled into 240 x 150 with its aspect kept: 240 x 75.
    EXPECT_EQ(wide->sceneTreeWidgetItem()->icon(0).availableSizes(), QList<QSize> {QSize(240, 75)});
    EXPECT_EQ(panel->requestedImageId(), -1);
    // Get Image fills the row and opens no viewer; only View Image does so once the picture is
    // there.
    EXPECT_TRUE(viewerTitles.isEmpty());
}

TEST_F(WordstagePanelTest, ViewImageDownloadsFirstAndARefusedPictureOpensNoViewer)
{
    storeAccount();
    addImage(QStringLiteral("Good"), 4, pngOf(QSize(64, 32), Qt::green));
    // A PNG header that claims 100000 x 100000 pixels: refused by the picture reader unread.
    QByteArray huge = pngOf(QSize(8, 8), Qt::red);
    // Writes 00 01 86 a0 twice, first the width, then the height: 65536 + 0x86 x 256 + 0xa0 =
    // 65536 + 34304 + 160 = 100000. The rest of the file still belongs to a picture of 8 x 8.
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = char(0x86);
    huge[19] = char(0xa0);
    huge[20] = 0;
    huge[21] = 1;
    huge[22] = char(0x86);
    huge[23] = char(0xa0);
    addImage(QStringLiteral("Huge"), 4, huge);
    addImage(QStringLiteral("Garbage"), 4, QByteArray("certainly no picture"));
    addExample(QStringLiteral("Forest"));
    ASSERT_TRUE(reload());

    OVWordstageItem *good = entryTitled(QStringLiteral("Good"));
    ASSERT_NE(good, nullptr);
    // Stands for the right click that sets the entry of the context menu. The action works on this
    // entry, not on the current row, and makes it current itself, as checked below.
    panel->setContextWDSGItem(good);
    panel->on_actionViewImage_triggered();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return !viewerTitles.isEmpty(); }));
    EXPECT_EQ(viewerTitles, QStringList {"Good"});
    EXPECT_EQ(viewerSizes, QList<QSize> {QSize(64, 32)});
    EXPECT_EQ(panel->currentItem(), good);
    // Viewed again: the picture is there, nothing is asked for.
    panel->on_actionViewImage_triggered();
    // Counted directly after the call: with the picture already there the viewer opens at once,
    // without a wait in between.
    EXPECT_EQ(viewerTitles.size(), 2);
    EXPECT_EQ(count(QStringLiteral("fetch_icon")), 1);

    // The two are refused at different points: "Huge" begins as a proper PNG and fails by its
    // size, "Garbage" is no picture at all. The outcome must be the same for both.
    for (const char *title : {"Huge", "Garbage"}) {
        SCOPED_TRACE(title);
        OVWordstageItem *bad = entryTitled(QLatin1String(title));
        ASSERT_NE(bad, nullptr);
        const int before = count(QStringLiteral("fetch_icon"));
        panel->setContextWDSGItem(bad);
        panel->on_actionViewImage_triggered();
        // The id leaves -1 within the trigger, so this waits for the end of the request and cannot
        // pass before it began. The viewer's count cannot be waited for, because it must stay the
        // same.
        ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->requestedImageId() == -1; }));
        EXPECT_EQ(count(QStringLiteral("fetch_icon")), before + 1);
        EXPECT_TRUE(bad->pixmap().isNull());
        // The preview that stood in the row is gone as well; an empty icon is what remains after a
        // refused picture.
        EXPECT_TRUE(bad->sceneTreeWidgetItem()->icon(0).isNull());
        EXPECT_EQ(viewerTitles.size(), 2);
        // A later View asks for the picture again.
        panel->on_actionViewImage_triggered();
        ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->requestedImageId() == -1; }));
        // A refused picture is not remembered as tried: since the entry has none, each View sends
        // a new request. One that was remembered would leave the count at one more than before.
        EXPECT_EQ(count(QStringLiteral("fetch_icon")), before + 2);
        EXPECT_EQ(viewerTitles.size(), 2);
    }
}

TEST_F(WordstagePanelTest, ContextMenuOffersDeletionOnlyForImages)
{
    storeAccount();
    addImage(QStringLiteral("Mine"), 4);
    addExample(QStringLiteral("Theirs"));
    ASSERT_TRUE(reload());
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->examples().size() == 1; }));
    // Taller than the form is by default, to leave free space below the rows for the last part of
    // this test. The events then have to run once, since the places of the rows are known only
    // after the layout.
    panel->resize(514, 900);
    panel->show();
    QCoreApplication::processEvents();
    struct Case
    {
        int combo;
        const char *title;
        bool deletable;
    };
    const Case cases[] = {{0, "Mine", true}, {1, "Theirs", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ui->comboBox->setCurrentIndex(c.combo);
        QTreeWidgetItem *row = ui->treeWidget->topLevelItem(0);
        ASSERT_NE(row, nullptr);
        const int prompted = prompts.asked.size();
        const QPoint pos = ui->treeWidget->visualItemRect(row).center();
        // Calls the slot by its name with a point inside the row, as the tree's own signal would.
        // The point is in the viewport's coordinates, while the menu must open at the global
        // position.
        QMetaObject::invokeMethod(
            panel.get(), "on_treeWidget_customContextMenuRequested", Q_ARG(QPoint, pos));
        ASSERT_EQ(prompts.asked.size(), prompted + 1);
        const OVPrompt &menu = prompts.asked.last();
        EXPECT_EQ(menu.kind, OVPrompt::Menu);
        ASSERT_NE(menu.menu, nullptr);
        EXPECT_EQ(menu.position, ui->treeWidget->viewport()->mapToGlobal(pos));
        EXPECT_EQ(panel->contextItem(), entryTitled(QLatin1String(c.title)));
        // The same action object serves both lists, so its state has to be set again with every
        // menu. The example comes second here and would show a state left over from the picture.
        EXPECT_EQ(ui->actionDeleteImage->isEnabled(), c.deletable);
    }
    // Below the rows: no menu.
    const int prompted = prompts.asked.size();
    const QPoint below(5, ui->treeWidget->viewport()->height() - 2);
    // Confirms that the point really lies on no row; otherwise the check for no menu would say
    // nothing about the free space.
    ASSERT_EQ(ui->treeWidget->itemAt(below), nullptr);
    QMetaObject::invokeMethod(
        panel.get(), "on_treeWidget_customContextMenuRequested", Q_ARG(QPoint, below));
    EXPECT_EQ(prompts.asked.size(), prompted);
}

TEST_F(WordstagePanelTest, DeletionAsksFirstAndRemovesTheAnsweredEntry)
{
    storeAccount();
    const int id = addImage(QStringLiteral("T"), 4);
    addImage(QStringLiteral("Other"), 4);
    addExample(QStringLiteral("Forest"));
    ASSERT_TRUE(reload());
    OVWordstageItem *entry = entryTitled(QStringLiteral("T"));
    ASSERT_NE(entry, nullptr);
    ui->treeWidget->setCurrentItem(entry->sceneTreeWidgetItem());
    panel->setContextWDSGItem(entry);

    // Cancelled first with the same entry, to show that the question comes before the login: the
    // only login counted below is the one of the reload.
    messageAnswer = QMessageBox::Cancel;
    panel->on_actionDeleteImage_triggered();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].parent, nullptr);
    EXPECT_EQ(messages[0].title, QStringLiteral("Image Deletion"));
    EXPECT_EQ(messages[0].text,
        QStringLiteral("Really delete image \"T\" from ") + site
            + " ?\nThe image will be permanently deleted.");
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_EQ(count(QStringLiteral("get_user_session")), 1);
    EXPECT_EQ(count(QStringLiteral("delete_image")), 0);

    messageAnswer = QMessageBox::Yes;
    statuses.clear();
    pollStatus();
    panel->on_actionDeleteImage_triggered();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->myImages().size() == 1; }));
    ASSERT_TRUE(waitForQuiet());
    // A deletion makes its own login, although the reload has already made one, because the
    // request needs the user id. The last text shows that the status is emptied after the answer.
    EXPECT_EQ(statuses,
        QStringList(
            {"Modification Time Left: 4h", "Verifying Account...", "Deleting Image...", ""}));
    const WebServiceLogEntry *request = last(QStringLiteral("delete_image"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->field(QStringLiteral("user_id")), QByteArray("17"));
    EXPECT_EQ(request->field(QStringLiteral("image_id")), QByteArray::number(id));
    EXPECT_EQ(rowTitles(), QStringList {"Other"});
    // The entry is deleted, so the panel must not keep it as the entry of the menu. The next check
    // compares the old pointer by its address and does not read through it.
    EXPECT_EQ(panel->contextItem(), nullptr);
    EXPECT_NE(panel->currentItem(), entry);
    EXPECT_EQ(temporaryMessages(), QStringList {"The image was deleted."});
    // Only a failed login for My Images writes the success key.
    EXPECT_TRUE(QSettings().value(QStringLiteral("UserAccount::LastLoginSuccess")).toBool());
}

// The title comes from the service: a tag in it is shown as written, not as markup.
TEST_F(WordstagePanelTest, TheDeletionQuestionShowsTheServiceTitleAsPlainText)
{
    storeAccount();
    const QString title = QStringLiteral("<b>Bold</b> <img src=x>");
    addImage(title, 4);
    ASSERT_TRUE(reload());
    OVWordstageItem *entry = entryTitled(title);
    ASSERT_NE(entry, nullptr);
    ui->treeWidget->setCurrentItem(entry->sceneTreeWidgetItem());
    panel->setContextWDSGItem(entry);

    messageAnswer = QMessageBox::Cancel;
    panel->on_actionDeleteImage_triggered();
    ASSERT_EQ(messages.size(), 1);
    // The title stands in the question letter by letter, quotes around it and the angle brackets
    // as they are. Escaping it would fail here just as reading it as markup would fail the check
    // of the format below.
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("\"") + title + QStringLiteral("\"")))
        << qPrintable(messages[0].text);
    EXPECT_EQ(messages[0].textFormat, Qt::PlainText);
}

TEST_F(WordstagePanelTest, ADeleteWithATransferErrorKeepsTheEntry)
{
    storeAccount();
    addImage(QStringLiteral("Kept"), 4);
    addExample(QStringLiteral("Forest"));
    ASSERT_TRUE(reload());
    OVWordstageItem *entry = entryTitled(QStringLiteral("Kept"));
    panel->setContextWDSGItem(entry);
    web.service.setFault(QStringLiteral("delete_image"), cut());
    panel->on_actionDeleteImage_triggered();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return !temporaryMessages().isEmpty(); }));
    // Both the entry and its row are checked. Without an answer it is not known that the picture
    // was deleted, so removing it here would hide one that may still be on the service.
    EXPECT_EQ(titlesOf(panel->myImages()), QStringList {"Kept"});
    EXPECT_EQ(rowTitles(), QStringList {"Kept"});
    const QString text = temporaryMessages().first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The image could not be deleted: ")))
        << text.toStdString();
    EXPECT_GT(text.size(), QStringLiteral("The image could not be deleted: ").size());
    EXPECT_TRUE(ui->statusLabel->text().isEmpty());

    // An answered delete removes the entry whatever its message says.
    web.service.setFault(QStringLiteral("delete_image"), raw(R"({"message":"No such image."})"));
    // The entry is the same one as before: the failed attempt has left it alive, so the pointer
    // can be given to the panel again.
    panel->setContextWDSGItem(entry);
    panel->on_actionDeleteImage_triggered();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->myImages().isEmpty(); }));
    EXPECT_EQ(temporaryMessages().last(), QStringLiteral("No such image."));
}

// The deletion's question runs the events: an earlier deletion of the same picture that ends
// meanwhile removes the entry, and the second deletion then does nothing, where it read the gone
// entry.
TEST_F(WordstagePanelTest, ADeletionWhoseEntryWentWhileItAskedDoesNothing)
{
    storeAccount();
    addImage(QStringLiteral("T"), 4);
    addExample(QStringLiteral("Forest"));
    ASSERT_TRUE(reload());
    messageAnswer = QMessageBox::Yes;
    panel->setContextWDSGItem(entryTitled(QStringLiteral("T")));
    // Holds the first deletion at the service. Its login goes through as usual, so the status
    // below tells that the delete request itself is the one waiting.
    web.service.setFault(QStringLiteral("delete_image"), stall());
    panel->on_actionDeleteImage_triggered();
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [this] { return panel->form()->statusLabel->text() == "Deleting Image..."; }));

    panel->setContextWDSGItem(entryTitled(QStringLiteral("T")));
    bool answered = false;
    // Runs while the second question is open. It lets the first deletion finish, which deletes the
    // very entry the question is about. The flag limits this to one question and later proves that
    // the hook ran.
    whileAsked = [this, &answered] {
        if (answered)
            return;
        answered = true;
        EXPECT_TRUE(answerStalled("delete_image", R"({"message":"Gone."})"));
        EXPECT_TRUE(WebServiceFixture::waitFor([this] { return panel->myImages().isEmpty(); }));
    };
    panel->on_actionDeleteImage_triggered();
    // The hook holds a reference to a local variable, so it is dropped before the test ends and
    // could be called no more.
    whileAsked = nullptr;
    ASSERT_TRUE(answered);
    EXPECT_EQ(panel->contextItem(), nullptr);
    WebServiceFixture::waitFor([] { return false; }, 50);
    // The one request is that of the first deletion. The second must notice, after its question
    // was answered with Yes, that its entry is gone, and send neither a login nor a delete.
    EXPECT_EQ(count(QStringLiteral("delete_image")), 1);
}

TEST_F(WordstagePanelTest, TheDeleteReplyIsMatchedByTheIdSent)
{
    storeAccount();
    addImage(QStringLiteral("First"), 4);
    addImage(QStringLiteral("Second"), 4);
    addExample(QStringLiteral("Forest"));
    struct Case
    {
        const char *name;
        bool clearMeanwhile;
        QStringList left;
    };
    // Between request and answer the first case moves the context entry to another picture, the
    // second removes all entries. If the answer were applied to the context entry, the first case
    // would lose "Second" in place of "First".
    const Case cases[]
        = {{"another context entry meanwhile", false, {"Second"}}, {"cleared meanwhile", true, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The service deletes a held request's picture all the same: "First" comes back.
        if (web.service.records(QStringLiteral("image")).size() < 2)
            addImage(QStringLiteral("First"), 4);
        // Both cases start from the service's list with no entries left over. Without this,
        // "First" would come back under a new id next to what the last case left behind.
        panel->clear();
        web.service.clearFaults();
        ASSERT_TRUE(reload());
        ASSERT_EQ(panel->myImages().size(), 2);
        // Messages of the reload are dropped, so the wait and the comparison below see those of
        // the deletion alone.
        host.statusMessages.clear();
        panel->setContextWDSGItem(entryTitled(QStringLiteral("First")));
        web.service.setFault(QStringLiteral("delete_image"), stall());
        panel->on_actionDeleteImage_triggered();
        ASSERT_TRUE(WebServiceFixture::waitFor(
            [this] { return panel->form()->statusLabel->text() == "Deleting Image..."; }));
        if (c.clearMeanwhile)
            panel->clear();
        else
            panel->setContextWDSGItem(entryTitled(QStringLiteral("Second")));
        ASSERT_TRUE(answerStalled("delete_image", R"({"message":"Gone."})"));
        ASSERT_TRUE(WebServiceFixture::waitFor([this] { return !temporaryMessages().isEmpty(); }));
        EXPECT_EQ(titlesOf(panel->myImages()), c.left);
        // The service's words are shown even when the panel has no entry for the id any more; the
        // answer is not dropped, there is just nothing left to remove.
        EXPECT_EQ(temporaryMessages(), QStringList {"Gone."});
    }
}

TEST_F(WordstagePanelTest, ListsAndPicturesFollowTheCombo)
{
    storeAccount();
    // This test depends on both kinds being numbered alike from the start: the first picture and
    // the first example get the same id, which the assertion below confirms before it is used.
    const int imageId = addImage(QStringLiteral("Image one"), 4, pngOf(QSize(30, 20), Qt::red));
    // An example with the same numeric id as the picture asked for.
    ASSERT_EQ(addExample(QStringLiteral("Same id"), pngOf(QSize(9, 9), Qt::red)), imageId);
    addImage(QStringLiteral("Other image"), 4);
    ASSERT_TRUE(reload());
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return !panel->examples().isEmpty(); }));
    const int examplesAsked = count(QStringLiteral("get_available_examples"));
    EXPECT_EQ(examplesAsked, 1);
    // Examples are not empty any more: a later login asks for My Images only.
    ASSERT_TRUE(reload());
    // The reload ends with the reply for My Images. The extra wait gives a second request for the
    // examples, sent by mistake, the time to arrive.
    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_EQ(count(QStringLiteral("get_available_examples")), 1);

    // A switch takes the rows out without deleting them.
    OVWordstageItem *image = entryTitled(QStringLiteral("Image one"));
    // Kept to show that the same row comes back. A row taken out of the tree has no tree, but it
    // still belongs to its entry, so a switch must neither delete it nor make a new one.
    QTreeWidgetItem *imageRow = image->sceneTreeWidgetItem();
    ui->comboBox->setCurrentIndex(1);
    EXPECT_EQ(rowTitles().size(), panel->examples().size());
    EXPECT_EQ(imageRow->treeWidget(), nullptr);
    ui->comboBox->setCurrentIndex(0);
    EXPECT_EQ(rowTitles(), QStringList({"Image one", "Other image"}));
    EXPECT_EQ(image->sceneTreeWidgetItem(), imageRow);

    // Switched while the picture is on its way: the reply goes to the example of that numeric id.
    ui->treeWidget->setCurrentItem(imageRow);
    web.service.setFault(QStringLiteral("fetch_icon"), stall());
    ui->getImageButton->click();
    ASSERT_TRUE(
        WebServiceFixture::waitFor([this] { return count(QStringLiteral("fetch_icon")) == 1; }));
    // The switch happens while the request is held. The answer carries no word about the list it
    // was meant for, and is matched by its number in the list now shown.
    ui->comboBox->setCurrentIndex(1);
    EXPECT_EQ(web.service.answerStalled(QStringLiteral("fetch_icon"), 200,
                  R"({"icon":")" + pngOf(QSize(30, 20), Qt::red).toBase64() + R"("})"),
        1);
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->requestedImageId() == -1; }));
    EXPECT_TRUE(image->pixmap().isNull());
    OVWordstageItem *sameId = OVWordstageLists::itemFromId(panel->examples(), imageId);
    ASSERT_NE(sameId, nullptr);
    // 30 x 20 is the size in the reply; the example's own picture on the service is 9 x 9. So this
    // is the reply to the picture's request and not a new download for the example.
    EXPECT_EQ(sameId->pixmap().size(), QSize(30, 20));

    // With no entry of that id in the list shown, the reply is dropped.
    ui->comboBox->setCurrentIndex(0);
    // The second picture has an id that no example has, since there is only one example. This is
    // the difference to the case before.
    ui->treeWidget->setCurrentItem(
        entryTitled(QStringLiteral("Other image"))->sceneTreeWidgetItem());
    ui->getImageButton->click();
    ASSERT_TRUE(
        WebServiceFixture::waitFor([this] { return count(QStringLiteral("fetch_icon")) == 2; }));
    ui->comboBox->setCurrentIndex(1);
    // Ends the holding of new requests. The one already held still waits, and is answered by the
    // next call.
    web.service.clearFaults();
    EXPECT_EQ(web.service.answerStalled(QStringLiteral("fetch_icon"), 200,
                  R"({"icon":")" + pngOf(QSize(5, 5), Qt::red).toBase64() + R"("})"),
        1);
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->requestedImageId() == -1; }));
    EXPECT_TRUE(entryTitled(QStringLiteral("Other image"))->pixmap().isNull());

    // A new image that arrives while Examples are shown appears once My Images are shown again.
    addImage(QStringLiteral("Late"), 4);
    // Asks for the list directly, without the combo box or a login. The entry then appears in the
    // panel's list while the tree shows the examples, which is why the wait looks at the entries
    // and not at the rows.
    panel->downloadItems(OVWordstage::MyImages);
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return entryTitled("Late") != nullptr; }));
    EXPECT_FALSE(rowTitles().contains(QStringLiteral("Late")));
    ui->comboBox->setCurrentIndex(0);
    // The new picture comes last: the rows follow the order in which the entries came to the
    // panel, also after a switch.
    EXPECT_EQ(rowTitles(), QStringList({"Image one", "Other image", "Late"}));
}

TEST_F(WordstagePanelTest, ExamplesReloadWithoutALogin)
{
    addExample(QStringLiteral("Forest"));
    ui->comboBox->setCurrentIndex(1);
    ASSERT_TRUE(reload());
    // No "Verifying Account..." among the texts: the examples belong to no user, so the list is
    // asked for straight away. The next check confirms it at the service.
    EXPECT_EQ(statuses, QStringList({"", "Downloading Examples...", ""}));
    EXPECT_EQ(web.methodsOfTheCase(), QStringList {"get_available_examples"});
    EXPECT_EQ(rowTitles(), QStringList {"Forest"});
    EXPECT_EQ(accountDialogs, 0);
}

TEST_F(WordstagePanelTest, OfflineSendsNothingAndSaysSo)
{
    storeAccount();
    // Without this address the panel counts as offline. The account stays complete, so it is the
    // absent address alone that keeps the requests back.
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    panel->setupAccountUpdates();
    EXPECT_FALSE(panel->accountTimer()->isActive());

    ui->reloadImagesButton->click();
    EXPECT_EQ(ui->statusLabel->text(), ApiInteractor::offlineText());
    // The text is cleared before each further action, since it is the same for all of them; left
    // standing, it would pass for the answer of the next one.
    ui->statusLabel->clear();
    panel->downloadItems(OVWordstage::Examples);
    EXPECT_EQ(ui->statusLabel->text(), ApiInteractor::offlineText());

    OVWordstageItem entry(QStringLiteral("1"));
    entry.setImageType(QStringLiteral("Image"));
    panel->setContextWDSGItem(&entry);
    ui->statusLabel->clear();
    panel->on_actionDeleteImage_triggered();
    EXPECT_EQ(ui->statusLabel->text(), ApiInteractor::offlineText());
    // The deletion must not ask a question whose answer could have no effect: the check for an
    // address comes before it.
    EXPECT_TRUE(messages.isEmpty());
    // The entry lives on the stack of this test and the panel lives longer, so the pointer is
    // taken back before the entry goes.
    panel->setContextWDSGItem(nullptr);

    panel->uploadToWordstage(QStringLiteral("t"), QStringLiteral("a chair"));
    OVWordstageRenderDialog *dialog = panel->renderDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->form()->sendButton->click();
    EXPECT_EQ(dialog->form()->statusLabel->text(), ApiInteractor::offlineText());

    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_TRUE(web.service.log().isEmpty());
    EXPECT_EQ(accountDialogs, 0);
    // Being offline is no failed login. Storing false here would keep the periodic checks from
    // sending a login once an address is set again.
    EXPECT_TRUE(QSettings().value(QStringLiteral("UserAccount::LastLoginSuccess")).toBool());
}

// ---------------------------------------------------------------------------------------------
// The server render dialog

TEST_F(WordstagePanelTest, RenderDialogOpensWithItsDefaultsAndSendsTheFieldsAtTheLoginResult)
{
    storeAccount();
    panel->uploadToWordstage(QStringLiteral("My chair"), QStringLiteral("a chair"));
    OVWordstageRenderDialog *dialog = panel->renderDialog();
    ASSERT_NE(dialog, nullptr);
    auto *form = dialog->form();
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is shown without blocking the panel, so uploadToWordstage() returns while it is
    // open and several such dialogs can exist side by side.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->size(), QSize(568, 312));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Upload to ") + site);
    EXPECT_EQ(form->sendButton->text(), QStringLiteral("Send to ") + site);
    EXPECT_EQ(form->cancelButton->text(), QStringLiteral("Close"));
    EXPECT_EQ(form->widthEdit->value(), 640);
    EXPECT_EQ(form->heightEdit->value(), 400);
    EXPECT_EQ(form->qualityComboBox->currentText(), QStringLiteral("Medium"));
    EXPECT_EQ(form->titleEdit->text(), QStringLiteral("My chair"));
    EXPECT_EQ(form->textEdit->toPlainText(), QStringLiteral("a chair"));
    // The spin boxes hold 20 to 2000.
    form->widthEdit->setValue(5);
    // The value is drawn to the nearest limit as it is set: 5 becomes 20 and 5000 becomes 2000.
    // The requests below send these limited values.
    EXPECT_EQ(form->widthEdit->value(), 20);
    form->heightEdit->setValue(5000);
    EXPECT_EQ(form->heightEdit->value(), 2000);
    EXPECT_EQ(form->widthEdit->buttonSymbols(), QAbstractSpinBox::NoButtons);

    struct Case
    {
        const char *quality;
        const char *sent;
    };
    // The quality goes out as a number and not as its name. The two rows are the ends of the
    // range, "0" for Preview and "4" for Highest.
    const Case cases[] = {{"Highest", "4"}, {"Preview", "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quality);
        form->qualityComboBox->setCurrentText(QLatin1String(c.quality));
        form->textEdit->setPlainText(QStringLiteral("the old text"));
        // Holds the login so that there is time between Send and its result, in which the text is
        // changed. Sending the text as it was at the click would give "the old text" below.
        web.service.setFault(QStringLiteral("get_user_session"), stall());
        const int renders = count(QStringLiteral("render_image"));
        form->sendButton->click();
        EXPECT_EQ(form->statusLabel->text(), QStringLiteral("Verifying Account..."));
        ASSERT_TRUE(answerStalled("get_user_session", R"({"user":{"user_id":"17"}})"));
        // Changed after Send, before the login result: the changed text goes.
        form->textEdit->setPlainText(QStringLiteral("a red chair"));
        web.service.clearFaults();
        // The count alone could be right before the reply is handled, and the status alone could
        // be left from the case before, as both cases end with the same text. Together they mark
        // the end of this Send.
        ASSERT_TRUE(WebServiceFixture::waitFor([&] {
            return count(QStringLiteral("render_image")) == renders + 1
                && form->statusLabel->text() == QStringLiteral("The image is being rendered.");
        }));
        EXPECT_EQ(count(QStringLiteral("render_image")), renders + 1);
        const WebServiceLogEntry *render = last(QStringLiteral("render_image"));
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->field(QStringLiteral("quality")), QByteArray(c.sent));
        EXPECT_EQ(render->field(QStringLiteral("text")), QByteArray("a red chair"));
        EXPECT_EQ(render->field(QStringLiteral("title")), QByteArray("My chair"));
        EXPECT_EQ(render->field(QStringLiteral("width")), QByteArray("20"));
        EXPECT_EQ(render->field(QStringLiteral("height")), QByteArray("2000"));
        EXPECT_EQ(render->field(QStringLiteral("user_id")), QByteArray("17"));
    }
    // The dialog stays open; nothing else was asked for.
    EXPECT_EQ(panel->renderDialog(), dialog);
    // A login for a render must not fetch lists as one for My Images does, although both use the
    // same request to the service.
    EXPECT_EQ(count(QStringLiteral("get_available_images")), 0);
}

TEST_F(WordstagePanelTest, RenderDialogShowsFailureAndTheServicesMessage)
{
    storeAccount();
    panel->uploadToWordstage(QStringLiteral("t"), QStringLiteral("a chair"));
    OVWordstageRenderDialog *dialog = panel->renderDialog();
    ASSERT_NE(dialog, nullptr);
    QLabel *status = dialog->form()->statusLabel;

    // A login without a user: "Failed", no render request.
    web.service.setFault(QStringLiteral("get_user_session"), raw(R"({"user":null})"));
    dialog->form()->sendButton->click();
    // The service did answer here, but without a user. For the dialog this is a failed login, and
    // no render is sent as there is no user id for it.
    ASSERT_TRUE(WebServiceFixture::waitFor([status] { return status->text() == "Failed"; }));
    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_EQ(count(QStringLiteral("render_image")), 0);
    // The text the user typed stays after the failure, so Send can be pressed again.
    EXPECT_EQ(dialog->form()->textEdit->toPlainText(), QStringLiteral("a chair"));
    // Only a login for My Images writes the success key.
    EXPECT_TRUE(QSettings().value(QStringLiteral("UserAccount::LastLoginSuccess")).toBool());

    struct Case
    {
        const char *name;
        WebServiceFault fault;
        const char *status;
        bool reasonFollows; // the status is the text followed by the transfer error
    };
    // Three kinds of outcome: a plain message, one that looks like markup, and no answer at all.
    // The words of the service replace the dialog's own text; a transfer error is put after a
    // fixed beginning.
    const Case cases[]
        = {{"the service's words", raw(R"({"message":"Queued as 12."})"), "Queued as 12.", false},
            {"a tag in the service's words", raw(R"({"message":"<b>Queued</b>"})"),
                "<b>Queued</b>", false},
            {"no answer", cut(), "The text was not sent: ", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        web.service.clearFaults();
        web.service.setFault(QStringLiteral("render_image"), c.fault);
        const int renders = count(QStringLiteral("render_image"));
        dialog->form()->sendButton->click();
        ASSERT_TRUE(WebServiceFixture::waitFor(
            // A connection closed without a reply may be tried once more by the client.
            [&] {
                // Greater than before, not exactly one more, because of the possible second try.
                // With a reason expected, the status must also be longer than its beginning.
                return count(QStringLiteral("render_image")) > renders
                    && (c.reasonFollows
                            ? status->text().startsWith(QLatin1String(c.status))
                                && status->text().size() > int(qstrlen(c.status))
                            : status->text() == QLatin1String(c.status));
            }));
        // The service's words are shown as they came, never as rich text.
        EXPECT_EQ(status->textFormat(), Qt::PlainText);
    }
}

// A login for one dialog's Send that another Send replaces: the first dialog is told its Send
// did not go through, where it showed "Verifying Account..." for ever; the second goes on.
TEST_F(WordstagePanelTest, ASendWhoseLoginAnotherReplacedIsToldSo)
{
    storeAccount();
    QPointer<OVWordstageRenderDialog> first;
    QPointer<OVWordstageRenderDialog> second;
    openTwoRenderDialogs(first, second);
    ASSERT_TRUE(first && second);
    web.service.setFault(QStringLiteral("get_user_session"), stall());
    first->form()->sendButton->click();
    // The first login has to be at the service before the second Send, so that a login under way
    // is replaced and not one that was still to be sent.
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [this] { return count(QStringLiteral("get_user_session")) == 1; }));
    EXPECT_EQ(first->form()->statusLabel->text(), QStringLiteral("Verifying Account..."));

    second->form()->sendButton->click();
    // Checked directly after the click: the first dialog is told within the second Send, before
    // any further event. Its login will bring no result, so nothing later would change its status.
    EXPECT_EQ(first->form()->statusLabel->text(), QStringLiteral("Failed"));
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [this] { return count(QStringLiteral("get_user_session")) == 2; }));
    web.service.clearFaults();
    web.service.answerStalled(
        QStringLiteral("get_user_session"), 200, R"({"user":{"user_id":"17"}})");
    ASSERT_TRUE(WebServiceFixture::waitFor([second] {
        return second->form()->statusLabel->text() == "The image is being rendered.";
    }));
    // The answers have come in by now, and the first dialog still says "Failed". The one render
    // sent carries the second dialog's title, so the result went to the dialog that asked last.
    EXPECT_EQ(first->form()->statusLabel->text(), QStringLiteral("Failed"));
    EXPECT_EQ(
        last(QStringLiteral("render_image"))->field(QStringLiteral("title")), QByteArray("second"));
}

TEST_F(WordstagePanelTest, EachRenderDialogGetsItsOwnLoginResultAndCloseDeletesOnlyItself)
{
    storeAccount();
    QPointer<OVWordstageRenderDialog> first;
    QPointer<OVWordstageRenderDialog> second;
    openTwoRenderDialogs(first, second);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    // All open dialogs, in the order they were opened; renderDialog() gives the last of them.
    EXPECT_EQ(panel->renderDialogs(), QList<OVWordstageRenderDialog *>({first, second}));

    // The earlier dialog's Send: its own status moves on, the later one's stays empty.
    first->form()->sendButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [first] { return first->form()->statusLabel->text() == "The image is being rendered."; }));
    // Its Send was not pressed, so the login result must reach only the dialog that asked for it,
    // even though this one was opened later.
    EXPECT_TRUE(second->form()->statusLabel->text().isEmpty());
    EXPECT_EQ(
        last(QStringLiteral("render_image"))->field(QStringLiteral("title")), QByteArray("first"));

    // Close of the earlier one, pressed twice: it alone goes, once; the later one stays the
    // one the panel opened last.
    first->form()->cancelButton->click();
    // The dialog still exists after the first press, since its deletion waits for the event loop.
    // The second press must not lead to a second deletion.
    first->form()->cancelButton->click();
    EXPECT_TRUE(first); // deferred
    ASSERT_TRUE(WebServiceFixture::waitFor([first] { return first.isNull(); }));
    EXPECT_TRUE(second);
    EXPECT_EQ(panel->renderDialog(), second);
    EXPECT_EQ(panel->renderDialogs(), QList<OVWordstageRenderDialog *> {second});

    // A result for a dialog that went before its login was answered is dropped.
    web.service.setFault(QStringLiteral("get_user_session"), stall());
    second->form()->sendButton->click();
    // Two logins in all: that of the first dialog and the one now held.
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [this] { return count(QStringLiteral("get_user_session")) == 2; }));
    // Deletes the last dialog at once, unlike the Close button, so the pointer is null in the next
    // line without any events in between.
    panel->deleteRenderDialog();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(panel->renderDialog(), nullptr);
    const int renders = count(QStringLiteral("render_image"));
    // The service still holds the login, although nobody waits for its result any more. The answer
    // must find no dialog to act on; the wait and the unchanged count show that no render follows.
    EXPECT_EQ(web.service.answerStalled(
                  QStringLiteral("get_user_session"), 200, R"({"user":{"user_id":"17"}})"),
        1);
    WebServiceFixture::waitFor([] { return false; }, 100);
    EXPECT_EQ(count(QStringLiteral("render_image")), renders);
    // The close box only hides a dialog.
    panel->uploadToWordstage(QStringLiteral("third"), QStringLiteral("three"));
    QPointer<OVWordstageRenderDialog> third = panel->renderDialog();
    third->close();
    // A deferred deletion would take place during this wait. The dialog being there afterwards
    // shows that it was hidden and not marked for deletion.
    WebServiceFixture::waitFor([] { return false; }, 20);
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->isVisible());
}

TEST_F(WordstagePanelTest, ALaterVerificationReplacesThePendingAction)
{
    storeAccount();
    panel->uploadToWordstage(QStringLiteral("t"), QStringLiteral("a chair"));
    OVWordstageRenderDialog *dialog = panel->renderDialog();
    web.service.setFault(QStringLiteral("get_user_session"), stall());
    // Starts a login whose result would fetch the list. One action at a time waits for a login, so
    // the Send in the next line overwrites it.
    panel->verifyAccount(OVWordstage::DownloadMyImages);
    dialog->form()->sendButton->click();
    EXPECT_EQ(panel->afterVerificationAction(), OVWordstage::RenderImage);
    web.service.clearFaults();
    // The first login was cancelled by the second send of the same request; answer what waits.
    ASSERT_TRUE(WebServiceFixture::waitFor([this] {
        // Answering is repeated in each pass: the second login may reach the service after the
        // first try, and answering when nothing is held does no harm.
        web.service.answerStalled(
            QStringLiteral("get_user_session"), 200, R"({"user":{"user_id":"17"}})");
        return count(QStringLiteral("render_image")) == 1;
    }));
    WebServiceFixture::waitFor([] { return false; }, 50);
    // The list of the first login must not be fetched in addition. The wait before gives such a
    // request time to arrive.
    EXPECT_EQ(count(QStringLiteral("get_available_images")), 0);
}

// A protected store that never answers: passwords stay in this run's memory only.
class NoKeyring : public OVCredentialBackend
{
public:
    // Says that reading failed, which is more than an account without a password; the text behind
    // the pointer is left alone. As writing fails too, a password can outlast one login only where
    // the program keeps it itself.
    Outcome read(const QString &, QString *) override { return Outcome::Failed; }
    bool write(const QString &, const QString &) override { return false; }
    bool remove(const QString &) override { return false; }
};

// The address of the panel's service changes while a picture is on its way: the runner that is
// replaced ends that request, so Get Image works again and its picture arrives from the new
// service.
TEST_F(WordstagePanelTest, AReplacedRunnerEndsThePendingPictureRequest)
{
    storeAccount();
    addExample(QStringLiteral("Forest"), pngOf(QSize(60, 30), Qt::green));
    ui->comboBox->setCurrentIndex(1);
    ASSERT_TRUE(reload());
    OVWordstageItem *forest = entryTitled(QStringLiteral("Forest"));
    ASSERT_NE(forest, nullptr);
    ui->treeWidget->setCurrentItem(forest->sceneTreeWidgetItem());
    web.service.setFault(QStringLiteral("fetch_icon"), stall());
    ui->getImageButton->click();
    ASSERT_TRUE(
        WebServiceFixture::waitFor([this] { return count(QStringLiteral("fetch_icon")) == 1; }));

    // A second service with the same example, and the address pointed at it.
    LoopbackWebService other;
    // Port 0 lets the system choose a free one, so the second service does not collide with the
    // first. Its real address is read below.
    ASSERT_TRUE(other.listen(0));
    // The first example on a new service, as "Forest" was on the other. The panel keeps its entry
    // from before and asks for the picture by that entry's id, so the ids have to agree.
    other.addRecord(QStringLiteral("example"),
        QJsonObject {{"title", "Forest"}, {"input_text", "forest text"},
            {"icon", QString::fromLatin1(pngOf(QSize(60, 30), Qt::green).toBase64())}});
    QSettings().setValue(QStringLiteral("Web::BaseAddress"), other.address());
    // The new address takes effect with this request, which replaces the runner still waiting for
    // the picture. The held request is never answered; it must be ended by the replacement.
    panel->downloadItems(OVWordstage::Examples);
    ASSERT_TRUE(waitForQuiet());
    // If the id of the old request were still here, the click below would send nothing and the
    // wait for the picture would fail.
    EXPECT_EQ(panel->requestedImageId(), -1);
    ui->getImageButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([forest] { return !forest->pixmap().isNull(); }));
    EXPECT_EQ(forest->pixmap().size(), QSize(60, 30));
    EXPECT_EQ(panel->requestedImageId(), -1);
    // Points the settings back to the fixture's service before the local one goes at the end of
    // this test.
    QSettings().setValue(QStringLiteral("Web::BaseAddress"), web.service.address());
}

// The service stops while a list, a picture or a render is on its way: each is said once, with
// the reason, and the panel and the render dialog stay usable: started again, the same requests
// go through.
TEST_F(WordstagePanelTest, AServiceThatStopsMidRequestIsSaidOnceAndThePanelStaysUsable)
{
    storeAccount();
    addExample(QStringLiteral("Forest"), pngOf(QSize(60, 30), Qt::green));
    // Noted before the service stops, to start it again at the same address. The panel then needs
    // no new setting, so what is tested is the recovery and not a change of address.
    const quint16 port = web.service.port();
    ui->comboBox->setCurrentIndex(1);

    // Mid-list.
    web.service.setFault(QStringLiteral("get_available_examples"), stall());
    panel->downloadItems(OVWordstage::Examples);
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [this] { return count(QStringLiteral("get_available_examples")) == 1; }));
    web.service.stop();
    ASSERT_TRUE(waitForQuiet());
    ASSERT_EQ(temporaryMessages().size(), 1);
    EXPECT_TRUE(temporaryMessages().first().startsWith(
        QStringLiteral("The examples could not be downloaded: ")))
        << qPrintable(temporaryMessages().first());
    EXPECT_TRUE(panel->examples().isEmpty());
    // The order matters: the fault outlives the stop, so without clearing it the restarted service
    // would hold the next request too.
    web.service.clearFaults();
    ASSERT_TRUE(web.service.listen(port));
    ASSERT_TRUE(reload());
    ASSERT_EQ(rowTitles(), QStringList {"Forest"});

    // Mid-picture.
    OVWordstageItem *forest = entryTitled(QStringLiteral("Forest"));
    ui->treeWidget->setCurrentItem(forest->sceneTreeWidgetItem());
    web.service.setFault(QStringLiteral("fetch_icon"), stall());
    ui->getImageButton->click();
    ASSERT_TRUE(
        WebServiceFixture::waitFor([this] { return count(QStringLiteral("fetch_icon")) == 1; }));
    web.service.stop();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return panel->requestedImageId() == -1; }));
    // The messages add up: one for the list, one for the picture. The list that arrived in between
    // was the first one and added no notice.
    ASSERT_EQ(temporaryMessages().size(), 2);
    EXPECT_TRUE(temporaryMessages().last().startsWith(QStringLiteral("The image could not be downloaded: ")))
        << qPrintable(temporaryMessages().last());
    EXPECT_TRUE(forest->pixmap().isNull());
    web.service.clearFaults();
    ASSERT_TRUE(web.service.listen(port));
    // Works only if the broken request has given its id back; the entry was left without a
    // picture, so it is asked for again.
    ui->getImageButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([forest] { return !forest->pixmap().isNull(); }));

    // Mid-render.
    panel->uploadToWordstage(QStringLiteral("t"), QStringLiteral("a chair"));
    OVWordstageRenderDialog *dialog = panel->renderDialog();
    ASSERT_NE(dialog, nullptr);
    QLabel *status = dialog->form()->statusLabel;
    web.service.setFault(QStringLiteral("render_image"), stall());
    dialog->form()->sendButton->click();
    ASSERT_TRUE(
        WebServiceFixture::waitFor([this] { return count(QStringLiteral("render_image")) == 1; }));
    web.service.stop();
    // A failed render is told in the dialog that sent it, in its own status label. The dialog
    // stays open with its fields, so the same button is used again below.
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [status] { return status->text().startsWith(QStringLiteral("The text was not sent: ")); }));
    web.service.clearFaults();
    ASSERT_TRUE(web.service.listen(port));
    dialog->form()->sendButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor(
        [status] { return status->text() == QStringLiteral("The image is being rendered."); }));
    // Failures of the transfer go to the status lines; no message box may have been shown in the
    // whole run.
    EXPECT_TRUE(messages.isEmpty());
}

// A render sent without a keyring: the account is asked for once, the password kept in memory,
// and the rendered picture is listed under My Images with its picture, the next list asking for
// no account again.
TEST_F(WordstagePanelTest, ARenderAppearsInMyImagesAndTheAccountIsAskedForOnce)
{
    // Replaces the fixture's store for this test only. It is local, so the last line gives the
    // fixture's store back before it goes.
    NoKeyring keyring;
    OVCredentials::setBackendForTesting(&keyring);
    // With an example on the service, reload() waits for the examples first, so that its end is
    // the end of the My Images list.
    addExample(QStringLiteral("Forest"));
    panel->uploadToWordstage(QStringLiteral("Chair"), QStringLiteral("a red chair next to a table."));
    OVWordstageRenderDialog *dialog = panel->renderDialog();
    ASSERT_NE(dialog, nullptr);
    // A small size that differs from the defaults of 640 x 400. The picture fetched at the end
    // must have it, which ties that picture to this request.
    dialog->setWidth(64);
    dialog->setHeight(40);
    dialog->form()->sendButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([dialog] {
        return dialog->form()->statusLabel->text() == QStringLiteral("The image is being rendered.");
    }));
    EXPECT_EQ(accountDialogs, 1);

    ui->comboBox->setCurrentIndex(0);
    ASSERT_TRUE(reload());
    // The reload needs a login of its own, and nothing could be written to the store. Still one
    // dialog means that the password was taken from memory.
    EXPECT_EQ(accountDialogs, 1);
    EXPECT_EQ(rowTitles(), QStringList {"Chair"});
    OVWordstageItem *chair = entryTitled(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    ui->treeWidget->setCurrentItem(chair->sceneTreeWidgetItem());
    ui->getImageButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([chair] { return !chair->pixmap().isNull(); }));
    EXPECT_EQ(chair->pixmap().size(), QSize(64, 40));

    // A second render and list: still no second question.
    dialog->form()->sendButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return count(QStringLiteral("render_image")) == 2; }));
    ASSERT_TRUE(reload());
    EXPECT_EQ(accountDialogs, 1);
    // Both renders have the same title and text. They count as two because the service gives each
    // an id of its own.
    EXPECT_EQ(panel->myImages().size(), 2);
    OVCredentials::setBackendForTesting(&passwords);
}

// The web account dialog from the panel's Account button: filled from the stored account, it
// logs in and says so; a wrong password or a service that stopped is said with a warning, the
// reason of no answer included; cancelled, nothing is sent.
TEST_F(WordstagePanelTest, TheAccountButtonLogsInAndSaysHowItWent)
{
    // The button is found by its object name in the panel's widgets; renaming it in the form
    // breaks this test at the next check.
    auto *button = panel->findChild<QToolButton *>(QStringLiteral("accountButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] {
        return ui->statusLabel->text() == QStringLiteral("Logged in as anna at ") + site + ".";
    }));
    EXPECT_EQ(accountDialogs, 1);
    EXPECT_EQ(count(QStringLiteral("get_user_session")), 1);
    EXPECT_TRUE(temporaryMessages().contains(QStringLiteral("Logged in as anna at ") + site + "."));
    EXPECT_TRUE(QSettings().value(QStringLiteral("UserAccount::LastLoginSuccess")).toBool());
    EXPECT_TRUE(messages.isEmpty());
    // The next check of My Images uses the stored account without asking.
    ASSERT_TRUE(reload());
    // The dialog's box was ticked, so name, password and success were stored by the login before.
    // That is all the reload needs to go without a question.
    EXPECT_EQ(accountDialogs, 1);

    password = QStringLiteral("wrong");
    button->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0].title, QStringLiteral("Wrong User Name or Password."));
    EXPECT_EQ(accountDialogs, 2);

    messages.clear();
    password = QStringLiteral("secret");
    web.service.stop();
    button->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return messages.size() == 1; }));
    // The line break separates the warning from the reason, which is added when no answer came.
    // With the wrong password above, the service did answer.
    EXPECT_TRUE(messages[0].text.contains(QLatin1Char('\n'))) << qPrintable(messages[0].text);
    EXPECT_EQ(ui->statusLabel->text(), QString());

    acceptAccount = false;
    const int logins = count(QStringLiteral("get_user_session"));
    button->click();
    // Four in all: the login that worked, the wrong password, the stopped service and the
    // cancelled one. The dialog opens on every press, even with a stored account, unlike on a
    // reload.
    EXPECT_EQ(accountDialogs, 4);
    EXPECT_EQ(count(QStringLiteral("get_user_session")), logins);
}

// A picture of the panel with My Images and a downloaded picture (wordstagePanel.png), taken
// when OVALDRA_SCREENSHOT_DIR names a folder.
TEST_F(WordstagePanelTest, PictureOfThePanel)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // The test is reported as skipped, not as passed, when no folder is named, since it makes a
    // picture and checks little else.
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(target));
    storeAccount();
    QByteArray render;
    // The picture is encoded into memory, as the service wants its bytes. Unlike the pictures of
    // one colour used elsewhere, this one should look like a rendered image.
    QBuffer buffer(&render);
    buffer.open(QIODevice::WriteOnly);
    renderLikePicture(QSize(320, 200), QColor(180, 90, 40)).save(&buffer, "PNG");
    addImage(QStringLiteral("A wooden chair"), 12, render);
    // No hours left, so with this row selected the picture shows the "Expired" line as well.
    addImage(QStringLiteral("A red ball on a table"), 0);
    addExample(QStringLiteral("Forest"));
    ASSERT_TRUE(reload());
    OVWordstageItem *chair = entryTitled(QStringLiteral("A wooden chair"));
    ASSERT_NE(chair, nullptr);
    ui->treeWidget->setCurrentItem(chair->sceneTreeWidgetItem());
    ui->getImageButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([chair] { return !chair->pixmap().isNull(); }));
    // The other row is current, so the downloaded picture shows unselected.
    ui->treeWidget->setCurrentItem(
        entryTitled(QStringLiteral("A red ball on a table"))->sceneTreeWidgetItem());
    panel->resize(514, 720);
    panel->show();
    QCoreApplication::processEvents();
    // The rows have their places only after the events above have run. The second round lets the
    // scrolling take effect before the panel is grabbed.
    ui->treeWidget->scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->grab().save(target + QStringLiteral("/wordstagePanel.png")));
}

} // namespace
