/*
 * Provides the ground plane, z = 0 in the node's own space, as two triangle meshes: a fixed grid
 * for the viewport, and a trace mesh whose vertices are the points where camera rays through a
 * grid of image points meet the plane, so that its density follows the view. A generator linked to
 * "relief" lifts both. Linking or unlinking it, or a null paramChanged, rebuilds the viewport mesh
 * and marks the trace mesh outdated with a cell size of -1. buildTraceMesh shoots rays, adds
 * vertices and adds triangles in three passes over one sample grid, and the last two rely on the
 * numbers given out in the first.
 */
#include "nodeground.h"

#include "nodecamera.h"
#include "sampletables.h"

#include "lton_generators.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"

#include "ltu_params.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"

#include <QDebug>
#include <QUuid>

#include <cmath>
#include <new>
#include <vector>

namespace LTTracer {

namespace {

// The viewport grid: vertices per side, and the half width of the square it covers.
const int GridSide = 21;
// GridSide has to stay 2 * GridHalf + 1 for the grid to be centred: 21 vertices one unit apart run
// from -10 to 10.
const int GridHalf = 10;

// Cell size in pixels of a trace grid without relief.
const float FlatCellSize = 20.0f;

// The image points of the two reference rays recorded with a trace mesh.
const float RefPoint1[2] = {-100.0f, -10.0f};
const float RefPoint2[2] = {30.0f, 80.0f};

// Grids of more than this many thousand samples are built after a warning.
const int LargeGridThousands = 400;

// The transform of the first of refs' paths; null for no path or an identity transform.
const VAZevir::AffineTransform *firstPathTransform(const LTOVNodes::TransPathRefList &refs)
{
    if (refs.isEmpty() || !refs.first().ownTransform || refs.first().ownTransform->identity())
        return nullptr;
    return refs.first().ownTransform;
}

// The corners are plain vertex numbers, so the vertices must have been added before, and their
// order sets the side the face looks to.
int addTriangle(Facetry::Mesh &mesh, int a, int b, int c)
{
    const Facetry::VertexHandle corners[3]
        = {Facetry::VertexHandle(a), Facetry::VertexHandle(b), Facetry::VertexHandle(c)};
    return mesh.addFace(corners, 3).idx();
}

} // namespace

const QUuid &NodeGround::typeId()
{
    // Ground builds and finds its node by this same uuid, so the two must not drift apart.
    static const QUuid uuid(QStringLiteral("731a1d43-5a15-4159-a9b3-9cc83e271c50"));
    return uuid;
}

LTNodes::Node *NodeGround::create(int uid)
{
    return new NodeGround(uid);
}

NodeGround::NodeGround(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricPrimitive(QStringLiteral("geometry.ground"), uid)
    , m_oglMesh(nullptr)
    , m_traceMesh(nullptr)
    , m_currentShape(&m_oglMesh)
    , m_reliefSource(nullptr)
    , m_detailSize(3.0f)
    , m_traceCellSize(-1.0f)
    , m_refRay1(VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, 0.0f))
    , m_refRay2(VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, 0.0f))
    , m_objTrans(nullptr)
{
    addTerminal(QStringLiteral("relief"), LTOVNodes::TerminalScalar, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("out"), 0,
        LTOVNodes::TerminalGeometry | LTOVNodes::TerminalMultiLink, VAZevir::HelpItem());

    VAZevir::IParameterContainer *ogl = m_oglMesh.paramContainer();
    ogl->setIntParam(QStringLiteral("smoothShading"), 1);
    ogl->setFloatParam(QStringLiteral("edgeSmoothingAngle"), 45.0f);
    VAZevir::IParameterContainer *trace = m_traceMesh.paramContainer();
    trace->setIntParam(QStringLiteral("smoothShading"), 1);
    trace->setFloatParam(QStringLiteral("edgeSmoothingAngle"), 15.0f);

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList list(QStringLiteral("ground"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("settsBox"), tr("Settings"), params, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("detailSize"),
        tr("Detail Size:"), params, &m_detailSize, 1, 0.5f, 20.0f, 3.0f, true, 5));
    // Shown with the node, owned by the viewport mesh's container.
    for (const QString &name :
        {QStringLiteral("smoothShading"), QStringLiteral("edgeSmoothingAngle")}) {
        if (VAZevir::Parameter *p = ogl->getParamByName(name))
            list.parameters.append(p);
    }
    // The destructor relies on this order: it looks in the last list and takes the mesh's
    // parameters off its end, so anything appended after them would stop it too early.
    params->paramLists().append(list);

    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeGround>, this});
    // No relief is linked yet, so this builds a flat viewport mesh, and shape() has something to
    // show from the start.
    paramChanged(nullptr);
}

