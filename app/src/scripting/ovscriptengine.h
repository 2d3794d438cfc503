#pragma once

#include "ovscript.h"

#include "scriptrunguard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

#include "angelscriptfwd.h"

class OVCore;

namespace LTNodes {
class NodeGraph;
}

namespace VAZevir {
class ParameterContainer;
}

namespace VEDoriro {
class VEDoriroCore;
class NGNodeGraph;
template<class Element>
class NGObjectList;
using NGNodeGraphList = NGObjectList<NGNodeGraph>;
class LoadTemplateCallback;
class GetTemplateCategoryListCallback;
} // namespace VEDoriro

class OVScriptEngine;
class OVScriptTool;

// The engine constructed last among the engines that still exist; null when there is none. The
// template host functions reach the engine of the script core they are given, and this one only
// when no live engine has that core. Not owned, not locked.
extern OVScriptEngine *scriptEnginePtr;

// The application's script host, one per application core (made by the core at its first use and
// deleted with it).
//
// It keeps the store of user scripts (the records of the storage folder's "scripts", which it
// owns), five shortcut slots in the settings, and one AngelScript engine with the object model's
// core and its own "ScriptContext" type (this object as scripts see it, also as the global g_ctx
// of each engine's scripts). It compiles a script after resolving its "#import " directives into
// one text of consecutive sections, and runs it as an executed script (onExecute), a parameter
// provider (onParameterContainer) or a shell command (onShellCmd), and makes the tools of Tool
// scripts (createToolInstance, OVScriptTool), every run under a wall-clock limit. Compile
// messages, script exceptions and stopped runs become coloured HTML lines in the error log and
// errorMessageAdded; printed texts go to the text log and textMessageAdded.
//
// Code of a downloaded record (ScriptConsent) is neither built nor run without the user's consent.
//
// Interface thread only; every script runs synchronously inside the call that starts it.
class OVScriptEngine : public QObject
{
    Q_OBJECT

public:
    // Reads the store, creates and sets up the script engine and the object-model core. The
    // current graph is the core's root scene graph; core may be null (no scene to reach).
    explicit OVScriptEngine(OVCore *core);
    ~OVScriptEngine() override;

    OVScriptEngine(const OVScriptEngine &) = delete;
    OVScriptEngine &operator=(const OVScriptEngine &) = delete;

    OVCore *core() const { return m_core; }
    AngelScript::asIScriptEngine *scriptEngine() const { return m_engine; }
    VEDoriro::VEDoriroCore *scriptCore() const { return m_scriptCore; }

    // --- Store and slots ---------------------------------------------------------------------

    // Appends the files of the storage folder's "scripts" (no links, no hidden files), sorted by
    // name ignoring case, as records named by their file name, leaving out the paint editor's
    // image-effect script nodes kept there (OVScriptFile::loadStored); an unreadable file gives an
    // empty record. Of two files whose names are one uuid in other letter case the newer version
    // is kept (at equal versions the file changed last), with a warning naming both files. The
    // store is not emptied first.
    void loadScripts();
    // The store takes the record.
    void addScript(OVScript *script);
    // Takes the record out of the store, removes its file (only under a script file uuid) and
    // forgets its downloaded mark; announces (scriptAboutToBeDeleted) and deletes the record.
    void deleteScript(OVScript *script);
    // Announces and deletes every record.
    void clear();
    int scriptCount() const { return m_scripts.size(); }
    OVScript *scriptAt(int i) const { return m_scripts.value(i); }
    QList<OVScript *> getScriptListOfType(OVScript::ScriptType type) const;
    // The first record of that uuid, compared without regard to letter case; null if none.
    OVScript *getScriptFromUuid(const QString &uuid) const;
    // Replaces the record of that uuid (in any letter case, if any; announced before it is
    // deleted) by a new one read from path, at the end of the store, and emits scriptUpdated. A
    // uuid that may not be a script file name installs nothing.
    void addUpdatedScript(const QString &uuid, const QString &path);
    void loadScriptFromFile(OVScript *script, const QString &path);
    // Writes the record to path (empty: its default path, only under a script file uuid); false
    // when nothing was written.
    bool saveScriptToFile(OVScript *script, const QString &path);

    // Slots 0 to 4 (-1: none), kept in the settings under "ScriptShortcut_" with the first
    // <slot> characters left out.
    static QString shortcutKey(int slot);
    OVScript *scriptForShortcut(int slot) const;
    int shortcutForScript(OVScript *script) const;
    void setScriptShortcut(OVScript *script, int slot);

    // --- Compiling and running ---------------------------------------------------------------

