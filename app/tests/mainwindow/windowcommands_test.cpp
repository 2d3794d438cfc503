// The File menu's commands and their neighbours on the main window: the name rule of Save Inc.,
// New (the scene the program starts with: its settings, camera, render range and a tiny render),
// Save, Save Inc. and Save As through the project writer, the OBJ import and the model exports
// (captions, filters, remembered folders, messages, the objects the exports of editable meshes
// leave out, the objects the tools get), and the
// dialogs of Update Templates, Script Download and Preferences.
//
// The interchange tools are rows of the built-in tool tables. The cases register their own
// create and status functions for the rows they use and put the rows' placeholders back
// afterwards, so a row a case leaves alone is "missing" (not registered by any library).

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "toolrowoverrides.h"

#include "ltparam.h"
#include "ltparamdialog.h"
#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovsaveincname.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_graphutils.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "lton_visibilityflags.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QComboBox>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using LTOVNodes::IEventDispatcher;
using LTOVNodes::ITool;
using LTOVNodes::OVNodeGraph;

TEST(SaveIncFileName, NumbersTheNameAsTheRuleSays)
{
    struct Case
    {
        const char *name;
        const char *expected;
    };
    const Case cases[] = {
        {"/p/house.ovg", "/p/house_01.ovg"}, // "_01" appended: 'u' is not "_"
        {"/p/house_01.ovg", "/p/house_02.ovg"}, // 1 + 1 = 2, below 10: "02"
        {"/p/house_09.ovg", "/p/house_10.ovg"}, // 9 + 1 = 10: no leading zero
        {"/p/house_99.ovg", "/p/house_100.ovg"}, // 99 + 1 = 100
        {"/p/house_100.ovg", "/p/house_100_01.ovg"}, // third from the end is '1'
        {"/p/house_v2.ovg", "/p/house_v2_01.ovg"}, // "v2" is no number
        {"/p/a.b.ovg", "/p/a_01.b.ovg"}, // complete suffix "b.ovg" goes back on
        {"/p/scene_9.ovg", "/p/scene_9_01.ovg"}, // third from the end is 'e'
        {"/p/x_ab.ovg", "/p/x_ab_01.ovg"}, // "ab" is no number
        {"/p/scene_-1.ovg", "/p/scene_00.ovg"}, // -1 + 1 = 0, below 10: "00"
        {"/p/scene", "/p/scene_01.ovg"}, // no suffix: ".ovg"
        {"/p/scene_41", "/p/scene_42.ovg"}, // the core's name has no suffix
        {"/p/notes.", "/p/notes_01.ovg"}, // empty suffix, the trailing dot goes
        {"ab.ovg", "ab_01.ovg"}, // "ab" has fewer than 4 characters
        {"a_5.ovg", "a_5_01.ovg"}, // 3 characters: "_01" whatever they read
        {"/d.x/scene.tar.gz", "/d.x/scene_01.tar.gz"}, // dots of folders do not count
    };
    for (const Case &c : cases)
        EXPECT_EQ(saveIncFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.name;
}

namespace {

// The interchange rows the cases drive.
enum Slot { ObjImport, ObjExport, JsonExport, FbxExport, StlExport, SlotCount };

const char *const SlotUuids[SlotCount] = {
    "{ed93d437-676f-42c4-95d6-0a94369b4ee5}", // "OBJ Import"
    "{9852a101-3e63-4436-b28e-274956409cd2}", // "OBJ Export"
    "{eaca415a-7284-47c6-bbf1-444910b9a6d4}", // "Json Geometry Export"
    "{d714e76c-713f-4eb1-bc1b-9b6bde1f8d0b}", // "FBX Export"
    "{3dd74b82-7482-4cac-9cdc-8ddc78f8ee76}", // "STL Export"
};

// What one slot's status function answers and what its calls saw.
struct SlotRecord
{
    int status = 2;
    bool handsOutContainer = true;
    bool containerHasFileName = true;
    int statusCalls = 0;
    QList<const OVNodeGraph *> statusGraphs;
    int createCalls = 0;
    QList<OVNodeGraph *> createGraphs;
    VAZevir::IParameterContainer *createContainer = nullptr;
    // The "fileName" parameter at the time the tool was made (the tool writes the file then).
    QString createFileName;
};

struct Bench
{
    SlotRecord records[SlotCount];
    int toolsAlive = 0;
    int containersAlive = 0;
};
Bench bench;

// A tool's parameters: a string parameter "fileName" unless the slot says otherwise.
class FakeToolParameters : public VAZevir::ParameterContainer
{
public:
    explicit FakeToolParameters(bool withFileName)
        : VAZevir::ParameterContainer(QStringLiteral("toolParams"), QString())
    {
        VAZevir::ParameterList list(QStringLiteral("file"), true);
        if (withFileName)
            list.parameters.append(new VAZevir::StringParameter(
                QStringLiteral("fileName"), QStringLiteral("File:"), this, &fileName, true, 1));
        paramLists().append(list);
        ++bench.containersAlive;
    }
    ~FakeToolParameters() override { --bench.containersAlive; }
    QString fileName;
};

class FakeTool : public ITool
{
public:
    FakeTool() { ++bench.toolsAlive; }
    ~FakeTool() override { --bench.toolsAlive; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
};

template<int SlotIndex>
ITool *fakeCreate(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    SlotRecord &record = bench.records[SlotIndex];
    ++record.createCalls;
    record.createGraphs = graphs;
    record.createContainer = params;
    record.createFileName = params ? params->getStringParam(QStringLiteral("fileName")) : QString();
    return new FakeTool;
}

template<int SlotIndex>
int fakeStatus(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    SlotRecord &record = bench.records[SlotIndex];
    ++record.statusCalls;
    record.statusGraphs = graphs;
    if (params)
        *params = record.handsOutContainer ? new FakeToolParameters(record.containerHasFileName)
                                           : nullptr;
    return record.status;
}

const LTOVNodes::ToolCreateFunction SlotCreates[SlotCount]
    = {fakeCreate<0>, fakeCreate<1>, fakeCreate<2>, fakeCreate<3>, fakeCreate<4>};
const LTOVNodes::ToolStatusFunction SlotStatuses[SlotCount]
    = {fakeStatus<0>, fakeStatus<1>, fakeStatus<2>, fakeStatus<3>, fakeStatus<4>};

// Sees every prompt while it is shown (a dialog lives only as long as its command) and notes the
// class of each dialog and the container of a parameter dialog; the scripted prompts answer.
class DialogInspector : public OVPromptResponder
{
public:
    DialogInspector() { m_next = OVUserPrompts::setResponder(this); }
    ~DialogInspector() override { OVUserPrompts::setResponder(m_next); }
    DialogInspector(const DialogInspector &) = delete;
    DialogInspector &operator=(const DialogInspector &) = delete;

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (prompt.dialog) {
            dialogClasses.append(QString::fromLatin1(prompt.dialog->metaObject()->className()));
            auto *parameters = qobject_cast<LTParamDialog *>(prompt.dialog);
            parameterContainers.append(parameters ? parameters->parameterContainer() : nullptr);
            dialogWidths.append(prompt.dialog->width());
            dialogHintWidths.append(prompt.dialog->sizeHint().width());
        }
        return m_next->answer(prompt);
    }

    QStringList dialogClasses;
    QList<VAZevir::IParameterContainer *> parameterContainers;
    QList<int> dialogWidths;
    QList<int> dialogHintWidths;

private:
    OVPromptResponder *m_next = nullptr;
};

class WindowCommands : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CoreTest::registerNodeTypes();
        bench = Bench();
        for (int slot = 0; slot < SlotCount; ++slot)
            ASSERT_NE(rowOverrides.keep(QUuid(QLatin1String(SlotUuids[slot]))), nullptr)
                << SlotUuids[slot];
        buildWindow();
        core = window->core;
        ASSERT_NE(core, nullptr);
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
        core->projectAccessor()->setSelectedObjects({});
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        EXPECT_EQ(bench.toolsAlive, 0);
        EXPECT_EQ(bench.containersAlive, 0);
        // The rows get their placeholders back: unregistered again.
        rowOverrides.restore();
    }

    // Gives the slot's row the functions of a row that no library implements yet, so that it
    // is listed but missing, whether its own library registered it or not.
    void makeMissing(Slot slot)
    {
        ASSERT_NE(rowOverrides.replace(QUuid(QLatin1String(SlotUuids[slot])),
                      LTOVNodes::BuiltinTools::placeholderCreate(),
                      LTOVNodes::BuiltinTools::placeholderStatus()),
            nullptr);
        ASSERT_FALSE(LTOVNodes::BuiltinTools::isRegistered(QUuid(QLatin1String(SlotUuids[slot]))));
    }

    void registerSlot(Slot slot)
    {
        ASSERT_NE(rowOverrides.replace(
                      QUuid(QLatin1String(SlotUuids[slot])), SlotCreates[slot], SlotStatuses[slot]),
            nullptr);
    }

    static const OVNodeGraph *graphOf(LTNGObject *object)
    {
        return dynamic_cast<const OVNodeGraph *>(object->nodeGraph());
    }

    // Puts a mesh editor in the place of the sphere of an object of addObject (its first node,
    // feeding its transform), as Make Editable leaves an object: the editor feeds the transform,
    // the sphere is gone.
    void putEditorInPlace(LTNGObject *object)
    {
        auto *graph = const_cast<OVNodeGraph *>(graphOf(object));
        LTNodes::Node *sphere = graph->node(0);
        LTNodes::Node *transform = graph->node(1);
        ASSERT_TRUE(sphere && transform);
        LTNodes::Node *editor
            = graph->addNode(LTOVNodes::NodeTypes::meshEditor().toString(), -1);
        ASSERT_NE(editor, nullptr);
        graph->removeNode(sphere);
        ASSERT_EQ(editor->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        core->updateAfterChangingGraph(nullptr);
    }

    OVCore *core = nullptr;
    OVNodeGraph *root = nullptr;

private:
    ToolRowOverrides rowOverrides;
};

} // namespace

