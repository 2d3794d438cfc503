#pragma once

// The tracer's interface, its settings and their owner: the header through which the rest of
// the system reaches the tracer.

#include "boxtree.h"
#include "bvh.h"
#include "cpuinfo.h"
#include "itracer.h"
#include "rayquerycount.h"
#include "rendersettings.h"
#include "tracercallback.h"
#include "tracerecords.h"

#include "ltn_nodepublisher.h"
#include "ltu_params.h"
#include "ltu_transform.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QThreadPool>
#include <QVector>

#include <atomic>
#include <memory>
#include <cstdint>
#include <vector>

class Ground;

namespace LTTracer {

class SceneIntersector;

class Filter;
class IEnvironmentLight;
class LightProbe;
class LocalScatterProps;
class NodeCamera;
class NodeMaterial;
class PhotonContext;
class PhotonMap;
class PhotonShootThread;
class RenderThread;
class SkyLight;
class TraceContext;

// Moves the tile cursor (cx, cy) one step of the spiral from the grid's centre: to the
// neighbour nearest the centre that is neither handed out nor synthesized (right, up, left, down
// win ties in that order), or, when there is none, to the tile mirrored through the centre.
void next_tile(const unsigned char *map, int *cx, int *cy, int tilesX, int tilesY);
// Offers tile (x, y) as the next step: it replaces the best so far when it lies in the grid, is
// free and is strictly nearer the centre (squared integer distance).
void check_pos(const unsigned char *map, int x, int y, int tilesX, int tilesY, int *bestDistance,
    int *bestX, int *bestY);

// An object the triangle library holds, as a query reads it: the path a hit on it names and a
// copy of the world-to-object matrix of the path's frame (its first knot's transform; none for a
// path without knots), kept beside it so that a hit reads one small record: one cache line. The
// kind of the matrix says which of its terms can be left out: a frame that only moves (the 3 x 3
// part is the identity) or only scales along the axes and moves (no translation term -0) takes
// points into the object's frame with the matrix's own non-zero products, which give the same
// floats for finite points; vectors always take the whole matrix. For a mesh,
// whether its triangles are its faces (see SceneIntersector::trianglesAreFaces).
struct alignas(64) TracedObject
{
    enum Frame : unsigned char { World, Moved, Scaled, General };

    // A world point, vector or ray in the object's frame: for points the frame's own arithmetic
    // on the kept copy, where the terms left out are products with zero (and the factors left out
    // ones).
    VAZevir::Point toObject(const VAZevir::Point &p) const;
    VAZevir::Vector toObject(const VAZevir::Vector &v) const;
    VAZevir::Ray toObject(const VAZevir::Ray &ray) const;

    const LTOVNodes::TransformPath *path;
    Frame frame;
    bool trianglesAreFaces;
    float matrix[3][4];
};

// The tracer's settings, world objects and scene attachment, shared by every tracing method.
//
// Ownership: the tracer owns its "basetracer" container (whose parameters write the fields of
// the live RenderParams record directly), the light probe, the procedural sky and the ground,
// which add their lists to that container, the background image, the default air material (a
// material node of uid -1, the air until setAir names another) and the DefaultCallback it
// creates while it is marked to (until setCallback is called). The attached graph, a callback
// given by setCallback and an air material given by setAir are not owned. The attached root
// graph holds the tracer as its ITracer pointer (OVNodeGraph::setTracer) until another graph is
// attached or the tracer dies.
//
// The scene structures (the object trees, the spot tree, the traced-shape tree, the triangle
// intersector and the light and volume lists) are derived from the attached graph's
// transformation paths and point into them; they are current after update and updateIntersector
// until setGraph or a graph notification makes them stale. A values-changed notification (event
// 6, sent when a light's colour or intensity or a material's emission changes) leaves the paths
// and trees as they are and makes only the light list stale: update then walks the paths once
// more for the lights and their powers.
//
// Threads: settings, the graph and the world objects change on the interface thread between
// traces (numeric parameters guard their values with their own locks); render threads only read
// them. The abort flag is guarded by its own lock and may be set from any thread; the progress
// record has its own mutex.
//
// The scene lock (a read-write lock) keeps rebuilds from running under queries: a trace holds it
// for writing while it brings the paths and structures up to date, then for reading until its
// render threads end; update, updateIntersector, setGraph and the tree rebuild of findBoxes take
// it for writing. Picks and snaps (findClosestObject, findBoxes, the snapping operations) never
// wait for it: when a render holds it they answer from the structures as they are if these are
// current, without updating the graph's paths or rebuilding, and otherwise find nothing; while an
// update holds it they find nothing. The render threads' queries (findIntersection, occluded,
// occludedByShadowCastingObject) take no lock: they run only under the trace's read lock.
//
// A trace renders in tiles on the tracer's own thread pool (see trace). One trace per tracer at
// a time. Lock order: the scene lock, then the abort lock, the tile lock or the statistics lock
// (never two of these), then the progress record's mutex.
class BaseTracer : public ITracer, public LTNodes::NodeSubscriber
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::BaseTracer)
    // The render threads read the image size of the trace.
    friend class RenderThread;
    // The shooting threads fill the tracer's photon map.
    friend class PhotonShootThread;

