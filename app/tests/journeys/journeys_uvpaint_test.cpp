// The texture-painting journey through the main window, as a user paints a texture on an object
// in the default workspace: a box made from text is made editable from the Object menu and UV
// mapped (cubic) from the left tool bar; the last pane is switched to UV Paint through its title
// bar's type list and the side panel shows the UV Paint dock. Selected again, the box (an object
// with a mesh editor) makes the dock offer "Allocate Texture..." and "Load Texture...". The
// perspective pane is zoomed on the box and shows Texture Preview. A 256 x 256 texture allocated
// through the dock's button makes the dock show its tools and the texture view list the texture
// by its image node's name over the box's UV layout. The brush, picked on the dock's left bar with
// red chosen as the foreground colour in the texture view's bar, is dragged down the canvas: the
// perspective pane and a 160 x 120 render from the render window show red on the box. Edit > Undo
// takes the red away from texture, pane and render and Edit > Redo brings it back; a rectangle
// dragged with the dock's rectangular selection is one step of the history, and a click inside it
// none; the scene saved, made new and opened again shows the painted texture once more; the
// texture view's delete button takes the only texture away and the dock offers allocation again.
// The window on the dock's tools page is kept as uv_paint.png and the render as
// uv_paint_render.png when OVALDRA_SCREENSHOT_DIR names a folder. Runs as it is and with every
// step undone and redone at once.

#include "journeytest.h"

#include "recordingprompts.h"
#include "windowpicture.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovrenderdialog.h"
#include "ovsceneview.h"
#include "ovtextureview.h"
#include "ovuvpaintdock.h"
#include "ui_ovrenderdialog.h"

#include "brush/brushtool.h"
#include "canvas/innerpaintcanvas.h"
#include "khv_path.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"
#include "base/toolglobalsettings.h"

#include "lton_imagenode.h"
#include "lton_nodegraph.h"
#include "ltui_document.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The render window's lowest quality, and the size of the journey's render.
constexpr int PreviewQuality = 0;
const QSize RenderSize(160, 120);

// The texture's size, and the stroke: down the middle of the cubic layout's column of four faces,
// which holds the box's faces along y and z (every view of a box sees one of each pair). The
// mapping centres the cross in the texture: the column spans u 0.375 to 0.625, x 96 to 160.
const QSize TextureSize(256, 256);
constexpr int StrokeX = 128;
constexpr int StrokeTop = 8;
constexpr int StrokeBottom = 248;
// Wheel notches back from the zoomed box.
constexpr int WheelNotchesOut = 3;
// How many pixels the paint turns red at least, in the perspective pane (about 340 x 350) and in
// the render (160 x 120), with the box zoomed to fill the view; and how many may stay red once the
// paint is gone (edge pixels).
constexpr int PaneRed = 2000;
constexpr int RenderRed = 500;
constexpr int PaneRedTrace = 50;
constexpr int RenderRedTrace = 10;

// A pixel reads as red: red clearly above green and blue (the box's own colour, lit or shaded,
// is not).
bool reddish(QRgb pixel)
{
    return qRed(pixel) > 2 * qGreen(pixel) + 10 && qRed(pixel) > 2 * qBlue(pixel) + 10;
}

int reddishPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (reddish(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

// The pixels red in image that were not red in before (the same view before the paint): what
// the paint added, whatever red the view showed before (the move handle's x axis, the
// bounding box's read-out).
int newlyReddishPixels(const QImage &image, const QImage &before)
{
    EXPECT_EQ(image.size(), before.size());
    if (image.size() != before.size())
        return 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (reddish(image.pixel(x, y)) && !reddish(before.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

// How far the pixels of image under mask stand out of the others: the largest difference of a
// channel's mean between the two sets (0 when either is empty).
int contrastOfMask(const QImage &image, const std::vector<bool> &mask)
{
    double inside[3] = {0, 0, 0};
    double outside[3] = {0, 0, 0};
    int insideCount = 0;
    int outsideCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool in = mask[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)];
            double *sums = in ? inside : outside;
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
            ++(in ? insideCount : outsideCount);
        }
    }
    if (insideCount == 0 || outsideCount == 0)
        return 0;
    double largest = 0.0;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(inside[c] / insideCount - outside[c] / outsideCount));
    return int(largest);
}

// The pixels of a view's frame that show the object at its centre: those within 30 of the
// centre's colour in every channel (the zoomed box fills the middle of the view).
std::vector<bool> centreObjectMask(const QImage &frame)
{
    std::vector<bool> mask(std::size_t(frame.width()) * std::size_t(frame.height()), false);
    const QRgb centre = frame.pixel(frame.width() / 2, frame.height() / 2);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            mask[std::size_t(y) * std::size_t(frame.width()) + std::size_t(x)]
                = std::abs(qRed(pixel) - qRed(centre)) <= 30
                && std::abs(qGreen(pixel) - qGreen(centre)) <= 30
                && std::abs(qBlue(pixel) - qBlue(centre)) <= 30;
        }
    }
    return mask;
}

