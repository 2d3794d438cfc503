/*
 * Applies a material template to an object in two stages. The template with the stored uuid is
 * first applied through OVUtilities; then its adjectives are filtered by the names found in the
 * graph of its material instance and run on the object's graph. The order matters, since the
 * adjectives act on the graph as the first stage left it.
 */
#include "ltcmdapplymaterialtemplate.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include <QCoreApplication>

LTCmdApplyMaterialTemplate::LTCmdApplyMaterialTemplate(
    OVCore *core, LTNodes::NodeGraph *graph, const QString &uuid, LTNGObject *object)
    : OVObjectSnapshotCommand(
        QCoreApplication::translate("LTCmdApplyMaterialTemplate", "Applying Material"), core,
        graph, object)
    , m_uuid(uuid)
{
}

void LTCmdApplyMaterialTemplate::apply(LTNGObject *object)
{
    if (!object)
        return;
    OVUtilities::applyMaterialTemplateToObject(core(), m_uuid, object, false);

    // The adjectives that the template's material instance names are applied with it, in the
    // template's order. The refresh above may have renewed the objects: look again.
    object = currentObject();
    LTTemplateContainer *store = core()->baseTemplateContainer();
    LTTemplate *materialTemplate = store ? store->getMaterialTemplateFromUuid(m_uuid) : nullptr;
    LTNGObject *instance = materialTemplate ? materialTemplate->materialInstance() : nullptr;
    LTAdjective::Applier apply = LTAdjective::applier();
    // A missing piece here ends the step after the first stage: the template stays applied,
    // without its adjectives.
    if (!object || !object->nodeGraph() || !instance || !instance->nodeGraph() || !apply)
        return;
    const QStringList names = OVUtilities::getMaterialAdjectives(instance->nodeGraph());
    // Walking the adjectives and not the names is what keeps the template's order: with adjectives
    // A, B, C and names C, A, first A and then C is applied.
    for (LTAdjective *adjective : materialTemplate->adjectives()) {
        if (names.contains(adjective->name()))
            apply(object->nodeGraph(), adjective, nullptr);
    }
}
