#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "angelscriptfwd.h"

#include "ovnlpextensionrunner.h"
#include "scriptrunguard.h"

#include <QPointer>

#include <functional>
#include <string>

class LTNGObject;
class OVNLPExpResult;
class OVNLPExpression;
class OVNLPExtension;
class OVNLPExtensionEngine;
class OVNLPInstance;
class OVNLPNoun;

namespace LTNodes {
class NodeGraph;
}

namespace VEDoriro {
class VEDoriroCore;
class LoadTemplateCallback;
class GetTemplateCategoryListCallback;
} // namespace VEDoriro

// The script host of one parse: an AngelScript engine of its own holding the script object model
// and the parse API (the types "BBox", "Vector", "Noun", "ExpResult", "Expression", "Transform",
// "Object", "InstanceContext", "Instance" and the global "Instance @g_ctx"), in which the parse
// runs its language extensions, template instance scripts, adjective scripts and the script
// blocks of its text. The same API without the global is registered into the application's
// script engine. ovnlpscript.cpp holds the host and its template requests, ovnlpscript_api.cpp
// the registration of the API, ovnlpscript_entries.cpp the entry points that compile and run
// scripts.
//
// Ownership: a member of its parse instance, made and destroyed with it; it owns its engine, the
// script object model's core made for that engine and the two template-request holders. Every
// script run goes through VEDoriro::ScriptRunGuard with the host's time budget; downloaded code
// runs only with the user's consent (VEDoriro::ScriptConsent).
//
// Threading: interface thread only. The host keeps process-wide pointers to the parse under way
// (the instance "g_ctx" reads, the host template requests reach, the object model's current
// core), so scripts of one parse run at a time; a host puts back, when destroyed, the pointers
// that were current when it was made (the outer parse of a nested template parse).
class OVNLPScript
{
public:
    explicit OVNLPScript(OVNLPInstance *instance);
    ~OVNLPScript();

    // Shuts the engine down and releases it: the scripts' module globals are destroyed (their
    // script destructors run, with "g_ctx" reading this host's parse) while the parse is still
    // whole. The parse calls it first thing when it is destroyed; afterwards engine() is null
    // and nothing runs. A second call does nothing.
    void shutDown();

    OVNLPScript(const OVNLPScript &) = delete;
    OVNLPScript &operator=(const OVNLPScript &) = delete;

    // Registers the nine parse types and their members on engine, which must already know
    // "NodeGraph", "NodeGraphList" and "string"; with registerGlobalContext also "Instance @g_ctx".
    // A registration the engine rejects is logged.
    static void registerScriptFunctions(
        AngelScript::asIScriptEngine *engine, bool registerGlobalContext);

    // The wall-clock limit of every script run of a host, in milliseconds (10 s unless a test
    // sets another).
    static void setTimeBudget(int milliseconds);
    static int timeBudget();

    AngelScript::asIScriptEngine *engine() const { return m_engine; }
    VEDoriro::VEDoriroCore *scriptCore() const { return m_core; }
    OVNLPInstance *instance() const { return m_instance; }

    // --- Template requests of the script object model (ovnlpscript.cpp) ------------------------

    // The graph of the template chosen by uuid or name (by time range, style and tag words and at
    // random among several), loaded into graph and given a scene object; null when none matches
    // or the file does not load.
    LTNodes::NodeGraph *loadTemplate(bool isObject, LTNodes::NodeGraph *graph, QString nameOrUuid,
        int year, QString style, QString tags, QString adjectives);
    // The uuids of the templates of the category (and sub-category, when not empty).
    QStringList getTemplateCategoryList(bool isObject, QString category, QString subCategory);

    // --- Entry points (ovnlpscript_entries.cpp) ------------------------------------------------

    // Lets the direction extension of word fill the result's vector; left alone when none does.
    void executeDirectionVector(OVNLPInstance *instance, QString word, OVNLPExpResult *result);
    // The value in metres of value given in the unit word; 0 when nothing runs.
    float executeLengthUnitConversion(QString word, float value);
    // Runs the interface extension of the expression on the object (none: an empty graph).
    // False when the class exists without the method, true otherwise.
    bool executeInterface(OVNLPExpression *expression, OVNLPInstance *instance, LTNGObject *object);
    // The adjective script attributes: a transform script and a node-graph script on an object.
    // originTemplateUuid names the template whose adjective holds the script; the code runs only
    // when that template may run code. Empty (origin unknown): the object's template decides.
    void executeTransformScriptAttribute(OVNLPInstance *instance, LTNGObject *object, QString code,
        const QString &originTemplateUuid = QString());
    void executeNodeGraphScriptAttribute(OVNLPInstance *instance, LTNGObject *object, QString code,
        const QString &originTemplateUuid = QString());
    // The instance script of the noun's template, filling graph (null: a new sub-graph of the root
    // scene graph); returns the graph.
    LTNodes::NodeGraph *executeInstanceScript(
        OVNLPInstance *instance, OVNLPNoun *noun, LTNodes::NodeGraph *graph);
    // The instance text of the noun's template, run as a script that sets the noun context's
    // language.
    void executeInstanceTextScript(OVNLPInstance *instance, OVNLPNoun *noun);
    // The body of the script made from a text with embedded script blocks.
    QString embeddedScriptParser(QString text);
    // The text the script made from body returns; empty when nothing runs.
    QString executeUserScript(OVNLPInstance *instance, QString body);