    // Empties both logs and the section lists and makes this engine's object-model core current.
    void clearLogs();
    // The code with its imports resolved, its sections appended to the section lists; import
    // warnings and errors go to the error log.
    QString preprocessor(const QString &sectionName, const QString &code);
    // The engine's message callback: errors and warnings as HTML lines naming section and line.
    void messageCallback(const AngelScript::asSMessageInfo *info);

    void onExecute(OVScript *script, VAZevir::ParameterContainer *container);
    void onParameterContainer(OVScript *script, VAZevir::ParameterContainer *container);
    // A new tool (the caller owns it; never null) holding a new instance of the script's class,
    // made in the tool's own context, with the class's tool methods. Without an instance (the
    // build or the factory failed, no such class, a null script) every operation of the tool
    // does nothing. A script marked downloaded is not built while downloaded code is not
    // allowed; its tool reports the refusal at its first call.
    OVScriptTool *createToolInstance(OVScript *script);
    // Whether a script tool whose onSupportsContext answered supportsContext is listed under the
    // built-in tool category: only a category "WorkMode.<mode>" with a mode, named in the text
    // with its letter case ("Vertex Face" names "WorkMode.Vertex" and "WorkMode.Face").
    static bool toolSupportsWorkMode(const QString &supportsContext, const QString &category);
    // Lets every Include script describe its functions to the shell.
    void registerShellMode();
    // Builds the code as it is and runs its "void registerFunctions( void )"; true when it ran
    // through.
    bool onIncludeInfo(const QString &code);
    // Runs one shell line with the Include scripts' functions; true when it ran through.
    bool onShellCmd(const QString &command);
    // The global functions and the class's methods the code declares; no function of it is
    // called, but the build runs its global initialisers, so that downloaded code is not built
    // without consent (the setting alone; nothing is asked): neither imported records marked
    // downloaded nor code that came with the item of originUuid (a template's), when that is
    // marked downloaded. Nothing is returned then.
    QStringList getScriptFunctions(const QString &name, const QString &className,
        const QString &code, const QString &originUuid = QString());
    QStringList getScriptFunctions(OVScript *script);

    // --- Templates (ovscriptengine_templates.cpp) ----------------------------------------------

    // Loads an object (object true) or material template of the core's store into graph and
    // returns the graph the load made there, or null (no template chosen, no store, the file
    // missing or unreadable). name is a uuid (any letter case) or a name or alternative name;
    // among several name matches the year (-1: the current year) picks those in their time
    // range (none: the first match), then style and tags score (only lower-case arguments can
    // match the templates' lower-case lists), and a tie is drawn at random. The loaded graph
    // records the template's uuid under "basedOnTemplateUuid" in its aux data; the core's next
    // update makes its scene object. The script core and the adjectives have no effect.
    LTNodes::NodeGraph *loadTemplate(const VEDoriro::VEDoriroCore *core, bool object,
        LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
        const QString &tags, const QString &adjectives);
    // The uuids, in store order, of the templates of the category (ignoring case) and, unless
    // subCategory is empty, of the sub-category (ignoring case). The script core, style and tags
    // have no effect.
    QStringList getTemplateCategoryList(const VEDoriro::VEDoriroCore *core, bool object,
        const QString &category, const QString &subCategory, const QString &style,
        const QString &tags);

    // Registers "ScriptContext" and g_ctx (bound to this engine) with the engine.
    void registerScriptFunctions(AngelScript::asIScriptEngine *engine);

    // The wall-clock limit of every script run, in milliseconds (30 s unless set).
    void setRunLimit(int milliseconds) { m_runGuard.setLimit(milliseconds); }
    int runLimit() const { return m_runGuard.limit(); }

    const QString &errorLog() const { return m_errorLog; }
    // Says in the error log (and errorMessageAdded) that the downloaded code of the named script
    // was not run, as the user did not allow it.
    void reportRefusal(const QString &scriptName);
    const QString &textLog() const { return m_textLog; }
    const QList<int> &sectionLineCounts() const { return m_sectionLineCounts; }
    const QStringList &sectionNames() const { return m_sectionNames; }

    // --- The script context ------------------------------------------------------------------

