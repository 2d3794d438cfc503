/*
 * Edits a width and a height within limits, on request in proportion, through any number of spin
 * box rows that show one stored config. Edits, setters, loaded states and model pushes all end in
 * setConfig, which stores what differs, refreshes the rows and then emits changed;
 * modelItemChanged passes that on to the model. Refreshed spin boxes signal back into
 * onWidthChanged and onHeightChanged, so storing has to come first. The spin boxes at the end
 * stand apart from this and add a forced announcement and uneven steps.
 */
#include "options/sizeoption.h"

#include <QCheckBox>
#include <QDataStream>
#include <QHBoxLayout>
#include <QLabel>
#include <QtMath>

#include <climits>
#include <cstdlib>

// Limits of 0 to 0 hold a spin box at 0, so a value set before the limits shows only once the
// maximum has been raised.
SizeOptionConfig::SizeOptionConfig()
    : value(0, 0)
    , minimum(0, 0)
    , maximum(0, 0)
    , policy(SyncNone)
{ }

SizeOptionConfig::SizeOptionConfig(
    const QSize &minimum, const QSize &maximum, const QSize &value, SizeOptionSyncPolicy policy)
    : value(value)
    , minimum(minimum)
    , maximum(maximum)
    , policy(policy)
{ }

bool SizeOptionConfig::operator==(const SizeOptionConfig &other) const
{
    return value == other.value && minimum == other.minimum && maximum == other.maximum
        && policy == other.policy;
}

SizeOptionWidget::SizeOptionWidget(QWidget *parent)
    : QWidget(parent)
    , m_width(new QSpinBox(this))
    , m_height(new QSpinBox(this))
    , m_sync(new QCheckBox(this))
    , m_widthLabel(new QLabel(this))
    , m_heightLabel(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widthLabel);
    layout->addWidget(m_width);
    layout->addWidget(m_sync);
    layout->addWidget(m_heightLabel);
    layout->addWidget(m_height);
    for (QLabel *label : {m_widthLabel, m_heightLabel}) {
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        label->hide();
    }
    for (QSpinBox *box : {m_width, m_height})
        box->setSizePolicy(QSizePolicy::Expanding, box->sizePolicy().verticalPolicy());
    m_sync->setCheckable(true);
    m_sync->hide();

    // The cast picks the int overload; where Qt also declares a QString one, the bare name would
    // be ambiguous.
    const auto spinBoxValueChanged = static_cast<void (QSpinBox::*)(int)>(&QSpinBox::valueChanged);
    connect(m_width, spinBoxValueChanged, this, &SizeOptionWidget::widthChanged);
    connect(m_height, spinBoxValueChanged, this, &SizeOptionWidget::heightChanged);
    // clicked, unlike toggled, is not emitted by setChecked. With toggled, a change from
    // SyncProportional to SyncNone in setConfig would come back as SyncOff.
    connect(m_sync, &QCheckBox::clicked, this, &SizeOptionWidget::syncChanged);
}

void SizeOptionWidget::setConfig(const SizeOptionConfig &config)
{
    // The limits go in before the values because a spin box clamps setValue to its current range:
    // with an old range of 0 to 10, a value of 50 would be cut to 10.
    m_width->setMinimum(config.minimum.width());
    m_height->setMinimum(config.minimum.height());
    m_width->setMaximum(config.maximum.width());
    m_height->setMaximum(config.maximum.height());
    m_width->setValue(config.value.width());
    m_height->setValue(config.value.height());
    m_sync->setChecked(config.policy == SyncProportional);
}

void SizeOptionWidget::setLabels(const QString &widthLabel, const QString &heightLabel)
{
    m_widthLabel->setText(widthLabel);
    // A label without text is hidden, so it takes no room in the row.
    m_widthLabel->setVisible(!widthLabel.isEmpty());
    m_heightLabel->setText(heightLabel);
    m_heightLabel->setVisible(!heightLabel.isEmpty());
}

void SizeOptionWidget::setWidthSuffix(const QString &suffix)
{
    m_width->setSuffix(suffix);
}

void SizeOptionWidget::setHeightSuffix(const QString &suffix)
{
    m_height->setSuffix(suffix);
}

namespace {

// The side that keeps in proportion when the other moved from edited to changed: it moves by
// the same share of its limit range, other + (changed - edited) x otherLength / editedLength,
// rounded to the nearest integer. The echo of a stored value (changed == edited) therefore
// gives the side back as it is whatever the lower limits, and a limit range of zero length on
// either side leaves the side alone instead of dividing by zero.
int proportionalSide(int edited, int changed, int other, int editedLength, int otherLength)
{
    if (editedLength == 0 || otherLength == 0)
        return other;
    // With widths 0 to 100 and heights 0 to 50, a width going from 20 to 40 moves a height of 10
    // to 10 - (20 - 40) * 50 / 100 = 20. Working in double keeps the difference and the product
    // from overflowing int.
    const double side
        = other - (double(edited) - double(changed)) * double(otherLength) / double(editedLength);
    // Bounded first because qRound cannot represent a result beyond int. The option's own limits
    // are not applied here.
    return qRound(qBound(double(INT_MIN), side, double(INT_MAX)));
}

void registerConfigType()
{
    // The static local makes the registration run once, however many options are made. Qt needs it
    // to carry the config by value through queued connections.
    static const int id = qRegisterMetaType<SizeOptionConfig>("SizeOptionConfig");
    Q_UNUSED(id)
}

} // namespace

