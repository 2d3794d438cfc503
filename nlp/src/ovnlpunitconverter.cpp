/*
 * Splits a text into number and unit word, then has a script turn the number into metres. The word
 * list is a snapshot taken at construction, while the extension that converts is looked up afresh
 * for each conversion.
 */
#include "ovnlpunitconverter.h"

#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpextensionrunner.h"
#include "ovnlpscript.h"

#include <QtGlobal>

#include <angelscript.h>

using namespace AngelScript;

OVNLPUnitConverter::OVNLPUnitConverter(
    asIScriptEngine *engine, OVNLPExtensionEngine *extensions, QString defaultUnit)
    : m_engine(engine)
    , m_extensions(extensions)
    , m_defaultUnit(std::move(defaultUnit))
{
    reloadUnits();
}

void OVNLPUnitConverter::reloadUnits()
{
    // Extensions added to the store later are not recognised as suffixes until this runs again.
    m_units = m_extensions ? m_extensions->getExtensionLanguageOfType(OVNLPExtension::LengthUnit)
                           : QStringList();
}

float OVNLPUnitConverter::toUnit(QString text, QString targetUnit)
{
    Q_UNUSED(targetUnit)
    text = text.trimmed();
    QString unit = m_defaultUnit;
    // The first match in list order wins, not the longest. With "cm" matched, "250 cm" becomes
    // "250 " and then "250", and 250 is converted as "cm"; a bare "2.5" matches nothing and keeps
    // the default unit.
    for (const QString &word : qAsConst(m_units)) {
        // Every text ends with the empty text; an empty pattern names no unit.
        if (word.isEmpty() || !text.endsWith(word, Qt::CaseSensitive))
            continue;
        unit = word;
        text.remove(word, Qt::CaseSensitive);
        text = text.trimmed();
        break;
    }
    bool isNumber = false;
    // The whole remaining text must parse, so an unknown unit word left behind gives 0 rather than
    // a partial number.
    const float number = text.toFloat(&isNumber);
    return isNumber ? lengthUnitConversion(unit, number) : 0.0f;
}

float OVNLPUnitConverter::lengthUnitConversion(QString unit, float value)
{
    if (!m_engine || !m_extensions)
        return 0.0f;
    const QList<OVNLPExtension *> extensions = m_extensions->extensionList();
    OVNLPExtension *extension = nullptr;
    for (OVNLPExtension *candidate : extensions) {
        // Matching is exact and case-sensitive, and the default unit must be found here too.
        if (candidate && candidate->supportedLanguage(true).contains(unit, Qt::CaseSensitive)) {
            extension = candidate;
            break;
        }
    }
    if (!extension)
        return 0.0f;

    // Stays 0 unless the second lambda stores the script's return value, so a refused run returns
    // 0.
    float metres = 0.0f;
    const OVNLPExtensionRunner::Result result = OVNLPExtensionRunner::run(
        m_engine, extension, extensions, OVNLPExtensionRunner::CodeForm::Plain,
        "float convertToMeter( float value )", OVNLPScript::timeBudget(),
        [value](asIScriptContext *context) { context->SetArgFloat(0, value); },
        [&metres](asIScriptContext *context) { metres = context->GetReturnFloat(); });
    if (result.outcome == OVNLPExtensionRunner::Outcome::Refused) {
        qWarning("Length unit \"%s\": downloaded code is not run unless the user allows it.",
            qUtf8Printable(extension->name()));
    } else if (result.aborted()) {
        qWarning("Length unit \"%s\": script aborted: it ran longer than %g seconds.",
            qUtf8Printable(extension->name()), result.run.limitSeconds);
    } else if (result.stopped()) {
        qWarning("Length unit \"%s\": script exception: %s (line %d).",
            qUtf8Printable(extension->name()), qUtf8Printable(result.run.exceptionText),
            result.run.row);
    }
    return metres;
}
