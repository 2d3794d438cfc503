#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <string>

class LTTemplate;

// The script type "InstanceContext": the context of one template instance that a noun carries
// and hands to its template's instance scripts and node-graph script attributes: the noun's
// template, the language text an instance text script produces and the instance's own variables.
// Each noun holds one as a member; the context lives and dies with its noun and owns nothing
// (the template belongs to the template store). Scripts do not own it: its reference counting
// does nothing. Interface thread only. Texts cross to and from scripts as UTF-8.
class OVNLPInstanceContext
{
public:
    // Reference counting for the script engine: the noun owns the context.
    void extension_AddRef() { }
    void extension_Release() { }

    // "void setLanguage( string )".
    void setLanguage(std::string text);
    // "bool containsVariable( string )": the context's own variables only.
    bool containsVariable(std::string name) const;
    // "bool getBooleanForVariable( string )": the context's own variable as bool; false when
    // absent.
    bool getBooleanForVariable(std::string name) const;
    // "float getValueForVariable( string )": the template's value when the template has the
    // variable, else the context's own; 0 when neither has it.
    float getValueForVariable(std::string name) const;
    // "string getStringForVariable( string )": the same lookup as text; empty when absent.
    std::string getStringForVariable(std::string name) const;
    // "string substituteVariableValue( string, string, float )": text with every placeholder
    // replaced, left to right, by the value written with 6 significant digits ('g'). An empty
    // placeholder leaves the text as it is.
    std::string substituteVariableValue(
        std::string text, std::string placeholder, float value) const;
    // "string substituteVariableString( string, string, string )": the same with a text.
    std::string substituteVariableString(
        std::string text, std::string placeholder, std::string value) const;
    // "float getRandomFloat( float, float )": min + (max - min) * u from a generator seeded with
    // the parse seed counter gNlpSeed, which goes up by one per call.
    float getRandomFloat(float min, float max);

    // The noun's template, whose variables are consulted before the map; null until the noun
    // gets one (OVNLPNoun::setNounTemplate writes it).
    LTTemplate *contextTemplate = nullptr;
    // The language text left by the template's instance text script.
    QString language;
    // The instance's own variables by name.
    QMap<QString, QVariant> variables;

private:
    // The template's value when it has name, else the context's own; invalid when neither.
    QVariant lookUp(const QString &name) const;
};
