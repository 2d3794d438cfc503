// Not a check of its own: stores a picture of a tab widget with a closable tab beside a
// three-item tool box as a test artifact, <working folder>/test-artifacts/tabs-and-tool-box.png
// (under CTest the tests' build folder), for a person to look at. The frame around the pages is
// the skin's, painted as the application style does it.

#include "ltui_tabwidget.h"
#include "ltui_toolbox.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QTabBar>

namespace {

// The "windows" style with the skin's tab-widget frame.
class FrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameTabWidget)
            TabBarHelper::peFrameTabWidget(painter, option);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

TEST(TabsAndToolBoxScreenshot, StoresAPicture)
{
    ASSERT_TRUE(useTestSkin());
    FrameStyle style(QStringLiteral("windows"));

    QWidget window;
    auto *layout = new QHBoxLayout(&window);

    auto *tabs = new LTTabWidget;
    tabs->setStyle(&style);
    tabs->addTab(new QLabel(QStringLiteral("First page")), QStringLiteral("Scene"));
    tabs->addTab(new QLabel(QStringLiteral("Second page")), QStringLiteral("Closable"));
    tabs->setTabClosable(1, true);
    layout->addWidget(tabs);

    auto *box = new LTToolBox;
    box->addItem(new QLabel(QStringLiteral("Position and size")), QStringLiteral("Transform"));
    box->addItem(new QLabel(QStringLiteral("Colour and shine")), QStringLiteral("Material"));
    box->addItem(new QLabel(QStringLiteral("Shadows")), QStringLiteral("Lighting"));
    box->setExpanded(1, true);
    layout->addWidget(box);

    window.resize(480, 240);
    window.show();
    ASSERT_NE(tabs->tabBar()->tabButton(1, QTabBar::RightSide), nullptr);

    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    const QString path =
            QDir::current().filePath(QStringLiteral("test-artifacts/tabs-and-tool-box.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}
