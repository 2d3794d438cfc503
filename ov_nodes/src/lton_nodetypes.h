#pragma once

#include "lton_descriptors.h"

#include <QList>
#include <QUuid>

namespace LTOVNodes {

// The identities of the built-in node types: the 47 types that every root scene graph offers, in
// their fixed order, and three types that exist but are not offered (the diamond-square
// generator, the lofted object and the extruder). Type names, uuids and order are written into
// scene files and must never change. The node classes live in later libraries, which supply each
// type's create and drawer functions through registerNodeType when the application starts; until
// then a type has a null create function, so graphs cannot create it by name and editors do not
// offer it. The tool tables of the types are those of BuiltinTools.
//
// The records are built on first use and live until exit; node classes use them as their
// descriptors. Registration is not locked: the application registers from one thread at
// start-up, before it builds the first root graph.
class BuiltinNodeTypes
{
public:
    // The 47 offered types, in the order in which every root lists them.
    static const QList<const OVNodeDescriptor *> &list();
    // Every built-in type: the offered ones in their order, then those that are not offered.
    static QList<const OVNodeDescriptor *> all();
    // The built-in type with that uuid, offered or not; null when there is none.
    static const OVNodeDescriptor *find(const QUuid &typeUuid);

    // Supplies the create and drawer functions of the built-in type with that uuid (a null
    // drawer factory for types not drawn in the viewport). False, with a warning, when no
    // built-in type has the uuid or create is null. A second registration replaces the first.
    static bool registerNodeType(const QUuid &typeUuid,
        LTNodes::NodeDescriptor::CreateFunction create,
        OVNodeDescriptor::DrawerFactory drawerFactory);
    // Takes the create and drawer functions of the built-in type with that uuid back, so that
    // graphs can no longer create it (a test program that stands in a node of its own for a type
    // of a later library puts the type back this way). False, with a warning, when no built-in
    // type has the uuid.
    static bool unregisterNodeType(const QUuid &typeUuid);
};

} // namespace LTOVNodes
