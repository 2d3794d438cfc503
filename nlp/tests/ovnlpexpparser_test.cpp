#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace {

// A parse instance without core or extensions (so lengths convert to 0 metres and directions to
// the zero vector), with "m" and "cm" as unit words and "left" and "right" as direction words.
class ExpParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_units = OVNLPInstance::LengthUnits;
        m_directions = OVNLPInstance::Directions;
        OVNLPInstance::setLengthUnits({QStringLiteral("m"), QStringLiteral("cm")});
        OVNLPInstance::setDirections({QStringLiteral("left"), QStringLiteral("right")});
    }
    void TearDown() override
    {
        OVNLPInstance::setLengthUnits(m_units);
        OVNLPInstance::setDirections(m_directions);
    }

    OVNLPInstance &parse(const QString &text)
    {
        m_instance = std::make_unique<OVNLPInstance>(text, nullptr, nullptr, 0);
        m_instance->setText(text);
        return *m_instance;
    }

    // A noun over first..last, its describing words starting at attributeStart.
    OVNLPNoun *addNoun(int attributeStart, int first, int last)
    {
        auto *noun = new OVNLPNoun(m_instance.get());
        noun->setStartPos(first);
        noun->setEndPos(last);
        noun->setAttributeStartPos(attributeStart);
        m_instance->addNoun(noun, true);
        return noun;
    }

    // A search over every token.
    OVNLPExpression *find(const QStringList &patterns, bool consume = false)
    {
        int start = 0;
        int end = m_instance->tokens().size();
        return m_instance->parser().findExpression(start, end, patterns, consume);
    }

    std::unique_ptr<OVNLPInstance> m_instance;

private:
    QStringList m_units;
    QStringList m_directions;
};

} // namespace

TEST_F(ExpParserTest, NothingToSearchGivesNull)
{
    parse(QStringLiteral("a table"));
    int start = 0;
    int end = 2;
    EXPECT_EQ(m_instance->parser().findExpression(start, end, {}, false), nullptr);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);

    start = 1;
    end = 1;
    EXPECT_EQ(m_instance->parser().findExpression(start, end, {"table"}, false), nullptr);
    start = 2;
    end = 1;
    EXPECT_EQ(m_instance->parser().findExpression(start, end, {"table"}, false), nullptr);
    EXPECT_EQ(start, 2) << "a start not below the end stays";
    EXPECT_EQ(end, 1);

    // A miss runs start up to the end and records nothing.
    start = 0;
    end = 2;
    EXPECT_EQ(m_instance->parser().findExpression(start, end, {"chair"}, false), nullptr);
    EXPECT_EQ(start, 2);
    EXPECT_TRUE(m_instance->parser().expressions().isEmpty());
}

TEST_F(ExpParserTest, LongestPatternWinsAndEqualLengthsKeepListOrder)
{
    parse(QStringLiteral("2 m left of the table"));
    OVNLPNoun *table = addNoun(4, 5, 5);
    OVNLPExpression *expression = find({"{lu} {dir}", "{lu} {dir} of {noun}"});
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->expression(), QStringLiteral("{lu} {dir} of {noun}"));
    EXPECT_EQ(expression->startPos(), 0);
    EXPECT_EQ(expression->endPos(), 5);
    // The direction added the only result before the noun was read: no noun reaches it.
    ASSERT_EQ(expression->resultCount(), 1);
    const OVNLPExpResult *result = expression->resultPtrAt(0);
    EXPECT_EQ(result->nounCount(), 0);
    EXPECT_TRUE(result->relative);
    EXPECT_EQ(result->x, 0.0f);
    EXPECT_EQ(result->vector->x, 0.0f);
    EXPECT_EQ(result->vector->y, 0.0f);
    EXPECT_EQ(result->vector->z, 0.0f);
    Q_UNUSED(table)

    // Two patterns of nine characters that both fit at 0: the earlier in the list wins, and
    // the pattern keeps its case as given although it is matched lower-cased.
    parse(QStringLiteral("2 m left"));
    expression = find({"{lu}", "{LU} Left", "{lu} left"});
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->expression(), QStringLiteral("{LU} Left"));
    EXPECT_EQ(expression->patterns(), QStringList {"{LU} Left"});
    EXPECT_EQ(expression->endPos(), 2);
}

