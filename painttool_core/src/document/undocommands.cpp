/*
 * Carries out and reverses changes to a paint document. A constructor stores the positions and
 * values of its change; redo makes the change, also the first time, when QUndoStack::push calls
 * it, and undo takes it back. Both look the document and the layer up again, so no layer pointer
 * is kept between calls, save for the members that a flattened group hands over. Positions hold
 * true only while the history runs in strict order. What undo needs is captured before the change
 * destroys it, in the constructor or in redo.
 */
#include "document/undocommands.h"

#include "document/document.h"
#include "document/layeradapter.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "vector/vectorlayer.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("UndoStack", text);
}

bool holds(KHDocument *document, int position)
{
    // With 3 layers the positions 0 to 2 pass and 3 does not; a null document fails first, before
    // it is asked for its count.
    return document && position >= 0 && position < document->layersCount();
}

// The entry at the position when the document holds it, else null.
LayerGroup *heldEntry(KHDocument *document, int position)
{
    return holds(document, position) ? document->layerGroup(position) : nullptr;
}

// Groups the layers at the positions when the document holds every one of them.
void groupWhenHeld(KHDocument *document, const QList<int> &positions)
{
    // An empty list counts as not held, and a single stale position stops the whole grouping, so
    // no partial group comes about.
    bool held = document && !positions.isEmpty();
    for (int position : positions)
        held = held && holds(document, position);
    if (held)
        document->groupLayers(positions);
}

// Every layer the contents reach emptied, then given its pixels at its rectangle (none for a
// null image).
void refill(KHDocument *document, const QList<QPair<QRect, QImage>> &contents)
{
    // Entries and layers are paired by index, so the contents must be listed in layer order. The
    // shorter side ends the loop: 3 entries against 2 layers fill just those two.
    for (int i = 0; i < contents.size() && i < document->layersCount(); ++i) {
        NormalLayer *layer = document->layerGroup(i)->toLayer();
        layer->clear();
        if (!contents.at(i).second.isNull())
            layer->update(contents.at(i).second, contents.at(i).first);
    }
}

// The same with pixels kept as tiles (none for tiles without any).
void refill(KHDocument *document, const QList<QPair<QRect, PixelTiles>> &contents)
{
    for (int i = 0; i < contents.size() && i < document->layersCount(); ++i) {
        NormalLayer *layer = document->layerGroup(i)->toLayer();
        layer->clear();
        const QRect &rect = contents.at(i).first;
        if (!contents.at(i).second.isEmpty() && !rect.isEmpty())
            layer->update(contents.at(i).second.toImage(rect), rect);
    }
}

// A layer's content pixels, packed tiles over its content rectangle.
PixelTiles contentTiles(const NormalLayer *layer)
{
    const QRect rect = layer->realLayerRect();
    PixelTiles tiles = PixelTiles::capture(layer->realLayerData(), rect, rect);
    tiles.pack();
    return tiles;
}

// A picture as packed tiles over its own rectangle; toImage(area()) gives it back (premultiplied).
PixelTiles imageTiles(const QImage &image)
{
    // These tiles start at (0, 0), wherever the picture belongs; its place in the document has to
    // be kept beside them.
    PixelTiles tiles = PixelTiles::capture(image, image.rect(), image.rect());
    tiles.pack();
    return tiles;
}

// The bytes of every entry's tiles.
qint64 summedCost(const QList<QPair<QRect, PixelTiles>> &entries)
{
    qint64 bytes = 0;
    for (const auto &entry : entries)
        bytes += entry.second.byteCost();
    return bytes;
}

void refreshChain()
{
    if (LayerMgr *manager = UndoSettings::layerManager())
        manager->updateChain();
}

} // namespace

// Snapshot.

ManagedLayerCommand::ManagedLayerCommand(
    int documentId, int position, const QImage &image, const QString &materialUuid)
    : UndoSettings(documentId)
    , m_position(position)
    , m_pixels(imageTiles(image))
    , m_rect(image.isNull() ? QRect() : image.rect())
    , m_materialUuid(materialUuid)
{ }

void ManagedLayerCommand::releasePixels()
{
    m_pixels.clear();
    m_vector.clear();
}

