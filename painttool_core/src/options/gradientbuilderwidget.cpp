/*
 * Lets the user edit a falloff or colour gradient as draggable handles on a strip. A handle's
 * place is a position in the unit square: x is the place along the gradient, and y fixes the
 * opacity as 1 - y, so the top edge is opaque. A drag turns the cursor into such a position, has
 * the strip correct its x against the neighbours, then updates colour and widget place; the
 * updated signal finally makes the strip rebuild its curve. That curve, built from the handle
 * positions, answers alphaAt and is drawn over the preview. It needs at least two handles, and
 * with fewer the strip clears itself.
 */
#include "options/gradientbuilderwidget.h"

#include "ltui_colorfield.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QDataStream>
#include <QGradient>
#include <QImage>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// How far in x a dragged stop is kept from the others.
const double MinimumStopDistance = 0.015;

QPen handlePen(const QColor &color)
{
    QPen pen(QBrush(color), GradientPoint::LINE_WIDTH, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

} // namespace

// --- ColorPoint ---

ColorPoint::ColorPoint(const QPointF &position, const QColor &stopColor, const unsigned int &bits)
    : pos(position)
    , color(stopColor)
    , moveOption(bits)
{
    // The y passed in is discarded, since opacity and height are one value: a colour with alpha
    // 0.25 always sits at y = 0.75.
    pos.setY(1.0 - color.alphaF());
}

QDataStream &operator<<(QDataStream &stream, const ColorPoint &point)
{
    // Field order and the fixed 32-bit width are the stored format; operator>> has to read the
    // same sequence.
    stream << point.pos << point.color << quint32(point.moveOption);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, ColorPoint &point)
{
    // Starts at 0, so a stream that ends early yields a stop without movement constraints.
    quint32 bits = 0;
    stream >> point.pos;
    // Qt takes a colour's first byte as its colour model unchecked, and a colour of no model is not even
    // safe to copy. Stored stops come from settings files: a byte that names no model (Invalid,
    // Rgb, Hsv, Cmyk, Hsl, ExtendedRgb) makes the stream corrupt, its colour bytes skipped.
    char model = 0;
    QIODevice *device = stream.device();
    // Peeking leaves the byte in place for the normal path below. The comparison is unsigned, so
    // bytes above 127 count as too large and not as negative. With no byte left the normal path is
    // taken and reports the short stream itself.
    if (device && device->peek(&model, 1) == 1 && quint8(model) > quint8(QColor::ExtendedRgb)) {
        qint8 modelByte = 0;
        // A streamed colour is one model byte and five 16-bit channels. All 11 bytes are consumed
        // so that the move bits and whatever follows are read from their proper place.
        quint16 channels[5] = {};
        stream >> modelByte;
        for (quint16 &channel : channels)
            stream >> channel;
        stream >> bits;
        point.color = QColor();
        point.moveOption = bits;
        // An error that is already set, such as a stream that ended early, is kept as the more
        // exact cause.
        if (stream.status() == QDataStream::Ok)
            stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    stream >> point.color >> bits;
    point.moveOption = bits;
    return stream;
}

// Maps a unit position to the top left corner of a handle, not its centre, so the handle's size is
// taken off each side. With a width of 210 and a SIZE of 10, x = 0.5 gives 100 and x = 1 gives
// 200, where the handle just touches the right edge. A strip smaller than a handle gives a
// negative scale.
QMatrix scaleMatrix(const QSize &size)
{
    return QMatrix(double(size.width()) - GradientPoint::SIZE, 0, 0,
        double(size.height()) - GradientPoint::SIZE, 0, 0);
}

bool gradientPointLessThen(GradientPoint *first, GradientPoint *second)
{
    // Strictly less, as std::sort requires; handles of equal x have no defined order between them.
    return first->posF().x() < second->posF().x();
}

bool equalsRealValues(double a, double b)
{
    // Nearness, not equality: 0.50 and 0.51 count as equal, 0.50 and 0.52 do not.
    return std::abs(a - b) < MinimumStopDistance;
}

// --- GradientPoint ---

const QColor GradientPoint::DARK_MASK(0, 0, 0, 100);

GradientPoint::GradientPoint(TypeValue type, QWidget *parent)
    : QWidget(parent)
    , m_menu(new QMenu(this))
    , m_typeValue(type)
{
    setMinimumSize(SIZE, SIZE);
    setMaximumSize(SIZE, SIZE);
    // Handles that only carry opacity get no colour entry, so the action pointer is tested before
    // it is connected.
    if (m_typeValue == ColorAndAlpha)
        m_chooseColorAction = m_menu->addAction(QStringLiteral("Choose color"));
    m_deleteAction = m_menu->addAction(QStringLiteral("Delete"));
    m_fixedHorizontalAction = m_menu->addAction(QStringLiteral("fixed to horizontal"));
    m_fixedHorizontalAction->setCheckable(true);
    m_fixedVerticalAction = m_menu->addAction(QStringLiteral("fixed to vertical"));
    m_fixedVerticalAction->setCheckable(true);
    m_deleteAction->setEnabled(true);

    if (m_chooseColorAction)
        connect(m_chooseColorAction, &QAction::triggered, this, &GradientPoint::chooseColor);
    connect(m_deleteAction, &QAction::triggered, this, &GradientPoint::removeRequest);
    connect(m_fixedVerticalAction, &QAction::toggled, this, &GradientPoint::fixedVertical);
    connect(m_fixedHorizontalAction, &QAction::toggled, this, &GradientPoint::fixedHorizontal);
}

void GradientPoint::setMoveOption(unsigned int bits)
{
    // Must come before the check marks: setChecked emits toggled, which re-enters here through
    // fixedHorizontal or fixedVertical, and these compute from m_moveOption. With the old bits
    // still stored they would bring those back. The recursion ends because an unchanged check mark
    // emits nothing.
    m_moveOption = bits;
    m_fixedHorizontalAction->setChecked((bits & FixedHorizontal) != 0);
    m_fixedVerticalAction->setChecked((bits & FixedVertical) != 0);
}

void GradientPoint::fixedHorizontal(bool on)
{
    setMoveOption(on ? (m_moveOption | FixedHorizontal) : (m_moveOption & ~FixedHorizontal));
}

void GradientPoint::fixedVertical(bool on)
{
    setMoveOption(on ? (m_moveOption | FixedVertical) : (m_moveOption & ~FixedVertical));
}

void GradientPoint::setNotRemoved(bool b)
{
    // Only the menu entry is blocked; the strip's own removal does not ask for this state.
    m_deleteAction->setEnabled(!b);
}

// An end point keeps its x, cannot be deleted and has its horizontal lock greyed out, so the user
// cannot release it. Either branch replaces the move bits set before, so call setMoveOption
// afterwards if others are wanted.
void GradientPoint::setTypePoint(TypePoint type)
{
    if (type == EndPoint) {
        setNotRemoved(true);
        setMoveOption(FixedHorizontal);
        m_fixedHorizontalAction->setEnabled(false);
    } else {
        setNotRemoved(false);
        setMoveOption(MoveFree);
        m_fixedHorizontalAction->setEnabled(true);
    }
}

void GradientPoint::setState(State s, bool on)
{
    // Normal stands for no flags and clears them all, whatever the value of on; the other states
    // are bits that can be set together.
    if (s == Normal)
        m_state = Normal;
    else if (on)
        m_state |= s;
    else
        m_state &= ~int(s);
    update();
}

void GradientPoint::setColor(QColor c)
{
    m_color = c;
    // The alpha of the given colour is ignored in favour of the height: at y = 0.25 the stop has
    // alpha 0.75 whichever colour is chosen.
    m_color.setAlphaF(1.0 - m_pos.y());
    emit colorChanged();
}

void GradientPoint::updateColor()
{
    m_color.setAlphaF(1.0 - m_pos.y());
    emit colorChanged();
}

void GradientPoint::move(const QPointF &position)
{
    QPointF p = position;
    // Fixed to horizontal means that x is held, so the handle slides up and down and changes only
    // its opacity; the vertical lock holds y in the same way.
    if (m_moveOption & FixedHorizontal)
        p.setX(m_pos.x());
    if (m_moveOption & FixedVertical)
        p.setY(m_pos.y());
    // Answered at once by the strip (direct connection), which may change p.x.
    emit requestPointCorrect(&p, m_pos);
    // Assigned only after the strip has answered: it tells the moving handle from the others by
    // comparing their positions with the old one, which must still be in place until then.
    m_pos = p;
    updateColor();
    emit moved(p);
    // The widget goes to the corrected position, which may differ from where the cursor asked it
    // to be.
    placeWidget();
}

void GradientPoint::placeWidget()
{
    // Qualified because move in this class takes a unit position, while this one takes pixels in
    // the strip.
    QWidget::move(m_matrix.map(m_pos).toPoint());
}

// Shifts a wanted handle centre so that the whole handle stays within the strip. Its left edge
// then runs from 0 to width - SIZE, exactly the range that scaleMatrix maps to 0..1. Without a
// parent the point is returned as it is.
QPoint GradientPoint::limitedPoint(const QPoint &p)
{
    QPoint c = p;
    QWidget *strip = parentWidget();
    if (!strip)
        return c;
    QRect handle(0, 0, SIZE, SIZE);
    handle.moveCenter(c);
    const QRect area = strip->rect();
    if (area.top() >= handle.top())
        c.ry() += area.top() - handle.top();
    if (handle.bottom() >= area.bottom())
        c.ry() -= handle.bottom() - area.bottom();
    if (area.left() >= handle.left())
        c.rx() += area.left() - handle.left();
    if (handle.right() >= area.right())
        c.rx() -= handle.right() - area.right();
    return c;
}

void GradientPoint::areaResized(QSize size)
{
    // Only the matrix changes; the unit position stays, so resizing the strip moves the widget but
    // never the stop itself.
    m_matrix = scaleMatrix(size);
    placeWidget();
    emit updated();
}

void GradientPoint::chooseColor()
{
    // The toolkit supplies the dialog as a function that may be absent, in which case the colour
    // stays. An alpha picked in the dialog has no effect, because setColor derives it from the
    // height.
    const LTColorFieldDialogFunction ask = colorFieldDialogFunction();
    QColor chosen;
    // A cancelled dialog leaves the colour as it was.
    if (ask && ask(m_color, nullptr, &chosen) && chosen.isValid())
        setColor(chosen);
    window()->show();
    update();
    emit updated();
}

void GradientPoint::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The right button ends here and is not passed on to the base class, so it neither starts
        // a drag nor reaches the strip.
        OVUserPrompts::execMenu(m_menu, event->globalPos());
        return;
    }
    QWidget::mousePressEvent(event);
}

