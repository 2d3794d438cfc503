// The node-graph editor tab on the offscreen platform over a window-less core: the node list with
// its rows, kinds, roles and connection boxes, the goto buttons, the filter and the list's
// synchronisation with the view; the node panel's undoable rename and custom colours; the fast
// material preview with a previewer double that the case holds in the middle of a render.

#include "coretestsupport.h"

#include "ngcmdrenamenode.h"
#include "ovcore.h"
#include "ovfastmaterialpreview.h"
#include "ovnodegrapheditor.h"
#include "ovnodedocktabwidget.h"
#include "ovnodegrapheditordock.h"
#include "ovnodegraphiocallbacks.h"
#include "ui_ovnodegrapheditor.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltu_params.h"
#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"

#include <QComboBox>
#include <QDomDocument>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSemaphore>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace CoreTest;

constexpr int waitMs = 20000;

// A host that records the name each object has when the core asks for its project-browser entry.
class NamingHost : public FakeCoreHost
{
public:
    void updateObject(LTNGObject *object) override
    {
        FakeCoreHost::updateObject(object);
        updatedNames.append(object ? object->name() : QString());
    }
    QStringList updatedNames;
};

// Stands in for the previewer: counts renders, records the graph text it was given and, while
// held, blocks each render until the case releases it. The image is opaque red.
struct PreviewerDouble
{
    std::atomic<int> renders {0};
    std::atomic<bool> hold {false};
    QSemaphore started;
    QSemaphore release;
    QByteArray lastXml;

    OVFastMaterialPreview::Renderer renderer()
    {
        return [this](const OVMaterialPreview::SimplePreviewInput &input) {
            started.release();
            if (hold.load())
                release.acquire();
            lastXml = input.graphXml;
            ++renders;
            auto *image = new QImage(180, 180, QImage::Format_ARGB32);
            image->fill(QColor(200, 0, 0));
            return image;
        };
    }
};

QComboBox *boxOf(QTreeWidgetItem *row, int role)
{
    return static_cast<QComboBox *>(row->data(0, role).value<void *>());
}

