/*
 * Connects a list of material templates to the store that holds them, with a filter, an info
 * panel, a context menu and title bar actions. Rows carry only a uuid, and the handlers turn it
 * into a template through templateOfUuid when they run, so a row whose template has gone simply
 * yields null. Selecting a row announces the template first and then fills the panel, remembering
 * its uuid in m_infoUuid. Two raw pointers, the default adjective template and its current
 * adjective, outlive a single handler; templateAboutToBeDeleted drops them before the store
 * deletes what they point to.
 */
#include "ovmaterialbrowser.h"

#include "ovcore.h"
#include "ovcustombrowser.h"
#include "ovlocalchanges.h"
#include "ovmaterialpreview.h"
#include "ovmaterialpreviewdialog.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"
#include "ovwebutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "ltu_params_base.h"

#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Stored in the drag kind role of the adjective rows.
const char *const DefaultAdjectiveKind = "Insert:DefaultMaterialAdjective";
// Entry of a graph's auxiliary data that holds the chosen preview shape; the context menu reads it
// and primitiveTriggeredForMaterial writes it.
const char *const PrimitiveKey = "Primitive";

// Follows template, material instance, node graph and parameters, and gives null as soon as one
// link is missing. Callers can therefore pass a null template and test only the result.
VAZevir::IParameterContainer *graphParameters(LTTemplate *t)
{
    LTNGObject *material = t ? t->materialInstance() : nullptr;
    LTNodes::NodeGraph *graph = material ? material->nodeGraph() : nullptr;
    return graph ? graph->paramContainer() : nullptr;
}

// The same walk as graphParameters, ending one link earlier; null for a null template or a
// material without a graph.
LTNodes::NodeGraph *materialGraph(LTTemplate *t)
{
    LTNGObject *material = t ? t->materialInstance() : nullptr;
    return material ? material->nodeGraph() : nullptr;
}

} // namespace

OVMaterialBrowser::OVMaterialBrowser(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    // The panel has nothing to show yet; the first selected material or default adjective brings
    // it up.
    ui.presetsWidget->hide();

    QTreeWidget *tree = ui.materialBrowserTreeWidget;
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
    tree->setIconSize(QSize(45, 30));
    tree->setColumnWidth(0, 350);
    tree->setColumnWidth(1, 30);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);

    ui.adjectivesBrowserTreeWidget->setDragEnabled(true);
    ui.adjectivesBrowserTreeWidget->setDragDropMode(QAbstractItemView::DragOnly);

    ui.treeStackedWidget->setCurrentIndex(0);
    ui.stackedWidget->setCurrentIndex(0);

    // The stretch factors give nearly all space gained by resizing to the first pane. The sizes
    // act as proportions when they do not add up to the splitter's length: 1000 to 200 in 600
    // pixels is about 500 to 100.
    ui.splitter->setStretchFactor(0, 1000);
    ui.splitter->setStretchFactor(1, 1);
    ui.splitter->setSizes({1000, 200});

    ui.customLibraryBrowser->setMaterialMode();

    // Built before the connections, which need the bar's buttons.
    m_bar.build(ui.titleBar);
    connect(m_bar.infoButton, &QToolButton::clicked, this,
        &OVMaterialBrowser::infoTemplateButton_clicked);
    connect(m_bar.addButton, &QToolButton::clicked, this,
        &OVMaterialBrowser::addTemplateButton_clicked);
    connect(m_bar.copyButton, &QToolButton::clicked, this,
        &OVMaterialBrowser::copyTemplateButton_clicked);
    connect(m_bar.saveButton, &QToolButton::clicked, this,
        &OVMaterialBrowser::saveTemplateButton_clicked);
    connect(m_bar.deleteButton, &QToolButton::clicked, this,
        &OVMaterialBrowser::deleteTemplateButton_clicked);
    connect(m_bar.uploadButton, &QToolButton::clicked, this,
        &OVMaterialBrowser::uploadTemplateButton_clicked);
    // Stays off until a row with a template in the store becomes current.
    m_bar.infoButton->setEnabled(false);
}

