#pragma once

// The one rule by which version texts are compared, for the web service's content and for local
// content alike: numbers separated by dots, compared component by component as whole numbers of
// any length, a missing component counting 0 ("1.10" is newer than "1.9"; "2" equals "2.0").
// Leading and trailing blanks are ignored. A text that is not of that form (empty, "v2", "1..2",
// "abc") is older than every valid one and equal to any other such text; comparing one logs a
// warning naming it.

#include <QString>

namespace VAZevir {

// Whether text is a valid version text: one or more runs of decimal digits joined by single dots.
bool isValidVersionText(const QString &text);

// -1 when a is older than b, 0 when they are the same version, 1 when a is newer.
int compareVersionTexts(const QString &a, const QString &b);

} // namespace VAZevir
