#pragma once

// NOT THERE YET: the tools of the paint editor. This stand-in is their base with the two signals
// the UV quick settings follow; no tool derives from it until the paint editor exists.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

// The base of every paint-editor tool. Owned by the paint editor. Interface thread only.
class Tool : public QObject
{
    Q_OBJECT

public:
    explicit Tool(QObject *parent = nullptr)
        : QObject(parent)
    { }

    // The tool's menu actions, each with the tool's own id for it; owned by the tool. A tool
    // without menu actions has none.
    virtual QList<QPair<unsigned int, QAction *>> toolActions() { return {}; }

signals:
    // The tool with that uuid became the active one, or stopped being it.
    void activated(const QString &uuid);
    void deactivated(const QString &uuid);
};
