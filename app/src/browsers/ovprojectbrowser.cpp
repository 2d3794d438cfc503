/*
 * Shows the scene's objects, materials, lights and cameras as one tree and, in template mode, the
 * object of a single template as another. Rows and objects refer to each other: a row holds the
 * object's uuid, in template mode also its pointer, and the object holds a plain pointer to its
 * row, which must be cleared before the row is freed. updateObject() and updateMaterial() create a
 * row on the first call and refresh it on later ones. Row updates run with the tree's signals
 * blocked, so that they are not taken for the user's edits. The selection is copied from the core
 * into the tree.
 */
#include "ovprojectbrowser.h"

#include "ovprojectbrowsertreewidget.h"
#include "ui_ovprojectbrowser.h"

#include "ovcore.h"
#include "ovtemplateedit.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltparam.h"
#include "ltparamcrucial.h"
#include "ltui_styleconfig.h"
#include "ltui_whenshown.h"

#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltu_params_choice.h"
#include "nodecamera.h"

#include <QBuffer>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

namespace {

// The tool that applyCameraPCToComboBox() looks up in an object's graph; its status gives the
// parameters behind the choice in a camera's row.
constexpr char cameraToolUuid[] = "{cbc94bac-4f70-4177-8d3f-c6db9a41e46a}";
// Bits of a graph's visibility flags. 0x1001 shows the active mark and no lock; 0 shows no active
// mark and the lock.
constexpr unsigned activeFlag = 0x1;
constexpr unsigned editableFlag = 0x1000;
// Name, active mark, lock mark and node count, in the order of the tree's columns;
// setColumnWidths() relies on there being four.
const int columnWidths[] = {280, 26, 26, 60};

// Keys of the values in a graph's auxiliary data from which a new row takes its place among its
// siblings and its expanded state. Under another key, values already there would not be found.
const QString indexKey = QStringLiteral("projectBrowserTreeWidgetItem_index");
const QString expandedKey = QStringLiteral("projectBrowserTreeWidgetItem_expanded");

QPixmap skinPixmap(const QString &key)
{
    LTStyleConfig *style = LTStyleConfig::instance();
    return style ? style->value<QPixmap>(key) : QPixmap();
}

QPixmap transparentPixmap()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Without an object, or with a graph of another type, the result is 0, which reads as neither
// active nor editable: the row then shows the lock.
unsigned flagsOf(LTNGObject *object)
{
    auto *graph = object ? dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
    return graph ? unsigned(graph->visibilityFlags()) : 0u;
}

// The object must not be null. Without a graph, a parameter container or the key the result is an
// invalid QVariant, which toBool() turns into false and which updateObject() checks before it uses
// an index.
QVariant auxValue(LTNGObject *object, const QString &key)
{
    LTNodes::NodeGraph *graph = object->nodeGraph();
    if (!graph || !graph->paramContainer())
        return QVariant();
    return graph->paramContainer()->auxData().value(key);
}

int totalNodes(LTNGObject *object)
{
    int nodes = 0;
    int second = 0;
    // The call fills in two counts; the rows show only the first.
    object->getTotalNodesCount(nodes, second);
    return nodes;
}

LTTracer::NodeCamera *sceneCamera(OVCore *core)
{
    return core ? dynamic_cast<LTTracer::NodeCamera *>(core->camera()) : nullptr;
}

void setColumnWidths(QTreeWidget *tree)
{
    // The mark columns are narrower than the header's default minimum.
    tree->header()->setMinimumSectionSize(20);
    for (int column = 0; column < 4; ++column)
        tree->setColumnWidth(column, columnWidths[column]);
}

// A root row is merely enabled, so it can be neither selected nor dragged, nor can anything be
// dropped on it. It also carries no uuid, by which releaseRows() tells it from the rows of
// objects.
QTreeWidgetItem *rootRow(QTreeWidgetItem *parent, const QString &text)
{
    auto *row = new QTreeWidgetItem(parent, {text});
    row->setFlags(Qt::ItemIsEnabled);
    return row;
}

} // namespace

