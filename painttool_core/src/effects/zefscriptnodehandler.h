#pragma once

// The runtime of image-effect script nodes. A ZEFScriptNodeHandler binds one script node of a
// graph to an installed script-node record: it builds the node's parameters from the script and
// installs the node's callbacks, which run the script through one ZEFScriptInstance per thread
// that samples the node (each instance with its own engine, so no engine is entered by two
// threads). Every script run is held to a time limit (ZEFScriptLimits); a stopped run is reported
// and the stopped instance answers neutral grey from then on.
//
// Locks: the handler's mutex guards its instance map and is a leaf (scripts run without it); a
// filter thread takes it only for its first pixel of a run, then finds its instance in a cache of
// its own that names the run. An instance's own mutex guards only the context it may be asked to
// abort, other than the one it reuses for every pixel. That one is registered with the run guard's
// watchdog once, when the instance is ready to sample, and each pixel's run only marks its start
// and end there: a pixel that ends in time takes no lock at all.

#include "angelscriptfwd.h"
#include "scriptrunguard.h"

#include "ltn_nodepublisher.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <string>

namespace AngelScript {
class CScriptArray;
} // namespace AngelScript
class ZEFScriptArray;
class ZEFScriptNode;
class ZEFScriptParamContainer;
class ZEFScriptRgb;
class QThread;

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTZEFNodes {
class Base1DGenerator;
class Base3DGenerator;
} // namespace LTZEFNodes

namespace VAZevir {
class Parameter;
class IParameterContainer;
} // namespace VAZevir

// One run of a script node's code for one thread: its engine, module, script object and the
// context reused for every pixel. To scripts it is "Instance" (reference counting does nothing;
// the handler owns it).
class ZEFScriptInstance : public QObject
{
    Q_OBJECT

public:
    // builder: the parameter builder whose container the parameter reads use; null takes the
    // record's current one at every read. parent: the first instance of the run, whose named
    // data (as its filter start left it) this one starts with.
    ZEFScriptInstance(ZEFScriptNode *record, ZEFScriptInstance *parent,
        ZEFScriptParamContainer *builder = nullptr);
    ~ZEFScriptInstance() override;

    // Registers "ListParameter", "ParameterContainer", "Rgb" and "Instance" with the engine.
    static void registerScriptFunctions(AngelScript::asIScriptEngine *engine);

    // 0 when the script is ready to sample; -1 when it did not compile, or when its
    // onFilterStart was stopped.
    int onFilterStart(const LTZEFNodes::Base1DGenerator *grey,
        const LTZEFNodes::Base3DGenerator *colour, int width, int height);
    QRgb getSample3(
        const QPoint &point, const LTZEFNodes::Base3DGenerator *colour, int width, int height);
    void scriptCallback(const AngelScript::asSMessageInfo *message, void *data);

    // Stops the running call, if any, from any thread; the instance then answers grey without
    // running. No text is emitted for it.
    void abort();
    // A run of this instance was stopped (by its limit or abort()).
    bool stopped() const { return m_stopped.load(); }

    // --- What scripts call -----------------------------------------------------------------------
    void addRef() { }
    void release() { }
    ZEFScriptRgb *getSourcePixel(int x, int y);
    int getSourceWidth() const { return m_sourceWidth; }
    int getSourceHeight() const { return m_sourceHeight; }
    int getIntParameterValue(const std::string &name);
    float getFloatParameterValue(const std::string &name);
    ZEFScriptRgb *getColorParameterValue(const std::string &name);
    int getListParameterValue(const std::string &name);
    int getCheckBoxParameterValue(const std::string &name);
    bool containsNamed(const std::string &name) const;
    int getNamedInt(const std::string &name) const;
    void setNamedInt(const std::string &name, int value);
    float getNamedFloat(const std::string &name) const;
    void setNamedFloat(const std::string &name, float value);
    double getNamedDouble(const std::string &name) const;
    void setNamedDouble(const std::string &name, double value);
    AngelScript::CScriptArray *getNamedIntArray(const std::string &name);
    void setNamedIntArray(const std::string &name, AngelScript::CScriptArray *array);
    AngelScript::CScriptArray *getNamedFloatArray(const std::string &name);
    void setNamedFloatArray(const std::string &name, AngelScript::CScriptArray *array);
    AngelScript::CScriptArray *getNamedDoubleArray(const std::string &name);
    void setNamedDoubleArray(const std::string &name, AngelScript::CScriptArray *array);
    void debug(std::string text);

signals:
    void scriptErrorText(QString text);
    void scriptDebugText(QString text);

private:
    using ArrayMap = QMap<QString, QSharedPointer<ZEFScriptArray>>;

    bool buildModule();
    // Runs the prepared context under guard; false when the run did not finish. A run stopped by
    // its limit is reported with its row.
    bool run(AngelScript::asIScriptContext *context, const VEDoriro::ScriptRunGuard &guard);
    // The parameter of that name in the builder's container; the "Unknown Parameter" text and
    // null when none.
    const VAZevir::IParameterContainer *parameters(const QString &name, bool *found);
    void storeArray(const std::string &name, AngelScript::CScriptArray *array);
    AngelScript::CScriptArray *readArray(
        const std::string &name, int elementTypeId, const char *declaration);

