/*
 * Takes the percentage out of a tracer statistic, puts it in the status bar and repaints, even
 * when the statistic is null.
 */
#include "ovsceneview.h"

#include "ovcore.h"
#include "ovicorehost.h"

#include "tracercallback.h"

#include <QMainWindow>
#include <QMutexLocker>
#include <QStatusBar>

OVSceneView::OVSceneView(OVCore *core, const QGLFormat &format, QGLWidget *shareWidget)
    : LTSceneView(core, format, shareWidget, nullptr)
    , m_core(core)
{ }

void OVSceneView::viewportRenderCallback(const LTTracer::TraceStat *stat)
{
    if (stat && m_core) {
        int percent = 0;
        {
            // Held just for the copy, so other users of the statistic don't wait for the status
            // bar.
            QMutexLocker lock(&stat->mutex);
            percent = stat->percent;
        }
        if (auto *window = dynamic_cast<QMainWindow *>(m_core->mainWindow())) {
            window->statusBar()->showMessage(tr("Viewport Rendering: %1%").arg(percent), 2000);
        }
    }
    update();
}
