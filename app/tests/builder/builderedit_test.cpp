// The house builder tab on the main window in template mode, over a fresh storage root that holds
// the starter library ("Floor", "Block", the "Pavilion" with its builder document): loading a
// document, the tab's states, a new document from "Floor", the placement settings and their
// write-back into the template, active marks, deletion, drops and moves in the component tree,
// reloading a script's code, the materials tab, the preview render and its abort, and an edit
// finished by choosing another template. The tree's drag decoding is tested on the widget alone.
// With OVALDRA_SCREENSHOT_DIR set, a picture of the tab with the pavilion is written there
// (houseBuilder.png).

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ui_ovbuilderedit.h"

#include "ovbuilderedit.h"
#include "ovbuildertreewidget.h"
#include "ovbuildervariablesedit.h"
#include "ovcomponentattributesedit.h"
#include "ovcomponentpreview.h"
#include "ovcore.h"
#include "ovsceneview.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovtemplatecontainer.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_nodegraph.h"
#include "ltsv_dropdata.h"
#include "ltu_params_base.h"
#include "ltu_params_choice.h"

#include "warningrecorder.h"

#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

// Puts the pointer type into Qt's metatype system, so that a QVariant recorded by a signal spy can
// hand it back with value<QTreeWidgetItem *>(). The macro specialises a Qt template and therefore
// has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(QTreeWidgetItem *)

namespace {

// 256 is Qt::UserRole, the first role number Qt leaves to applications. Rows of the component tree
// hold "Component" here and rows of the available components hold "Insert:Component". In the
// materials tree the same role number holds the slot's path, which materialRow() reads as
// Qt::UserRole.
const int KindRole = 256;
// What the key is depends on the kind beside it: an int component id for "Component", a script's
// uuid for "Insert:Component".
const int KeyRole = 257;
// New slots are expected to carry exactly this spelling; where a template's own uuid is compared,
// both sides are lowered first.
const char *const DefaultMaterialUuid = "{618c2bea-b162-4cef-8bf0-e011cd02b565}";

// The names of the children of item, in order.
QStringList childNames(QTreeWidgetItem *item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names.append(item->child(i)->text(0));
    return names;
}

// Looks at direct children only and returns the first match, or null. After several drops of
// "Block" on one item it would find the oldest, so the tests keep the pointer that dropScript()
// returns instead.
QTreeWidgetItem *childNamed(QTreeWidgetItem *item, const QString &name)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == name)
            return item->child(i);
    }
    return nullptr;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// The item-model drag stream of one record holding the given roles.
QByteArray dragStream(const QMap<int, QVariant> &roles)
{
    // Follows the layout QAbstractItemModel uses for dragged items: row, column, then the map of
    // roles to values. No count or header precedes the first record.
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    // Order and width matter to the reader. Both numbers must be written as 32-bit integers, so
    // the role map starts at byte 8; plain row and column 0 are enough, as the tests only vary the
    // roles.
    stream << qint32(0) << qint32(0) << roles;
    return encoded;
}

// Common ground for the tab's tests: a real window in template mode, the pavilion looked up but
// not yet chosen, and a spy on the write-back signal. Edits change the live builder at once, but
// their text reaches the template only when the event loop turns. A test therefore edits, checks
// the builder, calls runPendingEvents() and then checks the template and the spy. Since the spy
// counts from SetUp() on, tests clear it when they want to count a later step alone.
class WindowBuilderEdit : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // An ASSERT leaves only the function it stands in. Fixtures derived from this one must ask
        // HasFatalFailure() after calling this SetUp(), or they go on with null pointers.
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        window->templateMode();
        editor = window->ui.templateBuilderEditor;
        ASSERT_NE(editor, nullptr);
        ui = editor->form();
        store = window->core->templateContainer();
        pavilion = objectTemplate(QStringLiteral("Pavilion"));
        ASSERT_NE(pavilion, nullptr);
        // The tests take for granted that the pavilion keeps a builder document with text in it.
        // Checking here makes a changed starter library fail in set-up rather than in confusing
        // ways later.
        ASSERT_TRUE(pavilion->useInstanceBuilderXML());
        ASSERT_FALSE(pavilion->instanceBuilderXML().isEmpty());
        // QSignalSpy copies signal arguments into QVariants and needs their types registered at
        // run time, before a spy on such a signal is made.
        qRegisterMetaType<QTreeWidgetItem *>();
        qRegisterMetaType<OVScript *>();
        qRegisterMetaType<LTTemplate *>();
        // Made last, so that signals sent while the window was built and switched to template mode
        // are not counted.
        spy = std::make_unique<QSignalSpy>(editor, &OVBuilderEdit::templateHasBeenAddedOrUpdated);
    }

    // First object template of that name, or null. Names are compared as they are at the moment of
    // the call.
    LTTemplate *objectTemplate(const QString &name) const
    {
        for (LTTemplate *t : store->objectTemplates()) {
            if (t->name() == name)
                return t;
        }
        return nullptr;
    }

    // Searches Component scripts only, by their current name. A test that renames a script must
    // keep the pointer, because a second lookup under the old name gives null.
    OVScript *script(const QString &name) const
    {
        for (OVScript *s : window->core->scriptEngine()->getScriptListOfType(OVScript::Component)) {
            if (s->name() == name)
                return s;
        }
        return nullptr;
    }

    // A user's choice of the template in the object browser.
    void choose(LTTemplate *t) { window->templateHasBeenSelected(t); }

    // Null while the tree is empty. It is looked up anew on each call because loading or replacing
    // a document rebuilds the items; a root pointer kept from before would then be stale.
    QTreeWidgetItem *root() const { return ui->schematicTreeWidget->topLevelItem(0); }

    // The materials tree's group row of that name; null when there is none.
    QTreeWidgetItem *group(const QString &name) const
    {
        QTreeWidget *tree = ui->materialsTreeWidget;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    // The template's document read into a builder of its own.
    std::unique_ptr<OVBuilder> storedDocument(LTTemplate *t) const
    {
        // Reading the saved text into a separate builder shows what was really stored; the
        // editor's own builder already has an edit before it is written back.
        auto builder = std::make_unique<OVBuilder>(
            window->core, window->core->nlpExtensionEngine(), QStringLiteral("meter"));
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void.
        // After a failed read the caller still gets a builder, which may lack components.
        EXPECT_TRUE(builder->readFromString(t->instanceBuilderXML()));
        return builder;
    }

    // Sorted, so that comparisons do not depend on the order of components(). Duplicates stay in
    // the list, which lets a test count how often a name was stored.
    static QStringList componentNames(const OVBuilder &builder)
    {
        QStringList names;
        for (OVComponent *component : builder.components())
            names.append(component->name());
        names.sort();
        return names;
    }

    // Drops a Component script onto item, as the tree announces it.
    QTreeWidgetItem *dropScript(QTreeWidgetItem *item, const QString &name)
    {
        // Emits the tree's signal directly instead of playing a drag, so the editor's handler runs
        // before the emit returns and the new child can be checked at once. The write-back is
        // still pending afterwards and shows in the spy only after runPendingEvents().
        OVScript *s = script(name);
        EXPECT_NE(s, nullptr);
        // A drop appends: the new item is the last child. Comparing with the earlier count keeps a
        // failed drop from returning an older child as if it were new.
        const int before = item->childCount();
        emit ui->schematicTreeWidget->componentScriptDroppedOnItem(item, s);
        EXPECT_EQ(item->childCount(), before + 1);
        return item->childCount() > before ? item->child(item->childCount() - 1) : nullptr;
    }


    // These four pointers are borrowed from the window and its core and must not be deleted here;
    // the fixture owns only the spy.
    OVBuilderEdit *editor = nullptr;
    Ui_OVBuilderEdit *ui = nullptr;
    OVTemplateContainer *store = nullptr;
    LTTemplate *pavilion = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

// --- Loading and the tab's states ---------------------------------------------------------------

TEST_F(WindowBuilderEdit, PavilionShowsItsTreeMaterialsAndVariablesAndWritesNothing)
{
    // Taken before the template is chosen, so that a load which rewrites the document, even with
    // equal meaning but different text, is noticed at the end of the test.
    const QString text = pavilion->instanceBuilderXML();
    choose(pavilion);
    runPendingEvents();
    EXPECT_EQ(editor->object(), pavilion->objectInstance());
    EXPECT_TRUE(editor->isEnabled());
    ASSERT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 1);
    EXPECT_EQ(root()->text(0), QStringLiteral("Base Area"));
    EXPECT_TRUE(root()->isExpanded());
    for (int i = 0; i < root()->childCount(); ++i)
        EXPECT_TRUE(root()->child(i)->isExpanded()) << i;
    QStringList children = childNames(root());
    // The order of the two blocks is not part of what is checked here, so the names are sorted
    // before comparing.
    children.sort();
    EXPECT_EQ(
        children, (QStringList {QStringLiteral("Left Block"), QStringLiteral("Right Block")}));
    // Loading selects the root by itself; the test has set no current item.
    EXPECT_EQ(ui->schematicTreeWidget->currentItem(), root());
    EXPECT_EQ(editor->currentComponent(), editor->builder()->baseComponent());
    // The root is locked in place and cannot be deleted.
    EXPECT_FALSE(editor->deleteButton()->isEnabled());
    EXPECT_FALSE(ui->positionStackWidget->isEnabled());
    EXPECT_FALSE(ui->rotationBox->isEnabled());
    EXPECT_FALSE(root()->flags() & Qt::ItemIsDragEnabled);
    // Dragging is allowed for the blocks but not for the root, matching the rule that the root
    // cannot be moved.
    EXPECT_TRUE(root()->child(0)->flags() & Qt::ItemIsDragEnabled);
    EXPECT_EQ(root()->data(0, KindRole).toString(), QStringLiteral("Component"));

    // The materials tree: group "floor" with sub-group "main".
    QTreeWidgetItem *floor = group(QStringLiteral("floor"));
    ASSERT_NE(floor, nullptr);
    EXPECT_NE(childNamed(floor, QStringLiteral("main")), nullptr);

    EXPECT_EQ(ui->variablesEdit->builder(), editor->builder());
    EXPECT_TRUE(editor->builder()->variables().contains(QStringLiteral("height")));

    // Loading wrote nothing back.
    EXPECT_EQ(pavilion->instanceBuilderXML(), text);
    EXPECT_FALSE(pavilion->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 0);
}

