// The pen on the raster tool rig: colours by button, opacity, dots, antialiasing by width, the
// simplified final stroke, the preview region, received paths, the preset popup with its
// buttons, the tool-bar widgets and the texts.

#include "brush/pentool.h"

#include "options/imagesoption.h"
#include "options/lineoptions.h"
#include "base/paintchain.h"
#include "brush/pencursorbuilder.h"
#include "rastertoolrig.h"
#include "options/refinedcurveoption.h"
#include "options/valueoptions.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class Pen : public ::testing::Test
{
protected:
    Pen()
    {
        tool = rig.createTool<PenTool>();
        rig.activate(tool);
    }

    QRgb at(int x, int y) const { return rig.document.image.pixel(x, y); }

    void setWidth(int width)
    {
        QPen pen = tool->lineStyleOption()->pen();
        pen.setWidth(width);
        tool->lineStyleOption()->updateItem(pen);
    }

    void stroke(const QList<QPoint> &points, Qt::MouseButton button = Qt::LeftButton)
    {
        rig.press(points.first(), button);
        for (int i = 1; i < points.size(); ++i)
            rig.drag(points.at(i), 1.0, button);
        rig.release(points.last(), button);
    }

    RasterToolRig rig;
    PenTool *tool = nullptr;
};

TEST_F(Pen, TheButtonChoosesTheColourAndTheOpacityReplacesItsAlpha)
{
    struct Case
    {
        Qt::MouseButton button;
        QColor foreground;
        QColor background;
        int opacity;
        QRgb expected;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::red, Qt::blue, 100, qRgba(255, 0, 0, 255)},
        {Qt::RightButton, Qt::red, Qt::blue, 100, qRgba(0, 0, 255, 255)},
        {Qt::LeftButton, QColor(0, 255, 0, 40), Qt::blue, 100, qRgba(0, 255, 0, 255)},
        {Qt::LeftButton, QColor(0, 255, 0, 40), Qt::blue, 50, qRgba(0, 255, 0, 128)},
    };
    for (const Case &c : cases) {
        rig.document.image.fill(0);
        rig.colours->setColorPen(c.foreground);
        rig.colours->setColorBrush(c.background);
        tool->opacityOption()->setValue(c.opacity);
        setWidth(1);
        stroke({QPoint(10, 20), QPoint(50, 20)}, c.button);
        const QColor painted = QColor::fromRgba(rig.document.image.pixel(30, 20));
        const QColor expected = QColor::fromRgba(c.expected);
        EXPECT_NEAR(painted.alpha(), expected.alpha(), 1) << c.opacity;
        EXPECT_EQ(
            qUnpremultiply(rig.document.image.pixel(30, 20)) & 0xffffff, c.expected & 0xffffff)
            << c.button;
    }
    // The release forgets the background choice.
    EXPECT_EQ(tool->pen().color().rgb(), QColor(0, 255, 0).rgb());
}

TEST_F(Pen, AClickLeavesADotOfThePensWidthAndCap)
{
    struct Case
    {
        Qt::PenCapStyle cap;
        bool cornerPainted;
    };
    for (const Case &c : {Case {Qt::RoundCap, false}, Case {Qt::SquareCap, true}}) {
        rig.document.image.fill(0);
        QPen pen(Qt::black, 10, Qt::SolidLine, c.cap);
        tool->lineStyleOption()->updateItem(pen);
        tool->lineStyleOption()->modelItemChanged(pen);
        stroke({QPoint(50, 50), QPoint(50, 50)});
        EXPECT_EQ(qAlpha(at(50, 50)), 255);
        EXPECT_EQ(qAlpha(at(47, 47)), 255);
        EXPECT_EQ(qAlpha(at(50, 58)), 0);
        EXPECT_EQ(qAlpha(at(46, 46)) > 128, c.cornerPainted) << c.cap;
    }
}

TEST_F(Pen, AWidthOfOneDrawsWithoutAntialiasing)
{
    for (int width : {1, 3}) {
        rig.document.image.fill(0);
        setWidth(width);
        stroke({QPoint(10, 10), QPoint(80, 37)});
        bool partial = false;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const int alpha = qAlpha(at(x, y));
                partial = partial || (alpha > 0 && alpha < 255);
            }
        }
        EXPECT_EQ(partial, width > 1) << width;
    }
}

