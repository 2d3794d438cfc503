// Fuzz target of the stored state of the line-based primitives (NodeExtruder::loadState,
// NodeLathe::loadState and NodePath::loadState: their element in scenes, templates and the
// clipboard, with the "polylines" child whose "data" carries the mesh, for the extrusion and the
// lathe, and the polylines). Byte 0 picks the node (modulo 3: 0 the extrusion node, 1 the lathe,
// 2 the motion path); the rest is the node's element as XML. It is read into a new node, stored,
// read into a second node and stored again, and that into a third.
//
// Whatever the input, reading returns 0 (the rest of a scene still loads); a block that does not
// decode within the 16 MiB bound leaves the new node as new (no polylines, an empty mesh); the
// second node gets the first's polylines bit for bit and a mesh of the same counts; a path
// stores its "polylines" element exactly when it has polylines; from the first reopening on, the
// stored element reads back unchanged. Inputs whose blob holds a mesh of more than 20,000 faces
// are passed over: installing a mesh builds the shape's face tree.

#include "fuzz_support.h"

#include "lton_extruder.h"
#include "lton_lathe.h"
#include "lton_path.h"
#include "lton_polylineselement.h"

#include "trianglemesh.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"

#include <OpenMesh/Core/System/omstream.hh>
#include <google/protobuf/stubs/logging.h>

#include <QDomDocument>
#include <QDomElement>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int maxMeshFaces = 20000;

using Polylines = std::vector<Facetry::PolylineT<Facetry::Vec3>>;

void silenceLibraries()
{
    static const bool silenced = [] {
        omerr().disable();
        omlog().disable();
        omout().disable();
        google::protobuf::SetLogHandler(nullptr);
        return true;
    }();
    Q_UNUSED(silenced)
}

// One of the three node kinds, seen through what the target checks.
enum class Kind { Extrusion, Lathe, Path };

struct LineNode
{
    std::unique_ptr<LTNodes::Node> node;
    Polylines *polylines = nullptr;
    // Null for the path, which keeps no mesh.
    LTTracer::TriangleMesh *shape = nullptr;

    int vertexCount() const { return shape ? shape->mesh()->vertexCount() : 0; }
    int faceCount() const { return shape ? shape->mesh()->faceCount() : 0; }
};

LineNode makeNode(Kind kind)
{
    LineNode made;
    if (kind == Kind::Path) {
        auto *node = new LTOVNodes::NodePath(1);
        made.node.reset(node);
        made.polylines = &node->polylines;
    } else if (kind == Kind::Lathe) {
        auto *node = new LTOVNodes::NodeLathe(1);
        made.node.reset(node);
        made.polylines = &node->polylines;
        made.shape = node;
    } else {
        auto *node = new LTOVNodes::NodeExtruder(1);
        made.node.reset(node);
        made.polylines = &node->polylines;
        made.shape = node;
    }
    return made;
}

// What the block holds, decoded as the node decodes it: -1 when it does not decode, else the
// face count of its first mesh (0 without one).
int blobMeshFaces(const QDomElement &element, bool *empty)
{
    const QString data
        = element.firstChildElement(QStringLiteral("polylines")).attribute(QStringLiteral("data"));
    *empty = data.isEmpty();
    if (data.isEmpty())
        return 0;
    Facetry::IOBuffer buffer;
    if (!Facetry::BlobText::decode(data, buffer, LTOVNodes::PolylinesElement::maxBlobSize))
        return -1;
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    return buffer.getMeshes(meshes) > 0 ? meshes.front()->faceCount() : 0;
}

bool sameBits(const Polylines &a, const Polylines &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::vector<Facetry::Vec3> pa = a[i].getData();
        const std::vector<Facetry::Vec3> pb = b[i].getData();
        if (pa.size() != pb.size()
            || (!pa.empty() && std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(pa[0])) != 0))
            return false;
    }
    return true;
}

// The node stored, as a document of its own with the node's element at its root.
QDomElement storedElement(const LTNodes::Node &node, QDomDocument &document)
{
    QDomElement parent = document.createElement(QStringLiteral("nodes"));
    document.appendChild(parent);
    FuzzSupport::require(node.storeState(document, parent, false, false) == 0, "the node stores");
    return parent.firstChildElement();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    silenceLibraries();
    if (size < 1)
        return 0;
    const Kind kind = data[0] % 3 == 0 ? Kind::Extrusion
        : data[0] % 3 == 1             ? Kind::Lathe
                                       : Kind::Path;

    QDomDocument input;
    if (!FuzzSupport::parseXml(data + 1, size - 1, input))
        return 0;
    const QDomElement element = input.documentElement();
    bool emptyData = false;
    const int faces = blobMeshFaces(element, &emptyData);
    if (faces > maxMeshFaces)
        return 0;

    LineNode first = makeNode(kind);
    const int status = first.node->loadState(element);
    // A parameter section the container refuses stops the load before the node's own part.
    if (status < 0)
        return 0;
    if (faces < 0) {
        FuzzSupport::require(first.polylines->empty() && first.vertexCount() == 0,
            "a refused block leaves the new node as new");
    }
    if (emptyData)
        FuzzSupport::require(first.polylines->empty(), "an empty block holds no polylines");

    QDomDocument firstStored;
    const QDomElement firstElement = storedElement(*first.node, firstStored);
    if (kind == Kind::Path) {
        FuzzSupport::require(
            firstElement.firstChildElement(QStringLiteral("polylines")).isNull()
                == first.polylines->empty(),
            "a path stores its polylines exactly when it has some");
    }
    LineNode second = makeNode(kind);
    FuzzSupport::require(second.node->loadState(firstElement) == 0, "a stored node reads back");
    FuzzSupport::require(
        sameBits(*second.polylines, *first.polylines), "the polylines read back bit for bit");
    FuzzSupport::require(second.vertexCount() == first.vertexCount()
            && second.faceCount() == first.faceCount(),
        "the mesh reads back with its counts");

    QDomDocument secondStored;
    const QDomElement secondElement = storedElement(*second.node, secondStored);
    LineNode third = makeNode(kind);
    FuzzSupport::require(
        third.node->loadState(secondElement) == 0, "a stored node reads back again");
    QDomDocument thirdStored;
    const QDomElement thirdElement = storedElement(*third.node, thirdStored);
    FuzzSupport::require(
        FuzzSupport::canonicalText(thirdElement) == FuzzSupport::canonicalText(secondElement),
        "the stored element is stable after one round");
    return 0;
}
