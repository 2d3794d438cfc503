#pragma once

// NOT THERE YET: the paint editor. The core's pointer to it stays null until the editor exists;
// this declaration only lets the core's guarded calls and its connection to textureCreated
// compile. It edits nothing, has no tools and never emits.

#include "tool.h"

#include <QList>
#include <QMap>
#include <QObject>

class PaintTool : public QObject
{
    Q_OBJECT

public:
    explicit PaintTool(QObject *parent)
        : QObject(parent)
    { }

    // No UV painter is edited.
    void deactivate() { }
    // Offers or withdraws the allocation of a new texture for the current object.
    void enableAllocation(bool enable) { (void)enable; }
    // Suspends document handling while graphs are loaded.
    void setLoadingMode(bool loading) { (void)loading; }
    // Every paint tool of the editor, for the UV Paint pane's quick settings; none yet.
    QList<Tool *> toolPlainList() const { return {}; }
    // Every paint tool of the editor under its uuid; none yet.
    QMap<QString, Tool *> toolsMap() const { return {}; }
    // Whether a texture document is allocated for the UV painter's document id; none is.
    bool isAllocated(int documentId) const
    {
        (void)documentId;
        return false;
    }

signals:
    // A texture document was allocated for a UV painter.
    void textureCreated(int documentId);
    // The user allocated a texture for UV painting.
    void textureAllocatedByUser();
};
