#pragma once

// Sideways offsetting of outlines: the editable shape draws the light companion of its dark
// outline and handle lines one device pixel beside them.

#include <QLineF>
#include <QPainterPath>

class PathShift
{
public:
    // A new path of the pieces of path (each straight or cubic segment with its starting point,
    // and a lone starting point), every piece moved by distance along the unit normal of its
    // chord from first to last point, in the direction of QLineF::normalVector ((dy, -dx) for a
    // chord (dx, dy)), each as a subpath of its own. A piece whose chord has no length stays.
    static QPainterPath shift(const QPainterPath &path, double distance);
    // line moved by distance along its unit normal (QLineF::normalVector); a line of no length
    // is returned as it is.
    static QLineF shiftLine(const QLineF &line, double distance);
};
