// The gradient tool on the raster tool rig (a 100 x 100 document): what a stroke paints into the
// layer and shows on the visualisation and on-top chains, the presets and the hand-edited
// gradient, the preview swatches against the same gradient drawn by a bare painter, and the
// tool's names, widgets and registration.

#include "options/gradientoption.h"
#include "brush/gradienttool.h"
#include "options/imagesoption.h"
#include "rastertoolrig.h"
#include "skintestsupport.h"
#include "vector/transformitem.h"
#include "options/valueoptions.h"
#include "vector/vectorlayer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Config = GradientTool::GradientConfig;

ColorPoint stop(double x, const QColor &colour)
{
    return ColorPoint(QPointF(x, 0), colour, 1);
}

Config config(QList<ColorPoint> stops, QGradient::Type type, QGradient::Spread spread)
{
    Config c;
    c.stops = std::move(stops);
    c.type = type;
    c.spread = spread;
    return c;
}

// A 4 x 4 checker of two greys: the skin background the swatches are drawn over.
QImage checker()
{
    // Neighbouring pixels differ, starting with 200 at (0, 0) and 90 at (1, 0), so a swatch that
    // lets the background through shows the pattern.
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, ((x + y) % 2) ? qRgb(90, 90, 90) : qRgb(200, 200, 200));
    return image;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// The largest channel difference of two images of one size; 256 for different sizes.
int difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    // Both are brought to straight ARGB32 first, so images stored in different formats compare by
    // colour and alpha and not by their bytes.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j);
            const QRgb q = y.pixel(i, j);
            most = qMax(most, qAbs(qRed(p) - qRed(q)));
            most = qMax(most, qAbs(qGreen(p) - qGreen(q)));
            most = qMax(most, qAbs(qBlue(p) - qBlue(q)));
            most = qMax(most, qAbs(qAlpha(p) - qAlpha(q)));
        }
    }
    return most;
}

// The items of an on-top blob.
QList<TransformItem *> linesOf(VectorLayer &layer, const QByteArray &blob)
{
    // The result points at items inside the caller's layer, so that layer has to outlive it. A
    // blob that cannot be read gives an empty list as well; a test that needs to tell the two
    // apart must check deserealize itself.
    QList<TransformItem *> lines;
    if (!layer.deserealize(blob))
        return lines;
    for (GenericVectorItem *item : layer.genericItems())
        if (auto *line = dynamic_cast<TransformItem *>(item))
            lines.append(line);
    return lines;
}

// Gives a test a document with the tool already activated. Strokes go through the rig, options are
// set on the tool directly, and results are read back from the rig's document, preview and commit
// records.
class Gradient : public ::testing::Test
{
protected:
    Gradient()
    {
        // The skin comes first because the tool draws its preset swatches over the background
        // while it is constructed.
        skin.set(QStringLiteral("background"), checker());
        // Unequal odd sides, so the centre (4, 3) cannot be mistaken for a swapped or rounded-up
        // hot spot.
        QPixmap cursor(9, 7);
        cursor.fill(Qt::blue);
        skin.set(QStringLiteral("brush_cursor"), cursor);
        rig = std::make_unique<RasterToolRig>(QSize(100, 100));
        tool = rig->createTool<GradientTool>();
        rig->activate(tool);
    }

    QColor at(int x, int y) const { return rig->document.image.pixelColor(x, y); }

    // Press, a move to the middle, a move to the end and the release, with one button throughout;
    // the gradient runs from the press to the release point.
    void stroke(const QPointF &from, const QPointF &to, Qt::MouseButton button = Qt::LeftButton)
    {
        rig->press(from, button);
        rig->drag((from + to) / 2, 1.0, button);
        rig->drag(to, 1.0, button);
        rig->release(to, button);
    }

