// Template loading for scripts: the script engine's choice of a template of its core's store by
// uuid, name, year, style and tags, the graph it loads and the link the graph keeps, the category
// lists, and the store that a script reaches when several cores exist.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovscriptengine.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltu_params_container.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives template lookup through real cores and files. A test gives makeCore a list of specs; for
// each one it writes a graph file, wraps it in a template and adds that to a store, then hands the
// store to a new core. The load helper asks that core's script engine for a template and reads
// back the uuid recorded in the loaded graph, so tests compare uuids rather than graphs. Later
// tests reach the same lookup from script code run by the engine. Loaded graphs stay in the core's
// root graph, so node counts are compared with a baseline taken beforehand.
QString uuidOf(int n)
{
    // Pads the number with zeros to eight decimal digits: 2 gives
    // {00000002-0000-4000-8000-00000000abcd}. The letters at the end are what makes an upper-cased
    // uuid differ from the stored one.
    return QStringLiteral("{%1-0000-4000-8000-00000000abcd}").arg(n, 8, 10, QLatin1Char('0'));
}

// Filled by position from brace lists, so the order of the fields must match every list in the
// tests.
struct TemplateSpec
{
    // Becomes both the uuid and the file name, so cores made in one test need different ids: a
    // repeated id would overwrite the earlier file.
    int id;
    const char *name;
    // Separated by commas; "Foot  Stool, seat" is found as "foot stool" and as "SEAT".
    const char *alternativeNames;
    const char *style;
    const char *tags;
    // An empty bound leaves that side open: with "2000" and no end, the year 2001 is in time.
    const char *timeFrom;
    const char *timeTo;
    const char *type;
    const char *subType;
};

// A store whose templates are set up by the test; it owns them.
class TestStore : public LTTemplateContainer
{
public:
    // The order of the calls is the store's order, which decides the first match for a year and
    // the order of the category lists.
    void add(LTTemplate *templ) { m_objectTemplates.append(templ); }
};

