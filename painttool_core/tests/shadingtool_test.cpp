// The paint bucket on the raster tool rig: the reach of a click fill by sensitivity, a click's
// pixels against the fill's mask drawn over the layer, the colour by button and its persistence
// into path fills, the texture opacity on colour, textured, path and whole-layer fills, path
// rectangles past the edge, seeds outside the image, the whole-layer commands through a
// temporary activation, and a transparent black fill.

#include "brush/shadingtool.h"

#include "filters/floodfill.h"
#include "options/imagesoption.h"
#include "brush/pentool.h"
#include "rastertoolrig.h"
#include "skintestsupport.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// The picture stands in the skin as the bucket's cursor. Its 16 x 16 size is what the cursor test
// at the end looks for.
QPixmap cursorPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::green);
    return pixmap;
}

// Fixture with an active bucket on the rig's 100 x 100 document. The pen is red and the brush
// blue, so the colour of a filled pixel tells which of the two was used. A click is sent with
// rig.release(), and its result is read back from the document's image.
class Bucket : public ::testing::Test
{
protected:
    // The cursor picture goes into the skin before the tool is created, and the tool is activated
    // before any test clicks with it.
    Bucket()
    {
        skin.set(QStringLiteral("bucket_cursor"), cursorPicture());
        tool = rig.createTool<ShadingTool>();
        rig.activate(tool);
        rig.colours->setColorPen(Qt::red);
        rig.colours->setColorBrush(Qt::blue);
    }

    QRgb at(int x, int y) const { return rig.document.image.pixel(x, y); }
    // Source mode writes the colour with its alpha. With the default mode a translucent colour
    // would blend with what is there, and a transparent one would change nothing.
    void paint(const QRect &rect, const QColor &colour)
    {
        QPainter painter(&rig.document.image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, colour);
    }
    void setSensitivity(int value) { tool->toolBarSensitivityOption()->setValue(value); }
    // Sets the option's value and also calls the handler directly, so the opacity arrives without
    // relying on a signal from setValue().
    void setTextureOpacity(int value)
    {
        tool->texturesOption()->opacityOption()->setValue(value);
        tool->texturesOption()->onOpacityChanged(value);
    }
    // An opaque green texture, switched on.
    void useTexture()
    {
        QImage texture(8, 8, QImage::Format_ARGB32);
        texture.fill(Qt::green);
        tool->texturesOption()->onImageChanged(texture);
        tool->texturesOption()->enableOption()->setValue(true);
    }

    // Declared before the rig and so destroyed after it: the skin values outlive the tool that
    // uses them.
    ScopedSkinValues skin;
    RasterToolRig rig;
    ShadingTool *tool = nullptr;
};

TEST_F(Bucket, SensitivityDecidesTheReach)
{
    // The tolerance is the sensitivity as a percentage of 255, cut to a whole number: 5 gives
    // 12.75 and so 12.
    struct Case
    {
        int sensitivity;
        int tolerance;
        // Whether the seed's neighbour and a stripe 254 away get filled; a stripe 255 away never.
        bool neighbour;
        bool near;
    };
    // A pixel is filled when its distance from the seed is below the tolerance, not equal to it.
    // With 0 not even a neighbour of the same colour passes, so the seed alone is filled; with 255
    // the stripe 254 away passes and the one 255 away does not.
    const Case cases[] = {
        {0, 0, false, false},
        {5, 12, true, false},
        {100, 255, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShadingTool::tolerance(c.sensitivity), c.tolerance);
        // Repainted for each case, as the fill before it changed the image. Black covers x from 0
        // to 39, and the two light stripes follow.
        paint(QRect(0, 0, 100, 100), QColor(0, 0, 0));
        paint(QRect(40, 0, 20, 100), QColor(254, 254, 254));
        paint(QRect(60, 0, 40, 100), QColor(255, 255, 255));
        setSensitivity(c.sensitivity);
        rig.release(QPoint(10, 10));
        EXPECT_EQ(at(10, 10), qRgb(255, 0, 0)) << c.sensitivity;
        // Comparing inside the argument turns the pixel into a yes or no, so one line serves both
        // expected outcomes.
        EXPECT_EQ(at(11, 10) == qRgb(255, 0, 0), c.neighbour) << c.sensitivity;
        EXPECT_EQ(at(45, 10) == qRgb(255, 0, 0), c.near) << c.sensitivity;
        // This stripe touches the 254 one and differs from it by 1, yet stays. Distance is
        // measured from the seed's colour, not from the pixel next door.
        EXPECT_EQ(at(70, 10), qRgb(255, 255, 255)) << c.sensitivity;
    }
}

