/*
 * Runs scripts through filter graphs and checks the pixels, messages, parameters and lifetimes
 * that come out. A test typically builds a graph over a small picture, puts code into a record,
 * binds a ZEFScriptNodeHandler to the graph's script node and calls filter() with a thread count.
 * Pixels are then read from filteredImage() and messages from the TextSink, with deliver() called
 * before debug texts are examined. A compile error or a stopped onFilterStart makes filter()
 * return -1, while a sample that fails or is stopped still gives 0 and grey pixels. The record is
 * shared state, since it holds the code and points to a handler's parameter builder.
 */
#include "zefscripttestsupport.h"

#include "effects/zefscriptparamcontainer.h"

#include "scriptconsent.h"

#include "ltparam.h"
#include "ltu_params.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using ZefScriptTest::sampleScript;
using ZefScriptTest::ScriptGraph;
using ZefScriptTest::ScriptTest;
using ZefScriptTest::TextSink;

namespace {

class ZefScriptHandler : public ScriptTest
{ };

// The neutral answer is 128 in each colour component. Its alpha byte is 0, which does not matter
// here because it is compared through sameRgb().
constexpr QRgb grey = 0x00808080;

// Alpha is left out on purpose: the handler answers with alpha 0, so comparing whole QRgb values
// could fail on pixels whose colours agree.
bool sameRgb(QRgb a, QRgb b)
{
    return qRed(a) == qRed(b) && qGreen(a) == qGreen(b) && qBlue(a) == qBlue(b);
}

// Whether every pixel of the pass's result has the source's colour.
bool passesThrough(const ScriptGraph &setup, const QImage &image)
{
    const QImage *result = setup.graph.filteredImage();
    // A failed pass leaves no image, and a result of another size could not be read with the
    // source's coordinates, so both count as not passing through.
    if (!result || result->size() != image.size())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!sameRgb(result->pixel(x, y), image.pixel(x, y)))
                return false;
        }
    }
    return true;
}

// Compared with width times height, the count tells whether the whole picture has one colour.
int countRgb(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += sameRgb(image.pixel(x, y), colour) ? 1 : 0;
    }
    return n;
}

} // namespace

// The components wrap instead of being clamped: 300 is 256 + 44 and becomes 44, -1 has its low
// eight bits set and becomes 255, and 128 stays as it is.
TEST_F(ZefScriptHandler, PixelsTakeTheLowEightBitsOfEachComponentAndNoAlpha)
{
    const QImage image = ZefScriptTest::picture(6, 4);
    ScriptGraph setup(image);
    ZEFScriptNode record(QStringLiteral("r"));
    record.setCode(sampleScript(
        QStringLiteral("    Rgb@ c = Rgb(); c.red = 300; c.green = -1; c.blue = 128; return c;")));
    TextSink sink;
    // Declared after the graph, the record and the sink, the handler is destroyed before them, so
    // they are still there while its destructor runs.
    ZEFScriptNodeHandler handler(&sink, setup.script, &record);
    EXPECT_TRUE(handler.isBound());
    ASSERT_EQ(setup.graph.filter(nullptr, 2), 0);
    EXPECT_EQ(countRgb(*setup.graph.filteredImage(), qRgb(44, 255, 128)), 6 * 4);
    // The handler's own answer carries alpha 0.
    EXPECT_EQ(handler.onFilterStart(nullptr, nullptr, 6, 4), 0);
    // Called directly, without the graph, to see the raw return value; onFilterStart comes first,
    // as it does in a pass.
    EXPECT_EQ(handler.getSample3(QPoint(1, 1), nullptr, 6, 4), qRgba(44, 255, 128, 0));
    EXPECT_TRUE(sink.errors().isEmpty());
}

