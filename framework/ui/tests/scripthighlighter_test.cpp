// The script highlighter on a plain document: the formats of each block (as its layout holds
// them) and the block states, and saving and loading through a settings file in a temporary
// folder.

#include "ltui_scripthighlighter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <string>
#include <vector>

namespace {

// One run of characters carrying one of the highlighter's formats.
struct Span
{
    int start;
    int length;
    std::string format; // "keyword", "function", "quotation", "class", "comment"

    bool operator==(const Span &other) const
    {
        return start == other.start && length == other.length && format == other.format;
    }
};

// Lets GoogleTest print a failing span readably, for example [5+3 function]. It is found through
// Span's own namespace, so it has to stay beside the struct.
std::ostream &operator<<(std::ostream &out, const Span &span)
{
    return out << "[" << span.start << "+" << span.length << " " << span.format << "]";
}

// The name of the highlighter format equal to format, or "" for none.
std::string formatName(const LTScriptHighlighter &highlighter, const QTextCharFormat &format)
{
    if (format == highlighter.keywordFormat())
        return "keyword";
    if (format == highlighter.functionFormat())
        return "function";
    if (format == highlighter.quotationFormat())
        return "quotation";
    if (format == highlighter.classFormat())
        return "class";
    if (format == highlighter.commentFormat())
        return "comment";
    // A format that is set but equals none of the five becomes "other", which makes the comparison
    // fail instead of passing as unformatted text.
    return format.isEmpty() ? "" : "other";
}

// The block's characters grouped into runs of equal named formats (unformatted runs left out).
std::vector<Span> spansOf(const LTScriptHighlighter &highlighter, const QTextBlock &block)
{
    // length() counts the block separator too, so one is taken off; an empty block has length 1
    // and gives no spans.
    const int length = block.length() - 1;
    std::vector<std::string> perChar(static_cast<size_t>(length));
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        // Ranges are applied in the layout's order, so where two overlap the later one sets the
        // name. The second bound keeps a range that reaches past the text from writing outside
        // perChar.
        for (int i = range.start; i < range.start + range.length && i < length; ++i)
            perChar[static_cast<size_t>(i)] = formatName(highlighter, range.format);
    }
    std::vector<Span> spans;
    for (int i = 0; i < length; ++i) {
        const std::string &name = perChar[static_cast<size_t>(i)];
        if (name.empty())
            continue;
        // A run grows only when the format is the same and the character follows directly: in "1
        // 2" the first run ends at 0 + 1 = 1, so the digit at 2 starts a new one. Touching ranges
        // of one format merge into a single span.
        if (!spans.empty() && spans.back().format == name
            && spans.back().start + spans.back().length == i)
            ++spans.back().length;
        else
            spans.push_back({i, 1, name});
    }
    return spans;
}

struct BlockCase
{
    const char *name;
    QString text; // blocks separated by "\n"
    std::vector<std::vector<Span>> spans; // per block
    std::vector<int> states;              // per block
};

TEST(ScriptHighlighterTest, FormatsAndBlockStatesOfEachBlock)
{
    // In the first case the quotation run is 5 long although "ab" with its quotes takes 4: the
    // blank at 13 carries the format too, as after a match running to the last quote at 18 whose
    // tail the class format takes over from 14.
    const std::vector<BlockCase> cases = {
        // $ v 1 2 _ 3 4 5 _ " a b " _ # _ " c "
        // 0 1 2 3 4 5 6 7 8 9 ...            18
        {"variable, number, string, comment over a string",
            QStringLiteral("$v12 345 \"ab\" # \"c\""),
            {{{0, 4, "keyword"}, {5, 3, "function"}, {9, 5, "quotation"}, {14, 5, "class"}}},
            {0}},
        // "ab <?cd 5": section from 3 to the end; "x 7?>y 8": section 0..4, then the number 8.
        {"open section closed on the next line", QStringLiteral("ab <?cd 5\nx 7?>y 8\n9"),
            {{{3, 6, "comment"}}, {{0, 5, "comment"}, {7, 1, "function"}},
                {{0, 1, "function"}}},
            {1, 0, 0}},
        {"open section runs through a block without end", QStringLiteral("<?\nmid 4\n?>"),
            {{{0, 2, "comment"}}, {{0, 5, "comment"}}, {{0, 2, "comment"}}}, {1, 1, 0}},
        {"<?> is one closed section", QStringLiteral("<?>\n1"),
            {{{0, 3, "comment"}}, {{0, 1, "function"}}}, {0, 0}},
        // < ? a ? > _ 1 _ < ? b  ?  >
        // 0 1 2 3 4 5 6 7 8 9 10 11 12
        {"two sections on one line", QStringLiteral("<?a?> 1 <?b?>"),
            {{{0, 5, "comment"}, {6, 1, "function"}, {8, 5, "comment"}}}, {0}},
        {"a lone dollar is a variable", QStringLiteral("$ 7"),
            {{{0, 1, "keyword"}, {2, 1, "function"}}}, {0}},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        // Declared after the document, so it is destroyed before the document it is attached to.
        // Each case gets a fresh pair, so no block state carries over from the case before.
        LTScriptHighlighter highlighter(&document);
        document.setPlainText(c.text);
        // The first highlighting after attaching is deferred to the event loop; run it now.
        highlighter.rehighlight();
        // Fatal, because the loop below uses the block number as an index into the expected
        // vectors.
        ASSERT_EQ(document.blockCount(), static_cast<int>(c.spans.size()));
        int index = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(spansOf(highlighter, block), c.spans[static_cast<size_t>(index)]);
            // A block whose state was never set reads -1, so an expected 0 also proves that the
            // highlighter stored a state for it.
            EXPECT_EQ(block.userState(), c.states[static_cast<size_t>(index)]);
        }
    }
}

