// Fuzz target of the mesh editor node's element in node-graph documents (scenes, downloaded
// templates, the clipboard): the input is the node's element, with its "mesh" child and the
// "data", "subdiv_iter" and "areas" it holds. It is read into a new node, which is stored; the
// stored element is read into a second node and stored again. What the first node stores must read
// back (the same areas, subdivision state and mesh size) and be stored unchanged, and both nodes
// must be in a consistent state: a mesh, a base mesh only with a level count of at least one, area
// names that are not empty.
//
// A level count that the node would apply is bounded there by the face estimate (2^24 faces); an
// input whose count would make more than 2^16 faces is left out here, so that one input stays
// within the fuzzer's time-out. Counts the node refuses to apply are kept.

#include "fuzz_support.h"

#include "lton_mesheditor.h"
#include "lton_meshsubdivision.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"

#include <QDomDocument>
#include <QDomElement>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Most faces an applied level count may make in one input.
constexpr qint64 maxFuzzedFaces = qint64(1) << 16;

// Whether the node would subdivide beyond maxFuzzedFaces.
bool subdividesTooMuch(const QDomElement &mesh)
{
    bool isNumber = false;
    const int levels = mesh.attribute(QStringLiteral("subdiv_iter")).toInt(&isNumber, 10);
    if (!isNumber || levels < 1)
        return false;
    Facetry::IOBuffer buffer;
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    int faces = 0;
    if (Facetry::BlobText::decode(mesh.attribute(QStringLiteral("data")), buffer)
        && buffer.getMeshes(meshes) > 0)
        faces = meshes.front()->faceCount();
    if (!LTOVNodes::subdivisionFits(faces, levels))
        return false;
    qint64 estimate = qMax(faces, 1);
    for (int level = 0; level < levels; ++level)
        estimate *= 4;
    return estimate > maxFuzzedFaces;
}

void requireConsistent(const LTOVNodes::NodeMeshEditor &node)
{
    FuzzSupport::require(bool(node.mesh()), "the node holds a mesh");
    FuzzSupport::require(!node.base_mesh() || node.subdivIterations >= 1,
        "a base mesh comes with at least one level");
    FuzzSupport::require(!node.areas().contains(QString()), "no area has an empty name");
    FuzzSupport::require(
        node.previewMesh().ptr() == node.mesh().ptr(), "without the box the preview is the mesh");
}

// The node's element as a scene stores it, read back from its text.
QDomDocument stored(const LTOVNodes::NodeMeshEditor &node)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("geometry.modifier.mesheditor"));
    document.appendChild(element);
    node.storeStateSpecific(document, element, false);
    QDomDocument written;
    FuzzSupport::require(written.setContent(document.toString()), "a stored element is XML");
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement root = input.documentElement();
    if (subdividesTooMuch(root.firstChildElement(QStringLiteral("mesh"))))
        return 0;

    LTOVNodes::NodeMeshEditor first(1);
    first.loadStateSpecific(root);
    requireConsistent(first);
    const QDomDocument once = stored(first);

    LTOVNodes::NodeMeshEditor second(2);
    second.loadStateSpecific(once.documentElement());
    requireConsistent(second);
    FuzzSupport::require(second.areas() == first.areas(), "the areas read back");
    FuzzSupport::require(bool(second.base_mesh()) == bool(first.base_mesh())
            && second.subdivIterations == first.subdivIterations,
        "the subdivision state reads back");
    FuzzSupport::require(second.mesh()->faceCount() == first.mesh()->faceCount()
            && second.mesh()->vertexCount() == first.mesh()->vertexCount(),
        "the mesh reads back");
    const QDomDocument twice = stored(second);
    FuzzSupport::require(FuzzSupport::canonicalText(twice.documentElement())
            == FuzzSupport::canonicalText(once.documentElement()),
        "a stored element reads back unchanged");
    return 0;
}