TEST_F(WindowCommands, ObjExportWithoutSelectionAsksForTheRootAndRemembersTheFolder)
{
    registerSlot(ObjExport);
    prompts->chooseFile(QStringLiteral("/x/out/model.obj"));
    window->actionExportOBJ_triggered();

    const SlotRecord &obj = bench.records[ObjExport];
    EXPECT_EQ(obj.statusGraphs, QList<const OVNodeGraph *>({root}));
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &first = prompts->prompts().at(0);
    EXPECT_EQ(first.kind, OVPrompt::SaveFile);
    EXPECT_EQ(first.parent, window.get());
    EXPECT_EQ(first.title, QStringLiteral("OBJ Export"));
    EXPECT_EQ(first.filter, QStringLiteral("OBJ Models (*.obj)"));
    EXPECT_TRUE(first.folder.isEmpty()); // no key yet: the dialog's own folder
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedOBJExportLocation")).toString(),
        QStringLiteral("/x/out"));
    // The tool was made with the chosen path, for the selection (none: the root alone).
    EXPECT_EQ(obj.createCalls, 1);
    EXPECT_EQ(obj.createFileName, QStringLiteral("/x/out/model.obj"));
    EXPECT_EQ(obj.createGraphs, QList<OVNodeGraph *>({root}));

    // The next OBJ export opens in that folder; a cancelled dialog leaves the key alone.
    prompts->chooseFile(QString());
    window->actionExportOBJ_triggered();
    ASSERT_EQ(prompts->prompts().size(), 2);
    EXPECT_EQ(prompts->prompts().at(1).folder, QStringLiteral("/x/out"));
    EXPECT_EQ(obj.createCalls, 1);
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedOBJExportLocation")).toString(),
        QStringLiteral("/x/out"));
}

