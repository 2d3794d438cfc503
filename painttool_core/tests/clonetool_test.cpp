// The clone stamp on the raster tool rig over a layer whose every pixel tells its own place
// (red = x, green = y), so a copied pixel names where it came from: the source and the stroke
// origin, Ctrl clicks, Ctrl moves mid-stroke, sampling outside the image and at pressure, the
// cursor styles of the Ctrl key, the activation's status tip, and the two orders of letting go of
// Ctrl and the button.

#include "brush/clonetool.h"

#include "brushtestsupport.h"
#include "rastertoolrig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QTransform>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QRgb placeColour(int x, int y)
{
    return qRgb(x, y, 7);
}

QImage placeImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, placeColour(x, y));
    }
    return image;
}

// The clone stamp sampled as defined, afresh for every stamp: the layer's area at the brush
// image's full size (transparent outside the layer) in premultiplied pixels, masked with the
// brush's alpha and drawn scaled into the stamp.
class PlainClone : public CloneTool
{
public:
    void paintBrushPoint(const QRect &rect, QPainter *painter, PaintChain *chain,
        double weight) override
    {
        if (!chain)
            return;
        const QPoint centre = rect.center();
        QRectF target = QTransform().scale(weight, weight).mapRect(QRectF(rect));
        target.moveCenter(QPointF(centre));
        const QImage stamp = brush();
        QRectF sampled(QPointF(0, 0), QSizeF(stamp.size()));
        sampled.moveCenter(cloneSource() + (QPointF(centre) - strokeOrigin()));
        QImage sample = chain->topTarget().copy(sampled.toRect());
        if (sample.isNull())
            return;
        sample = sample.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter mask(&sample);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.drawImage(QPoint(0, 0), stamp);
        }
        painter->drawImage(target, sample);
    }
};

// Keeps the status tips a window receives.
class TipWindow : public QWidget
{
public:
    QStringList tips;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::StatusTip)
            tips.append(static_cast<QStatusTipEvent *>(event)->tip());
        return QWidget::event(event);
    }
};

class Clone : public ::testing::Test
{
protected:
    Clone()
        : rig(QSize(200, 200))
    {
        clone = rig.createTool<CloneTool>();
        // A 20-pixel square stamp with the thinnest falloff: solid over its middle.
        clone->falloffShapeModel().setValue(1, nullptr);
        clone->falloffModel().setValue(1, nullptr);
        clone->sizeModel().setValue(20, nullptr);
        clone->settings()->pressureOpacityOption()->setValue(false);
        rig.document.image = placeImage(QSize(200, 200));
        // The preview shows the layer as the editor's visualisation does.
        rig.preview.image = placeImage(QSize(200, 200));
        rig.activate(clone);
    }

    QRgb at(int x, int y) const { return rig.document.image.pixel(x, y); }

    void ctrlPress(const QPointF &position)
    {
        PaintMouseEvent e = RasterToolRig::event(QEvent::MouseButtonPress, position,
            Qt::LeftButton, 1.0, Qt::ControlModifier);
        clone->mousePressEvent(e);
    }
    void releaseWith(const QPointF &position, Qt::KeyboardModifiers modifiers)
    {
        PaintMouseEvent e = RasterToolRig::event(
            QEvent::MouseButtonRelease, position, Qt::LeftButton, 1.0, modifiers);
        clone->mouseReleaseEvent(e);
    }
    void click(const QPointF &position, double pressure = 1.0)
    {
        rig.press(position, Qt::LeftButton, pressure);
        rig.release(position);
    }

    BrushSkin skin;
    RasterToolRig rig;
    CloneTool *clone = nullptr;
};

} // namespace

