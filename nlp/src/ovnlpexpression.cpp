#include "ovnlpexpression.h"

#include "vedorirocore.h"

#include <new>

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
        // A view takes a vector of its own rather than write into the one it shares.
        if (!m_ownsVector) {
            vector = new OVNLPVector;
            m_ownsVector = true;
        }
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
    if (m_ownsVector)
        delete vector;
}

OVNLPExpResult::OVNLPExpResult(const OVNLPExpResult &other, ViewTag)
    : vector(other.vector)
    , x(other.x)
    , y(other.y)
    , z(other.z)
    , relative(other.relative)
    , text(other.text)
    , nouns(other.nouns)
    , m_ownsVector(false)
{ }

OVNLPExpResult OVNLPExpResult::scriptView() const
{
    return OVNLPExpResult(*this, ViewTag {});
}

void OVNLPExpResult::constructScriptCopy(const OVNLPExpResult &other, void *memory)
{
    if (other.m_ownsVector)
        new (memory) OVNLPExpResult(other);
    else
        new (memory) OVNLPExpResult(other, ViewTag {});
}

OVNLPExpResult &OVNLPExpResult::assignScriptCopy(const OVNLPExpResult &other)
{
    if (this == &other)
        return *this;
    if (other.m_ownsVector)
        return *this = other;
    if (m_ownsVector)
        delete vector;
    vector = other.vector;
    m_ownsVector = false;
    x = other.x;
    y = other.y;
    z = other.z;
    relative = other.relative;
    text = other.text;
    nouns = other.nouns;
    return *this;
}

OVNLPNoun *OVNLPExpResult::extension_nounAt(int index) const
{
    if (index < 0 || index >= nouns.size()) {
        VEDoriro::raiseScriptException(
            QStringLiteral("No noun at index %1").arg(index).toUtf8().constData());
        return nullptr;
    }
    return nouns.at(index);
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

OVNLPExpResult OVNLPExpression::extension_resultAt(int index) const
{
    const OVNLPExpResult *result = resultPtrAt(index);
    if (!result) {
        VEDoriro::raiseScriptException(
            QStringLiteral("No result at index %1").arg(index).toUtf8().constData());
        return OVNLPExpResult();
    }
    return result->scriptView();
}

std::string OVNLPExpression::extension_textAt(int index) const
{
    return textAt(index).toStdString();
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
