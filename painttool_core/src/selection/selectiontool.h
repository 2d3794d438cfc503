#pragma once
// The owner of the paint editor's selection. It creates and registers the rectangle, ellipse and
// free-hand selectors, keeps their result as the current selection in its settings object (with
// the stored one for reselect, per document), shows it through its two visualisations and applies
// it: as a permanent link of the main paint chain it clips every paint operation to the
// selection; it answers select all, invert, reselect, remove and crop; it copies, cuts, clears and
// pastes selections through the system clipboard (selectiontool_clipboard.cpp holds those and the
// outline files); it turns paths of vector tools into selections; as transform receiver it lets
// the transform tools move and deform the selection with or without its pixels
// (selectiontool_transform.cpp).
//
// Ownership: the tool owns its settings object (deleted with the tool unless destroyed elsewhere
// first), its selectors, visualisation, cursor builder and action (QObject children) and its top
// visualisation. The chains, the layer manager and the mutable canvas are only lent while their
// role is on. Interface thread only.
#include "base/eventchain.h"
#include "base/khselection.h"
#include "base/painttarget.h"
#include "selection/selectorvisualization.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QMap>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class LayerMgr;
class QMimeData;
class Selector;
class SelectionToolSettings;
class TransformCursorBuilder;
class VectorPaintChain;

