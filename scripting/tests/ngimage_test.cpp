/*
 * Tests the script image from C++ and from scripts: its first pixels, the formats it writes, and
 * what happens when nothing can be written. From C++, write() returns false and fills an error
 * text, while save() passes over the same failure silently. When a running script calls save(),
 * the failure becomes a script exception. Files go into a temporary folder that lives as long as
 * its case, and results are read back from disk.
 */
#include "tracerscriptfixture.h"

#include "ngimage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <unistd.h>

#include <angelscript.h>

using namespace AngelScript;
using namespace VEDoriro;

namespace {

// A file that cannot be opened gives the same empty array as an empty one. The callers compare
// with bytes that are not empty, so a missing file fails their check.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ImageScript : public TracerScriptFixture
{
protected:
    QTemporaryDir folder;
};

} // namespace

TEST(Image, ANewImageIsTransparentBlackOfItsSize)
{
    // The factory hands over one reference, given back by the release() at the end.
    NGImage *image = NGImage_Factory(10, 5);
    ASSERT_FALSE(image->image()->isNull());
    EXPECT_EQ(image->image()->size(), QSize(10, 5));
    EXPECT_EQ(image->image()->format(), QImage::Format_ARGB32);
    // A pixel is 0xAARRGGBB, so 0 means alpha 0 as well as black; opaque black would be
    // 0xff000000.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(image->image()->pixel(x, y), 0u) << x << "," << y;
    image->release();
}

TEST(Image, SavesInTheFormatTheSuffixNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    NGImage image(10, 5);
    struct Case
    {
        const char *name;
        QByteArray magic;
        QByteArray format;
    };
    const Case cases[] = {
        {"shot.png", QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
        {"shot.jpg", QByteArray("\xff\xd8\xff", 3), "jpeg"},
        {"shot.bmp", QByteArray("BM"), "bmp"},
        // The suffix is read without regard to case.
        {"upper.PNG", QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
    };
    for (const Case &c : cases) {
        const QString fileName = folder.filePath(QLatin1String(c.name));
        image.save(fileName.toStdString());
        EXPECT_TRUE(readAll(fileName).startsWith(c.magic)) << c.name;
        // The leading bytes show the encoding whatever the file is called; the reader must also
        // report its own format name, which for jpg is jpeg.
        QImageReader reader(fileName);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        EXPECT_EQ(reader.size(), QSize(10, 5)) << c.name;
    }

    // The PNG keeps the transparency.
    const QImage back(folder.filePath("shot.png"));
    ASSERT_EQ(back.size(), QSize(10, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(qAlpha(back.pixel(x, y)), 0) << x << "," << y;
}

TEST(Image, AFailedWriteKeepsTheFileThatWasThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray old("the picture of yesterday");
    NGImage image(4, 4);

    struct Case
    {
        const char *what;
        QString fileName;
        // True when a file with the old bytes is at the path before the write and must be
        // unchanged after it.
        bool existing;
    };
    // shot.xyz and shot are the files that end up directly in the folder, which gives the count of
    // 2 at the end: taken.png and locked are folders, and locked/shot.png lies one level down.
    QList<Case> cases = {
        {"a folder that does not exist", folder.filePath("missing/shot.png"), false},
        {"a suffix no writer knows", folder.filePath("shot.xyz"), true},
        {"no suffix", folder.filePath("shot"), true},
        {"a folder in place of the file", folder.filePath("taken.png"), false},
    };
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken.png"));
    // A folder without write permission stops everyone but the superuser.
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    ASSERT_TRUE(writeBytes(locked + "/shot.png", old));
    // Read and execute still let the test open locked/shot.png to compare it, but no file can be
    // created, renamed or removed there. The old picture therefore has to be written first.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() != 0)
        cases.append({"a folder without write permission", locked + "/shot.png", true});

    for (const Case &c : cases) {
        if (c.existing && !c.fileName.startsWith(locked)) {
            ASSERT_TRUE(writeBytes(c.fileName, old)) << c.what;
        }
        QString error;
        EXPECT_FALSE(image.write(c.fileName, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        if (c.existing) {
            EXPECT_EQ(readAll(c.fileName), old) << c.what;
        }
        // Outside a script the failure raises nothing and ends nothing.
        image.save(c.fileName.toStdString());
    }
    // The temporary folder can delete locked/shot.png at the end of the case only if locked is
    // writable again.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Image, SizesOutsideTheRangeGiveAnEmptyImage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        int w;
        int h;
        bool empty;
    };
    // MaxSide itself is allowed, MaxSide + 1 is not. The other side stays at 1, so even the
    // largest image here has only MaxSide pixels.
    const Case cases[] = {
        {0, 5, true},
        {5, 0, true},
        {-3, 5, true},
        {5, -1, true},
        {NGImage::MaxSide + 1, 1, true},
        {1, NGImage::MaxSide + 1, true},
        {1, 1, false},
        {NGImage::MaxSide, 1, false},
        {1, NGImage::MaxSide, false},
    };
    for (const Case &c : cases) {
        NGImage image(c.w, c.h);
        EXPECT_EQ(image.image()->isNull(), c.empty) << c.w << " x " << c.h;
        if (!c.empty) {
            EXPECT_EQ(image.image()->size(), QSize(c.w, c.h));
            continue;
        }
        const QString fileName = folder.filePath("empty.png");
        QString error;
        EXPECT_FALSE(image.write(fileName, &error));
        EXPECT_EQ(error, "Image is empty");
        image.save(fileName.toStdString());
        EXPECT_FALSE(QFile::exists(fileName));
    }
}

TEST_F(ImageScript, ScriptsSaveAndHearOfFailures)
{
    ASSERT_TRUE(folder.isValid());
    const std::string saved = folder.filePath("script.png").toStdString();
    EXPECT_EQ(run("void main() { Image@ i = Image(10, 5); i.save(\"" + saved + "\"); }"),
        asEXECUTION_FINISHED)
        << messages().join('\n').toStdString();
    EXPECT_EQ(QImageReader(QString::fromStdString(saved)).size(), QSize(10, 5));

    struct Case
    {
        std::string script;
        QString exception;
    };
    const std::string missing = folder.filePath("missing/shot.png").toStdString();
    // A failed write names the path in its exception, an empty image does not. The last two
    // scripts use the path of the good picture, so a save that wrote anyway would show in the size
    // check at the end.
    const Case cases[] = {
        {"void main() { Image@ i = Image(4, 4); i.save(\"" + missing + "\"); }",
            QString::fromStdString("Image could not be saved to " + missing)},
        {"void main() { Image@ i = Image(0, 4); i.save(\"" + saved + "\"); }", "Image is empty"},
        {"void main() { Image@ i = Image(4, 16385); i.save(\"" + saved + "\"); }",
            "Image is empty"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.script), asEXECUTION_EXCEPTION) << c.script;
        EXPECT_EQ(exception(), c.exception) << c.script;
    }
    // The empty images left the saved file alone.
    EXPECT_EQ(QImageReader(QString::fromStdString(saved)).size(), QSize(10, 5));
}

TEST_F(ImageScript, AnImageNeedsItsSize)
{
    // Building is enough, as the call without a size is refused at compile time. The second build
    // shows that the missing size is the reason.
    EXPECT_FALSE(build("void main() { Image@ i = Image(); }"));
    EXPECT_TRUE(build("void main() { Image@ i = Image(3, 4); }"))
        << messages().join('\n').toStdString();
}
