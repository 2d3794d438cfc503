/*
 * Decodes one QVariant from a stream after a caller-supplied test has accepted its type number;
 * plainVariantType is a ready-made test of that form.
 */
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

bool plainVariantType(quint32 type)
{
    switch (type) {
    // A variant without a value passes too.
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QSize:
    case QMetaType::QUuid:
        return true;
    default:
        return false;
    }
}

bool readCheckedVariant(QDataStream &stream, QVariant &value, bool (*accepted)(quint32 type))
{
    if (!stream.device() || !accepted)
        return false;
    // The writer puts the type's number first, big-endian.
    const QByteArray head = stream.device()->peek(4);
    // Peeking leaves the type number in place for operator>> to read again, and a refusal leaves
    // the position unchanged. The length test comes first because the conversion reads four bytes.
    if (head.size() < 4 || !accepted(qFromBigEndian<quint32>(head.constData())))
        return false;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return false;
    // By now value is overwritten and the stream has moved on, even if false follows.
    if (value.userType() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        if (dateTime.timeSpec() == Qt::TimeZone && !dateTime.timeZone().isValid())
            return false;
    }
    return true;
}

} // namespace VAZevir
