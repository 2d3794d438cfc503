#pragma once

// Stand-in tools for tests of the editor facade, each made with createTool<T>() so that it
// registers through the facade's own ToolHandler: a colour tool, a layer manager, and role tools
// that register a chosen set of the handler's operations under a chosen uuid (the selection
// tool, the brush, the text tool and the magic wand by their uuids). The facade owns them.
// GUI thread only.

#include "painttestsupport.h"

#include "document/layermanagerinterface.h"
#include "options/option.h"
#include "painttool.h"
#include "document/layermgr.h"

#include <QAction>
#include <QDataStream>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>

// A link that passes everything on.
class PassLink : public AbstractMouseEventLink
{ };

// An option whose state is one 32-bit number.
class NumberOption : public Option
{
    Q_OBJECT

public:
    explicit NumberOption(qint32 value = 0, QObject *parent = nullptr)
        : Option(parent)
        , value(value)
    { }
    void serialize(QDataStream *stream) const override { *stream << value; }
    void deserialize(QDataStream *stream) override { *stream >> value; }

    qint32 value;
};

// The colour tool: shared colours red on white; listed, never the current tool.
class ColourStandIn : public Tool, public GlobalSettings
{
    Q_OBJECT

public:
    explicit ColourStandIn(QObject *parent)
        : Tool(parent)
    { }
    QString toolName() const override { return QStringLiteral("Colours"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return PaintToolUuid::GlobalSettings; }
    void setup(ToolHandler *handler) override
    {
        handler->registerTool(uuid(), this, true);
        handler->noActivation(uuid());
    }
    QColor foregroundColor() const override { return Qt::red; }
    QColor backgroundColor() const override { return Qt::white; }
};

// The layer manager: what the layer manager registers that the facade relies on (listed, never
// current, never deactivated by others, an always-on preview target, the transform receiver of
// priority 0, the text source), the document calls recorded or answered from a current id, and
// the document signals the facade connects to.
class LayerManagerStandIn : public LayerMgr
{
    Q_OBJECT

public:
    explicit LayerManagerStandIn(QObject *parent)
        : LayerMgr(parent)
    { }

    void setup(ToolHandler *handler) override
    {
        handler->registerTool(LayerMgr::UUID, this, true);
        handler->notAutoDeactivate(LayerMgr::UUID);
        handler->noActivation(LayerMgr::UUID);
        handler->registerVisualisationTarget(LayerMgr::UUID, &alwaysOnPreview, true);
        handler->registerTransformReceiver(LayerMgr::UUID, this, 0);
        handler->registerTextSource(this);
    }

    int generateDocumentId() override { return nextId++; }
    int currentImageList() const override { return currentId; }
    QList<int> documentIds() const override { return {}; }
    bool hasDocuments() const override { return currentId != -1; }
    int nextDocumentId() const override { return -1; }
    QString documentName(int) const override { return QString(); }
    QSize documentSize(int) const override { return QSize(); }
    void setDocumentSize(int, const QSize &) override { }
    void setDocumentDpi(int, int) override { }
    bool isDocumentChanged(int) const override { return false; }
    void setDocumentChanged(int, bool) override { }
    int layersCount(int) const override { return 0; }
    void setSelectedLayerChecked(int, bool) override { }
    void setLayerChecked(int, int, bool) override { }
    void slotSetImageList(int, const LayerList &) override { }
    void slotSetImageList(int, const LayerList &, const QImage &) override { }
    void editImage(int) override { }
    void deleteDocument(int) override { }
    void paintVisualization() override { }
    void beginPainting() override { ++paintingsBegun; }
    void endPainting() override { ++paintingsEnded; }
    void setWorkWithText(bool on) override { textModes.append(on); }
    void setDpi(int) override { }
    QList<QImage> images(int) const override { return {}; }
    QImage merged(int) const override { return QImage(); }
    QImage merged(int, const QRect &) const override { return QImage(); }
    bool loadFromFile(const QString &) override { return false; }
    bool saveToFile(const QString &) override { return false; }
    void saveToDomElement(QDomElement &, QDomDocument &, int) override { }
    void loadFromDomElement(const QDomElement &, int) override { }
    void addMaterialTemplate(const QString &, const QString &, const QImage &) override { }
    void removeMaterialTemplate(const QString &) override { }

    QRect workingRect() const override { return QRect(0, 0, 8, 8); }
    void visualize(const QTransform &, PaintChain *) override { }
    void save(const QTransform &, VectorPaintChain *) override { }
    bool canBeTransformed() const override { return true; }

    void modifyCanvas(const QRect &, const QTransform &) override { ++modifications; }
    int dpi() const override { return 72; }

