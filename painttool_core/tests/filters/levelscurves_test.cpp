// The levels, curves and automatic contrast tools through the editor facade on a real paint
// document (the editor's layer manager under a stand-in of the selection's clip target). The
// dialogs are driven as a user would: sliders, curve editor and channel selector get synthesised
// mouse events, previews are waited for, and the dialog is answered with OK or Cancel.

#include "adjustmenttoolstestsupport.h"
#include "skintestsupport.h"

#include "document/document.h"
#include "filters/autocontrastfilter.h"
#include "filters/curvesfilter.h"
#include "filters/curvesfilterwidget.h"
#include "filters/levelsfilter.h"
#include "filters/multislider.h"
#include "document/layeradapter.h"
#include "document/layerlist.h"
#include "document/layermgr.h"
#include "ltui_styleparser.h"
#include "brush/pentool.h"
#include "document/undostack.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace AdjustmentToolsSupport;

// Opaque red, green, blue and (255, 128, 0) across the top row of a 4 x 2 picture, half
// transparent grey below.
QImage layerPicture()
{
    QImage picture(4, 2, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(2, 0, qRgb(0, 0, 255));
    picture.setPixel(3, 0, qRgb(255, 128, 0));
    // The value is premultiplied by hand because setPixel stores it as it comes in this format:
    // grey 120 at alpha 128 goes in as about 60. The opaque pixels above need no such step, as
    // alpha 255 leaves a colour unchanged.
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 1, qPremultiply(qRgba(120, 120, 120, 128)));
    return picture;
}

