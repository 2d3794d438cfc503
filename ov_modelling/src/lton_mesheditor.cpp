/*
 * Sets up an editable mesh node and keeps what depends on its mesh in step with it. Construction
 * fills one parameter container with the node's own list and the shape's, and the callback
 * registered there leads parameter changes to paramChanged. That rebuilds the box preview or
 * passes on the shading angle, while meshUpdated refreshes normals, face tree, subscribers and
 * drawers after a direct mesh change. Drawers learn of changes through a dirty flag in shared
 * data, set under its write lock. areaBox only reads the mesh, turning a named list of faces into
 * a world box and normal.
 */
#include "lton_mesheditor.h"

#include "lton_mesheditordrawer.h"

#include "lton_drawershareddata.h"
#include "lton_nodetypes.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"

#include <QUrl>
#include <QWriteLocker>

#include <limits>

namespace LTOVNodes {

namespace {

// The encyclopaedia articles on the three elements of a polygon mesh, in the order the help shows
// them. The titles are the element names the tools use.
struct HelpLinkText
{
    const char *title;
    const char *url;
};

const HelpLinkText ElementArticles[] = {
    {"Face", "https://en.wikipedia.org/wiki/Face_(geometry)"},
    {"Edge", "https://en.wikipedia.org/wiki/Edge_(geometry)"},
    {"Vertex", "https://en.wikipedia.org/wiki/Vertex_(geometry)"},
};

// The world transform of the node's first path; null where there is none or it is the identity.
const VAZevir::AffineTransform *worldTransform(const NodeMeshEditor &node)
{
    // The cast is there only to call the non-const accessor; the list is just read. The pointer
    // returned below still belongs to the path reference, so callers must not keep or delete it.
    const TransPathRefList &refs = const_cast<NodeMeshEditor &>(node).transPathRefs();
    if (refs.isEmpty() || !refs.first().ownTransform || refs.first().ownTransform->identity())
        return nullptr;
    return refs.first().ownTransform;
}

void normalizeUnlessZero(VAZevir::Vector &v)
{
    // Normals that cancel out have no direction, and dividing by their zero length would not give
    // one, so such a vector stays zero.
    if (v.magnitude() > 0.0f)
        v.normalize();
}

} // namespace

// The reference is bound during static initialisation, so find must be able to give the record for
// this type by then.
const OVNodeDescriptor &NodeMeshEditor::m_descriptor
    = *BuiltinNodeTypes::find(NodeTypes::meshEditor());

LTNodes::Node *NodeMeshEditor::create(int uid)
{
    return new NodeMeshEditor(uid);
}

NodeMeshEditor::NodeMeshEditor(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , MeshNode(m_descriptor.path, uid)
    // Every step is kept (see commandManager).
    , commandManager(new Facetry::CommandManager(std::numeric_limits<unsigned int>::max()))
    , subdivIterations(0)
    , m_showAsBox(0)
{
    previewBox.reset();
    fillParamList();
    boxMesh = Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh);
    // m_showAsBox is still 0 here, so this returns at once and boxMesh stays empty until a later
    // call finds the option on.
    generatePreviewMesh();
}

NodeMeshEditor::~NodeMeshEditor()
{
    // The callback goes first, so that nothing done to the parameters below can reach paramChanged
    // on a node being destroyed.
    nodeParams.removeFromParamCallbacks(this);
    // The last list is the shape's "mesh" list: its parameters are bound to the shape's members
    // and go back to the shape's own container, which deletes them with the shape.
    QList<VAZevir::ParameterList> &lists = nodeParams.paramLists();
    if (!lists.isEmpty()) {
        const VAZevir::ParameterList shapeList = lists.takeLast();
        VAZevir::IParameterContainer *shapeContainer = LTTracer::TriangleMesh::paramContainer();
        for (VAZevir::Parameter *parameter : shapeList.parameters) {
            // Only parameters that still report to this node's container are handed back; one that
            // has another container keeps it.
            if (parameter->container() == &nodeParams)
                parameter->setContainer(shapeContainer);
        }
    }
}

const OVNodeDescriptor *NodeMeshEditor::descriptor() const
{
    return &m_descriptor;
}

void *NodeMeshEditor::objectPtr()
{
    return static_cast<NodeMeshEditor *>(this);
}

void NodeMeshEditor::fillParamList()
{
    addTerminal(inputName, 8, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    VAZevir::ParameterList general(QStringLiteral("General settings"), true);
    general.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), &nodeParams, 1, false));
    // paramChanged recognises this parameter by the name "showAsBox", so the two strings must
    // change together.
    general.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("showAsBox"), tr("Show as Box:"), &nodeParams, &m_showAsBox, 0, 1));
    nodeParams.paramLists().prepend(general);

    // The shape's own "mesh" list, reporting to this container from now on; the shape's
    // container keeps listing it.
    VAZevir::IParameterContainer *shapeContainer = LTTracer::TriangleMesh::paramContainer();
    for (const VAZevir::ParameterList &list : shapeContainer->paramLists()) {
        if (list.name == QLatin1String("mesh")) {
            // The destructor takes the last list for the shape's, so a list appended after this
            // one would be handed back in its place.
            list.moveToContainer(&nodeParams);
            break;
        }
    }

    VAZevir::HelpItem help(m_descriptor.caption,
        tr("The node for direct mesh editing. Three modes are available: vertex, edge and face "
           "modes. In each mode appropriate element of the geometric object may be selected and "
           "moved. Elements are: faces, edges and vertices, respectively. In the face mode "
           "inserting of the new vertices (triangulation of face) is also available."));
    for (const HelpLinkText &link : ElementArticles) {
        help.addLink(VAZevir::HelpLink(
            QString::fromLatin1(link.title), QUrl(QString::fromLatin1(link.url))));
    }
    nodeParams.helpItem() = help;

    // Registered once the lists are filled, so that filling them cannot reach paramChanged through
    // it while boxMesh is still null.
    nodeParams.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeMeshEditor>, this});
}

