// The layer manager inside the real editor facade: made as a kept tool, given the host's undo
// stack and asked for a new layer; a gradient stroke drawn into the selected layer as one step of
// that history.

#include "layerstestsupport.h"

#include "base/paintmouseevent.h"
#include "painttool.h"

#include <QMouseEvent>
#include <QSignalSpy>

namespace {

class FacadeLayers : public ::testing::Test
{
protected:
    void SetUp() override { UndoStack::instance()->setStack(nullptr); }
    void TearDown() override { UndoStack::instance()->setStack(nullptr); }
};

} // namespace

TEST_F(FacadeLayers, TheFacadeMakesTheLayerManagerAndSharesTheHostHistory)
{
    PaintTool facade(nullptr);
    LayerMgr *manager = facade.layerManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(facade.toolsMap().value(LayerMgr::UUID), manager);
    EXPECT_TRUE(facade.mainChain()->contains(manager));

    QUndoStack host;
    facade.setUndoStack(&host);
    EXPECT_EQ(UndoStack::instance()->stack(), &host);

    // The empty document is shown from the start.
    EXPECT_EQ(manager->currentImageList(), LayerMgr::DUMMY_DOCUMENT_ID);
    // Without a current document a new layer is nothing.
    manager->editImage(-1);
    QMetaObject::invokeMethod(&facade, "createNewLayer");
    EXPECT_EQ(host.count(), 0);

    manager->slotSetImageList(0, LayerList({transparent(QSize(8, 8))}));
    QMetaObject::invokeMethod(&facade, "createNewLayer");
    ASSERT_EQ(host.count(), 1);
    EXPECT_EQ(manager->currentDocument()->layersCount(), 2);

    // Every step of the shared history refreshes the editor's display.
    QSignalSpy shown(facade.mainChain(), &PaintChain::imageChanged);
    host.undo();
    EXPECT_EQ(manager->currentDocument()->layersCount(), 1);
    EXPECT_GE(shown.count(), 1);

    facade.cleanUndo();
    EXPECT_EQ(host.count(), 0);
}

TEST_F(FacadeLayers, AGradientStrokeIsOneUndoableDrawingOfTheSelectedLayer)
{
    PaintTool facade(nullptr);
    LayerMgr *manager = facade.layerManager();
    ASSERT_NE(manager, nullptr);
    QUndoStack host;
    facade.setUndoStack(&host);
    const QImage before = filledImage(QSize(40, 40), QColor(10, 20, 30));
    manager->slotSetImageList(0, LayerList({before}));
    facade.editImage(0);
    ASSERT_NE(manager->currentDocument(), nullptr);
    Tool *gradient = facade.toolsMap().value(PaintToolUuid::Gradient);
    ASSERT_NE(gradient, nullptr);
    gradient->activate();
    AbstractEventListener *endPoint = facade.eventSubsystem()->chain()->eventEndPoint();
    ASSERT_EQ(endPoint, dynamic_cast<AbstractEventListener *>(gradient));
    const auto send = [endPoint](QEvent::Type type, const QPointF &position) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        PaintMouseEvent event(QMouseEvent(type, position, button, held, Qt::NoModifier));
        if (type == QEvent::MouseButtonPress)
            endPoint->mousePressEvent(event);
        else if (type == QEvent::MouseMove)
            endPoint->mouseMovedEvent(event);
        else
            endPoint->mouseReleaseEvent(event);
    };

    // A click on one pixel draws nothing.
    send(QEvent::MouseButtonPress, QPointF(5, 5));
    send(QEvent::MouseMove, QPointF(30, 5));
    send(QEvent::MouseButtonRelease, QPointF(5, 5));
    EXPECT_EQ(host.count(), 0);
    EXPECT_EQ(manager->currentDocument()->selectedLayer().toImage(), before);

    // White to black across the layer, one step of the host's history.
    send(QEvent::MouseButtonPress, QPointF(0, 20));
    send(QEvent::MouseMove, QPointF(20, 20));
    send(QEvent::MouseButtonRelease, QPointF(40, 20));
    EXPECT_EQ(host.count(), 1);
    const QImage painted = manager->currentDocument()->selectedLayer().toImage();
    EXPECT_GT(qRed(painted.pixel(0, 10)), 240);
    EXPECT_LT(qRed(painted.pixel(39, 10)), 15);
    host.undo();
    EXPECT_EQ(manager->currentDocument()->selectedLayer().toImage(), before);
}
