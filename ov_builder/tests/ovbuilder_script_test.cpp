// The builder's script interface: the entries and what a class without them does, the Builder
// methods on the current component, template loading (uuid, name, alternative names, years,
// style and tags), the build summary, and what the builder logs: compile errors, exceptions, runs
// stopped by the time limit, and downloaded code refused without the user's consent.

#include "buildertestsupport.h"

#include "ngnode.h"
#include "ngnodegraph.h"
#include "scriptconsent.h"
#include "vedorirocore.h"

#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QCoreApplication>
#include <QDate>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using BuilderTest::BuilderFixture;
using BuilderTest::classCode;

const QString AttributesHead
    = QStringLiteral("void onAttributes( Builder &builder, ParameterContainer &pc )\n");
const QString BuildHead = QStringLiteral(
    "void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )\n");
const QString InitHead = QStringLiteral(
    "void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )\n");

// A node graph that is no scene graph.
class PlainGraph : public LTNodes::NodeGraph
{
public:
    // The constructor names NodePublisher and Node as well as NodeGraph because a virtual base is
    // initialised by the most derived class, not by the class in between.
    PlainGraph()
        : NodePublisher(this)
        , Node(0, QStringLiteral("Plain"), nullptr)
        , NodeGraph(nullptr)
    { }
    const LTNodes::NodeDescriptor *descriptor() const override
    {
        // A function-local static gives every PlainGraph the same descriptor, and the returned
        // pointer stays valid after the graph itself is gone.
        static const LTNodes::NodeDescriptor type(QStringLiteral("test.plaingraph"),
            QUuid(QStringLiteral("{0b1c2d3e-0000-4000-8000-00000000beef}")),
            QStringLiteral("Plain"), QString(), nullptr);
        return &type;
    }
};

// Tests that run onBuild first call giveGraph, which hangs a new sub-graph under the scene root. A
// graph outside that scene would be refused by setGraph, as a later test shows.
class BuilderScript : public BuilderFixture
{
protected:
    // The component's graph: a sub-graph of the scene.
    void giveGraph(OVComponent *c) { c->setGraph(core.scene.root.addSubGraph(-1)); }

    // Joins the log into one string, used both as failure output and for counting a phrase across
    // all messages.
    QString allMessages() const { return builder->messages().join(QLatin1Char('\n')); }
};

TEST_F(BuilderScript, AClassWithOnlyOnAttributesRunsItAndNothingElse)
{
    // Creating the component already runs onAttributes: the area and the parameter are checked
    // below before any entry is called by hand.
    OVComponent *wall = component(QStringLiteral("Wall"),
        AttributesHead
            + QStringLiteral("{\nbuilder.registerArea(\"front\");\n"
                             "pc.addStringParam(\"width\", \"width\", \"2 meter\");\n}\n"));
    EXPECT_EQ(wall->areaNames(), QStringList {QStringLiteral("front")});
    EXPECT_EQ(wall->getAttributeValueString(QStringLiteral("width")), QStringLiteral("2 meter"));
    EXPECT_EQ(builder->currentComponent(), wall);

    giveGraph(wall);
    // The class has neither of these two entries. Both calls must pass without a message, and the
    // area list must stay as onAttributes left it.
    builder->onInitGraph(wall);
    builder->onBuild(wall);
    EXPECT_EQ(wall->areaNames(), QStringList {QStringLiteral("front")});
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());
}

TEST_F(BuilderScript, AClassNameThatIsNotInTheCodeRunsNothingSilently)
{
    // The class is looked up by the component's name. The code holds only Wall, so Door finds no
    // entry, and Wall's onAttributes must not run in its place.
    OVComponent *door = builder->createComponent(QStringLiteral("Door"),
        classCode(QStringLiteral("Wall"),
            AttributesHead + QStringLiteral("{\nbuilder.registerArea(\"front\");\n}\n")));
    giveGraph(door);
    builder->onBuild(door);
    EXPECT_TRUE(door->areaNames().isEmpty());
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());
}

