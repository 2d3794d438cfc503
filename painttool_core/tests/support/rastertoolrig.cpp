#include "rastertoolrig.h"

RasterToolRig::RasterToolRig(const QSize &documentSize)
    : document(documentSize)
    , preview(documentSize)
    , onTop(documentSize)
{
    m_mainChain.addTarget(&document);
    m_visualisationChain.addTarget(&preview);
    m_onTopChain.addVectorTarget(&onTop);
    facade.mainSystem->setCanvas(&m_mainChain);
    facade.visualisationSystem->setCanvas(&m_visualisationChain);
    facade.onTopSystem->setCanvas(&m_onTopChain);
    facade.eventSubsystem->setEventSource(&source);
    connect(&m_mainChain, &PaintChain::imageChanged, this, [this] { ++mainUpdates; });
    connect(&m_visualisationChain, &PaintChain::imageChanged, this,
        [this] { ++visualisationUpdates; });
    connect(&m_onTopChain, &PaintChain::imageChanged, this, [this] { ++onTopUpdates; });
    colours = facade.createTool<ToolGlobalSettings>();
}

RasterToolRig::~RasterToolRig()
{
    // The tools go before the chains they may still hold.
    facade.eventSubsystem->setEventSource(nullptr);
    qDeleteAll(facade.findChildren<Tool *>(QString(), Qt::FindDirectChildrenOnly));
}

void RasterToolRig::activate(Tool *tool)
{
    tool->activate();
}

PaintMouseEvent RasterToolRig::event(QEvent::Type type, const QPointF &position,
    Qt::MouseButton button, double pressure, Qt::KeyboardModifiers modifiers)
{
    const Qt::MouseButton pressed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    PaintMouseEvent event(QMouseEvent(type, position, pressed, held, modifiers));
    event.setPressure(pressure);
    return event;
}

AbstractEventListener *RasterToolRig::endPoint() const
{
    return facade.eventSubsystem->chain()->eventEndPoint();
}

void RasterToolRig::press(const QPointF &position, Qt::MouseButton button, double pressure,
    Qt::KeyboardModifiers modifiers)
{
    PaintMouseEvent e = event(QEvent::MouseButtonPress, position, button, pressure, modifiers);
    if (AbstractEventListener *listener = endPoint())
        listener->mousePressEvent(e);
}

void RasterToolRig::drag(const QPointF &position, double pressure, Qt::MouseButton button)
{
    PaintMouseEvent e = event(QEvent::MouseMove, position, button, pressure);
    if (AbstractEventListener *listener = endPoint())
        listener->mouseMovedEvent(e);
}

void RasterToolRig::release(const QPointF &position, Qt::MouseButton button)
{
    PaintMouseEvent e = event(QEvent::MouseButtonRelease, position, button);
    if (AbstractEventListener *listener = endPoint())
        listener->mouseReleaseEvent(e);
}

void RasterToolRig::markPoint(const QPointF &position, Qt::MouseButton button)
{
    PaintMouseEvent e = event(QEvent::MouseButtonPress, position, button);
    if (AbstractEventListener *listener = endPoint())
        listener->markPointEvent(e);
}

void RasterToolRig::clearRecords()
{
    document.received.clear();
    preview.received.clear();
    onTop.received.clear();
    onTop.vectorReceived.clear();
    document.outputs.clear();
    preview.outputs.clear();
    mainUpdates = visualisationUpdates = onTopUpdates = 0;
}

QList<QRect> RasterToolRig::rects(const QList<ReceivedPair> &pairs)
{
    QList<QRect> list;
    for (const ReceivedPair &pair : pairs)
        list.append(pair.rect);
    return list;
}