public:
    BaseTracer();
    ~BaseTracer() override;

    BaseTracer(const BaseTracer &) = delete;
    BaseTracer &operator=(const BaseTracer &) = delete;

    // ITracer.
    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;
    // Writes the defaults into the live record without notifications, resets the light probe and
    // the sky, tells every listener of the container that everything changed, and empties the
    // background file name (which drops the background image). The background transparency and
    // the ground keep their values.
    int setDefaults() override;
    // Ends the tracer's ownership of a callback for good: a DefaultCallback it created is
    // deleted, and it never creates one again.
    int setCallback(ITracerCallback *cb) override;
    int setAir(const BaseMaterial *m) override;
    int setSceneTime(float a, float b) override;
    // Renders the attached graph through camera (or the camera node's model) into buffer in the
    // layout cs; q other than -1 and the current quality renders with that level's preset on the
    // trace's own copy of the settings (the live settings are never written). 0 after the
    // render, also when aborted (unsynthesized tiles keep their previous output). -1, nothing
    // changed, without a graph, without a camera, without a buffer, for a camera smaller than
    // 1 x 1 pixel or a cs outside 0..3; -1 after the graph's onTraceStop when its onTraceStart
    // fails. Holds the scene lock for writing while it updates the structures, then for reading
    // until the render ends.
    int trace(unsigned char *buffer, ColorSpace cs, int rowStride, RenderQuality q,
        const ICamera *camera) override;
    // Whether a trace's render threads may be reading the scene: true from the moment a trace
    // has brought its structures up to date (its own update of the paths runs before) until its
    // render threads, the photon shooting included, have ended. Nodes that would replace geometry
    // under the render threads (a path update from a viewport refresh during a render) ask it
    // and defer their rebuild. Any thread.
    bool renderThreadsRunning() const { return m_renderThreadsRunning.load(); }
    // Asks a running trace to stop: the render threads take no further tile and tile tracing
    // stops within a row; trace then returns 0. Any thread; takes the abort lock. A flag set
    // before a trace has no effect (trace clears it).
    void abortTrace() override;
    // When the structures are stale and a graph is attached: brings the graph's paths up to
    // date, writes each light's power into its path, rebuilds the light and volume lists, the
    // scene-view tree (flags "S"), the render tree (flags "R", whose box becomes the scene box)
    // and the spot tree, and marks the structures and the light list current. When only the
    // light list is stale, it alone is rebuilt, with the powers, over the paths as they are.
    // Without a graph the lists are emptied and the structures stay stale. Does not wait: while
    // a render or another update holds the scene lock it changes nothing. Always 0.
    int update() override;
    // The pick: with one record, the nearest hit over the scene-view tree (flags holding "S"),
    // the render tree ("R") and the spot tree (the spot flag), as far as the structures are
    // current; value has no effect. Does not update (callers call update first). 0 without a
    // graph, with stale structures or while an update holds the scene lock.
    int findClosestObject(const VAZevir::Ray &ray, HitRecord &hit,
        QFlags<LTOVNodes::VisibilityFlags> flags, float value) const override;
    // Snaps p1 to the corners or centres of the boxes near p0 + delta (point mode) or each
    // stepped axis to a face or centre plane of such a box (align mode, SnapAlign), as far as
    // steps, the capture tolerance of a quarter step and radius allow. Objects of the ignored
    // graphs, locked objects and cameras are never targets. Returns p1 unchanged, outputs
    // untouched, without a graph or when nothing qualifies.
    VAZevir::Point snapToObjects(const VAZevir::Point &p0, const VAZevir::Point &p1,
        const VAZevir::Vector &delta, QFlags<LTOVNodes::SnapFlag> flags, const float *steps,
        float radius, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *ignore) const override;
    // The same for a move of fixed direction: t (the correction, in units of delta, of the move
    // p0 + (1 + t) * delta; 1000000 when nothing snapped yet) becomes the correction that puts
    // the moved point on the nearest target. Axes moved off an earlier snap are released.
    void snapToObjectsAlongDelta(const VAZevir::Point &p0, float &t, const VAZevir::Vector &delta,
        QFlags<LTOVNodes::SnapFlag> flags, const float *steps, float radius, float *snapped,
        LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *ignore) const override;
    LTOVNodes::OVNodeGraph *graph() const override;
    // Detaches the previous graph (clears its tracer pointer, stops listening to it), attaches
    // graph: names it "Root", gives it this tracer, finds its camera node or adds a sub-graph
    // "Camera" with a new one, updates its transformation paths and listens to it. Then hands the
    // graph to the ground and returns update().
    int setGraph(LTOVNodes::OVNodeGraph *graph) override;
    // The render tree's box of the last update; takes the scene lock for reading (a trace that
    // holds it reads the box as it prepares).
    VAZevir::BoundingBox sceneBox() const override;
    // The box the environment's photons are aimed at, as of the last update: the world boxes of
    // the objects the render tree holds, without the scene's ground (a plane meant to reach the
    // horizon, whose size says nothing about where the light matters), widened on every side by
    // half its largest extent; the scene box itself when the ground is all there is. Empty when
    // the scene box is. Read without the scene lock: by a trace, which holds it.
    const VAZevir::BoundingBox &photonTargetBox() const { return m_photonTargetBox; }
    // The current environment light's two light directions, turned by "envLightRot" when an
    // angle is not (nearly) zero; false, vectors untouched, without a light or directions.
    bool envLightDirections(VAZevir::Vector &first, VAZevir::Vector &second) const override;
    // A latitude-longitude picture of the current environment light (row 0 looks along -z, the
    // last row along +z; column 0 at azimuth pi, falling across the row), gamma 1 / 2.2, in a
    // new array the caller releases with delete[]. Prepares the light's data first (onTraceStart),
    // so it is refused, null, while a trace runs; a trace that starts meanwhile waits for it.
    // Null without a light or for a width or height below 1.
    unsigned char *envLightTexture(int width, int height, int rowStride) const override;
    // The sky's colours along the two light directions of envLightDirections. False, both colours
    // untouched, when there are no light directions to look along. The sky is prepared first
    // (its power set to "lightBright", then onTraceStart), so the colours follow its current
    // settings even before the first trace; while a trace runs it is not touched and is read as
    // that trace prepared it, or both colours are black when it was never prepared.
    bool envLightColors(VAZevir::Color &first, VAZevir::Color &second) override;
    const QImage *backgroundImage() const override;

    // The background image seen by a ray that left the scene: when an image is loaded, adds its
    // pixel under the ray's screen position (the camera's inverse projection, or ctx.pixel when
    // the camera cannot invert rays), linearised by the 2.2 table and times ctx.weight, and
    // returns true. The image is stretched over the frame, centre on centre, and mirrored beyond
    // its edges. False, nothing added, without an image. Only reads; render threads call it at
    // once.
    bool backgroundImageHit(const VAZevir::Ray &ray, TraceContext &ctx) const;

    // NodeSubscriber: ValuesChanged makes the light list stale (a light's power may have
    // changed); every other event makes all the scene structures stale. The destruction of the
    // attached graph or of its camera node makes the tracer forget it (a graph must not die
    // while a trace runs). Takes no lock.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

    // When stale: rebuilds what the renderer traces against from the paths that are active,
    // seen in renders, reflections or refractions or cast shadows, and have a shape. With the
    // triangle-intersection library, meshes go into it as world-space triangles (faces of more
    // than four corners as their first quad) and analytic shapes by their world boxes (a shape
    // whose box is not finite goes into the traced-shape tree instead); without it (or when the
    // library fails, with a warning) every such path goes into that tree. Also decides
    // allCastShadows. Waits for a running render to end. Expects current paths (update first).
    void updateIntersector();

    // The nearest hit closer than hit.distance over everything traced; the record gets
    // distance, path, and for triangles face, quadHalf, baryU, baryV and the object-frame point
    // (the shape's own fields are left to its refinement). On equal distances an analytic
    // shape's hit stays. False, record untouched, without a hit.
    // Inline, like occludedWithin: both are defined in basetracer_queries.h, which the sources
    // that trace rays include.
    inline bool findIntersection(const VAZevir::Ray &ray, HitRecord &hit) const;
    // The nearest hit within hit.distance on an object whose flags hold all of flags, objects
    // without them being passed through; the distance is measured from the ray's origin.
    bool findIntersection(
        const VAZevir::Ray &ray, HitRecord &hit, QFlags<LTOVNodes::VisibilityFlags> flags) const;
    // Whether a blocker lies closer than hit.distance (triangles: closer than hit.distance -
    // 0.0001); the record then holds that blocker's distance and path.
    bool occluded(const VAZevir::Ray &ray, HitRecord &hit) const;
    // The answer of occluded for a record of distance limit, without naming the blocker: the
    // shadow rays' query, which needs no more (over meshes alone the two can differ for a
    // triangle within a few float steps of the limit, see SceneIntersector::blocked).
    inline bool occludedWithin(const VAZevir::Ray &ray, float limit) const;
    // Whether a blocker carrying "CS" lies within hit.distance; the record then holds its
    // distance (from the ray's origin) and path.
    bool occludedByShadowCastingObject(const VAZevir::Ray &ray, HitRecord &hit) const;
    // Appends the scene-view boxes of objects with a corner within radius of point, cameras and
    // the objects of the ignored graphs (may be null) left out. Brings the graph's paths up to
    // date and rebuilds the scene-view tree when the structures are stale (they stay stale),
    // unless a render holds the scene lock (see the class comment). The pointers stay valid until
    // the next rebuild.
    void findBoxes(const VAZevir::Point &point, float radius, QVector<const BvhBox *> &out,
        const QList<LTOVNodes::OVNodeGraph *> *ignore = nullptr) const;

    // The light-emitting objects of the last update (each with its power in its path), their
    // number, and the objects that scatter in their volume. Read by the render threads.
    const QList<const LTOVNodes::TransformPath *> &lights() const { return m_lights; }
    int lightCount() const { return m_lightCount; }
    const QList<const LTOVNodes::TransformPath *> &volumes() const { return m_volumes; }
    // Whether every traced object casts shadows, as of the last updateIntersector.
    bool allCastShadows() const { return m_allCastShadows; }
    bool structuresCurrent() const { return m_structuresCurrent; }
    // Whether the light list and the lights' powers reflect the graph's values.
    bool lightsCurrent() const { return m_lightsCurrent; }
    bool intersectorCurrent() const { return m_intersectorCurrent; }

    // Reacts to a changed parameter of the container (any list's, the light probe's, the sky's and
    // the ground's included), or re-applies every derived state when p is null: the quality
    // preset, the active states of the photon, environment and ambient parameters and of the
    // probe's and sky's lists, the current environment light, the ground, the background image.
    void paramChanged(VAZevir::Parameter *p);

    // The live settings record.
    const RenderParams &renderParams() const { return m_params; }
    // The settings of the current (or last) trace.
    const RenderParams &traceParams() const { return m_traceParams; }
    // The clipped render region of the current trace, or null when the whole image is rendered.
    const int *renderRegion() const { return m_hasRenderRegion ? m_renderRegion : nullptr; }
    // The ray queries (nearest hits and occlusions) of the render and photon-shooting threads of
    // the last trace, photon map build included; 0 before the first trace. Each thread adds its
    // count when its run ends, so a running trace reads the runs finished so far.
    std::uint64_t rayQueriesOfLastTrace() const { return m_traceRayQueries.load(); }

    // Photon shooting. buildPhotonMap builds the photon map of the trace from the light list and
    // the environment light on the calling thread's behalf: the environment light of the trace,
    // when it has a power estimate and there is a box to aim its photons at (photonTargetBox),
    // takes part with that power (its photon power). It sizes the map from the image size and
    // "photonMapSize", reuses the map's memory when the sizes and the thread count are
    // unchanged, runs one shooting thread per render thread on the tracer's own pool (idle while
    // it shoots, with room for all of them) and waits for them. The threads share the build's
    // batches of paths and store them in batch order, so the map does not depend on the number
    // of threads. A build that does not complete (aborted) deletes the map, and so does a build
    // without a source of power. Always 0. Called by trace with the scene lock held for reading.
    int buildPhotonMap();
    // The complete photon map of the trace, or null (none built, photon maps off, build aborted
    // or no light). A complete map may hold no photon at all (no light sent one to a surface);
    // photon lighting then adds nothing and looks nothing up. Only read while the render threads
    // run.
    const PhotonMap *photonMap() const { return m_photonMap; }
    // Follows one photon path from the world ray: deposits it at its non-specular hits, stages
    // radiance positions at one in eight deposits (unless radianceFull), and scatters it on
    // through copies of ctx with Russian roulette. 0 when the path ended, -1 as soon as a staging
    // buffer of ctx is full (the caller hands the buffers over). scale is the emission scale of
    // the path's light.
    int tracePhoton(
        const VAZevir::Ray &ray, PhotonContext &ctx, float scale, bool radianceFull) const;
    // Sets ctx.power to the emission of the light at ctx's emission ray, times scale; black when
    // the light's own shape is not hit again there or has no material provider.
    void calculatePhotonColor(PhotonContext &ctx, float scale) const;
    // Appends a photon to staging array map (0 to 2) of ctx; true when that array is then full
    // (nothing is written to a full array).
    static bool storePhoton(PhotonContext &ctx, int map, const VAZevir::Point &point,
        const VAZevir::Color &power, const VAZevir::Vector &direction);
    // Appends a radiance position with the summed total scatter factors of props' reflecting
    // (reflectance) and other (transmittance) entries; true when the radiance buffer is then full.
    static bool storeRadiancePhoton(PhotonContext &ctx, const VAZevir::Point &point,
        const VAZevir::Vector &normal, const LocalScatterProps &props);

    // The allocations of one trace for an image of width x height: the default callback when
    // marked, a new filter for "filteringMode", the colour buffer (anew when missing or the
    // filter's extent changed), the tile map and the render threads when missing. Expects the
    // trace's settings, tile grid and thread count to be set. Always 0.
    int initTracer(int width, int height);
    // Traces the w x h pixels at (x, y) into their blocks of the colour buffer (and the alpha
    // bytes of the output) with render thread index's scratch slice. Negative stops the thread.
    virtual int traceTile(int x, int y, int w, int h, int index) = 0;
    // Builds the w x h output pixels at (x, y) from the colour buffer, merges the statistics
    // and reports progress. 0.
    virtual int synthesizeTile(int x, int y, int w, int h);
    // Hands out the next tile of the spiral: 0 with its pixel rectangle, -1 when every tile of
    // the trace has been handed out. Takes the tile lock.
    int getNextTile(int *x, int *y, int *w, int *h);
    // Counts the traced tile at (x, y) into the readiness counters of its neighbourhood (after
    // the border copies of an edge tile) and writes the pixel origins of the tiles that became
    // ready into ready (room for 25 pairs); returns their number. Takes the tile lock.
    int onTileTraced(int x, int y, int w, int h, int *ready);
    // Whether a trace has been asked to stop; takes the abort lock.
    bool isAborted() const;
    // The progress record.
    const TraceStat &traceStat() const { return m_traceStat; }
    // The callback progress goes to; null when none.
    ITracerCallback *callback() const { return m_callback; }
    // Whether that callback is a DefaultCallback the tracer created and owns.
    bool ownsCallback() const { return m_ownsCallback; }
    const BaseMaterial *air() const { return m_air; }
    float sceneTime(int index) const { return m_sceneTime[index == 0 ? 0 : 1]; }
    // Whether meshes are traced through the triangle-intersection library. Set at construction
    // from the processor's features; tests and callers may switch the library off (or on again),
    // which makes the intersector stale.
    bool libraryUsable() const { return m_libraryUsable; }
    void setLibraryUsable(bool usable);
    // The current environment light: the one chosen by "envLightMode" (none, the light probe or
    // the sky), dropped by a trace whose start the light refuses.
    IEnvironmentLight *environmentLight() const { return m_environmentLight; }
    // The environment values of the current (or last) trace: 4 pi times the luminance of the
    // light's average (0 without a light), the soft-shadow exponent, and the rotation that takes
    // directions from the light's frame to the world.
    float environmentPower() const { return m_environmentPower; }
    float softShadowExponent() const { return m_softShadowExponent; }
    const VAZevir::AffineTransform &environmentRotation() const { return m_environmentRotation; }
    LightProbe *lightProbe() const { return m_lightProbe; }
    SkyLight *skyLight() const { return m_skyLight; }
    Ground *ground() const { return m_ground; }
    // The background transparency, read by the application, not by tracing.
    float backImageAlpha() const { return m_backImageAlpha; }
    // The graph's camera node; null when there is none.
    NodeCamera *cameraNode() const { return m_cameraNode; }

