// The request families against the loopback web service: the fields each class sends (as the
// service decodes them) and what its accessors read from the service's replies or from given
// reply bytes: login, the template record bases, the language-extension, script and
// text-to-scene requests, and the proxy notifier and form.

#include "apiinteractor.h"
#include "loginmethod.h"
#include "nlpextensionrequests.h"
#include "proxyconfigurator.h"
#include "scriptrequests.h"
#include "templaterequests.h"
#include "wdsgrequests.h"
#include "webservicefixture.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own
// service and dispatcher. A typical test fills the service with users or records, passes a request
// to send(), then checks two sides: what the service logged, through lastRequest(), and what the
// request's accessors read from the reply. answerWith() replaces the service's own answer where a
// test needs an exact reply body.
class WebRequests : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no request is sent to a
    // service that does not listen.
    void SetUp() override { ASSERT_TRUE(web.listening); }

    // Sends the request and waits for its one finished().
    void send(AbstractApiMethod &request)
    {
        // The spy has to exist before the request is started, or an early finished() would go
        // uncounted. It is local to the call, so its count starts at 0 each time and one request
        // object can be sent repeatedly.
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&request);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // whatever the request holds. The count must be exactly 1, so a second signal seen in the
        // same check would not pass.
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }))
            << qPrintable(request.methodName());
    }

    // Answers the method with these bytes (status 200) from now on.
    void answerWith(const QString &method, const QByteArray &body, int status = 200)
    {
        // The reply is tied to the method's name on the wire, so requests with other names are
        // still answered from the service's records. Calling this again for the same method puts
        // the next body in place, which the table-driven loops rely on.
        WebServiceFault raw;
        raw.kind = WebServiceFault::RawReply;
        raw.status = status;
        raw.body = body;
        web.service.setFault(method, raw);
    }

    // Needs at least one request sent before, since last() has nothing to return from an empty
    // log.
    const WebServiceLogEntry &lastRequest() const { return web.service.log().last(); }

    // Must stay declared before dispatcher: members are initialised in declaration order and
    // dispatcher's initialiser calls web.apiAddress(). Destruction runs the other way, so the
    // dispatcher goes before the service it talks to.
    WebServiceFixture web;
    ApiInteractor dispatcher {web.apiAddress()};
};

