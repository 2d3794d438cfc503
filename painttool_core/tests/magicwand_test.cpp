// The magic wand inside the real editor facade, with the real selection tool as the owner of the
// selection: colour distances and tolerances by mode, region selection on a picture of three
// flat regions combined by the modifier keys, Escape, the mode keys, widgets and cursor, and
// clicks beside the image.

#include "layerstestsupport.h"
#include "rastertoolrig.h"
#include "skintestsupport.h"

#include "options/comboboxoption.h"
#include "base/coremouseeventfilter.h"
#include "selection/magicwand.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "painttool.h"
#include "selection/selectionmask.h"
#include "selection/selectiontool.h"
#include "selection/selector.h"
#include "selection/selectorkinds.h"
#include "base/transformcursorbuilder.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include <memory>

namespace {

const QColor Background(240, 240, 240);
const QColor RectColour(200, 30, 40);
const QColor DiscColour(20, 60, 200);

// 200 x 150: a light background, a red rectangle and a blue disc, all flat.
QImage threeRegions()
{
    QImage image = filledImage(QSize(200, 150), Background);
    QPainter painter(&image);
    painter.fillRect(QRect(20, 20, 60, 50), RectColour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DiscColour);
    painter.drawEllipse(QPoint(140, 75), 40, 40);
    return image;
}

// The pixels whose colour is one of colours.
QImage maskOf(const QImage &picture, const QList<QColor> &colours)
{
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            mask.setPixel(x, y, colours.contains(picture.pixelColor(x, y)) ? qRgb(255, 255, 255) : 0);
    return mask;
}

// The pixels whose centre the path covers.
QImage maskOf(const QPainterPath &path, const QSize &size)
{
    const QImage raster = SelectionMask::createMask(path, QRect(QPoint(0, 0), size), 0);
    QImage mask(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            mask.setPixel(x, y, qAlpha(raster.pixel(x, y)) > 127 ? qRgb(255, 255, 255) : 0);
    return mask;
}

QKeyEvent key(QEvent::Type type, int code)
{
    return QKeyEvent(type, code, Qt::NoModifier);
}

class MagicWandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&history);
        load(threeRegions());
        selectionTool = qobject_cast<SelectionTool *>(facade->toolsMap().value(SelectionTool::UUID));
        wand = qobject_cast<MagicWand *>(facade->toolsMap().value(MagicWand::UUID));
        ASSERT_NE(selectionTool, nullptr);
        ASSERT_NE(wand, nullptr);
        wand->activate();
        history.clear();
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    void load(const QImage &picture)
    {
        facade->layerManager()->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
    }
    bool click(const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
    {
        PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, point, button);
        release.ignore();
        wand->mouseReleaseEvent(release);
        return release.isAccepted();
    }
    void press(int code)
    {
        QKeyEvent event = key(QEvent::KeyPress, code);
        wand->keyPressEvent(event);
        EXPECT_TRUE(event.isAccepted());
    }
    void release(int code)
    {
        QKeyEvent event = key(QEvent::KeyRelease, code);
        wand->keyReleaseEvent(event);
        EXPECT_TRUE(event.isAccepted());
    }
    QImage selectedMask() const
    {
        return maskOf(selectionTool->currentSelection().fullPath(), QSize(200, 150));
    }

    QUndoStack history;
    std::unique_ptr<PaintTool> facade;
    SelectionTool *selectionTool = nullptr;
    MagicWand *wand = nullptr;
};

} // namespace

