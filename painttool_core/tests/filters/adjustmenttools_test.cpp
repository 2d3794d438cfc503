// The adjustment tools through the editor facade: the grayscale and invert tools apply at once,
// the colour balance and hue/saturation tools through their dialogs (acted on as the user would:
// spin boxes, sliders, the mode switch, Reset, OK and Cancel); every application is one commit of
// the whole image that the clip target over the layer shapes; without a document nothing happens;
// no tool stays active; a series of changes leaves the last preview; a long application shows a
// progress dialog whose Cancel leaves the layer.

#include "adjustmentreference.h"
#include "adjustmenttoolstestsupport.h"
#include "skintestsupport.h"

#include "ltui_styleparser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace AdjustmentToolsSupport;

// A pixel as the layer holds it (premultiplied) and reads it back.
QImage onePixel(QRgb pixel)
{
    // The stored word goes in and comes out of this format without conversion, so the colour has
    // to be premultiplied by hand. For example, qRgba(200, 100, 50, 128) is stored and read back
    // as (100, 50, 25, 128), which is the value an expectation must name.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qPremultiply(pixel));
    return image;
}

class AdjustmentTools : public ::testing::Test
{
protected:
    AdjustmentTools()
        : facade(nullptr, rows())
    {
        stand = qobject_cast<ChainStandIns *>(facade.toolsMap().value(ChainStandIns::UUID));
        layer = &stand->layer;
        layer->pixels = QImage(4, 2, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so the clear fill is what gives pixels a test
        // doesn't set a known value.
        layer->pixels.fill(Qt::transparent);
    }

    template<class T>
    T *tool(const QString &uuid) const
    {
        // Gives null both when the identifier is unknown and when the tool is of another class, so
        // T has to match the identifier.
        return qobject_cast<T *>(facade.toolsMap().value(uuid));
    }

    // Uses the tool's first action, as a menu click would. For the dialog tools the call returns
    // after the dialog has been answered.
    static void trigger(Tool *tool) { tool->toolActions().first().second->trigger(); }

    // Fills the 4 x 2 picture row by row and takes unpremultiplied colours, eight at most. Pixels
    // past the end of a shorter list keep what they had, so a test that reuses the layer must
    // clear it or leave them out of its checks.
    void setPixels(const QList<QRgb> &pixels)
    {
        // Index 5, for example, lands at x = 5 % 4 = 1 and y = 5 / 4 = 1.
        for (int i = 0; i < pixels.size(); ++i)
            layer->pixels.setPixel(i % 4, i / 4, qPremultiply(pixels[i]));
    }
    // Returns the premultiplied word as stored. For opaque pixels that is the plain colour; for
    // half-transparent ones the channels are already scaled by alpha.
    QRgb at(int i) const { return layer->pixels.pixel(i % 4, i / 4); }

    // Waits for the tool's preview computation and delivers its result.
    static void settle(AdjustmentComputation *computation)
    {
        // The order matters: the blocking wait runs no event loop, so a result posted to this
        // thread stays queued until the next line sends it. Without that the dialog would still
        // show its earlier preview.
        computation->wait();
        QCoreApplication::sendPostedEvents();
    }

    // Declared ahead of the dialogs member because members are destroyed in reverse order: the
    // previous prompt responder is put back before the facade goes.
    PaintTool facade;
    ChainStandIns *stand = nullptr;
    LayerStandIn *layer = nullptr;
    // Installs itself as the prompt responder on construction, so no dialog of a test waits for a
    // user. With no function set it answers Rejected.
    ScriptedDialogs dialogs;
};

// Pins down what the rest of the program sees of the four tools: identifier, name, action flags,
// texts and ownership. A change to any of these strings or numbers has to be made here too.
TEST_F(AdjustmentTools, RegisteredAsTheEditorsTable)
{
    const struct
    {
        QString uuid;
        QString name;
        unsigned flags;
        QString actionText;
        QString tip;
    } cases[] = {
        {MonochromeFilter::UUID, "To Grayscale", 64, "To Grayscale", "Monochrome Filter"},
        {InverseFilter::UUID, "Invert Image", 64, "Invert Image", "Inverse Filter"},
        {RGBControllerTool::UUID, "Color Balance", 72, "Color Balance...", "Color Balance..."},
        {HSVControllerTool::UUID, "Hue/Saturation", 72, "Hue/Saturation...", "Hue/Saturation..."},
    };
    for (const auto &c : cases) {
        Tool *adjustment = facade.toolsMap().value(c.uuid);
        // Fatal, because the lines after it dereference the pointer; the same goes for the size
        // check ahead of first().
        ASSERT_NE(adjustment, nullptr) << c.uuid.toStdString();
        EXPECT_EQ(adjustment->uuid(), c.uuid);
        EXPECT_EQ(adjustment->toolName(), c.name);
        EXPECT_TRUE(facade.toolPlainList().contains(adjustment));
        EXPECT_EQ(adjustment->parent(), &facade);
        const ActionList actions = adjustment->toolActions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.first().first, c.flags);
        EXPECT_EQ(actions.first().second->text(), c.actionText);
        EXPECT_EQ(actions.first().second->toolTip(), c.tip);
        EXPECT_EQ(actions.first().second->statusTip(), c.tip);
        EXPECT_TRUE(adjustment->toolWidgets(0xffff).isEmpty());
        EXPECT_EQ(adjustment->toolSettings(), nullptr);
    }
    // The hue/saturation identifier is used as it stands: thirteen digits in its last group.
    EXPECT_EQ(HSVControllerTool::UUID.section(QLatin1Char('-'), 4).size(), 14);
    EXPECT_EQ(tool<MonochromeFilter>(MonochromeFilter::UUID)->category(), "Filters");
    EXPECT_TRUE(tool<InverseFilter>(InverseFilter::UUID)->toolIcon().isNull());
}