NodeGround::~NodeGround()
{
    VAZevir::IParameterContainer *params = paramContainer();
    params->removeFromParamCallbacks(this);
    // The mesh's parameters go with the mesh's container, not with the node's.
    QList<VAZevir::ParameterList> &lists = params->paramLists();
    if (!lists.isEmpty()) {
        // Works from the end and stops at the first parameter of another container, here the
        // detail size. A parameter left in both lists would be reached by two owners.
        QList<VAZevir::Parameter *> &listed = lists.last().parameters;
        const VAZevir::IParameterContainer *ogl = m_oglMesh.paramContainer();
        while (!listed.isEmpty() && listed.last()->container() == ogl)
            listed.removeLast();
    }
}

const LTOVNodes::OVNodeDescriptor *NodeGround::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(typeId());
}

BaseShape *NodeGround::shape() const
{
    return const_cast<TriangleMesh *>(m_currentShape);
}

void NodeGround::paramChanged(VAZevir::Parameter *p)
{
    // A single changed parameter needs no rebuild here: the viewport grid has a fixed spacing and
    // does not use the detail size.
    if (p)
        return;
    // A negative cell size means that no trace mesh matches the present state; buildTraceMesh puts
    // the real size back once it succeeds.
    m_traceCellSize = -1.0f;
    buildOGLMesh();
}

int NodeGround::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = BaseGeometricPrimitive::onConnect(own, other);
    // A refused link (negative result) leaves the old source in place. The new source is fetched
    // before the refresh, because the rebuild samples it at once.
    if (result >= 0 && own && own->name() == QLatin1String("relief")) {
        LTOVNodes::getGeneratorInterface(&m_reliefSource, other, nullptr);
        paramChanged(nullptr);
    }
    return result;
}

void NodeGround::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseGeometricPrimitive::onDisconnect(own, other);
    if (own && own->name() == QLatin1String("relief")) {
        // Must be cleared before the refresh, or the rebuild would still sample the generator that
        // has just been unlinked.
        m_reliefSource = nullptr;
        paramChanged(nullptr);
    }
}

int NodeGround::onTraceStart()
{
    // Null stands for "no transform needed", and objectRay then uses the camera's rays as they
    // are. A missing camera only brings a warning; the start itself still reports 0.
    m_objTrans = firstPathTransform(transPathRefs());
    if (!sceneCamera())
        qWarning() << "NodeGround error: couldn't find a camera in the graph";
    return 0;
}

void NodeGround::onTraceStop()
{
    // Only the pointer is switched back. The trace mesh and its cell size stay as they are.
    m_currentShape = &m_oglMesh;
}

NodeCamera *NodeGround::sceneCamera() const
{
    // The top-level graph of the graph that holds the node; null when the node is in none.
    return dynamic_cast<NodeCamera *>(LTOVNodes::GraphUtils::findCamera(topLevelGraph()));
}

float NodeGround::reliefAt(float x, float y, float u, float v) const
{
    // Calls the source without a test, so callers check m_reliefSource first. The point always
    // lies in the plane, which means the relief depends on x and y but never on a height already
    // applied.
    const float uv[2] = {u, v};
    return m_reliefSource->getSample(VAZevir::Point(x, y, 0.0f), uv, nullptr);
}