QStringList entriesOf(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The scene: one top-level object "Parent" whose graph holds, in this order, the child object
// "Inner" (a sphere), the material child "Paint" (a noise feeding its material node), the plain
// nodes "Twice" (a noise linked to two inputs of "Target"), "Target" (a material node),
// "Linker" (a noise linked to an input of Paint's material) and the shape and transform.
class NodeGraphEditorTest : public ::testing::Test
{
protected:
    NodeGraphEditorTest()
        : core(&host)
    { }

    void SetUp() override
    {
        registerNodeTypes();
        root = core.tracer()->graph();
        root->setNGUndoStackPtr(core.undoStack());
        parent = root->addSubGraph(-1);
        parent->setName(QStringLiteral("Parent"));
        inner = parent->addSubGraph(-1);
        inner->setName(QStringLiteral("Inner"));
        innerShape = inner->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *innerTransform
            = inner->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_EQ(innerShape->connect(QStringLiteral("out"), innerTransform, QStringLiteral("in")),
            0);
        paint = parent->addSubGraph(-1);
        paint->setName(QStringLiteral("Paint"));
        paintNoise = paint->addNode(QStringLiteral("material.generator.noise"), -1);
        paintMaterial = paint->addNode(QStringLiteral("material.material"), -1);
        ASSERT_TRUE(paintNoise && paintMaterial);
        ASSERT_EQ(
            paintNoise->connect(QStringLiteral("out"), paintMaterial, QStringLiteral("color")), 0);
        twice = parent->addNode(QStringLiteral("material.generator.noise"), -1);
        twice->setName(QStringLiteral("Twice"));
        target = parent->addNode(QStringLiteral("material.material"), -1);
        target->setName(QStringLiteral("Target"));
        linker = parent->addNode(QStringLiteral("material.generator.noise"), -1);
        linker->setName(QStringLiteral("Linker"));
        shape = parent->addNode(QStringLiteral("geometry.shape"), -1);
        transform = parent->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_TRUE(twice && target && linker && shape && transform);
        ASSERT_EQ(twice->connect(QStringLiteral("out"), target, QStringLiteral("color")), 0);
        ASSERT_EQ(twice->connect(QStringLiteral("out"), target, QStringLiteral("specColor")), 0);
        ASSERT_EQ(linker->connect(QStringLiteral("out"), paintMaterial, QStringLiteral("reflect")),
            0);
        ASSERT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        core.updateAfterChangingGraph(nullptr);
        parentObject = LTNGObject::objectOf(parent);
        innerObject = LTNGObject::objectOf(inner);
        paintObject = LTNGObject::objectOf(paint);
        ASSERT_TRUE(parentObject && innerObject && paintObject);
        // The graph keeps the order it was built in (it ends in a transform node).
        ASSERT_EQ(parent->nodeList().last(), transform);

        editor = std::make_unique<OVNodeGraphEditor>();
        editor->fastMaterialPreview().setRenderer(previewer.renderer());
        editor->setCore(&core);
        dock = std::make_unique<OVNodeGraphEditorDock>(nullptr, &core);
        editor->setDock(dock.get());
        // As the main window does: the core's selection comes back to the editor.
        QObject::connect(&core, &OVCore::selectedObjectChanged, editor.get(),
            &OVNodeGraphEditor::setSelectedObject);
    }

    void TearDown() override
    {
        previewer.hold = false;
        previewer.release.release(100);
        if (editor)
            editor->fastMaterialPreview().wait();
        editor.reset();
    }

    QTreeWidget *tree() { return editor->form()->treeWidget; }
    LTNGNodeGraphView *view() { return editor->graphView(); }
    QLabel *previewLabel() { return editor->form()->materialPreview; }
    // The label's picture as an image; null while it shows none.
    QImage shownImage() { return previewLabel()->pixmap(Qt::ReturnByValue).toImage(); }

    QTreeWidgetItem *rowNamed(const QString &name)
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (tree()->topLevelItem(i)->text(0) == name)
                return tree()->topLevelItem(i);
        }
        return nullptr;
    }

    QStringList visibleRows()
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (!tree()->topLevelItem(i)->isHidden())
                names << tree()->topLevelItem(i)->text(0);
        }
        return names;
    }

    // Waits for the preview thread and delivers its queued signal.
    void finishRender()
    {
        ASSERT_TRUE(editor->fastMaterialPreview().wait(waitMs));
        QCoreApplication::processEvents();
    }

    NamingHost host;
    OVCore core;
    PreviewerDouble previewer;
    LTOVNodes::OVNodeGraph *root = nullptr;
    LTOVNodes::OVNodeGraph *parent = nullptr;
    LTOVNodes::OVNodeGraph *inner = nullptr;
    LTOVNodes::OVNodeGraph *paint = nullptr;
    LTOVNodes::OVNode *innerShape = nullptr;
    LTOVNodes::OVNode *paintNoise = nullptr;
    LTOVNodes::OVNode *paintMaterial = nullptr;
    LTOVNodes::OVNode *twice = nullptr;
    LTOVNodes::OVNode *target = nullptr;
    LTOVNodes::OVNode *linker = nullptr;
    LTOVNodes::OVNode *shape = nullptr;
    LTOVNodes::OVNode *transform = nullptr;
    LTNGObject *parentObject = nullptr;
    LTNGObject *innerObject = nullptr;
    LTNGObject *paintObject = nullptr;
    std::unique_ptr<OVNodeGraphEditorDock> dock;
    std::unique_ptr<OVNodeGraphEditor> editor;
};

// --- The node list --------------------------------------------------------------------------------

