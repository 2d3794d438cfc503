// The node dock tabs and the dock around them on the offscreen platform over a window-less core:
// the available-node tree built from the root scene graph's types (categories, sub-categories,
// skipped ids, labels, sorting, flags, the drag payload a node-graph view inserts), the help of the
// current type, the object-parameters panel through selection, node deletion and its removal, the
// "Current Node" page, and the dock's tabs and forwarding.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovcustombrowser.h"
#include "ovnodedocktabwidget.h"
#include "ovnodegrapheditor.h"
#include "ovnodegrapheditordock.h"
#include "ui_ovnodedocktabwidget.h"
#include "ui_ovnodegrapheditordock.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltnodedescription.h"
#include "ltparamatom.h"
#include "ltparamcrucial.h"
#include "ltu_params.h"
#include "ltui_itemmodeldata.h"
#include "ltui_titlebar.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace CoreTest;

// A type whose id has four parts, offered to the scene's root before the tree is built.
LTNodes::Node *createNothing(int)
{
    return nullptr;
}
const LTOVNodes::OVNodeDescriptor fourPartType(QStringLiteral("material.generator.noise.fine"),
    QUuid(QStringLiteral("{5d0b3a1e-7c44-4a6f-9b1e-2f6c0d8e4a11}")), QStringLiteral("Fine Noise"),
    QString(), createNothing, nullptr, nullptr);

