/*
 * Keeps one live geometry, m_context, and a saved copy for each added canvas in m_contexts. Canvas
 * signals arrive in the slots, which update the live copy and tell the listeners; modifiers call
 * the public methods, which act on m_current and tell the listeners too. addViewport() has to come
 * before a canvas can become current, because activateViewport() ignores a canvas without a saved
 * entry. The document size is held apart in m_size, so that it can be announced again on each
 * switch.
 */
#include "canvas/viewportgeometrysubsystem.h"

#include "document/layermgr.h"
#include "canvas/scrollcanvas.h"
#include "base/toolroles.h"

ViewportGeometrySubsystem::ViewportGeometrySubsystem()
    : m_context(QRect(), 100)
{ }

void ViewportGeometrySubsystem::registerModifier(
    const QString &uuid, ViewportGeometryModifier *modifier, bool permanent)
{
    if (permanent) {
        m_permanent.insert(uuid);
        if (modifier)
            modifier->setViewportSubsystem(this);
    }
    m_modifiers.insert(uuid, modifier);
}

void ViewportGeometrySubsystem::registerListener(ViewportGeometryListener *listener)
{
    m_listeners.append(listener);
}

void ViewportGeometrySubsystem::setLayerManager(LayerMgr *manager)
{
    // Disconnecting first also keeps a manager that is set twice from being connected twice.
    if (m_layerManager)
        disconnect(m_layerManager, nullptr, this, nullptr);
    m_layerManager = manager;
    if (m_layerManager)
        connect(m_layerManager, SIGNAL(sizeChanged(QSize)), this, SLOT(sizeChanged(QSize)));
}

void ViewportGeometrySubsystem::addViewport(ScrollCanvas *canvas)
{
    if (!canvas)
        return;
    // Adding a canvas again refreshes its saved geometry, but returns before the connections,
    // which would otherwise run each slot twice per signal.
    m_contexts.insert(canvas, ViewportContext(canvas->visibleViewportArea(), canvas->scale()));
    if (m_watched.contains(canvas))
        return;
    // The typed pointer is stored now because a cast to ScrollCanvas no longer works once
    // destroyed() is emitted.
    m_watched.insert(canvas, canvas);
    connect(canvas, SIGNAL(scaleChanged(int)), this, SLOT(setScale(int)));
    connect(canvas, SIGNAL(visibleRectChanged(QRect, QRect)), this,
        SLOT(visibleAreaChanged(QRect, QRect)));
    connect(canvas, SIGNAL(gotFocus()), this, SLOT(activateViewport()));
    connect(canvas, &QObject::destroyed, this, &ViewportGeometrySubsystem::viewportDestroyed);
}

void ViewportGeometrySubsystem::setScale(int scale)
{
    m_context.scale = scale;
    // The sender test keeps a canvas's own zoom change from being sent back to it.
    if (m_current && sender() != m_current)
        m_current->setScale(scale);
    for (ViewportGeometryListener *listener : qAsConst(m_listeners))
        listener->scaleChanged(scale);
}

void ViewportGeometrySubsystem::setVisibleArea(const QRect &rect)
{
    m_context.visibleArea = rect;
    if (!m_current)
        return;
    m_current->setVisibleRect(rect);
    for (ViewportGeometryListener *listener : qAsConst(m_listeners))
        listener->visibleAreaChanged(rect);
}

void ViewportGeometrySubsystem::moveVisibleArea(const QPoint &offset)
{
    if (!m_current)
        return;
    m_current->moveVisibleArea(offset);
    // Read back rather than computed, since the scroll bars clamp the move: an offset of 50 with
    // 30 pixels left scrolls by 30.
    m_context.visibleArea = m_current->visibleViewportArea();
    for (ViewportGeometryListener *listener : qAsConst(m_listeners)) {
        // A listener may scroll the canvas again: each reads the area of its moment.
        if (!m_current)
            return;
        listener->visibleAreaChanged(m_current->visibleViewportArea());
    }
}

void ViewportGeometrySubsystem::setSize(const QSize &size)
{
    if (!m_current)
        return;
    for (ViewportGeometryListener *listener : qAsConst(m_listeners))
        listener->sizeChanged(size);
    // Tested again because a listener may have caused the canvas to go.
    if (m_current)
        setVisibleArea(m_current->visibleViewportArea());
}

QPoint ViewportGeometrySubsystem::mousePosInViewport() const
{
    return m_current ? m_current->mousePos() : QPoint();
}

void ViewportGeometrySubsystem::sizeChanged(QSize size)
{
    // Stored first: without a current canvas setSize() returns at once, and activateViewport()
    // announces this value later.
    m_size = size;
    setSize(size);
}

void ViewportGeometrySubsystem::visibleAreaChanged(QRect fullRect, QRect visibleArea)
{
    Q_UNUSED(fullRect)
    m_context.visibleArea = visibleArea;
    for (ViewportGeometryListener *listener : qAsConst(m_listeners))
        listener->visibleAreaChanged(visibleArea);
}

void ViewportGeometrySubsystem::activateViewport()
{
    // Runs before the sender is examined, so a repeated focus on the current canvas still
    // refreshes its saved entry.
    if (m_current && m_contexts.contains(m_current))
        m_contexts.insert(m_current, m_context);
    ScrollCanvas *canvas = qobject_cast<ScrollCanvas *>(sender());
    if (!canvas || !m_contexts.contains(canvas) || canvas == m_current)
        return;
    m_current = canvas;
    const ViewportContext stored = m_contexts.value(canvas);
    // The size goes first because setSize() ends by recording the canvas's present visible area,
    // which would overwrite the stored one if that were restored earlier.
    setSize(m_size);
    setScale(stored.scale);
    setVisibleArea(stored.visibleArea);
}

void ViewportGeometrySubsystem::viewportDestroyed(QObject *object)
{
    // The canvas is being destroyed: its address is compared, never followed.
    ScrollCanvas *canvas = m_watched.take(object);
    if (!canvas)
        return;
    m_contexts.remove(canvas);
    if (m_current == canvas)
        m_current = nullptr;
}

void ViewportGeometrySubsystem::activateTool(const QString &uuid)
{
    if (ViewportGeometryModifier *modifier = m_modifiers.value(uuid, nullptr))
        modifier->setViewportSubsystem(this);
}

void ViewportGeometrySubsystem::deactivateTool(const QString &uuid)
{
    ViewportGeometryModifier *modifier = m_modifiers.value(uuid, nullptr);
    if (modifier && !m_permanent.contains(uuid))
        modifier->setViewportSubsystem(nullptr);
}
