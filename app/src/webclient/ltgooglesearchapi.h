#pragma once

// The web image search client: one search at the web image search's JSON API (version 1), then a
// download of every picture it finds, kept as decoded images or as raw bytes. The caller waits for
// the whole search in a nested event loop of its own thread (waitForComplete), which leaves out
// user input: paint, timers and network go on, but nobody can delete the caller's node or start
// another search from inside the wait.
//
// Configuration, from the application's settings (read when a client is made), none with a value
// of its own in the program:
// - "ImageSearch::ApiKey" (GOOGLE_API_KEY, sent as "key") and "ImageSearch::EngineId"
//   (GOOGLE_CUSTOM_SEARCH_ENGINE, sent as "cx");
// - "ImageSearch::Referer" (GOOGLE_API_REFFERER, the request header "Referer");
// - "ImageSearch::Endpoint" (GOOGLE_API_ENDPOINT): the JSON API's address, https, or http to this
//   computer only.
// Without an endpoint or a key the client is offline: a search sends nothing and is complete at
// once. Key, engine id and Referer are never logged or shown; the query only by its length.
//
// What a reply may make the client fetch: only https links, and http links to this computer;
// at most as many as were asked for; redirects only to such addresses and never from https to
// http. The reply and each download end after 15 s without data, a whole wait after 30 s (what is
// pending then is aborted and counts as failed), and a body over 32 MiB is aborted as it arrives.
// A failed download still counts: empty bytes, or a null image.
//
// Ownership: the network access is the client's child, pending replies are its children; a
// client destroyed mid-search takes them with it. Interface thread only; no locks.

#include "lton_imagesearch.h"

#include <QByteArray>
#include <QEventLoop>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

class LTGoogleSearchApi : public QObject
{
    Q_OBJECT

public:
    enum ImageSize {
        AnySize = 0,
        Icon = 1,
        Small = 2,
        Medium = 3,
        Large = 4,
        Huge = 5,
        XLarge = 6,
        XXLarge = 7,
    };

    static QByteArray GOOGLE_API_KEY;
    static QByteArray GOOGLE_CUSTOM_SEARCH_ENGINE;
    static QByteArray GOOGLE_API_REFFERER;
    static QByteArray GOOGLE_API_ENDPOINT;
    // Fills the four from the settings above (absent keys give empty values).
    static void readConfiguration();

    // Fills the name lists, clears every filter and flag, makes the network access and reads the
    // configuration.
    explicit LTGoogleSearchApi(QObject *parent = nullptr);
    ~LTGoogleSearchApi() override;

    void setStoreAsByteArray(bool storeAsBytes) { m_storeAsByteArray = storeAsBytes; }
    void setImageSize(ImageSize size) { m_imageSize = size; }

    // One picture: the result at zero-based position index.
    void searchImage(const QString &query, int index);
    // count results, beginning after the first offset. Discards the previous search's results
    // (and what it still had pending).
    void searchImages(const QString &query, int count, int offset);
    // Returns when the search and all its downloads have finished, at the latest after the wait
    // bound; at once when nothing is pending (or a wait already runs).
    void waitForComplete();

    // The first found image, null when there is none (and always when bytes are stored).
    QImage foundImage() const;
    QList<QImage> foundImages() const { return m_foundImages; }
    const QList<QByteArray> &foundImagesBA() const { return m_foundImagesBA; }

    // Limits, for tests: the time without data after which the search reply or a download ends,
    // the bound of a whole wait, and the largest body kept.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    void setWaitBound(int ms) { m_waitBoundMs = ms; }
    void setMaximumBodySize(qint64 bytes) { m_maximumBodySize = bytes; }
    static constexpr int defaultTransferTimeoutMs = 15000;
    static constexpr int defaultWaitBoundMs = 30000;
    static constexpr qint64 defaultMaximumBodySize = qint64(32) * 1024 * 1024;

    // The links a search reply names that may be fetched, in order, at most count of them: each
    // element of "items" whose "link" is an https address, or an http address of this computer.
    // Others are left out as if the reply had not named them.
    static QList<QUrl> selectImageLinks(const QByteArray &replyBody, int count);
    // True for an https address with a host, or an http address of this computer.
    static bool isFetchableAddress(const QUrl &url);
    // The picture of a downloaded body through the guarded picture reader: PNG, JPEG, BMP or
    // GIF told by the content (a "Content-Type" header is never trusted for it), format and size
    // checked before decoding; null when it is refused.
    static QImage decodePicture(const QByteArray &body);

signals:
    void searchComplete();

private slots:
    void onSearchRequestFinished();
    void onImageDownloaded();

private:
    QNetworkRequest prepareBasicRequest() const;
    void makeSearchRequest(const QString &query, int count, int offset);
    // Limits and redirect checks of one reply.
    void watchReply(QNetworkReply *reply);
    // Ends the wait when nothing is pending any more.
    void completeIfDone();
    // Aborts what is still pending (the wait bound has passed).
    void abortPending();
    // Drops the replies of an earlier search unread.
    void discardPending();

    QNetworkAccessManager *m_networkAccess = nullptr;
    // The downloads requested and not yet finished (replies, since a reply may name one address
    // twice).
    QSet<QNetworkReply *> m_pendingDownloads;
    QList<QImage> m_foundImages;
    QEventLoop m_waitLoop;
    bool m_searchPending = false;
    int m_imageType = 0;
    ImageSize m_imageSize = AnySize;
    int m_imageDominantColor = 0;
    int m_imageColorType = 0;
    QStringList m_imageTypeNames;
    QStringList m_imageSizeNames;
    QStringList m_imageDominantColorNames;
    QStringList m_imageColorTypeNames;
    bool m_storeAsByteArray = false;
    QList<QByteArray> m_foundImagesBA;

    QNetworkReply *m_searchReply = nullptr;
    int m_requestedCount = 0;
    QTimer m_waitBound;
    int m_transferTimeoutMs = defaultTransferTimeoutMs;
    int m_waitBoundMs = defaultWaitBoundMs;
    qint64 m_maximumBodySize = defaultMaximumBodySize;
};

// The image texture node's search over the client: size "large", raw bytes, the first found body.
class OVWebImageSearch : public LTOVNodes::IImageSearch
{
public:
    QByteArray firstImage(const QString &query, int offset) override;
};
