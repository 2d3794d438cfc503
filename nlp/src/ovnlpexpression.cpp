#include "ovnlpexpression.h"

#include "vedorirocore.h"

#include <angelscript.h>

#include <memory>
#include <new>
#include <vector>

namespace {

// The vectors of the results that scripts make in one script engine, freed when the engine is
// released (after its modules and their globals are gone).
struct KeptVectors
{
    std::vector<std::unique_ptr<OVNLPVector>> vectors;
};

// The engine user-data slot of the kept vectors.
const AngelScript::asPWORD KeptVectorsSlot = 0x4f564e56;

void releaseKeptVectors(AngelScript::asIScriptEngine *engine)
{
    delete static_cast<KeptVectors *>(engine->GetUserData(KeptVectorsSlot));
    engine->SetUserData(nullptr, KeptVectorsSlot);
}

// A new zero vector kept by the engine of the running script; outside a script run by a
// process-wide list, freed at exit.
OVNLPVector *newKeptVector()
{
    AngelScript::asIScriptContext *context = AngelScript::asGetActiveContext();
    AngelScript::asIScriptEngine *engine = context ? context->GetEngine() : nullptr;
    KeptVectors *kept = nullptr;
    if (engine) {
        kept = static_cast<KeptVectors *>(engine->GetUserData(KeptVectorsSlot));
        if (!kept) {
            kept = new KeptVectors;
            engine->SetUserData(kept, KeptVectorsSlot);
            engine->SetEngineUserDataCleanupCallback(releaseKeptVectors, KeptVectorsSlot);
        }
    } else {
        static KeptVectors unscripted;
        kept = &unscripted;
    }
    kept->vectors.push_back(std::make_unique<OVNLPVector>());
    return kept->vectors.back().get();
}

} // namespace

OVNLPExpResult::OVNLPExpResult()
    : vector(new OVNLPVector)
    , m_ownVector(vector)
{ }

OVNLPExpResult::OVNLPExpResult(const OVNLPExpResult &other)
    : vector(new OVNLPVector(other.vector ? *other.vector : OVNLPVector()))
    , x(other.x)
    , y(other.y)
    , z(other.z)
    , relative(other.relative)
    , text(other.text)
    , nouns(other.nouns)
    , m_ownVector(vector)
{ }

OVNLPExpResult &OVNLPExpResult::operator=(const OVNLPExpResult &other)
{
    if (this != &other) {
        // Written into a vector of its own, never into one it shares or a script handed it.
        if (!m_ownVector)
            m_ownVector = new OVNLPVector;
        *m_ownVector = other.vector ? *other.vector : OVNLPVector();
        vector = m_ownVector;
        m_view = false;
        copyValues(other);
    }
    return *this;
}

OVNLPExpResult::~OVNLPExpResult()
{
    delete m_ownVector;
}

OVNLPExpResult::OVNLPExpResult(const OVNLPExpResult &other, ViewTag)
    : vector(other.vector)
    , x(other.x)
    , y(other.y)
    , z(other.z)
    , relative(other.relative)
    , text(other.text)
    , nouns(other.nouns)
    , m_view(true)
{ }

OVNLPExpResult::OVNLPExpResult(const OVNLPExpResult *other, KeptTag)
    : vector(newKeptVector())
    , m_keptVector(vector)
{
    if (other) {
        if (other->vector)
            *vector = *other->vector;
        copyValues(*other);
    }
}

void OVNLPExpResult::copyValues(const OVNLPExpResult &other)
{
    x = other.x;
    y = other.y;
    z = other.z;
    relative = other.relative;
    text = other.text;
    nouns = other.nouns;
}

OVNLPExpResult OVNLPExpResult::scriptView() const
{
    return OVNLPExpResult(*this, ViewTag {});
}

OVNLPExpResult OVNLPExpResult::scriptResult()
{
    return OVNLPExpResult(nullptr, KeptTag {});
}

void OVNLPExpResult::constructScriptResult(void *memory)
{
    new (memory) OVNLPExpResult(nullptr, KeptTag {});
}

void OVNLPExpResult::constructScriptCopy(const OVNLPExpResult &other, void *memory)
{
    if (other.m_view)
        new (memory) OVNLPExpResult(other, ViewTag {});
    else
        new (memory) OVNLPExpResult(&other, KeptTag {});
}

OVNLPExpResult &OVNLPExpResult::assignScriptCopy(const OVNLPExpResult &other)
{
    if (this == &other)
        return *this;
    if (other.m_view) {
        // Becomes a view of the same vector; a vector this result allocated stays its own.
        vector = other.vector;
        m_view = true;
        copyValues(other);
        return *this;
    }
    // Values go into the vector this result allocated (a kept one for a script's result), not
    // into whatever vector a script set.
    OVNLPVector *target = m_ownVector ? m_ownVector : m_keptVector;
    if (!target)
        target = m_keptVector = newKeptVector();
    if (target != other.vector)
        *target = other.vector ? *other.vector : OVNLPVector();
    vector = target;
    m_view = false;
    copyValues(other);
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
        return OVNLPExpResult::scriptResult();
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
