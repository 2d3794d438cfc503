/*
 * Checks the flag set StatusInfo, its conversion to and from OpenMesh status words, and the log
 * that ends in Qt's message handler. The flag tests run over one table and pair "the expected
 * accessor is true" with "exactly one accessor is true", so a flag that answers through a wrong or
 * second accessor is caught. The log tests install a MessageCapture, write through a Log or the
 * shared LogProvider::log(), and compare the captured entries. The capture swaps the process-wide
 * handler and keeps its entries in static storage, so captures must not overlap.
 */
#include "FacetryLog.h"
#include "FacetryStatusInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Facetry;

namespace {

// Pointer to a const member function, so that the table can hold accessors as data; it is called
// as (status.*c.accessor)().
typedef bool (StatusInfo::*Accessor)() const;

struct FlagCase
{
    // A flag number, not a mask; the tests hand it to the constructor, check() and set().
    StatusInfo::Flag flag;
    Accessor accessor;
    // Equals 1 << (flag - 1): flag 3 gives 4, flag 7 gives 64.
    unsigned int kernelBit;
};

// Flag number, accessor and the OpenMesh status bit of the same meaning.
const FlagCase flagCases[] = {
    {1, &StatusInfo::deleted, 1},
    {2, &StatusInfo::locked, 2},
    {3, &StatusInfo::selected, 4},
    {4, &StatusInfo::hidden, 8},
    {5, &StatusInfo::feature, 16},
    {6, &StatusInfo::tagged, 32},
    {7, &StatusInfo::tagged2, 64},
};

// Counts the flags that show through an accessor. Flags 0 and 8 have none, so they add nothing
// here and need check() instead.
int setAccessors(const StatusInfo &status)
{
    int count = 0;
    for (const FlagCase &c : flagCases)
        count += (status.*c.accessor)() ? 1 : 0;
    return count;
}

// Sets the raw bits without filtering, so a word can also carry bits that have no flag, such as
// 1024.
OpenMesh::Attributes::StatusInfo kernelWord(unsigned int bits)
{
    OpenMesh::Attributes::StatusInfo word;
    word.set_bits(bits);
    return word;
}

} // namespace

TEST(StatusInfo, EachFlagHasItsOwnAccessor)
{
    const StatusInfo none;
    EXPECT_EQ(setAccessors(none), 0);
    for (const FlagCase &c : flagCases) {
        SCOPED_TRACE(c.flag);
        const StatusInfo one(c.flag);
        EXPECT_TRUE((one.*c.accessor)());
        EXPECT_EQ(setAccessors(one), 1);
        EXPECT_TRUE(one.check(c.flag));
    }
    // Five is read as flag number five. Read as a mask it would be 1 + 4, deleted and selected.
    EXPECT_TRUE(StatusInfo(5).feature());

    // Flags 0 and 8 exist without accessors; numbers above 8 do not exist.
    for (StatusInfo::Flag flag : {0u, 8u}) {
        const StatusInfo extra(flag);
        EXPECT_TRUE(extra.check(flag));
        EXPECT_EQ(setAccessors(extra), 0);
    }
    // A number out of range sets nothing; the loop below shows that it does not wrap round onto
    // one of the flags 0 to 8 either.
    const StatusInfo beyond(9);
    EXPECT_FALSE(beyond.check(9));
    for (StatusInfo::Flag flag = 0; flag <= 8; ++flag)
        EXPECT_FALSE(beyond.check(flag));
}

TEST(StatusInfo, ChangeSetAndUnset)
{
    StatusInfo status;
    status.set(StatusInfo::Hidden);
    status.setSelected(true);
    // change() takes the new state as an argument, so it does the work of set() with true and of
    // unset() with false.
    status.change(StatusInfo::Locked, true);
    EXPECT_TRUE(status.hidden());
    EXPECT_TRUE(status.selected());
    EXPECT_TRUE(status.locked());
    status.unset(StatusInfo::Hidden);
    status.setSelected(false);
    status.change(StatusInfo::Locked, false);
    status.change(StatusInfo::Tagged2, true);
    EXPECT_EQ(setAccessors(status), 1);
    EXPECT_TRUE(status.tagged2());
    // An unknown number is ignored and leaves the flags already set alone: the count stays at 1
    // for Tagged2.
    status.set(12);
    EXPECT_FALSE(status.check(12));
    EXPECT_EQ(setAccessors(status), 1);

    // The flags are held by value, so clearing one in the source does not reach the copy.
    const StatusInfo copy = status;
    status.unset(StatusInfo::Tagged2);
    EXPECT_TRUE(copy.tagged2());
}

