// The language extensions bundled in resources/library/nlpextensions_v2: each file reads with its
// type, class name and patterns and compiles on a parse's script host; the length units convert;
// whole parses over a box (0.5 cube), a table (1.2 x 0.8 x 0.75), a chair (0.5 x 0.5 x 1) and a
// lamp (0.2 x 0.2 x 0.4), each made centred on the origin in x and y with its bottom at z 0, place
// the box as each relation says, for each pattern and for templates that go below, inside or on
// the surface of another object; several boxes stand in a row or scatter over the table's top,
// or stand on a circle about it; in a chain of phrases each noun stands as its phrase says to the
// noun after it, and a relation that sets only a side keeps the height an earlier relation gave.

#include "nlpscriptsupport.h"
#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpstatus.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"
#include "ovnlpunitconverter.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "ltn_nodegraph.h"

#include <QDir>
#include <QFileInfo>
#include <QPair>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using NlpScene::setVector;

const QString OnUuid = QStringLiteral("{a8e3a887-6754-4525-8153-15d2140fc4d6}");

QString libraryFolder()
{
    return QStringLiteral(OVALDRA_LIBRARY_DIR "/nlpextensions_v2");
}

// The file names of the bundled extensions.
QStringList libraryFiles()
{
    return QDir(libraryFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

struct Expected
{
    const char *name;
    OVNLPExtension::ExtensionType type;
    QStringList patterns;
};

// What the set holds, by name.
const Expected expectedSet[] = {
    {"Meter", OVNLPExtension::LengthUnit, {"m", "meter", "meters", "metre", "metres"}},
    {"Centimeter", OVNLPExtension::LengthUnit, {"cm", "centimeter", "centimeters"}},
    {"On", OVNLPExtension::NounNoun, {"on", "on top of"}},
    {"Under", OVNLPExtension::NounNoun, {"under", "beneath"}},
    {"Above", OVNLPExtension::NounNoun, {"above", "over"}},
    {"Next To", OVNLPExtension::NounNoun, {"next to", "beside"}},
    {"Right Of", OVNLPExtension::NounNoun, {"right of", "to the right of"}},
    {"Left Of", OVNLPExtension::NounNoun, {"left of", "to the left of"}},
    {"In Front Of", OVNLPExtension::NounNoun, {"in front of"}},
    {"Behind", OVNLPExtension::NounNoun, {"behind"}},
    {"Inside", OVNLPExtension::NounNoun, {"inside", "inside of"}},
    {"Near", OVNLPExtension::NounNoun, {"near", "close to"}},
    {"On The Left Side Of", OVNLPExtension::NounNoun,
        {"on the left side of", "at the left side of"}},
    {"On The Right Side Of", OVNLPExtension::NounNoun,
        {"on the right side of", "at the right side of"}},
    {"At The Centre Of", OVNLPExtension::NounNoun,
        {"at the centre of", "at the center of", "in the centre of", "in the center of"}},
    {"In The Corner Of", OVNLPExtension::NounNoun, {"in the corner of"}},
    {"Around", OVNLPExtension::NounNoun, {"around"}},
    {"Next To Each Other", OVNLPExtension::Distribution, {"next to each other", "in a row"}},
    {"Randomly Distributed", OVNLPExtension::Distribution, {"randomly distributed"}},
    {"Height", OVNLPExtension::Interface, {"{lu} high", "{lu} tall"}},
    {"Dimensions", OVNLPExtension::Interface, {"{lu} wide", "{lu} deep"}},
};

const Expected *expectedOf(const QString &name)
{
    for (const Expected &e : expectedSet) {
        if (name == QLatin1String(e.name))
            return &e;
    }
    return nullptr;
}

// The bundled extensions read by an engine whose storage root is the library folder; parses over
// a store with a box and a table whose files give them their sizes.
class LibraryExtensions : public ::testing::Test
{
protected:
    LibraryExtensions()
    {
        // A plural is a wording with "s" appended: "boxes" is the plural of the wording "boxe".
        templates.box->setAlternativeNames(QStringLiteral("crate, cube, boxe"));
        // The cube (the unit box around the origin) sized by a transform of its own that also
        // stands it on z 0; the object's own transform stays the identity.
        auto sized = [](float x, float y, float z) {
            return [x, y, z](LTNodes::NodeGraph *graph, LTNodes::Node *shape) -> LTNodes::Node * {
                LTNodes::Node *size = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
                if (!size)
                    return nullptr;
                setVector(size, "scale", x, y, z);
                setVector(size, "position", 0.0f, 0.0f, z / 2);
                EXPECT_EQ(shape->connect(QStringLiteral("out"), size, QStringLiteral("in")), 0);
                return size;
            };
        };
        files.write(templates.box, sized(0.5f, 0.5f, 0.5f));
        files.write(templates.table, sized(1.2f, 0.8f, 0.75f));
        files.write(templates.chair, sized(0.5f, 0.5f, 1.0f));
        files.write(lamp, sized(0.2f, 0.2f, 0.4f));
    }

    std::unique_ptr<OVNLPInstance> parse(const QString &text)
    {
        return std::unique_ptr<OVNLPInstance>(
            parser.processText(text, &engine, false, OVNLP::PlainText, nullptr, 0, QString()));
    }

    static OVNLPNoun *nounOf(OVNLPInstance *instance, LTTemplate *templ)
    {
        for (OVNLPNoun *noun : instance->nouns()) {
            if (noun->nounTemplate() == templ && !noun->isReferenceTo())
                return noun;
        }
        return nullptr;
    }

    OVNLPExtension *extensionNamed(const char *name)
    {
        for (OVNLPExtension *extension : engine.extensionList()) {
            if (extension->name() == QLatin1String(name))
                return extension;
        }
        return nullptr;
    }

    // The box noun of a parse that made one table, and the table's box once the scene is renewed.
    struct Placed
    {
        OVNLPNoun *boxes = nullptr;
        OVNLPExtensionBBox table {};
    };
    Placed placed(OVNLPInstance *instance)
    {
        Placed result;
        EXPECT_TRUE(instance->errorText().isEmpty())
            << qPrintable(instance->errorText().join('\n'));
        result.boxes = nounOf(instance, templates.box);
        OVNLPNoun *table = nounOf(instance, templates.table);
        EXPECT_NE(result.boxes, nullptr);
        EXPECT_NE(table, nullptr);
        if (!result.boxes || !table || !table->nounObject())
            return {};
        instance->updateTracer();
        result.table = table->extension_bbox();
        return result;
    }

    NlpTest::SettingsSandbox settings {QStringLiteral("LibraryExtensionsTest")};
    NlpTest::TestCore core;
    NlpTest::StandardTemplates templates {core.store};
    LTTemplate *lamp = core.store.addObjectTemplate(QStringLiteral("lamp"));
    NlpTest::TemplateFiles files;
    OVNLPExtensionEngine engine {QStringLiteral(OVALDRA_LIBRARY_DIR)};
    OVNLP parser {&core};
};

void expectMinimum(const OVNLPExtensionBBox &box, float x, float y, float z)
{
    EXPECT_NEAR(box.minX, x, 1e-4);
    EXPECT_NEAR(box.minY, y, 1e-4);
    EXPECT_NEAR(box.minZ, z, 1e-4);
}

// The box's middle in x and y and its bottom.
void expectMiddleAndBottom(const OVNLPExtensionBBox &box, float x, float y, float z)
{
    EXPECT_NEAR((box.minX + box.maxX) / 2, x, 1e-4);
    EXPECT_NEAR((box.minY + box.maxY) / 2, y, 1e-4);
    EXPECT_NEAR(box.minZ, z, 1e-4);
}

void expectTableInPlace(const OVNLPExtensionBBox &table)
{
    EXPECT_NEAR(table.minX, -0.6f, 1e-4);
    EXPECT_NEAR(table.maxX, 0.6f, 1e-4);
    EXPECT_NEAR(table.minY, -0.4f, 1e-4);
    EXPECT_NEAR(table.maxY, 0.4f, 1e-4);
    EXPECT_NEAR(table.minZ, 0.0f, 1e-4);
    EXPECT_NEAR(table.maxZ, 0.75f, 1e-4);
}

// A world box, corner by corner.
struct Box
{
    float minX, minY, minZ, maxX, maxY, maxZ;
};

void expectBox(const OVNLPExtensionBBox &box, const Box &expected)
{
    EXPECT_NEAR(box.minX, expected.minX, 1e-4);
    EXPECT_NEAR(box.minY, expected.minY, 1e-4);
    EXPECT_NEAR(box.minZ, expected.minZ, 1e-4);
    EXPECT_NEAR(box.maxX, expected.maxX, 1e-4);
    EXPECT_NEAR(box.maxY, expected.maxY, 1e-4);
    EXPECT_NEAR(box.maxZ, expected.maxZ, 1e-4);
}

// The radius of the circle "around" stands boxes on about the table: the table's half diagonal
// in x and y (sqrt(1.2^2 + 0.8^2) / 2), the box's (sqrt(0.5^2 + 0.5^2) / 2) and the gap 0.1.
const float AroundRadius = std::sqrt(2.08f) / 2 + std::sqrt(0.5f) / 2 + 0.1f;

// The uuids of the bundled relations, as their files are named.
const QString NextToUuid = QStringLiteral("{c0112d8a-1726-4334-bae9-9e06bc71d86b}");

} // namespace

TEST_F(LibraryExtensions, EveryFileReadsWithItsTypeClassNameAndPatterns)
{
    const QStringList fileNames = libraryFiles();
    // The language editor asks for ten extensions at least.
    EXPECT_GE(fileNames.size(), 10);
    ASSERT_EQ(engine.extensionCount(), fileNames.size());
    EXPECT_TRUE(fileNames.contains(OnUuid));

    QStringList names;
    QStringList classNames;
    for (const QString &fileName : fileNames) {
        SCOPED_TRACE(fileName.toStdString());
        // A braced uuid names each file.
        EXPECT_FALSE(QUuid(fileName).isNull());
        EXPECT_TRUE(fileName.startsWith(QLatin1Char('{')) && fileName.endsWith(QLatin1Char('}')));

        OVNLPExtension read(fileName);
        engine.loadExtensionFromFile(&read, QDir(libraryFolder()).filePath(fileName));
        const Expected *expected = expectedOf(read.name());
        ASSERT_NE(expected, nullptr) << qPrintable(read.name());
        EXPECT_EQ(read.type(), expected->type);
        EXPECT_EQ(read.supportedLanguage(false), expected->patterns);
        // The class name is the name in its stored form, and the code declares that class.
        EXPECT_EQ(read.className(),
            QStringLiteral("NLPExtension_") + QString(read.name()).replace(QLatin1Char(' '), '_'));
        EXPECT_TRUE(read.code().contains(QStringLiteral("class ") + read.className()));
        EXPECT_FALSE(read.isChanged());
        names.append(read.name());
        classNames.append(read.className());
    }
    // Each expected extension once.
    for (const Expected &e : expectedSet)
        EXPECT_EQ(names.count(QLatin1String(e.name)), 1) << e.name;
    classNames.removeDuplicates();
    EXPECT_EQ(classNames.size(), names.size());
    ASSERT_NE(engine.getExtensionFromUuid(OnUuid), nullptr);
    EXPECT_EQ(engine.getExtensionFromUuid(OnUuid)->name(), QStringLiteral("On"));
}

TEST_F(LibraryExtensions, EveryExtensionCompilesOnTheParseHost)
{
    OVNLPInstance instance(QString(), &core, nullptr, 0);
    instance.setExtensionEngine(&engine);
    NlpTest::expectEveryExtensionBuilds(instance);
}

TEST_F(LibraryExtensions, LengthUnitsConvertToMetres)
{
    const struct
    {
        const char *word;
        float value;
        float metres;
    } cases[] = {
        {"m", 10, 10},
        {"meter", 2, 2},
        {"meters", 3.5f, 3.5f},
        {"metre", 1, 1},
        {"metres", 0.25f, 0.25f},
        {"cm", 250, 2.5f},
        {"centimeter", 1, 0.01f},
        {"centimeters", 40, 0.4f},
    };
    OVNLPInstance instance(QString(), &core, nullptr, 0);
    instance.setExtensionEngine(&engine);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_NEAR(instance.script().executeLengthUnitConversion(QLatin1String(c.word), c.value),
            c.metres, 1e-5);
    }
    // The texts as the component builder converts them.
    OVNLPUnitConverter converter(instance.script().engine(), &engine, QStringLiteral("meter"));
    EXPECT_NEAR(converter.toUnit(QStringLiteral("10 m"), QStringLiteral("meter")), 10.0f, 1e-5);
    EXPECT_NEAR(converter.toUnit(QStringLiteral("250 cm"), QStringLiteral("meter")), 2.5f, 1e-5);
    EXPECT_TRUE(instance.errorText().isEmpty()) << qPrintable(instance.errorText().join('\n'));
}