TEST_F(WebRequests, LoginReadsTheUserRecord)
{
    // The login has a space and the password an ampersand, a space and a non-ASCII letter, so each
    // needs encoding on the way. The record mixes value types on purpose: a count as text, a count
    // as a fraction, and a time that is no date.
    web.service.addUser(QStringLiteral("anna b"), QStringLiteral("p&ss w\u00f6rd"),
        QJsonObject {{"user_id", 17}, {"name", "Anna"}, {"city", "Bern"}, {"country", "CH"},
            {"postal_code", "3000"}, {"email", "a@b.invalid"}, {"login_count", "3"},
            {"failed_login_count", 1.5}, {"current_login_at", "2026-03-04T05:06:07Z"},
            {"last_login_at", "yesterday"}});
    LoginMethod login;
    login.setLogin(QStringLiteral("anna b"));
    login.setPassword(QStringLiteral("wrong"));
    send(login);
    // A refused login still finishes. It shows as no user and id 0, and the same object is then
    // sent again with the right password.
    EXPECT_FALSE(login.hasUser());
    EXPECT_EQ(login.userId(), 0);

    login.setPassword(QStringLiteral("p&ss w\u00f6rd"));
    send(login);
    // The names are compared in alphabetical order. The token is among them although the test
    // never sets one.
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"login", "password", "token"}));
    // The exact bytes matter: a space becomes %20 and not a plus sign, & becomes %26, and the
    // letter ö becomes its two UTF-8 bytes, %C3%B6. A bare & would end the password field after
    // its first letter.
    EXPECT_EQ(lastRequest().body,
        "login=anna%20b&password=p%26ss%20w%C3%B6rd&token=" + WebServiceFixture::testToken().toLatin1());
    ASSERT_TRUE(login.hasUser());
    EXPECT_EQ(login.userId(), 17);
    EXPECT_EQ(login.name(), QStringLiteral("Anna"));
    EXPECT_EQ(login.city(), QStringLiteral("Bern"));
    EXPECT_EQ(login.country(), QStringLiteral("CH"));
    EXPECT_EQ(login.postalCode(), QStringLiteral("3000"));
    EXPECT_EQ(login.email(), QStringLiteral("a@b.invalid"));
    // Numeric text reads as the number; a fraction as 0.
    EXPECT_EQ(login.loginCount(), 3);
    // 1.5 is not cut to 1: a number that is not whole counts as unreadable here.
    EXPECT_EQ(login.failedLoginCount(), 0);
    EXPECT_EQ(login.currentLoginAt(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    // Text that is no date gives an invalid QDateTime, not some default time.
    EXPECT_FALSE(login.lastLoginAt().isValid());
}

// Whether there is a user depends on "user" being a JSON object. An empty object counts, with id
// 0, so id 0 alone does not mean that the login failed. Null, a missing key, an array, an empty
// body and HTML all read as no user.
TEST_F(WebRequests, LoginReplyShapes)
{
    struct Case
    {
        const char *body;
        bool hasUser;
        int userId;
    };
    const Case cases[] = {
        {R"({"user": null})", false, 0},
        {R"({"user": {}})", true, 0},
        {R"({"user": {"user_id": "17"}})", true, 17},
        {R"({"other": 1})", false, 0},
        {"[]", false, 0},
        {"", false, 0},
        {"<html>error</html>", false, 0},
    };
    for (const Case &c : cases) {
        // The body is given out whatever the request contains, so no login or password has to be
        // set.
        answerWith(QStringLiteral("get_user_session"), c.body);
        // A new object per case keeps values read from one reply out of the next check.
        LoginMethod login;
        send(login);
        EXPECT_EQ(login.hasUser(), c.hasUser) << c.body;
        EXPECT_EQ(login.userId(), c.userId) << c.body;
        EXPECT_TRUE(login.name().isEmpty()) << c.body;
    }
}

TEST_F(WebRequests, TemplateRecordsPagedDownloadedAndSearched)
{
    // The length is given because the bytes contain a zero: without it QByteArray would stop there
    // and keep 4 bytes instead of 6.
    const QByteArray icon("\x89PNG\x00\x01", 6);
    // Records are numbered in the order they are added, so this one gets id 1 and the next id 2,
    // which the paging checks below depend on. The icon travels as base64 text inside the JSON,
    // and icon() returns the decoded bytes.
    web.service.addRecord(QStringLiteral("object"),
        QJsonObject {{"name", "Oak Chair"}, {"uuid", "{c1}"}, {"version", "1.25"},
            {"icon", QString::fromLatin1(icon.toBase64())}, {"created_by", "Anna"},
            {"views", 42}, {"created_at", "2025-12-24T18:00:00Z"}, {"user_id", 17},
            {"xml_content", "<template name=\"chair\"/>"}});
    web.service.addRecord(QStringLiteral("object"),
        QJsonObject {{"name", "CHAIR small"}, {"uuid", "{c2}"}, {"version", "2"}});
    web.service.addRecord(QStringLiteral("object"),
        QJsonObject {{"name", "armchair"}, {"uuid", "{c3}"}, {"version", "3"}});
    web.service.addRecord(QStringLiteral("object"), QJsonObject {{"name", "Table"}, {"uuid", "{t}"}});

    GetFirstObjectMethod first;
    send(first);
    EXPECT_EQ(first.methodName(), QStringLiteral("get_first_object"));
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.objectCount(), 4);
    EXPECT_EQ(first.id(), 1);
    EXPECT_EQ(first.name(), QStringLiteral("Oak Chair"));
    EXPECT_EQ(first.icon(), icon);
    EXPECT_EQ(first.version(), QStringLiteral("1.25"));

    GetNextObjectMethod next;
    // Paging passes the id of the record just read, as text: sending 1 brings back record 2.
    next.setID(QString::number(first.id()));
    send(next);
    EXPECT_EQ(lastRequest().field(QStringLiteral("id")), QByteArray("1"));
    EXPECT_EQ(next.uuid(), QStringLiteral("{c2}"));
    EXPECT_EQ(next.id(), 2);

    DownloadObjectMethod download;
    download.setUUID(QStringLiteral("{wrong}"));
    // The second call replaces the first value instead of adding another field, so the request
    // carries a single uuid.
    download.setUUID(QStringLiteral("{c1}"));
    download.setVersion(QStringLiteral("1.25"));
    send(download);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"token", "uuid", "version"}));
    EXPECT_EQ(lastRequest().field(QStringLiteral("uuid")), QByteArray("{c1}"));
    ASSERT_TRUE(download.isSuccess());
    EXPECT_EQ(download.createdBy(), QStringLiteral("Anna"));
    EXPECT_EQ(download.views(), 42);
    EXPECT_EQ(download.userID(), 17);
    EXPECT_EQ(download.createdAt(), QDateTime(QDate(2025, 12, 24), QTime(18, 0), Qt::UTC));

    DownloadObjectXMLContentMethod xml;
    xml.setUUID(QStringLiteral("{c1}"));
    send(xml);
    ASSERT_TRUE(xml.isSuccess());
    EXPECT_EQ(xml.xmlContent(), QByteArray("<template name=\"chair\"/>"));
    EXPECT_EQ(xml.id(), 1);
    // The object still holds the content of the successful download, so this also checks that a
    // failed one clears it.
    xml.setUUID(QStringLiteral("{missing}"));
    send(xml);
    EXPECT_FALSE(xml.isSuccess());
    EXPECT_TRUE(xml.xmlContent().isEmpty());
    // The uuid that was sent, whatever came back.
    EXPECT_EQ(xml.uuid(), QStringLiteral("{missing}"));

    // Names containing the keyword, in any case: three hits, then the end.
    SearchObjectsMethod search;
    search.setKeyWord(QStringLiteral("chair"));
    send(search);
    QStringList uuids;
    for (search.first(); !search.atEnd(); search.next())
        uuids.append(search.uuid());
    // Hits come in the order the records were added. The fourth record, "Table", is left out.
    EXPECT_EQ(uuids, (QStringList {"{c1}", "{c2}", "{c3}"}));
    // Past the end the readers give empty text.
    search.next();
    EXPECT_TRUE(search.name().isEmpty());
    EXPECT_TRUE(search.version().isEmpty());
}

