#pragma once

// NOT THERE YET: the tools of the paint editor. This stand-in is their base with the two signals
// the UV quick settings follow; no tool derives from it until the paint editor exists.

#include <QObject>
#include <QString>

// The base of every paint-editor tool. Owned by the paint editor. Interface thread only.
class Tool : public QObject
{
    Q_OBJECT

public:
    explicit Tool(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    // The tool with that uuid became the active one, or stopped being it.
    void activated(const QString &uuid);
    void deactivated(const QString &uuid);
};
