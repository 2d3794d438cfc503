// The materials tab of the house builder: the document's material slots by group and sub-group,
// the store's material templates to give them, their keywords and adjectives; and the two
// handlers of the faces list's rows on the schematic tab.
#include "ovbuilderedit.h"

#include "ui_ovbuilderedit.h"

#include "ovcore.h"
#include "ovtemplatecontainer.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "lton_nodegraph.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString DefaultMaterialName = QStringLiteral("Default");
// The default material template, whose adjectives the text-to-scene parser takes as the default
// material adjectives.
const QString DefaultMaterialUuid = QStringLiteral("{618c2bea-b162-4cef-8bf0-e011cd02b565}");

// The last template of the list whose name matches.
LTTemplate *lastNamed(
    const QList<LTTemplate *> &templates, const QString &name, Qt::CaseSensitivity sensitivity)
{
    LTTemplate *found = nullptr;
    for (LTTemplate *t : templates) {
        if (t->name().compare(name, sensitivity) == 0)
            found = t;
    }
    return found;
}

} // namespace

void OVBuilderEdit::connectMaterialButtons()
{
    connect(m_addMaterialButton, &QToolButton::clicked, this, &OVBuilderEdit::addMaterial);
    connect(
        m_reloadMaterialsButton, &QToolButton::clicked, this, &OVBuilderEdit::updateMaterialList);
}

void OVBuilderEdit::connectFaceRow(QSpinBox *index, QLineEdit *areas)
{
    connect(index, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &OVBuilderEdit::materialSubGroupBox_valueChanged);
    connect(areas, &QLineEdit::editingFinished, this,
        &OVBuilderEdit::materialAreasEdit_editingFinished);
}

void OVBuilderEdit::updateMaterialList()
{
    QTreeWidget *list = ui->materialListTreeWidget;
    list->clear();
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    if (!store)
        return;
    for (LTTemplate *t : store->materialTemplates()) {
        auto *row = new QTreeWidgetItem(list);
        row->setText(0, t->name());
        row->setIcon(0, QIcon(t->materialIcon()));
        row->setData(0, Qt::UserRole, t->uuid());
    }
    list->sortItems(0, Qt::AscendingOrder);
}

QTreeWidgetItem *OVBuilderEdit::findMaterialItemOfGroup(
    const QString &group, const QString &subGroup)
{
    QTreeWidget *tree = ui->materialsTreeWidget;
    QTreeWidgetItem *groupRow = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).compare(group, Qt::CaseInsensitive) == 0)
            groupRow = tree->topLevelItem(i);
    }
    if (!groupRow || subGroup.isEmpty())
        return groupRow;
    for (int i = 0; i < groupRow->childCount(); ++i) {
        if (groupRow->child(i)->text(0).compare(subGroup, Qt::CaseInsensitive) == 0)
            return groupRow->child(i);
    }
    return nullptr;
}

void OVBuilderEdit::buildMaterialsTree()
{
    if (!m_builder)
        return;
    QTreeWidget *tree = ui->materialsTreeWidget;
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    const QList<LTTemplate *> templates
        = store ? store->materialTemplates() : QList<LTTemplate *>();
    LTTemplate *defaultTemplate = lastNamed(templates, DefaultMaterialName, Qt::CaseSensitive);
    const QString defaultUuid = defaultTemplate ? defaultTemplate->uuid() : QString();

    for (OVBuilderMaterial *slot : m_builder->materials()) {
        QTreeWidgetItem *groupRow = findMaterialItemOfGroup(slot->group(), QString());
        if (!groupRow) {
            groupRow = new QTreeWidgetItem(tree);
            groupRow->setText(0, slot->group());
        }
        QTreeWidgetItem *subGroupRow = findMaterialItemOfGroup(slot->group(), slot->subGroup());
        if (!subGroupRow) {
            subGroupRow = new QTreeWidgetItem(groupRow);
            subGroupRow->setText(0, slot->subGroup());
        }
        auto *row = new QTreeWidgetItem(subGroupRow);
        row->setText(1, QString::number(slot->subGroupId()));
        row->setData(0, Qt::UserRole, slot->path());

        // Showing the tree settles the template of a slot that has none yet.
        if (slot->materialUuid().isEmpty()) {
            if (slot->suggestedMaterial().compare(DefaultMaterialName, Qt::CaseInsensitive) == 0) {
                slot->setMaterialUuid(defaultUuid);
            } else if (LTTemplate *t
                = lastNamed(templates, slot->suggestedMaterial(), Qt::CaseInsensitive)) {
                slot->setMaterialUuid(t->uuid());
            }
        }
        auto *keywords = new QLineEdit;
        keywords->setText(slot->materialWDSGKeywords());
        keywords->setProperty("MaterialPath", slot->path());
        connect(keywords, &QLineEdit::editingFinished, this,
            &OVBuilderEdit::materialWDSGEdit_editingFinished);
        tree->setItemWidget(row, 3, keywords);
        LTTemplate *t = store ? store->getMaterialTemplateFromUuid(slot->materialUuid()) : nullptr;
        row->setText(2, t ? t->name() : QString());
    }
    tree->expandAll();
}

