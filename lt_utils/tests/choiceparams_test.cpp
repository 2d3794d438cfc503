// List, string, image, group-box and button-group parameters.

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace VAZevir;

namespace {

// Counts the notifications a container passes on; optionally runs a check inside each one.
struct Listener
{
    void paramChanged(Parameter *p)
    {
        changed.append(p);
        if (onChange)
            onChange(p);
    }

    QList<Parameter *> changed;
    std::function<void(Parameter *)> onChange;
};

// A container that owns the parameters under test and one listener on it.
class ParamFixture : public ::testing::Test
{
protected:
    ParamFixture()
        : container("Test", "Test")
    {
        container.paramLists().append(ParameterList("main", true));
        container.paramCallbacks().append({&paramChangeCallback<Listener>, &listener});
    }

    ~ParamFixture() override { container.removeFromParamCallbacks(&listener); }

    template<typename T>
    T *add(T *parameter)
    {
        container.paramLists().last().parameters.append(parameter);
        return parameter;
    }

    int notifications() const { return listener.changed.size(); }

    ParameterContainer container;
    Listener listener;
};

// ---------------------------------------------------------------------------------------------
// List parameter over (0, Linear), (1, Smooth) with default id 1, bound to an owner's integer.

class ListParameterTest : public ParamFixture
{
protected:
    ListParameterTest()
    {
        const ListItem items[] = {{0, "Linear"}, {1, "Smooth"}};
        list = add(new ListParameter("mode", "Mode", &container, &bound, items, 2, 1, 1));
    }

