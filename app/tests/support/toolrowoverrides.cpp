/*
 * Swaps the functions of built-in tool rows for a test and undoes it from notes: replacing goes
 * through keep(), so the former functions are noted before new ones are registered.
 */
#include "toolrowoverrides.h"

#include "lton_tooltables.h"

#include <gtest/gtest.h>

ToolRowOverrides::~ToolRowOverrides()
{
    restore();
}

const LTOVNodes::ToolDescriptor *ToolRowOverrides::keep(const QUuid &uuid)
{
    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(uuid);
    if (!row) {
        ADD_FAILURE() << "no row of the built-in tool tables has the uuid "
                      << uuid.toString().toStdString();
        return nullptr;
    }
    // With functions A in the row, replacing by B and then C keeps the note of A, so restoring
    // registers A and not B.
    for (const Noted &noted : qAsConst(m_noted)) {
        if (noted.uuid == uuid)
            return row;
    }
    m_noted.append({uuid, row->create, row->status});
    return row;
}

const LTOVNodes::ToolDescriptor *ToolRowOverrides::replace(
    const QUuid &uuid, LTOVNodes::ToolCreateFunction create, LTOVNodes::ToolStatusFunction status)
{
    const LTOVNodes::ToolDescriptor *row = keep(uuid);
    if (!row)
        return nullptr;
    if (!LTOVNodes::BuiltinTools::registerTool(uuid, create, status)) {
        ADD_FAILURE() << "the row " << uuid.toString().toStdString()
                      << " refused the test's functions";
        return nullptr;
    }
    return row;
}

void ToolRowOverrides::restore()
{
    for (const Noted &noted : qAsConst(m_noted))
        LTOVNodes::BuiltinTools::registerTool(noted.uuid, noted.create, noted.status);
    // With the notes gone, the destructor does nothing more after an explicit restore.
    m_noted.clear();
}
