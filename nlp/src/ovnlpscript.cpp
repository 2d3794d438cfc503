// The parse script host: its engine and object-model core, the process-wide pointers to the
// parse under way, the time budget and the template requests of the object model. The API
// registration is in ovnlpscript_api.cpp.
#include "ovnlpscript.h"

#include "ovnlpinstance.h"
#include "ovnlpscript_p.h"
#include "ovnlputilities.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"
#include "ltn_nodegraph.h"

#include "scriptrunguard.h"
#include "vedorirocore.h"

#include <QList>
#include <QPointer>

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <angelscript.h>

using namespace AngelScript;

namespace {

int g_timeBudget = VEDoriro::ScriptRunGuard::parseLimit;

// The parse "Instance @g_ctx" reads and the host the template requests reach: those of the host
// made (or made current) last.
OVNLPInstance *globalContextPtr = nullptr;
OVNLPScript *nlpScriptPtr = nullptr;

// The live hosts in construction order, so that a host that goes hands the pointers back only to
// a host that still exists.
QList<OVNLPScript *> &liveHosts()
{
    static QList<OVNLPScript *> hosts;
    return hosts;
}

LTNodes::NodeGraph *nlpLoadTemplateCallbackFunc(const VEDoriro::VEDoriroCore *, bool isObject,
    LTNodes::NodeGraph *graph, const QString &nameOrUuid, int year, const QString &style,
    const QString &tags, const QString &adjectives)
{
    if (!nlpScriptPtr)
        return nullptr;
    return nlpScriptPtr->loadTemplate(isObject, graph, nameOrUuid, year, style, tags, adjectives);
}

QStringList nlpGetTemplateCategoryListFunc(const VEDoriro::VEDoriroCore *, bool isObject,
    const QString &category, const QString &subCategory, const QString &, const QString &)
{
    if (!nlpScriptPtr)
        return QStringList();
    return nlpScriptPtr->getTemplateCategoryList(isObject, category, subCategory);
}

// The object or material templates of the core's base store, in store order.
QList<LTTemplate *> templatePool(LTCore *core, bool isObject)
{
    LTTemplateContainer *container = core ? core->baseTemplateContainer() : nullptr;
    if (!container)
        return {};
    return isObject ? container->objectTemplates() : container->materialTemplates();
}

} // namespace

namespace OVNLPScriptHost {

OVNLPInstance **globalContextAddress()
{
    return &globalContextPtr;
}

OVNLPInstance *currentInstance()
{
    return globalContextPtr;
}

OVNLPScript *currentScript()
{
    return nlpScriptPtr;
}

void setCurrentScript(OVNLPScript *host)
{
    nlpScriptPtr = host;
}

} // namespace OVNLPScriptHost

OVNLPScript::OVNLPScript(OVNLPInstance *instance)
    : m_instance(instance)
    , m_engineGuard(g_timeBudget)
{
    m_previousInstance = globalContextPtr;
    m_previousScript = nlpScriptPtr;
    m_previousCore = VEDoriro::g_scriptCore;
    m_previousCoreWatch = VEDoriro::g_scriptCore;
    liveHosts().append(this);
    globalContextPtr = instance;
    nlpScriptPtr = this;

    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    VEDoriro::ScriptRunGuard::configureEngine(m_engine);
    // The contexts the engine hands out by itself (global initialisers while a module builds,
    // script destructors) are held to the host's budget like every run.
    m_engineGuard.guardEngineContexts(m_engine);
    m_engine->SetMessageCallback(
        asMETHOD(OVNLPInstance, extension_messageCallback), instance, asCALL_THISCALL);
    RegisterStdString(m_engine);
    RegisterScriptMath(m_engine);
    RegisterScriptArray(m_engine, true);

    m_core = new VEDoriro::VEDoriroCore;
    m_loadTemplateCallback
        = new VEDoriro::LoadTemplateCallback(m_core, &nlpLoadTemplateCallbackFunc);
    m_categoryListCallback
        = new VEDoriro::GetTemplateCategoryListCallback(m_core, &nlpGetTemplateCategoryListFunc);
    m_core->registerScriptFunctions(m_engine);
    registerScriptFunctions(m_engine, true);
}