TEST_F(Pen, UseOptimizationStraightensTheFinalStrokeAndEnablesTheSmoothingControls)
{
    const auto panels = tool->toolWidgets(8);
    ASSERT_EQ(panels.size(), 1);
    QWidget *panel = panels.first().second;
    ASSERT_FALSE(tool->refinementOption()->levelOption()->makedWidgets().isEmpty());
    QWidget *slider = tool->refinementOption()->levelOption()->makedWidgets().last();
    EXPECT_FALSE(slider->isEnabled());

    setWidth(1);
    const QList<QPoint> jitter
        = {QPoint(10, 50), QPoint(30, 53), QPoint(50, 47), QPoint(70, 50), QPoint(90, 50)};
    stroke(jitter);
    EXPECT_EQ(qAlpha(at(30, 53)), 255);

    rig.document.image.fill(0);
    tool->useOptimizationOption()->setValue(true);
    EXPECT_TRUE(slider->isEnabled());
    tool->refinementOption()->setConfig(RefinedCurveOptionConfig(1.0, false));
    stroke(jitter);
    EXPECT_EQ(qAlpha(at(30, 53)), 0);
    EXPECT_EQ(qAlpha(at(30, 50)), 255);
    delete panel;
}

TEST_F(Pen, DragsPreviewTheNewestRegionAndTheReleaseClearsThePreview)
{
    setWidth(4);
    rig.press(QPoint(10, 10));
    EXPECT_TRUE(rig.visualisationCommits().isEmpty());
    rig.drag(QPoint(20, 10));
    rig.drag(QPoint(30, 10));
    rig.drag(QPoint(40, 10));
    const QList<QRect> previews = rig.visualisationCommits();
    ASSERT_EQ(previews.size(), 3);
    // The newest two segments grown by half the width plus one.
    EXPECT_EQ(previews.last(), QRect(17, 7, 26, 6));
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    rig.release(QPoint(40, 10));
    ASSERT_EQ(rig.visualisationCommits().size(), 4);
    EXPECT_EQ(rig.visualisationCommits().last(), QRect(0, 0, 100, 100));
    ASSERT_EQ(rig.mainCommits().size(), 1);
    EXPECT_EQ(rig.mainCommits().first(), QRect(7, 7, 36, 6));
    EXPECT_EQ(rig.mainUpdates, 1);
}

TEST_F(Pen, AMarkedPointStartsAPreviewedStrokeInTheColourOfItsButton)
{
    rig.colours->setColorPen(Qt::red);
    rig.colours->setColorBrush(Qt::blue);
    setWidth(5);
    rig.markPoint(QPoint(30, 30), Qt::RightButton);
    EXPECT_EQ(tool->path().currentPosition(), QPointF(30, 30));
    ASSERT_EQ(rig.visualisationCommits().size(), 1);
    EXPECT_EQ(rig.visualisationCommits().first(), QRect(27, 27, 6, 6));
    EXPECT_EQ(qUnpremultiply(rig.preview.image.pixel(30, 30)), qRgb(0, 0, 255));
    EXPECT_TRUE(rig.mainCommits().isEmpty());
}

