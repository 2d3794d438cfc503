#pragma once

#include "ovobjectsnapshotcommand.h"

#include <QString>

// Applies a material template to a scene object, as one undoable step: the material template's
// graph is loaded into the object and connected to its material dispatcher, then the template's
// adjectives that its material instance names are applied to the object. Undo puts back the whole
// object tree from the snapshot taken before the first application.
class LTCmdApplyMaterialTemplate : public OVObjectSnapshotCommand
{
public:
    LTCmdApplyMaterialTemplate(
        OVCore *core, LTNodes::NodeGraph *graph, const QString &uuid, LTNGObject *object);

protected:
    void apply(LTNGObject *object) override;

private:
    QString m_uuid;
};