void ManagedLayerCommand::removeLayer()
{
    KHDocument *document = targetDocument();
    if (!holds(document, m_position))
        return;
    // The snapshot is taken afresh at each removal, so edits made to the layer since the command
    // was built are in it, and what the constructor stored is replaced.
    LayerGroup *entry = document->layerGroup(m_position);
    NormalLayer *layer = entry->toLayer();
    const LayerAdapter handle = document->layer(m_position);
    m_materialUuid = handle.materialUuid();
    if (!layer->isTextLayer()) {
        // The layer's own pixels, whatever its visibility.
        m_pixels = contentTiles(layer);
        m_rect = layer->realLayerRect();
    } else {
        // A text layer is rebuilt from m_text by addLayer, so its drawn pixels are not stored;
        // pixels left from an earlier snapshot must go too.
        m_pixels.clear();
        m_rect = QRect();
    }
    m_name = entry->name();
    m_opacity = entry->opacity();
    m_visible = layer->isVisible();
    m_locked = layer->isLocked();
    m_vectorVisible = layer->isVisibleVector();
    m_compositionMode = layer->compositionMode();
    m_text = layer->text();
    m_vector = layer->vectorLayer() ? layer->vectorLayer()->serealize() : QByteArray();
    // entry and layer point into the document, so reading from them has to be finished before this
    // call.
    document->removeLayer(m_position);
    repaint();
}

void ManagedLayerCommand::addLayer()
{
    KHDocument *document = targetDocument();
    // One past the last position is allowed here, unlike in holds: with 3 layers, inserting at 3
    // puts the layer at the end.
    if (!document || m_position < 0 || m_position > document->layersCount())
        return;
    document->insertLayer(m_position, m_name, m_opacity, m_visible, QImage(), m_materialUuid);
    LayerGroup *entry = document->layerGroup(m_position);
    if (entry) {
        NormalLayer *layer = entry->toLayer();
        if (!m_pixels.isEmpty() && !m_rect.isEmpty())
            layer->update(m_pixels.toImage(m_rect), m_rect);
        if (!m_vector.isEmpty() && layer->vectorLayer())
            layer->vectorLayer()->deserealize(m_vector);
        if (!m_text.text().isEmpty())
            layer->setText(m_text);
        if (layer->compositionMode() != m_compositionMode)
            layer->setCompositionMode(m_compositionMode);
        if (layer->isVisibleVector() != m_vectorVisible)
            layer->setVisibleVector(m_vectorVisible);
        // Last: a locked layer takes no changes.
        if (m_locked)
            layer->setLocked(true);
    }
    repaint();
}

AddLayerCommand::AddLayerCommand(
    int documentId, int position, const QImage &image, const QString &materialUuid)
    : ManagedLayerCommand(documentId, position, image, materialUuid)
{
    setText(translated("New Layer"));
}

void AddLayerCommand::undo()
{
    removeLayer();
}

void AddLayerCommand::redo()
{
    // Asked once: after an undo, m_name holds the name the layer had when it was removed, and a
    // fresh name would overwrite it. Without a document m_named stays false, so a later redo still
    // asks.
    if (!m_named) {
        if (KHDocument *document = targetDocument()) {
            m_name = document->newLayerName();
            m_named = true;
        }
    }
    addLayer();
}

// The snapshot starts out empty and redo fills it, so undo has a layer to put back only after a
// redo.
RemoveLayerCommand::RemoveLayerCommand(int documentId, int position)
    : ManagedLayerCommand(documentId, position, QImage(), QString())
{
    setText(translated("Remove Layer"));
}

void RemoveLayerCommand::undo()
{
    addLayer();
}

void RemoveLayerCommand::redo()
{
    removeLayer();
}

CloneCommand::CloneCommand(int documentId, int source, int target)
    : ManagedLayerCommand(documentId, target, QImage(), QString())
    , m_source(source)
    , m_target(target)
{
    setText(translated("Clone"));
}

void CloneCommand::undo()
{
    removeLayer();
}

