/*
 * Lets the user draw, move and resize a crop frame over the canvas, then cuts the canvas to it. A
 * press fixes the grabbed region and the mode, moves change m_cropRect through dragTo(), and the
 * release ends the mode. m_cropRect, in canvas pixels, is the shared state: refreshOptions()
 * copies it to the number fields, their slots write it back, and update() draws it by committing
 * the private layer to the top canvas. apply() passes it to the canvas inside one undo macro and
 * leaves the tool; cancel() only drops the frame.
 */
#include "transform/croptool.h"

#include "vector/cropitem.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"
#include "base/transformcursorbuilder.h"
#include "document/undostack.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTransform>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>

namespace {

// The cursor of each region, by the transform cursor's ids.
TransformCursorBuilder::CursorId cursorOf(CropTool::Region region)
{
    // Opposite edges share a cursor. Outside breaks to the final return, which also covers a value
    // that is no enumerator.
    switch (region) {
    case CropTool::Inside:
        return TransformCursorBuilder::Move;
    case CropTool::TopEdge:
    case CropTool::BottomEdge:
        return TransformCursorBuilder::TopBottom;
    case CropTool::RightEdge:
    case CropTool::LeftEdge:
        return TransformCursorBuilder::LeftRight;
    case CropTool::TopLeft:
        return TransformCursorBuilder::TopLeft;
    case CropTool::TopRight:
        return TransformCursorBuilder::TopRight;
    case CropTool::BottomRight:
        return TransformCursorBuilder::BottomRight;
    case CropTool::BottomLeft:
        return TransformCursorBuilder::BottomLeft;
    case CropTool::Outside:
        break;
    }
    return TransformCursorBuilder::Default;
}

} // namespace

CropTool::CropTool(QObject *parent)
    : Tool(parent)
    , m_settings(Option::FormLayout, QString())
    , m_positionOption(tr("Position"))
    , m_sizeOption(tr("Size"))
    , m_layer(new VectorLayer(nullptr))
    , m_item(new CropItem(nullptr))
    , m_cursor(new TransformCursorBuilder(this))
{
    m_positionOption.setLabels(QStringLiteral("X"), QStringLiteral("Y"));
    m_positionOption.setWidthSuffix(QStringLiteral(" px"));
    m_positionOption.setHeightSuffix(QStringLiteral(" px"));
    m_sizeOption.setLabels(QStringLiteral("W"), QStringLiteral("H"));
    m_sizeOption.setWidthSuffix(QStringLiteral(" px"));
    m_sizeOption.setHeightSuffix(QStringLiteral(" px"));
    m_positionOption.setConfig(SizeOptionConfig(QSize(0, 0), QSize(0, 0), QSize(0, 0), SyncNone));
    m_sizeOption.setConfig(
        SizeOptionConfig(MinimalTargetSize, MinimalTargetSize, MinimalTargetSize, SyncNone));
    m_settings.addSuboption(&m_positionOption);
    m_settings.addSuboption(&m_sizeOption);
    connect(&m_positionOption, &SizeOption::changed, this, &CropTool::onPositionOptionChanged);
    connect(&m_sizeOption, &SizeOption::changed, this, &CropTool::onSizeOptionChanged);

    m_layer->addGenericItem(m_item);

    m_toolAction = new QAction(toolIcon(), toolName(), this);
    m_toolAction->setToolTip(tr("Crop (C)"));
    m_toolAction->setStatusTip(m_toolAction->toolTip());
    m_toolAction->setCheckable(true);
    m_toolAction->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_toolAction, &QAction::triggered, this, &Tool::activate);

    m_applyAction = new QAction(tr("Apply"), this);
    m_applyAction->setShortcut(QKeySequence(Qt::KeypadModifier + Qt::Key_Enter));
    connect(m_applyAction, &QAction::triggered, this, &CropTool::apply);
    m_cancelAction = new QAction(tr("Cancel"), this);
    m_cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancelAction, &QAction::triggered, this, &CropTool::cancel);
    // A disabled action does not answer its shortcut, so Escape and keypad Enter are not taken by
    // this tool until onActivate().
    m_applyAction->setEnabled(false);
    m_cancelAction->setEnabled(false);

    m_actions.append({1, m_toolAction});
    m_actions.append({0x2000, m_applyAction});
    m_actions.append({0x2000, m_cancelAction});
}

// The frame item belongs to the private layer, which deletes it with its scene: it is deleted
// once, with the layer. The rows go before the options they show.
CropTool::~CropTool()
{
    qDeleteAll(m_rows);
    delete m_layer;
}

