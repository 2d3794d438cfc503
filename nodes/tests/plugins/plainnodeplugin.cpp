// A plug-in node library of no particular graph kind: one type whose nodes are plain
// LTNodes::Node objects. Graph kinds that take only their own node classes refuse it; it counts
// how often it is initialised and how often its node type is made. The node-graph core's classes
// come from the program that loads it.

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include <QtGlobal>

namespace {

int initCalls = 0;
int nodesMade = 0;

const LTNodes::NodeDescriptor &plainType();

class PlainNode : public LTNodes::Node
{
public:
    explicit PlainNode(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , m_container(this, QStringLiteral("plainnode"), QString())
    { }

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return &plainType(); }

private:
    LTNodes::NodeParameterContainer m_container;
};

LTNodes::Node *createPlainNode(int uid)
{
    ++nodesMade;
    return new PlainNode(uid);
}

const LTNodes::NodeDescriptor &plainType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("plugin.plain"),
        QUuid(QStringLiteral("{6a6a6a6a-1111-2222-3333-444444444444}")), QStringLiteral("Plain"),
        QString(), createPlainNode);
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
    return 1;
}

Q_DECL_EXPORT const LTNodes::NodeDescriptor *getNodeDescriptor(int index)
{
    return index == 0 ? &plainType() : nullptr;
}

// For the tests: how often initNodes was called, and how many nodes the factory made.
Q_DECL_EXPORT int plainInitNodesCalls()
{
    return initCalls;
}

Q_DECL_EXPORT int plainNodesMade()
{
    return nodesMade;
}
}