    int bound = -7;
    ListParameter *list = nullptr;
};

TEST_F(ListParameterTest, ConstructionSelectsTheDefaultItem)
{
    EXPECT_EQ(bound, 1);
    ASSERT_NE(list->value(), nullptr);
    EXPECT_EQ(list->value()->name, QString("Smooth"));
    EXPECT_EQ(list->type(), ParamListBox);
    EXPECT_TRUE(list->supportsDefaults());
    EXPECT_FALSE(list->supportsKeyframes());

    Parameter *base = list;
    EXPECT_EQ(static_cast<ListParameter *>(*base), list);
    EXPECT_EQ(static_cast<StringParameter *>(*base), nullptr);
    EXPECT_EQ(notifications(), 0);
}

TEST_F(ListParameterTest, SettersReturnAndNotify)
{
    enum Setter { ById, ByIndex, ByName };
    struct Case
    {
        const char *what;
        Setter setter;
        int id;
        QString name;
        bool silent;
        int result;
        int boundAfter;
        int notified;
    };
    const Case cases[] = {
        {"id already selected", ById, 1, {}, false, 0, 1, 0},
        {"unknown id", ById, 5, {}, false, -1, 1, 0},
        {"other id", ById, 0, {}, false, 0, 0, 1},
        {"other id, silent", ById, 0, {}, true, 0, 0, 0},
        {"index past the end", ByIndex, 2, {}, false, -1, 1, 0},
        {"negative index", ByIndex, -1, {}, false, -1, 1, 0},
        {"index already selected", ByIndex, 1, {}, false, 0, 1, 0},
        {"other index", ByIndex, 0, {}, false, 0, 0, 1},
        {"name in other case", ByName, 0, "smooth", false, -1, 1, 0},
        {"name already selected", ByName, 0, "Smooth", false, 0, 1, 0},
        {"other name", ByName, 0, "Linear", false, 0, 0, 1},
        {"other name, silent", ByName, 0, "Linear", true, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        list->setValue(1, true);
        listener.changed.clear();

        int result = 0;
        switch (c.setter) {
        case ById:
            result = list->setValue(c.id, c.silent);
            break;
        case ByIndex:
            result = list->setValueByIndex(c.id, c.silent);
            break;
        case ByName:
            result = list->setValueByName(c.name, c.silent);
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bound, c.boundAfter);
        ASSERT_NE(list->value(), nullptr);
        EXPECT_EQ(list->value()->id, c.boundAfter);
        EXPECT_EQ(notifications(), c.notified);
    }
}

// The owner writes its integer directly: value() follows it, and re-selecting the item that was
// selected before must write the id back and notify, whichever setter is used.
TEST_F(ListParameterTest, OwnerWriteIsNotMistakenForTheSelection)
{
    const std::function<int()> reselect[] = {
        [this] { return list->setValue(1, false); },
        [this] { return list->setValueByIndex(1, false); },
        [this] { return list->setValueByName("Smooth", false); },
    };
    for (const auto &setter : reselect) {
        list->setValue(1, true);
        listener.changed.clear();

        bound = 0;
        ASSERT_NE(list->value(), nullptr);
        EXPECT_EQ(list->value()->name, QString("Linear"));

        EXPECT_EQ(setter(), 0);
        EXPECT_EQ(bound, 1);
        EXPECT_EQ(list->value()->name, QString("Smooth"));
        EXPECT_EQ(notifications(), 1);
    }
}

TEST_F(ListParameterTest, ResetToDefaultsSelectsTheDefaultId)
{
    list->setValue(0, true);
    EXPECT_EQ(list->resetToDefaults(false), 0);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(list->resetToDefaults(false), 0);
    EXPECT_EQ(notifications(), 1);
}

TEST_F(ListParameterTest, CloneCopiesItemsAndTakesDefaultOrCurrentId)
{
    list->setValue(0, true);

    std::unique_ptr<Parameter> fresh(list->clone(nullptr, nullptr, true));
    ListParameter *byDefault = *fresh;
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->name(), QString("mode"));
    EXPECT_EQ(byDefault->text(), QString("Mode"));
    EXPECT_EQ(byDefault->displayFlags(), 1);
    EXPECT_EQ(byDefault->value()->id, 1);
    ASSERT_EQ(byDefault->items().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(byDefault->items().at(i), list->items().at(i));
        EXPECT_EQ(byDefault->items().at(i)->id, list->items().at(i)->id);
        EXPECT_EQ(byDefault->items().at(i)->name, list->items().at(i)->name);
    }

    int storage = -1;
    std::unique_ptr<Parameter> current(list->clone(nullptr, &storage, false));
    EXPECT_EQ(storage, 0);
    EXPECT_EQ(static_cast<ListParameter *>(*current)->value()->name, QString("Linear"));
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(notifications(), 0);
}

TEST(ListParameter, ConstructionEdgeCases)
{
    // No item has the default id: nothing is selected and the caller's integer is kept.
    {
        int bound = 42;
        const ListItem items[] = {{0, "Linear"}, {1, "Smooth"}};
        ListParameter list("mode", "Mode", nullptr, &bound, items, 2, 7, 1);
        EXPECT_EQ(bound, 42);
        EXPECT_EQ(list.value(), nullptr);
        EXPECT_EQ(list.setValue(7), -1);
        // A selection made, the owner's later write of an unknown id keeps it.
        EXPECT_EQ(list.setValue(1), 0);
        bound = 99;
        ASSERT_NE(list.value(), nullptr);
        EXPECT_EQ(list.value()->name, QString("Smooth"));
    }
    // Own integer and no default item: value() stays null until a valid id is set.
    {
        const ListItem items[] = {{0, "Linear"}};
        ListParameter list("mode", "Mode", nullptr, nullptr, items, 1, 3, 1);
        EXPECT_EQ(list.value(), nullptr);
        EXPECT_EQ(list.setValueByIndex(0), 0);
        EXPECT_EQ(list.value(), list.items().at(0));
    }
    // A null array or a count of zero copies nothing.
    {
        const ListItem items[] = {{0, "Linear"}};
        ListParameter none("a", "A", nullptr, nullptr, nullptr, 3, 0, 1);
        ListParameter empty("b", "B", nullptr, nullptr, items, 0, 0, 1);
        EXPECT_TRUE(none.items().isEmpty());
        EXPECT_TRUE(empty.items().isEmpty());
        EXPECT_EQ(none.setValueByIndex(0), -1);
    }
    // Several items with the default id: the last one becomes current. The caller's items are
    // copied, not taken.
    {
        ListItem first(1, "First");
        ListItem second(1, "Second");
        const QList<ListItem *> items = {&first, &second};
        int bound = 0;
        ListParameter list("dup", "Dup", nullptr, &bound, items, 1, 1);
        EXPECT_EQ(bound, 1);
        EXPECT_EQ(list.value()->name, QString("Second"));
        EXPECT_NE(list.items().at(0), &first);
        first.name = "Changed";
        EXPECT_EQ(list.items().at(0)->name, QString("First"));
    }
}

// Render threads read the selection while the interface changes it.
TEST(ListParameter, ConcurrentReadersAlwaysSeeAnItem)
{
    const ListItem items[] = {{0, "Linear"}, {1, "Smooth"}, {2, "Step"}};
    ListParameter list("mode", "Mode", nullptr, nullptr, items, 3, 0, 1);

    std::atomic<bool> stop {false};
    std::atomic<int> bad {0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const ListItem *item = list.value();
                if (!item || item->id < 0 || item->id > 2)
                    ++bad;
            }
        });
    }
    for (int i = 0; i < 20000; ++i) {
        list.setValue(i % 3);
        list.setValueByName(i % 2 ? "Smooth" : "Step");
    }
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(bad.load(), 0);
}