TEST_F(Bucket, RegionsDifferingOnlyInAlphaFillTogether)
{
    paint(QRect(0, 0, 50, 100), QColor(40, 80, 120, 255));
    paint(QRect(50, 0, 50, 100), QColor(40, 80, 120, 90));
    // A band across the bottom in another colour, to show that the fill still stops somewhere.
    paint(QRect(0, 60, 100, 40), QColor(200, 200, 200));
    rig.release(QPoint(10, 10));
    EXPECT_EQ(at(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(at(90, 10), qRgb(255, 0, 0));
    EXPECT_EQ(at(90, 90), qRgb(200, 200, 200));
    ASSERT_EQ(rig.mainCommits().size(), 1);
    // The commit covers the whole image, not just the region that was filled.
    EXPECT_EQ(rig.mainCommits().first(), QRect(0, 0, 100, 100));
    EXPECT_EQ(rig.mainUpdates, 1);
}

TEST_F(Bucket, AClickGivesWhatDrawingTheFillMaskOverTheLayerGives)
{
    // Translucent and opaque areas and walls of a premultiplied layer, colour clicks at three
    // opacities: the layer afterwards is the one QPainter makes drawing the fill's mask over it.
    struct Case
    {
        int opacity;
        QPoint seed;
    };
    // The seeds lie in different areas: above the transparent band, below it to the right of the
    // black wall, and below it on the left. Opacity 0 checks that a fully transparent fill leaves
    // the layer alone.
    const Case cases[] = {{100, QPoint(10, 10)}, {50, QPoint(10, 10)}, {50, QPoint(80, 70)},
        {13, QPoint(5, 90)}, {0, QPoint(10, 10)}};
    for (const Case &c : cases) {
        paint(QRect(0, 0, 100, 100), QColor(40, 80, 120, 255));
        paint(QRect(30, 0, 40, 100), QColor(40, 80, 120, 120));
        paint(QRect(0, 50, 100, 3), QColor(0, 0, 0, 0));
        paint(QRect(64, 60, 1, 40), Qt::black);
        // Alpha goes from 255 at x = 0 and 196 at x = 1 down to 0 at x = 99, so it never leaves
        // the valid range.
        for (int x = 0; x < 100; ++x) // every fourth alpha value along a band
            paint(QRect(x, 20, 1, 8), QColor(40, 80, 120, 255 - 2 * x - (x % 2) * 57));
        setTextureOpacity(c.opacity);
        // The pen's red with the texture opacity as its alpha, which is the colour a plain click
        // should use.
        QColor colour(Qt::red);
        colour.setAlphaF(c.opacity / 100.0);
        // Built from the layer before the click changes it. The 5 is the sensitivity the tool
        // starts with, which this test leaves as it is.
        FloodFill fill(rig.document.image, ShadingTool::tolerance(5));
        fill.buildMask(c.seed, colour.rgba());
        // A deep copy, so that neither the painter below nor the click changes both images.
        QImage expected = rig.document.image.copy();
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&expected);
            painter.drawImage(0, 0, fill.mask());
        }
        rig.release(c.seed);
        // Exact equality, so even the rounding of the blending has to agree with QPainter's.
        EXPECT_EQ(rig.document.image, expected) << c.opacity << " " << c.seed.x();
    }
}

