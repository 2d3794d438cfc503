// The scale handles (axis box, plane diagonal, volume triangle) and the rotate handles (axis
// rings, screen ring, free trackball disc) of the viewport manipulators. The markers, the move
// handles and the shared tables and ray functions are in lton_oglelements.cpp.

#include "lton_oglelements.h"

#include "lton_manipulatordrawer.h"
#include "lton_oglcontext.h"
#include "lton_sceneviewpalette.h"
#include "lton_tool.h"

#include "ltu_sinetables.h"
#include "ltu_transform.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace LTOVNodes {

namespace {

// Where the scale shaft ends and the box head begins.
const float AXIS_END = 0.7f;
// Radii in pixel units: axis rings and the free disc, the screen ring.
const float RING_RADIUS = 0.52f;
const float SCREEN_RING_RADIUS = 0.76f;
// Distances in pixel units of the inner and outer diagonal of a plane scale handle, and of the
// corners of the volume triangle.
const float PLANE_INNER = 0.23f;
const float PLANE_OUTER = 0.52f;
const float VOLUME_SIZE = 0.23f;
// The smallest scale factor a handle reports.
const float MIN_FACTOR = 0.01f;
// A grab closer to the centre than this fraction of a pixel has no size to scale from.
const float MIN_GRAB_PIXELS = 0.01f;
// Half a turn, radians.
const float HALF_TURN = 3.14159265f;

// The component-wise product of handle geometry with the size vector k.
VAZevir::Vector scaled(const VAZevir::Vector &v, const VAZevir::Point &k)
{
    return v * k;
}

VAZevir::Vector scaled(const VAZevir::Point &p, const VAZevir::Point &k)
{
    return VAZevir::Vector(p.x() * k.x(), p.y() * k.y(), p.z() * k.z());
}

// The world-space centre of a handle that works in world space whatever the manipulators' space
// (the screen ring and the free disc of the rotate mode, the volume handle of the scale mode): the
// element's position plus the mode state's centre, taken to world coordinates by the object's
// transform whenever there is one.
VAZevir::Point worldHandleCentre(
    const ISrmDrawer *drawer, const VAZevir::Point &position, SrmModeState SrmControlState::*mode)
{
    const SrmControlState *state = elementControlState(drawer);
    VAZevir::Point centre = position;
    if (state && (state->*mode).offset)
        centre += *(state->*mode).offset;
    if (state && state->transform)
        state->transform->toWorld(centre);
    return centre;
}

// v scaled to the length radius; fallback scaled to it when v has no length (the point under the
// mouse is the centre itself and gives no direction).
VAZevir::Point onRing(const VAZevir::Vector &v, float radius, const VAZevir::Vector &fallback)
{
    const float length = v.magnitude();
    const VAZevir::Vector direction
        = length > 0.0f && std::isfinite(length) ? v * (1.0f / length) : fallback;
    const VAZevir::Vector onCircle = direction * radius;
    return VAZevir::Point(onCircle.x(), onCircle.y(), onCircle.z());
}

VAZevir::Vector asVector(const VAZevir::Point &p)
{
    return VAZevir::Vector(p.x(), p.y(), p.z());
}

// The angle in radians (0 to pi) between the grab vector and the current one. Rounding can put
// their cosine just outside [-1, 1], where acos has no value; it is clamped there.
float angleBetween(const VAZevir::Vector &grab, const VAZevir::Vector &current)
{
    float cosine = VAZevir::cosVectors(grab, current);
    // A vector without length has no direction: no turn.
    if (std::isnan(cosine))
        cosine = 1.0f;
    cosine = std::min(1.0f, std::max(-1.0f, cosine));
    return std::acos(cosine);
}

// One ring of 64 vertices about centre, vertex j at centre + (a sin_j + b cos_j).
void ringVertices(const VAZevir::Point &centre, const VAZevir::Vector &a, const VAZevir::Vector &b)
{
    for (int j = 0; j < VAZevir::SineTableSize; ++j)
        glVertex(centre + a * VAZevir::sin_lut[j] + b * VAZevir::cos_lut[j]);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// OglAxisScale

OglAxisScale::OglAxisScale(const ISrmDrawer *drawer, SceneViewPalette entry, Space space)
    : IOglElement(drawer, entry, Scale, space)
    , m_grabParam(0.0f)
{
    // The axis a and the two others b, c, so that the head's corners turn the same way round
    // every axis.
    int a = 0, b = 2, c = 1;
    if (space == SpaceY) {
        a = 1;
        b = 0;
        c = 2;
    } else if (space == SpaceZ) {
        a = 2;
        b = 1;
        c = 0;
    }
    m_axis.set(0.0f, 0.0f, 0.0f);
    m_axis[a] = 1.0f;
    m_axisEnd = m_axis * AXIS_END;

    const float corners[4][2] = {
        {HEAD_OFF, HEAD_OFF}, {HEAD_OFF, -HEAD_OFF}, {-HEAD_OFF, -HEAD_OFF}, {-HEAD_OFF, HEAD_OFF}};
    for (int i = 0; i < 4; ++i) {
        VAZevir::Point &nearCorner = m_head[i];
        nearCorner[a] = AXIS_END;
        nearCorner[b] = corners[i][0];
        nearCorner[c] = corners[i][1];
        m_head[i + 4] = nearCorner;
        m_head[i + 4][a] = AXIS_END + HEAD_HEIGHT;
    }
}

void OglAxisScale::draw(State state) const
{
    const OglContext &context = *m_drawer->oglContext();
    if (foreshortened(context, m_axis, state))
        return;
    const VAZevir::Point k = sizeVector(context);

    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab[state]);
    glTranslatef(m_position.x(), m_position.y(), m_position.z());

    glBegin(GL_LINES);
    glVertex(scaled(m_axisEnd, k * START_OFF));
    glVertex(scaled(m_axisEnd, k));
    glEnd();

    glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // Each face: the index of the two corners whose difference is its normal, then its corners
    // counter-clockwise seen from outside.
    static const int faces[6][6] = {
        {0, 4, 3, 2, 1, 0}, // near end
        {0, 3, 0, 1, 5, 4}, {1, 0, 1, 2, 6, 5}, {2, 1, 2, 3, 7, 6}, {3, 2, 3, 0, 4, 7},
        {4, 0, 4, 5, 6, 7}, // far end
    };
    glBegin(GL_QUADS);
    for (const int *face : faces) {
        glNormal(VAZevir::Vector(m_head[face[1]], m_head[face[0]]));
        for (int i = 2; i < 6; ++i)
            glVertex(scaled(m_head[face[i]], k));
    }
    glEnd();
    glPopAttrib();

    glTranslatef(-m_position.x(), -m_position.y(), -m_position.z());
}

void OglAxisScale::startDrag(const VAZevir::Ray &ray)
{
    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::scale, ray);
    closestPointOnAxis(frame.localRay, VAZevir::Ray(frame.centre, m_axis), &m_grabParam);
}

