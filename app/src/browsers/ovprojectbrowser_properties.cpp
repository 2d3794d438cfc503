// The project browser's property buttons (the visibility, shadow, lighting and emission flags of
// the selected objects) and its settings pages (the object panel, a node's panel, the material
// page).

#include "ovprojectbrowser.h"

#include "ui_ovprojectbrowser.h"

#include "ovcore.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltngnodegraphview.h"
#include "ltparam.h"
#include "ltparamcrucial.h"
#include "ltui_styleconfig.h"
#include "ltui_whenshown.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// No button carries this bit. Where it is clear, applyPropertyStates disables the whole row of
// buttons.
constexpr unsigned activeFlag = 0x1;

// One row of the table below. The strings are only marked for translation there, in the context
// that the browser's tr() looks up; createPropertyButtons translates them when it makes the
// button.
struct PropertyButton
{
    const char *text;
    // A single bit of the graph's visibility flags. It travels with the button as its "VFlag"
    // property.
    unsigned flag;
    const char *toolTip;
    const char *iconKey;
    const char *statusTip;
};

// Left to right; a separator follows the fourth, the sixth and the eleventh.
const PropertyButton propertyButtons[] = {
    {"V", 0x2, QT_TRANSLATE_NOOP("OVProjectBrowser", "Visible in Scene View"), "VisibleToSceneView",
        QT_TRANSLATE_NOOP("OVProjectBrowser", "If disabled, hides selected Object in Viewports.")},
    {"V", 0x4, QT_TRANSLATE_NOOP("OVProjectBrowser", "Visible to Camera"), "VisibleToCamera",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, hides selected Object to the Rendering Camera, i.e. Object does not "
            "appear in rendered Image.")},
    {"V", 0x8, QT_TRANSLATE_NOOP("OVProjectBrowser", "Visible to Reflection"),
        "VisibleToReflection",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, prevents selected Object from appearing in Reflections, i.e. Object "
            "will not be visible in a Mirror.")},
    {"V", 0x10, QT_TRANSLATE_NOOP("OVProjectBrowser", "Visible to Refraction"),
        "VisibleToRefraction",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, prevents selected Object from appearing in Refractions, i.e. Object "
            "will not be visible through Glass or Water.")},
    {"S", 0x20, QT_TRANSLATE_NOOP("OVProjectBrowser", "Cast Shadows"), "CastsShadow",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, prevents selected Object from casting Shadows on other Objects.")},
    {"S", 0x40, QT_TRANSLATE_NOOP("OVProjectBrowser", "Receives Shadows"), "ReceivesShadow",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, selected Object will not receive Shadows from other Objects in the "
            "Scene.")},
    {"R", 0x80, QT_TRANSLATE_NOOP("OVProjectBrowser", "Receives Ambient Light"), "ReceivesAmbient",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, excludes Ambient Light contribution to shading of selected Object.")},
    {"R", 0x100, QT_TRANSLATE_NOOP("OVProjectBrowser", "Receives Direct Light"), "ReceivesDirect",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, excludes Direct Light (Light directly from Sun / Lamps / etc. without "
            "any Inter-Reflections or Refractions) contribution to shading of selected Object.")},
    {"R", 0x200, QT_TRANSLATE_NOOP("OVProjectBrowser", "Receives Indirect Light"),
        "ReceivesIndirect",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, excludes Indirect Light (Diffusely reflected from other Objects) "
            "contribution to shading of selected Object.")},
    {"R", 0x400, QT_TRANSLATE_NOOP("OVProjectBrowser", "Receives Caustic Light"), "ReceivesCaustic",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, excludes Caustic Light (Specularly reflected or refracted by other "
            "Shiny / Transparent Objects) contribution to shading of selected Object.")},
    {"R", 0x800, QT_TRANSLATE_NOOP("OVProjectBrowser", "Receives Environment Light"),
        "ReceivesEnvironment",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, excludes Environment Light (Sky or Light Probe) contribution to "
            "shading of selected Object.")},
    {"E", 0x100000, QT_TRANSLATE_NOOP("OVProjectBrowser", "Emits Light"), "LightEmitter",
        QT_TRANSLATE_NOOP("OVProjectBrowser",
            "If disabled, disables Light Emission of the selected Object. It will still appear "
            "bright in the rendered Image, however it will not light other Objects in the "
            "Scene.")},
};

