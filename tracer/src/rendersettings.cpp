#include "rendersettings.h"

namespace LTTracer {

namespace {

// Indexed by level: reflections, samples, shadow rays, noise reduction, photon maps on, map size,
// final gathering on, gather rays, sets the filter, volume step.
const QualityPreset presets[] = {
    {3, 1, 1, 0, 1, 1, 1, 5, true, 0.5f}, // Preview
    {3, 2, 3, 0, 1, 3, 1, 10, false, 0.2f}, // Fast
    {5, 7, 7, 1, 1, 3, 1, 20, false, 0.05f}, // Normal
    {5, 25, 15, 1, 1, 10, 1, 30, false, 0.025f}, // High
    {5, 100, 20, 1, 1, 20, 1, 100, false, 0.01f}, // Highest
    {10, 200, 30, 1, 1, 20, 1, 150, false, 0.003f}, // Ultra
};

} // namespace

const QualityPreset *qualityPreset(int level)
{
    if (level < Preview || level > Ultra)
        return nullptr;
    return &presets[level];
}

} // namespace LTTracer