// Three ways to have nothing to edit: a template without a builder document, direct calls to the
// slots in that state, and no object at all.
TEST_F(WindowBuilderEdit, ObjectWithoutBuilderDocumentOrNoObjectDisablesTheTab)
{
    // Any object template with an instance but no builder document will do; the loop keeps the
    // last one it meets.
    LTTemplate *plain = nullptr;
    for (LTTemplate *t : store->objectTemplates()) {
        if (!t->useInstanceBuilderXML() && t->objectInstance())
            plain = t;
    }
    ASSERT_NE(plain, nullptr);
    // Starts from an enabled tab with a filled tree, so the checks below prove that choosing the
    // plain template clears and disables it, not that it was empty from the start.
    choose(pavilion);
    ASSERT_TRUE(editor->isEnabled());
    // Text and unsaved mark are recorded as found, since the starter library does not have to
    // leave them empty or false for this test.
    const QString plainText = plain->instanceBuilderXML();
    const bool plainUnsaved = plain->hasUnsavedChanges();
    choose(plain);
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 0);
    EXPECT_EQ(editor->currentComponent(), nullptr);
    // Nothing reaches a template that keeps no builder document.
    editor->createNew();
    editor->builderHasChanged();
    // Gives a write-back that might have been queued by the two calls the chance to run; without
    // this the checks below would pass too early.
    runPendingEvents();
    EXPECT_EQ(plain->instanceBuilderXML(), plainText);
    EXPECT_EQ(plain->hasUnsavedChanges(), plainUnsaved);
    EXPECT_EQ(spy->count(), 0);

    choose(pavilion);
    ASSERT_TRUE(editor->isEnabled());
    // Passing null must empty the builder as well as the tree, so no component of the pavilion is
    // left behind in it.
    editor->adjustUI(nullptr);
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 0);
    EXPECT_TRUE(editor->builder()->components().isEmpty());
}

TEST_F(WindowBuilderEdit, EmptyDocumentBecomesBaseAreaFromFloorStoredAtOnceUnmarked)
{
    LTTemplate *fresh = store->createObjectTemplate(nullptr);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->objectInstance(), nullptr);
    // With the flag set and no text yet, the template counts as a builder document still to be
    // made.
    fresh->setUseInstanceBuilderXML(true);
    // Cleared after the set-up calls, so that a mark found later can only come from choosing the
    // template.
    fresh->setHasUnsavedChanges(false);
    choose(fresh);
    EXPECT_TRUE(editor->isEnabled());
    ASSERT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 1);
    EXPECT_EQ(root()->text(0), QStringLiteral("Base Area"));
    // The base component is made from the script called "Floor": it bears that script's uuid but
    // the name "Base Area".
    EXPECT_EQ(editor->builder()->baseComponent()->uuid(), script(QStringLiteral("Floor"))->uuid());
    ASSERT_FALSE(fresh->instanceBuilderXML().isEmpty());
    // Checked before the event loop runs: unlike an edit, the first document is stored straight
    // away.
    EXPECT_EQ(componentNames(*storedDocument(fresh)), QStringList {QStringLiteral("Base Area")});
    // A queued write-back would mark the template and raise the spy's count here; the initial
    // document must do neither.
    runPendingEvents();
    EXPECT_FALSE(fresh->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 0);
}

TEST_F(WindowBuilderEdit, WithoutFloorScriptTheDocumentAreaStaysDisabledAndNothingIsStored)
{
    OVScript *floor = script(QStringLiteral("Floor"));
    ASSERT_NE(floor, nullptr);
    // The editor finds the base script by name, so renaming it for a moment makes it unfindable
    // without deleting anything.
    floor->setName(QStringLiteral("Not the floor"));
    LTTemplate *fresh = store->createObjectTemplate(nullptr);
    fresh->setUseInstanceBuilderXML(true);
    // Must exist before the template is chosen, as the warning is given during that call.
    WarningRecorder recorder;
    choose(fresh);
    runPendingEvents();
    // Restored before the first check and before the pavilion is loaded, so a failing check cannot
    // leave the script under the wrong name.
    floor->setName(QStringLiteral("Floor"));
    // Only the document area is disabled in this case, which is why the test looks at the tab
    // widget and not at the editor itself.
    EXPECT_FALSE(ui->tabWidget->isEnabled());
    EXPECT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 0);
    EXPECT_TRUE(fresh->instanceBuilderXML().isEmpty());
    EXPECT_EQ(WarningRecorder::warnings()
                  .filter(QStringLiteral("No Component script named \"Floor\""))
                  .size(),
        1)
        << WarningRecorder::warnings().join('\n').toStdString();
    // The next document with text enables the area again.
    choose(pavilion);
    EXPECT_TRUE(ui->tabWidget->isEnabled());
}

TEST_F(WindowBuilderEdit, DocumentThatDoesNotReadLeavesTheTabDisabledAndTheTextUntouched)
{
    LTTemplate *broken = store->createObjectTemplate(nullptr);
    broken->setUseInstanceBuilderXML(true);
    // Two elements are opened and none is closed, so an XML reader meets the end of the text too
    // early and reports an error.
    const QString text = QStringLiteral("<!DOCTYPE LathmereBuilder><Builder><Components>");
    broken->setInstanceBuilderXML(text);
    // Starts unmarked, so that the check at the end would show a mark set by the failed load or by
    // the calls after it.
    broken->setHasUnsavedChanges(false);
    choose(broken);
    runPendingEvents();
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 0);
    // Nothing can write the empty builder over the text, not even a late write-back.
    editor->builderHasChanged();
    editor->createNew();
    runPendingEvents();
    EXPECT_EQ(broken->instanceBuilderXML(), text);
    EXPECT_FALSE(broken->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 0);
}

// --- Placement settings and the write-back
// --------------------------------------------------------

