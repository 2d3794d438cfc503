#pragma once

// The four manipulators of the viewport's transform tool modes: move, scale, rotate and pivot.
// Each is a fixed table of handle elements on ISrmDrawer, which finds the hovered element and
// carries the drag; a drawer here decides the drawing state of each element from the drag state
// and the hovered element, places the elements at the manipulator centre in the object's or the
// world frame and draws them, in the picking pass with one occlusion query per pickable element.
// The order of each table is behaviour: the higher index wins a tie in picking.

#include "lton_manipulatordrawer.h"
#include "lton_oglelements.h"

#include "ltu_vector.h"

namespace LTOVNodes {

class IEventDispatcher;
struct OglContext;

// Draws long guide lines through the coordinates a tool snapped to, in the current GL frame: a
// line at X = x unless x <= -1000, likewise for y and z (along Y or Z, X or Z, X or Y, chosen by
// the context's snap steps); nothing when all three are <= -1000, or snappedAt or context is null.
void drawSnapMarks(const float *snappedAt, const OglContext *context);

// The drawers read the manipulated object's state from the control state of the dispatcher's
// manipulator subscriber. A drawer made without a dispatcher, or whose dispatcher has no
// subscriber or whose subscriber has no control state, works as with an empty control state (no
// transform, centre, rotation or element mask; world space then changes nothing), and without a
// dispatcher snapping counts as off. drawElements leaves the current GL matrix as it found it and
// writes the context's objectScale. The context record and the dispatcher are borrowed; the
// elements are members. Interface thread only, with the view's GL context current while drawing.

// The move manipulator (move mode state): arrows 0-2 along X, Y, Z; plane handles 3-5 for XY, XZ,
// YZ; centre mark 6; the eight corners 7-14 of the selection box (shown while snapping is on in
// the six orthographic axis views); while dragging, mark 15 at the start centre and line 16 from
// it to the current centre.
class MoveToolDrawer : public ISrmDrawer
{
public:
    static constexpr int ElementCount = 17;

    MoveToolDrawer(OglContext *context, const IEventDispatcher *dispatcher);

    IOglElement **elements() override { return m_elements; }
    const IOglElement *const *elements() const override { return m_elements; }
    const int *elementStates() const override { return m_states; }
    void drawElements(const VAZevir::Ray &viewRay, bool picking) override;
    // The move mode state's centre; the origin when it has none.
    VAZevir::Point center() const override;
    // The world axes turned by the move mode state's rotation, then, in the object frame, through
    // the object transform and normalised.
    void worldAxesDir(VAZevir::Vector *axes) const override;
    void setElementStates(const VAZevir::Ray *viewRay) override;

protected:
    // Members in table order.
    OglAxisMove m_axisX;
    OglAxisMove m_axisY;
    OglAxisMove m_axisZ;
    OglPlaneMove m_planeXY;
    OglPlaneMove m_planeXZ;
    OglPlaneMove m_planeYZ;
    OglPoint m_centreMark;
    OglSnapBoxCorner m_corners[8];
    OglPoint m_startMark;
    OglLineSegment m_dragLine;
    IOglElement *m_elements[ElementCount];
    int m_states[ElementCount];
    // The centre when the drag was grabbed, in the frame the line is drawn in.
    VAZevir::Point m_anchor;
};

// The scale manipulator (scale mode state): axis handles 0-2, plane handles 3-5 for XY, XZ, YZ
// and the uniform handle 6.
class ScaleToolDrawer : public ISrmDrawer
{
public:
    static constexpr int ElementCount = 7;

    ScaleToolDrawer(OglContext *context, const IEventDispatcher *dispatcher);

