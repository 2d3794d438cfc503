// A whole text-to-scene parse on a hosted application core: the core's template store read from a
// temporary storage folder, its language-extension engine read from the same folder, and the
// parser building into the core's scene.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovnlp.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovtemplatecontainer.h"

#include "ltf_template.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const ChairUuid = "{5a0b7c61-2f3e-4d8a-9b1c-0e2d3f4a5b6c}";
const char *const TableUuid = "{6b1c8d72-3a4f-4e9b-8c2d-1f3e4a5b6c7d}";
const char *const UnitUuid = "{7c2d9e83-4b5a-4f0c-9d3e-2a4f5b6c7d8e}";

// A hosted core over a temporary storage root holding two object templates ("chair", also
// "seat", and "table") and one length-unit extension ("meter", "meters").
class NLPParse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        writeTemplate(QLatin1String(ChairUuid), QStringLiteral("chair"), QStringLiteral("seat"));
        writeTemplate(QLatin1String(TableUuid), QStringLiteral("table"), QString());
        CoreTest::writeExtensionFile(m_storage.path(), QLatin1String(UnitUuid),
            QStringLiteral("Meter"), QStringLiteral("Meter"), OVNLPExtension::LengthUnit,
            {QStringLiteral("[meter|meters]")});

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

    void writeTemplate(const QString &uuid, const QString &name, const QString &alternatives)
    {
        CoreTest::writeSphereTemplateFile(m_storage.path(), uuid, name, alternatives);
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVNLP> parser;

private:
    CoreTest::StorageSandbox m_storage;
};

TEST_F(NLPParse, TheHostedCoresEngineReadsTheStorageFolder)
{
    OVNLPExtensionEngine *engine = core->nlpExtensionEngine();
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->extensionCount(), 1);
    EXPECT_EQ(engine->extensionAt(0)->uuid(), QLatin1String(UnitUuid));
    EXPECT_EQ(engine->extensionAt(0)->className(), QStringLiteral("NLPExtension_Meter"));
    EXPECT_FALSE(engine->extensionAt(0)->isChanged());

    // A core without host (background renders, icons) has no engine.
    OVCore background(nullptr);
    EXPECT_EQ(background.nlpExtensionEngine(), nullptr);
}

TEST_F(NLPParse, AChairAndThreeTables)
{
    std::unique_ptr<OVNLPInstance> instance(
        parser->processText(QStringLiteral("a chair. 3 tables."), core->nlpExtensionEngine(), false,
            OVNLP::TimeAndDate, nullptr, 0, QString()));
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join('\n'));
    ASSERT_EQ(instance->nouns().size(), 2);

    const OVNLPNoun *chair = instance->nouns().at(0);
    ASSERT_NE(chair->nounTemplate(), nullptr);
    EXPECT_EQ(chair->nounTemplate()->uuid(), QLatin1String(ChairUuid));
    EXPECT_FALSE(chair->isPlural());
    EXPECT_EQ(chair->count(), 1);

    const OVNLPNoun *tables = instance->nouns().at(1);
    ASSERT_NE(tables->nounTemplate(), nullptr);
    EXPECT_EQ(tables->nounTemplate()->uuid(), QLatin1String(TableUuid));
    EXPECT_TRUE(tables->isPlural());
    EXPECT_EQ(tables->count(), 3);

    // The engine's words reached the parse.
    EXPECT_EQ(OVNLPInstance::LengthUnits,
        (QStringList {QStringLiteral("meter"), QStringLiteral("meters")}));
}

} // namespace
