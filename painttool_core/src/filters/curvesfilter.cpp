/*
 * Lets the user bend a tone curve in a modal dialog and applies it to the working image. Each edit
 * in the curve widget reaches rebuild, which restarts the histogram thread on a scaled copy; the
 * result returns through processedImage to the preview label. Only acceptance computes the
 * full-size result, from the curve the editor holds at that moment. The current channel index
 * selects both the histogram shown and the channel word of the mapping.
 */
#include "filters/curvesfilter.h"

#include "document/undostack.h"

#include "filters/curvesfilterwidget.h"
#include "filters/levelsfilter.h"
#include "base/interpolant.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "options/option.h"
#include "base/paintchain.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize PreviewSize(256, 256);

} // namespace

// The order of the entries matters: an entry's index is also the data of its item in the selector.
CurvesFilter::CurvesFilter(QObject *parent)
    : CanvasTool(parent)
{
    for (ChannelConfig &entry : m_channels)
        entry = ChannelConfig(tr("Channel"), 0);
    m_channels[0] = ChannelConfig(tr("RGB"), LevelsFilter::ChannelMasks[0]);
    m_channels[1] = ChannelConfig(tr("Red"), LevelsFilter::ChannelMasks[1]);
    m_channels[2] = ChannelConfig(tr("Green"), LevelsFilter::ChannelMasks[2]);
    m_channels[3] = ChannelConfig(tr("Blue"), LevelsFilter::ChannelMasks[3]);
    m_channels[4] = ChannelConfig(tr("Alpha"), LevelsFilter::ChannelMasks[4]);

    m_thread = new HistogramThread(nullptr);

    auto *action = new QAction(tr("Curves..."), this);
    action->setIcon(toolIcon());
    action->setToolTip(action->text());
    action->setStatusTip(action->text());
    connect(action, &QAction::triggered, this, &Tool::activateInStack);
    m_actions.append(qMakePair(0x48u, action));

    m_current = 0;
    connect(m_thread, &HistogramThread::processed, this, &CurvesFilter::processedImage);
}

CurvesFilter::~CurvesFilter()
{
    delete m_thread;
}

QPixmap CurvesFilter::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("curves_icon"));
}

void CurvesFilter::setup(ToolHandler *handler)
{
    handler->registerTool(uuid(), this, true);
    handler->wantDraw(uuid(), this);
    handler->wantVisualize(uuid(), static_cast<Visualiser *>(this));
}

// The curve comes from the live editor, so a caller that wants the user's curve asks while the
// dialog still exists; without the editor the identity mapping results.
Histogram::CurvesConfig CurvesFilter::currentCurve() const
{
    Histogram::CurvesConfig config(0);
    config.channels = m_channels[m_current].config.channels;
    config.curve = m_curve ? Interpolant(m_curve->points())
                           : Interpolant({QPointF(0, 0), QPointF(255, 255)});
    return config;
}

void CurvesFilter::onActivate()
{
    m_current = 0;
    const QImage working = LevelsFilter::workingImage(m_canvas);

    auto *selector = new QComboBox;
    for (int index = 0; index < 5; ++index)
        selector->addItem(m_channels[index].name, QVariant(index));
    m_selector = selector;
    // Connected after the items are added: inserting the first item moves the current index from
    // -1 to 0 and would otherwise run channelChanged during the set-up.
    connect(selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CurvesFilter::channelChanged);

    m_preview = new QLabel;
    updatePreview(LevelsFilter::previewSource(working));

    m_curve = new CurvesFilterWidget;
    connect(m_curve, &CurvesFilterWidget::changed, this, &CurvesFilter::rebuild);

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset);
    buttons->setObjectName(QStringLiteral("buttonBox"));

    // Declared before the dialog, so the dialog, which owns the panel, is destroyed first.
    Option panel;
    QDialog dialog;
    dialog.setWindowTitle(toolName());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    panel.createWidget();
    panel.addWidgetToCurrent(m_preview, QString());
    panel.addWidgetToCurrent(selector, tr("Channel"));
    panel.addWidgetToCurrent(m_curve, QString());
    panel.addWidgetToCurrent(buttons, QString());
    layout->addWidget(panel.currentWidget());

    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
        &CurvesFilter::reset);

    // Gives the editor its histogram and its two end points before the dialog shows.
    reset();
    if (OVUserPrompts::execDialog(&dialog) == QDialog::Accepted) {
        // Computed while the dialog object still exists, since currentCurve reads the editor
        // inside it. The mapping starts from the image taken on activation, not from the preview.
        const QImage final = Histogram::curves(working, currentCurve());
        if (m_canvas) {
            const UndoStack::StepName step(toolName());
            m_canvas->commit(final, final.rect());
            m_canvas->updateChain();
        }
    } else if (m_visualisation) {
        m_visualisation->commit(working, working.rect());
        m_visualisation->updateChain();
    }
    deactivate();
}

void CurvesFilter::reset()
{
    // The histogram is renewed first because initialize takes it as the editor's background.
    updateHistogram();
    if (m_curve)
        m_curve->initialize(m_histogram);
    if (m_canvas && m_preview)
        updatePreview(LevelsFilter::previewSource(m_canvas->topTarget()));
}

void CurvesFilter::rebuild()
{
    // The run for the previous curve is stopped first, as each drag step comes here again.
    m_thread->stopProcessing();
    m_thread->startProcessing(
        LevelsFilter::previewSource(m_canvas ? m_canvas->topTarget() : QImage()), PreviewSize,
        currentCurve());
}

void CurvesFilter::processedImage(QImage image, QRect area)
{
    // A result that arrives after the label has gone is dropped. The area only serves to reject an
    // empty result; the image replaces the whole preview.
    if (!m_preview || image.isNull() || area.isEmpty())
        return;
    updatePreview(image);
}

void CurvesFilter::updatePreview(const QImage &image)
{
    if (!m_preview)
        return;
    m_preview->setPixmap(LevelsFilter::previewPixmap(image));
}

void CurvesFilter::updateHistogram()
{
    m_histogram = LevelsFilter::histogramImage(m_canvas, m_channels[m_current].config.channels);
}

void CurvesFilter::channelChanged(int index)
{
    if (m_selector) {
        bool ok = false;
        const int chosen = m_selector->itemData(index, Qt::UserRole).toInt(&ok);
        // Item data that is no number or lies outside 0 to 4 falls back to entry 0. The index is
        // set before the histogram, which reads its channel word through it.
        m_current = ok && chosen >= 0 && chosen < 5 ? chosen : 0;
    }
    if (m_curve) {
        updateHistogram();
        m_curve->initialize(m_histogram);
    }
    reset();
}
