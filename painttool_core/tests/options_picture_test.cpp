// What settings panels of options look like with the grey skin and its style: a check box, an
// integer, a zoom and a real-valued option in one form panel (kept as paint_options_numeric.png
// when OVALDRA_SCREENSHOT_DIR is set), and the navigator panel beside a text option panel (kept
// as paint_options_navigator_text.png), and a colour-and-alpha gradient strip with three stops
// above the paint bucket's texture settings (kept as paint_gradient_textures.png), and the
// selection tool's settings panel with its button row (kept as selection_settings.png).

#include "options/gradientoption.h"
#include "options/imagesoption.h"
#include "options/navigatorwidget.h"
#include "resourcestestsupport.h"
#include "options/scaleoption.h"
#include "selection/selectiontoolsettings.h"
#include "skintestsupport.h"
#include "options/textoption.h"
#include "options/valueoptions.h"

#include "ltui_colorfield.h"

#include "ltui_style.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The grey skin read into a store of its own; every key the shipped skins must have is lent to
// the program's store for the test, and the skin's application style draws the panels (the
// previous style comes back at the end).
class OptionsPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), greySkin, skin));
        previousStyle = QApplication::style()->objectName();
        // The application owns the style and deletes it when the previous one comes back.
        QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    }

    void TearDown() override
    {
        if (!previousStyle.isEmpty())
            QApplication::setStyle(previousStyle);
    }

    // Keeps the picture under name when OVALDRA_SCREENSHOT_DIR names a folder.
    static void keep(const QImage &picture, const QString &name)
    {
        const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
    }

    LTStyleConfig greySkin;
    ScopedSkinValues skin;
    QString previousStyle;
};

TEST_F(OptionsPicture, ACheckBoxAnIntegerAZoomAndARealValuedOptionInOnePanel)
{
    for (const QString &key : {QStringLiteral("scale_plus"), QStringLiteral("scale_minus")}) {
        ASSERT_TRUE(greySkin.containsValue(key)) << qPrintable(key);
        ASSERT_FALSE(greySkin.value<QPixmap>(key).isNull()) << qPrintable(key);
    }

    Option settings(QStringLiteral("Brush"));
    BoolOption antialiasing(true, QStringLiteral("Antialiasing"));
    IntOption size(35, QStringLiteral("Size"));
    size.setMinimum(1);
    size.setMaximum(1000);
    size.setMiddle(100);
    size.setSpinBoxSuffix(QStringLiteral(" px"));
    ScaleIntOption zoom(100, QStringLiteral("Zoom"));
    zoom.setMinimum(10);
    zoom.setMaximum(3200);
    zoom.setMiddle(100);
    zoom.setSpinBoxSuffix(QStringLiteral(" %"));
    DoubleOption opacity(0.8, QStringLiteral("Opacity"));
    opacity.setMaximum(1.0);
    opacity.setMiddle(0.5);
    opacity.setSingleStep(0.01);
    settings.addSuboption(&antialiasing);
    settings.addSuboption(&size);
    settings.addSuboption(&zoom);
    settings.addSuboption(&opacity);

    // The panel clears itself to transparent: it is shown on a host window, as in the settings
    // bar, whose background shows through.
    QWidget host;
    host.setAutoFillBackground(true);
    auto *hostLayout = new QVBoxLayout(&host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *panel = settings.makeWidget();
    hostLayout->addWidget(panel);
    host.resize(360, host.sizeHint().height());
    host.show();
    QCoreApplication::processEvents();

    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 4);
    const QStringList labels {"Antialiasing", "Size", "Zoom", "Opacity"};
    for (int row = 0; row < 4; ++row) {
        auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels.at(row));
        EXPECT_TRUE(label->isVisible());
    }
    QWidget *zoomRow = form->itemAt(2, QFormLayout::FieldRole)->widget();
    const QList<QToolButton *> buttons = zoomRow->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    for (QToolButton *button : buttons) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(form->itemAt(1, QFormLayout::FieldRole)->widget()->findChild<QSpinBox *>()->text(),
        QStringLiteral("35 px"));
    EXPECT_DOUBLE_EQ(
        form->itemAt(3, QFormLayout::FieldRole)->widget()->findChild<QDoubleSpinBox *>()->value(),
        0.8);

    const QImage picture = host.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    keep(picture, QStringLiteral("paint_options_numeric.png"));
}

