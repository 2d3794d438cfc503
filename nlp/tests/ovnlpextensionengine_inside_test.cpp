// Objects placed inside and on other objects: a window in a host of one cube shape gets a hole
// (and nothing happens for nouns that do not qualify), lifted to the floors beside the host when
// its template asks; windows in a host holding a 0.2-thick mesh-editor wall, whose front face is
// the area "front" and whose right end is the area "side", are recorded once each with the
// offsets their requests (or the door rule) give and cut through the first record's area
// together, after one rebuild of the wall's component by the builder (none without one); the
// split of the stored attributes; pictures put at the centre of the chosen area, also on another
// picture.

#include "mesheditortestsupport.h"
#include "nlpscenesupport.h"

#include "ovnlp.h"
#include "ovnlpcomponentbuilder.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "lton_mesheditor.h"

#include "ltf_template.h"

#include "FacetryMesh.h"

#include <QPair>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

using NlpScene::Part;

namespace {

using Attributes = QList<QPair<QString, QString>>;

// Records what the parser hands over, and how many vertices the wall had at that moment.
class FakeBuilder : public OVNLPComponentBuilder
{
public:
    LTNodes::NodeGraph *buildDocument(LTCore *, OVNLPExtensionEngine *, const QString &,
        const QList<QPair<QString, QString>> &, LTNodes::NodeGraph *) override
    {
        return nullptr;
    }
    void rebuildComponent(OVNLPInstance *instance, LTNodes::NodeGraph *graph, const QString &code,
        const QList<QPair<QString, QString>> &attributes) override
    {
        calls.append({instance, graph, code, attributes, watched ? watched->vertexCount() : -1});
    }

    struct Call
    {
        OVNLPInstance *instance;
        LTNodes::NodeGraph *graph;
        QString code;
        Attributes attributes;
        int vertices;
    };
    QList<Call> calls;
    const Facetry::Mesh *watched = nullptr;
};

// Hands out a script for every name but "missing".
class ScriptCore : public NlpScene::RecordingCore
{
public:
    QString dynamicScriptIncludeFetch(QString name, OVNLPStatus *) override
    {
        fetched.append(name);
        return name == QLatin1String("missing") ? QString() : QStringLiteral("code of ") + name;
    }
    QStringList fetched;
};

bool hasVertex(const Facetry::Mesh &mesh, float x, float y, float z)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Facetry::Vec3 p = mesh.vertex(v);
        if (std::fabs(p[0] - x) < 1e-3f && std::fabs(p[1] - y) < 1e-3f
            && std::fabs(p[2] - z) < 1e-3f)
            return true;
    }
    return false;
}

// Whether a face of mesh has its centre strictly inside x0..x1, z 1.5..2.5 on the front side.
bool coversHole(const Facetry::Mesh &mesh, float x0, float x1)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        Facetry::Vec3 centre(0, 0, 0);
        for (int k = 0; k < face.vertexCount(); ++k)
            centre += mesh.vertex(face.v(k));
        centre /= float(face.vertexCount());
        if (centre[0] > x0 + 1e-3f && centre[0] < x1 - 1e-3f && centre[2] > 1.5f + 1e-3f
            && centre[2] < 2.5f - 1e-3f && centre[1] < 9.99f)
            return true;
    }
    return false;
}

class InsidePlacement : public ::testing::Test
{
protected:
    InsidePlacement()
    {
        window.setName(QStringLiteral("Window"));
        window.setPositionModifier(2);
        picture.setName(QStringLiteral("Picture"));
        picture.setPositionModifier(3);
        plain.setName(QStringLiteral("Box"));
    }
    ~InsidePlacement() override { OVNLP::setComponentBuilder(nullptr); }

    OVNLPNoun *addNoun(LTNGObject *object, LTTemplate *nounTemplate)
    {
        auto *noun = new OVNLPNoun(&instance);
        if (object) {
            noun->addNounObject(object);
            core.addObject(object);
        }
        if (nounTemplate)
            noun->setNounTemplate(nounTemplate);
        instance.addNoun(noun, true);
        return noun;
    }

