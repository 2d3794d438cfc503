/*
 * Runs image-effect scripts for the filter threads. Node callbacks enter through the trampolines
 * at the end, which cast their context back to the handler; the handler picks the calling thread's
 * instance, and the instance prepares a context and executes it under a time guard. A filter start
 * deletes the instances of the previous run, takes a new run number and compiles the script for
 * the calling thread; another thread compiles its own copy at its first pixel, seeded with the
 * first instance's named data. Filter start must therefore finish before sampling begins, and must
 * not overlap with sampling of the previous run.
 */
#include "effects/zefscriptnodehandler.h"

#include "effects/zefscriptapi.h"
#include "effects/zefscriptnode.h"
#include "effects/zefscriptparamcontainer.h"

#include "scriptconsent.h"

#include "ltn_node.h"
#include "ltparam.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltzn_script.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <angelscript.h>

#include <cstring>

using namespace AngelScript;

namespace {

// The answer for a pixel without a script result; its alpha is 0, as in the pixels that scripts
// return.
constexpr QRgb neutralGrey = 0x00808080; // qRgba(128, 128, 128, 0)

// The length is passed along, so a zero byte inside the text does not cut it short.
QString fromScript(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString stoppedText(int row, double seconds)
{
    return QCoreApplication::translate("ZEFScriptInstance",
        "<font color='#ff0000'>Script Error</font>: Line %1, The script was stopped after "
        "running longer than %2 seconds.")
        .arg(row)
        .arg(seconds);
}

// The engine's per-thread data of a filter thread that ran scripts, freed when the thread ends.
struct ThreadScriptData
{
    ~ThreadScriptData()
    {
        if (used)
            asThreadCleanup();
    }
    bool used = false;
};

// Numbers every filter run of every handler, so that a thread's cached instance of an ended run
// (or of a destroyed handler) is never taken for a current one.
std::atomic<quint64> g_runNumber {0};

// The instance this thread used last, with the run it belongs to: the per-pixel look-up without
// the handler's lock.
struct CachedInstance
{
    // 0 matches no run: the handler's look-up refuses it even when its own number is 0 as well.
    quint64 run = 0;
    // Not owned, and dangling once the run's instances are deleted; it may be followed only after
    // run was compared with the handler's current number.
    ZEFScriptInstance *instance = nullptr;
};
// (Initial-exec: the library is loaded with the program, and every pixel asks.)
thread_local CachedInstance t_cachedInstance __attribute__((tls_model("initial-exec")));

void markThreadUsed()
{
    // Constructed at a thread's first call and destroyed when that thread ends, which is what
    // triggers the engine's clean-up there.
    static thread_local ThreadScriptData data;
    data.used = true;
}

// Null for a null node and for a node of another kind, so callers test the result instead of the
// node.
LTZEFNodes::NodeScript *scriptNodeOf(LTNodes::Node *node)
{
    return dynamic_cast<LTZEFNodes::NodeScript *>(node);
}

} // namespace

// --- ZEFScriptInstance ---------------------------------------------------------------------------

ZEFScriptInstance::ZEFScriptInstance(
    ZEFScriptNode *record, ZEFScriptInstance *parent, ZEFScriptParamContainer *builder)
    : m_record(record)
    , m_builder(builder)
    , m_parent(parent)
    , m_engineGuard(ZEFScriptLimits::filterStart())
    , m_startGuard(ZEFScriptLimits::filterStart())
    , m_sampleGuard(ZEFScriptLimits::sample())
{
    // Creation can fail and leave m_engine null; onFilterStart() then returns -1 and no script
    // object or sample function ever exists.
    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (m_engine) {
        VEDoriro::ScriptRunGuard::configureEngine(m_engine);
        m_engineGuard.guardEngineContexts(m_engine);
        // Set before anything is registered or built, so errors from those steps reach
        // scriptCallback(). The engine keeps a plain pointer to this instance, which must outlive
        // it.
        m_engine->SetMessageCallback(
            asMETHOD(ZEFScriptInstance, scriptCallback), this, asCALL_THISCALL);
        RegisterStdString(m_engine);
        RegisterScriptMath(m_engine);
        // True makes this the default array type, so scripts may write int[] as well as
        // array<int>. Strings and arrays come before the Instance methods that take them.
        RegisterScriptArray(m_engine, true);
        registerScriptFunctions(m_engine);
    }
    if (parent) {
        // What the first instance's filter start left, not what its thread stores while it
        // samples: a thread's own values are seen by it alone.
        m_namedValues = parent->m_startValues;
        // The copied map shares the array objects by pointer. Storing an array puts a new object
        // into one map and leaves the shared one unchanged, so threads do not see each other's
        // stores.
        m_namedArrays = parent->m_startArrays;
    }
}

// Releases in order of dependence: the arrays handed to the script, the guard's registration
// before the context it refers to, the script object, and last the engine that all of them came
// from.
ZEFScriptInstance::~ZEFScriptInstance()
{
    // Gives back the one reference that readArray() kept for each array it created.
    for (CScriptArray *array : qAsConst(m_handedArrays))
        array->Release();
    m_handedArrays.clear();
    m_sampleRegistration.reset();
    if (m_sampleContext)
        m_sampleContext->Release();
    m_sampleContext = nullptr;
    if (m_scriptObject)
        m_scriptObject->Release();
    m_scriptObject = nullptr;
    if (m_engine)
        m_engine->ShutDownAndRelease();
    m_engine = nullptr;
}

bool ZEFScriptInstance::buildModule()
{
    if (!m_engine || !m_record)
        return false;
    // Replaces a module of the same name, so a repeated build starts empty instead of adding a
    // second copy of the source.
    asIScriptModule *module = m_engine->GetModule("Module", asGM_ALWAYS_CREATE);
    const QByteArray source = m_record->code().toUtf8();
    module->AddScriptSection("script", source.constData(), static_cast<size_t>(source.size()));
    // By default a build also runs the initialisers of the script's global variables. Those runs
    // do not pass through run(), so a stop among them shows only as a changed count, for example 3
    // before and 4 after; a plain compile error leaves the count as it was.
    const int stoppedBefore = VEDoriro::ScriptRunGuard::stoppedEngineRuns().count;
    if (module->Build() >= 0)
        return true;
    const VEDoriro::ScriptRunGuard::StoppedEngineRuns stopped
        = VEDoriro::ScriptRunGuard::stoppedEngineRuns();
    if (stopped.count != stoppedBefore) {
        m_stopped = true;
        emit scriptErrorText(stoppedText(stopped.row, stopped.limitSeconds));
    }
    return false;
}

// Returns true only for a finished run. Besides executing, it makes the context reachable for
// abort() for exactly as long as the run lasts.
bool ZEFScriptInstance::run(asIScriptContext *context, const VEDoriro::ScriptRunGuard &guard)
{
    // The sample context lives as long as the instance, so abort() may reach it at any time; it
    // is announced without the lock (abort() sets its flag before it looks, this side the other
    // way round, so one of them sees the other). Other contexts are released after their run and
    // are announced under the lock.
    const bool sampling = context == m_sampleContext;
    if (sampling) {
        m_runningSample.store(true);
        if (m_abortAsked.load()) {
            m_runningSample.store(false);
            return false;
        }
    } else {
        // Asking the flag and publishing the context under one lock leaves abort() two cases: it
        // finds the context here and stops it, or its flag is seen and nothing runs.
        QMutexLocker locker(&m_runningMutex);
        if (m_abortAsked)
            return false;
        m_running = context;
    }
    // A pixel's run goes through the sample context's standing registration: one that ends in
    // time takes no lock that the other filter threads take too.
    const VEDoriro::ScriptRunGuard::Result result = sampling && m_sampleRegistration
        ? guard.execute(*m_sampleRegistration)
        : guard.execute(context);
    if (sampling) {
        m_runningSample.store(false);
    } else {
        // The caller releases or reuses the context after this. Taking the lock waits for an
        // abort() that is just using the pointer, and clearing it keeps later ones away.
        QMutexLocker locker(&m_runningMutex);
        m_running = nullptr;
    }
    // Only an aborted run stops the instance for good. One that failed in another way returns
    // false here, and the next pixel is tried again.
    if (result.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted) {
        m_stopped = true;
        // A requested abort stays silent; only a run that hit its limit is reported, with the line
        // it had reached.
        if (!m_abortAsked)
            emit scriptErrorText(stoppedText(context->GetLineNumber(), result.limitSeconds));
    }
    return result.finished();
}

void ZEFScriptInstance::abort()
{
    // Both flags stay set for the life of the instance; a new filter start makes new instances
    // rather than resetting them.
    m_abortAsked.store(true);
    m_stopped = true;
    // m_runningSample is true only while the sample context exists and runs. That context is
    // released only in the destructor, which the handler runs under the same mutex that it holds
    // while aborting.
    if (m_runningSample.load() && m_sampleContext)
        m_sampleContext->Abort();
    QMutexLocker locker(&m_runningMutex);
    if (m_running)
        m_running->Abort();
}

// Compiles the script, creates its object, calls the script's own onFilterStart if it has one, and
// then prepares sampling. A script without the class or without getSample still returns 0, and its
// pixels are grey.
int ZEFScriptInstance::onFilterStart(const LTZEFNodes::Base1DGenerator *grey,
    const LTZEFNodes::Base3DGenerator *colour, int width, int height)
{
    m_greyInput = grey;
    m_colourInput = colour;
    m_sourceWidth = width;
    m_sourceHeight = height;
    m_ready = true;
    m_compileFailed = false;
    if (!m_engine)
        return -1;

    const bool built = buildModule();
    // A build can fail without an error message, for instance when it was stopped, so the flag is
    // not left to scriptCallback() alone.
    if (!built && !m_compileFailed)
        m_compileFailed = true;
    asIScriptModule *module = built ? m_engine->GetModule("Module") : nullptr;
    asITypeInfo *type = module ? module->GetTypeInfoByName("ZEFScript") : nullptr;
    // Both markers are replaced by the class name, which gives "ZEFScript @ZEFScript()": the
    // factory without arguments that returns a handle.
    const QByteArray factoryDecl
        = QStringLiteral("%1 @%1()").arg(QStringLiteral("ZEFScript")).toUtf8();
    asIScriptFunction *factory = type ? type->GetFactoryByDecl(factoryDecl.constData()) : nullptr;
    if (factory) {
        asIScriptContext *context = m_engine->CreateContext();
        if (context && context->Prepare(factory) >= 0 && run(context, m_startGuard)) {
            m_scriptObject = *static_cast<asIScriptObject **>(context->GetAddressOfReturnValue());
            // The context owns the returned reference and drops it at its next Prepare() or its
            // release. Without a reference of its own, the instance would lose the object a few
            // lines below.
            if (m_scriptObject)
                m_scriptObject->AddRef();
        }
        // The declaration has to match exactly. A missing method is no error: the object is simply
        // sampled without a start call.
        asIScriptFunction *start = m_scriptObject
            ? type->GetMethodByDecl("void onFilterStart( Instance &instance )")
            : nullptr;
        if (start && context->Prepare(start) >= 0) {
            context->SetObject(m_scriptObject);
            context->SetArgAddress(0, this);
            // The result is not needed here: a stopped run shows in m_stopped below, and one that
            // failed otherwise does not prevent sampling.
            run(context, m_startGuard);
        }
        if (context)
            context->Release();
    }
    // Taken before any pixel runs, so that later instances start from these values whatever this
    // thread stores while it samples.
    m_startValues = m_namedValues;
    m_startArrays = m_namedArrays;
    if (m_compileFailed || m_stopped)
        return -1;
    if (!m_scriptObject)
        return 0;

    asIScriptFunction *sample
        = type->GetMethodByDecl("Rgb@ getSample( Instance &instance, int x, int y )");
    if (sample) {
        // Assigned only after the start runs are over, because run() recognises a sampling run by
        // comparing its context with this pointer.
        m_sampleContext = m_engine->CreateContext();
        if (m_sampleContext) {
            m_sampleFunction = sample;
            m_sampleRegistration
                = std::make_unique<VEDoriro::ScriptRunGuard::Registration>(m_sampleContext);
        }
    }
    return 0;
}

// Calls the script's getSample for one pixel and reuses the same context each time. The input is
// refreshed at every call, while the size stays the one given at filter start.
QRgb ZEFScriptInstance::getSample3(
    const QPoint &point, const LTZEFNodes::Base3DGenerator *colour, int width, int height)
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    m_colourInput = colour;
    if (!m_ready || !m_sampleFunction || !m_sampleContext || !m_scriptObject || m_stopped)
        return neutralGrey;
    // A context has to be prepared again before each execution; this also lets go of the object
    // the previous pixel returned.
    if (m_sampleContext->Prepare(m_sampleFunction) < 0)
        return neutralGrey;
    m_sampleContext->SetObject(m_scriptObject);
    m_sampleContext->SetArgAddress(0, this);
    m_sampleContext->SetArgDWord(1, static_cast<asDWORD>(point.x()));
    m_sampleContext->SetArgDWord(2, static_cast<asDWORD>(point.y()));
    if (!run(m_sampleContext, m_sampleGuard))
        return neutralGrey;
    // The object still belongs to the context, so its components are copied out before the next
    // pixel prepares it again.
    const auto *rgb = static_cast<const ZEFScriptRgb *>(m_sampleContext->GetReturnObject());
    if (!rgb)
        return neutralGrey;
    // Values outside 0 to 255 wrap instead of being clamped: 300 becomes 44 and -1 becomes 255.
    return qRgba(rgb->red & 255, rgb->green & 255, rgb->blue & 255, 0);
}

