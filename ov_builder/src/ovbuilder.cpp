#include "ovbuilder.h"

#include "vedorirocore.h"

#include "ltn_nodegraph.h"

#include <QDebug>
#include <QHash>

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <angelscript.h>

using namespace AngelScript;

namespace {

// Every live builder by its script core, so that a callback of a core reaches its builder and a
// destroyed builder's core is never taken for a live one.
QHash<const VEDoriro::VEDoriroCore *, OVBuilder *> &liveBuilders()
{
    static QHash<const VEDoriro::VEDoriroCore *, OVBuilder *> builders;
    return builders;
}

} // namespace

OVBuilder::OVBuilder(LTCore *core, OVNLPExtensionEngine *extensions, QString defaultUnit)
    : m_core(core)
    , m_extensions(extensions)
    , m_previousCore(VEDoriro::g_scriptCore)
    , m_defaultUnit(std::move(defaultUnit))
{
    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    VEDoriro::ScriptRunGuard::configureEngine(m_engine);
    // Global initialisers run while a module builds are held to the entries' limit as well.
    m_runGuard.guardEngineContexts(m_engine);
    m_engine->SetMessageCallback(asMETHOD(OVBuilder, messageCallback), this, asCALL_THISCALL);
    RegisterStdString(m_engine);
    RegisterScriptMath(m_engine);
    RegisterScriptArray(m_engine, true);

    m_scriptCore = new VEDoriro::VEDoriroCore;
    liveBuilders().insert(m_scriptCore, this);
    m_scriptCore->registerScriptFunctions(m_engine);
    // Nodes and graphs a script removes may be registered with a component or held by a slot.
    connect(m_scriptCore, &VEDoriro::VEDoriroCore::nodeAboutToBeRemoved, this,
        &OVBuilder::scriptRemovesNode);
    connect(m_scriptCore, &VEDoriro::VEDoriroCore::graphAboutToBeRemoved, this,
        &OVBuilder::scriptRemovesGraph);
    registerScriptFunctions(m_engine);

    m_loadTemplateCallback
        = new VEDoriro::LoadTemplateCallback(m_scriptCore, &OVBuilder::loadTemplateCallbackFunc);
    m_printCallback = new VEDoriro::PrintTextCallback(m_scriptCore, &OVBuilder::printText);
}

OVBuilder::~OVBuilder()
{
    clear();
    liveBuilders().remove(m_scriptCore);
    const bool wasCurrent = VEDoriro::g_scriptCore == m_scriptCore;
    // The engine goes before the core: script objects it destroys on the way out may still reach
    // the object model, which finds its core through the engine.
    if (m_engine)
        m_engine->ShutDownAndRelease();
    m_engine = nullptr;
    delete m_scriptCore;
    m_scriptCore = nullptr;
    delete m_printCallback;
    m_printCallback = nullptr;
    delete m_loadTemplateCallback;
    m_loadTemplateCallback = nullptr;
    // A destroyed core is never left current: the one before this builder comes back when it
    // still lives, else none.
    if (wasCurrent) {
        if (m_previousCore)
            m_previousCore->setRef();
        else
            VEDoriro::g_scriptCore = nullptr;
    }
}

OVBuilder *OVBuilder::builderOfScriptCore(const VEDoriro::VEDoriroCore *core)
{
    return liveBuilders().value(core, nullptr);
}

OVComponent *OVBuilder::createComponent(
    const QString &className, const QString &code, const QString &uuid)
{
    auto *component = new OVComponent(m_nextId, className, code);
    component->setCode(code);
    component->setClassName(className);
    component->setUuid(uuid);
    ++m_nextId;
    onAttributes(component);
    m_components.append(component);
    return component;
}

OVComponent *OVBuilder::getComponentOfId(int id) const
{
    for (OVComponent *component : m_components) {
        if (component->id() == id)
            return component;
    }
    return nullptr;
}

void OVBuilder::setBaseComponent(OVComponent *component, LTOVNodes::OVNodeGraph *baseGraph)
{
    m_baseComponent = component;
    m_baseGraph = baseGraph;
}

void OVBuilder::clearComponents()
{
    while (!m_components.isEmpty()) {
        OVComponent *component = m_components.takeFirst();
        if (m_currentComponent == component)
            m_currentComponent = nullptr;
        delete component;
    }
    m_baseComponent = nullptr;
}

void OVBuilder::clearMaterials()
{
    while (!m_materials.isEmpty())
        delete m_materials.takeFirst();
}

void OVBuilder::clear()
{
    clearComponents();
    clearMaterials();
}

void OVBuilder::printText(const VEDoriro::VEDoriroCore *core, const QString &text)
{
    Q_UNUSED(core)
    qWarning() << text;
}

LTNodes::NodeGraph *OVBuilder::loadTemplateCallbackFunc(const VEDoriro::VEDoriroCore *core,
    bool object, LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
    const QString &tags, const QString &adjectives)
{
    OVBuilder *builder = OVBuilder::builderOfScriptCore(core);
    if (!builder)
        return nullptr;
    return builder->loadTemplate(core, object, graph, name, year, style, tags, adjectives);
}