// ---------------------------------------------------------------------------------------------
// String and file-name parameters

using StringParameterTest = ParamFixture;

TEST_F(StringParameterTest, TypeFollowsTheFileNameFlag)
{
    StringParameter text("t", "T", nullptr, nullptr, false, 1);
    StringParameter file("f", "F", nullptr, nullptr, true, 1);
    EXPECT_EQ(text.type(), ParamString);
    EXPECT_EQ(file.type(), ParamFileName);
    Parameter *base = &file;
    EXPECT_EQ(static_cast<StringParameter *>(*base), &file);
    EXPECT_EQ(static_cast<ListParameter *>(*base), nullptr);
}

TEST_F(StringParameterTest, SetValueNotifiesOnlyOnChange)
{
    QString bound = "kept";
    StringParameter *text
        = add(new StringParameter("t", "T", &container, &bound, "dflt", false, 1));
    EXPECT_EQ(text->value(), QString("kept"));

    EXPECT_EQ(text->setValue("kept"), 0);
    EXPECT_EQ(notifications(), 0);
    EXPECT_EQ(text->setValue("new"), 0);
    EXPECT_EQ(bound, QString("new"));
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(text->setValue("quiet", true), 0);
    EXPECT_EQ(bound, QString("quiet"));
    EXPECT_EQ(notifications(), 1);

    EXPECT_TRUE(text->supportsDefaults());
    EXPECT_EQ(text->resetToDefaults(false), 0);
    EXPECT_EQ(bound, QString("dflt"));
    EXPECT_EQ(notifications(), 2);
}

// The embedded bytes belong to the file the parameter names: a new file name drops them, the same
// name keeps them.
TEST_F(StringParameterTest, NewFileNameDropsTheEmbeddedBytes)
{
    QString path = "a.png";
    StringParameter *file = add(new StringParameter("f", "F", &container, &path, true, 1));
    ASSERT_NE(file->embeddedData(), nullptr);
    EXPECT_TRUE(file->embeddedData()->isEmpty());

    *file->embeddedData() = QByteArray("PNG BYTES");
    file->setValue("a.png");
    EXPECT_EQ(*file->embeddedData(), QByteArray("PNG BYTES"));
    EXPECT_EQ(notifications(), 0);

    file->setValue("b.png", true);
    EXPECT_EQ(path, QString("b.png"));
    EXPECT_TRUE(file->embeddedData()->isEmpty());
    EXPECT_EQ(notifications(), 0);
}

TEST_F(StringParameterTest, OwnStringStartsEmptyWhateverTheDefault)
{
    StringParameter text("t", "T", nullptr, nullptr, "dflt", false, 1);
    EXPECT_TRUE(text.value().isEmpty());
    text.resetToDefaults(true);
    EXPECT_EQ(text.value(), QString("dflt"));
}

