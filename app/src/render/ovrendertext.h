#pragma once

// Duration texts of renders: the long form of the render window's labels and the short form of
// the image text "Time", the history entries and the frame stamp. One implementation, shared by
// the render window and the application core.

#include <QString>

namespace OVRenderText {

// "1 hour, 2 minutes, 3 seconds": hours only when there are any, minutes when there are minutes
// or hours, seconds always, written with precision decimals (fixed notation); "second" in the
// singular exactly when the written number is "1".
QString msToString(int ms, int precision);

// "1h 2m 3s", "1m 0s" or "59s": hours only when there are any, minutes when there are minutes
// or hours; the milliseconds are dropped.
QString msToShortString(int ms);

} // namespace OVRenderText
