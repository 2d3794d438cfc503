// The concrete primitive tools: the shapes and polygons of the shape tool, its chooser, entry
// and quick settings, the free-hand curve, the polyline's Closed switch and the Bezier curve.

#include "facadedouble.h"
#include "skintestsupport.h"
#include "vectortooltestsupport.h"

#include "options/comboboxoption.h"
#include "base/refinedcurve.h"
#include "options/imagesoption.h"
#include "options/refinedcurveoption.h"
#include "options/sizeoption.h"
#include "tools/primitivetools.h"
#include "tools/shapetool.h"
#include "options/valueoptions.h"
#include "vector/khv_modes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace VectorToolTestSupport;

namespace {

// The end points of a path's elements.
QList<QPointF> vertices(const QPainterPath &path)
{
    // A painter path stores the control points of a curve as elements too, so the list equals the
    // corners only for paths made of straight lines, such as the polygons tested below.
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(QPointF(path.elementAt(i)));
    return points;
}

void expectNear(const QPointF &actual, const QPointF &expected, const char *what)
{
    // The tolerance has to cover the rounding of the expected numbers: 50 - 25 * cos(30°) is
    // 28.34936 and the tables say 28.349, which is off by less than 0.001.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3) << what;
}

// A tool of the facade double over a 200 x 200 layer and a recording overlay, active.
template<class T>
struct ActiveTool
{
    // Both targets are registered before the tool is created and activated, so the tool finds its
    // layer and its overlay from the start.
    ActiveTool()
    {
        facade.registerVectorTarget(QStringLiteral("{document}"), &document);
        facade.registerTopVisualisationTarget(&overlay);
        tool = facade.createTool<T>();
        tool->activate();
    }