TEST_F(StringParameterTest, CloneCarriesValueAndFlagButNotTheDefaultIntoStorage)
{
    StringParameter file("f", "Path", nullptr, nullptr, "a.png", true, 5);
    file.setValue("b.png");

    QString storage = "before";
    std::unique_ptr<Parameter> current(file.clone(nullptr, &storage, false));
    EXPECT_EQ(current->type(), ParamFileName);
    EXPECT_EQ(current->displayFlags(), 1);
    EXPECT_EQ(current->name(), QString("f"));
    EXPECT_EQ(storage, QString("b.png"));

    // With the default asked for nothing is written, so the clone's own string is empty until
    // it is reset.
    std::unique_ptr<Parameter> fresh(file.clone(nullptr, nullptr, true));
    StringParameter *freshString = *fresh;
    EXPECT_TRUE(freshString->value().isEmpty());
    freshString->resetToDefaults(true);
    EXPECT_EQ(freshString->value(), QString("a.png"));
}

// ---------------------------------------------------------------------------------------------
// Image and group-box parameters

TEST(ImageParameter, HoldsTheOwnersImageAndHasNoDefaultsOrClone)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    {
        ImageParameter parameter("img", "Image", nullptr, &image);
        EXPECT_EQ(parameter.type(), ParamImage);
        EXPECT_EQ(parameter.displayFlags(), 1);
        EXPECT_EQ(parameter.image(), &image);
        Parameter *base = &parameter;
        EXPECT_EQ(static_cast<ImageParameter *>(*base), &parameter);
        EXPECT_FALSE(parameter.supportsDefaults());
        EXPECT_EQ(parameter.clone(nullptr, nullptr, false), nullptr);
    }
    // The image outlives the parameter.
    EXPECT_EQ(image.width(), 4);
}

