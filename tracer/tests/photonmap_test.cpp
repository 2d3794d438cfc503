#include "photoncontext.h"
#include "photonmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace LTTracer;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

Photon makePhoton(const Point &position, const Vector &direction, const Color &power)
{
    Photon photon;
    photon.axis = -1;
    photon.position = position;
    photon.direction = direction;
    photon.power = power;
    return photon;
}

Photon makePhoton(float x, float y, float z)
{
    return makePhoton(Point(x, y, z), Vector(0.0f, 0.0f, -1.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
}

RadPhotonPos makePosition(const Point &position, const Vector &normal, const Color &reflectance,
    const Color &transmittance)
{
    RadPhotonPos result;
    result.position = position;
    result.normal = normal;
    result.reflectance = reflectance;
    result.transmittance = transmittance;
    return result;
}

// Runs the whole build protocol on the calling thread as its only participant, after the photons
// were stored: registration, done with the given emitted paths, sorting and the radiance pass.
void completeOnOneThread(PhotonMap &map, int emitted)
{
    map.notifyStart();
    map.notifyDone(emitted);
    while (map.sortTrees() != -1) { }
    while (map.calcRadianceMap() != -1) { }
}

// Checks that photons[begin, end) is the implicit kd-tree of its own photons: the node of every
// range of two or more sits at (begin + end) / 2, carries the axis of the range's longest extent
// (ties to the lower axis), has no larger coordinate on it in its lower range and no smaller one
// in its upper range; a single photon is a leaf (axis -1).
void expectKdTree(const Photon *photons, int begin, int end)
{
    if (end <= begin)
        return;
    if (end == begin + 1) {
        EXPECT_EQ(photons[begin].axis, -1) << "leaf at " << begin;
        return;
    }
    float low[3] = {1e30f, 1e30f, 1e30f};
    float high[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = begin; i < end; ++i) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], photons[i].position[k]);
            high[k] = std::max(high[k], photons[i].position[k]);
        }
    }
    const float ex = high[0] - low[0];
    const float ey = high[1] - low[1];
    const float ez = high[2] - low[2];
    int expectedAxis = 0;
    if (ey > ex && ey >= ez)
        expectedAxis = 1;
    else if (ez > ex && ez > ey)
        expectedAxis = 2;
    const int m = (begin + end) / 2;
    const int axis = photons[m].axis;
    ASSERT_EQ(axis, expectedAxis) << "node " << m << " of [" << begin << ", " << end << ")";
    const float split = photons[m].position[axis];
    for (int i = begin; i < m; ++i)
        ASSERT_LE(photons[i].position[axis], split) << "lower " << i << " of node " << m;
    for (int i = m + 1; i < end; ++i)
        ASSERT_GE(photons[i].position[axis], split) << "upper " << i << " of node " << m;
    expectKdTree(photons, begin, m);
    expectKdTree(photons, m + 1, end);
}

// The ranking distance of the definition: squared distance, and with a normal only photons
// travelling against it, stretched by 1 / (1 - min(cos^2, 0.9)) of the angle between the normal
// and the direction from the point to the photon. Negative when the photon is filtered out.
float rankingDistance(const Photon &photon, const Point &point, const Vector *normal)
{
    float d2 = photon.position.distTo2(point);
    if (!normal)
        return d2;
    if (!(VAZevir::dotProduct(*normal, photon.direction) < 0.0f))
        return -1.0f;
    if (d2 > 0.0f)
        d2 /= 1.0f - std::min(VAZevir::cosVectors2(*normal, Vector(point, photon.position)), 0.9f);
    return d2;
}

// The n nearest photons within r2 by looking at every photon: (distance, photon) sorted by
// distance.
std::vector<std::pair<float, const Photon *>> bruteForceNearest(
    const Photon *photons, int count, const Point &point, float r2, const Vector *normal, int n)
{
    std::vector<std::pair<float, const Photon *>> found;
    for (int i = 0; i < count; ++i) {
        const float d2 = rankingDistance(photons[i], point, normal);
        if (d2 >= 0.0f && d2 < r2)
            found.emplace_back(d2, photons + i);
    }
    std::sort(found.begin(), found.end());
    if (static_cast<int>(found.size()) > n)
        found.resize(n);
    return found;
}

Vector randomUnitVector(std::mt19937 &generator)
{
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    Vector v(gauss(generator), gauss(generator), gauss(generator));
    if (v.magnitude2() < 1e-6f)
        v = Vector(0.0f, 0.0f, 1.0f);
    return v.normalized();
}

std::vector<Photon> randomPhotons(int count, std::mt19937 &generator)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Photon> photons;
    for (int i = 0; i < count; ++i) {
        photons.push_back(makePhoton(Point(unit(generator), unit(generator), unit(generator)),
            randomUnitVector(generator), Color(unit(generator), unit(generator), 1.0f, 1.0f)));
    }
    return photons;
}

} // namespace

// ---- The bounded heap -------------------------------------------------------------------------

