/*
 * Builds the form of slider and spin box rows for factor adjustments, gives its dialog the common
 * behaviour and drives a computation thread from it. A spin box change reaches updatePreview,
 * which restarts the computation on the scaled source; calcFinished brings the result to
 * showComputed. Accepting the dialog reaches slotApply, which starts the computation on the full
 * image and commits the outcome. One thread serves both uses, so a run still going is stopped and
 * waited for before the next start.
 */
#include "filters/factoradjustmenttool.h"

#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "base/paintchain.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace FactorAdjustment {

// NaN gives 0. The bound of a million keeps the conversion to int defined, since a double outside
// the int range has no defined result. The fraction is cut off: 254.9 gives 254, -0.5 gives 0, and
// 1e12 gives 255.
int boundedChannel(double value)
{
    if (std::isnan(value))
        return 0;
    value = capMax(value, 1.0e6, -1.0e6);
    return capMax(int(value), 255, 0);
}

// Creates the widgets and stores each one through the pointers in parts and rows, so the caller's
// own variables are filled. Each row becomes one grid line of label, slider and spin box.
void buildForm(QDialog *dialog, const FormParts &parts, std::initializer_list<FactorRow> rows,
    Filters::COLOR_MODEL model)
{
    auto *verticalLayout = *parts.verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *preview = *parts.preview = new ImagePreview(dialog);
    preview->setObjectName(QString::fromLatin1(parts.previewName));
    preview->setMinimumSize(QSize(250, 250));
    verticalLayout->addWidget(preview);
    auto *horizontalLayout = *parts.horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    *parts.horizontalSpacer
        = new QSpacerItem(parts.spacerWidth, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(*parts.horizontalSpacer);
    auto *reset = *parts.reset = new QPushButton(dialog);
    reset->setObjectName(QString::fromLatin1(parts.resetName));
    horizontalLayout->addWidget(reset);
    auto *checkBox = *parts.checkBox = new QCheckBox(dialog);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    horizontalLayout->addWidget(checkBox);
    verticalLayout->addLayout(horizontalLayout);
    auto *gridLayout = *parts.gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    int row = 0;
    for (const FactorRow &entry : rows) {
        *entry.label = new QLabel(dialog);
        (*entry.label)->setObjectName(QString::fromLatin1(entry.labelName));
        gridLayout->addWidget(*entry.label, row, 0);
        *entry.slider = new ColorSlider(dialog, model, Filters::MULTIPLY);
        (*entry.slider)->setObjectName(QString::fromLatin1(entry.sliderName));
        (*entry.slider)->setOrientation(Qt::Horizontal);
        gridLayout->addWidget(*entry.slider, row, 1);
        *entry.spinBox = new ColorSpinBox(dialog, model, Filters::MULTIPLY);
        (*entry.spinBox)->setObjectName(QString::fromLatin1(entry.spinBoxName));
        gridLayout->addWidget(*entry.spinBox, row, 2);
        ColorSlider *slider = *entry.slider;
        ColorSpinBox *spinBox = *entry.spinBox;
        // Slider and spin box follow each other. QDoubleSpinBox emits valueChanged only when its
        // value changes, so a value echoed back unchanged ends the exchange.
        QObject::connect(
            slider, &ColorSlider::scaleValueChanged, spinBox, &QDoubleSpinBox::setValue);
        QObject::connect(spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), slider,
            &ColorSlider::setValueDouble);
        QObject::connect(checkBox, &QCheckBox::stateChanged, slider, &ColorSlider::setTypeFactor);
        QObject::connect(checkBox, &QCheckBox::stateChanged, spinBox, &ColorSpinBox::setTypeFactor);
        QObject::connect(reset, &QPushButton::clicked, slider, &ColorSlider::setDefaultValues);
        QObject::connect(reset, &QPushButton::clicked, spinBox, &ColorSpinBox::setDefaultValues);
        ++row;
    }
    verticalLayout->addLayout(gridLayout);
    auto *buttonBox = *parts.buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
}

void finishForm(QDialog *dialog, QDialogButtonBox *buttonBox)
{
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Matches slots to child widgets by object name, so the form must be built and named before
    // this call.
    QMetaObject::connectSlotsByName(dialog);
}

} // namespace FactorAdjustment

FactorSettingsDialog::FactorSettingsDialog(QWidget *parent)
    : QDialog(parent)
{ }

// Stores the preview and the check box that the other methods dereference, so it has to run before
// them.
void FactorSettingsDialog::bindForm(const QImage &image, ImagePreview *preview,
    QDialogButtonBox *buttonBox, QPushButton *reset, QCheckBox *checkBox,
    std::initializer_list<ColorSlider *> sliders, std::initializer_list<ColorSpinBox *> spinBoxes,
    Filters::COLOR_MODEL model)
{
    m_preview = preview;
    m_checkBox = checkBox;
    preview->setImage(image);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &FactorSettingsDialog::signalApply);
    // Spin boxes alone are watched: a slider move arrives here through the spin box that buildForm
    // linked to it.
    for (ColorSpinBox *spinBox : spinBoxes) {
        connect(spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &FactorSettingsDialog::changedColor);
    }
    connect(reset, &QPushButton::clicked, this, &FactorSettingsDialog::resetPreview);
    for (ColorSlider *slider : sliders)
        slider->setColorModel(model);
    for (ColorSpinBox *spinBox : spinBoxes)
        spinBox->setColorModel(model);
    // Hidden, yet its state still decides typeChangeColor.
    checkBox->hide();
}

