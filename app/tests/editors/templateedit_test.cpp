// The template description editor over a hosted core whose store holds an object template
// ("Chair", with a project-browser row) and a material template ("Marble", with a material row),
// the editor's announcements looped back into its save-button slot as the main window does: the
// era completion and instantiation conversions, showing and hiding, every field's write with its
// same-value check and focus guard, categories, renames, new uuids, saves that the store writes,
// refuses or fails to write, upload confirmations and a template deleted while shown.

#include "coretestsupport.h"
#include "filesizelimit.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovtemplatecontainer.h"
#include "ovtemplateedit.h"
#include "ovtemplatefields.h"
#include "ovwebutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_titlebar.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Getter = QString (LTTemplate::*)() const;

// Activation by the user: both variants of the signal, as a combo box sends them.
void activate(QComboBox *box, int index)
{
    // Setting the index from code does not send "activated", which Qt keeps for choices by the
    // user, so the signals are sent by hand afterwards. The order matters: a slot that reads the
    // box's current item must already find the new one.
    box->setCurrentIndex(index);
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
    // The text is looked up only after the slots of the int variant have run. If one of them
    // refilled the box, this would be the text of the new list at that index.
    QMetaObject::invokeMethod(box, "activated", Q_ARG(QString, box->itemText(index)));
}

// Chooses an item by its exact text, so a test does not depend on the order of the items. A failed
// ASSERT returns from this helper only: the calling test goes on, with nothing activated.
void activateText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << qPrintable(text);
    activate(box, index);
}

// Typing text and leaving the field.
void finish(QLineEdit *edit, const QString &text)
{
    // setText alone does not send editingFinished, so a slot on that signal runs once per call to
    // this helper, with the full text in place. Tests can also emit the signal again without
    // changing the text.
    edit->setText(text);
    emit edit->editingFinished();
}

// The items come back in the order of the box, so comparing with a list checks the order as well
// as the content.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

} // namespace