TEST_F(AdjustmentTools, WithoutADocumentNothingHappens)
{
    layer->hasDocument = false;
    for (const QString &uuid : {MonochromeFilter::UUID, InverseFilter::UUID,
             RGBControllerTool::UUID, HSVControllerTool::UUID}) {
        Tool *adjustment = facade.toolsMap().value(uuid);
        trigger(adjustment);
        EXPECT_FALSE(adjustment->isActive()) << uuid.toStdString();
        // The action must not be left checked by the attempt, or the menu would show a tool in use
        // that isn't active.
        EXPECT_FALSE(adjustment->toolActions().first().second->isChecked());
    }
    EXPECT_EQ(dialogs.dialogs, 0);
    EXPECT_EQ(layer->commits, 0);
    EXPECT_TRUE(facade.currentToolUuid().isEmpty());
}

TEST_F(AdjustmentTools, GrayscaleAndInvertApplyAtOnceAndLeaveNoToolActive)
{
    // The brush was the active tool: after an adjustment no paint tool is.
    facade.toolsMap().value(PaintToolUuid::Brush)->activate();
    // Guards the later checks: if the brush had not become current, finding no current tool after
    // the adjustment would prove nothing.
    ASSERT_EQ(facade.currentToolUuid(), PaintToolUuid::Brush);

    setPixels({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255),
        qRgba(255, 0, 0, 128), qRgba(0, 0, 0, 0), qRgb(255, 128, 0), qRgb(0, 0, 0)});
    auto *grayscale = tool<MonochromeFilter>(MonochromeFilter::UUID);
    trigger(grayscale);
    EXPECT_EQ(layer->commits, 1);
    // The three primaries fit the weights 0.299, 0.587 and 0.114 applied to 255: 76.2, 149.7 and
    // 29.1. Green gives 150, so the result is rounded, not truncated.
    EXPECT_EQ(at(0), qRgb(76, 76, 76));
    EXPECT_EQ(at(1), qRgb(150, 150, 150));
    EXPECT_EQ(at(2), qRgb(29, 29, 29));
    EXPECT_EQ(at(3), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(at(4)), 128);
    // A clear pixel must stay entirely zero; a grey left under alpha 0 would not be a valid
    // premultiplied value.
    EXPECT_EQ(at(5), 0u);
    EXPECT_FALSE(grayscale->isActive());
    EXPECT_TRUE(facade.currentToolUuid().isEmpty());
    EXPECT_FALSE(facade.toolsMap().value(PaintToolUuid::Brush)->isActive());
    EXPECT_EQ(dialogs.dialogs, 0);
    // Its preview dialog is filled, never opened: 150 x 150, the grey of the layer as it was,
    // scaled with its aspect ratio kept (150 x 75) at the top-left corner.
    EXPECT_FALSE(grayscale->settingsDialog()->isVisible());
    // Taken before the layer is refilled below, so the preview is compared with the first set of
    // pixels.
    const QImage previewed
        = grayscale->settingsDialog()->form()->widget->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(previewed.size(), QSize(150, 150));
    // The 4 x 2 layer is stretched to 150 x 75, so the top-left corner shows pixel 0 (red, grey
    // 76) and the top-right corner shows pixel 3 (white).
    EXPECT_EQ(previewed.pixel(0, 0), qRgb(76, 76, 76));
    EXPECT_EQ(previewed.pixel(149, 0), qRgb(255, 255, 255));

    // Four colours replace just the top row; the lower row still holds the grayscale results.
    setPixels({qRgb(255, 128, 0), qRgb(0, 0, 0), qRgb(12, 34, 56), qRgba(0, 0, 0, 0)});
    const QImage before = layer->pixels.copy();
    auto *invert = tool<InverseFilter>(InverseFilter::UUID);
    trigger(invert);
    // Each channel becomes 255 minus itself: 255, 128, 0 turns into 0, 127, 255.
    EXPECT_EQ(at(0), qRgb(0, 127, 255));
    EXPECT_EQ(at(1), qRgb(255, 255, 255));
    // Inverting must skip clear pixels, which would otherwise carry white under alpha 0.
    EXPECT_EQ(at(3), 0u);
    trigger(invert);
    // Inverting twice restores the top row exactly. The comparison leaves out the lower row, which
    // this part of the test did not set.
    EXPECT_EQ(layer->pixels.copy(0, 0, 4, 1), before.copy(0, 0, 4, 1));
    // One commit from the grayscale tool and two from the invert tool.
    EXPECT_EQ(layer->commits, 3);
    EXPECT_FALSE(invert->isActive());
}