// Null for a null object and also for a node graph of another kind, so one check of the result
// covers both cases.
LTOVNodes::OVNodeGraph *graphOf(LTNGObject *object)
{
    return object ? dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
}

// An object without such a graph counts as having no flags. The active bit is then clear too,
// which disables its buttons.
unsigned flagsOf(LTNGObject *object)
{
    LTOVNodes::OVNodeGraph *graph = graphOf(object);
    return graph ? unsigned(graph->visibilityFlags()) : 0u;
}

bool isMaterialObject(LTNGObject *object)
{
    return object && LTNGNodeGraphView::isMaterial(object->nodeGraph());
}

// Expects the layout to hold a trailing item already and keeps it last: with three items the
// widget goes in at index 2. Successive calls therefore line up from left to right.
void insertBeforeLast(QHBoxLayout *layout, QWidget *widget)
{
    layout->insertWidget(layout->count() - 1, widget);
}

} // namespace

void OVProjectBrowser::createPropertyButtons()
{
    propertyButtonGroup = new QButtonGroup(this);
    // The flags are independent of each other, so checking one button must not release another.
    propertyButtonGroup->setExclusive(false);
    LTStyleConfig *style = LTStyleConfig::instance();
    QHBoxLayout *layout = ui->propertiesLayout;
    int index = 0;
    for (const PropertyButton &property : propertyButtons) {
        auto *button = new QToolButton(ui->visibilityBox);
        button->setCheckable(true);
        button->setText(QLatin1String(property.text));
        button->setToolTip(tr(property.toolTip));
        button->setStatusTip(tr(property.statusTip));
        button->setIconSize(QSize(18, 18));
        // Without a style the button has no icon and falls back to showing its letter.
        if (style)
            button->setIcon(QIcon(style->value<QPixmap>(QLatin1String(property.iconKey))));
        // propertyClicked and applyPropertyStates read the bit back from here, so neither depends
        // on the order of the buttons. "Cast Shadows" stores 0x20, which is 32.
        button->setProperty("VFlag", int(property.flag));
        insertBeforeLast(layout, button);
        propertyButtonGroup->addButton(button);
        ++index;
        if (index == 4 || index == 6 || index == 11) {
            auto *separator = new QFrame(ui->visibilityBox);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            insertBeforeLast(layout, separator);
        }
    }
    // buttonClicked comes from a click, not from setChecked. That lets applyPropertyStates show an
    // object's flags without writing them back to the selection.
    connect(propertyButtonGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked),
        this, &OVProjectBrowser::propertyClicked);
}

// Gives the clicked button's new state to the whole selection. Objects that differed in this flag
// before agree on it afterwards, while their other flags are not touched here.
void OVProjectBrowser::propertyClicked(QAbstractButton *button)
{
    if (!button || !core)
        return;
    const auto flag = LTOVNodes::VisibilityFlags(button->property("VFlag").toUInt());
    // Every selected object, locked ones too; the buttons show editableObject only.
    bool changed = false;
    for (LTNGObject *object : core->selectedObjects()) {
        LTOVNodes::OVNodeGraph *graph = graphOf(object);
        if (!graph)
            continue;
        // The button has already toggled when the signal arrives, so its checked state is the
        // wanted value.
        if (button->isChecked())
            graph->setVisibilityFlag(flag, true);
        else
            graph->unsetVisibilityFlag(flag, true);
        changed = true;
    }
    // The flags are stored with the scene: leaving it asks to save them.
    if (changed)
        core->setModified(true);
    core->updateSceneWindows();
}

// The buttons follow only the edited object, whereas the update of the object and the redraw of
// the scene windows are also asked for when another one has changed.
void OVProjectBrowser::objectVisibilityFlagsChanged(LTNGObject *object)
{
    if (object && object == editableObject)
        applyPropertyStates();
    updateObject(object);
    if (core)
        core->updateSceneWindows();
}

