#include "options/valueoptions.h"

#include "ltui_styleconfig.h"

#include <QDataStream>
#include <QHBoxLayout>
#include <QSizePolicy>
#include <QToolButton>

namespace {

// Calls apply on every panel whose widget still exists.
template<typename Panel, typename Apply>
void forEachPanel(const QList<Panel *> &panels, Apply apply)
{
    for (Panel *panel : panels) {
        if (panel->widget())
            apply(panel);
    }
}

} // namespace

// --- BoolOption ---

BoolOption::BoolOption(bool value, const QString &name, QObject *parent)
    : Option(name, parent)
    , m_value(value)
{ }

void BoolOption::setValue(bool value)
{
    synchronizeWidgets(value);
    emit changed(m_value);
}

void BoolOption::synchronizeWidgets(bool value)
{
    m_value = value;
    for (const QPointer<QCheckBox> &box : qAsConst(m_checkBoxes)) {
        if (!box)
            continue;
        const bool wasBlocked = box->blockSignals(true);
        box->setChecked(value);
        box->blockSignals(wasBlocked);
    }
}

void BoolOption::modelItemChanged(bool value)
{
    if (m_value != value)
        setValue(value);
    setModelValue(m_value);
}

void BoolOption::updateItem(const bool &value)
{
    if (value == m_value)
        return;
    setValue(value);
}

QWidget *BoolOption::makeWidget()
{
    auto *box = new QCheckBox;
    box->setChecked(m_value);
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    connect(box, &QCheckBox::clicked, this, &BoolOption::changed);
    // Once per option, however many boxes it makes: a second pair would only repeat the
    // same write-back and the same display.
    connect(this, &BoolOption::changed, this, &BoolOption::modelItemChanged, Qt::UniqueConnection);
    connect(
        this, &BoolOption::changed, this, &BoolOption::synchronizeWidgets, Qt::UniqueConnection);
    m_checkBoxes.append(box);
    registerCreatedWidget(box);
    return box;
}

void BoolOption::serialize(QDataStream *stream) const
{
    *stream << m_value;
}

void BoolOption::deserialize(QDataStream *stream)
{
    bool value = false;
    *stream >> value;
    synchronizeWidgets(value);
    emit changed(m_value);
}

// --- IntOption ---

IntOption::IntOption(int value, const QString &name, QObject *parent)
    : Option(name, parent)
    , m_value(value)
{ }

IntOption::~IntOption()
{
    qDeleteAll(m_templates);
}

void IntOption::setValue(int value)
{
    m_value = value;
    const auto panels = m_templates;
    forEachPanel(panels, [value](IntOptionTemplate<ToolWidget> *panel) { panel->setValue(value); });
}

void IntOption::setMinimum(int minimum)
{
    m_minimum = minimum;
    forEachPanel(m_templates,
        [minimum](IntOptionTemplate<ToolWidget> *panel) { panel->setMinimum(minimum); });
}

void IntOption::setMaximum(int maximum)
{
    m_maximum = maximum;
    forEachPanel(m_templates,
        [maximum](IntOptionTemplate<ToolWidget> *panel) { panel->setMaximum(maximum); });
}

void IntOption::setMiddle(int middle)
{
    m_middle = middle;
    forEachPanel(
        m_templates, [middle](IntOptionTemplate<ToolWidget> *panel) { panel->setMiddle(middle); });
}

void IntOption::setSingleStep(int step)
{
    m_singleStep = step;
    forEachPanel(
        m_templates, [step](IntOptionTemplate<ToolWidget> *panel) { panel->setSingleStep(step); });
}

void IntOption::setFlags(int flags)
{
    m_flags = flags;
    forEachPanel(
        m_templates, [flags](IntOptionTemplate<ToolWidget> *panel) { panel->setFlags(flags); });
}

void IntOption::setSpinBoxSuffix(const QString &suffix)
{
    m_spinBoxSuffix = suffix;
    forEachPanel(m_templates,
        [&suffix](IntOptionTemplate<ToolWidget> *panel) { panel->setSpinBoxSuffix(suffix); });
}

