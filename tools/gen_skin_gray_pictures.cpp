// Generator of the pictures of the default grey skin (resources/skin_gray/images/).
//
// Every picture is drawn from shapes only (no text, so no font of the machine enters) with the
// skin's own greys, and written as PNG; the output is the same on every run with the same Qt.
//
// Build and run from the project root:
//   g++ -std=c++17 -fPIC -o /tmp/gen_skin_gray_pictures tools/gen_skin_gray_pictures.cpp \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/gen_skin_gray_pictures resources/skin_gray/images

#include "picturefile.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// The greys of styles.xml's palette.
const QColor Border(0x2b, 0x2b, 0x2b);
const QColor BackgroundDark(0x3a, 0x3a, 0x3a);
const QColor Background(0x4a, 0x4a, 0x4a);
const QColor BackgroundLight(0x5a, 0x5a, 0x5a);
const QColor Hover(0x6a, 0x6a, 0x6a);
const QColor Pressed(0x33, 0x33, 0x33);
const QColor Text(0xdc, 0xdc, 0xdc);
const QColor Line(0xc8, 0xc8, 0xc8);

// Title-bar buttons: background and glyph pictures of one size, the glyph drawn over it.
const int ButtonSize = 18;
// Arrows of the tool box and roll-out items.
const int ArrowSize = 9;
// Arrows of the scroll-bar line buttons, drawn stretched over the whole button.
const int ScrollArrowSize = 16;


void buttonBackground(QPainter &painter, const QColor &fill, const QColor &border)
{
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, ButtonSize - 1, ButtonSize - 1), 3, 3);
}

QPen glyphPen()
{
    QPen pen(Text, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void arrow(QPainter &painter, const QPolygonF &triangle)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Text);
    painter.drawPolygon(triangle);
}

// Double arrows of docked title bars.
const int DoubleArrowWidth = 10;
const int DoubleArrowHeight = 8;

void doubleArrow(QPainter &painter, bool pointingLeft)
{
    painter.save();
    if (pointingLeft) {
        painter.translate(DoubleArrowWidth, 0);
        painter.scale(-1, 1);
    }
    QPen pen(Text, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double h = DoubleArrowHeight;
    for (const double x : {1.5, 5.5})
        painter.drawPolyline(QPolygonF({QPointF(x, 1), QPointF(x + 3, h / 2), QPointF(x, h - 1)}));
    painter.restore();
}

// Check boxes and radio buttons: 13 x 13, a box or a ring whose fill and rim follow the state
// ("Default", "Hover", "Selected"), with a tick or a dot when checked.
const int IndicatorSize = 13;

struct IndicatorLook
{
    const char *state;
    QColor fill;
    QColor rim;
};

const IndicatorLook IndicatorLooks[] = {
    {"Default", BackgroundDark, Border},
    {"Hover", Hover, Border},
    {"Selected", BackgroundDark, Line},
};

void checkBox(QPainter &painter, const IndicatorLook &look, bool checked)
{
    painter.setPen(QPen(look.rim, 1));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, IndicatorSize - 1, IndicatorSize - 1), 2, 2);
    if (checked) {
        QPen tick(Text, 1.8);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(3.2, 6.6), QPointF(5.6, 9), QPointF(9.8, 3.8)}));
    }
}

void radioButton(QPainter &painter, const IndicatorLook &look, bool checked)
{
    const QPointF centre(IndicatorSize / 2.0, IndicatorSize / 2.0);
    painter.setPen(QPen(look.rim, 1));
    painter.setBrush(look.fill);
    painter.drawEllipse(centre, IndicatorSize / 2.0 - 0.5, IndicatorSize / 2.0 - 0.5);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Text);
        painter.drawEllipse(centre, 2.5, 2.5);
    }
}

