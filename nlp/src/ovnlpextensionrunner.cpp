#include "ovnlpextensionrunner.h"

#include "ovnlpextension.h"
#include "ovnlputilities.h"

#include "scriptconsent.h"

#include <QByteArray>
#include <QSet>

#include <utility>

#include <angelscript.h>

using namespace AngelScript;

namespace {

// Whether the extension's code may not run (asking the user when it was downloaded).
bool refusedByConsent(const OVNLPExtension *extension)
{
    return !VEDoriro::ScriptConsent::mayRun(extension->uuid(), extension->name());
}

} // namespace

bool OVNLPExtensionRunner::refused(
    OVNLPExtension *extension, const QList<OVNLPExtension *> &extensions, CodeForm form)
{
    if (!extension || VEDoriro::ScriptConsent::downloadedCodeAllowed())
        return false;
    if (refusedByConsent(extension))
        return true;
    if (form != CodeForm::ImportsResolved)
        return false;
    // Exactly the classes the preprocessor expands when the module is built, directives that
    // form only once another is cut out included.
    QList<OVNLPExtension *> list = extensions;
    QStringList imported;
    OVNLPUtilities::extensionPreprocessor(extension, list, &imported);
    for (OVNLPExtension *candidate : extensions) {
        if (candidate && imported.contains(candidate->className()) && refusedByConsent(candidate))
            return true;
    }
    return false;
}

OVNLPExtensionRunner::Result OVNLPExtensionRunner::run(asIScriptEngine *engine,
    OVNLPExtension *extension, const QList<OVNLPExtension *> &extensions, CodeForm form,
    const char *methodDeclaration, int limitMilliseconds, const ContextStep &setArguments,
    const ContextStep &readResult, Cache *cache)
{
    Result result;
    if (!engine || !extension)
        return result;
    const Cache::Key key(extension, methodDeclaration);
    Cache::Entry found = cache ? cache->find(key) : Cache::Entry();
    if (!found.type) {
        found = resolve(engine, extension, extensions, form, methodDeclaration,
            extension->className().toLatin1(), result);
    }
    if (!found.type || !found.factory)
        return result;
    if (cache && found.method && !cache->entries.contains(key))
        cache->entries.insert(key, found);
    call(engine, found, limitMilliseconds, setArguments, readResult, cache, result);
    return result;
}

void OVNLPExtensionRunner::Cache::releaseSpareContext()
{
    if (spareContext)
        spareContext->Release();
    spareContext = nullptr;
}

OVNLPExtensionRunner::Cache::Entry OVNLPExtensionRunner::resolve(asIScriptEngine *engine,
    OVNLPExtension *extension, const QList<OVNLPExtension *> &extensions, CodeForm form,
    const char *methodDeclaration, const QByteArray &className, Result &result)
{
    Cache::Entry found;
    if (refused(extension, extensions, form)) {
        result.outcome = Outcome::Refused;
        return found;
    }

    asIScriptModule *module = engine->GetModule(className.constData(), asGM_ONLY_IF_EXISTS);
    if (!module) {
        QList<OVNLPExtension *> list = extensions;
        const QByteArray code = (form == CodeForm::ImportsResolved
                ? OVNLPUtilities::extensionPreprocessor(extension, list)
                : extension->code())
                                    .toUtf8();
        module = engine->GetModule(className.constData(), asGM_ALWAYS_CREATE);
        module->AddScriptSection("script", code.constData(), size_t(code.size()), 0);
        // A failed build keeps its module, so the class is not built again. Global initialisers
        // run on contexts the engine hands out; a host that guards them learns of a stop here.
        const int stopsBefore = VEDoriro::ScriptRunGuard::stoppedEngineRuns().count;
        const int built = module->Build();
        const VEDoriro::ScriptRunGuard::StoppedEngineRuns stops
            = VEDoriro::ScriptRunGuard::stoppedEngineRuns();
        if (built == asINIT_GLOBAL_VARS_FAILED && stops.count != stopsBefore) {
            // The limit stopped an initialiser: the class never runs on half-made globals. The
            // module goes, so that no later run finds it built.
            result.run.outcome = VEDoriro::ScriptRunGuard::Outcome::Aborted;
            result.run.row = stops.row;
            result.run.limitSeconds = stops.limitSeconds;
            result.outcome = Outcome::NoType;
            module->Discard();
            return found;
        }
    }

    found.type = engine->GetTypeInfoById(module->GetTypeIdByDecl(className.constData()));
    if (!found.type) {
        result.outcome = Outcome::NoType;
        return found;
    }
    const QByteArray factoryDeclaration
        = QStringLiteral("%1 @%1()").arg(QString::fromLatin1(className)).toLatin1();
    found.factory = found.type->GetFactoryByDecl(factoryDeclaration.constData());
    if (!found.factory)
        result.outcome = Outcome::NoFactory;
    found.method = found.type->GetMethodByDecl(methodDeclaration, true);
    return found;
}

void OVNLPExtensionRunner::call(asIScriptEngine *engine, const Cache::Entry &found,
    int limitMilliseconds, const ContextStep &setArguments, const ContextStep &readResult,
    Cache *cache, Result &result)
{
    const VEDoriro::ScriptRunGuard guard(limitMilliseconds);
    asIScriptContext *context = nullptr;
    if (cache && cache->spareContext)
        std::swap(context, cache->spareContext);
    else
        context = engine->CreateContext();
    if (!context)
        return;
    // An unprepared context holds no function, object or argument of this run, so it can serve
    // the next one; a nested run may have put one back meanwhile, then this one goes.
    auto done = [cache](asIScriptContext *used) {
        if (cache && !cache->spareContext && used->Unprepare() >= 0)
            cache->spareContext = used;
        else
            used->Release();
    };
    asIScriptObject *object = nullptr;
    if (context->Prepare(found.factory) >= 0) {
        const VEDoriro::ScriptRunGuard::Result constructed = guard.execute(context);
        if (constructed.finished()) {
            object = *static_cast<asIScriptObject **>(context->GetAddressOfReturnValue());
            if (object)
                object->AddRef();
        } else {
            result.run = constructed;
        }
    }
    if (!object) {
        done(context);
        result.outcome = Outcome::ConstructorFailed;
        return;
    }

    if (!found.method) {
        result.outcome = Outcome::NoMethod;
    } else if (context->Prepare(found.method) < 0) {
        result.outcome = Outcome::MethodFailed;
    } else {
        if (setArguments)
            setArguments(context);
        context->SetObject(object);
        const VEDoriro::ScriptRunGuard::Result ran = guard.execute(context);
        if (ran.finished()) {
            result.outcome = Outcome::Finished;
            if (readResult)
                readResult(context);
        } else {
            result.outcome = Outcome::MethodFailed;
            result.run = ran;
        }
    }
    object->Release();
    done(context);
}
