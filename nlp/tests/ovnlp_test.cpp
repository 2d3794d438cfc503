// The parse driver on a test core: the phases in their order as far as they can be seen from the
// instance, the scene and the debug log; time and date; nested parses; the status lines; one
// top-level parse at a time; parses with and without an extension engine.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpstatus.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include "ltu_params_choice.h"

#include <QDate>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using NlpTest::StandardTemplates;
using NlpTest::TestCore;

// A core whose template fetch (step 12 of a parse, once per noun without object instance) runs a
// hook, so that a test can look at the parse while it runs.
class HookedCore : public TestCore
{
public:
    void dynamicObjectFetch(LTTemplate *, OVNLPStatus *) override
    {
        if (onFetch)
            onFetch();
    }
    std::function<void()> onFetch;
};

class ParseDriver : public ::testing::Test
{
protected:
    // Parses text at level 0 with the flags and no engine.
    std::unique_ptr<OVNLPInstance> parse(const QString &text,
        OVNLP::NLPFlags flags = OVNLP::PlainText, bool referenceNounsFromGraph = false,
        OVNLPExtensionEngine *engine = nullptr)
    {
        return std::unique_ptr<OVNLPInstance>(parser.processText(
            text, engine, referenceNounsFromGraph, flags, nullptr, 0, QString()));
    }

    VAZevir::IParameterContainer *settings() { return core.renderer.paramContainer(); }

    QList<int> unavailable(OVNLPInstance *instance) const
    {
        QList<int> positions;
        for (int i = 0; i < instance->tokens().size(); ++i) {
            if (!instance->isTokenAvailable(i))
                positions.append(i);
        }
        return positions;
    }

    HookedCore core;
    StandardTemplates templates {core.store};
    NlpTest::TemplateFiles files {templates};
    OVNLP parser {&core};
};

