#pragma once

// The image display of the Raytracing pane, the render window and the template preview: one
// render image, centred and shrunk to fit, with mouse positions mapped to render-image pixels, a
// render-area selection that becomes the scene camera's crop rectangle, and the scene object
// under the mouse (tool tip, adjectives in the context menu, left click).

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class LTNGObject;
class LTTemplate;
class OVCore;

QT_BEGIN_NAMESPACE
class QAction;
class QMenu;
class QMouseEvent;
QT_END_NAMESPACE

// Shows one QImage, drawn at its own size when it fits and shrunk with its aspect ratio kept
// when it does not (never enlarged), on the skin's "OVSceneRender.backgroundColor", with
// "OVSceneRender.separatorPen" lines along margins wider than 2 pixels.
//
// The view keeps its own copy of the image (shared in mode ImageRgba, converted otherwise). The
// core and the object under the mouse are borrowed: the owner sets them and clears the object
// before it goes. Interface thread only.
//
// Without an image (null or empty) there is no fitting to map through: the previous fitting
// stays and no mouse position is mapped (no hover report, no render-area corner). Without a core
// positions map to pixels of the shown image itself.
class OVRenderView : public QWidget
{
    Q_OBJECT

public:
    // What updateImage keeps of the image it is given.
    enum ViewMode {
        ImageRgb = 0, // converted to QImage::Format_RGB32, alpha dropped
        ImageRgba = 1, // unchanged
        AlphaChannel = 2, // the alpha channel as an 8-bit grey image
    };

    explicit OVRenderView(QWidget *parent = nullptr);

    // Binds the view to a core (null allowed): its render size, camera, template store and hit
    // test are used from now on.
    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    // The scene object under the mouse (null allowed); not owned.
    void setObject(LTNGObject *object);
    LTNGObject *object() const;
    // While blocked: no hover reports, no tool-tip updates, no context menu. A left click on the
    // object is still reported.
    void setBlockInteractiveMode(bool block) { m_blockInteractive = block; }
    bool blockInteractiveMode() const { return m_blockInteractive; }
    // The mode of the next updateImage; the image on show is not converted again.
    void setViewMode(ViewMode mode) { m_viewMode = mode; }
    ViewMode viewMode() const { return m_viewMode; }
    // Takes a copy of image as the view mode says (null: nothing happens), fits it again when
    // its size differs from the shown one's and schedules a repaint.
    void updateImage(QImage *image);
    const QImage &image() const { return m_image; }

    // The render area back to the whole image (0, 0, 4096, 4096), written to the camera's
    // "cropRect" when there is a core with a camera.
    void resetRenderRect();
    // The render area in render-image pixels: left, top, right, bottom, bounds included.
    const int *renderRect() const { return m_renderRect; }
    bool selectingRenderArea() const { return m_selectingRenderArea; }

    // Maps the event's position to a render-image pixel (W x H: the core's render size, or the
    // shown image's size without a core), clamped to the image; uses the image position stored
    // by the last paint. False, x and y untouched, when there is no image or fitting to map
    // through.
    bool calculatePixelPos(const QMouseEvent *event, int &x, int &y) const;
    // Fits the image into the widget; a null or empty image keeps the previous fitting.
    void computeDimensions();

    // The size the image is drawn at and the widget-pixel position of its top-left corner.
    float shownWidth() const { return m_shownWidth; }
    float shownHeight() const { return m_shownHeight; }
    int imageLeft() const { return m_imageLeft; }
    int imageTop() const { return m_imageTop; }

    // The context menu as contextMenuEvent runs it: the "Adjectives" submenu and a separator
    // when there is an object under the mouse, then "Select Render Area" and "Reset Selection"
    // (disabled while the area is the whole image). The caller owns it; null while interaction
    // is blocked.
    QMenu *createContextMenu();

signals:
    // The mouse moved with no button held; the render-image pixel under it.
    void mouseOverImagePos(int x, int y);
    // The object under the mouse was left-clicked.
    void objectLeftClicked(LTNGObject *object);

public slots:
    // Applies every adjective of the object's template named as the action to the object's
    // graph through the adjective applier (nothing without an object, a template or an applier).
    void adjectiveTriggered(QAction *action);
    // "Reset Selection" resets the render area, "Select Render Area" arms the selection; other
    // actions are ignored.
    void selectionTriggered(QAction *action);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Arms the render-area selection: the next left press starts the rectangle.
    void startRenderAreaSelection();
    // Writes m_renderRect to the camera's "cropRect" when there is a core with a camera.
    void writeCropRect();
    // The template of the object under the mouse in the core's template store; null when any of
    // them is missing.
    LTTemplate *objectTemplate() const;

    QImage m_image;
    float m_widgetWidth = 0.0f;
    float m_widgetHeight = 0.0f;
    float m_shownWidth = 0.0f;
    float m_shownHeight = 0.0f;
    int m_imageLeft = 0;
    int m_imageTop = 0;
    OVCore *m_core = nullptr;
    QPointer<LTNGObject> m_object;
    bool m_blockInteractive = false;
    ViewMode m_viewMode = ImageRgb;
    int m_renderRect[4] = {0, 0, 4096, 4096};
    QPoint m_dragStart;
    QPoint m_dragEnd;
    bool m_selectingRenderArea = false;
    // Whether the press that started the rectangle was mapped to a pixel; a release without it
    // ends the selection without writing an area.
    bool m_renderAreaPressMapped = false;
};
