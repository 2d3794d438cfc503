// The builder document: the written form (document type, sections, a fresh component's
// attributes, floats, empty texts as the Base64 of the byte-order mark, one code per script
// uuid), round trips of a whole builder, hand-written documents (several roots, scripts without
// code, absent and unparsable attributes, sections anywhere, merged variables) and hostile text:
// malformed documents and documents over the caps.

#include "buildertestsupport.h"

#include "ltf_template.h"

#include "scriptconsent.h"

#include <QSettings>

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BuilderTest::BuilderFixture;
using BuilderTest::classCode;
using BuilderTest::stringAttribute;

// Each of these uuids stands for one script. The document joins a component to its Code element by
// this text, so two components with the same uuid share one code. No test supplies code for
// UnknownUuid, and a component that carries it is therefore passed over on reading.
const QString FloorUuid = QStringLiteral("{6a1f0c3e-5b2d-4c11-9e70-0000000f1001}");
const QString BlockUuid = QStringLiteral("{6a1f0c3e-5b2d-4c11-9e70-0000000b1002}");
const QString OtherBlockUuid = QStringLiteral("{6a1f0c3e-5b2d-4c11-9e70-0000000b1003}");
const QString UnknownUuid = QStringLiteral("{6a1f0c3e-5b2d-4c11-9e70-00000000dead}");

// The Base64 form of an empty text: the UTF-16 byte-order mark FF FE alone.
const QString EmptyBase64 = QStringLiteral("//4=");

// Class names, component names, codes and variables stand in the document in this form, while
// uuids, area names and material groups stand as plain text. The letter "a" has the UTF-16 bytes
// FF FE 61 00 and becomes "//5hAA==". A hand-written document has to encode the same attributes or
// they do not read back as meant.
QString b64(const QString &text)
{
    return LTTemplate::toBase64(text);
}

// The attributes of an element, by name.
QMap<QString, QString> attributesOf(const QDomElement &element)
{
    // A map makes the comparison independent of the order of the attributes, which has no meaning
    // in XML. An attribute that is present but empty still has its key here, so it differs from an
    // absent one.
    QMap<QString, QString> map;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        map.insert(attribute.name(), attribute.value());
    }
    return map;
}

// The tags of the direct child elements in document order, repeated tags included; text and
// comments between them are skipped. A null element has no children and gives an empty list.
QStringList childTags(const QDomElement &element)
{
    QStringList tags;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        tags.append(child.tagName());
    return tags;
}

// The names in the order of the list, so one comparison checks both which components are there and
// how they are ordered. The pointers are used unchecked and must not be null.
QStringList namesOf(const QList<OVComponent *> &components)
{
    QStringList names;
    for (const OVComponent *component : components)
        names.append(component->name());
    return names;
}

// Adds to the shared fixture two script classes, a small reader for written documents and the
// building blocks of hand-written ones. The tests work on the fixture's builder, and most compare
// its state after readFromString() with what the document says.
class BuilderDocument : public BuilderFixture
{
protected:
    // A Floor declares "wide" and "deep" and a material slot; a Block declares "wide" and "high".
    static QString floorBody()
    {
        // The material slot is registered by the script itself, so a Floor brings a slot with the
        // path "floor.main.0" (group and subgroup in lower case, then a number) without the test
        // adding one. The defaults 4 and 3 meter differ from the Block's 1 meter, which shows
        // whose script ran.
        return QStringLiteral("void onAttributes( Builder &builder, ParameterContainer &pc )\n"
                              "{\n"
                              "pc.addStringParam(\"wide\", \"wide\", \"4 meter\");\n"
                              "pc.addStringParam(\"deep\", \"deep\", \"3 meter\");\n"
                              "builder.registerMaterial(\"Floor\", \"Main\", \"top\", \"Wood\");\n"
                              "}\n");
    }
    static QString blockBody()
    {
        // Both defaults are "1 meter". A test that reads back another value knows that it came
        // from the document, and one that reads "1 meter" knows that the script ran and nothing
        // replaced its default.
        return stringAttributes({{QStringLiteral("wide"), QStringLiteral("1 meter")},
            {QStringLiteral("high"), QStringLiteral("1 meter")}});
    }
    static QString blockCode() { return classCode(QStringLiteral("Block"), blockBody()); }

    // A component as the fixture makes it has an empty uuid. Giving it one afterwards ties it to a
    // script identity, under which its code is written and looked up again.
    OVComponent *scripted(const QString &className, const QString &uuid, const QString &body)
    {
        OVComponent *made = component(className, body);
        made->setUuid(uuid);
        return made;
    }

    static QDomDocument parse(const QString &text)
    {
        // A failed parse is recorded with the whole text as its message, but the test goes on with
        // an empty document. ASSERT_TRUE is not possible here, since it can stand only in a
        // function that returns void.
        QDomDocument document;
        EXPECT_TRUE(document.setContent(text)) << qPrintable(text);
        return document;
    }

    // The base component's element of a written document.
    static QDomElement baseElement(const QDomDocument &document)
    {
        // Takes the first Component directly under the first Components section. If either is
        // missing, the chain ends in a null element instead of failing, so a test that depends on
        // the element asserts isNull() or compares its attributes.
        return document.documentElement()
            .firstChildElement(QStringLiteral("Components"))
            .firstChildElement(QStringLiteral("Component"));
    }

    // A hand-written document of a Builder root with the given body.
    static QString document(const QString &body)
    {
        // The body must have its own placeholders filled before it is passed in, since this call
        // replaces just the one %1 of the frame. The frame uses the same document type and root
        // tag that the builder writes.
        return QStringLiteral("<!DOCTYPE LathmereBuilder>\n<Builder>\n%1\n</Builder>\n").arg(body);
    }
    // A Code element for the Block class under uuid.
    static QString blockCodeElement(const QString &uuid = BlockUuid)
    {
        // Only the uuid is plain. As Base64 the script can hold quotes, angle brackets and line
        // breaks without any escaping, which an XML attribute would otherwise need.
        return QStringLiteral("<Code uuid=\"%1\" className=\"%2\" code=\"%3\"/>")
            .arg(uuid, b64(QStringLiteral("Block")), b64(blockCode()));
    }
    // The opening tag of an active Block component named name.
    static QString blockTag(
        const QString &name, const QString &uuid = BlockUuid, const QString &extra = QString())
    {
        // The tag is left open: the caller puts child components behind it and writes the closing
        // tag itself. "%1%2</Component></Component>" thus makes the second a child of the first,
        // and "%1</Component>%2</Component>" makes them siblings.
        return QStringLiteral(
            "<Component uuid=\"%1\" className=\"%2\" name=\"%3\" active=\"1\" %4>")
            .arg(uuid, b64(QStringLiteral("Block")), b64(name), extra);
    }