TEST_F(WindowBuilderEdit, NewComponentShowsItsDefaultsAndAnOffsetEditIsWrittenBackOnce)
{
    choose(pavilion);
    // The drop supplies a component nobody has edited yet, so the panel below shows pure defaults.
    QTreeWidgetItem *added = dropScript(root(), QStringLiteral("Block"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(0), QStringLiteral("Block"));
    EXPECT_TRUE(root()->isExpanded());
    // The item stores the id, not a pointer; the builder turns it into the component.
    OVComponent *component = editor->builder()->getComponentOfId(added->data(0, KeyRole).toInt());
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->active());
    EXPECT_EQ(component->parent(), editor->builder()->baseComponent());
    runPendingEvents();
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(componentNames(*storedDocument(pavilion)).count(QStringLiteral("Block")), 1);
    // The drop was an edit of its own. Mark and spy are reset so that the next counts belong to
    // the offset edit only.
    pavilion->setHasUnsavedChanges(false);
    spy->clear();

    ui->schematicTreeWidget->setCurrentItem(added);
    EXPECT_EQ(editor->currentComponent(), component);
    EXPECT_TRUE(editor->deleteButton()->isEnabled());
    EXPECT_TRUE(ui->positionStackWidget->isEnabled());
    EXPECT_EQ(ui->relXPosComboBox->currentText(), QStringLiteral("Middle"));
    EXPECT_EQ(ui->relYPosComboBox->currentText(), QStringLiteral("Middle"));
    EXPECT_EQ(ui->relZPosComboBox->currentText(), QStringLiteral("On"));
    EXPECT_EQ(ui->relXPosOffsetEdit->text(), QStringLiteral("0 meter"));
    EXPECT_EQ(ui->placementFaceNameEdit->text(), QStringLiteral("front"));
    EXPECT_DOUBLE_EQ(ui->rotationXSpinBox->value(), 0.0);
    EXPECT_DOUBLE_EQ(ui->rotationYSpinBox->value(), 0.0);
    EXPECT_DOUBLE_EQ(ui->rotationZSpinBox->value(), 0.0);
    // "Default" comes first, and the other area names of this component follow it. The first entry
    // is current, so the alias edit shows the alias of "Default", which is still empty.
    EXPECT_EQ(comboItems(ui->areaAliasComboBox),
        (QStringList {
            QStringLiteral("Default"), QStringLiteral("Inside"), QStringLiteral("Outside")}));
    EXPECT_TRUE(ui->areaAliasEdit->text().isEmpty());
    // Showing wrote nothing.
    runPendingEvents();
    EXPECT_EQ(spy->count(), 0);

    // The signal goes out before the new text is stored.
    const QString before = pavilion->instanceBuilderXML();
    // Filled by the watcher while the signal is being sent. The spy cannot show this, because it
    // records the template pointer and not the text the template had at that moment.
    QString textAtSignal;
    // The lambda writes to a local variable by reference. It is disconnected further down, before
    // that variable goes out of scope, so a later signal cannot write to it.
    const QMetaObject::Connection watch
        = QObject::connect(editor, &OVBuilderEdit::templateHasBeenAddedOrUpdated,
            [&](LTTemplate *t) { textAtSignal = t->instanceBuilderXML(); });
    CoreTest::typeAndLeave(ui->relXPosOffsetEdit, QStringLiteral("1 meter"));
    EXPECT_EQ(component->relXPosOffset(), QStringLiteral("1 meter"));
    // Stored one turn of the event loop later.
    EXPECT_EQ(spy->count(), 0);
    // Runs the queued write-back. A single one is expected, although leaving the edit may announce
    // the change in more than one way.
    runPendingEvents();
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(spy->first().first().value<LTTemplate *>(), pavilion);
    EXPECT_TRUE(pavilion->hasUnsavedChanges());
    QObject::disconnect(watch);
    EXPECT_EQ(textAtSignal, before);
    EXPECT_NE(pavilion->instanceBuilderXML(), before);
    // Two separate proofs are needed: that the text differs from before, and, by reading it back,
    // that the difference is the new offset on the right component.
    std::unique_ptr<OVBuilder> stored = storedDocument(pavilion);
    bool found = false;
    for (OVComponent *each : stored->components()) {
        if (each->name() == QLatin1String("Block")) {
            found = true;
            EXPECT_EQ(each->relXPosOffset(), QStringLiteral("1 meter"));
        }
    }
    EXPECT_TRUE(found);

    // Leaving it unchanged does nothing.
    emit ui->relXPosOffsetEdit->editingFinished();
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
}

// Guards against a refill that adds to the old rows instead of replacing them: the tree would then
// show more rows than the builder has materials.
TEST_F(WindowBuilderEdit, ADroppedComponentRefillsTheMaterialsTreeWithEachSlotOnce)
{
    choose(pavilion);
    // The material rows: the children of the group and sub-group rows.
    auto materialRows = [this] {
        int rows = 0;
        // The tree has three levels: group, sub-group, material. Only the third is counted, for
        // instance a.b.0 and a.b.1 as two rows under "b" in "a".
        for (int i = 0; i < ui->materialsTreeWidget->topLevelItemCount(); ++i) {
            QTreeWidgetItem *group = ui->materialsTreeWidget->topLevelItem(i);
            for (int j = 0; j < group->childCount(); ++j)
                rows += group->child(j)->childCount();
        }
        return rows;
    };
    const int before = materialRows();
    // The equality has to hold before the drops too, or the same comparison afterwards would prove
    // nothing about the refill.
    EXPECT_EQ(before, editor->builder()->materials().size());
    ASSERT_NE(dropScript(root(), QStringLiteral("Block")), nullptr);
    ASSERT_NE(dropScript(root(), QStringLiteral("Floor")), nullptr);
    EXPECT_EQ(materialRows(), editor->builder()->materials().size());
}

