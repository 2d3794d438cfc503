#pragma once

#include "ltu_transform.h"

#include <QtGlobal>

namespace LTTracer {

class BaseGeometricNode;

// One transform connection of a geometric node: a node that feeds the owner's geometry input, the
// transform applied along the connection, and per axis (x, y, z) the node whose position that
// axis follows instead of the ordinary chain. The path computation copies transform and parents
// into each path knot. A plain value kept in the owner's list; the nodes are not owned.
class TransConnection
{
public:
    // No node, the identity, no parents.
    TransConnection() = default;
    // The node with the identity transform and no parents.
    explicit TransConnection(BaseGeometricNode *node)
        : node(node)
    { }
    // The node with a copy of transform and no parents.
    TransConnection(BaseGeometricNode *node, const VAZevir::AffineTransform &transform)
        : node(node)
        , transform(transform)
    { }

    // Clears the three parent overrides.
    void nullParents() { parents[0] = parents[1] = parents[2] = nullptr; }

    // The parent marker: the override of the axis is on but no parent node is linked, so the
    // axis takes no translation from any transform above the connection. Never dereferenced.
    static BaseGeometricNode *worldParent()
    {
        return reinterpret_cast<BaseGeometricNode *>(quintptr(1));
    }

    // The feeding node: the host of the terminal linked to the owner's input.
    BaseGeometricNode *node = nullptr;
    // Applied along the connection: a transform node's own transform; the identity for other
    // geometric nodes and for a motion-path connection.
    VAZevir::AffineTransform transform;
    // A mark for the owner's own use; false until the owner sets it. The path computation does
    // not read it.
    bool flag = false;
    // Per-axis parent override: null (none), worldParent(), or the node the axis follows (the
    // translation along that axis of the transforms between the connection and that node is
    // left out).
    BaseGeometricNode *parents[3] = {nullptr, nullptr, nullptr};
};

} // namespace LTTracer