    // Puts a configuration in use as a hand edit would.
    void useConfig(const Config &c)
    {
        // The stops are set twice. Building the panel makes a strip, and a new strip shows its own
        // two default stops instead of the stored ones, so the list has to be handed over again
        // once it exists. The signal then makes the tool take the settings as the hand-edited
        // gradient, which preset index -1 stands for.
        tool->stopOption()->setPoints(c.stops);
        tool->styleOption()->setType(c.type);
        tool->styleOption()->setSpread(c.spread);
        std::unique_ptr<QWidget> panel(tool->toolWidgets(8).value(0).second);
        tool->stopOption()->setPoints(c.stops);
        emit tool->stopOption()->changed();
        ASSERT_EQ(tool->presetIndex(), -1);
        ASSERT_EQ(tool->currentConfig().stops.size(), c.stops.size());
    }

    // Declared before the rig and so destroyed after it, which keeps the skin values in place as
    // long as the rig exists.
    ScopedSkinValues skin;
    std::unique_ptr<RasterToolRig> rig;
    GradientTool *tool = nullptr;
};

} // namespace

// Samples far off the stroke line are checked too, since a stroke fills the whole layer and merely
// sets the direction and length of the gradient.
TEST_F(Gradient, StrokesPaintTheWholeLayer)
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor grey(128, 128, 128);
    const QColor red(255, 0, 0);
    const Config whiteToBlack = config({stop(0, white), stop(1, black)}, QGradient::LinearGradient,
        QGradient::PadSpread);
    const Config radial = config({stop(0, white), stop(1, black)}, QGradient::RadialGradient,
        QGradient::PadSpread);
    const Config repeat = config({stop(0, black), stop(1, white)}, QGradient::LinearGradient,
        QGradient::RepeatSpread);
    const Config reflect = config({stop(0, black), stop(1, white)}, QGradient::LinearGradient,
        QGradient::ReflectSpread);
    struct Sample
    {
        QPoint point;
        QColor colour;
    };
    struct Case
    {
        const char *name;
        Config gradient;
        // In percent: 50 over opaque red turns the white stop into (255, 128, 128) and the black
        // one into (128, 0, 0).
        int opacity;
        QColor layer; // invalid: transparent
        Qt::MouseButton button;
        QPointF from;
        QPointF to;
        QList<Sample> samples;
    };
    // In the radial case (60, 50) lies 10 from the centre of a circle of radius 20, half way,
    // hence grey, while (80, 50) lies outside and takes the last colour. In the reflect case the
    // centre of pixel 10 is at 1.05 periods, which folds back to 0.95 and is nearly white; repeat
    // wraps the same point to 0.05, nearly black.
    const Case cases[] = {
        {"left drag", whiteToBlack, 100, QColor(), Qt::LeftButton, {0, 50}, {100, 50},
            {{{0, 50}, white}, {{50, 10}, grey}, {{99, 90}, black}}},
        {"right drag paints alike", whiteToBlack, 100, QColor(), Qt::RightButton, {0, 50},
            {100, 50}, {{{0, 50}, white}, {{50, 10}, grey}, {{99, 90}, black}}},
        // Opaque stops at half opacity over opaque red.
        {"opacity 50", whiteToBlack, 50, red, Qt::LeftButton, {0, 50}, {100, 50},
            {{{0, 0}, QColor(255, 128, 128)}, {{99, 99}, QColor(128, 0, 0)}}},
        // Centre (50, 50), radius 20: white in the middle, the last stop outside the circle.
        {"radial pad", radial, 100, QColor(), Qt::LeftButton, {50, 50}, {50, 70},
            {{{50, 50}, white}, {{60, 50}, grey}, {{50, 40}, grey}, {{80, 50}, black},
                {{50, 10}, black}, {{0, 0}, black}, {{99, 99}, black}}},
        // Periods of 10 pixels from x = 0: each starts dark again.
        {"repeat", repeat, 100, QColor(), Qt::LeftButton, {0, 50}, {10, 50},
            {{{0, 5}, black}, {{9, 5}, white}, {{10, 5}, black}, {{49, 90}, white},
                {{90, 5}, black}, {{99, 5}, white}}},
        // Every second period runs backwards.
        {"reflect", reflect, 100, QColor(), Qt::LeftButton, {0, 50}, {10, 50},
            {{{0, 5}, black}, {{9, 5}, white}, {{10, 5}, white}, {{19, 5}, black},
                {{20, 90}, black}, {{89, 5}, white}, {{99, 5}, black}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A stroke blends over what the layer holds, so the result of the case before must go.
        rig->document.image.fill(c.layer.isValid() ? c.layer : QColor(Qt::transparent));
        useConfig(c.gradient);
        tool->opacityOption()->setValue(c.opacity);
        rig->clearRecords();
        stroke(c.from, c.to, c.button);
        // The release commits the whole layer once.
        ASSERT_EQ(rig->mainCommits(), QList<QRect>({QRect(0, 0, 100, 100)}));
        // The tolerance covers sampling at pixel centres: with a period of 10, pixel 9 sits at 9.5
        // / 10 = 0.95 and gives about 242 instead of 255.
        for (const Sample &s : c.samples)
            EXPECT_TRUE(near(at(s.point.x(), s.point.y()), s.colour, 20))
                << s.point.x() << "," << s.point.y() << " is " << qPrintable(at(s.point.x(),
                       s.point.y()).name(QColor::HexArgb));
    }
}

// The drag in between draws a preview, but the release lands on the press point and the gradient
// has no length, so nothing is committed and the preview is taken back.
TEST_F(Gradient, AClickOnOnePixelLeavesTheLayerAndRemovesThePreview)
{
    rig->document.image.fill(QColor(10, 20, 30));
    const QImage before = rig->document.image;
    rig->press(QPointF(30, 30));
    rig->drag(QPointF(70, 60));
    rig->release(QPointF(30, 30));
    EXPECT_TRUE(rig->mainCommits().isEmpty());
    EXPECT_EQ(rig->document.image, before);
    // The last line is removed: the on-top content holds no item.
    ASSERT_FALSE(rig->onTop.vectorReceived.isEmpty());
    VectorLayer layer;
    // linesOf is also empty for an unreadable blob, so the check on the next line is needed to
    // prove that the content is a valid layer without items.
    EXPECT_TRUE(linesOf(layer, rig->onTop.content).isEmpty());
    EXPECT_TRUE(layer.deserealize(rig->onTop.content));
    // The visualisation gets its own image back over the whole area.
    EXPECT_EQ(rig->visualisationCommits().last(), QRect(0, 0, 100, 100));
}

TEST_F(Gradient, MovingBackAndForthShowsOneLineAndTheCurrentGradient)
{
    rig->press(QPointF(10, 10));
    const QList<QPointF> ends = {QPointF(90, 90), QPointF(20, 80), QPointF(60, 30)};
    // Invalid until the first line was shown, so the first move's clearing rectangle goes
    // unchecked.
    QRect lastLine;
    for (const QPointF &end : ends) {
        // Emptied per move so that exactly two pushes can be expected: index 0 clears, index 1
        // shows.
        rig->onTop.vectorReceived.clear();
        rig->drag(end);
        // The previous line's rectangle is cleared with an empty layer, then one line is shown
        // over its own bounding rectangle.
        ASSERT_EQ(rig->onTop.vectorReceived.size(), 2);
        VectorLayer cleared;
        EXPECT_TRUE(linesOf(cleared, rig->onTop.vectorReceived.at(0).data).isEmpty());
        if (lastLine.isValid())
            EXPECT_EQ(rig->onTop.vectorReceived.at(0).rect, lastLine);
        VectorLayer shown;
        const QList<TransformItem *> lines = linesOf(shown, rig->onTop.vectorReceived.at(1).data);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.at(0)->line(), QLineF(QPointF(10, 10), end));
        EXPECT_EQ(lines.at(0)->pen().color(), QColor(Qt::red));
        EXPECT_EQ(lines.at(0)->pen().widthF(), 0.0);
        // Rounded outwards to whole pixels, so the next clearing covers the line completely.
        lastLine = lines.at(0)->boundingRect().toAlignedRect();
        EXPECT_EQ(rig->onTop.vectorReceived.at(1).rect, lastLine);
    }
    // The visualisation holds the gradient to the current end point, committed whole.
    QImage expected(100, 100, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    // Paints the gradient of the stroke under way, from (10, 10) to the last end (60, 30), onto an
    // empty image; the preview may differ from it by one step of rounding.
    tool->draw(expected);
    EXPECT_LE(difference(rig->preview.image, expected), 1);
    EXPECT_EQ(rig->visualisationCommits().last(), QRect(0, 0, 100, 100));
    EXPECT_TRUE(rig->mainCommits().isEmpty());
    // Nothing is painted into the layer before the release.
    EXPECT_EQ(qAlpha(rig->document.image.pixel(50, 50)), 0);
}

TEST_F(Gradient, WithoutChainsNothingIsPainted)
{
    tool->deactivate();
    // Cleared after the deactivation, so the records show the events below alone. Those go
    // straight to the tool's handlers, past the rig's event chain.
    rig->clearRecords();
    PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, QPointF(0, 0));
    PaintMouseEvent move = RasterToolRig::event(QEvent::MouseMove, QPointF(50, 50));
    PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, QPointF(90, 90));
    tool->mousePressEvent(press);
    tool->mouseMovedEvent(move);
    tool->mouseReleaseEvent(release);
    EXPECT_TRUE(rig->mainCommits().isEmpty());
    EXPECT_TRUE(rig->visualisationCommits().isEmpty());
    EXPECT_TRUE(release.isAccepted());
    // The on-top chain is the tool's for good; without it the line is skipped as well.
    EXPECT_FALSE(rig->onTop.vectorReceived.isEmpty());
    rig->clearRecords();
    rig->onTop.vectorReceived.clear();
    // With a null canvas the handlers must skip the line instead of using the pointer; the same
    // three events are sent again.
    tool->setTopVisualisationCanvas(nullptr);
    tool->mousePressEvent(press);
    tool->mouseMovedEvent(move);
    tool->mouseReleaseEvent(release);
    EXPECT_TRUE(rig->onTop.vectorReceived.isEmpty());
    EXPECT_TRUE(rig->mainCommits().isEmpty());
}