TEST_F(WebRequests, MaterialCountAndEmptyFamilies)
{
    GetFirstMaterialMethod first;
    // With no material stored the request still finishes, but without success and with a count of
    // 0. Sending the same object again after two records are added must read the new state.
    send(first);
    EXPECT_FALSE(first.isSuccess());
    EXPECT_EQ(first.materailCount(), 0);
    web.service.addRecord(QStringLiteral("material"), QJsonObject {{"name", "Oak"}, {"uuid", "{m}"}});
    web.service.addRecord(QStringLiteral("material"), QJsonObject {{"name", "Pine"}, {"uuid", "{p}"}});
    send(first);
    EXPECT_EQ(first.methodName(), QStringLiteral("get_first_material"));
    EXPECT_TRUE(first.isSuccess());
    EXPECT_EQ(first.materailCount(), 2);

    struct Case
    {
        const char *body;
    };
    // An empty list, an object where a list is expected, an empty body and text that is not JSON
    // all put first() straight at the end, so a loop over the hits runs zero times.
    for (const char *body : {"[]", R"({"name": "x"})", "", "not json"}) {
        answerWith(QStringLiteral("search_materials"), body);
        SearchMaterialsMethod search;
        send(search);
        search.first();
        EXPECT_TRUE(search.atEnd()) << body;
    }
}

