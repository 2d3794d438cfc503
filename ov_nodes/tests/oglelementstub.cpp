// The out-of-line members of the manipulator element base for this test program. The element's
// palette and its snap point come from the scene view and the tool that owns the manipulators,
// which this library does not hold; the tests give every element no palette and the drawer's
// centre as its snap point. Once the library defines these members itself, this file goes.

#include "lton_manipulatordrawer.h"
#include "lton_oglelement.h"

namespace LTOVNodes {

IOglElement::IOglElement(
    const ISrmDrawer *drawer, SceneViewPalette entry, Action action, Space space)
    : m_drawer(drawer)
    , m_palette(nullptr)
    , m_paletteEntry(entry)
    , m_action(action)
    , m_space(space)
    , m_position(0.0f, 0.0f, 0.0f)
{ }

VAZevir::Point IOglElement::snapPoint() const
{
    return m_drawer->center();
}

} // namespace LTOVNodes