    // A builder state to lose or keep: a base Block "Kept" with a child, a slot, two variables
    // and the Block's code, read from a document.
    void preload()
    {
        // Can be called again in a loop and gives the same state each time, since components and
        // slots are replaced by a read and the two variables overwrite themselves. The codes come
        // last in the text although the components need them. A failing ASSERT_ ends only this
        // function, not the calling test.
        ASSERT_TRUE(builder->readFromString(
            document(QStringLiteral("<Components>%1%2</Component></Component></Components>\n"
                                    "<Materials><Material group=\"wall\" subGroup=\"outer\" "
                                    "subGroupId=\"0\"/></Materials>\n"
                                    "<Variables><Variable name=\"%3\" value=\"%4\"/>"
                                    "<Variable name=\"%5\" value=\"%6\"/></Variables>\n"
                                    "<ComponentCodes>%7</ComponentCodes>")
                         .arg(blockTag(QStringLiteral("Kept")), blockTag(QStringLiteral("Child")),
                             b64(QStringLiteral("height")), b64(QStringLiteral("2 meter")),
                             b64(QStringLiteral("width")), b64(QStringLiteral("1 meter")),
                             blockCodeElement()))));
        ASSERT_NE(builder->baseComponent(), nullptr);
        ASSERT_EQ(builder->components().size(), 2);
        // One component tree, two components and one slot: the numbers that the tests on hostile
        // text expect either to survive or to fall to zero.
        ASSERT_EQ(builder->materials().size(), 1);
    }
    QMap<QString, QString> preloadedVariables() const
    {
        // The decoded form of the two variables in preload(). The two places have to be changed
        // together.
        return {{QStringLiteral("height"), QStringLiteral("2 meter")},
            {QStringLiteral("width"), QStringLiteral("1 meter")}};
    }
};

// --- The written form ----------------------------------------------------------------------------

TEST_F(BuilderDocument, DocumentHasTheTypeTheFourSectionsInOrderAndNoDeclaration)
{
    // A component has to be the base, or sit below it, to appear in the Components section; making
    // it is not enough.
    builder->setBaseComponent(component(QStringLiteral("Part")), nullptr);
    // The text itself is checked first, because parsing would lose what is pinned here: the
    // document type on the first line and an indentation of four spaces for each level.
    const QString text = builder->writeToString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE LathmereBuilder>\n<Builder>\n"
                                               "    <Components>\n"
                                               "        <Component ")))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("<?xml")));

    const QDomDocument parsed = parse(text);
    EXPECT_EQ(parsed.doctype().name(), QStringLiteral("LathmereBuilder"));
    EXPECT_EQ(parsed.documentElement().tagName(), QStringLiteral("Builder"));
    // The root carries no attributes of its own, so everything in the document is in the sections.
    EXPECT_TRUE(attributesOf(parsed.documentElement()).isEmpty());
    // The test adds no material and no variable itself, yet expects both sections. The comparison
    // of lists pins their order as well as their presence.
    EXPECT_EQ(childTags(parsed.documentElement()),
        (QStringList {QStringLiteral("Components"), QStringLiteral("Materials"),
            QStringLiteral("Variables"), QStringLiteral("ComponentCodes")}));
}

TEST_F(BuilderDocument, FreshComponentIsWrittenWithTheThreeAliasPairsAndNoOtherNumberedGroup)
{
    // Nothing is set on the component after it is made, so each value in the map below is one that
    // it started with.
    builder->setBaseComponent(component(QStringLiteral("Part")), nullptr);
    const QDomElement element = baseElement(parse(builder->writeToString()));
    ASSERT_FALSE(element.isNull());

    // The constructor's values; empty texts are the byte-order mark alone.
    const QMap<QString, QString> expected {
        {QStringLiteral("uuid"), QString()},
        {QStringLiteral("className"), b64(QStringLiteral("Part"))},
        {QStringLiteral("name"), EmptyBase64},
        {QStringLiteral("active"), QStringLiteral("1")},
        {QStringLiteral("activeVariableBinding"), EmptyBase64},
        {QStringLiteral("relXPosMode"), QStringLiteral("1")},
        {QStringLiteral("relYPosMode"), QStringLiteral("1")},
        {QStringLiteral("relZPosMode"), QStringLiteral("0")},
        {QStringLiteral("relXPosOffset"), EmptyBase64},
        {QStringLiteral("relYPosOffset"), EmptyBase64},
        {QStringLiteral("relZPosOffset"), EmptyBase64},
        {QStringLiteral("rotationX"), QStringLiteral("0")},
        {QStringLiteral("rotationY"), QStringLiteral("0")},
        {QStringLiteral("rotationZ"), QStringLiteral("0")},
        {QStringLiteral("placementFaceName"), b64(QStringLiteral("front"))},
        {QStringLiteral("areaNameAlias0"), QStringLiteral("Default")},
        {QStringLiteral("areaNameAliasValue0"), QString()},
        {QStringLiteral("areaNameAlias1"), QStringLiteral("Inside")},
        {QStringLiteral("areaNameAliasValue1"), QString()},
        {QStringLiteral("areaNameAlias2"), QStringLiteral("Outside")},
        {QStringLiteral("areaNameAliasValue2"), QString()},
    };
    // The whole map is compared, not single attributes. A binding or material path written for a
    // component that has none, such as bindingType0, would add a key and fail here, as would an
    // attribute left out because its value is empty.
    EXPECT_EQ(attributesOf(element), expected);
    // Its only child: the attribute container with its one list.
    EXPECT_EQ(childTags(element), QStringList {QStringLiteral("Container")});
    // The script's own attributes are stored in this list, not as XML attributes of the Component,
    // which keeps their names apart from the fixed ones above.
    EXPECT_EQ(element.firstChildElement().firstChildElement().attribute(QStringLiteral("name")),
        QStringLiteral("customContainer"));
}

TEST_F(BuilderDocument, EmptyClassNameAndCodeAreTheByteOrderMarkAndReadBackEmpty)
{
    // An empty code is still a code. The component gets its Code element and is created on
    // reading, unlike one whose uuid has no code at all, which is passed over.
    builder->setBaseComponent(builder->createComponent(QString(), QString()), nullptr);
    const QString text = builder->writeToString();
    const QDomDocument parsed = parse(text);
    // The mark is written out literally here, so the expected form does not rest on the helper
    // that also encodes the other expectations.
    EXPECT_EQ(baseElement(parsed).attribute(QStringLiteral("className")), QStringLiteral("//4="));
    const QDomElement code = parsed.documentElement()
                                 .firstChildElement(QStringLiteral("ComponentCodes"))
                                 .firstChildElement(QStringLiteral("Code"));
    EXPECT_EQ(code.attribute(QStringLiteral("className")), QStringLiteral("//4="));
    EXPECT_EQ(code.attribute(QStringLiteral("code")), QStringLiteral("//4="));

    ASSERT_TRUE(builder->readFromString(text));
    ASSERT_NE(builder->baseComponent(), nullptr);
    // The byte-order mark must be dropped on decoding. If it stayed as a character, the texts
    // would have a length of one and isEmpty() would fail.
    EXPECT_TRUE(builder->baseComponent()->className().isEmpty());
    EXPECT_TRUE(builder->baseComponent()->code().isEmpty());
}

