// The layers table of a document's panel: row drags synthesised over the layer rows, the drop
// marks, the preview, and the undoable move a drag makes.

#include "layerstestsupport.h"

#include "document/layerspanel.h"
#include "document/tablewidget.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

class TableFixture : public LayersFixture
{
protected:
    void SetUp() override
    {
        LayersFixture::SetUp();
        document = makeDocument(0, QSize(8, 8), 3);
        document->layer(0).setName(QStringLiteral("Bottom"));
        document->layer(1).setName(QStringLiteral("Middle"));
        document->layer(2).setName(QStringLiteral("Top"));
        view = manager->layersPanel()->view(document);
        ASSERT_NE(view, nullptr);
        manager->layersPanel()->resize(200, 200);
        manager->layersPanel()->show();
        table = view->table();
        stack.clear();
    }

    // Sends a mouse event to the row of the layer at a point inside it, as the pointer would.
    void send(QEvent::Type type, int layerId, QPoint at, Qt::MouseButtons buttons)
    {
        LayerView *row = view->rowOf(layerId);
        ASSERT_NE(row, nullptr);
        QMouseEvent event(type, at, row->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    }
    void press(int layerId)
    {
        send(QEvent::MouseButtonPress, layerId, QPoint(5, 5), Qt::LeftButton);
    }
    // A move over the row of targetId while the drag started on the row of fromId: the
    // position is given in the dragged row's coordinates.
    void moveOver(int fromId, int targetId, int dy = 5)
    {
        LayerView *from = view->rowOf(fromId);
        LayerView *target = view->rowOf(targetId);
        const QPoint inTarget(5, dy);
        send(QEvent::MouseMove, fromId, from->mapFrom(view, target->mapTo(view, inTarget)),
            Qt::LeftButton);
    }
    void moveBy(int fromId, QPoint at) { send(QEvent::MouseMove, fromId, at, Qt::LeftButton); }
    void release(int fromId, QPoint at = QPoint(5, 5))
    {
        send(QEvent::MouseButtonRelease, fromId, at, Qt::NoButton);
    }

    KHDocument *document = nullptr;
    DocumentView *view = nullptr;
    TableWidget *table = nullptr;
};

} // namespace

TEST_F(TableFixture, RowsShowTheLayersTopFirst)
{
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(qobject_cast<LayerView *>(table->cellWidget(0, 0))->name(), QStringLiteral("Top"));
    EXPECT_EQ(qobject_cast<LayerView *>(table->cellWidget(2, 0))->layerId(), 0);
}

TEST_F(TableFixture, MovingWithinTheRowEmitsNothing)
{
    QSignalSpy swaps(table, &TableWidget::swapLayers);
    press(1);
    moveBy(1, QPoint(9, 7));
    moveBy(1, QPoint(20, 8));
    EXPECT_TRUE(table->isDragging());
    release(1);
    EXPECT_EQ(swaps.count(), 0);
    EXPECT_EQ(view->rowOf(1)->dropMark(), LayerView::NoMark);
    EXPECT_TRUE(table->preview()->isHidden());
}

TEST_F(TableFixture, BackOnTheDraggedRowClearsTheMarkAndEmitsNothing)
{
    QSignalSpy swaps(table, &TableWidget::swapLayers);
    press(1);
    moveBy(1, QPoint(5, 6));
    moveOver(1, 2);
    EXPECT_EQ(view->rowOf(2)->dropMark(), LayerView::TopMark);
    moveOver(1, 0);
    EXPECT_EQ(view->rowOf(2)->dropMark(), LayerView::NoMark);
    EXPECT_EQ(view->rowOf(0)->dropMark(), LayerView::BottomMark);
    moveOver(1, 1);
    EXPECT_EQ(view->rowOf(0)->dropMark(), LayerView::NoMark);
    release(1);
    EXPECT_EQ(swaps.count(), 0);
}

TEST_F(TableFixture, ReleasingPastTheLastRowMovesOntoTheRowLastHovered)
{
    QSignalSpy swaps(table, &TableWidget::swapLayers);
    press(2);
    moveBy(2, QPoint(5, 6));
    moveOver(2, 0);
    // Past the last row: no row under the pointer, the hovered one stays.
    moveBy(2, QPoint(5, 180));
    EXPECT_EQ(table->hoveredId(), 0);
    release(2, QPoint(5, 180));
    ASSERT_EQ(swaps.count(), 1);
    EXPECT_EQ(swaps.first().at(0).toInt(), 0);
    EXPECT_EQ(swaps.first().at(1).toInt(), 2);
}

TEST_F(TableFixture, DropBarAndPreview)
{
    press(2);
    moveBy(2, QPoint(40, 6));
    ASSERT_FALSE(table->preview()->isHidden());
    EXPECT_FALSE(table->preview()->pixmap().isNull());
    // x stays 1; y keeps the grabbed spot under the pointer (6 - 6 in the table's viewport).
    EXPECT_EQ(table->preview()->x(), 1);
    EXPECT_EQ(table->preview()->y(), 0);
    moveOver(2, 0, 10);
    EXPECT_EQ(table->preview()->x(), 1);
    LayerView *target = view->rowOf(0);
    ASSERT_EQ(target->dropMark(), LayerView::BottomMark);
    const QImage picture = target->grab().toImage();
    const QColor bar(254, 162, 22);
    const int h = picture.height();
    EXPECT_EQ(picture.pixelColor(10, h - 1), bar);
    EXPECT_EQ(picture.pixelColor(10, h - 2), bar);
    EXPECT_NE(picture.pixelColor(10, h - 3), bar);
    EXPECT_NE(picture.pixelColor(10, 0), bar);
    release(2);
}

TEST_F(TableFixture, ADragInThePanelIsOneUndoableMove)
{
    press(2);
    moveBy(2, QPoint(5, 6));
    moveOver(2, 0);
    release(2);
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Switch layers"));
    EXPECT_EQ(document->layer(0).name(), QStringLiteral("Top"));
    EXPECT_EQ(document->layer(1).name(), QStringLiteral("Bottom"));
    QCoreApplication::processEvents();
    EXPECT_EQ(qobject_cast<LayerView *>(table->cellWidget(0, 0))->name(), QStringLiteral("Middle"));
    stack.undo();
    EXPECT_EQ(document->layer(2).name(), QStringLiteral("Top"));
}

// The picture of the panel on a three-layer document, written where OVALDRA_SCREENSHOT_DIR says.
TEST_F(TableFixture, PanelPicture)
{
    LayerMgrSettings *panel = manager->layersPanel();
    panel->resize(240, 140);
    panel->show();
    QCoreApplication::processEvents();
    const QImage picture = panel->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("paint_layers_panel.png"))));
}

TEST_F(TableFixture, DragsThatPassNoRowOrStartTwiceMoveNothing)
{
    QSignalSpy swaps(table, &TableWidget::swapLayers);
    table->startDraggin(1, QPoint(5, 5));
    // A second start during the drag is ignored: the dragged layer stays 1.
    table->startDraggin(2, QPoint(5, 5));
    EXPECT_EQ(table->draggedId(), 1);
    table->stopDraggin();
    EXPECT_EQ(swaps.count(), 0);
    EXPECT_FALSE(table->isDragging());
    EXPECT_EQ(table->draggedId(), -1);
    EXPECT_TRUE(table->preview()->isHidden());
}
