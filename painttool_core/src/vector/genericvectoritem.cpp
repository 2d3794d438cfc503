/*
 * Turns class ids into new vector items and streams an item through a pointer. Both stream
 * operators forward to the item's virtual serialize and deserialize, so the concrete class decides
 * the record. The factory functions share one map from id to creator, filled with the built-in
 * items on first use.
 */
#include "vector/genericvectoritem.h"

#include "vector/cropitem.h"
#include "vector/genericrectitem.h"
#include "vector/griditem.h"
#include "vector/guideitem.h"
#include "vector/selectionitem.h"
#include "vector/transformitem.h"

#include <QStringList>

GenericVectorItem::GenericVectorItem(QGraphicsItem *parent)
    : QAbstractGraphicsShapeItem(parent)
{ }

QDataStream &operator<<(QDataStream &stream, GenericVectorItem *item)
{
    // No class id is written here, so a reader must learn the class some other way and create the
    // item before reading into it.
    item->serialize(stream);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, GenericVectorItem *item)
{
    item->deserialize(stream);
    return stream;
}

QMap<QString, GenericVectorItemFactory::Creator> &GenericVectorItemFactory::creators()
{
    static QMap<QString, Creator> map = [] {
        QMap<QString, Creator> items;
        items.insert(QStringLiteral("GuideItem"),
            [] { return new GuideItem(QPoint(), 0, Qt::Horizontal, nullptr); });
        items.insert(QStringLiteral("GridItem"), [] { return new GridItem(nullptr); });
        items.insert(QStringLiteral("SelectionItem"), [] { return new SelectionItem(nullptr); });
        items.insert(TransformItem::CLASS_ID, [] { return new TransformItem(nullptr); });
        items.insert(GenericRectItem::CLASS_ID, [] { return new GenericRectItem(QRectF(), nullptr); });
        items.insert(CropItem::CLASS_ID, [] { return new CropItem(nullptr); });
        return items;
    }();
    return map;
}

GenericVectorItem *GenericVectorItemFactory::createObject(const QString &name)
{
    // An unknown id yields an empty creator without adding an entry to the map, so the result is
    // null. The built-in creators return a new item without a parent.
    const Creator creator = creators().value(name);
    return creator ? creator() : nullptr;
}

bool GenericVectorItemFactory::registerClass(const QString &classId, const Creator &creator)
{
    static const QStringList known {QStringLiteral("GuideItem"), QStringLiteral("TransformItem"),
        QStringLiteral("SelectionItem"), QStringLiteral("CropItem"), QStringLiteral("GridItem"),
        QStringLiteral("RectItem")};
    if (!known.contains(classId) || !creator)
        return false;
    // Replaces a creator already held for the id: registering CropItem overrides the built-in one.
    creators().insert(classId, creator);
    return true;
}

bool GenericVectorItemFactory::hasClass(const QString &classId)
{
    return creators().contains(classId);
}
