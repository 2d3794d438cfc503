// The web image search client against the loopback web service's search path and pictures: the
// query items in order, downloads in finishing order with and without a wait, raw bytes, replies
// that give nothing, the links never fetched (local files, data, other hosts, past the count),
// redirects, the size and time limits, the offline and refused endpoints, the secrets kept out of
// the log, and the image texture node's "#" names through the installed search. The application
// proxy points at the service during every case, so a request meant for another computer shows in
// its log as a proxy request and fails the case.

#include "ltgooglesearchapi.h"
#include "ovstartup.h"

#include "lton_imagenode.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"
#include "webservice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// 39 characters, as the service's keys are; an engine id of 33.
const char TestKey[] = "AIzaTestKey0123456789abcdefghijklmnopqr";
const char TestEngine[] = "012345678901234567890:abcdefghijk";
const char TestReferer[] = "https://maker.example/ovaldra";

QByteArray encoded(int width, int height, QRgb colour, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Runs the event loop until done() holds or ms pass.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return done();
}

// Every message of the Qt log while it lives.
class MessageCapture
{
public:
    MessageCapture() { messages().clear(); m_previous = qInstallMessageHandler(record); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        messages().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

class ImageSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_unique<LoopbackWebService>();
        ASSERT_TRUE(service->listen(0));
        setConfiguration(service->imageSearchAddress());
        // Qt never proxies loopback hosts: whatever would go to another computer reaches the
        // service as a proxy request instead, and shows in its log.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), service->port()));
    }
    void TearDown() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        if (service) {
            for (const WebServiceLogEntry &entry : service->log())
                EXPECT_FALSE(entry.proxyRequest) << "sent to another computer: "
                                                 << entry.target.constData();
        }
        QSettings settings;
        for (const char *key : {"ImageSearch::Endpoint", "ImageSearch::ApiKey",
                 "ImageSearch::EngineId", "ImageSearch::Referer"})
            settings.remove(QLatin1String(key));
        LTGoogleSearchApi::readConfiguration();
    }

    static void setConfiguration(const QString &endpoint, const QString &key = TestKey)
    {
        QSettings settings;
        settings.setValue(QStringLiteral("ImageSearch::Endpoint"), endpoint);
        settings.setValue(QStringLiteral("ImageSearch::ApiKey"), key);
        settings.setValue(QStringLiteral("ImageSearch::EngineId"), QString::fromLatin1(TestEngine));
        settings.setValue(QStringLiteral("ImageSearch::Referer"), QString::fromLatin1(TestReferer));
    }

    // Serves body at /p/<name> with the Content-Type and answers the search with those links.
    QString serve(const QString &name, const QByteArray &body, const QByteArray &contentType,
        int delayMs = 0)
    {
        WebServiceResource resource;
        resource.contentType = contentType;
        resource.body = body;
        resource.delayMs = delayMs;
        service->setResource(QStringLiteral("/p/") + name, resource);
        return service->address() + QStringLiteral("/p/") + name;
    }

    // The paths of the logged requests, in order.
    QStringList loggedPaths() const
    {
        QStringList paths;
        for (const WebServiceLogEntry &entry : service->log()) {
            const int query = entry.target.indexOf('?');
            paths.append(QString::fromUtf8(query < 0 ? entry.target : entry.target.left(query)));
        }
        return paths;
    }

    std::unique_ptr<LoopbackWebService> service;
};