    bool m_ready = false;
    AngelScript::asIScriptObject *m_scriptObject = nullptr;
    AngelScript::asIScriptFunction *m_sampleFunction = nullptr;
    AngelScript::asIScriptEngine *m_engine = nullptr;
    AngelScript::asIScriptContext *m_sampleContext = nullptr;
    // The sample context's standing registration with the run guard (see run()).
    std::unique_ptr<VEDoriro::ScriptRunGuard::Registration> m_sampleRegistration;
    ZEFScriptNode *m_record;
    ZEFScriptParamContainer *m_builder;
    const LTZEFNodes::Base1DGenerator *m_greyInput = nullptr;
    const LTZEFNodes::Base3DGenerator *m_colourInput = nullptr;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    bool m_compileFailed = false;
    QMap<QString, QVariant> m_namedValues;
    ArrayMap m_namedArrays;
    // The named data as this instance's filter start left it: what later instances start with.
    QMap<QString, QVariant> m_startValues;
    ArrayMap m_startArrays;
    ZEFScriptInstance *m_parent;
    // The arrays handed to the script, one per name and element type, refilled at every read.
    QMap<QPair<QString, int>, AngelScript::CScriptArray *> m_handedArrays;

    VEDoriro::ScriptRunGuard m_engineGuard;
    VEDoriro::ScriptRunGuard m_startGuard;
    VEDoriro::ScriptRunGuard m_sampleGuard;
    std::atomic<bool> m_stopped {false};
    std::atomic<bool> m_abortAsked {false};
    // The context of a start run that abort() may stop (under the mutex), and whether a sample
    // run is on.
    QMutex m_runningMutex;
    AngelScript::asIScriptContext *m_running = nullptr;
    std::atomic<bool> m_runningSample {false};
};

// Binds a graph's script node to an installed script node and owns the script instances of its
// filter runs. Texts reach the parent's signals of the same names (signal to signal).
class ZEFScriptNodeHandler : public QObject
{
    Q_OBJECT

public:
    // record null (the script node is not installed), or a downloaded record run without the
    // user's consent: no parameters and no callbacks, so the node passes its input through, and a
    // text that says why.
    ZEFScriptNodeHandler(QObject *parent, LTNodes::Node *node, ZEFScriptNode *record);
    ~ZEFScriptNodeHandler() override;

    // Whether the node's callbacks were installed.
    bool isBound() const { return m_bound; }
    // A run since the latest filter start was stopped (by a limit or abortRuns): its result is
    // not the script's.
    bool runStopped() const { return m_runStopped.load(); }
    // Stops the running calls of every instance, from any thread (a cancelled render).
    void abortRuns();

    int onFilterStart(const LTZEFNodes::Base1DGenerator *grey,
        const LTZEFNodes::Base3DGenerator *colour, int width, int height);
    QRgb getSample3(
        const QPoint &point, const LTZEFNodes::Base3DGenerator *colour, int width, int height);
    void paramChanged(VAZevir::Parameter *parameter);

    ZEFScriptParamContainer *paramBuilder() const { return m_builder; }

signals:
    void scriptErrorText(QString text);
    void scriptDebugText(QString text);
    void clearLogs();

private:
    // Forgets the node when it is destroyed first (the tool may delete its graphs before its
    // handlers).
    class NodeWatch : public LTNodes::NodeSubscriber
    {
    public:
        explicit NodeWatch(ZEFScriptNodeHandler *handler)
            : m_handler(handler)
        { }
        void notify(LTNodes::Node *node, Event event) override;

    private:
        ZEFScriptNodeHandler *m_handler;
    };

    void deleteInstances();
    ZEFScriptInstance *makeInstance(ZEFScriptInstance *parent);

    NodeWatch m_watch {this};
    LTNodes::Node *m_node;
    ZEFScriptNode *m_record;
    ZEFScriptParamContainer *m_builder = nullptr;
    QMutex m_mutex;
    ZEFScriptInstance *m_firstInstance = nullptr;
    QMap<QThread *, ZEFScriptInstance *> m_instances;
    bool m_bound = false;
    std::atomic<bool> m_runStopped {false};
    // The number of the current filter run (0: none); the filter threads' cached instances are
    // valid for it only.
    std::atomic<quint64> m_run {0};
    // abortRuns was called in this run: instances made later start stopped. Under the mutex.
    bool m_aborting = false;
};

// The node's callbacks: the context is the handler.
void paramChangedFunc(VAZevir::Parameter *parameter, void *context);
int onFilterStartFunc(const LTZEFNodes::Base1DGenerator *grey,
    const LTZEFNodes::Base3DGenerator *colour, int width, int height, void *context);
QRgb getSample3Func(const QPoint &point, const LTZEFNodes::Base3DGenerator *colour, int width,
    int height, void *context);
