// The brush, the clone stamp and the eraser in the editor's own tool table: made in the order of
// their rows, each plugged into the main and visualisation chains, the event chain's end and the
// cursor while current, and unplugged again when it leaves; and strokes through the real chains
// into the current document's layer, each one step of the undo history.

#include "brush/brushtool.h"
#include "brush/clonetool.h"
#include "brush/erasertool.h"

#include "brushtestsupport.h"

#include "base/eventchain.h"
#include "base/paintmouseevent.h"
#include "painttool.h"
#include "toolsubsystems.h"
#include "document/undostack.h"

#include <QMouseEvent>
#include <QUndoStack>

#include <gtest/gtest.h>

TEST(BrushToolsInTheFacade, RegisterInTheirRowsOrderAndPlugInWhileCurrent)
{
    BrushSkin skin;
    PaintTool facade(nullptr);
    QList<BaseBrushTool *> brushes;
    for (Tool *tool : facade.toolPlainList()) {
        if (auto *brush = qobject_cast<BaseBrushTool *>(tool))
            brushes.append(brush);
    }
    ASSERT_EQ(brushes.size(), 3);
    EXPECT_TRUE(qobject_cast<BrushTool *>(brushes.at(0)));
    EXPECT_TRUE(qobject_cast<CloneTool *>(brushes.at(1)));
    EXPECT_TRUE(qobject_cast<EraserTool *>(brushes.at(2)));
    EXPECT_EQ(facade.toolsMap().value(BrushTool::UUID), brushes.at(0));
    EXPECT_EQ(facade.toolsMap().value(CloneTool::UUID), brushes.at(1));
    EXPECT_EQ(facade.toolsMap().value(EraserTool::UUID), brushes.at(2));

    for (BaseBrushTool *brush : brushes) {
        SCOPED_TRACE(brush->metaObject()->className());
        EXPECT_EQ(brush->parent(), &facade);
        EXPECT_NE(brush->globalSettings(), nullptr);
        EXPECT_EQ(brush->canvas(), nullptr);
        brush->activate();
        EXPECT_EQ(facade.currentToolUuid(), brush->uuid());
        EXPECT_EQ(brush->canvas(), facade.mainChain());
        EXPECT_EQ(brush->visualization(), facade.visualisationChain());
        EXPECT_EQ(facade.eventSubsystem()->chain()->eventEndPoint(),
            static_cast<AbstractEventListener *>(brush));
        EXPECT_EQ(facade.cursorsSubsystem()->currentBuilder(), brush->settings()->brushCursor());
        brush->deactivate();
        EXPECT_TRUE(facade.currentToolUuid().isEmpty());
        EXPECT_EQ(brush->canvas(), nullptr);
        EXPECT_EQ(brush->visualization(), nullptr);
        EXPECT_NE(facade.eventSubsystem()->chain()->eventEndPoint(),
            static_cast<AbstractEventListener *>(brush));
        EXPECT_NE(facade.cursorsSubsystem()->currentBuilder(), brush->settings()->brushCursor());
    }
}