TEST_F(LibraryExtensions, EachRelationPlacesTheBoxAsItSays)
{
    // The box's minimum corner; the table spans x -0.6..0.6, y -0.4..0.4, z 0..0.75.
    const struct
    {
        const char *relation;
        const char *pattern;
        float x, y, z;
    } cases[] = {
        {"On", "on", -0.25f, -0.25f, 0.75f},
        {"On", "on top of", -0.25f, -0.25f, 0.75f},
        {"Under", "under", -0.25f, -0.25f, 0.0f},
        {"Under", "beneath", -0.25f, -0.25f, 0.0f},
        {"Above", "above", -0.25f, -0.25f, 1.25f},
        {"Above", "over", -0.25f, -0.25f, 1.25f},
        {"Next To", "next to", 0.7f, -0.25f, 0.0f},
        {"Next To", "beside", 0.7f, -0.25f, 0.0f},
        {"Right Of", "right of", 1.1f, -0.25f, 0.0f},
        {"Right Of", "to the right of", 1.1f, -0.25f, 0.0f},
        {"Left Of", "left of", -1.6f, -0.25f, 0.0f},
        {"Left Of", "to the left of", -1.6f, -0.25f, 0.0f},
        {"In Front Of", "in front of", -0.25f, -1.4f, 0.0f},
        {"Behind", "behind", -0.25f, 0.9f, 0.0f},
        {"Inside", "inside", -0.25f, -0.25f, 0.125f},
        {"Inside", "inside of", -0.25f, -0.25f, 0.125f},
        {"Near", "near", 1.6f, -0.25f, 0.0f},
        {"Near", "close to", 1.6f, -0.25f, 0.0f},
        // On the top, against its -x side, its +x side, in its middle, in its back left corner.
        {"On The Left Side Of", "on the left side of", -0.6f, -0.25f, 0.75f},
        {"On The Left Side Of", "at the left side of", -0.6f, -0.25f, 0.75f},
        {"On The Right Side Of", "on the right side of", 0.1f, -0.25f, 0.75f},
        {"On The Right Side Of", "at the right side of", 0.1f, -0.25f, 0.75f},
        {"At The Centre Of", "at the centre of", -0.25f, -0.25f, 0.75f},
        {"At The Centre Of", "at the center of", -0.25f, -0.25f, 0.75f},
        {"At The Centre Of", "in the centre of", -0.25f, -0.25f, 0.75f},
        {"At The Centre Of", "in the center of", -0.25f, -0.25f, 0.75f},
        {"In The Corner Of", "in the corner of", -0.6f, -0.1f, 0.75f},
        // One object on the circle stands in front: its middle AroundRadius before the table's.
        {"Around", "around", -0.25f, -AroundRadius - 0.25f, 0.0f},
    };
    for (const auto &c : cases) {
        const QString text = QStringLiteral("a box %1 a table").arg(QLatin1String(c.pattern));
        SCOPED_TRACE(text.toStdString());
        const auto instance = parse(text);
        const Placed result = placed(instance.get());
        ASSERT_NE(result.boxes, nullptr);
        ASSERT_EQ(result.boxes->extension_objectCount(), 1);
        expectTableInPlace(result.table);
        expectMinimum(result.boxes->extension_bbox(), c.x, c.y, c.z);
        OVNLPExtension *relation = extensionNamed(c.relation);
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(result.boxes->nounObject()->nodeGraph()->graphAuxData().value(
                      QStringLiteral("Noun...Noun")),
            QVariant(relation->uuid()));
    }
}

