// Generator of the pictures of the interface library that are not part of a skin:
//   - the help button's compiled-in pictures (framework/ui/src/images/, listed in ltui.qrc):
//     title_bar_button_normal/pressed/hover.png and title_bar_help.png, 14 x 14;
//   - the pictures of the library's test skin (framework/ui/tests/data/images/): solid blocks of
//     known sizes and distinct colours, so that the tests can tell by one pixel which picture was
//     drawn where (sizes and colours are listed in that folder's styles.xml).
//
// Every picture is drawn from shapes only and written as PNG; the output is the same on every run
// with the same Qt.
//
// Build and run from the project root:
//   g++ -std=c++17 -fPIC -o /tmp/gen_ltui_pictures tools/gen_ltui_pictures.cpp \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/gen_ltui_pictures framework/ui/src/images \
//       framework/ui/tests/data/images

#include "picturefile.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <cstdio>
#include <functional>

namespace {


// The help button: the grey skin's button look at 14 x 14 with a question mark.
const int HelpButtonSize = 14;

void helpBackground(QPainter &painter, const QColor &fill, const QColor &border)
{
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, HelpButtonSize - 1, HelpButtonSize - 1), 3, 3);
}

bool helpButtonPictures(const QString &folder)
{
    const QColor border(0x2b, 0x2b, 0x2b);
    const int s = HelpButtonSize;
    bool ok = true;
    ok &= savePicture(folder, "title_bar_button_normal.png", s, s,
        [&](QPainter &p) { helpBackground(p, QColor(0x4a, 0x4a, 0x4a), border); }, true);
    ok &= savePicture(folder, "title_bar_button_hover.png", s, s,
        [&](QPainter &p) { helpBackground(p, QColor(0x6a, 0x6a, 0x6a), border); }, true);
    ok &= savePicture(folder, "title_bar_button_pressed.png", s, s,
        [&](QPainter &p) { helpBackground(p, QColor(0x33, 0x33, 0x33), QColor(0x20, 0x20, 0x20)); },
        true);
    ok &= savePicture(folder, "title_bar_help.png", s, s, [](QPainter &p) {
        // A question mark: an open hook over a short stem, and a dot.
        QPen pen(QColor(0xdc, 0xdc, 0xdc), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath hook;
        hook.moveTo(4.8, 5.2);
        hook.arcTo(QRectF(4.8, 2.8, 4.4, 4.4), 180, -270);
        hook.lineTo(7, 8.4);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdc, 0xdc, 0xdc));
        p.drawEllipse(QPointF(7, 10.8), 0.9, 0.9);
    }, true);
    return ok;
}

// The test skin: solid pictures, no antialiasing, so every pixel is exactly its colour.
bool solid(const QString &folder, const QString &name, int width, int height, QRgb colour)
{
    return savePicture(folder, name, width, height,
        [&](QPainter &p) { p.fillRect(0, 0, width, height, QColor(colour)); }, false);
}

// A glyph of the test skin: transparent, with a 5 x 5 block at (4, 3).
bool glyph(const QString &folder, const QString &name, QRgb colour)
{
    return savePicture(folder, name, 13, 11,
        [&](QPainter &p) { p.fillRect(QRect(4, 3, 5, 5), QColor(colour)); }, false);
}

