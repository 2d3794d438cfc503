/*
 * Resolves list rows to templates by uuid each time one is needed, so a row whose template has
 * left the store leads to an early return instead of a stale pointer. A change of current row is
 * the main path: it sets the title bar, builds the presets panel for a primitive and fills the
 * info page. Edits in that panel go straight to QSettings under a key made from the template's
 * uuid, and are read back when the panel is next built. The panel, its container and its reset
 * state are dropped together, the panel first. The store announces a deletion beforehand, which
 * releases whatever the browser still shows of that template.
 */
#include "ovobjectbrowser.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovobjectpreviewdialog.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"
#include "ovwebutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltparam.h"

#include "ltui_userprompts.h"

#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltu_params_base.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <QBuffer>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The tool whose status hands out a shape's tessellation settings.
const char *const MakeEditableToolUuid = "{26df9804-8bef-4afc-9f65-695a82b846c8}";
// Part of the key under which presets are stored: with another prefix, presets saved earlier are
// no longer found.
const char *const PrimitiveDefaultsPrefix = "PrimitiveDefaults_";

// Primitives are told by their exact name; the category plays no part.
bool isPrimitive(const LTTemplate *t)
{
    // The comparison is exact and case-sensitive: "Sphere" counts as a primitive, "sphere" and
    // "Sphere 2" do not.
    static const QStringList names {QStringLiteral("Sphere"), QStringLiteral("Cone"),
        QStringLiteral("Cube"), QStringLiteral("Torus"), QStringLiteral("Tube")};
    return names.contains(t->name());
}

// Reading in showPresetsFor() and writing in presetsParameterChanged() both build their key here,
// from the same t->uuid() text, so the two meet.
QString presetKey(const QString &uuid)
{
    return QLatin1String(PrimitiveDefaultsPrefix) + uuid;
}

} // namespace

OVObjectBrowser::OVObjectBrowser(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    // setupUi() also connects the slots named on_<widget>_<signal>, so from here on a change in a
    // form widget can call into this object while it is still being built.
    ui.setupUi(this);
    QTreeWidget *tree = ui.objectBrowserTreeWidget;
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
    tree->setIconSize(QSize(45, 30));
    tree->setColumnWidth(0, 230);
    tree->setColumnWidth(1, 120);
    tree->setColumnWidth(2, 30);

    // The categories; those with sub-categories are followed by one entry per sub-category.
    {
        // The first item added to an empty combo box becomes its current one, which would run
        // applyFilter(). That uses m_bar.infoButton, and the bar is only built further down, so
        // the box stays silent while it is filled.
        const QSignalBlocker blocker(ui.showComboBox);
        const QStringList categories {tr("All"), tr("Primitives"), tr("Components"), tr("Houses"),
            tr("Lights"), tr("Plants"), tr("Terrain"), tr("Individual Parts"),
            tr("Scene Descriptions")};
        for (const QString &category : categories) {
            ui.showComboBox->addItem(category);
            QString singular = category;
            // Sub-categories are looked up by the singular name: "Houses" asks for "House", while
            // "Terrain" has no final s and is used as it is.
            if (singular.endsWith(QLatin1Char('s')))
                singular.chop(1);
            for (const QString &sub : OVUtilities::getSubCategoriesForCategory(singular)) {
                // A sub-category entry starts with the first two letters of its category, so one
                // named "Palm" under "Plants" would read "Pl > Palm". applyFilter() rebuilds the
                // same prefix to find all rows of a category, so two categories must not begin
                // with the same two letters.
                ui.showComboBox->addItem(
                    QStringLiteral("%1%2 > %3").arg(category.at(0)).arg(category.at(1)).arg(sub));
            }
        }
        // Index 0 is "All", which applyFilter() takes as no category filter; the browser starts on
        // the entry after it.
        ui.showComboBox->setCurrentIndex(1);
    }

    // With stretch factors of 1000 to 1 nearly all the space gained by a resize goes to the first
    // pane; setSizes() only gives the starting proportion.
    ui.splitter->setStretchFactor(0, 1000);
    ui.splitter->setStretchFactor(1, 1);
    ui.splitter->setSizes({1000, 250});
    ui.presetsWidget->hide();

    // With this policy the tree emits customContextMenuRequested, which the slot connected by name
    // answers.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);

    ui.tesselationLabel->setText(tr("The tessellation for this primitive will be applied when an "
                                    "object in the scene is made editable."));

    m_bar.build(ui.titleBar);
    connect(m_bar.infoButton, &QToolButton::clicked, this,
        &OVObjectBrowser::infoTemplateButton_clicked);
    connect(
        m_bar.addButton, &QToolButton::clicked, this, &OVObjectBrowser::addTemplateButton_clicked);
    connect(m_bar.copyButton, &QToolButton::clicked, this,
        &OVObjectBrowser::copyTemplateButton_clicked);
    connect(m_bar.saveButton, &QToolButton::clicked, this,
        &OVObjectBrowser::saveTemplateButton_clicked);
    connect(m_bar.deleteButton, &QToolButton::clicked, this,
        &OVObjectBrowser::deleteTemplateButton_clicked);
    connect(m_bar.uploadButton, &QToolButton::clicked, this,
        &OVObjectBrowser::uploadTemplateButton_clicked);

    // A browser without a core or store is allowed: it gets no store signals, and templateOfUuid()
    // then gives null for every row.
    if (OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr) {
        connect(store, &OVTemplateContainer::templateAboutToBeDeleted, this,
            &OVObjectBrowser::templateAboutToBeDeleted);
        connect(store, &OVTemplateContainer::showPreviewForUuid, this,
            &OVObjectBrowser::showPreviewForUuid);
    }
}