void OVMaterialBrowser::setCore(OVCore *core)
{
    // Setting the same core again must not connect a second time, or each deletion would be
    // handled twice.
    if (m_core == core)
        return;
    // Runs while m_core still names the old core, since the old store is reached through it.
    // Afterwards deletions in that store no longer reach this browser.
    if (OVTemplateContainer *old = m_core ? m_core->templateContainer() : nullptr)
        disconnect(old, nullptr, this, nullptr);
    m_core = core;
    // A null core is allowed and leaves nothing connected. The lists are not filled here;
    // addDefaultAdjectives is a separate call for the owner.
    if (OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr) {
        connect(store, &OVTemplateContainer::templateAboutToBeDeleted, this,
            &OVMaterialBrowser::templateAboutToBeDeleted);
    }
}

LTTemplate *OVMaterialBrowser::templateOfUuid(const QString &uuid) const
{
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    // An empty uuid, as read from a row without a key or from no row data at all, is answered with
    // null before the store is asked.
    return store && !uuid.isEmpty() ? store->getMaterialTemplateFromUuid(uuid) : nullptr;
}

LTTemplate *OVMaterialBrowser::currentTemplate() const
{
    // Reads the tree and not a remembered selection, so the result can differ between two calls
    // when a signal between them changes the current row or the store.
    const QTreeWidgetItem *item = ui.materialBrowserTreeWidget->currentItem();
    return item ? templateOfUuid(item->data(0, KeyRole).toString()) : nullptr;
}

// While the core blocks focus-out events, the handlers that ask here treat a row as if none were
// chosen. The title bar actions do not ask: they go through selectedObject, which needs only a
// current row and its template.
bool OVMaterialBrowser::admitted(const QTreeWidgetItem *item) const
{
    return item && !item->data(0, KeyRole).toString().isEmpty() && m_core
        && !m_core->blockFocusOutEvents();
}

LTNGObject *OVMaterialBrowser::selectedObject() const
{
    LTTemplate *t = currentTemplate();
    return t ? t->materialInstance() : nullptr;
}

void OVMaterialBrowser::adjustTemplateUI(LTTemplate *t)
{
    m_bar.adjustTo(t);
}

void OVMaterialBrowser::templateHasBeenAddedOrUpdated(LTTemplate *t)
{
    LTNGObject *material = t ? t->materialInstance() : nullptr;
    // The row is reached from the material instance, without a search through the tree. That row
    // may sit in another tree, hence the comparison with this browser's own.
    QTreeWidgetItem *item = material ? material->objectEditorMaterialTreeWidgetItem() : nullptr;
    if (!item || item->treeWidget() != ui.materialBrowserTreeWidget)
        return;
    // The entry follows the template's name, which the editors change in place.
    if (item->text(0) != t->name())
        item->setText(0, t->name());
    // A template without an icon leaves the picture as it is here, unlike a selection, which
    // replaces it with a transparent one.
    if (item == ui.materialBrowserTreeWidget->currentItem() && !t->materialIcon().isNull())
        ui.infoImageLabel->setPixmap(t->materialIcon());
    m_bar.showStatusMark(item, StatusColumn, t);
}

// --- The list, the filter and the pages ----------------------------------------------------------

void OVMaterialBrowser::applyFilter()
{
    QTreeWidget *tree = nullptr;
    // The visible page decides which tree is filtered, so the page has to be switched before this
    // runs. Pages from 2 on mean the custom library's materials.
    switch (ui.treeStackedWidget->currentIndex()) {
    case 0:
        tree = ui.materialBrowserTreeWidget;
        break;
    case 1:
        tree = ui.adjectivesBrowserTreeWidget;
        break;
    default:
        tree = ui.customLibraryBrowser->materialTreeWidget();
        break;
    }
    if (!tree)
        return;
    const QString text = ui.filterEdit->text();
    const int count = tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        // The text may stand anywhere in the name: "gla" keeps both "Glass" and "Fibreglass". An
        // empty text shows every row again.
        const bool shown = text.isEmpty() || item->text(0).contains(text, Qt::CaseInsensitive);
        // Only changes are passed on: hiding a row costs the view far more than asking.
        if (item->isHidden() == shown)
            item->setHidden(!shown);
    }
    // Sorting moves rows to other indexes, so it waits until the loop by index is done.
    tree->sortItems(0, Qt::AscendingOrder);
    // If a row was current, this runs the tree's current-item handler with null; for the material
    // tree that switches the info button off.
    tree->setCurrentItem(nullptr);
}

