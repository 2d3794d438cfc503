// Tile tracing: the adaptive sampling of the pixels of one tile, their coverage alpha and the
// splatting of their samples into the colour buffer.

#include "tiletracing.h"

#include "icamera.h"
#include "mcpathtracer.h"
#include "photonmap.h"
#include "pixelfilter.h"
#include "tracerecords.h"

#include <cmath>

namespace LTTracer {

namespace {

// Limits a channel to 0..5, so one very bright sample cannot dominate its pixel. NaN fails the
// first comparison and becomes 0.
float clampSample(float value)
{
    return value > 0.0f ? (value < 5.0f ? value : 5.0f) : 0.0f;
}

} // namespace

void tilePixels(int &i, int n)
{
    if (n <= 0) {
        i = 0;
        return;
    }
    if (i < 0)
        i = -i;
    // With n = 4, index 5 gives t = 1, q = 0, r = 1 and folds to 3; index 9 gives t = 5, q = 1, r
    // = 1 and folds to 1.
    if (i > n) {
        const int t = i - n;
        const int q = t / n;
        const int r = t % n;
        i = (q % 2 == 0) ? n - r : r;
    }
}

int MCPathTracer::traceTile(int x, int y, int w, int h, int index)
{
    if (isAborted())
        return -1;

    const RenderParams &params = m_traceParams;
    const int samples = m_traceSamples;
    const int *region = renderRegion();
    const int cx = x - m_width / 2;
    const int cy = y - m_height / 2;
    const bool noiseReduction = params.noiseRed != 0;
    const bool jitter = samples > 1 && !noiseReduction;
    const bool motionBlur = params.motionBlur != 0;

    TraceContext ctx;
    // The seed depends on the tile's position alone, not on index, so the starting state is the
    // same whichever buffer slice the tile uses. Tile (16, 32) gets 272 + 31904 + 1 = 32177.
    const unsigned int seed = unsigned(x) * 17u + unsigned(y) * 997u + 1u;
    ctx.random1.reset(seed);
    ctx.random2.reset(seed);
    // index selects this call's slice of each shared scratch buffer; calls running at the same
    // time need different indices.
    if (m_lightSamples && m_lightSampleCount > 0)
        ctx.sampleBuffer = m_lightSamples + qptrdiff(index) * m_lightSampleCount;
    if (m_nearPhotons && m_nearPhotonCount > 0)
        ctx.nearPhotonBuffer = m_nearPhotons + qptrdiff(index) * m_nearPhotonCount;

    float(*positions)[2]
        = reinterpret_cast<float(*)[2]>(m_samplePoints + qptrdiff(2) * samples * index);
    VAZevir::Color *colours = m_sampleColors + qptrdiff(samples) * index;

    // The two sample counts at which a pixel may stop early.
    const int testCount = int(std::floor(std::pow(float(samples), 0.65f))) + 4;
    // With 16 samples, 16^0.65 is about 6.06, so testCount is 10 and firstTest is 5. Small sample
    // counts may end before one or both tests are reached.
    const int firstTest = testCount / 2;

    SolidRay ray;
    float offset[2] = {0.0f, 0.0f};

    for (int j = 0; j < h; ++j) {
        const int py = y + j;
        unsigned char *row = m_outBuffer + qptrdiff(py) * m_outRowStride;
        for (int i = 0; i < w; ++i) {
            const int px = x + i;
            unsigned char *alphaByte
                = row + qptrdiff(px) * m_outBytesPerPixel + (m_outBlueFirst ? 3 : 0);
            // One offset serves all samples of a pixel; without jitter the camera gets a null
            // pointer instead.
            if (jitter) {
                offset[0] = ctx.random1.get();
                offset[1] = ctx.random1.get();
            }
            if (region && (px < region[0] || py < region[1] || px > region[2] || py > region[3])) {
                // Skipped pixels splat nothing into the colour buffer and become fully transparent
                // where the layout has an alpha byte.
                if (m_outBytesPerPixel == 4)
                    *alphaByte = 0;
                continue;
            }

            int k = 0;
            float coverage = 0.0f;
            float minimum[3] = {1e6f, 1e6f, 1e6f};
            float maximum[3] = {-1e6f, -1e6f, -1e6f};
            while (k < samples) {
                // The tests run before sample k is traced, so they judge the k samples already
                // taken. The first demands a spread below 0.03 in every channel, the later one
                // accepts 0.1. The spread is that of clamped colours, so channels all above 5
                // count as equal.
                if (k == firstTest) {
                    if (std::fabs(maximum[0] - minimum[0]) < 0.03f
                        && std::fabs(maximum[1] - minimum[1]) < 0.03f
                        && std::fabs(maximum[2] - minimum[2]) < 0.03f)
                        break;
                } else if (k == testCount) {
                    if (std::fabs(maximum[0] - minimum[0]) < 0.1f
                        && std::fabs(maximum[1] - minimum[1]) < 0.1f
                        && std::fabs(maximum[2] - minimum[2]) < 0.1f)
                        break;
                }
                // Sample k starts from the same random1 state in every pixel; random2 is not
                // restarted and runs on.
                if (noiseReduction)
                    ctx.random1.reset(unsigned(k) * 987654321u);
                ctx.pixel[0] = float(cx + i);
                ctx.pixel[1] = float(cy + j);
                m_camera->castRay(ray, cx + i, cy + j, k, positions[k], jitter ? &offset : nullptr);
                if (m_cameraTransform) {
                    // The cast passes only the base ray, so the neighbours need their own
                    // transforms to stay consistent with it.
                    m_cameraTransform->toWorld(static_cast<VAZevir::Ray &>(ray));
                    if (ray.hasNeighbours) {
                        m_cameraTransform->toWorld(ray.neighbours[0]);
                        m_cameraTransform->toWorld(ray.neighbours[1]);
                    }
                }
                // Drawn after the restart above, so with noise reduction sample k has the same
                // time in every pixel.
                if (motionBlur)
                    ctx.time = ctx.random1.get();

                // ctx is reused for every sample and traceRay changes it, so the path state must
                // be restored here. The generators and scratch buffers carry over.
                ctx.weight.setWhite();
                ctx.radiance.setBlack();
                ctx.depth = 0;
                ctx.reflected = false;
                ctx.refracted = false;
                ctx.noEnvironment = false;
                ctx.absorption.setWhite();
                ctx.ior = 1.0f;
                ctx.outside = true;
                ctx.addEmission = true;

                float alpha = 1.0f;
                traceRay(ray, ctx, &alpha);
                coverage += alpha;

                VAZevir::Color &colour = colours[k];
                colour.set(clampSample(ctx.radiance.r), clampSample(ctx.radiance.g),
                    clampSample(ctx.radiance.b), 1.0f);
                for (int c = 0; c < 3; ++c) {
                    if (colour[c] < minimum[c])
                        minimum[c] = colour[c];
                    if (colour[c] > maximum[c])
                        maximum[c] = colour[c];
                }
                ++k;
            }

            if (m_outBytesPerPixel == 4) {
                int value = 255;
                if (m_outCoverageAlpha) {
                    // k is at least 1 here when samples is, since the early exits need two or more
                    // samples. Three covered samples out of four give 0.75 * 255 + 0.5 = 191.75,
                    // stored as 191.
                    value = int(coverage / float(k) * 255.0f + 0.5f);
                    value = value < 0 ? 0 : (value > 255 ? 255 : value);
                }
                *alphaByte = static_cast<unsigned char>(value);
            }
            // Only the first k entries belong to this pixel; after an early stop the rest are left
            // from earlier work.
            m_filter->filterSamples(positions, colours, k, colorBlock(px, py));
        }
        // Checked once per row, so an abort leaves the finished rows splatted.
        if (isAborted())
            return -1;
    }
    return 0;
}

} // namespace LTTracer