OVObjectBrowser::~OVObjectBrowser()
{
    // The members are destroyed before QWidget deletes its child widgets. Without this call the
    // container would be freed while the panel, a page of the stacked widget, still pointed to it.
    removePresetsPanel();
}

// The pointer is good only until the store changes, so code that lets others run in between asks
// again by uuid.
LTTemplate *OVObjectBrowser::templateOfUuid(const QString &uuid) const
{
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    return store && !uuid.isEmpty() ? store->getObjectTemplateFromUuid(uuid) : nullptr;
}

void OVObjectBrowser::applyFilter()
{
    QTreeWidget *tree = ui.objectBrowserTreeWidget;
    const QString text = ui.filterEdit->text();
    const int index = ui.showComboBox->currentIndex();
    const int count = tree->topLevelItemCount();

    // What a row's category text must equal, or begin with (first two characters and " >").
    const QString entry = ui.showComboBox->itemText(index);
    // Only the sub-category entries contain '>', so that character decides between an exact
    // comparison and one for a whole category.
    const bool exactEntry = entry.contains(QLatin1Char('>'));
    QString category = entry;
    if (!exactEntry && category.endsWith(QLatin1Char('s')))
        category.chop(1);
    // For "Plants" the category becomes "Plant" and the prefix "Pl >", so rows with the category
    // text "Plant" and rows like "Pl > Palm" both match. With a sub-category entry the prefix is
    // not used.
    const QString prefix = category.left(2) + QStringLiteral(" >");

    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        bool shown = text.isEmpty() || item->text(0).contains(text, Qt::CaseInsensitive);
        if (shown && index != 0) {
            const QString itemCategory = item->text(1);
            shown = exactEntry ? itemCategory == entry
                               : itemCategory == category || itemCategory.startsWith(prefix);
        }
        // Only changes are passed on: hiding a row costs the view far more than asking.
        if (item->isHidden() == shown)
            item->setHidden(!shown);
    }

    // Sorting moves rows, so it waits until the loop over the row indices is done.
    tree->sortItems(0, Qt::AscendingOrder);
    tree->setCurrentItem(nullptr);
    // Clearing the current row makes currentItemChanged disable this button, but the signal does
    // not come when no row was current before, so it is disabled here as well.
    m_bar.infoButton->setEnabled(false);
}

