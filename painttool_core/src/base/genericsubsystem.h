#pragma once

// What the editor facade switches on every tool change: it calls deactivateTool(old uuid) and
// then activateTool(new uuid) on each of its subsystems, and each connects or disconnects what it
// holds for that uuid, ignoring uuids it holds nothing for. The facade holds its subsystems
// through this interface and never deletes them through it. GUI thread only.

#include <QString>

class GenericSubsystem
{
public:
    virtual void activateTool(const QString &uuid) = 0;
    virtual void deactivateTool(const QString &uuid) = 0;

protected:
    ~GenericSubsystem() = default;
};
