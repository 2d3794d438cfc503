// The material step of a hit: the texture point of each coordinate mode with the provider on the
// object's own knot and on a knot above it, the 0.00013 offset, the hit taken into the
// provider's frame, and a path without provider.

#include "hitmaterial.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"

#include "tracerecords.h"

#include "lton_transformpath.h"

#include <gtest/gtest.h>

#include <memory>

using LTOVNodes::TransformPath;
using LTOVNodes::TransformPathKnot;
using LTTracer::HitRecord;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// x -> s * x + t, with its inverse.
VAZevir::AffineTransform scaledTranslation(float s, float x, float y, float z)
{
    VAZevir::TransformMatrix m;
    VAZevir::TransformMatrix inverse;
    const float t[3] = {x, y, z};
    for (int j = 0; j < 3; ++j) {
        m.values[j][j] = s;
        m.values[j][3] = t[j];
        inverse.values[j][j] = 1.0f / s;
        inverse.values[j][3] = -t[j] / s;
    }
    return VAZevir::AffineTransform(m, inverse);
}

void expectPoint(const Point &p, float x, float y, float z)
{
    EXPECT_NEAR(p.x(), x, 1e-5f);
    EXPECT_NEAR(p.y(), y, 1e-5f);
    EXPECT_NEAR(p.z(), z, 1e-5f);
}

void expectVector(const Vector &v, float x, float y, float z)
{
    EXPECT_NEAR(v.x(), x, 1e-5f);
    EXPECT_NEAR(v.y(), y, 1e-5f);
    EXPECT_NEAR(v.z(), z, 1e-5f);
}

// The object's node A on knot 0 (x -> 2x + (1, 0, 0)) and a node B on knot 1 (x -> 4x + (0, 0,
// 8)); which of them provides the material is up to the test. Hit point p = (1, 2, 3) in A's
// frame, world point 2p + (1, 0, 0) = (3, 4, 6).
class HitMaterialTest : public ::testing::Test
{
protected:
    HitMaterialTest()
        : objectNode(new SceneTest::ObjectNode(QStringLiteral("object")))
        , providerNode(new SceneTest::ObjectNode(QStringLiteral("dispatcher")))
    {
        TransformPathKnot object;
        object.node = objectNode.get();
        object.transform = scaledTranslation(2, 1, 0, 0);
        TransformPathKnot dispatcher;
        dispatcher.node = providerNode.get();
        dispatcher.transform = scaledTranslation(4, 0, 0, 8);
        path.knots = {object, dispatcher};
    }

    HitRecord hitAt(const Point &p) const
    {
        HitRecord hit;
        hit.path = &path;
        hit.point = p;
        hit.tangents[0] = Vector(1, 0, 0);
        hit.tangents[1] = Vector(0, 1, 0);
        hit.texturePoint = Point(-50, -50, -50);
        hit.knotIndex = -7;
        return hit;
    }

    std::unique_ptr<SceneTest::ObjectNode> objectNode;
    std::unique_ptr<SceneTest::ObjectNode> providerNode;
    TransformPath path;
};

const float Offset = 0.00013f;

} // namespace

TEST_F(HitMaterialTest, ProviderOnTheObjectsOwnKnot)
{
    objectNode->provider = true;
    providerNode->provider = false;
    path.materialProvider = objectNode.get();
    struct Case
    {
        int mode;
        Point texture;
    };
    // 0 and 2: p; 1 and 3: p without the scale 2, i.e. 2p = (2, 4, 6); 4: the world point. Modes
    // 2 and 3 read the provider's frame as the object's own.
    const Case cases[] = {{0, Point(1, 2, 3)}, {1, Point(2, 4, 6)}, {2, Point(1, 2, 3)},
        {3, Point(2, 4, 6)}, {4, Point(3, 4, 6)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        path.coordMode = c.mode;
        HitRecord hit = hitAt(Point(1, 2, 3));
        EXPECT_EQ(LTTracer::hitPointMaterial(hit), objectNode.get());
        expectPoint(hit.texturePoint, c.texture.x() + Offset, c.texture.y() + Offset,
            c.texture.z() + Offset);
        EXPECT_EQ(hit.knotIndex, 0);
        // The hit stays in the object's frame.
        expectPoint(hit.point, 1, 2, 3);
        expectVector(hit.tangents[0], 1, 0, 0);
        expectVector(hit.tangents[1], 0, 1, 0);
    }
}

TEST_F(HitMaterialTest, ProviderAboveTheObjectTakesTheHitIntoItsFrame)
{
    objectNode->provider = false;
    providerNode->provider = true;
    path.materialProvider = providerNode.get();
    struct Case
    {
        int mode;
        Point texture;
    };
    // World (3, 4, 6) in B's frame: ((3, 4, 6) - (0, 0, 8)) / 4 = (0.75, 1, -0.5); without B's
    // scale (3, 4, -2). Modes 0, 1 and 4 as on the object's own knot.
    const Case cases[] = {{0, Point(1, 2, 3)}, {1, Point(2, 4, 6)}, {2, Point(0.75f, 1, -0.5f)},
        {3, Point(3, 4, -2)}, {4, Point(3, 4, 6)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        path.coordMode = c.mode;
        HitRecord hit = hitAt(Point(1, 2, 3));
        EXPECT_EQ(LTTracer::hitPointMaterial(hit), providerNode.get());
        expectPoint(hit.texturePoint, c.texture.x() + Offset, c.texture.y() + Offset,
            c.texture.z() + Offset);
        EXPECT_EQ(hit.knotIndex, 1);
        expectPoint(hit.point, 0.75f, 1, -0.5f);
        // Tangent (1, 0, 0): world (2, 0, 0), in B's frame (0.5, 0, 0).
        expectVector(hit.tangents[0], 0.5f, 0, 0);
        expectVector(hit.tangents[1], 0, 0.5f, 0);
    }
}

TEST_F(HitMaterialTest, WithoutAProviderTheTexturePointIsSetAndNothingIsFound)
{
    objectNode->provider = false;
    providerNode->provider = false;
    path.materialProvider = nullptr;
    path.coordMode = 4;
    HitRecord hit = hitAt(Point(1, 2, 3));
    EXPECT_EQ(LTTracer::hitPointMaterial(hit), nullptr);
    expectPoint(hit.texturePoint, 3 + Offset, 4 + Offset, 6 + Offset);
    EXPECT_EQ(hit.knotIndex, 0);
    expectPoint(hit.point, 1, 2, 3);

    HitRecord noPath;
    EXPECT_EQ(LTTracer::hitPointMaterial(noPath), nullptr);
}

TEST_F(HitMaterialTest, AProviderThatIsNoNodeOfThePathCountsAsTheObjectsOwn)
{
    objectNode->provider = false;
    providerNode->provider = false;
    RenderTest::ConstantEmitter emitter;
    path.materialProvider = &emitter;
    path.coordMode = 2;
    HitRecord hit = hitAt(Point(1, 2, 3));
    EXPECT_EQ(LTTracer::hitPointMaterial(hit), &emitter);
    expectPoint(hit.texturePoint, 1 + Offset, 2 + Offset, 3 + Offset);
    EXPECT_EQ(hit.knotIndex, 0);
}
