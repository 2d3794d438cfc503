#pragma once

// The free-hand smoothing option: a "Smoothing" switch and an "Optimization" slider from 10 to
// 90, handed out as one value to whoever simplifies a stroke (the pen, the free-hand curve tool).
// GUI thread only.

#include "filters/refinedcurve.h"
#include "option.h"

class BoolOption;
class IntOption;

class RefinedCurveOption : public Option
{
    Q_OBJECT

public:
    // No name; sub-options "Smoothing" (off), then "Optimization" (10 to 90, middle 50, step 5,
    // at 10). parent is the QObject parent.
    RefinedCurveOption(Option::Layout layout, Option *parent);

    // The settings (RefinedCurveOptionConfig, with the stroke refinement): the slider mapped
    // linearly from 10..90 onto 0..1, and the switch.
    RefinedCurveOptionConfig config() const;
    // The slider at level * 80 + 10 (truncated), the switch as given; then emits changed with c.
    void setConfig(const RefinedCurveOptionConfig &c);

    IntOption *levelOption() const { return m_levelOption; }
    BoolOption *smoothingOption() const { return m_smoothingOption; }

signals:
    void changed(RefinedCurveOptionConfig config);

private slots:
    void announce();

private:
    IntOption *m_levelOption;
    BoolOption *m_smoothingOption;
};

Q_DECLARE_METATYPE(RefinedCurveOptionConfig)