TEST_F(WindowBuilderEdit, EmptyOffsetIsShownAsZeroMeterAndStoredAsSuchWhenLeft)
{
    choose(pavilion);
    QTreeWidgetItem *added = dropScript(root(), QStringLiteral("Block"));
    ui->schematicTreeWidget->setCurrentItem(added);
    runPendingEvents();
    spy->clear();
    // The stored offset is empty while the edit shows "0 meter". Display and component differ
    // here, which makes this case unlike the plain "nothing changed" one.
    ASSERT_TRUE(editor->currentComponent()->relYPosOffset().isEmpty());
    EXPECT_EQ(ui->relYPosOffsetEdit->text(), QStringLiteral("0 meter"));
    // Leaving the edit untouched still stores, because the shown "0 meter" is compared with the
    // component's empty string. With "0 meter" already stored, the same signal would be no change.
    emit ui->relYPosOffsetEdit->editingFinished();
    EXPECT_EQ(editor->currentComponent()->relYPosOffset(), QStringLiteral("0 meter"));
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(WindowBuilderEdit, RenamingDecidesTheBaseAreaLockAndNeitherRebuildsNorWritesBack)
{
    choose(pavilion);
    QTreeWidgetItem *left = childNamed(root(), QStringLiteral("Left Block"));
    ASSERT_NE(left, nullptr);
    // Setting an item's text is what in-place editing ends in: the tree reports a changed item and
    // the editor renames the component from it.
    left->setText(0, QStringLiteral("Base Area"));
    runPendingEvents();
    EXPECT_EQ(spy->count(), 0);
    ui->schematicTreeWidget->setCurrentItem(left);
    EXPECT_EQ(editor->currentComponent()->name(), QStringLiteral("Base Area"));
    // The lock goes by the name and not by the place in the tree. Left Block, now called "Base
    // Area", is locked although it has a parent; the root, once called "Ground", can be edited.
    EXPECT_FALSE(ui->positionStackWidget->isEnabled());
    root()->setText(0, QStringLiteral("Ground"));
    ui->schematicTreeWidget->setCurrentItem(root());
    EXPECT_TRUE(ui->positionStackWidget->isEnabled());
    EXPECT_TRUE(ui->rotationBox->isEnabled());
    // Renaming does not change which component is the base: the builder still returns the same
    // root under its new name.
    EXPECT_EQ(editor->builder()->baseComponent()->name(), QStringLiteral("Ground"));
    runPendingEvents();
    EXPECT_EQ(spy->count(), 0);
    EXPECT_FALSE(pavilion->hasUnsavedChanges());
}

TEST_F(WindowBuilderEdit, PlacementModePicksThePageAndBelowLeavesPageAndTitle)
{
    choose(pavilion);
    QTreeWidgetItem *left = childNamed(root(), QStringLiteral("Left Block"));
    QTreeWidgetItem *right = childNamed(root(), QStringLiteral("Right Block"));
    QTreeWidgetItem *below = dropScript(root(), QStringLiteral("Block"));
    OVBuilder *builder = editor->builder();
    // The mode is set on the component behind the editor's back. That works because the panel
    // reads it when an item becomes current, so the modes must be set before the items are
    // selected.
    builder->getComponentOfId(left->data(0, KeyRole).toInt())
        ->setPlacementMode(OVComponent::PlaceInside);
    builder->getComponentOfId(right->data(0, KeyRole).toInt())
        ->setPlacementMode(OVComponent::PlaceOnTheSides);
    builder->getComponentOfId(below->data(0, KeyRole).toInt())
        ->setPlacementMode(OVComponent::PlaceBelow);

    ui->schematicTreeWidget->setCurrentItem(left);
    EXPECT_EQ(ui->positionStackWidget->currentWidget(), ui->placeOnTheSidesPage);
    EXPECT_EQ(ui->placeOnTheSidesBox->title(), QStringLiteral("Inside Placement"));
    // The order of the selections matters. Left has just put up the sides page with the title
    // "Inside Placement", and PlaceBelow changes neither, so both must still be there.
    ui->schematicTreeWidget->setCurrentItem(below);
    EXPECT_EQ(ui->positionStackWidget->currentWidget(), ui->placeOnTheSidesPage);
    EXPECT_EQ(ui->placeOnTheSidesBox->title(), QStringLiteral("Inside Placement"));
    // Same page as before but another title, which shows that the title is set anew for this mode.
    ui->schematicTreeWidget->setCurrentItem(right);
    EXPECT_EQ(ui->placeOnTheSidesBox->title(), QStringLiteral("On the Sides Placement"));
    ui->schematicTreeWidget->setCurrentItem(root());
    EXPECT_EQ(ui->positionStackWidget->currentWidget(), ui->placeOnTopPage);
}

TEST_F(WindowBuilderEdit, AliasEditStoresWithoutRebuildAndTheAliasComboWritesNothing)
{
    choose(pavilion);
    ui->schematicTreeWidget->setCurrentItem(childNamed(root(), QStringLiteral("Left Block")));
    OVComponent *component = editor->currentComponent();
    ASSERT_EQ(ui->areaAliasComboBox->currentText(), QStringLiteral("Default"));
    // The alias is stored under the area name that is current in the combo, here "Default"; this
    // is why the combo's text is asserted first.
    CoreTest::typeAndLeave(ui->areaAliasEdit, QStringLiteral("porch"));
    EXPECT_EQ(
        component->areaNameAliases().value(QStringLiteral("Default")), QStringLiteral("porch"));
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
    // Changing the combo fills the alias edit by program. That must not count as typing, or the
    // empty text of the second area would be stored and cause another write-back.
    ui->areaAliasComboBox->setCurrentIndex(1);
    EXPECT_TRUE(ui->areaAliasEdit->text().isEmpty());
    ui->areaAliasComboBox->setCurrentIndex(0);
    EXPECT_EQ(ui->areaAliasEdit->text(), QStringLiteral("porch"));
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(WindowBuilderEdit, NewReplacesTheDocumentAndStoresNothingUntilTheNextEdit)
{
    choose(pavilion);
    const QString text = pavilion->instanceBuilderXML();
    // The attributes editor shows a component that the new document deletes.
    ui->schematicTreeWidget->setCurrentItem(childNamed(root(), QStringLiteral("Left Block")));
    // The old component is deleted while the attributes editor still shows it, so the editor has
    // to be moved to the new base component; otherwise it would keep a dangling pointer.
    editor->newButton()->click();
    ASSERT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 1);
    EXPECT_EQ(root()->text(0), QStringLiteral("Base Area"));
    EXPECT_EQ(root()->childCount(), 0);
    EXPECT_EQ(editor->builder()->components().size(), 1);
    EXPECT_EQ(ui->attributesEdit->component(), editor->builder()->baseComponent());
    runPendingEvents();
    // Until the first edit the template keeps its old text, so "New" alone does not cost the user
    // the stored document.
    EXPECT_EQ(pavilion->instanceBuilderXML(), text);
    EXPECT_EQ(spy->count(), 0);

    // Stands for any edit in the attributes editor: it queues a write-back of the whole builder,
    // which now holds only the new base component.
    editor->componentAttributeChanged();
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(componentNames(*storedDocument(pavilion)), QStringList {QStringLiteral("Base Area")});
}

// --- The component tree
// ---------------------------------------------------------------------------

TEST_F(WindowBuilderEdit, ActiveMarkClickTakesTheWholeSubtreeAlong)
{
    choose(pavilion);
    QTreeWidgetItem *left = childNamed(root(), QStringLiteral("Left Block"));
    QTreeWidgetItem *child = dropScript(left, QStringLiteral("Block"));
    ASSERT_NE(child, nullptr);
    OVBuilder *builder = editor->builder();
    OVComponent *leftComponent = builder->getComponentOfId(left->data(0, KeyRole).toInt());
    OVComponent *childComponent = builder->getComponentOfId(child->data(0, KeyRole).toInt());
    // Switches off the child alone first, so parent and child differ. The next click on Left Block
    // must give the child the parent's new state: a toggle of each item by itself would turn the
    // child on again while Left Block goes off.
    editor->on_schematicTreeWidget_itemClicked(child, 1);
    ASSERT_FALSE(childComponent->active());
    ASSERT_TRUE(leftComponent->active());

    // Column 0 never toggles.
    editor->on_schematicTreeWidget_itemClicked(left, 0);
    EXPECT_TRUE(leftComponent->active());

    editor->on_schematicTreeWidget_itemClicked(left, 1);
    EXPECT_FALSE(leftComponent->active());
    EXPECT_FALSE(childComponent->active());
    // Switched on again, both become active, though the child had once been switched off by hand;
    // the subtree does not remember earlier marks.
    editor->on_schematicTreeWidget_itemClicked(left, 1);
    EXPECT_TRUE(leftComponent->active());
    EXPECT_TRUE(childComponent->active());
    runPendingEvents();
    // One write-back per edit: the drop, the child's mark and Left Block's two; column 0 none.
    EXPECT_EQ(spy->count(), 4);
}

TEST_F(WindowBuilderEdit, DeleteRemovesTheComponentWithItsSubtreeFromDocumentAndTree)
{
    choose(pavilion);
    ASSERT_FALSE(editor->deleteButton()->isEnabled());
    QTreeWidgetItem *left = childNamed(root(), QStringLiteral("Left Block"));
    QTreeWidgetItem *child = dropScript(left, QStringLiteral("Block"));
    // Makes a subtree of three: Left Block, a Block in it and another in that one. A delete that
    // took only direct children would leave the deepest behind.
    dropScript(child, QStringLiteral("Block"));
    // Counted after the drops: base, two blocks and two dropped ones make 5. Deleting Left Block
    // with its subtree leaves 2.
    const int before = editor->builder()->components().size();
    runPendingEvents();

    ui->schematicTreeWidget->setCurrentItem(left);
    ASSERT_TRUE(editor->deleteButton()->isEnabled());
    // The attributes editor shows the component that goes.
    ASSERT_EQ(ui->attributesEdit->component(), editor->currentComponent());
    editor->deleteButton()->click();
    EXPECT_EQ(editor->builder()->components().size(), before - 3);
    EXPECT_EQ(childNames(root()), QStringList {QStringLiteral("Right Block")});
    // Another item became current and fills the panel.
    ASSERT_NE(ui->schematicTreeWidget->currentItem(), nullptr);
    EXPECT_EQ(editor->currentComponent(),
        editor->builder()->getComponentOfId(
            ui->schematicTreeWidget->currentItem()->data(0, KeyRole).toInt()));
    EXPECT_EQ(ui->attributesEdit->component(), editor->currentComponent());
    runPendingEvents();
    EXPECT_EQ(componentNames(*storedDocument(pavilion)),
        (QStringList {QStringLiteral("Base Area"), QStringLiteral("Right Block")}));

    // The root cannot be deleted, whatever calls the slot.
    ui->schematicTreeWidget->setCurrentItem(root());
    // Called directly because the button is disabled for the root and a click on it would do
    // nothing; the slot has to refuse by itself.
    editor->deleteComponent();
    EXPECT_EQ(ui->schematicTreeWidget->topLevelItemCount(), 1);
    EXPECT_NE(editor->builder()->baseComponent(), nullptr);
}

TEST_F(WindowBuilderEdit, MovesKeepTheTreeATree)
{
    choose(pavilion);
    QTreeWidgetItem *left = childNamed(root(), QStringLiteral("Left Block"));
    QTreeWidgetItem *right = childNamed(root(), QStringLiteral("Right Block"));
    QTreeWidgetItem *child = dropScript(left, QStringLiteral("Block"));
    QTreeWidgetItem *grandChild = dropScript(child, QStringLiteral("Block"));
    runPendingEvents();
    // From here on the spy counts moves only, as the write-backs of the two drops have been
    // delivered and cleared.
    spy->clear();
    const QString text = pavilion->instanceBuilderXML();
    // The signal names the moved component by id and the destination by item, in the order target,
    // id.
    const int leftId = left->data(0, KeyRole).toInt();
    OVComponent *leftComponent = editor->builder()->getComponentOfId(leftId);

    // Onto itself, its direct child and a deeper descendant: nothing changes.
    for (QTreeWidgetItem *target : {left, child, grandChild}) {
        emit ui->schematicTreeWidget->moveComponent(target, leftId);
        EXPECT_EQ(left->parent(), root());
        EXPECT_EQ(leftComponent->parent(), editor->builder()->baseComponent());
    }
    // The root never moves.
    emit ui->schematicTreeWidget->moveComponent(right, root()->data(0, KeyRole).toInt());
    EXPECT_EQ(ui->schematicTreeWidget->topLevelItem(0), root());
    runPendingEvents();
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(pavilion->instanceBuilderXML(), text);

    // Onto another item: the last child there, subtree included.
    OVComponent *rightComponent
        = editor->builder()->getComponentOfId(right->data(0, KeyRole).toInt());
    emit ui->schematicTreeWidget->moveComponent(right, leftId);
    // The item itself is moved and not rebuilt, so the pointers to it and its descendants stay
    // valid and can be compared after the move.
    EXPECT_EQ(left->parent(), right);
    EXPECT_EQ(leftComponent->parent(), rightComponent);
    // Tree and builder keep their own parent links, and a move must change both; the write-back
    // follows the builder's.
    EXPECT_EQ(rightComponent->children().last(), leftComponent);
    EXPECT_EQ(child->parent(), left);
    EXPECT_EQ(grandChild->parent(), child);
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(WindowBuilderEdit, ReloadComponentGivesEveryInstanceOfTheScriptItsCurrentCode)
{
    choose(pavilion);
    OVScript *block = script(QStringLiteral("Block"));
    ASSERT_NE(block, nullptr);
    // Kept so that the script can be put back; the store's script object itself is changed below.
    const QString original = block->code();
    QTreeWidgetItem *left = childNamed(root(), QStringLiteral("Left Block"));
    ui->schematicTreeWidget->setCurrentItem(left);
    ASSERT_TRUE(editor->reloadComponentButton()->isEnabled());
    // A trailing comment makes the text differ without adding any statement to the script.
    const QString changed = original + QStringLiteral("\n// reloaded\n");
    block->setCode(changed);
    editor->reloadComponentButton()->click();
    // Restored before the components are compared. They must still hold the changed text, which
    // shows that reloading copied the code into them.
    block->setCode(original);
    int instances = 0;
    for (OVComponent *component : editor->builder()->components()) {
        if (component->uuid() == block->uuid()) {
            ++instances;
            EXPECT_EQ(component->code(), changed);
        }
    }
    // Left Block and Right Block share the script, so both are renewed although only Left Block is
    // selected.
    EXPECT_EQ(instances, 2);
    // After the reload the attributes editor has to show the component that is current now.
    EXPECT_EQ(ui->attributesEdit->component(), editor->currentComponent());
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
}

// No template is chosen in this test: the list comes from the script store and does not depend on
// a document.
TEST_F(WindowBuilderEdit, AvailableComponentsAreTheStoresComponentScriptsSortedByName)
{
    QTreeWidget *list = ui->componentsTreeWidget;
    const QList<OVScript *> scripts
        = window->core->scriptEngine()->getScriptListOfType(OVScript::Component);
    ASSERT_EQ(list->topLevelItemCount(), scripts.size());
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        names.append(list->topLevelItem(i)->text(0));
        EXPECT_EQ(list->topLevelItem(i)->data(0, KindRole).toString(),
            QStringLiteral("Insert:Component"));
    }
    // Sorted with the default comparison of QStringList, which is case-sensitive; the list has to
    // use the same order.
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("Floor")));
    EXPECT_TRUE(names.contains(QStringLiteral("Block")));

    // Choosing a row shows that component alone in the components preview.
    OVScript *block = script(QStringLiteral("Block"));
    // value(0) gives null instead of failing when no row matches; the check of the shown component
    // then reports it.
    list->setCurrentItem(list->findItems(QStringLiteral("Block"), Qt::MatchExactly).value(0));
    OVComponent *shown = ui->componentsPreview->component();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->className(), block->className());
    EXPECT_EQ(ui->componentsPreview->builder()->components().size(), 1);
    // The preview builds the component in a builder of its own, so looking at a component does not
    // touch the document being edited.
    EXPECT_NE(ui->componentsPreview->builder(), editor->builder());
}