TEST_F(WindowCommands, ExportsOfSelectedObjectsGiveTheToolTheSelectionInOrder)
{
    registerSlot(StlExport);
    registerSlot(FbxExport);
    LTNGObject *first = addObject(QStringLiteral("First"));
    LTNGObject *second = addObject(QStringLiteral("Second"));
    ASSERT_TRUE(first && second);
    core->projectAccessor()->setSelectedObjects({second, first});

    prompts->chooseFile(QStringLiteral("/y/parts/part.stl"));
    window->actionExportSTL_triggered();
    const SlotRecord &stl = bench.records[StlExport];
    EXPECT_EQ(stl.statusGraphs, QList<const OVNodeGraph *>({graphOf(second), graphOf(first)}));
    ASSERT_EQ(stl.createCalls, 1);
    EXPECT_EQ(stl.createFileName, QStringLiteral("/y/parts/part.stl"));
    EXPECT_EQ(stl.createGraphs.size(), 2);
    EXPECT_EQ(prompts->prompts().at(0).title, QStringLiteral("STL Export"));
    EXPECT_EQ(prompts->prompts().at(0).filter, QStringLiteral("STL Models (*.stl)"));
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedSTLExportLocation")).toString(),
        QStringLiteral("/y/parts"));

    // FBX does not look at the status; it writes editable meshes only, which both objects hold.
    for (LTNGObject *object : {first, second})
        putEditorInPlace(object);
    bench.records[FbxExport].status = 0;
    prompts->chooseFile(QStringLiteral("/z/scene.fbx"));
    window->actionExportFBX_triggered();
    const SlotRecord &fbx = bench.records[FbxExport];
    ASSERT_EQ(prompts->prompts().size(), 2);
    EXPECT_EQ(prompts->prompts().at(1).title, QStringLiteral("FBX Export"));
    EXPECT_EQ(prompts->prompts().at(1).filter, QStringLiteral("FBX Models (*.fbx)"));
    ASSERT_EQ(fbx.createCalls, 1);
    EXPECT_EQ(fbx.createFileName, QStringLiteral("/z/scene.fbx"));
    EXPECT_EQ(fbx.createGraphs.size(), 2);
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedFBXExportLocation")).toString(),
        QStringLiteral("/z"));
}

TEST_F(WindowCommands, ObjAndStlExportsThatAreNotAvailableSayWhyAndWriteNothing)
{
    struct Case
    {
        Slot slot;
        void (OVMainWindow::*command)();
        int status;
        bool selection;
        const char *text;
    };
    // Without a selection the export is the scene's, and the text speaks of the scene. The
    // exports of editable meshes name the objects that hold none.
    const Case cases[] = {
        {ObjExport, &OVMainWindow::actionExportOBJ_triggered, 1, true,
            "The selected object(s) cannot be exported, please apply Make Editable tool first.\n"
            "These objects hold no editable mesh: Sphere."},
        {ObjExport, &OVMainWindow::actionExportOBJ_triggered, 0, true,
            "The selected object(s) cannot be exported, please apply Make Editable tool first.\n"
            "These objects hold no editable mesh: Sphere."},
        {ObjExport, &OVMainWindow::actionExportOBJ_triggered, 0, false,
            "The scene holds no editable object to export, please apply Make Editable tool "
            "first.\nThese objects hold no editable mesh: Sphere."},
        {StlExport, &OVMainWindow::actionExportSTL_triggered, 1, true,
            "The selected object(s) cannot be exported."},
        {StlExport, &OVMainWindow::actionExportSTL_triggered, 7, true,
            "The selected object(s) cannot be exported."},
        {StlExport, &OVMainWindow::actionExportSTL_triggered, 0, false,
            "The scene holds nothing to export."},
    };
    registerSlot(ObjExport);
    registerSlot(StlExport);
    LTNGObject *sphere = addObject(QStringLiteral("Sphere"));
    ASSERT_NE(sphere, nullptr);
    int expectedPrompts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.status);
        core->projectAccessor()->setSelectedObjects(
            c.selection ? QList<LTNGObject *>({sphere}) : QList<LTNGObject *>());
        bench.records[c.slot].status = c.status;
        prompts->pressButton(QMessageBox::Ok);
        (window.get()->*c.command)();
        ASSERT_EQ(prompts->prompts().size(), ++expectedPrompts);
        const OVPrompt &box = prompts->prompts().last();
        EXPECT_EQ(box.kind, OVPrompt::Message); // no file dialog came
        EXPECT_EQ(box.parent, nullptr);
        EXPECT_EQ(box.title, QStringLiteral("Export Error"));
        EXPECT_EQ(box.text, QString::fromUtf8(c.text));
        EXPECT_EQ(bench.records[c.slot].createCalls, 0);
    }
    EXPECT_FALSE(QSettings().contains(QStringLiteral("LastSavedOBJExportLocation")));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("LastSavedSTLExportLocation")));
}

