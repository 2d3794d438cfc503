// The engine's lookups of extension expressions in a parse: matches of one type's patterns found
// with their tokens taken and attributed to the first extension that declares the pattern, the
// test at one position that takes nothing, and the right-hand noun of a relationship expression.

#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// An engine over an empty storage folder with extensions added by hand, and a parse instance
// without core over a text.
class ExtensionExpressions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_storage.isValid());
        engine = std::make_unique<OVNLPExtensionEngine>(m_storage.path());
    }

    OVNLPExtension *add(OVNLPExtension::ExtensionType type, const QStringList &patterns)
    {
        auto *extension = new OVNLPExtension;
        extension->setType(type);
        extension->setSupportedLanguage(patterns);
        engine->addExtension(extension);
        return extension;
    }

    OVNLPInstance &parse(const QString &text)
    {
        instance = std::make_unique<OVNLPInstance>(text, nullptr, nullptr, 0);
        instance->setText(text);
        return *instance;
    }

    QList<int> unavailable() const
    {
        QList<int> positions;
        for (int i = 0; i < instance->tokens().size(); ++i) {
            if (!instance->isTokenAvailable(i))
                positions.append(i);
        }
        return positions;
    }

    QList<OVNLPExpression *> findNounNoun(int start, int end)
    {
        int limit = end;
        QList<OVNLPExpression *> found = engine->findExtensionExpressionsOfType(
            OVNLPExtension::NounNoun, instance.get(), start, limit);
        EXPECT_EQ(limit, end) << "the caller's end stays";
        return found;
    }

    std::unique_ptr<OVNLPExtensionEngine> engine;
    std::unique_ptr<OVNLPInstance> instance;

private:
    QTemporaryDir m_storage;
};

} // namespace

TEST_F(ExtensionExpressions, MatchesComeInTextOrderAttributedToTheFirstExtensionDeclaringThem)
{
    OVNLPExtension *other = add(OVNLPExtension::Distribution, {"next to", "a"});
    OVNLPExtension *first = add(OVNLPExtension::NounNoun, {"next to"});
    OVNLPExtension *second = add(OVNLPExtension::NounNoun, {"(on) top of", "next to"});
    // 0 a, 1 cup, 2 on, 3 top, 4 of, 5 a, 6 box, 7 next, 8 to, 9 a, 10 lamp
    parse(QStringLiteral("a cup on top of a box next to a lamp"));

    const QList<OVNLPExpression *> found = findNounNoun(0, 11);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0)->expression(), QStringLiteral("on top of"));
    EXPECT_EQ(found.at(0)->startPos(), 2);
    EXPECT_EQ(found.at(0)->endPos(), 4);
    EXPECT_EQ(found.at(0)->extension(), second);
    EXPECT_EQ(found.at(1)->expression(), QStringLiteral("next to"));
    EXPECT_EQ(found.at(1)->startPos(), 7);
    EXPECT_EQ(found.at(1)->extension(), first) << "the first extension in the list";
    // Words of other types are not looked for; the matched tokens are taken.
    EXPECT_EQ(unavailable(), (QList<int> {2, 3, 4, 7, 8}));
    // The expressions stay with the parse's parser.
    EXPECT_EQ(instance->parser().expressions(), found);
    Q_UNUSED(other)

    // A second search over the same range finds nothing: the tokens are taken.
    EXPECT_TRUE(findNounNoun(0, 11).isEmpty());
}

