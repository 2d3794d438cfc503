/*
 * Runs LTStyleParser over small XML descriptions and checks what it leaves behind: the returned
 * flag, the error text and the keys and values in an LTStyleConfig. The tables of Case rows go
 * through check, which gives each row an empty store, lets loadFiles write the row's files and
 * load styles.xml, then compares the results. The remaining tests drive the parser directly,
 * because they need raw file contents, the element tree, a second load, the program's own store or
 * a tree built without a file. Files have to be written before the load that reads them.
 */
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"

#include "skintestsupport.h"

#include <QColor>
#include <QPair>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

namespace {

using Files = QVector<QPair<QString, QByteArray>>;
using Colours = QVector<QPair<QString, QString>>;

// One load of "styles.xml" from a scratch folder holding the given descriptions (bodies inside
// the document element); the outcome, the error text and the store as filled.
struct Outcome
{
    bool loaded = false;
    QString error;
};

// Fills the caller's store instead of returning one, so the caller can also look at what was
// stored before a failed load stopped. The outcome holds copies of the flag and text, because the
// parser and the scratch folder both end with this function.
Outcome loadFiles(const Files &files, bool tolerant, LTStyleConfig &store)
{
    // Has to outlive the load below: styles.xml and the files it includes are opened by name while
    // the parser runs.
    ScratchFolder folder;
    for (const auto &file : files)
        folder.writeDescription(file.first, file.second);
    LTStyleParser parser;
    Outcome outcome;
    // The name is fixed, so a row whose files have no styles.xml entry would test a missing file
    // and nothing else.
    outcome.loaded = parser.load(QStringLiteral("styles.xml"), store, tolerant);
    outcome.error = parser.errorText();
    return outcome;
}

// One table row: the input files, the mode, and what the load should leave. Rows are filled by
// position and the two flags stand side by side, tolerant first and loaded second. So "false,
// true" is a strict load that succeeds, and "true, false" a tolerant load that still fails.
struct Case
{
    const char *what;
    Files files;
    bool tolerant;
    bool loaded;
    // Compared as a whole, not as a beginning. An empty value therefore demands an empty error
    // text, which some failing loads also give, such as an include of a missing file.
    QString error;
    // The names are in #AARRGGBB form, so rgb='#010203' in a description is expected as
    // "#ff010203", with full opacity in front.
    Colours colours;   // key and the colour name stored under it
    // Keys that must not exist after the load. They rule out other ways of joining ids, for
    // instance ".A" for a colour A inside a group without id. Only listed keys are checked, so an
    // unexpected extra key goes unnoticed unless it is named here.
    QStringList absent;
};

// Uses EXPECT rather than ASSERT, so one wrong value does not hide the other differences of the
// row, and the rows after it still run.
void check(const Case &c)
{
    // Puts the row's description into each failure message; without it a failure would show only
    // this shared code and not the row.
    SCOPED_TRACE(c.what);
    // A new store for each row, so rows can reuse ids such as "a" or "c" without seeing each
    // other's values.
    LTStyleConfig store;
    const Outcome outcome = loadFiles(c.files, c.tolerant, store);
    EXPECT_EQ(outcome.loaded, c.loaded);
    EXPECT_EQ(outcome.error, c.error);
    for (const auto &colour : c.colours) {
        // Presence is checked apart from the value, so a missing key is reported as missing and
        // not just as a wrong colour.
        EXPECT_TRUE(store.containsValue(colour.first)) << colour.first.toStdString();
        EXPECT_EQ(store.value<QColor>(colour.first).name(QColor::HexArgb), colour.second)
            << colour.first.toStdString();
    }
    for (const QString &key : c.absent)
        EXPECT_FALSE(store.containsValue(key)) << key.toStdString();
}

QString styles() { return QStringLiteral("styles.xml"); }

} // namespace

