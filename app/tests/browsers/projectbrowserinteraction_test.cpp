// The project tree in the running main window, driven with the mouse on its viewport: presses
// select through the core and the tree mirrors the core's answer once the event loop has turned;
// the active and lock columns switch the row, its descendants and the selected siblings; double
// clicks rename; the context menu opens at the row; a parameter edit in the node panel is undone
// and redone from the window's actions. A picture of a material's Preview tab with an image from
// the window's preview thread (projectbrowser_preview.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "projectbrowsertestaccess.h"
#include "recordingprompts.h"

#include "ovcore.h"
#include "ovmainwindow.h"
#include "ovmaterialpreview.h"
#include "ovprojectbrowser.h"

#include "ltf_ngobject.h"
#include "ltparam.h"
#include "ltui_styleconfig.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using Access = OVProjectBrowserTestAccess;

constexpr unsigned activeFlag = 0x1;
constexpr unsigned editableFlag = 0x1000;

// The scene: the siblings "Ann", "Ben", "Cid" and "Eve" under "Object", "Dot" nested in "Ann" and "Pip"
// nested in "Dot"; the lamp "Lamp" lit by its material "Glow"; the material "Paint" inside "Ben";
// the scene camera.
class ProjectTreeInteraction : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CoreTest::registerNodeTypes();
        buildWindow();
        core = window->core;
        browser = window->projectBrowser;
        ASSERT_TRUE(core && browser);
        // The Project panel in the settings dock, in a shown window, as the user sees it.
        for (QAbstractButton *button : window->settingsSelectorGroup->buttons()) {
            if (button->text() == QStringLiteral("Project"))
                button->click();
        }
        window->resize(1400, 1000);
        window->show();
        browser->resize(420, 900);

        auto *root = static_cast<LTOVNodes::OVNodeGraph *>(core->tracer()->graph());
        annGraph = addShape(root, QStringLiteral("Ann"));
        addShape(root, QStringLiteral("Ben"));
        addShape(root, QStringLiteral("Cid"));
        addShape(root, QStringLiteral("Eve"));
        LTOVNodes::OVNodeGraph *dotGraph = addShape(annGraph, QStringLiteral("Dot"));
        addShape(dotGraph, QStringLiteral("Pip"));
        addMaterialGraph(findGraph(root, QStringLiteral("Ben")), QStringLiteral("Paint"));
        addLamp(root);
        core->updateAfterChangingGraph(nullptr);
        runPendingEvents();
        ann = objectNamed(QStringLiteral("Ann"));
        ben = objectNamed(QStringLiteral("Ben"));
        cid = objectNamed(QStringLiteral("Cid"));
        eve = objectNamed(QStringLiteral("Eve"));
        dot = objectNamed(QStringLiteral("Dot"));
        pip = objectNamed(QStringLiteral("Pip"));
        lamp = objectNamed(QStringLiteral("Lamp"));
        paint = objectNamed(QStringLiteral("Paint"));
        camera = core->findObjectOfNode(core->camera());
        ASSERT_TRUE(ann && ben && cid && eve && dot && pip && lamp && paint && camera);
        ASSERT_TRUE(paint->projectBrowserMaterialTreeWidgetItem());
        Access::projectRoot(*browser)->setExpanded(true);
        for (QTreeWidgetItem *root : {Access::objectRoot(*browser), Access::lightRoot(*browser),
                 Access::materialRoot(*browser), Access::cameraRoot(*browser)})
            root->setExpanded(true);
        tree()->expandAll();
        core->setSelectedObject(nullptr);
        settle();
    }

    static LTOVNodes::OVNodeGraph *findGraph(LTOVNodes::OVNodeGraph *parent, const QString &name)
    {
        for (LTNodes::Node *node : parent->nodeList()) {
            auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(node);
            if (graph && graph->name() == name)
                return graph;
        }
        return nullptr;
    }

    static LTOVNodes::OVNodeGraph *addShape(LTOVNodes::OVNodeGraph *parent, const QString &name)
    {
        LTOVNodes::OVNodeGraph *graph = parent->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        return graph;
    }

    static LTOVNodes::OVNodeGraph *addMaterialGraph(
        LTOVNodes::OVNodeGraph *parent, const QString &name)
    {
        LTOVNodes::OVNodeGraph *graph = parent->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *noise = graph->addNode(QStringLiteral("material.generator.noise"), -1);
        LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1);
        EXPECT_EQ(noise->connect(QStringLiteral("out"), material, QStringLiteral("color")), 0);
        return graph;
    }

    // A shape through a material dispatcher whose material "Glow" emits light.
    static void addLamp(LTOVNodes::OVNodeGraph *root)
    {
        LTOVNodes::OVNodeGraph *graph = root->addSubGraph(-1);
        graph->setName(QStringLiteral("Lamp"));
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTNodes::Node *material = addMaterialGraph(graph, QStringLiteral("Glow"))->lastNode();
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        material->paramContainer()->setColorParam(
            QStringLiteral("light"), VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    }

    LTNGObject *objectNamed(const QString &name)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->data(0, OVProjectBrowser::RowKindRole).toInt() != 1)
                continue;
            LTNGObject *object
                = core->findObjectOfUuid((*it)->data(0, OVProjectBrowser::UuidRole).toString());
            if (object && object->name() == name)
                return object;
        }
        return nullptr;
    }

    QTreeWidget *tree() { return Access::form(*browser)->treeWidget; }
    QTreeWidgetItem *rowOf(LTNGObject *object) { return object->projectBrowserTreeWidgetItem(); }

    QPoint pointOf(QTreeWidgetItem *row, int column = 0)
    {
        tree()->scrollToItem(row);
        const QRect rect = tree()->visualItemRect(row);
        const int left = tree()->header()->sectionViewportPosition(column);
        return QPoint(left + tree()->header()->sectionSize(column) / 2, rect.center().y());
    }
    // A press and release on the row, as the user clicks it; then the event loop turns, so the
    // core has applied the requests and the tree mirrors it.
    void clickRow(QTreeWidgetItem *row, int column = 0,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, pointOf(row, column));
        settle();
    }
    // Renames the row by a double click on it, typing text and Return, as a user does; false when
    // no editor opened.
    bool renameByDoubleClick(QTreeWidgetItem *row, const QString &text)
    {
        // Selected first, so that the double click's press changes nothing that takes the focus.
        clickRow(row);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(row));
        auto *edit = tree()->viewport()->findChild<QLineEdit *>();
        if (!edit)
            edit = tree()->findChild<QLineEdit *>();
        if (!edit)
            return false;
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
        return true;
    }
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            runPendingEvents();
            QTest::qWait(5);
        }
    }

    // The objects of the selected object rows, in tree order.
    QList<LTNGObject *> rowsSelected()
    {
        QList<LTNGObject *> objects;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->isSelected() && (*it)->data(0, OVProjectBrowser::RowKindRole).toInt() == 1)
                objects << core->findObjectOfUuid(
                    (*it)->data(0, OVProjectBrowser::UuidRole).toString());
        }
        return objects;
    }
    QList<LTNGObject *> coreSelection()
    {
        QList<LTNGObject *> objects = core->selectedObjects();
        // Tree order, to compare with the rows.
        QList<LTNGObject *> ordered;
        for (LTNGObject *row : rowsOfTree()) {
            if (objects.contains(row))
                ordered << row;
        }
        return ordered;
    }
    QList<LTNGObject *> rowsOfTree()
    {
        QList<LTNGObject *> objects;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->data(0, OVProjectBrowser::RowKindRole).toInt() == 1)
                objects << core->findObjectOfUuid(
                    (*it)->data(0, OVProjectBrowser::UuidRole).toString());
        }
        return objects;
    }
    static unsigned flagsOf(LTNGObject *object)
    {
        return unsigned(
            static_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph())->visibilityFlags());
    }
    static unsigned nestedFlagsAnd(LTNodes::NodeGraph *graph)
    {
        unsigned flags = unsigned(static_cast<LTOVNodes::OVNodeGraph *>(graph)->visibilityFlags());
        for (LTNodes::Node *node : graph->nodeList()) {
            if (auto *inner = dynamic_cast<LTNodes::NodeGraph *>(node))
                flags &= nestedFlagsAnd(inner);
        }
        return flags;
    }
    static unsigned nestedFlagsOr(LTNodes::NodeGraph *graph)
    {
        unsigned flags = unsigned(static_cast<LTOVNodes::OVNodeGraph *>(graph)->visibilityFlags());
        for (LTNodes::Node *node : graph->nodeList()) {
            if (auto *inner = dynamic_cast<LTNodes::NodeGraph *>(node))
                flags |= nestedFlagsOr(inner);
        }
        return flags;
    }

    OVCore *core = nullptr;
    OVProjectBrowser *browser = nullptr;
    LTOVNodes::OVNodeGraph *annGraph = nullptr;
    LTNGObject *ann = nullptr;
    LTNGObject *ben = nullptr;
    LTNGObject *cid = nullptr;
    LTNGObject *eve = nullptr;
    LTNGObject *dot = nullptr;
    LTNGObject *pip = nullptr;
    LTNGObject *lamp = nullptr;
    LTNGObject *paint = nullptr;
    LTNGObject *camera = nullptr;
};