void OVObjectBrowser::clear()
{
    removePresetsPanel();
}

void OVObjectBrowser::removePresetsPanel()
{
    if (m_presetsPanel) {
        // removeWidget() takes the page out of the stack without deleting it, hence the delete
        // that follows. The container goes last because the panel works on it through a plain
        // pointer.
        ui.stackedWidget->removeWidget(m_presetsPanel);
        delete m_presetsPanel;
        m_presetsPanel = nullptr;
    }
    m_presetsContainer.reset();
    m_presetsResetState.reset();
}

LTNGObject *OVObjectBrowser::selectedObject() const
{
    const QTreeWidgetItem *item = ui.objectBrowserTreeWidget->currentItem();
    LTTemplate *t = item ? templateOfUuid(item->data(0, UuidRole).toString()) : nullptr;
    return t ? t->objectInstance() : nullptr;
}

LTTemplate *OVObjectBrowser::actionTemplate(LTNGObject *object) const
{
    return object ? object->getValidTemplate() : nullptr;
}

void OVObjectBrowser::adjustTemplateUI(LTTemplate *t)
{
    m_bar.adjustTo(t);
}

void OVObjectBrowser::templateHasBeenAddedOrUpdated(LTTemplate *t)
{
    LTNGObject *object = t ? t->objectInstance() : nullptr;
    // The row comes from the object's own pointer, not from a search of the list; the check of its
    // tree keeps a row that lives in another tree untouched.
    QTreeWidgetItem *item = object ? object->objectEditorTreeWidgetItem() : nullptr;
    if (!item || item->treeWidget() != ui.objectBrowserTreeWidget)
        return;
    // The entry follows the template's name and category, which the editors change in place.
    if (item->text(0) != t->name())
        item->setText(0, t->name());
    const QString category = OVUtilities::createCategoryText(t);
    if (item->text(1) != category)
        item->setText(1, category);
    m_bar.showStatusMark(item, StatusColumn, t);
}

// --- The list ------------------------------------------------------------------------------------

void OVObjectBrowser::on_filterEdit_textChanged(const QString &text)
{
    // applyFilter() reads the text and the chosen entry from the widgets themselves, so neither
    // this slot nor the next passes its argument on.
    Q_UNUSED(text)
    applyFilter();
}

void OVObjectBrowser::on_showComboBox_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    applyFilter();
}

void OVObjectBrowser::on_objectBrowserTreeWidget_itemClicked(QTreeWidgetItem *item, int column)
{
    // A click needs no work of its own: a new current row is handled in the currentItemChanged
    // slot, and a click on the row that is already current changes nothing.
    Q_UNUSED(item)
    Q_UNUSED(column)
}

void OVObjectBrowser::on_objectBrowserTreeWidget_itemDoubleClicked(
    QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (!item || !m_core || m_core->blockFocusOutEvents())
        return;
    // This only announces the wish; placing the object is left to whoever is connected. A row
    // whose uuid the store does not know emits nothing.
    if (LTTemplate *t = templateOfUuid(item->data(0, UuidRole).toString()))
        emit instantiateObjectTemplateAtCenter(t);
}

void OVObjectBrowser::on_objectBrowserTreeWidget_customContextMenuRequested(const QPoint &position)
{
    // An item view reports the position in viewport coordinates, which is what itemAt() expects
    // and why the viewport, not the tree, maps it to the screen.
    QTreeWidget *tree = ui.objectBrowserTreeWidget;
    m_contextItem = tree->itemAt(position);
    if (!m_contextItem)
        return;
    QMenu menu(tr("Context menu"), this);
    // The action's slot runs while the menu is open and finds its row through m_contextItem, so
    // that has to be set before the menu starts and may be cleared only afterwards.
    menu.addAction(ui.actionObjectPreview);
    OVUserPrompts::execMenu(&menu, tree->viewport()->mapToGlobal(position));
    // The row may be gone once the menu has run: nothing later reads it.
    m_contextItem = nullptr;
}

