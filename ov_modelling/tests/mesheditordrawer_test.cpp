// The mesh editor drawer without OpenGL: the choices of what each pass draws and in which colour,
// the element positions (indices outside the mesh skipped), the guide plane's corners, the shared
// editing state and the drawer's subscriptions; and the two helpers beside it, MeshBoundingBox and
// setBoundariesSharp.

#include "lton_meshboundingbox.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_mesheditoroverlay.h"
#include "lton_meshsubdivision.h"

#include "mesheditortestsupport.h"

#include "nodetransform.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_sceneviewpalette.h"

#include "ltu_color.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

using LTOVNodes::MeshBoundingBox;
using LTOVNodes::MeshEditorDrawer;
using LTOVNodes::NodeMeshEditor;
using LTOVNodes::MeshEditorOverlay::Element;
using LTOVNodes::MeshEditorOverlay::Plan;
using MeshEditorTest::edgeBetween;
using MeshEditorTest::makeBox;
using MeshEditorTest::makeCube;
using MeshEditorTest::makeSheet;
using MeshEditorTest::MeshPtr;
using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;

namespace Overlay = LTOVNodes::MeshEditorOverlay;

namespace {

// A triangle, a quad and a pentagon side by side in z = 0 (faces 0, 1, 2; vertices 0-2, 3-6 and
// 7-11).
MeshPtr mixedFaces()
{
    MeshPtr mesh(new Facetry::Mesh);
    auto v = [&](float x, float y) { return mesh->addVertex(Facetry::Vec3(x, y, 0.0f)); };
    mesh->addFace({v(0, 0), v(1, 0), v(0, 1)});
    mesh->addFace({v(2, 0), v(3, 0), v(3, 1), v(2, 1)});
    mesh->addFace({v(4, 0), v(5, 0), v(6, 1), v(5, 2), v(4, 1)});
    return mesh;
}

bool sameColor(const VAZevir::Color &c, int r, int g, int b, int a)
{
    const auto byte = [](float value) { return int(std::lround(value * 255.0f)); };
    return byte(c.r) == r && byte(c.g) == g && byte(c.b) == b && byte(c.a) == a;
}

} // namespace

TEST(MeshEditorOverlayTest, EachPassDrawsWhatItsWorkModeAsksFor)
{
    struct Case
    {
        int mode;
        bool overlay;
        bool highlighted;
        int planeAxis;
        Plan expected;
    };
    auto plan = [](bool plain, bool editable, bool vertices, bool edges, bool selected,
                    bool highlighted, bool plane) {
        Plan p;
        p.plainNode = plain;
        p.editableMesh = editable;
        p.vertices = vertices;
        p.edges = edges;
        p.selectedFaces = selected;
        p.highlightedFaces = highlighted;
        p.plane = plane;
        return p;
    };
    const Case cases[] = {
        // Mode 0: the plain node (and the plane) only; highlighted faces are not drawn.
        {0, false, true, -1, plan(true, false, false, false, false, false, false)},
        {0, true, true, -1, plan(false, false, false, false, false, false, false)},
        {0, false, false, 2, plan(true, false, false, false, false, false, true)},
        // Mode 1: wireframe and points; the overlay pass fills highlighted faces only.
        {1, false, false, -1, plan(false, true, true, false, false, false, false)},
        {1, true, true, -1, plan(false, false, false, false, false, true, false)},
        {1, true, false, -1, plan(false, false, false, false, false, false, false)},
        // Mode 2: wireframe and edges.
        {2, false, true, 0, plan(false, true, false, true, false, false, true)},
        {2, true, true, -1, plan(false, false, false, false, false, true, false)},
        // Mode 3: the normal pass shows the mesh, the overlay pass the selected faces.
        {3, false, false, -1, plan(false, true, false, false, false, false, false)},
        {3, true, false, -1, plan(false, false, false, false, true, false, false)},
        {3, true, true, 1, plan(false, false, false, false, true, true, false)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
            << "mode " << c.mode << (c.overlay ? " overlay" : " normal") << " highlighted "
            << c.highlighted << " plane " << c.planeAxis);
        const Plan p = Overlay::plan(c.mode, c.overlay, c.highlighted, c.planeAxis);
        EXPECT_EQ(p.plainNode, c.expected.plainNode);
        EXPECT_EQ(p.editableMesh, c.expected.editableMesh);
        EXPECT_EQ(p.vertices, c.expected.vertices);
        EXPECT_EQ(p.edges, c.expected.edges);
        EXPECT_EQ(p.selectedFaces, c.expected.selectedFaces);
        EXPECT_EQ(p.highlightedFaces, c.expected.highlightedFaces);
        EXPECT_EQ(p.plane, c.expected.plane);
    }
}

