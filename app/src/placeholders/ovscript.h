#pragma once

// NOT THERE YET: stored scripts come with the script engine. Until then no OVScript exists; this
// declaration only lets the core's calls that are guarded by a null engine compile.

#include <QString>

class OVScript
{
public:
    // The kinds of stored scripts; 2: include scripts.
    enum ScriptType { Generic = 0, Tool = 1, Include = 2 };

    QString name() const { return QString(); }
    QString code() const { return QString(); }
    // The script's version text; a stored script without one is "00.000".
    QString version() const { return QStringLiteral("00.000"); }
};
