#pragma once

// The file name under which "Save Inc." saves the project: the next name in a numbered series
// made from the current one.

#include <QString>

// The name (a path) with its complete suffix (everything after the first dot of the file part)
// and one trailing dot taken off, then numbered: a name shorter than four characters, or one whose
// third character from the end is not "_" or whose last two characters do not read as a decimal
// integer n, gets "_01"; otherwise those two characters are replaced by n + 1, with one leading
// "0" when n + 1 is below 10. The suffix goes back on, or ".ovg" when there was none.
// /p/house.ovg gives /p/house_01.ovg, /p/house_09.ovg /p/house_10.ovg, /p/house_99.ovg
// /p/house_100.ovg, /p/a.b.ovg /p/a_01.b.ovg and /p/scene /p/scene_01.ovg.
QString saveIncFileName(const QString &name);
