#include "canvas/innerpaintcanvas.h"

#include "canvas/canvasmateriallayer.h"
#include "canvas/canvasvisualisationlayer.h"
#include "base/cursorbuilder.h"
#include "base/imagepart.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "base/paintmouseevent.h"
#include "base/recthelpers.h"
#include "canvas/visiblesizelayer.h"

#include <QApplication>
#include <QBrush>
#include <QColorSpace>
#include <QDebug>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStatusTipEvent>
#include <QTabletEvent>

#include <cmath>
#include <numeric>

namespace {

// The most the tablet pressure may change from one tablet event to the next.
const double PressureStep = 0.02;

// The skin picture tiled under the document.
const char *const BackgroundKey = "background";
// The side of the repeated skin picture that the background is filled from.
const int BackgroundTileSide = 256;

// Whether every pixel of image is fully opaque; only the premultiplied format the canvas works in
// is looked at, any other answers false.
bool isOpaque(const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        // One pass over the line without branches; the first line with a gap ends the search.
        quint32 all = 0xffffffffu;
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if ((all >> 24) != 0xffu)
            return false;
    }
    return true;
}

} // namespace

InnerPaintCanvas::InnerPaintCanvas(ScrollCanvas *scrollCanvas, QWidget *parent)
    : QWidget(parent)
    , m_visualisationLayer(new CanvasVisualisationLayer(this))
    , m_scrollCanvas(scrollCanvas)
    , m_visibleSizeLayer(new VisibleSizeLayer(this))
    , m_materialLayer(new CanvasMaterialLayer(this))
{
    m_visibleSizeLayer->setRealSizeLayer(&m_image);
    setMinimumSize(0, 0);
    setMaximumSize(0, 0);
    setFocusPolicy(Qt::WheelFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_visualisationLayer, &CanvasVisualisationLayer::updated, this,
        &InnerPaintCanvas::onVisualisationLayerUpdate);
    connect(m_materialLayer, &CanvasMaterialLayer::updated, this,
        &InnerPaintCanvas::onVisualisationLayerUpdate);
    connect(m_visualisationLayer, &CanvasVisualisationLayer::updated, this,
        [this] { m_visualisationTouched = true; });
    connect(m_materialLayer, &CanvasMaterialLayer::updated, this,
        [this] { m_materialTouched = true; });
    connect(m_visibleSizeLayer, &VisibleSizeLayer::realSizeDataUpdated, this,
        &InnerPaintCanvas::onVisibleLayerUpdate);
}

InnerPaintCanvas::~InnerPaintCanvas()
{
    // The menu is the canvas's; its actions belong to the tools and outlive it.
    setContextMenu(nullptr);
}

void InnerPaintCanvas::setMouseEventListener(AbstractEventListener *listener)
{
    m_listener = listener;
}

QImage InnerPaintCanvas::input()
{
    return m_image;
}

QRect InnerPaintCanvas::inputRect() const
{
    return m_image.rect();
}

void InnerPaintCanvas::chain(const QImage &image, const QRect &rect)
{
    if (!rect.isEmpty()) {
        dropVisiblePicture();
        if (!m_image.size().isEmpty()) {
            if (!rect.isValid())
                qDebug() << "Aff area not valid";
            if (image.isNull())
                qDebug() << "Image is null" << rect;
            if (rect == m_image.rect() && isLikeThePicture(image)) {
                // A whole picture of the canvas's own format (a loaded or switched document) is
                // the picture drawing it with Source would make: it is shown as it is, shared,
                // and copied only if the canvas is drawn into while someone else holds it.
                m_image = image;
                m_shownIsForeign = true;
                // The spare picture missed every pixel of this one: taking it over would copy
                // all of them as a fresh picture does, and kept until then it would be a second
                // picture of the document held for nothing.
                m_spare = QImage();
                m_spareStale = QRegion();
            } else {
                // Drawn with Source over the whole picture, every pixel is replaced: what the
                // picture held is not copied first.
                const QRect drawn = QRect(rect.topLeft(), image.size()).intersected(rect);
                ownPicture(!image.isNull() && drawn.contains(m_image.rect()));
                QPainter painter(&m_image);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                // Images travel with their rectangle's size; only a larger one needs the clip.
                if (image.width() > rect.width() || image.height() > rect.height())
                    painter.setClipRect(rect);
                painter.drawImage(rect.topLeft(), image);
            }
            noteSpareStale(rect);
        }
        repaintPart((rect * m_scaleFactor).toAlignedRect());
    }
    PaintTarget::chain(image, rect);
}

