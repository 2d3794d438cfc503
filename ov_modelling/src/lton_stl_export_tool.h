#pragma once

// "STL Export" of the mesh editor's table: the active shapes of the chosen objects as one STL
// file, ASCII or binary, in world coordinates shifted into the positive octant. Every rule of the
// format lives in this class (lton_stl_export_tool.cpp).

#include "lton_tool.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;

// The one-shot export. Its constructor writes everything: for each graph in list order, the
// shapes GraphUtils::findShapes finds (depth first) whose own graph has the "A" flag, each once
// per placement (transformation-path reference, the identity when a reference has no transform),
// triangles as one facet, quads as the corner triples 0, 1, 2 and 0, 2, 3, larger faces as the
// n - 2 triangles of their polygon's triangulation (the mesh stays as it is). Numbers are written
// in the C form whatever the locale. The file is written whole or not at all: on any failure an
// existing file keeps its bytes, and the failure goes to the message log and InterchangeFailure.
//
// Ownership: the host owns the tool and the container; the tool keeps nothing. Interface thread
// only.
class StlExportTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::StlExportTool)

public:
    static constexpr const char *ClassName = "StlExportTool";

    // The ids of the "format" items.
    enum StlFormat { Ascii = 0, Binary = 1 };

    // Reads "fileName" and "format" (Binary when missing) and exports unless the name is empty;
    // the dispatcher and the callback are not used.
    StlExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~StlExportTool() override;

    // A new tool (which has exported), or null with the creation warning for an empty list.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when a graph of the list holds an active shape, else 0 (also for an empty list). With out
    // given, *out is a new "STL Export" container (the caller's), whatever the answer.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    // 0: the tool has finished.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // Writes the file; failures are noted (see the class comment).
    void writeObjects(const QList<OVNodeGraph *> &graphs, const QString &fileName, int format);
};

} // namespace LTOVNodes