TEST_F(AdjustmentTools, TheClipTargetShapesTheCommitOfTheWholeImage)
{
    setPixels({qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(10, 20, 30),
        qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(10, 20, 30)});
    // Covers pixels 1 and 2 of the top row. Pixel 5 lies right below pixel 1, so checking it shows
    // that the selection's height is kept to as well.
    stand->clip.selection = QRect(1, 0, 2, 1);
    trigger(tool<InverseFilter>(InverseFilter::UUID));
    EXPECT_EQ(at(0), qRgb(10, 20, 30));
    EXPECT_EQ(at(1), qRgb(245, 235, 225));
    EXPECT_EQ(at(2), qRgb(245, 235, 225));
    EXPECT_EQ(at(3), qRgb(10, 20, 30));
    EXPECT_EQ(at(5), qRgb(10, 20, 30));
    // A selection outside the picture lets nothing through.
    stand->clip.selection = QRect(100, 100, 5, 5);
    trigger(tool<MonochromeFilter>(MonochromeFilter::UUID));
    EXPECT_EQ(at(1), qRgb(245, 235, 225));
    EXPECT_EQ(layer->commits, 1);
}

TEST_F(AdjustmentTools, ColourBalanceThroughItsDialog)
{
    // Each row is one run of the dialog on pixel 0. Sums are held within 0 to 255 and fractions
    // are cut off: 200 + 100 gives 255, 30 - 80 gives 0 and 100 + 12.7 gives 112.
    auto *balance = tool<RGBControllerTool>(RGBControllerTool::UUID);
    const struct
    {
        const char *name;
        QRgb in;
        double red, green, blue, alpha;
        QRgb out;
    } cases[] = {
        {"red +100 bounded", qRgb(200, 50, 0), 100, 0, 0, 0, qRgb(255, 50, 0)},
        {"blue -80, red +12.7", qRgb(100, 20, 30), 12.7, 0, -80, 0, qRgb(112, 20, 0)},
        {"alpha -255", qRgb(90, 80, 70), 0, 0, 0, -255, qRgba(0, 0, 0, 0)},
        {"alpha +255 on a clear pixel", qRgba(0, 0, 0, 0), 0, 0, 0, 255, qRgb(0, 0, 0)},
        // OK with the defaults still commits (one step), opaque pixels unchanged.
        {"defaults", qRgb(1, 2, 3), 0, 0, 0, 0, qRgb(1, 2, 3)},
        // The result is committed as computed, not painted onto itself first (which would make
        // a half-transparent pixel three quarters opaque).
        {"defaults keep half transparency", qRgba(200, 100, 50, 128), 0, 0, 0, 0,
            QImage(onePixel(qRgba(200, 100, 50, 128))).pixel(0, 0)},
    };
    int commits = 0;
    for (const auto &c : cases) {
        setPixels({c.in});
        // Replaced on every pass because it refers to the current row; it runs within the
        // trigger() call below.
        dialogs.onDialog = [&](QDialog *dialog) {
            auto *settings = qobject_cast<RGBControllerSettings *>(dialog);
            // Not a fatal assertion: that would return without a value, which a function that must
            // return the dialog's result can't do.
            EXPECT_NE(settings, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Color Balance");
            Ui_RGBControllerSettings *ui = settings->form();
            // Always add mode; the mode switch stays hidden.
            EXPECT_TRUE(ui->checkBox->isChecked());
            EXPECT_TRUE(ui->checkBox->isHidden());
            ui->redSpinBox->setValue(c.red);
            ui->greenSpinBox->setValue(c.green);
            ui->blueSpinBox->setValue(c.blue);
            ui->alphaSpinBox->setValue(c.alpha);
            return pressOk(dialog);
        };
        trigger(balance);
        // The expected count rises by one per row, so a row that commits twice or not at all fails
        // here, the defaults row included.
        EXPECT_EQ(layer->commits, ++commits) << c.name;
        EXPECT_EQ(at(0), c.out) << c.name;
        EXPECT_FALSE(balance->isActive());
    }
    EXPECT_EQ(dialogs.dialogs, 6);
}

// Covers the multiplying mode, which can be reached only through the hidden check box. There the
// sliders count in hundredths: 100 stands for a factor of 1 and 50 for 0.5.
TEST_F(AdjustmentTools, ColourBalanceMultipliesThroughTheWidgetsSwitch)
{
    setPixels({qRgb(201, 201, 201)});
    dialogs.onDialog = [](QDialog *dialog) {
        Ui_RGBControllerSettings *ui = qobject_cast<RGBControllerSettings *>(dialog)->form();
        // Must come before the slider is moved, since the switch changes the scale and sets the
        // sliders to their neutral 100.
        ui->checkBox->setChecked(false);
        EXPECT_EQ(ui->redSlider->value(), 100);
        ui->redSlider->setValue(50);
        EXPECT_DOUBLE_EQ(ui->redSpinBox->value(), 0.5);
        return pressOk(dialog);
    };
    trigger(tool<RGBControllerTool>(RGBControllerTool::UUID));
    // 201 * 0.5 = 100.5, truncated; green and blue times 1.
    EXPECT_EQ(at(0), qRgb(100, 201, 201));
}

TEST_F(AdjustmentTools, HueSaturationThroughItsDialog)
{
    auto *hsv = tool<HSVControllerTool>(HSVControllerTool::UUID);
    // Saturation and value act in HSV terms. Red without saturation keeps its value of 255 and
    // becomes white; raising the value of (100, 50, 0) by 50 takes the largest channel to 150 and
    // the others in proportion, so 50 becomes 75. Contrast +100 doubles the distance from the mean
    // and -100 removes it.
    const struct
    {
        const char *name;
        QList<QRgb> in;
        double saturation, value, contrast;
        QList<QRgb> out;
    } cases[] = {
        {"saturation -255", {qRgb(255, 0, 0)}, -255, 0, 0, {qRgb(255, 255, 255)}},
        {"value -255", {qRgb(30, 200, 90)}, 0, -255, 0, {qRgb(0, 0, 0)}},
        {"value +50", {qRgb(100, 50, 0)}, 0, 50, 0, {qRgb(150, 75, 0)}},
        // Greys 100 and 200 around their mean 150; the black pixel is not counted and stays.
        {"contrast +100", {qRgb(100, 100, 100), qRgb(200, 200, 200), qRgb(0, 0, 0)}, 0, 0, 100,
            {qRgb(50, 50, 50), qRgb(250, 250, 250), qRgb(0, 0, 0)}},
        {"contrast -100", {qRgb(100, 100, 100), qRgb(200, 200, 200), qRgb(0, 0, 0)}, 0, 0, -100,
            {qRgb(150, 150, 150), qRgb(150, 150, 150), qRgb(0, 0, 0)}},
    };
    for (const auto &c : cases) {
        // Makes each case independent of the one before. A coloured pixel left over from a longer
        // list would count towards the mean that the contrast cases rely on.
        layer->pixels.fill(Qt::transparent);
        setPixels(c.in);
        dialogs.onDialog = [&](QDialog *dialog) {
            auto *settings = qobject_cast<HSVControllerSettings *>(dialog);
            EXPECT_EQ(dialog->windowTitle(), "Hue/Saturation");
            Ui_HSVControllerSettings *ui = settings->form();
            // The tooltip starts with the Cyrillic capital Es, which looks just like a Latin C, so
            // it is compared by code point.
            EXPECT_EQ(ui->Reset->toolTip().at(0), QChar(0x0421));
            ui->SaturationSpinBox->setValue(c.saturation);
            ui->ValueSpinBox->setValue(c.value);
            ui->ContrastSpinBox->setValue(c.contrast);
            return pressOk(dialog);
        };
        trigger(hsv);
        for (int i = 0; i < c.out.size(); ++i)
            EXPECT_EQ(at(i), c.out[i]) << c.name << " " << i;
    }
    // One commit for each of the five cases, checked before the run below adds another.
    EXPECT_EQ(layer->commits, 5);

    // A half-transparent pixel keeps its alpha through the defaults.
    layer->pixels.fill(Qt::transparent);
    setPixels({qRgba(200, 100, 50, 128)});
    dialogs.onDialog = [](QDialog *dialog) { return pressOk(dialog); };
    trigger(hsv);
    EXPECT_EQ(qAlpha(at(0)), 128);
}

// Each tool is opened twice: the first time every slider is moved and the dialog cancelled, the
// second time the values are read untouched. Values kept from the cancelled run would show up as
// something other than 0.
TEST_F(AdjustmentTools, CancelAfterMovingSlidersChangesNothingAndReopeningShowsDefaults)
{
    setPixels({qRgb(100, 50, 0), qRgb(30, 60, 90)});
    const QImage before = layer->pixels.copy();
    for (Tool *adjustment : {facade.toolsMap().value(RGBControllerTool::UUID),
             facade.toolsMap().value(HSVControllerTool::UUID)}) {
        dialogs.onDialog = [](QDialog *dialog) {
            for (ColorSlider *slider : dialog->findChildren<ColorSlider *>())
                slider->setValue(77);
            return pressCancel(dialog);
        };
        trigger(adjustment);
        EXPECT_EQ(layer->pixels, before);
        EXPECT_EQ(layer->commits, 0);
        QList<double> shown;
        // Collects into a local of this pass. The function outlives that local in the fixture but
        // is replaced before the next trigger().
        dialogs.onDialog = [&shown](QDialog *dialog) {
            for (ColorSpinBox *spinBox : dialog->findChildren<ColorSpinBox *>())
                shown.append(spinBox->value());
            return pressCancel(dialog);
        };
        trigger(adjustment);
        // Needed for the next check to mean anything: with no spin boxes found, zero zeros would
        // equal a size of zero.
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.count(0.0), shown.size());
        EXPECT_FALSE(adjustment->isActive());
    }
}

