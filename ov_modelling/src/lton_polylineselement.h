#pragma once

// The stored form of the line-based primitives (the extrusion, the lathe and the motion path
// node): the child element "polylines" of the node's element in the node-graph XML, with the one
// attribute "data". Its text is Base64 (standard alphabet, padded) of a qCompress block at zlib's
// default level of one geometry blob: format version 1, then for the extrusion and the lathe the
// node's mesh (also when it is empty), then one polyline per control polyline in list order. The
// motion path's blob holds the polylines alone. The node's parameters are not in it; its
// container stores them like every node's.

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <vector>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace LTTracer {
class TriangleMesh;
} // namespace LTTracer

namespace LTOVNodes {

// Writer and reader of the element; no state. Interface thread (the graph's load and store).
class PolylinesElement
{
public:
    // Largest inflated blob read back, in bytes: a stored outline with its mesh lies far below.
    static constexpr int maxBlobSize = 16 * 1024 * 1024;

    // Appends the element for polylines and shape's mesh to element.
    static void store(QDomDocument &document, QDomElement &element,
        const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines,
        const LTTracer::TriangleMesh &shape);

    // Reads the first "polylines" child of element into polylines and shape. No such child:
    // nothing changes. An empty or missing "data": no polylines, the mesh stays. A block that does
    // not decode, does not inflate within maxBlobSize or does not read as a complete blob leaves
    // the polylines and the mesh as they were and writes a warning naming who. Otherwise the
    // polylines become the blob's, and its first mesh, when one reads back, is installed with
    // setMesh. True when something was taken from the element (polylines, and maybe the mesh),
    // false when it changed nothing.
    static bool load(const QDomElement &element,
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines, LTTracer::TriangleMesh &shape,
        const char *who);

    // The motion path's form: appends the element holding the polylines alone (no mesh entry).
    static void storePolylines(QDomDocument &document, QDomElement &element,
        const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines);
    // Reads the first "polylines" child of element into polylines, as load does, taking no mesh
    // (a mesh entry in the blob is passed over). True when the polylines were replaced.
    static bool loadPolylines(const QDomElement &element,
        std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines, const char *who);
};

} // namespace LTOVNodes