// --- An edit finished by choosing another template
// ---------------------------------------------------

TEST_F(WindowBuilderEdit, EditFinishedByChoosingAnotherTemplateIsStoredInTheFirst)
{
    LTTemplate *other = store->createObjectTemplate(nullptr);
    other->setUseInstanceBuilderXML(true);
    // The first choice stores the initial base area in the new template. Doing this now means that
    // choosing it again later finds text and writes nothing.
    choose(other);
    other->setHasUnsavedChanges(false);
    const QString otherText = other->instanceBuilderXML();
    choose(pavilion);
    QTreeWidgetItem *left = childNamed(root(), QStringLiteral("Left Block"));
    ui->schematicTreeWidget->setCurrentItem(left);
    // Changes the component and queues the write-back, which has not run yet when the next line
    // chooses the other template.
    CoreTest::typeAndLeave(ui->relXPosOffsetEdit, QStringLiteral("2 meter"));
    // The click that left the edit chose the other template.
    choose(other);
    runPendingEvents();
    EXPECT_TRUE(pavilion->hasUnsavedChanges());
    ASSERT_EQ(spy->count(), 1);
    // The queued write-back must belong to the template that was edited. If it used the one
    // current at delivery, the pavilion's document would be lost or end up in the other template.
    EXPECT_EQ(spy->first().first().value<LTTemplate *>(), pavilion);
    bool found = false;
    std::unique_ptr<OVBuilder> stored = storedDocument(pavilion);
    for (OVComponent *component : stored->components()) {
        if (component->name() == QLatin1String("Left Block")) {
            found = true;
            EXPECT_EQ(component->relXPosOffset(), QStringLiteral("2 meter"));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(other->hasUnsavedChanges());
    EXPECT_EQ(other->instanceBuilderXML(), otherText);
}

// --- The materials tab
// ----------------------------------------------------------------------------

class WindowBuilderMaterials : public WindowBuilderEdit
{
protected:
    // Builds a small document with known slot paths, because tests of numbering and grouping need
    // exact names that the pavilion does not promise.
    void SetUp() override
    {
        WindowBuilderEdit::SetUp();
        // A failed ASSERT in the base SetUp() returns only from there, so without this check the
        // lines below would use pointers that were never set.
        if (HasFatalFailure())
            return;
        // A document whose base component uses the slots a.b.0, a.c.0, a.b.1 and a.b.2; the
        // second suggests "DEFAULT".
        OVScript *floor = script(QStringLiteral("Floor"));
        ASSERT_NE(floor, nullptr);
        // Serves only to write the text. The editor reads that text into its own builder, so
        // nothing here has to outlive SetUp().
        OVBuilder author(window->core, window->core->nlpExtensionEngine(), QStringLiteral("meter"));
        OVComponent *base
            = author.createComponent(floor->className(), floor->code(), floor->uuid());
        // The name matters: the tab treats a component called "Base Area" as locked.
        base->setName(QStringLiteral("Base Area"));
        author.setBaseComponent(base, nullptr);
        // The last number of a path is counted per group and sub-group in the order of the calls.
        // The four calls give a.b.0, a.c.0, a.b.1 and a.b.2; a.c starts at 0 although a.b already
        // has an entry.
        author.addMaterial(
            base, QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("Default"));
        author.addMaterial(
            base, QStringLiteral("a"), QStringLiteral("c"), QString(), QStringLiteral("DEFAULT"));
        author.addMaterial(
            base, QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("Default"));
        author.addMaterial(
            base, QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("Default"));
        // A path without a slot behind it. Its two-digit number shows whether the faces list
        // handles the whole number or just the last character.
        base->materialPaths().append(QStringLiteral("a.b.12"));
        templ = store->createObjectTemplate(nullptr);
        templ->setUseInstanceBuilderXML(true);
        templ->setInstanceBuilderXML(author.writeToString());
        choose(templ);
        templ->setHasUnsavedChanges(false);
        ASSERT_TRUE(editor->isEnabled());
    }

    // Walks through every level of the tree and compares the full path stored on the row, since
    // the visible text of a slot row is only a part of it. Null when no row has that path.
    QTreeWidgetItem *materialRow(const QString &path) const
    {
        QTreeWidgetItemIterator it(ui->materialsTreeWidget);
        for (; *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == path)
                return *it;
        }
        return nullptr;
    }

    LTTemplate *templ = nullptr;
};

TEST_F(WindowBuilderMaterials, SlotsAreGroupedOnceAndDefaultInAnyCaseGetsTheDefaultTemplate)
{
    QTreeWidgetItem *a = group(QStringLiteral("a"));
    ASSERT_NE(a, nullptr);
    // A comparison adds 0 or 1, so the sum is the number of top-level rows called "a". The slots
    // of a.c lie between those of a.b, and a grouping that only looked at the previous slot would
    // open "a" or "b" twice.
    int groupsNamedA = 0;
    for (int i = 0; i < ui->materialsTreeWidget->topLevelItemCount(); ++i)
        groupsNamedA += ui->materialsTreeWidget->topLevelItem(i)->text(0) == QLatin1String("a");
    EXPECT_EQ(groupsNamedA, 1);
    EXPECT_EQ(childNames(a), (QStringList {QStringLiteral("b"), QStringLiteral("c")}));
    QTreeWidgetItem *b = childNamed(a, QStringLiteral("b"));
    ASSERT_EQ(b->childCount(), 3);
    // Column 1 holds the number within the sub-group, column 2 the template's name and column 3
    // the keywords edit.
    EXPECT_EQ(b->child(0)->text(1), QStringLiteral("0"));
    EXPECT_EQ(b->child(1)->text(1), QStringLiteral("1"));
    ASSERT_NE(materialRow(QStringLiteral("a.c.0")), nullptr);
    LTTemplate *defaultTemplate = store->getMaterialTemplateFromUuid(DefaultMaterialUuid);
    ASSERT_NE(defaultTemplate, nullptr);
    OVBuilderMaterial *upper = editor->builder()->findMaterialOfPath(QStringLiteral("a.c.0"));
    ASSERT_NE(upper, nullptr);
    // Lowered on both sides, because the hexadecimal digits of a uuid may be written in either
    // case.
    EXPECT_EQ(upper->materialUuid().toLower(), defaultTemplate->uuid().toLower());
    EXPECT_EQ(materialRow(QStringLiteral("a.c.0"))->text(2), defaultTemplate->name());
    // The keywords edit finds its slot by its property.
    auto *keywords = qobject_cast<QLineEdit *>(
        ui->materialsTreeWidget->itemWidget(materialRow(QStringLiteral("a.c.0")), 3));
    ASSERT_NE(keywords, nullptr);
    CoreTest::typeAndLeave(keywords, QStringLiteral("roof"));
    EXPECT_EQ(upper->materialWDSGKeywords(), QStringLiteral("roof"));
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(WindowBuilderMaterials, CurrentSlotShowsNoAdjectiveFirstAndChoosingItStoresEmpty)
{
    // Selecting a slot row fills the combo with the adjectives of that slot's material.
    ui->materialsTreeWidget->setCurrentItem(materialRow(QStringLiteral("a.b.0")));
    QComboBox *combo = ui->materialAdjectiveComboBox;
    ASSERT_GE(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("No Adjective"));
    EXPECT_EQ(combo->currentIndex(), 0);
    // The builder's own slot object, so the checks see what the combo stored and not only what it
    // shows.
    OVBuilderMaterial *slot = editor->builder()->findMaterialOfPath(QStringLiteral("a.b.0"));
    // The starter "Default" material has adjectives to choose from.
    ASSERT_GT(combo->count(), 1);
    combo->setCurrentIndex(1);
    EXPECT_EQ(slot->materialAdjective(), combo->itemText(1));
    // The first entry is a label for "none". Its text must not be stored as an adjective, hence
    // the empty string.
    combo->setCurrentIndex(0);
    EXPECT_TRUE(slot->materialAdjective().isEmpty());
    // A group row leaves the combo as it was.
    const QStringList items = comboItems(combo);
    ui->materialsTreeWidget->setCurrentItem(group(QStringLiteral("a")));
    EXPECT_EQ(comboItems(combo), items);
}

TEST_F(WindowBuilderMaterials, FilterHidesByNameIgnoringCaseAndReloadShowsEveryRow)
{
    QTreeWidget *list = ui->materialListTreeWidget;
    // With a single row the later check that some rows are hidden could not hold.
    ASSERT_GT(list->topLevelItemCount(), 1);
    // Typed in capitals but checked with small letters, so a case-sensitive filter would hide the
    // "Default" row and fail.
    ui->materialFilterEdit->setText(QStringLiteral("DEFA"));
    int visible = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        EXPECT_EQ(
            row->isHidden(), !row->text(0).contains(QStringLiteral("defa"), Qt::CaseInsensitive))
            << row->text(0).toStdString();
        visible += !row->isHidden();
    }
    EXPECT_GE(visible, 1);
    EXPECT_LT(visible, list->topLevelItemCount());
    // The filter text is still in the edit at this point; reloading the list shows all rows
    // regardless of it.
    editor->updateMaterialList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        EXPECT_FALSE(list->topLevelItem(i)->isHidden());
}

TEST_F(WindowBuilderMaterials, SlotGraphWithoutParentGraphOnlyLosesTheLink)
{
    // A sub-graph whose parent graph went with its scene: the edit clears the link and rebuilds.
    OVBuilderMaterial *slot = editor->builder()->findMaterialOfPath(QStringLiteral("a.b.1"));
    ASSERT_NE(slot, nullptr);
    // A graph with neither parent nor scene. The test owns it and the slot only gets the raw
    // pointer, so the edit must clear that link before the graph is destroyed at the end of the
    // test.
    auto orphan = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
    slot->setGraph(orphan.get());
    ui->materialsTreeWidget->setCurrentItem(materialRow(QStringLiteral("a.b.1")));
    // Changing the default adjectives makes the slot's graph outdated. The handler must cope with
    // a missing parent graph instead of following a null pointer to it.
    CoreTest::typeAndLeave(ui->materialAdjectivesEdit, QStringLiteral("old"));
    EXPECT_EQ(slot->graph(), nullptr);
    EXPECT_EQ(slot->materialDefaultAdjectives(), QStringLiteral("old"));
    runPendingEvents();
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(WindowBuilderMaterials, AddingASlotAfterABTwoGivesABThreeWithoutWritingBack)
{
    const QString text = templ->instanceBuilderXML();
    // The slot with the highest number in a.b, so the new one gets 2 + 1 = 3.
    QTreeWidgetItem *row = materialRow(QStringLiteral("a.b.2"));
    ASSERT_NE(row, nullptr);
    ui->materialsTreeWidget->setCurrentItem(row);
    editor->addMaterial();
    OVBuilderMaterial *added = editor->builder()->findMaterialOfPath(QStringLiteral("a.b.3"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->materialUuid(), QString::fromLatin1(DefaultMaterialUuid));
    ASSERT_NE(materialRow(QStringLiteral("a.b.3")), nullptr);
    // The new row joins the existing sub-group instead of opening a second "b".
    EXPECT_EQ(materialRow(QStringLiteral("a.b.3"))->parent(), row->parent());
    runPendingEvents();
    // Adding a slot changes the builder and the tree only; the template's text and the spy stay as
    // they were.
    EXPECT_EQ(templ->instanceBuilderXML(), text);
    EXPECT_EQ(spy->count(), 0);
}

TEST_F(WindowBuilderMaterials, FacesListIndexReplacesTheLastNumberOfThePath)
{
    ui->schematicTreeWidget->setCurrentItem(root());
    OVComponent *base = editor->currentComponent();
    ASSERT_NE(base, nullptr);
    // Rows of the faces list match the entries of materialPaths() by position, so the index found
    // here also picks the row.
    const int i = base->materialPaths().indexOf(QStringLiteral("a.b.12"));
    ASSERT_GE(i, 0);
    QTreeWidgetItem *row = ui->materialsFacesTreeWidget->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    // A path that names no slot shows itself and its last number.
    EXPECT_EQ(row->text(0), QStringLiteral("a.b.12"));
    // Column 1 holds a spin box for the number and column 2 a line edit for the areas, both placed
    // as item widgets; the cast gives null if the column holds something else.
    auto *index = qobject_cast<QSpinBox *>(ui->materialsFacesTreeWidget->itemWidget(row, 1));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->value(), 12);
    // The whole number after the last dot is replaced: 12 becomes 3 and the path reads "a.b.3",
    // not "a.b.13".
    index->setValue(3);
    EXPECT_EQ(base->materialPaths().at(i), QStringLiteral("a.b.3"));
    // A missing areas entry is made when its row is edited.
    auto *areas = qobject_cast<QLineEdit *>(ui->materialsFacesTreeWidget->itemWidget(row, 2));
    ASSERT_NE(areas, nullptr);
    CoreTest::typeAndLeave(areas, QStringLiteral("top"));
    // The list of areas may be shorter than the list of paths and has to grow up to this row; the
    // size is asserted before at(i), which must not be called out of range.
    ASSERT_GT(base->materialAreas().size(), i);
    EXPECT_EQ(base->materialAreas().at(i), QStringLiteral("top"));
    runPendingEvents();
    // One write-back for the number and one for the areas.
    EXPECT_EQ(spy->count(), 2);
}

// --- The preview render
// -----------------------------------------------------------------------------

class WindowBuilderRender : public WindowBuilderEdit
{
protected:
    // The preview renders with a core of its own, apart from the window's core, so its settings
    // can change without touching the main scene.
    OVCore *previewCore() const { return ui->previewWidget->customCore(); }
    VAZevir::IParameterContainer *previewSettings() const
    {
        return previewCore()->tracer()->paramContainer();
    }
};

TEST_F(WindowBuilderRender, TimeOfDaySetsTheSkyOfThePreviewCoreOnly)
{
    choose(pavilion);
    VAZevir::IParameterContainer *main = window->core->tracer()->paramContainer();
    // Read before any preview render, to show at the end that the main renderer still has the same
    // hour.
    const float mainHour = main->getFloatParam(QStringLiteral("hour"));
    struct Case
    {
        QTime time;
        float hour;
    };
    // The hour is a fraction: 7:45 gives 7 + 45/60 = 7.75. Midnight gives 0, which must not be
    // taken for "no time set".
    for (const Case &c :
        {Case {QTime(16, 0), 16.0f}, Case {QTime(7, 45), 7.75f}, Case {QTime(0, 0), 0.0f}}) {
        SCOPED_TRACE(c.time.toString().toStdString());
        editor->timeEdit()->setTime(c.time);
        editor->renderButton()->click();
        EXPECT_EQ(editor->renderButton()->text(), QStringLiteral("Stop"));
        // The settings are in place as soon as the click returns, before the render has finished.
        // The small tolerance allows for float rounding of the minutes.
        EXPECT_NEAR(previewSettings()->getFloatParam(QStringLiteral("hour")), c.hour, 1e-5f);
        const VAZevir::ListItem *mode
            = previewSettings()->getListParam(QStringLiteral("envLightMode"));
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->id, 2);
        EXPECT_EQ(previewSettings()->getIntParam(QStringLiteral("enableAmbLight")), 1);
        // Pressing again (while it runs) aborts; "Render" comes back when the thread ends. On a
        // busy machine the thread may start only after the check: then it is aborted as soon as
        // it runs, so that no case waits for a whole render.
        if (previewCore()->isRunning())
            editor->renderButton()->click();
        // Waiting has to process events, because the button's text is put back by a notification
        // that arrives through the event loop. Both conditions are needed: the thread has ended
        // and the button has been reset. The limit is 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Repeated at every poll, since an abort sent before the thread has really begun
                // may have no effect.
                if (previewCore()->isRunning())
                    previewCore()->tracer()->abortTrace();
                return !previewCore()->isRunning()
                    && editor->renderButton()->text() == QStringLiteral("Render");
            },
            60000));
        EXPECT_EQ(editor->renderButton()->text(), QStringLiteral("Render"));
    }
    EXPECT_FLOAT_EQ(main->getFloatParam(QStringLiteral("hour")), mainHour);
}