TEST_F(LibraryExtensions, TemplatesBelowInsideOrOnTheSurfaceOfAnotherObject)
{
    // The box's middle in x and y and its bottom for each position modifier, whatever the
    // relation. (Inside the table the box, a shape with holes itself, takes the table's depth.)
    const struct
    {
        int positionModifier;
        const char *text;
        float x, y, z;
    } cases[] = {
        // Below: its top at the table's bottom.
        {1, "a box on a table", 0.0f, 0.0f, -0.5f},
        {1, "a box next to a table", 0.0f, 0.0f, -0.5f},
        // Inside: centred in the table.
        {2, "a box on a table", 0.0f, 0.0f, 0.125f},
        {2, "a box behind a table", 0.0f, 0.0f, 0.125f},
        // Surface: centred on the table's front face, against it.
        {3, "a box on a table", 0.0f, -0.65f, 0.125f},
        {3, "a box near a table", 0.0f, -0.65f, 0.125f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.positionModifier) + " " + c.text);
        templates.box->setPositionModifier(c.positionModifier);
        const auto instance = parse(QLatin1String(c.text));
        const Placed result = placed(instance.get());
        ASSERT_NE(result.boxes, nullptr);
        ASSERT_EQ(result.boxes->extension_objectCount(), 1);
        expectMiddleAndBottom(result.boxes->extension_bbox(), c.x, c.y, c.z);
        EXPECT_NEAR(result.table.minY, -0.4f, 1e-4);
        EXPECT_NEAR(result.table.maxZ, 0.75f, 1e-4);
    }
}

