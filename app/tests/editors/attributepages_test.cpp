// The attribute pages of the adjective editor over a hosted core, on a test template whose graph
// holds "cube" (the object's shape node, its own lists switched off, given a list of test
// parameters: "Radius:", a float group of three, a check box, a group box, a text and a colour,
// and an inactive list) and "ball" (the transform node): typed and stored node names, the
// parameter box, the value editor and its lifetime, the dynamic part, every field handler with
// its key, value type, mark and focus guard, the type box, adding attributes, the add-node tree,
// and what showing leaves alone.

#include "coretestsupport.h"

#include "ovattributeswidget.h"
#include "ovcore.h"

#include "itracer.h"
#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltparamatom.h"
#include "ltu_params.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using VAZevir::NumGroupParameter;
using VAZevir::Parameter;
using VAZevir::ParameterList;

// Node types offered beside the program's: one of four parts and one without a category.
const LTOVNodes::OVNodeDescriptor &fourPartType()
{
    // A function-local static is built once and keeps its address, so the pointer given to
    // addNodeType in SetUp stays valid for every graph the tests create.
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("material.generator.noise.fine"),
        QUuid(QStringLiteral("{7d0c2b1e-5a4f-4e3d-9c8b-1a2b3c4d5e6f}")),
        QStringLiteral("Fine Noise"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// The path has no dot and so names no category; the add-node tree is expected to show this type as
// a top-level row.
const LTOVNodes::OVNodeDescriptor &uncategorisedType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("loosenode"),
        QUuid(QStringLiteral("{2e9f8d7c-6b5a-4f3e-8d2c-1b0a9f8e7d6c}")),
        QStringLiteral("Loose Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// The keys of an attribute without the run-time pointers.
QMap<QString, QVariant> storedKeys(const LTAdjective *adjective, const QString &uuid)
{
    // A copy of the attribute's keys, so removing entries here leaves the attribute alone. The two
    // pointer entries change whenever a value editor is built or ended, and a before-and-after
    // comparison that included them would fail without any stored value having changed.
    QMap<QString, QVariant> keys;
    const auto found = adjective->attributesMap().constFind(uuid);
    // An unknown uuid gives an empty map instead of a failure.
    if (found == adjective->attributesMap().constEnd())
        return keys;
    keys = found->attributes();
    keys.remove(QStringLiteral("atom"));
    keys.remove(QStringLiteral("atom_parameter"));
    return keys;
}

// Gives -1 for a null parameter and for one that does not hold floats. The values expected from it
// in the tests, 2.5, 7, 9, all differ from -1, so a missing parameter cannot pass as a match.
float firstFloat(const Parameter *parameter)
{
    if (!parameter)
        return -1.0f;
    // Parameter converts to a pointer of the requested kind; the null test below covers a
    // parameter of another kind.
    const NumGroupParameter<float> *group = *parameter;
    return group ? group->value(0) : -1.0f;
}

// A user's choice of item index: the box's signals as a click sends them.
void activate(QComboBox *box, int index)
{
    // setCurrentIndex emits nothing when the index is already current and does not emit activated
    // at all, which Qt keeps for a user's choice. The two overloads are therefore invoked by name,
    // and they go out even when the same item is chosen again, which the tests of a repeated
    // choice need.
    box->setCurrentIndex(index);
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
    QMetaObject::invokeMethod(box, "activated", Q_ARG(QString, box->itemText(index)));
}

void activateText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    // A fatal assertion returns from this helper only: the calling test is marked as failed but
    // goes on, with the box unchanged.
    ASSERT_GE(index, 0) << qPrintable(text);
    activate(box, index);
}

// setText emits textChanged but not textEdited, which Qt sends for typing alone, so the signal is
// emitted by hand. A plain setText in a test thus fills a field without the effect of an edit.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// Sets the value by the kind of box and then ends the edit, as Enter or leaving the field would. A
// QSpinBox gets the value cut to a whole number; of the double boxes only QDoubleSpinBox is
// handled. The final signal goes out even if the value did not change.
void finishSpin(QAbstractSpinBox *box, double value)
{
    if (auto *spin = qobject_cast<QSpinBox *>(box))
        spin->setValue(int(value));
    else if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(box))
        doubleSpin->setValue(value);
    emit box->editingFinished();
}

// Builds one object whose template holds a single adjective, "big", with a single attribute, and
// shows it in a fresh editor for each test. Tests add attributes with addShown, act on the
// widgets, and then read the result from big with value or storedKeys and the number of change
// signals from the spy. The graph, the template and the editor are all live during a test, so an
// edit runs the whole way from the widget to the stored key.
class AttributePagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the spy below is made, because QSignalSpy can only record argument
        // types the meta-type system knows.
        qRegisterMetaType<LTTemplate *>();
        core = std::make_unique<OVCore>(&host);
        CoreTest::SceneObjectGraph thing = CoreTest::addSphereGraph(*core, QStringLiteral("Thing"));
        // A fatal failure in SetUp skips the test body, but TearDown still runs; the members it
        // deletes start as null for that reason.
        ASSERT_NE(thing.graph, nullptr);
        LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
        // Both types are registered before the editor is created further down. Its add-node tree
        // is then expected to list the type without a category and to leave out the one with four
        // parts.
        ASSERT_TRUE(root->addNodeType(&fourPartType()));
        ASSERT_TRUE(root->addNodeType(&uncategorisedType()));
        core->updateAfterChangingGraph(nullptr);
        instance = LTNGObject::objectOf(thing.graph);
        ASSERT_NE(instance, nullptr);
        cube = thing.shape;
        cube->setName(QStringLiteral("cube"));
        ball = thing.transform;
        ball->setName(QStringLiteral("ball"));

        VAZevir::IParameterContainer *container = cube->paramContainer();
        // The loop takes each list by reference, so the flag changes in the container itself. With
        // the node's own lists off, the parameter box offers just the test parameters and the
        // tests can compare its whole content.
        for (ParameterList &list : container->paramLists())
            list.active = false;
        ParameterList test(QStringLiteral("Test"), true);
        // The group box stands first in the list. Were it not skipped, it would be the first item
        // and become the chosen parameter instead of Radius.
        test.parameters.append(new VAZevir::GroupBoxParameter(
            QStringLiteral("look"), QStringLiteral("Look:"), container, 1, false));
        radius = new NumGroupParameter<float>(QStringLiteral("testRadius"),
            QStringLiteral("Radius:"), container, nullptr, 1, 0.0f, 10.0f, 1.0f, false, 1);
        // 2.5 differs from the 1.0 given at construction, so a copy that reads 2.5 took over the
        // node's current value and not a default.
        radius->setValue(2.5f, 0, true);
        test.parameters.append(radius);
        // Three values, which make the offset box list "All Values" and "Value 1" to "Value 3".
        offset = new NumGroupParameter<float>(QStringLiteral("testOffset"),
            QStringLiteral("Offset:"), container, nullptr, 3, -10.0f, 10.0f, 0.5f, false, 1);
        test.parameters.append(offset);
        test.parameters.append(new VAZevir::CheckParameter(
            QStringLiteral("testVisible"), QStringLiteral("Visible:"), container, nullptr, 1, 1));
        test.parameters.append(new VAZevir::StringParameter(QStringLiteral("testLabel"),
            QStringLiteral("Label:"), container, nullptr, QStringLiteral("tag"), false, 1));
        test.parameters.append(new VAZevir::ColorParameter(
            QStringLiteral("testTint"), QStringLiteral("Tint:"), container, nullptr, 1));
        // Choosing this parameter is expected to leave the attribute without a copy and without a
        // value editor. It works on the fixture's two words through their addresses.
        test.parameters.append(new VAZevir::ButtonGroupParameter(QStringLiteral("testButtons"),
            QStringLiteral("Buttons:"), container, &pressedButtons, &enabledButtons, {},
            VAZevir::ButtonGroupParameter::Momentary, 1));
        container->paramLists().append(test);
        // An inactive list: "Secret" must not turn up among the items of the parameter box.
        ParameterList hidden(QStringLiteral("Hidden"), false);
        hidden.parameters.append(new NumGroupParameter<float>(QStringLiteral("testSecret"),
            QStringLiteral("Secret:"), container, nullptr, 1, 0.0f, 1.0f, 0.0f, false, 1));
        container->paramLists().append(hidden);

        // The old template is deleted by hand before the new one is set, so no call that reads the
        // object's template belongs between here and setTemplate.
        delete instance->getTemplate();
        tmpl = new LTTemplate(QString());
        tmpl->setName(QStringLiteral("Thing"));
        instance->setTemplate(tmpl);
        instance->setTemplateInstance(true);
        big = new LTAdjective();
        big->setName(QStringLiteral("big"));
        // The attribute the tests switch to when they want to leave another one. Its uuid is kept
        // because rows and the attribute map are both looked up by uuid.
        LTAttribute first(LTAttribute::NodeParameter);
        first.setValue(QStringLiteral("index"), 0);
        big->setAttribute(first);
        firstUuid = first.uuid();
        tmpl->appendAdjective(big);

        editor = std::make_unique<OVAttributesWidget>();
        editor->setCore(core.get());
        // Connected before the object is first shown, so a signal sent by merely showing it would
        // be counted too. Some tests rely on this and never reset the count.
        changes = std::make_unique<QSignalSpy>(
            editor.get(), &OVAttributesWidget::templateHasBeenAddedOrUpdated);
        editor->adjustUI(instance);
    }

    void TearDown() override
    {
        // Taken down against the order of creation: the spy watches the editor, the editor works
        // on the core, and the core's object points to the template. tmpl can be null here after a
        // test deleted it, and deleting null does nothing.
        changes.reset();
        editor.reset();
        core.reset();
        delete tmpl;
    }

    Ui::OVAttributesWidget &ui() { return editor->ui; }

    // Adds an attribute of type with the given keys to big and makes its row current.
    QString addShown(LTAttribute::Type type, const QMap<QString, QVariant> &keys = {})
    {
        LTAttribute attribute(type);
        // The index is the number of attributes already there, so the second attribute gets 1. The
        // caller's keys are applied afterwards and win, which lets a test give an index of 4 or a
        // type's keys in any form a file might hold.
        attribute.setValue(QStringLiteral("index"), big->attributesMap().size());
        for (auto key = keys.constBegin(); key != keys.constEnd(); ++key)
            attribute.setValue(key.key(), key.value());
        big->setAttribute(attribute);
        // The attribute went straight into the adjective, past the editor, so the list has to be
        // rebuilt before show can find a row for it.
        editor->adjustUI(instance);
        show(attribute.uuid());
        return attribute.uuid();
    }

    // Looks for the row by the uuid kept in its second user role and makes it current. The
    // adjective's row is made current first, so the last step is a change of row even when the
    // attribute was already shown, and the page is filled again. An unknown uuid is reported as a
    // failure without ending the test.
    void show(const QString &uuid)
    {
        QTreeWidget *list = ui().adjectiveTreeWidget;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *adjective = list->topLevelItem(i);
            for (int j = 0; j < adjective->childCount(); ++j) {
                if (adjective->child(j)->data(0, Qt::UserRole + 1).toString() == uuid) {
                    list->setCurrentItem(adjective);
                    list->setCurrentItem(adjective->child(j));
                    return;
                }
            }
        }
        ADD_FAILURE() << "no row for " << qPrintable(uuid);
    }

    // The uuid must belong to one of big's attributes, since the iterator is used without a test
    // for the end. A key that is not stored is better checked with contains.
    QVariant value(const QString &uuid, const QString &key) const
    {
        return big->attributesMap().constFind(uuid)->value(key);
    }

    QStringList parameterItems()
    {
        QStringList items;
        for (int i = 0; i < ui().attributeNodeParam_paramComboBox->count(); ++i)
            items << ui().attributeNodeParam_paramComboBox->itemText(i);
        return items;
    }

    // Called right before the action under test, so that the flag and the signal count afterwards
    // speak for that action alone and not for the setup. A QSignalSpy is a list of the signals
    // received, and clearing it restarts the count.
    void resetMarks()
    {
        tmpl->setHasUnsavedChanges(false);
        changes->clear();
    }

    // The button group's words, which outlive the core that deletes the group.
    unsigned int pressedButtons = 0;
    unsigned int enabledButtons = ~0u;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    // The object and its nodes live in the core's graph; these are plain pointers to them and must
    // not be used once the core is reset.
    LTNGObject *instance = nullptr;
    LTOVNodes::OVNode *cube = nullptr;
    LTOVNodes::OVNode *ball = nullptr;
    // These two point to the parameters of the node itself. The attribute works on a copy, so they
    // show whether an edit stayed away from the node.
    NumGroupParameter<float> *radius = nullptr;
    NumGroupParameter<float> *offset = nullptr;
    // Deleted by the fixture, after the core. A test that deletes it earlier has to set it to
    // null.
    LTTemplate *tmpl = nullptr;
    // Belongs to the template, and is replaced when a test has removed the adjective.
    LTAdjective *big = nullptr;
    QString firstUuid;
    std::unique_ptr<OVAttributesWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace

