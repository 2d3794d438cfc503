#include "lton_lofter.h"

#include "lton_lofterdrawer.h"

#include "lton_nodetypes.h"

#include "ltn_nodegraph.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

namespace LTOVNodes {

namespace {

const char TypeName[] = "geometry.lofting";
const char TypeUuid[] = "896D2A23-ADA1-4A80-BC89-4432DAD37583";
const char MeshListName[] = "mesh";

const OVNodeDescriptor &lofterType()
{
    const OVNodeDescriptor *record = BuiltinNodeTypes::find(QUuid(QLatin1String(TypeUuid)));
    Q_ASSERT(record);
    return *record;
}

} // namespace

const OVNodeDescriptor &NodeLofter::m_descriptor = lofterType();

LTNodes::Node *NodeLofter::create(int uid)
{
    return new NodeLofter(uid);
}

NodeLofter::NodeLofter(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , LTTracer::TriangleMesh(nullptr)
    , LTTracer::BaseGeometricPrimitive(QLatin1String(TypeName), uid)
    , iterations(0)
    , nodeParams(this, QLatin1String(TypeName), QString())
{
    // The shape starts with an empty mesh.
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    // The shape lists its "mesh" parameters in its own container: they move into the node's, so
    // that the panel shows them and the node's element stores them. The shape's own change
    // handler stays behind with its container; the node's handler takes over (paramChanged).
    QList<VAZevir::ParameterList> &shapeLists
        = LTTracer::TriangleMesh::paramContainer()->paramLists();
    for (int i = 0; i < shapeLists.size(); ++i) {
        if (shapeLists.at(i).name == QLatin1String(MeshListName)) {
            const VAZevir::ParameterList list = shapeLists.takeAt(i);
            list.moveToContainer(&nodeParams);
            break;
        }
    }
    nodeParams.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeLofter>, this});

    // The lofter's shared state is made now, so that no other kind of shared state can take its
    // place in the drawer store; its line data points at the node's lists.
    if (LofterDrawer::LofterShared *shared = LofterDrawer::shared(this)) {
        shared->lineData.polylines = &polylines;
        shared->lineData.selectedPolylines = &shared->selectedPolylines;
        shared->lineData.selectedPoints = &shared->selectedPoints;
        shared->lineData.polylineColors = &creaseFlags;
    }
}

NodeLofter::~NodeLofter()
{
    nodeParams.removeFromParamCallbacks(this);
    // The moved list is the container's last one: it goes back to the shape's own container,
    // which owns and deletes the parameters bound to the shape's members.
    QList<VAZevir::ParameterList> &lists = nodeParams.paramLists();
    if (!lists.isEmpty() && lists.last().name == QLatin1String(MeshListName))
        lists.takeLast().moveToContainer(LTTracer::TriangleMesh::paramContainer());
}

NodeLofter *NodeLofter::find(const LTNodes::NodeGraph *top, int uid)
{
    if (!top || uid <= 0)
        return nullptr;
    return dynamic_cast<NodeLofter *>(top->findNode(uid, true));
}

LTTracer::BaseShape *NodeLofter::shape() const
{
    return const_cast<LTTracer::TriangleMesh *>(static_cast<const LTTracer::TriangleMesh *>(this));
}

void NodeLofter::generateFaces()
{
    creaseFlags.resize(polylines.size(), 0);
    networkBuilder = new Facetry::PolylineNetworkBuilder(polylines, creaseFlags, faces);
    faceMeshes = networkBuilder->generateTopologicalFaces();
}

void NodeLofter::rebuildNet()
{
    generateFaces();
    std::vector<std::vector<int>> closing;
    closing.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (i < faceMeshes.size() && faceMeshes[i])
            closing.push_back(faces[i]);
    }
    if (closing.size() == faces.size())
        return;
    faces.swap(closing);
    generateFaces();
}

void NodeLofter::paramChanged(VAZevir::Parameter *parameter)
{
    if (parameter && !parameter->named(QStringLiteral("edgeSmoothingAngle"))
        && !parameter->named(QStringLiteral("smoothShading")))
        return;
    mesh()->setSmoothShadingAngle(edgeSmoothingAngle());
}

int NodeLofter::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    return LTTracer::BaseGeometricPrimitive::onConnect(own, other);
}

int NodeLofter::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    Facetry::IOBuffer buffer;
    for (const Facetry::PolylineT<Facetry::Vec3> &polyline : polylines)
        buffer.addPolyline(polyline);
    if (networkBuilder)
        buffer.addPolylineNetworkBuilder(networkBuilder);
    buffer.addMesh(mesh());

    QDomElement stored = document.createElement(QStringLiteral("polylines"));
    stored.setAttribute(QStringLiteral("data"), Facetry::BlobText::encode(buffer));
    stored.setAttribute(QStringLiteral("iters"), QString::number(iterations));
    element.appendChild(stored);
    return 0;
}

int NodeLofter::loadStateSpecific(const QDomElement &element)
{
    const QDomElement stored = element.firstChildElement(QStringLiteral("polylines"));
    if (stored.isNull())
        return 0;

    // An empty text is a blob without entries; anything else must inflate and read completely,
    // or nothing of it is taken.
    const QString data = stored.attribute(QStringLiteral("data"));
    Facetry::IOBuffer buffer;
    if (!data.isEmpty() && !Facetry::BlobText::decode(data, buffer)) {
        qWarning().noquote() << QStringLiteral(
            "Lofting object: the stored polylines are damaged or too large; the node keeps its "
            "lines");
        return -1;
    }

    std::vector<Facetry::PolylineT<Facetry::Vec3>> readPolylines;
    buffer.getPolylines(readPolylines);
    polylines.swap(readPolylines);

    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    if (buffer.getMeshes(meshes) > 0)
        setMesh(meshes.front());

    std::vector<Facetry::SharedPointer<Facetry::PolylineNetworkBuilder>> builders;
    // The stored builder gives the faces and the flags; rebuildNet makes the node's own builder.
    if (buffer.getPolylineNetworksBuilder(builders) > 0) {
        faces = builders.front()->faces();
        creaseFlags = builders.front()->creasedPolylines();
    }

    bool isNumber = false;
    const int readIterations = stored.attribute(QStringLiteral("iters")).toInt(&isNumber);
    iterations = isNumber ? readIterations : 0;

    rebuildNet();
    return 0;
}

} // namespace LTOVNodes
