/*
 * Checks version texts and orders them without converting any component to an integer, so long
 * components cannot overflow. compareVersionTexts validates both texts first and settles the order
 * there if either fails; otherwise it splits them at the dots and lets compareDigits decide the
 * first differing pair.
 */
#include "ltu_versiontext.h"

#include <QStringList>
#include <QtGlobal>

namespace {

// Compares two runs of decimal digits as numbers of any length.
int compareDigits(QStringView a, QStringView b)
{
    // One digit is always left, so "000" becomes "0" and equals a missing component.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    // Without leading zeros the longer run is the larger number. Only runs of equal length may be
    // compared as text, which would otherwise put "10" before "9".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void warnInvalid(const QString &text)
{
    qWarning("\"%s\" is not a version text; it counts as older than any version.",
        qPrintable(text.left(40)));
}

} // namespace

namespace VAZevir {

bool isValidVersionText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool digitSeen = false;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('.')) {
            // The flag restarts at each dot, which rejects ".1" and "1..2" here and "1." at the
            // final return.
            if (!digitSeen)
                return false;
            digitSeen = false;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digitSeen = true;
        } else {
            return false;
        }
    }
    return digitSeen;
}

int compareVersionTexts(const QString &a, const QString &b)
{
    const bool aValid = isValidVersionText(a);
    const bool bValid = isValidVersionText(b);
    if (!aValid)
        warnInvalid(a);
    if (!bValid)
        warnInvalid(b);
    // Gives 1 or -1 when just one text is valid and 0 when neither is.
    if (!aValid || !bValid)
        return int(aValid) - int(bValid);
    const QStringList first = a.trimmed().split(QLatin1Char('.'));
    const QStringList second = b.trimmed().split(QLatin1Char('.'));
    const int count = qMax(first.size(), second.size());
    for (int i = 0; i < count; ++i) {
        const QString x = i < first.size() ? first.at(i) : QStringLiteral("0");
        const QString y = i < second.size() ? second.at(i) : QStringLiteral("0");
        if (const int order = compareDigits(x, y))
            return order;
    }
    return 0;
}

} // namespace VAZevir
