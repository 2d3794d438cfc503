// The option framework: value models and their items, sub-options with their enablers, panels
// of both layouts, hiding a sub-option with its labels, several panels of one option, and the
// stream state of a group.

#include "options/option.h"
#include "options/valueoptions.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDataStream>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// An observer that records every push and may answer it.
class Recorder : public ModelItem<int>
{
public:
    void updateItem(const int &value) override
    {
        // Recorded before answering, so the push is in seen even when the answer writes to the
        // model or destroys another item.
        seen.append(value);
        if (answer)
            answer(value);
    }

    QList<int> seen;
    // Left empty, the recorder merely listens. A test sets it to react from inside the push.
    std::function<void(int)> answer;
};

TEST(Model, SetValueReachesEveryItemButTheSenderAndPushesEqualValuesAgain)
{
    Model<int> model(0);
    Recorder a, b, c;
    model.addItem(&a);
    model.addItem(&b);
    model.addItem(&c);
    for (Recorder *item : {&a, &b, &c}) {
        // Binding pushes the current value at once, hence the single 0. It is cleared so that the
        // later lists hold just what setValue and setModelValue send.
        EXPECT_EQ(item->seen, QList<int> {0});
        EXPECT_EQ(item->model(), &model);
        item->seen.clear();
    }

    // A null sender excludes nobody, so all three items receive the 5.
    model.setValue(5, nullptr);
    for (Recorder *item : {&a, &b, &c})
        EXPECT_EQ(item->seen, QList<int> {5});

    // From b: everyone else hears it; an equal value is pushed once more.
    b.setModelValue(7);
    b.setModelValue(7);
    EXPECT_EQ(model.value(), 7);
    // 5 came from the model, then 7 twice from b. The second 7 equals the stored value and is
    // still delivered, while b, as the sender, stays at its single 5.
    EXPECT_EQ(a.seen, (QList<int> {5, 7, 7}));
    EXPECT_EQ(b.seen, QList<int> {5});
    EXPECT_EQ(c.seen, (QList<int> {5, 7, 7}));

    // Binding twice keeps one entry; a null item is ignored.
    model.addItem(&a);
    model.addItem(nullptr);
    // Still the three items bound at the start: neither the repeated a nor the null pointer added
    // an entry.
    EXPECT_EQ(model.items().size(), 3);
}

TEST(Model, BindingPushesOnceAndASetValueDuringThatPushChangesNothing)
{
    Model<int> model(3);
    Recorder echo;
    // Runs inside addItem, while echo is receiving its first push of 3. The write of 99 must be
    // dropped there, or merely binding an item could change the model.
    echo.answer = [&](int) { echo.setModelValue(99); };
    Recorder other;
    model.addItem(&other);
    // Drops the push from its own binding, so that a leaked 99 would be the sole entry.
    other.seen.clear();

    model.addItem(&echo);
    EXPECT_EQ(echo.seen, QList<int> {3});
    EXPECT_EQ(model.value(), 3);
    EXPECT_TRUE(other.seen.isEmpty());

    // Once bound, the same answer is an ordinary write that reaches the others.
    echo.answer = nullptr;
    echo.setModelValue(4);
    EXPECT_EQ(other.seen, QList<int> {4});
}

TEST(Model, DestroyingEitherSideUnbinds)
{
    Model<int> model(0);
    Recorder stays;
    model.addItem(&stays);
    {
        // Lives just for this block. Its destructor has to take it out of the model, which would
        // otherwise keep a dangling pointer and push to it below.
        Recorder goes;
        model.addItem(&goes);
        EXPECT_EQ(model.items().size(), 2);
    }
    EXPECT_EQ(model.items().size(), 1);
    stays.seen.clear();
    model.setValue(2, nullptr);
    EXPECT_EQ(stays.seen, QList<int> {2});

    // Removing an item that is not bound does nothing.
    Recorder stranger;
    model.removeItem(&stranger);
    EXPECT_EQ(model.items().size(), 1);

    auto shortLived = std::make_unique<Model<int>>(1);
    Recorder item;
    shortLived->addItem(&item);
    // The model goes first this time, so it has to clear the back pointer of the item that
    // outlives it.
    shortLived.reset();
    EXPECT_EQ(item.model(), nullptr);
    // Without a model the write goes nowhere: seen keeps just the 1 from binding.
    item.setModelValue(6);
    EXPECT_EQ(item.seen, QList<int> {1});
}

