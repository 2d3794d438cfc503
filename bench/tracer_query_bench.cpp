// The tracer's ray queries against bare Embree over the same world-space triangles, in one run.
//
// Scene: one object holding a procedural mesh of 1,000,000 triangles (a bumpy torus of 999,998
// triangles over a ground quad of two). Three ray sets, made once with fixed seeds: the primary
// rays of the default camera at 600 x 400 with 16 jittered samples per pixel; shadow rays from
// their hits to a point light; cosine-distributed diffuse rays from the same hits. Each set is
// timed with 1 thread and with all hardware threads, through the tracer (findIntersection, or
// for the shadow rays occludedWithin, the query the renderer's shadow rays make) and through a
// bare rtcIntersect1 / rtcOccluded1 loop with the same near and far values; a second scene adds
// 100 exact test spheres, which the tracer holds as user geometry of the library calling their
// own hit test, as the bare scene does with the same exact sphere test. After the run a table
// gives rays per second of both and their ratio (tracer / bare) per set, and for the shadow rays
// also the occlusion query that names its blocker (occluded); updateIntersector is timed on its
// own.
//
// The speed of a virtual machine drifts by tens of per cent within minutes. Every benchmark runs
// in several repetitions, interleaved at random with those of the others, and the tables take
// each benchmark's best repetition (the highest rate, the shortest render). Even so the best
// rates of the two sides come from different moments, and their ratio moves by a tenth between
// runs. The table's last column therefore measures each ratio again in pairs: both sides take
// every chunk of 1024 rays back to back, so that a slow moment of the machine slows both alike
// (see pairedRatio). The goals are read from that column.
//
// Beside the bare query rate, a real render: the reference scene of the tracer tests at its full
// 640 x 400 with the "Normal" preset, with 1 and with 8 render threads, each a full trace (photon
// map build included) after one warm-up trace at that thread count that builds the intersector,
// the thread objects and the lazily made tables. After the run a second table gives the render's
// time, its ray queries and their rate per render thread, beside the 1-thread diffuse rates of the
// query sets.

#include "scenetestobjects.h"

#include "basetracer_queries.h"
#include "mcpathtracer.h"
#include "meshdata.h"
#include "nodecamera.h"
#include "rendersettings.h"
#include "tracerecords.h"
#include "tracertypes.h"
#include "trianglemesh.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "ltu_params.h"

#include "FacetryMesh.h"

#include "bench_support.h"
#include "reference_scene.h"

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <QDomDocument>
#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace LTTracer;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

constexpr int ImageWidth = 600;
constexpr int ImageHeight = 400;
constexpr int SamplesPerPixel = 16;
constexpr float NearLimit = 0.0001f;
constexpr float NoLimit = 1000000.0f;

// A query of a set: the ray and the record's starting distance.
struct QueryRay
{
    Ray ray;
    float distance;
};

// The torus: major radius 1.2, minor radius 0.4 with bumps, 999 x 500 cells of two triangles;
// the ground: a quad of 20 x 20 at z = -0.45 as two triangles.
Facetry::SharedPointer<Facetry::Mesh> makeMesh()
{
    MeshData data;
    const int around = 999;
    const int across = 500;
    const float pi = 3.14159265f;
    for (int i = 0; i < around; ++i) {
        const float u = 2.0f * pi * float(i) / float(around);
        for (int j = 0; j < across; ++j) {
            const float v = 2.0f * pi * float(j) / float(across);
            const float minor = 0.4f * (1.0f + 0.08f * std::sin(12.0f * u) * std::sin(10.0f * v));
            const float ring = 1.2f + minor * std::cos(v);
            data.addVertex(ring * std::cos(u), ring * std::sin(u), minor * std::sin(v));
        }
    }
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            const int a = i * across + j;
            const int b = ((i + 1) % around) * across + j;
            const int c = ((i + 1) % around) * across + (j + 1) % across;
            const int d = i * across + (j + 1) % across;
            data.addTriangle(a, b, c);
            data.addTriangle(a, c, d);
        }
    }
    // 999 x 500 x 2 = 999,000 torus triangles; the ground adds 2 (one short of a million is
    // close enough: the torus needs a whole number of cells).
    const int g0 = data.addVertex(-10, -10, -0.45f);
    const int g1 = data.addVertex(10, -10, -0.45f);
    const int g2 = data.addVertex(10, 10, -0.45f);
    const int g3 = data.addVertex(-10, 10, -0.45f);
    data.addTriangle(g0, g1, g2);
    data.addTriangle(g0, g2, g3);
    return data.meshPtr();
}