// Every row of tree, depth first.
void forEachRow(QTreeWidget *tree, const std::function<void(QTreeWidgetItem *)> &visit)
{
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *row) {
        visit(row);
        for (int i = 0; i < row->childCount(); ++i)
            walk(row->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
}

// The labels from the top level down to row.
QStringList labelPath(QTreeWidgetItem *row)
{
    QStringList path;
    for (QTreeWidgetItem *at = row; at; at = at->parent())
        path.prepend(at->text(0));
    return path;
}

QTreeWidgetItem *entryOfType(QTreeWidget *tree, const QString &typeId)
{
    QTreeWidgetItem *found = nullptr;
    forEachRow(tree, [&](QTreeWidgetItem *row) {
        if (row->data(0, OVNodeDockTabWidget::TypeIdRole).toString() == typeId)
            found = row;
    });
    return found;
}

// Delivers a drag of mime onto the view's viewport at position, as a drop from a browser.
void dropOnView(LTNGNodeGraphView &view, const QMimeData &mime, const QPoint &position)
{
    QDragEnterEvent enter(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(QPointF(position), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
}

int countOfType(const LTNodes::NodeGraph *graph, const QString &typeId)
{
    int count = 0;
    for (const LTNodes::Node *node : graph->nodeList()) {
        if (node->descriptor() && node->descriptor()->path == typeId)
            ++count;
    }
    return count;
}

// The scene: one object "Ball" (a sphere shape and its transform) under the root; the dock built
// as the main window builds it, with an editor attached.
class NodeDockTest : public ::testing::Test
{
protected:
    NodeDockTest()
        : core(&host)
    { }

    void SetUp() override
    {
        registerNodeTypes();
        root = core.tracer()->graph();
        root->setNGUndoStackPtr(core.undoStack());
        ASSERT_TRUE(root->addNodeType(&fourPartType));
        ball = addSphereGraph(core, QStringLiteral("Ball"));
        ASSERT_TRUE(ball.graph && ball.shape && ball.transform);
        core.updateAfterChangingGraph(nullptr);
        ballObject = LTNGObject::objectOf(ball.graph);
        ASSERT_NE(ballObject, nullptr);

        editor = std::make_unique<OVNodeGraphEditor>();
        editor->setCore(&core);
        dock = std::make_unique<OVNodeGraphEditorDock>(nullptr, &core);
        editor->setDock(dock.get());
        tabs = dock->nodeDockTabWidget();
    }

    void TearDown() override
    {
        dock.reset();
        if (editor)
            editor->fastMaterialPreview().wait();
        editor.reset();
    }

    QTreeWidget *tree() const { return tabs->form().availableNodesTreeWidget; }
    QString helpText() const
    {
        return tabs->form().nodeDescriptionWidget->findChild<QTextEdit *>()->toPlainText();
    }
    QVBoxLayout *currentNodeLayout() const
    {
        return qobject_cast<QVBoxLayout *>(tabs->form().currentNodeScrollArea->widget()->layout());
    }
    QWidget *importantNodesContent() const { return tabs->form().importantNodeScrollArea->widget(); }

    FakeCoreHost host;
    OVCore core;
    LTOVNodes::OVNodeGraph *root = nullptr;
    SceneObjectGraph ball;
    LTNGObject *ballObject = nullptr;
    std::unique_ptr<OVNodeGraphEditor> editor;
    std::unique_ptr<OVNodeGraphEditorDock> dock;
    OVNodeDockTabWidget *tabs = nullptr;
};

// --- The available-node tree ----------------------------------------------------------------------

TEST_F(NodeDockTest, TypesArePlacedByTheDottedPartsOfTheirIds)
{
    struct Case
    {
        const char *typeId;
        QStringList path; // empty: no row
    };
    const Case cases[] = {
        {"aux.camera", {}},
        {"material.generator.noise.fine", {}},
        {"matdispatcher", {"Material Dispatcher"}},
        {"geometry.shape", {"Geometry", "Shape"}},
        {"material.generator.noise", {"Material", "Generator", "Noise"}},
        {"material.material", {"Material", "Material"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeId);
        QTreeWidgetItem *row = entryOfType(tree(), QString::fromLatin1(c.typeId));
        if (c.path.isEmpty()) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(labelPath(row), c.path);
        EXPECT_EQ(row->data(0, OVNodeDockTabWidget::DragKindRole).toString(),
            QStringLiteral("Insert:NodePath"));
        EXPECT_EQ(row->childCount(), 0);
    }
    // The skipped category has no row of its own either.
    forEachRow(tree(), [](QTreeWidgetItem *row) { EXPECT_NE(row->text(0), QStringLiteral("Aux")); });
}

TEST_F(NodeDockTest, RowKindsCarryTheirFlagsAndLabels)
{
    int categories = 0;
    int subCategories = 0;
    int entries = 0;
    forEachRow(tree(), [&](QTreeWidgetItem *row) {
        const bool entry = row->data(0, OVNodeDockTabWidget::TypeIdRole).isValid();
        const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        SCOPED_TRACE(labelPath(row).join(QLatin1Char('/')).toStdString());
        if (entry) {
            ++entries;
            EXPECT_EQ(row->flags(), base | Qt::ItemIsDragEnabled);
        } else if (!row->parent()) {
            ++categories;
            EXPECT_EQ(row->flags(), base);
            EXPECT_FALSE(row->data(0, OVNodeDockTabWidget::DragKindRole).isValid());
        } else {
            ++subCategories;
            EXPECT_EQ(row->flags(), base | Qt::ItemIsEditable);
        }
        if (!entry) {
            // Only the first character is raised: "generator" gives "Generator".
            EXPECT_FALSE(row->text(0).isEmpty());
            EXPECT_EQ(row->text(0), OVNodeDockTabWidget::firstCharToUpper(row->text(0).toLower()))
                << "an id part with capitals inside would show them unchanged";
        }
    });
    EXPECT_GT(categories, 0);
    EXPECT_GT(subCategories, 0);
    // Every listed type of at most three parts outside "aux" has one entry.
    int listable = 0;
    for (const LTOVNodes::OVNodeDescriptor *type : *root->availableNodeList()) {
        const QStringList parts = type->path.split(QLatin1Char('.'));
        if (parts.size() <= 3 && parts.first() != QLatin1String("aux"))
            ++listable;
    }
    EXPECT_EQ(entries, listable);
    EXPECT_EQ(tree()->columnWidth(0), 160);
    EXPECT_FALSE(tree()->acceptDrops());
    EXPECT_EQ(tree()->headerItem()->text(0), QStringLiteral("Type"));
}

TEST(NodeDockLabels, FirstCharToUpperRaisesOnlyTheFirstCharacter)
{
    const std::pair<const char *, const char *> cases[]
        = {{"material", "Material"}, {"matDispatcher", "MatDispatcher"}, {"x", "X"}, {"", ""},
            {"Geometry", "Geometry"}, {"9lives", "9lives"}};
    for (const auto &c : cases) {
        EXPECT_EQ(OVNodeDockTabWidget::firstCharToUpper(QString::fromLatin1(c.first)),
            QString::fromLatin1(c.second));
    }
}

TEST_F(NodeDockTest, EveryLevelIsSortedAndEntriesMixWithCategories)
{
    auto expectSorted = [](const QStringList &labels) {
        for (int i = 1; i < labels.size(); ++i)
            EXPECT_LE(QString::localeAwareCompare(labels.at(i - 1), labels.at(i)), 0)
                << labels.at(i - 1).toStdString() << " before " << labels.at(i).toStdString();
    };
    QStringList top;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        top << tree()->topLevelItem(i)->text(0);
    expectSorted(top);
    forEachRow(tree(), [&](QTreeWidgetItem *row) {
        QStringList children;
        for (int i = 0; i < row->childCount(); ++i)
            children << row->child(i)->text(0);
        expectSorted(children);
    });
    // The category "Material" and the top-level entry "Material Dispatcher" stand side by side.
    const int category = top.indexOf(QStringLiteral("Material"));
    const int dispatcher = top.indexOf(QStringLiteral("Material Dispatcher"));
    ASSERT_GE(category, 0);
    EXPECT_EQ(dispatcher, category + 1);
}

TEST_F(NodeDockTest, AnEntryDragsAsTheItemModelPayloadThatAGraphViewInserts)
{
    QTreeWidgetItem *noise = entryOfType(tree(), QStringLiteral("material.generator.noise"));
    ASSERT_NE(noise, nullptr);
    tree()->setCurrentItem(noise);
    const QModelIndex index = tree()->currentIndex();
    std::unique_ptr<QMimeData> mime(tree()->model()->mimeData({index}));
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat(QLatin1String(LTItemModelData::mimeType)));
    QMap<int, QVariant> values;
    ASSERT_TRUE(
        LTItemModelData::readRoles(mime->data(QLatin1String(LTItemModelData::mimeType)),
            {Qt::DisplayRole, 256, 257}, values));
    EXPECT_EQ(values.value(Qt::DisplayRole).toString(), QStringLiteral("Noise"));
    EXPECT_EQ(values.value(256).toString(), QStringLiteral("Insert:NodePath"));
    EXPECT_EQ(values.value(257).toString(), QStringLiteral("material.generator.noise"));

    LTNGNodeGraphView view(nullptr);
    view.resize(400, 300);
    view.setObject(ball.graph);
    const int before = countOfType(ball.graph, QStringLiteral("material.generator.noise"));
    dropOnView(view, *mime, QPoint(120, 90));
    EXPECT_EQ(countOfType(ball.graph, QStringLiteral("material.generator.noise")), before + 1);
}

TEST_F(NodeDockTest, TheHelpFollowsTheCurrentRow)
{
    QTreeWidgetItem *material = entryOfType(tree(), QStringLiteral("material.material"));
    ASSERT_NE(material, nullptr);
    tree()->setCurrentItem(material);
    const QString materialHelp = helpText();
    EXPECT_FALSE(materialHelp.isEmpty());

    // A type that makes no node leaves the text as it was.
    QTreeWidgetItem *fine = new QTreeWidgetItem(*material);
    fine->setData(0, OVNodeDockTabWidget::TypeIdRole, fourPartType.path);
    material->parent()->addChild(fine);
    tree()->setCurrentItem(fine);
    EXPECT_EQ(helpText(), materialHelp);

    // Category rows, sub-category rows and no row at all clear it.
    tree()->setCurrentItem(material);
    tree()->setCurrentItem(material->parent());
    EXPECT_TRUE(helpText().isEmpty());
    tree()->setCurrentItem(material);
    ASSERT_FALSE(helpText().isEmpty());
    QTreeWidgetItem *generator = entryOfType(tree(), QStringLiteral("material.generator.noise"));
    ASSERT_NE(generator, nullptr);
    tree()->setCurrentItem(generator->parent());
    EXPECT_TRUE(helpText().isEmpty());
    tree()->setCurrentItem(material);
    tree()->setCurrentItem(nullptr);
    EXPECT_TRUE(helpText().isEmpty());
}

TEST_F(NodeDockTest, ADoubleClickChangesNothing)
{
    tabs->availableNodesButton()->click();
    QTreeWidgetItem *noise = entryOfType(tree(), QStringLiteral("material.generator.noise"));
    ASSERT_NE(noise, nullptr);
    const int nodesBefore = ball.graph->nodeList().size();
    const int rowsBefore = tree()->topLevelItemCount();
    emit tree()->itemDoubleClicked(noise, 0);
    EXPECT_EQ(ball.graph->nodeList().size(), nodesBefore);
    EXPECT_EQ(tree()->topLevelItemCount(), rowsBefore);
    EXPECT_EQ(tabs->currentMode(), 2);
    EXPECT_EQ(noise->text(0), QStringLiteral("Noise"));
}

// --- Pages, buttons and the object-parameters panel ------------------------------------------------

TEST_F(NodeDockTest, PagesAreBuiltOnceWhenTheEditorIsAttached)
{
    OVNodeDockTabWidget fresh;
    EXPECT_EQ(fresh.currentMode(), 2);
    EXPECT_EQ(fresh.importantNodesButton(), nullptr);
    EXPECT_EQ(fresh.form().availableNodesTreeWidget->topLevelItemCount(), 0);

    // Attached: "Object Parameters" is shown and checked; the buttons stand in the title bar.
    EXPECT_EQ(tabs->currentMode(), 1);
    ASSERT_NE(tabs->importantNodesButton(), nullptr);
    EXPECT_TRUE(tabs->importantNodesButton()->isChecked());
    const QStringList buttons {tabs->importantNodesButton()->text(),
        tabs->currentNodeButton()->text(), tabs->availableNodesButton()->text()};
    EXPECT_EQ(buttons, (QStringList {"Object Parameters", "Current Node", "Available Nodes"}));
    EXPECT_EQ(tabs->form().titleBar->findChildren<QToolButton *>().size(), 3);

    // A second attachment builds nothing again.
    const int rows = tree()->topLevelItemCount();
    tabs->setNodeGraphEditor(editor.get());
    EXPECT_EQ(tree()->topLevelItemCount(), rows);
    EXPECT_EQ(tabs->form().titleBar->findChildren<QToolButton *>().size(), 3);

    const std::pair<QToolButton *, int> clicks[] = {{tabs->availableNodesButton(), 2},
        {tabs->currentNodeButton(), 0}, {tabs->importantNodesButton(), 1}};
    for (const auto &click : clicks) {
        click.first->click();
        EXPECT_EQ(tabs->currentMode(), click.second);
        EXPECT_TRUE(click.first->isChecked());
    }
}

TEST_F(NodeDockTest, ASelectedObjectGetsAPanelWithoutAChangeOfPage)
{
    tabs->availableNodesButton()->click();
    dock->setSelectedObject(ballObject);
    EXPECT_EQ(tabs->object(), ballObject);
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    EXPECT_TRUE(importantNodesContent()->isAncestorOf(tabs->crucialPanel()));
    EXPECT_EQ(tabs->currentMode(), 2);
    EXPECT_TRUE(tabs->isVisibleTo(dock.get()));

    // Another call replaces the panel; none passes none on and drops it.
    QPointer<LTParamCrucial> first = tabs->crucialPanel();
    dock->setSelectedObject(ballObject);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(tabs->crucialPanel(), nullptr);
    dock->setSelectedObject(nullptr);
    EXPECT_EQ(tabs->object(), nullptr);
    EXPECT_EQ(tabs->crucialPanel(), nullptr);
    EXPECT_EQ(tabs->currentMode(), 2);

    // With an existing panel the button only switches the page.
    dock->setSelectedObject(ballObject);
    QPointer<LTParamCrucial> kept = tabs->crucialPanel();
    tabs->importantNodesButton()->click();
    EXPECT_EQ(tabs->crucialPanel(), kept.data());
    EXPECT_EQ(tabs->currentMode(), 1);
}

// A dock on screen whose "Object Parameters" page is not the one shown, or a dock not shown in a
// window that is: the panel is made when the page shows, for the object selected last, and for
// none once that object is gone.
TEST_F(NodeDockTest, APanelNobodyCanSeeIsMadeWhenItsPageIsShown)
{
    dock->show();
    tabs->availableNodesButton()->click();
    dock->setSelectedObject(ballObject);
    EXPECT_EQ(tabs->object(), ballObject);
    EXPECT_EQ(tabs->crucialPanel(), nullptr);

    tabs->importantNodesButton()->click();
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    EXPECT_TRUE(importantNodesContent()->isAncestorOf(tabs->crucialPanel()));
    EXPECT_TRUE(tabs->crucialPanel()->isVisible());
    EXPECT_FALSE(tabs->crucialPanel()->atoms().isEmpty());

    // Selected while the page is shown: made at once, and visible at once.
    dock->setSelectedObject(ballObject);
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    EXPECT_TRUE(tabs->crucialPanel()->isVisible());

    // A panel waiting for its page, and its object deleted in the meantime.
    auto *lone = new LTNGObject(nullptr);
    tabs->availableNodesButton()->click();
    dock->setSelectedObject(lone);
    EXPECT_EQ(tabs->crucialPanel(), nullptr);
    delete lone;
    tabs->importantNodesButton()->click();
    EXPECT_EQ(tabs->crucialPanel(), nullptr);

    // A dock that is not shown in a window that is (the side panel shows another panel). The
    // dock goes back to the fixture, which deletes it, before anything is checked.
    QWidget window;
    dock->setParent(&window);
    dock->hide();
    window.show();
    dock->setSelectedObject(ballObject);
    const bool madeWhileHidden = tabs->crucialPanel() != nullptr;
    dock->show();
    const LTParamCrucial *madeAtShow = tabs->crucialPanel();
    const bool withRows = madeAtShow && !madeAtShow->atoms().isEmpty();
    dock->setParent(nullptr);
    EXPECT_FALSE(madeWhileHidden);
    EXPECT_NE(madeAtShow, nullptr);
    EXPECT_TRUE(withRows);
}

TEST_F(NodeDockTest, ClearedWidgetsComeBackOnlyForALivingObject)
{
    dock->setSelectedObject(ballObject);
    tabs->currentNodeButton()->click();
    dock->deleteCrucialWidgets();
    EXPECT_EQ(tabs->crucialPanel(), nullptr);
    EXPECT_EQ(tabs->currentMode(), 1);
    EXPECT_TRUE(tabs->importantNodesButton()->isChecked());
    EXPECT_EQ(tabs->object(), ballObject);
    tabs->importantNodesButton()->click();
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    EXPECT_EQ(tabs->crucialPanel()->findChildren<LTParamAtom *>().size(),
        tabs->crucialPanel()->atoms().size());

    // An object deleted after the widgets were dropped gives no panel.
    auto *lone = new LTNGObject(nullptr);
    dock->setSelectedObject(lone);
    dock->deleteCrucialWidgets();
    delete lone;
    EXPECT_EQ(tabs->object(), nullptr);
    tabs->importantNodesButton()->click();
    EXPECT_EQ(tabs->crucialPanel(), nullptr);
    EXPECT_EQ(tabs->currentMode(), 1);
}

TEST_F(NodeDockTest, ADeletedNodeTakesThePanelAndItsPictureOffThePages)
{
    dock->setSelectedObject(ballObject);
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    ASSERT_FALSE(tabs->crucialPanel()->atoms().isEmpty());
    LTNodes::Node *shown = tabs->crucialPanel()->atoms().first()->node();
    ASSERT_NE(shown, nullptr);
    auto picture = std::make_unique<LTNGNode>(shown);
    dock->selectedNodeChanged(picture.get());
    dock->setSelectedObject(ballObject);
    tabs->availableNodesButton()->click();

    // Another node of no panel row leaves both.
    LTNodes::Node *other = shown == ball.shape ? ball.transform : ball.shape;
    if (!tabs->crucialPanel()->containsNodeParameter(other)) {
        dock->nodeAboutToBeDeleted(other);
        EXPECT_NE(tabs->crucialPanel(), nullptr);
        EXPECT_EQ(tabs->shownNodePicture(), picture.get());
    }

    dock->nodeAboutToBeDeleted(shown);
    EXPECT_EQ(tabs->crucialPanel(), nullptr);
    EXPECT_EQ(tabs->shownNodePicture(), nullptr);
    EXPECT_EQ(currentNodeLayout()->indexOf(picture.get()), -1);
    EXPECT_EQ(tabs->currentMode(), 2);
    // A second call is harmless; the picture was not deleted here.
    dock->nodeAboutToBeDeleted(shown);
    dock->nodeAboutToBeDeleted(nullptr);
    EXPECT_EQ(tabs->currentMode(), 2);
    EXPECT_EQ(LTNGNode::of(shown), picture.get());
}

TEST_F(NodeDockTest, AnEditInThePanelBecomesAnUndoStepOfTheScene)
{
    dock->setSelectedObject(ballObject);
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    ASSERT_FALSE(tabs->crucialPanel()->atoms().isEmpty());
    LTParamAtom *atom = tabs->crucialPanel()->atoms().first();
    const int before = core.undoStack()->count();
    emit tabs->crucialPanel()->addParamUndo(atom, new QBuffer);
    EXPECT_EQ(core.undoStack()->count(), before + 1);

    // Without an editor the snapshot is freed (the leak checker sees to it).
    OVNodeDockTabWidget bare;
    bare.setCore(&core);
    bare.setNodeGraphEditor(nullptr);
    bare.adjustUI(ballObject);
    ASSERT_NE(bare.crucialPanel(), nullptr);
    ASSERT_FALSE(bare.crucialPanel()->atoms().isEmpty());
    emit bare.crucialPanel()->addParamUndo(bare.crucialPanel()->atoms().first(), new QBuffer);
    EXPECT_EQ(core.undoStack()->count(), before + 1);
}

// --- The "Current Node" page -----------------------------------------------------------------------

TEST_F(NodeDockTest, APlainNodeShowsItsPictureAndHidesTheOneBefore)
{
    auto shape = std::make_unique<LTNGNode>(ball.shape);
    auto transform = std::make_unique<LTNGNode>(ball.transform);
    tabs->availableNodesButton()->click();
    dock->selectedNodeChanged(nullptr);
    EXPECT_EQ(tabs->currentMode(), 2);

    dock->selectedNodeChanged(shape.get());
    EXPECT_EQ(tabs->currentMode(), 0);
    EXPECT_TRUE(tabs->currentNodeButton()->isChecked());
    EXPECT_EQ(tabs->shownNodePicture(), shape.get());
    EXPECT_TRUE(tabs->form().currentNodeScrollArea->widget()->isAncestorOf(shape.get()));
    EXPECT_FALSE(shape->isHidden());

    dock->selectedNodeChanged(transform.get());
    EXPECT_EQ(tabs->shownNodePicture(), transform.get());
    EXPECT_EQ(currentNodeLayout()->indexOf(shape.get()), -1);
    EXPECT_GE(currentNodeLayout()->indexOf(transform.get()), 0);
    EXPECT_TRUE(shape->isHidden());
    EXPECT_FALSE(transform->isHidden());
    // A plain node stays on "Current Node" and builds no panel.
    EXPECT_EQ(tabs->currentMode(), 0);
    EXPECT_EQ(tabs->crucialPanel(), nullptr);

    // The shown picture goes with its node: the page forgets it.
    transform.reset();
    EXPECT_EQ(tabs->shownNodePicture(), nullptr);
    dock->selectedNodeChanged(shape.get());
    EXPECT_EQ(tabs->shownNodePicture(), shape.get());
}

TEST_F(NodeDockTest, AnObjectsGraphNodeShowsItsLastNodeAndThenItsParameters)
{
    ASSERT_EQ(ball.graph->lastNode(), ball.transform);
    ASSERT_EQ(LTNGNode::of(ball.transform), nullptr);
    auto graphPicture = std::make_unique<LTNGNode>(ball.graph);
    dock->selectedNodeChanged(graphPicture.get());
    LTNGNode *made = LTNGNode::of(ball.transform);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tabs->shownNodePicture(), made);
    EXPECT_EQ(tabs->currentMode(), 1);
    EXPECT_TRUE(tabs->importantNodesButton()->isChecked());
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    // The next selection reuses the picture made for the last node.
    dock->selectedNodeChanged(graphPicture.get());
    EXPECT_EQ(LTNGNode::of(ball.transform), made);
    EXPECT_EQ(tabs->shownNodePicture(), made);

    // An object whose graph is empty: the graph node's own picture, then the object's panel.
    LTOVNodes::OVNodeGraph *empty = root->addSubGraph(-1);
    ASSERT_NE(empty, nullptr);
    empty->setName(QStringLiteral("Empty"));
    // The object takes its graph out of the root when it goes.
    auto emptyObject = std::make_unique<LTNGObject>(empty);
    ASSERT_EQ(core.findObjectOfNode(empty), emptyObject.get());
    auto emptyPicture = std::make_unique<LTNGNode>(empty);
    tabs->currentNodeButton()->click();
    dock->selectedNodeChanged(emptyPicture.get());
    EXPECT_EQ(tabs->shownNodePicture(), emptyPicture.get());
    EXPECT_TRUE(made->isHidden());
    EXPECT_EQ(tabs->currentMode(), 1);
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    dock->deleteCrucialWidgets();
    emptyPicture.reset();
    emptyObject.reset();
}

// --- The dock -------------------------------------------------------------------------------------

TEST_F(NodeDockTest, TheDockStartsOnNodesBesideTheCustomLibrary)
{
    const Ui_OVNodeGraphEditorDock &form = dock->form();
    EXPECT_EQ(dock->size(), QSize(653, 458));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(form.tabWidget->currentIndex(), 0);
    ASSERT_EQ(form.tabWidget->count(), 2);
    EXPECT_EQ(form.tabWidget->tabText(0), QStringLiteral("Nodes"));
    EXPECT_EQ(form.tabWidget->tabText(1), QStringLiteral("Custom"));
    EXPECT_EQ(form.tabWidget->widget(1), dock->customBrowser());
    EXPECT_TRUE(form.nodesTab->isAncestorOf(tabs));
    EXPECT_EQ(tabs->core(), &core);
    EXPECT_EQ(tabs->nodeGraphEditor(), editor.get());
    EXPECT_EQ(dock->customBrowser()->objectName(), QStringLiteral("customTab"));
}

} // namespace
