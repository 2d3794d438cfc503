// Material choice by tags and years: template time ranges, the adjectives and years a tag
// carries, the choice among material templates for the parse's year, and switching the emission
// of materials.

#include "nlpscenesupport.h"

#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include "mcpathtracer.h"

#include <QDate>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Ranges that are open at the late end, or say "now", run to the clock's year, so expected values
// are computed at run time instead of being fixed numbers.
int thisYear()
{
    return QDate::currentDate().year();
}

// Left at their defaults, both time texts are empty, which reads as -9999 to the current year, so
// such a template is in time for the years these tests use. The caller owns the result; tests that
// keep plain pointers to it must keep the owner alive.
std::unique_ptr<LTTemplate> makeTemplate(const QString &tags, const QString &from = QString(),
    const QString &to = QString(), const QStringList &adjectives = {})
{
    auto templ = std::make_unique<LTTemplate>(QString {});
    templ->setTags(tags);
    templ->setTimeFrom(from);
    templ->setTimeTo(to);
    for (const QString &name : adjectives)
        templ->addAdjective()->setName(name);
    return templ;
}

// Keeps the order of the list, so comparing the result with an expected list checks the order of
// the adjectives as well as their names.
QStringList namesOf(const QList<LTAdjective *> &adjectives)
{
    QStringList names;
    for (const LTAdjective *adjective : adjectives)
        names.append(adjective->name());
    return names;
}

