#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class LTTemplate;

// The script type "InstanceContext": the context of one template instance that a noun carries
// and hands to its template's instance scripts and node-graph script attributes: the noun's
// template, the language text an instance text script produces and the instance's own variables.
// Each noun holds one as a member; the context lives and dies with its noun and owns nothing
// (the template belongs to the template store). Scripts do not own it: its reference counting
// does nothing. Interface thread only.
class OVNLPInstanceContext
{
public:
    // Reference counting for the script engine: the noun owns the context.
    void extension_AddRef() { }
    void extension_Release() { }

    // The noun's template, whose variables are consulted before the map; null until the noun
    // gets one (OVNLPNoun::setNounTemplate writes it).
    LTTemplate *contextTemplate = nullptr;
    // The language text left by the template's instance text script.
    QString language;
    // The instance's own variables by name.
    QMap<QString, QVariant> variables;
};
