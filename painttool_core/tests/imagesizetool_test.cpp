// The image and canvas size tool on the raster tool rig over a real layer manager whose undo steps
// go to a stack of the test's own, with a recorder between the tool and the manager's canvas: the
// image and the canvas command each as one "Modify canvas" step followed by the resolution, what
// an equal size, Cancel and a size that cannot be made leave alone, the dialog filled afresh on
// every use, the tool's names and place words, and its row in the editor's table with the
// selection dropped after a change.

#include "document/documentpresets.h"
#include "facadestandins.h"
#include "transform/imagesizetool.h"
#include "transform/imagesizetoolgui.h"
#include "layerstestsupport.h"
#include "painttool.h"
#include "rastertoolrig.h"
#include "resourcestestsupport.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTransform>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Forwards to the manager's canvas and keeps every change, in order.
class RecordingCanvas final : public MutableCanvas
{
public:
    explicit RecordingCanvas(MutableCanvas *canvas)
        : m_canvas(canvas)
    { }

    void modifyCanvas(const QRect &rect, const QTransform &transform) override
    {
        calls << QStringLiteral("modify");
        rects << rect;
        transforms << transform;
        m_canvas->modifyCanvas(rect, transform);
    }
    QRect workingRect() const override { return m_canvas->workingRect(); }
    QRect documentRect() const override { return m_canvas->documentRect(); }
    int dpi() const override { return m_canvas->dpi(); }
    void setDpi(int dpi) override
    {
        calls << QStringLiteral("dpi %1").arg(dpi);
        m_canvas->setDpi(dpi);
    }

    QStringList calls;
    QList<QRect> rects;
    QList<QTransform> transforms;

private:
    MutableCanvas *m_canvas;
};

// What the user does in the size dialog, and what the dialog showed when it came up.
struct Shown
{
    QString title;
    QString message;
    QSize size;
    int resolution = 0;
    int anchor = -1;
    QString unit;
    bool anchorGrid = false;
};

// Answers the size dialog with a script of the user's steps; message boxes are answered OK.
class DialogScript : public OVPromptResponder
{
public:
    DialogScript() { m_previous = OVUserPrompts::setResponder(this); }
    ~DialogScript() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        reply.button = QMessageBox::Ok;
        auto *dialog = qobject_cast<ImageSizeToolGui *>(prompt.dialog);
        if (prompt.kind != OVPrompt::Dialog || !dialog)
            return reply;
        Shown seen;
        seen.title = dialog->windowTitle();
        seen.message = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
        seen.size = QSize(spin(*dialog, "sbWidth")->value(), spin(*dialog, "sbHeight")->value());
        seen.resolution = spin(*dialog, "sbResolution")->value();
        seen.anchor = dialog->anchor();
        seen.unit = dialog->findChild<QComboBox *>(QStringLiteral("units"))->currentText();
        seen.anchorGrid = !dialog->findChild<QGroupBox *>(QStringLiteral("alignBox"))->isHidden();
        shown.append(seen);
        reply.dialogResult = steps ? steps(*dialog) : QDialog::Rejected;
        return reply;
    }

    static QSpinBox *spin(ImageSizeToolGui &dialog, const char *name)
    {
        return dialog.findChild<QSpinBox *>(QString::fromLatin1(name));
    }
    static void enter(ImageSizeToolGui &dialog, const QSize &size, int resolution)
    {
        dialog.findChild<QCheckBox *>(QStringLiteral("cbProportional"))->setChecked(false);
        spin(dialog, "sbWidth")->setValue(size.width());
        spin(dialog, "sbHeight")->setValue(size.height());
        spin(dialog, "sbResolution")->setValue(resolution);
    }
    // OK as the user presses it: refused sizes keep the dialog open (result Rejected).
    static int pressOk(ImageSizeToolGui &dialog)
    {
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();
        return dialog.result();
    }

    std::function<int(ImageSizeToolGui &)> steps;
    QList<Shown> shown;

