// Noun modifiers and the placement of one noun: modifier phrases run their extension class once per
// match and mark the objects they act on; a noun's stored position and rotation reach its objects;
// its object distribution (a default one when it has none) arranges them, run by the last
// distribution extension declaring its text.

#include "nlptestcore.h"

#include "ovnlpdebug.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"

#include "ltn_node.h"
#include "ltn_nodepublisher.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"
#include "lton_ovnode.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using NlpScene::component;
using NlpScene::setVector;

// Key into the flags of a noun, spelled as the engine under test spells it. A drifted spelling
// would let the checks that expect no flag pass without testing anything.
const QString ProcessedFlag = QStringLiteral("nounPosAndRotModifiers_processed");

// A node that poses as the terrain spot node and does nothing else.
class SpotNode : public LTOVNodes::OVNode
{
public:
    // NodePublisher and Node are virtual bases, so this most derived class has to initialise them
    // itself; the id and name passed on to them by OVNode's own constructor are ignored.
    SpotNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("spot"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("spot"), nullptr)
        , m_container(this, QStringLiteral("spot"), QString())
    { }

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        // One descriptor serves all spot nodes and lives until the program ends, so the pointer
        // handed out stays valid after a node is gone.
        static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("material.operator.spot"),
            LTOVNodes::NodeTypes::spot(), QStringLiteral("Spot"), QString(), nullptr, nullptr,
            nullptr);
        return &type;
    }

private:
    LTNodes::NodeParameterContainer m_container;
};

