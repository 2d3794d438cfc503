// The shared utilities: template categories and their short texts, tools looked up by uuid and
// their availability, the first-use load of a template instance's graph, the tessellation
// presets kept in the settings, centred pictures and the lexers of the code editors.

#include "coretestsupport.h"

#include "angelscriptlex.h"
#include "nlplex.h"
#include "ovcore.h"
#include "ovutilities.h"

#include "ltui_style.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltu_params.h"
#include "ltu_statusobserver.h"

#include <QBuffer>
#include <QColor>
#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUuid>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace CoreTest;

namespace {

LTOVNodes::OVNodeGraph *rootOf(OVCore &core)
{
    return core.tracer() ? core.tracer()->graph() : nullptr;
}

// --- Categories ---------------------------------------------------------------------------------

struct SubCategoryCase
{
    const char *category;
    QStringList expected;
};

TEST(Utilities, SubCategoriesOfEachCategory)
{
    const QList<SubCategoryCase> cases = {
        {"Component", {"Furniture", "General", "Outdoor", "Vehicle"}},
        {"Light", {"Furniture", "General", "Outdoor", "Primitive"}},
        {"Individual Part", {"General", "House"}},
        {"Plant", {"Bush", "Flower", "General", "Palm", "Tree"}},
        // Matching is exact and case-sensitive; other categories have none.
        {"plant", {}},
        {"Plant ", {}},
        {"Individual", {}},
        {"Terrain", {}},
        {"", {}},
    };
    for (const SubCategoryCase &c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(OVUtilities::getSubCategoriesForCategory(QLatin1String(c.category)), c.expected);
    }
}

struct CategoryTextCase
{
    const char *category;
    const char *subCategory;
    const char *expected;
};

TEST(Utilities, CategoryTextOfATemplate)
{
    const QList<CategoryTextCase> cases = {
        // First two characters of the category, " > ", the sub-category.
        {"Plant", "Tree", "Pl > Tree"},
        {"Individual Part", "House", "In > House"},
        // An empty sub-category reads "General".
        {"Component", "", "Co > General"},
        {"Light", "", "Li > General"},
        // A sub-category outside the table is shown as it is.
        {"Light", "Lamp", "Li > Lamp"},
        // A category without sub-categories stands alone, whatever the sub-category says.
        {"Terrain", "", "Terrain"},
        {"Terrain", "Hill", "Terrain"},
        {"plant", "Tree", "plant"},
        {"", "", ""},
    };
    for (const CategoryTextCase &c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.subCategory);
        LTTemplate templ {QString()};
        templ.setType(QLatin1String(c.category));
        templ.setSubType(QLatin1String(c.subCategory));
        EXPECT_EQ(OVUtilities::createCategoryText(&templ), QLatin1String(c.expected));
    }
    EXPECT_EQ(OVUtilities::createCategoryText(nullptr), QString());
}

// --- Tools by uuid ------------------------------------------------------------------------------

// Status functions that answer fixed values and record the graphs they were given.
QList<const LTOVNodes::OVNodeGraph *> statusGraphs;
int statusCalls = 0;

template<int Answer>
int answerStatus(
    const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    EXPECT_EQ(params, nullptr);
    statusGraphs = graphs;
    ++statusCalls;
    return Answer;
}

const QString testToolUuid = QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}");

LTOVNodes::ToolDescriptor makeTool(const char *name, LTOVNodes::ToolStatusFunction status)
{
    LTOVNodes::ToolDescriptor tool;
    tool.name = QLatin1String(name);
    tool.uuid = QUuid(testToolUuid);
    tool.status = status;
    return tool;
}

// Appends tools to the core's tool list for the lifetime of the guard.
class AddedTools
{
public:
    AddedTools(OVCore &core, const QList<const LTOVNodes::ToolDescriptor *> &tools)
        : m_list(rootOf(core)->availableToolList())
        , m_tools(tools)
    {
        m_list->append(tools);
    }
    ~AddedTools()
    {
        for (const LTOVNodes::ToolDescriptor *tool : m_tools)
            m_list->removeAll(tool);
    }

private:
    QList<const LTOVNodes::ToolDescriptor *> *m_list;
    QList<const LTOVNodes::ToolDescriptor *> m_tools;
};