// Warnings and information messages are dropped. Each error is reported with its row and makes the
// filter start return -1.
void ZEFScriptInstance::scriptCallback(const asSMessageInfo *message, void *data)
{
    Q_UNUSED(data)
    if (!message || message->type != asMSGTYPE_ERROR)
        return;
    m_compileFailed = true;
    emit scriptErrorText(QCoreApplication::translate(
        "ZEFScriptInstance", "<font color='#ff0000'>Script Error</font>: Line %1, %2")
                             .arg(message->row)
                             .arg(QString::fromUtf8(message->message)));
}

ZEFScriptRgb *ZEFScriptInstance::getSourcePixel(int x, int y)
{
    // With a width of 100, x = 99 is read from the input and x = 100 gives grey. Both paths return
    // a new object whose count starts at 1, and that reference goes to the caller.
    if (!m_colourInput || x < 0 || y < 0 || x >= m_sourceWidth || y >= m_sourceHeight) {
        auto *grey = new ZEFScriptRgb;
        grey->red = grey->green = grey->blue = 128;
        return grey;
    }
    return new ZEFScriptRgb(m_colourInput->getSample3(QPoint(x, y)));
}

// Returns the whole container rather than the parameter, because the typed readers look the name
// up again. A name counts as found whatever its type.
const VAZevir::IParameterContainer *ZEFScriptInstance::parameters(const QString &name, bool *found)
{
    *found = false;
    // The handler's instances carry their own builder, so another handler bound to the same record
    // later does not change what they read.
    ZEFScriptParamContainer *builder
        = m_builder ? m_builder : (m_record ? m_record->scriptParamContainer() : nullptr);
    const VAZevir::IParameterContainer *container
        = builder ? builder->parameterContainer() : nullptr;
    if (container && container->getParamByName(name, VAZevir::ParamAny, VAZevir::ParamAny)) {
        *found = true;
        return container;
    }
    emit scriptErrorText(QCoreApplication::translate(
        "ZEFScriptInstance", "<font color='#ffff00'>Unknown Parameter</font>: <i>%1</i>")
                             .arg(name.toHtmlEscaped()));
    return nullptr;
}