// Each case is written, compared as text, read back and compared as a number. The two expectations
// differ on purpose where digits are lost: 1234567 is written as 1.23457e+06 and comes back as
// 1234570.
TEST_F(BuilderDocument, FloatsHaveSixSignificantDigitsInTheShorterNotation)
{
    // printf's %g: six significant digits, exponent form below 1e-4 and from 1e6 on.
    const struct
    {
        // The float 0.0001f is really about 0.0000999999975. The notation is chosen after rounding
        // to six digits, which gives 0.0001 exactly, so it is still written without an exponent,
        // while 0.00001f falls below the limit and becomes 1e-05.
        float value;
        const char *text;
        double readBack;
    } cases[] = {
        {12.5f, "12.5", 12.5},
        {-90.0f, "-90", -90.0},
        {1.0f / 3.0f, "0.333333", 0.333333},
        {100000.0f, "100000", 100000.0},
        {1234567.0f, "1.23457e+06", 1234570.0},
        {0.0001f, "0.0001", 0.0001},
        {0.00001f, "1e-05", 0.00001},
    };
    OVComponent *part = component(QStringLiteral("Part"));
    builder->setBaseComponent(part, nullptr);
    for (const auto &c : cases) {
        // The setter goes through baseComponent() and not through part, because the read at the
        // end of each pass replaces the component. From the second case on, part is no longer the
        // base.
        builder->baseComponent()->setRotationY(c.value);
        const QString text = builder->writeToString();
        EXPECT_EQ(
            baseElement(parse(text)).attribute(QStringLiteral("rotationY")), QLatin1String(c.text));
        ASSERT_TRUE(builder->readFromString(text));
        ASSERT_NE(builder->baseComponent(), nullptr);
        // The tolerance is relative, as the cases reach from 0.00001 to over a million: for
        // 1234570 it is about 1.2 and for 0.00001 it is 1e-11. The absolute value keeps it
        // positive for -90, where a negative tolerance could never be met.
        EXPECT_NEAR(builder->baseComponent()->rotationY(), c.readBack, 1e-6 * std::abs(c.readBack))
            << c.text;
    }
}

// Codes are written from what the builder knows and not from the tree. The component "Loose" is
// never attached to a base, so it is missing from Components, but its class still has a Code
// element.
TEST_F(BuilderDocument, WithoutBaseComponentTheComponentsSectionIsEmptyAndTheRestWritten)
{
    component(QStringLiteral("Loose"));
    builder->addMaterial(QStringLiteral("wall"), QStringLiteral("outer"));
    builder->addVariable(QStringLiteral("height"), QStringLiteral("1 meter"));
    // The sections are looked up on a temporary document. The root element stays usable, since
    // Qt's DOM objects share the nodes they refer to.
    const QDomElement root = parse(builder->writeToString()).documentElement();
    EXPECT_TRUE(childTags(root.firstChildElement(QStringLiteral("Components"))).isEmpty());
    EXPECT_EQ(childTags(root.firstChildElement(QStringLiteral("Materials"))).size(), 1);
    EXPECT_EQ(childTags(root.firstChildElement(QStringLiteral("Variables"))).size(), 1);
    const QDomElement code
        = root.firstChildElement(QStringLiteral("ComponentCodes")).firstChildElement();
    EXPECT_EQ(LTTemplate::fromBase64(code.attribute(QStringLiteral("className"))),
        QStringLiteral("Loose"));
}

// Keyed by class name, the second script would replace the first, and both uuids would run the
// same code after reading. Keyed by uuid, the two classes called "Block" stay apart.
TEST_F(BuilderDocument, ScriptsSharingAClassNameEachKeepTheirCode)
{
    // Two scripts, both of class "Block": one declares "wide", the other "high".
    const QString wide = stringAttributes({{QStringLiteral("wide"), QStringLiteral("1 meter")}});
    const QString high = stringAttributes({{QStringLiteral("high"), QStringLiteral("2 meter")}});
    // Three components but two uuids: the first and the third share a script. A second Code
    // element for BlockUuid would show up in the list of uuids below.
    OVComponent *root = scripted(QStringLiteral("Block"), BlockUuid, wide);
    OVComponent *other = scripted(QStringLiteral("Block"), OtherBlockUuid, high);
    OVComponent *again = scripted(QStringLiteral("Block"), BlockUuid, wide);
    root->addChild(other);
    root->addChild(again);
    builder->setBaseComponent(root, nullptr);

    const QString text = builder->writeToString();
    // One Code per uuid, in creation order.
    QStringList uuids;
    const QDomElement codes
        = parse(text).documentElement().firstChildElement(QStringLiteral("ComponentCodes"));
    for (QDomElement code = codes.firstChildElement(); !code.isNull();
         code = code.nextSiblingElement())
        uuids.append(code.attribute(QStringLiteral("uuid")));
    EXPECT_EQ(uuids, (QStringList {BlockUuid, OtherBlockUuid}));

    // The attributes exist only because a script declared them while the document was read, so
    // they tell which code ran for which component.
    ASSERT_TRUE(builder->readFromString(text));
    OVComponent *base = builder->baseComponent();
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->children().size(), 2);
    OVComponent *first = base->children().at(0);
    OVComponent *second = base->children().at(1);
    // For both children the attribute of the other script is checked too. Finding "high" alone
    // would not show that "wide" was not declared as well.
    EXPECT_NE(stringAttribute(base, QStringLiteral("wide")), nullptr);
    EXPECT_EQ(first->uuid(), OtherBlockUuid);
    EXPECT_NE(stringAttribute(first, QStringLiteral("high")), nullptr);
    EXPECT_EQ(stringAttribute(first, QStringLiteral("wide")), nullptr);
    EXPECT_NE(stringAttribute(second, QStringLiteral("wide")), nullptr);
    EXPECT_EQ(stringAttribute(second, QStringLiteral("high")), nullptr);
}

// --- Round trip ----------------------------------------------------------------------------------