TEST(Utilities, ToolOfUuidIsTheFirstMatchInListOrder)
{
    OVCore core(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(core);
    ASSERT_NE(sphere.graph, nullptr);
    const LTOVNodes::ToolDescriptor first = makeTool("First", &answerStatus<0>);
    const LTOVNodes::ToolDescriptor second = makeTool("Second", &answerStatus<2>);
    AddedTools added(core, {&first, &second});

    struct Case
    {
        const char *name;
        QString uuid;
        const LTOVNodes::ToolDescriptor *expected;
    };
    const QList<Case> cases = {
        {"braced", testToolUuid, &first},
        {"without braces", testToolUuid.mid(1, 36), &first},
        {"upper case", testToolUuid.toUpper(), &first},
        {"unknown uuid", QStringLiteral("{00000000-0000-4000-8000-000000000001}"), nullptr},
        // No text that fails to read as a uuid may find a descriptor whose uuid is unset.
        {"not a uuid", QStringLiteral("Object Mode"), nullptr},
        {"empty", QString(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared with the object graphs of the scene.
        EXPECT_EQ(OVUtilities::getToolOfUuid(rootOf(core), c.uuid), c.expected);
        EXPECT_EQ(OVUtilities::getToolOfUuid(sphere.graph, c.uuid), c.expected);
    }
    EXPECT_EQ(OVUtilities::getToolOfUuid(nullptr, testToolUuid), nullptr);
}

TEST(Utilities, ToolsOfTheRegisteredTablesAreFound)
{
    OVCore core(nullptr);
    makeSmallScene(core);
    const QList<const LTOVNodes::ToolDescriptor *> *tools = rootOf(core)->availableToolList();
    ASSERT_NE(tools, nullptr);
    ASSERT_FALSE(tools->isEmpty());
    for (const LTOVNodes::ToolDescriptor *tool : *tools) {
        const LTOVNodes::ToolDescriptor *found
            = OVUtilities::getToolOfUuid(rootOf(core), tool->uuid.toString());
        ASSERT_NE(found, nullptr) << tool->name.toStdString();
        EXPECT_EQ(found->uuid, tool->uuid);
    }
}

struct AvailabilityCase
{
    const char *name;
    QList<LTOVNodes::ToolStatusFunction> statuses;
    bool available;
    // How many status functions are asked before the answer.
    int calls;
};

TEST(Utilities, ToolAvailabilityAsksTheStatusFunctionsInOrder)
{
    const QList<AvailabilityCase> cases = {
        {"inapplicable", {&answerStatus<0>}, false, 1},
        {"applicable", {&answerStatus<1>}, true, 1},
        {"available", {&answerStatus<2>}, true, 1},
        {"unknown answer", {&answerStatus<3>}, false, 1},
        {"negative answer", {&answerStatus<-1>}, false, 1},
        // A later descriptor with the same uuid can still answer.
        {"second of two answers", {&answerStatus<0>, &answerStatus<2>}, true, 2},
        // The first positive answer ends the walk.
        {"first of two answers", {&answerStatus<1>, &answerStatus<0>}, true, 1},
        {"without status function", {nullptr}, false, 0},
        {"no such tool", {}, false, 0},
    };

    for (const AvailabilityCase &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        const SceneObjectGraph first = makeSmallScene(core);
        const SceneObjectGraph second = addSphereGraph(core, QStringLiteral("Second"), 3.0f);
        core.updateAfterChangingGraph(nullptr);
        LTNGObject *firstObject = LTNGObject::objectOf(first.graph);
        LTNGObject *secondObject = LTNGObject::objectOf(second.graph);
        ASSERT_NE(firstObject, nullptr);
        ASSERT_NE(secondObject, nullptr);

        std::vector<LTOVNodes::ToolDescriptor> descriptors;
        for (LTOVNodes::ToolStatusFunction status : c.statuses)
            descriptors.push_back(makeTool("Tool", status));
        QList<const LTOVNodes::ToolDescriptor *> pointers;
        for (const LTOVNodes::ToolDescriptor &descriptor : descriptors)
            pointers.append(&descriptor);
        AddedTools added(core, pointers);

        statusCalls = 0;
        statusGraphs.clear();
        EXPECT_EQ(OVUtilities::isToolOfUuidAvailable(
                      rootOf(core), {secondObject, firstObject}, testToolUuid),
            c.available);
        EXPECT_EQ(statusCalls, c.calls);
        if (c.calls > 0) {
            // The graphs of the objects, in the order given.
            EXPECT_EQ(
                statusGraphs, (QList<const LTOVNodes::OVNodeGraph *> {second.graph, first.graph}));
        }
    }
}

// --- The graph of a template instance -----------------------------------------------------------

class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { events.append(QStringLiteral("started")); }
    void statusChanged(const QString &text) override { events.append(text); }
    void operationStarted(double share) override { Q_UNUSED(share) }
    void completePercentChanged(double current, double total) override
    {
        Q_UNUSED(current)
        fractions.append(total);
    }
    void completed() override { events.append(QStringLiteral("completed")); }
    bool cancelationRequested() override { return false; }

    QStringList events;
    QList<double> fractions;
};

// Writes a template file holding the graph of a sphere object named "Sphere" (a shape and a
// transform) with "num_nodes" set to 3, and returns its path.
QString writeSphereTemplateFile(const QTemporaryDir &folder)
{
    OVCore source(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(source);
    source.updateAfterChangingGraph(nullptr);
    std::unique_ptr<QBuffer> buffer(
        OVUtilities::storeObjectToXML(&source, LTNGObject::objectOf(sphere.graph)));
    QDomDocument document;
    if (!buffer || !document.setContent(buffer->data()))
        return QString();
    document.documentElement().setAttribute(QStringLiteral("num_nodes"), 3);
    const QString path = folder.filePath(QStringLiteral("sphere.ovt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(document.toByteArray(4));
    return path;
}

enum class TemplateFile { Sphere, Missing, None };

struct InstanceCase
{
    const char *name;
    bool templateInstance;
    TemplateFile file;
    // A node put into the instance's graph beforehand.
    bool graphHasNodes;
    bool loads;
    QStringList events;
    QList<double> fractions;
};

TEST(Utilities, TemplateInstanceGraphIsLoadedOnFirstUse)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString spherePath = writeSphereTemplateFile(folder);
    ASSERT_FALSE(spherePath.isEmpty());

    const QString status = QStringLiteral("Loading Template Graph of 3 Nodes...");
    // Hook calls: the instance graph's own element (1), the sphere graph (2), its two nodes
    // (3, 4), each against the 3 of "num_nodes".
    const QList<double> sphereFractions = {1.0 / 3.0, 2.0 / 3.0, 3.0 / 3.0, 4.0 / 3.0};
    const QList<InstanceCase> cases = {
        {"empty instance", true, TemplateFile::Sphere, false, true,
            {"started", status, "completed"}, sphereFractions},
        // A file that cannot be read leaves the graph empty; the observer still hears the
        // bracket.
        {"missing file", true, TemplateFile::Missing, false, false, {"started", "completed"}, {}},
        {"no template at all", true, TemplateFile::None, false, false, {"started", "completed"},
            {}},
        {"not a template instance", false, TemplateFile::Sphere, false, false, {}, {}},
        {"graph already has nodes", true, TemplateFile::Sphere, true, false, {}, {}},
    };

    for (const InstanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCoreHost host;
        RecordingObserver observer;
        host.observer = &observer;
        OVCore core(&host);

        // The store's instance: an empty parentless graph, the template not owned.
        auto *wrapper = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
        wrapper->setName(QStringLiteral("Sphere Template"));
        if (c.graphHasNodes)
            wrapper->addNode(QStringLiteral("geometry.shape"), -1);
        const int nodesBefore = wrapper->numNodes();
        auto *object = new LTNGObject(wrapper);
        std::unique_ptr<LTTemplate> templ;
        if (c.file != TemplateFile::None) {
            templ = std::make_unique<LTTemplate>(c.file == TemplateFile::Sphere
                    ? spherePath
                    : folder.filePath(QStringLiteral("missing.ovt")));
            object->setTemplate(templ.get());
        }
        object->setTemplateInstance(c.templateInstance);
        // An object that is no store instance owns its template.
        if (!c.templateInstance)
            templ.release();

        OVUtilities::checkForValidTemplateNodeGraph(&core, object);
        EXPECT_EQ(observer.events, c.events);
        EXPECT_EQ(observer.fractions.size(), c.fractions.size());
        for (int i = 0; i < qMin(observer.fractions.size(), c.fractions.size()); ++i)
            EXPECT_DOUBLE_EQ(observer.fractions.at(i), c.fractions.at(i)) << i;

        if (c.loads) {
            // The object now stands on the loaded sphere graph inside its instance graph.
            LTNodes::NodeGraph *loaded = object->nodeGraph();
            ASSERT_NE(loaded, static_cast<LTNodes::NodeGraph *>(wrapper));
            EXPECT_EQ(loaded->parentGraph(), static_cast<LTNodes::NodeGraph *>(wrapper));
            EXPECT_EQ(loaded->name(), QStringLiteral("Sphere"));
            EXPECT_EQ(loaded->numNodes(), 2);
            EXPECT_EQ(LTNGObject::objectOf(loaded), object);
            EXPECT_EQ(wrapper->ngObjectPtr(), nullptr);
            EXPECT_EQ(wrapper->numNodes(), 1);

            // A second call finds nodes and loads nothing more.
            observer.events.clear();
            OVUtilities::checkForValidTemplateNodeGraph(&core, object);
            EXPECT_EQ(object->nodeGraph(), loaded);
            EXPECT_EQ(loaded->numNodes(), 2);
            EXPECT_EQ(wrapper->numNodes(), 1);
            EXPECT_TRUE(observer.events.isEmpty());
        } else {
            EXPECT_EQ(object->nodeGraph(), static_cast<LTNodes::NodeGraph *>(wrapper));
            EXPECT_EQ(wrapper->numNodes(), nodesBefore);
        }

        delete object;
        delete wrapper;
    }
}

// The objects of the loaded graph's sub-graphs are made with it: a template whose object holds a
// group gives the group an object under the instance.
TEST(Utilities, TemplateInstanceMakesTheObjectsOfItsSubGraphs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString path;
    {
        OVCore source(nullptr);
        const SceneObjectGraph sphere = makeSmallScene(source);
        ASSERT_NE(sphere.graph, nullptr);
        LTNodes::NodeGraph *group = sphere.graph->addSubGraph(-1);
        group->setName(QStringLiteral("Group"));
        group->addNode(QStringLiteral("geometry.shape"), -1);
        source.updateAfterChangingGraph(nullptr);
        std::unique_ptr<QBuffer> buffer(
            OVUtilities::storeObjectToXML(&source, LTNGObject::objectOf(sphere.graph)));
        ASSERT_TRUE(buffer);
        path = folder.filePath(QStringLiteral("group.ovt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buffer->data());
    }

    OVCore core(nullptr);
    auto *wrapper = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
    auto *object = new LTNGObject(wrapper);
    LTTemplate templ(path);
    object->setTemplate(&templ);
    object->setTemplateInstance(true);

    OVUtilities::checkForValidTemplateNodeGraph(&core, object);
    LTNodes::NodeGraph *loaded = object->nodeGraph();
    ASSERT_NE(loaded, static_cast<LTNodes::NodeGraph *>(wrapper));
    const QList<LTNGObject *> children = object->getChildObjectList(true);
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.first()->name(), QStringLiteral("Group"));
    EXPECT_EQ(children.first()->nodeGraph()->parentGraph(), loaded);

    delete object;
    delete wrapper;
}

TEST(Utilities, TemplateInstanceCheckIgnoresNull)
{
    FakeCoreHost host;
    RecordingObserver observer;
    host.observer = &observer;
    OVCore core(&host);
    OVUtilities::checkForValidTemplateNodeGraph(&core, nullptr);
    EXPECT_TRUE(observer.events.isEmpty());
}

// --- Tessellation presets -----------------------------------------------------------------------

// A parameter container of the "Make Editable" kind: a number, and a text that may hold any
// character.
struct PresetContainer
{
    PresetContainer(float subdivisionsValue, const QString &labelValue)
    {
        VAZevir::ParameterList list(QStringLiteral("basic"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("subdivisions"),
            QStringLiteral("Subdivisions"), &container, &subdivisions, 1, 0.0f, 100.0f, 4.0f, false,
            1));
        list.parameters.append(new VAZevir::StringParameter(
            QStringLiteral("label"), QStringLiteral("Label"), &container, &label, false, 1));
        container.paramLists().append(list);
        container.setFloatParam(QStringLiteral("subdivisions"), subdivisionsValue);
        container.setStringParam(QStringLiteral("label"), labelValue);
    }

    float subdivisions = 0.0f;
    QString label;
    VAZevir::ParameterContainer container {QStringLiteral("tessellation"), QStringLiteral("T")};
};

// What the preset writer gives, the reader loads back, texts beyond Latin-1 included.
TEST(Utilities, TessellationPresetReadsBackWhatWasWritten)
{
    const QString label = QStringLiteral("Kugel \u2013 f\u00fcnf \u7403");
    PresetContainer written(9.0f, label);
    const QString text = OVUtilities::tessellationPresetText(&written.container);

    PresetContainer read(4.0f, QString());
    QString error;
    EXPECT_TRUE(OVUtilities::loadTessellationPreset(text, &read.container, &error))
        << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FLOAT_EQ(read.subdivisions, 9.0f);
    EXPECT_EQ(read.label, label);
}

// A preset that cannot be read gives a reason and leaves the container as it was.
TEST(Utilities, UnreadableTessellationPresetKeepsTheContainer)
{
    const char *const cases[] = {
        "",
        "not XML",
        "<graph><nodes>",
        "<graph/>",
        "<graph><nodes/></graph>",
        "<graph><nodes>loose text</nodes></graph>",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        PresetContainer kept(6.0f, QStringLiteral("kept"));
        QString error;
        EXPECT_FALSE(
            OVUtilities::loadTessellationPreset(QString::fromUtf8(text), &kept.container, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FLOAT_EQ(kept.subdivisions, 6.0f);
        EXPECT_EQ(kept.label, QStringLiteral("kept"));
    }

    PresetContainer written(9.0f, QString());
    QString error;
    EXPECT_FALSE(OVUtilities::loadTessellationPreset(
        OVUtilities::tessellationPresetText(&written.container), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(OVUtilities::tessellationPresetText(nullptr).isEmpty());
}

// --- Centred pictures ---------------------------------------------------------------------------

struct CentredCase
{
    const char *name;
    QSize canvas;
    QSize picture;
    // The picture's top-left corner on the canvas: integer halves truncated toward zero.
    QPoint corner;
};

TEST(Utilities, PictureCentredOnATransparentCanvas)
{
    const CentredCase cases[] = {
        // (100 - 64) / 2 = 18, (80 - 64) / 2 = 8.
        {"smaller", {100, 80}, {64, 64}, {18, 8}},
        // (100 - 101) / 2 = -0.5 -> 0: drawn at (0, 0), its last column and row clipped.
        {"one larger", {100, 100}, {101, 101}, {0, 0}},
        // (10 - 15) / 2 = -2.5 -> -2, (10 - 3) / 2 = 3.5 -> 3.
        {"wider than the canvas", {10, 10}, {15, 3}, {-2, 3}},
        {"same size", {20, 12}, {20, 12}, {0, 0}},
    };
    for (const CentredCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pixel of the picture shows its own position, so the corner can be read back.
        QImage source(c.picture, QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgba(x, y, 200, 255));
        }
        const QPixmap result
            = OVUtilities::createPixmapWithCenteredImage(c.canvas, QPixmap::fromImage(source));
        ASSERT_EQ(result.size(), c.canvas);
        const QImage image = result.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int sx = x - c.corner.x();
                const int sy = y - c.corner.y();
                const bool inside
                    = sx >= 0 && sy >= 0 && sx < c.picture.width() && sy < c.picture.height();
                const QRgb expected = inside ? qRgba(sx, sy, 200, 255) : qRgba(0, 0, 0, 0);
                if (image.pixel(x, y) != expected) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                                  << image.pixel(x, y) << ", expected " << expected;
                    return;
                }
            }
        }
    }
    // A null picture leaves the canvas transparent.
    const QImage empty
        = OVUtilities::createPixmapWithCenteredImage(QSize(4, 3), QPixmap()).toImage();
    ASSERT_EQ(empty.size(), QSize(4, 3));
    EXPECT_EQ(QColor::fromRgba(empty.pixel(2, 1)).alpha(), 0);
}

// --- Lexers of the code editors -----------------------------------------------------------------

TEST(Utilities, ScriptLexerKnowsTheScriptKeywordsOnly)
{
    AngelScriptLex lexer;
    const QStringList words = QString::fromLatin1(lexer.keywords(1)).split(QLatin1Char(' '));
    const QStringList expected = {"and", "bool", "break", "case", "cast", "class", "const",
        "continue", "default", "do", "double", "else", "enum", "false", "final", "float", "for",
        "from", "funcdef", "get", "if", "import", "in", "inout", "int", "interface", "int8",
        "int16", "int32", "int64", "is", "not", "null", "or", "out", "override", "private",
        "return", "set", "shared", "super", "switch", "this", "true", "typedef", "uint", "uint8",
        "uint16", "uint32", "uint64", "void", "while", "xor"};
    EXPECT_EQ(expected.size(), 53);
    EXPECT_EQ(words, expected);
    // Single blanks only.
    EXPECT_EQ(QString::fromLatin1(lexer.keywords(1)), expected.join(QLatin1Char(' ')));
    for (int set = 2; set <= 9; ++set)
        EXPECT_STREQ(lexer.keywords(set), "") << set;
    EXPECT_TRUE(lexer.caseSensitive());

    NLPLex text;
    ASSERT_NE(text.keywords(1), nullptr);
    EXPECT_STREQ(text.keywords(1), "");
    for (int set = 2; set <= 9; ++set)
        EXPECT_EQ(text.keywords(set), nullptr) << set;
}

// What the language editor's test of the set-up leaves out: the lexer's font and paper, and the
// editor's completion, wrapping and brace settings; the flag changes nothing.
TEST(Utilities, CodeEditorSetUp)
{
    QsciScintilla editor;
    OVUtilities::setupQsciScintilla(&editor, true);
    auto *lexer = dynamic_cast<AngelScriptLex *>(editor.lexer());
    ASSERT_NE(lexer, nullptr);
    // Monaco where the system has it, else a fixed-width family it has.
    const QString family = lexer->font(0).family();
    if (QFontDatabase().families().contains(QStringLiteral("Monaco"), Qt::CaseInsensitive))
        EXPECT_EQ(family, QStringLiteral("Monaco"));
    else
        EXPECT_TRUE(QFontInfo(lexer->font(0)).fixedPitch()) << family.toStdString();
    EXPECT_EQ(family, OVUtilities::codeEditorFont().family());
    EXPECT_EQ(lexer->font(0).pointSize(), 12);
    EXPECT_FALSE(lexer->font(0).italic());
    EXPECT_EQ(lexer->paper(0), QColor(Qt::gray));
    EXPECT_EQ(lexer->QsciLexer::defaultPaper(), QColor(Qt::gray));
    EXPECT_EQ(editor.autoCompletionSource(), QsciScintilla::AcsAll);
    EXPECT_TRUE(editor.tabIndents());
    EXPECT_EQ(editor.wrapMode(), QsciScintilla::WrapWord);
    EXPECT_EQ(editor.braceMatching(), QsciScintilla::StrictBraceMatch);
    EXPECT_TRUE(editor.backspaceUnindents());

    QsciScintilla other;
    OVUtilities::setupQsciScintilla(&other, false);
    EXPECT_NE(dynamic_cast<AngelScriptLex *>(other.lexer()), nullptr);
    EXPECT_EQ(other.marginWidth(1), 40);
}

// The code font is one the system has, of fixed width: every style of the lexer (keywords,
// strings, comments, numbers, the default style of the margins) draws in the one family and
// size, each glyph as wide as every other, and the editor lays a line of keywords, strings and
// comments out on a fixed pitch. Drawn in the program's style, which gives every widget a font
// with a letter spacing, each glyph stays in its column: no ink falls on the blanks between the
// words. (A font the system lacks, such as Monaco on Linux, fell back to a proportional one, and
// the spaced drawing ran every word into the next: "classGeneric_Stack_of_Boxes".)
TEST(Utilities, CodeEditorsDrawEveryCharacterOnItsColumn)
{
    const QFont code = OVUtilities::codeEditorFont();
    ASSERT_TRUE(QFontInfo(code).fixedPitch()) << QFontInfo(code).family().toStdString();
    const qreal pitch = QFontMetricsF(code).horizontalAdvance(QLatin1Char('M'));
    ASSERT_GT(pitch, 0.0);

    // The program's style; it outlives the editor.
    LTStyle style(QStringLiteral("ovaldraMenubar"));
    QsciScintilla editor;
    OVUtilities::setupQsciScintilla(&editor, true);
    editor.setStyle(&style);
    editor.viewport()->setStyle(&style);
    QsciLexer *lexer = editor.lexer();
    ASSERT_NE(lexer, nullptr);
    int styles = 0;
    for (int style = 0; style < 128; ++style) {
        if (lexer->description(style).isEmpty())
            continue;
        ++styles;
        const QFont font = lexer->font(style);
        SCOPED_TRACE(lexer->description(style).toStdString());
        EXPECT_EQ(font.family(), code.family());
        EXPECT_EQ(font.pointSize(), code.pointSize());
        EXPECT_TRUE(QFontInfo(font).fixedPitch());
        const QFontMetricsF metrics(font);
        for (QChar glyph : QStringLiteral("iWm.\"_ "))
            EXPECT_NEAR(metrics.horizontalAdvance(glyph), pitch, 0.01) << glyph.toLatin1();
    }
    EXPECT_GT(styles, 10);
    EXPECT_EQ(lexer->defaultFont().family(), code.family());

    // A line with a keyword, a class name, a string, a number and a comment, laid out wide
    // enough not to wrap.
    const QString line
        = QStringLiteral("class Generic_Stack { void f(int a) { print(\"W i\" + 10); } } // Wide");
    editor.setText(line);
    editor.resize(1600, 200);
    editor.show();
    QCoreApplication::processEvents();
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    const auto styleAt = [&editor](int position) {
        return int(editor.SendScintilla(
            QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
    };
    EXPECT_EQ(styleAt(line.indexOf(QLatin1String("class"))), int(QsciLexerCPP::Keyword));
    EXPECT_EQ(styleAt(line.indexOf(QLatin1String("W i"))), int(QsciLexerCPP::DoubleQuotedString));
    EXPECT_EQ(styleAt(line.indexOf(QLatin1String("10"))), int(QsciLexerCPP::Number));
    EXPECT_EQ(styleAt(line.indexOf(QLatin1String("Wide"))), int(QsciLexerCPP::CommentLine));

    const auto columnX = [&editor](int position) {
        return double(
            editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(position)));
    };
    const double start = columnX(0);
    const double step = (columnX(line.size()) - start) / line.size();
    EXPECT_NEAR(step, pitch, 1.0);
    for (int i = 0; i <= line.size(); ++i)
        EXPECT_NEAR(columnX(i) - start, i * step, 1.0) << "column " << i;

    // The line as drawn: the blanks between the words hold no ink, and the ink ends in the
    // last character's column.
    QImage drawn(editor.viewport()->size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    editor.viewport()->render(&drawn);
    const int top = int(editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 0L));
    const int height = int(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    ASSERT_GT(height, 4);
    const QColor paper = lexer->paper(0);
    const auto inked = [&](int x) {
        for (int y = top; y < top + height && y < drawn.height(); ++y) {
            const QColor c = drawn.pixelColor(x, y);
            if (std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green())
                    + std::abs(c.blue() - paper.blue())
                > 60)
                return true;
        }
        return false;
    };
    int blanks = 0;
    for (int i = 1; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char(' ') || line.at(i - 1) == QLatin1Char(' '))
            continue;
        ++blanks;
        for (int x = int(std::ceil(columnX(i))) + 1; x < int(columnX(i + 1)) - 1; ++x)
            EXPECT_FALSE(inked(x)) << "ink on the blank at column " << i << ", x " << x;
    }
    EXPECT_GT(blanks, 10);
    int lastInk = -1;
    for (int x = int(start) + 2; x < drawn.width(); ++x) {
        if (inked(x))
            lastInk = x;
    }
    EXPECT_GT(lastInk, int(columnX(line.size() - 1)));
    EXPECT_LE(lastInk, int(columnX(line.size())) + 2);
}

} // namespace