protected:
    // Called once per trace, before the render threads start, to prepare the tracing method's
    // per-trace data; the result is not used.
    virtual int onTraceStart() = 0;

    // The first step of preparing a trace: a tracer still marked to create its default callback,
    // and without one, creates a DefaultCallback and owns it.
    void adoptDefaultCallback();

    // The scene lock (see the class comment). A trace locks it for writing, brings the graph's
    // paths and the structures up to date with the two operations below, then holds it for
    // reading until its render threads end.
    QReadWriteLock &sceneLock() const { return m_sceneLock; }
    // update and updateIntersector for a caller that holds the scene lock for writing.
    int updateWithLockHeld();
    void updateIntersectorWithLockHeld();

    // Trace state, written by trace() before the render threads start and only read by them
    // (except where a lock is named). The thread count the render threads were made for (-1
    // before the first trace) and the sample and depth settings captured at the trace's start.
    int m_threadCount;
    int m_traceSamples;
    int m_traceReflections;
    // The trace's own copy of the settings, with the quality override applied; tile tracing and
    // synthesis read this one, never the live record, so a render sees one set of settings.
    RenderParams m_traceParams;
    // 2^brightness of the trace.
    float m_exposure;
    // Image size of the last trace (-1 x -1 before the first); camera of the current trace and
    // the camera node's world transform (null for a caller's camera).
    int m_width;
    int m_height;
    const ICamera *m_camera;
    const VAZevir::AffineTransform *m_cameraTransform;
    // The environment values of the trace (see environmentPower); the photon power of the
    // environment is the photon map's to set: the power the environment light shoots photons
    // with in the build of this trace, 0 when it shoots none.
    float m_environmentPower;
    float m_environmentPhotonPower;
    float m_softShadowExponent;
    VAZevir::AffineTransform m_environmentRotation;
    // See environmentLight(). Set by the settings and by a trace's start; only read while the
    // render threads run.
    IEnvironmentLight *m_environmentLight;
    // The crop rectangle clipped to the image (left, top, right, bottom, inclusive), when set.
    bool m_hasRenderRegion;
    int m_renderRegion[4];
    // Pixels of the image or of the region; pixels of the synthesized tiles (statistics lock).
    int m_pixelsToRender;
    int m_pixelsFinished;
    // Output: row y starts at m_outBuffer + y * m_outRowStride (bytes, may be negative).
    unsigned char *m_outBuffer;
    int m_outRowStride;
    int m_outBytesPerPixel;
    bool m_outBlueFirst;
    bool m_outCoverageAlpha;
    // The pixel filter of the trace (owned, made anew by initTracer) and the colour buffer of
    // its bins: E x E bins per pixel over the image and a border of E div 2 pixels on every side;
    // m_colorOrigin is the block of image pixel (0, 0). Zeroed when allocated and before every
    // trace with a render region. Render threads write only their own tiles' blocks; border
    // copies are made under the tile lock.
    Filter *m_filter;
    VAZevir::Color *m_colorBuffer;
    VAZevir::Color *m_colorOrigin;
    int m_filterExtent;
    int m_binsPerPixel;
    int m_colorRowStride;
    // Tile scheduling, all under m_tileMutex: the tile map (one byte per tile, row-major; bits
    // 0-5 readiness counter, 0x40 handed out, 0xC0 synthesized), the grid, the cursor and the
    // count of tiles handed out.
    unsigned char *m_tileMap;
    int m_tilesX;
    int m_tilesY;
    int m_tileCursor[2];
    int m_tilesHandedOut;
    QMutex m_tileMutex;
    // Statistics of the trace, merged by tile synthesis under m_statMutex, which also serializes
    // the progress record's update and the callback (m_statMutex before TraceStat::mutex). Colour
    // figures are r, g, b of the exposed colour; byte figures are by output byte position.
    QMutex m_statMutex;
    float m_statSum[3];
    float m_statMin[3];
    float m_statMax[3];
    qint64 m_statByteSum[3];
    int m_statByteMin[3];
    int m_statByteMax[3];

    // The block of bins of pixel (x, y); x and y may reach E div 2 pixels beyond the image.
    VAZevir::Color *colorBlock(int x, int y) const
    {
        return m_colorOrigin + y * m_colorRowStride + x * m_binsPerPixel;
    }
    // The progress record, written by tile synthesis under m_statMutex.
    TraceStat &traceStatRecord() { return m_traceStat; }

