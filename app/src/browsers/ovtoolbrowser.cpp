// The tool browser's listing, its selection handler and its parameter panel.
//
// Statuses are compared as the rows show them (the translated texts). Every listing probes the
// Tool scripts anew, since what a script serves may depend on the scene; the probes go at its
// end. Downloaded scripts are not probed while the user has not allowed their code (a probe would
// build and run it): they are listed among the object's tools by name, and selecting one asks the
// user (through the consent check) before its code runs; a yes holds while the row stays
// selected.

#include "ovtoolbrowser.h"

#include "ltf_ngobject.h"
#include "ltparam.h"
#include "ltui_styleconfig.h"
#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscripttool.h"
#include "ovtoolcontainerkeeper.h"
#include "scriptconsent.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "ltu_params_container.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUuid>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The tools the browser never lists, and the work mode that repeats the last tool.
const QUuid removeTextureToolUuid(QStringLiteral("fcde7dca-82d2-4331-8f52-ffa7844f8973"));
const QUuid cameraToolUuid(QStringLiteral("{cbc94bac-4f70-4177-8d3f-c6db9a41e46a}"));
// Compared as text with m_selectedToolUuid, so it keeps the braces and lower case that
// QUuid::toString() writes. While this mode is selected, the listing preselects the last active
// tool instead.
const QString objectModeUuid = QStringLiteral("{dc819caa-fa29-45ae-882f-011057dce526}");
const QString workModePrefix = QStringLiteral("WorkMode.");

// Item data of column 0: the row's uuid (braced text) and the script mark.
const int UuidRole = Qt::UserRole + 1;
// 1 on the rows of scripts. Other rows do not set it and read 0, which sends the selection handler
// down the path for the graph's own tools.
const int ScriptRole = Qt::UserRole + 5;

// Exact and case-sensitive, on the descriptor's name. Used for tools and sub-tools alike, so these
// three appear on neither level.
bool isClipboardTool(const QString &name)
{
    return name == QLatin1String("Paste") || name == QLatin1String("Cut")
        || name == QLatin1String("Copy");
}

// Takes the place of a missing icon, so that the names in column 0 line up.
QPixmap transparentIcon()
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    return picture;
}

// Gives a null pixmap when there is no style or no such picture; the tool rows replace that with
// the transparent one.
QPixmap skinPicture(const QString &key)
{
    const LTStyleConfig *style = LTStyleConfig::instance();
    return style ? style->value<QPixmap>(key) : QPixmap();
}

} // namespace

