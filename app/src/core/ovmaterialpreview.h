#pragma once

// Preview images of material objects, rendered by a ray tracer of the preview's own: queued on a
// background thread (the material icons of the browsers and the node-graph editor) or one at a
// time on the caller's thread (the simple scene of the adjective and fast material previews).

#include "ovimaterialpreview.h"

#include "ltf_tracercallback.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

class LTAdjective;
class LTNGObject;
class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {
class OVNode;
class OVNodeGraph;
} // namespace LTOVNodes

namespace LTTracer {
class ITracer;
struct TraceStat;
} // namespace LTTracer

// Queued mode: material objects are queued on the interface thread, each with a node-graph XML
// snapshot of its graph taken there and then; the thread loads the snapshot into the "Material
// tester" sub-graph of a test scene read from the resources folder, renders it and hands the new
// image back through the queued materialUpdateFinished, which turns into materialPreviewRendered
// for previews that are still current. The interface pauses the queue around every operation
// that rebuilds or renders the scene (removeAllAndStop / resumeRendering, nested and paired);
// results of renders that finish during a pause or started before the last resume are dropped.
//
// Simple mode (previewMaterialSimpleFor): a small scene of nodes (shape, light, material, camera)
// built and rendered synchronously on the caller's thread.
//
// Ownership: the preview owns its tracer and the scene graph the tracer renders; an image handed
// out by a signal or a preview call belongs to its receiver; images still on their way when the
// preview goes are deleted with it. Material objects are never owned: queue entries and results
// hold them as QPointer, and results of objects destroyed meanwhile are dropped.
//
// Threading: every slot and operation but run is called on the interface thread; run, and with
// it the tracer and the scene graph, belongs to the preview thread while it runs, and the
// interface thread touches neither until the thread has finished (removeAllAndStop waits for
// it). The queue lock guards the queue and the list of results on their way; the pause counter
// and the render generation are atomic. Only abortTrace reaches the tracer from the interface
// thread while the thread runs.
class OVMaterialPreview : public QThread, public IMaterialPreview
{
    Q_OBJECT

public:
    // Image size 100 x 100, tracer quality "High", no photon map, 25 samples, 100 shadow rays,
    // test scene "Default" (loaded before the first render).
    OVMaterialPreview();
    // Stops a running thread (its trace aborted, its result dropped), then deletes the images
    // still on their way, the tracer's graph and the tracer.
    ~OVMaterialPreview() override;

    // The settings below are read by the renders: change them while the thread is not running.
    // The tracer's "samples" (primary rays per pixel).
    void setPrimaryRays(int n);
    // Quality "High" and 180 x 180 images, for the synchronous previews.
    void setSimplePreviewMode();
    void setSize(int width, int height);
    QSize size() const { return m_imageSize; }
    // The test scene of the next batch (and of the next previewMaterialFor): "Default" or
    // "Centimeter"; a name without a file keeps the scene loaded last.
    void setTestScene(QString name);
    // The test scene name given last (at first "Default").
    QString testScene() const { return m_requestedTestScene; }
    // The name of the test scene now in the scene graph; empty before the first load.
    QString loadedTestScene() const { return m_loadedTestScene; }
    // The preview's own tracer, for its settings; change them only while the thread is not
    // running.
    LTTracer::ITracer *tracer() const { return m_tracer; }

    // IMaterialPreview. removeAllAndStop raises the pause counter, aborts the running trace,
    // waits for the thread and empties the queue. resumeRendering lowers the counter; the last
    // resume starts a new render generation and queues the material instance of every material
    // template of core's store whose preview is dirty.
    void removeAllAndStop() override;
    void resumeRendering(OVCore *core) override;
    int pauseCount() const { return m_pauseCounter.load(); }
    // How many objects wait in the queue (the one being rendered is no longer there).
    int queuedCount() const;

    // The file of a test scene name in the resources folder; empty for an unknown name (names
    // compare case-sensitively).
    static QString testSceneFileName(QString name);
    // Reads a scene file (plain node-graph XML, or the compressed form of project files) into
    // graph, replacing its nodes. False, graph untouched, for an empty name, a file that cannot
    // be read or data that is no node-graph document.
    static bool loadTestScene(LTNodes::NodeGraph *graph, QString fileName);

