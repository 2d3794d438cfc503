// The script engine's construction, its script context and the registration of the context.
// The store and the slots are in ovscriptengine_store.cpp, compiling and running in
// ovscriptengine_run.cpp, making script tools in ovscriptengine_tool.cpp.

#include "ovscriptengine.h"

#include "ovbuilder.h"
#include "ovcore.h"

#include "ovnlpscript.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltu_random.h"

#include "nglists.h"
#include "ngnodegraph.h"
#include "vedorirocore.h"

#include <QDate>
#include <QTime>
#include <QtGlobal>

#include <scriptarray.h>
#include <scriptfile.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <angelscript.h>

using namespace AngelScript;

OVScriptEngine *scriptEnginePtr = nullptr;

namespace {

// The live engines in construction order: scriptEnginePtr is the last of them.
QList<OVScriptEngine *> &liveEngines()
{
    static QList<OVScriptEngine *> engines;
    return engines;
}

// The engine whose object-model core is core: the holders pass the core of the script that
// runs, so a script reaches the template store of its own application core even when several
// cores exist. scriptEnginePtr serves a core that belongs to no live engine.
OVScriptEngine *engineOfScriptCore(const VEDoriro::VEDoriroCore *core)
{
    if (core) {
        for (OVScriptEngine *engine : liveEngines()) {
            if (engine->scriptCore() == core)
                return engine;
        }
    }
    return scriptEnginePtr;
}

LTNodes::NodeGraph *loadTemplateCallbackFunc(const VEDoriro::VEDoriroCore *core, bool object,
    LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
    const QString &tags, const QString &adjectives)
{
    OVScriptEngine *engine = engineOfScriptCore(core);
    if (!engine)
        return nullptr;
    return engine->loadTemplate(core, object, graph, name, year, style, tags, adjectives);
}

QStringList getTemplateCategoryListFunc(const VEDoriro::VEDoriroCore *core, bool object,
    const QString &category, const QString &subCategory, const QString &style, const QString &tags)
{
    OVScriptEngine *engine = engineOfScriptCore(core);
    if (!engine)
        return QStringList();
    return engine->getTemplateCategoryList(core, object, category, subCategory, style, tags);
}

} // namespace

OVScriptEngine::OVScriptEngine(OVCore *core)
    : m_core(core)
    , m_runGuard(VEDoriro::ScriptRunGuard::applicationLimit)
{
    liveEngines().append(this);
    scriptEnginePtr = this;

    loadScripts();

    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    VEDoriro::ScriptRunGuard::configureEngine(m_engine);
    // Building a module runs the initialisers of its global variables on contexts the engine
    // requests: those runs are held to the same limit as every other.
    m_runGuard.guardEngineContexts(m_engine);
    m_engine->SetMessageCallback(asMETHOD(OVScriptEngine, messageCallback), this, asCALL_THISCALL);
    RegisterStdString(m_engine);
    RegisterScriptMath(m_engine);
    RegisterScriptFile(m_engine);
    RegisterScriptArray(m_engine, true);

    m_scriptCore = new VEDoriro::VEDoriroCore;
    m_loadTemplate = new VEDoriro::LoadTemplateCallback(m_scriptCore, &loadTemplateCallbackFunc);
    m_templateCategoryList
        = new VEDoriro::GetTemplateCategoryListCallback(m_scriptCore, &getTemplateCategoryListFunc);
    if (m_core) {
        connect(m_scriptCore, &VEDoriro::VEDoriroCore::nodeAboutToBeRemoved, m_core,
            &OVCore::nodeAboutToBeDeleted, Qt::AutoConnection);
        connect(m_scriptCore, &VEDoriro::VEDoriroCore::graphAboutToBeRemoved, m_core,
            &OVCore::graphAboutToBeRemoved, Qt::AutoConnection);
    }
    m_scriptCore->registerScriptFunctions(m_engine);
    registerScriptFunctions(m_engine);
    // The component builder's types, so that Component scripts compile here too.
    OVBuilder::registerScriptFunctions(m_engine);
    // The parse API, so that user scripts and tools see the text-to-scene types; without the
    // parse host's "Instance @g_ctx", which would clash with this engine's own g_ctx.
    OVNLPScript::registerScriptFunctions(m_engine, false);

    if (LTNodes::NodeGraph *root = sceneRoot())
        m_currentGraphUid = root->graphUid();
    m_randomCounter = QTime::currentTime().msec();
    m_year = QDate::currentDate().year();
}

OVScriptEngine::~OVScriptEngine()
{
    clear();
    delete m_scriptCore;
    m_scriptCore = nullptr;
    if (m_engine)
        m_engine->ShutDownAndRelease();
    m_engine = nullptr;
    delete m_loadTemplate;
    m_loadTemplate = nullptr;
    delete m_templateCategoryList;
    m_templateCategoryList = nullptr;

    liveEngines().removeAll(this);
    scriptEnginePtr = liveEngines().isEmpty() ? nullptr : liveEngines().constLast();
}