// The tracer reads the scene in its own thread, so every way of changing or replacing the builder
// has to stop it first and wait until it has stopped.
TEST_F(WindowBuilderRender, EditDuringARenderWaitsForTheAbortBeforeRebuilding)
{
    window->show();
    choose(pavilion);
    editor->qualityComboBox()->setCurrentIndex(5);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        editor->renderButton()->click();
        EXPECT_EQ(editor->renderButton()->text(), QStringLiteral("Stop"));
        // A precondition of each round: if the render had already ended, the edit would have
        // nothing to wait for and the round would prove nothing.
        ASSERT_TRUE(previewCore()->isRunning());
        // An edit, a deletion and a reload while the render still traces the scene.
        switch (round) {
        case 0:
            editor->componentAttributeChanged();
            break;
        case 1:
            ui->schematicTreeWidget->setCurrentItem(
                childNamed(root(), QStringLiteral("Left Block")));
            editor->deleteComponent();
            break;
        case 2:
            editor->adjustUI(pavilion->objectInstance());
            break;
        }
        // Checked without running the event loop: the edit itself must have waited for the thread,
        // not merely asked it to stop.
        EXPECT_FALSE(previewCore()->isRunning());
        EXPECT_EQ(editor->renderButton()->text(), QStringLiteral("Render"));
        // A late notification from the stopped thread may still be queued. Once delivered, it must
        // leave the button at "Render", and the edits must not have started a new render.
        runPendingEvents();
        EXPECT_EQ(editor->renderButton()->text(), QStringLiteral("Render"));
    }
}

