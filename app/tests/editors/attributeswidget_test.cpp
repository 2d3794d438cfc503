// The adjective editor over a hosted core, on a test template with an instance ("Car") and a
// child object ("Wheel") inside it: the list and its selection, the filter, rename, add and remove
// with and without undo steps, copy and paste through the context menu (answered by text), the
// group and alternative names, the interface list, the focus guard, and what the editor does when
// an object, a template or an adjective it shows goes away.

#include "coretestsupport.h"

#include "ovattributeswidget.h"
#include "ovcore.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_nodegraph.h"
#include "ltu_params_choice.h"
#include "ltui_userprompts.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compared character for character with the name the editor gives a new adjective, and also used
// as the key for finding its row, so a change of the wording in the editor must be repeated here.
const QString newAdjectiveName = QStringLiteral("New Adjective - Click to Change Name");
// One fixed id shared by the test extension and the template's interface list, so that the id
// stored on an interface row can be compared with what the template holds.
const QString heightUuid = QStringLiteral("{d1000000-0000-4000-8000-000000000001}");

// Answers each menu by the text of one of its actions and records what the menu offered.
class MenuResponder : public OVPromptResponder
{
public:
    // Has to be set before the menu opens; contextMenu() does so right before it emits the
    // request.
    QString choice;
    QString title;
    QStringList texts;
    // Runs parallel to texts: enabled[i] is the state of the action named by texts[i].
    QList<bool> enabled;
    int menus = 0;

    // A prompt that is not a menu gets a default answer and leaves the record untouched. For a
    // menu the two lists are emptied first, so after several menus they describe the last one.
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer answer;
        if (prompt.kind != OVPrompt::Menu || !prompt.menu)
            return answer;
        ++menus;
        title = prompt.menu->title();
        texts.clear();
        enabled.clear();
        for (QAction *action : prompt.menu->actions()) {
            texts << action->text();
            enabled << action->isEnabled();
        }
        answer.text = choice;
        return answer;
    }
};

// A text parameter as a Node Parameter attribute holds one.
VAZevir::Parameter *colourParameter(const QString &value)
{
    // The caller gets a raw pointer and passes it on to the adjective with
    // setAttributeParameter(); the fixture keeps no pointer to it and does not delete it.
    auto *parameter = new VAZevir::StringParameter(
        QStringLiteral("colour"), QStringLiteral("Colour"), nullptr, nullptr, false, 1);
    parameter->setValue(value, true);
    return parameter;
}

// A null parameter or one of another type gives an empty string, since the cast then yields null.
// A comparison with "crimson" fails in that case instead of crashing.
QString textOf(const VAZevir::Parameter *parameter)
{
    const auto *text = dynamic_cast<const VAZevir::StringParameter *>(parameter);
    return text ? text->value() : QString();
}

// The state shared by the tests: one core, one template with red and blue, one editor and a spy on
// its announcements. The editor has no object to show until a test calls adjustUI() with the
// instance or the child, and that choice decides how its edits are recorded.
class AttributesWidgetTest : public ::testing::Test
{
protected:
    // A failed ASSERT leaves SetUp early. The test body is then skipped but TearDown still runs,
    // which is why the members start out null and are released in ways that accept null.
    void SetUp() override
    {
        // The spy stores signal arguments as QVariant, which needs the pointer type to be known to
        // the meta-object system. The rename test reads the template back out of such an argument.
        qRegisterMetaType<LTTemplate *>();
        // Installed before the editor exists, so that no menu can open without an answer. The
        // earlier responder is kept for TearDown to put back.
        previousResponder = OVUserPrompts::setResponder(&menus);
        core = std::make_unique<OVCore>(&host);
        CoreTest::SceneObjectGraph car = CoreTest::addSphereGraph(*core, QStringLiteral("Car"));
        ASSERT_NE(car.graph, nullptr);
        LTOVNodes::OVNodeGraph *wheelGraph = car.graph->addSubGraph(-1);
        ASSERT_NE(wheelGraph, nullptr);
        wheelGraph->setName(QStringLiteral("Wheel"));
        core->updateAfterChangingGraph(nullptr);
        instance = LTNGObject::objectOf(car.graph);
        child = LTNGObject::objectOf(wheelGraph);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(child, nullptr);

        // The core gave the new object an empty template of its own: the test's replaces it.
        EXPECT_EQ(child->getTemplate(), nullptr);
        delete instance->getTemplate();
        tmpl = new LTTemplate(QString());
        tmpl->setName(QStringLiteral("Car"));
        instance->setTemplate(tmpl);
        // This flag separates the two ways of editing. Through the instance an edit goes straight
        // into the template, marks it as changed and is announced; through the child, which has no
        // template of its own, adding or removing an adjective becomes an undo step on the same
        // template.
        instance->setTemplateInstance(true);

        // red: a Node Parameter attribute with its parameter (index 0) and a Variable (index 1).
        red = new LTAdjective();
        red->setName(QStringLiteral("red"));
        LTAttribute colour(LTAttribute::NodeParameter);
        // The index orders the attributes in the list and counts from 0, while the rows are
        // numbered from 1: index 0 is shown as "1. Node Parameter".
        colour.setValue(QStringLiteral("index"), 0);
        red->setAttribute(colour);
        // The attribute is a local value handed to red beforehand; from here on red's own one is
        // addressed by the uuid, as the parameter is here.
        red->setAttributeParameter(colour.uuid(), colourParameter(QStringLiteral("crimson")));
        redColourUuid = colour.uuid();
        LTAttribute variable(LTAttribute::Variable);
        variable.setValue(QStringLiteral("index"), 1);
        red->setAttribute(variable);
        redVariableUuid = variable.uuid();
        // The order of appending is the order of the rows and of adjectiveNames(), so the expected
        // lists name red before blue.
        tmpl->appendAdjective(red);
        // blue: one Transform Script attribute.
        blue = new LTAdjective();
        blue->setName(QStringLiteral("blue"));
        blue->setGroupName(QStringLiteral("colours"));
        blue->setAlternativeNames(QStringLiteral("navy, azure"));
        // No index is set, and it reads as 0. That is why the list test has to give this attribute
        // index 2 to get it behind two others, and why the first attribute pasted into blue gets
        // 1.
        LTAttribute script(LTAttribute::TransformScript);
        blue->setAttribute(script);
        blueScriptUuid = script.uuid();
        tmpl->appendAdjective(blue);

        editor = std::make_unique<OVAttributesWidget>();
        editor->setCore(core.get());
        // Created after the template is filled and the core is set, so a count starts at 0 and
        // holds what the test itself causes.
        changes = std::make_unique<QSignalSpy>(
            editor.get(), &OVAttributesWidget::templateHasBeenAddedOrUpdated);
    }

