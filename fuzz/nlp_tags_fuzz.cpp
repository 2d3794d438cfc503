// Fuzz target of the template tags and time ranges the text-to-scene engine reads when it chooses
// a material (template texts, which come from downloads). The input is UTF-8 lines: the first is
// the parse's year, the second the tag asked for; then every four lines make one template (up to
// eight): its tags, its first year, its last year and its adjective names separated by "|".
// A time range puts an open start at -9999 and an open end at the current year; the adjectives a
// tag names belong to its template, and a tag text without "(" leaves the range alone. The
// choice is null exactly without a candidate, is a candidate, carries that template's adjectives
// and advances the seed by one draw at most.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const int MaxTemplates = 8;

bool belongsTo(const LTAdjective *adjective, const LTTemplate &templ)
{
    return templ.adjectives().contains(const_cast<LTAdjective *>(adjective));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    // Templates hold icons, which need a GUI application.
    FuzzSupport::ensureGuiApplication("fuzz_nlp_tags");
    const QStringList lines = QString::fromUtf8(FuzzSupport::bytesOf(data, size))
                                  .split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    bool yearRead = false;
    const int year = lines.value(0).trimmed().toInt(&yearRead);
    const QString tag = lines.value(1);
    const int thisYear = QDate::currentDate().year();

    std::vector<std::unique_ptr<LTTemplate>> owned;
    QList<LTTemplate *> templates;
    for (int first = 2; first < lines.size() && owned.size() < MaxTemplates; first += 4) {
        auto templ = std::make_unique<LTTemplate>(QString {});
        templ->setTags(lines.value(first));
        templ->setTimeFrom(lines.value(first + 1));
        templ->setTimeTo(lines.value(first + 2));
        const QStringList names = lines.value(first + 3).split(QLatin1Char('|'));
        for (const QString &name : names) {
            if (!name.isEmpty())
                templ->addAdjective()->setName(name);
        }
        templates.append(templ.get());
        owned.push_back(std::move(templ));
    }

    for (const auto &templ : owned) {
        int from = 0;
        int to = 0;
        OVNLPUtilities::getTemplateTimeRange(templ.get(), from, to);
        if (templ->timeFrom().isEmpty())
            FuzzSupport::require(from == -9999, "an open start is -9999");
        if (templ->timeTo().isEmpty())
            FuzzSupport::require(to == thisYear, "an open end is the current year");

        QList<LTAdjective *> adjectives;
        int tagFrom = 12345;
        int tagTo = 54321;
        OVNLPUtilities::getTagParameters(templ.get(), tag, adjectives, tagFrom, tagTo);
        for (const LTAdjective *adjective : adjectives)
            FuzzSupport::require(belongsTo(adjective, *templ), "a tag names its own adjectives");
        if (!templ->tags().contains(QLatin1Char('('))) {
            FuzzSupport::require(adjectives.isEmpty() && tagFrom == 12345 && tagTo == 54321,
                "a tag without parentheses gives nothing");
        }
    }

    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    if (yearRead)
        instance.setYear(year);
    bool anyCandidate = false;
    for (LTTemplate *templ : qAsConst(templates))
        anyCandidate
            = anyCandidate || tag.isEmpty() || templ->tags().contains(tag, Qt::CaseInsensitive);

    const unsigned int seed = gNlpSeed;
    std::unique_ptr<OVNLPMaterial> material(
        OVNLPUtilities::chooseMaterial(&instance, templates, tag));
    FuzzSupport::require(gNlpSeed - seed <= 1u, "a choice draws once at most");
    FuzzSupport::require((material != nullptr) == anyCandidate, "null exactly without a candidate");
    if (material) {
        LTTemplate *chosen = material->materialTemplate();
        FuzzSupport::require(templates.contains(chosen), "the choice is one of the templates");
        FuzzSupport::require(tag.isEmpty() || chosen->tags().contains(tag, Qt::CaseInsensitive),
            "the choice carries the tag");
        for (const LTAdjective *adjective : material->adjectives())
            FuzzSupport::require(
                belongsTo(adjective, *chosen), "the record's adjectives are its template's");
    }
    return 0;
}