TEST_F(ExpParserTest, LengthForms)
{
    struct Case
    {
        const char *text;
        const char *pattern;
        int start;
        bool matches;
        int end;
        float z;
    };
    const Case cases[] = {
        {"2 m", "{lu}", 0, true, 1, 0.0f},
        // Two values: p stays on the unit, so the next word reads the token after it.
        {"2 x 3 m box", "{lu} box", 0, true, 4, -1.0f},
        {"2 x 3 m", "{lengthunit}", 0, true, 3, -1.0f},
        // At the 3 the token before is an x: neither the one- nor the two-value form applies.
        {"2 x 3 m", "{lu}", 2, false, 0, 0.0f},
        {"2 x 3 x 4 m", "{lu}", 0, true, 5, 0.0f},
        {"2x3 m", "{lu}", 0, true, 1, -1.0f},
        {"2x3x4 m", "{lu}", 0, true, 1, 0.0f},
        {"2x3x4x5 m", "{lu}", 0, true, 1, -1.0f},
        // An empty part is no number, and neither is a number that is not finite.
        {"2x m", "{lu}", 0, false, 0, 0.0f},
        {"inf m", "{lu}", 0, false, 0, 0.0f},
        {"nan m", "{lu}", 0, false, 0, 0.0f},
        {"2 x inf m", "{lu}", 0, false, 0, 0.0f},
        {"2xinf m", "{lu}", 0, false, 0, 0.0f},
        {"infx3 m", "{lu}", 0, false, 0, 0.0f},
        {"x3 m", "{lu}", 0, false, 0, 0.0f},
        // Upper-case X counts inside quotes only, and there it is no separator.
        {"\"2X3\" m", "{lu}", 0, false, 0, 0.0f},
        // No unit word, or a number in another language's notation.
        {"2 feet", "{lu}", 0, false, 0, 0.0f},
        {"2 x three m", "{lu}", 0, false, 0, 0.0f},
        {"2 m", "{lu} m", 0, false, 0, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        parse(QString::fromUtf8(c.text));
        int start = c.start;
        int end = c.start + 1;
        OVNLPExpression *expression = m_instance->parser().findExpression(
            start, end, {QString::fromUtf8(c.pattern)}, false);
        ASSERT_EQ(expression != nullptr, c.matches);
        if (!expression)
            continue;
        EXPECT_EQ(expression->startPos(), c.start);
        EXPECT_EQ(expression->endPos(), c.end);
        EXPECT_EQ(end, c.end);
        ASSERT_EQ(expression->resultCount(), 1);
        // No extension converts the unit: every length is 0 metres, z -1 marks two values.
        EXPECT_EQ(expression->resultPtrAt(0)->x, 0.0f);
        EXPECT_EQ(expression->resultPtrAt(0)->y, 0.0f);
        EXPECT_EQ(expression->resultPtrAt(0)->z, c.z);
    }
}

TEST_F(ExpParserTest, LengthSeparatorsAndUnitsMustBeUnconsumed)
{
    parse(QStringLiteral("2 x 3 m"));
    m_instance->setTokenUnavailable(1);
    // Neither a separator at 0 nor a bar to the one-value form at the 3.
    OVNLPExpression *expression = find({"{lu}"});
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->startPos(), 2);
    EXPECT_EQ(expression->endPos(), 3);
    EXPECT_EQ(expression->resultPtrAt(0)->z, 0.0f) << "one value, not two";

    parse(QStringLiteral("2 m"));
    m_instance->setTokenUnavailable(1);
    EXPECT_EQ(find({"{lu}"}), nullptr) << "a consumed unit word is no unit";
}

