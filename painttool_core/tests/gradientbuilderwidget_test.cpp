// The gradient strip: its stops, the handles' drags with their corrections and limits, the
// context menu (answered through the prompt seam) and the colour dialog (the colour field's
// dialog seam), and a strip at rest after a drag.

#include "options/gradientbuilderwidget.h"

#include "ltui_colorfield.h"
#include "ltui_userprompts.h"

#include "idlewatch.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Strip size 218 x 80: handle corners move over 200 x 62 pixels.
const QSize StripSize(218, 80);

// Answers every menu with one entry's text and records the entries the menu offered.
class MenuResponder : public OVPromptResponder
{
public:
    explicit MenuResponder(const QString &choice)
        : m_choice(choice)
    {
        m_previous = OVUserPrompts::setResponder(this);
    }
    ~MenuResponder() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Menu && prompt.menu) {
            ++menus;
            offered.clear();
            for (QAction *action : prompt.menu->actions())
                offered << action->text();
            reply.text = m_choice;
        }
        return reply;
    }

    int menus = 0;
    QStringList offered;

private:
    QString m_choice;
    OVPromptResponder *m_previous = nullptr;
};

// Replaces the colour dialog for a test: answers the given colour (an invalid one cancels).
class ColorDialogAnswer
{
public:
    explicit ColorDialogAnswer(const QColor &answer)
    {
        setColorFieldDialogFunction(
            [this, answer](const QColor &initial, QWidget *, QColor *chosen) {
                ++asked;
                offered = initial;
                if (!answer.isValid())
                    return false;
                *chosen = answer;
                return true;
            });
    }
    ~ColorDialogAnswer() { setColorFieldDialogFunction(LTColorFieldDialogFunction()); }

    int asked = 0;
    QColor offered;
};

class GradientStrip : public ::testing::Test
{
protected:
    void showStrip(GradientBuilderWidget &strip)
    {
        strip.resize(StripSize);
        strip.show();
        QApplication::processEvents();
        ASSERT_EQ(strip.size(), StripSize);
    }

    static QList<GradientPoint *> handles(const GradientBuilderWidget &strip)
    {
        QList<GradientPoint *> visible;
        for (GradientPoint *handle : strip.findChildren<GradientPoint *>()) {
            if (!handle->isHidden())
                visible << handle;
        }
        std::sort(visible.begin(), visible.end(), gradientPointLessThen);
        return visible;
    }

    // A drag of the handle whose pointer puts the handle's corner on the normalised (x, y):
    // the corner lies 8 pixels left of and above the pointer (an 18-pixel handle's centre).
    static void dragTo(GradientPoint *handle, double x, double y)
    {
        const QPoint corner(qRound(x * (StripSize.width() - GradientPoint::SIZE)),
            qRound(y * (StripSize.height() - GradientPoint::SIZE)));
        dragToPixel(handle, corner + QPoint(8, 8));
    }

