// References between the nouns of a parse: "of" phrases, the antecedents of definite nouns, child
// objects and numbered objects that references pick out, named colour parts, the attributes of
// child-object references and the report of references that found nothing.

#include "ovnlp.h"

#include "ovnlpdebug.h"
#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "ltn_nodegraph.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

namespace {

const QString OfNounFlag = QStringLiteral("Of Noun");
const QString UnreferencedFlag = QStringLiteral("Unreferenced");

// The uuid of the material template "Default", whose adjectives are the colours.
const QString DefaultMaterialUuid = QStringLiteral("{618c2bea-b162-4cef-8bf0-e011cd02b565}");

// The names a template answers to: its name in lower case, then its cleaned alternative names.
// None without a template.
QStringList templateNames(const LTTemplate *templ)
{
    if (!templ)
        return {};
    QStringList names {templ->name().toLower()};
    names.append(OVNLPUtilities::createCleanAlternativeNamesList(templ->alternativeNames()));
    return names;
}

QString templateName(const OVNLPNoun *noun)
{
    return noun->nounTemplate() ? noun->nounTemplate()->name() : QString();
}

// Takes every pointer to dying out of the other nouns of the instance and out of the expressions
// found so far (their results and right-hand nouns), so that nothing refers to the noun once it
// is deleted. A noun that referred to dying stays a reference without target, for the antecedent
// search to resolve. dying is never the default noun (the caller leaves that one alone).
void forgetNoun(OVNLPInstance *instance, OVNLPNoun *dying)
{
    for (OVNLPNoun *noun : instance->nouns()) {
        if (noun == dying)
            continue;
        if (noun->referenceTo() == dying)
            noun->setReferenceTo(nullptr);
        noun->removeReferencedFrom(dying);
        noun->referenceList().removeAll(dying);
        if (noun->dependsOnAnotherNoun() == dying)
            noun->setDependsOnAnotherNoun(nullptr);
        if (noun->linkedToAnotherNoun() == dying)
            noun->setLinkedTonAnotherNoun(nullptr);
        if (noun->relationNoun == dying)
            noun->relationNoun = nullptr;
        for (int axis = 0; axis < 3; ++axis) {
            if (noun->posRelativeTo()[axis] == dying)
                noun->posRelativeTo()[axis] = nullptr;
        }
        // The embedding accessors of a reference work on the end of its chain; looked at as no
        // reference for a moment, the noun shows its own host.
        const bool reference = noun->isReferenceTo();
        noun->setIsReferenceTo(false);
        if (noun->embeddedInNoun() == dying)
            noun->setEmbeddedInNoun(nullptr);
        noun->setIsReferenceTo(reference);
    }
    const QList<OVNLPExpression *> expressions = instance->parser().expressions();
    for (OVNLPExpression *expression : expressions) {
        for (OVNLPExpResult *result : expression->results())
            result->nouns.removeAll(dying);
        if (expression->rightNoun == dying)
            expression->rightNoun = nullptr;
        if (expression->resolvedRightNoun == dying)
            expression->resolvedRightNoun = nullptr;
    }
}

// Makes noun a reference to target and records it on target.
void referTo(OVNLPNoun *noun, OVNLPNoun *target)
{
    noun->setReferenceTo(target);
    target->addReferencedFrom(noun);
}

} // namespace

void OVNLP::resolveOfPhrases(OVNLPInstance *instance)
{
    QList<OVNLPNoun *> &nouns = instance->nouns();
    for (int i = 0; i < nouns.size(); ++i) {
        OVNLPNoun *noun = nouns.at(i);
        const int attributeStart = noun->attributeStartPos();
        if (attributeStart <= 0 || !noun->isReferenceTo()
            || !instance->isTokenAtEqualTo(attributeStart - 1, QStringLiteral("of")))
            continue;
        noun->flags.insert(OfNounFlag, 1);
        if (i == 0)
            continue;
        OVNLPNoun *previous = nouns.at(i - 1);
        // The default noun of a nested parse belongs to the outer parse: it is never dissolved.
        if (previous->attributeEndPos() != attributeStart - 2 || !previous->isReferenceTo()
            || previous == instance->defaultNoun())
            continue;
        // "the leg of the table": the words before "of" go back to the text, so that the table's
        // child object can be found by name later.
        instance->removeNounAtIndex(i - 1);
        --i;
        instance->setTokenAvailable(previous->attributeStartPos(), previous->attributeEndPos());
        // Its referenced noun and the nouns of its reference list forget it with all the others.
        forgetNoun(instance, previous);
        delete previous;
    }
}