void OVMaterialBrowser::on_filterEdit_textChanged(const QString &text)
{
    Q_UNUSED(text)
    applyFilter();
}

void OVMaterialBrowser::on_showComboBox_currentIndexChanged(int index)
{
    // A combo box reports -1 when it has no current entry, for instance after being emptied.
    if (index < 0)
        return;
    // Comes before applyFilter, which takes its tree from this index. The filter text stays and is
    // applied to the newly shown list.
    ui.treeStackedWidget->setCurrentIndex(index);
    // The lower panel has no page for the custom library: it keeps the one it shows.
    if (index < ui.stackedWidget->count())
        ui.stackedWidget->setCurrentIndex(index);
    // The bar's buttons act on the material tree's current row, so they are shown only with that
    // page.
    ui.titleBar->setVisible(index == 0);
    applyFilter();
}

// --- The material tree ---------------------------------------------------------------------------

void OVMaterialBrowser::on_materialBrowserTreeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    LTTemplate *t
        = admitted(current) ? templateOfUuid(current->data(0, KeyRole).toString()) : nullptr;
    // Covers a cleared selection, a row that is not admitted and a uuid the store does not know.
    // Only the button changes; the panel keeps the last template's texts.
    if (!t) {
        m_bar.infoButton->setEnabled(false);
        return;
    }
    m_bar.infoButton->setEnabled(true);
    // Copied before the signal, because afterwards neither the row nor the template pointer can be
    // relied on. The code below uses only this copy and the template looked up again from it.
    const QString uuid = current->data(0, KeyRole).toString();
    emit templateHasBeenSelected(t);
    // The receiver may have changed the store.
    t = templateOfUuid(uuid);
    if (!t)
        return;
    adjustTemplateUI(t);

    QPixmap picture = t->materialIcon();
    // Without an icon a transparent picture takes its place, so the previous template's image does
    // not stay beside the new texts.
    if (picture.isNull()) {
        picture = QPixmap(162, 108);
        picture.fill(Qt::transparent);
    }
    ui.infoImageLabel->setPixmap(picture);
    ui.infoTimeRangeLabel->setText(OVTemplateBrowserBar::timeRangeText(t, tr("Universal")));
    ui.infoTagsEdit->setText(t->tags());
    ui.infoStyleEdit->setText(t->style());
    ui.infoAdjectivesEdit->setPlainText(
        OVTemplateBrowserBar::adjectivesText(t, m_core->nlpExtensionEngine()));
    // Ties the panel to this template: templateAboutToBeDeleted compares the uuid with it to
    // decide whether the panel must be emptied.
    m_infoUuid = t->uuid();
    if (ui.presetsWidget->isHidden())
        ui.presetsWidget->show();
}

void OVMaterialBrowser::on_materialBrowserTreeWidget_itemDoubleClicked(
    QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (!admitted(item))
        return;
    // Looked up at the moment of the double click, so a row whose template has left the store
    // opens nothing.
    if (LTTemplate *t = templateOfUuid(item->data(0, KeyRole).toString()))
        openPreviewDialog(t);
}

void OVMaterialBrowser::openPreviewDialog(LTTemplate *t)
{
    // The dialog lives on the stack and is destroyed on return; it borrows the template and the
    // core.
    OVMaterialPreviewDialog dialog(this, t, m_core);
    OVUserPrompts::execDialog(&dialog);
}