// A test sphere placed in the world, as a path places it: moved by a translation.
struct PlacedSphere
{
    const SceneTest::Sphere *sphere;
    Vector offset;
};

// The bare library scene over the same triangles (12-byte indices, 16-byte vertices) and, when
// given, the spheres as user geometry of the library that calls their own exact hit test: one
// traversal serves every ray.
class BareScene
{
public:
    BareScene(const Facetry::Mesh &mesh, const std::vector<PlacedSphere> &placed = {})
        : spheres(placed)
    {
        device = rtcNewDevice(nullptr);
        scene = rtcNewScene(device);
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto *vertices = static_cast<float *>(rtcSetNewGeometryBuffer(geometry,
            RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 16, std::size_t(mesh.vertexCount())));
        for (int i = 0; i < mesh.vertexCount(); ++i) {
            const auto p = mesh.vertex(i);
            vertices[4 * i] = p[0];
            vertices[4 * i + 1] = p[1];
            vertices[4 * i + 2] = p[2];
            vertices[4 * i + 3] = 0.0f;
        }
        auto *indices = static_cast<unsigned *>(rtcSetNewGeometryBuffer(geometry,
            RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 12, std::size_t(mesh.faceCount())));
        for (int f = 0; f < mesh.faceCount(); ++f) {
            const auto face = mesh.face(f);
            for (int k = 0; k < 3; ++k)
                indices[3 * f + k] = unsigned(face.v(k).idx());
        }
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
        if (!spheres.empty()) {
            RTCGeometry user = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_USER);
            rtcSetGeometryUserPrimitiveCount(user, unsigned(spheres.size()));
            rtcSetGeometryUserData(user, &spheres);
            rtcSetGeometryBoundsFunction(user, &sphereBounds, nullptr);
            rtcSetGeometryIntersectFunction(user, &sphereIntersect);
            rtcSetGeometryOccludedFunction(user, &sphereOccluded);
            rtcCommitGeometry(user);
            rtcAttachGeometry(scene, user);
            rtcReleaseGeometry(user);
        }
        rtcCommitScene(scene);
    }
    ~BareScene()
    {
        rtcReleaseScene(scene);
        rtcReleaseDevice(device);
    }
    BareScene(const BareScene &) = delete;
    BareScene &operator=(const BareScene &) = delete;

    static void sphereBounds(const RTCBoundsFunctionArguments *args)
    {
        const auto &all = *static_cast<const std::vector<PlacedSphere> *>(args->geometryUserPtr);
        const PlacedSphere &placed = all[args->primID];
        const float r = placed.sphere->radius;
        const Point c = placed.sphere->centre + placed.offset;
        args->bounds_o->lower_x = c.x() - r;
        args->bounds_o->lower_y = c.y() - r;
        args->bounds_o->lower_z = c.z() - r;
        args->bounds_o->upper_x = c.x() + r;
        args->bounds_o->upper_y = c.y() + r;
        args->bounds_o->upper_z = c.z() + r;
    }

    // The sphere's own test on the ray taken into its frame, within the ray's near and far
    // values; the distance of a hit, or a negative value.
    static float sphereHit(const PlacedSphere &placed, const RTCRay &ray)
    {
        const Ray objectRay(Point(ray.org_x, ray.org_y, ray.org_z) - placed.offset,
            Vector(ray.dir_x, ray.dir_y, ray.dir_z));
        HitRecord record;
        record.distance = ray.tfar;
        if (!placed.sphere->hit(objectRay, record, -1) || !(record.distance >= ray.tnear))
            return -1.0f;
        return record.distance;
    }

    static void sphereIntersect(const RTCIntersectFunctionNArguments *args)
    {
        if (!args->valid[0])
            return;
        const auto &all = *static_cast<const std::vector<PlacedSphere> *>(args->geometryUserPtr);
        auto *rayHit = reinterpret_cast<RTCRayHit *>(args->rayhit);
        const float t = sphereHit(all[args->primID], rayHit->ray);
        if (!(t >= 0.0f))
            return;
        rayHit->ray.tfar = t;
        rayHit->hit.geomID = args->geomID;
        rayHit->hit.primID = args->primID;
        rayHit->hit.u = 0.0f;
        rayHit->hit.v = 0.0f;
        const PlacedSphere &placed = all[args->primID];
        const Point p = Point(rayHit->ray.org_x, rayHit->ray.org_y, rayHit->ray.org_z)
            + Vector(rayHit->ray.dir_x, rayHit->ray.dir_y, rayHit->ray.dir_z) * t;
        const Vector n(placed.sphere->centre + placed.offset, p);
        rayHit->hit.Ng_x = n.x();
        rayHit->hit.Ng_y = n.y();
        rayHit->hit.Ng_z = n.z();
    }

    static void sphereOccluded(const RTCOccludedFunctionNArguments *args)
    {
        if (!args->valid[0])
            return;
        const auto &all = *static_cast<const std::vector<PlacedSphere> *>(args->geometryUserPtr);
        auto *ray = reinterpret_cast<RTCRay *>(args->ray);
        if (sphereHit(all[args->primID], *ray) >= 0.0f)
            ray->tfar = -std::numeric_limits<float>::infinity();
    }

    static void setUp(RTCRay &out, const Ray &ray, float farLimit)
    {
        out.org_x = ray.origin.x();
        out.org_y = ray.origin.y();
        out.org_z = ray.origin.z();
        out.tnear = NearLimit;
        out.dir_x = ray.direction.x();
        out.dir_y = ray.direction.y();
        out.dir_z = ray.direction.z();
        out.time = 0.0f;
        out.tfar = farLimit;
        out.mask = 0xffffffffu;
        out.id = 0;
        out.flags = 0;
    }

    // The nearest hit's distance and geometric normal; false on a miss.
    bool intersect(const Ray &ray, float farLimit, float &t, Vector &normal) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit query;
        setUp(query.ray, ray, farLimit);
        query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene, &context, &query);
        if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID)
            return false;
        t = query.ray.tfar;
        normal.set(query.hit.Ng_x, query.hit.Ng_y, query.hit.Ng_z);
        return true;
    }
    bool occluded(const Ray &ray, float farLimit) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay query;
        setUp(query, ray, farLimit);
        rtcOccluded1(scene, &context, &query);
        return query.tfar < 0.0f;
    }

    std::vector<PlacedSphere> spheres;
    RTCDevice device;
    RTCScene scene;
};