// Brings the delete, template and property buttons in line with editableObject. It only reads the
// object's flags, so it can be called again whenever they or the edited object may have changed.
void OVProjectBrowser::applyPropertyStates()
{
    LTNGObject *object = editableObject;
    if (object) {
        ui->deleteButton->setEnabled(true);
        // The order of these cases decides: an object that can't be deleted, or template mode,
        // rules out saving whatever the object is. The root test comes before the material test,
        // so a material that is its own root gets the object tool tip.
        if (!object->canBeDeleted() || mode == TemplateMode) {
            ui->saveAsNewTemplateButton->setEnabled(false);
        } else if (object->getRootObject() == object) {
            ui->saveAsNewTemplateButton->setEnabled(true);
            ui->saveAsNewTemplateButton->setToolTip(tr("Save as New Object Template"));
        } else if (isMaterialObject(object)) {
            ui->saveAsNewTemplateButton->setEnabled(true);
            ui->saveAsNewTemplateButton->setToolTip(tr("Save as New Material Template"));
        } else {
            ui->saveAsNewTemplateButton->setEnabled(false);
        }
    } else {
        ui->deleteButton->setEnabled(false);
        ui->saveAsNewTemplateButton->setEnabled(false);
    }
    const unsigned flags = flagsOf(object);
    // A null object has flags 0 and so ends with disabled buttons.
    const bool enabled = object && (flags & activeFlag);
    for (QAbstractButton *button : propertyButtonGroup->buttons()) {
        button->setEnabled(enabled);
        // Flags 0x23 are the active bit, 0x2 and 0x20: "Visible in Scene View" and "Cast Shadows"
        // are checked, the others released. Disabled buttons keep the check marks they had.
        if (enabled)
            button->setChecked(flags & button->property("VFlag").toUInt());
    }
}

// Takes down whichever panel is shown and goes back to the object page. The pointers are reset
// because the other methods tell from them whether a panel exists. With no panel it only cancels a
// waiting one and switches the page.
void OVProjectBrowser::clearObjectSettings()
{
    // Otherwise a panel still waiting for its page would appear later, for an object that is no
    // longer shown.
    crucialPanelWhenShown->cancel();
    QLayout *layout = settingsScrollArea->widget()->layout();
    if (crucialPanel) {
        layout->removeWidget(crucialPanel);
        crucialPanel->setInDestruction();
        delete crucialPanel;
        crucialPanel = nullptr;
    }
    if (nodePanel) {
        // The watch ends before the panel does, so the node's later end finds no listener here.
        nodePanelWatch.watch(nullptr);
        layout->removeWidget(nodePanel);
        delete nodePanel;
        nodePanel = nullptr;
    }
    ui->stackedWidget->setCurrentWidget(ui->objectPropertiesPage);
}

// Follows one node at a time: the former one is unsubscribed before the new one is stored. Null
// ends the watch.
void OVProjectBrowser::NodePanelWatch::watch(LTNodes::Node *node)
{
    if (m_watched)
        unsubscribe(m_watched);
    m_watched = node;
    subscribe(m_watched);
}

void OVProjectBrowser::NodePanelWatch::notify(
    LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    // A graph passes on the events of the nodes inside it: only the watched node's own end counts.
    if (event != LTNodes::NodeSubscriber::NodeDestroyed || !node || node != m_watched)
        return;
    // The publisher of the half-destroyed node drops this listener itself.
    m_watched = nullptr;
    if (LTParam *panel = m_browser->nodePanel) {
        // The node's container is gone with it: the panel must not unregister from it.
        panel->setIsReference(true);
        panel->setInDestruction(true);
        // This comes back to watch(nullptr). As m_watched is already null, nothing is unsubscribed
        // from the dying node.
        m_browser->clearObjectSettings();
    }
}

// Shows the settings page of an object, or an empty one for null. The panel itself is made by
// makeCrucialPanel once crucialPanelWhenShown runs the callback, while the tab title and the page
// are switched at once.
void OVProjectBrowser::dynamicObjectSettingsFor(LTNGObject *object)
{
    if (!object || crucialPanel || nodePanel)
        clearObjectSettings();
    // Hidden and not repainted while its content is exchanged. Both ways out of this method have
    // to undo the two calls, or the area stays blank.
    settingsScrollArea->setUpdatesEnabled(false);
    settingsScrollArea->hide();
    const int firstTab = ui->tabWidget->indexOf(ui->propertiesTabPage);
    if (object) {
        // The callback may run after the object's end. The guarded pointer is null by then and no
        // panel is made.
        const QPointer<LTNGObject> shown = object;
        crucialPanelWhenShown->run([this, shown]() {
            if (shown)
                makeCrucialPanel(shown);
        });
        if (isMaterialObject(object)) {
            ui->materialWidget->show();
            ui->stackedWidget->setCurrentWidget(ui->materialPropertiesPage);
            // A template that has a uuid is already stored as one, so the button offers to replace
            // it; an empty uuid means a new one.
            if (LTTemplate *templ = object->getValidTemplate()) {
                ui->saveAsNewTemplateButton->setToolTip(templ->uuid().isEmpty()
                        ? tr("Save as New Material Template")
                        : tr("Replace Existing Material Template"));
            }
            ui->tabWidget->setTabText(firstTab, tr("Preview"));
            // From here on materialPreviewRendered and checkIfCurrentMaterial accept this material
            // and ignore the one shown before.
            previewMaterialObject = object;
            // A render asked for earlier may have been dropped by the preview thread (every pause
            // empties its queue): showing the page again lets the user ask once more.
            if (renderPreviewButton)
                renderPreviewButton->setEnabled(true);
            settingsScrollArea->setUpdatesEnabled(true);
            settingsScrollArea->show();
            // Leaves before the common end, which would set the tab's title back to "Properties".
            return;
        }
    }
    ui->tabWidget->setTabText(firstTab, tr("Properties"));
    settingsScrollArea->setUpdatesEnabled(true);
    settingsScrollArea->show();
}