void FactorSettingsDialog::resetFactors(
    std::initializer_list<std::pair<ColorSlider *, ColorSpinBox *>> factors)
{
    for (const auto &factor : factors) {
        factor.first->setDefaultValues();
        factor.second->setDefaultValues();
    }
    // Selects ADD. A box that is already checked emits nothing, so the controls get setTypeFactor
    // only on a real change of state.
    m_checkBox->setChecked(true);
}

QImage FactorSettingsDialog::preview() const
{
    return m_preview->image();
}

void FactorSettingsDialog::setPreview(const QImage &image)
{
    m_preview->setImage(image);
}

Filters::TYPE_CHANGE FactorSettingsDialog::typeChangeColor() const
{
    return m_checkBox->isChecked() ? Filters::ADD : Filters::MULTIPLY;
}

QRect FactorSettingsDialog::previewRect() const
{
    return m_preview->rect();
}

// Takes over the dialog and the computation; the destructor deletes both.
FactorAdjustmentTool::FactorAdjustmentTool(const QString &name, const QString &actionText,
    const QString &iconKey, FactorSettingsDialog *settings, AdjustmentComputation *computation,
    QObject *parent)
    : CanvasTool(parent)
    , m_settings(settings)
    , m_thread(computation)
    , m_name(name)
    , m_iconKey(iconKey)
{
    auto *action = new QAction(actionText, this);
    action->setToolTip(action->text());
    action->setStatusTip(action->text());
    // During construction the virtual call resolves to this class; it reads m_iconKey, which the
    // initialiser list has already set.
    action->setIcon(toolIcon());
    connect(action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(72u, action));
    connect(m_settings, &FactorSettingsDialog::signalApply, this, &FactorAdjustmentTool::slotApply);
    connect(m_settings, &FactorSettingsDialog::changedColor, this,
        &FactorAdjustmentTool::updatePreview);
    connect(
        m_settings, &FactorSettingsDialog::resetPreview, this, &FactorAdjustmentTool::resetPreview);
    connect(
        m_thread, &AdjustmentComputation::calcFinished, this, &FactorAdjustmentTool::showComputed);
}

FactorAdjustmentTool::~FactorAdjustmentTool()
{
    // The worker has to end before the deletions: a QThread must not be destroyed while it runs.
    m_thread->stop();
    m_thread->wait();
    delete m_settings;
    delete m_thread;
}

QString FactorAdjustmentTool::toolName() const
{
    return m_name;
}

QPixmap FactorAdjustmentTool::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(m_iconKey);
}

void FactorAdjustmentTool::setup(ToolHandler *handler)
{
    handler->registerTool(uuid(), this, true);
    handler->wantDraw(uuid(), this);
}

QImage FactorAdjustmentTool::scaledPreview(const QImage &image) const
{
    return AdjustmentFrame::scaledInto(image, m_settings->previewRect());
}

void FactorAdjustmentTool::onActivate()
{
    if (m_canvas) {
        const QImage image = m_canvas->topTarget();
        if (!image.isNull()) {
            // Set before setDefaultValues, whose spin box changes can already start a preview
            // computation on it.
            previewSource = scaledPreview(image);
            m_settings->setPreview(previewSource.copy());
            m_settings->setDefaultValues();
            OVUserPrompts::execDialog(m_settings);
        }
    }
    // Reached also without a chain or an image, so the tool does not stay active when no dialog
    // was shown.
    deactivate();
}

void FactorAdjustmentTool::updatePreview(double)
{
    if (m_thread->isRunning()) {
        m_thread->stop();
        m_thread->wait();
    }
    // Each run starts from the scaled original and not from the picture on display, so successive
    // changes do not pile up. The value the signal carries is not used.
    startComputation(previewSource);
}

void FactorAdjustmentTool::resetPreview()
{
    m_settings->setPreview(previewSource.copy());
}

void FactorAdjustmentTool::showComputed(const QImage &image)
{
    // A full-size run announces its result through the same signal. With a box of 250 x 250, a 250
    // x 187 preview is shown and a 4000 x 3000 result is ignored.
    const QSize box = m_settings->previewRect().size();
    if (image.width() <= box.width() && image.height() <= box.height())
        m_settings->setPreview(image);
}

void FactorAdjustmentTool::slotApply()
{
    if (!m_canvas)
        return;
    const QImage image = m_canvas->topTarget();
    if (image.isNull())
        return;
    // Ends a preview run that may still be busy; wait returns at once when the thread is idle.
    m_thread->stop();
    m_thread->wait();
    startComputation(image);
    // After Cancel the chain stays as it was, as nothing has been committed up to here.
    if (!AdjustmentFrame::waitForComputation(m_thread, toolName()))
        return;
    // The chain may have gone while the computation ran (the editor closed the document).
    if (!m_canvas)
        return;
    AdjustmentFrame::commitWhole(this, m_canvas, m_thread->resultCalculation());
}
