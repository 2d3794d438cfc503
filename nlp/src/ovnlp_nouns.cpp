// Noun search and template choice: which word groups of a parse name object templates, whether
// they introduce a new object or point back to an earlier one, and which template of a shared
// name each noun gets.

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

#include <QMap>
#include <QRegularExpression>
#include <QTextStream>
#include <QUuid>
#include <QVector>

#include <algorithm>
#include <utility>

namespace {

const QString kDefaultMaterialUuid = QStringLiteral("{618c2bea-b162-4cef-8bf0-e011cd02b565}");
// The ground template: a parse holds one object of it at most.
const QString kSingleInstanceTemplateUuid
    = QStringLiteral("{c7aa6efa-4635-4673-b756-00fd90eeab40}");
const QString kIncrementalObject = QStringLiteral("Incremental Object");

// The name, then the cleaned alternative names when there are any.
QStringList templateWordings(const LTTemplate *templ)
{
    QStringList wordings {templ->name()};
    if (!templ->alternativeNames().isEmpty())
        wordings += OVNLPUtilities::createCleanAlternativeNamesList(templ->alternativeNames());
    return wordings;
}

// The lower-cased name, then the cleaned alternative names when there are any.
QStringList adjectiveWordings(const LTAdjective *adjective)
{
    QStringList wordings {adjective->name().toLower()};
    if (!adjective->alternativeNames().isEmpty())
        wordings += OVNLPUtilities::createCleanAlternativeNamesList(adjective->alternativeNames());
    return wordings;
}

// Whether the text is the template's lower-cased name or one of its cleaned alternative names.
bool templateHasName(const LTTemplate *templ, const QString &text)
{
    return templ->name().toLower() == text
        || OVNLPUtilities::createCleanAlternativeNamesList(templ->alternativeNames())
               .contains(text);
}

// A template's wordings as the matching compares them: lower-cased, and each with "s" for the
// plural.
struct TemplateWordings
{
    LTTemplate *templ;
    QStringList singular;
    QStringList plural;
};

// The wordings of templates, made once for a search: a search tries every template at every
// position it passes, and making a template's wordings (its alternative names cleaned) at each of
// them was about a quarter of a text's parse.
QVector<TemplateWordings> wordingsOf(const QList<LTTemplate *> &templates)
{
    QVector<TemplateWordings> all;
    all.reserve(templates.size());
    for (LTTemplate *templ : templates) {
        TemplateWordings wordings {templ, templateWordings(templ), {}};
        for (QString &wording : wordings.singular) {
            wording = wording.toLower();
            wordings.plural.append(wording + QLatin1Char('s'));
        }
        all.append(std::move(wordings));
    }
    return all;
}

// The templates whose wordings match at pos, by the end of the match; a later template with the
// same end replaces an earlier one. The plural table holds the matches of the wordings with "s".
void matchTemplateNames(OVNLPInstance *instance, const QVector<TemplateWordings> &templates,
    int pos, QMap<int, LTTemplate *> &singular, QMap<int, LTTemplate *> &plural)
{
    for (const TemplateWordings &wordings : templates) {
        int end = pos;
        if (OVNLPUtilities::checkForWordAtPos(instance, wordings.singular, pos, end))
            singular.insert(end, wordings.templ);
        end = pos;
        if (OVNLPUtilities::checkForWordAtPos(instance, wordings.plural, pos, end))
            plural.insert(end, wordings.templ);
    }
}

// The longest match: singular unless the plural table reaches further.
bool chooseMatch(const QMap<int, LTTemplate *> &singular, const QMap<int, LTTemplate *> &plural,
    LTTemplate *&templ, int &end, bool &isPlural)
{
    if (singular.isEmpty() && plural.isEmpty())
        return false;
    isPlural = singular.isEmpty() || (!plural.isEmpty() && plural.lastKey() > singular.lastKey());
    const QMap<int, LTTemplate *> &table = isPlural ? plural : singular;
    templ = table.last();
    end = table.lastKey();
    return true;
}

bool isDefiniteArticleAt(OVNLPInstance *instance, int pos)
{
    return pos >= 0 && instance->isTokenAvailable(pos)
        && OVNLPInstance::DefiniteArticles.contains(instance->tokenAt(pos));
}

QString joinTokens(OVNLPInstance *instance, int from, int to)
{
    QStringList words;
    for (int pos = from; pos <= to; ++pos)
        words.append(instance->tokenAt(pos));
    return words.join(QLatin1Char(' '));
}

// Whether word equals the lower-cased name of one of the adjectives.
bool isAdjectiveName(const QList<LTAdjective *> &adjectives, const QString &word)
{
    for (const LTAdjective *adjective : adjectives) {
        if (adjective->name().toLower() == word)
            return true;
    }
    return false;
}

// The year a token such as "1500ad" or "500bc" names: digits only before the era.
bool readYearToken(const QString &token, int &year)
{
    static const QRegularExpression yearPattern(QStringLiteral("^([0-9]+)(ad|bc)$"));
    const QRegularExpressionMatch match = yearPattern.match(token);
    if (!match.hasMatch())
        return false;
    const int value = match.captured(1).toInt();
    year = match.captured(2) == QLatin1String("bc") ? -value : value;
    return true;
}

bool inTimeRange(LTTemplate *templ, int year)
{
    int from = 0;
    int to = 0;
    OVNLPUtilities::getTemplateTimeRange(templ, from, to);
    return from <= year && year <= to;
}

// The noun whose words i..e match the template names (firstTemplate the longest match), or null
// when the words before them make it no noun. collectionStart is the index in the instance's
// nouns from which the collection under way appended its nouns (-1: none is under way).
OVNLPNoun *nounAtNameMatch(OVNLP *parser, OVNLPInstance *instance, int i, int e,
    LTTemplate *firstTemplate, bool isPlural, const QVector<TemplateWordings> &allWordings,
    LTTemplate *defaultMaterial, LTTemplateContainer *store, int collectionStart)
{
    // Article tests: "the" before the words (or "the" and an adjective, colour or material name)
    // makes the noun definite; otherwise an "a", "an" or "the same" further left makes it new.
    int attributeStart = i - 1;
    bool newNoun = isPlural;
    bool definite = isDefiniteArticleAt(instance, i - 1);
    bool theSame = false;
    if (i - 2 >= 0 && instance->isTokenAvailable(i - 1) && isDefiniteArticleAt(instance, i - 2)) {
        const QString word = instance->tokenAt(i - 1);
        if (isAdjectiveName(firstTemplate->adjectives(), word))
            definite = true;
        else if (defaultMaterial && isAdjectiveName(defaultMaterial->adjectives(), word))
            definite = true;
        else if (store) {
            for (const LTTemplate *material : store->materialTemplates()) {
                if (material->name().toLower() == word) {
                    definite = true;
                    break;
                }
            }
        }
    }
    if (!definite && !newNoun)
        newNoun = parser->searchForIndefiniteArticleLeftOfPossibleNoun(
            instance, attributeStart, false, theSame);
    if (!newNoun && !definite)
        return nullptr;

    // Words that spell an adjective of an earlier noun, or an existing floor, are no noun.
    if (!instance->nouns().isEmpty()) {
        const QString nounText = joinTokens(instance, i, e);
        const bool floorText = nounText == QLatin1String("floor");
        // Whether other makes the words no noun.
        const auto prevents = [&](OVNLPNoun *other) {
            // Only the floor check looks at nouns that end before the attribute start; this
            // comparison first keeps the walk over a long text's nouns cheap.
            if (!floorText && other->endPos() < attributeStart)
                return false;
            if (other->flags.contains(kIncrementalObject)) {
                LTNGObject *object = other->nounObject();
                if (!floorText || !object
                    || object->name().compare(nounText, Qt::CaseInsensitive) != 0)
                    return false;
                *OVNLPDebug::debug()
                    << OVNLPDebug::padding() << "Skipping noun \"" << nounText
                    << "\" because found incremental object of same name with id \"" << other->id()
                    << '\n';
                return true;
            }
            if (other->endPos() < attributeStart || !other->nounTemplate())
                return false;
            for (const LTAdjective *adjective : other->nounTemplate()->adjectives()) {
                for (const QString &wording : adjectiveWordings(adjective)) {
                    if (!wording.contains(nounText)
                        || !parser->verifyTokenRangeAsAdjectiveOf(
                            instance, wording, i, e, nounText, other))
                        continue;
                    *OVNLPDebug::debug() << OVNLPDebug::padding() << "Prevent noun \"" << nounText
                                         << "\" as it was found in adjective \"" << wording
                                         << "\" of " << other->nounTemplate()->name() << '\n';
                    return true;
                }
            }
            return false;
        };
        const QList<OVNLPNoun *> &nouns = instance->nouns();
        // The nouns the collection under way has found follow each other in the text and are
        // none of the existing objects: from the last one back, the first that ends before the
        // attribute start ends the walk, since all before it do too. The nouns before them (the
        // outer parse's noun, the existing objects) are all looked at.
        const int collected = collectionStart >= 0 && collectionStart <= nouns.size()
            ? collectionStart
            : nouns.size();
        for (int k = 0; k < collected; ++k) {
            if (prevents(nouns.at(k)))
                return nullptr;
        }
        for (int k = nouns.size() - 1; k >= collected; --k) {
            if (nouns.at(k)->endPos() < attributeStart)
                break;
            if (prevents(nouns.at(k)))
                return nullptr;
        }
    }

    // Compound look-ahead: "glass bottle" when "glass" is both a template and an adjective of the
    // bottle. The words move into the following noun's attribute range; the template and the
    // plural decision found for the first words stay.
    {
        QMap<int, LTTemplate *> singular;
        QMap<int, LTTemplate *> plural;
        matchTemplateNames(instance, allWordings, e + 1, singular, plural);
        LTTemplate *nextTemplate = nullptr;
        int nextEnd = e + 1;
        bool nextPlural = false;
        if (chooseMatch(singular, plural, nextTemplate, nextEnd, nextPlural)) {
            bool compound = defaultMaterial
                && isAdjectiveName(defaultMaterial->adjectives(), instance->tokenAt(i));
            if (!compound) {
                const QStringList firstNames = QStringList {firstTemplate->name().toLower()}
                    + OVNLPUtilities::createCleanAlternativeNamesList(
                        firstTemplate->alternativeNames());
                for (const LTAdjective *adjective : nextTemplate->adjectives()) {
                    QStringList names = OVNLPUtilities::createCleanAlternativeNamesList(
                        adjective->alternativeNames());
                    names.prepend(adjective->name().toLower());
                    for (const QString &name : qAsConst(names)) {
                        if (firstNames.contains(name)) {
                            compound = true;
                            break;
                        }
                    }
                    if (compound)
                        break;
                }
            }
            if (compound) {
                i = e + 1;
                e = nextEnd;
            }
        }
    }

    auto *noun = new OVNLPNoun(instance);
    noun->setStartPos(i);
    noun->setAttributeStartPos(attributeStart);
    noun->setEndPos(e);
    noun->setTheSame(theSame);

    if (newNoun && QUuid(firstTemplate->uuid()) == QUuid(kSingleInstanceTemplateUuid)) {
        for (const OVNLPNoun *other : instance->nouns()) {
            if (other->nounTemplate() && !other->isReferenceTo()
                && QUuid(other->nounTemplate()->uuid()) == QUuid(kSingleInstanceTemplateUuid)) {
                newNoun = false;
                definite = true;
                noun->setIsReferenceTo(true);
                break;
            }
        }
    }

    QString nounText = joinTokens(instance, i, e);
    if (isPlural && nounText.endsWith(QLatin1Char('s')))
        nounText.chop(1);

    if (i - 1 >= 0 && instance->isTokenAtEqualTo(i - 1, QStringLiteral("identical"))) {
        noun->setAttributeStartPos(i - 1);
        noun->setTheSame(true);
        instance->setTokenUnavailable(i - 1);
    }

    if (newNoun) {
        noun->setNounTemplate(parser->chooseNounTemplateFromName(instance, nounText, noun));
    } else {
        LTTemplate *templ = nullptr;
        OVNLPNoun *defaultNoun = instance->defaultNoun();
        if (defaultNoun && defaultNoun->nounTemplate()
            && templateHasName(defaultNoun->nounTemplate(), nounText))
            templ = defaultNoun->nounTemplate();
        if (!templ && instance->selectedNounTemplates().contains(nounText))
            templ = instance->selectedNounTemplates().value(nounText);
        if (!templ) {
            for (const OVNLPNoun *other : instance->nouns()) {
                if (other->flags.contains(kIncrementalObject) && other->nounTemplate()
                    && templateHasName(other->nounTemplate(), nounText))
                    templ = other->nounTemplate();
            }
        }
        noun->setNounTemplate(templ ? templ : firstTemplate);
    }
    noun->setIsPlural(isPlural);

    // A given name: "a chair called \"Bob\"".
    if (instance->isTokenAtEqualTo(e + 1, QStringLiteral("called"))
        || instance->isTokenAtEqualTo(e + 1, QStringLiteral("named"))) {
        int nameEnd = e + 2;
        const QString name = OVNLPUtilities::parseNameInQuotes(instance, e + 2, nameEnd);
        if (!name.isEmpty()) {
            noun->setEndPos(nameEnd);
            noun->addName(name);
        }
    }
    return noun;
}

// A new reference at i to the earlier noun whose given name follows "the" there, or null.
OVNLPNoun *nounByGivenName(OVNLPInstance *instance, int i)
{
    // "the Bob" after "a chair called \"Bob\"": the noun with the longest matching name. Only
    // after "the": elsewhere no noun needs to be looked at.
    if (!isDefiniteArticleAt(instance, i - 1))
        return nullptr;
    QMap<int, OVNLPNoun *> named;
    for (OVNLPNoun *other : instance->nouns()) {
        QStringList names = other->names();
        if (names.isEmpty())
            continue;
        int end = i;
        if (OVNLPUtilities::checkForWordAtPos(instance, names, i, end))
            named.insert(end, other);
    }
    if (named.isEmpty())
        return nullptr;
    OVNLPNoun *referenced = named.last();
    auto *noun = new OVNLPNoun(instance);
    noun->setIsReferenceTo(true);
    noun->setReferenceTo(referenced);
    referenced->addReferencedFrom(noun);
    noun->setStartPos(i);
    noun->setEndPos(named.lastKey());
    noun->setNounTemplate(referenced->nounTemplate());
    return noun;
}

} // namespace