void CloneCommand::redo()
{
    // On the first redo this inserts a blank layer, later the clone as undo stored it; the
    // source's content is then copied over it in both cases.
    addLayer();
    KHDocument *document = targetDocument();
    // Both positions are read after the insertion. With source 1 and target 2 the source is still
    // at 1; a target at or below the source pushes the source up by one, and m_source must already
    // count that.
    if (!holds(document, m_source) || !holds(document, m_target) || m_source == m_target)
        return;
    NormalLayer *source = document->layerGroup(m_source)->toLayer();
    NormalLayer *target = document->layerGroup(m_target)->toLayer();
    // A hidden source is shown for the time of the copy, then source and clone are hidden
    // together, so the clone of a hidden layer is hidden too.
    const bool sourceVisible = source->isVisible();
    if (!sourceVisible)
        source->setVisible(true);
    if (source->vectorLayer() && target->vectorLayer())
        target->vectorLayer()->deserealize(source->vectorLayer()->serealize());
    target->setVisibleVector(source->isVisibleVector());
    target->setOpacity(source->opacity());
    // Text is handed over as text, so the clone is a text layer as well; pixels are copied only
    // for other layers, and none for a source without content.
    if (source->isTextLayer()) {
        target->setText(source->text());
    } else if (!source->realLayerData().isNull()) {
        target->update(source->realLayerData(), source->realLayerRect());
    }
    if (!sourceVisible) {
        source->setVisible(false);
        target->setVisible(false);
    }
    repaint();
}

// Drawing.

DrawLayerCommand::DrawLayerCommand(
    int documentId, int position, QImage after, const QRect &rect, const QString &text)
    : UndoSettings(documentId)
    , m_position(position)
    , m_after(after)
    , m_rect(rect)
{
    setText(text);
    // The former pixels are read here, so the command must be built before the layer is drawn on;
    // the caller's image reaches the layer only in redo.
    KHDocument *document = targetDocument();
    if (!holds(document, m_position))
        return;
    NormalLayer *layer = document->layerGroup(m_position)->toLayer();
    m_formerRect = layer->realLayerRect();
    // Pixels outside the drawn rectangle stay as they are, except the one of a content of one
    // pixel, which the layer takes for no content and drops when it grows.
    QRect area = m_rect;
    // A one-pixel rectangle has equal corners: (5,5) sized 1x1 ends at (5,5). With a drawing at
    // (10,10) sized 20x20 the captured area grows to (5,5) sized 25x25, so undo can bring the
    // pixel back.
    if (!m_formerRect.isEmpty() && m_formerRect.topLeft() == m_formerRect.bottomRight())
        area |= m_formerRect;
    // Packed at once: a step over the whole picture (a filter) holds no loose copy of it.
    m_tiles = PixelTiles::capturePacked(layer->realLayerData(), m_formerRect, area);
}

void DrawLayerCommand::swapTiles(NormalLayer *layer, const QRect &target)
{
    // The current pixels are captured before restorePixels overwrites them, and are kept only if
    // it succeeds; after a refusal m_tiles still holds the state the layer lacks.
    const PixelTiles replaced
        = PixelTiles::captureLike(m_tiles, layer->realLayerData(), layer->realLayerRect());
    if (layer->restorePixels(target, m_tiles))
        m_tiles = replaced;
}

void DrawLayerCommand::undo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position); entry && m_drawn)
        swapTiles(entry->toLayer(), m_formerRect);
    repaint();
}

void DrawLayerCommand::redo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position)) {
        NormalLayer *layer = entry->toLayer();
        if (!m_drawn) {
            // The order matters: the drawn rectangle can be read only after the drawing, and
            // dropUnchanged compares the former tiles with the new pixels; run before update, it
            // would find no difference and drop them all.
            layer->update(m_after, m_rect);
            m_after = QImage();
            m_drawnRect = layer->realLayerRect();
            m_tiles.dropUnchanged(layer->realLayerData(), m_drawnRect);
            m_drawn = true;
        } else {
            // Later redos do not draw again; they put the stored result back, so mask and material
            // are not applied a second time.
            swapTiles(layer, m_drawnRect);
        }
    }
    repaint();
}

void DrawLayerCommand::releasePixels()
{
    m_after = QImage();
    m_tiles.clear();
}

DrawLayerVectorCommand::DrawLayerVectorCommand(int documentId, int position, QByteArray before,
    QByteArray after, const QRectF &rect, const QString &text)
    : UndoSettings(documentId)
    , m_position(position)
    , m_before(before)
    , m_after(after)
    , m_rect(rect)
{
    setText(text);
}

