/*
 * Checks the visibility word of a graph, a bit mask that starts out as 0xfffff, from three sides:
 * the flag setters and the events they send, the button group that shows the bits, and the
 * parameter section that stores them. The fixture tests build a small tree and compare what a
 * listener on its middle graph hears, while the others use lone graphs and work through flags,
 * parameters or buttons. Expected words are written out in full, so a changed default or bit value
 * shows up in several tests at once.
 */
#include "ovtestnodes.h"

#include "lton_nodegraph.h"
#include "lton_visibility.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

using namespace OVNodesTest;
using LTOVNodes::VisibilityFlags;
using Flags = QFlags<LTOVNodes::VisibilityFlags>;

namespace {

// Has to match the number the graphs send on a visibility change, or the node lists compared below
// come out empty.
const NodeSubscriber::Event VisibilityEvent = static_cast<NodeSubscriber::Event>(9);

VAZevir::ButtonGroupParameter *buttonsOf(OVNodeGraph &graph)
{
    VAZevir::Parameter *p
        = graph.paramContainer()->getParamByName(QStringLiteral("visibilityFlagsBtn"));
    // Null when the container has no parameter of that name. Both callers assert on the result
    // before they touch the group.
    return p ? static_cast<VAZevir::ButtonGroupParameter *>(*p) : nullptr;
}

// Loads a parameter section written by hand into the graph's container.
void loadSection(OVNodeGraph &graph, const QString &xml)
{
    QDomDocument document;
    // ASSERT_TRUE returns from the function on failure, so the helper has to be void, and
    // loadState() never receives a document that did not parse.
    ASSERT_TRUE(document.setContent(xml));
    graph.paramContainer()->loadState(document.documentElement());
}

// A group object holding two object graphs, under a root; a listener on the group.
class GroupOfObjects : public ::testing::Test
{
protected:
    // Subscribing comes last so that nothing sent while the tree is built lands in the recorder.
    // SettingWhatIsAlreadySetSendsNothing relies on this, as it expects an empty recording without
    // clearing it first.
    void SetUp() override
    {
        group = root.addSubGraph(-1);
        first = group->addSubGraph(-1);
        second = group->addSubGraph(-1);
        recorder.subscribe(group);
    }

    QList<LTNodes::Node *> visibilityEvents() const { return recorder.nodesFor(VisibilityEvent); }

    // Declared before the recorder, so the recorder is destroyed first and root after it.
    OVNodeGraph root {nullptr, nullptr};
    OVNodeGraph *group = nullptr;
    OVNodeGraph *first = nullptr;
    OVNodeGraph *second = nullptr;
    Recorder recorder;
};

} // namespace

TEST_F(GroupOfObjects, RecursiveChangesReachEveryGraphBelowFirst)
{
    // Clearing bit 0 turns 0xfffff into 0xffffe in all three graphs. The listener sits on the
    // group alone but hears the children as well, and their events come before the group's own, so
    // the order in the expected list matters.
    group->unsetVisibilityFlag(LTOVNodes::VisibilityActive, true);
    for (const OVNodeGraph *graph : {group, first, second})
        EXPECT_EQ(graph->visibilityFlags(), Flags(0xffffe));
    EXPECT_EQ(visibilityEvents(), QList<LTNodes::Node *>({first, second, group}));

    // Nothing changes a second time, and nothing is sent.
    recorder.heard.clear();
    group->unsetVisibilityFlag(LTOVNodes::VisibilityActive, true);
    EXPECT_TRUE(visibilityEvents().isEmpty());

    // The light bit 0x100000 is clear in all three words, so each one changes, 0xffffe to
    // 0x1ffffe, and sends one event.
    group->setVisibilityFlag(LTOVNodes::EmitsLight, true);
    EXPECT_EQ(second->visibilityFlags(), Flags(0x1ffffe));
    EXPECT_EQ(visibilityEvents().size(), 3);
}

TEST_F(GroupOfObjects, NonRecursiveChangesStayInTheGraph)
{
    // The plural setter replaces the whole word instead of adding bits: 0xfffff becomes 0x1, while
    // the children keep the default.
    group->setVisibilityFlags(Flags(0x1), false);
    EXPECT_EQ(group->visibilityFlags(), Flags(0x1));
    EXPECT_EQ(first->visibilityFlags(), Flags(0xfffff));
    EXPECT_EQ(visibilityEvents(), QList<LTNodes::Node *>({group}));
}