using Objects = QList<LTNGObject *>;

TEST_F(ProjectTreeInteraction, PressesSelectThroughTheCoreAndTheTreeMirrorsIt)
{
    // A plain press selects the object alone.
    clickRow(rowOf(ben));
    EXPECT_EQ(core->selectedObjects(), Objects {ben});
    EXPECT_EQ(rowsSelected(), Objects {ben});
    EXPECT_EQ(Access::settingsObject(*browser), ben);
    EXPECT_EQ(Access::editableObject(*browser), ben);
    clickRow(rowOf(cid));
    EXPECT_EQ(rowsSelected(), Objects {cid});
    // A plain press on the selected row keeps it as the only one.
    clickRow(rowOf(cid));
    EXPECT_EQ(core->selectedObjects(), Objects {cid});
    EXPECT_EQ(rowsSelected(), Objects {cid});

    // Shift with the anchor under the same parent adds every row between, both ends.
    clickRow(rowOf(ann));
    QSignalSpy added(browser, &OVProjectBrowser::addToSelectedObjects);
    clickRow(rowOf(cid), 0, Qt::ShiftModifier);
    EXPECT_EQ(coreSelection(), (Objects {ann, ben, cid}));
    EXPECT_EQ(rowsSelected(), (Objects {ann, ben, cid}));
    // The range from the anchor, both ends, then the pressed object once more.
    Objects requested;
    for (const QList<QVariant> &arguments : added)
        requested << CoreTest::carriedObject(arguments.first());
    EXPECT_EQ(requested, (Objects {ann, ben, cid, cid}));

    // Shift or Control on a selected row removes it.
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        LTNGObject *removed = modifier == Qt::ShiftModifier ? ben : cid;
        clickRow(rowOf(removed), 0, modifier);
        EXPECT_FALSE(core->selectedObjects().contains(removed)) << int(modifier);
        EXPECT_EQ(rowsSelected(), coreSelection()) << int(modifier);
    }
    EXPECT_EQ(coreSelection(), Objects {ann});

    // Across parents Shift adds only the pressed object.
    clickRow(rowOf(lamp), 0, Qt::ShiftModifier);
    EXPECT_EQ(coreSelection(), (Objects {ann, lamp}));
    EXPECT_EQ(rowsSelected(), (Objects {ann, lamp}));
    // Control adds one row too.
    clickRow(rowOf(dot), 0, Qt::ControlModifier);
    EXPECT_EQ(coreSelection(), (Objects {ann, dot, lamp}));
    EXPECT_EQ(rowsSelected(), coreSelection());
}

