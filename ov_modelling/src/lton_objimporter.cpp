/*
 * Reads a mesh from a file and serves it both as the tracer's triangle mesh and as a node of the
 * scene graph. Parameter edits arrive in paramChanged(), which rereads the file, recomputes the
 * normals or rescales the vertices, whichever the edit needs. Loading and scaling keep
 * m_appliedScale in step with the vertices, since later rescaling is relative to it. After a
 * change meshChanged() refreshes the shape before it tells the subscribers, and the parent graph
 * is renewed last.
 */
#include "lton_objimporter.h"

#include "lton_nodetypes.h"

#include "ltn_nodegraph.h"
#include "ltn_nodepublisher.h"

#include "ltu_params.h"

#include "FacetryMeshImportExport.h"
#include "FacetryTypes.h"

#include <QFile>
#include <QUrl>

namespace LTOVNodes {

namespace {

const char TypeName[] = "geometry.import.obj";

} // namespace

const QUuid &ObjImporter::typeId()
{
    static const QUuid uuid(QStringLiteral("3e7b6c01-051b-40f6-8d27-c1bddb81024f"));
    return uuid;
}

LTNodes::Node *ObjImporter::create(int uid)
{
    return new ObjImporter(uid);
}

ObjImporter::ObjImporter(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , LTTracer::TriangleMesh(nullptr)
    , LTTracer::BaseGeometricPrimitive(QLatin1String(TypeName), uid)
    , m_params(this, QLatin1String(TypeName), QString())
    , m_scale(1.0f)
    , m_loadNormals(0)
    , m_appliedScale(1.0f)
    , m_loaded(0)
{
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    VAZevir::ParameterList general(QStringLiteral("General settings"), true);
    general.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), &m_params, 1, false));
    general.parameters.append(new VAZevir::StringParameter(
        QStringLiteral("fileName"), tr("File name:"), &m_params, &m_fileName, true, 1));
    general.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("scale"),
        tr("Scaling factor:"), &m_params, &m_scale, 1, 0.0f, 100.0f, 1.0f, false, 5));
    general.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("loadNormals"),
        tr("Load normals:"), &m_params, &m_loadNormals, 1, 0, 1, 0, false, 1));
    m_params.paramLists().prepend(general);

    // The type table may have no entry for this uuid; the help caption then falls back to a fixed
    // text.
    const OVNodeDescriptor *type = descriptor();
    VAZevir::HelpItem help(type ? type->caption : tr("Obj Import"),
        tr("The node imports geometry data from .obj files."));
    help.addLink(VAZevir::HelpLink(tr("OBJ file format"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Wavefront_.obj_file"))));
    m_params.helpItem() = help;

    // Registered with this as its key; the destructor removes it by the same pointer, so the
    // container keeps no callback to a dead node.
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<ObjImporter>, this});
}

ObjImporter::~ObjImporter()
{
    m_params.removeFromParamCallbacks(this);
}

LTTracer::BaseShape *ObjImporter::shape() const
{
    return const_cast<LTTracer::TriangleMesh *>(static_cast<const LTTracer::TriangleMesh *>(this));
}

const OVNodeDescriptor *ObjImporter::descriptor() const
{
    return BuiltinNodeTypes::find(typeId());
}

void ObjImporter::update()
{
    if (!m_loaded)
        paramChanged(nullptr);
}

void ObjImporter::paramChanged(VAZevir::Parameter *parameter)
{
    // The shape's own smoothing parameters report through the same virtual handler.
    if (parameter && parameter->container() != &m_params) {
        LTTracer::TriangleMesh::paramChanged(parameter);
        return;
    }

    if (!parameter || parameter->named(QStringLiteral("fileName"))) {
        // A result of -1 means the mesh was not replaced, so the subscribers hear nothing.
        if (loadObj() >= 0)
            meshChanged();
    } else if (parameter->named(QStringLiteral("loadNormals"))) {
        // Switching off needs no file: the normals are rebuilt from the vertices at hand, and
        // their scale stays.
        if (m_loadNormals == 0) {
            mesh()->updateNormals(true, true);
            meshChanged();
        } else if (loadObj() >= 0) {
            meshChanged();
        }
    } else if (parameter->named(QStringLiteral("scale"))) {
        // An exact comparison works because the applied scale is a plain copy of the parameter.
        if (m_scale != m_appliedScale) {
            scale();
            meshChanged();
        }
    }

    if (LTNodes::NodeGraph *graph = LTNodes::Node::parentGraph())
        graph->renew();
}

int ObjImporter::loadObj()
{
    // Set before the file is looked for, so that a missing file is not tried again on every
    // update(); a change of the file name still leads here.
    m_loaded = 1;
    // The mesh that stays keeps the scale it carries.
    if (!QFile::exists(m_fileName))
        return -1;

    // Without the normals option the reader leaves every normal at zero: the file's normals come
    // only when asked for.
    Facetry::ImportExportOptions options;
    if (m_loadNormals)
        options.set(Facetry::ImportExportOptions::VertexNormal);
    const Facetry::SharedPointer<Facetry::Mesh> read
        = Facetry::MeshImportExport::read(m_fileName.toStdString(), options);
    // The shape's meshes carry its smoothing angle (the half-edge normals follow it).
    read->setSmoothShadingAngle(edgeSmoothingAngle());
    // Recomputed after the smoothing angle is set and before scaling: at scale 0 all vertices
    // coincide and would give no normal directions.
    if (!m_loadNormals)
        read->updateNormals(true, true);
    // The fresh mesh is at scale 1; scaled before it is installed, so the face tree is built once.
    scaleVertices(*read, m_scale);
    setMesh(read);
    m_appliedScale = m_scale;
    return 0;
}

void ObjImporter::scale()
{
    // Every vertex sits on the origin: only the file gives the mesh back.
    if (m_appliedScale == 0.0f) {
        loadObj();
        return;
    }
    // With an applied scale of 2 and a new scale of 3 the factor is 1.5: a vertex read as 2 and
    // held as 4 becomes 6, which is 2 * 3.
    scaleVertices(*mesh(), m_scale / m_appliedScale);
    LTTracer::TriangleMesh::update();
    m_appliedScale = m_scale;
}

void ObjImporter::scaleVertices(Facetry::Mesh &mesh, float factor)
{
    if (factor == 1.0f)
        return;
    const int count = mesh.vertexCount();
    for (int i = 0; i < count; ++i)
        mesh.setVertex(Facetry::VertexHandle(i), mesh.vertex(i) * factor);
}

void ObjImporter::meshChanged()
{
    LTTracer::TriangleMesh::update();
    sendNotification(LTNodes::NodeSubscriber::ContentChanged);
}

} // namespace LTOVNodes
