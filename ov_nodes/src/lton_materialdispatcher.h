#pragma once

#include <QList>

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTOVNodes {

class UvPainter;

// What the scene graph asks of the material dispatcher node of an object graph (the node of type
// "matdispatcher", implemented by the materials library): its UV painters, and the upkeep of its
// painter list as image texture nodes and the dispatcher itself come and go. The node class
// derives from this interface; the graph reaches it by a checked cast from the node it found by
// type.
class IMaterialDispatcher
{
public:
    virtual ~IMaterialDispatcher() = default;

    // A copy of the dispatcher's painter list; the painters belong to the dispatcher.
    virtual QList<UvPainter *> uvPainters() const = 0;
    // An image texture node joined or left the dispatcher's graph.
    virtual void imageNodeAdded(LTNodes::Node *node) = 0;
    virtual void imageNodeDeleted(LTNodes::Node *node) = 0;
    // The dispatcher itself was added to a graph, or removed from it.
    virtual void populatePainterList() = 0;
    virtual void flushPainterList() = 0;
};

} // namespace LTOVNodes
