#include "lton_bend_tool.h"

#include "lton_mesh_editor_undo.h"
#include "lton_meshboundingbox.h"
#include "lton_tool_container.h"

#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryMatrix.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

#include <cmath>
#include <cstring>

namespace LTOVNodes {

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using Matrix4 = Facetry::MatrixT<float, 4>;
using Utils = Facetry::MatrixUtilsT<float>;

// pi / 180 and pi / 2 in single precision.
const float RadiansPerDegree = 0.017453292f;
const float QuarterTurn = 1.5707964f;

// The matrix of a column-major OpenGL matrix.
Matrix4 fromGl(const float *gl)
{
    Matrix4 m;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            m(row, column) = gl[4 * column + row];
    }
    return m;
}

Matrix4 rotationAbout(float x, float y, float z, float angle)
{
    return Utils::rotateAxis3D(Facetry::Vec3(x, y, z), angle);
}

// The first three components of m * (p, 1), computed as MatrixUtilsT::transformPoint3D computes
// them (the same products summed in the same order from 0, so the results are the same floats),
// with the elements read once: that call reads every element through the matrix's accessor, which
// made up most of a pass over all vertices.
class PointTransform
{
public:
    explicit PointTransform(const Matrix4 &m)
    {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column)
                elements[row][column] = m(row, column);
        }
    }

    Facetry::Vec3 operator()(const Facetry::Vec3 &p) const
    {
        float q[3];
        for (int row = 0; row < 3; ++row) {
            float sum = 0.0f;
            sum += elements[row][0] * p[0];
            sum += elements[row][1] * p[1];
            sum += elements[row][2] * p[2];
            sum += elements[row][3] * 1.0f;
            q[row] = sum;
        }
        return Facetry::Vec3(q[0], q[1], q[2]);
    }

private:
    float elements[3][4];
};

} // namespace

ITool *BendTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<BendTool>(graphs, dispatcher, callback, params);
}

int BendTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        // The update-normals tool's container name; scripts and stored tool states know it so.
        *out = new VAZevir::ParameterContainer(QStringLiteral("updatenormals"), QString());
        generateParams(*out, nullptr);
    }
    return MeshEditorTool::status(graphs, nullptr);
}

void BendTool::generateParams(VAZevir::IParameterContainer *container, void *params)
{
    Q_UNUSED(params)
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Bend Mesh"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("bendAngle"),
        tr("Bend Angle:"), container, nullptr, 1, -360.0f, 360.0f, 0.0f, true, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("bendDirection"),
        tr("Bend Direction:"), container, nullptr, 1, 0.0f, 360.0f, 0.0f, true, 1));
    const VAZevir::ListItem axes[] = {
        VAZevir::ListItem(0, tr("X")),
        VAZevir::ListItem(1, tr("Y")),
        VAZevir::ListItem(2, tr("Z")),
    };
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("bendAxis"), tr("Bend Axis:"), container, nullptr, axes, 3, 2, 1));
    list.moveToContainer(container);
    container->helpItem()
        = VAZevir::HelpItem(tr("Bend Tool"), tr("Curves a mesh object on the specified Axis."));
}

BendTool::BendTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , container(params)
{
    if (editor && editor->mesh()) {
        keptMesh = *editor->mesh();
        keptFrame();
    }
    if (container) {
        container->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<BendTool>, this});
    }
    if (dispatcher)
        dispatcher->subscribe(
            this, IEventDispatcher::CommonEvents | IEventDispatcher::RotateEvents);
    if (callback)
        callback->notifyChange(nullptr);
}

BendTool::~BendTool()
{
    if (editor && nodeValid()) {
        if (terminated) {
            editor->setMesh(MeshPtr(new Facetry::Mesh(keptMesh)));
            showPreviewStep();
        } else if (callback) {
            callback->notifyChange(new BendUndo(tr("Bend Mesh"),
                dynamic_cast<OVNodeGraph *>(topGraph), editor->graphUid(),
                MeshPtr(new Facetry::Mesh(keptMesh)), bendMesh(), callback));
        }
    }
    releaseToolContainer(container, false, this);
}

const BendTool::KeptFrame &BendTool::keptFrame() const
{
    VAZevir::AffineTransform transform;
    if (editor) {
        if (const VAZevir::AffineTransform *own = editorOwnTransform())
            transform = *own;
    }
    float toWorld[16];
    transform.getGlMatrix(toWorld, false);
    if (frame.made && frame.generation == keptMesh.editGeneration()
        && std::memcmp(frame.toWorld, toWorld, sizeof toWorld) == 0)
        return frame;

    frame.made = true;
    frame.generation = keptMesh.editGeneration();
    std::memcpy(frame.toWorld, toWorld, sizeof toWorld);
    const int count = keptMesh.vertexCount();
    std::vector<Facetry::Vec3> &points = frame.centred;
    points.resize(std::size_t(count));
    frame.live.assign(std::size_t(count), 1);
    bool anyDeleted = false;
    for (int i = 0; i < count; ++i) {
        points[std::size_t(i)] = keptMesh.vertex(i);
        if (keptMesh.vertexStatus(i).deleted()) {
            frame.live[std::size_t(i)] = 0;
            anyDeleted = true;
        }
    }
    if (!anyDeleted)
        frame.live.clear();
    frame.centre = MeshBoundingBox(points, frame.live).center();

    const PointTransform w(fromGl(toWorld));
    for (Facetry::Vec3 &p : points)
        p = w(p);
    const Facetry::Vec3 c1 = MeshBoundingBox(points, frame.live).center();
    frame.worldCentre = c1;
    const PointTransform recentre(Utils::translation3D(-c1[0], -c1[1], -c1[2]));
    for (Facetry::Vec3 &p : points)
        p = recentre(p);
    return frame;
}

