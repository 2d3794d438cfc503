// Placing object templates in the scene (position, ground contact, tessellation preset, undo and
// redo, selection), the counted scene-windows block and the include-script lookup with its consent
// check.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovtemplatecontainer.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"
#include "ltu_params.h"
#include "ltu_params_numgroup.h"
#include "scriptconsent.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

using CoreTest::FakeCoreHost;

// The uuid serves as the template's file name, as the lookup key in the store and as the tail of
// the preset settings key, so the braces must stay the same in all three uses.
const char *const BallUuid = "{5c0e6a2e-1d4b-4c3a-9a51-0b7e2f6d8c11}";
const char *const TextBallUuid = "{a7f3b9d0-62c4-4e18-8f05-3d9c1e7b2a44}";
// Key of the entry in the built-in tool table that the tessellation test replaces for its own
// duration. QUuid reads the text with or without braces.
const char *const MakeEditableUuid = "26df9804-8bef-4afc-9f65-695a82b846c8";

// The main window's text-to-scene editor, reduced to what the core relies on: the template's
// graph is read from its file into a new sub-graph of the root scene graph, the core makes the
// scene object, and that object is returned. build false: nothing is built.
class TemplateHost : public FakeCoreHost
{
public:
    LTNGObject *createNLPObject(LTTemplate *templ) override
    {
        // Counted ahead of the early returns, so a test can tell a host that was never asked (0)
        // from one that was asked and built nothing (1).
        ++createCalls;
        lastTemplate = templ;
        templateDeleted = false;
        // The lambda captures this without a context object, so the host has to outlive each
        // template passed in here. The flag is shared as well: the destruction of an earlier
        // template also sets it, so it is only conclusive when a single template is in play.
        QObject::connect(templ, &QObject::destroyed, [this] { templateDeleted = true; });
        if (!build || !core)
            return nullptr;
        LTNodes::NodeGraph *graph
            = templ->loadNodeGraphFromFile(core->tracer()->graph(), false, false, false);
        if (!graph)
            return nullptr;
        QList<LTNGObject *> created;
        // The scene object for the new graph is made by this update, so the lookup below has to
        // come after it. The object is found through its graph node, not through the list of
        // created objects.
        core->updateAfterChangingGraph(&created);
        return core->findObjectOfNode(graph);
    }

    using FakeCoreHost::templateHasBeenAddedOrUpdated;
    // The using-declaration above keeps the base's other overloads of this name visible, which the
    // override would otherwise hide. An object template named "Shown" is recorded as
    // "templateHasBeenAddedOrUpdated:objects:Shown", the exact text the material test counts.
    void templateHasBeenAddedOrUpdated(bool objects, LTTemplate *templ) override
    {
        calls.append(QStringLiteral("templateHasBeenAddedOrUpdated:")
            + (objects ? QStringLiteral("objects:") : QStringLiteral("materials:"))
            + (templ ? templ->name() : QString()));
    }

    // Only records the request and delivers no script, so a fetch that triggers a download still
    // comes back empty.
    void downloadScriptByName(const QString &name) override
    {
        calls.append(QStringLiteral("downloadScriptByName:") + name);
    }

    // Not owned. The core takes the host in its constructor, so this can only be filled in
    // afterwards. While it is null, createNLPObject builds nothing.
    OVCore *core = nullptr;
    bool build = true;
    int createCalls = 0;
    LTTemplate *lastTemplate = nullptr;
    bool templateDeleted = false;
};

// The "Make Editable" status as the tests set it: the answer, and the tessellation setting of
// the container it hands out, bound to a value the test reads afterwards.
int makeEditableAnswer = 0;
// -1 marks that no container has been made: the containers here hold 4 by default, or the 9 or 7
// of a preset, and never -1.
float tessellation = -1.0f;

// A container with the one setting "subdivisions" (4 by default), bound to tessellation.
VAZevir::ParameterContainer *newTessellationContainer()
{
    auto *container
        = new VAZevir::ParameterContainer(QStringLiteral("tessellation"), QStringLiteral("T"));
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    // The parameter is bound to the global, so all containers made here write to the same float
    // and the last writer wins.
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("subdivisions"),
        QStringLiteral("Subdivisions"), container, &tessellation, 1, 0.0f, 100.0f, 4.0f, false, 1));
    container->paramLists().append(list);
    return container;
}

