#include "ovnlpexpparser.h"

#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include <QVector>

#include <algorithm>
#include <memory>

namespace {

const QString WordX = QStringLiteral("x");
const QString WordOf = QStringLiteral("of");

// The instance's tokens as a search reads them: availability does not change while a search runs
// (consumption comes after the match), and the instance answers it position by position in
// constant time.
class SearchTokens : public OVNLPTokenView
{
public:
    explicit SearchTokens(OVNLPInstance *instance)
        : m_instance(instance)
        , m_tokens(instance->tokens())
    { }

    int count() const { return m_tokens.size(); }
    bool isTokenAvailable(int position) const override
    {
        return m_instance->isTokenAvailable(position);
    }
    QString tokenAt(int position) const override { return m_tokens.value(position); }
    // Available and equal to word exactly.
    bool isTokenAtEqualTo(int position, const QString &word) const
    {
        return isTokenAvailable(position) && m_tokens.at(position) == word;
    }
    // The token read as a finite decimal number in the C locale.
    bool number(int position, float &value) const
    {
        if (position < 0 || position >= m_tokens.size())
            return false;
        return OVNLPUtilities::finiteNumber(m_tokens.at(position), value);
    }

private:
    const OVNLPInstance *m_instance;
    const QStringList m_tokens;
};

struct Pattern
{
    QString text;
    QStringList words;
};

// One try of one pattern at one start position. The results it makes are its own until the
// expression is built from them, so a failed try leaves nothing behind.
class Attempt
{
public:
    Attempt(OVNLPInstance *instance, const SearchTokens &tokens, int start)
        : m_instance(instance)
        , m_tokens(tokens)
        , m_p(start)
    { }

    ~Attempt()
    {
        for (const Result &result : qAsConst(m_results))
            delete result.result;
        delete m_pending;
    }

    // Walks the words; a literal that does not match, or running out of tokens, stops the walk,
    // while a slot that fails lets the rest of the words be read before the try is given up.
    bool run(const QStringList &words)
    {
        bool success = true;
        for (const QString &word : words) {
            if (m_p >= m_tokens.count())
                return false;
            if (!word.startsWith(QLatin1Char('{'))) {
                if (!m_tokens.isTokenAtEqualTo(m_p, word))
                    return false;
            } else if (!slot(word)) {
                success = false;
            }
            ++m_p;
        }
        return success;
    }

    // The expression of a successful walk from start; the attempt gives up its results to it.
    OVNLPExpression *close(const QString &patternText, int start)
    {
        auto *expression = new OVNLPExpression;
        for (const Result &result : qAsConst(m_results))
            expression->addResult(result.noun, result.result);
        m_results.clear();
        if (expression->resultCount() == 0 && m_pending) {
            expression->addResult(m_noun, m_pending);
            m_pending = nullptr;
        }
        if (expression->resultCount() == 0 && m_noun)
            expression->addResult(m_noun, new OVNLPExpResult);
        expression->setExpression(patternText);
        expression->setStartEndPos(start, m_p - 1);
        return expression;
    }

    int position() const { return m_p; }

private:
    struct Result
    {
        OVNLPNoun *noun;
        OVNLPExpResult *result;
    };

    OVNLPExpResult *pending()
    {
        if (!m_pending)
            m_pending = new OVNLPExpResult;
        return m_pending;
    }

    // The pending result joins the results with the current noun; a new one takes its place.
    void finishPending()
    {
        m_results.append({m_noun, pending()});
        m_pending = new OVNLPExpResult;
    }

    bool slot(const QString &word)
    {
        if (word == QLatin1String("{noun}"))
            return nounSlot();
        if (word == QLatin1String("{material}"))
            return false;
        if (word == QLatin1String("{lu}") || word == QLatin1String("{lengthunit}"))
            return lengthSlot();
        if (word == QLatin1String("{int}")) {
            bool ok = false;
            const int value = m_tokens.tokenAt(m_p).toInt(&ok, 10);
            if (!ok)
                return false;
            OVNLPExpResult *result = pending();
            result->x = result->y = result->z = float(value);
            return true;
        }
        if (word == QLatin1String("{float}")) {
            float value = 0.0f;
            if (!m_tokens.number(m_p, value))
                return false;
            OVNLPExpResult *result = pending();
            result->x = result->y = result->z = value;
            return true;
        }
        if (word == QLatin1String("{text}")) {
            int end = m_p;
            const QString text = OVNLPUtilities::parseNameInQuotes(m_tokens, m_p, end);
            if (text.isEmpty())
                return false;
            pending()->text = text;
            m_p = end;
            return true;
        }
        if (word == QLatin1String("{dir}") || word == QLatin1String("{direction}"))
            return directionSlot();
        if (word == QLatin1String("{vector}"))
            return vectorSlot();
        // Any other slot takes one token and records nothing.
        return true;
    }

    // The first noun that starts (with or without its describing words) at p, is not a reference
    // that found nothing, and is a reference, the camera or follows "of". Token availability
    // plays no part. p moves to the end of the noun's describing words, though never back before
    // p nor past the last token, so that a match always covers the tokens it stands on.
    bool nounSlot()
    {
        for (OVNLPNoun *noun : m_instance->nouns()) {
            if (noun->attributeStartPos() != m_p && noun->startPos() != m_p)
                continue;
            if (noun->flags.contains(QStringLiteral("Unreferenced")))
                continue;
            if (!noun->isReferenceTo() && !noun->isCamera()
                && !(m_p > 0 && m_tokens.tokenAt(m_p - 1) == WordOf))
                continue;
            m_p = std::max(m_p, std::min(noun->attributeEndPos(), m_tokens.count() - 1));
            m_noun = noun;
            return true;
        }
        return false;
    }