// The first four scripts compile but yield no usable colour, and the pass succeeds in grey without
// a message. Only the script that does not compile makes filter() return -1, with no image and a
// text that names the row.
TEST_F(ZefScriptHandler, ScriptsWithoutAPixelAnswerNeutralGreyAndCompileErrorsFailThePass)
{
    struct Case
    {
        const char *what;
        QString code;
        int filterResult;
        bool grey;
        // Looked at only when grey is false, which is why the other cases leave it empty.
        QString textStart;
    };
    // In the exception case the array is empty, so a[x] is out of bounds even for x = 0 and no
    // pixel escapes the exception. In the last case the blank third line counts as a row, which
    // puts "int a = ;" on row 4.
    const Case cases[] = {
        {"no class", QStringLiteral("int helper() { return 1; }\n"), 0, true, QString()},
        {"no getSample", QStringLiteral("class ZEFScript { int a; }\n"), 0, true, QString()},
        {"a null handle", sampleScript(QStringLiteral("    return null;")), 0, true, QString()},
        {"an exception", sampleScript(QStringLiteral("    int[] a; a[x] = 1; return Rgb();")), 0,
            true, QString()},
        {"a compile error",
            QStringLiteral("class ZEFScript {\n  void f() {\n\n    int a = ;\n  }\n}\n"), -1, false,
            QStringLiteral("<font color='#ff0000'>Script Error</font>: Line 4, ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = ZefScriptTest::picture(5, 3);
        ScriptGraph setup(image);
        ZEFScriptNode record(QStringLiteral("r"));
        record.setCode(c.code);
        TextSink sink;
        ZEFScriptNodeHandler handler(&sink, setup.script, &record);
        EXPECT_EQ(setup.graph.filter(nullptr, 2), c.filterResult);
        if (c.grey) {
            EXPECT_EQ(countRgb(*setup.graph.filteredImage(), grey), 5 * 3);
            EXPECT_TRUE(sink.errors().isEmpty());
        } else {
            EXPECT_EQ(setup.graph.filteredImage(), nullptr);
            // An assertion that ends the test here keeps first() from being called on an empty
            // list.
            ASSERT_FALSE(sink.errors().isEmpty());
            EXPECT_TRUE(sink.errors().first().startsWith(c.textStart))
                << sink.errors().first().toStdString();
        }
        // Neither an exception nor a compile error counts as a stopped run; the flag is for runs
        // ended by a time limit or by abortRuns().
        EXPECT_FALSE(handler.runStopped());
    }
}

// The script encodes what an instance sees in the colour: red is the seed, green is 100 in an
// instance that was started with the seed already present, and blue is 2 only for the first pixel
// an instance samples.
TEST_F(ZefScriptHandler, TheFirstInstancesNamedDataReachesEveryThreadAndAThreadsOwnStaysThere)
{
    const QImage image = ZefScriptTest::picture(32, 32);
    ScriptGraph setup(image);
    ZEFScriptNode record(QStringLiteral("r"));
    // A later instance starts with the first one's "seed"; what a thread stores while sampling
    // ("own") is seen by that thread's instance alone, so each instance sees it missing once. Every
    // pixel takes a while, so that the pass lasts long enough for the filter threads to join in.
    record.setCode(sampleScript(
        QStringLiteral("    bool seen = instance.containsNamed(\"own\");\n"
                       "    int w = 0; for (int i = 0; i < (seen ? 20000 : 200000); i++) w += i;\n"
                       "    instance.setNamedInt(\"own\", 1);\n"
                       "    Rgb@ c = Rgb(); c.red = instance.getNamedInt(\"seed\");\n"
                       "    c.green = instance.containsNamed(\"copies\") ? 100 : 0;\n"
                       "    c.blue = seen ? 1 : 2; return c;"),
        QStringLiteral(
            "  void onFilterStart( Instance &instance ) {\n"
            "    instance.debug(\"start\");\n"
            "    if (instance.containsNamed(\"seed\")) instance.setNamedInt(\"copies\", 1);\n"
            "    else instance.setNamedInt(\"seed\", 77);\n"
            "  }")));
    TextSink sink;
    ZEFScriptNodeHandler handler(&sink, setup.script, &record);
    ASSERT_EQ(setup.graph.filter(nullptr, 4), 0);
    deliver();
    const QImage &result = *setup.graph.filteredImage();
    int firstSeen = 0;
    int copied = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb p = result.pixel(x, y);
            // The seed is set only by the instance that finds none, so 77 everywhere means the
            // later instances received it before they sampled.
            EXPECT_EQ(qRed(p), 77);
            firstSeen += qBlue(p) == 2 ? 1 : 0;
            copied += qGreen(p) == 100 ? 1 : 0;
        }
    }
    // onFilterStart writes "start" once per instance, so the number of these texts is the number
    // of instances.
    const int starts = static_cast<int>(sink.texts().count(QStringLiteral("debug: start")));
    // One instance for the starting thread, one more for each filter thread that sampled.
    EXPECT_GE(starts, 2);
    // Each sampling instance adds one pixel with blue 2. The first instance never sets "copies",
    // so a pixel without green 100 shows that it sampled too. With 4 starts, firstSeen is 4 if
    // such a pixel exists, and 3 if all 1024 pixels came from the later instances.
    EXPECT_EQ(firstSeen, starts - 1 + (copied < 32 * 32 ? 1 : 0));
    // Without this the test could pass with the first instance doing all the sampling, and copying
    // would go unchecked.
    EXPECT_GT(copied, 0);
}