VAZevir::Vector OglAxisScale::delta(const VAZevir::Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    VAZevir::Vector result(1.0f, 1.0f, 1.0f);
    int component = -1;
    for (int i = 0; i < 3 && component < 0; ++i) {
        if (m_axis[i] > 0.0f)
            component = i;
    }
    if (component < 0)
        return result;

    // A grab at the centre has no length to compare with: the size stays.
    const OglContext &context = *m_drawer->oglContext();
    const float pixel = 0.01f * std::fabs(dotProduct(asVector(sizeVector(context)), m_axis));
    if (!(std::fabs(m_grabParam) >= MIN_GRAB_PIXELS * pixel) || m_grabParam == 0.0f)
        return result;

    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::scale, ray);
    float t = 0.0f;
    closestPointOnAxis(frame.localRay, VAZevir::Ray(frame.centre, m_axis), &t);
    const float factor = t / m_grabParam;
    result[component] = factor > MIN_FACTOR ? factor : MIN_FACTOR;
    return result;
}

// ---------------------------------------------------------------------------------------------
// OglPlaneScale

OglPlaneScale::OglPlaneScale(const ISrmDrawer *drawer, SceneViewPalette entry, Space space)
    : IOglElement(drawer, entry, Scale, space)
    , m_grabDist2(0.0f)
{
    const AxisPlane plane = planeAcross(planeNormalAxis(space));
    m_axis1 = plane.axis1;
    m_axis2 = plane.axis2;
    m_normal = plane.normal;
}

