/*
 * Draws markers, box corners and move handles, and turns pick rays into displacements. Most
 * handles size their geometry with sizeVector, which reads the view's OglContext, and take alpha,
 * width and colour from the per-state tables. In a drag, startDrag stores a grab point and delta
 * repeats the same projection for the current ray and returns the difference, so startDrag has to
 * come first. The arrow and plane handles get their centre and ray from dragFrame, which decides
 * between object and world coordinates, while box corners work in world space directly.
 */
#include "lton_oglelements.h"

#include "lton_manipulatordrawer.h"
#include "lton_oglcontext.h"

#include "ltu_color.h"
#include "ltu_polysolver.h"
#include "ltu_transform.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace LTOVNodes {

using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

// Index 25 (one past the palette) marks the states whose colour is not taken from the table.
const int state_palette_tab[5] = {25, disabledColor, 25, highlightedColor, highlightedColor};
const float alpha_tab[5] = {0.0f, 0.4f, 0.7f, 0.8f, 1.0f};
const float size_tab[5] = {0.0f, 3.5f, 4.5f, 6.0f, 8.0f};
const float width_tab[5] = {0.0f, 1.0f, 1.5f, 2.0f, 3.0f};
const float width_tab_snap[5] = {0.0f, 1.0f, 3.0f, 3.0f, 4.0f};
const float width_tab_rot[5] = {0.0f, 1.5f, 3.0f, 3.0f, 3.0f};

// A pair is two rows of 4 bytes, 32 pixels each. Four pairs make 8 rows, and four of those blocks
// fill the 32 rows (128 bytes) that glPolygonStipple reads.
#define STIPPLE_ROW_PAIR 0xAA, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55
#define STIPPLE_ROWS_8 STIPPLE_ROW_PAIR, STIPPLE_ROW_PAIR, STIPPLE_ROW_PAIR, STIPPLE_ROW_PAIR
const unsigned char stipple[128] = {STIPPLE_ROWS_8, STIPPLE_ROWS_8, STIPPLE_ROWS_8, STIPPLE_ROWS_8};
#undef STIPPLE_ROWS_8
#undef STIPPLE_ROW_PAIR

void glVertex(const Point &point)
{
    glVertex3f(point.x(), point.y(), point.z());
}

void glVertex(const Vector &vector)
{
    glVertex3f(vector.x(), vector.y(), vector.z());
}

void glNormal(const Vector &normal)
{
    glNormal3f(normal.x(), normal.y(), normal.z());
}

void toLocalSpace(const Ray &ray, const VAZevir::AffineTransform *transform, const Point &position,
    const SrmModeState &mode, Point &centre, Ray &localRay)
{
    // The offset has to be in the centre before the rotation step, because the ray is turned back
    // about the offset centre and not about the bare position.
    centre = position;
    if (mode.offset)
        centre += *mode.offset;
    localRay = transform ? transform->toObject(ray) : ray;
    // Turning the ray back, instead of turning the handle forward, lets the elements keep testing
    // against their unrotated axes and planes. The rotation follows the object transform, since
    // its centre is in object coordinates.
    if (mode.rotation) {
        const Vector &r = *mode.rotation;
        localRay.rotateInv(r.x(), r.y(), r.z(), centre.x(), centre.y(), centre.z());
    }
}

// Requires the vector between the two lines to be perpendicular to both, and solves for the axis
// parameter. For the x axis through the origin and a ray from (0, 1, 2) along (1, 0, -1), A = 0, B
// = 1, C = -2 and D = 2, so the parameter is 0 + 1 * (0 + 2) / 1 = 2 and the point is (2, 0, 0).
// The ray passes it at (2, 1, 0).
Point closestPointOnAxis(const Ray &ray, const Ray &axis, float *t)
{
    const Vector w(axis.origin, ray.origin);
    const Vector &u = axis.direction;
    const Vector &d = ray.direction;
    const float A = VAZevir::dotProduct(w, u);
    const float B = VAZevir::dotProduct(u, d);
    const float C = VAZevir::dotProduct(w, d);
    const float D = VAZevir::dotProduct(d, d);
    const float denominator = D - B * B;
    // D - B^2 = |d|^2 sin^2 of the angle between ray and axis. Below about a milliradian (or for a
    // zero direction) the lines are taken as parallel: every axis point is equally near, and the
    // projection of the ray's origin keeps the result finite where the formula would divide by
    // (nearly) zero.
    float parameter = A;
    // Scaling the limit by D makes the decision independent of the length of the ray's direction,
    // which need not be 1.
    if (denominator > 1e-6f * D)
        parameter = A + B * (A * B - C) / denominator;
    if (t)
        *t = parameter;
    return axis(parameter);
}

