// The document layer list and the layers panel over a real document: row clicks with their
// modifiers, the operations of the buttons read back as pushed command texts and layer states,
// the composition chooser, the material button, the panel's lists, actions, forwarding slots
// and context menu.

#include "layerstestsupport.h"
#include "skintestsupport.h"

#include "document/documentview.h"
#include "panels/documentviewpushbutton.h"
#include "document/layermgrsettings.h"
#include "document/layerview.h"
#include "document/materialhandler.h"
#include "document/tablewidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QUndoCommand>

namespace {

class ListFixture : public LayersFixture
{
protected:
    void SetUp() override
    {
        LayersFixture::SetUp();
        document = makeDocument(0, QSize(8, 8), 6);
        for (int i = 0; i < 6; ++i)
            document->layer(i).setName(QStringLiteral("L%1").arg(i));
        view = manager->layersPanel()->view(document);
        ASSERT_NE(view, nullptr);
        stack.clear();
    }

    void click(int layer, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        LayerView *row = view->rowOf(layer);
        ASSERT_NE(row, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(30, 30),
            Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(row, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 30), QPointF(30, 30),
            Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(row, &release);
    }

    void check(const QList<int> &layers)
    {
        for (int i = 0; i < document->layersCount(); ++i)
            document->layer(i).setChecked(layers.contains(i));
    }

    QList<int> checkedLayers() const
    {
        QList<int> checked;
        for (const LayerAdapter &layer : document->layers()) {
            if (layer.isChecked())
                checked << layer.index();
        }
        return checked;
    }

    QStringList pushed() const
    {
        QStringList texts;
        for (int i = 0; i < stack.count(); ++i)
            texts << stack.text(i);
        return texts;
    }

    QStringList children(int index) const
    {
        QStringList texts;
        const QUndoCommand *command = stack.command(index);
        for (int i = 0; command && i < command->childCount(); ++i)
            texts << command->child(i)->text();
        return texts;
    }

    QStringList names() const
    {
        QStringList list;
        for (const LayerAdapter &layer : document->layers())
            list << layer.name();
        return list;
    }

    KHDocument *document = nullptr;
    DocumentView *view = nullptr;
};

} // namespace

TEST_F(ListFixture, FormButtonsAndRows)
{
    const Ui_DocumentView *ui = view->form();
    EXPECT_EQ(view->objectName(), QStringLiteral("DocumentView"));
    EXPECT_TRUE(ui->btnAddMaterialLayer->isHidden());
    EXPECT_TRUE(ui->cbCompositionMode->isHidden());
    EXPECT_TRUE(ui->lblCompositionMode->isHidden());
    EXPECT_EQ(ui->lblCompositionMode->text(), QStringLiteral("Composition Mode:"));
    EXPECT_EQ(ui->btnAddMaterialLayer->text(), QStringLiteral("Add material layer"));
    EXPECT_EQ(ui->btnAddNormalLayer->toolTip(), QStringLiteral("Add New Layer"));
    EXPECT_EQ(ui->btnVectorVisibility->statusTip(), QStringLiteral("Hide/Show Vector"));
    EXPECT_TRUE(ui->btnMerge->text().isEmpty());
    EXPECT_EQ(ui->btnClone->iconSize(), QSize(20, 20));
    EXPECT_EQ(ui->btnGroup->maximumSize(), QSize(32, 22));
    ASSERT_EQ(ui->tableWidget->rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        auto *layerRow = qobject_cast<LayerView *>(ui->tableWidget->cellWidget(row, 0));
        ASSERT_NE(layerRow, nullptr);
        EXPECT_EQ(layerRow->layerId(), 5 - row);
        EXPECT_EQ(ui->tableWidget->rowHeight(row), 70);
    }
    // The last row added is current.
    EXPECT_EQ(view->currentLayer(), 5);
}

TEST_F(ListFixture, RowClicksSelect)
{
    struct Step
    {
        int layer;
        Qt::KeyboardModifiers modifiers;
        QList<int> checked;
        int current;
    };
    struct Case
    {
        const char *name;
        QList<int> before;
        QList<Step> steps;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const QList<Case> cases = {
        {"plain click checks one", {1, 4}, {{3, none, {3}, 3}}},
        {"ctrl on the only checked layer", {}, {{2, none, {2}, 2}, {2, ctrl, {2}, 2}}},
        {"ctrl adds an unchecked layer", {}, {{2, none, {2}, 2}, {4, ctrl, {2, 4}, 4}}},
        {"ctrl on one of several unchecks it", {},
            {{2, none, {2}, 2}, {4, ctrl, {2, 4}, 4}, {2, ctrl, {4}, 4}}},
        {"shift ranges from the current layer", {},
            {{2, none, {2}, 2}, {5, shift, {2, 3, 4, 5}, 5}, {0, shift, {0, 1, 2, 3, 4, 5}, 0}}},
        {"ctrl wins over shift", {}, {{2, none, {2}, 2}, {5, ctrl | shift, {2, 5}, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c.before);
        for (const Step &step : c.steps) {
            click(step.layer, step.modifiers);
            EXPECT_EQ(checkedLayers(), step.checked) << step.layer;
            EXPECT_EQ(view->currentLayer(), step.current) << step.layer;
        }
    }
    EXPECT_TRUE(stack.count() == 0);
}

TEST_F(ListFixture, OperationsOnTheSelection)
{
    struct Case
    {
        const char *name;
        QList<int> checked;
        void (DocumentView::*operation)();
        QStringList expected;
        int layersAfter;
    };
    const QList<Case> cases = {
        {"add puts a layer on top", {}, &DocumentView::addLayer, {"New Layer"}, 7},
        {"remove 2 and 5 as two steps", {2, 5}, &DocumentView::removeSelectedLayers,
            {"Remove Layer", "Remove Layer"}, 4},
        {"remove with every layer checked", {0, 1, 2, 3, 4, 5}, &DocumentView::removeSelectedLayers,
            {}, 6},
        {"group with one checked", {3}, &DocumentView::groupSelected, {}, 6},
        {"merge with one checked", {3}, &DocumentView::mergeSelected, {}, 6},
        {"merge two checked", {2, 3}, &DocumentView::mergeSelected, {"Merge"}, 5},
        {"lock a mixed selection", {1, 4}, &DocumentView::lockSelected,
            {"Unlock Layer", "Lock Layer"}, 6},
        {"visibility flips each layer", {0, 3}, &DocumentView::changeVisibilitySelected,
            {"Layer show", "Layer hide"}, 6},
        {"clone each checked layer", {1, 3}, &DocumentView::cloneSelected, {"Clone", "Clone"}, 8},
        {"rasterize opens its macro without text layers", {2}, &DocumentView::rasterizeLayer,
            {"Rasterize layers"}, 6},
        {"vector visibility is not undoable", {2}, &DocumentView::changeVectorVisibilitySelected,
            {}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh six-layer document each time; layer 1 locked, layer 0 hidden.
        manager->deleteDocument(document->id());
        document = makeDocument(0, QSize(8, 8), 6);
        for (int i = 0; i < 6; ++i)
            document->layer(i).setName(QStringLiteral("L%1").arg(i));
        document->layer(1).setLocked(true);
        document->layer(0).setVisible(false);
        view = manager->layersPanel()->view(document);
        ASSERT_NE(view, nullptr);
        stack.clear();
        check(c.checked);
        (view->*c.operation)();
        EXPECT_EQ(pushed(), c.expected);
        EXPECT_EQ(document->layersCount(), c.layersAfter);
        EXPECT_EQ(view->form()->tableWidget->rowCount(), c.layersAfter);
    }
}

TEST_F(ListFixture, RemovalOrderAndTheCurrentLayer)
{
    check({2, 5});
    view->removeSelectedLayers();
    EXPECT_EQ(names(), QStringList({"L0", "L1", "L3", "L4"}));
    EXPECT_EQ(view->currentLayer(), 3);
    stack.undo();
    EXPECT_EQ(names(), QStringList({"L0", "L1", "L2", "L3", "L4"}));
    // None checked: nothing goes, the top layer becomes current.
    stack.clear();
    check({});
    click(1);
    check({});
    view->removeSelectedLayers();
    EXPECT_TRUE(pushed().isEmpty());
    EXPECT_EQ(view->currentLayer(), 4);
}

TEST_F(ListFixture, LockOfAMixedSelectionFlipsEachLayerAndRefreshesItsRow)
{
    document->layer(1).setLocked(true);
    check({1, 4});
    view->form()->btnLock->click();
    EXPECT_FALSE(document->layer(1).isLocked());
    EXPECT_TRUE(document->layer(4).isLocked());
    EXPECT_FALSE(view->rowOf(4)->form()->txtName->isEnabled());
    EXPECT_TRUE(view->rowOf(1)->form()->txtName->isEnabled());
}

TEST_F(ListFixture, GroupingMovesTheLayersTogetherAsOneStep)
{
    // The group button does nothing until the first re-evaluation.
    check({1, 3, 4});
    view->form()->btnGroup->click();
    EXPECT_TRUE(pushed().isEmpty());

    click(1);
    check({1, 3, 4});
    view->form()->btnGroup->click();
    ASSERT_EQ(pushed(), QStringList({"Group"}));
    EXPECT_EQ(children(0), QStringList({"Switch layers", "Switch layers", "Group"}));
    EXPECT_EQ(view->currentLayer(), 1);
    ASSERT_EQ(document->layersCount(), 4);
    EXPECT_TRUE(document->layer(1).isGroup());
    EXPECT_EQ(document->layer(1).groupItemsCount(), 3);
    EXPECT_EQ(document->layer(0).name(), QStringLiteral("L0"));
    EXPECT_EQ(document->layer(2).name(), QStringLiteral("L2"));
    EXPECT_EQ(document->layer(3).name(), QStringLiteral("L5"));
    EXPECT_EQ(view->form()->tableWidget->rowCount(), 4);
    EXPECT_TRUE(view->rowOf(1)->layer().isGroup());

    // The button now ungroups the checked group.
    check({1});
    view->form()->btnGroup->click();
    ASSERT_EQ(pushed(), QStringList({"Group", "Ungroup"}));
    EXPECT_EQ(document->layersCount(), 6);
    EXPECT_FALSE(document->layer(1).isGroup());
    EXPECT_EQ(view->form()->tableWidget->rowCount(), 6);
    EXPECT_EQ(view->rowOf(5)->name(), QStringLiteral("L5"));
    stack.undo();
    stack.undo();
    EXPECT_EQ(names(), QStringList({"L0", "L1", "L2", "L3", "L4", "L5"}));
}

TEST_F(ListFixture, CloneOfAGroupIsRefusedWhileTheOthersClone)
{
    UndoStack::instance()->groupLayers(document->id(), {0, 1});
    ASSERT_TRUE(document->layer(0).isGroup());
    stack.clear();
    prompts.asked.clear();
    check({0, 3});
    view->form()->btnClone->click();
    EXPECT_EQ(pushed(), QStringList({"Clone"}));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().title, QStringLiteral("Information"));
    EXPECT_EQ(prompts.asked.first().text,
        QStringLiteral("Clone action for grouped layers is not applicable."));
    EXPECT_EQ(document->layersCount(), 6);
    EXPECT_EQ(document->layer(3).name(), QStringLiteral("L4"));
    EXPECT_FALSE(document->layer(4).isGroup());
}

TEST_F(ListFixture, DraggingOntoItselfSendsNothingAndAMoveIsOneStep)
{
    emit view->form()->tableWidget->swapLayers(3, 3);
    EXPECT_TRUE(pushed().isEmpty());
    emit view->form()->tableWidget->swapLayers(0, 4);
    EXPECT_EQ(pushed(), QStringList({"Switch layers"}));
    EXPECT_EQ(names(), QStringList({"L4", "L0", "L1", "L2", "L3", "L5"}));
    // Rows were re-targeted, not moved: the bottom row now shows the moved layer.
    EXPECT_EQ(view->rowOf(0)->name(), QStringLiteral("L4"));
}

TEST_F(ListFixture, CompositionModesAreListedAndTheFirstReachesNoDocument)
{
    KHDocument *other = makeDocument(3, QSize(8, 8), 2);
    other->layer(1).setChecked(true);
    QSignalSpy modes(other, &KHDocument::layerCompositionModeChanged);
    DocumentView list(other, manager->materialHandler());
    QComboBox *chooser = list.form()->cbCompositionMode;
    ASSERT_EQ(chooser->count(), 33);
    EXPECT_EQ(chooser->currentIndex(), 0);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Source Over"));
    EXPECT_EQ(modes.count(), 0);
    struct Entry
    {
        int index;
        const char *name;
        int mode;
        const char *start;
    };
    const Entry entries[] = {
        {1, "Destination Over", QPainter::CompositionMode_DestinationOver,
            "The alpha of the destination is used to blend it on top of the source pixels. This "
            "mode is the inverse of \"Source Over\"."},
        {13, "Multiply", QPainter::CompositionMode_Multiply, "The output is the source color"},
        {24, "Source Or Destination", QPainter::RasterOp_SourceOrDestination,
            "Does a bitwise OR operation"},
        {32, "Source And Not Destination", QPainter::RasterOp_SourceAndNotDestination,
            "Does a bitwise operation where the source is AND with the inverted destination "
            "pixels [src AND [NOT dst]]."},
    };
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(chooser->itemText(entry.index), QString::fromLatin1(entry.name));
        EXPECT_EQ(chooser->itemData(entry.index).toInt(), entry.mode);
        EXPECT_TRUE(chooser->itemData(entry.index, Qt::ToolTipRole)
                        .toString()
                        .startsWith(QString::fromLatin1(entry.start)));
    }
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(chooser->itemData(i).toInt(), i);
    chooser->setCurrentIndex(13);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(other->layer(1).compositionMode(), QPainter::CompositionMode_Multiply);
}

TEST_F(ListFixture, TheMaterialButtonFollowsTheTemplates)
{
    MaterialHandler *handler = manager->materialHandler();
    QSignalSpy relayed(view, &DocumentView::materialListChanged);
    view->form()->btnAddMaterialLayer->click();
    EXPECT_TRUE(pushed().isEmpty());
    handler->addMaterial(QStringLiteral("m-1"), QStringLiteral("Oak"), transparent(QSize(4, 4)));
    EXPECT_FALSE(view->form()->btnAddMaterialLayer->isHidden());
    EXPECT_EQ(relayed.count(), 1);
    view->form()->btnAddMaterialLayer->click();
    EXPECT_EQ(pushed(), QStringList({"New Layer"}));
    ASSERT_EQ(document->layersCount(), 7);
    EXPECT_EQ(document->layer(6).materialUuid(), QStringLiteral("m-1"));
    // The new row is the material layer's, with its chooser on the template.
    LayerView *row = view->rowOf(6);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->form()->cbMaterial->isHidden());
    EXPECT_EQ(row->form()->cbMaterial->currentData().toString(), QStringLiteral("m-1"));
    handler->removeMaterial(QStringLiteral("m-1"));
    EXPECT_TRUE(view->form()->btnAddMaterialLayer->isHidden());
}

TEST_F(ListFixture, WithoutTheHostStackNothingReachesIt)
{
    // The facade falls back to a stack of its own: the host's stack sees nothing of the list.
    UndoStack::instance()->setStack(nullptr);
    click(1);
    check({1, 3, 4});
    view->groupSelected();
    view->ungroupSelected();
    view->rasterizeLayer();
    view->addLayer();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_FALSE(stack.isClean() && stack.index() != 0);
    EXPECT_TRUE(UndoStack::instance()->ownsStack());
    EXPECT_EQ(UndoStack::instance()->stack()->command(0)->text(), QStringLiteral("Group"));
}

// The panel.

TEST_F(ListFixture, ThePanelShowsOneListAndItsActionsPressOnlyItsButtons)
{
    LayerMgrSettings *panel = manager->layersPanel();
    EXPECT_EQ(panel->objectName(), QStringLiteral("LayerMgrSettings"));
    EXPECT_TRUE(panel->actionList().isEmpty());
    KHDocument *second = makeDocument(1, QSize(8, 8), 2);
    DocumentView *a = panel->view(document);
    DocumentView *b = panel->view(second);
    ASSERT_NE(b, nullptr);
    panel->showDocument(document);
    panel->showDocument(second);
    EXPECT_EQ(panel->visibleDocument(), b);
    EXPECT_TRUE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
    QSignalSpy groupA(a->form()->btnGroup, &QAbstractButton::clicked);
    QSignalSpy groupB(b->form()->btnGroup, &QAbstractButton::clicked);
    QSignalSpy lockA(a->form()->btnLock, &QAbstractButton::clicked);
    QSignalSpy lockB(b->form()->btnLock, &QAbstractButton::clicked);
    panel->groupAction()->trigger();
    panel->lockAction()->trigger();
    EXPECT_EQ(groupA.count(), 0);
    EXPECT_EQ(groupB.count(), 1);
    EXPECT_EQ(lockA.count(), 0);
    EXPECT_EQ(lockB.count(), 1);

    // Lists of documents the panel never got: the shown one is hidden, none is shown.
    KHDocument stranger(77, QSize(4, 4), manager->materialHandler(), QImage());
    panel->showDocument(&stranger);
    EXPECT_EQ(panel->visibleDocument(), nullptr);
    EXPECT_TRUE(b->isHidden());
    panel->groupAction()->trigger();
    EXPECT_EQ(groupB.count(), 1);
    panel->removeDocument(&stranger);
    EXPECT_EQ(panel->view(document), a);
    EXPECT_EQ(panel->view(second), b);
}

TEST_F(ListFixture, ForwardingSlotsActOnlyOnTheShownList)
{
    LayerMgrSettings panel(manager->materialHandler());
    const QList<void (LayerMgrSettings::*)()> forwards
        = {&LayerMgrSettings::actionAddLayer, &LayerMgrSettings::actionRemoveSelectedLeyers,
            &LayerMgrSettings::actionGroupLayers, &LayerMgrSettings::actionMergeLayers,
            &LayerMgrSettings::actionUngroupLayers, &LayerMgrSettings::actionCloneLayers,
            &LayerMgrSettings::actionRasterizeLayer, &LayerMgrSettings::actionChangeLayerVisibility,
            &LayerMgrSettings::actionChangeVectorVisibility};
    check({1, 2});
    auto runAll = [&] {
        for (auto slot : forwards)
            (panel.*slot)();
    };
    runAll();
    EXPECT_TRUE(pushed().isEmpty());
    panel.addDocument(document);
    EXPECT_TRUE(panel.view(document)->isHidden());
    runAll();
    EXPECT_TRUE(pushed().isEmpty());
    panel.showDocument(document);
    EXPECT_FALSE(panel.view(document)->isHidden());
    panel.actionAddLayer();
    EXPECT_EQ(pushed(), QStringList({"New Layer"}));
    panel.removeDocument(document);
    EXPECT_EQ(panel.visibleDocument(), nullptr);
    EXPECT_EQ(panel.view(document), nullptr);
    runAll();
    EXPECT_EQ(pushed(), QStringList({"New Layer"}));
}

TEST_F(ListFixture, ARightReleasePopsTheEmptyMenuAtThePointer)
{
    LayerMgrSettings *panel = manager->layersPanel();
    panel->resize(300, 400);
    prompts.asked.clear();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 34),
            QPointF(panel->mapToGlobal(QPoint(12, 34))), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &release);
    }
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().kind, OVPrompt::Menu);
    ASSERT_EQ(prompts.asked.first().menu, panel->contextMenu());
    EXPECT_TRUE(panel->contextMenu()->actions().isEmpty());
    EXPECT_EQ(prompts.asked.first().position, panel->mapToGlobal(QPoint(12, 34)));
}

