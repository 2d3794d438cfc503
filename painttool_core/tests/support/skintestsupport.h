#pragma once

// Skin values for the widget tests: the program's skin store is shared by the whole process, so
// a test sets the keys it needs for its lifetime and puts back what was there (a key that was
// absent gets an empty value, which reads as a missing one).

#include "ltui_styleconfig.h"

#include <QList>
#include <QPair>
#include <QString>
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
