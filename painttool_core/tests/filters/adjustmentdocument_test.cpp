// The adjustment tools through the editor facade on a real paint document: the editor's own layer
// manager under a stand-in of the selection's clip target. Every application is one undo step,
// named after the adjustment, that undo takes back; a hidden, text or locked layer shows the
// document's message and keeps its pixels and the history; without a document nothing happens;
// the clip target lets only the selected part of the whole image through.

#include "adjustmenttoolstestsupport.h"

#include "document/document.h"
#include "document/layeradapter.h"
#include "document/layerlist.h"
#include "document/layermgr.h"
#include "base/text.h"
#include "document/undostack.h"

#include <QUndoStack>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace AdjustmentToolsSupport;

// Opaque red, green, blue and (255, 128, 0) across the top row of a 4 x 2 picture, half
// transparent grey below.
QImage layerPicture()
{
    QImage picture(4, 2, QImage::Format_ARGB32_Premultiplied);
    // These four pixels are opaque, so their premultiplied and plain values are the same and the
    // tests can compare them with literal qRgb values.
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(2, 0, qRgb(0, 0, 255));
    picture.setPixel(3, 0, qRgb(255, 128, 0));
    // setPixel stores the value as given in a premultiplied format, so the grey has to be
    // premultiplied first: 120 at alpha 128 is stored as 60.
    for (int x = 0; x < 4; ++x)
        picture.setPixel(x, 1, qPremultiply(qRgba(120, 120, 120, 128)));
    return picture;
}

class AdjustmentDocument : public ::testing::Test
{
protected:
    AdjustmentDocument()
        : facade(nullptr,
            {editorRow(1), editorRow(2), editorRow(5), {7, &make<ClipStandInTool>}, editorRow(21),
                editorRow(23), editorRow(24), editorRow(25)})
    {
        // The tests count, name and undo steps on this stack, so the facade has to record into it
        // before a document is opened.
        facade.setUndoStack(&stack);
        manager = facade.layerManager();
        clip = &qobject_cast<ClipStandInTool *>(facade.toolsMap().value(ClipStandInTool::UUID))
                    ->clip;
    }
    // Runs before the members are destroyed, so the shared UndoStack instance lets go of the stack
    // while it still exists.
    ~AdjustmentDocument() override { UndoStack::instance()->setStack(nullptr); }

    // A current document of one layer holding the picture, selected.
    KHDocument *open()
    {
        manager->slotSetImageList(1, LayerList(QList<QImage> {layerPicture()}));
        manager->editImage(1);
        KHDocument *document = manager->document(1);
        // Marks the layer as selected; the tests then change and read this same layer 0.
        document->layer(0).setChecked(true);
        // Drops whatever opening the document recorded, so that a test starts counting from zero.
        stack.clear();
        return document;
    }

    QImage pixels(KHDocument *document) const { return document->layer(0).toImage(); }

    static void trigger(Tool *tool) { tool->toolActions().first().second->trigger(); }
    Tool *tool(const QString &uuid) const { return facade.toolsMap().value(uuid); }

    // Each tool with what its dialog does (the one-shot tools open none).
    struct Run
    {
        const char *name;
        QString uuid;
        std::function<int(QDialog *)> dialog;
        // The history's name of the step: the adjustment's own.
        QString step;
    };
    // The order matters: ResultsReachTheLayer picks the hue/saturation entry by its index 3.
    static QList<Run> runs()
    {
        return {
            {"grayscale", MonochromeFilter::UUID, nullptr, QStringLiteral("To Grayscale")},
            {"invert", InverseFilter::UUID, nullptr, QStringLiteral("Invert Image")},
            {"colour balance", RGBControllerTool::UUID,
                [](QDialog *dialog) {
                    // Blue has to change something inside the selection of the clip test. Of its
                    // two pixels the green one has no blue to lose, so the blue pixel (2, 0) shows
                    // the difference.
                    qobject_cast<RGBControllerSettings *>(dialog)->form()->blueSpinBox->setValue(
                        -100);
                    return pressOk(dialog);
                },
                QStringLiteral("Color Balance")},
            {"hue/saturation", HSVControllerTool::UUID,
                [](QDialog *dialog) {
                    qobject_cast<HSVControllerSettings *>(dialog)
                        ->form()
                        ->SaturationSpinBox->setValue(-255);
                    return pressOk(dialog);
                },
                QStringLiteral("Hue/Saturation")},
        };
    }

    // Declared before the facade, so it is constructed earlier and destroyed later than the facade
    // that uses it.
    QUndoStack stack;
    PaintTool facade;
    LayerMgr *manager = nullptr;
    ClipStandIn *clip = nullptr;
    ScriptedDialogs dialogs;
};

TEST_F(AdjustmentDocument, EachApplicationIsOneStepNamedAfterItThatUndoTakesBack)
{
    KHDocument *document = open();
    const QImage before = pixels(document);
    for (const Run &run : runs()) {
        // An undone command still counts in QUndoStack::count(), so without this a tool that
        // recorded nothing would pass the count check on the previous run's step.
        stack.clear();
        // Assigned on each pass, null included, so that a one-shot tool does not inherit the
        // script of the run before.
        dialogs.onDialog = run.dialog;
        trigger(tool(run.uuid));
        // Fatal, because the lines below read and undo this step.
        ASSERT_EQ(stack.count(), 1) << run.name;
        EXPECT_EQ(stack.text(0), run.step) << run.name;
        EXPECT_NE(pixels(document), before) << run.name;
        // Alpha is kept everywhere.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(qAlpha(pixels(document).pixel(x, 1)), 128) << run.name;
        stack.undo();
        EXPECT_EQ(pixels(document), before) << run.name;
        EXPECT_FALSE(tool(run.uuid)->isActive()) << run.name;
    }
    EXPECT_TRUE(facade.currentToolUuid().isEmpty());
}

