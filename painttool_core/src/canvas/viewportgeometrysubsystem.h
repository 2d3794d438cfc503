#pragma once

// Tracks which scroll canvas of the paint editor is current, keeps a saved zoom and visible area
// per canvas, lets the active viewport modifier (the navigation tool) drive the current canvas's
// zoom and scrolling, and tells the viewport listeners about every change of zoom, document size
// and visible area.
//
// A canvas becomes current only when it takes the focus (gotFocus()); switching saves the old
// canvas's geometry and restores the new one's. A canvas that is destroyed is forgotten: its saved
// geometry goes and, when it was current, no canvas is current until another added canvas takes
// the focus. A member of the facade, built without QObject parent; it owns none of the canvases,
// modifiers, listeners or the layer manager it points to. GUI thread only; the canvas signals are
// direct connections.

#include "base/genericsubsystem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>

class LayerMgr;
class ScrollCanvas;
class ViewportGeometryListener;
class ViewportGeometryModifier;

// The geometry of one canvas: its visible area (canvas widget coordinates, as
// ScrollCanvas::visibleViewportArea gives it) and its zoom in percent.
struct ViewportContext
{
    ViewportContext() = default;
    ViewportContext(const QRect &visibleArea, int scale)
        : visibleArea(visibleArea)
        , scale(scale)
    { }

    QRect visibleArea;
    int scale = 100;
};

class ViewportGeometrySubsystem : public QObject, public GenericSubsystem
{
    Q_OBJECT

public:
    ViewportGeometrySubsystem();

    // A permanent modifier gets this subsystem at once and keeps it on deactivation.
    void registerModifier(
        const QString &uuid, ViewportGeometryModifier *modifier, bool permanent);
    void registerListener(ViewportGeometryListener *listener);
    // Follows the manager's document size (sizeChanged).
    void setLayerManager(LayerMgr *manager);
    // Saves the canvas's present geometry and follows its zoom, scrolling and focus; the canvas
    // is not made current.
    void addViewport(ScrollCanvas *canvas);

    // Visible area of the current canvas: recorded; with a current canvas also passed to it and
    // told to every listener.
    void setVisibleArea(const QRect &rect);
    // Scrolls the current canvas by offset; nothing without one.
    void moveVisibleArea(const QPoint &offset);
    // Tells the listeners the size and then the current canvas's present visible area; nothing
    // without a current canvas. Does not store the size.
    void setSize(const QSize &size);
    // The current canvas's pointer position; a null point without a current canvas.
    QPoint mousePosInViewport() const;

    ScrollCanvas *currentCanvas() const { return m_current; }
    // The live geometry of the current canvas (recorded also while none is current).
    ViewportContext context() const { return m_context; }
    // The saved geometry of an added canvas; a default one for any other.
    ViewportContext savedContext(ScrollCanvas *canvas) const { return m_contexts.value(canvas); }
    bool hasViewport(ScrollCanvas *canvas) const { return m_contexts.contains(canvas); }
    // The document size last announced by the layer manager; -1 x -1 before.
    QSize documentSize() const { return m_size; }

    // The uuid's modifier gets this subsystem.
    void activateTool(const QString &uuid) override;
    // The uuid's modifier gets null, unless it is permanent.
    void deactivateTool(const QString &uuid) override;

public slots:
    // An added canvas took the focus: saves the current one's geometry, makes the sender current
    // and restores its saved geometry.
    void activateViewport();
    // Zoom of the current canvas: recorded, passed to the current canvas unless it sent the
    // change itself, and told to every listener (also without a current canvas). A change sent
    // by a canvas that is not current sets the current canvas's zoom.
    void setScale(int scale);

private slots:
    void sizeChanged(QSize size);
    void visibleAreaChanged(QRect fullRect, QRect visibleArea);
    void viewportDestroyed(QObject *object);

private:
    ScrollCanvas *m_current = nullptr;
    LayerMgr *m_layerManager = nullptr;
    QHash<ScrollCanvas *, ViewportContext> m_contexts;
    // The added canvases by their QObject address, to forget one as it is destroyed.
    QHash<QObject *, ScrollCanvas *> m_watched;
    QHash<QString, ViewportGeometryModifier *> m_modifiers;
    QList<ViewportGeometryListener *> m_listeners;
    QSet<QString> m_permanent;
    ViewportContext m_context;
    QSize m_size;
};
