#pragma once

// Rows of the built-in tool tables with a test's own create and status functions. The tables are
// the process's own and outlive every case, so a case that puts its functions on a row gives the
// row its former functions back at its end; ToolRowOverrides notes them and puts them back.

#include "lton_descriptors.h"

#include <QList>
#include <QUuid>

// Notes the functions of the rows a case changes and registers them again in restore() (and at
// the latest in its destructor). Not locked: the tables are used by the test thread only.
class ToolRowOverrides
{
public:
    ToolRowOverrides() = default;
    ~ToolRowOverrides();
    ToolRowOverrides(const ToolRowOverrides &) = delete;
    ToolRowOverrides &operator=(const ToolRowOverrides &) = delete;

    // Notes the functions the row with that uuid has now and returns the row. A row is noted
    // once: a later call keeps the first note, so the row gets back what it had before the case.
    // Null, failing the current test, when no row has the uuid.
    const LTOVNodes::ToolDescriptor *keep(const QUuid &uuid);
    // keep(), then the row gets create and status. Null, failing the current test, when no row
    // has the uuid or the row refuses the functions.
    const LTOVNodes::ToolDescriptor *replace(const QUuid &uuid,
        LTOVNodes::ToolCreateFunction create, LTOVNodes::ToolStatusFunction status);
    // Registers the noted functions on their rows again and forgets the notes.
    void restore();

private:
    struct Noted
    {
        QUuid uuid;
        LTOVNodes::ToolCreateFunction create = nullptr;
        LTOVNodes::ToolStatusFunction status = nullptr;
    };
    QList<Noted> m_noted;
};