int ZEFScriptInstance::getIntParameterValue(const std::string &name)
{
    const QString key = fromScript(name);
    bool found = false;
    const VAZevir::IParameterContainer *container = parameters(key, &found);
    return found ? container->getIntParam(key, 0) : 0;
}

float ZEFScriptInstance::getFloatParameterValue(const std::string &name)
{
    const QString key = fromScript(name);
    bool found = false;
    const VAZevir::IParameterContainer *container = parameters(key, &found);
    return found ? container->getFloatParam(key, 0) : 0.0f;
}

// An unknown name or a parameter of another type gives black, the default of ZEFScriptRgb. The
// type is checked before the container is asked for a colour.
ZEFScriptRgb *ZEFScriptInstance::getColorParameterValue(const std::string &name)
{
    const QString key = fromScript(name);
    bool found = false;
    const VAZevir::IParameterContainer *container = parameters(key, &found);
    if (!found)
        return new ZEFScriptRgb;
    const VAZevir::Parameter *parameter
        = container->getParamByName(key, VAZevir::ParamAny, VAZevir::ParamAny);
    if (!parameter || parameter->type() != VAZevir::ParamColor)
        return new ZEFScriptRgb;
    return new ZEFScriptRgb(container->getColorParam(key).toQRgb(1.0f / 2.2f));
}

