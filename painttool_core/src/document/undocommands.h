#pragma once

// The undo commands of paint document changes, built only by the UndoStack facade. Each names
// its document by id (and the instance's serial) and its layer by position, and finds both again
// at every undo and redo; without its document, or with a position the document no longer
// holds, it changes nothing. QUndoStack owns the commands.
//
// Pixels are kept as tiles (PixelTiles), packed: a drawing step only the tiles it changed, in the
// state it does not show (the former pixels while done, the drawn ones while undone), so that it
// gives back every bit; the whole-layer steps (removal, clearing, resize, flattening, import) the
// layers' content. A closed document's commands drop all of it (UndoSettings::releaseDocument).

#include "base/text.h"
#include "document/pixeltiles.h"
#include "document/undostack.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPair>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QUndoCommand>

class LayerGroup;
class NormalLayer;

// A full snapshot of one single layer, able to remove the layer into itself and to insert it
// again where it was.
class ManagedLayerCommand : public UndoSettings
{
public:
    ManagedLayerCommand(
        int documentId, int position, const QImage &image, const QString &materialUuid);
    ~ManagedLayerCommand() override = default;
    qint64 pixelBytes() const override { return m_pixels.byteCost(); }

protected:
    void releasePixels() override;
    // Takes the layer at the position into the snapshot and removes it from the document.
    void removeLayer();
    // Inserts the snapshot at the position.
    void addLayer();

    int m_position;
    // The layer's content pixels over m_rect.
    PixelTiles m_pixels;
    QRect m_rect;
    QString m_materialUuid;
    QString m_name = QStringLiteral("New Layer");
    double m_opacity = 1.0;
    bool m_visible = true;
    bool m_locked = false;
    bool m_vectorVisible = true;
    QPainter::CompositionMode m_compositionMode = QPainter::CompositionMode_SourceOver;
    Text m_text;
    QByteArray m_vector;
};

class AddLayerCommand : public QUndoCommand, public ManagedLayerCommand
{
public:
    AddLayerCommand(int documentId, int position, const QImage &image, const QString &materialUuid);
    void undo() override;
    // The first time the layer takes the document's next free name ("Layer 2", ...); after an
    // undo it comes back as it was.
    void redo() override;

private:
    bool m_named = false;
};

class RemoveLayerCommand : public QUndoCommand, public ManagedLayerCommand
{
public:
    RemoveLayerCommand(int documentId, int position);
    void undo() override;
    void redo() override;
};

class CloneCommand : public QUndoCommand, public ManagedLayerCommand
{
public:
    CloneCommand(int documentId, int source, int target);
    void undo() override;
    void redo() override;

private:
    int m_source;
    int m_target;
};

// Drawing the caller's image at a rectangle. Built, it reads the layer's pixels under the
// rectangle; its first redo draws the image (update(), with the layer's mask and material) and
// keeps, of those pixels, only the tiles the drawing changed. From then on undo and redo swap
// those tiles and the content rectangle with the layer's (the layer stands as the step left it,
// the history running in order), so the step keeps one state of the changed tiles at a time.
class DrawLayerCommand : public QUndoCommand, public UndoSettings
{
public:
    DrawLayerCommand(
        int documentId, int position, QImage after, const QRect &rect, const QString &text);
    void undo() override;
    void redo() override;
    qint64 pixelBytes() const override { return m_tiles.byteCost() + m_after.sizeInBytes(); }
    // The tiles the step keeps (of the drawn rectangle's grid), once it was first done.
    QVector<QRect> keptTiles() const { return m_tiles.tileRects(); }

protected:
    void releasePixels() override;

private:
    // Writes the kept tiles into the layer with the content rectangle target, keeping the tiles
    // they replace in their place.
    void swapTiles(NormalLayer *layer, const QRect &target);

    int m_position;
    // The caller's image, until the first redo has drawn it.
    QImage m_after;
    QRect m_rect;
    QRect m_formerRect;
    QRect m_drawnRect;
    PixelTiles m_tiles;
    bool m_drawn = false;
};

class DrawLayerVectorCommand : public QUndoCommand, public UndoSettings
{
public:
    DrawLayerVectorCommand(int documentId, int position, QByteArray before, QByteArray after,
        const QRectF &rect, const QString &text);
    void undo() override;
    void redo() override;

private:
    void load(const QByteArray &blob);

    int m_position;
    QByteArray m_before;
    QByteArray m_after;
    QRectF m_rect;

protected:
    void releasePixels() override;
};

class SwapLayersCommand : public QUndoCommand, public UndoSettings
{
public:
    SwapLayersCommand(int documentId, int first, int second);
    void undo() override;
    void redo() override;

private:
    int m_first;
    int m_second;
};

