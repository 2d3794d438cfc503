/*
 * Checks LTAttribute, a map of named values, and LTAdjective, which stores attributes by uuid and
 * owns the parameters they point to. The attribute tests compare key lists and values. Several
 * adjective tests start from AdjectiveWithParameter, whose single attribute holds a
 * CountedParameter. That parameter adds one to an int when it is destroyed, so a test reads
 * ownership off the counter: it makes a change, compares the count, destroys the adjective and
 * compares again. The counter must outlive the adjective for this to work. The applier test
 * instead touches static state and sets it back to null at its end.
 */
#include "ltf_adjective.h"

#include "ltu_params_choice.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <memory>

using VAZevir::StringParameter;

namespace {

// A text parameter that counts its own destruction, so the tests can see when the adjective lets
// go of one (a parameter deleted twice or never shows under the sanitizers).
class CountedParameter : public StringParameter
{
public:
    explicit CountedParameter(const QString &value, int *deletions)
        : StringParameter(QStringLiteral("colour"), QStringLiteral("Colour"), nullptr, nullptr,
              false, 1)
        , m_deletions(deletions)
    {
        // The base constructor above is not given value, so the text goes in here.
        setValue(value, true);
    }
    // The override compiles only because the base destructor is virtual, which is also what lets a
    // deletion through a base pointer reach this count.
    ~CountedParameter() override { ++*m_deletions; }

private:
    // Borrowed from the test; the int must outlive this parameter.
    int *m_deletions;
};

// The stored attribute with that uuid (the map's value() needs a default-constructible type).
LTAttribute storedAttribute(const LTAdjective &adjective, const QString &uuid)
{
    const auto found = adjective.attributesMap().constFind(uuid);
    // An absent uuid gives an attribute of type -1, which is none of the named types, so a failed
    // lookup does not pass for a stored attribute. A found one is returned as a copy that carries
    // the same parameter pointer as the stored entry.
    return found == adjective.attributesMap().constEnd() ? LTAttribute(LTAttribute::Type(-1))
                                                          : *found;
}

// QStringList equality goes position by position, so the expected lists in the tests are written
// in ascending key order.
QStringList keysOf(const LTAttribute &attribute)
{
    return attribute.attributes().keys();
}

// Accepts 8-4-4-4-12 hexadecimal digits in braces, in either letter case. That is 32 digits, 4
// hyphens and 2 braces, the 38 characters the first test asks for.
bool isBracedUuid(const QString &text)
{
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

// The cast gives null for a null pointer as well as for another kind of parameter. Both yield the
// marker text, so a comparison fails with a readable message instead of crashing.
QString textOf(const VAZevir::Parameter *parameter)
{
    const auto *text = dynamic_cast<const StringParameter *>(parameter);
    return text ? text->value() : QStringLiteral("<not a text parameter>");
}

// An adjective with one Node Parameter attribute that holds a counted parameter "red".
struct AdjectiveWithParameter
{
    // Declared before the adjective because members are destroyed in reverse order: the counter
    // still exists when the adjective deletes its parameter.
    int deletions = 0;
    std::unique_ptr<LTAdjective> adjective = std::make_unique<LTAdjective>();
    QString uuid;
    // Not owned here; valid only as long as the adjective keeps the parameter.
    VAZevir::Parameter *parameter = nullptr;

    AdjectiveWithParameter()
    {
        LTAttribute attribute(LTAttribute::NodeParameter);
        attribute.setValue(QStringLiteral("nodeName"), QStringLiteral("Sphere"));
        uuid = attribute.uuid();
        // The attribute has to be stored before its parameter, since setAttributeParameter deletes
        // and refuses a parameter whose uuid is not in the map.
        adjective->setAttribute(attribute);
        parameter = new CountedParameter(QStringLiteral("red"), &deletions);
        adjective->setAttributeParameter(uuid, parameter);
    }
};

} // namespace

// --- LTAttribute --------------------------------------------------------------------------------

TEST(Attribute, ANewAttributeHoldsIdentityOrderTypeAndDefaultName)
{
    struct Case {
        LTAttribute::Type type;
        const char *name;
    };
    const Case cases[] = {
        {LTAttribute::NodeParameter, "Node Parameter"},
        {LTAttribute::DisconnectNodes, "Disconnect Nodes"},
        {LTAttribute::DeleteNode, "Delete Node"},
        {LTAttribute::TransformScript, "Transform Script"},
        {LTAttribute::Variable, "Variable"},
        {LTAttribute::ConnectNodes, "Connect Nodes"},
        {LTAttribute::AddNode, "Add Node"},
        {LTAttribute::NodeGraphScript, "NodeGraph Script"},
    };
    QSet<QString> uuids;
    for (const Case &c : cases) {
        // Adds the case's name to a failure message from this pass of the loop.
        SCOPED_TRACE(c.name);
        const LTAttribute attribute(c.type);
        // Keys in key order: index, name, type, uuid.
        EXPECT_EQ(keysOf(attribute),
            (QStringList {QStringLiteral("index"), QStringLiteral("name"), QStringLiteral("type"),
                QStringLiteral("uuid")}));
        EXPECT_EQ(attribute.value(QStringLiteral("index")), QVariant(0));
        EXPECT_EQ(attribute.type(), int(c.type));
        EXPECT_EQ(attribute.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(attribute.uuid().size(), 38);
        EXPECT_TRUE(isBracedUuid(attribute.uuid())) << attribute.uuid().toStdString();
        uuids.insert(attribute.uuid());
    }
    // A set drops duplicates, so the eight cases give 8 only if no two attributes got the same
    // uuid.
    EXPECT_EQ(uuids.size(), 8);
}

// Each case sets an index and two further keys, changes the type and checks what is left: the old
// uuid, the index as a whole number, the new type, and a name only where the type has a default
// one.
TEST(Attribute, SetTypeKeepsUuidAndIndexAndDropsTheRest)
{
    struct Case {
        const char *what;
        QVariant index;           // absent when invalid
        // A plain int, so that 8 and -1 can stand in the table beside the enum values; it is cast
        // at the call.
        int newType;
        int expectedIndex;
        QStringList expectedKeys;
    };
    const QStringList withName {QStringLiteral("index"), QStringLiteral("name"),
        QStringLiteral("type"), QStringLiteral("uuid")};
    // For 8 and -1 the name key must be gone altogether, not left with the old type's name.
    const QStringList withoutName {QStringLiteral("index"), QStringLiteral("type"),
        QStringLiteral("uuid")};
    // Traced through the index column: 3.0 has to come back as 3, while "three" does not convert
    // to a number and falls to 0.
    const Case cases[] = {
        {"int index 3", QVariant(3), LTAttribute::DeleteNode, 3, withName},
        {"index read back as double 3.0", QVariant(3.0), LTAttribute::AddNode, 3, withName},
        {"index as text that is no number", QVariant(QStringLiteral("three")),
            LTAttribute::Variable, 0, withName},
        {"type outside the table", QVariant(2), 8, 2, withoutName},
        {"negative type", QVariant(1), -1, 1, withoutName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LTAttribute attribute(LTAttribute::NodeParameter);
        const QString uuid = attribute.uuid();
        attribute.setValue(QStringLiteral("index"), c.index);
        attribute.setValue(QStringLiteral("nodeName"), QStringLiteral("Sphere"));
        attribute.setValue(QStringLiteral("parameterName"), QStringLiteral("radius"));
        attribute.setType(static_cast<LTAttribute::Type>(c.newType));
        // Comparing the whole key list also shows that parameterName is gone, which has no check
        // of its own below.
        EXPECT_EQ(keysOf(attribute), c.expectedKeys);
        EXPECT_EQ(attribute.uuid(), uuid);
        EXPECT_EQ(attribute.value(QStringLiteral("index")), QVariant(c.expectedIndex));
        EXPECT_EQ(attribute.type(), c.newType);
        EXPECT_FALSE(attribute.contains(QStringLiteral("nodeName")));
    }
}

// Because a copy keeps the uuid, storing it in an adjective replaces the original's entry;
// cloneAttribute is the way to get a separate one.
TEST(Attribute, CopiesKeepTheWholeMapUuidIncluded)
{
    LTAttribute source(LTAttribute::ConnectNodes);
    source.setValue(QStringLiteral("node1Name"), QStringLiteral("A"));
    const LTAttribute copy(source);
    EXPECT_EQ(copy.attributes(), source.attributes());
    EXPECT_EQ(copy.uuid(), source.uuid());

    // The target starts with a key the source lacks, so an assignment that merged the maps would
    // leave variableName behind.
    LTAttribute target(LTAttribute::Variable);
    target.setValue(QStringLiteral("variableName"), QStringLiteral("v"));
    target = source;
    EXPECT_EQ(target.attributes(), source.attributes());
    EXPECT_FALSE(target.contains(QStringLiteral("variableName")));

    // The reference turns the next line into a self-assignment without spelling out target =
    // target, which compilers may warn about. The map has to survive it.
    LTAttribute &alias = target;
    target = alias;
    EXPECT_EQ(target.attributes(), source.attributes());
}

TEST(Attribute, LookupsOfAbsentKeysGiveTheDefaults)
{
    LTAttribute attribute(LTAttribute::NodeParameter);
    EXPECT_FALSE(attribute.value(QStringLiteral("nodeName")).isValid());
    EXPECT_EQ(attribute.value(QStringLiteral("nodeName"), QStringLiteral("none")),
        QVariant(QStringLiteral("none")));
    attribute = LTAttribute(LTAttribute::AddNode);
    // With no usable value under the key, the type reads as 0, the same number a Node Parameter
    // attribute has, and the uuid reads as an empty string.
    attribute.setValue(QStringLiteral("type"), QVariant());
    attribute.setValue(QStringLiteral("uuid"), QVariant());
    EXPECT_EQ(attribute.type(), 0);
    EXPECT_EQ(attribute.uuid(), QString());
    // A file may put text under the pointer key: it is no parameter.
    attribute.setValue(QStringLiteral("atom_parameter"), QStringLiteral("0x1234"));
    EXPECT_EQ(attribute.parameter(), nullptr);
    // The same number as the text above (4096 + 512 + 48 + 4 = 4660), now as a double. It must not
    // be taken for an address either.
    attribute.setValue(QStringLiteral("atom_parameter"), 4660.0);
    EXPECT_EQ(attribute.parameter(), nullptr);
}

// --- LTAdjective --------------------------------------------------------------------------------

TEST(Adjective, ANewAdjectiveHasTheDefaultNameAndNoAttributes)
{
    LTAdjective adjective;
    EXPECT_EQ(adjective.name(), QStringLiteral("New Adjective - Click to Change Name"));
    EXPECT_TRUE(adjective.groupName().isEmpty());
    EXPECT_TRUE(adjective.alternativeNames().isEmpty());
    EXPECT_TRUE(adjective.attributesMap().isEmpty());
}

// Reading from an absent uuid is answered from a newly made attribute: its type, index and name
// are the defaults, and a key it lacks gives an invalid value.
TEST(Adjective, AttributeValueOfAnAbsentUuidAnswersForANewNodeParameterAttribute)
{
    LTAdjective adjective;
    const QString absent = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(adjective.attributeValue(absent, QStringLiteral("type")), QVariant(0));
    EXPECT_EQ(adjective.attributeValue(absent, QStringLiteral("index")), QVariant(0));
    EXPECT_EQ(adjective.attributeValue(absent, QStringLiteral("name")),
        QVariant(QStringLiteral("Node Parameter")));
    const QString uuid = adjective.attributeValue(absent, QStringLiteral("uuid")).toString();
    EXPECT_TRUE(isBracedUuid(uuid));
    // The uuid in the answer belongs to the new attribute, not to the one asked for, so callers
    // can't use it to reach a stored entry.
    EXPECT_NE(uuid, absent);
    EXPECT_FALSE(adjective.attributeValue(absent, QStringLiteral("nodeName")).isValid());
    // The attribute behind these answers must not end up in the map; only the setters tested next
    // add one.
    EXPECT_TRUE(adjective.attributesMap().isEmpty());
}

TEST(Adjective, ChangesOfAnAbsentUuidAddAnAttributeUnderAFreshUuid)
{
    const QString absent = QStringLiteral("{00000000-0000-0000-0000-000000000002}");
    {
        LTAdjective adjective;
        // The new entry gets its own uuid, not the one passed in. A caller must therefore read the
        // key from the map: repeating the call with the absent uuid would add another attribute
        // instead of changing this one.
        adjective.setAttributeValue(absent, QStringLiteral("nodeName"), QStringLiteral("Box"));
        // An ASSERT rather than an EXPECT, because first() must not be called on an empty map.
        ASSERT_EQ(adjective.attributesMap().size(), 1);
        const LTAttribute added = adjective.attributesMap().first();
        EXPECT_NE(added.uuid(), absent);
        // The key in the map and the uuid inside the attribute have to agree, or the uuid an
        // attribute reports would not find it.
        EXPECT_EQ(adjective.attributesMap().firstKey(), added.uuid());
        EXPECT_EQ(added.value(QStringLiteral("nodeName")), QVariant(QStringLiteral("Box")));
        EXPECT_EQ(added.type(), 0);

        // The same call on the stored uuid changes that attribute in place.
        adjective.setAttributeValue(added.uuid(), QStringLiteral("nodeName"), QStringLiteral("Cone"));
        ASSERT_EQ(adjective.attributesMap().size(), 1);
        EXPECT_EQ(adjective.attributeValue(added.uuid(), QStringLiteral("nodeName")),
            QVariant(QStringLiteral("Cone")));
    }
    {
        // A second adjective, so the count starts from zero again for setAttributeType.
        LTAdjective adjective;
        adjective.setAttributeType(absent, LTAttribute::DeleteNode);
        ASSERT_EQ(adjective.attributesMap().size(), 1);
        EXPECT_NE(adjective.attributesMap().firstKey(), absent);
        EXPECT_EQ(adjective.attributesMap().first().type(), int(LTAttribute::DeleteNode));
        EXPECT_EQ(adjective.attributesMap().first().name(), QStringLiteral("Delete Node"));
    }
}

TEST(Adjective, SetAttributeReplacesTheAttributeWithTheSameUuid)
{
    LTAdjective adjective;
    LTAttribute first(LTAttribute::ConnectNodes);
    adjective.setAttribute(first);
    LTAttribute second(LTAttribute::AddNode);
    adjective.setAttribute(second);
    ASSERT_EQ(adjective.attributesMap().size(), 2);

    // The copy has the uuid of first, so storing it overwrites that entry and the size stays 2.
    LTAttribute changed(first);
    changed.setValue(QStringLiteral("node1Name"), QStringLiteral("A"));
    adjective.setAttribute(changed);
    ASSERT_EQ(adjective.attributesMap().size(), 2);
    EXPECT_EQ(storedAttribute(adjective, first.uuid()).attributes(), changed.attributes());

    adjective.removeAttribute(first.uuid());
    // Removing an unknown uuid must change nothing: after two calls only one of the two entries is
    // gone.
    adjective.removeAttribute(QStringLiteral("{no such uuid}"));
    ASSERT_EQ(adjective.attributesMap().size(), 1);
    EXPECT_TRUE(adjective.attributesMap().contains(second.uuid()));
}

TEST(Adjective, CloneAttributeGivesANewUuidAndAParameterOfItsOwn)
{
    AdjectiveWithParameter fixture;
    // A value editor shown for the source (any address stands in for one) stays with it.
    int valueEditor = 0;
    fixture.adjective->setAttributeValue(fixture.uuid, QStringLiteral("atom"),
        QVariant::fromValue(static_cast<void *>(&valueEditor)));
    // Taken after the "atom" key was set, so the source that gets cloned does contain it.
    const LTAttribute source = storedAttribute(*fixture.adjective, fixture.uuid);
    const LTAttribute clone = fixture.adjective->cloneAttribute(source);
    EXPECT_FALSE(clone.contains(QStringLiteral("atom")));
    EXPECT_TRUE(source.contains(QStringLiteral("atom")));
    EXPECT_NE(clone.uuid(), source.uuid());
    EXPECT_TRUE(isBracedUuid(clone.uuid()));
    EXPECT_EQ(clone.value(QStringLiteral("nodeName")), QVariant(QStringLiteral("Sphere")));
    ASSERT_NE(clone.parameter(), nullptr);
    // A different address with the same text means the parameter was cloned, not shared; a shared
    // one would be held by two adjectives once the clone is stored below.
    EXPECT_NE(clone.parameter(), fixture.parameter);
    EXPECT_EQ(textOf(clone.parameter()), QStringLiteral("red"));
    // The caller owns the clone's parameter until an adjective stores it.
    LTAdjective other;
    // Hands the parameter over to other, which deletes it when it goes out of scope. Without this
    // step nothing would free it.
    other.setAttribute(clone);
    EXPECT_EQ(other.attributeParameter(clone.uuid()), clone.parameter());

    // Cloning an attribute without a parameter must not leave a pointer key holding null.
    const LTAttribute plain(LTAttribute::ConnectNodes);
    const LTAttribute plainClone = fixture.adjective->cloneAttribute(plain);
    EXPECT_EQ(plainClone.parameter(), nullptr);
    EXPECT_FALSE(plainClone.contains(QStringLiteral("atom_parameter")));
    EXPECT_NE(plainClone.uuid(), plain.uuid());
}

TEST(Adjective, ACopiedAdjectiveHasItsOwnAttributesAndParameters)
{
    AdjectiveWithParameter fixture;
    fixture.adjective->setName(QStringLiteral("red"));
    fixture.adjective->setGroupName(QStringLiteral("colours"));
    fixture.adjective->setAlternativeNames(QStringLiteral("crimson scarlet"));
    // A second attribute without a parameter, so that the copy has to deal with both kinds.
    fixture.adjective->setAttribute(LTAttribute(LTAttribute::ConnectNodes));

    auto copy = std::make_unique<LTAdjective>(*fixture.adjective);
    EXPECT_EQ(copy->name(), QStringLiteral("red"));
    EXPECT_EQ(copy->groupName(), QStringLiteral("colours"));
    EXPECT_EQ(copy->alternativeNames(), QStringLiteral("crimson scarlet"));
    ASSERT_EQ(copy->attributesMap().size(), 2);
    for (const QString &uuid : copy->attributesMap().keys())
        EXPECT_FALSE(fixture.adjective->attributesMap().contains(uuid)) << uuid.toStdString();

    // Found by walking the copy's map, since its uuids are new and the fixture's uuid leads
    // nowhere in it.
    VAZevir::Parameter *copiedParameter = nullptr;
    int withParameter = 0;
    for (const LTAttribute &attribute : copy->attributesMap()) {
        if (attribute.parameter()) {
            ++withParameter;
            copiedParameter = attribute.parameter();
            EXPECT_EQ(attribute.value(QStringLiteral("nodeName")), QVariant(QStringLiteral("Sphere")));
        }
    }
    ASSERT_EQ(withParameter, 1);
    EXPECT_NE(copiedParameter, fixture.parameter);

    // The source goes with its parameter; the copy's parameter lives on.
    fixture.adjective.reset();
    EXPECT_EQ(fixture.deletions, 1);
    // If both adjectives held the same parameter, this would read freed memory.
    EXPECT_EQ(textOf(copiedParameter), QStringLiteral("red"));
}

// Every way an attribute loses its parameter deletes it at once; ways that keep it do not.
TEST(Adjective, AParameterIsDeletedWhenItsAttributeLosesIt)
{
    struct Case {
        const char *what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing and get
        // the fixture as their argument.
        void (*change)(AdjectiveWithParameter &fixture);
        // Deletions expected right after the change, while the adjective still exists.
        int deletedAtOnce;
        // Whether the attribute holds some parameter afterwards, not necessarily the one it
        // started with.
        bool stillHeld;
    };
    const Case cases[] = {
        {"removeAttribute",
            [](AdjectiveWithParameter &f) { f.adjective->removeAttribute(f.uuid); }, 1, false},
        {"setAttributeType to Connect Nodes",
            [](AdjectiveWithParameter &f) {
                f.adjective->setAttributeType(f.uuid, LTAttribute::ConnectNodes);
            },
            1, false},
        {"setAttributeType to Node Parameter again",
            [](AdjectiveWithParameter &f) {
                // Setting the same type is still a reset that drops everything but uuid and index,
                // so the parameter goes although the type does not change.
                f.adjective->setAttributeType(f.uuid, LTAttribute::NodeParameter);
            },
            1, false},
        {"setAttribute with a replacement that has no parameter",
            [](AdjectiveWithParameter &f) {
                LTAttribute replacement(LTAttribute::NodeParameter);
                // Overwrites the replacement's own uuid so that it lands on the stored entry;
                // otherwise it would be added beside it and the parameter would stay.
                replacement.setValue(QStringLiteral("uuid"), f.uuid);
                f.adjective->setAttribute(replacement);
            },
            1, false},
        {"setAttribute with a copy whose type was changed",
            [](AdjectiveWithParameter &f) {
                LTAttribute copy = storedAttribute(*f.adjective, f.uuid);
                // Only the local copy loses its parameter key here; the stored attribute loses the
                // parameter when the copy replaces it on the next line.
                copy.setType(LTAttribute::Variable);
                f.adjective->setAttribute(copy);
            },
            1, false},
        {"setAttributeParameter with another parameter",
            [](AdjectiveWithParameter &f) {
                // Both parameters count on the same int: "red" goes now and makes it 1, "blue"
                // goes with the adjective and makes it 2.
                f.adjective->setAttributeParameter(
                    f.uuid, new CountedParameter(QStringLiteral("blue"), &f.deletions));
            },
            1, true},
        {"setAttributeParameter with null",
            [](AdjectiveWithParameter &f) { f.adjective->setAttributeParameter(f.uuid, nullptr); },
            1, false},
        {"setAttributeValue of another key",
            [](AdjectiveWithParameter &f) {
                f.adjective->setAttributeValue(f.uuid, QStringLiteral("isDynamic"), true);
            },
            0, true},
        {"setAttribute with a copy that keeps the parameter",
            [](AdjectiveWithParameter &f) {
                // The replacement carries the same pointer, so deleting the old entry's parameter
                // would leave the new entry with a dangling one.
                LTAttribute copy = storedAttribute(*f.adjective, f.uuid);
                copy.setValue(QStringLiteral("parameterName"), QStringLiteral("colour"));
                f.adjective->setAttribute(copy);
            },
            0, true},
        {"setAttributeParameter with the parameter it already holds",
            [](AdjectiveWithParameter &f) {
                // The old and the new parameter are the same object here; deleting the old one
                // would destroy what is being stored.
                f.adjective->setAttributeParameter(f.uuid, f.parameter);
            },
            0, true},
        {"removeAttribute of another uuid",
            [](AdjectiveWithParameter &f) {
                f.adjective->removeAttribute(QStringLiteral("{other}"));
            },
            0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so that the count starts at 0 with one parameter held.
        AdjectiveWithParameter fixture;
        // Each deletion is announced first, while the parameter still lives.
        QList<int> deletionsWhenAnnounced;
        // The lambda refers to locals of this pass. Its last possible call comes from the reset()
        // below, while they still exist.
        QObject::connect(fixture.adjective.get(), &LTAdjective::parameterAboutToBeDeleted,
            [&fixture, &deletionsWhenAnnounced](VAZevir::Parameter *parameter) {
                // The lambda runs inside the emit, so the count it records covers just the
                // deletions finished before this announcement.
                deletionsWhenAnnounced << fixture.deletions;
                EXPECT_FALSE(textOf(parameter).isEmpty());
            });
        c.change(fixture);
        EXPECT_EQ(fixture.deletions, c.deletedAtOnce);
        EXPECT_EQ(deletionsWhenAnnounced.size(), c.deletedAtOnce);
        EXPECT_EQ(fixture.adjective->attributeParameter(fixture.uuid) != nullptr, c.stillHeld);
        const int parametersLeft = c.stillHeld ? 1 : 0;
        // A parameter still held must be announced and deleted by the adjective's destruction too,
        // which the counts below include.
        fixture.adjective.reset();
        EXPECT_EQ(fixture.deletions, c.deletedAtOnce + parametersLeft);
        // The first announcement must see 0 deletions, the next one 1, and so on. Replacing "red"
        // by "blue" and then destroying the adjective gives 0, 1; announcing after each deletion
        // would give 1, 2.
        QList<int> expected;
        for (int i = 0; i < c.deletedAtOnce + parametersLeft; ++i)
            expected << i;
        EXPECT_EQ(deletionsWhenAnnounced, expected);
    }
}

TEST(Adjective, AParameterForAnAbsentAttributeIsDeletedAndRefused)
{
    int deletions = 0;
    LTAdjective adjective;
    // The adjective takes ownership even when it answers false, so the caller must neither use nor
    // delete the parameter after the call.
    EXPECT_FALSE(adjective.setAttributeParameter(
        QStringLiteral("{absent}"), new CountedParameter(QStringLiteral("x"), &deletions)));
    EXPECT_EQ(deletions, 1);
    // Unlike setAttributeValue and setAttributeType, this setter adds no attribute for an absent
    // uuid.
    EXPECT_TRUE(adjective.attributesMap().isEmpty());
    EXPECT_EQ(adjective.attributeParameter(QStringLiteral("{absent}")), nullptr);
}

TEST(Adjective, AParameterSharedByTwoAttributesIsDeletedOnce)
{
    AdjectiveWithParameter fixture;
    // The copy brings the parameter pointer along; with its uuid changed it becomes a second entry
    // that points at the same parameter.
    LTAttribute twin = storedAttribute(*fixture.adjective, fixture.uuid);
    const QString twinUuid = QStringLiteral("{00000000-0000-0000-0000-00000000000a}");
    twin.setValue(QStringLiteral("uuid"), twinUuid);
    fixture.adjective->setAttribute(twin);
    EXPECT_EQ(fixture.adjective->attributeParameter(twinUuid), fixture.parameter);

    fixture.adjective->removeAttribute(fixture.uuid);
    // The twin still holds the parameter, so removing the first attribute must not delete it.
    EXPECT_EQ(fixture.deletions, 0);
    EXPECT_EQ(textOf(fixture.adjective->attributeParameter(twinUuid)), QStringLiteral("red"));

    // Stores the twin over itself while it is the only holder, which must not count as losing the
    // parameter.
    fixture.adjective->setAttribute(twin);
    LTAttribute third = twin;
    third.setValue(QStringLiteral("uuid"), QStringLiteral("{third}"));
    fixture.adjective->setAttribute(third);
    // Twin and third share the parameter at this point. It has to be deleted once for both, not
    // once for each entry, so the count ends at 1.
    fixture.adjective.reset();
    EXPECT_EQ(fixture.deletions, 1);
}

namespace {
// Kept outside the test because the applier is a plain function pointer and cannot capture a local
// counter.
int applierCalls = 0;
// Uses none of its arguments, which is why the test can pass null for the graph and the node.
void countingApplier(LTNodes::NodeGraph *, LTAdjective *, LTNodes::Node *)
{
    ++applierCalls;
}
} // namespace

TEST(Adjective, TheApplierIsNullUntilOneIsRegistered)
{
    // Holds only if nothing run earlier in this process has left an applier registered.
    EXPECT_EQ(LTAdjective::applier(), nullptr);
    LTAdjective::setApplier(&countingApplier);
    // An ASSERT, since the pointer is called right after and a null one would crash the test
    // program.
    ASSERT_EQ(LTAdjective::applier(), &countingApplier);
    LTAdjective adjective;
    LTAdjective::applier()(nullptr, &adjective, nullptr);
    EXPECT_EQ(applierCalls, 1);
    // The applier is static and outlasts this test's adjective, so it is cleared for whatever runs
    // next.
    LTAdjective::setApplier(nullptr);
    EXPECT_EQ(LTAdjective::applier(), nullptr);
}