TEST_F(Bucket, TheButtonOfTheLastReleaseColoursTheNextPathFill)
{
    QPainterPath square;
    square.addRect(QRectF(70, 70, 10, 10));
    struct Case
    {
        Qt::MouseButton button;
        QRgb colour;
    };
    // Path fills go to a surface of their own, so they cannot be mistaken for the result of a
    // click in the document.
    PaintChain chain;
    SurfaceTarget surface(QSize(100, 100));
    chain.addTarget(&surface);
    // Before any release the path fill takes the foreground colour.
    tool->receviePath(square, &chain);
    EXPECT_EQ(surface.image.pixel(75, 75), qRgb(255, 0, 0));
    // Each case asks for a colour other than the one used just before it, so a colour that was not
    // updated would show. The middle button counts as the right one and takes the background
    // colour.
    for (const Case &c : {Case {Qt::RightButton, qRgb(0, 0, 255)},
             Case {Qt::LeftButton, qRgb(255, 0, 0)}, Case {Qt::MiddleButton, qRgb(0, 0, 255)}}) {
        // Both images are emptied so that a pixel from the round before cannot satisfy the check.
        rig.document.image.fill(0);
        surface.image.fill(0);
        rig.release(QPoint(5, 5), c.button);
        EXPECT_EQ(at(5, 5), c.colour) << c.button;
        tool->receviePath(square, &chain);
        EXPECT_EQ(surface.image.pixel(75, 75), c.colour) << c.button;
        EXPECT_EQ(qAlpha(surface.image.pixel(85, 85)), 0);
    }
}

TEST_F(Bucket, TheTextureOpacityAppliesByKindOfFill)
{
    struct Case
    {
        const char *kind;
        bool texture;
        int alpha;
    };
    // At 50 % an alpha of 128 means the opacity was applied once, 64 means twice (0.5 x 0.5 x 255)
    // and 255 means not at all. A textured click gets it twice, and a plain layer fill ignores it.
    const Case cases[] = {
        {"colour click", false, 128},
        {"textured click", true, 64},
        {"colour path", false, 128},
        {"textured path", true, 128},
        {"colour layer", false, 255},
        {"textured layer", true, 128},
    };
    PaintChain chain;
    SurfaceTarget surface(QSize(100, 100));
    chain.addTarget(&surface);
    QPainterPath square;
    square.addRect(QRectF(20, 20, 30, 30));
    setTextureOpacity(50);
    for (const Case &c : cases) {
        rig.document.image.fill(0);
        surface.image.fill(0);
        // The texture switch keeps its state between rounds, so it is turned off first and on
        // again only where the case wants it.
        tool->texturesOption()->enableOption()->setValue(false);
        if (c.texture)
            useTexture();
        const QString kind = QString::fromLatin1(c.kind);
        int alpha = -1;
        if (kind.endsWith(QLatin1String("click"))) {
            rig.release(QPoint(30, 30));
            alpha = qAlpha(at(30, 30));
        } else if (kind.endsWith(QLatin1String("path"))) {
            tool->receviePath(square, &chain);
            alpha = qAlpha(surface.image.pixel(30, 30));
        } else {
            tool->fillForegroundAction()->trigger();
            alpha = qAlpha(at(30, 30));
        }
        // The margin of 2 allows for rounding when the alphas are multiplied.
        EXPECT_NEAR(alpha, c.alpha, 2) << c.kind;
    }
}

TEST_F(Bucket, TheTextureShowsOnlyInsideTheReachedArea)
{
    paint(QRect(0, 0, 100, 100), QColor(10, 10, 10));
    // A stripe 240 away from the seed's colour, far above the default tolerance of 12, that
    // divides the image over its full height.
    paint(QRect(50, 0, 5, 100), QColor(250, 250, 250));
    useTexture();
    rig.release(QPoint(10, 10));
    EXPECT_EQ(at(10, 10), qRgb(0, 255, 0));
    // The texture is only 8 x 8, so green at this far corner of the region means it is repeated.
    EXPECT_EQ(at(49, 99), qRgb(0, 255, 0));
    EXPECT_EQ(at(52, 10), qRgb(250, 250, 250));
    // The same colour as the seed but cut off by the stripe: the fill follows connected pixels and
    // does not collect matching ones.
    EXPECT_EQ(at(80, 10), qRgb(10, 10, 10));
}