struct Fixture
{
    Facetry::SharedPointer<Facetry::Mesh> mesh;
    std::unique_ptr<TriangleMesh> shape;
    std::vector<std::unique_ptr<SceneTest::Sphere>> spheres;
    // Mesh alone, and mesh with 100 spheres.
    LTOVNodes::OVNodeGraph plainGraph {nullptr, nullptr};
    LTOVNodes::OVNodeGraph sphereGraph {nullptr, nullptr};
    MCPathTracer plainTracer;
    MCPathTracer sphereTracer;
    // The bare library over the mesh, and over the mesh with the same spheres.
    std::unique_ptr<BareScene> bare;
    std::unique_ptr<BareScene> bareSpheres;
    std::vector<QueryRay> sets[3];
};

Fixture *fixture = nullptr;
const char *const SetNames[3] = {"primary", "shadow", "diffuse"};

void makeRays(Fixture &f)
{
    const ICamera *camera = f.plainTracer.cameraNode()->toICamera();
    std::mt19937 jitter(1);
    std::mt19937 diffuse(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Point light(2.0f, -2.0f, 4.0f);
    for (int y = 0; y < ImageHeight; ++y) {
        for (int x = 0; x < ImageWidth; ++x) {
            for (int s = 0; s < SamplesPerPixel; ++s) {
                Ray ray;
                camera->castRay(ray, float(x - ImageWidth / 2) + unit(jitter),
                    float(y - ImageHeight / 2) + unit(jitter));
                f.sets[0].push_back({ray, NoLimit});
                float t = 0.0f;
                Vector normal;
                if (!f.bare->intersect(ray, NoLimit, t, normal))
                    continue;
                const Point hit = ray(t);
                // Shadow ray: to the light, whose distance is 1 in units of the direction.
                f.sets[1].push_back({Ray(hit, light), 1.0f});
                // Diffuse ray: cosine-distributed about the normal turned towards the viewer.
                if (VAZevir::dotProduct(normal, ray.direction) > 0.0f)
                    normal = -normal;
                normal.normalize();
                Vector t1;
                Vector t2;
                VAZevir::tangentsFromNormal(normal, t1, t2);
                t1.normalize();
                t2 = VAZevir::crossProduct(normal, t1);
                const float r = std::sqrt(unit(diffuse));
                const float phi = 2.0f * 3.14159265f * unit(diffuse);
                const float z = std::sqrt(std::max(0.0f, 1.0f - r * r));
                const Vector direction
                    = t1 * (r * std::cos(phi)) + t2 * (r * std::sin(phi)) + normal * z;
                f.sets[2].push_back({Ray(hit, direction), NoLimit});
            }
        }
    }
}

void setUpFixture()
{
    registerTracerTypes();
    auto *f = new Fixture;
    f->mesh = makeMesh();
    f->shape.reset(new TriangleMesh(nullptr));
    f->shape->setMesh(f->mesh);
    SceneTest::addObject(f->plainGraph, f->shape.get(), 0, 0, 0);
    SceneTest::addObject(f->sphereGraph, f->shape.get(), 0, 0, 0);
    std::mt19937 place(2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<PlacedSphere> placed;
    for (int i = 0; i < 100; ++i) {
        f->spheres.emplace_back(new SceneTest::Sphere(Point(0, 0, 0), 0.05f + 0.1f * unit(place)));
        const float x = -2.0f + 4.0f * unit(place);
        const float y = -1.0f + 3.0f * unit(place);
        const float z = -0.3f + 1.3f * unit(place);
        SceneTest::addObject(f->sphereGraph, f->spheres.back().get(), x, y, z);
        placed.push_back({f->spheres.back().get(), Vector(x, y, z)});
    }
    for (MCPathTracer *tracer : {&f->plainTracer, &f->sphereTracer}) {
        tracer->setGraph(tracer == &f->plainTracer ? &f->plainGraph : &f->sphereGraph);
        tracer->update();
        tracer->updateIntersector();
    }
    f->bare.reset(new BareScene(*f->mesh));
    f->bareSpheres.reset(new BareScene(*f->mesh, placed));
    makeRays(*f);
    fixture = f;
}

// The share of a set that thread t of n works on.
void range(const benchmark::State &state, std::size_t size, std::size_t &begin, std::size_t &end)
{
    const std::size_t n = std::size_t(state.threads());
    const std::size_t t = std::size_t(state.thread_index());
    begin = size * t / n;
    end = size * (t + 1) / n;
}

// The tracer's queries of rays[begin, end); for the shadow rays (set 1) occludedWithin, or
// occluded (which names the blocker) when named is set. hit is the thread's one record, as a
// render thread keeps its own: only the limit is set per ray.
int tracerRange(const MCPathTracer &tracer, const std::vector<QueryRay> &rays, std::size_t begin,
    std::size_t end, int set, bool named, HitRecord &hit)
{
    int found = 0;
    for (std::size_t i = begin; i < end; ++i) {
        hit.distance = rays[i].distance;
        if (set != 1)
            found += tracer.findIntersection(rays[i].ray, hit);
        else if (named)
            found += tracer.occluded(rays[i].ray, hit);
        else
            found += tracer.occludedWithin(rays[i].ray, rays[i].distance);
    }
    return found;
}

// The bare library's queries of rays[begin, end) with the tracer's near and far values.
int bareRange(const BareScene &bare, const std::vector<QueryRay> &rays, std::size_t begin,
    std::size_t end, int set)
{
    int found = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (set == 1) {
            // The tracer's occlusion limit: the record's distance less 0.0001.
            found += bare.occluded(rays[i].ray, rays[i].distance - NearLimit);
        } else {
            float t = 0.0f;
            Vector normal;
            found += bare.intersect(rays[i].ray, rays[i].distance, t, normal);
        }
    }
    return found;
}

void tracerQueries(benchmark::State &state, int set, bool spheres, bool named = false)
{
    const MCPathTracer &tracer = spheres ? fixture->sphereTracer : fixture->plainTracer;
    const std::vector<QueryRay> &rays = fixture->sets[set];
    std::size_t begin = 0;
    std::size_t end = 0;
    range(state, rays.size(), begin, end);
    HitRecord hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(tracerRange(tracer, rays, begin, end, set, named, hit));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(end - begin));
}