// The suffix is added without a space and only to text that does not already end in an era: "1200"
// gives "1200AD", while "44 bc" stays as it is because lower case counts too. Empty text stays
// empty, so clearing a field does not store a bare "AD".
TEST(TemplateFields, EraCompletionOfBothEndsOfTheRange)
{
    struct Case
    {
        const char *typed;
        const char *start; // completeEraStart
        const char *end; // completeEraEnd
    };
    // The last row shows that only the end of the text is looked at: "AD 12" begins with an era
    // and still becomes "AD 12AD".
    const Case cases[] = {
        {"1200", "1200AD", "1200AD"},
        {"1200 BC", "1200 BC", "1200 BC"},
        {"44 bc", "44 bc", "44 bc"},
        {"2000AD", "2000AD", "2000AD"},
        {"300 ad", "300 ad", "300 ad"},
        {"", "", ""},
        // "Now" is kept only at the end of the range, and only in that case.
        {"Now", "NowAD", "Now"},
        {"now", "nowAD", "nowAD"},
        {"NOW", "NOWAD", "NOWAD"},
        {"AD 12", "AD 12AD", "AD 12AD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(OVTemplateFields::completeEraStart(typed), QString::fromLatin1(c.start));
        EXPECT_EQ(OVTemplateFields::completeEraEnd(typed), QString::fromLatin1(c.end));
    }
}

// One combo box index stands for three separate properties. Each row writes an index, checks all
// three properties and converts them back, so the two directions cannot drift apart unnoticed.
TEST(TemplateFields, InstantiationIndexAndItsThreeProperties)
{
    struct Case
    {
        int index;
        bool builder;
        LTTemplate::LTInstanceScriptMode script;
        LTTemplate::LTInstanceTextMode text;
    };
    // At most one property of a row differs from its "off" value. That is what makes the way back
    // unambiguous for values written by the setter.
    const Case cases[] = {
        {0, false, LTTemplate::ScriptModeNone, LTTemplate::TextModeNone},
        {1, true, LTTemplate::ScriptModeNone, LTTemplate::TextModeNone},
        {2, false, LTTemplate::ScriptModeCreate, LTTemplate::TextModeNone},
        {3, false, LTTemplate::ScriptModeNone, LTTemplate::TextModeCreate},
        {4, false, LTTemplate::ScriptModeModify, LTTemplate::TextModeNone},
        {5, false, LTTemplate::ScriptModeNone, LTTemplate::TextModeModify},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Start from properties that every row overwrites.
        LTTemplate t {QString()};
        // The builder flag starts as the opposite of what the row expects, so a setter that left
        // it alone would fail in every row.
        t.setUseInstanceBuilderXML(!c.builder);
        t.setInstanceScriptMode(LTTemplate::ScriptModeModify);
        t.setInstanceTextMode(LTTemplate::TextModeModify);
        ASSERT_TRUE(OVTemplateFields::setInstantiationIndex(&t, c.index));
        EXPECT_EQ(t.useInstanceBuilderXML(), c.builder);
        EXPECT_EQ(t.instanceScriptMode(), c.script);
        EXPECT_EQ(t.instanceTextMode(), c.text);
        EXPECT_EQ(OVTemplateFields::instantiationIndex(&t), c.index);
    }

    // The first rule that matches decides: builder, then script, then text.
    LTTemplate mixed {QString()};
    // Script "modify" alone means 4 and text "create" alone means 3. With both set the result is
    // 4, because script is looked at before text. Turning the builder on then gives 1, although
    // the other two are unchanged.
    mixed.setInstanceScriptMode(LTTemplate::ScriptModeModify);
    mixed.setInstanceTextMode(LTTemplate::TextModeCreate);
    EXPECT_EQ(OVTemplateFields::instantiationIndex(&mixed), 4);
    mixed.setUseInstanceBuilderXML(true);
    EXPECT_EQ(OVTemplateFields::instantiationIndex(&mixed), 1);

    // Nothing is written for an index no item has.
    for (int index : {-1, 6}) {
        // -1 and 6 lie just outside the valid range 0 to 5, and -1 is also what a combo box
        // reports when nothing is selected. The index read back is still 1, so the refused call
        // left the builder flag on.
        EXPECT_FALSE(OVTemplateFields::setInstantiationIndex(&mixed, index));
        EXPECT_EQ(OVTemplateFields::instantiationIndex(&mixed), 1);
    }
    // Both directions accept a null template: the setter reports false, and the reader gives 0,
    // the same index as for a template with nothing switched on.
    EXPECT_FALSE(OVTemplateFields::setInstantiationIndex(nullptr, 0));
    EXPECT_EQ(OVTemplateFields::instantiationIndex(nullptr), 0);
}

// Google Test builds a new fixture for each test, so the store, the templates, the rows and the
// list of announcements do not carry over from one test to the next.
class TemplateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, but TearDown is still called.
        // It therefore has to cope with a chair, marble, editor or core that was not made.
        ASSERT_TRUE(storage.isValid());
        objectsFolder = storage.path() + QStringLiteral("/templates/objects_v2/");
        materialsFolder = storage.path() + QStringLiteral("/templates/materials_v2/");
        CoreTest::registerNodeTypes();
        host.messageAnswer = QMessageBox::Ok;
        core = std::make_unique<OVCore>(&host);
        store = core->templateContainer();
        ASSERT_NE(store, nullptr);

        chair = store->createObjectTemplate(nullptr);
        marble = store->createMaterialTemplate(nullptr);
        ASSERT_NE(chair, nullptr);
        ASSERT_NE(marble, nullptr);
        ASSERT_NE(chair->objectInstance(), nullptr);
        ASSERT_NE(marble->materialInstance(), nullptr);
        // The name is set on the template and on its instance, so that the two agree at the start.
        // The rename test later expects the editor to change both.
        chair->setName(QStringLiteral("Chair"));
        chair->objectInstance()->setName(QStringLiteral("Chair"));
        marble->setName(QStringLiteral("Marble"));
        marble->materialInstance()->setName(QStringLiteral("Marble"));
        // Clears whatever the preparation left behind, so that a flag seen in a test comes from
        // that test's own steps.
        chair->setHasUnsavedChanges(false);
        marble->setHasUnsavedChanges(false);
        // The row belongs to the tree it is created in, which deletes it with its other items. The
        // instance only gets a pointer to it.
        chairRow = new QTreeWidgetItem(&projectTree, QStringList() << QStringLiteral("Chair"));
        chair->objectInstance()->setProjectBrowserTreeWidgetItem(chairRow);
        marbleRow = new QTreeWidgetItem(&materialTree, QStringList() << QStringLiteral("Marble"));
        marble->materialInstance()->setProjectBrowserMaterialTreeWidgetItem(marbleRow);

        editor = std::make_unique<OVTemplateEdit>(nullptr, core.get());
        // The form belongs to the editor, so this pointer is valid only until the editor is reset
        // in TearDown.
        ui = editor->ui();
        // The main window's loop: every announcement comes back to the editor.
        QObject::connect(
            editor.get(), &OVTemplateEdit::templateHasBeenAddedOrUpdated, [this](LTTemplate *t) {
                // Noted before the slot runs, so the list keeps the order in which the
                // announcements were sent. The lambda captures the fixture and has no context
                // object; the connection ends with the editor, which TearDown destroys while the
                // fixture still exists.
                announced.append(t);
                editor->templateHasBeenAddedOrUpdatedSlot(t);
            });
    }

    void TearDown() override
    {
        // The pointer can be null here, after a failed SetUp or when the test deleted the
        // template. Otherwise the instance lets go of its row first, so that it holds no pointer
        // into the trees when the core is taken down.
        if (chair && chair->objectInstance())
            chair->objectInstance()->setProjectBrowserTreeWidgetItem(nullptr);
        if (marble && marble->materialInstance())
            marble->materialInstance()->setProjectBrowserMaterialTreeWidgetItem(nullptr);
        // The editor was built with a pointer to the core, so it has to go first. Letting the
        // unique_ptr members do this in the destructor would come after TearDown, without the rows
        // being tied to this order.
        editor.reset();
        core.reset();
    }

    // Follows the guarded pointer without a check, so call it only while the template exists.
    // After a deletion it would go through null.
    LTNGObject *chairObject() const { return chair->objectInstance(); }
    LTNGObject *marbleObject() const { return marble->materialInstance(); }

    QStringList messages() const
    {
        QStringList texts;
        for (const QString &call : host.calls) {
            // The fake host logs its calls as text. The prefix "message:" has 8 characters, so
            // mid(8) leaves just the message, and other kinds of calls are skipped.
            if (call.startsWith(QStringLiteral("message:")))
                texts.append(call.mid(8));
        }
        return texts;
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The sandboxes for settings and storage come first, so they are there before the
    // core is made and outlive it and the editor.
    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    QString objectsFolder;
    QString materialsFolder;
    // Declared before the core, which keeps working with its address.
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    OVTemplateContainer *store = nullptr;
    // A QPointer becomes null by itself when the template is deleted, which lets the deletion test
    // and TearDown tell whether it is still there.
    QPointer<LTTemplate> chair;
    QPointer<LTTemplate> marble;
    QTreeWidget projectTree;
    QTreeWidget materialTree;
    QTreeWidgetItem *chairRow = nullptr;
    QTreeWidgetItem *marbleRow = nullptr;
    std::unique_ptr<OVTemplateEdit> editor;
    Ui::OVTemplateEdit *ui = nullptr;
    // Templates in the order they were announced, one entry per announcement, so its size also
    // shows a write that was announced twice. Tests clear it before the step they look at.
    QList<LTTemplate *> announced;
};