OVToolBrowser::OVToolBrowser(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
    , m_ownContainers(new OVToolContainerKeeper(this))
{
    ui.setupUi(this);
    ui.treeWidget->setRootIsDecorated(true);
    ui.treeWidget->setColumnWidth(0, 200);
    ui.treeWidget->setColumnWidth(1, 110);
    ui.treeWidget->setColumnWidth(2, 70);
    ui.treeWidget->setMinimumSize(ui.treeWidget->sizeHint());
    ui.applyToolButton->setEnabled(false);
    ui.applyToolButton->setText(tr("No tool"));
    ui.helpButton->setEnabled(false);
}

OVToolBrowser::~OVToolBrowser()
{
    // The panel goes before the containers it shows; they go now, while the panels that may
    // still refer to them (the window's handle panel) are there to let them go first.
    deleteCurrentParameterContainer();
    // Two nulls spare nothing, so every container still kept is let go.
    m_ownContainers->release(nullptr, nullptr);
}

// Null when no graph is displayed or it is of another kind. Callers take that as having no tools.
LTOVNodes::OVNodeGraph *OVToolBrowser::sceneGraph() const
{
    return dynamic_cast<LTOVNodes::OVNodeGraph *>(m_displayedGraph);
}

// The graphs a tool's status is asked about. Selected objects without a graph of this kind are
// skipped: three selected objects, one of them without, give two graphs. The fallback counts only
// when nothing is selected at all, so a selection without suitable graphs gives an empty list.
QList<const LTOVNodes::OVNodeGraph *> OVToolBrowser::statusGraphs(
    const LTOVNodes::OVNodeGraph *fallback) const
{
    QList<const LTOVNodes::OVNodeGraph *> graphs;
    const QList<LTNGObject *> selected = m_core->selectedObjects();
    for (LTNGObject *object : selected) {
        if (auto *graph
            = object ? dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr)
            graphs.append(graph);
    }
    if (selected.isEmpty() && fallback)
        graphs.append(fallback);
    return graphs;
}

// Searches the tools and, for those that have them, their sub-tools. The walk does not stop at a
// match, so the last match wins, and isSubTool is set at each match to fit the descriptor that is
// returned.
const LTOVNodes::ToolDescriptor *OVToolBrowser::findDescriptor(
    const QString &uuid, bool *isSubTool) const
{
    if (isSubTool)
        *isSubTool = false;
    LTOVNodes::OVNodeGraph *graph = sceneGraph();
    const QList<const LTOVNodes::ToolDescriptor *> *tools
        = graph ? graph->availableToolList() : nullptr;
    if (!tools)
        return nullptr;
    // Compared as QUuid values, so it does not matter whether the text has braces.
    const QUuid wanted(uuid);
    const LTOVNodes::ToolDescriptor *found = nullptr;
    for (const LTOVNodes::ToolDescriptor *descriptor : *tools) {
        if (!descriptor)
            continue;
        if (descriptor->uuid == wanted) {
            found = descriptor;
            if (isSubTool)
                *isSubTool = false;
            continue;
        }
        if (!descriptor->subTools)
            continue;
        for (const LTOVNodes::ToolDescriptor *subTool : graph->availableSubToolList(descriptor)) {
            if (subTool && subTool->uuid == wanted) {
                found = subTool;
                if (isSubTool)
                    *isSubTool = true;
            }
        }
    }
    return found;
}

// Reads the status back from column 1, so the two texts must stay the same as those the listing
// writes. "Inapplicable", "Error" and an empty status do not count as applicable.
bool OVToolBrowser::rowIsApplicable(const QTreeWidgetItem *row) const
{
    if (!row)
        return false;
    const QString status = row->text(1);
    return status == tr("Available") || status == tr("Applicable");
}

// The object is stored first, because the listing puts its name in the title. Without an object,
// the tracer's graph is listed and the name is empty.
void OVToolBrowser::displayToolsForObject(LTNGObject *object)
{
    m_currentObject = object;
    if (object) {
        displayToolsForNodeGraph(object->nodeGraph());
        return;
    }
    LTTracer::ITracer *tracer = m_core->tracer();
    displayToolsForNodeGraph(tracer ? tracer->graph() : nullptr);
}

void OVToolBrowser::displayToolsForNodeGraph(LTNodes::NodeGraph *graph)
{
    if (m_core->blockFocusOutEvents())
        return;

    // Maps uuids to rows that the clearing below deletes, so it has to be emptied along with the
    // tree.
    m_subToolRows.clear();
    QTreeWidget *tree = ui.treeWidget;
    // Without the blocker, clearing the tree could reach the selection handler with no row, and
    // goToNoToolState would wipe the uuids that this listing needs to find the row to preselect.
    const QSignalBlocker blocker(tree);
    tree->clear();
    // Set before sceneGraph() is called, which reads it.
    m_displayedGraph = graph;

    ui.availableToolsLabel->setText(
        tr("Tools for Object \"%1\"").arg(m_currentObject ? m_currentObject->name() : QString()));

    LTOVNodes::OVNodeGraph *scene = sceneGraph();
    QTreeWidgetItem *preselected = nullptr;
    LTTracer::ITracer *tracer = m_core->tracer();
    const QList<const LTOVNodes::OVNodeGraph *> graphs
        = statusGraphs(tracer ? tracer->graph() : nullptr);

    const QList<const LTOVNodes::ToolDescriptor *> *tools
        = scene ? scene->availableToolList() : nullptr;

    // The probes of the Tool scripts with the contexts they serve; deleted when the listing ends.
    // The downloaded scripts whose code may not run yet are listed without a probe. A listing
    // without tools lists no script either: none is built or run for it.
    std::vector<std::pair<std::unique_ptr<OVScriptTool>, QString>> probes;
    QList<OVScript *> unprobed;
    OVScriptEngine *engine = m_core->scriptEngine();
    if (engine && tools) {
        for (OVScript *script : engine->getScriptListOfType(OVScript::Tool)) {
            if (!script)
                continue;
            // Tested before the instance is created, since creating the probe already builds and
            // runs the script's code.
            if (!scriptCodeMayRun(script)) {
                unprobed.append(script);
                continue;
            }
            std::unique_ptr<OVScriptTool> probe(engine->createToolInstance(script));
            if (!probe)
                continue;
            // Asked before the probe is moved into the list, after which this pointer is empty.
            // The text is kept with the probe because both the work mode rows and the object rows
            // look at it.
            const QString context = probe->onSupportsContext();
            probes.emplace_back(std::move(probe), context);
        }
    }

    // Translates a descriptor's status: 1 and 2 have their own texts and any other value reads
    // "Error". A status of 0 is handled by the callers and never gets here.
    const auto statusText = [](int status) {
        if (status == 1)
            return tr("Applicable");
        if (status == 2)
            return tr("Available");
        return tr("Error");
    };
    const QPixmap savedPicture = skinPicture(QStringLiteral("templatesaved"));

    if (tools) {
        const QUuid selectedUuid(m_selectedToolUuid);
        const QUuid lastActiveUuid(m_core->lastActiveToolUuid());
        for (const LTOVNodes::ToolDescriptor *descriptor : *tools) {
            // A tool without a status function cannot say whether it applies, so it is not listed.
            if (!descriptor || !descriptor->status)
                continue;
            if (descriptor->uuid == removeTextureToolUuid || descriptor->uuid == cameraToolUuid)
                continue;
            if (descriptor->category.endsWith(QLatin1String("Exporter"), Qt::CaseInsensitive)
                || descriptor->category.endsWith(QLatin1String("Importer"), Qt::CaseInsensitive))
                continue;
            if (isClipboardTool(descriptor->name))
                continue;
            // The null container pointer asks for the status alone. The selection handler passes a
            // real one when it wants the parameters as well.
            const int status = descriptor->status(graphs, nullptr);
            if (status == 0)
                continue;
            const QString uuidText = descriptor->uuid.toString();
            const bool workMode = descriptor->category.startsWith(workModePrefix);
            // Of the work modes, only the open one gets a row.
            if (workMode && uuidText != m_openToolUuid)
                continue;

            auto *row = new QTreeWidgetItem(tree);
            row->setText(0, descriptor->name);
            const QPixmap icon = skinPicture(descriptor->icon);
            row->setIcon(0, QIcon(icon.isNull() ? transparentIcon() : icon));
            row->setText(1, statusText(status));
            row->setIcon(1, QIcon(savedPicture));
            row->setText(2, descriptor->shortcut.toString(QKeySequence::PortableText));
            row->setData(0, UuidRole, uuidText);

            // Only the open tool shows its sub-tools; the others stay single rows.
            if (descriptor->subTools && uuidText == m_openToolUuid) {
                for (const LTOVNodes::ToolDescriptor *subTool :
                    scene->availableSubToolList(descriptor)) {
                    if (!subTool || isClipboardTool(subTool->name))
                        continue;
                    auto *child = new QTreeWidgetItem(row);
                    child->setText(0, subTool->name);
                    child->setText(2, subTool->shortcut.toString(QKeySequence::PortableText));
                    // Such a sub-tool keeps its name and shortcut, but gets no status text, no
                    // uuid and no entry in m_subToolRows.
                    if (!subTool->status)
                        continue;
                    const int subStatus = subTool->status(graphs, nullptr);
                    // Unlike a tool, which is left out at status 0, a sub-tool stays listed as
                    // inapplicable, so the open tool's branch remains complete.
                    if (subStatus == 0) {
                        child->setText(1, tr("Inapplicable"));
                        child->setIcon(1, QIcon(skinPicture(QStringLiteral("noaccess"))));
                    } else {
                        child->setText(1, statusText(subStatus));
                        child->setIcon(1, QIcon(savedPicture));
                    }
                    const QString subUuid = subTool->uuid.toString();
                    child->setData(0, UuidRole, subUuid);
                    m_subToolRows.insert(subUuid, child);
                    row->setExpanded(true);
                }
                if (workMode) {
                    // Scripts that serve this work mode appear beside its sub-tools. Unprobed
                    // scripts have no known context and so cannot be placed here; they are listed
                    // among the object's tools instead.
                    for (const auto &probe : probes) {
                        if (!OVScriptEngine::toolSupportsWorkMode(
                                probe.second, descriptor->category))
                            continue;
                        OVScript *script = probe.first->script();
                        auto *child = new QTreeWidgetItem(row);
                        child->setText(0, script->name());
                        child->setData(0, UuidRole, script->uuid());
                        child->setData(0, ScriptRole, 1);
                        if (script->uuid() == m_selectedToolUuid)
                            preselected = child;
                    }
                }
            }
            if (descriptor->uuid == selectedUuid)
                preselected = row;
            // The object mode is no row a user would look for, so the selection goes to the tool
            // that was last active, if it is listed.
            if (descriptor->uuid == lastActiveUuid && m_selectedToolUuid == objectModeUuid)
                preselected = row;
        }

        // Starts with the scripts that were not probed and adds those whose context names
        // "Object", in exactly that case. A script probed for a work mode alone gets no row here.
        QList<OVScript *> objectScripts = unprobed;
        for (const auto &probe : probes) {
            if (probe.second.contains(QLatin1String("Object"), Qt::CaseSensitive))
                objectScripts.append(probe.first->script());
        }
        for (OVScript *script : qAsConst(objectScripts)) {
            auto *row = new QTreeWidgetItem(tree);
            row->setText(0, script->name());
            row->setIcon(0, QIcon(transparentIcon()));
            row->setText(1, tr("Available"));
            row->setIcon(1, QIcon(savedPicture));
            row->setData(0, UuidRole, script->uuid());
            row->setData(0, ScriptRole, 1);
            if (script->uuid() == m_selectedToolUuid)
                preselected = row;
        }
    }
    // Done before the selection below, which may ask the user or run a script's hook.
    probes.clear();

    if (preselected) {
        tree->setCurrentItem(preselected);
        // Called by hand, because the blocker is still in force and setCurrentItem reaches no
        // slot.
        on_treeWidget_currentItemChanged(preselected, nullptr);
    }
    ui.applyToolButton->setEnabled(rowIsApplicable(tree->currentItem()));
    // Sorting moves the items but keeps them, so the pointers in m_subToolRows stay valid.
    tree->sortItems(0, Qt::AscendingOrder);
}

// Only notes the tool and leaves the tree alone. The next listing unfolds the open tool and
// preselects the selected one; for a tool both are the same, while choosing a sub-tool later
// changes the second alone.
void OVToolBrowser::setCurrentToolUuid(const QString &uuid)
{
    m_openToolUuid = uuid;
    m_selectedToolUuid = uuid;
}

// Moves the selection to a sub-tool of the open tool. A uuid without a row in the last listing is
// ignored.
void OVToolBrowser::setCurrentSubToolUuid(const QString &uuid)
{
    QTreeWidgetItem *row = m_subToolRows.value(uuid, nullptr);
    if (!row)
        return;
    {
        // The selection handler is kept out, since the panel is to show the parameters the core
        // holds for the current tool and not a container built for the selection.
        const QSignalBlocker blocker(ui.treeWidget);
        ui.treeWidget->setCurrentItem(row);
    }
    showParameterContainer(m_core->currentToolParameterContainer());
}

// Also ends the consent given for a downloaded script, so choosing it again asks again unless
// downloaded code is allowed in general. With both uuids empty, the next listing unfolds and
// preselects nothing. The parameter panel is not touched here.
void OVToolBrowser::goToNoToolState()
{
    m_consentGrant.reset();
    m_grantedUuid.clear();
    ui.applyToolButton->setEnabled(false);
    ui.applyToolButton->setText(tr("No Tool"));
    ui.helpButton->setEnabled(true);
    m_selectedToolUuid.clear();
    m_openToolUuid.clear();
}

// Takes one of three ways: no row or graph leads to the no-tool state, a script row to its consent
// check and hook, and any other row to a descriptor of the graph. The listing also calls it
// directly for the row it preselects.
void OVToolBrowser::on_treeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    (void)previous;
    if (m_core->blockFocusOutEvents())
        return;
    LTOVNodes::OVNodeGraph *scene = sceneGraph();
    if (!current || !scene) {
        goToNoToolState();
        return;
    }
    const int scriptMark = current->data(0, ScriptRole).toInt();
    const QString uuid = current->data(0, UuidRole).toString();

    if (scriptMark != 0) {
        OVScriptEngine *engine = m_core->scriptEngine();
        // Looked up anew by uuid, because the row holds no pointer to the script.
        OVScript *script = engine ? engine->getScriptFromUuid(uuid) : nullptr;
        // Removed since the listing: nothing of the record is left to read.
        if (!script) {
            goToNoToolState();
            return;
        }
        ui.applyToolButton->setEnabled(true);
        ui.applyToolButton->setText(current->text(0));
        ui.helpButton->setEnabled(false);
        // The script is already shown, as after a new listing. Its container is used again, so the
        // hook does not run a second time and the values in the container are kept.
        if (uuid == m_selectedToolUuid && m_panel) {
            showParameterContainer(m_panel->parameterContainer());
            return;
        }
        m_selectedToolUuid = uuid;
        // A consent covers one script, so moving to another one ends it. Coming back to the same
        // script keeps it.
        if (uuid != m_grantedUuid) {
            m_consentGrant.reset();
            m_grantedUuid.clear();
        }
        // A downloaded script's parameter hook is its code: the user is asked first. Refused,
        // the row shows its name and description alone, and Apply asks again.
        bool runHook = scriptCodeMayRun(script);
        // The user is asked only if the code may not run already. The grant and its uuid are then
        // stored, and from there on scriptCodeMayRun says yes for this script, also during later
        // listings.
        if (!runHook && VEDoriro::ScriptConsent::mayRun(script->uuid(), script->name())) {
            m_consentGrant = std::make_unique<VEDoriro::ScriptConsentGrant>(script->uuid());
            m_grantedUuid = script->uuid();
            runHook = true;
        } else if (!runHook && engine) {
            engine->reportRefusal(script->name());
        }
        showScriptContainer(script, runHook);
        return;
    }

    // Choosing one of the graph's own tools ends a script's consent as well.
    m_consentGrant.reset();
    m_grantedUuid.clear();
    m_selectedToolUuid = uuid;
    bool isSubTool = false;
    const LTOVNodes::ToolDescriptor *found = findDescriptor(uuid, &isSubTool);
    if (!found) {
        goToNoToolState();
        return;
    }
    // For a sub-tool the open tool stays as it was, so that its branch is unfolded again at the
    // next listing and the sub-tool's row is still there.
    if (!isSubTool)
        m_openToolUuid = m_selectedToolUuid;
    ui.applyToolButton->setEnabled(rowIsApplicable(current));
    ui.applyToolButton->setText(current->text(0));
    ui.helpButton->setEnabled(true);

    // A tool that is already running is shown with the container it works on, so that edits in the
    // panel reach it.
    if (found == m_core->currentToolDescriptor() || found == m_core->currentSubToolDescriptor()) {
        showParameterContainer(m_core->currentToolParameterContainer());
        return;
    }
    // Stays null when the tool has no status function or supplies no container; the panel is then
    // removed.
    VAZevir::IParameterContainer *container = nullptr;
    if (found->status)
        found->status(statusGraphs(scene), &container);
    showOwnContainer(container);
}

