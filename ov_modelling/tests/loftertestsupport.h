#pragma once

// What the lofted object's tests share: a host that pushes the tools' commands on an undo stack,
// a scene with one object graph holding a lofter, and small polyline networks.

#include "lton_lofter.h"
#include "lton_lofterdrawer.h"
#include "lton_modellingtypes.h"

#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltu_statusobserver.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <QBuffer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <initializer_list>
#include <memory>
#include <vector>

namespace LofterTest {

using Polyline = Facetry::PolylineT<Facetry::Vec3>;

// Counts what a lofting reports.
class CountingObserver : public VAZevir::StatusObserver
{
public:
    explicit CountingObserver(int *completions)
        : completions(completions)
    { }
    void started() override { }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { ++*completions; }
    bool cancelationRequested() override { return false; }

    int *completions;
};

// The host as the application core is for the tools: commands go on an undo stack (which runs
// their redo at once); a null change, a redraw, a removal notice and a progress request are
// recorded. The progress observer it hands out counts its completed runs.
class StackHost : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &title) override
    {
        progressTitles.append(title);
        return new CountingObserver(&completedRuns);
    }
    void notifyChange(QUndoCommand *command) override
    {
        if (!command) {
            ++changesWithoutCommand;
            return;
        }
        stack.push(command);
    }
    void redrawScene() override { ++redraws; }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) override
    {
        removedGraphs.append(graph);
        // The graph is still in the scene when the host hears of it.
        graphsInSceneWhenRemoved.append(graph && graph->parentGraph());
    }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &list) override { buffers = list; }
    void showStatusMessage(const QString &text) override { statusMessages.append(text); }

    QUndoStack stack;
    QStringList statusMessages;
    QStringList progressTitles;
    int completedRuns = 0;
    int changesWithoutCommand = 0;
    int redraws = 0;
    QList<LTNodes::NodeGraph *> removedGraphs;
    QList<bool> graphsInSceneWhenRemoved;
    QList<QBuffer *> buffers;
};

// Registers the node types and tools once for the program (idempotent).
inline void registerTypes()
{
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
}

// A root that lists the lofter type first of what the test needs, and one object graph "Object"
// holding one lofter node.
struct LofterScene
{
    LofterScene()
        : root(nullptr, nullptr)
    {
        registerTypes();
        root.addNodeType(&LTOVNodes::NodeLofter::m_descriptor);
        object = root.addSubGraph(-1);
        object->setName(QStringLiteral("Object"));
        lofter = dynamic_cast<LTOVNodes::NodeLofter *>(
            object->addNode(LTOVNodes::NodeLofter::m_descriptor.uuid.toString(), -1));
    }

    LTOVNodes::LofterDrawer::LofterShared &shared() const
    {
        return *LTOVNodes::LofterDrawer::shared(lofter);
    }
    QList<LTOVNodes::OVNodeGraph *> graphs() const { return {object}; }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *object = nullptr;
    LTOVNodes::NodeLofter *lofter = nullptr;
};

inline Polyline line(std::initializer_list<Facetry::Vec3> points)
{
    Polyline result;
    for (const Facetry::Vec3 &p : points)
        result.pushBack(p);
    return result;
}

// A straight line from a to b through its midpoint (exact in float for the values used).
inline Polyline segment(const Facetry::Vec3 &a, const Facetry::Vec3 &b)
{
    return line({a, Facetry::Vec3((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2), b});
}

// The four sides of the unit square in the z = 0 plane, each running counterclockwise: bottom,
// right, top, left. Together they close into one face.
inline std::vector<Polyline> squareSides(float z = 0.0f)
{
    const Facetry::Vec3 a(0, 0, z), b(1, 0, z), c(1, 1, z), d(0, 1, z);
    return {segment(a, b), segment(b, c), segment(c, d), segment(d, a)};
}

// A line of one point per x value on the x axis at height y: a distinct, recognisable polyline.
inline Polyline marked(float y, int points = 2)
{
    Polyline result;
    for (int i = 0; i < points; ++i)
        result.pushBack(Facetry::Vec3(float(i), y, 0.0f));
    return result;
}

inline bool samePolyline(const Polyline &a, const Polyline &b)
{
    if (a.size() != b.size())
        return false;
    for (unsigned int i = 0; i < a.size(); ++i) {
        if (!(a.getPoint(int(i)) == b.getPoint(int(i))))
            return false;
    }
    return true;
}

inline bool samePolylines(const std::vector<Polyline> &a, const std::vector<Polyline> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!samePolyline(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace LofterTest
