#pragma once

// The drag data of the browsers' item views as the scene views read it: the item-model stream
// ("application/x-qabstractitemmodeldatalist") whose items carry a drop command and its payload
// under two roles. The checked reader of the stream is lt_ui's (LTItemModelData).

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace LTSceneViewDrop {

// The MIME type of the item-model drag data.
extern const char *const itemModelMimeType;
// Roles of the browsers' items that carry the drop command and its payload.
constexpr int commandRole = 256;
constexpr int dataRole = 257;

// Reads the command and payload from the encoded items (the last item that has a role wins; a
// role no item carries leaves its argument as it was). False, with command and data possibly
// changed, when LTItemModelData::readRoles refuses the stream; the caller then drops nothing.
bool readDropItems(const QByteArray &encoded, QString &command, QVariant &data);

} // namespace LTSceneViewDrop