// Solves |w + t d|^2 = radius^2 with B as half the linear coefficient, so the direction need not
// be a unit vector. From (0, 0, 5) along (0, 0, -1) to a unit sphere at the origin, A = 1, B = -5
// and C = 24. The discriminant is then 1 and the near hit is at t = 4.
float sphereIntersection(const Ray &ray, const Point &centre, float radius)
{
    const Vector w(centre, ray.origin);
    const Vector &d = ray.direction;
    const float A = VAZevir::dotProduct(d, d);
    const float B = VAZevir::dotProduct(d, w);
    const float C = w.magnitude2() - radius * radius;
    const float discriminant = B * B - A * C;
    if (discriminant < 0.0f)
        return -1.0f;
    const float s = float(std::sqrt(double(discriminant)));
    float t = (-B - s) / A;
    // A near root at or behind the origin means that the ray starts inside the sphere or has
    // passed it. The far root is then the exit point, or is itself not positive when the whole
    // sphere lies behind.
    if (t <= 0.0f)
        t = (s - B) / A;
    return t;
}

// Sets the derivative of the squared distance between ray point and circle to zero and squares the
// equation to remove its square root. Squaring adds roots that are not stationary points, and true
// ones may be maxima, so the loop measures the distance at each root and keeps the smallest.
Point closestCirclePoint(const Ray &ray, const Point &centre, const Vector &normal, float radius)
{
    const Vector w(centre, ray.origin);
    const Vector &d = ray.direction;
    const double A = VAZevir::dotProduct(normal, d);
    const double B = VAZevir::dotProduct(normal, w);
    const double E = VAZevir::dotProduct(d, w);
    const double F = VAZevir::dotProduct(d, d);
    const double G = E - A * B;
    const double H = F - A * A;
    const double I = double(w.magnitude2()) - B * B;
    const double L = double(radius) * radius;

    // The stationary points of the distance from the ray point t to the circle; a ray along the
    // normal has c4 = c3 = 0, which the solver takes as the lower-degree equation.
    const double c[5] = {
        I * E * E - L * G * G,
        2.0 * (I * E * F + E * E * G - L * G * H),
        I * F * F + 4.0 * E * F * G + E * E * H - L * H * H,
        2.0 * (F * F * G + E * F * H),
        F * F * H,
    };
    double roots[4];
    const int count = VAZevir::solveQuartic(c, roots);

    Point best = centre;
    float bestDistance2 = 1000000.0f;
    for (int i = 0; i < count; ++i) {
        // Written as a negated comparison so that a NaN root is skipped too, along with those at
        // or behind the origin.
        if (!(roots[i] > 0.0))
            continue;
        const Point p = ray(float(roots[i]));
        const Vector q(centre, p);
        Vector u = q - normal * VAZevir::dotProduct(normal, q);
        // A ray point on the circle's axis is equally near every circle point: no single answer.
        if (!(u.magnitude2() > 1e-12f))
            continue;
        u.normalize();
        // The law of cosines gives the squared distance from p to the circle point along u. With
        // radius 1, normal z and q = (3, 0, 4), u is (1, 0, 0) and the result is 1 + 25 - 6 = 20,
        // which matches the offset (2, 0, 4).
        const float distance2
            = radius * radius + q.magnitude2() - 2.0f * radius * VAZevir::dotProduct(u, q);
        if (distance2 < bestDistance2) {
            bestDistance2 = distance2;
            best = centre + u * radius;
        }
    }
    return best;
}