class OffLayerCommand : public QUndoCommand, public UndoSettings
{
public:
    OffLayerCommand(int documentId, int position);
    void undo() override;
    void redo() override;

protected:
    void show(bool visible);

    int m_position;
};

class OnLayerCommand : public OffLayerCommand
{
public:
    OnLayerCommand(int documentId, int position);
    void undo() override;
    void redo() override;
};

class ChangeLayerNameCommand : public QUndoCommand, public UndoSettings
{
public:
    ChangeLayerNameCommand(
        int documentId, int position, const QString &oldName, const QString &newName);
    void undo() override;
    void redo() override;

private:
    int m_position;
    QString m_oldName;
    QString m_newName;
};

class ResizeCommand : public QUndoCommand, public UndoSettings
{
public:
    ResizeCommand(int documentId, const QRect &oldRect, const QRect &newRect);
    void undo() override;
    void redo() override;
    qint64 pixelBytes() const override;

protected:
    void releasePixels() override;

private:
    QRect m_oldRect;
    QRect m_newRect;
    // Every layer's content rectangle and pixels before the resize.
    QList<QPair<QRect, PixelTiles>> m_savedLayers;
};

class ChangeLayerOpacityCommand : public QUndoCommand, public UndoSettings
{
public:
    ChangeLayerOpacityCommand(int documentId, int position, double oldOpacity, double newOpacity);
    void undo() override;
    void redo() override;

private:
    int m_position;
    double m_oldOpacity;
    double m_newOpacity;
};

class GroupLayers : public QUndoCommand, public UndoSettings
{
public:
    GroupLayers(int documentId, QList<int> positions);
    void undo() override;
    void redo() override;

private:
    // A listed entry as the grouping found it: its count of layers and, for a group, its own
    // name, opacity and visibility, which the undo gives back.
    struct Entry
    {
        int layers = 1;
        QString name;
        double opacity = 1.0;
        bool visible = true;
    };

    QList<int> m_positions;
    QList<Entry> m_entries;
};

class UngroupLayers : public QUndoCommand, public UndoSettings
{
public:
    UngroupLayers(int documentId, int position);
    void undo() override;
    void redo() override;

private:
    QList<int> m_positions;
    int m_groupPosition;
};

class ImportCommand : public QUndoCommand, public UndoSettings
{
public:
    ImportCommand(int documentId, const QList<QPair<QRect, QImage>> &images, const QRect &origin);
    void undo() override;
    void redo() override;
    qint64 pixelBytes() const override;

protected:
    void releasePixels() override;

private:
    QList<int> m_positions;
    QList<QPair<QRect, PixelTiles>> m_images;
    QRect m_origin;
};

class ClearLayerCommand : public QUndoCommand, public UndoSettings
{
public:
    ClearLayerCommand(int documentId, int position);
    void undo() override;
    void redo() override;
    qint64 pixelBytes() const override { return m_pixels.byteCost(); }

protected:
    void releasePixels() override;

private:
    int m_position;
    QRect m_rect;
    PixelTiles m_pixels;
};

class SetTextCommand : public QUndoCommand, public UndoSettings
{
public:
    SetTextCommand(int documentId, int position, const Text &text);
    void undo() override;
    void redo() override;

private:
    int m_position;
    Text m_oldText;
    Text m_newText;
};

class RasterizeCommand : public QUndoCommand, public UndoSettings
{
public:
    RasterizeCommand(int documentId, int position);
    void undo() override;
    void redo() override;

private:
    int m_position;
    Text m_text;
};

// Flattens a group into its base layer. While done it holds the detached members, out of the
// document's children; undo gives them back, and those still held go with the command.
class RasterizeGroupCommand : public QUndoCommand, public UndoSettings
{
public:
    RasterizeGroupCommand(int documentId, int position);
    ~RasterizeGroupCommand() override;
    void undo() override;
    void redo() override;
    qint64 pixelBytes() const override { return m_basePixels.byteCost(); }

protected:
    // The held members too.
    void releasePixels() override;

private:
    int m_position;
    PixelTiles m_basePixels;
    QRect m_baseRect;
    QList<NormalLayer *> m_members;
    Text m_text;
    // The group's own name and opacity and its base layer's opacity, which the flattened layer
    // takes the group's place of.
    QString m_groupName;
    double m_groupOpacity = 1.0;
    double m_baseOpacity = 1.0;
};

class LockLayerCommand : public QUndoCommand
{
public:
    LockLayerCommand(int documentId, int position);
    void undo() override;
    void redo() override;

protected:
    void lock(bool locked);

    int m_documentId;
    quint64 m_serial;
    int m_position;
};

class UnlockLayerCommand : public LockLayerCommand
{
public:
    UnlockLayerCommand(int documentId, int position);
    void undo() override;
    void redo() override;
};
