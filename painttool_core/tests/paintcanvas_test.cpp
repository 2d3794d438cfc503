// The document tabs of a viewport: which tab changes ask for a document, closing only asks, and
// the tabs follow the document manager's additions, removals and new names.

#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "canvas/scrollcanvas.h"

#include <QSignalSpy>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Drives a PaintCanvas through its tab bar and its document calls, then reads the signals it sent
// from three spies. Each test gets a fresh view, so the signal counts start at zero and document
// ids can repeat between tests.
class PaintCanvasTabsTest : public ::testing::Test
{
protected:
    // Must stay above the spies: members are built in this order, and each spy connects to the
    // view as it is built.
    PaintCanvas view;
    QSignalSpy chosen{&view, &PaintCanvas::chooseDocument};
    QSignalSpy closed{&view, &PaintCanvas::closeDocument};
    QSignalSpy changed{&view, &PaintCanvas::documentChanged};
};

TEST_F(PaintCanvasTabsTest, AddingSelectsTheNewTabWithoutAskingAndAClickAsksForItsDocument)
{
    EXPECT_FALSE(view.tabBar()->tabsClosable());
    view.addDocument(7, QStringLiteral("first"));
    EXPECT_TRUE(view.tabBar()->tabsClosable());
    view.addDocument(9, QStringLiteral("second"));
    EXPECT_EQ(view.tabBar()->currentIndex(), 1);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_GE(changed.count(), 2);

    view.tabBar()->setCurrentIndex(0);
    // The count was 0 after both additions, so this one request comes from the switch to tab 0.
    // The assert also stops the test before an empty spy is indexed.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 7);
}

TEST_F(PaintCanvasTabsTest, OneTabAsksForNothingAndRemovingTheLastAsksForNone)
{
    view.addDocument(3, QStringLiteral("only"));
    view.tabBar()->setCurrentIndex(-1);
    view.tabBar()->setCurrentIndex(0);
    EXPECT_EQ(chosen.count(), 0);

    // An id no tab carries removes nothing and, with tabs left, emits nothing.
    view.removeDocument(99);
    EXPECT_EQ(view.tabBar()->count(), 1);
    EXPECT_EQ(chosen.count(), 0);

    view.removeDocument(3);
    EXPECT_EQ(view.tabBar()->count(), 0);
    ASSERT_EQ(chosen.count(), 1);
    // With no tab left, the request carries -1 in place of a document id.
    EXPECT_EQ(chosen[0][0].toInt(), -1);
    // Closable for good.
    EXPECT_TRUE(view.tabBar()->tabsClosable());
}

TEST_F(PaintCanvasTabsTest, RemovingOneOfTwoAsksForNothing)
{
    view.addDocument(1, QStringLiteral("a"));
    view.addDocument(2, QStringLiteral("b"));
    // Document 2 is the current tab, since adding selects it, so its removal makes tab 0 current
    // without a request.
    view.removeDocument(2);
    EXPECT_EQ(view.tabBar()->count(), 1);
    EXPECT_EQ(view.tabBar()->tabData(0).toInt(), 1);
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(PaintCanvasTabsTest, ClosingOnlyAsksAndTheTabGoesWithTheManagersRemoval)
{
    view.addDocument(4, QStringLiteral("a"));
    view.addDocument(5, QStringLiteral("b"));
    // Stands in for a click on the close button. The bar reports index 0, and the view must
    // translate it to document id 4.
    emit view.tabBar()->tabCloseRequested(0);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed[0][0].toInt(), 4);
    EXPECT_EQ(view.tabBar()->count(), 2);
    view.removeDocument(4);
    EXPECT_EQ(view.tabBar()->count(), 1);
    // The tab of document 5 has moved from index 1 to 0.
    EXPECT_EQ(view.tabBar()->tabText(0), QStringLiteral("b"));
}

TEST_F(PaintCanvasTabsTest, RenamingChangesTheTabsOfThatDocumentOnly)
{
    view.addDocument(4, QStringLiteral("a"));
    view.addDocument(5, QStringLiteral("b"));
    view.updateDocumectName(5, QStringLiteral("renamed"));
    // No tab carries 77, so neither text below may change.
    view.updateDocumectName(77, QStringLiteral("nobody"));
    EXPECT_EQ(view.tabBar()->tabText(0), QStringLiteral("a"));
    EXPECT_EQ(view.tabBar()->tabText(1), QStringLiteral("renamed"));
}

TEST_F(PaintCanvasTabsTest, TheTabBarCanBeHiddenAndTheCanvasIsTheScrollCanvass)
{
    // Qt counts a child widget as visible only while its window is shown.
    view.show();
    EXPECT_TRUE(view.isTabBarShowed());
    view.setShowTabBar(false);
    EXPECT_FALSE(view.isTabBarShowed());
    EXPECT_EQ(view.canvas(), view.scrollArea()->canvas());
    EXPECT_EQ(view.canvas()->scrollCanvas(), view.scrollArea());
}

} // namespace
