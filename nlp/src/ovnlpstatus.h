#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
QT_END_NAMESPACE

// The two status lines of a parse: line 0, the stage (which text is being processed), and line 1,
// what is being done at the moment. The parser sets them as it goes and saves and restores the
// stage line around nested template texts (push and pull). Every change goes through the widget's
// own signals, so updateStatusText, updateStatusPush and updateStatusPull may be called from any
// thread: the slots run on the widget's thread, at once for a caller on that thread and through
// the event queue otherwise. Outside embedded mode a change is painted at once (the slots process
// the application's pending events), because the parse holds the interface thread.
//
// Outside embedded mode the widget also shows the parse's progress (a bar of the tokens done of
// all) and a Cancel button. The parser asks cancelRequested() between its steps; that processes
// pending events every PollInterval milliseconds at most, so that a click on Cancel reaches the
// widget while the parse holds the interface thread. Progress and the Cancel state belong to the
// widget's thread. The labels, the bar, the button and the layouts are the widget's children.
class OVNLPStatus : public QWidget
{
    Q_OBJECT

public:
    explicit OVNLPStatus(QWidget *parent = nullptr);
    ~OVNLPStatus() override;

    // Sets line index (0 stage, 1 processing; other indices change nothing).
    void updateStatusText(int index, const QString &text);
    // Saves the stage line.
    void updateStatusPush();
    // Puts the last saved stage line back; the processing line is cleared when no saved line is
    // left. Nothing without a saved line.
    void updateStatusPull();
    // The last text set for line 0 (index 0) or line 1 (any other index).
    QString statusText(int index) const;
    // On: tighter spacing and margins for a status inside another panel, and no event processing
    // on changes (the text shows when the event loop next runs); no progress bar and no Cancel.
    void setEmbeddedMode(bool on);
    bool embeddedMode() const { return m_embeddedMode; }

    // Shows done of total on the progress bar ("%v of %m tokens"); a total below 1 hides it.
    void setProgress(int done, int total);
    int progressDone() const { return m_progressDone; }
    int progressTotal() const { return m_progressTotal; }
    // Whether Cancel was asked for since the last resetCancel. Outside embedded mode it first
    // processes the pending events when PollInterval milliseconds have passed since it last did,
    // so that a click on Cancel is seen.
    virtual bool cancelRequested();
    // What the Cancel button does: the parse stops at its next question.
    void requestCancel();
    // Forgets a request and enables the button again, for a status that serves another run (a
    // parse does not forget a request made before it began).
    void resetCancel();
    // Shows the Cancel button (outside embedded mode) or hides it: the caller of a parse hides it
    // once the parse has returned and its scene is being finished, which Cancel can no longer
    // stop. Shown at construction.
    void setCancelOffered(bool offered);
    static constexpr int PollInterval = 50;

signals:
    // Cancel was asked for.
    void cancelAsked();
    void updateStatusTextSignal(int index, QString text);
    void updateStatusPushSignal();
    void updateStatusPullSignal();

public slots:
    void updateStatusTextSlot(int index, QString text);
    void updateStatusPushSlot();
    void updateStatusPullSlot();
    void timerStageLabelSlot();
    void timerProcessingLabelSlot();

private:
    // Processes the application's pending events once, so a change is painted while the parse
    // holds the interface thread (the slots skip it in embedded mode).
    void showNow();

    QLabel *m_stageLabel;
    QLabel *m_processingLabel;
    QProgressBar *m_progressBar;
    QPushButton *m_cancelButton;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    bool m_cancelRequested = false;
    QElapsedTimer m_sincePoll;
    QString m_stageText;
    QString m_processingText;
    QStringList m_stageStack;
    bool m_embeddedMode = false;
    QVBoxLayout *m_outerLayout;
    QVBoxLayout *m_innerLayout;
};
