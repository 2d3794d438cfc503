#pragma once

// A picture of the main window for the tests that keep one: the window as shown, with the frames
// of its shown scene views laid over it (they draw into buffers of their own, which a grab of the
// window leaves out).

#include "ovdocument.h"
#include "ovmainwindow.h"
#include "ovsceneview.h"

#include "ltui_document.h"

#include <QImage>
#include <QPainter>
#include <QPoint>

// Null when the window cannot be grabbed.
inline QImage windowPicture(OVMainWindow &window)
{
    QImage picture = window.grab().toImage();
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    for (LTDocumentEditor *pane : window.documentEditors()) {
        auto *document = qobject_cast<OVDocument *>(pane->document());
        auto *view = document ? qobject_cast<OVSceneView *>(document->widget()) : nullptr;
        if (!view || !view->isVisible())
            continue;
        view->updateGL();
        const QImage frame = view->grabFrameBuffer();
        if (!frame.isNull())
            painter.drawImage(view->mapTo(&window, QPoint(0, 0)), frame);
    }
    painter.end();
    return picture;
}