// Template files (a sphere feeding a transform) in a temporary folder, and stores of templates
// over them, each given to a UI-less core.
class ScriptTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its folder.
        ASSERT_TRUE(m_folder.isValid());
    }

    // The file's graph is named like the template: a load names the template after it.
    QString writeFile(const QString &uuid, const QString &name)
    {
        // A core of its own builds the graph, so the sphere never enters the graph of a core under
        // test. It is gone when the function returns.
        OVCore author(nullptr);
        CoreTest::SceneObjectGraph sphere = CoreTest::addSphereGraph(author, name);
        EXPECT_NE(sphere.graph, nullptr);
        std::unique_ptr<QDomDocument> document(
            author.tracer()->graph()->store({sphere.graph}, false, false, false));
        const QString path = m_folder.path() + QLatin1Char('/') + uuid;
        QFile file(path);
        // The fatal ASSERT macros need a function returning void, so this one can only record the
        // failure and go on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed by its destructor on return, so the content is complete before the
        // caller makes a template of the path.
        file.write(document->toByteArray(4));
        return path;
    }

    // A core whose store holds the templates, in the given order.
    OVCore &makeCore(std::initializer_list<TemplateSpec> specs)
    {
        // Held by pointer, as the cores are: a second makeCore may move the vector's elements, but
        // the stores and the cores already returned by reference stay where they are.
        m_stores.emplace_back(new TestStore);
        for (const TemplateSpec &spec : specs) {
            const QString uuid = uuidOf(spec.id);
            auto *templ = new LTTemplate(writeFile(uuid, QString::fromUtf8(spec.name)));
            templ->setUuid(uuid);
            templ->setName(QString::fromUtf8(spec.name));
            templ->setAlternativeNames(QString::fromUtf8(spec.alternativeNames));
            templ->setStyle(QString::fromUtf8(spec.style));
            templ->setTags(QString::fromUtf8(spec.tags));
            templ->setTimeFrom(QString::fromUtf8(spec.timeFrom));
            templ->setTimeTo(QString::fromUtf8(spec.timeTo));
            templ->setType(QString::fromUtf8(spec.type));
            templ->setSubType(QString::fromUtf8(spec.subType));
            m_stores.back()->add(templ);
        }
        m_cores.emplace_back(new OVCore(nullptr));
        // The core gets a plain pointer while m_stores keeps the ownership, so the store has to
        // outlive the core.
        m_cores.back()->setExternalTemplaceContainer(
            static_cast<LTTemplateContainer *>(m_stores.back().get()));
        return *m_cores.back();
    }

    void TearDown() override
    {
        // Cores go before the stores they point to. Doing it here also ends them before the
        // temporary folder, which as the last member would otherwise be destroyed first.
        m_cores.clear();
        m_stores.clear();
    }

    // The uuid the loaded graph names as its template; "null" when nothing was loaded.
    static QString load(OVCore &core, const QString &name, int year = -1,
        const QString &style = QString(), const QString &tags = QString())
    {
        OVScriptEngine *engine = core.scriptEngine();
        LTNodes::NodeGraph *graph = engine->loadTemplate(
            engine->scriptCore(), true, core.tracer()->graph(), name, year, style, tags, QString());
        // Keeps a failed load apart from a graph without a template link, which would give an
        // empty string.
        if (!graph)
            return QStringLiteral("null");
        return graph->paramContainer()
            ->auxData()
            .value(QStringLiteral("basedOnTemplateUuid"))
            .toString();
    }

    // Collects the different results of repeated loads. With an even draw between two templates,
    // 24 loads miss one of them about once in 8 million runs (2 / 2^24). Each successful load
    // leaves its graph in the core.
    static QSet<QString> loadsOf(OVCore &core, const QString &name, const QString &style,
        const QString &tags, int times = 24)
    {
        QSet<QString> seen;
        for (int i = 0; i < times; ++i)
            seen.insert(load(core, name, -1, style, tags));
        return seen;
    }

    // Declared first, so it is set up before the stores and cores and destroyed after them.
    CoreTest::SettingsSandbox settings;
    std::vector<std::unique_ptr<TestStore>> m_stores;
    std::vector<std::unique_ptr<OVCore>> m_cores;

private:
    QTemporaryDir m_folder;
};

TEST_F(ScriptTemplates, UuidsAndNamesChooseTheirTemplate)
{
    // The first two names differ only in case, so a name matches both and the style or tags must
    // decide.
    OVCore &core = makeCore({
        {1, "Chair", "", "modern", "", "", "", "Furniture", "Seat"},
        {2, "chair", "", "rustic", "oak", "", "", "Furniture", "Seat"},
        {3, "Stool", "Foot  Stool, seat", "", "", "", "", "Furniture", "Seat"},
    });
    const int rootNodes = core.tracer()->graph()->nodeList().size();

    // A uuid wins over the style: the first template loads although "rustic" belongs to the
    // second. Names match whole, ignoring case and doubled spaces, so "foot stool" finds the third
    // template and "foot" finds none.
    struct Case
    {
        QString name;
        QString style;
        QString tags;
        QString expected;
    } cases[] = {
        {uuidOf(2).toUpper(), {}, {}, uuidOf(2)},
        {uuidOf(1), QStringLiteral("rustic"), {}, uuidOf(1)},
        {QStringLiteral("CHAIR"), QStringLiteral("rustic"), {}, uuidOf(2)},
        {QStringLiteral("chair"), QStringLiteral("modern"), {}, uuidOf(1)},
        {QStringLiteral("Chair"), {}, QStringLiteral("oak"), uuidOf(2)},
        {QStringLiteral("foot stool"), {}, {}, uuidOf(3)},
        {QStringLiteral("SEAT"), {}, {}, uuidOf(3)},
        {QStringLiteral("table"), {}, {}, QStringLiteral("null")},
        {QStringLiteral("foot"), {}, {}, QStringLiteral("null")},
    };
    // Seven of the nine cases load, so the root graph must end up seven nodes larger.
    int loaded = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.style.toStdString());
        EXPECT_EQ(load(core, c.name, -1, c.style, c.tags), c.expected);
        if (c.expected != QStringLiteral("null"))
            ++loaded;
    }
    // Each load adds one graph to the target; a failed one adds nothing.
    EXPECT_EQ(core.tracer()->graph()->nodeList().size(), rootNodes + loaded);
}