// The script writes "again" if the named data it stored in the previous run is still there, and
// "fresh" otherwise.
TEST_F(ZefScriptHandler, EveryRunStartsWithClearedLogsAndEmptyNamedData)
{
    const QImage image = ZefScriptTest::picture(3, 2);
    ScriptGraph setup(image);
    ZEFScriptNode record(QStringLiteral("r"));
    record.setCode(sampleScript(QStringLiteral("    return Rgb();"),
        QStringLiteral(
            "  void onFilterStart( Instance &instance ) {\n"
            "    instance.debug(instance.containsNamed(\"run\") ? \"again\" : \"fresh\");\n"
            "    instance.setNamedInt(\"run\", 1);\n  }")));
    TextSink sink;
    ZEFScriptNodeHandler handler(&sink, setup.script, &record);
    for (int run = 0; run < 2; ++run) {
        // Empties the sink so that the second round looks only at its own texts; the first round's
        // "clear" and "fresh" would otherwise satisfy the checks.
        sink.reset();
        ASSERT_EQ(setup.graph.filter(nullptr, 1), 0);
        deliver();
        const QStringList texts = sink.texts();
        ASSERT_FALSE(texts.isEmpty());
        // The clearing has to come before the run's own output, or it would wipe the text just
        // written by onFilterStart.
        EXPECT_EQ(texts.first(), QStringLiteral("clear"));
        EXPECT_FALSE(texts.contains(QStringLiteral("debug: again")));
        EXPECT_TRUE(texts.contains(QStringLiteral("debug: fresh")));
    }
}

