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
#include "skingraypalette.h"

#include <QColor>
#include <QConicalGradient>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using namespace SkinGray;

// The button-state greys of styles.xml's palette besides the shared ones.
const QColor BackgroundLight(0x5a, 0x5a, 0x5a);
const QColor Hover(0x6a, 0x6a, 0x6a);
const QColor Pressed(0x33, 0x33, 0x33);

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
    return roundPen(Text, 1.6);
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

// Icons of the workspace panes' title-bar tools, 21 x 21.
const int PaneIconSize = 21;

QPen outlinePen(const QColor &colour, double width = 1.2)
{
    return roundPen(colour, width);
}

// The corners of an isometric cube filling the icon: the top face (back, right, front, left),
// and the bottom corners below left, front and right.
const QPointF CubeBack(10.5, 2.5);
const QPointF CubeRight(18.5, 6.5);
const QPointF CubeFront(10.5, 10.5);
const QPointF CubeLeft(2.5, 6.5);
const QPointF CubeBottomLeft(2.5, 14.5);
const QPointF CubeBottomFront(10.5, 18.5);
const QPointF CubeBottomRight(18.5, 14.5);

// A cube with the three visible faces filled (NoBrush colours leave a face open) and its edges
// drawn when edges is valid.
void cube(
    QPainter &p, const QColor &top, const QColor &left, const QColor &right, const QColor &edges)
{
    const QPolygonF topFace({CubeBack, CubeRight, CubeFront, CubeLeft});
    const QPolygonF leftFace({CubeLeft, CubeFront, CubeBottomFront, CubeBottomLeft});
    const QPolygonF rightFace({CubeFront, CubeRight, CubeBottomRight, CubeBottomFront});
    p.setPen(Qt::NoPen);
    for (const auto &face :
        {qMakePair(topFace, top), qMakePair(leftFace, left), qMakePair(rightFace, right)}) {
        if (face.second.isValid()) {
            p.setBrush(face.second);
            p.drawPolygon(face.first);
        }
    }
    if (edges.isValid()) {
        p.setPen(outlinePen(edges, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF(
            {CubeBack, CubeRight, CubeBottomRight, CubeBottomFront, CubeBottomLeft, CubeLeft}));
        p.drawPolyline(QPolygonF({CubeLeft, CubeFront, CubeRight}));
        p.drawLine(CubeFront, CubeBottomFront);
    }
}

// A sphere lit from the upper left.
void sphere(QPainter &p, const QPointF &centre, double radius)
{
    QRadialGradient shade(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
    shade.setColorAt(0, Text);
    shade.setColorAt(0.6, Hover);
    shade.setColorAt(1, BackgroundDark);
    p.setPen(outlinePen(Border, 1));
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
}

// A page with text lines.
void page(QPainter &p)
{
    p.setPen(outlinePen(Border, 1));
    p.setBrush(Line);
    p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(13.5, 2.5), QPointF(16.5, 5.5),
        QPointF(16.5, 18.5), QPointF(4.5, 18.5)}));
    p.setPen(outlinePen(BackgroundDark, 1));
    for (const double y : {6.5, 9.5, 12.5, 15.5})
        p.drawLine(QPointF(6.5, y), QPointF(14.5, y));
}

// A magnifying glass; the lens is left for the caller's mark at (8, 8).
void magnifier(QPainter &p)
{
    p.setPen(outlinePen(Text, 3));
    p.drawLine(QPointF(13, 13), QPointF(18.5, 18.5));
    p.setPen(outlinePen(Text, 1.6));
    p.setBrush(BackgroundDark);
    p.drawEllipse(QPointF(8, 8), 6, 6);
}

// The render window's own tools: 21 x 21 icons like the panes' (render sequence, remove image).
bool renderWindowIcons(const QString &folder)
{
    const int n = PaneIconSize;
    bool ok = true;
    // Three frames stacked back to front, a lit sphere on the front one: render a sequence.
    ok &= savePicture(folder, "saveSequence.png", n, n, [](QPainter &p) {
        for (const double offset : {8.0, 5.0}) {
            p.setPen(outlinePen(Line, 1));
            p.setBrush(BackgroundDark);
            p.drawRect(QRectF(offset - 0.5, 10.5 - offset, 10, 10));
        }
        p.setPen(outlinePen(Text, 1));
        p.setBrush(Background);
        p.drawRect(QRectF(2.5, 8.5, 10, 10));
        sphere(p, QPointF(7.5, 13.5), 3.5);
    });
    // A red cross: remove the image.
    ok &= savePicture(folder, "renderDelete.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(QColor(0xd0, 0x50, 0x40), 2.6));
        p.drawLine(QPointF(5, 5), QPointF(16, 16));
        p.drawLine(QPointF(16, 5), QPointF(5, 16));
    });
    return ok;
}

bool paneToolIcons(const QString &folder)
{
    const int n = PaneIconSize;
    bool ok = true;
    const QColor none;

    // A floppy disk.
    ok &= savePicture(folder, "saveImage.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(Border, 1));
        p.setBrush(Line);
        p.drawPolygon(QPolygonF({QPointF(2.5, 2.5), QPointF(16, 2.5), QPointF(18.5, 5),
            QPointF(18.5, 18.5), QPointF(2.5, 18.5)}));
        p.setBrush(BackgroundDark);
        p.drawRect(QRectF(5.5, 2.5, 9, 5));
        p.setBrush(Text);
        p.drawRect(QRectF(5.5, 11.5, 10, 7));
    });
    // A lit sphere: render.
    ok &= savePicture(
        folder, "render.png", n, n, [](QPainter &p) { sphere(p, QPointF(10.5, 10.5), 8); });
    // A sphere crossed out: cancel the render.
    ok &= savePicture(folder, "cancelrender.png", n, n, [](QPainter &p) {
        sphere(p, QPointF(10.5, 10.5), 8);
        p.setPen(outlinePen(QColor(0xd0, 0x50, 0x40), 2.6));
        p.drawLine(QPointF(5, 5), QPointF(16, 16));
        p.drawLine(QPointF(16, 5), QPointF(5, 16));
    });
    // Three overlapping discs in red, green and blue.
    ok &= savePicture(folder, "rgbChannel.png", n, n, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setBrush(QColor(0xc0, 0x30, 0x30));
        p.drawEllipse(QPointF(10.5, 7.5), 5.5, 5.5);
        p.setBrush(QColor(0x30, 0xb0, 0x30));
        p.drawEllipse(QPointF(7.5, 13), 5.5, 5.5);
        p.setBrush(QColor(0x30, 0x50, 0xd0));
        p.drawEllipse(QPointF(13.5, 13), 5.5, 5.5);
    });
    // A checkerboard fading from opaque to clear.
    ok &= savePicture(folder, "alphaChannel.png", n, n, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                p.setBrush((row + column) % 2 ? Text : Hover);
                p.drawRect(QRectF(2.5 + column * 4, 2.5 + row * 4, 4, 4));
            }
        }
        p.setPen(outlinePen(Border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 16, 16));
    });
    // A page of text lines.
    ok &= savePicture(folder, "textlog.png", n, n, [](QPainter &p) { page(p); });
    // A page with a warning sign over its corner.
    ok &= savePicture(folder, "texterror.png", n, n, [](QPainter &p) {
        page(p);
        p.setPen(outlinePen(Border, 1));
        p.setBrush(QColor(0xd0, 0x50, 0x40));
        p.drawEllipse(QPointF(14.5, 14.5), 5, 5);
        p.setPen(outlinePen(Text, 1.8));
        p.drawLine(QPointF(14.5, 11.8), QPointF(14.5, 15));
        p.drawPoint(QPointF(14.5, 17.3));
    });
    // A circular arrow: back to the start.
    ok &= savePicture(folder, "ResetTransformsIcon.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(Text, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3.5, 3.5, 14, 14), 100 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(13.5, 3.6), QPointF(9, 6.7)}));
    });
    // A disc with an "i" drawn from a dot and a bar.
    ok &= savePicture(folder, "info.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(Border, 1));
        p.setBrush(QColor(0x40, 0x70, 0xb0));
        p.drawEllipse(QPointF(10.5, 10.5), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawEllipse(QPointF(10.5, 6.5), 1.4, 1.4);
        p.drawRect(QRectF(9.5, 9, 2, 6.5));
    });
    // A light bulb.
    ok &= savePicture(folder, "sceneLightsOnOff.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(Border, 1));
        p.setBrush(QColor(0xe8, 0xd8, 0x80));
        p.drawEllipse(QPointF(10.5, 8), 6, 6);
        p.setBrush(Line);
        p.drawRect(QRectF(8, 13.5, 5, 5));
        p.setPen(outlinePen(BackgroundDark, 1));
        p.drawLine(QPointF(8, 16), QPointF(13, 16));
    });
    // A grid of three by three cells.
    ok &= savePicture(folder, "gridOnOff.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(Text, 1));
        for (const double v : {2.5, 7.83, 13.17, 18.5}) {
            p.drawLine(QPointF(v, 2.5), QPointF(v, 18.5));
            p.drawLine(QPointF(2.5, v), QPointF(18.5, v));
        }
    });
    // Two faces: the front-facing one drawn, the back-facing one only a dashed outline.
    ok &= savePicture(folder, "backfaceCullingOnOff.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(Text, 1));
        p.setBrush(Hover);
        p.drawPolygon(QPolygonF({QPointF(1.5, 17.5), QPointF(6, 3.5), QPointF(10.5, 17.5)}));
        QPen dash = outlinePen(Line, 1);
        dash.setDashPattern({1.5, 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(10.5, 3.5), QPointF(19.5, 3.5), QPointF(15, 17.5)}));
    });
    // A framed landscape: the background picture.
    ok &= savePicture(folder, "backgroundOnOff.png", n, n, [](QPainter &p) {
        p.setPen(outlinePen(Border, 1));
        p.setBrush(QColor(0x50, 0x68, 0x88));
        p.drawRect(QRectF(1.5, 3.5, 18, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xd8, 0x80));
        p.drawEllipse(QPointF(14.5, 7.5), 2, 2);
        p.setBrush(Hover);
        p.drawPolygon(QPolygonF({QPointF(2, 17), QPointF(8, 9), QPointF(12.5, 14.5),
            QPointF(14.5, 12), QPointF(19, 17)}));
    });
    // The six shading modes, each on the same cube (or sphere for the smooth ones).
    ok &= savePicture(folder, "wireframe.png", n, n, [none](QPainter &p) {
        p.setPen(outlinePen(Hover, 1));
        const QPointF hiddenCorner = CubeBack + QPointF(0, 8);
        p.drawLine(CubeBack, hiddenCorner);
        p.drawLine(CubeBottomLeft, hiddenCorner);
        p.drawLine(hiddenCorner, CubeBottomRight);
        cube(p, none, none, none, Text);
    });
    ok &= savePicture(folder, "flatShadedShadedWireframe.png", n, n,
        [](QPainter &p) { cube(p, Line, Hover, Background, Border); });
    ok &= savePicture(folder, "flatShaded.png", n, n,
        [none](QPainter &p) { cube(p, Line, Hover, Background, none); });
    ok &= savePicture(folder, "smoothShadedColor.png", n, n, [](QPainter &p) {
        QRadialGradient shade(QPointF(7, 7), 13);
        shade.setColorAt(0, QColor(0xf0, 0xa0, 0x80));
        shade.setColorAt(1, QColor(0x80, 0x30, 0x20));
        p.setPen(outlinePen(Border, 1));
        p.setBrush(shade);
        p.drawEllipse(QPointF(10.5, 10.5), 8, 8);
    });
    ok &= savePicture(folder, "smoothShadedWireframe.png", n, n, [](QPainter &p) {
        sphere(p, QPointF(10.5, 10.5), 8);
        p.setPen(outlinePen(Border, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10.5, 10.5), 4, 8);
        p.drawEllipse(QPointF(10.5, 10.5), 8, 3);
        p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 18.5));
    });
    ok &= savePicture(folder, "texturesOnOff.png", n, n, [](QPainter &p) {
        cube(p, Line, Hover, Background, QColor());
        // A checker pattern on the top face, drawn in the face's own coordinates.
        p.save();
        // (u, v) in 0..4 onto the top face: u along back-right, v along back-left.
        p.setTransform(QTransform(2.0, 1.0, -2.0, 1.0, 10.5, 2.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x60, 0x40));
        for (int u = 0; u < 4; ++u) {
            for (int v = 0; v < 4; ++v) {
                if ((u + v) % 2 == 0)
                    p.drawRect(QRectF(u, v, 1, 1));
            }
        }
        p.restore();
        p.setPen(outlinePen(Border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF(
            {CubeBack, CubeRight, CubeBottomRight, CubeBottomFront, CubeBottomLeft, CubeLeft}));
    });
    // Zoom to the selection: a small framed box in the lens.
    ok &= savePicture(folder, "zoomSelected.png", n, n, [](QPainter &p) {
        magnifier(p);
        p.setPen(outlinePen(QColor(0xe8, 0xa0, 0x40), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5.5, 5.5, 5, 5));
    });
    // Zoom to everything: four corner brackets in the lens.
    ok &= savePicture(folder, "zoomAll.png", n, n, [](QPainter &p) {
        magnifier(p);
        p.setPen(outlinePen(Text, 1.1));
        p.setBrush(Qt::NoBrush);
        const double a = 4.5;
        const double b = 11.5;
        for (const auto &corner : {QPointF(a, a), QPointF(b, a), QPointF(a, b), QPointF(b, b)}) {
            const double dx = corner.x() == a ? 2 : -2;
            const double dy = corner.y() == a ? 2 : -2;
            p.drawPolyline(QPolygonF({corner + QPointF(0, dy), corner, corner + QPointF(dx, 0)}));
        }
    });
    return ok;
}

