#pragma once

// The one step the picture generators share: draw a picture of a given size on a transparent
// background and write it as a PNG whose bytes depend only on the drawing.

#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <functional>

// Draws width x height pixels with draw and writes folder/name; false, with a message on standard
// error, when the file cannot be written.
inline bool savePicture(const QString &folder, const QString &name, int width, int height,
    const std::function<void(QPainter &)> &draw, bool antialiased = true)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Fixed resolution (72 dpi) so that nothing of the machine enters the file.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    draw(painter);
    painter.end();
    const QString path = folder + QLatin1Char('/') + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}