TEST(Model, AnItemDestroyedByAnotherItemsAnswerIsNotTold)
{
    Model<int> model(0);
    auto doomed = std::make_unique<Recorder>();
    Recorder killer;
    // Resetting an already empty unique_ptr does nothing, so this answer may run more than once.
    killer.answer = [&](int) { doomed.reset(); };
    Recorder *doomedItem = doomed.get();
    model.addItem(doomedItem);
    model.addItem(&killer);
    // Whichever of the two the set yields first, the doomed item is either told before it goes
    // or skipped after; never told after it went (the sanitizer would see that).
    model.setValue(1, nullptr);
    // The destroyed item has unbound itself, which leaves killer as the remaining entry.
    EXPECT_EQ(model.items().size(), 1);
    EXPECT_TRUE(model.items().contains(&killer));
}

// Captures the debug messages written while it lives.
class MessageCapture
{
public:
    MessageCapture()
    {
        messages().clear();
        // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture
        // this. The texts therefore go to a static list, and the handler that was active before is
        // kept for the destructor to restore.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                                const QString &text) { messages().append(text); });
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    // One list shared by all instances. It outlives them, and the constructor empties it, so a new
    // capture starts clean.
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST(Option, ALeafIsAppendedAndAGroupContributesItsSubOptions)
{
    Option parent(QStringLiteral("Parent"));
    // An option without sub-options lists itself, which is why a leaf can be handled like a group
    // with one entry.
    EXPECT_EQ(parent.suboptions(), QList<Option *> {&parent});

    Option leaf(QStringLiteral("Leaf"));
    parent.addSuboption(&leaf, nullptr, true);
    Option group(QStringLiteral("Group"));
    Option x(QStringLiteral("X")), y(QStringLiteral("Y")), z(QStringLiteral("Z"));
    group.addSuboption(&x);
    group.addSuboption(&y);
    group.addSuboption(&z);
    parent.addSuboption(&group);

    // The group itself does not appear: its three entries take its place, in the order they were
    // added and after the leaf.
    EXPECT_EQ(parent.suboptions(), (QList<Option *> {&leaf, &x, &y, &z}));
}

TEST(Option, ACircleOneLevelDeepAndTheOptionItselfAreRefusedWithTheDebugText)
{
    MessageCapture capture;
    Option a(QStringLiteral("A"));
    Option b(QStringLiteral("B"));
    b.addSuboption(&a);

    a.addSuboption(&b);
    a.addSuboption(&a);
    // Both additions were refused, so a is still a leaf that lists itself.
    EXPECT_EQ(a.suboptions(), QList<Option *> {&a});
    EXPECT_EQ(MessageCapture::messages(),
        (QStringList {QStringLiteral("Detected circular dependencies: Option `B` already contains "
                                     "option `A`"),
            QStringLiteral("Detected circular dependencies: Option `A` already contains option "
                           "`A`")}));

    // What a self entry would do to the enabled-state walk: it returns.
    a.setEnabled(false);
    a.setDisabled(false);
    SUCCEED();
}

TEST(Option, AnEnablerTiesTheSubOptionsStateToItsBox)
{
    struct Case
    {
        bool direct;
        bool checked;
        bool enabled;
    };
    // Direct: enabled while checked; inverted: disabled while checked.
    const Case cases[]
        = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "direct " << c.direct << " checked " << c.checked);
        Option parent(QStringLiteral("Parent"));
        BoolOption enabler(c.checked, QStringLiteral("Use"));
        IntOption sub(5, QStringLiteral("Size"));
        // Built before the enabler is attached, so addSuboption has to apply the state to a panel
        // that already exists.
        QWidget *panel = sub.makeWidget();
        auto *box = qobject_cast<QCheckBox *>(enabler.makeWidget());
        ASSERT_NE(box, nullptr);

        parent.addSuboption(&sub, &enabler, c.direct);
        // The state holds as soon as the enabler is attached, before any click. For the row false,
        // true, false the box is checked and inverted, so the panel starts disabled; the first
        // click unchecks it and enables the panel, the second disables it again.
        EXPECT_EQ(panel->isEnabled(), c.enabled);
        box->click();
        EXPECT_EQ(enabler.value(), !c.checked);
        EXPECT_EQ(panel->isEnabled(), !c.enabled);
        box->click();
        EXPECT_EQ(panel->isEnabled(), c.enabled);
        // The panels have no parent widget, so they are deleted by hand, before the options they
        // belong to go out of scope.
        delete panel;
        delete box;
    }
}

