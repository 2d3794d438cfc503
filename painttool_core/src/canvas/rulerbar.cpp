#include "canvas/rulerbar.h"

#include "khv_checkedstream.h"
#include "ltui_styleconfig.h"
#include "vector/streambytes.h"

#include <QBuffer>
#include <QDataStream>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QtEndian>

#include <cmath>

const QColor RulerBar::INDICATOR_COLOR = QColor(236, 236, 236);

namespace {

// Large ticks are 100 ruler units apart, medium ones 50, small ones 10.
const double HighStepUnits = 100.0;

// The bytes a QDataStream in its default settings (big-endian, doubles at full precision) writes
// for a path of moves and lines, as the ticks are: the element count, each element's type and
// coordinates, the start of the current subpath (the last move's element) and the fill rule.
// Written without a device call for each value, since the ticks are thousands of elements; a null
// array for a path of other elements (or none), which the stream then writes itself.
QByteArray movesAndLinesBytes(const QPainterPath &path)
{
    const int count = path.elementCount();
    if (path.isEmpty() || count <= 0)
        return QByteArray();
    QByteArray bytes;
    bytes.reserve(4 + count * 20 + 8);
    kh_vector::StreamBytes out(bytes);
    out << qint32(count);
    int subpathStart = 0;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &element = path.elementAt(i);
        if (element.type == QPainterPath::MoveToElement)
            subpathStart = i;
        else if (element.type != QPainterPath::LineToElement)
            return QByteArray();
        out << qint32(element.type) << element.x << element.y;
    }
    out << qint32(subpathStart) << qint32(path.fillRule());
    return bytes;
}

