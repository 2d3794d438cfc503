// The attributes of a noun: the walk over the available tokens on one side of the noun and the
// steps that recognise, at each position, what the words there say about it. The materials and
// colours step lives in ovnlp_materials.cpp.
//
// At every position the steps run in a fixed order; a step that consumes words wins them over the
// later steps, and most later steps only look when nothing was found at the position yet.

#include "ovnlp.h"

#include "ovnlpdebug.h"
#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"
#include "ovnlpvariables.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace {

const QString WordRandom = QStringLiteral("random");
const QString WordIs = QStringLiteral("is");
const QString WordAt = QStringLiteral("at");
const QString WordRotated = QStringLiteral("rotated");
const QString BareLengthPattern = QStringLiteral("{lu}");
const QString TextSlot = QStringLiteral("{text}");
const QString RandomDefaultMaterialAdjectiveFlag
    = QStringLiteral("Random Default Material Adjective");
const QString CameraPositionModifiedFlag = QStringLiteral("Camera Position Modified");
const QString DynamicKey = QStringLiteral("isDynamic");
const QString DynamicDefaultValueKey = QStringLiteral("dynamicDefaultValue");
const QString DynamicValueKey = QStringLiteral("dynamicValue");
const QString DynamicDefaultTextKey = QStringLiteral("dynamicDefaultText");
const QString DynamicTextKey = QStringLiteral("dynamicText");

// Widens the noun's attribute range over position: its start leftwards, its end rightwards.
void widenAttributeRange(OVNLPNoun *noun, bool leftwards, int position)
{
    if (leftwards)
        noun->setAttributeStartPos(position);
    else
        noun->setAttributeEndPos(position);
}

// The patterns of the extensions the template names as its interfaces, alternatives written out;
// uuids without an installed extension give nothing.
QStringList interfacePatterns(OVNLPExtensionEngine *engine, LTTemplate *templ)
{
    QStringList patterns;
    for (const QString &uuid : templ->interfaces()) {
        if (OVNLPExtension *extension = engine->getExtensionFromUuid(uuid))
            patterns += extension->supportedLanguage(true);
    }
    return patterns;
}

// Three available numbers at p + 1 to p + 3 after the word at p.
bool readThreeNumbersAfter(OVNLPInstance *instance, int p, float values[3])
{
    for (int i = 0; i < 3; ++i) {
        if (!instance->isTokenAvailable(p + 1 + i)
            || !OVNLPUtilities::finiteNumber(instance->tokenAt(p + 1 + i), values[i]))
            return false;
    }
    return true;
}

// Gives the attributes of a fresh adjective clone the values the matched expression carries.
// The attributes are visited in uuid order; only the clone changes.
void fillAdjectiveAttributes(
    OVNLPInstance *instance, OVNLPNoun *noun, LTAdjective *clone, OVNLPExpression *expression)
{
    const bool hasResult = expression->resultCount() > 0;
    const bool textPattern = expression->expression().contains(TextSlot);
    const QMap<QString, LTAttribute> attributes = clone->attributesMap();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QString &uuid = it.key();
        const LTAttribute &attribute = it.value();
        if (attribute.type() == LTAttribute::NodeParameter) {
            if (!attribute.value(DynamicKey, false).toBool())
                continue;
            if (textPattern) {
                clone->setAttributeValue(
                    uuid, DynamicTextKey, attribute.value(DynamicDefaultTextKey).toString());
                if (hasResult)
                    clone->setAttributeValue(uuid, DynamicTextKey, expression->textAt(0));
            } else {
                clone->setAttributeValue(
                    uuid, DynamicValueKey, attribute.value(DynamicDefaultValueKey).toDouble());
                if (hasResult)
                    clone->setAttributeValue(
                        uuid, DynamicValueKey, QVariant::fromValue(expression->valueAt(0)));
            }
            continue;
        }
        if (attribute.type() != LTAttribute::Variable)
            continue;
        switch (clone->attributeValue(uuid, OVNLPVariables::TypeKey).toInt()) {
        case OVNLPVariables::LanguageInteger:
        case OVNLPVariables::LanguageFloat:
            clone->setAttributeValue(
                uuid, OVNLPVariables::ValueKey, QVariant::fromValue(expression->valueAt(0)));
            break;
        case OVNLPVariables::FixedBoolean:
        case OVNLPVariables::FixedInteger:
            clone->setAttributeValue(uuid, OVNLPVariables::ValueKey, 1);
            break;
        case OVNLPVariables::NounId: {
            OVNLPExpResult *result = expression->resultPtrAt(0);
            if (!result || result->nounCount() == 0)
                break;
            const int id = result->nounAt(0)->id();
            for (OVNLPNoun *other : instance->nouns()) {
                if (other->id() != id)
                    continue;
                noun->setDependsOnAnotherNoun(other);
                other->setLinkedTonAnotherNoun(noun);
                clone->setAttributeValue(uuid, OVNLPVariables::ValueKey, id);
                break;
            }
            break;
        }
        case OVNLPVariables::LanguageText:
            clone->setAttributeValue(uuid, OVNLPVariables::ValueKey, expression->textAt(0));
            break;
        default:
            // Material variables get their name from the material step; other codes hold
            // nothing the text gives.
            break;
        }
    }
}

