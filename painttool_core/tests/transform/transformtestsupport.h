#pragma once

// The host of the transform tool tests: what the free transform group and the editor facade do
// for a transform tool, done by hand. It owns the chains (a visualisation chain over a recording
// surface, the on-top chain whose display end keeps the last committed vector content, and a
// vector chain for the receivers' save), hands them with a receiver and a mutable canvas to the
// tool, and routes mouse, key and generated events to it. Beside it: a recording receiver and a
// recording mutable canvas, a reader of the frame shown on the on-top chain, and a catcher of
// debug messages. GUI thread only.

#include "chaintestsupport.h"
#include "facadedouble.h"
#include "layerstestsupport.h"
#include "skintestsupport.h"

#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolroles.h"
#include "vector/transformitem.h"
#include "transform/transformtool.h"
#include "document/undostack.h"
#include "vector/vectorlayer.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPainter>
#include <QPair>
#include <QPointF>
#include <QStringList>
#include <QTransform>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

// A receiver that records its previews and saves; a save pushes one step of its own, so the
// step lands inside the tool's macro. With becomesUntransformable, a save leaves it untransformable.
class RecordingReceiver : public TransformReceiver
{
public:
    explicit RecordingReceiver(const QRect &rect = QRect())
        : rect(rect)
    { }

    QRect workingRect() const override { return rect; }
    void visualize(const QTransform &transform, PaintChain *chain) override
    {
        previews.append(transform);
        previewChains.append(chain);
    }
    void save(const QTransform &transform, VectorPaintChain *chain) override
    {
        saves.append(transform);
        saveChains.append(chain);
        if (QUndoStack *stack = UndoStack::instance()->stack())
            stack->push(new QUndoCommand(QStringLiteral("receiver step")));
        if (becomesUntransformable)
            transformable = false;
    }
    bool canBeTransformed() const override { return transformable; }

    QRect rect;
    bool transformable = true;
    bool becomesUntransformable = false;
    QList<QTransform> previews;
    QList<PaintChain *> previewChains;
    QList<QTransform> saves;
    QList<VectorPaintChain *> saveChains;
};

// A mutable canvas that records its modifications.
class RecordingCanvas : public MutableCanvas
{
public:
    explicit RecordingCanvas(const QRect &rect = QRect())
        : rect(rect)
    { }

    void modifyCanvas(const QRect &area, const QTransform &transform) override
    {
        modifications.append(qMakePair(area, transform));
    }
    QRect workingRect() const override { return rect; }
    QRect documentRect() const override { return rect; }
    int dpi() const override { return 72; }
    void setDpi(int) override { }

    QRect rect;
    QList<QPair<QRect, QTransform>> modifications;
};

// Keeps the text of every debug message while installed.
class DebugMessages
{
public:
    DebugMessages()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&DebugMessages::handle);
    }
    ~DebugMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    int count(const QString &text) const { return messages.count(text); }

    QStringList messages;

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (s_current && type == QtDebugMsg)
            s_current->messages.append(message);
    }

    static inline DebugMessages *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// What the vector content last committed to the on-top chain holds.
struct ShownFrame
{
    bool shown = false;
    QStringList classIds;
    QList<int> kinds;
    QList<QPointF> positions;
    QPolygonF polygon;
};

class TransformHost
{
public:
    explicit TransformHost(const QSize &canvas = QSize(640, 480))
        : preview(canvas)
        , onTop(canvas)
        , vectorTarget(canvas)
    {
        visualisationChain.addTarget(&preview);
        onTopChain.addVectorTarget(&onTop);
        vectorChain.addVectorTarget(&vectorTarget);
    }

    // Hands the tool everything the facade would while it is active.
    void attach(TransformTool &tool, TransformReceiver *receiver, MutableCanvas *canvas = nullptr)
    {
        tool.setCanvas(&vectorChain);
        tool.setVisualisationCanvas(&visualisationChain);
        tool.setTopVisualisationCanvas(&onTopChain);
        tool.setVectorCanvas(&vectorChain);
        tool.setTransformReceiver(receiver);
        tool.setMutableCanvas(canvas);
    }