void bareQueries(benchmark::State &state, int set, bool spheres)
{
    const BareScene &bare = spheres ? *fixture->bareSpheres : *fixture->bare;
    const std::vector<QueryRay> &rays = fixture->sets[set];
    std::size_t begin = 0;
    std::size_t end = 0;
    range(state, rays.size(), begin, end);
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRange(bare, rays, begin, end, set));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(end - begin));
}

// The ratios of the table, measured in pairs. The best repetitions of separate benchmarks still
// compare the two sides at different moments, and on a shared machine the speed of a thread can
// change by a fifth between them. Here every thread goes through its share of a set in chunks of
// PairChunk rays, each chunk through both sides back to back (the tracer first in even chunks,
// the library first in odd ones), and adds up the time of each side. The ratio of a round is the
// library's time over the tracer's (the tracer's rate over the library's); the table gives the
// median of PairRounds rounds.
constexpr std::size_t PairChunk = 1024;
constexpr int PairRounds = 7;

struct PairedTimes
{
    double tracer = 0.0;
    double bare = 0.0;
};

void pairedShare(int set, bool spheres, bool named, std::size_t begin, std::size_t end,
    PairedTimes &times, int &found)
{
    const MCPathTracer &tracer = spheres ? fixture->sphereTracer : fixture->plainTracer;
    const BareScene &bare = spheres ? *fixture->bareSpheres : *fixture->bare;
    const std::vector<QueryRay> &rays = fixture->sets[set];
    HitRecord hit;
    bool tracerFirst = true;
    for (std::size_t chunk = begin; chunk < end; chunk += PairChunk) {
        const std::size_t last = std::min(end, chunk + PairChunk);
        for (int side = 0; side < 2; ++side) {
            const bool tracerSide = (side == 0) == tracerFirst;
            const auto start = BenchSupport::Clock::now();
            found += tracerSide ? tracerRange(tracer, rays, chunk, last, set, named, hit)
                                : bareRange(bare, rays, chunk, last, set);
            (tracerSide ? times.tracer : times.bare) += BenchSupport::secondsSince(start);
        }
        tracerFirst = !tracerFirst;
    }
}