TEST_F(ScriptTemplates, OnlyLowerCaseArgumentsScoreAndTiesAreDrawn)
{
    // Each template can score through one argument only, the first by style and the second by
    // tags.
    OVCore &core = makeCore({
        {1, "Lamp", "", "rustic", "", "", "", "Lighting", ""},
        {2, "Lamp", "", "", "oak", "", "", "Lighting", ""},
    });
    // A capitalised style does not score, so the tags decide every time.
    EXPECT_EQ(
        loadsOf(core, QStringLiteral("lamp"), QStringLiteral("Rustic"), QStringLiteral("oak")),
        QSet<QString> {uuidOf(2)});
    // The reverse case: "OAK" does not score, which leaves the style to decide.
    EXPECT_EQ(
        loadsOf(core, QStringLiteral("lamp"), QStringLiteral("rustic"), QStringLiteral("OAK")),
        QSet<QString> {uuidOf(1)});
    // Equal scores (both one, or nothing scoring) are drawn between.
    const QSet<QString> both {uuidOf(1), uuidOf(2)};
    EXPECT_EQ(
        loadsOf(core, QStringLiteral("lamp"), QStringLiteral("rustic"), QStringLiteral("oak")),
        both);
    EXPECT_EQ(loadsOf(core, QStringLiteral("lamp"), QString(), QString()), both);
}

TEST_F(ScriptTemplates, TheMiddleOfThreeTiedTemplatesIsDrawnTwiceAsOften)
{
    OVCore &core = makeCore({
        {1, "Vase", "", "", "", "", "", "", ""},
        {2, "Vase", "", "", "", "", "", "", ""},
        {3, "Vase", "", "", "", "", "", "", ""},
    });
    // A failed load would be counted under "null", so the keys also show whether something other
    // than the three uuids came back.
    QMap<QString, int> counts;
    const int draws = 200;
    for (int i = 0; i < draws; ++i)
        ++counts[load(core, QStringLiteral("vase"))];
    EXPECT_EQ(counts.size(), 3);
    EXPECT_GT(counts.value(uuidOf(2)), counts.value(uuidOf(1)));
    EXPECT_GT(counts.value(uuidOf(2)), counts.value(uuidOf(3)));
    // The expected shares are 1/4, 1/2 and 1/4. The tolerance accepts about 70 to 130 of 200 draws
    // around the expected 100, over four standard deviations (about 7 draws each), so chance
    // rarely fails the test.
    EXPECT_NEAR(counts.value(uuidOf(2)) / double(draws), 0.5, 0.15);
}

