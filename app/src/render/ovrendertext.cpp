/*
 * Splits a count of milliseconds into hours, minutes and seconds by division and remainder, and
 * joins the parts into a translated text, leaving out leading parts that are zero.
 */
#include "ovrendertext.h"

#include <QCoreApplication>

namespace {

constexpr int MsPerHour = 3600000;
constexpr int MsPerMinute = 60000;

QString translated(const char *text)
{
    return QCoreApplication::translate("OVRenderText", text);
}

} // namespace

namespace OVRenderText {

QString msToString(int ms, int precision)
{
    const int hours = ms / MsPerHour;
    const int rest = ms % MsPerHour;
    const int minutes = rest / MsPerMinute;
    const float seconds = static_cast<float>(rest % MsPerMinute) / 1000.0f;

    QString text;
    if (hours == 1)
        text += translated("%1 hour, ").arg(hours);
    else if (hours != 0)
        text += translated("%1 hours, ").arg(hours);
    // Once hours are written, zero minutes are written too: 3600000 ms at precision 0 gives "1
    // hour, 0 minutes, 0 seconds".
    if (minutes == 1)
        text += translated("%1 minute, ").arg(minutes);
    else if (minutes != 0 || hours != 0)
        text += translated("%1 minutes, ").arg(minutes);
    // Singular or plural follows the rounded text, not the value: 1400 ms is "1 second" at
    // precision 0 but "1.4 seconds" at precision 1, and exactly 1000 ms at precision 1 is "1.0
    // seconds".
    const QString written = QString::number(seconds, 'f', precision);
    if (written == QLatin1String("1"))
        text += translated("%1 second").arg(written);
    else
        text += translated("%1 seconds").arg(written);
    return text;
}

QString msToShortString(int ms)
{
    const int hours = ms / MsPerHour;
    const int rest = ms % MsPerHour;
    const int minutes = rest / MsPerMinute;
    // Integer division cuts instead of rounding, so 59999 ms gives "59s".
    const int seconds = (rest % MsPerMinute) / 1000;
    QString text;
    if (hours != 0)
        text += translated("%1h ").arg(hours);
    if (minutes != 0 || hours != 0)
        text += translated("%1m ").arg(minutes);
    text += translated("%1s").arg(seconds);
    return text;
}

} // namespace OVRenderText