TEST_F(AdjustmentTools, PreviewsFollowTheLastChangeAndResetShowsTheSource)
{
    // 500 x 300 is larger than the preview area, so the source is really scaled: by one half, to
    // 250 x 150.
    layer->pixels = AdjustmentReference::seededPicture(500, 300, 17);
    auto *balance = tool<RGBControllerTool>(RGBControllerTool::UUID);
    dialogs.onDialog = [balance](QDialog *dialog) {
        auto *settings = qobject_cast<RGBControllerSettings *>(dialog);
        Ui_RGBControllerSettings *ui = settings->form();
        // The preview source: the layer scaled into 250 x 250, aspect ratio kept.
        const QImage source = settings->preview();
        EXPECT_EQ(source.size(), QSize(250, 150));
        // Ten changes follow one another without events being handled in between, so earlier
        // computations may be overtaken. Only the result for the last value, 100, may remain.
        for (int red = 10; red <= 100; red += 10)
            ui->redSpinBox->setValue(red);
        settle(balance->computation());
        // The expected picture is computed directly from the source taken at the start, so the
        // preview must derive from that source and not from an already changed preview.
        EXPECT_EQ(AdjustmentReference::firstDifference(settings->preview(),
                      CalcRGBImage::calcImage(source, {100, 0, 0, 0}, Filters::ADD)),
            std::string());
        ui->reset->click();
        EXPECT_DOUBLE_EQ(ui->redSpinBox->value(), 0.0);
        // Checked before settle(): Reset has to show the source at once, without waiting for the
        // computation it starts.
        EXPECT_EQ(settings->preview(), source);
        settle(balance->computation());
        // The computation with the defaults replaces it afterwards.
        EXPECT_EQ(AdjustmentReference::firstDifference(settings->preview(),
                      CalcRGBImage::calcImage(source, {0, 0, 0, 0}, Filters::ADD)),
            std::string());
        return pressCancel(dialog);
    };
    trigger(balance);
    EXPECT_EQ(dialogs.dialogs, 1);

    auto *hsv = tool<HSVControllerTool>(HSVControllerTool::UUID);
    dialogs.onDialog = [hsv](QDialog *dialog) {
        auto *settings = qobject_cast<HSVControllerSettings *>(dialog);
        const QImage source = settings->preview();
        // Runs through negative values and zero up to 40, so a leftover from any earlier step
        // differs from the expected picture.
        for (int value = -50; value <= 40; value += 10)
            settings->form()->ValueSpinBox->setValue(value);
        settle(hsv->computation());
        CalcHSVImage reference;
        EXPECT_EQ(AdjustmentReference::firstDifference(
                      settings->preview(), reference.compute(source, {0, 40, 0}, Filters::ADD)),
            std::string());
        return pressCancel(dialog);
    };
    trigger(hsv);
}