void OVMaterialBrowser::on_materialBrowserTreeWidget_customContextMenuRequested(
    const QPoint &position)
{
    if (!m_core)
        return;
    QTreeWidget *tree = ui.materialBrowserTreeWidget;
    QMenu menu(tr("Context menu"), this);
    // Both submenus are added in any case and stay empty when no template is current.
    QMenu *primitives = menu.addMenu(tr("Primitive"));
    QMenu *adjectives = menu.addMenu(tr("Adjectives"));

    // The context menu takes the current row as it is, without the selection's admission.
    if (LTTemplate *t = currentTemplate()) {
        // Sphere is checked when the graph has no stored shape or the template has no graph.
        QString shape = tr("Sphere");
        if (VAZevir::IParameterContainer *parameters = graphParameters(t)) {
            const auto found = parameters->auxData().constFind(QLatin1String(PrimitiveKey));
            if (found != parameters->auxData().constEnd())
                shape = found.value().toString();
        }
        // The group is a child of the menu and is destroyed with it when this handler returns,
        // along with its connection.
        auto *shapes = new QActionGroup(&menu);
        shapes->setExclusive(true);
        for (const QString &name :
            {tr("Sphere"), tr("Cube"), tr("Cylinder"), tr("Cone"), tr("Torus")}) {
            QAction *action = primitives->addAction(name);
            action->setCheckable(true);
            action->setChecked(name == shape);
            shapes->addAction(action);
        }
        connect(shapes, &QActionGroup::triggered, this,
            &OVMaterialBrowser::primitiveTriggeredForMaterial);

        // The template decides which adjectives are offered, the graph which of them are checked.
        // With "Rough" and "Shiny" offered and only "Shiny" in the graph, the second is checked
        // and the first is not.
        const QStringList applied = materialGraph(t)
            ? OVUtilities::getMaterialAdjectives(materialGraph(t))
            : QStringList();
        auto *chosen = new QActionGroup(&menu);
        // Several adjectives can apply at once, so the group is not exclusive; it serves to bring
        // the triggers of its actions into one slot.
        chosen->setExclusive(false);
        for (const LTAdjective *adjective : t->adjectives()) {
            if (!adjective)
                continue;
            QAction *action = adjectives->addAction(adjective->name());
            // The slot reads the name from this data and not from the action's text.
            action->setData(adjective->name());
            action->setCheckable(true);
            action->setChecked(applied.contains(adjective->name()));
            chosen->addAction(action);
        }
        connect(chosen, &QActionGroup::triggered, this,
            &OVMaterialBrowser::adjectiveTriggeredForMaterial);
    }
    OVUserPrompts::execMenu(&menu, tree->viewport()->mapToGlobal(position));
}

void OVMaterialBrowser::primitiveTriggeredForMaterial(QAction *action)
{
    // The template is looked up again here, so the choice goes to the row that is current when the
    // action fires. A null action or a template without a graph ends at the check below.
    LTTemplate *t = action ? currentTemplate() : nullptr;
    VAZevir::IParameterContainer *parameters = graphParameters(t);
    if (!parameters)
        return;
    // The action's text is itself the stored value, and the menu compares it with the shape names
    // the next time it opens.
    parameters->auxData().insert(QLatin1String(PrimitiveKey), action->text());
    requestPreview(t);
}

void OVMaterialBrowser::adjectiveTriggeredForMaterial(QAction *action)
{
    LTTemplate *t = action ? currentTemplate() : nullptr;
    LTNodes::NodeGraph *graph = materialGraph(t);
    if (!graph)
        return;
    const QString name = action->data().toString();
    // Whether to add or remove follows from the graph's present adjectives, not from the action's
    // check mark. Choosing "Shiny" when the graph has it removes it; choosing it again adds it.
    if (OVUtilities::getMaterialAdjectives(graph).contains(name))
        OVUtilities::removeMaterialAdjective(graph, name);
    else
        OVUtilities::addMaterialAdjective(graph, name);
    requestPreview(t);
}

void OVMaterialBrowser::requestPreview(LTTemplate *t)
{
    // No null checks: t, its material instance and m_core must exist. Both callers have already
    // obtained something from the material's graph, which takes all three.
    LTNGObject *material = t->materialInstance();
    // The flag is set before the core is told, so the material is already dirty when the core gets
    // it.
    material->setMaterialPreviewIsDirty(true);
    m_core->materialPreviewNeedsUpdate(material);
}

// --- The default adjectives ----------------------------------------------------------------------