double pairedRatio(int set, bool spheres, bool named, int threads)
{
    const std::size_t size = fixture->sets[set].size();
    std::vector<double> ratios;
    for (int round = 0; round < PairRounds; ++round) {
        std::vector<PairedTimes> times(static_cast<std::size_t>(threads));
        std::vector<int> found(std::size_t(threads), 0);
        // Thread t's share of the set, the calling thread taking the first.
        const auto share = [&](int t) {
            pairedShare(set, spheres, named, size * std::size_t(t) / std::size_t(threads),
                size * std::size_t(t + 1) / std::size_t(threads), times[std::size_t(t)],
                found[std::size_t(t)]);
        };
        std::vector<std::thread> workers;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(share, t);
        share(0);
        for (std::thread &worker : workers)
            worker.join();
        PairedTimes total;
        for (const PairedTimes &share : times) {
            total.tracer += share.tracer;
            total.bare += share.bare;
        }
        benchmark::DoNotOptimize(found.data());
        ratios.push_back(total.tracer > 0.0 ? total.bare / total.tracer : 0.0);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

void updateIntersectorTime(benchmark::State &state)
{
    MCPathTracer &tracer = fixture->plainTracer;
    for (auto _ : state) {
        state.PauseTiming();
        // Any event other than a value change makes the structures and the intersector stale.
        tracer.notify(nullptr, LTNodes::NodeSubscriber::NodeAdded);
        tracer.update();
        state.ResumeTiming();
        tracer.updateIntersector();
    }
}

// The reference scene opened as the application opens a project: the node graph with its stored
// uids and links, the graph attached to the tracer, then the stored tracer settings. Renders
// through the scene's camera node into a buffer of Qt's 32-bit RGB layout.
class ReferenceRender
{
public:
    static constexpr int Width = 640;
    static constexpr int Height = 400;

    // False, with a message, when the file cannot be read or the scene has no camera.
    bool load()
    {
        if (!BenchSupport::loadReferenceScene(root, tracer))
            return false;
        VAZevir::IParameterContainer *camera = tracer.cameraNode()->paramContainer();
        camera->setIntParam(QStringLiteral("pixWidth"), Width);
        camera->setIntParam(QStringLiteral("pixHeight"), Height);
        image.assign(std::size_t(Width) * std::size_t(Height) * 4, 0);
        return true;
    }
    ~ReferenceRender() { tracer.setGraph(nullptr); }

    void setThreads(int threads)
    {
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), threads);
    }
    // A full trace through the camera node: the photon map is built anew every time.
    bool render() { return tracer.trace(image.data(), Bgr32, Width * 4, Normal, nullptr) == 0; }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    MCPathTracer tracer;
    std::vector<unsigned char> image;
    // The thread count of the last trace; 0 before the first.
    int warmThreads = 0;
};

