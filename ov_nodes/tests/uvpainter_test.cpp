// The UV atlas as the scene graph holds it, before any library installs its access to mesh editor
// nodes; the corner-sharing threshold; the painter interfaces through a test painter and factory.

#include "lton_uvpainter.h"

#include "khv_path.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryShared.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using LTOVNodes::NodeMeshEditor;
using LTOVNodes::UvAtlas;
using LTOVNodes::UvAtlasMeshAccess;

// A node pointer that nothing may dereference: the atlas only hands it to the access.
NodeMeshEditor *fakeNode()
{
    return reinterpret_cast<NodeMeshEditor *>(quintptr(0x1000));
}

// Answers one mesh for the fake node and records the highlight it is given.
class TestAccess : public UvAtlasMeshAccess
{
public:
    Facetry::SharedPointer<Facetry::Mesh> textureMesh(const NodeMeshEditor *node) const override
    {
        return node == fakeNode() ? mesh : Facetry::SharedPointer<Facetry::Mesh>();
    }
    QVector<int> selectedFaces(const NodeMeshEditor *) const override { return {1}; }
    void setHighlightedFaces(NodeMeshEditor *, const QVector<int> &faces) const override
    {
        highlighted = faces;
    }

    Facetry::SharedPointer<Facetry::Mesh> mesh;
    mutable QVector<int> highlighted;
};

Facetry::SharedPointer<Facetry::Mesh> makeQuad()
{
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    for (int i = 0; i < 4; ++i)
        mesh->addVertex(Facetry::Vec3(float(i & 1), float(i >> 1), 0));
    mesh->addFace({Facetry::VertexHandle(0), Facetry::VertexHandle(1), Facetry::VertexHandle(3),
        Facetry::VertexHandle(2)});
    return mesh;
}

// Leaves the process without an installed access, as the scene graph's tests expect.
class UvAtlasAccessTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(UvAtlasMeshAccess::instance(), nullptr); }
    void TearDown() override { UvAtlasMeshAccess::install(nullptr); }
};

TEST_F(UvAtlasAccessTest, WithoutAccessANodeActsAsNoNode)
{
    UvAtlas atlas(fakeNode());
    EXPECT_EQ(atlas.meshNode(), fakeNode());
    atlas.setActiveTextureId(3);
    EXPECT_EQ(atlas.activeTextureId(), 3);
    EXPECT_TRUE(atlas.uvGraph().isEmpty());
    EXPECT_TRUE(atlas.uv(0).isEmpty());
    EXPECT_EQ(atlas.uv(0, 0).u, 0.0f);
    EXPECT_EQ(atlas.id(0), -1);
    EXPECT_TRUE(atlas.selection().isEmpty());
    atlas.setSelection({0});
    atlas.setUv(LTOVNodes::UvVertex {1, 1, 0, 0});
    atlas.setId({}, 2);
}

TEST_F(UvAtlasAccessTest, InstalledAccessServesTheNodesMesh)
{
    TestAccess access;
    access.mesh = makeQuad();
    UvAtlasMeshAccess::install(&access);
    ASSERT_EQ(UvAtlasMeshAccess::instance(), &access);

    UvAtlas atlas(fakeNode());
    atlas.setUv(LTOVNodes::UvVertex {0.5f, 0.25f, 0, 3});
    EXPECT_EQ(access.mesh->vertexTexCoord(3, 0), Facetry::Vec3(0.5f, 0.25f, 0));
    const QVector<kh_vector::Graph> graphs = atlas.uvGraph();
    ASSERT_EQ(graphs.size(), 1);
    ASSERT_EQ(graphs.first().pathes().size(), 1);
    EXPECT_EQ(graphs.first().pathes().first().path().size(), 4);
    EXPECT_EQ(atlas.selection(), QVector<int> {1});
    atlas.setSelection({0});
    EXPECT_EQ(access.highlighted, QVector<int> {0});
    // The temporary vertex property is gone again.
    OpenMesh::VPropHandleT<QList<QSharedPointer<kh_vector::Point>>> leftOver;
    EXPECT_FALSE(access.mesh->getMeshData().data().get_property_handle(leftOver, "<vprop>"));

    // Another node (or none) still sees nothing.
    UvAtlas other(nullptr);
    EXPECT_TRUE(other.uvGraph().isEmpty());
}

TEST(UvPointsAreNear, ThresholdIsTheFloatSquareOfOneTenThousandth)
{
    const struct
    {
        double dx;
        double dy;
        bool near;
    } cases[] = {
        {0, 0, true},
        {9.9e-5, 0, true},
        {0, -9.9e-5, true},
        // 7e-5 on both axes: 9.8e-9 squared, inside.
        {7e-5, 7e-5, true},
        // 7.1e-5 on both: 1.0082e-8, outside.
        {7.1e-5, 7.1e-5, false},
        // 1e-4 squared in double is 1e-8, not below the threshold 9.99999905e-9.
        {1e-4, 0, false},
        // Between the float square (9.99999905e-9) and 1e-8: outside, as the float threshold says.
        {std::sqrt(9.9999995e-9), 0, false},
        {0.5, 0, false},
    };
    for (const auto &c : cases) {
        const OpenMesh::VectorT<float, 2> uv(0.25f, 0.75f);
        const kh_vector::Point point(QPointF(0.25 + c.dx, 0.75 + c.dy));
        EXPECT_EQ(LTOVNodes::pointsAreNear(uv, point), c.near) << c.dx << ", " << c.dy;
    }
}

// A painter and factory as the painting hosts implement them, over the base defaults.
class TestPainter : public LTOVNodes::UvPainter
{
public:
    explicit TestPainter(int id)
        : id(id)
    { }
    void storePaintState(QDomElement &, QDomDocument &) const override { }
    void loadPaintState(const QDomElement &) override { }
    QImage texture() const override { return QImage(); }
    int documentId() const override { return id; }
    void assignNewId() override { ++id; }
    bool neverActivated() const override { return true; }
    bool isActive() const override { return false; }
    void deactivate() override { }

    int id;
};

class TestFactory : public LTOVNodes::UvPainterFactory
{
public:
    LTOVNodes::UvPainter *newInstance(int documentId) const override
    {
        return new TestPainter(documentId < 0 ? 100 : documentId);
    }
    LTOVNodes::UvPainter *clone(LTOVNodes::UvPainter *painter) const override
    {
        auto *own = dynamic_cast<TestPainter *>(painter);
        return own ? new TestPainter(own->id) : nullptr;
    }
    void setHaveToKeepId(bool keep) override { keepIds = keep; }

    bool keepIds = false;
};

TEST(UvPainterInterfaces, TestPainterOverTheBaseDefaults)
{
    TestFactory factory;
    std::unique_ptr<LTOVNodes::UvPainter> painter(factory.newInstance(-1));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->documentId(), 100);
    EXPECT_EQ(painter->owner(), nullptr);
    EXPECT_EQ(painter->atlas().meshNode(), nullptr);
    EXPECT_EQ(painter->atlas().activeTextureId(), -1);
    // The base's notifications do nothing; the factory's defaults keep no list.
    painter->activate();
    painter->atlasUpdated();
    painter->materialUpdated();
    EXPECT_EQ(factory.documentIdReferenced(100), 0);
    std::unique_ptr<LTOVNodes::UvPainter> copy(factory.clone(painter.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->documentId(), 100);
    factory.deleteInstance(copy.get());
    factory.setHaveToKeepId(true);
    EXPECT_TRUE(factory.keepIds);
}

} // namespace