TEST_F(ParseDriver, TimeAndDatePhrases)
{
    const int thisYear = QDate::currentDate().year();
    struct Case
    {
        const char *text;
        int time;
        int year;
        QList<int> consumed;
    };
    const Case cases[] = {
        // Hours times 100; "pm" adds 12.
        {"it is 7 pm", 1900, thisYear, {0, 1, 2, 3}},
        {"it is 7pm", 1900, thisYear, {0, 1, 2}},
        // 19.5 hours, not 19:50.
        {"it is 7.5 pm", 1950, thisYear, {0, 1, 2, 3}},
        {"it is 7.5 am", 750, thisYear, {0, 1, 2, 3}},
        // Noon and midnight of the twelve-hour clock.
        {"it is 12 pm", 1200, thisYear, {0, 1, 2, 3}},
        {"it is 12 am", 0, thisYear, {0, 1, 2, 3}},
        {"it is 12.5 am", 50, thisYear, {0, 1, 2, 3}},
        // No hour of a twelve-hour clock: no time, the phrase is still used up.
        {"it is 13 pm", 1400, thisYear, {0, 1, 2, 3}},
        {"it is -1 am", 1400, thisYear, {0, 1, 2, 3}},
        // Years: without suffix the phrase stays available for other phases.
        {"it is 1850", 1400, 1850, {}},
        {"it is 1850 ad", 1400, 1850, {0, 1, 2, 3}},
        {"it is 44 bc", 1400, -44, {0, 1, 2, 3}},
        {"it is 44bc", 1400, -44, {0, 1, 2}},
        // A bare number is a year, even a small one.
        {"it is 7", 1400, 7, {}},
        // A number no year can be.
        {"it is 1e30", 1400, thisYear, {}},
        // Both phrases in one text.
        {"it is 9 pm. it is 1066 ad.", 2100, 1066, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"no phrase here", 1400, thisYear, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        parser.setTime(800);
        parser.setYear(1);
        const auto instance = parse(QLatin1String(c.text), OVNLP::TimeAndDate);
        EXPECT_EQ(parser.time(), c.time);
        EXPECT_EQ(parser.year(), c.year);
        EXPECT_EQ(instance->time(), c.time);
        EXPECT_EQ(instance->year(), c.year);
        EXPECT_EQ(unavailable(instance.get()), c.consumed);
        EXPECT_TRUE(instance->errorText().isEmpty());
    }
}

TEST_F(ParseDriver, WithoutTheTimeFlagTheLastValuesCarryOver)
{
    parse(QStringLiteral("it is 3 pm. it is 1500"), OVNLP::TimeAndDate);
    ASSERT_EQ(parser.time(), 1500);
    const auto instance = parse(QStringLiteral("it is 9 pm. it is 1900"));
    EXPECT_EQ(parser.time(), 1500);
    EXPECT_EQ(parser.year(), 1500);
    EXPECT_EQ(instance->time(), 1500);
    EXPECT_EQ(instance->year(), 1500);
    EXPECT_TRUE(unavailable(instance.get()).isEmpty());
}

TEST_F(ParseDriver, TheSkyFollowsTheTimeUnlessAnIncrementalLineGivesNone)
{
    auto prepareSky = [this] {
        settings()->setListParam(QStringLiteral("envLightMode"), 0);
        settings()->setIntParam(QStringLiteral("enableAmbLight"), 0);
        settings()->setFloatParam(QStringLiteral("hour"), 3.0f);
    };
    auto expectSky = [this](int mode, int ambient, float hour) {
        const VAZevir::ListItem *item = settings()->getListParam(QStringLiteral("envLightMode"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->id, mode);
        EXPECT_EQ(settings()->getIntParam(QStringLiteral("enableAmbLight")), ambient);
        EXPECT_FLOAT_EQ(settings()->getFloatParam(QStringLiteral("hour")), hour);
    };

    // A whole text without phrase: the procedural sky at 14 hours.
    prepareSky();
    parse(QStringLiteral("a chair"), OVNLP::TimeAndDate);
    expectSky(2, 1, 14.0f);

    // Whole hours only: 19.5 hours show as 19.
    prepareSky();
    parse(QStringLiteral("it is 7.5 pm"), OVNLP::TimeAndDate);
    expectSky(2, 1, 19.0f);

    // An incremental line without phrase leaves the sky alone; with one it sets it.
    prepareSky();
    parse(QStringLiteral("a chair"), OVNLP::TimeAndDate, true);
    expectSky(0, 0, 3.0f);
    parse(QStringLiteral("it is 8 am"), OVNLP::TimeAndDate, true);
    expectSky(2, 1, 8.0f);

    // Without the flag the sky is not touched.
    prepareSky();
    parse(QStringLiteral("it is 8 am"));
    expectSky(0, 0, 3.0f);
}

TEST_F(ParseDriver, ATextWithoutNounsRunsEveryPhaseAndLeavesNothing)
{
    NlpTest::DebugCapture capture;
    const auto instance = parse(QStringLiteral("nothing to see"), OVNLP::TimeAndDate);
    EXPECT_TRUE(instance->nouns().isEmpty());
    EXPECT_TRUE(instance->errorText().isEmpty());
    EXPECT_TRUE(instance->responseText().isEmpty());
    EXPECT_EQ(instance->level(), 0);
    EXPECT_TRUE(OVNLPDebug::padding().isEmpty());

    const QString log = capture.text();
    // The log writes every item at least one character wide: the empty padding of level 0 and
    // the empty noun name each show as one blank.
    const QString header = QStringLiteral("\n OVNLP::processText( \"See tokens\", ExtensionEngine 0x0, "
                                          "referenceNounsFromGraph 0, customCore , defaultNoun "
                                          "0x0, level 0, nounName   )\n");
    EXPECT_TRUE(log.startsWith(header)) << qPrintable(log);
    // Token lines and the end mark carry the parse's padding.
    const QString padding = QStringLiteral("  ");
    const QString tokens = padding + QStringLiteral("Tokens: \n") + padding
        + QStringLiteral("0: \"nothing\" \n") + padding + QStringLiteral("1: \"to\" \n") + padding
        + QStringLiteral("2: \"see\" \n\n");
    EXPECT_TRUE(log.contains(tokens)) << qPrintable(log);
    EXPECT_TRUE(log.contains(padding + QStringLiteral("---\n\n"))) << qPrintable(log);
    for (const char *section :
        {"Collect Nouns", "Search for Adjectives", "Global"})
        EXPECT_TRUE(log.contains(QLatin1String(section))) << section;
}

// A count above the parser's maximum is refused with one error naming it and makes no object
// of that noun; the rest of the text is made as usual. Counts up to the maximum make their
// objects.
TEST_F(ParseDriver, ACountAboveTheMaximumMakesNothingForItsNoun)
{
    EXPECT_EQ(parser.maximumObjectCount(), OVNLP::DefaultMaximumObjectCount);
    EXPECT_EQ(OVNLP::DefaultMaximumObjectCount, 1000);
    struct Case
    {
        const char *text;
        int maximum;
        const char *refused; // the count named by the error; null: no error
        int chairs;
    };
    const Case cases[] = {
        {"100000000 chairs and a table", 1000, "100000000", 0},
        {"10000 chairs and a table", 1000, "10000", 0},
        // Too many digits for any integer.
        {"99999999999999999999 chairs and a table", 1000, "99999999999999999999", 0},
        {"1001 chairs and a table", 1000, "1001", 0},
        {"4 chairs and a table", 3, "4", 0},
        {"3 chairs and a table", 3, nullptr, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        parser.setMaximumObjectCount(c.maximum);
        core.objects.clear();
        const auto instance = parse(QLatin1String(c.text));
        if (c.refused) {
            ASSERT_EQ(instance->errorText().size(), 1);
            EXPECT_TRUE(instance->errorText().first().contains(QLatin1String(c.refused)))
                << qPrintable(instance->errorText().first());
            EXPECT_TRUE(instance->errorText().first().contains(QString::number(c.maximum)));
        } else {
            EXPECT_TRUE(instance->errorText().isEmpty());
        }
        ASSERT_EQ(instance->nouns().size(), 2);
        EXPECT_EQ(instance->nouns().at(0)->nounObjects().size(), c.chairs);
        EXPECT_EQ(instance->nouns().at(1)->nounObjects().size(), 1);
        // The count is used up either way.
        EXPECT_FALSE(instance->isTokenAvailable(0));
        const QList<LTNGObject *> made = core.objects;
        core.objects.clear();
        qDeleteAll(made);
    }
    // Below 1 stands for 1.
    parser.setMaximumObjectCount(0);
    EXPECT_EQ(parser.maximumObjectCount(), 1);
}

TEST_F(ParseDriver, NounsAreCollectedInTextOrderWithTheirDebugLines)
{
    NlpTest::DebugCapture capture;
    const auto instance = parse(QStringLiteral("a chair called \"Rex\". a table and a box."));
    ASSERT_EQ(instance->nouns().size(), 3);
    const QList<OVNLPNoun *> nouns = instance->nouns();
    EXPECT_EQ(nouns.at(0)->nounTemplate(), templates.chair);
    EXPECT_EQ(nouns.at(1)->nounTemplate(), templates.table);
    EXPECT_EQ(nouns.at(2)->nounTemplate(), templates.box);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nouns.at(i)->id(), i);
    // Every word of a noun and its article is used up; "and" stays.
    EXPECT_EQ(unavailable(instance.get()), (QList<int> {0, 1, 2, 3, 4, 5, 7, 8}));

    const QString log = capture.text();
    const QString chairLine = QStringLiteral("Found Noun \"chair\", id 0, template ")
        + templates.chair->uuid() + QStringLiteral(" with given name \"Rex\" at token 1\n");
    EXPECT_TRUE(log.contains(chairLine)) << qPrintable(log);
    // An empty name is written one blank wide, as every field of the log.
    const QString tableLine = QStringLiteral("Found Noun \"table\", id 1, template ")
        + templates.table->uuid() + QStringLiteral(" with given name \" \" at token 5\n");
    EXPECT_TRUE(log.contains(tableLine)) << qPrintable(log);
}

TEST_F(ParseDriver, ANounWithoutTemplateLeavesTheParseAndGivesItsArticleBack)
{
    // The typed words match the name with punctuation, the template choice compares whole names.
    core.store.addObjectTemplate(QStringLiteral("salt & pepper mill"));
    // Were the collection to go on right after "salt", "mill" would be a noun with the article
    // given back.
    core.store.addObjectTemplate(QStringLiteral("mill"));
    const auto instance = parse(QStringLiteral("a salt pepper mill. a chair"));
    ASSERT_EQ(instance->nouns().size(), 1);
    EXPECT_EQ(instance->nouns().at(0)->nounTemplate(), templates.chair);
    EXPECT_EQ(instance->nouns().at(0)->id(), 0);
    // The mill's article and words are available again; the chair's are not.
    EXPECT_EQ(unavailable(instance.get()), (QList<int> {4, 5}));
}

TEST_F(ParseDriver, ObjectsInsideOthersFlaggedForDeletionAreMarked)
{
    // A window inside a wall, and a lamp on it; both flagged by an extension script.
    LTTemplate *window = core.store.addObjectTemplate(QStringLiteral("window"));
    window->setPositionModifier(2);
    LTTemplate *lamp = core.store.addObjectTemplate(QStringLiteral("lamp"));
    const NlpScene::Part wall = core.scene.addCube(0, 0, 0, 1, 1, 1);
    const NlpScene::Part pane =
        core.scene.addCube(0, 0, 0, 1, 1, 1, 0, wall.object->nodeGraph());
    const NlpScene::Part onTop = core.scene.addCube(0, 0, 0, 1, 1, 1);

    OVNLPInstance instance(QString(), &core, &parser, 0);
    auto addNoun = [&instance](LTTemplate *templ, LTNGObject *object) {
        auto *noun = new OVNLPNoun(&instance);
        noun->setNounTemplate(templ);
        if (object)
            noun->addNounObject(object);
        noun->flags.insert(QStringLiteral("DELETE"), 1);
        instance.addNoun(noun, true);
    };
    addNoun(window, pane.object);
    addNoun(lamp, onTop.object);
    addNoun(window, nullptr);
    parser.applyEndOfParseFlags(&instance);

    auto marked = [](const NlpScene::Part &part) {
        return part.object->nodeGraph()->paramContainer()->auxData().contains(
            QStringLiteral("DELETE"));
    };
    EXPECT_TRUE(marked(pane));
    EXPECT_FALSE(marked(onTop)) << "only objects placed inside another are marked";
    EXPECT_FALSE(marked(wall));
}

TEST_F(ParseDriver, SetCommandsAreTakenOutAtTheTopLevelOnly)
{
    const auto instance = parse(QStringLiteral("set \"threads\" 4. a chair."));
    EXPECT_EQ(core.scene.root.graphAuxData().value(QStringLiteral("::SET0")).toString(),
        QStringLiteral("threads::INT::1::4::"));
    EXPECT_FALSE(instance->tokens().contains(QStringLiteral("set")));
    ASSERT_EQ(instance->nouns().size(), 1);
    // A name no parameter has goes with its quotes: the words after it are still parsed.
    const auto misspelled = parse(QStringLiteral("set \"thraeds\" 4. a chair."));
    EXPECT_EQ(misspelled->nouns().size(), 1);

    // A template's own text at level 1 keeps its commands as words.
    OVNLPNoun outer(instance.get());
    outer.setNounTemplate(templates.table);
    std::unique_ptr<OVNLPInstance> nested(parser.processText(
        QStringLiteral("set \"threads\" 2. a box"), nullptr, false, OVNLP::PlainText, &outer, 1,
        QStringLiteral("table")));
    nested->removeNounAtIndex(0);
    EXPECT_TRUE(nested->tokens().contains(QStringLiteral("set")));
    EXPECT_FALSE(core.scene.root.graphAuxData().contains(QStringLiteral("::SET1")));
}

TEST_F(ParseDriver, ANestedParseNumbersFromThirtyThousandAndRestoresTheStageLine)
{
    OVNLPStatus status;
    status.setEmbeddedMode(true);
    status.updateStatusText(0, QStringLiteral("Before"));

    // The outer parse holds the status while the nested one runs inside its step 12.
    OVNLPInstance holder(QString(), &core, &parser, 0);
    auto *outerNoun = new OVNLPNoun(&holder);
    outerNoun->setNounTemplate(templates.table);
    holder.addNoun(outerNoun, true);

    bool nestedRan = false;
    QString stageDuringOuter;
    QString stageAfterNested;
    QList<int> nestedIds;
    core.onFetch = [&] {
        if (nestedRan)
            return;
        nestedRan = true;
        stageDuringOuter = status.statusText(0);
        std::unique_ptr<OVNLPInstance> nested(parser.processText(QStringLiteral("a box and a chair"),
            parser.extensionEngine(), false, OVNLP::PlainText, outerNoun, 1,
            QStringLiteral("table")));
        stageAfterNested = status.statusText(0);
        EXPECT_EQ(nested->defaultNoun(), outerNoun);
        EXPECT_EQ(nested->level(), 1);
        for (OVNLPNoun *noun : nested->nouns())
            nestedIds.append(noun == outerNoun ? -1 : noun->id());
        // The default noun stays the outer parse's.
        nested->removeNounAtIndex(0);
    };

    parser.setStatus(&status);
    const auto instance = parse(QStringLiteral("a table"));
    ASSERT_TRUE(nestedRan);
    EXPECT_EQ(stageDuringOuter, QStringLiteral("Processing Main Text"));
    // The nested parse's stage line gave way to the outer one again, and the outer one's to the
    // line before the parse; the level-0 parse forgot the widget.
    EXPECT_EQ(stageAfterNested, QStringLiteral("Processing Main Text"));
    EXPECT_EQ(status.statusText(0), QStringLiteral("Before"));
    EXPECT_EQ(parser.status(), nullptr);
    EXPECT_EQ(nestedIds, (QList<int> {-1, 30000, 30001}));
}

TEST_F(ParseDriver, OnlyOneTopLevelParseRunsAtATime)
{
    std::unique_ptr<OVNLPInstance> second;
    core.onFetch = [&] {
        if (!second)
            second = parse(QStringLiteral("set \"threads\" 2. it is 3 pm. a box"), OVNLP::TimeAndDate);
    };
    parser.setTime(800);
    const auto first = parse(QStringLiteral("a chair"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->errorText(),
        QStringList {QStringLiteral("<font color='#ff0000'>Error</font>: Another text is being processed.")});
    EXPECT_TRUE(second->nouns().isEmpty());
    // Nothing of the refused text reached the scene or the parser.
    EXPECT_FALSE(core.scene.root.graphAuxData().contains(QStringLiteral("::SET0")));
    EXPECT_EQ(parser.time(), 800);
    // The first parse went on as usual, and a later one runs again.
    ASSERT_EQ(first->nouns().size(), 1);
    EXPECT_TRUE(first->errorText().isEmpty());
    core.onFetch = nullptr;
    EXPECT_TRUE(parse(QStringLiteral("a box"))->errorText().isEmpty());
}

TEST_F(ParseDriver, ExtensionWordListsComeFromTheEngineOrAreEmpty)
{
    QTemporaryDir storage;
    ASSERT_TRUE(storage.isValid());
    OVNLPExtensionEngine engine(storage.path());
    const struct
    {
        OVNLPExtension::ExtensionType type;
        const char *pattern;
    } extensions[] = {
        {OVNLPExtension::LengthUnit, "[meter|meters]"},
        {OVNLPExtension::Distribution, "in a row"},
        {OVNLPExtension::NounModifier, "upside down"},
        {OVNLPExtension::Direction, "left"},
        {OVNLPExtension::NounNoun, "on"},
    };
    for (const auto &e : extensions) {
        auto *extension = new OVNLPExtension;
        extension->setType(e.type);
        extension->setSupportedLanguage({QLatin1String(e.pattern)});
        engine.addExtension(extension);
    }

    bool parsingSeen = false;
    core.onFetch = [&] { parsingSeen = engine.isParsing(); };
    const auto instance = parse(QStringLiteral("a chair"), OVNLP::PlainText, false, &engine);
    EXPECT_TRUE(parsingSeen);
    EXPECT_FALSE(engine.isParsing());
    EXPECT_EQ(instance->extensionEngine(), &engine);
    EXPECT_EQ(parser.extensionEngine(), &engine);
    EXPECT_EQ(OVNLPInstance::LengthUnits,
        (QStringList {QStringLiteral("meter"), QStringLiteral("meters")}));
    EXPECT_EQ(OVNLPInstance::ObjectDistribution, QStringList {QStringLiteral("in a row")});
    EXPECT_EQ(OVNLPInstance::NounModifiers, QStringList {QStringLiteral("upside down")});
    EXPECT_EQ(OVNLPInstance::Directions, QStringList {QStringLiteral("left")});

    // Without an engine the parse knows no extension words and still finds its nouns.
    const auto plain = parse(QStringLiteral("a chair"));
    EXPECT_TRUE(OVNLPInstance::LengthUnits.isEmpty());
    EXPECT_TRUE(OVNLPInstance::Directions.isEmpty());
    EXPECT_EQ(plain->nouns().size(), 1);
}

TEST_F(ParseDriver, RandomPlacementIsHandedToTheInstance)
{
    EXPECT_TRUE(parse(QStringLiteral("a chair"), OVNLP::RandomOnPlacement)->onPlacementIsRandom());
    EXPECT_FALSE(parse(QStringLiteral("a chair"))->onPlacementIsRandom());
}

TEST_F(ParseDriver, TheTemplateStorageIsFlushed)
{
    // Graphs of the storage go with the flush (the leak checker watches), null entries are
    // skipped, and the destructor flushes what is left.
    parser.templateStorage().insert(QStringLiteral("{a}"), new LTOVNodes::OVNodeGraph(nullptr, nullptr));
    parser.templateStorage().insert(QStringLiteral("{b}"), nullptr);
    parser.flushTemplateStorage();
    EXPECT_TRUE(parser.templateStorage().isEmpty());

    auto other = std::make_unique<OVNLP>(&core);
    other->templateStorage().insert(QStringLiteral("{c}"), new LTOVNodes::OVNodeGraph(nullptr, nullptr));
    other.reset();
}

TEST_F(ParseDriver, TheBackgroundFormParsesOnTheParsersThread)
{
    OVNLPInstance *finished = nullptr;
    QObject::connect(&parser, &OVNLP::nlpFinished, &parser,
        [&finished](OVNLPInstance *instance) { finished = instance; }, Qt::DirectConnection);
    parser.setThreadParameters(QStringLiteral("it is 5 pm"), nullptr, false, OVNLP::TimeAndDate);
    parser.start();
    ASSERT_TRUE(parser.wait(60000));
    ASSERT_NE(finished, nullptr);
    std::unique_ptr<OVNLPInstance> owned(finished);
    EXPECT_EQ(owned->time(), 1700);
    EXPECT_EQ(owned->level(), 0);
}

} // namespace
