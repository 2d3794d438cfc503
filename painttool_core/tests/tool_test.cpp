// The tool base: its one action, activation and deactivation with and without an action, the
// in-stack pair, the settings widgets whatever the mask, the painting flag, the action list, and
// who owns the widgets tools hand out (kept ones the tool's, the rest the asker's).

#include "painttestsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

namespace {

// The id that each NamedTool in these tests is made with. The activated and deactivated signals
// carry it as their first argument, so the spies can check which tool spoke.
const QString Uuid = QStringLiteral("{tool}");

TEST(Tool, ToolActionsHandOutOneActionNamedAfterTheToolThatActivatesIt)
{
    NamedTool tool(Uuid, QStringLiteral("Eraser"));
    const ActionList first = tool.toolActions();
    // Asking twice must give the same QAction. If each call made a new one, two hosts would hold
    // actions whose check marks drift apart.
    const ActionList second = tool.toolActions();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first.at(0).first, 0x1u);
    QAction *action = first.at(0).second;
    EXPECT_EQ(second.at(0).second, action);
    // The tool is the QObject parent, so the action dies with the tool and a host must not delete
    // it.
    EXPECT_EQ(action->parent(), &tool);
    EXPECT_EQ(action->text(), QStringLiteral("Eraser"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Eraser"));
    EXPECT_EQ(action->statusTip(), QStringLiteral("Eraser"));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());

    // A spy records only what is emitted after it is made, so it has to exist before trigger().
    // The count of one also shows that checking the action does not activate the tool a second
    // time.
    QSignalSpy activated(&tool, &Tool::activated);
    action->trigger();
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), Uuid);
    EXPECT_TRUE(tool.isActive());
    EXPECT_TRUE(action->isChecked());

    // Deactivating has to clear the flag and the check mark together, though nobody touches the
    // action here.
    tool.deactivate();
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(action->isChecked());
}

TEST(Tool, DeactivateWithoutAnActionStillAnnouncesIt)
{
    NamedTool tool(Uuid);
    QSignalSpy deactivated(&tool, &Tool::deactivated);
    tool.deactivate();
    ASSERT_EQ(deactivated.count(), 1);
    EXPECT_EQ(deactivated.at(0).at(0).toString(), Uuid);
    EXPECT_FALSE(tool.isActive());
    // The action is made only on request. toolActions() was not called, so deactivate() must
    // neither need an action nor create one.
    EXPECT_TRUE(tool.findChildren<QAction *>().isEmpty());
}

TEST(Tool, InStackActivationLeavesTheActiveFlagAlone)
{
    NamedTool tool(Uuid);
    // Asked for first, so that there is an action whose check mark the in-stack pair can change.
    QAction *action = tool.toolActions().at(0).second;
    QSignalSpy inStack(&tool, &Tool::activatedInStack);
    QSignalSpy activated(&tool, &Tool::activated);
    QSignalSpy deactivated(&tool, &Tool::deactivated);

    // Here the check mark and the active flag part ways: the action shows checked while isActive()
    // stays false, and activatedInStack is emitted in place of activated.
    tool.activateInStack();
    EXPECT_FALSE(tool.isActive());
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(inStack.count(), 1);
    EXPECT_EQ(activated.count(), 0);

    // There is no separate signal for the way back: deactivated is emitted although activated
    // never was. A listener must not count on the two coming in pairs.
    tool.deactivateInStack();
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(deactivated.count(), 1);
}

