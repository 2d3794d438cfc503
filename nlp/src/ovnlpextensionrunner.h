#pragma once

#include "scriptrunguard.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "angelscriptfwd.h"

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

    // What a host that keeps its engine for a while (the parse's host, for the parse) remembers
    // between runs, so that a class already built is run without looking its type, factory and
    // method up again and without reading the consent settings again: per class name and method
    // declaration, the functions found once consent was settled. Only for one engine and one
    // extension list: an entry of an extension that has gone must not be used. It also keeps one
    // unprepared context of the engine between runs, so that a run does not make a context of
    // its own (runs nested inside a run make theirs); the host releases it with
    // releaseSpareContext before the engine goes.
    struct Cache
    {
        struct Entry
        {
            AngelScript::asITypeInfo *type = nullptr;
            AngelScript::asIScriptFunction *factory = nullptr;
            AngelScript::asIScriptFunction *method = nullptr;
        };
        // By extension and method declaration (a literal of the caller's: compared by address).
        using Key = QPair<const OVNLPExtension *, const char *>;
        QHash<Key, Entry> entries;
        // The entry used last (a parse converts many lengths of one unit in a row).
        Key lastKey {nullptr, nullptr};
        Entry last;
        // The entry of key, or an empty one.
        Entry find(const Key &key)
        {
            if (key != lastKey) {
                const Entry found = entries.value(key);
                if (!found.type)
                    return found;
                lastKey = key;
                last = found;
            }
            return last;
        }
        // Forgets the entries; the spare context stays.
        void clear()
        {
            entries.clear();
            lastKey = Key(nullptr, nullptr);
            last = Entry();
        }
        AngelScript::asIScriptContext *spareContext = nullptr;
        void releaseSpareContext();
    };

    // Sets the method's arguments on the prepared context, or reads its return value after it
    // finished.
    using ContextStep = std::function<void(AngelScript::asIScriptContext *)>;

    // Runs methodDeclaration of extension's class in engine with a limit of limitMilliseconds per
    // run (constructor and method each). extensions is the list imports are resolved over.
    // readResult is called only when the method finished. cache (may be null) keeps what was
    // looked up for a class that ran; a class in it runs without the consent check, which its
    // first run in the cache passed.
    static Result run(AngelScript::asIScriptEngine *engine, OVNLPExtension *extension,
        const QList<OVNLPExtension *> &extensions, CodeForm form, const char *methodDeclaration,
        int limitMilliseconds, const ContextStep &setArguments, const ContextStep &readResult,
        Cache *cache = nullptr);

    // Whether running extension's code (with form ImportsResolved also the code of every
    // extension it imports, directly or through others) needs consent the user has not given.
    static bool refused(
        OVNLPExtension *extension, const QList<OVNLPExtension *> &extensions, CodeForm form);

private:
    // Builds the class's module when the engine has none and looks up its type, factory and
    // method; result says what is missing (or Refused, with nothing built). A build whose global
    // initialisers the limit stopped leaves no module and finds nothing: NoType, with the stop as
    // an Aborted run.
    static Cache::Entry resolve(AngelScript::asIScriptEngine *engine, OVNLPExtension *extension,
        const QList<OVNLPExtension *> &extensions, CodeForm form, const char *methodDeclaration,
        const QByteArray &className, Result &result);
    // Makes the object with the factory and calls the method on it, in one context (the cache's
    // spare one, when it has one).
    static void call(AngelScript::asIScriptEngine *engine, const Cache::Entry &found,
        int limitMilliseconds, const ContextStep &setArguments, const ContextStep &readResult,
        Cache *cache, Result &result);
};
