// Objects made from templates: the four routes a template chooses (its text parsed one level
// deeper, its instance script, its builder document, its file through the template storage), the
// node-modifying text and script that change a fresh object, the bounding-box master mark a
// template text's script leaves, and the random values of a noun's unset template variables.

#include "ovnlp.h"

#include "ovnlpcomponentbuilder.h"
#include "ovnlpdebug.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"
#include "ovnlpstatus.h"
#include "ovnlputilities.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "ltu_params_container.h"

#include "scriptconsent.h"

#include <QMetaType>
#include <QTextStream>
#include <QVariant>

#include <cmath>

namespace {

const QString IncrementalObjectFlag = QStringLiteral("Incremental Object");

// The builder library's implementation, set once at start; none in programs without it.
OVNLPComponentBuilder *g_componentBuilder = nullptr;

// Gives object templ to carry; an earlier template of its own (a copy the object owns) goes.
void attachTemplate(LTNGObject *object, LTTemplate *templ)
{
    LTTemplate *previous = object->getTemplate();
    if (previous == templ)
        return;
    if (previous && !object->templateInstance())
        delete previous;
    object->setTemplate(templ);
}

// The text a builder variable gets for a value of the noun's variable map: a number (a numeric
// value, or a text that reads as a finite number) with three decimals and the unit "meter";
// anything else, booleans included, as its text.
QString builderVariableText(const QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    bool converted = false;
    const double number = value.toDouble(&converted);
    if (!converted || !std::isfinite(number))
        return value.toString();
    return QStringLiteral("%1 %2").arg(QString::number(number, 'f', 3), QStringLiteral("meter"));
}

// The node of object that takes its bounding-box master mark: with mode 0 the first node of the
// run of transform nodes that ends its node list (none when the list does not end with one),
// with any other mode its last node.
LTNodes::Node *bboxMasterTarget(LTNGObject *object, int mode)
{
    if (mode != 0)
        return object->lastNode();
    LTNodes::NodeGraph *graph = object->nodeGraph();
    if (!graph)
        return nullptr;
    const QList<LTNodes::Node *> nodes = graph->nodeList();
    LTNodes::Node *target = nullptr;
    for (int i = nodes.size() - 1; i >= 0 && OVNLPUtilities::isTransformNode(nodes.at(i)); --i)
        target = nodes.at(i);
    return target;
}

} // namespace

void OVNLP::setComponentBuilder(OVNLPComponentBuilder *builder)
{
    g_componentBuilder = builder;
}

OVNLPComponentBuilder *OVNLP::componentBuilder()
{
    return g_componentBuilder;
}