TEST_F(ExpParserTest, NounSlotTakesReferencesTheCameraAndNounsAfterOf)
{
    struct Case
    {
        const char *name;
        bool reference;
        bool camera;
        bool unreferenced;
        const char *pattern;
        bool matches;
    };
    // "on the table of the chair": the table noun (attributes from 1) after "on", the chair noun
    // (attributes from 4, its own word at 5) after "of".
    const Case cases[] = {
        {"plain noun after on", false, false, false, "on {noun}", false},
        {"reference after on", true, false, false, "on {noun}", true},
        {"camera after on", false, true, false, "on {noun}", true},
        {"reference that found nothing", true, false, true, "on {noun}", false},
        {"plain noun after of", false, false, false, "of {noun}", true},
        {"noun at its own word after the article", true, false, false, "on the {noun}", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        parse(QStringLiteral("on the table of the chair"));
        OVNLPNoun *table = addNoun(1, 2, 2);
        OVNLPNoun *chair = addNoun(4, 5, 5);
        for (OVNLPNoun *noun : {table, chair}) {
            noun->setIsReferenceTo(c.reference);
            noun->setIsCamera(c.camera);
            if (c.unreferenced)
                noun->flags.insert(QStringLiteral("Unreferenced"), 1);
        }
        OVNLPExpression *expression = find({QString::fromUtf8(c.pattern)});
        ASSERT_EQ(expression != nullptr, c.matches);
        if (!expression)
            continue;
        OVNLPNoun *expected = QString::fromUtf8(c.pattern).startsWith("of") ? chair : table;
        EXPECT_EQ(expression->endPos(), expected->attributeEndPos());
        ASSERT_EQ(expression->resultCount(), 1);
        ASSERT_EQ(expression->resultPtrAt(0)->nounCount(), 1);
        EXPECT_EQ(expression->resultPtrAt(0)->nounAt(0), expected);
    }
}

TEST_F(ExpParserTest, NounSlotIgnoresConsumedTokensAndKeepsTheMatchOnItsTokens)
{
    parse(QStringLiteral("of the lamp"));
    OVNLPNoun *lamp = addNoun(1, 2, 2);
    m_instance->setTokenUnavailable(1, 2);
    OVNLPExpression *expression = find({"of {noun}"});
    ASSERT_NE(expression, nullptr) << "the noun's consumed words still count";
    EXPECT_EQ(expression->endPos(), 2);

    // A noun whose describing words were never closed (end 0), or that claims words past the
    // text: the match still ends on a token at or after where the slot stood.
    parse(QStringLiteral("the lamp is on"));
    lamp = addNoun(1, 1, 1);
    lamp->setIsReferenceTo(true);
    auto *open = new OVNLPNoun(m_instance.get());
    open->setStartPos(1);
    open->setIsReferenceTo(true);
    m_instance->nouns().prepend(open);
    expression = find({"the {noun}"}, true);
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->startPos(), 0);
    EXPECT_EQ(expression->endPos(), 1);
    EXPECT_EQ(m_instance->availableTokenPos(), (QList<int> {2, 3}));

    parse(QStringLiteral("the lamp"));
    lamp = addNoun(1, 1, 1);
    lamp->setIsReferenceTo(true);
    lamp->setAttributeEndPos(40);
    expression = find({"the {noun}"});
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->endPos(), 1);
}

