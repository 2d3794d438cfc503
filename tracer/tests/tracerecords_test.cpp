/*
 * Checks the plain records that a trace hands around: the hit result, the per-ray context with its
 * two random generators, the ray that may carry two neighbours, and the direction samples. The
 * tests build records on the stack, change them and compare fields, so no scene or tracer is
 * needed. SeedOneValues ties the context tests together: which of the four values the next draw
 * gives tells where a generator stands in its sequence. Since each draw moves a generator, the
 * order of the get() calls in those tests matters.
 */
#include "tracerecords.h"

#include "lton_transformpath.h"
#include "ltu_transform.h"

#include <gtest/gtest.h>

using namespace LTTracer;

namespace {

// First values of a generator seeded 1 with range [0, 1): state = (state xor 0x78e98b58) *
// 987654323 mod 2^32, value = low 23 bits / 2^23.
//   state 1 -> 1830197051 (low 23 bits 1480507) -> 0.17649019
//           -> 281219385  (low 23 bits 4395321) -> 0.52396309
//           -> 4271856083 (low 23 bits 2054611) -> 0.24492872
//           -> 1562881841 (low 23 bits 2600753) -> 0.31003392
constexpr float SeedOneValues[4] = {0.17649019f, 0.52396309f, 0.24492872f, 0.31003392f};

// Compares with an absolute tolerance of 1e-5, because mapping into an object frame may leave
// rounding that exact equality would reject. When a SolidRay is passed, just its own origin and
// direction are compared; each neighbour needs a call of its own.
void expectRayNear(
    const VAZevir::Ray &ray, const VAZevir::Point &origin, const VAZevir::Vector &direction)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ray.origin[k], origin[k], 1e-5f) << "origin " << k;
        EXPECT_NEAR(ray.direction[k], direction[k], 1e-5f) << "direction " << k;
    }
}

} // namespace

TEST(HitRecordTest, DefaultIsAnEmptyQueryResult)
{
    const HitRecord hit;
    EXPECT_EQ(hit.distance, 1000000.0f);
    EXPECT_EQ(hit.path, nullptr);
    EXPECT_EQ(hit.face, -1);
    EXPECT_EQ(hit.materialIndex, -1);
    EXPECT_EQ(hit.textureIndex, -1);
    EXPECT_EQ(hit.blendMaterialIndex, -1);
    EXPECT_EQ(hit.blendWeight, 0.0f);
    EXPECT_EQ(hit.entering, 1);
    // A fresh record is never taken for an interface pick.
    EXPECT_NE(hit.queryTag, HitRecord::InterfacePickTag);
    EXPECT_EQ(HitRecord::InterfacePickTag, -100);
}