TEST_F(MagicWandTest, TheToleranceIsThePercentageOf255AndTheModeChoosesTheDistance)
{
    struct Case
    {
        const char *mode;
        int percent;
        QColor base;
        QColor other;
        bool matches;
    };
    // t = int(255 * p / 100): 5 gives int(12.75) = 12, 99 gives int(252.45) = 252, 100 gives 255.
    const Case cases[] = {
        // RGBA at 5: red 112 - 100 = 12 and green 100 - 88 = 12 are within 12; 113 - 100 = 13 is
        // not, nor is alpha 255 - 240 = 15.
        {"RGBA", 5, QColor(100, 100, 100), QColor(112, 88, 100), true},
        {"RGBA", 5, QColor(100, 100, 100), QColor(100, 113, 100), false},
        {"RGBA", 5, QColor(100, 100, 100, 255), QColor(100, 100, 100, 240), false},
        // Sensitivity 0: the exact colour only (blue differs by 1); 100: everything in the
        // channel modes (each difference at most 255).
        {"RGBA", 0, QColor(100, 100, 100), QColor(100, 100, 101), false},
        {"RGBA", 100, QColor(0, 0, 0), QColor(255, 255, 255, 0), true},
        // One channel: red equal, the others free; blue alone differs by 1.
        {"Red", 0, QColor(100, 10, 10), QColor(100, 200, 250), true},
        {"Blue", 0, QColor(100, 10, 10), QColor(100, 10, 11), false},
        // Hues 0 and 300 differ by 300 > 255 even at 100: no difference taken round the circle.
        {"HSV", 100, QColor(255, 0, 0), QColor(255, 0, 255), false},
        // Grey (hue -1, saturation 0, value 128) against pure red (0, 255, 255): the largest
        // difference is the saturation's 255, within 255 but not within 252.
        {"HSV", 100, QColor(128, 128, 128), QColor(255, 0, 0), true},
        {"HSV", 99, QColor(128, 128, 128), QColor(255, 0, 0), false},
        // Gray compares qGray = (11 r + 16 g + 5 b) / 32: (0, 200, 0) gives 3200 / 32 = 100 like
        // the base; (0, 203, 0) gives 3248 / 32 = 101.
        {"Gray", 0, QColor(100, 100, 100), QColor(0, 200, 0), true},
        {"Gray", 0, QColor(100, 100, 100), QColor(0, 203, 0), false},
        {"Gray", 100, QColor(0, 0, 0), QColor(255, 255, 255), true},
    };
    EXPECT_EQ(MagicWand::threshold(5), 12);
    EXPECT_EQ(MagicWand::threshold(100), 255);
    EXPECT_EQ(wand->sensitivityOption()->value(), 5);
    EXPECT_EQ(wand->colourModeOption()->currentValue(), QStringLiteral("RGBA"));
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.percent << " "
                                          << c.other.name(QColor::HexArgb).toStdString());
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(c.base);
        {
            QPainter painter(&picture);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(QRect(20, 0, 20, 20), c.other);
        }
        load(picture);
        wand->colourModeOption()->setCurrentValue(QLatin1String(c.mode));
        wand->sensitivityOption()->setValue(c.percent);
        ASSERT_TRUE(click(QPoint(5, 5)));
        EXPECT_EQ(wand->wandPath().boundingRect(),
            QRectF(0, 0, c.matches ? 40 : 20, 20));
    }
}

TEST_F(MagicWandTest, ClicksSelectExactlyTheClickedRegionsAndTheKeysCombineThem)
{
    const QImage picture = threeRegions();
    ASSERT_TRUE(click(QPoint(40, 40)));
    EXPECT_EQ(selectedMask(), maskOf(picture, {RectColour}));
    EXPECT_EQ(history.count(), 1);

    // Shift held adds the disc; the released key brings back replacement.
    press(Qt::Key_Shift);
    click(QPoint(140, 75));
    release(Qt::Key_Shift);
    EXPECT_EQ(selectedMask(), maskOf(picture, {RectColour, DiscColour}));
    EXPECT_EQ(wand->mode(), KHSelection::Replacement);

    // Control held cuts it out again.
    press(Qt::Key_Control);
    click(QPoint(150, 90));
    release(Qt::Key_Control);
    EXPECT_EQ(selectedMask(), maskOf(picture, {RectColour}));

    // A click on the background selects the background with the holes cut out.
    click(QPoint(5, 5));
    EXPECT_EQ(selectedMask(), maskOf(picture, {Background}));
    EXPECT_EQ(history.count(), 4);

    // Escape empties the document's selection in one step.
    press(Qt::Key_Escape);
    EXPECT_TRUE(selectionTool->currentSelection().isEmpty());
    EXPECT_TRUE(wand->selection().isEmpty());
    EXPECT_EQ(history.count(), 5);
    history.undo();
    EXPECT_EQ(selectedMask(), maskOf(picture, {Background}));
}

TEST_F(MagicWandTest, ATranslucentLayerIsComparedByItsStraightColours)
{
    // The layer keeps its pixels premultiplied; the wand compares the colours they stand for.
    QImage picture(200, 150, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(20, 20, 60, 50), QColor(200, 30, 40, 120));
        painter.fillRect(QRect(40, 30, 10, 10), QColor(200, 30, 40, 40));
        for (int x = 0; x < 200; ++x)
            painter.fillRect(QRect(x, 100, 1, 30), QColor(20, 60, 200, x + 30));
    }
    load(picture);
    const QImage layer = facade->layerManager()->currentDocument()->input();
    ASSERT_EQ(layer.format(), QImage::Format_ARGB32_Premultiplied);
    const QImage straight = layer.convertToFormat(QImage::Format_ARGB32);
    const QPoint clicks[] = {QPoint(25, 25), QPoint(45, 35), QPoint(100, 110), QPoint(5, 5)};
    for (const QPoint &at : clicks) {
        SCOPED_TRACE(QStringLiteral("at %1, %2").arg(at.x()).arg(at.y()).toStdString());
        ASSERT_TRUE(click(at));
        MarchingSquares tracer(straight.pixel(at), MarchingSquares::ColorMatching(15),
            (MagicWand::threshold(wand->sensitivityOption()->value()) + 0.5) / 255);
        EXPECT_EQ(maskOf(wand->wandPath(), picture.size()),
            maskOf(MarchingSquares::buildPath(straight, at, tracer), picture.size()));
    }
}