// Delivers the event synchronously, so the widget's handlers have run by the time the caller reads
// its state on the next line.
void send(QWidget *widget, QEvent::Type type, const QPoint &at,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Follows Qt's convention for mouse events: a move names no button but reports the left one as
    // held, while a release names the left button and reports none held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease
        ? Qt::MouseButtons()
        : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Drags on a slider 101 pixels wide from one value to another (x / 100 is the value).
void drag(MultiSlider *slider, double from, double to)
{
    // Rounding matters because the products are not exact: 0.29 * 100 comes out just under 29 and
    // plain truncation would hit pixel 28.
    send(slider, QEvent::MouseButtonPress, QPoint(qRound(from * 100), 7));
    send(slider, QEvent::MouseMove, QPoint(qRound(to * 100), 7));
    send(slider, QEvent::MouseButtonRelease, QPoint(qRound(to * 100), 7));
}

// A click in a curve editor 255 pixels square at the curve point.
void clickCurve(CurvesFilterWidget *curve, int x, int y)
{
    // Widget y grows downwards and curve y upwards, so curve point (128, 220) is clicked at widget
    // position (128, 35).
    send(curve, QEvent::MouseButtonPress, QPoint(x, 255 - y));
    send(curve, QEvent::MouseButtonRelease, QPoint(x, 255 - y));
}

// Writes a picture of the dialog when the environment variable names a folder, which is created if
// needed; with the variable unset or empty a test run leaves no files.
void saveShot(QDialog *dialog, const QString &name)
{
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    dialog->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

// Waits until the tool's preview thread has delivered what it was last asked for.
void settle(HistogramThread *thread)
{
    // Waiting blocks this thread, so results the worker has queued for it are handled only once
    // events are processed afterwards. The second pass gives a turn to whatever the first one's
    // handlers post.
    thread->wait();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The grey skin's background and the two tools' icons, lent for a test's lifetime; the tools
// read their icons when they are made.
class ToneSkin
{
public:
    // The style file is loaded by a relative name, so the process-wide current directory moves to
    // the skin folder for the load and goes back at once, before other code can resolve a path
    // against it.
    ToneSkin()
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
        LTStyleParser parser;
        // The result is kept rather than asserted, since a constructor cannot use googletest's
        // fatal assertions; the test of roles and actions checks it.
        loaded = parser.load(QStringLiteral("styles.xml"), greySkin, false);
        QDir::setCurrent(previous);
        for (const char *key : {"background", "levels_icon", "curves_icon"})
            skin.set(QString::fromLatin1(key), greySkin.value<QVariant>(QString::fromLatin1(key)));
    }

    bool loaded = false;
    LTStyleConfig greySkin;
    ScopedSkinValues skin;
};

// Unpremultiplied copies, so that pixels compare as colours.
QImage straight(const QImage &image)
{
    // Stored premultiplied components shrink with alpha, so the half transparent grey row would
    // otherwise read as about 60 instead of 120.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of one component between the two pictures' colours.
int largestDifference(const QImage &first, const QImage &second)
{
    const QImage a = straight(first), b = straight(second);
    // Pictures of different size give 256, more than two bytes can differ by. That fails any
    // sensible limit and also keeps the loop from reading pixels that one of the pictures lacks.
    int largest = a.size() == b.size() ? 0 : 256;
    for (int y = 0; y < a.height() && largest < 256; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest
                = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// Green, blue and alpha stay (within one level: the neutral middle point 128 of the levels
// mapping and the premultiplied store each move a value by at most one).
void expectOnlyRedChanged(const QImage &before, const QImage &after)
{
    // Red is deliberately left out: a caller has to check for itself that red moved, as an
    // unchanged picture passes here.
    const QImage was = straight(before), now = straight(after);
    for (int y = 0; y < was.height(); ++y) {
        for (int x = 0; x < was.width(); ++x) {
            EXPECT_NEAR(qGreen(now.pixel(x, y)), qGreen(was.pixel(x, y)), 1) << x << "," << y;
            EXPECT_NEAR(qBlue(now.pixel(x, y)), qBlue(was.pixel(x, y)), 1) << x << "," << y;
            EXPECT_NEAR(qAlpha(now.pixel(x, y)), qAlpha(was.pixel(x, y)), 1) << x << "," << y;
        }
    }
}

// Fixture with the whole tool facade on its own undo stack. Member order matters: the skin is
// declared before the facade so that its icons are in place when the tools are made, and the stack
// before the facade so that it is destroyed after it.
class ToneTools : public ::testing::Test
{
protected:
    ToneTools()
        : facade(nullptr,
            {editorRow(1), editorRow(2), editorRow(5), {7, &make<ClipStandInTool>}, editorRow(8),
                editorRow(31), editorRow(32), {33, &make<AutoContrastFilter>}})
    {
        facade.setUndoStack(&stack);
        manager = facade.layerManager();
    }
    // Runs before the members are destroyed, so the shared undo stack object lets go of this
    // fixture's stack while it still exists.
    ~ToneTools() override { UndoStack::instance()->setStack(nullptr); }

    // Opens the test picture as image 1 with a single checked layer. A test that skips this call
    // runs without a working image.
    KHDocument *open()
    {
        manager->slotSetImageList(1, LayerList(QList<QImage> {layerPicture()}));
        manager->editImage(1);
        KHDocument *document = manager->document(1);
        document->layer(0).setChecked(true);
        // Drops anything that opening the image may have pushed, so a later count of 1 means
        // exactly the step the tool made.
        stack.clear();
        return document;
    }

    QImage pixels(KHDocument *document) const { return document->layer(0).toImage(); }
    LevelsFilter *levels() const
    {
        // Gives null if the tool is not registered or has another type; the test of roles and
        // actions asserts that it is neither.
        return qobject_cast<LevelsFilter *>(facade.toolsMap().value(LevelsFilter::UUID));
    }
    CurvesFilter *curves() const
    {
        return qobject_cast<CurvesFilter *>(facade.toolsMap().value(CurvesFilter::UUID));
    }
    // Triggers the tool's first action. For levels and curves the dialog is opened, answered by
    // the script and closed within this call, so results can be checked right after it. The tool
    // must have an action, which the automatic contrast tool does not.
    static void trigger(Tool *tool) { tool->toolActions().first().second->trigger(); }

    // The dialog shown, with the sliders 101 pixels wide, the curve editor 255 square.
    static void prepare(QDialog *dialog)
    {
        // A width of 101 gives pixels 0 to 100, which is what lets drag turn a value into a
        // position by multiplying by 100.
        for (MultiSlider *slider : dialog->findChildren<MultiSlider *>())
            slider->setFixedWidth(101);
        for (CurvesFilterWidget *curve : dialog->findChildren<CurvesFilterWidget *>())
            curve->setFixedSize(255, 255);
        dialog->show();
    }
    // The two sliders are told apart by their order among the dialog's children alone: input
    // first, output second. Creating them in another order would silently swap these helpers.
    static MultiSlider *input(QDialog *dialog) { return dialog->findChildren<MultiSlider *>()[0]; }
    static MultiSlider *output(QDialog *dialog) { return dialog->findChildren<MultiSlider *>()[1]; }
    static QComboBox *selector(QDialog *dialog) { return dialog->findChild<QComboBox *>(); }
    static CurvesFilterWidget *editor(QDialog *dialog)
    {
        auto *curve = dialog->findChild<CurvesFilterWidget *>();
        curve->setFixedSize(255, 255);
        return curve;
    }
    static QList<QLabel *> pictures(QDialog *dialog)
    {
        QList<QLabel *> labels;
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            // A label that shows a pixmap has no text, which separates the pictures from the
            // captions. In the levels dialog the preview comes first and the histogram second.
            if (label->text().isEmpty())
                labels.append(label);
        }
        return labels;
    }

    ToneSkin skin;
    QUndoStack stack;
    PaintTool facade;
    LayerMgr *manager = nullptr;
    ScriptedDialogs dialogs;
};

TEST_F(ToneTools, LevelsSlidersWriteTheChannelPoints)
{
    open();
    QList<std::function<void(QDialog *)>> steps;
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Levels"));
        // The output slider's middle value is expected at -10, outside the 0 to 1 that the drags
        // cover, and must still be there after the output drag below.
        EXPECT_EQ(output(dialog)->mid(), -10.0);
        // Defaults: 0, 127, 255 on the mapped components, 0, 128, 255 on the others.
        const Histogram::LevelsConfig &rgb = levels()->channel(0).config;
        // The config is held by reference, so the same name shows the new points after each drag.
        EXPECT_EQ(rgb.iMin, qRgba(0, 0, 0, 0));
        EXPECT_EQ(rgb.iMid, qRgba(127, 127, 127, 128));
        EXPECT_EQ(rgb.iMax, qRgba(255, 255, 255, 255));
        // Moving the white point to 0.8 gives 0.8 * 255 = 204. The middle keeps its relative place
        // halfway between the ends, so it goes from 0.5 to 0.4, which is 102. Alpha keeps its
        // neutral 0, 128, 255.
        drag(input(dialog), 1, 0.8);
        EXPECT_NEAR(input(dialog)->mid(), 0.4, 1e-9);
        EXPECT_EQ(rgb.iMin, qRgba(0, 0, 0, 0));
        EXPECT_EQ(rgb.iMid, qRgba(102, 102, 102, 128));
        EXPECT_EQ(rgb.iMax, qRgba(204, 204, 204, 255));
        // The black end of the output moves to 0.2 * 255 = 51 in the colours; its alpha stays 0.
        drag(output(dialog), 0, 0.2);
        EXPECT_EQ(output(dialog)->mid(), -10.0);
        EXPECT_EQ(rgb.oMin, qRgba(51, 51, 51, 0));
        EXPECT_EQ(rgb.oMax, qRgba(255, 255, 255, 255));

        // "Alpha": neutral colour points, the sliders on alpha.
        selector(dialog)->setCurrentIndex(4);
        // The drag can start at 1 again because each channel has its own points: the RGB white
        // point left at 0.8 does not carry over.
        drag(input(dialog), 1, 0.8);
        const Histogram::LevelsConfig &alpha = levels()->channel(4).config;
        EXPECT_EQ(alpha.iMid, qRgba(128, 128, 128, 102));
        EXPECT_EQ(alpha.iMax, qRgba(255, 255, 255, 204));
        // The output drag made on RGB must not show up in the alpha channel's points either.
        EXPECT_EQ(alpha.oMin, qRgba(0, 0, 0, 0));
        return pressCancel(dialog);
    };
    trigger(levels());
    // Guards the checks above: had no dialog appeared, the handler would not have run and its
    // expectations would have been skipped without a failure.
    EXPECT_EQ(dialogs.dialogs, 1);
}

TEST_F(ToneTools, LevelsAppliesOnlyTheLastChosenChannelAsOneStepNamedLevels)
{
    KHDocument *document = open();
    const QImage before = pixels(document);
    // The pen is current; the levels dialog comes and goes on the tool stack.
    trigger(facade.toolsMap().value(PenTool::UUID));
    // Without this the later check that the pen is current again would prove nothing.
    ASSERT_EQ(facade.currentToolUuid(), PenTool::UUID);
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        // Green is changed first and then abandoned. If its points were applied too, the grey
        // row's green would rise from 120 to about 240 and the comparison below would fail.
        selector(dialog)->setCurrentIndex(2);
        drag(input(dialog), 1, 0.5);
        selector(dialog)->setCurrentIndex(1);
        // Red starts from its defaults, untouched by the white point just set on green.
        EXPECT_EQ(input(dialog)->max(), 1.0);
        EXPECT_EQ(input(dialog)->mid(), 0.5);
        drag(input(dialog), 1, 0.5);
        // Lets the preview of the last drag arrive, so that the screenshot shows it.
        settle(levels()->previewThread());
        saveShot(dialog, QStringLiteral("levels_dialog.png"));
        return pressOk(dialog);
    };
    trigger(levels());
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Levels"));
    EXPECT_EQ(facade.currentToolUuid(), PenTool::UUID);
    EXPECT_FALSE(levels()->isActive());
    const QImage after = pixels(document);
    expectOnlyRedChanged(before, after);
    // The red of the grey row (120) lies below the white point 127 and is raised.
    EXPECT_GT(qRed(straight(after).pixel(0, 1)), 200);
    // The pure green pixel has no red, and black stays at 0 when just the white point moves.
    EXPECT_EQ(qRed(after.pixel(1, 0)), 0);
    // Undo must bring back the exact stored pixels, so no tolerance is allowed here.
    stack.undo();
    EXPECT_EQ(pixels(document), before);
}

TEST_F(ToneTools, LevelsCancelKeepsTheLayerAndEveryOpeningStartsOnRgb)
{
    KHDocument *document = open();
    const QImage before = pixels(document);
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        selector(dialog)->setCurrentIndex(3);
        drag(input(dialog), 1, 0.5);
        return pressCancel(dialog);
    };
    trigger(levels());
    EXPECT_EQ(pixels(document), before);
    EXPECT_EQ(stack.count(), 0);

    // The second opening uses the same tool object, so a channel or points remembered from the
    // cancelled blue edit would show here.
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        EXPECT_EQ(selector(dialog)->currentText(), QStringLiteral("RGB"));
        EXPECT_EQ(levels()->currentChannel(), 0);
        drag(input(dialog), 1, 0.5);
        return pressOk(dialog);
    };
    trigger(levels());
    // One step in total: the cancelled dialog added none.
    ASSERT_EQ(stack.count(), 1);
    const QRgb grey = straight(pixels(document)).pixel(0, 1);
    // With the white point at 127, grey 120 rises to about 240. All three components have to rise;
    // had the blue channel still been chosen, red and green would have stayed near 120.
    EXPECT_GT(qRed(grey), 200);
    EXPECT_GT(qGreen(grey), 200);
    EXPECT_GT(qBlue(grey), 200);
}

