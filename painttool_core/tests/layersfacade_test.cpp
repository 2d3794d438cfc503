// The layer manager inside the real editor facade: made as a kept tool, given the host's undo
// stack and asked for a new layer.

#include "layerstestsupport.h"

#include "painttool.h"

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