TEST_F(ScriptTemplates, TheYearPicksTheTemplateInTimeElseTheFirstMatch)
{
    OVCore &core = makeCore({
        {1, "Car", "", "", "", "1500", "1600", "", ""},
        {2, "Car", "", "", "", "1800", "1900", "", ""},
        {3, "Car", "", "", "", "2000", "", "", ""},
    });
    // 1800 and 1900 show that both bounds count as in time. 1700 and 1960 fall into no period and
    // get the first template in the store. -1, the default of load, gives the template whose
    // period has no end.
    const struct
    {
        int year;
        // The id of a spec, turned into a uuid for the comparison.
        int expected;
    } cases[]
        = {{1850, 2}, {1800, 2}, {1900, 2}, {1550, 1}, {1700, 1}, {1960, 1}, {-1, 3}, {2001, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(load(core, QStringLiteral("car"), c.year), uuidOf(c.expected));
    }
}

TEST_F(ScriptTemplates, AMissingTemplateFileLoadsNothing)
{
    OVCore &core = makeCore({{1, "Desk", "", "", "", "", "", "", ""}});
    const int rootNodes = core.tracer()->graph()->nodeList().size();
    // Only the file goes; the template stays in the store, so the name still matches and the
    // failure comes from loading. Without the removal the load would succeed, hence the fatal
    // check.
    ASSERT_TRUE(QFile::remove(m_stores.back()->objectTemplates().first()->fileName()));
    EXPECT_EQ(load(core, QStringLiteral("desk")), QStringLiteral("null"));
    EXPECT_EQ(core.tracer()->graph()->nodeList().size(), rootNodes);
}

TEST_F(ScriptTemplates, CategoryListsHoldUuidsInStoreOrder)
{
    // "furniture" and "seat" are in lower case on purpose: categories must match in any case on
    // both sides.
    OVCore &core = makeCore({
        {1, "Chair", "", "", "", "", "", "Furniture", "Seat"},
        {2, "Lamp", "", "", "", "", "", "Lighting", "Floor"},
        {3, "Table", "", "", "", "", "", "furniture", "Table"},
        {4, "Bench", "", "", "", "", "", "Furniture", "seat"},
    });
    OVScriptEngine *engine = core.scriptEngine();
    const struct
    {
        const char *category;
        const char *subCategory;
        // Compared as a list, so the order counts too. An empty subcategory takes the whole
        // category, while an empty category gives an empty list.
        QStringList expected;
    } cases[] = {
        {"FURNITURE", "", {uuidOf(1), uuidOf(3), uuidOf(4)}},
        {"furniture", "SEAT", {uuidOf(1), uuidOf(4)}},
        {"Lighting", "", {uuidOf(2)}},
        {"Furniture", "Bed", {}},
        {"Vehicle", "", {}},
        {"", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.subCategory);
        // No template here has a style or tags, yet "modern" must give the same lists as empty
        // text: these arguments do not filter.
        for (const QString &style : {QString(), QStringLiteral("modern")}) {
            EXPECT_EQ(
                engine->getTemplateCategoryList(engine->scriptCore(), true,
                    QString::fromUtf8(c.category), QString::fromUtf8(c.subCategory), style, style),
                c.expected);
        }
    }
    // Material templates are another list.
    EXPECT_EQ(engine->getTemplateCategoryList(
                  engine->scriptCore(), false, QStringLiteral("Furniture"), {}, {}, {}),
        QStringList());
}

// A generic script that runs body.
OVScript *addScript(OVCore &core, const QString &body)
{
    auto *script = new OVScript;
    script->setType(OVScript::Generic);
    script->setName(QStringLiteral("Loader"));
    script->setClassName(QStringLiteral("Loader"));
    script->setCode(QStringLiteral("class Generic_Loader\n{\nvoid onExecute( ScriptContext &ctx, "
                                   "ParameterContainer &pc )\n{\n%1\n}\n}\n")
                        .arg(body));
    core.scriptEngine()->addScript(script);
    return script;
}

void run(OVCore &core, OVScript *script)
{
    // Lives for this one call only. Failures are not returned, so callers check the engine's error
    // log.
    VAZevir::ParameterContainer container(QStringLiteral("Script Container"), QString());
    core.scriptEngine()->onExecute(script, &container);
}

TEST_F(ScriptTemplates, AScriptLoadsATemplateWhoseObjectTheCoresUpdateMakes)
{
    OVCore &core = makeCore({
        {1, "Chair", "", "", "", "", "", "Furniture", "Seat"},
        {2, "Table", "", "", "", "", "", "Furniture", "Table"},
    });
    // Settles the core first, so that the later update reports only what the script's load brought
    // in.
    core.updateAfterChangingGraph(nullptr);
    const QList<LTNGObject *> before = core.objectList();
    LTNodes::NodeGraph *root = core.tracer()->graph();
    const int rootNodes = root->nodeList().size();

    // "table" finds "Table" and "sofa" finds nothing. The prints run together in the text log,
    // with bars between the parts.
    OVScript *script = addScript(core,
        QStringLiteral(
            "NodeGraph@ g = ctx.rootGraph().loadObjectTemplate(\"table\");\n"
            "if (g is null) ctx.print(\"none\"); else ctx.print(\"loaded\");\n"
            "if (ctx.rootGraph().loadObjectTemplate(\"sofa\") is null) ctx.print(\"|null\");\n"
            "StringList@ l = ctx.rootGraph().getObjectTemplateCategoryList(\"furniture\", \"\");\n"
            "for (int i = 0; i < l.count(); ++i) ctx.print(\"|\" + l.at(i));"));
    run(core, script);
    EXPECT_EQ(core.scriptEngine()->errorLog(), QString());
    EXPECT_EQ(core.scriptEngine()->textLog(),
        QStringLiteral("loaded|null|") + uuidOf(1) + QStringLiteral("|") + uuidOf(2));

    // The script asks for two templates, but only the one found may add a node.
    ASSERT_EQ(root->nodeList().size(), rootNodes + 1);
    LTNodes::NodeGraph *loaded = root->nodeList().last()->toNodeGraph();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->paramContainer()->auxData().value(QStringLiteral("basedOnTemplateUuid")),
        QVariant(uuidOf(2)));
    // The load itself makes no scene object.
    EXPECT_EQ(core.objectList(), before);

    QList<LTNGObject *> created;
    core.updateAfterChangingGraph(&created);
    ASSERT_EQ(created.size(), 1);
    LTNGObject *object = created.first();
    EXPECT_EQ(object->nodeGraph(), loaded);
    EXPECT_EQ(object->basedOnTemplateUuid(), uuidOf(2));
    EXPECT_EQ(core.findObjectOfNode(loaded), object);
    // The update must enter the object once, not once as created and again as found.
    EXPECT_EQ(core.objectList().count(object), 1);
    EXPECT_EQ(core.objectList().size(), before.size() + 1);
}