TEST_F(Bucket, APathPastTheEdgeCommitsItsAlignedRectangle)
{
    QPainterPath path;
    // The path spans x from 90.5 to 110.5 and y from 85.25 to 115.25. Widened to whole pixels that
    // is 90 to 111 and 85 to 116, so 21 x 31.
    path.addRect(QRectF(90.5, 85.25, 20, 30));
    // Without a chain the path is dropped; it does not fall back to the document.
    tool->receviePath(path, nullptr);
    EXPECT_TRUE(rig.mainCommits().isEmpty());
    PaintChain chain;
    SurfaceTarget surface(QSize(100, 100));
    chain.addTarget(&surface);
    tool->receviePath(path, &chain);
    ASSERT_EQ(surface.received.size(), 1);
    // The rectangle is passed on unclipped, although the surface ends at 100.
    EXPECT_EQ(surface.received.first().rect, QRect(90, 85, 21, 31));
    EXPECT_EQ(surface.image.pixel(95, 95), qRgb(255, 0, 0));
}

TEST_F(Bucket, ASeedOutsideTheImageCommitsItUnchanged)
{
    paint(QRect(0, 0, 100, 100), QColor(10, 20, 30));
    // QImage shares its data until one side is written, so this copy keeps the pixels from before
    // the click.
    const QImage before = rig.document.image;
    rig.release(QPoint(150, 40));
    // A click beside the image still takes the full course of one commit and one update, only with
    // nothing filled.
    ASSERT_EQ(rig.mainCommits().size(), 1);
    EXPECT_EQ(rig.mainCommits().first(), QRect(0, 0, 100, 100));
    EXPECT_EQ(rig.document.image, before);
    EXPECT_EQ(rig.mainUpdates, 1);
}

TEST_F(Bucket, TransparentBlackAtOpacityZeroEndsAndChangesNothing)
{
    // The fill colour becomes black with alpha 0, exactly what the empty area already holds. A
    // filled pixel then looks like an unfilled one, so the fill must not rely on the colour to
    // know where it has been.
    rig.colours->setColorPen(Qt::black);
    setTextureOpacity(0);
    paint(QRect(0, 0, 100, 100), QColor(0, 0, 0, 0));
    paint(QRect(0, 0, 30, 30), QColor(60, 70, 80));
    const QImage before = rig.document.image;
    rig.release(QPoint(50, 50));
    // The second seed lies in the opaque square, where drawing with alpha 0 has to leave the
    // colour as it is.
    rig.release(QPoint(10, 10));
    EXPECT_EQ(rig.document.image, before);
    EXPECT_EQ(rig.mainUpdates, 2);
}