    // --- Noun relationships (ovnlpscript_relations.cpp) ----------------------------------------

    // Runs the "Noun...Noun" extension of expression for noun and its right noun: embeds noun's
    // objects in the right noun's object (not for "facing" and "looking at"), lets the class's
    // positionDependency choose the coordinates that follow the right noun (not in looking-at
    // mode), then runs the default-position entry of noun's template's position modifier, with
    // noun in looking-at mode when lookingAtMode is on. A side relation
    // (OVNLPExtensionEngine::isSideRelation) run on a noun of position modifier 0 that an earlier
    // relation placed (OVNLPNoun::placedByRelation) keeps the noun's height and, when it is
    // embedded already, the object it is embedded in. False when the class has no such entry (an
    // error text says so), true otherwise.
    bool executeNounXXXNounDirection(OVNLPExpression *expression, OVNLPInstance *instance,
        OVNLPNoun *noun, OVNLPNoun *rightNoun, bool lookingAtMode);

    // --- Noun modifiers and object distributions (ovnlpscript_modifiers.cpp) ------------------

    // Runs "modify" of the extension's class on expression; before the call every object of the
    // expression's nouns is marked "NounModifier" with the extension's uuid, unless the
    // expression's extension is named "change".
    void executeNounModifier(
        OVNLPInstance *instance, OVNLPExtension *extension, OVNLPExpression *expression);
    // Runs "distribute" of the last distribution extension declaring the expression's text on
    // noun, after marking its objects "ObjectDistribution" with that extension's uuid; nothing
    // runs when no extension declares it.
    void executeObjectDistribution(
        OVNLPInstance *instance, OVNLPNoun *noun, OVNLPExpression *expression);

private:
    OVNLPInstance *m_instance;
    AngelScript::asIScriptEngine *m_engine = nullptr;
    VEDoriro::VEDoriroCore *m_core = nullptr;
    VEDoriro::LoadTemplateCallback *m_loadTemplateCallback = nullptr;
    VEDoriro::GetTemplateCategoryListCallback *m_categoryListCallback = nullptr;
    // The process-wide pointers current when the host was made, put back when it goes.
    OVNLPInstance *m_previousInstance = nullptr;
    OVNLPScript *m_previousScript = nullptr;
    VEDoriro::VEDoriroCore *m_previousCore = nullptr;
    // The same core, watched: a core that went meanwhile is not put back.
    QPointer<VEDoriro::VEDoriroCore> m_previousCoreWatch;
    // Watches the contexts the engine hands out by itself; made before the engine and destroyed
    // after it is released.
    VEDoriro::ScriptRunGuard m_engineGuard;
    // Extension classes (by class name) whose run was stopped by the time budget in this parse;
    // they are not run again.
    QSet<QString> m_abortedClasses;
    // Downloaded extension classes refused in this parse (reported once, not tried again).
    QSet<QString> m_refusedClasses;
    // The classes that ran in this host's engine, with their functions looked up (and consent
    // settled: the settings do not change while a parse runs), valid while the extension list
    // is the one they ran with.
    OVNLPExtensionRunner::Cache m_runnerCache;
    QList<OVNLPExtension *> m_runnerCacheList;
    // The extension found for a word (by type, -1 any; null: none), valid while the extension
    // list is the one they were found in.
    QHash<QPair<int, QString>, OVNLPExtension *> m_wordExtensions;
    QList<OVNLPExtension *> m_wordExtensionsList;
    // The word found last, for a run of lookups of one word (-2: none).
    int m_lastWordType = -2;
    QString m_lastWord;
    OVNLPExtension *m_lastWordExtension = nullptr;
    OVNLPExtension *extensionForWord(OVNLPExtensionEngine *engine, const QString &word, int type);
    void remember(int type, const QString &word, OVNLPExtension *extension);

    // Runs the declared method of the extension's class in the host's engine (the class built
    // with or without its imports resolved when first needed), reporting a refusal, exception or
    // stop to instance; classes aborted or refused before in this parse do not run.
    OVNLPExtensionRunner::Result runExtension(OVNLPInstance *instance, OVNLPExtension *extension,
        bool resolveImports, const char *declaration,
        const std::function<void(AngelScript::asIScriptContext *)> &setArguments,
        const std::function<void(AngelScript::asIScriptContext *)> &readResult);
    // Makes this host the one the object model's template requests reach (its core current).
    void makeCurrent();
};
