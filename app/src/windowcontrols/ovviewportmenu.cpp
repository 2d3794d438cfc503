// The state-mirroring entries of the scene views' context menu and its two submenus.

#include "ovviewportmenu.h"

#include "ovcore.h"
#include "ovmainwindow.h"
#include "ovsceneview.h"

#include "ltf_ngobject.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "ltui_styleconfig.h"
#include "rendersettings.h"

#include <QIcon>
#include <QKeySequence>
#include <QPixmap>

namespace {

// The graph of the core's one selected object as a scene graph; null without one.
LTOVNodes::OVNodeGraph *selectedGraph(OVCore *core)
{
    LTNGObject *object = core ? core->selectedObject() : nullptr;
    if (!object)
        return nullptr;
    return dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph());
}

bool transformToolActive(const OVCore *core)
{
    return core && core->toolMode() != LTOVNodes::SelectMode;
}

} // namespace

// --- Select mode -------------------------------------------------------------------------------

SelectModeMenuAction::SelectModeMenuAction(QObject *parent, OVCore *core, LTCore::SelectMode mode)
    : QAction(parent)
    , m_core(core)
    , m_mode(mode)
{
    const QString texts[3] = {tr("Brush"), tr("Rectangle"), tr("Lasso")};
    // The tips stay as they are in every language.
    static const char *const tips[3] = {
        "Continuous selection mode. Press and hold LMB, drag the mouse cursor over the viewport to "
        "select objects or mesh elements.",
        "Select objects or mesh elements inside a rectangular area. Left-to-right direction "
        "(yellow rect) will only select elements that entirely fit into the area, right-to-left "
        "direction (violet rect) will select partially fit elements as well.",
        "Select objects or mesh elements inside a curved area. CCW direction (yellow curve) will "
        "only select elements that entirely fit into the area, CW direction (violet curve) will "
        "select partially fit elements as well.",
    };
    const int index = int(mode);
    if (index >= 0 && index < 3) {
        setText(texts[index]);
        setStatusTip(QString::fromLatin1(tips[index]));
    }
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &SelectModeMenuAction::pressed);
}

void SelectModeMenuAction::updateState()
{
    setEnabled(true);
    setChecked(m_core && m_core->selectMode() == int(m_mode));
}

void SelectModeMenuAction::pressed()
{
    if (m_core)
        m_core->setSelectMode(m_mode, false);
}

// --- Transform centre ----------------------------------------------------------------------------

TransCenterMenuAction::TransCenterMenuAction(
    QObject *parent, OVCore *core, LTOVNodes::TransformCenter center)
    : QAction(parent)
    , m_core(core)
    , m_center(center)
{
    const QString texts[4]
        = {tr("Selection Center"), tr("Pivot"), tr("Origin"), tr("Mouse Position")};
    const int index = int(center);
    if (index >= 0 && index < 4)
        setText(texts[index]);
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &TransCenterMenuAction::pressed);
}

void TransCenterMenuAction::updateState()
{
    setEnabled(transformToolActive(m_core));
    setChecked(m_core && m_core->transformCenter() == m_center);
}

void TransCenterMenuAction::pressed()
{
    if (m_core)
        m_core->setTransformCenter(m_center);
}

// --- Snapping ------------------------------------------------------------------------------------

SnapMenuAction::SnapMenuAction(QObject *parent, OVCore *core)
    : QAction(parent)
    , m_core(core)
{
    setText(tr("Enable Snapping"));
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &SnapMenuAction::pressed);
}

void SnapMenuAction::updateState()
{
    setEnabled(transformToolActive(m_core));
    setChecked(m_core && m_core->snapOn());
}

void SnapMenuAction::pressed()
{
    if (m_core)
        m_core->setSnap(!m_core->snapOn());
}

// --- World-space transforms ----------------------------------------------------------------------

WorldTransMenuAction::WorldTransMenuAction(QObject *parent, OVCore *core)
    : QAction(parent)
    , m_core(core)
{
    setText(tr("World Space Transform"));
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &WorldTransMenuAction::pressed);
}

void WorldTransMenuAction::updateState()
{
    bool enabled = transformToolActive(m_core);
    if (enabled) {
        const LTOVNodes::IEventSubscriber *owner = m_core->srmSubscriber();
        enabled = !owner || owner->worldTransSupported();
    }
    setEnabled(enabled);
    setChecked(m_core && m_core->worldSpaceTrans());
}

void WorldTransMenuAction::pressed()
{
    if (m_core)
        m_core->setWorldSpaceTrans(!m_core->worldSpaceTrans());
}