SizeOption::SizeOption(QObject *parent)
    : Option(parent)
{
    connectOwnSignals();
}

SizeOption::SizeOption(const QString &name, QObject *parent)
    : Option(name, parent)
{
    connectOwnSignals();
}

void SizeOption::connectOwnSignals()
{
    registerConfigType();
    // The model is fed from the option's own signal, so whatever emits changed also reaches the
    // model.
    connect(this, &SizeOption::changed, this, &SizeOption::modelItemChanged);
}

void SizeOption::setValue(const QSize &value)
{
    // The change is made on a copy because setConfig compares with m_config; writing there
    // directly would leave no difference, and neither rows nor listeners would be told.
    SizeOptionConfig config = m_config;
    config.value = value;
    setConfig(config);
}

void SizeOption::setMinimum(const QSize &minimum)
{
    SizeOptionConfig config = m_config;
    config.minimum = minimum;
    setConfig(config);
}

void SizeOption::setMaximim(const QSize &maximum)
{
    SizeOptionConfig config = m_config;
    config.maximum = maximum;
    setConfig(config);
}

void SizeOption::setSync(SizeOptionSyncPolicy policy)
{
    SizeOptionConfig config = m_config;
    config.policy = policy;
    setConfig(config);
}

void SizeOption::setSyncPolicy(SizeOptionSyncPolicy policy)
{
    setSync(policy);
}

void SizeOption::setLabels(const QString &widthLabel, const QString &heightLabel)
{
    // Kept as well as handed out, since makeWidget gives the texts to rows made later.
    m_widthLabel = widthLabel;
    m_heightLabel = heightLabel;
    for (const QPointer<SizeOptionWidget> &widget : qAsConst(m_widgets)) {
        if (widget)
            widget->setLabels(widthLabel, heightLabel);
    }
}

void SizeOption::setWidthSuffix(const QString &suffix)
{
    m_widthSuffix = suffix;
    for (const QPointer<SizeOptionWidget> &widget : qAsConst(m_widgets)) {
        if (widget)
            widget->setWidthSuffix(suffix);
    }
}

void SizeOption::setHeightSuffix(const QString &suffix)
{
    m_heightSuffix = suffix;
    for (const QPointer<SizeOptionWidget> &widget : qAsConst(m_widgets)) {
        if (widget)
            widget->setHeightSuffix(suffix);
    }
}

SizeOption *SizeOption::duplicate() const
{
    // The copy has no parent, so it belongs to the caller. It takes the settings and texts but no
    // rows, and since its config is assigned directly, changed is not emitted.
    auto *copy = new SizeOption(name(), nullptr);
    copy->m_config = m_config;
    copy->m_widthSuffix = m_widthSuffix;
    copy->m_heightSuffix = m_heightSuffix;
    copy->m_widthLabel = m_widthLabel;
    copy->m_heightLabel = m_heightLabel;
    return copy;
}

QWidget *SizeOption::makeWidget()
{
    auto *widget = new SizeOptionWidget;
    registerCreatedWidget(widget);
    // Filled before the signals are connected: a new spin box given a minimum of 10 first signals
    // 10, which would otherwise overwrite the stored value as if the user had typed it.
    widget->setConfig(m_config);
    widget->setLabels(m_widthLabel, m_heightLabel);
    widget->setWidthSuffix(m_widthSuffix);
    widget->setHeightSuffix(m_heightSuffix);
    m_widgets.append(widget);
    connect(widget, &SizeOptionWidget::widthChanged, this, &SizeOption::onWidthChanged);
    connect(widget, &SizeOptionWidget::heightChanged, this, &SizeOption::onHeightChanged);
    connect(widget, &SizeOptionWidget::syncChanged, this, &SizeOption::onSyncChanged);
    return widget;
}

void SizeOption::serialize(QDataStream *stream) const
{
    *stream << m_config.minimum << m_config.maximum << m_config.value;
}

void SizeOption::deserialize(QDataStream *stream)
{
    QSize minimum(0, 0);
    QSize maximum(0, 0);
    QSize value(0, 0);
    *stream >> minimum >> maximum >> value;
    // The stream carries no sync policy, so the current one is kept.
    setConfig(SizeOptionConfig(minimum, maximum, value, m_config.policy));
}

void SizeOption::updateItem(const SizeOptionConfig &config)
{
    setConfig(config);
}

