#pragma once

#include "lton_descriptors.h"

#include <QUuid>

namespace LTOVNodes {

// The tool tables of the built-in node types and of the tools that offer sub-tools. Their rows
// (captions, uuids, categories, icons, shortcuts, priorities) are fixed here, in their fixed
// order, from the start; the classes that implement the tools live in later libraries, which
// supply each row's create and status functions through registerTool when the application starts.
// Until then a row carries a placeholder create function that returns null and a status function
// that answers 0 (inapplicable), so the row is listed but never offered, and the table keeps its
// length: a null create function would end it.
//
// The tables are built on first use and live until exit. Registration is not locked: the
// application registers from one thread at start-up, before it builds the first root graph.
class BuiltinTools
{
public:
    // The tables, named after the classes that own them.
    enum Table {
        NodeTransform,
        NodeArrayInstancer,
        NodeCircleInstancer,
        NodeMeshEditor,
        NodePath,
        NodeCamera,
        NodeText,
        NodeLathe,
        EditVerticesTool,
        EditEdgesTool,
        EditFacesTool,
        LatheObjectTool,
        NodeLofter,
        CreateLoftingObjectTool,
        NodeExtruder,
        ExtrudeObjectTool
    };

    // The first row of the table.
    static const ToolDescriptor *table(Table table);
    // The row of any table with that tool uuid; null when there is none.
    static const ToolDescriptor *find(const QUuid &toolUuid);

    // Supplies the functions of the row with that uuid. False, with a warning, when no row has
    // the uuid or create is null. A null status function makes the row answer 0 (inapplicable).
    // A second registration replaces the first.
    static bool registerTool(
        const QUuid &toolUuid, ToolCreateFunction create, ToolStatusFunction status);
    // True when a library has supplied the functions of the row with that uuid; false for a row
    // that still carries its placeholders and for a uuid no row has. Callers that need a working
    // tool (not just a listed row) ask this before they use the row.
    static bool isRegistered(const QUuid &toolUuid);
    // The functions a row carries until a library supplies its own: create makes nothing, status
    // answers 0. A row given them again counts as not registered (how callers meet a missing
    // tool).
    static ToolCreateFunction placeholderCreate();
    static ToolStatusFunction placeholderStatus();
};

} // namespace LTOVNodes