TEST_F(Gradient, AfterConstructionTheFirstPresetIsShown)
{
    EXPECT_EQ(tool->presetIndex(), 0);
    const QList<ColorPoint> stops = tool->stopOption()->storedPoints();
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0).pos.x(), 0.0);
    EXPECT_EQ(stops.at(0).color, QColor(255, 255, 255, 255));
    EXPECT_EQ(stops.at(1).pos.x(), 1.0);
    EXPECT_EQ(stops.at(1).color, QColor(Qt::black));
    EXPECT_EQ(tool->styleOption()->type(), QGradient::LinearGradient);
    EXPECT_EQ(tool->styleOption()->spread(), QGradient::PadSpread);
    EXPECT_EQ(tool->styleOption()->typeOption()->currentIndex(), 0);
    EXPECT_EQ(tool->styleOption()->modeOption()->currentIndex(), 0);
    // The preset table holds the six swatches with the first one current.
    EXPECT_EQ(tool->presets().size(), 6);
    EXPECT_EQ(tool->presetTable()->currentIndex().row(), 0);
    EXPECT_EQ(tool->presetTable()->currentIndex().column(), 0);
    // Two rows of four hold the six swatches, which leaves the cells of index 6 and 7 empty.
    EXPECT_EQ(tool->presetTable()->rowCount(), 2);
    EXPECT_EQ(tool->presetTable()->columnCount(), 4);
    ASSERT_NE(tool->presetPopup(), nullptr);
    EXPECT_TRUE(tool->presetPopup()->windowFlags() & Qt::Popup);
    // A preset button shows the first preset's swatch.
    const auto widgets = tool->toolWidgets(4);
    // Place 4 yields the preset button first and the row of option widgets second; the caller has
    // to delete what it gets.
    auto *button = qobject_cast<QToolButton *>(widgets.value(0).second);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(difference(button->icon().pixmap(30, 30).toImage(), tool->presetTable()->getImage(0)),
        0);
    delete widgets.value(1).second;
}

