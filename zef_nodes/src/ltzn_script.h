#pragma once

// The script node: a socket into which a script host (the paint editor's script handler) plugs a
// record of plain function pointers with a context. The node forwards every pixel request, the
// start of every pass and every parameter change to them, and passes its inputs through where a
// function is missing; it runs no script itself.
//
// Its parameter container keeps the stored parameter lists that none of its lists took (the
// script defines its parameters only when the host binds it, after the graph was read) and
// applies them to the script's lists when they arrive, so a project keeps its script parameter
// values across saving and loading although the script rebuilds the parameters every time.
//
// Locks: the container's own (non-recursive) lock guards the saved lists; the container calls
// its listeners only after releasing it, so a listener may read the node's parameters.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>

namespace LTZEFNodes {

// The script node's parameter container: the base's lists (the script's copies first, the node's
// "script" list last) and the saved "paramset" elements of the last loaded state that matched
// none of them.
class NodeScriptContainer : public LTNodes::NodeParameterContainer
{
public:
    NodeScriptContainer(LTNodes::Node *owner, const QString &name);

    // Drops the saved elements, then the base's load (which hands the unmatched lists to
    // unknownParamList).
    int loadState(const QDomElement &section) override;
    // Keeps a deep copy of the element; 0.
    int unknownParamList(const QDomElement &element) override;
    // The base's lists, then, right after its last "paramset", every saved element that no
    // current list bears the name of: a project stored before its script was bound (or bound to
    // a script with other lists) keeps the values of the script it was made with.
    int storeState(
        QDomDocument &document, QDomElement &parent, bool firstFlag, bool embed) const override;

    // Applies the saved elements to the current lists, as loadState would (under the write lock;
    // frame 0; a list's active flag from a non-empty "active"; each named child to the list's
    // first parameter of that name), then, with the lock released, calls every listener with a
    // null parameter, also while blocked. The saved elements stay for later bindings. 0.
    virtual int loadScriptParams();

    // Copies of the saved "paramset" elements, in the order read.
    QList<QDomElement> savedParamLists() const;

private:
    // The saved elements live as children of this document's root.
    QDomDocument m_saved;
};

// The node: inputs "in" (colour) and "inAlpha" (grey), outputs "out" and "outAlpha". Unbound it
// passes "in" to "out" and "inAlpha" to "outAlpha" (128 and qRgba(128, 128, 128, 0) unconnected).
//
// The callbacks and the script's container are installed on the interface thread while no pass
// runs; the pixel callbacks are then called from every filter thread at once with the same
// context, the start callback on the pass's thread before them. The node owns the script's
// container once it is handed over; the callbacks' context stays the installer's.
class NodeScript : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    // Plain function pointers and their context, copied whole; a null field is not installed.
    struct Callbacks
    {
        // Every parameter change of the node's container (null: all may have changed).
        void (*paramChangedCallback)(VAZevir::Parameter *parameter, void *context) = nullptr;
        // The start of each pass; a negative result fails the pass.
        int (*filterStartCallback)(const Base1DGenerator *alphaInput,
            const Base3DGenerator *colourInput, int width, int height, void *context)
            = nullptr;
        // Every grey sample; it is handed the alpha input only.
        unsigned char (*getSampleCallback)(const QPoint &position,
            const Base1DGenerator *alphaInput, int width, int height, void *context)
            = nullptr;
        // Every colour sample; it is handed the colour input only.
        QRgb (*getSample3Callback)(const QPoint &position, const Base3DGenerator *colourInput,
            int width, int height, void *context)
            = nullptr;
        // Handed on as the last argument, never dereferenced by the node.
        void *userData = nullptr;
    };

    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeScript(int uid);
    // Drops the script's list copies, then deletes the script's container.
    ~NodeScript() override;

    // Overwrites every field of the installed record.
    void setCallbacks(const Callbacks &callbacks);
    const Callbacks &callbacks() const { return m_callbacks; }
    const Base1DGenerator *alphaInput() const { return m_alphaInput; }
    // Binds the script's parameters and takes the container over: nothing at all for the one
    // already held; otherwise the previous copies go (and the previous container is deleted),
    // a copy of each of the new container's lists is put in front (so several lists stand in
    // reverse order before "script"), and the saved lists are applied (also for null).
    void setParamContainer(VAZevir::IParameterContainer *container);
    VAZevir::IParameterContainer *scriptParamContainer() const { return m_scriptParams; }

    // Refreshes the picture size on a change of all parameters, tells the host, and sends event 6
    // for a single parameter.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // Records the graph's picture size and asks the host; -1 outside an image-effect graph,
    // without a picture, or when the host refuses.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base1DGenerator *toBase1DGenerator() const override { return this; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    NodeScriptContainer *scriptContainer() { return &m_container; }
    void *objectPtr() override { return this; }

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    NodeScriptContainer m_container;
    QString m_paramContainerScript;
    QString m_paramChangedScript;
    QString m_onFilterStartScript;
    QString m_getSample3Script;
    const Base1DGenerator *m_alphaInput;
    const Base3DGenerator *m_rgbInput;
    int m_width;
    int m_height;
    Callbacks m_callbacks;
    VAZevir::IParameterContainer *m_scriptParams;
};

} // namespace LTZEFNodes
