/*
 * Turns a list of operation numbers into calls on a tool handler, and records what a tool had been
 * given by the time it was activated. Setup hands out either the tool itself, for the interfaces
 * it implements, or the address of one of its members. The setters in the header then store
 * whatever the handler plugs in, and activation copies some of those fields into a snapshot. A
 * test therefore has to set the observed facade before the activation it wants recorded.
 */
#include "facadestandins.h"

#include "base/eventchain.h"

// Calls the handler once per listed number, in list order, so a number given twice registers
// twice. For example {10, 20} gives registerTool, registerEventEndPoint and registerCursor. The
// handler receives pointers into this object, so they are valid only while the tool lives.
void RoleTool::setup(ToolHandler *handler)
{
    // Comes before the roles so that the handler has met the uuid when they refer to it.
    handler->registerTool(m_uuid, this, true);
    for (int operation : qAsConst(m_operations)) {
        switch (operation) {
        case PaintTargetRole:
            handler->registerPaintTarget(m_uuid, &paintTarget, false);
            break;
        case AlwaysOnPaintTarget:
            // Passes the same object as PaintTargetRole does; only the permanent flag differs.
            handler->registerPaintTarget(m_uuid, &paintTarget, true);
            break;
        case VectorTargetRole:
            handler->registerVectorTarget(m_uuid, &vectorTarget);
            break;
        case VisualisationTargetRole:
            handler->registerVisualisationTarget(m_uuid, &previewTarget, false);
            break;
        case AlwaysOnVisualisationTarget:
            handler->registerVisualisationTarget(m_uuid, &previewTarget, true);
            break;
        case TopVisualisationTargetRole:
            handler->registerTopVisualisationTarget(&topTarget);
            break;
        case WantDraw:
            handler->wantDraw(m_uuid, this);
            break;
        case WantVector:
            handler->wantVector(m_uuid, this);
            break;
        case WantVisualize:
            handler->wantVisualize(m_uuid, this);
            break;
        case WantVisualizeOnTop:
            handler->wantVisualizeOnTop(m_uuid, this);
            break;
        case EventLink:
            handler->registerEventLink(m_uuid, &link);
            break;
        case EventEndPoint:
            handler->registerEventEndPoint(m_uuid, &listener);
            break;
        case NotAutoDeactivate:
            handler->notAutoDeactivate(m_uuid);
            break;
        case NoActivation:
            handler->noActivation(m_uuid);
            break;
        case NoAutoActivation:
            handler->noAutoActivation(m_uuid);
            break;
        case LayerGeneratorRole:
            handler->registerLayerGenerator(m_uuid, this);
            break;
        case OptionRole:
            handler->registerOption(&option);
            break;
        case PathSourceRole:
            handler->registerPathSource(m_uuid, this);
            break;
        case PathReceiverRole:
            handler->registerPathReceiver(m_uuid, this);
            break;
        case TransformTool:
            handler->registerTransformTool(m_uuid, this);
            break;
        case TransformReceiverRole:
            handler->registerTransformReceiver(m_uuid, this, 1);
            break;
        case Cursor:
            handler->registerCursor(m_uuid, &cursor);
            break;
        case CanvasModifierRole:
            handler->registerCanvasModifier(m_uuid, this);
            break;
        case CanvasModificationListenerRole:
            handler->registerCanvasModificationListener(m_uuid, this);
            break;
        case CanvasImageListener:
            // The slot is named by string, so a changed signature of onCanvasImage would still
            // compile here and fail only at run time.
            handler->registerCanvasImageListener(this, SLOT(onCanvasImage(QImage)));
            break;
        case TextSourceRole:
            handler->registerTextSource(this);
            break;
        case TextReceiverRole:
            handler->registerTextReciver(m_uuid, this);
            break;
        case PasteResolverRole:
            handler->registerPasteResolver(this);
            break;
        case PasteReceiverRole:
            handler->registerPasteReceiver(m_uuid, QStringLiteral("image/png"), this);
            break;
        case ShortcutsBlocked:
            handler->requireShortcutsBlocked(m_uuid);
            break;
        case ViewportModifier:
            handler->registerViewportModifier(m_uuid, this, false);
            break;
        case ViewportListener:
            handler->registerViewportListener(this);
            break;
        case VisibleSizeTarget:
            handler->registerVisibleSizeTarget(m_uuid, &visibleSizeTarget);
            break;
        case VisibleSizeVisualiserRole:
            handler->registerVisibleSizeVisualiser(m_uuid, this);
            break;
        case MaterialPaintTarget:
            handler->registerMaterialPaintTarget(m_uuid, &materialTarget);
            break;
        case MaterialPainterRole:
            handler->registerMaterialPainter(m_uuid, this);
            break;
        default:
            // A number without a case, such as 0 or 35, is skipped silently, and the tool merely
            // lacks that role.
            break;
        }
    }
}

ActionList RoleTool::toolActions()
{
    // An empty list means "not set", so a test cannot use it to offer no actions.
    if (actions.isEmpty())
        return CanvasTool::toolActions();
    return actions;
}

void RoleTool::onActivate()
{
    // Counted before the check below, so activations are counted even without an observed facade.
    ++activations;
    if (!observed)
        return;
    // Each later activation overwrites the snapshot; this flag tells a recorded null from no
    // recording.
    atActivation.taken = true;
    atActivation.canvas = canvas;
    atActivation.preview = preview;
    // The end point and cursor are read from the facade, whereas the canvases and layer manager
    // are this tool's own fields.
    atActivation.endPoint = observed->eventSubsystem()->chain()->eventEndPoint();
    atActivation.cursor = observed->cursorsSubsystem()->currentBuilder();
    atActivation.layerManager = layerManager;
    atActivation.currentUuid = observed->currentToolUuid();
}
