#pragma once

#include "ltu_vector.h"

namespace VAZevir {
class Color;
} // namespace VAZevir

// Slots of the scene-view colour palette; the enumerators are defined with the palette itself.
enum SceneViewPalette : int;

namespace LTOVNodes {

class ISrmDrawer;

// One handle of a viewport manipulator (an axis arrow, a plane square, a ring, a box corner, a
// marker). The manipulator drawer that owns the element as a member assigns it a drawing state
// every frame, draws and picks it, and hands it the pick rays of a drag; the element turns them
// into a drag result (a displacement, scale factors, or an angle with an axis) for the tool that
// owns the manipulators. The drawer and the palette are borrowed.
class IOglElement
{
public:
    // The drawing state the drawer assigns; from ElementNormal on an element can be picked.
    enum State {
        ElementHidden = 0,
        ElementPassive = 1,
        ElementNormal = 2,
        ElementHovered = 3,
        ElementActive = 4
    };
    // What a drag on the element does.
    enum Action { NoAction = 0, Move = 1, Scale = 2, Rotate = 3 };
    // The constraint of the drag, in the manipulator's frame.
    enum Space {
        NoSpace = 0,
        SpaceX = 1,
        SpaceY = 2,
        SpaceZ = 3,
        SpaceXY = 4,
        SpaceXZ = 5,
        SpaceYZ = 6,
        SpaceScreen = 7,
        SpaceFree = 8
    };

    IOglElement(const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space);
    virtual ~IOglElement() = default;

    // Draws the element in the given state in the current modelview frame, relative to its
    // position.
    virtual void draw(State state) const = 0;
    // A drag on the element starts with the world-space pick ray of the press; nothing here.
    virtual void startDrag(const VAZevir::Ray &ray) { Q_UNUSED(ray) }
    // The drag result for the current pick ray, measured from the start of the drag; (0, 0, 0)
    // here, and angle is left alone.
    virtual VAZevir::Vector delta(const VAZevir::Ray &ray, float &angle) const
    {
        Q_UNUSED(ray)
        Q_UNUSED(angle)
        return VAZevir::Vector(0.0f, 0.0f, 0.0f);
    }
    // The point on the element under the ray, relative to the manipulator centre; the origin
    // here.
    virtual VAZevir::Point grabPoint(const VAZevir::Ray &ray) const
    {
        Q_UNUSED(ray)
        return VAZevir::Point(0.0f, 0.0f, 0.0f);
    }
    // The world-space point that snapping moves onto its targets while the element is dragged.
    virtual VAZevir::Point snapPoint() const;

    void setPosition(const VAZevir::Point &position) { m_position = position; }
    Action action() const { return m_action; }
    Space activeSpace() const { return m_space; }

protected:
    // The drawer that owns the element; never null.
    const ISrmDrawer *m_drawer;
    // The scene-view palette table.
    const VAZevir::Color *m_palette;
    // The element's own colour in the palette.
    SceneViewPalette m_paletteEntry;
    Action m_action;
    Space m_space;
    // Origin of the element's geometry in the current drawing frame.
    VAZevir::Point m_position;
};

} // namespace LTOVNodes
