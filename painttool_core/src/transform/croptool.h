#pragma once

// The crop tool ("Crop Tool", C): the user draws a frame over the canvas, moves it, resizes it
// by its edges and corners or types its position and size, and then cuts the document to it in
// one undo step "Modify canvas". The frame is in the top image's pixels and is always kept inside
// the canvas rectangle; the crop frame item shows it on the on-top chain. Return, keypad Enter,
// the Apply button or action and a double click inside the frame apply and deactivate the tool;
// Escape and Cancel remove the frame and keep the tool active.
//
// Made once by the paint editor facade, its QObject child; the options, buttons, actions, cursor
// and the private vector layer with its frame item are its own. It points to the on-top chain and
// the mutable canvas only while active. GUI thread only.

#include "base/eventchain.h"
#include "options/option.h"
#include "options/sizeoption.h"
#include "base/tool.h"
#include "base/toolroles.h"
#include "vector/vectorlayer.h"

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>

class CropItem;
class TransformCursorBuilder;

class CropTool : public Tool,
                 public VisualiserOnTop,
                 public CanvasModifier,
                 public AbstractEventListener
{
    Q_OBJECT

public:
    // Where a point lies against the frame.
    enum Region {
        Outside = 0,
        Inside = 1,
        TopEdge = 2,
        TopRight = 3,
        RightEdge = 4,
        BottomRight = 5,
        BottomEdge = 6,
        BottomLeft = 7,
        LeftEdge = 8,
        TopLeft = 9,
    };

    static inline const QString UUID = QStringLiteral("dd41f8a7-ce0e-4a18-8993-dbd2be6c665d");
    static inline const QKeySequence ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_C);
    static inline const QSize MinimalTargetSize = QSize(10, 10);

    explicit CropTool(QObject *parent = nullptr);
    ~CropTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    // 8: the settings panel (position, size, then Apply and Cancel); 4: the compact row of the
    // position and size. The 8 entry first when both are asked.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    // The tool action (1), then apply and cancel (0x2000), these enabled only while active.
    ActionList toolActions() override { return m_actions; }
    void onActivate() override;
    void onDeactivate() override;

    void setTopVisualisationCanvas(VectorPaintChain *chain) override { m_topCanvas = chain; }
    void setMutableCanvas(MutableCanvas *canvas) override { m_canvas = canvas; }

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;

    // The frame (null without one), in the top image's pixels.
    QRect cropRect() const { return m_cropRect; }
    SizeOption *positionOption() { return &m_positionOption; }
    SizeOption *sizeOption() { return &m_sizeOption; }
    QAction *activationAction() const { return m_toolAction; }
    QAction *applyAction() const { return m_applyAction; }
    QAction *cancelAction() const { return m_cancelAction; }
    TransformCursorBuilder *cursorBuilder() const { return m_cursor; }
    CropItem *frameItem() const { return m_item; }

    // Where point lies against rect: bands 15 thick, or a quarter of the width when the rectangle
    // is 60 wide or less; corners are tested before edges.
    static Region hitTest(const QRect &rect, const QPoint &point);
    // rect normalised and moved (then cut) so it lies inside bounds.
    static QRect keepInside(const QRect &rect, const QRect &bounds);

public slots:
    void apply();
    void cancel();
    void onPositionOptionChanged(SizeOptionConfig config);
    void onSizeOptionChanged(SizeOptionConfig config);

private:
    enum Mode { Idle = 0, Drawing = 1, Moving = 2, Resizing = 3 };

    void update();
    void clear();
    void reset();
    void refreshOptions();
    void applyMinimumSize();
    void dragTo(const QPoint &point);
    QRect topRect() const;

    VectorPaintChain *m_topCanvas = nullptr;
    MutableCanvas *m_canvas = nullptr;
    Option m_settings;
    SizeOption m_positionOption;
    SizeOption m_sizeOption;
    QList<Option *> m_rows;
    VectorLayer *m_layer;
    CropItem *m_item;
    QRect m_canvasRect;
    QRect m_cropRect;
    QPoint m_lastPos;
    QPoint m_pressPos;
    Mode m_mode = Idle;
    Region m_grabbed = Outside;
    TransformCursorBuilder *m_cursor;
    QAction *m_toolAction;
    QAction *m_applyAction;
    QAction *m_cancelAction;
    ActionList m_actions;
};
