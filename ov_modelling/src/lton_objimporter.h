#pragma once

// The scene node "geometry.import.obj": a shape whose mesh is read from a mesh file (OBJ, or any
// other format the guarded import takes by its extension) named by the parameter "fileName",
// scaled by "scale" and with the file's own or recomputed normals ("loadNormals").

#include "trianglemesh.h"

#include "lton_geometricnode.h"

#include "ltn_node.h"

#include <QCoreApplication>
#include <QString>
#include <QUuid>

namespace LTOVNodes {

// The importer is at once the tracer's triangle-mesh shape over the mesh it read (the shape keeps
// its smoothing parameters in a container of its own that the node does not show) and a geometric
// primitive with the geometry output "out".
//
// Its container ("geometry.import.obj") holds one list "General settings": "generalBox",
// "fileName" (a file name), "scale" (0 to 100, on the panel of crucial parameters) and
// "loadNormals" (0 or 1). The file is read on the node's first update() (or by the first change of
// "fileName" or a whole loaded state), and again when "fileName" changes or "loadNormals" is
// switched on; only through Facetry::MeshImportExport::read, whose import check refuses anything
// but a regular file its readers can take (the reason goes to the message log once per read, and
// the mesh is then empty). A name that names nothing keeps the mesh as it is. The mesh carries the
// applied scale: a new scale multiplies the vertices by new / applied, so changes do not compound,
// and from a scale of 0 (every vertex on the origin) a new scale reads the file again. Every change
// of the mesh sends event 8 (geometry changed); every parameter change renews the parent graph.
//
// Ownership: the node owns its container, the shape's container and the mesh (shared with drawers
// and the tracer); the graph owns the node. Threads: interface thread only; reading, scaling and
// normal updates rewrite the mesh and its face tree, so they must not overlap a render.
class ObjImporter : public LTTracer::TriangleMesh, public LTTracer::BaseGeometricPrimitive
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ObjImporter)

public:
    // The built-in type's uuid, 3e7b6c01-051b-40f6-8d27-c1bddb81024f.
    static const QUuid &typeId();
    // The node factory of the type: a new importer with that uid.
    static LTNodes::Node *create(int uid);

    // A node that has not tried to load yet: empty mesh, empty file name, scale 1, file normals
    // off, terminal "out" (input flags 0, output flags 9).
    explicit ObjImporter(int uid);
    ~ObjImporter() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    // The node itself.
    LTTracer::BaseShape *shape() const override;
    // The change handler of the node's container (null: a whole state was loaded, read the file).
    // "fileName" reads the file; "loadNormals" reads it again when switched on and recomputes the
    // normals of the current mesh when switched off; "scale" rescales when it differs from the
    // applied scale. A change of the shape's own smoothing parameters goes to the shape. Ends by
    // renewing the parent graph.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // Reads the file when no load was tried yet.
    void update() override;
    // The built-in "geometry.import.obj" type.
    const OVNodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }

    // Reads the file: -1, with the mesh and its applied scale kept, when no file of that name
    // exists; otherwise the mesh read (empty when the import check refused the file) with the
    // file's normals or recomputed ones, at the current scale, and 0. Either way the node counts
    // as loaded.
    int loadObj();
    // Brings the mesh to the scale parameter: multiplies every vertex by scale / applied scale and
    // refreshes the face tree; from an applied scale of 0 reads the file again instead.
    void scale();

    // State, for the tests.
    bool loaded() const { return m_loaded != 0; }
    float appliedScale() const { return m_appliedScale; }

private:
    // Multiplies every vertex of mesh by factor (nothing for 1).
    static void scaleVertices(Facetry::Mesh &mesh, float factor);
    // Event 8 and the shape's face tree after the mesh changed.
    void meshChanged();

    LTNodes::NodeParameterContainer m_params;
    QString m_fileName;
    float m_scale;
    int m_loadNormals;
    // The scale the current mesh carries.
    float m_appliedScale;
    int m_loaded;
};

} // namespace LTOVNodes