// A word of the template's style or tags text is recorded once and consumed, yet counts as
// nothing found.
void searchForStyleOrTag(OVNLPInstance *instance, OVNLPNoun *noun, int p)
{
    LTTemplate *templ = noun->nounTemplate();
    if (!templ)
        return;
    const QString token = instance->tokenAt(p);
    if (OVNLPUtilities::createCleanAlternativeNamesList(templ->style()).contains(token)) {
        if (!noun->styles().contains(token))
            noun->addStyle(token);
        instance->setTokenUnavailable(p);
    } else if (OVNLPUtilities::createCleanAlternativeNamesList(templ->tags()).contains(token)) {
        if (!noun->tags().contains(token))
            noun->addTag(token);
        instance->setTokenUnavailable(p);
    }
}

// An article ends the walk. Leftwards it belongs to the noun: it is consumed and tells
// whether the noun refers to an earlier one (never for the camera). Rightwards it is left for
// the noun it introduces.
bool searchForArticle(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int p)
{
    if (!instance->isTokenAvailable(p))
        return false;
    const QString token = instance->tokenAt(p);
    const bool indefinite = OVNLPInstance::IndefiniteArticles.contains(token);
    if (!indefinite && !OVNLPInstance::DefiniteArticles.contains(token))
        return false;
    if (leftwards) {
        if (indefinite)
            noun->setIsReferenceTo(false);
        else if (!noun->isCamera())
            noun->setIsReferenceTo(true);
        instance->setTokenUnavailable(p);
        noun->setAttributeStartPos(p);
    }
    return true;
}