    // Members are destroyed in reverse order, so the facade goes before the document and the
    // overlay whose addresses it was given. Keep the facade declared after them. The tool pointer
    // is not deleted here.
    LayerVectorTarget document;
    OverlayRecorder overlay;
    FacadeDouble facade;
    T *tool = nullptr;
};

// Solid pictures for the four shape images, so that the chosen one can be told by its colour.
QImage solid(const QColor &colour)
{
    QImage image(ShapeTool::CELL_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The order matches the picture keys in setShapePictures and the rows of the "Shape" box, so row
// 2, the ellipse, is the blue one. Reordering one of the lists without the others breaks the
// chooser test.
const QColor PictureColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

void setShapePictures(ScopedSkinValues &skin)
{
    const char *keys[] = {"shape_rectangle", "shape_rounded_rectangle", "shape_ellipse",
        "shape_ngon"};
    for (int i = 0; i < 4; ++i)
        skin.set(QString::fromLatin1(keys[i]), solid(PictureColours[i]));
}

// One pixel is enough because the pictures are filled with a single colour. Position (10, 10)
// stays clear of the outermost pixels, and the icon is asked for at the size the pictures were
// made in, so no scaling is needed.
QColor iconColour(const QToolButton *button)
{
    return QColor(button->icon().pixmap(ShapeTool::CELL_SIZE).toImage().pixel(10, 10));
}

} // namespace

TEST(ShapeToolGeometry, PolygonsPointTowardsTheAnchorsEdgeOrUp)
{
    // The corners are listed in the order the path must visit them. In the first case the
    // rectangle is 100 x 50, so the centre is (50, 25) and the radius 25: the first corner is (50,
    // 0), the next lies a third of a turn on at (50 - 21.651, 25 + 12.5). Dragged up-left the
    // anchor's edge is the bottom one, so the same triangle is turned by half a circle and starts
    // at (50, 50).
    struct Case
    {
        const char *what;
        QPointF anchor;
        QPointF end;
        int corners;
        QList<QPointF> expected;
    };
    // Wider than tall: radius half the height towards the anchor's edge; otherwise half the
    // width, upwards. 25 * cos(30°) = 21.651.
    const Case cases[] = {
        {"down-right drag, 3 corners", {0, 0}, {100, 50}, 3,
            {{50, 0}, {28.349, 37.5}, {71.651, 37.5}}},
        {"up-left drag, 3 corners", {100, 50}, {0, 0}, 3,
            {{50, 50}, {71.651, 12.5}, {28.349, 12.5}}},
        {"taller than wide, 4 corners", {0, 0}, {50, 100}, 4,
            {{25, 25}, {0, 50}, {25, 75}, {50, 50}}},
        {"square", {0, 0}, {40, 40}, 4, {{20, 0}, {0, 20}, {20, 40}, {40, 20}}},
        {"square dragged up-left", {40, 40}, {0, 0}, 4, {{20, 0}, {0, 20}, {20, 40}, {40, 20}}},
    };
    ShapeTool tool;
    for (const Case &c : cases) {
        tool.ngon()->setValue(c.corners);
        // A rectangle built from two points keeps a negative width or height, and that sign is
        // what tells the polygon where the anchor lies. Normalising it here would make both
        // triangle cases come out alike.
        const QPainterPath polygon = tool.makePolygon(QRectF(c.anchor, c.end));
        const QList<QPointF> points = vertices(polygon);
        // The vertices, then the line closing the subpath back to the first.
        ASSERT_EQ(points.size(), c.corners + 1) << c.what;
        // Corners are compared index by index, so a polygon with the right corners but another
        // starting point or the opposite direction fails as well.
        for (int i = 0; i < c.corners; ++i)
            expectNear(points.at(i), c.expected.at(i), c.what);
        expectNear(points.last(), c.expected.first(), c.what);
    }
}

TEST(ShapeToolGeometry, ShapesFillTheRectangleFromTheAnchor)
{
    ShapeTool tool;
    // Dragged up and to the right: the width is 60 and the height -40. Normalised, it is the
    // rectangle from (10, 20) to (70, 60), which the bounding boxes are compared with.
    const QRectF rect(QPointF(10, 60), QPointF(70, 20));
    EXPECT_EQ(tool.makeShape(ShapeTool::Rectangle, rect).boundingRect(), rect.normalized());
    // The rectangle is not normalised: its first corner is the anchor.
    EXPECT_EQ(QPointF(tool.makeShape(ShapeTool::Rectangle, rect).elementAt(0)), QPointF(10, 60));
    EXPECT_EQ(tool.makeShape(ShapeTool::Ellipse, rect).boundingRect(), rect.normalized());
    // The four shapes use the values 0 to 3, so 7 matches none of them; an unknown type has to
    // give an empty path and not some default shape.
    EXPECT_TRUE(tool.makeShape(ShapeTool::ShapeType(7), rect).isEmpty());

    // "Roundness" 0 is the plain rectangle (the platform's rounded rectangle starts at its
    // normalised top-left corner).
    tool.roundness()->setValue(0);
    // Path comparison goes element by element, so the same outline begun at another corner would
    // count as different. That is why the plain rectangle is built from the normalised one here.
    EXPECT_EQ(tool.makeShape(ShapeTool::RoundedRectangle, rect),
        tool.makeRectangle(rect.normalized()));
    // The radius is in pixels: a corner 10 pixels round on a small and on a large rectangle.
    tool.roundness()->setValue(10);
    // With radius 10 the corner's circle has its centre at (10, 10). Point (1, 1) is 12.7 away and
    // falls outside, (4, 4) is 8.5 away and falls inside, and (12, 0.5) is already past the arc on
    // the straight edge. A radius in percent of the half sides would fail on both: (1, 1) would be
    // inside the small rectangle and (4, 4) outside the large one.
    for (const QRectF &r : {QRectF(0, 0, 40, 30), QRectF(0, 0, 400, 300)}) {
        const QPainterPath rounded = tool.makeRoundedRectangle(r);
        EXPECT_FALSE(rounded.contains(QPointF(1, 1))) << r.width();
        EXPECT_TRUE(rounded.contains(QPointF(4, 4))) << r.width();
        EXPECT_TRUE(rounded.contains(QPointF(12, 0.5))) << r.width();
    }
}

TEST(ShapeToolGeometry, ADragCommitsTheChosenShape)
{
    ActiveTool<ShapeTool> active;
    active.tool->shape()->setCurrentIndex(3);
    active.tool->ngon()->setValue(5);
    Pointer pointer(*active.tool);
    // The shape spans the first and the last point, (20, 20) to (120, 100). Five corners give four
    // lines between them and a closing one, and each line is stored as a curve of its own.
    pointer.stroke({{20, 20}, {60, 50}, {120, 100}});
    EXPECT_EQ(active.tool->currentShapeType(), int(ShapeTool::Polygon));
    // A pentagon: five curves.
    EXPECT_EQ(active.document.curveCount(), 5);
}

TEST(ShapeToolOptions, OptionsComeInTheirOrderWithTheirSettings)
{
    ShapeTool tool;
    const QList<Option *> options = tool.option()->suboptions();
    ASSERT_EQ(options.size(), 5);
    EXPECT_EQ(options.at(0), tool.creationModeOption());
    EXPECT_EQ(options.at(1), tool.shape());
    EXPECT_EQ(options.at(2), tool.position());
    EXPECT_EQ(options.at(3), tool.ngon());
    EXPECT_EQ(options.at(4), tool.roundness());

    const QStringList texts = {QStringLiteral("Rectangle"), QStringLiteral("Rounded Rectangle"),
        QStringLiteral("Ellipse"), QStringLiteral("Polygon")};
    // Row and stored type are not the same number: row 1, the rounded rectangle, holds 2 and row
    // 2, the ellipse, holds 1. Code that needs the type has to read the item's data, not the
    // current index.
    const int data[] = {0, 2, 1, 3};
    ASSERT_EQ(tool.shape()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tool.shape()->itemText(i), texts.at(i));
        EXPECT_EQ(tool.shape()->itemData(i).toInt(), data[i]);
    }
    EXPECT_EQ(tool.shape()->currentIndex(), 0);
    EXPECT_EQ(tool.roundness()->value(), 10);
    EXPECT_EQ(tool.roundness()->maximum(), 100);
    EXPECT_EQ(tool.roundness()->singleStep(), 5);
    EXPECT_EQ(tool.ngon()->value(), 5);
    EXPECT_EQ(tool.ngon()->minimum(), 3);
    EXPECT_EQ(tool.ngon()->maximum(), 15);
    EXPECT_EQ(tool.ngon()->flags(), int(IntOption::ShowSpinBox));
    // The arguments are minimum, maximum, value and sync policy. The negative minimum lets a
    // position lie left of or above the origin, and without sync the two coordinates are edited
    // independently.
    EXPECT_EQ(tool.position()->config(),
        SizeOptionConfig(QSize(-10000, -10000), QSize(10000, 10000), QSize(0, 0), SyncNone));
}

TEST(ShapeToolOptions, TheShapeEnablesNgonAndRoundness)
{
    ShapeTool tool;
    // The settings panel has to be built first: it brings the "Shape" box that the test drives
    // below, and without it the list of boxes could be empty.
    const auto widgets = tool.toolWidgets(8);
    ASSERT_EQ(widgets.size(), 1);
    QWidget *ngonEditor = tool.ngon()->makeWidget();
    QWidget *roundnessEditor = tool.roundness()->makeWidget();
    ASSERT_FALSE(tool.shape()->boxes().isEmpty());
    QComboBox *box = tool.shape()->boxes().first();
    struct Case
    {
        int index;
        bool ngon;
        bool roundness;
    };
    // The box starts on row 0 and a combo box announces only a real change of row, so the cases
    // run 3, 1, 0, 2: each one moves to a different row than the one before. Row 0 after row 1
    // also shows that an editor enabled earlier is disabled again.
    const Case cases[] = {{3, true, false}, {1, false, true}, {0, false, false}, {2, false, false}};
    for (const Case &c : cases) {
        box->setCurrentIndex(c.index);
        EXPECT_EQ(ngonEditor->isEnabled(), c.ngon) << c.index;
        EXPECT_EQ(roundnessEditor->isEnabled(), c.roundness) << c.index;
    }
    delete widgets.first().second;
}

TEST(ShapeToolOptions, QuickSettingsComeAsButtonSettingsPanelAndQuickPanel)
{
    ShapeTool tool;
    // The argument is a set of role bits: 12 is 8 + 4. Role 4 is answered by two widgets, the
    // button and the quick panel, and role 8 by the settings panel between them, so the position
    // in the list matters and not just the role.
    const auto widgets = tool.toolWidgets(12);
    ASSERT_EQ(widgets.size(), 3);
    EXPECT_EQ(widgets.at(0).first, 4u);
    EXPECT_EQ(widgets.at(1).first, 8u);
    EXPECT_EQ(widgets.at(2).first, 4u);
    auto *button = qobject_cast<QToolButton *>(widgets.at(0).second);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), Option::ToolBarButtonSize);
    EXPECT_EQ(button->iconSize(), Option::ToolBarIconSize);
    // The quick panel shows "Position" and "Ngon" side by side; the settings panel everything.
    EXPECT_EQ(widgets.at(2).second->findChildren<QLabel *>().size() >= 2, true);
    // Grabbing renders a widget without showing it, so the painting code runs here too.
    EXPECT_FALSE(widgets.at(2).second->grab().isNull());
    EXPECT_FALSE(button->grab().isNull());
    delete widgets.at(1).second;
    // The button goes with the tool; the panels with their options.
    EXPECT_EQ(tool.toolWidgets(0).size(), 0);
}

