/*
 * Checks when downloaded script code may run. A mark in the settings, kept by uuid, says that code
 * was downloaded, and one setting holds the lasting consent. mayRun() looks at both and turns to
 * the installed asker only for marked code without consent. An answer is kept until the event loop
 * runs or the enclosing scope ends, so cases that ask create an application object and call
 * processEvents() to start a new action. The fixture sends the settings to a temporary folder, and
 * askers are installed for one block at a time.
 */
#include "scriptconsent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <functional>
#include <memory>

using VEDoriro::ScriptConsent;

namespace {

// This is the spelling under which marks are stored; the cases pass other spellings and expect to
// meet the same entry. The second uuid shows that an entry does not affect its neighbours.
const QString uuid = QStringLiteral("{3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01}");
const QString otherUuid = QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
// The double colon is part of the key's name. A slash would make QSettings put the key in a group,
// which is a different key.
const QString consentKey = QStringLiteral("Scripts::RunDownloadedCode");

// Points the application's settings at an empty temporary folder while it lives.
class ScriptConsentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names are saved before they are replaced, so that TearDown() can put them back.
        m_organization = QCoreApplication::organizationName();
        m_application = QCoreApplication::applicationName();
        ASSERT_TRUE(m_folder.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("ScriptConsentTest"));
        // setPath() affects only settings objects created afterwards, so it comes before the first
        // QSettings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        QSettings().clear();
    }

    void TearDown() override
    {
        // Clear while the test names are still in force: once the old names are back, QSettings()
        // would mean the settings of the surrounding program.
        QSettings().clear();
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }

    // Lives as long as the fixture object, so the folder is still there when TearDown() clears the
    // settings and is removed after that.
    QTemporaryDir m_folder;

private:
    QString m_organization;
    QString m_application;
};

} // namespace

// Only the stored value true counts as consent. Each row runs with and without a mark, because the
// consent and the mark must not influence each other.
TEST_F(ScriptConsentTest, DownloadedCodeRunsOnlyWithConsent)
{
    struct Case
    {
        const char *what;
        std::function<void(QSettings &)> setUp;
        bool allowed;
    };
    const Case cases[] = {
        {"absent", [](QSettings &) {}, false},
        {"false", [](QSettings &s) { s.setValue(consentKey, false); }, false},
        {"true", [](QSettings &s) { s.setValue(consentKey, true); }, true},
        // Values that a lax reading would take as true.
        {"yes", [](QSettings &s) { s.setValue(consentKey, QStringLiteral("yes")); }, false},
        {"1", [](QSettings &s) { s.setValue(consentKey, 1); }, false},
        {"list holding true", [](QSettings &s) { s.setValue(consentKey, QStringList {"true"}); },
            false},
        // The neighbouring key of another setting is not the consent.
        {"other key", [](QSettings &s) { s.setValue("Scripts/RunDownloadedCode", true); }, false},
    };
    for (const Case &c : cases) {
        for (const bool marked : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (marked ? ", marked" : ", not marked"));
            // Start each pass empty, so that neither the value nor the mark of the pass before can
            // carry over.
            QSettings().clear();
            {
                // The block ends the settings object, whose destructor writes pending changes,
                // before ScriptConsent reads them. The mark comes later still, since clearing
                // would remove it.
                QSettings settings;
                c.setUp(settings);
            }
            if (marked)
                ScriptConsent::markDownloaded(uuid);
            EXPECT_EQ(ScriptConsent::downloadedCodeAllowed(), c.allowed);
            EXPECT_EQ(ScriptConsent::isDownloaded(uuid), marked);
            EXPECT_FALSE(ScriptConsent::isDownloaded(otherUuid));
        }
    }
}