void GradientPoint::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setState(Dragged, false);
    QWidget::mouseReleaseEvent(event);
}

void GradientPoint::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Accepted in both kinds, so that a double-click on a handle never reaches the strip.
    if (event->button() == Qt::LeftButton && m_typeValue == ColorAndAlpha)
        chooseColor();
    event->accept();
}

void GradientPoint::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // A strip no wider (or higher) than a handle leaves no room to move in: dividing by its
    // zero or negative scale would give positions that are not numbers.
    if (m_matrix.m11() <= 0 || m_matrix.m22() <= 0) {
        event->accept();
        return;
    }
    // The event position is relative to the handle; adding pos() gives strip coordinates. The
    // cursor is then taken as the handle's centre, so a handle caught at its rim jumps under the
    // cursor.
    const QPoint cursor = limitedPoint(pos() + event->pos());
    QRect handle(0, 0, SIZE, SIZE);
    handle.moveCenter(cursor);
    // The inverse of placeWidget: in a strip 210 wide with a SIZE of 10, a left edge at 50 gives
    // 50 / 200 = 0.25.
    const QPointF position(handle.left() / m_matrix.m11(), handle.top() / m_matrix.m22());
    // Set on the first movement and not on the press, so a plain click does not show the dragged
    // look.
    setState(Dragged, true);
    move(position);
    // Sent after the move, so the strip rebuilds its curve from the corrected position.
    emit updated();
    event->accept();
}

