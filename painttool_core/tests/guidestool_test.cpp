// Guide editing helpers: edge snapping, the new-guide dialog, the settings container and the
// guide cursor.

#include "canvas/guidestool.h"
#include "base/paintmouseevent.h"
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
    // The event's own position is in image pixels. The widget position is set separately below,
    // because the filter takes the zoom from the ratio of the two: image 100 with real 200 means
    // zoom 2.
    PaintMouseEvent event(
        QMouseEvent(QEvent::MouseMove, QPointF(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    event.setRealPos(real);
    return event;
}

// Makes a filter that is switched on, with a reach of 10 screen pixels and a 640 by 480 document.
// The parent owns it, so the tests never delete it.
SnapBoundariesFilter *documentFilter(QObject *parent)
{
    auto *filter = new SnapBoundariesFilter(parent);
    filter->setOffsetSnapping(10);
    // The last column and row of this rectangle are 639 and 479, not 640 and 480, and those are
    // the values points are pulled to.
    filter->setRectDocument(QRect(0, 0, 640, 480));
    filter->setState(true);
    return filter;
}

} // namespace

// Image and widget positions are equal here, so the zoom is 1 and the reach is 10 image pixels.
TEST(SnapBoundariesFilterTest, PullsPointsOntoTheDocumentEdgesAtFullSize)
{
    QObject owner;
    SnapBoundariesFilter *filter = documentFilter(&owner);
    struct Case
    {
        QPoint in;
        QPoint out;
    };
    // The two sides differ. A point left of or above the document is pulled in however far out it
    // is (-50 becomes 0), while one well past the right or bottom edge stays (700 stays 700). Near
    // the far edges, 634 is 5 away from 639 and snaps.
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
        // The widget position has to move along with the image position, or the two would no
        // longer agree on the zoom.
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
    // The real position of (3, 3) staying put shows that the event was not rebuilt from a made-up
    // zoom.
    EXPECT_EQ(corner.realPos(), QPointF(3, 3));

    // One coordinate 0: the other gives the zoom (2 here, so 10 screen pixels are 5).
    const PaintMouseEvent onLeft = filter->filteredEvent(moveAt(QPoint(0, 100), QPointF(0, 200)));
    EXPECT_EQ(onLeft.pos(), QPoint(0, 100));
    EXPECT_NEAR(onLeft.realPos().y(), 200, 1e-9);
    // The zoom comes from x, 1272 / 636 = 2. The edge at 639 is 3 image pixels away, within the
    // reach of 5, and the snapped widget position is 639 * 2 = 1278.
    const PaintMouseEvent onTop = filter->filteredEvent(moveAt(QPoint(636, 0), QPointF(1272, 0)));
    EXPECT_EQ(onTop.pos(), QPoint(639, 0));
    EXPECT_NEAR(onTop.realPos().x(), 1278, 1e-9);
    // Here the edge is 7 image pixels away, which is 14 on screen. A reach that ignored the zoom
    // would still snap it, as 7 is less than 10.
    const PaintMouseEvent outOfReach =
        filter->filteredEvent(moveAt(QPoint(632, 0), QPointF(1264, 0)));
    EXPECT_EQ(outOfReach.pos(), QPoint(632, 0));
}

TEST(GuideDialogTest, BoundFollowsOrientationAndUnit)
{
    GuideDialog dialog;
    Ui_GuideDialog *ui = dialog.form();
    // A horizontal guide is placed by its y, so its bound is the height 480; a vertical one is
    // placed by its x and is bound by the width 640.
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
    // removeDuplicates() returns how many entries it dropped, so 0 means that no unit is listed
    // twice.
    EXPECT_EQ(names.removeDuplicates(), 0);

    dialog.setDpi(96);
    ui->comboBox->setCurrentIndex(ui->comboBox->findText(QStringLiteral("Inches")));
    // The orientation is horizontal again by now, so the bound is the height: 480 pixels / 96 dpi
    // = 5 inches.
    EXPECT_EQ(ui->spinBox->maximum(), 5);
    ui->spinBox->setValue(2);
    // The way back uses the same resolution: 2 inches * 96 = 192 pixels.
    EXPECT_NEAR(dialog.positionInPixels(), 192, 1e-9);
}

TEST(GuideDialogTest, AcceptingAnnouncesTheGuideAndCancellingDoesNot)
{
    GuideDialog dialog;
    QSignalSpy adding(&dialog, &GuideDialog::addingGuideFromDialog);
    // Rejecting comes first so that a wrong announcement would show as a count of 1 before the
    // accepting call adds its own.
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
    // The dialog becomes the panel's parent and so deletes it, which is why the test does not.
    dialog.setInnerWidget(panel);
    EXPECT_EQ(dialog.layout()->count(), 1);
    EXPECT_EQ(panel->parentWidget(), &dialog);
}

TEST(GuidesCursorTest, ModeChangesAskForANewCursor)
{
    ScopedSkinValues skin;
    // The two pictures have different sizes so that the size of a cursor's pixmap tells which skin
    // value it was made from.
    QPixmap moving(24, 24);
    moving.fill(Qt::red);
    QPixmap over(20, 20);
    over.fill(Qt::blue);
    skin.set(QStringLiteral("move_pivot"), moving);
    skin.set(QStringLiteral("over_pivot"), over);
    GuidesCursor cursor;
    // The spy has to be connected before the first mode change, since it counts only the signals
    // sent after it was made.
    QSignalSpy updated(&cursor, &CursorBuilder::updated);
    EXPECT_EQ(cursor.mode(), GuidesCursor::Plain);
    EXPECT_EQ(cursor.makeCursor(2.0).shape(), Qt::ArrowCursor);
    cursor.setMode(GuidesCursor::MovingGuide);
    EXPECT_EQ(updated.count(), 1);
    const QCursor held = cursor.makeCursor(1.0);
    EXPECT_EQ(held.shape(), Qt::BitmapCursor);
    EXPECT_EQ(held.pixmap().size(), QSize(24, 24));
    // The hot spot is the middle of the 24 pixel picture, 24 / 2 = 12 both ways.
    EXPECT_EQ(held.hotSpot(), QPoint(12, 12));
    cursor.setMode(GuidesCursor::OverGuide);
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(cursor.makeCursor(1.0).pixmap().size(), QSize(20, 20));
}

// --- the tool ---

#include "vector/guideitem.h"
#include "ltui_userprompts.h"
#include "canvas/rulerbar.h"

#include <QAction>
#include <QDialog>

namespace {

// Answers the new-guide dialog: picks a unit and a value, then accepts or cancels.
class GuideDialogAnswer : public OVPromptResponder
{
public:
    // Making an answerer installs it at once and keeps the responder it replaced, which the
    // destructor puts back. Answerers must therefore go in the reverse order of their making, as
    // scoped locals do.
    GuideDialogAnswer(bool accept, int value, QString unit = QStringLiteral("Pixels"),
        bool vertical = false)
        : m_accept(accept), m_value(value), m_unit(std::move(unit)), m_vertical(vertical)
    {
        m_previous = OVUserPrompts::setResponder(this);
    }
    ~GuideDialogAnswer() override { OVUserPrompts::setResponder(m_previous); }

    // A prompt of another kind, or one with another dialog, gets a default answer and leaves
    // maxima untouched, so an empty list tells the test that the guide dialog never came up.
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer answer;
        auto *dialog = qobject_cast<GuideDialog *>(prompt.dialog);
        if (prompt.kind == OVPrompt::Dialog && dialog) {
            Ui_GuideDialog *ui = dialog->form();
            // Orientation and unit are chosen before the value because both change the spin box's
            // maximum, and a spin box cuts a value to its current range.
            if (m_vertical)
                ui->vRadioButton->setChecked(true);
            ui->comboBox->setCurrentIndex(ui->comboBox->findText(m_unit));
            maxima << ui->spinBox->maximum();
            ui->spinBox->setValue(m_value);
            answer.dialogResult = m_accept ? QDialog::Accepted : QDialog::Rejected;
            // The dialog is never run by a user here, so accept() is called to make it send its
            // adding signal; the result in the answer alone would not do that.
            if (m_accept)
                dialog->accept();
        }
        return answer;
    }

    // The spin box's maximum at the time of each answer, after orientation and unit were chosen;
    // its size is also the number of guide dialogs answered.
    QList<int> maxima;

private:
    bool m_accept;
    int m_value;
    QString m_unit;
    bool m_vertical;
    OVPromptResponder *m_previous = nullptr;
};

} // namespace

