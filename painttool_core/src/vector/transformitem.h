#pragma once

// The one graphics item of the transform tools and of the gradient tool's guide line: the frame
// outline, the pixmap handles, guide lines, a path and a text label. It is a serialisable vector
// item with the class id "TransformItem": a tool keeps its items in its own vector layer,
// serialises that layer and hands the bytes to the on-top chain, whose display end re-creates
// the items through the generic item factory and reads them back with deserialize.
//
// An item has one kind and draws itself in device pixels: the painter's transform only places
// its geometry, so pixmaps, line widths and text keep their screen size at every zoom. Only the
// geometry of the item's kind is kept; a setter that changes the kind empties the others first.
// The cursor builder is borrowed (its tool owns it) and, like the cursor id and the pixmap type,
// never streamed. GUI thread only.

#include "vector/genericvectoritem.h"
#include "base/transformcursorbuilder.h"

#include <QFont>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

class TransformItem : public GenericVectorItem
{
public:
    // Stored first in the stream.
    enum Kind : int {
        EmptyKind = 0,
        PixmapKind = 1,
        LineKind = 2,
        PolygonKind = 3,
        PathKind = 4,
        TextKind = 5,
    };

    // The size setPixmap gives a pixmap: scaled into one of the three sizes (aspect ratio kept,
    // fast transformation) or unchanged (3 and any value above it).
    enum PixmapType : int {
        SmallPixmap = 0,
        MediumPixmap = 1,
        LargePixmap = 2,
        UnscaledPixmap = 3,
    };

    static QSize SmallPixmapSize;
    static QSize MediumPixmapSize;
    static QSize LargePixmapSize;

    // An empty item (the factory makes this one).
    explicit TransformItem(QGraphicsItem *parent = nullptr);
    // An empty item carrying a cursor id.
    explicit TransformItem(TransformCursorBuilder::CursorId id, QGraphicsItem *parent = nullptr);
    TransformItem(const QPixmap &pixmap, PixmapType type, QGraphicsItem *parent = nullptr);
    explicit TransformItem(const QLineF &line, QGraphicsItem *parent = nullptr);
    explicit TransformItem(const QPolygonF &polygon, QGraphicsItem *parent = nullptr);
    // The only way to make a path item besides deserialize.
    explicit TransformItem(const QPainterPath &path, QGraphicsItem *parent = nullptr);
    explicit TransformItem(const QString &text, QGraphicsItem *parent = nullptr);
    ~TransformItem() override;

    Kind kind() const { return m_kind; }
    QFont font() const { return m_font; }
    QPen secondPen() const { return m_secondPen; }
    QPixmap pixmap() const { return m_pixmap; }
    QLineF line() const { return m_line; }
    QPolygonF polygon() const { return m_polygon; }
    QPainterPath path() const { return m_path; }
    QString text() const { return m_text; }
    TransformCursorBuilder *cursorBuilder() const { return m_cursorBuilder; }
    TransformCursorBuilder::CursorId cursorId() const { return m_cursorId; }

    // Empties the geometry and stops accepting hover events; the kind, font, pens, brush, cursor
    // builder and cursor id stay.
    void clear();
    // Each empties the geometry first, then holds the new one under its kind. A pixmap item
    // accepts hover events.
    void setPixmap(const QPixmap &pixmap, PixmapType type);
    void setLine(const QLineF &line);
    void setPolygon(const QPolygonF &polygon);
    void setText(const QString &text);
    // Carried in the stream; not used for drawing.
    void setSecondPen(const QPen &pen) { m_secondPen = pen; }
    void setFont(const QFont &font);
    void setCursorBuilder(TransformCursorBuilder *builder) { m_cursorBuilder = builder; }
    void setCursorId(TransformCursorBuilder::CursorId id) { m_cursorId = id; }

    // By kind: the pixmap's rectangle centred on the origin; the line's extent with a margin of
    // 10 on every side, centred on its midpoint; the polygon's or path's bounding rectangle; the
    // text's rectangle in the item's font; a null rectangle for an empty item.
    QRectF boundingRect() const override;
    // The geometry mapped through the painter's transform and drawn in device pixels, without
    // antialiasing or clipping: a pixmap unscaled, a line with the item's pen, a polygon as three
    // outlines a pixel apart (shifted +1 with the item's pen, in place in a faint light grey,
    // shifted -1 in an opaque light grey), a path through renderPath, a text from the origin's
    // image. The painter comes back as it was.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
        QWidget *widget = nullptr) override;
    // Both ignore the event: nothing shows the cursor id on hover.
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

    QString classId() const override { return CLASS_ID; }
    // qint32 kind, QPointF scene position, then by kind: a pixmap as a QByteArray holding a PNG
    // file; a QLineF, QPolygonF, QPainterPath or QString (a text then its QFont), each followed
    // by pen, second pen and brush. The empty kind writes kind and position only.
    void serialize(QDataStream &stream) override;
    // Reads a record as serialize writes it, from bytes that may come from a drawing file or a
    // scene. A kind value outside 1 to 5 gives an empty item at the position read and reads no
    // further. A record cut short before its position is read leaves the item as it was. After
    // the position every count is checked against the bytes left (polygon points, a text's
    // length, a pen's dashes, a gradient's stops, each of which must lie from 0 to 1), paths go
    // through the checked path reader and pictures (the pixmap and texture brushes) through the
    // guarded picture reader, which refuses oversized ones; a refused record gives an empty item
    // at its position with default pens, brush and font, and the stream is marked corrupt. A
    // pixmap that is no PNG at all gives a null pixmap. A pixmap item read back has the default
    // pen, brush and font and accepts hover.
    void deserialize(QDataStream &stream) override;

    // Sets the item's pen on the painter and draws the path; path items draw through it.
    virtual void renderPath(QPainter *painter, const QPainterPath &path);

    static const QString CLASS_ID;

private:
    Kind m_kind = EmptyKind;
    QFont m_font;
    QPen m_secondPen;
    QPixmap m_pixmap;
    QLineF m_line;
    QPolygonF m_polygon;
    QPainterPath m_path;
    QString m_text;
    TransformCursorBuilder *m_cursorBuilder = nullptr;
    TransformCursorBuilder::CursorId m_cursorId = TransformCursorBuilder::Default;
};
