/*
 * Edits the adjectives and attributes of the current object's template, and the interfaces that
 * the template supports. adjustUI rebuilds both lists from the template; selecting a row then
 * makes its adjective current and fills the fields, and the edit slots write back to that
 * adjective. Rows hold only addresses and uuids, so a row is resolved against the live template
 * before its adjective is used. Destroyed signals of the object, the template and the current
 * adjective reset the editor before a stale pointer can be followed. Direct edits end in
 * markTemplateChanged, while adding and removing go through the undo stack where one is available
 * and the object is no template instance.
 */
#include "ovattributeswidget.h"

#include "ovcmdadjective.h"
#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUndoStack>

#include <algorithm>

namespace {

// Both roles are stored in column 0 of adjective and attribute rows alike. An empty uuid marks an
// adjective row, and that is how the slots tell the two kinds apart.
const int AdjectiveRole = Qt::UserRole;
const int AttributeUuidRole = Qt::UserRole + 1;

// Stores the bare address, with no ownership. adjectiveOfRow reads it back as void * and compares
// it with other LTAdjective pointers, so the cast has to start from that same type.
QVariant rowValue(LTAdjective *adjective)
{
    return QVariant::fromValue(static_cast<void *>(adjective));
}

// The attributes of an adjective in list order: by "index", then by uuid (old files may repeat an
// index).
QList<LTAttribute> orderedAttributes(const LTAdjective *adjective)
{
    // values() comes in the order of the map's keys, the uuids, and the stable sort keeps that
    // order among equal indexes. A plain sort could shuffle such attributes from one rebuild to
    // the next.
    QList<LTAttribute> attributes = adjective->attributesMap().values();
    std::stable_sort(attributes.begin(), attributes.end(),
        [](const LTAttribute &a, const LTAttribute &b) {
            return a.value(QStringLiteral("index")).toInt()
                < b.value(QStringLiteral("index")).toInt();
        });
    return attributes;
}

// The attribute without the "atom" key: a value editor belongs to the page of the attribute it
// was made for, and dies with that attribute's adjective.
LTAttribute withoutValueEditor(const LTAttribute &attribute)
{
    if (!attribute.contains(QStringLiteral("atom")))
        return attribute;
    // The attribute is rebuilt key by key rather than changed in place, so the caller's own keeps
    // its "atom" entry.
    QMap<QString, QVariant> values = attribute.attributes();
    values.remove(QStringLiteral("atom"));
    LTAttribute stripped(LTAttribute::NodeParameter);
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        stripped.setValue(value.key(), value.value());
    return stripped;
}

} // namespace

OVAttributesWidget::OVAttributesWidget(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);

    ui.addAdjectiveButton->setIcon(
        QIcon(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("add"))));
    ui.addAdjectiveButton->setToolTip(tr("Add Adjective"));
    ui.addAdjectiveButton->setIconSize(QSize(22, 22));
    ui.removeAdjectiveButton->setIcon(
        QIcon(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("delete"))));
    ui.removeAdjectiveButton->setToolTip(tr("Remove Adjective"));
    ui.removeAdjectiveButton->setIconSize(QSize(22, 22));

    // Nothing is selected yet, so the first page is shown and the controls that need an adjective
    // or attribute start disabled.
    ui.attributeStackWidget->setCurrentIndex(0);
    ui.attributeTypeLabel->setEnabled(false);
    ui.removeAdjectiveButton->setEnabled(false);
    ui.addAttributeButton->setEnabled(false);
    ui.removeAttributeButton->setEnabled(false);
    ui.attributeTypeComboBox->setEnabled(false);

    // Makes the tree emit customContextMenuRequested instead of handling the right click itself.
    ui.adjectiveTreeWidget->setContextMenuPolicy(Qt::CustomContextMenu);

    OVUtilities::setupQsciScintilla(ui.attributeTransformScript_textEdit, true);
    OVUtilities::setupQsciScintilla(ui.attributeNodeGraphScript_textEdit, true);

    ui.interface_treeWidget->setColumnWidth(0, 200);
    ui.interface_treeWidget->setColumnWidth(1, 100);
    ui.interface_treeWidget->setColumnWidth(2, 400);
}

OVAttributesWidget::~OVAttributesWidget()
{
    // The connected handlers work on widgets and members of this editor. They are cut first, so
    // that an object dying during the teardown cannot call back into it.
    disconnect(m_objectGone);
    disconnect(m_templateGone);
    disconnect(m_adjectiveGone);
    dropValueEditor();
    clearCopyBuffer();
}

