/*
 * Turns canvas images reported by the handler into a histogram picture shared by the labels handed
 * out. An image goes from onCanvasImageChanged through startBuild to the thread, and its result
 * returns to histogramUpdated. Three flags, changed only in these slots and startBuild, keep one
 * count running at a time.
 */
#include "filters/histogramtool.h"

#include "ltui_styleconfig.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QLabel>
#include <QPainter>

HistogramTool::HistogramTool(QObject *parent)
    : Tool(parent)
    , m_thread(new HistogramThread(nullptr))
{
    m_action = new QAction(toolName(), this);
    m_action->setIcon(toolIcon());
    m_action->setCheckable(true);
    m_action->setChecked(false);
    m_action->setToolTip(toolName());
    m_action->setStatusTip(toolName());
    m_actions.append({0x1000, m_action});
    // Queued, so both slots run from this object's event loop and a result can arrive after a
    // newer image has already set m_stale.
    connect(m_thread, &HistogramThread::histogramFinished, this, &HistogramTool::histogramUpdated,
        Qt::QueuedConnection);
    connect(
        m_thread, &QThread::finished, this, &HistogramTool::onThreadFinished, Qt::QueuedConnection);
}

HistogramTool::~HistogramTool()
{
    // Ask for the stop first to shorten the wait; destroying a QThread that is still running
    // aborts the program.
    m_thread->stopProcessing();
    m_thread->wait();
    delete m_thread;
}

QString HistogramTool::toolName() const
{
    return tr("Histogram");
}

QPixmap HistogramTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("histogram_switch"));
}

QList<QPair<unsigned int, QWidget *>> HistogramTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 1) {
        auto *label = new QLabel();
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
        m_labels.append(label);
        widgets.append({1, label});
    }
    return widgets;
}

void HistogramTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerCanvasImageListener(this, SLOT(onCanvasImageChanged(QImage)));
}

// If B and then C arrive while A is being counted, m_image ends as C and B is never counted. A
// null image during a count clears m_waiting, so nothing follows.
void HistogramTool::onCanvasImageChanged(QImage image)
{
    m_thread->stopProcessing();
    m_image = image;
    if (m_busy) {
        // The running count ends soon; the newest image is counted then.
        m_stale = true;
        m_waiting = !m_image.isNull();
        return;
    }
    if (m_image.isNull())
        return;
    startBuild();
}

void HistogramTool::startBuild()
{
    m_busy = true;
    m_stale = false;
    m_waiting = false;
    m_thread->buildHistogram(m_image, m_image.size());
}

void HistogramTool::onThreadFinished()
{
    // Cleared here rather than in histogramUpdated, because a delivered result does not mean the
    // thread has ended.
    m_busy = false;
    if (m_waiting)
        startBuild();
}

void HistogramTool::histogramUpdated(Histogram histogram)
{
    if (m_stale)
        return;
    m_histogram = histogram;
    QImage picture(256, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    m_histogram.draw(&painter, picture.rect(), 270);
    painter.end();
    m_picture = picture;
    const QPixmap pixmap = QPixmap::fromImage(picture);
    for (const QPointer<QLabel> &label : qAsConst(m_labels)) {
        if (label)
            label->setPixmap(pixmap);
    }
}
