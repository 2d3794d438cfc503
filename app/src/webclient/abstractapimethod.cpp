#include "abstractapimethod.h"

#include "apijsonreader.h"
#include "webconfig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

namespace {

// The largest reply body that is read (the dispatcher aborts larger ones first).
constexpr qint64 maxReplyBodyBytes = qint64(128) * 1024 * 1024;
// The body is read in pieces of at most this size: QIODevice::read(maxSize) reserves maxSize
// bytes before it reads, which would take the whole 128 MiB for every reply, however short.
constexpr qint64 replyReadPieceBytes = 64 * 1024;

const QString boundaryPrefix = QStringLiteral("---------------------------");

// Network, proxy and protocol errors (refused, closed early, aborted, TLS, proxy faults, a broken
// protocol): the body, if any, is incomplete or not the service's.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}

} // namespace

AbstractApiMethod::AbstractApiMethod(QObject *parent)
    : QObject(parent)
{
    m_parameters.insert(QStringLiteral("token"), ApiParam(webApplicationToken()));
    switchMultiPart(false);
}

void AbstractApiMethod::switchMultiPart(bool multipart)
{
    m_multipart = multipart;
    if (!multipart) {
        m_request.setHeader(
            QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        return;
    }
    m_boundaryTime = QDateTime::currentDateTime().toString(Qt::ISODate);
    makeBoundary(0);
}

void AbstractApiMethod::makeBoundary(int counter)
{
    QByteArray source = m_boundaryTime.toUtf8();
    if (counter > 0)
        source += QByteArray::number(counter);
    m_boundary = boundaryPrefix
        + QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Md5).toHex());
    m_request.setHeader(QNetworkRequest::ContentTypeHeader,
        QStringLiteral("multipart/form-data; boundary=%1").arg(m_boundary));
}

bool AbstractApiMethod::boundaryOccursInFields() const
{
    const QByteArray boundary = m_boundary.toLatin1();
    for (auto field = m_parameters.constBegin(); field != m_parameters.constEnd(); ++field) {
        if (field.value().data().contains(boundary) || field.key().toUtf8().contains(boundary))
            return true;
    }
    return false;
}

QByteArray AbstractApiMethod::data()
{
    return m_multipart ? multipartBody() : formBody();
}

QIODevice *AbstractApiMethod::dataDevice()
{
    m_bodyBuffer.close();
    m_bodyBuffer.setData(data());
    m_bodyBuffer.open(QIODevice::ReadOnly);
    return &m_bodyBuffer;
}

QByteArray AbstractApiMethod::formBody() const
{
    QStringList pieces;
    for (auto field = m_parameters.constBegin(); field != m_parameters.constEnd(); ++field) {
        const ApiParam &param = field.value();
        QByteArray encoded;
        if (param.isText()) {
            // Text: UTF-8 up to the first NUL, percent-encoded from its UTF-8 form.
            QByteArray bytes = param.data();
            const int nul = bytes.indexOf('\0');
            if (nul >= 0)
                bytes.truncate(nul);
            encoded = QUrl::toPercentEncoding(QString::fromUtf8(bytes));
        } else {
            // Bytes of any other type pass whole, each one percent-encoded.
            encoded = param.data().toPercentEncoding();
        }
        pieces.append(field.key() + QLatin1Char('=') + QString::fromLatin1(encoded));
    }
    return pieces.join(QLatin1Char('&')).toUtf8();
}

