#pragma once

// Skin values for the widget tests: the program's skin store is shared by the whole process, so
// a test sets the keys it needs for its lifetime and puts back what was there (a key that was
// absent gets an empty value, which reads as a missing one). A shipped skin can be read into a
// store of the test's own and its required keys lent to the program's store.

#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class ScopedSkinValues
{
public:
    ScopedSkinValues() = default;
    ScopedSkinValues(const ScopedSkinValues &) = delete;
    ScopedSkinValues &operator=(const ScopedSkinValues &) = delete;
    ~ScopedSkinValues()
    {
        LTStyleConfig *skin = LTStyleConfig::instance();
        for (auto entry = m_previous.crbegin(); entry != m_previous.crend(); ++entry)
            skin->add(entry->first, entry->second);
    }

    void set(const QString &key, const QVariant &value)
    {
        LTStyleConfig *skin = LTStyleConfig::instance();
        m_previous.append(qMakePair(key,
            skin->containsValue(key) ? skin->value<QVariant>(key) : QVariant()));
        skin->add(key, value);
    }

private:
    QList<QPair<QString, QVariant>> m_previous;
};

// Reads the "styles.xml" of folder (a shipped skin, whose pictures and includes are named from
// its own folder) strictly into store; the current folder is put back. False when it does not
// load.
inline bool readSkin(const QString &folder, LTStyleConfig &store)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    LTStyleParser parser;
    const bool loaded = parser.load(QStringLiteral("styles.xml"), store, false);
    QDir::setCurrent(previous);
    return loaded;
}

// Lends every key of the required-keys list (lines "<type> <key>", "#" comments) that store has
// to the program's store, for lent's lifetime. False when the list cannot be read.
inline bool lendRequiredKeys(
    const QString &requiredKeysFile, const LTStyleConfig &store, ScopedSkinValues &lent)
{
    QFile requiredKeys(requiredKeysFile);
    if (!requiredKeys.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!requiredKeys.atEnd()) {
        const QString line = QString::fromUtf8(requiredKeys.readLine()).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (line.startsWith(QLatin1Char('#')) || parts.size() != 2)
            continue;
        if (store.containsValue(parts.at(1)))
            lent.set(parts.at(1), store.value<QVariant>(parts.at(1)));
    }
    return true;
}
