/*
 * Drives the editor page for a template's builder document: a tree of components, a settings panel
 * for the current one, material lists, a render preview and a list of component scripts to drag
 * in. adjustUI takes an object, reads its template's text into the builder, and showDocument fills
 * the tree and selects the root, which in turn fills the panel. Edits change the current component
 * and pass through rebuild, which stops a running render, rebuilds the graph and queues a
 * write-back of the document into the template. Builder, tree items and preview refer to the same
 * components, so code that removes components or graphs first makes the attributes editor and the
 * render let go of them. setCore has to run before a document can be shown.
 */
#include "ovbuilderedit.h"

#include "ui_ovbuilderedit.h"

#include "ovbuildertreewidget.h"
#include "ovbuildervariablesedit.h"
#include "ovcomponentattributesedit.h"
#include "ovcomponentpreview.h"
#include "ovcore.h"
#include "ovsceneview.h"
#include "ovscript.h"
#include "ovscriptengine.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_nodegraph.h"
#include "ltu_params_base.h"
#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The tags of a schematic item in column 0: the kind text and the component id.
using OVComponentRows::ComponentKind;
using OVComponentRows::KindRole;
// Component rows carry the component id, script rows the script uuid, under the key role.
constexpr int IdRole = OVComponentRows::KeyRole;
// Name given to a new document's base component. The settings panel compares the tree text with it
// to decide whether position and rotation are locked.
const QString BaseAreaName = QStringLiteral("Base Area");
// Script looked up by exact name when a new document needs its base component; without it
// newDocument fails.
const QString FloorScriptName = QStringLiteral("Floor");
const int NameColumn = 0;
const int ActiveColumn = 1;
// Scene view drawing flags of the components preview turned off: the information text and the
// direction gizmo.
const int HiddenComponentsPreviewFlags = 0x1000 | 0x2000 | 0x4000;
// Rotations the settings panel takes, in degrees.
const double RotationLimit = 360.0;

QPixmap activeMark()
{
    return LTStyleValue<QPixmap>(QStringLiteral("templatesaved"));
}

// Returns a transparent picture instead of an empty icon, so an inactive row still has an icon of
// a definite size in the active column.
QPixmap inactiveMark()
{
    QPixmap mark(20, 20);
    mark.fill(Qt::transparent);
    return mark;
}

void setMark(QTreeWidgetItem *item, const QPixmap &mark)
{
    item->setIcon(ActiveColumn, QIcon(mark));
}

// Filling the panel must not look like a user edit. The earlier blocking state is put back rather
// than plain false, so a caller that had already blocked the widget stays blocked.
void setTextBlocked(QLineEdit *edit, const QString &text)
{
    const bool blocked = edit->blockSignals(true);
    edit->setText(text);
    edit->blockSignals(blocked);
}

// Without the block, showing a component's rotation would run the valueChanged slot, which writes
// to the component and rebuilds the graph.
void setValueBlocked(QDoubleSpinBox *box, double value)
{
    const bool blocked = box->blockSignals(true);
    box->setValue(value);
    box->blockSignals(blocked);
}

// Without the block, showing a component's position mode would run the index slot and rebuild the
// graph.
void setIndexBlocked(QComboBox *combo, int index)
{
    const bool blocked = combo->blockSignals(true);
    combo->setCurrentIndex(index);
    combo->blockSignals(blocked);
}

// The last number of a material path ("group.subgroup.index"); 0 without one.
int lastNumberOfPath(const QString &path)
{
    // A path without a dot counts as one section. For example "a.b.7" gives 7 and "7" gives 7,
    // while "a.b" ends in "b", fails to convert and gives 0.
    bool ok = false;
    const int number = path.section(QLatin1Char('.'), -1).toInt(&ok);
    return ok ? number : 0;
}

} // namespace

