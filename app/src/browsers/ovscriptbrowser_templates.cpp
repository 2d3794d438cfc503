// The templates tab: the object templates whose instance is made or modified by a script or a
// text, with their node-graph script attributes as child rows, their marks and their saving.
// The current rows are found again by uuid after every rebuild, so no deleted row is touched.

#include "ovscriptbrowser.h"

#include "ui_ovscriptbrowser.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The "type" value by which an adjective's attribute counts as a node-graph script;
// updateTemplateList gives a child row to such attributes alone.
constexpr int NodeGraphScriptType = 7;
// Set on attribute rows only. A template row has no data under this role and so reads back as an
// empty uuid, which is how the selection handler tells the two kinds of row apart.
constexpr int AttributeUuidRole = Qt::UserRole + 1;

// A picture the skin lacks gives an empty icon, so callers can set the result without a check.
QIcon skinIcon(const char *key)
{
    const QPixmap pixmap = LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// Puts the mark in column 2. A null key clears both the picture and the stored key, so no old mark
// can be read back from the row.
void setMark(QTreeWidgetItem *row, const char *key)
{
    row->setIcon(2, key ? skinIcon(key) : QIcon());
    // The skin key, so that the mark can be read back without comparing pictures.
    row->setData(2, Qt::UserRole, key ? QString::fromLatin1(key) : QString());
}

// The script mode outranks the text mode: a template with script mode Modify and text mode Create
// reads "Modify by Script". At least one mode has to be set, since a template with neither would
// fall through to "Modify by Text"; updateTemplateList filters those out before it calls this.
QString instantiationText(const LTTemplate *t)
{
    if (t->instanceScriptMode() != LTTemplate::ScriptModeNone) {
        return t->instanceScriptMode() == LTTemplate::ScriptModeCreate
            ? OVScriptBrowser::tr("Create from Script")
            : OVScriptBrowser::tr("Modify by Script");
    }
    return t->instanceTextMode() == LTTemplate::TextModeCreate
        ? OVScriptBrowser::tr("Create from Text")
        : OVScriptBrowser::tr("Modify by Text");
}

} // namespace

// May be called again: the save button doubles as the sign that the title bar is filled, so later
// calls only reset the column widths. The core and its template container must be there at the
// first call, because the connection to the container is made only on that pass.
void OVScriptBrowser::setUpTemplatesTab()
{
    QTreeWidget *tree = ui->templatesTreeWidget;
    tree->setColumnWidth(0, 200);
    tree->setColumnWidth(1, 140);
    tree->setColumnWidth(2, 50);
    if (m_saveTemplateButton)
        return;
    auto makeButton = [this](const QString &text, const QString &tip, const char *icon,
                          const char *name) {
        auto *button = new QToolButton(ui->templatesEditTitleBar);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(tip);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(skinIcon(icon));
        return button;
    };
    m_saveTemplateButton
        = makeButton(tr("Save Template"), tr("Save Template"), "save", "saveTemplateButton");
    // Nothing is current yet. From here on the button follows the unsaved state of the current
    // template.
    m_saveTemplateButton->setEnabled(false);
    m_revertTemplatesButton = makeButton(tr("Revert"), tr("Revert to Database Version"),
        "ResetTransformsIcon", "revertTemplatesButton");
    LTTitleBar *bar = ui->templatesEditTitleBar;
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addToolButton(m_saveTemplateButton);
    bar->addSeparator();
    bar->addToolButton(m_revertTemplatesButton);
    bar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_saveTemplateButton, &QToolButton::clicked, this, &OVScriptBrowser::saveTemplate);
    connect(m_revertTemplatesButton, &QToolButton::clicked, this,
        &OVScriptBrowser::updateTemplateList);
    if (m_core) {
        if (OVTemplateContainer *store = m_core->templateContainer()) {
            // The notice comes before the deletion, which leaves time to let go of
            // m_currentTemplate while the pointer is still valid.
            connect(store, &OVTemplateContainer::templateAboutToBeDeleted, this,
                &OVScriptBrowser::templateAboutToBeDeleted, Qt::UniqueConnection);
        }
    }
}

// Looks through the top-level rows only. Attribute rows carry their template's uuid under the same
// role, so a search that went into the children could return the wrong kind of row.
QTreeWidgetItem *OVScriptBrowser::templateRowOfUuid(const QString &uuid) const
{
    QTreeWidget *tree = ui->templatesTreeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toString() == uuid)
            return row;
    }
    return nullptr;
}

QTreeWidgetItem *OVScriptBrowser::attributeRowOfUuid(
    QTreeWidgetItem *templateRow, const QString &uuid) const
{
    // The null test sits in the loop condition, so a missing template row simply yields no
    // attribute row.
    for (int i = 0; templateRow && i < templateRow->childCount(); ++i) {
        QTreeWidgetItem *row = templateRow->child(i);
        if (row->data(0, AttributeUuidRole).toString() == uuid)
            return row;
    }
    return nullptr;
}