private:
    // Whether analytic shapes are traced (in the library or in the traced-shape tree): the
    // queries then take the paths below.
    bool tracesShapes() const { return !m_tracedShapeTree.isEmpty() || !m_tracedShapes.empty(); }
    // findIntersection and occluded when analytic shapes are traced.
    bool findIntersectionWithShapes(const VAZevir::Ray &ray, HitRecord &hit) const;
    bool occludedWithShapes(const VAZevir::Ray &ray, HitRecord &hit) const;
    bool occludedWithinWithShapes(const VAZevir::Ray &ray, float limit) const;

    // The "basetracer" container. Loading a stored state brackets the load so that stored values
    // win over the preset of the stored quality, and brings the derived states up to date
    // afterwards whether or not the load notified.
    class SettingsContainer : public VAZevir::ParameterContainer
    {
    public:
        explicit SettingsContainer(BaseTracer *tracer);
        int loadState(const QDomElement &section) override;

    private:
        BaseTracer *m_tracer;
    };

    void createRenderSettings();
    void createWorldSettings();
    void createBackgroundSettings();
    void createAnimationSettings();
    // Sets the container's values of a quality level's preset row; nothing outside 0..5.
    void applyQualityPreset(int level);
    void switchEnvironmentLists();
    void updateBackgroundImage(VAZevir::Parameter *p);
    void deleteOwnedCallback();

    // Copies the blocks of a traced edge tile's outer pixels into the colour buffer's border
    // and reports the edge passes of each axis ([loX, hiX], [loY, hiY]). Tile lock held.
    void extendOverEdges(int x, int y, int w, int h, int *loX, int *hiX, int *loY, int *hiY);
    // Logs the statistics of the finished trace, which took elapsed nanoseconds (five warning
    // lines).
    void logStatistics(qint64 elapsed) const;
    void freeColorBuffer();
    void freeRenderThreads();
    void freePhotonShootThreads();
    void deletePhotonMap();

    // Rebuilds the light list over the graph's paths as they are, writing each light's power
    // into its path. Called with the scene lock held for writing.
    void collectLights();
    // Empties every scene structure and list, so that nothing points into a graph that is gone.
    // Called with the scene lock held for writing (or while nothing can query).
    void clearStructures();
    // findBoxes for a caller holding the scene lock: exclusive when for writing (then the paths
    // may be updated and the scene-view tree rebuilt).
    void findBoxesWithLockHeld(const VAZevir::Point &point, float radius,
        QVector<const BvhBox *> &out, const QList<LTOVNodes::OVNodeGraph *> *ignore,
        bool exclusive) const;

    // Declared before the container, whose parameters write into it, so that it outlives them.
    RenderParams m_params;
    // The copy the quality override of a trace restores.
    RenderParams m_savedParams;
    QString m_backImageFileName;
    float m_backImageAlpha;
    SettingsContainer m_container;

    TraceStat m_traceStat;
    mutable QMutex m_abortMutex;
    bool m_aborted;
    // See rayQueriesOfLastTrace: reset by trace, added to once per thread run.
    std::atomic<std::uint64_t> m_traceRayQueries;

    ITracerCallback *m_callback;
    bool m_ownsCallback;
    // True until setCallback: the first trace then creates a DefaultCallback.
    bool m_createDefaultCallback;

    LTOVNodes::OVNodeGraph *m_graph;
    NodeCamera *m_cameraNode;
    // The same two as generic nodes, compared with the node of a destruction event, which is
    // sent when only the generic part of the node is left.
    LTNodes::Node *m_graphNode;
    LTNodes::Node *m_cameraNodeNode;
    // Whether the scene structures, the intersector and the light list reflect the graph;
    // cleared by notifications, which take no lock. The light list is also rebuilt with the
    // structures, so it is current whenever they are, unless a values change came since.
    std::atomic<bool> m_structuresCurrent;
    std::atomic<bool> m_intersectorCurrent;
    std::atomic<bool> m_lightsCurrent;
    VAZevir::BoundingBox m_sceneBox;
    VAZevir::BoundingBox m_photonTargetBox;
    bool m_libraryUsable;

    mutable QReadWriteLock m_sceneLock;
    // Objects seen in scene views and not locked (mutable: findBoxes rebuilds it when stale),
    // objects seen in renders, placement spots, and the traced objects the library does not hold
    // (every one without the library; with it, analytic shapes whose box is not finite).
    mutable BvhTree m_sceneViewTree;
    BvhTree m_renderTree;
    BoxTree m_spotTree;
    BvhTree m_tracedShapeTree;
    // Held by pointer, so that the intersection library's header stays with the sources that
    // query it.
    std::unique_ptr<SceneIntersector> m_intersector;
    // The meshes and the analytic shapes in the triangle library, by the numbers their hits
    // carry.
    std::vector<TracedObject> m_tracedMeshes;
    std::vector<TracedObject> m_tracedShapes;
    QList<const LTOVNodes::TransformPath *> m_lights;
    int m_lightCount;
    QList<const LTOVNodes::TransformPath *> m_volumes;
    bool m_allCastShadows;

    LightProbe *m_lightProbe;
    SkyLight *m_skyLight;
    Ground *m_ground;
    // The container's list indices of the probe's and the sky's lists, switched as blocks.
    int m_probeFirstList;
    int m_probeLastList;
    int m_skyFirstList;
    int m_skyLastList;

    // Parameters the tracer reacts to or switches; owned by the container.
    VAZevir::Parameter *m_rendQualityParam;
    VAZevir::Parameter *m_enablePhotonMapParam;
    VAZevir::Parameter *m_photonMapSizeParam;
    VAZevir::Parameter *m_nearPhotonsParam;
    VAZevir::Parameter *m_photonDistParam;
    VAZevir::Parameter *m_photonFinalGatherParam;
    VAZevir::Parameter *m_photonFinalGatherRaysParam;
    VAZevir::Parameter *m_envLightModeParam;
    VAZevir::Parameter *m_envLightRotParam;
    VAZevir::Parameter *m_envLightVisCamParam;
    VAZevir::Parameter *m_envLightVisReflParam;
    VAZevir::Parameter *m_envLightVisRefrParam;
    VAZevir::Parameter *m_enableAmbLightParam;
    VAZevir::Parameter *m_ambientLightParam;
    VAZevir::StringParameter *m_backImageFileNameParam;

    QImage m_backgroundImage;
    const BaseMaterial *m_air;
    // The material the tracer builds for the air (owned).
    NodeMaterial *m_defaultAir;
    float m_sceneTime[2];

    // The render threads' own pool and the m_threadCount thread objects it runs (owned).
    QThreadPool m_threadPool;
    // See renderThreadsRunning.
    std::atomic<bool> m_renderThreadsRunning {false};
    RenderThread *m_renderThreads;
    // One photon-shooting task per render thread (owned), run on the same pool before the render
    // threads, and the photon map they build (owned; null when there is no complete map). Kept
    // between traces while the thread count, respectively the image size, stays the same.
    PhotonShootThread *m_photonShootThreads;
    PhotonMap *m_photonMap;

    // Held by trace from start to end: one trace per tracer at a time. envLightTexture holds it
    // too, and refuses to wait for it.
    mutable QMutex m_traceMutex;

    // Set while the container loads a stored state; m_loadRefreshed records that the load's own
    // notification re-applied the derived states.
    bool m_loading;
    bool m_loadRefreshed;
};