void OVNLP::resolveReferences(OVNLPInstance *instance)
{
    QTextStream &out = *OVNLPDebug::debug();
    const QList<OVNLPNoun *> nouns = instance->nouns();
    // Every reference is compared with every noun before it: the names of each template are made
    // once, not for each pair (a tenth of a 10,000-word text's run, growing with its square).
    QHash<const LTTemplate *, QStringList> namesOfTemplates;
    const auto namesOf = [&namesOfTemplates](const LTTemplate *templ) {
        auto known = namesOfTemplates.constFind(templ);
        if (known == namesOfTemplates.constEnd())
            known = namesOfTemplates.insert(templ, templateNames(templ));
        return known.value();
    };
    for (int i = 0; i < nouns.size(); ++i) {
        OVNLPNoun *noun = nouns.at(i);
        if (!noun->isReferenceTo() || noun->referenceTo())
            continue;

        // The earlier nouns of the same name. A match of another template hands its template
        // over at once, so the names for the next candidates are those of the adopted template.
        QList<OVNLPNoun *> candidates;
        for (int j = 0; j < i; ++j) {
            OVNLPNoun *candidate = nouns.at(j);
            if (candidate->isReferenceTo() || candidate->isReferenceToAnotherNounsChildObject())
                continue;
            const QStringList names = namesOf(noun->nounTemplate());
            const QStringList candidateNames = namesOf(candidate->nounTemplate());
            bool match = false;
            for (const QString &name : candidateNames) {
                if (names.contains(name)) {
                    match = true;
                    break;
                }
            }
            if (!match)
                continue;
            candidates.append(candidate);
            if (candidate->nounTemplate() != noun->nounTemplate())
                noun->setNounTemplate(candidate->nounTemplate());
        }

        if (candidates.size() == 1) {
            OVNLPNoun *target = candidates.first();
            referTo(noun, target);
            out << OVNLPDebug::padding() << "1Noun \"" << templateName(noun) << "\", id "
                << noun->id() << " is a reference to noun \"" << templateName(target) << " id "
                << target->id() << '\n';
        } else if (noun->isPlural()) {
            if (candidates.isEmpty())
                noun->flags.insert(UnreferencedFlag, 1);
            else
                noun->setReferenceTo(candidates.first());
            for (OVNLPNoun *candidate : candidates) {
                noun->addToReferenceList(candidate);
                candidate->addReferencedFrom(noun);
            }
        } else if (OVNLPNoun *target = chooseReferencedNoun(candidates, noun)) {
            referTo(noun, target);
            out << OVNLPDebug::padding() << "2Noun \"" << templateName(noun) << "\", id "
                << noun->id() << " is a reference to noun \"" << templateName(target) << " id "
                << target->id() << '\n';
        } else {
            out << OVNLPDebug::padding() << "Noun \"" << templateName(noun) << "\", id "
                << noun->id() << " is Unreferenced!" << '\n';
            noun->flags.insert(UnreferencedFlag, 1);
        }
    }
}

void OVNLP::resolveChildObjectReferences(OVNLPInstance *instance)
{
    QList<OVNLPNoun *> earlierNouns;
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (!noun->isReferenceTo()) {
            earlierNouns.append(noun);
            continue;
        }

        if (noun->flags.contains(UnreferencedFlag)) {
            // A reference without antecedent may name a child object of an earlier noun's
            // object ("the seat" of a chair whose object has a child named "seat"). Every
            // earlier noun is tried in turn; the last one stays the referenced noun.
            for (OVNLPNoun *earlier : earlierNouns) {
                noun->setReferenceTo(earlier);
                LTNGObject *object = noun->nounObject();
                if (!object)
                    continue;
                QString words;
                for (int p = noun->startPos(); p <= noun->endPos(); ++p)
                    words += instance->tokenAt(p);
                const int before = noun->startPos() - 1;
                const QList<LTNGObject *> children = object->getChildObjectList(false);
                for (LTNGObject *child : children) {
                    const QString childName = child->name().toLower();
                    if (instance->isTokenAvailable(before)
                        && childName.contains(
                            instance->tokenAt(before) + QLatin1Char(' ') + words)) {
                        instance->setTokenUnavailable(before);
                        noun->setStartPos(before);
                    } else if (!childName.contains(words)) {
                        continue;
                    }
                    noun->addNounObject(child);
                    noun->setIsReferenceToAnotherNounsChildObject(true);
                    break;
                }
            }
            continue;
        }

        // "the chair 2" after "three chairs": one numbered object of a plural noun.
        OVNLPNoun *target = noun->referenceTo();
        if (!target || !target->isPlural())
            continue;
        const int numberPos = noun->endPos() + 1;
        if (!instance->isTokenAvailable(numberPos))
            continue;
        bool isNumber = false;
        const int number = instance->tokenAt(numberPos).toInt(&isNumber, 10);
        if (!isNumber || number < 1 || number > target->nounObjects().size())
            continue;
        const QList<LTNGObject *> objects = noun->nounObjects();
        if (number > objects.size())
            continue;
        instance->setTokenUnavailable(numberPos);
        noun->setEndPos(numberPos);
        noun->clearNounObjects();
        noun->addNounObject(objects.at(number - 1));
        noun->setIsReferenceToAnotherNounsChildObject(true);
    }
}

