#pragma once

// The UV painting side of an object's textures as the scene graph and the material dispatcher see
// it: the UV atlas (the window onto the texture coordinates of one editable mesh) and the UV
// painter (the object that paints one image texture of an object in UV space). The painters
// themselves are implemented by the paint-editor bridge and by the window-less painter of
// background cores; the image texture node owns one.

#include <QImage>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace LTOVNodes {

class NodeMeshEditor;
class UvPainterOwner;

// The UV layout of one editable mesh, seen through the texture id being painted. The mesh node is
// not owned and may be null; the atlas keeps no copy of the mesh's coordinates. Used on the thread
// that edits the graph.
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
    // Stores the id. Giving the faces of a mesh with fewer UV textures that id is the mesh
    // editor's part, which comes with the editable mesh node.
    void setActiveTextureId(int id);

private:
    NodeMeshEditor *m_meshNode;
    int m_activeTextureId;
};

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

// Makes the UV painters of the image texture nodes that a graph loads (the paint-editor bridge of
// the main core, the window-less factory of background cores). This base makes none; the graph
// does not own its factory. Used on the thread that edits the graph.
class UvPainterFactory
{
public:
    virtual ~UvPainterFactory();

    // While set, painters made for nodes being loaded keep the paint document ids stored with
    // them instead of taking fresh ones (a paste of faces sets it around its load, so that the
    // pasted textures keep painting the documents they were copied with). Does nothing here.
    virtual void setHaveToKeepId(bool keep);
};

} // namespace LTOVNodes
