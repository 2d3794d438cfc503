#include "selection/selectionmimedata.h"

#include "khv_checkedstream.h"

#include <QBuffer>
#include <QDataStream>

const QString SelectionMimeData::FormatString = QStringLiteral("application/khorvane-selection");

SelectionMimeData::SelectionMimeData() = default;

bool SelectionMimeData::hasFormat(const QString &mimeType) const
{
    // The base's own answer asks formats(), which always lists the outline type.
    return QMimeData::formats().contains(mimeType);
}

QStringList SelectionMimeData::formats() const
{
    QStringList list = QMimeData::formats();
    list << FormatString;
    return list;
}

QVariant SelectionMimeData::retrieveData(const QString &mimeType, QVariant::Type type) const
{
    return QMimeData::retrieveData(mimeType, type);
}

QByteArray SelectionMimeData::encodePath(const QPainterPath &path)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << path;
    return bytes;
}

bool SelectionMimeData::decodePath(const QByteArray &bytes, QPainterPath &path)
{
    path = QPainterPath();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    QPainterPath read;
    if (!kh_vector::readPainterPath(stream, read))
        return false;
    // Only the form the writer gives is taken: a path that writes back otherwise (another
    // last-subpath index, say) was not what the bytes said.
    if (encodePath(read) != bytes.left(int(buffer.pos())))
        return false;
    path = read;
    return true;
}

void SelectionMimeData::setPathData(const QPainterPath &path)
{
    setData(FormatString, encodePath(path));
}

QVariant SelectionMimeData::pathData() const
{
    QPainterPath path;
    decodePath(data(FormatString), path);
    return QVariant::fromValue(path);
}