TEST_F(TemplateEditTest, FormHoldsItsItemsAndTheTitleBarItsFields)
{
    EXPECT_EQ(itemsOf(ui->descriptionCategoryComboBox),
        QStringList({"Primitive", "Component", "Light", "House", "Plant", "Terrain",
            "Individual Part", "Scene Description"}));
    EXPECT_EQ(itemsOf(ui->descriptionPositionComboBox),
        QStringList({"On - (Chair on a Floor)", "Below - (Lamp on a Ceiling)",
            "Inside - (Window on a Wall)", "Surface - (Picture on a Wall)"}));
    // Six items, matching the indices 0 to 5 of the conversion test. Index 4 is the row that sets
    // the script mode to "modify", which is what its text below says.
    EXPECT_EQ(ui->descriptionInstantiationComboBox->count(), 6);
    EXPECT_EQ(ui->descriptionInstantiationComboBox->itemText(4),
        QStringLiteral("Create from NodeGraph and Modify using Script"));
    EXPECT_EQ(ui->descriptionUUIDButton->text(), QStringLiteral("Generate"));
    EXPECT_EQ(editor->saveButton()->toolTip(), QStringLiteral("Save Template"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // An editor that has not been given any object yet is enabled, although nothing is selected.
    // Only an explicit setSelectedObject(nullptr) disables it, as the next test shows.
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->selectedObject(), nullptr);
    // The name field is placed in the title bar, so it is reached through the editor's accessor
    // and not through the form.
    EXPECT_EQ(editor->nameEdit()->parentWidget(), static_cast<QWidget *>(ui->titleBar));
    EXPECT_EQ(editor->versionEdit()->maximumWidth(), 80);
}

TEST_F(TemplateEditTest, ShowingFillsEveryFieldAndNullDisablesAll)
{
    // "Palm" is one of the sub-categories of "Plant", so both boxes have an item to select. The
    // position is 2 and text "modify" alone converts to index 5, the values expected further down.
    marble->setType(QStringLiteral("Plant"));
    marble->setSubType(QStringLiteral("Palm"));
    marble->setPositionModifier(2);
    marble->setInstanceTextMode(LTTemplate::TextModeModify);
    marble->setAlternativeNames(QStringLiteral("stone"));
    marble->setScientificNames(QStringLiteral("calcium carbonate"));
    marble->setWikipediaLink(QStringLiteral("https://example.org/marble"));
    marble->setStyle(QStringLiteral("classic"));
    marble->setTags(QStringLiteral("rock, floor"));
    marble->setTimeFrom(QStringLiteral("500 BC"));
    marble->setTimeTo(QStringLiteral("Now"));
    marble->setVersion(QStringLiteral("1.2"));
    marble->setCreatedBy(QStringLiteral("Ana"));
    marble->setSponsoredBy(QStringLiteral("Quarry"));
    marble->setDescription(QStringLiteral("White with veins."));
    marble->setHasUnsavedChanges(false);

    // Shows one object and then none, so that the marble is filled into an editor that was
    // disabled and has to be enabled again.
    editor->setSelectedObject(chairObject());
    EXPECT_TRUE(editor->isEnabled());
    editor->setSelectedObject(nullptr);
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(editor->selectedObject(), nullptr);

    editor->setSelectedObject(marbleObject());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->nameEdit()->text(), QStringLiteral("Marble"));
    EXPECT_EQ(ui->descriptionCategoryComboBox->currentText(), QStringLiteral("Plant"));
    EXPECT_EQ(itemsOf(ui->descriptionSubCategoryComboBox),
        QStringList({"Bush", "Flower", "General", "Palm", "Tree"}));
    EXPECT_EQ(ui->descriptionSubCategoryComboBox->currentText(), QStringLiteral("Palm"));
    EXPECT_EQ(ui->descriptionPositionComboBox->currentIndex(), 2);
    EXPECT_EQ(ui->descriptionInstantiationComboBox->currentIndex(), 5);
    const struct
    {
        QLineEdit *edit;
        const char *value;
    } fields[] = {
        {ui->descriptionAlternativeNamesEdit, "stone"},
        {ui->descriptionScientificNamesEdit, "calcium carbonate"},
        {ui->descriptionWikipediaLinkEdit, "https://example.org/marble"},
        {ui->descriptionStyleEdit, "classic"},
        {ui->descriptionTagsEdit, "rock, floor"},
        {ui->descriptionTimeFromEdit, "500 BC"},
        {ui->descriptionTimeToEdit, "Now"},
        {editor->versionEdit(), "1.2"},
        {ui->descriptionUUIDEdit, nullptr}, // the store's uuid
        {ui->descriptionCreatedByEdit, "Ana"},
        {ui->descriptionSponsoredByEdit, "Quarry"},
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(qPrintable(field.edit->objectName()));
        // A null value in the table stands for the uuid, which the store chose and the test cannot
        // write down beforehand.
        EXPECT_EQ(
            field.edit->text(), field.value ? QString::fromUtf8(field.value) : marble->uuid());
    }
    EXPECT_EQ(ui->descriptionEdit->toPlainText(), QStringLiteral("White with veins."));
    // Showing changes nothing: no mark, no announcement, the button as it was.
    EXPECT_FALSE(marble->hasUnsavedChanges());
    // Filling the widgets can set off their change signals, the description's for one. An empty
    // list shows that none of them was taken for an edit.
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(editor->saveButton()->isEnabled());

    // A category that is no item: empty selection, no sub-categories.
    chair->setType(QStringLiteral("Gadget"));
    editor->setSelectedObject(chairObject());
    EXPECT_EQ(ui->descriptionCategoryComboBox->currentIndex(), -1);
    EXPECT_EQ(ui->descriptionSubCategoryComboBox->count(), 0);
    EXPECT_FALSE(ui->descriptionSubCategoryComboBox->isEnabled());
}

