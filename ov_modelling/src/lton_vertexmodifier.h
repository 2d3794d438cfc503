#pragma once

// The scene node "geometry.modifier.heightmap": displaces the vertices of a source shape's mesh
// along their normals by heights sampled from a scalar generator.

#include "lton_meshnode.h"

#include "ltn_nodepublisher.h"

#include <QCoreApplication>
#include <QUuid>

#include <atomic>

namespace LTOVNodes {

// Terminals, in order: "inHeight" (input flags 2: a scalar sample source), "in" (input flags 8:
// the source geometric node, through the mesh node's link handling) and "out" (output flags 9).
// The container ("geometry.modifier.heightmap") holds "General settings" ("generalBox",
// "amplitude" 0 to 100, "ntris" 1 to 1000000) and then the shape's borrowed "mesh" list.
//
// Regeneration (generate): with a scalar source on "inHeight", "in" is linked anew (so the source,
// its shape and its world-space copy are fresh), "ntris" goes into the source shape's mesh setting
// "numFaces" when it has one, and the node's mesh becomes a copy of the source shape's mesh in the
// shape's own frame whose vertex i, in index order, moves along its unit normal N by
// amplitude x (sample - 0.5). The sample is taken at (u, v, 0) and (u, v) of where the ray from
// P + W along -W meets the source shape, W = (A - P) x (B - P) over the current positions of the
// first two neighbours A and B (lower indices already moved). A vertex with fewer than two
// neighbours, a W that is zero or not finite (the neighbours lie on a line through P, or the
// numbers overflow) and a ray that misses leave the vertex where it is. Then normals again and
// event 7. The node keeps no transform connections of its own: it is the end of its paths, and
// what lies downstream places it.
//
// The mesh is out of date after construction, after a link of "out" comes or goes and after event 6
// or 7 of a node the node is subscribed to (the nodes linked to "out"). It is regenerated at once
// on every parameter change, at the start of a render (onTraceStart) and lazily by shape() outside
// renders; between onTraceStart and onTraceStop shape() never regenerates, since render threads
// call it many at a time.
//
// Ownership: as for every mesh node; the scalar source is borrowed and looked up at each
// regeneration. Threads: interface thread (and the thread that starts a render, for onTraceStart);
// render threads only call shape() and the shape's read operations. The two flags are atomic so
// that those calls read them safely; no locks.
class VertexModifier : public MeshNode, public LTNodes::NodeSubscriber
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::VertexModifier)

public:
    // The built-in type's uuid, FB318961-18A5-473f-9EA3-D66296E3D9D5.
    static const QUuid &typeId();
    // The node factory of the type: a new modifier with that uid.
    static LTNodes::Node *create(int uid);

    // Terminals, parameters and help; out of date, no source.
    explicit VertexModifier(int uid);
    // Takes the borrowed "mesh" list out of the container before the container goes.
    ~VertexModifier() override;

    // The built-in "geometry.modifier.heightmap" type.
    const OVNodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }

    // The node as its shape, regenerated first when it is out of date and no render runs.
    LTTracer::BaseShape *shape() const override;
    // Any parameter of the container: the shape's own handling (the smoothing angle), then
    // update().
    void paramChanged(VAZevir::Parameter *parameter) override;
    // Nothing while there is no source shape (the node stays out of date); otherwise generate(),
    // the face tree, and the node is current again (also when generate stopped early).
    void update() override;

    // The mesh node's link handling with the mesh copied, then the transform connections go. A
    // link of "out" marks the node out of date and, when accepted, subscribes it to the node on
    // the other end. The mesh node's result.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The mesh node's handling; a link of "out" marks the node out of date and unsubscribes it
    // from the node on the other end.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Events 6 and 7 mark the node out of date.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

    // Regenerates when out of date; from then until onTraceStop shape() does not regenerate. 0.
    int onTraceStart() override;
    void onTraceStop() override;

    // The regeneration (see the class comment).
    void generate();

    bool outOfDate() const { return m_outOfDate.load(); }
    float amplitude() const { return m_amplitude; }
    int numTriangles() const { return m_numTriangles; }

private:
    void fillParamList();

    float m_amplitude;
    int m_numTriangles;
    std::atomic<bool> m_outOfDate;
    std::atomic<bool> m_tracing;
    // Set while update() runs generate (interface thread only).
    bool m_regenerating;
};

} // namespace LTOVNodes