MeshPtr BendTool::bendMesh() const
{
    const KeptFrame &kept = keptFrame();
    const Facetry::Vec3 c0 = kept.centre;
    const Facetry::Vec3 c1 = kept.worldCentre;

    // Without a container the parameters keep their defaults.
    int axis = 2;
    float direction = 0.0f;
    float angle = 0.0f;
    if (container) {
        if (const VAZevir::ListItem *item = container->getListParam(QStringLiteral("bendAxis")))
            axis = item->id;
        direction = container->getFloatParam(QStringLiteral("bendDirection"), 0);
        angle = container->getFloatParam(QStringLiteral("bendAngle"), 0);
    }
    Matrix4 a = Matrix4::identity();
    Matrix4 aInverse = Matrix4::identity();
    if (axis == 0) {
        a = rotationAbout(0.0f, 1.0f, 0.0f, QuarterTurn);
        aInverse = rotationAbout(0.0f, 1.0f, 0.0f, -QuarterTurn);
    } else if (axis == 1) {
        a = rotationAbout(1.0f, 0.0f, 0.0f, QuarterTurn);
        aInverse = rotationAbout(1.0f, 0.0f, 0.0f, -QuarterTurn);
    }
    const float turn = direction * RadiansPerDegree;

    // The centred world positions turned so that the bend axis is z and the direction x; every
    // map is applied on its own, in the order of the whole-mesh transforms this follows. Each
    // point goes through its maps alone, so the passes over all points are split over the
    // library's workers: every point is computed as on one thread.
    std::vector<Facetry::Vec3> &points = bentPositions;
    points.resize(kept.centred.size());
    const int count = static_cast<int>(points.size());
    const PointTransform toAxis(a);
    const PointTransform toDirection(rotationAbout(0.0f, 0.0f, 1.0f, turn));
    Facetry::forBalancedRanges(count, [&points, &kept, &toAxis, &toDirection](int begin, int end) {
        for (int i = begin; i < end; ++i)
            points[std::size_t(i)] = toDirection(toAxis(kept.centred[std::size_t(i)]));
    });

    const float depth = MeshBoundingBox(points, kept.live).dz();
    // Angle 0, and a mesh without depth along the axis (radius and angles undefined), stay
    // unbent; both still go to world space and back and are recentred.
    const bool bent = angle != 0.0f && depth != 0.0f && std::isfinite(depth);
    const float radius = bent ? depth / (angle * RadiansPerDegree) : 0.0f;
    const float half = angle / 2.0f;
    const PointTransform back(fromGl(kept.toWorld).inverse()
        * Utils::translation3D(c1[0], c1[1], c1[2]) * aInverse
        * rotationAbout(0.0f, 0.0f, 1.0f, -turn));
    Facetry::forBalancedRanges(
        count, [&points, &back, bent, depth, radius, half](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                Facetry::Vec3 &p = points[std::size_t(i)];
                if (bent) {
                    const float theta = p[2] / (depth / 2.0f) * half * RadiansPerDegree;
                    const float d = radius - p[0];
                    p = Facetry::Vec3(radius - d * std::cos(theta), p[1], d * std::sin(theta));
                }
                p = back(p);
            }
        });
    const Facetry::Vec3 c2 = MeshBoundingBox(points, kept.live).center();
    const PointTransform shift(Utils::translation3D(c0[0] - c2[0], c0[1] - c2[1], c0[2] - c2[2]));

    // The positions go into the copy's kernel directly, with one edit mark for all of them.
    MeshPtr mesh(new Facetry::Mesh(keptMesh));
    Facetry::MeshKernel &kernel = mesh->getMeshData();
    Facetry::forBalancedRanges(
        std::min(count, mesh->vertexCount()), [&kernel, &points, &shift](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                kernel.set_point(
                    OpenMesh::VertexHandle(i), Facetry::cvt(shift(points[std::size_t(i)])));
            }
        });
    mesh->markEdited();
    // The copy came with the kept mesh's normals: shading (the views', the renderer's) needs
    // those of the bent faces.
    mesh->updateNormals(true, true);
    return mesh;
}

bool BendTool::pivotMoveEvent(MoveEvent kind, const VAZevir::Vector &delta)
{
    Q_UNUSED(kind)
    Q_UNUSED(delta)
    return true;
}

int BendTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 2;
}

bool BendTool::terminate()
{
    terminated = true;
    return false;
}

void BendTool::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (!nodeValid())
        return;
    editor->setMesh(bendMesh());
    showPreviewStep(true);
}

} // namespace LTOVNodes