void OglPlaneScale::draw(State state) const
{
    const OglContext &context = *m_drawer->oglContext();
    if (foreshortened(context, m_axis1, state) || foreshortened(context, m_axis2, state))
        return;
    const VAZevir::Point k = sizeVector(context);
    const VAZevir::Vector u = scaled(m_axis1, k);
    const VAZevir::Vector v = scaled(m_axis2, k);

    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab[state]);
    glTranslatef(m_position.x(), m_position.y(), m_position.z());

    if (state == ElementHovered || state == ElementActive) {
        beginStippleFill();
        glBegin(GL_QUADS);
        glVertex(u * PLANE_INNER);
        glVertex(u * PLANE_OUTER);
        glVertex(v * PLANE_OUTER);
        glVertex(v * PLANE_INNER);
        glEnd();
        endStippleFill();
    }
    glBegin(GL_LINE_STRIP);
    glVertex(u * PLANE_INNER);
    glVertex(v * PLANE_INNER);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glVertex(u * PLANE_OUTER);
    glVertex(v * PLANE_OUTER);
    glEnd();

    glTranslatef(-m_position.x(), -m_position.y(), -m_position.z());
}

void OglPlaneScale::startDrag(const VAZevir::Ray &ray)
{
    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::scale, ray);
    const VAZevir::Point hit
        = VAZevir::rayPlaneIntersection(frame.localRay, frame.centre, m_normal, nullptr);
    m_grabDist2 = hit.distTo2(frame.centre);
}

VAZevir::Vector OglPlaneScale::delta(const VAZevir::Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    // The component of the plane's normal axis stays 1.
    const int normalComponent = planeNormalAxis(m_space);

    // A grab at the centre has no distance to compare with: the size stays.
    const OglContext &context = *m_drawer->oglContext();
    const VAZevir::Vector k = asVector(sizeVector(context));
    const float pixel
        = 0.01f * std::min(std::fabs(dotProduct(k, m_axis1)), std::fabs(dotProduct(k, m_axis2)));
    const float minimum = MIN_GRAB_PIXELS * pixel;
    if (!(m_grabDist2 >= minimum * minimum) || m_grabDist2 == 0.0f)
        return VAZevir::Vector(1.0f, 1.0f, 1.0f);

    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::scale, ray);
    const VAZevir::Point hit
        = VAZevir::rayPlaneIntersection(frame.localRay, frame.centre, m_normal, nullptr);
    const VAZevir::Vector v(frame.centre, hit);
    // The square root of the ratio of the distances.
    float factor = float(std::pow(double(v.magnitude2()) / double(m_grabDist2), 0.25));
    if (!(factor >= MIN_FACTOR))
        factor = MIN_FACTOR;
    else if (dotProduct(v, m_axis1 + m_axis2) < 0.0f)
        factor = MIN_FACTOR; // crossed the diagonal through the centre
    VAZevir::Vector result(factor, factor, factor);
    result[normalComponent] = 1.0f;
    return result;
}

// ---------------------------------------------------------------------------------------------
// OglVolumeScale

OglVolumeScale::OglVolumeScale(const ISrmDrawer *drawer, SceneViewPalette entry)
    : IOglElement(drawer, entry, Scale, SpaceFree)
    , m_grab(0.0f, 0.0f, 0.0f)
{ }

void OglVolumeScale::draw(State state) const
{
    const VAZevir::Point k = sizeVector(*m_drawer->oglContext());
    const VAZevir::Vector x(VOLUME_SIZE * k.x(), 0.0f, 0.0f);
    const VAZevir::Vector y(0.0f, VOLUME_SIZE * k.y(), 0.0f);
    const VAZevir::Vector z(0.0f, 0.0f, VOLUME_SIZE * k.z());

    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab[state]);
    glTranslatef(m_position.x(), m_position.y(), m_position.z());

    if (state != ElementPassive) {
        beginStippleFill();
        glBegin(GL_TRIANGLE_FAN);
        glVertex(VAZevir::Vector(0.0f, 0.0f, 0.0f));
        glVertex(x);
        glVertex(y);
        glVertex(z);
        glVertex(x);
        glEnd();
        endStippleFill();
    }
    glBegin(GL_LINE_LOOP);
    glVertex(x);
    glVertex(y);
    glVertex(z);
    glEnd();

    glTranslatef(-m_position.x(), -m_position.y(), -m_position.z());
}

void OglVolumeScale::startDrag(const VAZevir::Ray &ray)
{
    // The mouse's travel is measured at the manipulator's centre, where the pixel scale is taken:
    // at another depth a perspective view's spreading rays would give another length, and behind
    // the eye the opposite direction.
    m_grab = VAZevir::intersectionPlane(
        ray, worldHandleCentre(m_drawer, m_position, &SrmControlState::scale));
}

