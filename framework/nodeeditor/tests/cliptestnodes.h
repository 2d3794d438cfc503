#pragma once

// Node and graph classes for the copy, paste, drop and undo tests of the node-graph editor: a
// "Sphere" node type with a few parameters, the image-effect script node type (known by its
// uuid), a graph whose container carries the lock bit in "visibilityFlags" and that creates both
// types and sub-graphs of its own kind, a log of destroyed graphs, and the settings sandbox and
// scene-object cleanup the tests share.

#include "ltf_ngobject.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

namespace ClipTest {

// Bit 0x1000 of a graph's "visibilityFlags": the object may be edited.
constexpr int unlockedBit = 0x1000;

const LTNodes::NodeDescriptor &sphereType();
const LTNodes::NodeDescriptor &scriptType();
const LTNodes::NodeDescriptor &graphType();

// The names of the clip graphs destroyed so far, in order (tests that care clear it first).
inline QStringList &destroyedGraphs()
{
    static QStringList names;
    return names;
}

// A node with an input and an output and the parameters "radius" (float 0..10, default 1),
// "segments" (int 3..64, default 16) and "label" (string, default empty) in the list "Main".
// Named by its type ("Sphere") until it is given a name.
class SphereNode : public LTNodes::Node
{
public:
    explicit SphereNode(int uid = 0, const LTNodes::NodeDescriptor *type = &sphereType())
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , container(this, QStringLiteral("sphere"), QStringLiteral("Sphere"))
        , type(type)
    {
        using namespace VAZevir;
        addTerminal(new LTNodes::Terminal(this, QStringLiteral("in"), 2, 0, HelpItem()));
        addTerminal(new LTNodes::Terminal(this, QStringLiteral("out"), 0, 2, HelpItem()));
        ParameterList main(QStringLiteral("Main"), true);
        main.parameters << new NumGroupParameter<float>(QStringLiteral("radius"),
            QStringLiteral("Radius"), &container, nullptr, 1, 0.0f, 10.0f, 1.0f, false, 1);
        main.parameters << new NumGroupParameter<int>(QStringLiteral("segments"),
            QStringLiteral("Segments"), &container, nullptr, 1, 3, 64, 16, false, 1);
        main.parameters << new StringParameter(QStringLiteral("label"), QStringLiteral("Label"),
            &container, nullptr, QString(), false, 1);
        container.paramLists().append(main);
    }

    float radius() const { return container.getFloatParam(QStringLiteral("radius"), 0); }
    int segments() const { return container.getIntParam(QStringLiteral("segments"), 0); }
    QString label() const
    {
        return static_cast<const VAZevir::StringParameter *>(
            container.getParamByName(QStringLiteral("label")))
            ->value();
    }
    void set(float radius, int segments, const QString &label)
    {
        container.setFloatParam(QStringLiteral("radius"), radius);
        container.setIntParam(QStringLiteral("segments"), segments);
        static_cast<VAZevir::StringParameter *>(container.getParamByName(QStringLiteral("label")))
            ->setValue(label, false);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return type; }

    LTNodes::NodeParameterContainer container;
    const LTNodes::NodeDescriptor *type;
};

// A graph of the clip types whose container holds "visibilityFlags" (unlocked at the start).
// Sub-graphs are clip graphs too.
class ClipGraph : public LTNodes::NodeGraph
{
public:
    explicit ClipGraph(LTNodes::NodeGraph *parent = nullptr)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("Graph"), parent)
        , LTNodes::NodeGraph(parent)
    {
        setAvailableNodeList(&types());
        VAZevir::ParameterList object(QStringLiteral("object"), true);
        object.parameters << new VAZevir::NumGroupParameter<int>(QStringLiteral("visibilityFlags"),
            QStringLiteral("Visibility"), paramContainer(), nullptr, 1, 0, 0xffff, unlockedBit,
            false, 1);
        paramContainer()->paramLists().append(object);
    }
    ~ClipGraph() override { destroyedGraphs().append(name()); }

    const LTNodes::NodeDescriptor *descriptor() const override { return &graphType(); }

    void setLocked(bool locked)
    {
        paramContainer()->setIntParam(QStringLiteral("visibilityFlags"), locked ? 0 : unlockedBit);
    }
    SphereNode *addSphere(const QString &name = QString())
    {
        auto *node = static_cast<SphereNode *>(addNode(sphereType().path, -1));
        if (node && !name.isEmpty())
            node->setName(name);
        return node;
    }
    ClipGraph *addClipSubGraph(const QString &name)
    {
        auto *graph = static_cast<ClipGraph *>(addSubGraph(-1));
        graph->setName(name);
        return graph;
    }

private:
    static const QList<const LTNodes::NodeDescriptor *> &types()
    {
        static const QList<const LTNodes::NodeDescriptor *> list {&sphereType(), &scriptType()};
        return list;
    }
};

inline const LTNodes::NodeDescriptor &sphereType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("test.sphere"),
        QUuid(QStringLiteral("{7c0de5a1-0000-4000-8000-000000000001}")), QStringLiteral("Sphere"),
        QString(), [](int uid) -> LTNodes::Node * { return new SphereNode(uid); });
    return type;
}

// The image-effect script node type is known by its uuid.
inline const LTNodes::NodeDescriptor &scriptType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("test.script"),
        QUuid(QStringLiteral("{c1ddf186-9bb1-4894-982d-7f137306138b}")), QStringLiteral("Script"),
        QString(), [](int uid) -> LTNodes::Node * { return new SphereNode(uid, &scriptType()); });
    return type;
}

inline const LTNodes::NodeDescriptor &graphType()
{
    static const LTNodes::NodeDescriptor type(QStringLiteral("test.clipgraph"),
        QUuid(QStringLiteral("{7c0de5a1-0000-4000-8000-000000000002}")),
        QStringLiteral("Clip Graph"), QString(),
        [](int) -> LTNodes::Node * { return new ClipGraph(nullptr); });
    return type;
}

// Deletes the scene objects of every sub-graph inside graph, at any depth, leaving the graphs
// (which the tests' top-level graphs then delete with their nodes).
inline void deleteSceneObjectsIn(LTNodes::NodeGraph *graph)
{
    for (LTNodes::Node *node : graph->nodeList()) {
        LTNodes::NodeGraph *subGraph = node->toNodeGraph();
        if (!subGraph)
            continue;
        deleteSceneObjectsIn(subGraph);
        if (LTNGObject *object = LTNGObject::objectOf(subGraph)) {
            subGraph->setNGObjectPtr(nullptr);
            object->nullifyNodeGraph();
            delete object;
        }
    }
}

// Points QSettings at an empty temporary folder while it lives.
class SettingsSandbox
{
public:
    SettingsSandbox()
        : organization(QCoreApplication::organizationName())
        , application(QCoreApplication::applicationName())
    {
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("NodeClipboardTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings().clear();
    }
    ~SettingsSandbox()
    {
        QSettings().clear();
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(application);
    }

private:
    QTemporaryDir folder;
    QString organization;
    QString application;
};

} // namespace ClipTest
