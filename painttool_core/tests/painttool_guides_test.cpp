// Guides on the editor's real views: a drag out of a ruler through the scroll area while another
// tool is current, a release in the margin around the document, guide editing through the event
// chain of the drawing surface, the rulers of a second view, and (with OVALDRA_SCREENSHOT_DIR
// set) pictures of a view with guides and grid and of the positioning settings dialog.

#include "facadestandins.h"
#include "skintestsupport.h"

#include "vector/guideitem.h"
#include "canvas/guidestool.h"
#include "canvas/innerpaintcanvas.h"
#include "ltui_styleconfig.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"
#include "options/positioningoption.h"
#include "canvas/rulerbar.h"
#include "canvas/scrollcanvas.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

void mouse(QWidget *widget, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The editor with a layer manager, the brush and the guides tool, showing one blank document
// in a primary view large enough for a margin around it. The grey skin's values are lent to the
// program's store for the test.
class GuidesOnViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), greySkin, skin));

        facade = new PaintTool(nullptr,
            {{5, &make<LayerManagerStandIn>}, {11, &make<BrushStandIn>}, {30, &make<GuidesTool>}});
        manager = qobject_cast<LayerManagerStandIn *>(facade->toolsMap().value(LayerMgr::UUID));
        brush = qobject_cast<BrushStandIn *>(facade->toolsMap().value(PaintToolUuid::Brush));
        guides = qobject_cast<GuidesTool *>(facade->toolsMap().value(PaintToolUuid::Guides));
        ASSERT_TRUE(manager && brush && guides);
        view = facade->viewport();
        view->resize(500, 400);
        view->show();
        emit manager->sizeChanged(QSize(200, 100));
        QCoreApplication::processEvents();
        guides->guidesFilter()->clear();
    }

    void TearDown() override { delete facade; }

    // Where a document pixel of the primary view lies in its scroll area.
    QPoint inScrollArea(QPoint document) const
    {
        return view->canvas()->mapTo(view->scrollArea(), document);
    }

    // A drag out of the horizontal ruler over the given document positions of the view.
    void dragFromRuler(const QList<QPoint> &documentPositions)
    {
        ScrollCanvas *scroll = view->scrollArea();
        HorizontalRulerBar *ruler = scroll->horizontalRuler();
        mouse(scroll, QEvent::MouseButtonPress, ruler->mapTo(scroll, QPoint(60, ruler->height() / 2)));
        for (const QPoint &p : documentPositions)
            mouse(scroll, QEvent::MouseMove, inScrollArea(p));
        mouse(scroll, QEvent::MouseButtonRelease, inScrollArea(documentPositions.last()));
    }

    LTStyleConfig greySkin;
    ScopedSkinValues skin;
    PaintTool *facade = nullptr;
    LayerManagerStandIn *manager = nullptr;
    BrushStandIn *brush = nullptr;
    GuidesTool *guides = nullptr;
    PaintCanvas *view = nullptr;
};

} // namespace

TEST_F(GuidesOnViews, ARulerDragWhileAnotherToolIsCurrentLeavesAGuideWhereItEnded)
{
    brush->activate();
    ScrollCanvas *scroll = view->scrollArea();
    HorizontalRulerBar *ruler = scroll->horizontalRuler();
    ASSERT_NE(ruler, nullptr);
    ASSERT_TRUE(ruler->isVisible());

    mouse(scroll, QEvent::MouseButtonPress, ruler->mapTo(scroll, QPoint(60, ruler->height() / 2)));
    mouse(scroll, QEvent::MouseMove, inScrollArea(QPoint(60, 20)));
    EXPECT_EQ(facade->currentToolUuid(), PaintToolUuid::Guides);
    EXPECT_FALSE(brush->isActive());
    // While the guide is carried the rulers show the skin's moving cursor.
    const QPixmap moving = greySkin.value<QPixmap>(QStringLiteral("move_pivot"));
    ASSERT_FALSE(moving.isNull());
    EXPECT_EQ(ruler->cursor().pixmap().size(), moving.size());
    mouse(scroll, QEvent::MouseMove, inScrollArea(QPoint(60, 40)));
    mouse(scroll, QEvent::MouseButtonRelease, inScrollArea(QPoint(60, 40)));

    const QList<GuideItem *> made = guides->guidesFilter()->guides();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first()->orientation(), Qt::Horizontal);
    EXPECT_NEAR(GuideItem::distanseToGuideline(made.first(), QPointF(10, 40)), 0, 1.0);
    EXPECT_EQ(ruler->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GuidesOnViews, AGuideReleasedInTheMarginAroundTheDocumentDoesNotStay)
{
    // The view is larger than the document: below it lies the margin of the scroll area.
    const QPoint below(60, 150);
    ASSERT_TRUE(view->scrollArea()->rect().contains(inScrollArea(below)));
    dragFromRuler({QPoint(60, 40), below});
    EXPECT_TRUE(guides->guidesFilter()->guides().isEmpty());
}