void DrawLayerVectorCommand::load(const QByteArray &blob)
{
    KHDocument *document = targetDocument();
    if (!holds(document, m_position))
        return;
    VectorLayer *vector = document->layerGroup(m_position)->vectorLayer();
    if (!vector)
        return;
    // Replaces the entire vector content, not just the part in m_rect; the rectangle only limits
    // what is updated afterwards.
    vector->deserealize(blob);
    vector->update(m_rect);
}

void DrawLayerVectorCommand::undo()
{
    load(m_before);
    repaint();
    // No event goes out without a document, and redo sends none. The event lives on the stack, so
    // a receiver must not keep it past the call.
    if (targetDocument()) {
        QEvent event(QEvent::Type(QEvent::User + 102));
        layerManager()->generatedEvent(event);
    }
}

void DrawLayerVectorCommand::redo()
{
    load(m_after);
    repaint();
}

void DrawLayerVectorCommand::releasePixels()
{
    m_before.clear();
    m_after.clear();
}

// Order, visibility, names, opacity.

SwapLayersCommand::SwapLayersCommand(int documentId, int first, int second)
    : UndoSettings(documentId)
    , m_first(first)
    , m_second(second)
{
    setText(translated("Switch layers"));
}

void SwapLayersCommand::undo()
{
    // Reversed arguments make the inverse: a move from 4 to 1 is taken back by one from 1 to 4,
    // while the same arguments again would shift the layers between them once more.
    if (KHDocument *document = targetDocument())
        document->swapLayers(m_second, m_first);
    repaint();
}

void SwapLayersCommand::redo()
{
    if (KHDocument *document = targetDocument())
        document->swapLayers(m_first, m_second);
    repaint();
}

OffLayerCommand::OffLayerCommand(int documentId, int position)
    : UndoSettings(documentId)
    , m_position(position)
{
    setText(translated("Layer hide"));
}

void OffLayerCommand::show(bool visible)
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->setVisible(visible);
}

void OffLayerCommand::undo()
{
    // Shows the layer without recalling its former state, so the command belongs on a layer that
    // was visible when it was built.
    show(true);
}

void OffLayerCommand::redo()
{
    show(false);
}

OnLayerCommand::OnLayerCommand(int documentId, int position)
    : OffLayerCommand(documentId, position)
{
    setText(translated("Layer show"));
}

void OnLayerCommand::undo()
{
    show(false);
}

void OnLayerCommand::redo()
{
    show(true);
}

ChangeLayerNameCommand::ChangeLayerNameCommand(
    int documentId, int position, const QString &oldName, const QString &newName)
    : UndoSettings(documentId)
    , m_position(position)
    , m_oldName(oldName)
    , m_newName(newName)
{
    setText(translated("Rename layer"));
}

void ChangeLayerNameCommand::undo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->setName(m_oldName);
}

void ChangeLayerNameCommand::redo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->setName(m_newName);
}

// Both values come from the caller and the layer's current opacity is not read, so a change from
// 1.0 to 0.4 can be one command even if the layer passed through values between.
ChangeLayerOpacityCommand::ChangeLayerOpacityCommand(
    int documentId, int position, double oldOpacity, double newOpacity)
    : UndoSettings(documentId)
    , m_position(position)
    , m_oldOpacity(oldOpacity)
    , m_newOpacity(newOpacity)
{
    setText(translated("Change opacity"));
}

void ChangeLayerOpacityCommand::undo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->setOpacity(m_oldOpacity);
    repaint();
}

void ChangeLayerOpacityCommand::redo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->setOpacity(m_newOpacity);
    repaint();
}

// Canvas size.

ResizeCommand::ResizeCommand(int documentId, const QRect &oldRect, const QRect &newRect)
    : UndoSettings(documentId)
    , m_oldRect(oldRect)
    , m_newRect(newRect)
{
    setText(translated("Resize document"));
}