// Stands in for the tool's own status function. The output pointer is cleared first, so a caller
// that gets 0 also gets no container. The tool applies to exactly one graph: none or several give
// 0 whatever the answer is set to.
int makeEditableStatus(
    const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    if (params)
        *params = nullptr;
    if (makeEditableAnswer == 0 || graphs.size() != 1)
        return 0;
    // A new container for each query that asks for one; nothing here keeps a pointer to it. Making
    // it moves tessellation from -1 to the default 4, which is how the test sees that the status
    // was asked for its settings.
    if (params)
        *params = newTessellationContainer();
    return makeEditableAnswer;
}

// Registration takes a create function along with the status function. The test only looks at the
// setting handed out by the status, so no tool has to exist.
LTOVNodes::ITool *noTool(const QList<LTOVNodes::OVNodeGraph *> &, LTOVNodes::IEventDispatcher *,
    LTOVNodes::IToolCallback *, VAZevir::IParameterContainer *)
{
    return nullptr;
}

// A preset as the object browser stores it: the container's state as the first child of the
// first "nodes" element.
QString tessellationPreset(float subdivisions)
{
    // Only the serialized state is needed, so the container goes at the end of the function. Its
    // writes to tessellation remain, however: after tessellationPreset(9) the global reads 9.
    std::unique_ptr<VAZevir::ParameterContainer> container(newTessellationContainer());
    container->setFloatParam(QStringLiteral("subdivisions"), subdivisions);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("graph"));
    document.appendChild(root);
    QDomElement nodes = document.createElement(QStringLiteral("nodes"));
    root.appendChild(nodes);
    container->storeState(document, nodes, true, false);
    return document.toString();
}

// Reads one axis of the object's position: 0 is x, 1 is y and the default 2 is z. A missing
// object, node or parameter gives -12345, so the comparison in the test fails with a readable
// value instead of following a null pointer.
float transformZ(LTNGObject *object, int index = 2)
{
    // In the graphs built here the transform is the last node, and it is the one that carries
    // "position".
    LTNodes::Node *last = object ? object->lastNode() : nullptr;
    const float *position
        = last ? last->paramContainer()->getFloatGroupParam(QStringLiteral("position")) : nullptr;
    return position ? position[index] : -12345.0f;
}

// Gives each test a fresh core and a store loaded from two template files. The host is declared
// before the core and the store, so it is destroyed after them and their calls and the destroyed
// signals still reach a living object.
class Instantiation : public ::testing::Test
{
protected:
    // The order matters: the template files must be on disk before the store loads the folder, and
    // the host needs its core pointer before the first object is placed.
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        makeEditableAnswer = 0;
        tessellation = -1.0f;

        // A ball whose transform stands at z = 0.25 and scales the sphere primitive (diameter 1)
        // by 2: radius 1, so its world box runs from z = 0.25 - 1 = -0.75 to 1.25.
        writeBallTemplate(QLatin1String(BallUuid), QStringLiteral("Ball"), false);
        writeBallTemplate(QLatin1String(TextBallUuid), QStringLiteral("TextBall"), true);