TEST(Option, AHorizontalPanelShowsEachNamedSubOptionAsLabelThenWidget)
{
    Option strip(Option::HorizontalLayout, QString(), nullptr);
    IntOption size(10, QStringLiteral("Size"));
    BoolOption plain(true, QString());
    DoubleOption opacity(0.5, QStringLiteral("Opacity"));
    strip.addSuboption(&size);
    strip.addSuboption(&plain);
    strip.addSuboption(&opacity);

    // Declared after the options, so the panel is destroyed before them.
    std::unique_ptr<QWidget> panel(strip.makeWidget());
    auto *row = qobject_cast<QHBoxLayout *>(panel->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contentsMargins(), Option::DEFAULT_MARGINS);
    // Size and Opacity take a label and a widget each, the unnamed one just its widget: 2 + 1 + 2.
    ASSERT_EQ(row->count(), 5);
    auto *sizeLabel = qobject_cast<QLabel *>(row->itemAt(0)->widget());
    ASSERT_NE(sizeLabel, nullptr);
    EXPECT_EQ(sizeLabel->text(), QStringLiteral("Size"));
    // The buddy is what links a label to its widget in this layout, and labelIn relies on it to
    // find the label.
    EXPECT_EQ(sizeLabel->buddy(), size.makedWidgets().at(0).data());
    EXPECT_EQ(row->itemAt(1)->widget(), size.makedWidgets().at(0).data());
    EXPECT_EQ(row->itemAt(2)->widget(), plain.makedWidgets().at(0).data());
    auto *opacityLabel = qobject_cast<QLabel *>(row->itemAt(3)->widget());
    ASSERT_NE(opacityLabel, nullptr);
    EXPECT_EQ(opacityLabel->text(), QStringLiteral("Opacity"));
    EXPECT_EQ(row->itemAt(4)->widget(), opacity.makedWidgets().at(0).data());
    EXPECT_EQ(row->stretch(1), 0);
}

TEST(Option, AFormPanelGivesAMulticolumnOrUnnamedSubOptionAFullRow)
{
    Option form(QStringLiteral("Form"));
    form.setLayoutMargins(QMargins(1, 2, 3, 4));
    IntOption named(1, QStringLiteral("Named"));
    IntOption wide(2, QStringLiteral("Wide"));
    wide.setMulticolumn(true);
    IntOption unnamed(3, QString());
    form.addSuboption(&named);
    form.addSuboption(&wide);
    form.addSuboption(&unnamed);

    std::unique_ptr<QWidget> panel(form.makeWidget());
    auto *layout = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(1, 2, 3, 4));
    ASSERT_EQ(layout->rowCount(), 3);
    auto *label = qobject_cast<QLabel *>(layout->itemAt(0, QFormLayout::LabelRole)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Named"));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(layout->itemAt(0, QFormLayout::FieldRole)->widget(), named.currentWidget());
    // A full row is stored under SpanningRole, with no separate label item, so labelForField finds
    // nothing for it below.
    EXPECT_EQ(layout->itemAt(1, QFormLayout::SpanningRole)->widget(), wide.currentWidget());
    EXPECT_EQ(layout->itemAt(2, QFormLayout::SpanningRole)->widget(), unnamed.currentWidget());
    EXPECT_EQ(layout->labelForField(wide.currentWidget()), nullptr);
}

// The label shown for widget in panel, in either layout.
QLabel *labelIn(QWidget *panel, QWidget *widget)
{
    if (auto *form = qobject_cast<QFormLayout *>(panel->layout()))
        return qobject_cast<QLabel *>(form->labelForField(widget));
    // A box layout has no notion of a field's label, so the labels are searched for the one whose
    // buddy is the widget. Null comes back when there is none.
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->buddy() == widget)
            return label;
    }
    return nullptr;
}

