#include "ltu_variantread.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMetaType>
#include <QTimeZone>
#include <QVariant>
#include <QtEndian>

namespace VAZevir {

bool readCheckedVariant(QDataStream &stream, QVariant &value, bool (*accepted)(quint32 type))
{
    if (!stream.device() || !accepted)
        return false;
    // The writer puts the type's number first, big-endian.
    const QByteArray head = stream.device()->peek(4);
    if (head.size() < 4 || !accepted(qFromBigEndian<quint32>(head.constData())))
        return false;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (value.userType() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        if (dateTime.timeSpec() == Qt::TimeZone && !dateTime.timeZone().isValid())
            return false;
    }
    return true;
}

} // namespace VAZevir