TEST_F(Gradient, PickingAPresetShowsItWithoutAHandEdit)
{
    std::unique_ptr<QWidget> panel(tool->toolWidgets(8).value(0).second);
    tool->presetTable()->setCurrentCell(0, 1);
    EXPECT_EQ(tool->presetIndex(), 1);
    EXPECT_EQ(tool->styleOption()->type(), QGradient::RadialGradient);
    EXPECT_EQ(tool->styleOption()->spread(), QGradient::PadSpread);
    EXPECT_EQ(tool->styleOption()->typeOption()->currentIndex(), 1);
    EXPECT_EQ(tool->styleOption()->modeOption()->currentIndex(), 0);
    ASSERT_EQ(tool->stopOption()->points().size(), 3);
    EXPECT_EQ(tool->stopOption()->points().at(1).color, QColor(Qt::red));
    // The hand-edited configuration stays the default one.
    EXPECT_TRUE(tool->currentConfig().stops.isEmpty());

    // The red radial spot: transparent at the centre, red half way out, transparent outside.
    rig->press(QPointF(50, 50));
    rig->release(QPointF(50, 70));
    EXPECT_LE(at(50, 50).alpha(), 20);
    EXPECT_TRUE(near(at(60, 50), QColor(255, 0, 0), 20)) << qPrintable(at(60, 50).name());
    EXPECT_TRUE(near(at(50, 40), QColor(255, 0, 0), 20));
    EXPECT_LE(at(80, 50).alpha(), 20);
    EXPECT_LE(at(0, 0).alpha(), 20);

    // An index outside the table changes nothing.
    tool->presetTable()->setCurrentCell(1, 3);
    EXPECT_EQ(tool->presetIndex(), 1);
}

