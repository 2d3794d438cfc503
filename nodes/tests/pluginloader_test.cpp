#include "ltn_node.h"
#include "ltn_pluginloader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLibrary>

using LTNodes::NodeDescriptor;
using LTNodes::NodePluginLibraries;

namespace {

// The folder of the test plug-in: a library whose nodes are plain nodes, beside a text file.
const QString PluginFolder = QStringLiteral(NODESTEST_PLUGIN_DIR);

int plainCounter(const char *function)
{
    QLibrary lib(QDir(PluginFolder).filePath(QStringLiteral("libnodestest_plainnodeplugin.so")));
    const auto counter = reinterpret_cast<int (*)()>(lib.resolve(function));
    return counter ? counter() : -1;
}

int takeAllCalls = 0;
int takeNoneCalls = 0;

bool takeAll(const NodeDescriptor *)
{
    ++takeAllCalls;
    return true;
}

bool takeNone(const NodeDescriptor *)
{
    ++takeNoneCalls;
    return false;
}

} // namespace

// Two graph kinds read the same folder: the library is initialised once for both, each kind
// keeps what its acceptor takes, and each acceptor is asked once per descriptor.
TEST(NodePluginLibraries, OneLoadingServesEveryGraphKind)
{
    const QList<const NodeDescriptor *> first = NodePluginLibraries::load(PluginFolder, takeAll);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.at(0)->path, QStringLiteral("plugin.plain"));
    EXPECT_TRUE(NodePluginLibraries::load(PluginFolder, takeNone).isEmpty());
    EXPECT_EQ(NodePluginLibraries::load(PluginFolder, takeAll), first);
    EXPECT_TRUE(NodePluginLibraries::load(PluginFolder, takeNone).isEmpty());

    EXPECT_EQ(plainCounter("plainInitNodesCalls"), 1);
    EXPECT_EQ(takeAllCalls, 1);
    EXPECT_EQ(takeNoneCalls, 1);
}

TEST(NodePluginLibraries, OnlyAnExistingAbsoluteFolderIsSearched)
{
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(PluginFolder));
    const struct
    {
        QString folder;
    } cases[] = {
        {QString()},
        {QStringLiteral(".")},
        {QStringLiteral("../") + QDir(PluginFolder).dirName()},
        {PluginFolder + QStringLiteral("/missing")},
        // A file is no folder.
        {PluginFolder + QStringLiteral("/notes.txt")},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(NodePluginLibraries::load(c.folder, takeAll).isEmpty()) << qPrintable(c.folder);
    QDir::setCurrent(current);
}