QString CropTool::toolName() const
{
    return tr("Crop Tool");
}

QPixmap CropTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("crop_icon"));
}

// Both places show the same two option objects, so they edit the same values. Each call with bit 4
// makes a new row, which m_rows keeps until the destructor.
QList<QPair<unsigned int, QWidget *>> CropTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 8) {
        QWidget *panel = m_settings.makeWidget();
        auto *buttons = new QWidget();
        auto *layout = new QHBoxLayout(buttons);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *applyButton = new QPushButton(m_applyAction->text(), buttons);
        auto *cancelButton = new QPushButton(m_cancelAction->text(), buttons);
        applyButton->setObjectName(QStringLiteral("apply"));
        cancelButton->setObjectName(QStringLiteral("cancel"));
        layout->addWidget(applyButton);
        layout->addWidget(cancelButton);
        connect(applyButton, &QPushButton::pressed, this, &CropTool::apply);
        connect(cancelButton, &QPushButton::pressed, this, &CropTool::cancel);
        m_settings.addWidgetToCurrent(buttons, QString());
        widgets.append({8, panel});
    }
    if (places & 4) {
        auto *row = new Option(Option::HorizontalLayout, QString());
        row->setLayoutMargins(QMargins(5, 0, 5, 0));
        row->addSuboption(&m_positionOption);
        row->addSuboption(&m_sizeOption);
        m_rows.append(row);
        widgets.append({4, row->makeWidget()});
    }
    return widgets;
}

// The roles are all registered under the one UUID, since the subsystems look up their objects by
// the uuid being activated.
void CropTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->wantVisualizeOnTop(UUID, this);
    handler->registerCanvasModifier(UUID, this);
    handler->registerEventEndPoint(UUID, this);
    handler->registerCursor(UUID, m_cursor);
}

void CropTool::onActivate()
{
    m_toolAction->setChecked(true);
    m_applyAction->setEnabled(true);
    m_cancelAction->setEnabled(true);
    // reset() goes first: it drops the old frame and reads the canvas size. update() then finds no
    // frame and clears the overlay.
    reset();
    update();
}

void CropTool::onDeactivate()
{
    m_toolAction->setChecked(false);
    m_applyAction->setEnabled(false);
    m_cancelAction->setEnabled(false);
    clear();
}

// Each edge has a strip t thick lying across it. Two strips overlap at a corner, so corners are
// tested before edges, and edges before the inside. For a frame 200 wide, t is 15 and s is 6: the
// left strip runs from 6 pixels outside the left edge to 8 inside it. At width 40, t is 10 and s
// is 4, which leaves room between the strips for Inside. A null rectangle gives strips without
// area, hence Outside.
CropTool::Region CropTool::hitTest(const QRect &rect, const QPoint &point)
{
    int t = 15;
    if (rect.width() <= 60)
        t = int(std::min(rect.width() / 4.0, 15.0));
    const int s = t / 2 - 1;
    const QPoint shift(-s, -s);
    // The extra t in length outweighs the shift, so the strip reaches past the far corner and that
    // corner can be grabbed from outside too.
    const QRect left = QRect(rect.left(), rect.top(), t, rect.height() + t).translated(shift);
    const QRect right = QRect(rect.right(), rect.top(), t, rect.height() + t).translated(shift);
    const QRect top = QRect(rect.left(), rect.top(), rect.width() + t, t).translated(shift);
    const QRect bottom = QRect(rect.left(), rect.bottom(), rect.width() + t, t).translated(shift);
    const bool inLeft = left.contains(point);
    const bool inRight = right.contains(point);
    const bool inTop = top.contains(point);
    const bool inBottom = bottom.contains(point);
    if (inTop && inLeft)
        return TopLeft;
    if (inTop && inRight)
        return TopRight;
    if (inBottom && inLeft)
        return BottomLeft;
    if (inBottom && inRight)
        return BottomRight;
    if (inLeft)
        return LeftEdge;
    if (inRight)
        return RightEdge;
    if (inTop)
        return TopEdge;
    if (inBottom)
        return BottomEdge;
    if (rect.contains(point))
        return Inside;
    return Outside;
}

