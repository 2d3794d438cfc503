#pragma once

// The drawing surface of the paint editor: the widget that shows the current document at the
// current zoom and through which the user paints. It is at once
// - the display target at the root of the main paint chain (raster and vector) and of the raster
//   visualisation chain: what reaches chain() lands in the display image it paints;
// - the event source at the start of the event chain: mouse and tablet input become
//   PaintMouseEvents in image pixels for the one listener the event subsystem sets, and wheel,
//   key and focus events go to the same listener;
// - a cursor receiver showing the active tool's cursor for the zoom;
// - the owner of three overlays painted with the document: the material layer under it, the
//   visible-size layer (the down-scaled document for zoom below 100 per cent) and the tool
//   visualisation layer over it.
//
// Coordinates: image pixels; canvas widget pixels, image pixels times the scale factor (zoom
// percent / 100), the widget's fixed size being the image size times the factor rounded per side;
// showAxis() takes the parent's coordinates. The pointer's image pixel is floor(local / factor).
//
// Ownership: the three layers are QObject children and the vector scene a member; the listener,
// the cursor builder and the scroll canvas are only pointed to; the context menu is owned (its
// actions are the tools'). GUI thread only; the position read-out reaches the active window
// synchronously as a status tip.

#include "base/eventchain.h"
#include "base/painttarget.h"
#include "vector/vectorlayer.h"
#include "base/tool.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QMenu;
class QPainter;
class QMouseEvent;
class QTabletEvent;
QT_END_NAMESPACE

class CanvasMaterialLayer;
class CanvasVisualisationLayer;
class CursorBuilder;
class ScrollCanvas;
class VisibleSizeLayer;