void GradientPoint::enterEvent(QEvent *event)
{
    setState(Hovered, true);
    QWidget::enterEvent(event);
}

void GradientPoint::leaveEvent(QEvent *event)
{
    setState(Hovered, false);
    QWidget::leaveEvent(event);
}

void GradientPoint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    // Painted opaque, otherwise the handle of a fully transparent stop could not be seen.
    fill.setAlpha(255);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const QRect core = rect().adjusted(3, 3, -3, -3);
    // Tested before the hover state, since a handle being dragged normally lies under the cursor
    // and has both flags.
    if (m_state & Dragged) {
        painter.setPen(handlePen(fill));
        painter.setBrush(Qt::white);
        painter.drawEllipse(inner);
        painter.setPen(handlePen(DARK_MASK));
        painter.drawEllipse(inner);
        painter.setPen(QPen(fill));
        painter.setBrush(fill);
        painter.drawEllipse(core);
        painter.setBrush(DARK_MASK);
        painter.drawEllipse(core);
    } else if (m_state & Hovered) {
        painter.setPen(handlePen(Qt::black));
        painter.setBrush(fill);
        painter.drawEllipse(inner);
        painter.setBrush(DARK_MASK);
        painter.drawEllipse(inner);
    } else {
        painter.setPen(handlePen(Qt::black));
        painter.setBrush(fill);
        painter.drawEllipse(inner);
    }
}