// Clears every member that describes the current template before it emits, so a slot that looks
// back at the browser finds no half-cleared state. The null template in the signal tells the
// editor to let go of it. The tree itself is left alone.
void OVScriptBrowser::dropCurrentTemplate()
{
    m_currentTemplate = nullptr;
    m_currentTemplateRow = nullptr;
    m_currentAttributeRow = nullptr;
    m_currentAttributeUuid.clear();
    if (m_saveTemplateButton)
        m_saveTemplateButton->setEnabled(false);
    emit currentTemplateChanged(nullptr, QString());
}

void OVScriptBrowser::updateTemplateList()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    QTreeWidget *tree = ui->templatesTreeWidget;
    // Taken as text before the rebuild, because the row pointers do not outlive it. The attribute
    // uuid is copied too, since the member may be cleared further down while the old value is
    // still being tested.
    const QString currentUuid = m_currentTemplate ? m_currentTemplate->uuid() : QString();
    const QString attributeUuid = m_currentAttributeUuid;
    {
        // The rebuild is no choice of the user's.
        const QSignalBlocker blocker(tree);
        // clear() deletes the rows, so the pointers to them are dropped first.
        m_currentTemplateRow = nullptr;
        m_currentAttributeRow = nullptr;
        tree->clear();
        const QList<LTTemplate *> templates
            = store ? store->objectTemplates() : QList<LTTemplate *>();
        for (LTTemplate *t : templates) {
            // Templates without any instance script or text do not belong in this tab, and
            // instantiationText relies on their absence.
            if (t->instanceScriptMode() == LTTemplate::ScriptModeNone
                && t->instanceTextMode() == LTTemplate::TextModeNone)
                continue;
            auto *row = new QTreeWidgetItem(tree);
            row->setData(0, Qt::UserRole, t->uuid());
            row->setText(0, t->name());
            row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            row->setText(1, instantiationText(t));
            setMark(row, t->hasUnsavedChanges() ? "templatenotsaved" : "templatesaved");
            for (LTAdjective *adjective : t->adjectives()) {
                const QMap<QString, LTAttribute> &attributes = adjective->attributesMap();
                for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
                    // A missing or non-numeric "type" converts to 0, which differs from 7, so such
                    // attributes are passed over like those of other types.
                    if (adjective->attributeValue(it.key(), QStringLiteral("type")).toInt()
                        != NodeGraphScriptType)
                        continue;
                    auto *child = new QTreeWidgetItem(row);
                    // The child repeats its template's uuid, so that the selection handler finds
                    // the template from either kind of row without going through the parent.
                    child->setData(0, Qt::UserRole, t->uuid());
                    child->setData(0, AttributeUuidRole, it.key());
                    child->setText(0, adjective->name());
                    child->setText(1, tr("NodeGraph Script"));
                    child->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                }
            }
        }
        // Fresh rows start visible and in the store's order, so the filter and the sorting have to
        // be applied again after each rebuild.
        applyTemplateFilter();
    }

    if (currentUuid.isEmpty())
        return;
    // The current template keeps its place when it is still listed; otherwise it stops being
    // current, and the editor is told.
    LTTemplate *t = store ? store->getObjectTemplateFromUuid(currentUuid) : nullptr;
    // The pointers are compared as well as the uuids: if the store now holds another object under
    // the same uuid, the old one is no longer current, even though a row with that uuid is listed.
    QTreeWidgetItem *templateRow = t == m_currentTemplate ? templateRowOfUuid(currentUuid) : nullptr;
    if (!templateRow) {
        dropCurrentTemplate();
        return;
    }
    m_currentTemplateRow = templateRow;
    m_currentAttributeRow
        = attributeUuid.isEmpty() ? nullptr : attributeRowOfUuid(templateRow, attributeUuid);
    if (!attributeUuid.isEmpty() && !m_currentAttributeRow) {
        // The attribute is gone: the template row is what is current now.
        m_currentAttributeUuid.clear();
        // Only this case needs the signal. When template and attribute are both found again, the
        // editor already shows them and is not told a second time.
        emit currentTemplateChanged(m_currentTemplate, QString());
    }
    const QSignalBlocker blocker(tree);
    // The attribute row is preferred, as it is the finer choice. The blocker keeps the selection
    // handler from running, which would announce the restored row as a new choice.
    tree->setCurrentItem(m_currentAttributeRow ? m_currentAttributeRow : m_currentTemplateRow);
}

// Acts only when the current template is the one going. Deleting another template leaves the
// selection and the editor as they are.
void OVScriptBrowser::templateAboutToBeDeleted(bool, LTTemplate *t)
{
    if (t && t == m_currentTemplate)
        dropCurrentTemplate();
}