// The frame arithmetic and the render threads' queries over meshes alone are inline: they run
// once per traced ray.

inline VAZevir::Point TracedObject::toObject(const VAZevir::Point &p) const
{
    const float(&m)[3][4] = matrix;
    switch (frame) {
    case World:
        return p;
    case Moved:
        return VAZevir::Point(p.x() + m[0][3], p.y() + m[1][3], p.z() + m[2][3]);
    case Scaled:
        return VAZevir::Point(
            m[0][0] * p.x() + m[0][3], m[1][1] * p.y() + m[1][3], m[2][2] * p.z() + m[2][3]);
    case General:
        break;
    }
    return VAZevir::applyToPoint(m, p);
}

inline VAZevir::Vector TracedObject::toObject(const VAZevir::Vector &v) const
{
    // Directions always go through the whole matrix outside the world frame: adding its zero
    // terms turns a direction part of -0 into +0, and the exact shape tests branch on that sign.
    if (frame == World)
        return v;
    return VAZevir::applyToVector(matrix, v);
}

inline VAZevir::Ray TracedObject::toObject(const VAZevir::Ray &ray) const
{
    if (frame == World)
        return ray;
    return VAZevir::Ray(toObject(ray.origin), toObject(ray.direction));
}

} // namespace LTTracer
