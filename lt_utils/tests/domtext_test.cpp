// The direct writer of DOM documents: the same bytes as Qt's writer, or the document left to it.
#include "ltu_domtext.h"

#include <QDomDocument>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// Qt's writer through a text stream into bytes, as a project's text is written.
QByteArray streamed(const QDomDocument &document, int indent)
{
    QByteArray bytes;
    QTextStream stream(&bytes, QIODevice::WriteOnly);
    document.save(stream, indent);
    // The stream buffers its output; without the flush the end of the text could be missing from
    // the bytes returned.
    stream.flush();
    return bytes;
}

QDomDocument parsed(const QString &text)
{
    QDomDocument document;
    QString error;
    // Read with namespace processing off, so a prefix would stay a plain part of the name. A parse
    // error fails the test but still returns the document, as the function has to return a value.
    EXPECT_TRUE(document.setContent(text, false, &error)) << qPrintable(error);
    return document;
}

// A document as the program stores a graph: nested elements with several attributes, values and
// texts of every character the escaping treats apart.
QDomDocument stored()
{
    QDomDocument document(QStringLiteral("LathmereGraphNode"));
    QDomElement root = document.createElement(QStringLiteral("graph"));
    document.appendChild(root);
    root.setAttribute(QStringLiteral("name"), QStringLiteral("a \"big\" <red> & ]]> vase"));
    // Tab, line feed and carriage return inside a value: a reader would turn them into spaces if
    // they were written as they are.
    root.setAttribute(QStringLiteral("tabs"), QStringLiteral("a\tb\nc\rd"));
    root.setAttribute(QStringLiteral("apostrophe"), QStringLiteral("it's"));
    root.setAttribute(QStringLiteral("uid"), 42);
    root.setAttribute(QStringLiteral("empty"), QString());
    for (int i = 0; i < 3; ++i) {
        QDomElement node = document.createElement(QStringLiteral("node"));
        node.setAttribute(QStringLiteral("type"), QStringLiteral("box%1").arg(i));
        node.setAttribute(QStringLiteral("x"), 0.5 * i);
        QDomElement param = document.createElement(QStringLiteral("param"));
        // The last three characters take two, three and three bytes in UTF-8, so a writer that
        // counts characters as bytes would show up here.
        param.appendChild(document.createTextNode(
            QStringLiteral("text \"quoted\" <b> & ]]> \r\n\tend, caf\u00e9 \u20ac \u4e2d")));
        node.appendChild(param);
        node.appendChild(document.createElement(QStringLiteral("empty")));
        root.appendChild(node);
    }
    // Text before, between and after elements: white space added there would become part of the
    // content, so the line breaks and the indentation depend on the neighbouring nodes.
    QDomElement mixed = document.createElement(QStringLiteral("mixed"));
    mixed.appendChild(document.createTextNode(QStringLiteral("before ")));
    mixed.appendChild(document.createElement(QStringLiteral("inner")));
    mixed.appendChild(document.createTextNode(QStringLiteral(" after")));
    // The last dash would run into the dashes that close the comment.
    mixed.appendChild(document.createComment(QStringLiteral(" a comment ending -")));
    mixed.appendChild(document.createCDATASection(QStringLiteral("raw <&> data")));
    root.appendChild(mixed);
    // Begins with an element and ends with text, so the opening tag and the closing tag are laid
    // out differently.
    QDomElement ends = document.createElement(QStringLiteral("ends"));
    ends.appendChild(document.createElement(QStringLiteral("first")));
    ends.appendChild(document.createTextNode(QStringLiteral("last is text")));
    root.appendChild(ends);
    root.appendChild(document.createComment(QStringLiteral("between elements")));
    return document;
}