// Keys join the nested ids with dots; a missing id leaves the enclosing key as it is.
TEST(StyleParser, KeyGrammar)
{
    // Each row pairs the expected key with the near misses. Ids X, Y and Z nested give "X.Y.Z",
    // while "X", "X.Y", "Y.Z" and "Z" must stay absent, so groups store nothing themselves and no
    // shorter key is made. The joining dot is added without looking at the id: group G with id
    // '.c' gives "G" + "." + ".c" = "G..c". A value without id gets no dot at all, hence "X" and
    // not "X.".
    const Case cases[] = {
        {"a group without id is transparent",
            {{styles(), "<group><color id='A' rgb='#010203'/></group>"}}, false, true, {},
            {{"A", "#ff010203"}}, {".A", "group"}},
        {"nested groups with ids",
            {{styles(), "<g id='X'><g id='Y'><color id='Z' rgb='#010203'/></g></g>"}}, false, true,
            {}, {{"X.Y.Z", "#ff010203"}}, {"X", "X.Y", "Y.Z", "Z"}},
        {"a value without id is stored under the group's key, the later one wins",
            {{styles(), "<g id='X'><color rgb='#010203'/><color rgb='#040506'/></g>"}}, false, true,
            {}, {{"X", "#ff040506"}}, {"X."}},
        {"a top-level value without id is stored under the empty key",
            {{styles(), "<color rgb='#010203'/>"}}, false, true, {}, {{"", "#ff010203"}}, {}},
        {"an id with dots makes a deeper key, empty segments unchecked",
            {{styles(), "<g id='G'><color id='a.b' rgb='#010203'/><color id='.c' rgb='#040506'/></g>"}},
            false, true, {}, {{"G.a.b", "#ff010203"}, {"G..c", "#ff040506"}}, {}},
        {"a tag differing in case from a value tag is a group",
            {{styles(), "<Color id='G' rgb='#010203'><color id='c' rgb='#040506'/></Color>"}}, false,
            true, {}, {{"G.c", "#ff040506"}}, {"G"}},
        {"a namespace prefix makes a value tag a group",
            {{styles(), "<x:color xmlns:x='urn:x' id='G' rgb='#010203'><color id='c' rgb='#040506'/>"
                        "</x:color>"}},
            false, true, {}, {{"G.c", "#ff040506"}}, {"G"}},
        {"the document element's name and attributes are not read",
            {{styles(), "<other id='R'><color id='c' rgb='#010203'/></other>"}}, false, true, {},
            {{"R.c", "#ff010203"}}, {}},
        {"text and unread attributes change nothing",
            {{styles(), "text<g id='G' colour='red'>more<color id='c' rgb='#010203' width='3'>x</color></g>"}},
            false, true, {}, {{"G.c", "#ff010203"}}, {}},
        {"ids are case-sensitive and not trimmed",
            {{styles(), "<color id='Key' rgb='#010203'/><color id='key' rgb='#040506'/>"
                        "<color id=' key' rgb='#070809'/>"}},
            false, true, {}, {{"Key", "#ff010203"}, {"key", "#ff040506"}, {" key", "#ff070809"}}, {}},
        {"a later definition replaces an earlier one",
            {{styles(), "<color id='a' rgb='#010203'/><g id='x'/><color id='a' rgb='#040506'/>"}}, false,
            true, {}, {{"a", "#ff040506"}}, {}},
    };
    for (const Case &c : cases)
        check(c);
}

