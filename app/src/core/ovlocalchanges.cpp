/*
 * Sets, tests and removes per-item marks in QSettings, all under names built by key().
 */
#include "ovlocalchanges.h"

#include <QSettings>

namespace OVLocalChanges {

QString key(const QString &uuid)
{
    return QStringLiteral("LocalChanges_") + uuid;
}

bool has(const QString &uuid)
{
    // Presence of the key alone decides; its value is not read here.
    return !uuid.isEmpty() && QSettings().contains(key(uuid));
}

void mark(const QString &uuid)
{
    QSettings().setValue(key(uuid), QStringLiteral("Changed"));
}

void forget(const QString &uuid)
{
    QSettings().remove(key(uuid));
}

} // namespace OVLocalChanges