// Only tells whether the code may run and never asks the user. One of three grounds is enough: the
// script was not downloaded, downloaded code is allowed in general, or the stored consent names
// this very script.
bool OVToolBrowser::scriptCodeMayRun(const OVScript *script) const
{
    return !VEDoriro::ScriptConsent::isDownloaded(script->uuid())
        || VEDoriro::ScriptConsent::downloadedCodeAllowed()
        || (m_consentGrant && script->uuid() == m_grantedUuid);
}

// Builds the container that a script's hook fills. Title and description are set beforehand, so
// the panel has something to show even when the hook may not run.
void OVToolBrowser::showScriptContainer(OVScript *script, bool runHook)
{
    auto *container
        = new VAZevir::ParameterContainer(QStringLiteral("Script Container"), QString());
    container->paramLists().append(VAZevir::ParameterList(QStringLiteral("customContainer"), true));
    container->helpItem().setTitle(script->name());
    container->helpItem().setBody(script->description());
    // Kept before the script runs, so that nothing leaks whatever the hook does.
    m_ownContainers->keep(container);
    OVScriptEngine *engine = m_core->scriptEngine();
    if (engine && runHook)
        engine->onParameterContainer(script, container);
    showOwnContainer(container);
}

// Takes charge of a container made for the browser and shows it. A script's container arrives here
// already kept, so the keeper sees that one twice.
void OVToolBrowser::showOwnContainer(VAZevir::IParameterContainer *container)
{
    m_ownContainers->keep(container);
    showParameterContainer(container);
}

