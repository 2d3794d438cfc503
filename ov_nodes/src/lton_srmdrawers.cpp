// The occlusion queries are called through their core OpenGL 1.5 entry points, as the drawer base
// does (the ARB names of the same functions are not exported by every library).
#define GL_GLEXT_PROTOTYPES 1

#include "lton_srmdrawers.h"

#include "lton_eventdispatcher.h"
#include "lton_oglcontext.h"
#include "lton_sceneviewpalette.h"
#include "lton_tool.h"

#include "ltu_color.h"
#include "ltu_transform.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace LTOVNodes {

namespace {

using ModeOfState = SrmModeState SrmControlState::*;

// A snapped coordinate at or below this value means "not snapped".
const float NotSnapped = -1000.0f;
// Half length of a snap guide line.
const float GuideLength = 1000.0f;
// View types from this one on (isometric, camera) are not orthographic axis views.
const int FirstFreeViewType = 6;

const int Hidden = IOglElement::ElementHidden;
const int Passive = IOglElement::ElementPassive;
const int Normal = IOglElement::ElementNormal;
const int Hovered = IOglElement::ElementHovered;
const int Active = IOglElement::ElementActive;

// The drawer's snap settings; none without a dispatcher.
int snapFlagsOf(const ISrmDrawer *drawer)
{
    return drawer->core() ? drawer->core()->snapFlags() : 0;
}

// The given mode state of the current control state; null without one.
const SrmModeState *modeStateOf(const ISrmDrawer *drawer, ModeOfState mode)
{
    const SrmControlState *state = elementControlState(drawer);
    return state ? &(state->*mode) : nullptr;
}

// The object transform of the current control state; null without one.
const VAZevir::AffineTransform *transformOf(const ISrmDrawer *drawer)
{
    const SrmControlState *state = elementControlState(drawer);
    return state ? state->transform : nullptr;
}

// The mode state's rotation (degrees about x, y, z); null when it has none.
const VAZevir::Vector *rotationOf(const ISrmDrawer *drawer, ModeOfState mode)
{
    const SrmModeState *state = modeStateOf(drawer, mode);
    return state ? state->rotation : nullptr;
}

VAZevir::Point centreOf(const ISrmDrawer *drawer, ModeOfState mode)
{
    const SrmModeState *state = modeStateOf(drawer, mode);
    if (state && state->offset)
        return VAZevir::Point(state->offset->x(), state->offset->y(), state->offset->z());
    return VAZevir::Point(0.0f, 0.0f, 0.0f);
}

// The world axes, turned by the mode state's rotation when mode is given, then taken through the
// object transform and normalised unless the manipulators work in world space.
void axesOf(const ISrmDrawer *drawer, ModeOfState mode, VAZevir::Vector *axes)
{
    axes[0].set(1.0f, 0.0f, 0.0f);
    axes[1].set(0.0f, 1.0f, 0.0f);
    axes[2].set(0.0f, 0.0f, 1.0f);
    if (mode) {
        if (const VAZevir::Vector *rotation = rotationOf(drawer, mode)) {
            for (int i = 0; i < 3; ++i)
                axes[i].rotate(rotation->x(), rotation->y(), rotation->z());
        }
    }
    const VAZevir::AffineTransform *transform = transformOf(drawer);
    if (transform && !elementWorldSpace(drawer)) {
        for (int i = 0; i < 3; ++i) {
            transform->toWorld(axes[i]);
            // A degenerate transform flattens an axis to nothing; it stays zero rather than
            // turning into NaN.
            if (axes[i].magnitude2() > 0.0f)
                axes[i].normalize();
        }
    }
}

// Where the drag began: the centre, in world coordinates when the manipulators work in world
// space on a transformed object (the frame the drag line is drawn in).
VAZevir::Point anchorOf(const ISrmDrawer *drawer)
{
    VAZevir::Point anchor = drawer->center();
    const VAZevir::AffineTransform *transform = transformOf(drawer);
    if (transform && elementWorldSpace(drawer))
        transform->toWorld(anchor);
    return anchor;
}

// Enters the frame the handles are placed in and returns the centre in it. In the object frame
// the GL matrix is multiplied by the object transform and objectScale cancels the object's
// scale (with turnScale, the scale of the transform turned by that rotation, for handles drawn
// turned); otherwise objectScale is 1 and the centre is taken to world coordinates.
VAZevir::Point enterObjectFrame(
    const ISrmDrawer *drawer, VAZevir::Point centre, const VAZevir::Vector *turnScale)
{
    OglContext *context = drawer->oglContext();
    const VAZevir::AffineTransform *transform = transformOf(drawer);
    if (transform && !elementWorldSpace(drawer)) {
        float matrix[16];
        transform->getGlMatrix(matrix, false);
        glMultMatrixf(matrix);
        if (turnScale) {
            VAZevir::ComposedTransform turn;
            turn.rotation[0] = turnScale->x();
            turn.rotation[1] = turnScale->y();
            turn.rotation[2] = turnScale->z();
            VAZevir::AffineTransform turned = *transform;
            turned.matrix *= turn;
            turned.update();
            context->objectScale.set(turned.invScale[0], turned.invScale[1], turned.invScale[2]);
        } else {
            context->objectScale.set(
                transform->invScale[0], transform->invScale[1], transform->invScale[2]);
        }
    } else {
        context->objectScale.set(1.0f, 1.0f, 1.0f);
        if (transform)
            transform->toWorld(centre);
    }
    return centre;
}

// Moves the GL frame to the centre and turns it by the rotation (the x angle applied to vertices
// first).
void placeAt(const VAZevir::Point &centre, const VAZevir::Vector *rotation)
{
    glTranslatef(centre.x(), centre.y(), centre.z());
    if (rotation) {
        glRotatef(rotation->z(), 0.0f, 0.0f, 1.0f);
        glRotatef(rotation->y(), 0.0f, 1.0f, 0.0f);
        glRotatef(rotation->x(), 1.0f, 0.0f, 0.0f);
    }
}

// Draws element i in its state: never when hidden or missing; in the picking pass only when it
// can be picked, bracketed by its occlusion query. withoutGeometry runs the query around nothing,
// so the element counts no sample and is never picked.
void drawElement(IOglElement *const *elements, const int *states, const unsigned int *queries,
    int i, bool picking, bool withoutGeometry = false)
{
    const IOglElement *element = elements[i];
    const int state = states[i];
    if (!element || state == Hidden)
        return;
    if (!picking) {
        element->draw(IOglElement::State(state));
        return;
    }
    if (state <= Passive)
        return;
    if (queries)
        glBeginQuery(GL_SAMPLES_PASSED, queries[i]);
    if (!withoutGeometry)
        element->draw(IOglElement::State(state));
    if (queries)
        glEndQuery(GL_SAMPLES_PASSED);
}

// Plane handles 3, 4 and 5 show the arrows or axis handles of their two axes in their own state.
void markPlaneAxes(int *states, int hovered, int state)
{
    switch (hovered) {
    case 3:
        states[0] = states[1] = state;
        break;
    case 4:
        states[0] = states[2] = state;
        break;
    case 5:
        states[1] = states[2] = state;
        break;
    default:
        break;
    }
}

// Hides every element 0..count-1 whose bit is clear in the mask.
void applyMask(int *states, int count, int mask)
{
    for (int i = 0; i < count; ++i) {
        if (!((unsigned(mask) >> i) & 1u))
            states[i] = Hidden;
    }
}

void setFrameState()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
}