TEST_F(ToneTools, TheHistogramShowsTheChosenChannelInItsColour)
{
    open();
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        const QList<QLabel *> labels = pictures(dialog);
        EXPECT_EQ(labels.size(), 2);
        const struct
        {
            int index;
            QRgb colour;
        } cases[] = {{1, qRgb(255, 0, 0)}, {2, qRgb(0, 255, 0)}, {3, qRgb(0, 0, 255)}};
        for (const auto &c : cases) {
            selector(dialog)->setCurrentIndex(c.index);
            // The chart is fetched anew after each selection, since the dialog replaces it when
            // the channel changes.
            const QImage chart = labels[1]->pixmap(Qt::ReturnByValue).toImage();
            EXPECT_EQ(chart.size(), QSize(256, 128));
            int inColour = 0, otherColours = 0;
            for (int y = 0; y < chart.height(); ++y) {
                for (int x = 0; x < chart.width(); ++x) {
                    const QRgb pixel = chart.pixel(x, y);
                    // Fully transparent pixels are the chart's background and count for neither
                    // side.
                    if (qAlpha(pixel) == 0)
                        continue;
                    // The mask removes alpha, so red, green and blue alone decide.
                    if ((pixel & 0xffffff) == (c.colour & 0xffffff))
                        ++inColour;
                    else
                        ++otherColours;
                }
            }
            // Needed beside the next check, which an empty chart would pass.
            EXPECT_GT(inColour, 0) << c.index;
            EXPECT_EQ(otherColours, 0) << c.index;
        }
        return pressCancel(dialog);
    };
    trigger(levels());
}

