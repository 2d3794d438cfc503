#pragma once

// The UV painting side of an object's textures as the scene graph and the material dispatcher see
// it: the UV atlas (the window onto the texture coordinates of one editable mesh), the UV painter
// (the object that paints one image texture of an object in UV space) with its factory and owner,
// and the undo base of every edit of a UV layout. The painters themselves are implemented by the
// paint-editor bridge and by the window-less painter of background cores; the image texture node
// owns one.
//
// The atlas works on the mesh editor node, which lives in the modelling library above this one.
// What it needs of that node (the mesh texturing addresses, the faces of its element selection,
// its highlighted-face list) goes through UvAtlasMeshAccess, which that library installs at
// start-up; without it every atlas acts as one without a mesh node.
//
// Texture coordinates are per face corner: the UV of vertex v in face f sits on the halfedge of f
// whose target is v. No atlas keeps a copy of them: every read and write fetches the mesh anew.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <OpenMesh/Core/Geometry/VectorT.hh>

#include <QImage>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QUndoCommand>
#include <QVector>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace kh_vector {
class Graph;
class Point;
} // namespace kh_vector

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace LTOVNodes {

class NodeMeshEditor;
class UvPainterOwner;

// One face corner with its UV: u, v, then the face and the vertex index.
struct UvVertex
{
    float u;
    float v;
    int face;
    int vertex;
};

// What the UV atlas asks of a mesh editor node. The modelling library, which holds the node,
// installs its implementation once at start-up (registerModellingTypes); the installed object is
// not owned and lives for the process. Interface thread only.
class UvAtlasMeshAccess
{
public:
    virtual ~UvAtlasMeshAccess();

    // The mesh texturing addresses: the base mesh while a subdivision is applied, else the node's
    // own mesh; null for a null node.
    virtual Facetry::SharedPointer<Facetry::Mesh> textureMesh(const NodeMeshEditor *node) const = 0;
    // The faces of the node's element selection.
    virtual QVector<int> selectedFaces(const NodeMeshEditor *node) const = 0;
    // Replaces the node's highlighted-face list, which the mesh editor's drawer marks.
    virtual void setHighlightedFaces(NodeMeshEditor *node, const QVector<int> &faces) const = 0;

    // The installed access; null until one is installed.
    static const UvAtlasMeshAccess *instance();
    static void install(const UvAtlasMeshAccess *access);
};

// The UV layout of one editable mesh, seen through the texture id being painted. The mesh node is
// not owned and may be null; without it (or without an installed mesh access) every operation
// does nothing and every query answers its empty value. Used on the thread that edits the graph.
class UvAtlas
{
public:
    // A negative active texture id means every face.
    explicit UvAtlas(NodeMeshEditor *node = nullptr);
    virtual ~UvAtlas();

    void setMeshNode(NodeMeshEditor *node) { m_meshNode = node; }
    NodeMeshEditor *meshNode() const { return m_meshNode; }

    // The texture id whose layout the atlas shows and edits; -1 until one is set.
    int activeTextureId() const { return m_activeTextureId; }
    // Stores the id; when the texturing mesh has no more textures than id (texturesNum <= id),
    // every face of it takes texture id id and texturesNum becomes id + 1. Otherwise the mesh is
    // left as it is.
    void setActiveTextureId(int id);

    // (u, v, face, vertex) of that corner; (0, 0, face, vertex) when the vertex is no corner of
    // the face, all zero without a mesh node.
    UvVertex uv(int face, int vertex) const;
    // One list per face of the texturing mesh in face order (empty for a face marked deleted),
    // its corners in the face's vertex order; every face, whatever the argument. Empty without a
    // mesh node.
    QVector<QVector<UvVertex>> uv(int textureId) const;
    // Writes (u, v) on the corner (vertex, face); nothing when the vertex is no corner of it.
    void setUv(const UvVertex &corner);
    // Writes every corner of every list. With textureId 0 or more, the faces of the non-empty
    // lists whose first corner's face has a material id other than textureId then get textureId
    // as their material id (setId).
    void setUv(int textureId, const QVector<QVector<UvVertex>> &faces);
    // For every curve of every path of every graph, in order: the position of its start point as
    // the UV of the corner (point's vertex index, path's face index). The integer is not used.
    void setUv(int textureId, const QList<kh_vector::Graph> &graphs);
    // The point's position as the UV of its vertex in each listed face; nothing for a null point.
    void setUv(const QVector<int> &faces, QSharedPointer<kh_vector::Point> point);

    // The face's material id; -1 without a mesh node or for a face out of range.
    int id(int face) const;
    // Sets the material id of each listed face (those out of range skipped), of every face when
    // the list is empty.
    void setId(const QVector<int> &faces, int id);

    // Exactly one graph holding one closed path per face with the active texture id (every face
    // while it is negative): a curve per edge in corner order with zero control vectors, the
    // path's face index and material id set, corners of one vertex whose UVs lie within 1e-4
    // sharing one point that carries the vertex index. Empty without a mesh node.
    QVector<kh_vector::Graph> uvGraph() const;

    // Replaces the mesh editor's highlighted faces (the texture view's highlight, which the 3D
    // views then mark); selection() answers the faces of the element selection. Nothing and an
    // empty list without a mesh node.
    void setSelection(const QVector<int> &faces);
    QVector<int> selection() const;

private:
    // The texturing mesh of the node through the installed access; null without either.
    Facetry::SharedPointer<Facetry::Mesh> textureMesh() const;

    NodeMeshEditor *m_meshNode;
    int m_activeTextureId;
};

// Whether the UV and the point lie closer than 1e-4: the squared distance, in double, below the
// single-precision square of 1e-4.
bool pointsAreNear(const OpenMesh::VectorT<float, 2> &uv, const kh_vector::Point &p);

// A painter of one image texture in UV space. Abstract: the paint-editor bridge and the window-less
// painter implement it. The painter owns its atlas; its owner (the image texture node) is not
// owned. The notifications activate, atlasUpdated and materialUpdated do nothing here; painters
// that show something react to them. Used on the thread that edits the graph.
class UvPainter
{
public:
    UvPainter();
    virtual ~UvPainter();

    UvPainter(const UvPainter &) = delete;
    UvPainter &operator=(const UvPainter &) = delete;

    UvPainterOwner *owner() const { return m_owner; }
    UvAtlas &atlas() { return m_atlas; }
    const UvAtlas &atlas() const { return m_atlas; }

    // The node that owns the painter; stored here.
    virtual void setOwner(UvPainterOwner *owner);
    // Writes the paint state into the element of the scene document, and restores it.
    virtual void storePaintState(QDomElement &element, QDomDocument &document) const = 0;
    virtual void loadPaintState(const QDomElement &element) = 0;
    // The painted texture; a null image while nothing is painted.
    virtual QImage texture() const = 0;
    // Makes the painter's document the paint editor's current one.
    virtual void activate();
    // Makes the painter current and shows its atlas as it now is (an image node took a texture
    // input, with the atlas's texture id set): activate, then atlasUpdated. A painter that renews
    // its atlas on activation does that once here.
    virtual void activateWithAtlas();
    // The atlas changed (another mesh node or texture id): show the new layout.
    virtual void atlasUpdated();
    // The object's material changed: renew the material preview under the texture.
    virtual void materialUpdated();
    // The id of the paint document the painter paints, and a move onto a fresh one that carries
    // the current paint state over.
    virtual int documentId() const = 0;
    virtual void assignNewId() = 0;
    virtual bool neverActivated() const = 0;
    virtual bool isActive() const = 0;
    virtual void deactivate() = 0;

private:
    UvPainterOwner *m_owner;
    UvAtlas m_atlas;
};

// Makes the UV painters of the image texture nodes of a graph (the paint-editor bridge of the
// main core, the window-less factory of background cores). Abstract and without data; the graph
// does not own its factory. Used on the thread that edits the graph.
class UvPainterFactory
{
public:
    virtual ~UvPainterFactory();

    // A new painter for that paint document (-1: a fresh document id), owned by the caller until
    // it hands it back through deleteInstance; null when the host cannot paint.
    virtual UvPainter *newInstance(int documentId) const = 0;
    // A new painter copying painter; null when painter is not of the factory's kind.
    virtual UvPainter *clone(UvPainter *painter) const = 0;
    // Forgets and deletes a painter the factory made. Nothing here.
    virtual void deleteInstance(UvPainter *painter) const;
    // How many live painters of the factory paint that document; 0 here.
    virtual int documentIdReferenced(int documentId) const;
    // While set, painters made afterwards keep their own document id the next time they load a
    // paint state instead of taking the stored one (a paste of faces sets it around its load, so
    // that the pasted textures keep painting the documents they were copied with).
    virtual void setHaveToKeepId(bool keep) = 0;
};

// The node that owns a painter (the image texture node), as the painter reaches it.
class UvPainterOwner
{
public:
    virtual ~UvPainterOwner();

    // The painted texture changed.
    virtual void textureUpdated() = 0;
    // Renders the owner's material into image in UV space, in the image's format (a 32-bit one,
    // premultiplied or not), reporting to observer when given.
    virtual void generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const = 0;
};

// The undo base of every edit of a UV layout. The first redo runs execute(), which edits the UVs
// of the node's texturing mesh and answers the corners it changed with their former UVs; every
// later undo and redo swaps those UVs with the ones on the mesh, so that two swaps restore a
// state. The command keeps no pointer to its node: it finds it again by the top-level graph and
// its graph uid at every undo and redo, and does nothing when it is gone (or no longer a mesh
// editor). Corners whose halfedge the mesh no longer has are skipped. The base sends no
// notification: subclasses refresh painters and views themselves.
//
// Ownership: the scene undo stack owns the command; the top-level graph is borrowed. Interface
// thread only.
class AtlasEditUndo : public QUndoCommand
{
public:
    // A halfedge index with a UV (third component 0).
    using Corner = QPair<int, Facetry::Vec3>;

    AtlasEditUndo(const QString &text, const LTNodes::Node *node);
    ~AtlasEditUndo() override;

    void undo() override;
    void redo() override;

protected:
    // Performs the edit on the node's current texturing mesh; answers, for every corner it
    // changed, the halfedge index and the UV the corner had before.
    virtual QList<Corner> execute() = 0;

    // The node found by uid in the top-level graph (sub-graphs searched); null when it is gone or
    // is no mesh editor.
    NodeMeshEditor *findNode() const;

private:
    int m_nodeUid;
    LTNodes::NodeGraph *m_topLevelGraph;
    bool m_firstRun;
    QList<Corner> m_changed;
};

} // namespace LTOVNodes