void NodeGround::buildOGLMesh()
{
    Facetry::Mesh &mesh = *m_oglMesh.mesh();
    mesh.clear();
    for (int j = 0; j < GridSide; ++j) {
        for (int i = 0; i < GridSide; ++i) {
            const float x = float(i - GridHalf);
            // Rows run from y = 10 down to -10, so vertex 0 is (-10, 10) and vertex 21 * j + i is
            // column i of row j. The triangles below count on that numbering.
            const float y = float(GridHalf - j);
            const float z = m_reliefSource
                ? reliefAt(x, y, (i + 0.5f) / GridSide, (j + 0.5f) / GridSide)
                : 0.0f;
            mesh.addVertex(Facetry::Vec3(x, y, z));
        }
    }
    for (int j = 0; j < GridSide - 1; ++j) {
        const int b = GridSide * j;
        for (int i = 0; i < GridSide - 1; ++i) {
            // Each cell is cut from its top right to its bottom left corner. Seen from above, both
            // halves run counter-clockwise: the first cell gives 0, 21, 1 and then 1, 21, 22. The
            // 20 by 20 cells make 800 triangles.
            addTriangle(mesh, b + i, b + i + GridSide, b + i + 1);
            addTriangle(mesh, b + i + 1, b + i + GridSide, b + i + GridSide + 1);
        }
    }
    mesh.updateNormals(true, true);
    m_oglMesh.update();
}

void NodeGround::pointHeight(VAZevir::Point &point, float dx, float dy) const
{
    // Averages the relief over a dx by dy window centred on the point, so that detail finer than
    // the grid spacing is smoothed rather than caught by chance. A table value of 0.5 falls on the
    // point itself.
    float sum = 0.0f;
    for (int k = 0; k < 16; ++k) {
        const float a = bc_sample_tab_2d[k][0];
        const float b = bc_sample_tab_2d[k][1];
        sum += reliefAt(point.x() + (a - 0.5f) * dx, point.y() + (b - 0.5f) * dy, 0.0f, 0.0f);
    }
    // 0.0625 is 1/16, for the 16 samples. Only z changes; x and y must survive, since neighbouring
    // points measure their spacing by them.
    point.setZ(sum * 0.0625f);
}

VAZevir::Ray NodeGround::objectRay(const NodeCamera &camera, float x, float y) const
{
    VAZevir::Ray ray;
    // The ray is moved into the node's own space, where the ground is the plane z = 0 whatever
    // transform the node has.
    camera.castRay(ray, x, y);
    if (m_objTrans)
        m_objTrans->toObject(ray);
    return ray;
}

