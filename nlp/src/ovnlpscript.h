#pragma once

#include <QString>

#include <angelscript.h>

class LTNGObject;
class OVNLPExpResult;
class OVNLPInstance;

// The script binding of one parse: runs the text scripts, the adjective script attributes and the
// language extensions' unit and direction scripts of its parse instance. A member of the instance,
// made with it and destroyed with it; it owns nothing yet and holds no script engine: every
// operation gives the result that applies when no extension or script does. Interface thread
// only.
class OVNLPScript
{
public:
    explicit OVNLPScript(OVNLPInstance *instance);
    ~OVNLPScript();

    OVNLPScript(const OVNLPScript &) = delete;
    OVNLPScript &operator=(const OVNLPScript &) = delete;

    // Registers the parse's script types on engine (and, with withGlobal, the global instance
    // handle); nothing is registered yet.
    static void registerScriptFunctions(AngelScript::asIScriptEngine *engine, bool withGlobal);

    // The text produced by the text's code blocks and variables: the text itself.
    QString embeddedScriptParser(QString text);
    // The text after the user script has rewritten it: the text itself.
    QString executeUserScript(OVNLPInstance *instance, QString text);
    // The attribute scripts of adjectives; they change nothing.
    void executeTransformScriptAttribute(
        OVNLPInstance *instance, LTNGObject *object, QString script);
    void executeNodeGraphScriptAttribute(
        OVNLPInstance *instance, LTNGObject *object, QString script);
    // The value in metres of value given in unit; 0 when no extension knows the unit.
    float executeLengthUnitConversion(QString unit, float value);
    // Lets the direction extension of word fill the result's vector; left alone when none does.
    void executeDirectionVector(OVNLPInstance *instance, QString word, OVNLPExpResult *result);

private:
    OVNLPInstance *m_instance;
};