TEST(ScriptHighlighterTest, DefaultFormatsAndFont)
{
    QTextDocument document;
    LTScriptHighlighter highlighter(&document);
    // family() gives the requested name, not the font the system picked for it, so this holds on
    // machines without that font.
    EXPECT_EQ(highlighter.font().family(), QStringLiteral("Monaco"));
    EXPECT_EQ(highlighter.font().pointSize(), 12);
    EXPECT_FALSE(highlighter.font().italic());

    struct FormatCase
    {
        const char *name;
        QTextCharFormat format;
        QColor foreground; // invalid: unset
        QColor background;
        int weight;
        bool italic;
    };
    const std::vector<FormatCase> cases = {
        {"text", highlighter.textFormat(), QColor(0, 0, 0), QColor(), 50, false},
        {"selection", highlighter.selectionFormat(), QColor(0x7a, 0x83, 0x86),
            QColor(0x46, 0x46, 0x49), 50, false},
        {"keyword", highlighter.keywordFormat(), QColor(), QColor(), 75, true},
        {"quotation", highlighter.quotationFormat(), QColor(0x80, 0, 0), QColor(), 50, false},
        {"class", highlighter.classFormat(), QColor(0x8c, 0, 0x8c), QColor(), 50, false},
        {"comment", highlighter.commentFormat(), QColor(), QColor(0x90, 0x90, 0x94), 50, false},
        {"function", highlighter.functionFormat(), QColor(0, 0, 0x80), QColor(), 50, false},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.format.hasProperty(QTextFormat::ForegroundBrush), c.foreground.isValid());
        EXPECT_EQ(c.format.hasProperty(QTextFormat::BackgroundBrush), c.background.isValid());
        // Skipped for an unset colour: QBrush(QColor()) is a solid brush and would not equal the
        // NoBrush that an unset property reads as.
        if (c.foreground.isValid()) {
            EXPECT_EQ(c.format.foreground(), QBrush(c.foreground));
        }
        if (c.background.isValid()) {
            EXPECT_EQ(c.format.background(), QBrush(c.background));
        }
        EXPECT_EQ(c.format.fontWeight(), c.weight);
        EXPECT_EQ(c.format.fontItalic(), c.italic);
    }
}

TEST(ScriptHighlighterTest, CopyTextCharFormatTakesOnlyFourProperties)
{
    QTextCharFormat source;
    source.setForeground(QBrush(QColor(1, 2, 3)));
    source.setBackground(QBrush(QColor(4, 5, 6)));
    // 63 differs from both weights the default formats use, 50 and 75, so it can only have come
    // from source.
    source.setFontWeight(63);
    source.setFontItalic(true);
    source.setFontUnderline(true);
    QTextCharFormat target;
    // Set beforehand to show that the copy writes into the existing target instead of replacing
    // it: the size of 30 is still there afterwards.
    target.setFontPointSize(30);
    LTScriptHighlighter::copyTextCharFormat(target, source);
    EXPECT_EQ(target.foreground(), QBrush(QColor(1, 2, 3)));
    EXPECT_EQ(target.background(), QBrush(QColor(4, 5, 6)));
    EXPECT_EQ(target.fontWeight(), 63);
    EXPECT_TRUE(target.fontItalic());
    EXPECT_FALSE(target.fontUnderline());
    EXPECT_EQ(target.fontPointSize(), 30.0);
}