    Text text() const override { return Text(); }
    void setText(const Text &) override { }
    bool isTextLayer() const override { return false; }
    bool hasRasterData() const override { return true; }
    bool isVisible() const override { return true; }

    PaintTarget alwaysOnPreview;
    int currentId = -1;
    int nextId = 0;
    int paintingsBegun = 0;
    int paintingsEnded = 0;
    int modifications = 0;
    QList<bool> textModes;

};

// A tool that can play every role. It registers itself (listed) and then the handler's
// operations given by number (the operations' slot order, 1 to 34; 101 and 103 are the paint
// and preview targets registered always on), each with its own role object, under its uuid.
class RoleTool
    : public CanvasTool
    , public Visualiser
    , public VisualiserOnTop
    , public VectorHandler
    , public VisibleSizeVisualiser
    , public MaterialPainter
    , public LayerGenerator
    , public CanvasModifier
    , public CanvasModificationListener
    , public PathSource
    , public PathReceiver
    , public Transformer
    , public TransformReceiver
    , public TextSource
    , public TextReciver
    , public PasteResolver
    , public PasteReceiver
    , public ViewportGeometryModifier
    , public ViewportGeometryListener
{
    Q_OBJECT

public:
    enum Operation {
        PaintTargetRole = 1,
        VectorTargetRole,
        VisualisationTargetRole,
        TopVisualisationTargetRole,
        WantDraw,
        WantVector,
        WantVisualize,
        WantVisualizeOnTop,
        EventLink,
        EventEndPoint,
        NotAutoDeactivate,
        NoActivation,
        NoAutoActivation,
        LayerGeneratorRole,
        OptionRole,
        PathSourceRole,
        PathReceiverRole,
        TransformTool,
        TransformReceiverRole,
        Cursor,
        CanvasModifierRole,
        CanvasModificationListenerRole,
        CanvasImageListener,
        TextSourceRole,
        TextReceiverRole,
        PasteResolverRole,
        PasteReceiverRole,
        ShortcutsBlocked,
        ViewportModifier,
        ViewportListener,
        VisibleSizeTarget,
        VisibleSizeVisualiserRole,
        MaterialPaintTarget,
        MaterialPainterRole,
        AlwaysOnPaintTarget = 101,
        AlwaysOnVisualisationTarget = 103,
    };

    RoleTool(QObject *parent, QString uuid, QList<int> operations)
        : CanvasTool(parent)
        , cursor(Qt::CrossCursor)
        , m_uuid(std::move(uuid))
        , m_operations(std::move(operations))
    { }

    QString toolName() const override { return m_uuid; }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return m_uuid; }
    void setup(ToolHandler *handler) override;
    // The actions given in `actions`, else the base's own action.
    ActionList toolActions() override;
    void onActivate() override;

    void setCanvas(PaintChain *chain) override { canvas = chain; }
    void setVisualisationCanvas(PaintChain *chain) override { preview = chain; }
    void setTopVisualisationCanvas(VectorPaintChain *chain) override { onTop = chain; }
    void setVectorCanvas(VectorPaintChain *chain) override { vectorCanvas = chain; }
    void setVisibleSizeCanvas(PaintChain *chain) override { visibleSize = chain; }
    void setMaterialCanvas(PaintChain *chain) override { material = chain; }
    void setLayerManager(LayerMgr *manager) override { layerManager = manager; }
    void setMutableCanvas(MutableCanvas *canvas) override { mutableCanvas = canvas; }
    void onCanvasModified(MutableCanvas *) override { ++canvasModifications; }
    void setVectorInteractor(VectorInteractor *interactor) override { vectorInteractor = interactor; }
    QString description() const override { return QStringLiteral("Probe paths"); }
    void receviePath(const QPainterPath &, PaintChain *) override { }
    void setTransformReceiver(TransformReceiver *receiver) override { transformReceiver = receiver; }
    QRect workingRect() const override { return QRect(); }
    void visualize(const QTransform &, PaintChain *) override { }
    void save(const QTransform &, VectorPaintChain *) override { }
    bool canBeTransformed() const override { return true; }
    Text text() const override { return Text(); }
    void setText(const Text &) override { }
    bool isTextLayer() const override { return false; }
    bool hasRasterData() const override { return false; }
    bool isVisible() const override { return true; }
    void setTextSource(TextSource *source) override { textSource = source; }
    void setResolveSubsytem(PasteResolveSubsystem *subsystem) override { pasteSubsystem = subsystem; }
    bool checkMime(const QMimeData *) const override { return true; }
    void paste(const QMimeData *) override { }
    void setViewportSubsystem(ViewportGeometrySubsystem *subsystem) override
    {
        viewportSubsystem = subsystem;
    }
    void sizeChanged(const QSize &size) override { sizes.append(size); }