TEST_F(BuilderDocument, RoundTripKeepsTreeOrderFieldsValuesSlotsAndVariables)
{
    // Floor "Base Area" with Blocks "Left" (holding "Top") and "Right": ids 0, 1, 2, 3 in
    // creation order Floor, Left, Right, Top.
    OVComponent *floor = scripted(QStringLiteral("Floor"), FloorUuid, floorBody());
    // Right is made before Top, so the order of creation differs from the order in the tree. That
    // difference becomes visible in the ids after reading.
    OVComponent *left = scripted(QStringLiteral("Block"), BlockUuid, blockBody());
    OVComponent *right = scripted(QStringLiteral("Block"), BlockUuid, blockBody());
    OVComponent *top = scripted(QStringLiteral("Block"), BlockUuid, blockBody());
    floor->addChild(left);
    floor->addChild(right);
    left->addChild(top);
    builder->setBaseComponent(floor, nullptr);
    floor->setName(QStringLiteral("Base Area"));
    left->setName(QStringLiteral("Left"));
    right->setName(QStringLiteral("Right"));
    top->setName(QStringLiteral("Top"));

    // The values differ from those of a fresh component (active, modes 1, 1 and 0, face "front"),
    // so a field that is not stored cannot pass by falling back to its start value. Right keeps
    // most of its start values as the counterpart.
    left->setActive(false);
    right->setActiveVariableBinding(QStringLiteral("showRight"));
    left->setRelXPosMode(0);
    left->setRelYPosMode(2);
    left->setRelZPosMode(1);
    // The offsets are free text: a length with a unit, a bare number and an expression. They have
    // to come back as typed, not evaluated.
    left->setRelXPosOffset(QStringLiteral("10 cm"));
    left->setRelYPosOffset(QStringLiteral("-0.5"));
    left->setRelZPosOffset(QStringLiteral("height / 2"));
    // All three angles have at most six significant digits and an exact binary form, so the
    // written text loses nothing and they can be compared as equal floats later.
    left->setRotationX(12.5f);
    left->setRotationY(-90.0f);
    left->setRotationZ(0.25f);
    left->setPlacementFaceName(QStringLiteral("back"));
    // Only "wide" of the Floor and "high" of Top are changed. Their other attributes keep the
    // script's defaults, so both a changed and an untouched value make the trip.
    stringAttribute(floor, QStringLiteral("wide"))->setValue(QStringLiteral("6 meter"), true);
    stringAttribute(top, QStringLiteral("high"))->setValue(QStringLiteral("25 cm"), true);
    right->editBinding(
        QStringLiteral("high"), OVComponent::BindToVariable, QStringLiteral("height"));
    right->editBinding(
        QStringLiteral("wide"), OVComponent::BindToParentAttribute, QStringLiteral("deep"));
    right->editBinding(QStringLiteral("unused"), OVComponent::NoBinding, QStringLiteral("x"));
    // The map is changed through the reference that the component returns. "Default" already
    // exists and gets a value, while "Top" is a new name beyond the three a component starts with.
    floor->areaNameAliases()[QStringLiteral("Default")] = QStringLiteral("floor");
    floor->areaNameAliases()[QStringLiteral("Top")] = QStringLiteral("roof");
    // The second slot is added from outside and not by a script. It belongs to Right alone, so
    // Left and Top, which share Right's script, must end up without a path.
    builder->addMaterial(right, QStringLiteral("block"), QStringLiteral("side"),
        QStringLiteral("left right"), QStringLiteral("Stone"));
    ASSERT_EQ(builder->materials().size(), 2);
    // The slot at index 0 is the one that the Floor's script registered when the component was
    // made. Its four texts are set here because they are stored with the slot and not by the
    // script.
    OVBuilderMaterial *main = builder->materials().at(0);
    main->setMaterialUuid(QStringLiteral("{0d0e0f00-1111-2222-3333-444455556666}"));
    main->setMaterialDefaultAdjectives(QStringLiteral("red shiny"));
    main->setMaterialAdjective(QStringLiteral("rough"));
    main->setMaterialWDSGKeywords(QStringLiteral("main"));
    builder->addVariable(QStringLiteral("height"), QStringLiteral("1 meter"));
    builder->addVariable(QStringLiteral("showRight"), QStringLiteral("1"));

    const QString text = builder->writeToString();
    // Into the same builder: the four components are replaced, and the new ones continue the
    // counter depth first (parent before children, siblings in order): 4, 5, 6, 7.
    ASSERT_TRUE(builder->readFromString(text));
    // The loading state must have ended once the call returns, after a good read as well as after
    // a failed one.
    EXPECT_FALSE(builder->isLoading());
    // Four and not eight: the components of the earlier tree are gone, not kept beside the new
    // ones.
    ASSERT_EQ(builder->components().size(), 4);
    OVComponent *base = builder->baseComponent();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->name(), QStringLiteral("Base Area"));
    ASSERT_EQ(
        namesOf(base->children()), (QStringList {QStringLiteral("Left"), QStringLiteral("Right")}));
    OVComponent *leftBack = base->children().at(0);
    OVComponent *rightBack = base->children().at(1);
    ASSERT_EQ(namesOf(leftBack->children()), QStringList {QStringLiteral("Top")});
    OVComponent *topBack = leftBack->children().at(0);
    EXPECT_TRUE(rightBack->children().isEmpty());
    // Before writing, Right had the id 2 and Top the id 3. Reading goes through all of Left's
    // subtree before it reaches Right, so Top now gets 6 and Right 7. An id therefore does not
    // name the same component across a round trip.
    EXPECT_EQ(base->id(), 4);
    EXPECT_EQ(leftBack->id(), 5);
    EXPECT_EQ(topBack->id(), 6);
    EXPECT_EQ(rightBack->id(), 7);
    EXPECT_EQ(base->parent(), nullptr);
    EXPECT_EQ(topBack->parent(), leftBack);

    EXPECT_EQ(base->uuid(), FloorUuid);
    EXPECT_EQ(base->className(), QStringLiteral("Floor"));
    // The code comes from the Code element of the uuid and has to match the full class text, not
    // just the body handed to the fixture.
    EXPECT_EQ(base->code(), classCode(QStringLiteral("Floor"), floorBody()));
    EXPECT_EQ(topBack->uuid(), BlockUuid);
    EXPECT_EQ(topBack->className(), QStringLiteral("Block"));

    EXPECT_FALSE(leftBack->active());
    EXPECT_TRUE(rightBack->active());
    EXPECT_EQ(rightBack->activeVariableBinding(), QStringLiteral("showRight"));
    EXPECT_EQ(leftBack->relXPosMode(), 0);
    EXPECT_EQ(leftBack->relYPosMode(), 2);
    EXPECT_EQ(leftBack->relZPosMode(), 1);
    // A value of 0 here would mean that Left's mode leaked into its sibling or that the attribute
    // was not written.
    EXPECT_EQ(rightBack->relXPosMode(), 1);
    EXPECT_EQ(leftBack->relXPosOffset(), QStringLiteral("10 cm"));
    EXPECT_EQ(leftBack->relYPosOffset(), QStringLiteral("-0.5"));
    EXPECT_EQ(leftBack->relZPosOffset(), QStringLiteral("height / 2"));
    EXPECT_FLOAT_EQ(leftBack->rotationX(), 12.5f);
    EXPECT_FLOAT_EQ(leftBack->rotationY(), -90.0f);
    EXPECT_FLOAT_EQ(leftBack->rotationZ(), 0.25f);
    EXPECT_EQ(leftBack->placementFaceName(), QStringLiteral("back"));
    EXPECT_EQ(rightBack->placementFaceName(), QStringLiteral("front"));

    EXPECT_EQ(base->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("6 meter"));
    // "deep" was never set, so its value is the script's default, and "wide" above it has moved
    // from 4 to 6 meter.
    EXPECT_EQ(base->getAttributeValueString(QStringLiteral("deep")), QStringLiteral("3 meter"));
    EXPECT_EQ(topBack->getAttributeValueString(QStringLiteral("high")), QStringLiteral("25 cm"));
    EXPECT_EQ(topBack->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("1 meter"));

    // Two of the three edits left an entry. The type and the value are both checked for each,
    // since the same name could be bound to a variable or to an attribute of the parent.
    EXPECT_EQ(
        rightBack->bindings(), (QStringList {QStringLiteral("high"), QStringLiteral("wide")}));
    EXPECT_EQ(rightBack->bindingType(QStringLiteral("high")), OVComponent::BindToVariable);
    EXPECT_EQ(rightBack->bindingValue(QStringLiteral("high")), QStringLiteral("height"));
    EXPECT_EQ(rightBack->bindingType(QStringLiteral("wide")), OVComponent::BindToParentAttribute);
    EXPECT_EQ(rightBack->bindingValue(QStringLiteral("wide")), QStringLiteral("deep"));
    // An entry without a binding is not stored.
    EXPECT_TRUE(rightBack->bindingValue(QStringLiteral("unused")).isEmpty());
    EXPECT_TRUE(leftBack->bindings().isEmpty());

    const QMap<QString, QString> aliases {{QStringLiteral("Default"), QStringLiteral("floor")},
        {QStringLiteral("Inside"), QString()}, {QStringLiteral("Outside"), QString()},
        {QStringLiteral("Top"), QStringLiteral("roof")}};
    // "Inside" and "Outside" are present with empty values. The four pairs together show that an
    // alias without a value is kept and that a new name is not lost.
    EXPECT_EQ(base->areaNameAliases(), aliases);

    // The Floor script registers its slot again while the document is read: that does nothing,
    // so the paths and slots are the document's alone.
    EXPECT_EQ(base->materialPaths(), QStringList {QStringLiteral("floor.main.0")});
    // Paths and areas are parallel lists: the entry at an index of one belongs to the entry at the
    // same index of the other. "left right" stays one entry, although it names two areas.
    EXPECT_EQ(base->materialAreas(), QStringList {QStringLiteral("top")});
    EXPECT_EQ(rightBack->materialPaths(), QStringList {QStringLiteral("block.side.0")});
    EXPECT_EQ(rightBack->materialAreas(), QStringList {QStringLiteral("left right")});
    EXPECT_TRUE(leftBack->materialPaths().isEmpty());
    // A slot registered again by the Floor's script would make this three.
    ASSERT_EQ(builder->materials().size(), 2);
    const OVBuilderMaterial *mainBack = builder->materials().at(0);
    EXPECT_EQ(mainBack->path(), QStringLiteral("floor.main.0"));
    EXPECT_EQ(mainBack->materialUuid(), QStringLiteral("{0d0e0f00-1111-2222-3333-444455556666}"));
    EXPECT_EQ(mainBack->materialDefaultAdjectives(), QStringLiteral("red shiny"));
    EXPECT_EQ(mainBack->materialAdjective(), QStringLiteral("rough"));
    EXPECT_EQ(mainBack->materialWDSGKeywords(), QStringLiteral("main"));
    const OVBuilderMaterial *sideBack = builder->materials().at(1);
    EXPECT_EQ(sideBack->path(), QStringLiteral("block.side.0"));
    // Read back, every slot suggests "Default" (the suggestion is not stored).
    EXPECT_EQ(mainBack->suggestedMaterial(), QStringLiteral("Default"));
    EXPECT_EQ(sideBack->suggestedMaterial(), QStringLiteral("Default"));

    const QMap<QString, QString> variables {{QStringLiteral("height"), QStringLiteral("1 meter")},
        {QStringLiteral("showRight"), QStringLiteral("1")}};
    // The variables are compared as a whole. Since a read merges them into those already there,
    // this shows that no further names turned up.
    EXPECT_EQ(builder->variables(), variables);

    // Written again, the document is the same text.
    EXPECT_EQ(builder->writeToString(), text);
}