TEST_F(AdjustmentDocument, ResultsReachTheLayer)
{
    KHDocument *document = open();
    trigger(tool(MonochromeFilter::UUID));
    // The weighted greys of full red, green and blue: 0.299 * 255 = 76.2, 0.587 * 255 = 149.7 and
    // 0.114 * 255 = 29.1, each rounded to the nearest integer.
    EXPECT_EQ(pixels(document).pixel(0, 0), qRgb(76, 76, 76));
    EXPECT_EQ(pixels(document).pixel(1, 0), qRgb(150, 150, 150));
    EXPECT_EQ(pixels(document).pixel(2, 0), qRgb(29, 29, 29));
    // Brings the colours back; otherwise the next tool would work on the grey picture.
    stack.undo();
    trigger(tool(InverseFilter::UUID));
    // Each colour channel becomes 255 minus itself, so (255, 128, 0) gives (0, 127, 255).
    EXPECT_EQ(pixels(document).pixel(3, 0), qRgb(0, 127, 255));
    stack.undo();
    dialogs.onDialog = runs()[3].dialog;
    trigger(tool(HSVControllerTool::UUID));
    // Saturation -255 turns every colour grey at its value: red becomes white.
    EXPECT_EQ(pixels(document).pixel(0, 0), qRgb(255, 255, 255));
    // Three applications leave one step, because pushing a command discards the undone one before
    // it.
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(AdjustmentDocument, AHiddenTextOrLockedLayerShowsItsMessageAndKeepsItsPixels)
{
    const struct
    {
        const char *name;
        std::function<void(KHDocument *)> prepare;
        QString message;
    } cases[] = {
        {"hidden", [](KHDocument *document) { document->layer(0).setVisible(false); },
            "You are trying to draw on invisible layer."},
        {"text",
            [](KHDocument *document) {
                Text text;
                text.setText(QStringLiteral("Label"));
                document->layer(0).setText(text);
            },
            "You are trying to draw on text layer. You can only edit text here."},
        {"locked", [](KHDocument *document) { document->layer(0).setLocked(true); },
            "The layer is locked, to unlock use the unlock button."},
    };
    for (const auto &c : cases) {
        // Each case needs a fresh layer, or the hidden or locked state of the previous one would
        // carry over. On the first pass there is no document 1 yet.
        manager->deleteDocument(1);
        KHDocument *document = open();
        c.prepare(document);
        // Anything that preparing the layer recorded must not count as a step of the tool.
        stack.clear();
        // Taken after the preparation, since turning the layer into text may itself change its
        // image.
        const QImage before = pixels(document);
        for (const Run &run : runs()) {
            // With the list emptied, the comparison below demands exactly one message from this
            // run.
            dialogs.messages.clear();
            dialogs.onDialog = run.dialog;
            trigger(tool(run.uuid));
            EXPECT_EQ(dialogs.messages, QStringList({c.message})) << c.name << " " << run.name;
            EXPECT_EQ(pixels(document), before) << c.name << " " << run.name;
            EXPECT_EQ(stack.count(), 0) << c.name << " " << run.name;
            EXPECT_FALSE(tool(run.uuid)->isActive());
        }
    }
}

TEST_F(AdjustmentDocument, WithoutADocumentNothingHappens)
{
    for (const Run &run : runs()) {
        dialogs.onDialog = run.dialog;
        trigger(tool(run.uuid));
        EXPECT_FALSE(tool(run.uuid)->isActive()) << run.name;
    }
    // The counters are not reset between runs, so one check after the loop covers all the tools.
    EXPECT_EQ(dialogs.dialogs, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(AdjustmentDocument, TheClipTargetShapesTheWholeImageCommit)
{
    KHDocument *document = open();
    const QImage before = pixels(document);
    // Covers (1, 0) and (2, 0), the green and the blue pixel; red, orange and the lower row lie
    // outside.
    clip->selection = QRect(1, 0, 2, 1);
    for (const Run &run : runs()) {
        stack.clear();
        dialogs.onDialog = run.dialog;
        trigger(tool(run.uuid));
        const QImage after = pixels(document);
        EXPECT_EQ(after.pixel(0, 0), before.pixel(0, 0)) << run.name;
        EXPECT_EQ(after.pixel(3, 0), before.pixel(3, 0)) << run.name;
        // Matters most for colour balance: the top pixels outside the selection have no blue, so a
        // change leaking out would show in this grey row.
        EXPECT_EQ(after.copy(0, 1, 4, 1), before.copy(0, 1, 4, 1)) << run.name;
        EXPECT_NE(after.copy(1, 0, 2, 1), before.copy(1, 0, 2, 1)) << run.name;
        ASSERT_EQ(stack.count(), 1) << run.name;
        stack.undo();
        EXPECT_EQ(pixels(document), before) << run.name;
    }
}

} // namespace