const SrmControlState *elementControlState(const ISrmDrawer *drawer)
{
    const IEventSubscriber *subscriber = drawer ? drawer->subscriber() : nullptr;
    return subscriber ? subscriber->srmControlState() : nullptr;
}

bool elementWorldSpace(const ISrmDrawer *drawer)
{
    const IEventDispatcher *dispatcher = drawer ? drawer->core() : nullptr;
    return dispatcher && dispatcher->worldSpaceTrans();
}

float pixelUnitDivisor(const OglContext &context)
{
    const Point &lengths = context.axisPixelLength;
    const float m = std::max(lengths.x(), std::max(lengths.y(), lengths.z()));
    // A view that has not measured its axes yet draws at one world unit per pixel unit rather
    // than at an infinite size.
    return m > 0.0f ? m : 1.0f;
}

Point sizeVector(const OglContext &context)
{
    // With a longest axis of 2 pixels per 0.01 world units and an objectScale of 1, k is 0.5 on
    // each axis, and 0.5 world units show as 100 pixels.
    return context.objectScale * (1.0f / pixelUnitDivisor(context));
}

bool foreshortened(const OglContext &context, const Vector &axis, IOglElement::State state)
{
    if (state == IOglElement::ElementActive)
        return false;
    const Point &lengths = context.axisPixelLength;
    const float r = VAZevir::dotProduct(axis, Vector(lengths.data()));
    // For lengths (2, 0.5, 2) the y axis gives 2 > 1.5 and is left out, while x and z give 2 > 6
    // and stay. If all lengths are 0 the divisor is 1, so every handle that is not being dragged
    // counts as foreshortened.
    return pixelUnitDivisor(context) > 3.0f * r;
}

AxisPlane planeAcross(int normalAxis)
{
    if (normalAxis == 0)
        return {Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), Vector(1.0f, 0.0f, 0.0f)};
    // This frame is left-handed, as x cross z is -y. Take the normal from the struct instead of
    // computing it from the two axes.
    if (normalAxis == 1)
        return {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 1.0f, 0.0f)};
    return {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)};
}

int planeNormalAxis(IOglElement::Space space)
{
    if (space == IOglElement::SpaceXZ)
        return 1;
    if (space == IOglElement::SpaceYZ)
        return 0;
    return 2;
}

void setStateColour(const VAZevir::Color *palette, SceneViewPalette own, IOglElement::State state,
    float alphaFactor)
{
    const int index = std::clamp(int(state), 0, 4);
    int entry = state == IOglElement::ElementNormal ? int(own) : state_palette_tab[index];
    // The hidden state has table entry 25, which fails this range check and falls back to the
    // element's own entry; its alpha is 0.
    if (entry < 0 || entry >= SceneViewPaletteSize)
        entry = own;
    const VAZevir::Color &colour = palette[entry];
    glColor4f(colour.r, colour.g, colour.b, alpha_tab[index] * alphaFactor);
}

void beginStippleFill()
{
    // Call this outside glBegin and glEnd, where glPushAttrib is not allowed, and pair it with one
    // endStippleFill so that the attribute stack stays balanced.
    glPushAttrib(GL_POLYGON_STIPPLE_BIT | GL_POLYGON_BIT);
    glEnable(GL_POLYGON_STIPPLE);
    glPolygonStipple(stipple);
}

void endStippleFill()
{
    glPopAttrib();
}

DragFrame dragFrame(const ISrmDrawer *drawer, const Point &position,
    SrmModeState SrmControlState::*mode, const Ray &ray)
{
    static const SrmModeState noMode;
    const SrmControlState *state = elementControlState(drawer);
    const bool world = elementWorldSpace(drawer);
    const VAZevir::AffineTransform *transform = state ? state->transform : nullptr;

    DragFrame frame;
    // In world space a null transform is passed on purpose, which leaves the ray in world
    // coordinates. The centre still comes out in object coordinates here.
    toLocalSpace(ray, world ? nullptr : transform, position, state ? state->*mode : noMode,
        frame.centre, frame.localRay);
    frame.worldTransform = nullptr;
    // The centre follows the ray into world coordinates, as the projections need both in one
    // space. Setting worldTransform only in this branch also tells delta when its result still has
    // to be converted.
    if (world && transform) {
        transform->toWorld(frame.centre);
        frame.worldTransform = transform;
    }
    return frame;
}