// Cancels the progress dialog of a long application once it shows.
class ProgressCanceller : public QObject
{
public:
    // Works by polling because the test itself is held inside trigger() while the layer is being
    // computed. The timer fires whenever events are handled during that time.
    ProgressCanceller()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<QProgressDialog *>(widget);
                // The visibility check matters: a progress dialog can exist for a while before it
                // is shown, and cancelling it then would not test what the user sees.
                if (progress && progress->isVisible()) {
                    label = progress->labelText();
                    // A range of 0 to 0 is how QProgressDialog is told to show a busy indicator
                    // without a percentage.
                    busy = progress->minimum() == 0 && progress->maximum() == 0;
                    shownAfter = clock.elapsed();
                    // The user's way: the dialog's Cancel button.
                    if (QPushButton *button = progress->findChild<QPushButton *>())
                        button->click();
                    // Stops after the first dialog seen, so the recorded label and time are not
                    // overwritten by a later tick.
                    timer.stop();
                }
            }
        });
    }
    void start()
    {
        // The clock starts with the polling, so the recorded time can exceed the real moment of
        // showing by about one interval of 20 ms.
        clock.start();
        timer.start(20);
    }

    QTimer timer;
    QElapsedTimer clock;
    QString label;
    bool busy = false;
    // Stays at -1 if no progress dialog was seen, which makes the test's lower bound on the time
    // fail.
    qint64 shownAfter = -1;
};