// A panel on a document with a group, a locked layer and a material layer, written where
// OVALDRA_SCREENSHOT_DIR says.
TEST_F(ListFixture, PanelPicture)
{
    LTStyleConfig greySkin;
    ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
    ScopedSkinValues skin;
    ASSERT_TRUE(lendRequiredKeys(
        QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), greySkin, skin));
    // Lists made under the skin: every button has its picture.
    manager->deleteDocument(document->id());
    document = makeDocument(0, QSize(8, 8), 6);
    view = manager->layersPanel()->view(document);
    ASSERT_NE(view, nullptr);
    const Ui_DocumentView *ui = view->form();
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(ui->btnAddNormalLayer),
             static_cast<QAbstractButton *>(ui->btnRemove),
             static_cast<QAbstractButton *>(ui->btnMerge),
             static_cast<QAbstractButton *>(ui->btnGroup),
             static_cast<QAbstractButton *>(ui->btnLock),
             static_cast<QAbstractButton *>(ui->btnVisible),
             static_cast<QAbstractButton *>(ui->btnClone),
             static_cast<QAbstractButton *>(ui->btnVectorVisibility)})
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    manager->materialHandler()->addMaterial(
        QStringLiteral("m-1"), QStringLiteral("Oak"), filledImage(QSize(8, 8), Qt::darkYellow));
    paint(document, 2, QRect(0, 0, 5, 5), Qt::red);
    paint(document, 3, QRect(2, 2, 5, 5), Qt::blue);
    UndoStack::instance()->groupLayers(document->id(), {2, 3});
    document->layer(1).setLocked(true);
    UndoStack::instance()->addLayer(
        document->id(), document->layersCount(), QImage(), QStringLiteral("m-1"));
    document->layer(4).setChecked(true);
    view->updateLayersPreview();
    EXPECT_FALSE(view->rowOf(1)->form()->lblLock->icon().isNull());
    LayerMgrSettings *panel = manager->layersPanel();
    panel->showDocument(document);
    panel->resize(320, 480);
    panel->show();
    QCoreApplication::processEvents();
    const QImage picture = panel->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("layers_panel.png"))));
}

TEST_F(ListFixture, TheManagerGivesANewDocumentAHiddenListThatEditingShows)
{
    LayerMgrSettings *panel = manager->layersPanel();
    DocumentView *first = panel->visibleDocument();
    ASSERT_EQ(first, view);
    KHDocument *fresh = manager->getExistingDocument(4);
    DocumentView *list = panel->view(fresh);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(list->form()->tableWidget->rowCount(), 0);
    EXPECT_EQ(panel->visibleDocument(), first);
    manager->editImage(4);
    EXPECT_EQ(panel->visibleDocument(), list);
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(first->isHidden());
    manager->deleteDocument(4);
    EXPECT_EQ(panel->view(fresh), nullptr);
    // The manager goes on editing the remaining document.
    EXPECT_EQ(panel->visibleDocument(), first);
}
