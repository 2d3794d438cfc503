#pragma once

// The roles a paint tool can play. A tool inherits the interfaces of the roles it plays and
// registers the matching base pointer under its uuid through the ToolHandler; the paint systems
// and subsystems connect the role object while the tool is active (or for good, for the roles
// registered as permanent). Nothing owns or deletes a role object through these interfaces, so
// none has a virtual destructor (they are protected). GUI thread only.

#include "base/text.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>

QT_BEGIN_NAMESPACE
class QMimeData;
class QPainterPath;
class QTransform;
QT_END_NAMESPACE

class LayerMgr;
class PaintChain;
class PasteResolveSubsystem;
class VectorInteractor;
class VectorPaintChain;
class ViewportGeometrySubsystem;

#define PAINTTOOL_ROLE_DESTRUCTOR(Role) \
protected:                              \
    ~Role() = default;

// Draws previews: gets the preview chain while its tool is active, null after.
class Visualiser
{
public:
    virtual void setVisualisationCanvas(PaintChain *chain) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(Visualiser)
};

// Draws over everything: gets the on-top chain once, at registration.
class VisualiserOnTop
{
public:
    virtual void setTopVisualisationCanvas(VectorPaintChain *chain) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(VisualiserOnTop)
};

// Edits vector data: gets the main chain while its tool is active, null after.
class VectorHandler
{
public:
    virtual void setVectorCanvas(VectorPaintChain *chain) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(VectorHandler)
};

// Draws at the visible size: gets the visible-size chain while active, null after.
class VisibleSizeVisualiser
{
public:
    virtual void setVisibleSizeCanvas(PaintChain *chain) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(VisibleSizeVisualiser)
};

// Paints the material preview: gets the material chain once, at registration.
class MaterialPainter
{
public:
    virtual void setMaterialCanvas(PaintChain *chain) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(MaterialPainter)
};

// Creates layers: gets the layer manager while active, null after.
class LayerGenerator
{
public:
    virtual void setLayerManager(LayerMgr *manager) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(LayerGenerator)
};

// The document's canvas geometry, as a tool may change it.
class MutableCanvas
{
public:
    // Changes the canvas geometry to the rectangle, with the transform applied to the content.
    virtual void modifyCanvas(const QRect &rect, const QTransform &transform) = 0;
    // The rectangle of the selected layer; null when none is selected.
    virtual QRect workingRect() const = 0;
    // The whole document, (0, 0) to its size; null without a document.
    virtual QRect documentRect() const = 0;
    virtual int dpi() const = 0;
    virtual void setDpi(int dpi) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(MutableCanvas)
};

// Changes the canvas geometry: gets the canvas-modification subsystem while active, null after.
class CanvasModifier
{
public:
    virtual void setMutableCanvas(MutableCanvas *canvas) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(CanvasModifier)
};

// Told after every canvas modification, whether its tool is active or not.
class CanvasModificationListener
{
public:
    virtual void onCanvasModified(MutableCanvas *canvas) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(CanvasModificationListener)
};

// Makes paths for other tools: gets the path interactor once, at registration.
class PathSource
{
public:
    virtual void setVectorInteractor(VectorInteractor *interactor) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(PathSource)
};

// Takes paths from path sources; offered to them by uuid and description.
class PathReceiver
{
public:
    virtual QString description() const = 0;
    virtual void receviePath(const QPainterPath &path, PaintChain *chain) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(PathReceiver)
};

class TransformReceiver;

// A transform tool: gets the chosen receiver on activation, null on deactivation.
class Transformer
{
public:
    virtual void setTransformReceiver(TransformReceiver *receiver) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(Transformer)
};

// Something a transform tool can transform (a layer, a selection, a UV atlas).
class TransformReceiver
{
public:
    virtual QRect workingRect() const = 0;
    // Shows the transform as a preview in the chain.
    virtual void visualize(const QTransform &transform, PaintChain *chain) = 0;
    // Applies the transform for good.
    virtual void save(const QTransform &transform, VectorPaintChain *chain) = 0;
    virtual bool canBeTransformed() const = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(TransformReceiver)
};

// Takes clipboard data.
class PasteReceiver
{
public:
    virtual bool checkMime(const QMimeData *data) const = 0;
    virtual void paste(const QMimeData *data) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(PasteReceiver)
};

// Chooses the paste receiver: gets the paste subsystem once, at registration.
class PasteResolver
{
public:
    virtual void setResolveSubsytem(PasteResolveSubsystem *subsystem) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(PasteResolver)
};

// The one object whose text the text tool edits (the layer manager's current layer).
class TextSource
{
public:
    virtual Text text() const = 0;
    virtual void setText(const Text &text) = 0;
    virtual bool isTextLayer() const = 0;
    virtual bool hasRasterData() const = 0;
    virtual bool isVisible() const = 0;
    // A locked source takes no text; a source without a lock never is.
    virtual bool isLocked() const { return false; }
    PAINTTOOL_ROLE_DESTRUCTOR(TextSource)
};

// Edits text: gets the text source while active, null after.
class TextReciver
{
public:
    virtual void setTextSource(TextSource *source) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(TextReciver)
};

// Moves or scales the view: gets the viewport subsystem while active (or for good).
class ViewportGeometryModifier
{
public:
    virtual void setViewportSubsystem(ViewportGeometrySubsystem *subsystem) = 0;
    PAINTTOOL_ROLE_DESTRUCTOR(ViewportGeometryModifier)
};

// Told of every viewport change; each handler does nothing by default.
class ViewportGeometryListener
{
public:
    virtual void scaleChanged(int scale) { (void)scale; }
    virtual void sizeChanged(const QSize &size) { (void)size; }
    virtual void visibleAreaChanged(const QRect &area) { (void)area; }
    PAINTTOOL_ROLE_DESTRUCTOR(ViewportGeometryListener)
};

#undef PAINTTOOL_ROLE_DESTRUCTOR