TEST(Option, HidingASubOptionHidesItsWidgetAndLabelInEveryPanelOfBothLayouts)
{
    for (const Option::Layout layoutKind : {Option::FormLayout, Option::HorizontalLayout}) {
        SCOPED_TRACE(int(layoutKind));
        Option parent(layoutKind, QStringLiteral("Parent"), nullptr);
        IntOption a(1, QStringLiteral("A"));
        IntOption b(2, QStringLiteral("B"));
        // A group merges into the parent: hiding it hides what it was merged in as.
        Option group(QStringLiteral("Group"));
        BoolOption x(true, QStringLiteral("X"));
        BoolOption y(false, QStringLiteral("Y"));
        group.addSuboption(&x);
        group.addSuboption(&y);
        parent.addSuboption(&a);
        parent.addSuboption(&b);
        parent.addSuboption(&group);
        std::unique_ptr<QWidget> first(parent.makeWidget());
        // Both panels exist before anything is hidden, so the change has to reach each of them.
        std::unique_ptr<QWidget> second(parent.makeWidget());

        parent.setSuboptionVisible(&a, false);
        parent.setSuboptionVisible(&group, false);
        for (QWidget *panel : {first.get(), second.get()}) {
            // makedWidgets keeps creation order, so index 0 belongs to the first panel and index 1
            // to the second.
            const int index = panel == first.get() ? 0 : 1;
            for (Option *hidden : std::initializer_list<Option *> {&a, &x, &y}) {
                QWidget *widget = hidden->makedWidgets().at(index);
                // The panels are never shown, so isVisible() would be false for every widget in
                // them. isHidden() tells the explicitly hidden ones apart.
                EXPECT_TRUE(widget->isHidden()) << qPrintable(hidden->name());
                ASSERT_NE(labelIn(panel, widget), nullptr);
                EXPECT_TRUE(labelIn(panel, widget)->isHidden()) << qPrintable(hidden->name());
            }
            QWidget *shown = b.makedWidgets().at(index);
            EXPECT_FALSE(shown->isHidden());
            EXPECT_FALSE(labelIn(panel, shown)->isHidden());
        }

        parent.setSuboptionVisible(&a, true);
        for (int index : {0, 1}) {
            EXPECT_FALSE(a.makedWidgets().at(index)->isHidden());
            QWidget *panel = index == 0 ? first.get() : second.get();
            EXPECT_FALSE(labelIn(panel, a.makedWidgets().at(index))->isHidden());
        }
    }
}

TEST(Option, TwoPanelsFollowTheStateAndThePanelDeletedElsewhereIsSkipped)
{
    auto parent = std::make_unique<Option>(QStringLiteral("Parent"));
    auto sub = std::make_unique<IntOption>(5, QStringLiteral("Size"));
    parent->addSuboption(sub.get());
    QWidget *first = parent->makeWidget();
    // A QPointer, because the panel is deleted later by its option and the test must be able to
    // see that.
    QPointer<QWidget> second = parent->makeWidget();
    EXPECT_EQ(parent->currentWidget(), second.data());
    ASSERT_EQ(parent->makedWidgets().size(), 2);

    parent->setEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());

    delete first;
    // The entry of a deleted panel stays in the list as a null pointer, so positions do not shift
    // and code that walks the list must skip nulls.
    EXPECT_TRUE(parent->makedWidgets().at(0).isNull());
    parent->setEnabled(true);
    parent->setVisible(true);
    EXPECT_TRUE(second->isEnabled());
    // The remaining panel still shows the sub-option's value.
    sub->setValue(42);
    auto *spin = second->findChild<QSpinBox *>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 42);

    // Destroying the option deletes its remaining panel, and with it the sub-option's spin box.
    // The sub-option itself is not owned by the parent and must go on accepting values.
    parent.reset();
    EXPECT_TRUE(second.isNull());
    sub->setValue(43);
    EXPECT_EQ(sub->value(), 43);
}

TEST(Option, AGroupOfACheckBoxAndAnIntegerWritesTheBoolThenTheQint32AndReadsThemBack)
{
    Option group(QStringLiteral("Group"));
    BoolOption flag(true, QStringLiteral("Flag"));
    IntOption count(-5, QStringLiteral("Count"));
    group.addSuboption(&flag);
    group.addSuboption(&count);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        group.serialize(&out);
    }
    // 01 is the true flag. The rest is -5 as a 32-bit two's complement number, 2^32 - 5 =
    // fffffffb, in QDataStream's default big-endian order.
    EXPECT_EQ(bytes, QByteArray::fromHex("01fffffffb"));

    Option other(QStringLiteral("Group"));
    // Both start values differ from the written ones, so a read that changes nothing would fail.
    BoolOption otherFlag(false, QStringLiteral("Flag"));
    IntOption otherCount(7, QStringLiteral("Count"));
    other.addSuboption(&otherFlag);
    other.addSuboption(&otherCount);
    QDataStream in(bytes);
    other.deserialize(&in);
    EXPECT_TRUE(otherFlag.value());
    EXPECT_EQ(otherCount.value(), -5);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // All five bytes are consumed, so data written after the group would be read from the right
    // place.
    EXPECT_TRUE(in.atEnd());
}

TEST(Option, ToolBarSizes)
{
    EXPECT_EQ(Option::ToolBarIconSize, QSize(22, 22));
    EXPECT_EQ(Option::ToolBarButtonSize, QSize(24, 24));
    EXPECT_EQ(Option::DEFAULT_MARGINS, QMargins(5, 5, 5, 5));
}

} // namespace
