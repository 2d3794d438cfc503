// The entry points of the parse script host: the extension classes (directions, length units,
// interfaces) and the script functions (adjective scripts, template instance scripts and instance
// texts, the script blocks of a text) it compiles and runs.
#include "ovnlpscript.h"

void OVNLPScript::executeDirectionVector(OVNLPInstance *, QString, OVNLPExpResult *) { }

float OVNLPScript::executeLengthUnitConversion(QString, float)
{
    return 0.0f;
}

bool OVNLPScript::executeInterface(OVNLPExpression *, OVNLPInstance *, LTNGObject *)
{
    return true;
}

void OVNLPScript::executeTransformScriptAttribute(OVNLPInstance *, LTNGObject *, QString) { }

void OVNLPScript::executeNodeGraphScriptAttribute(OVNLPInstance *, LTNGObject *, QString) { }

LTNodes::NodeGraph *OVNLPScript::executeInstanceScript(
    OVNLPInstance *, OVNLPNoun *, LTNodes::NodeGraph *graph)
{
    return graph;
}

void OVNLPScript::executeInstanceTextScript(OVNLPInstance *, OVNLPNoun *) { }

QString OVNLPScript::embeddedScriptParser(QString text)
{
    return text;
}

QString OVNLPScript::executeUserScript(OVNLPInstance *, QString text)
{
    return text;
}