namespace {

// Translates the modelview matrix by p.
void translate(const Point &p)
{
    glTranslatef(p.x(), p.y(), p.z());
}

void untranslate(const Point &p)
{
    // Cancels translate without the matrix stack, so it needs the same p, and the code in between
    // must leave the modelview matrix as it found it.
    glTranslatef(-p.x(), -p.y(), -p.z());
}

} // namespace

// Markers

OglPoint::OglPoint(const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space)
    : IOglElement(drawer, entry, action, space)
{ }

void OglPoint::draw(State state) const
{
    setStateColour(m_palette, m_paletteEntry, state);
    glPointSize(size_tab[std::clamp(int(state), 0, 4)]);
    glBegin(GL_POINTS);
    glVertex(m_position);
    glEnd();
}

OglLineSegment::OglLineSegment(
    const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space)
    : IOglElement(drawer, entry, action, space)
    , m_direction(0.0f, 0.0f, 0.0f)
{ }

void OglLineSegment::draw(State state) const
{
    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab[std::clamp(int(state), 0, 4)]);
    glBegin(GL_LINES);
    glVertex(m_position);
    // The direction is not scaled by sizeVector, so the segment's length is in units of the
    // current frame and changes on screen with the zoom. Only the line width is in pixels.
    glVertex(m_position + m_direction);
    glEnd();
}

OglPivot::OglPivot(const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space)
    : IOglElement(drawer, entry, action, space)
{ }

void OglPivot::draw(State state) const
{
    const Point k = sizeVector(*m_drawer->oglContext());
    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab[std::clamp(int(state), 0, 4)]);
    for (int axis = 0; axis < 3; ++axis) {
        Vector bar(0.0f, 0.0f, 0.0f);
        // Each bar takes its own component of k, so a non-uniform object scale is cancelled axis
        // by axis.
        bar[axis] = PIVOT_SIZE * k[axis];
        glBegin(GL_LINES);
        glVertex(m_position - bar);
        glVertex(m_position + bar);
        glEnd();
    }
}

// Selection box corners

OglSnapBoxCorner::OglSnapBoxCorner(const ISrmDrawer *drawer, bool lowX, bool lowY, bool lowZ)
    : IOglElement(drawer, snapColor, Move, SpaceFree)
    , m_grab(0.0f, 0.0f, 0.0f)
    , m_lowX(lowX)
    , m_lowY(lowY)
    , m_lowZ(lowZ)
{ }

Point OglSnapBoxCorner::corner() const
{
    const SrmControlState *state = elementControlState(m_drawer);
    if (!state)
        return Point(0.0f, 0.0f, 0.0f);
    const VAZevir::BoundingBox &box = state->box;
    return Point(m_lowX ? box.min.x() : box.max.x(), m_lowY ? box.min.y() : box.max.y(),
        m_lowZ ? box.min.z() : box.max.z());
}

void OglSnapBoxCorner::draw(State state) const
{
    const SrmControlState *controlState = elementControlState(m_drawer);
    if (!controlState)
        return;
    const OglContext &context = *m_drawer->oglContext();
    const bool low[3] = {m_lowX, m_lowY, m_lowZ};

    // Looking along an axis, the corners of the far face sit behind those of the near one.
    for (int axis = 0; axis < 3; ++axis) {
        // The limit 0.97 is the cosine of about 14 degrees. With screenNormal (0, 0, 1) the viewer
        // is on the high z side, so the four low z corners are skipped and the four high ones are
        // drawn.
        if ((low[axis] && context.screenNormal[axis] > 0.97f)
            || (!low[axis] && context.screenNormal[axis] < -0.97f))
            return;
    }

    // The thinnest extent of the box that shows on screen.
    float thinnest = 1000.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // An axis that points into the screen has almost no part in screenX or screenY. It is left
        // out so that a box thin only in depth keeps its full brackets.
        if (std::fabs(context.screenX[axis]) > 0.01f || std::fabs(context.screenY[axis]) > 0.01f)
            thinnest = std::min(thinnest, controlState->box.span(axis));
    }
    if (thinnest < 0.001f)
        return;
    // The 0.45 limit keeps the brackets of two neighbouring corners from meeting, as together they
    // cover at most 90 % of the edge. With a divisor of 2 the normal length is 0.075, but a box
    // 0.1 thick shortens it to 0.045.
    const float length = std::min(snap_ind_size / pixelUnitDivisor(context), 0.45f * thinnest);

    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab_snap[std::clamp(int(state), 0, 4)]);
    const Point position = corner();
    translate(position);
    for (int axis = 0; axis < 3; ++axis) {
        Vector bracket(0.0f, 0.0f, 0.0f);
        bracket[axis] = low[axis] ? length : -length;
        glBegin(GL_LINES);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex(bracket);
        glEnd();
    }
    untranslate(position);
}

