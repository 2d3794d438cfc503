/*
 * Checks and compares dotted version texts number by number, so that "1.10" is newer than "1.9"
 * and "1.2" equals "1.2.0".
 */
#include "ovversiontext.h"

#include <QStringList>
#include <QVector>
#include <QtGlobal>

namespace {

// The components of a valid text, or false.
bool versionComponents(const QString &text, QVector<qulonglong> &components)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // The split keeps empty parts, so "1..2", ".5" and "1." are refused below.
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (part.isEmpty())
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        bool ok = false;
        // Digits alone can still be too many: a part above 18446744073709551615 does not fit and
        // makes the whole text invalid.
        const qulonglong value = part.toULongLong(&ok);
        if (!ok)
            return false;
        components.append(value);
    }
    return true;
}

} // namespace

bool isValidVersionText(const QString &text)
{
    QVector<qulonglong> components;
    return versionComponents(text, components);
}

int compareVersionTexts(const QString &a, const QString &b)
{
    QVector<qulonglong> left;
    QVector<qulonglong> right;
    const bool leftValid = versionComponents(a, left);
    const bool rightValid = versionComponents(b, right);
    if (!leftValid)
        qWarning("\"%s\" is not a version text; it counts as older than any version.",
            qPrintable(a.left(40)));
    if (!rightValid)
        qWarning("\"%s\" is not a version text; it counts as older than any version.",
            qPrintable(b.left(40)));
    // An invalid text against a valid one gives 0 - 1 = -1, the reverse gives 1, and two invalid
    // texts count as equal.
    if (!leftValid || !rightValid)
        return int(leftValid) - int(rightValid);
    const int count = qMax(left.size(), right.size());
    for (int i = 0; i < count; ++i) {
        const qulonglong l = i < left.size() ? left.at(i) : 0;
        const qulonglong r = i < right.size() ? right.at(i) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
