// Objects already in the scene as nouns of a parse: the objects the scene camera sees, found by
// a fixed grid of picking rays through the tracer, and the adjective the text may start with for
// one of them.

#include "ovnlp.h"

#include "ovnlpdebug.h"
#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"
#include "ovnlpvariables.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"
#include "nodecamera.h"
#include "tracerecords.h"

#include "ltn_nodegraph.h"

#include "ltu_params_container.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include <QSet>
#include <QTextStream>

namespace {

// Key in a noun's flags that marks it as standing for an object already in the scene. Both
// branches of addVisibleExistingObjects set it and checkForIncrementalNounAdjective tests for it.
// placeFlatSpots looks for the same string through a constant of its own, so the two must stay
// equal.
const QString IncrementalObjectFlag = QStringLiteral("Incremental Object");
const QString TextSlot = QStringLiteral("{text}");
// Rays per image axis at most; the cell size grows with the image so the grid never exceeds it.
constexpr int RaysPerAxis = 256;

// The object template of the store with the object's template uuid, or null.
LTTemplate *storeTemplateOf(LTCore *core, const LTNGObject *object)
{
    LTTemplateContainer *store = core ? core->baseTemplateContainer() : nullptr;
    const QString uuid = object ? object->basedOnTemplateUuid() : QString();
    if (!store || uuid.isEmpty())
        return nullptr;
    return store->getObjectTemplateFromUuid(uuid);
}

// The nearest enclosing object below the top-level graph that was made from a template, or null.
LTNGObject *builderParentOf(const LTNGObject *object)
{
    // The search starts at the parent of the object's own graph, so an object is never its own
    // builder parent. One that lies directly in the top-level graph gets null.
    LTNodes::NodeGraph *graph = object->nodeGraph() ? object->nodeGraph()->parentGraph() : nullptr;
    while (graph && graph != graph->topLevelGraph()) {
        LTNGObject *parent = LTNGObject::objectOf(graph);
        if (parent && !parent->basedOnTemplateUuid().isEmpty())
            return parent;
        // Enclosing graphs without an object, or whose object has no template uuid, are passed
        // over and the climb goes on.
        graph = graph->parentGraph();
    }
    return nullptr;
}

// The store's template of the object's builder parent when that template builds its objects
// from a builder document; null otherwise.
LTTemplate *builderTemplateOf(LTCore *core, const LTNGObject *object)
{
    LTNGObject *parent = builderParentOf(object);
    LTTemplate *templ = parent ? storeTemplateOf(core, parent) : nullptr;
    // Only the nearest templated parent counts. If its template does not use a builder document
    // the result is null, even when an object further up has one that does.
    return templ && templ->useInstanceBuilderXML() ? templ : nullptr;
}

} // namespace

