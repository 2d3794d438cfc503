// The eraser on the raster tool rig: the erasing submission against its definition (every
// channel of the layer pixel times 1 - a x p), and strokes: opacity 0 still commits, buttons and
// colours play no part, and the preview shows the erased layer.

#include "brush/erasertool.h"

#include "brushtestsupport.h"
#include "rastertoolrig.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QRgb Red = qRgba(200, 40, 20, 255);

class Eraser : public ::testing::Test
{
protected:
    Eraser()
        : rig(QSize(100, 100))
    {
        eraser = rig.createTool<EraserTool>();
        eraser->sizeModel().setValue(20, nullptr);
        rig.document.image.fill(Red);
        // The preview shows the layer as the editor's visualisation does.
        rig.preview.image.fill(Red);
        // The host's settings panel: the falloff's colour stops are read through it.
        settingsPanel = eraser->toolWidgets(8).first().second;
        rig.activate(eraser);
    }
    ~Eraser() override { delete settingsPanel.data(); }

    BrushSkin skin;
    RasterToolRig rig;
    EraserTool *eraser = nullptr;
    QPointer<QWidget> settingsPanel;
};

// An eraser that notes each submission with the chain's image as it was before.
class NotingEraser : public EraserTool
{
public:
    struct Submission
    {
        PaintChain *chain;
        QRect rect;
        QImage image;
        QImage before;
    };
    void submit(const QRect &rect, const QImage &image, PaintChain *chain) override
    {
        if (chain)
            submissions.append({chain, rect, image, chain->topTarget().copy()});
        EraserTool::submit(rect, image, chain);
    }

    QList<Submission> submissions;
};

bool near(int a, int b)
{
    return std::abs(a - b) <= 1;
}

} // namespace

TEST_F(Eraser, TheSubmissionTakesAwayAlphaTimesOpacity)
{
    // Premultiplied layer pixels; each channel becomes c x (1 - a x p): 255 x (1 - 1 x 1) = 0,
    // 200 x (1 - 0.5 x 1) = 100, 200 x (1 - 1 x 0.5) = 100, 40 x (1 - 0.25 x 0.5) = 35.
    struct Case
    {
        QRgb layer;
        int stampAlpha;
        int opacity;
        QRgb expected;
    };
    const Case cases[] = {
        {qRgba(200, 40, 20, 255), 255, 100, qRgba(0, 0, 0, 0)},
        {qRgba(200, 40, 20, 255), 128, 100, qRgba(100, 20, 10, 127)},
        {qRgba(200, 40, 20, 255), 255, 50, qRgba(100, 20, 10, 127)},
        {qRgba(40, 40, 40, 40), 64, 50, qRgba(35, 35, 35, 35)},
        {qRgba(200, 40, 20, 255), 0, 100, qRgba(200, 40, 20, 255)},
        {qRgba(200, 40, 20, 255), 255, 0, qRgba(200, 40, 20, 255)},
        {qRgba(0, 0, 0, 0), 255, 100, qRgba(0, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stampAlpha * 1000 + c.opacity);
        rig.document.image.fill(c.layer);
        rig.clearRecords();
        eraser->opacityModel().setValue(c.opacity, nullptr);
        QImage stroke(10, 10, QImage::Format_ARGB32_Premultiplied);
        // The stamp's colour does not matter: a premultiplied blue of the alpha.
        stroke.fill(qRgba(0, 0, c.stampAlpha, c.stampAlpha));
        const QRect rect(30, 30, 10, 10);
        eraser->submit(rect, stroke, eraser->canvas());
        ASSERT_EQ(rig.mainCommits(), QList<QRect>{rect});
        EXPECT_EQ(rig.mainUpdates, 1);
        const QRgb got = rig.document.image.pixel(35, 35);
        EXPECT_TRUE(near(qRed(got), qRed(c.expected))) << qRed(got);
        EXPECT_TRUE(near(qGreen(got), qGreen(c.expected))) << qGreen(got);
        EXPECT_TRUE(near(qBlue(got), qBlue(c.expected))) << qBlue(got);
        EXPECT_TRUE(near(qAlpha(got), qAlpha(c.expected))) << qAlpha(got);
        // Outside the rectangle nothing changes.
        EXPECT_EQ(rig.document.image.pixel(20, 35), c.layer);
    }
}

TEST_F(Eraser, AStrokeErasesInProportionToTheStampsAlphaAndCommitsEvenAtOpacityZero)
{
    struct Case
    {
        int opacity;
        double centreKept; // fraction of alpha kept at the solid centre
    };
    const Case cases[] = {{100, 0.0}, {50, 0.5}, {0, 1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opacity);
        rig.document.image.fill(Red);
        rig.clearRecords();
        eraser->opacityModel().setValue(c.opacity, nullptr);
        rig.press(QPointF(50, 50));
        const QImage stamp = eraser->brush();
        rig.release(QPointF(50, 50));
        ASSERT_FALSE(rig.mainCommits().isEmpty());
        EXPECT_EQ(rig.mainUpdates, 1);
        const QImage &layer = rig.document.image;
        EXPECT_TRUE(near(qAlpha(layer.pixel(50, 50)), qRound(255 * c.centreKept)))
            << qAlpha(layer.pixel(50, 50));
        // Across the soft edge the alpha left is 255 x (1 - a x p) of the stamp's alpha there;
        // the stamp (20 across) lies at (40, 40), its centre on (50, 50).
        QRect stampRect(QPoint(0, 0), stamp.size());
        stampRect.moveCenter(QPoint(50, 50));
        int partial = 0;
        for (int x = stampRect.left(); x <= stampRect.right(); ++x) {
            const int a = qAlpha(stamp.pixel(x - stampRect.left(), 50 - stampRect.top()));
            const int expected = qRound(255 * (1.0 - a / 255.0 * c.opacity / 100.0));
            EXPECT_LE(std::abs(qAlpha(layer.pixel(x, 50)) - expected), 2) << x;
            if (a > 10 && a < 245)
                ++partial;
        }
        EXPECT_GT(partial, 0);
        // Outside the stamp the layer keeps its paint.
        EXPECT_EQ(layer.pixel(20, 50), Red);
    }
}

TEST_F(Eraser, ButtonsAndColoursPlayNoPart)
{
    QList<QImage> results;
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton};
    const QColor foregrounds[] = {QColor(Qt::black), QColor(10, 200, 30)};
    for (Qt::MouseButton button : buttons) {
        for (const QColor &foreground : foregrounds) {
            rig.document.image.fill(Red);
            rig.colours->setColorPen(foreground);
            rig.press(QPointF(40, 50), button);
            rig.drag(QPointF(60, 50), 1.0, button);
            rig.release(QPointF(60, 50), button);
            results.append(rig.document.image.copy());
        }
    }
    for (int i = 1; i < results.size(); ++i)
        EXPECT_EQ(results.at(i), results.first()) << i;
    EXPECT_EQ(qAlpha(results.first().pixel(50, 50)), 0);
}

