#pragma once

// Small node and graph classes for the node-graph editor's tests: a node with whatever terminals
// a test adds and, when asked, a preview picture of a chosen size and colour; a concrete graph
// that creates such nodes by type name; and a list of which test nodes are alive.

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

namespace NGTest {

// Every NGTest node alive, to tell deleted nodes from living ones.
inline QSet<const LTNodes::Node *> &liveNodes()
{
    static QSet<const LTNodes::Node *> nodes;
    return nodes;
}

inline bool isAlive(const LTNodes::Node *node)
{
    return liveNodes().contains(node);
}

const LTNodes::NodeDescriptor &nodeType();
const LTNodes::NodeDescriptor &graphType();

class TestNode : public LTNodes::Node
{
public:
    explicit TestNode(const QString &name = QString(), int uid = 0)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, name, nullptr)
        , container(this, QStringLiteral("ngtestnode"), QString())
    {
        liveNodes().insert(this);
    }
    ~TestNode() override { liveNodes().remove(this); }

    LTNodes::Terminal *input(const QString &terminalName, unsigned mask = 2)
    {
        return terminalWith(terminalName, mask, 0);
    }
    LTNodes::Terminal *output(const QString &terminalName, unsigned mask = 2)
    {
        return terminalWith(terminalName, 0, mask);
    }
    LTNodes::Terminal *terminalWith(const QString &terminalName, unsigned in, unsigned out)
    {
        auto *t = new LTNodes::Terminal(this, terminalName, in, out, VAZevir::HelpItem());
        addTerminal(t);
        return t;
    }
    // From now on the node has a preview: a picture of size (the size the node is given when
    // invalid) filled with colour.
    void givePreview(const QColor &colour, const QSize &size = QSize())
    {
        previewColour = colour;
        previewSize = size;
        hasPreview = true;
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return &nodeType(); }
    int getPreview(QImage *image) const override
    {
        if (!hasPreview)
            return -1;
        if (image) {
            if (previewSize.isValid())
                *image = QImage(previewSize, QImage::Format_ARGB32);
            image->fill(previewColour);
        }
        return 0;
    }

    LTNodes::NodeParameterContainer container;
    bool hasPreview = false;
    QColor previewColour;
    QSize previewSize;
};

// A concrete graph whose descriptor list holds the test node type.
class TestGraph : public LTNodes::NodeGraph
{
public:
    explicit TestGraph(LTNodes::NodeGraph *parent = nullptr)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("Graph"), parent)
        , LTNodes::NodeGraph(parent)
    {
        setAvailableNodeList(&types());
        liveNodes().insert(this);
    }
    ~TestGraph() override { liveNodes().remove(this); }

    const LTNodes::NodeDescriptor *descriptor() const override { return &graphType(); }

    // A new test node added with the next free uid.
    TestNode *add(const QString &name = QString())
    {
        auto *node = new TestNode(name);
        addNode(node, -1);
        return node;
    }

private:
    static const QList<const LTNodes::NodeDescriptor *> &types()
    {
        static const QList<const LTNodes::NodeDescriptor *> list {&nodeType()};
        return list;
    }
};

inline const LTNodes::NodeDescriptor &nodeType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("test.ngnode"),
        QUuid(QStringLiteral("{5e1a7c00-0000-4000-8000-000000000001}")),
        QStringLiteral("Test Node"), QString(),
        [](int uid) -> LTNodes::Node * { return new TestNode(QString(), uid); });
    return type;
}

inline const LTNodes::NodeDescriptor &graphType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("test.nggraph"),
        QUuid(QStringLiteral("{5e1a7c00-0000-4000-8000-000000000002}")),
        QStringLiteral("Test Graph"), QString(),
        [](int) -> LTNodes::Node * { return new TestGraph(nullptr); });
    return type;
}

} // namespace NGTest