void OVAttributesWidget::setCore(OVCore *core)
{
    m_core = core;
    fillAddNodeTree();
}

OVCore *OVAttributesWidget::core() const
{
    return m_core;
}

LTNGObject *OVAttributesWidget::currentObject() const
{
    return m_currentObject;
}

LTAdjective *OVAttributesWidget::currentAdjective() const
{
    return m_currentAdjective;
}

// Raises the first character and leaves the rest as it is: "point light" becomes "Point light".
QString OVAttributesWidget::firstCharToUpper(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// Asks the object anew on each call, whereas m_currentTemplate holds the template found by the
// last followObject. Null without an object.
LTTemplate *OVAttributesWidget::currentTemplate() const
{
    return m_currentObject ? m_currentObject->getValidTemplate() : nullptr;
}

// Turns a row back into its adjective, or null when the row is null or its adjective can no longer
// be vouched for. An adjective missing from the template's list is still accepted while it is the
// current one, so callers that change the list check contains() as well.
LTAdjective *OVAttributesWidget::adjectiveOfRow(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    LTTemplate *tmpl = currentTemplate();
    if (!tmpl)
        return nullptr;
    // Compared as an address first: the row may outlive its adjective.
    void *address = item->data(0, AdjectiveRole).value<void *>();
    // The stored address is only compared, never dereferenced; the pointer returned comes from the
    // template's own list.
    for (LTAdjective *adjective : tmpl->adjectives()) {
        if (adjective == address)
            return adjective;
    }
    if (m_currentAdjective && m_currentAdjective.data() == address)
        return m_currentAdjective;
    return nullptr;
}

// Changes only the pointer and the watch on its destruction; fields and buttons are left to the
// caller. The old connection is cut first, so the end of a formerly current adjective no longer
// resets the editor.
void OVAttributesWidget::setCurrentAdjective(LTAdjective *adjective)
{
    if (m_currentAdjective == adjective)
        return;
    disconnect(m_adjectiveGone);
    m_currentAdjective = adjective;
    if (adjective)
        m_adjectiveGone
            = connect(adjective, &QObject::destroyed, this, [this] { forgetGoneAdjective(); });
}

// Watches the object and its template separately, because either can be destroyed or replaced
// while the other stays. The comparisons must run before the members are overwritten, or a change
// would go unnoticed and the old connection would remain.
void OVAttributesWidget::followObject(LTNGObject *object)
{
    LTTemplate *tmpl = object ? object->getValidTemplate() : nullptr;
    if (m_currentObject != object) {
        disconnect(m_objectGone);
        if (object)
            m_objectGone
                = connect(object, &QObject::destroyed, this, [this] { forgetGoneObject(); });
    }
    if (m_currentTemplate != tmpl) {
        disconnect(m_templateGone);
        if (tmpl)
            m_templateGone
                = connect(tmpl, &QObject::destroyed, this, [this] { forgetGoneObject(); });
    }
    m_currentObject = object;
    m_currentTemplate = tmpl;
}

// Runs when the object or its template is destroyed. The rows are removed first, with the tree's
// signals blocked, so no selection slot runs on a dead adjective; after that the noted adjective
// and attribute are forgotten and the fields emptied.
void OVAttributesWidget::forgetGoneObject()
{
    disconnect(m_objectGone);
    disconnect(m_templateGone);
    // The rows may point at adjectives that went with the template.
    adjustUI(nullptr);
    setCurrentAdjective(nullptr);
    m_currentAttributeUuid.clear();
    forgetGoneAdjective();
}

void OVAttributesWidget::forgetGoneAdjective()
{
    // Cut here directly, because setCurrentAdjective returns early when the pointer is already
    // null.
    disconnect(m_adjectiveGone);
    m_currentAdjective = nullptr;
    ui.adjectiveGroupNameEdit->clear();
    ui.adjectiveAlternativeNamesEdit->clear();
    ui.adjectiveGroupNameEdit->setEnabled(false);
    ui.adjectiveAlternativeNamesEdit->setEnabled(false);
    ui.optionsBox->setEnabled(false);
    ui.attributeTypeComboBox->setEnabled(false);
    clearAttributeUI();
}

// Rebuilds both lists for the object, or empties them for null or an object without a valid
// template. The current adjective and attribute uuid survive the rebuild and decide which row is
// selected again, so callers set them beforehand to choose the selection.
void OVAttributesWidget::adjustUI(LTNGObject *object)
{
    ui.attributeTypeComboBox->setEnabled(false);
    // Clearing and refilling would otherwise report item changes, and a lost current item would
    // make the selection slot forget the adjective to be restored. Each early return has to
    // unblock the signals again.
    ui.adjectiveTreeWidget->blockSignals(true);
    ui.adjectiveTreeWidget->clear();
    ui.interface_treeWidget->clear();

    if (!object) {
        followObject(nullptr);
        // No attribute is shown without an object: the value editor goes.
        dropValueEditor();
        ui.adjectiveTreeWidget->blockSignals(false);
        return;
    }

    followObject(object);
    LTTemplate *tmpl = m_currentTemplate;
    // A rebuild for another template, or without the adjective of the value editor, ends it.
    if (m_valueEditor && (!tmpl || !tmpl->adjectives().contains(m_valueEditorAdjective.data())))
        dropValueEditor();
    if (!tmpl) {
        ui.adjectiveTreeWidget->blockSignals(false);
        return;
    }

    const QString filter = ui.adjectiveFilterEdit->text();
    QTreeWidgetItem *noted = nullptr;
    QList<QTreeWidgetItem *> rows;
    for (LTAdjective *adjective : tmpl->adjectives()) {
        // The filter matches any part of the adjective's name, ignoring case. An adjective
        // filtered out gets no row, so it cannot be selected again below even if it is the current
        // one.
        if (!filter.isEmpty() && !adjective->name().contains(filter, Qt::CaseInsensitive))
            continue;
        auto *adjectiveRow = new QTreeWidgetItem();
        adjectiveRow->setText(0, adjective->name());
        adjectiveRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        adjectiveRow->setData(0, AdjectiveRole, rowValue(adjective));
        adjectiveRow->setData(0, AttributeUuidRole, QString());
        if (adjective == m_currentAdjective)
            noted = adjectiveRow;
        // Numbers are counted for display and are not the stored indexes: attributes with indexes
        // 0, 2 and 2 show as 1, 2 and 3.
        int number = 1;
        for (const LTAttribute &attribute : orderedAttributes(adjective)) {
            auto *attributeRow = new QTreeWidgetItem(adjectiveRow);
            // The name is inserted last, so a percent sign followed by a digit inside it is not
            // taken for a placeholder.
            attributeRow->setText(0, QStringLiteral("%1. %2").arg(number++).arg(attribute.name()));
            attributeRow->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            attributeRow->setData(0, AdjectiveRole, rowValue(adjective));
            attributeRow->setData(0, AttributeUuidRole, attribute.uuid());
            // Comes after the adjective's own row was noted and replaces it, so a remembered
            // attribute wins over its adjective.
            if (!m_currentAttributeUuid.isEmpty() && attribute.uuid() == m_currentAttributeUuid)
                noted = attributeRow;
        }
        rows.append(adjectiveRow);
    }
    ui.adjectiveTreeWidget->addTopLevelItems(rows);
    ui.adjectiveTreeWidget->expandAll();
    ui.adjectiveTreeWidget->blockSignals(false);

    // The fields are emptied and disabled before a row is selected, because the selection slot
    // fills and enables them again.
    ui.adjectiveGroupNameEdit->clear();
    ui.adjectiveAlternativeNamesEdit->clear();
    ui.adjectiveGroupNameEdit->setEnabled(false);
    ui.adjectiveAlternativeNamesEdit->setEnabled(false);
    ui.optionsBox->setEnabled(false);

    if (rows.isEmpty())
        clearAttributeUI();
    else if (noted)
        ui.adjectiveTreeWidget->setCurrentItem(noted);

    // Items are complete before they join the list, so filling it reports no change.
    if (m_core && m_core->nlpExtensionEngine()) {
        const QStringList supported = tmpl->interfaces();
        QList<QTreeWidgetItem *> interfaceRows;
        for (OVNLPExtension *extension :
            m_core->nlpExtensionEngine()->getExtensionListOfType(OVNLPExtension::Interface)) {
            auto *row = new QTreeWidgetItem();
            row->setText(0, firstCharToUpper(extension->name()));
            // on_interface_treeWidget_itemChanged reads the extension's uuid from here. The check
            // box sits in column 1, which is why that slot ignores the other columns.
            row->setData(0, Qt::UserRole, extension->uuid());
            row->setText(1, QStringLiteral(" "));
            row->setCheckState(
                1, supported.contains(extension->uuid()) ? Qt::Checked : Qt::Unchecked);
            const QString language = extension->supportedLanguage(true).join(QStringLiteral(", "));
            row->setText(2, language);
            row->setToolTip(2, language);
            row->setText(3, extension->description());
            row->setToolTip(3, extension->description());
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            interfaceRows.append(row);
        }
        ui.interface_treeWidget->addTopLevelItems(interfaceRows);
    }
    ui.adjectiveTreeWidget->blockSignals(false);
}

// Loads the selected row into the fields. A row without a live adjective disables them; an
// adjective row fills the group and alternative names but shows no attribute; an attribute row
// also opens its attribute and enables the type list.
void OVAttributesWidget::on_adjectiveTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem * /*previous*/)
{
    ui.attributeTypeComboBox->setEnabled(false);
    LTAdjective *adjective = adjectiveOfRow(item);
    if (!adjective) {
        setCurrentAdjective(nullptr);
        ui.adjectiveGroupNameEdit->clear();
        ui.adjectiveAlternativeNamesEdit->clear();
        ui.adjectiveGroupNameEdit->setEnabled(false);
        ui.adjectiveAlternativeNamesEdit->setEnabled(false);
        ui.optionsBox->setEnabled(false);
        clearAttributeUI();
        return;
    }

    setCurrentAdjective(adjective);
    ui.removeAdjectiveButton->setEnabled(true);
    ui.addAttributeButton->setEnabled(true);
    ui.adjectiveGroupNameEdit->setEnabled(true);
    ui.adjectiveAlternativeNamesEdit->setEnabled(true);
    ui.optionsBox->setEnabled(true);
    ui.adjectiveGroupNameEdit->setText(adjective->groupName());
    ui.adjectiveAlternativeNamesEdit->setText(adjective->alternativeNames());

    const QString uuid = item->data(0, AttributeUuidRole).toString();
    if (uuid.isEmpty()) {
        clearAttributeUI();
        return;
    }
    m_currentAttributeUuid = uuid;
    applyAttributeToUI(uuid);
    // The last attribute of an adjective cannot be removed: with one the button stays off, with
    // two it is on.
    ui.removeAttributeButton->setEnabled(adjective->attributesMap().size() > 1);
    ui.attributeTypeComboBox->setEnabled(true);
}