// --- GradientBuilderWidget ---

GradientBuilderWidget::GradientBuilderWidget(GradientPoint::TypeValue type, QWidget *parent)
    : QWidget(parent)
    , m_typeValue(type)
{
    setFixedHeight(DEFAULT_FIXED_SIZE);
    m_scale = scaleMatrix(size());
    // Starts with an opaque stop at the left (y = 0, alpha 1) and a transparent one at the right
    // (y = 1, alpha 0).
    addPoint(QPointF(0, 0));
    addPoint(QPointF(1, 1));
    m_curve = Interpolant(positionPoints());
}

GradientPoint *GradientBuilderWidget::addPoint(const QPointF &pos)
{
    auto *handle = new GradientPoint(m_typeValue, this);
    // Gives the handle its scale before it is moved, since placing it needs the matrix. The
    // updated signal sent here reaches nobody yet.
    handle->areaResized(size());
    // Not connected yet: a new handle is placed without correction and without signals.
    handle->move(pos);
    handle->show();
    // Has to remain a direct call in the same thread: the handle passes a pointer to a local
    // variable and reads the answer as soon as the signal returns.
    connect(handle, &GradientPoint::requestPointCorrect, this,
        &GradientBuilderWidget::on_movedPointCorrect);
    connect(handle, &GradientPoint::removeRequest, this, &GradientBuilderWidget::on_RemovePoint);
    connect(handle, &GradientPoint::updated, this, &GradientBuilderWidget::on_Updated);
    connect(this, &GradientBuilderWidget::onResize, handle, &GradientPoint::areaResized);
    connect(handle, &GradientPoint::moved, this, &GradientBuilderWidget::itemMoved);
    connect(handle, &GradientPoint::colorChanged, this, &GradientBuilderWidget::itemColorChanged);
    m_handles.append(handle);
    // The curve takes the positions in list order, so sorting comes before building it. itemAdded
    // is sent last, when list and curve agree.
    sortHandles();
    if (m_handles.size() > 1)
        m_curve = Interpolant(positionPoints());
    emit itemAdded();
    return handle;
}

GradientPoint *GradientBuilderWidget::addPoint(const ColorPoint &stop)
{
    GradientPoint *handle = addPoint(stop.pos);
    // The handle is placed first because setColor takes the alpha from its height. itemAdded has
    // already been sent at this point, so its listeners do not see the stop's colour and move bits
    // yet.
    handle->setColor(stop.color);
    handle->setMoveOption(stop.moveOption);
    return handle;
}

void GradientBuilderWidget::sortHandles()
{
    std::sort(m_handles.begin(), m_handles.end(), gradientPointLessThen);
}