OVProjectBrowser::OVProjectBrowser(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , ui(std::make_unique<Ui::OVProjectBrowser>())
    , core(core)
{
    ui->setupUi(this);
    // The Template page lives as a hidden child of the browser while its tab is absent.
    ui->templateTabPage->setParent(this);
    ui->templateTabPage->hide();

    OVProjectBrowserTreeWidget *tree = ui->treeWidget;
    setColumnWidths(tree);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every row is one line of text with its marks. Uniform heights let the view place a row
    // without measuring every row above it: with rows of varying height, each row added to a
    // scene of thousands of objects measured all the rows above the camera's (its selector is
    // placed below them), and a text's thousands of objects took tens of seconds to list.
    tree->setUniformRowHeights(true);
    projectRootItem = new QTreeWidgetItem(tree, {tr("Project")});
    projectRootItem->setFlags(Qt::ItemIsEnabled);
    objectRootItem = rootRow(projectRootItem, tr("Object"));
    materialRootItem = rootRow(projectRootItem, tr("Material"));
    lightRootItem = rootRow(projectRootItem, tr("Light"));
    cameraRootItem = rootRow(projectRootItem, tr("Camera"));
    objectRootItem->setExpanded(true);
    cameraRootItem->setExpanded(true);
    tree->setCore(core);
    connect(tree, &OVProjectBrowserTreeWidget::moveObject, this, &OVProjectBrowser::moveObject);
    // The core's selection can hold several objects, and cloneCoreSelection() marks a row for each
    // of them, which single selection would not allow.
    tree->setSelectionMode(QAbstractItemView::MultiSelection);

    setColumnWidths(ui->templateTreeWidget);
    templateRootItem = new QTreeWidgetItem(ui->templateTreeWidget, {tr("Template")});
    templateRootItem->setFlags(Qt::ItemIsEnabled);

    createPreviewTitleBar();

    // Icons alone: their names are their tool tips' and accessible names'.
    ui->deleteButton->setToolTip(tr("Delete"));
    ui->deleteButton->setAccessibleName(tr("Delete"));
    ui->deleteButton->setIcon(QIcon(skinPixmap(QStringLiteral("delete"))));
    ui->deleteButton->setIconSize(QSize(18, 18));
    ui->saveAsNewTemplateButton->setToolTip(tr("Save as New Template"));
    ui->saveAsNewTemplateButton->setAccessibleName(tr("Save as New Template"));
    ui->saveAsNewTemplateButton->setIcon(QIcon(skinPixmap(QStringLiteral("template_save"))));
    ui->saveAsNewTemplateButton->setIconSize(QSize(18, 18));

    createPropertyButtons();
    if (core) {
        connect(core, &OVCore::objectVisibilityFlagsChanged, this,
            &OVProjectBrowser::objectVisibilityFlagsChanged);
    }

    templateEdit = new OVTemplateEdit(nullptr, core);
    connect(templateEdit, &OVTemplateEdit::templateHasBeenAddedOrUpdated, this,
        &OVProjectBrowser::templateHasBeenAddedOrUpdated);
    ui->templateTabLayout->addWidget(templateEdit);

    // The scroll area and its content are made without a parent: setWidget() and the stacked
    // widget's addWidget() take them over and delete them later.
    settingsScrollArea = new QScrollArea();
    settingsScrollArea->setObjectName(QStringLiteral("settingsScrollArea"));
    settingsScrollArea->setWidgetResizable(true);
    settingsScrollArea->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("settingsScrollAreaContents"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    settingsScrollArea->setWidget(content);
    crucialPanelWhenShown = new LTWhenShown(settingsScrollArea);
    ui->nodesStackedWidget->addWidget(settingsScrollArea);
    ui->nodesStackedWidget->setCurrentWidget(settingsScrollArea);
    ui->tabWidget->setCurrentWidget(ui->propertiesTabPage);

    // Comes last, as it works on pages and tabs that must be in place. The template page has
    // already been taken out above, so this sets the mode and the page of the tree.
    switchToMode(ProjectMode);
}

OVProjectBrowser::~OVProjectBrowser()
{
    // The scene camera keeps its callbacks beyond the browser: leave them, so that a later
    // change of the camera calls nothing of a browser that is gone.
    if (LTTracer::NodeCamera *camera = sceneCamera(core))
        camera->cameraToolParams()->removeFromParamCallbacks(this);
    if (crucialPanel)
        crucialPanel->setInDestruction();
    // The objects outlive the trees: they must not keep pointers to rows about to be freed.
    releaseRows();
}

void OVProjectBrowser::releaseRows()
{
    // Both trees are walked whatever the mode is, since rows made in one mode stay when the
    // browser switches to the other. The casts give the list one common type.
    for (QTreeWidget *tree : {static_cast<QTreeWidget *>(ui->treeWidget),
             static_cast<QTreeWidget *>(ui->templateTreeWidget)}) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem *row = *it;
            if (!row->data(0, UuidRole).isValid())
                continue;
            LTNGObject *object = objectOfRow(row);
            if (!object)
                continue;
            // An object can have an object row and a material row, and this loop meets each
            // separately, so a pointer is cleared only when it names the very row at hand.
            if (object->projectBrowserTreeWidgetItem() == row)
                object->setProjectBrowserTreeWidgetItem(nullptr);
            if (object->projectBrowserMaterialTreeWidgetItem() == row)
                object->setProjectBrowserMaterialTreeWidgetItem(nullptr);
        }
    }
}

