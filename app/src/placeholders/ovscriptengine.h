#pragma once

// NOT THERE YET: the script engine. The core's pointer to it stays null until the engine exists;
// this declaration only lets the core's calls that are guarded by that null pointer compile. It
// never creates, reads or finds a script and has no current graph.

#include "ovscript.h"

#include <QList>
#include <QString>

class OVCore;

namespace VEDoriro {
class NGNodeGraph;
}

class OVScriptEngine
{
public:
    explicit OVScriptEngine(OVCore *core) { (void)core; }
    virtual ~OVScriptEngine() = default;

    // Would read the script file at path into the store, replacing an older version with the
    // same uuid; the stand-in has no store, so it reads nothing.
    virtual void addUpdatedScript(const QString &uuid, const QString &path)
    {
        (void)uuid;
        (void)path;
    }

    // The stored scripts of a type, in store order; none yet.
    QList<OVScript *> getScriptListOfType(OVScript::ScriptType type) const
    {
        (void)type;
        return {};
    }
    // The script with that uuid; none yet.
    OVScript *getScriptFromUuid(const QString &uuid) const
    {
        (void)uuid;
        return nullptr;
    }
    // The script the Script Editor assigned to the Script menu's shortcut index (0 to 4); none
    // yet, as nothing can be assigned.
    OVScript *scriptForShortcut(int index) const
    {
        (void)index;
        return nullptr;
    }
    // A new wrapper of the shell's current node graph, which the caller releases; the stand-in
    // has none (null).
    VEDoriro::NGNodeGraph *current() const { return nullptr; }
};