TEST(MeshEditorOverlayTest, ElementsTakeTheirPaletteColours)
{
    struct Case
    {
        Element element;
        int slot;
        int rgba[4]; // the slot's default
    };
    const Case cases[] = {
        {Element::Front, 21, {175, 220, 230, 255}},
        {Element::Back, 22, {80, 80, 100, 20}},
        {Element::Selected, 23, {255, 130, 80, 255}},
        {Element::Crease, 24, {80, 180, 80, 255}},
        {Element::Highlighted, 24, {80, 180, 80, 255}},
        {Element::Plane, 3, {50, 100, 110, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(Overlay::paletteSlot(c.element), c.slot);
        EXPECT_TRUE(
            sameColor(sceneViewPalette()[c.slot], c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]));
    }
}

TEST(MeshEditorOverlayTest, ElementPositionsSkipIndicesOutsideTheMesh)
{
    const MeshPtr cube = makeCube();
    // Vertex 7 is (1, 1, 1), vertex 0 the origin; 8 and -1 are outside.
    const std::vector<Facetry::Vec3> points = Overlay::vertexPoints(*cube, {7, 8, -1, 0});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], Facetry::Vec3(1, 1, 1));
    EXPECT_EQ(points[1], Facetry::Vec3(0, 0, 0));
    EXPECT_EQ(Overlay::allVertexPoints(*cube).size(), 8u);

    const int e01 = edgeBetween(*cube, 0, 1);
    ASSERT_GE(e01, 0);
    const std::vector<Facetry::Vec3> segments
        = Overlay::edgeSegments(*cube, {cube->edgeCount(), e01, -2});
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0] + segments[1], Facetry::Vec3(1, 0, 0));

    // Creases: none without flags; then the flagged ones in edge order.
    EXPECT_TRUE(Overlay::creaseSegments(*cube).empty());
    const int e37 = edgeBetween(*cube, 3, 7);
    cube->setEdgeSharpness(e37, true);
    cube->setEdgeSharpness(e01, true);
    const std::vector<Facetry::Vec3> creases = Overlay::creaseSegments(*cube);
    ASSERT_EQ(creases.size(), 4u);
    const int first = std::min(e01, e37);
    const Facetry::Edge edge = cube->edge(first);
    EXPECT_EQ(creases[0], cube->vertex(edge.v1()));
    EXPECT_EQ(creases[1], cube->vertex(edge.v2()));
}

TEST(MeshEditorOverlayTest, FacesFillWholeAndLargerOnesAsAFan)
{
    const MeshPtr mesh = mixedFaces();
    const std::vector<Overlay::FaceFill> fills = Overlay::faceFills(*mesh, {2, 3, -1, 0, 1});
    ASSERT_EQ(fills.size(), 3u);
    // The pentagon (vertices 7 to 11): three triangles (7, 8, 9), (7, 9, 10), (7, 10, 11).
    EXPECT_FALSE(fills[0].quad);
    ASSERT_EQ(fills[0].corners.size(), 9u);
    const int fan[9] = {7, 8, 9, 7, 9, 10, 7, 10, 11};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(fills[0].corners[std::size_t(k)], mesh->vertex(fan[k])) << k;
    // The triangle as it is, the quad as a quad.
    EXPECT_FALSE(fills[1].quad);
    EXPECT_EQ(fills[1].corners.size(), 3u);
    EXPECT_TRUE(fills[2].quad);
    ASSERT_EQ(fills[2].corners.size(), 4u);
    EXPECT_EQ(fills[2].corners[2], Facetry::Vec3(3, 1, 0));
}