TEST(GroupBoxParameter, KeepsFlagsAndFolding)
{
    GroupBoxParameter folded("g", "Group", nullptr, 6, true);
    GroupBoxParameter open("h", "Other", nullptr, 1, false);
    EXPECT_EQ(folded.type(), ParamGroupBox);
    EXPECT_TRUE(folded.foldedByDefault());
    EXPECT_FALSE(open.foldedByDefault());
    EXPECT_EQ(folded.displayFlags(), 6);
    Parameter *base = &folded;
    EXPECT_EQ(static_cast<GroupBoxParameter *>(*base), &folded);
    EXPECT_EQ(static_cast<ButtonGroupParameter *>(*base), nullptr);
    EXPECT_EQ(folded.clone(nullptr, nullptr, true), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Button groups: entries A (bit 1), horizontal separator, B (bit 2), vertical separator,
// C (bit 4).

QList<ButtonGroupItem *> makeEntries()
{
    return {new Button("A", 1, "first", "icon.a", QDialogButtonBox::AcceptRole),
        new ButtonGroupHorzSeparator,
        new Button("B", 2, "second", "icon.b", QDialogButtonBox::RejectRole),
        new ButtonGroupVertSeparator,
        new Button("C", 4, "third", "icon.c", QDialogButtonBox::ApplyRole)};
}

TEST(ButtonGroupItem, CastsAndAnswersTellEntriesApart)
{
    const QList<ButtonGroupItem *> entries = makeEntries();
    ButtonGroupParameter group(
        "vis", "Visibility", nullptr, nullptr, nullptr, entries, ButtonGroupParameter::Toggle, 1);
    EXPECT_EQ(group.type(), ParamButtonGroup);

    EXPECT_EQ(entries[0]->toButton(), entries[0]);
    EXPECT_EQ(entries[0]->toHorzSeparator(), nullptr);
    EXPECT_EQ(entries[1]->toHorzSeparator(), entries[1]);
    EXPECT_EQ(entries[1]->toButton(), nullptr);
    EXPECT_EQ(entries[1]->toVertSeparator(), nullptr);
    EXPECT_EQ(entries[3]->toVertSeparator(), entries[3]);
    const ButtonGroupItem *constEntry = entries[2];
    EXPECT_EQ(constEntry->toButton(), entries[2]);

    EXPECT_EQ(entries[2]->name(), QString("B"));
    EXPECT_EQ(entries[2]->help(), QString("second"));
    EXPECT_EQ(entries[2]->iconId(), QString("icon.b"));
    EXPECT_EQ(entries[2]->role(), QDialogButtonBox::RejectRole);
    EXPECT_TRUE(entries[1]->name().isEmpty());
    EXPECT_EQ(entries[1]->role(), QDialogButtonBox::InvalidRole);
    EXPECT_FALSE(entries[1]->pressed());
    EXPECT_FALSE(entries[1]->enabled());
}

TEST(ButtonGroupItem, ButtonReadsItsGroupsWords)
{
    Button loose("X", 1, "", "", QDialogButtonBox::ActionRole);
    EXPECT_FALSE(loose.pressed());
    EXPECT_FALSE(loose.enabled());

    unsigned int pressed = 2;
    unsigned int enabled = 1 | 4;
    const QList<ButtonGroupItem *> entries = makeEntries();
    ButtonGroupParameter group(
        "vis", "Visibility", nullptr, &pressed, &enabled, entries, ButtonGroupParameter::Toggle, 1);
    EXPECT_FALSE(entries[0]->pressed());
    EXPECT_TRUE(entries[0]->enabled());
    EXPECT_TRUE(entries[2]->pressed());
    EXPECT_FALSE(entries[2]->enabled());
    EXPECT_EQ(group.enabledFlags(), &enabled);

    // Words of the group's own when the owner gives none.
    ButtonGroupParameter own(
        "own", "Own", nullptr, nullptr, nullptr, makeEntries(), ButtonGroupParameter::Toggle, 1);
    ASSERT_NE(own.enabledFlags(), nullptr);
    EXPECT_FALSE(own.items().at(0)->pressed());
    own.press(0);
    EXPECT_TRUE(own.items().at(0)->pressed());
}

using ButtonGroupTest = ParamFixture;

TEST_F(ButtonGroupTest, PressFollowsTheStyle)
{
    struct Case
    {
        const char *what;
        int style;
        unsigned int before;
        int index;
        unsigned int after;
        int notified;
    };
    const Case cases[] = {
        {"momentary sets and clears", 0, 4, 0, 4, 2},
        {"toggle sets", 1, 4, 0, 5, 1},
        {"toggle clears", 1, 5, 0, 4, 1},
        {"exclusive on a pressed button", 2, 5, 0, 5, 0},
        {"exclusive on a released button", 2, 5, 2, 2, 1},
        {"release on a pressed button", 3, 5, 4, 0, 1},
        {"release adds a released button", 3, 1, 2, 3, 1},
        {"unknown style", 7, 5, 0, 5, 1},
        {"separator", 1, 5, 1, 5, 0},
        {"index equal to the count", 1, 5, 5, 5, 0},
        {"negative index", 1, 5, -1, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        unsigned int pressed = c.before;
        unsigned int enabled = 0;
        ButtonGroupParameter *group
            = new ButtonGroupParameter("vis", "Visibility", &container, &pressed, &enabled,
                makeEntries(), static_cast<ButtonGroupParameter::Style>(c.style), 1);
        listener.changed.clear();
        group->press(c.index);
        EXPECT_EQ(pressed, c.after);
        EXPECT_EQ(notifications(), c.notified);
        delete group;
    }
}

// A momentary press is seen pressed by the first notification and released by the second; the
// listener reads the button while being notified, so the group holds no lock then.
TEST_F(ButtonGroupTest, MomentaryPressIsSeenWhileNotified)
{
    unsigned int pressed = 0;
    ButtonGroupParameter *group = add(new ButtonGroupParameter("vis", "Visibility", &container,
        &pressed, nullptr, makeEntries(), ButtonGroupParameter::Momentary, 1));
    QList<bool> seen;
    listener.onChange = [&](Parameter *) { seen.append(group->items().at(2)->pressed()); };
    group->press(2);
    EXPECT_EQ(seen, QList<bool>({true, false}));
    EXPECT_EQ(pressed, 0u);
}

} // namespace
