#pragma once

// The one road by which every change of a paint document's layer stack becomes undoable. The
// process-wide facade UndoStack builds one command per kind of change and pushes it on its
// current QUndoStack: a stack of its own until the host hands over its stack (the application
// core's, so that paint changes share the one history with the scene's). Listeners connect once
// to the facade's signals, which survive a change of stack.
//
// Commands hold no pointer to a document or a layer: they name the document by id and the layer
// by position and look both up again at every undo and redo through the registered layer
// manager. Besides the id a command remembers which document instance it was made on (the
// document's process-wide serial), so a command of a closed document, or of a former document
// whose id was handed out again, changes nothing; so does one whose positions the document no
// longer holds. Commands never merge and the history has no limit. GUI thread only.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QRectF>
#include <QString>

QT_BEGIN_NAMESPACE
class QAction;
class QUndoStack;
QT_END_NAMESPACE

class KHDocument;
class LayerAdapter;
class LayerMgr;
class Text;

// The lookup of commands: the registered layer manager and the documents it holds. The layer
// manager registers itself when built and withdraws when destroyed. A command keeps the id and
// serial of the document it was made on.
//
// Every command built on it is listed here while it lives, so that a document that closes can
// have its commands let go of the pixels they keep (releaseDocument): they could never run on it
// again, but they stay in the history until it is cleared.
class UndoSettings
{
public:
    static void setLayerMgr(LayerMgr *manager);
    // Every living command made on the document instance of the serial drops the pixels and
    // layers it keeps; called by the document as it goes.
    static void releaseDocument(quint64 serial);
    // The bytes of pixels the command keeps for its undo and redo.
    virtual qint64 pixelBytes() const { return 0; }
    static LayerMgr *layerManager() { return s_layerManager; }
    // The open document with the id; null without a layer manager or such a document.
    static KHDocument *document(int id);
    // The same, and only while it is the very instance of the serial.
    static KHDocument *document(int id, quint64 serial);
    // The serial of the open document with the id; 0 (no document ever has it) without one.
    static quint64 serialOf(int id);

protected:
    UndoSettings();
    explicit UndoSettings(int documentId);
    virtual ~UndoSettings();
    UndoSettings(const UndoSettings &) = delete;
    UndoSettings &operator=(const UndoSettings &) = delete;

    // Drops what the command keeps of its closed document (see releaseDocument).
    virtual void releasePixels() { }

    // The document the command was made on, while it is open.
    KHDocument *targetDocument() const { return document(m_documentId, m_serial); }
    // Calls the layer manager's paintVisualization() when one is registered.
    static void repaint();

    int m_documentId = -1;
    quint64 m_serial = 0;

private:
    static LayerMgr *s_layerManager;
};

class UndoStack : public QObject
{
    Q_OBJECT

public:
    // While one lives, the drawing steps pushed are named after what the user did (a filter, a
    // cut, a paste) rather than "Drawing"; scopes nest, the outermost name holds (a cut clears
    // the region it took, and the step is the cut). Nothing is
    // pushed by the scope itself, so a command that writes nothing leaves no step.
    class StepName
    {
    public:
        explicit StepName(const QString &text);
        ~StepName();
        StepName(const StepName &) = delete;
        StepName &operator=(const StepName &) = delete;

    private:
        QString m_previous;
    };

    static UndoStack *instance();
    static void setLayerManager(LayerMgr *manager);

    // Adopts the host's stack: the facade's own stack is undone to its start and deleted, a
    // former host stack is only disconnected. Null makes a fresh stack of the facade's own (the
    // host's is disconnected, never deleted). A host stack destroyed while adopted is replaced
    // the same way, by a fresh stack of the facade's own.
    void setStack(QUndoStack *stack);
    QUndoStack *stack() const { return m_stack; }
    bool ownsStack() const { return m_ownsStack; }
    QAction *createUndoAction(QObject *parent, const QString &prefix = QString()) const;
    QAction *createRedoAction(QObject *parent, const QString &prefix = QString()) const;
    void clear();

    void addLayer(int documentId, int position, const QImage &image, const QString &materialUuid);
    // A group or text layer is flattened first, inside one macro.
    void removeLayer(const LayerAdapter &layer);
    void drawLayer(const LayerAdapter &layer, const QImage &image, const QRect &rect);
    void drawLayerVector(const LayerAdapter &layer, const QByteArray &blob, const QRectF &rect);
    void swapLayers(int documentId, int first, int second);
    void offLayer(const LayerAdapter &layer);
    void onLayer(const LayerAdapter &layer);
    void resize(const QRect &oldRect, const QRect &newRect, int documentId);
    void changeLayerName(const LayerAdapter &layer, const QString &name);
    void changeLayerOpacity(const LayerAdapter &layer, double opacity);
    void groupLayers(int documentId, const QList<int> &positions);
    void ungroupLayer(int documentId, int position);
    // Applied without a history entry while the stack holds no command at all.
    void importLayers(
        int documentId, const QList<QPair<QRect, QImage>> &images, const QRect &origin);
    void clearLayer(int documentId, int position);
    void setText(int documentId, int position, const Text &text);
    void rasterizeLayer(int documentId, int position);
    void cloneLayer(int documentId, int source, int target);
    void lockLayer(int documentId, int position);
    void unlockLayer(int documentId, int position);

signals:
    void indexChanged(int index);
    void undoSignal();
    void redoSignal();

protected slots:
    void slotIndexChange(int index);

private:
    UndoStack();
    void adopt(QUndoStack *stack, bool owns);

    QUndoStack *m_stack = nullptr;
    bool m_ownsStack = false;
    // The name of the drawing steps while a StepName lives; empty: "Drawing".
    QString m_drawingName;
    int m_lastIndex = -1;
};