// Returns each object once, in the order the rays first meet them. A null core, a missing graph or
// a node that is not a camera gives an empty list, so callers may pass a null camera.
QList<LTNGObject *> OVNLP::objectsInCameraFrustum(LTCore *core, LTOVNodes::OVNode *cameraNode)
{
    QList<LTNGObject *> found;
    auto *camera = dynamic_cast<LTTracer::NodeCamera *>(cameraNode);
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    if (!camera || !root)
        return found;

    VAZevir::IParameterContainer *parameters = camera->paramContainer();
    const int width = parameters->getIntParam(QStringLiteral("pixWidth"));
    const int height = parameters->getIntParam(QStringLiteral("pixHeight"));
    // Integer division plus one keeps the cell at least one pixel wide. For 1920 x 1080 the cells
    // are 1920 / 256 + 1 = 8 by 1080 / 256 + 1 = 5 pixels, which gives 240 x 216 rays.
    const int cellX = width / RaysPerAxis + 1;
    const int cellY = height / RaysPerAxis + 1;

    // The scene is brought up to date once, before the first ray. The loop below tells paths apart
    // by their address, so nothing in it may rebuild them.
    root->renew();
    root->updateTransPaths();
    tracer->update();

    // A generator of its own with a fixed seed: the same rays on every call.
    VAZevir::UniformRandomGen jitter(1, 1.0f, 0.0f);
    const QFlags<LTOVNodes::VisibilityFlags> flags
        = LTOVNodes::VisibleInRenders | LTOVNodes::SpotPathFlag;
    // Many rays end on the same path; remembering those already walked saves repeating the object
    // lookup for every knot.
    QSet<const LTOVNodes::TransformPath *> handled;
    // Pixel coordinates are centred on the image: a width of 1920 runs from -960 to 952 in steps
    // of 8. A width or height below 2 casts no ray at all.
    for (int y = -height / 2; y < height / 2; y += cellY) {
        for (int x = -width / 2; x < width / 2; x += cellX) {
            // Both numbers are drawn before any skip, so the ray of a cell does not depend on what
            // earlier rays hit.
            const float r1 = jitter.get();
            const float r2 = jitter.get();
            VAZevir::Ray ray;
            camera->castRay(ray, x + r1 * cellX, y + r2 * cellY);
            LTTracer::HitRecord hit;
            // A picking query: the camera's own shape reports no hit.
            hit.queryTag = LTTracer::HitRecord::InterfacePickTag;
            if (!tracer->findClosestObject(ray, hit, flags, 0.5f))
                continue;
            const LTOVNodes::TransformPath *path = hit.path;
            if (!path || path->knots.isEmpty() || handled.contains(path))
                continue;
            handled.insert(path);
            // Every knot of the path is looked up, not just the shape that was hit, so one ray can
            // add a part as well as the objects that enclose it.
            for (const LTOVNodes::TransformPathKnot &knot : path->knots) {
                LTNGObject *object = core->findObjectOfNode(knot.node);
                if (!object || found.contains(object))
                    continue;
                // An object qualifies through its own template uuid or as a child of a builder
                // object. The uuid need not be known to the store, which is why
                // addVisibleExistingObjects looks the template up again.
                if (!object->basedOnTemplateUuid().isEmpty() || builderTemplateOf(core, object))
                    found.append(object);
            }
        }
    }
    return found;
}

void OVNLP::addVisibleExistingObjects(OVNLPInstance *instance)
{
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    LTOVNodes::OVNode *camera = root ? LTOVNodes::GraphUtils::findCamera(root) : nullptr;
    QTextStream &out = *OVNLPDebug::debug();
    const QList<LTNGObject *> objects = objectsInCameraFrustum(m_core, camera);
    for (LTNGObject *object : objects) {
        // The object's own template takes precedence. If the store does not have it, the object
        // can still become a noun as a builder child below.
        if (LTTemplate *templ = storeTemplateOf(m_core, object)) {
            auto *noun = new OVNLPNoun(instance);
            instance->addNoun(noun, true);
            noun->addNounObject(object);
            noun->setNounTemplate(templ);
            // The object receives a copy, and only if it has no template yet, while the noun keeps
            // pointing to the store's template.
            if (!object->getTemplate())
                object->setTemplate(new LTTemplate(*templ));
            if (object->name() != templ->name())
                noun->addName(object->name());
            out << OVNLPDebug::padding() << "OVNLP::addExistingObjectAsNoun: Adding \""
                << templ->name() << "\" as incremental object " << noun->id() << '\n';
            noun->flags.insert(IncrementalObjectFlag, 1);
            continue;
        }
        if (!object->nodeGraph() || !object->nodeGraph()->parentGraph())
            continue;
        LTTemplate *builderTemplate = builderTemplateOf(m_core, object);
        if (!builderTemplate)
            continue;
        auto *noun = new OVNLPNoun(instance);
        instance->addNoun(noun, true);
        noun->addNounObject(object);
        // This is the parent's template, not one of the child's own, so the adjectives later tried
        // for this noun are the parent's. For the same reason the object's name is added without
        // comparing it to the template's.
        noun->setNounTemplate(builderTemplate);
        noun->setIsReferenceToAnotherNounsChildObject(true);
        noun->addName(object->name());
        out << OVNLPDebug::padding() << "OVNLP::addExistingObjectAsNoun: Adding Builder Child \""
            << object->name() << "\" as incremental object " << noun->id() << '\n';
        noun->flags.insert(IncrementalObjectFlag, 1);
    }
}