TEST_F(WebRequests, UploadsStoreOrRefuseWithMessageAndErrors)
{
    // The user has to be stored first, because the service refuses an upload whose user_id it does
    // not know.
    web.service.addUser(QStringLiteral("anna"), QStringLiteral("pw"), QJsonObject {{"user_id", 17}});
    UploadMaterialMethod upload;
    upload.setName(QStringLiteral("Oak"));
    upload.setCreator(QStringLiteral("Anna"));
    upload.setUUID(QStringLiteral("{m}"));
    upload.setVersion(QStringLiteral("1.25"));
    upload.setUserID(QStringLiteral("17"));
    upload.setXMLContent("<material/>");
    upload.setIcon(QByteArray("\x89PNG", 4));
    send(upload);
    ASSERT_TRUE(upload.isSuccess()) << qPrintable(upload.message());
    // The version is sent as text but read back as a float.
    EXPECT_FLOAT_EQ(upload.version(), 1.25f);
    EXPECT_EQ(upload.uuid(), QStringLiteral("{m}"));
    EXPECT_TRUE(upload.errors().isEmpty());
    const WebServiceLogEntry &entry = lastRequest();
    EXPECT_EQ(entry.fieldNames(),
        (QStringList {"created_by", "icon", "name", "token", "user_id", "uuid", "version", "xml_content"}));
    for (const auto &field : entry.fields) {
        // Only these two are sent as file parts, and each uses its field name as file name. For
        // the other fields the file name must be empty.
        const bool file = field.name == QLatin1String("icon") || field.name == QLatin1String("xml_content");
        EXPECT_EQ(field.fileName, file ? field.name : QString()) << qPrintable(field.name);
    }
    // Positions 1 and 7 in the name list checked above are icon and xml_content. A new field
    // sorting before either would shift these indexes.
    EXPECT_EQ(entry.fields.at(1).contentType, QByteArray("image/png"));
    EXPECT_EQ(entry.fields.at(7).contentType, QByteArray("application/octet-stream"));
    EXPECT_EQ(web.service.records(QStringLiteral("material")).size(), 1);

    // The same uuid and version again, by an unknown user: refused with the service's reasons.
    upload.setUserID(QStringLiteral("99"));
    send(upload);
    // An error status does not stop the reply from being read: finished() still comes, and
    // message() and errors() are taken from the body.
    EXPECT_EQ(lastRequest().status, 422);
    EXPECT_FALSE(upload.isSuccess());
    EXPECT_EQ(upload.message(), QStringLiteral("The upload was refused."));
    EXPECT_EQ(upload.errors(),
        (QStringList {"user_id: is not a known user", "uuid: and version are taken"}));
}

TEST_F(WebRequests, UploadErrorLines)
{
    struct Case
    {
        const char *body;
        bool success;
        QStringList lines;
    };
    // Each line is built as "field: message". A number inside an array is turned into text, so
    // [42] gives "icon: 42", while a message that is not in an array is dropped. If "errors" is
    // not an object, there are no lines.
    const Case cases[] = {
        // Fields in ascending order, each field's messages in array order.
        {R"({"object": null, "errors": {"name": ["a", "b"], "icon": ["c"]}})", false,
            {"icon: c", "name: a", "name: b"}},
        // Record and errors are read independently.
        {R"({"object": {"uuid": "u"}, "errors": {"name": ["a"]}})", true, {"name: a"}},
        {R"({"errors": {"name": "single text", "icon": [42]}})", false, {"icon: 42"}},
        {R"({"errors": {}})", false, {}},
        {R"({"errors": ["x"]})", false, {}},
    };
    for (const Case &c : cases) {
        // Every case is sent with status 422, yet the one with a record in "object" succeeds:
        // success follows the record, not the HTTP status.
        answerWith(QStringLiteral("upload_object"), c.body, 422);
        UploadObjectMethod upload;
        send(upload);
        EXPECT_EQ(upload.isSuccess(), c.success) << c.body;
        EXPECT_EQ(upload.errors(), c.lines) << c.body;
    }
}