// An export that can write nothing names what it leaves out and why, whatever is selected. A
// selection of the camera alone (what opening a project leaves) is no choice of objects: the
// export is the scene's and speaks of the scene, as with nothing selected; the selected objects
// are spoken of only where the user selected objects.
TEST_F(WindowCommands, ExportsThatWriteNothingNameWhatTheyLeaveOutWhateverIsSelected)
{
    registerSlot(ObjExport);
    registerSlot(FbxExport);
    registerSlot(StlExport);
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    LTNGObject *lamp = addObject(QStringLiteral("Lamp"), 2.0f);
    ASSERT_TRUE(chair && lamp);
    LTNGObject *camera = nullptr;
    for (LTNGObject *object : core->objectList()) {
        if (LTOVNodes::GraphUtils::isCamera(object->nodeGraph()))
            camera = object;
    }
    ASSERT_NE(camera, nullptr);
    // The lamp switched off: an export of every shape leaves it out as well.
    auto *lampGraph = const_cast<OVNodeGraph *>(graphOf(lamp));
    lampGraph->setVisibilityFlags(lampGraph->visibilityFlags()
            & ~QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::VisibilityActive),
        true);
    bench.records[ObjExport].status = 0;
    bench.records[StlExport].status = 0;

    const QString sceneObj = QStringLiteral(
        "The scene holds no editable object to export, please apply Make Editable tool first.\n"
        "These objects hold no editable mesh: Chair.");
    const QString selectedObj = QStringLiteral(
        "The selected object(s) cannot be exported, please apply Make Editable tool first.\n"
        "These objects hold no editable mesh: Chair.");
    struct Case
    {
        const char *name;
        QList<LTNGObject *> selection;
        Slot slot;
        void (OVMainWindow::*command)();
        QString text;
        // The graphs the tool's status was asked for (the root alone for the scene).
        QList<const OVNodeGraph *> graphs;
    };
    const QList<Case> cases = {
        {"camera alone, OBJ", {camera}, ObjExport, &OVMainWindow::actionExportOBJ_triggered,
            sceneObj, {root}},
        {"nothing, OBJ", {}, ObjExport, &OVMainWindow::actionExportOBJ_triggered, sceneObj, {root}},
        {"chair, OBJ", {chair}, ObjExport, &OVMainWindow::actionExportOBJ_triggered, selectedObj,
            {graphOf(chair)}},
        {"camera and chair, OBJ", {camera, chair}, ObjExport,
            &OVMainWindow::actionExportOBJ_triggered, selectedObj,
            {graphOf(camera), graphOf(chair)}},
        {"camera alone, STL", {camera}, StlExport, &OVMainWindow::actionExportSTL_triggered,
            QStringLiteral("The scene holds nothing to export.\nThese objects hold nothing to "
                           "export: Lamp."),
            {root}},
        {"lamp, STL", {lamp}, StlExport, &OVMainWindow::actionExportSTL_triggered,
            QStringLiteral("The selected object(s) cannot be exported.\nThese objects hold "
                           "nothing to export: Lamp."),
            {graphOf(lamp)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core->projectAccessor()->setSelectedObjects(c.selection);
        const int before = prompts->prompts().size();
        prompts->pressButton(QMessageBox::Ok);
        (window.get()->*c.command)();
        ASSERT_EQ(prompts->prompts().size(), before + 1);
        const OVPrompt &box = prompts->prompts().last();
        EXPECT_EQ(box.kind, OVPrompt::Message);
        EXPECT_EQ(box.title, QStringLiteral("Export Error"));
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(bench.records[c.slot].statusGraphs, c.graphs);
    }

    // The FBX export the same with the camera alone selected, before it asks for a file.
    core->projectAccessor()->setSelectedObjects({camera});
    const int beforeFbx = prompts->prompts().size();
    prompts->pressButton(QMessageBox::Ok);
    window->actionExportFBX_triggered();
    ASSERT_EQ(prompts->prompts().size(), beforeFbx + 1);
    EXPECT_EQ(prompts->prompts().last().kind, OVPrompt::Message);
    EXPECT_EQ(prompts->prompts().last().text, sceneObj);
    for (Slot slot : {ObjExport, FbxExport, StlExport})
        EXPECT_EQ(bench.records[slot].createCalls, 0);

    // Something to write with the camera alone selected: the scene's objects go out, and the
    // question names the one left out.
    putEditorInPlace(lamp);
    lampGraph->setVisibilityFlags(lampGraph->visibilityFlags() | LTOVNodes::VisibilityActive, true);
    core->updateAfterChangingGraph(nullptr);
    bench.records[ObjExport].status = 2;
    core->projectAccessor()->setSelectedObjects({camera});
    prompts->pressButton(QMessageBox::Yes);
    prompts->chooseFile(QStringLiteral("/x/room.obj"));
    window->actionExportOBJ_triggered();
    const int count = prompts->prompts().size();
    ASSERT_GE(count, 2);
    EXPECT_EQ(prompts->prompts().at(count - 2).text,
        QStringLiteral("These objects hold no editable mesh and are left out of the export: "
                       "Chair.\nApply the Make Editable tool to them to export them as well. "
                       "Export the others?"));
    ASSERT_EQ(bench.records[ObjExport].createCalls, 1);
    EXPECT_EQ(bench.records[ObjExport].createGraphs, QList<OVNodeGraph *>({root}));
}

// Many objects left out of an export that writes nothing: the first five named, the others
// counted.
TEST_F(WindowCommands, AnExportThatWritesNothingNamesTheFirstFiveOfMany)
{
    registerSlot(ObjExport);
    QList<LTNGObject *> balls;
    for (int i = 0; i < 7; ++i) {
        LTNGObject *ball = addObject(QStringLiteral("Ball %1").arg(i + 1), 2.0f * float(i));
        ASSERT_NE(ball, nullptr);
        balls.append(ball);
    }
    core->projectAccessor()->setSelectedObjects(balls);
    bench.records[ObjExport].status = 0;
    prompts->pressButton(QMessageBox::Ok);
    window->actionExportOBJ_triggered();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().last().text,
        QStringLiteral("The selected object(s) cannot be exported, please apply Make Editable "
                       "tool first.\nThese objects hold no editable mesh: Ball 1, Ball 2, Ball 3, "
                       "Ball 4, Ball 5 and 2 more."));
}