// The source gets values such as face 7 and entering 0, which differ from the defaults -1 and 1,
// so a field that the assignment skipped would keep its default in the copy and fail.
TEST(HitRecordTest, AssignmentCopiesEveryField)
{
    const LTOVNodes::TransformPath path;
    HitRecord source;
    source.distance = 2.5f;
    source.path = &path;
    source.face = 7;
    source.quadHalf = 1;
    source.materialIndex = 3;
    source.textureIndex = 4;
    source.u = 0.25f;
    source.v = 0.75f;
    source.baryU = 0.125f;
    source.baryV = 0.5f;
    source.point.set(1.0f, 2.0f, 3.0f);
    source.texturePoint.set(4.0f, 5.0f, 6.0f);
    source.tangents[0].set(1.0f, 0.0f, 0.0f);
    source.tangents[1].set(0.0f, 1.0f, 0.0f);
    source.normal.set(0.0f, 0.0f, 1.0f);
    source.knotIndex = 2;
    source.queryTag = HitRecord::InterfacePickTag;
    source.entering = 0;
    source.blendMaterialIndex = 5;
    source.blendWeight = 0.3f;

    // Construction and assignment are separate statements on purpose: "HitRecord copy = source"
    // would run the copy constructor and leave operator= untested.
    HitRecord copy;
    copy = source;
    EXPECT_EQ(copy.distance, 2.5f);
    // The address is copied, not the path behind it, so both records refer to the one local
    // object.
    EXPECT_EQ(copy.path, &path);
    EXPECT_EQ(copy.face, 7);
    EXPECT_EQ(copy.quadHalf, 1);
    EXPECT_EQ(copy.materialIndex, 3);
    EXPECT_EQ(copy.textureIndex, 4);
    EXPECT_EQ(copy.u, 0.25f);
    EXPECT_EQ(copy.v, 0.75f);
    EXPECT_EQ(copy.baryU, 0.125f);
    EXPECT_EQ(copy.baryV, 0.5f);
    EXPECT_EQ(copy.point.z(), 3.0f);
    EXPECT_EQ(copy.texturePoint.x(), 4.0f);
    EXPECT_EQ(copy.tangents[0], VAZevir::Vector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(copy.tangents[1], VAZevir::Vector(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(copy.normal, VAZevir::Vector(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(copy.knotIndex, 2);
    EXPECT_EQ(copy.queryTag, -100);
    EXPECT_EQ(copy.entering, 0);
    EXPECT_EQ(copy.blendMaterialIndex, 5);
    EXPECT_EQ(copy.blendWeight, 0.3f);
}

TEST(TraceContextTest, DefaultIsACameraRayStartWithGeneratorsSeededOne)
{
    TraceContext context;
    EXPECT_EQ(context.time, 0.5f);
    EXPECT_EQ(context.weight.r, 1.0f);
    EXPECT_EQ(context.weight.a, 1.0f);
    EXPECT_TRUE(context.radiance.isBlack());
    EXPECT_EQ(context.radiance.a, 1.0f);
    EXPECT_EQ(context.depth, 0);
    EXPECT_FALSE(context.reflected);
    EXPECT_FALSE(context.refracted);
    EXPECT_FALSE(context.noEnvironment);
    EXPECT_EQ(context.absorption.g, 1.0f);
    EXPECT_EQ(context.ior, 1.0f);
    EXPECT_TRUE(context.outside);
    EXPECT_TRUE(context.addEmission);
    EXPECT_EQ(context.sampleBuffer, nullptr);
    EXPECT_EQ(context.nearPhotonBuffer, nullptr);

    // Both generators must run through the same four values although they are drawn in turn, so
    // they start from equal seeds and neither moves the other.
    for (float expected : SeedOneValues) {
        EXPECT_NEAR(context.random1.get(), expected, 1e-7f);
        EXPECT_NEAR(context.random2.get(), expected, 1e-7f);
    }
}

// A continuation ray works on a copy; the caller's generators stay where they were until it takes
// the child's back, after which the sequence runs on from the child's position.
TEST(TraceContextTest, CopiedGeneratorsRunIndependentlyUntilTakenBack)
{
    DirShapeSample buffer[3];
    TraceContext parent;
    parent.sampleBuffer = buffer;
    parent.random1.get(); // parent at value 1 of the sequence

    TraceContext child(parent);
    EXPECT_EQ(child.sampleBuffer, buffer); // shared, not duplicated
    // The child starts where the parent stood: random1 had been drawn once and goes on at index 1,
    // while random2 was untouched and starts at index 0.
    EXPECT_NEAR(child.random1.get(), SeedOneValues[1], 1e-7f);
    EXPECT_NEAR(child.random1.get(), SeedOneValues[2], 1e-7f);
    EXPECT_NEAR(child.random2.get(), SeedOneValues[0], 1e-7f);

    // The parent's generators did not move.
    TraceContext untouched(parent);
    // The draws are made on another copy, so looking at the parent's position does not change it.
    EXPECT_NEAR(untouched.random1.get(), SeedOneValues[1], 1e-7f);
    EXPECT_NEAR(untouched.random2.get(), SeedOneValues[0], 1e-7f);

    // Taking the child's generators back continues after the child's last draw.
    parent.random1 = child.random1;
    parent.random2 = child.random2;
    // The child drew random1 twice, indices 1 and 2, and random2 once, index 0, so the next values
    // are those at 3 and 1.
    EXPECT_NEAR(parent.random1.get(), SeedOneValues[3], 1e-7f);
    EXPECT_NEAR(parent.random2.get(), SeedOneValues[1], 1e-7f);

    // Assignment behaves as the copy does.
    TraceContext assigned;
    assigned = child;
    // The child still stands at index 3, because the parent's draws after the take-back moved only
    // the parent's own generators.
    EXPECT_NEAR(assigned.random1.get(), SeedOneValues[3], 1e-7f);
    EXPECT_EQ(assigned.sampleBuffer, buffer);
}

TEST(SolidRayTest, InObjectMapsTheRayAndOnlyExistingNeighbours)
{
    // Object frame scaled by 2 and moved by (1, 2, 3): world p = 2 q + (1, 2, 3), so an object
    // point is q = (p - (1, 2, 3)) / 2 and an object direction d / 2.
    VAZevir::ComposedTransform composed;
    for (int k = 0; k < 3; ++k)
        composed.scale[k] = 2.0f;
    composed.translation[0] = 1.0f;
    composed.translation[1] = 2.0f;
    composed.translation[2] = 3.0f;
    const VAZevir::AffineTransform transform(composed);

    SolidRay ray;
    EXPECT_FALSE(ray.hasNeighbours);
    ray.origin.set(3.0f, 2.0f, 7.0f);
    ray.direction.set(0.0f, 4.0f, 0.0f);

    // Origin: (3, 2, 7) - (1, 2, 3) = (2, 0, 4), halved (1, 0, 2). The direction ignores the
    // translation and is not normalised, so one ray parameter reaches the same point in both
    // frames: at 1 the world point (3, 6, 7) maps to (1, 2, 2), which is also (1, 0, 2) + (0, 2,
    // 0).
    const SolidRay plain = ray.inObject(transform);
    expectRayNear(plain, VAZevir::Point(1.0f, 0.0f, 2.0f), VAZevir::Vector(0.0f, 2.0f, 0.0f));
    EXPECT_FALSE(plain.hasNeighbours);

    ray.neighbours[0]
        = VAZevir::Ray(VAZevir::Point(5.0f, 2.0f, 3.0f), VAZevir::Vector(2.0f, 0.0f, 0.0f));
    ray.neighbours[1]
        = VAZevir::Ray(VAZevir::Point(1.0f, 6.0f, 3.0f), VAZevir::Vector(0.0f, 0.0f, -6.0f));
    ray.hasNeighbours = true;
    const SolidRay withNeighbours = ray.inObject(transform);
    EXPECT_TRUE(withNeighbours.hasNeighbours);
    expectRayNear(
        withNeighbours, VAZevir::Point(1.0f, 0.0f, 2.0f), VAZevir::Vector(0.0f, 2.0f, 0.0f));
    // Neighbours go through the same mapping as the main ray: (5, 2, 3) - (1, 2, 3) = (4, 0, 0),
    // halved (2, 0, 0).
    expectRayNear(withNeighbours.neighbours[0], VAZevir::Point(2.0f, 0.0f, 0.0f),
        VAZevir::Vector(1.0f, 0.0f, 0.0f));
    expectRayNear(withNeighbours.neighbours[1], VAZevir::Point(0.0f, 2.0f, 0.0f),
        VAZevir::Vector(0.0f, 0.0f, -3.0f));

    // The source is left as it was.
    EXPECT_EQ(ray.origin.x(), 3.0f);
    EXPECT_EQ(ray.neighbours[1].direction.z(), -6.0f);
}

TEST(DirectionSampleTest, DefaultSamplesAreUnusableAndAssignmentCopies)
{
    const ScatterDirSample scatter;
    // The default may be zero or negative here, so a usable sample is one whose weight is above
    // zero, not merely different from it.
    EXPECT_LE(scatter.weight, 0.0f);
    const DirShapeSample shape;
    EXPECT_EQ(shape.weight, 0.0f);

    ScatterDirSample s;
    s.direction.set(0.0f, 0.6f, 0.8f);
    s.color = VAZevir::Color(0.5f, 0.25f, 0.125f, 1.0f);
    s.weight = 3.0f;
    ScatterDirSample sCopy;
    sCopy = s;
    EXPECT_EQ(sCopy.direction, VAZevir::Vector(0.0f, 0.6f, 0.8f));
    EXPECT_EQ(sCopy.color.b, 0.125f);
    EXPECT_EQ(sCopy.weight, 3.0f);

    DirShapeSample d;
    d.direction.set(1.0f, 0.0f, 0.0f);
    d.weight = 0.5f;
    d.distance = 12.0f;
    DirShapeSample dCopy;
    dCopy = d;
    EXPECT_EQ(dCopy.direction, VAZevir::Vector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(dCopy.weight, 0.5f);
    EXPECT_EQ(dCopy.distance, 12.0f);
}