TEST_F(AttributePagesTest, TypeItemsAndTypesConvertByTheTable)
{
    // Item i of the box stands for type itemType[i]; anything else gives 0 both ways.
    const int itemType[] = {0, 5, 1, 6, 2, 4, 7, 3};
    // Runs each pair both ways: item 1 gives type 5, and type 5 gives item 1 again. That also
    // shows that no two items share a type.
    for (int item = 0; item < 8; ++item) {
        EXPECT_EQ(OVAttributesWidget::comboBoxIndexToAttribute(item), itemType[item]) << item;
        EXPECT_EQ(
            OVAttributesWidget::attributeToComboBoxIndex(LTAttribute::Type(itemType[item])), item);
    }
    // One step outside each end of the table. The 0 given here is the same as the answer for item
    // 0, so the result alone does not tell a caller that the input was out of range.
    EXPECT_EQ(OVAttributesWidget::comboBoxIndexToAttribute(-1), 0);
    EXPECT_EQ(OVAttributesWidget::comboBoxIndexToAttribute(8), 0);
    EXPECT_EQ(OVAttributesWidget::attributeToComboBoxIndex(LTAttribute::Type(8)), 0);
    EXPECT_EQ(OVAttributesWidget::attributeToComboBoxIndex(LTAttribute::Type(-3)), 0);
}

