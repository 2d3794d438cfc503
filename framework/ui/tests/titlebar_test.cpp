// The panel title bar and its buttons, under the test skin (data/styles.xml): button pictures
// 13 x 11 (normal #c00000, hover #00c000, pressed #0000c0), glyphs with a 5 x 5 block at (4, 3),
// "LTTitleBar.sizeHint" 300 x 40.

#include "ltui_titlebar.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <memory>

namespace {

class TitleBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
};

void click(QWidget *widget, const QPoint &pos = QPoint(2, 2))
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

}

TEST_F(TitleBarTest, HelpButtonReportsTheNewestTagOncePerClick)
{
    LTTitleBar bar;
    QStringList tags;
    QObject::connect(&bar, &LTTitleBar::activeHelpTag,
        [&tags](const QString &tag) { tags << tag; });
    bar.resize(200, 27);
    bar.show();

    // Without a help button a click on the bar reports nothing.
    click(&bar, QPoint(100, 10));
    EXPECT_TRUE(tags.isEmpty());
    EXPECT_TRUE(bar.findChildren<LTTitleBarButton *>().isEmpty());

    bar.addHelpButton(QStringLiteral("browser.materials"));
    const QList<LTTitleBarButton *> first = bar.findChildren<LTTitleBarButton *>();
    ASSERT_EQ(first.size(), 1);
    click(first[0]);
    EXPECT_EQ(tags, QStringList({QStringLiteral("browser.materials")}));
    click(first[0]);
    EXPECT_EQ(tags.size(), 2);
    // Clicking the bar beside the button reports nothing more.
    click(&bar, QPoint(10, 10));
    EXPECT_EQ(tags.size(), 2);

    // A second help button: both report only the newest tag, here an empty one.
    tags.clear();
    bar.addHelpButton(QString());
    const QList<LTTitleBarButton *> both = bar.findChildren<LTTitleBarButton *>();
    ASSERT_EQ(both.size(), 2);
    click(both[1]);
    click(both[0]);
    EXPECT_EQ(tags, QStringList({QString(), QString()}));
    EXPECT_TRUE(tags[0].isEmpty());
}

TEST_F(TitleBarTest, HeightIsFixedAndHelpButtonSitsAtTheRightEnd)
{
    // The help button is 13 x 11; the bar 27 high, so y = (27 - 11) / 2 = 8 and x = width - 13 - 4.
    struct Case
    {
        int width;
        QPoint helpPosition;
    };
    const Case cases[] = {
        {200, QPoint(183, 8)},
        {91, QPoint(74, 8)},
        {17, QPoint(0, 8)},
    };
    LTTitleBar bar;
    bar.addHelpButton(QStringLiteral("tag"));
    bar.show();
    LTTitleBarButton *help = bar.findChild<LTTitleBarButton *>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->size(), QSize(13, 11));
    EXPECT_TRUE(help->isVisible());
    // The skin's hint gives the width hint; the height stays 27 whatever it says (40).
    EXPECT_EQ(bar.sizeHint(), QSize(300, 40));
    EXPECT_EQ(bar.minimumSizeHint(), QSize(300, 40));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        bar.resize(c.width, 60);
        EXPECT_EQ(bar.height(), 27);
        EXPECT_EQ(help->pos(), c.helpPosition);
    }
}

TEST_F(TitleBarTest, HelpButtonAddedToAVisibleBarShowsAtOnce)
{
    LTTitleBar bar;
    bar.resize(120, 27);
    bar.show();
    bar.addHelpButton(QStringLiteral("late"));
    LTTitleBarButton *help = bar.findChild<LTTitleBarButton *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->pos(), QPoint(120 - 13 - 4, 8));
}

TEST_F(TitleBarTest, BarPaintsBordersAndGradientTopDown)
{
    // 200 x 27: row 0 the top pen (#a00000), rows 25 and 26 the bottom pen (#00a000), rows 1 to
    // 24 the gradient #000040 -> #0000f0 from y = 1 to y = 24 (23 pixels): a row's centre y + 0.5
    // gives blue = 64 + 176 * (y + 0.5 - 1) / 23, clamped to 240 past the end.
    LTTitleBar bar;
    bar.resize(200, 27);
    const QImage image = renderWidget(&bar);
    ASSERT_EQ(image.size(), QSize(200, 27));
    EXPECT_EQ(pixelColour(image, QPoint(100, 0)), QColor(0xa0, 0, 0));
    EXPECT_EQ(pixelColour(image, QPoint(100, 25)), QColor(0, 0xa0, 0));
    EXPECT_EQ(pixelColour(image, QPoint(0, 26)), QColor(0, 0xa0, 0));
    struct Case
    {
        int row;
        int blue;
    };
    const Case rows[] = {{1, 68}, {12, 152}, {24, 240}};
    for (const Case &c : rows) {
        SCOPED_TRACE(c.row);
        const QColor colour = pixelColour(image, QPoint(100, c.row));
        EXPECT_EQ(colour.red(), 0);
        EXPECT_NEAR(colour.blue(), c.blue, 3);
    }
}

