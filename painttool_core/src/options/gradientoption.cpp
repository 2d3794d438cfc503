/*
 * Carries colour stops between gradient strips, a stored copy, a data stream and a shared model,
 * and keeps two combo boxes in step with a gradient's type and spread. An edit in a strip becomes
 * changed(), which changePoints answers by pushing the first live strip's stops to the model. A
 * push from the model arrives in updateItem, which cuts that link while the strips are rebuilt.
 * For the styles, the translated names join enum and row: a picked name is looked up for its enum
 * value, a stored value for its row.
 */
#include "options/gradientoption.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>

// --- GradientOption ---

GradientOption::GradientOption(GradientPoint::TypeValue type, const QString &name, QObject *parent)
    : Option(name, parent)
    , m_typeValue(type)
{
    connectChangedToModel();
    // ColorPoint replaces the y passed in by 1 - alphaF, here 1 - 1 = 0, so both stored stops
    // start opaque.
    m_stops << ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 255), GradientPoint::MoveFree)
            << ColorPoint(QPointF(1, 0), QColor(255, 255, 255, 255), GradientPoint::MoveFree);
}

void GradientOption::connectChangedToModel()
{
    // The connection handle is kept so that updateItem can cut this one link and leave other
    // listeners of changed() connected.
    m_changedToModel = connect(this, &GradientOption::changed, this, &GradientOption::changePoints);
}

QWidget *GradientOption::makeWidget()
{
    auto *strip = new GradientBuilderWidget(m_typeValue, nullptr);
    // The QPointer turns null when the strip is destroyed but its entry stays in the list, so the
    // loops over m_widgets test each one.
    m_widgets.append(strip);
    connect(strip, &GradientBuilderWidget::itemAdded, this, &GradientOption::changed);
    connect(strip, &GradientBuilderWidget::itemRemoved, this, &GradientOption::changed);
    connect(strip, &GradientBuilderWidget::itemColorChanged, this, &GradientOption::changed);
    connect(strip, &GradientBuilderWidget::itemMoved, this, &GradientOption::itemMove);
    registerCreatedWidget(strip);
    return strip;
}

void GradientOption::setPoints(const QList<ColorPoint> &list)
{
    m_stops = list;
    // Works on a copy: the rebuild emits changed(), and a slot that calls makeWidget would
    // otherwise alter the list during the loop.
    const QList<QPointer<GradientBuilderWidget>> strips = m_widgets;
    for (const QPointer<GradientBuilderWidget> &strip : strips) {
        if (strip)
            strip->setPoints(list);
    }
}

QList<ColorPoint> GradientOption::points() const
{
    for (const QPointer<GradientBuilderWidget> &strip : m_widgets) {
        if (strip)
            return strip->points();
    }
    return {};
}

QPointF GradientOption::pointAt(double x) const
{
    for (const QPointer<GradientBuilderWidget> &strip : m_widgets) {
        if (strip)
            return strip->pointAt(x);
    }
    return QPointF(0, 0);
}

double GradientOption::alphaAt(double x) const
{
    for (const QPointer<GradientBuilderWidget> &strip : m_widgets) {
        if (strip)
            return strip->alphaAt(x);
    }
    return 0.0;
}

void GradientOption::updateItem(const QList<ColorPoint> &list)
{
    // A rebuild adds handles one by one, so with the link up changePoints would push partly built
    // lists back to the model. Other listeners still hear changed().
    disconnect(m_changedToModel);
    setPoints(list);
    // Qt calls slots in connection order, so after this changePoints runs behind slots that were
    // connected earlier.
    connectChangedToModel();
}

void GradientOption::changePoints()
{
    setModelValue(points());
}

void GradientOption::itemMove(QPointF)
{
    emit changed();
}

void GradientOption::serialize(QDataStream *stream) const
{
    // The test is for a live strip, not for an empty list: a strip whose handles were all removed
    // must be written as 0 stops instead of falling back to m_stops.
    bool hasStrip = false;
    for (const QPointer<GradientBuilderWidget> &strip : m_widgets)
        hasStrip = hasStrip || !strip.isNull();
    const QList<ColorPoint> stops = hasStrip ? points() : m_stops;
    *stream << quint32(stops.size());
    for (const ColorPoint &stop : stops)
        *stream << stop;
}

