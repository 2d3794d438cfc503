/*
 * Drives a single NodeLofter directly, with no edit commands, and checks what its state looks like
 * after each step. The tests fill the node's public lists (polylines, creaseFlags, faces) and call
 * rebuildNet, which brings flags, faces, face previews and the network builder into line with the
 * polylines. They then send that state through an XML element whose "data" text is an encoded
 * blob, and read it back with loadState or loadStateSpecific. The helpers build such elements and
 * blobs by hand, so that a blob can disagree with itself or be damaged. The last test looks the
 * node up by uid and through its object graph.
 */
#include "loftertestsupport.h"

#include "lton_lofter.h"
#include "lton_lofterdrawer.h"

#include "lton_graphutils.h"

#include "ltn_terminal.h"

#include "ltu_params_container.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <memory>

using namespace LofterTest;
using LTOVNodes::NodeLofter;
using Faces = std::vector<std::vector<int>>;

namespace {

// Reads the angle from the mesh itself, where it is a float property found by name, so the tests
// see what reached the mesh and not what the parameter holds.
float smoothingAngleOf(const Facetry::Mesh &mesh)
{
    const Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    OpenMesh::MPropHandleT<float> angle;
    EXPECT_TRUE(kernel.get_property_handle(angle, Facetry::MeshPropertyName::smoothShadingAngle));
    return kernel.property(angle);
}

// The node's element as the graph writes it: the container's section, then "polylines".
QDomElement stored(const NodeLofter &node, QDomDocument &document)
{
    // The document must come in empty, since a document takes only one top-level element. The node
    // appends its own element to this section, which is why the first child is returned.
    QDomElement parent = document.createElement(QStringLiteral("nodes"));
    document.appendChild(parent);
    EXPECT_EQ(node.storeState(document, parent, false, false), 0);
    return parent.firstChildElement();
}

// A "polylines" element with the given attributes, inside a node element.
QDomElement polylinesElement(QDomDocument &document, const QString &data, const QString &iters)
{
    QDomElement node = document.createElement(QStringLiteral("geometry.lofting"));
    document.appendChild(node);
    QDomElement polylines = document.createElement(QStringLiteral("polylines"));
    // "data" is set even for a null text, which leaves the attribute present but empty. "iters" is
    // left out altogether when null, so a missing count can be tested apart from an unreadable
    // one.
    polylines.setAttribute(QStringLiteral("data"), data);
    if (!iters.isNull())
        polylines.setAttribute(QStringLiteral("iters"), iters);
    node.appendChild(polylines);
    return node;
}

// Encodes the polylines as entries of their own and, when given, a builder that carries its own
// list of lines. The two lists need not match, which the reading test makes use of.
QString blobOf(const std::vector<Polyline> &polylines,
    Facetry::SharedPointer<Facetry::PolylineNetworkBuilder> builder = nullptr)
{
    Facetry::IOBuffer buffer;
    for (const Polyline &polyline : polylines)
        buffer.addPolyline(polyline);
    if (builder)
        buffer.addPolylineNetworkBuilder(builder);
    return Facetry::BlobText::encode(buffer);
}

class LofterNodeTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() { registerTypes(); }
};

} // namespace

TEST_F(LofterNodeTest, NewNodeIsAnEmptyGeometryNodeWithTheMeshListInItsContainer)
{
    NodeLofter node(7);
    EXPECT_EQ(node.descriptor(), &NodeLofter::m_descriptor);
    EXPECT_EQ(NodeLofter::m_descriptor.path, QStringLiteral("geometry.lofting"));
    EXPECT_EQ(node.graphUid(), 7);
    EXPECT_TRUE(node.polylines.empty());
    EXPECT_TRUE(node.faces.empty());
    EXPECT_TRUE(node.creaseFlags.empty());
    EXPECT_FALSE(node.networkBuilder);
    EXPECT_FALSE(node.loftingObject);
    EXPECT_EQ(node.iterations, 0);
    EXPECT_EQ(node.mesh()->faceCount(), 0);
    // The cast gives the address of the TriangleMesh part of this node, so the check holds only if
    // the node is its own shape and not the owner of a separate one.
    EXPECT_EQ(node.shape(), static_cast<LTTracer::TriangleMesh *>(&node));

    // An ASSERT, because the lines below index terminal 0.
    ASSERT_EQ(node.numTerminals(), 1);
    EXPECT_EQ(node.terminal(0)->name(), QStringLiteral("out"));
    EXPECT_EQ(node.terminal(0)->inConnectFlags(), 0u);
    EXPECT_EQ(node.terminal(0)->outConnectFlags(), 9u);

    ASSERT_EQ(node.paramContainer()->paramLists().size(), 1);
    EXPECT_EQ(node.paramContainer()->paramLists().first().name, QStringLiteral("mesh"));
    EXPECT_NE(node.paramContainer()->getParamByName(QStringLiteral("edgeSmoothingAngle")), nullptr);
    EXPECT_TRUE(node.LTTracer::TriangleMesh::paramContainer()->paramLists().isEmpty());

    // The shared state is the lofter's, pointing at the node's lists.
    const LTOVNodes::LofterDrawer::LofterShared *shared = LTOVNodes::LofterDrawer::shared(&node);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->lineShared.drawingMode, LTOVNodes::Normal);
    EXPECT_FALSE(shared->finished);
    // These are the addresses of the node's own members, not copies: a change made through the
    // shared state is a change to the node. The crease flags take the place of the line colours.
    EXPECT_EQ(shared->lineData.polylines, &node.polylines);
    EXPECT_EQ(shared->lineData.polylineColors, &node.creaseFlags);
}

