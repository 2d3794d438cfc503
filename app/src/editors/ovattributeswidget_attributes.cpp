// The attribute side of the adjective editor: the page of each attribute type with the keys it
// writes, the type box, adding and removing attributes, the value editor of Node Parameter
// attributes and the add-node tree.
//
// Stored values come from template files, which come from downloads: every read is bounded here
// (a type or variable kind out of range shows item 0, an offset without its item "All Values",
// a text where a number belongs reads 0, a name that names no node an empty field), and showing
// writes nothing.

#include "ovattributeswidget.h"

#include "ovcore.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltparamatom.h"
#include "ltu_params.h"
#include "ovnlputilities.h"

#include "itracer.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Item of the attribute type box for each type value 0..7 (the page of type t is t + 1).
const int typeItemOfType[] = {0, 2, 4, 7, 5, 1, 3, 6};
// Bounds both directions of the table. Type values 0 to 7 are valid indices into typeItemOfType; a
// stored 8 or -1 has to be caught before it is used as an index.
const int typeCount = 8;
// Variable kinds run from 0 to 6. The kind is used directly as the item of the kind box and as the
// page of the stacked widget, so both must keep the same order.
const int variableKindCount = 7;

// Keys of the attribute map.
const QString keyAtom = QStringLiteral("atom");
// Shared by three attribute types: Node Parameter, Delete Node and Add Node pages all read and
// write this key. Changing how one of them uses it affects the others.
const QString keyNodeName = QStringLiteral("nodeName");
const QString keyParameterName = QStringLiteral("parameterName");
const QString keyIsDynamic = QStringLiteral("isDynamic");
// Holds the item index of the offset box: 0 stands for "All Values", 1 for "Value 1", and so on.
const QString keyDynamicOffset = QStringLiteral("dynamicOffset");
const QString keyDynamicDefaultValue = QStringLiteral("dynamicDefaultValue");
const QString keyDynamicDefaultText = QStringLiteral("dynamicDefaultText");
// Shared by the Disconnect and Connect pages, as are node2Name's values. Disconnect stores the
// name of a node it found, Connect stores the text as typed.
const QString keyNode1Name = QStringLiteral("node1Name");
const QString keyNode2Name = QStringLiteral("node2Name");
const QString keyTerminal1Name = QStringLiteral("terminal1Name");
const QString keyTerminal2Name = QStringLiteral("terminal2Name");
const QString keyNodePath = QStringLiteral("nodePath");
const QString keyNodeRename = QStringLiteral("nodeRename");
const QString keyTransformScript = QStringLiteral("transformScript");
const QString keyNodeGraphScript = QStringLiteral("nodeGraphScript");
const QString keyVariableName = QStringLiteral("variableName");
const QString keyVariableType = QStringLiteral("variableType");
// Written as the item index 0 or 1, while the random flags are written as bool. Reading goes
// through boolOf, which takes either.
const QString keyBooleanValue = QStringLiteral("variableBooleanValue");
const QString keyIntMinimum = QStringLiteral("variableIntMinimumValue");
const QString keyIntMaximum = QStringLiteral("variableIntMaximumValue");
const QString keyIntRandom = QStringLiteral("variableIntGenerateRandomValue");
const QString keyFloatMinimum = QStringLiteral("variableFloatMinimumValue");
const QString keyFloatMaximum = QStringLiteral("variableFloatMaximumValue");
const QString keyFloatRandom = QStringLiteral("variableFloatGenerateRandomValue");
const QString keyMaterialRandom = QStringLiteral("variableMaterialChooseRandom");
const QString keyMaterialTags = QStringLiteral("variableMaterialRandomTags");
const QString keyFixedInteger = QStringLiteral("variableFixedIntegerValue");

// The skeleton a NodeGraph Script attribute without a script shows (and does not store).
const QString nodeGraphScriptSkeleton = QStringLiteral(
    "void nodeGraphScript( Instance &instance, InstanceContext &context, NodeGraph &graph )\n"
    "{\n"
    "\n"
    "}");

// Qt::UserRole of a node type row already holds the "Insert:NodePath" text, so the path itself
// goes one role higher. Category rows carry no value here, and that is how the two kinds of row
// are told apart.
const int NodePathRole = Qt::UserRole + 1;

// Stored values as numbers: a file's numbers read as doubles, anything that is no finite number
// reads 0; ints are bounded to the int range.
double numberOf(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

// Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. The bounds are tested before the
// cast because converting a double outside the int range is undefined in C++; 1e12 therefore gives
// INT_MAX.
int intOf(const QVariant &value)
{
    if (value.userType() == QMetaType::Int)
        return value.toInt();
    const double number = numberOf(value);
    if (number >= double(INT_MAX))
        return INT_MAX;
    if (number <= double(INT_MIN))
        return INT_MIN;
    return int(number);
}

// Numbers count as true when they are not 0, so a stored 1 or 2.5 is true. A value that is no
// number goes through numberOf as 0 and is false.
bool boolOf(const QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    return numberOf(value) != 0.0;
}

// Wraps the address as a void pointer. A null pointer still gives a variant of that pointer type,
// not an invalid one, so the key stays present with a null value.
QVariant pointerValue(void *pointer)
{
    return QVariant::fromValue(pointer);
}

// The text a parameter is offered and stored as: its interface text without any ":".
QString offeredText(const VAZevir::Parameter *parameter)
{
    // Works on a local copy, so the parameter's own text is untouched: "Radius:" is offered as
    // "Radius". The box items, the stored name and the search in showNodeParameter must all use
    // this form, or their comparisons would not match.
    QString text = parameter->text();
    return text.remove(QLatin1Char(':'));
}

// The number of values of a numeric group; 0 for other kinds.
int valueCountOf(const VAZevir::Parameter *parameter)
{
    // The conversion to a typed pointer gives null when the parameter is of another kind, so the
    // tests fall through from float group to int group to 0.
    if (const VAZevir::NumGroupParameter<float> *floats = *parameter)
        return floats->numValues();
    if (const VAZevir::NumGroupParameter<int> *ints = *parameter)
        return ints->numValues();
    return 0;
}

} // namespace