// Points the application's default settings at a fresh file in a temporary folder.
class ScriptHighlighterSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_organization = QCoreApplication::organizationName();
        m_application = QCoreApplication::applicationName();
        // QSettings() without arguments picks its store by these two names, so they are set before
        // the first one here is constructed.
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("ScriptHighlighterTest"));
        // setPath does not affect QSettings objects that already exist, so it comes before the
        // clear below, which constructs one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings().clear();
    }
    void TearDown() override
    {
        // Has to come before the names are restored: a QSettings() made afterwards would open the
        // store of the previous names and clear that one.
        QSettings().clear();
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }

    // A format with the four kept properties and one that loading drops.
    static QTextCharFormat storedFormat(int red)
    {
        // red tells the formats of several keys apart, while the fixed parts 1, 2 and 3, 4 tell
        // foreground from background, so a mix-up of either kind shows.
        QTextCharFormat format;
        format.setForeground(QBrush(QColor(red, 1, 2)));
        format.setBackground(QBrush(QColor(red, 3, 4)));
        format.setFontWeight(75);
        format.setFontItalic(true);
        format.setFontUnderline(true);
        return format;
    }

    QTemporaryDir m_folder;
    QString m_organization;
    QString m_application;
};

TEST_F(ScriptHighlighterSettingsTest, WithoutFontKeyNothingIsLoaded)
{
    // Stored as the base class QTextFormat, for which QVariant has a built-in type. No font key is
    // written, and loadFromSettings then leaves this format unread.
    QSettings().setValue(QStringLiteral("LTScriptHighlighter::keywordFormat"),
        QVariant::fromValue<QTextFormat>(storedFormat(200)));
    QTextDocument document;
    LTScriptHighlighter highlighter(&document);
    highlighter.loadFromSettings();
    // The stored format has weight 75 and italic just like the default, so the missing foreground
    // is what tells the two apart.
    EXPECT_FALSE(highlighter.keywordFormat().hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(highlighter.keywordFormat().fontWeight(), 75);
    EXPECT_TRUE(highlighter.keywordFormat().fontItalic());
    EXPECT_EQ(highlighter.font().family(), QStringLiteral("Monaco"));
}

TEST_F(ScriptHighlighterSettingsTest, LoadKeepsFourPropertiesAndRebuildsRules)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("LTScriptHighlighter::font"),
            QVariant::fromValue(QFont(QStringLiteral("Courier"), 9)));
        settings.setValue(QStringLiteral("LTScriptHighlighter::keywordFormat"),
            QVariant::fromValue<QTextFormat>(storedFormat(200)));
    }
    QTextDocument document;
    LTScriptHighlighter highlighter(&document);
    highlighter.loadFromSettings();

    EXPECT_EQ(highlighter.font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(highlighter.font().pointSize(), 9);
    const QTextCharFormat keyword = highlighter.keywordFormat();
    EXPECT_EQ(keyword.foreground(), QBrush(QColor(200, 1, 2)));
    EXPECT_EQ(keyword.background(), QBrush(QColor(200, 3, 4)));
    EXPECT_EQ(keyword.fontWeight(), 75);
    EXPECT_TRUE(keyword.fontItalic());
    // Stored underlined, so false here shows that the load takes over the four properties and not
    // the whole format.
    EXPECT_FALSE(keyword.fontUnderline());

    // A missing format key reads as an empty format: empty brushes, weight 50, not italic.
    const QTextCharFormat quotation = highlighter.quotationFormat();
    // The default quotation format has a foreground, so this shows that a missing key overwrites
    // the default once the font key is present. Checking the style holds for an absent brush and
    // an empty one alike.
    EXPECT_EQ(quotation.foreground().style(), Qt::NoBrush);
    EXPECT_EQ(quotation.background().style(), Qt::NoBrush);
    EXPECT_EQ(quotation.fontWeight(), 50);
    EXPECT_FALSE(quotation.fontItalic());

    // The rules now carry the loaded format.
    document.setPlainText(QStringLiteral("$a"));
    highlighter.rehighlight();
    const QTextBlock block = document.begin();
    ASSERT_FALSE(block.layout()->formats().isEmpty());
    EXPECT_EQ(block.layout()->formats().first().format.foreground(),
        QBrush(QColor(200, 1, 2)));
}

