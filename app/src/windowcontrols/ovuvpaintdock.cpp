#include "ovuvpaintdock.h"

#include "ui_ovuvpaintdock.h"

#include "ovcore.h"

#include "brush/brushtool.h"
#include "brush/clonetool.h"
#include "brush/colorpicker.h"
#include "transform/croptool.h"
#include "brush/erasertool.h"
#include "filters/int32gflfilters.h"
#include "filters/simplegflfilters.h"
#include "brush/gradienttool.h"
#include "document/importtool.h"
#include "document/layermgr.h"
#include "selection/magicwand.h"
#include "selection/pasteresolvertool.h"
#include "transform/movetransformtool.h"
#include "painttool.h"
#include "brush/pentool.h"
#include "selection/selectorkinds.h"
#include "brush/shadingtool.h"
#include "text/texttool.h"
#include "uv/textureallocatortool.h"
#include "base/tool.h"
#include "tools/arrowtool.h"
#include "tools/primitivetools.h"
#include "tools/shapetool.h"
#include "panels/toolsettingswidgets.h"
#include "transform/transformtoolgroup.h"
#include "uv/uvatlaseditor.h"
#include "effects/zeffiltertool.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tools that lead the left tool bar, before its separator; they have no place in the fixed
// order, so they come in the order of their identifiers.
bool isLeadingTool(const QString &uuid)
{
    return uuid == TransformToolGroup::UUID || uuid == UvAtlasEditor::UUID
        || uuid == ImportTool::UUID;
}

// The actions of every listed tool with their flags, in registration order, then those of the
// two filter packs, which the editor makes without registering them.
ActionList editorActions(PaintTool *paintTool)
{
    ActionList actions;
    if (!paintTool)
        return actions;
    const QList<Tool *> tools = paintTool->toolPlainList();
    for (Tool *tool : tools) {
        if (tool)
            actions.append(tool->toolActions());
    }
    if (SimpleGFLFilters *pack = paintTool->simpleFilters())
        actions.append(pack->toolActions());
    if (Int32GFLFilters *pack = paintTool->int32Filters())
        actions.append(pack->toolActions());
    return actions;
}

} // namespace

// OVUVLeftToolBar

QStringList OVUVLeftToolBar::g_leftPanleToolOrder;

OVUVLeftToolBar::OVUVLeftToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setOrientation(Qt::Vertical);
    setIconSize(QSize(29, 27));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolBar::actionTriggered, this, &OVUVLeftToolBar::onActionTrigger);
}

QStringList OVUVLeftToolBar::toolOrder()
{
    // The move tool keeps its place although nothing makes it: an identifier that no tool
    // offers is skipped.
    if (g_leftPanleToolOrder.isEmpty()) {
        g_leftPanleToolOrder = QStringList {MoveTransformTool::UUID, CropTool::UUID,
            RectSelector::UUID, EllipticSelector::UUID, FreeSelector::UUID, MagicWand::UUID,
            ShadingTool::UUID, GradientTool::UUID, BrushTool::UUID, PenTool::UUID, EraserTool::UUID,
            CloneTool::UUID, TextTool::UUID, ArrowTool::UUID, ArrowTool::UUID, CurveTool::UUID,
            ShapeTool::UUID, ColorPicker::UUID};
    }
    return g_leftPanleToolOrder;
}

void OVUVLeftToolBar::setToolsAction(QMultiMap<QString, QAction *> map)
{
    const QStringList order = toolOrder();
    for (const QString &uuid : order) {
        if (!map.contains(uuid))
            continue;
        QAction *action = map.value(uuid);
        addAction(action);
        m_actionTools.insert(action, uuid);
        map.remove(uuid, action);
    }
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        addAction(entry.value());
        m_actionTools.insert(entry.value(), entry.key());
    }
}

void OVUVLeftToolBar::onActionTrigger(QAction *act)
{
    const auto found = m_actionTools.constFind(act);
    if (found != m_actionTools.constEnd())
        emit toolActivate(found.value());
}

// RightToolbar

void RightToolbar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // The pane title bar's strip; the tool bar's own painting is left out.
    ltPaintTitleBarStrip(this, QStringLiteral("LTDocumentEditorTitleBar"));
}

// OVUVRightPanel