TEST(ShapeToolChooser, APictureChoosesTheShapeAndTheShapeChoosesThePicture)
{
    // The skin values are declared and filled before the tool, so the pictures are in place when
    // it is constructed, and they outlive it because locals are destroyed in reverse order.
    ScopedSkinValues skin;
    setShapePictures(skin);
    ShapeTool tool;
    const auto widgets = tool.toolWidgets(12);
    auto *button = qobject_cast<QToolButton *>(widgets.at(0).second);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(iconColour(button), QColor(Qt::red));

    // The third picture of the popup is the ellipse.
    QWidget *popup = tool.chooserPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->windowFlags() & Qt::Popup);
    EXPECT_EQ(popup->width(), 160);
    ASSERT_FALSE(tool.shapeChooser()->views().isEmpty());
    QTableView *view = tool.shapeChooser()->views().first();
    // The pictures lie in one row with a column for each shape. Choosing column 2 passes through
    // the whole chain: the "Shape" box goes to row 2, its data is the ellipse type, and the button
    // takes the blue picture.
    view->setCurrentIndex(view->model()->index(0, 2));
    EXPECT_EQ(tool.shape()->currentIndex(), 2);
    EXPECT_EQ(tool.shape()->currentItemData().toInt(), int(ShapeTool::Ellipse));
    EXPECT_EQ(iconColour(button), QColor(Qt::blue));
    EXPECT_FALSE(popup->grab().isNull());

    // And back through the "Shape" box: the first picture and the button follow.
    ASSERT_FALSE(tool.shape()->boxes().isEmpty());
    // The opposite direction is driven through the widget, as a user would do it. The two sides
    // update each other, so a change to either must settle and not bounce back to the old choice.
    tool.shape()->boxes().first()->setCurrentIndex(0);
    EXPECT_EQ(tool.shapeChooser()->currentIndex().column(), 0);
    EXPECT_EQ(iconColour(button), QColor(Qt::red));
    tool.shape()->boxes().first()->setCurrentIndex(3);
    EXPECT_EQ(iconColour(button), QColor(Qt::yellow));
    delete widgets.at(1).second;
}

