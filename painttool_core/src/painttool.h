#pragma once

// The paint editor's facade: the one object through which the application reaches the embedded
// paint editor. It builds the editor's five paint chains, its primary canvas and the sixteen
// subsystems that wire the active tool's role objects in, creates the tools from a table of rows
// in a fixed order, is the ToolHandler every tool registers its roles with (by the tool's uuid),
// and switches the active tool over all subsystems in one fixed order. Documents are the layer
// manager's; the facade switches them, keeping the states of all options and the current tool
// per document in memory for its lifetime, and makes further views on them.
//
// Ownership: the chains, the subsystems made on the heap and every tool are QObject children of
// the facade. The primary canvas and the further canvases have no parent; the facade deletes
// those still alive when it goes. When a canvas is destroyed from outside, the facade withdraws
// every registration of it from the chains and subsystems, so nothing touches it afterwards.
// Everything runs on the GUI thread; connections are direct.
//
// Tools of later parts of the editor are found in the tool map by the uuids below; the
// connections the facade makes to them are made by signature and only when both ends exist.

#include "filters/filterpackfile.h"
#include "base/genericsubsystem.h"
#include "canvas/interfacesubsystems.h"
#include "document/layerlist.h"
#include "paintsystems.h"
#include "base/tool.h"
#include "base/toolhandler.h"
#include "toolsubsystems.h"
#include "transforminteractor.h"
#include "vector/vectorinteractor.h"
#include "canvas/viewportgeometrysubsystem.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QStack>
#include <QString>
#include <QVector>

QT_BEGIN_NAMESPACE
class QAction;
class QImage;
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace VAZevir {
class StatusObserver;
}

class AbstractEventSource;
class CoreMouseEventFilter;
class CursorReceiver;
class ImportTool;
class Int32GFLFilters;
class SimpleGFLFilters;
class LayerManagerInterface;
class LayerMgr;
QT_BEGIN_NAMESPACE
class QUndoStack;
QT_END_NAMESPACE
class Option;
class PaintCanvas;
class Scale;
class ScrollCanvas;
class InnerPaintCanvas;
class TextureAllocatorTool;
class UvAtlasEditor;
namespace kh_vector {
class Graph;
}

