// Editing a texture in the UV paint dock as a user does, in the main window: a cube made editable
// is given a texture through the dock's "Load Texture..." (a small picture of distinct pixels),
// which opens the UV Paint pane with its canvas. Then the editor's clipboard commands: a
// rectangle cut from the canvas's context menu and pasted back in place through the dock's Edit
// menu, the canvas's context menu or Ctrl+Shift+V over the canvas gives the picture back bit for
// bit, each one step named after it; the pastes are enabled exactly while the clipboard holds a
// picture, and a picture from another program pastes into a new layer with Ctrl+V over the canvas
// (not into the scene). A click with a selection tool leaves no step, and every entry of the dock's
// filter menus opens its dialog or applies its filter, each step named after what it did. After
// strokes, filters, a selection and each side panel shown, the window rests.

#include "editablecubewindowtest.h"
#include "idlewatch.h"
#include "recordingprompts.h"

#include "ovtextureview.h"
#include "ovuvpaintdock.h"

#include "base/khselection.h"
#include "brush/brushtool.h"
#include "canvas/innerpaintcanvas.h"
#include "brush/brushtool.h"
#include "brush/erasertool.h"
#include "brush/pentool.h"
#include "canvas/paintcanvas.h"
#include "document/document.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "effects/zeffilterrenderer.h"
#include "effects/zeffiltertool.h"
#include "options/gradientbuilderwidget.h"
#include "painttool.h"
#include "selection/magicwand.h"
#include "selection/pasteresolvertool.h"
#include "selection/selectionmimedata.h"
#include "vector/selectionitem.h"
#include "selection/selectiontool.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selectorkinds.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>

namespace {

// The loaded texture: 40 x 30, every pixel a colour of its own, a band of half-transparent ones
// (rows 20 to 24) so that a pixel a paste rounds shows.
const QSize TextureSize(40, 30);

QImage texturePicture()
{
    QImage picture(TextureSize, QImage::Format_ARGB32);
    for (int y = 0; y < TextureSize.height(); ++y) {
        for (int x = 0; x < TextureSize.width(); ++x) {
            const int alpha = (y >= 20 && y < 25) ? 128 : 255;
            picture.setPixel(x, y, qRgba(x * 6, y * 8, (x * 7 + y * 3) % 256, alpha));
        }
    }
    return picture;
}

// The rectangle cut and pasted back: inside the texture, across the half-transparent band.
const QRectF CutArea(5, 12, 20, 14);

class UvPaintEditing : public EditableCubeWindowTest
{
protected:
    void SetUp() override
    {
        EditableCubeWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The window's clipboard stays as it was for the next case.
        if (const QMimeData *held = QGuiApplication::clipboard()->mimeData()) {
            for (const QString &format : held->formats())
                savedClipboard.setData(format, held->data(format));
        }
        window->resize(1200, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        runPendingEvents();
        ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
        window->ui.actionMakeEditable->trigger();
        runPendingEvents();
        ASSERT_NE(editorNode(), nullptr);
        chooseSidePanel(QStringLiteral("UV Paint"));
        ASSERT_EQ(window->currentSettingsPanel, window->uvPaintDock);

        ASSERT_TRUE(folder.isValid());
        texturePath = folder.filePath(QStringLiteral("texture.png"));
        ASSERT_TRUE(texturePicture().save(texturePath, "PNG"));
        QAbstractButton *load = allocationButton(QStringLiteral("Load Texture..."));
        ASSERT_NE(load, nullptr);
        ASSERT_TRUE(load->isEnabled());
        {
            RecordingPrompts answers;
            answers.answerFor = [this](const OVPrompt &prompt) {
                OVPromptAnswer reply;
                if (prompt.kind == OVPrompt::OpenFile)
                    reply.text = texturePath;
                return reply;
            };
            load->click();
            runPendingEvents();
            ASSERT_EQ(answers.asked.size(), 1);
        }
        ASSERT_EQ(dockPage(), QStringLiteral("painttools"));
        documentId = paint()->currentDocumentId();
        ASSERT_GE(documentId, 0);
        ASSERT_EQ(paint()->merged(documentId).size(), TextureSize);
        ASSERT_FALSE(window->uvPaintPool.isEmpty()) << "no UV Paint pane shows the texture";
        view = qobject_cast<OVTextureView *>(window->uvPaintPool.last());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->canvas(), nullptr);
        surface = view->canvas()->canvas();
        ASSERT_NE(surface, nullptr);
        runPendingEvents();
        ASSERT_TRUE(surface->isVisible());
        original = layerPicture();
        ASSERT_EQ(original.size(), TextureSize);
    }