        core = std::make_unique<OVCore>(&host);
        host.core = core.get();
        store = std::make_unique<OVTemplateContainer>(nullptr, core.get());
        store->loadObjectTemplates();
        core->setExternalTemplaceContainer(store.get());
    }

    void TearDown() override
    {
        // Taken apart in reverse: the core lets go of the store before the store is deleted, and
        // the store goes before the core it was constructed with.
        core->setExternalTemplaceContainer(nullptr);
        store.reset();
        core.reset();
    }

    // Writes an object template file: the graph of a ball object with the template record.
    void writeBallTemplate(const QString &uuid, const QString &name, bool textCreates)
    {
        // A separate core without a host builds the ball, so neither the object nor its uids ever
        // enter the scene of the core under test.
        OVCore author(nullptr);
        CoreTest::SceneObjectGraph ball
            = CoreTest::addSphereGraph(author, name, 0.0f, 0.0f, 0.25f, 2.0f);
        // An ASSERT_ macro returns from the function it stands in, which is why this helper
        // returns void.
        ASSERT_NE(ball.graph, nullptr);
        std::unique_ptr<QDomDocument> document(
            author.tracer()->graph()->store({ball.graph}, false, false, false));
        // Braces are needed here: with round brackets around QString() the line would declare a
        // function instead of a variable.
        LTTemplate templ {QString()};
        templ.setUuid(uuid);
        templ.setName(name);
        templ.setType(QStringLiteral("Component"));
        // In this mode the instance text makes the object, and placing it leaves the transform
        // alone. That is why TextBall stays at (0, 0, 0.25) in the placement test while Ball
        // moves.
        if (textCreates) {
            templ.setInstanceTextMode(LTTemplate::TextModeCreate);
            templ.setInstanceText(QStringLiteral("a ball"));
        }
        QDomElement root = document->documentElement();
        // The record goes into the root element of the stored graph, so a single file holds both
        // the nodes and the template's data.
        templ.store(*document, root, 0);

        const QString folder = m_storage.path() + QStringLiteral("/templates/objects_v2/");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The file is flushed and closed when it goes out of scope at the end of the function,
        // before SetUp lets the store read the folder.
        QFile file(folder + uuid);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document->toByteArray(4));
    }

    CoreTest::SettingsSandbox settings;
    TemplateHost host;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVTemplateContainer> store;

private:
    CoreTest::StorageSandbox m_storage;
};

