// The image-effect project and script-node requests against the loopback web service: the three
// record names of the project family ("zef_media" for the first record, "zefmedia", and
// "live_zefmedia" for the document), paging, upload and search, the lists as whole maps, and the
// fields of the script-node document download.

#include "apiinteractor.h"
#include "webservicefixture.h"
#include "zefmediarequests.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, and the cases lean on that: the upload
// case expects exactly one stored record, and the script-node case expects its node to have id 1.
class ImageEffectRequests : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no case waits on a service
    // that isn't listening.
    void SetUp() override { ASSERT_TRUE(web.listening); }

    // Runs one request to its end: hands it to the dispatcher and waits until it has emitted
    // finished once. The spy is new on each call and counts from zero, so the same request object
    // can be sent again.
    void send(AbstractApiMethod &request)
    {
        // The spy has to exist before executeMethod, or a signal emitted during that call would be
        // missed and the wait would fail.
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&request);
        // ASSERT returns from send alone, not from the test, so the callers still check isSuccess
        // or the result themselves.
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }))
            << qPrintable(request.methodName());
    }

    // Makes the service reply to one method with exactly this body instead of an answer built from
    // its records. The loops below call it again for the same method, each pass counting on its
    // own body being served.
    void answerWith(const QString &method, const QByteArray &body)
    {
        WebServiceFault raw;
        raw.kind = WebServiceFault::RawReply;
        raw.body = body;
        web.service.setFault(method, raw);
    }

    // The order matters: {z1} is what the first-record request must return and {z2} what follows
    // it. The second record carries only name, uuid and version. The icon is stored as base64
    // text, while the request's icon() gives the decoded bytes.
    void addProjects()
    {
        web.service.addRecord(QStringLiteral("zefmedia"),
            QJsonObject {{"name", "Sepia"}, {"uuid", "{z1}"}, {"version", "1.0"},
                {"created_by", "Anna"}, {"views", 5}, {"created_at", "2026-02-03T04:05:06Z"},
                {"user_id", 7}, {"icon", QString::fromLatin1(QByteArray("icon").toBase64())},
                {"xml_content", "<zefgraph/>"}});
        web.service.addRecord(QStringLiteral("zefmedia"),
            QJsonObject {{"name", "Sepia soft"}, {"uuid", "{z2}"}, {"version", "2"}});
    }

    // Call it only after a send, since last() needs a log that isn't empty.
    const WebServiceLogEntry &lastRequest() const { return web.service.log().last(); }

    WebServiceFixture web;
    // Declared after web because its initializer reads web.apiAddress(), and members are
    // constructed in declaration order.
    ApiInteractor dispatcher {web.apiAddress()};
};

TEST_F(ImageEffectRequests, ProjectsPagedDownloadedAndSearched)
{
    addProjects();
    GetFirstZefmediaMethod first;
    send(first);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("get_first_zefmedia"));
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.objectCount(), 2);
    EXPECT_EQ(first.uuid(), QStringLiteral("{z1}"));
    EXPECT_EQ(first.icon(), QByteArray("icon"));

    GetNextZefmediaMethod next;
    // Paging goes by the id of the record already held: the id of {z1} goes in as text and the
    // record after it, {z2}, comes back.
    next.setID(QString::number(first.id()));
    send(next);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("get_next_zefmedia"));
    // The test sets only the id, yet a token travels with it. The outer parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"id", "token"}));
    ASSERT_TRUE(next.isSuccess());
    EXPECT_EQ(next.uuid(), QStringLiteral("{z2}"));

    DownloadZefmediaMethod download;
    download.setUUID(QStringLiteral("{z1}"));
    download.setVersion(QStringLiteral("1.0"));
    send(download);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("download_zefmedia"));
    ASSERT_TRUE(download.isSuccess());
    EXPECT_EQ(download.createdBy(), QStringLiteral("Anna"));
    EXPECT_EQ(download.views(), 5);
    EXPECT_EQ(download.userID(), 7);
    EXPECT_EQ(download.createdAt(), QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC));

    DownloadZefmediaXMLContentMethod xml;
    xml.setUUID(QStringLiteral("{z1}"));
    send(xml);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("download_zefmedia_xml_content"));
    ASSERT_TRUE(xml.isSuccess());
    EXPECT_EQ(xml.xmlContent(), QByteArray("<zefgraph/>"));

    SearchZefmediaMethod search;
    // Only the second name contains "soft", so a search that ignored the keyword would give two
    // names and fail below.
    search.setKeyWord(QStringLiteral("soft"));
    send(search);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("search_zefmedia"));
    QStringList names;
    for (search.first(); !search.atEnd(); search.next())
        names.append(search.name());
    EXPECT_EQ(names, QStringList {"Sepia soft"});
}

// Serves one body to three requests and checks which of them accept it. With {"zefmedia": ...},
// for example, the next-record request succeeds while the first-record and document requests fail.
TEST_F(ImageEffectRequests, EachRequestReadsItsOwnRecordName)
{
    const struct
    {
        const char *body;
        bool first;
        // The count comes from zef_media_count inside the record, so it stays 0 when the record
        // isn't found, even though the second body carries a 4.
        int count;
        bool xml;
        bool next;
    } cases[] = {
        {R"({"zef_media": {"id": 1, "zef_media_count": 4}})", true, 4, false, false},
        // The first record under the name of the others: not found.
        {R"({"zefmedia": {"id": 1, "zef_media_count": 4}})", false, 0, false, true},
        {R"({"live_zefmedia": {"id": 1, "xml_content": "<g/>"}})", false, 0, true, false},
        {R"({"zef_media": null})", false, 0, false, false},
    };
    for (const auto &c : cases) {
        // All three methods get the same body, so the outcome depends on the record name each
        // request looks for and not on the reply.
        for (const char *method :
            {"get_first_zefmedia", "download_zefmedia_xml_content", "get_next_zefmedia"})
            answerWith(QLatin1String(method), c.body);
        GetFirstZefmediaMethod first;
        send(first);
        EXPECT_EQ(first.isSuccess(), c.first) << c.body;
        EXPECT_EQ(first.objectCount(), c.count) << c.body;
        DownloadZefmediaXMLContentMethod xml;
        send(xml);
        EXPECT_EQ(xml.isSuccess(), c.xml) << c.body;
        GetNextZefmediaMethod next;
        send(next);
        EXPECT_EQ(next.isSuccess(), c.next) << c.body;
    }
}