// --- Type table ---------------------------------------------------------------------------------

LTAttribute::Type OVAttributesWidget::comboBoxIndexToAttribute(int index)
{
    // Searches the same table that attributeToComboBoxIndex reads, so the two directions cannot
    // drift apart. Item 4 is found at position 2 and gives type 2. An index that is in no entry,
    // such as the -1 of a box without a selection, falls through to NodeParameter.
    for (int type = 0; type < typeCount; ++type) {
        if (typeItemOfType[type] == index)
            return LTAttribute::Type(type);
    }
    return LTAttribute::NodeParameter;
}

int OVAttributesWidget::attributeToComboBoxIndex(LTAttribute::Type type)
{
    // The cast to int comes before the range check because the enum value may have been made from
    // a stored number. Type 3 gives item 7; type 9 gives item 0.
    const int value = int(type);
    return value >= 0 && value < typeCount ? typeItemOfType[value] : 0;
}

// --- Helpers ------------------------------------------------------------------------------------

bool OVAttributesWidget::hasCurrentAttribute() const
{
    // Without an object there is no template to mark: nothing is edited.
    return m_currentObject && m_currentAdjective && !m_currentAttributeUuid.isEmpty()
        && m_currentAdjective->attributesMap().contains(m_currentAttributeUuid);
}

// Unlike the writing side, reading needs no current object, only the adjective and its attribute.
// A missing attribute gives an invalid variant, which the number helpers turn into 0 and toString
// into an empty text.
QVariant OVAttributesWidget::currentValue(const QString &key) const
{
    if (!m_currentAdjective)
        return QVariant();
    const auto found = m_currentAdjective->attributesMap().constFind(m_currentAttributeUuid);
    if (found == m_currentAdjective->attributesMap().constEnd())
        return QVariant();
    return found->value(key);
}

bool OVAttributesWidget::storeCurrentValue(const QString &key, const QVariant &value)
{
    // Without the attribute the adjective would make a new one under a fresh uuid.
    if (!hasCurrentAttribute())
        return false;
    // Writes without marking, so that a handler with several keys can store them all and announce
    // the change once.
    m_currentAdjective->setAttributeValue(m_currentAttributeUuid, key, value);
    return true;
}

// For handlers that write a single key. When there is no current attribute nothing is stored, and
// so the template is not marked either.
void OVAttributesWidget::storeAndMark(const QString &key, const QVariant &value)
{
    if (storeCurrentValue(key, value))
        markTemplateChanged();
}

bool OVAttributesWidget::focusGuardHolds() const
{
    // Without a core nothing is blocked, and the handlers store as usual.
    return m_core && m_core->blockFocusOutEvents();
}

// Gives null while the text does not yet lead to a node. The handlers that call this with typed
// text then return without storing, and once a node is found they store its own name rather than
// the text.
LTNodes::Node *OVAttributesWidget::typedNode(const QString &name)
{
    if (name.isEmpty() || !m_currentObject)
        return nullptr;
    return OVNLPUtilities::findNodeByName(m_currentObject->nodeGraph(), name);
}

LTNodes::Node *OVAttributesWidget::storedNode(const QString &name)
{
    if (name.isEmpty() || !m_currentObject)
        return nullptr;
    // The template may be carried by another object than the selected one, so stored names are
    // resolved in the carrier's graph. No carrier is treated like a name that is not found.
    LTNGObject *carrier = m_currentObject->getValidTemplateObject();
    if (!carrier)
        return nullptr;
    return OVNLPUtilities::findNodeByName(carrier->nodeGraph(), name);
}

// --- Add-node tree ------------------------------------------------------------------------------

void OVAttributesWidget::fillAddNodeTree()
{
    // The node types are reached through core, tracer and root graph, and each of them may be
    // absent. The tree then stays as it is. Rows are appended without clearing the tree first, so
    // a second call on a filled tree would double them.
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    const QList<const LTOVNodes::OVNodeDescriptor *> *descriptors
        = root ? root->availableNodeList() : nullptr;
    if (!descriptors)
        return;
    // Compared with the first part of a path. "aux.something" gets no category in the first pass,
    // and since the second pass walks the categories, none of its node types appear; a plain "aux"
    // is skipped as well.
    const QStringList excluded = {QStringLiteral("aux")};
    QTreeWidget *tree = ui.attributeNodeAdd_treeWidget;

    // The row is made without a parent; whichever item or tree it is added to takes ownership. It
    // is the one kind of row that can be dragged and that carries a path.
    const auto nodeTypeRow = [](const LTOVNodes::OVNodeDescriptor *descriptor) {
        auto *row = new QTreeWidgetItem();
        row->setText(0, descriptor->caption);
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        row->setData(0, Qt::UserRole, QStringLiteral("Insert:NodePath"));
        row->setData(0, NodePathRole, descriptor->path);
        return row;
    };

    // First pass: categories by first part, and top-level rows for identifiers without a ".".
    QMap<QString, QTreeWidgetItem *> categories;
    // Categories are collected before any child is placed, so the order of the descriptors does
    // not matter. The map borrows the category rows; the tree owns them.
    for (const LTOVNodes::OVNodeDescriptor *descriptor : *descriptors) {
        if (!descriptor)
            continue;
        const QString &path = descriptor->path;
        if (path.contains(QLatin1Char('.'))) {
            // The map key is the unchanged first part, while the row shows it capitalised:
            // "math.vector.add" makes a row "Math" under the key "math". The second pass compares
            // against the key, not the caption.
            const QString first = path.split(QLatin1Char('.')).first();
            if (categories.contains(first) || excluded.contains(first))
                continue;
            auto *row = new QTreeWidgetItem();
            row->setText(0, firstCharToUpper(first));
            row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            categories.insert(first, row);
            tree->addTopLevelItem(row);
        } else if (!excluded.contains(path)) {
            tree->addTopLevelItem(nodeTypeRow(descriptor));
        }
    }

    // Second pass, by category name: node types under their category or sub-category; four
    // or more parts get no row.
    for (auto category = categories.constBegin(); category != categories.constEnd(); ++category) {
        QMap<QString, QTreeWidgetItem *> subCategories;
        for (const LTOVNodes::OVNodeDescriptor *descriptor : *descriptors) {
            if (!descriptor || !descriptor->path.contains(QLatin1Char('.')))
                continue;
            // With two parts, "math.add" goes directly under "Math". With three, "math.vector.add"
            // goes under "Math", then "Vector". The caption of the last row comes from the
            // descriptor, not from the path.
            const QStringList parts = descriptor->path.split(QLatin1Char('.'));
            if (parts.first() != category.key())
                continue;
            if (parts.size() == 2) {
                category.value()->addChild(nodeTypeRow(descriptor));
            } else if (parts.size() == 3) {
                const QString joined = parts.at(0) + QLatin1Char('.') + parts.at(1);
                // The map has one entry per sub-category, so the second "math.vector" path finds
                // the row the first one made. A new row is attached to its category by its
                // constructor and needs no addChild.
                QTreeWidgetItem *sub = subCategories.value(joined);
                if (!sub) {
                    sub = new QTreeWidgetItem(category.value());
                    sub->setText(0, firstCharToUpper(parts.at(1)));
                    sub->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
                    subCategories.insert(joined, sub);
                }
                sub->addChild(nodeTypeRow(descriptor));
            }
        }
    }
    tree->sortItems(0, Qt::AscendingOrder);
}

