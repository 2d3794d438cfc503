#pragma once

// Merges several tools' actions into one container action (a tool bar button standing for a
// family of tools). Checkable actions and the container are kept checked in step both ways;
// otherwise the container triggers the action of the active tool of the family, or of the
// default one. Owns the container action (a child); the tools' actions are only pointed to. GUI
// thread only.

#include <QHash>
#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

class ActionContainer : public QObject
{
    Q_OBJECT

public:
    explicit ActionContainer(QObject *parent = nullptr);

    // The first action gives the container action its text, icon, tips, shortcuts and check
    // state, and decides whether the family is checkable. Without it, the first uuid becomes the
    // default one.
    void addAction(const QString &uuid, QAction *action);
    // Not checkable: the container triggers the uuid's action (an unregistered uuid: nothing)
    // and the uuid becomes the default.
    void setDefaultUuid(const QString &uuid);
    // Null until the first addAction.
    QAction *containerAction() const { return m_containerAction; }
    QString defaultUuid() const { return m_defaultUuid; }

public slots:
    // Not checkable: the container triggers the uuid's action, or the default one's for an
    // unregistered uuid.
    void activateTool(QString uuid);

private:
    // Connects the container's triggered() to the action alone (none for null).
    void retarget(QAction *action);

    QAction *m_containerAction = nullptr;
    bool m_initialised = false;
    QHash<QString, QAction *> m_actions;
    QString m_defaultUuid;
    bool m_checkable = false;
};