QByteArray InnerPaintCanvas::vectorInput()
{
    return m_vectorScene.serealize();
}

void InnerPaintCanvas::vectorChain(const QByteArray &data, const QRect &rect)
{
    m_vectorScene.deserealize(data);
    repaintPart((rect * m_scaleFactor).toAlignedRect());
    // As the bottom of its chain (where the surface usually is) nobody takes the noted areas,
    // and every update of the chain hands the same document rectangle down again.
    noteArea(m_vectorRects, rect);
}

QList<QRect> InnerPaintCanvas::vectorAffectedArea()
{
    QList<QRect> rects;
    rects.swap(m_vectorRects);
    return rects;
}

QByteArray InnerPaintCanvas::vectorOutput()
{
    return m_vectorScene.serealize();
}

void InnerPaintCanvas::setCursorBuilder(CursorBuilder *builder)
{
    if (m_cursorBuilder)
        disconnect(m_cursorBuilder, &CursorBuilder::updated, this, &InnerPaintCanvas::drawCursor);
    m_cursorBuilder = builder;
    if (m_cursorBuilder)
        connect(m_cursorBuilder, &CursorBuilder::updated, this, &InnerPaintCanvas::drawCursor);
    drawCursor();
}

QSize InnerPaintCanvas::documentSize() const
{
    return m_image.size();
}

QSize InnerPaintCanvas::sizeHint() const
{
    return documentSize();
}

VectorPaintTarget *InnerPaintCanvas::visualisation() const
{
    return m_visualisationLayer;
}

void InnerPaintCanvas::setZeroOffset(const QPoint &point)
{
    m_zeroOffset = point;
}

void InnerPaintCanvas::setContextMenu(QMenu *menu)
{
    if (m_contextMenu == menu)
        return;
    if (m_contextMenu) {
        const QList<QAction *> actions = m_contextMenu->actions();
        for (QAction *action : actions)
            m_contextMenu->removeAction(action);
        delete m_contextMenu;
    }
    m_contextMenu = menu;
}

void InnerPaintCanvas::setSupportSufixes(const QStringList &suffixes)
{
    m_supportedSuffixes = suffixes;
}

bool InnerPaintCanvas::isLikeThePicture(const QImage &image) const
{
    // Its rows may be longer (a part of a wider picture read in place): the pixels are the same.
    return !image.isNull() && image.size() == m_image.size() && image.format() == m_image.format()
        && image.devicePixelRatio() == m_image.devicePixelRatio()
        && image.dotsPerMeterX() == m_image.dotsPerMeterX()
        && image.dotsPerMeterY() == m_image.dotsPerMeterY() && image.offset() == m_image.offset()
        && image.colorSpace() == m_image.colorSpace() && image.text() == m_image.text()
        && image.colorTable() == m_image.colorTable();
}

void InnerPaintCanvas::ownPicture(bool replacedWhole)
{
    if (m_image.isNull() || m_image.isDetached())
        return;
    if (holdsOwnPixels(m_spare, m_image.size(), m_image.format(), m_image.devicePixelRatio())) {
        if (!replacedWhole) {
            QPainter painter(&m_spare);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect &rect : qAsConst(m_spareStale))
                painter.drawImage(rect.topLeft(), m_image, rect);
        }
        // The shown picture stays with its readers, unchanged.
        m_spare.swap(m_image);
        m_spareStale = QRegion();
        m_shownIsForeign = false;
        return;
    }
    const QImage shown = m_image;
    // The canvas's own picture is made as zeroed pictures are (a big one straight from the
    // system, which takes it back whole when it goes), with the shown one's pixels brought over
    // unless every one is replaced, and its other properties as a copy has them.
    QImage own;
    if (shown.format() == QImage::Format_ARGB32_Premultiplied)
        own = zeroedTransparentImage(shown.size());
    if (!own.isNull()) {
        if (!replacedWhole)
            copyImageRows(shown, shown.rect(), own, QPoint(0, 0));
        own.setDevicePixelRatio(shown.devicePixelRatio());
        own.setDotsPerMeterX(shown.dotsPerMeterX());
        own.setDotsPerMeterY(shown.dotsPerMeterY());
        own.setOffset(shown.offset());
        own.setColorSpace(shown.colorSpace());
        const QStringList keys = shown.textKeys();
        for (const QString &key : keys)
            own.setText(key, shown.text(key));
        m_image = own;
    } else {
        m_image = shown.copy();
    }
    // Only a picture of the canvas's own is kept to take over again: a foreign one (a whole
    // picture shown as it is) stays with the holder that handed it over, which would have to
    // copy it at its next change while the spare held a share of it, and a second canvas shown
    // the same picture would keep it as its spare too, so that neither could take it over.
    m_spare = m_shownIsForeign ? QImage() : shown;
    m_spareStale = QRegion();
    m_shownIsForeign = false;
}

