#include "ngtracer.h"

#include "ngimage.h"
#include "ngnodegraph.h"
#include "vedoriroregistration_p.h"

#include "basetracer.h"
#include "icamera.h"
#include "itracer.h"
#include "nodecamera.h"

#include "lton_nodegraph.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>

#include <algorithm>
#include <cstring>

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

// The image every script tracer renders into.
static const int ImageWidth = 640;
static const int ImageHeight = 400;

namespace {

// Every script tracer that lives, so that one letting go of a graph can pass its earlier record
// on to a later script tracer of the same graph, which would otherwise put back a record naming
// a destroyed tracer. Interface thread only.
QList<NGTracer *> &liveTracers()
{
    static QList<NGTracer *> tracers;
    return tracers;
}

} // namespace

NGTracer::NGTracer()
    : m_tracer(LTTracer::createTracer())
    , m_image(new NGImage(ImageWidth, ImageHeight))
    , m_callback(nullptr)
{
    m_tracer->setCallback(&m_callback);
    liveTracers().append(this);
}

NGTracer::~NGTracer()
{
    releaseGraph();
    liveTracers().removeOne(this);
    // The tracer goes before the callback it reports to.
    m_tracer.reset();
    m_image->release();
}

LTOVNodes::OVNodeGraph *NGTracer::graph() const
{
    return m_graphWatch.alive() ? m_graph : nullptr;
}

void NGTracer::releaseGraph()
{
    LTOVNodes::OVNodeGraph *graph = this->graph();
    void *const earlier = m_earlierTracer;
    m_graphWatch.watch(nullptr);
    m_graph = nullptr;
    m_earlierTracer = nullptr;
    if (!graph) {
        // A graph that went took the tracer's hold on it along (the tracer forgets a destroyed
        // graph itself); nothing is left to put back.
        m_tracer->setGraph(nullptr);
        return;
    }
    void *const self = m_tracer.get();
    void *const recorded = graph->getTracer();
    // Detaching clears the record and stops the tracer listening to the graph.
    m_tracer->setGraph(nullptr);
    // The record goes back to what it was before this tracer took the graph, unless another
    // tracer took the graph since: then its record stays.
    graph->setTracer(recorded == self ? earlier : recorded);
    // A script tracer that took the graph after this one would put this one back: it puts back
    // this one's predecessor instead.
    for (NGTracer *other : liveTracers()) {
        if (other != this && other->graph() == graph && other->m_earlierTracer == self)
            other->m_earlierTracer = earlier;
    }
}

void NGTracer::setNodeGraph(NGNodeGraph *nodeGraph)
{
    releaseGraph();
    auto *graph
        = dynamic_cast<LTOVNodes::OVNodeGraph *>(nodeGraph ? nodeGraph->nodeGraph() : nullptr);
    if (!graph)
        return;
    m_graph = graph;
    m_graphWatch.watch(graph);
    m_earlierTracer = graph->getTracer();
    m_tracer->setGraph(graph);
}

unsigned int NGTracer::render()
{
    LTOVNodes::OVNodeGraph *graph = this->graph();
    QImage *target = m_image->image();
    if (!graph || !m_tracer->graph() || target->isNull())
        return 0;
    graph->renew();
    graph->updateTransPaths();
    m_tracer->update();

    QElapsedTimer timer;
    timer.start();
    // The picture's size is the camera's; without a camera the tracer renders nothing.
    auto *base = dynamic_cast<LTTracer::BaseTracer *>(m_tracer.get());
    const LTTracer::NodeCamera *cameraNode = base ? base->cameraNode() : nullptr;
    const LTTracer::ICamera *camera = cameraNode ? cameraNode->toICamera() : nullptr;
    if (!camera)
        return unsigned(timer.elapsed());
    const int width = camera->pixWidth();
    const int height = camera->pixHeight();
    const LTTracer::ColorSpace space
        = target->format() == QImage::Format_ARGB32 ? LTTracer::Bgra32 : LTTracer::Bgr32;
    if (width <= target->width() && height <= target->height()) {
        m_tracer->trace(
            target->bits(), space, target->bytesPerLine(), LTTracer::RenderQuality(-1), nullptr);
    } else {
        // The tracer writes the camera's whole picture: render it apart and keep the top left
        // part that fits the image.
        QImage scratch(width, height, target->format());
        if (!scratch.isNull()) {
            scratch.fill(0);
            m_tracer->trace(scratch.bits(), space, scratch.bytesPerLine(),
                LTTracer::RenderQuality(-1), nullptr);
            const int rows = std::min(height, target->height());
            const int bytes = std::min(width, target->width()) * 4;
            for (int y = 0; y < rows; ++y)
                std::memcpy(target->scanLine(y), scratch.constScanLine(y), std::size_t(bytes));
        }
    }
    return unsigned(timer.elapsed());
}

NGImage *NGTracer::image()
{
    m_image->addRef();
    return m_image;
}

NGTracer *NGTracer_Factory()
{
    return new NGTracer;
}

void registerImageType(asIScriptEngine *engine)
{
    registerReferenceType<NGImage>(engine, "Image");
    engine->RegisterObjectMethod(
        "Image", "void save( string fileName )", asMETHOD(NGImage, save), asCALL_THISCALL);
    engine->RegisterObjectBehaviour("Image", asBEHAVE_FACTORY, "Image@ f( int w, int h)",
        asFUNCTION(NGImage_Factory), asCALL_CDECL);
}

void registerTracerType(asIScriptEngine *engine)
{
    registerReferenceType<NGTracer>(engine, "Tracer");
    engine->RegisterObjectMethod("Tracer", "void setNodeGraph( NodeGraph& nodeGraph )",
        asMETHOD(NGTracer, setNodeGraph), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Tracer", "uint render( void )", asMETHOD(NGTracer, render), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Tracer", "Image@ image( void )", asMETHOD(NGTracer, image), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(
        "Tracer", asBEHAVE_FACTORY, "Tracer@ f()", asFUNCTION(NGTracer_Factory), asCALL_CDECL);
}

} // namespace VEDoriro