class InnerPaintCanvas : public QWidget,
                         public AbstractEventSource,
                         public VectorPaintTarget,
                         public CursorReceiver
{
    Q_OBJECT
    // The scroll area hands the surface the input that lands beside it.
    friend class PaintableScrollArea;

public:
    // scrollCanvas: the creating scroll canvas (not owned; may be none in tests).
    explicit InnerPaintCanvas(ScrollCanvas *scrollCanvas, QWidget *parent = nullptr);
    ~InnerPaintCanvas() override;

    // Event source: the one receiver of all input (replaces any earlier one; none is allowed).
    void setMouseEventListener(AbstractEventListener *listener) override;
    AbstractEventListener *mouseEventListener() const { return m_listener; }

    // Display target: the display image (shared, not copied) and its rectangle.
    QImage input() override;
    QRect inputRect() const override;
    // Paints image into the display image at rect's top-left, clipped to rect, with composition
    // mode Source, drops the visible-size copy and repaints rect at the zoom; an empty rect
    // changes and repaints nothing. Queues the entry in every case.
    void chain(const QImage &image, const QRect &rect) override;

    QByteArray vectorInput() override;
    // Loads data into the vector scene, repaints rect at the zoom and notes rect among the areas
    // kept few (noteArea).
    void vectorChain(const QByteArray &data, const QRect &rect) override;
    // The rectangles noted since the last call; the list is emptied.
    QList<QRect> vectorAffectedArea() override;
    QByteArray vectorOutput() override;

    // Cursor receiver: shows builder's cursor for the zoom, and again whenever it updates.
    void setCursorBuilder(CursorBuilder *builder) override;

    double scaleFactor() const { return m_scaleFactor; }
    // The display image's size (unscaled).
    QSize documentSize() const;
    QSize sizeHint() const override;

    // The visualisation layer as a vector target (none without a layer).
    VectorPaintTarget *visualisation() const;
    CanvasVisualisationLayer *visualisationLayer() const { return m_visualisationLayer; }
    VisibleSizeLayer *visibleSizeLayer() const { return m_visibleSizeLayer; }
    CanvasMaterialLayer *materialLayer() const { return m_materialLayer; }
    ScrollCanvas *scrollCanvas() const { return m_scrollCanvas; }
    VectorLayer *vectorScene() { return &m_vectorScene; }

    // Origin of the position read-out, in image pixels.
    void setZeroOffset(const QPoint &point);
    QPoint zeroOffset() const { return m_zeroOffset; }

    bool isAxisShown() const { return m_axisShown; }
    QPoint axisPoint() const { return m_axisPoint; }

    // Holds menu (or none) as the menu of unhandled right-button releases; the previous menu
    // loses its actions (they are the tools') and is deleted.
    void setContextMenu(QMenu *menu);
    QMenu *contextMenu() const { return m_contextMenu; }

    // File suffixes that may be dropped on the canvas.
    void setSupportSufixes(const QStringList &suffixes);
    QStringList supportSufixes() const { return m_supportedSuffixes; }

    // Whether event is the press or move this surface itself was given last (Qt carries the
    // events a surface leaves ignored on to its parent as copies of the same kind, time, buttons
    // and screen position in whole pixels); answers once, and forgets any other event it was
    // given.
    bool takeReceived(const QMouseEvent &event);

    // The pressure filter's last output (kept across strokes).
    double lastPressure() const { return m_lastPressure; }
    bool isTabletStroke() const { return m_tabletStroke; }

signals:
    void geometryChanged(QRect relativeRect);
    void gotFocus();
    void aboutToBeShown();
    void dropFile(QString fileName);

public slots:
    // A new transparent display image of size (ARGB32 premultiplied); the overlays follow; the
    // zoom stays. A size whose image cannot be allocated leaves the display image null.
    void resize(QSize size);
    // Zoom in percent; a percentage of 0 or less is no zoom and is ignored.
    void setScale(int scale);
    void drawCursor();
    // Shows the dashed crosshair at pos, given in the parent's coordinates.
    void showAxis(QPoint pos);
    void hideAxis();
    void clearVisualisation();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onVisualisationLayerUpdate(QRect rect);
    void onVisibleLayerUpdate(QRect rect);

private:
    // Which listener call a mouse or tablet event becomes.
    enum class MouseCall { Press, Move, Release, DoubleClick };

    bool acceptsInput() const;
    // Drops the visible-size picture: the document changed under it.
    void dropVisiblePicture();
    void applyFixedSize();
    void deliverMouse(QMouseEvent *event, MouseCall call, double pressure);
    void handleMouse(QMouseEvent *event, MouseCall call);
    double filterPressure(double pressure);
    // Notes a press or move given to the surface, for takeReceived.
    void noteReceived(const QMouseEvent &event);
    void sendStatusTip(const QString &text);
    // The skin's background picture repeated to a larger tile (kept while the picture stays).
    const QImage &backgroundTile(const QImage &picture);
    // The background with the visible-size picture drawn over it, at the widget's size (the
    // picture itself when it is opaque and of that size); made again when the picture, the
    // background or the widget size changes.
    const QImage &composedVisiblePicture(const QImage &tile);
    // Zoomed out without a visible-size picture: the exposed part of the display image, scaled
    // down smoothly from whole cells of the zoom.
    void drawScaledDown(QPainter &painter, const QRect &exposed) const;
    // Repaints the part of rect that lies inside the parent.
    void repaintPart(const QRect &rect);
    // Makes the picture the canvas's own before it is drawn into. Listeners keep the picture
    // they were shown; instead of a whole copy at every change after that, the picture shown
    // before (once nobody holds it any more) takes over again after getting the areas it missed.
    // replacedWhole: the drawing that follows replaces every pixel, so the pixels the picture
    // held need not be brought over.
    void ownPicture(bool replacedWhole = false);
    // Whether image is a picture the canvas's own could be: of its size, format, colour table,
    // resolution, offset, colour space and texts (its rows may be longer than the canvas's).
    bool isLikeThePicture(const QImage &image) const;
    // Notes an area drawn into the picture that the spare one does not have.
    void noteSpareStale(const QRect &rect);

    AbstractEventListener *m_listener = nullptr;
    QImage m_image;
    // The picture shown before, and where it differs from m_image.
    QImage m_spare;
    QRegion m_spareStale;
    // Whether m_image is a whole picture handed over and shown as it is, not one the canvas made.
    bool m_shownIsForeign = false;
    CanvasVisualisationLayer *m_visualisationLayer;
    double m_scaleFactor = 1.0;
    ScrollCanvas *m_scrollCanvas;
    CursorBuilder *m_cursorBuilder = nullptr;
    bool m_axisShown = false;
    QPoint m_axisPoint;
    VectorLayer m_vectorScene;
    QMenu *m_contextMenu = nullptr;
    QPoint m_zeroOffset;
    bool m_tabletStroke = false;
    // The last press or move given to the surface and not yet claimed by takeReceived.
    struct ReceivedMouse
    {
        QEvent::Type type = QEvent::None;
        ulong timestamp = 0;
        QPoint globalPos;
        Qt::MouseButton button = Qt::NoButton;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    };
    ReceivedMouse m_received;
    double m_lastPressure = 0.0;
    QStringList m_supportedSuffixes;
    VisibleSizeLayer *m_visibleSizeLayer;
    QList<QRect> m_vectorRects;
    CanvasMaterialLayer *m_materialLayer;
    // Whether the material and visualisation layers may hold anything since the canvas last
    // cleared them: an untouched layer is not drawn, which the result does not show.
    bool m_materialTouched = false;
    bool m_visualisationTouched = false;
    QImage m_backgroundTile;
    qint64 m_backgroundKey = 0;
    QImage m_composed;
    bool m_composedValid = false;
    // Whether m_composed is the visible-size picture itself (an opaque one).
    bool m_composedIsPicture = false;
    // Whether every pixel of m_composed is opaque.
    bool m_composedOpaque = false;
    qint64 m_composedPictureKey = 0;
    qint64 m_composedTileKey = 0;
};
