// "set" commands in texts: what is taken out of the text, what is recorded in the root scene
// graph's aux data, the reading helpers, and applying the records to the renderer's parameters.

#include "nlptestcore.h"

#include "ovnlpset.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

class SetCommandsTest : public ::testing::Test
{
protected:
    // The recorded commands by their number: "::SET0", "::SET1", ... while present.
    QStringList records()
    {
        QStringList found;
        const QMap<QString, QVariant> &auxData = core.scene.root.graphAuxData();
        for (int n = 0; auxData.contains(QStringLiteral("::SET%1").arg(n)); ++n)
            found.append(auxData.value(QStringLiteral("::SET%1").arg(n)).toString());
        return found;
    }
    VAZevir::IParameterContainer *parameters() { return core.renderer.paramContainer(); }

    NlpTest::TestCore core;
};

TEST_F(SetCommandsTest, CommandsAreTakenOutAndNumericOnesRecorded)
{
    const struct
    {
        const char *text;
        const char *rest;
        QStringList records;
    } cases[] = {
        {"set \"threads\" 4. a red table.", " a red table.",
            {QStringLiteral("threads::INT::1::4::")}},
        {"set \"threads\" 4. set \"gamma\" 2. a table.", "  a table.",
            {QStringLiteral("threads::INT::1::4::"), QStringLiteral("gamma::FLOAT::1::2::")}},
        // A full stop before a digit is a decimal point; one before anything else ends the value.
        {"set \"gamma\" 2.5. a table", " a table", {QStringLiteral("gamma::FLOAT::1::2.5::")}},
        {"set \"gamma\" .5 a table", "a table", {QStringLiteral("gamma::FLOAT::1::.5::")}},
        {"set \"gamma\" 2.5, 1.25. a", " a", {QStringLiteral("gamma::FLOAT::2::2.5::1.25::")}},
        {"set \"gamma\" 2.", "", {QStringLiteral("gamma::FLOAT::1::2::")}},
        // Four values at most: the fifth stays with the comma before it.
        {"set \"threads\" 1, 2 ,3,4, 5. a box", ", 5. a box",
            {QStringLiteral("threads::INT::4::1::2::3::4::")}},
        // Values that do not read are counted but not stored.
        {"set \"threads\" x, 2. box", " box", {QStringLiteral("threads::INT::2::2::")}},
        {"set \"threads\" 2.5. box", " box", {QStringLiteral("threads::INT::1::")}},
        // Check boxes are read as ints; the name as written, also when it only begins a name.
        {"set \"frameStamp\" 1. box", " box", {QStringLiteral("frameStamp::INT::1::1::")}},
        {"set \"thread\" 3. box", " box", {QStringLiteral("thread::INT::1::3::")}},
        // "set " inside a longer word counts; "Set" does not.
        {"reset \"threads\" 2. x", "re x", {QStringLiteral("threads::INT::1::2::")}},
        {"Set \"threads\" 4.", "Set \"threads\" 4.", {}},
        // No quote: no command, and the search goes on after it.
        {"set threads 4. set \"threads\" 5.", "set threads 4. ",
            {QStringLiteral("threads::INT::1::5::")}},
        // An unknown name goes with its quotes (a quote left behind would open a quoted passage
        // to the end of the text); its values stay, as for a parameter of another kind.
        {"set \"nothing\" 3. a table", "3. a table", {}},
        // A parameter of another kind loses only the command word, its name and the blanks.
        {"set \"backImageFileName\" 3. a box", "3. a box", {}},
        {"set \"envLightMode\"  . a box", " a box", {}},
        // A full stop inside the name ends the command there.
        {"set \"gam.ma\" 2. box", "ma\" 2. box", {}},
        {"set \"threads", "", {}},
        {"no commands here", "no commands here", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        core.scene.root.graphAuxData().clear();
        EXPECT_EQ(OVNLPSet::extractAndStoreCmds(&core, QString::fromUtf8(c.text)),
            QString::fromUtf8(c.rest));
        EXPECT_EQ(records(), c.records);
    }
}

TEST_F(SetCommandsTest, RecordsAreAppendedNeverReplacedNorApplied)
{
    const int threads = parameters()->getIntParam(QStringLiteral("threads"));
    core.scene.root.graphAuxData().insert(QStringLiteral("::SET1"), QStringLiteral("kept"));
    const QString text = QStringLiteral("set \"threads\" 7. a box");
    EXPECT_EQ(OVNLPSet::extractAndStoreCmds(&core, text), QStringLiteral(" a box"));
    EXPECT_EQ(OVNLPSet::extractAndStoreCmds(&core, text), QStringLiteral(" a box"));
    const QMap<QString, QVariant> &auxData = core.scene.root.graphAuxData();
    EXPECT_EQ(
        auxData.value(QStringLiteral("::SET0")).toString(), QStringLiteral("threads::INT::1::7::"));
    EXPECT_EQ(auxData.value(QStringLiteral("::SET1")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(
        auxData.value(QStringLiteral("::SET2")).toString(), QStringLiteral("threads::INT::1::7::"));
    EXPECT_EQ(auxData.size(), 3);
    EXPECT_EQ(parameters()->getIntParam(QStringLiteral("threads")), threads);
}

TEST_F(SetCommandsTest, WithoutCoreNothingIsRecordedAndNamesAreUnknown)
{
    EXPECT_EQ(OVNLPSet::extractAndStoreCmds(nullptr, QStringLiteral("set \"threads\" 4. a box")),
        QStringLiteral("4. a box"));
    OVNLPSet::storeSetCmd(nullptr, QStringLiteral("threads::INT::1::4::"));
    OVNLPSet::applySetCmds(nullptr);
}

TEST_F(SetCommandsTest, ReadingHelpers)
{
    const struct
    {
        const char *text;
        int from;
        QChar next;
        int nextPos;
    } characters[] = {
        {"  \t x", 0, QLatin1Char('x'), 4},
        {"ab", 1, QLatin1Char('b'), 1},
        {"a  ", 1, QChar(), 3},
        {"", 0, QChar(), 0},
    };
    for (const auto &c : characters) {
        SCOPED_TRACE(c.text);
        int pos = c.from;
        EXPECT_EQ(OVNLPSet::getNextChar(pos, QString::fromUtf8(c.text)), c.next);
        EXPECT_EQ(pos, c.nextPos);
    }

    const QString record = QStringLiteral("gamma::FLOAT::2::1.5::");
    int pos = 0;
    QStringList fields;
    while (pos < record.size())
        fields.append(OVNLPSet::getNextStringValue(pos, record));
    EXPECT_EQ(fields,
        QStringList({QStringLiteral("gamma"), QStringLiteral("FLOAT"), QStringLiteral("2"),
            QStringLiteral("1.5")}));
    EXPECT_EQ(pos, record.size());
    pos = 0;
    EXPECT_EQ(OVNLPSet::getNextStringValue(pos, QStringLiteral("tail")), QStringLiteral("tail"));
    EXPECT_EQ(pos, 4);
}

TEST_F(SetCommandsTest, ApplyingSetsTheRecordedValues)
{
    parameters()->setIntParam(QStringLiteral("threads"), 1);
    parameters()->setFloatParam(QStringLiteral("gamma"), 1.0f);
    parameters()->setFloatParam(QStringLiteral("brightness"), 1.0f);
    OVNLPSet::extractAndStoreCmds(&core, QStringLiteral("set \"threads\" 3. set \"gamma\" 2.5."));
    // Unknown kinds are skipped; a count beyond the stored values sets nothing more.
    OVNLPSet::storeSetCmd(&core, QStringLiteral("brightness::COLOR::1::3::"));
    OVNLPSet::storeSetCmd(&core, QStringLiteral("brightness::FLOAT::1::"));
    OVNLPSet::applySetCmds(&core);
    EXPECT_EQ(parameters()->getIntParam(QStringLiteral("threads")), 3);
    EXPECT_EQ(parameters()->getFloatParam(QStringLiteral("gamma")), 2.5f);
    EXPECT_EQ(parameters()->getFloatParam(QStringLiteral("brightness")), 1.0f);
}

} // namespace