void InnerPaintCanvas::noteSpareStale(const QRect &rect)
{
    if (m_spare.isNull())
        return;
    m_spareStale += rect.intersected(m_image.rect());
    // Many scattered pieces are brought over as their bounds.
    if (m_spareStale.rectCount() > 64)
        m_spareStale = m_spareStale.boundingRect();
}

void InnerPaintCanvas::resize(QSize size)
{
    m_spare = QImage();
    m_spareStale = QRegion();
    // An empty size, or one whose pixels cannot be allocated, leaves a null picture: the canvas
    // then takes no input, as before its first document. Zeroed memory is the transparent
    // picture without a pass over it: the document drawn next is what touches the pages.
    m_image = zeroedTransparentImage(size);
    m_shownIsForeign = false;
    if (m_image.isNull() && !size.isEmpty())
        qWarning() << "Paint canvas: no picture of" << size << "could be allocated";
    m_visualisationLayer->resize(size);
    m_materialLayer->resize(size);
    m_visualisationTouched = false;
    m_materialTouched = false;
    dropVisiblePicture();
    applyFixedSize();
    drawCursor();
    update();
}

void InnerPaintCanvas::dropVisiblePicture()
{
    // Dropped without a change of its own: a change would stay queued in the layer, which only
    // the visible-size chain empties.
    m_visibleSizeLayer->setCurrentVisibleSize(m_visibleSizeLayer->currentVisibleSize());
    m_composedValid = false;
}

void InnerPaintCanvas::setScale(int scale)
{
    if (scale <= 0)
        return;
    m_scaleFactor = scale / 100.0;
    applyFixedSize();
    drawCursor();
    update();
}

void InnerPaintCanvas::applyFixedSize()
{
    const QSize size = m_image.size();
    setFixedSize(qRound(size.width() * m_scaleFactor), qRound(size.height() * m_scaleFactor));
}

void InnerPaintCanvas::drawCursor()
{
    if (m_cursorBuilder)
        setCursor(m_cursorBuilder->makeCursor(m_scaleFactor));
    else
        setCursor(Qt::ArrowCursor);
}

void InnerPaintCanvas::showAxis(QPoint pos)
{
    m_axisPoint = mapFromParent(pos);
    m_axisShown = true;
    update();
}

void InnerPaintCanvas::hideAxis()
{
    m_axisShown = false;
    update();
}

void InnerPaintCanvas::clearVisualisation()
{
    m_visualisationLayer->clear();
    m_visualisationTouched = false;
    update();
}

bool InnerPaintCanvas::acceptsInput() const
{
    return m_listener && !m_image.isNull();
}

void InnerPaintCanvas::sendStatusTip(const QString &text)
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(window, &tip);
}

void InnerPaintCanvas::deliverMouse(QMouseEvent *event, MouseCall call, double pressure)
{
    PaintMouseEvent paintEvent(*event);
    paintEvent.setPressure(pressure);
    const QPointF local = event->localPos();
    // Pixel centres lie at half pixels, so rounding p gives floor(local / factor).
    paintEvent.setPosF(
        QPointF(local.x() / m_scaleFactor - 0.5, local.y() / m_scaleFactor - 0.5));
    paintEvent.setRealPos(local);
    switch (call) {
    case MouseCall::Press:
        m_listener->mousePressEvent(paintEvent);
        break;
    case MouseCall::Move:
        sendStatusTip(tr("Position  x:%1 y:%2")
                          .arg(paintEvent.pos().x() - m_zeroOffset.x())
                          .arg(paintEvent.pos().y() - m_zeroOffset.y()));
        m_listener->mouseMoveEvent(paintEvent);
        break;
    case MouseCall::Release:
        m_tabletStroke = false;
        m_listener->mouseReleaseEvent(paintEvent);
        break;
    case MouseCall::DoubleClick:
        m_listener->mouseDoubleClickEvent(paintEvent);
        break;
    }
    event->setAccepted(paintEvent.isAccepted());
}