void OVNLP::resolveOfNouns(OVNLPInstance *instance)
{
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (!noun->isReferenceTo() || !noun->flags.contains(OfNounFlag))
            continue;

        // "the leg of the table": the words before "of" name a child object of the noun's
        // object, compared from the last word of the child's name backwards.
        if (LTNGObject *object = noun->nounObject()) {
            const QList<LTNGObject *> children = object->getChildObjectList(true);
            for (LTNGObject *child : children) {
                static const QRegularExpression nonWord(QStringLiteral("\\W+"));
                const QStringList words = child->name().split(nonWord, Qt::KeepEmptyParts);
                const int attributeStart = noun->attributeStartPos();
                int p = attributeStart - 2;
                if (instance->isTokenAtEqualTo(p, QStringLiteral("color")))
                    continue;
                int word = words.size() - 1;
                bool matched = true;
                while (p > 0 && word >= 0 && matched) {
                    if (instance->isTokenAtEqualTo(p, words.at(word).toLower())) {
                        --p;
                        --word;
                    } else {
                        matched = false;
                    }
                }
                // A plural of the first word ("the legs of the table").
                if (!matched
                    && instance->isTokenAtEqualTo(p, words.first().toLower() + QLatin1Char('s'))) {
                    --p;
                    matched = true;
                }
                if (!matched)
                    continue;
                instance->setTokenUnavailable(p + 1, attributeStart - 1);
                noun->setStartPos(p + 1);
                noun->addNounObject(child);
                noun->setIsReferenceToAnotherNounsChildObject(true);
                LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
                if (store) {
                    if (LTTemplate *templ
                        = store->getObjectTemplateFromUuid(child->basedOnTemplateUuid()))
                        noun->setNounTemplate(templ);
                }
                searchForNounAttributes(instance, noun, true);
                searchForNounAttributes(instance, noun, false);
                break;
            }
        }

        // "the leg color of the table is red": the noun's colours go to the part of that name.
        LTNGObject *object = noun->nounObject();
        if (!object || noun->isReferenceToAnotherNounsChildObject())
            continue;
        const int colorPos = noun->attributeStartPos() - 2;
        if (colorPos <= 0)
            continue;
        const QString colorWord = instance->tokenAt(colorPos);
        if (colorWord != QLatin1String("color") && colorWord != QLatin1String("colour"))
            continue;
        const QString partName = instance->tokenAt(colorPos - 1) + QStringLiteral(" color");
        QList<LTNodes::Node *> parts;
        OVNLPUtilities::findNodeByNameRec(object->nodeGraph(), partName, parts);
        if (parts.isEmpty())
            continue;
        instance->setTokenUnavailable(colorPos - 1, colorPos);
        LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
        LTTemplate *defaultMaterial
            = store ? store->getMaterialTemplateFromUuid(DefaultMaterialUuid) : nullptr;
        const QMultiMap<OVNLPMaterial *, LTAdjective *> materials = noun->materials();
        for (auto it = materials.cbegin(); it != materials.cend(); ++it) {
            if (it.value()) {
                instance->applyDefaultColorTag(noun, object, {it.value()}, partName);
                continue;
            }
            // A material named by a colour word: the Default adjective of that name.
            if (!defaultMaterial || !it.key() || !it.key()->materialTemplate())
                continue;
            const QString materialName = it.key()->materialTemplate()->name().toLower();
            for (LTAdjective *adjective : defaultMaterial->adjectives()) {
                if (adjective->name() == materialName)
                    instance->applyDefaultColorTag(noun, object, {adjective}, partName);
            }
        }
    }
}

void OVNLP::applyChildReferenceAttributes(OVNLPInstance *instance)
{
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (!noun->isReferenceToAnotherNounsChildObject())
            continue;
        LTNGObject *object = noun->nounObject();
        if (!object)
            continue;
        for (LTAdjective *adjective : noun->adjectives())
            OVNLPUtilities::applyAdjectiveToObject(
                instance, object->nodeGraph(), adjective, nullptr);
        instance->applyNounMaterialsToObject(noun, object, false);
    }
}

void OVNLP::reportUnresolvedReferences(OVNLPInstance *instance)
{
    const QList<OVNLPNoun *> nouns = instance->nouns();
    for (OVNLPNoun *noun : nouns) {
        if (!(noun->isReferenceTo() && !noun->referenceTo())
            && !noun->flags.contains(UnreferencedFlag))
            continue;
        const QString name = templateName(noun);
        // The error text is the same in every language; the response is the user's.
        instance->addErrorText(
            QStringLiteral("<font color='#ff0000'>Error</font>: Could not find noun reference: "
                           "<i>%1</i>")
                .arg(name));
        instance->addResponse(tr("I cannot find the object referenced by <i>%1</i>").arg(name));
    }
}