// The node pictures of the node-graph view. The switches are small triangles: pointing down
// while the part they fold is shown, pointing right while it is folded away (9 x 9 and 9 x 11 in
// the title bar; 11 x 13 for the folded preview in the bottom strip). Terminal markers are 10 x 10
// rings: open while free, lit while a dragged connection would end there, filled while connected.
// The connection indicators of the bottom strip are 10 x 12 lamps, dark when no terminal of their
// side is connected and lit when one is.
const int NodeMarkerSize = 10;
const QColor NodeLit(0xe8, 0xb8, 0x4a);

void nodeMarker(QPainter &p, const QColor &fill, const QColor &rim)
{
    p.setPen(QPen(rim, 1.2));
    p.setBrush(fill);
    p.drawEllipse(QPointF(NodeMarkerSize / 2.0, NodeMarkerSize / 2.0), 3.8, 3.8);
}

void nodeLamp(QPainter &p, bool on)
{
    const QPointF centre(5, 6);
    p.setPen(QPen(Border, 1));
    p.setBrush(BackgroundDark);
    p.drawEllipse(centre, 4.2, 4.2);
    p.setPen(Qt::NoPen);
    if (on) {
        QRadialGradient glow(centre - QPointF(1, 1), 4);
        glow.setColorAt(0, Qt::white);
        glow.setColorAt(1, NodeLit);
        p.setBrush(glow);
    } else {
        p.setBrush(Background);
    }
    p.drawEllipse(centre, 3, 3);
}

bool nodePictures(const QString &folder)
{
    bool ok = true;
    ok &= savePicture(folder, "nodeTerminalsExpanded.png", 9, 9, [](QPainter &p) {
        arrow(p, QPolygonF({QPointF(0.5, 2), QPointF(8.5, 2), QPointF(4.5, 7.5)}));
    });
    ok &= savePicture(folder, "nodeTerminalsNotExpanded.png", 9, 11, [](QPainter &p) {
        arrow(p, QPolygonF({QPointF(2, 1.5), QPointF(7.5, 5.5), QPointF(2, 9.5)}));
    });
    ok &= savePicture(folder, "nodePreviewNotExpanded.png", 11, 13, [](QPainter &p) {
        arrow(p, QPolygonF({QPointF(2.5, 2), QPointF(9.5, 6.5), QPointF(2.5, 11)}));
    });
    const int m = NodeMarkerSize;
    ok &= savePicture(folder, "nodeTerminalNotConnected.png", m, m,
        [](QPainter &p) { nodeMarker(p, BackgroundDark, Line); });
    ok &= savePicture(folder, "nodeTerminalTempConnected.png", m, m,
        [](QPainter &p) { nodeMarker(p, NodeLit, Text); });
    ok &= savePicture(folder, "nodeTerminalConnected.png", m, m,
        [](QPainter &p) { nodeMarker(p, Line, Text); });
    ok &= savePicture(folder, "nodeConnectionIndicatorOff.png", 10, 12,
        [](QPainter &p) { nodeLamp(p, false); });
    ok &= savePicture(folder, "nodeConnectionIndicatorOn.png", 10, 12,
        [](QPainter &p) { nodeLamp(p, true); });
    return ok;
}

// The scene views' selection cursors, 32 x 32: a white arrow with a dark rim whose tip is the
// hot spot (0, 0), the select mode's mark below right of it (a frame, a brush disc or a lasso
// loop) and, when the selection adds or subtracts, a "+" or "-" above right.
enum class SelectCursorMark { Rectangle, Brush, Lasso };
const QColor CursorRim(0x20, 0x20, 0x20);

// Draws path white over a wider dark line, so it shows on light and dark views alike.
void rimmedStroke(QPainter &p, const QPainterPath &path, double width = 1.2)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(CursorRim, width + 2));
    p.drawPath(path);
    p.setPen(roundPen(Qt::white, width));
    p.drawPath(path);
}