// A parse over the small scene with an extension store in a temporary folder; the settings in a
// sandbox and a script budget of 200 ms.
class NounModifiers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The script time budget is static, not part of the instance, so the old value is kept
        // here for TearDown to put back; otherwise 200 ms would leak into tests that run later in
        // the same process.
        m_budget = OVNLPScript::timeBudget();
        OVNLPScript::setTimeBudget(200);
        // The engine has to exist before makeInstance, which hands its raw pointer to the
        // instance.
        extensions = std::make_unique<OVNLPExtensionEngine>(m_root.path());
        makeInstance(0);
    }
    void TearDown() override
    {
        // Ends the parse while the temporary folder and the settings sandbox still exist. Both are
        // declared after the instance, so plain member destruction would remove them first.
        instance.reset();
        OVNLPScript::setTimeBudget(m_budget);
    }

    void makeInstance(int level)
    {
        // The explicit reset matters: assigning the result of make_unique alone would build the
        // new instance while the old one is still alive.
        instance.reset();
        instance = std::make_unique<OVNLPInstance>(QString(), &core, nullptr, level);
        instance->setExtensionEngine(extensions.get());
    }
    // A new parse of that level over an empty extension list (the old parse goes first: its
    // host remembers the classes of the old list).
    void restart(int level)
    {
        instance.reset();
        // Positions in the list start again at 0 after this, which lets a test look up its first
        // extension with extensionAt(0) in each round.
        extensions->clear();
        makeInstance(level);
    }

    // An extension named name whose class name is name; "%1" in code stands for the class name.
    OVNLPExtension *addExtension(OVNLPExtension::ExtensionType type, const QString &name,
        const QStringList &language, const QString &code, const QString &className = QString())
    {
        auto *extension = new OVNLPExtension;
        extension->setName(name);
        // An empty className falls back to the name. Tests pass one of their own when the name is
        // repeated or is itself under test, such as name "change" with class "Tint0".
        extension->setClassName(className.isEmpty() ? name : className);
        extension->setType(type);
        extension->setSupportedLanguage(language);
        // Needs the class name set above, since it is read back here. Each "%1" in the code is
        // replaced, so script text cannot use that sequence for anything else.
        extension->setCode(QString(code).replace(QLatin1String("%1"), extension->className()));
        extensions->addExtension(extension);
        return extension;
    }
    // A modifier class whose modify prints "<tag> <id of each noun of each result>".
    OVNLPExtension *addModifier(const QString &name, const QStringList &language,
        const QString &tag, const QString &className = QString())
    {
        // The print stands after both loops, so one run gives exactly one line however many
        // results and nouns it got, and the line count equals the run count. Tag "paint" with a
        // noun of id 5 gives "paint 5"; a phrase without nouns gives the bare tag. The tag lands
        // inside a script string literal, so it must not hold quotes or backslashes.
        return addExtension(OVNLPExtension::NounModifier, name, language,
            QStringLiteral("class %1 { void modify( Instance &instance, Expression& exp ) {"
                           " string s = \"")
                + tag
                + QStringLiteral("\"; for ( int r = 0; r < exp.results(); ++r ) {"
                                 " ExpResult res = exp.resultAt( r );"
                                 " for ( int n = 0; n < res.nouns(); ++n )"
                                 " s += \" \" + res.nounAt( n ).id(); }"
                                 " instance.print( s ); } }"),
            className);
    }
    // A distribution class whose distribute prints "<tag> <expression text> <noun id>" and puts
    // object i at x = 2 i.
    OVNLPExtension *addDistribution(
        const QString &name, const QStringList &language, const QString &tag)
    {
        // Printing comes before the loop, so a noun without objects still leaves a line. Three
        // objects end at x = 0, 2 and 4, which shows that the class really moved them, as addNoun
        // puts them all at the origin.
        return addExtension(OVNLPExtension::Distribution, name, language,
            QStringLiteral("class %1 { void distribute( Instance &instance, Noun &noun,"
                           " Expression& exp ) {"
                           " instance.print( \"")
                + tag
                + QStringLiteral(" \" + exp.expression() + \" \" + noun.id() );"
                                 " for ( int i = 0; i < noun.objectCount(); ++i )"
                                 " noun.setObjectPosX( i, 2.0f * i ); } }"));
    }

    // A noun over the tokens first..last with count cubes at the origin.
    OVNLPNoun *addNoun(int first, int last, int count = 1)
    {
        // The positions are token indexes into the instance's text, both ends included. The
        // attribute start equals the first token, so no attribute words precede the noun. With
        // count 0 the noun is registered without objects.
        auto *noun = new OVNLPNoun(instance.get());
        noun->setStartPos(first);
        noun->setEndPos(last);
        noun->setAttributeStartPos(first);
        for (int i = 0; i < count; ++i)
            noun->addNounObject(core.scene.addCube(0, 0, 0, 1, 1, 1).object);
        instance->addNoun(noun, true);
        return noun;
    }

    static QString aux(LTNGObject *object, const char *key)
    {
        // The mark is stored on the object's node graph. A missing key reads as an empty string,
        // so tests that must prove a key is absent ask contains() instead.
        return object->nodeGraph()->graphAuxData().value(QLatin1String(key)).toString();
    }
    // Axis 0, 1, 2 is x, y, z. The transform is expected to be the last node of the graph, so a
    // test that builds a graph by hand must add it last.
    static float positionOf(LTNGObject *object, int axis)
    {
        return component(object->lastNode(), "position", axis);
    }

    // Lines gather over all runs of one instance, in the order printed; a new instance starts with
    // none.
    QStringList printed() const { return instance->debugText(); }
    // The log's indentation as its lines carry it (the log writes every item at least one
    // character wide).
    static QString indentation()
    {
        // An empty padding becomes one blank, while a longer one is returned unchanged, because
        // leftJustified does not cut unless told to.
        return OVNLPDebug::padding().leftJustified(1, QLatin1Char(' '));
    }

    // The order of these three members matters: the instance holds pointers to the core and the
    // engine, and members are destroyed in reverse order, so it has to come last.
    NlpTest::TestCore core;
    std::unique_ptr<OVNLPExtensionEngine> extensions;
    std::unique_ptr<OVNLPInstance> instance;

private:
    QTemporaryDir m_root;
    NlpTest::SettingsSandbox m_settings {QStringLiteral("NounModifiersTest")};
    int m_budget = 0;
};

} // namespace