TEST_F(ProjectTreeInteraction, PressingTheCameraRootSelectsTheFirstCamera)
{
    clickRow(rowOf(ann));
    clickRow(Access::cameraRoot(*browser));
    EXPECT_EQ(core->selectedObjects(), Objects {camera});
    EXPECT_EQ(rowsSelected(), Objects {camera});
    // The camera may not be deleted: it is never the editable object.
    EXPECT_EQ(Access::editableObject(*browser), nullptr);
    EXPECT_FALSE(Access::form(*browser)->deleteButton->isEnabled());

    // Without cameras the press changes nothing.
    QTreeWidgetItem *cameraRow = rowOf(camera);
    Access::cameraRoot(*browser)->removeChild(cameraRow);
    clickRow(rowOf(ann));
    clickRow(Access::cameraRoot(*browser));
    EXPECT_EQ(core->selectedObjects(), Objects {ann});
    Access::cameraRoot(*browser)->addChild(cameraRow);
}

TEST_F(ProjectTreeInteraction, AMaterialRowPressShowsItsPreviewAndMakesItEditable)
{
    QTreeWidgetItem *materialRow = paint->projectBrowserMaterialTreeWidgetItem();
    clickRow(materialRow);
    EXPECT_EQ(core->selectedObjects(), Objects {paint});
    EXPECT_EQ(Access::settingsObject(*browser), paint);
    EXPECT_EQ(Access::editableObject(*browser), paint);
    EXPECT_EQ(Access::previewMaterialObject(*browser), paint);
    EXPECT_TRUE(materialRow->isSelected());
    EXPECT_TRUE(rowOf(paint)->isSelected());
    Ui::OVProjectBrowser *form = Access::form(*browser);
    EXPECT_EQ(form->tabWidget->tabText(0), QStringLiteral("Preview"));
}