TEST_F(AdjustmentTools, ALongApplicationShowsProgressAndItsCancelLeavesTheLayer)
{
    // 24 megapixels, opaque.
    layer->pixels = QImage(6000, 4000, QImage::Format_ARGB32_Premultiplied);
    // The colour is opaque, so its premultiplied and plain forms are the same and it can be
    // compared directly afterwards.
    layer->pixels.fill(qRgb(100, 50, 0));
    ProgressCanceller canceller;
    dialogs.onDialog = [&canceller](QDialog *dialog) {
        auto *settings = qobject_cast<HSVControllerSettings *>(dialog);
        settings->form()->SaturationSpinBox->setValue(-100);
        settings->form()->ContrastSpinBox->setValue(30);
        // Started right before OK is pressed, so the time measures the application and not the
        // setting up of the dialog.
        canceller.start();
        return pressOk(dialog);
    };
    trigger(tool<HSVControllerTool>(HSVControllerTool::UUID));
    EXPECT_EQ(canceller.label, "Applying Hue/Saturation...");
    EXPECT_TRUE(canceller.busy);
    // A lower bound: the progress dialog must not flash up for short work. The computation
    // therefore has to last longer than this delay, and a much smaller picture might finish before
    // any dialog showed.
    EXPECT_GE(canceller.shownAfter, 450);
    EXPECT_EQ(layer->commits, 0);
    // The last pixel of the picture, to show together with the commit count that no part of the
    // result reached the layer.
    EXPECT_EQ(layer->pixels.pixel(5999, 3999), qRgb(100, 50, 0));
    EXPECT_FALSE(tool<HSVControllerTool>(HSVControllerTool::UUID)->isActive());
}

} // namespace