// The parameter panel is an LTParam that the node refers to through its ngNodePtr.
TEST_F(ZefScriptHandler, ParameterChangesRefreshThePanelAndBindingDropsTheOldOne)
{
    const QImage image = ZefScriptTest::picture(3, 2);
    ScriptGraph setup(image);
    ZEFScriptNode record(QStringLiteral("r"));
    record.setCode(QStringLiteral(
        "class ZEFScript {\n"
        "  void onParameterContainer( ParameterContainer &container ) {\n"
        "    container.addIntParameter(\"strength\", \"Strength\", 5, 0, 10); } }\n"));
    // QPointer turns null when its object is deleted, which lets the test see that binding
    // destroys the panel and does not merely forget it.
    QPointer<LTParam> old = new LTParam(setup.script->paramContainer(), 0, -1, true);
    setup.script->setNGNodePtr(static_cast<QObject *>(old.data()));
    TextSink sink;
    ZEFScriptNodeHandler handler(&sink, setup.script, &record);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(setup.script->ngNodePtr(), nullptr);
    // The default is there before any pass has run, so the constructor already builds the
    // parameters from the script.
    EXPECT_EQ(setup.script->paramContainer()->getIntParam(QStringLiteral("strength"), 0), 5);

    // Without a panel a change reaches the handler and nothing happens.
    setup.script->paramContainer()->setIntParam(QStringLiteral("strength"), 7);
    paramChangedFunc(nullptr, &handler);

    auto *panel = new LTParam(setup.script->paramContainer(), 0, -1, true);
    setup.script->setNGNodePtr(static_cast<QObject *>(panel));
    int refreshed = 0;
    // The lambda holds a reference to the local counter; the connection ends with the panel, which
    // is deleted before the counter goes out of scope.
    QObject::connect(panel, &LTParam::parameterChanged, [&refreshed] { ++refreshed; });
    paramChangedFunc(nullptr, &handler);
    EXPECT_EQ(refreshed, 1);
    // The node must let go of the panel before it is deleted, because the handler is still alive
    // and would otherwise be left with a dangling pointer on its node.
    setup.script->setNGNodePtr(nullptr);
    delete panel;
}

// Two nodes share one record, so the code is common while the parameter values belong to the
// nodes.
TEST_F(ZefScriptHandler, EachNodeReadsItsOwnParametersAndTheHandlerOwnsItsBuilder)
{
    const QImage image = ZefScriptTest::picture(2, 2);
    ZEFScriptNode record(QStringLiteral("r"));
    record.setCode(sampleScript(
        QStringLiteral("    Rgb@ c = Rgb(); c.red = instance.getIntParameterValue(\"strength\");"
                       " return c;"),
        QStringLiteral("  void onParameterContainer( ParameterContainer &container ) {\n"
                       "    container.addIntParameter(\"strength\", \"S\", 5, 0, 100); }")));
    ScriptGraph first(image);
    ScriptGraph second(image);
    TextSink sink;
    // Held by a plain pointer because the test deletes this handler at a chosen moment, before its
    // graph and record are gone.
    auto *firstHandler = new ZEFScriptNodeHandler(&sink, first.script, &record);
    {
        ZEFScriptNodeHandler secondHandler(&sink, second.script, &record);
        // The record has room for one builder and refers to that of the handler bound last.
        EXPECT_EQ(record.scriptParamContainer(), secondHandler.paramBuilder());
        first.script->paramContainer()->setIntParam(QStringLiteral("strength"), 10);
        second.script->paramContainer()->setIntParam(QStringLiteral("strength"), 20);
        // Both values are set before either pass runs. If the nodes shared their parameters, the
        // first would show 20 instead of 10.
        ASSERT_EQ(first.graph.filter(nullptr, 1), 0);
        ASSERT_EQ(second.graph.filter(nullptr, 1), 0);
        EXPECT_EQ(qRed(first.graph.filteredImage()->pixel(0, 0)), 10);
        EXPECT_EQ(qRed(second.graph.filteredImage()->pixel(0, 0)), 20);
    }
    // The record pointed to the destroyed handler's builder: cleared, not left dangling.
    EXPECT_EQ(record.scriptParamContainer(), nullptr);
    // The first handler keeps working after the second is gone, although the record no longer
    // points to any builder.
    ASSERT_EQ(first.graph.filter(nullptr, 1), 0);
    EXPECT_EQ(qRed(first.graph.filteredImage()->pixel(0, 0)), 10);
    // The pointer is null at this stage, so it is set again to let the deletion below show that
    // this handler clears it as well.
    record.setScriptParamContainer(firstHandler->paramBuilder());
    delete firstHandler;
    EXPECT_EQ(record.scriptParamContainer(), nullptr);
    // The node outlives its handler and passes its input through again.
    ASSERT_EQ(first.graph.filter(nullptr, 1), 0);
    EXPECT_TRUE(passesThrough(first, image));
}