TEST_F(GroupOfObjects, SettingWhatIsAlreadySetSendsNothing)
{
    // Three calls that leave 0xfffff as it is: bit 4096 is already set, the word is already equal,
    // and the light bit is already clear. The check then covers events of every kind, not just
    // visibility.
    first->setVisibilityFlag(LTOVNodes::VisibilityUnlocked, false);
    first->setVisibilityFlags(Flags(0xfffff), false);
    first->unsetVisibilityFlag(LTOVNodes::EmitsLight, false);
    EXPECT_TRUE(recorder.heard.isEmpty());

    // Setting two bits of which one is missing changes the word.
    first->setVisibilityFlag(
        static_cast<VisibilityFlags>(unsigned(LTOVNodes::VisibilityActive | LTOVNodes::EmitsLight)),
        false);
    // 0xfffff combined with 0x100001 gives 0x1fffff. The bit that was already set does not
    // suppress the event, and the call sends one event, not one per bit.
    EXPECT_EQ(first->visibilityFlags(), Flags(0x1fffff));
    EXPECT_EQ(visibilityEvents(), QList<LTNodes::Node *>({first}));
}

// The bits without a button keep their stored values; a new object receives environment light,
// is unlocked, and is not a spot path.
TEST(VisibilityFlags, BitsWithoutButtons)
{
    // The word is stored as a plain number in the parameter section, so moving one of these bits
    // would change the meaning of sections already written.
    EXPECT_EQ(unsigned(LTOVNodes::ReceivesEnvironmentLight), 2048u);
    EXPECT_EQ(unsigned(LTOVNodes::VisibilityUnlocked), 4096u);
    EXPECT_EQ(unsigned(LTOVNodes::SpotPathFlag), 16777216u);

    OVNodeGraph graph(nullptr, nullptr);
    // The default 0xfffff fills bits 0 to 19. Bits 11 and 12 are therefore set, while the light
    // bit (20) and the spot path bit (24) lie above it and are clear.
    const Flags flags = graph.visibilityFlags();
    EXPECT_TRUE(flags.testFlag(LTOVNodes::ReceivesEnvironmentLight));
    EXPECT_TRUE(flags.testFlag(LTOVNodes::VisibilityUnlocked));
    EXPECT_FALSE(flags.testFlag(LTOVNodes::SpotPathFlag));
    EXPECT_FALSE(flags.testFlag(LTOVNodes::EmitsLight));
}

TEST(VisibilityFlags, ButtonsInTheirOrder)
{
    // One row per item, in display order. Separator rows carry no bit and no icon, and the loop
    // leaves them before either is read.
    const struct
    {
        const char *caption;
        unsigned bit;
        const char *icon;
    } expected[] = {
        {"A", 1, "iconActive"},
        {"L", 0x100000, "iconLight"},
        {"-", 0, nullptr},
        {"S", 2, "iconVisibleScene"},
        {"R", 4, "iconVisibleRender"},
        {"Refl", 8, "iconVisibleReflect"},
        {"Refr", 16, "iconVisibleRefract"},
        {"|", 0, nullptr},
        {"CS", 32, "iconCastShadow"},
        {"RS", 64, "iconReceiveShadow"},
        {"-", 0, nullptr},
        {"Amb", 128, "iconReceiveAmbient"},
        {"Dir", 256, "iconReceiveDirect"},
        {"Ind", 512, "iconReceiveIndirect"},
        {"Cau", 1024, "iconReceiveCaustic"},
    };
    // The pressed word has exactly the bit of each button, so each button is pressed alone.
    OVNodeGraph graph(nullptr, nullptr);
    VAZevir::ButtonGroupParameter *buttons = buttonsOf(graph);
    ASSERT_NE(buttons, nullptr);
    const QList<VAZevir::ButtonGroupItem *> &items = buttons->items();
    // Must hold before the loop, which uses the same index for the items and the expected rows.
    ASSERT_EQ(items.size(), 15);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(expected[i].caption);
        VAZevir::ButtonGroupItem *item = items.at(i);
        if (QLatin1String(expected[i].caption) == QLatin1String("-")) {
            EXPECT_NE(item->toHorzSeparator(), nullptr);
            continue;
        }
        if (QLatin1String(expected[i].caption) == QLatin1String("|")) {
            EXPECT_NE(item->toVertSeparator(), nullptr);
            continue;
        }
        ASSERT_NE(item->toButton(), nullptr);
        EXPECT_EQ(item->name(), QLatin1String(expected[i].caption));
        EXPECT_EQ(item->iconId(), QLatin1String(expected[i].icon));
        EXPECT_FALSE(item->help().isEmpty());
        EXPECT_EQ(item->role(), QDialogButtonBox::InvalidRole);
        // Every word after the first button's lacks the active bit, so this also shows that
        // pressed() follows the word alone, whether or not the active bit is set.
        graph.setVisibilityFlags(Flags(expected[i].bit), false);
        for (VAZevir::ButtonGroupItem *other : items) {
            if (other->toButton()) {
                EXPECT_EQ(other->pressed(), other == item) << qPrintable(other->name());
            }
        }
    }
}

