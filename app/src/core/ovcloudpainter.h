#pragma once

// The UV painter of cores without a main window (background renders, template icons, the private
// cores of the preview, icon and script dialogs). Such a core has no paint editor, yet the scenes
// it loads may hold painted textures: its painters compose the stored layers of a paint state into
// one image and offer it as the texture, so that a background render shows what was painted.
// Everything else a painter is asked to do does nothing here.

#include "lton_uvpainter.h"

#include <QImage>

#include <atomic>

QT_BEGIN_NAMESPACE
class QDomElement;
QT_END_NAMESPACE

// A painter without a document: its texture is what the last load of an allocated paint state
// composed. The owner (the image node) is not owned. Painters are made on the thread of the core
// that loads the scene, several cores at once: the class-wide id counter is atomic; everything
// else belongs to the one painter and its thread.
class OVCloudPainter : public LTOVNodes::UvPainter
{
public:
    // id -1 takes the next id of the class-wide counter; any other id is kept as it is.
    explicit OVCloudPainter(int id);
    // A copy of the other's texture under a fresh id, without owner.
    OVCloudPainter(const OVCloudPainter &other);
    ~OVCloudPainter() override;

    OVCloudPainter &operator=(const OVCloudPainter &) = delete;

    // Nothing: a scene stored by a window-less core keeps no paint state.
    void storePaintState(QDomElement &element, QDomDocument &document) const override;
    // An allocated state replaces the texture by its composed layers (composeState); an
    // unallocated one, or one whose size is out of the picture reader's bounds, leaves the
    // texture as it is. The owner is told textureUpdated() in every case. The stored
    // "document_id" is not read: the painter keeps its own id.
    void loadPaintState(const QDomElement &element) override;
    // A copy of the composed texture; null until a load composed one.
    QImage texture() const override;
    int documentId() const override { return m_id; }
    void assignNewId() override { }
    // A window-less painter is never the edited one and never waits for an activation.
    bool neverActivated() const override { return true; }
    bool isActive() const override { return true; }
    void deactivate() override { }

    // The texture of a paint-state element, or a null image when the state is not allocated (no
    // "allocated" other than 0, or no "layer" under its first "layers" element) or its size lies
    // outside the picture reader's bounds (DrawingBounds::sizeWithin). The visible layers are
    // drawn in document order over a transparent ARGB32 premultiplied image, each at its opacity
    // (a missing, unreadable or out-of-range opacity reads as 1): the layer's PNG (decoded by the
    // guarded reader) stretched into its rectangle, then for a text layer its text. A layer
    // picture or rectangle out of bounds draws nothing.
    static QImage composeState(const QDomElement &element);

    // The next id the counter hands out (for tests of the numbering).
    static int peekNextId() { return ids.load(); }

private:
    static int takeId();

    static std::atomic<int> ids;

    int m_id;
    QImage m_texture;
};

// Makes window-less painters. It keeps no list; the painters handed to deleteInstance are freed,
// and documentIdReferenced is the interface's 0. Stateless, so any thread may use it.
class OVCloudPaintFactory : public LTOVNodes::UvPainterFactory
{
public:
    OVCloudPaintFactory();
    ~OVCloudPaintFactory() override;

    LTOVNodes::UvPainter *newInstance(int documentId) const override;
    // A copy of an OVCloudPainter; null for any other painter and for null.
    LTOVNodes::UvPainter *clone(LTOVNodes::UvPainter *painter) const override;
    // Deletes the painter (the interface's default would leave it to leak).
    void deleteInstance(LTOVNodes::UvPainter *painter) const override;
    // No effect: window-less painters have no documents to keep.
    void setHaveToKeepId(bool keep) override;
};