TEST_F(Clone, AStrokeCopiesTheAreaAtTheSameDisplacementFromTheSource)
{
    // A stamp at Q shows what lies at Q - P + S (P the stroke's press, S the source).
    struct Case
    {
        const char *name;
        QPointF source; // (-1, -1): no Ctrl-click, the source stays at the origin
        QPoint press;
        QPoint pixel;
        QPoint from; // (-1, -1): outside the image, the layer keeps its own pixel
    };
    const Case cases[] = {
        {"origin source, centre", QPointF(-1, -1), QPoint(100, 100), QPoint(100, 100),
            QPoint(0, 0)},
        {"origin source, inside", QPointF(-1, -1), QPoint(100, 100), QPoint(105, 103),
            QPoint(5, 3)},
        {"origin source, outside", QPointF(-1, -1), QPoint(100, 100), QPoint(95, 104),
            QPoint(-1, -1)},
        {"set source", QPointF(30, 40), QPoint(100, 100), QPoint(103, 102), QPoint(33, 42)},
        {"set source, second place", QPointF(30, 40), QPoint(150, 60), QPoint(150, 60),
            QPoint(30, 40)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rig.document.image = placeImage(QSize(200, 200));
        if (c.source.x() >= 0) {
            ctrlPress(c.source);
            releaseWith(c.source, Qt::ControlModifier);
        }
        click(QPointF(c.press));
        const QRgb expected = c.from.x() < 0 ? placeColour(c.pixel.x(), c.pixel.y())
                                             : placeColour(c.from.x(), c.from.y());
        EXPECT_EQ(at(c.pixel.x(), c.pixel.y()), expected);
    }
}

TEST_F(Clone, ACtrlClickSetsTheSourceAndPaintsNothing)
{
    ctrlPress(QPointF(30.5, 40));
    EXPECT_EQ(clone->cloneSource(), QPointF(30.5, 40));
    EXPECT_EQ(clone->strokeOrigin(), QPointF(0, 0));
    EXPECT_FALSE(clone->isPainting());
    releaseWith(QPointF(30.5, 40), Qt::ControlModifier);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    EXPECT_EQ(rig.document.image, placeImage(QSize(200, 200)));
    // Kept across a deactivation.
    clone->deactivate();
    rig.activate(clone);
    EXPECT_EQ(clone->cloneSource(), QPointF(30.5, 40));
}

TEST_F(Clone, TwoStrokesBothStartAtTheSource)
{
    ctrlPress(QPointF(30, 40));
    releaseWith(QPointF(30, 40), Qt::ControlModifier);
    click(QPointF(100, 100));
    click(QPointF(150, 160));
    EXPECT_EQ(at(100, 100), placeColour(30, 40));
    EXPECT_EQ(at(150, 160), placeColour(30, 40));
    EXPECT_EQ(clone->strokeOrigin(), QPointF(0, 0));
}

TEST_F(Clone, CtrlHeldMidStrokeMovesTheSource)
{
    ctrlPress(QPointF(30, 40));
    releaseWith(QPointF(30, 40), Qt::ControlModifier);
    rig.press(QPointF(100, 100));
    rig.drag(QPointF(110, 100));
    PaintMouseEvent move = RasterToolRig::event(
        QEvent::MouseMove, QPointF(60, 60), Qt::NoButton, 1.0, Qt::ControlModifier);
    clone->mouseMoveEvent(move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_EQ(clone->cloneSource(), QPointF(60, 60));
    rig.drag(QPointF(130, 100));
    rig.release(QPointF(130, 100));
    // Before the move: from the first source; after it: from the new one.
    EXPECT_EQ(at(95, 100), placeColour(25, 40));
    EXPECT_EQ(at(130, 100), placeColour(90, 60));
    // A move without Ctrl leaves the source.
    PaintMouseEvent plain = RasterToolRig::event(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton);
    clone->mouseMoveEvent(plain);
    EXPECT_EQ(clone->cloneSource(), QPointF(60, 60));
}

TEST_F(Clone, AtPressureTheSampleKeepsTheBrushImagesFullSize)
{
    ctrlPress(QPointF(60, 60));
    releaseWith(QPointF(60, 60), Qt::ControlModifier);
    rig.press(QPointF(100, 100), Qt::LeftButton, 0.5);
    rig.drag(QPointF(100.5, 100), 0.5);
    EXPECT_EQ(clone->sampledRect().size(), QSizeF(clone->brush().size()));
    rig.release(QPointF(100.5, 100));
    // The 20-pixel sample scaled into a 10-pixel stamp: pixels 7 from the centre keep their own.
    EXPECT_EQ(at(107, 100), placeColour(107, 100));
    EXPECT_EQ(at(93, 100), placeColour(93, 100));
    EXPECT_NE(at(100, 100), placeColour(100, 100));
    // Scaled by a half: a pixel 2 right of the centre shows about 4 right of the source.
    const int red = qRed(at(102, 100));
    EXPECT_GE(red, 63);
    EXPECT_LE(red, 65);
}

TEST_F(Clone, TheCtrlKeySwitchesTheCursorStyle)
{
    BrushCursor *cursor = clone->settings()->brushCursor();
    EXPECT_EQ(cursor->cursorStyleName(), QStringLiteral("brush_cursor"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    press.ignore();
    clone->keyPressEvent(press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(cursor->showOnlyCursor());
    EXPECT_EQ(cursor->cursorStyleName(), QStringLiteral("clone_stamp_set"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    release.ignore();
    clone->keyReleaseEvent(release);
    EXPECT_TRUE(release.isAccepted());
    EXPECT_FALSE(cursor->showOnlyCursor());
    EXPECT_EQ(cursor->cursorStyleName(), QStringLiteral("clone_stamp_drag"));
    // Other keys stay ignored and change nothing.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    other.ignore();
    clone->keyPressEvent(other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(cursor->cursorStyleName(), QStringLiteral("clone_stamp_drag"));
}

TEST_F(Clone, ActivationTellsTheActiveWindowHowToSetTheSource)
{
    clone->deactivate();
    TipWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    rig.activate(clone);
    EXPECT_EQ(window.tips,
        QStringList{QStringLiteral("Use Ctrl+Left mouse click to set the clone source")});
    clone->deactivate();
    QApplication::setActiveWindow(nullptr);
    window.tips.clear();
    rig.activate(clone);
    EXPECT_TRUE(window.tips.isEmpty());
}

TEST_F(Clone, AReleaseReachesTheEngineExactlyWhenItsPressBeganAStroke)
{
    // A stroke first, so the engine holds a path a stray release could commit again.
    click(QPointF(100, 100));
    const QImage afterStroke = rig.document.image;
    rig.clearRecords();

    // A Ctrl-click whose Ctrl is let go before the button: nothing is committed.
    ctrlPress(QPointF(30, 40));
    releaseWith(QPointF(30, 40), Qt::NoModifier);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    EXPECT_EQ(rig.document.image, afterStroke);
    EXPECT_FALSE(clone->isPainting());

    // A stroke begun without Ctrl and released with Ctrl held is committed at that release.
    rig.press(QPointF(150, 150));
    releaseWith(QPointF(150, 150), Qt::ControlModifier);
    EXPECT_FALSE(rig.mainCommits().isEmpty());
    EXPECT_FALSE(clone->isPainting());
    EXPECT_FALSE(clone->isPressed());
    EXPECT_EQ(at(150, 150), placeColour(30, 40));
    EXPECT_EQ(clone->strokeOrigin(), QPointF(0, 0));
}

TEST(CloneStrokes, EveryStampSamplesAsAFreshCopyOfTheLayerDoes)
{
    // The same strokes through the clone stamp and through one that copies every sample afresh:
    // every commit to both chains and the layer after the release must agree to the pixel, for
    // samples inside the layer, reaching past its edges, at pressure, and over layers whose
    // pixels are not premultiplied.
    struct Case
    {
        const char *name;
        QImage::Format format;
        QPointF source;
        QList<QPointF> stroke;
        double pressure;
    };
    const Case cases[] = {
        {"inside", QImage::Format_ARGB32_Premultiplied, QPointF(60, 70),
            {{120, 120}, {123, 121}, {140, 130}, {141, 150}}, 1.0},
        {"past the edges", QImage::Format_ARGB32_Premultiplied, QPointF(8, 190),
            {{100, 100}, {90, 105}, {70, 120}, {60, 140}}, 1.0},
        {"at pressure", QImage::Format_ARGB32_Premultiplied, QPointF(150, 40),
            {{50, 50}, {60, 52}, {75, 60}}, 0.6},
        {"straight alpha", QImage::Format_ARGB32, QPointF(60, 70),
            {{120, 120}, {130, 121}, {150, 140}}, 1.0},
        {"straight alpha, past the edge", QImage::Format_ARGB32, QPointF(195, 100),
            {{100, 100}, {110, 100}, {120, 104}}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage layer(200, 200, c.format);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const QRgb straight = qRgba(x, y, (x * y) % 256, 30 + (x * 5 + y * 11) % 226);
                layer.setPixel(
                    x, y, c.format == QImage::Format_ARGB32 ? straight : qPremultiply(straight));
            }
        }
        BrushSkin skin;
        RasterToolRig kept(QSize(200, 200));
        RasterToolRig fresh(QSize(200, 200));
        CloneTool *clone = kept.createTool<CloneTool>();
        CloneTool *plain = fresh.createTool<PlainClone>();
        const std::pair<RasterToolRig *, CloneTool *> runs[] = {{&kept, clone}, {&fresh, plain}};
        for (const auto &run : runs) {
            RasterToolRig &rig = *run.first;
            CloneTool *tool = run.second;
            tool->sizeModel().setValue(24, nullptr);
            tool->opacityModel().setValue(80, nullptr);
            tool->settings()->pressureOpacityOption()->setValue(false);
            rig.document.image = layer;
            rig.preview.image = layer;
            rig.activate(tool);
            PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, c.source,
                Qt::LeftButton, 1.0, Qt::ControlModifier);
            tool->mousePressEvent(press);
            PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, c.source,
                Qt::LeftButton, 1.0, Qt::ControlModifier);
            tool->mouseReleaseEvent(release);
            rig.press(c.stroke.first(), Qt::LeftButton, c.pressure);
            for (int i = 1; i < c.stroke.size(); ++i)
                rig.drag(c.stroke.at(i), c.pressure);
            rig.release(c.stroke.last());
        }
        ASSERT_EQ(kept.preview.received.size(), fresh.preview.received.size());
        ASSERT_GE(kept.preview.received.size(), c.stroke.size());
        for (int i = 0; i < kept.preview.received.size(); ++i) {
            EXPECT_EQ(kept.preview.received.at(i).rect, fresh.preview.received.at(i).rect) << i;
            EXPECT_EQ(kept.preview.received.at(i).image, fresh.preview.received.at(i).image) << i;
        }
        ASSERT_EQ(kept.mainCommits(), fresh.mainCommits());
        EXPECT_EQ(kept.document.image, fresh.document.image);
        // The stroke changed the layer.
        EXPECT_NE(kept.document.image, layer);
        clone->deactivate();
        plain->deactivate();
    }
}