TEST_F(LofterNodeTest, SmoothingParametersHandTheAngleToTheMesh)
{
    NodeLofter node(1);
    VAZevir::IParameterContainer *params = node.paramContainer();
    params->setFloatParam(QStringLiteral("edgeSmoothingAngle"), 30.0f);
    EXPECT_FLOAT_EQ(smoothingAngleOf(*node.mesh()), 30.0f);

    // A new mesh of another angle: "smoothShading" sets the angle again, and its own value is not
    // what reaches the mesh.
    node.mesh()->setSmoothShadingAngle(80.0f);
    // The three values tell the outcomes apart: 80 would mean the change did not reach the mesh, 0
    // that the flag's own value did, and 30 that the stored angle was applied again.
    params->setIntParam(QStringLiteral("smoothShading"), 0);
    EXPECT_FLOAT_EQ(smoothingAngleOf(*node.mesh()), 30.0f);
}

TEST_F(LofterNodeTest, RebuildPadsFlagsAndDropsFacesThatDoNotClose)
{
    // Faces: the square (closes); two sides only (open); an index past the polylines; empty; the
    // square again in another order (closes).
    struct Case
    {
        const char *label;
        std::vector<int> flags;
        Faces faces;
        std::vector<int> expectedFlags;
        Faces expectedFaces;
    };
    // Each case starts from the four sides, so valid indices are 0 to 3 and four flags are
    // expected. The flags {1} grow to {1, 0, 0, 0}, and six flags lose their last two. Of the five
    // faces in the third case the second and the last stay, each with its corners in the order
    // given.
    const Case cases[] = {
        {"flags padded, all faces close", {1}, {{0, 1, 2, 3}}, {1, 0, 0, 0}, {{0, 1, 2, 3}}},
        {"flags cut", {1, 0, 1, 0, 1, 1}, {}, {1, 0, 1, 0}, {}},
        {"open faces dropped, order kept", {},
            {{0, 1}, {0, 1, 2, 3}, {0, 1, 2, 7}, {}, {3, 1, 0, 2}}, {0, 0, 0, 0},
            {{0, 1, 2, 3}, {3, 1, 0, 2}}},
        {"negative index dropped", {}, {{0, 1, 2, -1}}, {0, 0, 0, 0}, {}},
    };
    for (const Case &c : cases) {
        // A fresh node for each case, so no builder or preview is left from the one before.
        NodeLofter node(1);
        node.polylines = squareSides();
        node.creaseFlags = c.flags;
        node.faces = c.faces;
        node.rebuildNet();
        EXPECT_EQ(node.creaseFlags, c.expectedFlags) << c.label;
        EXPECT_EQ(node.faces, c.expectedFaces) << c.label;
        // After a rebuild faceMeshes runs parallel to faces: one preview for each face that was
        // kept, and none of them null.
        ASSERT_EQ(node.faceMeshes.size(), c.expectedFaces.size()) << c.label;
        for (const auto &mesh : node.faceMeshes) {
            ASSERT_TRUE(mesh) << c.label;
            EXPECT_GT(mesh->faceCount(), 0) << c.label;
        }
        ASSERT_TRUE(node.networkBuilder) << c.label;
        // The builder holds the filtered faces, not the list the case put in.
        EXPECT_EQ(node.networkBuilder->faces(), c.expectedFaces) << c.label;
    }

    // generateFaces alone keeps every face, with a null preview where it does not close.
    NodeLofter node(1);
    node.polylines = squareSides();
    node.faces = {{0, 1}, {0, 1, 2, 3}};
    node.generateFaces();
    EXPECT_EQ(node.faces.size(), 2u);
    ASSERT_EQ(node.faceMeshes.size(), 2u);
    // The null entry keeps the indices of faceMeshes and faces in step until the open face is
    // dropped.
    EXPECT_FALSE(node.faceMeshes[0]);
    EXPECT_TRUE(node.faceMeshes[1]);
}

