// The request base's bodies, byte for byte: form encoding (field order, percent-encoding of text
// and of byte fields, the NUL cut), multipart encoding (parts, file parts, the closing delimiter,
// the boundary in the header, the same boundary on a resend, a new one when a part holds it), and
// the application token from the settings. No network: data() is what the dispatcher posts.

#include "abstractapimethod.h"
#include "loginmethod.h"
#include "recordrequests.h"
#include "warningrecorder.h"
#include "webconfig.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString token = QStringLiteral("0123456789abcdef").repeated(8);

// A request whose fields the test sets directly.
class FieldsMethod : public AbstractApiMethod
{
public:
    explicit FieldsMethod(bool multipart = false)
    {
        if (multipart)
            switchMultiPart(true);
    }
    QString methodName() const override { return QStringLiteral("fields"); }
    using AbstractApiMethod::setParam;
};

class ApiMethodBody : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().setValue(QStringLiteral("Web::ApplicationToken"), token); }
    void TearDown() override { QSettings().remove(QStringLiteral("Web::ApplicationToken")); }
};

// A finished reply over a body, read from memory, that notes the most bytes it was asked for at
// once: what a read of the body reserves for it.
class BodyReply : public QNetworkReply
{
public:
    explicit BodyReply(const QByteArray &body)
        : m_body(body)
    {
        open(QIODevice::ReadOnly);
        setFinished(true);
    }
    void abort() override { }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_body.size() - m_pos + QIODevice::bytesAvailable();
    }
    qint64 largestAsk() const { return m_largestAsk; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_largestAsk = qMax(m_largestAsk, maxSize);
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_pos);
        if (count <= 0)
            return -1;
        memcpy(data, m_body.constData() + m_pos, size_t(count));
        m_pos += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
    qint64 m_largestAsk = 0;
};

QString contentType(AbstractApiMethod &method)
{
    return method.request().header(QNetworkRequest::ContentTypeHeader).toString();
}

TEST_F(ApiMethodBody, OnlyTheTokenInEitherEncoding)
{
    FieldsMethod form;
    EXPECT_EQ(form.data(), "token=" + token.toLatin1());
    EXPECT_EQ(contentType(form), QStringLiteral("application/x-www-form-urlencoded"));

    FieldsMethod multipart(true);
    const QByteArray b = multipart.boundary().toLatin1();
    EXPECT_EQ(multipart.data(),
        "--" + b + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token.toLatin1()
            + "\r\n--" + b + "--\r\n");
}

TEST_F(ApiMethodBody, LoginFieldsInNameOrder)
{
    LoginMethod login;
    login.setPassword(QStringLiteral("pw 1"));
    login.setLogin(QStringLiteral("me"));
    EXPECT_EQ(login.methodName(), QStringLiteral("get_user_session"));
    EXPECT_EQ(login.data(), "login=me&password=pw%201&token=" + token.toLatin1());
    // A second send carries only the second password.
    login.setPassword(QStringLiteral("second"));
    EXPECT_EQ(login.data(), "login=me&password=second&token=" + token.toLatin1());
}

TEST_F(ApiMethodBody, FormValuesArePercentEncoded)
{
    struct Case
    {
        const char *name;
        ApiParam value;
        const char *expected;
    };
    ApiParam bytes(QByteArray("\xff\x00 +a", 5));
    bytes.setContentType(QStringLiteral("application/octet-stream"));
    const Case cases[] = {
        {"v", ApiParam("a b&c+d"), "v=a%20b%26c%2Bd"},
        {"v", ApiParam(QString::fromUtf8("\xc3\xbc")), "v=%C3%BC"},
        {"v", ApiParam("unreserved-._~AZaz09"), "v=unreserved-._~AZaz09"},
        {"v", ApiParam("a=b/c?d"), "v=a%3Db%2Fc%3Fd"},
        // Text stops at its first NUL byte.
        {"v", ApiParam(QByteArray("ab\0cd", 5)), "v=ab"},
        {"v", ApiParam(-17), "v=-17"},
        // A byte field passes whole: every byte percent-encoded, the NUL included.
        {"v", bytes, "v=%FF%00%20%2Ba"},
        // Names are never encoded.
        {"a b&", ApiParam("x"), "a b&=x"},
    };
    for (const Case &c : cases) {
        FieldsMethod method;
        method.setParam(QString::fromLatin1(c.name), c.value);
        // The field sorts before or after "token".
        const QByteArray tokenField = "token=" + token.toLatin1();
        const QByteArray expected = QString::fromLatin1(c.name) < QLatin1String("token")
            ? QByteArray(c.expected) + '&' + tokenField
            : tokenField + '&' + QByteArray(c.expected);
        EXPECT_EQ(method.data(), expected) << c.expected;
    }
}

