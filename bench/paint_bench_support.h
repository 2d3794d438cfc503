#pragma once

// What the paint benchmarks share: the images they compose, the mouse events of a left-button drag,
// the document below a chain, the fixtures made once per picture size and a storage folder with
// the shipped image-effect projects.

#include "base/eventchain.h"
#include "base/paintmouseevent.h"
#include "base/painttarget.h"
#include "skin_bench_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QSize>
#include <QString>

#include <map>
#include <utility>

namespace BenchSupport {

// Makes the program's one QApplication, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, with the program's skin that the paint widgets draw with; later calls do nothing.
inline void offscreenApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    useProgramSkin();
}

// The fixture of a picture size, made on the first call for that size and kept to the end of the
// program: it is never taken apart, since a fixture taken apart while the program exits could
// outlive parts of the application it stands on.
template<typename Fixture>
Fixture &fixtureOfSize(QSize size)
{
    static std::map<std::pair<int, int>, Fixture *> made;
    Fixture *&entry = made[{size.width(), size.height()}];
    if (!entry)
        entry = new Fixture(size);
    return *entry;
}

// A mouse event of type at position as a drag with the left button makes it: the button pressed or
// released, held from the press until the release.
inline PaintMouseEvent leftButtonEvent(QEvent::Type type, const QPoint &position)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return PaintMouseEvent(QMouseEvent(type, QPointF(position), button, held, Qt::NoModifier));
}

// A painted layer: soft bands of colour with transparent stripes, different per layer, so that
// PNG has work of the usual kind and the layers show through each other.
inline QImage bandedLayer(QSize size, int index)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = (x + y + index * 90) % 500 < 60 ? 0 : 150 + ((x / 7 + y / 5 + index) & 105);
            line[x] = qPremultiply(qRgba((x / 3 + index * 30) & 255, (y / 2 + x / 9) & 255,
                ((x ^ y) / 11 + index * 17) & 255, alpha));
        }
    }
    return image;
}

// A noisy premultiplied pattern of size, different per seed and with alpha from alphaFloor up, so
// that no step can take a shortcut over flat colour.
inline QImage paintPattern(QSize size, int seed, int alphaFloor)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int v = (x * 131 + y * 71 + seed * 37) & 255;
            const int alpha = alphaFloor + (v * (255 - alphaFloor)) / 255;
            line[x] = qPremultiply(qRgba(v, 255 - v, (v * 3) & 255, alpha));
        }
    }
    return image;
}

// A 4096 x 4096 opaque blue document as the target below a paint chain.
class DocumentBelow : public PaintTarget
{
public:
    DocumentBelow()
        : picture(4096, 4096, QImage::Format_ARGB32_Premultiplied)
    {
        picture.fill(qRgba(0, 0, 200, 255));
    }
    QImage input() override { return picture; }
    QRect inputRect() const override { return picture.rect(); }

    QImage picture;
};

// Copies the image-effect projects ("templates") and script nodes ("scripts") of the library
// folder into the folder storage and makes it the program's storage folder (OVALDRA_STORAGE_DIR),
// as a fresh installation holds them.
inline void useShippedImageEffects(const QString &library, const QString &storage)
{
    qputenv("OVALDRA_STORAGE_DIR", storage.toLocal8Bit());
    for (const char *folder : {"templates", "scripts"}) {
        const QString from = library + '/' + QLatin1String(folder);
        const QString to = storage + '/' + QLatin1String(folder);
        QDir().mkpath(to);
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + '/' + name, to + '/' + name);
    }
}

// A left-button drag across a picture width wide at height y, as a brush stroke from one side to
// the other: a move every 16 pixels, wavering a pixel or two, through the event chain's end.
inline void strokeAcross(AbstractEventListener *end, int width, int y)
{
    PaintMouseEvent press = leftButtonEvent(QEvent::MouseButtonPress, QPoint(0, y));
    end->mousePressEvent(press);
    for (int x = 16; x < width; x += 16) {
        PaintMouseEvent move = leftButtonEvent(QEvent::MouseMove, QPoint(x, y + (x / 16) % 3));
        end->mouseMovedEvent(move);
    }
    PaintMouseEvent release = leftButtonEvent(QEvent::MouseButtonRelease, QPoint(width - 1, y));
    end->mouseReleaseEvent(release);
}

// A picture of size with gradients and grain in every channel (the same for every call), so that
// it compresses as a photograph does rather than as a flat fill.
inline QImage grainPicture(const QSize &size)
{
    QRandomGenerator random(4096);
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const auto grain
                = [&random](int v) { return qBound(0, v + int(random.bounded(17)) - 8, 255); };
            line[x] = qRgb(grain(x * 255 / size.width()), grain(y * 255 / size.height()),
                grain(((x + y) * 255) / (size.width() + size.height())));
        }
    }
    return picture;
}

// A PNG file of grainPicture(size) in a folder of the program's, written on the first call for
// the size.
inline QString grainPictureFile(const QSize &size)
{
    static QTemporaryDir folder;
    const QString path
        = folder.filePath(QStringLiteral("picture_%1x%2.png").arg(size.width()).arg(size.height()));
    if (!QFile::exists(path))
        grainPicture(size).save(path);
    return path;
}

// Runs the events posted so far, deferred deletions first.
inline void flushEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace BenchSupport