TEST_F(ToneTools, APreviewArrivesWhileOpenAndIsDroppedAfterTheDialogClosed)
{
    open();
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        QLabel *preview = pictures(dialog)[0];
        // Lets the preview from the opening finish first, so that it is not mistaken for the one
        // the drag causes.
        settle(levels()->previewThread());
        drag(input(dialog), 0, 0.9);
        QSignalSpy processed(levels()->previewThread(), &HistogramThread::processed);
        EXPECT_TRUE(processed.wait(5000));
        QCoreApplication::processEvents();
        // Every component below 0.9 turns black: the green 128 of the last top pixel goes.
        const QImage shown = preview->pixmap(Qt::ReturnByValue).toImage();
        EXPECT_EQ(shown.size(), QSize(256, 128));
        // A failed size expectation does not stop the handler, so this keeps the pixel reads
        // inside the picture.
        if (shown.size() == QSize(256, 128)) {
            // The 4 x 2 picture is shown at 64 pixels per source pixel, so (240, 10) lies in the
            // fourth column of the top row, the (255, 128, 0) one. Its green 128 is below 0.9 *
            // 255 = 229.5, while red 255 stays at the white point. The limits leave room for
            // scaling.
            EXPECT_LT(qGreen(shown.pixel(240, 10)), 30);
            EXPECT_GT(qRed(shown.pixel(240, 10)), 200);
        }
        return pressCancel(dialog);
    };
    trigger(levels());
    // The thread delivers again after the dialog and its label are gone.
    QImage tile(4, 4, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::red);
    // Emitted by hand with a valid tile: a receiver still writing to the destroyed label would be
    // reached here.
    emit levels()->previewThread()->processed(tile, tile.rect());
    QCoreApplication::processEvents();
    // Getting this far without a crash is the result; there is no value to compare.
    SUCCEED();
}

