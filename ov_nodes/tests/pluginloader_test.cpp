#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_pluginloader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using LTOVNodes::OVNodeDescriptor;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::PluginNodeLibraries;

namespace {

// The folder of the test plug-ins: the full node library, a library without "initNodes", a
// library of plain (not 3D) nodes and a text file.
const QString PluginFolder = QStringLiteral(OVTEST_PLUGIN_DIR);

int callCounter(const char *library, const char *function)
{
    QLibrary lib(QDir(PluginFolder).filePath(QLatin1String(library)));
    const auto counter = reinterpret_cast<int (*)()>(lib.resolve(function));
    return counter ? counter() : -1;
}

int initNodesCalls()
{
    return callCounter("libovtest_nodeplugin.so", "initNodesCalls");
}

// Restores the process-wide plug-in folder and the current directory after each test.
class PluginLibraries : public ::testing::Test
{
protected:
    void SetUp() override { m_currentDir = QDir::currentPath(); }
    void TearDown() override
    {
        LTNodes::NodeGraph::setNodesPath(QString());
        QDir::setCurrent(m_currentDir);
    }

private:
    QString m_currentDir;
};

} // namespace

TEST_F(PluginLibraries, TheTestFolderHoldsWhatTheTestsExpect)
{
    QDir folder(PluginFolder);
    EXPECT_TRUE(folder.isAbsolute());
    EXPECT_TRUE(folder.exists(QStringLiteral("notes.txt")));
    EXPECT_TRUE(folder.exists(QStringLiteral("libovtest_nodeplugin.so")));
    EXPECT_TRUE(folder.exists(QStringLiteral("libovtest_noinitplugin.so")));
    EXPECT_TRUE(folder.exists(QStringLiteral("libovtest_plainnodeplugin.so")));
}

TEST_F(PluginLibraries, OnlyAnExistingAbsoluteFolderIsSearched)
{
    EXPECT_TRUE(PluginNodeLibraries::load(QString()).isEmpty());
    EXPECT_TRUE(PluginNodeLibraries::load(PluginFolder + QStringLiteral("/missing")).isEmpty());
    // Relative paths would search the current directory.
    ASSERT_TRUE(QDir::setCurrent(PluginFolder));
    EXPECT_TRUE(PluginNodeLibraries::load(QStringLiteral(".")).isEmpty());
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(PluginFolder).absolutePath()));
    EXPECT_TRUE(PluginNodeLibraries::load(QFileInfo(PluginFolder).fileName()).isEmpty());

    OVNodeGraph root(nullptr, nullptr);
    EXPECT_EQ(root.enumerateNodes(QStringLiteral(".")), 0);
    EXPECT_EQ(root.availableNodeList()->size(), 47);
}

TEST_F(PluginLibraries, ARootAppendsThePluginTypesAndTheirTools)
{
    OVNodeGraph root(nullptr, nullptr);
    ASSERT_EQ(root.availableNodeList()->size(), 47);
    EXPECT_EQ(root.enumerateNodes(PluginFolder), 2);

    const QList<const OVNodeDescriptor *> &types = *root.availableNodeList();
    ASSERT_EQ(types.size(), 49);
    EXPECT_EQ(types.mid(0, 47), LTOVNodes::BuiltinNodeTypes::list());
    EXPECT_EQ(types.at(47)->path, QStringLiteral("plugin.first"));
    EXPECT_EQ(types.at(48)->path, QStringLiteral("plugin.second"));
    EXPECT_EQ(initNodesCalls(), 1);
    EXPECT_EQ(callCounter("libovtest_noinitplugin.so", "descriptorRequestsOfNoInitPlugin"), 0);

    // The plug-in's node class stands on the program's 3D node classes.
    LTOVNodes::OVNode *node = root.addNode(QStringLiteral("plugin.first"), -1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->descriptor(), types.at(47));
    EXPECT_EQ(root.objectList(), QList<LTOVNodes::OVNode *>({node}));
}

TEST_F(PluginLibraries, EveryRootGetsTheTypesOfOneLoading)
{
    LTNodes::NodeGraph::setNodesPath(PluginFolder);
    OVNodeGraph first(nullptr, nullptr);
    OVNodeGraph second(nullptr, nullptr);
    ASSERT_EQ(first.availableNodeList()->size(), 49);
    EXPECT_EQ(*second.availableNodeList(), *first.availableNodeList());
    EXPECT_EQ(initNodesCalls(), 1);

    // The plug-in's tool follows the 40 built-in ones.
    const QList<const LTOVNodes::ToolDescriptor *> &tools = *second.availableToolList();
    ASSERT_EQ(tools.size(), 41);
    EXPECT_EQ(tools.last()->name, QStringLiteral("Plugin Tool"));
    EXPECT_EQ(tools.last()->status({&second}, nullptr), 1);

    // Sub-graphs share the root's list and do not enumerate.
    OVNodeGraph *object = first.addSubGraph(-1);
    EXPECT_EQ(object->availableNodeList()->size(), 49);
    EXPECT_EQ(object->enumerateNodes(PluginFolder), -1);
}

// A library of another graph kind in the same folder is loaded and initialised, but its
// descriptors, which make no scene node, are not taken (nor read as 3D descriptors).
TEST_F(PluginLibraries, TypesThatMakeNoSceneNodeAreRefused)
{
    OVNodeGraph root(nullptr, nullptr);
    EXPECT_EQ(root.enumerateNodes(PluginFolder), 2);
    OVNodeGraph second(nullptr, nullptr);
    EXPECT_EQ(second.enumerateNodes(PluginFolder), 2);
    for (const OVNodeDescriptor *type : *second.availableNodeList())
        EXPECT_NE(type->path, QStringLiteral("plugin.plain"));
    EXPECT_EQ(callCounter("libovtest_plainnodeplugin.so", "plainInitNodesCalls"), 1);
    // Its one type was tested once, with one node made.
    EXPECT_EQ(callCounter("libovtest_plainnodeplugin.so", "plainNodesMade"), 1);
}