OVNLPNoun *OVNLP::searchForNoun(OVNLPInstance *instance, int start, int last)
{
    if (!instance)
        return nullptr;
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    const QList<LTTemplate *> objectTemplates
        = store ? store->objectTemplates() : QList<LTTemplate *>();
    LTTemplate *defaultMaterial
        = store ? store->getMaterialTemplateFromUuid(kDefaultMaterialUuid) : nullptr;
    const int tokenCount = instance->tokens().size();
    if (last < 0)
        last = tokenCount - 1;
    // The templates' wordings, made when the search first needs them.
    QVector<TemplateWordings> wordings;
    bool haveWordings = false;

    for (int i = std::max(start, 0); i <= last && i < tokenCount; ++i) {
        const QString token = instance->tokenAt(i);

        // A template named by its uuid needs no article.
        if (instance->isTokenAvailable(i) && token.startsWith(QLatin1Char('{'))
            && token.endsWith(QLatin1Char('}'))) {
            const QUuid tokenUuid(token);
            if (!tokenUuid.isNull()) {
                for (LTTemplate *templ : objectTemplates) {
                    if (QUuid(templ->uuid()) != tokenUuid)
                        continue;
                    auto *noun = new OVNLPNoun(instance);
                    noun->setStartPos(i);
                    noun->setEndPos(i);
                    noun->setNounTemplate(templ);
                    return noun;
                }
            }
        }

        if (!haveWordings) {
            wordings = wordingsOf(objectTemplates);
            haveWordings = true;
        }
        QMap<int, LTTemplate *> singular;
        QMap<int, LTTemplate *> plural;
        matchTemplateNames(instance, wordings, i, singular, plural);
        LTTemplate *firstTemplate = nullptr;
        int e = i;
        bool isPlural = false;
        if (chooseMatch(singular, plural, firstTemplate, e, isPlural)) {
            if (OVNLPNoun *noun = nounAtNameMatch(this, instance, i, e, firstTemplate, isPlural,
                    wordings, defaultMaterial, store, m_collectionStart))
                return noun;
        } else {
            // The camera words count only where no template name matches.
            QStringList cameraWords {QStringLiteral("Camera"), QStringLiteral("Observer")};
            int cameraEnd = i;
            if (OVNLPUtilities::checkForWordAtPos(instance, cameraWords, i, cameraEnd)) {
                auto *noun = new OVNLPNoun(instance);
                noun->setStartPos(i);
                noun->setEndPos(cameraEnd);
                noun->setIsCamera(true);
                // In no store: the instance deletes it with the noun.
                auto *cameraTemplate = new LTTemplate(QString());
                cameraTemplate->setName(QStringLiteral("Camera"));
                noun->setNounTemplate(cameraTemplate);
                const QList<LTNGObject *> objects
                    = m_core ? m_core->objectList() : QList<LTNGObject *>();
                if (!objects.isEmpty())
                    noun->addNounObject(objects.first());
                return noun;
            }
        }

        if (OVNLPNoun *noun = nounByGivenName(instance, i))
            return noun;
    }
    return nullptr;
}