TEST_F(Instantiation, PlacesTheObjectAtTheDropPoint)
{
    struct Case
    {
        const char *uuid;
        bool onGround;
        float expected[3];
    };
    const Case cases[] = {
        // The transform goes to the drop point.
        {BallUuid, false, {3.0f, -2.0f, 7.0f}},
        // On the ground: x and y from the point, z = -(lower z of the box) = -(0.25 - 1) = 0.75.
        {BallUuid, true, {3.0f, -2.0f, 0.75f}},
        // The instance text creates the object: its own transform stays (0, 0, 0.25).
        {TextBallUuid, true, {0.0f, 0.0f, 0.25f}},
        {TextBallUuid, false, {0.0f, 0.0f, 0.25f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 onGround %2").arg(c.uuid).arg(c.onGround).toStdString());
        // All four cases place into the same core, so the objects pile up. With onGround the drop
        // point's z of 7 is ignored and the lower side of the box decides the height.
        LTNGObject *object = core->addTemplateObjectAt(
            QLatin1String(c.uuid), VAZevir::Point(3.0f, -2.0f, 7.0f), c.onGround);
        ASSERT_NE(object, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(transformZ(object, i), c.expected[i]) << "axis " << i;
        EXPECT_EQ(core->selectedObject(), object);
        EXPECT_EQ(object->basedOnTemplateUuid(), QLatin1String(c.uuid));
        ASSERT_NE(object->getTemplate(), nullptr);
        EXPECT_EQ(object->getTemplate()->uuid(), QLatin1String(c.uuid));
        // The object carries a copy; the store's template stays the store's.
        EXPECT_NE(object->getTemplate(), store->getObjectTemplateFromUuid(QLatin1String(c.uuid)));
        EXPECT_TRUE(object->nlpInstantiated());
        // The placement must have released its block on the scene windows by the time it returns;
        // a block left over would carry on into the next case.
        EXPECT_FALSE(core->blockSceneWindowsUpdate());
    }
    // One command per placement, including those where the text creates the object, so four cases
    // give four.
    EXPECT_EQ(core->undoStack()->count(), 4);
}

TEST_F(Instantiation, UndoRemovesTheObjectAndRedoBringsItBackWithItsUids)
{
    // The camera's object first, so that the count below is the template's alone.
    core->updateAfterChangingGraph(nullptr);
    const int objectsBefore = core->objectList().size();
    LTNGObject *object = core->addTemplateObjectAt(
        QLatin1String(BallUuid), VAZevir::Point(1.0f, 2.0f, 3.0f), false);
    ASSERT_NE(object, nullptr);
    // Uids are taken by value, because the object and its nodes do not survive the undo.
    const int graphUid = object->nodeGraph()->graphUid();
    QList<int> nodeUids;
    for (LTNodes::Node *node : object->nodeGraph()->nodeList())
        nodeUids.append(node->graphUid());
    // Two nodes, the sphere and its transform. The check also keeps the later comparison of uid
    // lists from passing with two empty lists.
    ASSERT_EQ(nodeUids.size(), 2);
    EXPECT_EQ(core->objectList().size(), objectsBefore + 1);

    QUndoStack *stack = core->undoStack();
    // Building the graph and moving it to the drop point form a single command, so one undo takes
    // away everything.
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Insert Ball"));

    // Twice round, so that the snapshot taken at the second undo is of the restored object.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack->undo();
        EXPECT_EQ(core->findNode(graphUid), nullptr);
        EXPECT_EQ(core->objectList().size(), objectsBefore);
        EXPECT_EQ(core->selectedObject(), nullptr);

        stack->redo();
        // The object pointer from before the undo is dead by now, so the restored object has to be
        // found again through the uid of its graph.
        LTNodes::Node *graphNode = core->findNode(graphUid);
        ASSERT_NE(graphNode, nullptr);
        LTNGObject *restored = core->findObjectOfNode(graphNode);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(core->objectList().contains(restored));
        EXPECT_EQ(restored->basedOnTemplateUuid(), QLatin1String(BallUuid));
        QList<int> restoredUids;
        for (LTNodes::Node *node : restored->nodeGraph()->nodeList())
            restoredUids.append(node->graphUid());
        EXPECT_EQ(restoredUids, nodeUids);
        // The drop point (1, 2, 3) comes back, not the 0.25 that the template file holds for z.
        EXPECT_FLOAT_EQ(transformZ(restored, 0), 1.0f);
        EXPECT_FLOAT_EQ(transformZ(restored, 2), 3.0f);
    }
}

TEST_F(Instantiation, NothingIsLeftWhenNothingCanBeBuilt)
{
    core->updateAfterChangingGraph(nullptr);
    const int objectsBefore = core->objectList().size();

    // An unknown uuid asks nobody.
    EXPECT_EQ(core->addTemplateObjectAt(QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
                  VAZevir::Point(0.0f, 0.0f, 0.0f), false),
        nullptr);
    EXPECT_EQ(host.createCalls, 0);

    // The editor builds nothing: the block is released and the copy meant for the object goes.
    host.build = false;
    EXPECT_EQ(
        core->addTemplateObjectAt(QLatin1String(BallUuid), VAZevir::Point(0.0f, 0.0f, 0.0f), false),
        nullptr);
    // The unknown uuid left the count at 0, so this 1 is the single request made for the ball.
    EXPECT_EQ(host.createCalls, 1);
    // createNLPObject sets the flag to false on entry, so true here means that the copy handed to
    // the host was destroyed after that call.
    EXPECT_TRUE(host.templateDeleted);
    EXPECT_FALSE(core->blockSceneWindowsUpdate());
    EXPECT_EQ(core->objectList().size(), objectsBefore);
    // A failed placement must not leave an empty command that the user could undo.
    EXPECT_EQ(core->undoStack()->count(), 0);
    // The store's own template is untouched.
    EXPECT_NE(store->getObjectTemplateFromUuid(QLatin1String(BallUuid)), nullptr);

    // A core without a main window builds nothing either.
    OVCore headless(nullptr);
    // This core shares the fixture's store and finds the same template, so the null result comes
    // from the absent host and not from a failed lookup.
    headless.setExternalTemplaceContainer(store.get());
    EXPECT_EQ(headless.addTemplateObjectAt(
                  QLatin1String(BallUuid), VAZevir::Point(0.0f, 0.0f, 0.0f), false),
        nullptr);
    EXPECT_FALSE(headless.blockSceneWindowsUpdate());
    headless.setExternalTemplaceContainer(nullptr);
}

TEST_F(Instantiation, TessellationPresetIsLoadedWhenReadable)
{
    const LTOVNodes::ToolDescriptor *tool
        = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(MakeEditableUuid)));
    ASSERT_NE(tool, nullptr);
    // The tool table is shared by the whole process and registering replaces the entry, so both
    // functions are copied out first in order to be put back at the end.
    const LTOVNodes::ToolCreateFunction previousCreate = tool->create;
    const LTOVNodes::ToolStatusFunction previousStatus = tool->status;
    ASSERT_TRUE(LTOVNodes::BuiltinTools::registerTool(
        QUuid(QLatin1String(MakeEditableUuid)), &noTool, &makeEditableStatus));

    // Presets are kept per template: the prefix is followed by the template's uuid with its
    // braces.
    const QString key = QStringLiteral("PrimitiveDefaults_") + QLatin1String(BallUuid);
    struct Case
    {
        const char *name;
        int answer; // the tool's status
        bool storePreset;
        QString preset;
        float expected; // tessellation afterwards: -1 no container made, 4 defaults, else loaded
    };
    const Case cases[] = {
        {"preset loaded", 1, true, tessellationPreset(9.0f), 9.0f},
        {"status 2 also applies", 2, true, tessellationPreset(7.0f), 7.0f},
        {"no preset stored", 1, false, QString(), 4.0f},
        {"tool does not apply", 0, true, tessellationPreset(9.0f), -1.0f},
        // Not a document: skipped, the object is still built with the defaults.
        {"unreadable preset", 1, true, QStringLiteral("<graph><nodes>"), 4.0f},
        // A document without "nodes": skipped as well.
        {"no nodes element", 1, true, QStringLiteral("<graph/>"), 4.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeEditableAnswer = c.answer;
        // Must be reset in each round. Filling the case table has already written to the global
        // through tessellationPreset, and the case before leaves its own value behind. Without the
        // reset, "tool does not apply" would read the 4 of the preceding case instead of -1.
        tessellation = -1.0f;
        // Settings last from case to case. Without the removal "no preset stored" would find the
        // preset of the case before it and load 7 instead of keeping 4.
        QSettings().remove(key);
        if (c.storePreset)
            QSettings().setValue(key, c.preset);
        LTNGObject *object = core->addTemplateObjectAt(
            QLatin1String(BallUuid), VAZevir::Point(0.0f, 0.0f, 0.0f), false);
        EXPECT_NE(object, nullptr);
        EXPECT_FLOAT_EQ(tessellation, c.expected);
    }

    // If there was no create function to put back, the replacement stays registered; with the
    // answer at 0 it then reports that it does not apply.
    makeEditableAnswer = 0;
    if (previousCreate)
        LTOVNodes::BuiltinTools::registerTool(
            QUuid(QLatin1String(MakeEditableUuid)), previousCreate, previousStatus);
}

TEST_F(Instantiation, SceneTemplateSetsTheCameraOnlyWithAViewAngle)
{
    CoreTest::FakeWorkspacePane *pane = host.addPane(0);
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(*core);
    ASSERT_NE(camera, nullptr);
    const float *position
        = camera->paramContainer()->getFloatGroupParam(QStringLiteral("position"));
    ASSERT_NE(position, nullptr);
    // Copied by value, because position points at the camera's live parameter and would follow any
    // move.
    const float start[3] = {position[0], position[1], position[2]};

    struct Case
    {
        const char *type;
        float viewAngle;
        bool moves;
    };
    // Only the last case has both a scene type and a view angle above 0. It also has to stay last:
    // the cases that do not move compare with the starting position, which no longer holds once
    // the camera has moved.
    const Case cases[] = {
        {"Component", 40.0f, false},
        {"Scene", 0.0f, false},
        {"Outdoor scene", 35.0f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Built on the stored ball's file so that there is a graph to load, while the setters
        // change only this local template. It lives on the stack, so the instantiation must not
        // delete it or keep it beyond the round.
        LTTemplate templ(store->getObjectTemplateFromUuid(QLatin1String(BallUuid))->fileName());
        templ.setType(QLatin1String(c.type));
        templ.setIconViewAngle(c.viewAngle);
        templ.setIconPosition(VAZevir::Point(10.0f, 20.0f, 30.0f));
        templ.setIconLooksAt(VAZevir::Point(1.0f, 2.0f, 3.0f));
        templ.setIconUpDirection(VAZevir::Point(0.0f, 0.0f, 1.0f));
        const int pathsBefore = pane->view->pathsChangedCalls;
        ASSERT_NE(core->instantiateNLPObject(&templ), nullptr);
        const float *now = camera->paramContainer()->getFloatGroupParam(QStringLiteral("position"));
        if (c.moves) {
            EXPECT_FLOAT_EQ(now[0], 10.0f);
            EXPECT_FLOAT_EQ(now[1], 20.0f);
            EXPECT_FLOAT_EQ(now[2], 30.0f);
            EXPECT_FLOAT_EQ(
                camera->paramContainer()->getFloatParam(QStringLiteral("viewAngle")), 35.0f);
            // The view has to be told that the camera moved. Only an increase is required, so
            // several notifications in one placement are fine.
            EXPECT_GT(pane->view->pathsChangedCalls, pathsBefore);
        } else {
            for (int i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(now[i], start[i]);
        }
    }
}

TEST_F(Instantiation, MaterialsGoThroughTheUndoStackUnlessTheObjectIsATemplateInstance)
{
    CoreTest::SceneObjectGraph ball = CoreTest::addSphereGraph(*core, QStringLiteral("Ball"));
    ASSERT_NE(ball.graph, nullptr);
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *object = core->findObjectOfNode(ball.graph);
    ASSERT_NE(object, nullptr);
    LTTemplate shown {QString()};
    shown.setName(QStringLiteral("Shown"));
    // No material has this uuid. The test is about the route a change takes, by undo command or in
    // place, and not about the resulting material.
    const QString unknown = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

    struct Case
    {
        const char *name;
        bool templateInstance;
        // Passed to applyMaterialTemplateToObject only. In the "template instance" case it is true
        // and still no command appears, because being a template instance takes precedence.
        bool undoable;
        bool defaultAdjective;
        QString commandText; // of the command pushed; empty: none
        bool templateMarked;
    };
    const Case cases[] = {
        {"undoable", false, true, false, QStringLiteral("Applying Material"), false},
        {"direct", false, false, false, QString(), false},
        // A template being edited is changed in place and marked changed.
        {"template instance", true, true, false, QString(), true},
        {"default adjective", false, true, true,
            QStringLiteral("Applying Default Adjective: Shiny"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stack, the recorded calls and the changed flag all start afresh, so the counts below
        // belong to this case alone.
        core->undoStack()->clear();
        host.calls.clear();
        shown.setHasUnsavedChanges(false);
        object->setTemplateInstance(c.templateInstance);
        // The object's own template is kept aside while shown takes its place. It has to be put
        // back before the test ends, since shown is a local variable and the object would be left
        // pointing at it.
        LTTemplate *own = object->getTemplate();
        if (c.templateInstance)
            object->setTemplate(&shown);
        if (c.defaultAdjective)
            core->applyMaterialDefaultAdjectiveToObject(QStringLiteral("Shiny"), object);
        else
            core->applyMaterialTemplateToObject(unknown, object, c.undoable);
        if (c.templateInstance) {
            object->setTemplate(own);
            object->setTemplateInstance(false);
        }

        QUndoStack *stack = core->undoStack();
        EXPECT_EQ(stack->count(), c.commandText.isEmpty() ? 0 : 1);
        // text(0) is only read when there is a command; a wrong count has already been reported by
        // the line above.
        if (stack->count() == 1) {
            EXPECT_EQ(stack->text(0), c.commandText);
        }
        EXPECT_EQ(shown.hasUnsavedChanges(), c.templateMarked);
        EXPECT_EQ(host.callCount(QStringLiteral("templateHasBeenAddedOrUpdated:objects:Shown")),
            c.templateMarked ? 1 : 0);
        // The call that hands the object to the node graph editor is only checked for
        // applyMaterialTemplateToObject, once per call and whether or not the change can be
        // undone.
        if (!c.defaultAdjective) {
            EXPECT_EQ(host.callCount(QStringLiteral("setNodeGraphEditorObject")), 1);
        }
    }
}

TEST(SceneWindowsBlock, AnUnpairedReleaseIsIgnored)
{
    FakeCoreHost host;
    CoreTest::FakeWorkspacePane *scenePane = host.addPane(1);
    CoreTest::FakeWorkspacePane *imagePane = host.addPane(11);
    OVCore core(&host);

    struct Step
    {
        bool block;
        bool blockedAfter;
        // Running total, not a count per step. Each block calls the view, even when it is already
        // frozen (3, then 4), but a release calls it only when the last block goes: of the two
        // releases after the nested blocks, the first leaves 4 and the second gives 5. A surplus
        // release adds nothing.
        int disableCallsAfter;
    };
    // A release without a block changes nothing; the block after it freezes and one release
    // thaws (a counter below 0 would have needed two). Then two nested blocks need two releases.
    const Step steps[] = {
        {false, false, 0},
        {false, false, 0},
        {true, true, 1},
        {false, false, 2},
        {true, true, 3},
        {true, true, 4},
        {false, true, 4},
        {false, false, 5},
        {false, false, 5},
    };
    for (const Step &s : steps) {
        core.setBlockSceneWindowsUpdate(s.block);
        EXPECT_EQ(core.blockSceneWindowsUpdate(), s.blockedAfter);
        EXPECT_EQ(scenePane->view->setDisableSceneRefreshCalls, s.disableCallsAfter);
        EXPECT_EQ(scenePane->view->sceneRefreshDisabled, s.blockedAfter);
        // The image pane follows the same counter through its interactive mode, so both kinds of
        // pane freeze and thaw together.
        EXPECT_EQ(imagePane->imageView->interactiveModeBlocked, s.blockedAfter);
    }
}

TEST(IncludeScripts, MissingScriptsAreDownloadedOnlyWhenAllowed)
{
    CoreTest::SettingsSandbox settings;
    struct Case
    {
        const char *name;
        bool store; // whether the setting is written
        QVariant value;
        int downloads;
    };
    const Case cases[] = {
        {"default", false, QVariant(), 0},
        {"off", true, QVariant(false), 0},
        {"on", true, QVariant(true), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The "default" case needs the key to be absent, which is not the same as a stored false,
        // so it is removed before each case.
        QSettings().remove(QStringLiteral("Scripts::DownloadMissingIncludes"));
        if (c.store)
            QSettings().setValue(QStringLiteral("Scripts::DownloadMissingIncludes"), c.value);
        TemplateHost host;
        OVCore core(&host);
        // Empty in all three cases, even with downloads on: the host only notes the request, so
        // there is no code to return yet. The number of requests is what tells the cases apart.
        EXPECT_EQ(core.dynamicScriptIncludeFetch(QStringLiteral("helpers"), nullptr), QString());
        EXPECT_EQ(host.callCount(QStringLiteral("downloadScriptByName:helpers")), c.downloads);
    }
}

TEST(IncludeScripts, ADownloadedIncludeIsHandedOutOnlyWithConsent)
{
    CoreTest::SettingsSandbox settings;
    const QString code = QStringLiteral("int helper() { return 7; }");
    struct Case
    {
        const char *name;
        bool downloaded;
        bool allowed; // the setting "Scripts::RunDownloadedCode"
        bool handedOut;
    };
    const Case cases[] = {
        {"local", false, false, true},
        {"downloaded, allowed", true, true, true},
        {"downloaded, not allowed", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the removal, the permission written by "downloaded, allowed" would still hold in
        // the next case, and the code would be handed out there.
        QSettings().remove(QStringLiteral("Scripts::RunDownloadedCode"));
        if (c.allowed)
            QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
        TemplateHost host;
        OVCore core(&host);
        auto *script = new OVScript;
        script->setType(OVScript::Include);
        script->setName(QStringLiteral("Helpers"));
        script->setCode(code);
        core.scriptEngine()->addScript(script);
        // The mark is tied to the script's uuid, so the script has to exist first. A script
        // without the mark needs no permission, as the "local" case shows.
        if (c.downloaded)
            VEDoriro::ScriptConsent::markDownloaded(script->uuid());
        // By name and by uuid alike.
        for (const QString &name : {script->name(), script->uuid()}) {
            EXPECT_EQ(
                core.dynamicScriptIncludeFetch(name, nullptr), c.handedOut ? code : QString());
            // An empty fetch alone does not say why nothing came. This call separates a script
            // that is present but held back for lack of consent from one that does not exist.
            EXPECT_EQ(core.scriptIncludeRefused(name), !c.handedOut);
        }
        // A missing include is not refused: there is nothing to hand out.
        EXPECT_FALSE(core.scriptIncludeRefused(QStringLiteral("missing")));
        // Withdrawn at the end of each round, so that no mark outlasts the script it was made for.
        VEDoriro::ScriptConsent::forget(script->uuid());
    }
}

} // namespace