    void TearDown() override
    {
        auto *restored = new QMimeData;
        for (const QString &format : savedClipboard.formats())
            restored->setData(format, savedClipboard.data(format));
        QGuiApplication::clipboard()->setMimeData(restored);
        EditableCubeWindowTest::TearDown();
    }

    PaintTool *paint() const { return core->paintTool(); }
    QUndoStack *history() const { return core->undoStack(); }
    KHDocument *document() const { return paint()->layerManager()->currentDocument(); }
    // The texture's first layer as the document keeps it.
    QImage layerPicture() const
    {
        KHDocument *current = document();
        return current && current->layersCount() > 0 ? current->layerGroup(0)->toImage()
                                                     : QImage();
    }
    SelectionTool *selectionTool() const
    {
        return qobject_cast<SelectionTool *>(paint()->toolsMap().value(SelectionTool::UUID));
    }
    PasteResolverTool *pasteTool() const
    {
        return qobject_cast<PasteResolverTool *>(
            paint()->toolsMap().value(PasteResolverTool::UUID));
    }
    QString dockPage() const
    {
        auto *pages
            = window->uvPaintDock->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
    }
    QAbstractButton *allocationButton(const QString &text) const
    {
        auto *page = window->uvPaintDock->findChild<QWidget *>(QStringLiteral("notexture"));
        for (QAbstractButton *button :
            page ? page->findChildren<QAbstractButton *>() : QList<QAbstractButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    // The tool's action on the dock's left bar, triggered as a click on the bar does.
    void pickTool(const QString &uuid)
    {
        Tool *tool = paint()->toolsMap().value(uuid);
        ASSERT_NE(tool, nullptr);
        const QList<QAction *> shown = window->uvPaintDock->leftToolBar()->actions();
        for (const auto &entry : tool->toolActions()) {
            if (entry.second && shown.contains(entry.second)) {
                entry.second->trigger();
                runPendingEvents();
                return;
            }
        }
        FAIL() << "the dock's left bar offers no " << tool->toolName().toStdString();
    }
    // The entry of that text in the dock's menu of that title; null when there is none.
    QAction *dockMenuEntry(const QString &menuTitle, const QString &text) const
    {
        for (QMenu *menu : window->uvPaintDock->menus()) {
            if (menu->title() != menuTitle)
                continue;
            for (QAction *action : menu->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
    // A right click on the canvas, choosing the entry of that text from its context menu; the
    // texts the menu offered, enabled ones only.
    QStringList chooseFromContextMenu(const QString &text)
    {
        QStringList offered;
        RecordingPrompts answers;
        answers.answerFor = [&](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            if (prompt.kind != OVPrompt::Menu || !prompt.menu)
                return reply;
            for (QAction *action : prompt.menu->actions()) {
                if (!action->isSeparator() && action->isEnabled())
                    offered.append(action->text());
            }
            if (offered.contains(text))
                reply.text = text;
            return reply;
        };
        QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
        runPendingEvents();
        EXPECT_EQ(answers.asked.size(), 1) << "the canvas showed no context menu";
        return offered;
    }
    void keyOnCanvas(int key, Qt::KeyboardModifiers modifiers)
    {
        surface->setFocus();
        QTest::keyClick(surface, Qt::Key(key), modifiers);
        runPendingEvents();
    }
    // The rectangle selected with the rectangle tool from the dock's bar.
    void selectCutArea()
    {
        pickTool(RectSelector::UUID);
        Selector *rectangle = selectionTool()->selectors().value(RectSelector::UUID);
        ASSERT_NE(rectangle, nullptr);
        QPainterPath path;
        path.addRect(CutArea);
        rectangle->changeSelection(KHSelection(path, 1.0), 1);
        runPendingEvents();
        ASSERT_TRUE(selectionTool()->currentSelection().isValid());
    }
    // A stroke of the current tool over the canvas.
    void stroke()
    {
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        for (int x = 10; x <= 30; x += 4)
            QTest::mouseMove(surface, QPoint(x, 8 + x / 4));
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
        runPendingEvents();
    }
    // The names of the steps done since the history stood at index (undone ones left out).
    QStringList stepsFrom(int index) const
    {
        QStringList texts;
        for (int i = index; i < history()->index(); ++i)
            texts.append(history()->text(i));
        return texts;
    }

    QMimeData savedClipboard;
    QTemporaryDir folder;
    QString texturePath;
    int documentId = -1;
    OVTextureView *view = nullptr;
    InnerPaintCanvas *surface = nullptr;
    QImage original;
};

// The pixels of the cut area are gone (transparent), every other pixel is as it was.
void expectCutOut(const QImage &picture, const QImage &original)
{
    ASSERT_EQ(picture.size(), original.size());
    const QRect area = CutArea.toAlignedRect();
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool inside = area.contains(x, y);
            if (inside ? qAlpha(picture.pixel(x, y)) != 0 : picture.pixel(x, y) != original.pixel(x, y))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

// Cut from the canvas's context menu, then paste in place through each of the three roads, then
// another tool taken from the bar applies the pasted pixels: the picture is back bit for bit. The
// cut is one step "Cut", the paste one step "Paste"; undoing the paste shows the cut picture.
TEST_F(UvPaintEditing, CutThenPasteInPlaceGivesThePictureBackBitForBit)
{
    struct Road
    {
        const char *name;
        std::function<void()> paste;
    };
    const Road roads[] = {
        {"Edit > Paste in Current Layer of the dock",
            [&] {
                QAction *entry
                    = dockMenuEntry(QStringLiteral("Edit"), QStringLiteral("Paste in Current Layer"));
                ASSERT_NE(entry, nullptr);
                ASSERT_TRUE(entry->isEnabled());
                entry->trigger();
                runPendingEvents();
            }},
        {"Paste in Current Layer of the canvas's context menu",
            [&] {
                const QStringList offered
                    = chooseFromContextMenu(QStringLiteral("Paste in Current Layer"));
                EXPECT_TRUE(offered.contains(QStringLiteral("Paste in Current Layer")))
                    << offered.join(", ").toStdString();
            }},
        {"Ctrl+Shift+V over the canvas",
            [&] { keyOnCanvas(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        selectCutArea();
        int before = history()->index();
        const QStringList offered = chooseFromContextMenu(QStringLiteral("Cut"));
        ASSERT_TRUE(offered.contains(QStringLiteral("Cut"))) << offered.join(", ").toStdString();
        EXPECT_EQ(stepsFrom(before), QStringList {QStringLiteral("Cut")});
        const QImage cut = layerPicture();
        expectCutOut(cut, original);
        ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());

        before = history()->index();
        road.paste();
        EXPECT_EQ(document()->layersCount(), 1) << "a paste in place made a layer";
        EXPECT_EQ(selectionTool()->currentSelection().boundingRect(false), CutArea);
        EXPECT_FALSE(selectionTool()->settings()->selectionContent().isNull())
            << "nothing floats to be moved";
        pickTool(BrushTool::UUID);
        EXPECT_EQ(stepsFrom(before), QStringList {QStringLiteral("Paste")});
        EXPECT_TRUE(layerPicture() == original) << "the paste did not give the picture back";

        history()->undo();
        runPendingEvents();
        EXPECT_TRUE(layerPicture() == cut);
        history()->redo();
        runPendingEvents();
        EXPECT_TRUE(layerPicture() == original);
    }
}

// Paste in New Layer and Paste in Current Layer, in the dock's Edit menu and in the canvas's
// context menu, are enabled exactly while the clipboard holds a picture: a copied selection, or
// the pixels alone as another program puts them there.
TEST_F(UvPaintEditing, PastesAreEnabledExactlyWhileTheClipboardHoldsAPicture)
{
    QImage pixels(6, 4, QImage::Format_ARGB32);
    pixels.fill(QColor(20, 40, 60));
    struct Case
    {
        const char *name;
        std::function<QMimeData *()> data;
        bool enabled;
    };
    const Case cases[] = {
        {"text", [] {
             auto *data = new QMimeData;
             data->setText(QStringLiteral("a wall"));
             return data;
         },
            false},
        {"nothing", [] { return new QMimeData; }, false},
        {"pixels of another program", [&] {
             auto *data = new QMimeData;
             data->setImageData(pixels);
             return data;
         },
            true},
        {"a copied selection", [&] {
             auto *data = new SelectionMimeData;
             data->setImageData(pixels);
             QPainterPath outline;
             outline.addRect(QRectF(1, 1, 6, 4));
             data->setPathData(outline);
             return static_cast<QMimeData *>(data);
         },
            true},
    };
    const QStringList pastes {
        QStringLiteral("Paste in New Layer"), QStringLiteral("Paste in Current Layer")};
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        QGuiApplication::clipboard()->setMimeData(entry.data());
        runPendingEvents();
        for (const QString &text : pastes) {
            QAction *action = dockMenuEntry(QStringLiteral("Edit"), text);
            ASSERT_NE(action, nullptr) << text.toStdString();
            EXPECT_EQ(action->isEnabled(), entry.enabled) << text.toStdString();
        }
        const QStringList offered = chooseFromContextMenu(QString());
        for (const QString &text : pastes)
            EXPECT_EQ(offered.contains(text), entry.enabled) << text.toStdString();
    }
}

// Pixels another program copied paste with Ctrl+V over the canvas into a new layer, centred and
// floating until applied; the scene's own paste (which would switch the side panel) is not run.
// Without a picture on the clipboard Ctrl+V over the canvas pastes nothing, the scene's objects
// neither.
TEST_F(UvPaintEditing, CtrlVOverTheCanvasPastesPixelsOfAnotherProgramIntoANewLayer)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
    runPendingEvents();
    int before = history()->index();
    keyOnCanvas(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(document()->layersCount(), 1);
    EXPECT_EQ(history()->index(), before);
    EXPECT_EQ(window->currentSettingsPanel, window->uvPaintDock)
        << "Ctrl+V reached the scene's paste";

    QImage pixels(10, 6, QImage::Format_ARGB32);
    pixels.fill(QColor(250, 10, 10));
    QGuiApplication::clipboard()->setImage(pixels);
    runPendingEvents();
    before = history()->index();
    keyOnCanvas(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->currentSettingsPanel, window->uvPaintDock)
        << "Ctrl+V reached the scene's paste";
    ASSERT_EQ(document()->layersCount(), 2);
    // Centred on (40 / 2, 30 / 2) = (20, 15) as QRect::moveCenter centres: left 20 - (10 - 1) / 2,
    // top 15 - (6 - 1) / 2.
    EXPECT_EQ(selectionTool()->currentSelection().boundingRect(false), QRectF(16, 13, 10, 6));
    pickTool(BrushTool::UUID);
    const QStringList steps = stepsFrom(before);
    ASSERT_EQ(steps.size(), 2) << steps.join(", ").toStdString();
    EXPECT_EQ(steps.last(), QStringLiteral("Paste"));
    EXPECT_EQ(paint()->merged(documentId).pixelColor(20, 15), QColor(250, 10, 10));
    EXPECT_EQ(paint()->merged(documentId).pixel(5, 5), original.pixel(5, 5));
}

// A click on the canvas with each selector of the bar leaves no step: Edit > Undo still undoes the
// step before. The magic wand's click selects a region, at most one step, named.
TEST_F(UvPaintEditing, AClickWithASelectionToolLeavesNoStep)
{
    const QString selectors[] = {RectSelector::UUID, EllipticSelector::UUID, FreeSelector::UUID};
    for (const QString &uuid : selectors) {
        SCOPED_TRACE(uuid.toStdString());
        pickTool(uuid);
        const int before = history()->index();
        const QString undoText = window->undoAction->text();
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
        runPendingEvents();
        EXPECT_EQ(stepsFrom(before), QStringList());
        EXPECT_EQ(window->undoAction->text(), undoText);
    }
    // The magic wand's click selects the region under it: a change, so one step, with its name.
    pickTool(MagicWand::UUID);
    const int before = history()->index();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    runPendingEvents();
    const QStringList steps = stepsFrom(before);
    EXPECT_LE(steps.size(), 1) << steps.join(", ").toStdString();
    EXPECT_NE(window->undoAction->text().trimmed(), QStringLiteral("Undo"));
    for (int i = 0; i < history()->count(); ++i)
        EXPECT_FALSE(history()->text(i).isEmpty()) << "step " << i << " has no name";
}

// A stroke over the canvas is one step named after the tool that painted it, not a plain
// "Drawing".
TEST_F(UvPaintEditing, AStrokeIsOneStepNamedAfterItsTool)
{
    const QString tools[] = {BrushTool::UUID, EraserTool::UUID, PenTool::UUID};
    for (const QString &uuid : tools) {
        SCOPED_TRACE(uuid.toStdString());
        pickTool(uuid);
        const QString name = paint()->toolsMap().value(uuid)->toolName();
        const int before = history()->index();
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        for (int x = 10; x <= 30; x += 4)
            QTest::mouseMove(surface, QPoint(x, 8 + x / 4));
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
        runPendingEvents();
        EXPECT_EQ(stepsFrom(before), QStringList {name});
    }
}

// Every entry of the dock's filter menus ("Adjustments", "Filters" and its groups) opens its dialog
// or applies its filter, as the filter browser does; what it applies (every dialog answered OK)
// is one step named after the entry. Each entry starts from the loaded picture again.
TEST_F(UvPaintEditing, EveryFilterMenuEntryActsAsOneStepNamedAfterIt)
{
    // The entries by text: the image-effect tool makes its filter entries anew when its lists
    // are read again (the list dialogs do), so an entry is looked up each time it is chosen.
    const auto filterEntries = [this] {
        QList<QAction *> entries;
        for (QMenu *menu : window->uvPaintDock->menus()) {
            if (menu->title() != QStringLiteral("Adjustments")
                && menu->title() != QStringLiteral("Filters"))
                continue;
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && !action->menu())
                    entries.append(action);
            }
        }
        for (QMenu *group : window->uvPaintDock->filterGroups()) {
            for (QAction *action : group->actions()) {
                if (!action->isSeparator())
                    entries.append(action);
            }
        }
        return entries;
    };
    QStringList texts;
    for (QAction *entry : filterEntries())
        texts.append(entry->text());
    ASSERT_GE(texts.size(), 6);
    EXPECT_TRUE(texts.contains(QStringLiteral("Soft Glow"))) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Levels..."))) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Box Blur..."))) << texts.join(", ").toStdString();
    auto *effects = qobject_cast<ZefFilterTool *>(paint()->toolsMap().value(ZefFilterTool::UUID));
    ASSERT_NE(effects, nullptr);

    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        QAction *entry = nullptr;
        for (QAction *action : filterEntries()) {
            if (action->text() == text)
                entry = action;
        }
        ASSERT_NE(entry, nullptr) << "the entry went from the menus";
        ASSERT_TRUE(entry->isEnabled());
        const int before = history()->index();
        int asked = 0;
        {
            RecordingPrompts answers;
            answers.answerFor = [&](const OVPrompt &prompt) {
                OVPromptAnswer reply;
                reply.button = QMessageBox::Ok;
                // A dialog of the filter, or the file prompt of a filter to load, opened.
                if (prompt.kind == OVPrompt::Dialog || prompt.kind == OVPrompt::OpenFile)
                    ++asked;
                if (prompt.kind == OVPrompt::Dialog)
                    reply.dialogResult = QDialog::Accepted;
                return reply;
            };
            entry->trigger();
            runPendingEvents();
            // The image-effect filters render on a thread of their own, then apply.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !effects->filterRenderer()->isRunning(); }, 30000));
            runPendingEvents();
            for (const OVPrompt &prompt : answers.asked)
                EXPECT_NE(prompt.kind, OVPrompt::Message) << prompt.text.toStdString();
        }
        const bool changed = layerPicture() != original;
        EXPECT_TRUE(asked > 0 || changed) << "the entry neither asked nor changed anything";
        QString named = text;
        named.remove(QLatin1Char('&'));
        if (named.endsWith(QStringLiteral("...")))
            named.chop(3);
        const QStringList steps = stepsFrom(before);
        if (changed)
            EXPECT_EQ(steps, QStringList {named});
        else
            EXPECT_TRUE(steps.isEmpty() || steps == QStringList {named})
                << steps.join(", ").toStdString();
        while (history()->index() > before)
            history()->undo();
        runPendingEvents();
        ASSERT_TRUE(layerPicture() == original);
    }
}

// After a stroke the window rests: the brush's falloff curve in the dock paints at most once in
// a still second (it repainted itself and its handles without end), and so does every other
// widget of the window, with no timer left waking it.
TEST_F(UvPaintEditing, AfterAStrokeTheFalloffCurveAndTheWindowRest)
{
    pickTool(BrushTool::UUID);
    stroke();
    IdleWatch idle;
    idle.watch(1000);
    const QList<GradientBuilderWidget *> curves
        = window->uvPaintDock->findChildren<GradientBuilderWidget *>();
    int shown = 0;
    for (GradientBuilderWidget *curve : curves) {
        if (!curve->isVisible())
            continue;
        ++shown;
        EXPECT_LE(idle.paintsWithin(curve), 1) << idle.report().toStdString();
    }
    EXPECT_GE(shown, 1) << "the dock shows no falloff curve";
    EXPECT_LE(idle.mostPaintsOfOneWidget(), 1) << idle.report().toStdString();
    EXPECT_LE(idle.mostWakeupsOfOneTimer(), 2) << idle.report().toStdString();
}

// The roads of a paint session, each followed by a still second in which the window paints at
// most once and hardly wakes: strokes, a filter with its dialog, an image-effect filter rendered
// on its thread, then every side panel of the selector bar shown in turn and the dock again.
TEST_F(UvPaintEditing, AfterEachRoadOfAPaintSessionTheWindowRests)
{
    auto *effects = qobject_cast<ZefFilterTool *>(paint()->toolsMap().value(ZefFilterTool::UUID));
    ASSERT_NE(effects, nullptr);
    const auto filterEntry = [this](const QString &text) -> QAction * {
        QList<QMenu *> menus = window->uvPaintDock->menus();
        menus.append(window->uvPaintDock->filterGroups());
        for (QMenu *menu : menus) {
            for (QAction *action : menu->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    };
    const auto applyFilter = [&](const QString &text) {
        QAction *entry = filterEntry(text);
        ASSERT_NE(entry, nullptr) << text.toStdString();
        RecordingPrompts answers;
        answers.answerFor = [](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            reply.button = QMessageBox::Ok;
            if (prompt.kind == OVPrompt::Dialog)
                reply.dialogResult = QDialog::Accepted;
            return reply;
        };
        entry->trigger();
        runPendingEvents();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !effects->filterRenderer()->isRunning(); }, 30000));
        runPendingEvents();
    };
    // A still second holds what the road left (a repaint, a deferred one, single shots); a
    // widget or timer that runs on counts more: the falloff curve thousands, the text tool's
    // commit check ten, an outline's timer without an outline five.
    const auto expectRest = [](const char *after) {
        SCOPED_TRACE(after);
        IdleWatch idle;
        idle.watch(1000);
        EXPECT_LE(idle.mostPaintsOfOneWidget(), 2) << idle.report().toStdString();
        EXPECT_LE(idle.mostWakeupsOfOneTimer(), 2) << idle.report().toStdString();
    };

