#pragma once

// Small 3D node classes shared by the scene-graph tests: a plain scene node with terminals of
// chosen masks and switchable hooks, a material dispatcher that records what it is told, and a
// listener that records the events it hears.

#include "lton_descriptors.h"
#include "lton_materialdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include "ltn_nodepublisher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace OVNodesTest {

using LTNodes::NodeSubscriber;
using LTOVNodes::OVNode;
using LTOVNodes::OVNodeDescriptor;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::OVTerminal;

// A node type of the tests, not one of the built-in ones.
inline const OVNodeDescriptor &testNodeType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.ovnode"),
        QUuid(QStringLiteral("{0a0a0a0a-1111-2222-3333-444444444444}")),
        QStringLiteral("Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scene node with whatever terminals a test adds. Counts its trace hooks, can fail on trace
// start, and can pose as another node type (type).
class TestNode : public OVNode
{
public:
    explicit TestNode(const QString &name = QString(), int uid = 0)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, name, nullptr)
        , OVNode(uid, name, nullptr)
        , container(this, QStringLiteral("testnode"), QString())
        , type(&testNodeType())
    { }

    OVTerminal *input(const QString &name, unsigned mask)
    {
        return addTerminal(name, mask, 0, VAZevir::HelpItem());
    }
    OVTerminal *output(const QString &name, unsigned mask)
    {
        return addTerminal(name, 0, mask, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const OVNodeDescriptor *descriptor() const override { return type; }

    int onTraceStart() override
    {
        ++traceStarts;
        if (journal)
            journal->append(QStringLiteral("start ") + name());
        return traceStartResult;
    }
    void onTraceStop() override
    {
        ++traceStops;
        if (journal)
            journal->append(QStringLiteral("stop ") + name());
    }

    LTNodes::NodeParameterContainer container;
    const OVNodeDescriptor *type;
    int traceStartResult = 0;
    int traceStarts = 0;
    int traceStops = 0;
    QStringList *journal = nullptr;
};

// A node with one geometry input "in" (8) and one geometry output "out" (9): a shape or a
// transform in a geometry chain.
inline TestNode *geometryNode(const QString &name)
{
    auto *n = new TestNode(name);
    n->input(QStringLiteral("in"), 8);
    n->output(QStringLiteral("out"), 9);
    return n;
}

inline int linkGeometry(OVNode *from, OVNode *to)
{
    return from->connect(QStringLiteral("out"), to, QStringLiteral("in"));
}

// The material dispatcher type and the image texture type as the scene graph knows them.
inline const OVNodeDescriptor &dispatcherType()
{
    static const OVNodeDescriptor type(QStringLiteral("matdispatcher"),
        QUuid(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4")),
        QStringLiteral("Material Dispatcher"), QString(), nullptr, nullptr, nullptr);
    return type;
}

inline const OVNodeDescriptor &imageTextureType()
{
    static const OVNodeDescriptor type(QStringLiteral("material.texture.image"),
        QUuid(QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}")), QStringLiteral("Texture"),
        QString(), nullptr, nullptr, nullptr);
    return type;
}

// A material dispatcher that writes every call it gets into a journal.
class FakeDispatcher : public TestNode, public LTOVNodes::IMaterialDispatcher
{
public:
    explicit FakeDispatcher(QStringList *calls)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("dispatcher"), nullptr)
        , TestNode(QStringLiteral("dispatcher"))
        , calls(calls)
    {
        type = &dispatcherType();
    }

    QList<LTOVNodes::UvPainter *> uvPainters() const override { return painters; }
    void imageNodeAdded(LTNodes::Node *node) override
    {
        calls->append(QStringLiteral("added ") + node->name());
    }
    void imageNodeDeleted(LTNodes::Node *node) override
    {
        calls->append(QStringLiteral("deleted ") + node->name());
    }
    void populatePainterList() override { calls->append(QStringLiteral("populate")); }
    void flushPainterList() override { calls->append(QStringLiteral("flush")); }

    QStringList *calls;
    QList<LTOVNodes::UvPainter *> painters;
};

inline TestNode *imageTexture(const QString &name)
{
    auto *n = new TestNode(name);
    n->type = &imageTextureType();
    return n;
}

// Records every event it hears.
class Recorder : public NodeSubscriber
{
public:
    struct Heard
    {
        LTNodes::Node *node;
        Event event;
    };

    void notify(LTNodes::Node *node, Event event) override { heard.append(Heard {node, event}); }

    QList<LTNodes::Node *> nodesFor(Event event) const
    {
        QList<LTNodes::Node *> nodes;
        for (const Heard &h : heard) {
            if (h.event == event)
                nodes.append(h.node);
        }
        return nodes;
    }

    QList<Heard> heard;
};

} // namespace OVNodesTest