// Only the pixel at (3, 2) loops. The limit used is the default for samples, one second.
TEST_F(ZefScriptHandler, AnEndlessPixelIsStoppedAfterItsLimitAndLaterPixelsAreGrey)
{
    const QImage image = ZefScriptTest::picture(12, 9);
    ScriptGraph setup(image);
    ZEFScriptNode record(QStringLiteral("r"));
    record.setCode(sampleScript(QStringLiteral("    if (x == 3 && y == 2) {\n"
                                               "      int i = 0;\n"
                                               "      while (true) { i++; }\n"
                                               "    }\n"
                                               "    return instance.getSourcePixel(x, y);")));
    TextSink sink;
    ZEFScriptNodeHandler handler(&sink, setup.script, &record);
    QElapsedTimer timer;
    timer.start();
    // One thread gives a fixed order: (0, 0) is sampled before the endless pixel and (11, 8) after
    // it.
    ASSERT_EQ(setup.graph.filter(nullptr, 1), 0);
    const qint64 elapsed = timer.elapsed();
    deliver();
    // The lower bound sits a little under the one-second limit to allow for timer inaccuracy, and
    // the upper one leaves room for a slow machine.
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, 6000);
    EXPECT_TRUE(handler.runStopped());
    const QImage &result = *setup.graph.filteredImage();
    EXPECT_TRUE(sameRgb(result.pixel(0, 0), image.pixel(0, 0)));
    EXPECT_TRUE(sameRgb(result.pixel(11, 8), grey));
    // The loop is the third line of the body and is reported on row 6, so the body made by
    // sampleScript() begins on row 4. Exactly one message is expected, although many pixels follow
    // the stop.
    EXPECT_EQ(sink.errors(),
        QStringList {QStringLiteral("<font color='#ff0000'>Script Error</font>: Line 6, The script "
                                    "was stopped after running longer than 1 seconds.")});

    // The next run starts afresh.
    record.setCode(sampleScript(QStringLiteral("    return instance.getSourcePixel(x, y);")));
    // The same handler picks up the new code on this pass and clears the stopped state left by the
    // previous one.
    ASSERT_EQ(setup.graph.filter(nullptr, 1), 0);
    EXPECT_FALSE(handler.runStopped());
    EXPECT_TRUE(passesThrough(setup, image));
}

// Every pixel runs away, on four filter threads at once: each thread's run is stopped after its
// limit (within a generous margin) and said once, every pixel is neutral grey, and the pass ends.
TEST_F(ZefScriptHandler, ARunawayPixelOnEachOfFourThreadsIsStoppedAfterItsLimitAndSaid)
{
    const int limit = 400;
    ZEFScriptLimits::set(
        ZEFScriptLimits::defaultParameters, ZEFScriptLimits::defaultFilterStart, limit);
    // Four threads for the pass, whatever the machine's cores (the caller and three of the pool).
    QThreadPool *pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    // Raises the pool's size if it is below 4 and never lowers it.
    pool->setMaxThreadCount(std::max(poolThreads, 4));
    const QImage image = ZefScriptTest::picture(8, 64);
    ScriptGraph setup(image);
    ZEFScriptNode record(QStringLiteral("r"));
    // Each instance says when it starts: one instance per thread that samples.
    record.setCode(sampleScript(QStringLiteral("    while (true) {}\n"
                                               "    return instance.getSourcePixel(x, y);"),
        QStringLiteral(
            "  void onFilterStart( Instance &instance ) { instance.debug(\"start\"); }")));
    TextSink sink;
    ZEFScriptNodeHandler handler(&sink, setup.script, &record);
    QElapsedTimer timer;
    timer.start();
    const int result = setup.graph.filter(nullptr, 4);
    // 512 pixels running 400 ms each would need 51.2 seconds even on four threads. The upper bound
    // of 5600 ms therefore also shows that pixels after a stop are answered without running the
    // script to its limit again.
    const qint64 elapsed = timer.elapsed();
    // Restored before the first assertion that can leave the test, since the pool is global and
    // the changed size would otherwise carry over to other tests.
    pool->setMaxThreadCount(poolThreads);
    deliver();
    ASSERT_EQ(result, 0);
    EXPECT_GE(elapsed, limit);
    // The four threads' stops overlap; one after another they would still be within the margin.
    EXPECT_LT(elapsed, 4 * limit + 4000);
    EXPECT_TRUE(handler.runStopped());
    EXPECT_EQ(countRgb(*setup.graph.filteredImage(), grey), 8 * 64);
    const int starts = sink.texts().count(QStringLiteral("debug: start"));
    EXPECT_EQ(starts, 4);
    // The loop is the first line of the body, hence row 4, and 400 ms is written as 0.4 seconds.
    const QString stopped = QStringLiteral("<font color='#ff0000'>Script Error</font>: Line 4, "
                                           "The script was stopped after running longer than "
                                           "0.4 seconds.");
    // The expected list holds the same message once per instance, so a thread that reported twice
    // or not at all would make the lists differ.
    EXPECT_EQ(sink.errors(), QStringList(QVector<QString>(starts, stopped).toList()));
}