TEST(MeshEditorOverlayTest, PlaneCornersAreTheUnitSquareAcrossTheAxis)
{
    struct Case
    {
        int axis;
        float expected[4][3];
    };
    // u = (axis + 1) mod 3, w = (axis + 2) mod 3: P, P + u, P + u + w, P + w.
    const Case cases[] = {
        {2, {{1, 2, 3}, {2, 2, 3}, {2, 3, 3}, {1, 3, 3}}},
        {0, {{1, 2, 3}, {1, 3, 3}, {1, 3, 4}, {1, 2, 4}}},
        {1, {{1, 2, 3}, {1, 2, 4}, {2, 2, 4}, {2, 2, 3}}},
    };
    const float corner[3] = {1, 2, 3};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.axis);
        const std::array<VAZevir::Point, 4> p = Overlay::planeCorners(c.axis, corner);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p[std::size_t(k)].x(), c.expected[k][0]) << k;
            EXPECT_EQ(p[std::size_t(k)].y(), c.expected[k][1]) << k;
            EXPECT_EQ(p[std::size_t(k)].z(), c.expected[k][2]) << k;
        }
    }
}

TEST(MeshBoundingBoxTest, BoxOfTheVerticesOrZerosWithoutAny)
{
    const MeshBoundingBox box(makeBox(-1.0f, 2.0f, -3.0f, 4.0f, 5.0f, 6.0f));
    EXPECT_EQ(box.minX, -1.0f);
    EXPECT_EQ(box.maxX, 4.0f);
    EXPECT_EQ(box.minY, 2.0f);
    EXPECT_EQ(box.maxY, 5.0f);
    EXPECT_EQ(box.minZ, -3.0f);
    EXPECT_EQ(box.maxZ, 6.0f);
    EXPECT_EQ(box.center(), Facetry::Vec3(1.5f, 3.5f, 1.5f));
    EXPECT_EQ(box.dz(), 9.0f);

    MeshPtr single(new Facetry::Mesh);
    single->addVertex(Facetry::Vec3(3.0f, -2.0f, 7.0f));
    const MeshBoundingBox point(single);
    EXPECT_EQ(point.maxX, point.minX);
    EXPECT_EQ(point.maxY, point.minY);
    EXPECT_EQ(point.maxZ, point.minZ);
    EXPECT_EQ(point.maxX, 3.0f);
    EXPECT_EQ(point.dz(), 0.0f);

    for (const MeshPtr &none : {MeshPtr(new Facetry::Mesh), MeshPtr()}) {
        const MeshBoundingBox empty(none);
        for (float value : {empty.maxY, empty.minY, empty.maxX, empty.minX, empty.maxZ, empty.minZ})
            EXPECT_EQ(value, 0.0f);
    }

    // extend raises and lowers each axis on its own.
    MeshBoundingBox grown(single);
    grown.extend(Facetry::Vec3(5.0f, -4.0f, 7.0f));
    EXPECT_EQ(grown.maxX, 5.0f);
    EXPECT_EQ(grown.minX, 3.0f);
    EXPECT_EQ(grown.minY, -4.0f);
    EXPECT_EQ(grown.maxY, -2.0f);
}

