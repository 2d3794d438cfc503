// Guide editing pieces: edge snapping, the new-guide dialog, the settings container and the
// guide cursor.

#include "guidestool.h"
#include "paintmouseevent.h"
#include "skintestsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A move at image position pos whose widget position is real.
PaintMouseEvent moveAt(QPoint pos, QPointF real)
{
    PaintMouseEvent event(
        QMouseEvent(QEvent::MouseMove, QPointF(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    event.setRealPos(real);
    return event;
}

SnapBoundariesFilter *documentFilter(QObject *parent)
{
    auto *filter = new SnapBoundariesFilter(parent);
    filter->setOffsetSnapping(10);
    filter->setRectDocument(QRect(0, 0, 640, 480));
    filter->setState(true);
    return filter;
}

} // namespace

TEST(SnapBoundariesFilterTest, PullsPointsOntoTheDocumentEdgesAtFullSize)
{
    QObject owner;
    SnapBoundariesFilter *filter = documentFilter(&owner);
    struct Case
    {
        QPoint in;
        QPoint out;
    };
    const Case cases[] = {
        {{7, 240}, {0, 240}},
        {{-50, 240}, {0, 240}},
        {{634, 240}, {639, 240}},
        {{700, 240}, {700, 240}},
        {{320, 7}, {320, 0}},
        {{320, -50}, {320, 0}},
        {{320, 474}, {320, 479}},
        {{320, 600}, {320, 600}},
        {{320, 240}, {320, 240}},
    };
    for (const Case &c : cases) {
        const PaintMouseEvent out = filter->filteredEvent(moveAt(c.in, QPointF(c.in)));
        EXPECT_EQ(out.pos(), c.out) << c.in.x() << "," << c.in.y();
        EXPECT_NEAR(out.realPos().x(), c.out.x(), 1e-9);
        EXPECT_NEAR(out.realPos().y(), c.out.y(), 1e-9);
    }
}

TEST(SnapBoundariesFilterTest, ZeroCoordinatesDoNotBreakTheZoom)
{
    QObject owner;
    SnapBoundariesFilter *filter = documentFilter(&owner);

    // At the corner there is no ratio to take: the event passes as it is.
    const PaintMouseEvent corner = filter->filteredEvent(moveAt(QPoint(0, 0), QPointF(3, 3)));
    EXPECT_EQ(corner.pos(), QPoint(0, 0));
    EXPECT_EQ(corner.realPos(), QPointF(3, 3));

    // One coordinate 0: the other gives the zoom (2 here, so 10 screen pixels are 5).
    const PaintMouseEvent onLeft = filter->filteredEvent(moveAt(QPoint(0, 100), QPointF(0, 200)));
    EXPECT_EQ(onLeft.pos(), QPoint(0, 100));
    EXPECT_NEAR(onLeft.realPos().y(), 200, 1e-9);
    const PaintMouseEvent onTop = filter->filteredEvent(moveAt(QPoint(636, 0), QPointF(1272, 0)));
    EXPECT_EQ(onTop.pos(), QPoint(639, 0));
    EXPECT_NEAR(onTop.realPos().x(), 1278, 1e-9);
    const PaintMouseEvent outOfReach =
        filter->filteredEvent(moveAt(QPoint(632, 0), QPointF(1264, 0)));
    EXPECT_EQ(outOfReach.pos(), QPoint(632, 0));
}

TEST(GuideDialogTest, BoundFollowsOrientationAndUnit)
{
    GuideDialog dialog;
    Ui_GuideDialog *ui = dialog.form();
    dialog.setMaxSpinBoxValues(640, 480);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("GuideDialog"));
    EXPECT_TRUE(ui->hRadioButton->isChecked());
    EXPECT_EQ(dialog.guideOrientation(), Qt::Horizontal);
    EXPECT_EQ(ui->spinBox->minimum(), 0);
    EXPECT_EQ(ui->spinBox->maximum(), 480);
    ui->vRadioButton->setChecked(true);
    EXPECT_EQ(dialog.guideOrientation(), Qt::Vertical);
    EXPECT_EQ(ui->spinBox->maximum(), 640);
    ui->hRadioButton->setChecked(true);
    EXPECT_EQ(ui->spinBox->maximum(), 480);

    // Every unit once, with "Pixels" chosen.
    EXPECT_EQ(dialog.units(), QStringLiteral("Pixels"));
    QStringList names;
    for (int row = 0; row < ui->comboBox->count(); ++row)
        names << ui->comboBox->itemText(row);
    EXPECT_EQ(names.removeDuplicates(), 0);

    dialog.setDpi(96);
    ui->comboBox->setCurrentIndex(ui->comboBox->findText(QStringLiteral("Inches")));
    EXPECT_EQ(ui->spinBox->maximum(), 5);
    ui->spinBox->setValue(2);
    EXPECT_NEAR(dialog.positionInPixels(), 192, 1e-9);
}

TEST(GuideDialogTest, AcceptingAnnouncesTheGuideAndCancellingDoesNot)
{
    GuideDialog dialog;
    QSignalSpy adding(&dialog, &GuideDialog::addingGuideFromDialog);
    dialog.reject();
    EXPECT_EQ(adding.count(), 0);
    dialog.accept();
    EXPECT_EQ(adding.count(), 1);
}

TEST(DialogContainerTest, HoldsTheGivenPanelAboveItsButtons)
{
    DialogContainer dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("DialogContainer"));
    EXPECT_EQ(dialog.layout()->count(), 0);
    auto *panel = new QLabel(QStringLiteral("panel"));
    dialog.setInnerWidget(panel);
    EXPECT_EQ(dialog.layout()->count(), 1);
    EXPECT_EQ(panel->parentWidget(), &dialog);
}

TEST(GuidesCursorTest, ModeChangesAskForANewCursor)
{
    ScopedSkinValues skin;
    QPixmap moving(24, 24);
    moving.fill(Qt::red);
    QPixmap over(20, 20);
    over.fill(Qt::blue);
    skin.set(QStringLiteral("move_pivot"), moving);
    skin.set(QStringLiteral("over_pivot"), over);
    GuidesCursor cursor;
    QSignalSpy updated(&cursor, &CursorBuilder::updated);
    EXPECT_EQ(cursor.mode(), GuidesCursor::Plain);
    EXPECT_EQ(cursor.makeCursor(2.0).shape(), Qt::ArrowCursor);
    cursor.setMode(GuidesCursor::MovingGuide);
    EXPECT_EQ(updated.count(), 1);
    const QCursor held = cursor.makeCursor(1.0);
    EXPECT_EQ(held.shape(), Qt::BitmapCursor);
    EXPECT_EQ(held.pixmap().size(), QSize(24, 24));
    EXPECT_EQ(held.hotSpot(), QPoint(12, 12));
    cursor.setMode(GuidesCursor::OverGuide);
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(cursor.makeCursor(1.0).pixmap().size(), QSize(20, 20));
}