// Era completion through the fields: the stored value, what the field shows afterwards and
// whether the template was marked.
TEST_F(TemplateEditTest, TimeFieldsStoreTheCompletedText)
{
    editor->setSelectedObject(chairObject());
    struct Case
    {
        bool endField;
        const char *stored;
        const char *typed;
        const char *storedAfter;
        const char *shownAfter;
        // Serves for both results, the unsaved flag and the announcement, since a write sets both
        // and an equal value sets neither.
        bool announced;
    };
    const Case cases[] = {
        {false, "", "1200", "1200AD", "1200AD", true},
        {false, "", "1200 BC", "1200 BC", "1200 BC", true},
        {false, "", "44 bc", "44 bc", "44 bc", true},
        {false, "", "2000AD", "2000AD", "2000AD", true},
        {false, "5 BC", "", "", "", true},
        {false, "", "", "", "", false},
        {true, "", "Now", "Now", "Now", true},
        {true, "", "now", "nowAD", "nowAD", true},
        // Equal after completion: nothing happens, the field keeps what was typed.
        {false, "1200AD", "1200", "1200AD", "1200", false},
        {true, "1200AD", "1200", "1200AD", "1200", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.endField ? "to " : "from ") + c.typed);
        QLineEdit *edit = c.endField ? ui->descriptionTimeToEdit : ui->descriptionTimeFromEdit;
        const Getter getter = c.endField ? &LTTemplate::timeTo : &LTTemplate::timeFrom;
        // The starting value goes straight into the template and not through the field, so no slot
        // runs. What the field still shows from the row before does not matter, as finish()
        // replaces it.
        if (c.endField)
            chair->setTimeTo(QString::fromLatin1(c.stored));
        else
            chair->setTimeFrom(QString::fromLatin1(c.stored));
        chair->setHasUnsavedChanges(false);
        announced.clear();
        finish(edit, QString::fromLatin1(c.typed));
        // QPointer has no "->*" operator, so the plain pointer is needed to call through the
        // pointer to member.
        EXPECT_EQ((chair.data()->*getter)(), QString::fromLatin1(c.storedAfter));
        // Shows whether the field was rewritten. With "" stored, typing "1200" stores "1200AD" and
        // puts it back into the field. With "1200AD" stored, the same text completes to an equal
        // value, so the slot stops early and "1200" stays visible.
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shownAfter));
        EXPECT_EQ(chair->hasUnsavedChanges(), c.announced);
        EXPECT_EQ(announced.size(), c.announced ? 1 : 0);
    }
}