private:
    OVPromptResponder *m_previous = nullptr;
};

// An 800 x 600 document at 72 pixels per inch with two white layers (a layer's rectangle is
// where it has pixels; these cover the document), a red block at (0, 0, 100, 100) on the first
// and a blue one at (700, 500, 100, 100) on the second.
class SizeTool : public LayersFixture
{
public:
    void SetUp() override
    {
        LayersFixture::SetUp();
        document = makeDocument(1, QSize(800, 600), 2);
        document->setDpi(72);
        paint(document, 0, QRect(0, 0, 800, 600), Qt::white);
        paint(document, 1, QRect(0, 0, 800, 600), Qt::white);
        paint(document, 0, QRect(0, 0, 100, 100), Qt::red);
        paint(document, 1, QRect(700, 500, 100, 100), Qt::blue);
        canvas = std::make_unique<RecordingCanvas>(manager);
        rig = std::make_unique<RasterToolRig>(QSize(800, 600));
        rig->facade.setLayerManager(manager, canvas.get());
        tool = rig->createTool<ImageSizeTool>();
        cancels = std::make_unique<QSignalSpy>(tool, &ImageSizeTool::canselSelections);
        DocumentPresets::reload(folder.filePath(QStringLiteral("none.xml")));
    }
    void TearDown() override
    {
        cancels.reset();
        rig.reset();
        canvas.reset();
        LayersFixture::TearDown();
    }

    QImage layer(int position) const { return document->layerGroup(position)->toImage(); }

    ScopedResources resources;
    QTemporaryDir folder;
    KHDocument *document = nullptr;
    std::unique_ptr<RecordingCanvas> canvas;
    std::unique_ptr<RasterToolRig> rig;
    ImageSizeTool *tool = nullptr;
    std::unique_ptr<QSignalSpy> cancels;
    DialogScript script;
};

} // namespace

TEST_F(SizeTool, ImageSizeResamplesInOneStepThenSetsTheResolution)
{
    script.steps = [](ImageSizeToolGui &dialog) {
        DialogScript::enter(dialog, QSize(400, 300), 150);
        return DialogScript::pressOk(dialog);
    };
    tool->imageSizeAction()->trigger();

    ASSERT_EQ(script.shown.size(), 1);
    EXPECT_EQ(script.shown.first().title, QStringLiteral("Image Size..."));
    EXPECT_EQ(script.shown.first().message, QStringLiteral("Change current image size"));
    EXPECT_EQ(script.shown.first().size, QSize(800, 600));
    EXPECT_EQ(script.shown.first().resolution, 72);
    EXPECT_FALSE(script.shown.first().anchorGrid);

    EXPECT_EQ(canvas->calls, QStringList({"modify", "dpi 150"}));
    EXPECT_EQ(canvas->rects, QList<QRect>({QRect(0, 0, 800, 600)}));
    EXPECT_EQ(canvas->transforms, QList<QTransform>({QTransform::fromScale(0.5, 0.5)}));
    EXPECT_EQ(cancels->count(), 1);
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Modify canvas"));
    EXPECT_EQ(document->size(), QSize(400, 300));
    EXPECT_EQ(manager->dpi(), 150);
    // Both layers are resampled: the blocks are half as large, inside and away from their edges.
    EXPECT_EQ(pixel(layer(0), 25, 25), QColor(Qt::red));
    EXPECT_EQ(pixel(layer(0), 75, 75), QColor(Qt::white));
    EXPECT_EQ(pixel(layer(1), 375, 275), QColor(Qt::blue));
    EXPECT_FALSE(tool->isActive());
    EXPECT_NE(rig->facade.currentUuid(), ImageSizeTool::UUID);

    // The resolution is not part of the step: undo brings the old size back and keeps 150.
    stack.undo();
    EXPECT_EQ(document->size(), QSize(800, 600));
    EXPECT_EQ(manager->dpi(), 150);
    EXPECT_EQ(pixel(layer(0), 75, 75), QColor(Qt::red));
}