TEST(Tool, SettingsWidgetsIgnoreTheMask)
{
    // Two of the masks contain the bit 8 and three do not: 0x100, 0x12 (16 + 2) and 0x40016 (its
    // low bits are 16 + 4 + 2). The answer is the same pair, with 8 as its number, for all five.
    const int masks[] = {0xffff, 0x7fff, 0x100, 0x12, 0x40016};
    NamedTool without(Uuid);
    NamedTool with(Uuid);
    // Lives on the stack and is lent to the tool by address, so nobody may delete it through the
    // list that toolWidgets() returns.
    QWidget settings;
    with.settings = &settings;
    for (int mask : masks) {
        SCOPED_TRACE(mask);
        EXPECT_TRUE(without.toolWidgets(mask).isEmpty());
        const QList<QPair<unsigned int, QWidget *>> widgets = with.toolWidgets(mask);
        ASSERT_EQ(widgets.size(), 1);
        EXPECT_EQ(widgets.at(0).first, 8u);
        EXPECT_EQ(widgets.at(0).second, &settings);
    }
}

TEST(Tool, ChangeCursorAnnouncesTheBuilderAndGlobalSettingsAreKept)
{
    NamedTool tool(Uuid);
    DefaultCursor cursor(Qt::CrossCursor, nullptr);
    QList<CursorBuilder *> changed;
    QObject::connect(&tool, &Tool::cursorChanged,
        [&](CursorBuilder *builder) { changed.append(builder); });
    tool.changeCursor(&cursor);
    EXPECT_EQ(changed, QList<CursorBuilder *>({&cursor}));
    EXPECT_EQ(tool.globalSettings(), nullptr);
    // The default cursor ignores the number it is given: a small and a large value lead to the
    // same shape.
    EXPECT_EQ(cursor.makeCursor(0.25).shape(), Qt::CrossCursor);
    EXPECT_EQ(cursor.makeCursor(16.0).shape(), Qt::CrossCursor);
}

TEST(CanvasTool, PaintingIsSetBeforePaintBeginAndClearedBeforePaintFinished)
{
    BrushLikeTool tool;
    // The lambdas run inside the emission, so each one sees the flag as it stands at that moment.
    // Begin has to set it and then emit, finish has to clear it and then emit. One entry in each
    // vector also proves that each signal came once.
    std::vector<bool> seenAtBegin;
    std::vector<bool> seenAtFinish;
    QObject::connect(&tool, &CanvasTool::paintBegin,
        [&] { seenAtBegin.push_back(tool.isPainting()); });
    QObject::connect(&tool, &CanvasTool::paintFinished,
        [&] { seenAtFinish.push_back(tool.isPainting()); });
    EXPECT_FALSE(tool.isPainting());
    tool.beginPainting();
    tool.finishPainting();
    EXPECT_EQ(seenAtBegin, std::vector<bool>{true});
    EXPECT_EQ(seenAtFinish, std::vector<bool>{false});
}

TEST(ActionList, ConvertsToThePlainActionsInOrder)
{
    QAction first(QStringLiteral("first"), nullptr);
    QAction second(QStringLiteral("second"), nullptr);
    // The numbers fall from 0x4000 to 0x2000 on purpose for the check: a conversion that sorted by
    // number would put the second action first. The conversion drops the numbers and keeps the
    // list order.
    const ActionList list{qMakePair(0x4000u, &first), qMakePair(0x2000u, &second)};
    const QList<QAction *> actions = list;
    EXPECT_EQ(actions, QList<QAction *>({&first, &second}));
    const ActionList copy = list;
    EXPECT_EQ(copy, list);
}

// A tool that keeps the widgets it is given and hands them out again.
class KeepingTool : public NamedTool
{
public:
    KeepingTool()
        : NamedTool(Uuid)
    { }
    // After this call keepsWidget() answers true for the widget, and the tool deletes it at its
    // own end unless it has a parent by then.
    void keep(QWidget *widget) { keepWidget(widget); }
};