TEST(DomText, WritesTheBytesOfQtsWriter)
{
    const struct
    {
        const char *name;
        // Copies of a QDomDocument share one tree, so the table holds handles and not deep copies.
        QDomDocument document;
    } cases[] = {
        {"a stored graph", stored()},
        {"an empty document", QDomDocument()},
        {"an XML declaration naming UTF-8",
            parsed(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r a='1'/>"))},
        {"an XML declaration without encoding",
            parsed(QStringLiteral("<?xml version=\"1.0\"?><r><s>t</s></r>"))},
        {"processing instructions and comments around the element",
            parsed(QStringLiteral("<?pi some data?><!--c--><r/><!--d-->"))},
        {"deep nesting with text between",
            parsed(QStringLiteral("<a>x<b><c>y</c>z<d/></b><e/>w</a>"))},
        {"a document type of a name", parsed(QStringLiteral("<!DOCTYPE r><r/>"))},
        {"a document type after the declaration",
            parsed(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE r><!--c--><r/>"))},
        {"a document type with declarations, which Qt's reader does not keep",
            parsed(QStringLiteral("<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e \"x\">]><r/>"))},
        {"a text of line ends only",
            parsed(QStringLiteral("<a>\n</a>"))},
    };
    for (const auto &c : cases) {
        // For Qt's writer, -1 adds no white space at all and 0 breaks lines without indenting
        // them.
        for (const int indent : {-1, 0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << c.name << ", indent " << indent);
            // Five bytes already in the buffer: the writer must append after them, and mid(5)
            // below cuts them off again.
            QByteArray text("kept ");
            // Stops at the first refusal, since comparing the text of a document that was not
            // written would only add noise.
            ASSERT_TRUE(VAZevir::appendDocumentText(c.document, indent, text));
            EXPECT_EQ(text, "kept " + c.document.toByteArray(indent));
            EXPECT_EQ(text.mid(5), streamed(c.document, indent));
            EXPECT_EQ(VAZevir::documentText(c.document, indent), c.document.toByteArray(indent));
        }
    }
}

// A refusal has two sides: appendDocumentText returns false and leaves the buffer as it was, and
// documentText still delivers the text by falling back to Qt's writer.
TEST(DomText, LeavesWhatItDoesNotWriteToQt)
{
    // Built by calls, because parsed() would turn the prefixed names into plain ones without a
    // namespace.
    QDomDocument namespaced;
    QDomElement root = namespaced.createElementNS(QStringLiteral("urn:x"), QStringLiteral("x:r"));
    namespaced.appendChild(root);
    QDomDocument namespacedAttribute;
    QDomElement plain = namespacedAttribute.createElement(QStringLiteral("r"));
    plain.setAttributeNS(QStringLiteral("urn:x"), QStringLiteral("x:a"), QStringLiteral("1"));
    namespacedAttribute.appendChild(plain);
    QDomDocument reference;
    QDomElement holder = reference.createElement(QStringLiteral("r"));
    holder.appendChild(reference.createEntityReference(QStringLiteral("amp")));
    reference.appendChild(holder);
    QDomDocument surrogates;
    QDomElement named = surrogates.createElement(QStringLiteral("r"));
    // These four bytes are a single character beyond the 16-bit range, which QString holds as two
    // surrogates.
    named.setAttribute(QStringLiteral("name"), QString::fromUtf8("vase \xf0\x9f\x8f\xba"));
    surrogates.appendChild(named);
    QDomDocument surrogateText;
    QDomElement texted = surrogateText.createElement(QStringLiteral("r"));
    // Half of a pair, which has no valid form in UTF-8.
    texted.appendChild(surrogateText.createTextNode(QString(QChar(0xd800))));
    surrogateText.appendChild(texted);

    const struct
    {
        const char *name;
        QDomDocument document;
    } cases[] = {
        {"a namespaced element", namespaced},
        {"a namespaced attribute", namespacedAttribute},
        {"an entity reference", reference},
        {"a surrogate pair in a value", surrogates},
        {"a lone surrogate in a text", surrogateText},
        {"a document type with a system identifier",
            parsed(QStringLiteral("<!DOCTYPE r SYSTEM \"r.dtd\"><r/>"))},
        {"a document type with a public identifier",
            QDomImplementation().createDocument(QString(), QStringLiteral("r"),
                QDomImplementation().createDocumentType(
                    QStringLiteral("r"), QStringLiteral("-//x//r"), QStringLiteral("r.dtd")))},
        {"another encoding declared",
            parsed(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text("kept");
        // With room to spare, a writer could append a good part of the text in place before it
        // meets the node it can't write; that part has to be gone again when it returns.
        text.reserve(64);
        EXPECT_FALSE(VAZevir::appendDocumentText(c.document, 4, text));
        EXPECT_EQ(text, "kept");
        // The caller gets Qt's own bytes here and need not know which writer made them.
        EXPECT_EQ(VAZevir::documentText(c.document, 4), c.document.toByteArray(4));
    }
}

} // namespace