// Every line edit stores its text as typed (no trimming, no form check), once: an equal value
// changes nothing, and nothing changes while the core's focus guard is up.
TEST_F(TemplateEditTest, LineEditsWriteOnceAndHonourTheFocusGuard)
{
    editor->setSelectedObject(chairObject());
    const struct
    {
        QLineEdit *edit;
        Getter getter;
    } fields[] = {
        {editor->nameEdit(), &LTTemplate::name},
        {editor->versionEdit(), &LTTemplate::version},
        {ui->descriptionStyleEdit, &LTTemplate::style},
        {ui->descriptionTagsEdit, &LTTemplate::tags},
        {ui->descriptionTimeFromEdit, &LTTemplate::timeFrom},
        {ui->descriptionTimeToEdit, &LTTemplate::timeTo},
        {ui->descriptionAlternativeNamesEdit, &LTTemplate::alternativeNames},
        {ui->descriptionScientificNamesEdit, &LTTemplate::scientificNames},
        {ui->descriptionWikipediaLinkEdit, &LTTemplate::wikipediaLink},
        {ui->descriptionUUIDEdit, &LTTemplate::uuid},
        {ui->descriptionCreatedByEdit, &LTTemplate::createdBy},
        {ui->descriptionSponsoredByEdit, &LTTemplate::sponsoredBy},
    };
    // Ends with "BC", so that the time fields keep it as typed too.
    const QString text = QStringLiteral("  not a uuid, BC");
    for (const auto &field : fields) {
        SCOPED_TRACE(qPrintable(field.edit->objectName()));
        // Taken anew for each field, as the starting values differ: the name is "Chair" and the
        // uuid comes from the store, while others were not set by the fixture.
        const QString before = (chair.data()->*field.getter)();

        // First of three rounds with the same text. With the guard up the signal arrives, but
        // nothing may be stored, marked or announced, and the typed text must stay in the field.
        core->setBlockFocusOutEvents(true);
        chair->setHasUnsavedChanges(false);
        announced.clear();
        finish(field.edit, text);
        core->setBlockFocusOutEvents(false);
        EXPECT_EQ((chair.data()->*field.getter)(), before);
        EXPECT_FALSE(chair->hasUnsavedChanges());
        EXPECT_TRUE(announced.isEmpty());
        EXPECT_EQ(field.edit->text(), text);

        // Second round: the guard is down and the text was not typed again, so the value that the
        // guard held back is now stored. The uuid field takes it as well; this test does not save,
        // so no file is named after it.
        emit field.edit->editingFinished();
        EXPECT_EQ((chair.data()->*field.getter)(), text);
        EXPECT_TRUE(chair->hasUnsavedChanges());
        EXPECT_EQ(announced, QList<LTTemplate *>() << chair.data());
        EXPECT_TRUE(editor->saveButton()->isEnabled());

        // Third round: flag and list are cleared, then the signal comes once more with the value
        // already stored. Without the comparison in the slot, every mere visit to a field would
        // mark the template.
        chair->setHasUnsavedChanges(false);
        announced.clear();
        emit field.edit->editingFinished();
        EXPECT_FALSE(chair->hasUnsavedChanges());
        EXPECT_TRUE(announced.isEmpty());
    }
}

TEST_F(TemplateEditTest, ReChoosingPositionOrInstantiationMarksButCategoryDoesNot)
{
    chair->setType(QStringLiteral("Component"));
    chair->setSubType(QStringLiteral("Outdoor"));
    editor->setSelectedObject(chairObject());
    struct Case
    {
        QComboBox *box;
        int index;
        bool announced;
    };
    // Position and instantiation still have their starting index 0 here. "Component" is item 1 of
    // the categories, and "Outdoor" is item 2 of its sub-categories Furniture, General, Outdoor
    // and Vehicle.
    const Case cases[] = {
        {ui->descriptionPositionComboBox, 0, true}, {ui->descriptionInstantiationComboBox, 0, true},
        {ui->descriptionCategoryComboBox, 1, false}, // "Component" again
        {ui->descriptionSubCategoryComboBox, 2, false}, // "Outdoor" again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.box->objectName()));
        chair->setHasUnsavedChanges(false);
        announced.clear();
        activate(c.box, c.index);
        EXPECT_EQ(chair->hasUnsavedChanges(), c.announced);
        // activate() sends both variants of the signal, yet exactly one announcement is expected.
        // A slot that reacted to both would give 2 for the first two rows, which have no check for
        // an equal value.
        EXPECT_EQ(announced.size(), c.announced ? 1 : 0);
    }
    EXPECT_EQ(chair->type(), QStringLiteral("Component"));
    EXPECT_EQ(chair->subType(), QStringLiteral("Outdoor"));

    // The position is stored as the plain item index, so the order of the items is part of the
    // data: moving an item would change the meaning of stored templates.
    activate(ui->descriptionPositionComboBox, 3);
    EXPECT_EQ(chair->positionModifier(), 3);
}