void SizeOption::setConfig(SizeOptionConfig config)
{
    bool differs = false;
    if (m_config.minimum != config.minimum) {
        m_config.minimum = config.minimum;
        differs = true;
    }
    if (m_config.maximum != config.maximum) {
        m_config.maximum = config.maximum;
        differs = true;
    }
    if (m_config.value != config.value) {
        m_config.value = config.value;
        differs = true;
    }
    if (m_config.policy != config.policy) {
        m_config.policy = config.policy;
        differs = true;
    }
    // Ends the round trips through the spin boxes and the model; without it an echoed value would
    // call back here endlessly.
    if (!differs)
        return;
    // New limits can make a spin box signal a clamped old value: one at 5, given minimum 10 and
    // value 50, signals 10 and then 50. The nested calls change m_config during the loop, so each
    // row is given this snapshot. The list is copied too, so a row added by a receiver does not
    // disturb the loop.
    const SizeOptionConfig stored = m_config;
    const QList<QPointer<SizeOptionWidget>> widgets = m_widgets;
    for (const QPointer<SizeOptionWidget> &widget : widgets) {
        if (widget)
            widget->setConfig(stored);
    }
    // Sends m_config rather than the snapshot, because nested calls may have moved the value
    // since.
    emit changed(m_config);
}

void SizeOption::modelItemChanged(SizeOptionConfig config)
{
    setModelValue(config);
}

void SizeOption::onWidthChanged(int w)
{
    const QSize stored = m_config.value;
    int h = stored.height();
    if (m_config.policy == SyncProportional) {
        const int widthLength = std::abs(m_config.maximum.width() - m_config.minimum.width());
        const int heightLength = std::abs(m_config.maximum.height() - m_config.minimum.height());
        // The result may pass the height limit, and the spin box then corrects both sides. With
        // widths 0 to 100, heights 0 to 50 and one row at 20 x 40, a width of 60 asks for height
        // 60; the box clamps it to 50, onHeightChanged takes the width back to 40, and 40 x 50 is
        // stored.
        h = proportionalSide(stored.width(), w, stored.height(), widthLength, heightLength);
    }
    setValue(QSize(w, h));
}

void SizeOption::onHeightChanged(int h)
{
    const QSize stored = m_config.value;
    int w = stored.width();
    if (m_config.policy == SyncProportional) {
        const int widthLength = std::abs(m_config.maximum.width() - m_config.minimum.width());
        const int heightLength = std::abs(m_config.maximum.height() - m_config.minimum.height());
        // The lengths trade places because the height is now the edited side: with the same
        // limits, a height going from 10 to 20 moves a width of 20 to 40.
        w = proportionalSide(stored.height(), h, stored.width(), heightLength, widthLength);
    }
    setValue(QSize(w, h));
}

void SizeOption::onSyncChanged(bool isSynk)
{
    // Unchecking stores SyncOff, not SyncNone; the edit handlers treat both alike, as they test
    // only for SyncProportional.
    setSync(isSynk ? SyncProportional : SyncOff);
}

SpinBoxEx::SpinBoxEx(QWidget *parent)
    : QSpinBox(parent)
{ }

void SpinBoxEx::blockOutSignals(bool block)
{
    // Blocking comes first, so with true the emit below is swallowed, while with false it reports
    // the current value to listeners that missed changes.
    blockSignals(block);
    emit valueChanged(value());
}

SpinBoxMutableStep::SpinBoxMutableStep(QWidget *parent)
    : SpinBoxEx(parent)
    , m_steps({100, 66, 50, 33, 25, 16, 12})
{ }

// Only the sign of steps counts, so a page step of 10 moves one stop, just like a single step.
void SpinBoxMutableStep::stepBy(int steps)
{
    const int v = value();
    const int last = m_steps.size() - 1;
    int next = v;
    if (steps > 0) {
        if (v < DEFAULT_MIDDLE) {
            // The entry before the smallest entry above v.
            for (int i = 0; i <= last; ++i) {
                if (m_steps.at(i) > v)
                    next = m_steps.at(i == 0 ? 0 : i - 1);
            }
        } else {
            // Goes to the next whole hundred: 250 becomes 300, and 300 becomes 400.
            next = v - v % 100 + 100;
        }
    } else {
        if (v <= DEFAULT_MIDDLE) {
            // The entry after the smallest entry at or above v.
            for (int i = 0; i <= last; ++i) {
                // There is no break, so the last match wins, which in a falling list is the
                // smallest one. For 40 that is 50, giving 33; at 12 the end of the list is reached
                // and 12 stays.
                if (m_steps.at(i) >= v)
                    next = m_steps.at(i == last ? last : i + 1);
            }
        } else {
            // A whole hundred drops by 100, anything else to the hundred below: 300 and 250 both
            // become 200.
            next = v % 100 == 0 ? v - 100 : v - v % 100;
        }
    }
    setValue(next);
    // setValue signals only a real change; this also reports a step that ended where it began,
    // such as one down from 12.
    emit valueChanged(value());
}