void OVAttributesWidget::clearAttributeUI()
{
    // No attribute is shown: its value editor goes.
    dropValueEditor();
    // Adding an attribute and removing the adjective depend on the adjective alone, so both stay
    // enabled when an adjective row is selected and only the attribute part is cleared.
    if (!m_currentAdjective) {
        ui.removeAdjectiveButton->setEnabled(false);
        ui.addAttributeButton->setEnabled(false);
    }
    ui.attributeStackWidget->setCurrentIndex(0);
    ui.attributeTypeLabel->setEnabled(false);
    ui.removeAttributeButton->setEnabled(false);
}

// Flags the template as unsaved first, so receivers of the signal already find it marked. Does
// nothing without a template.
void OVAttributesWidget::markTemplateChanged()
{
    LTTemplate *tmpl = currentTemplate();
    if (!tmpl)
        return;
    tmpl->setHasUnsavedChanges(true);
    emit templateHasBeenAddedOrUpdated(tmpl);
}

// Rebuilds the tree on each change of the filter text; the remembered adjective and attribute are
// selected again if they still pass.
void OVAttributesWidget::on_adjectiveFilterEdit_textChanged(const QString & /*text*/)
{
    if (m_currentObject)
        adjustUI(m_currentObject);
}

// Takes a rename made in the tree over into the adjective. Rebuilding the tree does not lead here,
// as its signals are blocked meanwhile.
void OVAttributesWidget::on_adjectiveTreeWidget_itemChanged(QTreeWidgetItem *item)
{
    if (!item || !m_currentAdjective)
        return;
    // Only adjective rows are editable; other changes of a row are no rename.
    if (!item->data(0, AttributeUuidRole).toString().isEmpty())
        return;
    // The row must stand for the current adjective, otherwise the new name would go to the wrong
    // one.
    if (adjectiveOfRow(item) != m_currentAdjective)
        return;
    m_currentAdjective->setName(item->text(0));
    markTemplateChanged();
}

