/*
 * Draws a camera node in two passes through one entry point: the normal pass multiplies the camera
 * frame into the current matrix and draws a shared triangle mesh, while the overlay pass emits a
 * translucent pyramid and line markers straight from the node's own points. The selected flag
 * decides what is seen; it is written and read under the lock of the node's shared state. The
 * constructor has to build the mesh before the mesh drawer, which is made from it. A node that
 * fails the cast leaves the camera pointer null, and drawing and mode queries test for that state
 * before doing anything.
 */
#include "nodecameradrawer.h"

#include "cameragizmo.h"
#include "meshdata.h"
#include "nodecamera.h"

#include "lton_sceneviewpalette.h"
#include "lton_transformpath.h"

#include "FacetryMeshDrawer.h"

#include <GL/gl.h>

#include <QReadLocker>
#include <QWriteLocker>

namespace LTTracer {

namespace {

void vertex(const VAZevir::Point &p)
{
    glVertex3f(p.x(), p.y(), p.z());
}

// Takes the coordinates of a point as a vector, so that the corner differences in drawOverlay can
// be measured with magnitude() and added to points.
VAZevir::Vector toVector(const VAZevir::Point &p)
{
    return VAZevir::Vector(p.x(), p.y(), p.z());
}

} // namespace

LTOVNodes::IDrawer *NodeCameraDrawer::create(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
{
    return new NodeCameraDrawer(context, node, graphDrawer);
}

NodeCameraDrawer::NodeCameraDrawer(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
    : gizmoMesh(nullptr)
    , camera(dynamic_cast<NodeCamera *>(node))
    , palette(nullptr)
{
    Q_UNUSED(graphDrawer)
    initMesh();
    meshDrawer.reset(new Facetry::MeshDrawer(gizmoMesh.mesh()));
    if (camera) {
        sharedData = LTOVNodes::DrawerSingleton::instance()
                         .getSharedData<LTOVNodes::DrawerSharedDataInstance>(camera);
    }
    palette = sceneViewPalette();
}

// Defaulted here and not in the header, because the unique_ptr member needs the complete
// Facetry::MeshDrawer to delete it.
NodeCameraDrawer::~NodeCameraDrawer() = default;

void NodeCameraDrawer::initMesh()
{
    // Every camera drawer of every view draws the same gizmo, and nothing writes into its mesh:
    // it is built once (with its normals, a good part of making a view) and shared.
    static const Facetry::SharedPointer<Facetry::Mesh> shared = [] {
        MeshData builder;
        builder.init(CameraGizmoVertexCount, CameraGizmoTriangleCount);
        int indices[CameraGizmoVertexCount];
        for (int i = 0; i < CameraGizmoVertexCount; ++i)
            indices[i] = builder.addVertex(g_camera_attrs[i]);
        // Swapping the last two corners turns (0, 1, 2) into (0, 2, 1). The corners go through the
        // indices that addVertex returned, so the triangles do not depend on how the builder
        // numbers its vertices.
        for (const std::array<int, 3> &t : g_camera_idxs)
            builder.addTriangle(indices[t[0]], indices[t[2]], indices[t[1]]);
        builder.fillNormals();
        return builder.meshPtr();
    }();
    gizmoMesh.setMesh(shared);
}

void NodeCameraDrawer::setMode(Mode mode, bool on)
{
    if (mode != ModeSelected || !sharedData.data())
        return;
    QWriteLocker locker(sharedData.lock());
    sharedData.data()->sharedSetting = on ? 1 : 0;
}

bool NodeCameraDrawer::getMode(Mode mode) const
{
    return mode == ModeSelected && selected();
}

bool NodeCameraDrawer::selected() const
{
    if (!sharedData.data())
        return false;
    QReadLocker locker(sharedData.lock());
    return sharedData.data()->sharedSetting != 0;
}

void NodeCameraDrawer::draw(
    bool overlayPass, const LTOVNodes::TransPathRef *path, bool inCameraView)
{
    if (inCameraView || !camera)
        return;
    // Without a path there are no flags to test, and the camera is drawn.
    if (path && path->path) {
        const QFlags<LTOVNodes::VisibilityFlags> flags = path->path->visibilityFlags;
        if (!flags.testFlag(LTOVNodes::VisibilityActive)
            || !flags.testFlag(LTOVNodes::VisibleInSceneViews))
            return;
    }
    // The read lock is released inside selected(), so none is held during the GL calls.
    const bool isSelected = selected();
    // The overlay leaves before the matrix is multiplied: its points are taken in the space of the
    // current matrix, not in the camera frame.
    if (overlayPass) {
        if (isSelected)
            drawOverlay();
        return;
    }

    float matrix[16];
    camera->internalTrans().getGlMatrixNoScale(matrix);
    glMultMatrixf(matrix);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    meshDrawer->drawParams().setFaceColor(
        Facetry::Vec4T<float>(1.0f, 1.0f, 1.0f, isSelected ? 1.0f : 0.25f));
    meshDrawer->draw();
}

void NodeCameraDrawer::drawOverlay() const
{
    const VAZevir::Point &position = camera->position();
    const VAZevir::Point &lookAt = camera->lookAtLocal();
    // Corner order, as the arithmetic below relies on it: 0 upper left, 1 upper right, 2 lower
    // right, 3 lower left.
    const VAZevir::Point *c = camera->screenFrame();

    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // The view pyramid: the upper and lower faces lighter than the sides.
    const VAZevir::Color &box = palette[bboxGizmoColor];
    glBegin(GL_TRIANGLES);
    glColor4f(box.r, box.g, box.b, 0.18f);
    vertex(position);
    vertex(c[0]);
    vertex(c[1]);
    vertex(position);
    vertex(c[2]);
    vertex(c[3]);
    glColor4f(box.r, box.g, box.b, 0.23f);
    vertex(position);
    vertex(c[1]);
    vertex(c[2]);
    vertex(position);
    vertex(c[3]);
    vertex(c[0]);
    glEnd();

    // h: 6 % of the image width, left to right; v: towards the upper edge, as long as h.
    const VAZevir::Vector h = toVector(((c[1] + c[2]) * 0.5f - (c[0] + c[3]) * 0.5f) * 0.06f);
    // The sum of the upper corners minus that of the lower ones is twice the image height, but the
    // scaling removes the factor. For a frame 200 wide and 100 high, h is 12 long and v is 200
    // before and 12 after it.
    VAZevir::Vector v = toVector((c[0] + c[1]) - (c[3] + c[2]));
    const float vLength = v.magnitude();
    // A frame of zero height keeps v at zero instead of dividing by zero.
    if (vLength > 0.0f)
        v = v * (h.magnitude() / vLength);

    const VAZevir::Color &marker = palette[pivotColor];
    glColor4f(marker.r, marker.g, marker.b, 0.5f);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    vertex(lookAt + h);
    vertex(lookAt - h);
    vertex(lookAt + v);
    vertex(lookAt - v);
    if (camera->adjustmentMode() == NodeCamera::FixedViewDirection) {
        vertex(position);
        vertex(lookAt);
    }
    glEnd();

    const VAZevir::Point middle = (c[0] + c[1]) * 0.5f;
    // One strip draws the whole arrow: the shaft from -v to +v, then the head's base at a quarter
    // of v, then back to the tip. With h and v 12 long, the tip lies 12 above the edge's middle
    // and the base, 12 wide, lies 3 above it.
    glBegin(GL_LINE_STRIP);
    vertex(middle - v);
    vertex(middle + v);
    vertex(middle + v * 0.25f - h * 0.5f);
    vertex(middle + v * 0.25f + h * 0.5f);
    vertex(middle + v);
    glEnd();

    glPopAttrib();
}

} // namespace LTTracer
