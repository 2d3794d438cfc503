/*
 * Checks the XML value types from the bottom up: an ordered attribute list, a tag that adds a
 * name, text and namespace URI to it, and a stanza that nests tags into a tree. Attributes are
 * added by hand or taken from a QXmlStreamReader, and the tree is written through a
 * QXmlStreamWriter and compared as an exact string. Copies are changed along the way to show that
 * they share nothing with their source.
 */
#include "ltui_xmlstanza.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

TEST(XmlAttributes, FirstOfANameCountsAndMissingReadsEmpty)
{
    XmlTag tag;
    tag.addAttribute(QStringLiteral("id"), QStringLiteral("first"));
    tag.addAttribute(QStringLiteral("rgb"), QStringLiteral("#fff"));
    // The second "id" is stored too, which makes the count 3, but a lookup by name stops at the
    // first.
    tag.addAttribute(QStringLiteral("id"), QStringLiteral("second"));
    const XmlAttributes &attributes = tag.attrs();

    EXPECT_EQ(attributes.count(), 3);
    EXPECT_TRUE(attributes.has(QStringLiteral("id")));
    EXPECT_FALSE(attributes.has(QStringLiteral("ID")));
    EXPECT_EQ(attributes.attr(QStringLiteral("id")).value(), QStringLiteral("first"));
    // A missing attribute has an empty name as well, which tells it from one that is present with
    // an empty value.
    EXPECT_TRUE(attributes.attr(QStringLiteral("Id")).name().isEmpty());
    EXPECT_TRUE(attributes.attr(QStringLiteral("Id")).value().isEmpty());
    // Comparing an attribute with a string looks at its name, not its value.
    EXPECT_TRUE(attributes.at(1) == QStringLiteral("rgb"));
    EXPECT_FALSE(attributes.at(1) == QStringLiteral("#fff"));

    // The writable lookup of a missing name hands out a blank that is not one of the entries,
    // blank again at the next such call.
    XmlAttributes writable = attributes;
    writable.attr(QStringLiteral("missing")) = XmlAttribute(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(writable.attr(QStringLiteral("missing")).value().isEmpty());
    EXPECT_EQ(writable.count(), 3);
    // For a name that exists, the lookup gives the entry itself, so the assignment replaces it in
    // place.
    writable.attr(QStringLiteral("rgb")) = XmlAttribute(QStringLiteral("rgb"), QStringLiteral("#000"));
    EXPECT_EQ(writable.attr(QStringLiteral("rgb")).value(), QStringLiteral("#000"));
    EXPECT_EQ(attributes.attr(QStringLiteral("rgb")).value(), QStringLiteral("#fff"));
}

TEST(XmlTag, StreamAttributesByLocalNameAndClear)
{
    // The reader reports xmlns:p as a namespace declaration, not as an attribute, so two
    // attributes remain; p:id is stored as "id".
    QXmlStreamReader reader(QStringLiteral("<a xmlns:p='urn:p' p:id='1' rgb='2'/>"));
    // Skips the start of the document; the atEnd() test ends the loop if no element is ever found.
    while (!reader.isStartElement() && !reader.atEnd())
        reader.readNext();
    XmlTag tag(QStringLiteral("a"), QStringLiteral("text"), XmlAttributes());
    // Shows that setAtts() replaces the list: appending would give three entries.
    tag.addAttribute(QStringLiteral("old"), QStringLiteral("gone"));
    tag.setAtts(reader.attributes());
    ASSERT_EQ(tag.attrs().count(), 2);
    EXPECT_EQ(tag.attrs().at(0).name(), QStringLiteral("id"));
    EXPECT_EQ(tag.attrs().at(1).value(), QStringLiteral("2"));
    EXPECT_FALSE(tag.attrs().has(QStringLiteral("old")));

    tag.addText(QStringLiteral(" more"));
    EXPECT_EQ(tag.text(), QStringLiteral("text more"));
    tag.setUri(QStringLiteral("urn:x"));
    tag.clear();
    EXPECT_TRUE(tag.name().isEmpty());
    EXPECT_TRUE(tag.text().isEmpty());
    EXPECT_TRUE(tag.uri().isEmpty());
    EXPECT_TRUE(tag.attrs().isEmpty());
}

TEST(XmlStanza, ChildrenAndWriting)
{
    XmlStanza root(XmlTag(QStringLiteral("ltstyle"), QString(), XmlAttributes()));
    root.tag().setUri(QStringLiteral("urn:skin"));
    // addChild() returns the stored child, so what is added through group lands in the tree. It is
    // last used before root gets its second child.
    XmlStanza &group = root.addChild(XmlStanza(XmlTag(QStringLiteral("g"), QStringLiteral("t"), XmlAttributes())));
    group.tag().addAttribute(QStringLiteral("id"), QStringLiteral("G"));
    group.tag().addAttribute(QStringLiteral("b"), QStringLiteral("1"));
    group.addChild(XmlStanza(XmlTag(QStringLiteral("color"), QString(), XmlAttributes())));
    root.addChild(XmlStanza(XmlTag(QStringLiteral("bool"), QString(), XmlAttributes())));

    ASSERT_EQ(root.childs().count(), 2);
    EXPECT_EQ(root.child(0).childs().count(), 1);
    EXPECT_EQ(root.child(1).tag().name(), QStringLiteral("bool"));

    // A copy is independent of the original.
    XmlStanza copy = root;
    // Changes a nested child, so the check covers the whole tree and not just the top tag.
    copy.child(0).tag().setName(QStringLiteral("h"));
    EXPECT_EQ(root.child(0).tag().name(), QStringLiteral("g"));

    QString written;
    QXmlStreamWriter writer(&written);
    root.toXml(&writer);
    // Attributes keep the order in which they were added, text comes before child elements, and
    // only the tag with a URI gets an xmlns.
    EXPECT_EQ(written,
        QStringLiteral("<ltstyle xmlns=\"urn:skin\"><g id=\"G\" b=\"1\">t<color/></g><bool/></ltstyle>"));

    root.clear();
    EXPECT_TRUE(root.tag().name().isEmpty());
    EXPECT_TRUE(root.childs().isEmpty());
    EXPECT_EQ(copy.childs().count(), 2);
}