void OVAttributesWidget::on_attributeNodeAdd_treeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem * /*previous*/)
{
    if (!item || !hasCurrentAttribute())
        return;
    // Category and sub-category rows give an empty path here, so selecting one of them leaves the
    // attribute unchanged.
    const QString path = item->data(0, NodePathRole).toString();
    if (path.isEmpty())
        return;
    storeCurrentValue(keyNodePath, path);
    storeCurrentValue(keyNodeName, item->text(0));
    // Choosing a node type also resets the new name to the caption, replacing a name typed for the
    // type chosen before.
    storeCurrentValue(keyNodeRename, item->text(0));
    ui.attributeNodeAdd_nodeNameEdit->setText(item->text(0));
    // Setting a line edit's text from code does not emit textEdited, so the rename handler does
    // not run and no signal blocker is needed. The same holds for the other line edits filled in
    // this code.
    ui.attributeNodeAdd_nodeRenameEdit->setText(item->text(0));
    // Three keys were written but the change is announced once, after the fields already show it.
    markTemplateChanged();
}

// --- Adding, removing, type ---------------------------------------------------------------------

void OVAttributesWidget::on_addAttributeButton_clicked()
{
    if (!m_currentAdjective || !m_currentObject)
        return;
    // Indices are not renumbered on removal: the next free one is the highest + 1.
    int index = 0;
    // With the indices 0, 1 and 3 the loop ends at 4, so the gap left at 2 is not filled and the
    // new attribute sorts behind the others. An adjective without attributes starts at 0.
    for (const LTAttribute &attribute : m_currentAdjective->attributesMap())
        index = std::max(index, intOf(attribute.value(QStringLiteral("index"))) + 1);
    LTAttribute attribute(LTAttribute::NodeParameter);
    attribute.setValue(QStringLiteral("index"), index);
    m_currentAdjective->setAttribute(attribute);
    // The new attribute becomes the current one before adjustUI rebuilds the lists; the template
    // is marked last, when the editor's own state is settled.
    m_currentAttributeUuid = attribute.uuid();
    adjustUI(m_currentObject);
    markTemplateChanged();
}

void OVAttributesWidget::on_removeAttributeButton_clicked()
{
    // An adjective keeps at least one attribute.
    if (!hasCurrentAttribute() || !m_currentObject
        || m_currentAdjective->attributesMap().size() < 2)
        return;
    // Removing the attribute can delete its parameter, which the value editor points to. Dropping
    // the editor here also sets the "atom" key to null while the attribute still exists.
    dropValueEditor();
    m_currentAdjective->removeAttribute(m_currentAttributeUuid);
    adjustUI(m_currentObject);
    markTemplateChanged();
}

// This signal also fires when code changes the index, which is why applyAttributeToUI blocks the
// box while it shows an attribute. Without that, merely showing one would set its type again and
// lose its parameter.
void OVAttributesWidget::on_attributeTypeComboBox_currentIndexChanged(int index)
{
    if (!hasCurrentAttribute() || !m_currentObject)
        return;
    // Setting the type deletes the attribute's parameter: its editor goes first.
    dropValueEditor();
    // The item is translated through the table: choosing item 4 stores type 2. adjustUI then
    // rebuilds the display from the changed attribute.
    m_currentAdjective->setAttributeType(m_currentAttributeUuid, comboBoxIndexToAttribute(index));
    adjustUI(m_currentObject);
    markTemplateChanged();
}

// --- Showing ------------------------------------------------------------------------------------

