#pragma once

// The navigation tool ("Navigation"): at once the hand tool (drag to scroll) and the zoom tool
// (click, drag a rectangle, wheel, keys). It owns the zoom of the editor's canvas, walks a fixed
// ladder of zoom steps (12, 16, 25, 33, 50, 66, 100, then every multiple of 100 up to 1600) and
// keeps the navigator panel, the tool-bar zoom slider and the zoom combo box in step with the
// canvas through one shared zoom value.
//
// It is a permanent link of the editor's event chain and stays attached to the viewport whatever
// tool is current, so over every tool a Ctrl+left or Alt+middle drag pans, the wheel zooms one
// step about the mouse, and Space, Ctrl+Space and Alt+Space switch it on for as long as they are
// held. Its navigator option is stored and restored per document, so each document keeps its own
// zoom and scroll position.
//
// Coordinates: image pixels (the document), canvas pixels (image pixels times zoom / 100, in
// which the viewport reports its visible area; wheel positions and realPos() of mouse events are
// in these), viewport pixels (the scroll area's visible window, where the mouse position is kept)
// and navigator pixels (image pixels times the navigator's preview ratio).
//
// Made once by the paint editor facade, its QObject child; the options, the capture layer and
// the actions are its own. It points to the viewport subsystem and the on-top chain only.
// GUI thread only.

#include "options/comboboxoption.h"
#include "base/eventchain.h"
#include "options/option.h"
#include "options/scaleoption.h"
#include "base/tool.h"
#include "base/toolroles.h"
#include "options/valueoptions.h"
#include "vector/vectorlayer.h"

#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class DefaultCursor;
class GenericRectItem;

// The category the editor's core tools are listed under.
extern const QString CORE_TOOL_CATEGORY;

