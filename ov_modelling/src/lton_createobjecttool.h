#pragma once

// "Create Mesh": lofts the lofter's network of lines and faces into its mesh.

#include "lton_lofter.h"

#include "lton_basetool.h"

#include <QCoreApplication>
#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// A one-shot tool of the lofter: in its constructor it shows the mesh (drawing mode Normal),
// reads "iterationNum" and "flipNormals" from the container it was given (through a scratch
// container of its own; the defaults 4 and 0 without one) and hands a CreateObjectCmd ("Create
// Object") to the host, whose redo lofts the network; then the lofter sends node event 7 so that
// the scene views drop their traced picture. Without a lofter in the first graph it does nothing.
//
// Ownership: the host owns the tool and the container; graphs, lofter, dispatcher and callback are
// borrowed. Interface thread only.
class CreateObjectTool : public BaseTool<NodeLofter>
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CreateObjectTool)

public:
    static constexpr const char *ClassName = "CreateObjectTool";

    // The values the tool's parameters are bound to.
    struct Params
    {
        int iterationNum = 4;
        int flipNormals = 0;
    };

    // The row's create function (the one factory shape: null, with a warning, for no graphs).
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The node-bound rule; when that is not 0, out (when given) receives a new container
    // "createobject" made by generateParams, and the answer is 0 unless the graph's lofter has a
    // face.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Lofting Object" ("generalBox", "iterationNum" 0 to 10 default 4,
    // "flipNormals" 0 or 1 default 0) to container and sets its help. With a record the two
    // numbers are bound to it; without one they keep their own values.
    static void generateParams(VAZevir::IParameterContainer *container, Params *record);

    CreateObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);

private:
    Params record;
};

} // namespace LTOVNodes