VAZevir::Vector OglVolumeScale::delta(const VAZevir::Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    const OglContext &context = *m_drawer->oglContext();
    const VAZevir::Point p = VAZevir::intersectionPlane(
        ray, worldHandleCentre(m_drawer, m_position, &SrmControlState::scale));
    // Upward mouse travel in pixel units (hundreds of pixels): every 100 pixels up doubles the
    // size, every 100 down halves it.
    const float up
        = pixelUnitDivisor(context) * dotProduct(context.screenY, VAZevir::Vector(m_grab, p));
    float factor = std::exp2(up);
    if (!(factor >= MIN_FACTOR))
        factor = MIN_FACTOR;
    return VAZevir::Vector(factor, factor, factor);
}

// ---------------------------------------------------------------------------------------------
// OglAxisRotate

OglAxisRotate::OglAxisRotate(const ISrmDrawer *drawer, SceneViewPalette entry, Space space)
    : IOglElement(drawer, entry, Rotate, space)
    , m_grabVector(0.0f, 0.0f, 0.0f)
{
    // The ring lies in the plane across its axis: y for SpaceY, z for SpaceZ, x otherwise.
    const AxisPlane plane = planeAcross(space == SpaceY ? 1 : (space == SpaceZ ? 2 : 0));
    m_ringU = plane.axis1;
    m_ringV = plane.axis2;
    m_ringAxis = plane.normal;
}

void OglAxisRotate::draw(State state) const
{
    const VAZevir::Point k = sizeVector(*m_drawer->oglContext());
    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab_rot[state]);
    glBegin(GL_LINE_LOOP);
    ringVertices(m_position, scaled(m_ringU, k) * RING_RADIUS, scaled(m_ringV, k) * RING_RADIUS);
    glEnd();
}

VAZevir::Point OglAxisRotate::grabPoint(const VAZevir::Ray &ray) const
{
    const DragFrame frame = dragFrame(m_drawer, m_position, &SrmControlState::rotate, ray);
    const VAZevir::Point &c = frame.centre;
    const VAZevir::Point &o = frame.localRay.origin;
    const VAZevir::Vector d = frame.localRay.direction.normalized();
    const VAZevir::Ray r(o, d);

    // The ring radius in the frame, averaged over the three axes of the size vector.
    const VAZevir::Point k = sizeVector(*m_drawer->oglContext());
    const float radius = RING_RADIUS * (k.x() + k.y() + k.z()) * 0.3333f;

    const float dn = dotProduct(m_ringAxis, d);
    if (std::fabs(dn) > 0.1f) {
        // Where the ray meets the ring's plane.
        const float t = dotProduct(m_ringAxis, VAZevir::Vector(o, c)) / dn;
        return onRing(VAZevir::Vector(c, r(t)), radius, m_ringU);
    }
    // Seen almost edge-on: from the ray's nearest approach to the centre, in the ring's plane.
    VAZevir::Vector v(c, r(dotProduct(d, VAZevir::Vector(o, c))));
    v -= m_ringAxis * dotProduct(m_ringAxis, v);
    const float length2 = v.magnitude2();
    if (length2 >= radius * radius)
        return onRing(v, radius, m_ringU);
    // Where the ray enters the ring's sphere.
    const VAZevir::Vector entry = v - d * std::sqrt(radius * radius - length2);
    return VAZevir::Point(entry.x(), entry.y(), entry.z());
}

void OglAxisRotate::startDrag(const VAZevir::Ray &ray)
{
    m_grabVector = asVector(grabPoint(ray));
}

