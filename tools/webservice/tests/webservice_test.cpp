// The loopback web service read through a raw socket on 127.0.0.1: the limits of what it reads
// (Content-Length bodies only, heads up to 64 KiB, bodies up to 64 MiB), requests meant for a
// proxy, the token check, keep-alive, the path after "/api/", and the fields of form and
// multipart bodies as the log keeps them; the diagnostics account, the checks of the cloud tokens
// and the render secret, and the render service's PNG files.

#include "webservice.h"
#include "webservicepng.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QByteArray token = QByteArray("0123456789abcdef").repeated(8);

// The socket's bytes once ms have passed or the connection closed, whatever comes first; stops
// early when stop(bytes) holds.
QByteArray receive(QTcpSocket &socket, int ms, const std::function<bool(const QByteArray &)> &stop)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        bytes += socket.readAll();
        if (stop(bytes) || socket.state() == QAbstractSocket::UnconnectedState)
            break;
        QThread::msleep(1);
    }
    return bytes + socket.readAll();
}

// The count of complete replies (head and Content-Length body) in bytes.
int replyCount(const QByteArray &bytes)
{
    int count = 0;
    int pos = 0;
    while (true) {
        const int head = bytes.indexOf("\r\n\r\n", pos);
        if (head < 0)
            return count;
        const int length = bytes.indexOf("Content-Length: ", pos);
        const int lengthEnd = bytes.indexOf("\r\n", length);
        const int size = bytes.mid(length + 16, lengthEnd - length - 16).toInt();
        if (bytes.size() < head + 4 + size)
            return count;
        ++count;
        pos = head + 4 + size;
    }
}

QByteArray post(const QByteArray &path, const QByteArray &body,
    const QByteArray &type = "application/x-www-form-urlencoded")
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class WebService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.setToken(QString::fromLatin1(token));
        ASSERT_TRUE(service.listen(0));
    }

    // Sends bytes on a new connection and returns what came back within ms (or replies replies).
    QByteArray exchange(const QByteArray &bytes, int replies = 1, int ms = 3000)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service.port());
        if (!socket.waitForConnected(3000))
            return QByteArray();
        socket.write(bytes);
        return receive(socket, ms, [replies](const QByteArray &b) { return replyCount(b) >= replies; });
    }

    LoopbackWebService service;
};

TEST_F(WebService, RefusedRequestsGetTheirStatus)
{
    struct Case
    {
        const char *what;
        QByteArray request;
        const char *status;
    };
    const Case cases[] = {
        {"no Content-Length", "POST /api/get_product_version HTTP/1.1\r\nHost: x\r\n\r\n",
            "HTTP/1.1 411 "},
        {"chunked", "POST /api/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
            "HTTP/1.1 411 "},
        {"body over 64 MiB", "POST /api/x HTTP/1.1\r\nContent-Length: 67108865\r\n\r\n",
            "HTTP/1.1 413 "},
        {"head over 64 KiB",
            "POST /api/x HTTP/1.1\r\nX-Long: " + QByteArray(65 * 1024, 'a') + "\r\n\r\n",
            "HTTP/1.1 431 "},
        {"not a request line", "HELLO\r\n\r\n", "HTTP/1.1 400 "},
        {"GET", "GET /api/get_product_version HTTP/1.1\r\n\r\n", "HTTP/1.1 405 "},
        {"no token", post("/api/get_product_version", "product=ovaldra"), "HTTP/1.1 403 "},
        {"token of the wrong form", post("/api/get_product_version", "token=" + token.toUpper()),
            "HTTP/1.1 403 "},
        {"other token",
            post("/api/get_product_version", "token=" + QByteArray("f").repeated(128)),
            "HTTP/1.1 403 "},
        {"unknown method", post("/api/no_such_method", "token=" + token), "HTTP/1.1 404 "},
        {"proxy request", "GET http://service.invalid/api/x HTTP/1.1\r\nHost: service.invalid\r\n\r\n",
            "HTTP/1.1 502 "},
    };
    for (const Case &c : cases) {
        const QByteArray reply = exchange(c.request);
        EXPECT_TRUE(reply.startsWith(c.status)) << c.what << ": " << reply.left(40).constData();
    }
    // Every request was logged, the proxy one as such.
    ASSERT_EQ(service.log().size(), int(std::size(cases)));
    EXPECT_TRUE(service.log().last().proxyRequest);
    EXPECT_EQ(service.log().last().target, QByteArray("http://service.invalid/api/x"));
}