TEST_F(OptionsPicture, TheNavigatorPanelBesideATextOptionPanel)
{
    // The navigator's backdrop is the skin's own picture.
    ASSERT_FALSE(greySkin.value<QImage>(QStringLiteral("background")).isNull());
    skin.set(QStringLiteral("background"), greySkin.value<QVariant>(QStringLiteral("background")));

    ScaleOption navigator(QStringLiteral("Navigator"));
    TextOption text(QFont(QStringLiteral("DejaVu Sans"), 12), QStringLiteral("Text"));
    QWidget host;
    host.setAutoFillBackground(true);
    auto *hostLayout = new QHBoxLayout(&host);
    QWidget *navigatorPanel = navigator.makeWidget();
    QWidget *textPanel = text.makeWidget();
    hostLayout->addWidget(navigatorPanel, 0, Qt::AlignTop);
    hostLayout->addWidget(textPanel, 0, Qt::AlignTop);

    // A document thumbnail of 64 x 48 (a sky over a field) with the visible area framed, as the
    // zoom tool feeds it; the text colour is a blue.
    navigator.resize(QSize(64, 48));
    QImage thumbnail(64, 48, QImage::Format_ARGB32);
    thumbnail.fill(Qt::transparent);
    {
        QPainter painter(&thumbnail);
        QLinearGradient sky(0, 0, 0, 30);
        sky.setColorAt(0, QColor(70, 130, 200));
        sky.setColorAt(1, QColor(190, 220, 250));
        painter.fillRect(0, 0, 64, 30, sky);
        painter.fillRect(0, 30, 40, 18, QColor(80, 150, 60));
    }
    navigator.setImage(thumbnail);
    navigator.setNavigationRect(QRectF(12, 8, 30, 22));
    text.setColor(QColor(40, 80, 200));
    host.resize(host.sizeHint());
    host.show();
    QCoreApplication::processEvents();

    NavigatorWidget *thumbnailWidget = navigator.navigators().value(0);
    ASSERT_NE(thumbnailWidget, nullptr);
    EXPECT_TRUE(thumbnailWidget->isVisible());
    EXPECT_EQ(thumbnailWidget->size(), QSize(64, 48));
    EXPECT_EQ(thumbnailWidget->navigationRect(), QRectF(12, 8, 30, 22));
    // The frame's black outline darkens the column outside its left edge and its white one
    // lightens the column inside (drawn antialiased on the pixel edges), and the backdrop shows
    // where the picture is transparent.
    const QImage shown = thumbnailWidget->grab().toImage();
    const QColor outside(shown.pixel(11, 20));
    const QColor inside(shown.pixel(13, 20));
    const QColor sky(shown.pixel(20, 20));
    EXPECT_LT(outside.lightness(), sky.lightness() - 40);
    EXPECT_GT(inside.lightness(), sky.lightness() + 10);
    EXPECT_NE(qAlpha(shown.pixel(55, 40)), 0);
    EXPECT_NE(navigatorPanel->findChild<QSpinBox *>(), nullptr);
    EXPECT_EQ(navigatorPanel->findChild<QSpinBox *>()->value(), 100);
    EXPECT_TRUE(textPanel->findChild<QPushButton *>()->isVisible());
    EXPECT_EQ(textPanel->findChild<LTColorField *>()->color(), QColor(40, 80, 200));

    const QImage picture = host.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    keep(picture, QStringLiteral("paint_options_navigator_text.png"));
}

