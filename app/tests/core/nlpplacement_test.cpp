// Whole parses that place objects relative to each other on a hosted application core: the store
// read from a temporary storage folder with a lamp, a table and a chair, and the language
// extensions read from the same folder: an "on" relationship whose class stands the left noun on
// the right one's top, centred over it, and a "next to each other" distribution whose class
// stands the objects of a noun in a row along x, 0.1 apart.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovnlp.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovtemplatecontainer.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const char *const LampUuid = "{3f4a5b6c-7d8e-4f90-a1b2-c3d4e5f6a7b8}";
const char *const TableUuid = "{4a5b6c7d-8e9f-4a01-b2c3-d4e5f6a7b8c9}";
const char *const ChairUuid = "{5b6c7d8e-9fa0-4b12-83d4-e5f6a7b8c9d0}";
const char *const OnUuid = "{a8e3a887-6754-4525-8153-15d2140fc4d6}";
const char *const RowUuid = "{6c7d8e9f-a0b1-4c23-94e5-f6a7b8c9d0e1}";

const char *const OnCode = R"(
class NLPExtension_On
{
    void positionDependency( Vector &vector )
    {
        vector.x = 0; vector.y = 0; vector.z = 0;
    }
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        BBox a = noun.bbox();
        BBox b = rightNoun.bbox();
        noun.move( true, ( b.minX + b.maxX ) / 2 - ( a.minX + a.maxX ) / 2,
            ( b.minY + b.maxY ) / 2 - ( a.minY + a.maxY ) / 2, b.maxZ - a.minZ );
    }
}
)";

// Object i starts 0.1 after the end of object i - 1 (the first at x = 0).
const char *const RowCode = R"(
class NLPExtension_Row
{
    void distribute( Instance &instance, Noun &noun, Expression& exp )
    {
        float x = 0;
        for ( int i = 0; i < noun.objectCount(); ++i ) {
            BBox b = noun.objectBBox( i );
            noun.setObjectPosX( i, x + b.halfSizeX );
            x += b.sizeX + 0.1f;
        }
    }
}
)";

class NLPPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        writeTemplate(QLatin1String(LampUuid), QStringLiteral("lamp"));
        writeTemplate(QLatin1String(TableUuid), QStringLiteral("table"));
        writeTemplate(QLatin1String(ChairUuid), QStringLiteral("chair"));
        CoreTest::writeExtensionFile(m_storage.path(), QLatin1String(OnUuid), QStringLiteral("on"),
            QStringLiteral("NLPExtension_On"), OVNLPExtension::NounNoun, {QStringLiteral("on")},
            QString::fromUtf8(OnCode));
        CoreTest::writeExtensionFile(m_storage.path(), QLatin1String(RowUuid),
            QStringLiteral("row"), QStringLiteral("NLPExtension_Row"), OVNLPExtension::Distribution,
            {QStringLiteral("next to each other")}, QString::fromUtf8(RowCode));
        core = std::make_unique<OVCore>(&host);
        OVTemplateContainer *store = core->templateContainer();
        ASSERT_NE(store, nullptr);
        store->loadObjectTemplates();
        parser = std::make_unique<OVNLP>(core.get());
    }

    void TearDown() override
    {
        parser.reset();
        core.reset();
    }

    void writeTemplate(const QString &uuid, const QString &name)
    {
        CoreTest::writeSphereTemplateFile(m_storage.path(), uuid, name);
    }

    std::unique_ptr<OVNLPInstance> parse(const QString &text)
    {
        return std::unique_ptr<OVNLPInstance>(parser->processText(
            text, core->nlpExtensionEngine(), false, OVNLP::PlainText, nullptr, 0, QString()));
    }

    static OVNLPNoun *nounOf(OVNLPInstance *instance, const char *uuid)
    {
        for (OVNLPNoun *noun : instance->nouns()) {
            if (noun->nounTemplate() && noun->nounTemplate()->uuid() == QLatin1String(uuid)
                && !noun->isReferenceTo())
                return noun;
        }
        return nullptr;
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVNLP> parser;

private:
    CoreTest::StorageSandbox m_storage;
};