class SelectionTool : public Tool,
                      public PaintTarget,
                      public VisualiserOnTop,
                      public PathReceiver,
                      public TransformReceiver,
                      public LayerGenerator,
                      public PasteReceiver,
                      public AbstractMouseEventLink,
                      public CanvasModifier,
                      public CanvasModificationListener,
                      public ViewportGeometryListener
{
    Q_OBJECT

public:
    static const QString UUID;
    // The generated event sent down the event chain when the selection changed or was cancelled.
    static constexpr int SelectionChangedEvent = 1105;
    // Images larger than this on a side, or of more pixels in all, are not pasted.
    static constexpr int MaxPasteSide = 16384;
    static constexpr qint64 MaxPastePixels = qint64(1) << 28;

    explicit SelectionTool(QObject *parent = nullptr);
    ~SelectionTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    QString uuid() const override;
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override;

    // Paint target: the clip of the main paint chain.
    void chain(const QImage &image, const QRect &rect) override;
    // Its input is the one of the target below (PaintTarget::input()), and so are that input's
    // size, parts and view: asked of the target below, which may answer them without making it
    // all.
    QSize inputSize() override;
    QImage inputPart(const QRect &rect) override;
    QImage inputView() override;

    void setTopVisualisationCanvas(VectorPaintChain *chain) override;
    void setMutableCanvas(MutableCanvas *canvas) override;
    void onCanvasModified(MutableCanvas *canvas) override;
    QString description() const override;
    void receviePath(const QPainterPath &path, PaintChain *chain) override;
    // The current selection's bounds without indentation, aligned to whole pixels.
    QRect workingRect() const override;
    // A valid current selection.
    bool canBeTransformed() const override;
    // Previews the selection under transform (document coordinates before to after) in chain,
    // which holds the document at document scale: the outline always, the pixels when
    // "Transform Content" is on. A null chain shows the outline only.
    void visualize(const QTransform &transform, PaintChain *chain) override;
    // Applies transform as undo steps on the paint editor's stack (the caller's macro holds
    // them); the result is clipped to the document. The chain is not used.
    void save(const QTransform &transform, VectorPaintChain *chain) override;
    void setLayerManager(LayerMgr *manager) override;
    bool checkMime(const QMimeData *data) const override;
    void paste(const QMimeData *data) override;
    void scaleChanged(int percent) override;
    void sizeChanged(const QSize &size) override;

    void addSelector(Selector *selector);
    Selector *currentSelector();
    KHSelection currentSelection() const;
    QImage previousInput();
    // The selected pixels of the layer, transparent elsewhere, through the mask a cut clears
    // with. Null when nothing is selected or no selected pixel is visible.
    QImage selectedPixels();
    bool isRegisteredSelector(const QString &uuid) const;

    // Clipboard data with an image, or with the outline type.
    bool isMimeDataSupported(const QMimeData *data) const;
    // The image and the outline to paste from data, placed in the document (see the source).
    // Leaves both untouched when data has no image; the image null when it is too large.
    void retrieveClipboardData(const QMimeData *data, QImage &image, QPainterPath &path) const;
    void clearSelectedRegion();
    // Lifts the selected pixels into the settings' content and clears their place (one undo
    // step), both through the one whole-pixel mask. False, with nothing changed, when no selected
    // pixel is visible.
    bool liftSelectedPixels();
    // writeThrough without the undo index's reset of the preview.
    void writeCleared(const QImage &image, const QRect &rect);

    // For the tests and the facade.
    SelectionToolSettings *settings() const { return m_settings; }
    SelectorVisualization *visualization() const { return m_visualization; }
    SelectorTopVisualization *topVisualization() { return &m_topVisualization; }
    TransformCursorBuilder *cursorBuilder() const { return m_cursorBuilder; }
    QMap<QString, Selector *> selectors() const { return m_selectors; }
    QSize documentSize() const { return m_documentSize; }
    double viewScale() const { return m_viewScale; }
    QAction *cropAction() const { return m_cropAction; }

    // A document switch (its size and its restored settings) asks for the restored selection's
    // pass of the whole picture down the visualisation chain more than once: between hold and the
    // matching release the pass is noted and made once, at the release, with the picture and the
    // selection as they are then. Everything else the restored selection sets is done at once.
    // Holds nest.
    void holdSelectionPasses();
    void releaseSelectionPasses();

public slots:
    void resize(QSize size);
    void clearVisualization();
    bool copySelection();
    void pasteSelection();
    void cutSelection();
    void pasteToNewLayer();
    void copyPasteToNewLayer();
    void onClearRegionRequest();
    void flushBuffer();
    void selectAll();
    void invertSelection();
    void reselectSelection();
    void removeSelection();
    void onModeChanged(KHSelection::Mode mode);
    void onPositionChanged(int x, int y);
    void onSelectionCanceled();

private slots:
    void onSelectorActivated(QString uuid);
    void onSelectorDeactivated(QString uuid);
    void onSelectionChanged(KHSelection selection, int flags);
    void onSelectionDeserialized();
    void onSettingsWidgetDestroyed(QObject *object);
    void loadSelection(QString filePath);
    void saveSelection(QString filePath);
    void onUndoEvent(int index);
    void cropToSelection();

private:
    // The target below this one in its chain; null outside a chain or at its root.
    PaintTarget *targetBelow();
    void sendSelectionEvent();
    // Writes image at rect through this link with the clip off.
    void writeThrough(const QImage &image, const QRect &rect);
    // Splits input (its place in the document inputRect) through the one whole-pixel (aliased)
    // mask of selection over the selection's aligned bounding rectangle, which it answers: the selected
    // pixels into content and the rest of that rectangle into rest (each skipped when null). The
    // lift, the clearing and a preview's cut all go through it, so that they agree.
    static QRect splitSelected(const QImage &input, const QRect &inputRect,
        const KHSelection &selection, QImage *content, QImage *rest);
    // Cuts the piece a preview moves out of m_previewSource (its place in the document
    // sourceRect), as save lifts it for selection: see m_previewPiece.
    void cutPreviewPiece(const KHSelection &selection, const QRect &sourceRect);
    // Drops the preview's picture and piece: the next frame takes and cuts them anew.
    void forgetPreviewPictures();
    // The document's rectangle, which a transformed selection is clipped to.
    QRect documentArea() const;
    // Whether the settings' selection content floats over the document (pasted, shown by the
    // visualisation) rather than being the pixels a copy left there, which are still in the
    // document and go at the next flush.
    bool contentFloats() const;

    SelectionToolSettings *m_settings = nullptr;
    ActionList m_toolActions;
    QAction *m_cropAction = nullptr;
    VectorPaintChain *m_topVisualisationCanvas = nullptr;
    SelectorVisualization *m_visualization = nullptr;
    // Made with the tool and gone with it.
    SelectorTopVisualization m_topVisualization;
    TransformCursorBuilder *m_cursorBuilder = nullptr;
    LayerMgr *m_layerManager = nullptr;
    QSize m_documentSize;
    // See holdSelectionPasses.
    int m_passHolds = 0;
    bool m_passPending = false;
    QString m_currentSelectorId;
    QMap<QString, Selector *> m_selectors;
    double m_indentation = 1.0;
    MutableCanvas *m_mutableCanvas = nullptr;
    // The zoom as a factor; 1.0 until the view first reports one.
    double m_viewScale = 1.0;
    QRect m_lastPreviewArea;
    // The chain's picture as it was before the first preview frame: every frame is drawn from it
    // (the chain shows the previous frame), and it repairs what an earlier frame covered.
    QImage m_previewSource;
    // The piece the preview moves, cut from m_previewSource once per drag with the mask save lifts
    // with: the pixels save lifts (or the floating content it places) and the rest of their
    // rectangle m_previewPieceRect once they are gone; both null when save clears nothing. Every
    // frame only places the piece anew.
    QImage m_previewPiece;
    QImage m_previewRest;
    QRect m_previewPieceRect;
    // The outline and the floating content (its cache key) the piece was cut for.
    QPainterPath m_previewCutPath;
    qint64 m_previewCutContent = 0;
    bool m_clipboardFlag = true;
    // Set while the floating content is pasted pixels (not yet applied), so that applying them is
    // the paste's step.
    bool m_pastedContent = false;
};