LTTemplate *OVNLP::chooseNounTemplateFromName(
    OVNLPInstance *instance, QString text, OVNLPNoun *noun)
{
    if (!instance)
        return nullptr;
    if (noun && noun->theSame() && instance->selectedNounTemplates().contains(text))
        return instance->selectedNounTemplates().value(text);

    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    const QList<LTTemplate *> objectTemplates
        = store ? store->objectTemplates() : QList<LTTemplate *>();
    auto collect = [&objectTemplates](const QString &name) {
        QList<LTTemplate *> found;
        for (LTTemplate *templ : objectTemplates) {
            if (templateHasName(templ, name))
                found.append(templ);
        }
        return found;
    };
    QList<LTTemplate *> candidates = collect(text);
    if (candidates.isEmpty() && text.endsWith(QLatin1Char('s'))) {
        text.chop(1);
        candidates = collect(text);
    }

    // A year among the attribute words ("a 1500ad chair"); a later one replaces an earlier one.
    int year = instance->year();
    if (noun) {
        for (int pos = noun->attributeStartPos(); pos <= noun->startPos(); ++pos) {
            int tokenYear = 0;
            if (instance->isTokenAvailable(pos) && readYearToken(instance->tokenAt(pos), tokenYear))
                year = tokenYear;
        }
    }

    QList<LTTemplate *> inTime = candidates;
    if (candidates.size() >= 2) {
        inTime.clear();
        for (LTTemplate *templ : qAsConst(candidates)) {
            if (inTimeRange(templ, year))
                inTime.append(templ);
        }
    }

    LTTemplate *result = nullptr;
    if (inTime.isEmpty()) {
        result = candidates.value(0);
    } else if (inTime.size() == 1) {
        result = inTime.first();
    } else {
        // Style and tag words among the attribute words decide; a draw among the best.
        struct Hit
        {
            QString token;
            bool isStyle;
        };
        QList<QList<Hit>> hits;
        QList<int> scores;
        int bestScore = 0;
        for (LTTemplate *templ : qAsConst(inTime)) {
            const QStringList styles
                = OVNLPUtilities::createCleanAlternativeNamesList(templ->style());
            const QStringList tags = OVNLPUtilities::createCleanAlternativeNamesList(templ->tags());
            QList<Hit> templateHits;
            if (noun) {
                for (int pos = noun->attributeStartPos(); pos < noun->startPos(); ++pos) {
                    const QString token = instance->tokenAt(pos);
                    // An emptied punctuation token is contained in every word: it tells nothing.
                    if (!instance->isTokenAvailable(pos) || token.isEmpty())
                        continue;
                    for (const QString &style : styles) {
                        if (style.contains(token))
                            templateHits.append({token, true});
                    }
                    for (const QString &tag : tags) {
                        if (tag.contains(token))
                            templateHits.append({token, false});
                    }
                }
            }
            hits.append(templateHits);
            scores.append(templateHits.size());
            bestScore = std::max(bestScore, int(templateHits.size()));
        }
        QList<int> kept;
        for (int index = 0; index < inTime.size(); ++index) {
            if (scores.at(index) == bestScore)
                kept.append(index);
        }
        const int chosen = kept.size() == 1
            ? kept.first()
            : kept.at(OVNLPUtilities::randomInt(0, kept.size() - 1));
        result = inTime.at(chosen);

        if (noun) {
            const QList<Hit> &chosenHits = hits.at(chosen);
            for (int index = chosenHits.size() - 1; index >= 0; --index) {
                if (chosenHits.at(index).isStyle)
                    noun->addStyle(chosenHits.at(index).token);
            }
            for (const Hit &hit : chosenHits) {
                if (!hit.isStyle)
                    noun->addTag(hit.token);
            }
        }
    }

    if (result)
        instance->selectedNounTemplates().insert(text, result);
    return result;
}

