// The cloud image and message requests against the loopback web service: the parts and pairs
// each sends (as the service decodes them), the configured cloud tokens and their replacement,
// the service's checks of them, and the reading of "message"; the configuration's warnings for
// secrets of the wrong form.

#include "apiinteractor.h"
#include "cloudrequests.h"
#include "warningrecorder.h"
#include "webconfig.h"
#include "webservicefixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class CloudRequests : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(web.listening); }

    void send(AbstractApiMethod &request)
    {
        QSignalSpy finished(&request, &AbstractApiMethod::finished);
        dispatcher.executeMethod(&request);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }))
            << qPrintable(request.methodName());
    }

    const WebServiceLogEntry &lastRequest() const { return web.service.log().last(); }

    WebServiceFixture web;
    ApiInteractor dispatcher {web.apiAddress()};
};

const QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);

TEST_F(CloudRequests, ImageUploadSendsItsPartsInKeyOrder)
{
    UploadCloudImageMethod upload;
    upload.setLog(QStringLiteral("rendered in 3 s"));
    upload.setImage(png);
    upload.setText(QStringLiteral("a red chair"));
    upload.setUserID(QStringLiteral("17"));
    upload.setImageTitle(QStringLiteral("Chair"));
    upload.setGraphId(QStringLiteral("g5"));
    send(upload);
    EXPECT_EQ(upload.methodName(), QStringLiteral("images"));
    const WebServiceLogEntry &entry = lastRequest();
    EXPECT_EQ(entry.apiMethod, QStringLiteral("images"));
    EXPECT_EQ(entry.status, 200);
    EXPECT_EQ(entry.fieldNames(),
        (QStringList {"cloud_image", "cloud_log", "graph", "secret_token", "text", "title", "token",
            "user_id"}));
    // The image alone is a file part, named after its key; the tokens are plain parts.
    for (const auto &field : entry.fields) {
        const bool image = field.name == QLatin1String("cloud_image");
        EXPECT_EQ(field.fileName, image ? field.name : QString()) << qPrintable(field.name);
        EXPECT_EQ(field.contentType, image ? QByteArray("image/png") : QByteArray())
            << qPrintable(field.name);
    }
    EXPECT_EQ(entry.field(QStringLiteral("cloud_image")), png);
    EXPECT_EQ(entry.field(QStringLiteral("secret_token")),
        WebServiceFixture::testCloudSecretToken().toLatin1());
    EXPECT_EQ(entry.field(QStringLiteral("title")), QByteArray("Chair"));
    ASSERT_EQ(web.service.records(QStringLiteral("cloud_image")).size(), 1);
}