TEST_F(AttributePagesTest, ANewAttributeShowsAnEmptyNodeParameterPageAndTakesTheNextIndex)
{
    // Indices are not renumbered: after 0 and 4 the next is 5, and the list orders by them.
    addShown(LTAttribute::DeleteNode, {{QStringLiteral("index"), 4}});
    resetMarks();
    ui().addAttributeButton->click();
    const QString added = editor->currentAttributeUuid();
    ASSERT_EQ(big->attributesMap().size(), 3);
    // The highest index plus one: 0 and 4 are taken, so the new one gets 5. Counting the
    // attributes would have given 2.
    EXPECT_EQ(value(added, QStringLiteral("index")), QVariant(5));
    // QMap returns its keys in sorted order, which fixes the order of the expected list. No
    // nodeName or parameterName key appears until the user chooses something.
    EXPECT_EQ(storedKeys(big, added).keys(),
        (QStringList {QStringLiteral("index"), QStringLiteral("name"), QStringLiteral("type"),
            QStringLiteral("uuid")}));
    ASSERT_NE(ui().adjectiveTreeWidget->currentItem(), nullptr);
    // The number in the row is the position in the list, third of three, and not the stored index
    // 5.
    EXPECT_EQ(
        ui().adjectiveTreeWidget->currentItem()->text(0), QStringLiteral("3. Node Parameter"));
    EXPECT_EQ(ui().attributeStackWidget->currentWidget(), ui().attributeNodeParameter);
    EXPECT_TRUE(ui().attributeNodeParam_nodeNameEdit->text().isEmpty());
    EXPECT_EQ(ui().attributeNodeParam_paramComboBox->count(), 0);
    // isHidden tells whether the widget itself was hidden. isVisible would be false for every
    // widget here, because the editor's window is never shown.
    EXPECT_TRUE(ui().attributeNodeParam_atomStack->isHidden());
    EXPECT_TRUE(ui().attributeNodeParam_dynamicParamWidget->isHidden());
    EXPECT_EQ(editor->valueEditor(), nullptr);
    EXPECT_TRUE(tmpl->hasUnsavedChanges());
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(AttributePagesTest, TypedNodeNamesAreStoredOnlyWhenTheyNameANodeExactly)
{
    struct Case
    {
        const char *typed;
        bool stored;
    };
    // One name differs only in case and one is only the beginning of a name; neither may count as
    // the node.
    const Case cases[] = {{"Cube", false}, {"cub", false}, {"cube", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Every case gets an attribute of its own, so a name stored by one case cannot satisfy the
        // next.
        const QString uuid = addShown(LTAttribute::NodeParameter);
        resetMarks();
        typeInto(ui().attributeNodeParam_nodeNameEdit, QString::fromLatin1(c.typed));
        // The field keeps what was typed either way.
        EXPECT_EQ(ui().attributeNodeParam_nodeNameEdit->text(), QString::fromLatin1(c.typed));
        if (!c.stored) {
            EXPECT_FALSE(
                big->attributesMap().constFind(uuid)->contains(QStringLiteral("nodeName")));
            EXPECT_EQ(ui().attributeNodeParam_paramComboBox->count(), 0);
            EXPECT_EQ(editor->valueEditor(), nullptr);
            EXPECT_EQ(changes->count(), 0);
            continue;
        }
        EXPECT_EQ(value(uuid, QStringLiteral("nodeName")), QVariant(QStringLiteral("cube")));
        // Active lists only, without ":" and without the group box; the first is chosen.
        EXPECT_EQ(parameterItems(),
            (QStringList {QStringLiteral("Radius"), QStringLiteral("Offset"),
                QStringLiteral("Visible"), QStringLiteral("Label"), QStringLiteral("Tint"),
                QStringLiteral("Buttons")}));
        EXPECT_EQ(ui().attributeNodeParam_paramComboBox->currentText(), QStringLiteral("Radius"));
        EXPECT_EQ(value(uuid, QStringLiteral("parameterName")), QVariant(QStringLiteral("Radius")));
        // A copy of the node's parameter, with its value, belongs to the adjective; the editor
        // edits that copy.
        Parameter *held = big->attributeParameter(uuid);
        ASSERT_NE(held, nullptr);
        EXPECT_NE(held, radius);
        EXPECT_FLOAT_EQ(firstFloat(held), 2.5f);
        ASSERT_NE(editor->valueEditor(), nullptr);
        EXPECT_EQ(editor->valueEditor()->parameter(), held);
        // The editor only borrows the parameter, so deleting the editor leaves the adjective's
        // copy in place.
        EXPECT_FALSE(editor->valueEditor()->ownsParameter());
        EXPECT_EQ(ui().attributeNodeParam_atomStack->currentWidget(), editor->valueEditor());
        EXPECT_FALSE(ui().attributeNodeParam_atomStack->isHidden());
        // The attribute also keeps a pointer to the editor that shows it, as a run-time entry.
        // This is one of the two entries storedKeys leaves out.
        EXPECT_EQ(value(uuid, QStringLiteral("atom")).value<void *>(),
            static_cast<void *>(editor->valueEditor()));
        // Node name, parameter name and the copied parameter were all stored, yet the listeners
        // hear of it once.
        EXPECT_EQ(changes->count(), 1);
    }
}

TEST_F(AttributePagesTest, TheDynamicPartFollowsTheKindOfTheChosenParameter)
{
    const QString uuid = addShown(LTAttribute::NodeParameter);
    // Typing the name also chooses the first parameter, Radius, so the loop below starts from
    // there.
    typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("cube"));
    struct Case
    {
        const char *parameter;
        bool dynamicPart;
        bool numbers;
        QStringList offsets;
    };
    // Offset stands before Radius so that every step, the first included, chooses a parameter
    // other than the current one. numbers tells which pair of default fields belongs to the kind:
    // spin box and offset box, or text field and its label.
    const Case cases[] = {
        {"Offset", true, true,
            {QStringLiteral("All Values"), QStringLiteral("Value 1"), QStringLiteral("Value 2"),
                QStringLiteral("Value 3")}},
        {"Radius", true, true, {QStringLiteral("All Values"), QStringLiteral("Value 1")}},
        {"Visible", false, false, {}},
        {"Tint", false, false, {}},
        {"Label", true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parameter);
        activateText(ui().attributeNodeParam_paramComboBox, QString::fromLatin1(c.parameter));
        EXPECT_EQ(value(uuid, QStringLiteral("parameterName")),
            QVariant(QString::fromLatin1(c.parameter)));
        EXPECT_EQ(!ui().attributeNodeParam_dynamicParamWidget->isHidden(), c.dynamicPart);
        // With the whole part hidden, the state of the fields inside it is of no interest, and
        // isHidden would only report each field's own flag.
        if (!c.dynamicPart)
            continue;
        EXPECT_EQ(!ui().attributeNodeParam_dynamicDefaultValueSpinBox->isHidden(), c.numbers);
        EXPECT_EQ(!ui().attributeNodeParam_dynamicValueOffsetComboBox->isHidden(), c.numbers);
        EXPECT_EQ(!ui().attributeNodeParam_dynamicDefaultValueEdit->isHidden(), !c.numbers);
        EXPECT_EQ(!ui().attributeNodeParam_dynamicDefaultValueEditLabel->isHidden(), !c.numbers);
        if (c.numbers) {
            QStringList offsets;
            for (int i = 0; i < ui().attributeNodeParam_dynamicValueOffsetComboBox->count(); ++i)
                offsets << ui().attributeNodeParam_dynamicValueOffsetComboBox->itemText(i);
            EXPECT_EQ(offsets, c.offsets);
            // Not dynamic: the offset box and the default are disabled.
            EXPECT_FALSE(ui().attributeNodeParam_dynamicValueOffsetComboBox->isEnabled());
        }
    }

    // A stored offset of 2 selects "Value 2"; one without its item shows "All Values".
    activateText(ui().attributeNodeParam_paramComboBox, QStringLiteral("Offset"));
    // Ticking the box is what enables the offset box; it was disabled in every case above.
    ui().attributeNodeParam_dynamicValueCheckBox->click();
    // The item index is the stored number: 0 for "All Values", 2 for "Value 2".
    activate(ui().attributeNodeParam_dynamicValueOffsetComboBox, 2);
    EXPECT_EQ(value(uuid, QStringLiteral("dynamicOffset")), QVariant(2));
    // Going to another attribute and back makes the page fill its fields from the stored keys, so
    // the next check does not just read back what was clicked.
    show(firstUuid);
    show(uuid);
    EXPECT_EQ(ui().attributeNodeParam_dynamicValueOffsetComboBox->currentIndex(), 2);
    EXPECT_TRUE(ui().attributeNodeParam_dynamicValueOffsetComboBox->isEnabled());
    // The offset box has items 0 to 3 for the three values. 9 has no item, so the box falls back
    // to 0 while the stored 9 has to survive the showing.
    big->setAttributeValue(uuid, QStringLiteral("dynamicOffset"), 9);
    show(firstUuid);
    show(uuid);
    EXPECT_EQ(ui().attributeNodeParam_dynamicValueOffsetComboBox->currentIndex(), 0);
    EXPECT_EQ(value(uuid, QStringLiteral("dynamicOffset")), QVariant(9));
}

TEST_F(AttributePagesTest, AnotherParameterReplacesTheValueEditorAndTheSameKeepsItAndItsValue)
{
    const QString uuid = addShown(LTAttribute::NodeParameter);
    typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("cube"));
    // A QPointer turns null when its object is deleted, which is how the tests see that an editor
    // is gone.
    QPointer<LTParamAtom> radiusEditor = editor->valueEditor();
    ASSERT_FALSE(radiusEditor.isNull());
    auto *edit = radiusEditor->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    resetMarks();
    // The value editor reacts to the end of an edit, so setting the text is followed by
    // editingFinished, sent by hand.
    edit->setText(QStringLiteral("7"));
    emit edit->editingFinished();
    // The edit reached the adjective's copy, not the node, and marked the template once.
    EXPECT_FLOAT_EQ(firstFloat(big->attributeParameter(uuid)), 7.0f);
    EXPECT_FLOAT_EQ(radius->value(0), 2.5f);
    EXPECT_TRUE(tmpl->hasUnsavedChanges());
    EXPECT_EQ(changes->count(), 1);

    resetMarks();
    // Choosing the current parameter again must not copy it anew from the node: the value would
    // fall from 7 back to 2.5.
    activateText(ui().attributeNodeParam_paramComboBox, QStringLiteral("Radius"));
    EXPECT_EQ(editor->valueEditor(), radiusEditor.data());
    EXPECT_FLOAT_EQ(firstFloat(big->attributeParameter(uuid)), 7.0f);
    EXPECT_EQ(changes->count(), 0);

    activateText(ui().attributeNodeParam_paramComboBox, QStringLiteral("Offset"));
    EXPECT_TRUE(radiusEditor.isNull());
    ASSERT_NE(editor->valueEditor(), nullptr);
    // One page in the stack means the former editor was taken out and not left lying behind the
    // new one.
    EXPECT_EQ(ui().attributeNodeParam_atomStack->count(), 1);
    const NumGroupParameter<float> *held = *big->attributeParameter(uuid);
    ASSERT_NE(held, nullptr);
    // Three values with 0.5 in the last one identify the copy as Offset's and not as a leftover of
    // Radius.
    EXPECT_EQ(held->numValues(), 3);
    EXPECT_FLOAT_EQ(held->value(2), 0.5f);
    EXPECT_EQ(value(uuid, QStringLiteral("parameterName")), QVariant(QStringLiteral("Offset")));
    EXPECT_EQ(changes->count(), 1);

    // Showing another attribute ends the editor; showing this one again builds one over the
    // same stored parameter.
    QPointer<LTParamAtom> offsetEditor = editor->valueEditor();
    // Kept to show that the parameter outlives its editor: the new editor must come back to this
    // same object.
    Parameter *stored = big->attributeParameter(uuid);
    show(firstUuid);
    EXPECT_TRUE(offsetEditor.isNull());
    // The entry for the editor has to be emptied when the editor ends, or the attribute would keep
    // a pointer to a deleted widget.
    EXPECT_EQ(value(uuid, QStringLiteral("atom")).value<void *>(), nullptr);
    show(uuid);
    ASSERT_NE(editor->valueEditor(), nullptr);
    EXPECT_EQ(editor->valueEditor()->parameter(), stored);
}