TEST_F(SizeTool, CanvasSizePlacesTheOldPictureByTheAnchor)
{
    struct Case
    {
        const char *what;
        int anchor;
        QSize size;
        QRect rect;
        // Where the old picture's top-left pixel (red) lands.
        QPoint red;
    };
    // Centre: 399 - 999 / 2 = -100 and 299 - 799 / 2 = -100, so the picture is 100 pixels in.
    const QList<Case> cases {
        {"centre, larger", 4, QSize(1000, 800), QRect(-100, -100, 1000, 800), QPoint(100, 100)},
        {"top left, larger", 0, QSize(1000, 800), QRect(0, 0, 1000, 800), QPoint(0, 0)},
        // Bottom right, smaller: the rectangle starts at (200, 200) and the red block is cut off.
        {"bottom right, smaller", 8, QSize(600, 400), QRect(200, 200, 600, 400), QPoint(-1, -1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->calls.clear();
        canvas->rects.clear();
        canvas->transforms.clear();
        script.steps = [&c](ImageSizeToolGui &dialog) {
            dialog.findChild<QToolButton *>(QStringLiteral("anchor%1").arg(c.anchor))->click();
            DialogScript::enter(dialog, c.size, 72);
            return DialogScript::pressOk(dialog);
        };
        tool->canvasSizeAction()->trigger();
        EXPECT_EQ(script.shown.last().title, QStringLiteral("Canvas Size..."));
        EXPECT_EQ(script.shown.last().message, QStringLiteral("Change current canvas size"));
        EXPECT_TRUE(script.shown.last().anchorGrid);
        EXPECT_EQ(canvas->calls, QStringList({"modify", "dpi 72"}));
        EXPECT_EQ(canvas->rects, QList<QRect>({c.rect}));
        EXPECT_EQ(canvas->transforms, QList<QTransform>({QTransform()}));
        EXPECT_EQ(document->size(), c.size);
        EXPECT_EQ(stack.count(), 1);
        if (c.red.x() >= 0) {
            EXPECT_EQ(pixel(layer(0), c.red.x(), c.red.y()), QColor(Qt::red));
            EXPECT_EQ(pixel(layer(0), c.red.x() + 99, c.red.y() + 99), QColor(Qt::red));
            // New canvas around the old picture is empty.
            if (c.red.x() > 0)
                EXPECT_EQ(pixel(layer(0), c.red.x() - 1, c.red.y()).alpha(), 0);
            EXPECT_EQ(pixel(layer(0), c.red.x() + 100, c.red.y()), QColor(Qt::white));
        } else {
            // The blue block of the bottom right corner stays in the corner.
            EXPECT_EQ(pixel(layer(1), 599, 399), QColor(Qt::blue));
            EXPECT_EQ(pixel(layer(1), 500, 300), QColor(Qt::blue));
            EXPECT_EQ(pixel(layer(1), 499, 300), QColor(Qt::white));
        }
        stack.undo();
        EXPECT_EQ(document->size(), QSize(800, 600));
        stack.clear();
    }
    EXPECT_EQ(cancels->count(), 3);
}

TEST_F(SizeTool, NothingChangesForAnEqualSizeCancelOrASizeThatCannotBeMade)
{
    struct Case
    {
        const char *what;
        std::function<int(ImageSizeToolGui &)> steps;
    };
    const QList<Case> cases {
        {"an equal pixel size with a new resolution",
            [](ImageSizeToolGui &dialog) {
                DialogScript::enter(dialog, QSize(800, 600), 300);
                return DialogScript::pressOk(dialog);
            }},
        {"Cancel",
            [](ImageSizeToolGui &dialog) {
                DialogScript::enter(dialog, QSize(400, 300), 150);
                dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                    ->button(QDialogButtonBox::Cancel)
                    ->click();
                return dialog.result();
            }},
        // OK refuses these, and the tool ignores them should they reach it anyway.
        {"a width of 0 handed on",
            [](ImageSizeToolGui &dialog) {
                DialogScript::enter(dialog, QSize(0, 300), 150);
                return int(QDialog::Accepted);
            }},
        {"20000 pixels handed on",
            [](ImageSizeToolGui &dialog) {
                DialogScript::enter(dialog, QSize(20000 / 1000, 3), 1000);
                dialog.findChild<QComboBox *>(QStringLiteral("units"))->setCurrentText("Inches");
                return int(QDialog::Accepted);
            }},
        {"a resolution of 0 handed on",
            [](ImageSizeToolGui &dialog) {
                DialogScript::enter(dialog, QSize(400, 300), 0);
                return int(QDialog::Accepted);
            }},
    };
    for (const Case &c : cases) {
        for (QAction *action : {tool->imageSizeAction(), tool->canvasSizeAction()}) {
            SCOPED_TRACE(c.what + std::string(" ") + action->text().toStdString());
            script.steps = c.steps;
            action->trigger();
            EXPECT_TRUE(canvas->calls.isEmpty());
            EXPECT_EQ(stack.count(), 0);
            EXPECT_EQ(document->size(), QSize(800, 600));
            EXPECT_EQ(manager->dpi(), 72);
            EXPECT_EQ(cancels->count(), 0);
            EXPECT_FALSE(tool->isActive());
        }
    }
}

TEST_F(SizeTool, InchesConvertAtTheResolutionAndTheScaleComesFromPixels)
{
    script.steps = [](ImageSizeToolGui &dialog) {
        DialogScript::enter(dialog, QSize(10, 6), 100);
        QComboBox *units = dialog.findChild<QComboBox *>(QStringLiteral("units"));
        units->setCurrentIndex(units->findText(QStringLiteral("Inches")));
        return DialogScript::pressOk(dialog);
    };
    tool->imageSizeAction()->trigger();
    // 10 x 100 = 1000 and 6 x 100 = 600 pixels: scale 1000 / 800 and 600 / 600.
    EXPECT_EQ(canvas->transforms, QList<QTransform>({QTransform::fromScale(1.25, 1.0)}));
    EXPECT_EQ(document->size(), QSize(1000, 600));
    EXPECT_EQ(manager->dpi(), 100);
}

TEST_F(SizeTool, EveryUseStartsFromTheDocumentWithTheAnchorAtTheCentre)
{
    script.steps = [](ImageSizeToolGui &dialog) {
        QComboBox *units = dialog.findChild<QComboBox *>(QStringLiteral("units"));
        units->setCurrentIndex(units->findText(QStringLiteral("Millimeters")));
        // 254 mm at 96 pixels per inch: 960 pixels; 127 mm: 480.
        DialogScript::enter(dialog, QSize(254, 127), 96);
        return DialogScript::pressOk(dialog);
    };
    tool->imageSizeAction()->trigger();
    EXPECT_EQ(document->size(), QSize(960, 480));
    // A use that moves the anchor and enters other numbers, then cancels.
    script.steps = [](ImageSizeToolGui &dialog) {
        dialog.findChild<QToolButton *>(QStringLiteral("anchor0"))->click();
        QComboBox *units = dialog.findChild<QComboBox *>(QStringLiteral("units"));
        units->setCurrentIndex(units->findText(QStringLiteral("Inches")));
        DialogScript::enter(dialog, QSize(3, 2), 300);
        return int(QDialog::Rejected);
    };
    tool->canvasSizeAction()->trigger();
    script.steps = nullptr;
    tool->canvasSizeAction()->trigger();
    tool->imageSizeAction()->trigger();
    ASSERT_EQ(script.shown.size(), 4);
    for (int use = 1; use < 4; ++use) {
        EXPECT_EQ(script.shown.at(use).size, QSize(960, 480)) << use;
        EXPECT_EQ(script.shown.at(use).resolution, 96) << use;
        EXPECT_EQ(script.shown.at(use).unit, QStringLiteral("Pixels")) << use;
    }
    EXPECT_EQ(script.shown.at(2).anchor, 4);
    EXPECT_EQ(script.shown.at(2).title, QStringLiteral("Canvas Size..."));
    EXPECT_EQ(script.shown.at(3).title, QStringLiteral("Image Size..."));
    EXPECT_EQ(tool->mode(), 0);
    EXPECT_EQ(stack.count(), 1);
}

TEST_F(SizeTool, WithoutADocumentTheDialogStartsEmptyAndNothingIsChanged)
{
    manager->deleteDocument(1);
    document = nullptr;
    script.steps = [](ImageSizeToolGui &dialog) {
        DialogScript::enter(dialog, QSize(100, 100), 72);
        return DialogScript::pressOk(dialog);
    };
    tool->imageSizeAction()->trigger();
    tool->canvasSizeAction()->trigger();
    ASSERT_EQ(script.shown.size(), 2);
    EXPECT_EQ(script.shown.first().size, QSize(0, 0));
    EXPECT_TRUE(canvas->calls.isEmpty());
    EXPECT_EQ(cancels->count(), 0);
}

TEST(ImageSizeToolNames, NamesActionsAndPlaceWords)
{
    RasterToolRig rig;
    auto *tool = rig.createTool<ImageSizeTool>();
    EXPECT_EQ(tool->toolName(), QStringLiteral("Image/Canvas Size"));
    EXPECT_TRUE(tool->toolIcon().isNull());
    EXPECT_EQ(tool->category(), QStringLiteral("Canvas modifiers"));
    EXPECT_EQ(tool->toolSettings(), nullptr);
    EXPECT_TRUE(tool->toolWidgets(0xffff).isEmpty());
    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).first, 64u);
    EXPECT_EQ(actions.at(0).second, tool->imageSizeAction());
    EXPECT_EQ(actions.at(1).first, 64u);
    EXPECT_EQ(actions.at(1).second, tool->canvasSizeAction());
    for (QAction *action : {tool->imageSizeAction(), tool->canvasSizeAction()}) {
        EXPECT_EQ(action->toolTip(), action->text());
        EXPECT_EQ(action->statusTip(), action->text());
    }
    EXPECT_EQ(tool->imageSizeAction()->text(), QStringLiteral("Image Size..."));
    EXPECT_EQ(tool->canvasSizeAction()->text(), QStringLiteral("Canvas Size..."));
    EXPECT_TRUE(rig.facade.listedTools.contains(tool));
}