void OVAttributesWidget::applyAttributeToUI(const QString &uuid)
{
    if (!m_currentAdjective)
        return;
    // An unknown uuid leaves the current attribute and the shown page as they were.
    const auto found = m_currentAdjective->attributesMap().constFind(uuid);
    if (found == m_currentAdjective->attributesMap().constEnd())
        return;
    // Set before any page is filled, because the page methods read their keys through
    // currentValue, which looks up this uuid.
    m_currentAttributeUuid = uuid;
    // Another attribute is shown: the editor of the one before goes.
    if (m_valueEditor
        && (m_valueEditorAdjective != m_currentAdjective || m_valueEditorUuid != uuid))
        dropValueEditor();

    // A type outside the table is shown as item 0, on that item's page.
    int type = intOf(found->value(QStringLiteral("type")));
    if (type < 0 || type >= typeCount)
        type = LTAttribute::NodeParameter;
    {
        // Keeps on_attributeTypeComboBox_currentIndexChanged from taking this for a choice of the
        // user.
        const QSignalBlocker blocker(ui.attributeTypeComboBox);
        ui.attributeTypeComboBox->setCurrentIndex(
            attributeToComboBoxIndex(LTAttribute::Type(type)));
    }

    // A copy, because filling the Node Parameter page can write the "atom" key into the adjective
    // while the attribute is being shown.
    const LTAttribute attribute = *found;
    const auto text = [&attribute](const QString &key) { return attribute.value(key).toString(); };
    switch (type) {
    case LTAttribute::NodeParameter:
        // An empty or unknown node name arrives as null and empties the whole page, including the
        // value editor.
        applyAttributeNodeParam_nodeSettings(storedNode(text(keyNodeName)));
        break;
    case LTAttribute::DisconnectNodes:
        applyAttributeNodeDisconnect_nodeSettings(
            storedNode(text(keyNode1Name)), storedNode(text(keyNode2Name)));
        break;
    case LTAttribute::DeleteNode: {
        // Shows the name of the node found in the carrier's graph rather than the stored text, so
        // a name without a node leaves the field blank.
        LTNodes::Node *node = storedNode(text(keyNodeName));
        if (node)
            ui.attributeNodeDelete_nodeNameEdit->setText(node->name());
        else
            ui.attributeNodeDelete_nodeNameEdit->clear();
        break;
    }
    case LTAttribute::TransformScript: {
        // The script editor reports textChanged for setText too. Unblocked, showing the script
        // would store it again and mark the template as changed.
        const QSignalBlocker blocker(ui.attributeTransformScript_textEdit);
        ui.attributeTransformScript_textEdit->setText(text(keyTransformScript));
        break;
    }
    case LTAttribute::Variable:
        showVariablePage();
        break;
    case LTAttribute::ConnectNodes:
        // Shown as stored, without looking for the nodes, to match the connect handlers, which
        // store any text.
        ui.attributeNodeConnect_node1NameEdit->setText(text(keyNode1Name));
        ui.attributeNodeConnect_node2NameEdit->setText(text(keyNode2Name));
        ui.attributeNodeConnect_terminal1NameEdit->setText(text(keyTerminal1Name));
        ui.attributeNodeConnect_terminal2NameEdit->setText(text(keyTerminal2Name));
        break;
    case LTAttribute::AddNode: {
        const QString nodeName = text(keyNodeName);
        const QString rename = text(keyNodeRename);
        ui.attributeNodeAdd_nodeNameEdit->setText(nodeName);
        // An attribute without a new name shows the node's name as its proposal; the key itself
        // stays empty until the user types.
        ui.attributeNodeAdd_nodeRenameEdit->setText(rename.isEmpty() ? nodeName : rename);
        break;
    }
    case LTAttribute::NodeGraphScript: {
        // The blocker matters most here: without it the skeleton would be stored as the script of
        // an attribute that has none.
        const QString script = text(keyNodeGraphScript);
        const QSignalBlocker blocker(ui.attributeNodeGraphScript_textEdit);
        ui.attributeNodeGraphScript_textEdit->setText(
            script.isEmpty() ? nodeGraphScriptSkeleton : script);
        break;
    }
    default:
        break;
    }
    // Page 0 of the stack belongs to no type, so type 0 is on page 1 and type 7 on page 8. This
    // counts by type value, not by the item of the type box.
    ui.attributeStackWidget->setCurrentIndex(type + 1);
    ui.attributeTypeLabel->setEnabled(true);
}

void OVAttributesWidget::showVariablePage()
{
    const auto value = [this](const QString &key) { return currentValue(key); };
    ui.attributeVariable_nameEdit->setText(value(keyVariableName).toString());
    // A kind of 7 or -1 from a file shows kind 0 on page 0; the stored number is not corrected.
    int kind = intOf(value(keyVariableType));
    if (kind < 0 || kind >= variableKindCount)
        kind = 0;
    // The handler listens to activated, which a combo box emits for the user's choices and not for
    // setCurrentIndex, so this stores nothing.
    ui.attributeVariable_typeComboBox->setCurrentIndex(kind);
    ui.attributeVariable_typeStackedWidget->setCurrentIndex(kind);

    // Every kind's fields show their keys, so that a kind chosen next shows this attribute's
    // values and none of the attribute shown before.
    const QSignalBlocker booleanBlocker(ui.attributeVariable_booleanCB);
    ui.attributeVariable_booleanCB->setCurrentIndex(boolOf(value(keyBooleanValue)) ? 1 : 0);
    const QSignalBlocker intMinimumBlocker(ui.attributeVariable_intMinimumValueSP);
    const QSignalBlocker intMaximumBlocker(ui.attributeVariable_intMaximumValueSP);
    const QSignalBlocker floatMinimumBlocker(ui.attributeVariable_floatMinimumValueSP);
    const QSignalBlocker floatMaximumBlocker(ui.attributeVariable_floatMaximumValueSP);
    const QSignalBlocker fixedBlocker(ui.attributeVariable_fixedIntegerValueSP);
    // Spin boxes also bound a value to their own range, so the field may show less than the key
    // holds. This method does not write the shown value back.
    ui.attributeVariable_intMinimumValueSP->setValue(intOf(value(keyIntMinimum)));
    ui.attributeVariable_intMaximumValueSP->setValue(intOf(value(keyIntMaximum)));
    // setChecked does not emit clicked, the signal the handler is connected to, so the check boxes
    // can be set without a blocker.
    ui.attributeVariable_generateRandomValueCB->setChecked(boolOf(value(keyIntRandom)));
    ui.attributeVariable_floatMinimumValueSP->setValue(numberOf(value(keyFloatMinimum)));
    ui.attributeVariable_floatMaximumValueSP->setValue(numberOf(value(keyFloatMaximum)));
    ui.attributeVariable_floatGenerateRandomValueCB->setChecked(boolOf(value(keyFloatRandom)));
    const bool randomMaterial = boolOf(value(keyMaterialRandom));
    ui.attributeVariable_chooseRandomMaterial->setChecked(randomMaterial);
    ui.attributeVariable_randomMaterialTags->setText(value(keyMaterialTags).toString());
    // Repeats what the click handler does, so that the tags field has the right state for an
    // attribute that is shown rather than clicked.
    ui.attributeVariable_randomMaterialTags->setEnabled(randomMaterial);
    ui.attributeVariable_fixedIntegerValueSP->setValue(intOf(value(keyFixedInteger)));
}

