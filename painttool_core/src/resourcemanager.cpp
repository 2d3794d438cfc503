/*
 * Caches pictures in two stages: preview() builds its pixmap from image(), which reads the file
 * only when the path is not in the image cache.
 */
#include "resourcemanager.h"

#include "ltu_picture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

ResourceManager *ResourceManager::instance()
{
    // The QPointer becomes null when the application object deletes the manager, so a later call
    // makes a new one instead of returning a dangling pointer.
    static QPointer<ResourceManager> manager;
    if (!manager)
        manager = new ResourceManager(QCoreApplication::instance());
    return manager;
}

ResourceManager::ResourceManager(QObject *parent)
    : QObject(parent)
    , m_expiry(new QTimer(this))
{
    m_expiry->setSingleShot(true);
    m_expiry->setInterval(CacheLifetimeMs);
    connect(m_expiry, &QTimer::timeout, this, [this] { m_images.clear(); });
}

QImage ResourceManager::image(const QString &path)
{
    m_expiry->start();
    const auto cached = m_images.constFind(path);
    if (cached != m_images.constEnd())
        return cached.value();
    QImage picture;
    // A failed read is cached as a null image too, so the file is not tried again until the cache
    // empties.
    if (!VAZevir::readPictureFile(path, picture))
        picture = QImage();
    m_images.insert(path, picture);
    return picture;
}

QPixmap ResourceManager::preview(const QString &path, const QSize &size, Qt::AspectRatioMode mode)
{
    // A hit returns before image() is called and so does not restart the expiry timer.
    const auto cached = m_previews.constFind(path);
    if (cached != m_previews.constEnd())
        return cached.value();
    QImage picture = image(path);
    if (size.isValid() && !picture.isNull())
        picture = picture.scaled(size, mode);
    const QPixmap pixmap = QPixmap::fromImage(picture);
    m_previews.insert(path, pixmap);
    return pixmap;
}
