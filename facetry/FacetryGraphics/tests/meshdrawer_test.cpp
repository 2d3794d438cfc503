// The mesh drawer in a real OpenGL context: draw objects (their buffers, subsets and what they
// draw) and immediate-mode drawing.

#include "gltestsupport.h"

#include "FacetryMesh.h"
#include "FacetryMeshDrawer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

using namespace Facetry;
using GlTest::GlFixture;
using IndexList = MeshDrawer::IndexList;

namespace {

// Every unit square of the grid covers 24 x 24 pixels.
constexpr unsigned faceSamples = 24 * 24;

// Reads the whole store back, so the tests compare what GL holds and not what was handed to it. An
// empty store gives an empty vector, and the zero-byte read is still expected to succeed. The
// pointer must not be empty.
std::vector<float> readFloats(const SharedPointer<BufferObject> &buffer)
{
    std::vector<float> values(std::size_t(buffer->getDataSize()) / sizeof(float));
    EXPECT_TRUE(buffer->getData(long(values.size() * sizeof(float)), values.data(), 0));
    return values;
}

// The element count comes from the store's byte size divided by the four bytes of a 32-bit index,
// so 32 bytes give eight indices.
IndexList readIndices(const SharedPointer<BufferObject> &buffer)
{
    IndexList values(std::size_t(buffer->getDataSize()) / sizeof(std::uint32_t));
    EXPECT_TRUE(buffer->getData(long(values.size() * sizeof(std::uint32_t)), values.data(), 0));
    return values;
}

// One share of each slot's buffer. An empty pointer means the slot was not filled, which differs
// from a buffer whose data size is 0; the tests rely on telling the two apart.
struct PackBuffers
{
    SharedPointer<BufferObject> positions, normals, texCoords, colors;
};

// Expects every draw object to have a position buffer of three floats per vertex. An empty slot
// leaves count and type as they were, so the zeros they start with make both checks fail when no
// positions were set. The other three pointers may come back empty, and their type and stride are
// not checked.
PackBuffers buffersOf(const MeshDrawObject &object)
{
    SharedPointer<VBOPack> pack = object.drawDataBuffer();
    PackBuffers buffers;
    int count = 0;
    unsigned type = 0, stride = 0;
    buffers.positions = pack->getVertexesVBO(count, type, stride);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(type, unsigned(GL_FLOAT));
    buffers.normals = pack->getNormalsVBO(type, stride);
    buffers.texCoords = pack->getTexCoordsVBO(type, stride);
    buffers.colors = pack->getColorVBO(type, stride);
    return buffers;
}

// The grid with face 3 (and what only it used) deleted, face 0 selected.
SharedPointer<Mesh> gridWithDeletedFace()
{
    SharedPointer<Mesh> mesh = GlTest::makeGrid();
    // Face 3 alone used vertex 8 and the edges 5-8 and 7-8, so ten of the grid's twelve edges
    // remain. No garbage collection follows: the other handles keep their numbers and the mesh
    // still stores nine vertices.
    mesh->deleteFace(FaceHandle(3), true);
    mesh->setFaceStatus(0, StatusInfo(StatusInfo::Selected));
    return mesh;
}

// The caller owns the drawer. The mode is set before it is returned because generateVBO() and
// draw() choose what to build or draw by it.
MeshDrawer *drawerFor(SharedPointer<Mesh> mesh, MeshDrawParams::ShadingMode mode)
{
    MeshDrawer *drawer = new MeshDrawer(mesh);
    drawer->drawParams().setShadingMode(mode);
    return drawer;
}

std::vector<int> rgba(const Vec4T<float> &colour)
{
    std::vector<int> bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(int(colour[i] * 255.0f + 0.5f));
    return bytes;
}

// The fixture's clear colour. Its alpha is 0, so even an opaque black fragment (0, 0, 0, 255)
// counts as drawn.
const std::vector<int> background = {0, 0, 0, 0};

} // namespace