// --- The info panel and the presets
// ----------------------------------------------------------------

void OVObjectBrowser::on_objectBrowserTreeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    const QString uuid = current ? current->data(0, UuidRole).toString() : QString();
    // Without a row, or while the core blocks, only the button changes: the info panel goes on
    // showing the previous template and m_infoUuid still names it.
    if (uuid.isEmpty() || !m_core || m_core->blockFocusOutEvents()) {
        m_bar.infoButton->setEnabled(false);
        return;
    }
    m_bar.infoButton->setEnabled(true);
    LTTemplate *t = templateOfUuid(uuid);
    // The row names a uuid that is no object template of the store. The panel is hidden and
    // m_infoUuid emptied together, so that the uuid stands for what is visible.
    if (!t) {
        ui.presetsWidget->hide();
        m_infoUuid.clear();
        return;
    }

    if (m_templateMode) {
        emit templateHasBeenSelected(t);
        // The receiver may have changed the store.
        t = templateOfUuid(uuid);
        if (!t)
            return;
    }
    adjustTemplateUI(t);

    if (isPrimitive(t)) {
        // The tab count tells whether the tessellation page is in: one tab means it is out, so
        // going from one primitive to the next does not add it twice.
        if (ui.tabWidget->count() == 1)
            ui.tabWidget->addTab(ui.tessellationPage, tr("Tessellation"));
        showPresetsFor(t);
    } else if (ui.tabWidget->count() > 1) {
        // removeTab() does not delete the page, so it can be added again for the next primitive.
        // The presets panel on it also stays alive, and with it m_presetsUuid.
        ui.tabWidget->removeTab(1);
    }

    fillTemplatePage(t);
    m_infoUuid = t->uuid();
    ui.presetsWidget->show();
}

void OVObjectBrowser::showPresetsFor(LTTemplate *t)
{
    LTNGObject *object = t->objectInstance();
    auto *graph = object ? dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
    const LTOVNodes::ToolDescriptor *tool
        = graph ? OVUtilities::getToolOfUuid(graph, QLatin1String(MakeEditableToolUuid)) : nullptr;
    if (!tool || !tool->status)
        return;
    // The tool fills this in; a result of 0 counts as having no settings to offer.
    VAZevir::IParameterContainer *handed = nullptr;
    const int status = tool->status(QList<const LTOVNodes::OVNodeGraph *> {graph}, &handed);
    // The status hands the container over to its caller.
    std::unique_ptr<VAZevir::IParameterContainer> container(handed);
    // The container is already owned at this point, so one handed over along with status 0 is
    // freed on return. The previous panel has not been touched yet and stays.
    if (status == 0 || !container)
        return;

    // This has to come before the assignment below, which frees the old container while the old
    // panel would still be editing it.
    removePresetsPanel();
    m_presetsContainer = std::move(container);
    m_presetsPanel = new LTParam(m_presetsContainer.get(), 0, -1, true);
    m_presetsPanel->setHideDescription(true);
    // The state is taken before a stored preset is loaded, so Reset goes back to the values the
    // tool gave and not to the last saved ones.
    m_presetsResetState.reset(m_presetsPanel->storeParamState());

    const QString key = presetKey(t->uuid());
    QSettings settings;
    // A preset that cannot be read is only reported: the panel is shown all the same, and the
    // stored text stays until the next edit overwrites it.
    if (settings.contains(key)) {
        QString error;
        if (!OVUtilities::loadTessellationPreset(
                settings.value(key).toString(), m_presetsContainer.get(), &error)) {
            qWarning() << "OVObjectBrowser: the tessellation preset" << key
                       << "cannot be read:" << error;
        }
    }
    ui.stackedWidget->addWidget(m_presetsPanel);
    ui.stackedWidget->setCurrentWidget(m_presetsPanel);
    // Connected only after the state has been loaded, so that building the panel does not write to
    // the settings.
    connect(m_presetsPanel, &LTParam::parameterChanged, this,
        &OVObjectBrowser::presetsParameterChanged);
    m_presetsUuid = t->uuid();
    ui.tesselationLabel->show();
    ui.tesselationResetButton->show();
}