    void print(const std::string &text);
    // New wrappers (the caller holds the one reference); null without a scene.
    VEDoriro::NGNodeGraph *rootGraph();
    // The graph of the current graph uid; the root graph (which becomes current) once that
    // graph is gone.
    VEDoriro::NGNodeGraph *current();
    // Takes the handle's reference.
    void setCurrent(VEDoriro::NGNodeGraph *graph);
    VEDoriro::NGNodeGraphList *selected();
    void registerFunctionDesc(std::string description, std::string text);
    void registerMacro(std::string macro, std::string text);
    float randomFloat(float a, float b);
    int randomInt(int a, int b);
    int year() const { return m_year; }
    void setYear(int year) { m_year = year; }
    // The engine is never created or freed by scripts.
    void addRef() { }
    void release() { }

signals:
    void scriptUpdated(OVScript *script);
    // The record is out of the store and is deleted as soon as the receivers return: every list
    // of scripts drops its row of it here. Emitted by deleteScript, by addUpdatedScript for the
    // record it replaces and by clear (and so by the engine's destructor).
    void scriptAboutToBeDeleted(OVScript *script);
    void errorMessageAdded(QString message);
    void textMessageAdded(QString message);
    void regFunctionDesc(QString description, QString text);
    void regMacro(QString macro, QString text);

public slots:
    // Writes the text as a warning to the message log.
    void toolPrint(const QString &text);

private:
    friend class OVScriptTool;
    // One build's text and the records it imports, in import order.
    // Gives a record read from the store's file of that uuid that uuid again when the file
    // named another.
    static void keepStoredUuid(OVScript *script, const QString &uuid);

    LTNodes::NodeGraph *sceneRoot() const;

    struct Build
    {
        QString text;
        QList<const OVScript *> records;
    };

    // Resolves the imports of code into build; false when the build must stop (too many
    // imports).
    bool resolveImports(const QString &sectionName, const QString &code, Build &build);
    // How consentGiven decides: Ask (the consent check, which may ask the user; a refusal is
    // reported with the refusal text), AskQuietly (the same, the caller reports), SettingOnly
    // (nothing is asked or reported: only the consent setting counts, for the builds that list
    // a script's symbols, so that showing a downloaded script neither asks nor reads as an
    // error that keeps it from being executed).
    enum class Consent { Ask, AskQuietly, SettingOnly };
    // Whether the build of main (may be null) with its imports may go on: downloaded records
    // need the user's consent.
    bool consentGiven(const OVScript *main, const Build &build, Consent consent = Consent::Ask);
    // The first record of the build marked downloaded (the main script first); null if none.
    static const OVScript *downloadedRecord(const OVScript *main, const Build &build);
    void addMessage(const QString &text);
    // Section name and line of a row of the text being compiled.
    void locateRow(int row, QString *section, int *line) const;
    static void locateRow(int row, const QList<int> &lineCounts, const QStringList &names,
        QString *section, int *line);
    // A new module of that name with the text as its one section, built (its global
    // initialisers run under the limit); null when the build failed.
    AngelScript::asIScriptModule *buildModule(const char *name, const QByteArray &text);
    // Reports what ended a run on a row of the text being compiled (or of the build whose
    // sections are given).
    void addRunError(int row, const QString &what);
    void addRunError(
        int row, const QString &what, const QList<int> &lineCounts, const QStringList &names);
    static QString stoppedText(double limitSeconds);
    // Runs the prepared context under the limit; reports an exception or a stopped run.
    bool runGuarded(AngelScript::asIScriptContext *context);
    // The same, naming the sections of another build (a script tool's).
    bool runGuarded(AngelScript::asIScriptContext *context, const QList<int> &lineCounts,
        const QStringList &names);
    // Builds the script's class and gives the tool its instance, methods and sections.
    void instantiateTool(OVScriptTool *tool, const OVScript *script);
    // The script object of the module's class of that name, made by its factory "<name> @<name>()"
    // under the limit, with one reference for the caller, who also takes the factory's context
    // (kept prepared, holding the returned handle). Null, with nothing to release, when the class
    // or its factory is missing or the factory did not finish.
    AngelScript::asIScriptObject *createScriptObject(AngelScript::asIScriptModule *module,
        const QString &className, AngelScript::asITypeInfo **type,
        AngelScript::asIScriptContext **factoryContext);
    void runScriptMethod(OVScript *script, VAZevir::ParameterContainer *container,
        const char *moduleName, const char *methodDeclaration);
    static QStringList declarations(
        AngelScript::asIScriptModule *module, const QString &className, bool lookUpClass);

    OVCore *m_core;
    AngelScript::asIScriptEngine *m_engine = nullptr;
    VEDoriro::VEDoriroCore *m_scriptCore = nullptr;
    QList<OVScript *> m_scripts;
    QString m_errorLog;
    QString m_textLog;
    int m_currentGraphUid = 0;
    int m_randomCounter = 0;
    QList<int> m_sectionLineCounts;
    QStringList m_sectionNames;
    VEDoriro::LoadTemplateCallback *m_loadTemplate = nullptr;
    VEDoriro::GetTemplateCategoryListCallback *m_templateCategoryList = nullptr;
    int m_year = 0;
    // What this engine's g_ctx holds: the engine itself, put back before every run so that a
    // script that assigned the handle cannot cut the next one off.
    OVScriptEngine *m_self = this;
    VEDoriro::ScriptRunGuard m_runGuard;
};

Q_DECLARE_METATYPE(OVScript *)