void OVAttributesWidget::applyAttributeNodeDisconnect_nodeSettings(
    LTNodes::Node *node1, LTNodes::Node *node2)
{
    // Each field is filled on its own: with a node1 and a null node2, only the first field
    // changes. The typed-name handlers rely on this to leave a half-typed name in the other field
    // alone.
    if (node1)
        ui.attributeNodeDisconnect_node1NameEdit->setText(node1->name());
    if (node2)
        ui.attributeNodeDisconnect_node2NameEdit->setText(node2->name());
}

// --- Node Parameter page ------------------------------------------------------------------------

void OVAttributesWidget::applyAttributeNodeParam_nodeSettings(LTNodes::Node *node)
{
    fillNodeParameterPage(node, false);
}

void OVAttributesWidget::applyAttributeNodeParam_parameter(const QString &text)
{
    showNodeParameter(text, false);
}

void OVAttributesWidget::hideNodeParameterValue()
{
    // Hides both parts but keeps the editor alive; callers that must also release it call
    // dropValueEditor first.
    ui.attributeNodeParam_atomStack->hide();
    ui.attributeNodeParam_dynamicParamWidget->hide();
}

void OVAttributesWidget::fillNodeParameterPage(LTNodes::Node *node, bool chosen)
{
    QComboBox *box = ui.attributeNodeParam_paramComboBox;
    {
        const QSignalBlocker blocker(box);
        box->clear();
    }
    // A node may have no parameters at all. The box then stays empty, its index is -1, and the
    // value part is hidden further down.
    VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
    if (!node) {
        ui.attributeNodeParam_nodeNameEdit->clear();
        dropValueEditor();
        hideNodeParameterValue();
        return;
    }
    ui.attributeNodeParam_nodeNameEdit->setText(node->name());

    // Items from the active lists only, without group boxes; the stored one noted.
    const QString stored = currentValue(keyParameterName).toString();
    // Remembers the first item whose text equals the stored name; if two parameters are offered
    // under the same text, the later one does not replace it.
    int storedItem = -1;
    {
        const QSignalBlocker blocker(box);
        if (container) {
            for (const VAZevir::ParameterList &list : container->paramLists()) {
                if (!list.active)
                    continue;
                for (const VAZevir::Parameter *parameter : list.parameters) {
                    if (!parameter || parameter->type() == VAZevir::ParamGroupBox)
                        continue;
                    const QString text = offeredText(parameter);
                    box->addItem(text);
                    if (storedItem < 0 && text == stored)
                        storedItem = box->count() - 1;
                }
            }
        }
        // A combo box selects its first item by itself when items are added to an empty box. For a
        // node the user just chose, that first parameter is kept as the choice if the stored one
        // is not among the items. When only showing, the selection has to be taken away again.
        if (storedItem >= 0)
            box->setCurrentIndex(storedItem);
        else if (!chosen)
            // Shown as stored: a parameter the node lacks is no item, and nothing is chosen.
            box->setCurrentIndex(-1);
    }
    // Reached when the node offers no parameter, or when the stored one is missing while showing.
    // Either way there is no value to edit.
    if (box->currentIndex() < 0) {
        dropValueEditor();
        hideNodeParameterValue();
        return;
    }
    showNodeParameter(box->currentText(), chosen);
}

