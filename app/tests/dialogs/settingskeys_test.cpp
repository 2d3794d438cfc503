// The settings keys as their readers take them: with an empty store each reader yields the
// default of its key (the preferences dialog showing its own where it differs on purpose), bad
// values fall back as their keys say, the recent project list and the script shortcut slots
// keep their rules, and the proxy set-up turns the proxy keys into Qt's application proxy, which
// then carries a web-client request to the loopback web service. Each case starts from the empty
// store of the window fixture.

#include "memorycredentials.h"
#include "ovcore.h"
#include "ovcredentials.h"
#include "ovpreferencesdialog.h"
#include "ovrendersequence.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovstartup.h"
#include "ui_ovpreferencesdialog.h"
#include "webservicefixture.h"
#include "windowtestsupport.h"

#include "apiinteractor.h"
#include "lton_subdivision_modifier.h"
#include "ovnlpprocessing.h"
#include "ovprojectfile.h"
#include "wdsgrequests.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGLFormat>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Both things this fixture adds are process-wide: the credentials backend and Qt's application
// proxy. A test may change them freely because TearDown resets both, so neither reaches the tests
// that run afterwards.
class SettingsKeysTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Installed before buildWindow(), so the window is built with the in-memory password store
        // already in place.
        OVCredentials::setBackendForTesting(&passwords);
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
    }
    void TearDown() override
    {
        // The backend is a plain pointer to the member below, so it is detached while that member
        // still exists.
        OVCredentials::setBackendForTesting(nullptr);
        // Several cases leave a proxy set that leads nowhere; network requests of later tests in
        // the process would be sent to it.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        WindowTest::TearDown();
    }
    // Stands in for the password store. Tests fill its map directly to plant a password and clear
    // it between table rows.
    MemoryCredentials passwords;
};

TEST_F(SettingsKeysTest, AnEmptyStoreGivesEveryReaderTheDefaultOfItsKey)
{
    // Only keys containing "::" or "Proxy" count here. Others, such as recentFileList, may be
    // present without failing the check.
    ASSERT_TRUE(QSettings().allKeys().filter(QRegExp(QStringLiteral("::|Proxy"))).isEmpty());
    EXPECT_EQ(skinNameFromSettings(), QStringLiteral("skin_gray"));
    // Top, Front, Camera, Right.
    EXPECT_EQ(window->viewTypes.values(), QList<int>({2, 0, 7, 5}));
    // The subdivide tool starts at level 2, while the dialog shows 1.
    EXPECT_EQ(LTOVNodes::defaultSubdivisionLevels(), 2);
    {
        // The dialog is built but never accepted, so its 1 must not end up in the store; the key
        // check at the end of the test would notice.
        OVPreferencesDialog dialog(window.get(), window->core);
        EXPECT_EQ(dialog.form()->toolsSubdivisionEdit->value(), 1);
    }
    const OVRenderSequence::ImageFormat image = OVRenderSequence::imageFormatFromSettings();
    EXPECT_EQ(image.format.toUpper(), QByteArray("PNG"));
    EXPECT_EQ(image.quality, 100);
    QTemporaryDir folder;
    // A QImage of a given size starts with undefined pixels, hence the fill before it is written.
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // The path is passed without a suffix. With no format stored, the writer uses PNG and appends
    // the suffix, giving render.png.
    ASSERT_TRUE(window->core->writeRenderImage(
        picture, folder.filePath(QStringLiteral("render")), QStringLiteral("Image")));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("render.png"))));
    const QGLFormat format = window->core->getGlFormat();
    EXPECT_TRUE(format.sampleBuffers());
    EXPECT_EQ(format.samples(), 16);
    EXPECT_EQ(OVProjectFile::encodingFromSettings(), OVProjectFile::Compressed);
    EXPECT_EQ(int(OVNLPProcessing::textFlags()), 2);
    EXPECT_FALSE(OVCredentials::hasPassword(QStringLiteral("UserAccount::Password")));
    // Reading left the store as empty as it was.
    EXPECT_TRUE(QSettings().allKeys().filter(QRegExp(QStringLiteral("::|Proxy"))).isEmpty());
}