TEST(ToolWidgetHost, DroppedWidgetsGoUnlessKeptOrHeld)
{
    KeepingTool tool;
    auto *kept = new QWidget;
    tool.keep(kept);
    QWidget holder;
    // A dropped widget is deleted only if the tool does not keep it and it has no parent. The last
    // row is not kept by the tool and survives through its parent alone; the second row shows that
    // drop() also works without a tool.
    const struct
    {
        const char *name;
        QWidget *widget;
        bool withTool;
        bool survives;
    } cases[] = {
        {"made anew", new QWidget, true, false},
        {"made anew, no tool", new QWidget, false, false},
        {"kept", kept, true, true},
        {"held elsewhere", new QWidget(&holder), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Asked before drop(), because afterwards the pointer may lead to a deleted widget.
        EXPECT_EQ(tool.keepsWidget(c.widget), c.widget == kept);
        // The guard turns null when the widget is destroyed, so the outcome can be read without
        // touching the widget. No event loop runs before the check, so drop() has to delete at
        // once; deleteLater() would fail here.
        QPointer<QWidget> guard(c.widget);
        ToolWidgetHost::drop(c.withTool ? &tool : nullptr, c.widget);
        EXPECT_EQ(!guard.isNull(), c.survives);
    }
    ToolWidgetHost::drop(&tool, nullptr);
    EXPECT_FALSE(tool.keepsWidget(nullptr));
}

TEST(ToolWidgetHost, ReleaseGivesKeptWidgetsBackAndLeavesTheRestToTheHost)
{
    KeepingTool tool;
    auto *host = new QWidget;
    auto *inner = new QWidget(host);
    QWidget otherHost;
    // Sits two levels below the host, so release() has to look through all ancestors and not just
    // at the direct parent.
    auto *kept = new QWidget(inner);
    auto *keptTakenSince = new QWidget;
    auto *madeAnew = new QWidget(host);
    tool.keep(kept);
    tool.keep(keptTakenSince);
    ToolWidgetHost hosted;
    hosted.place(&tool, kept);
    hosted.place(&tool, keptTakenSince);
    hosted.place(&tool, madeAnew);
    hosted.place(&tool, nullptr);
    // Moved after it was placed: the host's record of it is now out of date, and release() must
    // not pull it away from its new parent.
    keptTakenSince->setParent(&otherHost);
    // Clears the widget's own hidden state even though the host is not on screen. Without this
    // line isHidden() would be true anyway and the check after release() would prove nothing.
    kept->show();

    hosted.release(host);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_TRUE(kept->isHidden());
    EXPECT_EQ(keptTakenSince->parent(), &otherHost);
    EXPECT_EQ(madeAnew->parent(), host);
    QPointer<QWidget> madeAnewGuard(madeAnew);
    // Release has to come before this delete. Qt deletes children with their parent, so a kept
    // widget still inside the host would be lost to the tool.
    delete host;
    EXPECT_TRUE(madeAnewGuard.isNull());
    EXPECT_TRUE(tool.keepsWidget(kept));
}

TEST(ToolWidgetHost, KeptWidgetsGoWithTheirToolUnlessAWidgetHoldsThem)
{
    QWidget holder;
    auto *host = new QWidget;
    QPointer<QWidget> loose;
    QPointer<QWidget> held;
    QPointer<QWidget> hostedOne;
    // Declared outside the inner block so that it outlives the tool and still has a record of a
    // widget whose tool is gone.
    ToolWidgetHost hosted;
    {
        KeepingTool tool;
        loose = new QWidget;
        held = new QWidget(&holder);
        hostedOne = new QWidget(host);
        // All three are kept by the tool and differ only in their parent: none, a plain holder,
        // and the host. Only the parentless one may be deleted when the tool ends, since the
        // others have a parent that will do it.
        for (QWidget *widget : {loose.data(), held.data(), hostedOne.data()})
            tool.keep(widget);
        hosted.place(&tool, hostedOne);
    }
    EXPECT_TRUE(loose.isNull());
    EXPECT_FALSE(held.isNull());
    // Its tool gone, a hosted widget goes with the host rather than being left without owner.
    hosted.release(host);
    EXPECT_EQ(hostedOne->parent(), host);
    delete host;
    EXPECT_TRUE(hostedOne.isNull());
}

} // namespace