QByteArray AbstractApiMethod::multipartBody()
{
    // A boundary that occurs inside a part would end that part early: make another one.
    for (int counter = 1; boundaryOccursInFields(); ++counter)
        makeBoundary(counter);

    const QByteArray boundary = m_boundary.toLatin1();
    QByteArray body;
    for (auto field = m_parameters.constBegin(); field != m_parameters.constEnd(); ++field) {
        const ApiParam &param = field.value();
        const QByteArray name = field.key().toUtf8();
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + '"';
        if (!param.isText()) {
            body += "; filename=\"" + field.key().toLatin1() + "\"\r\nContent-Type: "
                + param.contentType().toLatin1();
        }
        body += "\r\n\r\n";
        body += param.data();
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

void AbstractApiMethod::setReply(QNetworkReply *reply)
{
    if (m_reply && m_reply.data() != reply)
        m_reply->deleteLater();
    m_reply = reply;
    m_refusalReason.clear();
    if (reply) {
        connect(reply, &QNetworkReply::uploadProgress, this, &AbstractApiMethod::uploadProgress);
        connect(
            reply, &QNetworkReply::downloadProgress, this, &AbstractApiMethod::downloadProgress);
    }
}

void AbstractApiMethod::finish()
{
    if (m_reply) {
        if (isTransportFailure(m_reply->error()) || !m_reply->isOpen()) {
            m_result = QVariant();
        } else {
            QByteArray bytes;
            while (bytes.size() < maxReplyBodyBytes) {
                const QByteArray piece = m_reply->read(
                    qMin(replyReadPieceBytes, maxReplyBodyBytes - qint64(bytes.size())));
                if (piece.isEmpty())
                    break;
                bytes += piece;
            }
            const int nul = bytes.indexOf('\0');
            if (nul >= 0)
                bytes.truncate(nul);
            m_result = readApiJson(QString::fromUtf8(bytes));
        }
    }
    emit finished();
}

void AbstractApiMethod::finishWithoutReply(const QString &reason)
{
    setReply(nullptr);
    m_refusalReason = reason;
    m_result = QVariant();
    emit finished();
}

QString AbstractApiMethod::errorString() const
{
    if (!m_refusalReason.isEmpty())
        return m_refusalReason;
    if (m_reply && m_reply->error() != QNetworkReply::NoError)
        return m_reply->errorString();
    return QString();
}

QString AbstractApiMethod::answerText() const
{
    const QString error = errorString();
    if (!error.isEmpty())
        return error;
    if (!m_reply)
        return tr("no request was sent");
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString message = readText(resultValue(QStringLiteral("message")));
    const QString answered = tr("the service answered %1").arg(status);
    if (!message.isEmpty())
        return answered + QStringLiteral(": ") + message;
    return answered + tr(" without the record");
}

QString AbstractApiMethod::paramText(const QString &name) const
{
    return QString::fromUtf8(m_parameters.value(name).data());
}

bool AbstractApiMethod::hasNonNullMember(const QString &key) const
{
    const QVariantMap map = resultMap();
    const auto member = map.constFind(key);
    return member != map.constEnd() && member.value().isValid();
}

QString AbstractApiMethod::readText(const QVariant &value)
{
    return value.type() == QVariant::String ? value.toString() : QString();
}

int AbstractApiMethod::readInt(const QVariant &value)
{
    if (value.type() != QVariant::String)
        return 0;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

QDateTime AbstractApiMethod::readDateTime(const QVariant &value)
{
    if (value.type() != QVariant::String)
        return QDateTime();
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

float AbstractApiMethod::readFloat(const QVariant &value)
{
    if (value.type() != QVariant::String)
        return 0.0f;
    bool ok = false;
    const float number = value.toString().trimmed().toFloat(&ok);
    return ok ? number : 0.0f;
}

QStringList AbstractApiMethod::readErrorLines() const
{
    QStringList lines;
    const QVariant errors = resultValue(QStringLiteral("errors"));
    if (errors.type() != QVariant::Map)
        return lines;
    const QVariantMap members = errors.toMap();
    for (auto member = members.constBegin(); member != members.constEnd(); ++member) {
        if (member.value().type() != QVariant::List)
            continue;
        for (const QVariant &message : member.value().toList())
            lines.append(member.key() + QStringLiteral(": ") + readText(message));
    }
    return lines;
}