// The uuids of the editor's tools, the keys of the tool map and of every role registration. They
// are identifiers as they stand, several of them not valid uuids.
namespace PaintToolUuid {
inline const QString GlobalSettings = QStringLiteral("{7d77cb38-d785-434c-9c84-d9d700b557ed}");
inline const QString Scale = QStringLiteral("{0d138022-427f-4c78-8e50-27934ece5005}");
inline const QString Histogram = QStringLiteral("{810da19a-edda-48f7-8124-98ab92913c52}");
inline const QString LayerManager = QStringLiteral("{0fabb0cd-3abd-43a6-9e07-26ccc4be40b1}");
inline const QString FiltersPack = QStringLiteral("6ad9c2b5-c941-41a3-9f0e-5ad382400e42");
inline const QString Selection = QStringLiteral("{8a5bac00-a838-4d52-811d-11e4e3282a07}");
inline const QString Pen = QStringLiteral("{7d825909-15a8-4655-b0a6-1e7430a04eed}");
inline const QString Curve = QStringLiteral("{26cb5542-3b4d-40f0-b8a1-1bc8361cb3c7}");
inline const QString Shape = QStringLiteral("{5c662022-e7ae-4d18-a47b-c6c9c4865ed7}");
inline const QString Brush = QStringLiteral("{eddc512e-3c01-4sba-9a0f-83f4ad31adbb}");
inline const QString Clone = QStringLiteral("{204728bd-ad9c-48e4-b632-501d7fc6dc9c}");
inline const QString Text = QStringLiteral("{eddc332e-3c03-4sba-930f-83f4ad31adb3}");
inline const QString Eraser = QStringLiteral("{cf99a5e4-b2db-4719-8383-6e9cb516f8ba}");
inline const QString TransformGroup = QStringLiteral("{0fbbabae-5802-4294-b339-0368a781fb7f}");
inline const QString FlipTransform = QStringLiteral("{ea326991-50ab-4196-978f-988fc3b062dc}");
inline const QString RotateTransform = QStringLiteral("{229b1a27-f78b-41ee-bbc5-74c753d33f64}");
inline const QString MagicWand = QStringLiteral("{e8ee8fd5-6798-4978-b93f-c686dd0abb68}");
inline const QString Crop = QStringLiteral("dd41f8a7-ce0e-4a18-8993-dbd2be6c665d");
inline const QString Gradient = QStringLiteral("{09739c09-3d3b-4a0b-818a-30ac82f50090}");
inline const QString Monochrome = QStringLiteral("{1fabb0cd-3a1d-0000-9e07-26ccc4be40b1}");
inline const QString Shading = QStringLiteral("{f0ef051f-874e-4fc6-b8fd-64a8c18c0800}");
inline const QString Inverse = QStringLiteral("{79ad37fd-ead3-4f49-9197-cb3bd58012ab}");
inline const QString RgbController = QStringLiteral("{84666bdc-2862-4db9-870e-61e813c0ce2b}");
inline const QString HsvController = QStringLiteral("{34563cfa-6734-56d3-870e-15e184cf374cd}");
inline const QString Import = QStringLiteral("{0f4b50cd-3abd-43a6-9e07-66c5c45e45b5}");
inline const QString Export = QStringLiteral("{4fb454cd-37bd-43a6-9e07-44c5c44e45b5}");
inline const QString ColorPicker = QStringLiteral("{36376bdc-2af2-4ca9-870e-61e678c0ce57}");
inline const QString Arrow = QStringLiteral("{4CDF7A1E-530D-4946-96FE-430F78666BCA}");
inline const QString Guides = QStringLiteral("{a45cfd79-f666-7c45-3742-456229226cfd}");
inline const QString Levels = QStringLiteral("c4fda249-2e29-429e-90b7-fbc1106783d3");
inline const QString Curves = QStringLiteral("921c355b-5095-468f-a650-bc03b0b65f16");
inline const QString ImageSize = QStringLiteral("{4a7697ce-eaee-4270-90f9-61de73a24bb5}");
inline const QString SimpleGflFilters = QStringLiteral("96857bbc-cb55-4b03-8782-635725e1f787");
inline const QString Int32GflFilters = QStringLiteral("be3fdf31-c4ce-4be2-9ce7-6aee2f4f9c12");
inline const QString ZefFilter = QStringLiteral("c1f8f657-aa96-446a-ad55-e32d174baa7b");
inline const QString PasteResolver = QStringLiteral("{396ffafa-fb59-4672-b178-bf688a2f7598}");
inline const QString UvAtlasEditor = QStringLiteral("{b8d273fe-92c7-4cc9-b305-71cf77a07e65}");
inline const QString TextureAllocator = QStringLiteral("{ae3c5b9e-94a9-487f-bb50-16366779e074}");
} // namespace PaintToolUuid

class PaintTool : public QObject, public ToolHandler
{
    Q_OBJECT

public:
    // One row of the tool table: its number in the editor's fixed order (1 to 39) and how the
    // tool is made (a createTool<T>() call). What the facade does after making the tool belongs
    // to the row number. Rows come in ascending order.
    struct ToolRow
    {
        int number = 0;
        Tool *(*create)(PaintTool &facade) = nullptr;
    };

    // The editor's own table: the rows of the tools that exist, in the fixed order.
    static QList<ToolRow> toolRows();

    // Builds the editor with its own tool table.
    explicit PaintTool(QObject *parent);
    // Builds the editor over the given rows in place of its own table.
    PaintTool(QObject *parent, const QList<ToolRow> &rows);
    ~PaintTool() override;

    // Makes one tool with the facade as parent, gives it the colour tool's shared colours when
    // the colour tool exists already, and lets it register through setup().
    template<class T>
    T *createTool()
    {
        T *tool = new T(this);
        if (GlobalSettings *settings = globalSettingsTool())
            tool->setGlobalSettings(settings);
        tool->setup(this);
        return tool;
    }