TEST(GuidesToolTest, StartsWithGuidesShownAndSnappedAndTheSameActions)
{
    GuidesTool tool;
    EXPECT_EQ(tool.uuid(), QStringLiteral("{a45cfd79-f666-7c45-3742-456229226cfd}"));
    EXPECT_EQ(tool.category(), QStringLiteral("Transform tools"));
    EXPECT_TRUE(tool.guidesFilter()->isOn());
    EXPECT_FALSE(tool.gridFilter()->isOn());
    EXPECT_FALSE(tool.boundariesFilter()->isOn());
    EXPECT_TRUE(tool.guidesFilter()->isVisible());
    EXPECT_FALSE(tool.gridFilter()->isVisible());
    EXPECT_EQ(tool.offsetSnapping(), 10);
    EXPECT_EQ(tool.boundariesFilter()->offsetSnapping(), 10);
    EXPECT_EQ(int(tool.guidesFilter()->offsetSnapping()), 10);
    EXPECT_EQ(int(tool.gridFilter()->offsetSnapping()), 10);
    // The value is 2 while the tool is idle; the ruler drag test below sees 1 once a drag has
    // activated it.
    EXPECT_EQ(tool.editMode(), 2);

    const ActionList first = tool.toolActions();
    // The entries hold action pointers, so equal lists mean that a second call hands out the same
    // actions and does not make new ones.
    EXPECT_EQ(tool.toolActions(), first);
    ASSERT_EQ(first.size(), 9);
    EXPECT_EQ(first.at(0).first, 0x10000u);
    EXPECT_EQ(first.at(0).second->text(), QStringLiteral("Edit Guides"));
    EXPECT_EQ(first.at(1).first, 0x10004u);
    EXPECT_EQ(first.at(1).second->text(), QStringLiteral("Show Rulers"));
    EXPECT_TRUE(first.at(1).second->isChecked());
    EXPECT_EQ(first.at(2).first, 0x10004u);
    EXPECT_EQ(first.at(2).second->text(), QStringLiteral("Show/Hide Guides"));
    for (int i = 3; i < first.size(); ++i)
        EXPECT_EQ(first.at(i).first, 0x10000u) << i;
}

