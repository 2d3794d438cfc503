// Materials and colours of a noun, one step of the attribute walk (ovnlp_attributes.cpp): at a
// position next to the noun either the name of a material template, possibly of several words,
// with the adjectives of that material written just before it, or, failing that, an adjective of
// the material template "Default", which is how a text gives a colour.
//
// A word is a material when a material name begins there and no material name also begins one or
// two words earlier (that longer reading is found at the earlier word). A colour directly
// followed by a material name is left to be that material's adjective.

#include "ovnlp.h"

#include "ovnlpdebug.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"
#include "ovnlpvariables.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include <QMap>
#include <QStringList>
#include <QTextStream>

namespace {

const QString DefaultMaterialName = QStringLiteral("Default");
const QString MaterialSlot = QStringLiteral("{material}");

// The words that name a material template: its name in lower case, then its alternative names.
QStringList materialWords(const LTTemplate *material)
{
    QStringList words {material->name().toLower()};
    words += OVNLPUtilities::createCleanAlternativeNamesList(material->alternativeNames());
    return words;
}

// The words that name an adjective: its name, then its alternative names.
QStringList adjectiveWords(const LTAdjective *adjective)
{
    QStringList words {adjective->name()};
    words += OVNLPUtilities::createCleanAlternativeNamesList(adjective->alternativeNames());
    return words;
}

// Whether some material template's name begins at position.
bool materialNameAt(OVNLPInstance *instance, const QList<LTTemplate *> &materials, int position)
{
    for (const LTTemplate *material : materials) {
        QStringList words = materialWords(material);
        int end = position;
        if (OVNLPUtilities::checkForWordAtPos(instance, words, position, end))
            return true;
    }
    return false;
}

} // namespace

QList<LTTemplate *> OVNLP::storeMaterialTemplates() const
{
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    return store ? store->materialTemplates() : QList<LTTemplate *>();
}

bool OVNLP::searchForNounMaterial(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p)
{
    if (searchForMaterialName(instance, noun, leftwards, p))
        return true;
    return searchForDefaultMaterialAdjective(instance, noun, leftwards, p);
}

bool OVNLP::searchForMaterialName(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p)
{
    const QList<LTTemplate *> materials = storeMaterialTemplates();
    // The templates whose name begins at p, by the position of its last word; of two ending at
    // the same word the later in store order.
    QMap<int, LTTemplate *> byLastPosition;
    for (LTTemplate *material : materials) {
        QStringList words = materialWords(material);
        int end = p;
        if (OVNLPUtilities::checkForWordAtPos(instance, words, p, end))
            byLastPosition.insert(end, material);
        // A name that begins one or two words earlier and reaches p is a longer reading, found at
        // its first word; one that ends before p ("wood" in "a wood and oak table") leaves this
        // one to be read here.
        if (instance->isTokenAvailable(p - 1)) {
            int earlierEnd = p;
            if (OVNLPUtilities::checkForWordAtPos(instance, words, p - 1, earlierEnd)
                && earlierEnd >= p)
                return false;
            earlierEnd = p;
            if (instance->isTokenAvailable(p - 2)
                && OVNLPUtilities::checkForWordAtPos(instance, words, p - 2, earlierEnd)
                && earlierEnd >= p)
                return false;
        }
    }
    if (byLastPosition.isEmpty())
        return false;

    // The longest reading.
    const int last = byLastPosition.lastKey();
    LTTemplate *named = byLastPosition.last();
    instance->setTokenUnavailable(p, last);

    // The noun's "{material}" adjectives learn the material's name, one clone per variable
    // attribute.
    if (LTTemplate *nounTemplate = noun->nounTemplate()) {
        for (const LTAdjective *adjective : nounTemplate->adjectives()) {
            if (!adjective->name().contains(MaterialSlot))
                continue;
            const QMap<QString, LTAttribute> attributes = adjective->attributesMap();
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
                if (it.value().type() != LTAttribute::Variable)
                    continue;
                LTAdjective *clone = LTTemplate::cloneAdjective(adjective);
                clone->setAttributeValue(it.key(), OVNLPVariables::MaterialNameKey, named->name());
                instance->addAdjectiveToDelete(clone);
                noun->addAdjective(clone);
            }
        }
    }

    // The template chosen for the name among all that carry it; the named one qualifies.
    LTTemplate *chosen = chooseMaterialTemplateFromName(instance, named->name().toLower());
    if (!chosen)
        chosen = named;
    if (!chosen->materialInstance() && m_core)
        m_core->dynamicMaterialFetch(chosen, m_status);

    // The material's own adjectives written before the name, over every available token to the
    // left whatever the direction of the walk.
    auto *material = new OVNLPMaterial(chosen);
    for (int q = p - 1; instance->isTokenAvailable(q); --q) {
        for (LTAdjective *adjective : chosen->adjectives()) {
            QStringList words = adjectiveWords(adjective);
            int end = q;
            if (!OVNLPUtilities::checkForWordAtPos(instance, words, q, end))
                continue;
            material->addAdjective(adjective);
            instance->setTokenUnavailable(q, end);
            --p;
        }
    }
    noun->addMaterial(material, nullptr);
    if (leftwards)
        noun->setAttributeStartPos(p);
    else
        noun->setAttributeEndPos(last);
    return true;
}

bool OVNLP::searchForDefaultMaterialAdjective(
    OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int p)
{
    const QList<LTTemplate *> materials = storeMaterialTemplates();
    bool found = false;
    for (LTTemplate *defaultMaterial : materials) {
        if (defaultMaterial->name() != DefaultMaterialName)
            continue;
        for (LTAdjective *adjective : defaultMaterial->adjectives()) {
            QStringList words = adjectiveWords(adjective);
            int end = p;
            if (!OVNLPUtilities::checkForWordAtPos(instance, words, p, end))
                continue;
            // Left to the material whose name follows (or, for a colour of several words, begins
            // at its last word but one). A material before a one-word colour does not take it:
            // its adjectives stand before it.
            if (materialNameAt(instance, materials, end + 1)
                || (end > p && materialNameAt(instance, materials, end - 1)))
                continue;
            *OVNLPDebug::debug() << OVNLPDebug::padding()
                                 << "Found Default Material Adjective for Noun \""
                                 << (noun->nounTemplate() ? noun->nounTemplate()->name()
                                                          : QString())
                                 << "\" with id " << noun->id() << ": \"" << adjective->name()
                                 << "\" \n";
            found = true;
            instance->setTokenUnavailable(p, end);
            noun->addMaterial(new OVNLPMaterial(defaultMaterial), adjective);
            if (leftwards)
                noun->setAttributeStartPos(p);
            else
                noun->setAttributeEndPos(end);
        }
    }
    return found;
}