int ZEFScriptInstance::getListParameterValue(const std::string &name)
{
    const QString key = fromScript(name);
    bool found = false;
    const VAZevir::IParameterContainer *container = parameters(key, &found);
    if (!found)
        return 0;
    const VAZevir::ListItem *item = container->getListParam(key);
    // The script gets the item's id, not its position in the list; no item counts as 0.
    return item ? item->id : 0;
}

int ZEFScriptInstance::getCheckBoxParameterValue(const std::string &name)
{
    const QString key = fromScript(name);
    bool found = false;
    const VAZevir::IParameterContainer *container = parameters(key, &found);
    if (!found)
        return 0;
    // A check box is read as the first value of an integer group; a missing group counts as
    // unchecked.
    const int *values = container->getIntGroupParam(key);
    return values ? values[0] : 0;
}

// Single values and arrays live in separate maps, so one name can hold one of each; either is
// enough here.
bool ZEFScriptInstance::containsNamed(const std::string &name) const
{
    const QString key = fromScript(name);
    return m_namedValues.contains(key) || m_namedArrays.contains(key);
}

int ZEFScriptInstance::getNamedInt(const std::string &name) const
{
    // An unknown name yields an invalid QVariant, which converts to 0. The int, float and double
    // accessors share one map, so a value set as int 3 reads as 3.0 through the others, and the
    // latest setter of a name wins.
    return m_namedValues.value(fromScript(name)).toInt();
}