// --- Visibility flags ----------------------------------------------------------------------------

VisibilityFlagsMenuItem::VisibilityFlagsMenuItem(
    QObject *parent, OVCore *core, const QString &label, LTOVNodes::VisibilityFlags flag)
    : QAction(parent)
    , m_core(core)
    , m_flag(flag)
{
    setText(label);
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &VisibilityFlagsMenuItem::pressed);
}

void VisibilityFlagsMenuItem::updateState()
{
    // Without a selected object the mark stays as it was.
    if (const LTOVNodes::OVNodeGraph *graph = selectedGraph(m_core))
        setChecked(graph->visibilityFlags() & m_flag);
}

void VisibilityFlagsMenuItem::pressed()
{
    if (!m_core || m_core->selectedObjects().size() != 1)
        return;
    LTOVNodes::OVNodeGraph *graph = selectedGraph(m_core);
    if (!graph)
        return;
    if (graph->visibilityFlags() & m_flag)
        graph->unsetVisibilityFlag(m_flag, true);
    else
        graph->setVisibilityFlag(m_flag, true);
    // The flags are stored with the scene: leaving it asks to save them.
    m_core->setModified(true);
}

VisibilityFlagsMenu::VisibilityFlagsMenu(QWidget *parent, OVCore *core)
    : QMenu(parent)
    , m_core(core)
{
    setTitle(tr("Visibility Flags"));

    struct Row
    {
        LTOVNodes::VisibilityFlags flag;
        const char *label; // used as it stands
        QString tip;
        bool separatorBelow;
    };
    const Row rows[] = {
        {LTOVNodes::VisibilityActive, "Active", tr("Completely disables the selected object."),
            true},
        {LTOVNodes::VisibleInSceneViews, "Visible in Scene View",
            tr("If disabled, hides selected Object in Viewports."), false},
        {LTOVNodes::VisibleInRenders, "Visible to Camera",
            tr("If disabled, hides selected Object to the Rendering Camera, i.e. Object does not "
               "appear in rendered Image."),
            false},
        {LTOVNodes::VisibleInReflections, "Visible to Reflection",
            tr("If disabled, prevents selected Object from appearing in Reflections, i.e. Object "
               "will not be visible in a Mirror."),
            false},
        {LTOVNodes::VisibleInRefractions, "Visible to Refraction",
            tr("If disabled, prevents selected Object from appearing in Refractions, i.e. Object "
               "will not be visible through Glass or Water."),
            true},
        {LTOVNodes::CastsShadows, "Casts Shadows",
            tr("If disabled, prevents selected Object from casting Shadows on other Objects."),
            false},
        {LTOVNodes::ReceivesShadows, "Receives Shadows",
            tr("If disabled, selected Object will not receive Shadows from other Objects in the "
               "Scene."),
            true},
        {LTOVNodes::ReceivesAmbientLight, "Receives Ambient Light",
            tr("If disabled, excludes Ambient Light contribution to shading of selected Object."),
            false},
        {LTOVNodes::ReceivesDirectLight, "Receives Direct Light",
            tr("If disabled, excludes Direct Light (Light directly from Sun / Lamps / etc. without "
               "any Inter-Reflections or Refractions) contribution to shading of selected "
               "Object."),
            false},
        {LTOVNodes::ReceivesIndirectLight, "Receives Indirect Light",
            tr("If disabled, excludes Indirect Light (Diffusely reflected from other Objects) "
               "contribution to shading of the selected Object."),
            false},
        {LTOVNodes::ReceivesCausticLight, "Receives Caustic Light",
            tr("If disabled, excludes Caustic Light (Specularly reflected or refracted by other "
               "Shiny / Transparent Objects) contribution to shading of selected Object."),
            false},
        {LTOVNodes::ReceivesEnvironmentLight, "Receives Environment Light",
            tr("If disabled, excludes Environment Light (Sky or Light Probe) contribution to "
               "shading of the selected Object."),
            true},
        {LTOVNodes::EmitsLight, "Emits Light",
            tr("If disabled, disables Light Emission of the selected Object. It will still appear "
               "bright in the rendered Image, however it will not light other Objects in the "
               "scene."),
            false},
    };
    for (const Row &row : rows) {
        auto *item
            = new VisibilityFlagsMenuItem(parent, core, QString::fromLatin1(row.label), row.flag);
        item->setStatusTip(row.tip);
        m_items.append(item);
        addAction(item);
        if (row.separatorBelow)
            addSeparator();
    }
}