bool OVAttributesWidget::showNodeParameter(const QString &text, bool chosen)
{
    if (text.isEmpty()) {
        hideNodeParameterValue();
        return false;
    }
    ui.attributeNodeParam_atomStack->show();
    // The node is looked up again from the stored name, not passed in. A caller that changes the
    // node must therefore store its name before it comes here.
    LTNodes::Node *node = storedNode(currentValue(keyNodeName).toString());
    VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
    if (!container || !hasCurrentAttribute()) {
        dropValueEditor();
        hideNodeParameterValue();
        return false;
    }

    // The first parameter of that text in any list, active or not.
    const VAZevir::Parameter *found = nullptr;
    for (const VAZevir::ParameterList &list : container->paramLists()) {
        for (const VAZevir::Parameter *parameter : list.parameters) {
            if (parameter && parameter->type() != VAZevir::ParamGroupBox
                && offeredText(parameter) == text) {
                found = parameter;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found) {
        hideNodeParameterValue();
        return false;
    }

    bool written = false;
    // Decides with chosen what happens. Not chosen: nothing is written. Chosen and different: the
    // name and a copy of the node's value replace the old ones. Chosen and the same with a value
    // held: the stored value is kept, so picking the same item twice does not reset it. Chosen and
    // the same without a value: a copy is stored if the kind can be copied.
    const bool sameParameter = currentValue(keyParameterName).toString() == text;
    if (chosen
        && (!sameParameter || !m_currentAdjective->attributeParameter(m_currentAttributeUuid))) {
        // The user chose another parameter (or one the attribute holds no value of): the node's
        // current value is copied and stored. Kinds without a copy store the name only.
        VAZevir::Parameter *copy = found->clone(nullptr, nullptr, false);
        if (!sameParameter || copy) {
            // The old parameter may be deleted when the new one is set, so its editor goes first.
            // The copy then belongs to the adjective. A null copy takes the place of the old
            // value, so no value of the previous parameter stays under the new name.
            dropValueEditor();
            storeCurrentValue(keyParameterName, text);
            m_currentAdjective->setAttributeParameter(m_currentAttributeUuid, copy);
            written = true;
        }
    }
    // The editor edits the attribute's own parameter, holding its stored value; kinds without a
    // copy have none.
    if (sameParameter || written)
        showValueEditor();
    else
        dropValueEditor();
    // Takes back the show() from above when there turned out to be nothing to edit. The dynamic
    // part is separate and can still appear.
    if (!m_valueEditor)
        ui.attributeNodeParam_atomStack->hide();
    // Takes kind and value count from the node's parameter instead of the attribute's copy, so it
    // also works for kinds that have no copy.
    showDynamicPart(found);
    // Lets the caller mark the template once, and only if something was stored.
    return written;
}

void OVAttributesWidget::showDynamicPart(const VAZevir::Parameter *parameter)
{
    // Number groups get a spin box and an offset, list boxes and strings a text field. Other kinds
    // have no dynamic value, and the whole part is hidden.
    const VAZevir::ParamType kind = parameter->type();
    const bool numbers = kind == VAZevir::ParamFloatGroup || kind == VAZevir::ParamIntGroup;
    const bool texts = kind == VAZevir::ParamListBox || kind == VAZevir::ParamString;
    if (!numbers && !texts) {
        ui.attributeNodeParam_dynamicParamWidget->hide();
        return;
    }
    ui.attributeNodeParam_dynamicParamWidget->show();
    const bool dynamic = boolOf(currentValue(keyIsDynamic));
    ui.attributeNodeParam_dynamicValueCheckBox->setChecked(dynamic);

    ui.attributeNodeParam_dynamicDefaultValueEdit->setVisible(texts);
    ui.attributeNodeParam_dynamicDefaultValueEditLabel->setVisible(texts);
    ui.attributeNodeParam_dynamicDefaultValueSpinBox->setVisible(numbers);
    ui.attributeNodeParam_dynamicDefaultValueSpinLabel->setVisible(numbers);
    ui.attributeNodeParam_dynamicValueOffsetComboBox->setVisible(numbers);
    ui.attributeNodeParam_dynamicValueOffsetLabel->setVisible(numbers);
    if (numbers) {
        QComboBox *offsets = ui.attributeNodeParam_dynamicValueOffsetComboBox;
        const QSignalBlocker blocker(offsets);
        offsets->clear();
        offsets->addItem(tr("All Values"));
        // A group of three values gives four items, "All Values" and "Value 1" to "Value 3". A
        // stored offset of 2 selects "Value 2"; a stored 5 has no item and shows "All Values".
        const int count = valueCountOf(parameter);
        for (int i = 1; i <= count; ++i)
            offsets->addItem(tr("Value %1").arg(i));
        const int offset = intOf(currentValue(keyDynamicOffset));
        offsets->setCurrentIndex(offset >= 0 && offset < offsets->count() ? offset : 0);
        const QSignalBlocker spinBlocker(ui.attributeNodeParam_dynamicDefaultValueSpinBox);
        ui.attributeNodeParam_dynamicDefaultValueSpinBox->setValue(
            numberOf(currentValue(keyDynamicDefaultValue)));
        // The fields stay visible but disabled while the dynamic value is off, so the stored
        // offset and default can still be seen.
        offsets->setEnabled(dynamic);
        ui.attributeNodeParam_dynamicDefaultValueSpinBox->setEnabled(dynamic);
    } else {
        ui.attributeNodeParam_dynamicDefaultValueEdit->setText(
            currentValue(keyDynamicDefaultText).toString());
        ui.attributeNodeParam_dynamicDefaultValueEdit->setEnabled(dynamic);
    }
}

// --- Value editor -------------------------------------------------------------------------------

LTParamAtom *OVAttributesWidget::valueEditor() const
{
    return m_valueEditor;
}

void OVAttributesWidget::showValueEditor()
{
    VAZevir::Parameter *parameter = hasCurrentAttribute()
        ? m_currentAdjective->attributeParameter(m_currentAttributeUuid)
        : nullptr;
    // The same parameter under the same attribute keeps its editor. This matters when the editor's
    // own edit is announced and a receiver shows the attribute again: rebuilding would take the
    // widget, and the user's focus, away in the middle of typing.
    if (m_valueEditor && parameter && m_valueEditor->parameter() == parameter
        && m_valueEditorAdjective == m_currentAdjective
        && m_valueEditorUuid == m_currentAttributeUuid) {
        ui.attributeNodeParam_atomStack->setCurrentWidget(m_valueEditor);
        ui.attributeNodeParam_atomStack->show();
        return;
    }
    // Also clears the "atom" key of the attribute shown before. With no parameter to edit, this is
    // all that happens.
    dropValueEditor();
    if (!parameter)
        return;

    auto *editor = new LTParamAtom(parameter, nullptr);
    // The adjective owns the parameter; an owning editor would delete it a second time.
    editor->setOwnsParameter(false);
    editor->createUI();
    connect(editor, &LTParamAtom::parameterEdited, this, [this] { valueEditorEdited(); });
    // The stack becomes the editor's parent here, which is why it was created without one.
    ui.attributeNodeParam_atomStack->addWidget(editor);
    ui.attributeNodeParam_atomStack->setCurrentWidget(editor);
    ui.attributeNodeParam_atomStack->show();
    m_valueEditor = editor;
    m_valueEditorAdjective = m_currentAdjective;
    m_valueEditorUuid = m_currentAttributeUuid;
    // Whatever deletes the parameter (another editor, the adjective's end) takes the editor
    // with it first.
    m_valueEditorParameterGone = connect(m_currentAdjective.data(),
        &LTAdjective::parameterAboutToBeDeleted, this, [this](VAZevir::Parameter *gone) {
            // The adjective announces the parameters of all its attributes, so the address is
            // compared first. The key is left alone, because the adjective is in the middle of
            // changing its own data.
            if (m_valueEditor && m_valueEditor->parameter() == gone)
                dropValueEditor(false);
        });
    // By the time destroyed is emitted only the QObject part of the adjective is left, so nothing
    // may be written into it any more.
    m_valueEditorAdjectiveGone = connect(
        m_currentAdjective.data(), &QObject::destroyed, this, [this] { dropValueEditor(false); });
    // Written directly and without marking the template: the address belongs to this session and
    // is no change made by the user.
    m_currentAdjective->setAttributeValue(m_currentAttributeUuid, keyAtom, pointerValue(editor));
}

void OVAttributesWidget::dropValueEditor(bool clearKey)
{
    // Disconnected first, so that the steps below cannot call this method again through the
    // adjective. Disconnecting a connection that was not made does nothing, so the method may be
    // called when there is no editor.
    disconnect(m_valueEditorParameterGone);
    disconnect(m_valueEditorAdjectiveGone);
    // The state is copied and the members are cleared before anything else happens. Whatever runs
    // during the rest already sees that there is no editor.
    LTParamAtom *editor = m_valueEditor;
    LTAdjective *adjective = m_valueEditorAdjective;
    const QString uuid = m_valueEditorUuid;
    m_valueEditor = nullptr;
    m_valueEditorAdjective = nullptr;
    m_valueEditorUuid.clear();
    if (clearKey && adjective) {
        // The attribute is checked first because writing to an unknown uuid would create a new
        // attribute. One that has no "atom" key does not get one.
        const auto found = adjective->attributesMap().constFind(uuid);
        if (found != adjective->attributesMap().constEnd() && found->contains(keyAtom))
            adjective->setAttributeValue(uuid, keyAtom, pointerValue(nullptr));
    }
    if (!editor)
        return;
    // Only takes the page out of the stack; the widget still has to be deleted below.
    ui.attributeNodeParam_atomStack->removeWidget(editor);
    // Edits that are still on their way reach nothing.
    editor->setInDestruction(true);
    // During its own edit the editor's signal is still being handled, and deleting it would return
    // control into a destroyed object. It is hidden now and deleted once the event loop runs
    // again.
    if (m_inValueEdit) {
        editor->hide();
        editor->deleteLater();
    } else {
        delete editor;
    }
}

void OVAttributesWidget::valueEditorEdited()
{
    // An edit that arrives when another adjective has become current must not mark the template
    // shown now.
    if (!m_valueEditor || m_valueEditorAdjective != m_currentAdjective)
        return;
    // Marking emits a signal whose receivers may show another attribute and so drop this editor.
    // The flag makes that drop a delayed deletion, and the pointer is tested again afterwards.
    m_inValueEdit = true;
    markTemplateChanged();
    m_inValueEdit = false;
    // An unbound editor is refreshed by its owner: the value shows in the parameter's format.
    if (m_valueEditor)
        m_valueEditor->applyParamStateToUI();
}

// --- Field handlers -----------------------------------------------------------------------------

void OVAttributesWidget::on_attributeNodeParam_nodeNameEdit_textEdited(const QString &text)
{
    // Runs at each change of the text. As long as it leads to no node, the stored name and the
    // shown parameter stay as they are.
    LTNodes::Node *node = typedNode(text);
    if (!node || !hasCurrentAttribute())
        return;
    // Must come before the page is filled, since showNodeParameter finds the node through this
    // key. Afterwards it would search the parameters of the previous node.
    storeCurrentValue(keyNodeName, node->name());
    fillNodeParameterPage(node, true);
    // Marked whether or not a parameter was written, as the node name has been stored in any case.
    markTemplateChanged();
}

void OVAttributesWidget::on_attributeNodeParam_paramComboBox_activated(const QString &text)
{
    if (!hasCurrentAttribute())
        return;
    // Picking the parameter the attribute already holds a value of writes nothing, and the
    // template is then not marked as changed.
    if (showNodeParameter(text, true))
        markTemplateChanged();
}

void OVAttributesWidget::on_attributeNodeParam_dynamicValueCheckBox_clicked(bool checked)
{
    // The fields are switched only when the flag was stored. All three are set, although
    // showDynamicPart shows just those that fit the parameter's kind.
    if (!storeCurrentValue(keyIsDynamic, checked))
        return;
    ui.attributeNodeParam_dynamicValueOffsetComboBox->setEnabled(checked);
    ui.attributeNodeParam_dynamicDefaultValueSpinBox->setEnabled(checked);
    ui.attributeNodeParam_dynamicDefaultValueEdit->setEnabled(checked);
    markTemplateChanged();
}

void OVAttributesWidget::on_attributeNodeParam_dynamicValueOffsetComboBox_activated(int index)
{
    // Stores the item index itself, which is the number of the value, with 0 for all of them.
    storeAndMark(keyDynamicOffset, index);
}

void OVAttributesWidget::on_attributeNodeParam_dynamicDefaultValueSpinBox_editingFinished()
{
    // editingFinished is also emitted when the field loses focus. While the core blocks focus-out
    // events, such a loss is not taken as an entry by the user.
    if (focusGuardHolds())
        return;
    storeAndMark(keyDynamicDefaultValue, ui.attributeNodeParam_dynamicDefaultValueSpinBox->value());
}

void OVAttributesWidget::on_attributeNodeParam_dynamicDefaultValueEdit_textEdited(
    const QString &text)
{
    if (focusGuardHolds())
        return;
    storeAndMark(keyDynamicDefaultText, text);
}

void OVAttributesWidget::on_attributeNodeDisconnect_node1NameEdit_textEdited(const QString &text)
{
    LTNodes::Node *node1 = typedNode(text);
    // The order of the conditions counts: the name is stored only after a node was found. The
    // stored name is the node's own.
    if (!node1 || !storeCurrentValue(keyNode1Name, node1->name()))
        return;
    // The second node is looked up from its stored name; if there is none, null is passed and its
    // field keeps its text.
    applyAttributeNodeDisconnect_nodeSettings(
        node1, typedNode(currentValue(keyNode2Name).toString()));
    markTemplateChanged();
}

void OVAttributesWidget::on_attributeNodeDisconnect_node2NameEdit_textEdited(const QString &text)
{
    // The counterpart of the handler above, with the two nodes exchanged.
    LTNodes::Node *node2 = typedNode(text);
    if (!node2 || !storeCurrentValue(keyNode2Name, node2->name()))
        return;
    applyAttributeNodeDisconnect_nodeSettings(
        typedNode(currentValue(keyNode1Name).toString()), node2);
    markTemplateChanged();
}

void OVAttributesWidget::on_attributeNodeDelete_nodeNameEdit_textEdited(const QString &text)
{
    // A text that leads to no node leaves the previously stored name in place.
    if (LTNodes::Node *node = typedNode(text))
        storeAndMark(keyNodeName, node->name());
}

void OVAttributesWidget::on_attributeNodeConnect_node1NameEdit_textEdited(const QString &text)
{
    // Stored as typed at each change, with no search for a node. The other three connect fields do
    // the same.
    storeAndMark(keyNode1Name, text);
}

void OVAttributesWidget::on_attributeNodeConnect_terminal1NameEdit_textEdited(const QString &text)
{
    storeAndMark(keyTerminal1Name, text);
}

void OVAttributesWidget::on_attributeNodeConnect_node2NameEdit_textEdited(const QString &text)
{
    storeAndMark(keyNode2Name, text);
}

void OVAttributesWidget::on_attributeNodeConnect_terminal2NameEdit_textEdited(const QString &text)
{
    storeAndMark(keyTerminal2Name, text);
}

void OVAttributesWidget::on_attributeNodeAdd_nodeRenameEdit_textEdited(const QString &text)
{
    // Emptying the field stores an empty name; when the attribute is shown again,
    // applyAttributeToUI fills in the node's name instead.
    storeAndMark(keyNodeRename, text);
}

void OVAttributesWidget::on_attributeTransformScript_textEdit_textChanged()
{
    if (focusGuardHolds())
        return;
    // The whole script is stored at each change, not just the edited part.
    storeAndMark(keyTransformScript, ui.attributeTransformScript_textEdit->text());
}

void OVAttributesWidget::on_attributeNodeGraphScript_textEdit_textChanged()
{
    if (focusGuardHolds())
        return;
    // The first edit made in the skeleton stores the skeleton together with that edit. Emptying
    // the editor stores an empty script, which brings the skeleton back at the next showing.
    storeAndMark(keyNodeGraphScript, ui.attributeNodeGraphScript_textEdit->text());
}

void OVAttributesWidget::on_attributeVariable_nameEdit_textEdited(const QString &text)
{
    storeAndMark(keyVariableName, text);
}

void OVAttributesWidget::on_attributeVariable_typeComboBox_activated(int index)
{
    // Only the kind is stored. The keys of the other kinds stay, so going back to an earlier kind
    // finds its values again.
    if (!storeCurrentValue(keyVariableType, index))
        return;
    // The page needs no refilling, because showVariablePage has filled the fields of all kinds
    // from this attribute.
    ui.attributeVariable_typeStackedWidget->setCurrentIndex(index);
    markTemplateChanged();
}

void OVAttributesWidget::on_attributeVariable_booleanCB_activated(int index)
{
    // Item 1 is true and item 0 false, the same mapping showVariablePage uses to select the item.
    storeAndMark(keyBooleanValue, index);
}

void OVAttributesWidget::on_attributeVariable_intMinimumValueSP_editingFinished()
{
    if (focusGuardHolds())
        return;
    // Minimum and maximum are separate keys, and each handler writes its own alone. The value is
    // read from the box because this signal carries none.
    storeAndMark(keyIntMinimum, ui.attributeVariable_intMinimumValueSP->value());
}

void OVAttributesWidget::on_attributeVariable_intMaximumValueSP_editingFinished()
{
    if (focusGuardHolds())
        return;
    storeAndMark(keyIntMaximum, ui.attributeVariable_intMaximumValueSP->value());
}

void OVAttributesWidget::on_attributeVariable_generateRandomValueCB_clicked(bool checked)
{
    storeAndMark(keyIntRandom, checked);
}

void OVAttributesWidget::on_attributeVariable_floatMinimumValueSP_editingFinished()
{
    if (focusGuardHolds())
        return;
    // Stored as a double, which numberOf reads back unchanged.
    storeAndMark(keyFloatMinimum, ui.attributeVariable_floatMinimumValueSP->value());
}

void OVAttributesWidget::on_attributeVariable_floatMaximumValueSP_editingFinished()
{
    if (focusGuardHolds())
        return;
    storeAndMark(keyFloatMaximum, ui.attributeVariable_floatMaximumValueSP->value());
}

void OVAttributesWidget::on_attributeVariable_floatGenerateRandomValueCB_clicked(bool checked)
{
    storeAndMark(keyFloatRandom, checked);
}

void OVAttributesWidget::on_attributeVariable_chooseRandomMaterial_clicked(bool checked)
{
    if (!storeCurrentValue(keyMaterialRandom, checked))
        return;
    // Switching the random choice off disables the tags field but leaves the stored tags, so they
    // return when it is switched on again.
    ui.attributeVariable_randomMaterialTags->setEnabled(checked);
    markTemplateChanged();
}

void OVAttributesWidget::on_attributeVariable_randomMaterialTags_textEdited(const QString &text)
{
    // The tags are kept as one text exactly as typed; they are neither split nor checked here.
    storeAndMark(keyMaterialTags, text);
}

void OVAttributesWidget::on_attributeVariable_fixedIntegerValueSP_editingFinished()
{
    if (focusGuardHolds())
        return;
    // Has its own key, apart from the integer minimum and maximum, so neither overwrites the
    // other.
    storeAndMark(keyFixedInteger, ui.attributeVariable_fixedIntegerValueSP->value());
}