void OVObjectBrowser::fillTemplatePage(LTTemplate *t)
{
    QPixmap picture = t->objectIcon();
    // A template without an icon gets an empty picture of 135 by 75 pixels, which also replaces
    // the icon of the template shown before.
    if (picture.isNull()) {
        picture = QPixmap(135, 75);
        picture.fill(Qt::transparent);
    }
    ui.infoImageLabel->setPixmap(picture);

    ui.infoTimeRangeLabel->setText(OVTemplateBrowserBar::timeRangeText(t, tr("Universal")));
    ui.infoTagsEdit->setText(t->tags());
    ui.infoStyleEdit->setText(t->style());
    ui.infoAdjectivesEdit->setPlainText(
        OVTemplateBrowserBar::adjectivesText(t, m_core ? m_core->nlpExtensionEngine() : nullptr));
}

void OVObjectBrowser::presetsParameterChanged(VAZevir::IParameterContainer *container)
{
    if (!m_presetsPanel || !container)
        return;
    VAZevir::IParameterContainer *own = m_presetsPanel->parameterContainer();
    // The signal may name the panel's own container or the one its first parameter belongs to, and
    // both count as this panel's. Since container is not null here, a panel without a container
    // never matches.
    bool ours = container == own;
    if (!ours && own) {
        const QList<VAZevir::ParameterList> &lists = own->paramLists();
        if (!lists.isEmpty() && !lists.first().parameters.isEmpty()) {
            const VAZevir::Parameter *first = lists.first().parameters.first();
            ours = first && first->container() == container;
        }
    }
    if (!ours)
        return;

    // Every accepted change is stored at once, and what is stored is the panel's whole container,
    // whichever of the two containers the signal named.
    QSettings().setValue(presetKey(m_presetsUuid), OVUtilities::tessellationPresetText(own));
    // Refreshing the controls could make the panel report a change again and lead straight back
    // into this slot, so its signals are held back meanwhile.
    const QSignalBlocker blocker(m_presetsPanel);
    m_presetsPanel->applyParamStateToUI();
}

void OVObjectBrowser::on_tesselationResetButton_clicked()
{
    if (!m_presetsResetState || !m_presetsPanel)
        return;
    {
        // Loading may touch many parameters. With the panel silent, the one call after this block
        // stores the result once. Reset thus saves the initial values as the preset; it does not
        // remove the settings key.
        const QSignalBlocker blocker(m_presetsPanel);
        m_presetsPanel->loadParamState(m_presetsResetState.get());
    }
    presetsParameterChanged(m_presetsPanel->parameterContainer());
}

void OVObjectBrowser::templateAboutToBeDeleted(bool isObject, LTTemplate *t)
{
    if (!isObject || !t)
        return;
    const QString uuid = t->uuid();
    const auto same = [&uuid](const QString &other) {
        // An empty uuid matches nothing; otherwise a template without one would match the empty
        // m_presetsUuid or m_infoUuid of a browser that shows nothing.
        return !uuid.isEmpty() && uuid.compare(other, Qt::CaseInsensitive) == 0;
    };
    // Presets and information are tested separately because they can belong to different
    // templates: after a move from "Cube" to a plant, the panel kept is still the cube's while the
    // info page shows the plant.
    if (same(m_presetsUuid)) {
        removePresetsPanel();
        m_presetsUuid.clear();
    }
    if (same(m_infoUuid)) {
        ui.presetsWidget->hide();
        m_infoUuid.clear();
    }
    // The menu may still be open at this moment; with the row dropped, its preview action does
    // nothing.
    if (m_contextItem && same(m_contextItem->data(0, UuidRole).toString()))
        m_contextItem = nullptr;
}