OVBuilderMaterial *OVBuilderEdit::currentMaterialSlot() const
{
    QTreeWidgetItem *row = ui->materialsTreeWidget->currentItem();
    if (!row || !m_builder)
        return nullptr;
    const QString path = row->data(0, Qt::UserRole).toString();
    return path.isEmpty() ? nullptr : m_builder->findMaterialOfPath(path);
}

void OVBuilderEdit::dropMaterialGraph(OVBuilderMaterial *slot)
{
    if (!slot || !slot->graph())
        return;
    // No render may trace the graph that goes.
    stopPreviewRender();
    LTOVNodes::OVNodeGraph *graph = slot->graph();
    // A graph whose parent is gone went with that parent's scene: only the link is cleared.
    if (LTOVNodes::OVNodeGraph *parent = graph->parentGraph())
        parent->removeNode(graph);
    slot->setGraph(nullptr);
}

void OVBuilderEdit::on_materialsTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!item || !m_builder)
        return;
    const QString path = item->data(0, Qt::UserRole).toString();
    if (path.isEmpty())
        return;
    OVBuilderMaterial *slot = m_builder->findMaterialOfPath(path);
    if (!slot)
        return;
    {
        const bool blocked = ui->materialAdjectivesEdit->blockSignals(true);
        ui->materialAdjectivesEdit->setText(slot->materialDefaultAdjectives());
        ui->materialAdjectivesEdit->blockSignals(blocked);
    }
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    LTTemplate *t = store ? store->getMaterialTemplateFromUuid(slot->materialUuid()) : nullptr;
    {
        QComboBox *combo = ui->materialAdjectiveComboBox;
        const bool blocked = combo->blockSignals(true);
        combo->clear();
        combo->addItem(tr("No Adjective"));
        if (t) {
            for (LTAdjective *adjective : t->adjectives())
                combo->addItem(adjective->name());
        }
        if (!slot->materialAdjective().isEmpty()) {
            const int index = combo->findText(
                slot->materialAdjective(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                combo->setCurrentIndex(index);
        }
        combo->blockSignals(blocked);
    }
    if (t)
        ui->materialPreviewLabel->setPixmap(t->materialIcon());

    QTreeWidget *list = ui->materialListTreeWidget;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toString() == slot->materialUuid()) {
            const bool blocked = list->blockSignals(true);
            list->setCurrentItem(row);
            list->blockSignals(blocked);
            break;
        }
    }
}

void OVBuilderEdit::on_materialListTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!item)
        return;
    const QString uuid = item->data(0, Qt::UserRole).toString();
    if (uuid.isEmpty())
        return;
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    if (LTTemplate *t = store ? store->getMaterialTemplateFromUuid(uuid) : nullptr)
        ui->materialPreviewLabel->setPixmap(t->materialIcon());
    OVBuilderMaterial *slot = currentMaterialSlot();
    if (!slot)
        return;
    slot->setMaterialUuid(uuid);
    dropMaterialGraph(slot);
    ui->materialsTreeWidget->currentItem()->setText(2, item->text(0));
    rebuild();
}

