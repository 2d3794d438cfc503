#pragma once

// The reader of the web service's JSON replies: text into one QVariant tree. Objects become
// QVariantMap, arrays QVariantList, strings QString, numbers their literal text as QString (so
// toInt() and toString() give the number as sent), true and false bool, null an invalid variant.
//
// Malformed text never throws: the value being read when the fault is met becomes an empty map,
// an empty list or an invalid variant, every enclosing value keeps what it had read before, and
// the reader stops there. Nesting deeper than apiJsonMaxDepth counts as malformed, so no reply
// can exhaust the stack. Text after the first complete value is ignored.

#include <QString>
#include <QVariant>

constexpr int apiJsonMaxDepth = 256;

// The value of text; an invalid variant for a null, empty or blank text.
QVariant readApiJson(const QString &text);