TEST_F(CloudRequests, SecretTokenReplacesTheConfiguredOneEvenWhenEmpty)
{
    UploadCloudImageMethod upload;
    upload.setImage(png);
    upload.setSecretToken(QStringLiteral("FIRST"));
    upload.setSecretToken(QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBAZYXWVUTSRQPONMLKJIH"));
    send(upload);
    EXPECT_EQ(lastRequest().field(QStringLiteral("secret_token")),
        QByteArray("ZYXWVUTSRQPONMLKJIHGFEDCBAZYXWVUTSRQPONMLKJIH"));
    // Of the form, but not the service's own token.
    EXPECT_EQ(lastRequest().status, 403);

    upload.setSecretToken(QString());
    send(upload);
    EXPECT_TRUE(lastRequest().fieldNames().contains(QStringLiteral("secret_token")));
    EXPECT_TRUE(lastRequest().field(QStringLiteral("secret_token")).isEmpty());
    EXPECT_EQ(lastRequest().status, 403);
    EXPECT_TRUE(web.service.records(QStringLiteral("cloud_image")).isEmpty());
}

TEST_F(CloudRequests, ImageUpdateReplacesTheStoredImage)
{
    const int id = web.service.addRecord(
        QStringLiteral("cloud_image"), QJsonObject {{"title", "Chair"}, {"cloud_image", ""}});
    UpdateCloudImageMethod update;
    update.setImageId(QString::number(id));
    update.setCloudImage(png);
    update.setRevisionText(QStringLiteral("brighter"));
    send(update);
    EXPECT_EQ(update.methodName(), QStringLiteral("api/modify_image"));
    const WebServiceLogEntry &entry = lastRequest();
    // Appended to the base address unchanged.
    EXPECT_TRUE(entry.target.endsWith("/api/api/modify_image")) << entry.target.constData();
    EXPECT_EQ(entry.fieldNames(),
        (QStringList {"app_token", "cloud_image", "image_id", "revision_text", "token"}));
    EXPECT_EQ(entry.field(QStringLiteral("app_token")),
        WebServiceFixture::testCloudAppToken().toLatin1());
    EXPECT_EQ(update.message(), QStringLiteral("The image was replaced."));
    const QJsonObject stored = web.service.records(QStringLiteral("cloud_image")).first();
    EXPECT_EQ(
        QByteArray::fromBase64(stored.value(QStringLiteral("cloud_image")).toString().toLatin1()),
        png);

    update.setImageId(QStringLiteral("999"));
    send(update);
    EXPECT_EQ(update.message(), QStringLiteral("No such image."));
}

TEST_F(CloudRequests, MessageReadFromAnObjectOnly)
{
    const struct
    {
        const char *body;
        const char *message;
    } cases[] = {
        {R"({"message": "stored"})", "stored"},
        {R"({"other": "x"})", ""},
        {R"(["message"])", ""},
        {R"({"message": {"text": "x"}})", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        WebServiceFault raw;
        raw.kind = WebServiceFault::RawReply;
        raw.body = c.body;
        web.service.setFault(QStringLiteral("api/modify_image"), raw);
        UpdateCloudImageMethod update;
        send(update);
        EXPECT_EQ(update.message(), QString::fromLatin1(c.message)) << c.body;
    }
}

TEST_F(CloudRequests, MessagePairsInKeyOrderWithSignedNumbers)
{
    SendCloudMessageMethod fresh;
    send(fresh);
    EXPECT_EQ(fresh.methodName(), QStringLiteral("api/send_message"));
    EXPECT_EQ(lastRequest().fieldNames(), (QStringList {"app_token", "token"}));
    EXPECT_EQ(
        lastRequest().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

    SendCloudMessageMethod message;
    message.setUserId(-3);
    message.setSubject(QStringLiteral("Hello & welcome"));
    message.setMessageBody(QStringLiteral("Line one"));
    message.setPriority(0);
    send(message);
    const WebServiceLogEntry &entry = lastRequest();
    EXPECT_EQ(entry.fieldNames(),
        (QStringList {"app_token", "message_body", "priority", "subject", "token", "user_id"}));
    EXPECT_EQ(entry.body,
        "app_token=" + WebServiceFixture::testCloudAppToken().toLatin1()
            + "&message_body=Line%20one&priority=0&subject=Hello%20%26%20welcome&token="
            + WebServiceFixture::testToken().toLatin1() + "&user_id=-3");
    EXPECT_EQ(entry.status, 200);
    const QList<QJsonObject> messages = web.service.records(QStringLiteral("cloud_message"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last().value(QStringLiteral("user_id")).toString(), QStringLiteral("-3"));
}

TEST_F(CloudRequests, WrongApplicationTokenIsRefusedByTheService)
{
    QSettings().setValue(QStringLiteral("Web::CloudAppToken"), QStringLiteral("0").repeated(128));
    SendCloudMessageMethod message;
    send(message);
    EXPECT_EQ(lastRequest().status, 403);
    EXPECT_TRUE(web.service.records(QStringLiteral("cloud_message")).isEmpty());
}

TEST(WebConfigSecrets, WrongFormWarnsOnceNamingTheKeyNeverTheValue)
{
    struct Case
    {
        const char *key;
        QString (*read)();
        QString good;
    };
    const Case cases[] = {
        {"Web::CloudSecretToken", webCloudSecretToken,
            QStringLiteral("ABCDEFGHIJKLMNO").repeated(3)},
        {"Web::CloudAppToken", webCloudAppToken, QStringLiteral("0123456789abcdef").repeated(8)},
        {"Web::RenderSecret", webRenderSecret,
            QStringLiteral("Ab3+").repeated(20) + QStringLiteral("xyz")},
    };
    QSettings settings;
    for (const Case &c : cases) {
        const QString key = QLatin1String(c.key);
        settings.remove(key);
        EXPECT_TRUE(c.read().isEmpty()) << c.key;
        {
            WarningRecorder recorder;
            settings.setValue(key, c.good);
            EXPECT_EQ(c.read(), c.good) << c.key;
            EXPECT_TRUE(WarningRecorder::warnings().isEmpty()) << c.key;
        }
        const QString wrong = QStringLiteral("hidden-value-") + QLatin1String(c.key);
        settings.setValue(key, wrong);
        {
            WarningRecorder recorder;
            // Returned as set, for the service to refuse; one warning for repeated reads.
            EXPECT_EQ(c.read(), wrong) << c.key;
            c.read();
            ASSERT_EQ(WarningRecorder::warnings().size(), 1) << c.key;
            EXPECT_TRUE(WarningRecorder::warnings().first().contains(key));
            EXPECT_FALSE(WarningRecorder::warnings().first().contains(QLatin1String("hidden")));
        }
        settings.remove(key);
    }
}

TEST(WebConfigSecrets, Forms)
{
    EXPECT_TRUE(isCloudSecretTokenForm(QStringLiteral("A").repeated(45)));
    EXPECT_FALSE(isCloudSecretTokenForm(QStringLiteral("A").repeated(44)));
    EXPECT_FALSE(isCloudSecretTokenForm(QStringLiteral("A").repeated(44) + QLatin1Char('a')));
    EXPECT_TRUE(isRenderSecretForm(QStringLiteral("aZ9+").repeated(20) + QStringLiteral("abc")));
    EXPECT_FALSE(isRenderSecretForm(QStringLiteral("aZ9/").repeated(20) + QStringLiteral("abc")));
    EXPECT_FALSE(isRenderSecretForm(QStringLiteral("a").repeated(84)));
}

} // namespace