void OVMaterialBrowser::addDefaultAdjectives()
{
    QTreeWidget *tree = ui.adjectivesBrowserTreeWidget;
    // The old rows go even when there is no store or no "Default" template, so the list never
    // shows adjectives of a template that is no longer known.
    tree->clear();
    m_defaultAdjectiveTemplate = nullptr;
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    if (!store)
        return;
    for (LTTemplate *t : store->materialTemplates()) {
        // The comparison is exact and the loop does not stop at a match: of two templates named
        // "Default" the later one is kept.
        if (t && t->name() == QLatin1String("Default"))
            m_defaultAdjectiveTemplate = t;
    }
    if (!m_defaultAdjectiveTemplate)
        return;
    for (const LTAdjective *adjective : m_defaultAdjectiveTemplate->adjectives()) {
        if (!adjective)
            continue;
        auto *item = new QTreeWidgetItem(tree);
        item->setText(0, adjective->name());
        item->setData(0, DragKindRole, QLatin1String(DefaultAdjectiveKind));
        // The name doubles as the key, since the selection handler finds the adjective again by
        // comparing names.
        item->setData(0, KeyRole, adjective->name());
    }
    tree->sortItems(0, Qt::AscendingOrder);
    tree->setCurrentItem(nullptr);
}

void OVMaterialBrowser::on_adjectivesBrowserTreeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!admitted(current) || !m_defaultAdjectiveTemplate)
        return;
    // Rows hold no pointer to their adjective, so it is searched for by name in the template kept
    // by addDefaultAdjectives.
    const QString name = current->data(0, KeyRole).toString();
    bool found = false;
    for (LTAdjective *adjective : m_defaultAdjectiveTemplate->adjectives()) {
        if (!adjective || adjective->name() != name)
            continue;
        ui.infoAltNamesEdit->setText(adjective->alternativeNames());
        ui.infoGroupEdit->setPlainText(adjective->groupName());
        // Kept in a field because the render runs later from the event loop. If several adjectives
        // share the name, the last one stays.
        m_currentDefaultAdjective = adjective;
        found = true;
    }
    // A name the template no longer has starts no render and leaves the earlier adjective and
    // texts in place.
    if (!found)
        return;
    // The selection and the texts are painted before the render blocks the interface.
    QTimer::singleShot(0, this, &OVMaterialBrowser::renderDefaultAdjectivePreview);
    if (ui.presetsWidget->isHidden())
        ui.presetsWidget->show();
}