// Sets up the form and the buttons that are created in code. It works without a core: the builder,
// the component signals and the list contents follow in setCore.
OVBuilderEdit::OVBuilderEdit(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::OVBuilderEdit)
{
    ui->setupUi(this);

    QTreeWidget *tree = ui->schematicTreeWidget;
    tree->setColumnWidth(NameColumn, 360);
    tree->setColumnWidth(ActiveColumn, 40);
    tree->setEditTriggers(QAbstractItemView::DoubleClicked);

    // The render controls.
    LTTitleBar *previewBar = ui->previewTitleBar;
    previewBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_renderButton = new QToolButton;
    m_renderButton->setObjectName(QStringLiteral("renderButton"));
    m_renderButton->setText(tr("Render"));
    // The width is fixed while the text is "Render", so the bar does not shift when renderPreview
    // changes the text to "Stop".
    m_renderButton->setFixedWidth(m_renderButton->sizeHint().width());
    previewBar->addToolButton(m_renderButton);
    connect(m_renderButton, &QToolButton::clicked, this, &OVBuilderEdit::renderPreview);
    m_qualityComboBox = new QComboBox;
    m_qualityComboBox->setObjectName(QStringLiteral("qualityComboBox"));
    // The order matters: renderPreview casts the selected index straight to
    // LTTracer::RenderQuality. A new entry or another order has to match that enumeration.
    m_qualityComboBox->addItems(
        {tr("Preview"), tr("Fast"), tr("Normal"), tr("High"), tr("Highest"), tr("Ultra")});
    m_qualityComboBox->setCurrentIndex(0);
    previewBar->addWidget(m_qualityComboBox);
    previewBar->addSeparator();
    auto *timeLabel = new QLabel(tr("Time:"));
    previewBar->addWidget(timeLabel);
    m_timeEdit = new QTimeEdit;
    m_timeEdit->setObjectName(QStringLiteral("timeEdit"));
    m_timeEdit->setTime(QTime(16, 0));
    previewBar->addWidget(m_timeEdit);
    previewBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The tree commands.
    LTTitleBar *schematicBar = ui->schematicTitleBar;
    schematicBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_newButton = new QToolButton;
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_newButton->setText(tr("New"));
    schematicBar->addToolButton(m_newButton);
    connect(m_newButton, &QToolButton::clicked, this, &OVBuilderEdit::createNew);
    schematicBar->addSeparator();
    m_deleteButton = new QToolButton;
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setText(tr("Del"));
    schematicBar->addToolButton(m_deleteButton);
    connect(m_deleteButton, &QToolButton::clicked, this, &OVBuilderEdit::deleteComponent);
    m_reloadComponentButton = new QToolButton;
    m_reloadComponentButton->setObjectName(QStringLiteral("reloadComponentButton"));
    m_reloadComponentButton->setIcon(
        LTStyleIcon(QStringLiteral("ResetTransformsIcon")));
    m_reloadComponentButton->setToolTip(tr("Reload Component"));
    schematicBar->addToolButton(m_reloadComponentButton);
    connect(m_reloadComponentButton, &QToolButton::clicked, this, &OVBuilderEdit::reloadComponent);
    schematicBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Both commands act on the current component, so they stay off until a tree item is made
    // current.
    m_deleteButton->setEnabled(false);
    m_reloadComponentButton->setEnabled(false);

    // Column widths, the material list's pictures and its title bar.
    ui->materialsTreeWidget->setColumnWidth(0, 150);
    ui->materialsTreeWidget->setColumnWidth(1, 60);
    ui->materialsFacesTreeWidget->setColumnWidth(0, 100);
    ui->materialsFacesTreeWidget->setColumnWidth(1, 60);
    ui->materialListTreeWidget->setIconSize(QSize(45, 30));
    LTTitleBar *materialBar = ui->materialListTitleBar;
    materialBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_addMaterialButton = new QToolButton;
    m_addMaterialButton->setObjectName(QStringLiteral("addMaterialButton"));
    m_addMaterialButton->setText(tr("+"));
    m_addMaterialButton->setToolTip(tr("Add Material"));
    materialBar->addToolButton(m_addMaterialButton);
    m_reloadMaterialsButton = new QToolButton;
    m_reloadMaterialsButton->setObjectName(QStringLiteral("reloadMaterialsButton"));
    m_reloadMaterialsButton->setIcon(
        LTStyleIcon(QStringLiteral("ResetTransformsIcon")));
    m_reloadMaterialsButton->setToolTip(tr("Reload Materials"));
    materialBar->addToolButton(m_reloadMaterialsButton);
    materialBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Called only after both material buttons have been created.
    connectMaterialButtons();

    // The available components: a drag source only, reloaded from a button in its header.
    QTreeWidget *components = ui->componentsTreeWidget;
    components->setDragEnabled(true);
    components->setAcceptDrops(false);
    components->setDragDropMode(QAbstractItemView::DragOnly);
    components->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    components->header()->setDefaultAlignment(Qt::AlignCenter);
    // The button is a plain child of the header and belongs to no layout. The event filter
    // installed below gives it its place on each resize of the header.
    m_reloadComponentsButton = new QToolButton(components->header());
    m_reloadComponentsButton->setObjectName(QStringLiteral("reloadComponentsButton"));
    m_reloadComponentsButton->setIcon(
        LTStyleIcon(QStringLiteral("ResetTransformsIcon")));
    m_reloadComponentsButton->setToolTip(tr("Reload Components"));
    m_reloadComponentsButton->setAutoRaise(true);
    connect(
        m_reloadComponentsButton, &QToolButton::clicked, this, &OVBuilderEdit::updateComponentList);
    // Keeps the header at least as high as the button needs, because the filter stretches the
    // button to the header's height.
    components->header()->setMinimumHeight(m_reloadComponentsButton->sizeHint().height());
    components->header()->installEventFilter(this);

    // Rotations in degrees, a full turn either way.
    for (QDoubleSpinBox *box : {ui->rotationXSpinBox, ui->rotationYSpinBox, ui->rotationZSpinBox}) {
        box->setRange(-RotationLimit, RotationLimit);
        box->setDecimals(2);
        box->setSingleStep(1.0);
    }

    // The splitter shares out its real space in proportion to these numbers: with 650 pixels to
    // divide, 1000 and 300 become 500 and 150.
    ui->vertSplitter->setSizes({1000, 300});
    ui->horSplitter->setSizes({1000, 500});
    ui->bottomSplitter->setSizes({1000, 500});
    ui->tabWidget->setCurrentWidget(ui->schematicTab);
}

// The order counts: the render stops before the builder goes, both editors are emptied while the
// builder still exists, and the form structure goes last because the steps before it reach the
// widgets through it.
OVBuilderEdit::~OVBuilderEdit()
{
    stopPreviewRender();
    // The editor lets go of the shown component before the builder deletes it.
    ui->attributesEdit->setComponent(nullptr);
    ui->variablesEdit->adjustUI(nullptr);
    delete m_builder;
    m_builder = nullptr;
    delete ui;
}