// The program's emblem: a slanted oval ring with a bright rim.
void emblem(QPainter &painter, const QPointF &centre, double width, double height, double ring)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(-20);
    QPainterPath ringPath;
    ringPath.addEllipse(QPointF(0, 0), width / 2, height / 2);
    ringPath.addEllipse(QPointF(0, 0), width / 2 - ring, height / 2 - ring);
    QLinearGradient fill(0, -height / 2, 0, height / 2);
    fill.setColorAt(0, QColor(0xf0, 0xf0, 0xf0));
    fill.setColorAt(1, QColor(0x9a, 0x9a, 0x9a));
    painter.setPen(QPen(Border, 1));
    painter.setBrush(fill);
    painter.drawPath(ringPath);
    painter.restore();
}

}

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    const int s = ButtonSize;
    ok &= savePicture(folder, "titleBarButtonNormal.png", s, s,
        [](QPainter &p) { buttonBackground(p, Background, Border); });
    ok &= savePicture(folder, "titleBarButtonHover.png", s, s,
        [](QPainter &p) { buttonBackground(p, Hover, Border); });
    ok &= savePicture(folder, "titleBarButtonPressed.png", s, s,
        [](QPainter &p) { buttonBackground(p, Pressed, QColor(0x20, 0x20, 0x20)); });
    ok &= savePicture(folder, "titleBarMinimize.png", s, s, [](QPainter &p) {
        p.setPen(glyphPen());
        p.drawLine(QPointF(5, 12.5), QPointF(13, 12.5));
    });
    ok &= savePicture(folder, "titleBarMaximize.png", s, s, [](QPainter &p) {
        p.setPen(glyphPen());
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 5, 8, 8));
    });
    ok &= savePicture(folder, "titleBarClose.png", s, s, [](QPainter &p) {
        p.setPen(glyphPen());
        p.drawLine(QPointF(5, 5), QPointF(13, 13));
        p.drawLine(QPointF(13, 5), QPointF(5, 13));
    });

    ok &= savePicture(folder, "titleBarHelp.png", s, s, [](QPainter &p) {
        // A question mark: an open hook over a short stem, and a dot.
        p.setPen(glyphPen());
        p.setBrush(Qt::NoBrush);
        QPainterPath hook;
        hook.moveTo(6.5, 7);
        hook.arcTo(QRectF(6.5, 4, 5, 5), 180, -270);
        hook.lineTo(9, 11);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawEllipse(QPointF(9, 13.8), 1, 1);
    });

    // The help dialog's history buttons: a filled triangle pointing back or forward.
    ok &= savePicture(folder, "backward.png", s, s, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(5, 9), QPointF(12, 4), QPointF(12, 14)}));
    });
    ok &= savePicture(folder, "forward.png", s, s, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(13, 9), QPointF(6, 4), QPointF(6, 14)}));
    });

    // The double arrows of docked title bars: two chevrons pointing away from the dock's edge.
    ok &= savePicture(folder, "doubleArrowRight.png", DoubleArrowWidth, DoubleArrowHeight,
        [](QPainter &p) { doubleArrow(p, false); });
    ok &= savePicture(folder, "doubleArrowLeft.png", DoubleArrowWidth, DoubleArrowHeight,
        [](QPainter &p) { doubleArrow(p, true); });

    const double a = ArrowSize;
    ok &= savePicture(folder, "arrowDown.png", ArrowSize, ArrowSize, [a](QPainter &p) {
        arrow(p, QPolygonF({QPointF(0.5, 2), QPointF(a - 0.5, 2), QPointF(a / 2, a - 2)}));
    });
    ok &= savePicture(folder, "arrowRight.png", ArrowSize, ArrowSize, [a](QPainter &p) {
        arrow(p, QPolygonF({QPointF(2, 0.5), QPointF(a - 2, a / 2), QPointF(2, a - 0.5)}));
    });
    ok &= savePicture(folder, "arrowLeft.png", ArrowSize, ArrowSize, [a](QPainter &p) {
        arrow(p, QPolygonF({QPointF(a - 2, 0.5), QPointF(2, a / 2), QPointF(a - 2, a - 0.5)}));
    });

    // Scroll-bar line buttons: the arrow is stretched over the whole button, so it keeps a margin.
    const int c = ScrollArrowSize;
    const double b = ScrollArrowSize;
    ok &= savePicture(folder, "scrollbarArrowRight.png", c, c, [b](QPainter &p) {
        arrow(p, QPolygonF({QPointF(5, 4), QPointF(b - 5, b / 2), QPointF(5, b - 4)}));
    });
    ok &= savePicture(folder, "scrollbarArrowLeft.png", c, c, [b](QPainter &p) {
        arrow(p, QPolygonF({QPointF(b - 5, 4), QPointF(5, b / 2), QPointF(b - 5, b - 4)}));
    });
    ok &= savePicture(folder, "scrollbarArrowDown.png", c, c, [b](QPainter &p) {
        arrow(p, QPolygonF({QPointF(4, 5), QPointF(b - 4, 5), QPointF(b / 2, b - 5)}));
    });
    ok &= savePicture(folder, "scrollbarArrowUp.png", c, c, [b](QPainter &p) {
        arrow(p, QPolygonF({QPointF(4, b - 5), QPointF(b - 4, b - 5), QPointF(b / 2, 5)}));
    });

    // Check boxes and radio buttons: "checkbox" / "radiobutton" + "Checked" or "Unchecked" +
    // the state word.
    for (const IndicatorLook &look : IndicatorLooks) {
        for (const bool checked : {true, false}) {
            const QString suffix = QLatin1String(checked ? "Checked" : "Unchecked")
                + QLatin1String(look.state) + QLatin1String(".png");
            ok &= savePicture(folder, QStringLiteral("checkbox") + suffix, IndicatorSize, IndicatorSize,
                [&](QPainter &p) { checkBox(p, look, checked); });
            ok &= savePicture(folder, QStringLiteral("radiobutton") + suffix, IndicatorSize,
                IndicatorSize, [&](QPainter &p) { radioButton(p, look, checked); });
        }
    }
    // The check mark of a checked menu entry under the mouse: the hover look.
    ok &= savePicture(folder, "checkboxCheckedHighlighted.png", IndicatorSize, IndicatorSize,
        [](QPainter &p) { checkBox(p, IndicatorLooks[1], true); });

    // Slider handles: a rounded block, 11 x 18 across a horizontal groove and 18 x 11 across a
    // vertical one; lighter under the mouse, with a bright rim when focused.
    const struct {
        const char *state;
        QColor fill;
        QColor rim;
    } handleLooks[] = {
        {"Normal", BackgroundLight, Border},
        {"Hover", Hover, Border},
        {"Selected", BackgroundLight, Line},
    };
    for (const auto &look : handleLooks) {
        for (const bool horizontal : {true, false}) {
            const int w = horizontal ? 11 : 18;
            const int h = horizontal ? 18 : 11;
            const QString name = QLatin1String(horizontal ? "sliderHandleHorizontal"
                                                          : "sliderHandleVertical")
                + QLatin1String(look.state) + QLatin1String(".png");
            ok &= savePicture(folder, name, w, h, [&](QPainter &p) {
                p.setPen(QPen(look.rim, 1));
                p.setBrush(look.fill);
                p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2.5, 2.5);
            });
        }
    }

    // The four-way cursor of splitter crossings: a white cross of arrows with a dark rim, 19 x 19,
    // centred so that its hot spot (the centre) is the pixel (9, 9).
    ok &= savePicture(folder, "cursorSizeAll.png", 19, 19, [](QPainter &p) {
        QPainterPath arrows;
        const QPointF c(9.5, 9.5);
        const QPointF tips[] = {{9.5, 1}, {18, 9.5}, {9.5, 18}, {1, 9.5}};
        for (const QPointF &tip : tips) {
            const QPointF along = (tip - c) / 8.5;
            const QPointF across(-along.y(), along.x());
            QPolygonF head;
            head << tip << tip - along * 4 + across * 3.5 << tip - along * 4 - across * 3.5;
            arrows.addPolygon(head);
            arrows.closeSubpath();
            QPolygonF shaft;
            shaft << c + across * 1.2 << tip - along * 4 + across * 1.2
                  << tip - along * 4 - across * 1.2 << c - across * 1.2;
            arrows.addPolygon(shaft);
            arrows.closeSubpath();
        }
        arrows.setFillRule(Qt::WindingFill);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
        p.setBrush(Qt::white);
        p.drawPath(arrows.simplified());
    });

    // The stand-in icon of tools without a picture of their own: a framed landscape (a sun over
    // two hills), as large as the left tool bar's icons.
    ok &= savePicture(folder, "previewpic.png", 32, 32, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        p.setBrush(BackgroundDark);
        p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(Line);
        p.drawEllipse(QPointF(21, 11), 2.5, 2.5);
        p.setBrush(Hover);
        p.drawPolygon(QPolygonF({QPointF(3, 27), QPointF(12, 14), QPointF(19, 24),
            QPointF(22, 20), QPointF(29, 27)}));
        p.setPen(QPen(Text, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2, 2);
    });

    ok &= savePicture(folder, "ovaldraMenubar.png", 22, 22,
        [](QPainter &p) { emblem(p, QPointF(11, 11), 19, 13, 3.5); });

    ok &= savePicture(folder, "splash.png", 480, 280, [](QPainter &p) {
        QLinearGradient background(0, 0, 0, 280);
        background.setColorAt(0, BackgroundLight);
        background.setColorAt(1, BackgroundDark);
        p.setPen(QPen(Border, 1));
        p.setBrush(background);
        p.drawRect(QRectF(0.5, 0.5, 479, 279));
        // A lighter band across the lower third, where the start-up messages would sit.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xff, 0xff, 0x14));
        p.drawRect(QRectF(1, 200, 478, 48));
        emblem(p, QPointF(240, 112), 200, 120, 26);
        p.setPen(QPen(Line, 1));
        p.drawLine(QPointF(1, 199.5), QPointF(479, 199.5));
    });

    return ok ? 0 : 1;
}
