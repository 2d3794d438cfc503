// The actions, tool bars and menus the main window builds in code beside its form: the two left
// tool bars with the five transform tools, the Import and Export sub-menus, undo and redo, the
// work-mode actions made from the scene graph's tool table, the main tool bar, the tips and skin
// icons of the form's actions and the paint editor's texture actions in the Object menu. Each
// runs once, from the constructor, at its place in the order of construction.

#include "ovmainwindow.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltui_styleconfig.h"
#include "ovcore.h"
#include "qactiongroupex.h"
#include "uv/textureallocatortool.h"

#include "painttool.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QUndoStack>

namespace {

// The settings both left tool bars share: a narrow fixed column of large icons that stays put.
void setupLeftToolBar(QToolBar *bar)
{
    bar->setObjectName(QStringLiteral("left_ToolBar"));
    bar->setOrientation(Qt::Vertical);
    bar->setMovable(false);
    bar->setIconSize(QSize(28, 28));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setFixedWidth(56);
}

// One work-mode row: the category prefix whose tools get an action, and their icon.
struct WorkModeRow
{
    const char *categoryPrefix;
    const char *icon;
    bool checked;
};

const WorkModeRow WorkModeRows[] = {
    {"WorkMode.Vertex", "EditVerticesIcon", false},
    {"WorkMode.Edge", "EditEdgeIcon", false},
    {"WorkMode.Face", "EditFacesIcon", false},
    {"WorkMode.Object", "ObjectModeIcon", true},
    {"WorkMode.Pivot", "workmodePivot", false},
};

} // namespace

void OVMainWindow::setupLeftToolBars()
{
    transformToolBar = new QToolBar(this);
    setupLeftToolBar(transformToolBar);
    transformToolBar->setWindowTitle(tr("Trans"));

    connect(leftToolBarGroup, &QActionGroup::triggered, this,
        &OVMainWindow::actionLeftToolBarTriggered);
    connect(core, &OVCore::toolHasBeenActivated, this, &OVMainWindow::toolHasBeenActivated);
    connect(core, &OVCore::noToolActive, this, &OVMainWindow::noToolActive);
    leftToolBarGroup->setExclusive(true);

    toolsToolBar = new QToolBar(this);
    setupLeftToolBar(toolsToolBar);
    // The node tools' bar keeps its English title in every language.
    toolsToolBar->setWindowTitle(QStringLiteral("Tools"));
}

void OVMainWindow::setupTransformTools()
{
    transformToolGroup = new QActionGroup(this);
    transformToolGroup->setExclusive(true);
    connect(transformToolGroup, &QActionGroup::triggered, this, &OVMainWindow::srm_buttonClicked);

    struct TransformRow
    {
        QAction **member;
        QString text;
        QString toolTip;
        QString statusTip;
        const char *icon;
        bool checkedAndEnabled;
    };
    const TransformRow rows[] = {
        {&selectAction, tr("Selection Tool"), tr("Select"),
            tr("Select Objects and Mesh Elements (Vertices, Edges and Faces). Use LMB Click for "
               "Regular Selection or RMB for Lasso. Rectangle Selection can be enabled via "
               "Context Menu."),
            "selectionTool", true},
        {&moveAction, tr("Move Tool"), tr("Move"),
            tr("Move Objects and Mesh elements (Vertices, Edges and Faces). Grid and Object "
               "snapping can be enabled (in Ortho Viewports) in the Snap Settings."),
            "moveTool", false},
        {&rotateAction, tr("Rotate Tool"), tr("Rotate"),
            tr("Rotate Objects and Mesh Elements (Vertices, Edges and Faces) around the Transform "
               "Center (can be Selection Center, Pivot, Origin or any other selected Point). The "
               "Transform Center mode can be selected via Context Menu."),
            "rotateTool", false},
        {&scaleAction, tr("Scale Tool"), tr("Scale"),
            tr("Scale Objects and Mesh Elements (Vertices, Edges and Faces). Scaling is Transform "
               "Center dependent. Mouse Position Mode (activated via Context Menu) may also be "
               "useful."),
            "scaleTool", false},
        {&pivotAction, tr("Pivot Tool"), tr("Move Pivot (Rotation Center)"),
            tr("Move Pivot (Rotation Center) of the current Selection. The default Transform "
               "Mode is Selection Center. Enable Pivot Mode in the Context Menu to rotate around "
               "the Pivot."),
            "pivotTool", false},
    };
    for (const TransformRow &row : rows) {
        QAction *action = new QAction(transformToolBar);
        action->setCheckable(true);
        action->setChecked(row.checkedAndEnabled);
        action->setEnabled(row.checkedAndEnabled);
        action->setText(row.text);
        action->setToolTip(row.toolTip);
        action->setStatusTip(row.statusTip);
        action->setIcon(LTStyleIcon(QLatin1String(row.icon)));
        transformToolBar->addAction(action);
        transformToolGroup->addAction(action);
        *row.member = action;
    }
}