// Takes effect once, with the first non-null core. Later calls return early, so the signals are
// not connected twice and the builder is not replaced under a shown document.
void OVBuilderEdit::setCore(OVCore *core)
{
    if (!core || m_core)
        return;
    m_core = core;
    ui->schematicTreeWidget->setCore(core);
    m_builder = new OVBuilder(core, core->nlpExtensionEngine(), QStringLiteral("meter"));
    ui->previewWidget->setCore(core, m_builder);
    ui->componentsPreview->setCore(core, nullptr);
    if (OVSceneView *view = ui->componentsPreview->sceneView())
        view->disableDrawFlags(HiddenComponentsPreviewFlags);

    // The tree widget only reports drops and moves; the slots here change the builder and then the
    // items.
    connect(ui->schematicTreeWidget, &OVBuilderTreeWidget::componentScriptDroppedOnItem, this,
        &OVBuilderEdit::addComponentScriptAsChild);
    connect(ui->schematicTreeWidget, &OVBuilderTreeWidget::moveComponent, this,
        &OVBuilderEdit::moveComponent);
    connect(ui->attributesEdit, &OVComponentAttributesEdit::attributeChanged, this,
        &OVBuilderEdit::componentAttributeChanged);
    connect(ui->variablesEdit, &OVBuilderVariablesEdit::attributeChanged, this,
        &OVBuilderEdit::componentAttributeChanged);

    // The lists are filled here because m_core is null until now, and the component list takes its
    // scripts from the core's script engine.
    updateMaterialList();
    updateComponentList();
}

// Keeps the reload button at the right edge of the component list's header. With a header 200 wide
// and a button 24 wide, the button starts at 176. The event is still passed on, so the header
// handles its own resize as usual.
bool OVBuilderEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_reloadComponentsButton
        && watched == ui->componentsTreeWidget->header()) {
        QHeaderView *header = ui->componentsTreeWidget->header();
        const QSize size = m_reloadComponentsButton->sizeHint();
        m_reloadComponentsButton->setGeometry(
            header->width() - size.width(), 0, size.width(), header->height());
    }
    return QWidget::eventFilter(watched, event);
}

void OVBuilderEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

// --- Loading
// ---------------------------------------------------------------------------------------

LTTemplate *OVBuilderEdit::currentTemplate() const
{
    // Asked anew on each call instead of being stored, so the callers have to expect null, both
    // without an object and when the object has no valid template.
    return m_currentObject ? m_currentObject->getValidTemplate() : nullptr;
}

// Empties the editors, the trees and the preview before the builder, since they show components
// that belong to it. The builder's variables are not touched here: callers that start another
// document call clearVariables themselves. It also works before setCore, when there is no builder.
void OVBuilderEdit::clearDocument()
{
    // The shown component must stay alive while it is shown, and no render may trace the scene
    // that is cleared.
    ui->attributesEdit->setComponent(nullptr);
    stopPreviewRender();
    m_currentComponent = nullptr;
    ui->previewWidget->setSelectedObject(nullptr);
    ui->schematicTreeWidget->clear();
    ui->materialsTreeWidget->clear();
    ui->materialsFacesTreeWidget->clear();
    ui->previewWidget->clear();
    if (m_builder)
        m_builder->clear();
}

// Switches the page to another object. It ends in one of three states: disabled, when there is no
// usable builder document; a new document, when the template's text is empty; or the document read
// from that text.
void OVBuilderEdit::adjustUI(LTNGObject *object)
{
    // An edit still waiting for its write-back belongs to the document being left.
    flushPendingWriteBack();

    // Must come after the flush, because writeBack compares the template of m_currentObject with
    // the one it is to store into.
    m_currentObject = object;
    clearDocument();

    LTTemplate *templ = currentTemplate();
    if (!m_builder || !templ || !templ->useInstanceBuilderXML()) {
        // The object is kept when its template is valid but uses no builder document, and dropped
        // when there is no valid template.
        m_currentObject = templ ? m_currentObject : nullptr;
        ui->variablesEdit->adjustUI(nullptr);
        setEnabled(false);
        return;
    }
    setEnabled(true);
    ui->tabWidget->setEnabled(true);
    ui->attributesEdit->setEnabled(true);
    // The template names the builder's origin, so that the consent rule for downloaded
    // templates covers their documents.
    m_builder->setSourceTemplateUuid(templ->uuid());

    const QString text = templ->instanceBuilderXML();
    // An empty text means that the template has no document yet. The new one is stored at once,
    // and only if it could be created, so a failed start leaves the text empty.
    if (text.isEmpty()) {
        if (newDocument())
            templ->setInstanceBuilderXML(m_builder->writeToString());
        return;
    }

    // clearDocument leaves the variables in place, so those of the previous document have to go
    // before the new text is read.
    m_builder->clearVariables();
    if (!m_builder->readFromString(text) || !m_builder->baseComponent()) {
        // The text stays as it is; nothing is shown that could be written over it.
        clearDocument();
        ui->variablesEdit->adjustUI(nullptr);
        // With no current object, currentTemplate returns null and writeBack ends early, which is
        // what protects the unreadable text from being replaced.
        m_currentObject = nullptr;
        setEnabled(false);
        return;
    }
    showDocument(m_builder->baseComponent());
}