TEST_F(WebService, KeepAliveAndThePathAfterApi)
{
    const QByteArray body = "product=ovaldra&token=" + token;
    const QByteArray reply
        = exchange(post("/a/api/b/get_product_version", body) + post("/api/get_product_version", body), 2);
    EXPECT_EQ(replyCount(reply), 2);
    ASSERT_EQ(service.log().size(), 2);
    EXPECT_EQ(service.log().at(0).apiMethod, QStringLiteral("b/get_product_version"));
    EXPECT_EQ(service.log().at(1).apiMethod, QStringLiteral("get_product_version"));
    EXPECT_EQ(service.log().at(0).connection, service.log().at(1).connection);
    EXPECT_TRUE(reply.contains("{\"version\":\"1.6\"}"));
}

TEST_F(WebService, FormAndMultipartFieldsInOrder)
{
    exchange(post("/api/search_objects", "keyword=a%20b%26c%2Bd+e&token=" + token + "&empty="));
    ASSERT_EQ(service.log().size(), 1);
    const WebServiceLogEntry &form = service.log().first();
    EXPECT_EQ(form.fieldNames(), (QStringList {"keyword", "token", "empty"}));
    EXPECT_EQ(form.field(QStringLiteral("keyword")), QByteArray("a b&c+d e"));

    const QByteArray boundary = "---------------------------0123456789abcdef0123456789abcdef";
    const QByteArray body = "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"icon\"; filename=\"icon\"\r\nContent-Type: "
          "image/png\r\n\r\n"
        + QByteArray("\x89PNG\r\n--\x00", 9) + "\r\n--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nChair\r\n--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token + "\r\n--" + boundary
        + "--\r\n";
    exchange(post("/api/upload_object", body, "multipart/form-data; boundary=" + boundary));
    ASSERT_EQ(service.log().size(), 2);
    const WebServiceLogEntry &multipart = service.log().last();
    EXPECT_EQ(multipart.body, body);
    ASSERT_EQ(multipart.fields.size(), 3);
    EXPECT_EQ(multipart.fields.at(0).name, QStringLiteral("icon"));
    EXPECT_EQ(multipart.fields.at(0).fileName, QStringLiteral("icon"));
    EXPECT_EQ(multipart.fields.at(0).contentType, QByteArray("image/png"));
    EXPECT_EQ(multipart.fields.at(0).value, QByteArray("\x89PNG\r\n--\x00", 9));
    EXPECT_EQ(multipart.fields.at(1).name, QStringLiteral("name"));
    EXPECT_TRUE(multipart.fields.at(1).fileName.isEmpty());
    EXPECT_TRUE(multipart.fields.at(1).contentType.isEmpty());
    // The upload lacks most of its fields: refused with the service's reasons.
    EXPECT_EQ(multipart.status, 422);

    // A body cut inside a part is no multipart body.
    exchange(post("/api/upload_object", body.left(body.size() - 20), "multipart/form-data; boundary=" + boundary));
    EXPECT_EQ(service.log().last().status, 400);
}

// The fields of a request as the endpoint table takes them.
QList<WebServiceHttp::Field> fields(const QList<QPair<QString, QByteArray>> &pairs)
{
    QList<WebServiceHttp::Field> list;
    for (const auto &pair : pairs)
        list.append({pair.first, pair.second, QByteArray(), QString()});
    return list;
}

