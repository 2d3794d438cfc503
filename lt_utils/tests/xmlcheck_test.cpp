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
