#include "ltgooglesearchapi.h"

#include "webconfig.h"

#include "ltu_jsonvalue.h"
#include "ltu_picture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>

QByteArray LTGoogleSearchApi::GOOGLE_API_KEY;
QByteArray LTGoogleSearchApi::GOOGLE_CUSTOM_SEARCH_ENGINE;
QByteArray LTGoogleSearchApi::GOOGLE_API_REFFERER;
QByteArray LTGoogleSearchApi::GOOGLE_API_ENDPOINT;

namespace {

// Set on a reply aborted for its size or for the wait bound, so its end counts as failed.
const char FailedProperty[] = "ovaldraOversized";

QByteArray settingBytes(QSettings &settings, const char *key)
{
    return settings.value(QLatin1String(key)).toString().trimmed().toUtf8();
}

// The endpoint may be https, or http to this computer.
bool acceptableEndpoint(const QUrl &url)
{
    return LTGoogleSearchApi::isFetchableAddress(url) && url.query().isEmpty();
}

} // namespace

void LTGoogleSearchApi::readConfiguration()
{
    QSettings settings;
    GOOGLE_API_KEY = settingBytes(settings, "ImageSearch::ApiKey");
    GOOGLE_CUSTOM_SEARCH_ENGINE = settingBytes(settings, "ImageSearch::EngineId");
    GOOGLE_API_REFFERER = settingBytes(settings, "ImageSearch::Referer");
    GOOGLE_API_ENDPOINT = settingBytes(settings, "ImageSearch::Endpoint");
}

LTGoogleSearchApi::LTGoogleSearchApi(QObject *parent)
    : QObject(parent)
    , m_networkAccess(new QNetworkAccessManager(this))
    , m_imageTypeNames({"clipart", "face", "lineart", "news", "photo"})
    , m_imageSizeNames({"icon", "small", "medium", "large", "huge", "xlarge", "xxlarge"})
    , m_imageDominantColorNames({"black", "blue", "brown", "gray", "green", "pink", "purple",
          "teal", "white", "yellow"})
    , m_imageColorTypeNames({"color", "gray", "mono"})
{
    readConfiguration();
    m_waitBound.setSingleShot(true);
    connect(&m_waitBound, &QTimer::timeout, this, &LTGoogleSearchApi::abortPending);
}

LTGoogleSearchApi::~LTGoogleSearchApi()
{
    // The replies go with the network access; none of them may call back into a half-destroyed
    // client.
    discardPending();
}

void LTGoogleSearchApi::searchImage(const QString &query, int index)
{
    searchImages(query, 1, index);
}

void LTGoogleSearchApi::searchImages(const QString &query, int count, int offset)
{
    discardPending();
    m_searchPending = true;
    m_foundImages.clear();
    m_foundImagesBA.clear();
    makeSearchRequest(query, count, offset);
}

QNetworkRequest LTGoogleSearchApi::prepareBasicRequest() const
{
    QNetworkRequest request;
    request.setRawHeader("Referer", GOOGLE_API_REFFERER);
    QUrl url(QString::fromUtf8(GOOGLE_API_ENDPOINT), QUrl::StrictMode);
    const QByteArray query = "key=" + QUrl::toPercentEncoding(QString::fromUtf8(GOOGLE_API_KEY))
        + "&cx=" + QUrl::toPercentEncoding(QString::fromUtf8(GOOGLE_CUSTOM_SEARCH_ENGINE))
        + "&searchType=image";
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    request.setUrl(url);
    return request;
}