LTTemplate *OVNLP::chooseMaterialTemplateFromName(OVNLPInstance *instance, QString text)
{
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    if (!instance || !store)
        return nullptr;
    QList<LTTemplate *> candidates;
    for (LTTemplate *templ : store->materialTemplates()) {
        if (templateHasName(templ, text))
            candidates.append(templ);
    }
    QList<LTTemplate *> inTime = candidates;
    if (candidates.size() >= 2) {
        inTime.clear();
        for (LTTemplate *templ : qAsConst(candidates)) {
            if (inTimeRange(templ, instance->year()))
                inTime.append(templ);
        }
    }
    if (inTime.isEmpty())
        return candidates.value(0);
    if (inTime.size() == 1)
        return inTime.first();
    return inTime.at(OVNLPUtilities::randomInt(0, inTime.size() - 1));
}

OVNLPNoun *OVNLP::chooseReferencedNoun(QList<OVNLPNoun *> candidates, OVNLPNoun *noun)
{
    if (candidates.isEmpty())
        return nullptr;
    if (!noun)
        return candidates.last();

    OVNLPNoun *best = nullptr;
    int bestScore = 0;
    const QMultiMap<OVNLPMaterial *, LTAdjective *> nounMaterials = noun->materials();
    for (OVNLPNoun *candidate : qAsConst(candidates)) {
        int score = 0;
        if (candidate->isPlural() && noun->isPlural() && candidate->count() == noun->count())
            ++score;
        for (const LTAdjective *own : candidate->adjectives()) {
            for (const LTAdjective *other : noun->adjectives()) {
                if (own->name() == other->name())
                    ++score;
            }
        }
        const QMultiMap<OVNLPMaterial *, LTAdjective *> materials = candidate->materials();
        for (auto entry = materials.cbegin(); entry != materials.cend(); ++entry) {
            const LTTemplate *materialTemplate = entry.key()->materialTemplate();
            const LTAdjective *chosenBy = entry.value();
            const bool byColour = materialTemplate && chosenBy
                && materialTemplate->name() == QLatin1String("Default");
            for (auto other = nounMaterials.cbegin(); other != nounMaterials.cend(); ++other) {
                if (byColour) {
                    if (other.value() && other.value()->name() == chosenBy->name())
                        ++score;
                } else if (other.key()->materialTemplate() == materialTemplate) {
                    ++score;
                }
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best ? best : candidates.last();
}

bool OVNLP::searchForIndefiniteArticleLeftOfPossibleNoun(
    OVNLPInstance *instance, int &pos, bool plural, bool &theSame)
{
    Q_UNUSED(plural)
    theSame = false;
    if (!instance)
        return false;
    // Any available words may stand between the article and the noun; a consumed token or the
    // start of the text ends the search.
    while (instance->isTokenAvailable(pos)) {
        const QString token = instance->tokenAt(pos);
        if (OVNLPInstance::IndefiniteArticles.contains(token)) {
            instance->setTokenUnavailable(pos);
            *OVNLPDebug::debug() << OVNLPDebug::padding()
                                 << "Found an indefinitive article at token " << pos << '\n';
            return true;
        }
        if (OVNLPInstance::DefiniteArticles.contains(token)
            && instance->isTokenAtEqualTo(pos + 1, QStringLiteral("same"))) {
            instance->setTokenUnavailable(pos, pos + 1);
            theSame = true;
            *OVNLPDebug::debug() << OVNLPDebug::padding()
                                 << "Found an indefinitive article (the same) at token " << pos
                                 << '\n';
            return true;
        }
        --pos;
    }
    return false;
}

bool OVNLP::verifyTokenRangeAsAdjectiveOf(OVNLPInstance *instance, QString wording, int nounStart,
    int nounEnd, QString nounText, OVNLPNoun *earlierNoun)
{
    Q_UNUSED(nounEnd)
    Q_UNUSED(earlierNoun)
    if (!instance)
        return false;
    // The wording's word that the noun text begins with sits at the noun's start.
    const QStringList words = wording.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int offset = 0;
    for (int k = words.size() - 1; k > 0; --k) {
        if (nounText.startsWith(words.at(k))) {
            offset = k;
            break;
        }
    }
    const int from = nounStart - offset;
    int start = from;
    int end = from + words.size();
    OVNLPExpParser parser(instance);
    const OVNLPExpression *expression = parser.findExpression(start, end, {wording}, false);
    return expression && expression->startPos() == from;
}
