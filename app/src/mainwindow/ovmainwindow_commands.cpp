// The File menu's commands and their neighbours: a new scene, opening and saving projects (plain,
// incremented, under a new name), template updates, script download, preferences, the OBJ
// import and the four model exports. The project reader and writer decide the file format; these
// commands decide which name they get. Import and export are done by tools found by uuid in the
// root scene graph's tool list.
//
// A tool counts as missing when the list has no row with its uuid, when its row in the built-in
// tables still waits for the library that implements it, and when its status function hands out
// no parameter container: the command then ends before a dialog or the "fileName" parameter
// would use the container. Every export says so ("Export tool creation failed."), and an export
// whose container has no "fileName" says so once the user chose a file. Every export says that
// it can write nothing, naming what it leaves out, before it asks for a file. Containers that
// status functions hand out belong to the window; they are kept until the core no longer runs a
// tool with them. An export that could not write one of its files leaves the reason in the
// interchange failure report, which the same box shows once the tool has run; what the import could
// not read goes to an "Import Error" box the same way, and what a successful import noted (dropped
// faces, a missing material library) to an "OBJ Import" box.

#include "ovmainwindow.h"

#include "ltf_ngobject.h"
#include "ltparamdialog.h"
#include "ltui_userprompts.h"
#include "ovcore.h"

#include "ltu_memorypolicy.h"
#include "ovdatabasedialog.h"
#include "ovpreferencesdialog.h"
#include "ovsaveincname.h"
#include "ovscriptdownloaddialog.h"
#include "ovtemplatecontainer.h"
#include "ovtoolcontainerkeeper.h"
#include "ovutilities.h"
#include "ovwordstage.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_exportsupport.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"
#include "lton_visibilityflags.h"
#include "ltu_params_base.h"
#include "ltu_params_choice.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>

// One row of the export table: the tool, the settings key that remembers the folder of the
// last file, the file dialog's caption and filter, the message when the tool's status is not
// "Available" (empty: the status is not checked) and whether the tool gets every object of the
// scene instead of the selection.
struct OVMainWindow::InterchangeExport
{
    const char *uuid;
    const char *settingsKey;
    const char *caption;
    const char *filter;
    const char *notAvailableText;
    bool everyObject;
    // The export writes editable meshes only: the objects without one are left out, and the
    // user is told so first.
    bool editableOnly;
};

