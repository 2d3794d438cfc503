#pragma once

// The scene view of the eight view panes of the workspace (and of the dialogs that show a
// scene): the framework's scene view bound to the application core, which also reports the
// progress of its viewport render in the main window's status bar.

#include "ltsv_sceneview.h"

class OVCore;

// A scene view of one core, which it borrows (the core outlives its views). Made without a
// parent widget; the workspace places it in a pane. Interface thread only: viewport-render
// progress arrives through the core's queued tracer-callback signal.
class OVSceneView : public LTSceneView
{
    Q_OBJECT

public:
    OVSceneView(OVCore *core, const QGLFormat &format, QGLWidget *shareWidget);

    OVCore *ovCore() const { return m_core; }

private slots:
    // Shows "Viewport Rendering: <percent>%" for 2000 ms in the status bar when the core's
    // window is a QMainWindow (a background core without one only repaints), then repaints.
    void viewportRenderCallback(const LTTracer::TraceStat *stat) override;

private:
    OVCore *m_core;
};
