/*
 * Turns pointer and key steps into a path that is previewed while it grows and then added to the
 * current vector layer. Press, move and release pass their point to updatePrimitive, and
 * drawPrimitive sends the path to the overlay or into the layer's blob. The path is the shared
 * state: an empty one means that no primitive is under way. A commit is followed by emptying it,
 * so that the same curve is not added twice.
 */
#include "tools/primitivetool.h"

#include "options/comboboxoption.h"
#include "options/option.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "document/layermgr.h"
#include "base/toolhandler.h"
#include "vector/vectorlayer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace {

// The "Creation Mode" entries' data.
constexpr int CreateNewShape = 1;
constexpr int AddToCurrentShape = 0;

} // namespace

PrimitiveTool::PrimitiveTool(QString uuid, QObject *parent)
    : CanvasTool(parent)
    , identifier(std::move(uuid))
    , container(new Option())
    , creationMode(new ComboBoxOption(tr("Creation Mode")))
{
    creationMode->addValue(tr("Create New Shape"), CreateNewShape, false);
    creationMode->addValue(tr("Add to Current Shape"), AddToCurrentShape, true);
    container->addSuboption(creationMode);
}

PrimitiveTool::~PrimitiveTool()
{
    delete container;
    delete creationMode;
}

QList<QPair<unsigned int, QWidget *>> PrimitiveTool::toolWidgets(int roles)
{
    QList<QPair<unsigned int, QWidget *>> result;
    if (roles & 8)
        result.append(qMakePair(8u, container->makeWidget()));
    return result;
}

void PrimitiveTool::setup(ToolHandler *handler)
{
    const QString key = uuid();
    handler->registerTool(key, this, true);
    handler->registerEventEndPoint(key, this);
    handler->wantDraw(key, this);
    handler->wantVisualizeOnTop(key, this);
    handler->wantVector(key, this);
    handler->registerOption(container);
    handler->registerLayerGenerator(key, this);
}

void PrimitiveTool::onActivate()
{
    initializePrimitive();
}

void PrimitiveTool::onDeactivate()
{
    clearVisualization();
    cleanupPrimitive();
}

void PrimitiveTool::mousePressEvent(PaintMouseEvent &event)
{
    // buttons() holds all the buttons that are down, so a right press ends the primitive even
    // while the left is held. The commit has to precede cleanupPrimitive, which empties the path.
    if (event.buttons() & Qt::RightButton) {
        clearVisualization();
        completePrimitive();
        drawPrimitive(CommitTarget);
        cleanupPrimitive();
    } else {
        updatePrimitive(QPointF(event.pos()), PressPoint);
    }
    event.accept();
}

void PrimitiveTool::mouseMovedEvent(PaintMouseEvent &event)
{
    if (!(event.buttons() & Qt::LeftButton)) {
        event.ignore();
        return;
    }
    clearVisualization();
    updatePrimitive(QPointF(event.pos()), MovePoint);
    if (calculateBoundingRect().toRect().isValid())
        drawPrimitive(PreviewTarget);
    event.accept();
}

void PrimitiveTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    clearVisualization();
    // After a right press has committed and emptied the path, the release of that button arrives
    // here too; the check keeps it from starting a new primitive at that point.
    if (path.elementCount() > 0) {
        updatePrimitive(QPointF(event.pos()), ReleasePoint);
        if (isCompletedPrimitive()) {
            completePrimitive();
            drawPrimitive(CommitTarget);
            cleanupPrimitive();
        } else {
            drawPrimitive(PreviewTarget);
        }
    }
    event.accept();
}

void PrimitiveTool::keyReleaseEvent(QKeyEvent &event)
{
    event.accept();
    switch (event.key()) {
    case Qt::Key_Escape:
        clearVisualization();
        initializePrimitive();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        clearVisualization();
        drawPrimitive(CommitTarget);
        initializePrimitive();
        break;
    default:
        event.ignore();
        break;
    }
}

void PrimitiveTool::configurePainter(QPainter *painter)
{
    painter->setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap,
        Qt::BevelJoin));
}

bool PrimitiveTool::isFillable()
{
    return false;
}

void PrimitiveTool::initializePrimitive()
{
    path = QPainterPath();
}

// Does the same as initializePrimitive here but is called at other moments, so a tool that keeps
// state beside the path has to reset it in both.
void PrimitiveTool::cleanupPrimitive()
{
    path = QPainterPath();
}

void PrimitiveTool::completePrimitive() { }

bool PrimitiveTool::isCompletedPrimitive()
{
    return true;
}

bool PrimitiveTool::isClosed() const
{
    return false;
}

bool PrimitiveTool::isMultipath() const
{
    return false;
}

// A tool that returns true from isMultipath has to override this too, or its commit writes the
// layer back with nothing added.
QList<QPainterPath> PrimitiveTool::pathList()
{
    return {};
}

QRectF PrimitiveTool::calculateBoundingRect()
{
    // With the margin of 1, a box at (10, 20) of 30 by 40 becomes one at (9, 19) of 33 by 43. The
    // null rectangle for a flat box turns into an invalid QRect, by which the callers know to skip
    // it.
    const QRectF box = path.boundingRect();
    if (box.isEmpty() || !box.isValid())
        return QRectF();
    return box.adjusted(-margin, -margin, margin + 1, margin + 1);
}

void PrimitiveTool::clearVisualization()
{
    if (!topVisualisationCanvas)
        return;
    VectorLayer empty;
    // Covers the whole document, because the box of the last preview is not kept and the path may
    // have changed since.
    topVisualisationCanvas->commitVector(empty.serealize(), topVisualisationCanvas->documentRect());
    topVisualisationCanvas->updateChain();
}

void PrimitiveTool::drawPrimitive(PrimitiveTool::DrawTarget target)
{
    if (target == PreviewTarget) {
        if (!topVisualisationCanvas)
            return;
        const QRect rect = calculateBoundingRect().toRect();
        if (!rect.isValid())
            return;
        VectorLayer preview;
        preview.setSceneRect(QRectF(topVisualisationCanvas->topTarget().rect()));
        preview.addNewPath(path);
        topVisualisationCanvas->commitVector(preview.serealize(), rect);
        topVisualisationCanvas->updateChain();
        return;
    }

    if (!canvas || !vectorCanvas)
        return;
    // Tested before a layer is added, so that an empty primitive leaves no empty layer behind.
    const QRect rect = calculateBoundingRect().toRect();
    if (!rect.isValid())
        return;
    if (layerManager) {
        bool isInt = false;
        const int mode = creationMode->currentItemData().toInt(&isInt);
        if (isInt && mode == CreateNewShape)
            layerManager->addLayer();
    }
    VectorLayer scene;
    // Read after addLayer, so that the path joins the blob of the new layer and not that of the
    // old one.
    scene.deserealize(vectorCanvas->topVectorTarget());
    if (isMultipath()) {
        const QList<QPainterPath> paths = pathList();
        for (const QPainterPath &p : paths)
            scene.addNewPath(p);
    } else {
        scene.addNewPath(path);
    }
    vectorCanvas->commitVector(scene.serealize(), rect);
    vectorCanvas->updateChain();
}