void ZEFScriptInstance::setNamedInt(const std::string &name, int value)
{
    m_namedValues.insert(fromScript(name), QVariant(value));
}

float ZEFScriptInstance::getNamedFloat(const std::string &name) const
{
    return m_namedValues.value(fromScript(name)).toFloat();
}

void ZEFScriptInstance::setNamedFloat(const std::string &name, float value)
{
    m_namedValues.insert(fromScript(name), QVariant(value));
}

double ZEFScriptInstance::getNamedDouble(const std::string &name) const
{
    return m_namedValues.value(fromScript(name)).toDouble();
}

void ZEFScriptInstance::setNamedDouble(const std::string &name, double value)
{
    m_namedValues.insert(fromScript(name), QVariant(value));
}

// Copies the script's array into the named data. A null array or an element type other than 32-bit
// int, float or double is ignored, and whatever was stored under the name stays.
void ZEFScriptInstance::storeArray(const std::string &name, CScriptArray *array)
{
    if (!array)
        return;
    const int typeId = array->GetElementTypeId();
    if (ZEFScriptArray::elementSize(typeId) == 0)
        return;
    const int count = static_cast<int>(array->GetSize());
    // At(0) on an empty array is an out-of-bounds access that raises a script exception, hence the
    // null pointer for count 0.
    m_namedArrays.insert(fromScript(name),
        QSharedPointer<ZEFScriptArray>::create(count > 0 ? array->At(0) : nullptr, count, typeId));
}