TEST_F(LibraryExtensions, SeveralBoxesStandInARow)
{
    // The rows run along x, 0.1 apart, centred on the table's middle in x (the relation's range);
    // y and z as the relation puts a single box. Without a distribution of its own the noun gets
    // "next to each other".
    const struct
    {
        const char *text;
        int count;
        // The minimum corner of the first box of the row.
        float x, y, z;
    } cases[] = {
        // 1.7 long: three boxes and two gaps.
        {"3 boxes next to each other on a table", 3, -0.85f, -0.25f, 0.75f},
        {"3 boxes in a row on a table", 3, -0.85f, -0.25f, 0.75f},
        {"3 boxes on a table", 3, -0.85f, -0.25f, 0.75f},
        // 1.1 long, in front of and behind the table.
        {"2 boxes in front of a table", 2, -0.55f, -1.4f, 0.0f},
        {"2 boxes in a row behind a table", 2, -0.55f, 0.9f, 0.0f},
    };
    OVNLPExtension *row = extensionNamed("Next To Each Other");
    ASSERT_NE(row, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        const Placed result = placed(instance.get());
        ASSERT_NE(result.boxes, nullptr);
        ASSERT_EQ(result.boxes->extension_objectCount(), c.count);
        expectTableInPlace(result.table);
        QList<OVNLPExtensionBBox> boxes;
        for (int i = 0; i < c.count; ++i)
            boxes.append(result.boxes->extension_objectBBox(i));
        std::sort(boxes.begin(), boxes.end(),
            [](const OVNLPExtensionBBox &a, const OVNLPExtensionBBox &b) {
                return a.minX < b.minX;
            });
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            expectMinimum(boxes.at(i), c.x + 0.6f * i, c.y, c.z);
        }
        for (LTNGObject *object : result.boxes->nounObjects())
            EXPECT_EQ(
                object->nodeGraph()->graphAuxData().value(QStringLiteral("ObjectDistribution")),
                QVariant(row->uuid()));
    }
}

// The objects of "around" stand on a circle about the right noun, the first in front and the
// others anticlockwise at equal angles, their bottoms on the table's floor, none reaching the
// table; no default distribution moves them back into a row.
TEST_F(LibraryExtensions, BoxesAroundATableStandOnACircleAboutIt)
{
    const struct
    {
        int count;
        // The middles of the boxes in x and y, in the order of the noun's objects.
        QList<QPair<float, float>> middles;
    } cases[] = {
        {2, {{0.0f, -AroundRadius}, {0.0f, AroundRadius}}},
        {4,
            {{0.0f, -AroundRadius}, {AroundRadius, 0.0f}, {0.0f, AroundRadius},
                {-AroundRadius, 0.0f}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        const auto instance = parse(QStringLiteral("%1 boxes around a table").arg(c.count));
        const Placed result = placed(instance.get());
        ASSERT_NE(result.boxes, nullptr);
        ASSERT_EQ(result.boxes->extension_objectCount(), c.count);
        expectTableInPlace(result.table);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const OVNLPExtensionBBox box = result.boxes->extension_objectBBox(i);
            expectMiddleAndBottom(box, c.middles.at(i).first, c.middles.at(i).second, 0.0f);
            const bool apart = box.minX >= result.table.maxX || box.maxX <= result.table.minX
                || box.minY >= result.table.maxY || box.maxY <= result.table.minY;
            EXPECT_TRUE(apart);
            EXPECT_FALSE(result.boxes->nounObjects().at(i)->nodeGraph()->graphAuxData().contains(
                QStringLiteral("ObjectDistribution")));
        }
    }
}

TEST_F(LibraryExtensions, RandomlyDistributedBoxesStayOnTheTop)
{
    OVNLPExtension *random = extensionNamed("Randomly Distributed");
    ASSERT_NE(random, nullptr);
    // Two boxes fit on the top side by side and are scattered without overlap; three do not fit
    // (the arrangement leaves them where the relation put them), and stay on the top as well.
    // Random draws differ from parse to parse: a few parses of each.
    for (int count : {2, 3}) {
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(std::to_string(count) + " boxes, parse " + std::to_string(run));
            const auto instance
                = parse(QStringLiteral("%1 boxes randomly distributed on a table").arg(count));
            const Placed result = placed(instance.get());
            ASSERT_NE(result.boxes, nullptr);
            ASSERT_EQ(result.boxes->extension_objectCount(), count);
            expectTableInPlace(result.table);
            QList<OVNLPExtensionBBox> boxes;
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE(i);
                const OVNLPExtensionBBox box = result.boxes->extension_objectBBox(i);
                boxes.append(box);
                EXPECT_NEAR(box.minZ, result.table.maxZ, 1e-4);
                const float cx = (box.minX + box.maxX) / 2;
                const float cy = (box.minY + box.maxY) / 2;
                EXPECT_GE(cx, result.table.minX);
                EXPECT_LE(cx, result.table.maxX);
                EXPECT_GE(cy, result.table.minY);
                EXPECT_LE(cy, result.table.maxY);
                EXPECT_EQ(result.boxes->nounObjects().at(i)->nodeGraph()->graphAuxData().value(
                              QStringLiteral("ObjectDistribution")),
                    QVariant(random->uuid()));
            }
            if (count != 2)
                continue;
            const float overlapX
                = std::min(boxes[0].maxX, boxes[1].maxX) - std::max(boxes[0].minX, boxes[1].minX);
            const float overlapY
                = std::min(boxes[0].maxY, boxes[1].maxY) - std::max(boxes[0].minY, boxes[1].minY);
            EXPECT_TRUE(overlapX <= 1e-4f || overlapY <= 1e-4f) << overlapX << " " << overlapY;
        }
    }
}

