#pragma once

// The handle elements of the viewport manipulators (markers, move, scale and rotate handles), the
// per-state drawing tables they share and the ray functions they pick and drag with. The move,
// scale, rotate and pivot drawers own these elements as members; geometry is given in pixel
// units, one unit being 1/m world units with m the largest on-screen length in pixels of a 0.01
// world-unit step along the manipulator's axes, so a length of 1 shows about 100 pixels long at
// any zoom. Everything runs on the interface thread, drawing with the view's GL context current.

#include "lton_oglelement.h"
#include "lton_sceneviewpalette.h"
#include "lton_tool.h"

#include "ltu_vector.h"

namespace VAZevir {
class AffineTransform;
} // namespace VAZevir

namespace LTOVNodes {

struct OglContext;

// The look of each IOglElement::State (index 0 hidden to 4 active).
// Palette entry; read only for the passive, hovered and active states.
extern const int state_palette_tab[5];
// Alpha of every element's colour.
extern const float alpha_tab[5];
// Point size in pixels of the point markers.
extern const float size_tab[5];
// Line width in pixels of segments, the pivot cross, move and scale handles.
extern const float width_tab[5];
// Line width of the box-corner brackets.
extern const float width_tab_snap[5];
// Line width of the rotation rings.
extern const float width_tab_rot[5];
// A 32 x 32 one-pixel checkerboard polygon stipple (rows alternate 0xAAAAAAAA and 0x55555555) that
// lets the scene show through the filled parts of handles.
extern const unsigned char stipple[128];

// Half length of one bar of the pivot cross, pixel units.
constexpr float PIVOT_SIZE = 0.12f;
// Radius of the cone of a move arrow, pixel units.
constexpr float ARROWHEAD_RAD = 0.08f;
// Length of a box-corner bracket, pixel units (before the 45 % limit of thin boxes).
constexpr float snap_ind_size = 0.15f;
// Half the side and the length of the box head of an axis scale handle, pixel units.
constexpr float HEAD_OFF = 0.07f;
constexpr float HEAD_HEIGHT = 0.14f;
// Start of the axis scale shaft as a fraction of its end at 0.7.
constexpr float START_OFF = 0.2738095f;

// One OpenGL vertex of the three components.
void glVertex(const VAZevir::Point &point);
void glVertex(const VAZevir::Vector &vector);
// The current OpenGL normal.
void glNormal(const VAZevir::Vector &normal);

// Brings a world pick ray into a manipulator's frame: centre = position plus the mode state's
// offset (position alone when it has none); localRay = the ray taken into object coordinates by
// the transform (unchanged when the transform is null), then turned back by the mode state's
// rotation about the centre when it has one.
void toLocalSpace(const VAZevir::Ray &ray, const VAZevir::AffineTransform *transform,
    const VAZevir::Point &position, const SrmModeState &mode, VAZevir::Point &centre,
    VAZevir::Ray &localRay);

// The point of the axis line (origin and unit direction) nearest to the ray's line; its axis
// parameter goes to *t when t is not null. When the ray runs (nearly) parallel to the axis there
// is no single nearest point: the projection of the ray's origin onto the axis is returned, so
// the result is always finite.
VAZevir::Point closestPointOnAxis(const VAZevir::Ray &ray, const VAZevir::Ray &axis, float *t);

// The ray parameter of the first hit with the sphere in front of the ray's origin; 0 or less when
// the sphere lies wholly behind the origin; -1 when the ray's line misses the sphere.
float sphereIntersection(const VAZevir::Ray &ray, const VAZevir::Point &centre, float radius);

// The point of the circle (centre, unit normal, radius) nearest to the ray, considering only ray
// points in front of its origin; the centre when there is none.
VAZevir::Point closestCirclePoint(const VAZevir::Ray &ray, const VAZevir::Point &centre,
    const VAZevir::Vector &normal, float radius);

// Helpers the element classes share.

// The manipulator control state of the drawer's dispatcher's manipulator subscriber; null when
// the drawer has no dispatcher, the dispatcher no subscriber or the subscriber no state.
const SrmControlState *elementControlState(const ISrmDrawer *drawer);
// Whether the drawer's dispatcher has the manipulators work in world space; false without one.
bool elementWorldSpace(const ISrmDrawer *drawer);
// m, the largest component of the context's axisPixelLength (one pixel unit is 1/m world units).
float pixelUnitDivisor(const OglContext &context);
// The size vector k = objectScale x (1/m), component by component.
VAZevir::Point sizeVector(const OglContext &context);
// True when an axis handle along the unit axis is not drawn: it is not being dragged and its
// on-screen length (axis . axisPixelLength) is below a third of the longest axis.
bool foreshortened(
    const OglContext &context, const VAZevir::Vector &axis, IOglElement::State state);
// The unit frame of the plane across one axis of the manipulator frame (normalAxis 0 x, 1 y,
// 2 z): in-plane axes y and z across x, x and z across y, x and y across z.
struct AxisPlane
{
    VAZevir::Vector axis1;
    VAZevir::Vector axis2;
    VAZevir::Vector normal;
};
AxisPlane planeAcross(int normalAxis);
// The normal axis of a plane handle's space: 1 (y) for SpaceXZ, 0 (x) for SpaceYZ, 2 (z)
// otherwise.
int planeNormalAxis(IOglElement::Space space);
// Sets the current GL colour for the state: the element's own entry for ElementNormal, the
// state's table entry otherwise, with the state's alpha times alphaFactor.
void setStateColour(const VAZevir::Color *palette, SceneViewPalette own, IOglElement::State state,
    float alphaFactor = 1.0f);

// Switches the checkerboard `stipple` on for the filled parts of a handle; endStippleFill restores
// the previous pattern and the previous enable flag. The enable flag is part of the polygon
// attribute group, not of the stipple group, so both are saved: the stipple group alone would
// leave stippling switched on for everything drawn afterwards.
void beginStippleFill();
void endStippleFill();

// The frame a handle drags in: the manipulator centre and the pick ray in the manipulator's frame,
// built from the given mode state of the current control state. In world space the ray stays in
// world coordinates and the centre is taken to world space by the control state's transform.
struct DragFrame
{
    VAZevir::Point centre;
    VAZevir::Ray localRay;
    // The transform that brings world-space results into object coordinates: the control state's
    // transform while the manipulators work in world space; null otherwise.
    const VAZevir::AffineTransform *worldTransform;
};
DragFrame dragFrame(const ISrmDrawer *drawer, const VAZevir::Point &position,
    SrmModeState SrmControlState::*mode, const VAZevir::Ray &ray);

// A point marker (centre marks, drag start marks); not draggable.
class OglPoint : public IOglElement
{
public:
    OglPoint(const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space);
    void draw(State state) const override;
};

// A line from the element's position along its direction vector.
class OglLineSegment : public IOglElement
{
public:
    // The direction is (0, 0, 0) until setDirection.
    OglLineSegment(const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space);
    void draw(State state) const override;
    void setDirection(const VAZevir::Vector &direction) { m_direction = direction; }

private:
    VAZevir::Vector m_direction;
};

// The pivot cross: three bars of 24 pixels along x, y and z.
class OglPivot : public IOglElement
{
public:
    OglPivot(const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space);
    void draw(State state) const override;
};

// One corner of the selection's world box, drawn as three short brackets into the box; dragging
// it moves the selection in the plane through the corner facing the pick ray, and snapping aligns
// the corner with the snap targets. Drawn in world space.
class OglSnapBoxCorner : public IOglElement
{
public:
    OglSnapBoxCorner(const ISrmDrawer *drawer, bool lowX, bool lowY, bool lowZ);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;
    // The corner itself.
    VAZevir::Point snapPoint() const override;
    // The corner of the control state's box: per axis its minimum where the low flag is set, its
    // maximum otherwise; the origin without a control state.
    VAZevir::Point corner() const;

private:
    VAZevir::Point m_grab;
    bool m_lowX;
    bool m_lowY;
    bool m_lowZ;
};

// A move arrow along one axis of the manipulator frame: a shaft and a lit eight-facet cone.
class OglAxisMove : public IOglElement
{
public:
    // The direction is y for SpaceY, z for SpaceZ, x otherwise.
    OglAxisMove(const ISrmDrawer *drawer, SceneViewPalette entry, Space space);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    // The displacement along the axis from the grab point; in object coordinates whenever the
    // control state has a transform.
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;
    // Sets the unit arrow direction and rebuilds the cone.
    void setDirection(const VAZevir::Vector &direction);

private:
    VAZevir::Vector m_tip;
    VAZevir::Vector m_direction;
    VAZevir::Point m_rim[8];
    VAZevir::Vector m_rimNormals[8];
    VAZevir::Point m_grab;
};

// A move handle for one plane of the manipulator frame: two nested square corners.
class OglPlaneMove : public IOglElement
{
public:
    // Axes x and z for SpaceXZ, y and z for SpaceYZ, x and y otherwise.
    OglPlaneMove(const ISrmDrawer *drawer, SceneViewPalette entry, Space space);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    // The displacement in the plane from the grab point; in object coordinates whenever the
    // control state has a transform.
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;

private:
    VAZevir::Vector m_axis1;
    VAZevir::Vector m_axis2;
    VAZevir::Vector m_normal;
    VAZevir::Point m_grab;
};

// A scale handle along one axis: a shaft with a lit box head. Its drag gives (1, 1, 1) with the
// factor of the axis in place.
class OglAxisScale : public IOglElement
{
public:
    OglAxisScale(const ISrmDrawer *drawer, SceneViewPalette entry, Space space);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;

private:
    VAZevir::Vector m_axisEnd;
    VAZevir::Vector m_axis;
    VAZevir::Point m_head[8];
    float m_grabParam;
};

// A scale handle for one plane: two diagonals across the corner between its axes. Its drag gives
// the same factor on both plane axes and 1 on the normal axis.
class OglPlaneScale : public IOglElement
{
public:
    OglPlaneScale(const ISrmDrawer *drawer, SceneViewPalette entry, Space space);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;

private:
    VAZevir::Vector m_axis1;
    VAZevir::Vector m_axis2;
    VAZevir::Vector m_normal;
    float m_grabDist2;
};

// The uniform scale handle: a triangle between the three axes; vertical mouse travel doubles or
// halves the size per 100 pixels.
class OglVolumeScale : public IOglElement
{
public:
    OglVolumeScale(const ISrmDrawer *drawer, SceneViewPalette entry);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;

private:
    VAZevir::Point m_grab;
};

// A rotation ring about one axis of the manipulator frame; its drag gives the signed angle in
// radians in the x component.
class OglAxisRotate : public IOglElement
{
public:
    OglAxisRotate(const ISrmDrawer *drawer, SceneViewPalette entry, Space space);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;
    VAZevir::Point grabPoint(const VAZevir::Ray &ray) const override;

private:
    VAZevir::Vector m_ringU;
    VAZevir::Vector m_ringV;
    VAZevir::Vector m_ringAxis;
    VAZevir::Vector m_grabVector;
};

// The rotation ring in the screen plane; its drag gives the angle about the direction towards the
// viewer in the x component. Drawn in world space.
class OglScreenRotate : public IOglElement
{
public:
    OglScreenRotate(const ISrmDrawer *drawer, SceneViewPalette entry);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;
    VAZevir::Point grabPoint(const VAZevir::Ray &ray) const override;

private:
    VAZevir::Vector m_grabVector;
};

// The trackball disc facing the viewer; its drag gives a unit world axis and writes the angle.
// Drawn in world space.
class OglFreeRotate : public IOglElement
{
public:
    OglFreeRotate(const ISrmDrawer *drawer, SceneViewPalette entry);
    void draw(State state) const override;
    void startDrag(const VAZevir::Ray &ray) override;
    VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const override;
    VAZevir::Point grabPoint(const VAZevir::Ray &ray) const override;

private:
    VAZevir::Vector m_grabVector;
};

} // namespace LTOVNodes