void OVAttributesWidget::on_addAdjectiveButton_clicked(bool /*checked*/)
{
    LTTemplate *tmpl = currentTemplate();
    if (!tmpl)
        return;
    LTAdjective *adjective = tmpl->addAdjective();
    // Noted before any rebuild, so that adjustUI selects the new adjective's attribute.
    setCurrentAdjective(adjective);
    const auto attributes = adjective->attributesMap();
    // first() may not be called on an empty map. It gives the attribute with the smallest uuid,
    // which need not be the one with the lowest index.
    m_currentAttributeUuid = attributes.isEmpty() ? QString() : attributes.first().uuid();

    // For a template instance the change is made directly, without an undo step, so the rebuild
    // and the change notice have to follow here.
    if (m_currentObject->templateInstance()) {
        tmpl->appendAdjective(adjective);
        adjustUI(m_currentObject);
        markTemplateChanged();
        return;
    }
    if (m_core && m_core->undoStack())
        m_core->undoStack()->push(new OVCmdAddAdjective(this, m_currentObject, adjective));
    else
        adjustUI(m_currentObject);
}

void OVAttributesWidget::on_removeAdjectiveButton_clicked(bool /*checked*/)
{
    LTAdjective *adjective = adjectiveOfRow(ui.adjectiveTreeWidget->currentItem());
    LTTemplate *tmpl = currentTemplate();
    if (!adjective || !tmpl || !tmpl->adjectives().contains(adjective))
        return;
    // The value editor of one of its attributes goes before the adjective can.
    if (m_valueEditorAdjective == adjective)
        dropValueEditor();

    // Without an undo step nothing needs the adjective afterwards, so it is taken out of the
    // template and deleted.
    if (m_currentObject->templateInstance() || !m_core || !m_core->undoStack()) {
        tmpl->removeAdjective(adjective);
        // Must precede the delete: it cuts the destroyed connection, so the deletion does not
        // trigger forgetGoneAdjective in the middle of this slot. It also lets clearAttributeUI
        // switch off the adjective buttons.
        setCurrentAdjective(nullptr);
        delete adjective;
        clearAttributeUI();
        adjustUI(m_currentObject);
        markTemplateChanged();
        return;
    }
    // The adjective is not deleted on this path; it is handed to the undo command.
    m_core->undoStack()->push(new OVCmdRemoveAdjective(this, m_currentObject, adjective));
}

