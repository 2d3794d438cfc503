/*
 * Applies the adjectives of one name from the default material template to an object's node graph.
 * apply() picks the template from the core's store, then runs the applier function on the
 * adjectives whose name matches. If the object, its graph, the store, the template or the applier
 * is missing, nothing is applied.
 */
#include "ltcmdapplymaterialdefaultadjective.h"

#include "ovcore.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include <QCoreApplication>

namespace {

// The material template whose adjectives are the default ones.
const QString defaultTemplateName = QStringLiteral("Default");

} // namespace

LTCmdApplyMaterialDefaultAdjective::LTCmdApplyMaterialDefaultAdjective(
    OVCore *core, LTNodes::NodeGraph *graph, const QString &adjectiveName, LTNGObject *object)
    : OVObjectSnapshotCommand(QCoreApplication::translate("LTCmdApplyMaterialDefaultAdjective",
                                  "Applying Default Adjective:")
            + QStringLiteral(" ") + adjectiveName,
        core, graph, object)
    , m_adjectiveName(adjectiveName)
{
}

void LTCmdApplyMaterialDefaultAdjective::apply(LTNGObject *object)
{
    // Several templates may carry the name; the last one in store order holds.
    LTTemplate *defaults = nullptr;
    if (LTTemplateContainer *store = core()->baseTemplateContainer()) {
        for (LTTemplate *materialTemplate : store->materialTemplates()) {
            if (materialTemplate->name() == defaultTemplateName)
                defaults = materialTemplate;
        }
    }
    // Inside this body the local variable hides the method of the same name, so apply(...) below
    // calls the applier and does not recurse.
    LTAdjective::Applier apply = LTAdjective::applier();
    if (object && object->nodeGraph() && defaults && apply) {
        // There is no break on a match: in a list A, B, A with m_adjectiveName A, the first and
        // the third are applied, in that order.
        for (LTAdjective *adjective : defaults->adjectives()) {
            if (adjective->name() == m_adjectiveName)
                apply(object->nodeGraph(), adjective, nullptr);
        }
    }
}
