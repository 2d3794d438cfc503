#pragma once

// The editable polygon-mesh node ("Mesh Editor"): the node that an object's shape chain becomes
// when it is made editable. Every element edit of the modelling tools works on its mesh through
// its command manager, and the mesh is written into the scene file with the node.
//
// The node's own rooms: this header and lton_mesheditor.cpp hold construction, parameters, the
// box preview, the named areas and the connections; lton_mesheditor_xml.cpp holds every rule of
// the node's scene-file element ("mesh" with "data", "subdiv_iter" and "areas").

#include "lton_meshnode.h"

#include "ltu_boundingbox.h"
#include "ltu_vector.h"

#include "FacetryCommand.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTOVNodes {

// The mesh the node holds is its triangle-mesh shape's mesh (mesh()): the one the tools edit, the
// tracer renders and hit tests use. While a Catmull-Clark subdivision is applied, baseMesh keeps
// the mesh as it was before it and mesh() the subdivided result; the scene file then holds the
// base mesh and the level count, and reading applies the subdivision again. With "showAsBox" on
// the viewport shows boxMesh, the box around the mesh, in its place (previewMesh()).
//
// Named areas map an area name to face indices of mesh(); the text-to-scene placement reads them.
// They are not checked when read or written, only where they are used (areaBox).
//
// Ownership: the graph owns the node; the node owns its container, its box mesh and its shares of
// the meshes and of the command manager (intrusive counts: the undo commands of the node's edits
// share the manager, drawers and tools share the meshes). The per-node drawer state
// (MeshEditorDrawer::MeshEditorShared) lives in the node's drawer-data slot, made on the first
// request. Threads: interface thread only; reading the scene element and the edits rewrite the
// mesh and its face tree, so they must not run during a render.
class NodeMeshEditor : public MeshNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeMeshEditor)

public:
    // The built-in record of "geometry.modifier.mesheditor" (BuiltinNodeTypes), whose create
    // and drawer functions registerModellingTypes() supplies. Tools bound to the node type and
    // GraphUtils find the node by its uuid.
    static const OVNodeDescriptor &m_descriptor;

    // The descriptor's factory: a new node with that graph uid.
    static LTNodes::Node *create(int uid);

    // An empty mesh, no base mesh, no areas, an empty command history; terminals "in" (input
    // mask 8) and "out" (output mask 9); the lists "General settings" (with "showAsBox") and the
    // shape's "mesh" list in the node's container.
    explicit NodeMeshEditor(int uid);
    // Hands the shape's "mesh" parameters back to the shape's own container before the node's
    // container goes, so that they die with the shape that binds them.
    ~NodeMeshEditor() override;

    const OVNodeDescriptor *descriptor() const override;
    // The node itself (as NodeMeshEditor *).
    void *objectPtr() override;
    operator NodeMeshEditor *() override { return this; }
    operator const NodeMeshEditor *() const override { return this; }

    // boxMesh while "showAsBox" is on, else mesh(); the viewport builds its buffers from it.
    Facetry::SharedPointer<Facetry::Mesh> previewMesh() const override;
    // The mesh before the applied subdivision; null while none is applied.
    Facetry::SharedPointer<Facetry::Mesh> base_mesh() const { return baseMesh; }
    // Whether "showAsBox" is on, and the bounds boxMesh was last built from.
    bool showsAsBox() const { return m_showAsBox != 0; }
    const VAZevir::BoundingBox &previewBounds() const { return previewBox; }

    // The named face areas, modifiable.
    QMap<QString, QList<int>> &areas() { return m_areas; }
    const QMap<QString, QList<int>> &areas() const { return m_areas; }
    // 0 when the area exists and one of its faces is usable (an index of mesh() with three or
    // more corners): box is then the world box of the usable faces and *normal (when given) the
    // normalised mean of their world normals. The world transform is that of the node's first
    // transformation path, none when it is the identity. -1 for an unknown name or an empty area
    // (box and normal untouched) and for an area without a usable face (box reset to empty).
    int areaBox(const QString &name, VAZevir::BoundingBox &box, VAZevir::Vector *normal) const;

    // For code that changed mesh() outside the undo commands: face and vertex normals, the face
    // tree, ContentChanged (8) to the subscribers, and the drawers' buffers marked for rebuilding.
    void meshUpdated();
    // Empties mesh() in place, drops the base mesh, 0 levels.
    void clear();
    // With "showAsBox" on: boxMesh becomes the box (six outward quads) around mesh(), the unit
    // cube about the origin for a mesh without vertices. Off: nothing (boxMesh keeps its box).
    void generatePreviewMesh();

    // null or "showAsBox": the box preview is rebuilt and the drawers' buffers marked.
    // "smoothShading" or "edgeSmoothingAngle": the angle (degrees) goes to mesh() and
    // DisplayChanged (10) to the subscribers. Others: nothing.
    void paramChanged(VAZevir::Parameter *parameter) override;

    // The mesh node's handling, copying the source's mesh on a link of "in" (see MeshNode).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // A link of "in" going forgets the source but keeps the mesh (so "Make Editable" can unlink
    // the input after the copy); then the geometric node's handling.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // The node's scene element (lton_mesheditor_xml.cpp). embed is not used. Both return 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    int loadStateSpecific(const QDomElement &element) override;

    // The history of the geometry commands of the node's edits; every undo command of an edit
    // shares it. It keeps every step: the scene's undo stack has no depth limit either, so each
    // scene entry always finds its own step to undo and redo.
    Facetry::SharedPointer<Facetry::CommandManager> commandManager;
    // Null while no subdivision is applied; then the mesh before it.
    Facetry::SharedPointer<Facetry::Mesh> baseMesh;
    // Levels of the applied subdivision; meaningful while baseMesh is set.
    qint32 subdivIterations;

private:
    // Terminals, "General settings", the shape's "mesh" list, help and the change callback.
    void fillParamList();

    int m_showAsBox;
    Facetry::SharedPointer<Facetry::Mesh> boxMesh;
    VAZevir::BoundingBox previewBox;
    QMap<QString, QList<int>> m_areas;
};

} // namespace LTOVNodes
