// The builder's script interface: what it registers with a script engine, the three
// component-script entries, the scripts' template loading and the build summary.

#include "ovbuilder.h"

#include "ngnode.h"
#include "ngnodegraph.h"
#include "ngparametercontainer.h"
#include "scriptconsent.h"
#include "vedorirocore.h"

#include "ovnlputilities.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "lton_nodegraph.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QDate>
#include <QDebug>
#include <QLocale>

#include <angelscript.h>

using namespace AngelScript;

// Exposes the builder to component scripts and runs their entries. The three entry methods lead to
// runEntry, which checks consent, compiles the component's code, creates its script object and
// calls the entry under a time guard. Script calls on the builder then act on m_currentComponent,
// which runEntry sets first, and setGraph also checks a graph against the running entry and the
// graph passed to it. Registration must come before any compile, and the string,
// ParameterContainer, NodeGraph and Node types its declarations name must be known to the engine
// by then. Problems are gathered through logMessage.
void OVBuilder::registerScriptFunctions(asIScriptEngine *engine)
{
    if (!engine)
        return;
    // The enums come before the methods because method declarations name them, and the engine
    // rejects a declaration with an unknown type.
    engine->RegisterEnum("PlacementMode");
    engine->RegisterEnumValue("PlacementMode", "PlaceOnTop", OVComponent::PlaceOnTop);
    engine->RegisterEnumValue("PlacementMode", "PlaceOnTheSides", OVComponent::PlaceOnTheSides);
    engine->RegisterEnumValue("PlacementMode", "PlaceInside", OVComponent::PlaceInside);
    engine->RegisterEnumValue("PlacementMode", "PlaceBelow", OVComponent::PlaceBelow);
    engine->RegisterEnum("ComponentNode");
    engine->RegisterEnumValue("ComponentNode", "MasterTransform", OVComponent::MasterTransform);
    engine->RegisterEnumValue("ComponentNode", "LocalTransform", OVComponent::LocalTransform);
    engine->RegisterEnumValue(
        "ComponentNode", "MaterialDispatcher", OVComponent::MaterialDispatcher);
    engine->RegisterEnumValue("ComponentNode", "Mesh", OVComponent::Mesh);
    engine->RegisterEnumValue("ComponentNode", "Texture", OVComponent::Texture);
    engine->RegisterEnum("MeshType");
    engine->RegisterEnumValue("MeshType", "Dynamic", OVComponent::Dynamic);
    engine->RegisterEnumValue("MeshType", "Static", OVComponent::Static);

    // A reference type with no factory: scripts can use the builder they are handed but cannot
    // create one.
    engine->RegisterObjectType("Builder", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour(
        "Builder", asBEHAVE_ADDREF, "void f()", asMETHOD(OVBuilder, addRef), asCALL_THISCALL);
    engine->RegisterObjectBehaviour(
        "Builder", asBEHAVE_RELEASE, "void f()", asMETHOD(OVBuilder, release), asCALL_THISCALL);
    struct Method
    {
        const char *declaration;
        asSFuncPtr function;
    };
    // Each declaration must agree with the C++ signature beside it, since the engine passes
    // arguments by the declaration alone. Two script names, attributeValue and
    // attributeValueInMeter, lead to the same function.
    const Method methods[] = {
        {"float attributeValueInMeter( string, ParameterContainer& )",
            asMETHOD(OVBuilder, getAttributeValueInMeter)},
        {"string attributeValueAsString( string, ParameterContainer& )",
            asMETHOD(OVBuilder, getAttributeValueAsString)},
        {"float attributeValue( string, ParameterContainer& )",
            asMETHOD(OVBuilder, getAttributeValueInMeter)},
        {"void registerArea( string )", asMETHOD(OVBuilder, registerArea)},
        {"void registerMaterial( string, string, string, string )",
            asMETHOD(OVBuilder, registerMaterial)},
        {"void addFaceIndexToArea( string, uint )", asMETHOD(OVBuilder, addFaceIndexToArea)},
        {"bool materialIndexSupportsArea( int, string )",
            asMETHOD(OVBuilder, materialIndexSupportsArea)},
        {"void setPlacementMode( PlacementMode )", asMETHOD(OVBuilder, setPlacementMode)},
        {"void setMeshType( MeshType )", asMETHOD(OVBuilder, setMeshType)},
        {"void setGraph( NodeGraph &graph )", asMETHOD(OVBuilder, setGraph)},
        {"void registerNode( ComponentNode, Node &node )", asMETHOD(OVBuilder, registerNode)},
        {"void print( string )", asMETHOD(OVBuilder, print)},
    };
    for (const Method &method : methods)
        engine->RegisterObjectMethod(
            "Builder", method.declaration, method.function, asCALL_THISCALL);
}

QString OVBuilder::componentLabel(const OVComponent *component) const
{
    if (!component)
        return QString();
    return component->name().isEmpty() ? component->className() : component->name();
}

void OVBuilder::logMessage(const QString &line)
{
    m_messages.append(line);
    // The line goes in as an argument, not as the format, so a percent sign in a script's message
    // is printed as it stands.
    qWarning("%s", qUtf8Printable(line));
}

void OVBuilder::messageCallback(const asSMessageInfo *message)
{
    if (!message || message->type == asMSGTYPE_INFORMATION)
        return;
    const char *kind = message->type == asMSGTYPE_ERROR ? "error" : "warning";
    // The engine's text is filled in last, so a marker such as %1 inside it is not taken for a
    // place to fill.
    const QString text = QStringLiteral("Script %1 at line %2: %3")
                             .arg(QLatin1String(kind))
                             .arg(message->row)
                             .arg(QString::fromUtf8(message->message));
    // Outside an entry the engine compiles the length-unit extensions for the value layer.
    if (m_compilingEntry.isEmpty())
        logMessage(QStringLiteral("Length unit (section %1): %2")
                       .arg(QString::fromUtf8(message->section), text));
    else
        logMessage(QStringLiteral("%1 (%2): %3")
                       .arg(componentLabel(m_currentComponent), m_compilingEntry, text));
}

// This entry takes no graph, so null is passed and runEntry makes no graph wrapper.
void OVBuilder::onAttributes(OVComponent *component)
{
    runEntry(Entry::Attributes, component, nullptr);
}

// The script receives the graph it should build into: that of the parent component, or the base
// graph for a component without a parent. A parent therefore needs its graph before its children
// run this entry.
void OVBuilder::onInitGraph(OVComponent *component)
{
    if (!component)
        return;
    LTNodes::NodeGraph *parentGraph = nullptr;
    if (component->parent())
        parentGraph = component->parent()->graph();
    else
        parentGraph = m_baseGraph;
    runEntry(Entry::InitGraph, component, parentGraph);
}

// Passes the component's own graph, which a script normally sets through setGraph during
// onInitGraph; hence that entry comes first.
void OVBuilder::onBuild(OVComponent *component)
{
    if (!component)
        return;
    runEntry(Entry::Build, component, component->graph());
}

// Works in stages, each of which can end the run: consent, the time-out record, compiling,
// creating the object, then calling the entry. Nothing is returned; callers learn of trouble only
// through the logged messages and the state the script leaves on the component.
void OVBuilder::runEntry(Entry entry, OVComponent *component, LTNodes::NodeGraph *graph)
{
    if (!component || !m_engine)
        return;
    const char *moduleName = "onAttributes";
    const char *entryName = "onAttributes";
    const char *declaration = "void onAttributes( Builder &builder, ParameterContainer &pc )";
    // The three entries use different module names, so compiling one does not replace the module
    // of another. For the build entry the module is onExecute although the script method is
    // onBuild.
    if (entry == Entry::InitGraph) {
        moduleName = entryName = "onInitGraph";
        declaration
            = "void onInitGraph( Builder &builder, ParameterContainer &pc, NodeGraph &parent )";
    } else if (entry == Entry::Build) {
        moduleName = "onExecute";
        entryName = "onBuild";
        declaration = "void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )";
    }
    const QString label = componentLabel(component);
    const QString where = QStringLiteral("%1 (%2)").arg(label, QLatin1String(entryName));

    // Set before the checks and left set after the return, so later calls that read the current
    // component refer to the last one given here, even if its script was refused.
    m_currentComponent = component;
    m_scriptCore->setRef();

    // Downloaded code (of a marked template or a marked Component script) only with consent.
    if (codeRefused(component->uuid(), label)) {
        // The set of ids only limits the message to one per component; the run is refused every
        // time.
        if (!m_refusedComponents.contains(component->id())) {
            m_refusedComponents.insert(component->id());
            logMessage(QStringLiteral("%1: Downloaded code is not run unless the user allows it.")
                           .arg(label));
        }
        return;
    }

    // The record is keyed by the code's text, not by the component. Another component with the
    // same code is skipped as well, while changed code gets a new try.
    if (m_timedOutCode.contains(component->code())) {
        if (!m_skippedComponents.contains(component->id())) {
            m_skippedComponents.insert(component->id());
            logMessage(QStringLiteral("%1: Script not run: its code ran out of time before.")
                           .arg(label));
        }
        return;
    }

    // The module is created anew on every run, replacing the one of that name, so script globals
    // carry nothing over from an earlier run of the same entry.
    asIScriptModule *module = m_engine->GetModule(moduleName, asGM_ALWAYS_CREATE);
    if (!module)
        return;
    const QByteArray code = component->code().toUtf8();
    module->AddScriptSection("script", code.constData(), size_t(code.size()));
    // Build also runs the initialisers of script globals, outside m_runGuard.execute. A stop there
    // shows only as a change in this counter, so it has to be read before and after.
    const int stoppedBefore = VEDoriro::ScriptRunGuard::stoppedEngineRuns().count;
    // Holds a value only during Build: messageCallback uses it to tell messages about component
    // code from those about length-unit extensions.
    m_compilingEntry = QLatin1String(entryName);
    const int built = module->Build();
    m_compilingEntry.clear();
    const VEDoriro::ScriptRunGuard::StoppedEngineRuns stopped
        = VEDoriro::ScriptRunGuard::stoppedEngineRuns();
    if (stopped.count != stoppedBefore) {
        m_timedOutCode.insert(component->code());
        logMessage(QStringLiteral("%1: Script aborted: it ran longer than %2 seconds")
                       .arg(where)
                       .arg(stopped.limitSeconds));
    }
    // Code that does not compile, or whose global initialisers failed or were stopped, runs no
    // further: the entry does not run on half-made globals.
    if (built < 0) {
        module->Discard();
        return;
    }

    // The script must declare a class with the component's class name. If it does not, the lookup
    // gives no type and the run ends without a message.
    const int typeId = module->GetTypeIdByDecl(component->className().toLatin1().constData());
    asITypeInfo *type = m_engine->GetTypeInfoById(typeId);
    if (!type)
        return;

    // Shared by the constructor call and the entry call. A finished run logs nothing; an aborted
    // one also puts the code on the time-out record, so no later entry runs it.
    auto report = [this, &where, component](const VEDoriro::ScriptRunGuard::Result &result) {
        if (result.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted)
            m_timedOutCode.insert(component->code());
        if (result.outcome == VEDoriro::ScriptRunGuard::Outcome::Exception)
            logMessage(QStringLiteral("%1: Script exception: %2 (line %3)")
                           .arg(where, result.exceptionText)
                           .arg(result.row));
        else if (result.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted)
            logMessage(QStringLiteral("%1: Script aborted: it ran longer than %2 seconds")
                           .arg(where)
                           .arg(result.limitSeconds));
        else if (result.outcome == VEDoriro::ScriptRunGuard::Outcome::Failed)
            logMessage(QStringLiteral("%1: Script could not be run (%2)")
                           .arg(where)
                           .arg(result.contextResult));
    };

    // For a class named Table this gives "Table @Table()", the factory the engine offers for a
    // constructor without arguments.
    const QByteArray factoryDeclaration
        = QStringLiteral("%1 @%1()").arg(component->className()).toLatin1();
    asIScriptFunction *factory = type->GetFactoryByDecl(factoryDeclaration.constData());
    if (!factory)
        return;
    asIScriptContext *construction = m_engine->CreateContext();
    if (!construction)
        return;
    asIScriptObject *object = nullptr;
    if (construction->Prepare(factory) >= 0) {
        const VEDoriro::ScriptRunGuard::Result result = m_runGuard.execute(construction);
        // The return value lives in the context and may be read only after a finished run; after
        // any other outcome object stays null.
        if (result.finished())
            object = *static_cast<asIScriptObject **>(construction->GetAddressOfReturnValue());
        else
            report(result);
    }
    if (!object) {
        construction->Release();
        return;
    }
    // The context holds the reference to its return value and drops it when released. This extra
    // reference belongs to this method, so each exit from here on has to release both the object
    // and the context.
    object->AddRef();

    // The entry is matched by its full declaration, so a method with the right name but other
    // parameters is not found and the run ends quietly.
    asIScriptFunction *method = type->GetMethodByDecl(declaration, true);
    if (!method) {
        object->Release();
        construction->Release();
        return;
    }

    asIScriptContext *call = m_engine->CreateContext();
    // Both wrappers are reference counted and created here, so they are released at the end
    // whether or not the call took place. They are passed by address, as the script takes them by
    // reference.
    auto *container = new VEDoriro::NGParameterContainer(component->paramContainer());
    VEDoriro::NGNodeGraph *graphWrapper
        = entry == Entry::Attributes ? nullptr : new VEDoriro::NGNodeGraph(graph);
    if (call && call->Prepare(method) >= 0) {
        // The argument positions follow the declaration chosen above; position 2 exists only in
        // the two entries that take a graph.
        call->SetObject(object);
        call->SetArgAddress(0, this);
        call->SetArgAddress(1, container);
        if (graphWrapper)
            call->SetArgAddress(2, graphWrapper);
        // Set only around the entry call, not while the script object is constructed.
        // acceptsComponentGraph reads both members, and clearing them afterwards keeps its parent
        // rule from applying to later calls.
        m_runningEntry = entry;
        m_entryGraph = graph;
        report(m_runGuard.execute(call));
        m_runningEntry = Entry::None;
        m_entryGraph = nullptr;
    }
    if (call)
        call->Release();
    construction->Release();
    object->Release();
    container->release();
    if (graphWrapper)
        graphWrapper->release();
}

void OVBuilder::registerArea(std::string name)
{
    if (m_currentComponent)
        m_currentComponent->addArea(QString::fromStdString(name));
}

// The area is given by name and the face by its index; without a current component the call does
// nothing, as with the setters below.
void OVBuilder::addFaceIndexToArea(std::string name, unsigned int faceIndex)
{
    if (m_currentComponent)
        m_currentComponent->addFaceIndexToArea(QString::fromStdString(name), faceIndex);
}

void OVBuilder::setPlacementMode(OVComponent::PlacementMode mode)
{
    if (m_currentComponent)
        m_currentComponent->setPlacementMode(mode);
}

void OVBuilder::setMeshType(OVComponent::MeshType type)
{
    if (m_currentComponent)
        m_currentComponent->setMeshType(type);
}

void OVBuilder::setGraph(VEDoriro::NGNodeGraph &graph)
{
    if (!m_currentComponent)
        return;
    // A wrapper of no graph (or of one that is gone) gives none, as does a graph of another kind.
    LTNodes::NodeGraph *wrapped = graph.nodeGraph();
    auto *sceneGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(wrapped);
    // The build wraps the component's graph in a scene object and deletes it with the
    // component: a graph of the scene's or of another component would take them along.
    if (sceneGraph && !acceptsComponentGraph(sceneGraph)) {
        logMessage(QStringLiteral("%1: setGraph refused: the graph belongs to the scene or to "
                                  "another component")
                       .arg(componentLabel(m_currentComponent)));
        sceneGraph = nullptr;
    }
    // A graph the script made for itself goes with the script's last handle to it: the
    // component would keep a graph that is gone by the time the build wraps it.
    if (sceneGraph && !liesInBuiltScene(sceneGraph)) {
        logMessage(QStringLiteral("%1: setGraph refused: the graph lies outside the scene that "
                                  "is built")
                       .arg(componentLabel(m_currentComponent)));
        sceneGraph = nullptr;
    }
    // Reached with null as well, so a refused or empty graph replaces the one the component had
    // instead of leaving it in place.
    m_currentComponent->setGraph(sceneGraph);
}

// Two ids are asked about, that of the source template and that of the component, and a refusal of
// either is enough. The name is what the consent check is given to show; without one the id takes
// its place.
bool OVBuilder::codeRefused(const QString &componentUuid, const QString &name) const
{
    const auto refused = [&name](const QString &uuid) {
        return !VEDoriro::ScriptConsent::mayRun(uuid, name.isEmpty() ? uuid : name);
    };
    return refused(m_sourceTemplateUuid) || refused(componentUuid);
}

bool OVBuilder::acceptsComponentGraph(const LTOVNodes::OVNodeGraph *graph) const
{
    // Not the base graph or a graph around it.
    if (m_baseGraph && static_cast<const LTNodes::Node *>(m_baseGraph)->isInsideOf(graph))
        return false;
    // The current component is left out, so a script may set the graph its component already has.
    for (const OVComponent *component : m_components) {
        if (component != m_currentComponent && component->graph() == graph)
            return false;
    }
    // During onInitGraph the new graph must lie directly in the graph the entry was given, not
    // deeper or elsewhere. In the other entries this rule does not apply.
    if (m_runningEntry == Entry::InitGraph && m_entryGraph
        && graph->LTOVNodes::OVNode::parentGraph() != m_entryGraph)
        return false;
    return true;
}

bool OVBuilder::liesInBuiltScene(const LTOVNodes::OVNodeGraph *graph) const
{
    // The base graph stands for the scene when there is one; otherwise the current component's
    // present graph does. With neither, the answer is false and setGraph refuses the graph.
    const LTNodes::NodeGraph *scene = m_baseGraph ? static_cast<LTNodes::NodeGraph *>(m_baseGraph)
        : m_currentComponent && m_currentComponent->graph()
        ? static_cast<LTNodes::NodeGraph *>(m_currentComponent->graph())
        : nullptr;
    // Two graphs belong to the same scene when climbing to the top from each ends at the same
    // graph, however deeply they are nested.
    return scene
        && static_cast<const LTNodes::NodeGraph *>(graph)->LTNodes::NodeGraph::topLevelGraph()
        == scene->LTNodes::NodeGraph::topLevelGraph();
}

// Files the wrapped node under the given role on the current component, from which the builder can
// later fetch it.
void OVBuilder::registerNode(OVComponent::ComponentNode kind, VEDoriro::NGNode &node)
{
    if (!m_currentComponent)
        return;
    m_currentComponent->registerNode(kind, node.node());
}

void OVBuilder::print(std::string text)
{
    qWarning() << QString::fromStdString(text);
}

// Picks a template in steps and loads it into graph. An id equal to name wins outright; otherwise
// name is compared with names and alternative names, then several matches are narrowed by year and
// by style and tags. Returns null without a store, a target graph, a match or a loaded graph. A
// year of -1 stands for the current one.
LTNodes::NodeGraph *OVBuilder::loadTemplate(const VEDoriro::VEDoriroCore *core, bool object,
    LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
    const QString &tags, const QString &adjectives)
{
    Q_UNUSED(core)
    Q_UNUSED(adjectives)
    if (year == -1)
        year = QDate::currentDate().year();
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    if (!store || !graph)
        return nullptr;
    const QList<LTTemplate *> candidates
        = object ? store->objectTemplates() : store->materialTemplates();

    LTTemplate *chosen = nullptr;
    for (LTTemplate *templ : candidates) {
        if (templ && templ->uuid().compare(name, Qt::CaseInsensitive) == 0)
            chosen = templ;
    }
    if (!chosen) {
        const QString lower = name.toLower();
        QList<LTTemplate *> matches;
        for (LTTemplate *templ : candidates) {
            if (!templ)
                continue;
            if (templ->name().toLower() == lower
                || OVNLPUtilities::createCleanAlternativeNamesList(templ->alternativeNames())
                       .contains(lower))
                matches.append(templ);
        }
        QList<LTTemplate *> kept;
        // A single match is taken whatever its time range; the year only helps to choose among
        // several.
        if (matches.size() == 1) {
            kept = matches;
        } else {
            for (LTTemplate *templ : qAsConst(matches)) {
                int from = 0;
                int to = 0;
                OVNLPUtilities::getTemplateTimeRange(templ, from, to);
                // Both ends count: a range of 1900 to 1950 still fits the year 1950.
                if (from <= year && to >= year)
                    kept.append(templ);
            }
        }
        if (matches.isEmpty()) {
            chosen = nullptr;
        } else if (kept.isEmpty()) {
            // Templates match by name but none covers the year, so the first match is used rather
            // than nothing.
            chosen = matches.first();
        } else if (kept.size() == 1) {
            chosen = kept.first();
        } else {
            QList<LTTemplate *> best;
            // Starts below the lowest possible score, so the first template always enters the
            // list, even with 0 points.
            int bestScore = -1;
            for (LTTemplate *templ : qAsConst(kept)) {
                int score = 0;
                if (OVNLPUtilities::createCleanAlternativeNamesList(templ->style()).contains(style))
                    ++score;
                if (OVNLPUtilities::createCleanAlternativeNamesList(templ->tags()).contains(tags))
                    ++score;
                // A higher score empties the list and an equal one joins it. Scores of 0, 1 and 1
                // leave the last two templates, and one of them is then drawn at random, so equal
                // requests can give different templates.
                if (score > bestScore) {
                    bestScore = score;
                    best.clear();
                }
                if (score == bestScore)
                    best.append(templ);
            }
            chosen = best.size() == 1
                ? best.first()
                : best.value(OVNLPUtilities::randomInt(0, best.size() - 1), best.first());
        }
    }
    if (!chosen)
        return nullptr;

    // The fetch comes before loading and differs by kind, matching the list the template was
    // chosen from.
    if (object)
        m_core->dynamicObjectFetch(chosen, nullptr);
    else
        m_core->dynamicMaterialFetch(chosen, nullptr);
    LTNodes::NodeGraph *loaded = chosen->loadNodeGraphFromFile(graph, false, false, false);
    if (!loaded)
        return nullptr;
    auto *wrapper = new LTNGObject(loaded);
    wrapper->setBasedOnTemplateUuid(chosen->uuid());
    return loaded;
}

// Gathers what describes the built component in one map: its id, attribute values, material paths
// and areas, and three area aliases. It only reads the component; storing the map is left to the
// caller.
QMap<QString, QVariant> OVBuilder::storeComponentAttributesIntoGraphAuxData(OVComponent *component)
{
    QMap<QString, QVariant> summary;
    if (!component)
        return summary;
    QString attributes;
    bool first = true;
    for (const VAZevir::ParameterList &list : component->paramContainer()->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            // Only string and list-box parameters are written, as values in metres; other types
            // are left out.
            if (!parameter
                || (parameter->type() != VAZevir::ParamString
                    && parameter->type() != VAZevir::ParamListBox))
                continue;
            auto *wrapper = new VEDoriro::NGParameterContainer(component->paramContainer());
            const float value = getAttributeValueInMeter(parameter->name().toStdString(), *wrapper);
            wrapper->release();
            // The separator goes before every entry but the first, giving text such as
            // "wide=1.2::deep=0.5" with none at the end.
            if (!first)
                attributes += QStringLiteral("::");
            first = false;
            // The C locale keeps the decimal point a dot whatever the user's language, and six
            // significant digits are kept: 1.2345678 becomes 1.23457.
            attributes
                += parameter->name() + QLatin1Char('=') + QLocale::c().toString(value, 'g', 6);
        }
    }
    // The id is the only key that can be absent. The others are always inserted, and an alias that
    // is not set gives an empty string.
    if (!component->uuid().isEmpty())
        summary.insert(QStringLiteral("builderUuid"), component->uuid());
    summary.insert(QStringLiteral("builderAttributes"), attributes);
    summary.insert(QStringLiteral("builderMaterialPaths"), component->materialPaths());
    summary.insert(QStringLiteral("builderMaterialAreas"), component->materialAreas());
    const QMap<QString, QString> &aliases = component->areaNameAliases();
    summary.insert(
        QStringLiteral("builderAreaAliasDefault"), aliases.value(QStringLiteral("Default")));
    summary.insert(
        QStringLiteral("builderAreaAliasOutside"), aliases.value(QStringLiteral("Outside")));
    summary.insert(
        QStringLiteral("builderAreaAliasInside"), aliases.value(QStringLiteral("Inside")));
    return summary;
}