// Names the buffer's content in the paste entry: a copied attribute "Size" gives "Paste (Size)", a
// copied adjective "Red" gives "Paste (Adjective: Red)". At most one of the two flags is set,
// since each copy clears the buffer first.
void OVAttributesWidget::on_adjectiveTreeWidget_customContextMenuRequested(const QPoint &pos)
{
    ui.actionCopy->setEnabled(ui.adjectiveTreeWidget->currentItem() != nullptr);
    if (m_attributeInBuffer) {
        ui.actionPaste->setText(
            tr("Paste") + QStringLiteral(" (") + m_copiedAttribute.name() + QStringLiteral(")"));
        ui.actionPaste->setEnabled(true);
    } else if (m_adjectiveInBuffer && m_copiedAdjective) {
        ui.actionPaste->setText(tr("Paste") + QStringLiteral(" (") + tr("Adjective")
            + QStringLiteral(": ") + m_copiedAdjective->name() + QStringLiteral(")"));
        ui.actionPaste->setEnabled(true);
    } else {
        ui.actionPaste->setText(tr("Paste"));
        ui.actionPaste->setEnabled(false);
    }
    // The menu lives only for this call. The actions belong to the form and outlast it, because
    // addAction with an existing action does not take ownership.
    QMenu menu(tr("Context menu"), this);
    menu.addAction(ui.actionCopy);
    menu.addAction(ui.actionPaste);
    OVUserPrompts::execMenu(&menu, ui.adjectiveTreeWidget->viewport()->mapToGlobal(pos));
}

void OVAttributesWidget::clearCopyBuffer()
{
    m_adjectiveInBuffer = false;
    m_attributeInBuffer = false;
    // The copied attribute's parameter is the editor's own until a paste clones it.
    delete m_copiedAttribute.parameter();
    // Replaces the attribute whose parameter was just deleted, so that no later paste or clearing
    // reaches the freed pointer.
    m_copiedAttribute = LTAttribute(LTAttribute::NodeParameter);
    delete m_copiedAdjective;
    m_copiedAdjective = nullptr;
}