// Moves the rectangle with its size kept, and cuts it only when it is larger than the bounds. Each
// edge is tested at the centre of the other axis, so an overhang on one axis does not affect the
// other. With bounds from 0 to 99, a frame 40 wide at 80 would end at 119 and is moved to 60 to
// 99.
QRect CropTool::keepInside(const QRect &rect, const QRect &bounds)
{
    QRect r = rect.normalized();
    const QPoint centre = bounds.center();
    if (!bounds.contains(QPoint(r.left(), centre.y())))
        r.moveLeft(bounds.left());
    if (!bounds.contains(QPoint(centre.x(), r.top())))
        r.moveTop(bounds.top());
    if (!bounds.contains(QPoint(r.right(), centre.y())))
        r.moveRight(bounds.right());
    if (!bounds.contains(QPoint(centre.x(), r.bottom())))
        r.moveBottom(bounds.bottom());
    // No move can bring both sides of a wider frame inside, so it takes the full width of the
    // bounds.
    if (bounds.width() < r.width()) {
        r.setLeft(bounds.left());
        r.setRight(bounds.right());
    }
    if (bounds.height() < r.height()) {
        r.setTop(bounds.top());
        r.setBottom(bounds.bottom());
    }
    return r;
}

void CropTool::mousePressEvent(PaintMouseEvent &event)
{
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return;
    }
    event.accept();
    m_lastPos = event.pos();
    m_pressPos = event.pos();
    // The region is decided once per press and stays fixed for the whole drag.
    m_grabbed = hitTest(m_cropRect, event.pos());
    if (m_grabbed == Inside) {
        m_mode = Moving;
    } else if (m_grabbed == Outside) {
        m_mode = Drawing;
        m_item->setPos(0, 0);
        // One pixel is enough to make the frame non-null, so that applyMinimumSize() enlarges it:
        // a click without a drag leaves a frame of the minimum size.
        m_cropRect = QRect(event.pos(), QSize(1, 1));
    } else {
        m_mode = Resizing;
    }
    refreshOptions();
}

void CropTool::dragTo(const QPoint &point)
{
    switch (m_mode) {
    case Moving:
        // The step is relative to the previous event, so m_lastPos must follow each move.
        m_cropRect = keepInside(m_cropRect.translated(point - m_lastPos), m_canvasRect);
        m_lastPos = point;
        break;
    case Resizing: {
        QRect r = m_cropRect;
        switch (m_grabbed) {
        case TopEdge:
            r.setTop(point.y());
            break;
        case TopRight:
            r.setTopRight(point);
            break;
        case RightEdge:
            r.setRight(point.x());
            break;
        case BottomRight:
            r.setBottomRight(point);
            break;
        case BottomEdge:
            r.setBottom(point.y());
            break;
        case BottomLeft:
            r.setBottomLeft(point);
            break;
        case LeftEdge:
            r.setLeft(point.x());
            break;
        case TopLeft:
            r.setTopLeft(point);
            break;
        default:
            break;
        }
        m_cropRect = keepInside(r, m_canvasRect);
        break;
    }
    case Drawing:
        // The press point is the fixed corner. A drag up or left gives a negative extent, which
        // keepInside() normalises before it compares edges.
        m_cropRect = keepInside(QRect(m_pressPos, point), m_canvasRect);
        break;
    case Idle:
        break;
    }
}

void CropTool::mouseMovedEvent(PaintMouseEvent &event)
{
    event.accept();
    dragTo(event.pos());
    applyMinimumSize();
    refreshOptions();
    update();
}

void CropTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return;
    }
    event.accept();
    if (m_mode == Moving || m_mode == Drawing)
        dragTo(event.pos());
    applyMinimumSize();
    m_mode = Idle;
    refreshOptions();
    update();
}

void CropTool::mouseMoveEvent(PaintMouseEvent &event)
{
    // While a frame is drawn the pointer sits on one of its corners, and the hit test would keep
    // choosing a resize cursor.
    if (m_mode != Drawing)
        m_cursor->setCursorById(cursorOf(hitTest(m_cropRect, event.pos())));
    if (event.button() == Qt::LeftButton)
        event.accept();
    else
        event.ignore();
}

void CropTool::mouseDoubleClickEvent(PaintMouseEvent &event)
{
    if (event.buttons() != Qt::RightButton && hitTest(m_cropRect, event.pos()) == Inside) {
        event.accept();
        apply();
        return;
    }
    event.ignore();
}

void CropTool::keyPressEvent(QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        event.accept();
        apply();
    } else if (event.key() == Qt::Key_Escape) {
        event.accept();
        cancel();
    } else {
        AbstractEventListener::keyPressEvent(event);
    }
}