namespace {

template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

} // namespace

TEST(ImageSizeToolInTheEditor, ItsRowMakesTheToolAndAChangeDropsTheSelection)
{
    PaintTool::ToolRow row;
    for (const PaintTool::ToolRow &candidate : PaintTool::toolRows()) {
        if (candidate.number == 33)
            row = candidate;
    }
    ASSERT_EQ(row.number, 33);
    PaintTool facade(nullptr, {{7, &make<SelectionStandIn>}, row});
    auto *tool = qobject_cast<ImageSizeTool *>(facade.toolsMap().value(PaintToolUuid::ImageSize));
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(facade.toolPlainList().contains(tool));
    auto *selection
        = qobject_cast<SelectionStandIn *>(facade.toolsMap().value(PaintToolUuid::Selection));
    ASSERT_NE(selection, nullptr);
    emit tool->canselSelections();
    EXPECT_EQ(selection->selectionCancels, 1);
}

namespace {

QStringList warnings;

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

} // namespace

TEST(ImageSizeToolInTheEditor, TheEditorsOwnTableConnectsItToTheSelectionTool)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&recordWarning);
    auto facade = std::make_unique<PaintTool>(nullptr);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("canselSelections")).isEmpty())
        << warnings.join('\n').toStdString();
    Tool *tool = facade->toolsMap().value(PaintToolUuid::ImageSize);
    Tool *selection = facade->toolsMap().value(PaintToolUuid::Selection);
    ASSERT_NE(qobject_cast<ImageSizeTool *>(tool), nullptr);
    ASSERT_NE(selection, nullptr);
    // Only an existing connection can be taken apart.
    EXPECT_TRUE(QObject::disconnect(
        tool, SIGNAL(canselSelections()), selection, SLOT(onSelectionCanceled())));
}

