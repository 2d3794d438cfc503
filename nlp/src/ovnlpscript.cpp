#include "ovnlpscript.h"

OVNLPScript::OVNLPScript(OVNLPInstance *instance)
    : m_instance(instance)
{ }

OVNLPScript::~OVNLPScript() = default;

void OVNLPScript::registerScriptFunctions(AngelScript::asIScriptEngine *engine, bool withGlobal)
{
    Q_UNUSED(engine)
    Q_UNUSED(withGlobal)
}

QString OVNLPScript::embeddedScriptParser(QString text)
{
    return text;
}

QString OVNLPScript::executeUserScript(OVNLPInstance *instance, QString text)
{
    Q_UNUSED(instance)
    return text;
}

void OVNLPScript::executeTransformScriptAttribute(
    OVNLPInstance *instance, LTNGObject *object, QString script)
{
    Q_UNUSED(instance)
    Q_UNUSED(object)
    Q_UNUSED(script)
}

void OVNLPScript::executeNodeGraphScriptAttribute(
    OVNLPInstance *instance, LTNGObject *object, QString script)
{
    Q_UNUSED(instance)
    Q_UNUSED(object)
    Q_UNUSED(script)
}

float OVNLPScript::executeLengthUnitConversion(QString unit, float value)
{
    Q_UNUSED(unit)
    Q_UNUSED(value)
    return 0.0f;
}

void OVNLPScript::executeDirectionVector(
    OVNLPInstance *instance, QString word, OVNLPExpResult *result)
{
    Q_UNUSED(instance)
    Q_UNUSED(word)
    Q_UNUSED(result)
}