VAZevir::Vector OglAxisRotate::delta(const VAZevir::Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    const VAZevir::Vector current = asVector(grabPoint(ray));
    float result = angleBetween(m_grabVector, current);
    if (dotProduct(m_ringAxis, crossProduct(m_grabVector, current)) < 0.0f)
        result = -result;
    return VAZevir::Vector(result, 0.0f, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// OglScreenRotate

OglScreenRotate::OglScreenRotate(const ISrmDrawer *drawer, SceneViewPalette entry)
    : IOglElement(drawer, entry, Rotate, SpaceScreen)
    , m_grabVector(0.0f, 0.0f, 0.0f)
{ }

void OglScreenRotate::draw(State state) const
{
    // Drawn in world space, so the object's scale plays no part.
    const OglContext &context = *m_drawer->oglContext();
    const float radius = SCREEN_RING_RADIUS / pixelUnitDivisor(context);
    setStateColour(m_palette, m_paletteEntry, state);
    glLineWidth(width_tab_rot[state]);
    glBegin(GL_LINE_LOOP);
    ringVertices(m_position, context.screenX * radius, context.screenY * radius);
    glEnd();
}

VAZevir::Point OglScreenRotate::grabPoint(const VAZevir::Ray &ray) const
{
    const OglContext &context = *m_drawer->oglContext();
    const VAZevir::Point c = worldHandleCentre(m_drawer, m_position, &SrmControlState::rotate);
    const VAZevir::Point hit = VAZevir::rayPlaneIntersection(ray, c, context.screenNormal, nullptr);
    return onRing(
        VAZevir::Vector(c, hit), SCREEN_RING_RADIUS / pixelUnitDivisor(context), context.screenX);
}

void OglScreenRotate::startDrag(const VAZevir::Ray &ray)
{
    m_grabVector = asVector(grabPoint(ray));
}

VAZevir::Vector OglScreenRotate::delta(const VAZevir::Ray &ray, float &angle) const
{
    Q_UNUSED(angle)
    const VAZevir::Vector current = asVector(grabPoint(ray));
    float result = angleBetween(m_grabVector, current);
    const VAZevir::Vector &towardsViewer = m_drawer->oglContext()->screenNormal;
    if (dotProduct(towardsViewer, crossProduct(m_grabVector, current)) < 0.0f)
        result = -result;
    return VAZevir::Vector(result, 0.0f, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// OglFreeRotate

OglFreeRotate::OglFreeRotate(const ISrmDrawer *drawer, SceneViewPalette entry)
    : IOglElement(drawer, entry, Rotate, SpaceFree)
    , m_grabVector(0.0f, 0.0f, 0.0f)
{ }

void OglFreeRotate::draw(State state) const
{
    // A faint disc facing the viewer, drawn in world space.
    const OglContext &context = *m_drawer->oglContext();
    const float radius = RING_RADIUS / pixelUnitDivisor(context);
    const VAZevir::Vector a = context.screenX * radius;
    const VAZevir::Vector b = context.screenY * radius;
    setStateColour(m_palette, m_paletteEntry, state, 0.35f);
    beginStippleFill();
    glBegin(GL_TRIANGLE_FAN);
    glVertex(m_position);
    ringVertices(m_position, a, b);
    glVertex(m_position + b);
    glEnd();
    endStippleFill();
}

VAZevir::Point OglFreeRotate::grabPoint(const VAZevir::Ray &ray) const
{
    const OglContext &context = *m_drawer->oglContext();
    const VAZevir::Point c = worldHandleCentre(m_drawer, m_position, &SrmControlState::rotate);
    const float radius = RING_RADIUS / pixelUnitDivisor(context);
    const float t = sphereIntersection(ray, c, radius);
    if (t > 0.0f)
        return ray(t) - c; // on the front of the trackball sphere
    // Outside the disc: on the silhouette circle in the direction of the mouse.
    const VAZevir::Point hit = VAZevir::rayPlaneIntersection(ray, c, context.screenNormal, nullptr);
    return onRing(VAZevir::Vector(c, hit), radius, context.screenX);
}

void OglFreeRotate::startDrag(const VAZevir::Ray &ray)
{
    m_grabVector = asVector(grabPoint(ray));
}

VAZevir::Vector OglFreeRotate::delta(const VAZevir::Ray &ray, float &angle) const
{
    const VAZevir::Vector current = asVector(grabPoint(ray));
    const VAZevir::Vector axis = crossProduct(m_grabVector, current);
    const float scale2 = m_grabVector.magnitude2() * current.magnitude2();
    // With the grab and the current vector (anti)parallel the cross product gives no axis. The
    // turn is then none or half a turn, about the screen normal made perpendicular to the grab
    // vector, or about any perpendicular of the grab vector when the screen normal is parallel
    // to it; either turns the grab vector onto the current direction.
    if (!(axis.magnitude2() > 1e-12f * scale2)) {
        angle = dotProduct(m_grabVector, current) < 0.0f ? HALF_TURN : 0.0f;
        const VAZevir::Vector &normal = m_drawer->oglContext()->screenNormal;
        const float grab2 = m_grabVector.magnitude2();
        VAZevir::Vector perpendicular = normal;
        if (grab2 > 0.0f)
            perpendicular -= m_grabVector * (dotProduct(normal, m_grabVector) / grab2);
        if (perpendicular.magnitude2() > 1e-6f)
            return perpendicular.normalized();
        VAZevir::Vector t1, t2;
        VAZevir::tangentsFromNormal(m_grabVector, t1, t2);
        if (t1.magnitude2() > 0.0f)
            return t1.normalized();
        return normal;
    }
    angle = angleBetween(m_grabVector, current);
    return axis.normalized();
}

} // namespace LTOVNodes
