// Fuzz target of the lofted object's stored state (NodeLofter::loadState: its element in scenes,
// templates and the clipboard, with the "polylines" child whose "data" carries the polylines, the
// network builder and the mesh, and "iters"). The input is the node's element as XML; it is read
// into a new node, stored, read into a second node and stored again, and that into a third.
//
// Whatever the input, a node that read it has one crease flag per polyline, one face preview per
// face (none null: faces that do not close are dropped) and faces that name only its polylines; a
// block that does not read leaves the node as new. From the first reopening on, the stored element
// must read back unchanged.
//
// Lofting the face previews costs time with the size of the network, so inputs whose blob holds
// more than a small network (checked beforehand, under a 16 MiB inflate bound) are passed over.

#include "fuzz_support.h"

#include "lton_lofter.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"

#include <OpenMesh/Core/System/omstream.hh>
#include <google/protobuf/stubs/logging.h>

#include <QDomDocument>
#include <QDomElement>

#include <cstddef>
#include <cstdint>
#include <vector>

using LTOVNodes::NodeLofter;

namespace {

constexpr int maxBlobSize = 16 * 1024 * 1024;
constexpr std::size_t maxPolylines = 32;
constexpr std::size_t maxPoints = 256;
constexpr std::size_t maxFaces = 8;
constexpr int maxMeshFaces = 20000;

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

// Whether the blob of the element is small enough to be lofted face by face within the time-out;
// a blob that does not decode is (the node refuses it without lofting anything).
bool smallEnough(const QDomElement &element)
{
    const QString data
        = element.firstChildElement(QStringLiteral("polylines")).attribute(QStringLiteral("data"));
    Facetry::IOBuffer buffer;
    if (data.isEmpty() || !Facetry::BlobText::decode(data, buffer, maxBlobSize))
        return true;
    std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines;
    buffer.getPolylines(polylines);
    std::size_t points = 0;
    for (const Facetry::PolylineT<Facetry::Vec3> &polyline : polylines)
        points += polyline.size();
    std::vector<Facetry::SharedPointer<Facetry::PolylineNetworkBuilder>> builders;
    std::size_t faces = 0;
    if (buffer.getPolylineNetworksBuilder(builders) > 0)
        faces = builders.front()->faces().size();
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    const bool meshSmall
        = buffer.getMeshes(meshes) == 0 || meshes.front()->faceCount() <= maxMeshFaces;
    return polylines.size() <= maxPolylines && points <= maxPoints && faces <= maxFaces
        && meshSmall;
}

void requireConsistent(const NodeLofter &node)
{
    FuzzSupport::require(
        node.creaseFlags.size() == node.polylines.size(), "one crease flag per polyline");
    FuzzSupport::require(node.faceMeshes.size() == node.faces.size(), "one preview per face");
    for (std::size_t i = 0; i < node.faces.size(); ++i) {
        FuzzSupport::require(bool(node.faceMeshes[i]), "no face without a preview is kept");
        FuzzSupport::require(!node.faces[i].empty(), "no empty face is kept");
        for (int index : node.faces[i]) {
            FuzzSupport::require(index >= 0 && std::size_t(index) < node.polylines.size(),
                "faces name only the node's polylines");
        }
    }
}

// The node stored, as a document of its own with the node's element at its root.
QDomElement storedElement(const NodeLofter &node, QDomDocument &document)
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

    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement element = input.documentElement();
    if (!smallEnough(element))
        return 0;

    NodeLofter first(1);
    if (first.loadState(element) < 0) {
        // A refused block leaves the network of the new node as it was.
        FuzzSupport::require(first.polylines.empty() && first.faces.empty()
                && first.creaseFlags.empty() && first.iterations == 0,
            "a refused block changes nothing");
    }
    requireConsistent(first);

    QDomDocument firstStored;
    const QDomElement firstElement = storedElement(first, firstStored);
    NodeLofter second(1);
    FuzzSupport::require(second.loadState(firstElement) == 0, "a stored node reads back");
    requireConsistent(second);
    FuzzSupport::require(second.polylines.size() == first.polylines.size()
            && second.faces == first.faces && second.creaseFlags == first.creaseFlags
            && second.iterations == first.iterations,
        "the network reads back as stored");

    QDomDocument secondStored;
    const QDomElement secondElement = storedElement(second, secondStored);
    NodeLofter third(1);
    FuzzSupport::require(third.loadState(secondElement) == 0, "a stored node reads back again");
    QDomDocument thirdStored;
    const QDomElement thirdElement = storedElement(third, thirdStored);
    FuzzSupport::require(
        FuzzSupport::canonicalText(thirdElement) == FuzzSupport::canonicalText(secondElement),
        "the stored element is stable after one round");
    return 0;
}