TEST_F(ImageEffectRequests, ProjectUploadStoredUnderZefmedia)
{
    UploadZefmediaMethod upload;
    upload.setName(QStringLiteral("Glow"));
    upload.setCreator(QStringLiteral("Anna"));
    upload.setUUID(QStringLiteral("{g}"));
    upload.setVersion(QStringLiteral("1.5"));
    upload.setUserID(QStringLiteral("7"));
    upload.setXMLContent("<zefgraph/>");
    // The hex escape ends at P, which is no hex digit, so the array holds four bytes: 0x89, P, N
    // and G.
    upload.setIcon(QByteArray("\x89PNG", 4));
    send(upload);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("upload_zefmedia"));
    ASSERT_TRUE(upload.isSuccess()) << qPrintable(upload.errors().join(QLatin1Char(',')));
    // The version is set as text and read back as a number.
    EXPECT_FLOAT_EQ(upload.version(), 1.5f);
    EXPECT_EQ(upload.name(), QStringLiteral("Glow"));
    EXPECT_EQ(web.service.records(QStringLiteral("zefmedia")).size(), 1);
}

TEST_F(ImageEffectRequests, ListsAreWholeMaps)
{
    addProjects();
    DownloadZefmediaListMethod projects;
    send(projects);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("get_available_zefmedia"));
    EXPECT_EQ(lastRequest().fieldNames(), QStringList {"token"});
    ASSERT_EQ(projects.zefmedia().size(), 2);
    // Keyed by the names the tool lists.
    const QVariantMap record = projects.zefmedia().value(QStringLiteral("Sepia soft")).toMap();
    EXPECT_EQ(record.value(QStringLiteral("uuid")).toString(), QStringLiteral("{z2}"));
    EXPECT_EQ(record.value(QStringLiteral("version")).toString(), QStringLiteral("2"));

    // An empty object, an array in place of an object, an empty body and text that isn't JSON must
    // each give an empty map.
    for (const char *body : {"{}", R"([{"id": 1}])", "", "not json"}) {
        answerWith(QStringLiteral("get_available_zefmedia"), body);
        answerWith(QStringLiteral("get_available_zef_script_nodes"), body);
        // The projects object is reused on purpose: it still holds the two records of the first
        // send, so an empty map here also shows that a bad reply replaces the earlier result.
        send(projects);
        EXPECT_TRUE(projects.zefmedia().isEmpty()) << body;
        WDSGDownloadZEFScriptNodeListMethod nodes;
        send(nodes);
        EXPECT_TRUE(nodes.scriptNodes().isEmpty()) << body;
    }
}

TEST_F(ImageEffectRequests, ScriptNodesUploadedListedSearchedAndDownloaded)
{
    UploadZEFScriptNodeMethod upload;
    upload.setName(QStringLiteral("Blur script"));
    upload.setCreator(QStringLiteral("Anna"));
    upload.setUUID(QStringLiteral("{s}"));
    upload.setVersion(QStringLiteral("3"));
    upload.setUserID(QStringLiteral("7"));
    upload.setXMLContent("<script/>");
    upload.setIcon("png");
    send(upload);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("upload_zef_script_node"));
    ASSERT_TRUE(upload.isSuccess());

    WDSGDownloadZEFScriptNodeListMethod list;
    send(list);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("get_available_zef_script_nodes"));
    ASSERT_EQ(list.scriptNodes().size(), 1);
    const QVariantMap node = list.scriptNodes().first().toMap();
    EXPECT_EQ(node.value(QStringLiteral("uuid")).toString(), QStringLiteral("{s}"));

    SearchZEFScriptNodeMethod search;
    // The stored name is "Blur script", so a match on "BLUR" shows that the search ignores case.
    search.setKeyWord(QStringLiteral("BLUR"));
    send(search);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("search_zef_script_nodes"));
    // The results are read through a cursor: first() puts it on the first match, and atEnd() must
    // be false before uuid() means anything.
    search.first();
    ASSERT_FALSE(search.atEnd());
    EXPECT_EQ(search.uuid(), QStringLiteral("{s}"));

    DownloadZEFScriptNodeXMLContentMethod xml;
    // The id comes from the listed record, not from a constant, so the download follows the list
    // as a user's choice would.
    xml.setId(node.value(QStringLiteral("id")).toString());
    xml.setUUID(QStringLiteral("{s}"));
    xml.setVersion(QStringLiteral("3"));
    send(xml);
    EXPECT_EQ(lastRequest().apiMethod, QStringLiteral("download_zef_script_xml_content"));
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"id", "token", "uuid", "version"}));
    // The uploaded node is the only one in this test's service and has id 1, which is sent as
    // text.
    EXPECT_EQ(lastRequest().field(QStringLiteral("id")), QByteArray("1"));
    ASSERT_TRUE(xml.isSuccess());
    EXPECT_EQ(xml.xmlContent(), QByteArray("<script/>"));
}

} // namespace