OVUVRightPanel::OVUVRightPanel(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout)
    , m_toolBar(new RightToolbar(this))
    , m_splitter(new QSplitter(this))
{
    m_toolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_toolBar->setIconSize(QSize(16, 16));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_toolBar);
    m_layout->addWidget(m_splitter);
    m_splitter->setOrientation(Qt::Vertical);
    m_splitter->setChildrenCollapsible(false);
    setLayout(m_layout);
    m_layout->setAlignment(Qt::AlignTop);
}

void OVUVRightPanel::addTool(QAction *action, QWidget *widget)
{
    m_tools.insert(action, widget);
    addWidget(widget);
    addAction(action);
    connect(action, &QAction::toggled, this, &OVUVRightPanel::minimazed);
    widget->setVisible(action->isChecked());
}

void OVUVRightPanel::addWidget(QWidget *widget)
{
    m_splitter->addWidget(widget);
}

void OVUVRightPanel::addAction(QAction *action)
{
    m_toolBar->addAction(action);
}

void OVUVRightPanel::minimazed(bool b)
{
    auto *action = qobject_cast<QAction *>(sender());
    if (QWidget *widget = m_tools.value(action, nullptr))
        widget->setVisible(b);
}

void OVUVRightPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}

void OVUVRightPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

// OVUVMenuBar

OVUVMenuBar::OVUVMenuBar(QWidget *parent)
    : QWidget(parent)
    , m_gradient(
          LTStyleValue<QLinearGradient>(QStringLiteral("MenuBarEmptyArea.backgroundGradient")))
    , m_pen(QColor(0, 0, 1, 255), 1, Qt::SolidLine)
{
    m_gradient.setStart(0, 0);
}

bool OVUVMenuBar::addMenu(QMenu *menu)
{
    auto *button = new QToolButton(this);
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    if (layout())
        layout()->addWidget(button);
    return true;
}

void OVUVMenuBar::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        const QRect area = rect();
        painter.fillRect(area.adjusted(0, 1, 0, -1), QBrush(m_gradient));
        painter.setPen(m_pen);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }
    QWidget::paintEvent(event);
}

void OVUVMenuBar::resizeEvent(QResizeEvent *event)
{
    m_gradient.setFinalStop(0, rect().bottom());
    QWidget::resizeEvent(event);
}

// OVUVPaintDock