void OVToolBrowser::releaseOwnContainers()
{
    // Deferred to the next pass of the event loop: a tool that ended inside one of the core's
    // dispatches is deleted only when the dispatch is over, and may use its container until then.
    if (m_releasePending)
        return;
    // Further requests before the queued call has run are covered by that call, so showing several
    // containers in one dispatch leads to a single release.
    m_releasePending = true;
    QMetaObject::invokeMethod(this, &OVToolBrowser::releaseUnusedContainers, Qt::QueuedConnection);
}

void OVToolBrowser::releaseUnusedContainers()
{
    // Cleared before anything else, so that a later request queues a new call even when this one
    // returns early.
    m_releasePending = false;
    // A container of a tool the browser started lives while that tool runs.
    const VAZevir::IParameterContainer *shown = m_panel ? m_panel->parameterContainer() : nullptr;
    // Once the core runs another tool or none, the tool that was started here is over and its
    // container loses its protection. The same goes for the sub-tool below.
    if (m_startedTool && m_core->currentTool() != m_startedTool) {
        m_startedTool = nullptr;
        m_startedToolContainer = nullptr;
    }
    if (m_startedSubTool && m_core->currentSubTool() != m_startedSubTool) {
        m_startedSubTool = nullptr;
        m_startedSubToolContainer = nullptr;
    }
    // The core names the container of its last tool even after that tool ended.
    const VAZevir::IParameterContainer *running
        = m_core->currentTool() ? m_core->currentToolParameterContainer() : nullptr;
    QList<const VAZevir::IParameterContainer *> spared;
    for (const VAZevir::IParameterContainer *container :
        {shown, running, static_cast<const VAZevir::IParameterContainer *>(m_startedToolContainer),
            static_cast<const VAZevir::IParameterContainer *>(m_startedSubToolContainer)}) {
        // One container can be in use in several roles. If the one shown is also that of the
        // running tool, it is listed once, which leaves the second place free for another.
        if (container && !spared.contains(container))
            spared.append(container);
    }
    // The keeper spares two at a time; three in use (a sub-tool runs inside a tool the browser
    // started, and another container is shown) wait for the next release.
    if (spared.size() > 2)
        return;
    // value() gives null beyond the end of the list, so with one container in use the second
    // argument spares nothing.
    m_ownContainers->release(spared.value(0), spared.value(1));
}

