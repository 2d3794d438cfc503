// The script entries of noun modifiers and object distributions: one method of the extension's
// class, run through the shared extension runner, after the objects it acts on are marked with the
// extension's uuid (the mark tells a later change of the objects what acted on them).

#include "ovnlpscript.h"

#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include "ltf_ngobject.h"
#include "ltn_nodegraph.h"

#include <angelscript.h>

using namespace AngelScript;

namespace {

const QString NounModifierKey = QStringLiteral("NounModifier");
const QString ObjectDistributionKey = QStringLiteral("ObjectDistribution");

// Sets key to uuid in the graph aux data of every object of noun (an earlier value is replaced).
void markObjects(OVNLPNoun *noun, const QString &key, const QString &uuid)
{
    if (!noun)
        return;
    for (LTNGObject *object : noun->nounObjects()) {
        LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
        if (graph)
            graph->graphAuxData().insert(key, uuid);
    }
}

} // namespace

void OVNLPScript::executeNounModifier(
    OVNLPInstance *instance, OVNLPExtension *extension, OVNLPExpression *expression)
{
    if (!instance || !extension || !expression)
        return;
    instance->setCurrentlyExecutedScriptExtension(extension);
    runExtension(
        instance, extension, false, "void modify( Instance &instance, Expression& exp )",
        [instance, extension, expression](asIScriptContext *context) {
            // Only the change extension leaves no mark (the name compared with case).
            OVNLPExtension *attributed = expression->extension();
            if (!attributed || attributed->name() != QLatin1String("change")) {
                for (OVNLPExpResult *result : expression->results()) {
                    if (!result)
                        continue;
                    for (OVNLPNoun *noun : result->nouns)
                        markObjects(noun, NounModifierKey, extension->uuid());
                }
            }
            context->SetArgAddress(0, instance);
            context->SetArgAddress(1, expression);
        },
        nullptr);
}

void OVNLPScript::executeObjectDistribution(
    OVNLPInstance *instance, OVNLPNoun *noun, OVNLPExpression *expression)
{
    if (!instance || !noun || !expression || !instance->extensionEngine())
        return;
    // The last distribution extension declaring the text exactly: a later one overrides.
    const QString text = expression->expression();
    OVNLPExtension *extension = nullptr;
    for (OVNLPExtension *candidate : instance->extensionEngine()->extensionList()) {
        if (candidate && candidate->type() == OVNLPExtension::Distribution
            && candidate->supportedLanguage(true).contains(text))
            extension = candidate;
    }
    if (!extension)
        return;
    instance->setCurrentlyExecutedScriptExtension(extension);
    runExtension(
        instance, extension, false,
        "void distribute( Instance &instance, Noun &noun, Expression& exp )",
        [instance, noun, extension, expression](asIScriptContext *context) {
            markObjects(noun, ObjectDistributionKey, extension->uuid());
            context->SetArgAddress(0, instance);
            context->SetArgAddress(1, noun);
            context->SetArgAddress(2, expression);
        },
        nullptr);
}