LTNGObject *OVProjectBrowser::objectOfRow(QTreeWidgetItem *row)
{
    if (!row)
        return nullptr;
    // Rows made in template mode carry the object's pointer and need no core; the others are
    // looked up by uuid. The stored pointer is used unchecked, so such a row must be removed
    // before its object is freed.
    const QVariant pointer = row->data(0, ObjectPointerRole);
    if (pointer.isValid())
        return static_cast<LTNGObject *>(pointer.value<void *>());
    const QString uuid = row->data(0, UuidRole).toString();
    if (uuid.isEmpty() || !core)
        return nullptr;
    return core->findObjectOfUuid(uuid);
}

void OVProjectBrowser::switchToMode(Modes newMode)
{
    // treeWidget(), newObjectRow() and updateObject() choose their tree, row data and parent by
    // this value, so objects must be added after the switch to the mode they belong to.
    mode = newMode;
    ui->schematicStackedWidget->setCurrentIndex(newMode == TemplateMode ? 1 : 0);
    const int templateTab = ui->tabWidget->indexOf(ui->templateTabPage);
    if (newMode == TemplateMode) {
        // Added only when the page has no tab yet, so switching to the same mode twice changes
        // nothing.
        if (templateTab < 0)
            ui->tabWidget->addTab(ui->templateTabPage, tr("Template"));
    } else if (templateTab >= 0) {
        ui->tabWidget->removeTab(templateTab);
        // removeTab() leaves the page alive but without a place. With the browser as parent it is
        // still deleted along with it, and it can be added again later.
        ui->templateTabPage->setParent(this);
        ui->templateTabPage->hide();
    }
}

// Material rows, the renaming functions, currentObject() and the current row in
// setSelectedObject() use the project tree directly and do not follow the mode.
QTreeWidget *OVProjectBrowser::treeWidget() const
{
    if (mode == TemplateMode)
        return ui->templateTreeWidget;
    return ui->treeWidget;
}

QTreeWidgetItem *OVProjectBrowser::newObjectRow(LTNGObject *object, bool topLevel)
{
    // The row belongs to no tree yet, so filling it emits no signals; the caller has to insert it,
    // or nobody frees it.
    auto *row = new QTreeWidgetItem();
    Qt::ItemFlags flags
        = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    // Only top-level rows can be dragged; the rows of child objects still accept drops.
    if (topLevel)
        flags |= Qt::ItemIsDragEnabled;
    row->setFlags(flags);
    row->setData(0, UuidRole, object->uuid());
    row->setData(0, RowKindRole, int(ObjectRow));
    // Only template rows get the pointer; objectOfRow() prefers it to the uuid when it is there.
    if (mode == TemplateMode)
        row->setData(0, ObjectPointerRole, QVariant::fromValue(static_cast<void *>(object)));
    row->setToolTip(1, tr("Active / Visible"));
    row->setToolTip(2, tr("Locked"));
    return row;
}

void OVProjectBrowser::setMarks(QTreeWidgetItem *row, LTNGObject *object)
{
    const unsigned flags = flagsOf(object);
    row->setIcon(1, markIcon((flags & activeFlag) ? ActiveMark : NoMark));
    // The lock stands for an absent flag: it is shown when the editable bit is not set.
    row->setIcon(2, markIcon((flags & editableFlag) ? NoMark : LockedMark));
}

QIcon OVProjectBrowser::markIcon(Mark mark)
{
    if (mark == NoMark) {
        if (markIcons[NoMark].isNull())
            markIcons[NoMark] = QIcon(transparentPixmap());
        return markIcons[NoMark];
    }
    const QPixmap picture = skinPixmap(
        mark == ActiveMark ? QStringLiteral("templatesaved") : QStringLiteral("lock"));
    // The picture is fetched on every call but turned into an icon only when its cache key differs
    // from the last one. Rows thus share one icon, and a changed skin picture is still picked up.
    if (markIcons[mark].isNull() || markPictureKeys[mark] != picture.cacheKey()) {
        markIcons[mark] = QIcon(picture);
        markPictureKeys[mark] = picture.cacheKey();
    }
    return markIcons[mark];
}