LTNGObject *OVNLP::addTemplateObject(OVNLPInstance *instance, OVNLPNoun *noun, QString objectName)
{
    // Copies and flat areas may bring nouns without a template, or with one the store no longer
    // holds.
    if (!m_core || !noun || !noun->nounTemplate())
        return nullptr;
    *OVNLPDebug::debug() << OVNLPDebug::padding() << "Creating object for noun \""
                         << noun->nounTemplate()->name() << "\", id " << noun->id() << '\n';
    LTTemplateContainer *store = m_core->baseTemplateContainer();
    LTTemplate *storeTemplate
        = store ? store->getObjectTemplateFromUuid(noun->nounTemplate()->uuid()) : nullptr;
    if (!storeTemplate)
        return nullptr;
    if (!storeTemplate->objectInstance())
        m_core->dynamicObjectFetch(storeTemplate, m_status);

    // The object carries the copy; the store template's modes and texts choose the route.
    auto *copy = new LTTemplate(*storeTemplate);
    LTTracer::ITracer *tracer = m_core->tracer();
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    LTNodes::NodeGraph *graph = nullptr;
    LTNGObject *object = nullptr;

    if (storeTemplate->instanceTextMode() == LTTemplate::TextModeCreate
        && !storeTemplate->instanceText().isEmpty()) {
        OVNLPDebug::startTimedSection(QStringLiteral("initializeTemplateFromText"));
        object = initializeTemplateFromDefaultLanguage(instance, noun, copy);
        if (object) {
            graph = object->nodeGraph();
            object->setName(objectName);
        }
        OVNLPDebug::stopTimedSection(QStringLiteral("initializeTemplateFromText"));
    } else if (storeTemplate->instanceScriptMode() == LTTemplate::ScriptModeCreate) {
        OVNLPDebug::startTimedSection(QStringLiteral("initializeTemplateFromScript"));
        object = initializeTemplateFromScript(instance, noun, copy);
        if (object) {
            graph = object->nodeGraph();
            object->setName(objectName);
        }
        OVNLPDebug::stopTimedSection(QStringLiteral("initializeTemplateFromScript"));
    } else if (storeTemplate->useInstanceBuilderXML()) {
        OVNLPDebug::startTimedSection(QStringLiteral("initializeTemplateFromBuilder"));
        if (g_componentBuilder && root) {
            // A downloaded template's document carries component code: it is built only with the
            // user's consent.
            if (!VEDoriro::ScriptConsent::mayRun(storeTemplate->uuid(), storeTemplate->name())) {
                if (instance) {
                    instance->addErrorText(tr("<font color='#ff0000'>Error</font>: Downloaded code "
                                              "is not run unless the user allows it: <i>%1</i>")
                                               .arg(storeTemplate->name().toHtmlEscaped()));
                }
            } else {
                QList<QPair<QString, QString>> variables;
                const QMap<QString, QVariant> &values = noun->instanceContext.variables;
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    variables.append({it.key(), builderVariableText(it.value())});
                graph = g_componentBuilder->buildDocument(m_core, m_extensionEngine,
                    storeTemplate->instanceBuilderXML(), variables, root);
                object = LTNGObject::objectOf(graph);
                if (object)
                    object->setName(objectName);
            }
        }
        OVNLPDebug::stopTimedSection(QStringLiteral("initializeTemplateFromBuilder"));
    } else {
        QString previousLine;
        if (m_status) {
            previousLine = m_status->statusText(1);
            m_status->updateStatusText(1, tr("Loading \"%1\"...").arg(storeTemplate->name()));
        }
        const QString uuid = copy->uuid();
        LTNodes::NodeGraph *templateGraph = m_templateStorage.value(uuid, nullptr);
        if (!templateGraph) {
            // Loaded into a free-standing scene graph of its own, which the storage keeps with
            // it; the next object of the template is a copy.
            auto *container = new LTOVNodes::OVNodeGraph(nullptr, m_core->painterCreator());
            OVNLPDebug::startTimedSection(QStringLiteral("loadNodeGraphFromFile"));
            templateGraph = copy->loadNodeGraphFromFile(container, false, false, false);
            OVNLPDebug::stopTimedSection(QStringLiteral("loadNodeGraphFromFile"));
            // Reading the file names the template after the file's graph; the object's copy
            // keeps the store's name, as the copies made later from the storage do.
            copy->setName(storeTemplate->name());
            if (templateGraph)
                m_templateStorage.insert(uuid, templateGraph);
            else
                delete container;
        }
        if (templateGraph && root) {
            OVNLPDebug::startTimedSection(QStringLiteral("copyNodeGraph"));
            graph = copyNodeGraph(templateGraph, root);
            OVNLPDebug::stopTimedSection(QStringLiteral("copyNodeGraph"));
        }
        if (m_status)
            m_status->updateStatusText(1, previousLine);
    }

    if (!graph) {
        delete copy;
        return nullptr;
    }
    // An object made here is in no list yet.
    const bool made = !object;
    if (made)
        object = new LTNGObject(graph);
    attachTemplate(object, copy);
    object->setBasedOnTemplateUuid(noun->nounTemplate()->uuid());
    graph->setName(objectName);
    object->setNeedsUpdate(true);
    noun->addNounObject(object);
    // The text and builder routes give objects the core may already list; the search of the
    // core's list is for them alone, since a text's objects are made one after another.
    if (made || !m_core->objectList().contains(object))
        m_core->addObject(object);

    if (storeTemplate->instanceTextMode() == LTTemplate::TextModeModify
        && !storeTemplate->instanceText().isEmpty())
        processTemplateModificationText(instance, noun, copy);
    else if (storeTemplate->instanceScriptMode() == LTTemplate::ScriptModeModify
        && !storeTemplate->instanceScript().isEmpty())
        processTemplateModificationScript(instance, noun, copy);
    return object;
}