TEST_F(Bucket, TheLayerCommandsFillThroughATemporaryActivationAndGiveThePreviousToolBack)
{
    PenTool *pen = rig.createTool<PenTool>();
    // Activating the pen takes the bucket out of use, so the commands below start with another
    // tool current.
    pen->activate();
    ASSERT_EQ(rig.facade.currentUuid(), PenTool::UUID);
    ASSERT_FALSE(tool->isActive());
    // Records, at each activation of the bucket, whether its cursor is empty at that moment.
    QList<bool> cursorEmpty;
    QObject::connect(tool, &Tool::activatedInStack, tool,
        [&] { cursorEmpty.append(tool->bucketCursor()->shape().isNull()); });

    struct Case
    {
        QAction *action;
        QKeySequence shortcut;
        QRgb colour;
    };
    const Case cases[] = {
        {tool->fillBackgroundAction(), QKeySequence(Qt::CTRL + Qt::Key_Backspace), qRgb(0, 0, 255)},
        {tool->fillForegroundAction(), QKeySequence(Qt::ALT + Qt::Key_Backspace), qRgb(255, 0, 0)},
    };
    for (const Case &c : cases) {
        // Clears the records so that the commit count belongs to this command alone.
        rig.clearRecords();
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
        c.action->trigger();
        EXPECT_EQ(at(0, 0), c.colour);
        EXPECT_EQ(at(99, 99), c.colour);
        ASSERT_EQ(rig.mainCommits().size(), 1);
        EXPECT_EQ(rig.mainCommits().first(), QRect(0, 0, 100, 100));
        // The pen is current again as soon as the trigger returns, and the checked states of both
        // tools' actions follow it.
        EXPECT_EQ(rig.facade.currentUuid(), PenTool::UUID);
        EXPECT_TRUE(pen->activateAction()->isChecked());
        EXPECT_FALSE(tool->activateAction()->isChecked());
        EXPECT_FALSE(tool->bucketCursor()->shape().isNull());
    }
    // One activation for each command, both with an empty cursor, though the cursor was there
    // again after the first. The bucket therefore empties it for the temporary activation and
    // restores it afterwards.
    EXPECT_EQ(cursorEmpty, QList<bool>({true, true}));
    // The bucket holds no chain once the pen is back.
    rig.document.image.fill(0);
    PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, QPointF(5, 5));
    // Sent straight to the tool, because the tool that is current now is the pen.
    tool->mouseReleaseEvent(release);
    EXPECT_EQ(qAlpha(at(5, 5)), 0);

    // Current itself, the bucket fills and stays current with its chain.
    rig.activate(tool);
    // The bucket is current already, so no tool has to be given back and its chain must survive
    // the command.
    tool->fillBackgroundAction()->trigger();
    EXPECT_EQ(at(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(rig.facade.currentUuid(), ShadingTool::UUID);
    rig.release(QPoint(5, 5));
    // A left click fills in red even right after a background command: the button decides, not the
    // last command.
    EXPECT_EQ(at(5, 5), qRgb(255, 0, 0));
}

TEST_F(Bucket, TextsActionsAndWidgets)
{
    EXPECT_EQ(tool->toolName(), QStringLiteral("Paint Bucket"));
    EXPECT_EQ(tool->description(), QStringLiteral("Paint Bucket"));
    EXPECT_EQ(tool->category(), QStringLiteral("Color"));
    EXPECT_EQ(tool->activateAction()->toolTip(), QStringLiteral("Bucket (Shift+G)"));
    EXPECT_EQ(tool->activateAction()->shortcut(), QKeySequence(Qt::SHIFT + Qt::Key_G));
    EXPECT_EQ(tool->toolBarSensitivityOption()->spinBoxSuffix(), QStringLiteral(" %"));
    EXPECT_EQ(tool->toolBarSensitivityOption()->value(), 5);
    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0).first, 1u);
    EXPECT_EQ(actions.at(1).second, tool->fillBackgroundAction());
    EXPECT_EQ(actions.at(2).second, tool->fillForegroundAction());
    EXPECT_EQ(actions.at(2).first, 2048u);

    // The two sensitivity options share one value, as do the two texture opacities.
    tool->panelSensitivityOption()->setModelValue(40);
    EXPECT_EQ(tool->toolBarSensitivityOption()->value(), 40);
    tool->toolBarTextureOpacityOption()->setModelValue(30);
    EXPECT_EQ(tool->texturesOption()->opacityOption()->value(), 30);

    // The widgets come back in the tool's own order, 8 before 4, whatever the order in the
    // request.
    const auto widgets = tool->toolWidgets(4 | 8);
    ASSERT_EQ(widgets.size(), 2);
    EXPECT_EQ(widgets.at(0).first, 8u);
    EXPECT_EQ(widgets.at(1).first, 4u);
    // The caller owns the widgets it asked for and has to delete them.
    for (const auto &entry : widgets)
        delete entry.second;

    // The scale of 3.0 leaves the picture at its 16 x 16 size, so this cursor does not grow with
    // it.
    const QCursor cursor = tool->bucketCursor()->makeCursor(3.0);
    EXPECT_EQ(cursor.pixmap().size(), QSize(16, 16));
}

} // namespace