void OVBuilderEdit::materialWDSGEdit_editingFinished()
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit || !m_builder)
        return;
    OVBuilderMaterial *slot
        = m_builder->findMaterialOfPath(edit->property("MaterialPath").toString());
    if (!slot)
        return;
    slot->setMaterialWDSGKeywords(edit->text());
    dropMaterialGraph(slot);
    rebuild();
}

void OVBuilderEdit::on_materialAdjectiveComboBox_currentIndexChanged(const QString &adjective)
{
    OVBuilderMaterial *slot = currentMaterialSlot();
    if (!slot)
        return;
    slot->setMaterialAdjective(adjective == tr("No Adjective") ? QString() : adjective);
    dropMaterialGraph(slot);
    rebuild();
}

void OVBuilderEdit::on_materialAdjectivesEdit_editingFinished()
{
    OVBuilderMaterial *slot = currentMaterialSlot();
    if (!slot)
        return;
    slot->setMaterialDefaultAdjectives(ui->materialAdjectivesEdit->text());
    dropMaterialGraph(slot);
    rebuild();
}

void OVBuilderEdit::on_materialFilterEdit_textChanged(const QString &text)
{
    Q_UNUSED(text)
    applyMaterialListFilter();
}

void OVBuilderEdit::applyMaterialListFilter()
{
    const QString filter = ui->materialFilterEdit->text();
    QTreeWidget *list = ui->materialListTreeWidget;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        row->setHidden(!filter.isEmpty() && !row->text(0).contains(filter, Qt::CaseInsensitive));
    }
    list->sortItems(0, Qt::AscendingOrder);
}

void OVBuilderEdit::addMaterial()
{
    OVBuilderMaterial *slot = currentMaterialSlot();
    if (!slot)
        return;
    OVBuilderMaterial *added = m_builder->addMaterial(slot->group(), slot->subGroup());
    added->setMaterialUuid(DefaultMaterialUuid);
    QTreeWidgetItem *subGroupRow = ui->materialsTreeWidget->currentItem()->parent();
    if (!subGroupRow)
        return;
    auto *row = new QTreeWidgetItem(subGroupRow);
    row->setText(1, QString::number(added->subGroupId()));
    row->setData(0, Qt::UserRole, added->path());
}

void OVBuilderEdit::materialSubGroupBox_valueChanged(int value)
{
    QObject *box = sender();
    if (!box || !m_currentComponent)
        return;
    bool ok = false;
    const int i = box->property("MaterialIndex").toInt(&ok);
    QStringList &paths = m_currentComponent->materialPaths();
    if (!ok || i < 0 || i >= paths.size())
        return;
    QString path = paths.at(i);
    while (!path.isEmpty() && !path.endsWith(QLatin1Char('.')))
        path.chop(1);
    paths[i] = path + QString::number(value);
    rebuild();
}

void OVBuilderEdit::materialAreasEdit_editingFinished()
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit || !m_currentComponent)
        return;
    bool ok = false;
    const int i = edit->property("MaterialIndex").toInt(&ok);
    QStringList &areas = m_currentComponent->materialAreas();
    if (!ok || i < 0)
        return;
    // A missing entry is made when its row is edited.
    while (areas.size() <= i)
        areas.append(QString());
    areas[i] = edit->text();
    rebuild();
}

void OVBuilderEdit::materialComboBox_currentIndexChanged(const QString &name)
{
    QObject *combo = sender();
    OVBuilderMaterial *slot = combo && m_builder
        ? m_builder->findMaterialOfPath(combo->property("Path").toString())
        : nullptr;
    if (slot) {
        OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
        const QList<LTTemplate *> templates
            = store ? store->materialTemplates() : QList<LTTemplate *>();
        if (LTTemplate *t = lastNamed(templates, name, Qt::CaseSensitive)) {
            slot->setMaterialUuid(t->uuid());
            dropMaterialGraph(slot);
        }
    }
    if (m_builder) {
        stopPreviewRender();
        m_builder->buildGraph();
    }
}
