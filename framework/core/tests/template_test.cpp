/*
 * Tests of templates and their container: default values, change signals, list handling, copying,
 * the storage root, uuid lookup and the teardown of instances. Helpers build pixmaps, parameters
 * and filled templates, and matching expect functions check a copy field by field and adjective by
 * adjective. The teardown tests share one idea: each scene writes a word into a string list as its
 * parts are destroyed, so the order of destruction can be compared as a plain list. That journal
 * is held by bare pointer and must outlive whatever writes into it, so the tests declare it first.
 * The raw pointers follow fixed ownership: templates put into a container are deleted by it, the
 * rest by the test.
 */
#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "lton_nodegraph.h"
#include "ltn_nodepublisher.h"
#include "ltu_params_choice.h"
#include "ltui_styleconfig.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QUndoStack>

#include <functional>
#include <memory>

using LTOVNodes::OVNodeGraph;
using VAZevir::StringParameter;

namespace {

// QPixmap needs a running QGuiApplication, so tests that call this can't run under a bare main
// function.
QPixmap filledPixmap(int width, int height, Qt::GlobalColor colour)
{
    QPixmap pixmap(width, height);
    // A pixmap built from a size has undefined content, so pixel checks would be random without
    // the fill.
    pixmap.fill(colour);
    return pixmap;
}

// The parameter comes back as a raw pointer; adjectiveWithParameter passes it straight to an
// attribute, and no test deletes it.
StringParameter *textParameter(const QString &value)
{
    auto *parameter = new StringParameter(
        QStringLiteral("colour"), QStringLiteral("Colour"), nullptr, nullptr, false, 1);
    parameter->setValue(value, true);
    return parameter;
}

QString textOf(const VAZevir::Parameter *parameter)
{
    // The cast also gives null for a null parameter, so a missing parameter and one of another
    // type both yield the marker text. Two missing parameters therefore compare equal, and callers
    // that care must test for null first.
    const auto *text = dynamic_cast<const StringParameter *>(parameter);
    return text ? text->value() : QStringLiteral("<not a text parameter>");
}

// An adjective named name with a Node Parameter attribute holding a text parameter value and a
// Connect Nodes attribute; returns the uuid of the Node Parameter attribute through uuid.
LTAdjective *adjectiveWithParameter(LTTemplate &owner, const QString &name, const QString &value)
{
    // The adjective is already in the owner's list when it is returned, so the caller must not
    // delete it while it is listed.
    LTAdjective *adjective = owner.addAdjective();
    adjective->setName(name);
    adjective->setGroupName(name + QStringLiteral(" group"));
    adjective->setAlternativeNames(name + QStringLiteral(" words"));
    // A new adjective has exactly one attribute, the Node Parameter one, so the first key is
    // certain to be its uuid. This must be read before the Connect Nodes attribute is added,
    // because the keys are sorted and the second uuid may come before the first.
    const QString uuid = adjective->attributesMap().firstKey();
    adjective->setAttributeValue(uuid, QStringLiteral("nodeName"), QStringLiteral("Sphere"));
    adjective->setAttributeParameter(uuid, textParameter(value));
    // This second attribute gets no parameter, which lets the clone checks cover the null case
    // beside the filled one.
    adjective->setAttribute(LTAttribute(LTAttribute::ConnectNodes));
    return adjective;
}

// Exposes the lists that the template store fills.
class TestContainer : public LTTemplateContainer
{
public:
    // Templates passed here must be heap objects and must not be deleted by the test, because the
    // container deletes them when it is cleared or destroyed.
    void addObjectTemplate(LTTemplate *templ) { m_objectTemplates.append(templ); }
    void addMaterialTemplate(LTTemplate *templ) { m_materialTemplates.append(templ); }
};

// The result has no owner until it is added to a container.
LTTemplate *templateWithUuid(const QString &uuid)
{
    auto *templ = new LTTemplate(QString());
    templ->setUuid(uuid);
    return templ;
}

// Writes "graph" into a journal when the watched graph is destroyed (once: a scene graph announces
// its destruction itself before the node core does).
class GraphWatch : public LTNodes::NodeSubscriber
{
public:
    // Both pointers are borrowed. The journal has to live until the graph is gone, since the last
    // write happens during the graph's destruction.
    GraphWatch(LTNodes::Node *graph, QStringList *journal)
        : m_graph(graph)
        , m_journal(journal)
    {
        subscribe(graph);
    }
    void notify(LTNodes::Node *node, Event event) override
    {
        // The graph is only compared by address, not dereferenced, so this works while it is
        // partly destroyed. Setting the flag at the first announcement keeps the second from
        // adding another "graph" entry.
        if (event == NodeDestroyed && node == m_graph && !m_seen) {
            m_seen = true;
            m_journal->append(QStringLiteral("graph"));
        }
    }

private:
    LTNodes::Node *m_graph;
    QStringList *m_journal;
    bool m_seen = false;
};

// Restores an environment variable when the test ends.
class EnvironmentGuard
{
public:
    // The state is captured on construction, so the guard must be created before the test changes
    // the variable.
    explicit EnvironmentGuard(const char *name)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    { }
    ~EnvironmentGuard()
    {
        // The flag is needed because qgetenv returns an empty array both for an unset variable and
        // for one set to empty; the value alone could not tell which of the two to restore.
        if (m_wasSet)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is stored, not the text, so the name must outlive the guard; a string literal
    // does.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_value;
};

} // namespace

// --- The model ----------------------------------------------------------------------------------

TEST(Template, ANewTemplateHoldsTheDefaults)
{
    // The file name is the one value handed in, and it must come back unchanged; everything else
    // below is a default.
    const LTTemplate templ(QStringLiteral("/some/file"));
    struct Case {
        const char *field;
        QString value;
        QString expected;
    };
    // Each row pairs a getter's result with its expected text, and the field name is printed on
    // failure because the shared check in the loop would not show which getter was wrong.
    const Case texts[] = {
        {"fileName", templ.fileName(), QStringLiteral("/some/file")},
        {"name", templ.name(), QString()},
        {"alternativeNames", templ.alternativeNames(), QString()},
        {"scientificNames", templ.scientificNames(), QString()},
        {"wikipediaLink", templ.wikipediaLink(), QString()},
        {"type", templ.type(), QStringLiteral("Component")},
        {"subType", templ.subType(), QStringLiteral("General")},
        {"style", templ.style(), QString()},
        {"tags", templ.tags(), QString()},
        {"timeFrom", templ.timeFrom(), QString()},
        {"timeTo", templ.timeTo(), QStringLiteral("Now")},
        {"version", templ.version(), QStringLiteral("00.001")},
        {"createdBy", templ.createdBy(), QString()},
        {"sponsoredBy", templ.sponsoredBy(), QString()},
        {"uuid", templ.uuid(), QString()},
        {"description", templ.description(), QString()},
        {"iconCreationText", templ.iconCreationText(), QString()},
        {"instanceText", templ.instanceText(), QString()},
        {"instanceScript", templ.instanceScript(), QString()},
        {"instanceBuilderXML", templ.instanceBuilderXML(), QString()},
    };
    for (const Case &c : texts)
        EXPECT_EQ(c.value, c.expected) << c.field;

    EXPECT_FALSE(templ.isValid());
    EXPECT_TRUE(templ.adjectives().isEmpty());
    EXPECT_EQ(templ.iconQuality(), 0);
    for (const VAZevir::Point &point :
        {templ.iconPosition(), templ.iconLooksAt(), templ.iconUpDirection()}) {
        EXPECT_EQ(point.x(), 0.0f);
        EXPECT_EQ(point.y(), 0.0f);
        EXPECT_EQ(point.z(), 0.0f);
    }
    EXPECT_EQ(templ.iconViewAngle(), 0.0f);
    EXPECT_EQ(templ.positionModifier(), 0);
    EXPECT_EQ(templ.embeddedPosition(), 0);
    EXPECT_EQ(templ.instanceTextMode(), LTTemplate::TextModeNone);
    EXPECT_EQ(templ.instanceScriptMode(), LTTemplate::ScriptModeNone);
    EXPECT_FALSE(templ.useInstanceBuilderXML());
    EXPECT_FALSE(templ.hasUnsavedChanges());
    EXPECT_EQ(templ.objectInstance(), nullptr);
    EXPECT_EQ(templ.materialInstance(), nullptr);
    EXPECT_TRUE(templ.objectIcon().isNull());
    EXPECT_TRUE(templ.materialIcon().isNull());
    EXPECT_TRUE(templ.variables().isEmpty());
    // The interfaces getter is not const, hence the cast. The list may only be read here: templ is
    // itself a const object, and writing to it would be undefined behaviour.
    EXPECT_TRUE(const_cast<LTTemplate &>(templ).interfaces().isEmpty());
}

// Fixes which setters emit the updated signal. Each row runs one setter on a fresh template and
// counts the signals, so a setter that starts or stops announcing fails under its own name.
TEST(Template, OnlyNameVersionUuidDescriptionAndObjectIconAnnounceAChange)
{
    using Setter = std::function<void(LTTemplate &)>;
    // This text differs from every default, for example "Component" for the type or "00.001" for
    // the version, so each text setter makes a real change.
    const QString text = QStringLiteral("x");
    struct Case {
        const char *setter;
        Setter change;
        int announcements;
    };
    // Some lambdas capture the local text by reference, which is fine because they run before this
    // test returns.
    const Case cases[] = {
        {"setName", [&](LTTemplate &t) { t.setName(text); }, 1},
        {"setVersion", [&](LTTemplate &t) { t.setVersion(text); }, 1},
        {"setUuid", [&](LTTemplate &t) { t.setUuid(text); }, 1},
        {"setDescription", [&](LTTemplate &t) { t.setDescription(text); }, 1},
        {"setObjectIcon", [](LTTemplate &t) { t.setObjectIcon(filledPixmap(4, 4, Qt::red), "s", true); }, 1},
        {"setMaterialIcon", [](LTTemplate &t) { t.setMaterialIcon(filledPixmap(4, 4, Qt::red), "s", true); }, 0},
        {"setTags", [&](LTTemplate &t) { t.setTags(text); }, 0},
        {"setAlternativeNames", [&](LTTemplate &t) { t.setAlternativeNames(text); }, 0},
        {"setScientificNames", [&](LTTemplate &t) { t.setScientificNames(text); }, 0},
        {"setWikipediaLink", [&](LTTemplate &t) { t.setWikipediaLink(text); }, 0},
        {"setType", [&](LTTemplate &t) { t.setType(text); }, 0},
        {"setSubType", [&](LTTemplate &t) { t.setSubType(text); }, 0},
        {"setStyle", [&](LTTemplate &t) { t.setStyle(text); }, 0},
        {"setTimeFrom", [&](LTTemplate &t) { t.setTimeFrom(text); }, 0},
        {"setTimeTo", [&](LTTemplate &t) { t.setTimeTo(text); }, 0},
        {"setCreatedBy", [&](LTTemplate &t) { t.setCreatedBy(text); }, 0},
        {"setSponsoredBy", [&](LTTemplate &t) { t.setSponsoredBy(text); }, 0},
        {"setFileName", [&](LTTemplate &t) { t.setFileName(text); }, 0},
        {"setHasUnsavedChanges", [](LTTemplate &t) { t.setHasUnsavedChanges(true); }, 0},
        {"addAdjective", [](LTTemplate &t) { t.addAdjective(); }, 0},
        {"setVariableValue", [](LTTemplate &t) { t.setVariableValue("v", 1); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setter);
        // The braces matter: with round brackets this line would declare a function that returns a
        // template instead of creating one.
        LTTemplate templ {QString()};
        // The spy is attached after construction and before the change, so it counts only what the
        // setter emits.
        QSignalSpy spy(&templ, &LTTemplate::updated);
        c.change(templ);
        EXPECT_EQ(spy.count(), c.announcements);
    }
}

// Covers a stamp without force and force with an empty stamp; the picture must be stored either
// way. The two icons differ in size and colour, so mixing them up would show.
TEST(Template, IconsAreStoredWhateverTheStampAndForce)
{
    LTTemplate templ {QString()};
    templ.setObjectIcon(filledPixmap(8, 6, Qt::red), QStringLiteral("stamp"), false);
    templ.setMaterialIcon(filledPixmap(5, 3, Qt::blue), QString(), true);
    EXPECT_EQ(templ.objectIcon().size(), QSize(8, 6));
    EXPECT_EQ(templ.objectIcon().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(templ.materialIcon().size(), QSize(5, 3));
    // Pixel (4, 2) is the last one of the 5 x 3 picture, so the whole area has been kept.
    EXPECT_EQ(templ.materialIcon().toImage().pixelColor(4, 2), QColor(Qt::blue));
}

TEST(Template, AdjectiveListKeepsEachAdjectiveOnce)
{
    LTTemplate templ {QString()};
    LTAdjective *added = templ.addAdjective();
    ASSERT_EQ(templ.adjectives().size(), 1);
    EXPECT_EQ(templ.adjectives().first(), added);
    // adjectiveWithParameter relies on this: a fresh adjective comes with one attribute, and it is
    // a Node Parameter.
    ASSERT_EQ(added->attributesMap().size(), 1);
    EXPECT_EQ(added->attributesMap().first().type(), int(LTAttribute::NodeParameter));

    auto *appended = new LTAdjective();
    templ.appendAdjective(appended);
    templ.appendAdjective(appended);
    templ.appendAdjective(added);
    // Four additions leave two entries, in the order of their first insertion; adding a listed
    // adjective again is ignored, whichever way it was first added.
    EXPECT_EQ(templ.adjectives(), (QList<LTAdjective *> {added, appended}));

    // Removing hands the adjective back to the caller.
    templ.removeAdjective(added);
    EXPECT_EQ(templ.adjectives(), (QList<LTAdjective *> {appended}));
    // Removing an adjective that is no longer listed changes nothing.
    templ.removeAdjective(added);
    EXPECT_EQ(templ.adjectives().size(), 1);
    // Once removed, the adjective belongs to the test and has to be freed here. The appended one
    // is still listed, so the test leaves it alone.
    delete added;
}

TEST(Template, VariablesAndInterfaces)
{
    LTTemplate templ {QString()};
    templ.setVariableValue(QStringLiteral("height"), 2.5);
    // Setting a name again replaces the value and may change its type, here from a number to a
    // text.
    templ.setVariableValue(QStringLiteral("height"), QStringLiteral("tall"));
    templ.setVariableValue(QStringLiteral("count"), 3);
    EXPECT_TRUE(templ.containsVariable(QStringLiteral("height")));
    EXPECT_FALSE(templ.containsVariable(QStringLiteral("width")));
    EXPECT_EQ(templ.getVariableValue(QStringLiteral("height"), 0), QVariant(QStringLiteral("tall")));
    // An unknown name returns the fallback passed by the caller, here 7.
    EXPECT_EQ(templ.getVariableValue(QStringLiteral("width"), 7), QVariant(7));
    // The names come back sorted, so "count" is first although "height" was set earlier.
    EXPECT_EQ(templ.variables().keys(),
        (QStringList {QStringLiteral("count"), QStringLiteral("height")}));

    // Interfaces, unlike adjectives, may repeat. Removing one takes out every equal entry, so
    // Seat, Table, Seat becomes just Table.
    templ.addInterface(QStringLiteral("Seat"));
    templ.addInterface(QStringLiteral("Table"));
    templ.addInterface(QStringLiteral("Seat"));
    EXPECT_EQ(templ.interfaces(),
        (QStringList {QStringLiteral("Seat"), QStringLiteral("Table"), QStringLiteral("Seat")}));
    templ.removeInterface(QStringLiteral("Seat"));
    EXPECT_EQ(templ.interfaces(), QStringList {QStringLiteral("Table")});
    // The getter returns the list itself and not a copy: the append goes into the template, and
    // the size becomes 2.
    templ.interfaces().append(QStringLiteral("Lamp"));
    EXPECT_EQ(templ.interfaces().size(), 2);
}

// --- Copying ------------------------------------------------------------------------------------

namespace {

// A template with every copied field set to a value that differs from the defaults.
void fillSource(LTTemplate &source)
{
    // expectCopiedFields repeats these literals, so a value changed here must be changed there
    // too.
    source.setName(QStringLiteral("Chair"));
    source.setAlternativeNames(QStringLiteral("seat"));
    source.setScientificNames(QStringLiteral("sella"));
    source.setWikipediaLink(QStringLiteral("https://example.org/Chair"));
    source.setType(QStringLiteral("Plant"));
    source.setSubType(QStringLiteral("Tree"));
    source.setStyle(QStringLiteral("Baroque"));
    source.setTags(QStringLiteral("wood"));
    source.setTimeFrom(QStringLiteral("1700AD"));
    source.setTimeTo(QStringLiteral("1800AD"));
    source.setVersion(QStringLiteral("01.002"));
    source.setCreatedBy(QStringLiteral("me"));
    source.setSponsoredBy(QStringLiteral("you"));
    source.setUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    source.setDescription(QStringLiteral("A chair"));
    source.setIconQuality(3);
    source.setIconPosition(VAZevir::Point(1.0f, 2.0f, 3.0f));
    source.setIconLooksAt(VAZevir::Point(4.0f, 5.0f, 6.0f));
    source.setIconUpDirection(VAZevir::Point(0.0f, 0.0f, 1.0f));
    source.setIconViewAngle(45.0f);
    source.setIconCreationText(QStringLiteral("a chair"));
    source.setObjectIcon(filledPixmap(4, 4, Qt::green));
    // Set on purpose although it is not copied: the check for a null icon in the copy proves
    // something only if the source has one.
    source.setMaterialIcon(filledPixmap(4, 4, Qt::blue));
    source.setPositionModifier(2);
    source.setEmbeddedPosition(1);
    source.setInstanceTextMode(LTTemplate::TextModeModify);
    source.setInstanceText(QStringLiteral("make it red"));
    source.setInstanceScriptMode(LTTemplate::ScriptModeCreate);
    source.setInstanceScript(QStringLiteral("build()"));
    source.addInterface(QStringLiteral("Seat"));
    source.setHasUnsavedChanges(true);
    source.setVariableValue(QStringLiteral("legs"), 4);
    source.setUseInstanceBuilderXML(true);
    source.setInstanceBuilderXML(QStringLiteral("<builder/>"));
    // Never dereferenced: the copy must drop the links.
    source.setObjectInstance(reinterpret_cast<LTNGObject *>(quintptr(0x1000)));
    // The tests destroy the source while these made-up addresses are still set, so the template's
    // destructor must not follow its instance links either.
    source.setMaterialInstance(reinterpret_cast<LTNGObject *>(quintptr(0x2000)));
    adjectiveWithParameter(source, QStringLiteral("red"), QStringLiteral("#ff0000"));
    adjectiveWithParameter(source, QStringLiteral("blue"), QStringLiteral("#0000ff"));
}

// Compares with the literals of fillSource instead of with the source, so the source need not be
// at hand.
void expectCopiedFields(const LTTemplate &copy)
{
    // The file name is not set by fillSource; it is the constructor argument of the source, and
    // callers must build the source with this path.
    EXPECT_EQ(copy.fileName(), QStringLiteral("/templates/chair"));
    EXPECT_EQ(copy.name(), QStringLiteral("Chair"));
    EXPECT_EQ(copy.alternativeNames(), QStringLiteral("seat"));
    EXPECT_EQ(copy.scientificNames(), QStringLiteral("sella"));
    EXPECT_EQ(copy.wikipediaLink(), QStringLiteral("https://example.org/Chair"));
    EXPECT_EQ(copy.type(), QStringLiteral("Plant"));
    EXPECT_EQ(copy.subType(), QStringLiteral("Tree"));
    EXPECT_EQ(copy.style(), QStringLiteral("Baroque"));
    EXPECT_EQ(copy.tags(), QStringLiteral("wood"));
    EXPECT_EQ(copy.timeFrom(), QStringLiteral("1700AD"));
    EXPECT_EQ(copy.timeTo(), QStringLiteral("1800AD"));
    EXPECT_EQ(copy.version(), QStringLiteral("01.002"));
    EXPECT_EQ(copy.createdBy(), QStringLiteral("me"));
    EXPECT_EQ(copy.sponsoredBy(), QStringLiteral("you"));
    EXPECT_EQ(copy.uuid(), QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(copy.description(), QStringLiteral("A chair"));
    EXPECT_EQ(copy.iconQuality(), 3);
    // One coordinate is checked for each point. They differ from the default of zero, so a point
    // left out of the copy would be noticed.
    EXPECT_EQ(copy.iconPosition().z(), 3.0f);
    EXPECT_EQ(copy.iconLooksAt().x(), 4.0f);
    EXPECT_EQ(copy.iconUpDirection().z(), 1.0f);
    EXPECT_EQ(copy.iconViewAngle(), 45.0f);
    EXPECT_EQ(copy.iconCreationText(), QStringLiteral("a chair"));
    EXPECT_EQ(copy.objectIcon().toImage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(copy.positionModifier(), 2);
    EXPECT_EQ(copy.embeddedPosition(), 1);
    EXPECT_EQ(copy.instanceTextMode(), LTTemplate::TextModeModify);
    EXPECT_EQ(copy.instanceText(), QStringLiteral("make it red"));
    EXPECT_EQ(copy.instanceScriptMode(), LTTemplate::ScriptModeCreate);
    EXPECT_EQ(copy.instanceScript(), QStringLiteral("build()"));
    EXPECT_EQ(const_cast<LTTemplate &>(copy).interfaces(), QStringList {QStringLiteral("Seat")});
    EXPECT_TRUE(copy.hasUnsavedChanges());
    EXPECT_EQ(copy.variables().value(QStringLiteral("legs")), QVariant(4));
    EXPECT_TRUE(copy.useInstanceBuilderXML());
    EXPECT_EQ(copy.instanceBuilderXML(), QStringLiteral("<builder/>"));

    // Not copied.
    EXPECT_EQ(copy.objectInstance(), nullptr);
    EXPECT_EQ(copy.materialInstance(), nullptr);
    EXPECT_TRUE(copy.materialIcon().isNull());
    EXPECT_FALSE(copy.isValid());
}

// The copy's adjective at index matches the source's: same texts and attribute uuids, its own
// parameter with the same value.
void expectClonedAdjective(const LTAdjective *copy, const LTAdjective *source)
{
    // With the same pointer on both sides, every comparison below would pass without proving
    // anything. A failure leaves only this helper, and the calling test goes on.
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->name(), source->name());
    EXPECT_EQ(copy->groupName(), source->groupName());
    EXPECT_EQ(copy->alternativeNames(), source->alternativeNames());
    // Equal keys mean equal uuids, and they also make it valid to look up the copy's parameters by
    // the source's uuids below.
    EXPECT_EQ(copy->attributesMap().keys(), source->attributesMap().keys());
    for (const QString &uuid : source->attributesMap().keys()) {
        VAZevir::Parameter *sourceParameter = source->attributeParameter(uuid);
        VAZevir::Parameter *copyParameter = copy->attributeParameter(uuid);
        // Compares presence, not pointers: the Connect Nodes attribute has no parameter on either
        // side, the Node Parameter attribute has one on both.
        EXPECT_EQ(copyParameter == nullptr, sourceParameter == nullptr);
        if (sourceParameter) {
            // A shared parameter would have the same text, so the addresses have to differ to show
            // that the copy has its own.
            EXPECT_NE(copyParameter, sourceParameter);
            EXPECT_EQ(textOf(copyParameter), textOf(sourceParameter));
        }
    }
}

} // namespace

TEST(TemplateCopy, ACopyTakesTheContentButNotTheLinksMaterialIconOrValidity)
{
    // Held by a smart pointer so that the source can be destroyed in the middle of the test while
    // the copy lives on.
    auto source = std::make_unique<LTTemplate>(QStringLiteral("/templates/chair"));
    fillSource(*source);
    const LTTemplate copy(*source);
    expectCopiedFields(copy);
    // Stops the test here if the count is wrong, since the loop below indexes both lists.
    ASSERT_EQ(copy.adjectives().size(), 2);
    for (int i = 0; i < 2; ++i)
        expectClonedAdjective(copy.adjectives().at(i), source->adjectives().at(i));

    // The source's parameters go with it; the copy's stay readable.
    VAZevir::Parameter *kept = copy.adjectives().at(1)->attributeParameter(
        copy.adjectives().at(1)->attributesMap().firstKey());
    // Only one of the two attributes holds a parameter, and which key comes first depends on the
    // uuids. If the first has none, the last one must.
    if (!kept)
        kept = copy.adjectives().at(1)->attributeParameter(copy.adjectives().at(1)->attributesMap().lastKey());
    // From here on, a parameter shared with the source would be a dangling pointer.
    source.reset();
    EXPECT_EQ(textOf(kept), QStringLiteral("#0000ff"));
}

TEST(TemplateCopy, AssignmentAppendsClonesAndAnnouncesTheFourTexts)
{
    LTTemplate source(QStringLiteral("/templates/chair"));
    fillSource(source);
    LTTemplate target(QStringLiteral("/elsewhere"));
    // Gives the target content of its own, to show that assignment adds to the adjectives already
    // there instead of replacing them.
    LTAdjective *own = target.addAdjective();
    target.setMaterialIcon(filledPixmap(2, 2, Qt::yellow));

    // Attached after the target is prepared, so that only signals from the assignment are counted.
    QSignalSpy spy(&target, &LTTemplate::updated);
    target = source;
    // setName, setVersion, setUuid and setDescription.
    EXPECT_EQ(spy.count(), 4);
    // One adjective of its own plus two clones makes three, with the clones after it in source
    // order.
    ASSERT_EQ(target.adjectives().size(), 3);
    EXPECT_EQ(target.adjectives().first(), own);
    expectClonedAdjective(target.adjectives().at(1), source.adjectives().at(0));
    expectClonedAdjective(target.adjectives().at(2), source.adjectives().at(1));
    // The material icon is not assigned: the target keeps its own.
    EXPECT_EQ(target.materialIcon().size(), QSize(2, 2));

    QSignalSpy selfSpy(&source, &LTTemplate::updated);
    // Assigning through a reference avoids the warning some compilers give for a plain
    // self-assignment.
    LTTemplate &alias = source;
    source = alias;
    // Assigning a template to itself must do nothing. If it ran as usual it would emit four
    // signals and append clones of its own adjectives, giving four instead of two.
    EXPECT_EQ(selfSpy.count(), 0);
    EXPECT_EQ(source.adjectives().size(), 2);
    EXPECT_NE(source.objectInstance(), nullptr);
}

TEST(TemplateCopy, CloneAdjectiveKeepsUuidsAndOwnsItsParameters)
{
    LTTemplate templ {QString()};
    LTAdjective *source = adjectiveWithParameter(templ, QStringLiteral("red"), QStringLiteral("#ff0000"));
    // A value editor shown for a source attribute (any address stands in for one) stays with it.
    int valueEditor = 0;
    // This may be either of the two attributes, as their order depends on the uuids. It makes no
    // difference, because the check below visits every attribute of the clone.
    const QString shownUuid = source->attributesMap().firstKey();
    source->setAttributeValue(
        shownUuid, QStringLiteral("atom"), QVariant::fromValue(static_cast<void *>(&valueEditor)));
    // The clone is not added to the template, as the list size checked below shows, so the caller
    // has to own it.
    std::unique_ptr<LTAdjective> clone(templ.cloneAdjective(source));
    expectClonedAdjective(clone.get(), source);
    for (const LTAttribute &attribute : clone->attributesMap())
        EXPECT_FALSE(attribute.contains(QStringLiteral("atom")));
    EXPECT_EQ(templ.adjectives().size(), 1);

    // The adjective copy constructor, unlike the clone, gives new uuids.
    const LTAdjective copied(*source);
    // The new uuids are why copying a template has to go through cloneAdjective: with the copy
    // constructor, the attribute uuids of the copy would no longer match the source.
    for (const QString &uuid : copied.attributesMap().keys())
        EXPECT_FALSE(source->attributesMap().contains(uuid));
}

// --- Storage root -------------------------------------------------------------------------------

TEST(TemplateStorage, TheRootFollowsTheVariableElseTheDataFolder)
{
    // The guards come before any change, so both variables are restored even when the assertion
    // below ends the test early.
    EnvironmentGuard storage("OVALDRA_STORAGE_DIR");
    EnvironmentGuard data("XDG_DATA_HOME");
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    // On Linux, QStandardPaths takes the user's data folder from this variable, so the fallback
    // root lands in the temporary folder instead of the real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const QString dataRoot = dataHome.path() + QStringLiteral("/Ovaldra");

    struct Case {
        const char *what;
        const char *variable;   // null: unset
        QString expected;
    };
    // An empty variable counts as unset and falls back to the data folder, and a trailing
    // separator is dropped from a set one.
    const Case cases[] = {
        {"set", "/tmp/ovaldra-store", QStringLiteral("/tmp/ovaldra-store")},
        {"set with a trailing separator", "/tmp/ovaldra-store/", QStringLiteral("/tmp/ovaldra-store")},
        {"set but empty", "", dataRoot},
        {"unset", nullptr, dataRoot},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A null pointer can't be passed to qputenv as a value, so it marks the case where the
        // variable is removed.
        if (c.variable)
            qputenv("OVALDRA_STORAGE_DIR", c.variable);
        else
            qunsetenv("OVALDRA_STORAGE_DIR");
        const QString root = LTTemplate::getStorageLocation();
        EXPECT_EQ(root, c.expected);
        EXPECT_FALSE(root.endsWith(QLatin1Char('/')));
    }
}

// --- The container ------------------------------------------------------------------------------

TEST(TemplateContainer, UuidLookupIgnoresLetterCaseAndTakesTheFirstMatch)
{
    // The container frees the three templates below when it goes out of scope.
    TestContainer container;
    // The two object uuids differ only in letter case, so they count as the same uuid and only
    // list order decides between them.
    LTTemplate *objectA = templateWithUuid(QStringLiteral("{abcdef00-0000-0000-0000-00000000000a}"));
    LTTemplate *objectB = templateWithUuid(QStringLiteral("{ABCDEF00-0000-0000-0000-00000000000A}"));
    LTTemplate *material = templateWithUuid(QStringLiteral("{Material-1}"));
    container.addObjectTemplate(objectA);
    container.addObjectTemplate(objectB);
    container.addMaterialTemplate(material);

    struct Case {
        const char *what;
        bool material;
        QString uuid;
        LTTemplate *expected;
    };
    // The second row matches objectB exactly and still finds objectA, because the first match that
    // ignores case wins. The lists are searched separately, so a material's uuid finds nothing
    // among objects, and a prefix is no match because the whole text has to agree.
    const Case cases[] = {
        {"same case", false, QStringLiteral("{abcdef00-0000-0000-0000-00000000000a}"), objectA},
        {"upper case finds the first", false,
            QStringLiteral("{ABCDEF00-0000-0000-0000-00000000000A}"), objectA},
        {"mixed case", false, QStringLiteral("{AbCdEf00-0000-0000-0000-00000000000a}"), objectA},
        {"material uuid among objects", false, QStringLiteral("{material-1}"), nullptr},
        {"material, other case", true, QStringLiteral("{MATERIAL-1}"), material},
        {"object uuid among materials", true,
            QStringLiteral("{abcdef00-0000-0000-0000-00000000000a}"), nullptr},
        {"empty", false, QString(), nullptr},
        {"prefix only", true, QStringLiteral("{material"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LTTemplate *found = c.material ? container.getMaterialTemplateFromUuid(c.uuid)
                                       : container.getObjectTemplateFromUuid(c.uuid);
        EXPECT_EQ(found, c.expected);
    }
    // The lookups leave both lists and their order as they were.
    EXPECT_EQ(container.objectTemplates(), (QList<LTTemplate *> {objectA, objectB}));
    EXPECT_EQ(container.materialTemplates(), QList<LTTemplate *> {material});
}

namespace {

// One template with its instance: the scene the instance lives in, with an undo stack on its
// top-level graph. The instance wraps either a sub-graph of that scene or the scene graph itself.
struct InstanceScene
{
    // The scene owns only its graph watch. The template has to be deleted by a container or by the
    // test, after which this pointer dangles; the QPointers turn null by themselves and can be
    // checked.
    LTTemplate *templ = nullptr;
    QPointer<LTTemplate> templateWatch;
    QPointer<LTNGObject> instanceWatch;
    QPointer<QUndoStack> stackWatch;
    std::unique_ptr<GraphWatch> graphWatch;

    InstanceScene(bool material, bool wrapsSubGraph, QStringList *journal)
    {
        templ = new LTTemplate(QString());
        auto *root = new OVNodeGraph(nullptr, nullptr);
        auto *stack = new QUndoStack();
        root->setNGUndoStackPtr(stack);
        LTNodes::NodeGraph *wrapped = root;
        if (wrapsSubGraph) {
            // The instance then wraps a graph below the root, so deleting it has to reach up to
            // the whole scene and not stop at the wrapped graph.
            wrapped = root->addSubGraph(-1);
            root->addSubGraph(-1); // a sibling that goes with the scene
        }
        auto *instance = new LTNGObject(wrapped);
        // Template and instance are linked in both directions: the instance learns its template
        // here, and the template gets the instance as its object or material below.
        instance->setTemplate(templ);
        instance->setTemplateInstance(true);
        if (material)
            templ->setMaterialInstance(instance);
        else
            templ->setObjectInstance(instance);

        templateWatch = templ;
        instanceWatch = instance;
        stackWatch = stack;
        // Watches the root and not the wrapped graph, so "graph" in the journal means that the
        // entire scene has gone. The cast gives the base pointer with which the watch compares.
        graphWatch = std::make_unique<GraphWatch>(static_cast<LTNodes::Node *>(root), journal);
        // Qt emits destroyed from the QObject base destructor, so each word is written after the
        // derived class's own destructor has run.
        QObject::connect(instance, &QObject::destroyed, [journal] { journal->append("object"); });
        QObject::connect(stack, &QObject::destroyed, [journal] { journal->append("stack"); });
        QObject::connect(templ, &QObject::destroyed, [journal] { journal->append("template"); });
    }

    // The graph has no QPointer here; its end shows as "graph" in the journal.
    void expectGone() const
    {
        EXPECT_TRUE(templateWatch.isNull());
        EXPECT_TRUE(instanceWatch.isNull());
        EXPECT_TRUE(stackWatch.isNull());
    }
};

} // namespace

// Instances, their graphs and stacks go before their templates, whether the instance wraps a
// sub-graph or the scene graph itself, for objects and materials alike.
TEST(TemplateContainer, ClearDeletesInstancesGraphsAndStacksBeforeTheTemplates)
{
    struct Case {
        const char *what;
        bool material;
        bool wrapsSubGraph;
    };
    // All four combinations of kind and wrapped graph must give the same order.
    const Case cases[] = {
        {"object over a sub-graph", false, true},
        {"object over the scene graph", false, false},
        {"material over a sub-graph", true, true},
        {"material over the scene graph", true, false},
    };
    // The instance goes first, then the undo stack, then the scene graph and last the template.
    const QStringList expected {QStringLiteral("object"), QStringLiteral("stack"),
        QStringLiteral("graph"), QStringLiteral("template")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the container and the scene so that it is destroyed after them.
        QStringList journal;
        TestContainer container;
        InstanceScene scene(c.material, c.wrapsSubGraph, &journal);
        // The template must go into the list that fits the kind of instance it holds.
        if (c.material)
            container.addMaterialTemplate(scene.templ);
        else
            container.addObjectTemplate(scene.templ);
        // Called explicitly so that the journal can be checked while the container still exists;
        // its destructor then finds empty lists.
        container.clear();
        EXPECT_EQ(journal, expected);
        scene.expectGone();
        EXPECT_TRUE(container.objectTemplates().isEmpty());
        EXPECT_TRUE(container.materialTemplates().isEmpty());
    }
}

TEST(TemplateContainer, ClearTakesObjectTemplatesFirstThenMaterials)
{
    QStringList journal;
    auto container = std::make_unique<TestContainer>();
    // Created and added first, yet expected last, so the result can't come from the order of
    // creation or insertion.
    InstanceScene material(true, false, &journal);
    InstanceScene object(false, true, &journal);
    LTTemplate *bare = new LTTemplate(QString());
    QObject::connect(bare, &QObject::destroyed, [&journal] { journal.append("bare"); });
    container->addMaterialTemplate(material.templ);
    container->addObjectTemplate(object.templ);
    container->addObjectTemplate(bare);
    // The destructor clears.
    container.reset();
    const QStringList oneScene {QStringLiteral("object"), QStringLiteral("stack"),
        QStringLiteral("graph"), QStringLiteral("template")};
    // Nine words: four for the object scene, "bare" for the template without an instance, four for
    // the material scene. The scenes write the same words, so "bare" fixes the order: with
    // materials first it would come at the very end.
    EXPECT_EQ(journal, oneScene + QStringList {QStringLiteral("bare")} + oneScene);
    material.expectGone();
    object.expectGone();
}

// The calls must tolerate a template that was never given an instance.
TEST(TemplateInstances, DeletingWithoutAnInstanceDoesNothing)
{
    LTTemplate templ {QString()};
    templ.deleteObjectInstance();
    templ.deleteMaterialInstance();
    templ.applyNewMaterialIcon();
    EXPECT_EQ(templ.objectInstance(), nullptr);
    EXPECT_EQ(templ.materialInstance(), nullptr);
}

TEST(TemplateInstances, AMaterialInstanceOverTheSceneGraphIsDeletedWithIt)
{
    QStringList journal;
    InstanceScene scene(true, false, &journal);
    scene.templ->deleteMaterialInstance();
    EXPECT_EQ(scene.templ->materialInstance(), nullptr);
    // There is no "template" entry, because only the instance and its scene are deleted and the
    // template lives on.
    EXPECT_EQ(journal,
        (QStringList {QStringLiteral("object"), QStringLiteral("stack"), QStringLiteral("graph")}));
    // A second call finds no instance.
    scene.templ->deleteMaterialInstance();
    EXPECT_EQ(journal.size(), 3);
    // No container holds this template, so the test frees it. This writes one more word, and the
    // journal is still alive to take it.
    delete scene.templ;
}

TEST(TemplateInstances, TheMaterialIconGoesToTheInstanceRow)
{
    // The skin's mark for unsaved templates: a black 10 x 10 square drawn at (115, 70).
    LTStyleConfig::instance()->add(QStringLiteral("templatenotsaved"), filledPixmap(10, 10, Qt::black));

    // The graph and the instance have no owner here; the deletion at the end of the test takes
    // care of them.
    auto *root = new OVNodeGraph(nullptr, nullptr);
    LTTemplate templ {QString()};
    auto *instance = new LTNGObject(root->addSubGraph(-1));
    instance->setTemplate(&templ);
    instance->setTemplateInstance(true);
    auto *row = new QTreeWidgetItem();
    // The instance needs its row before the icon is applied, since the row is where the picture is
    // shown.
    instance->setProjectBrowserMaterialTreeWidgetItem(row);
    templ.setMaterialInstance(instance);
    templ.setMaterialIcon(filledPixmap(160, 120, Qt::magenta));

    struct Case {
        const char *what;
        bool unsaved;
        QColor insideMark;   // pixel (120, 75) lies inside 115..124 x 70..79
    };
    // The same row is reused, so the second case also shows that applying the icon again replaces
    // the earlier picture.
    const Case cases[] = {
        {"saved", false, QColor(Qt::magenta)},
        {"unsaved changes", true, QColor(Qt::black)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        templ.setHasUnsavedChanges(c.unsaved);
        // Set again in each round, so that finding it false afterwards proves that applying the
        // icon cleared it.
        instance->setMaterialPreviewIsDirty(true);
        templ.applyNewMaterialIcon();
        EXPECT_FALSE(instance->materialPreviewIsDirty());
        ASSERT_FALSE(row->icon(0).isNull());
        // QIcon may return a smaller pixmap than requested but does not enlarge one, so the size
        // check shows that the full 160 x 120 picture was stored. It also keeps the pixel
        // positions below valid.
        const QImage shown = row->icon(0).pixmap(QSize(160, 120)).toImage();
        ASSERT_EQ(shown.size(), QSize(160, 120));
        EXPECT_EQ(shown.pixelColor(120, 75), c.insideMark);
        // The mark is 10 pixels wide from x = 115, so it ends at 124. Column 114 is the last one
        // before it, and (125, 80) lies just past its lower right corner; both must keep the
        // picture's colour.
        EXPECT_EQ(shown.pixelColor(114, 75), QColor(Qt::magenta));
        EXPECT_EQ(shown.pixelColor(125, 80), QColor(Qt::magenta));
        // The template's own picture stays unmarked.
        EXPECT_EQ(templ.materialIcon().toImage().pixelColor(120, 75), QColor(Qt::magenta));
    }

    // Has to run while templ is alive, because the instance points to it.
    templ.deleteMaterialInstance();
    EXPECT_EQ(templ.materialInstance(), nullptr);
}
