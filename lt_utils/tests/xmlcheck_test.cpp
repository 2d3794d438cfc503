// The look at an XML text before the document reader gets it: nesting depth and what the
// streaming reader cannot read.
#include "ltu_xmlcheck.h"
#include "warningcollectingtest.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QByteArray nested(int depth, const QByteArray &prolog = QByteArray())
{
    return prolog + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

TEST(XmlNestingWithin, RefusesDeepOrUnreadableTexts)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool within;
    } cases[] = {
        {"at the bound", nested(8), true},
        {"one level deeper", nested(9), false},
        {"siblings do not add up", QByteArray("<r>") + nested(7).repeated(50) + "</r>", true},
        {"a document type and text", "<!DOCTYPE r>\n<r>text<b/></r>", true},
        {"truncated", "<r><b>", false},
        {"two document elements", "<r/><r/>", false},
        {"an unknown encoding hides the nesting",
            nested(100000, "<?xml version=\"1.0\" encoding=\"bogus\"?>"), false},
        {"no bytes", QByteArray(), false},
        {"entities declared",
            "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><r>&b;</r>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_EQ(VAZevir::xmlNestingWithin(c.bytes, 8, &reason), c.within);
        EXPECT_EQ(reason.isEmpty(), c.within) << reason.toStdString();
    }
}

// The check gives the streaming reader's verdict and reason for the text in both forms.
void expectStreamedVerdict(const QByteArray &bytes, int maximumDepth)
{
    QString expectedReason;
    const bool expected = VAZevir::xmlNestingWithinByReader(bytes, maximumDepth, &expectedReason);
    QString reason;
    EXPECT_EQ(VAZevir::xmlNestingWithin(bytes, maximumDepth, &reason), expected)
        << bytes.toStdString() << "\n"
        << expectedReason.toStdString();
    EXPECT_EQ(reason, expected ? QString() : expectedReason) << bytes.toStdString();

    const QString text = QString::fromLatin1(bytes);
    QString expectedTextReason;
    const bool expectedText = VAZevir::xmlNestingWithinByReader(text, maximumDepth, &expectedTextReason);
    QString textReason;
    EXPECT_EQ(VAZevir::xmlNestingWithin(text, maximumDepth, &textReason), expectedText)
        << bytes.toStdString() << "\n"
        << expectedTextReason.toStdString();
    EXPECT_EQ(textReason, expectedText ? QString() : expectedTextReason) << bytes.toStdString();
}

// A copy buffer as the program writes it: a document type, nested elements with attributes in
// both quotes, references, empty elements, text and white space around all.
const char plainGraph[] = "<!DOCTYPE LathmereGraphNode>\n"
                          "<graph>\n"
                          "    <nodes>\n"
                          "        <benchnode uid=\"2\" name='a &amp; b &lt;c&gt;'>\n"
                          "            <paramset name=\"main\" active=\"1\">\n"
                          "                <param name=\"size\" value0=\"1\" min = \"0\"/>\n"
                          "                <text>x &gt; y &quot;&apos; -_.</text>\n"
                          "            </paramset >\n"
                          "        </benchnode>\n"
                          "    </nodes>\r\n"
                          "    <connections><c\tfrom=\"2\"\r\nto=\"3\" /></connections>\n"
                          "</graph>\n";