// The fault this shows: the second phrase of "a lamp on a table next to a red chair" went to the
// lamp, so "Next To" levelled the lamp's bottom with the chair's and took it off the table, and
// the table stayed in the chair.
TEST_F(LibraryExtensions, ALampOnATableNextToAChairStandsOnTheTable)
{
    const auto instance = parse(QStringLiteral("a lamp on a table next to a red chair"));
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join('\n'));
    OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
    OVNLPNoun *table = nounOf(instance.get(), templates.table);
    OVNLPNoun *chair = nounOf(instance.get(), templates.chair);
    ASSERT_NE(lampNoun, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(chair, nullptr);
    instance->updateTracer();
    const OVNLPExtensionBBox lampBox = lampNoun->extension_bbox();
    const OVNLPExtensionBBox tableBox = table->extension_bbox();
    const OVNLPExtensionBBox chairBox = chair->extension_bbox();
    // "Next To": the table's -x side 0.1 beyond the chair's +x side (0.25), centred on the chair
    // in y, the bottoms level at 0.
    EXPECT_NEAR(tableBox.minX, chairBox.maxX + 0.1f, 1e-4);
    EXPECT_NEAR(tableBox.minX, 0.35f, 1e-4);
    EXPECT_NEAR(tableBox.minY, -0.4f, 1e-4);
    EXPECT_NEAR(tableBox.minZ, 0.0f, 1e-4);
    EXPECT_NEAR(chairBox.minZ, 0.0f, 1e-4);
    // "On": the lamp's bottom on the table's top, its middle over the table's middle.
    EXPECT_NEAR(lampBox.minZ, tableBox.maxZ, 1e-4);
    EXPECT_NEAR((lampBox.minX + lampBox.maxX) / 2, (tableBox.minX + tableBox.maxX) / 2, 1e-4);
    EXPECT_NEAR((lampBox.minY + lampBox.maxY) / 2, (tableBox.minY + tableBox.maxY) / 2, 1e-4);
    // Each object is carried by the one its phrase names.
    EXPECT_EQ(lampNoun->embeddedInNoun(), table);
    EXPECT_EQ(table->embeddedInNoun(), chair);
    EXPECT_EQ(chair->embeddedInNoun(), nullptr);
}

