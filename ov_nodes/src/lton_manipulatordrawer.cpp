// The occlusion queries are called through their core OpenGL 1.5 entry points, which the OpenGL
// library exports (the ARB names of the same functions are not exported by every library).
#define GL_GLEXT_PROTOTYPES 1

#include "lton_manipulatordrawer.h"

#include "lton_eventdispatcher.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QPoint>

namespace LTOVNodes {

namespace {

// Coordinate of the snapped point that means "not snapped".
const float NotSnapped = -1000.0f;

} // namespace

ISrmDrawer::ISrmDrawer(OglContext *context, const IEventDispatcher *dispatcher)
    : m_state(0)
    , m_hovered(-1)
    , m_queries(nullptr)
    , m_samples(nullptr)
    , m_elementCount(-1)
    , m_context(context)
    , m_dispatcher(dispatcher)
    , m_snappedAt {NotSnapped, NotSnapped, NotSnapped}
{ }

ISrmDrawer::~ISrmDrawer()
{
    releaseQueries();
}

void ISrmDrawer::releaseQueries()
{
    if (m_queries && m_elementCount > 0)
        glDeleteQueries(m_elementCount, m_queries);
    delete[] m_queries;
    delete[] m_samples;
    m_queries = nullptr;
    m_samples = nullptr;
}

VAZevir::Point ISrmDrawer::center() const
{
    return VAZevir::Point(0.0f, 0.0f, 0.0f);
}

void ISrmDrawer::worldAxesDir(VAZevir::Vector *axes) const
{
    axes[0].set(1.0f, 0.0f, 0.0f);
    axes[1].set(0.0f, 1.0f, 0.0f);
    axes[2].set(0.0f, 0.0f, 1.0f);
}

void ISrmDrawer::setElementStates(const VAZevir::Ray *viewRay)
{
    Q_UNUSED(viewRay)
}

bool ISrmDrawer::overNewElement(const VAZevir::Ray &viewRay, const QPoint &pixel)
{
    // The handle under the mouse must not change under a running drag.
    if (m_state != 0)
        return false;

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);

    // The names are made once the derived drawer has set its element count; without elements
    // there is nothing to query and nothing to find.
    if (!m_queries && m_elementCount > 0) {
        m_queries = new unsigned int[m_elementCount]();
        m_samples = new unsigned int[m_elementCount]();
        glGenQueries(m_elementCount, m_queries);
    }

    // Only the 2 x 2 pixels at the mouse are touched.
    glScissor(pixel.x() - 1, pixel.y() - 1, 2, 2);
    glEnable(GL_SCISSOR_TEST);
    glPushMatrix();
    drawElements(viewRay, false);
    glPopMatrix();
    glPushMatrix();
    drawElements(viewRay, true);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);

    int best = -1;
    if (m_queries) {
        IOglElement **items = elements();
        const int *states = elementStates();
        auto pickable = [&](int i) { return items[i] && states[i] >= IOglElement::ElementNormal; };
        for (int i = 0; i < m_elementCount; ++i) {
            if (!pickable(i))
                continue;
            // A count left from an earlier test must not survive a query that gave nothing.
            m_samples[i] = 0;
            glGetQueryObjectuiv(m_queries[i], GL_QUERY_RESULT, &m_samples[i]);
        }
        // Only a strictly larger count replaces the choice: the highest index wins a tie, and an
        // element without a visible sample is never chosen.
        unsigned int most = 0;
        for (int i = m_elementCount - 1; i >= 0; --i) {
            if (pickable(i) && m_samples[i] > most) {
                best = i;
                most = m_samples[i];
            }
        }
    }

    const bool changed = best != m_hovered;
    m_hovered = best;
    return changed;
}

IOglElement *ISrmDrawer::selectElement(const VAZevir::Ray &viewRay)
{
    IOglElement *active = nullptr;
    if (m_hovered >= 0 && m_hovered < m_elementCount
        && elementStates()[m_hovered] >= IOglElement::ElementNormal)
        active = elements()[m_hovered];
    m_context->activeElement = active;
    m_state = active ? 1 : 0;
    if (m_state == 1)
        setElementStates(&viewRay);
    return active;
}

IOglElement *ISrmDrawer::startDragEvent(const VAZevir::Ray &viewRay)
{
    m_state = 2;
    setElementStates(&viewRay);
    if (m_context->activeElement)
        m_context->activeElement->startDrag(viewRay);
    return m_context->activeElement;
}

void ISrmDrawer::endDragEvent()
{
    m_hovered = -1;
    m_context->activeElement = nullptr;
    m_state = 0;
    setElementStates(nullptr);
}

void ISrmDrawer::deselectEvent()
{
    endDragEvent();
}

void ISrmDrawer::setSnappedAt(const float *point)
{
    for (int i = 0; i < 3; ++i)
        m_snappedAt[i] = point ? point[i] : NotSnapped;
}

IEventSubscriber *ISrmDrawer::subscriber() const
{
    return m_dispatcher ? m_dispatcher->srmSubscriber() : nullptr;
}

} // namespace LTOVNodes
