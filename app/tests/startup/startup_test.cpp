// The pieces of the program's start-up: the message log's format, the reading of the command
// line, the plug-in folders and the skin loading with its single fallback.
#include "messagelog.h"
#include "ovstartup.h"

#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Message log

TEST(MessageLog, WritesTheBareTextAndALineEndWhateverTheTypeAndSource)
{
    // A message pattern with type, file and line must not reach the program's log.
    qputenv("QT_MESSAGE_PATTERN", "[%{type}] %{file}:%{line} %{function}: %{message}");
    {
        CapturedMessageLog log;
        qWarning("plain warning");
        QMessageLogger("somefile.cpp", 42, "someFunction()").warning("with a source position");
        QMessageLogger("other.cpp", 7, "other()").critical("critical %d of %s", 3, "four");
        qWarning().noquote() << QStringLiteral("two\nlines");
        qWarning().noquote() << QString();
        EXPECT_EQ(log.text(),
            QStringLiteral("plain warning\n"
                           "with a source position\n"
                           "critical 3 of four\n"
                           "two\nlines\n"
                           "\n"));
    }
    qunsetenv("QT_MESSAGE_PATTERN");
}

TEST(MessageLog, DebugNotesOfTheLibrariesStayOut)
{
    // The libraries are built with debug output; the program's log leaves it out. Written the
    // way a library's qDebug() expands, with and without a category.
    CapturedMessageLog log;
    QMessageLogger("library.cpp", 10, "note()").debug("a library's debug note");
    QMessageLogger("library.cpp", 12, "note()").info("an information note");
    QMessageLogger("library.cpp", 13, "warn()").warning("a library's warning");
    EXPECT_EQ(log.text(), QStringLiteral("an information note\na library's warning\n"));
    // A library's own categories are off for debug notes too (qCDebug asks the category).
    const QLoggingCategory category("lt.skin");
    EXPECT_FALSE(category.isDebugEnabled());
    EXPECT_TRUE(category.isWarningEnabled());
}

TEST(MessageLog, WritesToStandardErrorByDefault)
{
    // Standard error is redirected to a file for the length of the write.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("stderr.txt"));
    fflush(stderr);
    const int savedError = dup(fileno(stderr));
    ASSERT_GE(savedError, 0);
    FILE *redirected = freopen(QFile::encodeName(path).constData(), "w", stderr);
    ASSERT_NE(redirected, nullptr);
    setMessageLogStream(nullptr);
    myMsgHandler(QtWarningMsg, QMessageLogContext("a.cpp", 1, "f()", "default"),
        QStringLiteral("to standard error"));
    myMsgHandler(QtCriticalMsg, QMessageLogContext(), QStringLiteral("second line"));
    fflush(stderr);
    dup2(savedError, fileno(stderr));
    close(savedError);

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("to standard error\nsecond line\n"));
}

// ---------------------------------------------------------------------------------------------
// Command line

