#pragma once

// The render window: the main window's dialog for final renders. Every render it starts (a
// still image or an image sequence) becomes a job of the main core's queue of background
// renders, a UI-less core that renders a copy of the scene while the user goes on working. The
// window lists the render history, saves and removes history images, shows the image or its
// alpha channel, and holds the quality, size and frame range of the next job.

#include "ovirenderwindow.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

class OVCore;
class Ui_OVRenderDialog;

QT_BEGIN_NAMESPACE
class QCloseEvent;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class QTreeWidgetItem;
QT_END_NAMESPACE

// The render window of one main core. Always made on the heap and deleted only by the core's
// slot deleteRenderWindow, which every way of closing schedules with a 0 ms timer; the core
// holds the window (as its IRenderWindow) while it is registered and never owns anything of it.
// The window owns its form; the core is borrowed. The title-bar widgets below are made without a
// parent and become children of the title bars that receive them.
//
// Interface thread only: the core and its jobs call in from their handlers and slots, which run
// there (the job's frame start is posted to the interface thread by the core).
class OVRenderDialog : public QDialog, public IRenderWindow
{
    Q_OBJECT

public:
    // quality -1: take the main tracer's "rendQuality" and wait for the user; 0 to 5: use that
    // quality and queue one still render as soon as the window's event loop runs.
    OVRenderDialog(QWidget *parent, OVCore *core, int quality);
    ~OVRenderDialog() override;

    // Shows the image in the render view (null: nothing changes).
    void updateImage(QImage *image);
    // Lists the core's render history and queued jobs anew, as the window's construction does:
    // a window that was not registered for a while missed what other windows added and what the
    // core removed meanwhile, the jobs it had queued among them.
    void listHistoryAndQueue();
    // IRenderWindow: the size fields follow the main scene camera's "pixWidth" and "pixHeight"
    // (without a camera, the main core image's size).
    void updateCamera() override;
    // IRenderWindow: the timeline frame that still renders use.
    void setCurrentFrame(int frame) override;
    // IRenderWindow: the range fields follow the core's render range, set with their signals
    // blocked so that no change goes back to the core.
    void updateRangeStep(int start, int end, int step) override;
    void setStatusLabel(QString text);
    // A new history entry for image (the caller inserts it). historyImage: listed from the render
    // history (a still keeps its image under Qt::UserRole); false: a sequence frame just
    // rendered with file number frame, which is written into the image text "Frame".
    QTreeWidgetItem *createItemFromImage(QImage &image, bool historyImage, int frame);

    // Duration texts (ovrendertext.h), here under the names the window's callers use.
    static QString msToString(int ms, int precision);
    static QString msToShortString(int ms);

    // The form, for the window's own code and the tests.
    Ui_OVRenderDialog *form() const { return ui; }
    QToolButton *renderButton;
    QToolButton *renderSequenceButton;
    QToolButton *saveImageButton;
    QToolButton *removeImageButton;
    QToolButton *alphaChannelButton;
    QToolButton *rgbChannelButton;
    QLabel *qualityLabel;
    QComboBox *qualityComboBox;
    QSpinBox *widthSpinBox;
    QSpinBox *heightSpinBox;
    QSpinBox *rangeFromSpinBox;
    QSpinBox *rangeToSpinBox;
    QSpinBox *stepSpinBox;
    // The timeline frame that still renders use.
    int currentFrame = 0;
    // The layer chosen in the last sequence dialog ("Image", "Image + Alpha" or "Alpha").
    QString sequenceLayer;

    // --- Background render queue and sequences (ovrenderdialog_queue.cpp) ---------------------
    // A queue entry for the job: "<w>x<h>, <Quality> Quality, Running|Waiting", the job under
    // Qt::UserRole of column 0. Writes the job image's text "Quality".
    QTreeWidgetItem *createItemForInstance(OVCore *job);
    // Copies the window's quality, width and height into the job's tracer and camera; the main
    // scene is not changed.
    void applyUISettingsToCore(OVCore *job);
    // Sets (jobShown) or resets the job labels, the channel buttons and the progress bars.
    void adjustUI(OVCore *job, bool jobShown);
    // IRenderWindow, called on the interface thread before the job's frame is traced, its scene
    // at that frame: marks its entry "Running"; before the first frame of a listed job it also
    // empties the status fields (times and bars) that the previous render left.
    void backgroundInstanceStarted(OVCore *job) override;
    void setBackgroundInstanceProgress(OVCore *job, int percent, int elapsedMs) override;
    // IRenderWindow: a frame of ms milliseconds ended. A sequence frame shows its number and
    // time and is written to its file; a still becomes the current history entry. When the job
    // ends its entry goes and the fields are reset, except that a still that was not cancelled
    // keeps showing its time ("Last Render Time", "Elapsed Time") and both bars at 100 % until
    // the next render starts.
    void backgroundInstanceFinished(OVCore *job, bool jobEnds, int ms) override;

public slots:
    void setupRendering(bool sequence, QString sequenceDirectory = QString());
    void runBackgroundInstance();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape: schedules deleteRenderWindow without a question; the jobs go on.
    void reject() override;

protected slots:
    void renderButton_clicked();
    void renderRangeFromChanged(int value);
    void renderFrameRangeChanged(int value);
    void renderFrameStepChanged(int value);
    void on_closeButton_clicked();
    void saveImageButton_clicked();
    void removeImageButton_clicked();
    void on_treeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void alphaChannelButton_clicked();
    void rgbChannelButton_clicked();
    void clearStatusLabel();

    // --- Background render queue and sequences (ovrenderdialog_queue.cpp) ---------------------
    void renderSequenceButton_clicked();
    void on_bgRendererTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_bgRendererTreeWidget_customContextMenuRequested(const QPoint &pos);
    void on_actionRemoveFromQueue_triggered();

private:
    // Schedules the core's deleteRenderWindow with a 0 ms timer.
    void scheduleDeletion();

    Ui_OVRenderDialog *ui;
    OVCore *core;
    // The queue entry under the last context-menu request; not owned.
    QTreeWidgetItem *contextMenuItem = nullptr;
    // True while Abort waits for the queue to empty: further close requests (the button, the
    // window frame, Escape) are refused then, so that no deletion is scheduled under the wait.
    bool m_waitingForJobs = false;
    // --- Background render queue and sequences: private helpers of ovrenderdialog_queue.cpp ---
    // Stops every job (the running one aborts, waiting ones are deleted with their entries) and
    // waits, processing events, until the core's queue is empty.
    void abortAllJobs();
    // Empties the status fields: last frame and its time, elapsed and remaining time, both bars.
    void clearRenderStatus();
    // The figures of a still that took ms milliseconds: its time in both time fields, both bars
    // full.
    void showFinishedStill(int ms);
};
