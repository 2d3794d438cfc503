#pragma once

// The drag data of the browsers' item views as the scene views read it: the item-model stream
// ("application/x-qabstractitemmodeldatalist") whose items carry a drop command and its payload
// under two roles. The data may come from any application, so the reader checks the stream.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace LTSceneViewDrop {

// The MIME type of the item-model drag data.
extern const char *const itemModelMimeType;
// Roles of the browsers' items that carry the drop command and its payload.
constexpr int commandRole = 256;
constexpr int dataRole = 257;

// Reads the command and payload from the encoded items (per item a row, a column and a map of
// role to value; the last item that has a role wins). False, with command and data possibly
// changed, when the stream ends or fails inside an item or an item holds a value of a type that
// browser items do not carry (see the source); the caller then drops nothing.
bool readDropItems(const QByteArray &encoded, QString &command, QVariant &data);

} // namespace LTSceneViewDrop