TEST(BrushToolsInTheFacade, StrokesReachTheCurrentDocumentsLayerAndUndoAsOneStep)
{
    BrushSkin skin;
    PaintTool facade(nullptr);
    facade.createNewDocument(QSize(64, 64));
    const int id = facade.currentDocumentId();
    auto *brush = qobject_cast<BrushTool *>(facade.toolsMap().value(BrushTool::UUID));
    auto *eraser = qobject_cast<EraserTool *>(facade.toolsMap().value(EraserTool::UUID));
    ASSERT_TRUE(brush && eraser);
    QUndoStack *undo = UndoStack::instance()->stack();
    ASSERT_NE(undo, nullptr);
    const int steps = undo->count();

    const auto stroke = [&facade](BaseBrushTool *tool, const QPointF &from, const QPointF &to) {
        tool->sizeModel().setValue(10, nullptr);
        tool->activate();
        AbstractEventListener *end = facade.eventSubsystem()->chain()->eventEndPoint();
        ASSERT_EQ(end, static_cast<AbstractEventListener *>(tool));
        PaintMouseEvent press(QMouseEvent(
            QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        end->mousePressEvent(press);
        PaintMouseEvent move(
            QMouseEvent(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
        end->mouseMovedEvent(move);
        PaintMouseEvent release(QMouseEvent(
            QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        end->mouseReleaseEvent(release);
        tool->deactivate();
    };

    stroke(brush, QPointF(10, 32), QPointF(50, 32));
    ASSERT_EQ(facade.images(id).size(), 1);
    EXPECT_GT(qAlpha(facade.images(id).first().pixel(30, 32)), 200);
    EXPECT_EQ(qAlpha(facade.images(id).first().pixel(30, 5)), 0);
    EXPECT_EQ(undo->count(), steps + 1);

    stroke(eraser, QPointF(25, 32), QPointF(35, 32));
    EXPECT_EQ(qAlpha(facade.images(id).first().pixel(30, 32)), 0);
    EXPECT_GT(qAlpha(facade.images(id).first().pixel(12, 32)), 200);
    EXPECT_EQ(undo->count(), steps + 2);

    undo->undo();
    EXPECT_GT(qAlpha(facade.images(id).first().pixel(30, 32)), 200);
    undo->undo();
    EXPECT_EQ(qAlpha(facade.images(id).first().pixel(30, 32)), 0);
}

namespace {

// A picture of half-transparent colours, so that a pixel read or shown from the wrong place
// shows.
QImage grainPicture(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(
                x, y, qPremultiply(qRgba(x * 3, y * 5, (x * y) % 253, 60 + (x + y) % 190)));
    return image;
}

void drag(AbstractEventListener *end, const QList<QPointF> &points)
{
    PaintMouseEvent press(QMouseEvent(
        QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    end->mousePressEvent(press);
    for (int i = 1; i < points.size(); ++i) {
        PaintMouseEvent move(QMouseEvent(
            QEvent::MouseMove, points.at(i), Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
        end->mouseMovedEvent(move);
    }
    PaintMouseEvent release(QMouseEvent(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier));
    end->mouseReleaseEvent(release);
}

} // namespace

// Strokes that run past the document's edges grow the layer's data beyond it: what the chain's
// top answers for the layer's size, parts and view is still the document picture's,
// the canvas shows the document once each stroke is released (the preview gone), and undo and
// redo give back the very pixels.
TEST(BrushToolsInTheFacade, StrokesPastTheEdgesShowAndUndoAsTheDocumentHoldsThem)
{
    BrushSkin skin;
    PaintTool facade(nullptr);
    const QImage picture = grainPicture(QSize(61, 47));
    facade.createNewDocument(picture);
    const int id = facade.currentDocumentId();
    auto *brush = qobject_cast<BrushTool *>(facade.toolsMap().value(BrushTool::UUID));
    ASSERT_NE(brush, nullptr);
    QUndoStack *undo = UndoStack::instance()->stack();
    ASSERT_NE(undo, nullptr);
    PaintChain *shown = facade.visualisationChain();
    ASSERT_FALSE(shown->targets().isEmpty());
    const auto canvasPicture = [shown] { return shown->targets().first()->input(); };
    ASSERT_TRUE(canvasPicture() == picture);

    brush->sizeModel().setValue(12, nullptr);
    brush->opacityModel().setValue(70, nullptr);
    brush->activate();
    AbstractEventListener *end = facade.eventSubsystem()->chain()->eventEndPoint();
    ASSERT_EQ(end, static_cast<AbstractEventListener *>(brush));
    const QList<QList<QPointF>> strokes = {
        {{20, 20}, {45, 22}, {58, 30}, {70, 34}},
        {{30, 44}, {20, 50}, {-8, 40}},
        {{5, 5}, {-4, -6}},
    };
    QList<QImage> layers = {facade.images(id).first()};
    for (const QList<QPointF> &stroke : strokes) {
        drag(end, stroke);
        const QImage layer = facade.images(id).first();
        EXPECT_FALSE(layer == layers.last());
        EXPECT_TRUE(canvasPicture() == layer);
        layers.append(layer);
    }

    // The chain's top reads the layer as its document picture, past the edges too.
    PaintChain *main = facade.mainChain();
    const QImage whole = main->topTarget();
    EXPECT_EQ(main->topTargetSize(), whole.size());
    {
        const QImage view = main->topTargetView();
        EXPECT_TRUE(view == whole);
        EXPECT_EQ(view.size(), whole.size());
    }
    for (const QRect &r : {QRect(0, 0, 61, 47), QRect(50, 25, 20, 12), QRect(-5, -5, 15, 15),
             QRect(10, 40, 30, 10), QRect(70, 50, 3, 3)}) {
        EXPECT_TRUE(main->topTargetPart(r) == whole.copy(r)) << r.x() << "," << r.y();
        EXPECT_EQ(main->topTargetPart(r).size(), r.size());
    }

    // A Shift dab is shown only; the deactivation drops it and the canvas shows the document
    // again where it was.
    PaintMouseEvent dab(QMouseEvent(
        QEvent::MouseButtonPress, QPointF(50, 38), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    brush->markPointEvent(dab);
    EXPECT_NE(canvasPicture().pixel(50, 38), layers.last().pixel(50, 38));
    brush->deactivate();
    EXPECT_TRUE(facade.images(id).first() == layers.last());
    EXPECT_TRUE(canvasPicture() == layers.last());

    for (int i = strokes.size() - 1; i >= 0; --i) {
        undo->undo();
        EXPECT_TRUE(facade.images(id).first() == layers.at(i)) << i;
        EXPECT_TRUE(canvasPicture() == layers.at(i)) << i;
    }
    for (int i = 1; i <= strokes.size(); ++i) {
        undo->redo();
        EXPECT_TRUE(facade.images(id).first() == layers.at(i)) << i;
        EXPECT_TRUE(canvasPicture() == layers.at(i)) << i;
    }
}

// What the preview showed is taken off at the release, where the release's own commit does not
// reach too: a Shift dab shown at one place, then a stroke at another. After the release the
// canvas shows the document to the pixel, for each tool of the engine (the eraser submits in
// another mode); the clone stamp samples from where its first stroke began.
TEST(BrushToolsInTheFacade, TheReleaseTakesOffEveryPartOfThePreview)
{
    BrushSkin skin;
    PaintTool facade(nullptr);
    facade.createNewDocument(grainPicture(QSize(90, 70)));
    const int id = facade.currentDocumentId();
    PaintChain *shown = facade.visualisationChain();
    ASSERT_FALSE(shown->targets().isEmpty());
    const auto canvasPicture = [shown] { return shown->targets().first()->input(); };
    for (const QString &uuid : {BrushTool::UUID, EraserTool::UUID, CloneTool::UUID}) {
        auto *tool = qobject_cast<BaseBrushTool *>(facade.toolsMap().value(uuid));
        ASSERT_NE(tool, nullptr);
        SCOPED_TRACE(tool->metaObject()->className());
        tool->sizeModel().setValue(14, nullptr);
        tool->opacityModel().setValue(80, nullptr);
        tool->activate();
        AbstractEventListener *end = facade.eventSubsystem()->chain()->eventEndPoint();
        ASSERT_EQ(end, static_cast<AbstractEventListener *>(tool));
        const QImage before = facade.images(id).first();
        PaintMouseEvent dab(QMouseEvent(QEvent::MouseButtonPress, QPointF(70, 15),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        tool->markPointEvent(dab);
        EXPECT_FALSE(canvasPicture() == before);
        // A stroke across the lower half, its moves each shown on the preview.
        drag(end, {{10, 50}, {25, 52}, {40, 48}, {60, 55}});
        const QImage layer = facade.images(id).first();
        EXPECT_FALSE(layer == before);
        EXPECT_TRUE(canvasPicture() == layer);
        tool->deactivate();
        EXPECT_TRUE(canvasPicture() == facade.images(id).first());
    }
}