TEST_F(SettingsKeysTest, ValuesThatDoNotConvertFallBackAsTheirKeysSay)
{
    // The key is present but not a number, so the result is 0 samples, not the 16 of an absent
    // key. The default covers only a missing value.
    QSettings().setValue(QStringLiteral("OpenGL::AliasingSamples"), QStringLiteral("x"));
    EXPECT_EQ(window->core->getGlFormat().samples(), 0);
    QSettings().setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("nosuch"));
    // The fallback is whatever format Qt lists first, which depends on the installed image
    // plugins, so the expected value is asked for at run time.
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(OVRenderSequence::imageFormatFromSettings().format, formats.first());
    QSettings().setValue(QStringLiteral("WDSG::DefaultOnPlacement"), 1);
    // The setting adds the bit 4 to the 2 that an empty store gives: 6 in all.
    EXPECT_EQ(int(OVNLPProcessing::textFlags()), 2 | 4);
}

TEST_F(SettingsKeysTest, RecentProjectsKeepFiveMostRecentFirst)
{
    const QStringList six
        = {QStringLiteral("/p/1.ovg"), QStringLiteral("/p/2.ovg"), QStringLiteral("/p/3.ovg"),
            QStringLiteral("/p/4.ovg"), QStringLiteral("/p/5.ovg"), QStringLiteral("/p/6.ovg")};
    // Six files go into a list of five, so the first one added, /p/1.ovg, drops out.
    for (const QString &file : six)
        window->addFileToRecentFileList(file);
    // Reads the store anew at each call, so the checks see what was saved and not a copy held by
    // the window.
    const auto recent
        = [] { return QSettings().value(QStringLiteral("recentFileList")).toStringList(); };
    EXPECT_EQ(recent(), QStringList({six[5], six[4], six[3], six[2], six[1]}));
    // A file already listed moves to the front instead of appearing twice: 6, 5, 4, 3, 2 becomes
    // 4, 6, 5, 3, 2, and nothing drops out.
    window->addFileToRecentFileList(six[3]);
    EXPECT_EQ(recent(), QStringList({six[3], six[5], six[4], six[2], six[1]}));
}

TEST_F(SettingsKeysTest, AScriptSlotLivesUnderItsShortenedKeyAndMovesWithTheScript)
{
    OVScriptEngine *engine = window->core->scriptEngine();
    ASSERT_NE(engine, nullptr);
    auto *script = new OVScript;
    script->setName(QStringLiteral("Slotted"));
    engine->addScript(script);
    engine->setScriptShortcut(script, 3);
    // The key's spelling depends on the slot: "iptShortcut_" for slot 3, and "criptShortcut_", two
    // letters longer, for slot 1. The value is the script's uuid, not its name.
    EXPECT_EQ(QSettings().value(QStringLiteral("iptShortcut_")).toString(), script->uuid());
    engine->setScriptShortcut(script, 1);
    // Moving the script also removes the key of its former slot, so it does not answer to two
    // shortcuts.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("iptShortcut_")));
    EXPECT_EQ(QSettings().value(QStringLiteral("criptShortcut_")).toString(), script->uuid());
}