// Keeps the GL matrix of the caller: the drawers leave it as they found it.
class MatrixGuard
{
public:
    MatrixGuard() { glPushMatrix(); }
    ~MatrixGuard() { glPopMatrix(); }
    MatrixGuard(const MatrixGuard &) = delete;
    MatrixGuard &operator=(const MatrixGuard &) = delete;
};

VAZevir::Vector toVector(const VAZevir::Point &p)
{
    return VAZevir::Vector(p.x(), p.y(), p.z());
}

} // namespace

void drawSnapMarks(const float *snappedAt, const OglContext *context)
{
    if (!snappedAt || !context)
        return;
    const float x = snappedAt[0];
    const float y = snappedAt[1];
    const float z = snappedAt[2];
    if (x <= NotSnapped && y <= NotSnapped && z <= NotSnapped)
        return;
    const VAZevir::Color *palette = context->palette ? context->palette : sceneViewPalette();
    const VAZevir::Color &colour = palette[highlightedColor];
    glColor4f(colour.r, colour.g, colour.b, 1.0f);
    glLineWidth(1.0f);
    const float l = GuideLength;
    glBegin(GL_LINES);
    // A guide runs in the view's grid plane: along the second grid axis when there is one, else
    // along Z (the view looks along that axis).
    if (x > NotSnapped) {
        if (context->snapStep[1] > 0.0f) {
            glVertex3f(x, -l, 0.0f);
            glVertex3f(x, l, 0.0f);
        } else {
            glVertex3f(x, 0.0f, -l);
            glVertex3f(x, 0.0f, l);
        }
    }
    if (y > NotSnapped) {
        if (context->snapStep[0] > 0.0f) {
            glVertex3f(-l, y, 0.0f);
            glVertex3f(l, y, 0.0f);
        } else {
            glVertex3f(0.0f, y, -l);
            glVertex3f(0.0f, y, l);
        }
    }
    if (z > NotSnapped) {
        if (context->snapStep[0] > 0.0f) {
            glVertex3f(-l, 0.0f, z);
            glVertex3f(l, 0.0f, z);
        } else {
            glVertex3f(0.0f, -l, z);
            glVertex3f(0.0f, l, z);
        }
    }
    glEnd();
}

