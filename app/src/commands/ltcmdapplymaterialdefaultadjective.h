#pragma once

#include "ovobjectsnapshotcommand.h"

#include <QString>

// Applies one default material adjective to a scene object, as one undoable step: every
// adjective of that name of the material template named "Default" (the last such template in the
// store) is applied to the object's graph. Undo puts back the whole object tree from the snapshot
// taken before the first application.
class LTCmdApplyMaterialDefaultAdjective : public OVObjectSnapshotCommand
{
public:
    LTCmdApplyMaterialDefaultAdjective(
        OVCore *core, LTNodes::NodeGraph *graph, const QString &adjectiveName, LTNGObject *object);

protected:
    void apply(LTNGObject *object) override;

private:
    QString m_adjectiveName;
};
