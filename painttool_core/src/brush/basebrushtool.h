#pragma once

// The engine shared by the raster brush tools (brush, eraser, clone stamp). It records the
// pointer positions and pen pressures of a stroke as a weighted path, stamps the brush image of
// the concrete tool's settings object along it at a spacing derived from the brush size and the
// weight, paints the stamps at full strength into a stroke image that grows with the stroke,
// shows the stroke as it grows on the visualisation chain (only the rectangle around the newest
// segment per move) and lays it over the layer at the tool's opacity once, at the release. Paths
// sent by other tools are stroked the same way in one step.
//
// The brush values live in shared value models so that the tool-bar widgets made here and each
// tool's settings panel show the same values. The engine records no undo step: a stroke lies
// between beginPainting() and finishPainting(), around which the editor locks the layer. A stroke
// is never left open: a deactivation ends it (the concrete tools' onDeactivate call the engine's
// first, while the chains are still set). The tool owns its models, options and stroke image;
// the chains belong to the editor. GUI thread only.

#include "base/eventchain.h"
#include "filters/offset.h"
#include "options/gradientbuilderwidget.h"
#include "options/option.h"
#include "brush/painterpath.h"
#include "brush/stretchimage.h"
#include "base/tool.h"
#include "base/toolroles.h"
#include "options/valueoptions.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <memory>

class BaseBrushOption;

extern const QString SHAPE_TOOL_CATEGORY;

