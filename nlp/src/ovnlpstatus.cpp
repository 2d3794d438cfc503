/*
 * Routes each line change through a signal to a slot that stores the text, sets the label and,
 * outside embedded mode, lets pending events run so the change is painted. Push and pull keep
 * earlier stage lines on a stack, and a pull sends the restored line through the same signal.
 * Progress and cancel calls bypass the signals and touch the child widgets directly. The cancel
 * flag is raised by the button's click, which is delivered when events are processed.
 */
#include "ovnlpstatus.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

OVNLPStatus::OVNLPStatus(QWidget *parent)
    : QWidget(parent)
    , m_stageLabel(new QLabel(tr("Wordstage Status: Idle"), this))
    , m_processingLabel(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_outerLayout(new QVBoxLayout(this))
    , m_innerLayout(new QVBoxLayout)
{
    m_stageLabel->setObjectName(QStringLiteral("stageLabel"));
    m_processingLabel->setObjectName(QStringLiteral("processingLabel"));
    m_stageLabel->setOpenExternalLinks(true);
    m_processingLabel->setOpenExternalLinks(true);
    m_outerLayout->addWidget(m_stageLabel);
    m_outerLayout->addLayout(m_innerLayout);
    m_innerLayout->addWidget(m_processingLabel);
    m_innerLayout->setContentsMargins(10, 10, 10, 0);
    m_innerLayout->setSpacing(5);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFormat(tr("%v of %m tokens"));
    m_progressBar->hide();
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progressBar, 1);
    progressRow->addWidget(m_cancelButton);
    m_innerLayout->addLayout(progressRow);
    connect(m_cancelButton, &QPushButton::clicked, this, &OVNLPStatus::requestCancel);
    // The timer must be running before cancelRequested reads its elapsed time; the first poll
    // therefore waits PollInterval from construction.
    m_sincePoll.start();

    connect(this, &OVNLPStatus::updateStatusTextSignal, this, &OVNLPStatus::updateStatusTextSlot);
    connect(this, &OVNLPStatus::updateStatusPushSignal, this, &OVNLPStatus::updateStatusPushSlot);
    connect(this, &OVNLPStatus::updateStatusPullSignal, this, &OVNLPStatus::updateStatusPullSlot);
}

OVNLPStatus::~OVNLPStatus() = default;

void OVNLPStatus::updateStatusText(int index, const QString &text)
{
    emit updateStatusTextSignal(index, text);
}

void OVNLPStatus::updateStatusPush()
{
    emit updateStatusPushSignal();
}

void OVNLPStatus::updateStatusPull()
{
    emit updateStatusPullSignal();
}

QString OVNLPStatus::statusText(int index) const
{
    // Gives the stored text, not the label's: before any stage text is set this is empty although
    // the label reads Idle.
    return index != 0 ? m_processingText : m_stageText;
}

void OVNLPStatus::setEmbeddedMode(bool on)
{
    m_embeddedMode = on;
    // Nothing runs the event loop under an embedded status: Cancel could not be clicked.
    m_cancelButton->setVisible(!on);
    if (on)
        m_progressBar->hide();
    if (!on)
        return;
    m_outerLayout->setSpacing(2);
    m_outerLayout->setContentsMargins(4, 0, 0, 4);
    m_innerLayout->setContentsMargins(4, 0, 10, 0);
    m_innerLayout->setSpacing(2);
}

void OVNLPStatus::updateStatusTextSlot(int index, QString text)
{
    if (index == 0) {
        m_stageText = text;
        timerStageLabelSlot();
    } else if (index == 1) {
        m_processingText = text;
        timerProcessingLabelSlot();
    }
}

void OVNLPStatus::updateStatusPushSlot()
{
    // Takes the label's text because m_stageText is still empty on a fresh widget; a push then
    // saves the Idle line, and the matching pull brings it back.
    m_stageStack.append(m_stageLabel->text());
    if (!m_embeddedMode)
        showNow();
}

void OVNLPStatus::updateStatusPullSlot()
{
    if (m_stageStack.isEmpty())
        return;
    // On the widget's own thread this runs the text slot at once, before the entry is dropped
    // below. After pushes of A and then B, the first pull shows B, the second shows A and clears
    // the processing line.
    updateStatusText(0, m_stageStack.last());
    m_stageStack.removeLast();
    if (m_stageStack.isEmpty())
        updateStatusText(1, QString());
}

void OVNLPStatus::timerStageLabelSlot()
{
    m_stageLabel->setText(m_stageText);
    if (!m_embeddedMode) {
        update();
        showNow();
    }
}

void OVNLPStatus::timerProcessingLabelSlot()
{
    m_processingLabel->setText(m_processingText);
    if (!m_embeddedMode) {
        update();
        showNow();
    }
}

void OVNLPStatus::setProgress(int done, int total)
{
    m_progressDone = done;
    m_progressTotal = total;
    if (total < 1 || m_embeddedMode) {
        m_progressBar->hide();
        return;
    }
    // The bar's text changes with every value, and Qt's bar then repaints itself at once (the
    // window's picture going to the display): twice for every noun of a text, about a fifth of a
    // large text's run. It is painted with the next turn of the events instead, which the status
    // lines and the Cancel poll give within PollInterval.
    m_progressBar->setUpdatesEnabled(false);
    m_progressBar->setRange(0, total);
    // The range is set first because the bar ignores a value outside it. Clamping keeps the value
    // acceptable: 12 of 10 shows as 10, -1 as 0, while progressDone still reports the number
    // passed in.
    m_progressBar->setValue(std::min(std::max(done, 0), total));
    m_progressBar->setUpdatesEnabled(true);
    m_progressBar->show();
}

bool OVNLPStatus::cancelRequested()
{
    if (!m_cancelRequested && !m_embeddedMode && m_sincePoll.elapsed() >= PollInterval) {
        // Restarted before the events run, so a handler that asks again meanwhile does not start
        // another poll straight away. The flag is read afterwards, so a click handled here counts
        // in this same call.
        m_sincePoll.restart();
        showNow();
    }
    return m_cancelRequested;
}

void OVNLPStatus::requestCancel()
{
    if (m_cancelRequested)
        return;
    // Set before the signal, so receivers already see the request; repeated requests emit nothing
    // until resetCancel.
    m_cancelRequested = true;
    m_cancelButton->setEnabled(false);
    emit cancelAsked();
}

void OVNLPStatus::resetCancel()
{
    m_cancelRequested = false;
    m_cancelButton->setEnabled(true);
}

void OVNLPStatus::setCancelOffered(bool offered)
{
    m_cancelButton->setVisible(offered && !m_embeddedMode);
    if (!m_embeddedMode)
        showNow();
}

void OVNLPStatus::showNow()
{
    // AllEvents includes user input, which a Cancel click needs; other pending handlers can also
    // run inside the call.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
