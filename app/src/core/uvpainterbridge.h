#pragma once

// The UV painters of a core with a main window: each binds one image texture node to one document
// of the embedded paint editor by its document id. The painted image flows to the node
// (textureUpdated after each change of the document), the object's UV layout and a material
// preview flow to the paint editor's UV atlas editor, UV edits made there flow back into the mesh
// as an undo step ("Edit Uv Atlas"), and the paint state (id, allocation flag and layers) is
// written into and rebuilt from scene files. An allocation by the user is recorded as "Allocate
// Texture" on the scene undo stack.
//
// Every paint-editor call goes through OVCore::paintTool() and does nothing while it is null (a
// core being taken apart deletes its paint editor before the painter factory). Everything runs on
// the interface thread; no locks.

#include "lton_uvpainter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QUndoCommand>

#include <functional>
#include <utility>
#include <vector>

class OVCore;
class PaintTool;

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTOVNodes {
class OVNodeGraph;
} // namespace LTOVNodes

// A painter of one paint-editor document. Not owned by the core: the image node holds it and
// hands it back through the factory (UvPainterFactoryImpl::deleteInstance). The owner (the image
// node) and the core are not owned. The QObject has no parent.
class UvPainterImpl : public QObject, public LTOVNodes::UvPainter
{
    Q_OBJECT

public:
    // Measures how long work takes, in milliseconds. The material preview decides with it how
    // large to render; tests put a clock of their own in.
    using ProbeClock = std::function<qint64(const std::function<void()> &work)>;

    // Document id id, or a fresh one for -1 (also for another negative id or the largest int,
    // which would bind the empty document or overflow the id counter). keepId: the next
    // loadPaintState keeps this id instead of adopting the stored one.
    UvPainterImpl(OVCore *core, int id, bool keepId);
    // A fresh document holding a copy of the other's layers; no owner.
    UvPainterImpl(const UvPainterImpl &other);
    // The old document goes when fewer than two painters hold it; then a fresh document takes a
    // copy of the other's layers.
    UvPainterImpl &operator=(const UvPainterImpl &other);
    // Removes the document when no painter of the factory holds it any more (leaving the paint
    // editor on the empty document when it was current), unless the core's block flag is set
    // (the window closes or shows its other view mode: the documents stay).
    ~UvPainterImpl() override;

    // "document_id", "allocated" and, for an allocated document, the layer manager's "layers".
    void storePaintState(QDomElement &element, QDomDocument &document) const override;
    // Adopts the stored id (unless keep-id-on-next-load was set, which this clears), rebuilds the
    // document when the state is allocated, and tells the owner.
    void loadPaintState(const QDomElement &element) override;
    // The flattened document when it is an allocated texture; else a null image.
    QImage texture() const override;
    // Makes the document the paint editor's current one (the first time always).
    void activate() override;
    // As activate, then the atlas refreshed once: the activation leaves a stale atlas to that
    // refresh instead of building the material preview twice.
    void activateWithAtlas() override;
    void atlasUpdated() override;
    void materialUpdated() override;
    int documentId() const override { return m_documentId; }
    // A fresh document with the same content; the previous one is left in place.
    void assignNewId() override;
    bool neverActivated() const override { return m_neverActivated; }
    // Whether the document is the texture allocator's current one.
    bool isActive() const override;
    void deactivate() override;

    // The clock of the material preview's probe, for every painter; null puts the wall clock back.
    static void setProbeClock(ProbeClock clock);

    // While one is held the paint editor only shows a document or rebuilds it from a stored
    // state (a painter loads or activates its document, a texture view makes its viewport): the
    // image changes it reports meanwhile are no edits, and no painter marks the project modified
    // for them. Any other image change of a painter's document marks it. Nests; interface thread
    // only.
    class ShowingHold
    {
    public:
        ShowingHold();
        ~ShowingHold();
        ShowingHold(const ShowingHold &) = delete;
        ShowingHold &operator=(const ShowingHold &) = delete;
    };

signals:
    void activated(int id);

private slots:
    void onImageChanged(int image_id);
    void onAtlasChanged(int image_id);
    void onAllocated();
    void onHighlightChanged(int image_id);
    void onViewportAboutToBeShown();
    void onDocumentSwitched(int id);

private:
    PaintTool *paintTool() const;
    void connectPaintTool();
    // The activation; a stale atlas is refreshed on the way when refreshStaleAtlas is set.
    void makeCurrent(bool refreshStaleAtlas);
    int freshDocumentId() const;
    // Sends the UV layout to the paint editor (to the empty document before allocation) and, for
    // an allocated document, builds the material preview.
    void refreshAtlas();
    void buildMaterialPreview();
    // A document whose element "texture" holds the paint state (storePaintState): what a copy,
    // a new id and the allocation's undo step load again.
    QDomDocument storedPaintState() const;
    // How many painters of the core's factory hold the id.
    int referencesOf(int id) const;