TEST_F(LibraryExtensions, EachNounOfAChainStandsAsItsPhraseSays)
{
    // The sizes: box 0.5 cube, table 1.2 x 0.8 x 0.75, chair 0.5 x 0.5 x 1, lamp 0.2 x 0.2 x 0.4;
    // the last noun of each chain stays where it was made. Offsets of the relations: "Next To"
    // 0.1 beyond +x, "Right Of" 0.5 beyond +x, "Left Of" 0.5 before -x, "Near" 1 beyond +x,
    // "Behind" 0.5 beyond +y, "In Front Of" 0.5 before -y, each centred on the other axis with
    // the bottoms level; "On" on the top and "Above" 0.5 over it, "Under" with the bottoms level
    // and "Inside" in the middle, each centred in x and y.
    struct Case
    {
        const char *text;
        // The box of each noun, in list order.
        QList<Box> boxes;
    };
    const Case cases[] = {
        {"a box on a table next to a chair behind a lamp under a box",
            {
                // On the table: centred at (0.95, 0.85), bottom on 0.75.
                {0.7f, 0.6f, 0.75f, 1.2f, 1.1f, 1.25f},
                // Next to the chair: -x at 0.25 + 0.1, centred on the chair's y 0.85.
                {0.35f, 0.45f, 0.0f, 1.55f, 1.25f, 0.75f},
                // Behind the lamp: -y at 0.1 + 0.5, centred on x 0.
                {-0.25f, 0.6f, 0.0f, 0.25f, 1.1f, 1.0f},
                // Under the box: centred, the bottoms level.
                {-0.1f, -0.1f, 0.0f, 0.1f, 0.1f, 0.4f},
                {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 0.5f},
            }},
        {"a box above a table left of a chair",
            {
                // Centred over the table's middle -1.35, bottom at 0.75 + 0.5.
                {-1.6f, -0.25f, 1.25f, -1.1f, 0.25f, 1.75f},
                // +x at -0.25 - 0.5.
                {-1.95f, -0.4f, 0.0f, -0.75f, 0.4f, 0.75f},
                {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 1.0f},
            }},
        {"a lamp inside a box in front of a table",
            {
                // In the middle of the box: centre (0, -1.15, 0.25).
                {-0.1f, -1.25f, 0.05f, 0.1f, -1.05f, 0.45f},
                // +y at -0.4 - 0.5.
                {-0.25f, -1.4f, 0.0f, 0.25f, -0.9f, 0.5f},
                {-0.6f, -0.4f, 0.0f, 0.6f, 0.4f, 0.75f},
            }},
        {"a chair near a box right of a table",
            {
                // -x at 1.6 + 1.
                {2.6f, -0.25f, 0.0f, 3.1f, 0.25f, 1.0f},
                // -x at 0.6 + 0.5.
                {1.1f, -0.25f, 0.0f, 1.6f, 0.25f, 0.5f},
                {-0.6f, -0.4f, 0.0f, 0.6f, 0.4f, 0.75f},
            }},
        {"a lamp on a box behind a chair",
            {
                // On the box's top 0.5, centred at (0, 1).
                {-0.1f, 0.9f, 0.5f, 0.1f, 1.1f, 0.9f},
                // -y at 0.25 + 0.5.
                {-0.25f, 0.75f, 0.0f, 0.25f, 1.25f, 0.5f},
                {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 1.0f},
            }},
        {"a box under a table in front of a chair",
            {
                // Centred on the table at (0, -1.15), the bottoms level.
                {-0.25f, -1.4f, 0.0f, 0.25f, -0.9f, 0.5f},
                // +y at -0.25 - 0.5.
                {-0.6f, -1.55f, 0.0f, 0.6f, -0.75f, 0.75f},
                {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 1.0f},
            }},
        {"a lamp left of a box near a table",
            {
                // +x at 1.6 - 0.5.
                {0.9f, -0.1f, 0.0f, 1.1f, 0.1f, 0.4f},
                // -x at 0.6 + 1.
                {1.6f, -0.25f, 0.0f, 2.1f, 0.25f, 0.5f},
                {-0.6f, -0.4f, 0.0f, 0.6f, 0.4f, 0.75f},
            }},
        {"a box behind a chair right of a lamp",
            {
                // -y at 0.25 + 0.5, centred on the chair's x 0.85.
                {0.6f, 0.75f, 0.0f, 1.1f, 1.25f, 0.5f},
                // -x at 0.1 + 0.5.
                {0.6f, -0.25f, 0.0f, 1.1f, 0.25f, 1.0f},
                {-0.1f, -0.1f, 0.0f, 0.1f, 0.1f, 0.4f},
            }},
        {"a lamp above a chair in front of a box",
            {
                // Bottom at 1 + 0.5, centred at (0, -1).
                {-0.1f, -1.1f, 1.5f, 0.1f, -0.9f, 1.9f},
                // +y at -0.25 - 0.5.
                {-0.25f, -1.25f, 0.0f, 0.25f, -0.75f, 1.0f},
                {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 0.5f},
            }},
        {"a box inside a table next to a lamp",
            {
                // In the middle of the table: centre (0.8, 0, 0.375).
                {0.55f, -0.25f, 0.125f, 1.05f, 0.25f, 0.625f},
                // -x at 0.1 + 0.1.
                {0.2f, -0.4f, 0.0f, 1.4f, 0.4f, 0.75f},
                {-0.1f, -0.1f, 0.0f, 0.1f, 0.1f, 0.4f},
            }},
        {"a chair on a table under a lamp",
            {
                // On the table's top 0.75, centred.
                {-0.25f, -0.25f, 0.75f, 0.25f, 0.25f, 1.75f},
                // Centred on the lamp, the bottoms level.
                {-0.6f, -0.4f, 0.0f, 0.6f, 0.4f, 0.75f},
                {-0.1f, -0.1f, 0.0f, 0.1f, 0.1f, 0.4f},
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        EXPECT_TRUE(instance->errorText().isEmpty())
            << qPrintable(instance->errorText().join('\n'));
        const QList<OVNLPNoun *> nouns = instance->nouns();
        ASSERT_EQ(nouns.size(), c.boxes.size());
        instance->updateTracer();
        for (int i = 0; i < nouns.size(); ++i) {
            SCOPED_TRACE(i);
            expectBox(nouns.at(i)->extension_bbox(), c.boxes.at(i));
            // Each noun but the last is carried by the next one.
            EXPECT_EQ(
                nouns.at(i)->embeddedInNoun(), i + 1 < nouns.size() ? nouns.at(i + 1) : nullptr);
        }
    }
}

// "a chair on a box on a box ...": every box stands on the next and the chair on the first, a
// stack whose boxes are 0.5 high, the last box where it was made, each box i (counting from 0
// after the chair) with its bottom at (Boxes - 1 - i) * 0.5 and the chair's at Boxes * 0.5. Each
// relation measures its two nouns as they stand, without the scene's transformation paths being
// rebuilt for it: the whole parse rebuilds them a few times, however long the chain.
TEST_F(LibraryExtensions, AChainOfOnStacksEveryBoxOnTheNextWithoutRebuildingThePathsPerRelation)
{
    constexpr int Boxes = 40;
    QString text = QStringLiteral("a chair");
    for (int i = 0; i < Boxes; ++i)
        text += QStringLiteral(" on a box");
    LTOVNodes::OVNodeGraph *root = core.tracer()->graph();
    ASSERT_NE(root, nullptr);
    const quint64 rebuildsBefore = root->transPathList()->rebuildCount();
    const auto instance = parse(text);
    const quint64 rebuilds = root->transPathList()->rebuildCount() - rebuildsBefore;
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join('\n'));
    const QList<OVNLPNoun *> nouns = instance->nouns();
    ASSERT_EQ(nouns.size(), Boxes + 1);
    EXPECT_LE(rebuilds, 4u);

    instance->updateTracer();
    expectBox(nouns.first()->extension_bbox(),
        {-0.25f, -0.25f, Boxes * 0.5f, 0.25f, 0.25f, Boxes * 0.5f + 1.0f});
    for (int i = 0; i < Boxes; ++i) {
        SCOPED_TRACE(i);
        const float bottom = (Boxes - 1 - i) * 0.5f;
        expectBox(nouns.at(i + 1)->extension_bbox(),
            {-0.25f, -0.25f, bottom, 0.25f, 0.25f, bottom + 0.5f});
    }
}

// A chain of relations nests each object in the next: a text whose chain is deeper than the
// parser allows gets one parse error naming its depth, and no object is made; one as deep as
// allowed is built. Nouns joined by no phrase ("and", separate sentences) do not nest.
TEST_F(LibraryExtensions, ATextNestedDeeperThanAllowedIsRefusedBeforeAnythingIsBuilt)
{
    struct Case
    {
        const char *text;
        int maximum;
        int refusedDepth; // 0: built
    };
    const Case cases[] = {
        {"a chair on a box on a box on a box", 3, 0},
        {"a chair on a box on a box on a box on a table", 3, 4},
        {"a chair on a box on a box next to a box on a table", 3, 4},
        {"a chair on a box on a table", 1, 2},
        // Sentences and "and" join nothing.
        {"a chair on a box. a box on a box. a box on a table.", 1, 0},
        {"a chair and a box and a box and a box and a table", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        parser.setMaximumNestingDepth(c.maximum);
        const int objectsBefore = core.objectList().size();
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        if (!c.refusedDepth) {
            EXPECT_TRUE(instance->errorText().isEmpty())
                << qPrintable(instance->errorText().join('\n'));
            EXPECT_GT(core.objectList().size(), objectsBefore);
            continue;
        }
        ASSERT_EQ(instance->errorText().size(), 1);
        const QString error = instance->errorText().first();
        EXPECT_TRUE(error.contains(QStringLiteral("%1 levels deep").arg(c.refusedDepth)))
            << qPrintable(error);
        EXPECT_TRUE(error.contains(QStringLiteral("NLP::MaximumNestingDepth")));
        // Nothing was built, and the relation phrases are still there to read.
        EXPECT_EQ(core.objectList().size(), objectsBefore);
        for (OVNLPNoun *noun : instance->nouns())
            EXPECT_EQ(noun->nounObject(), nullptr);
        EXPECT_EQ(OVNLP::nestingDepth(instance.get(), &engine), c.refusedDepth);
    }
    // The default allows a thousand levels.
    EXPECT_EQ(OVNLP(&core).maximumNestingDepth(), 1000);
}

namespace {

// A status whose user clicks Cancel at its cancelAt-th question (never when 0), and which keeps
// the progress it showed at each question.
class CancellingStatus : public OVNLPStatus
{
public:
    explicit CancellingStatus(int cancelAt)
        : m_cancelAt(cancelAt)
    { }
    bool cancelRequested() override
    {
        ++questions;
        progress.append({progressDone(), progressTotal()});
        if (questions == m_cancelAt)
            requestCancel();
        return OVNLPStatus::cancelRequested();
    }
    int questions = 0;
    QList<QPair<int, int>> progress;

private:
    int m_cancelAt;
};

} // namespace

// Processing a text shows the tokens done of all, and asks whether to go on between its steps;
// Cancel at any of them stops the parse and leaves the scene exactly as it was before: the objects
// the text made go (nested ones with the object they are in), those that were there stay, with as
// many nodes at every depth, named alike and placed where they stood. A short text, and a long one
// of objects nested in others, side by side and on top of each other.
TEST_F(LibraryExtensions, CancelLeavesTheSceneAsItWasBeforeTheText)
{
    QStringList sentences;
    for (int i = 0; i < 10; ++i) {
        sentences.append(QStringLiteral("a chair on a box on a table"));
        sentences.append(QStringLiteral("a lamp next to a box and a box on a chair"));
    }
    struct Case
    {
        QString earlier;
        QString text;
        // The least number of questions of the whole run, and of new nodes it makes.
        int questions;
        int newNodes;
    };
    const Case cases[] = {
        {QStringLiteral("a table"),
            QStringLiteral("a chair on a box on a table. a lamp next to a box."), 6, 8},
        {QStringLiteral("a lamp on a table. a box next to a chair."),
            sentences.join(QStringLiteral(". ")) + QLatin1Char('.'), 60, 100},
    };
    const LTNodes::NodeGraph &root = core.scene.root;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const QList<LTNGObject *> objectsBefore = core.objectList();
        std::unique_ptr<OVNLPInstance> earlier = parse(c.earlier);
        ASSERT_TRUE(earlier->errorText().isEmpty()) << qPrintable(earlier->errorText().join('\n'));
        const QList<LTNGObject *> before = core.objectList();
        ASSERT_GT(before.size(), objectsBefore.size());
        const QStringList scene = NlpScene::sceneLines(&root);
        const int nodes = root.totalNumNodes();

        // The questions of a whole run, and the progress it showed.
        int questions = 0;
        int tokens = 0;
        {
            CancellingStatus status(0);
            parser.setStatus(&status);
            std::unique_ptr<OVNLPInstance> whole = parse(c.text);
            EXPECT_TRUE(whole->errorText().isEmpty()) << qPrintable(whole->errorText().join('\n'));
            questions = status.questions;
            tokens = whole->tokens().size();
            ASSERT_GT(questions, c.questions);
            ASSERT_GE(root.totalNumNodes(), nodes + c.newNodes) << "the whole text builds";
            // The progress counts tokens of the whole text and never goes past it; at the end the
            // bar is gone.
            bool shown = false;
            for (const auto &step : qAsConst(status.progress)) {
                if (step.second == 0)
                    continue;
                shown = true;
                EXPECT_EQ(step.second, tokens);
                EXPECT_GE(step.first, 0);
                EXPECT_LE(step.first, tokens);
            }
            EXPECT_TRUE(shown);
            EXPECT_EQ(status.progressTotal(), 0);
            // The whole run made its objects; they go for the cases below, nested ones with the
            // object they are in.
            NlpScene::removeObjectsMadeSince(core, before);
        }
        ASSERT_EQ(core.objectList(), before);
        ASSERT_EQ(NlpScene::sceneLines(&root), scene);

        for (int cancelAt : {1, 2, 5, questions / 4, questions / 3, questions / 2,
                 3 * questions / 4, questions - 1}) {
            SCOPED_TRACE(cancelAt);
            CancellingStatus status(cancelAt);
            parser.setStatus(&status);
            std::unique_ptr<OVNLPInstance> instance = parse(c.text);
            // It stopped at the question it was cancelled at: the few after it are its steps'
            // way out, which place nothing more.
            EXPECT_LE(status.questions, cancelAt + 4);
            ASSERT_EQ(instance->errorText().size(), 1);
            EXPECT_EQ(instance->errorText().first(),
                QStringLiteral("Processing was cancelled: the scene is as it was before."));
            EXPECT_EQ(core.objectList(), before);
            EXPECT_EQ(root.totalNumNodes(), nodes);
            EXPECT_EQ(NlpScene::sceneLines(&root), scene);
            for (OVNLPNoun *noun : instance->nouns())
                EXPECT_TRUE(noun->ownNounObjects().isEmpty());
            EXPECT_EQ(status.progressTotal(), 0);
        }
        parser.setStatus(nullptr);
    }
}

TEST_F(LibraryExtensions, ASideRelationAfterAnotherKeepsTheHeight)
{
    // Two sentences about the box; the box, the chair and the table are made at the origin. A
    // relation that sets only a side, after another, moves the box sideways at the height it has
    // and leaves it in the object that carries it; one that sets the height does so whenever it
    // runs.
    struct Case
    {
        const char *text;
        Box box;
        // The template of the noun the box is carried by, and the box's second relation.
        const char *carrier;
        const char *second;
    };
    const Case cases[] = {
        // On the table's top (0.75); then next to the chair (-x at 0.25 + 0.1), still on 0.75.
        {"a box on a table. the box is next to a chair",
            {0.35f, -0.25f, 0.75f, 0.85f, 0.25f, 1.25f}, "table", "Next To"},
        // Left of the chair (+x at -0.25 - 0.5), at the table's top.
        {"a box on a table. the box is left of a chair",
            {-1.25f, -0.25f, 0.75f, -0.75f, 0.25f, 1.25f}, "table", "Left Of"},
        // Next to the chair on the floor, then centred on the table: "On" sets the height.
        {"a box next to a chair. the box is on a table",
            {-0.25f, -0.25f, 0.75f, 0.25f, 0.25f, 1.25f}, "table", "On"},
        // "Under" sets the height too: centred on the chair, the bottoms level.
        {"a box on a table. the box is under a chair", {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 0.5f},
            "chair", "Under"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        EXPECT_TRUE(instance->errorText().isEmpty())
            << qPrintable(instance->errorText().join('\n'));
        OVNLPNoun *box = nounOf(instance.get(), templates.box);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->relationships().size(), 2);
        instance->updateTracer();
        expectBox(box->extension_bbox(), c.box);
        ASSERT_NE(box->embeddedInNoun(), nullptr);
        EXPECT_EQ(box->embeddedInNoun()->nounTemplate()->name(), QLatin1String(c.carrier));
        OVNLPExtension *second = extensionNamed(c.second);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(
            box->nounObject()->nodeGraph()->graphAuxData().value(QStringLiteral("Noun...Noun1")),
            QVariant(second->uuid()));
    }
}

TEST_F(LibraryExtensions, ANounKeepsItsOwnRelationBesideAChainedOne)
{
    // The table stands on the box by its own sentence, and next to the chair by the chain of the
    // second; the lamp stands on the table once both of the table's relations have run.
    const auto instance
        = parse(QStringLiteral("a table on a box. a lamp on the table next to a chair"));
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join('\n'));
    OVNLPNoun *table = nounOf(instance.get(), templates.table);
    OVNLPNoun *box = nounOf(instance.get(), templates.box);
    OVNLPNoun *chair = nounOf(instance.get(), templates.chair);
    OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(lampNoun, nullptr);
    ASSERT_EQ(table->relationships().size(), 2);
    EXPECT_EQ(table->relationships().at(0)->resolvedRightNoun, box);
    EXPECT_EQ(table->relationships().at(1)->resolvedRightNoun, chair);
    const QMap<QString, QVariant> &aux = table->nounObject()->nodeGraph()->graphAuxData();
    EXPECT_EQ(aux.value(QStringLiteral("Noun...Noun")), QVariant(OnUuid));
    EXPECT_EQ(aux.value(QStringLiteral("Noun...Noun1")), QVariant(NextToUuid));
    instance->updateTracer();
    // On the box's top (0.5), then next to the chair (-x at 0.25 + 0.1) at that height, still
    // carried by the box.
    expectBox(table->extension_bbox(), {0.35f, -0.4f, 0.5f, 1.55f, 0.4f, 1.25f});
    EXPECT_EQ(table->embeddedInNoun(), box);
    // On the table where it ended: centred at (0.95, 0), bottom on 1.25.
    expectBox(lampNoun->extension_bbox(), {0.85f, -0.1f, 1.25f, 1.05f, 0.1f, 1.65f});
    // (It was embedded through "the table", the noun that refers to the table.)
    LTNodes::NodeGraph *lampGraph = lampNoun->nounObject()->nodeGraph();
    EXPECT_NE(table->nounObject()->nodeGraph()->findNode(lampGraph->graphUid(), true), nullptr);
}

