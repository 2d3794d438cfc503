#pragma once

// Measuring units of the paint editor: the unit names, a unit with its resolution, and the
// conversions between units at a resolution. Used by the rulers, the guides and the grid, and by
// every setting that takes a length in a unit. Names are case-sensitive; a name outside the table
// converts as Pixels. Points are screen points (they convert like pixels); Percents mean something
// only on the rulers, relative to the document size. Static data is filled on first use from the
// GUI thread.

#include <QMap>
#include <QString>
#include <QStringList>

namespace Units {
enum UnitsType {
    Pixels = 0,
    Inches = 1,
    Centimeters = 2,
    Millimeters = 3,
    Points = 4,
    Picas = 5,
    Percents = 6
};
} // namespace Units

// A unit name with the resolution its conversions use (96 dpi until setDPI).
class Unit
{
public:
    explicit Unit(const QString &name = QString());
    explicit Unit(Units::UnitsType type);

    QString toString() const { return m_name; }
    Units::UnitsType toEnum() const;
    bool operator==(Units::UnitsType type) const { return toEnum() == type; }
    // Whether the name is one of the table's.
    bool isValid() const;
    void setDPI(int dpi) { m_dpi = dpi; }
    // The resolution, truncated to int.
    int DPI() const { return static_cast<int>(m_dpi); }

private:
    QString m_name;
    double m_dpi = 96.0;
};

class UnitsOperation
{
public:
    static constexpr double CentimetersPerInch = 2.54;
    static constexpr double MillimetersPerInch = 25.4;
    static constexpr double PicasPerInch = 6.0;

    // "Pixels".
    static QString defaultUnits();
    static void initMapIfNotInit();
    // The name of type; empty for a value outside the table.
    static QString fromEnumToString(Units::UnitsType type);
    // The value of name; Pixels for a name outside the table.
    static Units::UnitsType fromStringToEnum(const QString &name);
    static bool hasUnits(const QString &name);
    // Every name but "Percents", in name order.
    static QStringList allUnits();

    static double convertValueToPixels(double value, const QString &unit, double dpi);
    static double convertValueFromPixels(double value, const QString &unit, double dpi);
    static double convertValue(
        double value, const QString &from, const QString &to, double dpiFrom, double dpiTo);
    static double convertValue(double value, const Unit &from, const Unit &to);
    // How many a make one b (with a "Pixels": pixels per b).
    static double ratioBetweenUnits(const QString &a, const QString &b, double dpiA, double dpiB);
    static double ratioBetweenUnits(const Unit &a, const Unit &b);
    static double convertValueToInches(double value, const QString &unit, double dpi);
    static double convertValueFromInches(double value, const QString &unit, double dpi);

private:
    static QMap<QString, Units::UnitsType> m_unitsMap;
};