// A link names a complete key that must already be defined; it copies the value of the moment.
TEST(StyleParser, Links)
{
    // A link is looked up under exactly the text of its attribute. Inside group G, defined='a'
    // looks for "a" while the store holds "G.a", so it fails, and the message quotes 'a' and not
    // the full key. A copy is not tied to its source: base is #102030 when copy is made, and
    // changing base to #405060 later leaves copy at #102030. The attribute outranks the tag, so
    // the include row never opens missing.xml, and the children of a linking element are not
    // walked.
    const Case cases[] = {
        {"a link inside a group is a complete key",
            {{styles(), "<color id='base' rgb='#102030'/><g id='G'><color id='c' defined='base'/></g>"}},
            false, true, {}, {{"G.c", "#ff102030"}}, {}},
        {"a link is not relative to its group",
            {{styles(), "<g id='G'><color id='a' rgb='#102030'/><color id='b' defined='a'/></g>"}}, false,
            false, "Link to predefined variable 'a', but not found", {{"G.a", "#ff102030"}}, {"G.b"}},
        {"a link to a key defined later fails, naming the attribute's value",
            {{styles(), "<pen id='p' defined='later.key'/><color id='later.key' rgb='#102030'/>"}}, false,
            false, "Link to predefined variable 'later.key', but not found", {}, {"p", "later.key"}},
        {"a link fails in tolerant mode too",
            {{styles(), "<color id='p' defined='nowhere'/>"}}, true, false,
            "Link to predefined variable 'nowhere', but not found", {}, {"p"}},
        {"the link copies the value of its moment",
            {{styles(), "<color id='base' rgb='#102030'/><color id='copy' defined='base'/>"
                        "<color id='base' rgb='#405060'/>"}},
            false, true, {}, {{"copy", "#ff102030"}, {"base", "#ff405060"}}, {}},
        {"the tag name of a link is ignored, even include",
            {{styles(), "<color id='base' rgb='#102030'/><include id='x' defined='base' filepath='missing.xml'/>"
                        "<anything id='y' defined='base'><color id='z' rgb='#000000'/></anything>"}},
            false, true, {}, {{"x", "#ff102030"}, {"y", "#ff102030"}}, {"y.z", "z"}},
        {"a link's other attributes and children are ignored",
            {{styles(), "<color id='base' rgb='#102030'/><color id='c' defined='base' rgb='#ffffff' type='bogus'/>"}},
            false, true, {}, {{"c", "#ff102030"}}, {}},
        {"an empty defined is no link",
            {{styles(), "<color id='c' defined='' rgb='#102030'/>"}}, false, true, {}, {{"c", "#ff102030"}}, {}},
        {"values stored before a failure stay",
            {{styles(), "<color id='a' rgb='#102030'/><color id='b' defined='none'/><color id='c' rgb='#000000'/>"}},
            false, false, "Link to predefined variable 'none', but not found", {{"a", "#ff102030"}},
            {"b", "c"}},
    };
    for (const Case &c : cases)
        check(c);
}