// A kind that makes no copy stores its name, drops the value of the parameter chosen before and
// gets no value editor.
TEST_F(AttributePagesTest, AKindWithoutACopyStoresItsNameOnly)
{
    const QString uuid = addShown(LTAttribute::NodeParameter);
    typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("cube"));
    // Makes sure there is a copy of Radius to lose; otherwise the null further down would prove
    // nothing.
    ASSERT_NE(big->attributeParameter(uuid), nullptr);
    resetMarks();
    activateText(ui().attributeNodeParam_paramComboBox, QStringLiteral("Buttons"));
    EXPECT_EQ(value(uuid, QStringLiteral("parameterName")), QVariant(QStringLiteral("Buttons")));
    EXPECT_EQ(big->attributeParameter(uuid), nullptr);
    EXPECT_EQ(editor->valueEditor(), nullptr);
    EXPECT_EQ(ui().attributeNodeParam_atomStack->count(), 0);
    EXPECT_TRUE(ui().attributeNodeParam_atomStack->isHidden());
    EXPECT_TRUE(ui().attributeNodeParam_dynamicParamWidget->isHidden());
    EXPECT_EQ(changes->count(), 1);
    // Choosing it again changes nothing.
    activateText(ui().attributeNodeParam_paramComboBox, QStringLiteral("Buttons"));
    // The count was not reset after the first choice, so 1 means that the second choice sent no
    // signal.
    EXPECT_EQ(changes->count(), 1);
}

