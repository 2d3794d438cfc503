#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include "angelscriptfwd.h"

class OVScript;
class OVScriptEngine;

namespace VAZevir {
class IParameterContainer;
}

// A modelling tool written as a Tool script: one instance of the script's class, with the
// context it was made in, and the undo command that the tool browser pushes after an apply.
//
// Made by OVScriptEngine::createToolInstance. A tool that is never pushed belongs to its maker;
// once pushed, the undo stack owns it and deletes it. The tool owns its context and one
// reference of its script object and releases both with itself, so it must go before the engine
// (the core deletes its undo stack before its engine); the module it built goes with it too,
// unless a later build has replaced it (the tool browser's listing makes and deletes a tool of
// every Tool script at each selection). The script record is not owned and is not read after the
// tool was made: the store may delete it while the tool is on the stack.
//
// Every method runs in the tool's own context under the engine's run limit; an exception or a
// stopped run is reported as the engine reports it (error log and errorMessageAdded) and the two
// text operations then answer "". What the script prints, and every message, also goes to the
// warning log while a method runs. A tool whose script did not build, or whose class lacks a
// method, does nothing for that method (not even the core update of undo and redo). A tool of a
// script marked downloaded runs nothing while downloaded code is not allowed and reports the
// refusal at its first call.
//
// Interface thread only; the script runs synchronously inside the operation. A call that comes
// while one of the tool's methods is still running does nothing.
class OVScriptTool : public QObject, public QUndoCommand
{
    Q_OBJECT

public:
    // Neither base has a parent; no instance yet.
    OVScriptTool(OVScriptEngine *engine, OVScript *script);
    ~OVScriptTool() override;

    OVScriptTool(const OVScriptTool &) = delete;
    OVScriptTool &operator=(const OVScriptTool &) = delete;

    OVScript *script() const { return m_script; }
    OVScriptEngine *engine() const { return m_engine; }
    // False when the script did not build (or was not built, for want of consent).
    bool hasInstance() const { return m_context && m_object; }

    // What the script's "string onCategory( void )" returns; "" without it.
    QString onCategory();
    // What the script's "string onSupportsContext( ScriptContext &ctx )" returns; "" without it.
    QString onSupportsContext();
    // Runs "void onApplyContext( ScriptContext &ctx, ParameterContainer &pc )" with the
    // container (not taken), after clearing the engine's logs.
    void onApplyContext(VAZevir::IParameterContainer *container);

    // Run "void onUndo( void )" and "void onRedo( void )", then update the core.
    void undo() override;
    void redo() override;

public slots:
    // Writes the text as a warning to the message log.
    void print(const QString &text);

private:
    friend class OVScriptEngine;

    // True when method may run now. Reports the refusal of a downloaded script's tool once.
    bool mayRun(AngelScript::asIScriptFunction *method);
    // Prepares the context with method on the object, lets setArguments fill the arguments and
    // runs it under the engine's guard; true when it ran through.
    template<class SetArguments>
    bool call(AngelScript::asIScriptFunction *method, SetArguments setArguments);
    // Runs a "string f(...)" method; "" when it did not run through.
    template<class SetArguments>
    QString callText(AngelScript::asIScriptFunction *method, SetArguments setArguments);

    OVScript *m_script;
    OVScriptEngine *m_engine;
    AngelScript::asIScriptContext *m_context = nullptr;
    AngelScript::asIScriptObject *m_object = nullptr;
    // The module this tool's build made, under its name; compared, never read, at the end.
    AngelScript::asIScriptModule *m_module = nullptr;
    QByteArray m_moduleName;
    AngelScript::asIScriptFunction *m_onCategory = nullptr;
    AngelScript::asIScriptFunction *m_onSupportsContext = nullptr;
    AngelScript::asIScriptFunction *m_onRedo = nullptr;
    AngelScript::asIScriptFunction *m_onUndo = nullptr;
    AngelScript::asIScriptFunction *m_onApplyContext = nullptr;
    // The sections of the text the class was built from, so that a message names the section
    // and line after other builds have replaced the engine's section lists.
    QList<int> m_sectionLineCounts;
    QStringList m_sectionNames;
    // The record of the build marked downloaded (empty: none), and whether its refusal was
    // reported by this tool.
    QString m_downloadedName;
    bool m_refusalReported = false;
    // The user let this tool's downloaded code run once (not for all downloaded code).
    bool m_allowedOnce = false;
};