ReferenceRender *referenceRender = nullptr;

// Real time per full render at state.range(0) render threads, and the render's ray queries.
void renderReference(benchmark::State &state)
{
    if (!referenceRender) {
        referenceRender = new ReferenceRender;
        if (!referenceRender->load()) {
            delete referenceRender;
            referenceRender = nullptr;
            state.SkipWithError("the reference scene does not load");
            return;
        }
    }
    ReferenceRender &scene = *referenceRender;
    const int threads = int(state.range(0));
    // The warm-up trace builds the intersector (on the first trace), the moon's texture of the
    // sky, and the render and shooting threads and the photon map's memory for this thread count;
    // the next trace at the same count finds them made.
    if (threads != scene.warmThreads) {
        scene.setThreads(threads);
        if (!scene.render()) {
            state.SkipWithError("the trace fails");
            return;
        }
        scene.warmThreads = threads;
    }
    std::uint64_t queries = 0;
    for (auto _ : state) {
        if (!scene.render()) {
            state.SkipWithError("the trace fails");
            return;
        }
        queries += scene.tracer.rayQueriesOfLastTrace();
    }
    state.counters["queries"]
        = benchmark::Counter(double(queries), benchmark::Counter::kAvgIterations);
    state.counters["threads"] = double(threads);
}

