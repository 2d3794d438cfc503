#include "brush/basebrushtool.h"

#include "document/undostack.h"
#include "options/brushoption.h"
#include "base/imagepart.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <cmath>
#include <memory>
#include <utility>

const QString SHAPE_TOOL_CATEGORY = QStringLiteral("Shape tools");

namespace {

const QImage::Format StrokeFormat = QImage::Format_ARGB32_Premultiplied;

// The largest rectangle composed in the kept composition image (1 MB of pixels).
const qint64 MaxComposedPixels = 512 * 512;

// The smallest rectangle whose stroke pixels a move submits in place rather than copied: making
// the image that reads them in place costs about as much as copying a 20 x 20 to 24 x 24 piece.
const qint64 MinSharedPiecePixels = 24 * 24;

// Beyond this many rectangles, the area the preview showed is kept as their bounds.
const int MaxPreviewRects = 64;

// The spacing in pixels at a weight: size x (0.1 + 0.9 x offset / 100) x weight.
int spacingFor(int size, int offset, double weight)
{
    const double k = offset / 100.0;
    return qRound(size * (k + (1 - k) * 0.1) * weight);
}

} // namespace

BaseBrushTool::BaseBrushTool(QObject *parent)
    : CanvasTool(parent)
    , m_falloffModel(0)
    , m_sizeModel(0)
    , m_opacityModel(0)
    , m_offsetModel(0)
    , m_falloffShapeModel(0)
    , m_colourStopsModel(QList<ColorPoint>())
    , m_sizeOption(50, QString())
    , m_opacityOption(50, QString())
    , m_falloffOption(50, QString())
    , m_spacing(0)
{
    m_sizeModel.setValue(50, nullptr);
    m_falloffModel.setValue(50, nullptr);
    m_opacityModel.setValue(100, nullptr);
    m_offsetModel.setValue(1, nullptr);
    m_falloffShapeModel.setValue(0, nullptr);
    m_colourStopsModel.setValue({ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 255), 1),
                                    ColorPoint(QPointF(1, 1), QColor(255, 255, 255, 0), 1)},
        nullptr);

    m_sizeOption.setMaximum(500);
    m_sizeOption.setMinimum(1);
    m_sizeOption.setName(tr("Size"));
    m_opacityOption.setMaximum(100);
    m_opacityOption.setMinimum(0);
    m_opacityOption.setName(tr("Opacity"));
    m_falloffOption.setMaximum(100);
    m_falloffOption.setMinimum(1);
    m_falloffOption.setName(tr("Falloff"));

    m_sizeModel.addItem(&m_sizeOption);
    m_opacityModel.addItem(&m_opacityOption);
    m_falloffModel.addItem(&m_falloffOption);
}

BaseBrushTool::~BaseBrushTool() = default;

QWidget *BaseBrushTool::toolSettings()
{
    return nullptr;
}

QList<QPair<unsigned int, QWidget *>> BaseBrushTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (!(places & 4))
        return widgets;
    widgets.append(qMakePair(4u, settings()->widgetPresets()));
    if (places & 0x40000)
        return widgets;
    for (IntOption *option : {&m_sizeOption, &m_opacityOption, &m_falloffOption}) {
        widgets.append(qMakePair(4u, static_cast<QWidget *>(new QLabel(option->name()))));
        widgets.append(qMakePair(4u, option->makeWidget()));
    }
    return widgets;
}

void BaseBrushTool::setup(ToolHandler *handler)
{
    const QString id = uuid();
    handler->registerTool(id, this, true);
    handler->registerEventEndPoint(id, this);
    handler->wantDraw(id, this);
    handler->wantVisualize(id, this);
    handler->registerPathReceiver(id, this);
    settings()->setGlobalSettings(globalSettings());
    handler->registerCursor(id, settings()->brushCursor());
}

void BaseBrushTool::onDeactivate()
{
    finishStroke();
}

void BaseBrushTool::resetStrokeImage(PaintChain *chain)
{
    if (chain)
        m_strokeImage = StretchImage(chain->topTargetSize(), StrokeFormat);
}

void BaseBrushTool::setCanvas(PaintChain *chain)
{
    m_canvas = chain;
    if (chain && m_strokeImage.isNull())
        resetStrokeImage(chain);
}

void BaseBrushTool::setVisualisationCanvas(PaintChain *chain)
{
    m_visualisationCanvas = chain;
}

