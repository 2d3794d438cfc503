/*
 * Copies the drop command and its payload out of the decoded roles and leaves checking the stream
 * to LTItemModelData.
 */
#include "ltsv_dropdata.h"

#include "ltui_itemmodeldata.h"

#include <QMap>

namespace LTSceneViewDrop {

const char *const itemModelMimeType = LTItemModelData::mimeType;

bool readDropItems(const QByteArray &encoded, QString &command, QVariant &data)
{
    QMap<int, QVariant> values;
    const bool read = LTItemModelData::readRoles(encoded, {commandRole, dataRole}, values);
    // Looking the role up with constFind keeps an absent role distinct from one that holds an
    // empty value.
    const auto foundCommand = values.constFind(commandRole);
    if (foundCommand != values.constEnd())
        command = foundCommand.value().toString();
    const auto foundData = values.constFind(dataRole);
    if (foundData != values.constEnd())
        data = foundData.value();
    return read;
}

} // namespace LTSceneViewDrop