void OglSnapBoxCorner::startDrag(const Ray &ray)
{
    // The box and the pick ray are both in world space, so no dragFrame is needed.
    m_grab = VAZevir::intersectionPlane(ray, corner());
}

Vector OglSnapBoxCorner::delta(const Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    Vector displacement(m_grab, VAZevir::intersectionPlane(ray, corner()));
    // The displacement was measured in world space, so it is converted whenever there is a
    // transform, whatever the world-space setting of the manipulators.
    const SrmControlState *state = elementControlState(m_drawer);
    if (state && state->transform)
        state->transform->toObject(displacement);
    return displacement;
}

Point OglSnapBoxCorner::snapPoint() const
{
    // The corner is already in world coordinates; the base version's transform step would apply to
    // it wrongly.
    return corner();
}

// Move handles

OglAxisMove::OglAxisMove(const ISrmDrawer *drawer, SceneViewPalette entry, Space space)
    : IOglElement(drawer, entry, Move, space)
    , m_grab(0.0f, 0.0f, 0.0f)
{
    if (space == SpaceY)
        setDirection(Vector(0.0f, 1.0f, 0.0f));
    else if (space == SpaceZ)
        setDirection(Vector(0.0f, 0.0f, 1.0f));
    else
        setDirection(Vector(1.0f, 0.0f, 0.0f));
}

// The arrow runs to 0.89 and the cone starts at 0.89 * 0.8348315 = 0.743, so the head is about
// 0.147 long. These lengths are in pixel units and draw multiplies them by k, so a change of zoom
// needs no rebuild.
void OglAxisMove::setDirection(const Vector &direction)
{
    m_tip = direction * 0.89f;
    m_direction = direction;
    const Point base((m_tip * 0.8348315f).data());

    Vector t1;
    Vector t2;
    VAZevir::tangentsFromNormal(direction, t1, t2);
    // Dividing by the magnitude gives both tangents exactly the cone's radius, whatever length
    // they came with.
    t1 *= ARROWHEAD_RAD / t1.magnitude();
    t2 *= ARROWHEAD_RAD / t2.magnitude();

    const float step = float(M_PI) / 4.0f;
    const Point tip(m_tip.data());
    for (int i = 0; i < 8; ++i) {
        const float theta = i * step;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        m_rim[i] = base + t1 * c + t2 * s;
        // The rim tangent crossed with the slant edge points out of the cone.
        m_rimNormals[i] = VAZevir::crossProduct(t2 * c - t1 * s, Vector(m_rim[i], tip));
    }
}

void OglAxisMove::draw(State state) const
{
    const OglContext &context = *m_drawer->oglContext();
    if (foreshortened(context, m_direction, state))
        return;
    const Point k = sizeVector(context);

    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab[std::clamp(int(state), 0, 4)]);
    translate(m_position);

    glBegin(GL_LINES);
    glVertex(m_tip * (k * 0.8348315f));
    // The shaft starts at 0.89 * 0.23595506 = 0.21, which leaves a gap around the centre, and ends
    // at the base of the cone.
    glVertex(m_tip * (k * 0.23595506f));
    glEnd();

    // Lighting is switched on for the cone alone. The pop below restores the previous setting, so
    // that handles drawn later keep their flat colours.
    glPushAttrib(GL_LIGHTING_BIT);
    glEnable(GL_LIGHTING);
    glBegin(GL_TRIANGLE_FAN);
    glNormal(m_tip);
    glVertex(m_tip * k);
    for (int i = 0; i < 8; ++i) {
        glNormal(m_rimNormals[i]);
        glVertex(m_rim[i] * k);
    }
    // The first rim point is repeated to close the fan; without it the eighth facet would be
    // missing.
    glNormal(m_rimNormals[0]);
    glVertex(m_rim[0] * k);
    glEnd();
    glPopAttrib();

    untranslate(m_position);
}