void ResizeCommand::redo()
{
    KHDocument *document = targetDocument();
    if (!document) {
        repaint();
        return;
    }
    QList<QPair<QRect, QImage>> parts;
    // Starts from an empty list at each redo; appending to old entries would break the match
    // between index and layer that refill relies on.
    m_savedLayers.clear();
    for (int i = 0; i < document->layersCount(); ++i) {
        // The layer's own pixels, whatever its visibility.
        NormalLayer *layer = document->layerGroup(i)->toLayer();
        const QRect content = layer->realLayerRect();
        const QImage pixels = layer->realLayerData();
        // m_newRect is given in the old canvas's coordinates. Content at (5,5) sized 50x50 with a
        // new rectangle at (10,10) sized 100x100 keeps (10,10) sized 45x45: copied from (5,5)
        // within the image and placed at (0,0) on the new canvas.
        const QRect kept = m_newRect.intersected(content);
        const QImage part = kept.isEmpty() || pixels.isNull()
            ? QImage()
            : pixels.copy(kept.translated(-content.topLeft()));
        // The whole content is saved, including what the new canvas cuts off, since undo cannot
        // get that from the cropped part.
        m_savedLayers.append(qMakePair(content, contentTiles(layer)));
        parts.append(qMakePair(kept.translated(-m_newRect.topLeft()), part));
    }
    layerManager()->resize(m_newRect.size(), m_documentId);
    refill(document, parts);
    repaint();
}

void ResizeCommand::undo()
{
    KHDocument *document = targetDocument();
    if (document) {
        layerManager()->resize(m_oldRect.size(), m_documentId);
        refill(document, m_savedLayers);
        // While undone the command holds no pixels, and pixelBytes has none to count; the next
        // redo gathers them again.
        m_savedLayers.clear();
    }
    repaint();
}

qint64 ResizeCommand::pixelBytes() const
{
    return summedCost(m_savedLayers);
}

void ResizeCommand::releasePixels()
{
    m_savedLayers.clear();
}

// Groups.

GroupLayers::GroupLayers(int documentId, QList<int> positions)
    : UndoSettings(documentId)
    , m_positions(positions)
{
    setText(translated("Group"));
}

void GroupLayers::undo()
{
    KHDocument *document = targetDocument();
    if (!m_positions.isEmpty() && holds(document, m_positions.first())) {
        const int first = m_positions.first();
        document->ungroupLayers(first);
        // The group's layers now stand in entries of their own, in the order of the entries they
        // came from; each entry that was a group becomes one again, from the last down, so that
        // the runs below keep their positions.
        int start = first;
        // Entries of 1, 3 and 2 layers from position 2 give start 8. Going back, 6 and 7 are
        // grouped, then 3 to 5, and the single layer at 2 is left alone; grouping 3 to 5 first
        // would move the last pair down to 4 and 5.
        for (const Entry &entry : qAsConst(m_entries))
            start += entry.layers;
        for (int i = m_entries.size() - 1; i >= 0; --i) {
            const Entry &entry = m_entries.at(i);
            start -= entry.layers;
            if (entry.layers < 2)
                continue;
            QList<int> run;
            for (int k = 0; k < entry.layers; ++k)
                run << start + k;
            document->groupLayers(run);
            if (LayerGroup *group = document->layerGroup(start)) {
                group->setName(entry.name);
                group->setOpacity(entry.opacity);
                group->setVisible(entry.visible);
            }
        }
    }
    repaint();
}

void GroupLayers::redo()
{
    KHDocument *document = targetDocument();
    // Recorded before the grouping merges the entries. A plain or absent position still adds an
    // Entry with one layer, which keeps the list in step with m_positions.
    m_entries.clear();
    for (int position : qAsConst(m_positions)) {
        const LayerGroup *group
            = holds(document, position) ? document->layerGroup(position) : nullptr;
        Entry entry;
        if (group && group->isGroup()) {
            entry.layers = group->groupItemsCount();
            entry.name = group->name();
            entry.opacity = group->opacity();
            entry.visible = group->isVisible();
        }
        m_entries << entry;
    }
    groupWhenHeld(document, m_positions);
    repaint();
}

UngroupLayers::UngroupLayers(int documentId, int position)
    : UndoSettings(documentId)
    , m_groupPosition(position)
{
    setText(translated("Ungroup"));
}

void UngroupLayers::undo()
{
    // The positions are those redo got back from ungroupLayers; before a successful redo the list
    // is empty and nothing is grouped.
    groupWhenHeld(targetDocument(), m_positions);
    repaint();
}

void UngroupLayers::redo()
{
    KHDocument *document = targetDocument();
    if (holds(document, m_groupPosition))
        m_positions = document->ungroupLayers(m_groupPosition);
    repaint();
}

// Import.

