#pragma once

#include "ovmaterialpreview.h"

#include "ltf_ngobject.h"

#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <functional>



// The node-graph editor's fast material preview: a 180 x 180 picture of one material on the
// previewer's simple scene, rendered on this object's own thread at the lowest priority. The
// editor reads the material on the interface thread (OVMaterialPreview::prepareSimplePreview)
// and hands the result over with the start; the thread renders from that input alone and never
// touches a scene object, so the material may be edited or deleted while a render runs.
//
// Ownership: the previewer is a member (its queue thread is never started); the material object
// is borrowed and only remembered. materialPreviewRendered carries this object's own image.
//
// Threading: run and the renderer it calls belong to the render thread; everything else to the
// interface thread. One lock, imageLock(), guards the image (written by run, cleared and read by
// the interface thread, which holds it while it turns the image into a pixmap) and the prepared
// input (written by startRender while the thread does not run, read by run). Hold it only
// around short copies; run never holds it while it renders.
class OVFastMaterialPreview : public QThread
{
    Q_OBJECT

public:
    // What renders one prepared input into a new image owned by the caller.
    using Renderer = std::function<QImage *(const OVMaterialPreview::SimplePreviewInput &)>;

    // The previewer in its simple mode, a transparent 180 x 180 ARGB32 image, no object.
    OVFastMaterialPreview();
    // Waits for a running render.
    ~OVFastMaterialPreview() override;

    // Fills the image with transparent and returns a copy of it.
    QImage clearMaterialImage();
    // Remembers the object to render next (the render itself reads the prepared input).
    void setMaterialObject(LTNGObject *object);
    LTNGObject *materialObject() const { return m_materialObject; }
    // A copy of the image.
    QImage materialImage() const;
    // The lock of the image and the input; see the class comment.
    QMutex &imageLock() { return m_lock; }

    // Stores input and starts the thread at the lowest priority; while a render runs nothing
    // changes and false is returned (the running render finishes with the input it took).
    bool startRender(const OVMaterialPreview::SimplePreviewInput &input);

    // The previewer that renders by default.
    OVMaterialPreview &previewer() { return m_previewer; }
    // Replaces the rendering (a test's double); call while the thread does not run. An empty
    // renderer goes back to the previewer.
    void setRenderer(Renderer renderer);

signals:
    // After every render, with this object's image (read it under imageLock()).
    void materialPreviewRendered(QImage *image);

protected:
    // Takes the input, renders it, copies the result into the image under the lock and emits.
    void run() override;

private:
    OVMaterialPreview m_previewer;
    QImage m_image;
    QPointer<LTNGObject> m_materialObject;
    OVMaterialPreview::SimplePreviewInput m_input;
    Renderer m_renderer;
    mutable QMutex m_lock;
};
