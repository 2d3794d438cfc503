/*
 * Builds the title-bar tools of one workspace pane, turns their clicks into signals and shows the
 * set that fits the pane's type. The constructor makes the tools and their connections; setType
 * then stores the type, has fillTitleBar place the tools once and lets showTools choose what is
 * visible. The draw mode lives in the checked states of the view buttons, and a running render in
 * the enabled state of the quality label; the click handlers read both back from there. Calls
 * meant for the hosted widget cast widget() first and do nothing when it is of another kind.
 */
#include "ovdocument.h"

#include "ngnodegraph.h"

#include "ltngnodegraphview.h"
#include "ovcore.h"
#include "ovscenerender.h"
#include "ovscriptengine.h"
#include "ovscriptshellwidget.h"
#include "ovuvquicksettingscontainer.h"

#include "ltf_sceneview.h"
#include "ltui_styleconfig.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpacerItem>
#include <QToolButton>

namespace {

const QSize IconSize(21, 21);

} // namespace

OVDocument::OVDocument(OVCore *core)
    : LTDocument(nullptr)
    , m_core(core)
{
    m_qualityComboBox = new QComboBox;
    // The order of the entries is part of the interface: renderButtonClicked sends the index
    // unchanged, so Normal, the third entry, goes out as 2.
    m_qualityComboBox->addItems(
        {tr("Preview"), tr("Fast"), tr("Normal"), tr("High"), tr("Highest"), tr("Ultra")});
    m_qualityComboBox->setCurrentIndex(1);
    m_qualityLabel = new QLabel(tr("Q:"));
    m_ownWidgets << m_qualityComboBox << m_qualityLabel;

    m_saveImageButton = makeButton(QStringLiteral("saveImage"), tr("Save Image"),
        tr("Saves the current Image to Disk. The format used can be selected in the "
           "Preferences. Default is PNG."));
    connect(m_saveImageButton, &QToolButton::clicked, this, [this] { emit saveImage(); });

    m_renderButton
        = makeButton(QStringLiteral("render"), tr("Render Image"), tr("Renders the Scene."));
    connect(m_renderButton, &QToolButton::clicked, this, [this] { renderButtonClicked(); });

    m_imageLayerButton = makeButton(
        QStringLiteral("rgbChannel"), tr("Show Image Layer"), tr("Shows the composited Image."));
    m_imageLayerButton->setCheckable(true);
    // Auto-exclusion works among buttons with the same parent, so the image and alpha buttons
    // start to exclude each other when fillTitleBar puts both into the title bar.
    m_imageLayerButton->setAutoExclusive(true);
    m_imageLayerButton->setChecked(true);
    connect(m_imageLayerButton, &QToolButton::clicked, this, [this] { emit imageLayerSelected(); });

    m_alphaLayerButton = makeButton(QStringLiteral("alphaChannel"), tr("Show Alpha Layer"),
        tr("Shows the Alpha Information of the Image."));
    m_alphaLayerButton->setCheckable(true);
    m_alphaLayerButton->setAutoExclusive(true);
    connect(m_alphaLayerButton, &QToolButton::clicked, this, [this] { emit alphaLayerSelected(); });

    // The two text buttons carry untranslated texts of their own.
    m_textHistoryButton = makeButton(QStringLiteral("textlog"), tr("Show Text History"), QString());
    m_textHistoryButton->setCheckable(true);
    m_textHistoryButton->setText(QStringLiteral("Show Text History"));
    connect(m_textHistoryButton, &QToolButton::clicked, this, &OVDocument::showTextHistoryClicked);

    m_textErrorsButton = makeButton(QStringLiteral("texterror"), tr("Show Text Errors"), QString());
    m_textErrorsButton->setCheckable(true);
    m_textErrorsButton->setText(QStringLiteral("Show Text Errors"));
    connect(m_textErrorsButton, &QToolButton::clicked, this, &OVDocument::showTextErrorsClicked);

    m_sceneLightsButton
        = makeButton(QStringLiteral("sceneLightsOnOff"), tr("Scene Lights On / Off"), QString());
    m_sceneLightsButton->setCheckable(true);
    m_sceneLightsButton->setChecked(true);

    m_gridButton = makeButton(
        QStringLiteral("gridOnOff"), tr("Grid On / Off"), tr("Show/Hide Grid Lines in Viewport."));
    m_gridButton->setCheckable(true);
    m_gridButton->setChecked(true);

    m_backfaceCullingButton
        = makeButton(QStringLiteral("backfaceCullingOnOff"), tr("Backface Culling On / Off"),
            tr("If on, Backfaces of Polygons are not displayed and cannot be selected."));
    m_backfaceCullingButton->setCheckable(true);

    m_backgroundButton = makeButton(QStringLiteral("backgroundOnOff"), tr("Background On / Off"),
        tr("Show/Hide Background Image in Viewport."));
    m_backgroundButton->setCheckable(true);

    m_wireframeButton = makeButton(QStringLiteral("wireframe"), tr("Wireframe"),
        tr("Objects are displayed as a Wire Mesh. All Elements of Mesh can be selected. Only "
           "selected Polygons are visible."));
    m_flatShadedWireframeButton = makeButton(QStringLiteral("flatShadedShadedWireframe"),
        tr("Flat Shaded, Shaded Wireframe"),
        tr("Objects are shown Flat Shaded. Wire Mesh is shown on top of Object. Only Front "
           "Elements of Mesh can be selected."));
    m_flatShadedButton = makeButton(QStringLiteral("flatShaded"), tr("Flat Shaded"),
        tr("Objects are displayed Flat Shaded. No Wire Mesh is visible. Only Front Elements of "
           "Mesh can be be selected."));
    m_smoothShadedColorButton
        = makeButton(QStringLiteral("smoothShadedColor"), tr("Smooth Shaded Color"),
            tr("Objects are displayed Smooth Shaded. No Wire Mesh is visible. Only Front Elements "
               "of Mesh can be selected."));
    m_smoothShadedWireframeButton
        = makeButton(QStringLiteral("smoothShadedWireframe"), tr("Smooth Shaded Wireframe"),
            tr("Objects are displayed Smooth Shaded. Wire Mesh is shown on top of Object. Only "
               "Front Elements of Mesh can be selected."));
    m_texturePreviewButton = makeButton(QStringLiteral("texturesOnOff"), tr("Texture Preview"),
        tr("Objects are displayed Smooth Shaded with Textures and Materials. No Wire Mesh is "
           "shown. Only Front Elements of Mesh can be selected."));

    // Exactly one shading mode is checked: the six buttons form one exclusive group.
    m_drawModeGroup = new QButtonGroup(this);
    m_drawModeGroup->setExclusive(true);
    for (QToolButton *button : {m_wireframeButton, m_flatShadedWireframeButton, m_flatShadedButton,
             m_smoothShadedColorButton, m_smoothShadedWireframeButton, m_texturePreviewButton}) {
        // This has to come before the setChecked call below, because a button that is not
        // checkable ignores setChecked.
        button->setCheckable(true);
        m_drawModeGroup->addButton(button);
    }
    m_smoothShadedWireframeButton->setChecked(true);

    for (QToolButton *button : {m_sceneLightsButton, m_gridButton, m_backfaceCullingButton,
             m_backgroundButton, m_wireframeButton, m_flatShadedWireframeButton, m_flatShadedButton,
             m_smoothShadedColorButton, m_smoothShadedWireframeButton, m_texturePreviewButton}) {
        // clicked comes from a click, not from setChecked, so the initial states set above emit
        // nothing. Code that checks one of these buttons has to call oglDrawModeChanged itself for
        // the view to hear of it.
        connect(button, &QToolButton::clicked, this, [this] { oglDrawModeChanged(); });
    }

    m_zoomSelectedButton = makeButton(QStringLiteral("zoomSelected"), tr("Zoom Selected (Shift+A)"),
        tr("Zooms the Camera to the selected Object, ensuring that the Object is fully visible "
           "in the Viewport."));
    connect(m_zoomSelectedButton, &QToolButton::clicked, this, [this] { emit zoomSelected(); });

    m_zoomAllButton = makeButton(QStringLiteral("zoomAll"), tr("Zoom All (A)"),
        tr("Adjusts the Camera so that all Objects in the Scene are fully visible."));
    connect(m_zoomAllButton, &QToolButton::clicked, this, [this] { emit zoomAll(); });

    m_renderViewportButton = makeButton(QStringLiteral("render"), tr("Render Viewport"),
        tr("Renders the Viewport with the current Quality of the Render Settings. Output Image "
           "is shown on top of the Viewport. Render Area can be selected with Alt+S."));
    connect(m_renderViewportButton, &QToolButton::clicked, this, [this] { emit renderViewport(); });

    m_uvQuickSettings = new OVUvQuickSettingsContainer(nullptr);
    m_ownWidgets << m_uvQuickSettings;

    // The shell bar: reset, "Current:" and the current graph's name, info.
    m_shellBar = new QWidget;
    m_ownWidgets << m_shellBar;
    auto *shellLayout = new QHBoxLayout(m_shellBar);
    shellLayout->setContentsMargins(0, 0, 0, 0);
    m_resetShellButton = makeButton(QStringLiteral("ResetTransformsIcon"), tr("Reset Shell"),
        tr("Resets the Shell to the Default State."));
    connect(m_resetShellButton, &QToolButton::clicked, this, [this] { resetShell(); });
    m_shellInfoButton = makeButton(QStringLiteral("info"), tr("Show Info"),
        tr("Shows the Functions and Macros available in the Shell."));
    m_shellInfoButton->setCheckable(true);
    connect(m_shellInfoButton, &QToolButton::clicked, this, [this] { shellInfo(); });
    // The field gets the shell bar as its parent a few lines below and is destroyed with it, so it
    // is not recorded in m_ownWidgets.
    m_currentGraphField = new QLineEdit;
    m_currentGraphField->setReadOnly(true);
    shellLayout->addWidget(m_resetShellButton);
    shellLayout->addWidget(new QLabel(tr("Current:")));
    shellLayout->addWidget(m_currentGraphField);
    shellLayout->addWidget(m_shellInfoButton);
    // The buttons of the shell bar are its children now, not top-level widgets of their own.
    m_ownWidgets.removeAll(m_resetShellButton);
    m_ownWidgets.removeAll(m_shellInfoButton);
    // Runs only now because it writes to m_currentGraphField without a null test.
    updateScriptCurrentDir();

    m_trailingSpacer = new QSpacerItem(5, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
}

OVDocument::~OVDocument()
{
    // Tools in the title bar belong to it; the others (never placed, or a title bar that went
    // first) are deleted here.
    for (const QPointer<QWidget> &widget : qAsConst(m_ownWidgets)) {
        // The guarded pointer is null for a widget that was deleted with its title bar, which
        // prevents a second delete. The test is made for each widget, not once by
        // m_titleBarFilled, because the shell bar and the UV quick settings have no parent until
        // their pane type is first shown, even when the title bar is filled.
        if (widget && !widget->parent())
            delete widget.data();
    }
    // A spacer item is not a QObject, so it has neither a parent nor a guarded pointer to ask. The
    // flag tells instead whether the layout took it over and deletes it.
    if (!m_titleBarFilled)
        delete m_trailingSpacer;
}

// Makes a tool button without a parent and records it in m_ownWidgets, so the destructor can
// delete it if it is never placed. A button that gets a parent at once, as those of the shell bar
// do, should be taken off that list again.
QToolButton *OVDocument::makeButton(
    const QString &skinKey, const QString &toolTip, const QString &statusTip)
{
    auto *button = new QToolButton;
    button->setIcon(LTStyleIcon(skinKey));
    button->setIconSize(IconSize);
    button->setToolTip(toolTip);
    if (!statusTip.isEmpty())
        button->setStatusTip(statusTip);
    m_ownWidgets << button;
    return button;
}

QStringList OVDocument::docTypeNamelist()
{
    return {tr("View: Front"), tr("View: Back"), tr("View: Top"), tr("View: Bottom"),
        tr("View: Left"), tr("View: Right"), tr("View: Isometric"), tr("View: Camera"),
        tr("Node Graph"), tr("Script Shell"), tr("UV Paint"), tr("Raytracing")};
}

int OVDocument::type() const
{
    return m_type;
}

ISceneView *OVDocument::sceneView()
{
    // The view types are the values 0 to 7, so one comparison with Camera separates them from the
    // rest. The cast then gives null for a pane without a widget or with one that is no scene
    // view.
    if (m_type > Camera)
        return nullptr;
    return dynamic_cast<ISceneView *>(widget());
}

IRaytracingView *OVDocument::raytracingView()
{
    if (m_type != Raytracing)
        return nullptr;
    return dynamic_cast<IRaytracingView *>(widget());
}

void OVDocument::updateGraph()
{
    if (m_type != NodeGraph)
        return;
    // The cast covers the time when the pane already has the Node Graph type but hosts no graph
    // view yet.
    if (auto *view = qobject_cast<LTNGNodeGraphView *>(widget()))
        view->updateGraph();
}

void OVDocument::update()
{
    if (QWidget *content = widget())
        content->update();
    if (LTDocumentEditor *pane = editor())
        pane->update();
}

int OVDocument::renderMode() const
{
    return m_qualityComboBox->currentIndex();
}

void OVDocument::setRenderMode(int mode)
{
    // The mode has to be an index of the combo, 0 to 5.
    m_qualityComboBox->setCurrentIndex(mode);
}

QComboBox *OVDocument::typeComboBox() const
{
    LTDocumentEditor *pane = editor();
    return pane && pane->titleBar() ? pane->titleBar()->comboBox() : nullptr;
}

void OVDocument::setType(OVDocument::Type type)
{
    // Stored before the editor is looked up, so a pane can get its type early. The tools appear
    // only when setType is called again after the editor has its title bar.
    m_type = type;
    LTDocumentEditor *pane = editor();
    if (!pane || !pane->titleBar())
        return;
    if (auto *layout = qobject_cast<QHBoxLayout *>(pane->titleBar()->layout()))
        layout->setSpacing(2);
    // Filling comes before showTools, which uses the three separators that are made during the
    // filling.
    if (!m_titleBarFilled)
        fillTitleBar();
    showTools();

    // renderingStarts and renderingEnds change the render tools only in a pane that is of type
    // Raytracing at that moment, so a pane that becomes one has to catch up here. The idle branch
    // is needed too: a pane that left the type in its cancel state and missed the end of the
    // render would otherwise keep it.
    if (m_type == Raytracing) {
        // A pane switched to Raytracing during a render shows the cancel state.
        if (m_core && m_core->isRunning())
            renderingStarts();
        else
            renderingEnds();
    }
}

void OVDocument::fillTitleBar()
{
    // The editor and its title bar are not tested again; setType, the caller, has done so.
    LTDocumentEditorTitleBar *titleBar = editor()->titleBar();
    auto *layout = qobject_cast<QHBoxLayout *>(titleBar->layout());
    // The quality combo stands for the whole set: if the layout already holds it, nothing is added
    // a second time.
    if (!layout || layout->indexOf(m_qualityComboBox) >= 0)
        return;

    // Widgets are appended, so the order of these calls is their order in the bar, behind what the
    // title bar already holds. Being added also gives a tool its parent, by which the destructor
    // knows to leave it alone.
    layout->addSpacerItem(new QSpacerItem(5, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(m_qualityLabel);
    layout->addWidget(m_qualityComboBox);
    layout->addWidget(m_renderButton);
    layout->addWidget(m_saveImageButton);
    m_separatorA = titleBar->addSeparator();
    layout->addWidget(m_imageLayerButton);
    layout->addWidget(m_alphaLayerButton);
    layout->addWidget(m_sceneLightsButton);
    layout->addWidget(m_gridButton);
    layout->addWidget(m_backfaceCullingButton);
    layout->addWidget(m_backgroundButton);
    m_separatorB = titleBar->addSeparator();
    layout->addWidget(m_textHistoryButton);
    layout->addWidget(m_textErrorsButton);
    layout->addWidget(m_wireframeButton);
    layout->addWidget(m_flatShadedWireframeButton);
    layout->addWidget(m_flatShadedButton);
    layout->addWidget(m_smoothShadedColorButton);
    layout->addWidget(m_smoothShadedWireframeButton);
    layout->addWidget(m_texturePreviewButton);
    m_separatorC = titleBar->addSeparator();
    layout->addWidget(m_zoomSelectedButton);
    layout->addWidget(m_zoomAllButton);
    layout->addWidget(m_renderViewportButton);
    layout->addSpacerItem(m_trailingSpacer);
    // Set last, when the trailing spacer belongs to the layout; from here on setType does not fill
    // again and the destructor does not delete the spacer.
    m_titleBarFilled = true;
}

void OVDocument::showTools()
{
    // Relies on the view types being numbered first, as sceneView does.
    const bool viewPane = m_type <= Camera;
    const bool raytracing = m_type == Raytracing;

    // Visibility is set for both outcomes, not just switched on, so the result does not depend on
    // the type the pane had before. The list type is spelled out because the pointers are of
    // different widget classes.
    for (QWidget *tool : std::initializer_list<QWidget *> {m_qualityLabel, m_qualityComboBox,
             m_renderButton, m_saveImageButton, m_separatorA, m_imageLayerButton,
             m_alphaLayerButton, m_textHistoryButton, m_textErrorsButton})
        tool->setVisible(raytracing);
    // This separator serves both the view tools and the raytracing tools, so it has a condition of
    // its own; Node Graph, Script Shell and UV Paint panes hide it.
    m_separatorB->setVisible(viewPane || raytracing);
    for (QWidget *tool : std::initializer_list<QWidget *> {m_gridButton, m_backfaceCullingButton,
             m_wireframeButton, m_flatShadedWireframeButton, m_flatShadedButton,
             m_smoothShadedColorButton, m_smoothShadedWireframeButton, m_texturePreviewButton,
             m_separatorC, m_zoomSelectedButton, m_zoomAllButton, m_renderViewportButton})
        tool->setVisible(viewPane);
    // Never shown; their checked states still enter the draw-mode flags.
    m_sceneLightsButton->setVisible(false);
    m_backgroundButton->setVisible(false);

    auto *layout = qobject_cast<QHBoxLayout *>(editor()->titleBar()->layout());
    // The shell bar and the UV quick settings sit right after the pane-type combo while their
    // type is shown, and are out of the layout otherwise.
    const auto placeAfterCombo = [layout](QWidget *tool, bool wanted) {
        const bool placed = layout->indexOf(tool) >= 0;
        if (wanted) {
            if (!placed)
                layout->insertWidget(1, tool, 0);
            tool->show();
        } else {
            // Taking a widget out of the layout does not change its parent: the tool stays a
            // hidden child of the title bar and is destroyed with it. It is hidden explicitly,
            // since outside the layout it would otherwise stay visible at its last position.
            tool->hide();
            if (placed)
                layout->removeWidget(tool);
        }
    };
    // At most one of the two is wanted, so they do not compete for index 1. Going from UV Paint to
    // Script Shell, the shell bar is inserted at 1, the quick settings move to 2 and the next call
    // removes them.
    placeAfterCombo(m_shellBar, m_type == ScriptShell);
    placeAfterCombo(m_uvQuickSettings, m_type == UvPaint);
}

void OVDocument::triggerRender()
{
    // Goes through the click handler, so a call while the pane is in its cancel state cancels the
    // render and does not ask for another.
    renderButtonClicked();
}

void OVDocument::oglDrawModeChanged()
{
    // Pairs each button with its bit. A new draw-mode button needs an entry here, a bit inside
    // DrawModeMask and a place in the constructor's connection loop.
    const QPair<QToolButton *, int> bits[] = {
        {m_sceneLightsButton, SceneLightsFlag},
        {m_gridButton, GridFlag},
        {m_backgroundButton, BackgroundFlag},
        {m_flatShadedWireframeButton, FlatShadedWireframeFlag},
        {m_flatShadedButton, FlatShadedFlag},
        {m_smoothShadedWireframeButton, SmoothShadedWireframeFlag},
        {m_smoothShadedColorButton, SmoothShadedColorFlag},
        {m_texturePreviewButton, TexturePreviewFlag},
        {m_wireframeButton, WireframeFlag},
        {m_backfaceCullingButton, BackfaceCullingFlag},
    };
    // With the constructor's states the sum is lights 0x001, grid 0x002 and smooth shaded
    // wireframe 0x020, so 0x023. A click on Wireframe makes the group uncheck the smooth mode, and
    // the result is 0x001 + 0x002 + 0x100 = 0x103.
    int flags = 0;
    for (const auto &bit : bits) {
        if (bit.first->isChecked())
            flags |= bit.second;
    }
    emit oglDrawModeFlagsChanged(flags, DrawModeMask);
}

void OVDocument::renderButtonClicked()
{
    // The label is the marker because renderingStarts disables it and renderingEnds enables it.
    // Disabling it for another reason would turn the render button into a cancel button.
    if (m_qualityLabel->isEnabled())
        emit render(m_qualityComboBox->currentIndex());
    else
        emit cancelRender();
}

void OVDocument::renderingStarts()
{
    // Comes before the type test because the type combo is locked in panes of every type, not only
    // in the one that shows the image.
    if (QComboBox *combo = typeComboBox())
        combo->setEnabled(false);
    if (m_type != Raytracing)
        return;
    m_renderButton->setIcon(LTStyleIcon(QStringLiteral("cancelrender")));
    m_renderButton->setToolTip(tr("Cancel Render"));
    // More than looks: from this line on a click on the render button emits cancelRender.
    m_qualityLabel->setEnabled(false);
    m_qualityComboBox->setEnabled(false);
    m_saveImageButton->setEnabled(false);
}

void OVDocument::renderingEnds()
{
    // Unlocks the combo for every type, matching renderingStarts. setType also calls this for an
    // idle Raytracing pane, so it has to work without a preceding start.
    if (QComboBox *combo = typeComboBox())
        combo->setEnabled(true);
    if (m_type != Raytracing)
        return;
    m_renderButton->setIcon(LTStyleIcon(QStringLiteral("render")));
    m_renderButton->setToolTip(tr("Render Image"));
    m_qualityLabel->setEnabled(true);
    m_qualityComboBox->setEnabled(true);
    m_saveImageButton->setEnabled(true);
}

void OVDocument::viewportRenderingStarts()
{
    // No type test here, unlike renderingStarts: the button is hidden in panes that are no view,
    // and by changing anyway it shows the right state when such a pane becomes a view.
    m_renderViewportButton->setIcon(LTStyleIcon(QStringLiteral("cancelrender")));
    m_renderViewportButton->setToolTip(tr("Cancel Render"));
}

void OVDocument::viewportRenderingEnds()
{
    m_renderViewportButton->setIcon(LTStyleIcon(QStringLiteral("render")));
    m_renderViewportButton->setToolTip(tr("Render Viewport"));
}

void OVDocument::showTextHistoryClicked(bool checked)
{
    auto *sceneRender = qobject_cast<OVSceneRender *>(widget());
    if (!sceneRender)
        return;
    // setChecked emits no clicked, so the other handler does not run and the hosted widget gets
    // the single call showTextHistory(true), without a showTextErrors(false) before it. The two
    // buttons are in no exclusive group because both may be off.
    if (checked && m_textErrorsButton->isChecked())
        m_textErrorsButton->setChecked(false);
    sceneRender->showTextHistory(checked);
}

void OVDocument::showTextErrorsClicked(bool checked)
{
    auto *sceneRender = qobject_cast<OVSceneRender *>(widget());
    if (!sceneRender)
        return;
    if (checked && m_textHistoryButton->isChecked())
        m_textHistoryButton->setChecked(false);
    // Also reached when the button is unchecked; the false is passed on and the history button
    // stays as it is.
    sceneRender->showTextErrors(checked);
}

void OVDocument::resetShell()
{
    if (auto *shell = qobject_cast<OVScriptShellWidget *>(widget()))
        shell->resetShell();
}

void OVDocument::shellInfo()
{
    // The state is read from the button and not taken from the click, so a direct call can bring a
    // newly hosted shell in line with the button.
    if (auto *shell = qobject_cast<OVScriptShellWidget *>(widget()))
        shell->setShellInfoVisible(m_shellInfoButton->isChecked());
}

void OVDocument::setupUvTools(const QList<Tool *> &tools)
{
    // A later call is ignored even if it brings another list, so the first list has to be
    // complete.
    if (m_uvToolsSetUp)
        return;
    m_uvQuickSettings->setupTools(tools);
    m_uvToolsSetUp = true;
}

void OVDocument::updateScriptCurrentDir()
{
    // Both the core and the engine may be missing; the field is then cleared, as it is when the
    // engine has no current graph.
    OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
    VEDoriro::NGNodeGraph *current = engine ? engine->current() : nullptr;
    m_currentGraphField->setText(current ? QString::fromStdString(current->name()) : QString());
    // Gives back the reference obtained from current(). It comes after the name has been copied
    // into the field, because the graph must not be used once it is released.
    if (current)
        current->release();
}