ImportCommand::ImportCommand(
    int documentId, const QList<QPair<QRect, QImage>> &images, const QRect &origin)
    : UndoSettings(documentId)
    , m_origin(origin)
{
    setText(translated("Importing"));
    for (const auto &entry : images)
        m_images.append(qMakePair(entry.first, imageTiles(entry.second)));
}

qint64 ImportCommand::pixelBytes() const
{
    return summedCost(m_images);
}

void ImportCommand::releasePixels()
{
    m_images.clear();
}

void ImportCommand::redo()
{
    KHDocument *document = targetDocument();
    if (!document)
        return;
    LayerMgr *manager = layerManager();
    int next = document->layersCount();
    m_positions.clear();
    // Import mode is switched off again below the loop; a return added between the two calls would
    // leave it on.
    manager->setImportMode(true);
    for (const auto &entry : qAsConst(m_images)) {
        // Moves the picture from the origin's coordinates into the document's: with the origin at
        // (100,50), a picture at (120,60) lands at (20,10). One that misses the canvas altogether
        // is skipped and takes no position.
        const QRect target = entry.first.translated(-m_origin.topLeft());
        if (!target.intersects(document->rect()))
            continue;
        document->insertLayer(next, document->newLayerName(), 1.0, true, QImage(), QString());
        if (LayerGroup *inserted = document->layerGroup(next)) {
            if (!entry.second.isEmpty())
                inserted->toLayer()->update(entry.second.toImage(entry.second.area()), target);
        }
        m_positions << next;
        ++next;
    }
    manager->setImportMode(false);
    repaint();
    manager->updateChain();
}

void ImportCommand::undo()
{
    KHDocument *document = targetDocument();
    if (document) {
        // From the last down: with layers at 3, 4 and 5, removing 3 first would bring 4 down to 3,
        // and the stored positions would point at the wrong layers.
        for (int i = m_positions.size() - 1; i >= 0; --i) {
            if (holds(document, m_positions.at(i)))
                document->removeLayer(m_positions.at(i));
        }
    }
    repaint();
}

// Content.

ClearLayerCommand::ClearLayerCommand(int documentId, int position)
    : UndoSettings(documentId)
    , m_position(position)
{
    setText(translated("Clear layer"));
}

void ClearLayerCommand::redo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position)) {
        NormalLayer *layer = entry->toLayer();
        // Rectangle and pixels are read before clear empties the layer, and again at each redo.
        m_rect = layer->realLayerRect();
        m_pixels = contentTiles(layer);
        layer->clear();
    }
    repaint();
}

void ClearLayerCommand::undo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position)) {
        NormalLayer *layer = entry->toLayer();
        layer->clear();
        if (!m_pixels.isEmpty() && !m_rect.isEmpty())
            layer->update(m_pixels.toImage(m_rect), m_rect);
    }
    repaint();
}

void ClearLayerCommand::releasePixels()
{
    m_pixels.clear();
}

SetTextCommand::SetTextCommand(int documentId, int position, const Text &text)
    : UndoSettings(documentId)
    , m_position(position)
    , m_newText(text)
{
    setText(translated("Add text"));
    // Read while building, so the command must exist before the new text is set. A position not
    // held leaves m_oldText at its default.
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        m_oldText = entry->text();
}

void SetTextCommand::undo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->setText(m_oldText);
    repaint();
}

void SetTextCommand::redo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->setText(m_newText);
    repaint();
}

RasterizeCommand::RasterizeCommand(int documentId, int position)
    : UndoSettings(documentId)
    , m_position(position)
{
    setText(translated("Rasterize"));
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        m_text = entry->text();
}

void RasterizeCommand::redo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position))
        entry->rasterize();
    repaint();
}

void RasterizeCommand::undo()
{
    if (LayerGroup *entry = heldEntry(targetDocument(), m_position)) {
        // The rasterized pixels go first, so that they do not mix with the text set again.
        entry->clear();
        entry->setText(m_text);
    }
    repaint();
}

// Flattening a group.

RasterizeGroupCommand::RasterizeGroupCommand(int documentId, int position)
    : UndoSettings(documentId)
    , m_position(position)
{
    setText(translated("Rasterize Group"));
}

RasterizeGroupCommand::~RasterizeGroupCommand()
{
    // Held members belong to no document while the command is done.
    qDeleteAll(m_members);
}