    for (const QString &uuid : {BrushTool::UUID, EraserTool::UUID, PenTool::UUID}) {
        pickTool(uuid);
        stroke();
    }
    expectRest("three strokes");
    applyFilter(QStringLiteral("Box Blur..."));
    expectRest("Box Blur");
    applyFilter(QStringLiteral("Soft Glow"));
    expectRest("Soft Glow");
    for (QAbstractButton *button : window->settingsSelectorGroup->buttons()) {
        if (button->isHidden())
            continue;
        button->click();
        runPendingEvents();
        expectRest(qPrintable(button->text()));
    }
    chooseSidePanel(QStringLiteral("UV Paint"));
    expectRest("UV Paint again");

    // A selection's outline marches (a step every 200 ms): the canvas alone repaints, at that
    // pace; once the selection is removed the outline's timer rests too.
    selectCutArea();
    {
        IdleWatch idle;
        idle.watch(1000);
        const int steps = 1000 / SelectionItem::FlickingInterval + 1;
        EXPECT_LE(idle.mostPaintsOfOneWidget(), steps) << idle.report().toStdString();
        EXPECT_LE(idle.mostWakeupsOfOneTimer(), steps) << idle.report().toStdString();
        EXPECT_LE(idle.mostPaintsOfOneWidgetBeside(view), 1) << idle.report().toStdString();
    }
    const QStringList offered = chooseFromContextMenu(QStringLiteral("Remove Selection"));
    ASSERT_TRUE(offered.contains(QStringLiteral("Remove Selection")))
        << offered.join(", ").toStdString();
    ASSERT_FALSE(selectionTool()->currentSelection().isValid());
    expectRest("the selection removed");
}
