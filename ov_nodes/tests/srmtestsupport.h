#pragma once

// Shared by the manipulator tests, so they need neither a scene view nor a core:
// - orthoContext: an OglContext filled by hand for an orthographic view with a known screen
//   frame, scale (pixels per world unit) and target, with matching GL matrices and viewport;
// - pixelRay: the pick ray of a pixel of such a view;
// - FakeSubscriber: a manipulator subscriber whose control state the test fills (srmState) or
//   withholds (hasState = false);
// - FakeDispatcher: an event dispatcher that answers with the test's subscriber, world-space
//   switch, snap flags and tool mode;
// - PlainDrawer: a drawer without elements whose centre the test places, for handing to
//   elements under test;
// - transformOf: an object transform from its scale, rotation and translation.

#include "lton_eventdispatcher.h"
#include "lton_manipulatordrawer.h"
#include "lton_oglcontext.h"
#include "lton_tool.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

namespace SrmTestSupport {

// An orthographic view of viewport width x height pixels centred on target, looking along
// -(screenX x screenY), with pixelsPerUnit pixels per world unit. axisPixelLength holds the screen
// length of 0.01 world units along each world axis; objectScale is (1, 1, 1). screenX and screenY
// must be orthonormal.
LTOVNodes::OglContext orthoContext(const VAZevir::Vector &screenX, const VAZevir::Vector &screenY,
    float pixelsPerUnit, const VAZevir::Point &target = VAZevir::Point(0.0f, 0.0f, 0.0f),
    int width = 64, int height = 64);
// The front view: screenX = +X, screenY = +Z, looking along +Y.
LTOVNodes::OglContext frontContext(float pixelsPerUnit, int width = 64, int height = 64);

// The pick ray of the pixel position (x, y) (GL window coordinates, y up, pixel centres at .5)
// of an orthographic context: it starts 50 units in front of the target plane and runs along
// -screenNormal with unit length.
VAZevir::Ray pixelRay(const LTOVNodes::OglContext &context, float x, float y);

// A transform of the given scale, then rotation (degrees about x, y, z), then translation.
VAZevir::AffineTransform transformOf(const VAZevir::Vector &scale, const VAZevir::Vector &rotation,
    const VAZevir::Vector &translation = VAZevir::Vector(0.0f, 0.0f, 0.0f));

class FakeSubscriber : public LTOVNodes::IEventSubscriber
{
public:
    const LTOVNodes::SrmControlState *srmControlState() const override
    {
        return hasState ? &srmState : nullptr;
    }
    bool hasState = true;
};

class FakeDispatcher : public LTOVNodes::IEventDispatcher
{
public:
    void subscribe(LTOVNodes::IEventSubscriber *, QFlags<EventFlag>) override { }
    void unsubscribe(LTOVNodes::IEventSubscriber *) override { }
    LTOVNodes::ToolMode toolMode() const override { return mode; }
    LTOVNodes::TransformCenter transformCenter() const override
    {
        return LTOVNodes::SelectionCenter;
    }
    int snapFlags() const override { return snap; }
    bool worldSpaceTrans() const override { return worldSpace; }
    LTOVNodes::IEventSubscriber *srmSubscriber() const override { return subscriber; }
    const LTOVNodes::OglContext *currentOglContext() const override { return nullptr; }
    void updateBoxes() override { }
    VAZevir::Point snapPoint(const VAZevir::Point &p, const VAZevir::Vector &, const float *,
        float *, LTOVNodes::TransformPath **,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return p;
    }
    VAZevir::Point snapPointAlongDelta(const VAZevir::Point &p, const VAZevir::Vector &,
        const float *, float *, LTOVNodes::TransformPath **,
        const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return p;
    }
    void setSnapPoints(const QList<VAZevir::Point> &) override { }
    bool findClosestObject(const VAZevir::Ray &, LTTracer::HitRecord &,
        QFlags<LTOVNodes::VisibilityFlags>) const override
    {
        return false;
    }

    LTOVNodes::IEventSubscriber *subscriber = nullptr;
    bool worldSpace = false;
    int snap = 0;
    LTOVNodes::ToolMode mode = LTOVNodes::MoveMode;
};

// A drawer without elements; center() returns centre.
class PlainDrawer : public LTOVNodes::ISrmDrawer
{
public:
    PlainDrawer(LTOVNodes::OglContext *context, const LTOVNodes::IEventDispatcher *dispatcher)
        : ISrmDrawer(context, dispatcher)
    { }
    LTOVNodes::IOglElement **elements() override { return nullptr; }
    const LTOVNodes::IOglElement *const *elements() const override { return nullptr; }
    const int *elementStates() const override { return nullptr; }
    void drawElements(const VAZevir::Ray &, bool) override { }
    VAZevir::Point center() const override { return centre; }

    VAZevir::Point centre {0.0f, 0.0f, 0.0f};
};

} // namespace SrmTestSupport