TEST_F(ExpParserTest, ClosingAttachesTheCurrentNounOnlyWhenNoResultWasAdded)
{
    parse(QStringLiteral("the lamp on the desk is 2.5 high"));
    OVNLPNoun *lamp = addNoun(0, 1, 1);
    OVNLPNoun *desk = addNoun(3, 4, 4);
    lamp->setIsReferenceTo(true);
    desk->setIsReferenceTo(true);

    // No value slot: one empty result holding the last noun read.
    OVNLPExpression *expression = find({"{noun} on {noun}"});
    ASSERT_NE(expression, nullptr);
    ASSERT_EQ(expression->resultCount(), 1);
    EXPECT_EQ(expression->resultPtrAt(0)->nouns, (QList<OVNLPNoun *> {desk}));
    EXPECT_EQ(expression->valueAt(0), 0.0f);

    // A value slot: the pending result joins with the noun.
    int start = 3;
    int end = 4;
    expression = m_instance->parser().findExpression(start, end, {"{noun} is {float} high"}, false);
    ASSERT_NE(expression, nullptr);
    ASSERT_EQ(expression->resultCount(), 1);
    EXPECT_EQ(expression->valueAt(0), 2.5f);
    EXPECT_EQ(expression->resultPtrAt(0)->nouns, (QList<OVNLPNoun *> {desk}));
    EXPECT_EQ(expression->endPos(), 7);

    // A direction before any noun: its result has no noun, and the closing adds none.
    parse(QStringLiteral("left of the desk"));
    desk = addNoun(2, 3, 3);
    expression = find({"{dir} of {noun}"});
    ASSERT_NE(expression, nullptr);
    ASSERT_EQ(expression->resultCount(), 1);
    EXPECT_EQ(expression->resultPtrAt(0)->nounCount(), 0);

    // A noun before the direction: the direction's result carries it.
    parse(QStringLiteral("the desk left"));
    desk = addNoun(0, 1, 1);
    desk->setIsReferenceTo(true);
    expression = find({"{noun} {dir}"});
    ASSERT_NE(expression, nullptr);
    ASSERT_EQ(expression->resultCount(), 1);
    EXPECT_EQ(expression->resultPtrAt(0)->nouns, (QList<OVNLPNoun *> {desk}));
}

TEST_F(ExpParserTest, ValueSlots)
{
    struct Case
    {
        const char *text;
        const char *pattern;
        bool matches;
        int end;
        float x;
        float y;
        float z;
        bool relative;
        const char *resultText;
        int results;
    };
    const Case cases[] = {
        {"3 chairs", "{int} chairs", true, 1, 3, 3, 3, true, "", 1},
        {"2.5 chairs", "{int} chairs", false, 0, 0, 0, 0, true, "", 1},
        {"2.5 chairs", "{float} chairs", true, 1, 2.5f, 2.5f, 2.5f, true, "", 1},
        {"two chairs", "{float} chairs", false, 0, 0, 0, 0, true, "", 1},
        {"inf chairs", "{float} chairs", false, 0, 0, 0, 0, true, "", 1},
        {"at 1 2 nan", "at {vector}", false, 0, 0, 0, 0, true, "", 1},
        // A later value slot overwrites the earlier one.
        {"3 by 4", "{int} by {float}", true, 2, 4, 4, 4, true, "", 1},
        {"at 1 -2 3.5", "at {vector}", true, 3, 1, -2, 3.5f, false, "", 1},
        {"at 1 2", "at {vector}", false, 0, 0, 0, 0, true, "", 1},
        {"at 1 b 3", "at {vector}", false, 0, 0, 0, 0, true, "", 1},
        {"called \"Big Box\" now", "called {text} now", true, 3, 0, 0, 0, true, "Big Box", 1},
        {"called \"Big Box now", "called {text}", false, 0, 0, 0, 0, true, "", 1},
        {"called box", "called {text}", false, 0, 0, 0, 0, true, "", 1},
        // An unknown slot takes one token of any kind.
        {"a shiny lamp", "a {colour} lamp", true, 2, 0, 0, 0, true, "", 0},
        // The value before a direction becomes the distance along it: the zero vector here.
        {"2 m left", "{lu} {dir}", true, 2, 0, 0, 0, true, "", 1},
        {"2 m up", "{lu} {direction}", false, 0, 0, 0, 0, true, "", 1},
        {"oak table", "{material} table", false, 0, 0, 0, 0, true, "", 1},
        // The words run past the last token.
        {"2 m left of", "{lu} {dir} of {noun}", false, 0, 0, 0, 0, true, "", 1},
        {"next", "next to", false, 0, 0, 0, 0, true, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        parse(QString::fromUtf8(c.text));
        OVNLPExpression *expression = find({QString::fromUtf8(c.pattern)});
        ASSERT_EQ(expression != nullptr, c.matches);
        if (!expression) {
            EXPECT_TRUE(m_instance->parser().expressions().isEmpty());
            continue;
        }
        EXPECT_EQ(expression->endPos(), c.end);
        if (c.results == 0) {
            EXPECT_EQ(expression->resultCount(), 0);
            EXPECT_EQ(expression->valueAt(0), 0.0f);
            EXPECT_EQ(expression->textAt(0), QString());
            continue;
        }
        ASSERT_EQ(expression->resultCount(), 1);
        const OVNLPExpResult result = expression->resultAt(0);
        EXPECT_EQ(result.x, c.x);
        EXPECT_EQ(result.y, c.y);
        EXPECT_EQ(result.z, c.z);
        EXPECT_EQ(result.relative, c.relative);
        EXPECT_EQ(result.text, QString::fromUtf8(c.resultText));
        EXPECT_EQ(expression->valueAt(0), c.x);
        EXPECT_EQ(expression->textAt(0), QString::fromUtf8(c.resultText));
    }
}

TEST_F(ExpParserTest, ConsumptionLetsTheNextSearchPassTheMatch)
{
    parse(QStringLiteral("2 m left 3 m right"));
    const QStringList patterns {"{lu} {dir}"};
    int start = 0;
    int end = 6;
    OVNLPExpression *first = m_instance->parser().findExpression(start, end, patterns, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
    EXPECT_FALSE(m_instance->isTokenAvailable(0));
    EXPECT_FALSE(m_instance->isTokenAvailable(2));

    start = 0;
    end = 6;
    OVNLPExpression *second = m_instance->parser().findExpression(start, end, patterns, true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->startPos(), 3);
    EXPECT_EQ(second->endPos(), 5);

    start = 0;
    end = 6;
    EXPECT_EQ(m_instance->parser().findExpression(start, end, patterns, true), nullptr);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(m_instance->parser().expressions(), (QList<OVNLPExpression *> {first, second}));

    // Without consumption the same search finds the same place again.
    parse(QStringLiteral("2 m left 3 m right"));
    ASSERT_NE(find(patterns), nullptr);
    OVNLPExpression *again = find(patterns);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->startPos(), 0);
    EXPECT_EQ(m_instance->availableTokenPos().size(), 6);

    // A failed attempt touches no availability, and a literal must be unconsumed.
    parse(QStringLiteral("next to the box"));
    m_instance->setTokenUnavailable(1);
    EXPECT_EQ(find({"next to"}, true), nullptr);
    EXPECT_EQ(m_instance->availableTokenPos(), (QList<int> {0, 2, 3}));
}

TEST_F(ExpParserTest, PatternsWithoutWordsNeverMatch)
{
    parse(QStringLiteral("a table"));
    EXPECT_EQ(find({"", "   "}), nullptr);
    OVNLPExpression *expression = find({"   ", "table"});
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->startPos(), 1);
    EXPECT_EQ(expression->endPos(), 1);
}

