#pragma once

// What the paint benchmarks share: the images they compose and the document below a chain.

#include "painttarget.h"

#include <QApplication>
#include <QImage>
#include <QSize>

namespace BenchSupport {

// Makes the program's one QApplication, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; later calls do nothing.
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

} // namespace BenchSupport
