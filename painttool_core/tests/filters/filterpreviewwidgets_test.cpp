// The filter preview widgets: a slider and spin box paired as the adjustment dialogs pair them
// (each mode's ranges, the two conversions between position and factor, the bounding that makes
// the slider settle, the values kept across mode switches, the defaults), and the preview square
// that paints the skin's background only behind its image.

#include "skintestsupport.h"

#include "filters/filterpreviewwidgets.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One factor row as a dialog wires it, in multiply mode like the forms make them.
class FactorPair : public ::testing::Test
{
protected:
    FactorPair()
        : slider(nullptr, Filters::RGB_MODEL, Filters::MULTIPLY)
        , spinBox(nullptr, Filters::RGB_MODEL, Filters::MULTIPLY)
    {
        QObject::connect(
            &slider, &ColorSlider::scaleValueChanged, &spinBox, &QDoubleSpinBox::setValue);
        QObject::connect(&spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), &slider,
            &ColorSlider::setValueDouble);
    }

    void setMode(int type)
    {
        slider.setTypeFactor(type);
        spinBox.setTypeFactor(type);
    }

    ColorSlider slider;
    ColorSpinBox spinBox;
};

TEST_F(FactorPair, RangesOfBothModes)
{
    EXPECT_FALSE(slider.typeFactor());
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 200);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_DOUBLE_EQ(spinBox.maximum(), 20.0);
    EXPECT_DOUBLE_EQ(spinBox.singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(spinBox.value(), 1.0);
    EXPECT_EQ(spinBox.decimals(), 2);
    setMode(2);
    EXPECT_TRUE(slider.typeFactor());
    EXPECT_EQ(slider.minimum(), -255);
    EXPECT_EQ(slider.maximum(), 255);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_DOUBLE_EQ(spinBox.minimum(), -255.0);
    EXPECT_DOUBLE_EQ(spinBox.singleStep(), 1.0);
    EXPECT_DOUBLE_EQ(spinBox.value(), 0.0);
    // The colour model is stored only.
    slider.setColorModel(Filters::HSV_MODEL);
    EXPECT_EQ(slider.colorModel(), Filters::HSV_MODEL);
    EXPECT_EQ(slider.maximum(), 255);
}

TEST_F(FactorPair, SliderAndSpinBoxFollowEachOther)
{
    const struct
    {
        const char *name;
        bool add;
        bool moveSlider; // else the value is typed into the spin box
        double input;
        double shownFactor;
        int sliderPosition;
    } cases[] = {
        {"add, slider -40", true, true, -40, -40.0, -40},
        // The position is the factor truncated toward zero.
        {"add, typed 12.7", true, false, 12.7, 12.7, 12},
        {"add, typed -3.9", true, false, -3.9, -3.9, -3},
        // Hundredths up to position 100.
        {"multiply, slider 50", false, true, 50, 0.5, 50},
        // (120 - 100) / 5 + 1 = 5.
        {"multiply, slider 120", false, true, 120, 5.0, 120},
        {"multiply, slider 150", false, true, 150, 11.0, 150},
        // (3 - 1) * 5 + 100 = 110.
        {"multiply, typed 3", false, false, 3, 3.0, 110},
        {"multiply, typed 0.254", false, false, 0.254, 0.25, 25},
        // 21 is bounded to 20, which sets the slider back to (20 - 1) * 5 + 100 = 195.
        {"multiply, slider 200", false, true, 200, 20.0, 195},
        {"multiply, slider 196", false, true, 196, 20.0, 195},
    };
    for (const auto &c : cases) {
        setMode(c.add ? 2 : 0);
        slider.setDefaultValues();
        spinBox.setDefaultValues();
        if (c.moveSlider)
            slider.setValue(int(c.input));
        else
            spinBox.setValue(c.input);
        EXPECT_DOUBLE_EQ(spinBox.value(), c.shownFactor) << c.name;
        EXPECT_EQ(slider.value(), c.sliderPosition) << c.name;
    }
}

TEST_F(FactorPair, ModeSwitchesRestoreTheValueOfEachMode)
{
    spinBox.setValue(2.5);
    EXPECT_EQ(slider.value(), 108); // (2.5 - 1) * 5 + 100 = 107.5, rounded up
    setMode(2);
    EXPECT_DOUBLE_EQ(spinBox.value(), 0.0);
    spinBox.setValue(30);
    EXPECT_EQ(slider.value(), 30);
    setMode(0);
    EXPECT_DOUBLE_EQ(spinBox.value(), 2.5);
    EXPECT_EQ(slider.value(), 108);
    setMode(2);
    EXPECT_DOUBLE_EQ(spinBox.value(), 30.0);
    EXPECT_EQ(slider.value(), 30);
    // A switch into the mode already shown keeps the value.
    setMode(1);
    EXPECT_DOUBLE_EQ(spinBox.value(), 30.0);

    // A mode switch announces nothing; the defaults are announced.
    QSignalSpy changes(&spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged));
    setMode(0);
    setMode(2);
    EXPECT_EQ(changes.count(), 0);
    slider.setDefaultValues();
    spinBox.setDefaultValues();
    EXPECT_DOUBLE_EQ(spinBox.value(), 0.0);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_GE(changes.count(), 1);
    setMode(0);
    EXPECT_DOUBLE_EQ(spinBox.value(), 1.0);
    EXPECT_EQ(slider.value(), 100);
}

TEST(ImagePreview, PaintsTheBackgroundOnlyBehindItsImage)
{
    ScopedSkinValues skin;
    QImage pattern(8, 8, QImage::Format_ARGB32);
    pattern.fill(qRgb(255, 0, 0));
    skin.set(QStringLiteral("background"), pattern);

    ImagePreview preview(nullptr);
    EXPECT_EQ(preview.size(), QSize(250, 250));
    EXPECT_EQ(preview.minimumSize(), preview.maximumSize());
    auto painted = [&preview] {
        QImage image(250, 250, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        preview.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    EXPECT_TRUE(preview.image().isNull());
    const QImage empty = painted();
    EXPECT_EQ(empty.pixel(125, 125), 0u);

    // A transparent 250 x 125 image lies in the middle band, rows 62 to 186.
    QImage band(250, 125, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    band.setPixel(0, 0, qRgb(0, 0, 255));
    preview.setImage(band);
    EXPECT_EQ(preview.image().size(), QSize(250, 125));
    const QImage shown = painted();
    EXPECT_EQ(shown.pixel(10, 61), 0u);
    EXPECT_EQ(shown.pixel(10, 62), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(200, 186), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(10, 187), 0u);
    // The image is drawn unscaled at the band's corner.
    EXPECT_EQ(shown.pixel(0, 62), qRgb(0, 0, 255));
}

} // namespace
