// The image-effect content the program ships, on a fresh storage that holds the starter library's
// projects and script nodes as the main window installs them: "Soft Glow" is the one filter and
// "Old Photo" the one effect, in the dialog and in the filter browser's groups; applying Soft
// Glow is one undo step named after it that brightens the picture; Old Photo greys, warms and
// frames it; the settings panel shows the project's crucial parameters and an edit refreshes the
// preview; the example project darkens the picture's corners through the Vignette script node.
// With OVALDRA_SCREENSHOT_DIR set, a picture of the filter dialog with its preview and settings
// panel is kept there as zef_filter_dialog.png.
#include "effects/zeffiltertool.h"

#include "chaintestsupport.h"
#include "filters/filtersbrowser.h"
#include "filters/filterspacktool.h"
#include "base/paintchain.h"
#include "document/undostack.h"
#include "effects/zeffilterdialog.h"
#include "zeftoolprompts.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltparamatom.h"
#include "ltparamcrucial.h"
#include "ltu_params.h"
#include "ltzn_nodegraph.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

const QString SoftGlowUuid = QStringLiteral("{5b0f3c2e-8a41-4d7e-9c16-2f7a9e4b1d01}");
const QString OldPhotoUuid = QStringLiteral("{7c2d9e41-3b58-4a6f-8e07-1d4c6b9a2f02}");

// The grey of the test picture and what Soft Glow makes of it away from the edges: the blur of a
// flat picture is the picture, Screen gives 1 − (1 − 100/255)² ≈ 0.631 (161), mixed 70 : 30 with
// the picture, 0.7 × 161 + 0.3 × 100 ≈ 143 (each step truncated).
constexpr int Grey = 100;
constexpr int GlowGrey = 143;

class ZefShippedProjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(storage.isValid());
        previousStorage = qgetenv("OVALDRA_STORAGE_DIR");
        qputenv("OVALDRA_STORAGE_DIR", storage.path().toLocal8Bit());
        // What the main window installs into a fresh storage root.
        copyFolder(QStringLiteral(ZEF_LIBRARY_DIR "/templates"), storage.filePath("templates"));
        copyFolder(QStringLiteral(ZEF_LIBRARY_DIR "/scripts"), storage.filePath("scripts"));
        surface.image.fill(qRgba(Grey, Grey, Grey, 255));
        chain.addTarget(&surface);
        // These cases check what the previews show, not how long they may take.
        ZefFilterTool::setDialogPreviewBudget(60000);
    }
    void TearDown() override
    {
        ZefFilterTool::setDialogPreviewBudget(ZefFilterTool::DialogPreviewBudgetMSec);
        UndoStack::instance()->setStack(nullptr);
        qputenv("OVALDRA_STORAGE_DIR", previousStorage);
    }

    void copyFolder(const QString &from, const QString &to)
    {
        ASSERT_TRUE(QDir().mkpath(to));
        const QStringList names = QDir(from).entryList(QDir::Files);
        ASSERT_FALSE(names.isEmpty()) << from.toStdString();
        for (const QString &name : names)
            ASSERT_TRUE(QFile::copy(from + '/' + name, to + '/' + name));
    }
    static QStringList listed(ZefFilterTool &tool)
    {
        QStringList texts;
        QTreeWidget *list = tool.dialog()->form()->treeWidget;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0));
        return texts;
    }
    static QImage preview(ZefFilterTool &tool)
    {
        return tool.dialog()->form()->previewLabel->pixmap(Qt::ReturnByValue).toImage();
    }
    // The node of the current project graph named name.
    static LTNodes::Node *node(ZefFilterTool &tool, const QString &name)
    {
        LTZEFNodes::ZEFNodeGraph *graph = tool.getCurrentGraph();
        if (!graph)
            return nullptr;
        for (LTNodes::Node *n : graph->nodeList()) {
            if (n->name() == name)
                return n;
        }
        return nullptr;
    }

    QTemporaryDir storage;
    QByteArray previousStorage;
    SurfaceTarget surface {QSize(60, 40)};
    PaintChain chain;
};