void OVMainWindow::setupImportExportMenus()
{
    // Both sub-menus belong to the window, so they go with it and nothing outlives the window.
    importMenu = new QMenu(this);
    ui.actionImport->setMenu(importMenu);
    QAction *importObj = new QAction(QStringLiteral("Wavefront OBJ"), importMenu);
    importMenu->addAction(importObj);
    connect(importObj, &QAction::triggered, this, &OVMainWindow::actionImportOBJ_triggered);

    exportMenu = new QMenu(this);
    ui.actionExport->setMenu(exportMenu);
    struct ExportRow
    {
        const char *text;
        void (OVMainWindow::*handler)();
    };
    const ExportRow exportRows[] = {
        {"Wavefront OBJ", &OVMainWindow::actionExportOBJ_triggered},
        {"WDSG json", &OVMainWindow::actionExportJson_triggered},
        {"Autodesk FBX", &OVMainWindow::actionExportFBX_triggered},
        {"3D Systems STL", &OVMainWindow::actionExportSTL_triggered},
        {"Pellmarsh BIN Scene", &OVMainWindow::actionExportBIN_triggered},
    };
    for (const ExportRow &row : exportRows) {
        QAction *action = new QAction(QLatin1String(row.text), exportMenu);
        exportMenu->addAction(action);
        connect(action, &QAction::triggered, this, row.handler);
    }
}

void OVMainWindow::setupUndoRedo()
{
    undoAction = undoGroup.createUndoAction(this, QString());
    undoAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    redoAction = undoGroup.createRedoAction(this, QString());
    redoAction->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z));

    if (QUndoStack *stack = core->undoStack()) {
        undoGroup.addStack(stack);
        undoGroup.setActiveStack(stack);
    }

    ui.menuEdit->insertAction(ui.actionCut, undoAction);
    ui.menuEdit->insertAction(ui.actionCut, redoAction);
    ui.menuEdit->insertSeparator(ui.actionCut);

    connect(undoAction, &QAction::triggered, this, &OVMainWindow::resetSRMTools);
    connect(redoAction, &QAction::triggered, this, &OVMainWindow::resetSRMTools);
}

void OVMainWindow::addWorkModeActions(
    QActionGroup *group, QObject *parent, const QList<const LTOVNodes::ToolDescriptor *> &tools)
{
    for (const WorkModeRow &row : WorkModeRows) {
        const QString prefix = QLatin1String(row.categoryPrefix);
        for (const LTOVNodes::ToolDescriptor *descriptor : tools) {
            if (!descriptor || !descriptor->category.startsWith(prefix, Qt::CaseSensitive))
                continue;
            QAction *action = new QAction(parent);
            action->setText(descriptor->name);
            action->setStatusTip(descriptor->name);
            action->setData(descriptor->uuid.toString());
            action->setCheckable(true);
            action->setIcon(LTStyleIcon(QLatin1String(row.icon)));
            if (row.checked)
                action->setChecked(true);
            group->addAction(action);
        }
    }
}