// Shared by loaded and new documents. It hands the base component to the builder together with the
// preview's graph, then builds the views from the component tree.
void OVBuilderEdit::showDocument(OVComponent *base)
{
    ui->tabWidget->setEnabled(true);
    ui->attributesEdit->setEnabled(true);
    m_builder->setBaseComponent(base, ui->previewWidget->graph());

    // The item tree is completed before it is added to the widget. Items outside a tree widget
    // emit no itemChanged, so setting their names and marks does not reach the slots here.
    QTreeWidgetItem *root = makeItem(base, true);
    buildSchematicTree(root, base);
    buildMaterialsTree();
    ui->schematicTreeWidget->addTopLevelItem(root);

    ui->previewWidget->attributeChanged();
    ui->schematicTreeWidget->expandToDepth(1);
    // Makes the root current, which runs the currentItemChanged slot and thereby sets
    // m_currentComponent and fills the settings panel.
    ui->schematicTreeWidget->setCurrentItem(root);
    ui->variablesEdit->adjustUI(m_builder);
}

// The first Component script with exactly this name wins. The result is called "Base Area" and not
// after its script, since this serves to make the base of a new document.
OVComponent *OVBuilderEdit::createComponentOfName(const QString &name)
{
    if (!m_core || !m_builder || !m_core->scriptEngine())
        return nullptr;
    const QList<OVScript *> scripts
        = m_core->scriptEngine()->getScriptListOfType(OVScript::Component);
    for (OVScript *script : scripts) {
        if (script->name() != name)
            continue;
        return componentFromScript(script, BaseAreaName);
    }
    return nullptr;
}

// The caller has to make sure that the script and m_builder exist. The component carries the
// script's uuid, by which reloadComponent later finds its script again.
OVComponent *OVBuilderEdit::componentFromScript(OVScript *script, const QString &name)
{
    OVComponent *component
        = m_builder->createComponent(script->className(), script->code(), script->uuid());
    component->setName(name);
    return component;
}

// Replaces the shown document by one that holds only a base component made from the "Floor"
// script. It returns false, with the tabs and the attributes editor disabled, if there is no such
// component; storing the text is left to the caller.
bool OVBuilderEdit::newDocument()
{
    if (!m_builder)
        return false;
    // The preview shows nothing of the cleared document; the new one's build turns updates on.
    ui->previewWidget->setDisablePreviewUpdates(true);
    clearDocument();
    m_builder->clearVariables();

    OVComponent *base = createComponentOfName(FloorScriptName);
    if (!base) {
        qWarning("No Component script named \"Floor\"");
        ui->previewWidget->setDisablePreviewUpdates(false);
        ui->variablesEdit->adjustUI(nullptr);
        ui->tabWidget->setEnabled(false);
        ui->attributesEdit->setEnabled(false);
        return false;
    }
    showDocument(base);
    return true;
}

void OVBuilderEdit::createNew()
{
    LTTemplate *templ = currentTemplate();
    if (!templ || !templ->useInstanceBuilderXML())
        return;
    newDocument();
}

// Makes the tree row of one component and links both ways: the row stores the component's id, and
// the component stores a pointer to the row. The root gets no drag flag, so the base component
// cannot be dragged away, but it accepts drops like the others.
QTreeWidgetItem *OVBuilderEdit::makeItem(OVComponent *component, bool root)
{
    auto *item = new QTreeWidgetItem;
    item->setText(NameColumn, component->name());
    item->setData(NameColumn, KindRole, ComponentKind);
    item->setData(NameColumn, IdRole, component->id());
    Qt::ItemFlags flags
        = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (!root)
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    setMark(item, component->active() ? activeMark() : inactiveMark());
    component->setTreeWidgetItem(item);
    return item;
}

// Adds rows for everything below the component, depth first. The component's own row has to exist
// already.
void OVBuilderEdit::buildSchematicTree(QTreeWidgetItem *item, OVComponent *component)
{
    for (OVComponent *child : component->children()) {
        QTreeWidgetItem *childItem = makeItem(child, false);
        item->addChild(childItem);
        buildSchematicTree(childItem, child);
    }
}

// Rows hold an id rather than a pointer, so the component is looked up in the builder each time. A
// missing id, or a key that is not a number, gives null, and callers take null as nothing to do.
OVComponent *OVBuilderEdit::componentOfItem(QTreeWidgetItem *item) const
{
    if (!item || !m_builder)
        return nullptr;
    const QVariant id = item->data(NameColumn, IdRole);
    if (!id.isValid())
        return nullptr;
    bool ok = false;
    const int value = id.toInt(&ok);
    return ok ? m_builder->getComponentOfId(value) : nullptr;
}

// --- The settings panel ------------------------------------------------------------------------