void OVProjectBrowser::addObject(LTNGObject *object)
{
    updateObject(object);
    // An object that is no template instance belongs to the scene, so the template editor lets go
    // of what it was showing.
    if (object && !object->templateInstance())
        templateEdit->setSelectedObject(nullptr);
}

void OVProjectBrowser::updateObject(LTNGObject *object)
{
    if (!object)
        return;
    QTreeWidget *tree = treeWidget();
    QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem();
    if (!row) {
        const QSignalBlocker blocker(tree);
        QTreeWidgetItem *parent = templateRootItem;
        if (mode != TemplateMode) {
            parent = objectRootItem;
            if (LTOVNodes::GraphUtils::isCamera(object->nodeGraph()))
                parent = cameraRootItem;
            // Tested after the camera, so an object that passes both tests is listed under the
            // lights.
            if (LTOVNodes::GraphUtils::isLight(object->nodeGraph(), 1))
                parent = lightRootItem;
        }
        row = newObjectRow(object, true);
        const QVariant index = auxValue(object, indexKey);
        // An index equal to the child count is still valid and appends. With three rows present, 3
        // goes to the end through insertChild(), while 5, a negative or an absent index falls
        // through to addChild().
        if (index.isValid() && index.toInt() >= 0 && index.toInt() <= parent->childCount())
            parent->insertChild(index.toInt(), row);
        else
            parent->addChild(row);
        // An object that cannot be deleted shows a combo box in place of its name. The tree
        // accepts an item widget only for a row it already contains, so this follows the
        // insertion.
        if (!object->canBeDeleted()) {
            auto *box = new QComboBox();
            // The signal below carries just an index, so the box itself has to say which object it
            // stands for.
            box->setProperty("ObjectUUID", object->uuid());
            connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &OVProjectBrowser::cameraComboBoxIndexChanged);
            tree->setItemWidget(row, 0, box);
        }
        // Expanding works only on a row that is already in a tree, hence after the insertion too.
        if (auxValue(object, expandedKey).toBool())
            row->setExpanded(true);
        // Has to be set before the steps below: applyCameraPCToComboBox() finds the box, and
        // updateChildObjects() the parent row, through this pointer.
        object->setProjectBrowserTreeWidgetItem(row);
    }
    {
        const QSignalBlocker blocker(tree);
        setMarks(row, object);
        if (object->canBeDeleted())
            row->setText(0, object->name());
        else
            applyCameraPCToComboBox(object);
        row->setText(3, QString::number(totalNodes(object)));
    }
    updateChildObjects(object);
}

void OVProjectBrowser::updateChildObjects(LTNGObject *object)
{
    QTreeWidgetItem *parentRow = object ? object->projectBrowserTreeWidgetItem() : nullptr;
    if (!parentRow)
        return;
    QTreeWidget *tree = treeWidget();
    // Rows are created or refreshed here, not removed: the row of a child that has left the list
    // stays until something else deletes it.
    for (LTNGObject *child : object->getChildObjectList(false)) {
        const QSignalBlocker blocker(tree);
        QTreeWidgetItem *row = child->projectBrowserTreeWidgetItem();
        if (!row) {
            row = newObjectRow(child, false);
            parentRow->addChild(row);
            setMarks(row, child);
            if (auxValue(child, expandedKey).toBool())
                row->setExpanded(true);
            // Set before the recursion, which returns at once for an object without a row and
            // would leave the grandchildren out.
            child->setProjectBrowserTreeWidgetItem(row);
        }
        row->setText(0, child->name());
        row->setText(3, QString::number(totalNodes(child)));
        updateChildObjects(child);
    }
}

void OVProjectBrowser::addMaterial(LTNGObject *object)
{
    updateMaterial(object);
}

void OVProjectBrowser::updateMaterial(LTNGObject *object)
{
    if (!object)
        return;
    const QSignalBlocker blocker(ui->treeWidget);
    // The material row has a pointer of its own, so an object can be listed under its kind and
    // under "Material" at the same time.
    QTreeWidgetItem *row = object->projectBrowserMaterialTreeWidgetItem();
    if (!row) {
        row = new QTreeWidgetItem(materialRootItem, {object->name()});
        // Material rows can be selected but neither dragged nor used as a drop target.
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        row->setData(0, UuidRole, object->uuid());
        row->setData(0, RowKindRole, int(MaterialRow));
        object->setProjectBrowserMaterialTreeWidgetItem(row);
    }
    row->setText(0, object->name());
    row->setText(3, QString::number(totalNodes(object)));
}