    void TearDown() override
    {
        // The order matters: the spy goes before the editor it watches, the editor before the core
        // it uses, and the core before the template. Undo commands go with the core, and they may
        // still own or refer to adjectives of the template. A test that has already reset the spy
        // or the editor does no harm, as a second reset does nothing.
        changes.reset();
        editor.reset();
        core.reset();
        // Null after the test that deletes the template itself, where this does nothing.
        delete tmpl;
        // The menu responder is a member and dies with the fixture, so the global pointer must
        // stop referring to it here.
        OVUserPrompts::setResponder(previousResponder);
    }

    QTreeWidget *list() const { return editor->ui.adjectiveTreeWidget; }

    // The rows of the list: adjectives as they stand, attributes indented by two blanks.
    QStringList rows() const
    {
        // Reads the tree and not the template. With the fixture's data the result starts with
        // "red", "  1. Node Parameter", "  2. Variable". Hidden items would be counted too, so an
        // expectation on a filtered list means that the other rows are really gone from the tree.
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *adjective = list()->topLevelItem(i);
            texts << adjective->text(0);
            for (int j = 0; j < adjective->childCount(); ++j)
                texts << QStringLiteral("  ") + adjective->child(j)->text(0);
        }
        return texts;
    }

    QTreeWidgetItem *adjectiveRow(const QString &name) const
    {
        // The first match wins when two adjectives share a name. A name that is not listed gives
        // null: setCurrentItem() accepts that and clears the current row, but a caller that goes
        // on to child() needs the row to exist.
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->text(0) == name)
                return list()->topLevelItem(i);
        }
        return nullptr;
    }

    QStringList adjectiveNames() const
    {
        // Taken from the template and not from the list, so a test can check the data and the
        // display separately. The template must still exist.
        QStringList names;
        for (const LTAdjective *adjective : tmpl->adjectives())
            names << adjective->name();
        return names;
    }

    void contextMenu(const QString &choice)
    {
        // The answer must be in place before the emit, because the handler runs the menu inside
        // it. Once the emit returns, the menu has been recorded and its action carried out. The
        // point is the same for every call: what the menu offers follows the current row, as the
        // context menu test shows by changing that row alone.
        menus.choice = choice;
        emit list()->customContextMenuRequested(QPoint(4, 4));
    }

    // Edits of every kind, for the cases where what they would reach is gone.
    void editEverything()
    {
        // Setting the text of a line edit from code does not emit editingFinished, so the signal
        // is sent by hand. It goes out even when the field is disabled, which is just the case in
        // which a handler might reach for an adjective that is gone.
        editor->ui.adjectiveGroupNameEdit->setText(QStringLiteral("group"));
        emit editor->ui.adjectiveGroupNameEdit->editingFinished();
        editor->ui.adjectiveAlternativeNamesEdit->setText(QStringLiteral("names"));
        emit editor->ui.adjectiveAlternativeNamesEdit->editingFinished();
        // A click on a disabled button does nothing, so this reaches the handler just when the
        // editor still offers a removal.
        editor->ui.removeAdjectiveButton->click();
        contextMenu(QStringLiteral("Copy"));
        contextMenu(QStringLiteral("Paste"));
        // Makes the filter run twice, once narrowing the list and once restoring it, so that rows
        // are looked up again from whatever object is left.
        editor->ui.adjectiveFilterEdit->setText(QStringLiteral("r"));
        editor->ui.adjectiveFilterEdit->clear();
        // There is no interface row in tests that add no extension, hence the check.
        if (QTreeWidgetItem *row = editor->ui.interface_treeWidget->topLevelItem(0))
            row->setCheckState(1, Qt::Checked);
    }

    // Called before adjustUI() in the tests, so that the extension is there when the interface
    // rows are made. The engine is handed the raw pointer and the fixture does not delete it.
    void addHeightExtension()
    {
        auto *extension = new OVNLPExtension(heightUuid);
        extension->setName(QStringLiteral("height"));
        extension->setType(OVNLPExtension::Interface);
        extension->setDescription(QStringLiteral("Sets the height of an object."));
        // One pattern with two alternatives; the interface row spells it out as "{lu} high, {lu}
        // tall".
        extension->setSupportedLanguage({QStringLiteral("{lu} [high|tall]")});
        // A failure here leaves this helper but not the calling test, which goes on without an
        // interface row.
        ASSERT_NE(core->nlpExtensionEngine(), nullptr);
        core->nlpExtensionEngine()->addExtension(extension);
    }

    // Declared before the core, which keeps its address: members are destroyed in reverse order,
    // so the host outlives the core.
    CoreTest::FakeCoreHost host;
    MenuResponder menus;
    OVPromptResponder *previousResponder = nullptr;
    std::unique_ptr<OVCore> core;
    // This object and the child are not owned by the fixture. The test that removes the child
    // through the core sets the pointer to null afterwards.
    LTNGObject *instance = nullptr;
    LTNGObject *child = nullptr;
    // Owned by the fixture and deleted in TearDown. A test that deletes it earlier must set the
    // pointer to null, or it would be deleted twice.
    LTTemplate *tmpl = nullptr;
    // Valid as long as the template or an undo command holds the adjective. Removal through the
    // instance deletes it at once, so red and blue must not be read after that.
    LTAdjective *red = nullptr;
    LTAdjective *blue = nullptr;
    // Kept as strings, so that they can still be compared when the adjective they came from has
    // been deleted.
    QString redColourUuid;
    QString redVariableUuid;
    QString blueScriptUuid;
    std::unique_ptr<OVAttributesWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace

