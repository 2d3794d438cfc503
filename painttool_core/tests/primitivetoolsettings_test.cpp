// The pen and fill settings panel: its style rows and names, its fill switches, the plain and
// texture brushes and the brush tiles of the skin's folders.

#include "resourcestestsupport.h"
#include "skintestsupport.h"

#include "document/tablewidget.h"
#include "base/tool.h"
#include "tools/primitivetoolsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Supplies colours the tests control. The members are public so that a test can change one, for
// example its alpha, before the panel reads it.
class FixedColours : public GlobalSettings
{
public:
    QColor foregroundColor() const override { return foreground; }
    QColor backgroundColor() const override { return background; }
    QColor foreground = Qt::darkGreen;
    QColor background = Qt::blue;
};

// Calls a slot by name through the meta object, so it need not be public. An unknown name or a
// wrong argument type fails the assertion, which leaves only this helper and lets the test go on.
void invoke(PrimitiveToolSettings &panel, const char *slot, const QString &name)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&panel, slot, Q_ARG(QString, name))) << slot;
}

// The overload for slots that take a number. Q_ARG must name the type of the slot's parameter, so
// text and number cannot share one helper.
void invoke(PrimitiveToolSettings &panel, const char *slot, int value)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&panel, slot, Q_ARG(int, value))) << slot;
}

QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QString labelOf(const QFormLayout *form, QWidget *field)
{
    // labelForField gives null for a field outside the form or in a row without a label. Returning
    // an empty string turns that into a failed comparison instead of a crash.
    auto *label = qobject_cast<QLabel *>(form->labelForField(field));
    return label ? label->text() : QString();
}

// A click on a tile, as the gallery takes it.
void clickTile(QWidget *tile)
{
    // On a release the button that went up is named as the cause but no longer counts as held,
    // hence LeftButton followed by NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the tile's state can be checked right after the call.
    QCoreApplication::sendEvent(tile, &release);
}

} // namespace

TEST(PrimitiveToolSettings, StyleNamesChooseTheirStylesAndUnknownOnesTheDefaults)
{
    PrimitiveToolSettings panel;
    // The styles start away from their defaults, so a slot that did nothing could not pass for one
    // that fell back to the default.
    panel.setLineStyle(Qt::DashLine);
    panel.setCapStyle(Qt::FlatCap);
    panel.setJoinStyle(Qt::BevelJoin);
    invoke(panel, "onLineStyleChanged", QStringLiteral("Dot"));
    EXPECT_EQ(panel.lineStyle(), Qt::DotLine);
    // The known name was applied first, leaving DotLine. The unknown one must now actively go back
    // to SolidLine, not keep the last style. Caps and joins follow the same pattern with SquareCap
    // and MiterJoin.
    invoke(panel, "onLineStyleChanged", QStringLiteral("Wavy"));
    EXPECT_EQ(panel.lineStyle(), Qt::SolidLine);
    invoke(panel, "onCapStyleChanged", QStringLiteral("Round"));
    EXPECT_EQ(panel.capStyle(), Qt::RoundCap);
    invoke(panel, "onCapStyleChanged", QStringLiteral("Wavy"));
    EXPECT_EQ(panel.capStyle(), Qt::SquareCap);
    invoke(panel, "onJoinStyleChanged", QStringLiteral("Round"));
    EXPECT_EQ(panel.joinStyle(), Qt::RoundJoin);
    invoke(panel, "onJoinStyleChanged", QStringLiteral("Wavy"));
    EXPECT_EQ(panel.joinStyle(), Qt::MiterJoin);
}