TEST_F(ScriptConsentTest, ConsentIsReadFromTheSettingsFile)
{
    // As the settings dialog leaves it on disk.
    const QString path = QSettings().fileName();
    // The settings file lies in a subfolder that need not exist yet; mkpath() also succeeds when
    // it does.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keys without a group are kept in the section named General in this format.
    file.write("[General]\nScripts::RunDownloadedCode=true\n");
    file.close();
    EXPECT_TRUE(ScriptConsent::downloadedCodeAllowed());

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // (A line more, so that the settings see the file changed.)
    file.write("[General]\nScripts::RunDownloadedCode=TRUE\nOther=1\n");
    file.close();
    // The comparison is exact as to case, so TRUE is no consent even though the key is present.
    EXPECT_FALSE(ScriptConsent::downloadedCodeAllowed());
}

// Marking, looking up and forgetting must all bring the uuid to one spelling first; otherwise a
// mark set with capitals would be missed by a lookup in lower case.
TEST_F(ScriptConsentTest, MarksAreKeptUnderTheBracedLowerCaseUuid)
{
    ScriptConsent::markDownloaded(QStringLiteral("{3F2A9C4E-7B1D-4E8A-9C0F-5D6E7A8B9C01}"));
    // Stored under its key with the value true, and found under every spelling of the uuid.
    QSettings settings;
    EXPECT_EQ(settings.value("DownloadedCode_{3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01}").toString(),
        QStringLiteral("true"));
    // The complete list of keys shows that a mark without an origin writes a single entry.
    EXPECT_EQ(settings.allKeys(),
        QStringList {QStringLiteral("DownloadedCode_{3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01}")});
    EXPECT_TRUE(ScriptConsent::isDownloaded(uuid));
    EXPECT_TRUE(
        ScriptConsent::isDownloaded(QStringLiteral("3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01")));

    // A mark that holds anything but true is no mark.
    settings.setValue("DownloadedCode_" + otherUuid, false);
    EXPECT_FALSE(ScriptConsent::isDownloaded(otherUuid));

    ScriptConsent::forget(QStringLiteral("3F2A9C4E-7B1D-4E8A-9C0F-5D6E7A8B9C01"));
    EXPECT_FALSE(ScriptConsent::isDownloaded(uuid));
    // The key itself must be gone: isDownloaded() would also be false if a false value had been
    // left behind.
    EXPECT_FALSE(QSettings().contains("DownloadedCode_" + uuid));
    // Forgetting what was never marked changes nothing.
    ScriptConsent::forget(uuid);
    EXPECT_FALSE(ScriptConsent::isDownloaded(uuid));
}