TEST_F(ZefScriptHandler, AnEndlessFilterStartFailsThePassAndAbortRunsStopsSamplesQuietly)
{
    // The start limit is short to keep the first part quick. The sample limit of a minute is far
    // beyond the second part's time bound, so only abortRuns() can end those pixels in time.
    ZEFScriptLimits::set(ZEFScriptLimits::defaultParameters, 100, 60000);
    const QImage image = ZefScriptTest::picture(4, 4);
    {
        ScriptGraph setup(image);
        ZEFScriptNode record(QStringLiteral("r"));
        record.setCode(sampleScript(QStringLiteral("    return Rgb();"),
            QStringLiteral("  void onFilterStart( Instance &instance ) { while (true) {} }")));
        TextSink sink;
        ZEFScriptNodeHandler handler(&sink, setup.script, &record);
        // Unlike a stopped sample, which leaves the pass successful, a stopped start fails it.
        EXPECT_EQ(setup.graph.filter(nullptr, 1), -1);
        EXPECT_TRUE(handler.runStopped());
        ASSERT_EQ(sink.errors().size(), 1);
        EXPECT_TRUE(sink.errors().first().endsWith(
            QStringLiteral("stopped after running longer than 0.1 seconds.")));
    }
    {
        // A cancelled render: every running pixel is asked to stop from another thread.
        ScriptGraph setup(image);
        ZEFScriptNode record(QStringLiteral("r"));
        record.setCode(sampleScript(QStringLiteral("    while (true) {} return Rgb();")));
        TextSink sink;
        ZEFScriptNodeHandler handler(&sink, setup.script, &record);
        // The delay gives the pass time to get into its endless pixels before the abort arrives.
        std::thread canceller([&handler] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            handler.abortRuns();
        });
        QElapsedTimer timer;
        timer.start();
        // This must not be an assertion that returns: leaving the scope with the canceller
        // unjoined would terminate the program.
        EXPECT_EQ(setup.graph.filter(nullptr, 2), 0);
        // The thread uses the handler by reference, so it has to finish before the handler is
        // destroyed.
        canceller.join();
        deliver();
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_TRUE(handler.runStopped());
        // An abort sets the stopped state like a time limit does, but produces no error text.
        EXPECT_TRUE(sink.errors().isEmpty()) << sink.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(countRgb(*setup.graph.filteredImage(), grey), 16);
    }
}

