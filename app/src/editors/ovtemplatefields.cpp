/*
 * Converts between what the template editors show and what a template stores. The era functions
 * build on each other: the end text handles its one extra case and hands the rest to the start
 * text. The two instantiation functions are inverses and must change together when a choice is
 * added.
 */
#include "ovtemplatefields.h"

#include "ltf_template.h"

namespace OVTemplateFields {

QString completeEraStart(const QString &text)
{
    // The empty test keeps an empty text from becoming a bare "AD".
    if (text.isEmpty() || text.endsWith(QLatin1String("AD"), Qt::CaseInsensitive)
        || text.endsWith(QLatin1String("BC"), Qt::CaseInsensitive))
        return text;
    return text + QLatin1String("AD");
}

QString completeEraEnd(const QString &text)
{
    // Tested before delegating, since completeEraStart would turn "Now" into "NowAD".
    if (text.endsWith(QLatin1String("Now"), Qt::CaseSensitive))
        return text;
    return completeEraStart(text);
}

int instantiationIndex(const LTTemplate *templ)
{
    if (!templ)
        return FromNodeGraph;
    if (templ->useInstanceBuilderXML())
        return FromHouseBuilder;
    switch (templ->instanceScriptMode()) {
    case LTTemplate::ScriptModeCreate:
        return FromScript;
    case LTTemplate::ScriptModeModify:
        return FromNodeGraphModifiedByScript;
    default:
        break;
    }
    // Reached only when the script mode is neither create nor modify, so a script mode hides a
    // text mode set beside it.
    switch (templ->instanceTextMode()) {
    case LTTemplate::TextModeCreate:
        return FromText;
    case LTTemplate::TextModeModify:
        return FromNodeGraphModifiedByText;
    default:
        break;
    }
    return FromNodeGraph;
}

bool setInstantiationIndex(LTTemplate *templ, int index)
{
    if (!templ || index < 0 || index >= instantiationCount)
        return false;
    struct Properties
    {
        bool builder;
        LTTemplate::LTInstanceScriptMode script;
        LTTemplate::LTInstanceTextMode text;
    };
    // Rows follow the order of Instantiation. Going from choice 2 to 3 also writes ScriptModeNone;
    // if the old create mode stayed, instantiationIndex would still return 2.
    static const Properties table[instantiationCount] = {
        {false, LTTemplate::ScriptModeNone, LTTemplate::TextModeNone},
        {true, LTTemplate::ScriptModeNone, LTTemplate::TextModeNone},
        {false, LTTemplate::ScriptModeCreate, LTTemplate::TextModeNone},
        {false, LTTemplate::ScriptModeNone, LTTemplate::TextModeCreate},
        {false, LTTemplate::ScriptModeModify, LTTemplate::TextModeNone},
        {false, LTTemplate::ScriptModeNone, LTTemplate::TextModeModify},
    };
    const Properties &properties = table[index];
    templ->setUseInstanceBuilderXML(properties.builder);
    templ->setInstanceScriptMode(properties.script);
    templ->setInstanceTextMode(properties.text);
    return true;
}

} // namespace OVTemplateFields
