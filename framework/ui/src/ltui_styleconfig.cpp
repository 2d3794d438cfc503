/*
 * Holds the program-wide skin store: initialize lets a parser fill the one static instance, after
 * which widgets look values up by exact key.
 */
#include "ltui_styleconfig.h"

#include <QIcon>
#include <QPixmap>

#include "ltui_styleparser.h"

LTStyleConfig LTStyleConfig::m_instance;

LTStyleConfig *LTStyleConfig::instance()
{
    return &m_instance;
}

bool LTStyleConfig::initialize(const QString &fileName, LTStyleParser *parser, bool tolerant)
{
    if (!parser)
        return false;
    return parser->load(fileName, m_instance, tolerant);
}

void LTStyleConfig::add(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
}

bool LTStyleConfig::copy(const QString &sourceKey, const QString &destinationKey)
{
    const auto found = m_values.constFind(sourceKey);
    if (found == m_values.constEnd())
        return false;
    // The value is taken out before the insert, because inserting can rehash the table and
    // invalidate the iterator found.
    const QVariant value = *found;
    m_values.insert(destinationKey, value);
    return true;
}

bool LTStyleConfig::containsValue(const QString &key) const
{
    return m_values.contains(key);
}

QIcon LTStyleIcon(const QString &key)
{
    return QIcon(LTStyleValue<QPixmap>(key));
}