TEST_F(SettingsKeysTest, TheProxySetUpFollowsTheProxyKeys)
{
    struct Case
    {
        const char *name;
        // When this is invalid the row writes no proxy key at all, and its type and port go
        // unused. An invalid type leaves out only ProxyType.
        QVariant useProxy; // invalid: absent
        QVariant type;
        const char *port;
        QNetworkProxy::ProxyType expectedType;
        quint16 expectedPort;
    };
    const Case cases[] = {
        {"empty store", QVariant(), QVariant(), nullptr, QNetworkProxy::NoProxy, 0},
        {"off", false, 1, "1080", QNetworkProxy::NoProxy, 0},
        {"SOCKS5", true, 1, "1080", QNetworkProxy::Socks5Proxy, 1080},
        {"HTTP", true, 3, "3128", QNetworkProxy::HttpProxy, 3128},
        {"port no number", true, 1, "abc", QNetworkProxy::Socks5Proxy, 0},
        // 70000 - 65536
        {"port low 16 bits", true, 1, "70000", QNetworkProxy::Socks5Proxy, 4464},
        // Type 0 is passed on: as the application proxy, Qt takes it to mean the system's proxy.
        {"type absent", true, QVariant(), "8080", QNetworkProxy::DefaultProxy, 8080},
        {"type empty", true, QString(), "8080", QNetworkProxy::DefaultProxy, 8080}};
    // The expected values of the DefaultProxy rows depend on the machine running the test, so they
    // are looked up instead of written into the table.
    const QNetworkProxy systemProxy
        = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery()).value(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().clear();
        passwords.stored.clear();
        // A stale proxy is planted before each row. Without it, the NoProxy rows would also pass
        // if setProxy() did nothing.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("left.over"), 1));
        if (c.useProxy.isValid()) {
            QSettings settings;
            settings.setValue(QStringLiteral("UseProxy"), c.useProxy);
            if (c.type.isValid())
                settings.setValue(QStringLiteral("ProxyType"), c.type);
            settings.setValue(QStringLiteral("ProxyHostName"), QStringLiteral("proxy.example"));
            settings.setValue(QStringLiteral("ProxyPort"), QString::fromLatin1(c.port));
            settings.setValue(QStringLiteral("ProxyUser"), QStringLiteral("user"));
            // The password goes into the credentials backend, unlike the user name, which is an
            // ordinary setting.
            passwords.stored.insert(QStringLiteral("ProxyPassword"), QStringLiteral("secret"));
        }
        OVPreferencesDialog::setProxy();
        const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
        if (c.expectedType == QNetworkProxy::DefaultProxy) {
            EXPECT_EQ(proxy.type(), systemProxy.type());
            EXPECT_EQ(proxy.hostName(), systemProxy.hostName());
            continue;
        }
        EXPECT_EQ(proxy.type(), c.expectedType);
        EXPECT_EQ(proxy.port(), c.expectedPort);
        // In the "off" row host, user and password are all stored, yet none of them may show up in
        // the applied proxy.
        const bool used = c.expectedType != QNetworkProxy::NoProxy;
        EXPECT_EQ(proxy.hostName(), used ? QStringLiteral("proxy.example") : QString());
        EXPECT_EQ(proxy.user(), used ? QStringLiteral("user") : QString());
        EXPECT_EQ(proxy.password(), used ? QStringLiteral("secret") : QString());
    }
}

TEST_F(SettingsKeysTest, TheDialogAppliesTheProxyWhenOpenedAndUseProxyOffRemovesItAtOnce)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("UseProxy"), true);
        settings.setValue(QStringLiteral("ProxyType"), 1);
        settings.setValue(QStringLiteral("ProxyHostName"), QStringLiteral("proxy.example"));
        settings.setValue(QStringLiteral("ProxyPort"), QStringLiteral("1080"));
    }
    // Starts from no proxy, so the SOCKS5 proxy seen next can only come from constructing the
    // dialog.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    OVPreferencesDialog dialog(window.get(), window->core);
    // Opening applies the stored proxy, even when the dialog is then cancelled.
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::Socks5Proxy);
    dialog.form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::Socks5Proxy);

    // Cancel closed the dialog but did not destroy it, so the same form can still be changed and
    // accepted.
    dialog.form()->cbUseProxy->setChecked(false);
    dialog.form()->buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

TEST_F(SettingsKeysTest, AfterApplyAWebRequestGoesThroughTheChosenHttpProxy)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    {
        OVPreferencesDialog dialog(window.get(), window->core);
        Ui_OVPreferencesDialog *ui = dialog.form();
        ui->cbUseProxy->setChecked(true);
        // This is the position in the combo box, not the stored type: the ProxyType value for HTTP
        // is 3, as in the table of the set-up test.
        ui->cbProxyType->setCurrentIndex(0); // "Http Proxy"
        ui->leHostName->setText(QStringLiteral("127.0.0.1"));
        // The loopback web service plays the proxy, so its log shows what the client sent there.
        ui->lePort->setText(QString::number(web.service.port()));
        ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    // Qt never proxies loopback hosts: the request names a host of the reserved .invalid
    // domain, which is never resolved here, only handed to the proxy.
    ApiInteractor dispatcher(QStringLiteral("https://service.invalid/api/"));
    WDSGProductVersion request;
    // Connected before the request is executed, so that the signal cannot be missed however early
    // it comes.
    QSignalSpy finished(&request, &AbstractApiMethod::finished);
    dispatcher.executeMethod(&request);
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }));
    ASSERT_EQ(web.service.log().size(), 1);
    const WebServiceLogEntry &entry = web.service.log().first();
    EXPECT_TRUE(entry.proxyRequest);
    // For an https address the client first asks an HTTP proxy for a tunnel, naming only host and
    // port. The address gives no port, so it is 443, the https default, and the /api/ path does
    // not appear.
    EXPECT_EQ(entry.method, QByteArray("CONNECT"));
    EXPECT_EQ(entry.target, QByteArray("service.invalid:443"));
}

} // namespace