// --- Hand-written documents ----------------------------------------------------------------------

TEST_F(BuilderDocument, TheLastRootComponentIsTheBaseAndTheFirstTreeStays)
{
    // The codes stand after the components: the sections are read in their fixed order.
    const QString text = document(
        QStringLiteral("<Components>\n"
                       "%1%2</Component></Component>\n"
                       "%3</Component>\n"
                       "</Components>\n"
                       "<ComponentCodes>%4</ComponentCodes>")
            .arg(blockTag(QStringLiteral("First")), blockTag(QStringLiteral("FirstChild")),
                blockTag(QStringLiteral("Second")), blockCodeElement()));
    // Both roots are created, and each new root takes the place of the base. After "First" with
    // its child and then "Second", the base is "Second".
    ASSERT_TRUE(builder->readFromString(text));
    ASSERT_NE(builder->baseComponent(), nullptr);
    EXPECT_EQ(builder->baseComponent()->name(), QStringLiteral("Second"));
    // The builder's list follows the document depth first and holds components that cannot be
    // reached from the base.
    EXPECT_EQ(namesOf(builder->components()),
        (QStringList {
            QStringLiteral("First"), QStringLiteral("FirstChild"), QStringLiteral("Second")}));
    OVComponent *first = builder->components().at(0);
    // A null parent does not prove that a component is the base: this one has none and is only
    // found through the builder's list.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(namesOf(first->children()), QStringList {QStringLiteral("FirstChild")});
    EXPECT_TRUE(builder->baseComponent()->children().isEmpty());
}