// Nouns that no relation places stand in text order along a row on x, centred on the origin (no
// ground noun), their footprints 0.5 apart and each centred on y 0, at the height they were made
// at; a relation's nouns stay where the relation put them, and so does a noun whose place the text
// gives.
TEST_F(LibraryExtensions, NounsThatNoRelationPlacesStandApartInARow)
{
    struct Placement
    {
        LTTemplate *templ;
        Box box;
    };
    struct Case
    {
        const char *text;
        std::vector<Placement> expected;
    };
    // Widths in x: table 1.2, chair 0.5, lamp 0.2, box 0.5; the gap 0.5.
    const Case cases[] = {
        // Row 1.2 + 0.5 + 0.2 + 0.5 + 3 * 0.5 = 3.9 wide, from -1.95.
        {"a table, a chair, a lamp and a box.",
            {{templates.table, {-1.95f, -0.4f, 0.0f, -0.75f, 0.4f, 0.75f}},
                {templates.chair, {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 1.0f}},
                {lamp, {0.75f, -0.1f, 0.0f, 0.95f, 0.1f, 0.4f}},
                {templates.box, {1.45f, -0.25f, 0.0f, 1.95f, 0.25f, 0.5f}}}},
        // The lamp on the box and the box stay at the origin as "on" puts them; the table and
        // the chair stand in a row 1.2 + 0.5 + 0.5 = 2.2 wide, from -1.1.
        {"a table. a chair. a lamp on a box.",
            {{templates.table, {-1.1f, -0.4f, 0.0f, 0.1f, 0.4f, 0.75f}},
                {templates.chair, {0.6f, -0.25f, 0.0f, 1.1f, 0.25f, 1.0f}},
                {lamp, {-0.1f, -0.1f, 0.5f, 0.1f, 0.1f, 0.9f}},
                {templates.box, {-0.25f, -0.25f, 0.0f, 0.25f, 0.25f, 0.5f}}}},
        // A place the text gives stays; the chair and the lamp stand in a row 0.5 + 0.5 + 0.2
        // = 1.2 wide, from -0.6.
        {"a table at 3 0 0. a chair. a lamp.",
            {{templates.table, {2.4f, -0.4f, 0.0f, 3.6f, 0.4f, 0.75f}},
                {templates.chair, {-0.6f, -0.25f, 0.0f, -0.1f, 0.25f, 1.0f}},
                {lamp, {0.4f, -0.1f, 0.0f, 0.6f, 0.1f, 0.4f}}}},
        // One noun alone stays where it was made.
        {"a table.", {{templates.table, {-0.6f, -0.4f, 0.0f, 0.6f, 0.4f, 0.75f}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QList<LTNGObject *> before = core.objectList();
        const auto instance = parse(QString::fromLatin1(c.text));
        EXPECT_TRUE(instance->errorText().isEmpty())
            << qPrintable(instance->errorText().join('\n'));
        instance->updateTracer();
        for (const Placement &placement : c.expected) {
            SCOPED_TRACE(placement.templ->name().toStdString());
            OVNLPNoun *noun = nounOf(instance.get(), placement.templ);
            ASSERT_NE(noun, nullptr);
            expectBox(noun->extension_bbox(), placement.box);
        }
        NlpScene::removeObjectsMadeSince(core, before);
    }
}