TEST_F(OptionsPicture, AGradientStripAboveTheTextureSettings)
{
    // The textures come from the grey skin's own folder of the source tree.
    ScopedResources resources(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/.."));
    ASSERT_EQ(greySkin.value<QString>(QStringLiteral("brushes_images_folder")),
        QStringLiteral("brushes_images"));

    GradientOption colours(GradientPoint::ColorAndAlpha, QStringLiteral("Gradient"));
    TexturesOption textures(QStringLiteral("Textures"));
    QWidget host;
    host.setAutoFillBackground(true);
    auto *hostLayout = new QVBoxLayout(&host);
    QWidget *strip = colours.makeWidget();
    hostLayout->addWidget(strip);
    QWidget *texturePanel = textures.makeWidget();
    hostLayout->addWidget(texturePanel);
    // Red at the left, a half-transparent yellow in the middle, an opaque blue at the right.
    colours.setPoints({ColorPoint(QPointF(0, 0), QColor(220, 40, 40, 255), 1),
        ColorPoint(QPointF(0.45, 0), QColor(240, 220, 60, 128), 1),
        ColorPoint(QPointF(1, 0), QColor(40, 80, 220, 255), 1)});
    textures.enableOption()->setValue(true);
    host.resize(320, host.sizeHint().height());
    host.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(colours.points().size(), 3);
    EXPECT_EQ(strip->height(), GradientBuilderWidget::DEFAULT_FIXED_SIZE);
    // Four textures in one row of four, the first one current.
    ImagesOption *table = textures.texturesOption();
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->imagesModel()->paths().size(), 4);
    EXPECT_FALSE(table->currentImage().isNull());
    EXPECT_FALSE(textures.brush().textureImage().isNull());
    auto *view = texturePanel->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isEnabled());
    // The strip shows the gradient: red on the left edge, blue on the right, both opaque.
    const QImage shownStrip = strip->grab().toImage();
    const QColor left = shownStrip.pixelColor(2, 70);
    const QColor right = shownStrip.pixelColor(shownStrip.width() - 3, 40);
    EXPECT_GT(left.red(), 150);
    EXPECT_LT(left.blue(), 100);
    EXPECT_GT(right.blue(), 150);
    EXPECT_LT(right.red(), 100);

    const QImage picture = host.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    keep(picture, QStringLiteral("paint_gradient_textures.png"));
}

TEST_F(OptionsPicture, TheSelectionSettingsPanelWithItsButtonRow)
{
    SelectionToolSettings settings(nullptr);
    QWidget host;
    host.setAutoFillBackground(true);
    auto *hostLayout = new QVBoxLayout(&host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *panel = settings.makeWidget();
    hostLayout->addWidget(panel);
    host.resize(360, host.sizeHint().height());
    host.show();
    QCoreApplication::processEvents();

    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 7);
    const QStringList labels {"Smoothing", "Optimization", "Transform Content", "Circle",
        "Square", "Position"};
    for (int row = 0; row < 6; ++row) {
        auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels.at(row));
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(form->itemAt(row, QFormLayout::FieldRole)->widget()->isVisible());
    }
    // The position's two fields in pixels, the three buttons side by side and left to right.
    const QList<QSpinBox *> fields
        = form->itemAt(5, QFormLayout::FieldRole)->widget()->findChildren<QSpinBox *>();
    ASSERT_EQ(fields.size(), 2);
    for (QSpinBox *field : fields)
        EXPECT_EQ(field->text(), QStringLiteral("0px"));
    const QList<QPushButton *> buttons
        = form->itemAt(6, QFormLayout::SpanningRole)->widget()->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 3);
    QStringList texts;
    for (QPushButton *button : buttons) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_GT(button->width(), 0);
        texts.append(button->text());
    }
    EXPECT_EQ(texts, (QStringList {"Save", "Load", "Create Layer"}));
    EXPECT_LT(buttons.at(0)->x(), buttons.at(1)->x());
    EXPECT_LT(buttons.at(1)->x(), buttons.at(2)->x());
    EXPECT_EQ(buttons.at(0)->y(), buttons.at(2)->y());

    const QImage picture = host.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    keep(picture, QStringLiteral("selection_settings.png"));
}

} // namespace
