/*
 * Compiles a script on a short-lived AngelScript engine and turns the calls it makes into
 * parameters of a ParameterContainer. createUIFromScript builds the module, creates a ZEFScript
 * object through its factory and passes this object to onParameterContainer; the add methods
 * append to the last parameter list. One run guard covers the build and both calls, and compile
 * errors and stopped runs go out through scriptErrorText. The engine is gone when the call
 * returns; only the filled container remains.
 */
#include "effects/zefscriptparamcontainer.h"

#include "effects/zefscriptapi.h"
#include "effects/zefscriptnodehandler.h"

#include "scriptrunguard.h"

#include "ltu_color.h"
#include "ltu_params.h"

#include <QCoreApplication>

#include <scriptarray.h>
#include <scriptmath.h>
#include <scriptstdstring.h>

#include <angelscript.h>

using namespace AngelScript;

namespace {

QString fromScript(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

ZEFScriptParamContainer::ZEFScriptParamContainer()
    : m_container(new VAZevir::ParameterContainer(QStringLiteral("Script Handler"), QString()))
{
    // The add methods append to paramLists().last(), which needs a non-empty list, so this one
    // must exist before a script runs.
    m_container->paramLists().append(
        VAZevir::ParameterList(QStringLiteral("customContainer"), true));
}

ZEFScriptParamContainer::~ZEFScriptParamContainer()
{
    if (m_owned)
        delete m_container;
}

// Ownership does not move with the pointer: without handOver() it dangles once this object is
// destroyed.
VAZevir::IParameterContainer *ZEFScriptParamContainer::parameterContainer() const
{
    return m_container;
}

void ZEFScriptParamContainer::createUIFromScript(QString code)
{
    // The guard outlives the engine, whose own contexts (global initialisers) it watches.
    const VEDoriro::ScriptRunGuard guard(ZEFScriptLimits::parameters());
    asIScriptEngine *engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (!engine)
        return;
    VEDoriro::ScriptRunGuard::configureEngine(engine);
    guard.guardEngineContexts(engine);
    engine->SetMessageCallback(
        asMETHOD(ZEFScriptParamContainer, scriptCallback), this, asCALL_THISCALL);
    RegisterStdString(engine);
    RegisterScriptMath(engine);
    RegisterScriptArray(engine, true);
    ZEFScriptInstance::registerScriptFunctions(engine);

    asIScriptModule *module = engine->GetModule("Module", asGM_ALWAYS_CREATE);
    const QByteArray source = code.toUtf8();
    module->AddScriptSection("script", source.constData(), static_cast<size_t>(source.size()));
    // A failed Build does not tell whether a global initialiser was stopped, so the count is
    // compared before and after: 3 then 4 means a run was stopped in between and gets its own
    // text, 3 and 3 leaves it at the compile errors that went through scriptCallback.
    const int stoppedBefore = VEDoriro::ScriptRunGuard::stoppedEngineRuns().count;
    if (module->Build() < 0) {
        const VEDoriro::ScriptRunGuard::StoppedEngineRuns stopped
            = VEDoriro::ScriptRunGuard::stoppedEngineRuns();
        if (stopped.count != stoppedBefore)
            emit scriptErrorText(QCoreApplication::translate("ZEFScriptParamContainer",
                "<font color='#ff0000'>Script Error</font>: Line %1, The script was stopped "
                "after running longer than %2 seconds.")
                                     .arg(stopped.row)
                                     .arg(stopped.limitSeconds));
        engine->ShutDownAndRelease();
        return;
    }
    // A script without a ZEFScript class is not reported here: factory stays null and the
    // container is left as it is.
    asITypeInfo *type = module->GetTypeInfoByName("ZEFScript");
    asIScriptFunction *factory = type
        ? type->GetFactoryByDecl(
            QStringLiteral("%1 @%1()").arg(QStringLiteral("ZEFScript")).toUtf8())
        : nullptr;
    if (factory) {
        asIScriptContext *context = engine->CreateContext();
        asIScriptObject *object = nullptr;
        if (context && context->Prepare(factory) >= 0) {
            // An outcome that is neither finished nor aborted sends no text and leaves object
            // null, which skips the method call.
            const VEDoriro::ScriptRunGuard::Result result = guard.execute(context);
            if (result.finished()) {
                // The context owns the returned handle and lets go of it when it is prepared again
                // below, so a reference is taken to keep the object alive for the method call.
                object = *static_cast<asIScriptObject **>(context->GetAddressOfReturnValue());
                if (object)
                    object->AddRef();
            } else if (result.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted) {
                emit scriptErrorText(QCoreApplication::translate("ZEFScriptParamContainer",
                    "<font color='#ff0000'>Script Error</font>: Line %1, The script was stopped "
                    "after running longer than %2 seconds.")
                                         .arg(context->GetLineNumber())
                                         .arg(result.limitSeconds));
            }
        }
        asIScriptFunction *method = object
            ? type->GetMethodByDecl("void onParameterContainer( ParameterContainer &container )")
            : nullptr;
        if (method && context->Prepare(method) >= 0) {
            context->SetObject(object);
            context->SetArgAddress(0, this);
            const VEDoriro::ScriptRunGuard::Result result = guard.execute(context);
            if (result.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted)
                emit scriptErrorText(QCoreApplication::translate("ZEFScriptParamContainer",
                    "<font color='#ff0000'>Script Error</font>: Line %1, The script was stopped "
                    "after running longer than %2 seconds.")
                                         .arg(context->GetLineNumber())
                                         .arg(result.limitSeconds));
        }
        // Teardown order matters: the context first drops what it still holds from the last call,
        // then the object's extra reference is given back, then the context goes, and the engine
        // they depend on is shut down last.
        if (context)
            context->Unprepare();
        if (object)
            object->Release();
        if (context)
            context->Release();
    }
    engine->ShutDownAndRelease();
}

void ZEFScriptParamContainer::scriptCallback(const asSMessageInfo *message, void *data)
{
    Q_UNUSED(data)
    if (!message || message->type != asMSGTYPE_ERROR)
        return;
    // The compiler's message is filled in last, so a %1 inside it is not taken for a placeholder.
    emit scriptErrorText(QCoreApplication::translate(
        "ZEFScriptParamContainer", "<font color='#ff0000'>Script Error</font>: Line %1, %2")
                             .arg(message->row)
                             .arg(QString::fromUtf8(message->message)));
}

void ZEFScriptParamContainer::addGroupBox(std::string id, std::string title)
{
    m_container->paramLists().last().parameters.append(
        new VAZevir::GroupBoxParameter(fromScript(id), fromScript(title), m_container, 1, false));
}

void ZEFScriptParamContainer::addIntParameter(
    std::string id, std::string title, int value, int min, int max)
{
    m_container->paramLists().last().parameters.append(new VAZevir::NumGroupParameter<int>(
        fromScript(id), fromScript(title), m_container, nullptr, 1, min, max, value, true, 5));
}

void ZEFScriptParamContainer::addFloatParameter(
    std::string id, std::string title, float value, float min, float max)
{
    m_container->paramLists().last().parameters.append(new VAZevir::NumGroupParameter<float>(
        fromScript(id), fromScript(title), m_container, nullptr, 1, min, max, value, true, 5));
}

void ZEFScriptParamContainer::addListParameter(
    std::string id, std::string title, ZEFListParameter *items)
{
    if (!items)
        return;
    // An empty list adds no parameter, yet the handle is still released below. Otherwise each item
    // gets its position as its number: "Soft", "Hard" become 0 and 1.
    if (!items->items.isEmpty()) {
        QList<VAZevir::ListItem *> list;
        for (int i = 0; i < items->items.size(); ++i)
            list.append(new VAZevir::ListItem(i, items->items.at(i)));
        m_container->paramLists().last().parameters.append(new VAZevir::ListParameter(
            fromScript(id), fromScript(title), m_container, nullptr, list, 0, 5));
        qDeleteAll(list);
    }
    items->release();
}

// A check box is an integer parameter with the range 0 to 1; defaultValue is passed on without
// being clamped here.
void ZEFScriptParamContainer::addCheckBoxParameter(
    std::string id, std::string title, int defaultValue)
{
    m_container->paramLists().last().parameters.append(new VAZevir::NumGroupParameter<int>(
        fromScript(id), fromScript(title), m_container, nullptr, 1, 0, 1, defaultValue, true, 1));
}

void ZEFScriptParamContainer::addColorParameter(
    std::string id, std::string title, ZEFScriptRgb *colour)
{
    // A null colour gives black and still adds the parameter, unlike a null list. Alpha is fixed
    // at 255. The components are read before release(), which may free the object.
    const int red = colour ? colour->red : 0;
    const int green = colour ? colour->green : 0;
    const int blue = colour ? colour->blue : 0;
    const VAZevir::Color value(red, green, blue, 255, 2.2f);
    m_container->paramLists().last().parameters.append(new VAZevir::ColorParameter(
        fromScript(id), fromScript(title), m_container, nullptr, value, 5));
    if (colour)
        colour->release();
}