TEST(VisibilityFlags, TheActiveBitDecidesWhichButtonsAreEnabled)
{
    OVNodeGraph graph(nullptr, nullptr);
    VAZevir::ButtonGroupParameter *buttons = buttonsOf(graph);
    ASSERT_NE(buttons, nullptr);
    for (VAZevir::ButtonGroupItem *item : buttons->items()) {
        if (item->toButton()) {
            EXPECT_TRUE(item->enabled()) << qPrintable(item->name());
        }
    }

    // The parameter editor writes the word and then reports the button group as changed.
    graph.setIntParam(QStringLiteral("visibilityFlags"), 0xffffe);
    buttons->notifyUpdate();
    // The mask uses the same bits as the word. With the active bit clear only bit 0 remains, the
    // one of button A, so the object can still be switched on again.
    EXPECT_EQ(*buttons->enabledFlags(), 1u);
    for (VAZevir::ButtonGroupItem *item : buttons->items()) {
        if (item->toButton()) {
            EXPECT_EQ(item->enabled(), item->name() == QStringLiteral("A"));
        }
    }

    graph.setIntParam(QStringLiteral("visibilityFlags"), 0xfffff);
    buttons->notifyUpdate();
    // The mask says what may be pressed, not what is: it includes the light bit 0x100000 although
    // the word just written, 0xfffff, does not.
    EXPECT_EQ(*buttons->enabledFlags(), 0x1fffffu);
}

TEST(VisibilityFlags, LegacyVisibilityValuesAreConverted)
{
    // The conversion starts from the stored word, or 0xfffff without one, and sets the light bit.
    // Value 5 also clears 4, 8 and 16 (0x1c): 0x1fffff becomes 0x1fffe3. Value 4 clears the same
    // three from 4094 (0xffe), giving 0xfe2 and then 0x100fe2, and does not bring back the missing
    // active bit. Without a legacy value the word stays as it is, so 74565 is read as 0x12345 with
    // no light bit added.
    const struct
    {
        const char *name;
        QString params;
        unsigned expected;
    } cases[] = {
        {"value 0: inactive, emitting", QStringLiteral(R"(<param name="visibility" value="0"/>)"),
            0x1ffffe},
        {"value 5: active, hidden from renders",
            QStringLiteral(R"(<param name="visibility" value="5"/>)"), 0x1fffe3},
        {"value 2: active", QStringLiteral(R"(<param name="visibility" value="2"/>)"), 0x1fffff},
        {"value 4 on an inactive word",
            QStringLiteral(R"(<param name="visibilityFlags" value="4094"/>)"
                           R"(<param name="visibility" value="4"/>)"),
            0x100fe2},
        {"no legacy parameter", QStringLiteral(R"(<param name="visibilityFlags" value="74565"/>)"),
            0x12345},
        {"legacy parameter without a value", QStringLiteral(R"(<param name="visibility"/>)"),
            0xfffff},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new graph for each case, so that no word or legacy value carries over from the case
        // before.
        OVNodeGraph graph(nullptr, nullptr);
        loadSection(graph,
            QStringLiteral(R"(<graph><paramset name="Object State">%1</paramset></graph>)")
                .arg(c.params));
        EXPECT_EQ(graph.visibilityFlags(), Flags(c.expected));
        // The conversion is done once; reading the parameter again does not repeat it.
        EXPECT_EQ(graph.getIntParam(QStringLiteral("visibility")), -1);
    }
}

TEST(VisibilityFlags, TheLegacyParameterIsNeverWritten)
{
    OVNodeGraph graph(nullptr, nullptr);
    // Differs from the default 0xfffff, so the copy at the end can only match by really reading
    // the stored word.
    graph.setVisibilityFlags(Flags(0x100003), false);
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("node"));
    // createElement() does not insert the element. Without this the search by tag name would not
    // find the stored parameters.
    document.appendChild(parent);
    graph.paramContainer()->storeState(document, parent, false, false);

    QStringList names;
    const QDomNodeList params = document.elementsByTagName(QStringLiteral("param"));
    for (int i = 0; i < params.size(); ++i)
        names.append(params.at(i).toElement().attribute(QStringLiteral("name")));
    EXPECT_FALSE(names.contains(QStringLiteral("visibility")));
    EXPECT_TRUE(names.contains(QStringLiteral("visibilityFlags")));

    // The word comes back from what was written.
    OVNodeGraph copy(nullptr, nullptr);
    copy.paramContainer()->loadState(parent.firstChildElement());
    EXPECT_EQ(copy.visibilityFlags(), Flags(0x100003));
}