// Includes read the last path component from the current folder, keyed from the top level, with
// the includer's tolerant setting.
TEST(StyleParser, Includes)
{
    // Shared by several rows. Its colour must appear as plain "inner" wherever the include stands,
    // even inside group G.
    const QByteArray inner = "<color id='inner' rgb='#010203'/>";
    // Order decides between files as it does within one. In the replacement row, a goes from
    // #000001 to the include's #0000aa, while b goes from #0000bb to #000002 after it. The path
    // row puts white in sub/dir/inner.xml and #010203 in inner.xml, so the colour tells which file
    // was read. Tolerant mode skips an include without a usable filepath, but a file that cannot
    // be read fails in both modes. In the row that includes one file twice, the second include
    // turns white back into #010203, so the file takes effect again.
    const Case cases[] = {
        {"an include inside a group is keyed from the top level",
            {{styles(), "<g id='G'><include id='I' filepath='inner.xml'/></g>"}, {"inner.xml", inner}},
            false, true, {}, {{"inner", "#ff010203"}}, {"G.inner", "G.I.inner", "I.inner"}},
        {"only the file name of the path counts",
            {{styles(), "<include filepath='sub/dir/inner.xml'/>"}, {"inner.xml", inner},
                {"sub/dir/inner.xml", "<color id='inner' rgb='#ffffff'/>"}},
            false, true, {}, {{"inner", "#ff010203"}}, {}},
        {"definitions after an include replace it, and it replaces earlier ones",
            {{styles(), "<color id='a' rgb='#000001'/><include filepath='inner.xml'/><color id='b' rgb='#000002'/>"},
                {"inner.xml", "<color id='a' rgb='#0000aa'/><color id='b' rgb='#0000bb'/>"}},
            false, true, {}, {{"a", "#ff0000aa"}, {"b", "#ff000002"}}, {}},
        {"links reach keys of the includer and of earlier includes",
            {{styles(), "<color id='outer' rgb='#0a0b0c'/><include filepath='inner.xml'/>"
                        "<color id='back' defined='fromInner'/>"},
                {"inner.xml", "<color id='fromInner' defined='outer'/>"}},
            false, true, {}, {{"fromInner", "#ff0a0b0c"}, {"back", "#ff0a0b0c"}}, {}},
        {"an include without filepath fails strictly",
            {{styles(), "<color id='a' rgb='#010203'/><include/><color id='b' rgb='#010203'/>"}}, false,
            false, "Tag 'include' required an attribute 'filepath'.", {{"a", "#ff010203"}}, {"b"}},
        {"an include with an empty filepath is skipped when tolerant",
            {{styles(), "<include filepath=''/><color id='b' rgb='#010203'/>"}}, true, true, {},
            {{"b", "#ff010203"}}, {}},
        {"a missing included file fails with an empty text, tolerant or not",
            {{styles(), "<include filepath='missing.xml'/><color id='b' rgb='#010203'/>"}}, true, false,
            {}, {}, {"b"}},
        {"an include of a folder fails",
            {{styles(), "<include filepath='..'/>"}}, false, false, {}, {}, {}},
        {"the included file's error becomes the includer's",
            {{styles(), "<include filepath='inner.xml'/>"}, {"inner.xml", "<color id='x' defined='nope'/>"}},
            false, false, "Link to predefined variable 'nope', but not found", {}, {"x"}},
        {"an included file is read strictly when the includer is",
            {{styles(), "<include filepath='inner.xml'/>"},
                {"inner.xml", "<size id='s' width='0' height='0'/>"}},
            false, false, "Error parsing tag 'size'", {}, {"s"}},
        {"an included file is read tolerantly when the includer is",
            {{styles(), "<include filepath='inner.xml'/><color id='after' rgb='#010203'/>"},
                {"inner.xml", "<size id='s' width='0' height='0'/><include/>"}},
            true, true, {}, {{"after", "#ff010203"}}, {"s"}},
        {"one file included twice in sequence is no cycle",
            {{styles(), "<include filepath='inner.xml'/><color id='inner' rgb='#ffffff'/>"
                        "<include filepath='inner.xml'/>"},
                {"inner.xml", inner}},
            false, true, {}, {{"inner", "#ff010203"}}, {}},
        {"two descriptions including a third is no cycle",
            {{styles(), "<include filepath='a.xml'/><include filepath='b.xml'/>"},
                {"a.xml", "<include filepath='inner.xml'/>"}, {"b.xml", "<include filepath='inner.xml'/>"},
                {"inner.xml", inner}},
            false, true, {}, {{"inner", "#ff010203"}}, {}},
    };
    for (const Case &c : cases)
        check(c);
}

// A description that includes itself, directly or through others, fails the load naming it, in
// either mode, instead of recursing without end.
TEST(StyleParser, IncludeCyclesFail)
{
    // The check concerns descriptions still being read, not all those read so far; the repeated
    // includes in the test above therefore pass. It compares file names after the folder part is
    // dropped, so '../elsewhere/styles.xml' counts as styles.xml. The message names the
    // description that is reached again, not the one the load began with: styles.xml, a.xml, b.xml
    // and then a.xml reports 'a.xml'. Values stored on the way, such as b, remain.
    const Case cases[] = {
        {"a description including itself",
            {{styles(), "<color id='a' rgb='#010203'/><include filepath='styles.xml'/>"}}, false, false,
            "Include cycle: 'styles.xml' is already being read", {{"a", "#ff010203"}}, {}},
        {"including itself through a folder path",
            {{styles(), "<include filepath='../elsewhere/styles.xml'/>"}}, true, false,
            "Include cycle: 'styles.xml' is already being read", {}, {}},
        {"a cycle through two descriptions",
            {{styles(), "<include filepath='a.xml'/>"}, {"a.xml", "<include filepath='b.xml'/>"},
                {"b.xml", "<color id='b' rgb='#010203'/><include filepath='a.xml'/>"}},
            false, false, "Include cycle: 'a.xml' is already being read", {{"b", "#ff010203"}}, {}},
        {"a cycle back to the first description, tolerant",
            {{styles(), "<include filepath='a.xml'/>"}, {"a.xml", "<g id='g'><include filepath='styles.xml'/></g>"}},
            true, false, "Include cycle: 'styles.xml' is already being read", {}, {}},
    };
    for (const Case &c : cases)
        check(c);
}