// --- The picture
// --------------------------------------------------------------------------------------

TEST_F(WindowBuilderEdit, PictureOfTheHouseBuilderWithThePavilion)
{
    // Without the variable the test is skipped, so ordinary runs write no file.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    window->resize(1600, 1100);
    window->show();
    choose(pavilion);
    // Brings the editor's page to the front, so that it is laid out and visible when it is
    // grabbed.
    window->ui.tabWidget->setCurrentWidget(editor);
    ui->schematicTreeWidget->setCurrentItem(childNamed(root(), QStringLiteral("Left Block")));
    ui->componentsTreeWidget->setCurrentItem(ui->componentsTreeWidget->topLevelItem(0));
    runPendingEvents();
    // The previews are OpenGL views: their pictures come from their frame buffers.
    QPixmap picture = editor->grab();
    // Paints the previews over the grabbed picture, in which their OpenGL content may be absent.
    QPainter painter(&picture);
    for (OVComponentPreview *preview : {ui->previewWidget, ui->componentsPreview}) {
        OVSceneView *view = preview->sceneView();
        ASSERT_NE(view, nullptr);
        // Draws the view immediately, so the frame buffer holds the current scene when it is read
        // in the next line.
        view->updateGL();
        // The view lies several widgets deep; mapTo() turns its top left corner into the editor's
        // coordinates, which are those of the picture.
        painter.drawImage(view->mapTo(editor, QPoint(0, 0)), view->grabFrameBuffer());
    }
    // The painter must let go of the pixmap before it is saved.
    painter.end();
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("houseBuilder.png"))));
}

// --- The form alone
// ---------------------------------------------------------------------------------