// Only the decimal digits 0 to 9, at least one.
bool isDigits(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The number before a plural noun whose count is still 1. A count above maximum (digits too
// many for an int among them) is refused: the parse gets an error naming it and the noun's count
// becomes 0, so that it makes no object; its words are used up all the same.
bool searchForCount(OVNLPInstance *instance, OVNLPNoun *noun, int p, int maximum)
{
    if (!noun->isPlural() || noun->count() != 1 || !instance->isTokenAvailable(p))
        return false;
    const QString token = instance->tokenAt(p);
    bool ok = false;
    const int count = token.toInt(&ok, 10);
    const bool tooLarge = ok ? count > maximum : isDigits(token);
    if (!ok && !tooLarge)
        return false;
    if (tooLarge) {
        const QString name = noun->nounTemplate() ? noun->nounTemplate()->name() : QString();
        instance->addErrorText(OVNLP::tr("<font color='#ff0000'>Error</font>: The count %1 of "
                                         "<i>%2</i> is above the most objects a noun may make "
                                         "(%3): none was made.")
                                   .arg(token.left(40), name.toHtmlEscaped())
                                   .arg(maximum));
        noun->setCount(0);
    } else {
        noun->setCount(count);
    }
    instance->setTokenUnavailable(p);
    noun->setAttributeStartPos(p);
    return true;
}

// "at" or "rotated" followed by three numbers, after the noun; p moves to the last number.
bool searchForPositionOrRotation(OVNLPInstance *instance, OVNLPNoun *noun, int &p)
{
    if (!instance->isTokenAvailable(p))
        return false;
    const QString token = instance->tokenAt(p);
    const bool position = token == WordAt;
    if (!position && token != WordRotated)
        return false;
    float values[3];
    if (!readThreeNumbersAfter(instance, p, values))
        return false;
    instance->setTokenUnavailable(p, p + 3);
    if (position) {
        noun->position()->set(values[0], values[1], values[2]);
        noun->positionGiven = true;
        if (noun->isCamera())
            noun->flags.insert(CameraPositionModifiedFlag, 1);
    } else {
        noun->extension_setRotationX(values[0]);
        noun->extension_setRotationY(values[1]);
        noun->extension_setRotationZ(values[2]);
    }
    noun->setAttributeEndPos(p + 3);
    p += 3;
    return true;
}

} // namespace

void OVNLP::searchForNounAttributes(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards)
{
    if (!instance || !noun)
        return;
    const int step = leftwards ? -1 : 1;
    int p = leftwards ? noun->startPos() - 1 : noun->endPos() + 1;
    // Rightwards a relationship phrase ends the noun's words too: what follows it describes the
    // noun on its other side ("3 chairs on 2 red tables"), and the relationship is found right
    // after the noun's words.
    OVNLPExtensionEngine *engine = instance->extensionEngine();
    const QStringList relationships = !leftwards && engine
        ? engine->getExtensionLanguageOfType(OVNLPExtension::NounNoun)
        : QStringList();
    while (instance->isTokenAvailable(p)) {
        if (!leftwards && instance->contextBreakPositionAt(p))
            return;
        if (OVNLPExtensionEngine::testForExpressions(relationships, instance, p))
            return;

        // Interfaces and adjectives always look; an interface match has consumed p, so the
        // adjective step then finds nothing there.
        bool found = searchForNounInterface(instance, noun, leftwards, p);
        found = searchForNounAdjective(instance, noun, leftwards, p) || found;
        if (!found)
            found = searchForRandomAdjectiveGroup(instance, noun, leftwards, p);
        if (!found)
            found = searchForNounMaterial(instance, noun, leftwards, p);
        if (!found) {
            searchForStyleOrTag(instance, noun, p);
            if (searchForArticle(instance, noun, leftwards, p))
                return;
            if (leftwards)
                found = searchForCount(instance, noun, p, m_maximumObjectCount);
            else
                found = searchForPositionOrRotation(instance, noun, p);
            if (!found)
                searchForObjectDistribution(instance, noun, leftwards, p);
        }
        p += step;
    }
}

bool OVNLP::searchForNounInterface(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p)
{
    OVNLPExtensionEngine *engine = instance->extensionEngine();
    LTTemplate *templ = noun->nounTemplate();
    if (!engine || !templ)
        return false;
    const QStringList patterns = interfacePatterns(engine, templ);
    // A relationship phrase that starts here wins over the template's interfaces.
    if (patterns.isEmpty()
        || engine->testForExtensionExpressionsOfType(OVNLPExtension::NounNoun, instance, p))
        return false;

    int start = p;
    int end = p + 1;
    OVNLPExpression *expression = instance->parser().findExpression(start, end, patterns, true);
    if (!expression)
        return false;

    const QString pattern = expression->expression();
    // A bare length after the noun belongs to it only as "is <length>".
    if (!leftwards && pattern == BareLengthPattern
        && (start < 1 || instance->tokenAt(start - 1) != WordIs)) {
        instance->setTokenAvailable(start, end);
        return false;
    }
    for (const QString &uuid : templ->interfaces()) {
        OVNLPExtension *extension = engine->getExtensionFromUuid(uuid);
        if (!extension || !extension->supportedLanguage(true).contains(pattern))
            continue;
        expression->setExtension(extension);
        noun->interfaces().append(expression);
        noun->addExpression(expression);
        *OVNLPDebug::debug() << OVNLPDebug::padding() << "Found Interface for Noun \""
                             << templ->name() << "\" with id " << noun->id() << ": \""
                             << extension->name() << "\" Expression: \"" << pattern << "\" "
                             << (leftwards ? 1 : 0) << '\n';
        break;
    }
    if (leftwards) {
        noun->setAttributeStartPos(p);
    } else {
        noun->setAttributeEndPos(end);
        p = end;
    }
    return true;
}

bool OVNLP::searchForNounAdjective(OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p)
{
    LTTemplate *templ = noun->nounTemplate();
    if (!templ)
        return false;
    QStringList patterns;
    for (const LTAdjective *adjective : templ->adjectives()) {
        // Tokens are lower case, so a name with capitals can never equal one; such an adjective
        // is found through its alternative names only.
        if (adjective->name() == adjective->name().toLower())
            patterns.append(adjective->name());
        if (!adjective->alternativeNames().isEmpty())
            patterns
                += OVNLPUtilities::createCleanAlternativeNamesList(adjective->alternativeNames());
    }
    if (patterns.isEmpty())
        return false;

    // A parser of its own: these matches are not the instance's extension expressions.
    OVNLPExpParser adjectiveParser(instance);
    int start = p;
    int end = p + 1;
    OVNLPExpression *expression = adjectiveParser.findExpression(start, end, patterns, true);
    if (!expression)
        return false;

    const QString pattern = expression->expression();
    const LTAdjective *matched = nullptr;
    for (const LTAdjective *adjective : templ->adjectives()) {
        if (adjective->name() == pattern
            || OVNLPUtilities::createCleanAlternativeNamesList(adjective->alternativeNames())
                   .contains(pattern)) {
            matched = adjective;
            break;
        }
    }
    if (matched) {
        LTAdjective *clone = LTTemplate::cloneAdjective(matched);
        instance->addAdjectiveToDelete(clone);
        *OVNLPDebug::debug() << OVNLPDebug::padding() << "Found Adjective for Noun "
                             << templ->name() << " with id " << noun->id() << ": " << clone->name()
                             << '\n';
        noun->addAdjective(clone);
        fillAdjectiveAttributes(instance, noun, clone, expression);
    }
    widenAttributeRange(noun, leftwards, leftwards ? p : end);
    if (!leftwards)
        p = end;
    return true;
}

bool OVNLP::searchForRandomAdjectiveGroup(
    OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int &p)
{
    int groupEnd = p;
    QStringList groups = OVNLPUtilities::getTemplateAdjectiveGroupNames(noun->nounTemplate());
    const bool templateGroup = OVNLPUtilities::checkForWordAtPos(instance, groups, p, groupEnd);
    if (!templateGroup) {
        LTTemplate *defaultMaterial = nullptr;
        for (LTTemplate *material : storeMaterialTemplates()) {
            if (material->name() == QLatin1String("Default")) {
                defaultMaterial = material;
                break;
            }
        }
        if (!defaultMaterial)
            return false;
        groups = OVNLPUtilities::getTemplateAdjectiveGroupNames(defaultMaterial);
        if (!OVNLPUtilities::checkForWordAtPos(instance, groups, p, groupEnd))
            return false;
    }
    if (!instance->isTokenAtEqualTo(p - 1, WordRandom))
        return false;

    if (templateGroup)
        noun->addAdjectiveGroupName(instance->tokenAt(p));
    else
        noun->flags.insert(RandomDefaultMaterialAdjectiveFlag, instance->tokenAt(p));
    instance->setTokenUnavailable(p - 1, groupEnd);
    widenAttributeRange(noun, leftwards, p);
    if (leftwards)
        --p;
    return true;
}

bool OVNLP::searchForObjectDistribution(
    OVNLPInstance *instance, OVNLPNoun *noun, bool leftwards, int p)
{
    OVNLPExtensionEngine *engine = instance->extensionEngine();
    if (!engine)
        return false;
    int end = p + 1;
    const QList<OVNLPExpression *> found
        = engine->findExtensionExpressionsOfType(OVNLPExtension::Distribution, instance, p, end);
    if (found.isEmpty())
        return false;
    OVNLPExpression *expression = found.first();

    if (instance->isTokenAvailable(p - 1)) {
        // The same phrase may read from one word earlier; that reading is left for the
        // examination of the earlier word. Only the tokens of the expressions concerned are
        // released and consumed again, never a word next to them.
        instance->setTokenAvailable(expression->startPos(), expression->endPos());
        int recheckEnd = p + 1;
        const QList<OVNLPExpression *> earlier = engine->findExtensionExpressionsOfType(
            OVNLPExtension::Distribution, instance, p - 1, recheckEnd);
        bool readsEarlier = false;
        for (const OVNLPExpression *other : earlier)
            readsEarlier = readsEarlier || other->startPos() == p - 1;
        if (readsEarlier) {
            for (const OVNLPExpression *other : earlier)
                instance->setTokenAvailable(other->startPos(), other->endPos());
            return false;
        }
        instance->setTokenUnavailable(expression->startPos(), expression->endPos());
    }
    noun->addObjectDistribution(expression);
    noun->addExpression(expression);
    widenAttributeRange(noun, leftwards, leftwards ? expression->startPos() : expression->endPos());
    return true;
}