void BaseBrushTool::mousePressEvent(PaintMouseEvent &event)
{
    if (m_canvas && m_visualisationCanvas) {
        if (isPainting()) {
            // A press while the stroke is open (a press without release): what it stamped is
            // committed and the stroke goes on from here; painting is not begun twice.
            const QRect stamped = m_strokeImage.realRect() & m_canvas->topTargetRect();
            if (!m_strokeImage.isNull() && !stamped.isEmpty())
                submit(stamped, m_strokeImage.copy(stamped), m_canvas);
            m_strokeDistance = 0.0;
            m_strokeImage = StretchImage(m_strokeImage.maxRect().size(), m_strokeImage.format());
        } else {
            beginPainting();
        }
        // The canvas may have changed size since the empty stroke image was made.
        const QSize canvasSize = m_canvas->topTargetSize();
        if (m_strokeImage.isNull() && m_strokeImage.maxRect().size() != canvasSize)
            resetStrokeImage(m_canvas);
        updatePoints(event.pos());
        settings()->brushCursor()->setShowOnlyCursor(true);
        settings()->setUseForegroundColor(event.button() == Qt::LeftButton);
        determineVariables();
        initPath(event.localPos(), event.pressure());
    }
    m_pressed = true;
}

void BaseBrushTool::mouseMovedEvent(PaintMouseEvent &event)
{
    if (!m_pressed || !m_canvas || !m_visualisationCanvas || !isPainting())
        return;
    m_path.lineTo(PointEx(event.localPos(), event.pressure()));
    updatePoints(event.pos());
    drawPath(m_visualisationCanvas, m_path);
}

void BaseBrushTool::mouseReleaseEvent(PaintMouseEvent &)
{
    m_pressed = false;
    m_currentPoint = QPoint();
    m_previousPoint = QPoint();
    // Only a stroke that began painting is committed and finished, so the layer is unlocked
    // exactly once.
    if (m_canvas && m_visualisationCanvas && isPainting()) {
        drawPath(m_canvas, m_path);
        settings()->brushCursor()->setShowOnlyCursor(false);
        finishPainting();
    }
    m_strokeDistance = 0.0;
    m_strokeImage = StretchImage(m_strokeImage.maxRect().size(), m_strokeImage.format());
    clearPreview();
}

void BaseBrushTool::markPointEvent(PaintMouseEvent &event)
{
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return;
    }
    if (m_visualisationCanvas) {
        // The dab is made with the current brush in the foreground colour (the left button's).
        settings()->setUseForegroundColor(true);
        determineVariables();
        initPath(event.localPos(), 1.0);
        drawPath(m_visualisationCanvas, m_path);
    }
    event.accept();
}

void BaseBrushTool::finishStroke()
{
    const bool open = m_pressed || isPainting();
    const bool dab = !m_strokeImage.isNull();
    if (!open && !dab)
        return;
    if (isPainting() && m_canvas && dab) {
        const QRect stamped = m_strokeImage.realRect() & m_canvas->topTargetRect();
        if (!stamped.isEmpty())
            submit(stamped, m_strokeImage.copy(stamped), m_canvas);
    }
    m_pressed = false;
    m_currentPoint = QPoint();
    m_previousPoint = QPoint();
    m_strokeDistance = 0.0;
    m_strokeImage = StretchImage(m_strokeImage.maxRect().size(), m_strokeImage.format());
    clearPreview();
    settings()->brushCursor()->setShowOnlyCursor(false);
    if (isPainting())
        finishPainting();
}

QString BaseBrushTool::description() const
{
    return toolName();
}

void BaseBrushTool::receviePath(const QPainterPath &path, PaintChain *chain)
{
    if (!chain)
        return;
    const QSize canvasSize = chain->topTargetSize();
    if (canvasSize.isEmpty())
        return;
    determineVariables();
    m_path = PainterPath(path);
    const QRectF bounds = path.boundingRect();
    m_currentPoint = bounds.topLeft().toPoint();
    m_previousPoint = bounds.bottomRight().toPoint();
    m_strokeImage = StretchImage(canvasSize, StrokeFormat);
    drawPath(chain, m_path);
    m_strokeDistance = 0.0;
    m_strokeImage = StretchImage(m_strokeImage.maxRect().size(), m_strokeImage.format());
}

void BaseBrushTool::determineVariables()
{
    m_brushImage = settings()->brushTemplate();
    m_spacing = Offset(spacingFor(intSize(), intOffset(), 1.0));
}

