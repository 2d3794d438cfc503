// The dispatcher against the loopback web service: the request address, transport headers and
// body as the service receives them, the inactivity time-out (at 200 ms), cancelling and sending
// again, completion bookkeeping, requests deleted in flight, replies ended by network faults or
// oversized, HTTP error statuses, addresses that open no socket, TLS with an untrusted
// certificate, and the application proxy. Everything listens on and talks to 127.0.0.1 only; the
// one other host name, service.invalid, only ever goes to the loopback proxy.

#include "apiinteractor.h"
#include "abstractapimethod.h"
#include "recordrequests.h"
#include "warningrecorder.h"
#include "wdsgrequests.h"
#include "webservicefixture.h"

#include <QFile>
#include <QNetworkProxy>
#include <QPointer>
#include <QSignalSpy>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A request with a free method name and fields.
class ProbeMethod : public AbstractApiMethod
{
public:
    explicit ProbeMethod(const QString &name = QStringLiteral("probe"))
        : m_name(name)
    { }
    QString methodName() const override { return m_name; }
    using AbstractApiMethod::setParam;

private:
    QString m_name;
};

class ApiInteractorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(web.listening); }

    // Waits a little longer than the cases' time-out, to see that nothing else arrives.
    static void settle(int ms = 400)
    {
        WebServiceFixture::waitFor([] { return false; }, ms);
    }

    WebServiceFixture web;
};

TEST_F(ApiInteractorTest, AddressHeadersAndBodyAsTheServiceReceivesThem)
{
    for (const QString &base : {web.service.address() + QStringLiteral("/api"), web.apiAddress()}) {
        web.service.clearLog();
        ApiInteractor dispatcher(base);
        WDSGProductVersion request;
        request.setProductName(QStringLiteral("ovaldra"));
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        const QByteArray body = request.data();
        dispatcher.executeMethod(&request);
        EXPECT_TRUE(dispatcher.isMethodInProgress(&request));
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; })) << qPrintable(base);
        EXPECT_FALSE(dispatcher.isMethodInProgress(&request));

        ASSERT_EQ(web.service.log().size(), 1);
        const WebServiceLogEntry &entry = web.service.log().first();
        EXPECT_EQ(entry.method, QByteArray("POST"));
        EXPECT_EQ(entry.target, QByteArray("/api/get_product_version")) << qPrintable(base);
        EXPECT_EQ(entry.header("Connection").toLower(), QByteArray("keep-alive"));
        EXPECT_EQ(entry.header("Content-Length"), QByteArray::number(body.size()));
        EXPECT_EQ(entry.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        EXPECT_EQ(entry.body, body);
        EXPECT_EQ(entry.fieldNames(), (QStringList {"product", "token"}));
        EXPECT_EQ(request.response().value(QStringLiteral("version")).toString(), QStringLiteral("1.6"));
        EXPECT_TRUE(request.errorString().isEmpty());
    }
}

TEST_F(ApiInteractorTest, KeepAliveReusesTheConnection)
{
    ApiInteractor dispatcher(web.apiAddress());
    WDSGProductVersion request;
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    for (int i = 1; i <= 3; ++i) {
        dispatcher.executeMethod(&request);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == i; }));
    }
    ASSERT_EQ(web.service.log().size(), 3);
    EXPECT_EQ(web.service.log().at(0).connection, web.service.log().at(2).connection);
}

TEST_F(ApiInteractorTest, DataEvery100MsNeverTimesOutAt200Ms)
{
    WebServiceFault trickle;
    trickle.kind = WebServiceFault::Trickle;
    trickle.pieces = 11;
    trickle.intervalMs = 100;
    trickle.body = "{\"version\":\"1.6\",\"padding\":\"" + QByteArray(200, 'x') + "\"}";
    web.service.setFault(QStringLiteral("get_product_version"), trickle);
    ApiInteractor dispatcher(web.apiAddress());
    dispatcher.setTimeoutInterval(200);
    WDSGProductVersion request;
    request.setProductName(QStringLiteral("ovaldra"));
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    QElapsedTimer clock;
    clock.start();
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }));
    // Ten intervals of 100 ms: five times the time-out, with data all along.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(request.response().value(QStringLiteral("version")).toString(), QStringLiteral("1.6"));
    EXPECT_EQ(request.reply()->error(), QNetworkReply::NoError);
}

TEST_F(ApiInteractorTest, SilenceAbortsWithOneFinishedAndNoResult)
{
    WebServiceFault stall;
    stall.kind = WebServiceFault::Stall;
    web.service.setFault(QStringLiteral("get_product_version"), stall);
    ApiInteractor dispatcher(web.apiAddress());
    dispatcher.setTimeoutInterval(200);
    WDSGProductVersion request;
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }, 3000));
    settle();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(request.result().isValid());
    EXPECT_EQ(request.reply()->error(), QNetworkReply::OperationCanceledError);
    EXPECT_FALSE(request.errorString().isEmpty());
    EXPECT_FALSE(dispatcher.isMethodInProgress(&request));
}