TEST_F(NounModifiers, EachMatchRunsItsModifierOnceAndMarksTheObjectsOfItsNouns)
{
    NlpTest::DebugCapture log;
    // 0 coat 1 of 2 box 3 red 4 and 5 coat 6 of 7 lamp 8 red 9 and 10 vase (a plain noun fills
    // the noun slot after "of")
    instance->setText(QStringLiteral("coat of box red and coat of lamp red and vase"));
    // Box and lamp sit in the noun slots of the two phrases. Vase lies outside both and serves as
    // the control that must stay unmarked.
    OVNLPNoun *box = addNoun(2, 2);
    OVNLPNoun *lamp = addNoun(7, 7);
    OVNLPNoun *vase = addNoun(10, 10);
    OVNLPExtension *paint = addModifier(QStringLiteral("Paint"), {"coat of {noun} red"}, "paint");
    // Declares the same phrase later in the list: the tokens are taken already.
    addModifier(QStringLiteral("Repaint"), {"coat of {noun} red"}, "repaint");
    // Another type is not a modifier.
    addExtension(OVNLPExtension::Distribution, QStringLiteral("Row"), {"coat of {noun} red"},
        QStringLiteral("class %1 { void modify( Instance &instance, Expression& exp ) {"
                       " instance.print( \"row\" ); } }"));

    extensions->applyNounModifiers(instance.get());

    // One extension, two matches, two runs from left to right. Each line names a single noun, so a
    // run gets the results of its own match and not those of the other.
    EXPECT_EQ(printed(),
        QStringList({QStringLiteral("paint %1").arg(box->id()),
            QStringLiteral("paint %1").arg(lamp->id())}));
    EXPECT_EQ(aux(box->nounObject(), "NounModifier"), paint->uuid());
    EXPECT_EQ(aux(lamp->nounObject(), "NounModifier"), paint->uuid());
    EXPECT_FALSE(
        vase->nounObject()->nodeGraph()->graphAuxData().contains(QStringLiteral("NounModifier")));
    // The matches take tokens 0 to 3 and 5 to 8 whole, fixed words and nouns alike. The "and" at 4
    // and the tokens 9 and 10 stay free for other phrases.
    EXPECT_EQ(NlpTest::consumedPositions(instance.get()), QList<int>({0, 1, 2, 3, 5, 6, 7, 8}));

    // Each line starts with the log's indentation.
    const QString pad = indentation();
    const QString text = log.text();
    EXPECT_TRUE(text.contains(pad + "Applying Noun Modifier \"coat of {noun} red\"\n" + pad
        + "  Noun Id: " + QString::number(box->id()) + "\n" + pad
        + "Applying Noun Modifier \"coat of {noun} red\"\n" + pad
        + "  Noun Id: " + QString::number(lamp->id()) + "\n"))
        << qPrintable(text);
}