namespace {

const char *const ObjImportUuid = "{ed93d437-676f-42c4-95d6-0a94369b4ee5}";

// The interchange tool with that uuid in the graph's tool list, when it is there and works: a
// row of the built-in tables counts only once its library has registered it.
const LTOVNodes::ToolDescriptor *workingToolOfUuid(LTNodes::NodeGraph *graph, const char *uuid)
{
    const LTOVNodes::ToolDescriptor *tool
        = OVUtilities::getToolOfUuid(graph, QString::fromLatin1(uuid));
    if (!tool || !tool->create || !tool->status)
        return nullptr;
    if (LTOVNodes::BuiltinTools::find(tool->uuid) == tool
        && !LTOVNodes::BuiltinTools::isRegistered(tool->uuid))
        return nullptr;
    return tool;
}

// The folder remembered under key, empty when there is none.
QString rememberedFolder(const char *key)
{
    return QSettings().value(QLatin1String(key)).toString();
}

void rememberFolderOf(const char *key, const QString &fileName)
{
    QSettings().setValue(QLatin1String(key), QFileInfo(fileName).absolutePath());
}

// Sets the container's string parameter "fileName"; false when it has none.
bool setFileNameParameter(VAZevir::IParameterContainer *container, const QString &fileName)
{
    VAZevir::Parameter *parameter
        = container ? container->getParamByName(QStringLiteral("fileName")) : nullptr;
    VAZevir::StringParameter *text
        = parameter ? static_cast<VAZevir::StringParameter *>(*parameter) : nullptr;
    if (!text)
        return false;
    text->setValue(fileName, false);
    return true;
}

void showExportError(const QString &text)
{
    // The export boxes have no parent, as the system's own always had.
    OVUserPrompts::message(
        nullptr, QMessageBox::Warning, OVMainWindow::tr("Export Error"), text, QMessageBox::Ok);
}

QString exportToolFailedText()
{
    return OVMainWindow::tr("Export tool creation failed.");
}

const OVMainWindow::InterchangeExport ExportRows[] = {
    {"{9852a101-3e63-4436-b28e-274956409cd2}", "LastSavedOBJExportLocation",
        QT_TRANSLATE_NOOP("OVMainWindow", "OBJ Export"),
        QT_TRANSLATE_NOOP("OVMainWindow", "OBJ Models (*.obj)"),
        QT_TRANSLATE_NOOP("OVMainWindow",
            "The selected object(s) cannot be exported, please apply Make Editable tool first."),
        false, true},
    {"eaca415a-7284-47c6-bbf1-444910b9a6d4", "LastSavedJsonExportLocation",
        QT_TRANSLATE_NOOP("OVMainWindow", "Json Export"),
        QT_TRANSLATE_NOOP("OVMainWindow", "WDSG Json geometry (*.json)"), nullptr, true, false},
    {"{d714e76c-713f-4eb1-bc1b-9b6bde1f8d0b}", "LastSavedFBXExportLocation",
        QT_TRANSLATE_NOOP("OVMainWindow", "FBX Export"),
        QT_TRANSLATE_NOOP("OVMainWindow", "FBX Models (*.fbx)"), nullptr, false, true},
    {"{3dd74b82-7482-4cac-9cdc-8ddc78f8ee76}", "LastSavedSTLExportLocation",
        QT_TRANSLATE_NOOP("OVMainWindow", "STL Export"),
        QT_TRANSLATE_NOOP("OVMainWindow", "STL Models (*.stl)"),
        QT_TRANSLATE_NOOP("OVMainWindow", "The selected object(s) cannot be exported."), false,
        false},
    // The binary scene package: "<name>_scene.pmr", "<name>_materials.pmr" and
    // "<name>_geometry.bin" in the folder of the file chosen, <name> its name without the
    // extension.
    {"6fe96e79-26fb-464b-b7f1-3667255d38ea", "LastSavedBINExportLocation",
        QT_TRANSLATE_NOOP("OVMainWindow", "BIN Export"),
        QT_TRANSLATE_NOOP("OVMainWindow", "Pellmarsh scene package (*.pmr)"),
        QT_TRANSLATE_NOOP("OVMainWindow",
            "The selected object(s) cannot be exported, please apply Make Editable tool first."),
        false, true},
};

// Above this many, the objects an export leaves out are counted instead of named.
const int NamedLeftOutObjects = 5;

// What an export of editable meshes leaves out of the objects of the list (the whole scene's
// when the list is empty): each object that it leaves out whole by its name, and of an object
// that it writes in part, each of its nested objects (and the object itself) whose shapes are no
// editable meshes, by the path of names from the object down ("Pavilion > Left Block"). An object
// nested in another one of the list is counted with that one.
QStringList leftOutOfExport(OVCore *core, const QList<LTNGObject *> &chosen)
{
    QList<const LTOVNodes::OVNodeGraph *> graphs;
    for (LTNGObject *object : chosen.isEmpty() ? core->objectList() : chosen) {
        const auto *graph
            = object ? dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
        if (graph && !LTOVNodes::GraphUtils::isCamera(graph))
            graphs.append(graph);
    }
    const auto nestedInList = [&graphs](const LTNodes::Node *graph) {
        for (const LTNodes::Node *up = graph->parentGraph(); up; up = up->parentGraph()) {
            if (graphs.contains(dynamic_cast<const LTOVNodes::OVNodeGraph *>(up)))
                return true;
        }
        return false;
    };
    QStringList names;
    for (const LTOVNodes::OVNodeGraph *graph : qAsConst(graphs)) {
        if (nestedInList(graph))
            continue;
        const QList<const LTOVNodes::OVNodeGraph *> holders
            = LTOVNodes::graphsLeftOutOfExport(graph);
        if (holders.isEmpty())
            continue;
        if (!LTOVNodes::exportWritesMeshOf(graph)) {
            names.append(graph->name());
            continue;
        }
        for (const LTOVNodes::OVNodeGraph *holder : holders) {
            QStringList path;
            for (const LTNodes::Node *up = holder; up && up != graph; up = up->parentGraph())
                path.prepend(up->name());
            path.prepend(graph->name());
            names.append(path.join(QStringLiteral(" > ")));
        }
    }
    return names;
}

// The objects an export of the selection is of: the selection, unless it holds cameras alone
// (opening a project selects the camera, and no export writes a camera): the export is then the
// scene's, as without a selection, and says so.
QList<LTNGObject *> exportedObjects(const QList<LTNGObject *> &selected)
{
    for (LTNGObject *object : selected) {
        const LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
        if (graph && !LTOVNodes::GraphUtils::isCamera(graph))
            return selected;
    }
    return {};
}

// The names, the first few of many named and the others counted.
QString namesOf(const QStringList &names)
{
    if (names.size() <= NamedLeftOutObjects)
        return names.join(QStringLiteral(", "));
    return OVMainWindow::tr("%1 and %2 more")
        .arg(names.mid(0, NamedLeftOutObjects).join(QStringLiteral(", ")))
        .arg(names.size() - NamedLeftOutObjects);
}

// What an export of editable meshes says of what it leaves out, the rest going out: the objects
// named as every export message names them.
QString leftOutText(const QStringList &leftOut)
{
    return OVMainWindow::tr("These objects hold no editable mesh and are left out of the export: "
                            "%1.")
               .arg(namesOf(leftOut))
        + QLatin1Char('\n')
        + OVMainWindow::tr("Apply the Make Editable tool to them to export them as well. Export "
                           "the others?");
}

// The objects of a selection that an export of editable meshes leaves out with nothing in them
// to make editable either (a light, an empty group), by name.
QStringList holdingNothingEditable(const QList<LTNGObject *> &chosen)
{
    QStringList names;
    for (LTNGObject *object : chosen) {
        const auto *graph
            = object ? dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
        if (!graph || LTOVNodes::GraphUtils::isCamera(graph) || LTOVNodes::exportWritesMeshOf(graph)
            || !LTOVNodes::graphsLeftOutOfExport(graph).isEmpty())
            continue;
        names.append(graph->name());
    }
    return names;
}

// Whether the graph holds a shape in a graph that is switched on, as an export of every shape
// writes them.
bool holdsActiveShape(const LTNodes::NodeGraph *graph)
{
    for (const LTTracer::BaseGeometricNode *shape :
        LTOVNodes::GraphUtils::findShapes(graph, true)) {
        const LTOVNodes::OVNodeGraph *holder = shape->parentGraph();
        if (holder && holder->visibilityFlags().testFlag(LTOVNodes::VisibilityActive))
            return true;
    }
    return false;
}

// Whether an object of the scene holds a shape, as an export of every object's shapes writes
// them (the JSON export, switched off or not).
bool sceneHoldsShape(OVCore *core)
{
    for (LTNGObject *object : core->objectList()) {
        const LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
        if (graph && !LTOVNodes::GraphUtils::isCamera(graph)
            && !LTOVNodes::GraphUtils::findShapes(graph, true).isEmpty())
            return true;
    }
    return false;
}

// The objects an export of every shape leaves out for holding no shape that is switched on, by
// name: of the selection, or of the scene's own objects (not its camera or light, which no
// export writes).
QStringList holdingNoShape(OVCore *core, const QList<LTNGObject *> &chosen)
{
    QStringList names;
    for (LTNGObject *object : chosen.isEmpty() ? core->objectList() : chosen) {
        const LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
        if (!graph || LTOVNodes::GraphUtils::isCamera(graph)
            || (chosen.isEmpty() && !object->canBeDeleted()) || holdsActiveShape(graph))
            continue;
        names.append(graph->name());
    }
    return names;
}

// What an export that writes nothing says: why (the first line), then the objects it leaves out
// and why, by name.
QString nothingWrittenText(
    const QString &why, const QStringList &noEditableMesh, const QStringList &nothingToExport)
{
    QString text = why;
    if (!noEditableMesh.isEmpty())
        text += QLatin1Char('\n')
            + OVMainWindow::tr("These objects hold no editable mesh: %1.")
                  .arg(namesOf(noEditableMesh));
    if (!nothingToExport.isEmpty())
        text += QLatin1Char('\n')
            + OVMainWindow::tr("These objects hold nothing to export: %1.")
                  .arg(namesOf(nothingToExport));
    return text;
}

const OVMainWindow::InterchangeExport *exportRow(int index)
{
    return &ExportRows[index];
}

} // namespace

