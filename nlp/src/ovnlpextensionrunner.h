#pragma once

#include "scriptrunguard.h"

#include <QList>
#include <QString>

#include <angelscript.h>

#include <functional>

class OVNLPExtension;

// Runs one method of a language extension's script class in a given engine: the class is compiled
// once into a module named after its class name (kept in the engine; a module whose build failed
// stays and is not built again), an object is made with the class's default factory and the method
// is called on it, both under VEDoriro::ScriptRunGuard. The parse's script host and the length-unit
// converter of the component builder share it; they word the outcome themselves.
//
// Downloaded code (the extension, or with imports resolved any extension it imports, marked
// downloaded by uuid) runs only while the user allows downloaded code; otherwise nothing is
// compiled or run and the outcome is Refused.
//
// Owns nothing; the engine and the extensions stay their owners'. Runs on the caller's thread.
class OVNLPExtensionRunner
{
public:
    // The code the module is built from when it does not exist yet: the extension's code as it
    // is, or with its "#import" directives resolved over the extension list.
    enum class CodeForm { Plain, ImportsResolved };

    enum class Outcome {
        NotRun, // no engine or no extension
        Refused, // downloaded code without the user's consent
        NoType, // the module has no type of the class name (also after a failed build)
        NoFactory,
        ConstructorFailed, // the factory did not finish (see run for why)
        NoMethod,
        MethodFailed, // the method did not finish (see run)
        Finished
    };

    struct Result
    {
        Outcome outcome = Outcome::NotRun;
        // The guarded run that did not finish (ConstructorFailed, MethodFailed), or, when the
        // build's global initialisers were stopped by the limit, that stop as an Aborted run.
        VEDoriro::ScriptRunGuard::Result run;
        // Whether a run was stopped by an exception or the limit (what hosts report).
        bool stopped() const
        {
            return run.outcome == VEDoriro::ScriptRunGuard::Outcome::Exception
                || run.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted;
        }
        bool aborted() const { return run.outcome == VEDoriro::ScriptRunGuard::Outcome::Aborted; }
    };

    // Sets the method's arguments on the prepared context, or reads its return value after it
    // finished.
    using ContextStep = std::function<void(AngelScript::asIScriptContext *)>;

    // Runs methodDeclaration of extension's class in engine with a limit of limitMilliseconds per
    // run (constructor and method each). extensions is the list imports are resolved over.
    // readResult is called only when the method finished.
    static Result run(AngelScript::asIScriptEngine *engine, OVNLPExtension *extension,
        const QList<OVNLPExtension *> &extensions, CodeForm form, const char *methodDeclaration,
        int limitMilliseconds, const ContextStep &setArguments, const ContextStep &readResult);

    // Whether running extension's code (with form ImportsResolved also the code of every
    // extension it imports, directly or through others) needs consent the user has not given.
    static bool refused(
        OVNLPExtension *extension, const QList<OVNLPExtension *> &extensions, CodeForm form);
};
