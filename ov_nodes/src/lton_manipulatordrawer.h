#pragma once

#include "ltu_vector.h"

QT_BEGIN_NAMESPACE
class QPoint;
QT_END_NAMESPACE

namespace LTOVNodes {

class IEventDispatcher;
class IEventSubscriber;
class IOglElement;
struct OglContext;

// Common base of the viewport manipulators (move, rotate, scale, pivot), which are drawn as sets
// of handle elements. The base finds the element under the mouse by drawing the elements into a
// 2 x 2 pixel scissor box with one occlusion query per element, keeps the drag state (0 idle,
// 1 an element selected, 2 dragging), publishes the chosen element as the view's active element
// and starts its drag. The derived drawer owns its elements, sets m_elementCount to the length of
// its element array in its constructor, supplies the per-element states (from ElementNormal on an
// element is shown and can be picked) and draws the elements; in the picking pass it brackets
// each pickable element i with a GL_SAMPLES_PASSED query on m_queries[i].
//
// The view's context record and the event dispatcher are borrowed; the context record must not
// be null. The query names belong to the OpenGL context that is current at the first hover
// test, which must be current again when the drawer is destroyed. Interface thread only.
class ISrmDrawer
{
public:
    // Idle, nothing hovered, no query names yet, element count -1, no snapped point.
    ISrmDrawer(OglContext *context, const IEventDispatcher *dispatcher);
    // Deletes the query names, if any were made.
    virtual ~ISrmDrawer();
    // Deletes the query names now, with their context current; the next hover test makes them
    // again in the context current then (a view's context about to be made anew).
    void releaseQueries();

    ISrmDrawer(const ISrmDrawer &) = delete;
    ISrmDrawer &operator=(const ISrmDrawer &) = delete;

    // The element array, m_elementCount entries; an entry may be null.
    virtual IOglElement **elements() = 0;
    virtual const IOglElement *const *elements() const = 0;
    // One IOglElement::State value per element.
    virtual const int *elementStates() const = 0;
    // Draws the elements; secondPass is the picking pass (see the class comment).
    virtual void drawElements(const VAZevir::Ray &viewRay, bool secondPass) = 0;
    // The manipulator centre; the origin here.
    virtual VAZevir::Point center() const;
    // Writes the manipulator's three world axes; the world axes X, Y, Z here.
    virtual void worldAxesDir(VAZevir::Vector *axes) const;
    // Recomputes the element states for the current drag state and view (null when there is no
    // ray); nothing here.
    virtual void setElementStates(const VAZevir::Ray *viewRay);

    // Hover test at pixel (OpenGL window coordinates): the element with the most samples in the
    // 2 x 2 pixels at the pixel becomes the hovered one (the highest index among equal counts;
    // none when no pickable element covers a sample). Refused (false, nothing changes) unless
    // idle. True when the hovered element changed.
    bool overNewElement(const VAZevir::Ray &viewRay, const QPoint &pixel);
    // Mouse press: a hovered pickable element becomes the view's active element and the drawer
    // selected; otherwise no element is active and the drawer stays idle. Returns the active
    // element.
    IOglElement *selectElement(const VAZevir::Ray &viewRay);
    // Drag start: the drawer is dragging, and the active element, if any, starts its drag.
    // Returns the active element.
    IOglElement *startDragEvent(const VAZevir::Ray &viewRay);
    // Drag end and mouse release: nothing hovered, no active element, idle.
    void endDragEvent();
    void deselectEvent();

    int state() const { return m_state; }
    // The point a tool snapped to (three floats), or null for none.
    void setSnappedAt(const float *point);

    // The dispatcher's manipulator subscriber, the view's context record and the dispatcher.
    IEventSubscriber *subscriber() const;
    OglContext *oglContext() const { return m_context; }
    const IEventDispatcher *core() const { return m_dispatcher; }

protected:
    // 0 idle, 1 an element is selected, 2 dragging.
    int m_state;
    // Index of the element under the mouse; -1 for none.
    int m_hovered;
    // One occlusion query name per element, and the sample counts of the last hover test; null
    // until the first hover test with elements.
    unsigned int *m_queries;
    unsigned int *m_samples;
    int m_elementCount;
    OglContext *m_context;
    const IEventDispatcher *m_dispatcher;
    // The snapped point; all -1000 when there is none.
    float m_snappedAt[3];
};

} // namespace LTOVNodes
