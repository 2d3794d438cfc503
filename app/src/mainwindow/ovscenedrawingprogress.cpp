#include "ovscenedrawingprogress.h"

#include "ltsv_framequeue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

OVSceneDrawingProgress::OVSceneDrawingProgress(QStatusBar *bar)
    : QObject(bar)
    , m_box(new QWidget)
    , m_label(new QLabel(tr("Drawing the scene"), m_box))
    , m_bar(new QProgressBar(m_box))
{
    m_box->setObjectName(QStringLiteral("sceneDrawingProgress"));
    auto *layout = new QHBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    m_bar->setFixedWidth(160);
    m_bar->setFormat(tr("%v of %m views"));
    // No taller than a line of the status bar's text: the bar is as high as its tallest widget,
    // shown or not, and a taller bar would take the height from the views.
    m_box->setMaximumHeight(m_label->sizeHint().height());
    m_box->hide();
    bar->addPermanentWidget(m_box, 0);

    m_expiry.setSingleShot(true);
    m_expiry.setInterval(ExpectedWithinMs);
    connect(&m_expiry, &QTimer::timeout, this, &OVSceneDrawingProgress::hideProgress);
    connect(LTSceneViewFrameQueue::instance(), &LTSceneViewFrameQueue::progressed, this,
        &OVSceneDrawingProgress::progressed);
}

void OVSceneDrawingProgress::expectFrames()
{
    m_expected = true;
    m_expiry.start();
    showProgress(0, 0);
}

void OVSceneDrawingProgress::progressed(int drawn, int waiting, int lastFrameMs)
{
    if (waiting == 0) {
        m_round.invalidate();
        hideProgress();
        return;
    }
    if (drawn == 0 || !m_round.isValid())
        m_round.start();
    const bool slow = lastFrameMs >= SlowFrameMs
        || m_round.elapsed() + qint64(lastFrameMs) * waiting >= SlowRoundMs;
    if (!m_expected && !m_box->isVisible() && !slow)
        return;
    m_expected = true;
    m_expiry.stop();
    showProgress(drawn, drawn + waiting);
}

void OVSceneDrawingProgress::showProgress(int drawn, int total)
{
    m_bar->setRange(0, total);
    m_bar->setValue(drawn);
    if (!m_box->isVisible()) {
        m_box->show();
        // The status bar places a widget that shows with its next layout request.
        QCoreApplication::sendPostedEvents(m_box->parentWidget(), QEvent::LayoutRequest);
    }
    m_box->repaint();
}

void OVSceneDrawingProgress::hideProgress()
{
    m_expected = false;
    m_expiry.stop();
    m_box->hide();
}