OVNLPScript::~OVNLPScript()
{
    liveHosts().removeAll(this);
    OVNLPScript *fallback = liveHosts().isEmpty() ? nullptr : liveHosts().constLast();

    const bool coreWasCurrent = VEDoriro::g_scriptCore == m_core;
    // The engine goes first (unless the parse shut it down already): script objects it destroys
    // on the way out may still call into the object model, which finds its core through the
    // engine.
    shutDown();
    delete m_core;
    m_core = nullptr;
    delete m_loadTemplateCallback;
    m_loadTemplateCallback = nullptr;
    delete m_categoryListCallback;
    m_categoryListCallback = nullptr;

    // A nested parse's host puts back the outer parse's pointers, so that the outer scripts read
    // their own parse in g_ctx and reach their own host. A pointer that another host has taken
    // over meanwhile stays; a previous holder that is gone gives way to the newest live host.
    if (nlpScriptPtr == this) {
        const bool previousLives = m_previousScript && liveHosts().contains(m_previousScript);
        nlpScriptPtr = previousLives ? m_previousScript : fallback;
    }
    if (globalContextPtr == m_instance) {
        bool previousLives = false;
        for (OVNLPScript *host : qAsConst(liveHosts())) {
            if (m_previousInstance && host->instance() == m_previousInstance)
                previousLives = true;
        }
        if (previousLives)
            globalContextPtr = m_previousInstance;
        else
            globalContextPtr = fallback ? fallback->instance() : nullptr;
    }
    if (coreWasCurrent) {
        if (m_previousCoreWatch)
            VEDoriro::g_scriptCore = m_previousCoreWatch.data();
        else
            VEDoriro::g_scriptCore = fallback ? fallback->scriptCore() : nullptr;
    }
}

void OVNLPScript::shutDown()
{
    if (!m_engine)
        return;
    // Destructors of module globals read g_ctx: they see this host's parse while they run.
    OVNLPInstance *const current = globalContextPtr;
    globalContextPtr = m_instance;
    AngelScript::asIScriptEngine *engine = m_engine;
    m_engine = nullptr;
    m_runnerCache.releaseSpareContext();
    engine->ShutDownAndRelease();
    globalContextPtr = current;
}

void OVNLPScript::setTimeBudget(int milliseconds)
{
    g_timeBudget = milliseconds;
}

int OVNLPScript::timeBudget()
{
    return g_timeBudget;
}

LTNodes::NodeGraph *OVNLPScript::loadTemplate(bool isObject, LTNodes::NodeGraph *graph,
    QString nameOrUuid, int, QString style, QString tags, QString)
{
    LTCore *core = m_instance ? m_instance->core() : nullptr;
    const QList<LTTemplate *> pool = templatePool(core, isObject);
    const int year = m_instance ? m_instance->year() : 0;

    LTTemplate *chosen = nullptr;
    for (LTTemplate *candidate : pool) {
        if (candidate->uuid().compare(nameOrUuid, Qt::CaseInsensitive) == 0) {
            chosen = candidate;
            break;
        }
    }
    if (!chosen) {
        const QString wanted = nameOrUuid.toLower();
        QList<LTTemplate *> matches;
        for (LTTemplate *candidate : pool) {
            if (wanted.isEmpty() || candidate->name().toLower() == wanted
                || OVNLPUtilities::createCleanAlternativeNamesList(candidate->alternativeNames())
                       .contains(wanted))
                matches.append(candidate);
        }
        if (matches.isEmpty())
            return nullptr;
        QList<LTTemplate *> candidates;
        if (matches.size() == 1) {
            candidates = matches;
        } else {
            for (LTTemplate *match : qAsConst(matches)) {
                int from = 0;
                int to = 0;
                OVNLPUtilities::getTemplateTimeRange(match, from, to);
                if (from <= year && year <= to)
                    candidates.append(match);
            }
        }
        if (candidates.isEmpty()) {
            chosen = matches.first();
        } else if (candidates.size() == 1) {
            chosen = candidates.first();
        } else {
            int best = -1;
            QList<LTTemplate *> bestOnes;
            for (LTTemplate *candidate : qAsConst(candidates)) {
                const int score = OVNLPUtilities::coincidenceCount(candidate->style(), style)
                    + OVNLPUtilities::coincidenceCount(candidate->tags(), tags);
                if (score > best) {
                    best = score;
                    bestOnes.clear();
                }
                if (score == best)
                    bestOnes.append(candidate);
            }
            chosen = bestOnes.size() == 1
                ? bestOnes.first()
                : bestOnes.at(OVNLPUtilities::randomInt(0, bestOnes.size() - 1));
        }
    }

    if (core) {
        OVNLPStatus *status = m_instance ? m_instance->status() : nullptr;
        if (isObject && !chosen->objectInstance())
            core->dynamicObjectFetch(chosen, status);
        else if (!isObject && !chosen->materialInstance())
            core->dynamicMaterialFetch(chosen, status);
    }
    LTNodes::NodeGraph *loaded = chosen->loadNodeGraphFromFile(graph, false, false, false);
    if (!loaded)
        return nullptr;
    auto *object = new LTNGObject(loaded);
    object->setBasedOnTemplateUuid(chosen->uuid());
    return loaded;
}

QStringList OVNLPScript::getTemplateCategoryList(
    bool isObject, QString category, QString subCategory)
{
    QStringList uuids;
    const QList<LTTemplate *> pool
        = templatePool(m_instance ? m_instance->core() : nullptr, isObject);
    for (LTTemplate *candidate : pool) {
        if (candidate->type().compare(category, Qt::CaseInsensitive) != 0)
            continue;
        if (!subCategory.isEmpty()
            && candidate->subType().compare(subCategory, Qt::CaseInsensitive) != 0)
            continue;
        uuids.append(candidate->uuid());
    }
    return uuids;
}
