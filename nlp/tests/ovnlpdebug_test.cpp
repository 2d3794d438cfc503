// The parse debug log in a temporary home folder, timed with a clock the test moves by hand.

#include "ovnlpdebug.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The time of day the log's sections read; the tests move it.
QTime g_now;

QTime testClock()
{
    return g_now;
}

void advance(int milliseconds)
{
    g_now = g_now.addMSecs(milliseconds);
}

// A home folder of the test's own with a documents folder (the platform default, as no
// user-dirs file is found in the empty configuration folder), the log's clock under the test's
// hand, and everything put back after.
class DebugLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/config")));
        ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
        ASSERT_EQ(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0),
            m_home.path() + QStringLiteral("/Documents"));
        g_now = QTime(10, 0);
        OVNLPDebug::setClock(testClock);
    }

    void TearDown() override
    {
        OVNLPDebug::close();
        while (!OVNLPDebug::padding().isEmpty())
            OVNLPDebug::removePadding();
        OVNLPDebug::setClock(nullptr);
        qputenv("HOME", m_savedHome);
        if (m_savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    QString logPath() const { return m_home.path() + QStringLiteral("/Documents/nlp_debug.txt"); }

    QString log() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("<no log>");
        return QString::fromUtf8(file.readAll());
    }

    static void writeLine(const QString &text)
    {
        *OVNLPDebug::debug() << OVNLPDebug::padding() << text << Qt::endl;
    }

    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

} // namespace

TEST_F(DebugLog, OpenAndCloseWriteTheSummaryOfGlobal)
{
    OVNLPDebug::open();
    EXPECT_TRUE(QFile::exists(logPath()));
    advance(3250);
    OVNLPDebug::close();
    EXPECT_FALSE(OVNLPDebug::isOpen());
    // 3250 ms = 3 whole seconds and 250 ms.
    EXPECT_EQ(log(), QStringLiteral("Timed Sections:\n  Global: 3 secs 250 ms\n"));
}

TEST_F(DebugLog, SectionsAddUpTheirIntervalsInTheOrderOfTheirFirstStart)
{
    OVNLPDebug::open();
    // "Collect Nouns": 300 ms, then 900 ms = 1200 ms. "Search for Adjectives": started, never
    // stopped. "Apply Noun Modifiers": one start, stopped after 400 ms and again 600 ms later,
    // which adds 400 + 1000 ms. Global runs from open to close: 300 + 100 + 900 + 400 + 600 =
    // 2300 ms.
    OVNLPDebug::startTimedSection(QStringLiteral("Collect Nouns"));
    advance(300);
    OVNLPDebug::stopTimedSection(QStringLiteral("Collect Nouns"));
    OVNLPDebug::startTimedSection(QStringLiteral("Search for Adjectives"));
    advance(100);
    OVNLPDebug::startTimedSection(QStringLiteral("Collect Nouns"));
    advance(900);
    OVNLPDebug::stopTimedSection(QStringLiteral("Collect Nouns"));
    OVNLPDebug::startTimedSection(QStringLiteral("Apply Noun Modifiers"));
    advance(400);
    OVNLPDebug::stopTimedSection(QStringLiteral("Apply Noun Modifiers"));
    advance(600);
    OVNLPDebug::stopTimedSection(QStringLiteral("Apply Noun Modifiers"));
    EXPECT_EQ(OVNLPDebug::getTimedSection(QStringLiteral("Collect Nouns"))->elapsed, 1200);
    OVNLPDebug::close();
    EXPECT_EQ(log(),
        QStringLiteral("Timed Sections:\n"
                       "  Global: 2 secs 300 ms\n"
                       "  Collect Nouns: 1 secs 200 ms\n"
                       "  Search for Adjectives: 0 secs 0 ms\n"
                       "  Apply Noun Modifiers: 1 secs 400 ms\n"));
    EXPECT_EQ(OVNLPDebug::getTimedSection(QStringLiteral("Global")), nullptr);
}

TEST_F(DebugLog, AnIntervalOverMidnightCountsFromTheStart)
{
    g_now = QTime(23, 59, 59, 500);
    OVNLPDebug::open();
    advance(1200); // 00:00:00.700
    OVNLPDebug::close();
    EXPECT_EQ(log(), QStringLiteral("Timed Sections:\n  Global: 1 secs 200 ms\n"));
}

