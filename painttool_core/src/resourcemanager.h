#pragma once

// The process-wide cache of the pictures that brush and texture tables show: full images by
// path, emptied 3000 ms after the latest request, and one preview per path, kept for good.
// Pictures are read through the guarded picture reader, so a broken or oversized file gives a
// null image. Made on first use as a child of the application object (it goes with it). GUI
// thread only.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QTimer;

class ResourceManager : public QObject
{
    Q_OBJECT

public:
    // How long the image cache outlives the latest request.
    static constexpr int CacheLifetimeMs = 3000;

    // Never null.
    static ResourceManager *instance();

    // The picture in the file at path (null when it cannot be read), cached by path; every call
    // restarts the timer that empties the whole image cache.
    QImage image(const QString &path);
    // The picture scaled to size with mode (when size is valid). The first preview made for a
    // path is kept and returned for every later call, whatever size is asked.
    QPixmap preview(const QString &path, const QSize &size, Qt::AspectRatioMode mode);

    int cachedImageCount() const { return m_images.size(); }

private:
    explicit ResourceManager(QObject *parent);

    QHash<QString, QImage> m_images;
    QHash<QString, QPixmap> m_previews;
    QTimer *m_expiry;
};