TEST_F(ImageSearch, TheSearchSendsItsItemsInOrderWithTheReferer)
{
    struct Case
    {
        const char *what;
        int offset;
        LTGoogleSearchApi::ImageSize size;
        QStringList names;
    };
    const QStringList basic = {"key", "cx", "searchType", "num"};
    const Case cases[] = {
        {"offset 0, no filter", 0, LTGoogleSearchApi::AnySize, basic + QStringList {"q"}},
        // start = offset + 1.
        {"offset 5", 5, LTGoogleSearchApi::AnySize, basic + QStringList {"start", "q"}},
        {"size large", 0, LTGoogleSearchApi::Large, basic + QStringList {"q", "imgSize"}},
    };
    for (const Case &c : cases) {
        service->clearLog();
        LTGoogleSearchApi client;
        client.setImageSize(c.size);
        client.searchImage(QStringLiteral("wood"), c.offset);
        client.waitForComplete();
        ASSERT_EQ(service->log().size(), 1) << c.what;
        const WebServiceLogEntry &entry = service->log().at(0);
        EXPECT_EQ(entry.method, QByteArray("GET")) << c.what;
        EXPECT_EQ(entry.fieldNames(), c.names) << c.what;
        EXPECT_EQ(entry.field("key"), QByteArray(TestKey)) << c.what;
        EXPECT_EQ(entry.field("cx"), QByteArray(TestEngine)) << c.what;
        EXPECT_EQ(entry.field("searchType"), QByteArray("image")) << c.what;
        EXPECT_EQ(entry.field("num"), QByteArray("1")) << c.what;
        EXPECT_EQ(entry.field("q"), QByteArray("wood")) << c.what;
        EXPECT_EQ(entry.header("Referer"), QByteArray(TestReferer)) << c.what;
        if (c.offset > 0)
            EXPECT_EQ(entry.field("start"), QByteArray("6")) << c.what;
        if (c.size == LTGoogleSearchApi::Large)
            EXPECT_EQ(entry.field("imgSize"), QByteArray("large")) << c.what;
    }
    // A query with reserved characters arrives as typed.
    service->clearLog();
    LTGoogleSearchApi client;
    client.searchImages(QStringLiteral("oak & pine+ash"), 3, 0);
    client.waitForComplete();
    ASSERT_EQ(service->log().size(), 1);
    EXPECT_EQ(service->log().at(0).field("q"), QByteArray("oak & pine+ash"));
    EXPECT_EQ(service->log().at(0).field("num"), QByteArray("3"));
}

TEST_F(ImageSearch, DownloadsComeInFinishingOrderAndTheWaitSignalsOnce)
{
    // The first link answers last.
    const QByteArray slow = encoded(5, 4, qRgb(255, 0, 0), "PNG");
    const QByteArray fast = encoded(3, 2, qRgb(0, 255, 0), "PNG");
    const QByteArray jpeg = encoded(8, 6, qRgb(0, 0, 255), "JPG");
    service->setImageSearchLinks({serve("slow.png", slow, "image/png", 900),
        serve("fast.png", fast, "image/png; charset=x"), serve("c.jpg", jpeg, "image/jpeg", 400)});

    LTGoogleSearchApi client;
    QSignalSpy complete(&client, &LTGoogleSearchApi::searchComplete);
    client.searchImages(QStringLiteral("stone"), 3, 0);
    client.waitForComplete();
    EXPECT_EQ(complete.count(), 1);
    const QList<QImage> images = client.foundImages();
    ASSERT_EQ(images.size(), 3);
    // The parameter after the type is no PNG type: the content told the format.
    EXPECT_EQ(images.at(0).size(), QSize(3, 2));
    EXPECT_EQ(images.at(1).size(), QSize(8, 6));
    EXPECT_EQ(images.at(2).size(), QSize(5, 4));
    EXPECT_EQ(client.foundImage().size(), QSize(3, 2));
    EXPECT_TRUE(client.foundImagesBA().isEmpty());

    // Bytes mode keeps the raw bodies; a new search discards the images found before.
    client.setStoreAsByteArray(true);
    client.searchImages(QStringLiteral("stone"), 3, 0);
    client.waitForComplete();
    EXPECT_EQ(complete.count(), 2);
    EXPECT_EQ(client.foundImagesBA(), QList<QByteArray>({fast, jpeg, slow}));
    EXPECT_TRUE(client.foundImage().isNull());
    EXPECT_TRUE(client.foundImages().isEmpty());
}

TEST_F(ImageSearch, WithoutAWaitTheDownloadsHappenAndNoSignalComes)
{
    const QByteArray png = encoded(2, 2, qRgb(1, 2, 3), "PNG");
    service->setImageSearchLinks({serve("a.png", png, "image/png"),
        serve("broken.png", "PNG? no, just text", "image/png")});
    LTGoogleSearchApi client;
    QSignalSpy complete(&client, &LTGoogleSearchApi::searchComplete);
    client.searchImages(QStringLiteral("grass"), 2, 0);
    ASSERT_TRUE(waitFor([&client]() { return client.foundImages().size() == 2; }));
    waitFor([]() { return false; }, 100);
    EXPECT_EQ(complete.count(), 0);
    // An undecodable body still counts, as a null image.
    int nulls = 0;
    for (const QImage &image : client.foundImages())
        nulls += image.isNull() ? 1 : 0;
    EXPECT_EQ(nulls, 1);
    // Nothing pending: the wait returns at once.
    client.waitForComplete();
    EXPECT_EQ(complete.count(), 0);
}

