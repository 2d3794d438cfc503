#pragma once

// The render and world settings of the tracer as plain values: the quality levels with their
// preset rows, the output pixel layouts of a trace and the settings record to which the
// parameters of the "basetracer" container are bound.

#include "ltu_color.h"

namespace LTTracer {

// The quality levels of the "rendQuality" list, by item id. trace() also accepts -1: render with
// the current settings unchanged.
enum RenderQuality : int { Preview = 0, Fast = 1, Normal = 2, High = 3, Highest = 4, Ultra = 5 };

// Byte layout of every output pixel trace() writes. Row y starts at buffer + y * rowStride.
enum ColorSpace : int {
    Bgr24 = 0, // B, G, R
    Bgr32 = 1, // B, G, R, 255 (Qt's 32-bit RGB on a little-endian machine)
    Bgra32 = 2, // B, G, R, coverage alpha (Qt's non-premultiplied ARGB)
    Rgb24 = 3 // R, G, B (Qt's 24-bit RGB)
};

// Every render and world setting in one copyable record. The tracer keeps a live copy, whose
// fields the parameters of "basetracer" write directly, and a saved copy for the quality
// override of a trace. A default-constructed record holds the defaults that setDefaults writes.
struct RenderParams
{
    int rendQuality = Fast;
    // Maximum depth of camera and photon paths.
    int reflections = 2;
    // Primary rays of the adaptive pixel sampling.
    int samples = 5;
    // Shadow rays per shading point.
    int shadowRays = 3;
    // Step length of volume scattering; set by the quality override, no parameter.
    float volumeStep = 0.1f;
    // 0 non-overlapping box, 1 box, 2 tent, 3 Mitchell, 4 Catmull.
    int filteringMode = 0;
    int noiseRed = 0;
    int enablePhotonMap = 1;
    int photonMapSize = 3;
    // Photons gathered per lookup.
    int nearPhotons = 80;
    // Photon search range, a squared radius.
    float photonDist = 0.5f;
    int photonFinalGather = 1;
    int photonFinalGatherRays = 10;
    int enableAmbLight = 1;
    // 133, 133, 133 decoded with gamma 2.2.
    VAZevir::Color ambientLight = VAZevir::Color(133, 133, 133, 255, 2.2f);
    // 0 none, 1 light probe, 2 procedural sky.
    int envLightMode = 0;
    // Environment rotation about x, y and z, in degrees.
    float envLightRot[3] = {0.0f, 0.0f, 0.0f};
    int envLightVisCam = 1;
    int envLightVisRefl = 1;
    int envLightVisRefr = 1;
    // Power factor given to the environment light at trace start.
    float lightBright = 1.0f;
    // 0..100.
    int ambientBrightness = 8;
    int motionBlur = 1;
    // Render threads; 0 or less means the machine's ideal thread count.
    int threads = 0;
    // Pixels are written with exponent 1 / gamma.
    float gamma = 2.2f;
    // Exposure in stops: colours are multiplied by 2^brightness.
    float brightness = 0.0f;
    // Read by the application, which stamps the render time on the finished image.
    int frameStamp = 0;
    // Collect and log pixel statistics.
    int statistics = 0;
};

// One row of the quality presets. Choosing a level in "rendQuality" sets the values through the
// container; the quality override of a trace writes them, volumeStep included, into the fields.
struct QualityPreset
{
    int reflections;
    int samples;
    int shadowRays;
    int noiseRed;
    int enablePhotonMap;
    int photonMapSize;
    int photonFinalGather;
    int photonFinalGatherRays;
    // Only Preview sets the pixel filter (to 0); the other levels leave it alone.
    bool setsFilter;
    // Used only by the quality override of a trace.
    float volumeStep;
};

// The preset row of a level; null for a value outside 0..5, which applies nothing.
const QualityPreset *qualityPreset(int level);

} // namespace LTTracer
