#include "ltu_savefile.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace VAZevir {

namespace {

void setError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

} // namespace

bool writeFileAtomically(const QString &fileName, const QByteArray &bytes, QString *errorText)
{
    QSaveFile file(fileName);
    // Unbuffered: the count write() returns is what reached the file, not what went into a
    // buffer whose later flush could come up short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setError(errorText, file.errorString());
        return false;
    }
    const qint64 written = file.write(bytes);
    if (written != qint64(bytes.size())) {
        // A write cut short sets no error on the file; its count is the only sign of it.
        QString text = QCoreApplication::translate("VAZevir",
            "Only %1 of %2 bytes could be written (the disk may be full or the file too large).")
                           .arg(qMax<qint64>(written, 0))
                           .arg(bytes.size());
        if (file.error() != QFileDevice::NoError)
            text += QLatin1Char(' ') + file.errorString();
        setError(errorText, text);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(errorText, file.errorString());
        return false;
    }
    return true;
}

} // namespace VAZevir
