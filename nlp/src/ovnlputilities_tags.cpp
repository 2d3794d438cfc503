// Material choice by tags and time of OVNLPUtilities: the years a template's material (or object)
// belongs to, the adjectives and years a tag carries, the random choice among fitting material
// templates, and the emission switch of the materials of a noun or of the scene.

#include "ovnlputilities.h"

#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include "ltn_nodegraph.h"

#include "ltu_params_base.h"
#include "ltu_random.h"

#include <QDate>

namespace {

// The limits used where a template or a tag names no year. The tag limits lie outside the open
// template start, so a tag without years excludes nothing that an open start lets through.
const int OpenStart = -9999;
const int TagRangeStart = -10000;
const int TagRangeEnd = 10000;

int currentYear()
{
    return QDate::currentDate().year();
}

// A year text in lower case: an integer with an optional "bc" (negative) or "ad"; 0 when the
// number cannot be read.
int readTemplateYear(QString text)
{
    // Years before the common era become negative numbers so that ranges compare as plain
    // integers: "44bc" gives -44 and "44ad" gives 44.
    bool beforeCommonEra = false;
    if (text.endsWith(QLatin1String("bc"))) {
        beforeCommonEra = true;
        text.chop(2);
    }
    if (text.endsWith(QLatin1String("ad")))
        text.chop(2);
    const int year = text.toInt(nullptr, 10);
    return beforeCommonEra ? -year : year;
}

// One year of a tag range, lower case; its era suffix is taken off. False when the rest is no
// integer.
bool readTagYear(QString text, int &year)
{
    bool beforeCommonEra = false;
    if (text.endsWith(QLatin1String("bc"))) {
        beforeCommonEra = true;
        text.chop(2);
    } else if (text.endsWith(QLatin1String("ad"))) {
        text.chop(2);
    }
    // The output is written only after a successful read, which lets getTagParameters keep a limit
    // whose text is missing or unreadable.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return false;
    year = beforeCommonEra ? -value : value;
    return true;
}

// The year must lie in the template's own range and in the range of the tag, both ends included.
// The tag can therefore only narrow what the template allows.
bool isInTime(LTTemplate *templ, const QString &tag, int year)
{
    int from = 0;
    int to = 0;
    OVNLPUtilities::getTemplateTimeRange(templ, from, to);
    if (year < from || year > to)
        return false;
    QList<LTAdjective *> unused;
    // getTagParameters writes only the limits it finds, so both need their open values beforehand.
    int tagFrom = TagRangeStart;
    int tagTo = TagRangeEnd;
    OVNLPUtilities::getTagParameters(templ, tag, unused, tagFrom, tagTo);
    return year >= tagFrom && year <= tagTo;
}

} // namespace

// A null template leaves both outputs as they were. An empty start is open, but an empty end means
// the current year, so a later year does not fit such a template.
void OVNLPUtilities::getTemplateTimeRange(LTTemplate *templ, int &from, int &to)
{
    if (!templ)
        return;
    const QString start = templ->timeFrom().toLower();
    if (start.isEmpty())
        from = OpenStart;
    else if (start == QLatin1String("now"))
        from = currentYear();
    else
        from = readTemplateYear(start);

    const QString end = templ->timeTo().toLower();
    if (end.isEmpty() || end == QLatin1String("now"))
        to = currentYear();
    else
        to = readTemplateYear(end);
}

// Reads the bracketed part of one tag. With tags "wood(old|1900-1950),metal" and the tag "wood",
// the text is cut to "wood(old|1900-1950)"; "old" is appended if the template has an adjective of
// that name, and the years become 1900 and 1950. Adjectives are added to the list without clearing
// it, and limits that are not given keep the caller's values.
void OVNLPUtilities::getTagParameters(
    LTTemplate *templ, QString tag, QList<LTAdjective *> &adjectives, int &from, int &to)
{
    if (!templ)
        return;
    QString tags = templ->tags();
    const int at = tags.indexOf(tag);
    if (at >= 0)
        tags = tags.mid(at);
    const int comma = tags.indexOf(QLatin1Char(','));
    if (comma >= 0)
        tags.truncate(comma);
    const int open = tags.indexOf(QLatin1Char('('));
    if (open < 0)
        return;

    const int length = tags.size();
    int pos = open + 1;
    while (pos < length && tags.at(pos) != QLatin1Char(')')) {
        QString item;
        while (
            pos < length && tags.at(pos) != QLatin1Char('|') && tags.at(pos) != QLatin1Char(')')) {
            // Dropping white space lets "100 bc - 50 ad" arrive as "100bc-50ad", which reads as
            // -100 to 50.
            if (!tags.at(pos).isSpace())
                item.append(tags.at(pos));
            ++pos;
        }
        ++pos; // the "|" or ")" that ended the item

        bool named = false;
        for (LTAdjective *adjective : templ->adjectives()) {
            if (adjective && adjective->name().compare(item, Qt::CaseInsensitive) == 0) {
                adjectives.append(adjective);
                named = true;
            }
        }
        // Adjectives come first, so a hyphenated adjective name is not mistaken for a range of
        // years.
        if (named || !item.contains(QLatin1Char('-')))
            continue;
        const QStringList years = item.simplified().split(QLatin1Char('-'), Qt::KeepEmptyParts);
        int first = 0;
        // An item such as "-1950" has an empty first part and is skipped whole, while "1900-" sets
        // the start and leaves the end alone.
        if (!readTagYear(years.at(0).toLower(), first))
            continue;
        from = first;
        int second = 0;
        if (readTagYear(years.at(1).toLower(), second))
            to = second;
    }
}

