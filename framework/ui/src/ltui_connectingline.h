#pragma once

// The line that joins two points of a diagram, as the node-graph editor draws its connections
// and the skin stores one ("connect_line"), and the graphics item that paints it.

#include <QGraphicsItem>
#include <QMetaType>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QString>

#include <functional>

class QPainter;

// A routed or straight connection line with an open arrow head, as a copyable value. Routed, it
// runs in straight stretches joined by quarter-circle corners: left to right (across from the
// left point, down or up r to the left of the right point, into it) or top to bottom (down from
// the upper point to the middle height, across, down into the lower point; a pair of points less
// than the arc radius apart vertically gets a level route that dips below or rises above both).
// The arrow head sits part-way along and shows the direction from begin to end. Straight, it is
// the one segment and draws no head.
//
// The paths are built by every setter at once; a freshly constructed line has empty paths until
// the first setter runs. Coordinates are the painter's (y grows downward).
//
// Whether lines are painted antialiased is one flag for the whole process (m_Antialiasing):
// every construction through the four-argument constructor overwrites it from the skin value
// "ConnectingLineAntialiasingFlag" (false when the skin lacks it), setAntialiasing overwrites it
// too, and the last write wins for every line. Copies leave it alone, and so does the default
// constructor, which exists for the variant system ("ConnectingLine"), so that reading a missing
// or mistyped stored value does not change how every line is painted.
//
// Interface thread only: the flag is unguarded shared state.
class ConnectingLine
{
public:
    static const QString ID_TAG_ANTIALIASING;
    static constexpr double DEFAULT_ARROW_LENGTH = 15.0;
    static constexpr double DEFAULT_ARC_RADIUS = 20.0;

    // The line from (0, 0) to (0, 0), no bump, not straight, empty paths; the antialiasing flag
    // stays as it is.
    ConnectingLine();
    // Stores the points and flags with the default radius, arrow length, pens and left-to-right
    // routing; builds no path. Sets the antialiasing flag from the skin store.
    ConnectingLine(QPointF begin, QPointF end, bool bumpHorizontalLine, bool straight);

    // Each setter stores and rebuilds both paths.
    void setBegin(QPointF begin);
    void setEnd(QPointF end);
    void setLinePosition(QPointF begin, QPointF end);
    void setArcRadius(double radius);
    void setArrowLength(double length);
    // Level route only: on rises above both points, off dips below them.
    void setBumpHorizontalLine(bool bump);
    // True: top-to-bottom routing; false: left-to-right.
    void setTopBottom(bool topBottom);
    void setPenLine(const QPen &pen);
    void setPenArrow(const QPen &pen);

    // The process-wide antialiasing flag; no path is rebuilt.
    static void setAntialiasing(bool antialiasing);
    static bool getAntialiasing();

    // Empties both paths and builds them from begin and end.
    void update();

    // The line path followed, unless straight, by the arrow path.
    QPainterPath path() const;
    // Paints the line path with the line pen and, unless straight, the arrow path with the arrow
    // pen, antialiased as the process-wide flag says; the painter's pen and antialiasing hint
    // are restored afterwards.
    void draw(QPainter &painter) const;

    QPointF begin() const { return m_begin; }
    QPointF end() const { return m_end; }
    double arcRadius() const { return m_arcRadius; }
    double arrowLength() const { return m_arrowLength; }
    bool bumpHorizontalLine() const { return m_bumpHorizontalLine; }
    bool straight() const { return m_straight; }
    bool topBottom() const { return m_topBottom; }
    const QPen &penLine() const { return m_penLine; }
    const QPen &penArrow() const { return m_penArrow; }
    const QPainterPath &linePath() const { return m_linePath; }
    const QPainterPath &arrowPath() const { return m_arrowPath; }

private:
    // The corner radius for these points: the arc radius, at most half of either distance.
    double cornerRadius(const QPointF &begin, const QPointF &end) const;
    // True when top-to-bottom routing takes the level route for these points.
    bool isLevelRoute(const QPointF &begin, const QPointF &end) const;

    void createLine(QPointF begin, QPointF end);
    void createLeftRightLine(QPointF begin, QPointF end, double radius);
    void createTopBottomLine(QPointF begin, QPointF end, double radius);
    void createTopBottomHorisontalLine(QPointF begin, QPointF end);
    void createArrow(const QPointF &begin, const QPointF &end);

    static bool m_Antialiasing;

    QPen m_penLine;
    QPen m_penArrow;
    QPainterPath m_linePath;
    QPainterPath m_arrowPath;
    QPointF m_begin;
    QPointF m_end;
    double m_arcRadius = DEFAULT_ARC_RADIUS;
    bool m_bumpHorizontalLine = false;
    bool m_straight = false;
    double m_arrowLength = DEFAULT_ARROW_LENGTH;
    bool m_topBottom = false;
};

Q_DECLARE_METATYPE(ConnectingLine)

// A graphics-scene item that holds one ConnectingLine by value and paints it. Its bounding
// rectangle is that of the line's path (no margin for the pen width), so every change of the
// held line goes through setConnectingLine or modifyConnectingLine, which tell the scene before
// the geometry changes; the caller repaints the item afterwards. Interface thread only.
class ConnectingLineItem : public QGraphicsItem
{
public:
    // Holds the line from (0, 0) to (0, 0), bump off, not straight.
    explicit ConnectingLineItem(QGraphicsItem *parent = nullptr);
    // Holds a copy of line.
    explicit ConnectingLineItem(const ConnectingLine &line, QGraphicsItem *parent = nullptr);
    ~ConnectingLineItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
        QWidget *widget = nullptr) override;

    // Announces the geometry change to the scene, then replaces the held line.
    void setConnectingLine(const ConnectingLine &line);
    // Announces the geometry change to the scene, then lets change alter the held line.
    void modifyConnectingLine(const std::function<void(ConnectingLine &)> &change);
    const ConnectingLine &connectingLine() const { return m_line; }

private:
    ConnectingLine m_line;
};
