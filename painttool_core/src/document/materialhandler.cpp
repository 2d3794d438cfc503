/*
 * Lookups scan one list from the front, and both mutators change that list before emitting, so a
 * directly connected slot that calls back in sees the new state.
 */
#include "document/materialhandler.h"

#include <QLoggingCategory>

#ifdef QT_NO_DEBUG
// Under QT_NO_DEBUG the default threshold is info, which silences the failed-lookup message below.
Q_LOGGING_CATEGORY(lcMaterials, "ovaldra.paint.materials", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcMaterials, "ovaldra.paint.materials", QtDebugMsg)
#endif

MaterialHandler::MaterialHandler(QObject *parent)
    : QObject(parent)
{ }

Material MaterialHandler::material(const QString &uuid) const
{
    for (const Material &material : m_materials) {
        if (material.uuid == uuid)
            return material;
    }
    qCDebug(lcMaterials) << "Materialhandler"
                         << "Have not material with uuid =" << uuid;
    return Material();
}

void MaterialHandler::addMaterial(QString uuid, QString name, QImage preview)
{
    m_materials.append(Material(uuid, name, preview));
    emit materialListChange(m_materials);
    emit materialAdded(uuid, name, preview);
}

void MaterialHandler::removeMaterial(QString uuid)
{
    for (int i = 0; i < m_materials.size(); ++i) {
        if (m_materials.at(i).uuid == uuid) {
            m_materials.removeAt(i);
            emit materialRemoved(uuid);
            emit materialListChange(m_materials);
            // Stops at one match, so removing A from A, B, A leaves B, A; slots may also have
            // changed the list by now.
            return;
        }
    }
}
