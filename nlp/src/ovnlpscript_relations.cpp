// The entry of the parse script host that runs a "Noun...Noun" extension class for one
// relationship: the left noun's objects go into the right noun's object, the class says which
// coordinates follow the right noun and places the left noun by its template's default position.
#include "ovnlpscript.h"

#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpextensionrunner.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"

#include <QCoreApplication>

#include <string>

#include <angelscript.h>

using namespace AngelScript;

namespace {

const char *const PositionDependencyDeclaration = "void positionDependency( Vector &vector )";
// By template position modifier: 0 on, 1 below, 2 inside, 3 surface.
const char *const DefaultPositionDeclarations[] = {
    "void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )",
    "void defaultPosition_below( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp "
    ")",
    "void defaultPosition_inside( Instance &instance, Noun &noun, Noun &rightNoun, Expression& "
    "exp )",
    "void defaultPosition_surface( Instance &instance, Noun &noun, Noun &rightNoun, Expression& "
    "exp )"};

LTNodes::NodeGraph *objectGraph(const OVNLPNoun *noun)
{
    LTNGObject *object = noun ? noun->nounObject() : nullptr;
    return object ? object->nodeGraph() : nullptr;
}

// Moves noun's objects into the right noun's object unless they are there already.
void embedInRightNoun(
    OVNLPInstance *instance, OVNLPExtension *extension, OVNLPNoun *noun, OVNLPNoun *right)
{
    if (right->embeddedInNoun() == noun || extension->name() == QLatin1String("facing")
        || extension->name() == QLatin1String("looking at"))
        return;
    LTNodes::NodeGraph *rightGraph = objectGraph(right);
    LTNodes::NodeGraph *graph = objectGraph(noun);
    if (!rightGraph || !graph || graph->findNode(rightGraph->graphUid(), true))
        return;
    OVNLPNoun *host = right->embeddedInNoun();
    if (!host || host->referenceTo() != noun)
        OVNLPUtilities::embeddObject(instance, noun, right);
}

bool stopsTheRelation(OVNLPExtensionRunner::Outcome outcome)
{
    using Outcome = OVNLPExtensionRunner::Outcome;
    return outcome == Outcome::NotRun || outcome == Outcome::Refused || outcome == Outcome::NoType
        || outcome == Outcome::NoFactory || outcome == Outcome::ConstructorFailed;
}

} // namespace

bool OVNLPScript::executeNounXXXNounDirection(OVNLPExpression *expression, OVNLPInstance *instance,
    OVNLPNoun *noun, OVNLPNoun *rightNoun, bool lookingAtMode)
{
    OVNLPExtension *extension = expression ? expression->extension() : nullptr;
    if (!instance || !noun || !rightNoun || !extension)
        return true;
    instance->setCurrentlyExecutedScriptExtension(extension);
    noun->relationNoun = rightNoun;

    // A relation that sets only a side, run on a noun an earlier relation has placed ("a lamp on
    // a table", then "the lamp is next to a chair"), never undoes that placement's height: the
    // noun's moves keep their z, and a noun embedded already stays in the object that carries
    // it. Only the default position "on" sets a side; the others put the noun below, inside or
    // on the surface of the right noun.
    const int modifier = noun->nounTemplate() ? noun->nounTemplate()->positionModifier() : -1;
    const bool keepHeight = noun->placedByRelation && modifier == 0
        && OVNLPExtensionEngine::isSideRelation(extension);

    // The shared runner makes the class's object anew for each method. The embedding comes once
    // the object exists and before the first method runs; a class without type or factory (or
    // one refused or stopped before) changes nothing.
    bool embedded = false;
    const auto embed = [&]() {
        if (!embedded) {
            embedded = true;
            if (!keepHeight || !noun->embeddedInNoun())
                embedInRightNoun(instance, extension, noun, rightNoun);
        }
    };

    if (!lookingAtMode) {
        OVNLPVector vector;
        const OVNLPExtensionRunner::Result dependency = runExtension(
            instance, extension, true, PositionDependencyDeclaration,
            [&](asIScriptContext *context) {
                embed();
                context->SetArgAddress(0, &vector);
            },
            nullptr);
        if (stopsTheRelation(dependency.outcome))
            return true;
        embed();
        if (dependency.outcome != OVNLPExtensionRunner::Outcome::NoMethod) {
            // Nothing here reads the scene: the one renewal below, before the default position,
            // serves both the dependency and the placement.
            const float values[3] = {vector.x, vector.y, vector.z};
            static const char *const terminals[3] = {"posX", "posY", "posZ"};
            LTNGObject *object = noun->nounObject();
            LTNodes::Node *last = object ? object->lastNode() : nullptr;
            for (int axis = 0; axis < 3; ++axis) {
                if (values[axis] == 0.0f)
                    continue;
                if (last && last->paramContainer())
                    last->paramContainer()->setFloatParam(QStringLiteral("position"), 0.0f, axis);
                noun->extension_addPositionDependency(terminals[axis], rightNoun);
            }
        }
    }
    // The placement reads the boxes of its two nouns as the embedding and the dependencies left
    // them, measured through each one's own paths. Renewing the scene (its graphs' levels and
    // its transformation paths) for every relation made a chain of relations cost the cube of
    // its length: each relation nests one object deeper and so changes every graph around it.
    // The scene is renewed once, after the relations (applyNounRelationships).
    const OVNLPInstance::MeasuredBoxes measured;

    const char *declaration
        = modifier >= 0 && modifier < 4 ? DefaultPositionDeclarations[modifier] : nullptr;
    OVNLPExtensionRunner::Outcome outcome = OVNLPExtensionRunner::Outcome::NoMethod;
    if (declaration) {
        const QList<OVNLPExpression *> &relationships = noun->relationships();
        const QString key = !relationships.isEmpty() && relationships.first() == expression
            ? QStringLiteral("Noun...Noun")
            : QStringLiteral("Noun...Noun1");
        OVNLPInstance *owner = m_instance;
        const OVNLPExtensionRunner::Result placed = runExtension(
            instance, extension, true, declaration,
            [&](asIScriptContext *context) {
                embed();
                context->SetArgAddress(0, owner);
                context->SetArgAddress(1, noun);
                context->SetArgAddress(2, rightNoun);
                context->SetArgAddress(3, expression);
                if (extension->name() != QLatin1String("facing")) {
                    for (LTNGObject *object : noun->nounObjects()) {
                        if (object && object->nodeGraph())
                            object->nodeGraph()->graphAuxData().insert(key, extension->uuid());
                    }
                    noun->placedByRelation = true;
                }
                noun->setExtensionLookingAtMode(lookingAtMode);
                noun->setExtensionKeepsHeight(keepHeight);
            },
            nullptr);
        noun->setExtensionLookingAtMode(false);
        noun->setExtensionKeepsHeight(false);
        outcome = placed.outcome;
        if (stopsTheRelation(outcome))
            return true;
    }
    if (outcome != OVNLPExtensionRunner::Outcome::NoMethod)
        return true;
    embed();
    instance->addErrorText(QCoreApplication::translate(
        "OVNLPScript", "Could not find script function for position modifier %1")
                               .arg(QString::number(modifier)));
    return false;
}