TEST(GuidesToolTest, ResizesReachOnlyLivingRulers)
{
    GuidesTool tool;
    // The test deletes the rulers and corner labels itself, some of them while the tool is still
    // in use, as happens when one of two views closes.
    auto firstPair = tool.createRulers();
    QLabel *firstCorner = tool.createPos0Changer();
    auto secondPair = tool.createRulers();
    QLabel *secondCorner = tool.createPos0Changer();
    EXPECT_EQ(firstCorner->size(), QSize(16, 16));
    EXPECT_EQ(tool.horizontalRulerBars().size(), 2);

    tool.resize(QSize(640, 480));
    // The pair holds two different ruler types, so the casts give the list one common type to loop
    // over.
    for (RulerBar *bar : {static_cast<RulerBar *>(firstPair.first),
             static_cast<RulerBar *>(firstPair.second), static_cast<RulerBar *>(secondPair.first),
             static_cast<RulerBar *>(secondPair.second)})
        EXPECT_EQ(bar->documentSize(), QSize(640, 480));
    EXPECT_EQ(tool.boundariesFilter()->rectDocument(), QRect(0, 0, 640, 480));

    delete firstPair.first;
    delete firstPair.second;
    delete firstCorner;
    // The tool's lists must drop a ruler as soon as it is deleted; otherwise the resize and
    // resolution calls below would go through dangling pointers.
    EXPECT_EQ(tool.horizontalRulerBars(), (QList<HorizontalRulerBar *>{secondPair.first}));
    EXPECT_EQ(tool.verticalRulerBars(), (QList<VerticalRulerBar *>{secondPair.second}));
    EXPECT_EQ(tool.cornerWidgets(), (QList<QLabel *>{secondCorner}));
    tool.resize(QSize(320, 200));
    tool.setDPI(300);
    EXPECT_EQ(tool.resolution(), 300);
    EXPECT_EQ(secondPair.first->documentSize(), QSize(320, 200));
    EXPECT_EQ(secondPair.second->dpi(), 300);
    tool.showRulers(false);
    EXPECT_TRUE(secondPair.first->isHidden());
    EXPECT_TRUE(secondCorner->isHidden());
    delete secondPair.first;
    delete secondPair.second;
    delete secondCorner;
}

