#ifndef LTU_SAVEFILE_H
#define LTU_SAVEFILE_H

#include <QByteArray>
#include <QString>

namespace VAZevir {

// Replaces the file fileName by bytes, whole or not at all: the bytes go to a temporary file
// beside it (QSaveFile), which takes the file's place only when every byte was written. A write
// that stores fewer bytes than asked (a full disk, a file-size limit) or fails, and a failed
// commit, leave the old file as it was, remove the temporary file and return false with the
// reason in errorText (when given). A file-size limit's signal (SIGXFSZ) must be ignored for the
// shortened write to be seen at all; by default the signal ends the process.
bool writeFileAtomically(
    const QString &fileName, const QByteArray &bytes, QString *errorText = nullptr);

} // namespace VAZevir

#endif // LTU_SAVEFILE_H
