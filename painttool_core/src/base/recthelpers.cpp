/*
 * Scales rectangles, picks their corners, and does the area bookkeeping for changed regions.
 * Scaling works on left, top, width and height rather than on right and bottom, because an integer
 * rectangle's right is left + width - 1 and would scale one pixel short. diff and noteArea work in
 * whole pixels and use that same inclusive convention.
 */
#include "base/recthelpers.h"

#include <algorithm>

QRectF operator*(const QRect &rect, const double &scale)
{
    return QRectF(rect.left() * scale, rect.top() * scale, rect.width() * scale,
        rect.height() * scale);
}

QRectF operator/(const QRect &rect, const double &scale)
{
    return QRectF(rect.left() / scale, rect.top() / scale, rect.width() / scale,
        rect.height() / scale);
}

QRectF operator*(const double &scale, const QRect &rect)
{
    return rect * scale;
}

QRectF operator*(const QRectF &rect, const double &scale)
{
    return QRectF(rect.left() * scale, rect.top() * scale, rect.width() * scale,
        rect.height() * scale);
}

QRectF operator*(const double &scale, const QRectF &rect)
{
    return rect * scale;
}

QPointF operator|(const QRect &rect, int corner)
{
    switch (corner) {
    case 0: return QPointF(rect.left(), rect.top());
    case 1: return QPointF(rect.right(), rect.top());
    case 2: return QPointF(rect.right(), rect.bottom());
    case 3: return QPointF(rect.left(), rect.bottom());
    default: return QPointF(0, 0);
    }
}

QRectF operator/(const QRectF &rect, const double &scale)
{
    return QRectF(rect.left() / scale, rect.top() / scale, rect.width() / scale,
        rect.height() / scale);
}

QList<QRect> diff(const QRect &a, const QRect &b)
{
    if (a.isEmpty())
        return {};
    const QRect inside = a.intersected(b);
    if (inside.isEmpty())
        return {a};
    QList<QRect> remainders;
    auto keep = [&remainders](const QRect &remainder) {
        if (!remainder.isEmpty())
            remainders.append(remainder);
    };
    // The - 1 and + 1 keep the bands from sharing pixels with the overlap. For a 10x10 at (0, 0)
    // and b 4x4 at (2, 3), the pieces are 10x3 above, 10x3 below, 2x4 left and 4x4 right: 84
    // pixels, which is 100 - 16.
    keep(QRect(QPoint(a.left(), a.top()), QPoint(a.right(), inside.top() - 1)));
    keep(QRect(QPoint(a.left(), inside.bottom() + 1), QPoint(a.right(), a.bottom())));
    keep(QRect(QPoint(a.left(), inside.top()), QPoint(inside.left() - 1, inside.bottom())));
    keep(QRect(QPoint(inside.right() + 1, inside.top()), QPoint(a.right(), inside.bottom())));
    return remainders;
}

void noteArea(QList<QRect> &areas, const QRect &rect)
{
    if (std::any_of(areas.cbegin(), areas.cend(), [&rect](const QRect &known) {
            return known == rect || (!rect.isEmpty() && known.contains(rect));
        }))
        return;
    if (!rect.isEmpty())
        areas.erase(std::remove_if(areas.begin(), areas.end(),
                        [&rect](const QRect &known) { return rect.contains(known); }),
            areas.end());
    areas.append(rect);
    // The 17th area triggers the merge. The bounding rectangle may also cover pixels between the
    // areas that were not noted, so readers can get too much but not too little.
    if (areas.size() > MostNotedAreas) {
        QRect bounds;
        for (const QRect &known : qAsConst(areas))
            bounds |= known;
        areas = {bounds};
    }
}
