// The trace driver of BaseTracer: preparing a render, its allocations, running the render
// threads and the statistics log.

#include "basetracer.h"
#include "basetracer_queries.h"

#include "environmentlight.h"
#include "icamera.h"
#include "nodecamera.h"
#include "photonmap.h"
#include "photonshootthread.h"
#include "pixelfilter.h"
#include "renderthread.h"

#include "lton_nodegraph.h"
#include "ltu_processors.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

// Writes a quality level's preset row into a settings record; nothing outside 0..5.
void applyPresetToRecord(RenderParams &params, int level)
{
    const QualityPreset *preset = qualityPreset(level);
    if (!preset)
        return;
    params.reflections = preset->reflections;
    params.samples = preset->samples;
    params.shadowRays = preset->shadowRays;
    params.noiseRed = preset->noiseRed;
    params.enablePhotonMap = preset->enablePhotonMap;
    params.photonMapSize = preset->photonMapSize;
    params.photonFinalGather = preset->photonFinalGather;
    params.photonFinalGatherRays = preset->photonFinalGatherRays;
    params.volumeStep = preset->volumeStep;
    if (preset->setsFilter)
        params.filteringMode = 0;
}

} // namespace

int BaseTracer::trace(
    unsigned char *buffer, ColorSpace cs, int rowStride, RenderQuality q, const ICamera *camera)
{
    if (!m_graph) {
        qDebug("NodeGraph not set, there's nothing to render");
        return -1;
    }
    if (!m_cameraNode && !camera) {
        qDebug("There is no camera in the node graph");
        return -1;
    }
    // A layout outside the four, a camera model that was never set up (or has no pixels) and a
    // missing buffer cannot be rendered; refuse them before anything changes.
    if (cs < Bgr24 || cs > Rgb24 || !buffer)
        return -1;
    const ICamera *traceCamera = camera ? camera : m_cameraNode->toICamera();
    if (!traceCamera || traceCamera->pixWidth() < 1 || traceCamera->pixHeight() < 1)
        return -1;

    QMutexLocker traceLocker(&m_traceMutex);
    {
        QMutexLocker locker(&m_abortMutex);
        m_aborted = false;
    }
    m_traceRayQueries = 0;
    QElapsedTimer elapsed;
    elapsed.start();

    // The render reads one set of settings from start to end: its own copy, with the preset of
    // an explicit quality level applied. The live record and the parameters stay as they are.
    m_traceParams = m_params;
    if (q != -1 && q != m_params.rendQuality)
        applyPresetToRecord(m_traceParams, q);

    m_camera = traceCamera;
    m_traceSamples = m_traceParams.samples;
    m_traceReflections = m_traceParams.reflections;

    if (m_graph->onTraceStart() < 0) {
        // Nodes that started before the failing one release what they prepared.
        m_graph->onTraceStop();
        return -1;
    }

    m_sceneLock.lockForWrite();
    m_graph->updateTransPaths();
    // The camera node's frame lives in its transformation path: taken from the paths just
    // brought up to date, since a rebuild deletes the ones before.
    m_cameraTransform = camera ? nullptr : m_cameraNode->cameraTrans();
    updateWithLockHeld();
    if (!m_intersectorCurrent)
        updateIntersectorWithLockHeld();
    // From here on the structures are this render's: a path update from elsewhere (a viewport
    // refresh) must not replace geometry until the render threads have ended.
    m_renderThreadsRunning = true;
    m_sceneLock.unlock();
    // Queries of the render threads run under this read lock; rebuilds wait for its end.
    m_sceneLock.lockForRead();

    // The environment light: its power, soft shadows and data for this render, its power
    // estimate for the sharing of shadow rays, and its rotation. A light that cannot prepare
    // itself is left out of this render and of later ones until "envLightMode" is applied again.
    m_environmentPower = 0.0f;
    m_environmentPhotonPower = 0.0f;
    m_softShadowExponent = 0.0f;
    m_environmentRotation.reset();
    if (m_traceParams.envLightMode > 0 && m_environmentLight) {
        m_environmentLight->setLightPower(m_traceParams.lightBright);
        m_softShadowExponent
            = m_traceParams.samples > 7 ? 0.01f * m_environmentLight->softShadowFactor() : 0.0f;
        if (m_environmentLight->onTraceStart() >= 0) {
            m_environmentPower = 4.0f * 3.14159265f * m_environmentLight->average().Y();
            VAZevir::ComposedTransform rotation;
            for (int i = 0; i < 3; ++i)
                rotation.rotation[i] = m_traceParams.envLightRot[i];
            m_environmentRotation.set(rotation);
        } else {
            m_environmentLight = nullptr;
        }
    }

    const int width = m_camera->pixWidth();
    const int height = m_camera->pixHeight();
    if (width != m_width || height != m_height) {
        freeColorBuffer();
        delete[] m_tileMap;
        m_tileMap = nullptr;
        // The map was sized for the camera node's image; a caller's camera (the scene view's
        // overlay) renders with it as it is.
        if (!camera)
            deletePhotonMap();
        m_width = width;
        m_height = height;
    }

    m_pixelsToRender = width * height;
    m_pixelsFinished = 0;
    m_hasRenderRegion = false;
    if (const int *crop = m_camera->cropRect()) {
        if (crop[0] > 0 || crop[1] > 0 || crop[2] < width - 1 || crop[3] < height - 1) {
            const int left = std::max(crop[0], 0);
            const int top = std::max(crop[1], 0);
            const int right = std::min(crop[2], width - 1);
            const int bottom = std::min(crop[3], height - 1);
            if (right - left + 1 > 0 && bottom - top + 1 > 0) {
                m_hasRenderRegion = true;
                m_renderRegion[0] = left;
                m_renderRegion[1] = top;
                m_renderRegion[2] = right;
                m_renderRegion[3] = bottom;
                m_pixelsToRender = (right - left + 1) * (bottom - top + 1);
            }
        }
    }

    const int threads
        = m_traceParams.threads > 0 ? m_traceParams.threads : VAZevir::usableProcessorCount();
    const int threadCount = std::max(threads, 1);
    m_threadPool.setMaxThreadCount(threadCount);
    if (threadCount != m_threadCount) {
        freeRenderThreads();
        freePhotonShootThreads();
        m_threadCount = threadCount;
    }

    m_exposure = std::pow(2.0f, m_traceParams.brightness);

    for (int c = 0; c < 3; ++c) {
        m_statSum[c] = 0.0f;
        m_statMin[c] = 1000000.0f;
        m_statMax[c] = -1000000.0f;
        m_statByteSum[c] = 0;
        m_statByteMin[c] = 255;
        m_statByteMax[c] = 0;
    }

    m_outBuffer = buffer;
    m_outRowStride = rowStride;
    m_outBytesPerPixel = (cs == Bgr24 || cs == Rgb24) ? 3 : 4;
    m_outBlueFirst = cs != Rgb24;
    m_outCoverageAlpha = cs == Bgra32;

    m_tilesX = (width + 15) / 16;
    m_tilesY = (height + 15) / 16;
    {
        QMutexLocker locker(&m_traceStat.mutex);
        m_traceStat.tilesTotal = m_tilesX * m_tilesY;
        m_traceStat.tilesDone = 0;
        m_traceStat.percent = 0;
    }

    initTracer(width, height);

    // Bins outside the region are never traced, yet the filter windows of the region's edge
    // pixels reach them: they must hold black, not the colours of an earlier render.
    if (m_hasRenderRegion) {
        const int half = m_filterExtent / 2;
        std::fill(m_colorBuffer,
            m_colorBuffer + std::size_t(m_colorRowStride) * std::size_t(height + 2 * half),
            VAZevir::Color(0.0f, 0.0f, 0.0f, 0.0f));
    }

    {
        QMutexLocker locker(&m_tileMutex);
        std::fill(
            m_tileMap, m_tileMap + m_tilesX * m_tilesY, static_cast<unsigned char>(m_binsPerPixel));
        m_tilesHandedOut = 0;
        m_tileCursor[0] = m_tilesX / 2;
        m_tileCursor[1] = m_tilesY / 2;
    }

    onTraceStart();

    // The photon map: built for every trace with photon maps on, except that a trace for a
    // caller's camera (the scene view's overlay) reuses a complete map as it is. Without a light
    // or an environment light no map lights the render, and with photon maps off none is kept.
    const bool photonSources
        = lightCount() > 0 || (m_environmentLight && m_environmentPower > 0.0001f);
    if (!m_traceParams.enablePhotonMap || !photonSources)
        deletePhotonMap();
    else if (!camera || !m_photonMap)
        buildPhotonMap();

    for (int i = 0; i < m_threadCount; ++i)
        m_threadPool.start(&m_renderThreads[i], 0);
    m_threadPool.waitForDone();

    if (m_traceParams.statistics)
        logStatistics(elapsed.nsecsElapsed());

    m_renderThreadsRunning = false;
    m_sceneLock.unlock();
    m_graph->onTraceStop();
    return 0;
}

