#include "ovnlpexpression.h"

OVNLPExpResult::OVNLPExpResult()
    : vector(new OVNLPVector)
{ }

OVNLPExpResult::OVNLPExpResult(const OVNLPExpResult &other)
    : vector(new OVNLPVector(*other.vector))
    , x(other.x)
    , y(other.y)
    , z(other.z)
    , relative(other.relative)
    , text(other.text)
    , nouns(other.nouns)
{ }

OVNLPExpResult &OVNLPExpResult::operator=(const OVNLPExpResult &other)
{
    if (this != &other) {
        *vector = *other.vector;
        x = other.x;
        y = other.y;
        z = other.z;
        relative = other.relative;
        text = other.text;
        nouns = other.nouns;
    }
    return *this;
}

OVNLPExpResult::~OVNLPExpResult()
{
    delete vector;
}

void OVNLPExpression::addResult(OVNLPNoun *noun, OVNLPExpResult *result)
{
    if (noun)
        result->nouns.append(noun);
    m_results.append(result);
}

OVNLPExpResult OVNLPExpression::resultAt(int index) const
{
    const OVNLPExpResult *result = resultPtrAt(index);
    return result ? *result : OVNLPExpResult();
}

float OVNLPExpression::valueAt(int index) const
{
    const OVNLPExpResult *result = resultPtrAt(index);
    return result ? result->x : 0.0f;
}

QString OVNLPExpression::textAt(int index) const
{
    const OVNLPExpResult *result = resultPtrAt(index);
    return result ? result->text : QString();
}

std::string OVNLPExpression::extension_expression() const
{
    return expression().toStdString();
}

bool OVNLPExpression::expressionContains(const std::string &word) const
{
    const QString text = QString::fromStdString(word);
    for (const QString &pattern : m_patterns) {
        if (pattern.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