TEST_F(LofterNodeTest, StoredStateReadsBackIntoANewNode)
{
    NodeLofter node(3);
    node.polylines = squareSides();
    // The fifth line belongs to no face, so its place and its flag of 1 must survive storing
    // without a face that refers to it.
    node.polylines.push_back(marked(5.0f, 3));
    node.creaseFlags = {1, 0, 1, 0, 1};
    node.faces = {{0, 1, 2, 3}};
    node.rebuildNet();
    Facetry::SharedPointer<Facetry::Mesh> mesh = node.faceMeshes.front();
    // The preview of the one closed face serves as the node's mesh, so the counts compared after
    // reading are not those of an empty mesh.
    node.setMesh(mesh);
    node.iterations = 3;

    QDomDocument document;
    const QDomElement element = stored(node, document);
    const QDomElement polylines = element.firstChildElement(QStringLiteral("polylines"));
    ASSERT_FALSE(polylines.isNull());
    EXPECT_EQ(polylines.attribute(QStringLiteral("iters")), QStringLiteral("3"));

    NodeLofter copy(3);
    ASSERT_EQ(copy.loadState(element), 0);
    EXPECT_TRUE(samePolylines(copy.polylines, node.polylines));
    EXPECT_EQ(copy.creaseFlags, node.creaseFlags);
    EXPECT_EQ(copy.faces, node.faces);
    EXPECT_EQ(copy.iterations, 3);
    EXPECT_EQ(copy.mesh()->vertexCount(), mesh->vertexCount());
    EXPECT_EQ(copy.mesh()->faceCount(), mesh->faceCount());
    ASSERT_EQ(copy.faceMeshes.size(), 1u);
    EXPECT_TRUE(copy.faceMeshes.front());
}

TEST_F(LofterNodeTest, NodeWithoutBuilderStoresLinesAndMeshOnly)
{
    // rebuildNet is not called here, so the node has no builder to store.
    NodeLofter node(1);
    node.polylines = {marked(0.0f), marked(1.0f)};
    QDomDocument document;
    const QDomElement element = stored(node, document);
    // A new node's count is written as 0.
    EXPECT_EQ(
        element.firstChildElement(QStringLiteral("polylines")).attribute(QStringLiteral("iters")),
        QStringLiteral("0"));

    // The blob is decoded directly, because loadState would not show which entries were written:
    // two lines, no builder, and one mesh even though the node's mesh has no faces.
    Facetry::IOBuffer buffer;
    ASSERT_TRUE(Facetry::BlobText::decode(
        element.firstChildElement(QStringLiteral("polylines")).attribute(QStringLiteral("data")),
        buffer));
    std::vector<Polyline> polylines;
    std::vector<Facetry::SharedPointer<Facetry::PolylineNetworkBuilder>> builders;
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    EXPECT_EQ(buffer.getPolylines(polylines), 2);
    EXPECT_EQ(buffer.getPolylineNetworksBuilder(builders), 0);
    EXPECT_EQ(buffer.getMeshes(meshes), 1);

    // Read back, the node's own faces and flags stay (a new node's: none), one flag per line.
    NodeLofter copy(1);
    ASSERT_EQ(copy.loadState(element), 0);
    EXPECT_EQ(copy.polylines.size(), 2u);
    EXPECT_TRUE(copy.faces.empty());
    EXPECT_EQ(copy.creaseFlags, (std::vector<int> {0, 0}));
}

TEST_F(LofterNodeTest, ReadingTakesTheFirstBuilderAndTheIterationCount)
{
    // The builder has a fifth polyline that the blob does not give the node: its face over that
    // polyline goes like one that does not close, the square stays, and the flags are cut to the
    // node's lines.
    const std::vector<Polyline> sides = squareSides();
    std::vector<Polyline> builderLines = sides;
    builderLines.push_back(marked(3.0f));
    Facetry::SharedPointer<Facetry::PolylineNetworkBuilder> builder(
        new Facetry::PolylineNetworkBuilder(
            builderLines, {1, 1, 0, 0, 1}, {{0, 1, 2, 4}, {0, 1, 2, 3}}));

    struct Case
    {
        const char *iters;
        int expected;
    };
    // A missing count, a word and a number too large for an int all read as 0. A negative count is
    // taken as it is.
    const Case cases[] = {{"7", 7}, {nullptr, 0}, {"seven", 0}, {"99999999999999", 0}, {"-2", -2}};
    for (const Case &c : cases) {
        QDomDocument document;
        const QDomElement element = polylinesElement(
            document, blobOf(sides, builder), c.iters ? QString::fromLatin1(c.iters) : QString());
        NodeLofter node(1);
        ASSERT_EQ(node.loadStateSpecific(element), 0) << c.iters;
        EXPECT_EQ(node.iterations, c.expected) << c.iters;
        EXPECT_EQ(node.polylines.size(), 4u);
        EXPECT_EQ(node.faces, (Faces {{0, 1, 2, 3}}));
        EXPECT_EQ(node.creaseFlags, (std::vector<int> {1, 1, 0, 0}));
        EXPECT_EQ(node.faceMeshes.size(), 1u);
    }
}