void InnerPaintCanvas::handleMouse(QMouseEvent *event, MouseCall call)
{
    const bool deliver = acceptsInput() && !(call == MouseCall::Move && m_tabletStroke);
    if (deliver)
        deliverMouse(event, call, 1.0);
    if (call == MouseCall::Release) {
        if (deliver && !event->isAccepted() && event->button() == Qt::RightButton
            && m_contextMenu)
            OVUserPrompts::execMenu(m_contextMenu, event->globalPos());
        m_tabletStroke = false;
    }
    // Left ignored, the event goes on to the scroll area and the scroll canvas, which follows
    // the pointer for its rulers.
    event->ignore();
}

void InnerPaintCanvas::mousePressEvent(QMouseEvent *event)
{
    noteReceived(*event);
    handleMouse(event, MouseCall::Press);
}

void InnerPaintCanvas::noteReceived(const QMouseEvent &event)
{
    m_received = {event.type(), event.timestamp(), event.globalPos(), event.button(),
        event.buttons(), event.modifiers()};
}

bool InnerPaintCanvas::takeReceived(const QMouseEvent &event)
{
    const ReceivedMouse received = m_received;
    m_received = ReceivedMouse();
    return received.type != QEvent::None && received.type == event.type()
        && received.timestamp == event.timestamp() && received.globalPos == event.globalPos()
        && received.button == event.button() && received.buttons == event.buttons()
        && received.modifiers == event.modifiers();
}

void InnerPaintCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    handleMouse(event, MouseCall::Release);
}

void InnerPaintCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    handleMouse(event, MouseCall::DoubleClick);
}

void InnerPaintCanvas::mouseMoveEvent(QMouseEvent *event)
{
    noteReceived(*event);
    handleMouse(event, MouseCall::Move);
}

void InnerPaintCanvas::wheelEvent(QWheelEvent *event)
{
    if (!acceptsInput()) {
        event->ignore();
        return;
    }
    m_listener->wheelEvent(*event);
    event->accept();
}

void InnerPaintCanvas::keyPressEvent(QKeyEvent *event)
{
    if (acceptsInput())
        m_listener->keyPressEvent(*event);
    else
        event->ignore();
}

void InnerPaintCanvas::keyReleaseEvent(QKeyEvent *event)
{
    if (acceptsInput())
        m_listener->keyReleaseEvent(*event);
    else
        event->ignore();
}

void InnerPaintCanvas::focusInEvent(QFocusEvent *event)
{
    emit gotFocus();
    if (m_listener)
        m_listener->focusInEvent(*event);
    else
        event->ignore();
}

void InnerPaintCanvas::focusOutEvent(QFocusEvent *event)
{
    if (m_listener)
        m_listener->focusOutEvent(*event);
    else
        event->ignore();
}

void InnerPaintCanvas::enterEvent(QEvent *event)
{
    setFocus();
    if (m_listener)
        m_listener->enterEvent(*event);
}

// The listener hears of it too: what follows the pointer (the UV atlas editor's face highlight)
// lets go once the pointer is off the canvas.
void InnerPaintCanvas::leaveEvent(QEvent *event)
{
    sendStatusTip(QString());
    if (m_listener)
        m_listener->leaveEvent(*event);
}

void InnerPaintCanvas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit aboutToBeShown();
}

void InnerPaintCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_composedValid = false;
    emit geometryChanged(geometry());
    m_visibleSizeLayer->setCurrentVisibleSize(size());
}

void InnerPaintCanvas::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit geometryChanged(geometry());
}

double InnerPaintCanvas::filterPressure(double pressure)
{
    if (std::abs(pressure - m_lastPressure) < PressureStep)
        m_lastPressure = pressure;
    else if (pressure > m_lastPressure)
        m_lastPressure += PressureStep;
    else
        m_lastPressure -= PressureStep;
    return m_lastPressure;
}