// Expects that no object panel exists, since the pointer is overwritten; dynamicObjectSettingsFor
// clears the old panel before it asks for a new one.
void OVProjectBrowser::makeCrucialPanel(LTNGObject *object)
{
    crucialPanel = new LTParamCrucial(object, nullptr, true);
    settingsScrollArea->widget()->layout()->addWidget(crucialPanel);
    // Made while the page is shown, too (from the page's show): shown with it at once.
    crucialPanel->show();
    // An object deleted before the browser heard that its nodes were about to go (a script, an
    // undo step): its rows have let go of the freed nodes already, the page goes now.
    LTParamCrucial *panel = crucialPanel;
    // The panel is the connection's context, so the connection ends with the panel, and an object
    // that outlives its panel no longer calls back.
    connect(object, &QObject::destroyed, panel, [this, panel]() {
        if (crucialPanel == panel)
            dynamicObjectSettingsFor(nullptr);
    });
}

// Chooses what to show for a node. A graph that belongs to an object leads to that object's panel,
// another graph to the panel of its last node, and a plain node to its own. Null only clears the
// page.
void OVProjectBrowser::displayNodeSettings(LTNodes::Node *node)
{
    // A node's panel replaces the object panel, also one still waiting for its page.
    if (!node || crucialPanel || nodePanel || crucialPanelWhenShown->pending())
        clearObjectSettings();
    auto *graph = dynamic_cast<LTNodes::NodeGraph *>(node);
    if (graph && graph->ngObjectPtr()) {
        dynamicObjectSettingsFor(static_cast<LTNGObject *>(graph->ngObjectPtr()));
        return;
    }
    if (!node)
        return;
    // A graph without a last node has nothing to show, and the page stays cleared.
    LTNodes::Node *shown = graph ? graph->lastNode() : node;
    if (!shown)
        return;
    nodePanel = new LTParam(shown->paramContainer(), 0, -1, false);
    // Watches the node whose container the panel shows, which for a graph is its last node and not
    // the graph itself.
    nodePanelWatch.watch(shown);
    connect(nodePanel, &LTParam::addParamUndo, this, &OVProjectBrowser::addParamUndo);
    settingsScrollArea->widget()->layout()->addWidget(nodePanel);
    nodePanel->show();
}

// Shows the parameters of the material's last node instead of the object panel. For a null object
// the page is only cleared.
void OVProjectBrowser::displayMaterialNodeSettings(LTNGObject *object)
{
    if (!object || crucialPanel || nodePanel)
        clearObjectSettings();
    if (object)
        displayNodeSettings(object->lastNode());
}

// Passed to the object panel only; a single node's panel is not refreshed from here.
void OVProjectBrowser::checkUpdateNodeParameters(LTNodes::Node *node)
{
    if (crucialPanel)
        crucialPanel->checkUpdateNodeParameters(node);
}

// Must be called while the node still exists, because its parameters and its container are
// compared with the panels. A panel that shows nothing of this node stays.
void OVProjectBrowser::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    if (!node)
        return;
    // One row of the node is enough to take down the whole object panel. The node panel goes with
    // it, which is why the next test reads the pointer anew.
    if (crucialPanel && crucialPanel->containsNodeParameter(node))
        dynamicObjectSettingsFor(nullptr);
    if (nodePanel && nodePanel->parameterContainer() == node->paramContainer())
        clearObjectSettings();
}