// Replaces the panel and returns the new one, or null after removing the old one for a null
// container. The container has to outlive its panel: the selection handler passes the one already
// shown, whose panel is deleted here before the new one is built on it.
LTParam *OVToolBrowser::showParameterContainer(VAZevir::IParameterContainer *container)
{
    if (!container) {
        deleteCurrentParameterContainer();
        releaseOwnContainers();
        return nullptr;
    }
    ui.stackedWidget->setVisible(true);
    deleteCurrentParameterContainer();
    m_panel = new LTParam(container, 0, -1, true, ui.stackedWidget);
    connect(m_panel, &LTParam::addParamUndo, this, &OVToolBrowser::addParamUndo);
    ui.stackedWidget->addWidget(m_panel);
    ui.stackedWidget->setCurrentWidget(m_panel);
    // Asked for once m_panel is the new panel, so that the release finds the new container in use
    // and can let the former one go.
    releaseOwnContainers();
    return m_panel;
}

void OVToolBrowser::deleteCurrentParameterContainer()
{
    if (!m_panel)
        return;
    // The stacked widget gives up the page without deleting it, so the panel is deleted here. The
    // pointer is then cleared, as releaseUnusedContainers reads it to learn which container is
    // shown.
    ui.stackedWidget->removeWidget(m_panel);
    delete m_panel;
    m_panel = nullptr;
}