TEST_F(ExtensionExpressions, RangesBoundTheStartOnly)
{
    add(OVNLPExtension::NounNoun, {"next to", "on top of"});
    struct Case
    {
        const char *what;
        int start;
        int end;
        QList<int> starts;
    };
    // 0 a, 1 cup, 2 on, 3 top, 4 of, 5 a, 6 box, 7 next, 8 to, 9 a, 10 lamp
    const Case cases[] = {
        {"start at the end", 7, 7, {}},
        {"start past the end", 8, 7, {}},
        {"a match may run past the end", 0, 3, {2}},
        {"a match must start before the end", 0, 2, {}},
        {"a match must start at or after the start", 3, 11, {7}},
        {"beyond the tokens", 0, 40, {2, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        parse(QStringLiteral("a cup on top of a box next to a lamp"));
        QList<int> starts;
        for (const OVNLPExpression *expression : findNounNoun(c.start, c.end))
            starts.append(expression->startPos());
        EXPECT_EQ(starts, c.starts);
        if (c.starts.isEmpty()) {
            EXPECT_TRUE(unavailable().isEmpty());
        }
    }
}

TEST_F(ExtensionExpressions, TypesWithoutPatternsFindNothing)
{
    add(OVNLPExtension::NounNoun, {});
    add(OVNLPExtension::Distribution, {"next to"});
    parse(QStringLiteral("a cup next to a box"));
    EXPECT_TRUE(findNounNoun(0, 6).isEmpty());
    EXPECT_FALSE(
        engine->testForExtensionExpressionsOfType(OVNLPExtension::NounNoun, instance.get(), 2));
    EXPECT_TRUE(unavailable().isEmpty());
}

TEST_F(ExtensionExpressions, TestLooksAtOnePositionAndTakesNothing)
{
    add(OVNLPExtension::NounNoun, {"[next|close] to"});
    // 0 a, 1 cup, 2 close, 3 to, 4 a, 5 box
    parse(QStringLiteral("a cup close to a box"));
    struct Case
    {
        int position;
        bool found;
    };
    const Case cases[] = {{1, false}, {2, true}, {3, false}, {6, false}, {-1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(engine->testForExtensionExpressionsOfType(
                      OVNLPExtension::NounNoun, instance.get(), c.position),
            c.found);
        EXPECT_TRUE(unavailable().isEmpty());
        EXPECT_TRUE(instance->parser().expressions().isEmpty());
    }

    // A taken token is no start.
    instance->setTokenUnavailable(2);
    EXPECT_FALSE(
        engine->testForExtensionExpressionsOfType(OVNLPExtension::NounNoun, instance.get(), 2));
}

TEST_F(ExtensionExpressions, RightNounIsTheNounAndResolvedTheOneItRefersTo)
{
    parse(QStringLiteral("a table and the table"));
    auto *table = new OVNLPNoun(instance.get());
    instance->addNoun(table, true);
    auto *reference = new OVNLPNoun(instance.get());
    reference->setIsReferenceTo(true);
    reference->setReferenceTo(table);
    instance->addNoun(reference, true);
    auto *dangling = new OVNLPNoun(instance.get());
    dangling->setIsReferenceTo(true);
    instance->addNoun(dangling, true);

    struct Case
    {
        const char *what;
        OVNLPNoun *noun;
        OVNLPNoun *resolved;
    };
    const Case cases[] = {
        {"plain", table, table},
        {"reference", reference, table},
        {"reference to nothing", dangling, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OVNLPExpression expression;
        EXPECT_EQ(expression.rightNoun, nullptr);
        EXPECT_EQ(expression.resolvedRightNoun, nullptr);
        OVNLPExtensionEngine::addRightNounToExpression(c.noun, &expression);
        EXPECT_EQ(expression.rightNoun, c.noun);
        EXPECT_EQ(expression.resolvedRightNoun, c.resolved);
    }
}

TEST_F(ExtensionExpressions, FindExtensionTakesTheFirstNounNounExtensionOfThePattern)
{
    OVNLPExtension *modifier = add(OVNLPExtension::NounModifier, {"very {noun}", "next to"});
    OVNLPExtension *first = add(OVNLPExtension::NounNoun, {"(close) next to"});
    add(OVNLPExtension::NounNoun, {"next to"});

    OVNLPExpression expression;
    expression.setExpression(QStringLiteral("next to"));
    EXPECT_EQ(findExtension(&expression, engine.get()), first);
    EXPECT_EQ(expression.extension(), first);

    // A pattern of another type only: nothing found, and the extension stays.
    OVNLPExpression other;
    other.setExpression(QStringLiteral("very {noun}"));
    other.setExtension(modifier);
    EXPECT_EQ(findExtension(&other, engine.get()), nullptr);
    EXPECT_EQ(other.extension(), modifier);
    // Patterns compare case-sensitively.
    other.setExpression(QStringLiteral("Next to"));
    EXPECT_EQ(findExtension(&other, engine.get()), nullptr);

    EXPECT_EQ(findExtension(nullptr, engine.get()), nullptr);
}
