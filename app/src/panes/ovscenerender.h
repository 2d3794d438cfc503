#pragma once

// The content of the Raytracing workspace pane: the render image over a one-line text field for
// the text-to-scene engine, the history of the accepted lines, the messages of the last
// rejected line, and a progress line that replaces the text field while a render runs.

#include "oviworkspacepane.h"
#include "ovrenderview.h"

#include <QStringList>
#include <QWidget>

class LTNGObject;
class OVCore;

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTextEdit;
QT_END_NAMESPACE

// The Raytracing pane. Its child widgets belong to it through Qt parents; the core is borrowed
// and outlives the pane. The text log is the main window's: the pane keeps a copy for history
// browsing. The workspace makes the pane without a parent, keeps it in its pool and reparents
// it into the pane frame that shows it. Interface thread only: render progress reaches it
// through the core's queued callback.
class OVSceneRender : public QWidget, public IRaytracingView
{
    Q_OBJECT

public:
    OVSceneRender(QWidget *parent, OVCore *core);

    OVRenderView *renderView() const { return m_renderView; }
    void setViewMode(OVRenderView::ViewMode mode);
    void updateImage(QImage *image) override;
    // The progress line replaces the text line and the image is blocked.
    void renderingStarts();
    // The text line is back and the image unblocked.
    void renderingEnds();
    void setBlockInteractiveMode(bool block) override;
    // The caption names the quality (changed only when the quality differs from the last one
    // shown); the bar shows percent.
    void setRenderProgress(int quality, int percent) override;
    // The history page (on) or the image (off).
    void showTextHistory(bool on);
    // The error page (on) or the image (off).
    void showTextErrors(bool on);
    // The main window's log of accepted lines, oldest first; the browsing position stays.
    void setTextLog(QStringList &log);
    // The end of the processing of the line: empty messages accept it (logged, line and error
    // page cleared), others show as HTML on the error page and the line keeps its text. The line
    // is enabled and focused again in both cases.
    void incrementalTextProcessingFinished(QStringList messages);

    // Up and Down in the text line browse the log.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The line is to be applied to the scene; the receiver calls
    // incrementalTextProcessingFinished on pane when done.
    void executeIncrementalNLPText(OVSceneRender *pane, QString text);
    // An accepted line for the main window's log.
    void appendToTextLog(QString text);

public slots:
    // Picks the template-made object at render pixel (x, y) for the image's hover: the first
    // object along the hit path that was made from a template; null when there is none, and
    // without a core, a camera, or while the core's thread runs.
    void mouseOverImagePos(int x, int y);
    // Starts a sentence about the clicked object in the text line.
    void objectLeftClicked(LTNGObject *object);
    // Return in the text line: hands a non-empty line on, unless the core blocks focus-out
    // handling.
    void nlpTextEditingFinished();

private:
    friend class OVSceneRenderTestAccess;

    OVCore *m_core;
    OVRenderView *m_renderView = nullptr;
    QLineEdit *m_textLine = nullptr;
    QStackedWidget *m_bottomStack = nullptr;
    QStackedWidget *m_mainStack = nullptr;
    QWidget *m_progressPage = nullptr;
    QLabel *m_progressLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPlainTextEdit *m_textHistory = nullptr;
    QTextEdit *m_textErrors = nullptr;
    int m_lastQuality = -1;
    QStringList m_textLog;
    int m_historyPosition = 0;
};