TEST_F(ToneTools, WithoutAWorkingImageTheDialogsOpenAndApplyChangesNothing)
{
    // The casts give the list one element type. No image has been opened, so both tools run
    // without a document.
    for (Tool *tool : {static_cast<Tool *>(levels()), static_cast<Tool *>(curves())}) {
        dialogs.onDialog = [&](QDialog *dialog) {
            prepare(dialog);
            EXPECT_TRUE(pictures(dialog)[0]->pixmap(Qt::ReturnByValue).isNull());
            // OK rather than Cancel, so that the path that applies the change runs with nothing to
            // work on.
            return pressOk(dialog);
        };
        // The dialog counter runs on across both tools, so each round compares with its own
        // starting value.
        const int before = dialogs.dialogs;
        trigger(tool);
        EXPECT_EQ(dialogs.dialogs, before + 1);
        EXPECT_EQ(stack.count(), 0);
        EXPECT_FALSE(tool->isActive());
    }
}

TEST_F(ToneTools, CurvesIdentityChannelSwitchAndRestarts)
{
    KHDocument *document = open();
    const QImage before = pixels(document);
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Curves"));
        CurvesFilterWidget *curve = editor(dialog);
        HistogramThread *thread = curves()->previewThread();
        // Counts the thread's runs. A signal spy records directly in the emitting thread, so the
        // count is right after a wait without processing events.
        QSignalSpy restarts(thread, &QThread::started);
        QLabel *preview = pictures(dialog)[0];
        // The expected picture is built with the levels tool's static preview helpers, so this
        // also holds both dialogs to the same unprocessed preview.
        const QImage unprocessed
            = LevelsFilter::previewPixmap(LevelsFilter::previewSource(before)).toImage();
        EXPECT_EQ(preview->pixmap(Qt::ReturnByValue).toImage(), unprocessed);

        // A click: one change at the release, one restart.
        clickCurve(curve, 128, 220);
        // The thread must be idle before the next change: starting a QThread that is still running
        // does nothing and would not be counted.
        thread->wait();
        EXPECT_EQ(restarts.count(), 1);
        // A drag restarts at every move and at the release.
        send(curve, QEvent::MouseButtonPress, QPoint(60, 255 - 60));
        for (int step = 1; step <= 3; ++step) {
            send(curve, QEvent::MouseMove, QPoint(60 + step, 255 - 60));
            thread->wait();
        }
        send(curve, QEvent::MouseButtonRelease, QPoint(63, 255 - 60));
        thread->wait();
        // One run from the click, three from the moves and one from the release; the press adds
        // none.
        EXPECT_EQ(restarts.count(), 5);
        settle(thread);
        EXPECT_NE(preview->pixmap(Qt::ReturnByValue).toImage(), unprocessed);

        // A channel switch discards the points and shows the unprocessed picture.
        selector(dialog)->setCurrentIndex(1);
        // Just the two end points remain, the straight line that maps each value to itself.
        EXPECT_EQ(curve->points(), (QList<QPointF> {QPointF(0, 0), QPointF(255, 255)}));
        EXPECT_EQ(preview->pixmap(Qt::ReturnByValue).toImage(), unprocessed);
        // Returning to RGB does not bring the earlier points back, so OK applies the identity
        // curve, which still makes one undo step.
        selector(dialog)->setCurrentIndex(0);
        saveShot(dialog, QStringLiteral("curves_dialog.png"));
        return pressOk(dialog);
    };
    trigger(curves());
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Curves"));
    Histogram::CurvesConfig identity(0x7010E);
    identity.curve = Interpolant({QPointF(0, 0), QPointF(255, 255)});
    // The expected result comes from the same curve applied directly to the unpremultiplied
    // picture. One level is allowed for rounding when the layer is stored premultiplied.
    EXPECT_LE(
        largestDifference(pixels(document), Histogram::curves(straight(before), identity)), 1);
    EXPECT_LE(largestDifference(pixels(document), before), 1);
}

