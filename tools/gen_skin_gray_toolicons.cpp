// Generator of the grey skin's tool icons (resources/skin_gray/images/): the main window's
// transform tools, work modes, main tool bar and form actions, the language editor's extension
// tools and Process Language button, the saved and unsaved marks of templates, the tool browser's
// mark of inapplicable sub-tools, the template browsers' add, copy and save actions, the object
// preview's visible and invisible marks, the project tree's lock mark and the project browser's
// property buttons, the node panel's preset colour swatches and colour removal, the paint
// editor's selectors and selection mode buttons, and one picture for every icon id of the
// built-in tool tables.
//
// The actions the window shows all the time get a drawn glyph of their own. The tools of the
// tables get a badge: a rounded tile in one of eight hues with one of ten shapes on it; the tile
// and shape follow from the id's place in the list below, so no two ids share a picture. Drawn
// from shapes only (no text, no font of the machine) and written as PNG, 28 x 28 like the tool
// bars' icon size (the Process Language button, the state marks and the template actions have
// sizes of their own); the output is the same on every run with the same Qt.
//
// Build and run from the project root:
//   g++ -std=c++17 -fPIC -Itools -o /tmp/gen_skin_gray_toolicons tools/gen_skin_gray_toolicons.cpp
//   \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/gen_skin_gray_toolicons resources/skin_gray/images

#include "picturefile.h"
#include "skingraypalette.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QtMath>

#include <cstdio>

namespace {

using namespace SkinGray;

// The accent beside the skin's greys, and the red of the removing actions.
const QColor Accent(0xe0, 0xa0, 0x40);
const QColor Warning(0xd0, 0x50, 0x40);

const int Size = 28;

QPen pen(const QColor &colour, double width = 1.6)
{
    return roundPen(colour, width);
}

// A filled arrow head at tip pointing along angle (degrees, 0 = right, counter-clockwise).
void arrowHead(QPainter &p, const QPointF &tip, double angle, double length = 5)
{
    const double a = qDegreesToRadians(angle);
    const QPointF back(-std::cos(a) * length, std::sin(a) * length);
    const QPointF side(-std::sin(a) * length * 0.6, -std::cos(a) * length * 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(Text);
    p.drawPolygon(QPolygonF({tip, tip + back + side, tip + back - side}));
}

// A bent arrow: an arc over the top, head at the left (undo) or the right (redo).
void turnArrow(QPainter &p, bool pointingLeft)
{
    p.setPen(pen(Text, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    if (pointingLeft) {
        arc.moveTo(21, 21);
        arc.cubicTo(24, 10, 14, 6, 7, 11);
    } else {
        arc.moveTo(7, 21);
        arc.cubicTo(4, 10, 14, 6, 21, 11);
    }
    p.drawPath(arc);
    arrowHead(p, pointingLeft ? QPointF(5, 12.5) : QPointF(23, 12.5), pointingLeft ? 215 : -35, 6);
}

void folder(QPainter &p)
{
    p.setPen(pen(Border, 1));
    p.setBrush(Accent.darker(130));
    p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(10.5, 7.5), QPointF(12.5, 9.5),
        QPointF(24.5, 9.5), QPointF(24.5, 22.5), QPointF(3.5, 22.5)}));
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF(
        {QPointF(3.5, 22.5), QPointF(7.5, 12.5), QPointF(26.5, 12.5), QPointF(22.5, 22.5)}));
}

void disk(QPainter &p, double scale)
{
    p.save();
    p.scale(scale, scale);
    p.setPen(pen(Border, 1));
    p.setBrush(Line);
    p.drawPolygon(QPolygonF({QPointF(4.5, 4.5), QPointF(20.5, 4.5), QPointF(23.5, 7.5),
        QPointF(23.5, 23.5), QPointF(4.5, 23.5)}));
    p.setBrush(BackgroundDark);
    p.drawRect(QRectF(8.5, 4.5, 10, 6));
    p.setBrush(Text);
    p.drawRect(QRectF(8.5, 14.5, 11, 9));
    p.restore();
}

