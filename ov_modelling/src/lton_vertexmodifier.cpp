/*
 * Builds a displaced copy of the mesh of the shape linked to "in" and installs it as the node's
 * own mesh. Link changes on "out" and notifications only set m_outOfDate; shape() or
 * onTraceStart() later turns that mark into an update(), while a parameter change calls update()
 * directly. update() keeps out re-entrant calls and runs generate(), which looks up the scalar
 * source, relinks the input, moves the vertices and announces the new geometry. Between
 * onTraceStart() and onTraceStop() m_tracing stops shape() from starting a regeneration.
 */
#include "lton_vertexmodifier.h"

#include "tracerecords.h"

#include "lton_generators.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"

#include "ltu_params.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

#include <cmath>
#include <vector>

namespace LTOVNodes {

namespace {

const char TypeName[] = "geometry.modifier.heightmap";
// Has to equal the name of the first list in the shape's container: the destructor finds the
// borrowed list by this name, and with another name the list would stay in nodeParams.
const char MeshListName[] = "mesh";

VAZevir::Point toPoint(const Facetry::Vec3 &v)
{
    return VAZevir::Point(v[0], v[1], v[2]);
}

// A direction a ray can be cast along: finite and not zero.
bool isDirection(const VAZevir::Vector &w)
{
    return LTTracer::isFiniteVector(w) && (w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f);
}

// Tested apart from the direction, because P + W can overflow even when both terms are finite.
bool isFinitePoint(const VAZevir::Point &p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

} // namespace

const QUuid &VertexModifier::typeId()
{
    static const QUuid uuid(QStringLiteral("FB318961-18A5-473f-9EA3-D66296E3D9D5"));
    return uuid;
}

LTNodes::Node *VertexModifier::create(int uid)
{
    return new VertexModifier(uid);
}

VertexModifier::VertexModifier(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , MeshNode(QLatin1String(TypeName), uid)
    , m_amplitude(1.0f)
    , m_numTriangles(100)
    , m_outOfDate(true)
    , m_tracing(false)
    , m_regenerating(false)
{
    addTerminal(QStringLiteral("inHeight"), 2, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("in"), 8, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    inputName = QStringLiteral("in");
    fillParamList();
    nodeParams.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<VertexModifier>, this});
}

VertexModifier::~VertexModifier()
{
    nodeParams.removeFromParamCallbacks(this);
    // The list's parameters belong to the shape's own container, which deletes them.
    const QList<VAZevir::ParameterList> &shapeLists
        = LTTracer::TriangleMesh::paramContainer()->paramLists();
    // The first parameter's address identifies the borrowed list, so another list that merely
    // shares the name is not removed.
    VAZevir::Parameter *first = shapeLists.isEmpty() || shapeLists.first().parameters.isEmpty()
        ? nullptr
        : shapeLists.first().parameters.first();
    QList<VAZevir::ParameterList> &lists = nodeParams.paramLists();
    for (int i = lists.size() - 1; i >= 0; --i) {
        if (lists.at(i).name == QLatin1String(MeshListName) && first
            && lists.at(i).parameters.contains(first)) {
            lists.removeAt(i);
            break;
        }
    }
}

void VertexModifier::fillParamList()
{
    VAZevir::ParameterList general(QStringLiteral("General settings"), true);
    general.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), &nodeParams, 1, false));
    // Bound to m_amplitude, so generate() reads the member and never asks the container; the
    // default given here repeats the constructor's value.
    general.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("amplitude"),
        tr("Amplitude:"), &nodeParams, &m_amplitude, 1, 0.0f, 100.0f, 1.0f, false, 1));
    general.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("ntris"),
        tr("Number of triangles:"), &nodeParams, &m_numTriangles, 1, 1, 1000000, 100, false, 1));
    nodeParams.paramLists().append(general);

    // The shape's smoothing settings, shown and stored with the node.
    const QList<VAZevir::ParameterList> &shapeLists
        = LTTracer::TriangleMesh::paramContainer()->paramLists();
    // Copies the list but not the parameters: both containers then hold the same pointers, which
    // is why the destructor must take this list out again.
    if (!shapeLists.isEmpty())
        nodeParams.paramLists().append(shapeLists.first());

    nodeParams.helpItem() = VAZevir::HelpItem(tr("Heightmap Modifier"),
        tr("The node applies heightmap from the inHeight input to vertices of the geometry object "
           "which is connected to the inMesh. So, for each object vertex coordinates, 1D value "
           "from inHeight input is taken, and vertex is moved to this distance with the direction "
           "of the normal."));
}

const OVNodeDescriptor *VertexModifier::descriptor() const
{
    return BuiltinNodeTypes::find(typeId());
}

LTTracer::BaseShape *VertexModifier::shape() const
{
    // While update() returns early the mark stays set, so the next call outside a render tries
    // again.
    if (m_outOfDate.load() && !m_tracing.load())
        const_cast<VertexModifier *>(this)->update();
    return MeshNode::shape();
}

void VertexModifier::paramChanged(VAZevir::Parameter *parameter)
{
    LTTracer::TriangleMesh::paramChanged(parameter);
    update();
}

void VertexModifier::update()
{
    // Linking "in" anew tells the graph and its listeners; none of them may start a second
    // regeneration through shape() while this one runs.
    if (!sourceShape || m_regenerating)
        return;
    m_regenerating = true;
    generate();
    m_regenerating = false;
    LTTracer::TriangleMesh::update();
    // Cleared after the work, so a mark that notify() sets while generate() runs is cleared with
    // it.
    m_outOfDate = false;
}