void OVScriptBrowser::on_templatesTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *)
{
    // While the core blocks these events, a change of row is ignored and the current template
    // stays as it was.
    if (!m_core || m_core->blockFocusOutEvents())
        return;
    // Provisional: for an attribute row this is replaced by the parent further down, so that
    // m_currentTemplateRow ends up on a top-level row.
    m_currentTemplateRow = item;
    if (!item) {
        m_currentAttributeRow = nullptr;
        if (m_saveTemplateButton)
            m_saveTemplateButton->setEnabled(false);
        return;
    }
    if (item->data(0, Qt::UserRole).isNull())
        return;
    OVTemplateContainer *store = m_core->templateContainer();
    m_currentTemplate
        = store ? store->getObjectTemplateFromUuid(item->data(0, Qt::UserRole).toString()) : nullptr;
    m_currentAttributeUuid = item->data(0, AttributeUuidRole).toString();
    // Runs before the signal, so the node graph has been checked by the time the editor receives
    // the template.
    if (m_currentTemplate)
        OVUtilities::checkForValidTemplateNodeGraph(m_core, m_currentTemplate->objectInstance());
    // An empty attribute uuid means that a template row was chosen. Otherwise the item is the
    // attribute row and its parent is the template row, and both are remembered so that both can
    // be marked.
    if (m_currentAttributeUuid.isEmpty()) {
        m_currentAttributeRow = nullptr;
    } else {
        m_currentAttributeRow = item;
        m_currentTemplateRow = item->parent();
    }
    if (m_currentTemplate && m_saveTemplateButton)
        m_saveTemplateButton->setEnabled(m_currentTemplate->hasUnsavedChanges());
    emit currentTemplateChanged(m_currentTemplate, m_currentAttributeUuid);
}

// Called when the current template was edited or its edits were settled. With an attribute row
// chosen, a change marks that row and its template row. When settled, the template row shows the
// saved picture while the attribute row goes blank, as attribute rows carry a mark only for
// changes.
void OVScriptBrowser::setCurrentTemplateIsChanged(bool changed)
{
    LTTemplate *t = m_currentTemplate;
    if (!t)
        return;
    if (changed) {
        t->setHasUnsavedChanges(true);
        if (m_currentTemplateRow)
            setMark(m_currentTemplateRow, "templatenotsaved");
        if (m_currentAttributeRow)
            setMark(m_currentAttributeRow, "templatenotsaved");
    } else {
        if (m_currentTemplateRow)
            setMark(m_currentTemplateRow, "templatesaved");
        if (m_currentAttributeRow)
            setMark(m_currentAttributeRow, nullptr);
    }
    // The button follows the template's own flag, not the argument.
    if (m_saveTemplateButton)
        m_saveTemplateButton->setEnabled(t->hasUnsavedChanges());
    emit templateHasBeenAddedOrUpdated(t);
}

void OVScriptBrowser::saveTemplate()
{
    // Held in a local so that it can be compared with m_currentTemplate after the save, which may
    // change that member.
    LTTemplate *t = m_currentTemplate;
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    if (!t || !store)
        return;
    // Read before the save, since t may no longer be valid once the store has worked on it.
    const QString uuid = t->uuid();
    // The store tells the user why it refuses; then nothing here changes.
    if (!store->saveTemplate(t->objectInstance(), true, false))
        return;
    // Saved here, as from the other editors: an installation from the service asks before it
    // replaces the file.
    OVLocalChanges::mark(uuid);
    // The save may have replaced the template: only the one still current is marked.
    if (m_currentTemplate != t)
        return;
    // The whole template is stored at once, so the marks of all its attribute rows go, not just
    // that of the chosen one.
    if (m_currentTemplateRow) {
        setMark(m_currentTemplateRow, "templatesaved");
        for (int i = 0; i < m_currentTemplateRow->childCount(); ++i)
            setMark(m_currentTemplateRow->child(i), nullptr);
    }
    if (m_saveTemplateButton)
        m_saveTemplateButton->setEnabled(false);
    emit templateHasBeenAddedOrUpdated(t);
}

// --- Filter ------------------------------------------------------------------------------------

void OVScriptBrowser::on_templatesFilterEdit_textChanged(QString)
{
    applyTemplateFilter();
}

void OVScriptBrowser::on_templatesFilterComboBox_currentIndexChanged(int)
{
    applyTemplateFilter();
}

// A row stays visible only if it passes both tests. The name test ignores case, so "arch" finds
// "Old Arch". Entry 0 of the combo box, or no entry, lets every type through; any other entry must
// read exactly as instantiationText writes column 1, in the same translation, or it matches no
// row.
void OVScriptBrowser::applyTemplateFilter()
{
    const QString text = ui->templatesFilterEdit->text();
    const int entry = ui->templatesFilterComboBox->currentIndex();
    const QString entryText = entry > 0 ? ui->templatesFilterComboBox->itemText(entry) : QString();
    QTreeWidget *tree = ui->templatesTreeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        const bool nameFits = text.isEmpty() || row->text(0).contains(text, Qt::CaseInsensitive);
        const bool typeFits = entry <= 0 || row->text(1) == entryText;
        // Attribute rows fold under their template row and go with it.
        row->setHidden(!(nameFits && typeFits));
    }
    // Sorting reorders the items without recreating them, so the remembered row pointers stay
    // valid.
    tree->sortItems(0, Qt::AscendingOrder);
}