TEST(GuidesToolTest, RulerDragActivatesAndLeavesAGuideInsideTheDocument)
{
    ScopedSkinValues skin;
    QPixmap moving(24, 24);
    moving.fill(Qt::red);
    // The skin value is set so that the moving cursor can be told from others by its 24 by 24
    // picture.
    skin.set(QStringLiteral("move_pivot"), moving);
    GuidesTool tool;
    auto rulers = tool.createRulers();
    tool.resize(QSize(200, 100));
    // Clearing first makes the guide counts below start from zero.
    tool.guidesFilter()->clear();

    // The first call of a drag activates the tool and starts a guide; the next one moves that same
    // guide, which is why a single guide is left after two calls and the release.
    tool.processAddingGuide(QPoint(50, 30), Qt::Horizontal);
    EXPECT_TRUE(tool.isActive());
    EXPECT_EQ(tool.editMode(), 1);
    EXPECT_TRUE(tool.isDragging());
    EXPECT_EQ(rulers.first->cursor().pixmap().size(), QSize(24, 24));
    tool.processAddingGuide(QPoint(50, 40), Qt::Horizontal);
    tool.endCreatingGuide(QPoint(50, 40));
    EXPECT_FALSE(tool.isDragging());
    EXPECT_EQ(rulers.first->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(tool.guidesFilter()->guides().size(), 1);
    EXPECT_EQ(tool.guidesFilter()->guides().first()->orientation(), Qt::Horizontal);

    // Released in the margin around the document: nothing stays.
    tool.processAddingGuide(QPoint(50, 150), Qt::Horizontal);
    // y = 150 lies below the 100 pixel high document, so the new guide is dropped on release and
    // the count stays at the one from the first drag.
    tool.endCreatingGuide(QPoint(50, 150));
    EXPECT_EQ(tool.guidesFilter()->guides().size(), 1);
    delete rulers.first;
    delete rulers.second;
}

TEST(GuidesToolTest, NewGuideDialogBoundsAddsOnAcceptAndActivatesEitherWay)
{
    struct Case
    {
        bool accept;
        int value;
        const char *unit;
        bool vertical;
        int max;
        int guides;
    };
    // The maximum follows the guide's direction and unit: 480 for a horizontal guide, 640 for a
    // vertical one, and 480 / 96 = 5 in inches.
    const Case cases[] = {
        {false, 100, "Pixels", false, 480, 0},
        {true, 100, "Pixels", false, 480, 1},
        {true, 100, "Pixels", true, 640, 1},
        {true, 2, "Inches", false, 5, 1},
    };
    for (const Case &c : cases) {
        GuidesTool tool;
        tool.resize(QSize(640, 480));
        tool.setDPI(96);
        tool.guidesFilter()->clear();
        // The answerer must exist before the dialog is asked for, and it goes at the end of each
        // round, so the next case starts with the earlier responder back in place.
        GuideDialogAnswer answer(c.accept, c.value, QString::fromLatin1(c.unit), c.vertical);
        tool.showDialogNewGuide();
        // One entry means the dialog was asked for exactly once; the assertion also guards the
        // first() call below.
        ASSERT_EQ(answer.maxima.size(), 1);
        EXPECT_EQ(answer.maxima.first(), c.max) << c.unit;
        EXPECT_EQ(tool.guidesFilter()->guides().size(), c.guides) << c.unit;
        EXPECT_TRUE(tool.isActive());
        if (c.guides == 1 && QLatin1String(c.unit) == QLatin1String("Inches")) {
            const QList<GuideItem *> made = tool.guidesFilter()->guides();
            EXPECT_EQ(made.first()->orientation(), Qt::Horizontal);
            // 2 inches at 96 dpi: the guide lies at y = 192.
            EXPECT_NEAR(GuideItem::distanseToGuideline(made.first(), QPointF(100, 192)), 0, 1e-6);
        }
    }
}

namespace {

PaintMouseEvent buttonEvent(QEvent::Type type, QPoint doc)
{
    // Qt's buttons() gives the state after the event, so a release of the left button carries no
    // held button, while a press or a drag move carries it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    PaintMouseEvent event(QMouseEvent(type, QPointF(doc), Qt::LeftButton, held, Qt::NoModifier));
    return event;
}

} // namespace

TEST(GuidesToolTest, EditingGrabsAGuideNearThePointerAndDropsOneReleasedOutside)
{
    GuidesTool tool;
    tool.resize(QSize(200, 100));
    tool.guidesFilter()->clear();
    // The guide lies at y = 40; its x plays no part for a horizontal guide.
    tool.guidesFilter()->addGuide(QPoint(0, 40), Qt::Horizontal);
    ASSERT_EQ(tool.guidesFilter()->guides().size(), 1);

    // Not editing: the handlers leave everything alone.
    PaintMouseEvent idle = buttonEvent(QEvent::MouseButtonPress, QPoint(50, 43));
    tool.mousePressEvent(idle);
    EXPECT_FALSE(tool.isDragging());

    tool.activate();
    // y = 60 is 20 pixels from the guide, beyond the snapping offset of 10, so the press takes
    // hold of nothing. Its release follows so that the next press starts afresh.
    PaintMouseEvent far = buttonEvent(QEvent::MouseButtonPress, QPoint(50, 60));
    tool.mousePressEvent(far);
    EXPECT_FALSE(tool.isDragging());
    PaintMouseEvent farUp = buttonEvent(QEvent::MouseButtonRelease, QPoint(50, 60));
    tool.mouseReleaseEvent(farUp);

    // This is the same press as the idle one, 3 pixels from the guide. It grabs now, so the
    // difference comes from the activation.
    PaintMouseEvent press = buttonEvent(QEvent::MouseButtonPress, QPoint(50, 43));
    tool.mousePressEvent(press);
    EXPECT_TRUE(tool.isDragging());
    EXPECT_EQ(tool.guidesCursor()->mode(), GuidesCursor::MovingGuide);
    // The drag carries the guide far below the document's height of 100; it is the release there
    // that removes it.
    PaintMouseEvent move = buttonEvent(QEvent::MouseMove, QPoint(50, 183));
    tool.mouseMoveEvent(move);
    PaintMouseEvent release = buttonEvent(QEvent::MouseButtonRelease, QPoint(50, 183));
    tool.mouseReleaseEvent(release);
    EXPECT_FALSE(tool.isDragging());
    EXPECT_TRUE(tool.guidesFilter()->guides().isEmpty());
}
