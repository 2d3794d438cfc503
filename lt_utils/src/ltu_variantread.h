#pragma once

// Reading one value that QDataStream's QVariant writer wrote, from outside input (files, the
// clipboard, drag data).

#include <QtGlobal>

class QDataStream;
class QVariant;

namespace VAZevir {

// Texts, numbers, identifiers, sizes, addresses, dates and times: the value types whose readers
// take from the stream only what they check.
bool plainVariantType(quint32 type);

// Reads one value into value; false when the stream fails, when the value's type is one that
// accepted refuses (checked before anything of the value is decoded: Qt's readers of some types
// trust the lengths in the stream and crash on hostile data, and those of lists and maps call
// themselves once per level of nesting), or when it is a date-time in a time zone that Qt's
// reader could not make (an id this system does not know), which Qt's own writer of the value
// would read through the null zone and crash on. Leaves the stream after the value when it was
// read.
bool readCheckedVariant(QDataStream &stream, QVariant &value, bool (*accepted)(quint32 type));

} // namespace VAZevir