    // The wall x -5..5, y 0..0.2, z 0..4 as the host's whole object: a mesh editor feeding a
    // material dispatcher feeding a transform, no primitive shape.
    OVNLPNoun *addWallHost()
    {
        wallGraph = scene.root.addSubGraph(-1);
        wallGraph->setName(QStringLiteral("Wall"));
        wall = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            wallGraph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        LTNodes::Node *dispatcher = wallGraph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *transform = wallGraph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_NE(wall, nullptr);
        EXPECT_NE(dispatcher, nullptr);
        if (!wall || !dispatcher)
            return nullptr;
        wall->setMesh(MeshEditorTest::makeBox(-5, 0, 0, 5, 0.2f, 4));
        wall->areas().insert(QStringLiteral("front"), {1});
        wall->areas().insert(QStringLiteral("side"), {2});
        EXPECT_EQ(wall->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        auto *object = new LTNGObject(wallGraph);
        object->setLocalTransform(transform);
        return addNoun(object, &plain);
    }

    // A window 2 wide, 0.5 deep and 1 tall inside the wall's graph, asking for side offset x.
    OVNLPNoun *addWindowIn(OVNLPNoun *host, float x)
    {
        const Part part = scene.addCube(10, 10, 10, 2, 0.5f, 1, 0, wallGraph);
        OVNLPNoun *noun = addNoun(part.object, &window);
        noun->extensionPosition.setPosX(x);
        noun->setEmbeddedInNoun(host);
        return noun;
    }

    NlpScene::Scene scene;
    ScriptCore core;
    OVNLPInstance instance {QString(), &core, nullptr, 0};
    OVNLPExtensionEngine engine {QTemporaryDir().path()};
    LTTemplate window {QString()};
    LTTemplate picture {QString()};
    LTTemplate plain {QString()};
    LTNodes::NodeGraph *wallGraph = nullptr;
    LTOVNodes::NodeMeshEditor *wall = nullptr;
};

} // namespace