void InnerPaintCanvas::tabletEvent(QTabletEvent *event)
{
    // Accepted in every case, so that no mouse event is made from it.
    event->accept();
    if (!acceptsInput())
        return;

    QEvent::Type type = QEvent::MouseMove;
    MouseCall call = MouseCall::Move;
    switch (event->type()) {
    case QEvent::TabletPress:
        if (!m_tabletStroke) {
            type = QEvent::MouseButtonPress;
            call = MouseCall::Press;
        }
        break;
    case QEvent::TabletMove:
        break;
    case QEvent::TabletRelease:
        if (!m_tabletStroke)
            return;
        type = QEvent::MouseButtonRelease;
        call = MouseCall::Release;
        break;
    default:
        return;
    }
    const double pressure = filterPressure(event->pressure());
    QMouseEvent mouse(
        type, QPointF(event->pos()), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    if (call == MouseCall::Press)
        m_tabletStroke = true;
    deliverMouse(&mouse, call, pressure);
}

void InnerPaintCanvas::onVisualisationLayerUpdate(QRect rect)
{
    if (!rect.isValid() || rect.width() < 2 || rect.height() < 2)
        return;
    repaintPart((rect * m_scaleFactor).toAlignedRect());
}

void InnerPaintCanvas::onVisibleLayerUpdate(QRect rect)
{
    m_composedValid = false;
    update(rect);
}

void InnerPaintCanvas::repaintPart(const QRect &rect)
{
    // Within a scroll area only the part inside the viewport can show; asking for the rest
    // would only grow the pending region.
    QRect shown = rect;
    if (const QWidget *parent = parentWidget())
        shown &= QRect(mapFromParent(QPoint(0, 0)), parent->size());
    if (!shown.isEmpty())
        update(shown);
}

const QImage &InnerPaintCanvas::backgroundTile(const QImage &picture)
{
    if (picture.isNull()) {
        m_backgroundTile = QImage();
        m_backgroundKey = 0;
        return m_backgroundTile;
    }
    if (picture.cacheKey() == m_backgroundKey && !m_backgroundTile.isNull())
        return m_backgroundTile;
    // The picture repeated to about BackgroundTileSide pixels each way: the same pattern from the
    // same origin, filled in long runs instead of one short run per copy of a small picture.
    const int across = qMax(1, BackgroundTileSide / picture.width());
    const int down = qMax(1, BackgroundTileSide / picture.height());
    QImage tile(picture.width() * across, picture.height() * down,
        QImage::Format_ARGB32_Premultiplied);
    if (!tile.isNull()) {
        QPainter painter(&tile);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(tile.rect(), QBrush(picture));
    }
    m_backgroundTile = tile;
    m_backgroundKey = picture.cacheKey();
    return m_backgroundTile;
}

const QImage &InnerPaintCanvas::composedVisiblePicture(const QImage &tile)
{
    const QImage picture = m_visibleSizeLayer->input();
    if (m_composedValid && m_composed.size() == size() && m_composedPictureKey == picture.cacheKey()
        && m_composedTileKey == tile.cacheKey())
        return m_composed;
    m_composedValid = true;
    m_composedPictureKey = picture.cacheKey();
    m_composedTileKey = tile.cacheKey();
    // An opaque picture covering the widget hides the background wholly: it is the composition
    // itself, shared rather than copied.
    if (picture.size() == size() && isOpaque(picture)) {
        m_composed = picture;
        m_composedIsPicture = true;
        m_composedOpaque = true;
        return m_composed;
    }
    // The earlier composition's pixels are all replaced: its memory is used again unless it is
    // shared with a picture.
    if (m_composedIsPicture || m_composed.size() != size())
        m_composed = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_composedIsPicture = false;
    if (!m_composed.isNull()) {
        QPainter painter(&m_composed);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (tile.isNull())
            painter.fillRect(m_composed.rect(), Qt::transparent);
        else
            painter.fillRect(m_composed.rect(), QBrush(tile));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), picture);
    }
    // Over an opaque skin picture every pixel is; without one the holes stay.
    m_composedOpaque = isOpaque(m_composed);
    return m_composed;
}