void OVBuilderEdit::on_schematicTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!item) {
        // No item is current, for instance when the tree has been emptied. Clearing the pointer
        // turns later panel edits into no-ops.
        m_currentComponent = nullptr;
        m_deleteButton->setEnabled(false);
        m_reloadComponentButton->setEnabled(false);
        return;
    }
    OVComponent *component = componentOfItem(item);
    m_currentComponent = component;
    if (!component)
        return;

    // A component may have no graph, and then the preview's selection stays as it is.
    if (LTOVNodes::OVNodeGraph *graph = component->graph()) {
        if (graph->ngObjectPtr())
            ui->previewWidget->setSelectedObject(LTNGObject::objectOf(graph));
    }
    // The base component carries the whole document, so it can be reloaded but not deleted.
    m_deleteButton->setEnabled(component != m_builder->baseComponent());
    m_reloadComponentButton->setEnabled(true);

    setIndexBlocked(ui->relXPosComboBox, component->relXPosMode());
    setIndexBlocked(ui->relYPosComboBox, component->relYPosMode());
    setIndexBlocked(ui->relZPosComboBox, component->relZPosMode());
    const QString zero = QStringLiteral("0 %1").arg(m_builder->defaultUnit());
    // An empty offset is shown as zero in the builder's default unit; for a default unit "cm" the
    // field reads "0 cm". The component itself keeps its empty text here.
    auto shown = [&zero](const QString &offset) { return offset.isEmpty() ? zero : offset; };
    setTextBlocked(ui->relXPosOffsetEdit, shown(component->relXPosOffset()));
    setTextBlocked(ui->relYPosOffsetEdit, shown(component->relYPosOffset()));
    setTextBlocked(ui->relZPosOffsetEdit, shown(component->relZPosOffset()));
    setValueBlocked(ui->rotationXSpinBox, component->rotationX());
    setValueBlocked(ui->rotationYSpinBox, component->rotationY());
    setValueBlocked(ui->rotationZSpinBox, component->rotationZ());

    {
        // Clearing and refilling the box would otherwise emit index changes, and the alias slot
        // would run against a half-filled list.
        const bool blocked = ui->areaAliasComboBox->blockSignals(true);
        ui->areaAliasComboBox->clear();
        const QMap<QString, QString> &aliases = component->areaNameAliases();
        ui->areaAliasComboBox->addItems(aliases.keys());
        ui->areaAliasComboBox->blockSignals(blocked);
        if (ui->areaAliasComboBox->count() > 0)
            setTextBlocked(ui->areaAliasEdit, aliases.value(ui->areaAliasComboBox->currentText()));
    }
    setTextBlocked(ui->placementFaceNameEdit, component->placementFaceName());
    // The side placement page has fields of its own for the same two offsets, so they repeat the
    // texts shown above.
    setTextBlocked(ui->placementRelXPosEdit, ui->relXPosOffsetEdit->text());
    setTextBlocked(ui->placementRelYPosEdit, ui->relYPosOffsetEdit->text());

    fillFacesList(component);

    // The lock goes by the name shown in the row. A locked component keeps its position and
    // rotation, while its attributes and materials can still be edited.
    const bool locked = item->text(NameColumn) == BaseAreaName;
    ui->positionStackWidget->setEnabled(!locked);
    ui->rotationBox->setEnabled(!locked);

    // Side and inside placement share one page and differ only in its title. Placement below has
    // no page here, so the page shown before stays.
    switch (component->placementMode()) {
    case OVComponent::PlaceOnTop:
        ui->positionStackWidget->setCurrentWidget(ui->placeOnTopPage);
        break;
    case OVComponent::PlaceOnTheSides:
        ui->placeOnTheSidesBox->setTitle(tr("On the Sides Placement"));
        ui->positionStackWidget->setCurrentWidget(ui->placeOnTheSidesPage);
        break;
    case OVComponent::PlaceInside:
        ui->placeOnTheSidesBox->setTitle(tr("Inside Placement"));
        ui->positionStackWidget->setCurrentWidget(ui->placeOnTheSidesPage);
        break;
    case OVComponent::PlaceBelow:
        break;
    }
    ui->attributesEdit->setComponent(component);
}

// Builds one row for each material path of the component. Paths and areas are parallel lists, and
// the row's number goes into the MaterialIndex property of both editors, so an edit can be matched
// to its list entry.
void OVBuilderEdit::fillFacesList(OVComponent *component)
{
    QTreeWidget *faces = ui->materialsFacesTreeWidget;
    faces->clear();
    const QStringList paths = component->materialPaths();
    const QStringList areas = component->materialAreas();
    for (int i = 0; i < paths.size(); ++i) {
        OVBuilderMaterial *slot = m_builder->findMaterialOfPath(paths.at(i));
        auto *row = new QTreeWidgetItem(faces);
        // A path that names no slot shows itself and its last number.
        row->setText(
            0, slot ? QStringLiteral("%1.%2").arg(slot->group(), slot->subGroup()) : paths.at(i));
        auto *index = new QSpinBox;
        // The range is set before the value, because a spin box limits values to its current
        // range: with the default upper end of 99, an index of 100 would turn into 99.
        index->setRange(0, 100);
        index->setValue(slot ? slot->subGroupId() : lastNumberOfPath(paths.at(i)));
        index->setProperty("MaterialIndex", i);
        faces->setItemWidget(row, 1, index);
        auto *edit = new QLineEdit;
        // The area list may be shorter than the path list; rows beyond its end show an empty area.
        edit->setText(i < areas.size() ? areas.at(i) : QString());
        edit->setProperty("MaterialIndex", i);
        faces->setItemWidget(row, 2, edit);
        // Called last, after both editors have their values and their index property.
        connectFaceRow(index, edit);
    }
}

// --- Settings edits ----------------------------------------------------------------------------

void OVBuilderEdit::on_relXPosComboBox_currentIndexChanged(int index)
{
    changeCurrent([index](OVComponent &component) { component.setRelXPosMode(index); });
}

void OVBuilderEdit::on_relYPosComboBox_currentIndexChanged(int index)
{
    changeCurrent([index](OVComponent &component) { component.setRelYPosMode(index); });
}