OVToolContainerKeeper *OVMainWindow::interchangeKeeper()
{
    if (!interchangeContainerKeeper)
        interchangeContainerKeeper = newContainerKeeper();
    return interchangeContainerKeeper;
}

bool OVMainWindow::on_actionNew_triggered()
{
    if (refuseWhileProjectFileBusy())
        return false;
    // The reset sets the emptied scene up as the scene the program starts with.
    if (!clear(false))
        return false;
    core->setName(tr("Untitled"));
    // The new scene has no file: its first Save asks for one, as for any scene never saved
    // (Save would otherwise write to a file named after the new scene's title).
    core->setHasBeenSaved(false);
    resetSRMTools();
    core->updateAfterChangingGraph(nullptr);
    core->setModified(false);
    // The history emptied with the new scene leaves its memory with the heap otherwise. While the
    // scene that went is deleted in slices, the release gives back what is free as it goes, this
    // included.
    if (!core->sceneReleasePending())
        VAZevir::releaseFreedMemory();
    return true;
}

bool OVMainWindow::maybeSaveScene()
{
    if (refuseWhileProjectFileBusy())
        return false;
    leaveTemplateMode();
    return !core->isModified() || maybeSaveNodeGraph();
}

void OVMainWindow::on_actionOpen_triggered()
{
    if (core->tracer())
        openNodeGraph(core->tracer()->graph(), QString());
}