    // Host side.
    // Every registered tool under its uuid.
    QMap<QString, Tool *> toolsMap() const { return m_toolsMap; }
    // The tools registered as listed, in registration order.
    QList<Tool *> toolPlainList() const { return m_plainList; }
    // Named groups of tools: always empty.
    QList<QPair<QString, QList<Tool *>>> tools() const { return {}; }
    // The primary canvas; null once it has been destroyed.
    PaintCanvas *viewport() const { return m_primaryCanvas; }
    bool loadingMode() const { return m_loadingMode; }
    // While true the host loads a scene; leaving it shows the empty document, and the texture
    // allocator's current document becomes the empty one too (an offered allocation stays).
    void setLoadingMode(bool loading);
    // Shows the empty document when there is one.
    void deactivate();
    // Forwards to the texture allocator; without one nothing happens and no id is allocated.
    void enableAllocation(bool enable);
    // Where "Load Texture..." reports its progress (the host's progress display; not owned, null:
    // nowhere). The report starts as soon as the file is chosen.
    void setProgressObserver(VAZevir::StatusObserver *observer) { m_progressObserver = observer; }
    bool isAllocated(int documentId) const;
    void addAllocatedDocument(int documentId);
    int currentIdInAllocator() const;
    // Documents: forwards to the layer manager; without one -1, false or empty.
    int currentDocumentId() const;
    bool hasDocuments() const;
    bool currentDocumentIsChanged() const;
    bool documentIsChanged(int id) const;
    void setDpi(int dpi);
    QList<QImage> images(int id) const;
    QImage merged(int id) const;
    QImage merged(int id, const QRect &rect) const;
    // Tells the texture allocator, then makes the document current when it is allocated; any
    // other id shows the empty document and takes the UV atlas editor's graphs away.
    void setCurrentDocument(int id);
    // Switches to the document after the current one, when there is another.
    void switchToNextDocument();
    // A current document is first left for the empty one (the UV atlas editor's graphs go with
    // it); then the layer manager deletes it and the allocator forgets it.
    void removeDocument(int id);
    // The UV atlas of the current document, forwarded to the UV atlas editor: the graphs and the
    // material preview are taken only for the current document; atlas makes id current first.
    // Without the editor nothing happens and the answers are empty.
    void setUvAtlas(int id, const QVector<kh_vector::Graph> &graphs);
    void setMaterialPreview(int id, const QImage &image);
    QVector<kh_vector::Graph> atlas(int id);
    QVector<int> uvHighLight() const;
    // The UV atlas editor and the texture allocator made by createTools; null when the rows made
    // none.
    UvAtlasEditor *uvEditor() const;
    TextureAllocatorTool *textureAllocator() const;
    // The scene file's document elements, forwarded to the layer manager.
    void saveToDomElement(QDomElement &element, QDomDocument &document, int id);
    void loadFromDomElement(const QDomElement &element, int id);

    // Viewports: one more canvas on the same documents, without parent (the host places it and
    // may destroy it; the facade deletes it at the end when it still exists). It shows a tab per
    // document and has rulers of its own.
    PaintCanvas *createViewport();
    // Whether any canvas made by createViewport still exists with its drawing surface and is
    // visible.
    bool haveVisibleViewport() const;
    // The single-key shortcuts of the action go while a text-entry tool is active.
    void addActionToBlock(QAction *action);
    // The editor's clipboard commands, for a host's Edit menu and for the keys over its canvases:
    // the actions of the listed tools with the placement bit 32 (cut, copy and the two pastes;
    // not the tool-selection actions, bit 1, that carry it too), in registration order, the first of each text only (every selector offers a Cut and a Copy
    // of its own, which do the same: they act on the one current selection).
    QList<QAction *> editCommands() const;
    // A host's command in every canvas's context menu, whatever tool is active (before the
    // tool's own context actions); the menus are made again at once. The action stays the
    // caller's.
    void addAlwaysAccessibleAction(QAction *action);
    // Deactivates the current tool, if any, and forgets it.
    void deactivateCurrentTool();
    // The layer manager made by createTools; null when the rows made none.
    LayerMgr *layerManager() const;
    // The import tool made by createTools; null when the rows made none.
    ImportTool *importTool() const;
    // The two filter packs made by createTools (they register nothing, so neither map lists
    // them); null when the rows made none.
    SimpleGFLFilters *simpleFilters() const { return m_simpleFilters; }
    Int32GFLFilters *int32Filters() const { return m_int32Filters; }
    // Empties the paint editor's history (the host's once handed over).
    void cleanUndo();
    QString currentToolUuid() const { return m_currentToolUuid; }