// A value element whose value is null fails a strict load and is skipped by a tolerant one.
TEST(StyleParser, NullValuesStrictAndTolerant)
{
    // Both size rows start by storing a colour under "s", which shows that a null value neither
    // overwrites nor removes what the key held. They part ways afterwards: the strict load stops,
    // so "t" is absent, while the tolerant one goes on and stores it. The last row lines up seven
    // unusable elements before a good colour, so "ok" is reached only if every one of them is
    // skipped.
    const Case cases[] = {
        {"strict: a 0 by 0 size fails, earlier values stay",
            {{styles(), "<color id='s' rgb='#010203'/><size id='s' width='0' height='0'/><color id='t' rgb='#010203'/>"}},
            false, false, "Error parsing tag 'size'", {{"s", "#ff010203"}}, {"t"}},
        {"tolerant: the key keeps what it held",
            {{styles(), "<color id='s' rgb='#010203'/><size id='s' width='0' height='0'/><color id='t' rgb='#040506'/>"}},
            true, true, {}, {{"s", "#ff010203"}, {"t", "#ff040506"}}, {}},
        {"strict: the error names the tag",
            {{styles(), "<g id='g'><bool id='b' value='maybe'/></g>"}}, false, false, "Error parsing tag 'bool'",
            {}, {"g.b"}},
        {"tolerant: every null tag is skipped",
            {{styles(), "<prefix id='p'/><size id='s' width='1'/><color id='c' type='rgb' rgb='#fff'/>"
                        "<pen id='e' rgb='#fff' style='Dash'/><linear_gradient id='l'><stop/></linear_gradient>"
                        "<image id='i' name='none.png'/><bool id='b' value='y'/><color id='ok' rgb='#010203'/>"}},
            true, true, {}, {{"ok", "#ff010203"}}, {"p", "s", "c", "e", "l", "i", "b"}},
    };
    for (const Case &c : cases)
        check(c);
}

// The reader's own failures: the file, the XML and the nesting.
TEST(StyleParser, ReaderFailures)
{
    // Separate from Case because these inputs must reach the file exactly as written; loadFiles
    // would wrap them in a document element and so hide an empty file or a second root.
    struct ReadCase
    {
        const char *what;
        // Null and empty differ here: QByteArray() is null and leaves the file unwritten, while
        // QByteArray("") is empty but not null and writes a file of zero bytes.
        QByteArray contents;   // written as styles.xml unless null
        // Only the beginning is compared, which leaves the reader's own wording and some of the
        // columns open. An empty value stands for an error text that must be empty.
        QString errorStart;
    };
    // One level more than the limit, counting the first <g> as the document element.
    QByteArray deep;
    for (int i = 0; i < LTStyleParser::MAX_NESTING + 1; ++i)
        deep += "<g>";
    // The closing tags keep the document well formed, so its depth is the only reason left for it
    // to fail.
    for (int i = 0; i < LTStyleParser::MAX_NESTING + 1; ++i)
        deep += "</g>";
    const ReadCase cases[] = {
        {"no such file", QByteArray(), QString()},
        {"an empty file", QByteArray(""), QStringLiteral("Fatal error [line 1, column 0]: ")},
        {"an unclosed element", QByteArray("<ltstyle>\n<g id='a'>\n</ltstyle>"),
            QStringLiteral("Fatal error [line 3, column ")},
        {"two document elements", QByteArray("<ltstyle/><ltstyle/>"), QStringLiteral("Fatal error [line 1, column ")},
        {"elements nested too deep", deep, QStringLiteral("Fatal error [line 1, column ")},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        if (!c.contents.isNull())
            folder.write(styles(), c.contents);
        LTStyleConfig store;
        LTStyleParser parser;
        // Loaded in tolerant mode on purpose: tolerance covers unusable elements, not a file that
        // cannot be read as XML.
        EXPECT_FALSE(parser.load(styles(), store, true));
        // Needs its own branch, since every text starts with an empty string and startsWith would
        // accept any message.
        if (c.errorStart.isEmpty()) {
            EXPECT_TRUE(parser.errorText().isEmpty()) << parser.errorText().toStdString();
        } else {
            EXPECT_TRUE(parser.errorText().startsWith(c.errorStart)) << parser.errorText().toStdString();
        }
    }
}