void OVProjectBrowser::setObjectName(LTNGObject *object)
{
    if (!object)
        return;
    // setText() makes the tree emit itemChanged, just as an edit by the user would; the blocker
    // keeps the two apart.
    const QSignalBlocker blocker(ui->treeWidget);
    if (QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem())
        row->setText(0, object->name());
}

void OVProjectBrowser::setMaterialName(LTNGObject *object)
{
    if (!object)
        return;
    const QSignalBlocker blocker(ui->treeWidget);
    if (QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem())
        row->setText(0, object->name());
    if (QTreeWidgetItem *row = object->projectBrowserMaterialTreeWidgetItem())
        row->setText(0, object->name());
}

LTNGObject *OVProjectBrowser::currentObject()
{
    QTreeWidgetItem *row = ui->treeWidget->currentItem();
    if (!row || !core)
        return nullptr;
    return core->findObjectOfUuid(row->data(0, UuidRole).toString());
}

void OVProjectBrowser::setSelectedObject(LTNGObject *object)
{
    if (object) {
        {
            const QSignalBlocker blocker(ui->treeWidget);
            QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem();
            // An object with two rows would otherwise make the current row jump from the material
            // just pressed to its object row.
            if (materialRowPressed && object->projectBrowserMaterialTreeWidgetItem())
                row = object->projectBrowserMaterialTreeWidgetItem();
            // NoUpdate moves only the current row. The selected rows are set as a whole from the
            // core in cloneCoreSelection().
            if (row)
                ui->treeWidget->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        }
        settingsObject = object;
        editableObject = nullptr;
        // A camera that cannot be deleted never becomes the editable object, even with the flag
        // set; a locked object does not either.
        if (object->canBeDeleted() && (flagsOf(object) & editableFlag))
            editableObject = object;
        cloneCoreSelection();
    } else {
        ui->treeWidget->setCurrentItem(nullptr);
        {
            const QSignalBlocker blocker(ui->treeWidget);
            ui->treeWidget->clearSelection();
        }
        // Only the editable object is dropped when the selection is cleared; settingsObject keeps
        // the last object that was selected.
        editableObject = nullptr;
    }
    // Called in both cases and last, after the fields above have taken their new values.
    applyPropertyStates();
}

void OVProjectBrowser::cloneCoreSelection()
{
    QTreeWidget *tree = treeWidget();
    {
        const QSignalBlocker blocker(tree);
        // At once: row by row, each row's deselection looked the row up in the selection model
        // (a few milliseconds per selection in a scene of hundreds of objects).
        tree->clearSelection();
        if (core) {
            for (LTNGObject *object : core->selectedObjects()) {
                // Both rows of an object are marked when it has two; a selected object without a
                // row is passed over.
                if (QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem())
                    row->setSelected(true);
                if (QTreeWidgetItem *row = object->projectBrowserMaterialTreeWidgetItem())
                    row->setSelected(true);
            }
        }
    }
    tree->setUpdatesEnabled(true);
}

void OVProjectBrowser::setTemplateObject(LTNGObject *object)
{
    // Any other object, or another mode, leaves the shown rows as they are and only expands the
    // tree.
    if (object && object->templateInstance() && mode == TemplateMode) {
        const QSignalBlocker blocker(ui->templateTreeWidget);
        // Each pass takes away the first child, so the loop ends only because both branches remove
        // the row.
        while (templateRootItem->childCount() > 0) {
            QTreeWidgetItem *row = templateRootItem->child(0);
            auto *old = static_cast<LTNGObject *>(row->data(0, ObjectPointerRole).value<void *>());
            // When the object still points to this row, the row goes together with the pointers of
            // the object and its children. Otherwise the object has moved on to another row and
            // must keep that pointer.
            if (old && old->projectBrowserTreeWidgetItem() == row)
                deleteTemplateItem(old);
            else
                LTNGObjectRow::deleteTreeRow(row);
        }
        // Creates a row only for an object that has none. That is why the old rows went first:
        // showing the same object again then gives it a fresh row.
        updateObject(object);
        templateEdit->setSelectedObject(object);
        if (QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem())
            ui->templateTreeWidget->setCurrentItem(row);
        LTTemplate *templ = object->getTemplate();
        templateRootItem->setText(
            0, templ && templ->objectInstance() ? tr("Object Template") : tr("Material Template"));
    }
    ui->templateTreeWidget->expandAll();
}