void pageShape(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(pen(Border, 1));
    p.setBrush(fill);
    p.drawRect(r);
    p.setPen(pen(BackgroundDark, 1));
    for (double y = r.top() + 3.5; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

void clipboard(QPainter &p)
{
    p.setPen(pen(Border, 1));
    p.setBrush(Accent.darker(140));
    p.drawRoundedRect(QRectF(5.5, 4.5, 15, 20), 2, 2);
    p.setBrush(Line);
    p.drawRect(QRectF(9.5, 2.5, 7, 4));
    pageShape(p, QRectF(8.5, 8.5, 9, 13), Text);
}

// A window frame split into panes: columns side by side, rows where given.
void workspace(QPainter &p, int columns, int rowsInLast)
{
    const QRectF frame(3.5, 5.5, 21, 17);
    p.setPen(pen(Line, 1.2));
    p.setBrush(BackgroundDark);
    p.drawRect(frame);
    for (int c = 1; c < columns; ++c) {
        const double x = frame.left() + frame.width() * c / columns;
        p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    }
    if (rowsInLast > 1) {
        const double left
            = columns > 1 ? frame.left() + frame.width() * (columns - 1) / columns : frame.left();
        for (int r = 1; r < rowsInLast; ++r) {
            const double y = frame.top() + frame.height() * r / rowsInLast;
            p.drawLine(QPointF(left, y), QPointF(frame.right(), y));
        }
    }
}

// An outlined cube seen from above a corner; the corners as points.
const QPointF CubeTop(14, 4), CubeLeft(5, 8.5), CubeRight(23, 8.5), CubeFront(14, 13);
const QPointF CubeBottomLeft(5, 19.5), CubeBottomRight(23, 19.5), CubeBottomFront(14, 24);

void cube(QPainter &p, const QColor &faces)
{
    p.setPen(pen(Line, 1.2));
    p.setBrush(faces.lighter(130));
    p.drawPolygon(QPolygonF({CubeTop, CubeRight, CubeFront, CubeLeft}));
    p.setBrush(faces);
    p.drawPolygon(QPolygonF({CubeLeft, CubeFront, CubeBottomFront, CubeBottomLeft}));
    p.setBrush(faces.darker(130));
    p.drawPolygon(QPolygonF({CubeFront, CubeRight, CubeBottomRight, CubeBottomFront}));
}

void crosshair(QPainter &p)
{
    p.setPen(pen(Text, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(14, 14), 6, 6);
    p.drawLine(QPointF(14, 3), QPointF(14, 9));
    p.drawLine(QPointF(14, 19), QPointF(14, 25));
    p.drawLine(QPointF(3, 14), QPointF(9, 14));
    p.drawLine(QPointF(19, 14), QPointF(25, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawEllipse(QPointF(14, 14), 2.2, 2.2);
}

// The ten shapes of the tool badges, centred on the tile.
void badgeShape(QPainter &p, int shape)
{
    const QPointF c(14, 14);
    p.setPen(pen(Text, 1.8));
    p.setBrush(Text);
    switch (shape) {
    case 0: // disc
        p.drawEllipse(c, 5.5, 5.5);
        break;
    case 1: // triangle
        p.drawPolygon(QPolygonF({QPointF(14, 7.5), QPointF(20.5, 19.5), QPointF(7.5, 19.5)}));
        break;
    case 2: // square
        p.drawRect(QRectF(9, 9, 10, 10));
        break;
    case 3: // diamond
        p.drawPolygon(
            QPolygonF({QPointF(14, 7), QPointF(21, 14), QPointF(14, 21), QPointF(7, 14)}));
        break;
    case 4: // plus
        p.setPen(pen(Text, 3));
        p.drawLine(QPointF(14, 7.5), QPointF(14, 20.5));
        p.drawLine(QPointF(7.5, 14), QPointF(20.5, 14));
        break;
    case 5: // cross
        p.setPen(pen(Text, 3));
        p.drawLine(QPointF(9, 9), QPointF(19, 19));
        p.drawLine(QPointF(19, 9), QPointF(9, 19));
        break;
    case 6: // ring
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(Text, 2.4));
        p.drawEllipse(c, 6, 6);
        break;
    case 7: // three bars
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(8 + i * 4.5, 18 - i * 4, 3, 3 + i * 4));
        break;
    case 8: { // five-pointed star
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2) ? 3 : 7.5;
            const double a = qDegreesToRadians(-90.0 + i * 36.0);
            star << c + QPointF(std::cos(a) * r, std::sin(a) * r);
        }
        p.setPen(Qt::NoPen);
        p.drawPolygon(star);
        break;
    }
    default: { // hexagon outline
        QPolygonF hexagon;
        for (int i = 0; i < 6; ++i) {
            const double a = qDegreesToRadians(30.0 + i * 60.0);
            hexagon << c + QPointF(std::cos(a) * 7, std::sin(a) * 7);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(Text, 2));
        p.drawPolygon(hexagon);
        break;
    }
    }
}

// Badge number index: hue index % 8 of the tile, shape (index / 8) % 10 on it.
void badge(QPainter &p, int index)
{
    const QColor tile = QColor::fromHsv((index % 8) * 45, 110, 150);
    p.setPen(pen(Border, 1));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2.5, 2.5, 23, 23), 4, 4);
    badgeShape(p, (index / 8) % 10);
}