    static void dragToPixel(GradientPoint *handle, const QPoint &stripPixel)
    {
        const QPoint local = stripPixel - handle->pos();
        QMouseEvent move(QEvent::MouseMove, local, handle->mapToGlobal(local), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
    }

    static void rightClick(GradientPoint *handle)
    {
        const QPoint centre(9, 9);
        QMouseEvent press(QEvent::MouseButtonPress, centre, handle->mapToGlobal(centre),
            Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
    }

    static void doubleClick(QWidget *widget, const QPoint &at)
    {
        QMouseEvent click(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &click);
    }

    static QAction *menuEntry(GradientPoint *handle, const QString &text)
    {
        for (QAction *action : handle->findChild<QMenu *>()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

TEST_F(GradientStrip, ANewStripRunsFromOpaqueToTransparentWhite)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    EXPECT_EQ(strip.height(), GradientBuilderWidget::DEFAULT_FIXED_SIZE);
    const QList<ColorPoint> stops = strip.points();
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0).pos, QPointF(0, 0));
    EXPECT_EQ(stops.at(0).color, QColor(255, 255, 255, 255));
    EXPECT_EQ(stops.at(1).pos, QPointF(1, 1));
    EXPECT_EQ(stops.at(1).color, QColor(255, 255, 255, 0));
    for (const ColorPoint &stop : stops)
        EXPECT_EQ(stop.moveOption, unsigned(GradientPoint::MoveFree));
    // The curve through (0, 0) and (1, 1) is the diagonal; right of the last stop it gives 0.
    EXPECT_NEAR(strip.alphaAt(0.5), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(strip.alphaAt(1.5), 1.0);
    EXPECT_EQ(strip.pointAt(1.5), QPointF(1.5, 1.0));
}

TEST_F(GradientStrip, AStopsHeightFollowsItsColoursAlpha)
{
    const ColorPoint stop(QPointF(0.3, 0.9), QColor(10, 20, 30, 128), 1);
    EXPECT_DOUBLE_EQ(stop.pos.x(), 0.3);
    EXPECT_NEAR(stop.pos.y(), 1.0 - 128.0 / 255.0, 1e-12);

    // The stream carries the fields as they are: a height that disagrees with the alpha is read
    // back unchanged.
    ColorPoint odd;
    odd.pos = QPointF(0.25, 0.75);
    odd.color = QColor(1, 2, 3, 255);
    odd.moveOption = 6;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << odd;
    }
    QDataStream in(bytes);
    ColorPoint read;
    in >> read;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(read.pos, QPointF(0.25, 0.75));
    EXPECT_EQ(read.color, QColor(1, 2, 3, 255));
    EXPECT_EQ(read.moveOption, 6u);
}

TEST_F(GradientStrip, ADraggedHandleKeepsItsDistanceFromItsNeighbour)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    strip.addPoint(QPointF(0.5, 0.5));
    const QList<GradientPoint *> all = handles(strip);
    ASSERT_EQ(all.size(), 3);
    QSignalSpy moved(&strip, &GradientBuilderWidget::itemMoved);

    // From the left towards 0.5: stops 0.015 before it (0.49 asked, 98 / 200).
    dragTo(all.at(0), 0.49, 0.0);
    EXPECT_NEAR(all.at(0)->posF().x(), 0.485, 1e-12);
    // From the right: stops 0.015 after it.
    dragTo(all.at(2), 0.51, 1.0);
    EXPECT_NEAR(all.at(2)->posF().x(), 0.515, 1e-12);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_TRUE(all.at(0)->state() & GradientPoint::Dragged);

    // Far enough beyond the neighbour the handle jumps over it.
    dragTo(all.at(0), 0.6, 0.0);
    EXPECT_DOUBLE_EQ(all.at(0)->posF().x(), 0.6);
}

TEST_F(GradientStrip, AVerticalDragIsNeverCorrected)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    strip.addPoint(QPointF(0.5, 0.5));
    // Added without correction, closer than 0.015 to the stop at 0.5.
    GradientPoint *close = strip.addPoint(QPointF(0.49, 0.5));
    dragTo(close, 0.49, 0.0);
    EXPECT_EQ(close->posF(), QPointF(0.49, 0.0));
    // Its colour follows the height: opaque at the top.
    EXPECT_EQ(close->color().alpha(), 255);
}

TEST_F(GradientStrip, APackedNeighbourhoodEndsTheCorrection)
{
    // Neighbours at 0.475 and 0.5 leave no place near 0.495 for the stop at 0.49: it would be
    // pushed back and forth without end; it keeps its x instead.
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    strip.addPoint(QPointF(0.475, 0.5));
    strip.addPoint(QPointF(0.5, 0.5));
    GradientPoint *moving = strip.addPoint(QPointF(0.49, 0.5));
    moving->move(QPointF(0.495, 0.25));
    EXPECT_DOUBLE_EQ(moving->posF().x(), 0.49);
    EXPECT_DOUBLE_EQ(moving->posF().y(), 0.25);
}

TEST_F(GradientStrip, AHandleDraggedIntoACornerStaysInside)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    const QList<GradientPoint *> all = handles(strip);
    ASSERT_EQ(all.size(), 2);
    dragTo(all.at(0), 0.3, 0.5);
    dragToPixel(all.at(0), QPoint(-40, -40));
    EXPECT_EQ(all.at(0)->posF(), QPointF(0, 0));
    EXPECT_EQ(all.at(0)->geometry(), QRect(0, 0, 18, 18));

    dragTo(all.at(1), 0.7, 0.5);
    dragToPixel(all.at(1), QPoint(StripSize.width() + 40, StripSize.height() + 40));
    EXPECT_EQ(all.at(1)->posF(), QPointF(1, 1));
    EXPECT_TRUE(strip.rect().contains(all.at(1)->geometry()));
}