TEST_F(BuilderDocument, AComponentWithoutCodeIsPassedOverWithItsSubtree)
{
    // The tree is Root with the children Known, Unknown and Last, and Orphan stands inside
    // Unknown. Orphan's own script has code, but it goes with its parent and is not moved up to
    // Root.
    const QString text
        = document(QStringLiteral("<Components>\n"
                                  "%1\n"
                                  "  %2</Component>\n"
                                  "  %3%4</Component></Component>\n"
                                  "  %5</Component>\n"
                                  "</Component>\n"
                                  "</Components>\n"
                                  "<ComponentCodes>%6</ComponentCodes>")
                       .arg(blockTag(QStringLiteral("Root")), blockTag(QStringLiteral("Known")),
                           blockTag(QStringLiteral("Unknown"), UnknownUuid),
                           blockTag(QStringLiteral("Orphan")), blockTag(QStringLiteral("Last")),
                           blockCodeElement()));
    ASSERT_TRUE(builder->readFromString(text));
    OVComponent *base = builder->baseComponent();
    ASSERT_NE(base, nullptr);
    // "Last" stands behind the skipped subtree. Its presence shows that reading goes on with the
    // next sibling and does not stop at the unknown component.
    EXPECT_EQ(
        namesOf(base->children()), (QStringList {QStringLiteral("Known"), QStringLiteral("Last")}));
    EXPECT_EQ(namesOf(builder->components()),
        (QStringList {QStringLiteral("Root"), QStringLiteral("Known"), QStringLiteral("Last")}));

    // As the root it leaves no base component; the document is still read.
    ASSERT_TRUE(builder->readFromString(
        document(QStringLiteral("<Components>%1</Component></Components>\n"
                                "<Variables><Variable name=\"%2\" value=\"%3\"/></Variables>")
                     .arg(blockTag(QStringLiteral("Nothing"), UnknownUuid),
                         b64(QStringLiteral("a")), b64(QStringLiteral("1"))))));
    // The earlier tree is gone although nothing took its place. A missing base after a successful
    // read is a valid state that callers have to expect.
    EXPECT_EQ(builder->baseComponent(), nullptr);
    EXPECT_TRUE(builder->components().isEmpty());
    // The Variables section comes after the component that was passed over, and it is read all the
    // same.
    EXPECT_EQ(builder->variables().value(QStringLiteral("a")), QStringLiteral("1"));
}

TEST_F(BuilderDocument, ADownloadedScriptsAttributesRunOnlyWithConsentAlsoWhileReading)
{
    const QString text = document(
        QStringLiteral("<Components>%1</Component></Components><ComponentCodes>%2</ComponentCodes>")
            .arg(blockTag(QStringLiteral("Fetched")), blockCodeElement()));
    // The mark must be set before the document is read, since the script's attributes are declared
    // during the read.
    VEDoriro::ScriptConsent::markDownloaded(BlockUuid);
    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), false);
    ASSERT_TRUE(builder->readFromString(text));
    // Without consent the component is still created with its place in the tree. Only what the
    // script would have declared is missing.
    ASSERT_NE(builder->baseComponent(), nullptr);
    EXPECT_EQ(stringAttribute(builder->baseComponent(), QStringLiteral("wide")), nullptr);
    // The name comes after the first entry: the line names the class.
    EXPECT_EQ(builder->messages(),
        QStringList {QStringLiteral("Block: Downloaded code is not run unless the user allows it.")});

    // The same text is read a second time with nothing but the setting changed, so the attribute
    // that now appears can only be due to the consent.
    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    ASSERT_TRUE(builder->readFromString(text));
    EXPECT_NE(stringAttribute(builder->baseComponent(), QStringLiteral("wide")), nullptr);
    // The mark is held under the uuid and not in the builder, and other tests use this same uuid,
    // so it is taken back at the end.
    VEDoriro::ScriptConsent::forget(BlockUuid);
}

// An absent or unparsable attribute does not leave the constructor's value in place: it reads as
// 0, false or empty. The numbered groups are counted up from 0 until the first attribute of a
// group is missing, and whatever follows the gap is ignored.
TEST_F(BuilderDocument, AbsentAndUnparsableAttributesAndNumberedGroupsWithGaps)
{
    // The Block's "wide" comes from the container, a parameter the script does not declare is
    // passed over; the numbered groups stop at their first missing leading attribute; an unknown
    // binding number is no binding.
    const QString text = document(QStringLiteral(
        "<Components>\n"
        "<Component uuid=\"%1\" className=\"%2\" relXPosMode=\"two\" rotationX=\"nan\"\n"
        "    rotationY=\"abc\" rotationZ=\"1e39\"\n"
        "    materialPath0=\"wall.outer.0\" materialAreas0=\"front\" materialPath2=\"gap\"\n"
        "    bindingType0=\"1\" bindingAttribute0=\"high\" bindingValue0=\"height\"\n"
        "    bindingType1=\"7\" bindingAttribute1=\"deep\" bindingValue1=\"x\"\n"
        "    bindingAttribute2=\"wide\" bindingValue2=\"y\"\n"
        "    areaNameAlias0=\"Default\" areaNameAliasValue0=\"ground\" areaNameAlias1=\"Roof\"\n"
        "    areaNameAlias3=\"Gap\" areaNameAliasValue3=\"never\">\n"
        "  <Unknown/>\n"
        "  <Container><paramset name=\"customContainer\" active=\"1\">\n"
        "    <param name=\"wide\" value=\"%3\"/><param name=\"ghost\" value=\"%3\"/>\n"
        "  </paramset></Container>\n"
        "</Component>\n"
        "</Components>\n"
        "<Materials><Material group=\"Wall\"/></Materials>\n"
        "<ComponentCodes>%4</ComponentCodes>")
                                      .arg(BlockUuid, b64(QStringLiteral("Block")),
                                          b64(QStringLiteral("7 meter")), blockCodeElement()));
    // The three rotations fail in different ways: "nan" is a number in name only, "abc" is no
    // number, and 1e39 is above the largest float, about 3.4e38. All of them have to end as 0, so
    // that no NaN or infinity gets into the placement.
    ASSERT_TRUE(builder->readFromString(text));
    OVComponent *base = builder->baseComponent();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->name().isEmpty());
    EXPECT_FALSE(base->active());
    EXPECT_TRUE(base->activeVariableBinding().isEmpty());
    EXPECT_EQ(base->relXPosMode(), 0);
    // A fresh component has mode 1 here. The document has no relYPosMode, and the result is 0.
    EXPECT_EQ(base->relYPosMode(), 0);
    EXPECT_EQ(base->relZPosMode(), 0);
    EXPECT_TRUE(base->relXPosOffset().isEmpty());
    EXPECT_EQ(base->rotationX(), 0.0f);
    EXPECT_EQ(base->rotationY(), 0.0f);
    EXPECT_EQ(base->rotationZ(), 0.0f);
    // The start value "front" is not kept either: a document without the attribute gives an empty
    // face name.
    EXPECT_TRUE(base->placementFaceName().isEmpty());
    // materialPath1 is missing, so the group ends after index 0 and "gap" at index 2 is never
    // reached.
    EXPECT_EQ(base->materialPaths(), QStringList {QStringLiteral("wall.outer.0")});
    EXPECT_EQ(base->materialAreas(), QStringList {QStringLiteral("front")});
    // Index 0 is a known binding. Index 1 has the unknown type 7 and leaves "deep" unbound. Index
    // 2 lacks bindingType2, which ends the group before "wide" is read.
    EXPECT_EQ(base->bindings(), QStringList {QStringLiteral("high")});
    EXPECT_EQ(base->bindingType(QStringLiteral("deep")), OVComponent::NoBinding);
    EXPECT_EQ(base->bindingType(QStringLiteral("wide")), OVComponent::NoBinding);
    const QMap<QString, QString> aliases {{QStringLiteral("Default"), QStringLiteral("ground")},
        {QStringLiteral("Inside"), QString()}, {QStringLiteral("Outside"), QString()},
        {QStringLiteral("Roof"), QString()}};
    // "Roof" at index 1 has a name but no value. The name leads the group, so the pair counts with
    // an empty value. Index 2 is missing, which hides "Gap" at index 3. "Inside" and "Outside"
    // come from the constructor, since the document adds to its pairs and does not replace them.
    EXPECT_EQ(base->areaNameAliases(), aliases);
    EXPECT_EQ(base->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("7 meter"));
    // The container did not mention "high", so the script's default stays, even though a binding
    // for it was read.
    EXPECT_EQ(base->getAttributeValueString(QStringLiteral("high")), QStringLiteral("1 meter"));
    // The script decides which attributes exist. The container can set a declared one but cannot
    // add another.
    EXPECT_EQ(stringAttribute(base, QStringLiteral("ghost")), nullptr);

    ASSERT_EQ(builder->materials().size(), 1);
    // The group is turned into lower case, the absent subgroup leaves an empty part between the
    // dots, and the absent number reads as 0.
    EXPECT_EQ(builder->materials().at(0)->path(), QStringLiteral("wall..0"));
    EXPECT_EQ(builder->materials().at(0)->suggestedMaterial(), QStringLiteral("Default"));

    // Any integer but 0 is active.
    ASSERT_TRUE(builder->readFromString(document(
        QStringLiteral("<Components>%1</Component></Components><ComponentCodes>%2</ComponentCodes>")
            .arg(blockTag(QStringLiteral("On"), BlockUuid)
                     .replace(QStringLiteral("active=\"1\""), QStringLiteral("active=\"-3\"")),
                blockCodeElement()))));
    // blockTag() writes active="1" into each tag, so the value is exchanged in the finished text
    // before it is put into the document.
    ASSERT_NE(builder->baseComponent(), nullptr);
    EXPECT_TRUE(builder->baseComponent()->active());
}