int VertexModifier::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = MeshNode::onConnect(own, other, true);
    ownTransConnections().clear();
    if (own && own->name() == QLatin1String("out")) {
        if (result == 0 && other)
            subscribe(other->hostNode());
        m_outOfDate = true;
    }
    return result;
}

void VertexModifier::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    MeshNode::onDisconnect(own, other);
    if (own && own->name() == QLatin1String("out")) {
        m_outOfDate = true;
        if (other)
            unsubscribe(other->hostNode());
    }
}

// Only marks and does no work, so a burst of events costs a single regeneration, at the next
// shape() call outside a render or at the next render start.
void VertexModifier::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    Q_UNUSED(node)
    if (event == LTNodes::NodeSubscriber::ValuesChanged
        || event == LTNodes::NodeSubscriber::GeometryRebuilt)
        m_outOfDate = true;
}

int VertexModifier::onTraceStart()
{
    // Here, on the thread that starts the render and before any render thread reads the shape.
    if (m_outOfDate.load())
        update();
    // Set after the update, so shape() calls from render threads do not enter update(). An event
    // that arrives during the render leaves its mark, which is acted on after onTraceStop().
    m_tracing = true;
    return 0;
}

void VertexModifier::onTraceStop()
{
    m_tracing = false;
}

void VertexModifier::generate()
{
    const LTNodes::Terminal *heightInput = getTerminal(QStringLiteral("inHeight"));
    const Base1DGenerator *height = nullptr;
    if (const LTNodes::Terminal *heightSource = heightInput ? heightInput->connectedTo(0) : nullptr)
        getGeneratorInterface(&height, heightSource, nullptr);
    // Without a scalar source the previous mesh stays and no event is sent.
    if (!height)
        return;

    // Linking "in" anew refreshes the source node, its shape and the copy of its mesh.
    LTNodes::Terminal *input = getTerminal(inputName);
    if (LTNodes::Terminal *source = input ? input->connectedTo(0) : nullptr) {
        input->disconnect(source, false);
        input->connect(source);
    }
    // update() has already tested this, but the relinking above can change sourceShape.
    // Subscribers are told even though there is no new mesh.
    if (!sourceShape) {
        sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
        return;
    }

    if (VAZevir::ParameterContainer *settings = sourceShape->meshSettings()) {
        if (settings->getParamByName(QStringLiteral("numFaces")))
            settings->setIntParam(QStringLiteral("numFaces"), m_numTriangles);
    }

    const Facetry::SharedPointer<Facetry::Mesh> sourceMesh = sourceShape->mesh();
    if (!sourceMesh || sourceMesh->faceCount() == 0 || sourceMesh->vertexCount() == 0)
        return;

    // The copy is displaced before it becomes the node's mesh, so the face tree is built once.
    const Facetry::SharedPointer<Facetry::Mesh> copy(new Facetry::Mesh(*sourceMesh));
    copy->setSmoothShadingAngle(edgeSmoothingAngle());
    // The loop displaces along these normals, so they must be current, with the smoothing angle
    // already set, before the first vertex moves.
    copy->updateNormals(true, true);

    std::vector<Facetry::VertexHandle> neighbours;
    const int count = copy->vertexCount();
    for (int i = 0; i < count; ++i) {
        const Facetry::VertexHandle vertex(i);
        neighbours.clear();
        copy->verticesForVertex(vertex, neighbours);
        if (neighbours.size() < 2)
            continue;
        const VAZevir::Point p = toPoint(copy->vertex(vertex));
        // The length of W is twice the area of triangle PAB, so the ray starts farther out on
        // coarser meshes. With P = (0, 0, 0), A = (1, 0, 0) and B = (0, 1, 0), W is (0, 0, 1): the
        // ray starts at (0, 0, 1), points along (0, 0, -1) and reaches P after one length of W.
        const VAZevir::Vector w
            = VAZevir::crossProduct(VAZevir::Vector(p, toPoint(copy->vertex(neighbours[0]))),
                VAZevir::Vector(p, toPoint(copy->vertex(neighbours[1]))));
        LTTracer::SolidRay ray;
        ray.origin = p + w;
        ray.direction = -w;
        // Neighbours on a line through P (or numbers too large) give no direction to cast along.
        if (!isDirection(w) || !isFinitePoint(ray.origin))
            continue;
        LTTracer::HitRecord record;
        // The ray meets the source shape, not the copy, so vertices already moved do not affect
        // where it lands.
        if (!sourceShape->hit(ray, record, -1))
            continue;
        sourceShape->refineHit(ray, record);
        const float uv[2] = {record.u, record.v};
        const float sample
            = height->getSample(VAZevir::Point(record.u, record.v, 0.0f), uv, nullptr);
        // A sample of 0.5 is neutral. With amplitude 2, a sample of 0.75 moves the vertex 0.5
        // along its normal and 0.25 moves it 0.5 the other way.
        const float displacement = m_amplitude * (sample - 0.5f);
        // Later vertices may use this moved position as a neighbour, so reordering the loop or
        // splitting it across threads would change the result.
        copy->setVertex(vertex, copy->vertex(vertex) + copy->vertexNormal(vertex) * displacement);
    }

    // The positions have changed since the first pass, so the normals are computed again before
    // the mesh is installed.
    copy->updateNormals(true, true);
    setMesh(copy);
    // Sent after setMesh(), so a subscriber that asks for the shape at once gets the new mesh;
    // m_regenerating is still set under update(), so that call does not regenerate again.
    sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
}

} // namespace LTOVNodes