    bool isUnit(int position) const
    {
        return OVNLPInstance::LengthUnits.contains(m_tokens.tokenAt(position));
    }
    bool isX(int position) const { return m_tokens.isTokenAtEqualTo(position, WordX); }
    float metres(int unitPosition, float value) const
    {
        return m_instance->script().executeLengthUnitConversion(
            m_tokens.tokenAt(unitPosition), value);
    }
    void setLength(int unitPosition, float x, float y, float z, bool zIsLength)
    {
        OVNLPExpResult *result = pending();
        result->x = metres(unitPosition, x);
        result->y = metres(unitPosition, y);
        result->z = zIsLength ? metres(unitPosition, z) : -1.0f;
    }

    // A number and a unit word (2 m), two numbers with an x between (2 x 3 m), three (2 x 3 x 4
    // m), or a token of numbers joined by x before the unit word (2x3 m, 2x3x4 m); p ends on the
    // unit word.
    bool lengthSlot()
    {
        const int p = m_p;
        const auto available = [this](int position) { return m_tokens.isTokenAvailable(position); };
        float n = 0.0f;
        if (m_tokens.number(p, n)) {
            float m = 0.0f;
            float k = 0.0f;
            if (!isX(p - 1) && available(p + 1) && isUnit(p + 1)) {
                m_p = p + 1;
                setLength(m_p, n, n, n, true);
                return true;
            }
            if (!isX(p - 1) && isX(p + 1) && available(p + 2) && available(p + 3) && isUnit(p + 3)
                && m_tokens.number(p + 2, m)) {
                m_p = p + 3;
                setLength(m_p, n, m, 0.0f, false);
                return true;
            }
            if (isX(p + 1) && available(p + 2) && isX(p + 3) && available(p + 4) && available(p + 5)
                && isUnit(p + 5) && m_tokens.number(p + 2, m) && m_tokens.number(p + 4, k)) {
                m_p = p + 5;
                setLength(m_p, n, m, k, true);
                return true;
            }
            return false;
        }
        const QString token = m_tokens.tokenAt(p);
        if (!token.contains(QLatin1Char('x')) || !available(p + 1) || !isUnit(p + 1))
            return false;
        const QStringList parts = token.split(QLatin1Char('x'), Qt::KeepEmptyParts);
        if (parts.size() < 2)
            return false;
        QVector<float> values;
        for (const QString &part : parts) {
            float value = 0.0f;
            if (!OVNLPUtilities::finiteNumber(part, value))
                return false;
            values.append(value);
        }
        m_p = p + 1;
        setLength(m_p, values.at(0), values.at(1), values.value(2), values.size() == 3);
        return true;
    }

    // The direction extension fills the pending result's vector; the values read before become
    // that distance along it.
    bool directionSlot()
    {
        const QString word = m_tokens.tokenAt(m_p);
        if (!OVNLPInstance::Directions.contains(word))
            return false;
        OVNLPExpResult *result = pending();
        m_instance->script().executeDirectionVector(m_instance, word, result);
        result->x *= result->vector->x;
        result->y *= result->vector->y;
        result->z *= result->vector->z;
        result->relative = true;
        finishPending();
        return true;
    }

    // Three numbers in a row, an explicit point.
    bool vectorSlot()
    {
        float values[3] = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 3; ++i) {
            if (!m_tokens.number(m_p + i, values[i]))
                return false;
        }
        m_p += 2;
        OVNLPExpResult *result = pending();
        result->x = values[0];
        result->y = values[1];
        result->z = values[2];
        result->relative = false;
        finishPending();
        return true;
    }

    OVNLPInstance *m_instance;
    const SearchTokens &m_tokens;
    int m_p;
    OVNLPExpResult *m_pending = nullptr;
    OVNLPNoun *m_noun = nullptr;
    QList<Result> m_results;
};

} // namespace

OVNLPExpParser::OVNLPExpParser(OVNLPInstance *instance)
    : m_instance(instance)
{ }

OVNLPExpParser::~OVNLPExpParser()
{
    for (OVNLPExpression *expression : qAsConst(m_expressions)) {
        qDeleteAll(expression->results());
        delete expression;
    }
}

OVNLPExpression *OVNLPExpParser::findExpression(
    int &start, int &end, QStringList patterns, bool consume)
{
    if (start >= end)
        return nullptr;

    // Longest first; a stable sort keeps equal lengths in list order. Patterns are split once:
    // splitting has no effect on the instance.
    QList<Pattern> ordered;
    for (const QString &text : qAsConst(patterns)) {
        Pattern pattern {text, m_instance->tokenize(text, false)};
        if (!pattern.words.isEmpty())
            ordered.append(pattern);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const Pattern &a, const Pattern &b) { return a.text.size() > b.text.size(); });

    const SearchTokens tokens(m_instance);
    // Positions outside the tokens are never available: the search runs over the tokens only.
    const int last = std::min(end, tokens.count());
    for (int position = std::max(start, 0); position < last && !ordered.isEmpty(); ++position) {
        if (!tokens.isTokenAvailable(position))
            continue;
        for (const Pattern &pattern : qAsConst(ordered)) {
            Attempt attempt(m_instance, tokens, position);
            if (!attempt.run(pattern.words))
                continue;
            OVNLPExpression *expression = attempt.close(pattern.text, position);
            const int matchEnd = attempt.position() - 1;
            if (consume)
                m_instance->setTokenUnavailable(position, matchEnd);
            m_expressions.append(expression);
            start = position;
            end = matchEnd;
            return expression;
        }
    }
    start = end;
    return nullptr;
}
