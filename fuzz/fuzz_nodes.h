#pragma once

// The node types of the fuzz targets that read node-graph documents: one node type with
// terminals, parameters of every kind and a state and preview of its own, and one graph type.
// Documents saved over these types are the seeds of those targets, so the type names and uuids
// stay as they are.

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

namespace FuzzNodes {

using LTNodes::Node;
using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using LTNodes::Terminal;

// A node with two inputs and an output, parameters of the keyframed kinds and of the others,
// and a value of its own in its element ("extra").
class FuzzNode : public Node
{
public:
    static const NodeDescriptor &type()
    {
        static const NodeDescriptor d(QStringLiteral("fuzz.node"),
            QUuid(QStringLiteral("{5a1e0c4e-0b9d-4c3f-9a57-6f1d2e3b4c5d}")),
            QStringLiteral("Fuzz Node"), QString(),
            [](int uid) -> Node * { return new FuzzNode(uid); });
        return d;
    }

    explicit FuzzNode(int uid)
        : NodePublisher(this)
        , Node(uid, QString(), nullptr)
        , container(this, QStringLiteral("fuzznode"), QString())
    {
        addTerminal(new Terminal(this, QStringLiteral("in"), 3, 0, VAZevir::HelpItem()));
        addTerminal(new Terminal(this, QStringLiteral("aux"), 1, 0, VAZevir::HelpItem()));
        addTerminal(new Terminal(this, QStringLiteral("out"), 0, 3, VAZevir::HelpItem()));

        VAZevir::ParameterList main(QStringLiteral("main"), true);
        main.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("size"),
            QStringLiteral("Size"), &container, size, 3, 0.0f, 100.0f, 1.0f, false, 1));
        main.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("count"),
            QStringLiteral("Count"), &container, &count, 1, -10, 10, 0, false, 1));
        main.parameters.append(new VAZevir::ColorParameter(
            QStringLiteral("tint"), QStringLiteral("Tint"), &container, &tint, 1));
        container.paramLists().append(main);

        const VAZevir::ListItem items[] = {{1, QStringLiteral("One")}, {5, QStringLiteral("Five")}};
        VAZevir::ParameterList look(QStringLiteral("look"), true);
        look.parameters.append(new VAZevir::ListParameter(
            QStringLiteral("mode"), QStringLiteral("Mode"), &container, &mode, items, 2, 1, 1));
        look.parameters.append(new VAZevir::StringParameter(
            QStringLiteral("label"), QStringLiteral("Label"), &container, &label, false, 1));
        container.paramLists().append(look);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const NodeDescriptor *descriptor() const override { return &type(); }

    int storeStateSpecific(QDomDocument &, QDomElement &element, bool) const override
    {
        element.setAttribute(QStringLiteral("extra"), QString::number(extra));
        return 0;
    }
    int loadStateSpecific(const QDomElement &element) override
    {
        extra = element.attribute(QStringLiteral("extra")).toInt();
        return 0;
    }

    // Its "extra" value chooses its preview: none for 0, else an image of (extra mod 1000) by
    // (extra / 1000 mod 1000) pixels, which may be larger than a node picture's preview block.
    int getPreview(QImage *image) const override
    {
        if (extra == 0)
            return -1;
        if (image) {
            const unsigned code = unsigned(extra);
            *image = QImage(int(code % 1000), int(code / 1000 % 1000), QImage::Format_ARGB32);
            image->fill(Qt::darkCyan);
        }
        return 0;
    }

    // Storage first: the parameters, owned by the container, go before what they point at.
    float size[3] = {1.0f, 1.0f, 1.0f};
    int count = 0;
    VAZevir::Color tint {1.0f, 1.0f, 1.0f, 1.0f};
    int mode = 1;
    QString label;
    int extra = 0;
    LTNodes::NodeParameterContainer container;
};

// A concrete graph; nested graphs share the descriptor list of the root.
class FuzzGraph : public NodeGraph
{
public:
    static const NodeDescriptor &type()
    {
        static const NodeDescriptor d(QStringLiteral("fuzz.graph"),
            QUuid(QStringLiteral("{5a1e0c4e-0b9d-4c3f-9a57-6f1d2e3b4c5e}")),
            QStringLiteral("Fuzz Graph"), QString(),
            [](int) -> Node * { return new FuzzGraph(nullptr); });
        return d;
    }

    explicit FuzzGraph(NodeGraph *parent)
        : NodePublisher(this)
        , Node(0, QStringLiteral("Graph"), parent)
        , NodeGraph(parent)
    {
        static QList<const NodeDescriptor *> types {&FuzzNode::type(), &FuzzGraph::type()};
        setAvailableNodeList(&types);
    }

    const NodeDescriptor *descriptor() const override { return &type(); }
};

} // namespace FuzzNodes
