#include "lton_lofterdrawer.h"

#include "lton_lofter.h"

#include "FacetryMesh.h"

#include <GL/gl.h>

#include <cmath>

namespace LTOVNodes {

namespace {

// The colours are given in display terms; the lines are drawn in linear terms.
const float DisplayGamma = 2.2f;

VAZevir::Color linearised(const VAZevir::Color &color)
{
    return VAZevir::Color(std::pow(color.r, DisplayGamma), std::pow(color.g, DisplayGamma),
        std::pow(color.b, DisplayGamma), color.a);
}

} // namespace

const VAZevir::Color LofterDrawer::LOFTER_SMOOTH(0.0f, 0.5f, 1.0f, 0.85f);

IDrawer *LofterDrawer::create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new LofterDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

LofterDrawer::LofterDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
    : BaseGeometricDrawer(context, node, graphDrawer)
    , m_lofter(dynamic_cast<NodeLofter *>(node))
    , m_lofterNode(m_lofter)
{ }

LofterDrawer::~LofterDrawer() = default;

void LofterDrawer::init()
{
    // The lofter's own kind of shared state first: the base asks the store for the node's shared
    // state too, and a plain one made there would shut the lofter's out.
    if (m_lofter)
        m_shared = DrawerSingleton::instance().getSharedData<LofterShared>(m_lofter);
    BaseGeometricDrawer::init();
    LofterShared *data = m_shared.data();
    if (!m_lofter || !data)
        return;
    data->lineData.polylines = &m_lofter->polylines;
    data->lineData.selectedPolylines = &data->selectedPolylines;
    data->lineData.selectedPoints = &data->selectedPoints;
    data->lineData.polylineColors = &m_lofter->creaseFlags;
    *m_lineDrawer.data() = data->lineData;
    // Once per drawer, should init run again.
    if (m_lineDrawer.colors()->empty())
        m_lineDrawer.colors()->push_back(linearised(LOFTER_SMOOTH));
}

void LofterDrawer::draw(const TransPathRef *ref)
{
    LofterShared *data = m_shared.data();
    if (!m_lofter || !data) {
        BaseGeometricDrawer::draw(ref);
        return;
    }
    const LineEditShared state = data->lineShared;
    if (state.drawingMode == Normal) {
        BaseGeometricDrawer::draw(ref);
        m_lineDrawer.draw(ref, state.currentPoint, state.drawingMode);
    } else {
        m_lineDrawer.draw(ref, state.currentPoint, state.drawingMode);
        drawFaces();
    }
}

void LofterDrawer::drawFaces()
{
    if (!m_lofter)
        return;
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 0.0f, 0.4f);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    for (const Facetry::SharedPointer<Facetry::Mesh> &mesh : m_lofter->faceMeshes) {
        if (!mesh)
            continue;
        const int count = mesh->faceCount();
        for (int index = 0; index < count; ++index) {
            if (mesh->faceStatus(index).deleted())
                continue;
            const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(index);
            const int corners = face.vertexCount();
            // An open outline: the segment from the last corner back to the first is not drawn.
            for (int k = 0; k + 1 < corners; ++k) {
                const Facetry::Vec3 from = mesh->vertex(face.v(k));
                const Facetry::Vec3 to = mesh->vertex(face.v(k + 1));
                glVertex3f(from[0], from[1], from[2]);
                glVertex3f(to[0], to[1], to[2]);
            }
        }
    }
    glEnd();
    glPopAttrib();
}

void LofterDrawer::notify(LTNodes::Node *sender, LTNodes::NodeSubscriber::Event event)
{
    // The node is compared as it was taken at construction: while it is being destroyed it is no
    // lofter any more.
    if (event == NodeDestroyed && m_lofterNode && sender == m_lofterNode) {
        m_lofter = nullptr;
        m_lofterNode = nullptr;
        m_shared = DrawerSharedData<LofterShared>();
        *m_lineDrawer.data() = LineEditData();
    }
    BaseGeometricDrawer::notify(sender, event);
}

} // namespace LTOVNodes