QList<ColorPoint> GradientOption::readStops(QDataStream *stream, bool *countRead)
{
    QList<ColorPoint> stops;
    quint32 count = 0;
    *stream >> count;
    const bool haveCount = stream->status() == QDataStream::Ok;
    if (countRead)
        *countRead = haveCount;
    if (!haveCount)
        return stops;
    // Never more stops than the bytes left can hold, whatever the count says.
    if (QIODevice *device = stream->device()) {
        // With 100 bytes left, 100 / 31 gives 3, so a count of 1000 is cut to 3 before the loop
        // starts.
        const qint64 fit = device->bytesAvailable() / MinimumStopBytes;
        count = quint32(std::min<qint64>(count, fit));
    }
    for (quint32 i = 0; i < count && !stream->atEnd(); ++i) {
        ColorPoint stop;
        *stream >> stop;
        // A stop cut off by the end of the stream is not kept.
        if (stream->status() != QDataStream::Ok)
            break;
        // Must come before the clamp, which lets a NaN through because its comparisons are false.
        // The whole stop has been read by now, so skipping it leaves the stream at the next one.
        if (!std::isfinite(stop.pos.x()) || !std::isfinite(stop.pos.y()))
            continue;
        stop.pos.setX(std::clamp(stop.pos.x(), 0.0, 1.0));
        stop.pos.setY(std::clamp(stop.pos.y(), 0.0, 1.0));
        stops << stop;
    }
    return stops;
}

void GradientOption::deserialize(QDataStream *stream)
{
    bool countRead = false;
    const QList<ColorPoint> stops = readStops(stream, &countRead);
    // A count of 0 passes this test and empties the option.
    if (!countRead)
        return;
    m_stops = stops;
    // Unlike updateItem, this leaves the link to the model up, so the changed() signals of live
    // strips carry the loaded stops there.
    setPoints(m_stops);
}

// --- GradientStylesOption ---

GradientStylesOption::GradientStylesOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_typeOption(new ComboBoxOption(tr("Type"), this))
    , m_modeOption(new ComboBoxOption(tr("Mode"), this))
{
    // Rows are found by their translated text, so the names within one map must differ from each
    // other.
    m_typeNames.insert(QGradient::LinearGradient, tr("Linear"));
    m_typeNames.insert(QGradient::RadialGradient, tr("Radial"));
    m_spreadNames.insert(QGradient::PadSpread, tr("Pad"));
    m_spreadNames.insert(QGradient::RepeatSpread, tr("Repeat"));
    m_spreadNames.insert(QGradient::ReflectSpread, tr("Reflect"));
    // In key order: "Reflect" (1) comes before "Repeat" (2).
    for (const QString &typeName : qAsConst(m_typeNames))
        m_typeOption->addValue(typeName, QVariant(), false);
    for (const QString &spreadName : qAsConst(m_spreadNames))
        m_modeOption->addValue(spreadName, QVariant(), false);
    m_currentType = QGradient::LinearGradient;
    m_currentSpread = QGradient::PadSpread;
    // Runs before the boxes are connected below, so choosing the initial rows raises no changed().
    updateView();
    addSuboption(m_typeOption);
    addSuboption(m_modeOption);
    connect(m_typeOption, qOverload<QString>(&ComboBoxOption::valueChanged), this,
        &GradientStylesOption::onTypeChanged);
    connect(m_modeOption, qOverload<QString>(&ComboBoxOption::valueChanged), this,
        &GradientStylesOption::onSpreadChanged);
}

void GradientStylesOption::setType(QGradient::Type t)
{
    // Stored before the box moves, since updateView reads the member to find the row.
    m_currentType = t;
    updateView();
}

void GradientStylesOption::setSpread(QGradient::Spread s)
{
    m_currentSpread = s;
    updateView();
}

void GradientStylesOption::updateView()
{
    const QString typeName = m_typeNames.value(m_currentType);
    for (int row = 0; row < m_typeOption->count(); ++row) {
        if (m_typeOption->itemText(row) == typeName) {
            m_typeOption->setCurrentIndex(row);
            break;
        }
    }
    const QString spreadName = m_spreadNames.value(m_currentSpread);
    for (int row = 0; row < m_modeOption->count(); ++row) {
        if (m_modeOption->itemText(row) == spreadName) {
            m_modeOption->setCurrentIndex(row);
            break;
        }
    }
}

// A name missing from the map leaves the type as it was, yet changed() is still emitted.
void GradientStylesOption::onTypeChanged(QString typeName)
{
    for (auto entry = m_typeNames.constBegin(); entry != m_typeNames.constEnd(); ++entry) {
        if (entry.value() == typeName) {
            m_currentType = entry.key();
            break;
        }
    }
    updateView();
    emit changed();
}

void GradientStylesOption::onSpreadChanged(QString spreadName)
{
    for (auto entry = m_spreadNames.constBegin(); entry != m_spreadNames.constEnd(); ++entry) {
        if (entry.value() == spreadName) {
            m_currentSpread = entry.key();
            break;
        }
    }
    updateView();
    emit changed();
}