void OVBuilderEdit::on_relZPosComboBox_currentIndexChanged(int index)
{
    changeCurrent([index](OVComponent &component) { component.setRelZPosMode(index); });
}

// The common path of the mode boxes and rotation boxes: apply one change to the current component,
// then rebuild. Without a current component nothing happens, so the callers need no check of their
// own.
void OVBuilderEdit::changeCurrent(const std::function<void(OVComponent &)> &change)
{
    if (!m_currentComponent)
        return;
    change(*m_currentComponent);
    rebuild();
}

// Works for a text property given by its getter and setter. Line edits report editingFinished on
// Return and again on losing focus; comparing with the stored text makes the second report return
// false without another rebuild.
bool OVBuilderEdit::storeOffset(const QString &text, QString (OVComponent::*get)() const,
    void (OVComponent::*set)(const QString &))
{
    if (!m_currentComponent || (m_currentComponent->*get)() == text)
        return false;
    (m_currentComponent->*set)(text);
    rebuild();
    return true;
}

void OVBuilderEdit::on_relXPosOffsetEdit_editingFinished()
{
    storeOffset(
        ui->relXPosOffsetEdit->text(), &OVComponent::relXPosOffset, &OVComponent::setRelXPosOffset);
}

void OVBuilderEdit::on_relYPosOffsetEdit_editingFinished()
{
    storeOffset(
        ui->relYPosOffsetEdit->text(), &OVComponent::relYPosOffset, &OVComponent::setRelYPosOffset);
}

void OVBuilderEdit::on_relZPosOffsetEdit_editingFinished()
{
    storeOffset(
        ui->relZPosOffsetEdit->text(), &OVComponent::relZPosOffset, &OVComponent::setRelZPosOffset);
}

void OVBuilderEdit::on_placementRelXPosEdit_editingFinished()
{
    // Stores into the same offset as the field on the other placement page, so the two pages are
    // two views of one value.
    storeOffset(ui->placementRelXPosEdit->text(), &OVComponent::relXPosOffset,
        &OVComponent::setRelXPosOffset);
}

void OVBuilderEdit::on_placementRelYPosEdit_editingFinished()
{
    storeOffset(ui->placementRelYPosEdit->text(), &OVComponent::relYPosOffset,
        &OVComponent::setRelYPosOffset);
}

void OVBuilderEdit::on_placementFaceNameEdit_editingFinished()
{
    // Not an offset, but a text property with the same getter and setter form, so it uses the same
    // compare, store and rebuild steps.
    storeOffset(ui->placementFaceNameEdit->text(), &OVComponent::placementFaceName,
        &OVComponent::setPlacementFaceName);
}

void OVBuilderEdit::on_rotationXSpinBox_valueChanged(double value)
{
    changeCurrent([value](OVComponent &component) { component.setRotationX(float(value)); });
}

void OVBuilderEdit::on_rotationYSpinBox_valueChanged(double value)
{
    changeCurrent([value](OVComponent &component) { component.setRotationY(float(value)); });
}

void OVBuilderEdit::on_rotationZSpinBox_valueChanged(double value)
{
    changeCurrent([value](OVComponent &component) { component.setRotationZ(float(value)); });
}

void OVBuilderEdit::on_areaAliasEdit_editingFinished()
{
    if (!m_currentComponent)
        return;
    // Inserting under an existing key replaces its value, so each area name keeps one alias.
    m_currentComponent->areaNameAliases().insert(
        ui->areaAliasComboBox->currentText(), ui->areaAliasEdit->text());
    // An alias changes no geometry: stored without a rebuild.
    scheduleWriteBack();
}

void OVBuilderEdit::on_areaAliasComboBox_currentIndexChanged(const QString &name)
{
    if (!m_currentComponent)
        return;
    // Blocked because the text only follows the chosen area name; it is not an edit to be stored.
    setTextBlocked(ui->areaAliasEdit, m_currentComponent->areaNameAliases().value(name));
}

// --- The component tree ------------------------------------------------------------------------

void OVBuilderEdit::on_schematicTreeWidget_itemChanged(QTreeWidgetItem *item, int column)
{
    // Changing a mark also emits itemChanged, but for the active column, so this test keeps marks
    // from being handled as renames.
    if (!item || column != NameColumn)
        return;
    if (OVComponent *component = componentOfItem(item)) {
        if (component->name() != item->text(NameColumn))
            component->setName(item->text(NameColumn));
    }
}

// A click in the active column switches the component and gives its whole subtree the same state.
// With an active parent and an inactive child, the first click turns both off and the second turns
// both on, so the child's own earlier state is not kept.
void OVBuilderEdit::on_schematicTreeWidget_itemClicked(QTreeWidgetItem *item, int column)
{
    if (!item || column != ActiveColumn)
        return;
    if (OVComponent *component = componentOfItem(item)) {
        QTreeWidget *tree = ui->schematicTreeWidget;
        // Holds back repainting until the marks of the whole subtree are set.
        tree->setUpdatesEnabled(false);
        const bool state = !component->active();
        const QPixmap mark = state ? activeMark() : inactiveMark();
        setMark(item, mark);
        setChildrenActiveState(item, mark, state);
        component->setActive(state);
        tree->setUpdatesEnabled(true);
    }
    rebuild();
}

