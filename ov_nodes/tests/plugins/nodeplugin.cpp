// A plug-in node library for the tests: two node types that make 3D scene nodes (the second with
// a tool table) and a null descriptor between them. It offers one descriptor until the first is
// read, then three, like a library that grows while it is enumerated. The 3D layer's classes come
// from the program that loads it.

#include "lton_descriptors.h"
#include "lton_ovnode.h"

#include <QtGlobal>

namespace {

int initCalls = 0;
bool firstRead = false;

class PluginNode : public LTOVNodes::OVNode
{
public:
    PluginNode(int uid, const LTOVNodes::OVNodeDescriptor *type)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , OVNode(uid, QString(), nullptr)
        , m_container(this, QStringLiteral("pluginnode"), QString())
        , m_type(type)
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return m_type; }

private:
    LTNodes::NodeParameterContainer m_container;
    const LTOVNodes::OVNodeDescriptor *m_type;
};

const LTOVNodes::OVNodeDescriptor &firstType();
const LTOVNodes::OVNodeDescriptor &secondType();

LTNodes::Node *createPluginNode(int uid)
{
    return new PluginNode(uid, &firstType());
}

LTNodes::Node *createSecondPluginNode(int uid)
{
    return new PluginNode(uid, &secondType());
}

LTOVNodes::ITool *createTool(const QList<LTOVNodes::OVNodeGraph *> &, LTOVNodes::IEventDispatcher *,
    LTOVNodes::IToolCallback *, VAZevir::IParameterContainer *)
{
    return nullptr;
}

int toolStatus(const QList<const LTOVNodes::OVNodeGraph *> &, VAZevir::IParameterContainer **)
{
    return 1;
}

const LTOVNodes::ToolDescriptor *pluginTools()
{
    static const LTOVNodes::ToolDescriptor rows[] = {
        {QStringLiteral("Plugin Tool"),
            QUuid(QStringLiteral("{5e5e5e5e-1111-2222-3333-444444444444}")),
            QStringLiteral("Tool.Object.Modifier"), QStringLiteral("A tool of a plug-in"),
            QStringLiteral("PluginIcon"), QStringLiteral("Plugin Tool"), QKeySequence(), 0,
            createTool, toolStatus, nullptr},
        {},
    };
    return rows;
}

const LTOVNodes::OVNodeDescriptor &firstType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("plugin.first"),
        QUuid(QStringLiteral("{5f5f5f5f-1111-2222-3333-444444444444}")),
        QStringLiteral("Plugin First"), QString(), createPluginNode, nullptr, nullptr);
    return type;
}

const LTOVNodes::OVNodeDescriptor &secondType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("plugin.second"),
        QUuid(QStringLiteral("{5f5f5f5f-2222-2222-3333-444444444444}")),
        QStringLiteral("Plugin Second"), QString(), createSecondPluginNode, nullptr, pluginTools());
    return type;
}

} // namespace

extern "C" {

Q_DECL_EXPORT int initNodes()
{
    ++initCalls;
    return 0;
}

Q_DECL_EXPORT int numOfNodes()
{
    return firstRead ? 3 : 1;
}

Q_DECL_EXPORT const LTNodes::NodeDescriptor *getNodeDescriptor(int index)
{
    switch (index) {
    case 0:
        firstRead = true;
        return &firstType();
    case 2:
        return &secondType();
    default:
        return nullptr;
    }
}

// For the tests: how often initNodes was called.
Q_DECL_EXPORT int initNodesCalls()
{
    return initCalls;
}
}