TEST_F(WindowCommands, ExportsOfEditableMeshesNameTheObjectsTheyLeaveOutAndGoOnWhenAsked)
{
    registerSlot(ObjExport);
    registerSlot(FbxExport);
    registerSlot(StlExport);
    LTNGObject *box = addObject(QStringLiteral("Box"));
    LTNGObject *chair = addObject(QStringLiteral("Chair"), 2.0f);
    LTNGObject *lamp = addObject(QStringLiteral("Lamp"), 4.0f);
    ASSERT_TRUE(box && chair && lamp);
    putEditorInPlace(box);
    core->projectAccessor()->setSelectedObjects({});
    const QString leftOut
        = QStringLiteral("These objects hold no editable mesh and are left out of the export: "
                         "Chair, Lamp.\nApply the Make Editable tool to them to export them as "
                         "well. Export the others?");

    // Nothing selected: the scene's objects. No: nothing is asked further or written.
    prompts->pressButton(QMessageBox::No);
    window->actionExportOBJ_triggered();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::Question);
    EXPECT_EQ(prompts->prompts().at(0).title, QStringLiteral("OBJ Export"));
    EXPECT_EQ(prompts->prompts().at(0).text, leftOut);
    EXPECT_EQ(bench.records[ObjExport].createCalls, 0);

    // Yes: the file is asked for and the export goes on.
    prompts->pressButton(QMessageBox::Yes);
    prompts->chooseFile(QStringLiteral("/x/model.obj"));
    window->actionExportOBJ_triggered();
    ASSERT_EQ(prompts->prompts().size(), 3);
    EXPECT_EQ(prompts->prompts().at(2).kind, OVPrompt::SaveFile);
    EXPECT_EQ(bench.records[ObjExport].createCalls, 1);

    // The FBX export the same: the question, then the file.
    prompts->pressButton(QMessageBox::Yes);
    prompts->chooseFile(QStringLiteral("/x/model.fbx"));
    window->actionExportFBX_triggered();
    ASSERT_EQ(prompts->prompts().size(), 5);
    EXPECT_EQ(prompts->prompts().at(3).kind, OVPrompt::Question);
    EXPECT_EQ(prompts->prompts().at(3).title, QStringLiteral("FBX Export"));
    EXPECT_EQ(prompts->prompts().at(3).text, leftOut);
    EXPECT_EQ(prompts->prompts().at(4).kind, OVPrompt::SaveFile);
    EXPECT_EQ(bench.records[FbxExport].createCalls, 1);

    // A selection: only its objects count; the box alone leaves nothing out.
    core->projectAccessor()->setSelectedObjects({box});
    prompts->chooseFile(QStringLiteral("/x/box.obj"));
    window->actionExportOBJ_triggered();
    ASSERT_EQ(prompts->prompts().size(), 6);
    EXPECT_EQ(prompts->prompts().at(5).kind, OVPrompt::SaveFile);
    EXPECT_EQ(bench.records[ObjExport].createCalls, 2);

    // The STL export writes every shape: it leaves nothing out and asks nothing.
    core->projectAccessor()->setSelectedObjects({});
    prompts->chooseFile(QStringLiteral("/x/model.stl"));
    window->actionExportSTL_triggered();
    ASSERT_EQ(prompts->prompts().size(), 7);
    EXPECT_EQ(bench.records[StlExport].createCalls, 1);

    // Many left out: the first five named in the scene's order, the others counted, as the
    // messages of an export that writes nothing name them.
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(addObject(QStringLiteral("Ball %1").arg(i + 1), 6.0f + float(i)), nullptr);
    core->projectAccessor()->setSelectedObjects({});
    prompts->pressButton(QMessageBox::No);
    window->actionExportOBJ_triggered();
    ASSERT_EQ(prompts->prompts().size(), 8);
    EXPECT_EQ(prompts->prompts().at(7).text,
        QStringLiteral("These objects hold no editable mesh and are left out of the export: "
                       "Chair, Lamp, Ball 1, Ball 2, Ball 3 and 2 more.\nApply the Make Editable "
                       "tool to them to export them as well. Export the others?"));
    EXPECT_EQ(bench.records[ObjExport].createCalls, 2);
}

TEST_F(WindowCommands, AnObjectExportedInPartNamesEachNestedObjectItLeavesOut)
{
    registerSlot(ObjExport);
    registerSlot(FbxExport);
    // A floor made editable, with two blocks nested in it that are not: spheres of their own
    // placed into the floor's transform, as a built object holds its components.
    LTNGObject *floor = addObject(QStringLiteral("Pavilion"));
    ASSERT_NE(floor, nullptr);
    putEditorInPlace(floor);
    auto *floorGraph = const_cast<OVNodeGraph *>(graphOf(floor));
    LTNodes::Node *placement = floorGraph->node(0);
    ASSERT_NE(placement, nullptr);
    for (const QString &name : {QStringLiteral("Left Block"), QStringLiteral("Right Block")}) {
        OVNodeGraph *block = floorGraph->addSubGraph(-1);
        block->setName(name);
        LTNodes::Node *shape = block->addNode(QStringLiteral("geometry.shape"), -1);
        LTNodes::Node *transform = block->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_TRUE(shape && transform);
        ASSERT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        ASSERT_EQ(transform->connect(QStringLiteral("out"), placement, QStringLiteral("in")), 0);
    }
    core->updateAfterChangingGraph(nullptr);
    core->projectAccessor()->setSelectedObjects({floor});

    const QString leftOut = QStringLiteral(
        "These objects hold no editable mesh and are left out of the export: Pavilion > Left "
        "Block, Pavilion > Right Block.\nApply the Make Editable tool to them to export them as "
        "well. Export the others?");
    // Both exports ask before any file.
    prompts->pressButton(QMessageBox::No);
    window->actionExportOBJ_triggered();
    prompts->pressButton(QMessageBox::No);
    window->actionExportFBX_triggered();
    ASSERT_EQ(prompts->prompts().size(), 2);
    for (int i : {0, 1}) {
        EXPECT_EQ(prompts->prompts().at(i).kind, OVPrompt::Question);
        EXPECT_EQ(prompts->prompts().at(i).text, leftOut);
    }
    EXPECT_EQ(bench.records[ObjExport].createCalls, 0);
    EXPECT_EQ(bench.records[FbxExport].createCalls, 0);
}