TEST(WebServiceAnswers, DiagnosticsAccountIsSeeded)
{
    LoopbackWebService service;
    const LoopbackWebService::Reply reply = service.answer(QStringLiteral("get_user_session"),
        fields({{"login", LoopbackWebService::diagnosticsLogin().toUtf8()},
            {"password", LoopbackWebService::diagnosticsPassword().toUtf8()}, {"token", token}}));
    const QJsonObject user = QJsonDocument::fromJson(reply.body).object().value("user").toObject();
    EXPECT_EQ(user.value("user_id").toInt(), LoopbackWebService::diagnosticsUserId);
    // Only a hash of the password is kept, and it is never sent.
    EXPECT_FALSE(reply.body.contains("password"));
}

TEST(WebServiceAnswers, CloudTokensAndRenderSecretAreChecked)
{
    const QByteArray secret = QByteArray("Ab3+").repeated(20) + "xyz";
    const QByteArray cloudToken = QByteArray("ABCDEFGHIJKLMNO").repeated(3);
    struct Case
    {
        const char *method;
        QList<QPair<QString, QByteArray>> fields;
        int status;
    };
    const Case cases[] = {
        {"render_with_text", {{"token", token}}, 403},
        {"render_with_text", {{"secret", secret.left(82)}, {"token", token}}, 403},
        {"render_with_text", {{"secret", secret}, {"token", token}}, 200},
        {"images", {{"cloud_image", "png"}, {"token", token}}, 403},
        {"images", {{"cloud_image", "png"}, {"secret_token", cloudToken.toLower()}, {"token", token}}, 403},
        {"images", {{"cloud_image", "png"}, {"secret_token", cloudToken}, {"token", token}}, 200},
        {"api/send_message", {{"app_token", token.toUpper()}, {"token", token}}, 403},
        {"api/send_message", {{"app_token", token}, {"token", token}}, 200},
    };
    for (const Case &c : cases) {
        LoopbackWebService service;
        EXPECT_EQ(service.answer(QLatin1String(c.method), fields(c.fields)).status, c.status)
            << c.method;
    }
    // A configured value must be met exactly.
    LoopbackWebService service;
    service.setRenderSecret(QString::fromLatin1(secret));
    QByteArray other = secret;
    other[0] = 'B';
    EXPECT_EQ(service.answer(QStringLiteral("ulmo_get_base_graphs"),
                  fields({{"secret", other}, {"token", token}}))
                  .status,
        403);
    EXPECT_EQ(service.answer(QStringLiteral("ulmo_get_base_graphs"),
                  fields({{"secret", secret}, {"token", token}}))
                  .status,
        200);
}