class BaseBrushTool : public CanvasTool,
                      public Visualiser,
                      public AbstractEventListener,
                      public PathReceiver
{
    Q_OBJECT

public:
    explicit BaseBrushTool(QObject *parent = nullptr);
    ~BaseBrushTool() override;

    QWidget *toolSettings() override;
    // With place 4: (4, the presets widget), then, unless 0x40000 asks for a compact bar, a label
    // and a widget for each of size, opacity and falloff. Nothing without place 4. New widgets on
    // every call; the host owns them.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    // Tool, end point of the events, canvas and visualisation painter, path receiver; the
    // settings object reads the shared colours and its brush outline is the tool's cursor.
    void setup(ToolHandler *handler) override;
    // Ends an open stroke (finishStroke) before the editor takes the chains back.
    void onDeactivate() override;

    // The first canvas makes the empty stroke image of its size.
    void setCanvas(PaintChain *chain) override;
    void setVisualisationCanvas(PaintChain *chain) override;

    // Opens the stroke: painting begins (once per stroke), the cursor turns plain, the stamp is
    // made in the colour of the button (left: foreground, others: background), the path starts.
    // Nothing is painted yet.
    void mousePressEvent(PaintMouseEvent &event) override;
    // Commits the whole stroke to the canvas, finishes painting and clears the preview.
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    // Extends the path and shows its new stamps on the visualisation.
    void mouseMovedEvent(PaintMouseEvent &event) override;
    // A Shift first click: one dab, shown only, committed by the release of the next stroke.
    void markPointEvent(PaintMouseEvent &event) override;

    QString description() const override;
    // Strokes the path onto the chain in one step at weight 1.0; nothing for a null chain or one
    // without an image. Neither begins nor finishes painting.
    void receviePath(const QPainterPath &path, PaintChain *chain) override;

    virtual BaseBrushOption *settings() = 0;
    // Lays the image over the chain's image at rect at the tool's opacity, commits and updates.
    virtual void submit(const QRect &rect, const QImage &image, PaintChain *chain);
    // Draws the stamp into rect scaled by weight about its centre.
    virtual void paintBrushPoint(const QRect &rect, QPainter *painter, PaintChain *chain,
        double weight);

    // What both submissions share: the chain's image at rect with image laid over it in the mode
    // at the tool's opacity is committed to the chain, and the chain is updated. Nothing for a
    // null chain, an empty rectangle or a copy that cannot be had.
    void commitComposed(const QRect &rect, const QImage &image, PaintChain *chain,
        QPainter::CompositionMode mode);

    // Ends an open stroke: what was stamped is committed, no stamp is added, the preview goes and
    // painting finishes. A pending Shift dab is dropped. Nothing while no stroke is open.
    void finishStroke();

    // The stamp and the spacing of the next stroke.
    void determineVariables();
    // A new path at p with the weight and a line 0.001 to the right, so a click has a length.
    void initPath(const QPointF &point, double weight);
    // Stamps the path from the carried distance on into the stroke image and submits the
    // affected rectangle to the chain.
    void drawPath(PaintChain *chain, const PainterPath &path);
    // Around the newest segment, or the whole path while both points are null.
    QRect affectedRect() const;
    void updatePoints(const QPoint &point);

    int intSize() const { return m_sizeModel.value(); }
    int intOpacity() const { return m_opacityModel.value(); }
    int intFalloff() const { return m_falloffModel.value(); }
    int intOffset() const { return m_offsetModel.value(); }
    QImage brush() const { return m_brushImage; }
    Offset offset() const { return m_spacing; }
    PaintChain *canvas() const { return m_canvas; }
    PaintChain *visualization() const { return m_visualisationCanvas; }
    QPainterPath recordedData() const { return m_path; }
    // Takes the stroke's bounding rectangle off the visualisation.
    void clear();
    QString category() const { return SHAPE_TOOL_CATEGORY; }

    bool isPressed() const { return m_pressed; }
    double strokeDistance() const { return m_strokeDistance; }
    StretchImage strokeImage() const { return m_strokeImage; }
    PainterPath path() const { return m_path; }

    Model<int> &falloffModel() { return m_falloffModel; }
    Model<int> &sizeModel() { return m_sizeModel; }
    Model<int> &opacityModel() { return m_opacityModel; }
    Model<int> &offsetModel() { return m_offsetModel; }
    Model<int> &falloffShapeModel() { return m_falloffShapeModel; }
    Model<QList<ColorPoint>> &colourStopsModel() { return m_colourStopsModel; }
    IntOption *sizeOption() { return &m_sizeOption; }
    IntOption *opacityOption() { return &m_opacityOption; }
    IntOption *falloffOption() { return &m_falloffOption; }

private:
    // The empty stroke image of the chain's image size (a null chain leaves it).
    void resetStrokeImage(PaintChain *chain);
    // Takes the preview off: the visualisation is given the layer's pixels where the preview
    // showed the stroke (laying the empty stroke image over them would change none), then
    // updated; nothing where it showed nothing.
    void clearPreview();
    // Notes rect (in the visualisation's canvas) as shown by the preview.
    void notePreviewArea(const QRect &rect);
    QRect pathRect() const;

    Model<int> m_falloffModel;
    Model<int> m_sizeModel;
    Model<int> m_opacityModel;
    Model<int> m_offsetModel;
    Model<int> m_falloffShapeModel;
    Model<QList<ColorPoint>> m_colourStopsModel;
    IntOption m_sizeOption;
    IntOption m_opacityOption;
    IntOption m_falloffOption;
    PaintChain *m_canvas = nullptr;
    PaintChain *m_visualisationCanvas = nullptr;
    PainterPath m_path;
    QImage m_brushImage;
    Offset m_spacing;
    bool m_pressed = false;
    QPoint m_currentPoint;
    QPoint m_previousPoint;
    double m_strokeDistance = 0.0;
    StretchImage m_strokeImage;
    // Where the preview showed stamps since it was last taken off (the visualisation's canvas
    // coordinates).
    QRegion m_previewArea;
    // Where commitComposed() composes before the result is copied out: painting the same image
    // every move reuses its paint engine, where a fresh copy would make one per move (and keep it
    // for as long as the chain keeps the copy).
    QImage m_composition;
    // The stroke image's rectangle that a move submits as a copy (a small one, or one the stroke
    // image does not cover; see drawPath()), kept for the next move.
    QImage m_strokePiece;
    // Active on m_composition from the first composition until the image is replaced or the
    // tool goes: beginning a painter costs more than a small move's composition. Declared after
    // the image, so the painter ends before the image it paints on goes.
    std::unique_ptr<QPainter> m_compositionPainter;
};