TEST(ShapeToolChooser, TheButtonOpensThePopupBelowItself)
{
    ShapeTool tool;
    const auto widgets = tool.toolWidgets(4);
    auto *button = qobject_cast<QToolButton *>(widgets.first().second);
    ASSERT_NE(button, nullptr);
    // Moved away from the origin so that a popup placed at (0, 0) by mistake would not pass.
    button->move(30, 40);
    // The popup opens on the press already; no release or click follows here.
    emit button->pressed();
    QWidget *popup = tool.chooserPopup();
    EXPECT_TRUE(popup->isVisible());
    // The button's height as a local y coordinate is the first row beneath it, and x = 0 is its
    // left edge. Popups are placed in screen coordinates, hence the mapping.
    const QPoint below = button->mapToGlobal(QPoint(0, button->geometry().height()));
    // Right below the button's left edge; the platform may add its window frame when it shows
    // the popup (two pixels each way offscreen).
    EXPECT_NEAR(popup->geometry().left(), below.x(), 2);
    EXPECT_NEAR(popup->geometry().top(), below.y(), 2);
    popup->hide();
}

TEST(ShapeToolEntry, TheEntryActivatesTheToolAndIsCheckedWhileActive)
{
    ActiveTool<ShapeTool> active;
    ShapeTool *tool = active.tool;
    QAction *entry = tool->activationAction();
    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().first, 1u);
    EXPECT_EQ(actions.first().second, entry);
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_U));
    EXPECT_EQ(entry->toolTip(), QStringLiteral("Polygon (U)"));
    EXPECT_EQ(entry->statusTip(), QStringLiteral("Polygon (U)"));
    EXPECT_EQ(entry->text(), QStringLiteral("Shape"));
    // Checked without having been triggered: the fixture called activate() on the tool directly,
    // so the check mark follows the tool's state and not the click on the entry.
    EXPECT_TRUE(entry->isChecked());

    tool->deactivate();
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(tool->isActive());
    // The tool was deactivated just before, so this really has to switch it on again. The facade's
    // current tool is compared at the end because the entry must go through the facade as well as
    // set the tool's own flag.
    entry->trigger();
    EXPECT_TRUE(tool->isActive());
    EXPECT_TRUE(entry->isChecked());
    EXPECT_EQ(active.facade.currentUuid(), ShapeTool::UUID);
}