TEST_F(Gradient, AModeChangeSwitchesToTheHandEditedGradient)
{
    std::unique_ptr<QWidget> panel(tool->toolWidgets(8).value(0).second);
    const auto widgets = tool->toolWidgets(4);
    std::unique_ptr<QWidget> row(widgets.value(1).second);
    auto *button = qobject_cast<QToolButton *>(widgets.value(0).second);
    ASSERT_NE(button, nullptr);
    tool->presetTable()->setCurrentCell(0, 1);
    EXPECT_EQ(difference(button->icon().pixmap(30, 30).toImage(), tool->presetTable()->getImage(1)),
        0);

    // The edit starts from what is shown: the preset's stops and radial type are taken over, and
    // the spread alone changes to repeat.
    tool->styleOption()->modeOption()->setCurrentIndex(2);
    EXPECT_EQ(tool->presetIndex(), -1);
    const Config hand = tool->currentConfig();
    EXPECT_EQ(hand.type, QGradient::RadialGradient);
    EXPECT_EQ(hand.spread, QGradient::RepeatSpread);
    ASSERT_EQ(hand.stops.size(), 3);
    EXPECT_EQ(hand.stops.at(1).color, QColor(Qt::red));
    // The button follows the hand-edited gradient.
    EXPECT_EQ(difference(button->icon().pixmap(30, 30).toImage(), tool->makePreview(hand)), 0);
    EXPECT_GT(difference(button->icon().pixmap(30, 30).toImage(), tool->presetTable()->getImage(1)),
        0);
    // The tool keeps the buttons it has handed out up to date, so it has to notice when one is
    // destroyed; the next change would otherwise reach a dangling pointer.
    delete button;
    // A destroyed button is skipped.
    tool->styleOption()->modeOption()->setCurrentIndex(1);
    EXPECT_EQ(tool->currentConfig().spread, QGradient::ReflectSpread);
}