// Hands out one array object per name and element type and refills it from the stored copy. A
// second read overwrites what the first one returned, so a change made in that object lasts only
// if it is stored again.
CScriptArray *ZEFScriptInstance::readArray(
    const std::string &name, int elementTypeId, const char *declaration)
{
    const QString key = fromScript(name);
    const QPair<QString, int> slot(key, elementTypeId);
    CScriptArray *array = m_handedArrays.value(slot);
    if (!array) {
        asITypeInfo *type = m_engine->GetTypeInfoByDecl(declaration);
        // The reference from Create() stays with the map until the destructor releases it.
        array = CScriptArray::Create(type, asUINT(0));
        m_handedArrays.insert(slot, array);
    }
    const QSharedPointer<ZEFScriptArray> stored = m_namedArrays.value(key);
    // An array stored as float and read as int comes back empty; elements are not converted.
    if (!stored || stored->elementTypeId != elementTypeId || !stored->data) {
        array->Resize(0);
        return array;
    }
    array->Resize(static_cast<asUINT>(stored->count));
    const int size = ZEFScriptArray::elementSize(elementTypeId);
    // Three doubles copy 3 * 8 = 24 bytes. The element types were compared above, so both sides
    // use the same element size.
    if (stored->count > 0)
        std::memcpy(array->At(0), stored->data,
            static_cast<size_t>(size) * static_cast<size_t>(stored->count));
    return array;
}

CScriptArray *ZEFScriptInstance::getNamedIntArray(const std::string &name)
{
    return readArray(name, asTYPEID_INT32, "array<int>");
}

void ZEFScriptInstance::setNamedIntArray(const std::string &name, CScriptArray *array)
{
    // The element type recorded is the array's own, not one implied by the setter's name; the
    // float and double setters store in the same way.
    storeArray(name, array);
}

CScriptArray *ZEFScriptInstance::getNamedFloatArray(const std::string &name)
{
    return readArray(name, asTYPEID_FLOAT, "array<float>");
}

void ZEFScriptInstance::setNamedFloatArray(const std::string &name, CScriptArray *array)
{
    storeArray(name, array);
}

CScriptArray *ZEFScriptInstance::getNamedDoubleArray(const std::string &name)
{
    return readArray(name, asTYPEID_DOUBLE, "array<double>");
}

void ZEFScriptInstance::setNamedDoubleArray(const std::string &name, CScriptArray *array)
{
    storeArray(name, array);
}

void ZEFScriptInstance::debug(std::string text)
{
    emit scriptDebugText(fromScript(text));
}

// --- ZEFScriptNodeHandler ------------------------------------------------------------------------