TEST_F(InsidePlacement, AWindowInAOneShapeHostGetsAHoleOnlyWhenItQualifies)
{
    struct Case
    {
        const char *name;
        int positionModifier;
        bool reference;
        bool embedded;
        bool secondShape;
        int holesAfter;
    };
    const Case cases[] = {
        {"window in a cube", 2, false, true, false, 1},
        {"surface object", 3, false, true, false, 0},
        {"object on top", 0, false, true, false, 0},
        {"reference noun", 2, true, true, false, 0},
        {"no host", 2, false, false, false, 0},
        // Two shapes make a built host; without a mesh editor nothing is recorded either.
        {"host of two shapes", 2, false, true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Part host = scene.addCube(0, 0, 0, 4, 3, 2);
        OVNLPNoun *hostNoun = addNoun(host.object, &plain);
        OVNLPUtilities::prepareNounForEmbedding(&instance, hostNoun);
        if (c.secondShape)
            host.object->nodeGraph()->addNode(QStringLiteral("geometry.shape"), -1);
        LTTemplate templ {QString()};
        templ.setPositionModifier(c.positionModifier);
        const Part inner = scene.addCube(1, 0, 0.25f, 1, 1, 0.5f);
        OVNLPNoun *noun = addNoun(inner.object, &templ);
        noun->setIsReferenceTo(c.reference);
        if (c.embedded)
            noun->setEmbeddedInNoun(hostNoun);
        scene.update();

        OVNLPExtensionEngine::nounCheckForInsidePlacement(&instance, noun);
        OVNLPExtensionEngine::nounCheckForSurfacePlacement(noun);

        EXPECT_EQ(host.shape->paramContainer()->getIntParam(QStringLiteral("holesNumber"), 0),
            c.holesAfter);
        EXPECT_TRUE(hostNoun->embedDataList.isEmpty());
        EXPECT_FALSE(hostNoun->flags.contains(QStringLiteral("REBUILD_COMPONENT")));
        noun->setNounTemplate(nullptr);
    }
}

TEST_F(InsidePlacement, WindowsInABuiltWallGoThroughItsFirstRecordsAreaAfterOneRebuild)
{
    struct Case
    {
        const char *name;
        bool builder;
        const char *builderUuid;
        bool fetched;
        int rebuilds;
    };
    const Case cases[] = {
        {"builder and script", true, "{wall-script}", true, 1},
        {"no builder", false, "{wall-script}", false, 0},
        {"script not found", true, "missing", true, 0},
        {"not built by the builder", true, nullptr, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBuilder builder;
        OVNLP::setComponentBuilder(c.builder ? &builder : nullptr);
        core.fetched.clear();
        OVNLPNoun *host = addWallHost();
        ASSERT_NE(host, nullptr);
        if (c.builderUuid) {
            wallGraph->graphAuxData().insert(
                QStringLiteral("builderUuid"), QString::fromLatin1(c.builderUuid));
            wallGraph->graphAuxData().insert(
                QStringLiteral("builderAttributes"), QStringLiteral("height=3::style=arched"));
        }
        OVNLPNoun *left = addWindowIn(host, -3);
        OVNLPNoun *right = addWindowIn(host, 2);
        // The second window asks for the side area: it still goes into the front with the first.
        right->nounObject()->nodeGraph()->graphAuxData().insert(
            QStringLiteral("embeddedAreaName"), QStringLiteral("side"));
        scene.update();
        const int verticesBefore = wall->mesh()->vertexCount();
        builder.watched = &wall->mesh().reference();

        OVNLPExtensionEngine::nounCheckForInsidePlacement(&instance, left);
        OVNLPExtensionEngine::nounCheckForInsidePlacement(&instance, right);
        right->extensionPosition.setPosX(3);
        OVNLPExtensionEngine::nounCheckForInsidePlacement(&instance, right);

        // One record per window; the second check of the right one replaced its record.
        ASSERT_EQ(host->embedDataList.size(), 2);
        const LTOVNodes::ObjectEmbedData &first = host->embedDataList.at(0);
        EXPECT_EQ(first.objectGraph, left->nounObject()->nodeGraph());
        EXPECT_EQ(first.meshNode, wall);
        EXPECT_EQ(first.areaName, QStringLiteral("front"));
        EXPECT_FLOAT_EQ(first.rightOffset, -3.0f);
        EXPECT_FLOAT_EQ(first.upOffset, 0.0f);
        const LTOVNodes::ObjectEmbedData &second = host->embedDataList.at(1);
        EXPECT_EQ(second.objectGraph, right->nounObject()->nodeGraph());
        EXPECT_EQ(second.areaName, QStringLiteral("side"));
        EXPECT_FLOAT_EQ(second.rightOffset, 3.0f);
        EXPECT_EQ(
            host->flags.value(QStringLiteral("REBUILD_COMPONENT")).toInt(), wallGraph->graphUid());

        engine.applyInsidePlacements(&instance);

        EXPECT_TRUE(host->embedDataList.isEmpty());
        ASSERT_EQ(builder.calls.size(), c.rebuilds);
        if (c.rebuilds) {
            const FakeBuilder::Call &call = builder.calls.first();
            EXPECT_EQ(call.instance, &instance);
            EXPECT_EQ(call.graph, wallGraph);
            EXPECT_EQ(call.code, QStringLiteral("code of {wall-script}"));
            const Attributes expected = {qMakePair(QStringLiteral("height"), QStringLiteral("3")),
                qMakePair(QStringLiteral("style"), QStringLiteral("arched"))};
            EXPECT_EQ(call.attributes, expected);
            // The rebuild came before the holes.
            EXPECT_EQ(call.vertices, verticesBefore);
        }
        // Both holes go through the front (the first record's area), depth 0..0.2, right being
        // +X on a face turned to -Y; the side stays whole.
        const Facetry::Mesh &carved = wall->mesh().reference();
        EXPECT_GT(carved.vertexCount(), verticesBefore);
        for (float y : {0.0f, 0.2f}) {
            EXPECT_TRUE(hasVertex(carved, -4, y, 1.5f)) << y;
            EXPECT_TRUE(hasVertex(carved, -2, y, 2.5f)) << y;
            EXPECT_TRUE(hasVertex(carved, 2, y, 1.5f)) << y;
            EXPECT_TRUE(hasVertex(carved, 4, y, 2.5f)) << y;
        }
        EXPECT_FALSE(coversHole(carved, -4, -2));
        EXPECT_FALSE(coversHole(carved, 2, 4));
        int onSide = 0;
        for (int v = 0; v < carved.vertexCount(); ++v)
            onSide += std::fabs(carved.vertex(v)[0] - 5) < 1e-3f ? 1 : 0;
        EXPECT_EQ(onSide, 4);
        EXPECT_EQ(core.fetched,
            c.fetched ? QStringList {QString::fromLatin1(c.builderUuid)} : QStringList());
        OVNLP::setComponentBuilder(nullptr);
    }
}

TEST_F(InsidePlacement, StoredAttributesReachTheBuilderAsPairs)
{
    struct Case
    {
        const char *stored;
        Attributes expected;
    };
    const Case cases[] = {
        {"height=3::style=arched",
            {qMakePair(QStringLiteral("height"), QStringLiteral("3")),
                qMakePair(QStringLiteral("style"), QStringLiteral("arched"))}},
        {"height=3", {qMakePair(QStringLiteral("height"), QStringLiteral("3"))}},
        // Items that are no single pair are left out; empty pieces do not count.
        {"a=b=c::=5::bad::::w=1", {qMakePair(QStringLiteral("w"), QStringLiteral("1"))}},
        {"x==y", {qMakePair(QStringLiteral("x"), QStringLiteral("y"))}},
        {"", {}},
    };
    FakeBuilder builder;
    OVNLP::setComponentBuilder(&builder);
    LTNodes::NodeGraph *graph = scene.root.addSubGraph(-1);
    graph->graphAuxData().insert(QStringLiteral("builderUuid"), QStringLiteral("door"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        builder.calls.clear();
        graph->graphAuxData().insert(
            QStringLiteral("builderAttributes"), QString::fromLatin1(c.stored));
        engine.rebuildComponent(&instance, graph);
        ASSERT_EQ(builder.calls.size(), 1);
        EXPECT_EQ(builder.calls.first().graph, graph);
        EXPECT_EQ(builder.calls.first().code, QStringLiteral("code of door"));
        EXPECT_EQ(builder.calls.first().attributes, c.expected);
    }
    // No graph: nothing.
    builder.calls.clear();
    engine.rebuildComponent(&instance, nullptr);
    EXPECT_TRUE(builder.calls.isEmpty());
}

TEST_F(InsidePlacement, APictureRestsOnTheCentreOfTheChosenArea)
{
    struct Case
    {
        const char *name;
        const char *flag;
        const char *outsideAlias;
        const char *insideAlias;
        const char *storedArea;
        // The expected world box; the picture is turned to the area's normal.
        float box[6];
        float orientation[3];
    };
    const Case cases[] = {
        {"default area", nullptr, nullptr, nullptr, nullptr, {-0.5f, -0.1f, 1.5f, 0.5f, 0, 2.5f},
            {0, -1, 0}},
        {"outside stands for the side", "outside", "side", nullptr, "side",
            {5, -0.4f, 1.5f, 5.1f, 0.6f, 2.5f}, {1, 0, 0}},
        {"inside stands for the front", "inside", "side", "front", "front",
            {-0.5f, -0.1f, 1.5f, 0.5f, 0, 2.5f}, {0, -1, 0}},
        // An empty alias stands for nothing: the wall has no area "outside", nothing moves.
        {"empty alias", "outside", "", nullptr, "outside",
            {9.5f, 9.95f, 9.5f, 10.5f, 10.05f, 10.5f}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNLPNoun *host = addWallHost();
        ASSERT_NE(host, nullptr);
        if (c.outsideAlias)
            wallGraph->graphAuxData().insert(
                QStringLiteral("builderAreaAliasOutside"), QString::fromLatin1(c.outsideAlias));
        if (c.insideAlias)
            wallGraph->graphAuxData().insert(
                QStringLiteral("builderAreaAliasInside"), QString::fromLatin1(c.insideAlias));
        const Part part = scene.addCube(10, 10, 10, 1, 0.1f, 1, 0, wallGraph);
        OVNLPNoun *noun = addNoun(part.object, &picture);
        noun->setEmbeddedInNoun(host);
        if (c.flag)
            noun->flags.insert(QStringLiteral("areaName"), QString::fromLatin1(c.flag));
        scene.update();

        // The inside check leaves a surface object alone.
        OVNLPExtensionEngine::nounCheckForInsidePlacement(&instance, noun);
        EXPECT_TRUE(host->embedDataList.isEmpty());
        OVNLPExtensionEngine::nounCheckForSurfacePlacement(noun);
        scene.update();

        NlpScene::expectBox(OVNLPUtilities::getObjectBBox(part.object), c.box[0], c.box[1],
            c.box[2], c.box[3], c.box[4], c.box[5], 1e-3f);
        if (c.orientation[0] != 0 || c.orientation[1] != 0 || c.orientation[2] != 0) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(part.object->nodeGraph()->paramContainer()->getFloatParam(
                                QStringLiteral("orientation"), i),
                    c.orientation[i], 1e-5f)
                    << i;
            }
        }
        const QMap<QString, QVariant> &aux = part.object->nodeGraph()->graphAuxData();
        if (c.storedArea)
            EXPECT_EQ(aux.value(QStringLiteral("embeddedAreaName")).toString(),
                QString::fromLatin1(c.storedArea));
        else
            EXPECT_FALSE(aux.contains(QStringLiteral("embeddedAreaName")));
    }
}

TEST_F(InsidePlacement, AWindowAskingForTheFloorIsLiftedOncePerFloorBesideTheHost)
{
    // The host: a cube at the origin, local scale (4, 3, 2) (half height s = 1.5), its space the
    // world's; each floor's top lies at y = 0; the window's bottom at y = -0.5, so bottom =
    // -0.5 / 1.5 = -1/3; its hole0 gives the lift 1 + min(0.2, 0.4). One floor: 0 - (-1/3) - 1.2.
    // Without a tracer the paths keep their measure, so each further floor adds the same again.
    const float once = 1.0f / 3.0f - 1.2f;
    struct Floor
    {
        const char *name;
        const char *templateUuid;
    };
    const Floor floorTemplate {"Ground FLOOR", "{4bba7df8-80b6-47d6-8f6e-af9dad9d644d}"};
    const Floor otherTemplate {"Floor", "{00000000-80b6-47d6-8f6e-af9dad9d644d}"};
    const Floor notAFloor {"Roof", "{4bba7df8-80b6-47d6-8f6e-af9dad9d644d}"};
    struct Case
    {
        const char *name;
        int embeddedPosition;
        QList<Floor> floors;
        float lift;
    };
    const Case cases[] = {
        {"one floor", 1, {floorTemplate}, once},
        {"two floors lift twice", 1, {floorTemplate, otherTemplate, notAFloor, floorTemplate},
            2 * once},
        {"no matching floor", 1, {otherTemplate, notAFloor}, 0},
        {"not asked for", 0, {floorTemplate}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A scene and a parse of its own, so that the floors of one case stay out of the next.
        NlpScene::Scene own;
        OVNLPInstance parse {QString(), &core, nullptr, 0};
        const auto addOwnNoun = [&](LTNGObject *object, LTTemplate *nounTemplate) {
            auto *noun = new OVNLPNoun(&parse);
            noun->addNounObject(object);
            noun->setNounTemplate(nounTemplate);
            parse.addNoun(noun, true);
            return noun;
        };
        const Part host = own.addCube(0, 0, 0, 4, 3, 2);
        OVNLPNoun *hostNoun = addOwnNoun(host.object, &plain);
        OVNLPUtilities::prepareNounForEmbedding(&parse, hostNoun);
        for (const Floor &floor : c.floors) {
            const Part part = own.addCube(0, -0.1f, 0, 10, 0.2f, 10);
            part.object->setName(QString::fromLatin1(floor.name));
            part.object->setBasedOnTemplateUuid(QString::fromLatin1(floor.templateUuid));
        }
        LTTemplate templ {QString()};
        templ.setPositionModifier(2);
        templ.setEmbeddedPosition(c.embeddedPosition);
        const Part inner = own.addCube(1, 0, 0.25f, 1, 1, 0.5f);
        const float hole[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        for (int k = 0; k < 4; ++k)
            inner.shape->paramContainer()->setFloatParam(QStringLiteral("hole0"), hole[k], k);
        OVNLPNoun *noun = addOwnNoun(inner.object, &templ);
        noun->setEmbeddedInNoun(hostNoun);
        own.update();

        OVNLPExtensionEngine::nounCheckForInsidePlacement(&parse, noun);

        EXPECT_NEAR(NlpScene::component(inner.transform, "position", 1), c.lift, 1e-4f);
        EXPECT_EQ(host.shape->paramContainer()->getIntParam(QStringLiteral("holesNumber"), 0), 1);
        noun->setNounTemplate(nullptr);
    }
}

TEST_F(InsidePlacement, APictureOnAPictureUsesTheAreasOfTheEnclosingTemplateObject)
{
    struct Case
    {
        const char *name;
        bool wallFromTemplate;
        float box[6];
    };
    const Case cases[] = {
        {"wall made from a template", true, {-0.5f, -0.1f, 1.5f, 0.5f, 0, 2.5f}},
        // Nothing encloses the host picture that came from a template: its own graph holds no
        // face area, so the picture stays.
        {"wall of no template", false, {9.5f, 9.95f, 9.5f, 10.5f, 10.05f, 10.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNLPNoun *wallNoun = addWallHost();
        ASSERT_NE(wallNoun, nullptr);
        if (c.wallFromTemplate)
            wallNoun->nounObject()->setBasedOnTemplateUuid(
                QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        const Part frame = scene.addCube(-3, -0.05f, 2, 1, 0.1f, 1, 0, wallGraph);
        OVNLPNoun *frameNoun = addNoun(frame.object, &picture);
        const Part part = scene.addCube(10, 10, 10, 1, 0.1f, 1, 0, frame.object->nodeGraph());
        OVNLPNoun *noun = addNoun(part.object, &picture);
        noun->setEmbeddedInNoun(frameNoun);
        scene.update();

        OVNLPExtensionEngine::nounCheckForSurfacePlacement(noun);
        scene.update();

        NlpScene::expectBox(OVNLPUtilities::getObjectBBox(part.object), c.box[0], c.box[1],
            c.box[2], c.box[3], c.box[4], c.box[5], 1e-3f);
    }
}

TEST_F(InsidePlacement, RecordedOffsetsFollowTheRequestsAndTheDoorRule)
{
    struct Case
    {
        const char *name;
        const char *templateName;
        bool posX;
        bool rangeX;
        bool posZ;
        bool rangeZ;
        float side;
        float depth;
    };
    // The wall is 10 wide (half 5) and 4 tall (half 2); the window 1 tall. Requests: x 1.5 or
    // the range 1..3, z 0.7 or the range 1..2. A door sits at (1 - 4) * 0.5 - 0.001 whatever its
    // z request.
    const Case cases[] = {
        {"values", "Window", true, false, true, false, 1.5f, 0.7f},
        {"ranges", "Window", false, true, false, true, 1 - 5 + 1.5f, 1 - 2 + 1.0f},
        {"nothing asked", "Window", false, false, false, false, 0, 0},
        {"a door", "Front DOOR", true, false, true, false, 1.5f, -1.501f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNLPNoun *host = addWallHost();
        ASSERT_NE(host, nullptr);
        LTTemplate templ {QString()};
        templ.setName(QString::fromLatin1(c.templateName));
        templ.setPositionModifier(2);
        const Part part = scene.addCube(10, 10, 10, 2, 0.5f, 1, 0, wallGraph);
        OVNLPNoun *noun = addNoun(part.object, &templ);
        noun->setEmbeddedInNoun(host);
        if (c.posX)
            noun->extensionPosition.setPosX(1.5f);
        if (c.rangeX)
            noun->extensionPosition.setRangeX(1, 3);
        if (c.posZ)
            noun->extensionPosition.setPosZ(0.7f);
        if (c.rangeZ)
            noun->extensionPosition.setRangeZ(1, 2);
        scene.update();

        OVNLPExtensionEngine::nounCheckForInsidePlacement(&instance, noun);

        ASSERT_EQ(host->embedDataList.size(), 1);
        EXPECT_NEAR(host->embedDataList.first().rightOffset, c.side, 1e-4f);
        EXPECT_NEAR(host->embedDataList.first().upOffset, c.depth, 1e-4f);
        host->embedDataList.clear();
        noun->setNounTemplate(nullptr);
    }
}