TEST_F(ProjectTreeInteraction, TheActiveColumnSwitchesTheRowItsNestedGraphsAndTheSelectedSiblings)
{
    // Ben may not be deleted, as the camera: selected beside the clicked row it stays as it is.
    ben->setCanBeDeleted(false);
    clickRow(rowOf(ann));
    for (LTNGObject *object : {ben, cid, eve})
        clickRow(rowOf(object), 0, Qt::ControlModifier);
    // Column 3 of the camera's row: column 0 holds its mode box.
    clickRow(rowOf(camera), 3, Qt::ControlModifier);
    ASSERT_EQ(coreSelection(), (Objects {ann, ben, cid, eve, camera}));
    const unsigned cameraFlags = flagsOf(camera);
    const unsigned benFlags = flagsOf(ben);
    ASSERT_TRUE((cameraFlags & activeFlag) && (benFlags & activeFlag));

    // Column 1 of Eve (active) with Ann and Cid selected beside it: all three go off, with every
    // nested graph.
    ASSERT_TRUE(flagsOf(eve) & activeFlag);
    clickRow(rowOf(eve), 1);
    for (LTNGObject *object : {ann, cid, eve}) {
        EXPECT_EQ(nestedFlagsOr(object->nodeGraph()) & activeFlag, 0u)
            << object->name().toStdString();
    }
    EXPECT_EQ(flagsOf(ben), benFlags);
    EXPECT_EQ(flagsOf(camera), cameraFlags);
    EXPECT_TRUE(flagsOf(lamp) & activeFlag);
    // The rows and every descendant row show the change.
    for (QTreeWidgetItem *row : {rowOf(ann), rowOf(dot), rowOf(pip), rowOf(eve)}) {
        const QImage icon = row->icon(1).pixmap(20, 20).toImage();
        EXPECT_EQ(qAlpha(icon.pixel(10, 10)), 0);
    }

    // The press made Eve the only selected object; with Ann and Cid selected again, on again.
    EXPECT_EQ(coreSelection(), Objects {eve});
    for (LTNGObject *object : {ann, cid})
        clickRow(rowOf(object), 0, Qt::ControlModifier);
    clickRow(rowOf(eve), 1);
    for (LTNGObject *object : {ann, cid, eve}) {
        EXPECT_TRUE(nestedFlagsAnd(object->nodeGraph()) & activeFlag)
            << object->name().toStdString();
    }
    ben->setCanBeDeleted(true);
}