TEST(ShapeToolEntry, TheKeyUActivatesTheTool)
{
    ActiveTool<ShapeTool> active;
    ShapeTool *tool = active.tool;
    // The fixture leaves the tool active; without this step the test would pass even if the key
    // did nothing.
    tool->deactivate();
    // The window that hosts the editor carries the tools' entries.
    QWidget window;
    window.addAction(tool->activationAction());
    window.show();
    // By default an action's shortcut fires only in the active window that carries it. Adding the
    // action, showing the window and waiting until it is active therefore all have to come before
    // the key click.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_U);
    EXPECT_TRUE(tool->isActive());
    EXPECT_TRUE(tool->activationAction()->isChecked());
}

TEST(PrimitiveTools, NamesAndKeys)
{
    CurveTool curve;
    ShapeTool shape;
    LineTool line;
    PolylineTool polyline;
    BezierCurveTool bezier;
    struct Case
    {
        const PrimitiveTool *tool;
        const char *name;
        const char *uuid;
    };
    // Names and identifiers are read through the common base class. The identifiers are fixed
    // strings, and the facade reports the current tool by them, so changing one changes which tool
    // a given identifier stands for.
    const Case cases[] = {
        {&curve, "Curve", "{26cb5542-3b4d-40f0-b8a1-1bc8361cb3c7}"},
        {&shape, "Shape", "{5c662022-e7ae-4d18-a47b-c6c9c4865ed7}"},
        {&line, "Line", "{d6b37031-b15d-497d-95f9-7c7582b0f485}"},
        {&polyline, "Polyline", "{149382ff-0256-498b-8f34-42280c04cbf2}"},
        {&bezier, "Bezier", "{6c74c202-1cb8-4eaf-b539-454c60943061}"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.tool->toolName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.tool->uuid(), QString::fromLatin1(c.uuid)) << c.name;
    }
    EXPECT_TRUE(shape.isClosed());
    EXPECT_FALSE(line.isClosed());
}