TEST_F(ImageSearch, RepliesWithoutPicturesCompleteAtOnce)
{
    struct Case
    {
        const char *what;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"no items", 200, "{\"kind\":\"customsearch#search\"}"},
        {"empty items", 200, "{\"items\":[]}"},
        {"error object", 403,
            "{\"error\":{\"code\":403,\"message\":\"The request is missing a valid API key.\"}}"},
        {"not JSON", 200, "<html><body>Service unavailable</body></html>"},
        {"items of no link", 200, "{\"items\":[{\"title\":\"x\"},7,\"y\",{\"link\":12}]}"},
    };
    for (const Case &c : cases) {
        WebServiceResource reply;
        reply.status = c.status;
        reply.contentType = "application/json";
        reply.body = c.body;
        service->setResource(LoopbackWebService::imageSearchPath(), reply);
        service->clearLog();
        LTGoogleSearchApi client;
        QSignalSpy complete(&client, &LTGoogleSearchApi::searchComplete);
        QElapsedTimer clock;
        clock.start();
        client.searchImages(QStringLiteral("marble"), 3, 0);
        client.waitForComplete();
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
        EXPECT_EQ(complete.count(), 1) << c.what;
        EXPECT_TRUE(client.foundImages().isEmpty()) << c.what;
        EXPECT_EQ(service->log().size(), 1) << c.what;
    }

    // Before any search there is nothing to wait for.
    LTGoogleSearchApi idle;
    QSignalSpy complete(&idle, &LTGoogleSearchApi::searchComplete);
    QElapsedTimer clock;
    clock.start();
    idle.waitForComplete();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(complete.count(), 0);
}