TEST_F(ProjectTreeInteraction, TheLockColumnLocksTheRowItsDescendantsAndTheSelectedSiblingsOnce)
{
    QSignalSpy lockChanges(browser, &OVProjectBrowser::objectLockStatusChanged);
    clickRow(rowOf(ben));
    clickRow(rowOf(cid), 0, Qt::ControlModifier);
    clickRow(rowOf(ann), 0, Qt::ControlModifier);
    ASSERT_EQ(coreSelection(), (Objects {ann, ben, cid}));
    ASSERT_TRUE(Access::form(*browser)->deleteButton->isEnabled());
    lockChanges.clear();

    clickRow(rowOf(ann), 2);
    ASSERT_EQ(lockChanges.count(), 1);
    EXPECT_EQ(lockChanges.first().at(0).toBool(), true);
    EXPECT_EQ(CoreTest::carriedObject(lockChanges.first().at(1)), ann);
    for (LTNGObject *object : {ann, dot, pip, ben, cid}) {
        EXPECT_EQ(nestedFlagsOr(object->nodeGraph()) & editableFlag, 0u)
            << object->name().toStdString();
        const QIcon icon = rowOf(object)->icon(2);
        EXPECT_EQ(icon.availableSizes(), QList<QSize> {QSize(14, 14)})
            << object->name().toStdString();
    }
    EXPECT_TRUE(flagsOf(lamp) & editableFlag);
    EXPECT_FALSE(Access::form(*browser)->deleteButton->isEnabled());
    // Locked objects are not deleted.
    core->deleteSelectedObjects();
    settle();
    EXPECT_EQ(objectNamed(QStringLiteral("Ben")), ben);

    // The press made Ann the only selected object; with Ben and Cid selected again, unlocked.
    EXPECT_EQ(coreSelection(), Objects {ann});
    for (LTNGObject *object : {ben, cid})
        clickRow(rowOf(object), 0, Qt::ControlModifier);
    clickRow(rowOf(ann), 2);
    ASSERT_EQ(lockChanges.count(), 2);
    EXPECT_EQ(lockChanges.last().at(0).toBool(), false);
    for (LTNGObject *object : {ann, dot, pip, ben, cid})
        EXPECT_TRUE(nestedFlagsAnd(object->nodeGraph()) & editableFlag)
            << object->name().toStdString();
}