void IntOption::synchronizeWidgets(int value)
{
    m_value = value;
    const auto panels = m_templates;
    forEachPanel(panels, [value](IntOptionTemplate<ToolWidget> *panel) { panel->setValue(value); });
    modelItemChanged(m_value);
}

void IntOption::modelItemChanged(int value)
{
    Q_UNUSED(value)
    setModelValue(m_value);
}

void IntOption::updateItem(const int &value)
{
    setValue(value);
}

QWidget *IntOption::makeWidget()
{
    auto *panel = new IntOptionTemplate<ToolWidget>(nullptr);
    // The range first, so the spin box can take any value inside it.
    panel->setMinimum(m_minimum);
    panel->setMaximum(m_maximum);
    panel->setValue(m_value);
    panel->setMiddle(m_middle);
    panel->setSingleStep(m_singleStep);
    panel->setFlags(m_flags);
    panel->setSpinBoxSuffix(m_spinBoxSuffix);
    // Once more now that the step and middle are in: the value handed first was placed at the
    // panel's initial step and middle, whose slider range could round or clamp it.
    panel->setValue(m_value);
    panel->connectToValueChangedPrivate(this, SIGNAL(changed(int)));
    panel->connectToValueChangedPrivate(this, SLOT(synchronizeWidgets(int)));
    panel->connectToAdapter(this, SIGNAL(beginChange()), SIGNAL(beginChange()));
    panel->connectToAdapter(this, SIGNAL(endChange()), SIGNAL(endChange()));
    m_templates.append(panel);
    registerCreatedWidget(panel->widget());
    return panel->widget();
}

void IntOption::setEnabled(bool enabled)
{
    forEachPanel(m_templates,
        [enabled](IntOptionTemplate<ToolWidget> *panel) { panel->setEnabled(enabled); });
}

void IntOption::setDisabled(bool disabled)
{
    forEachPanel(m_templates,
        [disabled](IntOptionTemplate<ToolWidget> *panel) { panel->setEnabled(!disabled); });
}

void IntOption::setVisible(bool visible)
{
    forEachPanel(m_templates,
        [visible](IntOptionTemplate<ToolWidget> *panel) { panel->widget()->setVisible(visible); });
}

void IntOption::serialize(QDataStream *stream) const
{
    *stream << qint32(m_value);
}

void IntOption::deserialize(QDataStream *stream)
{
    qint32 value = 0;
    *stream >> value;
    setValue(value);
}

// --- ScaleIntOption ---

ScaleIntOption::ScaleIntOption(int value, const QString &name, QObject *parent)
    : Option(name, parent)
    , m_value(value)
{
    connect(this, &ScaleIntOption::changed, this, &ScaleIntOption::modelItemChanged);
}

ScaleIntOption::~ScaleIntOption()
{
    // The containers are not the base's to delete; the panels inside go with them.
    for (const QPointer<QWidget> &container : qAsConst(m_containers))
        delete container.data();
    qDeleteAll(m_templates);
}

void ScaleIntOption::setValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    const auto panels = m_templates;
    forEachPanel(
        panels, [value](ScaleOptionTemplate<ToolWidget> *panel) { panel->setValue(value); });
    emit changed(value);
}

void ScaleIntOption::increaseByStep()
{
    setValue(value() + 10);
}

void ScaleIntOption::reduceByStep()
{
    setValue(value() - 10);
}

void ScaleIntOption::setMinimum(int minimum)
{
    m_minimum = minimum;
    forEachPanel(m_templates,
        [minimum](ScaleOptionTemplate<ToolWidget> *panel) { panel->setMinimum(minimum); });
}

void ScaleIntOption::setMaximum(int maximum)
{
    m_maximum = maximum;
    forEachPanel(m_templates,
        [maximum](ScaleOptionTemplate<ToolWidget> *panel) { panel->setMaximum(maximum); });
}

