#pragma once

// The paint editor's layer manager: the tool that owns every open paint document by id, makes
// one of them current, and ties the documents to the editor. It is the top target of the main
// raster and vector paint chains (commits go to the current document's selected layer, the
// composite shown on the canvas is read from here), the provider of the live compositing of the
// current layer, a link of the editor's event chain through which it sends layer events
// (1100 a layer leaves the selection, 1101 one joins it, 1102 the vector part should be read
// again, 1103 after an undo step, 1104 after a redo step, 1107 after a layer was locked or
// unlocked, 1108 after a layer of any document was shown or hidden), the text source of the text
// tool and the transform receiver and mutable canvas of the canvas tools. It also owns the layers
// panel, the document tab bar, the size indicator and the material templates.
//
// Made once by the editor facade, which owns it. Documents are made without a Qt parent and
// deleted here. The undo facade and every layer handle resolve through the one layer manager,
// which registers itself with both while it exists. GUI thread only; every connection is direct.

#include "base/eventchain.h"
#include "document/layermanagerinterface.h"
#include "document/layermanagerrealsizevisialisation.h"
#include "document/layermanagervisualization.h"
#include "document/layerspanel.h"
#include "base/painttarget.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QMap>
#include <QPair>
#include <QPointer>
#include <QTransform>

class KHDocument;
class QIODevice;
class LayerManagerViewContainer;
class LayerMgrSettings;
class MaterialHandler;
class TabLMWidget;
struct Material;
struct MaterialMask;