TEST(TemplateTimeRangeTest, YearTextsReadAsSignedYears)
{
    // An empty start means -9999 and an empty end means this year, while a text that cannot be
    // read gives 0. The whole text has to be a number with an optional suffix: "12x" gives 0, not
    // 12, and a bare "bc" has no number to negate. Case does not matter, so "100Bc" is -100.
    const struct
    {
        const char *from;
        const char *to;
        int expectedFrom;
        int expectedTo;
    } cases[] = {
        {"", "", -9999, thisYear()},
        {"500BC", "", -500, thisYear()},
        {"500bc", "100Bc", -500, -100},
        {"1200ad", "1500AD", 1200, 1500},
        {"Now", "NOW", thisYear(), thisYear()},
        {"1850", "now", 1850, thisYear()},
        {"early", "12x", 0, 0},
        {"bc", "ad", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.from << "\" to \"" << c.to << '"');
        auto templ
            = makeTemplate(QString(), QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        // No expected value below is 7 or 8, so an end that the call leaves unwritten fails the
        // comparison.
        int from = 7;
        int to = 8;
        OVNLPUtilities::getTemplateTimeRange(templ.get(), from, to);
        EXPECT_EQ(from, c.expectedFrom);
        EXPECT_EQ(to, c.expectedTo);
    }
}

TEST(TagParametersTest, ItemsNameAdjectivesOrAYearRange)
{
    // from and to start at 7 and 8 so that an untouched end shows.
    const struct
    {
        // Items inside the parentheses are separated by "|". "Rough|500bc-100bc" gives one
        // adjective and the years -500 to -100. The start is read first and a bad start stops the
        // range: "x-1900" changes neither end, but "1900-abc" has already set from to 1900 when
        // the end fails, leaving to at 8. A missing ")" still lets the item be read, and a second
        // pair of parentheses is ignored.
        const char *tags;
        const char *tag;
        QStringList adjectives;
        int from;
        int to;
    } cases[] = {
        {"stone(Rough|500bc-100bc)", "stone", {"rough"}, -500, -100},
        {"stone( rough | 10 ad - 20 ad )", "stone", {"rough"}, 10, 20},
        {"wood, stone(ROUGH)", "stone", {"rough"}, 7, 8},
        {"wood(rough), stone(1900-2000)", "stone", {}, 1900, 2000},
        {"wood(1200-1300), stone(1900-2000)", "Stone", {}, 1200, 1300},
        {"stone(polished|x-1900)", "stone", {}, 7, 8},
        {"stone(1900-abc)", "stone", {}, 1900, 8},
        {"stone(-1900)", "stone", {}, 7, 8},
        {"stone(unknown)", "stone", {}, 7, 8},
        {"stone", "stone", {}, 7, 8},
        {"stone(rough", "stone", {"rough"}, 7, 8},
        {"stone()", "stone", {}, 7, 8},
        {"stone(rough)(1900-2000)", "stone", {"rough"}, 7, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tags << " / " << c.tag);
        // The template owns "Rough" and "Shiny". No tag names "Shiny", so its absence from the
        // results shows that an adjective is returned for being named in the tag, not for
        // belonging to the template. A name the template lacks, such as "polished", adds nothing.
        auto templ = makeTemplate(QString::fromLatin1(c.tags), QString(), QString(),
            {QStringLiteral("Rough"), QStringLiteral("Shiny")});
        QList<LTAdjective *> adjectives;
        int from = 7;
        int to = 8;
        OVNLPUtilities::getTagParameters(
            templ.get(), QString::fromLatin1(c.tag), adjectives, from, to);
        // The adjectives come back spelled as the template has them, whatever case the tag uses,
        // so the table's "rough" is turned into "Rough" before comparing.
        QStringList expected;
        for (const QString &name : c.adjectives)
            expected.append(name == QLatin1String("rough") ? QStringLiteral("Rough") : name);
        EXPECT_EQ(namesOf(adjectives), expected);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
}

class ChooseMaterialTest : public ::testing::Test
{
protected:
    ChooseMaterialTest()
        : instance(QString(), nullptr, nullptr, 0)
    {
        // A fixed parse year keeps the choices independent of the clock, apart from open ranges,
        // which end this year and so include 1900.
        instance.setYear(1900);
    }

    // The returned pointer stays valid while the vector grows, because only the unique_ptr moves
    // and not the template it holds. Templates are listed in the order they are added, which
    // matters to tests that expect the first candidate.
    LTTemplate *add(const QString &tags, const QString &from = QString(),
        const QString &to = QString(), const QStringList &adjectives = {})
    {
        owned.push_back(makeTemplate(tags, from, to, adjectives));
        templates.append(owned.back().get());
        return templates.back();
    }
    // The template chosen, or null; the record is deleted.
    LTTemplate *choose(const QString &tag)
    {
        std::unique_ptr<OVNLPMaterial> material(
            OVNLPUtilities::chooseMaterial(&instance, templates, tag));
        // The template belongs to the fixture and not to the record, so the pointer is still good
        // after the record is deleted on return.
        return material ? material->materialTemplate() : nullptr;
    }

    OVNLPInstance instance;
    std::vector<std::unique_ptr<LTTemplate>> owned;
    QList<LTTemplate *> templates;
};

// In 1900 the range 1000-1800 is over and the one from 1850 is open, so "stone" has a single
// candidate in time. The tag is matched without regard to case on both sides: "stone" finds
// "Stone, grey", and "STONE" finds it too.
TEST_F(ChooseMaterialTest, TheOneTemplateInTimeIsChosenWithoutADraw)
{
    LTTemplate *old = add(QStringLiteral("stone"), QStringLiteral("1000"), QStringLiteral("1800"));
    LTTemplate *modern = add(QStringLiteral("Stone, grey"), QStringLiteral("1850"));
    LTTemplate *wood = add(QStringLiteral("wood"));
    LTTemplate *tagOld = add(QStringLiteral("brick(1000-1800)"));
    LTTemplate *tagModern = add(QStringLiteral("brick(1850-1950)"), QStringLiteral("1950"));
    // A random choice advances gNlpSeed by one, so an unchanged seed proves that nothing was
    // drawn.
    const unsigned int seed = gNlpSeed;

    EXPECT_EQ(choose(QStringLiteral("stone")), modern);
    EXPECT_EQ(choose(QStringLiteral("STONE")), modern);
    EXPECT_EQ(choose(QStringLiteral("wood")), wood);
    EXPECT_EQ(choose(QStringLiteral("metal")), nullptr);
    EXPECT_EQ(gNlpSeed, seed);

    // Both ends of a range hold: the tag's own range and the template's.
    instance.setYear(1800);
    // The year 1800 is the last year of the old stone and lies before the modern one's 1850, so
    // the old one is chosen only if the end year counts as inside.
    EXPECT_EQ(choose(QStringLiteral("stone")), old);
    // Years outside every brick: the first brick, whatever its years.
    instance.setYear(1900);
    // For 1900 the second brick's tag range 1850-1950 fits, but its template starts in 1950; both
    // ranges have to hold, so it is out as well.
    EXPECT_EQ(choose(QStringLiteral("brick")), tagOld);
    instance.setYear(1950);
    // The year 1950 is at once the end of the tag's range and the start of the template's, so this
    // needs both limits to be inclusive.
    EXPECT_EQ(choose(QStringLiteral("brick")), tagModern);
    EXPECT_EQ(gNlpSeed, seed);
}

// The fallback goes by list order, not by nearness in time: 1200-1300 is closer to 1900, yet
// 1000-1100 is returned. The third range runs backwards, from -1400 to -1500, and so contains no
// year.
TEST_F(ChooseMaterialTest, NoCandidateInTimeGivesTheFirstCandidate)
{
    LTTemplate *first
        = add(QStringLiteral("stone"), QStringLiteral("1000"), QStringLiteral("1100"));
    add(QStringLiteral("stone"), QStringLiteral("1200"), QStringLiteral("1300"));
    add(QStringLiteral("stone"), QStringLiteral("1400bc"), QStringLiteral("1500bc"));
    EXPECT_EQ(choose(QStringLiteral("stone")), first);
}

TEST_F(ChooseMaterialTest, TheRecordCarriesTheTagsAdjectives)
{
    // The years item must not be mistaken for an adjective, and "dull" must stay out because the
    // tag does not name it.
    add(QStringLiteral("wood, stone(Rough|shiny|1000bc-now)"), QString(), QString(),
        {QStringLiteral("rough"), QStringLiteral("Shiny"), QStringLiteral("dull")});
    std::unique_ptr<OVNLPMaterial> material(
        OVNLPUtilities::chooseMaterial(&instance, templates, QStringLiteral("stone")));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(namesOf(material->adjectives()),
        (QStringList {QStringLiteral("rough"), QStringLiteral("Shiny")}));
    EXPECT_TRUE(material->defaultAdjectives().isEmpty());
}

// With n candidates the two ends get a share of 1/(2(n-1)) each and the inner ones 1/(n-1), as
// when a uniform number from 0 to n-1 is rounded. For n = 4 that is 1/6, 1/3, 1/3 and 1/6.
TEST_F(ChooseMaterialTest, SeveralInTimeAreDrawnWithHalfWeightAtBothEnds)
{
    const struct
    {
        int count;
        double low;
        double middle; // expected share of each inner index
    } cases[] = {
        {2, 0.5, 0.0},
        {3, 0.25, 0.5},
        {4, 1.0 / 6.0, 1.0 / 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        // Only the list is emptied, so indexes start at 0 again for each case; the earlier
        // templates stay owned until the fixture goes.
        templates.clear();
        for (int i = 0; i < c.count; ++i)
            add(QStringLiteral("stone"), QStringLiteral("1800"));
        // An untagged template joins only when no tag is asked for.
        add(QStringLiteral("wood"), QStringLiteral("1800"), QStringLiteral("1801"));

        // The extra slot counts choices of the wood template, which sits at index c.count and has
        // to stay at zero.
        std::vector<int> hits(c.count + 1, 0);
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            const unsigned int seed = gNlpSeed;
            LTTemplate *chosen = choose(QStringLiteral("stone"));
            // One choice among several costs exactly one step of the seed, however many candidates
            // there are.
            ASSERT_EQ(gNlpSeed, seed + 1);
            ++hits[templates.indexOf(chosen)];
        }
        EXPECT_EQ(hits[c.count], 0);
        for (int i = 0; i < c.count; ++i) {
            const double share = static_cast<double>(hits[i]) / draws;
            const bool end = i == 0 || i == c.count - 1;
            // At 4000 draws the standard deviation of a share is at most about 0.008, so 0.04
            // leaves roughly five deviations of room.
            EXPECT_NEAR(share, end ? c.low : c.middle, 0.04) << "index " << i;
        }
    }
}

// In 1900 the wood range is over, which leaves the untagged template as the single choice. In 1050
// both are in time and are drawn about evenly, so 200 tries should yield some of each.
TEST_F(ChooseMaterialTest, AnEmptyTagTakesEveryTemplate)
{
    LTTemplate *wood = add(QStringLiteral("wood"), QStringLiteral("1000"), QStringLiteral("1100"));
    LTTemplate *untagged = add(QString());
    EXPECT_EQ(choose(QString()), untagged);
    instance.setYear(1050);
    int woods = 0;
    for (int i = 0; i < 200; ++i)
        woods += choose(QString()) == wood ? 1 : 0;
    EXPECT_GT(woods, 0);
    EXPECT_LT(woods, 200);
}

// A scene of two objects with materials at several depths, rendered by a real tracer.
class LightsTest : public ::testing::Test
{
protected:
    // Each object gets ten materials in its own graph and ten in a nested one, 40 in total. The
    // order of creation puts the first object's 20 at the front of the list, which emitting(n)
    // relies on.
    LightsTest()
    {
        for (int o = 0; o < 2; ++o) {
            LTNodes::NodeGraph *graph = scene.root.addSubGraph(-1);
            objects.append(new LTNGObject(graph));
            addMaterials(graph, 10);
            addMaterials(graph->addSubGraph(-1), 10);
        }
    }

    // ASSERT_NE needs a function returning void, and a failure leaves just this helper, not the
    // constructor that called it.
    void addMaterials(LTNodes::NodeGraph *graph, int count)
    {
        for (int i = 0; i < count; ++i) {
            LTNodes::Node *node = graph->addNode(QStringLiteral("material.material"), -1);
            ASSERT_NE(node, nullptr);
            materials.append(node);
        }
    }
    // How many of the materials have emission on, among the first n (all by default).
    int emitting(int n = -1) const
    {
        // The parameter values are added up, which gives a count as long as on is stored as 1 and
        // off as 0.
        int on = 0;
        const int count = n < 0 ? materials.size() : n;
        for (int i = 0; i < count; ++i)
            on += materials.at(i)->paramContainer()->getIntParam(QStringLiteral("emissionEnable"));
        return on;
    }

    NlpScene::Scene scene;
    QList<LTNGObject *> objects;
    QList<LTNodes::Node *> materials;
};

// Without a noun, the materials to switch are found through the core's tracer and the graph set on
// it, so this core has to supply a real one.
class TracingCore : public NlpScene::RecordingCore
{
public:
    LTTracer::ITracer *tracer() override { return &renderer; }
    LTTracer::MCPathTracer renderer;
};

TEST_F(LightsTest, WithoutANounEveryMaterialOfTheSceneSwitches)
{
    TracingCore core;
    core.renderer.setGraph(&scene.root);
    OVNLPInstance instance(QString(), &core, nullptr, 0);
    ASSERT_EQ(emitting(), 0);

    OVNLPUtilities::turnLightsOnOff(&instance, nullptr, true, false);
    EXPECT_EQ(emitting(), materials.size());
    OVNLPUtilities::turnLightsOnOff(&instance, nullptr, false, false);
    EXPECT_EQ(emitting(), 0);
    // The scene belongs to the fixture and the tracer to this function, so the tracer lets go of
    // the graph before it is destroyed.
    core.renderer.setGraph(nullptr);
}

TEST_F(LightsTest, ANounSwitchesItsObjectsOnlyAndAtRandomAboutHalfOfThem)
{
    // The instance has no core here: with a noun, the materials come from the noun's objects and
    // no tracer is needed.
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    OVNLPNoun noun(&instance);
    noun.addNounObject(objects.at(0));
    const int own = 20; // the first object's materials come first

    OVNLPUtilities::turnLightsOnOff(&instance, &noun, true, false);
    EXPECT_EQ(emitting(own), own);
    // The same count over the whole scene means that the second object's 20 materials stayed off.
    EXPECT_EQ(emitting(), own);

    // Over several calls, each draws once, and the coin leaves some materials as they were.
    int switched = 0;
    const int calls = 20;
    for (int i = 0; i < calls; ++i) {
        // Everything is switched back on first, so the materials found off after the random call
        // are the ones that call switched. The seed is read after this line so that only the
        // random call is measured.
        OVNLPUtilities::turnLightsOnOff(&instance, &noun, true, false);
        const unsigned int seed = gNlpSeed;
        OVNLPUtilities::turnLightsOnOff(&instance, &noun, false, true);
        EXPECT_EQ(gNlpSeed, seed + 1);
        switched += own - emitting(own);
        EXPECT_EQ(emitting() - emitting(own), 0);
    }
    // There are 20 * 20 = 400 chances, so a fair coin gives about 200; the limits are 140 and 260.
    EXPECT_GT(switched, calls * own * 35 / 100);
    EXPECT_LT(switched, calls * own * 65 / 100);
}

} // namespace