// Showing writes nothing, whatever the stored values: they come from files.
TEST_F(AttributePagesTest, ShowingLeavesTheStoredKeysAsTheyAre)
{
    // A Node Parameter read from a file: its own value 9, the node's 2.5.
    const QString fromFile = addShown(LTAttribute::NodeParameter,
        {{QStringLiteral("nodeName"), QStringLiteral("cube")},
            {QStringLiteral("parameterName"), QStringLiteral("Radius")}});
    // A copy of its own, made without a container and raised to 9, stands for a value read from a
    // file. The node keeps 2.5, so the two sources can be told apart.
    Parameter *own = radius->clone(nullptr, nullptr, false);
    static_cast<NumGroupParameter<float> *>(*own)->setValue(9.0f, 0, true);
    // addShown has already shown the attribute without this value. It is shown again at the end of
    // the test, and only then is an editor built over the copy.
    big->setAttributeParameter(fromFile, own);
    // keys holds the attribute as a file might have left it, and check looks at the fields once
    // the page has been filled from it.
    struct Case
    {
        const char *what;
        LTAttribute::Type type;
        QMap<QString, QVariant> keys;
        std::function<void()> check;
    };
    const QList<Case> cases = {
        {"a parameter the node lacks", LTAttribute::NodeParameter,
            {{QStringLiteral("nodeName"), QStringLiteral("cube")},
                {QStringLiteral("parameterName"), QStringLiteral("Missing")}},
            [this] {
                EXPECT_EQ(ui().attributeNodeParam_nodeNameEdit->text(), QStringLiteral("cube"));
                EXPECT_EQ(ui().attributeNodeParam_paramComboBox->count(), 6);
                // The list is still filled for the node that was found, but -1 means that no item
                // is chosen. Falling back to the first item would suggest Radius is what the
                // attribute stores.
                EXPECT_EQ(ui().attributeNodeParam_paramComboBox->currentIndex(), -1);
                EXPECT_TRUE(ui().attributeNodeParam_atomStack->isHidden());
                EXPECT_TRUE(ui().attributeNodeParam_dynamicParamWidget->isHidden());
                EXPECT_EQ(editor->valueEditor(), nullptr);
            }},
        {"a node the graph lacks", LTAttribute::NodeParameter,
            {{QStringLiteral("nodeName"), QStringLiteral("gone")},
                {QStringLiteral("parameterName"), QStringLiteral("Radius")}},
            [this] {
                // An unknown node leaves the name field empty, although "gone" stays stored; the
                // comparison after check makes sure of that.
                EXPECT_TRUE(ui().attributeNodeParam_nodeNameEdit->text().isEmpty());
                EXPECT_EQ(ui().attributeNodeParam_paramComboBox->count(), 0);
                EXPECT_TRUE(ui().attributeNodeParam_atomStack->isHidden());
            }},
        {"a type outside the table", LTAttribute::Type(12), {},
            [this] {
                // Type 12 is shown as item 0 with its page, while the attribute keeps its 12.
                EXPECT_EQ(ui().attributeTypeComboBox->currentIndex(), 0);
                EXPECT_EQ(ui().attributeStackWidget->currentWidget(), ui().attributeNodeParameter);
            }},
        {"a variable kind outside the table", LTAttribute::Variable,
            {{QStringLiteral("variableType"), 9.0},
                {QStringLiteral("variableFixedIntegerValue"), QStringLiteral("many")},
                {QStringLiteral("variableIntMinimumValue"), 1e300}},
            [this] {
                // The kind 9 lies outside the table and shows item 0, the text "many" is no number
                // and shows 0, and 1e300 shows as 100000. All three are limits of the display; the
                // stored values stay.
                EXPECT_EQ(ui().attributeVariable_typeComboBox->currentIndex(), 0);
                EXPECT_EQ(ui().attributeVariable_typeStackedWidget->currentIndex(), 0);
                EXPECT_EQ(ui().attributeVariable_fixedIntegerValueSP->value(), 0);
                EXPECT_EQ(ui().attributeVariable_intMinimumValueSP->value(), 100000);
            }},
        {"a deleted node", LTAttribute::DeleteNode,
            {{QStringLiteral("nodeName"), QStringLiteral("nothing")}},
            [this] { EXPECT_TRUE(ui().attributeNodeDelete_nodeNameEdit->text().isEmpty()); }},
        {"a text where the offset belongs", LTAttribute::NodeParameter,
            {{QStringLiteral("nodeName"), QStringLiteral("cube")},
                {QStringLiteral("parameterName"), QStringLiteral("Offset")},
                {QStringLiteral("dynamicOffset"), QStringLiteral("abc")},
                {QStringLiteral("isDynamic"), QStringLiteral("yes")}},
            [this] {
                EXPECT_EQ(ui().attributeNodeParam_dynamicValueOffsetComboBox->currentIndex(), 0);
                // QVariant turns the text "yes" into true, so an unticked box means the page does
                // not go by that conversion alone.
                EXPECT_FALSE(ui().attributeNodeParam_dynamicValueCheckBox->isChecked());
                // No value stored for it: no editor.
                EXPECT_EQ(editor->valueEditor(), nullptr);
            }},
        {"a default above the box's bound", LTAttribute::NodeParameter,
            {{QStringLiteral("nodeName"), QStringLiteral("cube")},
                {QStringLiteral("parameterName"), QStringLiteral("Offset")},
                {QStringLiteral("dynamicDefaultValue"), 150.0}},
            [this] {
                // The box stops at 99.99, and writing that back would turn the stored 150 into
                // another value just by looking at it.
                EXPECT_DOUBLE_EQ(
                    ui().attributeNodeParam_dynamicDefaultValueSpinBox->value(), 99.99);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString uuid = addShown(c.type, c.keys);
        // Taken before the row is left and shown again, so the comparison spans a whole showing.
        // The editor pointers, which do change, are already left out by storedKeys.
        const QMap<QString, QVariant> before = storedKeys(big, uuid);
        resetMarks();
        show(firstUuid);
        show(uuid);
        c.check();
        EXPECT_EQ(storedKeys(big, uuid), before);
        EXPECT_FALSE(tmpl->hasUnsavedChanges());
        EXPECT_EQ(changes->count(), 0);
    }

    // The attribute from the file shows its own value, not the node's.
    resetMarks();
    show(fromFile);
    ASSERT_NE(editor->valueEditor(), nullptr);
    EXPECT_EQ(editor->valueEditor()->parameter(), own);
    // The editor writes its value with three decimals, and 9 instead of 2.5 shows that it reads
    // the attribute's copy.
    EXPECT_EQ(editor->valueEditor()->findChild<QLineEdit *>()->text(), QStringLiteral("9.000"));
    EXPECT_FLOAT_EQ(firstFloat(own), 9.0f);
    EXPECT_EQ(ui().attributeNodeParam_paramComboBox->currentText(), QStringLiteral("Radius"));
    EXPECT_EQ(changes->count(), 0);
}

// Each handler writes its key with its value type, marks the template once, and the guarded
// ones do nothing while the core blocks focus-out events.
TEST_F(AttributePagesTest, EveryFieldHandlerWritesItsKeyAndMarksOnce)
{
    // Keys of an attribute with Offset chosen, for the cases that work on the dynamic part: the
    // offset box has items only once a numeric parameter is shown.
    const QMap<QString, QVariant> onCube = {{QStringLiteral("nodeName"), QStringLiteral("cube")},
        {QStringLiteral("parameterName"), QStringLiteral("Offset")}};
    // One edit and what it must leave behind: act works the widget, and key has to hold expected
    // with the same type. guarded marks the handlers that stay quiet while focus-out events are
    // blocked, and alsoWritten names further keys the same edit may change. Any other difference
    // fails the case.
    struct Case
    {
        const char *what;
        LTAttribute::Type type;
        QMap<QString, QVariant> keys;
        std::function<void()> act;
        QString key;
        QVariant expected;
        bool guarded;
        QStringList alsoWritten;
    };
    // Shortens the key names in the table below.
    const auto k = [](const char *key) { return QString::fromLatin1(key); };
    // Appending to the skeleton a script attribute without script shows is its first edit.
    const QString skeleton = QStringLiteral(
        "void nodeGraphScript( Instance &instance, InstanceContext &context, NodeGraph &graph )\n"
        "{\n\n}");
    // Some inputs stand close to a limit. An integer maximum of -3 is entered where the minimum is
    // 50 and must be stored as it is, since the page does not bring the two into order. A node
    // name also chooses the first parameter, hence its extra key.
    const QList<Case> cases = {
        {"node name", LTAttribute::NodeParameter, {},
            [this] { typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("cube")); },
            k("nodeName"), QStringLiteral("cube"), false, {k("parameterName")}},
        {"parameter", LTAttribute::NodeParameter, onCube,
            [this] {
                activateText(ui().attributeNodeParam_paramComboBox, QStringLiteral("Label"));
            },
            k("parameterName"), QStringLiteral("Label"), false, {}},
        {"dynamic value", LTAttribute::NodeParameter, onCube,
            [this] { ui().attributeNodeParam_dynamicValueCheckBox->click(); }, k("isDynamic"), true,
            false, {}},
        {"offset", LTAttribute::NodeParameter, onCube,
            [this] { activate(ui().attributeNodeParam_dynamicValueOffsetComboBox, 3); },
            k("dynamicOffset"), 3, false, {}},
        {"default value", LTAttribute::NodeParameter, onCube,
            [this] { finishSpin(ui().attributeNodeParam_dynamicDefaultValueSpinBox, 4.25); },
            k("dynamicDefaultValue"), 4.25, true, {}},
        {"default text", LTAttribute::NodeParameter,
            {{k("nodeName"), QStringLiteral("cube")},
                {k("parameterName"), QStringLiteral("Label")}},
            [this] {
                typeInto(ui().attributeNodeParam_dynamicDefaultValueEdit, QStringLiteral("x"));
            },
            k("dynamicDefaultText"), QStringLiteral("x"), true, {}},
        {"disconnect first", LTAttribute::DisconnectNodes, {},
            [this] {
                // The name of an existing node, because the disconnect fields store nothing for a
                // name the graph does not have.
                typeInto(ui().attributeNodeDisconnect_node1NameEdit, QStringLiteral("ball"));
            },
            k("node1Name"), QStringLiteral("ball"), false, {}},
        {"disconnect second", LTAttribute::DisconnectNodes, {},
            [this] {
                typeInto(ui().attributeNodeDisconnect_node2NameEdit, QStringLiteral("cube"));
            },
            k("node2Name"), QStringLiteral("cube"), false, {}},
        {"delete", LTAttribute::DeleteNode, {},
            [this] { typeInto(ui().attributeNodeDelete_nodeNameEdit, QStringLiteral("ball")); },
            k("nodeName"), QStringLiteral("ball"), false, {}},
        {"connect node 1", LTAttribute::ConnectNodes, {},
            [this] { typeInto(ui().attributeNodeConnect_node1NameEdit, QStringLiteral("Any")); },
            k("node1Name"), QStringLiteral("Any"), false, {}},
        {"connect terminal 1", LTAttribute::ConnectNodes, {},
            [this] {
                typeInto(ui().attributeNodeConnect_terminal1NameEdit, QStringLiteral("out"));
            },
            k("terminal1Name"), QStringLiteral("out"), false, {}},
        {"connect node 2", LTAttribute::ConnectNodes, {},
            [this] {
                // No node has this name, and it is stored all the same: the connect fields take
                // any text, unlike the disconnect fields.
                typeInto(ui().attributeNodeConnect_node2NameEdit, QStringLiteral("nowhere"));
            },
            k("node2Name"), QStringLiteral("nowhere"), false, {}},
        {"connect terminal 2", LTAttribute::ConnectNodes, {},
            [this] { typeInto(ui().attributeNodeConnect_terminal2NameEdit, QStringLiteral("in")); },
            k("terminal2Name"), QStringLiteral("in"), false, {}},
        {"rename", LTAttribute::AddNode, {},
            [this] { typeInto(ui().attributeNodeAdd_nodeRenameEdit, QStringLiteral("Grain")); },
            k("nodeRename"), QStringLiteral("Grain"), false, {}},
        {"transform script", LTAttribute::TransformScript, {},
            [this] { ui().attributeTransformScript_textEdit->append(QStringLiteral("a;")); },
            k("transformScript"), QStringLiteral("a;"), true, {}},
        {"graph script", LTAttribute::NodeGraphScript, {},
            [this] { ui().attributeNodeGraphScript_textEdit->append(QStringLiteral("b;")); },
            k("nodeGraphScript"), skeleton + QStringLiteral("b;"), true, {}},
        {"variable name", LTAttribute::Variable, {},
            [this] { typeInto(ui().attributeVariable_nameEdit, QStringLiteral("height")); },
            k("variableName"), QStringLiteral("height"), false, {}},
        {"variable type", LTAttribute::Variable, {},
            [this] { activate(ui().attributeVariable_typeComboBox, 4); }, k("variableType"), 4,
            false, {}},
        {"boolean", LTAttribute::Variable, {},
            [this] { activate(ui().attributeVariable_booleanCB, 1); }, k("variableBooleanValue"), 1,
            false, {}},
        {"int minimum", LTAttribute::Variable, {},
            [this] { finishSpin(ui().attributeVariable_intMinimumValueSP, 9); },
            k("variableIntMinimumValue"), 9, true, {}},
        {"int maximum below the minimum", LTAttribute::Variable,
            {{k("variableIntMinimumValue"), 50}},
            [this] { finishSpin(ui().attributeVariable_intMaximumValueSP, -3); },
            k("variableIntMaximumValue"), -3, true, {}},
        {"int random", LTAttribute::Variable, {},
            [this] { ui().attributeVariable_generateRandomValueCB->click(); },
            k("variableIntGenerateRandomValue"), true, false, {}},
        {"float minimum", LTAttribute::Variable, {},
            [this] { finishSpin(ui().attributeVariable_floatMinimumValueSP, -2.5); },
            k("variableFloatMinimumValue"), -2.5, true, {}},
        {"float maximum", LTAttribute::Variable, {},
            [this] { finishSpin(ui().attributeVariable_floatMaximumValueSP, 12.75); },
            k("variableFloatMaximumValue"), 12.75, true, {}},
        {"float random", LTAttribute::Variable, {},
            [this] { ui().attributeVariable_floatGenerateRandomValueCB->click(); },
            k("variableFloatGenerateRandomValue"), true, false, {}},
        {"random material", LTAttribute::Variable, {},
            [this] { ui().attributeVariable_chooseRandomMaterial->click(); },
            k("variableMaterialChooseRandom"), true, false, {}},
        {"material tags", LTAttribute::Variable, {},
            [this] { typeInto(ui().attributeVariable_randomMaterialTags, QStringLiteral("wood")); },
            k("variableMaterialRandomTags"), QStringLiteral("wood"), false, {}},
        {"fixed integer", LTAttribute::Variable, {},
            [this] { finishSpin(ui().attributeVariable_fixedIntegerValueSP, 42); },
            k("variableFixedIntegerValue"), 42, true, {}},
    };
    // Guards the table against a case lost or merged by accident; whoever adds or removes a case
    // has to change the number.
    ASSERT_EQ(cases.size(), 28);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Guarded handlers run twice, first blocked and then free, so the second run shows that
        // the same action does write once the block is lifted. The others have only the free run.
        for (bool blocked : {true, false}) {
            if (blocked && !c.guarded)
                continue;
            SCOPED_TRACE(blocked ? "blocked" : "free");
            // A new attribute for each run, so the free run does not find anything left by the
            // blocked one.
            const QString uuid = addShown(c.type, c.keys);
            const QMap<QString, QVariant> before = storedKeys(big, uuid);
            resetMarks();
            // The block covers the action alone. It is lifted again at once, so that adding and
            // showing the next attribute is not affected.
            core->setBlockFocusOutEvents(blocked);
            c.act();
            core->setBlockFocusOutEvents(false);
            QMap<QString, QVariant> after = storedKeys(big, uuid);
            if (blocked) {
                EXPECT_EQ(after, before);
                EXPECT_EQ(changes->count(), 0);
                continue;
            }
            // Fatal, because the comparisons below would otherwise look at an empty value.
            ASSERT_TRUE(after.contains(c.key));
            // The type is compared on its own because QVariant treats numbers of different types
            // as equal: the integer 4 and the double 4.0 would pass the next check.
            EXPECT_EQ(after.value(c.key).userType(), c.expected.userType());
            EXPECT_EQ(after.value(c.key), c.expected);
            EXPECT_EQ(changes->count(), 1);
            EXPECT_TRUE(tmpl->hasUnsavedChanges());
            // The keys the edit may change are taken out of both copies, and what remains must be
            // the same. Removing a key that is not there does nothing, so a key that is new to the
            // attribute needs no special case.
            after.remove(c.key);
            QMap<QString, QVariant> unchanged = before;
            unchanged.remove(c.key);
            for (const QString &also : c.alsoWritten) {
                after.remove(also);
                unchanged.remove(also);
            }
            EXPECT_EQ(after, unchanged);
        }
    }

    // The type box and the value editor mark once as well.
    const QString uuid = addShown(LTAttribute::NodeParameter);
    typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("cube"));
    resetMarks();
    auto *edit = editor->valueEditor()->findChild<QLineEdit *>();
    edit->setText(QStringLiteral("3"));
    emit edit->editingFinished();
    EXPECT_EQ(changes->count(), 1);
    resetMarks();
    // Item 5 stands for type 4 in the table of the first test, which is Variable. A change of
    // index is enough here; the type box needs no activated signal.
    ui().attributeTypeComboBox->setCurrentIndex(5);
    EXPECT_EQ(value(uuid, QStringLiteral("type")), QVariant(int(LTAttribute::Variable)));
    EXPECT_TRUE(tmpl->hasUnsavedChanges());
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(AttributePagesTest, VariableToNodeParameterDropsEveryVariableKey)
{
    // Variable keys of different kinds, text, integers and a double, of which none may be left
    // after the change of type.
    const QString uuid = addShown(LTAttribute::Variable,
        {{QStringLiteral("variableName"), QStringLiteral("height")},
            {QStringLiteral("variableType"), 1}, {QStringLiteral("variableIntMinimumValue"), 2},
            {QStringLiteral("variableFloatMaximumValue"), 3.5}});
    EXPECT_EQ(ui().attributeTypeComboBox->currentIndex(), 5);
    EXPECT_EQ(ui().attributeVariable_nameEdit->text(), QStringLiteral("height"));
    EXPECT_EQ(ui().attributeVariable_intMinimumValueSP->value(), 2);
    resetMarks();
    ui().attributeTypeComboBox->setCurrentIndex(0);
    // Only the four keys every attribute has from the start remain, so a later change back to
    // Variable cannot bring old values to light.
    EXPECT_EQ(storedKeys(big, uuid).keys(),
        (QStringList {QStringLiteral("index"), QStringLiteral("name"), QStringLiteral("type"),
            QStringLiteral("uuid")}));
    EXPECT_EQ(value(uuid, QStringLiteral("type")), QVariant(0));
    ASSERT_NE(ui().adjectiveTreeWidget->currentItem(), nullptr);
    // Only the end of the text is compared, since the row starts with its position number. The
    // list has to follow the change of type without being rebuilt by the test.
    EXPECT_TRUE(ui().adjectiveTreeWidget->currentItem()->text(0).endsWith(
        QStringLiteral("Node Parameter")));
    EXPECT_EQ(ui().attributeStackWidget->currentWidget(), ui().attributeNodeParameter);
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(AttributePagesTest, ANodeGraphScriptWithoutScriptShowsTheSkeletonUnstored)
{
    const QString skeleton = QStringLiteral(
        "void nodeGraphScript( Instance &instance, InstanceContext &context, NodeGraph &graph )\n"
        "{\n\n}");
    const QString uuid = addShown(LTAttribute::NodeGraphScript);
    EXPECT_EQ(ui().attributeNodeGraphScript_textEdit->text(), skeleton);
    EXPECT_FALSE(big->attributesMap().constFind(uuid)->contains(QStringLiteral("nodeGraphScript")));
    // The count was not reset in this test, so 0 also covers adding and showing the attribute.
    // Were showing the skeleton taken for an edit, a signal would have been counted.
    EXPECT_EQ(changes->count(), 0);
    // The first edit stores the whole text, skeleton included, and not just the part that was
    // added.
    ui().attributeNodeGraphScript_textEdit->append(QStringLiteral("// edited"));
    EXPECT_EQ(value(uuid, QStringLiteral("nodeGraphScript")),
        QVariant(skeleton + QStringLiteral("// edited")));
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(AttributePagesTest, AddNodeTreeListsTypesByCategoryWithoutAuxAndFourParts)
{
    // The tree is already filled although no Add Node attribute exists yet; its rows depend on the
    // graph's node types and not on the attribute shown.
    QTreeWidget *tree = ui().attributeNodeAdd_treeWidget;
    QTreeWidgetItem *material = nullptr;
    QTreeWidgetItem *loose = nullptr;
    QStringList topTexts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        topTexts << tree->topLevelItem(i)->text(0);
        if (tree->topLevelItem(i)->text(0) == QLatin1String("Material"))
            material = tree->topLevelItem(i);
        if (tree->topLevelItem(i)->text(0) == QLatin1String("Loose Node"))
            loose = tree->topLevelItem(i);
    }
    // Compares the rows with a sorted copy, so the check does not depend on which node types the
    // program offers.
    QStringList sorted = topTexts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(topTexts, sorted);
    EXPECT_FALSE(topTexts.contains(QStringLiteral("Aux")));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->data(0, Qt::UserRole + 1).toString(), QStringLiteral("loosenode"));
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(material->flags() & Qt::ItemIsEditable);
    // A category row has no type path, which is what tells it from a row that can be chosen.
    EXPECT_TRUE(material->data(0, Qt::UserRole + 1).toString().isEmpty());
    QTreeWidgetItem *generator = nullptr;
    for (int i = 0; i < material->childCount(); ++i) {
        if (material->child(i)->text(0) == QLatin1String("Generator"))
            generator = material->child(i);
    }
    ASSERT_NE(generator, nullptr);
    // Rows of the second level differ from the top categories here: Generator can be edited,
    // Material cannot.
    EXPECT_TRUE(generator->flags() & Qt::ItemIsEditable);
    QTreeWidgetItem *noise = nullptr;
    for (int i = 0; i < generator->childCount(); ++i) {
        if (generator->child(i)->text(0) == QLatin1String("Noise"))
            noise = generator->child(i);
    }
    ASSERT_NE(noise, nullptr);
    // A type row carries two texts: a marker for the kind of insertion in the first user role and
    // the full type path in the second.
    EXPECT_EQ(noise->data(0, Qt::UserRole).toString(), QStringLiteral("Insert:NodePath"));
    EXPECT_EQ(
        noise->data(0, Qt::UserRole + 1).toString(), QStringLiteral("material.generator.noise"));
    EXPECT_TRUE(noise->flags() & Qt::ItemIsDragEnabled);

    // No row of an "aux" type, none of four parts, anywhere.
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << tree->topLevelItem(i);
    // Walks the tree level by level. Children are appended to the list while it is being read, so
    // the loop goes by index and asks for the size again at each step; iterators would not survive
    // the appending.
    for (int i = 0; i < rows.size(); ++i) {
        const QString path = rows.at(i)->data(0, Qt::UserRole + 1).toString();
        EXPECT_FALSE(path.startsWith(QStringLiteral("aux."))) << qPrintable(path);
        // The type was registered in SetUp, so its absence is due to the tree's own rule and not
        // to an unknown type.
        EXPECT_NE(path, fourPartType().path);
        for (int j = 0; j < rows.at(i)->childCount(); ++j)
            rows << rows.at(i)->child(j);
    }

    // Choosing the type stores it; a category row stores nothing.
    const QString uuid = addShown(LTAttribute::AddNode);
    resetMarks();
    tree->setCurrentItem(material);
    EXPECT_EQ(changes->count(), 0);
    // One choice writes three keys, the path, the name and the new name, and still sends one
    // signal. The count of 1 below includes the category row chosen before, which added nothing.
    tree->setCurrentItem(noise);
    EXPECT_EQ(value(uuid, QStringLiteral("nodePath")),
        QVariant(QStringLiteral("material.generator.noise")));
    EXPECT_EQ(value(uuid, QStringLiteral("nodeName")), QVariant(QStringLiteral("Noise")));
    EXPECT_EQ(value(uuid, QStringLiteral("nodeRename")), QVariant(QStringLiteral("Noise")));
    EXPECT_EQ(ui().attributeNodeAdd_nodeNameEdit->text(), QStringLiteral("Noise"));
    EXPECT_EQ(ui().attributeNodeAdd_nodeRenameEdit->text(), QStringLiteral("Noise"));
    EXPECT_EQ(changes->count(), 1);
    // The tree keeps its row for the next attribute, whose fields show its own keys.
    const QString other
        = addShown(LTAttribute::AddNode, {{QStringLiteral("nodeName"), QStringLiteral("Const")}});
    // The current row is left over from the previous attribute, so it does not tell which type the
    // shown attribute has; the name fields do.
    EXPECT_EQ(tree->currentItem(), noise);
    EXPECT_EQ(ui().attributeNodeAdd_nodeNameEdit->text(), QStringLiteral("Const"));
    // No new name is stored for this attribute, so the field shows the node's name in its place.
    EXPECT_EQ(ui().attributeNodeAdd_nodeRenameEdit->text(), QStringLiteral("Const"));
    // The row that stayed current must not be written into an attribute that is merely shown.
    EXPECT_FALSE(big->attributesMap().constFind(other)->contains(QStringLiteral("nodePath")));
}