TEST_F(NodeGraphEditorTest, TheListShowsChildGraphsAndPlainNodesWithTheirConnections)
{
    EXPECT_EQ(dock->nodeDockTabWidget()->nodeGraphEditor(), editor.get());
    editor->setSelectedObject(parentObject);
    EXPECT_EQ(view()->nodeGraph(), parent);
    EXPECT_EQ(dock->nodeDockTabWidget()->object(), parentObject);

    EXPECT_FALSE(tree()->rootIsDecorated());
    const int widths[] = {260, 200, 200, 200};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(tree()->columnWidth(column), widths[column]) << column;
    const QStringList headers = {QStringLiteral("Name"), QStringLiteral("Type"),
        QStringLiteral("Input Connections"), QStringLiteral("Output Connections")};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(tree()->headerItem()->text(column), headers.at(column));

    // A top-level object's graph lies in the root graph, which has no object: no parent row.
    const QString paintEntry = QStringLiteral("Paint->Material");
    struct Row
    {
        QString name;
        QString kind;
        LTNodes::Node *node;
        QStringList inputs;
        QStringList outputs;
    };
    const QString twiceName = QStringLiteral("Twice");
    const QString targetName = QStringLiteral("Target");
    const QList<Row> table = {
        {QStringLiteral("Inner"), QStringLiteral("Child Graph (Geometry)"), inner, {}, {}},
        // A graph's terminals are the outward ones of its inner nodes: Linker feeds Paint.
        {QStringLiteral("Paint"), QStringLiteral("Child Graph (Material)"), paint,
            {QStringLiteral("Linker")}, {}},
        // Linked twice to Target: listed twice, in terminal order of Twice's output.
        {twiceName, QStringLiteral("Node (Noise)"), twice, {}, {targetName, targetName}},
        {targetName, QStringLiteral("Node (Material)"), target, {twiceName, twiceName}, {}},
        {QStringLiteral("Linker"), QStringLiteral("Node (Noise)"), linker, {}, {paintEntry}},
        {QStringLiteral("Shape"), QStringLiteral("Node (Shape)"), shape, {},
            {transform->name()}},
        {transform->name(), QStringLiteral("Node (") + transform->descriptor()->caption + ")",
            transform, {QStringLiteral("Shape")}, {}},
    };
    // Child graphs first, then the plain nodes in the graph's node order.
    QList<Row> expected = table.mid(0, 2);
    for (LTNodes::Node *node : parent->nodeList()) {
        for (const Row &row : table) {
            if (row.node == node && !node->toNodeGraph())
                expected.append(row);
        }
    }
    ASSERT_EQ(tree()->topLevelItemCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const Row &row = expected.at(i);
        QTreeWidgetItem *item = tree()->topLevelItem(i);
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(item->text(0), row.name);
        EXPECT_EQ(item->text(1), row.kind);
        EXPECT_EQ(item->data(0, 256).toInt(), row.node->graphUid());
        QComboBox *input = boxOf(item, 257);
        QComboBox *output = boxOf(item, 258);
        ASSERT_TRUE(input && output);
        EXPECT_EQ(tree()->itemWidget(item, 2), input);
        EXPECT_EQ(tree()->itemWidget(item, 3), output);
        EXPECT_EQ(input->property("connectionIndex").toString(), QStringLiteral("inConnectionIndex"));
        EXPECT_EQ(
            output->property("connectionIndex").toString(), QStringLiteral("outConnectionIndex"));
        EXPECT_EQ(entriesOf(input), row.inputs);
        EXPECT_EQ(entriesOf(output), row.outputs);
        for (int e = 0; e < row.outputs.size(); ++e) {
            const int uid = output->property(QStringLiteral("outConnectionIndex_%1")
                                                 .arg(e)
                                                 .toLatin1()
                                                 .constData())
                                .toInt();
            EXPECT_EQ(uid, row.outputs.at(e) == paintEntry ? paint->graphUid() : -1);
        }
        for (int e = 0; e < row.inputs.size(); ++e)
            EXPECT_EQ(input->property(QStringLiteral("inConnectionIndex_%1")
                                          .arg(e)
                                          .toLatin1()
                                          .constData())
                          .toInt(),
                -1);
    }
    // The view selected the graph's last node, whose row is current.
    ASSERT_EQ(parent->nodeList().last(), transform);
    EXPECT_EQ(tree()->currentItem(), rowNamed(transform->name()));
    EXPECT_EQ(editor->currentNode(), LTNGNode::of(transform));
}

// The boxes are made before the view lays the rows out; once shown, the view puts each box in
// its cell, as tall as the box asks to be, also after a rebuild of the shown list.
TEST_F(NodeGraphEditorTest, AShownListPlacesEachConnectionBoxInItsCell)
{
    editor->resize(1373, 736);
    editor->show();
    editor->setSelectedObject(parentObject);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1)
            editor->refreshNodeList();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_GT(tree()->topLevelItemCount(), 2);
        int placed = 0;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = tree()->topLevelItem(i);
            const QRect rowRect = tree()->visualItemRect(row);
            // Rows in view from top to bottom (the view keeps the current row in view).
            if (!rowRect.isValid() || rowRect.top() < 0
                || rowRect.bottom() >= tree()->viewport()->height())
                continue;
            const struct
            {
                int role;
                int column;
            } cells[] = {{257, 2}, {258, 3}};
            for (const auto &cell : cells) {
                SCOPED_TRACE(row->text(0).toStdString() + " column "
                    + std::to_string(cell.column));
                QComboBox *box = boxOf(row, cell.role);
                ASSERT_TRUE(box);
                EXPECT_TRUE(box->isVisible());
                EXPECT_EQ(box->geometry(),
                    tree()->visualRect(tree()->model()->index(i, cell.column)));
                EXPECT_GE(box->height(), box->sizeHint().height());
                ++placed;
            }
        }
        // At least the first rows are in view.
        EXPECT_GE(placed, 4);
    }
}