QList<ColorPoint> GradientBuilderWidget::points() const
{
    // Movement constraints are not reported: each stop comes out as MoveFree, even an end point.
    QList<ColorPoint> stops;
    for (GradientPoint *handle : m_handles)
        stops << ColorPoint(handle->posF(), handle->color(), GradientPoint::MoveFree);
    return stops;
}

QList<QPointF> GradientBuilderWidget::positionPoints() const
{
    QList<QPointF> positions;
    for (GradientPoint *handle : m_handles)
        positions << handle->posF();
    return positions;
}

void GradientBuilderWidget::setPoints(const QList<ColorPoint> &stops)
{
    reset();
    for (const ColorPoint &stop : stops)
        addPoint(stop);
    if (m_handles.size() > 1) {
        sortHandles();
        // Done after all stops are in and sorted, since only then are the outermost two known.
        // Their stored move bits give way to those of an end point.
        m_handles.first()->setTypePoint(GradientPoint::EndPoint);
        m_handles.last()->setTypePoint(GradientPoint::EndPoint);
    }
    update();
}

void GradientBuilderWidget::setPoints(const QList<QPointF> &positions)
{
    reset();
    for (const QPointF &position : positions)
        addPoint(position);
    // Fewer than two positions leave a handle without end points, and the curve stays the one
    // built before.
    if (m_handles.size() < 2)
        return;
    sortHandles();
    m_handles.first()->setTypePoint(GradientPoint::EndPoint);
    m_handles.last()->setTypePoint(GradientPoint::EndPoint);
    update();
}

void GradientBuilderWidget::reset()
{
    const QList<GradientPoint *> handles = m_handles;
    // Emptied before the handles are taken apart, so that nothing called meanwhile finds one that
    // is about to go. The curve is not cleared: alphaAt goes on answering from the last one.
    m_handles.clear();
    // Deleted later: the handle whose own signal led here may still be in its handler.
    for (GradientPoint *handle : handles) {
        handle->hide();
        // Both directions are cut, because until the event loop deletes it a handle could still
        // send signals here or receive onResize.
        handle->disconnect(this);
        disconnect(this, nullptr, handle, nullptr);
        handle->deleteLater();
    }
}

double GradientBuilderWidget::alphaAt(double x) const
{
    // The curve runs in strip coordinates, where y grows downwards, hence the inversion. The
    // result is not limited to 0..1 here.
    return 1.0 - m_curve.valuePointAt(x);
}

QPointF GradientBuilderWidget::pointAt(double x) const
{
    return QPointF(x, alphaAt(x));
}

void GradientBuilderWidget::updateGradient(QGradient *gradient) const
{
    if (!gradient)
        return;
    // Adds to the stops the gradient already has and replaces only one at the same position; pass
    // a fresh gradient to get just these.
    for (const ColorPoint &stop : points())
        gradient->setColorAt(stop.pos.x(), stop.color);
}

bool GradientBuilderWidget::testEqualPoints(const QPointF &newPos, const QPointF &oldPos) const
{
    for (GradientPoint *handle : m_handles) {
        // The moving handle is recognised by its old position, as it has not taken the new one
        // yet; without this test it would collide with itself on short moves.
        if (handle->posF() != oldPos && equalsRealValues(handle->posF().x(), newPos.x()))
            return true;
    }
    return false;
}

QPointF GradientBuilderWidget::correctPoint(const QPointF &newPos, const QPointF &oldPos) const
{
    const double delta = newPos.x() - oldPos.x();
    QPointF result = newPos;
    for (GradientPoint *handle : m_handles) {
        const QPointF other = handle->posF();
        if (other == oldPos || !equalsRealValues(other.x(), newPos.x()))
            continue;
        // The stop is put back on the side it came from: moving from 0.40 to 0.49 with a neighbour
        // at 0.50, it gets 0.50 - 0.015 = 0.485. Each neighbour is compared with the requested x,
        // so if several are close the last in the list decides.
        if (delta > 0)
            result.setX(other.x() - MinimumStopDistance);
        else if (delta < 0)
            result.setX(other.x() + MinimumStopDistance);
    }
    return result;
}