TEST_F(BuilderScript, BuilderMethodsWorkOnTheCurrentComponent)
{
    // The script reports each of its own checks by registering an area, so the C++ side can read
    // the results from areaNames. Here "250 cm" must come back as 2.5 from both value calls,
    // compared with a tolerance since it is a floating-point number, and unchanged as text.
    OVComponent *wall = component(QStringLiteral("Wall"),
        AttributesHead
            + QStringLiteral(
                "{\npc.addStringParam(\"width\", \"width\", \"250 cm\");\n"
                "builder.registerMaterial(\"wall\", \"outer\", \"front\", \"Brick\");\n"
                "builder.setPlacementMode(PlaceInside);\n"
                "builder.setMeshType(Static);\n}\n")
            + BuildHead
            + QStringLiteral("{\nbuilder.registerArea(\"a\");\n"
                             "builder.addFaceIndexToArea(\"a\", 3);\n"
                             "builder.registerArea(\"a\");\n"
                             "builder.addFaceIndexToArea(\"b\", 1);\n"
                             "builder.registerArea(\"c\");\n"
                             "builder.addFaceIndexToArea(\"c\", 4);\n"
                             "builder.addFaceIndexToArea(\"c\", 5);\n"
                             "if (builder.attributeValue(\"width\", pc)\n"
                             "    == builder.attributeValueInMeter(\"width\", pc))\n"
                             "    builder.registerArea(\"same\");\n"
                             "if (abs(builder.attributeValue(\"width\", pc) - 2.5) < 1e-5)\n"
                             "    builder.registerArea(\"meters\");\n"
                             "if (builder.attributeValueAsString(\"width\", pc) == \"250 cm\")\n"
                             "    builder.registerArea(\"text\");\n"
                             "if (builder.materialIndexSupportsArea(0, \"FRONT\")\n"
                             "    && builder.materialIndexSupportsArea(5, \"\")\n"
                             "    && !builder.materialIndexSupportsArea(5, \"front\"))\n"
                             "    builder.registerArea(\"covered\");\n"
                             "builder.print(\"built\");\n}\n"));
    // Both settings were made by onAttributes, so they hold before the build entry runs.
    EXPECT_EQ(wall->placementMode(), OVComponent::PlaceInside);
    EXPECT_EQ(wall->meshType(), OVComponent::Static);
    giveGraph(wall);
    // The recorder has to exist before onBuild, or the script's print output would go by
    // unrecorded.
    WarningRecorder recorder;
    builder->onBuild(wall);
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());
    // The names come back in alphabetical order, not in the order of registration. "b" is missing
    // because adding a face index to an area that was never registered does not create it.
    // "covered" shows that area names match whatever their case, and that index 5, with a single
    // material registered, supports the empty area name but not "front".
    EXPECT_EQ(wall->areaNames(),
        (QStringList {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("covered"),
            QStringLiteral("meters"), QStringLiteral("same"), QStringLiteral("text")}));
    // Face 3 was added to "a" before the script registered "a" a second time; registering again
    // empties the list.
    EXPECT_TRUE(wall->faceIndexListForArea(QStringLiteral("a"))->isEmpty());
    EXPECT_EQ(*wall->faceIndexListForArea(QStringLiteral("c")), (QList<unsigned int> {4, 5}));
    // Print output goes to the log in double quotes.
    EXPECT_EQ(WarningRecorder::warnings(), QStringList {QStringLiteral("\"built\"")});
    // So does the core's print callback.
    OVBuilder::printText(builder->scriptCore(), QStringLiteral("said"));
    // value(1) yields an empty string when there is no second warning, so a missing line fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(WarningRecorder::warnings().value(1), QStringLiteral("\"said\""));
}