TEST_F(ApiInteractorTest, WithoutTimeoutsAStalledRequestStaysInProgress)
{
    WebServiceFault stall;
    stall.kind = WebServiceFault::Stall;
    web.service.setFault(QStringLiteral("probe"), stall);
    ApiInteractor dispatcher(web.apiAddress());
    dispatcher.setTimeoutInterval(100);
    dispatcher.disableTimeouts(true);
    ProbeMethod request;
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    dispatcher.executeMethod(&request);
    settle(500);
    EXPECT_TRUE(dispatcher.isMethodInProgress(&request));
    dispatcher.abortMethod(&request);
    settle(200);
    EXPECT_FALSE(dispatcher.isMethodInProgress(&request));
    EXPECT_EQ(request.reply(), nullptr);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(ApiInteractorTest, TransportFaultsAreNotParsedHttpStatusesAre)
{
    // A record followed by padding: any prefix that ends inside the padding still reads as the
    // record if it is parsed.
    const QByteArray record = "{\"object\":{\"name\":\"Chair\",\"uuid\":\"{u}\"},\"padding\":\""
        + QByteArray(400, 'x') + "\"}";
    struct Case
    {
        const char *what;
        WebServiceFault fault;
        bool parsed;
    };
    WebServiceFault cut;
    cut.kind = WebServiceFault::Trickle;
    cut.pieces = 10;
    cut.intervalMs = 20;
    cut.cutAfterPieces = 6;
    cut.body = record;
    WebServiceFault closed;
    closed.kind = WebServiceFault::CloseWithoutReply;
    WebServiceFault serverError;
    serverError.kind = WebServiceFault::RawReply;
    serverError.status = 500;
    serverError.body = record;
    WebServiceFault notFound = serverError;
    notFound.status = 404;
    const Case cases[] = {
        {"trickle cut by a close", cut, false},
        {"close without reply", closed, false},
        {"status 500", serverError, true},
        {"status 404", notFound, true},
    };
    for (const Case &c : cases) {
        web.service.setFault(QStringLiteral("download_object"), c.fault);
        ApiInteractor dispatcher(web.apiAddress());
        class Download : public AbstractDownloadMethod
        {
        public:
            Download()
                : AbstractDownloadMethod(QStringLiteral("object"))
            { }
            QString methodName() const override { return QStringLiteral("download_object"); }
        } request;
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&request);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; })) << c.what;
        settle(100);
        EXPECT_EQ(finished.count(), 1) << c.what;
        EXPECT_EQ(request.isSuccess(), c.parsed) << c.what;
        EXPECT_EQ(request.name(), c.parsed ? QStringLiteral("Chair") : QString()) << c.what;
        EXPECT_FALSE(request.errorString().isEmpty()) << c.what;
    }
}

TEST_F(ApiInteractorTest, AReplyAnnouncedBeyond128MiBIsAborted)
{
    WebServiceFault huge;
    huge.kind = WebServiceFault::RawReply;
    huge.body = "{\"version\":\"9\"";
    huge.announcedLength = ApiInteractor::maxReplyBodyBytes + 1;
    web.service.setFault(QStringLiteral("get_product_version"), huge);
    ApiInteractor dispatcher(web.apiAddress());
    // No time-out: only the size limit can end this reply.
    dispatcher.disableTimeouts(true);
    WDSGProductVersion request;
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    WarningRecorder recorder;
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(request.reply()->error(), QNetworkReply::OperationCanceledError);
    EXPECT_FALSE(request.result().isValid());
    EXPECT_EQ(WarningRecorder::warnings().size(), 1);
}

TEST_F(ApiInteractorTest, CancelThenSendAgainFinishesOnce)
{
    ApiInteractor dispatcher(web.apiAddress());
    WDSGProductVersion request;
    request.setProductName(QStringLiteral("ovaldra"));
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    dispatcher.executeMethod(&request);
    dispatcher.abortMethod(&request);
    EXPECT_FALSE(dispatcher.isMethodInProgress(&request));
    EXPECT_EQ(request.reply(), nullptr);
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }));
    settle(300);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(request.response().value(QStringLiteral("version")).toString(), QStringLiteral("1.6"));
}