// Collects rays per second by benchmark name and thread count, then prints the ratios; a failed
// case's rows print as failed, and finish() names it last.
class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        BestTimeReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred
                || hasFailed(runKey(run)))
                continue;
            if (run.run_name.function_name == "render/reference") {
                const auto threads = run.counters.find("threads");
                const auto queries = run.counters.find("queries");
                if (run.iterations > 0 && threads != run.counters.end()
                    && queries != run.counters.end()) {
                    const Render render {
                        run.real_accumulated_time / double(run.iterations), queries->second.value};
                    const auto known = renders.find(int(threads->second.value));
                    if (known == renders.end() || render.seconds < known->second.seconds)
                        renders[int(threads->second.value)] = render;
                }
                continue;
            }
            const auto counter = run.counters.find("items_per_second");
            if (counter != run.counters.end()) {
                double &best = rates[{run.run_name.function_name, int(run.threads)}];
                best = std::max(best, counter->second.value);
            }
        }
    }

    // The table: per set and thread count the best rates of the benchmarks above and their
    // ratio, then the ratio measured in pairs (pairedRatio), which the goals are read from.
    void printRatios(int allThreads) const
    {
        std::printf("\n%-28s %8s %16s %16s %8s %8s\n", "ray set", "threads", "tracer rays/s",
            "bare rays/s", "best", "paired");
        for (const bool spheres : {false, true}) {
            const char *scene = spheres ? "spheres:100" : "spheres:0";
            // The rows of the sets, then the shadow rays through the query that names the blocker.
            for (int row = 0; row < 4; ++row) {
                const int set = row < 3 ? row : 1;
                const bool named = row == 3;
                const char *side = named ? "/tracer-named" : "/tracer";
                for (int threads : {1, allThreads}) {
                    const std::string name = std::string(SetNames[set]) + "/" + scene;
                    const std::string label = named ? name + " (named)" : name;
                    if (printFailed(label + ", threads " + std::to_string(threads),
                            {name + side, name + "/bare"}, "", BenchSupport::RatioSpacing::None))
                        continue;
                    const auto tracer = rates.find({name + side, threads});
                    const auto bare = rates.find({name + "/bare", threads});
                    if (tracer == rates.end() || bare == rates.end())
                        continue;
                    std::printf("%-28s %8d %16.0f %16.0f %8.3f %8.3f\n", label.c_str(), threads,
                        tracer->second, bare->second, tracer->second / bare->second,
                        pairedRatio(set, spheres, named, threads));
                    std::fflush(stdout);
                }
            }
        }
    }

    // The render beside the query rates: its figures at 1 and 8 threads, the 1-thread diffuse
    // rates of both scenes, the render's rate per thread over the tracer's diffuse rate without
    // spheres, and the speed-up of 8 threads.
    void printRender() const
    {
        if (printFailed("reference scene render", {"render/reference"}, ""))
            return;
        if (renders.empty())
            return;
        std::printf("\nreference scene, %d x %d, Normal\n", ReferenceRender::Width,
            ReferenceRender::Height);
        std::printf("%8s %12s %16s %16s %20s\n", "threads", "s/render", "ray queries", "queries/s",
            "queries/s/thread");
        for (const auto &entry : renders) {
            const Render &render = entry.second;
            const double rate = render.queries / render.seconds;
            std::printf("%8d %12.3f %16.0f %16.0f %20.0f\n", entry.first, render.seconds,
                render.queries, rate, rate / double(entry.first));
        }
        const auto diffuse = [this](const char *name) {
            const auto rate = rates.find({std::string("diffuse/") + name, 1});
            return rate == rates.end() ? 0.0 : rate->second;
        };
        const double plain = diffuse("spheres:0/tracer");
        std::printf("diffuse rays/s at 1 thread, tracer (bare): spheres:0 %.0f (%.0f), "
                    "spheres:100 %.0f (%.0f)\n",
            plain, diffuse("spheres:0/bare"), diffuse("spheres:100/tracer"),
            diffuse("spheres:100/bare"));
        const auto one = renders.find(1);
        if (one != renders.end() && plain > 0.0) {
            std::printf("render queries/s/thread at 1 thread / diffuse spheres:0 tracer: %.3f\n",
                one->second.queries / one->second.seconds / plain);
        }
        const auto eight = renders.find(8);
        if (one != renders.end() && eight != renders.end()) {
            std::printf("render speed-up at 8 threads (time 1 / time 8): %.2f\n",
                one->second.seconds / eight->second.seconds);
        }
    }

    std::map<std::pair<std::string, int>, double> rates;
    // Seconds per render and ray queries per render, by render thread count.
    struct Render
    {
        double seconds;
        double queries;
    };
    std::map<int, Render> renders;
};

} // namespace