TEST_F(GradientStrip, AStripWithoutRoomKeepsItsHandlesWhereTheyAre)
{
    // 18 pixels wide: the handles' horizontal scale is 0.
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    strip.resize(GradientPoint::SIZE, StripSize.height());
    strip.show();
    QApplication::processEvents();
    GradientPoint *handle = handles(strip).at(0);
    dragToPixel(handle, QPoint(5, 40));
    EXPECT_EQ(handle->posF(), QPointF(0, 0));
    for (const ColorPoint &stop : strip.points()) {
        EXPECT_TRUE(std::isfinite(stop.pos.x()));
        EXPECT_TRUE(std::isfinite(stop.pos.y()));
    }
}

TEST_F(GradientStrip, ADragEndsHoveredWhileThePointerStaysOver)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    GradientPoint *handle = handles(strip).at(0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(handle, &enter);
    dragTo(handle, 0.2, 0.2);
    EXPECT_EQ(handle->state(), GradientPoint::Dragged | GradientPoint::Hovered);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(9, 9), handle->mapToGlobal(QPoint(9, 9)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    EXPECT_EQ(handle->state(), int(GradientPoint::Hovered));
}

TEST_F(GradientStrip, SetPointsMakesTheEndsFixedAndTheMiddleRemovable)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    // Handed over out of order: the strip sorts them.
    strip.setPoints(QList<ColorPoint> {ColorPoint(QPointF(1, 0), QColor(0, 0, 255, 255), 1),
        ColorPoint(QPointF(0.4, 0), QColor(0, 255, 0, 128), 1),
        ColorPoint(QPointF(0, 0), QColor(255, 0, 0, 255), 1)});
    const QList<GradientPoint *> all = handles(strip);
    ASSERT_EQ(all.size(), 3);
    for (GradientPoint *end : {all.at(0), all.at(2)}) {
        EXPECT_EQ(end->moveOption(), unsigned(GradientPoint::FixedHorizontal));
        EXPECT_FALSE(menuEntry(end, QStringLiteral("Delete"))->isEnabled());
        QAction *horizontal = menuEntry(end, QStringLiteral("fixed to horizontal"));
        EXPECT_FALSE(horizontal->isEnabled());
        EXPECT_TRUE(horizontal->isChecked());
    }
    // An end dragged sideways moves only up and down.
    dragTo(all.at(0), 0.3, 0.5);
    EXPECT_DOUBLE_EQ(all.at(0)->posF().x(), 0.0);
    EXPECT_DOUBLE_EQ(all.at(0)->posF().y(), 0.5);

    EXPECT_TRUE(menuEntry(all.at(1), QStringLiteral("Delete"))->isEnabled());
    QSignalSpy removed(&strip, &GradientBuilderWidget::itemRemoved);
    MenuResponder responder(QStringLiteral("Delete"));
    rightClick(all.at(1));
    EXPECT_EQ(responder.menus, 1);
    EXPECT_EQ(removed.count(), 1);
    const QList<ColorPoint> stops = strip.points();
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0).color.red(), 255);
    EXPECT_EQ(stops.at(1).color.blue(), 255);
}

TEST_F(GradientStrip, DeletingOneOfTwoHandlesEmptiesTheStrip)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    MenuResponder responder(QStringLiteral("Delete"));
    rightClick(handles(strip).at(1));
    EXPECT_TRUE(strip.points().isEmpty());
    EXPECT_TRUE(handles(strip).isEmpty());
    // The curve keeps its last shape.
    EXPECT_NEAR(strip.alphaAt(0.5), 0.5, 1e-6);
}

TEST_F(GradientStrip, OneStopShowsOneHandleUntilItsNextUpdate)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    strip.setPoints(QList<ColorPoint> {ColorPoint(QPointF(0.5, 0), QColor(Qt::red), 1)});
    ASSERT_EQ(handles(strip).size(), 1);
    dragTo(handles(strip).at(0), 0.5, 0.5);
    // The handle that led to the emptying survived its own signal (it is deleted later).
    EXPECT_TRUE(strip.points().isEmpty());
    EXPECT_TRUE(handles(strip).isEmpty());
}

TEST_F(GradientStrip, ADoubleClickAddsAFreeHandleNearTheClick)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    QSignalSpy added(&strip, &GradientBuilderWidget::itemAdded);
    // (109, 40) over the full 218 x 80: (0.5, 0.5); the handle's corner then sits at (100, 31).
    doubleClick(&strip, QPoint(109, 40));
    EXPECT_EQ(added.count(), 1);
    const QList<GradientPoint *> all = handles(strip);
    ASSERT_EQ(all.size(), 3);
    EXPECT_DOUBLE_EQ(all.at(1)->posF().x(), 0.5);
    EXPECT_DOUBLE_EQ(all.at(1)->posF().y(), 0.5);
    EXPECT_EQ(all.at(1)->pos(), QPoint(100, 31));
    EXPECT_EQ(all.at(1)->moveOption(), unsigned(GradientPoint::MoveFree));
    EXPECT_TRUE(menuEntry(all.at(1), QStringLiteral("Delete"))->isEnabled());
}