TEST_F(TemplateEditTest, CategoryRefillsSubCategoriesAndKeepsTheStoredSubType)
{
    chair->setType(QStringLiteral("Light"));
    chair->setSubType(QStringLiteral("Outdoor"));
    editor->setSelectedObject(chairObject());

    // "Outdoor" is not among the sub-categories of "Plant". It still stays in the template,
    // because changing the category refills the list without writing the sub-type.
    activateText(ui->descriptionCategoryComboBox, QStringLiteral("Plant"));
    EXPECT_EQ(chair->type(), QStringLiteral("Plant"));
    EXPECT_EQ(chair->subType(), QStringLiteral("Outdoor"));
    EXPECT_EQ(itemsOf(ui->descriptionSubCategoryComboBox),
        QStringList({"Bush", "Flower", "General", "Palm", "Tree"}));
    EXPECT_TRUE(ui->descriptionSubCategoryComboBox->isEnabled());
    // The row's category text: "Pl > " and the stored sub-type.
    EXPECT_EQ(chairRow->text(1), QStringLiteral("Pl > Outdoor"));
    // Refilling the sub-category box must not count as a second edit, so the change of category is
    // announced once.
    EXPECT_EQ(announced.size(), 1);

    activateText(ui->descriptionSubCategoryComboBox, QStringLiteral("Tree"));
    EXPECT_EQ(chair->subType(), QStringLiteral("Tree"));
    EXPECT_EQ(chairRow->text(1), QStringLiteral("Pl > Tree"));

    // "Terrain" has no sub-categories, so the box is emptied and disabled and the row shows the
    // category alone. The stored sub-type is still "Tree", only hidden.
    activateText(ui->descriptionCategoryComboBox, QStringLiteral("Terrain"));
    EXPECT_EQ(chair->type(), QStringLiteral("Terrain"));
    EXPECT_EQ(chair->subType(), QStringLiteral("Tree"));
    EXPECT_EQ(ui->descriptionSubCategoryComboBox->count(), 0);
    EXPECT_FALSE(ui->descriptionSubCategoryComboBox->isEnabled());
    EXPECT_EQ(chairRow->text(1), QStringLiteral("Terrain"));

    // Without a shown object the list still follows; no template changes.
    editor->setSelectedObject(nullptr);
    announced.clear();
    // The list is filled from the chosen category alone, not from a template. The chair was shown
    // last and must keep "Terrain".
    activateText(ui->descriptionCategoryComboBox, QStringLiteral("Component"));
    EXPECT_EQ(itemsOf(ui->descriptionSubCategoryComboBox),
        QStringList({"Furniture", "General", "Outdoor", "Vehicle"}));
    EXPECT_EQ(chair->type(), QStringLiteral("Terrain"));
    EXPECT_TRUE(announced.isEmpty());

    // A material template has no object row to write into.
    editor->setSelectedObject(marbleObject());
    activateText(ui->descriptionCategoryComboBox, QStringLiteral("House"));
    EXPECT_EQ(marble->type(), QStringLiteral("House"));
    // The template itself was changed, but the category column of the material row stays empty.
    EXPECT_EQ(marbleRow->text(1), QString());
}

TEST_F(TemplateEditTest, InstantiationItemsWriteThePropertiesAndShowBack)
{
    editor->setSelectedObject(chairObject());
    // Runs downwards to end at index 0, which switches everything off. The three checks after the
    // loop then show that nothing from the earlier items was left set.
    for (int index = OVTemplateFields::instantiationCount - 1; index >= 0; --index) {
        SCOPED_TRACE(index);
        activate(ui->descriptionInstantiationComboBox, index);
        EXPECT_EQ(OVTemplateFields::instantiationIndex(chair), index);
        // Shown from the properties alone.
        editor->setSelectedObject(marbleObject());
        // The marble has nothing switched on, so the box goes to 0. When the chair is shown again
        // its index has to be worked out from its properties, and cannot be a leftover in the box.
        EXPECT_EQ(ui->descriptionInstantiationComboBox->currentIndex(), 0);
        editor->setSelectedObject(chairObject());
        EXPECT_EQ(ui->descriptionInstantiationComboBox->currentIndex(), index);
    }
    EXPECT_EQ(chair->instanceTextMode(), LTTemplate::TextModeNone);
    EXPECT_EQ(chair->instanceScriptMode(), LTTemplate::ScriptModeNone);
    EXPECT_FALSE(chair->useInstanceBuilderXML());
}