TEST_F(AttributesWidgetTest, ListsAdjectivesWithTheirAttributesInIndexOrder)
{
    // Two attributes of an old file share index 0: listed by index, then by uuid.
    LTAttribute first(LTAttribute::DeleteNode);
    LTAttribute second(LTAttribute::AddNode);
    first.setValue(QStringLiteral("index"), 0);
    second.setValue(QStringLiteral("index"), 0);
    blue->setAttribute(first);
    blue->setAttribute(second);
    // Moves the script behind the two others, whose order is then decided by uuid. The indices 0,
    // 0 and 2 must be shown as 1, 2 and 3: the number on a row is its position, not its index plus
    // one, which would give 1, 1 and 3.
    blue->setAttributeValue(blueScriptUuid, QStringLiteral("index"), 2);
    // Which of the two uuids is lower is not fixed by the test, so the expected order is worked
    // out at run time.
    const bool firstIsLower = first.uuid() < second.uuid();

    editor->adjustUI(instance);
    EXPECT_EQ(rows(),
        (QStringList{QStringLiteral("red"), QStringLiteral("  1. Node Parameter"),
            QStringLiteral("  2. Variable"), QStringLiteral("blue"),
            firstIsLower ? QStringLiteral("  1. Delete Node") : QStringLiteral("  1. Add Node"),
            firstIsLower ? QStringLiteral("  2. Add Node") : QStringLiteral("  2. Delete Node"),
            QStringLiteral("  3. Transform Script")}));
    EXPECT_EQ(list()->currentItem(), nullptr);
    // An adjective is renamed by editing its row in place. The text of an attribute row is made up
    // of position and type, so it must not be editable.
    EXPECT_TRUE(list()->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(list()->topLevelItem(0)->child(0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(list()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(editor->ui.attributeStackWidget->currentIndex(), 0);

    // Selecting an attribute row shows its type item and page; the adjective row the empty page.
    list()->setCurrentItem(adjectiveRow(QStringLiteral("blue"))->child(2));
    EXPECT_EQ(editor->currentAdjective(), blue);
    EXPECT_EQ(editor->currentAttributeUuid(), blueScriptUuid);
    EXPECT_EQ(editor->ui.attributeTypeComboBox->currentIndex(), 7);
    EXPECT_EQ(editor->ui.attributeStackWidget->currentWidget(), editor->ui.attributeTransformScript);
    EXPECT_TRUE(editor->ui.attributeTypeComboBox->isEnabled());
    EXPECT_TRUE(editor->ui.removeAttributeButton->isEnabled());
    EXPECT_EQ(editor->ui.adjectiveGroupNameEdit->text(), QStringLiteral("colours"));
    EXPECT_EQ(editor->ui.adjectiveAlternativeNamesEdit->text(), QStringLiteral("navy, azure"));
    list()->setCurrentItem(adjectiveRow(QStringLiteral("blue")));
    EXPECT_EQ(editor->ui.attributeStackWidget->currentIndex(), 0);
    EXPECT_FALSE(editor->ui.attributeTypeComboBox->isEnabled());
    EXPECT_TRUE(editor->ui.removeAdjectiveButton->isEnabled());
    EXPECT_TRUE(editor->ui.optionsBox->isEnabled());
    // Selecting rows fills the fields and switches pages; none of that may be taken for an edit.
    EXPECT_EQ(changes->count(), 0);

    editor->adjustUI(nullptr);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->currentObject(), nullptr);
}

TEST_F(AttributesWidgetTest, AddingOnTheInstanceMarksAndOnAChildObjectRecordsAnUndoStep)
{
    struct Case
    {
        const char *what;
        bool onInstance;
        int undoSteps;
        bool marked;
        int announced;
    };
    // Both cases work on the same template, and the adjective added in the first one stays there
    // for the second.
    const Case cases[] = {
        {"template instance", true, 0, true, 1},
        {"child object", false, 1, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The flag, the spy and the undo stack are reset together, as the first case sets the
        // first two and the second case must start from nothing.
        tmpl->setHasUnsavedChanges(false);
        changes->clear();
        core->undoStack()->clear();
        editor->adjustUI(c.onInstance ? instance : child);
        // Taken anew for each case: 2 on the instance, then 3 on the child, since the first
        // addition is kept.
        const int adjectives = tmpl->adjectives().size();

        editor->ui.addAdjectiveButton->click();
        ASSERT_EQ(tmpl->adjectives().size(), adjectives + 1);
        LTAdjective *added = tmpl->adjectives().last();
        EXPECT_EQ(added->name(), newAdjectiveName);
        QTreeWidgetItem *row = list()->topLevelItem(list()->topLevelItemCount() - 1);
        ASSERT_EQ(row->childCount(), 1);
        EXPECT_EQ(row->text(0), newAdjectiveName);
        EXPECT_EQ(row->child(0)->text(0), QStringLiteral("1. Node Parameter"));
        // The new attribute's row becomes current rather than the adjective's, so its page is open
        // at once.
        EXPECT_EQ(list()->currentItem(), row->child(0));
        EXPECT_EQ(editor->ui.attributeStackWidget->currentWidget(),
            editor->ui.attributeNodeParameter);
        EXPECT_EQ(core->undoStack()->count(), c.undoSteps);
        EXPECT_EQ(tmpl->hasUnsavedChanges(), c.marked);
        EXPECT_EQ(changes->count(), c.announced);

        if (c.undoSteps) {
            EXPECT_EQ(core->undoStack()->text(0), QStringLiteral("Add Adjective"));
            core->undoStack()->undo();
            EXPECT_EQ(tmpl->adjectives().size(), adjectives);
            EXPECT_EQ(list()->topLevelItemCount(), adjectives);
            core->undoStack()->redo();
            // The same pointer as before the undo: the command keeps the adjective while it is out
            // of the template and does not build another one. Undoing must therefore not delete
            // it.
            EXPECT_EQ(tmpl->adjectives().last(), added);
            EXPECT_FALSE(tmpl->hasUnsavedChanges());
            EXPECT_EQ(changes->count(), 0);
        }
    }
}

TEST_F(AttributesWidgetTest, RemovingOnTheInstanceDeletesAndOnAChildUndoesToTheEnd)
{
    // Instance: removed for good, marked once, no step.
    editor->adjustUI(instance);
    // An attribute row is selected on purpose: the button still removes the whole adjective it
    // belongs to.
    list()->setCurrentItem(adjectiveRow(QStringLiteral("blue"))->child(0));
    editor->ui.removeAdjectiveButton->click();
    EXPECT_EQ(adjectiveNames(), QStringList{QStringLiteral("red")});
    EXPECT_EQ(core->undoStack()->count(), 0);
    EXPECT_TRUE(tmpl->hasUnsavedChanges());
    EXPECT_EQ(changes->count(), 1);
    // The adjective was deleted, so blue is a dangling pointer from here on and the editor must
    // have let go of it.
    EXPECT_EQ(editor->currentAdjective(), nullptr);
    EXPECT_FALSE(editor->ui.removeAdjectiveButton->isEnabled());
    EXPECT_EQ(editor->ui.attributeStackWidget->currentIndex(), 0);

    // Child object: one step; undoing it puts the adjective last.
    LTAdjective *green = tmpl->addAdjective();
    // Added directly to the template, past the editor. The list learns of it through the
    // adjustUI() call below, and with a second adjective present the position after an undo can be
    // told.
    green->setName(QStringLiteral("green"));
    tmpl->setHasUnsavedChanges(false);
    changes->clear();
    editor->adjustUI(child);
    list()->setCurrentItem(adjectiveRow(QStringLiteral("red")));
    editor->ui.removeAdjectiveButton->click();
    EXPECT_EQ(adjectiveNames(), QStringList{QStringLiteral("green")});
    EXPECT_EQ(rows().first(), QStringLiteral("green"));
    ASSERT_EQ(core->undoStack()->count(), 1);
    EXPECT_EQ(core->undoStack()->text(0), QStringLiteral("Remove Adjective"));
    core->undoStack()->undo();
    EXPECT_EQ(adjectiveNames(), (QStringList{QStringLiteral("green"), QStringLiteral("red")}));
    EXPECT_EQ(list()->topLevelItem(1)->text(0), QStringLiteral("red"));
    EXPECT_FALSE(tmpl->hasUnsavedChanges());
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(AttributesWidgetTest, FilterComparesNamesAndLeavesTheHiddenAdjectivesPageAsItWas)
{
    editor->adjustUI(instance);
    // The upper-case text still finds "red", so case does not count.
    editor->ui.adjectiveFilterEdit->setText(QStringLiteral("RE"));
    // A matching adjective keeps its attribute rows, although neither of their texts contains
    // "re".
    EXPECT_EQ(rows(),
        (QStringList{QStringLiteral("red"), QStringLiteral("  1. Node Parameter"),
            QStringLiteral("  2. Variable")}));
    // Names only: blue's group "colours" holds no "re" either way, its names do not count.
    editor->ui.adjectiveFilterEdit->setText(QStringLiteral("navy"));
    EXPECT_TRUE(rows().isEmpty());
    editor->ui.adjectiveFilterEdit->clear();
    EXPECT_EQ(list()->topLevelItemCount(), 2);

    // Filtering out the current adjective: no current row, fields cleared and disabled, the
    // attribute page kept.
    list()->setCurrentItem(adjectiveRow(QStringLiteral("blue"))->child(0));
    editor->ui.adjectiveFilterEdit->setText(QStringLiteral("re"));
    EXPECT_EQ(list()->currentItem(), nullptr);
    EXPECT_TRUE(editor->ui.adjectiveGroupNameEdit->text().isEmpty());
    EXPECT_FALSE(editor->ui.adjectiveGroupNameEdit->isEnabled());
    EXPECT_FALSE(editor->ui.optionsBox->isEnabled());
    EXPECT_EQ(editor->ui.attributeStackWidget->currentWidget(), editor->ui.attributeTransformScript);
    // The current adjective is kept apart from the current row: the row is gone, but the open page
    // still has blue and its script behind it. Clearing the name fields must therefore not be
    // stored as an edit of blue, which the count below confirms.
    EXPECT_EQ(editor->currentAdjective(), blue);
    EXPECT_EQ(editor->currentAttributeUuid(), blueScriptUuid);
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(AttributesWidgetTest, RenameGroupAndNamesAreStoredAsTyped)
{
    editor->adjustUI(instance);
    QTreeWidgetItem *row = adjectiveRow(QStringLiteral("red"));
    list()->setCurrentItem(row);
    // Changing the item's text raises the same signal as typing into the row does. An empty name
    // is accepted and stored.
    row->setText(0, QString());
    EXPECT_EQ(red->name(), QString());
    EXPECT_TRUE(tmpl->hasUnsavedChanges());
    EXPECT_EQ(changes->count(), 1);

    // The surrounding blanks must survive, as must the empty entry between two commas further
    // down: nothing is trimmed or tidied.
    editor->ui.adjectiveGroupNameEdit->setText(QStringLiteral(" paint "));
    emit editor->ui.adjectiveGroupNameEdit->editingFinished();
    EXPECT_EQ(red->groupName(), QStringLiteral(" paint "));
    EXPECT_EQ(changes->count(), 2);
    editor->ui.adjectiveAlternativeNamesEdit->setText(QStringLiteral("scarlet,,crimson"));
    emit editor->ui.adjectiveAlternativeNamesEdit->editingFinished();
    EXPECT_EQ(red->alternativeNames(), QStringLiteral("scarlet,,crimson"));
    EXPECT_EQ(changes->count(), 3);
    // Third announcement, first argument: the signal carries the template that was edited.
    EXPECT_EQ(changes->at(2).at(0).value<LTTemplate *>(), tmpl);
}

TEST_F(AttributesWidgetTest, FocusGuardKeepsGroupNamesAndInterfacesUnchanged)
{
    addHeightExtension();
    editor->adjustUI(instance);
    list()->setCurrentItem(adjectiveRow(QStringLiteral("blue")));
    // While this is set on the core, the handlers must ignore finished edits and check marks
    // alike. It stays on for the whole group of edits.
    core->setBlockFocusOutEvents(true);
    editor->ui.adjectiveGroupNameEdit->setText(QStringLiteral("other"));
    emit editor->ui.adjectiveGroupNameEdit->editingFinished();
    editor->ui.adjectiveAlternativeNamesEdit->setText(QStringLiteral("other"));
    emit editor->ui.adjectiveAlternativeNamesEdit->editingFinished();
    ASSERT_EQ(editor->ui.interface_treeWidget->topLevelItemCount(), 1);
    editor->ui.interface_treeWidget->topLevelItem(0)->setCheckState(1, Qt::Checked);
    // Lifted before the checks, so they also show that the ignored edits are not stored later.
    core->setBlockFocusOutEvents(false);

    EXPECT_EQ(blue->groupName(), QStringLiteral("colours"));
    EXPECT_EQ(blue->alternativeNames(), QStringLiteral("navy, azure"));
    EXPECT_TRUE(tmpl->interfaces().isEmpty());
    EXPECT_FALSE(tmpl->hasUnsavedChanges());
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(AttributesWidgetTest, InterfaceRowsShowExtensionsAndCheckingAddsOnceUncheckingRemovesAll)
{
    addHeightExtension();
    tmpl->addInterface(heightUuid);
    // Entered twice on purpose, to see that one uncheck clears both entries. The tree still has
    // one row, because rows stand for extensions and not for entries in the template.
    tmpl->addInterface(heightUuid);
    editor->adjustUI(instance);
    QTreeWidget *interfaces = editor->ui.interface_treeWidget;
    ASSERT_EQ(interfaces->topLevelItemCount(), 1);
    QTreeWidgetItem *row = interfaces->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Height"));
    EXPECT_EQ(row->data(0, Qt::UserRole).toString(), heightUuid);
    EXPECT_EQ(row->text(1), QStringLiteral(" "));
    EXPECT_EQ(row->checkState(1), Qt::Checked);
    EXPECT_EQ(row->text(2), QStringLiteral("{lu} high, {lu} tall"));
    EXPECT_EQ(row->toolTip(2), row->text(2));
    EXPECT_EQ(row->text(3), QStringLiteral("Sets the height of an object."));
    EXPECT_TRUE(row->flags() & Qt::ItemIsUserCheckable);
    // Setting the check mark while the row is made also changes an item, and that must not count
    // as a user's edit.
    EXPECT_EQ(changes->count(), 0);

    row->setCheckState(1, Qt::Unchecked);
    EXPECT_TRUE(tmpl->interfaces().isEmpty());
    EXPECT_EQ(changes->count(), 1);
    row->setCheckState(1, Qt::Checked);
    // One entry, not the two there were before the uncheck.
    EXPECT_EQ(tmpl->interfaces(), QStringList{heightUuid});
    EXPECT_EQ(changes->count(), 2);
    // A change of another column is no check.
    row->setText(3, QStringLiteral("changed"));
    EXPECT_EQ(tmpl->interfaces(), QStringList{heightUuid});
    EXPECT_EQ(changes->count(), 2);
}

TEST_F(AttributesWidgetTest, ContextMenuOffersCopyAndPasteByWhatTheBufferHolds)
{
    struct Case
    {
        const char *what;
        QString select; // adjective row to make current; empty: none
        QString choice;
        QStringList texts;
        QList<bool> enabled;
    };
    // The order matters, because the buffer lives on from case to case. The first copies with
    // nothing current and leaves it empty, so the second still finds Paste disabled. The second
    // fills it after its menu was recorded, and the third sees the result.
    const QList<Case> cases = {
        {"nothing current, empty buffer", QString(), QStringLiteral("Copy"),
            {QStringLiteral("Copy"), QStringLiteral("Paste")}, {false, false}},
        {"red current, copied", QStringLiteral("red"), QStringLiteral("Copy"),
            {QStringLiteral("Copy"), QStringLiteral("Paste")}, {true, false}},
        {"red in the buffer", QString(), QString(),
            {QStringLiteral("Copy"), QStringLiteral("Paste (Adjective: red)")}, {false, true}},
    };
    editor->adjustUI(instance);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Passing null clears the current row, which the second case leaves on red.
        list()->setCurrentItem(c.select.isEmpty() ? nullptr : adjectiveRow(c.select));
        contextMenu(c.choice);
        EXPECT_EQ(menus.title, QStringLiteral("Context menu"));
        EXPECT_EQ(menus.texts, c.texts);
        EXPECT_EQ(menus.enabled, c.enabled);
    }
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(AttributesWidgetTest, PastedAdjectivesAreNewCopiesAtTheEnd)
{
    QWidget valueEditor;
    // The attribute holds a bare pointer to a widget under "atom". A copy that kept it would share
    // one widget with its source, so the key must be missing from the pasted attributes.
    red->setAttributeValue(
        redColourUuid, QStringLiteral("atom"), QVariant::fromValue(static_cast<void *>(&valueEditor)));
    editor->adjustUI(instance);
    list()->setCurrentItem(adjectiveRow(QStringLiteral("red")));
    contextMenu(QStringLiteral("Copy"));
    // The buffer outlives its source: red goes before the pastes.
    editor->ui.removeAdjectiveButton->click();
    ASSERT_EQ(adjectiveNames(), QStringList{QStringLiteral("blue")});
    changes->clear();

    // Works with no adjective current, as red was just removed, and the label still names it. The
    // second paste gets the same name as the first, without a number.
    contextMenu(QStringLiteral("Paste (Adjective: red)"));
    contextMenu(QStringLiteral("Paste (Adjective: red)"));
    EXPECT_EQ(adjectiveNames(),
        (QStringList{QStringLiteral("blue"), QStringLiteral("Copy of red"),
            QStringLiteral("Copy of red")}));
    EXPECT_EQ(changes->count(), 2);
    LTAdjective *first = tmpl->adjectives().at(1);
    LTAdjective *second = tmpl->adjectives().at(2);
    EXPECT_EQ(editor->currentAdjective(), second);
    ASSERT_EQ(first->attributesMap().size(), 2);
    ASSERT_EQ(second->attributesMap().size(), 2);
    // Every copy has attributes of its own uuids, and parameters of its own.
    QSet<QString> uuids;
    QSet<VAZevir::Parameter *> parameters;
    for (const LTAdjective *adjective : {first, second}) {
        for (const LTAttribute &attribute : adjective->attributesMap()) {
            EXPECT_FALSE(attribute.contains(QStringLiteral("atom")));
            uuids.insert(attribute.uuid());
            if (attribute.parameter()) {
                parameters.insert(attribute.parameter());
                EXPECT_EQ(textOf(attribute.parameter()), QStringLiteral("crimson"));
            }
        }
    }
    // Two copies with two attributes each make 4 different uuids; had the second paste reused
    // those of the first, the set would hold 2.
    EXPECT_EQ(uuids.size(), 4);
    EXPECT_FALSE(uuids.contains(redColourUuid));
    // One for each copy, since the Variable attribute has no parameter. A shared one would leave
    // the set with a single entry.
    EXPECT_EQ(parameters.size(), 2);
}

TEST_F(AttributesWidgetTest, PastedAttributeGetsANewUuidAndTheNextIndex)
{
    // The source's page made a value editor for it (any widget stands in for one).
    QWidget valueEditor;
    red->setAttributeValue(
        redColourUuid, QStringLiteral("atom"), QVariant::fromValue(static_cast<void *>(&valueEditor)));
    editor->adjustUI(instance);
    // With an attribute row current, Copy takes that attribute and not the adjective, which shows
    // in the paste label being "Node Parameter".
    list()->setCurrentItem(adjectiveRow(QStringLiteral("red"))->child(0));
    contextMenu(QStringLiteral("Copy"));
    // Its source's adjective goes before the paste; the buffer holds its own parameter.
    list()->setCurrentItem(adjectiveRow(QStringLiteral("red")));
    editor->ui.removeAdjectiveButton->click();
    // The removal was announced too and would otherwise be counted with the pastes.
    changes->clear();

    for (int paste = 0; paste < 2; ++paste) {
        // Needed for each round, because a paste moves the current row to the new attribute.
        list()->setCurrentItem(adjectiveRow(QStringLiteral("blue")));
        contextMenu(QStringLiteral("Paste (Node Parameter)"));
        // value() gives an empty string when the menu has no second action, so the comparison
        // fails without a crash.
        EXPECT_EQ(menus.texts.value(1), QStringLiteral("Paste (Node Parameter)"));
    }
    EXPECT_EQ(changes->count(), 2);
    // blue had one attribute (index 0): the pastes get 1 and 2.
    ASSERT_EQ(blue->attributesMap().size(), 3);
    QList<int> indices;
    QSet<VAZevir::Parameter *> parameters;
    for (const LTAttribute &attribute : blue->attributesMap()) {
        EXPECT_NE(attribute.uuid(), redColourUuid);
        EXPECT_FALSE(attribute.contains(QStringLiteral("atom")));
        indices << attribute.value(QStringLiteral("index")).toInt();
        if (attribute.uuid() != blueScriptUuid) {
            ASSERT_NE(attribute.parameter(), nullptr);
            EXPECT_EQ(textOf(attribute.parameter()), QStringLiteral("crimson"));
            parameters.insert(attribute.parameter());
        }
    }
    // The map is not relied on to be in index order, so the indices are sorted before they are
    // compared.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (QList<int>{0, 1, 2}));
    EXPECT_EQ(parameters.size(), 2);
    // The last paste is current, on its row.
    EXPECT_NE(editor->currentAttributeUuid(), blueScriptUuid);
    // Attribute rows keep their uuid under this role, which ties a row to its attribute whatever
    // number it shows.
    EXPECT_EQ(list()->currentItem()->data(0, Qt::UserRole + 1).toString(),
        editor->currentAttributeUuid());
    EXPECT_EQ(list()->currentItem()->text(0), QStringLiteral("3. Node Parameter"));
}

TEST_F(AttributesWidgetTest, FirstCharToUpper)
{
    // There is no first character to convert here, and in the one-letter case below there is
    // nothing after it to append.
    EXPECT_EQ(OVAttributesWidget::firstCharToUpper(QString()), QString());
    EXPECT_EQ(OVAttributesWidget::firstCharToUpper(QStringLiteral("height")),
        QStringLiteral("Height"));
    EXPECT_EQ(OVAttributesWidget::firstCharToUpper(QStringLiteral("x")), QStringLiteral("X"));
}

// What goes away while shown is no longer current, and later edits reach nothing of it.
TEST_F(AttributesWidgetTest, ClearingTheUndoStackWhileARemovedAdjectiveIsCurrent)
{
    addHeightExtension();
    editor->adjustUI(child);
    list()->setCurrentItem(adjectiveRow(QStringLiteral("red"))->child(1));
    editor->ui.removeAdjectiveButton->click();
    // Unlike a removal through the instance, this one leaves red alive inside the undo command, so
    // it stays current for the moment.
    ASSERT_EQ(editor->currentAdjective(), red);
    // A shell line clears the stack: the command deletes the adjective it owned.
    core->undoStack()->clear();
    EXPECT_EQ(editor->currentAdjective(), nullptr);
    EXPECT_FALSE(editor->ui.adjectiveGroupNameEdit->isEnabled());
    EXPECT_EQ(editor->ui.attributeStackWidget->currentIndex(), 0);
    editEverything();
    // The remove button was clicked among these edits; with nothing current it must not fall back
    // on blue.
    EXPECT_EQ(adjectiveNames(), QStringList{QStringLiteral("blue")});
}

TEST_F(AttributesWidgetTest, DeletingTheTemplateWhileItIsShown)
{
    addHeightExtension();
    editor->adjustUI(instance);
    list()->setCurrentItem(adjectiveRow(QStringLiteral("blue"))->child(0));
    // Detached before the deletion, so that the instance does not keep a pointer to a deleted
    // template.
    instance->setTemplate(nullptr);
    delete tmpl;
    // Keeps TearDown from deleting it again. From here on adjectiveNames() cannot be used, so the
    // checks go through the editor.
    tmpl = nullptr;
    // The instance itself still exists; losing its template is enough for the editor to drop it.
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_EQ(editor->currentAdjective(), nullptr);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(editor->ui.adjectiveGroupNameEdit->isEnabled());
    EXPECT_EQ(editor->ui.attributeStackWidget->currentIndex(), 0);
    editEverything();
    editor->ui.addAdjectiveButton->click();
    EXPECT_EQ(changes->count(), 0);
    EXPECT_EQ(core->undoStack()->count(), 0);
}

TEST_F(AttributesWidgetTest, DeletingTheShownObject)
{
    editor->adjustUI(child);
    list()->setCurrentItem(adjectiveRow(QStringLiteral("red")));
    core->removeAndDeleteObject(child);
    // The object was deleted by the core, so the pointer must not be used any more.
    child = nullptr;
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    editEverything();
    editor->ui.addAdjectiveButton->click();
    // The template outlives the child, and neither the remove nor the add click may change it once
    // the object is gone.
    EXPECT_EQ(adjectiveNames(), (QStringList{QStringLiteral("red"), QStringLiteral("blue")}));
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(AttributesWidgetTest, UndoingAnAddWhoseAdjectiveWasRemovedDirectly)
{
    editor->adjustUI(child);
    editor->ui.addAdjectiveButton->click();
    ASSERT_EQ(core->undoStack()->count(), 1);
    // On the instance the same adjective is removed (and deleted) directly.
    editor->adjustUI(instance);
    list()->setCurrentItem(adjectiveRow(newAdjectiveName));
    // Deletes the adjective for good while the add command on the stack still refers to it.
    editor->ui.removeAdjectiveButton->click();
    ASSERT_EQ(adjectiveNames(), (QStringList{QStringLiteral("red"), QStringLiteral("blue")}));

    // Each of these steps meets a command whose adjective no longer exists. It must notice that
    // and neither touch the old pointer nor take another adjective out in its place.
    core->undoStack()->undo();
    core->undoStack()->redo();
    core->undoStack()->undo();
    EXPECT_EQ(adjectiveNames(), (QStringList{QStringLiteral("red"), QStringLiteral("blue")}));
    // Destroys the command as well, which must not delete the adjective a second time.
    core->undoStack()->clear();
    editEverything();
    EXPECT_EQ(tmpl->adjectives().size(), 2);
}

TEST_F(AttributesWidgetTest, CommandsKeepWorkingAfterTheEditorIsGone)
{
    editor->adjustUI(child);
    list()->setCurrentItem(adjectiveRow(QStringLiteral("blue")));
    editor->ui.removeAdjectiveButton->click();
    // The spy goes first, as in TearDown, because it watches the editor.
    changes.reset();
    editor.reset();
    // The command has to work on the template without going through the widget that created it.
    // Blue was last before its removal, so being put back at the end restores the original order
    // here.
    core->undoStack()->undo();
    EXPECT_EQ(adjectiveNames(), (QStringList{QStringLiteral("red"), QStringLiteral("blue")}));
    core->undoStack()->redo();
    EXPECT_EQ(adjectiveNames(), QStringList{QStringLiteral("red")});
}
