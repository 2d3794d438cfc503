/*
 * Converts lengths between named units, using pixels as the common step for convertValue and
 * inches for a second, separate pair of functions. Each conversion first turns the unit name into
 * an enum value through one static map, filled by whichever lookup comes first. Unit objects hold
 * just a name and a resolution and delegate to the same functions.
 */
#include "base/units.h"

QMap<QString, Units::UnitsType> UnitsOperation::m_unitsMap;

Unit::Unit(const QString &name)
    : m_name(name)
{ }

Unit::Unit(Units::UnitsType type)
    : m_name(UnitsOperation::fromEnumToString(type))
{ }

Units::UnitsType Unit::toEnum() const
{
    // An unknown name compares equal to Units::Pixels here while isValid() is false, so check
    // isValid() to tell the two apart.
    return UnitsOperation::fromStringToEnum(m_name);
}

bool Unit::isValid() const
{
    return UnitsOperation::hasUnits(m_name);
}

QString UnitsOperation::defaultUnits()
{
    return QStringLiteral("Pixels");
}

void UnitsOperation::initMapIfNotInit()
{
    // A filled map marks the setup as done, so every function that reads the map must call this
    // first.
    if (!m_unitsMap.isEmpty())
        return;
    m_unitsMap.insert(QStringLiteral("Pixels"), Units::Pixels);
    m_unitsMap.insert(QStringLiteral("Inches"), Units::Inches);
    m_unitsMap.insert(QStringLiteral("Centimeters"), Units::Centimeters);
    m_unitsMap.insert(QStringLiteral("Millimeters"), Units::Millimeters);
    m_unitsMap.insert(QStringLiteral("Points"), Units::Points);
    m_unitsMap.insert(QStringLiteral("Picas"), Units::Picas);
    m_unitsMap.insert(QStringLiteral("Percents"), Units::Percents);
}

QString UnitsOperation::fromEnumToString(Units::UnitsType type)
{
    initMapIfNotInit();
    // The map is keyed by name, so the reverse lookup is a linear scan over its seven entries.
    for (auto it = m_unitsMap.cbegin(); it != m_unitsMap.cend(); ++it)
        if (it.value() == type)
            return it.key();
    return QString();
}

Units::UnitsType UnitsOperation::fromStringToEnum(const QString &name)
{
    initMapIfNotInit();
    return m_unitsMap.value(name, Units::Pixels);
}

bool UnitsOperation::hasUnits(const QString &name)
{
    initMapIfNotInit();
    return m_unitsMap.contains(name);
}

QStringList UnitsOperation::allUnits()
{
    initMapIfNotInit();
    QStringList names;
    for (auto it = m_unitsMap.cbegin(); it != m_unitsMap.cend(); ++it)
        if (it.value() != Units::Percents)
            names.append(it.key());
    return names;
}

double UnitsOperation::convertValueToPixels(double value, const QString &unit, double dpi)
{
    switch (fromStringToEnum(unit)) {
    case Units::Inches:
        return value * dpi;
    case Units::Centimeters:
        // At 96 dpi, 5.08 cm gives 5.08 * 96 / 2.54 = 192 pixels.
        return value * dpi / CentimetersPerInch;
    case Units::Millimeters:
        return value * dpi / MillimetersPerInch;
    case Units::Picas:
        return value * dpi / PicasPerInch;
    case Units::Pixels:
    case Units::Points:
    case Units::Percents:
        break;
    }
    return value;
}

double UnitsOperation::convertValueFromPixels(double value, const QString &unit, double dpi)
{
    // Mirrors convertValueToPixels case by case; change both together or round trips drift. The
    // dpi is a divisor here and must not be zero for the physical units.
    switch (fromStringToEnum(unit)) {
    case Units::Inches:
        return value / dpi;
    case Units::Centimeters:
        return value / dpi * CentimetersPerInch;
    case Units::Millimeters:
        return value / dpi * MillimetersPerInch;
    case Units::Picas:
        return value / dpi * PicasPerInch;
    case Units::Pixels:
    case Units::Points:
    case Units::Percents:
        break;
    }
    return value;
}

double UnitsOperation::convertValue(
    double value, const QString &from, const QString &to, double dpiFrom, double dpiTo)
{
    // Each side uses its own resolution: 1 inch at 96 dpi becomes 96 pixels, then 0.5 inch at 192
    // dpi. Pixels to Pixels ignores both.
    return convertValueFromPixels(convertValueToPixels(value, from, dpiFrom), to, dpiTo);
}

double UnitsOperation::convertValue(double value, const Unit &from, const Unit &to)
{
    return convertValue(value, from.toString(), to.toString(), from.DPI(), to.DPI());
}

double UnitsOperation::ratioBetweenUnits(
    const QString &a, const QString &b, double dpiA, double dpiB)
{
    // The reciprocal turns "b per a" into "a per b": from Pixels to Inches at 96 dpi, 1 converts
    // to 1/96, so the result is 96.
    return 1.0 / convertValue(1.0, a, b, dpiA, dpiB);
}

double UnitsOperation::ratioBetweenUnits(const Unit &a, const Unit &b)
{
    return 1.0 / convertValue(1.0, a, b);
}

double UnitsOperation::convertValueToInches(double value, const QString &unit, double dpi)
{
    // Only Pixels and Points depend on dpi; the physical units divide by a fixed factor, so 3
    // picas are 0.5 inch at any resolution. Percents pass through unchanged.
    switch (fromStringToEnum(unit)) {
    case Units::Pixels:
    case Units::Points:
        return value / dpi;
    case Units::Centimeters:
        return value / CentimetersPerInch;
    case Units::Millimeters:
        return value / MillimetersPerInch;
    case Units::Picas:
        return value / PicasPerInch;
    case Units::Inches:
    case Units::Percents:
        break;
    }
    return value;
}

double UnitsOperation::convertValueFromInches(double value, const QString &unit, double dpi)
{
    // The inverse of convertValueToInches: 0.5 inch gives 48 pixels at 96 dpi, or 3 picas whatever
    // the dpi.
    switch (fromStringToEnum(unit)) {
    case Units::Pixels:
    case Units::Points:
        return value * dpi;
    case Units::Centimeters:
        return value * CentimetersPerInch;
    case Units::Millimeters:
        return value * MillimetersPerInch;
    case Units::Picas:
        return value * PicasPerInch;
    case Units::Inches:
    case Units::Percents:
        break;
    }
    return value;
}
