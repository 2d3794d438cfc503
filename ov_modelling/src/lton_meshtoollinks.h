#pragma once

// The help links of the mesh tools: every tool of the mesh editor that points its help at an
// encyclopaedia article takes the link from this one table by the link's name, so one subject
// has one address wherever it is linked.

#include "ltu_params_base.h"

#include <QString>

namespace LTOVNodes {

namespace MeshToolLinks {

// The link of that name ("Catmull-Clark Subdivision", "Catmull-Clark Surface", "Triangle Mesh",
// "Surface Normal", "Polygonal Modelling"), its name as given (plain, not translated). A name
// the table does not hold gives a link with an empty address.
VAZevir::HelpLink link(const char *name);

// The address of the link of that name; empty for a name the table does not hold.
QString address(const char *name);

} // namespace MeshToolLinks

} // namespace LTOVNodes
