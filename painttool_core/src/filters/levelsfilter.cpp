/*
 * Runs a modal levels dialog in which the slider positions become packed per-component limits, and
 * the same limits drive both the small preview and the final image. Every slider, reset or channel
 * change ends in rebuild(), which writes the entry of m_channels chosen by m_current and restarts
 * the preview thread; its result returns through precessedImage(). On acceptance the full-size
 * image taken at the start is mapped with that entry and committed. The widgets belong to the
 * stack dialog in onActivate(), so the other methods test their guarded pointers before use.
 */
#include "filters/levelsfilter.h"

#include "document/undostack.h"

#include "filters/multislider.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "options/option.h"
#include "base/paintchain.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QBrush>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both as the box that the preview is scaled into and as the tile size given to the thread,
// so a scaled image fits in one tile: 1024 x 512 becomes 256 x 128.
const QSize PreviewSize(256, 256);

// 255 times the fraction, truncated toward zero.
int toLevel(double value)
{
    // Truncation makes 0.5 give 127, not 128, so a centred middle handle and the neutral middle in
    // rebuild() differ by one.
    return int(255 * value);
}

// The slider's value on the components the mask maps, the neutral value on the others.
QRgb pack(int mask, int value, int neutral)
{
    // With only CurveGreen in the mask, value 63 and neutral 0 pack to red 0, green 63, blue 0,
    // alpha 0. The neutral value keeps the unselected components at the end or middle of their
    // range.
    const auto pick = [mask, value, neutral](int bit) { return (mask & bit) ? value : neutral; };
    return qRgba(pick(Histogram::CurveRed), pick(Histogram::CurveGreen), pick(Histogram::CurveBlue),
        pick(Histogram::CurveAlpha));
}

} // namespace

// The order must match m_channels, since the selector's items carry the same indexes. The first
// word joins the three colour words, 0x10002 | 0x20004 | 0x40008 = 0x7000E, and adds 0x100;
// alpha's bits are not in it.
const int LevelsFilter::ChannelMasks[5] = {0x7010E, 0x10002, 0x20004, 0x40008, 0x80010};

LevelsFilter::LevelsFilter(QObject *parent)
    : CanvasTool(parent)
{
    for (ChannelConfig &entry : m_channels)
        entry = ChannelConfig(tr("Channel"), 0);
    m_channels[0] = ChannelConfig(tr("RGB"), ChannelMasks[0]);
    m_channels[1] = ChannelConfig(tr("Red"), ChannelMasks[1]);
    m_channels[2] = ChannelConfig(tr("Green"), ChannelMasks[2]);
    m_channels[3] = ChannelConfig(tr("Blue"), ChannelMasks[3]);
    m_channels[4] = ChannelConfig(tr("Alpha"), ChannelMasks[4]);

    m_thread = new HistogramThread(this);

    auto *action = new QAction(tr("Levels..."), this);
    action->setToolTip(action->text());
    action->setStatusTip(action->text());
    action->setIcon(toolIcon());
    connect(action, &QAction::triggered, this, &Tool::activateInStack);
    m_actions.append(qMakePair(0x48u, action));

    m_current = 0;
    // The default connection type is decided at emission: a signal sent from the worker thread is
    // queued, so the slot touches the widgets on the interface thread.
    connect(m_thread, &HistogramThread::processed, this, &LevelsFilter::precessedImage);
}

QPixmap LevelsFilter::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("levels_icon"));
}

void LevelsFilter::setup(ToolHandler *handler)
{
    handler->registerTool(uuid(), this, true);
    handler->wantDraw(uuid(), this);
    // With two base classes, the Visualiser part can lie at another address than the tool itself;
    // the cast selects that part.
    handler->wantVisualize(uuid(), static_cast<Visualiser *>(this));
}

QImage LevelsFilter::workingImage(PaintChain *chain)
{
    if (!chain)
        return QImage();
    // The tone mappings read colours unpremultiplied and write them back unconverted into an
    // image of the source's format: handed a premultiplied layer they would store straight
    // colours as premultiplied ones. The tools therefore map the straight colours.
    const QImage image = chain->topTarget();
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return image.convertToFormat(QImage::Format_ARGB32);
    return image;
}

QImage LevelsFilter::previewSource(const QImage &image)
{
    if (image.isNull())
        return QImage();
    // Nearest sampling picks pixels, so the straight colours can follow the scaling.
    const QImage scaled = image.scaled(PreviewSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (scaled.format() == QImage::Format_ARGB32_Premultiplied)
        return scaled.convertToFormat(QImage::Format_ARGB32);
    return scaled;
}

QPixmap LevelsFilter::previewPixmap(const QImage &image)
{
    // A null image has no picture to paint on: the preview stays empty.
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap(image.size());
    // A new pixmap's pixels are undefined, so they are cleared before a background that may be
    // translucent is painted over them.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(),
        QBrush(LTStyleConfig::instance()->value<QImage>(QStringLiteral("background"))));
    painter.drawImage(image.rect(), image);
    painter.end();
    return pixmap;
}

QImage LevelsFilter::histogramImage(PaintChain *chain, int mask)
{
    QImage picture(256, 128, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(0, 0, 0, 0));
    if (!chain)
        return picture;
    Histogram histogram;
    histogram.initialize(chain->topTarget());
    QPainter painter(&picture);
    histogram.draw(&painter, picture.rect(), mask);
    painter.end();
    return picture;
}