TEST(StatusInfo, KernelWordConversionTable)
{
    for (const FlagCase &c : flagCases) {
        SCOPED_TRACE(c.flag);
        // cvt() is overloaded on its argument: a StatusInfo gives a kernel word, a kernel word
        // gives a StatusInfo.
        EXPECT_EQ(cvt(StatusInfo(c.flag)).bits(), c.kernelBit);
        const StatusInfo back = cvt(kernelWord(c.kernelBit));
        EXPECT_TRUE((back.*c.accessor)());
        EXPECT_EQ(setAccessors(back), 1);
    }

    StatusInfo deletedSelected;
    deletedSelected.set(StatusInfo::Deleted);
    deletedSelected.set(StatusInfo::Selected);
    // Deleted is bit 1 and selected is bit 4, together 5.
    EXPECT_EQ(cvt(deletedSelected).bits(), 5u);
    EXPECT_TRUE(cvt(kernelWord(5)).deleted());
    EXPECT_TRUE(cvt(kernelWord(5)).selected());
    EXPECT_EQ(setAccessors(cvt(kernelWord(5))), 2);

    // Kernel bits without a flag are dropped, and flags without a kernel bit are lost.
    for (unsigned int bits : {128u, 256u, 384u, 1024u}) {
        const StatusInfo none = cvt(kernelWord(bits));
        for (StatusInfo::Flag flag = 0; flag <= 8; ++flag)
            EXPECT_FALSE(none.check(flag)) << bits << " flag " << flag;
    }
    // Flags 0 and 8 have no kernel bit, so of the three flags set here only feature, bit 16,
    // reaches the word.
    StatusInfo extras(0);
    extras.set(8);
    extras.set(StatusInfo::Feature);
    EXPECT_EQ(cvt(extras).bits(), 16u);
    const StatusInfo roundTrip = cvt(cvt(extras));
    EXPECT_FALSE(roundTrip.check(0));
    EXPECT_FALSE(roundTrip.check(8));
    EXPECT_TRUE(roundTrip.feature());
}

TEST(StatusInfo, EveryCombinationOfKernelBitsRoundTrips)
{
    for (unsigned int bits = 0; bits < 128; ++bits) {
        // Seven bits make 128 combinations. The inner cvt() yields flags and the outer one a
        // kernel word again.
        EXPECT_EQ(cvt(cvt(kernelWord(bits))).bits(), bits);
        // Bit 128 has no flag and is gone after the trip: 3 | 128 = 131 comes back as 3.
        EXPECT_EQ(cvt(cvt(kernelWord(bits | 128u))).bits(), bits);
    }
}

namespace {

// Captures what reaches the Qt message log while it lives.
class MessageCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    // Empties the shared list before installing the handler, so entries of an earlier capture are
    // not counted again.
    MessageCapture()
    {
        entries().clear();
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    // Puts back the handler found at construction, which is right only if captures end in the
    // reverse order of their creation.
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    // Returns a copy made under the lock, so the caller can walk it while other threads still log.
    std::vector<Entry> taken()
    {
        QMutexLocker locker(&mutex());
        return entries();
    }

private:
    // Static because Qt takes a plain function pointer, which is also why the list and its mutex
    // are static. Qt calls it on the thread that logs, hence the lock.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker locker(&mutex());
        entries().push_back({type, text});
    }
    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
    static std::vector<Entry> &entries()
    {
        static std::vector<Entry> list;
        return list;
    }