namespace {

// The two dialogs as the user sees them, with a preview of a colourful layer over the grey
// skin's background (kept as colour_balance_dialog.png and hue_saturation_dialog.png when
// OVALDRA_SCREENSHOT_DIR is set).
class AdjustmentDialogPictures : public AdjustmentTools
{
protected:
    void SetUp() override
    {
        // The style file is loaded by a relative name, so the working directory is switched for
        // the load. It is put back before the assertion, which would leave the function on
        // failure.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
        LTStyleParser parser;
        const bool loaded = parser.load(QStringLiteral("styles.xml"), greySkin, false);
        QDir::setCurrent(previous);
        ASSERT_TRUE(loaded);
        for (const char *key : {"background", "rgb_filter", "hsv_filter"})
            skin.set(QString::fromLatin1(key), greySkin.value<QVariant>(QString::fromLatin1(key)));
        // Hues across, fading to transparent at the bottom.
        layer->pixels = QImage(400, 260, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 260; ++y) {
            for (int x = 0; x < 400; ++x) {
                // The scaling hits both ends exactly: x = 399 gives hue 359, the highest valid
                // one, and alpha runs from 255 at y = 0 to 0 at y = 259.
                QColor colour = QColor::fromHsv(x * 359 / 399, 200, 230, 255 - y * 255 / 259);
                layer->pixels.setPixel(x, y, qPremultiply(colour.rgba()));
            }
        }
    }

