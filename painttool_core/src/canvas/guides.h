#pragma once

// The positioning aids as mouse-event filters: the guides collection and the grid. Each owns its
// items, shows them in the overlay scene while visible, moves the pointer position of passing
// mouse events onto a near guide or grid point while its snapping is on, and writes its state as a
// blob after every change of the scene (serialized). Positions are document pixels; the snapping
// distance is in screen pixels and divided by the zoom (the event's widget position over its
// document position). The overlay scene is not owned and may go first. GUI thread only.
//
// Guides blob: count (qint32), the guide records, snapping distance (double), visible (bool),
// snapping on (bool), colour (QColor). Grid blob: the grid item's record, snapping distance
// (double), visible (bool), snapping on (bool); the grid's units are not saved. A blob that does
// not read whole is refused and changes nothing; a Guides count is capped by the bytes left and a
// guide whose line is not usable is dropped.

#include "base/eventchain.h"
#include "base/paintmouseevent.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class GridItem;
class GuideItem;
class VectorPaintTargetPrivate;

class Guides : public AbstractMouseEventFilter
{
    Q_OBJECT

public:
    static const QColor COLOR;

    explicit Guides(VectorPaintTargetPrivate *target = nullptr);
    ~Guides() override;

    // Ignores null; serialises on every change of the target's scene.
    void setSceneTarget(VectorPaintTargetPrivate *target);
    void addGuide(const QPoint &pos, Qt::Orientation orientation);
    // Takes ownership.
    void addGuide(GuideItem *item);
    void removeGuide(GuideItem *item);
    // The last guide whose position is exactly pos; nothing without a target.
    void removeGuide(const QPoint &pos);
    bool isPosOfGuide(QPointF pos) const;
    QList<GuideItem *> guides() const { return m_guides; }
    bool isVisible() const { return m_visible; }
    void show();
    void hide();
    QColor color() const { return m_color; }
    double offsetSnapping() const { return m_offsetSnapping; }
    void removeGuidesOffScene();
    bool isCreating() const { return m_creating; }

    PaintMouseEvent filteredEvent(const PaintMouseEvent &event) override;

signals:
    void serialized(QByteArray arr);

public slots:
    void setVisible(bool state);
    void clear();
    void setColor(QColor c);
    void setOffsetSnapping(int offset);
    QByteArray serialize();
    // Refused, changing nothing, unless the blob reads whole.
    void deserialize(QByteArray arr);
    void processCreating(QPoint pos, Qt::Orientation orient);
    void endCreating(QPoint pos);

private slots:
    void changed();

private:
    QList<GuideItem *> m_guides;
    QPointer<VectorPaintTargetPrivate> m_target;
    double m_offsetSnapping = 0.0;
    bool m_visible = true;
    QColor m_color = COLOR;
    bool m_creating = false;
    GuideItem *m_creatingItem = nullptr;
};

class Grid : public AbstractMouseEventFilter
{
    Q_OBJECT

public:
    static const int DEFAULT_SUBDIVISIONS = 5;
    static const int DEFAULT_DISTANCE = 50;

    explicit Grid(VectorPaintTargetPrivate *target = nullptr);
    ~Grid() override;

    void setSceneTarget(VectorPaintTargetPrivate *target);
    GridItem *gridItem() const { return m_gridItem; }
    bool isVisible() const { return m_visible; }
    void show();
    void hide();
    double offsetSnapping() const { return m_offsetSnapping; }
    QString units() const { return m_units; }

    PaintMouseEvent filteredEvent(const PaintMouseEvent &event) override;

signals:
    void serialized(QByteArray arr);

public slots:
    void setVisible(bool state);
    void resize(QSize size);
    void setCountSubdivisions(int count);
    void setDistanceBetweenDivisions(int distance);
    void setOffsetSnapping(int offset);
    void setColor(QColor c);
    void setUnits(QString units);
    // Refused, changing nothing, unless the blob reads whole; afterwards the grid item is in the
    // scene exactly when the read visibility is set.
    void deserialize(QByteArray arr);
    QByteArray serialize();

private:
    GridItem *m_gridItem;
    QPointer<VectorPaintTargetPrivate> m_target;
    double m_offsetSnapping = 0.0;
    bool m_visible = false;
    QString m_units;
};

// The zoom of a mouse event: its widget position over its document position, on x, or on y when
// the document x is 0; 0 when both document coordinates are 0 (no snapping then).
double eventZoom(const PaintMouseEvent &event);