class LayerMgr : public Tool,
                 public VectorPaintTarget,
                 public TransformReceiver,
                 public MutableCanvas,
                 public TextSource,
                 public AbstractMouseEventLink,
                 public LayerManagerInterface
{
    Q_OBJECT

public:
    static inline const QString UUID = LayerManagerInterface::UUID;
    static constexpr int DUMMY_DOCUMENT_ID = LayerManagerInterface::DUMMY_DOCUMENT_ID;

    explicit LayerMgr(QObject *parent = nullptr);
    ~LayerMgr() override;

    KHDocument *currentDocument() const { return m_currentDocument; }
    QList<KHDocument *> documents() const { return m_documents.values(); }
    KHDocument *document(int id) const { return m_documents.value(id, nullptr); }
    // Finds or makes the document; emits documentActivated and dpiChanged unless it is the
    // current one. It does not make it current.
    KHDocument *getExistingDocument(int id);
    MaterialHandler *materialHandler() const { return m_materialHandler; }
    LayerMgrSettings *layersPanel() const { return m_layersPanel.data(); }
    TabLMWidget *tabBar() const { return m_tabBar.data(); }
    ImageSizeIndicator *sizeIndicator() const { return m_sizeIndicator; }
    LayerManagerVisualization *visualization() { return &m_visualization; }
    LayerManagerRealSizeVisialisation *realSizeVisualization() { return &m_realSizeVisualization; }

    // Tool.
    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    // Always the panel (1), the tab bar (32) and the size indicator (256).
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    QString category() const { return QStringLiteral("Core tools"); }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override;

    // Paint chain top target.
    QImage input() override;
    QRect inputRect() const override;
    // The current document's inputSize(), inputPart(rect) and inputView().
    QSize inputSize() override;
    QImage inputPart(const QRect &rect) override;
    QImage inputView() override;
    void chain(const QImage &image, const QRect &rect) override;
    QImage output(const QRect &rect) override;
    QList<QRect> affectedArea() override;
    QByteArray vectorInput() override;
    void vectorChain(const QByteArray &data, const QRect &rect) override;
    QList<QRect> vectorAffectedArea() override;
    QByteArray vectorOutput() override;

    // Transform receiver and mutable canvas: the whole current document.
    QRect workingRect() const override;
    void visualize(const QTransform &transform, PaintChain *chain) override;
    void save(const QTransform &transform, VectorPaintChain *chain) override;
    bool canBeTransformed() const override;
    void modifyCanvas(const QRect &rect, const QTransform &transform) override;
    QRect documentRect() const override;
    int dpi() const override;

    // Text source: the selected layer's.
    Text text() const override;
    void setText(const Text &value) override;
    bool isTextLayer() const override;
    bool hasRasterData() const override;
    bool isVisible() const override;
    bool isLocked() const override;

    // Event link: acts on 1106 (a viewport is about to be shown), then passes every event on.
    void generatedEvent(QEvent &event) override;

    // LayerManagerInterface.
    int generateDocumentId() override;
    int currentImageList() const override;
    QList<int> documentIds() const override { return m_documents.keys(); }
    bool hasDocuments() const override { return !m_documents.isEmpty(); }
    int nextDocumentId() const override;
    QString documentName(int id) const override;
    QSize documentSize(int id) const override;
    void setDocumentSize(int id, const QSize &size) override;
    void setDocumentDpi(int id, int dpi) override;
    bool isDocumentChanged(int id) const override;
    void setDocumentChanged(int id, bool changed) override;
    int layersCount(int id) const override;
    void setSelectedLayerChecked(int id, bool checked) override;
    void setLayerChecked(int id, int index, bool checked) override;
    void setWorkWithText(bool on) override;
    void setDpi(int dpi) override;
    QList<QImage> images(int id) const override;
    QImage merged(int id) const override;
    QImage merged(int id, const QRect &rect) const override;
    void saveToDomElement(QDomElement &element, QDomDocument &document, int id) override;
    void loadFromDomElement(const QDomElement &element, int id) override;
    void addMaterialTemplate(
        const QString &uuid, const QString &name, const QImage &preview) override;
    void removeMaterialTemplate(const QString &uuid) override;

    QList<MaterialMask> materialMasks() const;
    QList<Material> materials() const;
    void addLayer();
    void cloneLayer(int from, int to);
    // -1 is the current document.
    void resize(const QSize &size, int id);
    void updateDocumentIdSequence(int id);
    void setImportMode(bool on);

    // The drawing XML of the current document, streamed to an open device; nothing without a
    // current document or for a document that a read would refuse. The layers' pictures are
    // encoded in bands of rows side by side on the thread pool, straight from their pixels, and
    // written in order as each is done. A write that fails part way leaves what was written on the device
    // (saveToFile writes a temporary file and keeps the old file in that case).
    void saveToIODevice(QIODevice *device);
    // Why the last saveToFile or saveToIODevice failed; empty after one that succeeded.
    QString saveErrorText() const override { return m_saveError; }
    // Reads drawing XML from an open device into a new document, which becomes current.
    void loadFromIODevice(QIODevice *device);

public slots:
    void paintVisualization() override;
    bool loadFromFile(const QString &fileName) override;
    bool saveToFile(const QString &fileName) override;
    void editImage(int id) override;
    void slotSetImageList(int id, const LayerList &lst) override;
    void slotSetImageList(int id, const LayerList &lst, const QImage &mask) override;
    // Deletes the document, then gives the heap's free pages back to the system.
    void deleteDocument(int id) override;
    void updateChain();
    void beginPainting() override;
    void endPainting() override;
    void onLayerVisibilityChanged(bool bVisible);
    void onLayerLockChanged(bool bLock);
    void onLayerCompositionModeChanged();

signals:
    void imageChanged(int idList);
    void imageListChanged();
    void sizeChanged(QSize nSize);
    void documentAdded(int id, QString title);
    void documentRemovRequest(int id);
    void documentRemoved(int id);
    void documentActivated(int id);
    void dpiChanged(int dpi);
    void documentNameChanged(int index, QString s);
    // How far a save has come: the layers whose payloads are written, and the rows of the
    // layers' pictures handed to the encoder, each of all. Emitted on this thread while the save
    // runs, every value at least the one before; the last report of a save that succeeds has
    // every layer and every row done.
    void saveProgress(int layersDone, int layerCount, qint64 rowsDone, qint64 rowCount);

private slots:
    void materialChanged(int layerId);
    void onLayerChecked(bool b);
    // The live compositing takes nothing for a locked or hidden current layer, the removal of a
    // preview shown before (the text tool's frame, say) included: once the current layer is
    // locked, hidden or one such is selected, every view shows the document again at once,
    // wherever the compositing let pieces through.
    void showDocumentOverPreview();
    // A layer of any document shown or hidden: the document is shown over a preview the
    // compositing no longer takes, and the tools hear of it (a text change waiting for its
    // hidden layer, say).
    void onAnyLayerVisibilityChanged();
    void documentChanged();
    void undoActionSlot();
    void redoActionSlot();

private:
    static void releaseFreedMemory();
    void sendEvent(int type);
    // Streams the drawing XML of the current document to the device; false with the reason in
    // m_saveError without a current document, for one out of the read bounds, for a picture
    // that does not encode and for a failed write.
    bool writeDrawing(QIODevice *device);
    // Reports a save's progress, to the signal and the layers panel.
    void reportSaveProgress(int layersDone, int layerCount, qint64 rowsDone, qint64 rowCount);
    // Reads a drawing; made tells whether a document was made (only then is it current), the
    // answer whether everything read was accepted.
    bool readDrawing(QIODevice *device, bool &made);
    // Sets the live compositing up now for the document it was last asked for, if it waits.
    void refreshVisualisation();
    // Sets the live compositing up at once for the document.
    void setupVisualisationNow(KHDocument *document);
    // Whether the current document fits the bounds a read holds it to.
    bool currentWithinReadBounds() const;
    // Turns the current document's selected text layer or group into plain pixels, as one
    // undoable step.
    void rasterizeSelected();

    QMap<int, KHDocument *> m_documents;
    QString m_saveError;
    MaterialHandler *m_materialHandler = nullptr;
    KHDocument *m_currentDocument = nullptr;
    // The editor may place these in widgets of its own, which then own them.
    QPointer<LayerMgrSettings> m_layersPanel;
    QRect m_updateRect;
    int m_documentIdCounter = 0;
    LayerManagerVisualization m_visualization;
    // The document whose live compositing waits to be set up until someone reads it.
    QPointer<KHDocument> m_visualisationPending;
    QRect m_previewClearanceRect;
    QPointer<TabLMWidget> m_tabBar;
    QPointer<ImageSizeIndicator> m_sizeIndicator;
    QTransform m_previewScale;
    QRect m_previewRect;
    QImage m_previewImage;
    QPair<int, int> m_previewKey = qMakePair(-1, -1);
    LayerManagerRealSizeVisialisation m_realSizeVisualization;
    LayerManagerViewContainer *m_layerActions = nullptr;
    QAction *m_toolAction = nullptr;
};