bool testSkinPictures(const QString &folder)
{
    bool ok = true;
    ok &= solid(folder, "titleBarButtonNormal.png", 13, 11, 0xffc00000);
    ok &= solid(folder, "titleBarButtonHover.png", 13, 11, 0xff00c000);
    ok &= solid(folder, "titleBarButtonPressed.png", 13, 11, 0xff0000c0);
    ok &= glyph(folder, "titleBarClose.png", 0xffffff00);
    ok &= glyph(folder, "titleBarMaximize.png", 0xff00ffff);
    ok &= glyph(folder, "titleBarMinimize.png", 0xffff00ff);
    ok &= glyph(folder, "titleBarHelp.png", 0xffff8000);
    ok &= solid(folder, "doubleArrowRight.png", 10, 7, 0xff80ff80);
    ok &= solid(folder, "doubleArrowLeft.png", 10, 7, 0xff8080ff);
    // Tool-box tab arrows: open page 8 x 6, closed page 6 x 8 (right- and left-pointing).
    ok &= solid(folder, "arrowDown.png", 8, 6, 0xff60c0c0);
    ok &= solid(folder, "arrowRight.png", 6, 8, 0xff70c0c0);
    ok &= solid(folder, "arrowLeft.png", 6, 8, 0xff80c0c0);
    // The splitter crossings' cursor: an odd width and height, so its centre is a whole pixel.
    ok &= solid(folder, "cursorSizeAll.png", 15, 11, 0xff30a0f0);
    // Check boxes and radio buttons: 13 x 13, one colour per picture.
    const struct {
        const char *name;
        QRgb colour;
    } indicators[] = {
        {"checkboxCheckedSelected.png", 0xff104080},
        {"checkboxCheckedHover.png", 0xff204080},
        {"checkboxCheckedDefault.png", 0xff304080},
        {"checkboxCheckedHighlighted.png", 0xff704080},
        {"checkboxUncheckedSelected.png", 0xff404080},
        {"checkboxUncheckedHover.png", 0xff504080},
        {"checkboxUncheckedDefault.png", 0xff604080},
        {"radiobuttonCheckedSelected.png", 0xff108040},
        {"radiobuttonCheckedHover.png", 0xff208040},
        {"radiobuttonCheckedDefault.png", 0xff308040},
        {"radiobuttonUncheckedSelected.png", 0xff408040},
        {"radiobuttonUncheckedHover.png", 0xff508040},
        {"radiobuttonUncheckedDefault.png", 0xff608040},
    };
    for (const auto &indicator : indicators)
        ok &= solid(folder, indicator.name, 13, 13, indicator.colour);
    // Slider handles: horizontal 8 x 14, vertical 14 x 8, one colour per state word.
    const struct {
        const char *name;
        int width;
        int height;
        QRgb colour;
    } sliderHandles[] = {
        {"sliderHandleHorizontalNormal.png", 8, 14, 0xffa01010},
        {"sliderHandleHorizontalHover.png", 8, 14, 0xffa02010},
        {"sliderHandleHorizontalSelected.png", 8, 14, 0xffa03010},
        {"sliderHandleVerticalNormal.png", 14, 8, 0xff10a010},
        {"sliderHandleVerticalHover.png", 14, 8, 0xff10a020},
        {"sliderHandleVerticalSelected.png", 14, 8, 0xff10a030},
    };
    for (const auto &handle : sliderHandles)
        ok &= solid(folder, handle.name, handle.width, handle.height, handle.colour);

    // Scroll-bar arrows: transparent but for the top-left pixel, so that a picture stretched over
    // a line button shows where it went and leaves the button's own drawing visible.
    const struct {
        const char *name;
        QRgb colour;
    } scrollArrows[] = {
        {"scrollbarArrowRight.png", 0xffa0f001},
        {"scrollbarArrowLeft.png", 0xffa0f002},
        {"scrollbarArrowDown.png", 0xffa0f003},
        {"scrollbarArrowUp.png", 0xffa0f004},
    };
    for (const auto &scrollArrow : scrollArrows) {
        const QColor colour = QColor::fromRgba(scrollArrow.colour);
        ok &= savePicture(folder, scrollArrow.name, 4, 4,
            [colour](QPainter &p) { p.fillRect(0, 0, 1, 1, colour); }, false);
    }
    return ok;
}

}

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resource picture folder> <test skin picture folder>\n",
            argv[0]);
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    const QString testSkin = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(resources) || !QDir().mkpath(testSkin)) {
        std::fprintf(stderr, "cannot create the output folders\n");
        return 1;
    }
    const bool ok = helpButtonPictures(resources) & testSkinPictures(testSkin);
    return ok ? 0 : 1;
}
