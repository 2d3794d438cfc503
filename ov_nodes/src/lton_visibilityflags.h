#pragma once

#include <QFlags>

namespace LTOVNodes {

// The bits of an object graph's visibility word: whether the object takes part in the scene at
// all, where it is seen, how it takes light and shadow, whether it emits light and whether it is
// locked. The bits 0x2000 to 0x80000 have no meaning but are set in the default word like all
// others below 0x100000.
enum VisibilityFlags : unsigned {
    VisibilityActive = 0x1, // takes part in the scene at all
    VisibleInSceneViews = 0x2,
    VisibleInRenders = 0x4, // directly visible in renders
    VisibleInReflections = 0x8,
    VisibleInRefractions = 0x10,
    CastsShadows = 0x20,
    ReceivesShadows = 0x40,
    ReceivesAmbientLight = 0x80,
    ReceivesDirectLight = 0x100,
    ReceivesIndirectLight = 0x200,
    ReceivesCausticLight = 0x400,
    // Rays leaving the object's surfaces gather light from the environment when they miss.
    ReceivesEnvironmentLight = 0x800,
    // Cleared when the user locks the object: tools leave it alone, views draw it apart.
    VisibilityUnlocked = 0x1000,
    EmitsLight = 0x100000,
    // Only on transformation paths that end in a spot node; never in a graph's own word.
    SpotPathFlag = 0x1000000
};

// Combines two bits into a flag set.
inline QFlags<VisibilityFlags> operator|(VisibilityFlags a, VisibilityFlags b)
{
    return QFlags<VisibilityFlags>(a) | b;
}

// The word of a new graph: every bit below light emission set, light emission off.
const unsigned DefaultVisibilityFlags = 0xfffff;
// Every bit that the visibility parameters may hold.
const unsigned AllVisibilityFlags = 0x1fffff;

} // namespace LTOVNodes
