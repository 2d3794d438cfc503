// The script engine's template host: choosing a template of the application core's store and
// loading its node graph for a script, and listing the templates of a category.

#include "ovscriptengine.h"

#include "ovcore.h"

#include "ltf_template.h"
#include "ltf_templatecontainer.h"
#include "ltn_nodegraph.h"
#include "ltu_params_container.h"

#include "ovnlputilities.h"

#include <QDate>
#include <QtGlobal>

namespace {

// The aux-data key under which a graph names the template it was loaded from; the scene object
// that the core makes for the graph takes the uuid from there.
const QString BasedOnTemplateUuidKey = QStringLiteral("basedOnTemplateUuid");

QList<LTTemplate *> candidatesOf(OVCore *core, bool object)
{
    LTTemplateContainer *store = core ? core->baseTemplateContainer() : nullptr;
    if (!store)
        return {};
    return object ? store->objectTemplates() : store->materialTemplates();
}

// The templates whose name (ignoring case) or one of whose clean alternative names is name in
// lower case; every template for an empty name. Store order.
QList<LTTemplate *> nameMatches(const QList<LTTemplate *> &candidates, const QString &name)
{
    const QString lowered = name.toLower();
    if (lowered.isEmpty())
        return candidates;
    QList<LTTemplate *> matches;
    for (LTTemplate *templ : candidates) {
        if (templ->name().toLower() == lowered
            || OVNLPUtilities::createCleanAlternativeNamesList(templ->alternativeNames())
                   .contains(lowered))
            matches.append(templ);
    }
    return matches;
}

// One point for the style, one for the tags, each when the template's clean list holds the
// argument as it is (the lists are in lower case, the arguments are not lowered).
int scoreOf(LTTemplate *templ, const QString &style, const QString &tags)
{
    int score = 0;
    if (OVNLPUtilities::createCleanAlternativeNamesList(templ->style()).contains(style))
        ++score;
    if (OVNLPUtilities::createCleanAlternativeNamesList(templ->tags()).contains(tags))
        ++score;
    return score;
}

LTTemplate *chooseTemplate(const QList<LTTemplate *> &candidates, const QString &name, int year,
    const QString &style, const QString &tags)
{
    for (LTTemplate *templ : candidates) {
        if (templ->uuid().compare(name, Qt::CaseInsensitive) == 0)
            return templ;
    }

    const QList<LTTemplate *> matches = nameMatches(candidates, name);
    if (matches.isEmpty())
        return nullptr;
    if (matches.size() == 1)
        return matches.first();

    QList<LTTemplate *> inTime;
    for (LTTemplate *templ : matches) {
        int from = 0;
        int to = 0;
        OVNLPUtilities::getTemplateTimeRange(templ, from, to);
        if (year >= from && year <= to)
            inTime.append(templ);
    }
    if (inTime.isEmpty())
        return matches.first();
    if (inTime.size() == 1)
        return inTime.first();

    int highest = 0;
    QList<int> scores;
    for (LTTemplate *templ : inTime) {
        scores.append(scoreOf(templ, style, tags));
        highest = qMax(highest, scores.constLast());
    }
    QList<LTTemplate *> best;
    for (int i = 0; i < inTime.size(); ++i) {
        if (scores.at(i) == highest)
            best.append(inTime.at(i));
    }
    if (best.size() == 1)
        return best.first();

    // Rounding a draw over [0, count - 1) gives the first and the last template half the
    // chance of each of the others.
    const float draw = OVNLPUtilities::randomFloat(0.0f, float(best.size() - 1));
    const int index = qBound(0, static_cast<int>(draw + 0.5f), best.size() - 1);
    return best.at(index);
}

} // namespace

LTNodes::NodeGraph *OVScriptEngine::loadTemplate(const VEDoriro::VEDoriroCore *, bool object,
    LTNodes::NodeGraph *graph, const QString &name, int year, const QString &style,
    const QString &tags, const QString &)
{
    if (!graph)
        return nullptr;
    if (year == -1)
        year = QDate::currentDate().year();

    LTTemplate *chosen = chooseTemplate(candidatesOf(m_core, object), name, year, style, tags);
    if (!chosen)
        return nullptr;
    LTNodes::NodeGraph *loaded = chosen->loadNodeGraphFromFile(graph, false, false, false);
    if (!loaded)
        return nullptr;
    // Only the link is recorded: a scene object made here and dropped would stay bound to the
    // graph, so the core's update would make none for it and the graph would have no object in
    // the core's lists. The update's object reads the uuid from the aux data.
    loaded->paramContainer()->auxData().insert(BasedOnTemplateUuidKey, chosen->uuid());
    return loaded;
}

QStringList OVScriptEngine::getTemplateCategoryList(const VEDoriro::VEDoriroCore *, bool object,
    const QString &category, const QString &subCategory, const QString &, const QString &)
{
    QStringList uuids;
    for (LTTemplate *templ : candidatesOf(m_core, object)) {
        if (templ->type().compare(category, Qt::CaseInsensitive) != 0)
            continue;
        if (!subCategory.isEmpty()
            && templ->subType().compare(subCategory, Qt::CaseInsensitive) != 0)
            continue;
        uuids.append(templ->uuid());
    }
    return uuids;
}