    QtMessageHandler m_previous;
};

} // namespace

TEST(Log, LineFormatsAndLevels)
{
    struct Case
    {
        std::string prefix;
        int kind; // 0 message, 1 warning, 2 error
        QtMsgType type;
        const char *line;
    };
    // An empty prefix also drops its separator: no leading space before "WARNING:", and no colon
    // at all for plain messages.
    const Case cases[] = {
        {"Facetry", 0, QtDebugMsg, "Facetry: text 42"},
        {"Facetry", 1, QtWarningMsg, "Facetry WARNING: text 42"},
        {"Facetry", 2, QtCriticalMsg, "Facetry ERROR: text 42"},
        {"", 0, QtDebugMsg, "text 42"},
        {"", 1, QtWarningMsg, "WARNING: text 42"},
        {"", 2, QtCriticalMsg, "ERROR: text 42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        MessageCapture capture;
        {
            const Log log("unused.log", c.prefix);
            if (c.kind == 0)
                log.message() << "text " << 42;
            else if (c.kind == 1)
                log.warning() << "text " << 42;
            else
                log.error() << "text" << ' ' << 4 << 2;
        }
        const std::vector<MessageCapture::Entry> entries = capture.taken();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, c.type);
        EXPECT_EQ(entries[0].text, QString(c.line));
    }
}

TEST(Log, OneLinePerStatementEvenWhenPassedOn)
{
    MessageCapture capture;
    const Log log("unused.log", "P");
    {
        LogProxy proxy = log.warning();
        proxy << "first";
        // Moving hands over the unfinished line. Both proxies die at the end of the block, yet
        // only one entry with both parts may appear.
        LogProxy moved(std::move(proxy));
        moved << " second";
    }
    // A statement that streams nothing still gives a line, made of the prefix and its separator.
    log.message();
    const std::vector<MessageCapture::Entry> entries = capture.taken();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, QString("P WARNING: first second"));
    EXPECT_EQ(entries[1].text, QString("P: "));
}

// The library's log writes to the Qt message log (standard error by default), never to a file
// in whatever directory the application happens to run in.
TEST(Log, ProviderLogIsSharedAndWritesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    // The empty directory becomes the current one, so a log file opened by relative name would
    // turn up in it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    MessageCapture capture;
    Log &log = LogProvider::log();
    EXPECT_EQ(&log, &LogProvider::log());
    log.warning() << "FacetryMesh.cpp: " << 12 << ": tangents: none";
    log.error() << "buffer";

    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Facetry.log")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // Leaves the directory before QTemporaryDir removes it at the end of the test, and gives later
    // tests their old working directory.
    ASSERT_TRUE(QDir::setCurrent(previous));

    const std::vector<MessageCapture::Entry> entries = capture.taken();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, QtWarningMsg);
    EXPECT_EQ(entries[0].text, QString("Facetry WARNING: FacetryMesh.cpp: 12: tangents: none"));
    EXPECT_EQ(entries[1].type, QtCriticalMsg);
    EXPECT_EQ(entries[1].text, QString("Facetry ERROR: buffer"));
}

TEST(Log, ConcurrentStatementsKeepTheirLinesWhole)
{
    constexpr int threadCount = 6;
    constexpr int lines = 200;
    MessageCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([t]() {
            for (int i = 0; i < lines; ++i)
                LogProvider::log().warning() << "thread " << t << " line " << i << " end";
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // Threads interleave in no fixed order, so the 6 * 200 = 1200 distinct lines are compared as
    // sets.
    std::set<QString> expected;
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < lines; ++i) {
            expected.insert(QString("Facetry WARNING: thread %1 line %2 end").arg(t).arg(i));
        }
    }
    const std::vector<MessageCapture::Entry> entries = capture.taken();
    // The set of seen lines would hide a line logged twice; comparing the counts first catches
    // that.
    ASSERT_EQ(entries.size(), expected.size());
    std::set<QString> seen;
    for (const MessageCapture::Entry &entry : entries)
        seen.insert(entry.text);
    EXPECT_EQ(seen, expected);
}