TEST(CommandLine, NoSplashIsTheExactWordAnywhere)
{
    struct Case
    {
        QStringList arguments;
        bool suppressed;
    };
    const Case cases[] = {
        {{"ovaldra"}, false},
        {{"ovaldra", "--nosplash"}, true},
        {{"ovaldra", "scene.ovg", "--nosplash", "-style", "fusion"}, true},
        {{"--nosplash"}, true}, // even in the program path's place
        {{"ovaldra", "--NoSplash"}, false}, // other capital letters
        {{"ovaldra", "--NOSPLASH"}, false},
        {{"ovaldra", "--nosplash2"}, false}, // something appended
        {{"ovaldra", "--nosplash="}, false},
        {{"ovaldra", " --nosplash"}, false}, // something before it
        {{"ovaldra", "-nosplash"}, false},
        {{"ovaldra", "--no-splash"}, false},
        {{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splashSuppressed(c.arguments), c.suppressed)
            << c.arguments.join(' ').toStdString();
}

TEST(CommandLine, TheLastExistingFileThatIsNoOptionIsOpened)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = folder.filePath(QStringLiteral("first.ovg"));
    const QString second = folder.filePath(QStringLiteral("second.wdsg"));
    const QString dashed = folder.filePath(QStringLiteral("-dashed.ovg"));
    const QString subfolder = folder.filePath(QStringLiteral("scenes"));
    writeFile(first, "x");
    writeFile(second, "x");
    writeFile(dashed, "x");
    ASSERT_TRUE(QDir().mkpath(subfolder));
    const QString missing = folder.filePath(QStringLiteral("missing.ovg"));
    const QString program = QStringLiteral("/usr/bin/ovaldra");

    struct Case
    {
        const char *name;
        QStringList arguments;
        QString expected;
    };
    const Case cases[] = {
        {"no arguments", {program}, QString()},
        {"one file", {program, first}, first},
        {"the last of two wins", {program, first, second}, second},
        {"a missing file is no file", {program, first, missing}, first},
        {"a folder is no file", {program, subfolder}, QString()},
        {"options are skipped", {program, "--nosplash", first, "-style"}, first},
        {"an option's value that is no file", {program, "-style", "fusion"}, QString()},
        {"a name starting with a dash is an option", {program, QStringLiteral("-dashed.ovg")},
            QString()},
        {"an empty argument", {program, QString()}, QString()},
        // The program path is an existing file but is never opened.
        {"the program path is skipped", {first}, QString()},
        {"empty list", {}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileToOpenFromArguments(c.arguments), c.expected) << c.name;

    // A relative name is taken from the current folder and handed on as an absolute path.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString relative = fileToOpenFromArguments({program, QStringLiteral("first.ovg")});
    QDir::setCurrent(previous);
    EXPECT_EQ(relative, first);
}

// ---------------------------------------------------------------------------------------------
// Plug-in folders

TEST(PluginPaths, OwnFolderGoesFirstAndQtsFoldersStay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    // <root>/with/bin beside <root>/with/plugins; <root>/without/bin alone; <root>/file/plugins
    // is a file.
    ASSERT_TRUE(QDir().mkpath(root + "/with/bin"));
    ASSERT_TRUE(QDir().mkpath(root + "/with/plugins"));
    ASSERT_TRUE(QDir().mkpath(root + "/without/bin"));
    ASSERT_TRUE(QDir().mkpath(root + "/file/bin"));
    writeFile(root + "/file/plugins", "x");

    const QString qtFolder = QStringLiteral("/usr/lib/x86_64-linux-gnu/qt5/plugins");
    const QString binFolder = QStringLiteral("/opt/ovaldra/bin");
    struct Case
    {
        const char *name;
        QString applicationFolder;
        QStringList qtPaths;
        QStringList expected;
    };
    const Case cases[] = {
        {"own folder first", root + "/with/bin", {qtFolder, binFolder},
            {root + "/with/plugins", qtFolder, binFolder}},
        {"no own folder: Qt's unchanged", root + "/without/bin", {qtFolder, binFolder},
            {qtFolder, binFolder}},
        {"a file named plugins is no folder", root + "/file/bin", {qtFolder}, {qtFolder}},
        {"Qt's list empty", root + "/with/bin", {}, {root + "/with/plugins"}},
        // Qt may already list the folder (spelled with ".."): it is not listed twice.
        {"no duplicate", root + "/with/bin", {qtFolder, root + "/with/bin/../plugins"},
            {root + "/with/plugins", qtFolder}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pluginLibraryPaths(c.applicationFolder, c.qtPaths), c.expected) << c.name;
}

// ---------------------------------------------------------------------------------------------
// Skin loading

namespace {

// A resources folder with small hand-written skins:
//   skin_gray   a good skin (the fallback)
//   skin_black  strict failure after a first value: a link to a key nobody defined
//   skin_torn   not well-formed XML
//   skin_empty  a folder without styles.xml
//   skin_blue   a good skin that includes a second description from its own folder
class SkinLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        resources = m_folder.path();
        writeFile(resources + "/skin_gray/styles.xml",
            "<ltstyle>\n"
            "  <size id=\"EntryTest.graySize\" width=\"3\" height=\"4\"/>\n"
            "</ltstyle>\n");
        writeFile(resources + "/skin_black/styles.xml",
            "<ltstyle>\n"
            "  <size id=\"EntryTest.blackSize\" width=\"5\" height=\"6\"/>\n"
            "  <size id=\"EntryTest.linked\" defined=\"EntryTest.nobodyDefinesThis\"/>\n"
            "</ltstyle>\n");
        writeFile(resources + "/skin_torn/styles.xml", "<ltstyle>\n  <size id=\"a\"\n");
        ASSERT_TRUE(QDir().mkpath(resources + "/skin_empty"));
        writeFile(resources + "/skin_blue/styles.xml",
            "<ltstyle>\n"
            "  <include filepath=\"more.xml\"/>\n"
            "</ltstyle>\n");
        writeFile(resources + "/skin_blue/more.xml",
            "<ltstyle>\n"
            "  <size id=\"EntryTest.blueSize\" width=\"7\" height=\"8\"/>\n"
            "</ltstyle>\n");
        m_previousFolder = QDir::currentPath();
    }

    void TearDown() override
    {
        // Every load puts the current folder back, whether it succeeded or not.
        EXPECT_EQ(QDir::currentPath(), m_previousFolder);
        QDir::setCurrent(m_previousFolder);
    }

    QString resources;

private:
    QTemporaryDir m_folder;
    QString m_previousFolder;
};

QSize storedSize(const QString &key)
{
    return LTStyleConfig::instance()->containsValue(key) ? LTStyleValue<QSize>(key) : QSize();
}

} // namespace

TEST_F(SkinLoading, GoodSkinsLoadIntoTheProgramsStore)
{
    LTStyleParser parser;
    QString error = QStringLiteral("untouched");
    EXPECT_TRUE(loadSkin(resources, QStringLiteral("skin_gray"), parser, &error));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(storedSize(QStringLiteral("EntryTest.graySize")), QSize(3, 4));

    // The included description is found in the skin's own folder.
    EXPECT_TRUE(loadSkin(resources, QStringLiteral("skin_blue"), parser, &error));
    EXPECT_EQ(storedSize(QStringLiteral("EntryTest.blueSize")), QSize(7, 8));
}

TEST_F(SkinLoading, FailuresNameTheSkinTheFolderAndTheReason)
{
    struct Case
    {
        QString skin;
        QString reason; // empty: the parser's own text, which must not be empty
    };
    const Case cases[] = {
        {"skin_missing", "the folder does not exist"},
        {"skin_empty", "\"styles.xml\" does not open"},
        {"skin_black", QString()},
        {"skin_torn", QString()},
    };
    for (const Case &c : cases) {
        LTStyleParser parser;
        QString error;
        EXPECT_FALSE(loadSkin(resources, c.skin, parser, &error)) << c.skin.toStdString();
        const QString prefix
            = QStringLiteral("Cannot load the skin \"%1\" from %2/%1: ").arg(c.skin, resources);
        EXPECT_TRUE(error.startsWith(prefix)) << error.toStdString();
        const QString reason = error.mid(prefix.size());
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(reason.trimmed().isEmpty()) << c.skin.toStdString();
        } else {
            EXPECT_EQ(reason, c.reason);
        }
    }
}