// An open tray along the bottom, the counterpart of an arrow into or out of it.
void tray(QPainter &p)
{
    p.setPen(pen(Line, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({QPointF(4, 17), QPointF(4, 23.5), QPointF(24, 23.5), QPointF(24, 17)}));
}

// The tray with an arrow into or out of it: a shaft from shaftStart to shaftEnd and the head.
void trayArrow(
    QPainter &p, const QPointF &shaftStart, const QPointF &shaftEnd, const QPolygonF &head)
{
    tray(p);
    p.setPen(pen(Accent, 3));
    p.drawLine(shaftStart, shaftEnd);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPolygon(head);
}

// The language editor's Process Language button, 40 x 18: lines of text and a play mark after
// them.
const int ProcessTextWidth = 40;
const int ProcessTextHeight = 18;

void processText(QPainter &p)
{
    p.setPen(pen(Line, 1.8));
    p.drawLine(QPointF(2.5, 4.5), QPointF(21.5, 4.5));
    p.drawLine(QPointF(2.5, 9), QPointF(17.5, 9));
    p.drawLine(QPointF(2.5, 13.5), QPointF(19.5, 13.5));
    p.setPen(pen(Border, 1));
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF({QPointF(27.5, 2.5), QPointF(37.5, 9), QPointF(27.5, 15.5)}));
}

// The saved and unsaved state marks of templates and builder items, 16 x 16. The unsaved mark
// is also drawn onto material icons, so its accent asterisk has a dark rim to show on light and
// dark pictures alike.
const int StateMarkSize = 16;

void savedMark(QPainter &p)
{
    p.setPen(pen(Border, 1));
    p.setBrush(QColor(0x50, 0xa0, 0x50));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(pen(Text, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(4.8, 8.2), QPointF(7, 10.5), QPointF(11.2, 5.6)}));
}

