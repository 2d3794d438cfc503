/*
 * Binds the generic paint system to six roles, each constructor passing the chain methods that
 * add, remove and prepend a target and the setter that gives a handler its chain. The last
 * argument decides whether handlers get the chain at registration (true) or with each activation
 * (false).
 */
#include "paintsystems.h"

VectorPaintSystem::VectorPaintSystem(QObject *parent)
    : QObject(parent)
    , PaintSystem(&VectorPaintChain::addVectorTarget, &VectorPaintChain::removeVectorTarget,
          &VectorPaintChain::prependVectorTarget, &VectorHandler::setVectorCanvas, false)
{ }

MainPaintSystem::MainPaintSystem(QObject *parent)
    : QObject(parent)
    , PaintSystem(&PaintChain::addTarget, &PaintChain::removeTarget, &PaintChain::prependTarget,
          &CanvasTool::setCanvas, false)
{ }

// Reached from activateTool() after the tool has its chain. Plain connections add up, so a second
// activation without a deactivation between would run each slot twice per signal.
void MainPaintSystem::connectTool(CanvasTool *tool)
{
    for (const ToolConnection &connection : qAsConst(m_connections))
        QObject::connect(tool, connection.signal.constData(), connection.receiver,
            connection.slot.constData());
}

// Walks the same list as connectTool(), so the connections have to be registered before the first
// activation and stay unchanged while a tool is active.
void MainPaintSystem::disconnectTool(CanvasTool *tool)
{
    for (const ToolConnection &connection : qAsConst(m_connections))
        QObject::disconnect(tool, connection.signal.constData(), connection.receiver,
            connection.slot.constData());
}

VisualisationSystem::VisualisationSystem(QObject *parent)
    : QObject(parent)
    , PaintSystem(&PaintChain::addTarget, &PaintChain::removeTarget, &PaintChain::prependTarget,
          &Visualiser::setVisualisationCanvas, false)
{ }

VisualisationOnTopSystem::VisualisationOnTopSystem(QObject *parent)
    : QObject(parent)
    , PaintSystem(&VectorPaintChain::addVectorTarget, &VectorPaintChain::removeVectorTarget,
          &VectorPaintChain::prependVectorTarget, &VisualiserOnTop::setTopVisualisationCanvas,
          true)
{ }

VisibleSizeVisualisationSystem::VisibleSizeVisualisationSystem(QObject *parent)
    : QObject(parent)
    , PaintSystem(&PaintChain::addTarget, &PaintChain::removeTarget, &PaintChain::prependTarget,
          &VisibleSizeVisualiser::setVisibleSizeCanvas, false)
{ }

MaterialPaintSystem::MaterialPaintSystem(QObject *parent)
    : QObject(parent)
    , PaintSystem(&PaintChain::addTarget, &PaintChain::removeTarget, &PaintChain::prependTarget,
          &MaterialPainter::setMaterialCanvas, true)
{ }
