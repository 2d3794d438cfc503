#ifndef LTU_FILEREAD_H
#define LTU_FILEREAD_H

#include <QByteArray>
#include <QString>

namespace VAZevir {

// Reads the whole file at path into bytes when it holds at most maximumSize bytes; false with the
// reason in reason (when given) when it cannot be opened or read or is larger. Reads at most one
// byte beyond the bound, so that a device that reports no size (or a file that grows meanwhile)
// is refused as well and nothing larger is ever allocated. what names the content in the reason
// ("a script", "an extension"); bytes is left empty on failure.
bool readFileBounded(const QString &path, qint64 maximumSize, QByteArray *bytes,
    QString *reason = nullptr, const QString &what = QStringLiteral("the file"));

} // namespace VAZevir

#endif // LTU_FILEREAD_H