TEST_F(NounModifiers, OnlyAModifierNamedExactlyChangeLeavesNoMark)
{
    struct Case
    {
        const char *name;
        bool marked;
    };
    // The exception compares the whole name with regard to case: "Change" and "changes" each
    // differ from "change" in one character and still leave a mark.
    const Case cases[] = {
        {"change", false},
        {"Change", true},
        {"changes", true},
        {"recolour", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        restart(0);
        instance->setText(QStringLiteral("tint of box"));
        OVNLPNoun *box = addNoun(2, 2);
        // Class names of their own: a class built once stays in the host's engine.
        OVNLPExtension *extension = addModifier(QString::fromLatin1(c.name), {"tint of {noun}"},
            "tint", QStringLiteral("Tint%1").arg(n++));
        extensions->applyNounModifiers(instance.get());
        // The modifier runs in all four cases, the unmarked one included; the name affects the
        // mark alone.
        EXPECT_EQ(printed(), QStringList({QStringLiteral("tint %1").arg(box->id())})) << c.name;
        EXPECT_EQ(aux(box->nounObject(), "NounModifier"), c.marked ? extension->uuid() : QString())
            << c.name;
    }
}

TEST_F(NounModifiers, AClassWithoutModifyRunsNothingAndMarksNothing)
{
    instance->setText(QStringLiteral("tint of box"));
    OVNLPNoun *box = addNoun(2, 2);
    addExtension(OVNLPExtension::NounModifier, QStringLiteral("Tint"), {"tint of {noun}"},
        QStringLiteral("class %1 { void other( Instance &instance ) {} }"));
    extensions->applyNounModifiers(instance.get());
    EXPECT_FALSE(
        box->nounObject()->nodeGraph()->graphAuxData().contains(QStringLiteral("NounModifier")));
    // A class that builds but lacks the expected method is passed over quietly and is not reported
    // as a script error.
    EXPECT_TRUE(instance->errorText().isEmpty());
    // The phrase was found: its tokens are taken.
    EXPECT_EQ(NlpTest::consumedPositions(instance.get()), QList<int>({0, 1, 2}));
}

TEST_F(NounModifiers, TheModifierLoopEndsAndEmptyPatternsNeverMatch)
{
    struct Case
    {
        const char *text;
        QStringList patterns;
        int runs;
    };
    // In the first case "wobbly" matches at tokens 0, 1 and 3, hence 3 runs. An empty or blank
    // pattern takes no token, so if it matched, a loop that repeats until nothing matches would
    // not end. In the last case "cup cup" takes both tokens and leaves none for "cup", hence 1
    // run.
    const Case cases[] = {
        {"wobbly wobbly cup wobbly", {"wobbly"}, 3},
        {"a cup", {"", " "}, 0},
        {"a cup", {"", "cup"}, 1},
        {"", {"cup"}, 0},
        {"cup cup", {"cup cup", "cup"}, 1},
    };
    int n = 0;
    for (const Case &c : cases) {
        restart(0);
        instance->setText(QString::fromLatin1(c.text));
        addModifier(
            QStringLiteral("Wobble"), c.patterns, "run", QStringLiteral("Wobble%1").arg(n++));
        extensions->applyNounModifiers(instance.get());
        EXPECT_EQ(printed().size(), c.runs) << c.text;
    }
}

TEST_F(NounModifiers, TheDefaultDistributionDependsOnRangesAndRandomPlacement)
{
    struct Case
    {
        const char *name;
        bool rangeX, rangeY;
        bool random;
        int objects;
        const char *ran; // the text the distribution ran with, empty: none ran
    };
    // A noun gets a default distribution when it has a range or more than one object. The random
    // wording needs both ranges and the random setting together; with one of them missing the text
    // is "next to each other".
    const Case cases[] = {
        {"x only, random", true, false, true, 2, "next to each other"},
        {"x and y, random", true, true, true, 2, "randomly distributed"},
        {"x and y, not random", true, true, false, 2, "next to each other"},
        {"x only, not random", true, false, false, 1, "next to each other"},
        // Several objects without a range are still arranged.
        {"no range, three objects", false, false, true, 3, "next to each other"},
        {"no range, one object", false, false, true, 1, ""},
        // A noun without objects still gets its distribution run.
        {"x only, no objects", true, false, false, 0, "next to each other"},
    };
    for (const Case &c : cases) {
        restart(0);
        // Row must be added first and Scatter second, because the check of the marks below finds
        // them by their positions 0 and 1.
        addDistribution(QStringLiteral("Row"), {"next to each other"}, "row");
        addDistribution(QStringLiteral("Scatter"), {"randomly distributed"}, "scatter");
        instance->setOnPlacementIsRandom(c.random);
        OVNLPNoun *noun = addNoun(0, 0, c.objects);
        if (c.rangeX)
            noun->extensionPosition.setRangeX(0.0f, 4.0f);
        if (c.rangeY)
            noun->extensionPosition.setRangeY(0.0f, 4.0f);

        extensions->applyNounPosAndRotModifiers(instance.get(), noun);

        const QString ran = QString::fromLatin1(c.ran);
        // With one object and no range there is nothing to arrange, so neither a run nor a stored
        // distribution is expected.
        if (ran.isEmpty()) {
            EXPECT_TRUE(printed().isEmpty()) << c.name;
            EXPECT_TRUE(noun->objectDistribution().isEmpty()) << c.name;
            continue;
        }
        const QString tag = ran.startsWith(QLatin1String("next")) ? QStringLiteral("row")
                                                                  : QStringLiteral("scatter");
        EXPECT_EQ(printed(), QStringList({tag + " " + ran + " " + QString::number(noun->id())}))
            << c.name;
        // The default distribution is stored on the noun itself, and its text is the one the
        // extension was run with.
        ASSERT_EQ(noun->objectDistribution().size(), 1) << c.name;
        EXPECT_EQ(noun->objectDistribution().first()->expression(), ran) << c.name;
        // No two objects of the noun stay on one spot.
        const QList<LTNGObject *> objects = noun->nounObjects();
        for (int i = 0; i < objects.size(); ++i) {
            EXPECT_FLOAT_EQ(positionOf(objects.at(i), 0), 2.0f * i) << c.name;
            EXPECT_EQ(aux(objects.at(i), "ObjectDistribution"),
                extensions->extensionAt(tag == "row" ? 0 : 1)->uuid())
                << c.name;
        }
    }
}

TEST_F(NounModifiers, TwoDistributionsOfOneExtensionMerge)
{
    OVNLPExtension *row = addDistribution(QStringLiteral("Row"), {"in a row"}, "row");
    OVNLPExtension *other = addDistribution(QStringLiteral("Ring"), {"in a ring"}, "ring");
    struct Case
    {
        const char *name;
        bool firstResult, secondResult;
        bool sameExtension;
        int kept; // 2: both stay, 1: only the second stays
        QStringList firstPatterns, secondPatterns;
    };
    // When both have results, the second's text joins the first's pattern, "in a row" plus
    // "closely" giving "in a row closely", and both stay. When the second alone has results, it
    // takes over the first's pattern as an extra one and the first leaves the noun. Without
    // results, or with different extensions, nothing changes.
    const Case cases[] = {
        {"first has results", true, true, true, 2, {"in a row closely"}, {"closely"}},
        {"only the second has results", false, true, true, 1, {"in a row"},
            {"closely", "in a row"}},
        {"neither has results", false, false, true, 2, {"in a row"}, {"closely"}},
        {"different extensions", false, true, false, 2, {"in a row"}, {"closely"}},
    };
    for (const Case &c : cases) {
        // Only the parse is renewed here; restart would also empty the extension list, and row and
        // other are used in all cases.
        makeInstance(0);
        OVNLPNoun *noun = addNoun(0, 0, 2);
        noun->extensionPosition.setRangeX(0.0f, 4.0f);
        // Declared ahead of the expressions so that it is destroyed after them, as they hold raw
        // pointers to the results. Growth of the vector moves the owning pointers, not the
        // results.
        std::vector<std::unique_ptr<OVNLPExpResult>> results;
        OVNLPExpression first;
        first.setExpression(QStringLiteral("in a row"));
        first.setExtension(row);
        OVNLPExpression second;
        second.setExpression(QStringLiteral("closely"));
        second.setExtension(c.sameExtension ? row : other);
        if (c.firstResult) {
            results.push_back(std::make_unique<OVNLPExpResult>());
            first.addResult(nullptr, results.back().get());
        }
        if (c.secondResult) {
            results.push_back(std::make_unique<OVNLPExpResult>());
            second.addResult(nullptr, results.back().get());
        }
        noun->addObjectDistribution(&first);
        noun->addObjectDistribution(&second);

        extensions->applyNounPosAndRotModifiers(instance.get(), noun);

        EXPECT_EQ(first.patterns(), c.firstPatterns) << c.name;
        EXPECT_EQ(second.patterns(), c.secondPatterns) << c.name;
        ASSERT_EQ(noun->objectDistribution().size(), c.kept) << c.name;
        EXPECT_EQ(noun->objectDistribution().first(), c.kept == 2 ? &first : &second) << c.name;
        // The first distribution's text runs only when an extension declares it.
        const QString runText = noun->objectDistribution().first()->expression();
        // No extension declares "closely", so nothing is printed where the second distribution is
        // the one left. Setting an extension on the expression does not change that: the text
        // decides what runs.
        EXPECT_EQ(printed(),
            runText == QLatin1String("in a row")
                ? QStringList({QStringLiteral("row in a row %1").arg(noun->id())})
                : QStringList())
            << c.name;
        // The expressions are locals of this round while the noun lives on in the instance, so
        // they have to be detached before they go out of scope.
        noun->removeObjectDistribution(&first);
        noun->removeObjectDistribution(&second);
    }
}

TEST_F(NounModifiers, TheLastDistributionExtensionDeclaringTheTextRuns)
{
    NlpTest::DebugCapture log;
    addDistribution(QStringLiteral("RowA"), {"in a row"}, "first");
    // The text is matched as a pattern, not compared letter by letter: "(in) a row" covers "in a
    // row". RowC stands later in the list but declares another text, so it does not count.
    OVNLPExtension *later = addDistribution(QStringLiteral("RowB"), {"(in) a row"}, "later");
    addDistribution(QStringLiteral("RowC"), {"in a line"}, "other");
    LTTemplate *templ = core.store.addObjectTemplate(QStringLiteral("crate"));
    OVNLPNoun *noun = addNoun(0, 0, 2);
    // The template supplies the name "crate" that the log line checked below shows between the
    // noun id and the object count.
    noun->setNounTemplate(templ);
    noun->extensionPosition.setRangeX(0.0f, 4.0f);
    OVNLPExpression distribution;
    distribution.setExpression(QStringLiteral("in a row"));
    noun->addObjectDistribution(&distribution);

    extensions->applyNounPosAndRotModifiers(instance.get(), noun);

    EXPECT_EQ(printed(), QStringList({QStringLiteral("later in a row %1").arg(noun->id())}));
    for (LTNGObject *object : noun->nounObjects())
        EXPECT_EQ(aux(object, "ObjectDistribution"), later->uuid());
    const QString pad = indentation();
    const QString text = log.text();
    EXPECT_TRUE(text.contains(pad
        + QStringLiteral(
            "Applying Object Distribution \"in a row\" to noun id %1 crate object count 2\n")
              .arg(noun->id())))
        << qPrintable(text);
    // Detaches the stack object before it dies, as the noun outlives it.
    noun->removeObjectDistribution(&distribution);
}

TEST_F(NounModifiers, PositionAndRotationReachTheObjectsAndASpotKeepsTheHeight)
{
    OVNLPNoun *noun = addNoun(0, 0, 1);
    // A second object whose graph holds a spot node ahead of its transform.
    LTNodes::NodeGraph *graph = core.scene.root.addSubGraph(-1);
    // The spot goes in before the transform, so the transform stays the last node, which is where
    // positionOf looks.
    ASSERT_NE(graph->addNode(new SpotNode, -1), nullptr);
    LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(transform, nullptr);
    // The starting height 7 has to differ from the noun's 3, or a kept height could not be told
    // from an applied one.
    setVector(transform, "position", 0.0f, 0.0f, 7.0f);
    auto *onSpot = new LTNGObject(graph);
    noun->addNounObject(onSpot);
    noun->extensionPosition.setPosX(1.0f);
    noun->extensionPosition.setPosY(2.0f);
    noun->extensionPosition.setPosZ(3.0f);
    noun->extensionRotation.setRotationZ(90.0f);

    extensions->applyNounPosAndRotModifiers(instance.get(), noun);

    LTNGObject *plain = noun->nounObjects().at(0);
    const float plainExpected[3] = {1.0f, 2.0f, 3.0f};
    // On a spot x and y come from the noun, while z stays at the object's own 7.
    const float spotExpected[3] = {1.0f, 2.0f, 7.0f};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(positionOf(plain, axis), plainExpected[axis]) << axis;
        EXPECT_FLOAT_EQ(positionOf(onSpot, axis), spotExpected[axis]) << axis;
    }
    for (LTNGObject *object : {plain, onSpot}) {
        EXPECT_FLOAT_EQ(component(object->lastNode(), "rotation", 0), 0.0f);
        EXPECT_FLOAT_EQ(component(object->lastNode(), "rotation", 2), 90.0f);
    }
    // Two objects without a range: a default distribution, but no extension declares it.
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(NounModifiers, ANounIsPlacedOnceInATopLevelParseAndEachTimeInANestedOne)
{
    struct Case
    {
        int level;
        int runs;
        bool flagged;
    };
    // At level 0 the first call sets the flag and the second finds it and does nothing, giving 1
    // line. At level 1 no flag is set, so both calls run and give 2 lines.
    const Case cases[] = {{0, 1, true}, {1, 2, false}};
    for (const Case &c : cases) {
        restart(c.level);
        addDistribution(QStringLiteral("Row%1").arg(c.level), {"next to each other"}, "row");
        OVNLPNoun *noun = addNoun(0, 0, 2);
        noun->extensionPosition.setRangeX(0.0f, 4.0f);
        extensions->applyNounPosAndRotModifiers(instance.get(), noun);
        extensions->applyNounPosAndRotModifiers(instance.get(), noun);
        EXPECT_EQ(printed().size(), c.runs) << c.level;
        EXPECT_EQ(noun->flags.contains(ProcessedFlag), c.flagged) << c.level;
        if (c.flagged) {
            EXPECT_EQ(noun->flags.value(ProcessedFlag).toInt(), 1);
        }
    }
}

TEST_F(NounModifiers, ChildNounsAndRelativeNounsArePlacedToo)
{
    addDistribution(QStringLiteral("Row"), {"next to each other"}, "row");
    OVNLPNoun *table = addNoun(0, 0, 1);
    // A vase whose object lives in the table's graph.
    auto *vase = new OVNLPNoun(instance.get());
    // Building the cube inside the table's graph is what makes the vase a child; no other link
    // between the two nouns is set.
    vase->addNounObject(
        core.scene.addCube(0, 0, 0, 1, 1, 1, 0.0f, table->nounObject()->nodeGraph()).object);
    instance->addNoun(vase, true);
    vase->extensionPosition.setPosY(5.0f);
    // A wall the table's range is measured from, whose own position is stored but not applied.
    OVNLPNoun *wall = addNoun(1, 1, 1);
    wall->extensionPosition.setPosX(-3.0f);
    table->extensionPosition.setRangeX(0.0f, 2.0f);
    // Index 0 is the x axis, matching the range set on x just above.
    table->posRelativeTo()[0] = wall;

    // Only the table is passed in; the vase and the wall are reached through it.
    extensions->applyNounPosAndRotModifiers(instance.get(), table);

    EXPECT_FLOAT_EQ(positionOf(vase->nounObject(), 1), 5.0f);
    EXPECT_TRUE(vase->flags.contains(ProcessedFlag));
    // The wall's object moves to its stored x, since the table's range starts from there, but the
    // wall is not flagged, so its own placement is still to come.
    EXPECT_FLOAT_EQ(positionOf(wall->nounObject(), 0), -3.0f);
    EXPECT_FALSE(wall->flags.contains(ProcessedFlag));
    // Only the table has a range. The vase and the wall have one object each and no range, so they
    // get no default distribution and print nothing.
    EXPECT_EQ(
        printed(), QStringList({QStringLiteral("row next to each other %1").arg(table->id())}));
}
