/*
 * Keeps a slider, a switch and an optional bound model in step with one config. An edit runs
 * updateConfig, which emits changed; the constructor connects changed to modelItemChanged, so
 * edits, setConfig and model pushes all pass through that slot. It hands the config to the model
 * unless the model sent it.
 */
#include "options/refinedcurveoption.h"

#include "base/range.h"
#include "options/valueoptions.h"

#include <QSignalBlocker>

namespace {

const Range UnitRange(0.0, 1.0);

} // namespace

RefinedCurveOption::RefinedCurveOption(Option::Layout layout, Option *parent)
    : Option(layout, QString(), parent)
    , m_levelOption(new IntOption(10, QStringLiteral("Optimization"), this))
    , m_smoothingOption(new BoolOption(false, QStringLiteral("Smoothing"), this))
{
    m_levelOption->setMinimum(10);
    m_levelOption->setMiddle(50);
    m_levelOption->setMaximum(90);
    m_levelOption->setSingleStep(5);
    m_levelOption->setValue(10);
    addSuboption(m_smoothingOption);
    addSuboption(m_levelOption);
    connect(m_smoothingOption, &BoolOption::changed, this,
        qOverload<bool>(&RefinedCurveOption::updateConfig));
    connect(m_levelOption, &IntOption::changed, this,
        qOverload<int>(&RefinedCurveOption::updateConfig));
    connect(this, &RefinedCurveOption::changed, this, &RefinedCurveOption::modelItemChanged);
}

RefinedCurveOptionConfig RefinedCurveOption::config() const
{
    const Range slider(m_levelOption->minimum(), m_levelOption->maximum());
    return RefinedCurveOptionConfig(
        Range::scale(m_levelOption->value(), slider, UnitRange), m_smoothingOption->value());
}

int RefinedCurveOption::sliderValue(double level) const
{
    const Range slider(m_levelOption->minimum(), m_levelOption->maximum());
    return int(Range::scale(level, UnitRange, slider));
}

void RefinedCurveOption::setConfig(const RefinedCurveOptionConfig &c)
{
    {
        // Blocked so that neither setValue runs updateConfig, which would announce the new level
        // together with the old switch.
        const QSignalBlocker levelBlocker(m_levelOption);
        const QSignalBlocker smoothingBlocker(m_smoothingOption);
        m_levelOption->setValue(sliderValue(c.level()));
        m_smoothingOption->setValue(c.smoothing());
    }
    emit changed(c);
}

void RefinedCurveOption::updateItem(const RefinedCurveOptionConfig &c)
{
    // The earlier flag is put back rather than cleared, so a nested push leaves the outer one
    // marked.
    const bool wasTaking = m_takingModelValue;
    m_takingModelValue = true;
    setConfig(c);
    m_takingModelValue = wasTaking;
}

void RefinedCurveOption::modelItemChanged(const RefinedCurveOptionConfig &c)
{
    // Compared in slider steps: a level of 0.51 maps to 50.8, truncated to 50, so a slider at 50
    // already shows it and 0.51 goes on unchanged.
    if (sliderValue(c.level()) != m_levelOption->value()
        || c.smoothing() != m_smoothingOption->value()) {
        // Announces c, which comes back here with nothing left to apply and reaches the model.
        setConfig(c);
        return;
    }
    if (!m_takingModelValue)
        setModelValue(c);
}

void RefinedCurveOption::updateConfig(int)
{
    emit changed(config());
}

void RefinedCurveOption::updateConfig(bool)
{
    emit changed(config());
}
