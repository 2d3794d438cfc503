/*
 * Sets up the fields that every handle shares, with the origin as position until setPosition moves
 * it, and supplies the default snap point, which is the drawer's centre taken to world space.
 */
#include "lton_oglelement.h"

#include "lton_manipulatordrawer.h"
#include "lton_sceneviewpalette.h"
#include "lton_tool.h"

namespace LTOVNodes {

IOglElement::IOglElement(
    const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space)
    : m_drawer(drawer)
    , m_palette(sceneViewPalette())
    , m_paletteEntry(entry)
    , m_action(action)
    , m_space(space)
    , m_position(0.0f, 0.0f, 0.0f)
{ }

VAZevir::Point IOglElement::snapPoint() const
{
    // The drawer's centre lies in the object space of the manipulator subscriber's control state.
    VAZevir::Point point = m_drawer->center();
    const IEventSubscriber *subscriber = m_drawer->subscriber();
    if (subscriber) {
        const SrmControlState *state = subscriber->srmControlState();
        // With no subscriber, state or transform the centre is returned unchanged.
        if (state && state->transform)
            state->transform->toWorld(point);
    }
    return point;
}

} // namespace LTOVNodes
