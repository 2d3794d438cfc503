#pragma once

// The status bar's report of the scene views' drawing: "Drawing the scene" with a bar of the
// views drawn. The views draw one an event-loop turn, and a scene of thousands of objects takes a
// software renderer a second or more a view: after a step that brought such a scene the window
// would otherwise show nothing for seconds. The report shows when a step that took long says that
// frames follow (expectFrames), before the first of them is drawn, or once a frame took long
// while more wait or the round of frames would take long at its pace; it goes once every frame
// asked for is drawn.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

class OVSceneDrawingProgress : public QObject
{
    Q_OBJECT

public:
    // A frame this slow shows the report for the frames that wait after it.
    static constexpr int SlowFrameMs = 300;
    // So do quicker frames once their round (from the first frame asked for until none waits)
    // would take this long, the frames that wait at the last one's pace: the four views of a
    // scene of some hundred objects under a software renderer.
    static constexpr int SlowRoundMs = 500;
    // The report shown by expectFrames goes when no frame is drawn within this time.
    static constexpr int ExpectedWithinMs = 1000;

    // Adds the report, hidden, to bar's permanent widgets; bar owns this.
    explicit OVSceneDrawingProgress(QStatusBar *bar);

    // Shows the report at once, for the frames a step that took long has just asked for.
    void expectFrames();
    // The report's widget (the label and the bar).
    QWidget *widget() const { return m_box; }
    QProgressBar *bar() const { return m_bar; }

private:
    void progressed(int drawn, int waiting, int lastFrameMs);
    // Shows drawn of total frames (total 0: how many is not known yet) and paints at once: the
    // next frame may keep the event loop waiting.
    void showProgress(int drawn, int total);
    void hideProgress();

    QWidget *m_box;
    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer m_expiry;
    // Since the first frame of the round was asked for (invalid between rounds).
    QElapsedTimer m_round;
    bool m_expected = false;
};