// Texts the check reads in one quick look and texts just outside what that look accepts: each
// gets the verdict and reason of the streaming reader's whole pass.
TEST(XmlNestingWithin, GivesTheStreamingReadersVerdict)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        int maximumDepth;
    } cases[] = {
        {"a copy buffer", plainGraph, 5},
        {"a copy buffer one level beyond the bound", plainGraph, 4},
        {"an empty element at the bound", "<a><a><a/></a></a>", 3},
        {"an empty element beyond the bound", "<a><a><a/></a></a>", 2},
        {"no bound", "<a/>", 0},
        {"a negative bound", "<a/>", -1},
        {"no document type", "<r a=\"1\" b='2'>t</r>", 8},
        {"white space before the document", " <r/>", 8},
        {"an XML declaration", "<?xml version=\"1.0\"?><r/>", 8},
        {"a bogus encoding", "<?xml version=\"1.0\" encoding=\"bogus\"?><r/>", 8},
        {"a comment", "<r><!-- c --></r>", 8},
        {"a double hyphen in a comment", "<r><!-- a -- b --></r>", 8},
        {"CDATA", "<r><![CDATA[<x>]]></r>", 8},
        {"a processing instruction", "<r><?pi x?></r>", 8},
        {"a character reference", "<r>&#65;&#x42;</r>", 8},
        {"a character reference to NUL", "<r>&#0;</r>", 8},
        {"an unknown entity", "<r>&nbsp;</r>", 8},
        {"a bare ampersand", "<r>a & b</r>", 8},
        {"a bare ampersand in a value", "<r a=\"&\"/>", 8},
        {"an unterminated reference", "<r>&amp</r>", 8},
        {"a less-than sign in a value", "<r a=\"<\"/>", 8},
        {"a greater-than sign in a value", "<r a=\">\"/>", 8},
        {"a closing bracket sequence in text", "<r>]]></r>", 8},
        {"a closing bracket in a value", "<r a=\"]]>\"/>", 8},
        {"an empty document element", "<r a=\"1\"/>\n", 8},
        {"a duplicate attribute", "<r a=\"1\" a=\"2\"/>", 8},
        {"a duplicate attribute inside", "<r><b a='1' a='1'></b></r>", 8},
        {"a duplicate attribute among many", "<r><b a1=\"1\" a2=\"2\" a3=\"3\" a2=\"4\"/></r>", 8},
        {"attributes without white space between", "<r a=\"1\"b=\"2\"/>", 8},
        {"an attribute without a value", "<r a/>", 8},
        {"an unquoted value", "<r a=1/>", 8},
        {"mixed quotes", "<r a=\"1'/>", 8},
        {"an unclosed value", "<r a=\"1/>", 8},
        {"a prefixed name", "<p:r/>", 8},
        {"a declared prefix", "<p:r xmlns:p=\"urn:x\"/>", 8},
        {"a default namespace", "<r xmlns=\"urn:x\"/>", 8},
        {"an element named xml", "<xmlr/>", 8},
        {"a name starting with a digit", "<1r/>", 8},
        {"a name starting with a hyphen", "<-r/>", 8},
        {"white space after the opening bracket", "< r/>", 8},
        {"white space inside an empty element's end", "<r/ >", 8},
        {"a mismatched end tag", "<r><b></c></r>", 8},
        {"an end tag of a longer name", "<r><b></bb></r>", 8},
        {"an end tag with an attribute", "<r></r a=\"1\">", 8},
        {"an end tag before any start", "</r>", 8},
        {"truncated in a tag", "<r><b a=\"1\"", 8},
        {"truncated in text", "<r>text", 8},
        {"text after the document", "<r/>x", 8},
        {"a second document element", "<r/><r/>", 8},
        {"text before the document", "x<r/>", 8},
        {"a control character", "<r>\x01</r>", 8},
        {"a delete character", "<r>\x7f</r>", 8},
        {"a NUL", QByteArray("<r>\0</r>", 8), 8},
        {"a byte beyond ASCII", "<r>\xc3\xa9</r>", 8},
        {"a broken UTF-8 sequence", "<r>\xc3</r>", 8},
        {"a document type alone", "<!DOCTYPE r>", 8},
        {"a document type without a name", "<!DOCTYPE><r/>", 8},
        {"a document type without white space", "<!DOCTYPEr><r/>", 8},
        {"a document type with an external identifier", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", 8},
        {"a document type declaring entities", "<!DOCTYPE r [<!ENTITY a \"x\">]><r>&a;</r>", 8},
        {"two document types", "<!DOCTYPE r><!DOCTYPE r><r/>", 8},
        {"white space only", " \n", 8},
        {"nothing", QByteArray(), 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectStreamedVerdict(c.bytes, c.maximumDepth);
    }
}

// Every text one edit away from a copy buffer (a character removed, replaced or put before it)
// gets the streaming reader's verdict: the quick look must never accept what that pass refuses.
TEST(XmlNestingWithin, TextsOneEditFromACopyBufferGetTheStreamingReadersVerdict)
{
    const QByteArray plain(plainGraph);
    const QByteArray replacements("<>&\"'/=! ]:?;x1-\t\x01\xe9");
    for (int i = 0; i <= plain.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < plain.size())
            expectStreamedVerdict(QByteArray(plain).remove(i, 1), 5);
        for (const char replacement : replacements) {
            if (i < plain.size())
                expectStreamedVerdict(QByteArray(plain).replace(i, 1, &replacement, 1), 5);
            expectStreamedVerdict(QByteArray(plain).insert(i, replacement), 5);
        }
        if (HasFailure())
            return;
    }
}

// The guarded reader: a refused or malformed text reads nothing into the document and changes
// nothing in it, and the warning names where the text came from and why.
class ReadOutsideXml : public WarningCollectingTest
{ };