TEST_F(NodeGraphEditorTest, ANestedObjectHasItsEnclosingObjectAsParentRow)
{
    struct Case
    {
        LTNGObject *shown;
        QStringList rows;
        QString firstKind;
    };
    const Case cases[] = {
        {innerObject, {QStringLiteral("Parent"), QStringLiteral("Shape"), innerShape->parentGraph()
                                                                              ->nodeList()
                                                                              .last()
                                                                              ->name()},
            QStringLiteral("Parent Graph (Geometry)")},
        {paintObject, {QStringLiteral("Parent"), QStringLiteral("Noise"), QStringLiteral("Material")},
            QStringLiteral("Parent Graph (Geometry)")},
    };
    for (const Case &c : cases) {
        editor->setSelectedObject(c.shown);
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            names << tree()->topLevelItem(i)->text(0);
        EXPECT_EQ(names, c.rows);
        EXPECT_EQ(tree()->topLevelItem(0)->text(1), c.firstKind);
        EXPECT_EQ(tree()->topLevelItem(0)->data(0, 256).toInt(), parent->graphUid());
        // The parent row never takes the selection.
        EXPECT_NE(tree()->currentItem(), tree()->topLevelItem(0));
    }
    // No object: the view shows the root graph, which has no object, and the list stays empty.
    editor->setSelectedObject(nullptr);
    EXPECT_EQ(view()->nodeGraph(), root);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(dock->nodeDockTabWidget()->object(), nullptr);
}

TEST_F(NodeGraphEditorTest, GotoButtonsFollowTheEntriesOfTheConnectionBoxes)
{
    editor->setSelectedObject(parentObject);
    QToolButton *input = editor->gotoInputButton();
    QToolButton *output = editor->gotoOutputButton();
    QTreeWidgetItem *linkerRow = rowNamed(QStringLiteral("Linker"));
    QTreeWidgetItem *twiceRow = rowNamed(QStringLiteral("Twice"));
    ASSERT_TRUE(linkerRow && twiceRow);

    // Linker's only output lies in Paint: its row current enables the output button.
    tree()->setCurrentItem(linkerRow);
    EXPECT_FALSE(editor->gotoButton()->isEnabled());
    EXPECT_FALSE(input->isEnabled());
    EXPECT_TRUE(output->isEnabled());

    // Twice's entries lie in the shown graph (-1): picking one on the non-current row disables
    // the output button, though the current row's box would enable it.
    boxOf(twiceRow, 258)->setCurrentIndex(1);
    EXPECT_FALSE(output->isEnabled());
    // A click reads the current row's box all the same: Linker's entry goes to Paint.
    output->setEnabled(true);
    output->click();
    EXPECT_EQ(core.selectedObject(), paintObject);
    EXPECT_EQ(view()->nodeGraph(), paint);

    // On a current row whose entry is -1 a click does nothing.
    editor->setSelectedObject(parentObject);
    tree()->setCurrentItem(rowNamed(QStringLiteral("Twice")));
    EXPECT_FALSE(output->isEnabled());
    output->setEnabled(true);
    output->click();
    EXPECT_EQ(view()->nodeGraph(), parent);
    EXPECT_EQ(core.selectedObject(), paintObject);
}

TEST_F(NodeGraphEditorTest, GraphButtonFollowsGraphNodesAndDoubleClickOpensChildObjects)
{
    editor->setSelectedObject(parentObject);
    // Selecting a graph node in the view enables "Graph"; a plain node disables it.
    view()->setSelectedNode(LTNGNode::of(inner), true);
    EXPECT_TRUE(editor->gotoButton()->isEnabled());
    EXPECT_EQ(tree()->currentItem(), rowNamed(QStringLiteral("Inner")));
    EXPECT_EQ(editor->gotoGraphUid(), inner->graphUid());
    view()->setSelectedNode(LTNGNode::of(shape), true);
    EXPECT_FALSE(editor->gotoButton()->isEnabled());
    EXPECT_EQ(tree()->currentItem(), rowNamed(QStringLiteral("Shape")));

    // A plain row's double click does nothing ("Graph" disabled); a child row's opens it
    // through the core.
    emit tree()->itemDoubleClicked(rowNamed(QStringLiteral("Shape")), 0);
    EXPECT_EQ(core.selectedObject(), nullptr);
    tree()->setCurrentItem(rowNamed(QStringLiteral("Inner")));
    emit tree()->itemDoubleClicked(rowNamed(QStringLiteral("Inner")), 0);
    EXPECT_EQ(core.selectedObject(), innerObject);
    EXPECT_EQ(view()->nodeGraph(), inner);

    // The parent row's node (the parent graph) has no picture: it cannot stay current, but
    // "Graph" follows it and the double click opens the parent.
    QTreeWidgetItem *parentRow = tree()->topLevelItem(0);
    ASSERT_EQ(parentRow->text(0), QStringLiteral("Parent"));
    ASSERT_EQ(LTNGNode::of(parent), nullptr);
    tree()->setCurrentItem(parentRow);
    EXPECT_EQ(tree()->currentItem(), nullptr);
    EXPECT_EQ(editor->currentNode(), nullptr);
    EXPECT_TRUE(editor->gotoButton()->isEnabled());
    EXPECT_EQ(editor->gotoGraphUid(), parent->graphUid());
    emit tree()->itemDoubleClicked(parentRow, 0);
    EXPECT_EQ(core.selectedObject(), parentObject);
    EXPECT_EQ(view()->nodeGraph(), parent);
}