// MoveToolDrawer

MoveToolDrawer::MoveToolDrawer(OglContext *context, const IEventDispatcher *dispatcher)
    : ISrmDrawer(context, dispatcher)
    , m_axisX(this, xAxisColor, IOglElement::SpaceX)
    , m_axisY(this, yAxisColor, IOglElement::SpaceY)
    , m_axisZ(this, zAxisColor, IOglElement::SpaceZ)
    , m_planeXY(this, multiAxisColor, IOglElement::SpaceXY)
    , m_planeXZ(this, multiAxisColor, IOglElement::SpaceXZ)
    , m_planeYZ(this, multiAxisColor, IOglElement::SpaceYZ)
    , m_centreMark(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_corners {{this, false, false, false}, {this, false, false, true},
          {this, true, false, false}, {this, true, false, true}, {this, false, true, false},
          {this, false, true, true}, {this, true, true, false}, {this, true, true, true}}
    , m_startMark(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_dragLine(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_elements {&m_axisX, &m_axisY, &m_axisZ, &m_planeXY, &m_planeXZ, &m_planeYZ, &m_centreMark,
          &m_corners[0], &m_corners[1], &m_corners[2], &m_corners[3], &m_corners[4], &m_corners[5],
          &m_corners[6], &m_corners[7], &m_startMark, &m_dragLine}
    , m_states {}
    , m_anchor(0.0f, 0.0f, 0.0f)
{
    m_elementCount = ElementCount;
    setElementStates(nullptr);
}

VAZevir::Point MoveToolDrawer::center() const
{
    return centreOf(this, &SrmControlState::move);
}

void MoveToolDrawer::worldAxesDir(VAZevir::Vector *axes) const
{
    axesOf(this, &SrmControlState::move, axes);
}

void MoveToolDrawer::setElementStates(const VAZevir::Ray *viewRay)
{
    Q_UNUSED(viewRay)
    if (m_state == 1) {
        m_anchor = anchorOf(this);
        m_startMark.setPosition(m_anchor);
        m_dragLine.setPosition(m_anchor);
    }
    const int hovered = m_hovered;
    const bool hoveredCorner = hovered >= 7 && hovered <= 14;
    if (m_state == 0) {
        for (int i = 0; i <= 5; ++i)
            m_states[i] = Normal;
        m_states[6] = Passive;
        const bool corners
            = (snapFlagsOf(this) & SnapEnabled) != 0 && m_context->viewType < FirstFreeViewType;
        for (int i = 7; i <= 14; ++i)
            m_states[i] = corners ? Normal : Hidden;
        m_states[15] = m_states[16] = Hidden;
        if (hovered >= 0 && hovered <= 14) {
            m_states[hovered] = Hovered;
            markPlaneAxes(m_states, hovered, Hovered);
        }
    } else {
        for (int i = 0; i <= 5; ++i)
            m_states[i] = Hidden;
        m_states[6] = Passive;
        for (int i = 7; i <= 14; ++i)
            m_states[i] = hoveredCorner ? Passive : Hidden;
        m_states[15] = m_states[16] = Normal;
        if (hovered == -1) {
            m_states[3] = m_states[4] = m_states[5] = Active;
        } else if (hovered >= 0 && hovered <= 14) {
            m_states[hovered] = Active;
            m_states[6] = Active;
            markPlaneAxes(m_states, hovered, Active);
        }
    }
    if (const SrmModeState *mode = modeStateOf(this, &SrmControlState::move))
        applyMask(m_states, ElementCount, mode->elementMask);
}

void MoveToolDrawer::drawElements(const VAZevir::Ray &viewRay, bool picking)
{
    Q_UNUSED(viewRay)
    if (!picking && m_state == 0)
        setElementStates(nullptr);
    setFrameState();
    MatrixGuard guard;
    VAZevir::Point centre = center();
    drawSnapMarks(m_snappedAt, m_context);
    // The box corners are world points.
    for (int i = 14; i >= 7; --i)
        drawElement(m_elements, m_states, m_queries, i, picking);
    const VAZevir::Vector *rotation = rotationOf(this, &SrmControlState::move);
    centre = enterObjectFrame(this, centre, rotation);
    if (!picking && m_state != 0) {
        m_dragLine.setDirection(VAZevir::Vector(m_anchor, centre));
        drawElement(m_elements, m_states, m_queries, 15, false);
        drawElement(m_elements, m_states, m_queries, 16, false);
    }
    placeAt(centre, rotation);
    for (int i = 6; i >= 0; --i)
        drawElement(m_elements, m_states, m_queries, i, picking);
}

// ScaleToolDrawer

ScaleToolDrawer::ScaleToolDrawer(OglContext *context, const IEventDispatcher *dispatcher)
    : ISrmDrawer(context, dispatcher)
    , m_axisX(this, xAxisColor, IOglElement::SpaceX)
    , m_axisY(this, yAxisColor, IOglElement::SpaceY)
    , m_axisZ(this, zAxisColor, IOglElement::SpaceZ)
    , m_planeXY(this, multiAxisColor, IOglElement::SpaceXY)
    , m_planeXZ(this, multiAxisColor, IOglElement::SpaceXZ)
    , m_planeYZ(this, multiAxisColor, IOglElement::SpaceYZ)
    , m_volume(this, multiAxisColor)
    , m_elements {&m_axisX, &m_axisY, &m_axisZ, &m_planeXY, &m_planeXZ, &m_planeYZ, &m_volume}
    , m_states {}
{
    m_elementCount = ElementCount;
    setElementStates(nullptr);
}

VAZevir::Point ScaleToolDrawer::center() const
{
    return centreOf(this, &SrmControlState::scale);
}

void ScaleToolDrawer::worldAxesDir(VAZevir::Vector *axes) const
{
    axesOf(this, &SrmControlState::scale, axes);
}

void ScaleToolDrawer::setElementStates(const VAZevir::Ray *viewRay)
{
    Q_UNUSED(viewRay)
    const int hovered = m_hovered;
    if (m_state == 0) {
        for (int i = 0; i < ElementCount; ++i)
            m_states[i] = Normal;
        if (hovered >= 0 && hovered < ElementCount) {
            m_states[hovered] = Hovered;
            markPlaneAxes(m_states, hovered, Hovered);
        }
    } else {
        for (int i = 0; i < ElementCount; ++i)
            m_states[i] = Hidden;
        if (hovered == -1) {
            m_states[3] = m_states[4] = m_states[5] = Active;
        } else if (hovered >= 0 && hovered < ElementCount) {
            m_states[hovered] = Active;
            markPlaneAxes(m_states, hovered, Active);
            // A uniform scale shows all three axes.
            if (hovered == 6)
                m_states[0] = m_states[1] = m_states[2] = Active;
        }
    }
    if (const SrmModeState *mode = modeStateOf(this, &SrmControlState::scale))
        applyMask(m_states, ElementCount, mode->elementMask);
}

void ScaleToolDrawer::drawElements(const VAZevir::Ray &viewRay, bool picking)
{
    Q_UNUSED(viewRay)
    if (!picking && m_state == 0)
        setElementStates(nullptr);
    setFrameState();
    MatrixGuard guard;
    const VAZevir::Point centre = enterObjectFrame(this, center(), nullptr);
    placeAt(centre, rotationOf(this, &SrmControlState::scale));
    for (int i = 6; i >= 0; --i)
        drawElement(m_elements, m_states, m_queries, i, picking);
}

// RotateToolDrawer

RotateToolDrawer::RotateToolDrawer(OglContext *context, const IEventDispatcher *dispatcher)
    : ISrmDrawer(context, dispatcher)
    , m_ringX(this, xAxisColor, IOglElement::SpaceX)
    , m_ringY(this, yAxisColor, IOglElement::SpaceY)
    , m_ringZ(this, zAxisColor, IOglElement::SpaceZ)
    , m_free(this, multiAxisColor)
    , m_screen(this, multiAxisColor)
    , m_centreMark(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_grabLine(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_currentLine(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_grabMark(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_currentMark(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_elements {&m_grabLine, &m_currentLine, &m_free, &m_screen, &m_centreMark, &m_ringX,
          &m_ringY, &m_ringZ, &m_grabMark, &m_currentMark}
    , m_states {}
{
    m_elementCount = ElementCount;
    setElementStates(nullptr);
}

VAZevir::Point RotateToolDrawer::center() const
{
    return centreOf(this, &SrmControlState::rotate);
}

void RotateToolDrawer::worldAxesDir(VAZevir::Vector *axes) const
{
    axesOf(this, &SrmControlState::rotate, axes);
}

IOglElement *RotateToolDrawer::hoveredElement() const
{
    return m_hovered >= 0 && m_hovered < ElementCount ? m_elements[m_hovered] : nullptr;
}

void RotateToolDrawer::setElementStates(const VAZevir::Ray *viewRay)
{
    if (m_state == 1 && viewRay) {
        if (const IOglElement *grabbed = hoveredElement()) {
            const VAZevir::Point grab = grabbed->grabPoint(*viewRay);
            m_grabLine.setDirection(toVector(grab));
            m_currentLine.setDirection(toVector(grab));
            m_grabMark.setPosition(grab);
            m_currentMark.setPosition(grab);
        }
    }
    const int handles[] = {2, 3, 5, 6, 7};
    const int hovered = m_hovered;
    bool hoveredHandle = false;
    for (int handle : handles)
        hoveredHandle = hoveredHandle || handle == hovered;
    if (m_state == 0) {
        for (int handle : handles)
            m_states[handle] = Normal;
        m_states[4] = Passive;
        m_states[0] = m_states[1] = m_states[8] = m_states[9] = Hidden;
        if (hoveredHandle)
            m_states[hovered] = Hovered;
    } else {
        for (int handle : handles)
            m_states[handle] = Hidden;
        m_states[4] = m_states[0] = m_states[8] = Normal;
        m_states[1] = m_states[9] = Active;
        if (hoveredHandle)
            m_states[hovered] = Active;
    }
    if (const SrmModeState *mode = modeStateOf(this, &SrmControlState::rotate))
        applyMask(m_states, ElementCount, mode->elementMask);
}

void RotateToolDrawer::drawElements(const VAZevir::Ray &viewRay, bool picking)
{
    if (!picking && m_state == 0)
        setElementStates(nullptr);
    setFrameState();
    MatrixGuard guard;
    VAZevir::Point centre = center();

    if (m_state == 2) {
        if (const IOglElement *dragged = hoveredElement()) {
            const VAZevir::Point current = dragged->grabPoint(viewRay);
            m_currentLine.setDirection(toVector(current));
            m_currentMark.setPosition(current);
        }
    }

    // The free disc and the screen ring face the viewer: world space, no object frame.
    if (m_states[2] != Hidden || m_states[3] != Hidden) {
        VAZevir::Point worldCentre = centre;
        if (const VAZevir::AffineTransform *transform = transformOf(this))
            transform->toWorld(worldCentre);
        glPushMatrix();
        glTranslatef(worldCentre.x(), worldCentre.y(), worldCentre.z());
        drawElement(m_elements, m_states, m_queries, 2, picking);
        drawElement(m_elements, m_states, m_queries, 3, picking);
        if (m_state != 0) {
            for (int i : {0, 1, 8, 9})
                drawElement(m_elements, m_states, m_queries, i, false);
        }
        glPopMatrix();
    }
    // A free or screen rotation shows no axis rings.
    if (m_state != 0 && (m_hovered == 2 || m_hovered == 3))
        return;

    centre = enterObjectFrame(this, centre, nullptr);
    placeAt(centre, rotationOf(this, &SrmControlState::rotate));
    if (m_state != 0) {
        drawElement(m_elements, m_states, m_queries, 0, false);
        drawElement(m_elements, m_states, m_queries, 1, false);
    }
    for (int i = 4; i <= 9; ++i)
        drawElement(m_elements, m_states, m_queries, i, picking);
}

// PivotToolDrawer

PivotToolDrawer::PivotToolDrawer(OglContext *context, const IEventDispatcher *dispatcher)
    : ISrmDrawer(context, dispatcher)
    , m_axisX(this, xAxisColor, IOglElement::SpaceX)
    , m_axisY(this, yAxisColor, IOglElement::SpaceY)
    , m_axisZ(this, zAxisColor, IOglElement::SpaceZ)
    , m_planeXY(this, multiAxisColor, IOglElement::SpaceXY)
    , m_planeXZ(this, multiAxisColor, IOglElement::SpaceXZ)
    , m_planeYZ(this, multiAxisColor, IOglElement::SpaceYZ)
    , m_pivot(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_startMark(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_dragLine(this, multiAxisColor, IOglElement::NoAction, IOglElement::NoSpace)
    , m_elements {&m_axisX, &m_axisY, &m_axisZ, &m_planeXY, &m_planeXZ, &m_planeYZ, &m_pivot,
          &m_startMark, &m_dragLine}
    , m_states {}
    , m_anchor(0.0f, 0.0f, 0.0f)
{
    m_elementCount = ElementCount;
    setElementStates(nullptr);
}

VAZevir::Point PivotToolDrawer::center() const
{
    return centreOf(this, &SrmControlState::rotate);
}

void PivotToolDrawer::worldAxesDir(VAZevir::Vector *axes) const
{
    axesOf(this, nullptr, axes);
}

void PivotToolDrawer::setElementStates(const VAZevir::Ray *viewRay)
{
    Q_UNUSED(viewRay)
    if (m_state == 1) {
        m_anchor = anchorOf(this);
        m_startMark.setPosition(m_anchor);
        m_dragLine.setPosition(m_anchor);
    }
    const int hovered = m_hovered;
    const bool hoveredHandle = hovered >= 0 && hovered <= 5;
    if (m_state == 0) {
        for (int i = 0; i <= 5; ++i)
            m_states[i] = Normal;
        m_states[6] = Hovered;
        m_states[7] = m_states[8] = Hidden;
        if (hoveredHandle) {
            m_states[hovered] = Hovered;
            markPlaneAxes(m_states, hovered, Hovered);
        }
    } else {
        for (int i = 0; i <= 5; ++i)
            m_states[i] = Hidden;
        m_states[6] = Active;
        m_states[7] = m_states[8] = Normal;
        if (hovered == -1) {
            m_states[3] = m_states[4] = m_states[5] = Active;
        } else if (hoveredHandle) {
            m_states[hovered] = Active;
            markPlaneAxes(m_states, hovered, Active);
        }
    }
}

void PivotToolDrawer::drawElements(const VAZevir::Ray &viewRay, bool picking)
{
    Q_UNUSED(viewRay)
    if (!picking && m_state == 0)
        setElementStates(nullptr);
    setFrameState();
    MatrixGuard guard;
    drawSnapMarks(m_snappedAt, m_context);
    const VAZevir::Point centre = enterObjectFrame(this, center(), nullptr);
    if (!picking && m_state != 0) {
        m_dragLine.setDirection(VAZevir::Vector(m_anchor, centre));
        drawElement(m_elements, m_states, m_queries, 7, false);
        drawElement(m_elements, m_states, m_queries, 8, false);
    }
    placeAt(centre, nullptr);
    // The pivot cross shows the centre but is not a handle: its query stays empty.
    drawElement(m_elements, m_states, m_queries, 6, picking, picking);
    for (int i = 5; i >= 0; --i)
        drawElement(m_elements, m_states, m_queries, i, picking);
}

} // namespace LTOVNodes