TEST_F(TitleBarTest, PressedButtonClicksOnReleaseAnywhere)
{
    // Both kinds of title-bar button count every point as a hit.
    const std::function<std::unique_ptr<QPushButton>(QWidget *)> makers[] = {
        [](QWidget *parent) {
            return std::make_unique<LTTitleBarButton>(QStringLiteral("titleBarClose"), parent);
        },
        [](QWidget *parent) { return std::make_unique<LTHelpButton>(parent); },
    };
    for (const auto &make : makers) {
        QWidget window;
        window.resize(300, 200);
        std::unique_ptr<QPushButton> button = make(&window);
        button->setGeometry(10, 10, 13, 11);
        window.show();
        int clicks = 0;
        QObject::connect(button.get(), &QAbstractButton::clicked, [&clicks] { ++clicks; });
        const QPoint away(250, -40);
        sendMouse(button.get(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton,
            Qt::LeftButton);
        sendMouse(button.get(), QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(button->isDown());
        sendMouse(button.get(), QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(button->isDown());
    }
}

TEST_F(TitleBarTest, ButtonPaintsBackgroundByStateWithGlyphOnTop)
{
    // The button is 26 x 22, twice the pictures: the background covers every pixel, the glyph
    // block (4, 3) 5 x 5 becomes (8, 6) 10 x 10, so (12, 10) is glyph and (1, 1), (24, 20) and
    // (5, 5) are background (an unscaled glyph would cover (5, 5)).
    struct Case
    {
        const char *name;
        bool down;
        bool underMouse;
        QString glyph;
        QColor background;
        QColor centre;
    };
    const QColor normal(0xc0, 0, 0), hover(0, 0xc0, 0), pressed(0, 0, 0xc0);
    const Case cases[] = {
        {"normal", false, false, QStringLiteral("titleBarClose"), normal, QColor(0xff, 0xff, 0)},
        {"hover", false, true, QStringLiteral("titleBarMaximize"), hover, QColor(0, 0xff, 0xff)},
        {"pressed", true, false, QStringLiteral("titleBarMinimize"), pressed, QColor(0xff, 0, 0xff)},
        {"pressed beats hover", true, true, QStringLiteral("titleBarHelp"), pressed,
            QColor(0xff, 0x80, 0)},
        {"glyph the skin lacks", false, false, QStringLiteral("noSuchGlyph"), normal, normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTitleBarButton button(c.glyph);
        EXPECT_EQ(button.sizeHint(), QSize(13, 11));
        EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
        button.resize(26, 22);
        button.setDown(c.down);
        button.setAttribute(Qt::WA_UnderMouse, c.underMouse);
        const QImage image = renderWidget(&button);
        EXPECT_EQ(pixelColour(image, QPoint(1, 1)), c.background);
        EXPECT_EQ(pixelColour(image, QPoint(24, 20)), c.background);
        EXPECT_EQ(pixelColour(image, QPoint(5, 5)), c.background);
        EXPECT_EQ(pixelColour(image, QPoint(12, 10)), c.centre);
    }
}

TEST_F(TitleBarTest, SetButtonRepaintsWithTheNewGlyph)
{
    // The button on screen is painted once it is shown; after that only a repaint request paints
    // it again.
    LTTitleBarButton button(QStringLiteral("titleBarClose"));
    PaintEventCounter counter;
    button.installEventFilter(&counter);
    button.resize(13, 11);
    button.show();
    const auto settle = [] {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    settle();
    ASSERT_GE(counter.paints, 1);
    EXPECT_EQ(pixelColour(renderWidget(&button), QPoint(6, 5)), QColor(0xff, 0xff, 0));
    settle();
    counter.paints = 0;
    settle();
    ASSERT_EQ(counter.paints, 0);

    button.setButton(QStringLiteral("titleBarMaximize"));
    settle();
    button.removeEventFilter(&counter);
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(pixelColour(renderWidget(&button), QPoint(6, 5)), QColor(0, 0xff, 0xff));
}

TEST_F(TitleBarTest, HelpButtonUsesTheCompiledInPicturesAndFixesItsSizeOnStyleChange)
{
    for (const char *name : {":/images/title_bar_button_normal.png",
             ":/images/title_bar_button_pressed.png", ":/images/title_bar_button_hover.png",
             ":/images/title_bar_help.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QPixmap(QString::fromLatin1(name)).size(), QSize(14, 14));
    }
    LTHelpButton button;
    EXPECT_EQ(button.sizeHint(), QSize(14, 14));
    button.resize(40, 30);
    QEvent styleChange(QEvent::StyleChange);
    EXPECT_TRUE(QApplication::sendEvent(&button, &styleChange));
    EXPECT_EQ(button.size(), QSize(14, 14));
    EXPECT_EQ(button.minimumSize(), QSize(14, 14));
    EXPECT_EQ(button.maximumSize(), QSize(14, 14));

    // The backgrounds are rounded squares filled #4a4a4a (normal), #6a6a6a (hover) and #333333
    // (pressed); (2, 7) lies inside the fill, left of the question mark.
    struct Case
    {
        bool down;
        bool underMouse;
        QColor fill;
    };
    const Case cases[] = {
        {false, false, QColor(0x4a, 0x4a, 0x4a)},
        {false, true, QColor(0x6a, 0x6a, 0x6a)},
        {true, true, QColor(0x33, 0x33, 0x33)},
    };
    for (const Case &c : cases) {
        button.setDown(c.down);
        button.setAttribute(Qt::WA_UnderMouse, c.underMouse);
        EXPECT_EQ(pixelColour(renderWidget(&button), QPoint(2, 7)), c.fill);
    }
}