bool isFinite(const QTransform &t)
{
    const double values[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(),
        t.m32(), t.m33()};
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// A stored transform with no entry beyond a billion: the ruler's composition of five of them
// (and the divisor's scaling) then stays finite. And an affine one: the ruler only ever moves and
// scales along its axis, and under a projective transform (which only damaged bytes hold) the
// numbers bunch towards a limit inside the widget, so that the walk over them would never end.
bool isUsable(const QTransform &t)
{
    const double values[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(),
        t.m32(), t.m33()};
    for (double v : values)
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return false;
    return t.isAffine();
}

// Reads a painter path as QDataStream writes it (element count, then per element its type and
// two doubles, then the start of the current subpath and the fill rule) without building it: the
// ruler rebuilds its ticks for its own size, and Qt's own reader trusts the count.
bool skipPath(kh_vector::CheckedStream &in)
{
    qint32 count = 0;
    // 20 bytes an element, 8 for the two trailing ints.
    if (!in.readCount(count, 20))
        return false;
    if (count == 0)
        return true;
    // The elements are read as one block (the count fits the bytes left): the type, a big-endian
    // int, leads each 20-byte element; the coordinates are not looked at.
    QByteArray elements(int(qint64(count) * 20), Qt::Uninitialized);
    if (in.stream().readRawData(elements.data(), elements.size()) != elements.size()) {
        in.stream().setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    for (qint32 i = 0; i < count; ++i) {
        const qint32 type = qFromBigEndian<qint32>(elements.constData() + qint64(i) * 20);
        if (type < QPainterPath::MoveToElement || type > QPainterPath::CurveToDataElement) {
            in.fail();
            return false;
        }
    }
    qint32 subpathStart = 0;
    qint32 fillRule = 0;
    return in.read(subpathStart) && in.read(fillRule);
}

} // namespace

RulerBar::RulerBar(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_unit(UnitsOperation::defaultUnits())
    , m_gradient(LTStyleConfig::instance()->value<QLinearGradient>(
          QStringLiteral("gradientForRulers")))
{
    m_unit.setDPI(m_dpi);
    m_unitSteps.insert(Units::Pixels, 100);
    m_unitSteps.insert(Units::Inches, 1);
    m_unitSteps.insert(Units::Centimeters, 2);
    m_unitSteps.insert(Units::Millimeters, 20);
    m_unitSteps.insert(Units::Points, 100);
    m_unitSteps.insert(Units::Picas, 10);
    m_unitSteps.insert(Units::Percents, 10);
    m_divisors = {0.005, 0.01, 0.05, 0.1, 0.5, 1, 2, 4, 8};

    setMinimumSize(SIZE, SIZE);
    if (isHorizontal())
        setMaximumHeight(SIZE);
    else
        setMaximumWidth(SIZE);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_buffer = QImage(size(), QImage::Format_ARGB32);
    m_buffer.fill(Qt::transparent);
    serialize();
}

QTransform RulerBar::axisTranslation(double delta) const
{
    return isHorizontal() ? QTransform::fromTranslate(delta, 0) : QTransform::fromTranslate(0, delta);
}

QTransform RulerBar::axisScaling(double factor) const
{
    return isHorizontal() ? QTransform::fromScale(factor, 1) : QTransform::fromScale(1, factor);
}

QByteArray RulerBar::serialize()
{
    // While the path is the one the last state holds, its bytes are copied from that state
    // rather than written element by element.
    QByteArray previous;
    previous.swap(m_serializedState);
    {
        QDataStream out(&m_serializedState, QIODevice::WriteOnly);
        out << m_currentPosition;
        out << quint32(m_orientation);
        const int pathStart = int(out.device()->pos());
        if (m_pathLength >= 0) {
            out.writeRawData(previous.constData() + m_pathStart, m_pathLength);
        } else {
            const QByteArray pathBytes = movesAndLinesBytes(m_path);
            if (pathBytes.isNull())
                out << m_path;
            else
                out.writeRawData(pathBytes.constData(), pathBytes.size());
            m_pathLength = int(out.device()->pos()) - pathStart;
        }
        m_pathStart = pathStart;
        out << m_unit.toString();
        out << m_translateTransform << m_pos0Transform << m_scaleTransform << m_unitTransform
            << m_fullTransform << m_divisorTransform;
        out << m_documentSize;
    }
    emit serialized(m_serializedState);
    return m_serializedState;
}

void RulerBar::deserialize(QByteArray data)
{
    const QByteArray copy = data;
    QBuffer buffer;
    buffer.setData(copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&buffer);
    kh_vector::CheckedStream in(stream);

    double position = 0;
    quint32 orientation = 0;
    QString unitName;
    QTransform transforms[6];
    QSize documentSize;
    if (!in.read(position) || !in.read(orientation) || !skipPath(in) || !in.read(unitName))
        return;
    for (QTransform &t : transforms)
        if (!in.read(t))
            return;
    if (!in.read(documentSize))
        return;
    if (!std::isfinite(position) || std::fabs(position) > 1e9
        || (orientation != quint32(Qt::Horizontal) && orientation != quint32(Qt::Vertical)))
        return;
    for (const QTransform &t : transforms)
        if (!isUsable(t))
            return;

    m_currentPosition = position;
    m_unit = Unit(UnitsOperation::fromStringToEnum(unitName));
    m_unit.setDPI(m_dpi);
    m_translateTransform = transforms[0];
    m_pos0Transform = transforms[1];
    m_scaleTransform = transforms[2];
    m_unitTransform = transforms[3];
    m_fullTransform = transforms[4];
    m_divisorTransform = transforms[5];
    m_documentSize = documentSize;
    m_orientation = Qt::Orientation(orientation);
    // The ticks depend on the ruler's rectangle and orientation alone: a state read into a ruler
    // that has built them for both keeps them (and their bytes in the state) as they are.
    if (m_pathRect != rect() || m_pathOrientation != m_orientation)
        buildPath();
    setUnits(unitName);
    updateRuler();
}

int RulerBar::currentPos() const
{
    bool invertible = false;
    const QTransform inverse = m_fullTransform.inverted(&invertible);
    if (!invertible)
        return 0;
    const double value
        = alongAxis(inverse.map(QPointF(m_currentPosition, m_currentPosition)));
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return 0;
    return static_cast<int>(value);
}

double RulerBar::transformValue(double v) const
{
    return alongAxis(m_fullTransform.map(QPointF(v, v)));
}

double RulerBar::scaleFactor() const
{
    return isHorizontal() ? m_scaleTransform.m11() : m_scaleTransform.m22();
}

double RulerBar::distanceHighStepInPixels() const
{
    const QPointF p = (m_unitTransform * m_divisorTransform * m_scaleTransform)
                          .map(QPointF(HighStepUnits, HighStepUnits));
    return alongAxis(p);
}

double RulerBar::lowerDivisor(double v) const
{
    double result = v;
    for (double d : m_divisors)
        if (d < v)
            result = d;
    return result;
}

double RulerBar::upperDivisor(double v) const
{
    for (double d : m_divisors)
        if (d > v)
            return d;
    return v;
}

void RulerBar::setPos0(double pos0)
{
    const double offset = isHorizontal() ? m_translateTransform.dx() : m_translateTransform.dy();
    const double delta = pos0 - offset;
    if (!std::isfinite(delta))
        return;
    m_pos0Transform = axisTranslation(std::trunc(delta));
    updateRuler();
}

void RulerBar::setCurrentPos(double pos)
{
    m_currentPosition = pos;
    repaint();
}

void RulerBar::translate(int delta)
{
    m_translateTransform = axisTranslation(delta);
    updateRuler();
}

void RulerBar::scale(double scaleFactor)
{
    m_scaleTransform = axisScaling(scaleFactor / 100.0);
    updateRuler();
}

void RulerBar::resetPos0()
{
    m_pos0Transform = QTransform();
    updateRuler();
}

void RulerBar::setTransform(QTransform transform)
{
    m_fullTransform = transform;
    update();
}

void RulerBar::setUnits(QString sUnit)
{
    if (UnitsOperation::hasUnits(sUnit)) {
        const Units::UnitsType type = UnitsOperation::fromStringToEnum(sUnit);
        double factor = 1.0;
        if (type == Units::Percents) {
            const double side = isHorizontal() ? m_documentSize.width() : m_documentSize.height();
            factor = side / m_unitSteps.value(Units::Pixels) / m_unitSteps.value(Units::Percents);
        } else if (type != Units::Pixels && type != Units::Points) {
            factor = UnitsOperation::ratioBetweenUnits(
                         UnitsOperation::defaultUnits(), sUnit, m_dpi, m_dpi)
                     / m_unitSteps.value(Units::Pixels) * m_unitSteps.value(type);
        }
        // A factor of zero or less (Percents without a document size) would leave the ruler
        // without a scale: the previous unit stays.
        if (std::isfinite(factor) && factor > 0) {
            m_unitStep = m_unitSteps.value(type);
            m_unitTransform = axisScaling(factor);
            m_unit = Unit(type);
        }
    } else {
        m_unit = Unit(Units::Pixels);
    }
    m_unit.setDPI(m_dpi);
    updateRuler();
}

void RulerBar::setDPI(int DPI)
{
    if (DPI <= 0)
        return;
    m_dpi = DPI;
    setUnits(m_unit.toString());
}

void RulerBar::setDocumentSize(QSize size)
{
    m_documentSize = size;
}

void RulerBar::updateRuler()
{
    updateShowingAfterScale();
    updateFullTransform();
    m_dirty = true;
    update();
    serialize();
}

void RulerBar::updateShowingAfterScale()
{
    double distance = distanceHighStepInPixels();
    // Without a positive finite scale no divisor makes the ticks readable.
    if (!std::isfinite(distance) || distance <= 0)
        return;

    while (distance / 10 <= 5 && m_divisor != m_divisors.first()) {
        const double next = lowerDivisor(m_divisor);
        if (next == m_divisor)
            break;
        m_divisor = next;
        m_divisorTransform = axisScaling(1.0 / m_divisor);
        distance = distanceHighStepInPixels();
    }
    while (distance / 10 >= 20 && m_divisor != m_divisors.last()) {
        double next = upperDivisor(m_divisor);
        if (next == m_divisor)
            break;
        if (m_unit == Units::Pixels) {
            const double step = m_unitStep / next;
            const double whole = std::trunc(step);
            if (step != whole && whole >= 1)
                next = m_unitStep / whole;
        }
        m_divisor = next;
        m_divisorTransform = axisScaling(1.0 / m_divisor);
        distance = distanceHighStepInPixels();
    }
}

void RulerBar::updateFullTransform()
{
    m_fullTransform = m_unitTransform * m_divisorTransform * m_scaleTransform
                      * m_translateTransform * m_pos0Transform;
}

void RulerBar::buildPath()
{
    m_pathLength = -1;
    m_path = QPainterPath();
    const int n = length() * 16;
    const QRect r = rect();
    m_pathRect = r;
    m_pathOrientation = m_orientation;
    for (int x = 0; x <= n; x += 10) {
        const int tick = x % 100 == 0 ? 16 : (x % 50 == 0 ? 5 : 3);
        for (int sign : {1, -1}) {
            const int at = sign * x;
            if (isHorizontal()) {
                m_path.moveTo(at, r.bottom());
                m_path.lineTo(at, r.bottom() - tick);
            } else {
                m_path.moveTo(r.right(), at);
                m_path.lineTo(r.right() - tick, at);
            }
        }
    }
}

QVector<RulerBar::Caption> RulerBar::captions() const
{
    QVector<Caption> result;
    const double start = transformValue(0);
    const double step = transformValue(HighStepUnits) - start;
    // The walks need a forward scale; numbers closer than a pixel could not be read anyway.
    // A start beyond a billion pixels is a damaged offset; the walk would not reach the widget.
    if (!std::isfinite(start) || std::fabs(start) > 1e9 || !std::isfinite(step) || step < 1.0)
        return result;
    const double end = length();

    // Upward from the first numbered tick at or after the widget's start.
    double i = std::max(0.0, std::ceil(-start / step) - 1);
    for (;; i += 1) {
        const double p = transformValue(i * HighStepUnits);
        if (p < 0)
            continue;
        if (p > end)
            break;
        result.append({p, i * valueStep()});
    }
    // Downward from the last numbered tick at or before the widget's end.
    i = std::min(0.0, std::floor((end - start) / step) + 1);
    for (;; i -= 1) {
        const double p = transformValue(i * HighStepUnits);
        if (p > end)
            continue;
        if (p < 0)
            break;
        result.append({p, i * valueStep()});
    }
    return result;
}

void RulerBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_dirty) {
        m_buffer.fill(Qt::transparent);
        QPainter painter(&m_buffer);
        const QRect r = rect();
        m_gradient.setStart(r.topLeft());
        m_gradient.setFinalStop(isHorizontal() ? r.bottomLeft() : r.topRight());
        painter.fillRect(m_buffer.rect(), QBrush(m_gradient));
        painter.setPen(QPen(QBrush(QColor(56, 56, 56, 255)), 1, Qt::SolidLine, Qt::SquareCap,
            Qt::BevelJoin));
        QFont font(QStringLiteral("Serif"));
        font.setPointSize(8);
        painter.setFont(font);
        const double axisScale = isHorizontal() ? m_fullTransform.m11() : m_fullTransform.m22();
        if (isFinite(m_fullTransform) && axisScale != 0)
            painter.drawPath(m_fullTransform.map(m_path));
        drawCaptions(&painter);
        m_dirty = false;
    }
    QPainter painter(this);
    painter.drawImage(rect(), m_buffer);
    drawIndicatorCurrentPos(&painter);
}