TEST_F(DebugLog, StoppingAnUnknownSectionMakesNothing)
{
    OVNLPDebug::open();
    OVNLPDebug::stopTimedSection(QStringLiteral("Collect Nouns"));
    EXPECT_EQ(OVNLPDebug::getTimedSection(QStringLiteral("Collect Nouns")), nullptr);
    // Names are compared exactly.
    OVNLPDebug::startTimedSection(QStringLiteral("Update Tracer"));
    EXPECT_EQ(OVNLPDebug::getTimedSection(QStringLiteral("update tracer")), nullptr);
    OVNLPDebug::close();
    EXPECT_EQ(log(),
        QStringLiteral("Timed Sections:\n  Global: 0 secs 0 ms\n  Update Tracer: 0 secs 0 ms\n"));
}

TEST_F(DebugLog, LinesStandAtTheIndentationAndEveryFieldIsOneCharacterWide)
{
    OVNLPDebug::removePadding();
    EXPECT_EQ(OVNLPDebug::padding(), QString());
    OVNLPDebug::open();
    writeLine(QStringLiteral("tokens")); // the empty padding comes out as one blank
    writeLine(QString()); // and so does the empty text
    OVNLPDebug::addPadding();
    OVNLPDebug::addPadding();
    EXPECT_EQ(OVNLPDebug::padding(), QStringLiteral("    "));
    writeLine(QStringLiteral("template"));
    OVNLPDebug::removePadding();
    writeLine(QStringLiteral("back"));
    OVNLPDebug::close();
    // Padding survives closing.
    EXPECT_EQ(OVNLPDebug::padding(), QStringLiteral("  "));
    EXPECT_EQ(log(),
        QStringLiteral(" tokens\n"
                       "  \n"
                       "    template\n"
                       "  back\n"
                       "Timed Sections:\n"
                       "  Global: 0 secs 0 ms\n"));
}

TEST_F(DebugLog, EveryLineReachesTheFileAtItsLineEnd)
{
    OVNLPDebug::open();
    writeLine(QStringLiteral("noun table"));
    EXPECT_EQ(log(), QStringLiteral(" noun table\n"));
    *OVNLPDebug::debug() << "half";
    OVNLPDebug::flush();
    EXPECT_EQ(log(), QStringLiteral(" noun table\nhalf"));
}

TEST_F(DebugLog, EachOpenStartsAFreshLog)
{
    OVNLPDebug::open();
    writeLine(QStringLiteral("first parse"));
    OVNLPDebug::startTimedSection(QStringLiteral("Collect Nouns"));
    OVNLPDebug::close();
    OVNLPDebug::open();
    OVNLPDebug::close();
    EXPECT_EQ(log(), QStringLiteral("Timed Sections:\n  Global: 0 secs 0 ms\n"));
}

TEST_F(DebugLog, OpeningAnOpenLogClosesItFirst)
{
    OVNLPDebug::open();
    OVNLPDebug::startTimedSection(QStringLiteral("Collect Nouns"));
    writeLine(QStringLiteral("first parse"));
    OVNLPDebug::open();
    // The first log was summed up and closed, then the file truncated.
    EXPECT_EQ(log(), QString());
    EXPECT_EQ(OVNLPDebug::getTimedSection(QStringLiteral("Collect Nouns")), nullptr);
    advance(5);
    OVNLPDebug::close();
    EXPECT_EQ(log(), QStringLiteral("Timed Sections:\n  Global: 0 secs 5 ms\n"));
}

TEST_F(DebugLog, WritingPaddingAndTimingWhileClosedAreHarmless)
{
    OVNLPDebug::open();
    OVNLPDebug::close();
    const QString closedLog = log();

    ASSERT_NE(OVNLPDebug::debug(), nullptr);
    writeLine(QStringLiteral("late line"));
    OVNLPDebug::flush();
    OVNLPDebug::addPadding();
    OVNLPDebug::removePadding();
    OVNLPDebug::startTimedSection(QStringLiteral("Collect Nouns"));
    advance(10);
    OVNLPDebug::stopTimedSection(QStringLiteral("Collect Nouns"));
    OVNLPDebug::close();
    EXPECT_EQ(log(), closedLog);

    // A section timed while closed does not outlive the next open.
    OVNLPDebug::open();
    OVNLPDebug::close();
    EXPECT_EQ(log(), QStringLiteral("Timed Sections:\n  Global: 0 secs 0 ms\n"));
}

TEST_F(DebugLog, WithoutADocumentsFolderNothingIsWritten)
{
    ASSERT_TRUE(QDir(m_home.path() + QStringLiteral("/Documents")).removeRecursively());
    OVNLPDebug::open();
    writeLine(QStringLiteral("tokens"));
    OVNLPDebug::close();
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_FALSE(OVNLPDebug::isOpen());
}