    static PaintMouseEvent event(QEvent::Type type, const QPointF &position)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
            : type == QEvent::MouseMove && !s_dragging                 ? Qt::NoButton
                                                                        : Qt::LeftButton;
        PaintMouseEvent made(QMouseEvent(type, position, button, held, Qt::NoModifier));
        made.setPosF(position);
        return made;
    }

    bool press(TransformTool &tool, const QPointF &position)
    {
        PaintMouseEvent e = event(QEvent::MouseButtonPress, position);
        tool.mousePressEvent(e);
        s_dragging = true;
        return e.isAccepted();
    }
    bool drag(TransformTool &tool, const QPointF &position)
    {
        PaintMouseEvent e = event(QEvent::MouseMove, position);
        tool.mouseMoveEvent(e);
        PaintMouseEvent step = event(QEvent::MouseMove, position);
        tool.mouseMovedEvent(step);
        return step.isAccepted();
    }
    bool release(TransformTool &tool, const QPointF &position)
    {
        s_dragging = false;
        PaintMouseEvent e = event(QEvent::MouseButtonRelease, position);
        tool.mouseReleaseEvent(e);
        return e.isAccepted();
    }
    // A pointer move without a button.
    void hover(TransformTool &tool, const QPointF &position)
    {
        PaintMouseEvent e = event(QEvent::MouseMove, position);
        tool.mouseMoveEvent(e);
    }
    bool doubleClick(TransformTool &tool, const QPointF &position)
    {
        PaintMouseEvent e = event(QEvent::MouseButtonDblClick, position);
        tool.mouseDoubleClickEvent(e);
        return e.isAccepted();
    }
    bool key(TransformTool &tool, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        tool.keyPressEvent(e);
        return e.isAccepted();
    }
    // The generated event of the type; answers whether it came back accepted (sent ignored).
    bool generated(TransformTool &tool, int type)
    {
        QEvent e(static_cast<QEvent::Type>(type));
        e.ignore();
        tool.generatedEvent(e);
        return e.isAccepted();
    }

    // The last vector content of the on-top chain read back as the display end reads it.
    ShownFrame shown() const
    {
        ShownFrame frame;
        VectorLayer layer;
        if (onTop.content.isEmpty() || !layer.deserealize(onTop.content))
            return frame;
        for (GenericVectorItem *item : layer.genericItems()) {
            frame.classIds.append(item->classId());
            frame.positions.append(item->pos());
            auto *control = dynamic_cast<TransformItem *>(item);
            frame.kinds.append(control ? int(control->kind()) : -1);
            if (control && frame.polygon.isEmpty() && control->kind() == TransformItem::PolygonKind)
                frame.polygon = control->polygon();
        }
        frame.shown = !frame.classIds.isEmpty();
        return frame;
    }

    PaintChain visualisationChain;
    SurfaceTarget preview;
    VectorPaintChain onTopChain;
    VectorSurfaceTarget onTop;
    VectorPaintChain vectorChain;
    VectorSurfaceTarget vectorTarget;

private:
    static inline bool s_dragging = false;
};

// An undo stack of the case's own on the paint editor's undo facade, for its lifetime.
class ScopedUndoStack
{
public:
    ScopedUndoStack()
    {
        UndoStack::instance()->setStack(nullptr);
        UndoStack::instance()->setStack(&stack);
    }
    ~ScopedUndoStack() { UndoStack::instance()->setStack(nullptr); }

    // The texts of the commands on the stack, bottom first.
    QStringList texts() const
    {
        QStringList list;
        for (int i = 0; i < stack.count(); ++i)
            list.append(stack.command(i)->text());
        return list;
    }

    QUndoStack stack;
};

// The skin pictures the transform tools read, from the grey skin of the source tree.
inline void lendTransformPictures(ScopedSkinValues &skin)
{
    for (const char *key : {"transform_center", "transform_control_point", "move_icon",
             "cursor_transform_default", "cursor_transform_center", "transform_top_left",
             "transform_top_right", "transform_bottom_right", "transform_bottom_left",
             "transform_top_bottom", "transform_left_right", "transform_rotate_top",
             "transform_rotate_right", "transform_rotate_bottom", "transform_rotate_left",
             "transform_rotate_top_left", "transform_rotate_top_right",
             "transform_rotate_bottom_left", "transform_rotate_bottom_right",
             "transform_icon", "rotate_90_left", "rotate_90_right", "mirror_horizontal_on_point",
             "mirror_horizontal", "mirror_vertical",
             "cursor_transform_move", "cursor_selection", "cursor_selection_add",
             "cursor_selection_remove", "cursor_selection_intersect"}) {
        const QString name = QString::fromLatin1(key);
        skin.set(name,
            QPixmap(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/images/") + name
                + QStringLiteral(".png")));
    }
}

inline bool nearPoint(const QPointF &a, const QPointF &b, double tolerance = 1e-3)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}