TEST_F(GradientStrip, TheColourDialogAnswersOrChangesNothing)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    GradientPoint *handle = handles(strip).at(0);
    dragTo(handle, 0.0, 0.5);
    const QColor before = handle->color();
    QSignalSpy recoloured(&strip, &GradientBuilderWidget::itemColorChanged);
    {
        ColorDialogAnswer cancel {QColor()};
        doubleClick(handle, QPoint(9, 9));
        EXPECT_EQ(cancel.asked, 1);
        EXPECT_EQ(cancel.offered, before);
    }
    EXPECT_EQ(handle->color(), before);
    EXPECT_EQ(recoloured.count(), 0);
    {
        ColorDialogAnswer red {QColor(255, 0, 0)};
        MenuResponder responder(QStringLiteral("Choose color"));
        rightClick(handle);
        EXPECT_EQ(red.asked, 1);
    }
    // The chosen colour with the alpha of the handle's height (0.5 of 62 pixels: 31 / 62).
    EXPECT_EQ(handle->color().rgb(), QColor(255, 0, 0).rgb());
    EXPECT_NEAR(handle->color().alphaF(), 0.5, 1e-4);
    EXPECT_EQ(recoloured.count(), 1);
}

TEST_F(GradientStrip, AnAlphaOnlyStripOffersNoColour)
{
    GradientBuilderWidget strip(GradientPoint::AlphaOnly);
    showStrip(strip);
    GradientPoint *handle = handles(strip).at(0);
    MenuResponder responder(QString {});
    rightClick(handle);
    EXPECT_EQ(responder.offered,
        QStringList({QStringLiteral("Delete"), QStringLiteral("fixed to horizontal"),
            QStringLiteral("fixed to vertical")}));
    ColorDialogAnswer dialog {QColor(Qt::red)};
    doubleClick(handle, QPoint(9, 9));
    EXPECT_EQ(dialog.asked, 0);
    EXPECT_EQ(handles(strip).size(), 2);
}

TEST_F(GradientStrip, FixedToVerticalKeepsTheHeight)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    GradientPoint *handle = handles(strip).at(0);
    menuEntry(handle, QStringLiteral("fixed to vertical"))->setChecked(true);
    EXPECT_EQ(
        handle->moveOption(), unsigned(GradientPoint::MoveFree | GradientPoint::FixedVertical));
    dragTo(handle, 0.25, 0.75);
    EXPECT_EQ(handle->posF(), QPointF(0.25, 0.0));
}

TEST_F(GradientStrip, AResizeMovesTheHandlesWithTheStrip)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    strip.addPoint(QPointF(0.5, 0.5));
    strip.resize(418, 80);
    QApplication::processEvents();
    // 0.5 of (418 - 18) and of (80 - 18).
    EXPECT_EQ(handles(strip).at(1)->pos(), QPoint(200, 31));
    EXPECT_EQ(handles(strip).at(2)->pos(), QPoint(400, 62));
}

// After a drag the strip and its handles repaint once, then rest: a strip that asked its
// handles to repaint from its own paint event repainted itself with them without end (a
// handle draws over the strip, so its repaint is the strip's too).
TEST_F(GradientStrip, AStripAtRestPaintsNoMore)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    showStrip(strip);
    strip.addPoint(QPointF(0.5, 0.5));
    dragTo(handles(strip).at(1), 0.4, 0.3);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(9, 9), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(handles(strip).at(1), &release);
    IdleWatch idle;
    idle.watch(1000);
    EXPECT_LE(idle.paintsWithin(&strip), 1) << idle.report().toStdString();
}

TEST_F(GradientStrip, UpdateGradientTakesEveryStop)
{
    GradientBuilderWidget strip(GradientPoint::ColorAndAlpha);
    QLinearGradient gradient;
    strip.updateGradient(&gradient);
    const QGradientStops stops = gradient.stops();
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0).first, 0.0);
    EXPECT_EQ(stops.at(0).second.alpha(), 255);
    EXPECT_EQ(stops.at(1).first, 1.0);
    EXPECT_EQ(stops.at(1).second.alpha(), 0);
}

} // namespace
