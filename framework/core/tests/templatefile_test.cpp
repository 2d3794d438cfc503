// The "template" element and template files: the text encoding, what the writer puts into the
// element, what the reader makes of hand-written elements (old names, missing values, numbers in
// place of texts, hostile icons), and a whole template file written through a node graph's store
// callback and read back.

#include "ltf_adjective.h"
#include "ltf_template.h"

#include "lton_nodegraph.h"
#include "ltu_params.h"
#include "ltu_params_numgroup.h"
#include "ltu_vector.h"
#include "ltu_xmlcheck.h"
#include "ltui_paths.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using LTOVNodes::OVNodeGraph;

namespace {

// The first element below document's root named tag (the root itself when it has that name).
QDomElement firstElement(const QDomDocument &document, const QString &tag)
{
    // elementsByTagName searches the descendants of an element and leaves out the element itself,
    // so a template that is the root of its document has to be caught here first.
    if (document.documentElement().tagName() == tag)
        return document.documentElement();
    // With no match the list is empty, at(0) gives a null node and toElement turns that into a
    // null element. Reading an attribute of a null element just yields an empty string, which is
    // why callers check isNull before they compare.
    return document.documentElement().elementsByTagName(tag).at(0).toElement();
}

// The template element that store writes for tmpl, as a document of its own.
QDomDocument storedElement(LTTemplate &tmpl, int nodeId = 0)
{
    // The document is returned by value but shares its tree, so the caller has to keep it for as
    // long as it uses elements taken from it.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("graph"));
    document.appendChild(root);
    // store appends its element to the parent it is given and takes the template by non-const
    // reference: it also changes the template, clearing the texts of instance modes that are not
    // in use.
    tmpl.store(document, root, nodeId);
    return document;
}

QDomDocument parse(const QString &xml)
{
    // EXPECT is used because ASSERT contains a plain return, which does not compile in a function
    // that returns a value. After a parse failure the caller therefore goes on with an empty
    // document.
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml)) << xml.toStdString();
    return document;
}

QString b64(const char *text)
{
    // The expected value comes from the same encoder that the writer uses, so a comparison with
    // b64 shows which text was written but not that its encoding is right. The literals such as
    // "//5hAGIAYwA=" pin the encoding itself.
    return LTTemplate::toBase64(QString::fromUtf8(text));
}

QString pngBase64(int width, int height)
{
    // Icons travel as plain Base64 of the PNG bytes, without the UTF-16 step that texts go
    // through, so toBase64 of LTTemplate cannot be used for them.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The file is closed and flushed when the QFile goes out of scope, so a test may read it as
    // soon as this returns. A failed ASSERT leaves only this helper, not the test that called it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A free-standing float group of three values, as the reader creates them.
VAZevir::NumGroupParameter<float> *newFloatParameter(float a, float b, float c)
{
    // The group has three values and a range of -100 to 100, so the values that the round-trip
    // test passes in (2, 0.5 and -3) all lie inside it.
    auto *parameter = new VAZevir::NumGroupParameter<float>(QStringLiteral("size"),
        QStringLiteral("Size"), nullptr, nullptr, 3, -100.0f, 100.0f, 1.0f, false, 1);
    const float values[3] = {a, b, c};
    parameter->setValues(values, 3, true);
    return parameter;
}

} // namespace

// --- Text encoding -------------------------------------------------------------------------------

TEST(TemplateBase64, EncodesUtf16LittleEndianWithByteOrderMark)
{
    // An empty text still encodes to the two bytes of the mark: 111111 111111 1110, padded with
    // two zero bits, gives '/', '/' and '4', then one '='. A written empty text can thus be told
    // from an attribute that is not there at all.
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        // FF FE: "//4=".
        {QString(), QStringLiteral("//4=")},
        // FF FE 61 00 | 62 00 63 00: "//5h" "AGIA" "YwA=".
        {QStringLiteral("abc"), QStringLiteral("//5hAGIAYwA=")},
        // FF FE E9 | 00: 111111 111111 111011 101001 = "//7p", then "AA==".
        {QString(QChar(0x00E9)), QStringLiteral("//7pAA==")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LTTemplate::toBase64(c.text), c.expected) << c.text.toStdString();
}

TEST(TemplateBase64, DecodesByteOrderMarkAndUnmarkedLittleEndian)
{
    // The mark decides the byte order and is not part of the result. Without one the bytes are
    // taken as little-endian, so 61 00 reads as 'a'. Both "//4=" and a string with no characters
    // decode to an empty text.
    struct Case {
        QString encoded;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("//4="), QString()},
        {QStringLiteral("//5hAGIAYwA="), QStringLiteral("abc")},
        // No mark: 61 00 62 | 00 63 00, little-endian.
        {QStringLiteral("YQBiAGMA"), QStringLiteral("abc")},
        // FE FF 00 | 61 00 62 | 00 63: big-endian after its mark.
        {QStringLiteral("/v8AYQBiAGM="), QStringLiteral("abc")},
        // Line breaks and spaces are outside the alphabet and skipped.
        {QStringLiteral("//5h\nAGIA YwA="), QStringLiteral("abc")},
        {QStringLiteral("//7pAA=="), QString(QChar(0x00E9))},
        {QString(), QString()},
    };
    // The encoded form goes into the failure message because the decoded text is the same "abc" in
    // several rows and would not tell which one failed.
    for (const Case &c : cases)
        EXPECT_EQ(LTTemplate::fromBase64(c.encoded), c.expected) << c.encoded.toStdString();
}

// --- Writing -------------------------------------------------------------------------------------