    // A new ARGB32 image of the current size, owned by the caller, of object's material in the
    // test scene (adjective is not used). From the preview thread, or from the interface thread
    // while the thread is not running.
    QImage *previewMaterialFor(LTNGObject *object, LTAdjective *adjective);
    // What a simple preview reads of a material object, taken on the thread that owns the
    // object: its graph's node-graph XML, the graph's aux entry "Primitive" and copies of the
    // adjectives to apply. A value: copies share the adjective copies, which nothing changes.
    struct SimplePreviewInput
    {
        // The object's graph as the only node of a node-graph document; empty without a graph.
        QByteArray graphXml;
        // The shape named by "Primitive"; empty without the entry (a sphere).
        QString primitive;
        bool hasPrimitive = false;
        // A copy of the adjective given to prepareSimplePreview, applied to the material node;
        // null for none.
        std::shared_ptr<LTAdjective> adjective;
        // Copies of the adjectives of the object's valid template that the graph names among its
        // default adjectives, in template order, applied to the material's graph.
        QList<std::shared_ptr<LTAdjective>> defaultAdjectives;
    };

    // Reads object (null allowed) and adjective (null allowed) for a later renderSimplePreview;
    // on the thread that owns the object's graph. Neither is kept.
    static SimplePreviewInput prepareSimplePreview(LTNGObject *object, LTAdjective *adjective);
    // A new ARGB32 image of the current size, owned by the caller, of the prepared material on
    // the shape named by the input's "Primitive" (a sphere without it), lit by one light, with
    // the input's adjective and default adjectives applied. Reads no scene object: any thread
    // that owns this previewer (one render at a time; not while the queue thread runs). Without
    // a material the image is not rendered and stays transparent.
    QImage *renderSimplePreview(const SimplePreviewInput &input);
    // renderSimplePreview(prepareSimplePreview(object, adjective)), on the calling thread.
    QImage *previewMaterialSimpleFor(LTNGObject *object, LTAdjective *adjective);

public slots:
    // Marks object dirty and, unless paused, queues it (once) with a fresh snapshot of its graph
    // and starts the thread at idle priority. Null only starts the thread for what is queued.
    void materialNeedsUpdate(LTNGObject *object) override;
    // Progress of the preview's trace; emits renderProgress when the percentage changed.
    void renderCallback(const LTTracer::TraceStat *stat);

signals:
    // On the preview thread after each render: the new image, the object and the render
    // generation the render started in. Connected to setMaterialIcon.
    void materialUpdateFinished(QImage *image, LTNGObject *object, int generation);
    // A current preview of object; the receiver owns image.
    void materialPreviewRendered(LTNGObject *object, QImage *image);
    void renderProgress(int percent);

protected:
    // On the interface thread: emits materialPreviewRendered for a result of the current
    // generation outside a pause whose object still exists; deletes the image otherwise.
    void setMaterialIcon(QImage *image, LTNGObject *object, int generation);
    void run() override;

private:
    // A queued material: the object (raw pointer only as the signal's argument, never
    // dereferenced off the interface thread) and the XML snapshot of its graph.
    struct QueueEntry
    {
        QPointer<LTNGObject> object;
        LTNGObject *raw = nullptr;
        QByteArray snapshot;
    };
    // A finished image on its way to setMaterialIcon.
    struct Result
    {
        QPointer<LTNGObject> object;
        QImage *image = nullptr;
    };

    // Loads the requested test scene when another one (or none) is loaded; on success the
    // tracer takes the scene graph.
    void ensureTestScene();
    // Renders the tracer's graph into image (colour space 2 with alpha, else opaque RGB32).
    void renderInto(QImage *image, bool alpha);
    // The queued preview of one snapshot (empty: the scene as it is).
    QImage *previewSnapshot(const QByteArray &snapshot);
    // Queues object with a snapshot, or refreshes the snapshot of its entry; under the lock.
    void enqueueLocked(LTNGObject *object);
    // Starts the thread when something is queued and the thread has not taken it on (see
    // m_threadActive); under the lock.
    void startIfQueuedLocked();
    // Aborts a running trace and waits for the thread to finish.
    void stopThread();

    LTTracer::ITracer *m_tracer = nullptr;
    LTOVNodes::OVNode *m_previewCamera = nullptr;
    QSize m_imageSize;
    LTOVNodes::OVNodeGraph *m_sceneGraph = nullptr;
    LTTracerCallback m_tracerCallback;
    QList<QueueEntry> m_queue;
    QList<Result> m_results;
    mutable QMutex m_queueLock;
    // Under m_queueLock: set when the thread is started, cleared by the thread in the same locked
    // step in which it finds nothing more to do. A request queued after that step starts the
    // thread again; one that came while isRunning() was still true would otherwise be left in
    // the queue by a thread on its way out.
    bool m_threadActive = false;
    std::atomic<int> m_pauseCounter {0};
    std::atomic<int> m_renderGeneration {0};
    QString m_requestedTestScene;
    QString m_loadedTestScene;
    // The percentage reported last by this preview; -1 before the first report.
    int m_lastPercent = -1;
};