TEST_F(ImageSearch, OnlyHttpsAndLoopbackLinksUpToTheCountAreFetched)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray secret = encoded(4, 4, qRgb(9, 9, 9), "PNG");
    QFile file(folder.filePath(QStringLiteral("private.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(secret);
    file.close();

    const QByteArray a = encoded(2, 1, qRgb(10, 0, 0), "PNG");
    const QByteArray b = encoded(1, 2, qRgb(0, 10, 0), "PNG");
    service->setImageSearchLinks({
        QUrl::fromLocalFile(file.fileName()).toString(),
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(secret.toBase64()),
        QStringLiteral("qrc:/skins/grey/splash.png"),
        QStringLiteral("http://images.invalid/picture.png"),
        serve("a.png", a, "image/png"),
        serve("b.png", b, "image/png"),
        // Past the count of two.
        serve("c.png", a, "image/png"),
    });
    LTGoogleSearchApi client;
    client.setStoreAsByteArray(true);
    client.searchImages(QStringLiteral("anything"), 2, 0);
    client.waitForComplete();
    // Every link requested gives one entry, failed or not: two links were requested.
    EXPECT_EQ(client.foundImagesBA().size(), 2);
    EXPECT_FALSE(client.foundImagesBA().contains(secret));
    EXPECT_EQ(loggedPaths(),
        QStringList({LoopbackWebService::imageSearchPath(), "/p/a.png", "/p/b.png"}));

    // The selection alone, as the reply's text gives it.
    const QByteArray reply = "{\"items\":[{\"link\":\"file:///etc/passwd\"},"
                             "{\"link\":\"https://images.example/x.jpg\"},"
                             "{\"link\":\"http://localhost:8080/y.png\"},"
                             "{\"link\":\"ftp://images.example/z.png\"},"
                             "{\"link\":\"https:///no-host.png\"},"
                             "{\"link\":\"https://images.example/w.jpg\"}]}";
    EXPECT_EQ(LTGoogleSearchApi::selectImageLinks(reply, 2),
        QList<QUrl>({QUrl("https://images.example/x.jpg"), QUrl("http://localhost:8080/y.png")}));
    EXPECT_EQ(LTGoogleSearchApi::selectImageLinks(reply, 10).size(), 3);
    EXPECT_TRUE(LTGoogleSearchApi::selectImageLinks(reply, 0).isEmpty());
}

TEST_F(ImageSearch, RedirectsGoOnlyWhereALinkCould)
{
    const QByteArray png = encoded(3, 3, qRgb(7, 7, 7), "PNG");
    const QString target = serve("target.png", png, "image/png");
    struct Case
    {
        const char *what;
        QByteArray location;
        bool followed;
    };
    const Case cases[] = {
        {"to a loopback picture", target.toUtf8(), true},
        {"to a local file", "file:///etc/hostname", false},
        {"to a data address", "data:image/png;base64," + png.toBase64(), false},
        {"to another http host", "http://images.invalid/picture.png", false},
    };
    for (const Case &c : cases) {
        WebServiceResource redirect;
        redirect.status = 302;
        redirect.location = c.location;
        service->setResource(QStringLiteral("/redirect"), redirect);
        service->setImageSearchLinks({service->address() + QStringLiteral("/redirect")});
        service->clearLog();
        LTGoogleSearchApi client;
        client.setStoreAsByteArray(true);
        client.setTransferTimeout(2000);
        QElapsedTimer clock;
        clock.start();
        client.searchImage(QStringLiteral("x"), 0);
        client.waitForComplete();
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
        ASSERT_EQ(client.foundImagesBA().size(), 1) << c.what;
        EXPECT_EQ(client.foundImagesBA().at(0), c.followed ? png : QByteArray()) << c.what;
        EXPECT_EQ(loggedPaths().contains(QStringLiteral("/p/target.png")), c.followed) << c.what;
    }
}

TEST_F(ImageSearch, OversizedAndStalledDownloadsFailWithinTheirLimits)
{
    const QByteArray png = encoded(2, 2, qRgb(5, 5, 5), "PNG");
    WebServiceResource stalled;
    stalled.stall = true;
    service->setResource(QStringLiteral("/p/stalled.png"), stalled);
    const QString stalledLink = service->address() + QStringLiteral("/p/stalled.png");
    struct Case
    {
        const char *what;
        QStringList links;
        int transferTimeoutMs;
        int waitBoundMs;
        // Bodies in finishing order.
        QList<QByteArray> found;
        qint64 maxMs;
    };
    const Case cases[] = {
        {"33 MiB body", {serve("huge.png", QByteArray(33 * 1024 * 1024, 'x'), "image/png"),
                            serve("late.png", png, "image/png", 500)},
            15000, 30000, {QByteArray(), png}, 10000},
        {"stalled download, transfer limit", {stalledLink, serve("ok.png", png, "image/png")}, 300,
            30000, {png, QByteArray()}, 5000},
        {"stalled download, wait bound", {stalledLink}, 60000, 400, {QByteArray()}, 5000},
    };
    for (const Case &c : cases) {
        service->setImageSearchLinks(c.links);
        LTGoogleSearchApi client;
        client.setStoreAsByteArray(true);
        client.setTransferTimeout(c.transferTimeoutMs);
        client.setWaitBound(c.waitBoundMs);
        QSignalSpy complete(&client, &LTGoogleSearchApi::searchComplete);
        QElapsedTimer clock;
        clock.start();
        client.searchImages(QStringLiteral("x"), c.links.size(), 0);
        client.waitForComplete();
        EXPECT_LT(clock.elapsed(), c.maxMs) << c.what;
        EXPECT_EQ(client.foundImagesBA(), c.found) << c.what;
        EXPECT_EQ(complete.count(), 1) << c.what;
    }

    // A stalled search reply ends at its limit too.
    service->setResource(LoopbackWebService::imageSearchPath(), stalled);
    LTGoogleSearchApi client;
    client.setTransferTimeout(300);
    QElapsedTimer clock;
    clock.start();
    client.searchImage(QStringLiteral("x"), 0);
    client.waitForComplete();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(client.foundImages().isEmpty());
}

TEST_F(ImageSearch, OfflineAndRefusedEndpointsSendNothing)
{
    struct Case
    {
        const char *what;
        QString endpoint;
        QString key;
    };
    const Case cases[] = {
        {"no endpoint", QString(), QString::fromLatin1(TestKey)},
        {"no key", service->imageSearchAddress(), QString()},
        // Plain http to another computer would carry the key in the clear.
        {"http to another host", QStringLiteral("http://search.invalid/customsearch/v1"),
            QString::fromLatin1(TestKey)},
        {"no web address", QStringLiteral("file:///tmp/search.json"), QString::fromLatin1(TestKey)},
    };
    for (const Case &c : cases) {
        setConfiguration(c.endpoint, c.key);
        service->setImageSearchLinks({serve("a.png", encoded(1, 1, 0, "PNG"), "image/png")});
        service->clearLog();
        LTGoogleSearchApi client;
        QSignalSpy complete(&client, &LTGoogleSearchApi::searchComplete);
        QElapsedTimer clock;
        clock.start();
        client.searchImage(QStringLiteral("wood"), 0);
        client.waitForComplete();
        EXPECT_LT(clock.elapsed(), 1000) << c.what;
        EXPECT_EQ(complete.count(), 0) << c.what;
        waitFor([]() { return false; }, 100);
        EXPECT_TRUE(service->log().isEmpty()) << c.what;
        EXPECT_TRUE(client.foundImages().isEmpty()) << c.what;
    }
}

TEST_F(ImageSearch, TheKeyEngineRefererAndQueryStayOutOfTheLog)
{
    MessageCapture capture;
    const QString query = QStringLiteral("my private query");
    // A refused endpoint, an error reply and a search that cannot connect.
    setConfiguration(QStringLiteral("http://search.invalid/customsearch/v1"));
    LTGoogleSearchApi(nullptr).searchImage(query, 0);
    setConfiguration(service->imageSearchAddress());
    WebServiceResource error;
    error.status = 400;
    error.body = QByteArray("{\"error\":{\"message\":\"API key not valid: ") + TestKey + "\"}}";
    service->setResource(LoopbackWebService::imageSearchPath(), error);
    {
        LTGoogleSearchApi client;
        client.searchImage(query, 0);
        client.waitForComplete();
    }
    const QString address = service->imageSearchAddress();
    service.reset();
    setConfiguration(address);
    {
        LTGoogleSearchApi client;
        client.searchImage(query, 0);
        client.waitForComplete();
    }
    EXPECT_FALSE(capture.messages().isEmpty());
    for (const QString &message : capture.messages()) {
        for (const char *secret : {TestKey, TestEngine, TestReferer})
            EXPECT_FALSE(message.contains(QLatin1String(secret))) << message.toStdString();
        EXPECT_FALSE(message.contains(query)) << message.toStdString();
    }
}

class ImageSearchNode : public ImageSearch
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    // A new image node's carried bytes after its file name became name.
    static QByteArray bytesAfterNaming(const QString &name)
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        auto *node = dynamic_cast<LTOVNodes::NodeImage *>(
            object->addNode(LTOVNodes::NodeImage::m_descriptor.path, -1));
        EXPECT_NE(node, nullptr);
        if (!node)
            return QByteArray();
        auto *parameter = dynamic_cast<LTOVNodes::NodeImageFileNameParameter *>(
            node->paramContainer()->getParamByName(QStringLiteral("fileName")));
        EXPECT_NE(parameter, nullptr);
        if (!parameter)
            return QByteArray();
        parameter->setValue(name);
        return parameter->embeddedBytes();
    }
};