void OVScriptEngine::registerScriptFunctions(asIScriptEngine *engine)
{
    engine->RegisterObjectType("ScriptContext", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("ScriptContext", asBEHAVE_ADDREF, "void f()",
        asMETHOD(OVScriptEngine, addRef), asCALL_THISCALL);
    engine->RegisterObjectBehaviour("ScriptContext", asBEHAVE_RELEASE, "void f()",
        asMETHOD(OVScriptEngine, release), asCALL_THISCALL);
    struct Method
    {
        const char *declaration;
        asSFuncPtr function;
    };
    const Method methods[] = {
        {"void print(const string &in)", asMETHOD(OVScriptEngine, print)},
        {"NodeGraph@ rootGraph(void)", asMETHOD(OVScriptEngine, rootGraph)},
        {"NodeGraph@ current(void)", asMETHOD(OVScriptEngine, current)},
        {"void setCurrent( NodeGraph@ )", asMETHOD(OVScriptEngine, setCurrent)},
        {"NodeGraphList@ selected(void)", asMETHOD(OVScriptEngine, selected)},
        {"void registerFunctionDesc( string, string )",
            asMETHOD(OVScriptEngine, registerFunctionDesc)},
        {"void registerMacro( string, string )", asMETHOD(OVScriptEngine, registerMacro)},
        {"float randomFloat( float, float )", asMETHOD(OVScriptEngine, randomFloat)},
        {"int randomInt( int, int )", asMETHOD(OVScriptEngine, randomInt)},
        {"int year( void )", asMETHOD(OVScriptEngine, year)},
        {"void setYear( int )", asMETHOD(OVScriptEngine, setYear)},
    };
    for (const Method &method : methods)
        engine->RegisterObjectMethod(
            "ScriptContext", method.declaration, method.function, asCALL_THISCALL);
    // Each engine's g_ctx is its own host, so a script reaches the engine that runs it even when
    // several engines exist.
    engine->RegisterGlobalProperty("ScriptContext @g_ctx", &m_self);
}

void OVScriptEngine::toolPrint(const QString &text)
{
    qWarning("%s", qPrintable(text));
}

// The root scene graph, the tracer's graph; null without a core.
LTNodes::NodeGraph *OVScriptEngine::sceneRoot() const
{
    return m_core && m_core->tracer() ? m_core->tracer()->graph() : nullptr;
}

// --- The script context ---------------------------------------------------------------------

void OVScriptEngine::print(const std::string &text)
{
    const QString message = QString::fromStdString(text);
    m_textLog += message;
    emit textMessageAdded(message);
}

VEDoriro::NGNodeGraph *OVScriptEngine::rootGraph()
{
    LTNodes::NodeGraph *root = sceneRoot();
    return root ? new VEDoriro::NGNodeGraph(root) : nullptr;
}

VEDoriro::NGNodeGraph *OVScriptEngine::current()
{
    LTNodes::NodeGraph *root = sceneRoot();
    if (!root)
        return nullptr;
    LTNodes::Node *node
        = root->graphUid() == m_currentGraphUid ? root : root->findNode(m_currentGraphUid, true);
    if (LTNodes::NodeGraph *graph = node ? node->toNodeGraph() : nullptr)
        return new VEDoriro::NGNodeGraph(graph);
    m_currentGraphUid = root->graphUid();
    return new VEDoriro::NGNodeGraph(root);
}

void OVScriptEngine::setCurrent(VEDoriro::NGNodeGraph *graph)
{
    if (!graph)
        return;
    if (LTNodes::NodeGraph *wrapped = graph->nodeGraph())
        m_currentGraphUid = wrapped->graphUid();
    graph->release();
}

VEDoriro::NGNodeGraphList *OVScriptEngine::selected()
{
    auto *list = new VEDoriro::NGNodeGraphList;
    if (!m_core)
        return list;
    for (LTNGObject *object : m_core->selectedObjects()) {
        if (object && object->nodeGraph())
            list->append(new VEDoriro::NGNodeGraph(object->nodeGraph()));
    }
    return list;
}

void OVScriptEngine::registerFunctionDesc(std::string description, std::string text)
{
    emit regFunctionDesc(QString::fromStdString(description), QString::fromStdString(text));
}

void OVScriptEngine::registerMacro(std::string macro, std::string text)
{
    emit regMacro(QString::fromStdString(macro), QString::fromStdString(text));
}

float OVScriptEngine::randomFloat(float a, float b)
{
    const auto seed = static_cast<unsigned int>(m_randomCounter++);
    VAZevir::UniformRandomGen generator(seed, b - a, a);
    return generator.get();
}

int OVScriptEngine::randomInt(int a, int b)
{
    return VAZevir::UniformRandomGen::uniformInt(
        static_cast<unsigned int>(m_randomCounter++), a, b);
}