// Filters by tag, then by year, and returns a new material carrying the adjectives of the chosen
// template's tag. Null means that no template matched the tag.
OVNLPMaterial *OVNLPUtilities::chooseMaterial(
    OVNLPInstance *instance, QList<LTTemplate *> &templates, QString tag)
{
    QList<LTTemplate *> candidates;
    for (LTTemplate *templ : qAsConst(templates)) {
        if (templ && (tag.isEmpty() || templ->tags().contains(tag, Qt::CaseInsensitive)))
            candidates.append(templ);
    }
    if (candidates.isEmpty())
        return nullptr;

    const int year = instance ? instance->year() : currentYear();
    QList<LTTemplate *> inTime;
    for (LTTemplate *templ : qAsConst(candidates)) {
        if (isInTime(templ, tag, year))
            inTime.append(templ);
    }

    // When no candidate fits the year, the first one is still used: time is a preference, the tag
    // a condition.
    LTTemplate *chosen = candidates.first();
    if (inTime.size() == 1) {
        chosen = inTime.first();
    } else if (inTime.size() > 1) {
        // Advancing the shared seed gives the next draw a different sequence.
        const unsigned int seed = gNlpSeed++;
        VAZevir::UniformRandomGen generator(seed, static_cast<float>(inTime.size() - 1), 0.0f);
        // Rounding the draw leaves the first and the last template half a step each.
        int index = static_cast<int>(generator.get() + 0.5f);
        if (index < 0)
            index = 0;
        if (index >= inTime.size())
            index = inTime.size() - 1;
        chosen = inTime.at(index);
    }

    auto *material = new OVNLPMaterial(chosen);
    QList<LTAdjective *> adjectives;
    // Only the adjectives matter here; the years were already checked by isInTime.
    int from = TagRangeStart;
    int to = TagRangeEnd;
    getTagParameters(chosen, tag, adjectives, from, to);
    for (LTAdjective *adjective : qAsConst(adjectives))
        material->addAdjective(adjective);
    return material;
}

// A noun limits the switch to its own objects; without one, the tracer's whole graph is taken.
void OVNLPUtilities::turnLightsOnOff(OVNLPInstance *instance, OVNLPNoun *noun, bool on, bool random)
{
    QList<LTNodes::NodeGraph *> graphs;
    if (noun) {
        const QList<LTNGObject *> objects = noun->nounObjects();
        for (LTNGObject *object : objects) {
            if (object && object->nodeGraph())
                graphs.append(object->nodeGraph());
        }
    } else if (instance && instance->core()) {
        LTTracer::ITracer *tracer = instance->core()->tracer();
        if (tracer && tracer->graph())
            graphs.append(tracer->graph());
    }

    const unsigned int seed = gNlpSeed++;
    // One generator serves all graphs, so each material gets its own draw instead of repeating the
    // first.
    VAZevir::UniformRandomGen generator(seed, 1.0f, 0.0f);
    for (LTNodes::NodeGraph *graph : qAsConst(graphs)) {
        const QList<LTOVNodes::OVNode *> materials = LTOVNodes::GraphUtils::getMaterialList(graph);
        for (LTOVNodes::OVNode *material : materials) {
            bool flip = true;
            // Draws from 0.5 upwards round to 1 and switch the material, about half of them; the
            // others keep their present emission state rather than getting the opposite one.
            if (random)
                flip = static_cast<int>(generator.get() + 0.5f) == 1;
            if (flip && material->paramContainer())
                material->paramContainer()->setIntParam(
                    QStringLiteral("emissionEnable"), on ? 1 : 0);
        }
    }
}