TEST(ExpResult, CopiesOwnTheirVectorAndExpressionsMatchWordsIgnoringCase)
{
    OVNLPExpResult result;
    result.vector->x = 1.0f;
    result.text = QStringLiteral("t");
    OVNLPExpResult copy(result);
    EXPECT_NE(copy.vector, result.vector);
    EXPECT_EQ(copy.vector->x, 1.0f);
    copy.vector->x = 2.0f;
    EXPECT_EQ(result.vector->x, 1.0f);
    result = copy;
    EXPECT_EQ(result.vector->x, 2.0f);
    EXPECT_NE(result.vector, copy.vector);
    EXPECT_EQ(result.nounAt(0), nullptr);

    OVNLPExpression expression;
    EXPECT_EQ(expression.expression(), QString());
    expression.setExpression(QStringLiteral("Next To {noun}"));
    expression.addExpression(QStringLiteral("beside {noun}"));
    EXPECT_TRUE(expression.expressionContains("next to"));
    EXPECT_TRUE(expression.expressionContains("BESIDE"));
    EXPECT_FALSE(expression.expressionContains("under"));
    EXPECT_EQ(expression.extension_expression(), "Next To {noun}");
    EXPECT_EQ(expression.interfaceNounId(), -1);
    EXPECT_EQ(expression.resultPtrAt(0), nullptr);
}