TEST(PrimitiveTools, ACurveStrokeWithoutSmoothingIsCommittedAsStraightSegments)
{
    ActiveTool<CurveTool> active;
    // A precondition for the comparison below: with smoothing on, the control points would leave
    // their base points.
    ASSERT_FALSE(active.tool->refinement()->smoothingOption()->value());
    const QList<QPoint> stroke = {{10, 10}, {20, 12}, {30, 15}, {40, 30}, {45, 60}, {50, 100},
        {90, 120}};
    Pointer pointer(*active.tool);
    pointer.stroke(stroke);

    QPainterPath drawn;
    drawn.moveTo(stroke.first());
    for (int i = 1; i < stroke.size(); ++i)
        drawn.lineTo(stroke.at(i));
    // The release adds its point once more, as the stroke's last line.
    drawn.lineTo(stroke.last());
    // The expected path goes through the same refinement with the tool's own settings, so the test
    // does not depend on how many points the refinement keeps.
    const QPainterPath refined
        = RefinedCurve::refined(drawn, active.tool->refinement()->config());

    VectorLayer scene;
    scene.deserealize(active.document.blob);
    ASSERT_TRUE(scene.hasShape());
    const QList<kh_vector::Curve> curves = scene.shape()->impl()->curves;
    ASSERT_FALSE(curves.isEmpty());
    // A path of n elements begins with a move and so has at most n - 1 segments. Fewer are
    // allowed, for instance when the repeated release point yields a segment of no length.
    EXPECT_LE(curves.size(), refined.elementCount() - 1);
    for (const kh_vector::Curve &curve : curves) {
        // Straight: each control point on its base point.
        EXPECT_EQ(curve.startControlPoint(), curve.start()->position());
        EXPECT_EQ(curve.endControlPoint(), curve.end()->position());
    }
    // Whatever the refinement drops in between, the stroke must still begin at the press and end
    // at the release.
    EXPECT_EQ(curves.first().start()->position(), QPointF(10, 10));
    EXPECT_EQ(curves.last().end()->position(), QPointF(90, 120));
    EXPECT_TRUE(active.tool->currentPath().isEmpty());
}

TEST(PrimitiveTools, TheBezierCurveIsCommittedAtTheSecondRelease)
{
    ActiveTool<BezierCurveTool> active;
    Pointer pointer(*active.tool);
    // The first gesture fixes only the two ends, (0, 0) and (100, 0); the curve waits for a second
    // gesture to bend it.
    pointer.stroke({{0, 0}, {50, 0}, {100, 0}});
    // The first gesture's straight segment has no height: nothing shown, nothing committed.
    EXPECT_EQ(active.overlay.lastCurveCount(), 0);
    EXPECT_TRUE(active.document.commits.isEmpty());

    // Only the release point (50, 50) shapes the result. The points passed on the way leave no
    // trace in the committed curve.
    pointer.stroke({{30, 20}, {40, 40}, {50, 50}});
    ASSERT_EQ(active.document.commits.size(), 1);
    VectorLayer scene;
    scene.deserealize(active.document.blob);
    ASSERT_TRUE(scene.hasShape());
    ASSERT_EQ(scene.shape()->impl()->curves.size(), 1);
    const kh_vector::Curve &curve = scene.shape()->impl()->curves.first();
    EXPECT_EQ(curve.start()->position(), QPointF(0, 0));
    EXPECT_EQ(curve.end()->position(), QPointF(100, 0));
    // The quadratic's control point (50, 50) as the cubic's: two thirds towards it from each end.
    expectNear(curve.startControlPoint(), QPointF(100.0 / 3, 100.0 / 3), "start control");
    expectNear(curve.endControlPoint(), QPointF(200.0 / 3, 100.0 / 3), "end control");
    EXPECT_TRUE(active.tool->currentPath().isEmpty());
}

TEST(PrimitiveTools, BothClosedSwitchesShareOneValue)
{
    PolylineTool tool;
    const auto first = tool.toolWidgets(0);
    const auto second = tool.toolWidgets(8);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.at(0).first, 4u);
    EXPECT_EQ(qobject_cast<QLabel *>(first.at(0).second)->text(), QStringLiteral("Closed"));
    // The same two widgets after the base's panel, whatever the roles.
    ASSERT_EQ(second.size(), 3);
    // The pointers are compared, not the contents: the label and the switch are handed out again
    // on each call. That is why the test deletes just the panel at the end and leaves these two
    // alone.
    EXPECT_EQ(second.at(1).second, first.at(0).second);
    EXPECT_EQ(second.at(2).second, first.at(1).second);

    EXPECT_FALSE(tool.isClosed());
    // Each switch is set once and read through the other, so the link is tested in both
    // directions, along with isClosed(), which decides whether the polyline is closed.
    tool.quickClosed()->setValue(true);
    EXPECT_TRUE(tool.closed()->value());
    EXPECT_TRUE(tool.isClosed());
    tool.closed()->setValue(false);
    EXPECT_FALSE(tool.quickClosed()->value());
    EXPECT_FALSE(tool.isClosed());
    delete second.at(0).second;
}
