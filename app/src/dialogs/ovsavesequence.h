#pragma once

// The image sequence dialog: renders a range of animation frames of the current scene one after
// the other with the main window's core and writes each finished frame as a numbered JPEG file
// into a chosen directory, with a thumbnail of every frame in a list.

#include <QDialog>
#include <QString>

class OVCore;
class Ui_OVSaveSequence;

// The dialog owns its form; the core is borrowed and outlives the dialog. Interface thread only:
// each frame renders on the core's render thread, whose finished() brings control back here
// (the main window's own end-of-render handling runs after every frame as well). The directory
// and the file name persist in the settings "LastSavedSequenceLocation" and
// "LastSavedSequenceFilename".
//
// Files are numbered by their position in the run from 00001 (five digits at least), not by the
// animation frame. A frame that cannot be saved is still counted and listed, as
// "Frame <n> (not saved)" with the path it was meant for as tool tip, and the sequence goes on.
class OVSaveSequence : public QDialog
{
    Q_OBJECT

public:
    OVSaveSequence(QWidget *parent, OVCore *core);
    // Lets go of the frame progress bar; a sequence still running is cancelled and its frame
    // waited for, so that the core is idle when the dialog is gone.
    ~OVSaveSequence() override;

    // The form, for whoever inspects the dialog.
    Ui_OVSaveSequence *form() const { return ui; }
    bool isRendering() const { return rendering; }

    // The file of the run's frame at position number (1 for the first) under the directory and
    // the file name as given: the file name taken relative to the directory (an absolute file
    // name ignores it), then the number padded with "0" to five digits, then ".jpg".
    static QString frameFilePath(const QString &directory, const QString &fileName, int number);

public slots:
    // Idle: starts the sequence of the range (nothing when from is above to). Rendering: cancels
    // the running frame; the dialog returns to idle when the core's thread ends.
    void on_renderButton_clicked();
    void on_directoryEdit_textEdited(const QString &text);
    void on_fileNameEdit_textEdited(const QString &text);
    // Asks for a directory ("Choose Export Directory"); a choice goes into the field and the
    // settings, a cancel changes nothing.
    void on_directoryPushButton_clicked();
    // The core's thread finished: saves and lists the frame of a running sequence and starts the
    // next one; for any other render only resets the progress bars.
    void renderingHasFinished();

private:
    // The button text, the frame label's visibility, the fields' enabled state for the current
    // rendering state; both progress bars back to 0.
    void adjustUI();
    // Shows the graph's current frame (counted from 1) and starts the core's render thread.
    void renderNextFrame();

    Ui_OVSaveSequence *ui;
    OVCore *core;
    int framesToRender = 0;
    int framesDone = 0;
    bool rendering = false;
};