int BaseTracer::initTracer(int width, int height)
{
    adoptDefaultCallback();

    const int previousExtent = m_filter ? m_filter->getExtent() : -1;
    delete m_filter;
    m_filter = createFilter(m_traceParams.filteringMode);
    const int extent = m_filter->getExtent();
    if (m_colorBuffer && extent != previousExtent)
        freeColorBuffer();

    if (!m_colorBuffer) {
        const int half = extent / 2;
        m_filterExtent = extent;
        m_binsPerPixel = extent * extent;
        m_colorRowStride = m_binsPerPixel * (width + 2 * half);
        // Value-initialized: every bin starts black.
        m_colorBuffer
            = new VAZevir::Color[std::size_t(m_colorRowStride) * std::size_t(height + 2 * half)]();
        m_colorOrigin = m_colorBuffer + half * (m_colorRowStride + m_binsPerPixel);
    }

    if (!m_tileMap)
        m_tileMap = new unsigned char[std::size_t(m_tilesX) * std::size_t(m_tilesY)];

    if (!m_renderThreads) {
        m_renderThreads = new RenderThread[m_threadCount];
        for (int i = 0; i < m_threadCount; ++i)
            m_renderThreads[i].init(i, this);
    }

    if (m_traceParams.enablePhotonMap && !m_photonShootThreads)
        m_photonShootThreads = new PhotonShootThread[m_threadCount];
    return 0;
}