int main(int argc, char **argv)
{
    // Three repetitions: the query sets' 26 runs and the renders take minutes with more.
    BenchSupport::initialize(argc, argv, 3);
    setUpFixture();
    std::printf("rays: primary %zu, shadow %zu, diffuse %zu; traced triangles %d\n",
        fixture->sets[0].size(), fixture->sets[1].size(), fixture->sets[2].size(),
        fixture->mesh->faceCount());
    // Both sides answer the same: the nearest distance of every primary ray of the sphere scene.
    int agree = 0;
    const std::vector<QueryRay> &primary = fixture->sets[0];
    for (const QueryRay &query : primary) {
        HitRecord hit;
        hit.distance = query.distance;
        const bool tracerHit = fixture->sphereTracer.findIntersection(query.ray, hit);
        float t = 0.0f;
        Vector normal;
        const bool bareHit = fixture->bareSpheres->intersect(query.ray, query.distance, t, normal);
        agree += tracerHit == bareHit && (!tracerHit || std::fabs(hit.distance - t) <= 1e-4f * t);
    }
    std::printf(
        "sphere scene: tracer and bare agree on %d of %zu primary rays\n", agree, primary.size());
    const int allThreads = int(std::max(1u, std::thread::hardware_concurrency()));

    for (int set = 0; set < 3; ++set) {
        const std::string name(SetNames[set]);
        for (const bool spheres : {false, true}) {
            const std::string prefix = name + (spheres ? "/spheres:100" : "/spheres:0");
            benchmark::RegisterBenchmark((prefix + "/bare").c_str(),
                [set, spheres](benchmark::State &state) { bareQueries(state, set, spheres); })
                ->Threads(1)
                ->Threads(allThreads)
                ->MinTime(0.25)
                ->UseRealTime();
            benchmark::RegisterBenchmark((prefix + "/tracer").c_str(),
                [set, spheres](benchmark::State &state) { tracerQueries(state, set, spheres); })
                ->Threads(1)
                ->Threads(allThreads)
                ->MinTime(0.25)
                ->UseRealTime();
            if (set == 1) {
                benchmark::RegisterBenchmark((prefix + "/tracer-named").c_str(),
                    [spheres](benchmark::State &state) { tracerQueries(state, 1, spheres, true); })
                    ->Threads(1)
                    ->Threads(allThreads)
                    ->MinTime(0.25)
                    ->UseRealTime();
            }
        }
    }
    benchmark::RegisterBenchmark("updateIntersector", &updateIntersectorTime)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // One render per repetition is enough: one takes seconds, and each is timed whole.
    benchmark::RegisterBenchmark("render/reference", &renderReference)
        ->ArgName("threads")
        ->Arg(1)
        ->Arg(8)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(allThreads);
    reporter.printRender();
    delete referenceRender;
    benchmark::Shutdown();
    return reporter.finish();
}