TEST_F(WindowCommands, AnFbxExportOfNothingEditableSaysSoAndWritesNothing)
{
    registerSlot(FbxExport);
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    struct Case
    {
        bool selection;
        const char *text;
    };
    const Case cases[] = {
        {true, "The selected object(s) cannot be exported, please apply Make Editable tool "
               "first.\nThese objects hold no editable mesh: Chair."},
        {false, "The scene holds no editable object to export, please apply Make Editable tool "
                "first.\nThese objects hold no editable mesh: Chair."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        core->projectAccessor()->setSelectedObjects(
            c.selection ? QList<LTNGObject *>({chair}) : QList<LTNGObject *>());
        const int before = prompts->prompts().size();
        prompts->pressButton(QMessageBox::Ok);
        window->actionExportFBX_triggered();
        // Said before any file is asked for.
        ASSERT_EQ(prompts->prompts().size(), before + 1);
        EXPECT_EQ(prompts->prompts().last().kind, OVPrompt::Message);
        EXPECT_EQ(prompts->prompts().last().title, QStringLiteral("Export Error"));
        EXPECT_EQ(prompts->prompts().last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(bench.records[FbxExport].createCalls, 0);
    }
}

TEST_F(WindowCommands, JsonExportWithOneObjectSelectedAppliesToEveryObject)
{
    registerSlot(JsonExport);
    LTNGObject *first = addObject(QStringLiteral("First"));
    LTNGObject *second = addObject(QStringLiteral("Second"));
    ASSERT_TRUE(first && second);
    core->projectAccessor()->setSelectedObjects({first});

    prompts->chooseFile(QStringLiteral("/w/geometry.json"));
    window->actionExportJson_triggered();
    const SlotRecord &json = bench.records[JsonExport];
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).title, QStringLiteral("Json Export"));
    EXPECT_EQ(prompts->prompts().at(0).filter, QStringLiteral("WDSG Json geometry (*.json)"));
    // The status is asked for the selection, the tool made for every object of the scene.
    EXPECT_EQ(json.statusGraphs, QList<const OVNodeGraph *>({graphOf(first)}));
    ASSERT_EQ(json.createCalls, 1);
    QList<OVNodeGraph *> everyGraph;
    for (LTNGObject *object : core->objectList())
        everyGraph.append(dynamic_cast<OVNodeGraph *>(object->nodeGraph()));
    EXPECT_GE(everyGraph.size(), 2);
    EXPECT_EQ(json.createGraphs, everyGraph);
    EXPECT_TRUE(json.createGraphs.contains(const_cast<OVNodeGraph *>(graphOf(second))));
    EXPECT_EQ(json.createFileName, QStringLiteral("/w/geometry.json"));
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedJsonExportLocation")).toString(),
        QStringLiteral("/w"));
}

// The JSON export writes every object's shapes: a scene without any says so, before a file is
// asked for, and writes nothing.
TEST_F(WindowCommands, JsonExportOfASceneWithoutShapesSaysSoBeforeAskingForAFile)
{
    registerSlot(JsonExport);
    prompts->pressButton(QMessageBox::Ok);
    window->actionExportJson_triggered();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::Message);
    EXPECT_EQ(prompts->prompts().at(0).title, QStringLiteral("Export Error"));
    EXPECT_EQ(prompts->prompts().at(0).text, QStringLiteral("The scene holds nothing to export."));
    EXPECT_EQ(bench.records[JsonExport].createCalls, 0);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("LastSavedJsonExportLocation")));
}

TEST_F(WindowCommands, MissingExportToolsSayExportToolCreationFailed)
{
    // Every export row is listed but waits for its library (also those whose library is there).
    // Every export says so before it asks for a file, instead of ending silently.
    void (OVMainWindow::*const commands[])() = {
        &OVMainWindow::actionExportOBJ_triggered,
        &OVMainWindow::actionExportSTL_triggered,
        &OVMainWindow::actionExportJson_triggered,
        &OVMainWindow::actionExportFBX_triggered,
    };
    for (Slot slot : {ObjExport, JsonExport, FbxExport, StlExport})
        makeMissing(slot);
    for (auto command : commands) {
        const int before = prompts->prompts().size();
        prompts->pressButton(QMessageBox::Ok);
        (window.get()->*command)();
        ASSERT_EQ(prompts->prompts().size(), before + 1);
        const OVPrompt &box = prompts->prompts().last();
        EXPECT_EQ(box.kind, OVPrompt::Message);
        EXPECT_EQ(box.parent, nullptr);
        EXPECT_EQ(box.title, QStringLiteral("Export Error"));
        EXPECT_EQ(box.text, QStringLiteral("Export tool creation failed."));
    }
    for (int slot = 0; slot < SlotCount; ++slot)
        EXPECT_EQ(bench.records[slot].statusCalls, 0);
}

TEST_F(WindowCommands, ExportToolsWithoutParametersEndBeforeTheFileIsUsed)
{
    registerSlot(ObjExport);
    registerSlot(JsonExport);
    // No container at all: the OBJ export ends before its file dialog.
    bench.records[ObjExport].handsOutContainer = false;
    prompts->pressButton(QMessageBox::Ok);
    window->actionExportOBJ_triggered();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::Message);
    EXPECT_EQ(prompts->prompts().at(0).text, QStringLiteral("Export tool creation failed."));
    EXPECT_EQ(bench.records[ObjExport].createCalls, 0);

    // A container without "fileName": the chosen file cannot reach the tool, nothing is made.
    ASSERT_NE(addObject(QStringLiteral("Chair")), nullptr);
    bench.records[JsonExport].containerHasFileName = false;
    prompts->chooseFile(QStringLiteral("/w/geometry.json"));
    prompts->pressButton(QMessageBox::Ok);
    window->actionExportJson_triggered();
    ASSERT_EQ(prompts->prompts().size(), 3);
    EXPECT_EQ(prompts->prompts().at(2).text, QStringLiteral("Export tool creation failed."));
    EXPECT_EQ(bench.records[JsonExport].createCalls, 0);
}

TEST_F(WindowCommands, ObjImportShowsTheToolsParametersAndRunsItWhenAccepted)
{
    registerSlot(ObjImport);
    LTNGObject *object = addObject(QStringLiteral("Chair"));
    ASSERT_NE(object, nullptr);
    core->projectAccessor()->setSelectedObjects({object});

    // Rejected: nothing is imported.
    DialogInspector inspector;
    prompts->finishDialog(0);
    window->actionImportOBJ_triggered();
    const SlotRecord &import = bench.records[ObjImport];
    EXPECT_EQ(import.statusGraphs, QList<const OVNodeGraph *>({root})); // the root alone
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &dialog = prompts->prompts().at(0);
    EXPECT_EQ(dialog.kind, OVPrompt::Dialog);
    EXPECT_EQ(dialog.title, QStringLiteral("OBJ Import Tool Parameters"));
    ASSERT_EQ(inspector.dialogClasses, QStringList({QStringLiteral("LTParamDialog")}));
    EXPECT_NE(inspector.parameterContainers.at(0), nullptr);
    // 200 pixels wider than the dialog asks for.
    EXPECT_EQ(inspector.dialogWidths.at(0), inspector.dialogHintWidths.at(0) + 200);
    EXPECT_EQ(import.createCalls, 0);

    // Accepted: the tool is made with the dialog's container for the selected objects.
    prompts->finishDialog(1);
    window->actionImportOBJ_triggered();
    ASSERT_EQ(import.createCalls, 1);
    // The tool gets the container the dialog showed.
    ASSERT_EQ(inspector.parameterContainers.size(), 2);
    EXPECT_EQ(import.createContainer, inspector.parameterContainers.at(1));
    EXPECT_EQ(import.createGraphs,
        QList<OVNodeGraph *>({dynamic_cast<OVNodeGraph *>(object->nodeGraph())}));
}