VisibilityFlagsMenu::~VisibilityFlagsMenu()
{
    while (!m_items.isEmpty())
        delete m_items.takeLast();
}

void VisibilityFlagsMenu::updateState()
{
    const QList<LTNGObject *> selected = m_core ? m_core->selectedObjects() : QList<LTNGObject *>();
    if (selected.size() == 1 && m_core->selectedObjectsCanBeDeleted()) {
        setEnabled(true);
        for (int i = m_items.size() - 1; i >= 0; --i)
            m_items.at(i)->updateState();
    } else {
        setEnabled(false);
    }
}

// --- Viewport render -----------------------------------------------------------------------------

RenderMenu::RenderMenu(QWidget *parent, OVCore *core)
    : QMenu(parent)
    , m_core(core)
{
    setTitle(tr("Viewport Rendering"));
    const QIcon renderIcon(LTStyleValue<QPixmap>(QStringLiteral("render")));

    QAction *action = addAction(tr("Render All"));
    action->setIcon(renderIcon);
    action->setStatusTip(tr("Render the entire viewport area"));
    action = addAction(tr("Render Selection"));
    action->setIcon(renderIcon);
    action->setStatusTip(tr("Render selected area of the viewport"));
    addSeparator();
    action = addAction(tr("Clear"));
    action->setStatusTip(tr("Remove rendering shown in the viewport"));
    action = addAction(tr("Select Render Area"));
    action->setShortcut(QKeySequence(Qt::ALT + Qt::Key_S));
    action->setStatusTip(tr("Select the area of the viewport to render"));
    action = addAction(tr("Reset Selection"));
    action->setStatusTip(tr("Reset selected render area of the viewport"));

    connect(this, &QMenu::triggered, this, &RenderMenu::pressed);
    setSceneView(nullptr);
}

RenderMenu::~RenderMenu()
{
    const QList<QAction *> held = actions();
    for (int i = held.size() - 1; i >= 0; --i) {
        if (held.at(i)->parent() == this)
            delete held.at(i);
    }
}

OVSceneView *RenderMenu::sceneView() const
{
    return m_sceneView.data();
}

QAction *RenderMenu::entry(const QString &text) const
{
    for (QAction *action : actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void RenderMenu::setSceneView(OVSceneView *view)
{
    m_sceneView = view;
    const bool rendered = view && !view->tracedPicture().isNull();
    const bool areaChosen = view && view->traceRectSpecified();
    if (QAction *clear = entry(tr("Clear")))
        clear->setEnabled(rendered);
    if (QAction *renderSelection = entry(tr("Render Selection")))
        renderSelection->setEnabled(areaChosen);
    if (QAction *resetSelection = entry(tr("Reset Selection")))
        resetSelection->setEnabled(areaChosen);
}

void RenderMenu::pressed(QAction *action)
{
    if (!action || !m_sceneView)
        return;
    // -1 renders with the tracer's quality as it stands.
    const auto keepQuality = static_cast<LTTracer::RenderQuality>(-1);
    const QString text = action->text();
    if (text == tr("Clear"))
        m_sceneView->clearTracedPicture();
    else if (text == tr("Select Render Area"))
        m_sceneView->traceAreaSelectionTriggered();
    else if (text == tr("Render All"))
        m_sceneView->updateTracedPicture(keepQuality, true);
    else if (text == tr("Render Selection"))
        m_sceneView->updateTracedPicture(keepQuality, false);
    else if (text == tr("Reset Selection"))
        m_sceneView->resetTraceRect();
}

// --- Show normals and isolate selection ----------------------------------------------------------

NormalsMenuAction::NormalsMenuAction(OVMainWindow *window)
    : QAction(window)
    , m_window(window)
{
    setText(tr("Show Normals"));
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &NormalsMenuAction::pressed);
}

void NormalsMenuAction::updateState()
{
    setEnabled(true);
    setChecked(m_checked);
}

void NormalsMenuAction::pressed()
{
    m_checked = !m_checked;
    if (m_window)
        m_window->setShowNormals(m_checked);
}

IsolateMenuAction::IsolateMenuAction(OVMainWindow *window)
    : QAction(window)
    , m_window(window)
{
    setText(tr("Isolate Selection"));
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &IsolateMenuAction::pressed);
}

void IsolateMenuAction::updateState()
{
    setEnabled(true);
    setChecked(m_checked);
}

void IsolateMenuAction::pressed()
{
    m_checked = !m_checked;
    if (m_window)
        m_window->setIsolateSelection(m_checked);
}
