/*
 * Draws a mesh and the elements being edited over it with fixed-function OpenGL. On each call,
 * draw asks MeshEditorOverlay::plan what the pass shows; positions and colour slots come from the
 * same namespace, so the functions here mainly set state and emit vertices. Work mode, highlighted
 * faces and guide plane are read from the state behind m_shared, which init attaches; without it
 * draw falls back to the base drawer. The normal pass refreshes the buffers before using them,
 * while the overlay pass only fills faces from the mesh. When the node or its graph is destroyed,
 * notify drops the pointers to it.
 */
#include "lton_mesheditordrawer.h"

#include "lton_mesheditor.h"
#include "lton_mesheditoroverlay.h"

#include "lton_ovnode.h"
#include "lton_sceneviewpalette.h"

#include "ltn_nodegraph.h"

#include "ltu_color.h"

#include "FacetryMesh.h"
#include "FacetryMeshDrawObject.h"

#include <GL/gl.h>

#include <QReadLocker>

namespace LTOVNodes {

namespace {

using MeshEditorOverlay::Element;

void setColor(const VAZevir::Color &c)
{
    glColor4f(c.r, c.g, c.b, c.a);
}

void emitVertices(GLenum primitive, const std::vector<Facetry::Vec3> &positions)
{
    // The index filters can leave nothing to draw; no begin/end pair is issued then.
    if (positions.empty())
        return;
    glBegin(primitive);
    for (const Facetry::Vec3 &p : positions)
        glVertex3f(p[0], p[1], p[2]);
    glEnd();
}

// The selection keeps QList, while drawHighlightedFaces and faceFills take std::vector.
std::vector<int> toVector(const QList<int> &list)
{
    return std::vector<int>(list.cbegin(), list.cend());
}

} // namespace

// Works on the positions faceFills returns, which has already dropped unusable indices, so nothing
// is checked again here. A face of five corners arrives as three triangles, nine positions, and
// goes out in a single GL_TRIANGLES block.
void drawHighlightedFaces(const Facetry::SharedPointer<Facetry::Mesh> &mesh,
    const std::vector<int> &faces, const float *rgba)
{
    if (!mesh)
        return;
    for (const MeshEditorOverlay::FaceFill &fill : MeshEditorOverlay::faceFills(*mesh, faces)) {
        glBegin(fill.quad ? GL_QUADS : GL_TRIANGLES);
        for (const Facetry::Vec3 &p : fill.corners) {
            glColor4fv(rgba);
            glVertex3f(p[0], p[1], p[2]);
        }
        glEnd();
    }
}

// The axis of -1 keeps plan from asking for the guide plane until an axis is set.
MeshEditorDrawer::MeshEditorShared::MeshEditorShared()
    : planeAxis(-1)
    , planePoint(0.0f, 0.0f, 0.0f)
    , planeTransform(nullptr)
{ }

MeshEditorDrawer::MeshEditorShared::~MeshEditorShared() = default;

LTOVNodes::IDrawer *MeshEditorDrawer::create(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
{
    // The constructor does not attach the editor's shared state, so a drawer built without this
    // factory has none until init is called.
    auto *drawer = new MeshEditorDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

// The cast is applied to the node object, not to its pointer, so it runs a conversion operator of
// the node; a null result leaves a drawer that behaves as the base does.
MeshEditorDrawer::MeshEditorDrawer(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
    : BaseGeometricDrawer(context, node, graphDrawer)
    , m_editorNode(node ? static_cast<NodeMeshEditor *>(*node) : nullptr)
    , m_watchedGraph(nullptr)
{
    if (!m_editorNode)
        return;
    // The object graph's events (nodes added, removed, linked) also ask for new buffers.
    m_watchedGraph = node->LTNodes::Node::parentGraph();
    if (m_watchedGraph)
        subscribe(m_watchedGraph);
}

MeshEditorDrawer::~MeshEditorDrawer()
{
    // Null here means there was no graph or notify has already seen it destroyed, so a graph that
    // announced its end is not touched again.
    if (m_watchedGraph)
        unsubscribe(m_watchedGraph);
    m_shared = LTOVNodes::DrawerSharedData<MeshEditorShared>();
}

void MeshEditorDrawer::init()
{
    // The store fixes the type of a node's state with the first request: the editor's richer
    // type must come before the base's plain one.
    if (m_editorNode)
        m_shared = DrawerSingleton::instance().getSharedData<MeshEditorShared>(m_editorNode);
    BaseGeometricDrawer::init();
}

// The pointers to a dying sender are cleared before the base handles the event, so nothing that
// runs from there finds them still set.
void MeshEditorDrawer::notify(LTNodes::Node *sender, LTNodes::NodeSubscriber::Event event)
{
    if (event == NodeDestroyed) {
        if (sender && sender == m_watchedGraph)
            m_watchedGraph = nullptr;
        // The node deletes its shared state before it says it is going.
        if (sender && sender == watchedNode) {
            // With both gone, draw takes its fallback branch and editedMesh gives null.
            m_editorNode = nullptr;
            m_shared = LTOVNodes::DrawerSharedData<MeshEditorShared>();
        }
    }
    BaseGeometricDrawer::notify(sender, event);
}

void MeshEditorDrawer::setMode(Mode mode, bool on)
{
    BaseGeometricDrawer::setMode(mode, on);
}

Facetry::SharedPointer<Facetry::MeshDrawObject> MeshEditorDrawer::drawObject() const
{
    // The cast is there to reach the lock from a const method; nothing is written through it.
    auto &handle = const_cast<LTOVNodes::DrawerSharedData<BaseGeometricShared> &>(shared);
    const BaseGeometricShared *data = handle.data();
    if (!data)
        return Facetry::SharedPointer<Facetry::MeshDrawObject>();
    // Held just long enough to pick and copy one of the two pointers, not while the buffers are
    // drawn.
    QReadLocker locker(handle.lock());
    return flatShading ? data->flatDrawObject : data->drawObject;
}

void MeshEditorDrawer::draw(bool overlay, const LTOVNodes::TransPathRef *path, bool flag)
{
    Q_UNUSED(flag)
    MeshEditorShared *data = m_shared.data();
    // The plain node is still drawn without editor state, but once per frame and path, in the
    // normal pass.
    if (!m_editorNode || !data) {
        if (!overlay)
            BaseGeometricDrawer::draw(path);
        return;
    }
    const int workMode = data->selection.mode;
    // For example, work mode 3 with highlighted faces gives editableMesh in the normal pass and
    // both face flags in the overlay pass.
    const MeshEditorOverlay::Plan plan = MeshEditorOverlay::plan(
        workMode, overlay, !data->highlightedFaces.empty(), data->planeAxis);
    // Has to precede the drawing below, which uses the buffers this call brings up to date. The
    // overlay pass reads the mesh itself and needs none.
    if (!overlay)
        generateVBO();
    if (plan.editableMesh || plan.selectedFaces || plan.highlightedFaces)
        drawEditableMesh(overlay, path);
    if (overlay)
        return;
    if (plan.plainNode)
        BaseGeometricDrawer::draw(path);
    if (plan.plane) {
        // Push, multiply and pop act on the current matrix stack, which is why drawEdges sets the
        // mode back to GL_MODELVIEW after working on the projection.
        glPushMatrix();
        if (data->planeTransform) {
            float toObject[16];
            data->planeTransform->inverse.getGlMatrix(toObject);
            glMultMatrixf(toObject);
        }
        drawPlane(data->planeAxis, data->planePoint.data());
        glPopMatrix();
    }
}

void MeshEditorDrawer::drawEditableMesh(bool overlay, const LTOVNodes::TransPathRef *path)
{
    const MeshEditorShared *data = m_shared.data();
    if (!data)
        return;
    const int workMode = data->selection.mode;
    // The steps below change line width, polygon mode, depth, lighting and colour mask and put
    // back only part of it; the matching pop restores the rest.
    glPushAttrib(GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT
        | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_HINT_BIT | GL_TEXTURE_BIT);
    if (!overlay) {
        BaseGeometricDrawer::draw(path);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_TEXTURE_3D);
        glDisable(GL_LIGHTING);
        if (workMode == 2)
            drawEdges();
        else if (workMode == 1)
            drawVertices();
    } else if (workMode == 3 || !data->highlightedFaces.empty()) {
        // drawFaces looks at the mode again: in modes 1 and 2 it fills highlighted faces but no
        // selected ones.
        drawFaces();
    }
    glPopAttrib();
}

// A non-null result also means that m_shared holds data, which is why the element steps use that
// pointer unchecked afterwards.
Facetry::SharedPointer<Facetry::Mesh> MeshEditorDrawer::editedMesh() const
{
    return m_editorNode && m_shared.data() ? m_editorNode->mesh()
                                           : Facetry::SharedPointer<Facetry::Mesh>();
}

void MeshEditorDrawer::drawSurfaceWireframe(
    const Facetry::MeshDrawObject *object, unsigned offsetKind, float offsetUnits) const
{
    // The surface fills the depth buffer only.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // With colour writes off the picture stays as it is, while the depth written here is what the
    // GL_GREATER and GL_LEQUAL tests below compare against.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (object)
        object->draw(false);

    // The wireframe, behind the surface (faint, in wireframe mode) and in front of it; depth
    // writes stay off until the caller's elements are drawn.
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(offsetKind);
    // The zero factor leaves the slope of a face out of the shift; negative units move polygon
    // lines toward the viewer.
    glPolygonOffset(0.0f, offsetUnits);
    if (modes[ModeWireframe] && object) {
        // Passes just the fragments farther away than the stored surface, that is the hidden
        // lines.
        glDepthFunc(GL_GREATER);
        setColor(palette[MeshEditorOverlay::paletteSlot(Element::Back)]);
        object->draw(false);
    }
    glDepthFunc(GL_LEQUAL);
    // Set after the hidden lines, which therefore keep the width that was current on entry.
    if (offsetKind == GL_POLYGON_OFFSET_LINE)
        glLineWidth(2.0f);
    setColor(palette[MeshEditorOverlay::paletteSlot(Element::Front)]);
    if (object)
        object->draw(false);
}

void MeshEditorDrawer::drawVertices() const
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editedMesh();
    if (!mesh)
        return;
    const QList<int> &selected = m_shared.data()->selection.vertices;
    glDisable(GL_LIGHTING);
    // The temporary returned by drawObject lives until this call ends, so the raw pointer stays
    // valid throughout it.
    drawSurfaceWireframe(drawObject().ptr(), GL_POLYGON_OFFSET_POINT, -2.0f);

    // Every vertex, behind the surface only in wireframe mode; then the selected ones over
    // everything.
    glDisable(GL_POINT_SMOOTH);
    glPointSize(6.0f);
    const std::vector<Facetry::Vec3> points = MeshEditorOverlay::allVertexPoints(*mesh);
    if (modes[ModeWireframe]) {
        glDepthFunc(GL_GREATER);
        setColor(palette[MeshEditorOverlay::paletteSlot(Element::Back)]);
        emitVertices(GL_POINTS, points);
    }
    glDepthFunc(GL_LEQUAL);
    setColor(palette[MeshEditorOverlay::paletteSlot(Element::Front)]);
    emitVertices(GL_POINTS, points);

    glDepthFunc(GL_ALWAYS);
    setColor(palette[MeshEditorOverlay::paletteSlot(Element::Selected)]);
    // One size up from 6, so a selected point covers the front-coloured one beneath it.
    glPointSize(7.0f);
    emitVertices(GL_POINTS, MeshEditorOverlay::vertexPoints(*mesh, selected));

    glEnable(GL_POINT_SMOOTH);
    glPointSize(1.0f);
    // Depth writes have been off since drawSurfaceWireframe so that points and lines do not hide
    // one another; they return after the last point.
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDepthFunc(GL_LESS);
}

void MeshEditorDrawer::drawEdges() const
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editedMesh();
    if (!mesh)
        return;
    const QList<int> &selected = m_shared.data()->selection.edges;
    drawSurfaceWireframe(drawObject().ptr(), GL_POLYGON_OFFSET_LINE, -1.0f);

    // Creases, drawn a little nearer than the surface so that they win its depth test.
    const std::vector<Facetry::Vec3> creases = MeshEditorOverlay::creaseSegments(*mesh);
    // Polygon offset does not act on GL_LINES, so the shift goes through the projection matrix.
    // Element 14 is added to clip z, which is later divided by w: at w = 1 the depth moves by
    // -0.0001, at w = 10 by -0.00001. The depth function is still GL_LEQUAL, so creases behind the
    // surface stay hidden.
    if (!creases.empty()) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        projection[14] += -0.0001f;
        glLoadMatrixf(projection);
        setColor(palette[MeshEditorOverlay::paletteSlot(Element::Crease)]);
        emitVertices(GL_LINES, creases);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    // Selected edges ignore depth, so those on the far side of the mesh show as well.
    glDepthFunc(GL_ALWAYS);
    setColor(palette[MeshEditorOverlay::paletteSlot(Element::Selected)]);
    glLineWidth(2.0f);
    emitVertices(GL_LINES, MeshEditorOverlay::edgeSegments(*mesh, selected));

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_POLYGON_OFFSET_LINE);
}

