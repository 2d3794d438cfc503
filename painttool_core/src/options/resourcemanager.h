#pragma once

// The process-wide cache of the pictures that brush and texture tables show, by file path: full
// images, emptied 3000 ms after the latest image request; one preview per path and the measured
// falloff shape per path, both kept for the life of the program. Pictures are read through the
// guarded picture reader, so a broken or oversized file gives a null image, cached like a good
// one. Made on first use without a parent and never destroyed. GUI thread only.

#include "options/gradientbuilder.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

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
    // The picture scaled fast to size with mode (when size is valid). The first preview made
    // for a path is kept and returned for every later call, whatever size is asked.
    QPixmap preview(const QString &path, const QSize &size, Qt::AspectRatioMode mode);
    // The falloff shape measured from the picture at path, measured once per path.
    GradientBuilder falloff(const QString &path);

    int cachedImageCount() const { return m_images.size(); }
    bool isTimerRunning() const { return m_timerRunning; }

protected:
    // The flush: only the full images go.
    void timerEvent(QTimerEvent *event) override;

private:
    ResourceManager() = default;

    static ResourceManager *m_instance;

    QMap<QString, QImage> m_images;
    QMap<QString, QPixmap> m_previews;
    QMap<QString, GradientBuilder> m_falloffs;
    bool m_timerRunning = false;
    int m_timerId = -1;
};