TEST_F(BuilderDocument, SectionsAreFoundAtAnyDepthAndVariablesAreMerged)
{
    // One variable that the document does not mention and one that it sets again: the first has to
    // survive the read, the second has to take the new value.
    builder->addVariable(QStringLiteral("kept"), QStringLiteral("1"));
    builder->addVariable(QStringLiteral("replaced"), QStringLiteral("2"));
    // The template is filled once for each variable. Each arg() call returns a new string and
    // leaves this one as it is.
    const QString variable = QStringLiteral("<Variable name=\"%1\" value=\"%2\"/>");
    ASSERT_TRUE(builder->readFromString(document(
        QStringLiteral("<Wrapper><Variables>%1%2</Variables></Wrapper>\n"
                       "<Wrapper><Components>%3</Component></Components></Wrapper>\n"
                       "<Variables>%4<Other/></Variables>\n"
                       "<Wrapper><Deeper><ComponentCodes>%5</ComponentCodes></Deeper></Wrapper>")
            .arg(variable.arg(b64(QStringLiteral("replaced")), b64(QStringLiteral("5"))),
                variable.arg(b64(QStringLiteral("added")), b64(QStringLiteral("3"))),
                blockTag(QStringLiteral("Inside")),
                variable.arg(b64(QStringLiteral("added")), b64(QStringLiteral("4"))),
                blockCodeElement()))));
    const QMap<QString, QString> variables {{QStringLiteral("added"), QStringLiteral("4")},
        {QStringLiteral("kept"), QStringLiteral("1")},
        {QStringLiteral("replaced"), QStringLiteral("5")}};
    // "replaced" goes from 2 to 5. "added" is 3 in the first Variables section and 4 in the
    // second, so both sections are read, in document order, and the later value wins.
    EXPECT_EQ(builder->variables(), variables);
    // The base exists only if the code was found two levels down inside the wrappers. Without it
    // the component would have been passed over.
    ASSERT_NE(builder->baseComponent(), nullptr);
    EXPECT_EQ(builder->baseComponent()->name(), QStringLiteral("Inside"));
}

// --- Hostile text --------------------------------------------------------------------------------

TEST_F(BuilderDocument, EmptyTextChangesNothing)
{
    preload();
    // The pointers are kept, not just names or counts. Equal pointers afterwards mean that the
    // very same objects are still in place and were not rebuilt.
    OVComponent *base = builder->baseComponent();
    const QList<OVComponent *> components = builder->components();
    const QList<OVBuilderMaterial *> materials = builder->materials();
    // An empty text counts as success and leaves the state alone. A text that is not empty but
    // malformed is a failure and clears the components, as the next test shows.
    EXPECT_TRUE(builder->readFromString(QString()));
    EXPECT_EQ(builder->baseComponent(), base);
    EXPECT_EQ(builder->components(), components);
    EXPECT_EQ(builder->materials(), materials);
}