TEST_F(Gradient, AnOpacityEditSwitchesAtItsEndAndTheTableKeepsItsSwatches)
{
    const auto widgets = tool->toolWidgets(4);
    std::unique_ptr<QWidget> button(widgets.value(0).second);
    // The row's spin box would report the value back at once, as a finished edit.
    delete widgets.value(1).second;
    auto *presetButton = qobject_cast<QToolButton *>(button.get());
    const QImage before = presetButton->icon().pixmap(30, 30).toImage();

    // setValue alone leaves the preset in use; endChange is what turns the shown settings, opacity
    // included, into the hand-edited gradient.
    tool->opacityOption()->setValue(40);
    // Not yet: only the end of the edit counts.
    EXPECT_EQ(tool->presetIndex(), 0);
    emit tool->opacityOption()->endChange();
    EXPECT_EQ(tool->presetIndex(), -1);
    const QImage after = presetButton->icon().pixmap(30, 30).toImage();
    EXPECT_EQ(difference(after, tool->makePreview(tool->currentConfig())), 0);
    // Fainter: the white end sits closer to the checker than at full opacity.
    EXPECT_GT(difference(before, after), 20);
    EXPECT_EQ(difference(tool->presetTable()->getImage(0), before), 0);
}

TEST_F(Gradient, AHandEditBeforeAnyStopEditorPaintsBlackToWhite)
{
    // No stop editor exists, so the edit leaves the list of stops empty. A QGradient without stops
    // runs from black to white, the reverse of the first preset, so the two cannot be confused.
    emit tool->styleOption()->changed();
    EXPECT_EQ(tool->presetIndex(), -1);
    EXPECT_TRUE(tool->currentConfig().stops.isEmpty());
    rig->press(QPointF(0, 50));
    rig->release(QPointF(100, 50));
    EXPECT_TRUE(near(at(0, 50), QColor(0, 0, 0), 8));
    EXPECT_TRUE(near(at(99, 50), QColor(255, 255, 255), 8));
}

