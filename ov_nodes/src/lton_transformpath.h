#pragma once

#include "lton_visibilityflags.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"

#include <QFlags>
#include <QList>
#include <QtGlobal>

namespace LTTracer {
class BaseGeometricNode;
class BaseShape;
class MaterialProvider;
} // namespace LTTracer

namespace LTOVNodes {

// One node on a transformation path. A plain value; the node is not owned.
struct TransformPathKnot
{
    LTTracer::BaseGeometricNode *node = nullptr;
    // Position of the link to this node in the transConnections() of the next knot's node; 0 for
    // the top knot.
    qint32 linkIndex = 0;
    // From this node's space to world space (the accumulated transform applied to its geometry),
    // with its inverse; the identity on the top knot.
    VAZevir::AffineTransform transform;
};

// One placement of a shape in the world: one route from an object's top node down through the
// geometry links to an end node, usually the shape. Knot 0 is the end node, the last knot the top
// node. The root scene graph keeps the list of all paths of the scene; paths are values (the knot
// list is shared until written) and own nothing they point to.
struct TransformPath
{
    TransformPath() { worldBox.reset(); }

    QList<TransformPathKnot> knots;
    // The first shape met going down from the top node.
    const LTTracer::BaseShape *shape = nullptr;
    // The nearest material provider going up from the end node, and its texture-coordinate mode.
    const LTTracer::MaterialProvider *materialProvider = nullptr;
    qint32 coordMode = 3;
    // The object's visibility flags, reduced where the path cannot be rendered.
    QFlags<VisibilityFlags> visibilityFlags = QFlags<VisibilityFlags>(0xfffff);
    // World box and surface area of the shape under the end node's transform; empty and 0
    // until computed.
    VAZevir::BoundingBox worldBox;
    float surfaceArea = 0.0f;
    // Hash of the node uids and link indices along the path; all bits set until computed.
    quint32 identityHash = 0xffffffffu;
    // Copied with the path; its meaning lies with its readers.
    bool flag = false;
};

// One placement of a node: the path it lies on and the transforms around it there. Appended to
// the node's list of path references by the path computation. The pointers refer into the root's
// path list and stay valid until that list is rebuilt; the root clears every node's references
// before it rebuilds.
struct TransPathRef
{
    const TransformPath *path = nullptr;
    // The transform of the knot just below this node (towards the end node): the node's placement
    // including its own transform of its input; null for the end node itself.
    const VAZevir::AffineTransform *transformBelow = nullptr;
    // The transform of this node's knot.
    const VAZevir::AffineTransform *ownTransform = nullptr;
};

} // namespace LTOVNodes