void RulerBar::drawCaptions(QPainter *painter)
{
    for (const Caption &caption : captions())
        drawCaption(painter, caption.pos, caption.value);
}

void RulerBar::drawCaption(QPainter *painter, double pos, double value)
{
    QString text = QString::number(value, 'g', 6);
    if (isVertical()) {
        QString stacked;
        for (const QChar c : text) {
            stacked.append(c);
            stacked.append(QLatin1Char('\n'));
        }
        text = stacked;
    }
    painter->drawText(rectForText(pos, value, painter), Qt::TextWrapAnywhere, text);
}

QRect RulerBar::rectForText(double pos, double value, QPainter *painter)
{
    QString text = QString::number(value, 'g', 6);
    if (isVertical()) {
        QString stacked;
        for (const QChar c : text) {
            stacked.append(c);
            stacked.append(QLatin1Char('\n'));
        }
        text = stacked;
    }
    const QSize textSize
        = painter->fontMetrics().size(Qt::TextShowMnemonic, text);
    QRect box(QPoint(0, 0), textSize);
    const QRect r = rect();
    if (isHorizontal())
        box.moveBottomLeft(QPoint(static_cast<int>(pos) + 1, r.bottom() - 1));
    else
        box.moveTopRight(QPoint(r.right() - 5, static_cast<int>(pos)));
    return box;
}

void RulerBar::drawIndicatorCurrentPos(QPainter *painter)
{
    if (!std::isfinite(m_currentPosition) || std::fabs(m_currentPosition) > 1e9)
        return;
    painter->setPen(INDICATOR_COLOR);
    const int pos = static_cast<int>(m_currentPosition);
    const QRect r = rect();
    if (isHorizontal())
        painter->drawLine(pos, r.bottom(), pos, r.bottom() - SIZE);
    else
        painter->drawLine(r.right(), pos, r.right() - SIZE, pos);
}

void RulerBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_buffer = QImage(event->size(), QImage::Format_ARGB32);
    m_buffer.fill(Qt::transparent);
    buildPath();
    m_dirty = true;
}

void RulerBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit rightMouseClicked(mapToGlobal(event->pos()));
    QWidget::mousePressEvent(event);
}