TEST_F(ZefScriptHandler, DownloadedScriptsRunOnlyWithConsentAndMissingOnesPassThrough)
{
    const QString uuid = QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}");
    struct Case
    {
        bool marked;
        bool allowed;
        bool bound;
    };
    // Of the four combinations only a script marked as downloaded and not allowed is refused; the
    // permission makes no difference to an unmarked one.
    const Case cases[] = {
        {false, false, true},
        {false, true, true},
        {true, false, false},
        {true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("marked %1, allowed %2").arg(c.marked).arg(c.allowed).toStdString());
        // Removes the settings left by the previous case, such as the permission, so that the
        // cases do not depend on their order.
        QSettings().clear();
        if (c.marked)
            VEDoriro::ScriptConsent::markDownloaded(uuid);
        if (c.allowed)
            QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
        const QImage image = ZefScriptTest::picture(3, 3);
        ScriptGraph setup(image);
        ZEFScriptNode record(uuid);
        // The markup in the name shows that the refusal text is made from the name as it stands in
        // the record.
        record.setName(QStringLiteral("Warm <b>tones</b>"));
        record.setCode(sampleScript(QStringLiteral("    return Rgb();"),
            QStringLiteral("  void onParameterContainer( ParameterContainer &container ) {\n"
                           "    container.addGroupBox(\"g\", \"G\"); }")));
        TextSink sink;
        ZEFScriptNodeHandler handler(&sink, setup.script, &record);
        EXPECT_EQ(handler.isBound(), c.bound);
        ASSERT_EQ(setup.graph.filter(nullptr, 1), 0);
        if (c.bound) {
            // A default Rgb() is black, which tells a script that ran from both the neutral grey
            // and the untouched input.
            EXPECT_EQ(countRgb(*setup.graph.filteredImage(), qRgb(0, 0, 0)), 9);
            EXPECT_TRUE(sink.errors().isEmpty());
            // A bound script adds its own parameter list to the one the node already has; a
            // refused one leaves that single list alone.
            EXPECT_EQ(setup.script->paramContainer()->paramLists().size(), 2);
        } else {
            EXPECT_TRUE(passesThrough(setup, image));
            EXPECT_EQ(sink.errors(),
                QStringList {
                    VEDoriro::ScriptConsent::refusal(QStringLiteral("Warm <b>tones</b>"))});
            EXPECT_EQ(setup.script->paramContainer()->paramLists().size(), 1);
        }
    }
    {
        const QImage image = ZefScriptTest::picture(3, 3);
        ScriptGraph setup(image);
        // There is no record to ask in this part, so the identifier in the warning can only come
        // from the node's auxiliary data.
        setup.script->paramContainer()->auxData().insert(QStringLiteral("ZEFScriptNodeUuid"), uuid);
        TextSink sink;
        ZEFScriptNodeHandler handler(&sink, setup.script, nullptr);
        EXPECT_FALSE(handler.isBound());
        ASSERT_EQ(setup.graph.filter(nullptr, 1), 0);
        EXPECT_TRUE(passesThrough(setup, image));
        // The warning arrives through the same sink list as the errors and differs in its colour
        // and label.
        EXPECT_EQ(sink.errors(),
            QStringList {
                QStringLiteral("<font color='#ffff00'>Script Warning</font>: The script node "
                               "%1 is not installed; the node passes its input through.")
                    .arg(uuid)});
    }
}

// Reverses the usual order of destruction: the graph and its node go first, then the handler, and
// the record last.
TEST_F(ZefScriptHandler, AHandlerOutlivesTheGraphOfItsNode)
{
    const QImage image = ZefScriptTest::picture(2, 2);
    ZEFScriptNode record(QStringLiteral("r"));
    record.setCode(sampleScript(QStringLiteral("    return Rgb();")));
    TextSink sink;
    // Declared outside the inner scope so that it survives the graph created there.
    std::unique_ptr<ZEFScriptNodeHandler> handler;
    {
        ScriptGraph setup(image);
        handler.reset(new ZEFScriptNodeHandler(&sink, setup.script, &record));
        ASSERT_EQ(setup.graph.filter(nullptr, 2), 0);
    }
    // The tool may delete its graphs first: the handler then leaves the node alone.
    paramChangedFunc(nullptr, handler.get());
    // The destructor runs with the node already gone and must still clear the builder pointer in
    // the record, which is alive.
    handler.reset();
    EXPECT_EQ(record.scriptParamContainer(), nullptr);
}