void OVMaterialBrowser::renderDefaultAdjectivePreview()
{
    // Works on the fields as they are when the timer fires. If the template was announced as
    // deleted after the selection, both pointers are null by now and nothing is rendered; after
    // two quick selections both runs use the later adjective.
    LTNGObject *material
        = m_defaultAdjectiveTemplate ? m_defaultAdjectiveTemplate->materialInstance() : nullptr;
    if (!material || !m_currentDefaultAdjective)
        return;
    // A renderer of this picture's own, gone with it: nothing is cached between selections.
    OVMaterialPreview renderer;
    renderer.setSimplePreviewMode();
    // The returned image is owned here and freed on every way out, including the early return for
    // an empty picture.
    std::unique_ptr<QImage> image(
        renderer.previewMaterialSimpleFor(material, m_currentDefaultAdjective));
    if (!image || image->isNull())
        return;
    // Stretched to the label's present size without keeping the proportions.
    ui.infoAdjectiveImageLabel->setPixmap(QPixmap::fromImage(image->scaled(
        ui.infoAdjectiveImageLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // Tells templateAboutToBeDeleted that there is a picture to remove.
    m_adjectivePictureShown = true;
}

// --- Templates leaving the store -----------------------------------------------------------------

void OVMaterialBrowser::clearInfoPanel()
{
    // Empties the contents but leaves the panel visible. The adjective page's texts and picture
    // are not touched.
    ui.infoImageLabel->setPixmap(QPixmap());
    ui.infoTimeRangeLabel->clear();
    ui.infoAdjectivesEdit->clear();
    ui.infoStyleEdit->clear();
    ui.infoTagsEdit->clear();
    m_bar.infoButton->setEnabled(false);
    // With no uuid remembered, later deletions no longer match the panel.
    m_infoUuid.clear();
}

void OVMaterialBrowser::templateAboutToBeDeleted(bool isObject, LTTemplate *t)
{
    // Object templates are announced through the same signal and have no place in this browser.
    if (isObject || !t)
        return;
    // Both pointers are dropped now, while the template still exists, so a render already queued
    // finds null and stops.
    if (t == m_defaultAdjectiveTemplate) {
        m_defaultAdjectiveTemplate = nullptr;
        m_currentDefaultAdjective = nullptr;
        // The picture was rendered from the departing template's material, so it is removed as
        // well.
        if (m_adjectivePictureShown) {
            ui.infoAdjectiveImageLabel->setPixmap(QPixmap());
            m_adjectivePictureShown = false;
        }
        // The template is still listed while the store announces it: the list is filled again
        // once the deletion is over.
        QTimer::singleShot(0, this, &OVMaterialBrowser::addDefaultAdjectives);
    }
    // The empty test is needed because m_infoUuid is empty while the panel shows nothing, and two
    // empty strings would compare equal. Letter case is ignored, so "{AB...}" and "{ab...}" count
    // as one template.
    const QString uuid = t->uuid();
    if (!uuid.isEmpty() && uuid.compare(m_infoUuid, Qt::CaseInsensitive) == 0)
        clearInfoPanel();
}

// --- The title bar's actions ---------------------------------------------------------------------

void OVMaterialBrowser::infoTemplateButton_clicked()
{
    // Goes from the row to its material and asks that for its valid template; if either is
    // missing, no dialog opens.
    LTNGObject *object = selectedObject();
    if (LTTemplate *t = object ? object->getValidTemplate() : nullptr)
        openPreviewDialog(t);
}

void OVMaterialBrowser::uploadTemplateButton_clicked()
{
    LTNGObject *object = selectedObject();
    // Without a current material there is nothing to upload.
    if (!object || !m_core)
        return;
    m_core->webUtilities()->uploadTemplateToDatabase(object, false);
}

void OVMaterialBrowser::addTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    // Needs a current row with a material as well as a store, though the null argument shows that
    // the row's template is not used as a source.
    if (!store || !selectedObject())
        return;
    store->createMaterialTemplate(nullptr);
}

void OVMaterialBrowser::copyTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    LTNGObject *object = selectedObject();
    LTTemplate *source = object ? object->getValidTemplate() : nullptr;
    if (!store || !source)
        return;
    // Passing the source is what sets this apart from the add action, which passes null.
    LTTemplate *copy = store->createMaterialTemplate(source);
    LTNGObject *copyObject = copy ? copy->materialInstance() : nullptr;
    // Making the copy's row current runs the selection handler, which announces the copy and fills
    // the panel with it. If no copy or no row came back, the selection stays on the source.
    if (QTreeWidgetItem *item
        = copyObject ? copyObject->objectEditorMaterialTreeWidgetItem() : nullptr)
        ui.materialBrowserTreeWidget->setCurrentItem(item);
}

void OVMaterialBrowser::saveTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    LTNGObject *object = selectedObject();
    LTTemplate *t = object ? object->getValidTemplate() : nullptr;
    if (!store || !t)
        return;
    // A refused save changes nothing here: the buttons, the mark and the settings stay.
    if (!store->saveTemplate(object->getValidTemplateObject(), false, false))
        return;
    // Reached only after a successful save; the uuid is what records the template as locally
    // changed.
    OVLocalChanges::mark(t->uuid());
    m_bar.saveButton->setEnabled(false);
    m_bar.copyButton->setEnabled(true);
    // Cleared before the refresh on the next line, so the row's status mark is drawn from the
    // saved state.
    t->setHasUnsavedChanges(false);
    templateHasBeenAddedOrUpdated(t);
}

void OVMaterialBrowser::deleteTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    LTNGObject *object = selectedObject();
    LTTemplate *t = object ? object->getValidTemplate() : nullptr;
    // No clean-up follows here: the store's announcement reaches templateAboutToBeDeleted, which
    // empties the panel and drops the default adjective pointers. t is not used after this call.
    if (store && t)
        store->deleteTemplate(t, true);
}
