#pragma once

// "Json Geometry Export" of the mesh editor's table: the geometry of the chosen objects as one
// compact JSON result message, every mesh once in its own object coordinates and every placement
// of it as a reference with its 4 x 4 object-to-world matrix. Every rule of the document lives in
// this class; numbers and key order are those of VAZevir::JsonValue::serialize.

#include "lton_tool.h"

#include "ltu_jsonvalue.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace VAZevir {
class IParameterContainer;
class StatusObserver;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;

// The one-shot export (the class name is spelled so in the tool tables and scripts). Its
// constructor writes the document: per graph in list order, every geometric node of the graph at
// any depth in pre-order whose shape has a mesh (analytic shapes through their display
// tessellation) gives one mesh object and one reference per instance. The progress receiver the
// host hands out ("Export Json Geometry") hears the run and is deleted after completed(): callers
// of getProgressDialog own what they get. The file is written whole or not at all; a failure is
// noted in InterchangeFailure and leaves an existing file as it was.
//
// Ownership: the host owns the tool and the container; the callback is borrowed. Interface
// thread only.
class JsonGeomteryExportTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::JsonGeomteryExportTool)

public:
    static constexpr const char *ClassName = "JsonGeomteryExportTool";

    // Asks the callback (when given) for its progress receiver, reads "fileName" ("export.json"
    // when empty) and "messageId" from params and exports. "objectExport" is not read.
    JsonGeomteryExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~JsonGeomteryExportTool() override;

    // A new tool (which has exported), or null with the creation warning for an empty list.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // Always 2. With out given, *out is a new "Obj Export" container filled by generateParams
    // (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "JsonExport" ("generalBox", "fileName", "messageId", "objectExport") and
    // the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    // The mesh object: "vertices" and "normals" (x, y, z per vertex in index order, object
    // coordinates), "faces3", "faces4" (always there) and "faces<N>" for every other corner
    // count N that occurs, each the 0-based vertex indices of its faces in face order.
    static VAZevir::JsonValue serializeMesh(const Facetry::Mesh &mesh);

    // 0: the tool has finished.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // Builds and writes the document; reports progress to the receiver, then deletes it.
    void write_objects(const QList<OVNodeGraph *> &graphs, const QString &fileName);

private:
    QString m_messageId;
    // The host's progress receiver, ours to delete once the run has ended; null without one.
    VAZevir::StatusObserver *m_progress = nullptr;
};

} // namespace LTOVNodes