    // Shows the dialog, lets its preview arrive, grabs it and keeps the picture.
    static QImage picture(QDialog *dialog, AdjustmentComputation *computation, const char *name)
    {
        // The preview has to arrive before the dialog is grabbed, or the picture would show an
        // outdated one.
        settle(computation);
        dialog->show();
        QCoreApplication::processEvents();
        // Converted to a format without alpha, so that pixels compare as plain colours.
        const QImage shown = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
        // An unset variable reads as empty, and then nothing is written to disk.
        if (!folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            shown.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
        }
        dialog->hide();
        return shown;
    }

    // The number of distinct colours of the preview's part of the picture.
    static int previewColours(const QImage &shown, const QWidget *preview)
    {
        // The preview's place is worked out relative to its window because the grabbed picture
        // starts at the dialog's top-left corner. QRect's bottom() and right() are the last rows
        // and columns inside, hence the inclusive loops.
        const QRect area = QRect(preview->mapTo(preview->window(), QPoint(0, 0)), preview->size());
        QSet<QRgb> colours;
        // Takes every third pixel both ways, about a ninth of the area, so the result is a lower
        // estimate of the number of colours.
        for (int y = area.top(); y <= area.bottom(); y += 3) {
            for (int x = area.left(); x <= area.right(); x += 3)
                colours.insert(shown.pixel(x, y));
        }
        return colours.size();
    }

    LTStyleConfig greySkin;
    ScopedSkinValues skin;
};

TEST_F(AdjustmentDialogPictures, ColourBalanceAndHueSaturationWithTheirPreviews)
{
    auto *balance = tool<RGBControllerTool>(RGBControllerTool::UUID);
    dialogs.onDialog = [balance](QDialog *dialog) {
        Ui_RGBControllerSettings *ui = qobject_cast<RGBControllerSettings *>(dialog)->form();
        ui->redSpinBox->setValue(60);
        ui->blueSpinBox->setValue(-40);
        const QImage shown = picture(dialog, balance->computation(), "colour_balance_dialog.png");
        // Also confirms that one widget unit is one pixel of the picture, which previewColours()
        // relies on for its coordinates.
        EXPECT_EQ(shown.size(), dialog->size());
        // A blank or evenly coloured preview would give just a few colours, while hues fading over
        // the background give well over a hundred.
        EXPECT_GT(previewColours(shown, ui->preview), 100);
        // In add mode the slider follows the spin box one to one.
        EXPECT_EQ(ui->redSlider->value(), 60);
        return pressCancel(dialog);
    };
    trigger(balance);

    auto *hsv = tool<HSVControllerTool>(HSVControllerTool::UUID);
    dialogs.onDialog = [hsv](QDialog *dialog) {
        Ui_HSVControllerSettings *ui = qobject_cast<HSVControllerSettings *>(dialog)->form();
        ui->SaturationSpinBox->setValue(-80);
        ui->ContrastSpinBox->setValue(40);
        const QImage shown = picture(dialog, hsv->computation(), "hue_saturation_dialog.png");
        EXPECT_GT(previewColours(shown, ui->Preview), 100);
        return pressCancel(dialog);
    };
    trigger(hsv);
    EXPECT_EQ(dialogs.dialogs, 2);
    // Both dialogs were cancelled, so the previews alone must not have touched the layer.
    EXPECT_EQ(layer->commits, 0);
}

} // namespace

#include "adjustmenttools_test.moc"