Facetry::SharedPointer<Facetry::Mesh> NodeMeshEditor::previewMesh() const
{
    return m_showAsBox != 0 ? boxMesh : mesh();
}

void NodeMeshEditor::paramChanged(VAZevir::Parameter *parameter)
{
    if (!parameter || parameter->named(QStringLiteral("showAsBox"))) {
        // The box is rebuilt before the flag is set, so a drawer that sees dirty finds the new
        // box.
        generatePreviewMesh();
        DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
            = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(this);
        if (MeshEditorDrawer::MeshEditorShared *data = shared.data()) {
            QWriteLocker locker(shared.lock());
            data->dirty = true;
        }
        return;
    }
    if (parameter->named(QStringLiteral("smoothShading"))
        || parameter->named(QStringLiteral("edgeSmoothingAngle"))) {
        // The tracer's shading follows the mesh's corner normals of this angle (degrees).
        mesh()->setSmoothShadingAngle(edgeSmoothingAngle());
        // Positions and faces are unchanged, so this sends DisplayChanged and not the
        // ContentChanged that meshUpdated sends.
        sendNotification(LTNodes::NodeSubscriber::DisplayChanged);
    }
}

void NodeMeshEditor::generatePreviewMesh()
{
    if (m_showAsBox == 0)
        return;
    const Facetry::SharedPointer<Facetry::Mesh> edited = mesh();
    if (!edited || edited->vertexCount() == 0) {
        previewBox.set(VAZevir::Point(-0.5f, -0.5f, -0.5f), VAZevir::Point(0.5f, 0.5f, 0.5f));
    } else {
        Facetry::Vec3 low;
        Facetry::Vec3 high;
        edited->computeAABoundingBox(low, high);
        previewBox.set(
            VAZevir::Point(low[0], low[1], low[2]), VAZevir::Point(high[0], high[1], high[2]));
    }

    const VAZevir::Point &m = previewBox.min;
    const VAZevir::Point &M = previewBox.max;
    // The same mesh object is refilled, so holders of a share from previewMesh see the new box.
    // Without the clear, each call would add eight more vertices.
    boxMesh->clear();
    // The bits of a corner's index choose its side: 1 for high x, 2 for high y, 4 for high z.
    // Corner 5 is 4 + 1, so it has high x, low y and high z. The face table below relies on this
    // order.
    const Facetry::VertexHandle c[8] = {
        boxMesh->addVertex(Facetry::Vec3(m.x(), m.y(), m.z())),
        boxMesh->addVertex(Facetry::Vec3(M.x(), m.y(), m.z())),
        boxMesh->addVertex(Facetry::Vec3(m.x(), M.y(), m.z())),
        boxMesh->addVertex(Facetry::Vec3(M.x(), M.y(), m.z())),
        boxMesh->addVertex(Facetry::Vec3(m.x(), m.y(), M.z())),
        boxMesh->addVertex(Facetry::Vec3(M.x(), m.y(), M.z())),
        boxMesh->addVertex(Facetry::Vec3(m.x(), M.y(), M.z())),
        boxMesh->addVertex(Facetry::Vec3(M.x(), M.y(), M.z())),
    };
    // Corner orders that make every face's normal point out of the box.
    const int faces[6][4]
        = {{0, 2, 3, 1}, {0, 1, 5, 4}, {3, 7, 5, 1}, {3, 2, 6, 7}, {6, 2, 0, 4}, {6, 4, 5, 7}};
    // The first face, 0 2 3 1, runs along +y and then +x, whose cross product points to -z, out of
    // the low z side. Reversing an order would turn that face's normal inwards.
    for (const int(&face)[4] : faces)
        boxMesh->addFace({c[face[0]], c[face[1]], c[face[2]], c[face[3]]});
    boxMesh->updateNormals(true, true);
}