    // The chains: main, previews, on top, visible size, material.
    VectorPaintChain *mainChain() const { return m_mainChain; }
    PaintChain *visualisationChain() const { return m_visualisationChain; }
    VectorPaintChain *onTopChain() const { return m_onTopChain; }
    PaintChain *visibleSizeChain() const { return m_visibleSizeChain; }
    PaintChain *materialChain() const { return m_materialChain; }
    // The sixteen subsystems in activation order.
    QList<GenericSubsystem *> subsystems() const { return m_subsystems; }
    EventSubsystem *eventSubsystem() const { return m_eventSubsystem; }
    CursorsSubsystem *cursorsSubsystem() const { return m_cursorsSubsystem; }
    CanvasModifySubsystem *canvasModifySubsystem() const { return m_canvasModifySubsystem; }
    const ContextMenuSubsystem &contextMenuSubsystem() const { return m_contextMenuSubsystem; }
    const ShortcutBlockSubsystem &shortcutBlockSubsystem() const { return m_shortcutBlockSubsystem; }
    const PasteResolveSubsystem &pasteResolveSubsystem() const { return m_pasteResolveSubsystem; }
    const ViewportGeometrySubsystem &viewportGeometrySubsystem() const
    {
        return m_viewportGeometrySubsystem;
    }
    VectorInteractorSystem &vectorInteractor() { return m_vectorInteractor; }
    TransformInteractor &transformInteractor() { return m_transformInteractor; }
    // The options every tool registered, in registration order, and their states at registration
    // back to back.
    QList<Option *> options() const { return m_options; }
    QByteArray defaultOptionState() const { return m_defaultOptionState; }
    CoreMouseEventFilter *coreMouseEventFilter() const { return m_coreMouseEventFilter; }
    // The navigation tool (zoom, hand and navigator); null when the rows made none.
    Scale *scaleTool() const;

    // ToolHandler.
    void registerTool(const QString &uuid, Tool *tool, bool listed) override;
    void registerPaintTarget(const QString &uuid, PaintTarget *target, bool permanent) override;
    void registerVectorTarget(const QString &uuid, VectorPaintTarget *target) override;
    void registerVisualisationTarget(
        const QString &uuid, PaintTarget *target, bool permanent) override;
    void registerTopVisualisationTarget(VectorPaintTarget *target) override;
    void wantDraw(const QString &uuid, CanvasTool *tool) override;
    void wantVector(const QString &uuid, VectorHandler *handler) override;
    void wantVisualize(const QString &uuid, Visualiser *visualiser) override;
    void wantVisualizeOnTop(const QString &uuid, VisualiserOnTop *visualiser) override;
    void registerEventLink(const QString &uuid, AbstractMouseEventLink *link) override;
    void registerEventEndPoint(const QString &uuid, AbstractEventListener *listener) override;
    void notAutoDeactivate(const QString &uuid) override;
    void noActivation(const QString &uuid) override;
    void noAutoActivation(const QString &uuid) override;
    void registerLayerGenerator(const QString &uuid, LayerGenerator *generator) override;
    // Appends the option and its present state to the default state (twice for an option
    // registered twice).
    void registerOption(Option *option) override;
    void registerPathSource(const QString &uuid, PathSource *source) override;
    void registerPathReceiver(const QString &uuid, PathReceiver *receiver) override;
    void registerTransformTool(const QString &uuid, Transformer *transformer) override;
    void registerTransformReceiver(
        const QString &uuid, TransformReceiver *receiver, int priority) override;
    void registerCursor(const QString &uuid, CursorBuilder *cursor) override;
    void registerCanvasModifier(const QString &uuid, CanvasModifier *modifier) override;
    void registerCanvasModificationListener(
        const QString &uuid, CanvasModificationListener *listener) override;
    void registerCanvasImageListener(QObject *receiver, const char *slot) override;
    void registerTextSource(TextSource *source) override;
    void registerTextReciver(const QString &uuid, TextReciver *receiver) override;
    void registerPasteResolver(PasteResolver *resolver) override;
    void registerPasteReceiver(
        const QString &uuid, const QString &mime, PasteReceiver *receiver) override;
    void requireShortcutsBlocked(const QString &uuid) override;
    void registerViewportModifier(
        const QString &uuid, ViewportGeometryModifier *modifier, bool permanent) override;
    void registerViewportListener(ViewportGeometryListener *listener) override;
    void registerVisibleSizeTarget(const QString &uuid, PaintTarget *target) override;
    void registerVisibleSizeVisualiser(
        const QString &uuid, VisibleSizeVisualiser *visualiser) override;
    void registerMaterialPaintTarget(const QString &uuid, PaintTarget *target) override;
    void registerMaterialPainter(const QString &uuid, MaterialPainter *painter) override;

signals:
    void imageChanged(int idList);
    void atlasChanged(int document_id);
    void uvHighLightChanged(int document_id);
    void textureAllocatedByUser();
    void textureCreated(int id);
    void viewportAboutToBeShown();
    void documentRemoveRequest(int id);
    void currentAllocated(bool allocated);

public slots:
    // The paint commands go on the host's history from now on (the facade's own steps are taken
    // back); every step of it refreshes the display, except while a stroke is painted.
    void setUndoStack(QUndoStack *pStack);
    // Deactivates the current tool, then lets the layer manager read the drawing file.
    bool loadFile(QString fileName);
    // Lets the layer manager write the current document as a drawing file (the layers panel
    // shows the save's progress); a save that fails leaves the old file as it was and tells the
    // user why in a warning box.
    bool saveToFile(QString fileName);
    // Stores the state of the document left, brings back that of the document id (the default
    // the first time), then makes id current.
    void editImage(int id);
    // A new current document, unchanged: one transparent layer of size, or none and only the
    // size when addLayer is false. Either form ends by fitting the document to the view.
    void createNewDocument(QSize size, bool addLayer = true);
    // A new current document of the image alone (whatever addLayer says).
    void createNewDocument(QImage img, bool addLayer = true);
    // Document id becomes current with the layers given (and the mask); size is not used.
    void prepareDocument(QSize size, int id, LayerList lst);
    void prepareDocument(QSize size, int id, LayerList lst, QImage mask);
    // Does nothing: the layer manager resizes documents itself.
    void resizeDocument(QSize size);
    void addMaterialTemplate(QString uuid, QString name, QImage preview);
    void removeMaterialTemplate(QString uuid);
    // Asks the image-effect filter tool to offer its updates.
    void updateZefTemplates();
    void onScrollCanvasDestroyed(QObject *widget);
    void onInnerPaintCanvasDestroyed(QObject *widget);

private slots:
    // The primary canvas is being destroyed: every registration of it is withdrawn.
    void viewportDeleted();
    void slotPaintBegin();
    void slotPaintFinished();
    // An undo, redo or push outside a stroke: the main chain shows the result (index unused).
    void undoCommandReserve(int index);
    // An undoable empty layer on top of the current document; nothing without one.
    void createNewLayer();
    void switchDocument(int id);
    void processDrops(QString fileName);
    void onAtlasChanged();
    void onUvHighLightChanged();
    void onAllocateRequest(QSize size, int docId, bool bLoad = false);
    void onToolActivatedInStack(QString uuid);
    void onToolActivated(QString uuid);
    void onToolDeactivated(QString uuid);

private:
    // What one canvas gave the chains and subsystems, kept to withdraw it when it goes.
    struct CanvasRegistration
    {
        InnerPaintCanvas *innerCanvas = nullptr;
        ScrollCanvas *scrollArea = nullptr;
        VectorPaintTarget *canvasOverlay = nullptr;
        VectorPaintTarget *scrollOverlay = nullptr;
        PaintTarget *visibleSizeLayer = nullptr;
        PaintTarget *materialLayer = nullptr;
    };

