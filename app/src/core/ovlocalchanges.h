#pragma once

// The settings mark of an item saved locally but not yet uploaded, reverted or reinstalled: the
// key "LocalChanges_" followed by the item's uuid, with the value "Changed". Templates, scripts
// and language extensions share the key family.

#include <QString>

namespace OVLocalChanges {

QString key(const QString &uuid);
// Whether the application's settings hold the mark of uuid (never for an empty uuid).
bool has(const QString &uuid);
// Sets and removes the mark.
void mark(const QString &uuid);
void forget(const QString &uuid);

} // namespace OVLocalChanges
