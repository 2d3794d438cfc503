// Whole-or-nothing file writes under a file-size limit that cuts the write short: below the
// data's size the old file stays and no temporary file is left, at or above it the new bytes
// replace the old ones. Small data goes through the file's buffer, large data past it.

#include "ltu_savefile.h"

#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Bytes that differ from position to position, so that a truncated or shifted copy shows.
QByteArray patternOf(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

} // namespace

TEST(SaveFileUnderSizeLimit, ShortWriteKeepsTheOldFileAndFullWriteReplacesIt)
{
    struct Case
    {
        const char *name;
        int size;
        int limitOffset; // the limit is size + limitOffset bytes
        bool written;
    };
    // 100 bytes stay in the file's buffer until the commit; 100000 are written past it.
    const Case cases[] = {
        {"small, limit below", 100, -40, false},
        {"small, limit one below", 100, -1, false},
        {"small, limit equal", 100, 0, true},
        {"small, limit above", 100, 1000, true},
        {"large, limit below", 100000, -50000, false},
        {"large, limit one below", 100000, -1, false},
        {"large, limit equal", 100000, 0, true},
        {"large, limit above", 100000, 1000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("target.bin"));
        const QByteArray old("old content");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(old), old.size());
        }
        const QByteArray data = patternOf(c.size);

        bool written = false;
        QString reason;
        {
            FileSizeLimit limit(rlim_t(c.size + c.limitOffset));
            if (!limit.isActive())
                GTEST_SKIP() << "the file-size limit could not be set";
            written = VAZevir::writeFileAtomically(path, data, &reason);
        }

        EXPECT_EQ(written, c.written) << qPrintable(reason);
        EXPECT_EQ(fileContent(path), c.written ? data : old);
        EXPECT_EQ(reason.isEmpty(), c.written) << qPrintable(reason);
        // No temporary file is left beside the target either way.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList {QStringLiteral("target.bin")});
    }
}

TEST(SaveFile, WritesNewFilesAndRefusesFoldersWithAReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fresh = folder.filePath(QStringLiteral("fresh.txt"));
    QString reason;
    ASSERT_TRUE(VAZevir::writeFileAtomically(fresh, QByteArray("new"), &reason))
        << qPrintable(reason);
    EXPECT_EQ(fileContent(fresh), QByteArray("new"));
    // Empty data makes an empty file.
    ASSERT_TRUE(VAZevir::writeFileAtomically(fresh, QByteArray(), &reason)) << qPrintable(reason);
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(fileContent(fresh), QByteArray());

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    reason.clear();
    EXPECT_FALSE(
        VAZevir::writeFileAtomically(folder.filePath(QStringLiteral("sub")), "x", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("sub"))).isDir());
}