TEST_F(NodeGraphEditorTest, AGraphWithoutObjectClearsTheSelectionAndAGoneNodeDoesNothing)
{
    editor->setSelectedObject(parentObject);
    core.setSelectedObject(parentObject);
    // A goto to a graph without an object (a bare sub-graph) clears the selection.
    LTOVNodes::OVNodeGraph *bare = root->addSubGraph(-1);
    ASSERT_EQ(LTNGObject::objectOf(bare), nullptr);
    QTreeWidgetItem *innerRow = rowNamed(QStringLiteral("Inner"));
    tree()->setCurrentItem(innerRow);
    innerRow->setData(0, 256, bare->graphUid());
    emit tree()->itemDoubleClicked(innerRow, 0);
    EXPECT_EQ(core.selectedObject(), nullptr);

    // A row whose node was deleted after the list was built: selecting it changes nothing.
    editor->setSelectedObject(parentObject);
    QTreeWidgetItem *linkerRow = rowNamed(QStringLiteral("Linker"));
    ASSERT_NE(linkerRow, nullptr);
    LTNGNode *before = editor->currentNode();
    // As the window does before a node goes: the dock drops the widgets bound to it.
    dock->nodeAboutToBeDeleted(linker);
    ASSERT_EQ(parent->removeNode(linker), 0);
    linker = nullptr;
    tree()->setCurrentItem(linkerRow);
    EXPECT_EQ(editor->currentNode(), before);
    editor->filterBox()->setCurrentIndex(1);
    editor->filterEdit()->setText(QStringLiteral("Noise"));
    EXPECT_TRUE(linkerRow->isHidden());
}

TEST_F(NodeGraphEditorTest, AShownGraphDeletedBehindTheEditorsBackIsLeftAlone)
{
    // The view shows Inner while the core's selection is Parent; a command then deletes Inner
    // (as an expansion dissolves a sub-graph) without the selection changing.
    core.setSelectedObject(parentObject);
    editor->setSelectedObject(innerObject);
    ASSERT_EQ(view()->nodeGraph(), inner);
    // As the window does before it removes an object: the dock drops its parameter widgets.
    dock->deleteCrucialWidgets();
    delete innerObject;
    innerObject = nullptr;
    inner = nullptr;
    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"list", [this] { editor->refreshNodeList(); }},
        {"view", [this] { editor->updateGraphView(); }},
        {"preview", [this] { editor->renderMaterialPreview(); }},
    };
    for (const Step &step : steps) {
        step.run();
        EXPECT_EQ(view()->nodeGraph(), parent) << step.name;
    }
    editor->refreshNodeList();
    EXPECT_EQ(rowNamed(QStringLiteral("Inner")), nullptr);
    EXPECT_NE(rowNamed(QStringLiteral("Paint")), nullptr);
}

TEST_F(NodeGraphEditorTest, TheFilterComparesNamesOrTypesCaseSensitively)
{
    editor->setSelectedObject(parentObject);
    const QStringList all = visibleRows();
    ASSERT_EQ(all.size(), 7);
    struct Case
    {
        int mode;
        QString text;
        QStringList visible;
    };
    const Case cases[] = {
        // "Inner" holds "In", not "in".
        {0, QStringLiteral("in"), {QStringLiteral("Paint"), QStringLiteral("Linker")}},
        {0, QStringLiteral("In"), {QStringLiteral("Inner")}},
        {0, QStringLiteral("IN"), {}},
        {1, QStringLiteral("Noi"), {QStringLiteral("Twice"), QStringLiteral("Linker")}},
        {1, QStringLiteral("noi"), {}},
        {1, QStringLiteral("Mater"), {QStringLiteral("Target")}},
        {0, QString(), all},
    };
    for (const Case &c : cases) {
        editor->filterBox()->setCurrentIndex(c.mode);
        editor->filterEdit()->setText(c.text);
        EXPECT_EQ(visibleRows(), c.visible) << c.text.toStdString();
    }
    // Rows added by a refresh are filtered as they come.
    editor->filterBox()->setCurrentIndex(1);
    editor->filterEdit()->setText(QStringLiteral("Noise"));
    editor->refreshNodeList();
    EXPECT_EQ(visibleRows(), QStringList({QStringLiteral("Twice"), QStringLiteral("Linker")}));
}

// --- The node panel ---------------------------------------------------------------------------------

