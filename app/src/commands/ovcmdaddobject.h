#pragma once

#include <QCoreApplication>
#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTNGObject;
class OVCore;

// The undoable insertion of a scene object that already stands in the scene when the command is
// pushed (a template placed in the scene). It keeps no object pointer: the object is named by its
// graph's uid. Undo takes a node-graph XML snapshot of the object into the buffer the command
// owns and removes the object; redo loads the snapshot back into the root scene graph with its
// uids. The first redo, at the push, leaves the object as it is.
//
// The core is borrowed and outlives the command. Interface thread only.
class OVCmdAddObject : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(OVCmdAddObject)

public:
    OVCmdAddObject(OVCore *core, LTNGObject *object);
    ~OVCmdAddObject() override;

    void redo() override;
    void undo() override;

private:
    OVCore *m_core;
    int m_uid;
    QBuffer *m_buffer;
    bool m_firstRedo = true;
};