    // A canvas made by createViewport. Everything it gave the chains and subsystems is kept as
    // the very pointers given, taken while it was whole: a widget being destroyed is compared by
    // address only, never converted or followed.
    struct Viewport
    {
        QPointer<PaintCanvas> canvas;
        QPointer<InnerPaintCanvas> innerCanvas;
        const QObject *innerObject = nullptr;
        const QObject *scrollObject = nullptr;
        VectorPaintTarget *surface = nullptr;
        PaintTarget *previewSurface = nullptr;
        AbstractEventSource *eventSource = nullptr;
        CursorReceiver *innerReceiver = nullptr;
        CursorReceiver *scrollReceiver = nullptr;
        InnerPaintCanvas *menuCanvas = nullptr;
        VectorPaintTarget *canvasOverlay = nullptr;
        VectorPaintTarget *scrollOverlay = nullptr;
        PaintTarget *materialLayer = nullptr;
        bool innerWithdrawn = false;
        bool scrollWithdrawn = false;
    };

    void construct(const QList<ToolRow> &rows);
    void setupMetaSystems();
    void createTools(const QList<ToolRow> &rows);
    // What the facade does after making the tool of the row number.
    void afterTool(int number, Tool *tool);
    // The subsystems that need the layer manager get it (after the filter pack's row).
    void wireLayerManager();
    // After the filter tools: the filter browser lists them once (also without the image-effect
    // tool); later calls do nothing.
    void reloadFiltersOnce();
    // Hands a filter tool that renders previews the browser's preview chain and its actions to
    // the browser; nothing without the browser or for another tool.
    void joinFilterBrowser(Tool *tool);
    void connectConstruction();
    // Withdraws what the canvas registered; touches nothing of the canvas itself.
    void withdrawCanvas(const CanvasRegistration &registration);
    // Connects by signature when both ends exist; a connection that fails is warned about.
    bool connectEnds(QObject *sender, const char *signal, QObject *receiver, const char *method);

