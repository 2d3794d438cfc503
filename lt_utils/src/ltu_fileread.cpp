/*
 * Checks a file against the bound twice, by its reported size before reading and by the bytes
 * received after, and collects any failure as a text whose emptiness means success.
 */
#include "ltu_fileread.h"

#include <QFile>

namespace VAZevir {

bool readFileBounded(const QString &path, qint64 maximumSize, QByteArray *bytes, QString *reason,
    const QString &what)
{
    bytes->clear();
    QString why;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
    } else if (file.size() > maximumSize) {
        why = QStringLiteral("the file is larger (%1 bytes) than %2 may be (%3 bytes)")
                  .arg(file.size())
                  .arg(what)
                  .arg(maximumSize);
    } else {
        *bytes = file.read(maximumSize + 1);
        // The error is tested first because a failed read can return few enough bytes to pass the
        // size test. With a maximumSize of 10, 11 bytes received means too large.
        if (file.error() != QFileDevice::NoError)
            why = file.errorString();
        else if (bytes->size() > maximumSize)
            why = QStringLiteral("the file is larger than %1 may be (%2 bytes)")
                      .arg(what)
                      .arg(maximumSize);
    }
    if (why.isEmpty())
        return true;
    bytes->clear();
    if (reason)
        *reason = why;
    return false;
}

} // namespace VAZevir
