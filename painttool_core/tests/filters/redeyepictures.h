#pragma once

// Synthetic faces for the red-eye tests: skin-coloured pictures with round pupils whose red falls
// off from the middle (pure or muddy red), highlights on a pupil's rim, a red blouse (a long flat
// red band) and red spots that touch only diagonally.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <cmath>

namespace RedEyePictures {

// Skin that no red test takes.
inline QRgb skin()
{
    return qRgb(120, 80, 60);
}

inline QImage skinPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(skin());
    return picture;
}

// A round pupil of radius r around centre: red from 255 in the middle falling off like a bump
// towards 150 at the edge, green and blue fixed (20 a pure red, 50 a muddy one).
inline void drawPupil(QImage &picture, const QPoint &centre, int r, int greenBlue)
{
    for (int y = centre.y() - r; y <= centre.y() + r; ++y) {
        for (int x = centre.x() - r; x <= centre.x() + r; ++x) {
            const double dx = double(x - centre.x()) / r;
            const double dy = double(y - centre.y()) / r;
            const double d2 = dx * dx + dy * dy;
            if (d2 > 1.0 || !picture.rect().contains(x, y))
                continue;
            const int red = int(120 + 135 * std::exp(-1.5 * d2));
            picture.setPixel(x, y, qRgb(std::max(red, 150), greenBlue, greenBlue));
        }
    }
}

// A face of 200 x 120: a pure red pupil at (60, 40) and a muddy one at (140, 40), radius 9, and
// a red blouse band along the bottom.
inline QImage face()
{
    QImage picture = skinPicture(200, 120);
    drawPupil(picture, QPoint(60, 40), 9, 20);
    drawPupil(picture, QPoint(140, 40), 9, 50);
    QPainter painter(&picture);
    painter.fillRect(QRect(20, 95, 160, 14), QColor(190, 30, 40));
    return picture;
}

inline const QRect BlouseRect(20, 95, 160, 14);

} // namespace RedEyePictures
