// The base widget of the option panels: it fills what it exposes with transparent and draws
// nothing else, so whatever lies behind it shows through.

#include "options/toolwidget.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ToolWidget, ShowsWhatLiesBehindItAndItsChildren)
{
    QWidget host;
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(200, 40, 40));
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new ToolWidget;
    EXPECT_EQ(panel->viewMode(), ToolWidget::TransparentView);
    EXPECT_EQ(int(panel->viewMode()), 0);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *child = new QLabel;
    child->setAutoFillBackground(true);
    QPalette childPalette = child->palette();
    childPalette.setColor(QPalette::Window, QColor(40, 40, 200));
    child->setPalette(childPalette);
    child->setFixedSize(10, 10);
    panelLayout->addWidget(child, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(panel);
    host.resize(40, 30);
    host.show();

    const QImage picture = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(panel->geometry(), QRect(0, 0, 40, 30));
    // The host's colour where only the panel lies over it, the child's colour on the child.
    EXPECT_EQ(picture.pixelColor(30, 20), QColor(200, 40, 40));
    EXPECT_EQ(picture.pixelColor(39, 29), QColor(200, 40, 40));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(40, 40, 200));
}

} // namespace