TEST_F(MagicWandTest, TheWandsCopyFollowsTheSelectionToolsAnnouncements)
{
    Selector *rect = selectionTool->selectors().value(RectSelector::UUID);
    ASSERT_NE(rect, nullptr);
    QPainterPath path;
    path.addRect(QRectF(10, 10, 50, 40));
    rect->changeSelection(KHSelection(path, 1.0), 1);
    EXPECT_EQ(wand->selection().boundingRect(false), QRectF(10, 10, 50, 40));

    // A Shift+click adds the disc to that selection.
    press(Qt::Key_Shift);
    click(QPoint(140, 75));
    release(Qt::Key_Shift);
    EXPECT_EQ(selectionTool->currentSelection().boundingRect(false), QRectF(10, 10, 170, 105));

    // Deactivated, the copy is dropped; activated again, it is taken from the selection tool.
    wand->deactivate();
    EXPECT_TRUE(wand->selection().isEmpty());
    wand->activate();
    EXPECT_EQ(wand->selection().boundingRect(false), QRectF(10, 10, 170, 105));
}

TEST_F(MagicWandTest, ModifierKeysSaveTheModeInForceAtEachPress)
{
    // Shift alone: union while held, replacement after.
    press(Qt::Key_Shift);
    EXPECT_EQ(wand->mode(), KHSelection::Union);
    release(Qt::Key_Shift);
    EXPECT_EQ(wand->mode(), KHSelection::Replacement);

    // Shift, then Control, then both released: the Control press saved the union.
    press(Qt::Key_Shift);
    press(Qt::Key_Control);
    EXPECT_EQ(wand->mode(), KHSelection::Subtraction);
    release(Qt::Key_Control);
    EXPECT_EQ(wand->mode(), KHSelection::Union);
    release(Qt::Key_Shift);
    EXPECT_EQ(wand->mode(), KHSelection::Union);

    // Already union: Shift pressed and released leaves union.
    press(Qt::Key_Shift);
    release(Qt::Key_Shift);
    EXPECT_EQ(wand->mode(), KHSelection::Union);

    // The intersect slot does nothing; other keys are passed on.
    QMetaObject::invokeMethod(wand, "setIntersectionMode");
    EXPECT_EQ(wand->mode(), KHSelection::Union);
    QKeyEvent other = key(QEvent::KeyPress, Qt::Key_A);
    wand->keyPressEvent(other);
    EXPECT_FALSE(other.isAccepted());
    QKeyEvent otherRelease = key(QEvent::KeyRelease, Qt::Key_A);
    wand->keyReleaseEvent(otherRelease);
    EXPECT_FALSE(otherRelease.isAccepted());
}