TEST_F(ZefShippedProjects, SoftGlowIsTheFilterAndOldPhotoTheEffectInDialogAndBrowser)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    tool.setup(nullptr);
    ToolPrompts prompts;
    QStringList shown;
    prompts.onDialog = [&](QDialog *) {
        shown = listed(tool);
        return 0;
    };
    tool.showFiltersDialog();
    EXPECT_EQ(shown, QStringList {QStringLiteral("Soft Glow")});
    tool.showEffectsDialog();
    EXPECT_EQ(shown, QStringList {QStringLiteral("Old Photo")});
    EXPECT_TRUE(prompts.messages.isEmpty());

    FiltersPackTool browserTool;
    browserTool.loadFilters(tool.toolActions(), &tool);
    browserTool.reloadFilters();
    const auto texts = [&](const QString &group) {
        QStringList found;
        for (QAction *action : browserTool.browser()->groupActions(group))
            found.append(action->text());
        return found;
    };
    EXPECT_EQ(texts(QStringLiteral("ZEF Filters")), QStringList {QStringLiteral("Soft Glow")});
    EXPECT_EQ(texts(QStringLiteral("ZEF Effects")), QStringList {QStringLiteral("Old Photo")});
}

TEST_F(ZefShippedProjects, ApplyingSoftGlowIsOneUndoStepNamedAfterItAndBrightensThePicture)
{
    QUndoStack stack;
    UndoStack::instance()->setStack(&stack);
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    tool.setup(nullptr);
    ToolPrompts prompts;
    prompts.onDialog = [](QDialog *) { return int(QDialog::Accepted); };
    QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
    tool.showSpecifiedFilterDialog(SoftGlowUuid);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.messages.isEmpty());
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Soft Glow"));
    const QColor centre(surface.image.pixel(30, 20));
    EXPECT_NEAR(centre.red(), GlowGrey, 2);
    EXPECT_EQ(centre.red(), centre.blue());
    EXPECT_EQ(qAlpha(surface.image.pixel(30, 20)), 255);
}

TEST_F(ZefShippedProjects, SettingsPanelShowsTheCrucialParametersAndAnEditRefreshesThePreview)
{
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    tool.setup(nullptr);
    ToolPrompts prompts;
    QImage before;
    QImage after;
    int atoms = 0;
    prompts.onDialog = [&](QDialog *dialog) {
        // In the filter mode, the user picks Soft Glow.
        QTreeWidget *list = tool.dialog()->form()->treeWidget;
        EXPECT_EQ(list->topLevelItemCount(), 1);
        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_NE(tool.settings(), nullptr);
        if (!tool.settings())
            return 0;
        atoms = tool.settings()->findChildren<LTParamAtom *>().size();
        before = preview(tool);
        const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            dialog->show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->grab().save(
                QDir(QString::fromLocal8Bit(folder)).filePath("zef_filter_dialog.png")));
            dialog->hide();
        }
        // Opacity 0 leaves the picture as it is; the panel's edit signal brings it to the
        // preview (set silently, so that only the edit signal can).
        LTNodes::Node *blend = node(tool, QStringLiteral("Glow Blend"));
        EXPECT_NE(blend, nullptr);
        if (!blend)
            return 0;
        auto *opacity = dynamic_cast<VAZevir::NumGroupParameter<int> *>(
            blend->paramContainer()->getParamByName(
                QStringLiteral("Opacity"), VAZevir::ParamAny, VAZevir::ParamAny));
        EXPECT_NE(opacity, nullptr);
        if (!opacity)
            return 0;
        opacity->setValue(0, 0, true);
        emit tool.settings()->addParamUndo(nullptr, nullptr);
        after = preview(tool);
        return 0;
    };
    tool.showFiltersDialog();
    // Radius, blend mode and opacity at least.
    EXPECT_GE(atoms, 3);
    ASSERT_EQ(before.size(), QSize(320, 213));
    EXPECT_NEAR(QColor(before.pixel(160, 106)).red(), GlowGrey, 2);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(QColor(after.pixel(160, 106)), QColor(Grey, Grey, Grey));
}

