#pragma once

// The drag data of Qt's item views ("application/x-qabstractitemmodeldatalist"), as the program's
// drop targets read it: per item a 32-bit row, a 32-bit column and a map of role to value. The
// browsers put what a drop means under roles of their own (a command, its value, an extra text);
// each target names the roles it reads. The data may come from any application, so the reader
// checks the stream instead of trusting it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariant>

namespace LTItemModelData {

// The MIME type of the item-model drag data.
inline constexpr char mimeType[] = "application/x-qabstractitemmodeldatalist";

// Reads the values of roles from the encoded items into values (role -> value); when several
// items carry a role, the last one's value wins, and a role no item carries is left out. Values of
// other roles are read past. False, with values possibly changed, when the stream ends or fails
// inside an item, an item holds a value of a type that browser items do not carry (see the
// source) or a date-time in a time zone that could not be read, or a length field asks for more
// memory than there is; the caller then drops nothing.
// Empty data reads as no items (true).
bool readRoles(const QByteArray &encoded, const QList<int> &roles, QMap<int, QVariant> &values);

} // namespace LTItemModelData