TEST_F(ApiMethodBody, FieldsSortUpperCaseFirstAndASecondSetReplaces)
{
    FieldsMethod method;
    method.setParam(QStringLiteral("b"), ApiParam("1"));
    method.setParam(QStringLiteral("B"), ApiParam("2"));
    method.setParam(QStringLiteral("a"), ApiParam("3"));
    method.setParam(QStringLiteral("b"), ApiParam("4"));
    EXPECT_EQ(method.data(), "B=2&a=3&b=4&token=" + token.toLatin1());
}

TEST_F(ApiMethodBody, MultipartIconAndName)
{
    FieldsMethod method(true);
    ApiParam icon(QByteArray("\x89PNG\r\n\x00\x01", 8));
    icon.setContentType(QStringLiteral("image/png"));
    method.setParam(QStringLiteral("name"), ApiParam("Chair"));
    method.setParam(QStringLiteral("icon"), icon);

    const QString header = contentType(method);
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^multipart/form-data; boundary=(-{27}[0-9a-f]{32})$"))
              .match(header);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(header);
    const QByteArray b = match.captured(1).toLatin1();
    EXPECT_EQ(method.boundary().toLatin1(), b);

    const QByteArray expected = "--" + b
        + "\r\nContent-Disposition: form-data; name=\"icon\"; filename=\"icon\"\r\n"
          "Content-Type: image/png\r\n\r\n"
        + QByteArray("\x89PNG\r\n\x00\x01", 8) + "\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nChair\r\n--" + b
        + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token.toLatin1()
        + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(method.data(), expected);
    // Every delimiter line begins with 29 hyphens.
    EXPECT_TRUE(method.data().startsWith(QByteArray(29, '-') + b.mid(27)));

    // A second send keeps the boundary.
    EXPECT_EQ(method.data(), expected);
    EXPECT_EQ(contentType(method), header);
}

TEST_F(ApiMethodBody, ABoundaryInsideAPartIsReplaced)
{
    FieldsMethod method(true);
    const QString first = method.boundary();
    // The part holds the current boundary: sent as it is, the part would end there.
    ApiParam xml(QByteArray("<a>") + first.toLatin1() + "</a>");
    xml.setContentType(QStringLiteral("application/octet-stream"));
    method.setParam(QStringLiteral("xml_content"), xml);

    const QByteArray body = method.data();
    const QString second = method.boundary();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.startsWith(QString(27, QLatin1Char('-'))));
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(contentType(method), QStringLiteral("multipart/form-data; boundary=") + second);
    // The new boundary occurs only on delimiter lines: two parts, so three times.
    EXPECT_EQ(body.count(second.toLatin1()), 3);
    EXPECT_TRUE(body.contains(QByteArray("<a>") + first.toLatin1() + "</a>"));
    // And it stays for later sends.
    method.data();
    EXPECT_EQ(method.boundary(), second);
}

