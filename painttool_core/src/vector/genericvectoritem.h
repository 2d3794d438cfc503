#pragma once

// The base of every vector item that is not a shape (guides, the grid, frames of the crop,
// selection and transform tools) and the factory that re-creates such items by class id while a
// vector-layer blob is read. An item writes its own record after its class id; its deserialize
// reads that record through the stream and, when the stream does not hold it whole, leaves the
// item as it was and the stream's status failed, so that the reader behind it stops too.
// GUI thread only.

#include <QAbstractGraphicsShapeItem>
#include <QDataStream>
#include <QMap>
#include <QString>

#include <functional>

class GenericVectorItem : public QAbstractGraphicsShapeItem
{
public:
    explicit GenericVectorItem(QGraphicsItem *parent = nullptr);

    // The id written ahead of the item's record.
    virtual QString classId() const = 0;
    virtual void serialize(QDataStream &stream) = 0;
    virtual void deserialize(QDataStream &stream) = 0;
};

QDataStream &operator<<(QDataStream &stream, GenericVectorItem *item);
QDataStream &operator>>(QDataStream &stream, GenericVectorItem *item);

// Re-creates items by class id. It answers exactly the ids of the vector items: "GuideItem",
// "TransformItem", "SelectionItem", "CropItem", "GridItem" and "RectItem". The paint editor
// core's own items ("GuideItem", "GridItem", "SelectionItem", "TransformItem", "RectItem") and
// the crop frame ("CropItem") are there from the first use; the others make nothing until their
// class joins under its id.
class GenericVectorItemFactory
{
public:
    using Creator = std::function<GenericVectorItem *()>;

    // A new item without parent, owned by the caller; null for any other id and for an id no
    // class joined under yet.
    static GenericVectorItem *createObject(const QString &name);
    // Joins (or replaces) the class made by creator under classId, one of the ids above; false,
    // and nothing joined, for any other id.
    static bool registerClass(const QString &classId, const Creator &creator);
    // Whether createObject makes something for classId now.
    static bool hasClass(const QString &classId);

private:
    static QMap<QString, Creator> &creators();
};