TEST(MeshBoundingBoxTest, BoxOfPositionsWithLiveFlagsAsOfAMeshWithDeletedVertices)
{
    struct Case
    {
        const char *what;
        std::vector<Facetry::Vec3> positions;
        std::vector<unsigned char> live;
        // minX, maxX, minY, maxY, minZ, maxZ.
        float expected[6];
    };
    const Case cases[] = {
        // Without flags every position counts.
        {"no flags", {{1, -2, 3}, {-4, 5, 0}, {2, 0, -6}}, {}, {-4, 2, -2, 5, -6, 3}},
        // The first live position sets both corners; the dead ones, far off, count nowhere.
        {"dead first and last", {{90, 90, 90}, {1, -2, 3}, {-4, 5, 0}, {-90, -90, -90}},
            {0, 1, 1, 0}, {-4, 1, -2, 5, 0, 3}},
        {"one live", {{7, 8, 9}, {1, 1, 1}}, {0, 1}, {1, 1, 1, 1, 1, 1}},
        // Nothing live, or nothing at all: zeros.
        {"all dead", {{7, 8, 9}, {1, 1, 1}}, {0, 0}, {0, 0, 0, 0, 0, 0}},
        {"empty", {}, {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MeshBoundingBox box(c.positions, c.live);
        EXPECT_EQ(box.minX, c.expected[0]);
        EXPECT_EQ(box.maxX, c.expected[1]);
        EXPECT_EQ(box.minY, c.expected[2]);
        EXPECT_EQ(box.maxY, c.expected[3]);
        EXPECT_EQ(box.minZ, c.expected[4]);
        EXPECT_EQ(box.maxZ, c.expected[5]);
    }

    // The same box as the mesh's, whose vertex 0 and a far vertex are marked deleted.
    MeshPtr mesh = makeBox(-1.0f, 2.0f, -3.0f, 4.0f, 5.0f, 6.0f);
    const Facetry::VertexHandle far = mesh->addVertex(Facetry::Vec3(50.0f, -50.0f, 50.0f));
    mesh->deleteVertex(far, false);
    mesh->deleteVertex(Facetry::VertexHandle(0), false);
    std::vector<Facetry::Vec3> positions;
    std::vector<unsigned char> live;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        positions.push_back(mesh->vertex(i));
        live.push_back(mesh->vertexStatus(i).deleted() ? 0 : 1);
    }
    ASSERT_EQ(live.front(), 0);
    ASSERT_EQ(live.back(), 0);
    const MeshBoundingBox ofMesh(mesh);
    const MeshBoundingBox ofPositions(positions, live);
    for (const auto &pair : {std::make_pair(ofMesh.minX, ofPositions.minX),
             std::make_pair(ofMesh.maxX, ofPositions.maxX),
             std::make_pair(ofMesh.minY, ofPositions.minY),
             std::make_pair(ofMesh.maxY, ofPositions.maxY),
             std::make_pair(ofMesh.minZ, ofPositions.minZ),
             std::make_pair(ofMesh.maxZ, ofPositions.maxZ)})
        EXPECT_EQ(pair.first, pair.second);
}

TEST(BoundarySharpnessTest, BorderEdgesBecomeCreasesAndTheOthersKeepTheirFlags)
{
    // A 2 x 2 sheet; vertex (i, j) is 3 j + i. An inner edge flagged before stays flagged.
    const MeshPtr sheet = makeSheet(2);
    const int innerFlagged = edgeBetween(*sheet, 4, 5);
    sheet->setEdgeSharpness(innerFlagged, true);
    LTOVNodes::setBoundariesSharp(sheet);
    int sharp = 0;
    for (int e = 0; e < sheet->edgeCount(); ++e)
        sharp += sheet->edgeSharpness(e) ? 1 : 0;
    EXPECT_EQ(sharp, 9); // 8 border edges and the one flagged before
    EXPECT_TRUE(sheet->edgeSharpness(edgeBetween(*sheet, 0, 1)));
    EXPECT_TRUE(sheet->edgeSharpness(edgeBetween(*sheet, 6, 3)));
    EXPECT_TRUE(sheet->edgeSharpness(innerFlagged));
    EXPECT_FALSE(sheet->edgeSharpness(edgeBetween(*sheet, 1, 4)));

    // A closed cube has no boundary: no edge is flagged, so it does not even gain the flags. A
    // null mesh is left alone.
    const MeshPtr cube = makeCube();
    LTOVNodes::setBoundariesSharp(cube);
    EXPECT_FALSE(cube->hasEdgeSharpnessParameter());
    LTOVNodes::setBoundariesSharp(MeshPtr());
}

class MeshEditorDrawerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
};