TEST_F(SkinLoading, AFailedSkinLeavesNothingOfItselfInTheStore)
{
    // skin_black stores a value before its bad link; a strict load that fails part-way must
    // not leave it behind to mix with the fallback skin.
    LTStyleParser parser;
    EXPECT_FALSE(loadSkin(resources, QStringLiteral("skin_black"), parser));
    EXPECT_FALSE(LTStyleConfig::instance()->containsValue(QStringLiteral("EntryTest.blackSize")));
}

TEST_F(SkinLoading, ProgramSkinFallsBackOnceToTheGreySkin)
{
    const QString grayFailure = QStringLiteral(
        "Cannot load the skin \"skin_gray\" from %1/skin_gray: the folder does not exist\n");
    const QString fallbackNote = QStringLiteral("Starting with the skin \"skin_gray\" instead.\n");
    struct Case
    {
        const char *name;
        QString theme;
        bool removeGray;
        QString loaded;
        QStringList logLinesStartingWith; // each line of the log, by its beginning
    };
    const Case cases[] = {
        {"no theme set", QString(), false, "skin_gray", {}},
        {"the grey skin", "skin_gray", false, "skin_gray", {}},
        {"another good skin", "skin_blue", false, "skin_blue", {}},
        {"a broken skin", "skin_black", false, "skin_gray",
            {"Cannot load the skin \"skin_black\" from " + resources + "/skin_black: ",
                fallbackNote}},
        {"a missing skin", "skin_missing", false, "skin_gray",
            {"Cannot load the skin \"skin_missing\" from " + resources
                    + "/skin_missing: the folder does not exist\n",
                fallbackNote}},
        {"the grey skin missing", "skin_gray", true, QString(), {grayFailure.arg(resources)}},
        {"both missing", "skin_missing", true, QString(),
            {"Cannot load the skin \"skin_missing\" from " + resources
                    + "/skin_missing: the folder does not exist\n",
                fallbackNote, grayFailure.arg(resources)}},
    };
    for (const Case &c : cases) {
        if (c.removeGray) {
            ASSERT_TRUE(QDir(resources + "/skin_gray").removeRecursively());
        }
        CapturedMessageLog log;
        LTStyleParser parser;
        EXPECT_EQ(loadProgramSkin(resources, c.theme, parser), c.loaded) << c.name;

        // Split the log after each line end, keeping the line ends.
        QStringList lines;
        QString text = log.text();
        for (int end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n')) {
            lines.append(text.left(end + 1));
            text.remove(0, end + 1);
        }
        EXPECT_TRUE(text.isEmpty()) << c.name << ": every line ends with a line end";
        ASSERT_EQ(lines.size(), c.logLinesStartingWith.size())
            << c.name << ": " << log.text().toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].startsWith(c.logLinesStartingWith[i]))
                << c.name << ": " << lines[i].toStdString();
        }
    }
}
