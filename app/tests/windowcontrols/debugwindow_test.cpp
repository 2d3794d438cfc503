// The node-graph debug window on the offscreen platform over a window-less core: the hierarchy of
// the scene's nodes at every depth with addresses and uids, the list of node types, the "Refresh"
// button per tab and the form.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovdebugwindow.h"
#include "ui_ovdebugwindow.h"

#include "itracer.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace CoreTest;

// Gives the form the tree's Address column must show: the pointer as an unsigned decimal number,
// without a 0x prefix.
QString decimalAddress(const LTNodes::Node *node)
{
    return QString::number(reinterpret_cast<quintptr>(node));
}

// Keeps the row order, so comparing two results checks order and duplicates as well as content.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The scene: "Outer" holding a noise and "Middle", which holds "Inner" with a shape in it.
class DebugWindowTest : public ::testing::Test
{
protected:
    // The core takes the host's address and the window takes the core's, so the members must stay
    // declared as host, core, window. They are then built in that order and destroyed in reverse,
    // the window first.
    DebugWindowTest()
        : core(&host)
        , window(nullptr, &core)
    { }

    void SetUp() override
    {
        // Comes before the addNode calls, which look up node types by their path.
        registerNodeTypes();
        root = core.tracer()->graph();
        outer = root->addSubGraph(-1);
        outer->setName(QStringLiteral("Outer"));
        noise = outer->addNode(QStringLiteral("material.generator.noise"), -1);
        middle = outer->addSubGraph(-1);
        middle->setName(QStringLiteral("Middle"));
        inner = middle->addSubGraph(-1);
        inner->setName(QStringLiteral("Inner"));
        shape = inner->addNode(QStringLiteral("geometry.shape"), -1);
        ASSERT_TRUE(outer && noise && middle && inner && shape);
    }

    QTreeWidget *tree() const { return window.form().nodeGraphTreeWidget; }
    QListWidget *list() const { return window.form().availableNodesListWidget; }

    FakeCoreHost host;
    OVCore core;
    OVDebugWindow window;
    LTOVNodes::OVNodeGraph *root = nullptr;
    LTOVNodes::OVNodeGraph *outer = nullptr;
    LTOVNodes::OVNodeGraph *middle = nullptr;
    LTOVNodes::OVNodeGraph *inner = nullptr;
    LTOVNodes::OVNode *noise = nullptr;
    LTOVNodes::OVNode *shape = nullptr;
};

TEST_F(DebugWindowTest, TheHierarchyNestsEveryGraphExpanded)
{
    window.refreshNodeGraphDisplay();
    // Fatal on a mismatch, because the loop below uses the row index to fetch the node from root.
    ASSERT_EQ(tree()->topLevelItemCount(), root->nodeList().size());

    // Every row names its node, and every graph's rows stand below its own row, in node order.
    std::function<void(QTreeWidgetItem *, LTNodes::Node *)> check
        = [&](QTreeWidgetItem *row, LTNodes::Node *node) {
              // Traces pile up as the check calls itself, so a failure deep down prints the whole
              // chain, such as Outer, Middle, Inner.
              SCOPED_TRACE(node->name().toStdString());
              EXPECT_EQ(row->text(0), node->name());
              EXPECT_EQ(row->text(1), decimalAddress(node));
              EXPECT_EQ(row->text(2), QString::number(node->graphUid()));
              // The flags are compared whole, so a row that could also be edited or dragged would
              // fail.
              EXPECT_EQ(row->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
              // A node that is no graph gives a null toNodeGraph() and so an empty list, which
              // means its row must have no children.
              const QList<LTNodes::Node *> children
                  = node->toNodeGraph() ? node->toNodeGraph()->nodeList() : QList<LTNodes::Node *>();
              // Returns from this call of the lambda only, which keeps row->child(i) in range
              // below while the other rows are still checked.
              ASSERT_EQ(row->childCount(), children.size());
              if (!children.isEmpty())
                  EXPECT_TRUE(row->isExpanded());
              for (int i = 0; i < children.size(); ++i)
                  check(row->child(i), children.at(i));
          };
    QTreeWidgetItem *outerRow = nullptr;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
        check(tree()->topLevelItem(i), root->node(i));
        // Found by pointer, so the test doesn't depend on where Outer stands among the root's
        // nodes.
        if (root->node(i) == outer)
            outerRow = tree()->topLevelItem(i);
    }
    // Three levels down: Outer > Middle > Inner > the shape.
    ASSERT_NE(outerRow, nullptr);
    ASSERT_EQ(outerRow->childCount(), 2);
    // Rows follow the order of adding: under Outer the noise is row 0 and Middle row 1, and Inner
    // is Middle's only child.
    QTreeWidgetItem *innerRow = outerRow->child(1)->child(0);
    ASSERT_NE(innerRow, nullptr);
    EXPECT_EQ(innerRow->text(0), QStringLiteral("Inner"));
    ASSERT_EQ(innerRow->childCount(), 1);
    EXPECT_EQ(innerRow->child(0)->text(1), decimalAddress(shape));

    // A second refresh rebuilds rather than adds.
    window.refreshNodeGraphDisplay();
    // Rows added to the old ones would double this count.
    EXPECT_EQ(tree()->topLevelItemCount(), root->nodeList().size());
}

