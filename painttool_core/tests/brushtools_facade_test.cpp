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
