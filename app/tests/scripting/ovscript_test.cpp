// The script record: its two constructors, the class-name rule (prefix of the type at the time
// of the call, tested before the text is simplified), which setters mark the record changed,
// the type names, and the list item that goes with the record.

#include "ovscript.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(ScriptRecord, NewScriptHasBracedRandomUuidAndStartVersion)
{
    const OVScript first;
    const OVScript second;
    // "{" + 8-4-4-4-12 hex digits + "}": 38 characters.
    EXPECT_EQ(first.uuid().size(), 38);
    EXPECT_TRUE(first.uuid().startsWith(QLatin1Char('{')));
    EXPECT_FALSE(QUuid(first.uuid()).isNull());
    EXPECT_NE(first.uuid(), second.uuid());
    EXPECT_EQ(first.version(), QStringLiteral("00.000"));
    EXPECT_EQ(first.type(), OVScript::Generic);
    EXPECT_TRUE(first.name().isEmpty());
    EXPECT_TRUE(first.className().isEmpty());
    EXPECT_TRUE(first.code().isEmpty());
    EXPECT_TRUE(first.description().isEmpty());
    EXPECT_EQ(first.lineNumber(), 0);
    EXPECT_EQ(first.treeWidgetItem(), nullptr);
    EXPECT_FALSE(first.isChanged());
}

TEST(ScriptRecord, ScriptOfUuidHasThatUuidAndNoVersion)
{
    const OVScript script(QStringLiteral("file-name"));
    EXPECT_EQ(script.uuid(), QStringLiteral("file-name"));
    EXPECT_TRUE(script.version().isEmpty());
    EXPECT_EQ(script.type(), OVScript::Generic);
    EXPECT_TRUE(script.name().isEmpty());
    EXPECT_FALSE(script.isChanged());
}

TEST(ScriptRecord, ClassNameRule)
{
    struct Case
    {
        OVScript::ScriptType type;
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        // Prefix, then the one blank made "_".
        {OVScript::Tool, "Two Words", "Tool_Two_Words"},
        // Already prefixed: no second prefix.
        {OVScript::Tool, "Tool_Named", "Tool_Named"},
        // No prefix for an Include; the run of two blanks becomes one "_".
        {OVScript::Include, "Two  Words", "Two_Words"},
        // The prefix is tested before simplifying: "Generic_" + " Lead" keeps its inner blank,
        // which becomes "_".
        {OVScript::Generic, " Lead", "Generic__Lead"},
        {OVScript::Component, "A\tB\n C", "Component_A_B_C"},
        // Letter case of the prefix counts.
        {OVScript::Generic, "generic_x", "Generic_generic_x"},
        // Prefixed text with white space inside and at the end.
        {OVScript::Generic, "Generic_ x ", "Generic__x"},
        {OVScript::Include, "  Lib  ", "Lib"},
        {OVScript::Tool, "", "Tool_"},
        {OVScript::Include, "", ""},
    };
    for (const Case &c : cases) {
        OVScript script(QStringLiteral("u"));
        script.setType(c.type);
        script.setIsChanged(false);
        script.setClassName(QString::fromUtf8(c.text));
        EXPECT_EQ(script.className(), QString::fromUtf8(c.expected))
            << "type " << int(c.type) << ", text \"" << c.text << "\"";
        EXPECT_TRUE(script.isChanged()) << c.text;
    }
}

TEST(ScriptRecord, ClassNameKeepsTheTypeOfItsCall)
{
    OVScript script(QStringLiteral("u"));
    script.setType(OVScript::Tool);
    script.setClassName(QStringLiteral("Cut"));
    script.setType(OVScript::Component);
    EXPECT_EQ(script.className(), QStringLiteral("Tool_Cut"));
}

TEST(ScriptRecord, WhichSettersMarkTheRecordChanged)
{
    struct Case
    {
        const char *setter;
        std::function<void(OVScript &)> call;
        bool marks;
    };
    const Case cases[] = {
        {"setName", [](OVScript &s) { s.setName(QStringLiteral("n")); }, true},
        {"setType", [](OVScript &s) { s.setType(OVScript::Include); }, true},
        {"setVersion", [](OVScript &s) { s.setVersion(QStringLiteral("1")); }, true},
        {"setDescription", [](OVScript &s) { s.setDescription(QStringLiteral("d")); }, true},
        {"setCode", [](OVScript &s) { s.setCode(QStringLiteral("c")); }, true},
        {"setClassName", [](OVScript &s) { s.setClassName(QStringLiteral("k")); }, true},
        {"setUuid", [](OVScript &s) { s.setUuid(QStringLiteral("v")); }, false},
        {"setLineNumber", [](OVScript &s) { s.setLineNumber(12); }, false},
        {"setTreeWidgetItem", [](OVScript &s) { s.setTreeWidgetItem(nullptr); }, false},
    };
    for (const Case &c : cases) {
        OVScript script(QStringLiteral("u"));
        c.call(script);
        EXPECT_EQ(script.isChanged(), c.marks) << c.setter;
        script.setIsChanged(false);
        EXPECT_FALSE(script.isChanged()) << c.setter;
    }
}

TEST(ScriptRecord, TypeNames)
{
    EXPECT_EQ(OVScript::scriptTypeName(OVScript::Generic), QStringLiteral("Generic"));
    EXPECT_EQ(OVScript::scriptTypeName(OVScript::Tool), QStringLiteral("Tool"));
    EXPECT_EQ(OVScript::scriptTypeName(OVScript::Include), QStringLiteral("Include"));
    EXPECT_EQ(OVScript::scriptTypeName(OVScript::Component), QStringLiteral("Component"));
    EXPECT_TRUE(OVScript::scriptTypeName(OVScript::ScriptType(4)).isEmpty());
    EXPECT_TRUE(OVScript::scriptTypeName(OVScript::ScriptType(-1)).isEmpty());
}

TEST(ScriptRecord, DeletingTheRecordTakesItsItemFromTheList)
{
    QTreeWidget list;
    auto *item = new QTreeWidgetItem(&list, QStringList(QStringLiteral("script")));
    auto script = std::make_unique<OVScript>(QStringLiteral("u"));
    script->setTreeWidgetItem(item);
    ASSERT_EQ(list.topLevelItemCount(), 1);
    script.reset();
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

} // namespace
