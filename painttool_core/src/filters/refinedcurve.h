#pragma once

// NOT THERE YET: the refinement of free-hand strokes. Until the raster painting tools bring the
// reduction to straight segments and the smoothing, refined() answers the stroke as it came.

#include <QPainterPath>

// The curve tool's refinement settings: the level of reduction (0..1) and whether the reduced
// segments are smoothed into Bezier segments.
class RefinedCurveOptionConfig
{
public:
    RefinedCurveOptionConfig(double level, bool smoothing)
        : m_level(level)
        , m_smoothing(smoothing)
    { }

    double level() const { return m_level; }
    bool smoothing() const { return m_smoothing; }

private:
    double m_level;
    bool m_smoothing;
};

class RefinedCurve
{
public:
    // A new path: path reduced at the config's level and, with smoothing, turned into Bezier
    // segments. Not there yet: answers path unchanged. The input is never changed.
    static QPainterPath refined(const QPainterPath &path, const RefinedCurveOptionConfig &config)
    {
        Q_UNUSED(config)
        return path;
    }
};
