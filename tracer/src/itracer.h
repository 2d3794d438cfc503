#pragma once

// The abstract ray tracer through which the rest of the system renders the scene and asks what
// rays meet, and the factory that makes one.

#include "rendersettings.h"
#include "tracercallback.h"

#include "lton_eventdispatcher.h"
#include "lton_visibilityflags.h"
#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_vector.h"

#include <QFlags>
#include <QList>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTOVNodes {
class OVNodeGraph;
struct TransformPath;
} // namespace LTOVNodes

namespace LTTracer {

class BaseMaterial;
class HitRecord;
class ICamera;

// A ray tracer. Its settings are the parameter container "basetracer" (paramContainer), saved
// with every project. The owner attaches a root scene graph, renders it into its own buffers with
// trace, and asks the tracer for picks and snaps between renders.
//
// One trace runs at a time per tracer, and settings change between traces on the interface
// thread; abortTrace alone may be called from any thread while a trace runs.
class ITracer : public VAZevir::ParameterContainerInstance
{
public:
    ~ITracer() override;

    // The "basetracer" container.
    VAZevir::IParameterContainer *paramContainer() override = 0;
    const VAZevir::IParameterContainer *paramContainer() const override = 0;

    // Resets every setting to its default; 0.
    virtual int setDefaults() = 0;
    // Progress goes to cb from now on; cb stays the caller's. Null: no progress reports at all.
    // 0.
    virtual int setCallback(ITracerCallback *cb) = 0;
    // The material of the space between objects; not owned. 0.
    virtual int setAir(const BaseMaterial *m) = 0;
    // Stores the scene time; 0.
    virtual int setSceneTime(float a, float b) = 0;
    // Renders the attached graph into buffer in the layout cs, row y at buffer + y * rowStride
    // (rowStride may be negative), at quality q (-1: the current settings), through camera, or
    // the graph's camera node when camera is null. 0 when the render ran (also when it was
    // aborted), -1 when it cannot start.
    virtual int trace(
        unsigned char *buffer, ColorSpace cs, int rowStride, RenderQuality q, const ICamera *camera)
        = 0;
    // Asks a running trace to stop; callable from any thread.
    virtual void abortTrace() = 0;
    // Rebuilds the scene data from the graph; 0.
    virtual int update() = 0;
    // Non-zero when the ray hits an object whose graph carries the flags; the nearest hit goes to
    // hit. Callers call update first.
    virtual int findClosestObject(const VAZevir::Ray &ray, HitRecord &hit,
        QFlags<LTOVNodes::VisibilityFlags> flags, float value) const = 0;
    // p1 with the coordinates snapped to nearby objects replaced; snapped coordinates go to
    // snapped, the paths snapped to to paths; objects of the ignored graphs (may be null) are
    // left out.
    virtual VAZevir::Point snapToObjects(const VAZevir::Point &p0, const VAZevir::Point &p1,
        const VAZevir::Vector &delta, QFlags<LTOVNodes::SnapFlag> flags, const float *steps,
        float radius, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *ignore) const = 0;
    // The same for a move along delta: t is the correction of the move in units of delta.
    virtual void snapToObjectsAlongDelta(const VAZevir::Point &p0, float &t,
        const VAZevir::Vector &delta, QFlags<LTOVNodes::SnapFlag> flags, const float *steps,
        float radius, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *ignore) const = 0;
    // The attached root scene graph, or null.
    virtual LTOVNodes::OVNodeGraph *graph() const = 0;
    // Attaches a root scene graph (null detaches); returns the result of update.
    virtual int setGraph(LTOVNodes::OVNodeGraph *graph) = 0;
    // The scene's bounding box as of the last update.
    virtual VAZevir::BoundingBox sceneBox() const = 0;
    // The environment light's two light directions in world space; false when there are none.
    virtual bool envLightDirections(VAZevir::Vector &first, VAZevir::Vector &second) const = 0;
    // A new array (released with delete[]) of height rows, |rowStride| bytes apart, of width RGB
    // pixels showing the environment light; null here.
    virtual unsigned char *envLightTexture(int width, int height, int rowStride) const;
    // The sky's colours in the two light directions; true.
    virtual bool envLightColors(VAZevir::Color &first, VAZevir::Color &second) = 0;
    // The background image; null here.
    virtual const QImage *backgroundImage() const;
};

// A new path tracer; the caller owns it and deletes it through the virtual destructor.
ITracer *createTracer();

} // namespace LTTracer