TEST(BuilderEditForm, WidgetsBearTheirNamesTextsAndFirstPages)
{
    // A plain widget is enough: the form is set up without window, core or editor, so only the
    // layout and its texts are tested.
    QWidget host;
    Ui_OVBuilderEdit form;
    form.setupUi(&host);
    EXPECT_EQ(host.objectName(), QStringLiteral("OVBuilderEdit"));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(host.size(), QSize(951, 601));
    // Exactly one object per name, so both a missing and a doubled name fail. The search goes
    // through all levels and asks for QObject, because layouts are in the list and are not
    // widgets.
    for (const char *name : {"verticalLayout_7", "vertSplitter", "horSplitter", "previewArea",
             "previewTitleBar", "previewWidget", "topRightWidget", "tabWidget", "schematicTab",
             "schematicTreeWidget", "schematicTitleBar", "settingsWidget", "positionStackWidget",
             "placeOnTopPage", "horPosGroupBox", "relXPosComboBox", "relXPosOffsetEdit",
             "relYPosComboBox", "relYPosOffsetEdit", "relZPosComboBox", "relZPosOffsetEdit",
             "areaAliasesGroup", "areaAliasComboBox", "areaAliasEdit", "placeOnTheSidesPage",
             "placeOnTheSidesBox", "formLayout", "placementFaceNameEdit", "placementRelXPosEdit",
             "placementRelYPosEdit", "rotationBox", "rotationXSpinBox", "rotationYSpinBox",
             "rotationZSpinBox", "materialsGroupBox", "materialsFacesTreeWidget", "materialsTab",
             "materialsTreeWidget", "gridLayout", "materialListTitleBar", "materialFilterEdit",
             "materialListTreeWidget", "materialPreviewLabel", "materialAdjectiveComboBox",
             "materialAdjectivesEdit", "variablesEdit", "bottomWidget", "bottomSplitter",
             "attributesEdit", "componentsWidget", "componentsTreeWidget", "componentsPreview"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(host.findChildren<QObject *>(QLatin1String(name)).size(), 1);
    }
    EXPECT_EQ(form.tabWidget->count(), 3);
    EXPECT_EQ(form.tabWidget->currentWidget(), form.schematicTab);
    EXPECT_EQ(form.tabWidget->tabText(0), QStringLiteral("Schematic"));
    EXPECT_EQ(form.tabWidget->tabText(1), QStringLiteral("Materials"));
    EXPECT_EQ(form.tabWidget->tabText(2), QStringLiteral("Variables"));
    EXPECT_EQ(form.positionStackWidget->currentWidget(), form.placeOnTopPage);
    EXPECT_EQ(form.schematicTreeWidget->headerItem()->text(1), QStringLiteral("Active"));
    EXPECT_EQ(form.materialsTreeWidget->columnCount(), 4);
    EXPECT_EQ(form.materialsTreeWidget->headerItem()->text(3), QStringLiteral("WDSG Keywords"));
    EXPECT_EQ(form.materialsFacesTreeWidget->headerItem()->text(2), QStringLiteral("Areas"));
    EXPECT_FALSE(form.materialsFacesTreeWidget->rootIsDecorated());
    EXPECT_EQ(
        form.componentsTreeWidget->headerItem()->text(0), QStringLiteral("Available Components"));
    EXPECT_EQ(
        form.materialListTreeWidget->headerItem()->text(0), QStringLiteral("Available Materials"));
    EXPECT_TRUE(form.horPosGroupBox->isFlat());
    EXPECT_EQ(form.horPosGroupBox->title(), QStringLiteral("Position Relative to Parent"));
    EXPECT_EQ(form.areaAliasesGroup->title(), QStringLiteral("Area Aliases for Wordstage"));
    EXPECT_EQ(form.placeOnTheSidesBox->title(), QStringLiteral("On the Sides Placement"));
    EXPECT_EQ(form.relXPosOffsetEdit->minimumWidth(), 100);
    EXPECT_EQ(form.materialPreviewLabel->minimumSize(), QSize(180, 120));
    EXPECT_EQ(form.componentsPreview->minimumWidth(), 200);
    EXPECT_EQ(form.bottomWidget->minimumHeight(), 100);
    EXPECT_EQ(comboItems(form.relXPosComboBox),
        (QStringList {
            QStringLiteral("Left Edge"), QStringLiteral("Middle"), QStringLiteral("Right Edge")}));
    EXPECT_EQ(comboItems(form.relYPosComboBox),
        (QStringList {
            QStringLiteral("Back Edge"), QStringLiteral("Middle"), QStringLiteral("Front Edge")}));
    EXPECT_EQ(comboItems(form.relZPosComboBox),
        (QStringList {QStringLiteral("On"), QStringLiteral("Below")}));

    // A second translation refills the combos once each, keeping the row shown and telling
    // nobody.
    form.relXPosComboBox->setCurrentIndex(2);
    // The int overload is named explicitly, since the signal also exists with a text argument in
    // Qt 5. Row 2 was chosen before the spy was made, so that choice is not counted.
    QSignalSpy changes(form.relXPosComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged));
    form.retranslateUi(&host);
    EXPECT_EQ(form.relXPosComboBox->count(), 3);
    EXPECT_EQ(form.relXPosComboBox->currentIndex(), 2);
    // Clearing and refilling a combo normally reports index changes, for example to -1 and then 0.
    // An editor connected to the combo would take those for edits, so the refill has to keep
    // silent.
    EXPECT_EQ(changes.count(), 0);
}

// --- The tree's drag decoding, on the widget alone ----------------------------------------------

class WindowBuilderTreeDrops : public WindowBuilderEdit
{
protected:
    // Adds a second tree widget that no editor listens to. Its signals can be counted without a
    // document being changed, and any change of its rows would be its own doing.
    void SetUp() override
    {
        WindowBuilderEdit::SetUp();
        if (HasFatalFailure())
            return;
        tree = std::make_unique<OVBuilderTreeWidget>();
        // The tree needs the core to find the dragged script by its uuid.
        tree->setCore(window->core);
        tree->resize(300, 200);
        // Owned by the tree through its parent argument, so it goes with the tree. It is the only
        // row, which leaves the lower part of the 200 pixel high widget empty.
        target = new QTreeWidgetItem(tree.get());
        target->setText(0, QStringLiteral("target"));
        tree->show();
    }

    // Enters with the data and, when accepted, drops onto the target's row (or below every row).
    bool dragAndDrop(QMimeData *data, bool onTarget = true)
    {
        // The second point lies 10 pixels above the lower edge of the widget, well below the
        // single row, so no item is found there.
        const QPoint at = onTarget ? tree->visualItemRect(target).center() : QPoint(150, 190);
        QDragEnterEvent enter(
            at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // Sent to the viewport, because an item view gets its mouse and drag events through it and
        // not through the view itself.
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        // A refused enter ends the drag, as Qt sends no drop to a widget that did not accept it.
        // The return value therefore tells acceptance only, not whether a signal was sent.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
        return true;
    }

    std::unique_ptr<OVBuilderTreeWidget> tree;
    QTreeWidgetItem *target = nullptr;
};

TEST_F(WindowBuilderTreeDrops, KnownKindsAreAcceptedAndAnnouncedOthersRefused)
{
    OVScript *block = script(QStringLiteral("Block"));
    ASSERT_NE(block, nullptr);
    const QString mime = QLatin1String(LTSceneViewDrop::itemModelMimeType);
    // One drag with its expected outcome: whether the enter is accepted and how often each signal
    // is sent. The id is compared only when exactly one move was counted, so it is -1 in the other
    // cases.
    struct Case
    {
        const char *name;
        QString format;
        QByteArray payload;
        bool onTarget;
        bool accepted;
        int scriptDrops;
        int moves;
        int movedId;
    };
    // Acceptance depends on the data alone and the announcement also on the place: a valid
    // component dropped outside any row is accepted yet sends nothing. A missing key has to be
    // refused as such, since an empty QVariant would read as id 0. The truncated stream has 3
    // bytes, too few even for the 4 byte row number.
    const Case cases[] = {
        {"script", mime,
            dragStream({{KindRole, QStringLiteral("Insert:Component")}, {KeyRole, block->uuid()}}),
            true, true, 1, 0, -1},
        {"component", mime, dragStream({{KindRole, QStringLiteral("Component")}, {KeyRole, 3}}),
            true, true, 0, 1, 3},
        {"component outside any row", mime,
            dragStream({{KindRole, QStringLiteral("Component")}, {KeyRole, 3}}), false, true, 0, 0,
            -1},
        {"unknown script", mime,
            dragStream({{KindRole, QStringLiteral("Insert:Component")},
                {KeyRole, QStringLiteral("{00000000-0000-0000-0000-000000000000}")}}),
            true, false, 0, 0, -1},
        {"script without uuid", mime, dragStream({{KindRole, QStringLiteral("Insert:Component")}}),
            true, false, 0, 0, -1},
        {"negative id", mime, dragStream({{KindRole, QStringLiteral("Component")}, {KeyRole, -1}}),
            true, false, 0, 0, -1},
        {"component without id", mime, dragStream({{KindRole, QStringLiteral("Component")}}), true,
            false, 0, 0, -1},
        {"other kind", mime,
            dragStream({{KindRole, QStringLiteral("Insert:TemplateObject")}, {KeyRole, 1}}), true,
            false, 0, 0, -1},
        {"truncated stream", mime, QByteArray("\0\0\0", 3), true, false, 0, 0, -1},
        {"other type", QStringLiteral("text/plain"), QByteArray("Component"), true, false, 0, 0,
            -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so the counts start at 0 for each case.
        QSignalSpy scripts(tree.get(), &OVBuilderTreeWidget::componentScriptDroppedOnItem);
        QSignalSpy moves(tree.get(), &OVBuilderTreeWidget::moveComponent);
        QMimeData data;
        data.setData(c.format, c.payload);
        EXPECT_EQ(dragAndDrop(&data, c.onTarget), c.accepted);
        EXPECT_EQ(scripts.count(), c.scriptDrops);
        EXPECT_EQ(moves.count(), c.moves);
        if (scripts.count() == 1) {
            EXPECT_EQ(scripts.first().at(0).value<QTreeWidgetItem *>(), target);
            EXPECT_EQ(scripts.first().at(1).value<OVScript *>(), block);
        }
        if (moves.count() == 1) {
            EXPECT_EQ(moves.first().at(0).value<QTreeWidgetItem *>(), target);
            EXPECT_EQ(moves.first().at(1).toInt(), c.movedId);
        }
        // The tree never restructures itself.
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        // A plain QTreeWidget would insert or move rows on a drop. Here the editor does that after
        // a signal, once it has checked the move, so the widget has to leave its rows alone.
        EXPECT_EQ(target->childCount(), 0);
    }
}

} // namespace
