#pragma once

// What the editor facade asks of the layer manager, the tool that owns every document of the
// paint editor by id. The facade finds the layer manager among its tools (the tool registered
// under LayerManagerInterface::UUID that implements this interface) and reaches the documents
// only through these calls, each by document id where a document is meant; without a layer
// manager every document forward of the facade does nothing and answers -1, false or empty.
// The layer manager is a tool, owned by the facade; nothing here is owned or deleted through the
// interface. GUI thread only.

#include "document/layerlist.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

class LayerManagerInterface
{
public:
    // The uuid under which the layer manager registers as a tool.
    static inline const QString UUID = QStringLiteral("{0fabb0cd-3abd-43a6-9e07-26ccc4be40b1}");
    // The empty document, shown while no allocated texture is edited.
    static constexpr int DUMMY_DOCUMENT_ID = -2;

    // Documents.
    // The next value of the id counter (the counter moves on).
    virtual int generateDocumentId() = 0;
    // The current document's id; -1 when there is none.
    virtual int currentImageList() const = 0;
    // The ids of all documents, ascending.
    virtual QList<int> documentIds() const = 0;
    // Whether any document exists (the empty document counts).
    virtual bool hasDocuments() const = 0;
    // The id after the current one in ascending order, wrapping; -1 without a current one.
    virtual int nextDocumentId() const = 0;
    // The document's name, size, resolution and unsaved flag; an unknown id reads empty, an
    // invalid size and false, and setting on it does nothing.
    virtual QString documentName(int id) const = 0;
    virtual QSize documentSize(int id) const = 0;
    virtual void setDocumentSize(int id, const QSize &size) = 0;
    virtual void setDocumentDpi(int id, int dpi) = 0;
    virtual bool isDocumentChanged(int id) const = 0;
    virtual void setDocumentChanged(int id, bool changed) = 0;
    // Layers of a document: their count (0 for an unknown id), the check mark of the selected
    // layer and of the layer at index in the layers panel.
    virtual int layersCount(int id) const = 0;
    virtual void setSelectedLayerChecked(int id, bool checked) = 0;
    virtual void setLayerChecked(int id, int index, bool checked) = 0;
    // Finds or makes document id, makes it current and replaces its layers by the list's (its
    // mask kept, or replaced by the given one).
    virtual void slotSetImageList(int id, const LayerList &layers) = 0;
    virtual void slotSetImageList(int id, const LayerList &layers, const QImage &mask) = 0;
    // -1 makes no document current; another id than the current one becomes current.
    virtual void editImage(int id) = 0;
    virtual void deleteDocument(int id) = 0;

    // Painting.
    virtual void paintVisualization() = 0;
    // Lock and unlock the current document's layer for the length of a stroke.
    virtual void beginPainting() = 0;
    virtual void endPainting() = 0;
    // Whether the text tool is the active tool.
    virtual void setWorkWithText(bool on) = 0;
    virtual void setDpi(int dpi) = 0;

    // Pictures of a document: its layers, and its flattened picture, whole or cut to rect.
    virtual QList<QImage> images(int id) const = 0;
    virtual QImage merged(int id) const = 0;
    virtual QImage merged(int id, const QRect &rect) const = 0;

    // Files and the scene file's document elements.
    virtual bool loadFromFile(const QString &fileName) = 0;
    virtual bool saveToFile(const QString &fileName) = 0;
    // Why the last saveToFile failed, for the user.
    virtual QString saveErrorText() const { return QString(); }
    virtual void saveToDomElement(QDomElement &element, QDomDocument &document, int id) = 0;
    virtual void loadFromDomElement(const QDomElement &element, int id) = 0;

    // The material templates that material layers offer.
    virtual void addMaterialTemplate(
        const QString &uuid, const QString &name, const QImage &preview)
        = 0;
    virtual void removeMaterialTemplate(const QString &uuid) = 0;

protected:
    ~LayerManagerInterface() = default;
};