void BaseTracer::freeColorBuffer()
{
    delete[] m_colorBuffer;
    m_colorBuffer = nullptr;
    m_colorOrigin = nullptr;
}

void BaseTracer::freeRenderThreads()
{
    delete[] m_renderThreads;
    m_renderThreads = nullptr;
}

void BaseTracer::logStatistics(qint64 elapsed) const
{
    const int n = m_width * m_height;
    const float pixels = float(n);
    // Byte figures by colour: red, green, blue, whatever their position in the output pixel.
    const int red = m_outBlueFirst ? 2 : 0;
    const int blue = m_outBlueFirst ? 0 : 2;
    const int order[3] = {red, 1, blue};
    const VAZevir::Color sum(m_statSum[0], m_statSum[1], m_statSum[2], 0.0f);
    const VAZevir::Color minimum(m_statMin[0], m_statMin[1], m_statMin[2], 0.0f);
    const VAZevir::Color maximum(m_statMax[0], m_statMax[1], m_statMax[2], 0.0f);
    auto positive = [](float v) { return v > 0.0f ? v : 0.0f; };
    auto weighted = [&](qint64 r, qint64 g, qint64 b) {
        return 0.2126 * double(r) + 0.7152 * double(g) + 0.0722 * double(b);
    };
    qint64 byteAverage[3];
    for (int k = 0; k < 3; ++k)
        byteAverage[k] = (m_statByteSum[order[k]] + n / 2) / n;
    const auto &bs = m_statByteSum;
    const auto &bmin = m_statByteMin;
    const auto &bmax = m_statByteMax;

    qWarning("\n            avg   min   max |   avg   min   max |   avg   min   max |   avg   min  "
             " max");
    qWarning("%s", QByteArray(87, '-').constData());
    qWarning("RGBY      %.3f %.3f %.3f | %.3f %.3f %.3f | %.3f %.3f %.3f | %.3f %.3f %.3f",
        double(m_statSum[0] / pixels), double(positive(m_statMin[0])), double(m_statMax[0]),
        double(m_statSum[1] / pixels), double(positive(m_statMin[1])), double(m_statMax[1]),
        double(m_statSum[2] / pixels), double(positive(m_statMin[2])), double(m_statMax[2]),
        double(sum.Y() / pixels), double(positive(minimum.Y())), double(maximum.Y()));
    qWarning("RGBY(pix) %5d %5d %5d | %5d %5d %5d | %5d %5d %5d | %5d %5d %5d\n",
        int(byteAverage[0]), bmin[red], bmax[red], int(byteAverage[1]), bmin[1], bmax[1],
        int(byteAverage[2]), bmin[blue], bmax[blue],
        int(weighted(bs[red], bs[1], bs[blue]) / n + 0.5),
        int(weighted(bmin[red], bmin[1], bmin[blue]) + 0.5),
        int(weighted(bmax[red], bmax[1], bmax[blue]) + 0.5));
    const std::uint64_t queries = rayQueriesOfLastTrace();
    const double seconds = double(elapsed) * 1e-9;
    qWarning("ray queries %llu, %.0f per second", static_cast<unsigned long long>(queries),
        seconds > 0.0 ? double(queries) / seconds : 0.0);
}

} // namespace LTTracer