ZEFScriptNodeHandler::ZEFScriptNodeHandler(
    QObject *parent, LTNodes::Node *node, ZEFScriptNode *record)
    : QObject(parent)
    , m_node(node)
    , m_record(record)
{
    if (parent) {
        connect(this, SIGNAL(scriptErrorText(QString)), parent, SIGNAL(scriptErrorText(QString)));
        connect(this, SIGNAL(scriptDebugText(QString)), parent, SIGNAL(scriptDebugText(QString)));
        connect(this, SIGNAL(clearLogs()), parent, SIGNAL(clearLogs()));
    }
    // Sent after the connections, so the parent clears its old texts before a warning from below
    // arrives.
    emit clearLogs();

    LTZEFNodes::NodeScript *script = scriptNodeOf(node);
    if (!script)
        return;
    // Subscribed before the early returns, so that even an unbound handler forgets a destroyed
    // node.
    m_watch.subscribe(node);
    if (!record) {
        const QString uuid = script->paramContainer()
            ? script->paramContainer()
                  ->auxData()
                  .value(QStringLiteral("ZEFScriptNodeUuid"))
                  .toString()
            : QString();
        emit scriptErrorText(QCoreApplication::translate("ZEFScriptNodeHandler",
            "<font color='#ffff00'>Script Warning</font>: The script node %1 is not installed; "
            "the node passes its input through.")
                                 .arg(uuid.toHtmlEscaped()));
        return;
    }
    // Has to come before createUIFromScript(), which is the first use of the record's code.
    if (!VEDoriro::ScriptConsent::mayRun(record->uuid(), record->name())) {
        emit scriptErrorText(VEDoriro::ScriptConsent::refusal(record->name()));
        return;
    }

    if (auto *panel = qobject_cast<LTParam *>(static_cast<QObject *>(node->ngNodePtr()))) {
        // The node's pointer is cleared before the panel is deleted, so the node never points to a
        // destroyed panel.
        node->setNGNodePtr(nullptr);
        delete static_cast<QObject *>(panel);
    }

    m_builder = new ZEFScriptParamContainer;
    // Connected before the script is used, otherwise errors from building the parameters would go
    // unheard.
    connect(m_builder, &ZEFScriptParamContainer::scriptErrorText, this,
        &ZEFScriptNodeHandler::scriptErrorText);
    record->setScriptParamContainer(m_builder);
    m_builder->createUIFromScript(record->code());
    script->setParamContainer(m_builder->parameterContainer());
    // Comes after the node has received the container. The builder itself is kept, since the
    // instances reach their parameters through it.
    m_builder->handOver();

    LTZEFNodes::NodeScript::Callbacks callbacks;
    callbacks.paramChangedCallback = &paramChangedFunc;
    callbacks.filterStartCallback = &onFilterStartFunc;
    callbacks.getSampleCallback = nullptr;
    callbacks.getSample3Callback = &getSample3Func;
    // The trampolines cast this pointer straight back to ZEFScriptNodeHandler, so it must be
    // stored as exactly that type.
    callbacks.userData = this;
    script->setCallbacks(callbacks);
    m_bound = true;
}

ZEFScriptNodeHandler::~ZEFScriptNodeHandler()
{
    if (m_bound) {
        // The node may outlive the handler: it must not call back into a destroyed one.
        if (LTZEFNodes::NodeScript *script = scriptNodeOf(m_node))
            script->setCallbacks(LTZEFNodes::NodeScript::Callbacks());
    }
    // Before the builder is deleted, because the instances hold plain pointers to it.
    deleteInstances();
    // Another handler may have recorded a newer builder in the same record; that one is left in
    // place.
    if (m_record && m_record->scriptParamContainer() == m_builder)
        m_record->setScriptParamContainer(nullptr);
    delete m_builder;
    m_builder = nullptr;
}

void ZEFScriptNodeHandler::deleteInstances()
{
    // No thread's cache may lead to the instances deleted here.
    m_run = 0;
    // Held during the deletion so that abortRuns() cannot meet a half-deleted instance. Sampling
    // through a cached pointer takes no lock, so no thread may be sampling now.
    QMutexLocker locker(&m_mutex);
    qDeleteAll(m_instances);
    m_instances.clear();
    m_firstInstance = nullptr;
}

// A null parent makes the first instance of a run; any other starts with the parent's named data.
ZEFScriptInstance *ZEFScriptNodeHandler::makeInstance(ZEFScriptInstance *parent)
{
    auto *instance = new ZEFScriptInstance(m_record, parent, m_builder);
    // Made on a filter thread, deleted on the handler's: it lives where the handler does.
    instance->moveToThread(thread());
    // The instance emits on a filter thread while the handler lives on its own, so Qt queues these
    // texts to the handler's thread.
    connect(instance, &ZEFScriptInstance::scriptErrorText, this,
        &ZEFScriptNodeHandler::scriptErrorText);
    connect(instance, &ZEFScriptInstance::scriptDebugText, this,
        &ZEFScriptNodeHandler::scriptDebugText);
    return instance;
}

void ZEFScriptNodeHandler::abortRuns()
{
    // One lock covers the mark and the walk: an instance entered earlier is stopped here, and one
    // entered later finds m_aborting set and is stopped by its maker.
    QMutexLocker locker(&m_mutex);
    m_runStopped = true;
    m_aborting = true;
    for (ZEFScriptInstance *instance : qAsConst(m_instances))
        instance->abort();
}