TEST_F(WebRequests, LanguageExtensions)
{
    web.service.addUser(QStringLiteral("anna"), QStringLiteral("pw"), QJsonObject {{"user_id", 17}});
    // This record brings its own id, 42, and the service keeps it instead of numbering the record
    // itself.
    web.service.addRecord(QStringLiteral("nlp_extension"),
        QJsonObject {{"id", 42}, {"name", "Colours"}, {"uuid", "{e}"}, {"version", "3"},
            {"user_id", 17}, {"supported_language", "en"}, {"nlp_type", "adjective"},
            {"created_at", "2026-01-02T03:04:05Z"}, {"xml_content", "<ext a=\"1\"/>"}});
    GetFirstNLPExtensionMethod first;
    send(first);
    ASSERT_TRUE(first.isSuccess());
    // "id" and "user_id" read as text.
    EXPECT_EQ(first.id(), QStringLiteral("42"));
    EXPECT_EQ(first.userId(), QStringLiteral("17"));
    EXPECT_EQ(first.supportedLanguage(), QStringLiteral("en"));
    EXPECT_EQ(first.nlpType(), QStringLiteral("adjective"));
    EXPECT_EQ(first.createdAt(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));

    DownloadNLPXmlContentMethod xml;
    xml.setUuid(QStringLiteral("{e}"));
    send(xml);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"token", "uuid"}));
    ASSERT_TRUE(xml.isSuccess());
    EXPECT_EQ(xml.xmlContent(), QByteArray("<ext a=\"1\"/>"));
    // The reply has a record but neither XML nor uuid. It counts as success with empty content, so
    // a caller has to check the content too; uuid() still gives the value that was sent.
    answerWith(QStringLiteral("download_nlp_xml_content"), R"({"nlp_extension": {"id": 1}})");
    send(xml);
    EXPECT_TRUE(xml.isSuccess());
    EXPECT_TRUE(xml.xmlContent().isEmpty());
    EXPECT_EQ(xml.uuid(), QStringLiteral("{e}"));

    UploadNLPExtensionMethod upload;
    upload.setName(QStringLiteral("Sizes"));
    upload.setUUID(QStringLiteral("{s}"));
    upload.setSupportedLanguage(QStringLiteral("en"));
    upload.setNLPType(QStringLiteral("noun"));
    upload.setVersion(QStringLiteral("1"));
    upload.setUserID(QStringLiteral("17"));
    upload.setXMLContent("<ext name=\"a b&c\"/>");
    send(upload);
    EXPECT_TRUE(upload.isSuccess()) << qPrintable(upload.errors().join(QLatin1Char(',')));
    // Url-encoded, the whole document in one field.
    EXPECT_EQ(lastRequest().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The & inside the document must arrive as %26, or the service would take it as the start of
    // another field. The next check shows that decoding restores the text unchanged.
    EXPECT_TRUE(lastRequest().body.contains("xml_content=%3Cext%20name%3D%22a%20b%26c%22%2F%3E"));
    EXPECT_EQ(lastRequest().field(QStringLiteral("xml_content")), QByteArray("<ext name=\"a b&c\"/>"));

    SearchNLPExtensionMethod search;
    // Finds the record uploaded just above, by part of its name and regardless of case: "SIZ"
    // matches "Sizes".
    search.setKeyWord(QStringLiteral("SIZ"));
    send(search);
    search.first();
    ASSERT_FALSE(search.atEnd());
    EXPECT_EQ(search.name(), QStringLiteral("Sizes"));
}

TEST_F(WebRequests, Scripts)
{
    web.service.addUser(QStringLiteral("anna"), QStringLiteral("pw"), QJsonObject {{"user_id", 17}});
    UploadOVScriptMethod upload;
    upload.setName(QStringLiteral("Lift"));
    upload.setCreator(QStringLiteral("Anna"));
    upload.setUUID(QStringLiteral("{s}"));
    upload.setVersion(QStringLiteral("01.000"));
    upload.setUserID(QStringLiteral("17"));
    upload.setScriptType(QStringLiteral("1"));
    upload.setXMLContent("<!DOCTYPE OVScript><OVScript/>");
    upload.setIcon("png");
    send(upload);
    EXPECT_TRUE(upload.isSuccess());
    EXPECT_EQ(lastRequest().fieldNames(),
        (QStringList {"created_by", "icon", "name", "ov_script_type", "token", "user_id", "uuid",
            "version", "xml_content"}));

    DownloadOVScriptListMethod list;
    send(list);
    // Fatal on purpose, since first() on an empty list is not allowed.
    ASSERT_EQ(list.scripts().size(), 1);
    EXPECT_EQ(list.scripts().first().toMap().value(QStringLiteral("uuid")).toString(), QStringLiteral("{s}"));

    DownloadOVScriptXMLContentMethod xml;
    xml.setUUID(QStringLiteral("{first}"));
    // Both spellings of the setter write the same value, so the later call wins and only one uuid
    // field is sent.
    xml.setUuid(QStringLiteral("{s}"));
    send(xml);
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"token", "uuid"}));
    EXPECT_EQ(xml.scriptUuid(), QStringLiteral("{s}"));
    ASSERT_TRUE(xml.isSuccess());
    EXPECT_EQ(xml.xmlContent(), QByteArray("<!DOCTYPE OVScript><OVScript/>"));

    // A list of plain numbers yields no scripts, and the entry from the earlier send must be gone
    // too.
    answerWith(QStringLiteral("get_ov_scripts"), "[1, 2]");
    send(list);
    EXPECT_TRUE(list.scripts().isEmpty());
}