void ScaleIntOption::setMiddle(int middle)
{
    m_middle = middle;
    forEachPanel(m_templates,
        [middle](ScaleOptionTemplate<ToolWidget> *panel) { panel->setMiddle(middle); });
}

void ScaleIntOption::setSingleStep(int step)
{
    m_singleStep = step;
    forEachPanel(m_templates,
        [step](ScaleOptionTemplate<ToolWidget> *panel) { panel->setSingleStep(step); });
}

void ScaleIntOption::setSpinBoxSuffix(const QString &suffix)
{
    m_spinBoxSuffix = suffix;
    forEachPanel(m_templates,
        [&suffix](ScaleOptionTemplate<ToolWidget> *panel) { panel->setSpinBoxSuffix(suffix); });
}

void ScaleIntOption::modelItemChanged(int value)
{
    m_value = value;
    setModelValue(m_value);
}

void ScaleIntOption::updateItem(const int &value)
{
    setValue(value);
}

QWidget *ScaleIntOption::makeWidget()
{
    auto *container = new QWidget;
    auto *panel = new ScaleOptionTemplate<ToolWidget>(nullptr);
    panel->setMinimum(m_minimum);
    panel->setMaximum(m_maximum);
    panel->setValue(m_value);
    panel->setMiddle(m_middle);
    panel->setSingleStep(m_singleStep);
    panel->setEnabled(true);
    // Once more with the step and middle in place (see IntOption::makeWidget).
    panel->setValue(m_value);
    panel->connectToValueChangedPrivate(this, SIGNAL(changed(int)));
    panel->connectToValueChangedPrivate(this, SLOT(setValue(int)));
    panel->connectToValueChangedPrivate(this, SLOT(modelItemChanged(int)));
    panel->connectToAdapter(this, SIGNAL(beginChange()), SIGNAL(beginChange()));
    panel->connectToAdapter(this, SIGNAL(endChange()), SIGNAL(endChange()));

    auto *increase = new QToolButton(container);
    increase->setIcon(LTStyleIcon(QStringLiteral("scale_plus")));
    increase->setToolTip(tr("Increase Zoom"));
    increase->setStatusTip(tr("Increase Zoom"));
    increase->show();
    auto *reduce = new QToolButton(container);
    reduce->setIcon(LTStyleIcon(QStringLiteral("scale_minus")));
    reduce->setToolTip(tr("Reduce Zoom"));
    reduce->setStatusTip(tr("Reduce Zoom"));
    reduce->show();

    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel->widget(), 0);
    layout->addWidget(increase, 0);
    layout->addWidget(reduce, 0);

    // One step when the button goes down.
    connect(increase, &QToolButton::pressed, this, &ScaleIntOption::increaseByStep);
    connect(reduce, &QToolButton::pressed, this, &ScaleIntOption::reduceByStep);

    m_containers.append(container);
    m_templates.append(panel);
    return container;
}

void ScaleIntOption::setEnabled(bool enabled)
{
    forEachPanel(m_templates,
        [enabled](ScaleOptionTemplate<ToolWidget> *panel) { panel->setEnabled(enabled); });
}

void ScaleIntOption::setDisabled(bool disabled)
{
    forEachPanel(m_templates,
        [disabled](ScaleOptionTemplate<ToolWidget> *panel) { panel->setEnabled(!disabled); });
}

void ScaleIntOption::serialize(QDataStream *stream) const
{
    *stream << qint32(m_value);
}

void ScaleIntOption::deserialize(QDataStream *stream)
{
    qint32 value = 0;
    *stream >> value;
    setValue(value);
}

// --- DoubleOption ---

DoubleOption::DoubleOption(double value, const QString &name, QObject *parent)
    : Option(name, parent)
    , m_value(value)
{
    connect(this, &DoubleOption::changed, this, &DoubleOption::modelItemChanged);
}

DoubleOption::~DoubleOption()
{
    qDeleteAll(m_templates);
}