// Goes through the rows below the item and sets row mark and component state together. The item
// itself is left to the caller.
void OVBuilderEdit::setChildrenActiveState(QTreeWidgetItem *item, const QPixmap &mark, bool state)
{
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        setMark(child, mark);
        if (OVComponent *component = componentOfItem(child))
            component->setActive(state);
        setChildrenActiveState(child, mark, state);
    }
}

void OVBuilderEdit::updateComponentList()
{
    QTreeWidget *list = ui->componentsTreeWidget;
    // Without a core a null engine is passed on, and sorting follows the fill so that new rows are
    // placed by name.
    OVComponentRows::fillScriptRows(list, m_core ? m_core->scriptEngine() : nullptr);
    list->sortItems(0, Qt::AscendingOrder);
}

void OVBuilderEdit::on_componentsTreeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    OVScript *script
        = OVComponentRows::scriptOfRow(item, m_core ? m_core->scriptEngine() : nullptr);
    // A row that stands for no script leaves the last shown component in the preview.
    if (!script)
        return;
    ui->componentsPreview->setComponent(script->className(), script->code());
}

// Answers a script dropped on a row: the component joins the builder's tree first, and its row is
// added after the rebuild. The new component takes the script's name.
void OVBuilderEdit::addComponentScriptAsChild(QTreeWidgetItem *item, OVScript *script)
{
    OVComponent *target = componentOfItem(item);
    if (!target || !script || !m_builder)
        return;
    OVComponent *component = componentFromScript(script, script->name());
    target->addChild(component);

    // The materials tree is built anew, not extended, so it is emptied first to avoid double rows.
    ui->materialsTreeWidget->clear();
    buildMaterialsTree();
    rebuild();

    QTreeWidgetItem *child = makeItem(component, false);
    item->addChild(child);
    item->setExpanded(true);
}

// Moves a component with its subtree below another one, changing the builder's tree and the row
// tree in step. Both checks come before the first change, so a refused move leaves both trees
// untouched.
void OVBuilderEdit::moveComponent(QTreeWidgetItem *item, int id)
{
    if (!m_builder)
        return;
    OVComponent *moved = m_builder->getComponentOfId(id);
    OVComponent *target = componentOfItem(item);
    if (!moved || !target)
        return;
    // The tree stays a tree: never onto the moved component itself or into its subtree, and the
    // base component (which has no parent) never moves.
    if (target->isInSubtreeOf(moved) || !moved->parent())
        return;
    QTreeWidgetItem *movedItem = moved->treeWidgetItem();
    if (!movedItem || !movedItem->parent())
        return;

    // The component leaves its old parent fully before it joins the new one, so it is never listed
    // under two parents.
    moved->parent()->removeChild(moved);
    moved->setParent(nullptr);
    QTreeWidgetItem *oldParent = movedItem->parent();
    // takeChild removes the row without deleting it and its child rows stay attached, so the same
    // row can be added under the target and the component's pointer to it stays valid.
    oldParent->takeChild(oldParent->indexOfChild(movedItem));
    target->addChild(moved);
    item->addChild(movedItem);
    rebuild();
}

// Takes the objects of a component and its subtree out of the preview's core before their graphs
// go away. It has to run while the graphs still exist, because the objects are found through them.
void OVBuilderEdit::releasePreviewObjects(OVComponent *component)
{
    OVCore *preview = ui->previewWidget->customCore();
    if (!component || !preview)
        return;
    for (OVComponent *child : component->children()) {
        if (child != component)
            releasePreviewObjects(child);
    }
    if (LTOVNodes::OVNodeGraph *graph = component->graph()) {
        if (LTNGObject *object = LTNGObject::objectOf(graph)) {
            // The selection is given up before the object is removed, so the core does not keep a
            // removed object selected.
            if (preview->selectedObjects().contains(object))
                preview->setSelectedObject(nullptr);
            if (preview->objectList().contains(object))
                preview->removeObject(object);
        }
    }
}

void OVBuilderEdit::deleteComponent()
{
    OVComponent *component = m_currentComponent;
    if (!component || !m_builder || component == m_builder->baseComponent())
        return;
    // Fetched now, because the component can no longer be asked for its row once the builder has
    // deleted it.
    QTreeWidgetItem *item = component->treeWidgetItem();
    // The shown component and its subtree go: the attributes editor lets go first, and no render
    // may trace their graphs.
    ui->attributesEdit->setComponent(nullptr);
    stopPreviewRender();
    releasePreviewObjects(component);
    // Cleared before the deletion, so a slot that runs in between does not reach a deleted
    // component through it.
    m_currentComponent = nullptr;
    m_builder->deleteComponent(component);
    // The tree makes another item current, which fills the panel anew.
    delete item;
    rebuild();
}

// Takes the current code of the component's script and gives it to each component made from that
// script, not just the selected one. If three components share the uuid, all three lose their
// graphs and get the new code, and a single rebuild follows.
void OVBuilderEdit::reloadComponent()
{
    if (!m_currentComponent || !m_core || !m_core->scriptEngine() || !m_builder)
        return;
    OVScript *script = m_core->scriptEngine()->getScriptFromUuid(m_currentComponent->uuid());
    if (!script)
        return;
    ui->attributesEdit->setComponent(nullptr);
    stopPreviewRender();
    const QString uuid = m_currentComponent->uuid();
    for (OVComponent *component : m_builder->components()) {
        if (component->uuid() != uuid)
            continue;
        releasePreviewObjects(component);
        // The graph was built from the old code, so it goes before the new code is set; the
        // rebuild below runs after the loop has handled the matching components.
        m_builder->deallocGraph(component);
        component->setCode(script->code());
    }
    rebuild();
    // The current row has not changed, so the tree emits no signal. The direct call refills the
    // panel and gives the attributes editor its component back.
    on_schematicTreeWidget_currentItemChanged(ui->schematicTreeWidget->currentItem(), nullptr);
}

