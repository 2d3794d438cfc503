#pragma once

// A node type with help and a graph that knows it: the scratch graph of the description panels'
// tests. The node's container carries the help item that the panels show for the type.

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltu_params.h"

#include <QList>
#include <QUrl>
#include <QUuid>

namespace HelpTest {

class HelpNode : public LTNodes::Node
{
public:
    explicit HelpNode(int uid)
        : NodePublisher(this)
        , Node(uid, QString(), nullptr)
        , container(this, QStringLiteral("noise"), QStringLiteral("Noise"))
    {
        VAZevir::HelpItem help(QStringLiteral("Noise"), QStringLiteral("<p>Makes noise.</p>"));
        help.addLink(VAZevir::HelpLink(
            QStringLiteral("Perlin"), QUrl(QStringLiteral("https://noise.example/perlin"))));
        container.helpItem() = help;
    }

    static const LTNodes::NodeDescriptor &type()
    {
        static const LTNodes::NodeDescriptor descriptor(QStringLiteral("texture.noise"),
            QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}")),
            QStringLiteral("Noise"), QString(),
            [](int uid) -> LTNodes::Node * { return new HelpNode(uid); });
        return descriptor;
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return &type(); }

    LTNodes::NodeParameterContainer container;
};

// A top-level graph whose only creatable type is HelpNode.
class ScratchGraph : public LTNodes::NodeGraph
{
public:
    ScratchGraph()
        : NodePublisher(this)
        , Node(0, QStringLiteral("Graph"), nullptr)
        , NodeGraph(nullptr)
    {
        m_types.append(&HelpNode::type());
        setAvailableNodeList(&m_types);
    }

    const LTNodes::NodeDescriptor *descriptor() const override { return &graphType(); }

private:
    static const LTNodes::NodeDescriptor &graphType()
    {
        static const LTNodes::NodeDescriptor descriptor(QStringLiteral("test.graph"),
            QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abce}")),
            QStringLiteral("Graph"), QString(), nullptr);
        return descriptor;
    }

    QList<const LTNodes::NodeDescriptor *> m_types;
};

} // namespace HelpTest