void MeshEditorDrawer::drawFaces() const
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editedMesh();
    if (!mesh)
        return;
    const MeshEditorShared *data = m_shared.data();
    const bool shadedView = modes[ModeSmooth] || modes[ModeFlat];
    const VAZevir::Color &selected = palette[MeshEditorOverlay::paletteSlot(Element::Selected)];
    const VAZevir::Color &highlighted
        = palette[MeshEditorOverlay::paletteSlot(Element::Highlighted)];
    const float selectedRgba[4] = {selected.r, selected.g, selected.b, selected.a};
    const float highlightedRgba[4] = {highlighted.r, highlighted.g, highlighted.b, highlighted.a};
    // The selection can still hold faces while another mode is active; they are left out then.
    const std::vector<int> selectedFaces
        = data->selection.mode == 3 ? toVector(data->selection.faces) : std::vector<int>();
    auto fill = [&]() {
        drawHighlightedFaces(mesh, selectedFaces, selectedRgba);
        drawHighlightedFaces(mesh, data->highlightedFaces, highlightedRgba);
    };

    // The overlay pass arrives with the depth test off. This group includes the test's enable
    // flag, so the pop turns it off again; the other state is restored by drawEditableMesh.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (shadedView) {
        glEnable(GL_DEPTH_TEST);
    } else {
        // Hidden-line views: only where the surface pass left the stencil untouched.
        glStencilFunc(GL_EQUAL, 0, ~0u);
        // The fill only reads the stencil, so the marks of the surface pass survive it.
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glEnable(GL_STENCIL_TEST);
    }
    fill();
    if (!shadedView) {
        // The second fill replaces the stencil condition with the depth test, which adds the parts
        // of the faces that the depth buffer does not hide.
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        fill();
    }
    glPopAttrib();
}

void MeshEditorDrawer::drawPlane(int axis, const float *corner) const
{
    // planeCorners indexes coordinates by axis and reads through corner, so both are checked
    // before the call.
    if (axis < 0 || axis > 2 || !corner)
        return;
    const std::array<VAZevir::Point, 4> p = MeshEditorOverlay::planeCorners(axis, corner);
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    // Without depth test and culling the plane shows through the mesh and from both sides.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    setColor(palette[MeshEditorOverlay::paletteSlot(Element::Plane)]);
    glBegin(GL_QUADS);
    for (const VAZevir::Point &point : p)
        glVertex3f(point.x(), point.y(), point.z());
    glEnd();
    // Two lines from the corner mark the in-plane directions: for axis 2, p[0] to p[1] runs along
    // x and p[0] to p[3] along y.
    glBegin(GL_LINES);
    glVertex3f(p[0].x(), p[0].y(), p[0].z());
    glVertex3f(p[1].x(), p[1].y(), p[1].z());
    glVertex3f(p[0].x(), p[0].y(), p[0].z());
    glVertex3f(p[3].x(), p[3].y(), p[3].z());
    glEnd();
    glPopAttrib();
}

} // namespace LTOVNodes
