// The request diagnostics against the loopback web service: startTest() sends the one project
// download and stays idle; steps 0-18 queued by hand run in order, each filled after its source
// step's reply, and the emptied queue ends the event loop with 0; a missing icon ends the
// sequence without a request; an address not on this computer sends nothing. The diagnostics'
// network manager passes requests through unchanged.

#include "apitest.h"
#include "ltui_paths.h"
#include "testaccessmanager.h"
#include "warningrecorder.h"
#include "webconfig.h"
#include "webservicefixture.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

constexpr int idle = 42;

// QCoreApplication::exit() leaves the thread's event loops marked to quit (a later local loop
// returns at once) until the application's own loop has run: it is run once, briefly.
void clearApplicationExit()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

class Diagnostics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(web.listening);
        ASSERT_TRUE(folder.isValid());
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
    }

    void TearDown() override
    {
        QDir::setCurrent(previousFolder);
        clearApplicationExit();
    }

    // Runs a local event loop until the diagnostics end it or ms pass (then the result is idle).
    static int runLoop(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, [&loop] { loop.exit(idle); });
        return loop.exec();
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray bundledIcon()
    {
        QFile file(resourcesPath() + QStringLiteral("/webtest/test_icon.png"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    WebServiceFixture web;
    QTemporaryDir folder;
    QString previousFolder;
};

TEST_F(Diagnostics, StartSendsTheOneProjectDownloadAndStaysIdle)
{
    ApiTest test;
    test.startTest();
    EXPECT_EQ(runLoop(1500), idle);
    ASSERT_EQ(web.service.log().size(), 1);
    const WebServiceLogEntry &entry = web.service.log().first();
    EXPECT_EQ(entry.apiMethod, QStringLiteral("download_zefmedia"));
    EXPECT_TRUE(entry.target.endsWith("/api/download_zefmedia"));
    EXPECT_EQ(entry.fieldNames(), (QStringList {"token", "uuid", "version"}));
    EXPECT_EQ(entry.field(QStringLiteral("uuid")), QByteArray("1111-1111-11111111111"));
    EXPECT_EQ(entry.field(QStringLiteral("version")), QByteArray("1.0"));
    EXPECT_TRUE(test.steps().isEmpty());
}

TEST_F(Diagnostics, StepsZeroToEighteenRunInOrderOnTheirSourcesReplies)
{
    const QByteArray icon = bundledIcon();
    ASSERT_TRUE(icon.startsWith("\x89PNG")) << "run with OVALDRA_RESOURCES_DIR set";
    const QByteArray workingIcon("\x89PNG working folder", 19);
    writeFile(QStringLiteral("test_icon.png"), workingIcon);
    writeFile(QStringLiteral("junk"), "<junk/>");
    // Ids that no default numbering gives, so that a value read from a reply shows.
    web.service.addRecord(QStringLiteral("material"),
        QJsonObject {{"id", 41}, {"name", "Oak"}, {"uuid", "{m41}"}, {"version", "4.1"}});
    web.service.addRecord(
        QStringLiteral("material"), QJsonObject {{"id", 50}, {"name", "Pine"}, {"uuid", "{m50}"}});
    web.service.addRecord(QStringLiteral("object"),
        QJsonObject {{"id", 23}, {"name", "qwerty chair"}, {"uuid", "{o23}"}, {"version", "2.3"}});
    web.service.addRecord(
        QStringLiteral("object"), QJsonObject {{"id", 30}, {"name", "Table"}, {"uuid", "{o30}"}});
    web.service.addRecord(QStringLiteral("nlp_extension"),
        QJsonObject {{"id", 61}, {"name", "left and right"}, {"uuid", "{n61}"}, {"version", "6.1"},
            {"xml_content", "<ext/>"}});

    ApiTest test;
    for (int step = ApiTest::Login; step <= ApiTest::SearchNlpExtensions; ++step)
        test.steps().enqueue(ApiTest::Test(step));
    test.methodFinished();
    ASSERT_EQ(runLoop(20000), 0);

    const QList<WebServiceLogEntry> &log = web.service.log();
    EXPECT_EQ(web.loggedMethods(),
        (QStringList {"get_user_session", "get_first_material", "get_first_object",
            "upload_material", "upload_material", "download_material",
            "download_material_xml_content", "download_object_xml_content", "download_object",
            "search_objects", "search_objects", "get_next_material", "get_next_object",
            "upload_nlp_extension", "get_first_nlp_extension", "get_next_nlp_extension",
            "download_nlp_extension", "download_nlp_xml_content", "search_nlp_extensions"}));
    ASSERT_EQ(log.size(), 19);
    const auto field
        = [&log](int step, const char *name) { return log.at(step).field(QLatin1String(name)); };

    // The diagnostics account, which the service knows.
    EXPECT_EQ(field(0, "login"), QByteArray(webDefaultTestLogin));
    EXPECT_EQ(field(0, "password"), QByteArray(webDefaultTestPassword));
    // Both uploads were stored for user 7, with their icons.
    EXPECT_EQ(field(3, "uuid"), QByteArray("2222-2222-22222222223"));
    EXPECT_EQ(field(3, "icon"), icon);
    EXPECT_EQ(field(3, "xml_content"), ApiTest::sampleNote());
    EXPECT_EQ(log.at(3).status, 200);
    EXPECT_EQ(field(4, "name"), QByteArray("qwerty"));
    EXPECT_EQ(field(4, "icon"), workingIcon);
    EXPECT_EQ(log.at(4).status, 200);
    EXPECT_EQ(field(5, "uuid"), QByteArray("1111-22222-3333333333"));
    // From the replies of steps 1 and 2.
    EXPECT_EQ(field(6, "uuid"), QByteArray("{m41}"));
    EXPECT_EQ(field(6, "version"), QByteArray("4.1"));
    EXPECT_EQ(field(7, "uuid"), QByteArray("{o23}"));
    EXPECT_EQ(field(7, "version"), QByteArray("2.3"));
    EXPECT_EQ(field(8, "version"), QByteArray("1.2211"));
    // One search object: the second send carries only the second keyword.
    EXPECT_EQ(log.at(9).fieldNames(), (QStringList {"keyword", "token"}));
    EXPECT_EQ(field(9, "keyword"), QByteArray("qwerty"));
    EXPECT_EQ(log.at(10).fieldNames(), (QStringList {"keyword", "token"}));
    EXPECT_EQ(field(10, "keyword"), QByteArray("qwertys"));
    EXPECT_EQ(field(11, "id"), QByteArray("41"));
    EXPECT_EQ(field(12, "id"), QByteArray("23"));
    EXPECT_EQ(field(13, "xml_content"), QByteArray("<junk/>"));
    EXPECT_FALSE(QUuid(QString::fromLatin1(field(13, "uuid"))).isNull());
    EXPECT_TRUE(field(13, "uuid").startsWith('{'));
    EXPECT_EQ(field(15, "id"), QByteArray("61"));
    EXPECT_EQ(field(16, "uuid"), QByteArray("{n61}"));
    EXPECT_EQ(field(16, "version"), QByteArray("6.1"));
    EXPECT_EQ(log.at(17).fieldNames(), (QStringList {"token", "uuid"}));
    EXPECT_EQ(field(17, "uuid"), QByteArray("{n61}"));
    EXPECT_EQ(field(18, "keyword"), QByteArray("left"));
    EXPECT_EQ(web.service.records(QStringLiteral("material")).size(), 4);
}

TEST_F(Diagnostics, AStepThatSendsNothingEndsTheSequence)
{
    // No "test_icon.png" in the working folder: step 4 sends nothing and step 5 never comes.
    ApiTest test;
    test.steps().enqueue(ApiTest::UploadWorkingFolderIconMaterial);
    test.steps().enqueue(ApiTest::DownloadMaterial);
    test.methodFinished();
    EXPECT_EQ(runLoop(1000), idle);
    EXPECT_TRUE(web.service.log().isEmpty());
    EXPECT_EQ(test.steps().size(), 1);
}

TEST_F(Diagnostics, ProjectStepsDoNotAdvance)
{
    ApiTest test;
    test.steps().enqueue(ApiTest::GetFirstZefmedia);
    test.steps().enqueue(ApiTest::GetNextZefmedia);
    test.methodFinished();
    EXPECT_EQ(runLoop(1500), idle);
    EXPECT_EQ(web.loggedMethods(), QStringList {"get_first_zefmedia"});
    EXPECT_EQ(test.steps().size(), 1);
}

TEST_F(Diagnostics, ProjectStepsFillTheirFields)
{
    // Step 23 reads its icon from a folder beside the working folder.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("restapi")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("work")));
    writeFile(QStringLiteral("restapi/test_icon.png"), "\x89PNG beside");
    ASSERT_TRUE(QDir::setCurrent(QDir(folder.path()).filePath(QStringLiteral("work"))));
    ApiTest upload;
    upload.steps().enqueue(ApiTest::UploadZefmedia);
    upload.methodFinished();
    ApiTest xml;
    xml.steps().enqueue(ApiTest::DownloadZefmediaXmlContent);
    xml.methodFinished();
    EXPECT_TRUE(WebServiceFixture::waitFor([this] { return web.service.log().size() == 2; }));
    for (const WebServiceLogEntry &entry : web.service.log()) {
        if (entry.apiMethod == QLatin1String("upload_zefmedia")) {
            EXPECT_EQ(entry.field(QStringLiteral("icon")), QByteArray("\x89PNG beside"));
            EXPECT_EQ(entry.field(QStringLiteral("uuid")), QByteArray("1111-1111-11111111111"));
            EXPECT_EQ(entry.field(QStringLiteral("user_id")), QByteArray("1"));
            EXPECT_EQ(entry.field(QStringLiteral("xml_content")), ApiTest::sampleNote());
        } else {
            EXPECT_EQ(entry.apiMethod, QStringLiteral("download_zefmedia_xml_content"));
            EXPECT_EQ(entry.fieldNames(), (QStringList {"token", "uuid"}));
        }
    }
}

TEST_F(Diagnostics, EmptyQueueEndsTheLoopAtOnce)
{
    ApiTest test;
    QTimer::singleShot(0, &test, &ApiTest::methodFinished);
    EXPECT_EQ(runLoop(5000), 0);
    EXPECT_TRUE(web.service.log().isEmpty());
}

TEST_F(Diagnostics, NothingIsSentBeyondThisComputer)
{
    for (const char *address : {"https://service.invalid", "http://192.0.2.1:8080", ""}) {
        QSettings().setValue(QStringLiteral("Web::BaseAddress"), QLatin1String(address));
        ApiTest test;
        WarningRecorder recorder;
        test.startTest();
        test.steps().enqueue(ApiTest::Login);
        test.methodFinished();
        EXPECT_EQ(runLoop(300), idle) << address;
        ASSERT_FALSE(WarningRecorder::warnings().isEmpty()) << address;
        EXPECT_EQ(WarningRecorder::warnings().first(),
            QStringLiteral(
                "The request diagnostics run only against a web service on this computer."));
        EXPECT_EQ(test.steps().size(), 1) << address;
    }
    EXPECT_TRUE(web.service.log().isEmpty());
}

TEST(DiagnosticsAccount, IsTheLoopbackServicesAndComesFromTheSettings)
{
    QSettings settings;
    settings.remove(QStringLiteral("Web::TestLogin"));
    settings.remove(QStringLiteral("Web::TestPassword"));
    EXPECT_EQ(webTestLogin(), LoopbackWebService::diagnosticsLogin());
    EXPECT_EQ(webTestPassword(), LoopbackWebService::diagnosticsPassword());
    settings.setValue(QStringLiteral("Web::TestLogin"), QStringLiteral("other"));
    EXPECT_EQ(webTestLogin(), QStringLiteral("other"));
    settings.remove(QStringLiteral("Web::TestLogin"));
    EXPECT_EQ(ApiTest::sampleNote().size(), 112);
}

TEST(LoopbackAddress, OnlyThisComputer)
{
    const struct
    {
        const char *address;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8080/api/", true},
        {"https://127.2.3.4/api/", true},
        {"http://localhost:1/api/", true},
        {"http://[::1]:80/api/", true},
        {"https://service.invalid/api/", false},
        {"http://127.0.0.1.example.invalid/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLoopbackAddress(QLatin1String(c.address)), c.loopback) << c.address;
}

TEST(TestAccessManagerPassThrough, SameReplyAsAPlainManager)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    const auto post = [&web](QNetworkAccessManager &manager) {
        QNetworkRequest request(QUrl(web.apiAddress() + QStringLiteral("get_user_session")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = manager.post(request,
            "login=diagnostics&password=loopback-diagnostics&token="
                + WebServiceFixture::testToken().toLatin1());
        EXPECT_TRUE(WebServiceFixture::waitFor([reply] { return reply->isFinished(); }));
        const QPair<int, QByteArray> answer(
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
        reply->deleteLater();
        return answer;
    };
    TestAccessManager diagnostics;
    QNetworkAccessManager plain;
    const auto throughDiagnostics = post(diagnostics);
    const auto throughPlain = post(plain);
    EXPECT_EQ(throughDiagnostics.first, 200);
    EXPECT_TRUE(throughDiagnostics.second.contains("\"user\":{"))
        << throughDiagnostics.second.constData();
    EXPECT_EQ(throughDiagnostics, throughPlain);
    ASSERT_EQ(web.service.log().size(), 2);
    EXPECT_EQ(web.service.log().at(0).body, web.service.log().at(1).body);
}

} // namespace