int NodeGround::buildTraceMesh(const NodeCamera *camera)
{
    if (!camera)
        return -1;
    // The transform taken at trace start points into the scene's path list, which is rebuilt
    // whenever the scene changes; take the current one again rather than trust the old pointer.
    m_objTrans = firstPathTransform(transPathRefs());
    const VAZevir::IParameterContainer *cameraParams = camera->paramContainer();
    const int width = cameraParams->getIntParam(QStringLiteral("pixWidth"));
    const int height = cameraParams->getIntParam(QStringLiteral("pixHeight"));

    const float s = m_reliefSource ? m_detailSize : FlatCellSize;
    // The margin is about two and a half times the cell size, rounded, and counted in cells on
    // each side. With s = 3 and an image of 640 by 480, m is 8, columns is 8 + 214 + 8 = 230 and
    // rows is 8 + 160 + 8 = 176, together 40480 samples.
    const int m = int(2.5f * s + 0.5f);
    const int columns = m + int(float(width) / s + 0.999f) + m;
    const int rows = m + int(float(height) / s + 0.999f) + m;
    // Widened before multiplying, because a large image with a small detail size could exceed an
    // int: 50000 by 50000 is 2.5 billion.
    const long long count = (long long)columns * rows;
    const int thousands = int(count / 1000);

    std::vector<VertexInfo> grid;
    try {
        grid.resize(size_t(count));
    } catch (const std::bad_alloc &) {
        qWarning() << "Ground generator error: couldn't allocate the mesh for tracing ("
                   << thousands << "k vertices), try to increase Detail Size";
        return -1;
    }
    if (thousands > LargeGridThousands) {
        qWarning() << "Ground generator: the mesh for tracing is rather big (" << thousands
                   << "k vertices), generating may take a while (OV will freeze before starting "
                      "rendering)";
    }
    const auto at = [&grid, columns](int r, int c) -> VertexInfo & {
        return grid[size_t(r) * size_t(columns) + size_t(c)];
    };

    // Ray pass. The margin is subtracted in pixels, so the grid passes the left and top image
    // edges by m - s / 2 pixels.
    const float x0 = -float(width) / 2.0f - float(m) + s / 2.0f;
    const float y0 = -float(height) / 2.0f - float(m) + s / 2.0f;
    int counter = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            VertexInfo &sample = at(r, c);
            const VAZevir::Ray ray = objectRay(*camera, x0 + c * s, y0 + r * s);
            const float oz = ray.origin.z();
            const float dz = ray.direction.z();
            // Opposite signs mean that the ray heads for the plane, from above or from below. From
            // z = 2 with a direction z of -0.5 it arrives at t = 4. A ray parallel to the plane or
            // starting in it gives 0 and counts as a miss, which also keeps the division away from
            // zero.
            if (oz * dz < 0.0f) {
                const float t = -oz / dz;
                sample.point.set(ray.origin.x() + ray.direction.x() * t,
                    ray.origin.y() + ray.direction.y() * t, 0.0f);
                // Only hits are numbered, row by row, so these numbers have no gaps and can serve
                // as vertex numbers later.
                sample.index = counter++;
                // The first sample of a row also keeps the column of the row's first hit, even if
                // it missed itself. A row whose first three rays miss gets 3, and a row without
                // hits stays negative and is skipped later.
                if (at(r, 0).firstValid < 0)
                    at(r, 0).firstValid = c;
            } else {
                sample.index = -1;
                sample.point.set(0.0f, 0.0f, 0.0f);
            }
        }
    }

    // Vertex pass, row by row, so that builder vertex numbers equal the samples' indices.
    Facetry::SharedPointer<Facetry::Mesh> built(new Facetry::Mesh);
    Facetry::Mesh &mesh = *built;
    const auto addPoint
        = [&mesh](const VAZevir::Point &p) { mesh.addVertex(Facetry::Vec3(p.x(), p.y(), p.z())); };
    // The first and last rows are added without relief, so the border of the mesh stays at z = 0.
    const auto addEdgeRow = [&](int r) {
        const int first = at(r, 0).firstValid;
        if (first < 0)
            return;
        for (int c = first; c < columns; ++c) {
            if (at(r, c).index >= 0)
                addPoint(at(r, c).point);
        }
    };
    addEdgeRow(0);
    for (int r = 1; r < rows - 1; ++r) {
        int c = at(r, 0).firstValid;
        if (c < 0)
            continue;
        const float rowFactor = (r == 1 || r == rows - 2) ? 0.5f : 1.0f;
        if (c == 0) {
            // The first and last columns stay flat like the edge rows. This point is added ahead
            // of the loop to keep the order of the indices; skipping or reordering one valid
            // sample would shift all vertices after it.
            addPoint(at(r, 0).point);
            c = 1;
        }
        for (; c <= columns - 2; ++c) {
            VertexInfo &sample = at(r, c);
            if (sample.index < 0)
                continue;
            if (m_reliefSource) {
                // The averaging window is as wide as the distance to a neighbour, the left one if
                // it hit, otherwise the right one; 0.1 serves when both missed. The same goes for
                // dy with the rows above and below.
                float dx = 0.1f;
                if (at(r, c - 1).index >= 0)
                    dx = std::fabs(sample.point.x() - at(r, c - 1).point.x());
                else if (at(r, c + 1).index >= 0)
                    dx = std::fabs(at(r, c + 1).point.x() - sample.point.x());
                float dy = 0.1f;
                if (at(r - 1, c).index >= 0)
                    dy = std::fabs(sample.point.y() - at(r - 1, c).point.y());
                else if (at(r + 1, c).index >= 0)
                    dy = std::fabs(at(r + 1, c).point.y() - sample.point.y());
                pointHeight(sample.point, dx, dy);
                // The relief fades in over the ring next to the flat border. An averaged height of
                // 0.8 becomes 0.4 along that ring, 0.2 at its corners, where both halvings meet,
                // and stays 0.8 further in.
                const float factor = (c > 1 && c < columns - 2) ? rowFactor : rowFactor * 0.5f;
                sample.point.setZ(sample.point.z() * factor);
            }
            addPoint(sample.point);
        }
        if (at(r, columns - 1).index >= 0)
            addPoint(at(r, columns - 1).point);
    }
    addEdgeRow(rows - 1);

    // Triangle pass: each quad of samples (A B over C' D) with four valid corners gives two
    // triangles, with three one; all with the same winding.
    for (int r = 0; r < rows - 1; ++r) {
        // Without a hit in the upper row a quad has at most two valid corners, too few for a
        // triangle.
        const int first = at(r, 0).firstValid;
        if (first < 0)
            continue;
        for (int c = first; c <= columns - 2; ++c) {
            const VertexInfo &a = at(r, c);
            const VertexInfo &b = at(r, c + 1);
            const VertexInfo &cc = at(r + 1, c);
            const VertexInfo &d = at(r + 1, c + 1);
            const int valid = (a.index >= 0) + (b.index >= 0) + (cc.index >= 0) + (d.index >= 0);
            if (valid == 4) {
                bool splitBC = true;
                if (m_reliefSource) {
                    const float h = reliefAt((b.point.x() + cc.point.x()) * 0.5f,
                        (b.point.y() + cc.point.y()) * 0.5f, 0.0f, 0.0f);
                    // Both diagonals are judged against the true relief at the middle of B and C.
                    // With B and C at 0.2 and 0.4, A and D at 0 and 0.2, and a relief of 0.28, the
                    // errors are 0.02 and 0.18, so the quad is cut along BC. On a tie it is cut
                    // along AD.
                    const float errorBC = std::fabs((b.point.z() + cc.point.z()) * 0.5f - h);
                    const float errorAD = std::fabs((a.point.z() + d.point.z()) * 0.5f - h);
                    splitBC = errorAD > errorBC;
                }
                if (splitBC) {
                    addTriangle(mesh, a.index, cc.index, b.index);
                    addTriangle(mesh, b.index, cc.index, d.index);
                } else {
                    addTriangle(mesh, a.index, cc.index, d.index);
                    addTriangle(mesh, d.index, b.index, a.index);
                }
            } else if (valid == 3) {
                if (a.index < 0)
                    addTriangle(mesh, b.index, cc.index, d.index);
                else if (b.index < 0)
                    addTriangle(mesh, a.index, cc.index, d.index);
                else if (cc.index < 0)
                    addTriangle(mesh, a.index, d.index, b.index);
                else
                    addTriangle(mesh, a.index, cc.index, b.index);
            }
        }
    }

    // The grid goes before the mesh is handed over.
    std::vector<VertexInfo>().swap(grid);
    mesh.setSmoothShadingAngle(m_traceMesh.edgeSmoothingAngle());
    // The local shared pointer keeps a hold on the mesh, so the reference is still good for the
    // calls after this one.
    m_traceMesh.setMesh(built);
    m_traceMesh.update();
    mesh.updateNormals(true, true);

    // Recorded with the camera and transform the mesh was built for. The points use the same pixel
    // coordinates as the ray pass, with zero in the middle of the image.
    m_refRay1 = objectRay(*camera, RefPoint1[0], RefPoint1[1]);
    m_refRay2 = objectRay(*camera, RefPoint2[0], RefPoint2[1]);
    // Set last, so a size above zero stands for a finished mesh. The early returns leave the
    // previous mesh, rays and size untouched.
    m_traceCellSize = s;
    return 0;
}

} // namespace LTTracer