void OglAxisMove::startDrag(const Ray &ray)
{
    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::move, ray);
    // The grab point is kept in the space that dragFrame chose, so the world-space setting has to
    // stay the same until the drag ends.
    m_grab = closestPointOnAxis(frame.localRay, Ray(frame.centre, m_direction), nullptr);
}

Vector OglAxisMove::delta(const Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::move, ray);
    // Measuring from the grab point keeps the arrow from jumping to the cursor. Grabbed at 0.4
    // along x and now at 1.0, the result is (0.6, 0, 0).
    Vector displacement(
        m_grab, closestPointOnAxis(frame.localRay, Ray(frame.centre, m_direction), nullptr));
    // Without worldTransform the displacement is already in object coordinates, and a second
    // conversion would apply the object's scale twice.
    if (frame.worldTransform)
        frame.worldTransform->toObject(displacement);
    return displacement;
}

OglPlaneMove::OglPlaneMove(const ISrmDrawer *drawer, SceneViewPalette entry, Space space)
    : IOglElement(drawer, entry, Move, space)
    , m_grab(0.0f, 0.0f, 0.0f)
{
    const AxisPlane plane = planeAcross(planeNormalAxis(space));
    m_axis1 = plane.axis1;
    m_axis2 = plane.axis2;
    m_normal = plane.normal;
}

void OglPlaneMove::draw(State state) const
{
    const OglContext &context = *m_drawer->oglContext();
    // One short axis is enough to leave the handle out, as the square is then seen almost edge-on.
    if (foreshortened(context, m_axis1, state) || foreshortened(context, m_axis2, state))
        return;
    const Point k = sizeVector(context);
    const Vector u = m_axis1 * k;
    const Vector v = m_axis2 * k;
    const Vector w = u + v;

    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab[std::clamp(int(state), 0, 4)]);
    translate(m_position);

    // The two quads fill the L-shaped band between the squares of side 0.21 and 0.42 and meet
    // along the diagonal w, so no pixel area is covered twice by the translucent fill.
    if (state == ElementHovered || state == ElementActive) {
        beginStippleFill();
        glBegin(GL_QUADS);
        glVertex(u * 0.21f);
        glVertex(w * 0.21f);
        glVertex(w * 0.42f);
        glVertex(u * 0.42f);
        glVertex(v * 0.21f);
        glVertex(w * 0.21f);
        glVertex(w * 0.42f);
        glVertex(v * 0.42f);
        glEnd();
        endStippleFill();
    }

    // Each strip draws just the two outer sides of its square, about 21 and 42 pixels from the
    // centre when seen face-on.
    for (const float corner : {0.21f, 0.42f}) {
        glBegin(GL_LINE_STRIP);
        glVertex(u * corner);
        glVertex(w * corner);
        glVertex(v * corner);
        glEnd();
    }

    untranslate(m_position);
}

void OglPlaneMove::startDrag(const Ray &ray)
{
    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::move, ray);
    // The plane goes through the manipulator centre, not through the drawn square, so delta must
    // intersect the same plane for the difference to stay within it.
    m_grab = VAZevir::rayPlaneIntersection(frame.localRay, frame.centre, m_normal, nullptr);
}

Vector OglPlaneMove::delta(const Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::move, ray);
    Vector displacement(
        m_grab, VAZevir::rayPlaneIntersection(frame.localRay, frame.centre, m_normal, nullptr));
    if (frame.worldTransform)
        frame.worldTransform->toObject(displacement);
    return displacement;
}

} // namespace LTOVNodes
