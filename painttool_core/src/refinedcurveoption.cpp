/*
 * Combines a switch and a slider into one configuration value, so that a change to either
 * sub-option announces both settings together through announce().
 */
#include "refinedcurveoption.h"

#include "valueoptions.h"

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
    connect(m_smoothingOption, &BoolOption::changed, this, &RefinedCurveOption::announce);
    connect(m_levelOption, &IntOption::changed, this, &RefinedCurveOption::announce);
}

RefinedCurveOptionConfig RefinedCurveOption::config() const
{
    // With the range 10 to 90, a slider value of 50 gives (50 - 10) / 80 = 0.5.
    const double lower = m_levelOption->minimum();
    const double length = m_levelOption->maximum() - lower;
    return RefinedCurveOptionConfig(
        (m_levelOption->value() - lower) / length, m_smoothingOption->value());
}

void RefinedCurveOption::setConfig(const RefinedCurveOptionConfig &c)
{
    const double lower = m_levelOption->minimum();
    const double length = m_levelOption->maximum() - lower;
    // Without the blockers each setValue could trigger announce() with only one setting updated.
    // Listeners instead get c itself, once, with its level untruncated: level 0.33 computes 36.4
    // and passes 36 to the slider.
    const QSignalBlocker levelBlocker(m_levelOption);
    const QSignalBlocker smoothingBlocker(m_smoothingOption);
    m_levelOption->setValue(int(c.level() * length + lower));
    m_smoothingOption->setValue(c.smoothing());
    emit changed(c);
}

void RefinedCurveOption::announce()
{
    emit changed(config());
}