TEST(NearPhotonTankTest, KeepsTheNearestAndTightensTheRadiusOnceFull)
{
    // Capacity 3, search radius 100 to start with.
    struct Step
    {
        float d2;
        int count;
        float r2; // after the offer
    };
    const Step steps[] = {
        {5.0f, 1, 100.0f}, // not full: radius unchanged
        {2.0f, 2, 100.0f}, {7.0f, 3, 7.0f}, // full: radius = largest of {5, 2, 7}
        {3.0f, 3, 5.0f}, // 7 gives way: {5, 2, 3}
        {1.0f, 3, 3.0f}, // 5 gives way: {1, 2, 3}
    };
    Photon photons[5];
    NearPhoton buffer[3];
    NearPhotonTank tank(3, buffer);
    float r2 = 100.0f;
    int index = 0;
    for (const Step &step : steps) {
        tank.storePhoton(&photons[index++], step.d2, r2);
        EXPECT_EQ(tank.count, step.count) << "after d2 " << step.d2;
        EXPECT_EQ(r2, step.r2) << "after d2 " << step.d2;
    }
    std::vector<float> kept;
    std::vector<const Photon *> keptPhotons;
    for (const NearPhoton &entry : buffer) {
        kept.push_back(entry.distance2);
        keptPhotons.push_back(entry.photon);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<float> {1.0f, 2.0f, 3.0f}));
    // The photons offered with 2, 3 and 1: the second, fourth and fifth.
    std::sort(keptPhotons.begin(), keptPhotons.end());
    EXPECT_EQ(keptPhotons, (std::vector<const Photon *> {&photons[1], &photons[3], &photons[4]}));
    // The farthest kept entry heads the heap.
    EXPECT_EQ(buffer[0].distance2, 3.0f);
}

TEST(NearPhotonTankTest, CapacityOneFollowsEveryOfferAndCapacityZeroTakesNothing)
{
    Photon photons[2];
    NearPhoton single;
    NearPhotonTank one(1, &single);
    float r2 = 10.0f;
    one.storePhoton(&photons[0], 5.0f, r2);
    EXPECT_EQ(r2, 5.0f);
    one.storePhoton(&photons[1], 2.0f, r2);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(r2, 2.0f);
    EXPECT_EQ(single.photon, &photons[1]);
    EXPECT_EQ(single.distance2, 2.0f);

    NearPhoton unused;
    NearPhotonTank none(0, &unused);
    r2 = 10.0f;
    none.storePhoton(&photons[0], 1.0f, r2);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(r2, 10.0f);
    EXPECT_EQ(unused.photon, nullptr);
}