TEST_F(NodeGraphEditorTest, ARenameIsOneUndoableStepOnTheScenesStack)
{
    editor->setSelectedObject(parentObject);
    view()->setSelectedNode(LTNGNode::of(target), true);
    QLineEdit *edit = editor->nodePanelForm().nodeNameEdit;
    EXPECT_TRUE(editor->form()->nodePanel->isEnabled());
    EXPECT_EQ(edit->text(), QStringLiteral("Target"));
    QUndoStack *stack = core.undoStack();
    const int before = stack->count();

    // Return without a change pushes nothing; neither does an edit while focus-out is blocked.
    emit edit->editingFinished();
    EXPECT_EQ(stack->count(), before);
    edit->setText(QStringLiteral("Renamed"));
    core.setBlockFocusOutEvents(true);
    emit edit->editingFinished();
    core.setBlockFocusOutEvents(false);
    EXPECT_EQ(stack->count(), before);

    emit edit->editingFinished();
    ASSERT_EQ(stack->count(), before + 1);
    EXPECT_EQ(stack->command(before)->text(), QStringLiteral("Rename Node"));
    EXPECT_EQ(target->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(LTNGNode::of(target)->name(), QStringLiteral("Renamed"));

    struct Step
    {
        bool undo;
        QString name;
    };
    const Step steps[] = {{true, QStringLiteral("Target")}, {false, QStringLiteral("Renamed")},
        {true, QStringLiteral("Target")}};
    for (const Step &step : steps) {
        step.undo ? stack->undo() : stack->redo();
        EXPECT_EQ(target->name(), step.name);
        EXPECT_EQ(LTNGNode::of(target)->name(), step.name);
        EXPECT_EQ(edit->text(), step.name);
    }
    // The empty name is a name like any other; the node shows its type's name then.
    edit->setText(QString());
    emit edit->editingFinished();
    EXPECT_EQ(stack->count(), before + 1);
    EXPECT_EQ(target->name(), QStringLiteral("Material"));
    // A command whose node has gone does nothing.
    dock->nodeAboutToBeDeleted(target);
    ASSERT_EQ(parent->removeNode(target), 0);
    target = nullptr;
    stack->undo();
    stack->redo();
}

TEST_F(NodeGraphEditorTest, RenamingAnObjectsGraphNodeRenamesTheObjectInTheBrowser)
{
    editor->setSelectedObject(parentObject);
    view()->setSelectedNode(LTNGNode::of(inner), true);
    QLineEdit *edit = editor->nodePanelForm().nodeNameEdit;
    ASSERT_EQ(edit->text(), QStringLiteral("Inner"));
    edit->setText(QStringLiteral("Core"));
    host.updatedNames.clear();
    emit edit->editingFinished();
    EXPECT_EQ(innerObject->name(), QStringLiteral("Core"));
    // The project browser rebuilds the entry of the root object, with its children.
    EXPECT_EQ(host.updatedNames, QStringList({QStringLiteral("Parent")}));
    EXPECT_EQ(innerObject->getRootObject(), parentObject);
    host.updatedNames.clear();
    core.undoStack()->undo();
    EXPECT_EQ(innerObject->name(), QStringLiteral("Inner"));
    EXPECT_EQ(host.updatedNames.size(), 1);
    core.undoStack()->redo();
    EXPECT_EQ(innerObject->name(), QStringLiteral("Core"));
    EXPECT_EQ(host.updatedNames.size(), 2);
}

// The name is stored with the scene: a rename, its undo and its redo each mark the scene
// modified, for a plain node as for an object's graph node.
TEST_F(NodeGraphEditorTest, ARenameAndItsUndoAndRedoMarkTheScene)
{
    struct Case
    {
        const char *what;
        LTNodes::Node *node;
    };
    const Case cases[] = {{"plain node", target}, {"graph node", inner}};
    for (const Case &c : cases) {
        editor->setSelectedObject(parentObject);
        view()->setSelectedNode(LTNGNode::of(c.node), true);
        QLineEdit *edit = editor->nodePanelForm().nodeNameEdit;
        ASSERT_EQ(edit->text(), c.node->name()) << c.what;
        core.setModified(false);
        edit->setText(QStringLiteral("Renamed"));
        emit edit->editingFinished();
        ASSERT_EQ(c.node->name(), QStringLiteral("Renamed")) << c.what;
        EXPECT_TRUE(core.isModified()) << c.what;
        core.setModified(false);
        core.undoStack()->undo();
        EXPECT_NE(c.node->name(), QStringLiteral("Renamed")) << c.what;
        EXPECT_TRUE(core.isModified()) << c.what << " undo";
        core.setModified(false);
        core.undoStack()->redo();
        EXPECT_EQ(c.node->name(), QStringLiteral("Renamed")) << c.what;
        EXPECT_TRUE(core.isModified()) << c.what << " redo";
        core.undoStack()->undo();
    }
}

TEST_F(NodeGraphEditorTest, PresetColoursAreFixedAndEveryColourChangeMarksTheScene)
{
    editor->setSelectedObject(parentObject);
    LTNGNode *picture = LTNGNode::of(twice);
    view()->setSelectedNode(picture, true);
    Ui_LTNodePanel &panel = editor->nodePanelForm();
    QToolButton *buttons[] = {panel.nodeColor1Button, panel.nodeColor2Button,
        panel.nodeColor3Button, panel.nodeColor4Button, panel.nodeColor5Button};
    const QColor presets[] = {QColor(164, 4, 13), QColor(0, 87, 168), QColor(171, 155, 0),
        QColor(84, 41, 133), QColor(34, 144, 25)};
    QSignalSpy fieldSignals(panel.nodeColorField, &LTColorField::colorChanged);
    const QString key = QStringLiteral("LTNode.backgroundColor");
    const QColor skins[] = {QColor(60, 60, 60), QColor(200, 220, 240)};
    for (const QColor &skin : skins) {
        LTStyleConfig::instance()->add(key, skin);
        for (int i = 0; i < 5; ++i) {
            core.setModified(false);
            buttons[i]->click();
            EXPECT_TRUE(picture->hasCustomNodeColor());
            EXPECT_EQ(picture->customNodeColor(), presets[i]) << i;
            EXPECT_EQ(panel.nodeColorField->color(), presets[i]);
            EXPECT_TRUE(core.isModified()) << i;
        }
        core.setModified(false);
        panel.nodeColorCloseButton->click();
        EXPECT_FALSE(picture->hasCustomNodeColor());
        EXPECT_EQ(panel.nodeColorField->color(), skin);
        EXPECT_TRUE(core.isModified());
    }
    // The editor's own changes of the field never come back as picks.
    EXPECT_EQ(fieldSignals.count(), 0);
    // A colour picked in the field becomes the node's.
    core.setModified(false);
    panel.nodeColorField->setColor(QColor(1, 2, 3));
    EXPECT_TRUE(picture->hasCustomNodeColor());
    EXPECT_EQ(picture->customNodeColor(), QColor(1, 2, 3));
    EXPECT_TRUE(core.isModified());

    // Not undoable: nothing went onto the stack.
    EXPECT_EQ(core.undoStack()->count(), 0);
    // The next node without a colour keeps none, and the field shows the skin's colour.
    view()->setSelectedNode(LTNGNode::of(linker), true);
    EXPECT_FALSE(LTNGNode::of(linker)->hasCustomNodeColor());
    EXPECT_EQ(panel.nodeColorField->color(), skins[1]);
    view()->setSelectedNode(picture, true);
    EXPECT_EQ(panel.nodeColorField->color(), QColor(1, 2, 3));
    LTStyleConfig::instance()->add(key, QVariant());
}

TEST_F(NodeGraphEditorTest, TheRemovedColourStaysRemovedThroughASaveAndReload)
{
    editor->setSelectedObject(parentObject);
    view()->setSelectedNode(LTNGNode::of(twice), true);
    editor->nodePanelForm().nodeColor2Button->click();
    view()->updateGraph();
    // Removed and saved at once, with no rebuild of the view in between.
    editor->nodePanelForm().nodeColorCloseButton->click();

    OVNodeGraphIOCallbacks storeCallbacks(&core, false, true);
    std::unique_ptr<QDomDocument> document;
    {
        LTNodes::NodeGraphStoreCallback registration(root, &xmlStoreCallback, &storeCallbacks);
        document.reset(root->store({parent}, true, false, false));
    }
    ASSERT_TRUE(document);
    OVCore other(nullptr);
    LTOVNodes::OVNodeGraph *otherRoot = other.tracer()->graph();
    {
        OVNodeGraphIOCallbacks loadCallbacks(&other, false, true);
        LTNodes::NodeGraphLoadCallback registration(otherRoot, &xmlLoadCallback, &loadCallbacks);
        ASSERT_EQ(otherRoot->load(document->documentElement(), true,
                      LTNodes::LoadConnectionsFound, nullptr, nullptr),
            0);
    }
    LTNodes::Node *loaded = otherRoot->findNode(twice->graphUid(), true);
    ASSERT_NE(loaded, nullptr);
    LTNGNode *picture = LTNGNode::ofOrNew(loaded);
    EXPECT_FALSE(picture->hasCustomNodeColor());
}

// --- The fast material preview --------------------------------------------------------------------

TEST_F(NodeGraphEditorTest, WithoutAMaterialThePreviewIsTransparentAtOnce)
{
    // After start-up the label is empty.
    EXPECT_TRUE(shownImage().isNull());
    // A geometry graph whose current row is a plain node: nothing starts.
    editor->setSelectedObject(parentObject);
    EXPECT_FALSE(editor->fastMaterialPreview().isRunning());
    EXPECT_EQ(previewer.started.available(), 0);
    const QImage shown = shownImage();
    EXPECT_EQ(shown.size(), QSize(180, 180));
    EXPECT_EQ(qAlpha(shown.pixel(90, 90)), 0);
    EXPECT_EQ(editor->fastMaterialPreview().materialImage().size(), QSize(180, 180));
}

TEST_F(NodeGraphEditorTest, AMaterialRowRendersWhileTheViewShowsItsParent)
{
    editor->setSelectedObject(parentObject);
    tree()->setCurrentItem(rowNamed(QStringLiteral("Paint")));
    EXPECT_EQ(view()->nodeGraph(), parent);
    finishRender();
    // At least one render: a request the selection's signals queue after the first render has
    // finished (how soon depends on the machine's load) renders the same material once more.
    EXPECT_GE(previewer.renders.load(), 1);
    EXPECT_EQ(editor->fastMaterialPreview().materialObject(), paintObject);
    // The render read the material's graph, not the shown one.
    EXPECT_EQ(previewer.lastXml,
        OVMaterialPreview::prepareSimplePreview(paintObject, nullptr).graphXml);
    EXPECT_FALSE(previewer.lastXml.isEmpty());
    EXPECT_EQ(shownImage().pixelColor(90, 90), QColor(200, 0, 0));

    // A parameter change of the shown material renders again.
    editor->setSelectedObject(paintObject);
    finishRender();
    const int renders = previewer.renders.load();
    emit view()->nodeParameterChanged(view(), paintMaterial);
    finishRender();
    EXPECT_EQ(previewer.renders.load(), renders + 1);
}

TEST_F(NodeGraphEditorTest, ARequestDuringARenderStartsNothingAndOneAfterItStartsAnew)
{
    previewer.hold = true;
    editor->setSelectedObject(paintObject);
    ASSERT_TRUE(previewer.started.tryAcquire(1, waitMs));
    // The first request leaves the label empty until the render arrives.
    EXPECT_TRUE(shownImage().isNull());
    // While it runs: further requests start nothing; the view moves to a geometry graph.
    for (int i = 0; i < 3; ++i)
        emit view()->nodeParameterChanged(view(), paintMaterial);
    editor->setSelectedObject(parentObject);
    previewer.hold = false;
    previewer.release.release();
    finishRender();
    EXPECT_EQ(previewer.renders.load(), 1);
    EXPECT_EQ(previewer.started.available(), 0);
    // The running render's picture is shown although the view moved on.
    EXPECT_EQ(shownImage().pixelColor(90, 90), QColor(200, 0, 0));
    // A request after it starts a new render with the object chosen then.
    editor->setSelectedObject(paintObject);
    finishRender();
    EXPECT_EQ(previewer.renders.load(), 2);
}

TEST_F(NodeGraphEditorTest, TheMaterialMayBeEditedOrDeletedDuringARender)
{
    // The real previewer at its smallest settings.
    editor->fastMaterialPreview().setRenderer({});
    OVMaterialPreview &real = editor->fastMaterialPreview().previewer();
    real.setSize(8, 8);
    real.setPrimaryRays(1);
    real.tracer()->paramContainer()->setListParam(QStringLiteral("rendQuality"), 0);
    editor->setSelectedObject(paintObject);
    // 200 requests while the material is edited on this thread.
    for (int i = 0; i < 200; ++i) {
        paintMaterial->paramContainer()->setColorParam(QStringLiteral("color"),
            VAZevir::Color(float(i % 10) / 10.0f, 0.2f, 0.3f, 1.0f));
        emit view()->nodeParameterChanged(view(), paintMaterial);
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    // Deleted during a render: the render reads only its snapshot.
    editor->setSelectedObject(paintObject);
    editor->setSelectedObject(parentObject);
    core.removeMaterial(paintObject);
    dock->deleteCrucialWidgets();
    delete paintObject;
    paintObject = nullptr;
    paint = nullptr;
    finishRender();
    editor->refreshNodeList();
    EXPECT_EQ(rowNamed(QStringLiteral("Paint")), nullptr);
}

TEST_F(NodeGraphEditorTest, ClosingDuringARenderWaitsForIt)
{
    previewer.hold = true;
    editor->setSelectedObject(paintObject);
    ASSERT_TRUE(previewer.started.tryAcquire(1, waitMs));
    // Released a moment later from another thread, while the editor is being destroyed.
    std::unique_ptr<QThread> releaser(QThread::create([this] {
        QThread::msleep(50);
        previewer.release.release();
    }));
    releaser->start();
    editor.reset();
    EXPECT_EQ(previewer.renders.load(), 1);
    releaser->wait();
    QCoreApplication::processEvents();
}

} // namespace
