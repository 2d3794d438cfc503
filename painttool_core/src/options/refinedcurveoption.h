#pragma once

// The free-hand smoothing option: a "Smoothing" switch and an "Optimization" slider from 10 to
// 90, handed out as one value to whoever simplifies a stroke (the pen, the free-hand curve tool).
// Several options may share the settings through a Model<RefinedCurveOptionConfig>; the pen
// binds none and reads config() whenever it draws. GUI thread only.

#include "base/refinedcurve.h"
#include "options/option.h"

class BoolOption;
class IntOption;

class RefinedCurveOption : public Option, public ModelItem<RefinedCurveOptionConfig>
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

    // The model's push: setConfig. What that announces is not handed back to the model, so two
    // options bound to one model settle after one exchange.
    void updateItem(const RefinedCurveOptionConfig &c) override;

    IntOption *levelOption() const { return m_levelOption; }
    BoolOption *smoothingOption() const { return m_smoothingOption; }

signals:
    void changed(RefinedCurveOptionConfig config);

public slots:
    // Applies c when the slider step it maps to or its switch differs from what is shown (a
    // level between two steps that maps onto the shown step is not applied again), then hands
    // c to the bound model.
    void modelItemChanged(const RefinedCurveOptionConfig &c);
    // Either control changed: emits changed with config(); the argument is not used.
    void updateConfig(int value);
    void updateConfig(bool value);

private:
    // The slider value setConfig stores for level.
    int sliderValue(double level) const;

    IntOption *m_levelOption;
    BoolOption *m_smoothingOption;
    bool m_takingModelValue = false;
};

Q_DECLARE_METATYPE(RefinedCurveOptionConfig)
