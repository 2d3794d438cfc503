// The extrusion node: its stored "polylines" element, its reaction to parameter changes, its
// assignment, and the extrusion of one control polyline into its mesh.

#include "linenodetestsupport.h"

#include "lton_extruder.h"

#include "ltn_terminal.h"

#include "ltu_params_container.h"

#include "warningcollectingtest.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace LineNodeTest;
using Facetry::Vec3;
using LTOVNodes::NodeExtruder;

namespace {

class ExtruderNodeTest : public WarningCollectingTest
{
protected:
    static void SetUpTestSuite() { LofterTest::registerTypes(); }
};

// The square of side 2 in the plane z = 0, counterclockwise, closed (its last point is its first).
Polyline closedSquare()
{
    return line({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
}

} // namespace

TEST_F(ExtruderNodeTest, NewNodeStoresOneEmptyMeshAndNoPolyline)
{
    NodeExtruder node(3);
    EXPECT_TRUE(node.polylines.empty());
    EXPECT_EQ(node.mesh()->vertexCount(), 0);
    ASSERT_TRUE(node.getTerminal(QStringLiteral("out")));
    EXPECT_EQ(node.shape(), static_cast<LTTracer::BaseShape *>(&node));
    EXPECT_EQ(node.descriptor()->path, QStringLiteral("geometry.extruder"));
    // The shape's "mesh" list is shown by the node's container.
    EXPECT_TRUE(node.paramContainer()->getParamByName(QStringLiteral("edgeSmoothingAngle")));
    EXPECT_EQ(node.paramContainer()->getIntParam(QStringLiteral("smoothShading")), 1);

    QDomDocument document;
    const QDomElement element = stored(node, document);
    const QDomElement polylines = element.firstChildElement(QStringLiteral("polylines"));
    ASSERT_FALSE(polylines.isNull());
    EXPECT_EQ(polylines.attributes().count(), 1);
    EXPECT_FALSE(polylines.hasChildNodes());

    // Base64 of a qCompress block of one geometry blob.
    const QByteArray block
        = QByteArray::fromBase64(polylines.attribute(QStringLiteral("data")).toLatin1());
    ASSERT_GE(block.size(), 4);
    Facetry::IOBuffer buffer;
    ASSERT_TRUE(Facetry::BlobText::decode(polylines.attribute(QStringLiteral("data")), buffer));
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    ASSERT_EQ(buffer.getMeshes(meshes), 1);
    EXPECT_EQ(meshes.front()->vertexCount(), 0);
    std::vector<Polyline> read;
    EXPECT_EQ(buffer.getPolylines(read), 0);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(ExtruderNodeTest, StoreAndLoadKeepPolylinesBitForBitAndTheMesh)
{
    NodeExtruder node(1);
    // Values whose text forms would round: a tenth, a denormal, a large and a negative zero.
    node.polylines = {closedSquare(),
        line({{0.1f, -3.5e-7f, 1e30f}, {std::numeric_limits<float>::denorm_min(), -0.0f, 7}}),
        Polyline(), line({{5, 5, 5}})};
    ASSERT_TRUE(node.buildMesh(0, 1.0f, 0.0f, true, true));
    const int vertices = node.mesh()->vertexCount();
    const int faces = node.mesh()->faceCount();

    QDomDocument document;
    const QDomElement element = stored(node, document);
    NodeExtruder reloaded(1);
    EXPECT_EQ(reloaded.loadState(element), 0);
    EXPECT_TRUE(sameBits(reloaded.polylines, node.polylines));
    ASSERT_EQ(reloaded.mesh()->vertexCount(), vertices);
    ASSERT_EQ(reloaded.mesh()->faceCount(), faces);
    for (int v = 0; v < vertices; ++v)
        EXPECT_EQ(reloaded.mesh()->vertex(v), node.mesh()->vertex(v)) << v;
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(ExtruderNodeTest, LoadingTakesWhatDecodesAndKeepsTheNodeOtherwise)
{
    struct Case
    {
        const char *label;
        QString data;
        bool child;
        bool polylinesKept;
        bool warned;
    };
    std::vector<Case> cases = {
        {"no polylines child", QString(), false, true, false},
        // An empty "data" reads as no polylines; there is no mesh to take either.
        {"empty data", QStringLiteral(""), true, false, false},
        {"missing data", QString(), true, false, false},
    };
    for (const QString &damaged : damagedData())
        cases.push_back({"damaged", damaged, true, true, true});

    for (const Case &c : cases) {
        warnings().clear();
        NodeExtruder node(1);
        node.polylines = {closedSquare()};
        ASSERT_TRUE(node.buildMesh(0, 1.0f, 0.0f, false, false));
        const Facetry::Mesh *before = node.mesh();

        QDomDocument document;
        QDomElement element = c.child ? polylinesElement(document, c.data)
                                      : document.createElement(QStringLiteral("node"));
        // Loading goes on with the scene whatever the block holds.
        EXPECT_EQ(node.loadStateSpecific(element), 0) << c.label;
        EXPECT_EQ(node.polylines.size(), c.polylinesKept ? 1u : 0u) << c.label;
        EXPECT_EQ(node.mesh(), before) << c.label;
        // The node's own warning (the block's decoder may add its own).
        EXPECT_EQ(warnings().filter(QStringLiteral("Extrusion:")).size(), c.warned ? 1 : 0)
            << c.label << " " << qPrintable(c.data);
    }
}

TEST_F(ExtruderNodeTest, LoadedMeshReplacesTheMeshAndABlobWithoutMeshKeepsIt)
{
    NodeExtruder source(1);
    source.polylines = {closedSquare()};
    ASSERT_TRUE(source.buildMesh(0, 2.0f, 0.0f, true, false));

    NodeExtruder node(1);
    const Facetry::Mesh *before = node.mesh();
    QDomDocument withoutMesh;
    node.loadStateSpecific(polylinesElement(withoutMesh, blobOf({closedSquare(), closedSquare()})));
    EXPECT_EQ(node.polylines.size(), 2u);
    EXPECT_EQ(node.mesh(), before);

    QDomDocument withMesh;
    node.loadStateSpecific(polylinesElement(withMesh, blobOf({}, source.mesh())));
    EXPECT_TRUE(node.polylines.empty());
    EXPECT_EQ(node.mesh()->vertexCount(), source.mesh()->vertexCount());
}

TEST_F(ExtruderNodeTest, ParameterChangesReapplyTheSmoothingAngleForTheMeshParametersOnly)
{
    NodeExtruder node(1);
    VAZevir::IParameterContainer *params = node.paramContainer();
    const float thirty = 30.0f;
    params->setFloatGroupParam(QStringLiteral("edgeSmoothingAngle"), &thirty);
    ASSERT_FLOAT_EQ(smoothingAngleOf(*node.mesh()), 30.0f);

    struct Case
    {
        const char *parameter;
        float expected;
    };
    // The mesh is set to 10 degrees behind the node's back before each call.
    const Case cases[] = {{nullptr, 30.0f}, {"edgeSmoothingAngle", 30.0f}, {"smoothShading", 30.0f},
        {"meshBox", 10.0f}};
    for (const Case &c : cases) {
        node.mesh()->setSmoothShadingAngle(10.0f);
        VAZevir::Parameter *parameter
            = c.parameter ? params->getParamByName(QLatin1String(c.parameter)) : nullptr;
        ASSERT_TRUE(!c.parameter || parameter) << c.parameter;
        node.paramChanged(parameter);
        EXPECT_FLOAT_EQ(smoothingAngleOf(*node.mesh()), c.expected)
            << (c.parameter ? c.parameter : "none");
    }
}

TEST_F(ExtruderNodeTest, AssignmentAndTheGraphCopyGiveAnIndependentMesh)
{
    NodeExtruder source(1);
    source.polylines = {closedSquare(), line({{1, 1, 1}})};
    ASSERT_TRUE(source.buildMesh(0, 1.0f, 0.0f, true, true));
    const int vertices = source.mesh()->vertexCount();

    NodeExtruder assigned(2);
    assigned = source;
    NodeExtruder copied(3);
    copied.copyNodeDataFrom(&source);
    for (NodeExtruder *copy : {&assigned, &copied}) {
        EXPECT_TRUE(sameBits(copy->polylines, source.polylines));
        EXPECT_NE(copy->mesh(), source.mesh());
        ASSERT_EQ(copy->mesh()->vertexCount(), vertices);
        copy->mesh()->addVertex(Vec3(9, 9, 9));
        copy->polylines.clear();
    }
    EXPECT_EQ(source.mesh()->vertexCount(), vertices);
    EXPECT_EQ(source.polylines.size(), 2u);
    // Parameters and terminals stay the copy's own.
    EXPECT_EQ(assigned.graphUid(), 2);

    // The graph copy's hook does nothing for a node of another kind.
    LTOVNodes::NodeLofter other(4);
    NodeExtruder untouched(5);
    untouched.polylines = {closedSquare()};
    untouched.copyNodeDataFrom(&other);
    EXPECT_EQ(untouched.polylines.size(), 1u);
}

TEST_F(ExtruderNodeTest, ClosedSquareExtrudesIntoACappedBoxAlongThePlaneNormal)
{
    NodeExtruder node(1);
    node.polylines = {closedSquare()};
    ASSERT_TRUE(node.buildMesh(0, 1.0f, 0.0f, true, true));
    const Facetry::Mesh &mesh = *node.mesh();
    // 4 base and 4 top corners (the repeated point dropped); 4 side quads; each square cap in
    // two triangles.
    EXPECT_EQ(mesh.vertexCount(), 8);
    EXPECT_EQ(facesWithCorners(mesh, 4), 4);
    EXPECT_EQ(facesWithCorners(mesh, 3), 4);
    EXPECT_EQ(mesh.faceCount(), 8);
    // The counterclockwise square's plane normal is +z: the box spans z from 0 to 1.
    const Box box = boxOf(mesh);
    EXPECT_NEAR(box.min[2], 0.0f, 1e-5f);
    EXPECT_NEAR(box.max[2], 1.0f, 1e-5f);
    EXPECT_NEAR(box.max[0] - box.min[0], 2.0f, 1e-5f);
    // The polylines stay as they were.
    EXPECT_EQ(node.polylines.front().size(), 5u);
}

TEST_F(ExtruderNodeTest, OpenOutlineGetsSideFacesOnlyWhateverCapsAndBevelSay)
{
    struct Case
    {
        float bevel;
        bool top;
        bool bottom;
    };
    const Case cases[] = {{0, false, false}, {0, true, true}, {0.5f, true, false},
        {-0.5f, false, true}, {1.0f, true, true}};
    for (const Case &c : cases) {
        NodeExtruder node(1);
        node.polylines = {line({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}})};
        ASSERT_TRUE(node.buildMesh(0, 1.0f, c.bevel, c.top, c.bottom));
        // Three base points and three top points, two side quads.
        EXPECT_EQ(node.mesh()->vertexCount(), 6) << c.bevel;
        EXPECT_EQ(node.mesh()->faceCount(), 2) << c.bevel;
        EXPECT_EQ(facesWithCorners(*node.mesh(), 4), 2) << c.bevel;
    }
}

TEST_F(ExtruderNodeTest, ThePlaneSkipsRepeatedAndCollinearPointsAndNoPlaneKeepsTheMesh)
{
    struct Case
    {
        const char *label;
        Polyline outline;
        int index;
        bool built;
        bool warned;
    };
    const Case cases[] = {
        // The first three points on one line: the plane goes through the first point off it.
        {"collinear start",
            line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}), 0, true,
            false},
        {"repeated first point", line({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}), 0,
            true, false},
        {"two points", line({{0, 0, 0}, {2, 0, 0}}), 0, false, true},
        {"one point", line({{1, 1, 1}}), 0, false, true},
        {"no point", Polyline(), 0, false, true},
        {"all on one line", line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), 0, false, true},
        {"all at one place", line({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), 0, false, true},
        // A selection left over from lines that are gone.
        {"no such polyline", closedSquare(), 5, false, false},
        {"negative index", closedSquare(), -1, false, false},
    };
    for (const Case &c : cases) {
        warnings().clear();
        NodeExtruder node(1);
        node.polylines = {c.outline};
        const Facetry::Mesh *before = node.mesh();
        EXPECT_EQ(node.buildMesh(c.index, 1.0f, 0.0f, true, true), c.built) << c.label;
        EXPECT_EQ(warnings().size(), c.warned ? 1 : 0) << c.label;
        if (!c.built) {
            EXPECT_EQ(node.mesh(), before) << c.label;
            continue;
        }
        // Flat on z = 0 and one unit high, every vertex finite.
        const Box box = boxOf(*node.mesh());
        EXPECT_NEAR(box.min[2], 0.0f, 1e-5f) << c.label;
        EXPECT_NEAR(box.max[2], 1.0f, 1e-5f) << c.label;
        for (int v = 0; v < node.mesh()->vertexCount(); ++v) {
            const Vec3 p = node.mesh()->vertex(v);
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
                << c.label;
        }
    }
}
