/*
 * Serves pictures by path and derives previews and falloff builders from them, each kind in its
 * own map. preview and falloff call image only on a miss, so a hit there neither reads a file nor
 * restarts the flush timer.
 */
#include "options/resourcemanager.h"

#include "ltu_picture.h"

ResourceManager *ResourceManager::m_instance = nullptr;

ResourceManager *ResourceManager::instance()
{
    if (!m_instance)
        m_instance = new ResourceManager;
    return m_instance;
}

QImage ResourceManager::image(const QString &path)
{
    // The running timer is stopped before its id is overwritten; left alone it would go on firing
    // and empty the cache early.
    if (m_timerRunning)
        killTimer(m_timerId);
    m_timerRunning = true;
    m_timerId = startTimer(CacheLifetimeMs, Qt::CoarseTimer);

    const auto cached = m_images.constFind(path);
    if (cached != m_images.constEnd())
        return cached.value();
    QImage picture;
    if (!VAZevir::readPictureFile(path, picture))
        picture = QImage();
    m_images.insert(path, picture);
    return picture;
}

QPixmap ResourceManager::preview(const QString &path, const QSize &size, Qt::AspectRatioMode mode)
{
    const auto cached = m_previews.constFind(path);
    if (cached != m_previews.constEnd())
        return cached.value();
    QPixmap pixmap = QPixmap::fromImage(image(path));
    if (size.isValid() && !pixmap.isNull())
        pixmap = pixmap.scaled(size, mode, Qt::FastTransformation);
    m_previews.insert(path, pixmap);
    return pixmap;
}

GradientBuilder ResourceManager::falloff(const QString &path)
{
    auto cached = m_falloffs.find(path);
    if (cached == m_falloffs.end()) {
        GradientBuilder builder;
        builder.buildFactors(image(path));
        cached = m_falloffs.insert(path, builder);
    }
    return cached.value();
}

void ResourceManager::timerEvent(QTimerEvent *)
{
    m_images.clear();
    m_timerRunning = false;
    // QObject timers repeat until killed, so without this the flush would run again every interval
    // on an idle cache.
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
}