void OVMainWindow::on_actionSave_triggered()
{
    if (core->tracer())
        saveNodeGraph(core->tracer()->graph(), core->fileName());
}

void OVMainWindow::on_actionSaveInc_triggered()
{
    // The writer makes the new name the core's name, so the next Save Inc. continues from it.
    if (core->tracer())
        saveNodeGraph(core->tracer()->graph(), saveIncFileName(core->fileName()));
}

void OVMainWindow::on_actionSaveAs_triggered()
{
    if (core->tracer())
        saveNodeGraph(core->tracer()->graph(), QString());
}

void OVMainWindow::on_actionCheckForTemplates_triggered()
{
    if (OVTemplateContainer *store = core->templateContainer())
        store->checkForTemplateUpdatesInDatabase(false);
}

void OVMainWindow::openTemplateDatabase()
{
    OVDatabaseDialog dialog(this, core);
    OVUserPrompts::execDialog(&dialog);
}

void OVMainWindow::on_actionScriptDownload_triggered()
{
    OVScriptDownloadDialog dialog(this, core);
    OVUserPrompts::execDialog(&dialog);
}

void OVMainWindow::on_actionPreferences_triggered()
{
    OVPreferencesDialog dialog(this, core);
    OVUserPrompts::execDialog(&dialog);
    // Ok may have changed the account or the interval of its check, which then starts again;
    // Reset applies too but leaves the check as it runs.
    if (dialog.lastButtonRole == QDialogButtonBox::AcceptRole && wordstageBrowser)
        wordstageBrowser->setupAccountUpdates();
}

void OVMainWindow::actionImportOBJ_triggered()
{
    LTOVNodes::OVNodeGraph *root = core->tracer() ? core->tracer()->graph() : nullptr;
    const LTOVNodes::ToolDescriptor *tool = workingToolOfUuid(root, ObjImportUuid);
    if (!tool)
        return;
    OVToolContainerKeeper *keeper = interchangeKeeper();
    keeper->releaseUnlessRunning(core->currentToolDescriptor());

    VAZevir::IParameterContainer *container = nullptr;
    tool->status({root}, &container);
    if (!container)
        return;
    keeper->keep(container);

    LTParamDialog dialog(this, container);
    dialog.setWindowTitle(tr("OBJ Import Tool Parameters"));
    dialog.resize(dialog.sizeHint() + QSize(200, 0));
    if (OVUserPrompts::execDialog(&dialog) != QDialog::Accepted)
        return;
    // The report is this run's: what the import could not read is shown once it has run.
    LTOVNodes::InterchangeFailure::clear();
    core->activateTool(tool, core->selectedObjects(), false, container, false);
    if (core->currentToolDescriptor() == tool)
        keeper->started(tool, container);
    core->updateAfterChangingGraph(nullptr);
    // A run that went on despite what it noted (dropped faces, no material library) is no error.
    const QString failure = LTOVNodes::InterchangeFailure::text();
    if (failure.isEmpty())
        return;
    if (LTOVNodes::InterchangeFailure::failed()) {
        OVUserPrompts::message(
            nullptr, QMessageBox::Warning, tr("Import Error"), failure, QMessageBox::Ok);
    } else {
        OVUserPrompts::message(
            nullptr, QMessageBox::Information, tr("OBJ Import"), failure, QMessageBox::Ok);
    }
}

void OVMainWindow::actionExportOBJ_triggered()
{
    runExport(*exportRow(0));
}

void OVMainWindow::actionExportJson_triggered()
{
    runExport(*exportRow(1));
}

void OVMainWindow::actionExportFBX_triggered()
{
    runExport(*exportRow(2));
}

