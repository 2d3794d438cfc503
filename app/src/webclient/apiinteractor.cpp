#include "apiinteractor.h"

#include "abstractapimethod.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <QUrl>

ApiInteractor::ApiInteractor(const QString &baseAddress, QObject *parent)
    : QThread(parent)
    , m_givenAddress(baseAddress)
    , m_baseAddress(baseAddress)
{
    if (!m_baseAddress.endsWith(QLatin1Char('/')))
        m_baseAddress += QLatin1Char('/');
    connect(&m_manager, &QNetworkAccessManager::finished, this, &ApiInteractor::onCommandFinished);
    connect(&m_timeoutMapper, &QSignalMapper::mappedObject, this, &ApiInteractor::onRequestTimeout);
    checkAddress();
}

ApiInteractor::~ApiInteractor()
{
    // The manager goes with its replies; their requests never finish and must not be told.
    for (auto entry = m_replies.constBegin(); entry != m_replies.constEnd(); ++entry)
        entry.key()->disconnect(this);
}

QString ApiInteractor::offlineText()
{
    return tr("The web service is offline (no address is set).");
}

void ApiInteractor::checkAddress()
{
    const QString shown = m_givenAddress.trimmed();
    if (shown.isEmpty()) {
        m_problem = AddressProblem::Offline;
        m_problemText = offlineText();
        return;
    }
    const QUrl url(m_baseAddress, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // The address as shown in texts: without any user name or password it may hold.
    const QString display = url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : shown;
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_problem = AddressProblem::Invalid;
        m_problemText
            = tr("The web service address %1 is not a valid http or https address.").arg(display);
        return;
    }
    if (scheme == QLatin1String("http")) {
        const QString host = url.host().toLower();
        const QHostAddress address(host);
        const bool local = host == QLatin1String("localhost")
            || (!address.isNull() && address.isLoopback());
        if (!local) {
            m_problem = AddressProblem::Refused;
            m_problemText = tr("The web service address %1 is refused: only https is allowed for "
                               "addresses other than this computer.")
                                .arg(display);
        }
    }
}

void ApiInteractor::executeMethod(AbstractApiMethod *method)
{
    if (!method)
        return;
    if (!m_watched.contains(method)) {
        m_watched.insert(method);
        connect(method, &QObject::destroyed, this, &ApiInteractor::onMethodDestroyed);
    }
    // One send at a time per request: an earlier one still under way is cancelled first.
    if (isMethodInProgress(method))
        abortMethod(method);

    if (m_problem != AddressProblem::None) {
        refuse(method);
        return;
    }

    QNetworkRequest &request = method->request();
    request.setUrl(QUrl(m_baseAddress + method->methodName(), QUrl::TolerantMode));
    const QByteArray body = method->data();
    request.setRawHeader("Connection", "keep-alive");
    request.setHeader(QNetworkRequest::ContentLengthHeader, int(body.size()));
    QNetworkReply *reply = m_manager.post(request, body);
    connect(reply, &QNetworkReply::errorOccurred, this, &ApiInteractor::onReplyError);
    // The body limit holds with and without time-outs.
    connect(reply, &QNetworkReply::downloadProgress, this, &ApiInteractor::onDownloadProgress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ApiInteractor::onReplyMetaData);
    method->setReply(reply);
    m_replies.insert(reply, method);

    if (m_timeoutsDisabled)
        return;
    auto *timer = new QTimer(this);
    m_timers.insert(reply, timer);
    connect(timer, &QTimer::timeout, &m_timeoutMapper, qOverload<>(&QSignalMapper::map));
    m_timeoutMapper.setMapping(timer, reply);
    timer->setSingleShot(true);
    timer->start(m_timeoutMs);
    connect(reply, &QNetworkReply::uploadProgress, this, &ApiInteractor::onUploadProgress);
    connect(reply, &QNetworkReply::readyRead, this, &ApiInteractor::onReplyReadyRead);
}

