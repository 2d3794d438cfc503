#include "khv_checkedstream.h"

#include <QIODevice>

namespace kh_vector {

CheckedStream::CheckedStream(QDataStream &stream)
    : m_stream(stream)
{ }

bool CheckedStream::ok() const
{
    return m_stream.status() == QDataStream::Ok;
}

qint64 CheckedStream::bytesLeft() const
{
    const QIODevice *device = m_stream.device();
    if (!device)
        return 0;
    return qMax<qint64>(0, device->bytesAvailable());
}

bool CheckedStream::readCount(qint32 &count, qint64 recordBytes)
{
    count = 0;
    qint32 value = 0;
    if (!read(value)) {
        fail();
        return false;
    }
    if (value < 0 || static_cast<qint64>(value) * qMax<qint64>(recordBytes, 0) > bytesLeft()) {
        fail();
        return false;
    }
    count = value;
    return true;
}

void CheckedStream::fail()
{
    // setStatus keeps an earlier fault; the readers promise ReadCorruptData.
    m_stream.resetStatus();
    m_stream.setStatus(QDataStream::ReadCorruptData);
}

} // namespace kh_vector