void LTGoogleSearchApi::makeSearchRequest(const QString &query, int count, int offset)
{
    const QUrl endpoint(QString::fromUtf8(GOOGLE_API_ENDPOINT), QUrl::StrictMode);
    if (GOOGLE_API_ENDPOINT.isEmpty() || GOOGLE_API_KEY.isEmpty()) {
        // Offline: nothing is sent.
        m_searchPending = false;
        completeIfDone();
        return;
    }
    if (!acceptableEndpoint(endpoint)) {
        qWarning("Image search: the endpoint is refused; it must be an https address without a "
                 "query, or http to this computer");
        m_searchPending = false;
        completeIfDone();
        return;
    }

    m_requestedCount = count;
    QNetworkRequest request = prepareBasicRequest();
    QUrl url = request.url();
    QByteArray items = url.query(QUrl::FullyEncoded).toLatin1();
    items += "&num=" + QByteArray::number(count);
    if (offset > 0)
        items += "&start=" + QByteArray::number(offset + 1);
    items += "&q=" + QUrl::toPercentEncoding(query);
    const auto addFilter = [&items](const char *name, int value, const QStringList &names) {
        if (value > 0 && value <= names.size())
            items += QByteArray("&") + name + '=' + names.at(value - 1).toLatin1();
    };
    addFilter("imgColorType", m_imageColorType, m_imageColorTypeNames);
    addFilter("imgSize", int(m_imageSize), m_imageSizeNames);
    addFilter("imgDominantColor", m_imageDominantColor, m_imageDominantColorNames);
    addFilter("imgType", m_imageType, m_imageTypeNames);
    url.setQuery(QString::fromLatin1(items), QUrl::StrictMode);
    request.setUrl(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    qInfo("Image search: a query of %d characters", int(query.size()));
    m_searchReply = m_networkAccess->get(request);
    watchReply(m_searchReply);
    connect(m_searchReply, &QNetworkReply::finished, this,
        &LTGoogleSearchApi::onSearchRequestFinished);
}

void LTGoogleSearchApi::watchReply(QNetworkReply *reply)
{
    const qint64 limit = m_maximumBodySize;
    connect(reply, &QNetworkReply::downloadProgress, reply,
        [reply, limit](qint64 received, qint64 total) {
            if ((received > limit || total > limit) && reply->isRunning()) {
                reply->setProperty(FailedProperty, true);
                reply->abort();
            }
        });
    // Redirects only to addresses a link could name, never from https to http.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        const QUrl resolved = reply->url().resolved(target);
        const bool lessSafe = reply->url().scheme() == QLatin1String("https")
            && resolved.scheme() != QLatin1String("https");
        if (isFetchableAddress(resolved) && !lessSafe) {
            emit reply->redirectAllowed();
            return;
        }
        QTimer::singleShot(0, reply, [reply]() { reply->abort(); });
    });
}

void LTGoogleSearchApi::onSearchRequestFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_searchReply)
        return;
    m_searchReply = nullptr;
    m_searchPending = false;
    const bool failed = reply->error() != QNetworkReply::NoError
        || reply->property(FailedProperty).toBool();
    // The error text names the address, key included: only the code is logged.
    if (reply->error() != QNetworkReply::NoError)
        qWarning("Image search: the search failed (network error %d)", int(reply->error()));
    // The size watch has aborted any reply that grew past the bound, so what is left is small.
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    reply->deleteLater();

    const QList<QUrl> links = body.size() > m_maximumBodySize
        ? QList<QUrl>()
        : selectImageLinks(body, m_requestedCount);
    for (const QUrl &link : links) {
        QNetworkRequest request(link);
        request.setTransferTimeout(m_transferTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
            QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *download = m_networkAccess->get(request);
        m_pendingDownloads.insert(download);
        watchReply(download);
        connect(download, &QNetworkReply::finished, this, &LTGoogleSearchApi::onImageDownloaded);
    }
    completeIfDone();
}

void LTGoogleSearchApi::onImageDownloaded()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || !m_pendingDownloads.contains(reply))
        return;
    const bool failed = reply->error() != QNetworkReply::NoError
        || reply->property(FailedProperty).toBool();
    QByteArray body = failed ? QByteArray() : reply->readAll();
    if (body.size() > m_maximumBodySize)
        body.clear();
    if (m_storeAsByteArray) {
        m_foundImagesBA.append(body);
    } else {
        m_foundImages.append(body.isEmpty() ? QImage() : decodePicture(body));
    }
    m_pendingDownloads.remove(reply);
    reply->deleteLater();
    completeIfDone();
}