void InnerPaintCanvas::drawScaledDown(QPainter &painter, const QRect &exposed) const
{
    // At a zoom of p / q (in lowest terms) q display-image pixels make exactly p canvas pixels. A
    // block of whole such cells scales to the same pixels whichever part of the canvas is
    // repainted; a part cut on its own at rounded bounds was scaled from up to half an image pixel
    // off, so that the edges it drew (of glyphs, strokes, a removed preview's frame) differed from
    // the whole picture's until the canvas was repainted whole.
    const int zoom = qRound(m_scaleFactor * 100.0);
    const int common = std::gcd(zoom, 100);
    const int canvasCell = zoom / common;
    const int imageCell = 100 / common;
    const QRect shown = exposed & rect();
    if (shown.isEmpty())
        return;
    // The cells holding the part's first pixels, and those just past its last ones.
    const int left = shown.left() / canvasCell;
    const int top = shown.top() / canvasCell;
    const int right = shown.right() / canvasCell + 1;
    const int bottom = shown.bottom() / canvasCell + 1;
    const QRect source(left * imageCell, top * imageCell, (right - left) * imageCell,
        (bottom - top) * imageCell);
    const QRect block(left * canvasCell, top * canvasCell, (right - left) * canvasCell,
        (bottom - top) * canvasCell);
    // Inside the image the scaling reads the pixels in place; past its edge the cut is a copy,
    // transparent there, as the whole picture's last cells are.
    const QImage cut = m_image.rect().contains(source) ? sharedImagePart(m_image, source)
                                                       : m_image.copy(source);
    const QImage part
        = cut.scaled(block.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(shown.topLeft(), part, shown.translated(-block.topLeft()));
}

void InnerPaintCanvas::paintEvent(QPaintEvent *event)
{
    const QRect exposed = event->rect();
    const QRectF r(exposed);
    QPainter painter(this);

    // A skin without the picture leaves the area unfilled, without a note on every paint.
    LTStyleConfig *skin = LTStyleConfig::instance();
    const bool hasBackground = skin->containsValue(QLatin1String(BackgroundKey))
        && skin->value<QVariant>(QLatin1String(BackgroundKey)).isValid();
    const QImage &tile = backgroundTile(
        hasBackground ? skin->value<QImage>(QLatin1String(BackgroundKey)) : QImage());
    // Zoomed out with a visible-size picture and no material preview, the background and the
    // picture come composed as one picture.
    const bool composedPicture
        = m_scaleFactor < 1.0 && m_visibleSizeLayer->isValid() && !m_materialTouched;
    if (!composedPicture) {
        if (!tile.isNull()) {
            // Nothing lies under the first layer (the widget paints all its pixels), so the
            // pattern is copied rather than blended.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(r, QBrush(tile));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }

    if (m_materialTouched)
        painter.drawImage(r, m_materialLayer->input(), r / m_scaleFactor);

    if (composedPicture) {
        // The background and the visible-size picture over it, composed once per picture.
        // An opaque one hides what lies under it whether copied or blended, and Qt's blend
        // of opaque pixels is no slower than its row copy (on some processors clearly faster);
        // holes must replace what lies under them, so the rest is copied.
        const QImage &composed = composedVisiblePicture(tile);
        if (!m_composedOpaque)
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(exposed.topLeft(), composed, exposed);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (m_scaleFactor >= 1.0) {
        painter.drawImage(r, m_image, r / m_scaleFactor);
    } else if (m_visibleSizeLayer->isValid()) {
        painter.drawImage(exposed.topLeft(), m_visibleSizeLayer->input(), exposed);
    } else if (!m_image.isNull()) {
        drawScaledDown(painter, exposed);
    }

    if (!m_vectorScene.items().isEmpty()) {
        painter.save();
        m_vectorScene.render(&painter, r, r / m_scaleFactor, Qt::KeepAspectRatio);
        painter.restore();
    }

    if (m_visualisationTouched || !m_visualisationLayer->scene()->items().isEmpty())
        m_visualisationLayer->render(&painter, r, m_scaleFactor);

    if (m_axisShown && rect().contains(m_axisPoint)) {
        QPen pen;
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPoint(m_axisPoint.x(), 0), QPoint(m_axisPoint.x(), rect().bottom()));
        painter.drawLine(QPoint(0, m_axisPoint.y()), QPoint(rect().right(), m_axisPoint.y()));
    }
    event->accept();
}