    // Puts away the option states and the current tool under the current document and brings
    // back those of newId (the default states the first time). The current document stays.
    void rePrepareDocument(int newId);
    // The first half of rePrepareDocument: deactivates the current tool and puts the option
    // states and that tool away under the current document (nothing without one).
    void storeCurrentDocumentState();
    // rePrepareDocument up to the tool: the states put away and newId's option states brought
    // back; the tool of newId comes back with reactivateDocumentTool.
    void restoreDocumentOptions(int newId);
    void reactivateDocumentTool(int newId);
    // The loading path of an allocation: asks for a file and imports it into document id, made
    // of the file's size and resolution. False when nothing was chosen or the file does not read.
    bool loadAllocation(int id);
    // Asks the layer manager for a new id and makes it a current document of the layers.
    int makeDocument(const LayerList &layers);

    Tool *keptTool(const QString &uuid) const { return m_toolsMap.value(uuid, nullptr); }
    GlobalSettings *globalSettingsTool() const;
    LayerManagerInterface *layerManagerInterface() const;

    VectorPaintChain *m_mainChain = nullptr;
    PaintChain *m_visualisationChain = nullptr;
    VectorPaintChain *m_onTopChain = nullptr;
    PaintChain *m_visibleSizeChain = nullptr;
    PaintCanvas *m_primaryCanvas = nullptr;
    CanvasRegistration m_primaryRegistration;
    QList<Tool *> m_plainList;
    QString m_currentToolUuid;
    CoreMouseEventFilter *m_coreMouseEventFilter = nullptr;
    MainPaintSystem *m_mainPaintSystem = nullptr;
    VisualisationSystem *m_visualisationSystem = nullptr;
    VisualisationOnTopSystem *m_visualisationOnTopSystem = nullptr;
    VectorPaintSystem *m_vectorPaintSystem = nullptr;
    VisibleSizeVisualisationSystem *m_visibleSizeSystem = nullptr;
    VectorInteractorSystem m_vectorInteractor;
    TransformInteractor m_transformInteractor;
    EventSubsystem *m_eventSubsystem = nullptr;
    LayerGeneratoSubsystem *m_layerGeneratorSubsystem = nullptr;
    CursorsSubsystem *m_cursorsSubsystem = nullptr;
    CanvasModifySubsystem *m_canvasModifySubsystem = nullptr;
    TextSubsystem *m_textSubsystem = nullptr;
    PasteResolveSubsystem m_pasteResolveSubsystem;
    ContextMenuSubsystem m_contextMenuSubsystem;
    ShortcutBlockSubsystem m_shortcutBlockSubsystem;
    ViewportGeometrySubsystem m_viewportGeometrySubsystem;
    PaintChain *m_materialChain = nullptr;
    MaterialPaintSystem *m_materialPaintSystem = nullptr;
    QList<GenericSubsystem *> m_subsystems;
    QMap<QString, Tool *> m_toolsMap;
    QSet<QString> m_notAutoDeactivateSet;
    QSet<QString> m_noActivationSet;
    QSet<QString> m_noAutoActivationSet;
    QList<Option *> m_options;
    QByteArray m_defaultOptionState;
    QMap<int, QByteArray> m_optionStates;
    QMap<int, QString> m_activeTools;
    QList<Viewport> m_viewports;
    QStack<QString> m_activationStack;
    bool m_activatingInStack = false;
    bool m_layerManagerWired = false;
    // The filter packs, and whether the filter browser has listed the filter tools once.
    SimpleGFLFilters *m_simpleFilters = nullptr;
    Int32GFLFilters *m_int32Filters = nullptr;
    bool m_filtersReloaded = false;
    // The rows of the shipped description of basic filters, read when the first pack is made.
    QList<FilterPackRow> m_basicFilters;
    bool m_basicFiltersRead = false;
    bool m_loadingMode = false;
    VAZevir::StatusObserver *m_progressObserver = nullptr;
    // Set while removeDocument deletes a document.
    bool m_removingDocument = false;
};
