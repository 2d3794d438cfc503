#pragma once

// The material templates that material layers may paint with: one ordered list of (uuid, name,
// preview), in the order they were added (uuids are not required to be unique). The layer
// manager owns the handler as its Qt child and feeds it; documents look materials up by uuid and
// listen for removals; the layers panel fills its material choosers from the list. GUI thread
// only.

#include "document/abstractlayer.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

class MaterialHandler : public QObject
{
    Q_OBJECT

public:
    explicit MaterialHandler(QObject *parent = nullptr);

    QList<Material> materials() const { return m_materials; }
    // The first template with the uuid; an empty Material (null preview) when there is none.
    Material material(const QString &uuid) const;

public slots:
    // Appends; then materialListChange with the new list, then materialAdded.
    void addMaterial(QString uuid, QString name, QImage preview);
    // Removes the first template with the uuid (exact match); then materialRemoved, then
    // materialListChange. Nothing at all when none matches.
    void removeMaterial(QString uuid);

signals:
    void materialListChange(QList<Material> materials);
    void materialAdded(QString uuid, QString name, QImage preview);
    void materialRemoved(QString uuid);

private:
    QList<Material> m_materials;
};