TEST_F(BuilderScript, GraphsAndNodesComeOnlyFromSceneGraphsAndLiveWrappers)
{
    OVComponent *box = component(QStringLiteral("Box"),
        InitHead
            + QStringLiteral("{\nNodeGraph@ graph = parent.addSubGraph();\n"
                             "builder.setGraph(graph);\n"
                             "builder.registerNode(MasterTransform, "
                             "graph.addNode(\"geometry.afftrans\"));\n}\n"));
    // The base graph set here reaches the script as the parent argument, so the sub-graph it adds
    // lands directly under the scene root.
    builder->setBaseComponent(box, &core.scene.root);
    builder->onInitGraph(box);
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());
    ASSERT_NE(box->graph(), nullptr);
    // The qualified call picks the OVNode version of parentGraph and bypasses virtual dispatch.
    EXPECT_EQ(box->graph()->LTOVNodes::OVNode::parentGraph(), &core.scene.root);
    ASSERT_NE(box->masterTransform(), nullptr);
    EXPECT_EQ(box->masterTransform()->parentGraph(), box->graph());

    // Without a base graph the script gets a wrapper of none: no graph, nothing dereferenced.
    builder->setBaseComponent(box, nullptr);
    // Clears the graph left by the first run, so that the null check after the second run speaks
    // for that run alone.
    box->setGraph(nullptr);
    builder->onInitGraph(box);
    EXPECT_EQ(box->graph(), nullptr);
    EXPECT_EQ(builder->messages(),
        QStringList {QStringLiteral(
            "Box (onInitGraph): Script exception: NodeGraph no longer exists (line 5)")});

    // A graph of another kind, or a wrapper of none, leaves the component without a graph; a
    // node wrapper of none gives a null link.
    PlainGraph plain;
    // The component gets a valid graph before each refused call. A null graph afterwards then
    // shows that setGraph drops the old graph rather than keeping it.
    giveGraph(box);
    // The builder methods below are called straight from C++, with no entry running to choose the
    // component, so it is made current by hand.
    builder->setCurrentComponent(box);
    auto *plainWrapper = new VEDoriro::NGNodeGraph(&plain);
    builder->setGraph(*plainWrapper);
    // The wrapper is reference counted: the test gives up its handle with release and must not
    // delete the object.
    plainWrapper->release();
    EXPECT_EQ(box->graph(), nullptr);
    giveGraph(box);
    auto *none = new VEDoriro::NGNodeGraph(nullptr);
    builder->setGraph(*none);
    none->release();
    EXPECT_EQ(box->graph(), nullptr);
    LTOVNodes::OVNodeGraph *holder = core.scene.root.addSubGraph(-1);
    LTNodes::Node *gone = holder->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(gone, nullptr);
    // The wrapper is made while the node still lives, and the node is removed afterwards. That
    // order produces a wrapper whose node is gone, the state a script handle is in when its node
    // has been deleted.
    auto *noNode = new VEDoriro::NGNode(gone);
    holder->removeNode(gone);
    builder->registerNode(OVComponent::MasterTransform, *noNode);
    noNode->release();
    EXPECT_EQ(box->masterTransform(), nullptr);
}