// Nesting up to the limit still reads, and builds the keys of every level.
TEST(StyleParser, NestingUpToTheLimitReads)
{
    // The document element plus MAX_NESTING - 1 groups, the innermost holding the colour.
    QByteArray body;
    QString key;
    // The document element, MAX_NESTING - 2 groups and the colour element itself add up to exactly
    // MAX_NESTING levels. With a limit of 5, that would be 1 + 3 + 1.
    for (int i = 0; i < LTStyleParser::MAX_NESTING - 2; ++i) {
        body += "<g id='g'>";
        // Builds the expected key next to the XML. The first group adds "g" and later ones ".g",
        // so three groups give "g.g.g", and the colour is then looked up as "g.g.g.c".
        key += key.isEmpty() ? QStringLiteral("g") : QStringLiteral(".g");
    }
    body += "<color id='c' rgb='#010203'/>";
    for (int i = 0; i < LTStyleParser::MAX_NESTING - 2; ++i)
        body += "</g>";
    LTStyleConfig store;
    const Outcome outcome = loadFiles({{styles(), body}}, false, store);
    EXPECT_TRUE(outcome.loaded) << outcome.error.toStdString();
    EXPECT_EQ(store.value<QColor>(key + QStringLiteral(".c")), QColor(1, 2, 3));
}

// The tree of the last description read, and a parser that loads again.
TEST(StyleParser, BuildsTheTreeAndLoadsAgain)
{
    ScratchFolder folder;
    // Written raw, not through writeDescription, because the test reads an attribute of the
    // document element itself.
    folder.write(styles(),
        "<ltstyle version='2'>\n"
        "  <g id='G' a='1' b='2'><color id='c' rgb='#010203'/></g>\n"
        "  <x:pen xmlns:x='urn:skin' x:id='p'/>\n"
        "</ltstyle>\n");
    folder.writeDescription(QStringLiteral("second.xml"), "<color id='second' rgb='#040506'/>");
    LTStyleConfig store;
    LTStyleParser parser;
    // The state is 0 before any load and 2 after a successful one.
    EXPECT_EQ(parser.readingState(), 0);
    // The file was written as styles.xml, so the folder in this path has to be ignored, just as in
    // an include. ASSERT, because the tree checks below make no sense after a failed load.
    ASSERT_TRUE(parser.load(QStringLiteral("folder/styles.xml"), store, false)) << parser.errorText().toStdString();
    EXPECT_EQ(parser.readingState(), 2);

    // This reference and those taken from it belong to the tree of the first load. After the
    // second load the test asks for root() again instead of reusing them.
    const XmlStanza &root = parser.root();
    EXPECT_EQ(root.tag().name(), LTStyleParser::TAG_ROOT);
    EXPECT_EQ(root.tag().attrs().attr(QStringLiteral("version")).value(), QStringLiteral("2"));
    // Two children only: the line breaks and spaces between the elements make no nodes.
    ASSERT_EQ(root.childs().count(), 2);
    const XmlStanza &group = root.child(0);
    EXPECT_EQ(group.tag().name(), QStringLiteral("g"));
    // Attributes keep the order of the document: id, a and b at positions 0, 1 and 2.
    ASSERT_EQ(group.tag().attrs().count(), 3);
    EXPECT_EQ(group.tag().attrs().at(1).name(), QStringLiteral("a"));
    EXPECT_EQ(group.tag().attrs().at(2).value(), QStringLiteral("2"));
    ASSERT_EQ(group.childs().count(), 1);
    EXPECT_EQ(group.child(0).tag().name(), QStringLiteral("color"));
    // Qualified names as written, the namespace URI beside them.
    const XmlStanza &pen = root.child(1);
    EXPECT_EQ(pen.tag().name(), QStringLiteral("x:pen"));
    EXPECT_EQ(pen.tag().uri(), QStringLiteral("urn:skin"));
    EXPECT_TRUE(pen.tag().attrs().has(QStringLiteral("x:id")));
    EXPECT_FALSE(pen.tag().attrs().has(QStringLiteral("id")));
    EXPECT_TRUE(store.containsValue(QStringLiteral("G.c")));
    // Two things prevent this key: the prefixed tag is a group and not a pen, and x:id does not
    // count as an id.
    EXPECT_FALSE(store.containsValue(QStringLiteral("p")));

    // Uses the same parser and store. The tree is replaced, so the root now has one child, but the
    // store is only added to: "second" joins "G.c", which keeps its value.
    ASSERT_TRUE(parser.load(QStringLiteral("second.xml"), store, false));
    EXPECT_EQ(parser.root().childs().count(), 1);
    EXPECT_EQ(store.value<QColor>(QStringLiteral("second")), QColor(4, 5, 6));
    EXPECT_EQ(store.value<QColor>(QStringLiteral("G.c")), QColor(1, 2, 3));
}