// --- The title bar's actions ---------------------------------------------------------------------

void OVObjectBrowser::infoTemplateButton_clicked()
{
    LTNGObject *object = selectedObject();
    if (!object)
        return;
    LTTemplate *t = object->getValidTemplate();
    if (!t)
        return;
    // The preview builds the template's object from its graph: load it on first use.
    OVUtilities::checkForValidTemplateNodeGraph(m_core, object);
    showPreviewForUuid(t->uuid());
}

void OVObjectBrowser::on_actionObjectPreview_triggered()
{
    // Outside a running context menu there is no context row, so triggering the action has no
    // effect.
    if (m_contextItem)
        runPreview(templateOfUuid(m_contextItem->data(0, UuidRole).toString()));
}

void OVObjectBrowser::showPreviewForUuid(QString uuid)
{
    runPreview(templateOfUuid(uuid));
}

void OVObjectBrowser::runPreview(LTTemplate *t)
{
    if (!t || !m_core)
        return;
    // The dialog lives on the stack and is gone when this function returns, so nothing may keep a
    // pointer to it.
    OVObjectPreviewDialog dialog(this, t, m_core);
    OVUserPrompts::execDialog(&dialog);
}

void OVObjectBrowser::uploadTemplateButton_clicked()
{
    LTNGObject *object = selectedObject();
    if (!object || !m_core)
        return;
    // The upload sends the template's file, which a save writes from its graph: load it first.
    OVUtilities::checkForValidTemplateNodeGraph(m_core, object);
    m_core->webUtilities()->uploadTemplateToDatabase(object, true);
}

void OVObjectBrowser::addTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    // The current row only decides whether the action runs; it is not used as a source, which is
    // why null is passed where copyTemplateButton_clicked() passes a template.
    if (!store || !selectedObject())
        return;
    store->createObjectTemplate(nullptr);
}

void OVObjectBrowser::copyTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    LTNGObject *object = selectedObject();
    if (!store || !object)
        return;
    OVUtilities::checkForValidTemplateNodeGraph(m_core, object);
    // Taken after the graph check, so the copy starts from the template as it stands once its
    // graph has been seen to.
    LTTemplate *source = actionTemplate(object);
    if (!source)
        return;
    LTTemplate *copy = store->createObjectTemplate(source);
    LTNGObject *copyObject = copy ? copy->objectInstance() : nullptr;
    // Making the copy's row current runs the currentItemChanged slot, which moves the info panel
    // and the title bar over to the copy. Without a row for the copy the current row stays.
    if (QTreeWidgetItem *item = copyObject ? copyObject->objectEditorTreeWidgetItem() : nullptr)
        ui.objectBrowserTreeWidget->setCurrentItem(item);
}

void OVObjectBrowser::saveTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    LTNGObject *object = selectedObject();
    if (!store || !object)
        return;
    OVUtilities::checkForValidTemplateNodeGraph(m_core, object);
    LTTemplate *t = actionTemplate(object);
    if (!t)
        return;
    // A refused save changes nothing here: the buttons, the mark and the settings stay.
    if (!store->saveTemplate(object->getValidTemplateObject(), true, false))
        return;
    OVLocalChanges::mark(t->uuid());
    m_bar.saveButton->setEnabled(false);
    m_bar.copyButton->setEnabled(true);
    // The flag has to be cleared before the call below, which sets the status mark and the save
    // button from it.
    t->setHasUnsavedChanges(false);
    templateHasBeenAddedOrUpdated(t);
}

void OVObjectBrowser::deleteTemplateButton_clicked()
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    // Nothing of the panels is cleaned up here: templateAboutToBeDeleted() does that when the
    // store announces the deletion.
    LTTemplate *t = actionTemplate(selectedObject());
    if (store && t)
        store->deleteTemplate(t, true);
}