TEST(TemplateStore, WritesNumbersAsPlainDecimalAndTextsAsBase64)
{
    // The path is handed to the constructor but nothing is loaded, so what store writes comes from
    // the setters below and from the constructor's defaults.
    LTTemplate tmpl(QStringLiteral("unused.xml"));
    tmpl.setName(QStringLiteral("abc"));
    tmpl.setIconQuality(3);
    // The values sit on both sides of the points where %g changes form. An exponent of 6 reaches
    // the precision of 6 digits and 1.0e6 becomes "1e+06"; an exponent below -4 does the same and
    // 1.0e-6 becomes "1e-06". 12.25 stays plain.
    tmpl.setIconPosition(VAZevir::Point(0.5f, 12.25f, 1.0e6f));
    tmpl.setIconLooksAt(VAZevir::Point(-2.0f, 0.0f, 1.0e-6f));
    tmpl.setIconUpDirection(VAZevir::Point(0.0f, 1.0f, 0.0f));
    tmpl.setIconViewAngle(45.5f);
    tmpl.setPositionModifier(2);
    tmpl.setEmbeddedPosition(-1);

    // The node id is not a field of the template. It is passed to store and comes out as the
    // "nodeid" attribute, here 7.
    const QDomDocument document = storedElement(tmpl, 7);
    const QDomElement element = firstElement(document, QStringLiteral("template"));
    ASSERT_FALSE(element.isNull());
    EXPECT_EQ(element.parentNode().toElement().tagName(), QStringLiteral("graph"));

    struct Case {
        const char *attribute;
        QString expected;
    };
    // The rows mix fields set above with fields left alone. "description" was never set and still
    // appears, as the bare mark "//4=", and both instance modes appear as "0".
    const Case cases[] = {
        {"name", QStringLiteral("//5hAGIAYwA=")},
        // Constructor defaults travel as texts: "Component", "Now", "00.001".
        {"type", b64("Component")},
        {"timeTo", b64("Now")},
        {"version", b64("00.001")},
        {"description", QStringLiteral("//4=")},
        {"iconQuality", QStringLiteral("3")},
        // %g with 6 significant digits.
        {"iconPositionX", QStringLiteral("0.5")},
        {"iconPositionY", QStringLiteral("12.25")},
        {"iconPositionZ", QStringLiteral("1e+06")},
        {"iconLooksAtX", QStringLiteral("-2")},
        {"iconLooksAtY", QStringLiteral("0")},
        {"iconLooksAtZ", QStringLiteral("1e-06")},
        {"iconUpDirectionY", QStringLiteral("1")},
        {"iconViewAngle", QStringLiteral("45.5")},
        {"positionModifier", QStringLiteral("2")},
        {"embeddedPosition", QStringLiteral("-1")},
        {"instanceTextMode", QStringLiteral("0")},
        {"instanceScriptMode", QStringLiteral("0")},
        {"nodeid", QStringLiteral("7")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(element.attribute(QString::fromLatin1(c.attribute)), c.expected) << c.attribute;

    // Written only when there is something to write.
    for (const char *absent : {"iconData", "materialIconData", "useInstanceBuilderXML",
             "instanceBuilderXML", "interfaces", "defaultTextScriptMode", "defaultScript"})
        EXPECT_FALSE(element.hasAttribute(QString::fromLatin1(absent))) << absent;
}

// A text and a script each have a mode of their own. With the mode at none, the writer puts an
// empty text in the file and also empties the field in the template, so a caller that needs the
// text must set the mode before it stores.
TEST(TemplateStore, TextsOfUnusedInstanceModesAreWrittenEmptyAndCleared)
{
    struct Case {
        LTTemplate::LTInstanceTextMode textMode;
        LTTemplate::LTInstanceScriptMode scriptMode;
        bool textKept;
        bool scriptKept;
    };
    // The rows switch the two modes independently: neither, text alone, script alone, both. A
    // writer that looked at the wrong mode would fail in the second or third row.
    const Case cases[] = {
        {LTTemplate::TextModeNone, LTTemplate::ScriptModeNone, false, false},
        {LTTemplate::TextModeCreate, LTTemplate::ScriptModeNone, true, false},
        {LTTemplate::TextModeNone, LTTemplate::ScriptModeModify, false, true},
        {LTTemplate::TextModeModify, LTTemplate::ScriptModeCreate, true, true},
    };
    for (const Case &c : cases) {
        // The braces are needed. LTTemplate tmpl(QString()) would declare a function named tmpl
        // instead of creating a template.
        LTTemplate tmpl {QString()};
        tmpl.setInstanceTextMode(c.textMode);
        tmpl.setInstanceScriptMode(c.scriptMode);
        // Both texts are set in every row, whatever the modes are, so that a missing text
        // afterwards can only be the work of store.
        tmpl.setInstanceText(QStringLiteral("abc"));
        tmpl.setInstanceScript(QStringLiteral("abc"));
        const QDomDocument document = storedElement(tmpl);
        const QDomElement element = firstElement(document, QStringLiteral("template"));
        // An unused text is written as the encoded empty text and not left out, so the attribute
        // is there in all four rows.
        const QString written = c.textKept ? QStringLiteral("//5hAGIAYwA=") : QStringLiteral("//4=");
        const QString script = c.scriptKept ? QStringLiteral("//5hAGIAYwA=") : QStringLiteral("//4=");
        EXPECT_EQ(element.attribute(QStringLiteral("instanceText")), written);
        EXPECT_EQ(element.attribute(QStringLiteral("instanceScript")), script);
        // toInt also gives 0 for an attribute that is missing. That the mode really is written as
        // "0" is checked by the first TemplateStore test, which compares the string.
        EXPECT_EQ(element.attribute(QStringLiteral("instanceTextMode")).toInt(), int(c.textMode));
        EXPECT_EQ(
            element.attribute(QStringLiteral("instanceScriptMode")).toInt(), int(c.scriptMode));
        // These look at the template after store has run, not at the element. In the first row
        // both getters return an empty text although "abc" was set a few lines earlier.
        EXPECT_EQ(tmpl.instanceText(), c.textKept ? QStringLiteral("abc") : QString());
        EXPECT_EQ(tmpl.instanceScript(), c.scriptKept ? QStringLiteral("abc") : QString());
    }
}

TEST(TemplateStore, BuilderInterfacesAndVariablesAreWrittenInTheirForms)
{
    LTTemplate tmpl {QString()};
    tmpl.setUseInstanceBuilderXML(true);
    tmpl.setInstanceBuilderXML(QStringLiteral("abc"));
    tmpl.addInterface(QStringLiteral("Seat"));
    tmpl.addInterface(QStringLiteral("Leg"));
    // "b" is set before "a" so that the order found in the file comes from sorting by name and not
    // from the order of the calls.
    tmpl.setVariableValue(QStringLiteral("b"), 2.5);
    tmpl.setVariableValue(QStringLiteral("a"), QStringLiteral("red"));

    const QDomDocument document = storedElement(tmpl);
    const QDomElement element = firstElement(document, QStringLiteral("template"));
    EXPECT_EQ(element.attribute(QStringLiteral("useInstanceBuilderXML")), QStringLiteral("1"));
    EXPECT_EQ(element.attribute(QStringLiteral("instanceBuilderXML")), QStringLiteral("//5hAGIAYwA="));
    // The names are joined with "::" and encoded as one text. The reader splits at the same
    // separator, so a name that contains "::" would come back as two.
    EXPECT_EQ(element.attribute(QStringLiteral("interfaces")), b64("Seat::Leg"));

    // Ascending names; values always as texts.
    const QDomNodeList variables = element.elementsByTagName(QStringLiteral("variable"));
    // The count has to be an ASSERT because the lines below index both entries.
    ASSERT_EQ(variables.count(), 2);
    EXPECT_EQ(variables.at(0).toElement().attribute(QStringLiteral("name")), b64("a"));
    EXPECT_EQ(variables.at(0).toElement().attribute(QStringLiteral("value")), b64("red"));
    EXPECT_EQ(variables.at(1).toElement().attribute(QStringLiteral("name")), b64("b"));
    // The number 2.5 is turned into text and then encoded, so after loading it is the text "2.5"
    // and no longer a double. Only an element with a bare value="2.5" gives a double back.
    EXPECT_EQ(variables.at(1).toElement().attribute(QStringLiteral("value")), b64("2.5"));
}

TEST(TemplateStore, AttributeValuesByTypeWithoutRunTimePointers)
{
    LTTemplate tmpl {QString()};
    // A new adjective already holds one attribute, of type 0 and named "Node Parameter". The test
    // relies on that: firstKey must not be called on an empty map.
    LTAdjective *adjective = tmpl.addAdjective();
    adjective->setName(QStringLiteral("red"));
    adjective->setGroupName(QStringLiteral("colour"));
    const QString uuid = adjective->attributesMap().firstKey();
    // One value of each stored kind goes in: int, double, bool, text and pointer. The form written
    // depends on the kind of the QVariant, so storing 3 as a text would give Base64 and not "3".
    adjective->setAttributeValue(uuid, QStringLiteral("index"), 3);
    adjective->setAttributeValue(uuid, QStringLiteral("third"), 1.0 / 3.0);
    adjective->setAttributeValue(uuid, QStringLiteral("tenth"), 0.1);
    adjective->setAttributeValue(uuid, QStringLiteral("isDynamic"), true);
    adjective->setAttributeValue(uuid, QStringLiteral("off"), false);
    adjective->setAttributeValue(uuid, QStringLiteral("nodeName"), QStringLiteral("abc"));
    // An address has no meaning once the process has ended, so a value holding a pointer must not
    // reach the file. The address of a local variable is enough to show that.
    int dummy = 0;
    adjective->setAttributeValue(
        uuid, QStringLiteral("atom"), QVariant::fromValue(static_cast<void *>(&dummy)));

    const QDomDocument document = storedElement(tmpl);
    const QDomElement adjectiveElement = firstElement(document, QStringLiteral("adjective"));
    EXPECT_EQ(adjectiveElement.attribute(QStringLiteral("name")), b64("red"));
    EXPECT_EQ(adjectiveElement.attribute(QStringLiteral("groupName")), b64("colour"));
    EXPECT_EQ(adjectiveElement.attribute(QStringLiteral("alternativeNames")), QStringLiteral("//4="));
    const QDomElement attribute = firstElement(document, QStringLiteral("attribute"));
    ASSERT_FALSE(attribute.isNull());

    struct Case {
        const char *key;
        QString expected;
    };
    // Sixteen significant digits give 0.1 as "0.1"; with seventeen it would be written
    // 0.10000000000000001. Bools become "1" and "0" and not words, while texts are encoded, the
    // uuid among them.
    const Case cases[] = {
        {"index", QStringLiteral("3")},
        {"type", QStringLiteral("0")},
        // Doubles with 16 significant digits: sixteen threes; 0.1 rounds back to "0.1".
        {"third", QStringLiteral("0.3333333333333333")},
        {"tenth", QStringLiteral("0.1")},
        {"isDynamic", QStringLiteral("1")},
        {"off", QStringLiteral("0")},
        {"nodeName", QStringLiteral("//5hAGIAYwA=")},
        {"name", b64("Node Parameter")},
        {"uuid", LTTemplate::toBase64(uuid)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attribute.attribute(QString::fromLatin1(c.key)), c.expected) << c.key;
    EXPECT_FALSE(attribute.hasAttribute(QStringLiteral("atom")));
    EXPECT_FALSE(attribute.hasAttribute(QStringLiteral("atom_parameter")));
    // No parameter: no child.
    EXPECT_TRUE(attribute.firstChildElement(QStringLiteral("parameter")).isNull());
}

// --- Reading hand-written elements ---------------------------------------------------------------

TEST(TemplateLoadContent, MissingValuesAndOldNames)
{
    // Each case: the element's attributes, then what the reader must make of them. A template
    // with non-default values is read into, so that "left unchanged" and "reset" differ.
    struct Case {
        // Shown by SCOPED_TRACE when a check fails, since the checks below do not name the row
        // themselves.
        const char *name;
        // Raw XML that is pasted between "<template " and "/>", so each row supplies names, quotes
        // and encoded values exactly as a file would hold them.
        QString attributes;
        QString type;
        QString timeTo;
        QStringList interfaces;
        // Unlike the lists and the optional texts, a mode that is not given is reset: the template
        // starts with the mode Modify and must end with 0.
        int textMode;
        QString instanceText;
        // The switch and the builder text are tracked separately because the switch governs how
        // the text is read. If the switch is missing, both fields keep their values; if it is
        // present, both are taken from the element, and a missing text then counts as empty.
        bool useBuilder;
        QString builder;
        float viewAngle;
    };
    // The encoding is written out and not computed with b64, so these rows do not depend on the
    // encoder being right.
    const QString abc = QStringLiteral("//5hAGIAYwA=");
    const QStringList before {QStringLiteral("old")};
    // In "both names" the new text is present but empty, and it still beats the old "abc":
    // presence decides, not content. In "builder off" the switch comes without a text and "keep"
    // is cleared, whereas "builder text without flag" changes nothing. The number row shows that a
    // leading space is accepted: " 12.25" reads as 12.25.
    const Case cases[] = {
        // Nothing at all: texts empty (not "Component"/"Now"), numbers 0, lists and optional
        // fields as they were.
        {"empty", QString(), QString(), QString(), before, 0, QStringLiteral("keep"), true,
            QStringLiteral("keep"), 0.0f},
        {"texts", QStringLiteral("type=\"%1\" timeTo=\"%1\"").arg(abc), QStringLiteral("abc"),
            QStringLiteral("abc"), before, 0, QStringLiteral("keep"), true, QStringLiteral("keep"),
            0.0f},
        // Two names joined by "::".
        {"interfaces", QStringLiteral("interfaces=\"%1\"").arg(b64("Seat::Leg")), QString(),
            QString(), {QStringLiteral("Seat"), QStringLiteral("Leg")}, 0, QStringLiteral("keep"),
            true, QStringLiteral("keep"), 0.0f},
        // Present but empty: one empty name.
        {"empty interfaces", QStringLiteral("interfaces=\"//4=\""), QString(), QString(),
            {QString()}, 0, QStringLiteral("keep"), true, QStringLiteral("keep"), 0.0f},
        {"old names", QStringLiteral("defaultTextScriptMode=\"2\" defaultScript=\"%1\"").arg(abc),
            QString(), QString(), before, 2, QStringLiteral("abc"), true, QStringLiteral("keep"),
            0.0f},
        // The new names win over the old ones.
        {"both names",
            QStringLiteral(
                "defaultTextScriptMode=\"2\" defaultScript=\"%1\" instanceTextMode=\"1\" "
                "instanceText=\"//4=\"")
                .arg(abc),
            QString(), QString(), before, 1, QString(), true, QStringLiteral("keep"), 0.0f},
        {"builder off", QStringLiteral("useInstanceBuilderXML=\"0\""), QString(), QString(), before,
            0, QStringLiteral("keep"), false, QString(), 0.0f},
        {"builder on",
            QStringLiteral("useInstanceBuilderXML=\"1\" instanceBuilderXML=\"%1\"").arg(abc),
            QString(), QString(), before, 0, QStringLiteral("keep"), true, QStringLiteral("abc"),
            0.0f},
        // A builder switched off with its document kept.
        {"builder off with text",
            QStringLiteral("useInstanceBuilderXML=\"0\" instanceBuilderXML=\"%1\"").arg(abc),
            QString(), QString(), before, 0, QStringLiteral("keep"), false, QStringLiteral("abc"),
            0.0f},
        // Older files write the text only beside the flag; a text alone is not read.
        {"builder text without flag", QStringLiteral("instanceBuilderXML=\"%1\"").arg(abc),
            QString(), QString(), before, 0, QStringLiteral("keep"), true, QStringLiteral("keep"),
            0.0f},
        {"numbers", QStringLiteral("iconViewAngle=\" 12.25\""), QString(), QString(), before, 0,
            QStringLiteral("keep"), true, QStringLiteral("keep"), 12.25f},
        {"unreadable number", QStringLiteral("iconViewAngle=\"wide\""), QString(), QString(),
            before, 0, QStringLiteral("keep"), true, QStringLiteral("keep"), 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTemplate tmpl {QString()};
        // interfaces gives access to the list itself, so the assignment replaces the whole list.
        // The one entry "old" shows whether the reader left the list alone.
        tmpl.interfaces() = before;
        // From here on the template gets values that differ from the ones a reset would give. A
        // field that ends as "keep" was not touched, one that is empty or 0 was overwritten.
        tmpl.setInstanceTextMode(LTTemplate::TextModeModify);
        tmpl.setInstanceText(QStringLiteral("keep"));
        tmpl.setUseInstanceBuilderXML(true);
        tmpl.setInstanceBuilderXML(QStringLiteral("keep"));
        tmpl.setIconViewAngle(30.0f);
        const QDomDocument document = parse(QStringLiteral("<template %1/>").arg(c.attributes));
        tmpl.loadContent(document.documentElement(), true);
        EXPECT_EQ(tmpl.type(), c.type);
        EXPECT_EQ(tmpl.timeTo(), c.timeTo);
        // The constructor sets the version to "00.001". No row supplies one, so the reader must
        // have replaced that default with an empty text.
        EXPECT_EQ(tmpl.version(), QString());
        EXPECT_EQ(tmpl.interfaces(), c.interfaces);
        EXPECT_EQ(int(tmpl.instanceTextMode()), c.textMode);
        EXPECT_EQ(tmpl.instanceText(), c.instanceText);
        EXPECT_EQ(tmpl.useInstanceBuilderXML(), c.useBuilder);
        EXPECT_EQ(tmpl.instanceBuilderXML(), c.builder);
        EXPECT_FLOAT_EQ(tmpl.iconViewAngle(), c.viewAngle);
        // Reading an element does not make a template valid. That happens in loadNodeGraphFromFile
        // and loadNodeGraphFromDocument, which is why the tests that use loadContent cannot check
        // isValid for success.
        EXPECT_FALSE(tmpl.isValid());
    }
}

TEST(TemplateLoadContent, ModesOutsideTheKnownOnesReadAsNotUsed)
{
    // The same text is given to both modes and both must give the same number, so the limits of
    // the two enums are checked together.
    struct Case {
        const char *text;
        int expected;
    };
    // The value is checked against the known range 0 to 2 before it becomes an enumerator. The
    // largest 32-bit int and -1 try both sides of that range, and "x" is not a number and counts
    // as 0.
    const Case cases[] = {
        {"0", 0}, {"1", 1}, {"2", 2},
        // Beyond the enumerators: not used.
        {"3", 0}, {"-1", 0}, {"2147483647", 0}, {"x", 0},
    };
    for (const Case &c : cases) {
        // A single arg call replaces every %1, so one text fills both attributes.
        const QString xml = QStringLiteral("<template instanceTextMode=\"%1\" instanceScriptMode=\"%1\"/>")
                                .arg(QString::fromLatin1(c.text));
        LTTemplate tmpl {QString()};
        // Both modes start away from none, so a result of 0 proves that the reader stored it.
        tmpl.setInstanceTextMode(LTTemplate::TextModeCreate);
        tmpl.setInstanceScriptMode(LTTemplate::ScriptModeCreate);
        tmpl.loadContent(parse(xml).documentElement(), false);
        EXPECT_EQ(int(tmpl.instanceTextMode()), c.expected) << c.text;
        EXPECT_EQ(int(tmpl.instanceScriptMode()), c.expected) << c.text;
    }
}

TEST(TemplateLoadContent, NumbersComeBackAsDoublesAndTextsAsTexts)
{
    // Two forms of value stand side by side: 2.5, 3, 5 and 1 as bare numbers, the rest encoded. An
    // encoded text begins with the mark's "//", which no number does, so the two forms cannot be
    // confused.
    const QString xml = QStringLiteral(
        "<template>"
        "  <variable name=\"%1\" value=\"2.5\"/>"
        "  <variable name=\"%2\" value=\"%3\"/>"
        "  <adjective name=\"%4\" groupName=\"%5\">"
        "    <attribute uuid=\"%6\" index=\"3\" type=\"5\" isDynamic=\"1\" node1Name=\"%7\"/>"
        "  </adjective>"
        "</template>")
                            .arg(b64("size"), b64("colour"), b64("red"), b64("big"), b64("scale"),
                                b64("{u1}"), b64("abc"));
    LTTemplate tmpl {QString()};
    tmpl.loadContent(parse(xml).documentElement(), false);

    // The second argument is what comes back when the name is unknown. An invalid QVariant equals
    // neither expected value, so a variable that was not read fails the check.
    EXPECT_EQ(tmpl.getVariableValue(QStringLiteral("size"), QVariant()), QVariant(2.5));
    EXPECT_EQ(tmpl.getVariableValue(QStringLiteral("colour"), QVariant()),
        QVariant(QStringLiteral("red")));

    ASSERT_EQ(tmpl.adjectives().size(), 1);
    const LTAdjective *adjective = tmpl.adjectives().first();
    EXPECT_EQ(adjective->name(), QStringLiteral("big"));
    EXPECT_EQ(adjective->groupName(), QStringLiteral("scale"));
    EXPECT_EQ(adjective->alternativeNames(), QString());
    ASSERT_EQ(adjective->attributesMap().size(), 1);
    // The fallback is returned when the key is not in the map; the check of the uuid that follows
    // is what ties the result to the element.
    const LTAttribute attribute = adjective->attributesMap().value(QStringLiteral("{u1}"),
        LTAttribute(LTAttribute::DeleteNode));
    EXPECT_EQ(attribute.uuid(), QStringLiteral("{u1}"));
    struct Case {
        const char *key;
        QVariant expected;
    };
    // Numbers come back as doubles whatever they were before saving: an index of 3 is 3.0 and a
    // switch that is on is 1.0, not true. Code that reads these values has to convert them and
    // must not test for int or bool.
    const Case cases[] = {
        {"index", QVariant(3.0)},
        {"type", QVariant(5.0)},
        {"isDynamic", QVariant(1.0)},
        {"node1Name", QVariant(QStringLiteral("abc"))},
        {"uuid", QVariant(QStringLiteral("{u1}"))},
    };
    for (const Case &c : cases) {
        const QVariant value = attribute.value(QString::fromLatin1(c.key));
        // The type is compared first because QVariant compares numbers by value: an int 3 equals a
        // double 3.0, so the second check alone would not notice a wrong type.
        EXPECT_EQ(value.userType(), c.expected.userType()) << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }
    // Type 5 is the one that the round-trip test reaches with ConnectNodes, whose own name is
    // "Connect Nodes". The reader copies values one by one and does not go through
    // setAttributeType, so the name still belongs to the type it started from.
    EXPECT_EQ(attribute.type(), 5);
    // The reader starts from a Node Parameter attribute; the element has no "name" of its own.
    EXPECT_EQ(attribute.name(), QStringLiteral("Node Parameter"));
    EXPECT_FALSE(attribute.contains(QStringLiteral("atom")));
    EXPECT_EQ(adjective->attributeParameter(QStringLiteral("{u1}")), nullptr);
}

// Attributes are kept in a map under their uuid. Two elements without one must get two different
// keys; with a shared or empty key the second would replace the first.
TEST(TemplateLoadContent, AttributeWithoutUuidKeepsItsFreshOne)
{
    const QString xml = QStringLiteral(
        "<template><adjective><attribute index=\"1\"/><attribute index=\"2\"/></adjective>"
        "</template>");
    LTTemplate tmpl {QString()};
    tmpl.loadContent(parse(xml).documentElement(), false);
    ASSERT_EQ(tmpl.adjectives().size(), 1);
    const QMap<QString, LTAttribute> &attributes = tmpl.adjectives().first()->attributesMap();
    // Exactly the two that were read: the attribute that a new adjective starts with must not
    // remain beside them as a third.
    ASSERT_EQ(attributes.size(), 2);
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        EXPECT_EQ(it.key(), it.value().uuid());
        // A uuid in its braced form has 32 hex digits, 4 hyphens and 2 braces, which makes 38
        // characters.
        EXPECT_EQ(it.key().size(), 38);
    }
}

// The child element describes a parameter completely, with its type, count and range, so the
// reader can create it without any node or graph.
TEST(TemplateLoadContent, ParameterChildBecomesTheAdjectivesParameter)
{
    // A free-standing float group of two values.
    const QString xml = QStringLiteral(
        "<template><adjective><attribute uuid=\"%1\" type=\"0\">"
        "<parameter type=\"2\" name=\"size\" ui_text=\"Size\" num_vals=\"2\" min=\"0\" max=\"10\" "
        "def=\"1\"/>"
        "</attribute></adjective></template>")
                            .arg(b64("{p}"));
    const QDomDocument document = parse(xml);
    LTTemplate tmpl {QString()};
    tmpl.loadContent(document.documentElement(), false);
    ASSERT_EQ(tmpl.adjectives().size(), 1);
    // The parameter is looked up through the adjective by the uuid of its attribute, here "{p}"
    // after decoding.
    const VAZevir::Parameter *parameter
        = tmpl.adjectives().first()->attributeParameter(QStringLiteral("{p}"));
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->type(), VAZevir::ParamFloatGroup);
    // The cast is applied to the object and not to its address, so it runs a conversion operator
    // of Parameter and is not an ordinary downcast. The result is checked for null before it is
    // used.
    const auto *group = static_cast<const VAZevir::NumGroupParameter<float> *>(*parameter);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->numValues(), 2);
    // The range and default of the element: min 0, max 10, default 1.
    float min = -1.0f;
    float max = -1.0f;
    float def = -1.0f;
    // All three outputs start at -1, which none of the expected values equals, so one that
    // getRange did not fill in would show.
    group->getRange(&min, &max, &def);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 10.0f);
    EXPECT_EQ(def, 1.0f);
}