TEST_F(ToneTools, CurvesRedChangesOnlyRedAndKeepsZero)
{
    KHDocument *document = open();
    const QImage before = pixels(document);
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        // The channel has to be chosen before the click, because switching channels discards the
        // curve's points.
        selector(dialog)->setCurrentIndex(1);
        // Adds a point that lifts input 120, the red of the grey row, to about 220; the limit of
        // 180 below leaves room for rounding.
        clickCurve(editor(dialog), 120, 220);
        return pressOk(dialog);
    };
    trigger(curves());
    ASSERT_EQ(stack.count(), 1);
    const QImage after = pixels(document);
    expectOnlyRedChanged(before, after);
    // The end point (0, 0) is still on the curve, so a pixel without red stays without it.
    EXPECT_EQ(qRed(after.pixel(1, 0)), 0);
    EXPECT_GT(qRed(straight(after).pixel(0, 1)), 180);
}

TEST_F(ToneTools, CurvesCancelKeepsTheLayer)
{
    KHDocument *document = open();
    const QImage before = pixels(document);
    dialogs.onDialog = [&](QDialog *dialog) {
        prepare(dialog);
        // The same point that visibly changes the layer when confirmed in the red test, so an
        // unchanged layer here is due to Cancel.
        clickCurve(editor(dialog), 120, 220);
        return pressCancel(dialog);
    };
    trigger(curves());
    EXPECT_EQ(pixels(document), before);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(ToneTools, TheAutoContrastShellOffersNothingAndChangesNothing)
{
    // A facade built with its default tools lacks this one; it is present in the fixture because
    // the constructor lists it.
    EXPECT_FALSE(PaintTool(nullptr).toolsMap().contains(AutoContrastFilter::UUID));
    KHDocument *document = open();
    const QImage before = pixels(document);
    Tool *tool = facade.toolsMap().value(AutoContrastFilter::UUID);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->toolActions().isEmpty());
    EXPECT_TRUE(tool->toolWidgets(0).isEmpty());
    EXPECT_EQ(tool->toolName(), QStringLiteral("Auto contrast filter..."));
    // With no action to trigger, the tool is activated directly. It then stays the current tool,
    // whereas levels hands back to the previous one when its dialog closes.
    tool->activate();
    EXPECT_EQ(facade.currentToolUuid(), AutoContrastFilter::UUID);
    EXPECT_NE(qobject_cast<AutoContrastFilter *>(tool)->canvas(), nullptr);
    EXPECT_EQ(pixels(document), before);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(dialogs.dialogs, 0);
}

TEST_F(ToneTools, TheToolsRegisterTheirRolesAndActions)
{
    // A skin that failed to load would otherwise surface further down as missing icons.
    ASSERT_TRUE(skin.loaded);
    const struct
    {
        Tool *tool;
        const char *text;
    } cases[] = {{levels(), "Levels..."}, {curves(), "Curves..."}};
    for (const auto &c : cases) {
        // Fatal on purpose, as the following lines dereference the tool.
        ASSERT_NE(c.tool, nullptr);
        const ActionList actions = c.tool->toolActions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.first().first, 0x48u);
        EXPECT_EQ(actions.first().second->text(), QString::fromLatin1(c.text));
        EXPECT_FALSE(c.tool->toolIcon().isNull()) << c.text;
        EXPECT_TRUE(c.tool->toolWidgets(0).isEmpty());
        EXPECT_EQ(c.tool->toolSettings(), nullptr);
    }
    // The identifiers are keys of the tool map and must match as text; they are kept without the
    // braces that QUuid's default text form adds.
    EXPECT_FALSE(LevelsFilter::UUID.startsWith(QLatin1Char('{')));
    EXPECT_FALSE(CurvesFilter::UUID.startsWith(QLatin1Char('{')));
}

} // namespace
