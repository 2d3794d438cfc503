#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

#include "angelscriptfwd.h"

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The script object model: the script-visible wrappers of node graphs, nodes, terminals,
// parameter containers, meshes and small values, registered with an AngelScript engine under
// fixed script names. Every wrapper is a reference type with an int count that starts at 1; a
// returned handle carries one reference. Everything here runs on the interface thread.
namespace VEDoriro {

class VEDoriroCore;
class PrintTextCallback;
class LoadTemplateCallback;
class GetTemplateCategoryListCallback;

// The core made current last (by construction or setRef); null before the first core and after
// the current core is destroyed. Not owned, not locked.
extern VEDoriroCore *g_scriptCore;

// The root of the object model, one per script host (the application's script engine, the
// text-to-scene extension host, the component builder), beside the host's own script engine. It
// registers the object model with an engine, carries the host's callbacks (print a text, load a
// template, list the templates of a category) and turns script-requested removals into signals,
// so that the host can let go of a node or graph before it goes.
//
// The callback holders are not owned; a holder installs itself in its core when it is made.
class VEDoriroCore : public QObject
{
    Q_OBJECT

public:
    // Sets no holders and makes the new core current.
    VEDoriroCore();
    // Clears g_scriptCore when it names this core.
    ~VEDoriroCore() override;

    // Makes this core current.
    void setRef();

    // Registers the object model's types and members with the engine, in a fixed order, and
    // stores this core as the engine's user data (see currentCore). Results are not checked:
    // the engine reports a refused declaration through the host's message callback.
    void registerScriptFunctions(AngelScript::asIScriptEngine *engine);

    void setPrintTextCallback(PrintTextCallback *callback);
    void setLoadTemplateCallback(LoadTemplateCallback *callback);
    void setGetTemplateCategoryListCallback(GetTemplateCategoryListCallback *callback);
    LoadTemplateCallback *loadTemplateCallback() const { return m_loadTemplate; }
    GetTemplateCategoryListCallback *getTemplateCategoryListCallback() const
    {
        return m_getTemplateCategoryList;
    }

    // The engine's message callback: an error message becomes "Script Error: Line <row>,
    // <message>" for the print-text callback; warnings and informations give nothing.
    void scriptCallback(const AngelScript::asSMessageInfo *info);
    // The script-side print: hands the text to the print-text callback.
    void print(const std::string &text);

    // The template operations of the node-graph wrapper call these. Without the holder they need
    // they load nothing (null) and list nothing (an empty list).
    LTNodes::NodeGraph *loadTemplate(bool object, LTNodes::NodeGraph *graph, const QString &name,
        int year, const QString &style, const QString &tags, const QString &adjectives) const;
    QStringList templateCategoryList(const QString &category, const QString &subCategory,
        const QString &style, const QString &tags) const;

    // The script type's reference behaviours: the host owns the core, scripts never free it.
    void addRef() { }
    void release() { }

    void sendNodeAboutToBeRemoved(LTNodes::Node *node);
    void sendGraphAboutToBeRemoved(LTNodes::NodeGraph *graph);

signals:
    void nodeAboutToBeRemoved(LTNodes::Node *node);
    void graphAboutToBeRemoved(LTNodes::NodeGraph *graph);

private:
    PrintTextCallback *m_printText = nullptr;
    LoadTemplateCallback *m_loadTemplate = nullptr;
    GetTemplateCategoryListCallback *m_getTemplateCategoryList = nullptr;
};

// A host's print function and the core it serves. Made with a core, it installs itself there,
// replacing (not deleting) any earlier print holder; made with null, it installs itself nowhere.
class PrintTextCallback
{
public:
    using Function = void (*)(const VEDoriroCore *core, const QString &text);
    PrintTextCallback(VEDoriroCore *core, Function function);

    VEDoriroCore *core() const { return m_core; }
    Function function() const { return m_function; }

private:
    VEDoriroCore *m_core;
    Function m_function;
};

// A host's template loader: instantiates an object (object true) or material template named by
// uuid or name into graph and returns the graph that holds it, or null. Installs itself as above.
class LoadTemplateCallback
{
public:
    using Function = LTNodes::NodeGraph *(*)(const VEDoriroCore *core, bool object,
        LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
        const QString &tags, const QString &adjectives);
    LoadTemplateCallback(VEDoriroCore *core, Function function);

    VEDoriroCore *core() const { return m_core; }
    Function function() const { return m_function; }

private:
    VEDoriroCore *m_core;
    Function m_function;
};

// A host's template lister: the uuids of the templates of a category. Installs itself as above.
class GetTemplateCategoryListCallback
{
public:
    using Function = QStringList (*)(const VEDoriroCore *core, bool object, const QString &category,
        const QString &subCategory, const QString &style, const QString &tags);
    GetTemplateCategoryListCallback(VEDoriroCore *core, Function function);

    VEDoriroCore *core() const { return m_core; }
    Function function() const { return m_function; }

private:
    VEDoriroCore *m_core;
    Function m_function;
};

// The core that an operation needing the host uses: the core registered with the engine of the
// script that is running, so that a script of one host reaches its own host even when another
// host's core was made current meanwhile; g_scriptCore when no script runs.
VEDoriroCore *currentCore();

// Raises a script exception with the message on the script that is running, which stops it
// with that message. Returns false, doing nothing, when no script runs (a call from C++).
bool raiseScriptException(const char *message);

} // namespace VEDoriro