void BaseBrushTool::initPath(const QPointF &point, double weight)
{
    m_path = PainterPath();
    m_path.moveTo(PointEx(point, weight));
    m_path.lineTo(PointEx(point + QPointF(0.001, 0), weight));
}

QRect BaseBrushTool::pathRect() const
{
    const int hw = m_brushImage.width() / 2;
    const int hh = m_brushImage.height() / 2;
    return m_path.boundingRect().toRect().adjusted(-hw, -hh, hw + 1, hh + 1);
}

QRect BaseBrushTool::affectedRect() const
{
    if (m_previousPoint.isNull() && m_currentPoint.isNull())
        return pathRect();
    QRect rect = QRect(m_previousPoint, m_currentPoint).normalized();
    QRect stamp(QPoint(0, 0), m_brushImage.size());
    stamp.moveCenter(m_currentPoint);
    rect |= stamp;
    stamp.moveCenter(m_previousPoint);
    rect |= stamp;
    return rect;
}

void BaseBrushTool::updatePoints(const QPoint &point)
{
    m_previousPoint = m_currentPoint;
    m_currentPoint = point;
}

void BaseBrushTool::drawPath(PaintChain *chain, const PainterPath &path)
{
    if (!chain)
        return;
    const QRect rect = affectedRect();
    const QRect canvasRect = chain->topTargetRect();
    m_strokeImage = std::move(m_strokeImage).ensureRect(pathRect(), canvasRect);
    // A stroke image that could not grow is not painted on; the distance still advances.
    const bool paintable = !m_strokeImage.QImage::isNull();
    // Begun at the first stamp that reaches the rectangle: most moves of a wide brush add none.
    QPainter painter;
    BaseBrushOption *options = settings();
    double d = m_strokeDistance;
    if (path.elementCount() > 1) {
        const double length = path.length();
        while (length > d) {
            const PointEx q = path.pointAtLength(d);
            const double w = q.weight();
            QRect stamp(QPoint(0, 0), m_brushImage.size());
            stamp.moveCenter(q.toPoint());
            if (paintable && stamp.intersects(rect)) {
                if (!painter.isActive()) {
                    painter.begin(&m_strokeImage);
                    painter.setTransform(m_strokeImage.transformForPainter());
                }
                if (options->pressureChangeOpacity())
                    painter.setOpacity(w);
                paintBrushPoint(stamp, &painter, chain, options->pressureChangeSize() ? w : 1.0);
            }
            m_spacing = Offset(spacingFor(intSize(), intOffset(), w));
            d += m_spacing.offset() >= 1 ? m_spacing.offset() : 1;
        }
    }
    m_strokeDistance = d;
    if (painter.isActive())
        painter.end();
    // What the preview shows is taken off again at the release (clearPreview()).
    if (chain == m_visualisationCanvas)
        notePreviewArea(rect & canvasRect);
    // Where the stroke image covers a rectangle that is not small, its pixels are submitted in
    // place: a copy would hold the same pixels at another row length, and laying either over the
    // chain's image gives the same pixels. The part is let go here, before the next stamp paints
    // on the stroke image (a part still held then makes that painting copy the stroke image
    // first). Otherwise the piece, transparent where nothing was stamped, is written over in
    // place unless the last submission kept it.
    const bool large = qint64(rect.width()) * rect.height() >= MinSharedPiecePixels;
    const QImage stamped = large ? m_strokeImage.sharedPart(rect) : QImage();
    if (!stamped.isNull()) {
        submit(rect, stamped, chain);
        return;
    }
    m_strokeImage.copyInto(rect, m_strokePiece);
    submit(rect, m_strokePiece, chain);
}

void BaseBrushTool::clearPreview()
{
    const QRegion shown = std::exchange(m_previewArea, QRegion());
    PaintChain *chain = m_visualisationCanvas;
    if (!chain || shown.isEmpty())
        return;
    // Laying the empty stroke image over the layer changes none of its pixels, in the modes the
    // tools submit in (Source Over, Destination Out) and at any opacity: where the preview showed
    // the stroke, the layer's own pixels are committed, read in place, and the rest of the canvas
    // shows the document already. Nothing paints into the layer while its parts are queued.
    const QRect layerRect = chain->topTargetRect();
    bool committed = false;
    {
        const QImage layer = chain->topTargetView();
        for (const QRect &rect : shown) {
            const QRect part = rect & layerRect;
            if (part.isEmpty())
                continue;
            const QImage pixels = layer.rect().contains(part) ? sharedImagePart(layer, part)
                                                              : chain->topTargetPart(part);
            if (pixels.isNull())
                continue;
            chain->commit(pixels, part);
            committed = true;
        }
    }
    if (committed)
        chain->updateChain();
}