// A malformed text is a half-way case: components and slots are already gone when the error is
// reported, while variables and codes survive. A document over a cap, in contrast, is refused
// before anything is touched.
TEST_F(BuilderDocument, MalformedTextAnswersFalseLogsThePlaceAndKeepsVariablesAndCode)
{
    const struct
    {
        const char *text;
        // The line where the parser gives up, counted from 1. For the first text that is its end,
        // for the others the wrong closing tag, the stray text, the second root, a character that
        // XML 1.0 forbids, and the repeated attribute.
        int line;
    } cases[] = {
        {"<Builder><Components>", 1},
        {"<Builder>\n<Components>\n</Builder>", 3},
        {"not a document", 1},
        {"<Builder/>\n<Builder/>", 2},
        {"<Builder>\n<Components a=\"&#1;\"/>\n</Builder>", 2},
        {"<Builder>\n<Components a=\"1\" a=\"2\"/>\n</Builder>", 2},
    };
    for (const auto &c : cases) {
        // Needed in each pass, since the failed read of the pass before has emptied the components
        // and slots.
        preload();
        // Set up after preload(), so that the count below covers the failing read alone.
        WarningRecorder recorder;
        EXPECT_FALSE(builder->readFromString(QLatin1String(c.text))) << c.text;
        EXPECT_FALSE(builder->isLoading());
        // The components and slots were replaced by nothing; variables and code stay.
        EXPECT_EQ(builder->baseComponent(), nullptr);
        EXPECT_TRUE(builder->components().isEmpty());
        EXPECT_TRUE(builder->materials().isEmpty());
        EXPECT_EQ(builder->variables(), preloadedVariables());
        // The codes are still there after the failure, which the read after the loop relies on.
        EXPECT_TRUE(builder->componentCodes().contains(BlockUuid));
        ASSERT_EQ(WarningRecorder::warnings().size(), 1) << c.text;
        // The line is checked for each case and the column is left open, so the test does not
        // depend on where exactly in a line the parser stops.
        EXPECT_TRUE(WarningRecorder::warnings().at(0).startsWith(
            QStringLiteral("Builder document could not be read: line %1, column ").arg(c.line)))
            << qPrintable(WarningRecorder::warnings().at(0));
    }

    // The kept code serves a later document that brings none.
    ASSERT_TRUE(
        builder->readFromString(document(QStringLiteral("<Components>%1</Component></Components>")
                                             .arg(blockTag(QStringLiteral("Again"))))));
    // The last document has no ComponentCodes section. That the component exists and has its
    // "high" attribute shows that the code from preload() was used.
    ASSERT_NE(builder->baseComponent(), nullptr);
    EXPECT_EQ(builder->baseComponent()->getAttributeValueString(QStringLiteral("high")),
        QStringLiteral("1 meter"));
}

// Each cap is tested on both sides: one step above it the document is refused and the old state
// stays, exactly at it the document is read.
TEST_F(BuilderDocument, DocumentsOverACapAreRefusedWholeAndNothingIsLost)
{
    // One chain of components, each the only child of the one before. The root counts as level 1,
    // so nested(3) has three Component elements inside one another.
    const auto nested = [](int depth) {
        QString body = QStringLiteral("<Components>");
        for (int i = 0; i < depth; ++i)
            body += blockTag(QStringLiteral("Level %1").arg(i));
        for (int i = 0; i < depth; ++i)
            body += QStringLiteral("</Component>");
        return document(body
            + QStringLiteral("</Components><ComponentCodes>%1</ComponentCodes>")
                  .arg(blockCodeElement()));
    };
    // Components of a script without code: nothing runs while they are read.
    const auto flat = [](int count) {
        // All elements are siblings, so only their number grows and not their depth. The cap
        // counts the elements in the text: these are refused by number although none of them would
        // become a component.
        const QString one
            = blockTag(QStringLiteral("Flat"), UnknownUuid) + QStringLiteral("</Component>");
        return document(QStringLiteral("<Components>%1</Components>").arg(one.repeated(count)));
    };
    // Spaces behind the root element are allowed in XML, so the document stays well formed and
    // only its length varies. The length asked for must not be smaller than the frame itself.
    const auto padded = [](int length) {
        QString text = document(QStringLiteral("<Components/>"));
        return text + QString(length - text.size(), QLatin1Char(' '));
    };
    // No Component stands in this document, so the limits for components cannot be what refuses
    // it; the depth of other elements has to be limited too.
    const auto wrapped = [](int depth) {
        return document(QStringLiteral("<Wrapper>").repeated(depth)
            + QStringLiteral("</Wrapper>").repeated(depth));
    };

    const struct
    {
        // Names the case in the failure messages, since the texts themselves are far too long to
        // print.
        const char *what;
        QString text;
    } refused[] = {
        {"longer than the cap", padded(OVBuilder::MaximumDocumentLength + 1)},
        {"Component elements nested too deep", nested(OVBuilder::MaximumComponentDepth + 1)},
        {"too many Component elements", flat(OVBuilder::MaximumComponentCount + 1)},
        // The DOM would recurse once per level when it is built and destroyed.
        {"other elements nested hundreds deep", wrapped(1000)},
        // An entity could expand a short text into a huge tree.
        {"a document type with an internal subset",
            QStringLiteral(
                "<!DOCTYPE LathmereBuilder [<!ENTITY e \"x\">]>\n<Builder>&e;</Builder>")},
    };
    for (const auto &c : refused) {
        // Fills the builder anew so that each refused text meets a full state and any loss would
        // show.
        preload();
        OVComponent *base = builder->baseComponent();
        const QList<OVComponent *> components = builder->components();
        const QList<OVBuilderMaterial *> materials = builder->materials();
        WarningRecorder recorder;
        EXPECT_FALSE(builder->readFromString(c.text)) << c.what;
        // Again the same pointers are expected, so the check for the caps must come before the old
        // components are released.
        EXPECT_EQ(builder->baseComponent(), base) << c.what;
        EXPECT_EQ(builder->components(), components) << c.what;
        EXPECT_EQ(builder->materials(), materials) << c.what;
        EXPECT_EQ(builder->variables(), preloadedVariables()) << c.what;
        EXPECT_FALSE(builder->isLoading());
        ASSERT_EQ(WarningRecorder::warnings().size(), 1) << c.what;
        // The beginning differs from the message for malformed text, "could not be read", which
        // tells a log reader that the old state was kept. The reason that follows it is not
        // pinned.
        EXPECT_TRUE(WarningRecorder::warnings().at(0).startsWith(
            QStringLiteral("Builder document refused: ")))
            << qPrintable(WarningRecorder::warnings().at(0));
    }

    // At the caps the documents are read.
    ASSERT_TRUE(builder->readFromString(padded(OVBuilder::MaximumDocumentLength)));
    // The builder still held the components of the last preload() before this read. That the base
    // is now null shows that the document was really taken in, with its empty Components section.
    EXPECT_EQ(builder->baseComponent(), nullptr);
    ASSERT_TRUE(builder->readFromString(flat(OVBuilder::MaximumComponentCount)));
    ASSERT_TRUE(builder->readFromString(nested(OVBuilder::MaximumComponentDepth)));
    // Every level has the Block's code, so each element becomes a component and the number of
    // components equals the depth.
    EXPECT_EQ(builder->components().size(), OVBuilder::MaximumComponentDepth);
    // The count above would also fit a flat list, so the chain is walked from the base through
    // each first child down to the leaf. Both numbers together prove one unbroken chain.
    int depth = 0;
    for (OVComponent *c = builder->baseComponent(); c;
         c = c->children().isEmpty() ? nullptr : c->children().at(0))
        ++depth;
    EXPECT_EQ(depth, OVBuilder::MaximumComponentDepth);
}

} // namespace