// The program's store is filled through initialize.
TEST(StyleParser, InitializeFillsTheProgramsStore)
{
    ScratchFolder folder;
    // This store belongs to the program and not to the test, so what is put here can outlast it.
    // The group's distinctive id keeps the key apart from others.
    folder.writeDescription(styles(), "<g id='styleParserTest'><bool id='initialized' value='yes'/></g>");
    LTStyleParser parser;
    ASSERT_TRUE(LTStyleConfig::initialize(QStringLiteral("skin_any/styles.xml"), &parser, false));
    // Reads the value by key alone, without being given a store, which shows that initialize
    // filled the one such lookups use.
    EXPECT_TRUE(LTStyleValue<bool>(QStringLiteral("styleParserTest.initialized")));
    EXPECT_FALSE(LTStyleConfig::initialize(QStringLiteral("skin_any/absent.xml"), &parser, false));
}

// A walk of a tree built by hand, without a load before it, still knows the value tags.
TEST(StyleParser, WalksAHandBuiltTree)
{
    // Stands for the document element. It has no id, and the prefix handed to parse below takes
    // the place of an enclosing key.
    XmlStanza root;
    XmlStanza group(XmlTag(QStringLiteral("g"), QString(), XmlAttributes()));
    group.tag().addAttribute(QStringLiteral("id"), QStringLiteral("inner"));
    XmlStanza size(XmlTag(QStringLiteral("size"), QString(), XmlAttributes()));
    size.tag().addAttribute(QStringLiteral("id"), QStringLiteral("s"));
    size.tag().addAttribute(QStringLiteral("width"), QStringLiteral("3"));
    size.tag().addAttribute(QStringLiteral("height"), QStringLiteral("4"));
    // Built from the inside out: each element has its attributes and children before it is added,
    // so the tree is complete even if addChild takes a copy.
    group.addChild(size);
    root.addChild(group);

    LTStyleConfig store;
    LTStyleParser parser;
    ASSERT_TRUE(parser.parse(root, QStringLiteral("outer"), store));
    // The prefix comes first, then the group, then the value: "outer" + "inner" + "s". The width
    // and height attributes are read into one QSize and get no keys of their own.
    EXPECT_EQ(store.value<QSize>(QStringLiteral("outer.inner.s")), QSize(3, 4));
    EXPECT_FALSE(store.containsValue(QStringLiteral("outer.inner.s.width")));
}

// A null parser has to come back as an ordinary false, like a failed load, and must not be used.
TEST(StyleParser, InitializeWithoutParserFails)
{
    EXPECT_FALSE(LTStyleConfig::initialize(QStringLiteral("styles.xml"), nullptr, false));
}