TEST_F(ScriptTemplates, AScriptLoadsFromTheStoreOfItsOwnCore)
{
    // Both cores call their template "Chair" under different ids, so the uuid of the loaded graph
    // tells which store was used.
    OVCore &first = makeCore({{1, "Chair", "", "", "", "", "", "", ""}});
    OVScript *script = addScript(first,
        QStringLiteral(
            "NodeGraph@ g = ctx.rootGraph().loadObjectTemplate(\"chair\");\n"
            "StringList@ l = ctx.rootGraph().getObjectTemplateCategoryList(\"\", \"\");"));
    LTNodes::NodeGraph *root = first.tracer()->graph();
    // Captures the first core's root graph, which outlives the second core. Gives an empty string
    // if the last node is not a graph.
    auto lastLoadedUuid = [root]() {
        LTNodes::NodeGraph *graph = root->nodeList().last()->toNodeGraph();
        return graph ? graph->paramContainer()
                           ->auxData()
                           .value(QStringLiteral("basedOnTemplateUuid"))
                           .toString()
                     : QString();
    };

    OVCore &second = makeCore({{2, "Chair", "", "", "", "", "", "", ""}});
    // The second core's engine, made at its first use, is the last live one.
    OVScriptEngine *secondEngine = second.scriptEngine();
    // The global pointer must name the other engine at this point; otherwise the run below could
    // pass just by following it.
    ASSERT_EQ(scriptEnginePtr, secondEngine);
    run(first, script);
    EXPECT_EQ(first.scriptEngine()->errorLog(), QString());
    EXPECT_EQ(lastLoadedUuid(), uuidOf(1));
    EXPECT_EQ(load(second, QStringLiteral("chair")), uuidOf(2));

    // Destroys the second core with its engine, while its store stays until TearDown. The first
    // core's script must still run afterwards.
    m_cores.pop_back();
    // A new baseline is needed because the last uuid is already that of the first template from
    // the earlier run; only the added node proves a second load.
    const int rootNodes = root->nodeList().size();
    run(first, script);
    EXPECT_EQ(first.scriptEngine()->errorLog(), QString());
    ASSERT_EQ(root->nodeList().size(), rootNodes + 1);
    EXPECT_EQ(lastLoadedUuid(), uuidOf(1));
}

} // namespace