TEST_F(ApiInteractorTest, ASendWhileInProgressCancelsTheEarlierOne)
{
    WebServiceFault slow;
    slow.kind = WebServiceFault::Trickle;
    slow.pieces = 4;
    slow.intervalMs = 50;
    web.service.setFault(QStringLiteral("probe"), slow);
    ApiInteractor dispatcher(web.apiAddress());
    dispatcher.setTimeoutInterval(300);
    ProbeMethod request;
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    request.setParam(QStringLiteral("n"), ApiParam(1));
    dispatcher.executeMethod(&request);
    request.setParam(QStringLiteral("n"), ApiParam(2));
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }));
    settle(500);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dispatcher.isMethodInProgress(&request));
    EXPECT_EQ(request.reply()->error(), QNetworkReply::ContentNotFoundError);
}

TEST_F(ApiInteractorTest, ASendFromTheFinishedSlotIsInProgress)
{
    ApiInteractor dispatcher(web.apiAddress());
    WDSGProductVersion request;
    int calls = 0;
    bool inProgressBefore = true;
    bool inProgressAfter = false;
    QObject::connect(&request, &AbstractApiMethod::finished, [&]() {
        if (++calls > 1)
            return;
        inProgressBefore = dispatcher.isMethodInProgress(&request);
        dispatcher.executeMethod(&request);
        inProgressAfter = dispatcher.isMethodInProgress(&request);
    });
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return calls == 2; }));
    EXPECT_FALSE(inProgressBefore);
    EXPECT_TRUE(inProgressAfter);
    EXPECT_EQ(web.service.log().size(), 2);
}

TEST_F(ApiInteractorTest, TwoRequestsFinishIndependently)
{
    web.service.setProductVersion(QStringLiteral("2.5"));
    web.service.addRecord(QStringLiteral("ov_script"),
        QJsonObject {{"name", "Lift"}, {"uuid", "{a}"}, {"version", "1"}});
    WebServiceFault slow;
    slow.kind = WebServiceFault::Trickle;
    slow.pieces = 3;
    slow.intervalMs = 100;
    web.service.setFault(QStringLiteral("get_product_version"), slow);
    ApiInteractor dispatcher(web.apiAddress());
    WDSGProductVersion version;
    version.setProductName(QStringLiteral("ovaldra"));
    class Search : public AbstractSearchMethod
    {
    public:
        QString methodName() const override { return QStringLiteral("search_ov_scripts"); }
    } search;
    search.setKeyWord(QStringLiteral("lif"));
    QSignalSpy versionDone(&version, &AbstractApiMethod::finished);
    QSignalSpy searchDone(&search, &AbstractApiMethod::finished);
    dispatcher.executeMethod(&version);
    dispatcher.executeMethod(&search);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return searchDone.count() == 1; }));
    EXPECT_EQ(versionDone.count(), 0);
    EXPECT_TRUE(dispatcher.isMethodInProgress(&version));
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return versionDone.count() == 1; }));
    EXPECT_EQ(version.response().value(QStringLiteral("version")).toString(), QStringLiteral("2.5"));
    search.first();
    ASSERT_FALSE(search.atEnd());
    EXPECT_EQ(search.uuid(), QStringLiteral("{a}"));
}

TEST_F(ApiInteractorTest, DeletingARequestInFlightIsSafe)
{
    WebServiceFault slow;
    slow.kind = WebServiceFault::Trickle;
    slow.pieces = 5;
    slow.intervalMs = 40;
    web.service.setFault(QStringLiteral("probe"), slow);
    ApiInteractor dispatcher(web.apiAddress());
    dispatcher.setTimeoutInterval(100);
    auto request = std::make_unique<ProbeMethod>();
    QPointer<QNetworkReply> reply;
    dispatcher.executeMethod(request.get());
    reply = request->reply();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return web.service.log().size() == 1; }));
    request.reset();
    // The reply goes, and neither its data nor the time-out reaches the deleted request.
    settle(400);
    EXPECT_TRUE(reply.isNull());

    // A request whose dispatcher goes first loses its reply and never finishes.
    ProbeMethod survivor;
    QSignalSpy finished(&survivor, &AbstractApiMethod::finished);
    {
        ApiInteractor shortLived(web.apiAddress());
        shortLived.executeMethod(&survivor);
    }
    EXPECT_EQ(survivor.reply(), nullptr);
    settle(300);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(ApiInteractorTest, AddressesThatOpenNoSocket)
{
    struct Case
    {
        QString address;
        QString text;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("The web service is offline (no address is set).")},
        {QStringLiteral("  "), QStringLiteral("The web service is offline (no address is set).")},
        {QStringLiteral("ftp://127.0.0.1/api/"),
            QStringLiteral("The web service address ftp://127.0.0.1/api/ is not a valid http or "
                           "https address.")},
        {QStringLiteral("127.0.0.1/api/"),
            QStringLiteral("The web service address 127.0.0.1/api/ is not a valid http or https "
                           "address.")},
        {QStringLiteral("http:///api/"),
            QStringLiteral("The web service address http:///api/ is not a valid http or https "
                           "address.")},
        {QStringLiteral("http://192.168.1.20/api/"),
            QStringLiteral("The web service address http://192.168.1.20/api/ is refused: only "
                           "https is allowed for addresses other than this computer.")},
        // The user name and password of an address never reach a text.
        {QStringLiteral("http://user:secret@service.invalid/api"),
            QStringLiteral("The web service address http://service.invalid/api/ is refused: only "
                           "https is allowed for addresses other than this computer.")},
        {QStringLiteral("http://[fe80::1]/api/"),
            QStringLiteral("The web service address http://[fe80::1]/api/ is refused: only https "
                           "is allowed for addresses other than this computer.")},
    };
    for (const Case &c : cases) {
        WarningRecorder recorder;
        ApiInteractor dispatcher(c.address);
        ProbeMethod request;
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&request);
        // Not at once: on the next pass of the event loop.
        EXPECT_EQ(finished.count(), 0) << qPrintable(c.address);
        EXPECT_TRUE(dispatcher.isMethodInProgress(&request));
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1) << qPrintable(c.address);
        EXPECT_FALSE(request.result().isValid());
        EXPECT_EQ(request.reply(), nullptr);
        EXPECT_EQ(request.errorString(), c.text);
        // A cancel before the next pass drops the send; a second reason warns no more.
        dispatcher.executeMethod(&request);
        dispatcher.abortMethod(&request);
        settle(50);
        EXPECT_EQ(finished.count(), 1) << qPrintable(c.address);
        ASSERT_EQ(WarningRecorder::warnings().size(), 1) << qPrintable(c.address);
        EXPECT_EQ(WarningRecorder::warnings().first(), c.text);
        EXPECT_FALSE(WarningRecorder::warnings().first().contains(QLatin1String("secret")));
    }
    EXPECT_TRUE(web.service.log().isEmpty());
}