int NodeMeshEditor::areaBox(
    const QString &name, VAZevir::BoundingBox &box, VAZevir::Vector *normal) const
{
    const auto area = m_areas.constFind(name);
    if (area == m_areas.cend() || area->isEmpty())
        return -1;

    box.reset();
    const VAZevir::AffineTransform *transform = worldTransform(*this);
    if (normal)
        normal->set(0.0f, 0.0f, 0.0f);
    const Facetry::SharedPointer<Facetry::Mesh> edited = mesh();
    const int faceCount = edited->faceCount();
    int counted = 0;
    for (int index : *area) {
        // Stored indices can be out of date after an edit or come unchecked from a scene file, so
        // those outside the mesh are skipped and the rest of the area still counts.
        if (index < 0 || index >= faceCount)
            continue;
        const Facetry::FaceT<Facetry::VertexHandle> face = edited->face(index);
        if (face.vertexCount() < 3)
            continue;
        ++counted;
        for (int k = 0; k < face.vertexCount(); ++k) {
            const Facetry::Vec3 p = edited->vertex(face.v(k));
            VAZevir::Point corner(p[0], p[1], p[2]);
            // Each corner is transformed before it joins the box, which keeps the box tight under
            // rotation. A diamond with corners at distance 1 on the x and y axes, turned by 45
            // degrees about z, gives a width of about 1.41; turning its local 2 by 2 box would
            // give about 2.83.
            if (transform)
                transform->toWorld(corner);
            box += corner;
        }
        if (normal) {
            const Facetry::Vec3 n = edited->faceNormal(index);
            VAZevir::Vector faceNormal(n[0], n[1], n[2]);
            if (transform)
                transform->normalToWorld(faceNormal);
            // Unit length gives every face the same weight, whatever its area or the transform's
            // scale. Faces along x and z sum to (1, 0, 1), which ends as about (0.71, 0, 0.71). An
            // index listed twice weighs double here but does not change the box.
            normalizeUnlessZero(faceNormal);
            *normal += faceNormal;
        }
    }
    if (counted == 0)
        return -1;
    // Faces that point opposite ways can cancel out, so a result of 0 may still come with a zero
    // normal, which callers have to expect.
    if (normal)
        normalizeUnlessZero(*normal);
    return 0;
}

void NodeMeshEditor::meshUpdated()
{
    // Normals and face tree are brought up to date before the notification, so a subscriber that
    // reads the mesh in response finds both matching the new geometry.
    mesh()->updateNormals(true, true);
    LTTracer::TriangleMesh::update();
    sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(this);
    if (MeshEditorDrawer::MeshEditorShared *data = shared.data()) {
        QWriteLocker locker(shared.lock());
        data->dirty = true;
    }
}

void NodeMeshEditor::clear()
{
    // The mesh is emptied in place, so everyone sharing it sees it empty. Named areas stay, but
    // with no faces left areaBox returns -1 for them.
    mesh()->clear();
    // storeStateSpecific prefers the base mesh whenever one is set, so keeping it would write the
    // old geometry back into the scene.
    baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
    subdivIterations = 0;
    // Hit tests must not answer for the faces that are gone.
    LTTracer::TriangleMesh::update();
}

int NodeMeshEditor::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    return MeshNode::onConnect(own, other, true);
}

void NodeMeshEditor::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Unlike the mesh node, the editor keeps its mesh: it is the node's own from the copy on.
    if (own && own->name() == inputName)
        clearSource();
    // This calls the geometric node's handler directly, stepping past the mesh node's own, which
    // would not keep the mesh.
    LTTracer::BaseGeometricPrimitive::onDisconnect(own, other);
}

} // namespace LTOVNodes