TEST_F(TemplateEditTest, RenamingRenamesTheInstanceAndItsRow)
{
    struct Case
    {
        LTTemplate *t;
        LTNGObject *object;
        QTreeWidgetItem *row;
        const char *name;
    };
    // The two kinds keep their rows in different trees and through different setters, so each
    // needs its own case.
    const Case cases[] = {
        {chair, chairObject(), chairRow, "Stool"},
        {marble, marbleObject(), marbleRow, "Granite"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor->setSelectedObject(c.object);
        announced.clear();
        finish(editor->nameEdit(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.t->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.object->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.row->text(0), QString::fromLatin1(c.name));
        EXPECT_EQ(announced, QList<LTTemplate *>() << c.t);
    }
    // Without a row the object is renamed all the same.
    chairObject()->setProjectBrowserTreeWidgetItem(nullptr);
    editor->setSelectedObject(chairObject());
    finish(editor->nameEdit(), QStringLiteral("Bench"));
    EXPECT_EQ(chairObject()->name(), QStringLiteral("Bench"));
    // The old row still exists in the tree, but the object no longer points to it. It therefore
    // keeps "Stool" from the loop above.
    EXPECT_EQ(chairRow->text(0), QStringLiteral("Stool"));
}

TEST_F(TemplateEditTest, GenerateGivesABracedUuidAndTheLoopSwitchesTheButton)
{
    editor->setSelectedObject(chairObject());
    // The flag is set by hand because a save without changes does nothing. The first save is
    // needed to have a file under the old uuid.
    chair->setHasUnsavedChanges(true);
    editor->saveButton()->setEnabled(true);
    editor->saveButton()->click();
    const QString before = chair->uuid();
    const QString oldFile = objectsFolder + before;
    ASSERT_TRUE(QFileInfo::exists(oldFile));
    // The button must be off before the new uuid is made, or finding it on afterwards would prove
    // nothing.
    ASSERT_FALSE(editor->saveButton()->isEnabled());
    // The editor reacts to "pressed", not "clicked", so that is the signal to send.
    emit ui->descriptionUUIDButton->pressed();
    const QString uuid = chair->uuid();
    EXPECT_NE(uuid, before);
    // Braces around 8-4-4-4-12 lower-case hex digits, 38 characters in all. The anchors at both
    // ends rule out extra text around it.
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
                    .match(uuid)
                    .hasMatch())
        << qPrintable(uuid);
    EXPECT_EQ(ui->descriptionUUIDEdit->text(), uuid);
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // The file under the old uuid stays where it is, and none is written under the new one.
    EXPECT_TRUE(QFileInfo::exists(oldFile));
    EXPECT_FALSE(QFileInfo::exists(objectsFolder + uuid));

    // A notification about another template turns the button off, though the shown one still
    // has unsaved changes; showing another object leaves it as it is.
    editor->templateHasBeenAddedOrUpdatedSlot(marble);
    // The marble has no unsaved changes. The next call, with the chair, turns the button on again,
    // because the chair is the shown template and is still marked.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->templateHasBeenAddedOrUpdatedSlot(chair);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->setSelectedObject(marbleObject());
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->templateHasBeenAddedOrUpdatedSlot(nullptr);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
}

TEST_F(TemplateEditTest, DescriptionIsWrittenAtEveryChange)
{
    editor->setSelectedObject(chairObject());
    ui->descriptionEdit->setPlainText(QStringLiteral("A"));
    ui->descriptionEdit->appendPlainText(QStringLiteral("B"));
    // Appending adds a new paragraph, which plain text joins with a line break. The two calls give
    // two writes, first "A" and then "A\nB", and so two announcements.
    EXPECT_EQ(chair->description(), QStringLiteral("A\nB"));
    EXPECT_EQ(announced.size(), 2);
    // Showing it again runs the slot, which finds the value equal.
    announced.clear();
    chair->setHasUnsavedChanges(false);
    editor->setSelectedObject(chairObject());
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(chair->hasUnsavedChanges());
}

// Saves that the store writes: the file under the folder of the kind and the uuid, the mark,
// the flag and the button cleared; a second core reads the edited fields back.
TEST_F(TemplateEditTest, SaveWritesTheFileAndMarksTheTemplate)
{
    struct Case
    {
        LTTemplate *t;
        LTNGObject *object;
        QString folder;
        bool isObject;
    };
    const Case cases[] = {
        {chair, chairObject(), objectsFolder, true},
        {marble, marbleObject(), materialsFolder, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.t->name()));
        editor->setSelectedObject(c.object);
        finish(ui->descriptionStyleEdit, QStringLiteral("rustic"));
        finish(ui->descriptionTimeFromEdit, QStringLiteral("1200"));
        activate(ui->descriptionPositionComboBox, 1);
        ASSERT_TRUE(editor->saveButton()->isEnabled());
        // The edits above were announced too. After clearing, the single entry expected below can
        // only come from the save.
        announced.clear();
        editor->saveButton()->click();
        const QString uuid = c.t->uuid();
        // The file name is the uuid itself, with no suffix, in the folder for the kind of
        // template.
        EXPECT_TRUE(QFileInfo(c.folder + uuid).isFile()) << qPrintable(c.folder + uuid);
        EXPECT_EQ(
            QSettings().value(OVLocalChanges::key(uuid)).toString(), QStringLiteral("Changed"));
        EXPECT_FALSE(c.t->hasUnsavedChanges());
        EXPECT_EQ(announced, QList<LTTemplate *>() << c.t);
        EXPECT_FALSE(editor->saveButton()->isEnabled());
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('\n'));

    // The second core has a host of its own but works in the same storage sandbox. What it returns
    // was read from the files, not taken from the templates in the first core's memory.
    CoreTest::FakeCoreHost otherHost;
    OVCore other(&otherHost);
    other.templateContainer()->loadObjectTemplates();
    other.templateContainer()->loadMaterialTemplates();
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.t->name()));
        LTTemplate *read = c.isObject
            ? other.templateContainer()->getObjectTemplateFromUuid(c.t->uuid())
            : other.templateContainer()->getMaterialTemplateFromUuid(c.t->uuid());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->name(), c.t->name());
        EXPECT_EQ(read->style(), QStringLiteral("rustic"));
        // The completed text was saved, not the "1200" that was typed.
        EXPECT_EQ(read->timeFrom(), QStringLiteral("1200AD"));
        EXPECT_EQ(read->positionModifier(), 1);
    }
}