void GradientBuilderWidget::on_movedPointCorrect(QPointF *newPos, QPointF oldPos)
{
    // A purely vertical move needs no correction, and without a direction correctPoint could not
    // choose a side.
    if (!newPos || newPos->x() == oldPos.x())
        return;
    // Handles packed closer than twice the distance can push the stop back and forth without
    // end; after as many corrections as there are handles, the stop keeps its old x.
    for (int corrections = 0; testEqualPoints(*newPos, oldPos); ++corrections) {
        // One correction can push the stop against another neighbour, so the result is tested
        // again. A correction that changes nothing would repeat for ever and also falls back to
        // the old x.
        const QPointF corrected = correctPoint(*newPos, oldPos);
        if (corrected == *newPos || corrections > m_handles.size()) {
            newPos->setX(oldPos.x());
            return;
        }
        *newPos = corrected;
    }
}

void GradientBuilderWidget::on_RemovePoint()
{
    // Works only as a slot, because the handle is found through sender(); called directly it finds
    // none and does nothing. The list test ignores a handle that was already removed.
    auto *handle = qobject_cast<GradientPoint *>(sender());
    if (!handle || !m_handles.contains(handle))
        return;
    m_handles.removeAll(handle);
    handle->hide();
    disconnect(this, nullptr, handle, nullptr);
    // Deleted later because the request comes from the handle's own menu, whose code may still be
    // running.
    handle->deleteLater();
    // With two handles, deleting one leaves a single one, which on_Updated then clears as well, so
    // the strip ends up empty.
    on_Updated();
    update();
    emit itemRemoved();
}

void GradientBuilderWidget::on_Updated()
{
    if (m_handles.size() < 2) {
        reset();
        return;
    }
    // Rebuilt as a whole from the current positions; handle drags, colour choices and resizes all
    // arrive here through the updated signal.
    m_curve = Interpolant(positionPoints());
    update();
}

QPointF GradientBuilderWidget::updatedPoint(const QPoint &p) const
{
    // Divides by the full size and not by the handle scale, which brings the new handle roughly
    // under the cursor. At 105 in a strip 210 wide, x is 0.5; with a SIZE of 10 the handle's left
    // edge lands on 100 and its centre on 105.
    return QPointF(double(p.x()) / width(), double(p.y()) / height());
}

void GradientBuilderWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The height of the click sets the opacity too: near the top the new stop is almost opaque,
    // near the bottom almost transparent.
    addPoint(updatedPoint(event->pos()));
    update();
}

void GradientBuilderWidget::on_DrawGradientPreview(QPainter &painter)
{
    const QRect area = rect();
    // Runs from the left to the right edge, so a handle's x serves directly as the stop position
    // in 0..1.
    QLinearGradient gradient(area.topLeft(), area.topRight());
    for (GradientPoint *handle : qAsConst(m_handles)) {
        QColor color = handle->color();
        color.setAlphaF(1.0 - handle->posF().y());
        gradient.setColorAt(handle->posF().x(), color);
    }
    painter.fillRect(area, gradient);
}

void GradientBuilderWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage background
        = LTStyleConfig::instance()->value<QImage>(QStringLiteral("background"));
    // Drawn first, so that it shows through where the gradient is transparent. Without a
    // configured image the strip keeps what lies behind it.
    if (!background.isNull())
        painter.fillRect(rect(), QBrush(background));
    if (m_handles.size() < 2)
        return;
    on_DrawGradientPreview(painter);
    painter.setPen(QPen(
        QBrush(Qt::black), GradientPoint::LINE_WIDTH, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // The scale maps positions to the top left corners of handles; shifting the path by half a
    // handle makes it run through their centres.
    const qreal margin = GradientPoint::SIZE / 2;
    // The handles are children drawn over the strip: a repaint of the strip repaints them with
    // it. Asking them to repaint from here would repaint the strip under them again, without end.
    painter.drawPath(m_scale.map(m_curve.path).translated(margin, margin));
}

void GradientBuilderWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each handle takes the new scale and answers with updated, which rebuilds the curve. The
    // repaint asked for there is only scheduled, so m_scale, set right after, is current by the
    // time the path is drawn.
    emit onResize(size());
    m_scale = scaleMatrix(size());
}