// A 40 x 30 document whose current layer has paint only on its left 21 columns: both commands
// start from the document's 40 x 30 and work on all of it, the painted part scaling or moving
// with the whole picture.
TEST_F(SizeTool, TheSizesAreTheDocumentsWhateverTheCurrentLayerHasPainted)
{
    // A second document, made current.
    KHDocument *document = makeDocument(2, QSize(40, 30), 2);
    ASSERT_EQ(manager->currentDocument(), document);
    document->setDpi(72);
    paint(document, 0, QRect(0, 0, 40, 30), Qt::white);
    paint(document, 1, QRect(0, 0, 21, 30), Qt::green);
    manager->setLayerChecked(2, 0, false);
    manager->setLayerChecked(2, 1, true);
    ASSERT_EQ(document->selectedLayer().index(), 1);
    ASSERT_EQ(manager->workingRect(), QRect(0, 0, 21, 30));
    ASSERT_EQ(document->rect(), QRect(0, 0, 40, 30));

    const auto layer = [document](int position) {
        return document->layerGroup(position)->toImage();
    };

    // Image Size to 80 x 60: twice the document, the green part twice as wide (42 columns).
    script.steps = [](ImageSizeToolGui &dialog) {
        DialogScript::enter(dialog, QSize(80, 60), 72);
        return DialogScript::pressOk(dialog);
    };
    tool->imageSizeAction()->trigger();
    ASSERT_EQ(script.shown.size(), 1);
    EXPECT_EQ(script.shown.last().size, QSize(40, 30));
    EXPECT_EQ(canvas->rects, QList<QRect>({QRect(0, 0, 40, 30)}));
    EXPECT_EQ(canvas->transforms, QList<QTransform>({QTransform::fromScale(2, 2)}));
    EXPECT_EQ(document->size(), QSize(80, 60));
    EXPECT_EQ(pixel(layer(1), 0, 0), QColor(Qt::green));
    EXPECT_EQ(pixel(layer(1), 40, 59), QColor(Qt::green));
    EXPECT_EQ(pixel(layer(1), 43, 30).alpha(), 0);
    EXPECT_EQ(pixel(layer(0), 79, 59), QColor(Qt::white));
    stack.undo();
    ASSERT_EQ(document->size(), QSize(40, 30));

    // Canvas Size to 60 x 50 about the centre: the whole picture 10 pixels in from each side.
    script.steps = [](ImageSizeToolGui &dialog) {
        dialog.findChild<QToolButton *>(QStringLiteral("anchor4"))->click();
        DialogScript::enter(dialog, QSize(60, 50), 72);
        return DialogScript::pressOk(dialog);
    };
    tool->canvasSizeAction()->trigger();
    ASSERT_EQ(script.shown.size(), 2);
    EXPECT_EQ(script.shown.last().size, QSize(40, 30));
    // 19 - 59 / 2 = -10 and 14 - 49 / 2 = -10.
    EXPECT_EQ(canvas->rects.last(), QRect(-10, -10, 60, 50));
    EXPECT_EQ(document->size(), QSize(60, 50));
    EXPECT_EQ(pixel(layer(1), 10, 10), QColor(Qt::green));
    EXPECT_EQ(pixel(layer(1), 30, 39), QColor(Qt::green));
    EXPECT_EQ(pixel(layer(1), 31, 10).alpha(), 0);
    EXPECT_EQ(pixel(layer(1), 9, 10).alpha(), 0);
    EXPECT_EQ(pixel(layer(0), 49, 39), QColor(Qt::white));
    EXPECT_EQ(pixel(layer(0), 50, 39).alpha(), 0);
}