TEST(NearPhotonTest, DefaultEntryIsEmptyAndFarAndOrderedByDistance)
{
    const NearPhoton empty;
    EXPECT_EQ(empty.photon, nullptr);
    EXPECT_EQ(empty.distance2, 1000000.0f);
    Photon photon;
    const NearPhoton entry(&photon, 0.5f);
    EXPECT_EQ(entry.color, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(entry < empty);
    EXPECT_FALSE(empty < entry);
}

// ---- Sizes and storing ------------------------------------------------------------------------

TEST(PhotonMapTest, ConstructorClampsTheSize)
{
    struct Case
    {
        int requested;
        int maxPhotons;
        int radianceCapacity; // maxPhotons / 4; -1: not checked (too large to fill in a test)
    };
    const Case cases[] = {
        {-7, 4, 1},
        {0, 4, 1},
        {3, 4, 1},
        {4, 4, 1},
        {7, 7, 1},
        {9, 9, 2},
        {4000000, 4000000, -1},
        {4000001, 4000000, -1},
    };
    for (const Case &c : cases) {
        PhotonMap map(2, c.requested);
        EXPECT_EQ(map.maxPhotons(), c.maxPhotons) << "requested " << c.requested;
        EXPECT_EQ(map.numThreads(), 2);
        EXPECT_FALSE(map.isComplete());
        EXPECT_FALSE(map.isFull());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(map.count(i), 0);
        EXPECT_EQ(map.photons(PhotonMap::Radiance), nullptr);
        if (c.radianceCapacity < 0)
            continue;
        // One position less than the capacity fits without filling it; the last one fills it.
        const std::vector<RadPhotonPos> positions(c.radianceCapacity + 1);
        EXPECT_FALSE(map.storeRadiancePhotons(positions.data(), c.radianceCapacity - 1));
        EXPECT_TRUE(map.storeRadiancePhotons(positions.data(), 2));
        EXPECT_EQ(map.count(PhotonMap::Radiance), c.radianceCapacity)
            << "requested " << c.requested;
    }
    // A map always has at least one thread.
    EXPECT_EQ(PhotonMap(0, 10).numThreads(), 1);
    EXPECT_EQ(PhotonMap(-3, 10).numThreads(), 1);
}

TEST(PhotonMapTest, StorePhotonsFillsEachArrayAndReportsTheWholeMapFull)
{
    struct Step
    {
        int map;
        int n;
        bool result;
        int count; // of that array afterwards
    };
    // Capacity 10 per array.
    const Step steps[] = {
        {1, 4, false, 4}, {1, 0, false, 4}, {0, 3, false, 3},
        {1, 6, true, 10}, // exactly the room left: all stored, and full
        {2, 2, true, 2}, // full belongs to the whole map
        {0, 20, true, 10}, // cut to the room left
        {0, 5, true, 10}, // no room: nothing stored
    };
    PhotonMap map(1, 10);
    std::vector<Photon> batch;
    for (int i = 0; i < 20; ++i)
        batch.push_back(makePhoton(static_cast<float>(i), 0.0f, 0.0f));
    for (const Step &step : steps) {
        EXPECT_EQ(map.storePhotons(batch.data(), step.n, step.map), step.result)
            << "map " << step.map << " n " << step.n;
        EXPECT_EQ(map.count(step.map), step.count) << "map " << step.map << " n " << step.n;
    }
    EXPECT_TRUE(map.isFull());
    // Appended in order: array 1 holds batch 0..3 then batch 0..5.
    const float expectedX[10] = {0, 1, 2, 3, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(map.photons(1)[i].position.x(), expectedX[i]) << i;

    // reset() empties the arrays and clears full.
    map.reset();
    EXPECT_FALSE(map.isFull());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map.count(i), 0);
    EXPECT_FALSE(map.storePhotons(batch.data(), 9, 2));
}

TEST(PhotonMapTest, StoreRadiancePhotonsCutsToTheRoomLeft)
{
    PhotonMap map(1, 12); // room for 12 / 4 = 3 positions
    std::vector<RadPhotonPos> positions(5);
    for (int i = 0; i < 5; ++i) {
        positions[i].position = Point(static_cast<float>(i), 0.0f, 0.0f);
    }
    EXPECT_FALSE(map.storeRadiancePhotons(positions.data(), 2));
    EXPECT_EQ(map.count(PhotonMap::Radiance), 2);
    EXPECT_TRUE(map.storeRadiancePhotons(positions.data() + 2, 3)); // 1 of 3 fits
    EXPECT_EQ(map.count(PhotonMap::Radiance), 3);
    EXPECT_TRUE(map.storeRadiancePhotons(positions.data(), 1)); // no room: nothing stored
    EXPECT_EQ(map.count(PhotonMap::Radiance), 3);
}

// ---- Staging ----------------------------------------------------------------------------------

TEST(PhotonContextTest, AllocateGivesEmptyBuffersAndDeallocateFreesThem)
{
    PhotonContext ctx;
    ctx.depth = 5;
    ctx.causticPath = false;
    ctx.allocate(16);
    EXPECT_EQ(ctx.capacity, 16);
    EXPECT_EQ(ctx.depth, 0);
    EXPECT_TRUE(ctx.causticPath);
    // Thirds of one block.
    EXPECT_EQ(ctx.buffers[1], ctx.buffers[0] + 16);
    EXPECT_EQ(ctx.buffers[2], ctx.buffers[0] + 32);
    ASSERT_NE(ctx.radianceBuffer, nullptr);
    ASSERT_NE(ctx.fill, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ctx.fill[i], 0);
    // The last slot of each buffer is usable (the sanitizers check the bounds).
    ctx.buffers[2][15] = makePhoton(1.0f, 2.0f, 3.0f);
    ctx.radianceBuffer[3] = RadPhotonPos();
    // A copy shares the buffers.
    const PhotonContext copy = ctx;
    EXPECT_EQ(copy.buffers[0], ctx.buffers[0]);
    EXPECT_EQ(copy.fill, ctx.fill);
    ctx.deallocate();
    EXPECT_EQ(ctx.buffers[0], nullptr);
    EXPECT_EQ(ctx.fill, nullptr);
    ctx.deallocate(); // a second call does nothing
}

// ---- Tree build -------------------------------------------------------------------------------

TEST(PhotonMapTreeTest, SmallRangesFollowTheMedianAndAxisRules)
{
    struct Case
    {
        const char *name;
        std::vector<Point> positions;
        // Expected positions in array order and axes.
        std::vector<Point> sorted;
        std::vector<int> axes;
    };
    const Case cases[] = {
        {"one photon is a leaf", {{1, 2, 3}}, {{1, 2, 3}}, {-1}},
        // Two photons: the second index is the node, the first its lower leaf.
        {"two photons", {{5, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {5, 0, 0}}, {-1, 0}},
        // Extents x 1, y 1, z 0: x wins the tie.
        {"x before y", {{0, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 0, 0}}, {-1, 0}},
        // Extents x 0, y 1, z 1: y wins the tie (never the flat x).
        {"y before z", {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}}, {-1, 1}},
        // Extents x 0, y 0, z 2.
        {"z", {{0, 0, 2}, {0, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {-1, 2, -1}},
    };
    for (const Case &c : cases) {
        PhotonMap map(1, 10);
        std::vector<Photon> photons;
        for (const Point &p : c.positions)
            photons.push_back(makePhoton(p.x(), p.y(), p.z()));
        map.storePhotons(photons.data(), static_cast<int>(photons.size()), 1);
        map.sortTree(1);
        const Photon *sorted = map.photons(1);
        ASSERT_NE(sorted, nullptr) << c.name;
        for (size_t i = 0; i < c.sorted.size(); ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(sorted[i].position[k], c.sorted[i][k]) << c.name << " photon " << i;
            EXPECT_EQ(sorted[i].axis, c.axes[i]) << c.name << " photon " << i;
        }
    }
}

TEST(PhotonMapTreeTest, EmptyArrayBecomesAbsent)
{
    PhotonMap map(1, 10);
    map.sortTree(0);
    EXPECT_EQ(map.photons(0), nullptr);
    NearPhoton buffer[4];
    float r2 = 100.0f;
    EXPECT_EQ(map.findNearestPhotons(buffer, 4, Point(0, 0, 0), r2, 0, nullptr, false), 0);
}

TEST(PhotonMapTreeTest, RandomArraysBecomeBalancedKdTreesOfTheSamePhotons)
{
    std::mt19937 generator(7);
    for (int count : {2, 3, 127, 128, 129, 1000, 5001}) {
        std::vector<Photon> photons = randomPhotons(count, generator);
        // Flatten one axis in part of the set so that ties in coordinates and extents occur.
        for (int i = 0; i < count; i += 3)
            photons[i].position[1] = 0.5f;
        PhotonMap map(1, count);
        map.storePhotons(photons.data(), count, 2);
        map.sortTree(2);
        const Photon *sorted = map.photons(2);
        ASSERT_NE(sorted, nullptr);
        expectKdTree(sorted, 0, count);
        // The same photons, each once.
        auto key = [](const Photon &p) {
            return std::make_tuple(p.position.x(), p.position.y(), p.position.z(), p.power.r);
        };
        std::vector<std::tuple<float, float, float, float>> before;
        std::vector<std::tuple<float, float, float, float>> after;
        for (int i = 0; i < count; ++i) {
            before.push_back(key(photons[i]));
            after.push_back(key(sorted[i]));
        }
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << count << " photons";
    }
}

// ---- Searches ---------------------------------------------------------------------------------

TEST(PhotonMapSearchTest, NearestPhotonsMatchABruteForceSearch)
{
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
    // Below 128 photons the search scans; above it descends the tree.
    for (int count : {40, 127, 128, 600, 20000}) {
        const std::vector<Photon> photons = randomPhotons(count, generator);
        PhotonMap map(1, count);
        map.storePhotons(photons.data(), count, 1);
        map.sortTree(1);
        const Photon *sorted = map.photons(1);
        std::vector<NearPhoton> buffer(200);
        int nonEmpty = 0;
        for (int query = 0; query < 40; ++query) {
            const Point point(unit(generator), unit(generator), unit(generator));
            const Vector normalVector = randomUnitVector(generator);
            for (const Vector *normal : {static_cast<const Vector *>(nullptr), &normalVector}) {
                for (int n : {1, 6, 80, 200}) {
                    for (float startR2 : {0.002f, 0.05f, 2.0f}) {
                        const auto expected
                            = bruteForceNearest(sorted, count, point, startR2, normal, n);
                        float r2 = startR2;
                        const int found = map.findNearestPhotons(
                            buffer.data(), n, point, r2, 1, normal, (query % 2) == 0);
                        ASSERT_EQ(found, static_cast<int>(expected.size()))
                            << count << " photons, n " << n << " r2 " << startR2
                            << (normal ? " with normal" : "");
                        std::vector<std::pair<float, const Photon *>> actual;
                        for (int i = 0; i < found; ++i)
                            actual.emplace_back(buffer[i].distance2, buffer[i].photon);
                        std::sort(actual.begin(), actual.end());
                        EXPECT_EQ(actual, expected) << count << " photons, n " << n;
                        // The radius shrinks to the n-th distance once n photons are found.
                        EXPECT_EQ(r2, found == n ? expected.back().first : startR2);
                        nonEmpty += found > 0;
                    }
                }
            }
        }
        // The queries are not all trivially empty.
        EXPECT_GT(nonEmpty, 100) << count << " photons";
    }
}

TEST(PhotonMapSearchTest, NormalFilterDropsBackPhotonsAndStretchesDistances)
{
    // Normal (0, 0, 1) at the origin; search radius 1, room for 5.
    struct Case
    {
        const char *name;
        Point position;
        Vector direction;
        int found;
        float distance2;
    };
    const Case cases[] = {
        // In the tangent plane: cos^2 = 0, distance unchanged.
        {"in the plane", {0.5f, 0, 0}, {0, 0, -1}, 1, 0.25f},
        // Straight above: cos^2 = 1 capped at 0.9, 0.04 / 0.1 = 0.4.
        {"straight above", {0, 0, 0.2f}, {0, 0, -1}, 1, 0.4f},
        // (0.3, 0, 0.4): d2 0.25, cos^2 0.16 / 0.25 = 0.64, 0.25 / 0.36 = 0.69444.
        {"oblique", {0.3f, 0, 0.4f}, {0, 0, -1}, 1, 0.25f / 0.36f},
        // Stretched beyond the radius: (0, 0, 0.5) gives 0.25 / 0.1 = 2.5 > 1.
        {"stretched out", {0, 0, 0.5f}, {0, 0, -1}, 0, 0},
        // Travelling along the normal (from behind), or grazing: never returned.
        {"from behind", {0.1f, 0, 0}, {0, 0, 1}, 0, 0},
        {"grazing", {0.1f, 0, 0}, {1, 0, 0}, 0, 0},
        // Exactly at the point: distance 0, kept.
        {"at the point", {0, 0, 0}, {0, 0, -1}, 1, 0.0f},
    };
    const Vector normal(0, 0, 1);
    for (const Case &c : cases) {
        PhotonMap map(1, 10);
        const Photon photon = makePhoton(c.position, c.direction, Color(1, 1, 1, 1));
        map.storePhotons(&photon, 1, 2);
        NearPhoton buffer[5];
        float r2 = 1.0f;
        ASSERT_EQ(map.findNearestPhotons(buffer, 5, Point(0, 0, 0), r2, 2, &normal, false), c.found)
            << c.name;
        if (c.found) {
            EXPECT_NEAR(buffer[0].distance2, c.distance2, 1e-6f) << c.name;
        }
    }
}

TEST(PhotonMapSearchTest, WeightedSearchGivesKernelColours)
{
    // 10 emitted paths; colour = power x (1 - d2 / r2)^2 x 3 / (pi x 10 x r2) x e^3, with
    // e = 1 - |centroid - point|^2 / r2. All searches at the origin with r2 = 1.
    struct Found
    {
        float red, green, blue;
    };
    struct Case
    {
        const char *name;
        std::vector<Photon> photons;
        int n;
        bool useNormal; // normal (0, 0, 1)
        std::vector<Found> colours; // in the order of the photons found, sorted by distance
        float r2After;
    };
    const Color white(1, 1, 1, 1);
    const Vector down(0, 0, -1);
    const Case cases[] = {
        // d2 0.25 each, centroid at the point: 0.5625 x 3 / (10 pi) = 0.0537148.
        {"symmetric pair",
            {makePhoton({0.5f, 0, 0}, down, Color(1, 2, 4, 1)),
                makePhoton({-0.5f, 0, 0}, down, Color(1, 2, 4, 1))},
            5, false, {{0.0537148f, 0.1074296f, 0.2148592f}, {0.0537148f, 0.1074296f, 0.2148592f}},
            1.0f},
        // d2 0.36 and 0.64; centroid (0.3, 0.4, 0), e = 0.75, e^3 = 0.421875, norm 0.0402861:
        // 0.4096 x norm = 0.0165012 and 0.1296 x norm x 2 = 0.0104422.
        {"off-centre pair",
            {makePhoton({0.6f, 0, 0}, down, white),
                makePhoton({0, 0.8f, 0}, down, Color(2, 0, 0, 1))},
            5, false, {{0.0165012f, 0.0165012f, 0.0165012f}, {0.0104422f, 0, 0}}, 1.0f},
        // One photon wanted: the radius closes on it, so it sits on the boundary: colour 0.
        {"on the boundary",
            {makePhoton({0.6f, 0, 0}, down, white), makePhoton({0, 0.8f, 0}, down, white)}, 1,
            false, {{0, 0, 0}}, 0.36f},
        // With the normal: stretched d2 0.4 (above) and 0.69444 (oblique); centroid
        // (0.15, 0, 0.3), e = 0.8875, e^3 = 0.6990449: 0.36 x 0.0954930 x e^3 = 0.0240314 and
        // 0.0933642 x 0.0954930 x e^3 = 0.0062324. The photon from behind is not found.
        {"normal filter",
            {makePhoton({0.3f, 0, 0.4f}, down, white), makePhoton({0, 0, 0.2f}, down, white),
                makePhoton({0.1f, 0, 0}, Vector(0, 0, 1), white)},
            5, true, {{0.0240314f, 0.0240314f, 0.0240314f}, {0.0062324f, 0.0062324f, 0.0062324f}},
            1.0f},
    };
    const Vector normal(0, 0, 1);
    for (const Case &c : cases) {
        PhotonMap map(1, 10);
        map.storePhotons(c.photons.data(), static_cast<int>(c.photons.size()), 2);
        completeOnOneThread(map, 10);
        NearPhoton buffer[5];
        float r2 = 1.0f;
        const int found = map.findNearestPhotons(
            buffer, c.n, Point(0, 0, 0), r2, 2, c.useNormal ? &normal : nullptr, true);
        ASSERT_EQ(found, static_cast<int>(c.colours.size())) << c.name;
        EXPECT_NEAR(r2, c.r2After, 1e-6f) << c.name;
        std::sort(buffer, buffer + found);
        for (int i = 0; i < found; ++i) {
            EXPECT_NEAR(buffer[i].color.r, c.colours[i].red, 1e-6f) << c.name << " " << i;
            EXPECT_NEAR(buffer[i].color.g, c.colours[i].green, 1e-6f) << c.name << " " << i;
            EXPECT_NEAR(buffer[i].color.b, c.colours[i].blue, 1e-6f) << c.name << " " << i;
        }
    }
}

TEST(PhotonMapSearchTest, WeightedSearchWithoutDensityGivesBlackNotInfinity)
{
    // Two photons exactly at the point with room for both: the radius closes to 0. And a map
    // whose build emitted no paths. Neither may produce infinite or NaN colours.
    struct Case
    {
        const char *name;
        float x; // of both photons
        int emitted;
        int n;
    };
    const Case cases[] = {
        {"radius closes to 0", 0.0f, 10, 2},
        {"no emitted paths", 0.5f, 0, 5},
    };
    const Vector down(0, 0, -1);
    for (const Case &c : cases) {
        const Photon photons[2] = {makePhoton({c.x, 0, 0}, down, Color(1, 1, 1, 1)),
            makePhoton({c.x, 0, 0}, down, Color(1, 1, 1, 1))};
        PhotonMap map(1, 10);
        map.storePhotons(photons, 2, 2);
        completeOnOneThread(map, c.emitted);
        NearPhoton buffer[5];
        float r2 = 1.0f;
        ASSERT_EQ(map.findNearestPhotons(buffer, c.n, Point(0, 0, 0), r2, 2, nullptr, true), 2)
            << c.name;
        for (int i = 0; i < 2; ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(buffer[i].color[k], 0.0f) << c.name;
        }
    }
}

// ---- Radiance photons -------------------------------------------------------------------------

TEST(PhotonMapRadianceTest, RadiancePhotonPowerOnHandComputedCases)
{
    // One radiance position at the origin with normal (0, 0, 1); 10 emitted paths; the estimate
    // searches r2 = 0.1 (the tank of 30 never fills here), so the scale is 1 / (10 x pi x 0.1) =
    // 1 / pi. Photons:
    //   direct (0.1, 0, 0) arriving from the front, power 2
    //   indirect (0, 0.2, 0) from the front, power (1, 0, 0)
    //   indirect (1, 0, 0) from the front, power 100, outside the radius
    //   caustic (0.1, 0.1, 0) from behind, power 5
    // Front sum (3, 2, 2), back sum (5, 5, 5).
    struct Case
    {
        const char *name;
        Color reflectance;
        Color transmittance;
        Color expected;
    };
    const Color black(0, 0, 0, 1);
    const Case cases[] = {
        // (3, 2, 2) x 0.5 / pi.
        {"reflectance only", Color(0.5f, 0.5f, 0.5f, 1), black,
            Color(0.4774648f, 0.3183099f, 0.3183099f, 1)},
        // (5, 5, 5) x 0.25 / pi.
        {"transmittance only", black, Color(0.25f, 0.25f, 0.25f, 1),
            Color(0.3978874f, 0.3978874f, 0.3978874f, 1)},
        // (1.5, 1, 1) + (1.25, 1.25, 1.25), over pi.
        {"both", Color(0.5f, 0.5f, 0.5f, 1), Color(0.25f, 0.25f, 0.25f, 1),
            Color(0.8753522f, 0.7161972f, 0.7161972f, 1)},
        // Luminance 0.001 is not above 0.001: both colours count as absent.
        {"too dark", Color(0.001f, 0.001f, 0.001f, 1), Color(0.001f, 0.001f, 0.001f, 1), black},
        // (3000, 2, 0) / pi clipped to 0 .. 3.
        {"clipped", Color(1000, 1, 0, 1), black, Color(3, 0.6366198f, 0, 1)},
    };
    const Vector down(0, 0, -1);
    const Vector up(0, 0, 1);
    const Photon direct = makePhoton({0.1f, 0, 0}, down, Color(2, 2, 2, 1));
    const Photon indirect[2] = {makePhoton({0, 0.2f, 0}, down, Color(1, 0, 0, 1)),
        makePhoton({1, 0, 0}, down, Color(100, 100, 100, 1))};
    const Photon caustic = makePhoton({0.1f, 0.1f, 0}, up, Color(5, 5, 5, 1));
    for (const Case &c : cases) {
        PhotonMap map(1, 40);
        map.storePhotons(&direct, 1, PhotonMap::Direct);
        map.storePhotons(indirect, 2, PhotonMap::Indirect);
        map.storePhotons(&caustic, 1, PhotonMap::Caustic);
        const RadPhotonPos position
            = makePosition(Point(0, 0, 0), up, c.reflectance, c.transmittance);
        map.storeRadiancePhotons(&position, 1);
        completeOnOneThread(map, 10);
        ASSERT_TRUE(map.isComplete()) << c.name;
        // The direct photons and the radiance positions are gone; the radiance photon remains.
        EXPECT_EQ(map.photons(PhotonMap::Direct), nullptr) << c.name;
        EXPECT_EQ(map.count(PhotonMap::Direct), 0) << c.name;
        EXPECT_EQ(map.count(PhotonMap::Radiance), 1) << c.name;
        EXPECT_EQ(map.count(4), 10) << c.name;

        // Looked up as a gather ray travelling down onto the surface would.
        NearPhoton entry;
        float r2 = 1.0f;
        ASSERT_EQ(map.findRadiancePhoton(entry, Point(0.05f, 0, 0), &down, r2), 1) << c.name;
        EXPECT_NEAR(r2, 0.0025f, 1e-7f) << c.name;
        const Photon &photon = *entry.photon;
        EXPECT_EQ(photon.position.x(), 0.0f) << c.name;
        EXPECT_EQ(photon.direction.z(), 1.0f) << c.name;
        EXPECT_NEAR(photon.power.r, c.expected.r, 1e-5f) << c.name;
        EXPECT_NEAR(photon.power.g, c.expected.g, 1e-5f) << c.name;
        EXPECT_NEAR(photon.power.b, c.expected.b, 1e-5f) << c.name;
        EXPECT_EQ(photon.power.a, 1.0f) << c.name;

        // A ray travelling up (from behind the radiance photon's surface) does not find it.
        r2 = 1.0f;
        EXPECT_EQ(map.findRadiancePhoton(entry, Point(0.05f, 0, 0), &up, r2), 0) << c.name;
        EXPECT_EQ(r2, 1.0f) << c.name;
    }
}

TEST(PhotonMapRadianceTest, NearestRadiancePhotonMatchesABruteForceSearch)
{
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int positionCount = 700;
    PhotonMap map(1, 4 * positionCount);
    const std::vector<Photon> photons = randomPhotons(500, generator);
    map.storePhotons(photons.data(), 500, PhotonMap::Indirect);
    std::vector<RadPhotonPos> positions;
    for (int i = 0; i < positionCount; ++i) {
        positions.push_back(makePosition(Point(unit(generator), unit(generator), unit(generator)),
            randomUnitVector(generator), Color(0.5f, 0.5f, 0.5f, 1), Color(0, 0, 0, 1)));
    }
    map.storeRadiancePhotons(positions.data(), positionCount);
    completeOnOneThread(map, 500);
    ASSERT_TRUE(map.isComplete());
    ASSERT_EQ(map.count(PhotonMap::Radiance), positionCount);
    const Photon *radiance = map.photons(PhotonMap::Radiance);
    expectKdTree(radiance, 0, positionCount);
    for (int query = 0; query < 200; ++query) {
        const Point point(unit(generator), unit(generator), unit(generator));
        const Vector direction = randomUnitVector(generator);
        const auto expected
            = bruteForceNearest(radiance, positionCount, point, 0.03f, &direction, 1);
        NearPhoton entry;
        float r2 = 0.03f;
        const int found = map.findRadiancePhoton(entry, point, &direction, r2);
        ASSERT_EQ(found, static_cast<int>(expected.size())) << "query " << query;
        if (found) {
            EXPECT_EQ(entry.photon, expected[0].second) << "query " << query;
            EXPECT_EQ(r2, expected[0].first) << "query " << query;
        }
    }
}

// ---- Phases run by several threads ------------------------------------------------------------

namespace {

// The photons of one participant: a deterministic set spread over the three arrays, with a
// radiance position for every fourth photon.
void stageFor(int participant, int photonCount, std::vector<Photon> &photons,
    std::vector<int> &arrays, std::vector<RadPhotonPos> &positions)
{
    std::mt19937 generator(100 + participant);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < photonCount; ++i) {
        const Point p(unit(generator), unit(generator), unit(generator) * 0.1f);
        photons.push_back(makePhoton(p, Vector(0, 0, -1), Color(unit(generator), 0.5f, 1, 1)));
        arrays.push_back(i % 3);
        if (i % 4 == 0)
            positions.push_back(makePosition(p, Vector(0, 0, 1), Color(0.5f, 0.5f, 0.5f, 1),
                (i % 8 == 0) ? Color(0.2f, 0.2f, 0.2f, 1) : Color(0, 0, 0, 1)));
    }
}

// One participant as a shooting thread runs it: stages its photons, hands them over at three
// quarters and at the end, reports its paths, then sorts and computes radiance in turns.
void participate(PhotonMap &map, int participant, int photonCount, int emitted)
{
    std::vector<Photon> photons;
    std::vector<int> arrays;
    std::vector<RadPhotonPos> positions;
    stageFor(participant, photonCount, photons, arrays, positions);
    PhotonContext ctx;
    ctx.allocate(32);
    bool radianceFull = false;
    // The full buffers (all non-empty ones at the end) go to the map; radiance positions the map
    // has no room for are dropped.
    const auto handOver = [&](bool final) {
        for (int i = 0; i < 3; ++i) {
            if (ctx.fill[i] == ctx.capacity || (final && ctx.fill[i] > 0)) {
                map.storePhotons(ctx.buffers[i], ctx.fill[i], i);
                ctx.fill[i] = 0;
            }
        }
        if (ctx.fill[3] == ctx.capacity / 4 || (final && ctx.fill[3] > 0)) {
            if (!radianceFull)
                radianceFull = map.storeRadiancePhotons(ctx.radianceBuffer, ctx.fill[3]);
            ctx.fill[3] = 0;
        }
    };
    size_t nextPosition = 0;
    for (size_t i = 0; i < photons.size(); ++i) {
        const int array = arrays[i];
        ctx.buffers[array][ctx.fill[array]++] = photons[i];
        if (i % 4 == 0 && nextPosition < positions.size())
            ctx.radianceBuffer[ctx.fill[3]++] = positions[nextPosition++];
        // A full staging buffer forces a hand-over, as it does while shooting.
        if (ctx.fill[array] == ctx.capacity || ctx.fill[3] == ctx.capacity / 4)
            handOver(false);
    }
    handOver(true);
    ctx.deallocate();
    map.notifyDone(emitted);
    while (map.sortTrees() != -1) { }
    while (map.calcRadianceMap() != -1) { }
}

// The map's content as sorted values, to compare builds that stored the same photons in other
// orders.
std::vector<std::tuple<float, float, float, float>> contentOf(const PhotonMap &map, int array)
{
    std::vector<std::tuple<float, float, float, float>> content;
    for (int i = 0; i < map.count(array); ++i) {
        const Photon &p = map.photons(array)[i];
        content.emplace_back(p.position.x(), p.position.y(), p.position.z(), p.power.r);
    }
    std::sort(content.begin(), content.end());
    return content;
}

} // namespace

TEST(PhotonMapPhasesTest, ThreadsBuildTheSameMapAsOneThread)
{
    struct Case
    {
        int numThreads;
        int participants; // registered and running
        int withdrawn; // registered, never started, given back by the caller
    };
    const Case cases[] = {
        {4, 4, 0},
        // The barriers wait only for the threads that take part.
        {8, 3, 0},
        {6, 2, 2},
    };
    const int photonCount = 400;
    const int emitted = 50;
    for (const Case &c : cases) {
        PhotonMap reference(1, 20000);
        {
            for (int participant = 0; participant < c.participants; ++participant) {
                std::vector<Photon> photons;
                std::vector<int> arrays;
                std::vector<RadPhotonPos> positions;
                stageFor(participant, photonCount, photons, arrays, positions);
                for (size_t i = 0; i < photons.size(); ++i)
                    reference.storePhotons(&photons[i], 1, arrays[i]);
                reference.storeRadiancePhotons(
                    positions.data(), static_cast<int>(positions.size()));
            }
            completeOnOneThread(reference, emitted * c.participants);
        }

        PhotonMap map(c.numThreads, 20000);
        // Every participant is registered before the first one starts.
        for (int i = 0; i < c.participants + c.withdrawn; ++i)
            map.notifyStart();
        std::vector<std::thread> threads;
        for (int participant = 0; participant < c.participants; ++participant)
            threads.emplace_back(participate, std::ref(map), participant, photonCount, emitted);
        for (int i = 0; i < c.withdrawn; ++i)
            map.notifyDone(0);
        for (std::thread &thread : threads)
            thread.join();

        const std::string label
            = std::to_string(c.participants) + " of " + std::to_string(c.numThreads) + " threads";
        ASSERT_TRUE(map.isComplete()) << label;
        EXPECT_EQ(map.count(4), emitted * c.participants) << label;
        EXPECT_EQ(map.photons(PhotonMap::Direct), nullptr) << label;
        for (int array : {PhotonMap::Indirect, PhotonMap::Caustic, PhotonMap::Radiance}) {
            EXPECT_EQ(map.count(array), reference.count(array)) << label << " array " << array;
            expectKdTree(map.photons(array), 0, map.count(array));
        }
        EXPECT_EQ(contentOf(map, PhotonMap::Indirect), contentOf(reference, PhotonMap::Indirect))
            << label;
        EXPECT_EQ(contentOf(map, PhotonMap::Caustic), contentOf(reference, PhotonMap::Caustic))
            << label;
        // Each radiance photon has the power the one-thread build gave the same position.
        const int radianceCount = map.count(PhotonMap::Radiance);
        ASSERT_GT(radianceCount, 0);
        for (int i = 0; i < radianceCount; ++i) {
            const Photon &photon = map.photons(PhotonMap::Radiance)[i];
            NearPhoton entry;
            float r2 = 1e-10f;
            ASSERT_EQ(reference.findRadiancePhoton(entry, photon.position, nullptr, r2), 1);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(photon.power[k], entry.photon->power[k], 1e-5f) << label << " " << i;
        }
    }
}

TEST(PhotonMapPhasesTest, SkippedPhasesLeaveTheMapIncompleteUntilAFullBuild)
{
    const Photon photon = makePhoton({0.5f, 0.5f, 0}, Vector(0, 0, -1), Color(1, 1, 1, 1));
    const RadPhotonPos position
        = makePosition(Point(0.5f, 0.5f, 0), Vector(0, 0, 1), Color(1, 1, 1, 1), Color(0, 0, 0, 1));
    PhotonMap map(2, 100);

    // Shooting stopped (an abort): done, but neither sorted nor completed.
    map.notifyStart();
    map.storePhotons(&photon, 1, PhotonMap::Caustic);
    map.notifyDone(1);
    EXPECT_FALSE(map.isComplete());
    // Sorted, but the radiance pass skipped.
    while (map.sortTrees() != -1) { }
    EXPECT_FALSE(map.isComplete());

    // A new build from reset() completes, and its search finds the new photons only.
    map.reset();
    EXPECT_FALSE(map.isComplete());
    EXPECT_EQ(map.count(PhotonMap::Caustic), 0);
    EXPECT_EQ(map.count(4), 0);
    const Photon other = makePhoton({0.2f, 0.2f, 0}, Vector(0, 0, -1), Color(1, 1, 1, 1));
    map.storePhotons(&other, 1, PhotonMap::Caustic);
    map.storeRadiancePhotons(&position, 1);
    // Two participants, both registered before either starts.
    auto participant = [&map](int emitted) {
        map.notifyDone(emitted);
        while (map.sortTrees() != -1) { }
        while (map.calcRadianceMap() != -1) { }
    };
    map.notifyStart();
    map.notifyStart();
    std::thread helper(participant, 2);
    participant(1);
    helper.join();
    EXPECT_TRUE(map.isComplete());
    EXPECT_EQ(map.count(4), 3);
    NearPhoton buffer[4];
    float r2 = 10.0f;
    ASSERT_EQ(
        map.findNearestPhotons(buffer, 4, Point(0, 0, 0), r2, PhotonMap::Caustic, nullptr, false),
        1);
    EXPECT_EQ(buffer[0].photon->position.x(), 0.2f);
    EXPECT_EQ(map.count(PhotonMap::Radiance), 1);

    // A second build on the same map after a completed one (radiance positions were freed).
    map.reset();
    map.storeRadiancePhotons(&position, 1);
    map.storePhotons(&photon, 1, PhotonMap::Indirect);
    completeOnOneThread(map, 1);
    EXPECT_TRUE(map.isComplete());
    EXPECT_EQ(map.count(PhotonMap::Radiance), 1);
    EXPECT_EQ(map.photons(PhotonMap::Caustic), nullptr);
}