void OVMainWindow::setupWorkModes()
{
    workModeGroup = new QActionGroup(this);
    workModeGroup->setExclusive(true);
    LTTracer::ITracer *tracer = core->tracer();
    LTOVNodes::OVNodeGraph *graph = tracer ? tracer->graph() : nullptr;
    const QList<const LTOVNodes::ToolDescriptor *> *tools
        = graph ? graph->availableToolList() : nullptr;
    if (tools)
        addWorkModeActions(workModeGroup, this, *tools);
    connect(workModeGroup, &QActionGroup::triggered, this, &OVMainWindow::workmode_actionTriggered);
}

void OVMainWindow::setupMainToolBar()
{
    mainToolBar = addToolBar(QString());
    mainToolBar->setIconSize(QSize(28, 28));
    mainToolBar->installEventFilter(this);

    mainToolBar->addAction(undoAction);
    mainToolBar->addAction(redoAction);
    mainToolBar->addSeparator();
    mainToolBar->addAction(ui.actionOpen);
    mainToolBar->addAction(ui.actionSave);
    mainToolBar->addAction(ui.actionSaveAs);
    mainToolBar->addSeparator();
    mainToolBar->addActions(workModeGroup->actions());
    mainToolBar->addSeparator();
    mainToolBar->addAction(ui.actionWorkspace4);
    mainToolBar->addAction(ui.actionWorkspace3);
    mainToolBar->addAction(ui.actionWorkspace2);
    mainToolBar->addAction(ui.actionWorkspace1);
    mainToolBar->addSeparator();
    mainToolBar->addAction(ui.actionRender);
    mainToolBar->addAction(ui.actionCheckForTemplates);
}

