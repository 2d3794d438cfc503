// Work kept until a widget is shown: at once for a widget that can be seen or in a window that is
// not shown, else at the next show of the widget or of a page around it, once; replaced and
// dropped work.
#include "ltui_whenshown.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window of two stacked pages; the watched widget is on the second, which is not shown at first.
struct PagedWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QStackedWidget *pages = new QStackedWidget(window.get());
    QWidget *first = new QLabel(QStringLiteral("first"));
    QWidget *second = new QWidget;
    QWidget *watched = new QLabel(QStringLiteral("watched"), second);
    LTWhenShown *whenShown = new LTWhenShown(watched);

    PagedWindow()
    {
        (new QVBoxLayout(window.get()))->addWidget(pages);
        (new QVBoxLayout(second))->addWidget(watched);
        pages->addWidget(first);
        pages->addWidget(second);
        pages->setCurrentWidget(first);
    }
};

TEST(WhenShownTest, RunsAtOnceWhenTheWidgetCanBeSeenOrItsWindowIsNotShown)
{
    PagedWindow hidden;
    int runs = 0;
    // Not shown at all: a window being set up gets its content at once.
    hidden.whenShown->run([&runs]() { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(hidden.whenShown->pending());

    PagedWindow shown;
    shown.pages->setCurrentWidget(shown.second);
    shown.window->show();
    ASSERT_TRUE(shown.watched->isVisible());
    shown.whenShown->run([&runs]() { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(shown.whenShown->pending());
}

TEST(WhenShownTest, KeepsWorkForAHiddenPageUntilItIsShownAndRunsItOnce)
{
    PagedWindow paged;
    paged.window->show();
    ASSERT_FALSE(paged.watched->isVisible());
    int runs = 0;
    bool visibleWhenRun = false;
    paged.whenShown->run([&]() {
        ++runs;
        visibleWhenRun = paged.watched->isVisible();
    });
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(paged.whenShown->pending());

    paged.pages->setCurrentWidget(paged.second);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(visibleWhenRun);
    EXPECT_FALSE(paged.whenShown->pending());

    // Shown again later: the work was done.
    paged.pages->setCurrentWidget(paged.first);
    paged.pages->setCurrentWidget(paged.second);
    EXPECT_EQ(runs, 1);
}

TEST(WhenShownTest, NewerWorkReplacesKeptWorkAndCancelDropsIt)
{
    PagedWindow paged;
    paged.window->show();
    QStringList done;
    paged.whenShown->run([&done]() { done << QStringLiteral("older"); });
    paged.whenShown->run([&done]() { done << QStringLiteral("newer"); });
    paged.pages->setCurrentWidget(paged.second);
    EXPECT_EQ(done, QStringList {QStringLiteral("newer")});

    paged.pages->setCurrentWidget(paged.first);
    paged.whenShown->run([&done]() { done << QStringLiteral("dropped"); });
    paged.whenShown->cancel();
    EXPECT_FALSE(paged.whenShown->pending());
    paged.pages->setCurrentWidget(paged.second);
    EXPECT_EQ(done, QStringList {QStringLiteral("newer")});
}

TEST(WhenShownTest, AWidgetHiddenItselfRunsItsWorkWhenShownAgain)
{
    PagedWindow paged;
    paged.pages->setCurrentWidget(paged.second);
    paged.window->show();
    paged.watched->hide();
    int runs = 0;
    paged.whenShown->run([&runs]() { ++runs; });
    EXPECT_EQ(runs, 0);
    paged.watched->show();
    EXPECT_EQ(runs, 1);
}

} // namespace