OVUVPaintDock::OVUVPaintDock(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , ui(new Ui_OVUVPaintDock)
    , m_core(core)
{
    ui->setupUi(this);
    ui->rightSplitter->setSizes({1000, 500});
    PaintTool *paintTool = m_core ? m_core->paintTool() : nullptr;

    setupLeftToolBar();
    if (paintTool) {
        const QList<Tool *> tools = paintTool->toolPlainList();
        for (Tool *tool : tools) {
            connect(tool, &Tool::activated, ui->toolSettings,
                qOverload<QString>(&ToolWidgetsContainer::showWidget));
            connect(tool, &Tool::activatedInStack, ui->toolSettings,
                qOverload<QString>(&ToolWidgetsContainer::showWidget));
            setupToolWidgets(tool);
        }
    }
    ui->toolSettings->setWidget(ui->toolSettings->placeHolder());

    auto *windowToggles = new QActionGroup(ui->dockTools);
    const QList<QAction *> toggles = ui->dockTools->toolBar()->actions();
    for (QAction *toggle : toggles)
        windowToggles->addAction(toggle);
    windowToggles->setExclusive(true);

    ui->stackedWidget->setCurrentIndex(1);
    ui->noTextureLayout->setDirection(QBoxLayout::TopToBottom);
    if (paintTool) {
        if (Tool *allocator = paintTool->toolsMap().value(TextureAllocatorTool::UUID, nullptr)) {
            const QList<QPair<unsigned int, QWidget *>> buttons
                = allocator->toolWidgets(NoTexturePage);
            for (const auto &entry : buttons) {
                if (!entry.second)
                    continue;
                ui->noTextureLayout->addWidget(entry.second, 0, Qt::AlignHCenter);
                m_hosted.place(allocator, entry.second);
            }
        }
        connect(paintTool, &PaintTool::currentAllocated, this, &OVUVPaintDock::onCurrentAllocated);
    }

    setupMenuBar();

    // The scene's stack goes with the core, before the process-wide paint history; the history
    // then takes a stack of its own again.
    if (paintTool && m_core->undoStack())
        paintTool->setUndoStack(m_core->undoStack());
    // "Load Texture..." of the dock reports on the window's progress display.
    if (paintTool)
        paintTool->setProgressObserver(m_core->globalStatusObserver());
}

OVUVPaintDock::~OVUVPaintDock()
{
    // Before the placed widgets go with the dock: the tools keep some of them.
    m_hosted.release(this);
    delete ui;
}

OVUVLeftToolBar *OVUVPaintDock::leftToolBar() const
{
    return ui->leftToolBar;
}

OVUVRightPanel *OVUVPaintDock::rightPanel() const
{
    return ui->dockTools;
}

void OVUVPaintDock::setupLeftToolBar()
{
    PaintTool *paintTool = m_core ? m_core->paintTool() : nullptr;
    QMultiMap<QString, QAction *> leading;
    QMultiMap<QString, QAction *> others;
    if (paintTool) {
        const QList<Tool *> tools = paintTool->toolPlainList();
        for (Tool *tool : tools) {
            const QString uuid = tool->uuid();
            const ActionList actions = tool->toolActions();
            for (const auto &entry : actions) {
                if (!entry.second || !(entry.first & (LeftBarOrWindow | LeftBar)))
                    continue;
                (isLeadingTool(uuid) ? leading : others).insert(uuid, entry.second);
            }
        }
    }
    ui->leftToolBar->setToolsAction(leading);
    ui->leftToolBar->addSeparator();
    ui->leftToolBar->setToolsAction(others);
}

void OVUVPaintDock::setupToolWidgets(Tool *tool)
{
    if (!tool)
        return;
    // Only the placements read here are asked for; what comes for other places (some tools add
    // widgets whatever is asked) is handed over as toolWidgets tells.
    const QList<QPair<unsigned int, QWidget *>> widgets
        = tool->toolWidgets(LeftBarOrWindow | SettingsPage);
    for (const auto &entry : widgets) {
        QWidget *widget = entry.second;
        if (!widget)
            continue;
        if (!(entry.first & (LeftBarOrWindow | SettingsPage))) {
            ToolWidgetHost::drop(tool, widget);
            continue;
        }
        m_hosted.place(tool, widget);
        if (entry.first & LeftBarOrWindow)
            addDockWidget(widget, tool);
        if (entry.first & SettingsPage) {
            ui->toolSettings->addWidget(tool->uuid(), widget);
            ui->toolSettings->addTitle(tool->uuid(), tool->toolName());
        }
    }
}

void OVUVPaintDock::addDockWidget(QWidget *widget, Tool *tool)
{
    if (!widget || !tool)
        return;
    QAction *toggle = nullptr;
    const ActionList actions = tool->toolActions();
    for (const auto &entry : actions) {
        if (!entry.second || !(entry.first & WindowToggle))
            continue;
        toggle = entry.second;
        if (tool->uuid() != LayerMgr::UUID)
            toggle->setChecked(false);
    }
    if (!toggle) {
        ui->dockTools->addWidget(widget);
        widget->show();
        return;
    }
    ui->dockTools->addTool(toggle, widget);
}

void OVUVPaintDock::onCurrentAllocated(bool allocated)
{
    ui->stackedWidget->setCurrentIndex(allocated ? 0 : 1);
    if (m_menuBar)
        m_menuBar->setEnabled(allocated);
    if (allocated)
        emit uvTextureAllocated();
}

void OVUVPaintDock::setupMenuBar()
{
    m_menuBar = new OVUVMenuBar(this);
    auto *barLayout = new QHBoxLayout(m_menuBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    barLayout->setAlignment(Qt::AlignLeft);
    for (const QString &title : {tr("Edit"), tr("Image"), tr("Adjustments"), tr("Filters")}) {
        auto *menu = new QMenu(title, this);
        m_menus.append(menu);
        m_menuBar->addMenu(menu);
    }
    // The filter browser's groups, under the image-effect commands.
    for (const QString &title : {tr("Basic Filters"), tr("ZEF Filters"), tr("ZEF Effects")})
        m_filterGroups.append(new QMenu(title, m_menus.last()));
    m_exportPng = new QAction(tr("Export PNG..."), this);
    m_exportPng->setStatusTip(tr("Save the texture as a PNG picture"));
    connect(m_exportPng, &QAction::triggered, this, &OVUVPaintDock::onExportPng);
    ui->verticalLayout_3->insertWidget(0, m_menuBar);
    // The commands work on the current document: none until a texture is allocated.
    m_menuBar->setEnabled(false);
    fillMenus();
    // The filter lists change when the image-effect projects are loaded again; the tool says so.
    PaintTool *paintTool = m_core ? m_core->paintTool() : nullptr;
    auto *effects = paintTool
        ? qobject_cast<ZefFilterTool *>(paintTool->toolsMap().value(ZefFilterTool::UUID))
        : nullptr;
    if (effects)
        connect(effects, &ZefFilterTool::filtersListChanged, this, &OVUVPaintDock::fillMenus);
    // The pastes are in every canvas's context menu, whatever tool is active; the cut and copy
    // there are the selectors' own.
    auto *pastes = paintTool
        ? qobject_cast<PasteResolverTool *>(paintTool->toolsMap().value(PasteResolverTool::UUID))
        : nullptr;
    if (pastes) {
        paintTool->addAlwaysAccessibleAction(pastes->newLayerAction());
        paintTool->addAlwaysAccessibleAction(pastes->currentLayerAction());
    }
}

void OVUVPaintDock::fillMenus()
{
    QMenu *edit = m_menus.at(0);
    QMenu *image = m_menus.at(1);
    QMenu *adjustments = m_menus.at(2);
    QMenu *filters = m_menus.at(3);
    // The tools' actions are only taken off; the separators, the menus' own, go.
    for (QMenu *menu : qAsConst(m_menus))
        menu->clear();
    for (QMenu *group : qAsConst(m_filterGroups))
        group->clear();

    PaintTool *paintTool = m_core ? m_core->paintTool() : nullptr;
    if (paintTool)
        edit->addActions(paintTool->editCommands());
    const unsigned int groupBits[] = {BasicFilter, ImageEffectFilter, ImageEffect};
    const ActionList actions = editorActions(paintTool);
    for (const auto &entry : actions) {
        QAction *action = entry.second;
        if (!action)
            continue;
        if (entry.first & ImageCommand)
            (entry.first & SettingsPage ? adjustments : image)->addAction(action);
        if (entry.first & FilterCommand)
            filters->addAction(action);
        for (int group = 0; group < m_filterGroups.size(); ++group) {
            if (entry.first & groupBits[group])
                m_filterGroups.at(group)->addAction(action);
        }
    }
    image->addSeparator();
    image->addAction(m_exportPng);
    filters->addSeparator();
    for (QMenu *group : qAsConst(m_filterGroups)) {
        filters->addMenu(group);
        group->setEnabled(!group->isEmpty());
    }
}

void OVUVPaintDock::onExportPng()
{
    const QString path = OVUserPrompts::saveFileName(
        this, tr("Export PNG"), QString(), tr("PNG picture (*.png)"));
    if (!path.isEmpty())
        exportPng(path);
}

bool OVUVPaintDock::exportPng(const QString &path)
{
    PaintTool *paintTool = m_core ? m_core->paintTool() : nullptr;
    const int documentId = paintTool ? paintTool->currentDocumentId() : -1;
    // The texture as the scene shows it: the document's own size, straight alpha.
    const QImage texture = documentId >= 0 && paintTool->isAllocated(documentId)
        ? paintTool->merged(documentId).convertToFormat(QImage::Format_ARGB32)
        : QImage();
    if (texture.isNull()) {
        OVUserPrompts::message(this, QMessageBox::Warning, tr("Export PNG"),
            tr("There is no texture to export."));
        return false;
    }
    QString target = path;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".png");
    // Written aside and put in place whole: a failed write leaves an older file as it was.
    QSaveFile file(target);
    QString error;
    if (file.open(QIODevice::WriteOnly)) {
        QImageWriter writer(&file, "png");
        if (!writer.write(texture))
            error = writer.errorString();
        else if (!file.commit())
            error = file.errorString();
    } else {
        error = file.errorString();
    }
    if (!error.isEmpty()) {
        file.cancelWriting();
        OVUserPrompts::message(this, QMessageBox::Critical, tr("Export PNG"),
            tr("The texture could not be written to \"%1\": %2")
                .arg(QDir::toNativeSeparators(target), error));
        return false;
    }
    return true;
}