TEST_F(ZefShippedProjects, OldPhotoPreviewIsGreyWarmAndFramedOnTheBrowserChainWithoutUndo)
{
    QUndoStack stack;
    UndoStack::instance()->setStack(&stack);
    ZefFilterTool tool;
    tool.setup(nullptr);
    PaintChain previewChain;
    SurfaceTarget previewSurface {QSize(128, 96)};
    // A saturated blue: its grey is dark, the tint makes it warm.
    previewSurface.image.fill(qRgba(40, 90, 220, 255));
    previewChain.addTarget(&previewSurface);
    tool.setPreviewCanvas(&previewChain);
    LTTemplate *project = tool.findTemplateByUuid(OldPhotoUuid);
    ASSERT_NE(project, nullptr);
    auto *graph = dynamic_cast<LTZEFNodes::ZEFNodeGraph *>(project->objectInstance()->nodeGraph());
    ASSERT_NE(graph, nullptr);
    tool.apply(graph, false);
    ASSERT_EQ(previewSurface.received.size(), 1);
    const QColor centre(previewSurface.image.pixel(64, 48));
    EXPECT_GT(centre.red(), centre.green());
    EXPECT_GT(centre.green(), centre.blue());
    EXPECT_LT(centre.blue(), 220);
    const QColor corner(previewSurface.image.pixel(0, 0));
    EXPECT_LT(corner.lightness(), centre.lightness() / 2) << corner.name().toStdString();
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(ZefShippedProjects, ExampleProjectDarkensTheCornersThroughTheVignetteScriptNode)
{
    surface.image.fill(qRgba(255, 255, 255, 255));
    ZefFilterTool tool;
    tool.setCanvas(&chain);
    tool.setup(nullptr);
    ToolPrompts prompts;
    QImage shown;
    prompts.onDialog = [&](QDialog *) {
        shown = preview(tool);
        return 0;
    };
    tool.onLoadLocalZefProject(QStringLiteral(ZEF_EXAMPLES_DIR "/imageeffects/vignette.zefsg"));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
    ASSERT_EQ(prompts.dialogs, 1);
    ASSERT_EQ(shown.size(), QSize(320, 213));
    // Strength 0.6: the centre keeps its white, the corners keep about 1 − 0.6 of it.
    EXPECT_GE(QColor(shown.pixel(160, 106)).red(), 250);
    const int corner = QColor(shown.pixel(0, 0)).red();
    EXPECT_GT(corner, 90);
    EXPECT_LT(corner, 115);
}

// Every image-effect project shipped as an example opens, on an 800 x 800 texture, with the
// crucial parameters of its nodes in the settings area and its effect in the preview; changing the
// first of them through the panel changes the preview.
TEST_F(ZefShippedProjects, EveryExampleProjectOpensWithItsParametersAndAPreview)
{
    const QFileInfoList files = QDir(QStringLiteral(ZEF_EXAMPLES_DIR "/imageeffects"))
                                    .entryInfoList({QStringLiteral("*.zefsg")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    SurfaceTarget texture {QSize(800, 800)};
    texture.image.fill(qRgba(255, 255, 255, 255));
    PaintChain textureChain;
    textureChain.addTarget(&texture);
    for (const QFileInfo &file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        ZefFilterTool tool;
        tool.setCanvas(&textureChain);
        tool.setup(nullptr);
        ToolPrompts prompts;
        QImage before;
        QImage after;
        int atoms = 0;
        prompts.onDialog = [&](QDialog *) {
            before = preview(tool);
            EXPECT_NE(tool.settings(), nullptr);
            if (!tool.settings())
                return 0;
            const QList<LTParamAtom *> found = tool.settings()->findChildren<LTParamAtom *>();
            atoms = found.size();
            for (LTParamAtom *atom : found) {
                // The first number: its lowest value, or its highest when it is there already.
                if (auto *f = dynamic_cast<VAZevir::NumGroupParameter<float> *>(atom->parameter())) {
                    float low = 0.0f;
                    float high = 0.0f;
                    f->getRange(&low, &high, nullptr);
                    f->setValue(f->value(0) == low ? high : low, 0, true);
                } else if (auto *i
                           = dynamic_cast<VAZevir::NumGroupParameter<int> *>(atom->parameter())) {
                    int low = 0;
                    int high = 0;
                    i->getRange(&low, &high, nullptr);
                    i->setValue(i->value(0) == low ? high : low, 0, true);
                } else {
                    continue;
                }
                emit tool.settings()->addParamUndo(atom, nullptr);
                break;
            }
            after = preview(tool);
            return 0;
        };
        tool.onLoadLocalZefProject(file.absoluteFilePath());
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
        ASSERT_EQ(prompts.dialogs, 1);
        EXPECT_GE(atoms, 1);
        ASSERT_EQ(before.size(), QSize(320, 320));
        ASSERT_EQ(after.size(), before.size());
        // The effect is in the preview (the texture is white all over), and the change shows.
        bool effect = false;
        for (int y = 0; y < before.height() && !effect; y += 8) {
            for (int x = 0; x < before.width() && !effect; x += 8)
                effect = QColor(before.pixel(x, y)) != QColor(Qt::white);
        }
        EXPECT_TRUE(effect);
        EXPECT_NE(before, after);
    }
}

} // namespace