TEST_F(Pen, AOnePointReceivedPathPaintsADotOnTheGivenChain)
{
    SurfaceTarget surface(QSize(40, 40));
    PaintChain chain;
    chain.addTarget(&surface);
    QPen pen(Qt::black, 7, Qt::SolidLine, Qt::SquareCap);
    tool->lineStyleOption()->updateItem(pen);
    tool->lineStyleOption()->modelItemChanged(pen);
    tool->receviePath(QPainterPath(QPointF(20, 20)), &chain);
    EXPECT_EQ(qAlpha(surface.image.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(surface.image.pixel(18, 18)), 255);
    EXPECT_EQ(qAlpha(surface.image.pixel(20, 26)), 0);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
}

TEST_F(Pen, APresetSetsWidthAndCapEverywhereAndRenewsEveryButton)
{
    const auto first = tool->toolWidgets(4);
    const auto second = tool->toolWidgets(4);
    auto *one = qobject_cast<QToolButton *>(first.first().second);
    auto *two = qobject_cast<QToolButton *>(second.first().second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);

    tool->presetsOption()->setCurrentCell(3, 0);
    EXPECT_EQ(tool->lineStyleOption()->width(), 10);
    EXPECT_EQ(tool->toolBarLineStyleOption()->width(), 10);
    EXPECT_EQ(tool->lineStyleOption()->pen().capStyle(), Qt::SquareCap);
    EXPECT_EQ(tool->pen().capStyle(), Qt::SquareCap);
    EXPECT_EQ(tool->cursorBuilder()->pen().capStyle(), Qt::SquareCap);
    const QImage cursor = tool->cursorBuilder()->createCursor(1.0);
    EXPECT_EQ(cursor.size(), QSize(12, 12));
    EXPECT_EQ(cursor.pixel(0, 0), qRgba(0, 0, 0, 255));

    const QImage expected
        = PenTool::createPreview(PenTool::PREVIEW_SIZE, tool->predefinedPens().at(12))
              .convertToFormat(QImage::Format_ARGB32);
    for (QToolButton *button : {one, two}) {
        const QImage icon = button->icon()
                                .pixmap(PenTool::PREVIEW_SIZE)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(icon, expected);
    }
    for (const auto &entry : first + second)
        delete entry.second;
}

TEST_F(Pen, ThePresetPopupOpensUnderItsButtonAndAClickedCellIsThePen)
{
    const auto widgets = tool->toolWidgets(4);
    auto *button = qobject_cast<QToolButton *>(widgets.first().second);
    ASSERT_NE(button, nullptr);
    button->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button));
    emit button->pressed();
    QWidget *popup = tool->presetsPopup();
    EXPECT_TRUE(popup->isVisible());
    // Where the platform puts a popup moved to the button's bottom left corner.
    QWidget reference(nullptr, Qt::Popup);
    reference.resize(popup->size());
    reference.move(button->mapToGlobal(QPoint(0, button->height())));
    reference.show();
    EXPECT_EQ(popup->pos(), reference.pos());
    reference.hide();

    auto *view = popup->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    const QModelIndex cell = view->model()->index(1, 1);
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    // Index 5: round, width 15.
    EXPECT_EQ(tool->lineStyleOption()->width(), 15);
    EXPECT_EQ(tool->pen().capStyle(), Qt::RoundCap);
    popup->hide();
    for (const auto &entry : widgets)
        delete entry.second;
}

TEST_F(Pen, ToolWidgetsPutThePresetButtonFirst)
{
    const auto widgets = tool->toolWidgets(4 | 8);
    ASSERT_EQ(widgets.size(), 4);
    EXPECT_NE(qobject_cast<QToolButton *>(widgets.at(0).second), nullptr);
    EXPECT_EQ(widgets.at(0).first, 4u);
    EXPECT_EQ(widgets.at(1).first, 8u);
    EXPECT_EQ(widgets.at(2).first, 4u);
    EXPECT_EQ(widgets.at(3).first, 4u);
    EXPECT_TRUE(tool->toolBarLineStyleOption()->makedWidgets().contains(widgets.at(2).second));
    for (const auto &entry : widgets)
        delete entry.second;
    EXPECT_TRUE(tool->toolWidgets(0).isEmpty());
}

TEST_F(Pen, TextsShortcutAndTheFallbackPen)
{
    EXPECT_EQ(tool->toolName(), QStringLiteral("Pen"));
    EXPECT_EQ(tool->activateAction()->toolTip(), QStringLiteral("Pen (P)"));
    EXPECT_EQ(tool->activateAction()->statusTip(), QStringLiteral("Pen (P)"));
    EXPECT_EQ(tool->activateAction()->shortcut(), QKeySequence(Qt::Key_P));
    EXPECT_EQ(tool->opacityOption()->spinBoxSuffix(), QStringLiteral(" %"));
    EXPECT_EQ(tool->description(), QStringLiteral("Pen"));
    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().first, 1u);
    EXPECT_TRUE(tool->activateAction()->isChecked());
    // The activation gave the cursor the pen: width 3 and round, not the builder's default.
    EXPECT_EQ(tool->cursorBuilder()->pen().width(), 3);
    EXPECT_EQ(tool->cursorBuilder()->pen().capStyle(), Qt::RoundCap);

    // Made without the shared colours, the pen is the fallback one, and so is the default.
    PenTool bare;
    EXPECT_EQ(bare.pen().color(), QColor(Qt::black));
    EXPECT_EQ(bare.pen().width(), 3);
    EXPECT_EQ(bare.pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(bare.lineStyleOption()->width(), 3);
    EXPECT_EQ(bare.lineStyleOption()->style(), Qt::SolidLine);
    EXPECT_EQ(bare.predefinedPens().size(), 16);
}

} // namespace