void ApiInteractor::refuse(AbstractApiMethod *method)
{
    if (!m_problemWarned) {
        m_problemWarned = true;
        qWarning("%s", qPrintable(m_problemText));
    }
    const quint64 ticket = m_nextTicket++;
    m_refusals.insert(method, ticket);
    QPointer<AbstractApiMethod> guarded(method);
    QTimer::singleShot(0, this, [this, guarded, method, ticket]() {
        const auto entry = m_refusals.constFind(method);
        if (!guarded || entry == m_refusals.constEnd() || entry.value() != ticket)
            return;
        m_refusals.remove(method);
        guarded->finishWithoutReply(m_problemText);
    });
}

bool ApiInteractor::isMethodInProgress(AbstractApiMethod *method) const
{
    if (!method)
        return false;
    if (m_refusals.contains(method))
        return true;
    QNetworkReply *reply = method->reply();
    return reply && m_replies.contains(reply);
}

void ApiInteractor::abortMethod(AbstractApiMethod *method)
{
    if (!method)
        return;
    m_refusals.remove(method);
    QNetworkReply *reply = method->reply();
    if (!reply)
        return;
    dropReply(reply);
    method->setReply(nullptr);
}

void ApiInteractor::dropReply(QNetworkReply *reply)
{
    // Cut every connection first, so that neither the manager's finished() nor any progress of
    // this reply reaches anyone once it is aborted.
    reply->disconnect();
    m_replies.remove(reply);
    cleanupTimer(reply);
    reply->abort();
}

void ApiInteractor::disableTimeouts(bool disable)
{
    m_timeoutsDisabled = disable;
}

void ApiInteractor::cleanupTimer(QNetworkReply *reply)
{
    QTimer *timer = m_timers.take(reply);
    if (!timer)
        return;
    timer->stop();
    m_timeoutMapper.removeMappings(timer);
    disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    timer->deleteLater();
}

void ApiInteractor::onCommandFinished(QNetworkReply *reply)
{
    const auto entry = m_replies.constFind(reply);
    if (entry == m_replies.constEnd())
        return;
    AbstractApiMethod *method = entry.value();
    cleanupTimer(reply);
    m_replies.remove(reply);
    // The entry goes first, so a slot on finished() may send the same request again at once.
    method->finish();
}

void ApiInteractor::onRequestTimeout(QObject *object)
{
    if (auto *reply = qobject_cast<QNetworkReply *>(object))
        reply->abort();
}

void ApiInteractor::restartTimer(QNetworkReply *reply)
{
    if (QTimer *timer = m_timers.value(reply))
        timer->start(m_timeoutMs);
}

void ApiInteractor::onUploadProgress(qint64, qint64)
{
    restartTimer(qobject_cast<QNetworkReply *>(sender()));
}

void ApiInteractor::onReplyReadyRead()
{
    restartTimer(qobject_cast<QNetworkReply *>(sender()));
}

void ApiInteractor::onDownloadProgress(qint64 bytes, qint64 total)
{
    // Download progress does not restart the timer; it only enforces the body limit, also for a
    // Content-Length announced beyond it.
    if (bytes <= maxReplyBodyBytes && total <= maxReplyBodyBytes)
        return;
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (reply && m_replies.contains(reply) && reply->isRunning()) {
        qWarning("A web service reply was aborted: its body is larger than 128 MiB.");
        reply->abort();
    }
}

void ApiInteractor::onReplyMetaData()
{
    // A body announced beyond the limit is refused before any of it is read.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || !m_replies.contains(reply) || !reply->isRunning())
        return;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (length > maxReplyBodyBytes) {
        qWarning("A web service reply was aborted: its body is larger than 128 MiB.");
        reply->abort();
    }
}

void ApiInteractor::onReplyError(QNetworkReply::NetworkError)
{
    // Nothing to do here: the reply completes through onCommandFinished, and its request reads
    // the error there.
}

void ApiInteractor::onMethodDestroyed(QObject *object)
{
    // Only the address is compared: the object is no request any more (a cast that looks at it
    // would read a half-destroyed object).
    auto *method = reinterpret_cast<AbstractApiMethod *>(object);
    m_watched.remove(method);
    m_refusals.remove(method);
    for (auto entry = m_replies.begin(); entry != m_replies.end();) {
        if (entry.value() != method) {
            ++entry;
            continue;
        }
        QNetworkReply *reply = entry.key();
        entry = m_replies.erase(entry);
        reply->disconnect();
        cleanupTimer(reply);
        reply->abort();
        reply->deleteLater();
    }
}
