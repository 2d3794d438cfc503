// The right-hand panel: each tool's widget shows exactly while its action is checked.

#include "panels/rightpanel.h"
#include "panels/titlebarwidget.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(RightPanel, AToolsWidgetShowsExactlyWhileItsActionIsChecked)
{
    RightPanel panel;
    QAction layers(QStringLiteral("Layers"));
    layers.setCheckable(true);
    QAction history(QStringLiteral("History"));
    history.setCheckable(true);
    // Checked before it is added, while the other action is not, so the panel has to take over the
    // state an action already has and not wait for its next toggle.
    history.setChecked(true);
    auto *layersWidget = new QLabel(QStringLiteral("layers"));
    auto *historyWidget = new QLabel(QStringLiteral("history"));
    panel.addTool(&layers, layersWidget);
    panel.addTool(&history, historyWidget);

    // An index of 0 or more means that the splitter has become the label's parent, so it deletes
    // the labels and the test does not.
    EXPECT_EQ(panel.splitter()->indexOf(layersWidget), 0);
    EXPECT_EQ(panel.splitter()->indexOf(historyWidget), 1);
    EXPECT_EQ(panel.toolBar()->actions(), QList<QAction *>({&layers, &history}));

    struct Step
    {
        QAction *toggled;
        bool checked;
        bool layersShown;
        bool historyShown;
    };
    // The steps build on each other. The first toggles nothing and checks the starting state; in
    // the third the layers are still shown from the second.
    const Step steps[] = {
        {nullptr, false, false, true},
        {&layers, true, true, true},
        {&history, false, true, false},
        {&layers, false, false, false},
        {&history, true, false, true},
    };
    for (const Step &step : steps) {
        if (step.toggled)
            step.toggled->setChecked(step.checked);
        // The panel itself is not shown in this test, so isVisible() would be false for both
        // labels; isHidden() tells each label's own state.
        EXPECT_EQ(!layersWidget->isHidden(), step.layersShown);
        EXPECT_EQ(!historyWidget->isHidden(), step.historyShown);
    }
}

TEST(RightPanel, ATopAlignedToolBarOverASplitterThatKeepsItsChildrenAndShowHideSignals)
{
    RightPanel panel;
    auto *layout = qobject_cast<QVBoxLayout *>(panel.layout());
    // The cast gives null for any other kind of layout, and the lines below dereference it.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(layout->alignment(), Qt::AlignTop);
    EXPECT_EQ(layout->itemAt(0)->widget(), panel.toolBar());
    EXPECT_EQ(layout->itemAt(1)->widget(), panel.splitter());
    EXPECT_EQ(panel.toolBar()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(panel.toolBar()->iconSize(), QSize(21, 21));
    EXPECT_EQ(panel.splitter()->orientation(), Qt::Vertical);
    EXPECT_FALSE(panel.splitter()->childrenCollapsible());

    auto *plain = new QLabel(QStringLiteral("plain"));
    panel.addWidget(plain);
    EXPECT_EQ(panel.splitter()->indexOf(plain), 0);

    QSignalSpy shown(&panel, &RightPanel::shown);
    QSignalSpy hidden(&panel, &RightPanel::hidden);
    // Both spies are connected by now, so one show and one hide have to give one signal each.
    panel.show();
    panel.hide();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(hidden.count(), 1);
}

} // namespace