    OVCore *m_core;
    int m_documentId;
    bool m_keepIdOnNextLoad;
    bool m_neverActivated;
    bool m_atlasStale;
};

// Makes, copies, counts and deletes the painters of one core. Owned by the core, which deletes it
// after every holder of a painter (the root graph, the template store, the paint editor); the
// painters are owned by their image nodes. Interface thread only.
class UvPainterFactoryImpl : public LTOVNodes::UvPainterFactory
{
public:
    explicit UvPainterFactoryImpl(OVCore *core);
    // Releases the list only, not the painters.
    ~UvPainterFactoryImpl() override;

    // Null when the core has no paint editor.
    LTOVNodes::UvPainter *newInstance(int id) const override;
    // A copy of an UvPainterImpl; null for any other painter and for null.
    LTOVNodes::UvPainter *clone(LTOVNodes::UvPainter *painter) const override;
    // Takes the painter out of the list, then deletes it.
    void deleteInstance(LTOVNodes::UvPainter *painter) const override;
    int documentIdReferenced(int id) const override;
    void setHaveToKeepId(bool keep) override { m_haveToKeepId = keep; }

    // The live painters, in creation order.
    QList<LTOVNodes::UvPainter *> painters() const { return m_painters; }

private:
    OVCore *m_core;
    mutable QList<LTOVNodes::UvPainter *> m_painters;
    bool m_haveToKeepId;
};

// The allocation of a texture for an existing painter, pushed on the scene undo stack after the
// allocation happened (its first redo does nothing). Undo removes the document, redo rebuilds it
// from the paint state taken right after the allocation. The image node is found again by uid in
// its top-level graph each time; when it is gone the command does nothing. Each step, the push
// too, marks the core's project modified: the paint state is stored with it. The core, the graph
// and the paint editor are not owned.
class AllocateTextureUndo : public QUndoCommand
{
public:
    AllocateTextureUndo(OVCore *core, LTOVNodes::UvPainterOwner *owner, int id,
        const QDomDocument &document, const QDomElement &element, PaintTool *paintTool);
    ~AllocateTextureUndo() override;

    void undo() override;
    void redo() override;

private:
    // The painter of the image node, found again by uid; null when the node is gone.
    LTOVNodes::UvPainter *findPainter() const;
    // The paint editor shows the painter's document again, or the allocation controls.
    void reactivate(LTOVNodes::UvPainter *painter) const;

    OVCore *m_core;
    bool m_firstRedo;
    LTOVNodes::OVNodeGraph *m_topLevelGraph;
    int m_nodeUid;
    int m_documentId;
    QDomElement m_element;
    QDomDocument m_document;
    PaintTool *m_paintTool;
};

// A UV edit made in the paint editor's atlas editor, pushed after it was written into the mesh.
// Undo and redo swap the recorded UVs with the mesh's and refresh every painter of the object;
// the mesh node sends the content-changed event either way, and each step, the push too, marks
// the core's project modified (the UVs are stored with the mesh). Owned by the scene undo stack;
// the core is not owned.
class UvPainterAtlasUndo : public LTOVNodes::AtlasEditUndo
{
public:
    // tag is kept and not used.
    UvPainterAtlasUndo(OVCore *core, const QString &text, const LTNodes::Node *node, int tag);
    ~UvPainterAtlasUndo() override;

    void undo() override;
    void redo() override;

    // One face corner's halfedge with the UV it had before the edit.
    void addChangedVertex(const std::pair<int, Facetry::Vec3> &vertex);
    const std::vector<std::pair<int, Facetry::Vec3>> &changedVertices() const { return m_changed; }
    int tag() const { return m_tag; }

protected:
    QList<Corner> execute() override;

private:
    // The mesh node's painters are told atlasUpdated(); the node sends event 8.
    void refreshPainters(bool painters);

    OVCore *m_core;
    std::vector<std::pair<int, Facetry::Vec3>> m_changed;
    int m_tag;
    bool m_firstRedo;
};