TEST_F(Eraser, ThePreviewShowsTheErasedLayerBeforeTheRelease)
{
    rig.press(QPointF(40, 50));
    rig.drag(QPointF(60, 50));
    // Shown, not yet committed.
    EXPECT_EQ(qAlpha(rig.preview.image.pixel(50, 50)), 0);
    EXPECT_EQ(rig.document.image.pixel(50, 50), Red);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    rig.release(QPointF(60, 50));
    EXPECT_EQ(qAlpha(rig.document.image.pixel(50, 50)), 0);
}

TEST(EraserStrokes, EveryCommitIsTheLayerWithTheStrokeTakenAwayAsOnePainterDoesIt)
{
    // Moves of changing lengths (so of changing rectangles), strokes at several opacities one
    // after the other, and one along the layer's edge and out of it: each committed image must be
    // what a painter of its own gives for the layer's rectangle with the submitted piece laid on it
    // destination-out at the stroke's opacity.
    BrushSkin skin;
    RasterToolRig rig(QSize(300, 300));
    NotingEraser *eraser = rig.createTool<NotingEraser>();
    eraser->sizeModel().setValue(24, nullptr);
    QWidget *panel = eraser->toolWidgets(8).first().second;
    rig.activate(eraser);
    QImage layer(300, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            const int alpha = 40 + (x * 7 + y * 3) % 216;
            layer.setPixel(x, y, qPremultiply(qRgba(x % 256, y % 256, (x + y) % 256, alpha)));
        }
    }
    struct Case
    {
        int opacity;
        QList<QPointF> stroke;
    };
    const Case cases[] = {
        {100, {{50, 60}, {53, 60}, {70, 75}, {71, 75}, {120, 90}}},
        {37, {{150, 150}, {151, 152}, {190, 160}, {192, 200}}},
        {0, {{100, 200}, {140, 210}}},
        {64, {{290, 30}, {296, 50}, {310, 80}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opacity);
        rig.document.image = layer;
        rig.preview.image = layer;
        eraser->opacityModel().setValue(c.opacity, nullptr);
        eraser->submissions.clear();
        rig.clearRecords();
        rig.press(c.stroke.first());
        for (int i = 1; i < c.stroke.size(); ++i)
            rig.drag(c.stroke.at(i));
        rig.release(c.stroke.last());
        QList<ReceivedPair> preview = rig.preview.received;
        QList<ReceivedPair> main = rig.document.received;
        // The moves and the release; the preview is then taken off with the layer's pixels.
        ASSERT_EQ(eraser->submissions.size(), c.stroke.size());
        for (int i = 0; i < eraser->submissions.size(); ++i) {
            const NotingEraser::Submission &made = eraser->submissions.at(i);
            QList<ReceivedPair> &list = made.chain == eraser->canvas() ? main : preview;
            ASSERT_FALSE(list.isEmpty()) << i;
            const ReceivedPair committed = list.takeFirst();
            QImage expected = made.before.copy(made.rect);
            {
                QPainter painter(&expected);
                painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                painter.translate(-made.rect.left(), -made.rect.top());
                painter.setOpacity(c.opacity / 100.0);
                painter.drawImage(made.rect, made.image);
            }
            EXPECT_EQ(committed.rect, made.rect) << i;
            EXPECT_EQ(committed.image, expected) << i;
        }
        EXPECT_TRUE(main.isEmpty());
        ASSERT_FALSE(preview.isEmpty());
        for (const ReceivedPair &clearing : preview)
            EXPECT_EQ(clearing.image, rig.preview.image.copy(clearing.rect));
    }
    eraser->deactivate();
    delete panel;
}