// A graph the script made for itself is deleted with the script's last handle to it: the
// component must not keep it, neither the new root nor a sub-graph of it.
TEST_F(BuilderScript, AGraphTheScriptMadeForItselfIsRefused)
{
    // The head is kept as a pointer, so the loop can tell a build case from an attributes case by
    // comparing addresses.
    struct Case
    {
        const char *name;
        const QString *head;
        const char *graph;
    };
    const Case cases[] = {
        {"AttributesRoot", &AttributesHead, "g"},
        {"AttributesSub", &AttributesHead, "g.addSubGraph()"},
        {"BuildRoot", &BuildHead, "g"},
        {"BuildSub", &BuildHead, "g.addSubGraph()"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        builder->clearMessages();
        // The placeholder takes either the local graph or a sub-graph of it. With
        // "g.addSubGraph()" the call reads builder.setGraph(g.addSubGraph()), and g goes out of
        // scope when the entry returns.
        const QString body = *c.head
            + QStringLiteral("{\nNodeGraph g;\nbuilder.setGraph(%1);\n}\n")
                  .arg(QLatin1String(c.graph));
        OVComponent *part = component(QLatin1String(c.name), body);
        // An attributes case has already run inside component(). A build case still needs a base
        // graph, a graph of its own and an explicit onBuild; the graph it is given must be gone
        // after the refusal.
        if (c.head == &BuildHead) {
            builder->setBaseComponent(part, &core.scene.root);
            giveGraph(part);
            builder->onBuild(part);
        }
        EXPECT_EQ(part->graph(), nullptr);
        // The message carries the component's name without the entry name that compile errors and
        // exceptions add in parentheses.
        EXPECT_EQ(builder->messages(),
            QStringList {QStringLiteral("%1: setGraph refused: the graph lies outside the scene "
                                        "that is built")
                             .arg(QLatin1String(c.name))});
    }
}

TEST_F(BuilderScript, CompileErrorsExceptionsAndOverlongRunsAreLoggedAndTheNextEntryRuns)
{
    // The limit is given in milliseconds, while the message reports it in seconds: 200 appears as
    // 0.2.
    builder->setScriptTimeLimit(200);
    OVComponent *broken = builder->createComponent(QStringLiteral("Broken"),
        QStringLiteral("class Broken\n{\nvoid onAttributes( Builder &builder, ParameterContainer "
                       "&pc )\n{\nint x = ;\n}\n}\n"));
    ASSERT_FALSE(builder->messages().isEmpty());
    // Only the prefix and the line number are compared, so the wording of the compiler's message
    // may change without breaking the test.
    EXPECT_TRUE(builder->messages().at(0).startsWith(QStringLiteral("Broken (onAttributes): ")))
        << qPrintable(allMessages());
    EXPECT_TRUE(builder->messages().at(0).contains(QStringLiteral("line 5")))
        << qPrintable(allMessages());
    EXPECT_NE(broken, nullptr);
    builder->clearMessages();

    OVComponent *endless = component(
        QStringLiteral("Endless"), BuildHead + QStringLiteral("{\nwhile (true) {}\n}\n"));
    OVComponent *throwing = component(QStringLiteral("Throwing"),
        BuildHead + QStringLiteral("{\narray<int> values(1);\nvalues[3] = 1;\n}\n"));
    OVComponent *fine = component(QStringLiteral("Fine"),
        BuildHead + QStringLiteral("{\nbuilder.registerArea(\"done\");\n}\n"));
    for (OVComponent *c : {endless, throwing, fine})
        giveGraph(c);
    // Renamed after creation: the log must show the current name, Loop, while the class Endless is
    // still found and run.
    endless->setName(QStringLiteral("Loop"));

    builder->onBuild(endless);
    builder->onBuild(throwing);
    builder->onBuild(fine);
    EXPECT_EQ(builder->messages(),
        (QStringList {
            QStringLiteral("Loop (onBuild): Script aborted: it ran longer than 0.2 seconds"),
            QStringLiteral("Throwing (onBuild): Script exception: Index out of bounds (line 6)")}));
    EXPECT_EQ(fine->areaNames(), QStringList {QStringLiteral("done")});
}

// A global initialiser that the limit stops, or that fails, leaves the globals half made: the
// entry does not run on them.
TEST_F(BuilderScript, AnEntryDoesNotRunAfterItsGlobalsFailedToInitialise)
{
    // A short limit keeps the spinning case brief, since that run ends only when the limit stops
    // it.
    builder->setScriptTimeLimit(50);
    // The aborts field separates the two ways to fail: the endless loop is stopped by the limit
    // once, while reading a[3] from a one-element array fails by itself and gives no abort
    // message.
    struct Case
    {
        const char *name;
        const char *globals;
        int aborts;
    };
    const Case cases[] = {
        {"Spinning", "int spin() { while (true) {} return 0; }\nint g = spin();\n", 1},
        {"Throwing", "array<int> a(1);\nint g = a[3];\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        builder->clearMessages();
        // The globals stand before the class in the same code, so they are initialised before
        // onAttributes can be entered.
        const QString code = QLatin1String(c.globals)
            + classCode(QLatin1String(c.name),
                AttributesHead + QStringLiteral("{\nbuilder.registerArea(\"ran\");\n}\n"));
        OVComponent *part = builder->createComponent(QLatin1String(c.name), code);
        EXPECT_TRUE(part->areaNames().isEmpty());
        // Counts one phrase instead of comparing the log, which leaves room for other messages
        // about the failed initialisation.
        EXPECT_EQ(allMessages().count(QStringLiteral("Script aborted")), c.aborts)
            << qPrintable(allMessages());
    }
}

TEST_F(BuilderScript, DownloadedCodeRunsOnlyWithTheUsersConsent)
{
    const QString body = BuildHead + QStringLiteral("{\nbuilder.registerArea(\"ran\");\n}\n");
    const QString scriptUuid = QStringLiteral("{d0000000-0000-4000-8000-000000000001}");
    const QString templateUuid = QStringLiteral("{d0000000-0000-4000-8000-000000000002}");
    // The marks are stored by uuid, apart from any component, so one mark serves every case that
    // uses the same uuid.
    VEDoriro::ScriptConsent::markDownloaded(scriptUuid);
    VEDoriro::ScriptConsent::markDownloaded(templateUuid);

    // A mark on either the component or its source template is enough to refuse the run, and
    // consent lifts both. Code without a mark runs even when consent is false.
    struct Case
    {
        const char *name;
        bool markedScript;
        bool markedTemplate;
        bool consent;
        bool runs;
    };
    const Case cases[] = {
        {"Plain", false, false, false, true},
        {"Script", true, false, false, false},
        {"Template", false, true, false, false},
        {"ScriptAllowed", true, false, true, true},
        {"TemplateAllowed", false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The setting and the source template outlive a pass of the loop, so both are written for
        // each case; otherwise one case would decide the next.
        QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), c.consent);
        builder->setSourceTemplateUuid(c.markedTemplate ? templateUuid : QString());
        builder->clearMessages();
        OVComponent *part = component(QLatin1String(c.name), body);
        // The uuid is given after creation but before onBuild, so the mark has to be looked up
        // when the entry runs, not when the component is made.
        if (c.markedScript)
            part->setUuid(scriptUuid);
        giveGraph(part);
        builder->onBuild(part);
        EXPECT_EQ(part->areaNames().contains(QStringLiteral("ran")), c.runs);
        if (c.runs) {
            EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());
        } else {
            EXPECT_EQ(builder->messages(),
                QStringList {QStringLiteral("%1: Downloaded code is not run unless the user "
                                            "allows it.")
                                 .arg(QLatin1String(c.name))});
        }
    }
}