void DoubleOption::setValue(double value)
{
    m_value = value;
    const auto panels = m_templates;
    forEachPanel(
        panels, [value](DoubleOptionTemplate<ToolWidget> *panel) { panel->setValue(value); });
}

void DoubleOption::setMinimum(double minimum)
{
    m_minimum = minimum;
    forEachPanel(m_templates,
        [minimum](DoubleOptionTemplate<ToolWidget> *panel) { panel->setMinimum(minimum); });
}

void DoubleOption::setMaximum(double maximum)
{
    m_maximum = maximum;
    forEachPanel(m_templates,
        [maximum](DoubleOptionTemplate<ToolWidget> *panel) { panel->setMaximum(maximum); });
}

void DoubleOption::setMiddle(double middle)
{
    m_middle = middle;
    forEachPanel(m_templates,
        [middle](DoubleOptionTemplate<ToolWidget> *panel) { panel->setMiddle(middle); });
}

void DoubleOption::setSingleStep(double step)
{
    m_singleStep = step;
    forEachPanel(m_templates,
        [step](DoubleOptionTemplate<ToolWidget> *panel) { panel->setSingleStep(step); });
}

void DoubleOption::setFlags(int flags)
{
    m_flags = flags;
    forEachPanel(
        m_templates, [flags](DoubleOptionTemplate<ToolWidget> *panel) { panel->setFlags(flags); });
}

void DoubleOption::setSpinBoxSuffix(const QString &suffix)
{
    m_spinBoxSuffix = suffix;
    forEachPanel(m_templates,
        [&suffix](DoubleOptionTemplate<ToolWidget> *panel) { panel->setSpinBoxSuffix(suffix); });
}

void DoubleOption::synchronizeWidgets(double value)
{
    const auto panels = m_templates;
    forEachPanel(
        panels, [value](DoubleOptionTemplate<ToolWidget> *panel) { panel->setValue(value); });
}

void DoubleOption::modelItemChanged(double value)
{
    m_value = value;
    setModelValue(m_value);
}

void DoubleOption::updateItem(const double &value)
{
    setValue(value);
}

QWidget *DoubleOption::makeWidget()
{
    auto *panel = new DoubleOptionTemplate<ToolWidget>(nullptr);
    panel->setMinimum(m_minimum);
    panel->setMaximum(m_maximum);
    panel->setValue(m_value);
    panel->setMiddle(m_middle);
    panel->setSingleStep(m_singleStep);
    panel->setSpinBoxSuffix(m_spinBoxSuffix);
    panel->setFlags(m_flags);
    // Once more with the step and middle in place: at the panel's initial step of 1 the value
    // was rounded to a whole number, and the middle's slider range could clamp it further.
    panel->setValue(m_value);
    panel->connectToValueChangedPrivate(this, SIGNAL(changed(double)));
    panel->connectToAdapter(this, SIGNAL(beginChange()), SIGNAL(beginChange()));
    panel->connectToAdapter(this, SIGNAL(endChange()), SIGNAL(endChange()));
    panel->connectToValueChangedPrivate(this, SLOT(synchronizeWidgets(double)));
    m_templates.append(panel);
    registerCreatedWidget(panel->widget());
    return panel->widget();
}

void DoubleOption::setEnabled(bool enabled)
{
    forEachPanel(m_templates,
        [enabled](DoubleOptionTemplate<ToolWidget> *panel) { panel->setEnabled(enabled); });
}

void DoubleOption::setDisabled(bool disabled)
{
    forEachPanel(m_templates,
        [disabled](DoubleOptionTemplate<ToolWidget> *panel) { panel->setEnabled(!disabled); });
}

void DoubleOption::setVisible(bool visible)
{
    forEachPanel(m_templates, [visible](DoubleOptionTemplate<ToolWidget> *panel) {
        panel->widget()->setVisible(visible);
    });
}

void DoubleOption::serialize(QDataStream *stream) const
{
    *stream << m_value;
}

void DoubleOption::deserialize(QDataStream *stream)
{
    double value = 0.0;
    *stream >> value;
    setValue(value);
}