TEST_F(Gradient, SwatchesMatchTheGradientDrawnByABarePainter)
{
    const QColor white(255, 255, 255, 255);
    struct Case
    {
        const char *name;
        // For a preset the gradient below still spells out the expected stops, so the reference
        // image does not depend on the tool's own table.
        int preset; // -1: the configuration below
        Config gradient;
        QPointF start;
        QPointF end;
    };
    const Config radialRepeat = config({stop(0, Qt::blue), stop(1, Qt::yellow)},
        QGradient::RadialGradient, QGradient::RepeatSpread);
    const Config linearReflect = config({stop(0, Qt::blue), stop(1, Qt::yellow)},
        QGradient::LinearGradient, QGradient::ReflectSpread);
    // Most of the range has alpha 128 and the two ends are transparent, so the checker shows
    // through and a wrong backdrop would be noticed.
    const QList<ColorPoint> rainbow = {stop(0, QColor(0, 0, 0, 0)),
        stop(0.01, QColor(255, 0, 0, 128)), stop(0.1, QColor(255, 128, 0, 128)),
        stop(0.3, QColor(255, 255, 0, 128)), stop(0.5, QColor(0, 255, 0, 128)),
        stop(0.7, QColor(0, 255, 255, 128)), stop(0.9, QColor(0, 0, 255, 128)),
        stop(0.99, QColor(255, 0, 255, 128)), stop(1, QColor(0, 0, 0, 0))};
    // The points are those the tool uses in a 30 x 30 swatch: from edge to edge for linear pad,
    // and from the centre to the right edge for radial pad, a radius of 15. With repeat or reflect
    // the end sits at x = 22, so that more than one period shows: 22 of 30 columns for linear, a
    // radius of 7 for radial.
    const Case cases[] = {
        {"white to black", 0,
            config({stop(0, white), stop(1, Qt::black)}, QGradient::LinearGradient,
                QGradient::PadSpread),
            {0, 15}, {30, 15}},
        {"red spot", 1,
            config({stop(0, Qt::transparent), stop(0.5, Qt::red), stop(1, Qt::transparent)},
                QGradient::RadialGradient, QGradient::PadSpread),
            {15, 15}, {30, 15}},
        {"green stripes", 2,
            config({stop(0, white), stop(0.5, Qt::green), stop(1, white)},
                QGradient::LinearGradient, QGradient::RepeatSpread),
            {0, 15}, {22, 15}},
        {"primaries", 3,
            config({stop(0, Qt::red), stop(0.5, Qt::green), stop(1, Qt::blue)},
                QGradient::LinearGradient, QGradient::PadSpread),
            {0, 15}, {30, 15}},
        {"yellow grey cyan", 4,
            config({stop(0, Qt::yellow), stop(0.5, Qt::gray), stop(1, Qt::cyan)},
                QGradient::LinearGradient, QGradient::PadSpread),
            {0, 15}, {30, 15}},
        {"rainbow", 5, config(rainbow, QGradient::LinearGradient, QGradient::PadSpread), {0, 15},
            {30, 15}},
        {"radial repeat", -1, radialRepeat, {15, 15}, {22, 15}},
        {"linear reflect", -1, linearReflect, {0, 15}, {22, 15}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nearest-neighbour scaling keeps the checker's hard edges; smooth scaling would mix the
        // two greys and miss the swatch by more than 1.
        QImage reference = checker()
                               .scaled(30, 30, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::unique_ptr<QGradient> gradient;
        // The focal point is put at the centre, so the rings are concentric; the radius is the
        // distance from start to end.
        if (c.gradient.type == QGradient::RadialGradient)
            gradient = std::make_unique<QRadialGradient>(
                c.start, QLineF(c.start, c.end).length(), c.start);
        else
            gradient = std::make_unique<QLinearGradient>(c.start, c.end);
        gradient->setSpread(c.gradient.spread);
        for (const ColorPoint &s : c.gradient.stops)
            gradient->setColorAt(s.pos.x(), s.color);
        QPainter painter(&reference);
        painter.fillRect(reference.rect(), QBrush(*gradient));
        painter.end();

        const QImage swatch
            = c.preset >= 0 ? tool->presetTable()->getImage(c.preset) : tool->makePreview(c.gradient);
        EXPECT_EQ(swatch.size(), QSize(30, 30));
        EXPECT_LE(difference(swatch, reference), 1);
        // The swatch's points stay in the tool.
        if (c.preset < 0) {
            // makePreview sets the tool's start and end points for the swatch and does not put the
            // old ones back.
            EXPECT_EQ(tool->startPoint(), c.start);
            EXPECT_EQ(tool->endPoint(), c.end);
        }
    }
    // Making a swatch keeps the gradient in use.
    EXPECT_EQ(tool->presetIndex(), 0);
}

TEST_F(Gradient, NamesWidgetsAndRegistration)
{
    EXPECT_EQ(tool->toolName(), QStringLiteral("Gradient Tool"));
    EXPECT_EQ(tool->uuid(), QStringLiteral("{09739c09-3d3b-4a0b-818a-30ac82f50090}"));
    EXPECT_EQ(tool->toolSettings(), nullptr);
    QAction *action = tool->activationAction();
    EXPECT_EQ(action->toolTip(), QStringLiteral("Gradient (G)"));
    EXPECT_EQ(action->statusTip(), QStringLiteral("Gradient (G)"));
    EXPECT_EQ(action->text(), QStringLiteral("Gradient Tool"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_G));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).first, 1u);
    EXPECT_EQ(actions.at(0).second, action);
    tool->deactivate();
    EXPECT_FALSE(action->isChecked());
    action->trigger();
    EXPECT_TRUE(tool->isActive());
    // Triggering the action brings the tool back as the end of the rig's event chain. The cast
    // gives the listener subobject, whose address may differ from that of the tool.
    EXPECT_EQ(rig->endPoint(), static_cast<AbstractEventListener *>(tool));

    // Place bits combine: 4 gives the button and the option row, 8 the editor panel.
    const auto widgets = tool->toolWidgets(4 | 8);
    ASSERT_EQ(widgets.size(), 3);
    EXPECT_EQ(widgets.at(0).first, 4u);
    EXPECT_EQ(widgets.at(1).first, 4u);
    EXPECT_EQ(widgets.at(2).first, 8u);
    auto *button = qobject_cast<QToolButton *>(widgets.at(0).second);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(24, 24));
    EXPECT_EQ(button->iconSize(), QSize(22, 22));
    QStringList rowLabels;
    for (QLabel *label : widgets.at(1).second->findChildren<QLabel *>())
        rowLabels.append(label->text());
    EXPECT_TRUE(rowLabels.contains(QStringLiteral("Opacity"))) << rowLabels.join(',').toStdString();
    EXPECT_TRUE(rowLabels.contains(QStringLiteral("Type")));
    EXPECT_TRUE(rowLabels.contains(QStringLiteral("Mode")));
    // Both places get type and mode boxes of their own.
    EXPECT_EQ(widgets.at(1).second->findChildren<QComboBox *>().size(), 2);
    EXPECT_EQ(widgets.at(2).second->findChildren<QComboBox *>().size(), 2);
    // Only the requested places.
    EXPECT_TRUE(tool->toolWidgets(1 | 2).isEmpty());
    for (const auto &entry : widgets)
        delete entry.second;
    // The cursor: the skin's brush cursor with its hot spot at the centre.
    const QCursor cursor = tool->cursor()->makeCursor(2.0);
    EXPECT_EQ(cursor.pixmap().size(), QSize(9, 7));
    EXPECT_EQ(cursor.hotSpot(), QPoint(4, 3));
    // The preset button opens the popup below itself.
    const auto more = tool->toolWidgets(4);
    std::unique_ptr<QWidget> row(more.value(1).second);
    std::unique_ptr<QWidget> presetButton(more.value(0).second);
    presetButton->move(40, 30);
    presetButton->show();
    // The popup opens on the press, not on a full click, so pressed is emitted directly.
    emit static_cast<QToolButton *>(presetButton.get())->pressed();
    EXPECT_TRUE(tool->presetPopup()->isVisible());
    // Placed at the button's lower left corner (the platform may add its window frame).
    const QPoint corner = presetButton->mapToGlobal(QPoint(0, 24));
    EXPECT_LE((tool->presetPopup()->pos() - corner).manhattanLength(), 4);
    tool->presetPopup()->hide();
}

TEST(GradientSwatches, WithoutTheSkinBackgroundASwatchShowsTheGradientOverNothing)
{
    ScopedSkinValues skin;
    // Has to happen before the tool is constructed, since the swatches are drawn then; the fixture
    // cannot be used because its constructor sets a background.
    skin.set(QStringLiteral("background"), QVariant());
    GradientTool tool;
    const QImage swatch = tool.presetTable()->getImage(0);
    ASSERT_EQ(swatch.size(), QSize(30, 30));
    // White to black across the swatch, opaque.
    EXPECT_TRUE(near(swatch.pixelColor(0, 15), QColor(255, 255, 255), 12));
    EXPECT_TRUE(near(swatch.pixelColor(29, 15), QColor(0, 0, 0), 12));
    // Outside the red spot the last stop is transparent: nothing is under it.
    EXPECT_EQ(tool.presetTable()->getImage(1).pixelColor(0, 0).alpha(), 0);
}