TEST_F(LofterNodeTest, DamagedDataLeavesTheNodeAsItWas)
{
    // One node goes through all the damaged texts, so a change left behind by any of them would
    // also show in the checks that follow.
    NodeLofter node(1);
    node.polylines = squareSides();
    node.creaseFlags = {1, 0, 0, 1};
    node.faces = {{0, 1, 2, 3}};
    node.rebuildNet();
    node.iterations = 2;
    const Facetry::Mesh *meshBefore = node.mesh();

    // Not Base64 of a compressed block; a block that claims far more than it holds; a valid
    // block whose bytes are no geometry blob.
    const QString good = blobOf(squareSides());
    QByteArray claimsTooMuch = QByteArray::fromBase64(good.toLatin1());
    // A block made by qCompress starts with its unpacked size in four bytes, highest first.
    // Setting the first to 0x7f claims about 2 GB.
    claimsTooMuch[0] = char(0x7f);
    const QString cases[]
        = {QStringLiteral("!!!not base64!!!"), QString::fromLatin1(claimsTooMuch.toBase64()),
            QString::fromLatin1(qCompress(QByteArray("no geometry here")).toBase64())};
    for (const QString &data : cases) {
        QDomDocument document;
        // The count of 5 is readable, so finding 2 afterwards shows that a bad blob also stops the
        // count from being taken over.
        const QDomElement element = polylinesElement(document, data, QStringLiteral("5"));
        EXPECT_EQ(node.loadStateSpecific(element), -1) << qPrintable(data);
        EXPECT_EQ(node.polylines.size(), 4u);
        EXPECT_EQ(node.creaseFlags, (std::vector<int> {1, 0, 0, 1}));
        EXPECT_EQ(node.faces, (Faces {{0, 1, 2, 3}}));
        EXPECT_EQ(node.iterations, 2);
        EXPECT_EQ(node.mesh(), meshBefore);
    }

    // An empty text is a blob without entries: no polylines; faces and flags go with the
    // rebuild, the mesh stays.
    QDomDocument document;
    EXPECT_EQ(
        node.loadStateSpecific(polylinesElement(document, QString(), QStringLiteral("1"))), 0);
    EXPECT_TRUE(node.polylines.empty());
    EXPECT_TRUE(node.faces.empty());
    EXPECT_EQ(node.iterations, 1);
    EXPECT_EQ(node.mesh(), meshBefore);

    // Without "polylines" nothing changes.
    QDomDocument bare;
    QDomElement element = bare.createElement(QStringLiteral("geometry.lofting"));
    // 4 differs from the 1 read just before and from the 0 that a missing "iters" gives, so an
    // untouched count cannot be mistaken for a reset one.
    node.iterations = 4;
    EXPECT_EQ(node.loadStateSpecific(element), 0);
    EXPECT_EQ(node.iterations, 4);
}

TEST_F(LofterNodeTest, FindsALofterByUidUnderTheTopLevelGraph)
{
    LofterScene scene;
    ASSERT_NE(scene.lofter, nullptr);
    const int uid = scene.lofter->graphUid();
    EXPECT_EQ(NodeLofter::find(&scene.root, uid), scene.lofter);
    // This uid does belong to a node in the scene, but not to a lofter, so the result is null and
    // not a wrongly typed node.
    EXPECT_EQ(NodeLofter::find(&scene.root, scene.object->graphUid()), nullptr);
    EXPECT_EQ(NodeLofter::find(&scene.root, 0), nullptr);
    EXPECT_EQ(NodeLofter::find(nullptr, uid), nullptr);

    // The line tools reach the shared state through the object graph.
    using LTOVNodes::LofterDrawer;
    // The extra parentheses are needed: without them the macro would split its argument at the
    // comma between the template arguments.
    EXPECT_EQ(
        (LTOVNodes::GraphUtils::takeSharedData<NodeLofter, LofterDrawer::LofterShared>(scene.object)
                .data()),
        LofterDrawer::shared(scene.lofter));
    // Asked of the root, one level above the object graph, the same call yields null.
    EXPECT_EQ(
        (LTOVNodes::GraphUtils::takeSharedData<NodeLofter, LofterDrawer::LofterShared>(&scene.root)
                .data()),
        nullptr);
}