// When a file is loaded, template elements are applied one after another in document order,
// wherever they stand. Single values are overwritten by the later element, while adjectives are
// appended.
TEST(TemplateLoadContent, TwoElementsOverrideTextsAndAddAdjectives)
{
    // The first element is a child of the root and the second lies inside "nodes", so the test
    // covers both depths. Both set the variable "v", first to 1 and then to 2.
    const QString xml = QStringLiteral(
        "<graph>"
        "<template name=\"%1\" tags=\"%1\"><variable name=\"%3\" value=\"1\"/>"
        "<adjective name=\"%1\"/></template>"
        "<nodes><template name=\"%2\"><variable name=\"%3\" value=\"2\"/>"
        "<adjective name=\"%2\"/></template></nodes>"
        "</graph>")
                            .arg(b64("first"), b64("second"), b64("v"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("two.xml"));
    writeFile(path, xml.toUtf8());

    LTTemplate tmpl(path);
    // Without a graph the result is null even when loading succeeds. isValid is then the way to
    // tell success from failure.
    EXPECT_EQ(tmpl.loadNodeGraphFromFile(nullptr, true, false, true), nullptr);
    EXPECT_TRUE(tmpl.isValid());
    EXPECT_EQ(tmpl.name(), QStringLiteral("second"));
    // The second element has no "tags": empty.
    EXPECT_EQ(tmpl.tags(), QString());
    // Variables are keyed by name, so the 2 of the second element replaces the 1 of the first.
    // Adjectives have no such key, and both stay, in document order.
    EXPECT_EQ(tmpl.getVariableValue(QStringLiteral("v"), QVariant()), QVariant(2.0));
    ASSERT_EQ(tmpl.adjectives().size(), 2);
    EXPECT_EQ(tmpl.adjectives().at(0)->name(), QStringLiteral("first"));
    EXPECT_EQ(tmpl.adjectives().at(1)->name(), QStringLiteral("second"));
}

// load is meant for one graph's own element and takes only a direct child. Were it to search
// deeper, as loading from a file does, a graph without a template would pick up that of a graph
// nested inside it.
TEST(TemplateLoadContent, LoadReadsOnlyADirectTemplateChild)
{
    struct Case {
        const char *xml;
        QString name;
    };
    const Case cases[] = {
        {"<graph><template name=\"//5hAGIAYwA=\"/></graph>", QStringLiteral("abc")},
        // Deeper elements are not the element's own.
        {"<graph><nodes><template name=\"//5hAGIAYwA=\"/></nodes></graph>", QStringLiteral("keep")},
        {"<graph/>", QStringLiteral("keep")},
    };
    for (const Case &c : cases) {
        LTTemplate tmpl {QString()};
        tmpl.setName(QStringLiteral("keep"));
        // The temporary document lives until the end of this statement, so the element passed to
        // load stays usable for the whole call.
        tmpl.load(nullptr, parse(QString::fromLatin1(c.xml)).documentElement());
        EXPECT_EQ(tmpl.name(), c.name) << c.xml;
    }
}

// --- Icons ---------------------------------------------------------------------------------------

TEST(TemplateIcons, OnlyPicturesUpToTheSizeLimitAreDecoded)
{
    // QPixmap can be created only while a QGuiApplication exists, so the icon tests need one
    // before they start.
    struct Case {
        const char *name;
        QString data;
        bool loadIcons;
        bool decoded;
    };
    // The limit applies to each side by itself: 4096 by 1 is accepted, 4097 by 1 is not, though it
    // has just one pixel more, and 1 by 4097 tests the height. "icons not asked for" uses the data
    // of "small", so only the argument makes the difference. "no picture" is valid Base64 whose
    // bytes are not an image.
    const Case cases[] = {
        {"small", pngBase64(4, 3), true, true},
        {"at the limit", pngBase64(4096, 1), true, true},
        {"too wide", pngBase64(4097, 1), true, false},
        {"too high", pngBase64(1, 4097), true, false},
        {"icons not asked for", pngBase64(4, 3), false, false},
        {"no picture", b64("not a picture"), true, false},
        {"empty", QString(), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same data goes to both attributes, so each row tests the object icon and the
        // material icon together.
        const QDomDocument document = parse(
            QStringLiteral("<template iconData=\"%1\" materialIconData=\"%1\"/>").arg(c.data));
        LTTemplate tmpl {QString()};
        tmpl.loadContent(document.documentElement(), c.loadIcons);
        EXPECT_EQ(!tmpl.objectIcon().isNull(), c.decoded);
        EXPECT_EQ(!tmpl.materialIcon().isNull(), c.decoded);
    }
}

TEST(TemplateIcons, IconsRoundTripAsPng)
{
    // The two icons differ in size and in colour, so a mix-up between them would be seen. PNG is
    // lossless, and the pixels can therefore be compared exactly.
    QImage object(5, 4, QImage::Format_ARGB32);
    object.fill(QColor(10, 20, 30));
    QImage material(3, 7, QImage::Format_ARGB32);
    material.fill(QColor(200, 100, 50));
    LTTemplate tmpl {QString()};
    tmpl.setObjectIcon(QPixmap::fromImage(object), QString(), false);
    tmpl.setMaterialIcon(QPixmap::fromImage(material), QString(), false);
    const QDomDocument document = storedElement(tmpl);
    const QDomElement element = firstElement(document, QStringLiteral("template"));
    // PNG signature 89 50 4E 47: Base64 "iVBORw".
    EXPECT_TRUE(element.attribute(QStringLiteral("iconData")).startsWith(QStringLiteral("iVBORw")));

    LTTemplate read {QString()};
    // The element is read straight from the document it was written to, without a pass through
    // text or a file.
    read.loadContent(element, true);
    EXPECT_EQ(read.objectIcon().size(), QSize(5, 4));
    EXPECT_EQ(read.materialIcon().size(), QSize(3, 7));
    EXPECT_EQ(read.objectIcon().toImage().pixelColor(2, 2), QColor(10, 20, 30));
    EXPECT_EQ(read.materialIcon().toImage().pixelColor(1, 6), QColor(200, 100, 50));
}

// --- Files ---------------------------------------------------------------------------------------

TEST(TemplateFile, MissingOrMalformedFilesChangeNothing)
{
    // The temporary directory and the files in it are removed when this object is destroyed, so it
    // has to outlive every load in the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *name;
        const char *content; // null: no file
    };
    // The name in "malformed" is complete and would decode to "abc". A reader that applied what it
    // had seen before the error would therefore change the name, and the check for "keep" would
    // fail. "truncated" ends in the middle of an attribute.
    const Case cases[] = {
        {"missing", nullptr},
        {"malformed", "<graph><template name=\"//5hAGIAYwA=\"></graph>"},
        {"truncated", "<graph><template name=\"//5h"},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xml"));
        if (c.content)
            writeFile(path, QByteArray(c.content));
        LTTemplate tmpl(path);
        tmpl.setName(QStringLiteral("keep"));
        OVNodeGraph graph(nullptr, nullptr);
        // Both ways of loading are tried on the same template, with a graph and without one,
        // because each must refuse the file by itself.
        EXPECT_EQ(tmpl.loadNodeGraphFromFile(&graph, true, true, true), nullptr);
        EXPECT_EQ(tmpl.loadNodeGraphFromFile(nullptr, true, true, true), nullptr);
        EXPECT_FALSE(tmpl.isValid());
        EXPECT_EQ(tmpl.name(), QStringLiteral("keep"));
        // Still the constructor's default. An element without a "type" would have emptied it, so
        // this shows that no element was applied.
        EXPECT_EQ(tmpl.type(), QStringLiteral("Component"));
        EXPECT_TRUE(tmpl.adjectives().isEmpty());
        // The graph must stay empty as well: a failed load may not leave some of the nodes behind.
        EXPECT_EQ(graph.numNodes(), 0);
    }
}

namespace {

// Adds the template element to the element of one graph, as the template store's save does.
struct TemplateWriter {
    // Compared only by address. The struct owns neither pointer, so graph and template must both
    // live until the store call has finished.
    const LTNodes::NodeGraph *graph;
    LTTemplate *tmpl;
};

void writeTemplate(const LTNodes::NodeGraph *graph, const LTNodes::Node *node,
    QDomDocument &document, QDomElement &element, void *userData)
{
    // The callback receives only an untyped pointer, so whatever is registered together with this
    // function must be a TemplateWriter.
    auto *writer = static_cast<TemplateWriter *>(userData);
    // A call made for a node, or for a graph other than the wanted one, must add nothing. Without
    // this test the template could end up in the file more than once.
    if (node || graph != writer->graph)
        return;
    writer->tmpl->store(document, element, 0);
}

} // namespace

TEST(TemplateFile, WholeTemplateRoundTripsThroughANodeGraphDocument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chair.xml"));

    // The source is only stored and never loaded. The file at this path is written later from the
    // graph's document, and a second template reads it.
    LTTemplate source(path);
    source.setName(QStringLiteral("Chair"));
    source.setAlternativeNames(QStringLiteral("seat stool"));
    source.setScientificNames(QStringLiteral("sella"));
    source.setWikipediaLink(QStringLiteral("https://example.org/Chair"));
    source.setType(QStringLiteral("House"));
    source.setSubType(QStringLiteral("Furniture"));
    source.setStyle(QStringLiteral("Modern"));
    source.setTags(QStringLiteral("wood, four legs"));
    source.setTimeFrom(QStringLiteral("1200 BC"));
    source.setTimeTo(QStringLiteral("Now"));
    source.setVersion(QStringLiteral("01.002"));
    // One character outside ASCII but within Latin-1 and one beyond Latin-1, so a step that
    // narrowed the text to 8 bits would lose at least the second.
    source.setCreatedBy(QStringLiteral("Ana \u00e9\u4e2d"));
    source.setSponsoredBy(QStringLiteral("nobody"));
    source.setUuid(QStringLiteral("{12345678-1234-1234-1234-123456789abc}"));
    // An XML parser turns a raw line break inside an attribute into a space. Encoded as Base64,
    // the break survives.
    source.setDescription(QStringLiteral("line one\nline two"));
    source.setIconQuality(2);
    // The coordinates are short binary fractions, so they pass through six decimal digits
    // unchanged and can be compared for exact equality below.
    source.setIconPosition(VAZevir::Point(1.5f, -2.25f, 10.0f));
    source.setIconLooksAt(VAZevir::Point(0.0f, 0.5f, 0.0f));
    source.setIconUpDirection(VAZevir::Point(0.0f, 0.0f, 1.0f));
    source.setIconViewAngle(35.0f);
    source.setIconCreationText(QStringLiteral("a chair on a floor"));
    QImage objectImage(6, 5, QImage::Format_ARGB32);
    objectImage.fill(QColor(1, 2, 3));
    QImage materialImage(2, 2, QImage::Format_ARGB32);
    materialImage.fill(QColor(250, 0, 0));
    source.setObjectIcon(QPixmap::fromImage(objectImage), QString(), false);
    source.setMaterialIcon(QPixmap::fromImage(materialImage), QString(), false);
    source.setPositionModifier(1);
    source.setEmbeddedPosition(2);
    // Both modes have to be set to something other than none, otherwise store would drop the text
    // and the script set here.
    source.setInstanceTextMode(LTTemplate::TextModeModify);
    source.setInstanceText(QStringLiteral("make it red"));
    source.setInstanceScriptMode(LTTemplate::ScriptModeCreate);
    source.setInstanceScript(QStringLiteral("print(1)"));
    source.setUseInstanceBuilderXML(true);
    // The markup is carried as an encoded text inside an attribute, so it needs no escaping and
    // does not become part of the document's own tree.
    source.setInstanceBuilderXML(QStringLiteral("<house><wall/></house>"));
    source.addInterface(QStringLiteral("Seat"));
    source.addInterface(QStringLiteral("Furniture"));
    // A text that looks like a number. It must come back as the text "4", which works because the
    // writer encodes it instead of writing a bare 4.
    source.setVariableValue(QStringLiteral("legs"), QStringLiteral("4"));
    source.setVariableValue(QStringLiteral("colour"), QStringLiteral("brown"));

    LTAdjective *big = source.addAdjective();
    big->setName(QStringLiteral("big"));
    big->setGroupName(QStringLiteral("size"));
    big->setAlternativeNames(QStringLiteral("large huge"));
    // The key is kept because it is random: it later finds the same attribute in the template that
    // was read and shows that the uuid went through the file.
    const QString parameterUuid = big->attributesMap().firstKey();
    big->setAttributeValue(parameterUuid, QStringLiteral("nodeName"), QStringLiteral("Seat"));
    big->setAttributeValue(parameterUuid, QStringLiteral("parameterName"), QStringLiteral("size"));
    big->setAttributeValue(parameterUuid, QStringLiteral("isDynamic"), true);
    // 0.125 is a power of two and is exact in both binary and decimal, so the value read back can
    // be compared directly.
    big->setAttributeValue(parameterUuid, QStringLiteral("dynamicOffset"), 0.125);
    ASSERT_TRUE(big->setAttributeParameter(parameterUuid, newFloatParameter(2.0f, 0.5f, -3.0f)));

    LTAdjective *connected = source.addAdjective();
    connected->setName(QStringLiteral("bolted"));
    const QString connectUuid = connected->attributesMap().firstKey();
    // Changing the type also gives the attribute the name of that type, as the complete map of
    // values near the end of the test shows.
    connected->setAttributeType(connectUuid, LTAttribute::ConnectNodes);
    connected->setAttributeValue(connectUuid, QStringLiteral("index"), 1);
    connected->setAttributeValue(connectUuid, QStringLiteral("node1Name"), QStringLiteral("Leg"));
    connected->setAttributeValue(connectUuid, QStringLiteral("terminal1Name"), QStringLiteral("out"));
    connected->setAttributeValue(connectUuid, QStringLiteral("node2Name"), QStringLiteral("Seat"));
    connected->setAttributeValue(connectUuid, QStringLiteral("terminal2Name"), QStringLiteral("in"));

    // The document: a root holding the object graph (with a graph inside it); the template element
    // goes into the object graph's element through the store callback.
    {
        // The block ends the life of the graphs before anything is loaded, so the second half of
        // the test has only the file to work from.
        OVNodeGraph root(nullptr, nullptr);
        OVNodeGraph *object = root.addSubGraph(-1);
        ASSERT_NE(object, nullptr);
        object->setName(QStringLiteral("Chair graph"));
        OVNodeGraph *inner = object->addSubGraph(-1);
        ASSERT_NE(inner, nullptr);
        inner->setName(QStringLiteral("Legs"));
        // Declared before the callback and therefore destroyed after it, so the callback never
        // holds a pointer to a writer that is gone.
        TemplateWriter writer {object, &source};
        LTNodes::NodeGraphStoreCallback callback(object, &writeTemplate, &writer);
        // store returns a document that the caller owns; the unique_ptr deletes it at the end of
        // the block.
        std::unique_ptr<QDomDocument> document(root.store(QList<LTNodes::Node *> {object}, true,
            false, false));

        // Exactly one element, in the object's element after its "nodes".
        const QDomNodeList templates = document->elementsByTagName(QStringLiteral("template"));
        // The document also contains the inner graph, so a count of one shows that the writer
        // picked out a single graph.
        ASSERT_EQ(templates.count(), 1);
        const QDomElement element = templates.at(0).toElement();
        // Graph names use the same text encoding as the template, so the parent element can be
        // recognised by the encoded name.
        EXPECT_EQ(element.parentNode().toElement().attribute(QStringLiteral("name")),
            LTTemplate::toBase64(QStringLiteral("Chair graph")));
        EXPECT_EQ(element.previousSiblingElement().tagName(), QStringLiteral("nodes"));
        // No links before it (the graph's own parameters may follow it).
        for (QDomElement before = element.previousSiblingElement(); !before.isNull();
             before = before.previousSiblingElement())
            EXPECT_NE(before.tagName(), QStringLiteral("connections"));
        // The indentation puts white space between the elements, which the reader has to pass
        // over.
        writeFile(path, document->toByteArray(1));
    }

    LTTemplate read(path);
    OVNodeGraph graph(nullptr, nullptr);
    LTNodes::NodeGraph *loaded = read.loadNodeGraphFromFile(&graph, true, true, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), QStringLiteral("Chair graph"));
    // The loaded graph is created inside the graph passed in, so it must not be used after that
    // graph is gone.
    EXPECT_EQ(loaded->parentGraph(), &graph);
    EXPECT_TRUE(read.isValid());
    // The top-level graph's node name wins over the stored "name".
    EXPECT_EQ(read.name(), QStringLiteral("Chair graph"));

    // The values are fetched while the table is built, so a single loop can compare them all and
    // name the field that differs.
    struct TextCase {
        const char *field;
        QString got;
        QString expected;
    };
    const TextCase texts[] = {
        {"alternativeNames", read.alternativeNames(), source.alternativeNames()},
        {"scientificNames", read.scientificNames(), source.scientificNames()},
        {"wikipediaLink", read.wikipediaLink(), source.wikipediaLink()},
        {"type", read.type(), QStringLiteral("House")},
        {"subType", read.subType(), QStringLiteral("Furniture")},
        {"style", read.style(), QStringLiteral("Modern")},
        {"tags", read.tags(), QStringLiteral("wood, four legs")},
        {"timeFrom", read.timeFrom(), QStringLiteral("1200 BC")},
        {"timeTo", read.timeTo(), QStringLiteral("Now")},
        {"version", read.version(), QStringLiteral("01.002")},
        {"createdBy", read.createdBy(), QStringLiteral("Ana \u00e9\u4e2d")},
        {"sponsoredBy", read.sponsoredBy(), QStringLiteral("nobody")},
        {"uuid", read.uuid(), QStringLiteral("{12345678-1234-1234-1234-123456789abc}")},
        {"description", read.description(), QStringLiteral("line one\nline two")},
        {"iconCreationText", read.iconCreationText(), QStringLiteral("a chair on a floor")},
        {"instanceText", read.instanceText(), QStringLiteral("make it red")},
        {"instanceScript", read.instanceScript(), QStringLiteral("print(1)")},
        {"instanceBuilderXML", read.instanceBuilderXML(), QStringLiteral("<house><wall/></house>")},
    };
    for (const TextCase &c : texts)
        EXPECT_EQ(c.got, c.expected) << c.field;

    EXPECT_EQ(read.iconQuality(), 2);
    EXPECT_EQ(read.iconPosition().x(), 1.5f);
    EXPECT_EQ(read.iconPosition().y(), -2.25f);
    EXPECT_EQ(read.iconPosition().z(), 10.0f);
    EXPECT_EQ(read.iconLooksAt().y(), 0.5f);
    EXPECT_EQ(read.iconUpDirection().z(), 1.0f);
    EXPECT_EQ(read.iconViewAngle(), 35.0f);
    EXPECT_EQ(read.positionModifier(), 1);
    EXPECT_EQ(read.embeddedPosition(), 2);
    EXPECT_EQ(read.instanceTextMode(), LTTemplate::TextModeModify);
    EXPECT_EQ(read.instanceScriptMode(), LTTemplate::ScriptModeCreate);
    EXPECT_TRUE(read.useInstanceBuilderXML());
    EXPECT_EQ(read.interfaces(), (QStringList {QStringLiteral("Seat"), QStringLiteral("Furniture")}));
    EXPECT_EQ(read.objectIcon().size(), QSize(6, 5));
    EXPECT_EQ(read.objectIcon().toImage().pixelColor(3, 3), QColor(1, 2, 3));
    EXPECT_EQ(read.materialIcon().size(), QSize(2, 2));
    EXPECT_EQ(read.materialIcon().toImage().pixelColor(1, 1), QColor(250, 0, 0));

    // Variables come back as texts.
    const QMap<QString, QVariant> variables = read.variables();
    // The variables are compared together with their number, so an extra entry would be noticed.
    EXPECT_EQ(variables.size(), 2);
    EXPECT_EQ(variables.value(QStringLiteral("legs")), QVariant(QStringLiteral("4")));
    EXPECT_EQ(variables.value(QStringLiteral("colour")), QVariant(QStringLiteral("brown")));

    ASSERT_EQ(read.adjectives().size(), 2);
    const LTAdjective *readBig = read.adjectives().at(0);
    EXPECT_EQ(readBig->name(), QStringLiteral("big"));
    EXPECT_EQ(readBig->groupName(), QStringLiteral("size"));
    EXPECT_EQ(readBig->alternativeNames(), QStringLiteral("large huge"));
    ASSERT_EQ(readBig->attributesMap().keys(), QStringList {parameterUuid});
    const LTAttribute readParameter = readBig->attributesMap().first();
    // The type was stored as a whole number and isDynamic as a bool; both return as doubles, 0.0
    // and 1.0. The names return as texts.
    EXPECT_EQ(readParameter.value(QStringLiteral("type")), QVariant(0.0));
    EXPECT_EQ(readParameter.value(QStringLiteral("name")), QVariant(QStringLiteral("Node Parameter")));
    EXPECT_EQ(readParameter.value(QStringLiteral("nodeName")), QVariant(QStringLiteral("Seat")));
    EXPECT_EQ(readParameter.value(QStringLiteral("parameterName")), QVariant(QStringLiteral("size")));
    EXPECT_EQ(readParameter.value(QStringLiteral("isDynamic")), QVariant(1.0));
    EXPECT_EQ(readParameter.value(QStringLiteral("dynamicOffset")), QVariant(0.125));
    const VAZevir::Parameter *parameter = readBig->attributeParameter(parameterUuid);
    ASSERT_NE(parameter, nullptr);
    const VAZevir::Parameter *original = big->attributeParameter(parameterUuid);
    // The source still holds its own parameter. A different address shows that the reader built a
    // new one from the child element, and the values that follow show that it is equal to the
    // first.
    EXPECT_NE(parameter, original);
    const auto *group = static_cast<const VAZevir::NumGroupParameter<float> *>(*parameter);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->numValues(), 3);
    EXPECT_EQ(group->value(0), 2.0f);
    EXPECT_EQ(group->value(1), 0.5f);
    EXPECT_EQ(group->value(2), -3.0f);

    const LTAdjective *readConnected = read.adjectives().at(1);
    EXPECT_EQ(readConnected->name(), QStringLiteral("bolted"));
    ASSERT_EQ(readConnected->attributesMap().keys(), QStringList {connectUuid});
    const QMap<QString, QVariant> connectValues = readConnected->attributesMap().first().attributes();
    // The complete map is compared, not just chosen keys, so an additional key would fail too. The
    // index was set as int 1 and is expected as 1.0.
    const QMap<QString, QVariant> expectedConnect {
        {QStringLiteral("uuid"), connectUuid},
        {QStringLiteral("index"), 1.0},
        {QStringLiteral("type"), 5.0},
        {QStringLiteral("name"), QStringLiteral("Connect Nodes")},
        {QStringLiteral("node1Name"), QStringLiteral("Leg")},
        {QStringLiteral("terminal1Name"), QStringLiteral("out")},
        {QStringLiteral("node2Name"), QStringLiteral("Seat")},
        {QStringLiteral("terminal2Name"), QStringLiteral("in")},
    };
    EXPECT_EQ(connectValues, expectedConnect);
    // No parameter was given to this attribute, so the file has no child element for it and the
    // lookup ends in null.
    EXPECT_EQ(readConnected->attributeParameter(connectUuid), nullptr);
}