class Scale : public Tool,
              public AbstractMouseEventLink,
              public VisualiserOnTop,
              public ViewportGeometryModifier,
              public ViewportGeometryListener
{
    Q_OBJECT

public:
    // How clicks and drags are taken.
    enum Mode {
        // Neither hand nor zoom chosen: nothing is taken but the modifier drags and the wheel.
        Idle,
        // The hand tool was chosen.
        Hand,
        // The zoom tool was chosen.
        Zoom,
        // Zoom while Ctrl+Space or Alt+Space holds the tool.
        TemporaryZoom,
        // Hand while Space holds the tool, or a pan by a modifier drag over another tool.
        TemporaryHand,
    };

    static inline const QString UUID = QStringLiteral("{0d138022-427f-4c78-8e50-27934ece5005}");
    static inline const QKeySequence HAND_KEY = QKeySequence(Qt::Key_H);
    static inline const QKeySequence ZOOM_KEY = QKeySequence(Qt::Key_Z);
    static inline const QKeySequence CTRL_PLUS = QKeySequence(Qt::CTRL + Qt::Key_Plus);
    static inline const QKeySequence CTRL_MINUS = QKeySequence(Qt::CTRL + Qt::Key_Minus);
    static inline const QKeySequence TEMPORALLY_HAND_KEY = QKeySequence(Qt::Key_Space);
    static inline const QKeySequence TEMPORALLY_IN_ZOOM_KEY
        = QKeySequence(Qt::CTRL + Qt::Key_Space);
    static inline const QKeySequence TEMPORALLY_OUT_ZOOM_KEY
        = QKeySequence(Qt::ALT + Qt::Key_Space);

    explicit Scale(QObject *parent = nullptr);
    ~Scale() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    // New widgets for the places asked: 1 the navigator panel (hidden, the host shows it; at
    // least 288 wide, 110 high), 4 the zoom slider, 64 the panel of the zoom combo box.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    // The navigation switch (4096), the zoom and hand tools (2081), then zoom out, zoom in and
    // the three temporary activations (2048).
    ActionList toolActions() override { return m_actions; }
    // Sets no mode: a tool brought back by the facade takes no clicks until H or Z.
    void onActivate() override;
    void onDeactivate() override;
    QString category() const;

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;
    void wheelEvent(QWheelEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;
    void keyReleaseEvent(QKeyEvent &event) override;

    void setTopVisualisationCanvas(VectorPaintChain *chain) override { m_topCanvas = chain; }
    void setViewportSubsystem(ViewportGeometrySubsystem *subsystem) override
    {
        m_viewport = subsystem;
    }
    void scaleChanged(int scale) override;
    void sizeChanged(const QSize &size) override;
    void visibleAreaChanged(const QRect &area) override;

    // Keeps anchor (canvas pixels at oldPercent) under the mouse after a zoom change; nothing
    // when the zoom did not change.
    void fitVisibleArea(const QPoint &anchor, int oldPercent);
    // Centres the view on a rectangle of image pixels.
    void fitVisibleArea(const QRect &imageRect);
    // The rectangle zoom: the zoom at which the captured rectangle fills the visible area,
    // bounded to 12 ... 1600; a ratio that is not finite leaves the zoom as it is.
    void incZoomCapturedArea();
    // A new zoom combo box named "Zoom" with the ladder's 22 values and "100" selected, bound to
    // no zoom value: the caller connects it to a canvas of its own. Its parent is this tool.
    DiscretValueComboBoxOption *createScaleComboBox();
    bool isLimitScale() const;
    bool isCapturedArea() const { return !m_capturedArea.isEmpty(); }

    // What the tool holds, for its hosts and its tests.
    int zoom() const { return m_scaleOption.valueScale(); }
    Mode mode() const { return m_mode; }
    bool isZoomOut() const { return m_zoomOut; }
    QRect visibleArea() const { return m_visibleArea; }
    QSize imageSize() const { return m_imageSize; }
    QImage preview() const { return m_preview; }
    QRect capturedArea() const { return m_capturedArea; }
    // The skin key of the pixmap the cursor shows now.
    QString cursorKey() const { return m_cursorKey; }
    DefaultCursor *cursor() const { return m_cursor; }
    ScaleOption *scaleOption() { return &m_scaleOption; }
    ScaleIntOption *zoomSlider() { return &m_zoomSlider; }
    DiscretValueComboBoxOption *zoomCombo() { return &m_zoomCombo; }
    QAction *handAction() const { return m_handAction; }
    QAction *zoomAction() const { return m_zoomAction; }
    // Whether the tool takes clicks as the current tool: made active, or switched on for as long
    // as a Space key is held.
    bool isEngaged() const { return isActive() || m_inStack; }

signals:
    void canvasImageChanged(QImage image);

public slots:
    // The zoom at which the whole image fits the visible area, at most 100 and at least 12; 100
    // for an empty image.
    void fitToVisible();
    // Hands the zoom to the viewport, unclamped; nothing without one.
    void setScale(int percent);
    void onCanvasImageChanged(QImage image);

private slots:
    void activateHand();
    void activateZoom();
    void activateTemporallyHand();
    void activateTemporallyInZoom();
    void activateTemporallyOutZoom();
    void incZoom();
    void decZoom();
    // Scrolls the canvas to a rectangle in navigator pixels.
    void slotSetVisibleArea(QRectF navigationRect);

private:
    void initSteps();
    void initMenuComboBox(DiscretValueComboBoxOption *combo);
    void createActions();
    void setCursorPixmap(const QString &key);
    // The zoom rectangle from zoomStart to imagePos (both corners included), drawn on top.
    void processCaptureArea(const QPoint &imagePos);
    void drawCapturedRect();
    // Removes the drawn rectangle from the on-top chain.
    void clear();
    QRect topRect();
    // The zoom steps of the combo boxes: the ladder below 100 upwards, then 200 ... 1600.
    QList<int> comboValues() const;

    ScaleOption m_scaleOption;
    ScaleIntOption m_zoomSlider;
    // The slider widgets handed out (the slider keeps its containers apart from its made widgets),
    // hidden by the hand and shown by the zoom tool; destroyed ones read null.
    QList<QPointer<QWidget>> m_sliderWidgets;
    DiscretValueComboBoxOption m_zoomCombo;
    Option m_comboPanel;
    Model<int> m_zoomModel;
    QImage m_preview;
    QSize m_imageSize;
    QRect m_capturedArea;
    QRect m_visibleArea;
    QPoint m_handStart;
    QPoint m_zoomStart;
    ActionList m_actions;
    DefaultCursor *m_cursor;
    QString m_cursorKey;
    Mode m_mode = Idle;
    QList<int> m_zoomSteps;
    int m_minimumStep = 12;
    VectorPaintChain *m_topCanvas = nullptr;
    VectorLayer m_captureLayer;
    GenericRectItem *m_captureItem;
    bool m_pressed = false;
    bool m_zoomOut = false;
    bool m_panning = false;
    bool m_moved = false;
    // Set by the temporary activations: the tool stays engaged until it is deactivated.
    bool m_inStack = false;
    // Counts the document sizes told, so a queued restore of the view knows it is still current.
    int m_sizeGeneration = 0;
    QAction *m_handAction = nullptr;
    QAction *m_zoomAction = nullptr;
    ViewportGeometrySubsystem *m_viewport = nullptr;
};