void CropTool::applyMinimumSize()
{
    // Null means no frame and has to stay so: a move event in Idle mode also comes through here
    // and would otherwise create a frame at the origin.
    if (m_cropRect.isNull())
        return;
    if (m_cropRect.width() < MinimalTargetSize.width())
        m_cropRect.setWidth(MinimalTargetSize.width());
    if (m_cropRect.height() < MinimalTargetSize.height())
        m_cropRect.setHeight(MinimalTargetSize.height());
}

void CropTool::refreshOptions()
{
    const QSize canvas = m_canvasRect.size();
    m_sizeOption.setConfig(
        SizeOptionConfig(MinimalTargetSize, canvas, m_cropRect.size(), SyncNone));
    // The upper limit keeps the frame on the canvas: 800 by 600 with a frame of 200 by 100 allows
    // X up to 600 and Y up to 500.
    m_positionOption.setConfig(SizeOptionConfig(QSize(0, 0), canvas - m_cropRect.size(),
        QSize(m_cropRect.left(), m_cropRect.top()), SyncNone));
}

void CropTool::onPositionOptionChanged(SizeOptionConfig config)
{
    // Without a frame (or a canvas) there is nothing to place.
    if (m_cropRect.isNull() || m_canvasRect.isEmpty())
        return;
    // In this option the width carries X and the height Y.
    m_cropRect.moveTopLeft(QPoint(config.value.width(), config.value.height()));
    m_cropRect = keepInside(m_cropRect, m_canvasRect);
    update();
}

void CropTool::onSizeOptionChanged(SizeOptionConfig config)
{
    if (m_cropRect.isNull() || m_canvasRect.isEmpty())
        return;
    // setSize() keeps the top left corner, and keepInside() may then move it. On a canvas 800
    // wide, a frame at 700 set to width 200 would end at 899 and comes to lie at 600 to 799.
    m_cropRect.setSize(config.value);
    m_cropRect = keepInside(m_cropRect, m_canvasRect);
    update();
}

QRect CropTool::topRect() const
{
    return m_topCanvas ? QRect(QPoint(0, 0), m_topCanvas->topTarget().size()) : QRect();
}

// Reads the canvas size afresh, gives the item both rectangles and commits the serialised layer
// before updateChain(), so the chain runs with the new frame. An empty frame goes to clear()
// instead.
void CropTool::update()
{
    if (!m_topCanvas)
        return;
    m_canvasRect = topRect();
    m_layer->setSceneRect(m_canvasRect);
    if (m_cropRect.isEmpty()) {
        clear();
        return;
    }
    m_item->setOuterRect(m_canvasRect);
    m_item->setInnerRect(m_cropRect);
    m_topCanvas->commitVector(m_layer->serealize(), m_canvasRect);
    m_topCanvas->updateChain();
}

void CropTool::clear()
{
    if (!m_topCanvas)
        return;
    // An empty layer is committed in place of m_layer, which keeps its item for the next frame.
    VectorLayer empty(nullptr);
    empty.setSceneRect(m_canvasRect);
    m_topCanvas->commitVector(empty.serealize(), m_canvasRect);
    m_topCanvas->updateChain();
    m_cropRect = QRect();
    m_item->setOuterRect(m_canvasRect);
    m_item->setInnerRect(QRect());
}

void CropTool::reset()
{
    m_canvasRect = topRect();
    m_cropRect = QRect();
    refreshOptions();
}

void CropTool::apply()
{
    // The canvas may have changed its size since the frame was drawn (an undo or redo of a
    // resize or of a crop): the frame is cut to the canvas it is applied to now, which a frame
    // beyond would grow with transparent pixels.
    if (m_topCanvas)
        m_cropRect = m_cropRect.intersected(topRect());
    // A frame cut below the minimum is not applied, and the tool stays active.
    if (!m_canvas || m_cropRect.width() < MinimalTargetSize.width()
        || m_cropRect.height() < MinimalTargetSize.height())
        return;
    QUndoStack *stack = UndoStack::instance()->stack();
    // The macro turns whatever is pushed up to endMacro() into one undo step. Both calls test the
    // same pointer, so they stay paired.
    if (stack)
        stack->beginMacro(tr("Modify canvas"));
    m_canvas->modifyCanvas(m_cropRect, QTransform());
    if (stack)
        stack->endMacro();
    // Comes after the last use of m_canvas, since CanvasModifySubsystem hands a modifier a null
    // canvas when its uuid is deactivated.
    deactivate();
}

// The tool stays active. clear() works with the stored canvas size; update() then reads the
// current one and, finding no frame, clears again with it.
void CropTool::cancel()
{
    clear();
    update();
}