TEST_F(MagicWandTest, TheCursorShowsTheModeWhileShiftIsHeld)
{
    ScopedSkinValues skin;
    QPixmap replace(24, 24), unite(24, 24), subtract(24, 24);
    replace.fill(Qt::red);
    unite.fill(Qt::green);
    subtract.fill(Qt::blue);
    skin.set(QStringLiteral("magic_wand_replace"), replace);
    skin.set(QStringLiteral("magic_wand_union"), unite);
    skin.set(QStringLiteral("magic_wand_subtract"), subtract);
    const auto shows = [this](const QPixmap &expected) {
        return wand->cursorBuilder()->makeCursor(1.0).pixmap().toImage().convertToFormat(
                   QImage::Format_ARGB32)
            == expected.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    press(Qt::Key_Shift);
    EXPECT_TRUE(shows(unite));
    release(Qt::Key_Shift);
    EXPECT_TRUE(shows(replace));
    press(Qt::Key_Control);
    EXPECT_TRUE(shows(subtract));
    release(Qt::Key_Control);
}

TEST_F(MagicWandTest, ReleasesBesideTheImageOrOfOtherButtonsChangeNothing)
{
    ASSERT_TRUE(click(QPoint(40, 40)));
    const QPainterPath before = selectionTool->currentSelection().fullPath();
    const int steps = history.count();
    for (const QPoint &outside : {QPoint(-1, 5), QPoint(200, 5), QPoint(5, 150), QPoint(5, -3)}) {
        SCOPED_TRACE(::testing::Message() << outside.x() << "," << outside.y());
        EXPECT_TRUE(click(outside));
        EXPECT_EQ(selectionTool->currentSelection().fullPath(), before);
        EXPECT_EQ(history.count(), steps);
    }
    // A right release is passed on and selects nothing.
    EXPECT_FALSE(click(QPoint(140, 75), Qt::RightButton));
    EXPECT_EQ(history.count(), steps);
    PaintMouseEvent rightPress = RasterToolRig::event(QEvent::MouseButtonPress, QPointF(5, 5),
        Qt::RightButton);
    rightPress.ignore();
    wand->mousePressEvent(rightPress);
    EXPECT_FALSE(rightPress.isAccepted());
    PaintMouseEvent leftPress = RasterToolRig::event(QEvent::MouseButtonPress, QPointF(5, 5));
    leftPress.ignore();
    wand->mousePressEvent(leftPress);
    EXPECT_TRUE(leftPress.isAccepted());
}

TEST_F(MagicWandTest, WithoutAPathSinkOnlyTheWandsCopyChanges)
{
    wand->setVectorInteractor(nullptr);
    click(QPoint(40, 40));
    EXPECT_EQ(wand->selection().boundingRect(false), QRectF(20, 20, 60, 50));
    EXPECT_TRUE(selectionTool->currentSelection().isEmpty());
    press(Qt::Key_Escape);
    EXPECT_TRUE(wand->selection().isEmpty());
    EXPECT_EQ(history.count(), 0);
    // Without a main canvas a click does nothing at all.
    wand->setCanvas(nullptr);
    click(QPoint(40, 40));
    EXPECT_TRUE(wand->selection().isEmpty());
}

TEST_F(MagicWandTest, DeleteAsksTheSelectionToolToClearTheSelectedPixels)
{
    click(QPoint(40, 40));
    press(Qt::Key_Delete);
    const QImage layer = facade->layerManager()->currentDocument()->selectedLayer().toImage();
    EXPECT_EQ(qAlpha(layer.pixel(40, 40)), 0);
    EXPECT_EQ(layer.pixelColor(140, 75), DiscColour);
}

TEST_F(MagicWandTest, IdentityActionWidgetsAndTheFacadeWiring)
{
    EXPECT_EQ(wand->toolName(), QStringLiteral("Magic Wand"));
    EXPECT_EQ(wand->uuid(), QStringLiteral("{e8ee8fd5-6798-4978-b93f-c686dd0abb68}"));
    EXPECT_EQ(MagicWand::ACTIVATE_SHORTCUT, QKeySequence(Qt::Key_W));
    EXPECT_EQ(wand->toolSettings(), nullptr);
    const ActionList actions = wand->toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().first, 1u);
    EXPECT_EQ(actions.first().second->toolTip(), QStringLiteral("Magic Wand (W)"));
    EXPECT_TRUE(actions.first().second->isChecked());
    // The selectors and the wand keep Shift from the core filter.
    ASSERT_NE(facade->coreMouseEventFilter(), nullptr);
    EXPECT_FALSE(facade->coreMouseEventFilter()->isFilterEnabled());
    wand->deactivate();
    EXPECT_FALSE(actions.first().second->isChecked());
    EXPECT_TRUE(facade->coreMouseEventFilter()->isFilterEnabled());

    const auto quick = wand->toolWidgets(4);
    ASSERT_EQ(quick.size(), 4);
    for (const auto &entry : quick)
        EXPECT_EQ(entry.first, 4u);
    EXPECT_NE(qobject_cast<QToolButton *>(quick.at(0).second), nullptr);
    const auto all = wand->toolWidgets(12);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all.first().first, 8u);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(all.at(i).first, 4u);
    // Each call makes a new sensitivity panel.
    EXPECT_NE(quick.at(3).second, all.at(4).second);
    // The mode buttons drive the wand's mode.
    auto *unionButton = qobject_cast<QToolButton *>(all.at(2).second);
    ASSERT_NE(unionButton, nullptr);
    unionButton->defaultAction()->trigger();
    EXPECT_EQ(wand->mode(), KHSelection::Union);
    for (const auto &entry : quick)
        delete entry.second;
    for (const auto &entry : all)
        delete entry.second;
}