TEST_F(ScriptHighlighterSettingsTest, SaveThenLoadKeepsEveryFormatAndTheFont)
{
    // A highlighter with non-default values (loaded), saved, and read back by a fresh one.
    {
        QSettings settings;
        settings.setValue(QStringLiteral("LTScriptHighlighter::font"),
            QVariant::fromValue(QFont(QStringLiteral("Courier"), 9)));
        const char *keys[] = {"textFormat", "selectionFormat", "keywordFormat",
            "quotationFormat", "classFormat", "commentFormat", "functionFormat"};
        // red goes up by 10 per key, from 10 for textFormat to 70 for functionFormat. The pairs
        // below have to keep the same order, since their loop counts the same way.
        int red = 10;
        for (const char *key : keys) {
            settings.setValue(QStringLiteral("LTScriptHighlighter::") + QLatin1String(key),
                QVariant::fromValue<QTextFormat>(storedFormat(red)));
            red += 10;
        }
    }
    QTextDocument firstDocument;
    LTScriptHighlighter first(&firstDocument);
    first.loadFromSettings();
    // Removes the values written by hand, so the second highlighter can only find what
    // saveToSettings stores.
    QSettings().clear();
    first.saveToSettings();

    QTextDocument secondDocument;
    LTScriptHighlighter second(&secondDocument);
    second.loadFromSettings();
    EXPECT_EQ(second.font(), first.font());
    EXPECT_EQ(second.font().family(), QStringLiteral("Courier"));
    const std::vector<std::pair<QTextCharFormat, QTextCharFormat>> pairs = {
        {first.textFormat(), second.textFormat()},
        {first.selectionFormat(), second.selectionFormat()},
        {first.keywordFormat(), second.keywordFormat()},
        {first.quotationFormat(), second.quotationFormat()},
        {first.classFormat(), second.classFormat()},
        {first.commentFormat(), second.commentFormat()},
        {first.functionFormat(), second.functionFormat()},
    };
    int red = 10;
    for (const auto &pair : pairs) {
        SCOPED_TRACE(red);
        // Compared with fixed numbers as well as with first, since two highlighters that had both
        // kept their defaults would be equal too. For keywordFormat, third in the list, red is 30.
        EXPECT_EQ(pair.second.foreground(), QBrush(QColor(red, 1, 2)));
        EXPECT_EQ(pair.second.background(), QBrush(QColor(red, 3, 4)));
        EXPECT_EQ(pair.second.fontWeight(), 75);
        EXPECT_TRUE(pair.second.fontItalic());
        EXPECT_EQ(pair.first, pair.second);
        red += 10;
    }
}

TEST_F(ScriptHighlighterSettingsTest, AssignmentCopiesFontAndFormatsAndKeepsDocument)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("LTScriptHighlighter::font"),
            QVariant::fromValue(QFont(QStringLiteral("Courier"), 9)));
        settings.setValue(QStringLiteral("LTScriptHighlighter::functionFormat"),
            QVariant::fromValue<QTextFormat>(storedFormat(90)));
    }
    QTextDocument sourceDocument;
    LTScriptHighlighter source(&sourceDocument);
    source.loadFromSettings();
    QTextDocument targetDocument;
    LTScriptHighlighter target(&targetDocument);
    target = source;
    EXPECT_EQ(target.document(), &targetDocument);
    EXPECT_EQ(target.font(), source.font());
    EXPECT_EQ(target.functionFormat(), source.functionFormat());
    // source read an empty text format for the missing key while target started with a black
    // foreground, so equality here needs a real copy.
    EXPECT_EQ(target.textFormat(), source.textFormat());
    // The copied format drives the number rule.
    targetDocument.setPlainText(QStringLiteral("5"));
    target.rehighlight();
    ASSERT_FALSE(targetDocument.begin().layout()->formats().isEmpty());
    // With its default function format target would show (0, 0, 128) here, so red 90 proves that
    // the assignment reached the rules and not just the getters.
    EXPECT_EQ(targetDocument.begin().layout()->formats().first().format.foreground(),
        QBrush(QColor(90, 1, 2)));
}

} // namespace