LTNGObject *OVNLP::initializeTemplateFromDefaultLanguage(
    OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ)
{
    if (!instance || !noun || !templ || !m_core)
        return nullptr;
    const QString templateName
        = noun->nounTemplate() ? noun->nounTemplate()->name() : templ->name();
    if (instance->level() + 1 > MaximumTextLevel) {
        instance->addErrorText(
            tr("<font color='#ff0000'>Error</font>: Template text nested too deeply: <i>%1</i>")
                .arg(templateName.toHtmlEscaped()));
        return nullptr;
    }
    QList<LTNGObject *> created;
    m_core->updateAfterChangingGraph(&created);

    QString text;
    if (!templ->instanceText().isEmpty()) {
        instance->script().executeInstanceTextScript(instance, noun);
        text = noun->instanceContext.language;
    }
    OVNLPInstance *nested = processText(
        text, m_extensionEngine, false, PlainText, nullptr, instance->level() + 1, templateName);
    instance->addErrorText(nested->errorText());
    instance->addDebugText(nested->debugText());

    // The nested parse's top-level objects take the template's name and a copy of it; the one
    // met last stands for the noun.
    LTNGObject *result = nullptr;
    LTTracer::ITracer *tracer = m_core->tracer();
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    const QList<LTNodes::Node *> nodes = root ? root->nodeList() : QList<LTNodes::Node *>();
    for (LTNodes::Node *node : nodes) {
        LTNodes::NodeGraph *graph = node->toNodeGraph();
        if (!graph || !nested->findNounOfGraph(graph, true))
            continue;
        LTNGObject *object = LTNGObject::objectOf(graph);
        if (!object)
            continue;
        object->setName(templ->name());
        object->setLocalTransform(object->lastNode());
        object->setMasterTransform(nullptr);
        attachTemplate(object, new LTTemplate(*templ));
        result = object;
    }

    // A script of the nested parse may have named the object whose box stands for the result.
    const QString markedName = m_markedNounNameForBBoxMaster;
    if (result && !markedName.isEmpty()) {
        QList<LTNGObject *> candidates = result->getChildObjectList(true);
        candidates.append(result);
        for (LTNGObject *candidate : candidates) {
            if (!candidate || candidate->name() != markedName)
                continue;
            if (LTNodes::Node *target
                = bboxMasterTarget(candidate, m_markedNounNameForBBoxMasterMode))
                target->paramContainer()->setIntParam(QStringLiteral("bboxMaster"), 1, 0);
            setMarkedNounNameForBBoxMaster(QString(), 0);
            break;
        }
    }
    delete nested;
    return result;
}

LTNGObject *OVNLP::initializeTemplateFromScript(
    OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ)
{
    if (!m_core || !noun || !templ)
        return nullptr;
    QList<LTNGObject *> created;
    m_core->updateAfterChangingGraph(&created);
    LTNodes::NodeGraph *graph = nullptr;
    if (instance && !templ->instanceScript().isEmpty())
        graph = instance->script().executeInstanceScript(instance, noun, nullptr);
    if (!graph)
        return nullptr;
    LTNGObject *object = LTNGObject::objectOf(graph);
    if (!object)
        object = new LTNGObject(graph);
    graph->setName(templ->name());
    graph->renew();
    object->setLocalTransform(graph->lastNode());
    object->setMasterTransform(nullptr);
    attachTemplate(object, new LTTemplate(*templ));
    return object;
}

void OVNLP::processTemplateModificationText(
    OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ)
{
    if (!instance || !noun || !templ)
        return;
    if (instance->level() + 1 > MaximumTextLevel) {
        instance->addErrorText(
            tr("<font color='#ff0000'>Error</font>: Template text nested too deeply: <i>%1</i>")
                .arg(templ->name().toHtmlEscaped()));
        return;
    }
    QString text;
    if (!templ->instanceText().isEmpty()) {
        instance->script().executeInstanceTextScript(instance, noun);
        text = noun->instanceContext.language;
    }
    // The nested parse takes the noun as an existing object; what it had before comes back.
    const bool wasIncremental = noun->flags.contains(IncrementalObjectFlag);
    const QVariant incrementalValue = noun->flags.value(IncrementalObjectFlag);
    noun->flags.insert(IncrementalObjectFlag, 1);
    // The nouns of this parse that refer to the noun are no business of the nested parse, whose
    // token positions they do not share.
    const QList<OVNLPNoun *> referencedFrom = noun->referencedFrom();
    noun->setReferencedFrom({});
    *OVNLPDebug::debug() << OVNLPDebug::padding() << "Processing default language for \""
                         << templ->name() << "\", id " << noun->id() << '\n';

    OVNLPInstance *nested = processText(
        text, m_extensionEngine, false, PlainText, noun, instance->level() + 1, templ->name());
    // The noun belongs to this parse: the nested instance must not delete it.
    const int index = nested->nouns().indexOf(noun);
    if (index >= 0)
        nested->removeNounAtIndex(index);
    instance->addErrorText(nested->errorText());
    instance->addDebugText(nested->debugText());
    if (wasIncremental)
        noun->flags.insert(IncrementalObjectFlag, incrementalValue);
    else
        noun->flags.remove(IncrementalObjectFlag);
    noun->setReferencedFrom(referencedFrom);
    delete nested;
}

void OVNLP::processTemplateModificationScript(
    OVNLPInstance *instance, OVNLPNoun *noun, LTTemplate *templ)
{
    if (!instance || !noun || !templ || templ->instanceScript().isEmpty())
        return;
    LTNGObject *object = noun->nounObject();
    LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
    if (graph)
        instance->script().executeInstanceScript(instance, noun, graph);
}

void OVNLP::applyUnsetNounVariables(OVNLPInstance *instance, OVNLPNoun *noun)
{
    // The random defaults of a template's variables, only where the noun has no value yet.
    generateTemplateVariables(instance, noun);
}
