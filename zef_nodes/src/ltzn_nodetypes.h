#pragma once

#include "ltn_node.h"

#include <QList>
#include <QUuid>

namespace LTZEFNodes {

// The 60 built-in node types of the image-effect graph in the fixed order in which every root
// lists them (type id in path, translated display name in caption, empty info). Type ids and
// uuids are written into image-effect projects and must never change. A node class uses its
// record as its descriptor; a record whose class is not part of the program has a null factory,
// so graphs do not create it by name. The graph's own type "zefgraph" is not among them.
//
// The records are built on first use and live until exit; they are never changed afterwards.
class BuiltinZefNodeTypes
{
public:
    static const QList<const LTNodes::NodeDescriptor *> &list();
    // The built-in type with that uuid; null when there is none.
    static const LTNodes::NodeDescriptor *find(const QUuid &typeUuid);
};

} // namespace LTZEFNodes