TEST_F(GuidesOnViews, EditingGuidesThroughTheSurfaceMovesAndDropsThem)
{
    guides->guidesFilter()->addGuide(QPoint(0, 40), Qt::Horizontal);
    ASSERT_EQ(guides->guidesFilter()->guides().size(), 1);
    const QList<QAction *> actions = [this] {
        QList<QAction *> list;
        for (const auto &entry : guides->toolActions())
            list.append(entry.second);
        return list;
    }();
    ASSERT_FALSE(actions.isEmpty());
    actions.first()->trigger(); // "Edit Guides"
    ASSERT_EQ(facade->currentToolUuid(), PaintToolUuid::Guides);
    InnerPaintCanvas *surface = view->canvas();

    // Farther than 5 document pixels: nothing is grabbed.
    mouse(surface, QEvent::MouseButtonPress, QPoint(50, 60));
    EXPECT_FALSE(guides->isDragging());
    mouse(surface, QEvent::MouseButtonRelease, QPoint(50, 60));
    ASSERT_EQ(guides->guidesFilter()->guides().size(), 1);

    // Within 5 pixels the guide is grabbed; dropped below the document it goes.
    mouse(surface, QEvent::MouseButtonPress, QPoint(50, 44));
    EXPECT_TRUE(guides->isDragging());
    mouse(surface, QEvent::MouseMove, QPoint(50, 70));
    mouse(surface, QEvent::MouseMove, QPoint(50, 180));
    mouse(surface, QEvent::MouseButtonRelease, QPoint(50, 180));
    EXPECT_FALSE(guides->isDragging());
    EXPECT_TRUE(guides->guidesFilter()->guides().isEmpty());
}

TEST_F(GuidesOnViews, ASecondViewHasRulersOfItsOwnUntilItIsDestroyed)
{
    PaintCanvas *second = facade->createViewport();
    ScrollCanvas *scroll = second->scrollArea();
    HorizontalRulerBar *horizontal = scroll->horizontalRuler();
    VerticalRulerBar *vertical = scroll->verticalRuler();
    ASSERT_TRUE(horizontal && vertical && scroll->pos0Changer());
    EXPECT_EQ(guides->horizontalRulerBars().size(), 2);
    EXPECT_EQ(guides->cornerWidgets().size(), 2);

    emit manager->sizeChanged(QSize(320, 240));
    for (ScrollCanvas *area : {view->scrollArea(), scroll}) {
        EXPECT_EQ(area->horizontalRuler()->documentSize(), QSize(320, 240));
        EXPECT_EQ(area->verticalRuler()->documentSize(), QSize(320, 240));
    }

    delete second;
    EXPECT_EQ(guides->horizontalRulerBars(),
        QList<HorizontalRulerBar *>({view->scrollArea()->horizontalRuler()}));
    EXPECT_EQ(guides->verticalRulerBars(),
        QList<VerticalRulerBar *>({view->scrollArea()->verticalRuler()}));
    EXPECT_EQ(guides->cornerWidgets().size(), 1);
    emit manager->sizeChanged(QSize(64, 48));
    EXPECT_EQ(view->scrollArea()->horizontalRuler()->documentSize(), QSize(64, 48));
}

// Pictures for the eye, kept only when OVALDRA_SCREENSHOT_DIR names a folder.
TEST_F(GuidesOnViews, PicturesOfGuidesGridAndSettings)
{
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    emit manager->sizeChanged(QSize(320, 220));
    guides->guidesFilter()->addGuide(QPoint(0, 70), Qt::Horizontal);
    guides->guidesFilter()->addGuide(QPoint(200, 0), Qt::Vertical);
    for (QAction *action : guides->positioningOption()->actions()) {
        if (action->text() == QLatin1String("Show/Hide Grid") && !action->isChecked())
            action->trigger();
    }
    ASSERT_TRUE(guides->gridFilter()->isVisible());
    facade->onTopChain()->updateChain();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(folder + QStringLiteral("/paint_guides_grid.png")));

    guides->showSettings();
    DialogContainer *settings = guides->settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isModal());
    QCoreApplication::processEvents();
    EXPECT_TRUE(settings->grab().save(folder + QStringLiteral("/paint_guides_settings.png")));
    settings->close();
}