TEST_F(WindowCommands, ObjImportWithoutAWorkingToolShowsNoDialog)
{
    // The row waits for its library: no dialog, no status asked.
    makeMissing(ObjImport);
    window->actionImportOBJ_triggered();
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_EQ(bench.records[ObjImport].statusCalls, 0);

    // Registered, but its status hands out no container: no dialog over nothing.
    registerSlot(ObjImport);
    bench.records[ObjImport].handsOutContainer = false;
    window->actionImportOBJ_triggered();
    EXPECT_EQ(bench.records[ObjImport].statusCalls, 1);
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_EQ(bench.records[ObjImport].createCalls, 0);
}

TEST_F(WindowCommands, DialogsOfTemplatesScriptsAndPreferencesRunModallyThroughThePrompts)
{
    DialogInspector inspector;
    prompts->finishDialog(0);
    window->on_actionCheckForTemplates_triggered();
    prompts->finishDialog(0);
    window->on_actionScriptDownload_triggered();
    prompts->finishDialog(1);
    window->on_actionPreferences_triggered();
    prompts->finishDialog(0);
    window->on_actionPreferences_triggered();

    ASSERT_EQ(prompts->prompts().size(), 4);
    EXPECT_EQ(inspector.dialogClasses,
        QStringList({QStringLiteral("OVDatabaseDialog"), QStringLiteral("OVScriptDownloadDialog"),
            QStringLiteral("OVPreferencesDialog"), QStringLiteral("OVPreferencesDialog")}));
    for (const OVPrompt &prompt : prompts->prompts()) {
        EXPECT_EQ(prompt.kind, OVPrompt::Dialog);
        EXPECT_EQ(prompt.parent, window.get());
    }
}

TEST_F(WindowCommands, NewWithTheSaveQuestionCancelledChangesNothing)
{
    LTNGObject *object = addObject(QStringLiteral("Chair"));
    ASSERT_NE(object, nullptr);
    core->setName(QStringLiteral("/p/kept.ovg"));
    core->setModified(true);
    const int objects = core->objectList().size();

    prompts->pressButton(QMessageBox::Cancel);
    EXPECT_FALSE(window->on_actionNew_triggered());
    EXPECT_EQ(prompts->pendingAnswers(), 0); // the question was asked
    EXPECT_EQ(core->name(), QStringLiteral("/p/kept"));
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(core->objectList().size(), objects);
    EXPECT_TRUE(core->objectList().contains(object));
}

TEST_F(WindowCommands, NewGivesAnUntitledUnmodifiedEmptyScene)
{
    LTNGObject *object = addObject(QStringLiteral("Chair"));
    ASSERT_NE(object, nullptr);
    core->setName(QStringLiteral("/p/old.ovg"));
    core->setModified(false);
    const int objects = core->objectList().size();

    EXPECT_TRUE(window->on_actionNew_triggered());
    EXPECT_EQ(core->name(), QStringLiteral("Untitled"));
    EXPECT_FALSE(core->isModified());
    EXPECT_EQ(core->objectList().size(), objects - 1); // the chair went
    EXPECT_EQ(core->tracer()->graph(), root);
    EXPECT_TRUE(prompts->prompts().isEmpty()); // an unmodified scene is not asked about
}

namespace {

// The stored state of a parameter container, one line per list ("list <name> active=<0|1>") and
// per parameter ("<name> " and its attributes in order): a line that differs names what differs.
std::vector<std::string> stateLines(const VAZevir::IParameterContainer *container)
{
    QDomDocument document;
    QDomElement top = document.createElement(QStringLiteral("state"));
    document.appendChild(top);
    EXPECT_GE(container->storeState(document, top, false, true), 0);
    std::vector<std::string> lines;
    const QDomNodeList lists = top.elementsByTagName(QStringLiteral("paramset"));
    for (int i = 0; i < lists.count(); ++i) {
        const QDomElement list = lists.at(i).toElement();
        lines.push_back(QStringLiteral("list %1 active=%2")
                            .arg(list.attribute(QStringLiteral("name")),
                                list.attribute(QStringLiteral("active")))
                            .toStdString());
        for (QDomElement param = list.firstChildElement(); !param.isNull();
             param = param.nextSiblingElement()) {
            QString line = param.attribute(QStringLiteral("name"));
            const QDomNamedNodeMap attributes = param.attributes();
            for (int a = 0; a < attributes.count(); ++a) {
                const QDomAttr attribute = attributes.item(a).toAttr();
                if (attribute.name() != QLatin1String("name"))
                    line += QLatin1Char(' ') + attribute.name() + QLatin1Char('=')
                        + attribute.value();
            }
            lines.push_back(line.toStdString());
        }
    }
    return lines;
}

// The lines where two states differ, "seen | expected" one per line; empty when they agree.
std::string differences(
    const std::vector<std::string> &seen, const std::vector<std::string> &expected)
{
    std::string text;
    for (std::size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
        const std::string a = i < seen.size() ? seen[i] : std::string("(none)");
        const std::string b = i < expected.size() ? expected[i] : std::string("(none)");
        if (a != b)
            text += a + " | " + b + "\n";
    }
    return text;
}

// The text the World Settings panel shows for the light mode: its choice list is the one that
// offers "Procedural Sky".
QString shownLightMode(QWidget *panel)
{
    if (!panel)
        return QString();
    for (QComboBox *box : panel->findChildren<QComboBox *>()) {
        if (box->findText(QStringLiteral("Procedural Sky")) >= 0)
            return box->currentText();
    }
    return QString();
}

// A render of the core's scene through its camera, 8 x 6 pixels at Preview; the camera's picture
// size is put back afterwards.
QImage tinyRender(OVCore *core)
{
    LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(core->tracer()->graph());
    EXPECT_NE(camera, nullptr);
    if (!camera)
        return QImage();
    VAZevir::IParameterContainer *settings = camera->paramContainer();
    const int width = settings->getIntParam(QStringLiteral("pixWidth"));
    const int height = settings->getIntParam(QStringLiteral("pixHeight"));
    settings->setIntParam(QStringLiteral("pixWidth"), 8);
    settings->setIntParam(QStringLiteral("pixHeight"), 6);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::black);
    EXPECT_EQ(core->tracer()->trace(
                  image.bits(), LTTracer::Bgr32, image.bytesPerLine(), LTTracer::Preview, nullptr),
        0);
    settings->setIntParam(QStringLiteral("pixWidth"), width);
    settings->setIntParam(QStringLiteral("pixHeight"), height);
    return image;
}