TEST_F(ProjectTreeInteraction, ADoubleClickRenamesColumnZeroOnlyAndTakesTheTextUnchanged)
{
    QSignalSpy renamed(browser, &OVProjectBrowser::objectNameChanged);
    // Column 3 opens nothing.
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(rowOf(ben), 3));
    settle();
    EXPECT_EQ(tree()->findChild<QLineEdit *>(), nullptr);

    const struct
    {
        const char *text;
    } names[] = {{""}, {"  Cid  "}};
    for (const auto &c : names) {
        ASSERT_TRUE(renameByDoubleClick(rowOf(ben), QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(ben->name(), QString::fromUtf8(c.text));
        EXPECT_EQ(ben->nodeGraph()->name(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(renamed.count(), 2);
}

// The name is stored with the scene, so a rename marks it modified; the name held already is no
// change.
TEST_F(ProjectTreeInteraction, ARenameMarksTheSceneModified)
{
    const struct
    {
        const char *text;
        bool modified;
    } cases[] = {{"Bob", true}, {"Bob", false}};
    for (const auto &c : cases) {
        core->setModified(false);
        ASSERT_TRUE(renameByDoubleClick(rowOf(ben), QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(ben->name(), QString::fromUtf8(c.text));
        EXPECT_EQ(core->isModified(), c.modified) << c.text;
    }
}

TEST_F(ProjectTreeInteraction, TheContextMenuOpensAtTheClickedRow)
{
    RecordingPrompts prompts;
    clickRow(rowOf(ben));
    const QPoint local = pointOf(rowOf(ben));
    QSignalSpy requested(browser, &OVProjectBrowser::showContextMenu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, tree()->viewport()->mapToGlobal(local));
    QApplication::sendEvent(tree()->viewport(), &event);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.first().first().toPoint(), tree()->viewport()->mapToGlobal(local));
    QList<OVPrompt> menus;
    for (const OVPrompt &prompt : prompts.asked) {
        if (prompt.kind == OVPrompt::Menu)
            menus << prompt;
    }
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first().position, tree()->viewport()->mapToGlobal(local));
}

TEST_F(ProjectTreeInteraction, DeleteKeysAskTheCoreAndTheButtonOnlyInProjectMode)
{
    clickRow(rowOf(cid));
    browser->switchToMode(OVProjectBrowser::TemplateMode);
    Access::form(*browser)->deleteButton->setEnabled(true);
    Access::form(*browser)->deleteButton->click();
    settle();
    EXPECT_EQ(objectNamed(QStringLiteral("Cid")), cid);
    browser->switchToMode(OVProjectBrowser::ProjectMode);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(browser, &other);
    EXPECT_TRUE(other.isAccepted());
    EXPECT_EQ(objectNamed(QStringLiteral("Cid")), cid);

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(browser, &del);
    EXPECT_FALSE(del.isAccepted());
    settle();
    EXPECT_EQ(objectNamed(QStringLiteral("Cid")), nullptr);

    clickRow(rowOf(ben));
    Access::form(*browser)->deleteButton->click();
    settle();
    EXPECT_EQ(objectNamed(QStringLiteral("Ben")), nullptr);
}

TEST_F(ProjectTreeInteraction, AParameterEditInTheNodePanelIsUndoneAndRedoneFromTheWindow)
{
    LTNodes::Node *transform = ann->nodeGraph()->lastNode();
    ASSERT_TRUE(transform);
    browser->displayNodeSettings(transform);
    LTParam *panel = Access::nodePanel(*browser);
    ASSERT_TRUE(panel);
    const float before[3] = {1.0f, 2.0f, 3.0f};
    const float after[3] = {4.0f, 5.0f, 6.0f};
    VAZevir::IParameterContainer *params = transform->paramContainer();
    params->setFloatGroupParam(QStringLiteral("position"), before);
    QBuffer *state = panel->storeParamState();
    ASSERT_TRUE(state);
    params->setFloatGroupParam(QStringLiteral("position"), after);
    QUndoStack *stack = core->undoStack();
    const int commands = stack->count();
    emit panel->addParamUndo(panel, state);
    ASSERT_EQ(stack->count(), commands + 1);
    float position[3] = {0.0f, 0.0f, 0.0f};
    window->undoAction->trigger();
    params->getFloatGroupParam(QStringLiteral("position"), position);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[2], 3.0f);
    window->redoAction->trigger();
    params->getFloatGroupParam(QStringLiteral("position"), position);
    EXPECT_EQ(position[0], 4.0f);
    EXPECT_EQ(position[2], 6.0f);
}

// The window hands its preview thread to the browser: Render on a material's page brings an
// image from the thread onto the page.
TEST_F(ProjectTreeInteraction, TheWindowsPreviewThreadRendersTheShownMaterial)
{
    clickRow(paint->projectBrowserMaterialTreeWidgetItem());
    ASSERT_EQ(Access::previewMaterialObject(*browser), paint);
    auto *preview = dynamic_cast<OVMaterialPreview *>(core->materialPreview());
    ASSERT_TRUE(preview);
    // A small, quick image; a larger one for the picture.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    preview->setPrimaryRays(target.isEmpty() ? 1 : 9);
    if (!target.isEmpty())
        browser->findChild<QComboBox *>(QStringLiteral("previewSizeCombo"))->setCurrentIndex(1);
    auto *render = browser->findChild<QToolButton *>(QStringLiteral("renderPreviewButton"));
    auto *save = browser->findChild<QToolButton *>(QStringLiteral("savePreviewButton"));
    QLabel *image = Access::form(*browser)->materialImageLabel;
    ASSERT_TRUE(render && save);
    render->click();
    EXPECT_FALSE(render->isEnabled());
    for (int waited = 0; waited < 240 && !save->isEnabled(); ++waited)
        QTest::qWait(250);
    ASSERT_TRUE(save->isEnabled()) << "no preview image arrived";
    EXPECT_TRUE(render->isEnabled());
    EXPECT_FALSE(image->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(image->size(), preview->size());

    if (!target.isEmpty()) {
        browser->grab().save(QDir(target).filePath(QStringLiteral("projectbrowser_preview.png")));
    }
}

} // namespace