// The texture is painted: opaque red on the stroke, untouched far beside it.
void expectPaintedTexture(const QImage &texture)
{
    ASSERT_EQ(texture.size(), TextureSize);
    const QRgb onStroke = texture.pixel(StrokeX, TextureSize.height() / 2);
    EXPECT_TRUE(reddish(onStroke)) << std::hex << onStroke;
    EXPECT_GT(qAlpha(onStroke), 200) << std::hex << onStroke;
    EXPECT_FALSE(reddish(texture.pixel(8, TextureSize.height() / 2)));
    EXPECT_FALSE(reddish(texture.pixel(240, TextureSize.height() / 2)));
}

void expectUnpaintedTexture(const QImage &texture)
{
    ASSERT_EQ(texture.size(), TextureSize);
    EXPECT_EQ(reddishPixels(texture), 0);
}

class UvPaintJourney : public JourneyTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool interleaved() const { return GetParam(); }

    // The perspective pane is what the journey looks at: the program's default workspace.
    void SetUp() override { setUpShowingTheViews(); }

    // ---- the scene ----

    LTNGObject *box() const { return objectNamed(QStringLiteral("box")); }

    LTNodes::Node *editorNode() const { return meshEditorOf(box()); }
    QList<LTOVNodes::NodeImage *> imageNodes() const { return CoreTest::imageNodesOf(box()); }

    // The box's one image node, failing the step unless there is exactly one.
    LTOVNodes::NodeImage *imageNode() const
    {
        const QList<LTOVNodes::NodeImage *> images = imageNodes();
        EXPECT_EQ(images.size(), 1);
        return images.size() == 1 ? images.first() : nullptr;
    }

    PaintTool *paintTool() const { return window->core->paintTool(); }

    // ---- the panes ----

    LTDocumentEditor *paneOfType(int type) const
    {
        for (LTDocumentEditor *pane : window->documentEditors()) {
            auto *document = qobject_cast<OVDocument *>(pane->document());
            if (document && document->type() == type)
                return pane;
        }
        return nullptr;
    }

    // The texture view of the UV Paint pane, or null without one.
    OVTextureView *textureView() const
    {
        LTDocumentEditor *pane = paneOfType(OVDocument::UvPaint);
        auto *document = pane ? qobject_cast<OVDocument *>(pane->document()) : nullptr;
        return document ? qobject_cast<OVTextureView *>(document->widget()) : nullptr;
    }

    // The perspective pane's scene view.
    OVSceneView *perspectiveView() const
    {
        LTDocumentEditor *pane = paneOfType(OVDocument::Camera);
        auto *document = pane ? qobject_cast<OVDocument *>(pane->document()) : nullptr;
        return document ? qobject_cast<OVSceneView *>(document->widget()) : nullptr;
    }

    // The perspective pane's frame, drawn now.
    QImage perspectiveFrame() const
    {
        OVSceneView *view = perspectiveView();
        EXPECT_NE(view, nullptr) << "no perspective pane";
        if (!view)
            return QImage();
        view->updateGL();
        return view->grabFrameBuffer();
    }

    QComboBox *textureCombo() const
    {
        OVTextureView *view = textureView();
        return view ? view->textureCombo() : nullptr;
    }
    QToolButton *deleteButton() const
    {
        OVTextureView *view = textureView();
        return view ? view->deleteButton() : nullptr;
    }
    QStringList comboTexts() const
    {
        QStringList texts;
        if (QComboBox *combo = textureCombo()) {
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
        }
        return texts;
    }
    // The texture view's drawing surface, which takes the strokes.
    InnerPaintCanvas *canvas() const
    {
        OVTextureView *view = textureView();
        return view && view->canvas() ? view->canvas()->canvas() : nullptr;
    }

    // ---- the dock ----

    // The dock's page now shown ("painttools" or "notexture").
    QString dockPage() const
    {
        auto *pages = window->uvPaintDock
            ? window->uvPaintDock->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))
            : nullptr;
        return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
    }
    // The texts of the buttons of the dock's "notexture" page.
    QStringList allocationButtons() const
    {
        QStringList texts;
        QWidget *page = window->uvPaintDock
            ? window->uvPaintDock->findChild<QWidget *>(QStringLiteral("notexture"))
            : nullptr;
        if (page) {
            for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
                texts.append(button->text());
        }
        return texts;
    }
    QAbstractButton *allocationButton(const QString &text) const
    {
        QWidget *page = window->uvPaintDock
            ? window->uvPaintDock->findChild<QWidget *>(QStringLiteral("notexture"))
            : nullptr;
        if (!page)
            return nullptr;
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    // The dock shows its allocation page, whose "Allocate Texture..." can be used.
    void expectDockOffersAllocation()
    {
        EXPECT_EQ(dockPage(), QStringLiteral("notexture"));
        const QStringList buttons = allocationButtons();
        EXPECT_TRUE(buttons.contains(QStringLiteral("Allocate Texture...")))
            << buttons.join(", ").toStdString();
        EXPECT_TRUE(buttons.contains(QStringLiteral("Load Texture...")))
            << buttons.join(", ").toStdString();
        QAbstractButton *allocate = allocationButton(QStringLiteral("Allocate Texture..."));
        ASSERT_NE(allocate, nullptr);
        EXPECT_TRUE(allocate->isEnabled()) << "the box cannot be given a texture";
    }

    // ---- the user's acts ----

    // Picks the type in the pane's title bar type list, as a user does.
    void retypePane(LTDocumentEditor *pane, int type)
    {
        ASSERT_NE(pane, nullptr);
        QComboBox *types = pane->titleBar()->comboBox();
        ASSERT_NE(types, nullptr);
        ASSERT_GT(types->count(), type);
        types->setCurrentIndex(type);
        emit types->activated(type);
        runPendingEvents();
    }

    // Clicks the dock's left tool bar button of the action of that text.
    void pickDockTool(const QString &text)
    {
        auto *bar = window->uvPaintDock
            ? window->uvPaintDock->findChild<QToolBar *>(QStringLiteral("leftToolBar"))
            : nullptr;
        ASSERT_NE(bar, nullptr) << "the dock has no left tool bar";
        QAction *found = nullptr;
        QStringList texts;
        for (QAction *action : bar->actions()) {
            texts.append(action->text());
            if (action->text() == text)
                found = action;
        }
        ASSERT_NE(found, nullptr) << "the dock's left bar offers no " << text.toStdString() << ": "
                                  << texts.join(", ").toStdString();
        auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(found));
        ASSERT_NE(button, nullptr);
        button->click();
        runPendingEvents();
    }

    // Clicks the front square of the texture view's colour swatches (the upper left one, as the
    // reset icon shows it) and picks colour in the colour dialog; that square then shows it.
    void chooseForegroundColour(const QColor &colour)
    {
        OVTextureView *view = textureView();
        ASSERT_NE(view, nullptr);
        auto *swatches = view->findChild<ToolGlobalSettingsUi *>();
        ASSERT_NE(swatches, nullptr) << "the texture view's bar shows no colours";
        RecordingPrompts answers;
        answers.answerFor = [colour](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            auto *dialog = qobject_cast<QColorDialog *>(prompt.dialog);
            if (prompt.kind != OVPrompt::Dialog || !dialog)
                return reply;
            dialog->setCurrentColor(colour);
            reply.dialogResult = QDialog::Accepted;
            return reply;
        };
        // Where a user clicks: inside the upper left corner of the two squares.
        const QRect squares = swatches->foregroundRect().united(swatches->backgroundRect());
        const QPoint centre = squares.topLeft() + QPoint(3, 3);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(centre), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(swatches, &press);
        QCoreApplication::sendEvent(swatches, &release);
        runPendingEvents();
        ASSERT_EQ(answers.asked.size(), 1) << "the swatch asked for no colour";
        swatches->repaint();
        EXPECT_EQ(swatches->grab().toImage().pixelColor(centre).rgb(), colour.rgb())
            << "the square clicked does not show the colour picked";
    }

    // A left-button drag over the texture view's canvas between two texture pixels, in steps.
    void dragOnCanvas(const QPoint &from, const QPoint &to)
    {
        InnerPaintCanvas *surface = canvas();
        ASSERT_NE(surface, nullptr) << "the texture view has no canvas";
        ASSERT_TRUE(surface->isVisible());
        const double factor = surface->scaleFactor();
        // The middle of a texture pixel in the canvas' own coordinates.
        const auto local
            = [factor](const QPointF &pixel) { return (pixel + QPointF(0.5, 0.5)) * factor; };
        const auto send = [surface](QEvent::Type kind, const QPointF &at, Qt::MouseButtons held) {
            const Qt::MouseButton button
                = kind == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(
                kind, at, surface->mapToGlobal(at.toPoint()), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(surface, &event);
        };
        // The pointer comes to the first pixel, presses, moves in steps and lets go.
        send(QEvent::MouseMove, local(from), Qt::NoButton);
        send(QEvent::MouseButtonPress, local(from), Qt::LeftButton);
        const int steps = 24;
        for (int i = 1; i <= steps; ++i) {
            const QPointF at = QPointF(from) + (QPointF(to) - QPointF(from)) * (double(i) / steps);
            send(QEvent::MouseMove, local(at), Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, local(to), Qt::NoButton);
        runPendingEvents();
    }

    // ---- the render window ----

    // A still of RenderSize at the lowest quality through the render window, from its history.
    QImage renderStill()
    {
        if (!renderWindow())
            EXPECT_TRUE(chooseFromMenu(window->ui.menuProject, window->ui.actionRender));
        OVRenderDialog *dialog = renderWindow();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return QImage();
        setUpNextRender(RenderSize, PreviewQuality);
        QTreeWidget *stills = dialog->form()->treeWidget;
        const int before = stills->topLevelItemCount();
        dialog->renderButton->click();
        EXPECT_TRUE(waitForEmptyQueue()) << "the still did not end";
        EXPECT_EQ(stills->topLevelItemCount(), before + 1);
        const QImage still = lastStill();
        EXPECT_EQ(still.size(), RenderSize);
        return still;
    }

    // ---- pictures ----

    // The folder for pictures, or empty when none is asked for.
    static QString pictureFolder() { return qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR"); }

    // The window with the frames of its scene views laid over it, saved as PNG under name.
    void storeWindowPicture(const QString &name)
    {
        const QString folder = pictureFolder();
        if (folder.isEmpty())
            return;
        const QImage picture = windowPicture(*window);
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(picture.save(QDir(folder).filePath(name), "PNG"));
    }
    void storePicture(const QImage &image, const QString &name)
    {
        const QString folder = pictureFolder();
        if (folder.isEmpty())
            return;
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(image.save(QDir(folder).filePath(name), "PNG"));
    }

    // What the views showed before the paint (the perspective pane in smooth shading and with
    // Texture Preview).
    QImage paneShaded;
    QImage paneBefore;
    QImage renderBefore;
    // The texture's paint document, and the history before the stroke and before the deletion.
    int documentId = -1;
    int beforeStroke = 0;
    int beforeSelection = 0;
    int beforeDeletion = 0;
};

std::string stepsName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "UndoRedoInterleaved" : "Straight";
}

INSTANTIATE_TEST_SUITE_P(Journeys, UvPaintJourney, ::testing::Bool(), stepsName);

TEST_P(UvPaintJourney, BoxUvMappedTextureAllocatedPaintedRenderedSavedOpenedAndRemoved)
{
    const QString saved = files.filePath(QStringLiteral("painted.ovg"));
    QImage still;
    // The image node's name as the texture view lists it.
    QString textureName;

    // The painted texture is the box's texture's document, in the editor and as the image
    // node's bitmap (what the views and renders show).
    const auto expectPaintedEverywhere = [&] {
        LTOVNodes::NodeImage *node = imageNode();
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->uvPainter(), nullptr);
        EXPECT_EQ(node->uvPainter()->documentId(), documentId);
        EXPECT_EQ(paintTool()->currentDocumentId(), documentId);
        expectPaintedTexture(
            paintTool()->merged(documentId).convertToFormat(QImage::Format_ARGB32));
        expectPaintedTexture(node->getImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(dockPage(), QStringLiteral("painttools"));
    };

    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(QStringLiteral("a box")); },
                [&] { ASSERT_NE(box(), nullptr); }},
            {QStringLiteral("click the box"), [&] { clickOn(box()); },
                [&] { EXPECT_EQ(window->core->selectedObject(), box()); }},
            {QStringLiteral("Object > Make Editable"),
                [&] { ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionMakeEditable)); },
                [&] {
                    ASSERT_NE(editorNode(), nullptr);
                    EXPECT_TRUE(imageNodes().isEmpty());
                }},
            {QStringLiteral("UV Mapping from the left tool bar"),
                [&] {
                    QAction *mapping = leftToolBarAction(QStringLiteral("UV Mapping"));
                    ASSERT_NE(mapping, nullptr) << "the left tool bar offers no UV Mapping";
                    trigger(mapping);
                },
                [&] {
                    QUndoStack *stack = window->core->undoStack();
                    ASSERT_GT(historyIndex(), 0);
                    EXPECT_EQ(stack->text(historyIndex() - 1), QStringLiteral("UV Mapping"));
                    EXPECT_NE(editorNode(), nullptr);
                    // The mapped box's material is fed by an image texture node.
                    EXPECT_EQ(imageNodes().size(), 1);
                }},
            {QStringLiteral("the right pane becomes UV Paint, the side panel shows UV Paint"),
                [&] {
                    const QList<LTDocumentEditor *> panes = window->documentEditors();
                    ASSERT_EQ(panes.size(), DefaultWorkspacePanes);
                    retypePane(panes.last(), OVDocument::UvPaint);
                    chooseSidePanel(QStringLiteral("UV Paint"));
                },
                [&] {
                    ASSERT_NE(textureView(), nullptr);
                    EXPECT_TRUE(textureView()->isVisible());
                    EXPECT_NE(perspectiveView(), nullptr) << "the perspective pane is gone";
                    ASSERT_NE(window->uvPaintDock, nullptr);
                    EXPECT_TRUE(window->uvPaintDock->isVisible());
                }},
            // Away from the box and back: an object with a mesh editor and no allocated texture.
            {QStringLiteral("select nothing, then the box again"),
                [&] {
                    clickAt(50.0f, 50.0f);
                    ASSERT_EQ(window->core->selectedObject(), nullptr);
                    settle();
                    EXPECT_TRUE(comboTexts().isEmpty());
                    clickOn(box());
                },
                [&] {
                    ASSERT_EQ(window->core->selectedObject(), box());
                    expectDockOffersAllocation();
                    // The mapping gave the box an image node whose texture is not allocated
                    // yet: the texture view lists it by the node's name.
                    QStringList names;
                    for (LTOVNodes::NodeImage *node : imageNodes())
                        names.append(node->name());
                    EXPECT_EQ(comboTexts(), names);
                }},
            // The perspective pane shows the scene camera's view: zoomed on the box, the
            // render shows it as large. Texture Preview draws the objects with their textures.
            {QStringLiteral("Texture Preview and Zoom Selected in the perspective pane"),
                [&] {
                    LTDocumentEditor *pane = paneOfType(OVDocument::Camera);
                    ASSERT_NE(pane, nullptr);
                    auto *document = qobject_cast<OVDocument *>(pane->document());
                    ASSERT_NE(document, nullptr);
                    document->zoomSelectedButton()->click();
                    // Zoom Selected frames the box's middle: the wheel turned back a few notches
                    // brings its near corners into the view.
                    OVSceneView *view = perspectiveView();
                    ASSERT_NE(view, nullptr);
                    for (int notch = 0; notch < WheelNotchesOut; ++notch) {
                        const QPointF middle(view->width() / 2.0, view->height() / 2.0);
                        QWheelEvent wheel(middle, view->mapToGlobal(middle.toPoint()), QPoint(),
                            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                            false);
                        QCoreApplication::sendEvent(view, &wheel);
                    }
                    document->smoothShadedColorButton()->click();
                    runPendingEvents();
                    paneShaded = perspectiveFrame();
                    document->texturePreviewButton()->click();
                    ASSERT_TRUE(document->texturePreviewButton()->isChecked());
                    runPendingEvents();
                },
                [&] {
                    paneBefore = perspectiveFrame();
                    ASSERT_FALSE(paneBefore.isNull());
                    // The box has no texture yet: Texture Preview shows it in its material's
                    // colour where smooth shading shows it, standing out of the scene around
                    // it as it does there.
                    ASSERT_EQ(paneShaded.size(), paneBefore.size());
                    const std::vector<bool> boxPixels = centreObjectMask(paneShaded);
                    EXPECT_GT(std::count(boxPixels.begin(), boxPixels.end(), true),
                        paneShaded.width() * paneShaded.height() / 10)
                        << "the zoomed box does not fill the view";
                    EXPECT_GT(contrastOfMask(paneShaded, boxPixels), 20);
                    EXPECT_GT(contrastOfMask(paneBefore, boxPixels), 20)
                        << "Texture Preview does not show the untextured box";
                    renderBefore = renderStill();
                }},
            {QStringLiteral("Allocate Texture... on the dock, answered 256 x 256"),
                [&] {
                    QAbstractButton *allocate
                        = allocationButton(QStringLiteral("Allocate Texture..."));
                    ASSERT_NE(allocate, nullptr);
                    RecordingPrompts answers;
                    answers.answerFor = [](const OVPrompt &prompt) {
                        return textureAllocation(prompt, TextureSize);
                    };
                    allocate->click();
                    runPendingEvents();
                    ASSERT_EQ(answers.asked.size(), 1);
                },
                [&] {
                    EXPECT_EQ(window->core->undoStack()->text(historyIndex() - 1),
                        QStringLiteral("Allocate Texture"));
                    LTOVNodes::NodeImage *node = imageNode();
                    ASSERT_NE(node, nullptr);
                    ASSERT_NE(node->uvPainter(), nullptr);
                    documentId = node->uvPainter()->documentId();
                    EXPECT_EQ(paintTool()->currentDocumentId(), documentId);
                    EXPECT_TRUE(paintTool()->isAllocated(documentId));
                    EXPECT_EQ(paintTool()->merged(documentId).size(), TextureSize);
                    EXPECT_EQ(dockPage(), QStringLiteral("painttools"));
                    textureName = node->name();
                    EXPECT_FALSE(textureName.isEmpty());
                    EXPECT_EQ(comboTexts(), QStringList {textureName});
                    ASSERT_NE(deleteButton(), nullptr);
                    EXPECT_TRUE(deleteButton()->isEnabled());
                    // The box's UV layout lies over the texture: its six faces.
                    const QVector<kh_vector::Graph> layout = paintTool()->atlas(documentId);
                    int paths = 0;
                    for (const kh_vector::Graph &graph : layout)
                        paths += graph.pathes().size();
                    EXPECT_EQ(paths, 6) << "the texture view shows no UV layout of the box";
                    ASSERT_NE(canvas(), nullptr);
                    EXPECT_EQ(canvas()->documentSize(), TextureSize);
                }},
            {QStringLiteral("the brush in red, dragged down the canvas"),
                [&] {
                    beforeStroke = historyIndex();
                    pickDockTool(QStringLiteral("Brush Tool"));
                    ASSERT_EQ(paintTool()->currentToolUuid(), BrushTool::UUID);
                    chooseForegroundColour(Qt::red);
                    auto *colours = dynamic_cast<ToolGlobalSettings *>(
                        paintTool()->toolsMap().value(ToolGlobalSettings::UUID));
                    ASSERT_NE(colours, nullptr);
                    ASSERT_EQ(colours->foregroundColor(), QColor(Qt::red));
                    dragOnCanvas(QPoint(StrokeX, StrokeTop), QPoint(StrokeX, StrokeBottom));
                },
                [&] {
                    // The stroke is one step of the scene's history.
                    EXPECT_EQ(historyIndex(), beforeStroke + 1);
                    expectPaintedEverywhere();
                    EXPECT_GT(newlyReddishPixels(perspectiveFrame(), paneBefore), PaneRed)
                        << "the perspective pane shows no red on the box";
                }},
            {QStringLiteral("render 160 x 120"), [&] { still = renderStill(); },
                [&] {
                    EXPECT_GT(newlyReddishPixels(still, renderBefore), RenderRed)
                        << "the render shows no red on the box";
                    storePicture(still, QStringLiteral("uv_paint_render.png"));
                    storeWindowPicture(QStringLiteral("uv_paint.png"));
                }},
            {QStringLiteral("Edit > Undo the stroke"), [&] { trigger(window->undoAction); },
                [&] {
                    EXPECT_EQ(historyIndex(), beforeStroke);
                    ASSERT_NE(imageNode(), nullptr);
                    expectUnpaintedTexture(
                        paintTool()->merged(documentId).convertToFormat(QImage::Format_ARGB32));
                    expectUnpaintedTexture(
                        imageNode()->getImage().convertToFormat(QImage::Format_ARGB32));
                    EXPECT_EQ(dockPage(), QStringLiteral("painttools"));
                    EXPECT_LT(newlyReddishPixels(perspectiveFrame(), paneBefore), PaneRedTrace);
                    EXPECT_LT(newlyReddishPixels(renderStill(), renderBefore), RenderRedTrace);
                }},
            {QStringLiteral("Edit > Redo the stroke"), [&] { trigger(window->redoAction); },
                [&] { expectPaintedEverywhere(); }},
            {QStringLiteral("the rectangular selection dragged over the canvas"),
                [&] {
                    beforeSelection = historyIndex();
                    pickDockTool(QStringLiteral("Rectangular Selection"));
                    dragOnCanvas(QPoint(40, 40), QPoint(120, 120));
                },
                [&] {
                    EXPECT_EQ(historyIndex(), beforeSelection + 1);
                    EXPECT_EQ(window->core->undoStack()->text(historyIndex() - 1),
                        QStringLiteral("Selection changed"));
                }},
            // A click inside the selection moves nothing: the history stays as it was.
            {QStringLiteral("a click inside the selection"),
                [&] {
                    beforeSelection = historyIndex();
                    dragOnCanvas(QPoint(80, 80), QPoint(80, 80));
                },
                [&] {
                    EXPECT_EQ(historyIndex(), beforeSelection);
                    EXPECT_EQ(window->core->undoStack()->text(historyIndex() - 1),
                        QStringLiteral("Selection changed"));
                    expectPaintedEverywhere();
                }},
            {QStringLiteral("File > Save As, File > New, File > Open"),
                [&] {
                    prompts->chooseFile(saved);
                    trigger(window->ui.actionSaveAs);
                    ASSERT_TRUE(QFileInfo::exists(saved));
                    trigger(window->ui.actionNew);
                    ASSERT_EQ(box(), nullptr);
                    prompts->chooseFile(saved);
                    trigger(window->ui.actionOpen);
                    ASSERT_NE(box(), nullptr);
                    clickOn(box());
                },
                [&] {
                    EXPECT_EQ(window->core->selectedObject(), box());
                    // The stored paint state brings the document back under its id.
                    expectPaintedEverywhere();
                    EXPECT_EQ(comboTexts(), QStringList {textureName});
                    EXPECT_GT(newlyReddishPixels(perspectiveFrame(), paneBefore), PaneRed);
                    EXPECT_GT(newlyReddishPixels(renderStill(), renderBefore), RenderRed);
                }},
            {QStringLiteral("delete the only texture from the texture view"),
                [&] {
                    ASSERT_NE(deleteButton(), nullptr);
                    ASSERT_TRUE(deleteButton()->isEnabled());
                    beforeDeletion = historyIndex();
                    deleteButton()->click();
                    runPendingEvents();
                },
                [&] {
                    EXPECT_EQ(historyIndex(), beforeDeletion + 1);
                    EXPECT_EQ(window->core->undoStack()->text(historyIndex() - 1),
                        QStringLiteral("Remove Texture"));
                    EXPECT_TRUE(imageNodes().isEmpty());
                    EXPECT_NE(editorNode(), nullptr);
                    EXPECT_TRUE(comboTexts().isEmpty());
                    expectDockOffersAllocation();
                    EXPECT_LT(newlyReddishPixels(perspectiveFrame(), paneBefore), PaneRedTrace);
                }},
        },
        interleaved());
}

} // namespace