void OVAttributesWidget::on_actionCopy_triggered()
{
    QTreeWidgetItem *item = ui.adjectiveTreeWidget->currentItem();
    LTAdjective *adjective = adjectiveOfRow(item);
    // Happens even when no adjective is found, so copying without a usable row leaves the buffer
    // empty.
    clearCopyBuffer();
    if (!adjective)
        return;
    const QString uuid = item->data(0, AttributeUuidRole).toString();
    if (uuid.isEmpty()) {
        // A copy of its own, so the buffer stays usable after the source adjective is renamed or
        // deleted.
        m_copiedAdjective = new LTAdjective(*adjective);
        // values() returns a separate list, so replacing attributes inside the loop does not
        // disturb the iteration.
        for (const LTAttribute &attribute : m_copiedAdjective->attributesMap().values())
            m_copiedAdjective->setAttribute(withoutValueEditor(attribute));
        m_adjectiveInBuffer = true;
        return;
    }
    const auto found = adjective->attributesMap().constFind(uuid);
    if (found == adjective->attributesMap().constEnd()) {
        m_copiedAttribute = LTAttribute(LTAttribute::NodeParameter);
    } else {
        // Its own parameter, and no value editor of the source's page.
        m_copiedAttribute = withoutValueEditor(adjective->cloneAttribute(*found));
    }
    m_attributeInBuffer = true;
}

// Pastes an attribute into the selected adjective, or an adjective into the template. A copied
// attribute with no adjective selected has nowhere to go, and nothing changes.
void OVAttributesWidget::on_actionPaste_triggered()
{
    LTTemplate *tmpl = currentTemplate();
    if (!tmpl)
        return;
    LTAdjective *adjective = adjectiveOfRow(ui.adjectiveTreeWidget->currentItem());
    // adjectiveOfRow may return the current adjective although the template no longer lists it;
    // pasting into that one would not reach the template.
    if (adjective && !tmpl->adjectives().contains(adjective))
        adjective = nullptr;

    if (m_attributeInBuffer && adjective) {
        // Cloned again, so the buffer keeps its own parameter and can be pasted several times.
        LTAttribute pasted = adjective->cloneAttribute(m_copiedAttribute);
        // The pasted attribute goes to the end, one past the highest index: 0, 1 and 4 give 5, and
        // an adjective without attributes gives 0.
        int index = 0;
        for (const LTAttribute &attribute : adjective->attributesMap())
            index = std::max(index, attribute.value(QStringLiteral("index")).toInt() + 1);
        pasted.setValue(QStringLiteral("index"), index);
        adjective->setAttribute(pasted);
        // Lets the rebuild below select the pasted attribute.
        m_currentAttributeUuid = pasted.uuid();
    } else if (m_adjectiveInBuffer && m_copiedAdjective) {
        auto *copy = new LTAdjective(*m_copiedAdjective);
        copy->setName(tr("Copy of") + QStringLiteral(" ") + copy->name());
        tmpl->appendAdjective(copy);
        setCurrentAdjective(copy);
        // With no attribute remembered, the rebuild selects the row of the new adjective itself.
        m_currentAttributeUuid.clear();
    } else {
        return;
    }
    adjustUI(m_currentObject);
    markTemplateChanged();
}

void OVAttributesWidget::on_adjectiveGroupNameEdit_editingFinished()
{
    // editingFinished also comes when the field loses focus, not just on Return, so it is ignored
    // while the core blocks focus-out handling.
    if (m_core && m_core->blockFocusOutEvents())
        return;
    if (!m_currentAdjective)
        return;
    m_currentAdjective->setGroupName(ui.adjectiveGroupNameEdit->text());
    markTemplateChanged();
}

void OVAttributesWidget::on_adjectiveAlternativeNamesEdit_editingFinished()
{
    if (m_core && m_core->blockFocusOutEvents())
        return;
    if (!m_currentAdjective)
        return;
    m_currentAdjective->setAlternativeNames(ui.adjectiveAlternativeNamesEdit->text());
    markTemplateChanged();
}

// Adds the interface to the template when its box is checked and removes it when unchecked. The
// next adjustUI reads the check marks back from the template's interface list.
void OVAttributesWidget::on_interface_treeWidget_itemChanged(QTreeWidgetItem *item, int column)
{
    if (!m_currentObject || !item || column != 1)
        return;
    if (m_core && m_core->blockFocusOutEvents())
        return;
    LTTemplate *tmpl = currentTemplate();
    if (!tmpl)
        return;
    const QString uuid = item->data(0, Qt::UserRole).toString();
    if (item->checkState(1) == Qt::Checked)
        tmpl->addInterface(uuid);
    else
        tmpl->removeInterface(uuid);
    markTemplateChanged();
}