    IOglElement **elements() override { return m_elements; }
    const IOglElement *const *elements() const override { return m_elements; }
    const int *elementStates() const override { return m_states; }
    void drawElements(const VAZevir::Ray &viewRay, bool picking) override;
    // The scale mode state's centre; the origin when it has none.
    VAZevir::Point center() const override;
    // As the move manipulator's, with the scale mode state's rotation.
    void worldAxesDir(VAZevir::Vector *axes) const override;
    void setElementStates(const VAZevir::Ray *viewRay) override;

protected:
    OglAxisScale m_axisX;
    OglAxisScale m_axisY;
    OglAxisScale m_axisZ;
    OglPlaneScale m_planeXY;
    OglPlaneScale m_planeXZ;
    OglPlaneScale m_planeYZ;
    OglVolumeScale m_volume;
    IOglElement *m_elements[ElementCount];
    int m_states[ElementCount];
};

// The rotate manipulator (rotate mode state). Table: lines 0 and 1 from the centre to the grab
// point and to the point under the mouse now; free rotation disc 2; screen ring 3; centre mark 4;
// rings 5-7 about X, Y, Z; points 8 and 9 at the grab point and the current point.
class RotateToolDrawer : public ISrmDrawer
{
public:
    static constexpr int ElementCount = 10;

    RotateToolDrawer(OglContext *context, const IEventDispatcher *dispatcher);

    IOglElement **elements() override { return m_elements; }
    const IOglElement *const *elements() const override { return m_elements; }
    const int *elementStates() const override { return m_states; }
    void drawElements(const VAZevir::Ray &viewRay, bool picking) override;
    // The rotate mode state's centre; the origin when it has none.
    VAZevir::Point center() const override;
    // As the move manipulator's, with the rotate mode state's rotation.
    void worldAxesDir(VAZevir::Vector *axes) const override;
    // On a grab (selected state) the ray places the grab lines and points; it may be null
    // otherwise.
    void setElementStates(const VAZevir::Ray *viewRay) override;

protected:
    // Members in construction order (not table order).
    OglAxisRotate m_ringX;
    OglAxisRotate m_ringY;
    OglAxisRotate m_ringZ;
    OglFreeRotate m_free;
    OglScreenRotate m_screen;
    OglPoint m_centreMark;
    OglLineSegment m_grabLine;
    OglLineSegment m_currentLine;
    OglPoint m_grabMark;
    OglPoint m_currentMark;
    IOglElement *m_elements[ElementCount];
    int m_states[ElementCount];

private:
    // The hovered element when it is one of the table, else null.
    IOglElement *hoveredElement() const;
};

// The pivot manipulator: moves the centre of rotation (rotate mode state). Arrows 0-2, plane
// handles 3-5, the pivot cross 6 (drawn hovered, never picked), and while dragging mark 7 at the
// start and line 8 from it to the current centre. No rotation and no element mask apply.
class PivotToolDrawer : public ISrmDrawer
{
public:
    static constexpr int ElementCount = 9;

    PivotToolDrawer(OglContext *context, const IEventDispatcher *dispatcher);

    IOglElement **elements() override { return m_elements; }
    const IOglElement *const *elements() const override { return m_elements; }
    const int *elementStates() const override { return m_states; }
    void drawElements(const VAZevir::Ray &viewRay, bool picking) override;
    // The rotate mode state's centre; the origin when it has none.
    VAZevir::Point center() const override;
    // The world axes, in the object frame through the object transform and normalised.
    void worldAxesDir(VAZevir::Vector *axes) const override;
    void setElementStates(const VAZevir::Ray *viewRay) override;

protected:
    OglAxisMove m_axisX;
    OglAxisMove m_axisY;
    OglAxisMove m_axisZ;
    OglPlaneMove m_planeXY;
    OglPlaneMove m_planeXZ;
    OglPlaneMove m_planeYZ;
    OglPivot m_pivot;
    OglPoint m_startMark;
    OglLineSegment m_dragLine;
    IOglElement *m_elements[ElementCount];
    int m_states[ElementCount];
    VAZevir::Point m_anchor;
};

} // namespace LTOVNodes