// The mean of the red, green and blue values of every pixel, 0 .. 255.
double meanLevel(const QImage &image)
{
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            sum += qRed(pixel) + qGreen(pixel) + qBlue(pixel);
        }
    }
    return sum / (3.0 * image.width() * image.height());
}

// The largest difference of one colour value between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

// File > New gives the scene the program starts with, whatever the scene before had set: the
// tracer's render and world settings (light mode, the procedural sky's lists, ground, background,
// animation), the camera and the render range are those of the freshly built window, the World
// Settings panel shows its light mode, and a render shows the same lit sky.
TEST_F(WindowCommands, NewGivesTheSceneTheProgramStartsWith)
{
    VAZevir::IParameterContainer *settings = core->tracer()->paramContainer();
    auto cameraSettings = [this] {
        LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(root);
        return camera ? stateLines(camera->paramContainer()) : std::vector<std::string>();
    };
    const std::vector<std::string> startSettings = stateLines(settings);
    const std::vector<std::string> startCamera = cameraSettings();
    ASSERT_FALSE(startCamera.empty());
    const QImage startRender = tinyRender(core);

    // The program starts under the procedural sky (id 2), which the panel shows and a render sees.
    const VAZevir::ListItem *mode = settings->getListParam(QStringLiteral("envLightMode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->id, 2);
    EXPECT_EQ(shownLightMode(window->worldSettingsPanel).toStdString(), "Procedural Sky");
    EXPECT_GT(meanLevel(startRender), 20.0);

    // The scene before: every kind of setting away from where it started (a numeric setter
    // answers how many values it stored, the list setter 0 for an item chosen).
    ASSERT_EQ(settings->setListParam(QStringLiteral("envLightMode"), 1), 0);
    ASSERT_EQ(settings->setFloatParam(QStringLiteral("hour"), 21.5f), 1);
    ASSERT_EQ(settings->setIntParam(QStringLiteral("enableClouds"), 0), 1);
    ASSERT_EQ(settings->setIntParam(QStringLiteral("ambientBrightness"), 60), 1);
    ASSERT_EQ(settings->setFloatParam(QStringLiteral("detailSize"), 7.0f), 1);
    ASSERT_EQ(settings->setFloatParam(QStringLiteral("backImageAlpha"), 0.9f), 1);
    ASSERT_EQ(settings->setIntParam(QStringLiteral("motionBlur"), 0), 1);
    CoreTest::setRenderQuality(*core, 4);
    LTOVNodes::OVNode *camera = LTOVNodes::GraphUtils::findCamera(root);
    ASSERT_NE(camera, nullptr);
    const float away[3] = {3.0f, -2.0f, 7.0f};
    ASSERT_GT(camera->paramContainer()->setFloatGroupParam(QStringLiteral("position"), away), 0);
    ASSERT_EQ(camera->paramContainer()->setFloatParam(QStringLiteral("viewAngle"), 30.0f), 1);
    core->setRenderRangeStep(5, 40, 2);
    ASSERT_NE(stateLines(settings), startSettings);
    ASSERT_NE(cameraSettings(), startCamera);
    core->setModified(false);

    ASSERT_TRUE(window->on_actionNew_triggered());

    EXPECT_EQ(differences(stateLines(settings), startSettings), "");
    EXPECT_EQ(differences(cameraSettings(), startCamera), "");
    EXPECT_EQ(core->renderFrameRangeStart(), 0);
    EXPECT_EQ(core->renderFrameRangeEnd(), 99);
    EXPECT_EQ(core->renderFrameStep(), 1);
    EXPECT_EQ(shownLightMode(window->worldSettingsPanel).toStdString(), "Procedural Sky");
    // The same sky, within the noise of a Preview render.
    const QImage newRender = tinyRender(core);
    EXPECT_GT(meanLevel(newRender), 20.0);
    EXPECT_LE(largestDifference(newRender, startRender), 24);
}

TEST_F(WindowCommands, SaveSaveIncAndSaveAsWriteUnderTheNamesTheySay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path() + QStringLiteral("/house_09");
    core->setName(base + QStringLiteral(".ovg"));
    core->setModified(true);

    // Save writes to the file the project came from.
    window->on_actionSave_triggered();
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".ovg")));

    // Save Inc.: house_09 -> house_10 -> house_11, each becoming the scene's name.
    window->on_actionSaveInc_triggered();
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/house_10.ovg")));
    EXPECT_EQ(core->name(), folder.path() + QStringLiteral("/house_10"));
    window->on_actionSaveInc_triggered();
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/house_11.ovg")));
    EXPECT_EQ(core->name(), folder.path() + QStringLiteral("/house_11"));

    // Save As asks for the name.
    const QString other = folder.path() + QStringLiteral("/other.ovg");
    prompts->chooseFile(other);
    window->on_actionSaveAs_triggered();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().at(0).kind, OVPrompt::SaveFile);
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(core->name(), folder.path() + QStringLiteral("/other"));

    // Open asks for the file and makes it the scene's name.
    prompts->chooseFile(folder.path() + QStringLiteral("/house_10.ovg"));
    window->on_actionOpen_triggered();
    ASSERT_EQ(prompts->prompts().size(), 2);
    EXPECT_EQ(prompts->prompts().at(1).kind, OVPrompt::OpenFile);
    EXPECT_EQ(core->name(), folder.path() + QStringLiteral("/house_10"));
}