// Text that parses as a uuid, with or without braces, gets the braced lower-case form. Other text
// is only lower-cased, so the shortened uuid keeps the braces it came with, and an empty name
// leaves just the prefix.
TEST_F(ScriptConsentTest, SettingsKeys)
{
    struct Case
    {
        QString uuid;
        QString key;
    };
    const Case cases[] = {
        {"{3F2A9C4E-7B1D-4E8A-9C0F-5D6E7A8B9C01}",
            "DownloadedCode_{3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01}"},
        {"3F2A9C4E-7B1D-4E8A-9C0F-5D6E7A8B9C01",
            "DownloadedCode_{3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01}"},
        {"3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01",
            "DownloadedCode_{3f2a9c4e-7b1d-4e8a-9c0f-5d6e7a8b9c01}"},
        // No uuid: lower-cased as it is.
        {"Starter Tree", "DownloadedCode_starter tree"},
        {"{3F2A9C4E-7B1D}", "DownloadedCode_{3f2a9c4e-7b1d}"},
        {"", "DownloadedCode_"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScriptConsent::settingsKey(c.uuid), c.key) << c.uuid.toStdString();
}

// The fixed part of the message carries markup of its own, so only the name is escaped, and only
// once: the ampersands of the entities made from its brackets are not escaped again.
TEST_F(ScriptConsentTest, RefusalNamesTheScript)
{
    EXPECT_EQ(ScriptConsent::refusal(QStringLiteral("Tree Maker")),
        QStringLiteral("<font color='#ff0000'>Script Error</font>. Tree Maker: Downloaded code is "
                       "not run unless the user allows it."));
    // The name comes with the download: it is shown as text, never taken as markup.
    EXPECT_EQ(ScriptConsent::refusal(QStringLiteral("<b>Tree</b> & Co")),
        QStringLiteral("<font color='#ff0000'>Script Error</font>. &lt;b&gt;Tree&lt;/b&gt; &amp; "
                       "Co: Downloaded code is not run unless the user allows it."));
}

namespace {

// Answers every question alike and counts them, naming what it was asked about.
class CountingAsker : public VEDoriro::ScriptConsentAsker
{
public:
    explicit CountingAsker(Answer given)
        : answer(given)
    { }
    Answer ask(const QString &name, const QString &origin) override
    {
        // With no origin stored the text ends after "from ", which the cases below expect. The
        // length of the list is the number of questions.
        asked << name + QStringLiteral(" from ") + origin;
        return answer;
    }
    Answer answer;
    QStringList asked;
};

// Installs an asker for the case and puts back the one before.
class ScopedAsker
{
public:
    // setAsker() returns the asker it replaces. Null is accepted and stands for no asker.
    explicit ScopedAsker(VEDoriro::ScriptConsentAsker *asker)
        : m_before(ScriptConsent::setAsker(asker))
    { }
    // Declare this object after the asker it installs: locals are destroyed in reverse order, so
    // the pointer is taken out before the asker dies.
    ~ScopedAsker() { ScriptConsent::setAsker(m_before); }

private:
    // Not owned, and possibly null.
    VEDoriro::ScriptConsentAsker *m_before;
};

} // namespace

// Three things are looked at in turn: an unmarked uuid runs, a marked one runs with the lasting
// consent, and otherwise the asker decides. Without an asker the answer is no.
TEST_F(ScriptConsentTest, MayRunAsksOnlyForDownloadedCodeWithoutConsent)
{
    // QCoreApplication keeps references to these variables, so they are declared first and outlive
    // it.
    int argc = 1;
    char program[] = "scriptconsent_test";
    char *argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    using Asker = VEDoriro::ScriptConsentAsker;
    struct Case
    {
        const char *what;
        bool marked;
        bool allowed;
        bool withAsker;
        // Where no question is expected, the answer is the opposite of the expected outcome, so an
        // asker consulted by mistake would change the result.
        Asker::Answer answer;
        bool runs;
        int questions;
        // Only AlwaysAllow turns into a stored consent; RunOnce lets the code run and leaves the
        // setting alone.
        bool allowedAfter;
    };
    const Case cases[] = {
        // Code that was not downloaded runs without a question.
        {"not downloaded", false, false, true, Asker::DoNotRun, true, 0, false},
        {"allowed", true, true, true, Asker::DoNotRun, true, 0, true},
        // Without an asker (no window) only the setting counts: refused, nothing asked.
        {"no asker", true, false, false, Asker::AlwaysAllow, false, 0, false},
        {"run once", true, false, true, Asker::RunOnce, true, 1, false},
        {"always", true, false, true, Asker::AlwaysAllow, true, 1, true},
        {"do not run", true, false, true, Asker::DoNotRun, false, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Needed between rows, since the row that always allows leaves its consent in the
        // settings.
        QSettings().clear();
        if (c.marked)
            ScriptConsent::markDownloaded(uuid, QStringLiteral("http://127.0.0.1:8080/api/"));
        if (c.allowed)
            ScriptConsent::setDownloadedCodeAllowed(true);
        CountingAsker asker(c.answer);
        ScopedAsker installed(c.withAsker ? &asker : nullptr);
        EXPECT_EQ(ScriptConsent::mayRun(uuid, QStringLiteral("Stack of Boxes")), c.runs);
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_EQ(asker.asked.size(), c.questions);
        if (c.questions == 1)
            EXPECT_EQ(asker.asked.first(),
                QStringLiteral("Stack of Boxes from http://127.0.0.1:8080/api/"));
        EXPECT_EQ(ScriptConsent::downloadedCodeAllowed(), c.allowedAfter);
        // Drops the answer kept for this uuid. Otherwise the one from "run once" would serve the
        // next row, which expects a question of its own.
        QCoreApplication::processEvents();
    }
    // Switched off again, the setting is gone: the next run asks.
    ScriptConsent::setDownloadedCodeAllowed(false);
    // Withdrawn consent is an absent key, not a stored false.
    EXPECT_FALSE(QSettings().contains(consentKey));
}

// Answers are kept by uuid, refusals as well as permissions, so one user action does not repeat
// its question.
TEST_F(ScriptConsentTest, AnAnswerHoldsUntilTheEventLoopRuns)
{
    int argc = 1;
    char program[] = "scriptconsent_test";
    char *argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    using Asker = VEDoriro::ScriptConsentAsker;
    ScriptConsent::markDownloaded(uuid);
    ScriptConsent::markDownloaded(otherUuid);
    // AlwaysAllow is left out because it would store the consent and end the questions for good.
    for (const Asker::Answer answer : {Asker::RunOnce, Asker::DoNotRun}) {
        SCOPED_TRACE(answer == Asker::RunOnce ? "run once" : "do not run");
        CountingAsker asker(answer);
        ScopedAsker installed(&asker);
        const bool runs = answer == Asker::RunOnce;
        // One action that reaches the same code three times asks once; another item asks too.
        EXPECT_EQ(ScriptConsent::mayRun(uuid, QStringLiteral("A")), runs);
        EXPECT_EQ(ScriptConsent::mayRun(uuid, QStringLiteral("A")), runs);
        EXPECT_EQ(ScriptConsent::mayRun(otherUuid, QStringLiteral("B")), runs);
        EXPECT_EQ(ScriptConsent::mayRun(uuid, QStringLiteral("A")), runs);
        // Four calls, two questions: the second and fourth find the answer already kept for the
        // first uuid.
        EXPECT_EQ(asker.asked, (QStringList {"A from ", "B from "}));
        // The next action asks again.
        QCoreApplication::processEvents();
        EXPECT_EQ(ScriptConsent::mayRun(uuid, QStringLiteral("A")), runs);
        EXPECT_EQ(asker.asked.size(), 3);
        // Ends the action before the next pass; a kept RunOnce would otherwise answer where
        // DoNotRun is expected.
        QCoreApplication::processEvents();
        EXPECT_FALSE(ScriptConsent::downloadedCodeAllowed());
    }
}

// Off the main thread, mayRun() refuses marked code without consulting the asker.
TEST_F(ScriptConsentTest, NothingIsAskedOffTheInterfaceThread)
{
    int argc = 1;
    char program[] = "scriptconsent_test";
    char *argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    ScriptConsent::markDownloaded(uuid);
    // This asker would permit and store the consent, so a question asked by mistake would show in
    // each check below.
    CountingAsker asker(VEDoriro::ScriptConsentAsker::AlwaysAllow);
    ScopedAsker installed(&asker);
    // Starts as true, so that only a refusal returned in the worker can make the check pass.
    bool runs = true;
    // The caller owns the thread that QThread::create() returns.
    std::unique_ptr<QThread> worker(
        QThread::create([&runs] { runs = ScriptConsent::mayRun(uuid, QStringLiteral("A")); }));
    worker->start();
    // The worker writes to a local variable by reference, so it must have finished before that is
    // read. The wait is limited to ten seconds.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_FALSE(runs);
    EXPECT_TRUE(asker.asked.isEmpty());
    EXPECT_FALSE(ScriptConsent::downloadedCodeAllowed());
}

// The origin has a key of its own, built from the same normalised uuid as the mark, so marking
// with capitals and reading in lower case meet.
TEST_F(ScriptConsentTest, TheOriginIsKeptBesideTheMarkAndForgottenWithIt)
{
    ScriptConsent::markDownloaded(
        QStringLiteral("{3F2A9C4E-7B1D-4E8A-9C0F-5D6E7A8B9C01}"), QStringLiteral("http://a/api/"));
    EXPECT_EQ(ScriptConsent::origin(uuid), QStringLiteral("http://a/api/"));
    EXPECT_EQ(
        QSettings().value("DownloadedFrom_" + uuid).toString(), QStringLiteral("http://a/api/"));
    // A new download without an origin leaves none of the old one.
    ScriptConsent::markDownloaded(uuid);
    EXPECT_TRUE(ScriptConsent::origin(uuid).isEmpty());
    ScriptConsent::markDownloaded(uuid, QStringLiteral("http://b/api/"));
    ScriptConsent::forget(uuid);
    EXPECT_TRUE(ScriptConsent::origin(uuid).isEmpty());
    // No key at all may remain: forget() removes the mark and the origin together.
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

// Grants for one uuid may nest, and the end of the inner one must not cancel the outer. The two
// spellings below also have to count as the same uuid.
TEST_F(ScriptConsentTest, AGrantLetsItsUuidRunWithoutAQuestionWhileItLives)
{
    int argc = 1;
    char program[] = "scriptconsent_test";
    char *argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    ScriptConsent::markDownloaded(uuid);
    ScriptConsent::markDownloaded(otherUuid);
    // The asker refuses, so a permission can come only from a grant.
    CountingAsker asker(VEDoriro::ScriptConsentAsker::DoNotRun);
    ScopedAsker installed(&asker);
    {
        VEDoriro::ScriptConsentGrant outer(
            QStringLiteral("{3F2A9C4E-7B1D-4E8A-9C0F-5D6E7A8B9C01}"));
        {
            VEDoriro::ScriptConsentGrant inner(uuid);
        }
        // The outer grant still holds, for its uuid alone.
        EXPECT_TRUE(ScriptConsent::mayRun(uuid, QStringLiteral("A")));
        EXPECT_FALSE(ScriptConsent::mayRun(otherUuid, QStringLiteral("B")));
        EXPECT_EQ(asker.asked, QStringList {"B from "});
    }
    QCoreApplication::processEvents();
    // With both grants gone the mark counts again. This is the second question, after the one for
    // B.
    EXPECT_FALSE(ScriptConsent::mayRun(uuid, QStringLiteral("A")));
    EXPECT_EQ(asker.asked.size(), 2);
    EXPECT_FALSE(ScriptConsent::downloadedCodeAllowed());
}

// Inside a scope, running the event loop does not drop the answers. A nested scope shares those of
// the outer one and leaves them in place when it ends.
TEST_F(ScriptConsentTest, AScopeKeepsItsAnswersThroughTheEventLoopUntilItEnds)
{
    int argc = 1;
    char program[] = "scriptconsent_test";
    char *argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    ScriptConsent::markDownloaded(uuid);
    CountingAsker asker(VEDoriro::ScriptConsentAsker::RunOnce);
    ScopedAsker installed(&asker);
    {
        VEDoriro::ScriptConsentScope parse;
        EXPECT_TRUE(ScriptConsent::mayRun(uuid, QStringLiteral("A")));
        // The parse shows its progress: the event loop runs, the answer stays.
        QCoreApplication::processEvents();
        {
            VEDoriro::ScriptConsentScope nested;
            EXPECT_TRUE(ScriptConsent::mayRun(uuid, QStringLiteral("A")));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(ScriptConsent::mayRun(uuid, QStringLiteral("A")));
        EXPECT_EQ(asker.asked.size(), 1);
    }
    // The next parse asks again.
    EXPECT_TRUE(ScriptConsent::mayRun(uuid, QStringLiteral("A")));
    // No events were processed since the scope closed, so it is the end of the outermost scope
    // that dropped the answer.
    EXPECT_EQ(asker.asked.size(), 2);
    // Lets the last answer lapse while the application object still exists.
    QCoreApplication::processEvents();
}