TEST_F(MeshEditorDrawerTest, SharedStateStartsWithoutEditingAndIsTheBasesToo)
{
    NodeMeshEditor node(1);
    std::unique_ptr<LTOVNodes::IDrawer> made(MeshEditorDrawer::create(nullptr, &node, nullptr));
    auto *drawer = dynamic_cast<MeshEditorDrawer *>(made.get());
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->editorNode(), &node);
    Shared *shared = drawer->editorShared();
    ASSERT_NE(shared, nullptr);
    const auto *sharedData = node.sharedDrawerData();
    EXPECT_EQ(typeid(*sharedData), typeid(Shared));
    // The base drawer found the same object under its plain type.
    EXPECT_EQ(static_cast<LTTracer::BaseGeometricDrawer::BaseGeometricShared *>(shared),
        drawer->sharedData());
    EXPECT_EQ(shared->selection.mode, 0);
    EXPECT_TRUE(shared->selection.isEmpty());
    EXPECT_TRUE(shared->highlightedFaces.empty());
    EXPECT_EQ(shared->planeAxis, -1);
    EXPECT_EQ(shared->planePoint.x(), 0.0f);
    EXPECT_EQ(shared->planePoint.z(), 0.0f);
    EXPECT_EQ(shared->planeTransform, nullptr);
    EXPECT_TRUE(shared->dirty);

    // A second drawer (another viewport) shares it.
    std::unique_ptr<LTOVNodes::IDrawer> second(MeshEditorDrawer::create(nullptr, &node, nullptr));
    EXPECT_EQ(dynamic_cast<MeshEditorDrawer *>(second.get())->editorShared(), shared);
    // Modes go to the base.
    drawer->setMode(LTOVNodes::IDrawer::ModeWireframe, false);
    EXPECT_FALSE(drawer->getMode(LTOVNodes::IDrawer::ModeWireframe));
    drawer->setMode(LTOVNodes::IDrawer::ModeSmooth, true);
    EXPECT_TRUE(drawer->surfacesShaded());
}

TEST_F(MeshEditorDrawerTest, ObjectGraphEventsMarkTheBuffersUntilTheDrawerGoes)
{
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    auto *node = new NodeMeshEditor(0);
    object->addNode(node, -1);
    auto drawer = std::make_unique<MeshEditorDrawer>(nullptr, node, nullptr);
    drawer->init();
    EXPECT_EQ(drawer->watchedGraph(), static_cast<LTNodes::Node *>(object));
    Shared *shared = drawer->editorShared();
    ASSERT_NE(shared, nullptr);

    shared->dirty = false;
    // A new node in the object graph: the graph's event reaches the drawer.
    auto *transform = new LTTracer::NodeTransform(0);
    object->addNode(transform, -1);
    EXPECT_TRUE(shared->dirty);

    // Gone, the drawer no longer listens: later graph events reach no freed subscriber.
    drawer.reset();
    ASSERT_EQ(object->removeNode(transform), 0);
}

TEST_F(MeshEditorDrawerTest, AGraphDestroyedFirstIsForgotten)
{
    std::unique_ptr<MeshEditorDrawer> drawer;
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        auto *node = new NodeMeshEditor(0);
        object->addNode(node, -1);
        drawer = std::make_unique<MeshEditorDrawer>(nullptr, node, nullptr);
        drawer->init();
        ASSERT_NE(drawer->watchedGraph(), nullptr);
    }
    EXPECT_EQ(drawer->watchedGraph(), nullptr);
    EXPECT_EQ(drawer->editorNode(), nullptr);
    EXPECT_EQ(drawer->editorShared(), nullptr);
    drawer->draw(false, nullptr, false);
    drawer->draw(true, nullptr, false);
}

TEST_F(MeshEditorDrawerTest, AnotherNodeTypeGetsAPlainDrawer)
{
    LTTracer::NodeTransform transform(0);
    MeshEditorDrawer drawer(nullptr, &transform, nullptr);
    drawer.init();
    EXPECT_EQ(drawer.editorNode(), nullptr);
    EXPECT_EQ(drawer.editorShared(), nullptr);
    EXPECT_EQ(drawer.watchedGraph(), nullptr);
    drawer.draw(false, nullptr, false);
    drawer.draw(true, nullptr, false);
}