TEST(PrimitiveToolSettings, TheStyleRowsListTheirNamesInKeyOrderAndFollowTheValues)
{
    PrimitiveToolSettings panel;
    // The rows are built only on request, so a combo box accessor gives null until its option is
    // enabled.
    EXPECT_EQ(panel.lineStyleCombo(), nullptr);
    EXPECT_EQ(panel.rows()->rowCount(), 0);
    panel.enableOption(PrimitiveToolSettings::LineWidth, QString());
    panel.enableOption(PrimitiveToolSettings::LineStyle, QString());
    // A given text becomes the row's label, while the empty ones fall back to the built-in labels
    // checked below.
    panel.enableOption(PrimitiveToolSettings::CapStyle, QStringLiteral("Ends"));
    panel.enableOption(PrimitiveToolSettings::JoinStyle, QString());
    // This value adds no row, so the count stays at four.
    panel.enableOption(PrimitiveToolSettings::Settings(6), QString());
    EXPECT_EQ(panel.rows()->rowCount(), 4);

    // The names follow the numeric order of the Qt styles, not the alphabet: solid 1, dash 2, dot
    // 3. Flat, square and round caps, and miter, bevel and round joins, are in rising order too.
    EXPECT_EQ(items(panel.lineStyleCombo()),
        QStringList({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot")}));
    EXPECT_EQ(items(panel.capStyleCombo()),
        QStringList({QStringLiteral("Flat"), QStringLiteral("Square"), QStringLiteral("Round")}));
    EXPECT_EQ(items(panel.joinStyleCombo()),
        QStringList({QStringLiteral("Miter"), QStringLiteral("Bevel"), QStringLiteral("Round")}));
    EXPECT_EQ(labelOf(panel.rows(), panel.lineStyleCombo()), QStringLiteral("Line style"));
    EXPECT_EQ(labelOf(panel.rows(), panel.capStyleCombo()), QStringLiteral("Ends"));
    EXPECT_EQ(labelOf(panel.rows(), panel.joinStyleCombo()), QStringLiteral("Join style"));
    EXPECT_EQ(panel.lineWidthEditor()->maximum(), 100);
    EXPECT_EQ(panel.lineWidthEditor()->value(), 1);

    // The rows start on the values, and follow every setter.
    EXPECT_EQ(panel.capStyleCombo()->currentText(), QStringLiteral("Square"));
    EXPECT_EQ(panel.joinStyleCombo()->currentText(), QStringLiteral("Miter"));
    panel.setLineStyle(Qt::DotLine);
    panel.setJoinStyle(Qt::RoundJoin);
    EXPECT_EQ(panel.lineStyleCombo()->currentText(), QStringLiteral("Dot"));
    EXPECT_EQ(panel.joinStyleCombo()->currentText(), QStringLiteral("Round"));
    // A value without a name leaves the box as it was.
    panel.setLineStyle(Qt::DashDotLine);
    EXPECT_EQ(panel.lineStyleCombo()->currentText(), QStringLiteral("Dot"));
}

TEST(PrimitiveToolSettings, ThePenTakesTheValuesAndTheForegroundColour)
{
    PrimitiveToolSettings panel;
    EXPECT_EQ(panel.pen().widthF(), PrimitiveToolSettings::DefaultLineWidth);
    EXPECT_EQ(panel.pen().capStyle(), Qt::SquareCap);
    panel.setLineWidth(7);
    panel.setLineStyle(Qt::DashLine);
    panel.setCapStyle(Qt::RoundCap);
    panel.setJoinStyle(Qt::BevelJoin);
    // Until global settings are given, the pen keeps the default colour of a plain QPen, so asking
    // for a pen without them has to work.
    EXPECT_EQ(panel.pen().color(), QPen().color());
    FixedColours colours;
    panel.setGlobalSettings(&colours);
    // Taken after the settings are attached: the colour now comes from the foreground, while width
    // and styles keep the values set before.
    const QPen pen = panel.pen();
    EXPECT_EQ(pen.widthF(), 7.0);
    EXPECT_EQ(pen.style(), Qt::DashLine);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(pen.color(), QColor(Qt::darkGreen));
}

TEST(PrimitiveToolSettings, ThePlainFillLosesAlphaWithTheOpacity)
{
    struct Case
    {
        double alpha;
        int opacity;
        double expected;
    };
    // alpha - (1 - opacity / 100), clamped: 1.0 - 0.6 = 0.4; 0.5 - 0.6 < 0 gives 0.
    const Case cases[] = {{1.0, 40, 0.4}, {0.5, 40, 0.0}, {0.5, 100, 0.5}};
    for (const Case &c : cases) {
        PrimitiveToolSettings panel;
        FixedColours colours;
        // The alpha is set on the background colour, since that one colours the fill; the
        // foreground belongs to the pen.
        colours.background.setAlphaF(c.alpha);
        panel.setGlobalSettings(&colours);
        panel.setBrushOpacity(c.opacity);
        const QBrush brush = panel.brush();
        EXPECT_EQ(brush.style(), Qt::SolidPattern);
        // The tolerance is one step of an 8-bit alpha channel, which allows for rounding when the
        // colour stores the value.
        EXPECT_NEAR(brush.color().alphaF(), c.expected, 1.0 / 255) << c.alpha << " " << c.opacity;
        // rgb() leaves the alpha out, so this checks that lowering the opacity does not shift the
        // colour itself.
        EXPECT_EQ(brush.color().rgb(), QColor(Qt::blue).rgb());
    }
}

TEST(PrimitiveToolSettings, TheFillSwitchesEnableTheBrushRows)
{
    PrimitiveToolSettings panel;
    panel.enableOption(PrimitiveToolSettings::IsFillable, QString());
    ASSERT_NE(panel.fillableCheck(), nullptr);
    ASSERT_NE(panel.plainColorCheck(), nullptr);
    ASSERT_NE(panel.textures(), nullptr);
    EXPECT_EQ(labelOf(panel.rows(), panel.fillableCheck()), QStringLiteral("Fillable"));
    EXPECT_EQ(labelOf(panel.rows(), panel.plainColorCheck()), QStringLiteral("Plain color"));
    // The option keeps a list of the widgets it has made. The size editor serves here as the
    // sample for the enabled state of the brush editors.
    QWidget *sizeEditor = panel.sizeEditor()->makedWidgets().first();
    ASSERT_NE(sizeEditor, nullptr);
    EXPECT_EQ(panel.sizeEditor()->value(), 50);
    EXPECT_EQ(panel.sizeEditor()->maximum(), 500);

    struct Step
    {
        QCheckBox *box;
        bool checked;
        bool plainEnabled;
        bool texturesEnabled;
        bool editorsEnabled;
    };
    // The steps build on each other, each starting from the state the last one left. Plain colour
    // is on at first, so switching the fill on leaves the textures disabled until the third step
    // turns plain colour off. Switching the fill off disables everything, yet the choice is
    // remembered: the last step brings the textures straight back.
    const Step steps[] = {
        {nullptr, false, false, false, false},
        {panel.fillableCheck(), true, true, false, true},
        {panel.plainColorCheck(), false, true, true, true},
        {panel.fillableCheck(), false, false, false, false},
        {panel.fillableCheck(), true, true, true, true},
    };
    for (const Step &step : steps) {
        // The first step has no box and checks the state right after the rows are built.
        if (step.box)
            step.box->setChecked(step.checked);
        EXPECT_EQ(panel.plainColorCheck()->isEnabled(), step.plainEnabled);
        EXPECT_EQ(panel.textures()->isEnabled(), step.texturesEnabled);
        EXPECT_EQ(sizeEditor->isEnabled(), step.editorsEnabled);
    }
    EXPECT_TRUE(panel.fillable());
    EXPECT_FALSE(panel.plainColor());
}

TEST(PrimitiveToolSettings, BrushValuesAreKeptInStepWithTheirEditors)
{
    PrimitiveToolSettings panel;
    panel.enableOption(PrimitiveToolSettings::BrushSettings, QStringLiteral("ignored"));
    struct Case
    {
        const char *slot;
        IntOption *editor;
        // A pointer to the getter, so that one loop can pair each slot with its editor and its
        // value.
        int (PrimitiveToolSettings::*value)() const;
    };
    const Case cases[] = {
        {"onBrushWidthChanged", panel.sizeEditor(), &PrimitiveToolSettings::brushWidth},
        {"onBrushFalloffChanged", panel.falloffEditor(), &PrimitiveToolSettings::brushFalloff},
        {"onBrushOffsetChanged", panel.offsetEditor(), &PrimitiveToolSettings::brushOffset},
        {"onBrushOpacityChanged", panel.opacityEditor(), &PrimitiveToolSettings::brushOpacity},
    };
    for (const Case &c : cases) {
        // The slot is called directly, not through the editor, so the editor can show 42 only if
        // the panel writes the value back to it.
        invoke(panel, c.slot, 42);
        // The inner brackets are required, because a call binds tighter than the .* operator.
        EXPECT_EQ((panel.*c.value)(), 42) << c.slot;
        EXPECT_EQ(c.editor->value(), 42) << c.slot;
    }
    EXPECT_EQ(panel.falloffEditor()->maximum(), 100);
}

TEST(PrimitiveToolSettings, AShapeTileTakesTheBackgroundColourAndAnImageTileKeepsItsPixels)
{
    // A mask (light centre on black) and a picture (red), 20 x 20 each.
    QTemporaryDir folder;
    // This format has no alpha, so any transparency found later must have been made from the
    // mask's brightness.
    QImage mask(20, 20, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // The light square covers pixels 5 to 14 in both directions, which becomes 10 to 29 when the
    // image is doubled in size.
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_TRUE(mask.save(folder.filePath(QStringLiteral("mask.png"))));
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("picture.bmp"))));
    // Only the file's name matters. Asserting the save proves that the file exists, so its absence
    // from the tables is due to the filter.
    QImage other(20, 20, QImage::Format_RGB32);
    ASSERT_TRUE(other.save(folder.filePath(QStringLiteral("skipped.jpg"))));

    PrimitiveToolSettings panel;
    FixedColours colours;
    panel.setGlobalSettings(&colours);
    // Twice the size of the files, so that the result also shows the scaling to the brush width.
    panel.setBrushWidth(40);
    TableWidget shapes;
    TableWidget images;
    // The same folder is loaded twice, once as masks and once as pictures, so only the type given
    // here decides how a tile's pixels are used.
    panel.loadImages(folder.path(), BrushView::AlphaMask, &shapes);
    panel.loadImages(folder.path(), BrushView::Image, &images);
    // The *.png and *.bmp files in the folder's order; the jpg is not listed.
    ASSERT_EQ(shapes.rowCount(), 2);
    ASSERT_EQ(images.rowCount(), 2);
    // Row 0 is mask.png and row 1 is picture.bmp, both in column 0. The casts give null if a cell
    // holds something else.
    auto *maskTile = qobject_cast<BrushView *>(shapes.cellWidget(0, 0));
    auto *pictureTile = qobject_cast<BrushView *>(images.cellWidget(1, 0));
    ASSERT_NE(maskTile, nullptr);
    ASSERT_NE(pictureTile, nullptr);
    EXPECT_EQ(shapes.rowHeight(0), maskTile->height());

    clickTile(maskTile);
    EXPECT_TRUE(maskTile->isActivate());
    // createBrush gives the texture directly. brush() would still return the plain colour here,
    // because plain colour is on until it is switched off below.
    const QImage tinted = panel.createBrush().textureImage();
    // Scaled to 40 x 40: the light centre (10..29) is the background's blue, the rest clear.
    ASSERT_EQ(tinted.size(), QSize(40, 40));
    // (20, 20) lies inside the light square of 10 to 29 and (2, 2) outside it.
    EXPECT_EQ(tinted.pixel(20, 20), QColor(Qt::blue).rgba());
    EXPECT_EQ(qAlpha(tinted.pixel(2, 2)), 0);

    clickTile(pictureTile);
    // The tiles sit in different tables yet form one choice: activating the second must release
    // the first.
    EXPECT_FALSE(maskTile->isActivate());
    EXPECT_TRUE(pictureTile->isActivate());
    // Needed before brush() hands out the chosen texture instead of the solid fill.
    panel.setUsePlainColor(false);
    const QImage kept = panel.brush().textureImage();
    ASSERT_EQ(kept.size(), QSize(40, 40));
    // The corner that was clear for the mask stays opaque red here, so an image tile is neither
    // tinted nor cut out.
    EXPECT_EQ(kept.pixel(2, 2), QColor(Qt::red).rgba());
    EXPECT_EQ(kept.pixel(20, 20), QColor(Qt::red).rgba());
}

TEST(PrimitiveToolSettings, TheTextureTabsHoldTheSkinsBrushFolders)
{
    // The resource and skin overrides are in place before the panel exists, so the folders are
    // known by the time it fills its tabs.
    ScopedResources resources(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/.."));
    ScopedSkinValues skin;
    skin.set(QStringLiteral("brushes_shapes_folder"), QStringLiteral("brushes_shapes"));
    skin.set(QStringLiteral("brushes_images_folder"), QStringLiteral("brushes_images"));
    const QStringList filters = {QStringLiteral("*.png"), QStringLiteral("*.bmp")};
    // The expected numbers are counted on disk with the same two patterns, so adding a brush to
    // the skin does not break the test.
    const int shapeFiles = QDir(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/brushes_shapes"))
                               .entryList(filters)
                               .size();
    const int imageFiles = QDir(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/brushes_images"))
                               .entryList(filters)
                               .size();
    // Without these two checks, an empty or misplaced folder would let the row counts match at
    // zero.
    ASSERT_GT(shapeFiles, 0);
    ASSERT_GT(imageFiles, 0);

    PrimitiveToolSettings panel;
    panel.enableOption(PrimitiveToolSettings::IsFillable, QString());
    ASSERT_NE(panel.shapeTiles(), nullptr);
    EXPECT_EQ(panel.shapeTiles()->rowCount(), shapeFiles);
    EXPECT_EQ(panel.imageTiles()->rowCount(), imageFiles);
    auto *first = qobject_cast<BrushView *>(panel.shapeTiles()->cellWidget(0, 0));
    ASSERT_NE(first, nullptr);
    // Tiles from the shapes folder must be masks, so that they take the background colour when
    // used.
    EXPECT_EQ(first->type(), BrushView::AlphaMask);
    // grab lays out and paints the panel without showing it, so the drawing code of the tiles runs
    // too.
    EXPECT_FALSE(panel.grab().isNull());
}