TEST_F(ApiMethodBody, UploadPartsOfTheUploadBase)
{
    class Upload : public AbstractUploadMethod
    {
    public:
        Upload()
            : AbstractUploadMethod(QStringLiteral("object"))
        { }
        QString methodName() const override { return QStringLiteral("upload"); }
    } upload;
    upload.setIcon("png");
    upload.setXMLContent("<x/>");
    upload.setName(QStringLiteral("n"));
    const QByteArray body = upload.data();
    EXPECT_TRUE(body.contains("name=\"icon\"; filename=\"icon\"\r\nContent-Type: image/png\r\n\r\npng\r\n"));
    EXPECT_TRUE(body.contains("name=\"xml_content\"; filename=\"xml_content\"\r\nContent-Type: "
                              "application/octet-stream\r\n\r\n<x/>\r\n"));
    EXPECT_TRUE(body.contains("name=\"name\"\r\n\r\nn\r\n"));
}

// A reply body is read whole, short or longer than a read's piece, without reserving room for
// the largest body the requests take (128 MiB) for each reply.
TEST(ApiMethodReply, BodiesReadWholeWithoutRoomForTheLargestBody)
{
    struct Case
    {
        const char *name;
        int length;
    };
    // The name's length: empty, short, and a few pieces of 64 KiB and a part of one.
    const Case cases[] = {{"empty", 0}, {"short", 5}, {"long", 3 * 64 * 1024 + 17}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name(c.length, 'a');
        QObject owner;
        auto *reply = new BodyReply("{\"name\":\"" + name + "\"}");
        reply->setParent(&owner);
        FieldsMethod method;
        method.setReply(reply);
        method.finish();
        EXPECT_EQ(method.result().toMap().value(QStringLiteral("name")).toString(),
            QString::fromLatin1(name));
        EXPECT_LE(reply->largestAsk(), 1024 * 1024);
    }
}

TEST(ApiMethodToken, FromTheSettingsWithOneWarningPerWrongValue)
{
    QSettings settings;
    settings.remove(QStringLiteral("Web::ApplicationToken"));
    EXPECT_EQ(FieldsMethod().data(), QByteArray("token="));

    const QString wrong = QStringLiteral("ABCDEF-secret-value");
    settings.setValue(QStringLiteral("Web::ApplicationToken"), wrong);
    {
        WarningRecorder recorder;
        EXPECT_EQ(FieldsMethod().data(), "token=" + QUrl::toPercentEncoding(wrong));
        FieldsMethod second;
        FieldsMethod third;
        ASSERT_EQ(WarningRecorder::warnings().size(), 1);
        // The warning names the key, never the value.
        EXPECT_TRUE(WarningRecorder::warnings().first().contains(QLatin1String("Web::ApplicationToken")));
        EXPECT_FALSE(WarningRecorder::warnings().first().contains(QLatin1String("secret")));
    }
    settings.setValue(QStringLiteral("Web::ApplicationToken"), token.toUpper());
    {
        WarningRecorder recorder;
        FieldsMethod upper;
        EXPECT_EQ(WarningRecorder::warnings().size(), 1);
        EXPECT_FALSE(isApplicationTokenForm(token.toUpper()));
        EXPECT_TRUE(isApplicationTokenForm(token));
    }
    settings.remove(QStringLiteral("Web::ApplicationToken"));
}

TEST(WebConfig, AddressesFromTheSettings)
{
    struct Case
    {
        const char *value;
        const char *expected;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/api/"},
        {" https://service.invalid/// ", "https://service.invalid/api/"},
    };
    QSettings settings;
    for (const Case &c : cases) {
        settings.setValue(QStringLiteral("Web::BaseAddress"), QString::fromLatin1(c.value));
        settings.setValue(QStringLiteral("Web::FilterBaseAddress"), QString::fromLatin1(c.value));
        EXPECT_EQ(webApiBaseAddress(), QString::fromLatin1(c.expected)) << c.value;
        EXPECT_EQ(webFilterBaseAddress(), QString::fromLatin1(c.expected)) << c.value;
    }
    settings.remove(QStringLiteral("Web::BaseAddress"));
    settings.remove(QStringLiteral("Web::FilterBaseAddress"));
    EXPECT_EQ(webApiBaseAddress(), QString());
}

} // namespace