TEST_F(AttributePagesTest, DisconnectFieldsKeepTheirTextWhenTheirNodeIsMissing)
{
    // Plants a text with setText, which sends no textEdited and so stores nothing. It makes
    // visible whether the page touches the field later.
    ui().attributeNodeDisconnect_node2NameEdit->setText(QStringLiteral("earlier"));
    const QString uuid = addShown(LTAttribute::DisconnectNodes,
        {{QStringLiteral("node1Name"), QStringLiteral("cube")},
            {QStringLiteral("node2Name"), QStringLiteral("gone")}});
    EXPECT_EQ(ui().attributeNodeDisconnect_node1NameEdit->text(), QStringLiteral("cube"));
    // "gone" is not in the graph, so the field is passed over and still shows the planted text,
    // not an empty one.
    EXPECT_EQ(ui().attributeNodeDisconnect_node2NameEdit->text(), QStringLiteral("earlier"));
    typeInto(ui().attributeNodeDisconnect_node1NameEdit, QStringLiteral("ball"));
    // Editing one field writes its own key only; the other key keeps the name of the missing node.
    EXPECT_EQ(value(uuid, QStringLiteral("node1Name")), QVariant(QStringLiteral("ball")));
    EXPECT_EQ(value(uuid, QStringLiteral("node2Name")), QVariant(QStringLiteral("gone")));
    EXPECT_EQ(ui().attributeNodeDisconnect_node2NameEdit->text(), QStringLiteral("earlier"));
    // A name of no node stores nothing and keeps the typed text.
    typeInto(ui().attributeNodeDisconnect_node2NameEdit, QStringLiteral("Ball"));
    EXPECT_EQ(value(uuid, QStringLiteral("node2Name")), QVariant(QStringLiteral("gone")));
    // Only the edit to "ball" counted. The count was never reset, so adding and showing the
    // attribute sent no signal either.
    EXPECT_EQ(changes->count(), 1);
}

