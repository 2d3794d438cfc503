// The rotate and flip tools on real layers through the layer manager, as receiver and as
// mutable canvas: a quarter turn and a mirror of the selected layer as one "Transforming" step,
// and canvas turns and mirrors of every layer as one "Modify canvas" step that changes the
// document's size for quarter turns.

#include "transformtestsupport.h"

#include "document/document.h"
#include "transform/fliptransformtool.h"
#include "transform/rotatetransformtool.h"

#include <QAction>
#include <QToolButton>

namespace {

class LayerTurns : public LayersFixture
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), store));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), store, skin));
        LayersFixture::SetUp();
        TransformTool::DOUBLE_CLICK = false;
    }

    static QToolButton *button(TransformTool &tool, const QString &text)
    {
        for (const auto &entry : tool.toolWidgets(0)) {
            auto *found = qobject_cast<QToolButton *>(entry.second);
            if (found && found->defaultAction()->text() == text)
                return found;
        }
        return nullptr;
    }

    static QAction *canvasAction(TransformTool &tool, const QString &text)
    {
        for (const auto &entry : tool.toolActions()) {
            if (entry.second->text() == text)
                return entry.second;
        }
        return nullptr;
    }

    // The pixels of the layer at position, in document coordinates.
    QImage layerPixels(KHDocument *document, int position)
    {
        QImage image(document->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        NormalLayer *layer = document->layerGroup(position)->toLayer();
        QPainter painter(&image);
        painter.drawImage(layer->realLayerRect().topLeft(), layer->realLayerData());
        painter.end();
        return image;
    }

    QStringList texts() const
    {
        QStringList list;
        for (int i = 0; i < stack.count(); ++i)
            list.append(stack.command(i)->text());
        return list;
    }

    LTStyleConfig store;
    ScopedSkinValues skin;
    TransformHost host;
};

} // namespace

TEST_F(LayerTurns, RotateNinetyLeftTurnsTheLayerInOneStep)
{
    // A 200 x 100 layer at (100, 100): red on the left half, blue on the right.
    KHDocument *document = makeDocument(1, QSize(400, 300), 1);
    paint(document, 0, QRect(100, 100, 100, 100), Qt::red);
    paint(document, 0, QRect(200, 100, 100, 100), Qt::blue);
    RotateTransformTool tool;
    host.attach(tool, manager, manager);
    const int steps = stack.count();
    button(tool, QStringLiteral("Rotate 90 Left"))->click();
    ASSERT_EQ(stack.count(), steps + 1);
    EXPECT_EQ(texts().last(), QStringLiteral("Transforming"));
    // A quarter turn counter-clockwise about (200, 150): (150, 50)-(250, 250), the left half
    // at the bottom.
    EXPECT_EQ(manager->workingRect(), QRect(150, 50, 100, 200));
    const QImage turned = manager->merged(1);
    EXPECT_EQ(pixel(turned, 200, 220), QColor(Qt::red));
    EXPECT_EQ(pixel(turned, 200, 80), QColor(Qt::blue));
    EXPECT_EQ(pixel(turned, 120, 150).alpha(), 0);
}

TEST_F(LayerTurns, FlipHorizontalPutsTheBottomOnTop)
{
    KHDocument *document = makeDocument(1, QSize(100, 100), 1);
    paint(document, 0, QRect(0, 0, 100, 50), Qt::red);
    paint(document, 0, QRect(0, 50, 100, 50), Qt::blue);
    FlipTransformTool tool;
    host.attach(tool, manager, manager);
    button(tool, QStringLiteral("Flip Horizontal"))->click();
    EXPECT_EQ(texts().last(), QStringLiteral("Transforming"));
    const QImage flipped = manager->merged(1);
    EXPECT_EQ(pixel(flipped, 50, 20), QColor(Qt::blue));
    EXPECT_EQ(pixel(flipped, 50, 80), QColor(Qt::red));
    button(tool, QStringLiteral("Flip Vertical"))->click();
    EXPECT_EQ(pixel(manager->merged(1), 50, 20), QColor(Qt::blue));
}

TEST_F(LayerTurns, CanvasTurnsAndMirrorsReachEveryLayer)
{
    // 300 x 200: a full white layer selected and, below it, a small red square at (10, 10).
    KHDocument *document = makeDocument(1, QSize(300, 200), 2);
    paint(document, 0, QRect(10, 10, 20, 20), Qt::red);
    paint(document, 1, QRect(0, 0, 300, 200), Qt::white);
    ASSERT_EQ(manager->workingRect(), QRect(0, 0, 300, 200));
    RotateTransformTool rotate;
    host.attach(rotate, manager, manager);

    // A half turn about (150, 100) keeps the size: the square to (270, 170).
    const int steps = stack.count();
    canvasAction(rotate, QStringLiteral("Rotate 180"))->trigger();
    EXPECT_EQ(stack.count(), steps + 1);
    EXPECT_EQ(texts().last(), QStringLiteral("Modify canvas"));
    EXPECT_EQ(document->size(), QSize(300, 200));
    EXPECT_EQ(pixel(layerPixels(document, 0), 280, 180), QColor(Qt::red));
    EXPECT_EQ(pixel(layerPixels(document, 0), 20, 20).alpha(), 0);

    // A quarter turn clockwise lays it onto 200 x 300: (x, y) goes to (200 - y, x), the square
    // at (270, 170, 20, 20) to (10, 270, 20, 20).
    canvasAction(rotate, QStringLiteral("Rotate 90 Right"))->trigger();
    EXPECT_EQ(texts().last(), QStringLiteral("Modify canvas"));
    EXPECT_EQ(document->size(), QSize(200, 300));
    EXPECT_EQ(pixel(layerPixels(document, 0), 20, 280), QColor(Qt::red));

    // A canvas mirror keeps the size and mirrors the unselected layer too: top and bottom,
    // the square to (10, 10).
    FlipTransformTool flip;
    host.attach(flip, manager, manager);
    canvasAction(flip, QStringLiteral("Flip Horizontal"))->trigger();
    EXPECT_EQ(texts().last(), QStringLiteral("Modify canvas"));
    EXPECT_EQ(document->size(), QSize(200, 300));
    EXPECT_EQ(pixel(layerPixels(document, 0), 20, 20), QColor(Qt::red));
    EXPECT_EQ(pixel(layerPixels(document, 0), 20, 280).alpha(), 0);

    // Afterwards the buttons turn the selected layer again.
    const int before = stack.count();
    button(rotate, QStringLiteral("Rotate 90 Right"))->click();
    EXPECT_EQ(stack.count(), before + 1);
    EXPECT_EQ(texts().last(), QStringLiteral("Transforming"));
    EXPECT_EQ(document->size(), QSize(200, 300));
    EXPECT_EQ(manager->workingRect().size(), QSize(300, 200));
}
