#include "ltui_itemmodeldata.h"

#include "ltu_variantread.h"

#include <QDataStream>
#include <QIODevice>
#include <QMetaType>

#include <new>

namespace LTItemModelData {

namespace {

// The value types an item of a browser carries under its roles: texts, numbers, identifiers,
// sizes, fonts, colours and its icon or picture. Values of other types are not decoded at all:
// Qt's readers of some of them (pens, brushes, polygons, regions) trust the lengths in the
// stream and crash on hostile data.
bool acceptedValueType(quint32 type)
{
    if (VAZevir::plainVariantType(type))
        return true;
    switch (type) {
    case QMetaType::QFont:
    case QMetaType::QPixmap:
    case QMetaType::QColor:
    case QMetaType::QIcon:
    case QMetaType::QImage:
        return true;
    default:
        return false;
    }
}

// Reads one role value; false when the stream fails or the value's type is not accepted.
bool readValue(QDataStream &stream, QVariant &value)
{
    return VAZevir::readCheckedVariant(stream, value, acceptedValueType);
}

// Reads one item: a row, a column and its map of role to value.
bool readItem(QDataStream &stream, const QList<int> &roles, QMap<int, QVariant> &values)
{
    qint32 row = 0;
    qint32 column = 0;
    quint32 count = 0;
    stream >> row >> column >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint32 role = 0;
        stream >> role;
        QVariant value;
        if (stream.status() != QDataStream::Ok || !readValue(stream, value))
            return false;
        if (roles.contains(role))
            values.insert(role, value);
    }
    return true;
}

} // namespace

bool readRoles(const QByteArray &encoded, const QList<int> &roles, QMap<int, QVariant> &values)
{
    QDataStream stream(encoded);
    // A length field of the stream can ask Qt for more memory than there is; Qt then throws
    // instead of reading on, and the drag is refused like any other broken stream.
    try {
        while (!stream.atEnd()) {
            if (!readItem(stream, roles, values))
                return false;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

} // namespace LTItemModelData