void LTGoogleSearchApi::completeIfDone()
{
    if (m_searchPending || !m_pendingDownloads.isEmpty())
        return;
    if (m_waitLoop.isRunning()) {
        m_waitLoop.quit();
        emit searchComplete();
    }
}

void LTGoogleSearchApi::waitForComplete()
{
    if ((!m_searchPending && m_pendingDownloads.isEmpty()) || m_waitLoop.isRunning())
        return;
    m_waitBound.start(m_waitBoundMs);
    m_waitLoop.exec(QEventLoop::ExcludeUserInputEvents);
    m_waitBound.stop();
}

void LTGoogleSearchApi::abortPending()
{
    // An abort finishes its reply at once, which runs the handlers above; a reply that does not
    // finish is dropped and counted as failed here.
    if (m_searchReply) {
        QNetworkReply *reply = m_searchReply;
        reply->abort();
        if (m_searchReply == reply) {
            disconnect(reply, nullptr, this, nullptr);
            reply->deleteLater();
            m_searchReply = nullptr;
            m_searchPending = false;
        }
    }
    const QList<QNetworkReply *> downloads = m_pendingDownloads.values();
    for (QNetworkReply *reply : downloads) {
        reply->setProperty(FailedProperty, true);
        reply->abort();
        if (m_pendingDownloads.remove(reply)) {
            disconnect(reply, nullptr, this, nullptr);
            reply->deleteLater();
            if (m_storeAsByteArray)
                m_foundImagesBA.append(QByteArray());
            else
                m_foundImages.append(QImage());
        }
    }
    completeIfDone();
}

void LTGoogleSearchApi::discardPending()
{
    QList<QNetworkReply *> replies = m_pendingDownloads.values();
    if (m_searchReply)
        replies.append(m_searchReply);
    m_pendingDownloads.clear();
    m_searchReply = nullptr;
    m_searchPending = false;
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

QImage LTGoogleSearchApi::foundImage() const
{
    return m_foundImages.isEmpty() ? QImage() : m_foundImages.first();
}

bool LTGoogleSearchApi::isFetchableAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackAddress(url.toString());
}

QList<QUrl> LTGoogleSearchApi::selectImageLinks(const QByteArray &replyBody, int count)
{
    QList<QUrl> links;
    if (count <= 0)
        return links;
    VAZevir::JsonValue reply = VAZevir::JsonValue::parse(replyBody);
    if (reply.type() != VAZevir::JsonValue::Object || !reply.hasProperty(QStringLiteral("items")))
        return links;
    VAZevir::JsonValue &items = reply["items"];
    if (items.type() != VAZevir::JsonValue::Array)
        return links;
    const int itemCount = items.itemCount();
    for (int i = 0; i < itemCount && links.size() < count; ++i) {
        VAZevir::JsonValue &item = items[i];
        if (item.type() != VAZevir::JsonValue::Object || !item.hasProperty(QStringLiteral("link")))
            continue;
        const VAZevir::JsonValue &link = item["link"];
        if (link.type() != VAZevir::JsonValue::String)
            continue;
        const QUrl url(QString(link), QUrl::StrictMode);
        if (isFetchableAddress(url))
            links.append(url);
    }
    return links;
}

QImage LTGoogleSearchApi::decodePicture(const QByteArray &body)
{
    QImage image;
    if (!VAZevir::readPictureData(body, image))
        return QImage();
    return image;
}

QByteArray OVWebImageSearch::firstImage(const QString &query, int offset)
{
    LTGoogleSearchApi client(nullptr);
    client.setStoreAsByteArray(true);
    client.setImageSize(LTGoogleSearchApi::Large);
    client.searchImage(query, offset);
    client.waitForComplete();
    const QList<QByteArray> &found = client.foundImagesBA();
    return found.isEmpty() ? QByteArray() : found.first();
}
