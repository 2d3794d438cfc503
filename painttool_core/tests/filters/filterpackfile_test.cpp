// The description of the basic filters: rows in file order, every bad row skipped with a warning
// naming its line, defaults clamped into their range, at most 64 rows, and a file that is missing,
// too large or nested too deeply gives no rows and one warning.

#include "filters/filterpackfile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray document(const QByteArray &rows)
{
    return "<?xml version=\"1.0\"?>\n<filters>\n" + rows + "</filters>\n";
}

} // namespace

TEST(FilterPackFile, TheShippedFileDescribesTheFourBasicFilters)
{
    QStringList warnings;
    // The macro has to expand to one string literal, since QStringLiteral builds its data from a
    // literal at compile time.
    const QList<FilterPackRow> rows
        = FilterPackFile::readFile(QStringLiteral(FILTERPACK_SOURCE_FILE), &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // A fatal check, because the at() calls below need indexes 0 to 3 to exist.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).name, QStringLiteral("Sepia"));
    EXPECT_EQ(rows.at(0).pack, FilterPackRow::Simple);
    EXPECT_EQ(rows.at(0).operation, &GflAdapter::sepia);
    EXPECT_EQ(rows.at(1).name, QStringLiteral("Emboss"));
    EXPECT_EQ(rows.at(1).operation, &GflAdapter::emboss);
    EXPECT_EQ(rows.at(2).name, QStringLiteral("Posterize"));
    EXPECT_EQ(rows.at(2).pack, FilterPackRow::Int32);
    EXPECT_EQ(rows.at(2).operation, &GflAdapter::posterize);
    EXPECT_EQ(rows.at(2).defaultValue, 4);
    EXPECT_EQ(rows.at(2).minimum, 2);
    EXPECT_EQ(rows.at(2).maximum, 64);
    EXPECT_EQ(rows.at(3).name, QStringLiteral("Box Blur"));
    EXPECT_EQ(rows.at(3).operation, &GflAdapter::boxBlur);
    EXPECT_EQ(rows.at(3).defaultValue, 3);
    EXPECT_EQ(rows.at(3).minimum, 1);
    EXPECT_EQ(rows.at(3).maximum, 50);
    for (const FilterPackRow &row : rows)
        EXPECT_FALSE(row.description.isEmpty()) << row.name.toStdString();
}

TEST(FilterPackFile, BadRowsAreSkippedWithTheirLineAndDefaultsClamped)
{
    struct Case
    {
        const char *name;
        QByteArray row;
        bool kept;
        // Null when no warning is expected. It is independent of kept: a clamped row is kept and
        // still warns.
        const char *warning;
    };
    const QList<Case> cases = {
        {"unknown pack", R"(<filter pack="float" operation="sepia" name="A"/>)", false,
            "unknown pack"},
        {"operation of the other pack", R"(<filter pack="simple" operation="posterize" name="A"/>)",
            false, "unknown operation"},
        {"unknown operation",
            R"(<filter pack="int32" operation="../x" name="A" default="1" minimum="0" maximum="2"/>)",
            false, "unknown operation"},
        {"empty name", R"(<filter pack="simple" operation="sepia" name="  "/>)", false, "name"},
        {"long name",
            "<filter pack=\"simple\" operation=\"sepia\" name=\"" + QByteArray(65, 'n') + "\"/>",
            false, "name"},
        {"real number",
            R"(<filter pack="int32" operation="boxblur" name="A" default="1.5" minimum="0" maximum="2"/>)",
            false, "integers"},
        {"missing maximum",
            R"(<filter pack="int32" operation="boxblur" name="A" default="1" minimum="0"/>)", false,
            "integers"},
        {"minimum above maximum",
            R"(<filter pack="int32" operation="boxblur" name="A" default="1" minimum="5" maximum="2"/>)",
            false, "minimum above maximum"},
        {"default above",
            R"(<filter pack="int32" operation="boxblur" name="A" default="99" minimum="0" maximum="7"/>)",
            true, "clamped"},
        {"a name of 64",
            "<filter pack=\"simple\" operation=\"emboss\" name=\"" + QByteArray(64, 'n') + "\"/>",
            true, nullptr},
    };
    for (const Case &test : cases) {
        QStringList warnings;
        const QByteArray bytes = document(
            "<filter pack=\"simple\" operation=\"sepia\" name=\"First\"/>\n" + test.row + "\n");
        const QList<FilterPackRow> rows
            = FilterPackFile::readBytes(bytes, QStringLiteral("test.xml"), &warnings);
        ASSERT_EQ(rows.size(), test.kept ? 2 : 1) << test.name;
        EXPECT_EQ(rows.at(0).name, QStringLiteral("First")) << test.name;
        // The number of warnings is asserted before at(0) is read. The text is matched only in
        // part, so the wording may change as long as the key word and the "name, line" form stay.
        if (test.warning) {
            ASSERT_EQ(warnings.size(), 1) << test.name;
            EXPECT_TRUE(warnings.at(0).contains(QLatin1String(test.warning)))
                << test.name << ": " << warnings.at(0).toStdString();
            EXPECT_TRUE(warnings.at(0).contains(QLatin1String("test.xml, line 4")))
                << test.name << ": " << warnings.at(0).toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << test.name;
        }
    }
    // The table looks at the warning of a clamp; this reads the value. A default of -3 in the
    // range 2 to 9 is raised to the minimum, 2.
    QStringList warnings;
    const QList<FilterPackRow> clamped = FilterPackFile::readBytes(
        document(
            R"(<filter pack="int32" operation="posterize" name="P" default="-3" minimum="2" maximum="9"/>)"),
        QStringLiteral("x"), &warnings);
    ASSERT_EQ(clamped.size(), 1);
    EXPECT_EQ(clamped.at(0).defaultValue, 2);
}

TEST(FilterPackFile, AtMost64RowsAreTaken)
{
    QByteArray rows;
    // The names run from F0 to F69, so the last of the 64 rows taken is F63.
    for (int i = 0; i < 70; ++i)
        rows += "<filter pack=\"simple\" operation=\"sepia\" name=\"F" + QByteArray::number(i)
            + "\"/>\n";
    QStringList warnings;
    const QList<FilterPackRow> read
        = FilterPackFile::readBytes(document(rows), QStringLiteral("many"), &warnings);
    ASSERT_EQ(read.size(), 64);
    EXPECT_EQ(read.last().name, QStringLiteral("F63"));
    // The six rows beyond the limit, F64 to F69, share a single warning.
    EXPECT_EQ(warnings.size(), 1);
}

TEST(FilterPackFile, WholeFilesThatCannotBeReadGiveNoRowsAndOneWarning)
{
    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("large.xml"));
    {
        // The inner block closes the file, which writes out what QFile still buffers, before any
        // case reads it.
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The 1048576 spaces alone make 1 MiB, and the 43 bytes that document() adds carry the
        // file just over it. It is well-formed XML, so its size is the only thing to refuse.
        file.write(document(QByteArray(1024 * 1024, ' ')));
    }
    // The root and eight nested elements make nine levels. All are closed again, so the text is
    // well-formed.
    QByteArray deep = "<filters>";
    for (int i = 0; i < 8; ++i)
        deep += "<g>";
    for (int i = 0; i < 8; ++i)
        deep += "</g>";
    // This row is valid and lies outside the deep part. The expected empty result thus means that
    // the nesting rejects the whole file, not just the elements within it.
    deep += "<filter pack=\"simple\" operation=\"sepia\" name=\"A\"/></filters>";
    struct Case
    {
        const char *name;
        // Lets one table hold calls of both readFile and readBytes. The lambdas capture the
        // folder, the path and the bytes by reference, so these must outlive the table.
        std::function<QList<FilterPackRow>(QStringList *)> read;
    };
    const QList<Case> cases = {
        {"missing",
            [&](QStringList *w) {
                return FilterPackFile::readFile(folder.filePath(QStringLiteral("none.xml")), w);
            }},
        {"over 1 MiB", [&](QStringList *w) { return FilterPackFile::readFile(large, w); }},
        {"nested 9 deep",
            [&](QStringList *w) {
                return FilterPackFile::readBytes(deep, QStringLiteral("d"), w);
            }},
        {"not well-formed",
            [&](QStringList *w) {
                // The text ends inside a tag, so the parser meets an error before any row is
                // complete.
                return FilterPackFile::readBytes("<filters><filter", QStringLiteral("m"), w);
            }},
    };
    for (const Case &test : cases) {
        QStringList warnings;
        EXPECT_TRUE(test.read(&warnings).isEmpty()) << test.name;
        EXPECT_EQ(warnings.size(), 1) << test.name;
    }
}
