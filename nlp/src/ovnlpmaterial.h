#pragma once

#include <QList>
#include <QString>

class LTAdjective;
class LTTemplate;

// One material chosen for a noun: a material template of the template store together with the
// adjectives of that template that shape it, and at most one default adjective. The noun owns its
// records (they are the keys of its material multi-map); a record owns nothing: the adjectives
// belong to their templates, the template to the store. Interface thread only.
class OVNLPMaterial
{
public:
    explicit OVNLPMaterial(LTTemplate *materialTemplate);

    // The shaping adjectives in the order added.
    QList<LTAdjective *> adjectives() const { return m_adjectives; }
    void addAdjective(LTAdjective *adjective) { m_adjectives.append(adjective); }

    // The default adjective: adding one replaces the one there was, so the list holds at most one.
    QList<LTAdjective *> defaultAdjectives() const { return m_defaultAdjectives; }
    void addDefaultAdjective(LTAdjective *adjective);
    void clearDefaultAdjectives() { m_defaultAdjectives.clear(); }

    LTTemplate *materialTemplate() const { return m_materialTemplate; }

    // The identity text: the template's uuid, then the lower-cased names of the adjectives sorted
    // in ascending order and joined with ";", then those of the default adjectives treated the
    // same way, with nothing between the three parts. Without adjectives it is the uuid alone.
    QString identifier() const;

private:
    QList<LTAdjective *> m_adjectives;
    QList<LTAdjective *> m_defaultAdjectives;
    LTTemplate *m_materialTemplate;
};