// Works on flagged nouns only, so addVisibleExistingObjects has to run first. Nouns are handled
// independently: the same opening word can match several of them, and each gets its own clone of
// the adjective.
void OVNLP::checkForIncrementalNounAdjective(OVNLPInstance *instance)
{
    QTextStream &out = *OVNLPDebug::debug();
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        LTTemplate *templ = noun->nounTemplate();
        if (!templ || !noun->flags.contains(IncrementalObjectFlag))
            continue;
        QStringList wordings;
        for (const LTAdjective *adjective : templ->adjectives()) {
            // Names and cleaned alternative names are gathered here exactly as they are compared
            // further down. Both places must change together, because the found wording is traced
            // back to its adjective by string equality.
            wordings.append(adjective->name());
            if (!adjective->alternativeNames().isEmpty())
                wordings += OVNLPUtilities::createCleanAlternativeNamesList(
                    adjective->alternativeNames());
        }
        if (wordings.isEmpty())
            continue;

        // Only the first word of the text can change an existing object.
        OVNLPExpParser parser(instance);
        int start = 0;
        int end = 1;
        OVNLPExpression *expression = parser.findExpression(start, end, wordings, true);
        if (!expression)
            continue;
        const QString wording = expression->expression();
        const LTAdjective *matched = nullptr;
        // The loop does not stop at a match, so if two adjectives share a wording the last one is
        // taken.
        for (const LTAdjective *adjective : templ->adjectives()) {
            if (adjective->name() == wording
                || OVNLPUtilities::createCleanAlternativeNamesList(adjective->alternativeNames())
                       .contains(wording))
                matched = adjective;
        }
        if (!matched)
            continue;

        // Values are written into the adjective below, so a clone is used and the template's own
        // adjective stays as it is for other nouns.
        LTAdjective *clone = LTTemplate::cloneAdjective(matched);
        instance->addAdjectiveToDelete(clone);
        out << OVNLPDebug::padding() << "Found Incremental Adjective for Noun " << templ->name()
            << " with id " << noun->id() << ": " << clone->name() << '\n';
        noun->addAdjective(clone);
        noun->setAttributeStartPos(0);

        const bool hasResult = expression->resultCount() > 0;
        const bool textWording = wording.contains(TextSlot);
        // The map is a copy, so writing to the clone inside the loop does not disturb the
        // iteration.
        const QMap<QString, LTAttribute> attributes = clone->attributesMap();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            const QString &uuid = it.key();
            const LTAttribute &attribute = it.value();
            if (attribute.type() == LTAttribute::NodeParameter
                && attribute.value(QStringLiteral("isDynamic"), false).toBool()) {
                if (textWording) {
                    // The default goes in first and is replaced only if the expression delivered a
                    // text, so the parameter is set either way.
                    clone->setAttributeValue(uuid, QStringLiteral("dynamicText"),
                        attribute.value(QStringLiteral("dynamicDefaultText")).toString());
                    if (hasResult)
                        clone->setAttributeValue(
                            uuid, QStringLiteral("dynamicText"), expression->textAt(0));
                } else {
                    // Same scheme for numbers: with a result of 3 the parameter ends up as 3,
                    // otherwise as its default, or 0 if it has none.
                    clone->setAttributeValue(uuid, QStringLiteral("dynamicValue"),
                        attribute.value(QStringLiteral("dynamicDefaultValue")).toDouble());
                    if (hasResult)
                        clone->setAttributeValue(uuid, QStringLiteral("dynamicValue"),
                            QVariant::fromValue(expression->valueAt(0)));
                }
                continue;
            }
            if (attribute.type() != LTAttribute::Variable)
                continue;
            // Unlike dynamic parameters, number variables fall back to 0 when the expression has
            // no result. A fixed boolean becomes 1 just because the adjective was found, and other
            // variable types keep their cloned value.
            const int variableType = clone->attributeValue(uuid, OVNLPVariables::TypeKey).toInt();
            if (variableType == OVNLPVariables::LanguageInteger
                || variableType == OVNLPVariables::LanguageFloat)
                clone->setAttributeValue(uuid, OVNLPVariables::ValueKey,
                    QVariant::fromValue(hasResult ? expression->valueAt(0) : 0.0f));
            else if (variableType == OVNLPVariables::FixedBoolean)
                clone->setAttributeValue(uuid, OVNLPVariables::ValueKey, 1);
        }
    }
}