void BaseBrushTool::notePreviewArea(const QRect &rect)
{
    m_previewArea += rect;
    // Many scattered rectangles (a long curved stroke) are taken off as their bounds.
    if (m_previewArea.rectCount() > MaxPreviewRects)
        m_previewArea = m_previewArea.boundingRect();
}

void BaseBrushTool::paintBrushPoint(const QRect &rect, QPainter *painter, PaintChain *chain,
    double weight)
{
    Q_UNUSED(chain)
    QRectF scaled = QTransform().scale(weight, weight).mapRect(QRectF(rect));
    scaled.moveCenter(QRectF(rect).center());
    painter->drawImage(scaled, m_brushImage);
}

void BaseBrushTool::submit(const QRect &rect, const QImage &image, PaintChain *chain)
{
    commitComposed(rect, image, chain, QPainter::CompositionMode_SourceOver);
}

void BaseBrushTool::commitComposed(const QRect &rect, const QImage &image, PaintChain *chain,
    QPainter::CompositionMode mode)
{
    if (!chain || rect.isEmpty())
        return;
    QImage target;
    {
        // Only the rectangle of the layer is read: a move's rectangle straight from the layer's
        // pixels where they can be read in place, else the layer's copy of it, which is what the
        // commit starts from; a layer manager whose layer is drawn on request makes no more of
        // it. Let go of the layer before the commit: a target painting into the image it hands
        // out would otherwise copy all of it.
        const QRect layerRect = chain->topTargetRect();
        const bool small = layerRect.contains(rect)
            && qint64(rect.width()) * rect.height() <= MaxComposedPixels;
        QImage layer = small ? chain->topTargetView() : QImage();
        // The composition image stands in for the copy of the layer's rectangle only where the
        // two are alike to the pixel: whole 32-bit pixels inside the layer, no text to carry
        // along. It has the copy's size and format and is made as the copy would be, so the
        // painter works on the same rows alike. Only a move's rectangle is composed there; a
        // whole stroke's is not kept between strokes.
        const bool composeInPlace = small && layer.depth() == 32 && layer.rect().contains(rect)
            && layer.textKeys().isEmpty();
        if (composeInPlace) {
            if (!holdsOwnPixels(
                    m_composition, rect.size(), layer.format(), layer.devicePixelRatio())) {
                // The painter begins on the image as it will be painted: the ratio sets its scale.
                m_compositionPainter.reset();
                m_composition = QImage(rect.size(), layer.format());
                if (m_composition.isNull())
                    return;
                m_composition.setDevicePixelRatio(layer.devicePixelRatio());
            }
            copyImageRows(layer, rect, m_composition, QPoint(0, 0));
            m_composition.setDotsPerMeterX(layer.dotsPerMeterX());
            m_composition.setDotsPerMeterY(layer.dotsPerMeterY());
            m_composition.setOffset(layer.offset());
            layer = QImage();
            // The painter stays active between moves: the raster engine draws at once, so the
            // pixels are complete after each drawing, and every state a drawing reads is set anew.
            if (!m_compositionPainter)
                m_compositionPainter = std::make_unique<QPainter>(&m_composition);
            QPainter &painter = *m_compositionPainter;
            painter.setCompositionMode(mode);
            painter.setTransform(QTransform::fromTranslate(-rect.left(), -rect.top()));
            painter.setOpacity(intOpacity() / 100.0);
            painter.drawImage(rect, image);
            target = m_composition.copy();
            if (target.isNull())
                return;
        } else {
            layer = QImage();
            target = chain->topTargetPart(rect);
            if (target.isNull())
                return;
            QPainter painter(&target);
            painter.setCompositionMode(mode);
            painter.translate(-rect.left(), -rect.top());
            painter.setOpacity(intOpacity() / 100.0);
            painter.drawImage(rect, image);
        }
    }
    // A stroke's step is named after the tool that painted it.
    const UndoStack::StepName step(toolName());
    chain->commit(target, rect);
    chain->updateChain();
}

void BaseBrushTool::clear()
{
    const QRect rect = m_path.boundingRect().toRect();
    if (!m_visualisationCanvas || rect.isEmpty())
        return;
    m_visualisationCanvas->commit(m_visualisationCanvas->topTarget().copy(rect), rect);
    m_visualisationCanvas->updateChain();
}