TEST_F(DebugWindowTest, AvailableNodesListEachTypeOnceWithItsUuid)
{
    window.refreshAvailableNodeList();
    const QStringList first = listTexts(list());
    window.refreshAvailableNodeList();
    // The second refresh must give the same rows again, neither doubled nor reordered.
    EXPECT_EQ(listTexts(list()), first);

    QStringList expected;
    for (const LTOVNodes::OVNodeDescriptor *type : *root->availableNodeList())
        expected << type->path + QStringLiteral(" -> ") + type->uuid.toString();
    EXPECT_EQ(first, expected);
    // The expected list is read from the graph at run time and would change along with it, so this
    // literal pins one path and uuid.
    EXPECT_TRUE(first.contains(
        QStringLiteral("geometry.shape -> {19d3a33a-2e91-4de9-a1fd-9612c400bfc6}")));
    // The 36 characters are the 32 lower-case hex digits and 4 hyphens of a uuid. The path may be
    // empty but may not hold white space.
    const QRegularExpression form(QStringLiteral("^\\S* -> \\{[0-9a-f-]{36}\\}$"));
    for (const QString &text : first)
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
    // Unlike the tree's rows, these can be edited.
    EXPECT_EQ(list()->item(0)->flags(),
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
}

TEST_F(DebugWindowTest, RefreshActsOnTheCurrentTab)
{
    QTabWidget *tabs = window.form().tabWidget;
    EXPECT_EQ(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    window.form().refreshButton->click();
    EXPECT_GT(list()->count(), 0);
    // The tree is still empty, so neither opening the window nor a click on the other tab fills
    // it.
    EXPECT_EQ(tree()->topLevelItemCount(), 0);

    // Emptied so that a click on the hierarchy tab that also refilled this list would show.
    list()->clear();
    tabs->setCurrentIndex(0);
    window.form().refreshButton->click();
    EXPECT_GT(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(DebugWindowTest, TheFormHoldsTheTabsAboveTheTextOutput)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("OVDebugWindow"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(window.size(), QSize(944, 535));
    const Ui_OVDebugWindow &form = window.form();
    EXPECT_EQ(form.splitter->orientation(), Qt::Vertical);
    // In a vertical splitter index 0 is on top, so index 1 puts the text output below the tabs.
    EXPECT_EQ(form.splitter->widget(1), window.debugEdit());
    EXPECT_EQ(form.refreshButton->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(form.tabWidget->tabText(0), QStringLiteral("NodeGraph Hierarchy"));
    EXPECT_EQ(form.tabWidget->tabText(1), QStringLiteral("Available Nodes"));
    const QStringList headers {tree()->headerItem()->text(0), tree()->headerItem()->text(1),
        tree()->headerItem()->text(2)};
    EXPECT_EQ(headers, (QStringList {"Node", "Address", "UID"}));
    EXPECT_EQ(tree()->columnWidth(0), 200);
    EXPECT_TRUE(window.debugEdit()->acceptRichText());
}

} // namespace