void OVBuilderEdit::componentAttributeChanged()
{
    rebuild();
}

// --- Rebuild and write-back --------------------------------------------------------------------

void OVBuilderEdit::rebuild()
{
    // The render reads the graph that buildGraph changes, so it has to stop first. The write-back
    // is only queued, which lets the running slot finish before the preview is refreshed and the
    // text is stored.
    if (m_builder) {
        stopPreviewRender();
        m_builder->buildGraph();
    }
    scheduleWriteBack();
}

void OVBuilderEdit::scheduleWriteBack()
{
    // The template may be deleted before the timer fires. The QPointer is then null and writeBack
    // returns at once.
    QPointer<LTTemplate> templ = currentTemplate();
    const int generation = m_generation;
    // Counts write-backs of the current generation that have not run yet; flushPendingWriteBack
    // uses it to see whether something is still to be stored.
    ++m_pendingWriteBacks;
    QTimer::singleShot(0, this, [this, templ, generation]() {
        // A write-back of a document that was left has been carried out already (or was for
        // nothing): it never reaches the document shown now.
        if (generation != m_generation)
            return;
        --m_pendingWriteBacks;
        writeBack(templ.data());
    });
}

// Stores the builder's document in the template, but only if that template is still the one shown.
// The checks come before the first effect, so a refused call changes nothing.
void OVBuilderEdit::writeBack(LTTemplate *templ)
{
    if (!templ || !m_currentObject || !m_builder || currentTemplate() != templ)
        return;
    // Only a shown document is ever stored: never the empty builder over a template's text, nor
    // into a template that keeps no builder document.
    if (!templ->useInstanceBuilderXML() || !m_builder->baseComponent())
        return;
    // Refreshing the preview changes the scene a render would trace.
    stopPreviewRender();
    ui->previewWidget->updatePreview();
    templ->setHasUnsavedChanges(true);
    emit templateHasBeenAddedOrUpdated(templ);
    templ->setInstanceBuilderXML(m_builder->writeToString());
}

// Stores waiting edits at once and makes their timers void. With two waiting in generation 4, it
// writes once, sets the count to 0 and moves to generation 5; both timers then see 4, return
// before the decrement, and the count does not fall to -2.
void OVBuilderEdit::flushPendingWriteBack()
{
    if (m_pendingWriteBacks > 0)
        writeBack(currentTemplate());
    m_pendingWriteBacks = 0;
    ++m_generation;
}

void OVBuilderEdit::builderHasChanged()
{
    // Writes at once instead of through the timer, with the same checks as a queued write-back.
    writeBack(currentTemplate());
}

// --- The preview render ------------------------------------------------------------------------

void OVBuilderEdit::stopPreviewRender()
{
    // Does nothing when no render is running, so it can be called ahead of a change to the scene
    // without asking first.
    OVCore *preview = ui->previewWidget->customCore();
    if (!preview || !preview->isRunning())
        return;
    ui->previewWidget->stopRendering();
    // Called directly, so the button text and the connection are reset without waiting for the
    // thread's finished signal.
    renderFinished();
}

// The button works as a switch: it starts a render when none is running and otherwise asks the
// running one to abort.
void OVBuilderEdit::renderPreview()
{
    OVCore *preview = ui->previewWidget->customCore();
    if (!preview || !preview->tracer())
        return;
    if (preview->isRunning()) {
        // The button reads "Render" again when the thread has ended.
        preview->tracer()->abortTrace();
        return;
    }
    const QTime time = m_timeEdit->time();
    // The hour is passed as a decimal fraction: 16:30 becomes 16 + 30 / 60 = 16.5. Seconds are not
    // counted.
    const float hour = float(time.hour()) + float(time.minute()) / 60.0f;
    VAZevir::IParameterContainer *settings = preview->tracer()->paramContainer();
    settings->setListParam(QStringLiteral("envLightMode"), 2);
    settings->setIntParam(QStringLiteral("enableAmbLight"), 1, 0);
    settings->setFloatParam(QStringLiteral("hour"), hour, 0);

    m_renderButton->setText(tr("Stop"));
    // The unique connection keeps a repeated start from adding a second call of renderFinished. It
    // is made before the render starts, so an early end is not missed.
    connect(
        preview, &QThread::finished, this, &OVBuilderEdit::renderFinished, Qt::UniqueConnection);
    if (OVSceneView *view = ui->previewWidget->sceneView())
        view->updateTracedPicture(
            LTTracer::RenderQuality(qMax(0, m_qualityComboBox->currentIndex())), true);
}

// Reached from the thread's finished signal or from stopPreviewRender. A second call does no harm,
// as it sets the same text and finds nothing left to disconnect.
void OVBuilderEdit::renderFinished()
{
    m_renderButton->setText(tr("Render"));
    if (OVCore *preview = ui->previewWidget->customCore())
        disconnect(preview, &QThread::finished, this, &OVBuilderEdit::renderFinished);
}