TEST_F(NLPPlacement, ALampOnATableRestsOnItsTop)
{
    ASSERT_NE(core->nlpExtensionEngine(), nullptr);
    ASSERT_EQ(core->nlpExtensionEngine()->extensionCount(), 2);
    const auto instance = parse(QStringLiteral("a lamp on a table"));
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join('\n'));
    OVNLPNoun *lamp = nounOf(instance.get(), LampUuid);
    OVNLPNoun *table = nounOf(instance.get(), TableUuid);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(lamp->nounObject(), nullptr);
    ASSERT_NE(table->nounObject(), nullptr);

    LTNodes::NodeGraph *lampGraph = lamp->nounObject()->nodeGraph();
    LTNodes::NodeGraph *tableGraph = table->nounObject()->nodeGraph();
    EXPECT_NE(tableGraph->findNode(lampGraph->graphUid(), true), nullptr);
    EXPECT_EQ(lampGraph->graphAuxData().value(QStringLiteral("Noun...Noun")).toString(),
        QLatin1String(OnUuid));

    instance->updateTracer();
    const OVNLPExtensionBBox lampBox = lamp->extension_bbox();
    const OVNLPExtensionBBox tableBox = table->extension_bbox();
    EXPECT_GT(tableBox.sizeZ, 0.0f);
    EXPECT_NEAR(lampBox.minZ, tableBox.maxZ, 1e-4);
    const float cx = (lampBox.minX + lampBox.maxX) / 2;
    const float cy = (lampBox.minY + lampBox.maxY) / 2;
    EXPECT_GT(cx, tableBox.minX);
    EXPECT_LT(cx, tableBox.maxX);
    EXPECT_GT(cy, tableBox.minY);
    EXPECT_LT(cy, tableBox.maxY);
}

TEST_F(NLPPlacement, ThreeChairsNextToEachOtherStandInARowOnATable)
{
    const auto instance = parse(QStringLiteral("3 chairs next to each other on a table"));
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join('\n'));
    OVNLPNoun *chairs = nounOf(instance.get(), ChairUuid);
    OVNLPNoun *table = nounOf(instance.get(), TableUuid);
    ASSERT_NE(chairs, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(chairs->extension_objectCount(), 3);

    instance->updateTracer();
    const OVNLPExtensionBBox tableBox = table->extension_bbox();
    QList<OVNLPExtensionBBox> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.append(chairs->extension_objectBBox(i));
    std::sort(boxes.begin(), boxes.end(),
        [](const OVNLPExtensionBBox &a, const OVNLPExtensionBBox &b) { return a.minX < b.minX; });
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(boxes.at(i).minZ, tableBox.maxZ, 1e-4);
        EXPECT_NEAR(boxes.at(i).minY, boxes.at(0).minY, 1e-4);
        if (i > 0) {
            EXPECT_NEAR(boxes.at(i).minX - boxes.at(i - 1).maxX, 0.1f, 1e-4);
        }
    }
}

// "a lamp on a table on a table ...": every table stands on the next and the lamp on the first,
// each nested in the next. The core's renewals asked by the relations' embeddings wait for the
// end of the relations: the whole parse rebuilds the scene's paths a few times, not once per
// relation.
TEST_F(NLPPlacement, AChainOfOnStacksEveryTableOnTheNextRenewingThePathsAFewTimes)
{
    constexpr int Tables = 12;
    QString text = QStringLiteral("a lamp");
    for (int i = 0; i < Tables; ++i)
        text += QStringLiteral(" on a table");
    LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
    ASSERT_NE(root, nullptr);
    const quint64 rebuildsBefore = root->transPathList()->rebuildCount();
    const auto instance = parse(text);
    const quint64 rebuilds = root->transPathList()->rebuildCount() - rebuildsBefore;
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join('\n'));
    const QList<OVNLPNoun *> nouns = instance->nouns();
    ASSERT_EQ(nouns.size(), Tables + 1);
    EXPECT_LE(rebuilds, 4u);

    instance->updateTracer();
    for (int i = 0; i < Tables; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nouns.at(i)->embeddedInNoun(), nouns.at(i + 1));
        const OVNLPExtensionBBox upper = nouns.at(i)->extension_bbox();
        const OVNLPExtensionBBox lower = nouns.at(i + 1)->extension_bbox();
        EXPECT_GT(lower.sizeZ, 0.0f);
        EXPECT_NEAR(upper.minZ, lower.maxZ, 1e-4);
        EXPECT_NEAR(upper.minX + upper.maxX, lower.minX + lower.maxX, 1e-4);
        EXPECT_NEAR(upper.minY + upper.maxY, lower.minY + lower.maxY, 1e-4);
    }
    // The scene's objects are the outermost table's alone, the others nested in it.
    EXPECT_TRUE(core->objectList().contains(nouns.last()->nounObject()));
    EXPECT_FALSE(core->objectList().contains(nouns.first()->nounObject()));
}

} // namespace
