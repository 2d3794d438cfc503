// The paste commands inside the real editor facade with the selection tool as the paste
// receiver: a new layer only for data some receiver takes, pasting into the current layer, and
// the tool used before active again afterwards. The offscreen in-process clipboard is used and
// put back after each case.

#include "clipboardkeeper.h"
#include "layerstestsupport.h"

#include "document/layermgr.h"
#include "painttool.h"
#include "selection/pasteresolvertool.h"
#include "selection/selectiontool.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selectorkinds.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

class PasteResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&history);
        manager = facade->layerManager();
        manager->slotSetImageList(0, LayerList({filledImage(QSize(640, 480), Qt::white)}));
        facade->editImage(0);
        paste = qobject_cast<PasteResolverTool *>(facade->toolsMap().value(PasteResolverTool::UUID));
        selection = qobject_cast<SelectionTool *>(facade->toolsMap().value(SelectionTool::UUID));
        ASSERT_NE(paste, nullptr);
        ASSERT_NE(selection, nullptr);
        pen = facade->toolsMap().value(PaintToolUuid::Pen);
        ASSERT_NE(pen, nullptr);
        pen->activate();
        history.clear();
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    int layers() const { return manager->currentDocument()->layersCount(); }

    ClipboardKeeper keeper;
    QUndoStack history;
    std::unique_ptr<PaintTool> facade;
    LayerMgr *manager = nullptr;
    PasteResolverTool *paste = nullptr;
    SelectionTool *selection = nullptr;
    Tool *pen = nullptr;
};

} // namespace

TEST_F(PasteResolverTest, AnImageGoesIntoExactlyOneNewLayerAndFloatsThere)
{
    QImage image(50, 40, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(image);
    ASSERT_EQ(layers(), 1);

    paste->newLayerAction()->trigger();
    EXPECT_EQ(layers(), 2);
    EXPECT_FALSE(paste->isActive());
    // The image floats as the selection's content, centred in the document, and the receiver's
    // selector holds it so that it can be moved before it is applied.
    const QRectF floating = selection->currentSelection().boundingRect(false);
    EXPECT_EQ(floating.size(), QSizeF(50, 40));
    EXPECT_LE(qAbs(floating.center().x() - 320), 1.0);
    EXPECT_LE(qAbs(floating.center().y() - 240), 1.0);
    EXPECT_EQ(selection->settings()->selectionContent().size(), QSize(50, 40));
    EXPECT_TRUE(selection->isRegisteredSelector(facade->currentToolUuid()));

    // Applied, it lands in the new layer; the old one keeps its pixels.
    selection->flushBuffer();
    const QList<QImage> images = facade->images(0);
    ASSERT_EQ(images.size(), 2);
    int green = 0;
    for (const QImage &layer : images) {
        const QColor centre = layer.pixelColor(320, 240);
        if (centre == QColor(10, 200, 30))
            ++green;
        else
            EXPECT_TRUE(centre == QColor(Qt::white) || centre.alpha() == 0);
    }
    EXPECT_EQ(green, 1);
}

TEST_F(PasteResolverTest, TextIsTakenByNoReceiverAndChangesNothing)
{
    for (QAction *action : {paste->newLayerAction(), paste->currentLayerAction()}) {
        SCOPED_TRACE(action->text().toStdString());
        QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
        action->trigger();
        EXPECT_EQ(layers(), 1);
        EXPECT_TRUE(selection->currentSelection().isEmpty());
        EXPECT_EQ(history.count(), 0);
        EXPECT_EQ(facade->currentToolUuid(), pen->uuid());
    }
}

TEST_F(PasteResolverTest, PasteInCurrentLayerAddsNoLayer)
{
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    paste->currentLayerAction()->trigger();
    EXPECT_EQ(layers(), 1);
    EXPECT_EQ(selection->currentSelection().boundingRect(false).size(), QSizeF(30, 30));
    EXPECT_EQ(selection->settings()->selectionContent().size(), QSize(30, 30));
    EXPECT_FALSE(paste->isActive());
}

TEST_F(PasteResolverTest, IdentityAndActions)
{
    EXPECT_EQ(paste->toolName(), QStringLiteral("Paste"));
    EXPECT_EQ(paste->category(), QStringLiteral("Core tools"));
    EXPECT_TRUE(paste->toolIcon().isNull());
    EXPECT_TRUE(paste->toolWidgets(0xffff).isEmpty());
    const ActionList actions = paste->toolActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).first, 32u);
    EXPECT_EQ(actions.at(1).first, 32u);
    EXPECT_EQ(actions.at(0).second->text(), QStringLiteral("Paste in New Layer"));
    EXPECT_EQ(actions.at(0).second->shortcut(), QKeySequence(QKeySequence::Paste));
    EXPECT_EQ(actions.at(1).second->text(), QStringLiteral("Paste in Current Layer"));
    EXPECT_EQ(actions.at(1).second->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    // Made without parent; the tool frees them.
    EXPECT_EQ(actions.at(0).second->parent(), nullptr);
    QPointer<QAction> kept = actions.at(1).second;
    facade.reset();
    EXPECT_TRUE(kept.isNull());
}

TEST(PasteResolverToolLifetime, AnActionAHostDeletedAlreadyIsNotDeletedAgain)
{
    auto tool = std::make_unique<PasteResolverTool>(nullptr);
    QPointer<QAction> other = tool->currentLayerAction();
    delete tool->newLayerAction();
    EXPECT_EQ(tool->newLayerAction(), nullptr);
    tool.reset();
    EXPECT_TRUE(other.isNull());
}