void selectCursor(QPainter &p, SelectCursorMark mark, int sign)
{
    QPolygonF arrow;
    arrow << QPointF(0.5, 0.5) << QPointF(0.5, 14) << QPointF(4, 10.5) << QPointF(7, 16.5)
          << QPointF(9.5, 15.5) << QPointF(6.5, 9.5) << QPointF(11.5, 9.5);
    p.setPen(QPen(CursorRim, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);

    QPainterPath path;
    switch (mark) {
    case SelectCursorMark::Rectangle: {
        // A dashed frame: dark under white dashes.
        const QRectF frame(13.5, 15.5, 16, 13);
        p.setPen(QPen(CursorRim, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
        QPen dash(Qt::white, 1);
        dash.setDashPattern({2, 2});
        p.setPen(dash);
        p.drawRect(frame);
        break;
    }
    case SelectCursorMark::Brush:
        // The brush's reach as a ring round a solid dot.
        path.addEllipse(QPointF(21.5, 22.5), 7.5, 7.5);
        rimmedStroke(p, path);
        p.setPen(QPen(CursorRim, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(21.5, 22.5), 2.5, 2.5);
        break;
    case SelectCursorMark::Lasso:
        // A loose loop whose rope trails off to the lower left.
        path.moveTo(17, 27);
        path.cubicTo(11, 24, 13, 15, 21, 15);
        path.cubicTo(28, 15, 31, 20, 28, 24);
        path.cubicTo(26, 27, 20, 27.5, 17, 25.5);
        path.quadTo(15, 28.5, 13, 30.5);
        rimmedStroke(p, path);
        break;
    }

    if (sign != 0) {
        QPainterPath glyph;
        glyph.moveTo(22.5, 5.5);
        glyph.lineTo(29.5, 5.5);
        if (sign > 0) {
            glyph.moveTo(26, 2);
            glyph.lineTo(26, 9);
        }
        rimmedStroke(p, glyph, 1.8);
    }
}

// The transform cursors: a double arrow through the centre at angle degrees (0 is left-right).
void doubleArrowCursor(QPainter &p, double angle)
{
    QPainterPath path;
    path.moveTo(-9, 0);
    path.lineTo(9, 0);
    path.moveTo(-5, -4);
    path.lineTo(-9, 0);
    path.lineTo(-5, 4);
    path.moveTo(5, -4);
    path.lineTo(9, 0);
    path.lineTo(5, 4);
    rimmedStroke(p, QTransform().translate(12, 12).rotate(angle).map(path), 1.4);
}

// A quarter arc with an arrow head at each end, bulging towards angle degrees (0 is up).
void rotateCursor(QPainter &p, double angle)
{
    QPainterPath path;
    path.moveTo(-7, 3);
    path.quadTo(0, -8, 7, 3);
    path.moveTo(-8, -1);
    path.lineTo(-7, 3);
    path.lineTo(-3, 2);
    path.moveTo(8, -1);
    path.lineTo(7, 3);
    path.lineTo(3, 2);
    rimmedStroke(p, QTransform().translate(12, 12).rotate(angle).map(path), 1.4);
}

// A cross hair with an optional mark at its lower right: -1 a minus, 2 two overlapping squares.
void selectionCrossCursor(QPainter &p, int mark)
{
    QPainterPath path;
    path.moveTo(12, 3);
    path.lineTo(12, 21);
    path.moveTo(3, 12);
    path.lineTo(21, 12);
    rimmedStroke(p, path, 1.2);
    QPainterPath glyph;
    if (mark == -1) {
        glyph.moveTo(16, 19);
        glyph.lineTo(22, 19);
    } else if (mark == 2) {
        glyph.addRect(14.5, 14.5, 5, 5);
        glyph.addRect(17.5, 17.5, 5, 5);
    }
    rimmedStroke(p, glyph, 1.2);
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

} // namespace

// The animation timeline: the pictures of the frame ruler's scroll bar (a groove tiled along the
// track, a handle of two caps round a tiled middle) and the icons of the panel's buttons.
const QColor KeyMarker(0xe8, 0xc0, 0x40);
const QColor Record(0xd0, 0x50, 0x40);
// The ruler's track is 12 pixels high, the handle 10; the panel's tool-button icons are 16 x 16.
const int TrackHeight = 12;
const int HandleHeight = 10;
const int TimelineIconSize = 16;

// The handle's body across its height: a dark rim above and below, a light line under the top
// rim, a gradient between.
void handleBody(QPainter &p, const QRectF &rectangle)
{
    QLinearGradient shade(0, 2, 0, HandleHeight - 1);
    shade.setColorAt(0, Hover);
    shade.setColorAt(1, Background);
    p.fillRect(QRectF(rectangle.left(), 2, rectangle.width(), HandleHeight - 3), shade);
    p.fillRect(QRectF(rectangle.left(), 1, rectangle.width(), 1), Hover.lighter(125));
    p.fillRect(QRectF(rectangle.left(), 0, rectangle.width(), 1), Border);
    p.fillRect(QRectF(rectangle.left(), HandleHeight - 1, rectangle.width(), 1), Border);
}

// A handle cap, 6 pixels wide: the body with a rounded outer end and a grip line; the right cap
// is the left one mirrored.
void handleCap(QPainter &p, bool right)
{
    const double w = 6;
    if (right) {
        p.translate(w, 0);
        p.scale(-1, 1);
    }
    // The rounded rectangle runs on past the picture's edge, so only its outer end shows.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w + 4, HandleHeight), 3, 3);
    p.setClipPath(outline);
    handleBody(p, QRectF(0, 0, w, HandleHeight));
    p.setPen(QPen(Border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, w + 4, HandleHeight - 1), 2.5, 2.5);
    p.setClipping(false);
    p.setPen(QPen(Text, 1));
    p.drawLine(QPointF(3.5, 3), QPointF(3.5, HandleHeight - 3));
}

// A keyframe: a diamond round centre.
void keyDiamond(QPainter &p, const QPointF &centre, double radius)
{
    p.setPen(QPen(Border, 1));
    p.setBrush(KeyMarker);
    p.drawPolygon(QPolygonF({centre + QPointF(0, -radius), centre + QPointF(radius, 0),
        centre + QPointF(0, radius), centre + QPointF(-radius, 0)}));
}

// A solid triangle pointing left or right, its tip at tipX, centred on y = 8.
void playTriangle(QPainter &p, double tipX, bool pointingLeft, double length = 6)
{
    const double back = pointingLeft ? tipX + length : tipX - length;
    p.setPen(Qt::NoPen);
    p.setBrush(Text);
    p.drawPolygon(QPolygonF({QPointF(tipX, 8), QPointF(back, 3), QPointF(back, 13)}));
}

// An arrow head at tip pointing along direction (a unit vector).
void arrowHead(QPainter &p, const QPointF &tip, const QPointF &direction)
{
    const QPointF across(-direction.y(), direction.x());
    p.setPen(Qt::NoPen);
    p.setBrush(Text);
    p.drawPolygon(
        QPolygonF({tip, tip - direction * 4 + across * 3, tip - direction * 4 - across * 3}));
}

bool timelinePictures(const QString &folder)
{
    bool ok = true;
    // The groove: a dark top edge, the dark body, a lighter bottom edge; every column alike, so
    // that any piece of it tiles.
    ok &= savePicture(
        folder, "timelineMovebarBackground.png", 8, TrackHeight,
        [](QPainter &p) {
            p.fillRect(QRect(0, 0, 8, TrackHeight), BackgroundDark.darker(115));
            p.fillRect(QRect(0, 0, 8, 1), Border);
            p.fillRect(QRect(0, TrackHeight - 1, 8, 1), Background);
        },
        false);
    ok &= savePicture(
        folder, "timelineMovebar.png", 4, HandleHeight,
        [](QPainter &p) { handleBody(p, QRectF(0, 0, 4, HandleHeight)); }, false);
    ok &= savePicture(folder, "timelineLeftScalebar.png", 6, HandleHeight,
        [](QPainter &p) { handleCap(p, false); });
    ok &= savePicture(folder, "timelineRightScalebar.png", 6, HandleHeight,
        [](QPainter &p) { handleCap(p, true); });

    const int n = TimelineIconSize;
    // Auto animation: a record dot.
    ok &= savePicture(folder, "timelineAutoAnimation.png", n, n, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        p.setBrush(Record);
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    });
    // Add and remove a keyframe: a key with a plus or a minus beside it.
    for (const bool add : {true, false}) {
        ok &= savePicture(folder, add ? "timelineAddKeyframe.png" : "timelineRemoveKeyframe.png", n,
            n, [add](QPainter &p) {
                keyDiamond(p, QPointF(6.5, 9.5), 5);
                p.setPen(roundPen(Text, 1.8));
                p.drawLine(QPointF(10.5, 4), QPointF(15, 4));
                if (add)
                    p.drawLine(QPointF(12.75, 1.75), QPointF(12.75, 6.25));
            });
    }
    // The animation's length: a stopwatch, as large as the label that shows it.
    ok &= savePicture(folder, "timelineDuration.png", 21, 21, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        p.setBrush(Text);
        p.drawRect(QRectF(8.5, 1.5, 4, 2));
        p.setPen(roundPen(Text, 1.4));
        p.setBrush(BackgroundDark);
        p.drawEllipse(QPointF(10.5, 11.5), 7, 7);
        p.setPen(roundPen(Text, 1.2));
        p.drawLine(QPointF(10.5, 11.5), QPointF(10.5, 7));
        p.drawLine(QPointF(10.5, 11.5), QPointF(13.5, 13));
    });
    // Go to the first and the last frame: a bar and a triangle pointing at it.
    ok &= savePicture(folder, "timelineGotoStart.png", n, n, [](QPainter &p) {
        p.fillRect(QRectF(3, 3, 2, 10), Text);
        playTriangle(p, 5, true, 7);
    });
    ok &= savePicture(folder, "timelineGotoEnd.png", n, n, [](QPainter &p) {
        p.fillRect(QRectF(11, 3, 2, 10), Text);
        playTriangle(p, 11, false, 7);
    });
    // Go to the previous and the next keyframe: a triangle pointing at a key.
    ok &= savePicture(folder, "timelineGotoPrevKey.png", n, n, [](QPainter &p) {
        keyDiamond(p, QPointF(5, 8), 4);
        playTriangle(p, 9.5, true, 5);
    });
    ok &= savePicture(folder, "timelineGotoNextKey.png", n, n, [](QPainter &p) {
        keyDiamond(p, QPointF(11, 8), 4);
        playTriangle(p, 6.5, false, 5);
    });
    // Play backward, stop, play forward.
    ok &= savePicture(
        folder, "timelinePlayBackward.png", n, n, [](QPainter &p) { playTriangle(p, 4, true, 8); });
    ok &= savePicture(folder, "timelineStop.png", n, n,
        [](QPainter &p) { p.fillRect(QRectF(4, 4, 8, 8), Text); });
    ok &= savePicture(folder, "timelinePlayForward.png", n, n,
        [](QPainter &p) { playTriangle(p, 12, false, 8); });
    // The play modes: round and round, back and forth, once to the end.
    ok &= savePicture(folder, "timelinePlayLoop.png", n, n, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
        arrowHead(p, QPointF(11.5, 2.5), QPointF(1, 0));
    });
    ok &= savePicture(folder, "timelinePlayPingPong.png", n, n, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.6));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        arrowHead(p, QPointF(1.5, 8), QPointF(-1, 0));
        arrowHead(p, QPointF(14.5, 8), QPointF(1, 0));
    });
    ok &= savePicture(folder, "timelinePlayOnce.png", n, n, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawEllipse(QPointF(3, 8), 1.6, 1.6);
        p.setPen(roundPen(Text, 1.6));
        p.drawLine(QPointF(5.5, 8), QPointF(11, 8));
        arrowHead(p, QPointF(14.5, 8), QPointF(1, 0));
    });
    return ok;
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
            ok &= savePicture(folder, QStringLiteral("checkbox") + suffix, IndicatorSize,
                IndicatorSize, [&](QPainter &p) { checkBox(p, look, checked); });
            ok &= savePicture(folder, QStringLiteral("radiobutton") + suffix, IndicatorSize,
                IndicatorSize, [&](QPainter &p) { radioButton(p, look, checked); });
        }
    }
    // The check mark of a checked menu entry under the mouse: the hover look.
    ok &= savePicture(folder, "checkboxCheckedHighlighted.png", IndicatorSize, IndicatorSize,
        [](QPainter &p) { checkBox(p, IndicatorLooks[1], true); });

    // Slider handles: a rounded block, 11 x 18 across a horizontal groove and 18 x 11 across a
    // vertical one; lighter under the mouse, with a bright rim when focused.
    const struct
    {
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
            const QString name
                = QLatin1String(horizontal ? "sliderHandleHorizontal" : "sliderHandleVertical")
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

    // The cursor of a scene view choosing its viewport-render area: a white arrow with a dark rim
    // whose tip is the hot spot (0, 0), beside a dashed frame, 24 x 24.
    ok &= savePicture(folder, "sceneViewCursorRenderRect.png", 24, 24, [](QPainter &p) {
        QPolygonF arrow;
        arrow << QPointF(0.5, 0.5) << QPointF(0.5, 12) << QPointF(3.5, 9) << QPointF(6, 14)
              << QPointF(8, 13) << QPointF(5.5, 8) << QPointF(9.5, 8);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
        QPen dash(Qt::white, 1, Qt::DashLine);
        dash.setDashPattern({2, 2});
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(11.5, 11.5, 11, 11));
        p.setPen(dash);
        p.drawRect(QRectF(11.5, 11.5, 11, 11));
    });

    // The selection cursors of the scene views, for each select mode plain, adding and
    // subtracting: "sceneViewCursor" + "Rect", "Brush" or "Lasso" + "Select" + "", "Add" or "Sub".
    const struct
    {
        const char *name;
        SelectCursorMark mark;
    } selectCursors[] = {
        {"Rect", SelectCursorMark::Rectangle},
        {"Brush", SelectCursorMark::Brush},
        {"Lasso", SelectCursorMark::Lasso},
    };
    const struct
    {
        const char *suffix;
        int sign;
    } selectCursorSigns[] = {{"", 0}, {"Add", 1}, {"Sub", -1}};
    for (const auto &cursor : selectCursors) {
        for (const auto &sign : selectCursorSigns) {
            const QString name = QLatin1String("sceneViewCursor") + QLatin1String(cursor.name)
                + QLatin1String("Select") + QLatin1String(sign.suffix) + QLatin1String(".png");
            ok &= savePicture(folder, name, 32, 32,
                [&](QPainter &p) { selectCursor(p, cursor.mark, sign.sign); });
        }
    }

    // The transform and selection cursors of the paint editor's canvas, 24 x 24, centred.
    ok &= savePicture(folder, "cursor_transform_default.png", 24, 24, [](QPainter &p) {
        QPainterPath path;
        path.addRect(QRectF(6.5, 6.5, 11, 11));
        rimmedStroke(p, path, 1.2);
        QPainterPath dot;
        dot.addEllipse(QPointF(12, 12), 1.2, 1.2);
        rimmedStroke(p, dot, 1.0);
    });
    const struct
    {
        const char *name;
        double angle;
    } doubleArrows[] = {
        {"transform_top_left.png", 45},     {"transform_top_right.png", -45},
        {"transform_bottom_right.png", 45}, {"transform_bottom_left.png", -45},
        {"transform_top_bottom.png", 90},   {"transform_left_right.png", 0},
    };
    for (const auto &cursor : doubleArrows)
        ok &= savePicture(folder, QLatin1String(cursor.name), 24, 24,
            [&](QPainter &p) { doubleArrowCursor(p, cursor.angle); });
    const struct
    {
        const char *name;
        double angle;
    } rotations[] = {
        {"transform_rotate_top_left.png", -45},     {"transform_rotate_top_right.png", 45},
        {"transform_rotate_bottom_right.png", 135}, {"transform_rotate_bottom_left.png", -135},
        {"transform_rotate_top.png", 0},            {"transform_rotate_right.png", 90},
        {"transform_rotate_bottom.png", 180},       {"transform_rotate_left.png", -90},
    };
    for (const auto &cursor : rotations)
        ok &= savePicture(folder, QLatin1String(cursor.name), 24, 24,
            [&](QPainter &p) { rotateCursor(p, cursor.angle); });
    ok &= savePicture(folder, "cursor_transform_move.png", 24, 24, [](QPainter &p) {
        doubleArrowCursor(p, 0);
        doubleArrowCursor(p, 90);
    });
    ok &= savePicture(folder, "cursor_transform_center.png", 24, 24, [](QPainter &p) {
        QPainterPath ring;
        ring.addEllipse(QPointF(12, 12), 6, 6);
        rimmedStroke(p, ring, 1.2);
        selectionCrossCursor(p, 0);
    });
    ok &= savePicture(folder, "cursor_selection_remove.png", 24, 24,
        [](QPainter &p) { selectionCrossCursor(p, -1); });
    ok &= savePicture(folder, "cursor_selection_intersect.png", 24, 24,
        [](QPainter &p) { selectionCrossCursor(p, 2); });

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
        p.drawPolygon(QPolygonF(
            {QPointF(3, 27), QPointF(12, 14), QPointF(19, 24), QPointF(22, 20), QPointF(29, 27)}));
        p.setPen(QPen(Text, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2, 2);
    });

    // The workspace panes' title-bar tools: 21 x 21 icons (render, save, layers, text log, shell,
    // the viewport's display switches, shading modes and zoom).
    ok &= paneToolIcons(folder);
    ok &= renderWindowIcons(folder);
    ok &= timelinePictures(folder);
    ok &= nodePictures(folder);

    // The paint editor's canvas under a document's transparent pixels: a grey checker of 8 x 8
    // cells, tiled from the canvas's corner.
    ok &= savePicture(folder, "paintCanvasBackground.png", 16, 16, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 16, 16), QColor(0xcc, 0xcc, 0xcc));
        p.fillRect(QRect(8, 0, 8, 8), QColor(0x99, 0x99, 0x99));
        p.fillRect(QRect(0, 8, 8, 8), QColor(0x99, 0x99, 0x99));
    }, false);

    // The paint editor's tool settings: the settings button's icon (three sliders) and the
    // popup's dock action, undock (an arrow leaving a frame) and dock back (an arrow into it).
    ok &= savePicture(folder, "paintSettingsIcon.png", 24, 24, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.6));
        for (int row = 0; row < 3; ++row) {
            const double y = 6.5 + row * 5.5;
            p.drawLine(QPointF(4, y), QPointF(20, y));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawEllipse(QPointF(8, 6.5), 2.2, 2.2);
        p.drawEllipse(QPointF(15, 12), 2.2, 2.2);
        p.drawEllipse(QPointF(10, 17.5), 2.2, 2.2);
    });
    const auto dockPicture = [](bool out) {
        return [out](QPainter &p) {
            p.setPen(roundPen(Text, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3.5, 7.5, 10, 10));
            const QPointF inner(9, 12);
            const QPointF outer(17, 4);
            p.drawLine(inner, outer);
            const QPointF tip = out ? outer : inner;
            const double sign = out ? -1.0 : 1.0;
            p.drawLine(tip, tip + QPointF(sign * 5, 0));
            p.drawLine(tip, tip + QPointF(0, -sign * 5));
        };
    };
    ok &= savePicture(folder, "paintSettingsDockOut.png", 21, 21, dockPicture(true));
    ok &= savePicture(folder, "paintSettingsDockIn.png", 21, 21, dockPicture(false));

    // The zoom option's buttons: a magnifying glass with a plus (increase) or a minus (reduce)
    // in its lens, the size of the tool bar icons.
    const auto zoomPicture = [](bool plus) {
        return [plus](QPainter &p) {
            p.setPen(roundPen(Text, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(9.5, 9.5), 6, 6);
            p.setPen(roundPen(Text, 2.6));
            p.drawLine(QPointF(14, 14), QPointF(19.5, 19.5));
            p.setPen(roundPen(Text, 1.6));
            p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
            if (plus)
                p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
        };
    };
    ok &= savePicture(folder, "scale_plus.png", 22, 22, zoomPicture(true));
    ok &= savePicture(folder, "scale_minus.png", 22, 22, zoomPicture(false));

    // The positioning aids. "guides_on": a horizontal and a vertical guide crossing, in the
    // guides' cyan, the size of the tool bar icons.
    ok &= savePicture(folder, "guides_on.png", 22, 22, [](QPainter &p) {
        p.setPen(QPen(QColor(1, 210, 247), 1.6));
        p.drawLine(QPointF(2, 8.5), QPointF(20, 8.5));
        p.drawLine(QPointF(13.5, 2), QPointF(13.5, 20));
        p.setPen(roundPen(Text, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5, 3.5, 15, 15));
    });
    // The adjustment tools' icons, the size of the tool bar icons: "rgb_filter", red, green and
    // blue discs overlapping; "hsv_filter", a ring of hues around a grey centre.
    ok &= savePicture(folder, "rgb_filter.png", 22, 22, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setBrush(QColor(230, 40, 40));
        p.drawEllipse(QPointF(8, 8.5), 5.5, 5.5);
        p.setBrush(QColor(40, 200, 40));
        p.drawEllipse(QPointF(14, 8.5), 5.5, 5.5);
        p.setBrush(QColor(50, 80, 240));
        p.drawEllipse(QPointF(11, 14), 5.5, 5.5);
    });
    ok &= savePicture(folder, "hsv_filter.png", 22, 22, [](QPainter &p) {
        QConicalGradient hues(QPointF(11, 11), 0);
        for (int step = 0; step <= 6; ++step)
            hues.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 230, 240));
        p.setPen(Qt::NoPen);
        p.setBrush(hues);
        p.drawEllipse(QPointF(11, 11), 9, 9);
        p.setBrush(QColor(128, 128, 128));
        p.drawEllipse(QPointF(11, 11), 4, 4);
    });
    // The levels tool's icon: three bars, black, grey and white, rising left to right; the
    // curves tool's icon: an S-shaped tone curve over a framed grey square.
    ok &= savePicture(folder, "levels_icon.png", 22, 22, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        const int tops[3] = {13, 8, 3};
        const QColor fills[3] = {QColor(20, 20, 20), QColor(128, 128, 128), QColor(245, 245, 245)};
        for (int bar = 0; bar < 3; ++bar) {
            p.setBrush(fills[bar]);
            p.drawRect(QRectF(2.5 + bar * 6, tops[bar] + 0.5, 5, 18 - tops[bar]));
        }
    });
    ok &= savePicture(folder, "curves_icon.png", 22, 22, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(QRectF(2.5, 2.5, 17, 17));
        QPainterPath curve;
        curve.moveTo(3, 19);
        curve.cubicTo(QPointF(11, 19), QPointF(11, 3), QPointF(19, 3));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(245, 245, 245), 1.5));
        p.drawPath(curve);
    });
    // The filter browser: "filterspack_icon", three stacked frames with a warm, a grey and a cool
    // square; "download_filters", an arrow down onto a tray.
    ok &= savePicture(folder, "filterspack_icon.png", 22, 22, [](QPainter &p) {
        const QColor fills[3] = {QColor(220, 150, 60), QColor(150, 150, 150), QColor(70, 130, 220)};
        for (int layer = 0; layer < 3; ++layer) {
            const double offset = 2.5 + layer * 4;
            p.setPen(roundPen(Text, 1.0));
            p.setBrush(fills[layer]);
            p.drawRect(QRectF(offset, offset, 9, 9));
        }
    });
    ok &= savePicture(folder, "download_filters.png", 22, 22, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(11, 3), QPointF(11, 13));
        p.drawLine(QPointF(6.5, 9), QPointF(11, 13.5));
        p.drawLine(QPointF(15.5, 9), QPointF(11, 13.5));
        p.drawPolyline(QPolygonF({QPointF(3.5, 14), QPointF(3.5, 18.5), QPointF(18.5, 18.5),
            QPointF(18.5, 14)}));
    });
    // The red-eye removal tool's icon: an eye (almond outline) with a red pupil and a white
    // highlight on it.
    ok &= savePicture(folder, "red_eye_removal.png", 22, 22, [](QPainter &p) {
        QPainterPath eye;
        eye.moveTo(2, 11);
        eye.quadTo(11, 2, 20, 11);
        eye.quadTo(11, 20, 2, 11);
        p.setPen(roundPen(Text, 1.2));
        p.setBrush(QColor(235, 235, 235));
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QPointF(11, 11), 4, 4);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(9.5, 9.5), 1.2, 1.2);
    });
    // "rulers_on": two rulers meeting in a corner, with ticks.
    ok &= savePicture(folder, "rulers_on.png", 22, 22, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 17, 5));
        p.drawRect(QRectF(2.5, 2.5, 5, 17));
        for (int tick = 0; tick < 4; ++tick) {
            const double at = 10.5 + tick * 3;
            p.drawLine(QPointF(at, 2.5), QPointF(at, tick % 2 ? 5 : 6.5));
            p.drawLine(QPointF(2.5, at), QPointF(tick % 2 ? 5 : 6.5, at));
        }
    });
    // "rulers_point": the corner where the rulers meet, a cross hair on the zero point.
    ok &= savePicture(folder, "rulers_point.png", 16, 16, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.2));
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
    });
    // The guide cursors, hot spot at the centre: "over_pivot" (a guide under the pointer) shows
    // outlined arrows both ways, "move_pivot" (a guide held) the same arrows filled.
    const auto pivotPicture = [](bool filled) {
        return [filled](QPainter &p) {
            const QPointF c(12, 12);
            QPainterPath arrows;
            for (int quarter = 0; quarter < 4; ++quarter) {
                QTransform turn;
                turn.translate(c.x(), c.y());
                turn.rotate(quarter * 90);
                arrows.addPolygon(turn.map(QPolygonF(
                    {QPointF(-3, -5), QPointF(0, -10), QPointF(3, -5), QPointF(-3, -5)})));
            }
            p.setPen(roundPen(Qt::black, 2.4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arrows);
            p.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
            p.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
            p.setPen(roundPen(Qt::white, 1.0));
            p.setBrush(filled ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
            p.drawPath(arrows);
            p.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
            p.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
        };
    };
    ok &= savePicture(folder, "over_pivot.png", 24, 24, pivotPicture(false));
    ok &= savePicture(folder, "move_pivot.png", 24, 24, pivotPicture(true));

    // The vector tools' entries, the size of the tool bar icons: the arrow tool (a pointer over
    // a curve's node), its polyline mode (a polyline with a plus), the free-hand curve, the shape
    // tool (a square behind a circle), the line and the Bezier curve (a curve with the handle of
    // its control point).
    const auto node = [](QPainter &p, const QPointF &at, bool filled) {
        p.setPen(roundPen(Text, 1.0));
        p.setBrush(filled ? QBrush(Text) : QBrush(Background));
        p.drawRect(QRectF(at - QPointF(2, 2), QSizeF(4, 4)));
    };
    ok &= savePicture(folder, "vector_pen_controls_icon.png", 22, 22, [node](QPainter &p) {
        p.setPen(roundPen(Line, 1.2));
        p.setBrush(Qt::NoBrush);
        QPainterPath curve(QPointF(3, 18));
        curve.cubicTo(QPointF(6, 6), QPointF(14, 20), QPointF(19, 7));
        p.drawPath(curve);
        node(p, QPointF(3, 18), false);
        node(p, QPointF(19, 7), false);
        p.setPen(roundPen(Border, 1.0));
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(8, 15), QPointF(10.5, 12.5),
            QPointF(12.5, 16.5), QPointF(14, 15.8), QPointF(12, 11.8), QPointF(15.5, 11.5)}));
    });
    ok &= savePicture(folder, "vector_controls_add_icon.png", 22, 22, [node](QPainter &p) {
        p.setPen(roundPen(Line, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(8, 6), QPointF(14, 14)}));
        node(p, QPointF(3, 18), false);
        node(p, QPointF(8, 6), false);
        node(p, QPointF(14, 14), true);
        p.setPen(roundPen(QColor(0xe0, 0xa0, 0x40), 1.8));
        p.drawLine(QPointF(17, 2.5), QPointF(17, 9.5));
        p.drawLine(QPointF(13.5, 6), QPointF(20.5, 6));
    });
    ok &= savePicture(folder, "vector_pen_icon.png", 22, 22, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.6));
        p.setBrush(Qt::NoBrush);
        QPainterPath stroke(QPointF(3, 16));
        stroke.cubicTo(QPointF(5, 4), QPointF(10, 4), QPointF(11, 11));
        stroke.cubicTo(QPointF(12, 18), QPointF(17, 18), QPointF(19, 6));
        p.drawPath(stroke);
    });
    ok &= savePicture(folder, "shape_icon.png", 22, 22, [](QPainter &p) {
        p.setPen(roundPen(Line, 1.2));
        p.setBrush(Background);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(roundPen(Text, 1.2));
        p.setBrush(BackgroundDark);
        p.drawEllipse(QPointF(13.5, 13.5), 6, 6);
    });
    ok &= savePicture(folder, "line_icon.png", 22, 22, [node](QPainter &p) {
        p.setPen(roundPen(Text, 1.6));
        p.drawLine(QPointF(4, 18), QPointF(18, 4));
        node(p, QPointF(4, 18), false);
        node(p, QPointF(18, 4), false);
    });
    ok &= savePicture(folder, "bizier_icon.png", 22, 22, [node](QPainter &p) {
        p.setPen(roundPen(Line, 1.0));
        p.drawLine(QPointF(3, 18), QPointF(11, 3));
        p.drawLine(QPointF(11, 3), QPointF(19, 18));
        p.setPen(roundPen(Text, 1.6));
        p.setBrush(Qt::NoBrush);
        QPainterPath curve(QPointF(3, 18));
        curve.quadTo(QPointF(11, 3), QPointF(19, 18));
        p.drawPath(curve);
        node(p, QPointF(3, 18), false);
        node(p, QPointF(19, 18), false);
        p.setPen(roundPen(Text, 1.0));
        p.setBrush(Text);
        p.drawEllipse(QPointF(11, 3), 2, 2);
    });
    // The arrow tool's cursors, hot spot at the centre: "over_object" (a point of the shape under
    // the pointer) a cross hair around an outlined node, "move_object" (a point held) a filled
    // node with arrows four ways.
    const auto objectPicture = [](bool moving) {
        return [moving](QPainter &p) {
            const QPointF c(12, 12);
            QPainterPath marks;
            if (moving) {
                for (int quarter = 0; quarter < 4; ++quarter) {
                    QTransform turn;
                    turn.translate(c.x(), c.y());
                    turn.rotate(quarter * 90);
                    marks.addPolygon(turn.map(QPolygonF(
                        {QPointF(-3, -7), QPointF(0, -11), QPointF(3, -7), QPointF(-3, -7)})));
                }
            } else {
                for (int quarter = 0; quarter < 4; ++quarter) {
                    QTransform turn;
                    turn.translate(c.x(), c.y());
                    turn.rotate(quarter * 90);
                    marks.moveTo(turn.map(QPointF(0, -6)));
                    marks.lineTo(turn.map(QPointF(0, -11)));
                }
            }
            const QRectF box(c - QPointF(3.5, 3.5), QSizeF(7, 7));
            p.setPen(roundPen(Qt::black, 2.4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(marks);
            p.drawRect(box);
            p.setPen(roundPen(Qt::white, 1.0));
            p.setBrush(moving ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
            p.drawPath(marks);
            p.drawRect(box);
        };
    };
    ok &= savePicture(folder, "over_object.png", 24, 24, objectPicture(false));
    ok &= savePicture(folder, "move_object.png", 24, 24, objectPicture(true));
    // The shape tool's chooser (36 x 36 cells): rectangle, rounded rectangle, ellipse and
    // pentagon, outlined on a light fill.
    const auto shapePicture = [](const QPainterPath &outline) {
        return [outline](QPainter &p) {
            p.setPen(roundPen(Text, 1.6));
            p.setBrush(QColor(0x6a, 0x78, 0x94));
            p.drawPath(outline);
        };
    };
    QPainterPath rectangle;
    rectangle.addRect(QRectF(5.5, 8.5, 25, 19));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(5.5, 8.5, 25, 19), 6, 6);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(4.5, 7.5, 27, 21));
    QPainterPath pentagon;
    for (int corner = 0; corner < 5; ++corner) {
        const double angle = M_PI / 2 + corner * 2 * M_PI / 5;
        const QPointF vertex(18 + 13 * std::cos(angle), 19 - 13 * std::sin(angle));
        if (corner == 0)
            pentagon.moveTo(vertex);
        else
            pentagon.lineTo(vertex);
    }
    pentagon.closeSubpath();
    ok &= savePicture(folder, "shape_rectangle.png", 36, 36, shapePicture(rectangle));
    ok &= savePicture(folder, "shape_rounded_rectangle.png", 36, 36, shapePicture(rounded));
    ok &= savePicture(folder, "shape_ellipse.png", 36, 36, shapePicture(ellipse));
    ok &= savePicture(folder, "shape_ngon.png", 36, 36, shapePicture(pentagon));

    // The paint bucket's fill textures (the skin folder "brushes_images", beside images/): four
    // tileable 64 x 64 patterns, each repeating seamlessly across its edges.
    const QString textures = QDir(folder).absoluteFilePath(QStringLiteral("../brushes_images"));
    ok &= QDir().mkpath(textures);
    // Red bricks in running bond over light mortar: rows of 16 pixels, bricks of 32.
    ok &= savePicture(textures, "bricks.png", 64, 64, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 64, 64), QColor(0xd8, 0xd0, 0xc4));
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 4; ++row) {
            const int shift = (row % 2) * 16;
            for (int column = -1; column < 2; ++column) {
                const QColor brick = ((row + column) % 2 == 0) ? QColor(0xa4, 0x4a, 0x32)
                                                               : QColor(0x8e, 0x3e, 0x2a);
                p.fillRect(QRect(column * 32 + shift + 1, row * 16 + 1, 30, 14), brick);
            }
        }
    }, false);
    // Square floor tiles of two blues with a thin joint.
    ok &= savePicture(textures, "tiles.png", 64, 64, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 64, 64), QColor(0xe8, 0xec, 0xf0));
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const QColor tile = ((row + column) % 2 == 0) ? QColor(0x3c, 0x6e, 0xa8)
                                                              : QColor(0x9c, 0xc0, 0xe4);
                p.fillRect(QRect(column * 16 + 1, row * 16 + 1, 15, 15), tile);
            }
        }
    }, false);
    // Diagonal stripes of green and yellow, 16 pixels apart, meeting across the edges.
    ok &= savePicture(textures, "stripes.png", 64, 64, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 64, 64), QColor(0xf0, 0xd8, 0x48));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3e, 0x8a, 0x4c));
        for (int start = -64; start < 128; start += 16) {
            const QPolygonF band({QPointF(start, 0), QPointF(start + 8, 0),
                QPointF(start + 8 - 64, 64), QPointF(start - 64, 64)});
            p.drawPolygon(band);
        }
    });
    // Orange dots on cream in a staggered grid.
    ok &= savePicture(textures, "dots.png", 64, 64, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 64, 64), QColor(0xfa, 0xf2, 0xe0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0x70, 0x28));
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const double x = column * 16 + ((row % 2) ? 8 : 0);
                p.drawEllipse(QPointF(x, row * 16), 5, 5);
            }
        }
    });

    // The brush tools' pointers during a stroke (16 x 16, drawn in the middle of the pointer):
    // a cross with a gap for the brush and the eraser, the clone stamp's source mark (a cross in a
    // ring) while its modifier key is held, and its painting mark (a ring with a dot) after it.
    const auto crossPicture = [](QPainter &p) {
        const auto cross = [&p](const QColor &colour, double width) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(8, 1), QPointF(8, 6));
            p.drawLine(QPointF(8, 10), QPointF(8, 15));
            p.drawLine(QPointF(1, 8), QPointF(6, 8));
            p.drawLine(QPointF(10, 8), QPointF(15, 8));
        };
        cross(QColor(0xff, 0xff, 0xff), 3);
        cross(QColor(0x10, 0x10, 0x10), 1);
    };
    ok &= savePicture(folder, "brush_cursor.png", 16, 16, crossPicture);
    ok &= savePicture(folder, "clone_stamp_set.png", 16, 16, [crossPicture](QPainter &p) {
        crossPicture(p);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 3));
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    });
    ok &= savePicture(folder, "clone_stamp_drag.png", 16, 16, [](QPainter &p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 3));
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
    });

    // The navigation tool: its tool icon, the hand and zoom tool icons and the navigator's switch
    // (22 x 22, the tool bar's size), and the pointers (24 x 24, hot spot at the centre): an open
    // and a closed hand, and a magnifier with a plus, a minus or a bar across for no zoom.
    const auto magnifier = [](QPainter &p, const QColor &colour, double scale, int sign) {
        p.setPen(roundPen(colour, 1.6 * scale));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9.5, 9.5) * scale, 6 * scale, 6 * scale);
        p.setPen(roundPen(colour, 2.6 * scale));
        p.drawLine(QPointF(14, 14) * scale, QPointF(19.5, 19.5) * scale);
        p.setPen(roundPen(colour, 1.6 * scale));
        if (sign != 0)
            p.drawLine(QPointF(6.5, 9.5) * scale, QPointF(12.5, 9.5) * scale);
        if (sign > 0)
            p.drawLine(QPointF(9.5, 6.5) * scale, QPointF(9.5, 12.5) * scale);
        if (sign == 0)
            p.drawLine(QPointF(5.5, 13.5) * scale, QPointF(13.5, 5.5) * scale);
    };
    const auto hand = [](QPainter &p, const QColor &fill, const QColor &rim, bool open) {
        QPainterPath palm;
        palm.addRoundedRect(QRectF(6, 10, 12, 10), 4, 4);
        if (open) {
            for (int finger = 0; finger < 4; ++finger)
                palm.addRoundedRect(QRectF(6 + finger * 3, 3 + (finger % 3 == 0 ? 2 : 0), 3, 10),
                    1.5, 1.5);
            palm.addRoundedRect(QRectF(2, 10, 6, 3), 1.5, 1.5);
        } else {
            palm.addRoundedRect(QRectF(6, 7, 12, 6), 3, 3);
        }
        p.setPen(QPen(rim, 1.2));
        p.setBrush(fill);
        p.drawPath(palm.simplified());
    };
    ok &= savePicture(folder, "scale_icon.png", 22, 22,
        [magnifier](QPainter &p) { magnifier(p, Text, 1.0, 1); });
    ok &= savePicture(folder, "zoom_icon.png", 22, 22,
        [magnifier](QPainter &p) { magnifier(p, Text, 1.0, 1); });
    ok &= savePicture(folder, "hand_icon.png", 22, 22,
        [hand](QPainter &p) { hand(p, Text, Background, true); });
    ok &= savePicture(folder, "navigation_switch.png", 22, 22, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5, 5.5, 15, 11));
        p.setPen(roundPen(Text, 1.2));
        p.drawRect(QRectF(9.5, 8.5, 6, 5));
    });
    ok &= savePicture(folder, "open_hand_cursor.png", 24, 24,
        [hand](QPainter &p) { hand(p, Qt::white, QColor(0x10, 0x10, 0x10), true); });
    ok &= savePicture(folder, "fisted_hand_cursor.png", 24, 24,
        [hand](QPainter &p) { hand(p, Qt::white, QColor(0x10, 0x10, 0x10), false); });
    const auto zoomCursor = [magnifier](int sign) {
        return [magnifier, sign](QPainter &p) {
            magnifier(p, Qt::white, 1.1, sign);
            p.translate(0.3, 0.3);
            magnifier(p, QColor(0x10, 0x10, 0x10), 1.05, sign);
        };
    };
    ok &= savePicture(folder, "zoom_in_cursor.png", 24, 24, zoomCursor(1));
    ok &= savePicture(folder, "zoom_out_cursor.png", 24, 24, zoomCursor(-1));
    ok &= savePicture(folder, "zoom_impossible_cursor.png", 24, 24, zoomCursor(0));
    // The pen and the paint bucket: the pen's tool icon (a nib drawing a curl), the bucket's tool
    // icon (a tipped pail pouring a drop) and the bucket's pointer during a fill (16 x 16, the
    // pail drawn small with a light outline so that it shows on dark and light pixels).
    ok &= savePicture(folder, "pen_icon.png", 28, 28, [](QPainter &p) {
        p.setPen(roundPen(Text, 1.6));
        p.setBrush(Qt::NoBrush);
        QPainterPath curl;
        curl.moveTo(4, 23);
        curl.cubicTo(8, 15, 12, 25, 15, 19);
        p.drawPath(curl);
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(15, 19), QPointF(24, 6), QPointF(26, 8), QPointF(17, 21)}));
    });
    const auto pail = [](QPainter &p, const QColor &outline, const QColor &fill, double scale) {
        p.save();
        p.scale(scale, scale);
        p.setPen(roundPen(outline, 1.6));
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({QPointF(6, 11), QPointF(14, 3), QPointF(23, 12), QPointF(15, 20)}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4a, 0x8a, 0xd8));
        p.drawEllipse(QPointF(6, 20), 2.5, 3.5);
        p.restore();
    };
    ok &= savePicture(folder, "shading_icon.png", 28, 28,
        [pail](QPainter &p) { pail(p, Text, Background, 1.0); });
    ok &= savePicture(folder, "bucket_cursor.png", 16, 16,
        [pail](QPainter &p) { pail(p, QColor(0xff, 0xff, 0xff), QColor(0x10, 0x10, 0x10), 0.6); });

    // The text tool: its tool icon (a serif T), its canvas pointer (an I-beam with a light
    // outline, 16 x 20, hot spot at the centre), and the text bar's buttons (22 x 22): a new text
    // layer (a page with a plus), bold (a heavy bar stroke), italic (a slanted stroke), underline
    // (a stroke over a line) and the three alignments (lines flush left, centred, flush right).
    const auto serifT = [](QPainter &p, const QColor &colour, double scale) {
        p.save();
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(4, 4, 14, 3));
        p.drawRect(QRectF(9.5, 4, 3, 14));
        p.drawRect(QRectF(7, 16, 8, 2));
        p.restore();
    };
    ok &= savePicture(folder, "text_icon.png", 28, 28,
        [serifT](QPainter &p) { serifT(p, Text, 1.25); });
    ok &= savePicture(folder, "cursor_moved_text.png", 16, 20, [](QPainter &p) {
        const QPolygonF beam({QPointF(4, 2), QPointF(12, 2), QPointF(12, 4), QPointF(9, 4),
            QPointF(9, 16), QPointF(12, 16), QPointF(12, 18), QPointF(4, 18), QPointF(4, 16),
            QPointF(7, 16), QPointF(7, 4), QPointF(4, 4)});
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1.5));
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.drawPolygon(beam);
    });
    ok &= savePicture(folder, "new_text_layer.png", 22, 22, [serifT](QPainter &p) {
        p.setPen(roundPen(Text, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5, 2.5, 12, 16));
        serifT(p, Text, 0.55);
        p.setPen(roundPen(Text, 1.8));
        p.drawLine(QPointF(17, 13), QPointF(17, 20));
        p.drawLine(QPointF(13.5, 16.5), QPointF(20.5, 16.5));
    });
    ok &= savePicture(folder, "text_bold.png", 22, 22, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        p.drawRect(QRectF(6, 4, 4, 14));
        p.drawRoundedRect(QRectF(6, 4, 10, 7), 3, 3);
        p.drawRoundedRect(QRectF(6, 10.5, 11, 7.5), 3, 3);
        p.setBrush(Background);
        p.drawRect(QRectF(9, 6.5, 4, 2));
        p.drawRect(QRectF(9, 13, 5, 2.5));
    });
    ok &= savePicture(folder, "text_italic.png", 22, 22, [](QPainter &p) {
        p.setPen(roundPen(Text, 2.2));
        p.drawLine(QPointF(13, 4), QPointF(9, 18));
        p.drawLine(QPointF(10, 4), QPointF(16, 4));
        p.drawLine(QPointF(6, 18), QPointF(12, 18));
    });
    ok &= savePicture(folder, "text_underline.png", 22, 22, [](QPainter &p) {
        p.setPen(roundPen(Text, 2.0));
        p.setBrush(Qt::NoBrush);
        QPainterPath cup;
        cup.moveTo(6, 3);
        cup.lineTo(6, 10);
        cup.cubicTo(6, 16, 16, 16, 16, 10);
        cup.lineTo(16, 3);
        p.drawPath(cup);
        p.drawLine(QPointF(5, 18.5), QPointF(17, 18.5));
    });
    const auto alignedLines = [](int alignment) {
        return [alignment](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Text);
            const double widths[] = {14, 9, 14, 9};
            for (int line = 0; line < 4; ++line) {
                const double width = widths[line];
                const double x = alignment == 0 ? 4 : alignment == 1 ? 11 - width / 2 : 18 - width;
                p.drawRect(QRectF(x, 5 + line * 3.5, width, 2));
            }
        };
    };
    ok &= savePicture(folder, "text_align_left.png", 22, 22, alignedLines(0));
    ok &= savePicture(folder, "text_align_center.png", 22, 22, alignedLines(1));
    ok &= savePicture(folder, "text_align_right.png", 22, 22, alignedLines(2));

    // The shared colours widget: the swatch button (15 x 15, opaque inside a transparent one-pixel
    // frame, so the frame shows black around the colour), the switch icon (20 x 20, two bent
    // arrows from one swatch corner to the other) and its highlight, and the reset button's
    // black-over-white swatches (25 x 25).
    ok &= savePicture(folder, "global_settings_color_button.png", 15, 15, [](QPainter &p) {
        p.fillRect(QRect(1, 1, 13, 13), Qt::white);
    }, false);
    const auto switchArrows = [](QPainter &p, const QColor &colour) {
        p.setPen(roundPen(colour, 1.6));
        p.setBrush(Qt::NoBrush);
        QPainterPath bend;
        bend.moveTo(4, 8);
        bend.cubicTo(4, 3, 9, 3, 14, 3);
        bend.moveTo(16, 12);
        bend.cubicTo(16, 17, 11, 17, 6, 17);
        p.drawPath(bend);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(13, 0), QPointF(17.5, 3), QPointF(13, 6)}));
        p.drawPolygon(QPolygonF({QPointF(7, 14), QPointF(2.5, 17), QPointF(7, 20)}));
    };
    ok &= savePicture(folder, "global_settings_color_switch.png", 20, 20,
        [switchArrows](QPainter &p) { switchArrows(p, Text); });
    ok &= savePicture(folder, "global_settings_color_switch_over.png", 20, 20,
        [switchArrows](QPainter &p) { switchArrows(p, QColor(0xff, 0xff, 0xff)); });
    ok &= savePicture(folder, "mono_icon.png", 25, 25, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9.5, 9.5, 11, 11));
        p.setBrush(Qt::black);
        p.setPen(QPen(Line, 1));
        p.drawRect(QRectF(4.5, 4.5, 11, 11));
    }, false);

    // The brush tools' icons (25 x 25, the paint tools' size): the brush, a round brush on a
    // slanted handle; the eraser, a slanted block with a light end; the clone stamp, a stamp with
    // its knob above a wide foot.
    ok &= savePicture(folder, "brush_icon.png", 25, 25, [](QPainter &p) {
        p.setPen(roundPen(Line, 2.4));
        p.drawLine(QPointF(20, 4), QPointF(11, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(Text);
        QPainterPath tip;
        tip.moveTo(12, 11);
        tip.cubicTo(15, 14, 12, 20, 4, 21);
        tip.cubicTo(5, 15, 8, 11, 12, 11);
        p.drawPath(tip);
    });
    ok &= savePicture(folder, "eraser_icon.png", 25, 25, [](QPainter &p) {
        p.translate(12.5, 12.5);
        p.rotate(-40);
        p.setPen(QPen(Border, 1));
        p.setBrush(Line);
        p.drawRoundedRect(QRectF(-9, -5, 11, 10), 1.5, 1.5);
        p.setBrush(QColor(0xff, 0xff, 0xff));
        p.drawRoundedRect(QRectF(2, -5, 7, 10), 1.5, 1.5);
    });
    ok &= savePicture(folder, "clone_stamp_icon.png", 25, 25, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        p.setBrush(Text);
        p.drawEllipse(QPointF(12.5, 6), 4, 4);
        p.drawRect(QRectF(10.5, 9, 4, 6));
        p.drawRoundedRect(QRectF(4.5, 15, 16, 4), 1.5, 1.5);
        p.setBrush(Line);
        p.drawRect(QRectF(3.5, 19, 18, 2));
    });

    // The gradient tool's icon (25 x 25: a framed strip from black to white) and the colour
    // picker's icon (25 x 25) and pointer (20 x 20), a dropper whose tip is the bottom-left
    // pixel, where the pointer's hot spot sits.
    ok &= savePicture(folder, "gradient_tool_icon.png", 25, 25, [](QPainter &p) {
        QLinearGradient strip(QPointF(4, 0), QPointF(21, 0));
        strip.setColorAt(0, Qt::black);
        strip.setColorAt(1, Qt::white);
        p.setPen(QPen(Border, 1));
        p.setBrush(strip);
        p.drawRect(QRectF(3.5, 6.5, 18, 12));
    }, false);
    // The crop tool's icon (25 x 25: two crossing corner brackets), the centre marker of its frame
    // (9 x 9: a white cross on a dark one) and the histogram panel's switch (25 x 25: three bars
    // of a bar chart on a base line).
    ok &= savePicture(folder, "crop_icon.png", 25, 25, [](QPainter &p) {
        p.setPen(QPen(Text, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolyline(QPolygonF({QPointF(7, 3), QPointF(7, 18), QPointF(22, 18)}));
        p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(18, 7), QPointF(18, 22)}));
    }, false);
    ok &= savePicture(folder, "transform_center.png", 9, 9, [](QPainter &p) {
        p.setPen(QPen(QColor(0x10, 0x10, 0x10), 3));
        p.drawLine(QPointF(4.5, 0.5), QPointF(4.5, 8.5));
        p.drawLine(QPointF(0.5, 4.5), QPointF(8.5, 4.5));
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1));
        p.drawLine(QPointF(4.5, 1.5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(1.5, 4.5), QPointF(7.5, 4.5));
    }, false);
    ok &= savePicture(folder, "histogram_switch.png", 25, 25, [](QPainter &p) {
        p.setPen(QPen(Border, 1));
        p.setBrush(Text);
        p.drawRect(QRectF(4.5, 12.5, 4, 8));
        p.drawRect(QRectF(10.5, 5.5, 4, 15));
        p.drawRect(QRectF(16.5, 9.5, 4, 11));
        p.setPen(QPen(Text, 1));
        p.drawLine(QPointF(2, 21.5), QPointF(23, 21.5));
    }, false);
    // The arrows of the canvas size dialog's anchor grid (16 x 16): a shaft from the centre's
    // far side with a head in the direction the name gives, from the first letter's side
    // towards the second's (lr points right, tb down, tl up and left).
    const struct
    {
        const char *name;
        QPointF direction;
    } anchorArrows[] = {
        {"arrow_lr.png", QPointF(1, 0)},
        {"arrow_rl.png", QPointF(-1, 0)},
        {"arrow_tb.png", QPointF(0, 1)},
        {"arrow_bt.png", QPointF(0, -1)},
        {"arrow_tl.png", QPointF(-M_SQRT1_2, -M_SQRT1_2)},
        {"arrow_tr.png", QPointF(M_SQRT1_2, -M_SQRT1_2)},
        {"arrow_bl.png", QPointF(-M_SQRT1_2, M_SQRT1_2)},
        {"arrow_br.png", QPointF(M_SQRT1_2, M_SQRT1_2)},
    };
    for (const auto &anchorArrow : anchorArrows) {
        const QPointF direction = anchorArrow.direction;
        ok &= savePicture(folder, anchorArrow.name, 16, 16, [direction](QPainter &p) {
            const QPointF centre(8, 8);
            const QPointF tip = centre + direction * 6.5;
            p.setPen(QPen(Text, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(centre - direction * 5.5, tip - direction * 3);
            arrowHead(p, tip, direction);
        });
    }
    const auto dropper = [](QPainter &p, double scale) {
        p.scale(scale, scale);
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 18), QPointF(12, 8));
        p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 18), QPointF(12, 8));
        p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1));
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.drawEllipse(QPointF(14.5, 5.5), 3.5, 3.5);
    };
    ok &= savePicture(folder, "color_picker_icon.png", 25, 25,
        [dropper](QPainter &p) { dropper(p, 1.25); });
    ok &= savePicture(folder, "colorPicker_cursor.png", 20, 20,
        [dropper](QPainter &p) { dropper(p, 1.0); });

    // The brushes' falloff shapes (the skin folder "brushes_shapemask", beside images/): 64 x 64,
    // an opaque black background that reaches the top-left pixel around one white shape, drawn
    // without antialiasing so that the outline tracer and the soft-edge builder see two colours
    // only. The names sort in the order the table shows them.
    const QString masks = QDir(folder).absoluteFilePath(QStringLiteral("../brushes_shapemask"));
    ok &= QDir().mkpath(masks);
    const auto falloffShape = [](const std::function<void(QPainter &)> &shape) {
        return [shape](QPainter &p) {
            p.fillRect(QRect(0, 0, 64, 64), Qt::black);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            shape(p);
        };
    };
    const QPolygonF diamond({QPointF(32, 2), QPointF(62, 32), QPointF(32, 62), QPointF(2, 32)});
    QPolygonF star;
    for (int corner = 0; corner < 10; ++corner) {
        const double angle = -M_PI / 2 + corner * M_PI / 5;
        const double radius = (corner % 2 == 0) ? 30 : 13;
        star << QPointF(32 + radius * std::cos(angle), 33 + radius * std::sin(angle));
    }
    ok &= savePicture(masks, "1_round.png", 64, 64,
        falloffShape([](QPainter &p) { p.drawEllipse(QRectF(2, 2, 60, 60)); }), false);
    ok &= savePicture(masks, "2_square.png", 64, 64,
        falloffShape([](QPainter &p) { p.drawRect(QRectF(4, 4, 56, 56)); }), false);
    ok &= savePicture(masks, "3_diamond.png", 64, 64,
        falloffShape([diamond](QPainter &p) { p.drawPolygon(diamond); }), false);
    ok &= savePicture(masks, "4_star.png", 64, 64,
        falloffShape([star](QPainter &p) { p.drawPolygon(star); }), false);
    ok &= savePicture(masks, "5_soft_square.png", 64, 64,
        falloffShape([](QPainter &p) { p.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14); }),
        false);

    // The brush tool's brush shapes (the skin folder "brushes_shapes"): 64 x 64 alpha masks on a
    // transparent background, which the stamp takes its alpha from: a round, an upright ellipse,
    // a flat bar, a spray of dots and a leaf.
    const QString shapes = QDir(folder).absoluteFilePath(QStringLiteral("../brushes_shapes"));
    ok &= QDir().mkpath(shapes);
    const auto alphaShape = [](const std::function<void(QPainter &)> &shape) {
        return [shape](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            shape(p);
        };
    };
    ok &= savePicture(shapes, "1_round.png", 64, 64,
        alphaShape([](QPainter &p) { p.drawEllipse(QRectF(1, 1, 62, 62)); }));
    ok &= savePicture(shapes, "2_ellipse.png", 64, 64,
        alphaShape([](QPainter &p) { p.drawEllipse(QRectF(16, 1, 32, 62)); }));
    ok &= savePicture(shapes, "3_bar.png", 64, 64,
        alphaShape([](QPainter &p) { p.drawRoundedRect(QRectF(1, 24, 62, 16), 4, 4); }));
    ok &= savePicture(shapes, "4_spray.png", 64, 64, alphaShape([](QPainter &p) {
        for (int dot = 0; dot < 24; ++dot) {
            const double angle = dot * 2.39996;
            const double radius = 4 + 26 * std::sqrt((dot + 0.5) / 24.0);
            p.drawEllipse(QPointF(32 + radius * std::cos(angle) * 0.95,
                              32 + radius * std::sin(angle) * 0.95),
                2.5, 2.5);
        }
    }));
    ok &= savePicture(shapes, "5_leaf.png", 64, 64, alphaShape([](QPainter &p) {
        QPainterPath leaf;
        leaf.moveTo(6, 58);
        leaf.cubicTo(6, 20, 30, 6, 58, 6);
        leaf.cubicTo(58, 40, 36, 58, 6, 58);
        p.drawPath(leaf);
    }));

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

    // The maker's logo, centred on the main window's empty page while the workspace is rebuilt.
    ok &= savePicture(folder, "ltlogo.png", 200, 120,
        [](QPainter &p) { emblem(p, QPointF(100, 60), 160, 96, 21); });

    // The program's logo beside its name and version in the about box.
    ok &= savePicture(
        folder, "logo.png", 128, 128, [](QPainter &p) { emblem(p, QPointF(64, 64), 112, 72, 15); });

    // The tall picture beside the text of the first-start downloads and the new-version notice.
    ok &= savePicture(folder, "welcomeImage.png", 163, 314, [](QPainter &p) {
        QLinearGradient shade(QPointF(0, 0), QPointF(0, 314));
        shade.setColorAt(0.0, QColor(0x5a, 0x5a, 0x5a));
        shade.setColorAt(1.0, QColor(0x2e, 0x2e, 0x2e));
        p.fillRect(QRectF(0, 0, 163, 314), shade);
        emblem(p, QPointF(81.5, 120), 136, 82, 18);
    });

    // The layers panel: the list's buttons (group, visibility, vector, clone, and the hover forms
    // of merge, plus, minus and lock) and the row's marks (the eye while the pointer is over it and
    // when shown, the vector mark, the lock), in the skin's light grey on transparent.
    const QColor LayerMark(0xdc, 0xdc, 0xdc);
    const QColor LayerHover(0xf4, 0xf4, 0xf4);
    auto eye = [](QColor colour) {
        return [colour](QPainter &p) {
            p.setPen(roundPen(colour, 1.4));
            p.setBrush(Qt::NoBrush);
            QPainterPath lid;
            lid.moveTo(2, 9);
            lid.quadTo(9, 2, 16, 9);
            lid.quadTo(9, 16, 2, 9);
            p.drawPath(lid);
            p.setBrush(colour);
            p.drawEllipse(QPointF(9, 9), 2.4, 2.4);
        };
    };
    ok &= savePicture(folder, "visibility_lm.png", 18, 18, eye(LayerMark));
    ok &= savePicture(folder, "visibility_hover.png", 18, 18, eye(LayerHover));
    ok &= savePicture(folder, "group_layer.png", 22, 22, [LayerMark](QPainter &p) {
        p.setPen(roundPen(LayerMark, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5, 8.5, 11, 10));
        p.drawRect(QRectF(7.5, 3.5, 11, 10));
    });
    ok &= savePicture(folder, "clone_layer.png", 20, 20, [LayerMark](QPainter &p) {
        p.setPen(roundPen(LayerMark, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 6.5, 10, 10));
        p.drawRect(QRectF(7.5, 2.5, 10, 10));
        p.drawLine(QPointF(12.5, 5), QPointF(12.5, 10));
        p.drawLine(QPointF(10, 7.5), QPointF(15, 7.5));
    });
    ok &= savePicture(folder, "vector_visible.png", 18, 18, [LayerMark](QPainter &p) {
        p.setPen(roundPen(LayerMark, 1.4));
        p.setBrush(Qt::NoBrush);
        QPainterPath curve;
        curve.moveTo(3, 14);
        curve.cubicTo(5, 3, 13, 15, 15, 4);
        p.drawPath(curve);
        p.setBrush(LayerMark);
        p.drawRect(QRectF(1.5, 12.5, 3, 3));
        p.drawRect(QRectF(13.5, 2.5, 3, 3));
    });
    ok &= savePicture(folder, "merge_hover.png", 22, 22, [LayerHover](QPainter &p) {
        p.setPen(roundPen(LayerHover, 1.6));
        p.drawLine(QPointF(5, 4), QPointF(11, 11));
        p.drawLine(QPointF(17, 4), QPointF(11, 11));
        p.drawLine(QPointF(11, 11), QPointF(11, 18));
        p.drawLine(QPointF(8, 15), QPointF(11, 18));
        p.drawLine(QPointF(14, 15), QPointF(11, 18));
    });
    ok &= savePicture(folder, "plus_hover.png", 22, 22, [LayerHover](QPainter &p) {
        p.setPen(roundPen(LayerHover, 2));
        p.drawLine(QPointF(11, 5), QPointF(11, 17));
        p.drawLine(QPointF(5, 11), QPointF(17, 11));
    });
    ok &= savePicture(folder, "minus_hover.png", 22, 22, [LayerHover](QPainter &p) {
        p.setPen(roundPen(LayerHover, 2));
        p.drawLine(QPointF(5, 11), QPointF(17, 11));
    });
    ok &= savePicture(folder, "lock_hover.png", 11, 16, [LayerHover](QPainter &p) {
        p.setPen(roundPen(LayerHover, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2.5, 1.5, 6, 8), 0, 180 * 16);
        p.drawLine(QPointF(2.5, 5.5), QPointF(2.5, 8));
        p.drawLine(QPointF(8.5, 5.5), QPointF(8.5, 8));
        p.setBrush(LayerHover);
        p.drawRoundedRect(QRectF(1, 8, 9, 7), 1.2, 1.2);
    });

    return ok ? 0 : 1;
}