void OVMainWindow::setupActionTipsAndIcons()
{
    undoAction->setIcon(LTStyleIcon(QStringLiteral("undo")));
    redoAction->setIcon(LTStyleIcon(QStringLiteral("redo")));

    // Tool tip and status tip share one text; a null icon key leaves the form's icon alone.
    struct TipRow
    {
        QAction *action;
        QString tip;
        const char *icon;
    };
    const TipRow tipRows[] = {
        {ui.actionNew, tr("Clear Project"), nullptr},
        {ui.actionNewWindow, tr("Open New Viewport"), nullptr},
        {ui.actionOpen, tr("Open Existing Project"), "open"},
        {ui.actionSave, tr("Save Project"), "save"},
        {ui.actionSaveInc, tr("Save Project and Increment FileName Counter"), "saveas"},
        {ui.actionSaveAs, tr("Save Project As..."), "saveas"},
        {ui.actionImport, tr("Import Existing Models"), nullptr},
        {ui.actionExport, tr("Export Model"), nullptr},
        {ui.actionMakeEditable, tr("Create Polygon Mesh for Object"), "MakeEditableIcon"},
        {ui.actionCut, tr("Cut to Clipboard"), "cut"},
        {ui.actionCopy, tr("Copy to Clipboard"), "copy"},
        {ui.actionPaste, tr("Paste from Clipboard"), "paste"},
        {ui.actionPasteAsNew, tr("Paste from Clipboard to new Object"), "pasteasnew"},
        {ui.actionDelete, tr("Delete Selected Object(s) from Project"), "delete2"},
        {ui.actionGroup, tr("Group Objects"), "GroupIcon"},
        {ui.actionUngroup, tr("Ungroup Object"), "UngroupIcon"},
        {ui.actionWorkspace1, tr("Workspace with 1 Window"), "workspace1"},
        {ui.actionWorkspace2, tr("Workspace with 2 Windows"), "workspace2"},
        {ui.actionWorkspace3, tr("Workspace with 3 Windows"), "workspace3"},
        {ui.actionWorkspace4, tr("Workspace with 4 Windows"), "workspace2x2"},
        {ui.actionRender, tr("Open Render Window"), "render"},
        {ui.actionRenderPreviewQuality, tr("Open Render Window and Render in Preview Quality"),
            nullptr},
        {ui.actionRenderFastQuality, tr("Open Render Window and Render in Fast Quality"), nullptr},
        {ui.actionRenderNormalQuality, tr("Open Render Window and Render in Normal Quality"),
            nullptr},
        {ui.actionRenderHighQuality, tr("Open Render Window and Render in High Quality"), nullptr},
        {ui.actionRenderHighestQuality, tr("Open Render Window and Render in Highest Quality"),
            nullptr},
        {ui.actionRenderUltraQuality, tr("Open Render Window and Render in Ultra Quality"),
            nullptr},
        {ui.actionSaveSequence, tr("Render Image Sequence"), "saveSequence"},
        {ui.actionHelp, tr("Display Ovaldra User Guide"), nullptr},
        {ui.actionNLPArtistGuide, tr("Display Wordstage Artist Guide"), nullptr},
        {ui.actionNLPUserGuide, tr("Display Wordstage User Guide"), nullptr},
        {ui.actionQuickStartGuide, tr("Display a Quick Start Guide to Ovaldra"), nullptr},
        {ui.actionTutorial, tr("Display a Tutorial Introducing many important Aspects of Ovaldra"),
            nullptr},
        {ui.actionScriptReference, tr("Display Scripting Documentation"), nullptr},
        {ui.actionCheckForTemplates,
            tr("Check for, and download, available Object and Material Templates and NLP "
               "Extensions"),
            "download"},
    };
    for (const TipRow &row : tipRows) {
        row.action->setToolTip(row.tip);
        row.action->setStatusTip(row.tip);
        if (row.icon)
            row.action->setIcon(LTStyleIcon(QLatin1String(row.icon)));
    }

    const QString scriptSlotTip
        = tr("Shortcut to run a selected Script. Select the Script in the Script Editor");
    for (QAction *slot : {ui.actionScriptSlot1, ui.actionScriptSlot2, ui.actionScriptSlot3,
             ui.actionScriptSlot4, ui.actionScriptSlot5})
        slot->setStatusTip(scriptSlotTip);
    ui.actionShowScriptEditDialog->setStatusTip(
        tr("Opens the Script Editor to run, modify and write Scripts"));
    ui.actionShowScriptShellDialog->setStatusTip(tr("Opens the Script Shell"));
    ui.actionScriptDownload->setStatusTip(tr("Download Scripts from the Database"));

    ui.actionPreferences->setIcon(LTStyleIcon(QStringLiteral("preferences")));
    ui.actionSaveImage->setIcon(LTStyleIcon(QStringLiteral("saveImage")));

    ui.logoLabel->setPixmap(LTStyleValue<QPixmap>(QStringLiteral("ltlogo")));
}

void OVMainWindow::addTextureActions(const QMap<QString, Tool *> &paintTools)
{
    Tool *allocator = paintTools.value(TextureAllocatorTool::UUID, nullptr);
    if (!allocator)
        return;
    const QString allocateText = tr("Allocate Texture...");
    for (const QPair<unsigned int, QAction *> &entry : allocator->toolActions()) {
        QAction *action = entry.second;
        if (!action)
            continue;
        if (action->text() == allocateText)
            action->setStatusTip(tr("Allocates a Texture and UV maps it on the Selection "
                                    "(Default UV Mapping Mode: Cubic)"));
        else
            action->setStatusTip(tr("Loads a Texture from File and UV maps it on the Selection "
                                    "(Default UV Mapping Mode: Cubic)"));
        ui.menuObject->addAction(action);
    }
}

void OVMainWindow::setupTextureActions()
{
    // The connection of the paint editor's textureAllocatedByUser is made by the constructor
    // right after this step.
    if (PaintTool *paintTool = core->paintTool())
        addTextureActions(paintTool->toolsMap());
}
