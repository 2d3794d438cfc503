#include "lton_meshnode.h"

#include "lton_ovnode.h"

#include "ltn_terminal.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

namespace LTOVNodes {

MeshNode::MeshNode(const QString &name, int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , LTTracer::TriangleMesh(nullptr)
    , LTTracer::BaseGeometricPrimitive(name, uid)
    , nodeParams(this, name, QString())
    , sourceNode(nullptr)
    , sourceShape(nullptr)
    , inputName(QStringLiteral("in"))
{ }

MeshNode::~MeshNode() = default;

LTTracer::BaseShape *MeshNode::shape() const
{
    return const_cast<LTTracer::TriangleMesh *>(static_cast<const LTTracer::TriangleMesh *>(this));
}

int MeshNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    return onConnect(own, other, true);
}

int MeshNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other, bool copyMesh)
{
    const int connectionsBefore = ownTransConnections().size();
    const int result = BaseGeometricPrimitive::onConnect(own, other);
    if (result != 0)
        return result;
    if (!own || own->name() != inputName)
        return 0;

    findSource(other);
    if (!sourceShape) {
        // The link will not be made: the connection the base recorded for it must not stay, or
        // the paths would run through a link that does not exist.
        QList<LTTracer::TransConnection> &connections = ownTransConnections();
        while (connections.size() > connectionsBefore)
            connections.removeLast();
        clearSource();
        return -1;
    }

    if (copyMesh) {
        const Facetry::SharedPointer<Facetry::Mesh> source = sourceShape->mesh();
        Facetry::SharedPointer<Facetry::Mesh> copy(
            source ? new Facetry::Mesh(*source) : new Facetry::Mesh());
        const VAZevir::AffineTransform &toWorld = sourcePaths[0].knots.at(0).transform;
        for (int i = copy->vertexCount() - 1; i >= 0; --i) {
            VAZevir::Point p = copy->vertex(i);
            toWorld.toWorld(p);
            copy->setVertex(Facetry::VertexHandle(i), Facetry::Vec3(p.x(), p.y(), p.z()));
        }
        setMesh(copy);
    }

    const Facetry::SharedPointer<Facetry::Mesh> ownMesh = mesh();
    ownMesh->setSmoothShadingAngle(edgeSmoothingAngle());
    ownMesh->updateNormals(true, true);
    LTTracer::TriangleMesh::update();
    return 0;
}

void MeshNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own->name() == inputName) {
        // An empty mesh in place of none: the tracer, the drawers and the tools that still ask
        // the shape get the answers of an empty mesh.
        stubMeshGenerate();
        clearSource();
    }
    BaseGeometricPrimitive::onDisconnect(own, other);
}

void MeshNode::findSource(const LTNodes::Terminal *other)
{
    clearSource();
    LTNodes::Node *host = other ? other->hostNode() : nullptr;
    if (auto *scene = dynamic_cast<OVNode *>(host))
        sourceNode = static_cast<LTTracer::BaseGeometricNode *>(*scene);
    if (!sourceNode)
        return;

    GraphUtils::calculateTransPaths(sourcePaths, sourceNode);
    // The path computation also gives every node on a path a reference to it. These paths are
    // this node's own and go when it forgets them: the scene's nodes must not keep pointers into
    // them (their drawers would draw the source twice, then through freed paths).
    for (const TransformPath &path : sourcePaths) {
        for (const TransformPathKnot &knot : path.knots) {
            if (!knot.node)
                continue;
            TransPathRefList &refs = knot.node->transPathRefs();
            for (int r = refs.size() - 1; r >= 0; --r) {
                if (refs.at(r).path == &path)
                    refs.removeAt(r);
            }
        }
    }
    if (sourcePaths.size() == 1 && !sourcePaths[0].knots.isEmpty())
        sourceShape = sourcePaths[0].shape;
}

void MeshNode::clearSource()
{
    sourceShape = nullptr;
    sourcePaths.clear();
    sourceNode = nullptr;
}

} // namespace LTOVNodes
