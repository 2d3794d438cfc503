// The shape and arrow tools in the real editor facade with its layer manager and a 200 x 200
// document: input on the primary canvas passes the event chain to the active tool, the
// primitives land in the current layer's vector as undoable steps, and the
// arrow tool shows the shape's points and handles over the canvas (kept as
// paint_shape_tools.png when OVALDRA_SCREENSHOT_DIR is set).

#include "skintestsupport.h"

#include "options/comboboxoption.h"
#include "document/document.h"
#include "options/imagesoption.h"
#include "canvas/innerpaintcanvas.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "canvas/paintcanvas.h"
#include "brush/pentool.h"
#include "painttool.h"
#include "canvas/scrollcanvas.h"
#include "brush/shadingtool.h"
#include "tools/arrowtool.h"
#include "tools/shapetool.h"
#include "document/undostack.h"
#include "options/valueoptions.h"
#include "vector/khv_modes.h"
#include "vector/khv_shape.h"
#include "vector/vectorlayer.h"

#include "ltui_styleparser.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Input on a widget as the window system delivers it.
void mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void dragOn(QWidget *widget, const QPoint &from, const QPoint &to)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const QPoint middle = (from + to) / 2;
    mouse(widget, QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
    mouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void keyOn(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The grey skin's pictures of the vector tools and what the canvas frame shows.
const char *const SkinKeys[] = {"vector_pen_controls_icon", "vector_controls_add_icon",
    "vector_pen_icon", "shape_icon", "over_object", "move_object", "shape_rectangle",
    "shape_rounded_rectangle", "shape_ellipse", "shape_ngon", "gradientForRulers", "guides_on",
    "rulers_on", "rulers_point"};

class VectorToolsInTheEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        // The grey skin read into a store of its own; the keys used here are lent to the
        // program's store for the test, before the tools read them.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
        LTStyleParser parser;
        const bool loaded = parser.load(QStringLiteral("styles.xml"), greySkin, false);
        QDir::setCurrent(previous);
        ASSERT_TRUE(loaded);
        for (const char *key : SkinKeys) {
            const QString name = QString::fromLatin1(key);
            ASSERT_TRUE(greySkin.containsValue(name)) << key;
            skin.set(name, greySkin.value<QVariant>(name));
        }

        UndoStack::instance()->setStack(nullptr);
        UndoStack::instance()->setStack(&stack);
        facadeHolder = std::make_unique<PaintTool>(nullptr);
        PaintTool &facade = *facadeHolder;
        // A 200 x 200 document of one paper-coloured layer.
        QImage paper(200, 200, QImage::Format_ARGB32_Premultiplied);
        paper.fill(qRgb(236, 232, 222));
        manager = facade.layerManager();
        ASSERT_NE(manager, nullptr);
        facade.createNewDocument(paper);
        document = manager->currentDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->size(), QSize(200, 200));
        inner = facade.viewport()->canvas();
        shapes = qobject_cast<ShapeTool *>(facade.toolsMap().value(ShapeTool::UUID));
        arrow = qobject_cast<ArrowTool *>(facade.toolsMap().value(ArrowTool::UUID));
    }

    void TearDown() override
    {
        facadeHolder.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    // The curves of the main shape of the current layer.
    int layerCurves() const
    {
        VectorLayer *vector = document->layerGroup(0)->vectorLayer();
        return vector && vector->hasShape() ? vector->shape()->impl()->curves.size() : 0;
    }

    LTStyleConfig greySkin;
    ScopedSkinValues skin;
    QUndoStack stack;
    std::unique_ptr<PaintTool> facadeHolder;
    LayerMgr *manager = nullptr;
    KHDocument *document = nullptr;
    InnerPaintCanvas *inner = nullptr;
    ShapeTool *shapes = nullptr;
    ArrowTool *arrow = nullptr;
};

} // namespace