TEST(TemplateFile, WithoutAGraphOnlyTheTemplateIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.xml"));
    // The template comes after a document type and an empty "nodes" element, so a reader that
    // skips the graph still has to get past both to find it.
    writeFile(path,
        QStringLiteral("<!DOCTYPE LathmereGraphNode><graph><nodes/><template name=\"%1\"/></graph>")
            .arg(b64("Lamp"))
            .toUtf8());

    struct Case {
        bool loadTemplate;
        bool valid;
        QString name;
    };
    // With the template switched off, the file is read without any effect: the name stays and the
    // template is not valid. The returned pointer is null in both rows and says nothing.
    const Case cases[] = {
        {true, true, QStringLiteral("Lamp")},
        {false, false, QStringLiteral("keep")},
    };
    for (const Case &c : cases) {
        LTTemplate tmpl(path);
        tmpl.setName(QStringLiteral("keep"));
        EXPECT_EQ(tmpl.loadNodeGraphFromFile(nullptr, c.loadTemplate, false, true), nullptr);
        EXPECT_EQ(tmpl.isValid(), c.valid);
        EXPECT_EQ(tmpl.name(), c.name);
    }
}

// The store reads every template without its graph at each start: the shipped library's
// templates read so exactly as from their whole documents, icons and adjectives included.
TEST(TemplateFile, LibraryTemplatesReadWithoutAGraphAsFromTheWholeDocument)
{
    // Counts the files because a missing folder simply gives an empty list: the loops would then
    // do nothing and the test would pass without having compared anything.
    int files = 0;
    for (const char *folder : {"objects_v2", "materials_v2"}) {
        const QDir dir(resourcesPath() + QStringLiteral("/library/templates/") + QLatin1String(folder));
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
            SCOPED_TRACE(info.fileName().toStdString());
            ++files;
            LTTemplate fromFile(info.filePath());
            EXPECT_EQ(fromFile.loadNodeGraphFromFile(nullptr, true, true, true), nullptr);

            QFile file(info.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QDomDocument whole;
            ASSERT_TRUE(VAZevir::readOutsideXml(whole, file.readAll(), info.filePath()));
            // The second template gets the same path and the same switches as the first, so the
            // two differ only in where the elements come from.
            LTTemplate fromWhole(info.filePath());
            EXPECT_EQ(fromWhole.loadNodeGraphFromDocument(whole, nullptr, true, true, true), nullptr);

            EXPECT_TRUE(fromFile.isValid());
            EXPECT_FALSE(fromFile.name().isEmpty());
            EXPECT_EQ(fromFile.objectIcon().isNull(), fromWhole.objectIcon().isNull());
            EXPECT_EQ(fromFile.materialIcon().isNull(), fromWhole.materialIcon().isNull());
            // Storing both and comparing the text covers all the attributes and children that the
            // writer produces, including ones that are added to it later.
            EXPECT_EQ(storedElement(fromFile).toString(), storedElement(fromWhole).toString());
        }
    }
    // A lower bound and not an exact number, so templates can be added to the library without
    // changing the test.
    EXPECT_GT(files, 20);
}