TEST_F(WebRequests, TextToSceneSite)
{
    web.service.addRecord(QStringLiteral("object"),
        QJsonObject {{"name", "Chair"}, {"uuid", "{c}"}, {"version", "2"}, {"icon", "aWNvbg=="}});
    WDSGDownloadObjectListMethod objects;
    send(objects);
    ASSERT_EQ(objects.objects().size(), 1);
    const QVariantMap item = objects.objects().first().toMap();
    EXPECT_EQ(item.value(QStringLiteral("name")).toString(), QStringLiteral("Chair"));
    EXPECT_EQ(item.value(QStringLiteral("id")).toInt(), 1);

    WDSGFetchIconMethod icon;
    icon.setId(QStringLiteral("9"));
    icon.setId(QStringLiteral("1"));
    icon.setImageType(QStringLiteral("Object"));
    send(icon);
    EXPECT_EQ(lastRequest().field(QStringLiteral("id")), QByteArray("1"));
    EXPECT_EQ(icon.icon(), QByteArray("icon"));
    // No record has id 5, so the icon read by the previous send must not remain.
    icon.setId(QStringLiteral("5"));
    send(icon);
    EXPECT_TRUE(icon.icon().isEmpty());

    // The steps from here to the deletion build on each other: rendering stores an image for user
    // 17, the list returns that single image, and its id from the list is what the delete request
    // sends.
    WDSGRenderImageMethod render;
    render.setUserId(QStringLiteral("17"));
    render.setWidth(640);
    render.setHeight(400);
    render.setQuality(2);
    render.setTitle(QStringLiteral("Room"));
    render.setText(QStringLiteral("a red chair"));
    send(render);
    EXPECT_EQ(lastRequest().field(QStringLiteral("width")), QByteArray("640"));
    EXPECT_EQ(lastRequest().field(QStringLiteral("height")), QByteArray("400"));
    EXPECT_EQ(lastRequest().field(QStringLiteral("quality")), QByteArray("2"));
    EXPECT_FALSE(render.response().value(QStringLiteral("message")).toString().isEmpty());

    WDSGDownloadMyImagesListMethod images;
    images.setUserId(QStringLiteral("17"));
    send(images);
    ASSERT_EQ(images.images().size(), 1);
    const QVariantMap image = images.images().first().toMap();
    EXPECT_EQ(image.value(QStringLiteral("input_text")).toString(), QStringLiteral("a red chair"));
    EXPECT_EQ(image.value(QStringLiteral("hours_left")).toInt(), 24);

    WDSGDeleteMyImageMethod remove;
    remove.setUserId(QStringLiteral("17"));
    remove.setImageId(image.value(QStringLiteral("id")).toString());
    send(remove);
    EXPECT_EQ(remove.response().value(QStringLiteral("message")).toString(), QStringLiteral("The image was deleted."));

    // Whole-reply accessors of a reply that is no object give an empty map.
    answerWith(QStringLiteral("get_available_materials"), R"([{"name": "x"}])");
    WDSGDownloadMaterialListMethod materials;
    send(materials);
    EXPECT_TRUE(materials.materials().isEmpty());
    WDSGDownloadNLPExtensionListMethod extensions;
    WDSGDownloadExampleListMethod examples;
    // These two requests are only checked for the name they would be sent under; they are never
    // sent.
    EXPECT_EQ(extensions.methodName(), QStringLiteral("get_available_nlp"));
    EXPECT_EQ(examples.methodName(), QStringLiteral("get_available_examples"));
}

// Uses plain TEST, as nothing here talks to the web service.
TEST(ProxyConfiguration, OneNotifierAndAnEmptyForm)
{
    EXPECT_EQ(ProxyConfigurator::instance(), ProxyConfigurator::instance());
    // Without a parent, no other QObject deletes the shared instance.
    EXPECT_EQ(ProxyConfigurator::instance()->parent(), nullptr);
    // Being a widget, it can only be created once a QApplication exists.
    ProxyConfigWidget widget;
    EXPECT_EQ(widget.objectName(), QStringLiteral("ProxyConfigWidget"));
    EXPECT_EQ(widget.size(), QSize(400, 300));
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("Form"));
    EXPECT_TRUE(widget.children().isEmpty());
}

} // namespace
