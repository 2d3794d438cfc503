#pragma once

#include <QString>
#include <QStringList>

#include "angelscriptfwd.h"

class OVNLPExtensionEngine;

// Turns a text holding a number and an optional length-unit word ("2.5", "250 cm", "10 feet")
// into a length in metres. It knows no unit itself: every unit, metres included, is a Length Unit
// extension whose expanded language holds the unit words and whose script class converts a number
// in that unit to metres ("float convertToMeter( float value )"). The component builder makes one
// per conversion with its own script engine.
//
// Ownership: owns nothing; the engine and the extension store stay their creators'. Compiled unit
// classes stay in the engine as modules named after their class names and are reused by later
// converters on that engine. Compile messages go to the engine's own message callback; the other
// failures (no number, no converting extension, a script exception or a run past the time limit,
// downloaded code without the user's consent) give 0, the last three with a warning in the Qt log.
// Runs on the caller's thread; every script run is guarded by OVNLPScript::timeBudget().
class OVNLPUnitConverter
{
public:
    OVNLPUnitConverter(AngelScript::asIScriptEngine *engine, OVNLPExtensionEngine *extensions,
        QString defaultUnit);

    // Reads the unit words again: the expanded languages of the Length Unit extensions, in the
    // store's order.
    void reloadUnits();

    // The length in metres that text denotes: the text trimmed, the first unit word (in order)
    // that it ends with taken as the unit and every occurrence of it removed, the rest read as a
    // number (C locale) and converted; the default unit when the text ends in no unit word. 0 when
    // no number is left. targetUnit is not used: the result is always in metres.
    float toUnit(QString text, QString targetUnit);

    // value, given in unit, converted to metres by the first extension of the store (of any type)
    // whose expanded language holds unit; 0 when none converts it.
    float lengthUnitConversion(QString unit, float value);

private:
    AngelScript::asIScriptEngine *m_engine;
    OVNLPExtensionEngine *m_extensions;
    QStringList m_units;
    QString m_defaultUnit;
};
