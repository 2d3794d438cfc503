// The action container: checkable families kept in step both ways, and otherwise the container
// triggering the active tool's action or the default one's.

#include "panels/actioncontainer.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three check states are tied together here: the merged action and the two that were added. The
// rectangle goes in first and unchecked, the ellipse second and checked, so the outcome shows
// which of the two states wins.
TEST(ActionContainer, TheFirstActionGivesTheContainerItsLookAndCheckableActionsStayInStep)
{
    ActionContainer container;
    // There is no merged action before the first addAction(), so a caller has to be ready for
    // null.
    EXPECT_EQ(container.containerAction(), nullptr);

    QAction rectangle(QStringLiteral("Rectangle"));
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    rectangle.setIcon(QIcon(picture));
    rectangle.setToolTip(QStringLiteral("Rectangle selection"));
    rectangle.setStatusTip(QStringLiteral("Selects a rectangle"));
    rectangle.setWhatsThis(QStringLiteral("Drag to select"));
    rectangle.setShortcuts({QKeySequence(Qt::Key_M), QKeySequence(Qt::SHIFT + Qt::Key_M)});
    rectangle.setCheckable(true);
    QAction ellipse(QStringLiteral("Ellipse"));
    ellipse.setCheckable(true);
    // Checked on purpose: had both actions started unchecked, the later check that the ellipse
    // loses its state would prove nothing.
    ellipse.setChecked(true);
    container.addAction(QStringLiteral("{rectangle}"), &rectangle);
    container.addAction(QStringLiteral("{ellipse}"), &ellipse);

    QAction *merged = container.containerAction();
    ASSERT_NE(merged, nullptr);
    // As a QObject child of the container the merged action dies with it, so the test must not
    // delete it.
    EXPECT_EQ(merged->parent(), &container);
    EXPECT_EQ(merged->text(), QStringLiteral("Rectangle"));
    EXPECT_FALSE(merged->icon().isNull());
    EXPECT_EQ(merged->toolTip(), QStringLiteral("Rectangle selection"));
    EXPECT_EQ(merged->statusTip(), QStringLiteral("Selects a rectangle"));
    EXPECT_EQ(merged->whatsThis(), QStringLiteral("Drag to select"));
    EXPECT_EQ(merged->shortcuts(), rectangle.shortcuts());
    EXPECT_TRUE(merged->isCheckable());
    EXPECT_FALSE(merged->isChecked());
    // A later action takes the container's state.
    EXPECT_FALSE(ellipse.isChecked());

    struct Step
    {
        QAction *changed;
        bool checked;
    };
    // Each row flips the state left by the row before (off, on, off, on, off). That matters
    // because setChecked() with an unchanged value emits no signal, so such a row would not
    // exercise the link. The rows also start the change from all three actions.
    const Step steps[] = {{merged, true}, {&ellipse, false}, {&rectangle, true},
        {merged, false}};
    for (const Step &step : steps) {
        step.changed->setChecked(step.checked);
        for (QAction *action : {merged, &rectangle, &ellipse})
            EXPECT_EQ(action->isChecked(), step.checked) << action->text().toStdString();
    }

    // Retargeting is for triggered families only: the container triggers nobody.
    QSignalSpy triggered(&rectangle, &QAction::triggered);
    container.activateTool(QStringLiteral("{rectangle}"));
    // Triggering a checkable action also toggles it. The spy still counts 0, because a check state
    // set from code emits toggled() and not triggered().
    merged->trigger();
    EXPECT_EQ(triggered.count(), 0);
}

// One container serves all rows, so the active tool and the default carry over from row to row and
// the order of the table is part of the test.
TEST(ActionContainer, TheContainerTriggersTheActiveToolsActionOrTheDefaultOnes)
{
    ActionContainer container;
    QAction pen(QStringLiteral("Pen"));
    QAction brush(QStringLiteral("Brush"));
    QAction spray(QStringLiteral("Spray"));
    container.addAction(QStringLiteral("{pen}"), &pen);
    container.addAction(QStringLiteral("{brush}"), &brush);
    container.addAction(QStringLiteral("{spray}"), &spray);
    EXPECT_EQ(container.defaultUuid(), QStringLiteral("{pen}"));
    // The merged action follows the first action here too: the pen is not checkable, so neither is
    // the merged action.
    EXPECT_FALSE(container.containerAction()->isCheckable());

    QSignalSpy penTriggered(&pen, &QAction::triggered);
    QSignalSpy brushTriggered(&brush, &QAction::triggered);
    QSignalSpy sprayTriggered(&spray, &QAction::triggered);
    struct Step
    {
        const char *name;
        const char *defaultUuid; // set first when not null
        const char *activated;   // then activated when not null
        int pen, brush, spray;   // triggers after the container's trigger
    };
    // In the fourth row only the default changes. The active tool is still the unknown {zoom}, so
    // the trigger moves from the pen to the spray at once, without a new activation. In the sixth
    // row the default becomes unknown as well, and the link to the spray is dropped instead of
    // kept.
    const Step steps[] = {
        {"the first action is the default", nullptr, nullptr, 1, 0, 0},
        {"an activated tool", nullptr, "{brush}", 0, 1, 0},
        {"an unknown tool: the default's", nullptr, "{zoom}", 1, 0, 0},
        {"a new default", "{spray}", nullptr, 0, 0, 1},
        {"an unknown tool: the new default's", nullptr, "{zoom}", 0, 0, 1},
        {"an unknown default connects nothing", "{zoom}", nullptr, 0, 0, 0},
        {"nor does an unknown tool then", nullptr, "{eraser}", 0, 0, 0},
        {"a known tool still does", nullptr, "{pen}", 1, 0, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The spies add up over their lifetime; clearing them makes the expected counts those of a
        // single row.
        penTriggered.clear();
        brushTriggered.clear();
        sprayTriggered.clear();
        if (step.defaultUuid)
            container.setDefaultUuid(QString::fromUtf8(step.defaultUuid));
        if (step.activated)
            container.activateTool(QString::fromUtf8(step.activated));
        container.containerAction()->trigger();
        EXPECT_EQ(penTriggered.count(), step.pen);
        EXPECT_EQ(brushTriggered.count(), step.brush);
        EXPECT_EQ(sprayTriggered.count(), step.spray);
    }
}

} // namespace