// A save the store refuses or cannot write: its message, no file, no mark, and the template
// stays marked with the button on, so that the edits are not taken for written.
TEST_F(TemplateEditTest, RefusedAndFailedSavesKeepTheUnsavedFlag)
{
    editor->setSelectedObject(chairObject());
    // Clearing the name is a normal edit for the editor, which marks the template and enables the
    // button. The refusal comes only with the save.
    finish(editor->nameEdit(), QString());
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    const QString uuid = chair->uuid();
    announced.clear();
    editor->saveButton()->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("empty name")))
        << qPrintable(messages().first());
    EXPECT_FALSE(QFileInfo::exists(objectsFolder + uuid));
    EXPECT_FALSE(QSettings().contains(OVLocalChanges::key(uuid)));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    // The failed save is announced as well. The loop then sets the button from the flag, which is
    // still set, and so the button stays on.
    EXPECT_EQ(announced, QList<LTTemplate *>() << chair.data());
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    // The disk is full (a file-size limit stands in for it) while the file is written.
    finish(editor->nameEdit(), QString(4000, QLatin1Char('n')));
    host.calls.clear();
    announced.clear();
    {
        // The limit lasts only for this block, so it is lifted again before the checks below and
        // the rest of the program write files. The name is no longer empty, so the save gets past
        // the earlier refusal, and its 4000 characters make the file too long for the limit.
        FileSizeLimit limit(16);
        if (!limit.isActive())
            GTEST_SKIP() << "the file-size limit could not be set";
        editor->saveButton()->click();
    }
    ASSERT_EQ(messages().size(), 1);
    // The message names the file with the separators of the platform, so the expected path is
    // converted in the same way.
    EXPECT_TRUE(messages().first().contains(QDir::toNativeSeparators(objectsFolder + uuid)))
        << qPrintable(messages().first());
    // A write that breaks off halfway must not leave a partial file, which a later load could take
    // for the template.
    EXPECT_FALSE(QFileInfo::exists(objectsFolder + uuid));
    EXPECT_FALSE(QSettings().contains(OVLocalChanges::key(uuid)));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(announced, QList<LTTemplate *>() << chair.data());
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

TEST_F(TemplateEditTest, SaveDoesNothingWithoutChangesOrUnderTheFocusGuard)
{
    editor->setSelectedObject(chairObject());
    // Clicking a disabled button does nothing, so it is enabled by hand. Otherwise the save slot
    // would not run, and the test would pass without reaching its check for changes.
    editor->saveButton()->setEnabled(true);
    editor->saveButton()->click();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(objectsFolder + chair->uuid()));

    // Now there is something to save, so only the guard can be what stops it. It is lowered again
    // before the checks, and the save is not made up for later.
    chair->setHasUnsavedChanges(true);
    core->setBlockFocusOutEvents(true);
    editor->saveButton()->click();
    core->setBlockFocusOutEvents(false);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(objectsFolder + chair->uuid()));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TemplateEditTest, UploadConfirmationClearsTheMarkOfThatTemplate)
{
    editor->setSelectedObject(chairObject());
    struct Case
    {
        LTTemplate *t;
        LTNGObject *uploaded;
    };
    const Case cases[] = {
        {chair, chairObject()}, {marble, marbleObject()}, // not the shown one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.t->name()));
        // Both the stored mark and the flag are set first, so that finding them cleared shows the
        // work of the confirmation.
        OVLocalChanges::mark(c.t->uuid());
        c.t->setHasUnsavedChanges(true);
        announced.clear();
        // The signal carries the uploaded object, not the template. The slot has to go from the
        // object to its template and must not use the shown one, which the marble's case would
        // reveal.
        emit core->webUtilities()->templateUploadedSuccessfully(c.uploaded);
        EXPECT_FALSE(QSettings().contains(OVLocalChanges::key(c.t->uuid())));
        EXPECT_FALSE(c.t->hasUnsavedChanges());
        EXPECT_EQ(announced, QList<LTTemplate *>() << c.t);
    }
    // An object without a template changes nothing.
    announced.clear();
    emit core->webUtilities()->templateUploadedSuccessfully(static_cast<LTNGObject *>(nullptr));
    EXPECT_TRUE(announced.isEmpty());
}

// The store deletes the shown template with its instance: the editor then shows nothing and
// none of its slots reaches the template that is gone.
TEST_F(TemplateEditTest, TemplateDeletedWhileShownLeavesTheEditorEmpty)
{
    editor->setSelectedObject(chairObject());
    // The object gives up its row before it is deleted. TearDown cannot do this later, as it skips
    // a template that is gone.
    chairObject()->setProjectBrowserTreeWidgetItem(nullptr);
    store->deleteTemplate(chair, false);
    // Stops the test if the template still exists, since the steps below mean something only once
    // it is really deleted.
    ASSERT_TRUE(chair.isNull());
    EXPECT_EQ(editor->selectedObject(), nullptr);
    EXPECT_FALSE(editor->isEnabled());

    announced.clear();
    // The signals of these fields are sent directly, so their slots run even though the editor is
    // disabled. Each slot has to notice by itself that there is no template.
    finish(editor->nameEdit(), QStringLiteral("Ghost"));
    finish(ui->descriptionTimeFromEdit, QStringLiteral("1200"));
    activate(ui->descriptionPositionComboBox, 2);
    activate(ui->descriptionInstantiationComboBox, 3);
    activateText(ui->descriptionCategoryComboBox, QStringLiteral("Plant"));
    emit ui->descriptionUUIDButton->pressed();
    ui->descriptionEdit->setPlainText(QStringLiteral("gone"));
    editor->saveButton()->setEnabled(true);
    editor->saveButton()->click();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}