void LevelsFilter::onActivate()
{
    m_current = 0;
    // Taken once, before the dialog opens: both outcomes below use this image, while rebuild()
    // reads the chain anew for each preview.
    const QImage working = workingImage(m_canvas);

    auto *selector = new QComboBox;
    for (int index = 0; index < 5; ++index)
        selector->addItem(m_channels[index].name, QVariant(index));
    m_selector = selector;
    // Connected only after the items are in: adding the first one moves the box from index -1 to 0
    // and emits the signal, which would run channelChanged() before the label and sliders exist.
    connect(selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &LevelsFilter::channelChanged);

    m_preview = new QLabel;
    updatePreview(previewSource(working));

    m_histogramLabel = new QLabel;
    updateHistogram();
    m_histogramLabel->setPixmap(QPixmap::fromImage(m_histogram));

    m_input = new MultiSlider;
    m_output = new MultiSlider;
    connect(m_input, &MultiSlider::changed, this, &LevelsFilter::rebuild);
    connect(m_output, &MultiSlider::changed, this, &LevelsFilter::rebuild);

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
    panel.addWidgetToCurrent(m_histogramLabel, QString());
    panel.addWidgetToCurrent(selector, tr("Channel"));
    panel.addWidgetToCurrent(m_input, QString());
    panel.addWidgetToCurrent(m_output, QString());
    panel.addWidgetToCurrent(buttons, QString());
    layout->addWidget(panel.currentWidget());

    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Reset has a role of its own in the button box and triggers neither accepted nor rejected, so
    // it needs this connection and leaves the dialog open.
    connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
        &LevelsFilter::reset);

    // Places the handles, overwrites what an earlier activation left in entry 0 and starts the
    // first preview, all before the dialog blocks in its event loop.
    reset();
    if (OVUserPrompts::execDialog(&dialog) == QDialog::Accepted) {
        const QImage final = Histogram::levels(working, m_channels[m_current].config);
        if (m_canvas) {
            // The named object lives to the end of the block, so it spans both the commit and the
            // chain update.
            const UndoStack::StepName step(toolName());
            m_canvas->commit(final, final.rect());
            m_canvas->updateChain();
        }
    } else if (m_visualisation) {
        // The unmapped image goes to the visualisation chain; the main chain is not written on
        // this path.
        m_visualisation->commit(working, working.rect());
        m_visualisation->updateChain();
    }
    deactivate();
}

void LevelsFilter::reset()
{
    if (m_input) {
        m_input->setMidRelative(true);
        m_input->setValues(0, 0.5, 1);
    }
    if (m_output) {
        m_output->setMidVisible(false);
        // The middle handle is hidden and its -10 goes no further, because rebuild() reads only
        // min() and max() of the output slider.
        m_output->setValues(0, -10, 1);
    }
    // Called directly, so the settings are rewritten and the preview restarted even when the
    // sliders are gone.
    rebuild();
}

void LevelsFilter::rebuild()
{
    // A missing slider reads as its reset value.
    const double black = m_input ? m_input->min() : 0.0;
    const double middle = m_input ? m_input->mid() : 0.5;
    const double white = m_input ? m_input->max() : 1.0;
    const double outBlack = m_output ? m_output->min() : 0.0;
    const double outWhite = m_output ? m_output->max() : 1.0;

    ChannelConfig &entry = m_channels[m_current];
    const int mask = entry.config.channels;
    // After a reset on the RGB channel, red, green and blue get 0, 127 and 255 as input limits,
    // while alpha keeps the neutral 0, 128 and 255.
    entry.config.iMin = pack(mask, toLevel(black), 0);
    entry.config.iMid = pack(mask, toLevel(middle), 128);
    entry.config.iMax = pack(mask, toLevel(white), 255);
    entry.config.oMin = pack(mask, toLevel(outBlack), 0);
    entry.config.oMax = pack(mask, toLevel(outWhite), 255);

    // Each slider movement comes through here, so the job for the previous settings is stopped
    // before the next one starts.
    m_thread->stopProcessing();
    m_thread->startProcessing(
        previewSource(m_canvas ? m_canvas->topTarget() : QImage()), PreviewSize, entry.config);
}

void LevelsFilter::precessedImage(QImage image, QRect area)
{
    // The label's pointer clears itself when the dialog is destroyed. The area is tested only for
    // emptiness; the whole image is shown.
    if (!m_preview || image.isNull() || area.isEmpty())
        return;
    updatePreview(image);
}

void LevelsFilter::updatePreview(const QImage &image)
{
    if (!m_preview)
        return;
    m_preview->setPixmap(previewPixmap(image));
}

void LevelsFilter::updateHistogram()
{
    m_histogram = histogramImage(m_canvas, m_channels[m_current].config.channels);
}

void LevelsFilter::channelChanged(int index)
{
    if (m_selector) {
        bool ok = false;
        const int chosen = m_selector->itemData(index, Qt::UserRole).toInt(&ok);
        // Index -1, sent when the box has no selection, yields no valid number and falls back to
        // channel 0. m_current must change before the sliders move, since rebuild() writes into
        // the entry it selects and would otherwise overwrite the previous channel.
        m_current = ok && chosen >= 0 && chosen < 5 ? chosen : 0;
        if (m_input)
            m_input->setValues(0, 0.5, 1);
        if (m_output)
            m_output->setValues(0, -10, 1);
    }
    if (m_histogramLabel) {
        updateHistogram();
        m_histogramLabel->setPixmap(QPixmap::fromImage(m_histogram));
    }
    rebuild();
}