// With a window to ask through, a downloaded component asks the user, naming it, before its
// code runs, and runs or is refused as the user answers; "run once" leaves downloaded code not
// allowed.
TEST_F(BuilderScript, ADownloadedComponentRunsAsTheUserAnswers)
{
    using Asker = VEDoriro::ScriptConsentAsker;
    // Stands in for the user: it returns the answer set beforehand and records each name it was
    // asked about.
    struct Answerer : Asker
    {
        Answer ask(const QString &name, const QString &) override
        {
            asked << name;
            return answer;
        }
        Answer answer = DoNotRun;
        QStringList asked;
    };
    const QString body = BuildHead + QStringLiteral("{\nbuilder.registerArea(\"ran\");\n}\n");
    const QString scriptUuid = QStringLiteral("{d0000000-0000-4000-8000-000000000003}");
    VEDoriro::ScriptConsent::markDownloaded(scriptUuid);
    // Removes any consent stored earlier, because with consent in place the code would run without
    // a question.
    QSettings().remove(QStringLiteral("Scripts::RunDownloadedCode"));
    Answerer asker;
    // The asker lives on the stack, so the previous one is kept here and put back before the test
    // returns; otherwise the consent code would hold a dangling pointer.
    Asker *before = VEDoriro::ScriptConsent::setAsker(&asker);
    struct Case
    {
        const char *name;
        Asker::Answer answer;
        bool runs;
    };
    const Case cases[] = {{"Refused", Asker::DoNotRun, false}, {"Once", Asker::RunOnce, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asker.answer = c.answer;
        asker.asked.clear();
        builder->clearMessages();
        OVComponent *part = component(QLatin1String(c.name), body);
        part->setUuid(scriptUuid);
        giveGraph(part);
        builder->onBuild(part);
        // One question per build, naming the component. Both cases share one uuid, so the earlier
        // refusal must not answer for the later component.
        EXPECT_EQ(asker.asked, QStringList {QLatin1String(c.name)});
        EXPECT_EQ(part->areaNames().contains(QStringLiteral("ran")), c.runs);
        // A refusal leaves a message and a permitted run leaves none, so an empty log has to
        // coincide with a run.
        EXPECT_EQ(builder->messages().isEmpty(), c.runs) << qPrintable(allMessages());
        EXPECT_FALSE(VEDoriro::ScriptConsent::downloadedCodeAllowed());
        // Delivers events still queued from this case before the next one starts.
        QCoreApplication::processEvents();
    }
    VEDoriro::ScriptConsent::setAsker(before);
}

TEST_F(BuilderScript, TheSummaryHoldsAttributesInMetersPathsAndAliases)
{
    // The parameters cover each kind of value: "2.5 meter" becomes 2.5, "40 cm" becomes 0.4, "red"
    // holds no number and becomes 0, and the list is stored as its selected index, 1. The float
    // parameter angle does not appear in the summary string at all.
    OVComponent *wall = component(QStringLiteral("Wall"),
        AttributesHead
            + QStringLiteral(
                "{\npc.addStringParam(\"width\", \"width\", \"2.5 meter\");\n"
                "pc.addFloatParam(\"angle\", \"angle\", 1.0, 0.0, 2.0);\n"
                "pc.addStringParam(\"depth\", \"depth\", \"40 cm\");\n"
                "pc.addStringParam(\"label\", \"label\", \"red\");\n"
                "ListParameter@ kinds = ListParameter();\n"
                "kinds.append(\"flat\"); kinds.append(\"gable\");\n"
                "pc.addListParam(\"kind\", \"kind\", kinds);\n"
                "pc.setListParam(\"kind\", 1);\n"
                "builder.registerMaterial(\"wall\", \"outer\", \"front\", \"Brick\");\n}\n"));
    wall->areaNameAliases()[QStringLiteral("Default")] = QStringLiteral("wall");
    wall->areaNameAliases()[QStringLiteral("Outside")] = QStringLiteral("facade");
    QMap<QString, QVariant> summary = builder->storeComponentAttributesIntoGraphAuxData(wall);
    // No uuid was given to this component, so the key is left out altogether, in contrast to the
    // second component below.
    EXPECT_FALSE(summary.contains(QStringLiteral("builderUuid")));
    EXPECT_EQ(summary.value(QStringLiteral("builderAttributes")).toString(),
        QStringLiteral("width=2.5::depth=0.4::label=0::kind=1"));
    // The first two names passed to registerMaterial open the path, and the third goes into the
    // separate list of areas.
    EXPECT_EQ(summary.value(QStringLiteral("builderMaterialPaths")).toStringList(),
        QStringList {QStringLiteral("wall.outer.0")});
    EXPECT_EQ(summary.value(QStringLiteral("builderMaterialAreas")).toStringList(),
        QStringList {QStringLiteral("front")});
    EXPECT_EQ(summary.value(QStringLiteral("builderAreaAliasDefault")).toString(),
        QStringLiteral("wall"));
    EXPECT_EQ(summary.value(QStringLiteral("builderAreaAliasOutside")).toString(),
        QStringLiteral("facade"));
    // The key is checked first because value() also gives an empty string for a missing key. An
    // alias that was not set must still be written.
    ASSERT_TRUE(summary.contains(QStringLiteral("builderAreaAliasInside")));
    EXPECT_TRUE(summary.value(QStringLiteral("builderAreaAliasInside")).toString().isEmpty());

    OVComponent *bare = component(QStringLiteral("Bare"));
    bare->setUuid(QStringLiteral("{b0000000-0000-4000-8000-000000000001}"));
    summary = builder->storeComponentAttributesIntoGraphAuxData(bare);
    EXPECT_EQ(summary.value(QStringLiteral("builderUuid")).toString(), bare->uuid());
    ASSERT_TRUE(summary.contains(QStringLiteral("builderAttributes")));
    EXPECT_TRUE(summary.value(QStringLiteral("builderAttributes")).toString().isEmpty());
}

class BuilderTemplates : public BuilderScript
{
protected:
    // Registers an object template and also writes its file. Both are needed, since a template
    // that is only registered cannot be loaded.
    LTTemplate *object(const QString &name, const QString &alternatives = QString(),
        const QString &uuid = QString())
    {
        LTTemplate *templ = core.store.addObjectTemplate(name, alternatives, uuid);
        files.write(templ);
        return templ;
    }

    // The template the loaded graph was made from; empty when nothing loaded.
    QString load(const QString &name, int year = -1, const QString &style = QString(),
        const QString &tags = QString(), bool isObject = true)
    {
        LTNodes::NodeGraph *graph = builder->loadTemplate(
            builder->scriptCore(), isObject, &core.scene.root, name, year, style, tags, QString());
        if (!graph)
            return QString();
        LTNGObject *wrapper = LTNGObject::objectOf(graph);
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value. The null case is then handled in the return line.
        EXPECT_NE(wrapper, nullptr);
        return wrapper ? wrapper->basedOnTemplateUuid() : QString();
    }

    NlpTest::TemplateFiles files;
};

TEST_F(BuilderTemplates, ByUuidNameAndAlternativeNames)
{
    LTTemplate *chair = object(QStringLiteral("chair"), QString(),
        QStringLiteral("{c0000000-0000-4000-8000-0000000000ab}"));
    LTTemplate *table = object(QStringLiteral("table"), QStringLiteral("Desk, Work Bench"));
    // The uuid is stored with lower-case hex digits and asked for in upper case; both forms must
    // find the same template.
    EXPECT_EQ(load(QStringLiteral("{C0000000-0000-4000-8000-0000000000AB}")), chair->uuid());
    EXPECT_EQ(load(QStringLiteral("Chair")), chair->uuid());
    // Alternative names are split at the commas and the blanks around them do not count, so "Desk,
    // Work Bench" answers to both names.
    EXPECT_EQ(load(QStringLiteral("DESK")), table->uuid());
    EXPECT_EQ(load(QStringLiteral("work bench")), table->uuid());
    EXPECT_EQ(load(QStringLiteral("sofa")), QString());
    // Object names are not looked for among the materials.
    EXPECT_EQ(load(QStringLiteral("chair"), -1, QString(), QString(), false), QString());
    // A template without a readable file loads nothing.
    core.store.addObjectTemplate(QStringLiteral("ghost"));
    // This template was added to the store directly, without the helper that writes its file.
    EXPECT_EQ(load(QStringLiteral("ghost")), QString());
}

TEST_F(BuilderTemplates, YearsThenStyleAndTagsChooseAmongMatches)
{
    const int thisYear = QDate::currentDate().year();
    // The older lamp is added first, and the fallback for the year 1700 further down relies on
    // that order.
    LTTemplate *oldLamp = object(QStringLiteral("lamp"));
    oldLamp->setTimeFrom(QStringLiteral("1800"));
    oldLamp->setTimeTo(QStringLiteral("1900"));
    // Only the start year is set, so the range is open at its end: 2000 and the current year both
    // fall into it.
    LTTemplate *newLamp = object(QStringLiteral("lamp"));
    newLamp->setTimeFrom(QStringLiteral("1950"));
    EXPECT_EQ(load(QStringLiteral("lamp"), 1850), oldLamp->uuid());
    EXPECT_EQ(load(QStringLiteral("lamp"), 2000), newLamp->uuid());
    // A year of -1 has to behave like the current year.
    EXPECT_EQ(load(QStringLiteral("lamp"), -1), load(QStringLiteral("lamp"), thisYear));
    EXPECT_EQ(load(QStringLiteral("lamp"), -1), newLamp->uuid());
    // No range holds the year: the first match.
    EXPECT_EQ(load(QStringLiteral("lamp"), 1700), oldLamp->uuid());
    // A single match whatever its range.
    LTTemplate *clock = object(QStringLiteral("clock"));
    clock->setTimeTo(QStringLiteral("1500"));
    EXPECT_EQ(load(QStringLiteral("clock"), 2000), clock->uuid());

    LTTemplate *modern = object(QStringLiteral("sofa"));
    modern->setStyle(QStringLiteral("Modern, Minimal"));
    LTTemplate *tagged = object(QStringLiteral("sofa"));
    tagged->setStyle(QStringLiteral("classic"));
    tagged->setTags(QStringLiteral("leather, large"));
    // One match inside the comma-separated style list is enough to prefer this sofa.
    EXPECT_EQ(load(QStringLiteral("sofa"), -1, QStringLiteral("minimal")), modern->uuid());
    EXPECT_EQ(load(QStringLiteral("sofa"), -1, QStringLiteral("classic"), QStringLiteral("large")),
        tagged->uuid());
    // The style points to the first sofa and the tag to the second, so the test asks only that one
    // of them loads.
    EXPECT_EQ(load(QStringLiteral("sofa"), -1, QStringLiteral("modern"), QStringLiteral("large"))
                  .isEmpty(),
        false);

    // A tie is drawn from the seeded sequence: the same seed, the same choice.
    const QStringList sofas {modern->uuid(), tagged->uuid()};
    QStringList drawn;
    for (unsigned int seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // The seed is set again before each of the two loads, so both draws start from the same
        // point of the sequence.
        gNlpSeed = seed;
        const QString first = load(QStringLiteral("sofa"), -1, QStringLiteral("Modern"));
        gNlpSeed = seed;
        EXPECT_EQ(load(QStringLiteral("sofa"), -1, QStringLiteral("Modern")), first);
        EXPECT_TRUE(sofas.contains(first));
        drawn.append(first);
    }
    drawn.removeDuplicates();
    // Over the eight seeds both sofas must turn up, which shows a real draw rather than a fixed
    // first choice. Unlike the lower-case requests above, "Modern" with its capital does not
    // settle on one sofa.
    EXPECT_EQ(drawn.size(), 2);
}

TEST_F(BuilderTemplates, ScriptsReachTheirBuilderThroughTheirCore)
{
    LTTemplate *chair = object(QStringLiteral("chair"));
    OVComponent *room = component(QStringLiteral("Room"),
        BuildHead
            + QStringLiteral("{\nNodeGraph@ loaded = build.loadObjectTemplate(\"Chair\");\n"
                             "if (loaded !is null) builder.registerArea(\"loaded\");\n}\n"));
    giveGraph(room);
    // Another core made current meanwhile does not matter: the entry makes its own current.
    VEDoriro::VEDoriroCore other;
    builder->onBuild(room);
    EXPECT_TRUE(builder->messages().isEmpty()) << qPrintable(allMessages());
    EXPECT_EQ(room->areaNames(), QStringList {QStringLiteral("loaded")});
    // Checked fatally, since at(0) on an empty node list would be out of range.
    ASSERT_EQ(room->graph()->nodeList().size(), 1);
    LTNodes::NodeGraph *loaded = room->graph()->nodeList().at(0)->toNodeGraph();
    ASSERT_NE(loaded, nullptr);
    LTNGObject *wrapper = LTNGObject::objectOf(loaded);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->basedOnTemplateUuid(), chair->uuid());
    // The graph and the template name are valid here, but the other core belongs to no builder, so
    // the callback finds none to load with and returns null.
    EXPECT_EQ(OVBuilder::loadTemplateCallbackFunc(&other, true, room->graph(),
                  QStringLiteral("chair"), -1, QString(), QString(), QString()),
        nullptr);
    // The scene deletes the objects of its own sub-graphs only.
    delete wrapper;
}

} // namespace