TEST(TemplateFile, BuilderDocumentAndItsSwitchSurviveSaveAndLoad)
{
    // A builder switched off keeps its document: the file must carry both as they stand.
    struct Case
    {
        const char *name;
        bool use;
        QString builder;
        // Distinguishes a switch written as "0" from one that is not written. "0" is needed when a
        // document is kept, since the reader looks at the text only if the switch is there.
        const char *flagWritten; // nullptr: no flag attribute
    };
    const QString house = QStringLiteral("<house><wall/></house>");
    // The switch may be left out only in the last row, where it is off and there is no document: a
    // new template already has exactly those values.
    const Case cases[] = {
        {"off with a document", false, house, "0"},
        {"on with a document", true, house, "1"},
        {"on without a document", true, QString(), "1"},
        {"off without a document", false, QString(), nullptr},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTemplate source {QString()};
        source.setName(QStringLiteral("House"));
        source.setUseInstanceBuilderXML(c.use);
        source.setInstanceBuilderXML(c.builder);
        const QDomDocument document = storedElement(source);
        const QDomElement element = firstElement(document, QStringLiteral("template"));
        // Checked apart from the value because attribute returns an empty string both for a
        // missing attribute and for an empty one.
        EXPECT_EQ(element.hasAttribute(QStringLiteral("useInstanceBuilderXML")),
            c.flagWritten != nullptr);
        if (c.flagWritten) {
            EXPECT_EQ(element.attribute(QStringLiteral("useInstanceBuilderXML")),
                QString::fromLatin1(c.flagWritten));
        }

        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xml"));
        writeFile(path, document.toByteArray(1));
        // It has to be a new template. If the file has no switch, the reader leaves both fields
        // alone, so values from an earlier row would remain.
        LTTemplate read(path);
        EXPECT_EQ(read.loadNodeGraphFromFile(nullptr, true, false, false), nullptr);
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(read.useInstanceBuilderXML(), c.use);
        EXPECT_EQ(read.instanceBuilderXML(), c.builder);

        // Saved and loaded a second time: still the same.
        LTTemplate again {QString()};
        // The document made by storedElement is a temporary that lives until loadContent has
        // returned, so the element stays valid during the call.
        again.loadContent(firstElement(storedElement(read), QStringLiteral("template")), false);
        EXPECT_EQ(again.useInstanceBuilderXML(), c.use);
        EXPECT_EQ(again.instanceBuilderXML(), c.builder);
    }
}