void OVMainWindow::actionExportSTL_triggered()
{
    runExport(*exportRow(3));
}

void OVMainWindow::actionExportBIN_triggered()
{
    runExport(*exportRow(4));
}

void OVMainWindow::runExport(const InterchangeExport &row)
{
    LTOVNodes::OVNodeGraph *root = core->tracer() ? core->tracer()->graph() : nullptr;
    if (!root)
        return;
    const QString caption = tr(row.caption);
    const QString filter = tr(row.filter);
    const bool checksStatus = row.notAvailableText != nullptr;

    const QList<LTNGObject *> selected = exportedObjects(core->selectedObjects());
    QList<const LTOVNodes::OVNodeGraph *> graphs = OVUtilities::sceneGraphsOf(selected);
    if (graphs.isEmpty())
        graphs.append(root);
    // Without a selection the export is the scene's, and its messages say so.
    const bool wholeScene = selected.isEmpty();
    // What an export that writes nothing leaves out, and why.
    const auto nothingWritten = [&](const QString &why) {
        if (row.editableOnly)
            return nothingWrittenText(
                why, leftOutOfExport(core, selected), holdingNothingEditable(selected));
        return nothingWrittenText(why, QStringList(), holdingNoShape(core, selected));
    };
    const QString noEditableText = wholeScene
        ? tr("The scene holds no editable object to export, please apply Make Editable tool "
             "first.")
        : tr("The selected object(s) cannot be exported, please apply Make Editable tool first.");
    QString notAvailableText;
    if (row.notAvailableText && row.editableOnly)
        notAvailableText = noEditableText;
    else if (row.notAvailableText)
        notAvailableText
            = wholeScene ? tr("The scene holds nothing to export.") : tr(row.notAvailableText);
    const LTOVNodes::ToolDescriptor *tool
        = workingToolOfUuid(const_cast<LTOVNodes::OVNodeGraph *>(graphs.first()), row.uuid);
    if (!tool) {
        showExportError(exportToolFailedText());
        return;
    }

    OVToolContainerKeeper *keeper = interchangeKeeper();
    keeper->releaseUnlessRunning(core->currentToolDescriptor());
    VAZevir::IParameterContainer *container = nullptr;
    const int status = tool->status(graphs, &container);
    keeper->keep(container);
    if (checksStatus && status != 2) {
        showExportError(nothingWritten(notAvailableText));
        return;
    }
    // A tool without parameters has nowhere to take the file name: it cannot export.
    if (!container) {
        showExportError(exportToolFailedText());
        return;
    }
    // An export of every object's shapes says so when the scene holds none, before any file is
    // asked for, as the exports that check their status do.
    if (row.everyObject && !row.editableOnly && !sceneHoldsShape(core)) {
        showExportError(nothingWrittenText(
            tr("The scene holds nothing to export."), QStringList(), holdingNoShape(core, {})));
        return;
    }

    // An export of editable meshes says which objects it leaves out, and goes on only when the
    // user wants the others written.
    if (row.editableOnly) {
        const QStringList leftOut = leftOutOfExport(core, selected);
        // The exports that check their tool's status have heard it answer; the others would
        // write a file without any object.
        bool anyEditable = checksStatus;
        for (const LTOVNodes::OVNodeGraph *graph : qAsConst(graphs))
            anyEditable = anyEditable || LTOVNodes::holdsMeshEditor(graph);
        if (!anyEditable) {
            showExportError(nothingWritten(noEditableText));
            return;
        }
        if (!leftOut.isEmpty()
            && OVUserPrompts::question(
                   this, caption, leftOutText(leftOut), QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
            return;
    }

    // The file is asked for once the export knows it can write something.
    const QString fileName
        = OVUserPrompts::saveFileName(this, caption, rememberedFolder(row.settingsKey), filter);
    if (fileName.isEmpty())
        return;
    rememberFolderOf(row.settingsKey, fileName);

    if (!setFileNameParameter(container, fileName)) {
        showExportError(exportToolFailedText());
        return;
    }
    // The report is the last run's: emptied here, so that a tool that does not fill it leaves no
    // older failure to show.
    LTOVNodes::InterchangeFailure::clear();
    core->activateTool(
        tool, row.everyObject ? core->objectList() : selected, false, container, false);
    if (core->currentToolDescriptor() == tool)
        keeper->started(tool, container);
    const QString failure = LTOVNodes::InterchangeFailure::text();
    if (!failure.isEmpty())
        showExportError(failure);
}