void RasterizeGroupCommand::releasePixels()
{
    // Clearing the list after deleting keeps the destructor from deleting the same members again.
    qDeleteAll(m_members);
    m_members.clear();
    m_basePixels.clear();
}

void RasterizeGroupCommand::redo()
{
    KHDocument *document = targetDocument();
    if (holds(document, m_position)) {
        LayerGroup *entry = document->layerGroup(m_position);
        // Taken first, because rasterize and ungroup below change what the entry shows.
        const QImage composite = entry->realGroupImage(true);
        const QRect compositeRect = entry->realGroupRect();
        if (entry->isTextLayer()) {
            m_text = entry->text();
            entry->rasterize();
        }
        if (entry->isGroup()) {
            m_groupName = entry->name();
            m_groupOpacity = entry->opacity();
            m_members = entry->ungroup();
            // Without a parent the members belong to this command alone; as children of the
            // document they would be deleted with it, and then again by the destructor.
            for (NormalLayer *member : qAsConst(m_members))
                member->setParent(nullptr);
            NormalLayer *base = entry->toLayer();
            // The base's own pixels, rectangle and opacity are saved before the composite is drawn
            // over them.
            m_basePixels = contentTiles(base);
            m_baseRect = base->realLayerRect();
            m_baseOpacity = base->opacity();
            if (!composite.isNull())
                base->update(composite, compositeRect);
            // The composite holds every member at its opacity, the base's too; the group showed
            // it at its own opacity, and so does the flattened layer.
            base->setOpacity(m_groupOpacity);
        }
    }
    repaint();
}

void RasterizeGroupCommand::undo()
{
    KHDocument *document = targetDocument();
    if (holds(document, m_position)) {
        LayerGroup *entry = document->layerGroup(m_position);
        NormalLayer *base = entry->toLayer();
        // Cuts off what the composite drew outside the base's own content: with a base at (10,10)
        // sized 20x20 under a composite sized 100x100, writing the base's pixels back would not
        // remove the rest.
        base->shrinkToRect(m_baseRect);
        if (m_text.text().length() > 0) {
            base->shrinkToRect(QRect(0, 0, 0, 0));
            base->setText(m_text);
        }
        const QList<NormalLayer *> members = m_members;
        // Ownership ends before the members are handed over; if they stayed listed, the destructor
        // would delete layers the document uses.
        m_members.clear();
        if (!members.isEmpty())
            base->setOpacity(m_baseOpacity);
        for (NormalLayer *member : members) {
            member->setParent(document);
            entry->group(member);
        }
        // The entry counts as a group again only once members have joined, so name and opacity
        // come after the loop.
        if (entry->isGroup()) {
            entry->setName(m_groupName);
            entry->setOpacity(m_groupOpacity);
        }
        if (!base->isTextLayer() && !m_basePixels.isEmpty() && !m_baseRect.isEmpty())
            base->update(m_basePixels.toImage(m_baseRect), m_baseRect);
        document->updateWithMaskAndMaterial(base->realLayerRect());
        document->updateWithoutMaskAndMaterial(base->realLayerRect());
    }
    refreshChain();
    repaint();
}

// Locks.

LockLayerCommand::LockLayerCommand(int documentId, int position)
    : m_documentId(documentId)
    , m_serial(UndoSettings::serialOf(documentId))
    , m_position(position)
{
    setText(translated("Lock Layer"));
}

void LockLayerCommand::lock(bool locked)
{
    // This command does not derive from UndoSettings, so it carries id and serial itself; the
    // serial keeps it from acting on another instance under the same id.
    if (LayerGroup *entry = heldEntry(UndoSettings::document(m_documentId, m_serial), m_position))
        entry->setLocked(locked);
}

void LockLayerCommand::undo()
{
    // Unlocks without recalling the former state, so the command fits a layer that was unlocked
    // when it was built; UnlockLayerCommand needs a locked one.
    lock(false);
}

void LockLayerCommand::redo()
{
    lock(true);
}

UnlockLayerCommand::UnlockLayerCommand(int documentId, int position)
    : LockLayerCommand(documentId, position)
{
    setText(translated("Unlock Layer"));
}

void UnlockLayerCommand::undo()
{
    lock(true);
}

void UnlockLayerCommand::redo()
{
    lock(false);
}