// The tool browser's mark of a sub-tool that cannot work on the selection: a barred circle.
void noAccessMark(QPainter &p)
{
    p.setPen(pen(Warning, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.drawLine(QPointF(4.1, 11.9), QPointF(11.9, 4.1));
}

void notSavedMark(QPainter &p)
{
    const QPointF centre(8, 8);
    for (const QPen &stroke : {pen(Border, 4.2), pen(Accent, 2.2)}) {
        p.setPen(stroke);
        for (int i = 0; i < 3; ++i) {
            const double a = qDegreesToRadians(90.0 + i * 60.0);
            const QPointF arm(std::cos(a) * 5.5, std::sin(a) * 5.5);
            p.drawLine(centre - arm, centre + arm);
        }
    }
}

// The icon ids of the built-in tool tables that get a badge, in a fixed order (a new id goes at
// the end so that the others keep their pictures). The work-mode ids and the ids the form's
// actions also use are drawn as glyphs below; "ResetTransformsIcon" is drawn with the pane icons.
const char *const BadgeIds[] = {"AddFaceIcon", "AlignVerticesIcon", "ArrayInstancingIcon",
    "BendIcon", "BinExportIcon", "BindPathIcon", "BooleanIcon", "BridgeIcon", "CCSubdivisionIcon",
    "CameraToolIcon", "CenterObjectIcon", "CircleInstancingIcon", "CopyIcon", "CopyLineIcon",
    "CreateExtrusionObjectIcon", "CreateFaceIcon", "CreateLatheObjectIcon",
    "CreateLoftingObjectIcon", "CreateObjectIcon", "CreateTextObjectIcon", "CutIcon",
    "DeleteEdgeIcon", "DeleteFaceIcon", "DeleteLineIcon", "DeleteVertexIcon", "DetachIcon",
    "EdgeLoopIcon", "EdgeglueIcon", "EditLineIcon", "ExpandSelectionIcon", "ExtrudeEdgeIcon",
    "ExtrudeFaceIcon", "FbxExportIcon", "FillHolesIcon", "FlipNormalsIcon", "GlobalRemeshIcon",
    "InvertSelectionIcon", "JoinIcon", "MeasureDistanceIcon", "MeshTriangulateIcon",
    "MirrorMeshIcon", "ObjExportIcon", "ObjImportIcon", "PasteIcon", "PathToolIcon",
    "RemeshFaceIcon", "RemoveTextureIcon", "RestGroundIcon", "SelectByMaterialIcon",
    "SelectLoopIcon", "SelectbyElementIcon", "ShellIcon", "ShrinkSelectionIcon", "SlideToolIcon",
    "SplitLineIcon", "StlExportIcon", "SubdivisionCollapseIcon", "SwitchSharpnessIcon",
    "SwitchSmoothnessIcon", "TriangulateFaceIcon", "UVMappingIcon", "UpdateNormalsIcon",
    "VertexConnectionIcon", "WeldByThresholdIcon", "WeldLineIcon", "WeldVertexIcon"};

bool save(const QString &folder, const char *id, const std::function<void(QPainter &)> &draw)
{
    return savePicture(folder, QLatin1String(id) + QStringLiteral(".png"), Size, Size, draw);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    static_assert(sizeof(BadgeIds) / sizeof(BadgeIds[0]) <= 80, "8 hues x 10 shapes");

    bool ok = true;
    int index = 0;
    for (const char *id : BadgeIds) {
        const int number = index++;
        ok &= save(out, id, [number](QPainter &p) { badge(p, number); });
    }

    // Transform tools.
    ok &= save(out, "selectionTool", [](QPainter &p) {
        p.setPen(pen(Border, 1));
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(8, 3.5), QPointF(8, 21), QPointF(12, 17), QPointF(15, 24),
            QPointF(18, 22.5), QPointF(15, 16), QPointF(20.5, 16)}));
    });
    ok &= save(out, "moveTool", [](QPainter &p) {
        p.setPen(pen(Text, 2));
        p.drawLine(QPointF(14, 6), QPointF(14, 22));
        p.drawLine(QPointF(6, 14), QPointF(22, 14));
        arrowHead(p, QPointF(14, 3), 90);
        arrowHead(p, QPointF(14, 25), -90);
        arrowHead(p, QPointF(3, 14), 180);
        arrowHead(p, QPointF(25, 14), 0);
    });
    ok &= save(out, "rotateTool", [](QPainter &p) {
        p.setPen(pen(Text, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 5, 18, 18), 30 * 16, 280 * 16);
        arrowHead(p, QPointF(22.5, 8.5), 80, 6);
    });
    ok &= save(out, "scaleTool", [](QPainter &p) {
        p.setPen(pen(Line, 1.2));
        p.setBrush(BackgroundDark);
        p.drawRect(QRectF(4.5, 4.5, 19, 19));
        p.setBrush(Text);
        p.drawRect(QRectF(4.5, 14.5, 9, 9));
        p.setPen(pen(Text, 1.8));
        p.drawLine(QPointF(14, 14), QPointF(20, 8));
        arrowHead(p, QPointF(21.5, 6.5), 45);
    });
    ok &= save(out, "pivotTool", [](QPainter &p) { crosshair(p); });

    // Work modes.
    ok &= save(out, "ObjectModeIcon", [](QPainter &p) { cube(p, Background); });
    ok &= save(out, "EditVerticesIcon", [](QPainter &p) {
        cube(p, BackgroundDark);
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        for (const QPointF &corner : {CubeTop, CubeLeft, CubeRight, CubeFront, CubeBottomLeft,
                 CubeBottomRight, CubeBottomFront})
            p.drawEllipse(corner, 2.2, 2.2);
    });
    ok &= save(out, "EditEdgeIcon", [](QPainter &p) {
        cube(p, BackgroundDark);
        p.setPen(pen(Accent, 2.6));
        p.drawLine(CubeFront, CubeBottomFront);
        p.drawLine(CubeLeft, CubeTop);
    });
    ok &= save(out, "EditFacesIcon", [](QPainter &p) {
        cube(p, BackgroundDark);
        p.setPen(pen(Line, 1.2));
        p.setBrush(Accent);
        p.drawPolygon(QPolygonF({CubeFront, CubeRight, CubeBottomRight, CubeBottomFront}));
    });
    ok &= save(out, "workmodePivot", [](QPainter &p) {
        p.setPen(pen(Line, 1));
        p.setBrush(BackgroundDark);
        p.drawRect(QRectF(2.5, 2.5, 23, 23));
        crosshair(p);
    });

    // Main tool bar and form actions.
    ok &= save(out, "undo", [](QPainter &p) { turnArrow(p, true); });
    ok &= save(out, "redo", [](QPainter &p) { turnArrow(p, false); });
    ok &= save(out, "open", [](QPainter &p) { folder(p); });
    ok &= save(out, "save", [](QPainter &p) { disk(p, 1.0); });
    ok &= save(out, "saveas", [](QPainter &p) {
        disk(p, 0.85);
        p.setPen(pen(Accent, 3));
        p.drawLine(QPointF(14, 25), QPointF(25, 14));
        p.setPen(pen(Border, 1));
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(12, 27), QPointF(13, 23.5), QPointF(15.5, 26)}));
    });
    ok &= save(out, "cut", [](QPainter &p) {
        p.setPen(pen(Text, 1.8));
        p.drawLine(QPointF(9, 3.5), QPointF(18, 18));
        p.drawLine(QPointF(19, 3.5), QPointF(10, 18));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8.5, 21), 3.5, 3.5);
        p.drawEllipse(QPointF(19.5, 21), 3.5, 3.5);
    });
    ok &= save(out, "copy", [](QPainter &p) {
        pageShape(p, QRectF(4.5, 3.5, 12, 15), Line);
        pageShape(p, QRectF(11.5, 9.5, 12, 15), Text);
    });
    ok &= save(out, "paste", [](QPainter &p) { clipboard(p); });
    ok &= save(out, "pasteasnew", [](QPainter &p) {
        clipboard(p);
        p.setPen(pen(Accent, 3));
        p.drawLine(QPointF(22, 17), QPointF(22, 26));
        p.drawLine(QPointF(17.5, 21.5), QPointF(26.5, 21.5));
    });
    ok &= save(out, "delete2", [](QPainter &p) {
        p.setPen(pen(Warning, 3.2));
        p.drawLine(QPointF(7, 7), QPointF(21, 21));
        p.drawLine(QPointF(21, 7), QPointF(7, 21));
    });
    ok &= save(out, "workspace1", [](QPainter &p) { workspace(p, 1, 1); });
    ok &= save(out, "workspace2", [](QPainter &p) { workspace(p, 2, 1); });
    ok &= save(out, "workspace3", [](QPainter &p) { workspace(p, 2, 2); });
    ok &= save(out, "workspace2x2", [](QPainter &p) {
        workspace(p, 2, 1);
        p.drawLine(QPointF(3.5, 14), QPointF(24.5, 14));
    });
    ok &= save(out, "download", [](QPainter &p) {
        trayArrow(p, QPointF(14, 3.5), QPointF(14, 14),
            QPolygonF({QPointF(14, 20.5), QPointF(8, 13), QPointF(20, 13)}));
    });
    ok &= save(out, "preferences", [](QPainter &p) {
        // A cog: eight teeth around a ring.
        p.setPen(Qt::NoPen);
        p.setBrush(Line);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(14, 14);
            p.rotate(i * 45);
            p.drawRect(QRectF(-2, -11, 4, 5));
            p.restore();
        }
        p.setPen(pen(Line, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(14, 14), 6.5, 6.5);
    });
    // MakeEditableIcon, GroupIcon and UngroupIcon: tool ids also shown in the Object menu.
    ok &= save(out, "MakeEditableIcon", [](QPainter &p) {
        cube(p, Background);
        p.setPen(pen(Line, 1));
        p.drawLine(CubeLeft, CubeRight);
        p.drawLine(CubeTop, CubeFront);
        p.drawLine((CubeLeft + CubeBottomLeft) / 2, (CubeFront + CubeBottomFront) / 2);
        p.drawLine((CubeFront + CubeBottomFront) / 2, (CubeRight + CubeBottomRight) / 2);
    });
    ok &= save(out, "GroupIcon", [](QPainter &p) {
        p.setPen(pen(Line, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 2.5, 23, 23), 3, 3);
        p.setBrush(Text);
        p.drawRect(QRectF(6.5, 6.5, 7, 7));
        p.drawEllipse(QPointF(18, 18), 4, 4);
    });
    ok &= save(out, "UngroupIcon", [](QPainter &p) {
        p.setPen(pen(Line, 1.2));
        p.setBrush(Text);
        p.drawRect(QRectF(3.5, 3.5, 8, 8));
        p.drawEllipse(QPointF(20, 20), 4.5, 4.5);
        p.setPen(pen(Accent, 1.6));
        p.drawLine(QPointF(13, 15), QPointF(15, 13));
    });

    // The language editor's extension tools and Process Language button.
    ok &= save(out, "add", [](QPainter &p) {
        p.setPen(pen(Accent, 3.4));
        p.drawLine(QPointF(14, 6), QPointF(14, 22));
        p.drawLine(QPointF(6, 14), QPointF(22, 14));
    });
    ok &= save(out, "delete", [](QPainter &p) {
        p.setPen(pen(Warning, 3.4));
        p.drawLine(QPointF(6, 14), QPointF(22, 14));
    });
    ok &= save(out, "upload", [](QPainter &p) {
        trayArrow(p, QPointF(14, 10), QPointF(14, 20.5),
            QPolygonF({QPointF(14, 3.5), QPointF(8, 11), QPointF(20, 11)}));
    });
    ok &= savePicture(
        out, QStringLiteral("processtext.png"), ProcessTextWidth, ProcessTextHeight, processText);

    // The state marks of templates and of the builder's items.
    ok &= savePicture(
        out, QStringLiteral("templatesaved.png"), StateMarkSize, StateMarkSize, savedMark);
    ok &= savePicture(
        out, QStringLiteral("templatenotsaved.png"), StateMarkSize, StateMarkSize, notSavedMark);
    ok &= savePicture(
        out, QStringLiteral("noaccess.png"), StateMarkSize, StateMarkSize, noAccessMark);

    // The template browsers' title-bar actions, at the size of their 16 x 16 icons.
    ok &= savePicture(
        out, QStringLiteral("template_add.png"), StateMarkSize, StateMarkSize, [](QPainter &p) {
            pageShape(p, QRectF(2.5, 1.5, 9, 12), Line);
            p.setPen(pen(Accent, 2.2));
            p.drawLine(QPointF(12, 8.5), QPointF(12, 15));
            p.drawLine(QPointF(8.75, 11.75), QPointF(15.25, 11.75));
        });
    ok &= savePicture(
        out, QStringLiteral("copyTemplate.png"), StateMarkSize, StateMarkSize, [](QPainter &p) {
            pageShape(p, QRectF(1.5, 1.5, 8, 10), Line);
            pageShape(p, QRectF(6.5, 4.5, 8, 10), Text);
        });
    ok &= savePicture(out, QStringLiteral("template_save.png"), StateMarkSize, StateMarkSize,
        [](QPainter &p) { disk(p, 16.0 / 28.0); });

    // The visible and invisible marks of the object preview's adjective rows: an open eye, and
    // the eye closed to a lid line.
    ok &= savePicture(
        out, QStringLiteral("visible.png"), StateMarkSize, StateMarkSize, [](QPainter &p) {
            QPainterPath eye;
            eye.moveTo(1.5, 8);
            eye.quadTo(8, 0.5, 14.5, 8);
            eye.quadTo(8, 15.5, 1.5, 8);
            p.setPen(pen(Border, 1));
            p.setBrush(Line);
            p.drawPath(eye);
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawEllipse(QPointF(8, 8), 3, 3);
            p.setBrush(Border);
            p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
        });
    ok &= savePicture(
        out, QStringLiteral("invisible.png"), StateMarkSize, StateMarkSize, [](QPainter &p) {
            QPainterPath lid;
            lid.moveTo(1.5, 7);
            lid.quadTo(8, 13.5, 14.5, 7);
            p.setPen(pen(Text, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawPath(lid);
            for (const double x : {4.0, 8.0, 12.0})
                p.drawLine(QPointF(x, x == 8.0 ? 10.5 : 9.6), QPointF(x, x == 8.0 ? 13 : 12));
        });

    // The project tree's lock mark: a padlock.
    ok &= savePicture(out, QStringLiteral("lock.png"), StateMarkSize, StateMarkSize,
        [](QPainter &p) {
            p.setPen(pen(Text, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
            p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
            p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
            p.setPen(pen(Border, 1));
            p.setBrush(Accent);
            p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1.5, 1.5);
            p.setBrush(Border);
            p.drawEllipse(QPointF(8, 11), 1.2, 1.2);
        });

    // The project browser's property buttons: a glyph per group (an eye for the visibilities, a
    // disc with its shadow for the shadows, a sun for the received lights, a burst for the
    // emission) with one to five dots along the bottom telling the buttons of a group apart.
    struct PropertyIcon
    {
        const char *id;
        int group;
        int dots;
    };
    const PropertyIcon propertyIcons[] = {{"VisibleToSceneView", 0, 1}, {"VisibleToCamera", 0, 2},
        {"VisibleToReflection", 0, 3}, {"VisibleToRefraction", 0, 4}, {"CastsShadow", 1, 1},
        {"ReceivesShadow", 1, 2}, {"ReceivesAmbient", 2, 1}, {"ReceivesDirect", 2, 2},
        {"ReceivesIndirect", 2, 3}, {"ReceivesCaustic", 2, 4}, {"ReceivesEnvironment", 2, 5},
        {"LightEmitter", 3, 1}};
    for (const PropertyIcon &icon : propertyIcons) {
        ok &= savePicture(out, QStringLiteral("%1.png").arg(QLatin1String(icon.id)), StateMarkSize,
            StateMarkSize, [icon](QPainter &p) {
                switch (icon.group) {
                case 0: {
                    QPainterPath eye;
                    eye.moveTo(1.5, 6.5);
                    eye.quadTo(8, 0.5, 14.5, 6.5);
                    eye.quadTo(8, 12.5, 1.5, 6.5);
                    p.setPen(pen(Border, 1));
                    p.setBrush(Line);
                    p.drawPath(eye);
                    p.setPen(Qt::NoPen);
                    p.setBrush(Accent);
                    p.drawEllipse(QPointF(8, 6.5), 2.5, 2.5);
                    break;
                }
                case 1:
                    p.setPen(Qt::NoPen);
                    p.setBrush(Border);
                    p.drawEllipse(QRectF(5, 8.5, 10, 3.5));
                    p.setPen(pen(Border, 1));
                    p.setBrush(Accent);
                    p.drawEllipse(QPointF(6.5, 5.5), 4, 4);
                    break;
                case 2:
                    p.setPen(pen(Accent, 1.4));
                    for (int ray = 0; ray < 8; ++ray) {
                        const double angle = ray * M_PI / 4;
                        p.drawLine(QPointF(8 + 4.2 * qCos(angle), 6.5 + 4.2 * qSin(angle)),
                            QPointF(8 + 6 * qCos(angle), 6.5 + 6 * qSin(angle)));
                    }
                    p.setPen(pen(Border, 1));
                    p.setBrush(Accent);
                    p.drawEllipse(QPointF(8, 6.5), 3, 3);
                    break;
                default:
                    p.setPen(pen(Accent, 1.6));
                    for (int ray = 0; ray < 4; ++ray) {
                        const double angle = ray * M_PI / 4;
                        p.drawLine(QPointF(8 - 6 * qCos(angle), 6.5 - 6 * qSin(angle)),
                            QPointF(8 + 6 * qCos(angle), 6.5 + 6 * qSin(angle)));
                    }
                    p.setPen(Qt::NoPen);
                    p.setBrush(Text);
                    p.drawEllipse(QPointF(8, 6.5), 2, 2);
                    break;
                }
                p.setPen(Qt::NoPen);
                p.setBrush(Text);
                const double first = 8 - (icon.dots - 1) * 1.5;
                for (int dot = 0; dot < icon.dots; ++dot)
                    p.drawEllipse(QPointF(first + dot * 3, 14), 1, 1);
            });
    }

    // The node panel's colour buttons: a swatch of each of the five preset node colours, and the
    // removal of a custom colour (an empty swatch crossed out).
    const QColor nodeColors[] = {QColor(164, 4, 13), QColor(0, 87, 168), QColor(171, 155, 0),
        QColor(84, 41, 133), QColor(34, 144, 25)};
    for (int i = 0; i < 5; ++i) {
        const QColor fill = nodeColors[i];
        ok &= savePicture(out, QStringLiteral("nodeColor%1.png").arg(i + 1), StateMarkSize,
            StateMarkSize, [fill](QPainter &p) {
                p.setPen(pen(Border, 1));
                p.setBrush(fill);
                p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
            });
    }
    ok &= savePicture(
        out, QStringLiteral("nodeColorClose.png"), StateMarkSize, StateMarkSize, [](QPainter &p) {
            p.setPen(pen(Border, 1));
            p.setBrush(Line);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
            p.setPen(pen(Text, 1.8));
            p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
            p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        });
    // The paint editor's selectors and their four mode buttons: a dashed outline of the shape a
    // selector draws; the mode buttons show two overlapping squares with the part the mode keeps
    // filled.
    const auto dashedOutline = [](QPainter &p, const QPainterPath &path) {
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(Border, 2.4));
        p.drawPath(path);
        QPen dash = pen(Text, 1.6);
        dash.setCapStyle(Qt::FlatCap);
        dash.setDashPattern({2.0, 1.2});
        p.setPen(dash);
        p.drawPath(path);
    };
    ok &= save(out, "rectangle_selection_icon", [&](QPainter &p) {
        QPainterPath path;
        path.addRect(QRectF(5, 7, 18, 14));
        dashedOutline(p, path);
    });
    ok &= save(out, "elliptic_selection_icon", [&](QPainter &p) {
        QPainterPath path;
        path.addEllipse(QRectF(4, 7, 20, 14));
        dashedOutline(p, path);
    });
    ok &= save(out, "lasso_selection_icon", [&](QPainter &p) {
        QPainterPath loop;
        loop.moveTo(9, 18);
        loop.cubicTo(2, 16, 3, 6, 13, 5);
        loop.cubicTo(23, 4, 26, 12, 19, 16);
        loop.cubicTo(16, 18, 12, 18, 10, 17);
        dashedOutline(p, loop);
        p.setPen(pen(Text, 1.6));
        p.setBrush(Qt::NoBrush);
        QPainterPath rope;
        rope.moveTo(10, 17);
        rope.cubicTo(7, 20, 9, 24, 12, 24);
        p.drawPath(rope);
    });
    ok &= save(out, "selection_icon", [&](QPainter &p) {
        QPainterPath path;
        path.moveTo(5, 20);
        path.lineTo(9, 6);
        path.lineTo(20, 9);
        path.lineTo(23, 21);
        path.closeSubpath();
        dashedOutline(p, path);
    });
    const QRectF first(4.5, 6.5, 12, 12);
    const QRectF second(11.5, 9.5, 12, 12);
    const auto modeButton = [&](QPainter &p, const QPainterPath &kept) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawPath(kept);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(Text, 1.2));
        p.drawRect(first);
        p.drawRect(second);
    };
    QPainterPath firstPath;
    firstPath.addRect(first);
    QPainterPath secondPath;
    secondPath.addRect(second);
    ok &= save(out, "selection_replace", [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawPath(secondPath);
        QPen dash = pen(Line, 1.2);
        dash.setDashPattern({2.0, 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawRect(first);
        p.setPen(pen(Text, 1.2));
        p.drawRect(second);
    });
    ok &= save(out, "selection_union", [&](QPainter &p) {
        modeButton(p, firstPath.united(secondPath));
    });
    ok &= save(out, "selection_subtract", [&](QPainter &p) {
        modeButton(p, firstPath.subtracted(secondPath));
    });
    ok &= save(out, "selection_intersect", [&](QPainter &p) {
        modeButton(p, firstPath.intersected(secondPath));
    });

    return ok ? 0 : 1;
}