TEST_F(VectorToolsInTheEditor, CanvasInputDrawsShapesAndTheArrowToolEditsThem)
{
    ASSERT_NE(shapes, nullptr);
    ASSERT_NE(arrow, nullptr);
    PaintTool &facade = *facadeHolder;
    // The tools that take paths and are made before the arrow tool are offered by it.
    QStringList receivers;
    for (const auto &receiver : arrow->knownReceivers())
        receivers << receiver.first;
    EXPECT_TRUE(receivers.contains(PenTool::UUID));
    EXPECT_TRUE(receivers.contains(ShadingTool::UUID));
    // The skin's entry pictures and chooser pictures reached the tools.
    EXPECT_FALSE(arrow->toolIcon().isNull());
    EXPECT_FALSE(shapes->toolIcon().isNull());
    EXPECT_FALSE(shapes->shapeChooser()->currentImage().isNull());
    shapes->activationAction()->trigger();
    ASSERT_EQ(facade.currentToolUuid(), ShapeTool::UUID);

    // A rectangle, an ellipse and a pentagon, away from the document's edges.
    shapes->shape()->setCurrentIndex(0);
    dragOn(inner, QPoint(20, 24), QPoint(90, 84));
    EXPECT_EQ(layerCurves(), 4);
    EXPECT_EQ(document->layerGroup(0)->vectorLayer()->currentShapePath().boundingRect(),
        QRectF(20, 24, 70, 60));
    shapes->shape()->setCurrentIndex(2);
    dragOn(inner, QPoint(110, 30), QPoint(180, 80));
    EXPECT_EQ(layerCurves(), 8);
    shapes->shape()->setCurrentIndex(3);
    shapes->ngon()->setValue(5);
    dragOn(inner, QPoint(60, 100), QPoint(150, 180));
    EXPECT_EQ(layerCurves(), 13);

    // Escape on the canvas drops a rectangle being dragged.
    shapes->shape()->setCurrentIndex(0);
    mouse(inner, QEvent::MouseButtonPress, QPoint(30, 150), Qt::LeftButton, Qt::LeftButton);
    mouse(inner, QEvent::MouseMove, QPoint(50, 170), Qt::NoButton, Qt::LeftButton);
    keyOn(inner, Qt::Key_Escape);
    mouse(inner, QEvent::MouseButtonRelease, QPoint(50, 170), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(layerCurves(), 13);
    EXPECT_EQ(stack.count(), 3);

    // The arrow tool takes the layer's shape; a click on a point of the ellipse makes its curve
    // the current one, whose handles show.
    arrow->editAction()->trigger();
    ASSERT_EQ(facade.currentToolUuid(), ArrowTool::UUID);
    EXPECT_FALSE(shapes->activationAction()->isChecked());
    ASSERT_TRUE(arrow->workingCopy()->hasShape());
    EXPECT_EQ(arrow->workingCopy()->shape()->impl()->curves.size(), 13);
    mouse(inner, QEvent::MouseButtonPress, QPoint(180, 55), Qt::LeftButton, Qt::LeftButton);
    mouse(inner, QEvent::MouseButtonRelease, QPoint(180, 55), Qt::LeftButton, Qt::NoButton);
    // The release committed the unchanged shape once more.
    EXPECT_EQ(stack.count(), 4);
    EXPECT_EQ(stack.command(3)->text(), QStringLiteral("Vector drawing"));
    EXPECT_EQ(layerCurves(), 13);

    PaintCanvas *view = facade.viewport();
    view->resize(640, 540);
    view->scrollArea()->setScale(200);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/paint_shape_tools.png"));
    }
    // The rectangle's left edge (x = 20 in the document, 40 on the canvas at 200 %) is drawn
    // over the paper in the drawing's dark line; inside the rectangle the paper shows.
    int darkest = 255;
    for (int x = 36; x <= 46; ++x)
        darkest = qMin(darkest, QColor(shown.pixel(inner->mapTo(view, QPoint(x, 108)))).lightness());
    EXPECT_LT(darkest, 160);
    const QColor inside(shown.pixel(inner->mapTo(view, QPoint(80, 108))));
    EXPECT_GT(inside.lightness(), 200) << inside.name().toStdString();
    view->hide();
}
