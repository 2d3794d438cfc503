/*
 * Keeps the adjectives chosen for a material template and builds a text that identifies the
 * combination, independent of the order in which they were added.
 */
#include "ovnlpmaterial.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QStringList>

namespace {

// The adjectives' names, lower-cased, sorted and joined with ";".
QString sortedNames(const QList<LTAdjective *> &adjectives)
{
    QStringList names;
    for (const LTAdjective *adjective : adjectives) {
        // Null entries are skipped here, so a null default adjective adds nothing to the identity.
        if (adjective)
            names.append(adjective->name().toLower());
    }
    names.sort();
    return names.join(QLatin1Char(';'));
}

} // namespace

OVNLPMaterial::OVNLPMaterial(LTTemplate *materialTemplate)
    : m_materialTemplate(materialTemplate)
{ }

void OVNLPMaterial::addDefaultAdjective(LTAdjective *adjective)
{
    m_defaultAdjectives.clear();
    m_defaultAdjectives.append(adjective);
}

QString OVNLPMaterial::identifier() const
{
    const QString uuid = m_materialTemplate ? m_materialTemplate->uuid() : QString();
    if (m_adjectives.isEmpty() && m_defaultAdjectives.isEmpty())
        return uuid;
    // Adjectives "Red" and "Blue" with default "Oak" give the uuid followed by "blue;redoak".
    return uuid + sortedNames(m_adjectives) + sortedNames(m_defaultAdjectives);
}