TEST_F(ReadOutsideXml, RefusedTextsLeaveTheDocumentAsItWas)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reasonPart;
    } cases[] = {
        // 200,000 levels: the document reader alone runs out of stack at about 5,000.
        {"deep nesting", nested(200000), "nested deeper than 2000"},
        {"one level beyond the bound", nested(VAZevir::OutsideXmlDepth + 1), "nested deeper"},
        {"malformed", "<r><b></r>", "not well-formed XML (line 1"},
        {"entities", "<!DOCTYPE r [<!ENTITY a \"aa\">]><r>&a;</r>", "declares entities"},
        {"empty", QByteArray(), "not well-formed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        warnings().clear();
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QByteArray("<kept a=\"1\"/>")));
        // A caller that takes the reason words its own message.
        QString reason;
        EXPECT_FALSE(VAZevir::readOutsideXml(document, c.bytes, QStringLiteral("scene.ovp"), &reason));
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart))) << reason.toStdString();
        // The reader of a few elements refuses the same texts for the same reasons.
        QString elementsReason;
        EXPECT_FALSE(VAZevir::readOutsideXmlElements(
            document, c.bytes, QStringLiteral("b"), QStringLiteral("scene.ovp"), &elementsReason));
        EXPECT_EQ(elementsReason, reason);
        EXPECT_TRUE(warnings().isEmpty());
        // Else the warning says it.
        EXPECT_FALSE(VAZevir::readOutsideXml(document, c.bytes, QStringLiteral("scene.ovp")));
        EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("kept"));
        EXPECT_EQ(document.documentElement().attribute(QStringLiteral("a")), QStringLiteral("1"));
        ASSERT_EQ(warnings().size(), 1);
        EXPECT_TRUE(warnings().at(0).contains(QLatin1String("scene.ovp"))) << warnings().at(0).toStdString();
        EXPECT_TRUE(warnings().at(0).contains(reason)) << warnings().at(0).toStdString();
    }
}

TEST_F(ReadOutsideXml, ReadsTextsWithinTheBoundInBothForms)
{
    const QByteArray bytes = nested(VAZevir::OutsideXmlDepth);
    QDomDocument fromBytes;
    EXPECT_TRUE(VAZevir::readOutsideXml(fromBytes, bytes, QStringLiteral("bytes")));
    EXPECT_EQ(fromBytes.documentElement().tagName(), QStringLiteral("a"));

    // Characters keep what a byte form in another encoding could not: the declaration is not
    // read, as QDomDocument does for text.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\u20ac</r>");
    QDomDocument fromText;
    EXPECT_TRUE(VAZevir::readOutsideXml(fromText, text, QStringLiteral("text")));
    EXPECT_EQ(fromText.documentElement().text(), QString(QChar(0x20ac)));
    EXPECT_FALSE(VAZevir::readOutsideXml(
        fromText, QString::fromLatin1(nested(VAZevir::OutsideXmlDepth + 1)), QStringLiteral("text")));
    EXPECT_EQ(fromText.documentElement().tagName(), QStringLiteral("r"));
    EXPECT_TRUE(warnings().size() == 1);
}

// The elements a reader of a few elements gets are those the document reader gives, as they
// stand: attributes, text, CDATA, comments, white space, elements of that name inside others.
TEST_F(ReadOutsideXml, AFewElementsReadAsTheWholeDocumentHoldsThem)
{
    const QByteArray bytes = "<!DOCTYPE g>\n<graph num=\"2\">\n"
                             "  <nodes>\n"
                             "    <graph><template name=\"inner\"><v a=\"1\"/></template></graph>\n"
                             "    <other><x/></other>\n"
                             "  </nodes>\n"
                             "  <template name=\"outer\" note=\"a &amp; b\">\n"
                             "    <!-- a comment -->\n"
                             "    <text>  a &lt; b &#x20ac;  </text><blank>  \n </blank>\n"
                             "    <data><![CDATA[<raw>]]></data><?pi data?>\n"
                             "    <template name=\"nested\"/>\n"
                             "  </template>\n"
                             "</graph>\n";
    const QString tag = QStringLiteral("template");
    QDomDocument whole;
    ASSERT_TRUE(VAZevir::readOutsideXml(whole, bytes, QStringLiteral("whole")));
    QDomDocument few;
    ASSERT_TRUE(VAZevir::readOutsideXmlElements(few, bytes, tag, QStringLiteral("few")));

    const QDomElement root = few.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("graph"));
    EXPECT_FALSE(root.hasAttributes());
    const QDomNodeList expected = whole.documentElement().elementsByTagName(tag);
    const QDomNodeList got = root.elementsByTagName(tag);
    ASSERT_EQ(expected.count(), 3);
    ASSERT_EQ(got.count(), expected.count());
    const auto written = [](const QDomNode &node) {
        QString text;
        QTextStream stream(&text);
        node.save(stream, 0);
        return text;
    };
    for (int i = 0; i < got.count(); ++i)
        EXPECT_EQ(written(got.at(i)), written(expected.at(i)));
    // Only the two outermost ones are the root's children.
    EXPECT_EQ(root.childNodes().count(), 2);
    EXPECT_TRUE(warnings().isEmpty());
}

} // namespace