TEST(TemplateFile, AGraphThatCannotBeReadLeavesTheTemplateAlone)
{
    // A node of a type no graph knows: the graph's reader refuses the document.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("unknown.xml"));
    // The template named "Lamp" is well formed and would load by itself. Only the unknown node
    // beside it is refused, and the checks show that the graph's failure also holds back the
    // template.
    writeFile(path,
        QStringLiteral("<graph><nodes><graph uid=\"2\"><nodes>"
                       "<node uid=\"3\" uuid=\"{99999999-2222-3333-4444-555555555555}\"/>"
                       "</nodes><template name=\"%1\"/></graph></nodes></graph>")
            .arg(b64("Lamp"))
            .toUtf8());
    LTTemplate tmpl(path);
    tmpl.setName(QStringLiteral("keep"));
    OVNodeGraph graph(nullptr, nullptr);
    // A graph has to be passed here. Without one, only the template would be wanted, and the
    // unknown node would not come up as a node to create.
    EXPECT_EQ(tmpl.loadNodeGraphFromFile(&graph, true, true, true), nullptr);
    EXPECT_EQ(tmpl.name(), QStringLiteral("keep"));
    EXPECT_FALSE(tmpl.isValid());
    EXPECT_TRUE(tmpl.adjectives().isEmpty());
}