// The value editor goes before its parameter, whatever deletes it; edits afterwards reach
// nothing that is gone (the sanitizers would tell).
TEST_F(AttributePagesTest, TheValueEditorGoesBeforeItsParameter)
{
    // act does something that ends the shown value editor; it is given the uuid of the attribute
    // the editor belongs to.
    struct Case
    {
        const char *what;
        std::function<void(const QString &uuid)> act;
    };
    const QList<Case> cases = {
        {"type change",
            [this](const QString &) { ui().attributeTypeComboBox->setCurrentIndex(2); }},
        {"attribute removed", [this](const QString &) { ui().removeAttributeButton->click(); }},
        {"adjective removed", [this](const QString &) { ui().removeAdjectiveButton->click(); }},
        {"another node's parameter",
            [this](const QString &) {
                // An exact node name chooses that node's first parameter, so the copy from "cube"
                // is replaced and its editor has to go first.
                typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("ball"));
            }},
        {"the adjective retypes it",
            [this](
                const QString &uuid) { big->setAttributeType(uuid, LTAttribute::ConnectNodes); }},
        {"no object shown",
            [this](const QString &uuid) {
                // Afterwards the fields still exist and can send signals, but there is no
                // attribute on show for them to write to.
                editor->adjustUI(nullptr);
                // The page edits nothing while no object is shown.
                const QMap<QString, QVariant> before = storedKeys(big, uuid);
                changes->clear();
                typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("ball"));
                ui().attributeNodeParam_dynamicValueCheckBox->click();
                EXPECT_EQ(storedKeys(big, uuid), before);
                EXPECT_EQ(changes->count(), 0);
            }},
        {"template deleted",
            [this](const QString &) {
                // The object lets go of the template before it is deleted, so it is not left with
                // a pointer to freed memory.
                instance->setTemplate(nullptr);
                delete tmpl;
                // Tells the loop below and TearDown that there is nothing more to delete.
                tmpl = nullptr;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Gives a case that follows the deletion of the template a new, empty one to work on.
        if (!tmpl) {
            tmpl = new LTTemplate(QString());
            instance->setTemplate(tmpl);
        }
        // Only the address is compared, since after a removal big may no longer point to a living
        // adjective. In that case a new one takes its place, and firstUuid has to follow it.
        if (!tmpl->adjectives().contains(big)) {
            big = tmpl->addAdjective();
            big->setName(QStringLiteral("big"));
            // firstKey needs a map that is not empty, so this line counts on addAdjective to
            // supply an attribute.
            firstUuid = big->attributesMap().firstKey();
        }
        const QString uuid = addShown(LTAttribute::NodeParameter);
        typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("cube"));
        QPointer<LTParamAtom> shown = editor->valueEditor();
        ASSERT_FALSE(shown.isNull());
        // The field inside the editor is watched as well, as it is the part that would still send
        // edits if it stayed behind.
        QPointer<QLineEdit> edit = shown->findChild<QLineEdit *>();
        c.act(uuid);
        EXPECT_TRUE(shown.isNull());
        EXPECT_TRUE(edit.isNull());
        // Edits of what is shown now.
        if (editor->valueEditor()) {
            // After some cases another editor is on show, for example the one for ball's
            // parameter; an edit in it must reach the new copy.
            if (auto *line = editor->valueEditor()->findChild<QLineEdit *>()) {
                line->setText(QStringLiteral("1"));
                emit line->editingFinished();
            }
        }
        typeInto(ui().attributeNodeParam_nodeNameEdit, QStringLiteral("cube"));
        // The box may be empty by now. setCurrentIndex then has no effect, but activate still
        // sends both signals, with an index that has no item and an empty text.
        activate(ui().attributeNodeParam_paramComboBox, 0);
        ui().attributeNodeParam_dynamicValueCheckBox->click();
        // This field lies on a page that may not be the current one; its signal is sent all the
        // same.
        typeInto(ui().attributeNodeConnect_node1NameEdit, QStringLiteral("x"));
        ui().attributeTypeComboBox->setCurrentIndex(0);
    }
}