using MeshDrawObjectBuildTest = GlFixture;

TEST_F(MeshDrawObjectBuildTest, FlatObjectHoldsTheGatheredCornersAndDrawsTheLiveFaces)
{
    std::unique_ptr<MeshDrawer> drawer(drawerFor(gridWithDeletedFace(), MeshDrawParams::Flat));
    const SharedPointer<MeshDrawObject> object = drawer->generateVBO();

    // Three faces of four corners: 12 buffer vertices.
    const PackBuffers buffers = buffersOf(object.reference());
    // Corners are not shared in a flat object: 12 corners of 3 floats of 4 bytes make 144 bytes,
    // where the nine shared vertices would need 108.
    EXPECT_EQ(buffers.positions->getDataSize(), 12 * 3 * 4);
    EXPECT_EQ(buffers.normals->getDataSize(), 12 * 3 * 4);
    EXPECT_EQ(buffers.texCoords->getDataSize(), 12 * 2 * 4);
    EXPECT_EQ(buffers.colors->getDataSize(), 12 * 3 * 4);

    // A second gathering from the same unchanged drawer gives the reference that the stores are
    // compared with.
    std::vector<float> positions, normals, texCoords, colors;
    IndexList selectedTriangles, triangles, selectedQuads, quads;
    drawer->getDataForFlatVBO(
        positions, normals, texCoords, colors, selectedTriangles, triangles, selectedQuads, quads);
    EXPECT_EQ(readFloats(buffers.positions), positions);
    EXPECT_EQ(readFloats(buffers.normals), normals);
    EXPECT_EQ(readFloats(buffers.colors), colors);

    // Quads, then selected quads; no triangle subsets for a mesh of quads.
    const auto subsets = object->subsets();
    ASSERT_EQ(subsets.size(), 2u);
    EXPECT_EQ(subsets[0]->getMode(), unsigned(GL_QUADS));
    EXPECT_EQ(subsets[0]->getNumberOfElements(), 8);
    // Corners are numbered face by face. Face 0 is selected and owns corners 0 to 3, so the plain
    // subset starts at 4 with the live faces 1 and 2.
    EXPECT_EQ(readIndices(subsets[0]->getIndices()), (IndexList {4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(subsets[1]->getMode(), unsigned(GL_QUADS));
    EXPECT_EQ(readIndices(subsets[1]->getIndices()), (IndexList {0, 1, 2, 3}));

    // Lit subsets carry the face colours as their materials.
    subsets[1]->setObjectMaterial();
    GLfloat diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_EQ(Vec4T<float>(diffuse[0], diffuse[1], diffuse[2], diffuse[3]),
        MeshDrawParams().getSelFaceColor());
    // SetUp() does not reset polygon offset, so it is switched off here by hand.
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Three faces of 576 samples give 1728. Neighbouring faces do not overlap, so a sample on a
    // shared side is not counted twice.
    EXPECT_EQ(samplesPassed([&] { object->draw(true); }), 3 * faceSamples);
    EXPECT_EQ(pixel(60, 60), background) << "the deleted face is not drawn";
}

TEST_F(MeshDrawObjectBuildTest, SmoothObjectSharesVerticesAndHasNoColours)
{
    std::unique_ptr<MeshDrawer> drawer(drawerFor(gridWithDeletedFace(), MeshDrawParams::Smooth));
    const SharedPointer<MeshDrawObject> object = drawer->generateVBO();
    const PackBuffers buffers = buffersOf(object.reference());
    EXPECT_EQ(buffers.positions->getDataSize(), 9 * 3 * 4) << "one buffer vertex per mesh vertex";
    // The mesh has no texture coordinates, yet the buffer is filled: 9 vertices of 2 zeros each.
    EXPECT_EQ(readFloats(buffers.texCoords), std::vector<float>(18, 0.0f));
    // The colour slot holds a buffer without data. bindVBOs() sets up arrays only for buffers that
    // hold data, so even draw(true) falls back on the current colour, as checked below.
    EXPECT_EQ(buffers.colors->getDataSize(), 0);

    glColor3f(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(samplesPassed([&] { object->draw(true); }), 3 * faceSamples);
    EXPECT_EQ(pixel(36, 36), (std::vector<int> {0, 0, 255, 255}))
        << "without colour data the current colour is used";
}

TEST_F(MeshDrawObjectBuildTest, WireframeObjectDrawsLiveEdgesAndVertices)
{
    SharedPointer<Mesh> mesh = gridWithDeletedFace();
    mesh->setVertexStatus(0, StatusInfo(StatusInfo::Selected));
    std::unique_ptr<MeshDrawer> drawer(drawerFor(mesh, MeshDrawParams::Wireframe));
    const SharedPointer<MeshDrawObject> object = drawer->generateVBO();

    const PackBuffers buffers = buffersOf(object.reference());
    // The deleted vertex 8 keeps its place in the buffer, so mesh vertex numbers serve directly as
    // indices; it is left out through the index lists alone.
    EXPECT_EQ(buffers.positions->getDataSize(), 9 * 3 * 4);
    // The slot itself is empty here, unlike the data-less buffers of an empty filled object.
    EXPECT_TRUE(!buffers.normals);

    // Edges (10 left by the deletion), then selected vertices, then the other live vertices; no
    // selected edges.
    const auto subsets = object->subsets();
    ASSERT_EQ(subsets.size(), 3u);
    EXPECT_EQ(subsets[0]->getMode(), unsigned(GL_LINES));
    EXPECT_EQ(subsets[0]->getNumberOfElements(), 20);
    EXPECT_EQ(subsets[1]->getMode(), unsigned(GL_POINTS));
    EXPECT_EQ(readIndices(subsets[1]->getIndices()), IndexList {0});
    EXPECT_EQ(subsets[2]->getMode(), unsigned(GL_POINTS));
    EXPECT_EQ(readIndices(subsets[2]->getIndices()), (IndexList {1, 2, 3, 4, 5, 6, 7}));

    // Unlit subsets carry the element colours.
    subsets[1]->setObjectMaterial();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(Vec4T<float>(colour[0], colour[1], colour[2], colour[3]),
        MeshDrawParams().getSelVertexColor());
    // SetUp() does not reset the point size either, so the default is put back before going on.
    glPointSize(1.0f);

    // One sample per live vertex: the deleted vertex at (2, 2) is not drawn.
    const SharedPointer<MeshDrawObjectSubset> points = subsets[2];
    // The local list is a copy holding its own shares, so the subsets outlive this call. The edge
    // subset is not added again, since its lines would add to the sample count: 7 plain vertices
    // and 1 selected one make 8.
    object->clearSubsets();
    object->addSubset(points);
    object->addSubset(subsets[1]);
    glTranslatef(1.0f / 48, 1.0f / 48, 0.0f); // vertices onto pixel centres
    EXPECT_EQ(samplesPassed([&] { object->draw(false); }), 8u);
}

// An empty mesh still gets a position buffer, only without data, which is why buffersOf() can
// check its layout here too.
TEST_F(MeshDrawObjectBuildTest, EmptyMeshGivesEmptyObjects)
{
    for (auto mode : {MeshDrawParams::Wireframe, MeshDrawParams::Flat, MeshDrawParams::Smooth,
             MeshDrawParams::EdgeAngle}) {
        std::unique_ptr<MeshDrawer> drawer(drawerFor(new Mesh, mode));
        const SharedPointer<MeshDrawObject> object = drawer->generateVBO();
        EXPECT_TRUE(object->subsets().empty());
        const PackBuffers buffers = buffersOf(object.reference());
        EXPECT_EQ(buffers.positions->getDataSize(), 0);
        // A wireframe object has no normals buffer at all, so asking for its size would go through
        // an empty pointer.
        if (mode != MeshDrawParams::Wireframe) {
            EXPECT_EQ(buffers.normals->getDataSize(), 0);
            EXPECT_EQ(buffers.texCoords->getDataSize(), 0);
            EXPECT_EQ(buffers.colors->getDataSize(), 0);
        }
        EXPECT_EQ(samplesPassed([&] { object->draw(true); }), 0u);
    }
}

namespace {

using Point2 = std::pair<float, float>;
using Segment = std::pair<Point2, Point2>;

// Puts the lesser end first, by x and then by y, so direction does not matter: (1, 0)-(0, 0) and
// (0, 0)-(1, 0) become the same segment.
Segment segment(Point2 a, Point2 b)
{
    return a < b ? Segment(a, b) : Segment(b, a);
}

// The edge lines of a draw object as segments between the (x, y) positions of its buffer; fails
// when a segment is there twice.
std::set<Segment> edgeSegments(const MeshDrawObject &object)
{
    std::set<Segment> segments;
    const SharedPointer<MeshDrawObjectSubset> edges = object.edges();
    if (!edges) {
        ADD_FAILURE() << "no edge lines";
        return segments;
    }
    EXPECT_EQ(edges->getMode(), unsigned(GL_LINES));
    // Segments are compared by position and not by index: in a flat object one mesh vertex has
    // several buffer vertices, so the same side drawn through two faces' corners would show
    // different indices.
    const std::vector<float> positions = readFloats(buffersOf(object).positions);
    const IndexList indices = readIndices(edges->getIndices());
    EXPECT_EQ(edges->getNumberOfElements(), int(indices.size()));
    // Each pair of indices is one line. Writing the bound as k + 1 keeps an empty list from
    // wrapping below zero and passes over an unpaired last index.
    for (std::size_t k = 0; k + 1 < indices.size(); k += 2) {
        const std::size_t a = indices[k], b = indices[k + 1];
        // The y coordinate at 3 * a + 1 is the last float read of a vertex, so checking it covers
        // x as well; z is ignored.
        if (3 * a + 1 >= positions.size() || 3 * b + 1 >= positions.size()) {
            ADD_FAILURE() << "an edge index past the buffer";
            continue;
        }
        const bool added = segments
                               .insert(segment({positions[3 * a], positions[3 * a + 1]},
                                   {positions[3 * b], positions[3 * b + 1]}))
                               .second;
        EXPECT_TRUE(added) << "an edge drawn twice";
    }
    return segments;
}

} // namespace

// The three faces have 3 * 4 = 12 sides, of which 1-4 and 3-4 belong to two faces each, leaving
// ten lines.
TEST_F(MeshDrawObjectBuildTest, FilledObjectsOutlineEveryLiveEdgeOnceAsLines)
{
    // The grid without its face (1, 1): the three faces' ten sides, the shared ones once.
    const std::set<Segment> gridSides = {segment({0, 0}, {1, 0}), segment({1, 0}, {2, 0}),
        segment({0, 0}, {0, 1}), segment({1, 0}, {1, 1}), segment({2, 0}, {2, 1}),
        segment({0, 1}, {1, 1}), segment({1, 1}, {2, 1}), segment({0, 1}, {0, 2}),
        segment({1, 1}, {1, 2}), segment({0, 2}, {1, 2})};
    for (auto mode : {MeshDrawParams::Flat, MeshDrawParams::Smooth, MeshDrawParams::EdgeAngle}) {
        SCOPED_TRACE(int(mode));
        std::unique_ptr<MeshDrawer> drawer(drawerFor(gridWithDeletedFace(), mode));
        const SharedPointer<MeshDrawObject> object = drawer->generateVBO();
        EXPECT_EQ(edgeSegments(object.reference()), gridSides);

        // The lines draw through drawEdges(); draw() still draws the faces only.
        for (const SharedPointer<MeshDrawObjectSubset> &subset : object->subsets())
            EXPECT_NE(subset->getMode(), unsigned(GL_LINES));
        EXPECT_GT(samplesPassed([&] { object->drawEdges(); }), 0u);
        EXPECT_EQ(samplesPassed([&] { object->draw(false); }), 3 * faceSamples);
    }
}

// Splitting five corners into three triangles adds two diagonals. Either one among the edge lines
// would be a sixth or seventh segment and break the comparison.
TEST_F(MeshDrawObjectBuildTest, SplitFaceIsOutlinedByItsSidesAlone)
{
    // A pentagon, drawn as three triangles of its corners: five lines, none inside.
    SharedPointer<Mesh> mesh = new Mesh;
    const std::vector<Point2> corners = {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}};
    std::vector<VertexHandle> handles;
    for (const Point2 &corner : corners)
        handles.push_back(mesh->addVertex(Vec3(corner.first, corner.second, 0.0f)));
    mesh->addFace(handles);
    mesh->updateNormals(true, true);
    for (auto mode : {MeshDrawParams::Flat, MeshDrawParams::EdgeAngle}) {
        SCOPED_TRACE(int(mode));
        std::unique_ptr<MeshDrawer> drawer(drawerFor(mesh, mode));
        const SharedPointer<MeshDrawObject> object = drawer->generateVBO();
        std::set<Segment> sides;
        // The modulo closes the outline: for k = 4 the next corner is 5 % 5 = 0, giving the side
        // from (0, 1) to (0, 0).
        for (std::size_t k = 0; k < corners.size(); ++k)
            sides.insert(segment(corners[k], corners[(k + 1) % corners.size()]));
        EXPECT_EQ(edgeSegments(object.reference()), sides);
    }

    // Without faces there is nothing to outline.
    std::unique_ptr<MeshDrawer> empty(drawerFor(new Mesh, MeshDrawParams::Flat));
    EXPECT_FALSE(empty->generateVBO()->edges());
}

// The mesh is moved, cut and compacted, and the drawer destroyed, before anything is read or
// drawn, so the object can only pass with buffers of its own.
TEST_F(MeshDrawObjectBuildTest, ObjectKeepsItsDataWhenMeshAndDrawerChange)
{
    SharedPointer<Mesh> mesh = GlTest::makeGrid();
    std::unique_ptr<MeshDrawer> drawer(drawerFor(mesh, MeshDrawParams::Smooth));
    const SharedPointer<MeshDrawObject> object = drawer->generateVBO();
    mesh->setVertex(VertexHandle(0), Vec3(5, 5, 5));
    mesh->deleteFace(FaceHandle(0), true);
    mesh->collectGarbage();
    drawer.reset();

    const PackBuffers buffers = buffersOf(object.reference());
    const std::vector<float> positions = readFloats(buffers.positions);
    // Nine vertices of 3 floats. The test stops here on a mismatch, because the next check reads
    // three floats through a pointer to the first.
    ASSERT_EQ(positions.size(), 27u);
    EXPECT_EQ(Vec3(&positions[0]), Vec3(0, 0, 0));
    EXPECT_EQ(samplesPassed([&] { object->draw(false); }), 4 * faceSamples);
}

using ImmediateDrawingTest = GlFixture;

TEST_F(ImmediateDrawingTest, FlatDrawingLeavesDeletedFacesOut)
{
    std::unique_ptr<MeshDrawer> drawer(drawerFor(gridWithDeletedFace(), MeshDrawParams::Flat));
    drawer->draw();
    // The faces' exact colours are not pinned down; it is enough that something covers the middle
    // of faces 0, 1 and 2. For face 0 the centre (0.5, 0.5) maps to (0.5 + 1) * 24 = 36.
    EXPECT_NE(pixel(36, 36), background);
    EXPECT_NE(pixel(60, 36), background);
    EXPECT_NE(pixel(36, 60), background);
    EXPECT_EQ(pixel(60, 60), background);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "attributes are restored";
}

TEST_F(ImmediateDrawingTest, EdgesShownByShadingMode)
{
    // Vertices onto pixel centres: the edge from (0, 0) to (0, 1) runs through column 24.
    glTranslatef(1.0f / 48, 1.0f / 48, 0.0f);
    const MeshDrawParams params;
    // With drawn false, the expected colour is the one that must not appear; the test then does
    // not ask what the pixel shows instead.
    struct Case
    {
        MeshDrawParams::ShadingMode mode;
        bool selected;
        std::vector<int> expected;
        bool drawn;
    };
    const Case cases[] = {
        {MeshDrawParams::Wireframe, false, rgba(params.getEdgeColor()), true},
        {MeshDrawParams::Flat, false, rgba(params.getEdgeColor()), true},
        {MeshDrawParams::EdgeAngle, false, rgba(params.getEdgeColor()), true},
        // Smooth shows selected edges only.
        {MeshDrawParams::Smooth, false, rgba(params.getEdgeColor()), false},
        {MeshDrawParams::Smooth, true, rgba(params.getSelEdgeColor()), true},
    };
    for (const Case &c : cases) {
        SharedPointer<Mesh> mesh = GlTest::makeGrid();
        // For an unselected case the condition fails at once and no edge is touched.
        for (int e = 0; e < mesh->edgeCount() && c.selected; ++e) {
            const Edge edge = mesh->edge(e);
            // The ends of an edge may come in either order. A sum of 3 fits 0-3 and 1-2, and the
            // second condition rules out 1-2, as neither 1 nor 2 is a multiple of 3.
            if (edge.v1().idx() + edge.v2().idx() == 3 && edge.v1().idx() % 3 == 0)
                mesh->setEdgeStatus(e, StatusInfo(StatusInfo::Selected)); // the edge 0-3
        }
        std::unique_ptr<MeshDrawer> drawer(drawerFor(mesh, c.mode));
        // All cases draw into the same target, so an edge left by an earlier mode would spoil the
        // smooth case that expects none.
        glClear(GL_COLOR_BUFFER_BIT);
        drawer->draw();
        if (c.drawn)
            EXPECT_EQ(pixel(24, 36), c.expected) << "mode " << c.mode;
        else
            EXPECT_NE(pixel(24, 36), c.expected) << "mode " << c.mode;
    }
}

TEST_F(ImmediateDrawingTest, WireframeDrawingShowsLiveVerticesAndRestoresThePointSize)
{
    glTranslatef(1.0f / 48, 1.0f / 48, 0.0f);
    std::unique_ptr<MeshDrawer> drawer(drawerFor(gridWithDeletedFace(), MeshDrawParams::Wireframe));
    // Differs from the default of 1, so a drawer that merely reset the size to 1 would be caught.
    glPointSize(2.0f);
    drawer->draw();

    GLfloat size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 2.0f);
    const MeshDrawParams params;
    // Four live edges meet at this vertex, so its colour shows only if points end up on top of
    // lines.
    EXPECT_EQ(pixel(48, 48), rgba(params.getVertexColor())) << "vertex 4";
    // Row 36 is y = 0.5, halfway along the edge and clear of the points at its ends.
    EXPECT_EQ(pixel(72, 36), rgba(params.getEdgeColor())) << "edge 2-5";
    EXPECT_EQ(pixel(72, 60), background) << "deleted edge 5-8";
    EXPECT_EQ(pixel(72, 72), background) << "deleted vertex 8";

    // Only selected vertices when asked so.
    glClear(GL_COLOR_BUFFER_BIT);
    // Only face 0 is selected in this mesh. Its corner, vertex 4, does not count as selected
    // through it, so the pixel stays clear.
    drawer->drawVertices(true);
    EXPECT_EQ(pixel(48, 48), background);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 2.0f);
    glPointSize(1.0f);
}