int ZEFScriptNodeHandler::onFilterStart(const LTZEFNodes::Base1DGenerator *grey,
    const LTZEFNodes::Base3DGenerator *colour, int width, int height)
{
    deleteInstances();
    emit clearLogs();
    m_runStopped = false;
    // If the last run was 7 and this one is 8, a thread whose cache still says 7 misses and looks
    // its instance up again.
    m_run = ++g_runNumber;
    {
        QMutexLocker locker(&m_mutex);
        m_aborting = false;
    }
    ZEFScriptInstance *first = makeInstance(nullptr);
    {
        QMutexLocker locker(&m_mutex);
        m_firstInstance = first;
        // Entered before its script runs, so that abortRuns() can also stop a long filter start.
        m_instances.insert(QThread::currentThread(), first);
    }
    const int result = first->onFilterStart(grey, colour, width, height);
    if (first->stopped())
        m_runStopped = true;
    return result;
}

// Finds the calling thread's instance in three steps: the thread's cache, then the map under the
// lock, then a new instance compiled on this thread.
QRgb ZEFScriptNodeHandler::getSample3(
    const QPoint &point, const LTZEFNodes::Base3DGenerator *colour, int width, int height)
{
    const quint64 run = m_run.load(std::memory_order_acquire);
    ZEFScriptInstance *instance
        = t_cachedInstance.run == run && run != 0 ? t_cachedInstance.instance : nullptr;
    if (!instance) {
        QThread *thread = QThread::currentThread();
        ZEFScriptInstance *first = nullptr;
        {
            QMutexLocker locker(&m_mutex);
            instance = m_instances.value(thread);
            first = m_firstInstance;
        }
        if (!instance) {
            // Without a filter start there is no instance to take named data from, so nothing is
            // compiled.
            if (!first)
                return neutralGrey;
            // The first instance was moved to the handler's thread, so this compares with that
            // thread; it is not marked for clean-up.
            if (thread != first->thread())
                markThreadUsed();
            instance = makeInstance(first);
            bool aborting = false;
            {
                QMutexLocker locker(&m_mutex);
                m_instances.insert(thread, instance);
                aborting = m_aborting;
            }
            if (aborting)
                instance->abort();
            LTZEFNodes::NodeScript *script = scriptNodeOf(m_node);
            // Each further thread runs the script's onFilterStart as well, on top of the copied
            // values. The result is not needed: an instance that failed answers grey. A destroyed
            // node leaves the grey input null.
            instance->onFilterStart(script ? script->alphaInput() : nullptr, colour, width, height);
        }
        // Uses the number read on entry, the one this look-up was made for.
        t_cachedInstance.run = run;
        t_cachedInstance.instance = instance;
    }
    const QRgb pixel = instance->getSample3(point, colour, width, height);
    if (instance->stopped())
        m_runStopped = true;
    return pixel;
}

void ZEFScriptNodeHandler::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (!m_node)
        return;
    // The cast gives null when the node has no panel, and then there is nothing to refresh.
    if (auto *panel = qobject_cast<LTParam *>(static_cast<QObject *>(m_node->ngNodePtr())))
        panel->applyParamStateToUI();
}

void ZEFScriptNodeHandler::NodeWatch::notify(LTNodes::Node *node, Event event)
{
    // After this, the destructor finds no script node and leaves the callbacks alone, and
    // paramChanged() returns early.
    if (event == NodeDestroyed && node == m_handler->m_node)
        m_handler->m_node = nullptr;
}

// --- Trampolines ---------------------------------------------------------------------------------

void paramChangedFunc(VAZevir::Parameter *parameter, void *context)
{
    static_cast<ZEFScriptNodeHandler *>(context)->paramChanged(parameter);
}

int onFilterStartFunc(const LTZEFNodes::Base1DGenerator *grey,
    const LTZEFNodes::Base3DGenerator *colour, int width, int height, void *context)
{
    return static_cast<ZEFScriptNodeHandler *>(context)->onFilterStart(grey, colour, width, height);
}

QRgb getSample3Func(const QPoint &point, const LTZEFNodes::Base3DGenerator *colour, int width,
    int height, void *context)
{
    return static_cast<ZEFScriptNodeHandler *>(context)->getSample3(point, colour, width, height);
}
