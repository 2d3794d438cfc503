#pragma once

// The pen's canvas cursor: the outline of the pen tip at the view scale, a circle for a round
// cap and a square for any other, drawn as a black ring with a white ring inside so that it
// shows on light and dark pixels. Owned by the pen tool. GUI thread only.

#include "base/cursorbuilder.h"

#include <QImage>
#include <QPen>

class PenCursorBuilder : public CursorBuilder
{
    Q_OBJECT

public:
    explicit PenCursorBuilder(QObject *parent = nullptr);

    // Stores the pen, then announces the change (updated()).
    void setPen(const QPen &pen);
    QPen pen() const { return m_pen; }

    // The picture of createCursor as a cursor with its hot spot at the centre.
    QCursor makeCursor(double scale) override;
    // n = the pen width times scale (at least 1), truncated; an (n + 2)-pixel square picture
    // with a black outline on (0, 0, n + 1, n + 1) and a white one on (1, 1, n - 1, n - 1).
    QImage createCursor(double scale) const;

private:
    // Solid black, width 1, square cap until the pen tool sets its pen.
    QPen m_pen;
};