TEST_F(ImageSearchNode, AHashNameTakesTheFirstFoundPicture)
{
    const ImageSearchInstallation installation;
    const QByteArray png = encoded(6, 5, qRgb(120, 80, 40), "PNG");
    service->setImageSearchLinks({serve("wood.png", png, "image/png")});
    EXPECT_EQ(bytesAfterNaming(QStringLiteral("#wood")), png);
    ASSERT_FALSE(service->log().isEmpty());
    const WebServiceLogEntry &search = service->log().at(0);
    EXPECT_EQ(search.field("q"), QByteArray("wood"));
    EXPECT_EQ(search.field("imgSize"), QByteArray("large"));
    EXPECT_EQ(search.field("num"), QByteArray("1"));

    // With the service gone a new node ends without a picture, and nothing waits long.
    service.reset();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(bytesAfterNaming(QStringLiteral("#wood")).isEmpty());
    EXPECT_LT(clock.elapsed(), qint64(LTGoogleSearchApi::defaultWaitBoundMs));
}

TEST(ImageSearchInstall, TheInstallationIsRemovedWhenItGoes)
{
    EXPECT_EQ(LTOVNodes::imageSearch(), nullptr);
    {
        const ImageSearchInstallation installation;
        EXPECT_NE(dynamic_cast<OVWebImageSearch *>(LTOVNodes::imageSearch()), nullptr);
    }
    EXPECT_EQ(LTOVNodes::imageSearch(), nullptr);
}

} // namespace
