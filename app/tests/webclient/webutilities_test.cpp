// The uploads to the online database: the decisions of their steps as plain functions over reply
// maps, and the template, extension and script flows of a hosted core against the loopback web
// service, with the account dialog and every box answered by the test, settings and storage in
// sandboxes and the passwords in a protected store in memory.

#include "coretestsupport.h"
#include "memorycredentials.h"
#include "recordingprompts.h"
#include "webservicefixture.h"

#include "apiinteractor.h"
#include "apijsonreader.h"
#include "ovcheckuseraccountdialog.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovprogressdialog.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovtemplatecontainer.h"
#include "ovwebutilities.h"
#include "webconfig.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures: texts as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads have to stand in the
// namespace of the Qt types. The separator keeps the elements of a list apart in a failure message
// even when they hold commas.
inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

// ---------------------------------------------------------------------------------------------
// The decisions of the steps

TEST(UploadSteps, LoginUserIdNeedsAUserRecord)
{
    // The result has two separate negative forms. No value means that the account was not
    // accepted; the value 0 means that a user record came without a usable id. Code that treats 0
    // as a failed login would change the third and fourth cases.
    struct Case
    {
        const char *reply;
        bool hasUser;
        int userId;
    };
    const Case cases[] = {
        {R"({"user":{"user_id":17,"name":"Anna"}})", true, 17},
        {R"({"user":{"user_id":"  23 "}})", true, 23}, // numeric text, as the request reads it
        {R"({"user":{}})", true, 0}, // an empty record is a user without id
        {R"({"user":{"user_id":"x"}})", true, 0},
        {R"({"user":null})", false, 0}, // the service's answer to a wrong account
        {R"({"message":"no"})", false, 0},
        {"", false, 0}, // no answer at all
        {"[1,2]", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const std::optional<int> id
            = OVUploadSteps::loginUserId(readApiJson(QString::fromUtf8(c.reply)));
        // Fatal on purpose: when the two disagree, the value must not be compared.
        ASSERT_EQ(id.has_value(), c.hasUser);
        if (id)
            EXPECT_EQ(*id, c.userId);
    }
}

TEST(UploadSteps, TheLastSearchRecordDecides)
{
    // The position in the list decides, not the highest version. The first two cases hold the same
    // records in opposite order and give 3.0 and then 1.0.
    struct Case
    {
        const char *reply;
        bool found;
        const char *name;
        const char *version;
    };
    const Case cases[] = {
        {R"([{"name":"A","version":"1.0"},{"name":"B","version":"3.0"}])", true, "B", "3.0"},
        {R"([{"name":"B","version":"3.0"},{"name":"A","version":"1.0"}])", true, "A", "1.0"},
        {R"([{"name":"A","version":1.25}])", true, "A", "1.25"}, // a number keeps its text
        {R"([{"name":"A"},7])", true, "", ""}, // a last record that is no object reads empty
        {"[]", false, "", ""},
        {R"({"name":"A","version":"1"})", false, "", ""}, // no list: no record
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const auto record
            = OVUploadSteps::lastSearchRecord(readApiJson(QString::fromUtf8(c.reply)));
        // The strings are compared just for a found record; the empty texts in the rows without
        // one are fillers.
        ASSERT_EQ(record.has_value(), c.found);
        if (record) {
            EXPECT_EQ(record->name, QString::fromUtf8(c.name));
            EXPECT_EQ(record->version, QString::fromUtf8(c.version));
        }
    }
}

TEST(UploadSteps, VersionsCompareByTheirNumericComponents)
{
    // An upload is refused unless the local version is greater, so equality is refused as well.
    // The components are compared as whole numbers from left to right: for 01.002 against 1.1 the
    // first ones are equal and 2 is greater than 1, so it passes. A missing component counts as
    // zero, which makes 2.0 and 2 the same.
    struct Case
    {
        const char *local;
        const char *database;
        bool refused;
    };
    const Case cases[] = {
        {"1.10", "1.9", false}, // 10 > 9: newer, although 1.10 < 1.9 as decimal numbers
        {"1.9", "1.10", true},
        {"2.0", "2", true}, // the same version
        {"2.1", "2", false},
        {"beta", "0", true}, // no version: older than any
        {"beta", "beta", true}, // two texts that are no versions are equal
        {"0.1", "beta", false},
        {"01.002", "1.1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.local) + " against " + c.database);
        EXPECT_EQ(OVUploadSteps::versionRefused(
                      QString::fromUtf8(c.local), QString::fromUtf8(c.database)),
            c.refused);
    }
}

TEST(UploadSteps, UploadOutcomes)
{
    using Outcome = OVUploadSteps::UploadOutcome;
    // The cases fix an order of precedence. Error lines from the service come first and mean a
    // refusal. Without such lines, a transfer text means that there was no answer. With neither,
    // the upload counts as stored, even if the reply has an empty errors object.
    struct Case
    {
        const char *reply;
        // The network layer's own text, empty when the transfer went through.
        const char *transferError;
        Outcome::Kind kind;
        const char *detail;
    };
    const Case cases[] = {
        {R"({"object":{"id":3},"message":"stored"})", "", Outcome::Stored, ""},
        // Fields in ascending order, each field's messages in their order: the first line shows.
        {R"({"errors":{"version":["is old"],"name":["can't be blank","is short"]}})", "",
            Outcome::Refused, "name: can't be blank"},
        // An HTTP error status carries a transfer text too; the service's lines come first.
        {R"({"errors":{"uuid":["is taken"]}})", "Unprocessable Entity", Outcome::Refused,
            "uuid: is taken"},
        // A field that holds no list adds no line; numbers read as their text.
        {R"({"errors":{"a":"not a list","b":[7]}})", "", Outcome::Refused, "b: 7"},
        {R"({"errors":{}})", "", Outcome::Stored, ""},
        {"", "Connection closed", Outcome::NoAnswer, "Connection closed"},
        {R"({"errors":{"a":"not a list"}})", "Timed out", Outcome::NoAnswer, "Timed out"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const Outcome outcome = OVUploadSteps::uploadOutcome(
            readApiJson(QString::fromUtf8(c.reply)), QString::fromUtf8(c.transferError));
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.detail, QString::fromUtf8(c.detail));
    }
    // The full list behind the outcome's single line: one entry for each message, with fields in
    // ascending order though the reply names b first. The messages within a field keep their
    // order.
    EXPECT_EQ(OVUploadSteps::uploadErrorLines(
                  readApiJson(QStringLiteral(R"({"errors":{"b":["2"],"a":["1","3"]}})"))),
        (QStringList {"a: 1", "a: 3", "b: 2"}));
}

// ---------------------------------------------------------------------------------------------
// The flows

const char *const site = "https://db.example";
// Differs from the other site, so a text or status that names the wrong one of the two fails its
// comparison.
const char *const makerSite = "https://maker.example";
const char *const contact = "uploads@db.example";

// Builds the expected text of the success box. The caller passes the site, since templates and
// extensions name one and scripts the other.
QString thanks(const QString &kind, const QString &where)
{
    return QStringLiteral("Thanks for uploading your ") + kind
        + QStringLiteral(". We will review your upload and make it available at ") + where
        + QStringLiteral(
            " if it satisfies our requirements.\n\nYou can always send us an eMail at ")
        + QLatin1String(contact) + QStringLiteral(" should you have any questions.");
}

QPixmap filledPixmap(Qt::GlobalColor color)
{
    // Width and height differ, so a picture sent with its sides swapped would show in the size
    // check.
    QPixmap pixmap(8, 6);
    pixmap.fill(color);
    return pixmap;
}

// Public, so that the cases' tables can arrange through the fixture.
class UploadsTest : public ::testing::Test
{
public:
    // Settings, account, password store, host and the answers to prompts are all in place before
    // the core is built, so it meets them from its first moment. The signal connections and the
    // poll timer come last because they need the object the core provides.
    void SetUp() override
    {
        ASSERT_TRUE(web.listening);
        // The backend is set for the whole process and points to a member of this fixture, so
        // TearDown has to take it back before the member is destroyed.
        OVCredentials::setBackendForTesting(&passwords);
        QSettings settings;
        settings.setValue(QStringLiteral("Web::SiteAddress"), QLatin1String(site));
        settings.setValue(QStringLiteral("Web::MakerSiteAddress"), QLatin1String(makerSite));
        settings.setValue(QStringLiteral("Web::UploadContactAddress"), QLatin1String(contact));
        // The id 17 given here is the one the uploads must carry as user_id after the login.
        web.service.addUser(
            QStringLiteral("anna"), QStringLiteral("secret"), QJsonObject {{"user_id", 17}});
        CoreTest::registerNodeTypes();
        host.parentWidget = &window;
        // Each dialog or box ends in answer(), so no test waits for a person.
        prompts.answerFor = [this](const OVPrompt &prompt) { return answer(prompt); };
        core = std::make_unique<OVCore>(&host);
        uploads = core->webUtilities();
        ASSERT_NE(uploads, nullptr);
        store = core->templateContainer();
        // Three signals share one name and differ by their argument, so the overload has to be
        // picked explicitly. Each handler adds the same word to events, which lets a test check
        // the order of signal and box, and keeps its own pointer to show which kind was announced.
        QObject::connect(uploads,
            qOverload<LTNGObject *>(&OVWebUtilities::templateUploadedSuccessfully),
            [this](LTNGObject *object) {
                events << QStringLiteral("signal");
                announcedObject = object;
            });
        QObject::connect(uploads,
            qOverload<OVNLPExtension *>(&OVWebUtilities::templateUploadedSuccessfully),
            [this](OVNLPExtension *extension) {
                events << QStringLiteral("signal");
                announcedExtension = extension;
            });
        QObject::connect(uploads,
            qOverload<OVScript *>(&OVWebUtilities::templateUploadedSuccessfully),
            [this](OVScript *script) {
                events << QStringLiteral("signal");
                announcedScript = script;
            });
        // Every status text the progress dialog shows, in order: a zero timer fires in the event
        // processing that follows each change.
        QObject::connect(&statusPoll, &QTimer::timeout, [this] {
            // Looked up afresh at each tick, since the dialog exists only while an upload runs.
            OVProgressDialog *dialog = uploads->progressDialog();
            QLabel *label
                = dialog ? dialog->findChild<QLabel *>(QStringLiteral("statusLabel")) : nullptr;
            // A text is added when it differs from the last one, so many ticks over an unchanged
            // label leave one entry. A text that returned after another would be listed again.
            if (label && (statuses.isEmpty() || statuses.last() != label->text()))
                statuses << label->text();
        });
        statusPoll.start(0);
    }
    void TearDown() override
    {
        // The timer's handler reads the uploads object, which belongs to the core, so it is
        // stopped before the core goes. The core in turn goes before the password backend is
        // withdrawn, while the backend it was given is still set.
        statusPoll.stop();
        core.reset();
        // This reader is static and outlives the fixture. An empty function puts the usual reading
        // back, so a test that made files unreadable does not affect the next one.
        OVWebUtilities::setSavedFileReaderForTesting({});
        OVCredentials::setBackendForTesting(nullptr);
    }

    // Plays the user for each prompt and notes it in events. A dialog of another kind, or an
    // account dialog with acceptAccount off, gets the answer as constructed, which the flow takes
    // as a cancel. Boxes are answered with Ok.
    OVPromptAnswer answer(const OVPrompt &prompt)
    {
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Dialog) {
            auto *dialog = qobject_cast<OVCheckUserAccountDialog *>(prompt.dialog);
            if (!dialog)
                return reply;
            events << QStringLiteral("account");
            accountParent = dialog->parentWidget();
            // Runs while the account dialog is open, after the upload was asked for and before the
            // login is sent. Tests use this moment to remove or replace the item being uploaded.
            if (onAccountDialog)
                onAccountDialog();
            if (!acceptAccount)
                return reply;
            // The fields are filled before the dialog counts as accepted, since the flow reads
            // them once it has the answer.
            dialog->setUserAccountName(login);
            dialog->setPassword(password);
            dialog->setRememberAccountChecked(remember);
            reply.dialogResult = QDialog::Accepted;
            return reply;
        }
        events << QStringLiteral("message:") + prompt.title;
        // Has to be noted at the moment the box appears. After the flow has ended the progress
        // dialog is gone in any case, and a box shown beneath it would go unseen.
        messageHadProgressDialog = uploads->progressDialog() != nullptr;
        reply.button = QMessageBox::Ok;
        return reply;
    }

    // Runs the event loop until the running flow has ended.
    bool waitForTheEnd()
    {
        // Gives false when the time runs out, so callers assert on it. The final box is answered
        // within the flow, which is why its text can be checked as soon as this returns.
        return WebServiceFixture::waitFor([this] { return !uploads->isUploadRunning(); });
    }

    // A template of the kind, read from its saved file (only the reader marks it valid), with an
    // icon of its kind; its object is the one the browsers hand on.
    LTTemplate *validTemplate(bool isObject, const QString &name, const QString &version)
    {
        LTTemplate *made = isObject ? store->createObjectTemplate(nullptr)
                                    : store->createMaterialTemplate(nullptr);
        made->setName(name);
        made->setVersion(version);
        made->setCreatedBy(QStringLiteral("Anna Maker"));
        // Taken before the reload below: the store then holds a newly read template under the same
        // uuid, and the one created here must not be used any more.
        const QString uuid = made->uuid();
        LTNGObject *object = isObject ? made->objectInstance() : made->materialInstance();
        // A null result means that the store refused the save or the file did not read back as
        // valid. The callers assert on it before they use the template.
        if (!store->saveTemplate(object, isObject, false))
            return nullptr;
        store->addUpdatedTemplate(isObject, uuid, made->fileName());
        LTTemplate *read = isObject ? store->getObjectTemplateFromUuid(uuid)
                                    : store->getMaterialTemplateFromUuid(uuid);
        if (!read || !read->isValid())
            return nullptr;
        // Set on the template that was read back, not on the first one, which the reload has
        // replaced.
        if (isObject)
            read->setObjectIcon(filledPixmap(Qt::red));
        else
            read->setMaterialIcon(filledPixmap(Qt::blue));
        return read;
    }
    // Gives the object instance when there is one and the material instance otherwise, so the
    // callers need not know the kind.
    static LTNGObject *objectOf(LTTemplate *t)
    {
        return t->objectInstance() ? t->objectInstance() : t->materialInstance();
    }

    // The extension uploaded in the extension cases, in the core's engine.
    OVNLPExtension *addExtension(const QStringList &patterns, const QString &uuid = QString())
    {
        // Without a uuid the extension makes its own, so repeated calls give items the service has
        // not seen. A given uuid serves the case in which saving must fail.
        auto *extension = uuid.isEmpty() ? new OVNLPExtension : new OVNLPExtension(uuid);
        extension->setName(QStringLiteral("Ramp"));
        extension->setClassName(QStringLiteral("Ramp"));
        extension->setVersion(QStringLiteral("1.2"));
        extension->setType(OVNLPExtension::NounModifier);
        extension->setSupportedLanguage(patterns);
        // The flow looks the extension up in the engine and treats one that is missing there as
        // removed, so it has to be added before an upload.
        core->nlpExtensionEngine()->addExtension(extension);
        return extension;
    }
    OVScript *addScript(const QString &uuid = QString())
    {
        auto *script = new OVScript;
        // An empty argument leaves the script the uuid it was created with.
        if (!uuid.isEmpty())
            script->setUuid(uuid);
        script->setName(QStringLiteral("Lift"));
        script->setType(OVScript::Tool);
        script->setVersion(QStringLiteral("2.0"));
        script->setCode(QStringLiteral("void main() {}"));
        core->scriptEngine()->addScript(script);
        return script;
    }

    // The request of that method; an empty entry when none was logged.
    WebServiceLogEntry request(const QString &method) const
    {
        // Takes the first match. The entry is returned as a copy, so it can still be read after
        // the log has been cleared.
        for (const WebServiceLogEntry &entry : web.service.log()) {
            if (entry.apiMethod == method)
                return entry;
        }
        return {};
    }
    // A null pointer means that the field was not sent. This tells a missing field from one that
    // was sent empty, a difference the test of the empty icon depends on.
    const WebServiceHttp::Field *part(const WebServiceLogEntry &entry, const QString &name) const
    {
        for (const WebServiceHttp::Field &field : entry.fields) {
            if (field.name == name)
                return &field;
        }
        return nullptr;
    }
    // Gives an empty text when no box was shown, so that a check fails with a readable difference
    // instead of reading the last element of an empty list.
    QString lastMessageText() const
    {
        return prompts.asked.isEmpty() ? QString() : prompts.asked.last().text;
    }
    QString lastMessageTitle() const
    {
        return prompts.asked.isEmpty() ? QString() : prompts.asked.last().title;
    }

    // The order of the members matters. The two sandboxes come first, so they are in place before
    // anything can write settings or files, and they are destroyed last. The core stands after the
    // host, the prompts, the service and the window it works with.
    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    WebServiceFixture web;
    MemoryCredentials passwords;
    QWidget window;
    CoreTest::FakeCoreHost host;
    RecordingPrompts prompts;
    std::unique_ptr<OVCore> core;
    // Both pointers are borrowed from the core and end with it.
    OVWebUtilities *uploads = nullptr;
    OVTemplateContainer *store = nullptr;
    QTimer statusPoll;

    // The next five members are inputs: they say how the account dialog is answered. The ones
    // after them collect what happened. Tests that loop over cases have to reset the ones a case
    // changes.
    QString login = QStringLiteral("anna");
    QString password = QStringLiteral("secret");
    bool remember = false;
    bool acceptAccount = true;
    std::function<void()> onAccountDialog;
    QWidget *accountParent = nullptr;
    QStringList events;
    QStringList statuses;
    bool messageHadProgressDialog = false;
    LTNGObject *announcedObject = nullptr;
    OVNLPExtension *announcedExtension = nullptr;
    OVScript *announcedScript = nullptr;
};

TEST_F(UploadsTest, ObjectTemplateUploadSendsItsFieldsAndThanks)
{
    LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.2"));
    ASSERT_NE(t, nullptr);
    LTNGObject *object = objectOf(t);
    // Returns while the login is still under way, which is why the progress dialog can be examined
    // before the wait. The account dialog has been answered within this call.
    uploads->uploadTemplateToDatabase(object, true);
    // The login is on its way, under the progress dialog over the window, without a bar.
    ASSERT_TRUE(uploads->isUploadRunning());
    OVProgressDialog *dialog = uploads->progressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Template Upload"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("progressBar"))->isHidden());
    EXPECT_EQ(accountParent, &window);
    ASSERT_TRUE(waitForTheEnd());

    EXPECT_EQ(web.methodsOfTheCase(),
        (QStringList {"get_user_session", "search_objects", "upload_object"}));
    EXPECT_EQ(request(QStringLiteral("get_user_session")).field(QStringLiteral("login")),
        QByteArray("anna"));
    // The database is searched by uuid, not by name, so two templates called Lamp do not get in
    // each other's way.
    EXPECT_EQ(request(QStringLiteral("search_objects")).field(QStringLiteral("keyword")),
        t->uuid().toUtf8());
    const WebServiceLogEntry upload = request(QStringLiteral("upload_object"));
    EXPECT_EQ(upload.field(QStringLiteral("name")), QByteArray("Lamp"));
    EXPECT_EQ(upload.field(QStringLiteral("created_by")), QByteArray("Anna Maker"));
    EXPECT_EQ(upload.field(QStringLiteral("uuid")), t->uuid().toUtf8());
    EXPECT_EQ(upload.field(QStringLiteral("version")), QByteArray("1.2"));
    EXPECT_EQ(upload.field(QStringLiteral("user_id")), QByteArray("17"));
    const WebServiceHttp::Field *xml = part(upload, QStringLiteral("xml_content"));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->contentType, QByteArray("application/octet-stream"));
    // The sent content must equal the file on disk byte for byte: the flow saves the template and
    // uploads what it reads back.
    QFile saved(t->fileName());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(xml->value, saved.readAll());
    const WebServiceHttp::Field *icon = part(upload, QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->contentType, QByteArray("image/png"));
    // Decoding the icon shows that it is a real PNG. The size and the red pixel show that it came
    // from the template's own object icon.
    const QImage sent = QImage::fromData(icon->value, "PNG");
    EXPECT_EQ(sent.size(), QSize(8, 6));
    EXPECT_EQ(sent.pixel(3, 3), QColor(Qt::red).rgb());

    EXPECT_EQ(statuses,
        (QStringList {"Verifying Account...", "Generating icon...",
            QStringLiteral("Uploading template to ") + site + QStringLiteral("...")}));
    // The signal goes out before the box, and the progress dialog is gone by then.
    EXPECT_EQ(events, (QStringList {"account", "signal", "message:Upload Successful"}));
    // The signal hands on the same object the upload was started with, not a copy.
    EXPECT_EQ(announcedObject, object);
    EXPECT_EQ(lastMessageText(), thanks(QStringLiteral("template"), QLatin1String(site)));
    EXPECT_EQ(prompts.asked.last().icon, QMessageBox::Information);
    // The closing box has no parent, unlike the account dialog and the progress dialog, which lie
    // over the window.
    EXPECT_EQ(prompts.asked.last().parent, nullptr);
    EXPECT_EQ(prompts.asked.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_FALSE(messageHadProgressDialog);
    EXPECT_EQ(uploads->progressDialog(), nullptr);
    // The runners exist from the first upload on; the template flow used the first alone.
    EXPECT_NE(uploads->runner(0), nullptr);
    EXPECT_EQ(uploads->runner(1), nullptr);
}

TEST_F(UploadsTest, MaterialTemplateGoesThroughTheMaterialRequestsWithItsIcon)
{
    LTTemplate *t = validTemplate(false, QStringLiteral("Brass"), QStringLiteral("0.5"));
    ASSERT_NE(t, nullptr);
    uploads->uploadTemplateToDatabase(objectOf(t), false);
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(web.methodsOfTheCase(),
        (QStringList {"get_user_session", "search_materials", "upload_material"}));
    const WebServiceHttp::Field *icon
        = part(request(QStringLiteral("upload_material")), QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    // The object icon of the helper is red and the material icon blue, so a blue pixel shows that
    // the right one of the two was taken.
    EXPECT_EQ(QImage::fromData(icon->value, "PNG").pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(lastMessageTitle(), QStringLiteral("Upload Successful"));
    ASSERT_EQ(web.service.records(QStringLiteral("material")).size(), 1);
}

// A template that is not marked valid goes with an empty icon, which this service refuses: its
// first error line is shown and no signal goes out; the template stays saved.
TEST_F(UploadsTest, TemplateWithoutValidFlagSendsAnEmptyIcon)
{
    // Used straight from the store without the save and reload of validTemplate(), so it lacks the
    // valid flag. It does have an icon, which shows that the flag, not a missing picture, leads to
    // the empty field.
    LTTemplate *t = store->createObjectTemplate(nullptr);
    t->setCreatedBy(QStringLiteral("Anna Maker"));
    t->setObjectIcon(filledPixmap(Qt::green));
    ASSERT_FALSE(t->isValid());
    uploads->uploadTemplateToDatabase(t->objectInstance(), true);
    ASSERT_TRUE(waitForTheEnd());
    const WebServiceHttp::Field *icon
        = part(request(QStringLiteral("upload_object")), QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->value.isEmpty());
    EXPECT_EQ(events, (QStringList {"account", "message:Error During upload"}));
    EXPECT_EQ(lastMessageText(),
        QStringLiteral("An error has occured during the upload process:\n\nicon: can't be blank"));
    EXPECT_FALSE(messageHadProgressDialog);
    // Saving comes before sending, so a refusal by the service loses no work: the file exists and
    // the template has no unsaved changes.
    EXPECT_TRUE(QFile::exists(t->fileName()));
    EXPECT_FALSE(t->hasUnsavedChanges());
}

TEST_F(UploadsTest, DatabaseVersionsDecide)
{
    struct Record
    {
        const char *name;
        const char *version;
    };
    // Several records share the template's uuid, and the last one in the service's order decides.
    // With 5.0 first and 1.0 last, a local 2.0 passes although a higher version is in the
    // database.
    struct Case
    {
        const char *name;
        QList<Record> records; // in the service's order
        const char *localVersion;
        bool refused;
        const char *shownName; // the deciding record
        const char *shownVersion;
    };
    const Case cases[] = {
        {"no record", {}, "1.0", false, "", ""},
        {"last record lower", {{"Newer", "5.0"}, {"Older", "1.0"}}, "2.0", false, "", ""},
        {"last record higher", {{"Older", "1.0"}, {"Newer", "5.0"}}, "2.0", true, "Newer", "5.0"},
        {"database 1.9, local 1.10", {{"Lamp", "1.9"}}, "1.10", false, "", ""},
        {"database 1.10, local 1.9", {{"Lamp", "1.10"}}, "1.9", true, "Lamp", "1.10"},
        {"local 2.0, database 2", {{"Lamp", "2"}}, "2.0", true, "Lamp", "2"},
        {"local no number", {{"Lamp", "0"}}, "beta", true, "Lamp", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The service's log, the boxes and the events are emptied for each case. The records may
        // stay: every template made here has a new uuid, and the search by that uuid does not find
        // those of earlier cases.
        web.service.clearLog();
        prompts.asked.clear();
        events.clear();
        LTTemplate *t
            = validTemplate(true, QStringLiteral("Lamp"), QString::fromUtf8(c.localVersion));
        ASSERT_NE(t, nullptr);
        for (const Record &record : c.records)
            web.service.addRecord(QStringLiteral("object"),
                QJsonObject {{"name", QString::fromUtf8(record.name)}, {"uuid", t->uuid()},
                    {"version", QString::fromUtf8(record.version)}});
        uploads->uploadTemplateToDatabase(objectOf(t), true);
        ASSERT_TRUE(waitForTheEnd());
        if (!c.refused) {
            EXPECT_TRUE(web.methodsOfTheCase().contains(QStringLiteral("upload_object")));
            EXPECT_EQ(lastMessageTitle(), QStringLiteral("Upload Successful"));
            continue;
        }
        // Nothing is saved or sent after the search.
        EXPECT_EQ(web.methodsOfTheCase(), (QStringList {"get_user_session", "search_objects"}));
        // The title is made from the template's own name, while the text below names the deciding
        // record, which may be called something else.
        EXPECT_EQ(events, (QStringList {"account", "message:Lamp Template"}));
        EXPECT_EQ(lastMessageText(),
            QStringLiteral(
                "A template (\"%1\") with the same UUID already exists in the database with "
                "the same or higher version number (%2).\n\nPlease increase the version of "
                "the template before uploading.")
                .arg(QString::fromUtf8(c.shownName), QString::fromUtf8(c.shownVersion)));
        EXPECT_EQ(prompts.asked.last().icon, QMessageBox::Warning);
        EXPECT_FALSE(messageHadProgressDialog);
    }
}

TEST_F(UploadsTest, EndsWithoutUploadingAndSaysWhy)
{
    // Each case disturbs the flow at one step and lists the requests that may still go out. The
    // list shows where it stopped: after the login, after the search, or at the upload itself.
    struct Case
    {
        const char *name;
        // Called after the template has been made and before the upload is started, so it can
        // change the answers, the service or the store without touching the preparation.
        std::function<void(UploadsTest &)> arrange;
        const char *title;
        const char *text; // empty: not compared
        QStringList methods;
    };
    const QStringList loginOnly {"get_user_session"};
    const Case cases[] = {
        {"wrong password", [](UploadsTest &test) { test.password = QStringLiteral("wrong"); },
            "Wrong user name or password.",
            "The user, password combination does not exist at https://db.example or your internet "
            "connection is not working.",
            loginOnly},
        {"no login answer",
            [](UploadsTest &test) {
                WebServiceFault fault;
                fault.kind = WebServiceFault::CloseWithoutReply;
                test.web.service.setFault(QStringLiteral("get_user_session"), fault);
            },
            "Wrong user name or password.", "", loginOnly},
        {"several error lines",
            [](UploadsTest &test) {
                WebServiceFault fault;
                fault.kind = WebServiceFault::RawReply;
                fault.status = 422;
                // The reply names version first and holds two messages for name, yet the box shows
                // a single line: name sorts before version, and its first message is taken.
                fault.body
                    = R"({"object":null,"errors":{"version":["is taken"],"name":["is rude","is long"]}})";
                test.web.service.setFault(QStringLiteral("upload_object"), fault);
            },
            "Error During upload",
            "An error has occured during the upload process:\n\nname: is rude",
            {"get_user_session", "search_objects", "upload_object"}},
        // The service's words are shown as written: a tag in them is no markup.
        {"error holding a tag",
            [](UploadsTest &test) {
                WebServiceFault fault;
                fault.kind = WebServiceFault::RawReply;
                fault.status = 422;
                fault.body = R"({"object":null,"errors":{"name":["<b>is rude</b>"]}})";
                test.web.service.setFault(QStringLiteral("upload_object"), fault);
            },
            "Error During upload",
            "An error has occured during the upload process:\n\nname: <b>is rude</b>",
            {"get_user_session", "search_objects", "upload_object"}},
        {"upload without answer",
            [](UploadsTest &test) {
                WebServiceFault fault;
                fault.kind = WebServiceFault::CloseWithoutReply;
                test.web.service.setFault(QStringLiteral("upload_object"), fault);
            },
            "Error During upload", "", {"get_user_session", "search_objects", "upload_object"}},
        {"saved file unreadable",
            [](UploadsTest &) {
                // Reports every saved file as unreadable. The template is saved and the search
                // done, but no upload is sent with content that could not be read.
                OVWebUtilities::setSavedFileReaderForTesting(
                    [](const QString &) { return std::optional<QByteArray>(); });
            },
            "Error During upload", "", {"get_user_session", "search_objects"}},
        {"deleted meanwhile",
            [](UploadsTest &test) {
                // The template disappears while the account dialog is open. The login still goes
                // out; the flow then finds that its template is gone and ends without touching the
                // old pointer. The template made last is taken to be the one under upload.
                test.onAccountDialog = [&test] {
                    test.store->deleteTemplate(test.store->objectTemplates().last(), false);
                };
            },
            "Error During upload", "The template was removed during the upload.", loginOnly},
        {"replaced by an install meanwhile",
            [](UploadsTest &test) {
                test.onAccountDialog = [&test] {
                    // Reading the file again puts a new template in the store under the same uuid.
                    // The one the flow started with is then gone, so the uuid alone does not prove
                    // that it still exists.
                    LTTemplate *t = test.store->objectTemplates().last();
                    test.store->addUpdatedTemplate(true, t->uuid(), t->fileName());
                };
            },
            "Error During upload", "The template was removed during the upload.", loginOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever an earlier case may have arranged is undone here, before the next template is
        // made: faults, the password, the hook in the account dialog and the file reader. A
        // leftover reader or hook would end the next flow at the wrong step.
        web.service.clearLog();
        web.service.clearFaults();
        prompts.asked.clear();
        events.clear();
        password = QStringLiteral("secret");
        onAccountDialog = nullptr;
        OVWebUtilities::setSavedFileReaderForTesting({});
        LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.0"));
        ASSERT_NE(t, nullptr);
        // Kept before the start because the template may have been deleted or replaced by the time
        // the text is compared.
        const QString savedPath = t->fileName();
        c.arrange(*this);

        uploads->uploadTemplateToDatabase(objectOf(t), true);
        ASSERT_TRUE(waitForTheEnd());
        // The network layer may send a request again once when its connection closed unanswered.
        QStringList methods = web.methodsOfTheCase();
        methods.removeDuplicates();
        EXPECT_EQ(methods, c.methods);
        EXPECT_EQ(
            events, (QStringList {"account", QStringLiteral("message:") + QLatin1String(c.title)}));
        EXPECT_EQ(prompts.asked.last().icon, QMessageBox::Warning);
        // Plain text is what keeps a tag in the service's words visible as written.
        EXPECT_EQ(prompts.asked.last().textFormat, Qt::PlainText);
        EXPECT_FALSE(messageHadProgressDialog);
        EXPECT_EQ(uploads->progressDialog(), nullptr);
        if (*c.text)
            EXPECT_EQ(lastMessageText(), QString::fromUtf8(c.text));
        if (QLatin1String(c.name) == QLatin1String("upload without answer")) {
            // The transfer's own text follows the introduction.
            const QString intro
                = QStringLiteral("An error has occured during the upload process:\n\n");
            EXPECT_TRUE(lastMessageText().startsWith(intro));
            EXPECT_GT(lastMessageText().size(), intro.size());
        }
        if (QLatin1String(c.name) == QLatin1String("saved file unreadable"))
            EXPECT_EQ(lastMessageText(),
                QStringLiteral("The saved file could not be read:\n") + savedPath);
    }
}

// The service stops before the log-in or while the template is on its way: the flow ends with
// its warning, which says why no answer came; then, started again, an upload goes through.
TEST_F(UploadsTest, AServiceThatStopsIsSaidWithTheReason)
{
    // Remembered so that the service can start again at the same address, the one the settings
    // point to.
    const quint16 port = web.service.port();
    struct Case
    {
        const char *name;
        bool stopBeforeLogin;
        const char *title;
        QString intro;
    };
    const Case cases[] = {
        {"stopped before the log-in", true, "Wrong user name or password.",
            QStringLiteral("The user, password combination does not exist at https://db.example or "
                           "your internet connection is not working.\n")},
        {"stopped mid-upload", false, "Error During upload",
            QStringLiteral("An error has occured during the upload process:\n\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stops the service, so the second one has to start it again. In the first it is
        // still listening and the second half of the condition is skipped.
        ASSERT_TRUE(web.service.isListening() || web.service.listen(port));
        web.service.clearLog();
        web.service.clearFaults();
        LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.0"));
        ASSERT_NE(t, nullptr);
        if (c.stopBeforeLogin) {
            web.service.stop();
        } else {
            // The service takes the upload but holds back its answer. The request is thus certain
            // to be open when the service stops; a quick reply would let the upload succeed first.
            WebServiceFault hold;
            hold.kind = WebServiceFault::Stall;
            web.service.setFault(QStringLiteral("upload_object"), hold);
        }
        uploads->uploadTemplateToDatabase(objectOf(t), true);
        if (!c.stopBeforeLogin) {
            // Waiting for the log entry shows that the upload has arrived. Stopping earlier could
            // break off the login or the search and lead to another message.
            ASSERT_TRUE(WebServiceFixture::waitFor(
                [this] { return web.loggedMethods().contains(QStringLiteral("upload_object")); }));
            web.service.stop();
        }
        ASSERT_TRUE(waitForTheEnd());
        EXPECT_EQ(lastMessageTitle(), QLatin1String(c.title));
        EXPECT_TRUE(lastMessageText().startsWith(c.intro)) << qPrintable(lastMessageText());
        // Strictly longer than the introduction: the reason must follow it, whatever words the
        // network layer uses for it.
        EXPECT_GT(lastMessageText().size(), c.intro.size());
        EXPECT_EQ(uploads->progressDialog(), nullptr);
        // Saved here before the upload that failed: a download asks before it replaces the
        // file. Before the log-in nothing was saved.
        EXPECT_EQ(OVLocalChanges::has(t->uuid()), !c.stopBeforeLogin);
    }
    // The held reply is still set from the last case and would keep this upload from ending.
    web.service.clearFaults();
    ASSERT_TRUE(web.service.listen(port));
    LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.0"));
    ASSERT_NE(t, nullptr);
    // Marked by hand so that the check at the end has something to prove: the mark is there before
    // the upload and gone after its success.
    OVLocalChanges::mark(t->uuid());
    uploads->uploadTemplateToDatabase(objectOf(t), true);
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(lastMessageTitle(), QStringLiteral("Upload Successful"));
    // The database holds what was saved here.
    EXPECT_FALSE(OVLocalChanges::has(t->uuid()));
}

TEST_F(UploadsTest, ARefusedSaveEndsAfterTheStoresOwnMessage)
{
    LTTemplate *t = store->createObjectTemplate(nullptr);
    // A template without a name is one the store refuses to save. The flow notices this after the
    // search, so two requests go out and no upload follows.
    t->setName(QString());
    uploads->uploadTemplateToDatabase(t->objectInstance(), true);
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(web.methodsOfTheCase(), (QStringList {"get_user_session", "search_objects"}));
    // The store spoke through the window; the uploads add nothing.
    EXPECT_EQ(host.callCount(QStringLiteral("message")), 1);
    EXPECT_EQ(events, QStringList {"account"});
    EXPECT_EQ(uploads->progressDialog(), nullptr);
}

TEST_F(UploadsTest, CancelledAccountOrOfflineSendNothing)
{
    LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.0"));
    ASSERT_NE(t, nullptr);
    acceptAccount = false;
    // The wish to be remembered is set although the dialog is cancelled, to show that a cancelled
    // dialog stores no login name.
    remember = true;
    uploads->uploadTemplateToDatabase(objectOf(t), true);
    EXPECT_FALSE(uploads->isUploadRunning());
    EXPECT_EQ(uploads->progressDialog(), nullptr);
    EXPECT_EQ(events, QStringList {"account"});
    EXPECT_FALSE(QSettings().contains(QStringLiteral("UserAccount::Login")));

    // Offline: no account dialog, the web client's own words.
    events.clear();
    // Without a base address the web client counts as offline. The check comes before the account
    // dialog, so nobody types a password for nothing.
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    acceptAccount = true;
    uploads->uploadTemplateToDatabase(objectOf(t), true);
    EXPECT_FALSE(uploads->isUploadRunning());
    EXPECT_EQ(events, QStringList {"message:Error During upload"});
    EXPECT_EQ(lastMessageText(), ApiInteractor::offlineText());
    // The condition cannot become true, so this just lets the event loop run for a moment. A
    // request sent by mistake would then have reached the log. The log was not cleared in between,
    // so the check below covers the cancelled upload as well.
    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_TRUE(web.methodsOfTheCase().isEmpty());
}

TEST_F(UploadsTest, RememberedAccountIsStoredBeforeTheLogin)
{
    LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.0"));
    ASSERT_NE(t, nullptr);
    remember = true;
    // The login fails with this password and yet it is found stored afterwards, which shows that
    // storing does not wait for the service's answer. The login name lies in the settings, the
    // password only in the protected store.
    password = QStringLiteral("mistyped");
    uploads->uploadTemplateToDatabase(objectOf(t), true);
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(lastMessageTitle(), QStringLiteral("Wrong user name or password."));
    EXPECT_EQ(
        QSettings().value(QStringLiteral("UserAccount::Login")).toString(), QStringLiteral("anna"));
    EXPECT_EQ(passwords.stored.value(QStringLiteral("UserAccount::Password")),
        QStringLiteral("mistyped"));
}

// The address may change while a reply is awaited (the preferences): the next step goes to the
// new address through a new runner, and the old one goes only after it has handed out its reply.
TEST_F(UploadsTest, ANewAddressTakesEffectAtTheNextStep)
{
    // A second service with the same token and account. It listens on port 0, which lets the
    // system pick a free port.
    LoopbackWebService moved;
    moved.setToken(WebServiceFixture::testToken());
    ASSERT_TRUE(moved.listen(0));
    moved.addUser(QStringLiteral("anna"), QStringLiteral("secret"), QJsonObject {{"user_id", 17}});
    LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.0"));
    ASSERT_NE(t, nullptr);
    uploads->uploadTemplateToDatabase(objectOf(t), true);
    // The login is already on its way to the first service when the setting changes. Its reply is
    // still used, and search and upload then go to the second one.
    QSettings().setValue(QStringLiteral("Web::BaseAddress"), moved.address());
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(web.methodsOfTheCase(), QStringList {"get_user_session"});
    QStringList movedMethods;
    for (const WebServiceLogEntry &entry : moved.log())
        movedMethods << entry.apiMethod;
    EXPECT_EQ(movedMethods, (QStringList {"search_objects", "upload_object"}));
    EXPECT_EQ(lastMessageTitle(), QStringLiteral("Upload Successful"));
    EXPECT_EQ(uploads->runner(0)->baseAddress(), webApiBaseAddress());
}

TEST_F(UploadsTest, AnUploadAskedForWhileAFlowRunsIsRefused)
{
    LTTemplate *t = validTemplate(true, QStringLiteral("Lamp"), QStringLiteral("1.0"));
    ASSERT_NE(t, nullptr);
    // Of another kind than the running upload: one flow at a time holds across templates and
    // extensions, not for each kind alone.
    OVNLPExtension *extension = addExtension({QStringLiteral("ramp")});
    uploads->uploadTemplateToDatabase(objectOf(t), true);
    ASSERT_TRUE(uploads->isUploadRunning());
    uploads->uploadNLPExtensionToDatabase(core->nlpExtensionEngine(), extension);
    // The refusal comes at once and without a second account dialog.
    EXPECT_EQ(events, (QStringList {"account", "message:Error During upload"}));
    EXPECT_EQ(lastMessageText(), QStringLiteral("Another upload is still in progress."));
    // The running flow goes on undisturbed.
    ASSERT_TRUE(waitForTheEnd());
    // The refused upload left no request in the log, and the extension is not announced.
    EXPECT_EQ(web.methodsOfTheCase(),
        (QStringList {"get_user_session", "search_objects", "upload_object"}));
    EXPECT_EQ(announcedObject, objectOf(t));
    EXPECT_EQ(announcedExtension, nullptr);
    EXPECT_EQ(lastMessageTitle(), QStringLiteral("Upload Successful"));
}

TEST_F(UploadsTest, ExtensionFlowSendsItsTypeAndUnexpandedPatterns)
{
    struct Case
    {
        // The patterns are joined with a comma and sent as written. Optional words and
        // alternatives are not expanded: two patterns give one text with (up|down) still in it,
        // and an empty list gives an empty text.
        QStringList patterns;
        const char *supportedLanguage;
    };
    const Case cases[] = {
        {{"[a] ramp (up|down)", "slope"}, "[a] ramp (up|down),slope"},
        {{}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.supportedLanguage);
        web.service.clearLog();
        events.clear();
        statuses.clear();
        // A new extension with its own uuid in each round. With the uuid of the first round, the
        // second would find its record and be refused for having the same version 1.2.
        OVNLPExtension *extension = addExtension(c.patterns);
        uploads->uploadNLPExtensionToDatabase(core->nlpExtensionEngine(), extension);
        ASSERT_NE(uploads->progressDialog(), nullptr);
        EXPECT_EQ(uploads->progressDialog()->windowTitle(),
            QStringLiteral("Natural Language Extension Upload"));
        ASSERT_TRUE(waitForTheEnd());
        EXPECT_EQ(web.methodsOfTheCase(),
            (QStringList {"get_user_session", "search_nlp_extensions", "upload_nlp_extension"}));
        const WebServiceLogEntry upload = request(QStringLiteral("upload_nlp_extension"));
        EXPECT_TRUE(upload.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        // The type travels as a number: NounModifier arrives as 3.
        EXPECT_EQ(upload.field(QStringLiteral("nlp_type")), QByteArray("3"));
        EXPECT_EQ(
            upload.field(QStringLiteral("supported_language")), QByteArray(c.supportedLanguage));
        EXPECT_EQ(upload.field(QStringLiteral("name")), QByteArray("Ramp"));
        EXPECT_EQ(upload.field(QStringLiteral("version")), QByteArray("1.2"));
        EXPECT_EQ(upload.field(QStringLiteral("uuid")), extension->uuid().toUtf8());
        EXPECT_EQ(upload.field(QStringLiteral("user_id")), QByteArray("17"));
        // The engine names the saved file after the uuid, which is why a uuid that cannot be a
        // file name makes saving fail in a later test.
        QFile saved(core->nlpExtensionEngine()->extensionFolder() + extension->uuid());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(upload.field(QStringLiteral("xml_content")), saved.readAll());
        // There are two statuses instead of the template's three, as an extension has no icon to
        // generate.
        EXPECT_EQ(statuses,
            (QStringList {"Verifying Account...",
                QStringLiteral("Uploading extension to ") + site + QStringLiteral("...")}));
        EXPECT_EQ(events, (QStringList {"account", "signal", "message:Upload Successful"}));
        EXPECT_EQ(announcedExtension, extension);
        EXPECT_EQ(lastMessageText(), thanks(QStringLiteral("extension"), QLatin1String(site)));
    }
}

TEST_F(UploadsTest, ScriptFlowNamesTheMakersSiteAndUsesTheSecondRunner)
{
    OVScript *script = addScript();
    uploads->uploadScriptToDatabase(core->scriptEngine(), script);
    ASSERT_NE(uploads->progressDialog(), nullptr);
    EXPECT_EQ(uploads->progressDialog()->windowTitle(), QStringLiteral("Script Upload"));
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(web.methodsOfTheCase(),
        (QStringList {"get_user_session", "search_ov_scripts", "upload_ov_script"}));
    const WebServiceLogEntry login = request(QStringLiteral("get_user_session"));
    const WebServiceLogEntry search = request(QStringLiteral("search_ov_scripts"));
    const WebServiceLogEntry upload = request(QStringLiteral("upload_ov_script"));
    // The login through the first runner, search and upload through the second: connections of
    // their own.
    EXPECT_NE(search.connection, login.connection);
    EXPECT_EQ(upload.connection, search.connection);
    EXPECT_NE(uploads->runner(1), nullptr);
    EXPECT_EQ(upload.field(QStringLiteral("ov_script_type")), QByteArray("1"));
    EXPECT_EQ(upload.field(QStringLiteral("name")), QByteArray("Lift"));
    EXPECT_EQ(upload.field(QStringLiteral("version")), QByteArray("2.0"));
    EXPECT_FALSE(upload.fieldNames().contains(QStringLiteral("created_by")));
    // As with the other kinds, the content sent is that of the saved file.
    QFile saved(OVScriptFile::defaultPath(*script));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(upload.field(QStringLiteral("xml_content")), saved.readAll());
    EXPECT_EQ(statuses,
        (QStringList {"Verifying Account...",
            QStringLiteral("Uploading script to ") + makerSite + QStringLiteral("...")}));
    EXPECT_EQ(events, (QStringList {"account", "signal", "message:Upload Successful"}));
    EXPECT_EQ(announcedScript, script);
    EXPECT_EQ(lastMessageText(), thanks(QStringLiteral("script"), QLatin1String(makerSite)));

    // A wrong account names the maker's site as well.
    password = QStringLiteral("wrong");
    uploads->uploadScriptToDatabase(core->scriptEngine(), script);
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(lastMessageText(),
        QStringLiteral(
            "The user, password combination does not exist at https://maker.example or your "
            "internet connection is not working."));

    // The same version again is refused under the script's words.
    password = QStringLiteral("secret");
    // The first upload left a record with version 2.0 in the service. The script still has 2.0,
    // which is not greater, so it is refused until its version is raised.
    uploads->uploadScriptToDatabase(core->scriptEngine(), script);
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(lastMessageTitle(), QStringLiteral("Lift Script"));
    EXPECT_EQ(lastMessageText(),
        QStringLiteral(
            "A script (\"Lift\") with the same UUID already exists in the database with the same "
            "or higher version number (2.0).\n\nPlease increase the version of the script "
            "before uploading."));
}

TEST_F(UploadsTest, ExtensionAndScriptFlowsEndWhenTheItemCannotBeSavedOrIsGone)
{
    // The first two cases fail at saving, after the search, so two requests are expected. In the
    // last two the item vanishes during the account dialog, and the flow stops right after the
    // login.
    struct Case
    {
        const char *name;
        std::function<void(UploadsTest &)> start;
        const char *text;
        QStringList methods;
    };
    const Case cases[] = {
        // An extension uuid that is no file name: the engine writes nothing.
        {"extension not saved",
            [](UploadsTest &test) {
                OVNLPExtension *e
                    = test.addExtension({QStringLiteral("ramp")}, QStringLiteral("no/uuid"));
                test.uploads->uploadNLPExtensionToDatabase(test.core->nlpExtensionEngine(), e);
            },
            "The extension could not be saved locally.",
            {"get_user_session", "search_nlp_extensions"}},
        {"script not saved",
            [](UploadsTest &test) {
                // This uuid holds a path separator, so it cannot serve as a plain file name, and
                // the script is not saved.
                OVScript *s = test.addScript(QStringLiteral("../no uuid"));
                test.uploads->uploadScriptToDatabase(test.core->scriptEngine(), s);
            },
            "The script could not be saved locally.", {"get_user_session", "search_ov_scripts"}},
        {"extension removed",
            [](UploadsTest &test) {
                OVNLPExtension *e = test.addExtension({QStringLiteral("ramp")});
                // The item is deleted while the flow already knows its pointer. The flow has to
                // ask the engine whether the item is still there before it uses that pointer
                // again.
                test.onAccountDialog
                    = [&test, e] { test.core->nlpExtensionEngine()->deleteExtension(e); };
                test.uploads->uploadNLPExtensionToDatabase(test.core->nlpExtensionEngine(), e);
            },
            "The extension was removed during the upload.", {"get_user_session"}},
        {"script removed",
            [](UploadsTest &test) {
                OVScript *s = test.addScript();
                test.onAccountDialog = [&test, s] { test.core->scriptEngine()->deleteScript(s); };
                test.uploads->uploadScriptToDatabase(test.core->scriptEngine(), s);
            },
            "The script was removed during the upload.", {"get_user_session"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        web.service.clearLog();
        events.clear();
        // Cleared before each start, because the hook of an earlier case holds a pointer to an
        // item that has been deleted by then.
        onAccountDialog = nullptr;
        c.start(*this);
        ASSERT_TRUE(waitForTheEnd());
        EXPECT_EQ(web.methodsOfTheCase(), c.methods);
        EXPECT_EQ(events, (QStringList {"account", "message:Error During upload"}));
        EXPECT_EQ(lastMessageText(), QString::fromUtf8(c.text));
        EXPECT_FALSE(messageHadProgressDialog);
        // These are not reset between the cases: a single wrong announcement in any of them would
        // stay visible.
        EXPECT_EQ(announcedExtension, nullptr);
        EXPECT_EQ(announcedScript, nullptr);
    }
}

} // namespace