TEST_F(ApiInteractorTest, LoopbackHttpAddressesAreAllowed)
{
    for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("127.1.2.3")}) {
        ApiInteractor dispatcher(QStringLiteral("http://%1:%2/api/").arg(host).arg(web.service.port()));
        WDSGProductVersion request;
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&request);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; })) << qPrintable(host);
        // A socket was tried (the service listens on 127.0.0.1 alone, so other loopback
        // addresses may be turned away by the system), never refused by the dispatcher.
        EXPECT_NE(request.reply(), nullptr) << qPrintable(host);
        EXPECT_FALSE(request.errorString().startsWith(QLatin1String("The web service")))
            << qPrintable(host);
    }
}

TEST_F(ApiInteractorTest, ASelfSignedTlsServiceIsRefused)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    QFile certificateFile(QStringLiteral(OVALDRA_WEBSERVICE_TESTDATA "/selfsigned-cert.pem"));
    QFile keyFile(QStringLiteral(OVALDRA_WEBSERVICE_TESTDATA "/selfsigned-key.pem"));
    ASSERT_TRUE(certificateFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    LoopbackWebService tls;
    tls.setToken(WebServiceFixture::testToken());
    tls.setTlsCertificate(QSslCertificate(certificateFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Rsa));
    ASSERT_TRUE(tls.listen(0));
    ASSERT_TRUE(tls.address().startsWith(QLatin1String("https://127.0.0.1:")));

    ApiInteractor dispatcher(tls.address() + QStringLiteral("/api/"));
    WDSGProductVersion request;
    request.setProductName(QStringLiteral("ovaldra"));
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(request.reply()->error(), QNetworkReply::SslHandshakeFailedError);
    EXPECT_FALSE(request.result().isValid());
    EXPECT_FALSE(request.errorString().isEmpty());
    EXPECT_TRUE(tls.log().isEmpty());
}

TEST_F(ApiInteractorTest, TheApplicationProxyCarriesRequests)
{
    // Qt never proxies loopback hosts, so the request names a host of the reserved .invalid
    // domain: it is never resolved here, only handed to the proxy, which is the loopback service.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), web.service.port()));
    ApiInteractor dispatcher(QStringLiteral("https://service.invalid/api/"));
    WDSGProductVersion request;
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    dispatcher.executeMethod(&request);
    const bool done = WebServiceFixture::waitFor([&] { return finished.count() == 1; });
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ASSERT_TRUE(done);
    ASSERT_EQ(web.service.log().size(), 1);
    const WebServiceLogEntry &entry = web.service.log().first();
    EXPECT_TRUE(entry.proxyRequest);
    EXPECT_EQ(entry.method, QByteArray("CONNECT"));
    EXPECT_EQ(entry.target, QByteArray("service.invalid:443"));
    EXPECT_EQ(entry.status, 502);
    EXPECT_FALSE(request.result().isValid());
    EXPECT_FALSE(request.errorString().isEmpty());
}

} // namespace
