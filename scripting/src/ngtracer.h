#pragma once

#include "ngnodewatch.h"
#include "ngrefcounted.h"
#include "ngtracercallback.h"

#include <memory>

namespace LTOVNodes {
class OVNodeGraph;
}

namespace LTTracer {
class ITracer;
}

namespace VEDoriro {

class NGImage;
class NGNodeGraph;

// "Tracer": a ray tracer of a script's own, with its own render settings, sky, ground and thread
// pool at their defaults, rendering the scene a script gives it into one 640 x 400 "Image". A
// render blocks the script until every tile is done; its progress goes to a callback that
// reaches nobody.
//
// The script tracer is a second tracer on whatever graph it is given: a graph records one tracer
// (OVNodeGraph::setTracer), and taking a graph makes this tracer the recorded one. When the
// tracer lets go of a graph (another setNodeGraph, or its own destruction) while the graph still
// exists and still names this tracer, the record the graph had before is put back, so that the
// tracer that rendered the graph before (the application's) is its tracer again and no record
// names a destroyed tracer. The tracer also stops listening to the graph then.
//
// Ownership: the wrapper owns the tracer and the callback and holds one reference to its image;
// it does not own the graph, which it watches. Interface thread only; render waits for the
// tracer's pool.
class NGTracer : public NGRefCounted<NGTracer>
{
public:
    NGTracer();
    ~NGTracer();

    // Lets go of the previous graph (see above) and makes the wrapped graph the scene: the
    // tracer names it "Root", records itself as its tracer and adds a sub-graph "Camera" with a
    // camera node when it has no camera. A wrapper whose graph is gone (or is no scene graph)
    // leaves the tracer without a graph.
    void setNodeGraph(NGNodeGraph *nodeGraph);
    // Renders the scene through its camera into the image, at the current render settings, and
    // returns the milliseconds the trace took. The picture fills the top left camera-sized part
    // of the image (the rest keeps its pixels); of a camera larger than the image, the top left
    // part that fits is kept. Without a live graph nothing is rendered and the result is 0.
    unsigned int render();
    // The tracer's image with one reference added for the caller; always the same object.
    NGImage *image();

    // Host side: the tracer (its settings), owned by the wrapper.
    LTTracer::ITracer *tracer() const { return m_tracer.get(); }
    // The graph the tracer renders; null without one or once it is gone.
    LTOVNodes::OVNodeGraph *graph() const;

private:
    // Detaches the tracer from its graph and puts the graph's earlier tracer record back.
    void releaseGraph();

    std::unique_ptr<LTTracer::ITracer> m_tracer;
    NGImage *m_image;
    NGTracerCallback m_callback;
    // The graph taken by setNodeGraph and the tracer record it had before.
    LTOVNodes::OVNodeGraph *m_graph = nullptr;
    NGNodeWatch m_graphWatch;
    void *m_earlierTracer = nullptr;
};

// The script factory "Tracer@ f()".
NGTracer *NGTracer_Factory();

} // namespace VEDoriro