    // What the chains and subsystems had plugged in when onActivate() ran.
    struct Snapshot
    {
        bool taken = false;
        PaintChain *canvas = nullptr;
        PaintChain *preview = nullptr;
        AbstractEventListener *endPoint = nullptr;
        CursorBuilder *cursor = nullptr;
        LayerMgr *layerManager = nullptr;
        QString currentUuid;
    };
    // The facade whose state onActivate() records; none by default.
    PaintTool *observed = nullptr;
    Snapshot atActivation;
    int activations = 0;

    QList<QPair<unsigned int, QAction *>> actions;
    PaintTarget paintTarget;
    QueueVectorTarget vectorTarget;
    PaintTarget previewTarget;
    QueueVectorTarget topTarget;
    PaintTarget visibleSizeTarget;
    PaintTarget materialTarget;
    PassLink link;
    CountingListener listener;
    NumberOption option;
    DefaultCursor cursor;

    PaintChain *canvas = nullptr;
    PaintChain *preview = nullptr;
    VectorPaintChain *onTop = nullptr;
    VectorPaintChain *vectorCanvas = nullptr;
    PaintChain *visibleSize = nullptr;
    PaintChain *material = nullptr;
    LayerMgr *layerManager = nullptr;
    MutableCanvas *mutableCanvas = nullptr;
    VectorInteractor *vectorInteractor = nullptr;
    TransformReceiver *transformReceiver = nullptr;
    TextSource *textSource = nullptr;
    PasteResolveSubsystem *pasteSubsystem = nullptr;
    ViewportGeometrySubsystem *viewportSubsystem = nullptr;
    int canvasModifications = 0;
    int canvasImages = 0;
    QList<QSize> sizes;

public slots:
    void onCanvasImage(QImage image)
    {
        (void)image;
        ++canvasImages;
    }

private:
    QString m_uuid;
    QList<int> m_operations;
};

// The role tools of the editor's tools that the facade treats by uuid, each with the roles that
// matter to the activation rules.
class SelectionStandIn : public RoleTool
{
    Q_OBJECT

public:
    explicit SelectionStandIn(QObject *parent)
        : RoleTool(parent, PaintToolUuid::Selection,
              {NotAutoDeactivate, AlwaysOnPaintTarget, WantVisualize, EventEndPoint, Cursor})
    { }

    QList<QSize> resizes;
    int regionClears = 0;
    int selectionCancels = 0;

public slots:
    // The document size, from the layer manager.
    void resize(QSize size) { resizes.append(size); }
    // The magic wand asks to clear the selected region.
    void onClearRegionRequest() { ++regionClears; }
    // The image size tool changed the canvas: the selection is dropped.
    void onSelectionCanceled() { ++selectionCancels; }
};

class BrushStandIn : public RoleTool
{
    Q_OBJECT

public:
    explicit BrushStandIn(QObject *parent)
        : RoleTool(parent, PaintToolUuid::Brush,
              {PaintTargetRole, WantDraw, VisualisationTargetRole, WantVisualize, EventEndPoint,
                  Cursor, LayerGeneratorRole})
    { }
};

class TextStandIn : public RoleTool
{
    Q_OBJECT

public:
    explicit TextStandIn(QObject *parent)
        : RoleTool(parent, PaintToolUuid::Text, {EventEndPoint, TextReceiverRole})
    { }
};

class MagicWandStandIn : public RoleTool
{
    Q_OBJECT

public:
    explicit MagicWandStandIn(QObject *parent)
        : RoleTool(parent, PaintToolUuid::MagicWand, {EventEndPoint, Cursor})
    { }

signals:
    void clearSelectedRegion();
};

// Temporary tools (a hand while a key is held, a one-shot fill) and a tool that is not
// remembered on the activation stack (the import tool).
class TemporaryStandIn : public RoleTool
{
    Q_OBJECT

public:
    explicit TemporaryStandIn(QObject *parent)
        : RoleTool(parent, PaintToolUuid::Scale, {EventEndPoint})
    { }
};

class SecondTemporaryStandIn : public RoleTool
{
    Q_OBJECT

public:
    explicit SecondTemporaryStandIn(QObject *parent)
        : RoleTool(parent, PaintToolUuid::Crop, {EventEndPoint})
    { }
};

class ImportStandIn : public RoleTool
{
    Q_OBJECT

public:
    explicit ImportStandIn(QObject *parent)
        : RoleTool(parent, PaintToolUuid::Import, {NoAutoActivation})
    { }

signals:
    void importRequest(QString fileName);
};
