// The free scaling tool on a real layer through the layer manager as receiver: a scale by the
// right edge handle committed with Return as one undoable "Transforming" step, and a picture of
// the frame with its handles over a rotated preview when OVALDRA_SCREENSHOT_DIR is set.

#include "transformtestsupport.h"

#include "transform/scaletransformtool.h"

#include <QDir>

namespace {

class LayerTransform : public LayersFixture
{
public:
    void SetUp() override
    {
        // The whole grey skin, so the layer manager's pictures are there too.
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), store));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), store, skin));
        LayersFixture::SetUp();
        TransformTool::DOUBLE_CLICK = false;
        // A 640 x 480 document whose one layer holds a 200 x 100 picture at (100, 100): red on
        // the left half, blue on the right.
        document = makeDocument(1, QSize(640, 480), 1);
        paint(document, 0, QRect(100, 100, 100, 100), Qt::red);
        paint(document, 0, QRect(200, 100, 100, 100), Qt::blue);
        tool = std::make_unique<ScaleTransformTool>();
        tool->setProportionalScaling(false);
        host.attach(*tool, manager);
    }
    void TearDown() override
    {
        tool.reset();
        LayersFixture::TearDown();
    }

    LTStyleConfig store;
    ScopedSkinValues skin;
    TransformHost host;
    KHDocument *document = nullptr;
    std::unique_ptr<ScaleTransformTool> tool;
};

} // namespace

TEST_F(LayerTransform, ScalingByTheRightEdgeIsOneTransformingStepThatUndoes)
{
    ASSERT_EQ(manager->workingRect(), QRect(100, 100, 200, 100));
    const QImage before = manager->merged(1);
    const int steps = stack.count();
    tool->activate();
    host.press(*tool, QPointF(300, 150));
    ASSERT_EQ(tool->currentItem(), ScaleTransformTool::RightItem);
    host.drag(*tool, QPointF(400, 160));
    host.drag(*tool, QPointF(500, 150));
    host.release(*tool, QPointF(500, 150));
    // The preview showed the layer twice as wide.
    EXPECT_FALSE(host.preview.received.isEmpty());
    host.key(*tool, Qt::Key_Return);
    EXPECT_FALSE(tool->isActive());

    ASSERT_EQ(stack.count(), steps + 1);
    EXPECT_EQ(stack.command(stack.count() - 1)->text(), QStringLiteral("Transforming"));
    // The layer now spans (100, 100)-(500, 200): red then blue, each 200 wide.
    const QImage after = manager->merged(1);
    EXPECT_EQ(manager->workingRect(), QRect(100, 100, 400, 100));
    EXPECT_EQ(pixel(after, 150, 150), QColor(Qt::red));
    EXPECT_EQ(pixel(after, 280, 150), QColor(Qt::red));
    EXPECT_EQ(pixel(after, 320, 150), QColor(Qt::blue));
    EXPECT_EQ(pixel(after, 490, 150), QColor(Qt::blue));
    EXPECT_EQ(pixel(after, 505, 150).alpha(), 0);

    stack.undo();
    const QImage undone = manager->merged(1);
    EXPECT_EQ(undone, before);
    EXPECT_EQ(manager->workingRect(), QRect(100, 100, 200, 100));
}

// With OVALDRA_SCREENSHOT_DIR set: the frame with its nine handles over the preview of the layer
// turned about its centre by 20 degrees, at 100 %, as transform_frame.png.
TEST_F(LayerTransform, Screenshot)
{
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    tool->activate();
    // A press outside the frame rotates about the centre handle at (200, 150).
    const QPointF centre(200, 150);
    const QPointF from = centre + QPointF(250, 0);
    host.press(*tool, from);
    QTransform turn;
    turn.rotate(-20);
    host.drag(*tool, centre + turn.map(QPointF(250, 0)));
    host.drag(*tool, centre + turn.map(QPointF(250, 0)));

    QImage shot(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shot);
    // The canvas: a checkerboard under the document, then the preview the layer manager drew.
    for (int y = 0; y < 480; y += 16) {
        for (int x = 0; x < 640; x += 16)
            painter.fillRect(x, y, 16, 16, ((x + y) / 16) % 2 ? QColor(200, 200, 200) : Qt::white);
    }
    painter.drawImage(0, 0, host.preview.image);
    VectorLayer shown(nullptr);
    ASSERT_TRUE(shown.deserealize(host.onTop.content));
    shown.render(&painter, QRectF(0, 0, 640, 480), QRectF(0, 0, 640, 480));
    painter.end();
    EXPECT_EQ(shown.genericItems().size(), 10);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("transform_frame.png"))));
}

// A perspective (projective) transform depends on where the picture stands, unlike an affine
// one: the layer at (100, 100) must be bent from its own place. A keystone that keeps the left
// edge and pulls the right one in to (120..180) leaves red at the left, blue at the right and
// nothing above the right edge's new top.
TEST_F(LayerTransform, APerspectiveBendsTheLayerFromItsOwnPlace)
{
    const QPolygonF from(QVector<QPointF> {
        QPointF(100, 100), QPointF(300, 100), QPointF(300, 200), QPointF(100, 200)});
    const QPolygonF to(QVector<QPointF> {
        QPointF(100, 100), QPointF(300, 120), QPointF(300, 180), QPointF(100, 200)});
    QTransform keystone;
    ASSERT_TRUE(QTransform::quadToQuad(from, to, keystone));
    ASSERT_FALSE(keystone.isAffine());

    // The preview, drawn into the host's visualisation surface.
    manager->visualize(keystone, &host.visualisationChain);
    const QImage shown = host.preview.image;
    EXPECT_EQ(pixel(shown, 110, 150), QColor(Qt::red));
    EXPECT_EQ(pixel(shown, 290, 150), QColor(Qt::blue));
    EXPECT_EQ(pixel(shown, 290, 110).alpha(), 0);
    EXPECT_EQ(pixel(shown, 110, 105), QColor(Qt::red));

    manager->save(keystone, &host.vectorChain);
    const QImage after = manager->merged(1);
    EXPECT_EQ(pixel(after, 110, 150), QColor(Qt::red));
    EXPECT_EQ(pixel(after, 290, 150), QColor(Qt::blue));
    EXPECT_EQ(pixel(after, 290, 110).alpha(), 0);
    EXPECT_EQ(pixel(after, 290, 190).alpha(), 0);
    EXPECT_EQ(pixel(after, 110, 105), QColor(Qt::red));
}
