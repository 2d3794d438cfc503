#pragma once

// What a tool registers with in setup(): the editor facade implements it and hands each
// registration to one paint system or subsystem. The tool passes its own uuid wherever there is
// one. Nothing registered is owned by the handler. GUI thread only.

#include <QString>

class AbstractEventListener;
class AbstractMouseEventLink;
class CanvasModificationListener;
class CanvasModifier;
class CanvasTool;
class CursorBuilder;
class LayerGenerator;
class MaterialPainter;
class Option;
class PaintTarget;
class PasteReceiver;
class PasteResolver;
class PathReceiver;
class PathSource;
class TextReciver;
class TextSource;
class Tool;
class TransformReceiver;
class Transformer;
class VectorHandler;
class VectorPaintTarget;
class ViewportGeometryListener;
class ViewportGeometryModifier;
class VisibleSizeVisualiser;
class Visualiser;
class VisualiserOnTop;

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

class ToolHandler
{
public:
    // The tool joins the tool map; listed tools also the flat tool list; its actions are sorted
    // into the context menu (0x4000 before 0x2000) and the blocked shortcuts.
    virtual void registerTool(const QString &uuid, Tool *tool, bool listed) = 0;
    virtual void registerPaintTarget(const QString &uuid, PaintTarget *target, bool permanent) = 0;
    virtual void registerVectorTarget(const QString &uuid, VectorPaintTarget *target) = 0;
    virtual void registerVisualisationTarget(
        const QString &uuid, PaintTarget *target, bool permanent)
        = 0;
    virtual void registerTopVisualisationTarget(VectorPaintTarget *target) = 0;
    virtual void wantDraw(const QString &uuid, CanvasTool *tool) = 0;
    virtual void wantVector(const QString &uuid, VectorHandler *handler) = 0;
    virtual void wantVisualize(const QString &uuid, Visualiser *visualiser) = 0;
    virtual void wantVisualizeOnTop(const QString &uuid, VisualiserOnTop *visualiser) = 0;
    // Links stay in the event chain whatever tool is active.
    virtual void registerEventLink(const QString &uuid, AbstractMouseEventLink *link) = 0;
    // The end point of the event chain while the tool is active.
    virtual void registerEventEndPoint(const QString &uuid, AbstractEventListener *listener) = 0;
    virtual void notAutoDeactivate(const QString &uuid) = 0;
    virtual void noActivation(const QString &uuid) = 0;
    virtual void noAutoActivation(const QString &uuid) = 0;
    virtual void registerLayerGenerator(const QString &uuid, LayerGenerator *generator) = 0;
    virtual void registerOption(Option *option) = 0;
    virtual void registerPathSource(const QString &uuid, PathSource *source) = 0;
    virtual void registerPathReceiver(const QString &uuid, PathReceiver *receiver) = 0;
    virtual void registerTransformTool(const QString &uuid, Transformer *transformer) = 0;
    // Priorities: layer manager 0, selection tool 1, UV atlas editor 2.
    virtual void registerTransformReceiver(
        const QString &uuid, TransformReceiver *receiver, int priority)
        = 0;
    virtual void registerCursor(const QString &uuid, CursorBuilder *cursor) = 0;
    virtual void registerCanvasModifier(const QString &uuid, CanvasModifier *modifier) = 0;
    virtual void registerCanvasModificationListener(
        const QString &uuid, CanvasModificationListener *listener)
        = 0;
    // Connects the main chain's imageChanged(QImage) to the receiver's slot.
    virtual void registerCanvasImageListener(QObject *receiver, const char *slot) = 0;
    virtual void registerTextSource(TextSource *source) = 0;
    virtual void registerTextReciver(const QString &uuid, TextReciver *receiver) = 0;
    virtual void registerPasteResolver(PasteResolver *resolver) = 0;
    virtual void registerPasteReceiver(
        const QString &uuid, const QString &mime, PasteReceiver *receiver)
        = 0;
    virtual void requireShortcutsBlocked(const QString &uuid) = 0;
    virtual void registerViewportModifier(
        const QString &uuid, ViewportGeometryModifier *modifier, bool permanent)
        = 0;
    virtual void registerViewportListener(ViewportGeometryListener *listener) = 0;
    virtual void registerVisibleSizeTarget(const QString &uuid, PaintTarget *target) = 0;
    virtual void registerVisibleSizeVisualiser(
        const QString &uuid, VisibleSizeVisualiser *visualiser)
        = 0;
    virtual void registerMaterialPaintTarget(const QString &uuid, PaintTarget *target) = 0;
    virtual void registerMaterialPainter(const QString &uuid, MaterialPainter *painter) = 0;

protected:
    ~ToolHandler() = default;
};