void OVProjectBrowser::deleteTemplateItem(LTNGObject *object)
{
    if (!object)
        return;
    // Children first: deleting a row also deletes the rows below it, so the child objects must
    // have let go of theirs by then.
    for (LTNGObject *child : object->getChildObjectList(false))
        deleteTemplateItem(child);
    QTreeWidgetItem *row = object->projectBrowserTreeWidgetItem();
    // Cleared before the row goes, so that the object never holds a freed row.
    object->setProjectBrowserTreeWidgetItem(nullptr);
    // The blocker accepts null, which is what it gets for an object without a row. The tree is
    // taken from the row, so this does not depend on the mode.
    const QSignalBlocker blocker(row ? row->treeWidget() : nullptr);
    LTNGObjectRow::deleteTreeRow(row);
}

void OVProjectBrowser::applyCameraPCToComboBox(LTNGObject *object)
{
    LTTracer::NodeCamera *camera = sceneCamera(core);
    if (object) {
        if (camera) {
            VAZevir::IParameterContainer *params = camera->cameraToolParams();
            // This runs on each update of a camera's row, so the callback is added only when none
            // with this browser as user data is registered; otherwise every change would be
            // reported several times. The destructor removes it by the same pointer.
            bool registered = false;
            for (const VAZevir::ParameterCallback &callback : params->paramCallbacks())
                registered = registered || callback.userData == this;
            if (!registered)
                params->paramCallbacks().append({&cameraToolParamChange, this});
        }
    } else if (core && core->camera()) {
        // Called with null, the function refreshes the row of the object that owns the scene's
        // camera.
        object = core->findObjectOfNode(core->camera());
    }
    QTreeWidgetItem *row = object ? object->projectBrowserTreeWidgetItem() : nullptr;
    auto *box = row ? qobject_cast<QComboBox *>(ui->treeWidget->itemWidget(row, 0)) : nullptr;
    if (!box)
        return;
    // Clearing, filling and choosing would each emit currentIndexChanged and look like a choice
    // made by the user.
    const QSignalBlocker blocker(box);
    // Emptied before the checks below, so a camera without the tool or the list ends with an empty
    // box instead of outdated entries.
    box->clear();
    const LTOVNodes::ToolDescriptor *tool
        = OVUtilities::getToolOfUuid(object->nodeGraph(), QLatin1String(cameraToolUuid));
    auto *graph = dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph());
    if (!tool || !tool->status || !graph)
        return;
    VAZevir::IParameterContainer *params = nullptr;
    tool->status({graph}, &params);
    // The status function hands over a container of its own, or the object's camera's, which
    // stays (the object's camera need not be the scene's).
    auto *ownCamera
        = dynamic_cast<LTTracer::NodeCamera *>(LTOVNodes::GraphUtils::findCamera(graph));
    const auto cameraParams
        = [](LTTracer::NodeCamera *node) { return node ? node->cameraToolParams() : nullptr; };
    std::unique_ptr<VAZevir::IParameterContainer> owned;
    // Only a container that belongs to neither camera is owned and freed on return. Taking one of
    // the cameras' containers would delete parameters the camera still uses.
    if (params && params != cameraParams(camera) && params != cameraParams(ownCamera))
        owned.reset(params);
    // The list belongs to params and may be freed with it at the end of this function, so the box
    // gets copies of the names and no pointers.
    auto *list = params ? dynamic_cast<VAZevir::ListParameter *>(
                     params->getParamByName(QStringLiteral("adjustmentMode")))
                        : nullptr;
    if (!list)
        return;
    const VAZevir::ListItem *current = list->value();
    // Matched by name: with items A, B and C and a current value named B this becomes 1. Without a
    // current value it stays -1.
    int currentIndex = -1;
    for (int i = 0; i < list->items().size(); ++i) {
        box->addItem(list->items().at(i)->name);
        if (current && list->items().at(i)->name == current->name)
            currentIndex = i;
    }
    // Needed even for -1, because adding the first item to the empty box has already made index 0
    // current.
    box->setCurrentIndex(currentIndex);
}

void OVProjectBrowser::templateHasBeenAddedOrUpdatedSlot(LTTemplate *templ)
{
    // Only the template editor is told; the rows of the trees are not touched here.
    templateEdit->templateHasBeenAddedOrUpdatedSlot(templ);
}

void OVProjectBrowser::on_treeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    (void)current;
    (void)previous;
}