TEST(WebServicePng, GradientFile)
{
    const QByteArray png = WebServicePng::gradient(3, 2);
    ASSERT_TRUE(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    // IHDR: length 13, width 3, height 2, 8 bits, RGB, deflate, adaptive filters, no interlace.
    EXPECT_EQ(png.mid(8, 8), QByteArray("\0\0\0\x0dIHDR", 8));
    EXPECT_EQ(png.mid(16, 13), QByteArray("\0\0\0\x03\0\0\0\x02\x08\x02\0\0\0", 13));
    // The end chunk, whose checksum every PNG file shares: the CRC-32 is right.
    EXPECT_TRUE(png.endsWith(QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12)));
    // The pixel rows: a filter byte, then red growing to the right, green downwards, blue 128.
    const int idatLength = (uchar(png.at(33)) << 24) | (uchar(png.at(34)) << 16)
        | (uchar(png.at(35)) << 8) | uchar(png.at(36));
    ASSERT_EQ(png.mid(37, 4), QByteArray("IDAT"));
    const QByteArray rows = qUncompress(QByteArray("\0\0\0\x14", 4) + png.mid(41, idatLength));
    EXPECT_EQ(rows,
        QByteArray("\0\x00\x00\x80\x7f\x00\x80\xff\x00\x80"
                   "\0\x00\xff\x80\x7f\xff\x80\xff\xff\x80",
            20));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

// GET routes: the image search answers its links as "items" and logs the query items as fields,
// pictures go out with their own Content-Type, a redirect with its Location, an unknown path is
// 404, and a method path still takes POST alone.
TEST_F(WebService, GetRoutesAnswerTheImageSearchAndPictures)
{
    service.setImageSearchLinks({QStringLiteral("http://127.0.0.1:1/a.png")});
    WebServiceResource picture;
    picture.contentType = "image/png; charset=x";
    picture.body = "not really a png";
    service.setResource(QStringLiteral("/pictures/a.png"), picture);
    WebServiceResource redirect;
    redirect.status = 302;
    redirect.location = "http://127.0.0.1:1/pictures/a.png";
    service.setResource(QStringLiteral("/redirect"), redirect);

    const QByteArray search
        = exchange("GET /customsearch/v1?key=k&q=wood+grain HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(search.startsWith("HTTP/1.1 200 "));
    const QByteArray body = search.mid(search.indexOf("\r\n\r\n") + 4);
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(reply.value("items").toArray().at(0).toObject().value("link").toString(),
        QStringLiteral("http://127.0.0.1:1/a.png"));
    ASSERT_EQ(service.log().size(), 1);
    EXPECT_EQ(service.log().at(0).fieldNames(), QStringList({"key", "q"}));
    EXPECT_EQ(service.log().at(0).field("q"), QByteArray("wood grain"));

    const QByteArray pictureReply = exchange("GET /pictures/a.png HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(pictureReply.contains("\r\nContent-Type: image/png; charset=x\r\n"));
    EXPECT_TRUE(pictureReply.endsWith("\r\n\r\nnot really a png"));
    const QByteArray redirectReply = exchange("GET /redirect HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(redirectReply.startsWith("HTTP/1.1 302 "));
    EXPECT_TRUE(redirectReply.contains("\r\nLocation: http://127.0.0.1:1/pictures/a.png\r\n"));
    EXPECT_TRUE(exchange("GET /nothing HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 "));
    EXPECT_TRUE(exchange("GET /api/get_product_version HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 405 "));
}

namespace {

// A render of the text-to-scene service is one of the user's pictures at once, with a picture
// of the asked size (capped at maxRenderSide) that fetch_icon hands out.
TEST(WebServiceAnswers, ARenderBecomesAPictureOfTheUser)
{
    LoopbackWebService service;
    const LoopbackWebService::Reply sent = service.answer(QStringLiteral("render_image"),
        fields({{"user_id", "17"}, {"width", "640"}, {"height", "40"}, {"quality", "2"},
            {"title", "Chair"}, {"text", "a red chair"}, {"token", token}}));
    EXPECT_EQ(sent.status, 200);
    const QJsonObject images = QJsonDocument::fromJson(
        service.answer(QStringLiteral("get_available_images"), fields({{"user_id", "17"}, {"token", token}}))
            .body)
                                   .object();
    ASSERT_EQ(images.size(), 1);
    const QString id = images.keys().first();
    EXPECT_EQ(images.value(id).toObject().value("title").toString(), QStringLiteral("Chair"));
    EXPECT_TRUE(QJsonDocument::fromJson(service.answer(QStringLiteral("get_available_images"),
                                            fields({{"user_id", "18"}, {"token", token}}))
                                            .body)
                    .object()
                    .isEmpty());
    const QJsonObject icon = QJsonDocument::fromJson(
        service.answer(QStringLiteral("fetch_icon"),
                   fields({{"id", id.toLatin1()}, {"image_type", "Image"}, {"token", token}}))
            .body)
                                 .object();
    // 640 is capped at 512; 40 stays.
    EXPECT_EQ(QByteArray::fromBase64(icon.value("icon").toString().toLatin1()),
        WebServicePng::gradient(LoopbackWebService::maxRenderSide, 40));
}

} // namespace

// A stopped service takes no connection and closes the open ones at once, a stalled request's
// among them; started again it answers.
TEST_F(WebService, StopClosesEveryConnectionAndTakesNoNewOne)
{
    WebServiceFault fault;
    fault.kind = WebServiceFault::Stall;
    service.setFault(QStringLiteral("get_product_version"), fault);
    QTcpSocket held;
    held.connectToHost(QHostAddress::LocalHost, service.port());
    ASSERT_TRUE(held.waitForConnected(3000));
    held.write(post("/api/get_product_version", "token=" + token));
    QElapsedTimer clock;
    clock.start();
    while (service.log().isEmpty() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(service.log().size(), 1);
    const quint16 port = service.port();

    service.stop();
    EXPECT_FALSE(service.isListening());
    EXPECT_EQ(service.port(), port);
    const QByteArray left = receive(held, 3000, [](const QByteArray &) { return false; });
    EXPECT_TRUE(left.isEmpty());
    EXPECT_EQ(held.state(), QAbstractSocket::UnconnectedState);
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(refused.waitForConnected(1000));

    service.clearFaults();
    ASSERT_TRUE(service.listen(0));
    EXPECT_TRUE(exchange(post("/api/get_product_version", "token=" + token)).startsWith("HTTP/1.1 200 "));
}

// A library folder offers each file as a record with the name and version of its describing
// element: a template's "template" element, which its writer puts after the graph, far into the
// file, and an extension's root element; texts as Base64 of UTF-16 or plain.
TEST(WebServiceLibrary, RecordsCarryTheVersionOfTheDescribingElement)
{
    const auto utf16 = [](const QString &text) {
        QByteArray bytes("\xff\xfe", 2);
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes.toBase64();
    };
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("templates/objects_v2")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("nlpextensions_v2")));
    const QString templateUuid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    const QString extensionUuid = QStringLiteral("{21111111-2222-3333-4444-555555555555}");
    {
        QFile file(root.filePath(QStringLiteral("templates/objects_v2/") + templateUuid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A graph of more than 4 KiB whose nodes carry names and versions of their own.
        QByteArray graph = "<graph>\n  <nodes>\n";
        for (int i = 0; i < 200; ++i)
            graph += "    <node name=\"" + utf16(QStringLiteral("node")) + "\" version=\"9\"/>\n";
        graph += "  </nodes>\n  <template name=\"" + utf16(QStringLiteral("Lamp")) + "\" version=\""
            + utf16(QStringLiteral("1.2")) + "\"/>\n</graph>\n";
        ASSERT_GT(graph.size(), 4096);
        file.write(graph);
    }
    {
        QFile file(root.filePath(QStringLiteral("nlpextensions_v2/") + extensionUuid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE NLPExtension>\n<NLPExtension name=\"Metre\" version=\"01.100\"/>\n");
    }
    LoopbackWebService service;
    QString error;
    ASSERT_TRUE(service.loadLibrary(root.path(), &error)) << qPrintable(error);
    ASSERT_EQ(service.records(QStringLiteral("object")).size(), 1);
    const QJsonObject lamp = service.records(QStringLiteral("object")).first();
    EXPECT_EQ(lamp.value("uuid").toString(), templateUuid);
    EXPECT_EQ(lamp.value("name").toString(), QStringLiteral("Lamp"));
    EXPECT_EQ(lamp.value("version").toString(), QStringLiteral("1.2"));
    ASSERT_EQ(service.records(QStringLiteral("nlp_extension")).size(), 1);
    const QJsonObject metre = service.records(QStringLiteral("nlp_extension")).first();
    EXPECT_EQ(metre.value("name").toString(), QStringLiteral("Metre"));
    EXPECT_EQ(metre.value("version").toString(), QStringLiteral("01.100"));
}

// The example records that the README offers with --data load, each kind newer than the starter
// library's item of its uuid, with an account to log in with.
TEST(WebServiceLibrary, TheExampleDataLoads)
{
    LoopbackWebService service;
    QString error;
    ASSERT_TRUE(service.loadData(
        QStringLiteral(OVALDRA_WEBSERVICE_EXAMPLES "/newer-content.json"), &error))
        << qPrintable(error);
    for (const char *family : {"object", "material", "nlp_extension", "ov_script"}) {
        SCOPED_TRACE(family);
        ASSERT_EQ(service.records(QLatin1String(family)).size(), 1);
        const QJsonObject record = service.records(QLatin1String(family)).first();
        EXPECT_EQ(record.value("version").toString(), QStringLiteral("1.1"));
        EXPECT_FALSE(record.value("xml_content").toString().isEmpty());
    }
    const QJsonObject user = QJsonDocument::fromJson(
        service.answer(QStringLiteral("get_user_session"),
                   fields({{"login", "anna"}, {"password", "loopback-anna"}, {"token", token}}))
            .body)
                                 .object()
                                 .value("user")
                                 .toObject();
    EXPECT_EQ(user.value("user_id").toInt(), 17);
}

// An item the service holds in several versions (the starter library's and a newer one of the
// example data, or an upload over an older one) is listed once, at its newest version by the
// program's version rule, whichever was loaded first; a download without a version gives that
// newest one, a download of a version asked for gives that version.
TEST(WebServiceLibrary, AnItemIsListedAndDownloadedAtItsNewestVersion)
{
    struct Case
    {
        const char *name;
        QStringList versions; // in the order the records are added
        QString newest;
    };
    const Case cases[] = {
        {"the library's first", {"01.000", "1.1"}, "1.1"},
        {"the newer first", {"1.1", "01.000"}, "1.1"},
        // 1.10 is ten, above nine: no decimal reading.
        {"by components", {"1.10", "1.9"}, "1.10"},
        {"no version text is never the newer", {"abc", "0.1", "zz"}, "0.1"},
    };
    const QString uuid = QStringLiteral("{f7f3c22d-bf9f-401b-a046-4155f5c8cfca}");
    const QString other = QStringLiteral("{0e9c1f55-3c1f-4a86-9a57-1c1d5e0a9d21}");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackWebService service;
        for (const QString &version : c.versions) {
            for (const char *family : {"ov_script", "object"})
                service.addRecord(QLatin1String(family),
                    QJsonObject {{"name", "Stack of Boxes"}, {"uuid", uuid}, {"version", version},
                        {"xml_content", "content " + version}});
        }
        service.addRecord(QStringLiteral("object"),
            QJsonObject {{"name", "Other"}, {"uuid", other}, {"version", "1"},
                {"xml_content", "other"}});

        const QJsonObject scripts = QJsonDocument::fromJson(
            service.answer(QStringLiteral("get_ov_scripts"), fields({{"token", token}})).body)
                                        .object();
        ASSERT_EQ(scripts.size(), 1);
        EXPECT_EQ(scripts.value("Stack of Boxes").toObject().value("version").toString(), c.newest);

        const QJsonObject objects = QJsonDocument::fromJson(
            service.answer(QStringLiteral("get_available_objects"), fields({{"token", token}})).body)
                                        .object();
        ASSERT_EQ(objects.size(), 2);
        QStringList listed;
        for (const QJsonValue &entry : objects)
            listed << entry.toObject().value("name").toString() + " "
                    + entry.toObject().value("version").toString();
        listed.sort();
        EXPECT_EQ(listed, (QStringList {"Other 1", "Stack of Boxes " + c.newest}));

        const auto content = [&](const char *method, const QList<QPair<QString, QByteArray>> &asked) {
            QList<QPair<QString, QByteArray>> all = asked;
            all.append({"token", token});
            const QJsonObject reply
                = QJsonDocument::fromJson(service.answer(QLatin1String(method), fields(all)).body)
                      .object();
            return reply.value(reply.keys().value(0)).toObject().value("xml_content").toString();
        };
        EXPECT_EQ(content("download_ov_script_xml_content", {{"uuid", uuid.toUtf8()}}),
            "content " + c.newest);
        EXPECT_EQ(content("download_object_xml_content",
                      {{"uuid", uuid.toUtf8()}, {"version", c.versions.first().toUtf8()}}),
            "content " + c.versions.first());
    }
}
