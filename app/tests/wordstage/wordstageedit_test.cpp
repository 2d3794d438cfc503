/*
 * Drives a tab that turns typed text into scene objects, over a real core with a fake host,
 * material preview and scene view. Text goes into languageEdit, a click on the process button
 * handles it, and the tests read the effects from the core's object list and selection, the tab's
 * report, the recorded prompts and traced pictures. One fixture leaves the core without a library,
 * which covers the form and the cases where nothing may be processed; the other installs the
 * starter library and checks real results. In both, the core is built on the host before the tab
 * receives it, and the tab is released before the core.
 */
#include "ovwordstageedit.h"

#include "coretestsupport.h"
#include "recordingprompts.h"
#include "ui_ovwordstageedit.h"

#include "ovbuildertexttoscene.h"
#include "ovcore.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"
#include "ovscenerender.h"
#include "ovnlpinstancegraph.h"
#include "ovnlpprocessing.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_colorfield.h"
#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "pinhole.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {


// The tab over a core with no library installed, so a click on the process button finds no
// language extension.
class WordstageEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the core is built on this host, so the preview is in place from the core's
        // first use of it.
        host.preview = &preview;
        core = std::make_unique<OVCore>(&host);
        tab = std::make_unique<OVWordstageEdit>();
        tab->setCore(core.get(), nullptr);
    }
    void TearDown() override
    {
        // The tab was given a raw pointer to the core, so it has to go first.
        tab.reset();
        core.reset();
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeMaterialPreview preview;
    // The core keeps working with the host's address and the host with the preview's, so both are
    // declared ahead of the core and outlive it.
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVWordstageEdit> tab;
    // Collects the prompts raised during a test; titles() gives their titles, and an empty list
    // means that the user was told nothing.
    RecordingPrompts messages;
};

TEST_F(WordstageEditTest, TheFormShowsTheLegendTheTitleBarAndTheTextRow)
{
    Ui_OVWordstageEdit *form = tab->form();
    EXPECT_EQ(tab->objectName(), QStringLiteral("OVWordstageEdit"));
    EXPECT_EQ(form->availableLanguageStackedWidget->currentIndex(), 0);
    EXPECT_EQ(form->languageEditorSplitter->count(), 2);
    EXPECT_TRUE(form->itemInfoEdit->isReadOnly());
    // Each legend entry pairs a colour field with its label. The fields are disabled because they
    // only show a colour and are not for picking one.
    const struct
    {
        LTColorField *field;
        QLabel *label;
        const char *colour;
        const char *text;
    } legend[] = {{form->nounColorField, form->label, "#61402e", "Noun"},
        {form->adjectiveColorField, form->label_2, "#7f6500", "Adjective"},
        {form->materialColorField, form->label_3, "#2b6d22", "Material"},
        {form->extensionColorField, form->label_4, "#48226e", "Extension"}};
    for (const auto &entry : legend) {
        SCOPED_TRACE(entry.text);
        EXPECT_FALSE(entry.field->isEnabled());
        EXPECT_EQ(entry.field->color(), QColor(QLatin1String(entry.colour)));
        EXPECT_EQ(entry.label->text(), QLatin1String(entry.text));
    }
    // Equal minimum and maximum widths fix the report column at 200 pixels.
    EXPECT_EQ(form->languageOutput->minimumWidth(), 200);
    EXPECT_EQ(form->languageOutput->maximumWidth(), 200);
    EXPECT_EQ(tab->processButton()->toolTip(), QStringLiteral("Process Language"));
    EXPECT_EQ(tab->processButton()->iconSize(), QSize(40, 18));
    // Checks that both widgets really sit inside the title bar, at whatever depth, and not just
    // somewhere in the tab.
    EXPECT_TRUE(form->titleBar->isAncestorOf(tab->titleEdit()));
    EXPECT_TRUE(form->titleBar->isAncestorOf(tab->processButton()));
}

TEST_F(WordstageEditTest, ProcessWithoutExtensionsShowsOnlyTheMessage)
{
    Ui_OVWordstageEdit *form = tab->form();
    form->languageEdit->setPlainText(QStringLiteral("a chair"));
    // The old report and the modified flag are planted as markers: if either changes, the click
    // went further than the message.
    form->languageOutput->setPlainText(QStringLiteral("previous report"));
    core->setModified(true);

    tab->processButton()->click();

    EXPECT_EQ(messages.titles(), QStringList {QStringLiteral("No Language Extensions Installed")});
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 0);
    EXPECT_EQ(form->languageOutput->toPlainText(), QStringLiteral("previous report"));
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(tab->processing()->currentInstance(), nullptr);
    // The preview was not even paused, so the check for extensions comes before any preparation
    // for a parse.
    EXPECT_EQ(preview.stops, 0);
}

TEST_F(WordstageEditTest, AfterDeleteNLPNothingIsProcessed)
{
    tab->deleteNLP();
    EXPECT_EQ(tab->processing()->parser(), nullptr);
    // With the parser gone, a null template must give a null object and not a crash.
    LTTemplate *none = nullptr;
    EXPECT_EQ(tab->createNLPObject(none), nullptr);
    // With a parser the click would at least have told that no extension is installed.
    tab->form()->languageEdit->setPlainText(QStringLiteral("a chair"));
    tab->processButton()->click();
    EXPECT_TRUE(messages.titles().isEmpty());
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 0);
}

// The tab over a core with the starter library installed: real parses of real templates.
class WordstageStarterTest : public ::testing::Test
{
protected:
    // Prepares the node types, the core and its view first, then the library, then the component
    // builder, and makes the tab last, when the templates are already in the core. A fatal failure
    // here skips the test body, but TearDown still runs; resetting pointers that were not yet
    // filled does no harm.
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(storage.isValid());
        host.preview = &preview;
        core = std::make_unique<OVCore>(&host);
        core->setExternalSceneView(&view);
        for (OVStarterContent::Kind kind :
            {OVStarterContent::ObjectTemplates, OVStarterContent::MaterialTemplates,
                OVStarterContent::Extensions, OVStarterContent::Scripts}) {
            const QString folder
                = storage.path() + QLatin1Char('/') + OVStarterContent::subFolder(kind);
            // Each kind gets its own folder in the sandbox. mkpath also succeeds when the folder
            // already exists.
            ASSERT_TRUE(QDir().mkpath(folder));
            OVStarterContent::install(core.get(), kind, OVStarterContent::libraryRoot(), folder);
        }
        // Stops here if the installs left no object templates; otherwise the tests would fail
        // later with misleading counts of zero.
        ASSERT_FALSE(core->templateContainer()->objectTemplates().isEmpty());
        OVBuilderTextToScene::install();
        tab = std::make_unique<OVWordstageEdit>();
        tab->setCore(core.get(), nullptr);
    }
    void TearDown() override
    {
        // The builder is set for the whole process and not for this fixture, so it is cleared here
        // to keep it from reaching the next test.
        OVNLP::setComponentBuilder(nullptr);
        tab.reset();
        core.reset();
    }

    // Counts the scene objects made from the template of this name. The name is first resolved to
    // a uuid, ignoring case, and the last match wins if several templates share it; objects are
    // then compared by that uuid, so their own names play no part.
    int objectsOf(const QString &name) const
    {
        QString uuid;
        for (LTTemplate *t : core->templateContainer()->objectTemplates()) {
            if (t->name().compare(name, Qt::CaseInsensitive) == 0)
                uuid = t->uuid();
        }
        int count = 0;
        for (LTNGObject *object : core->objectList()) {
            // An unknown name leaves the uuid empty. Without this check, objects that carry an
            // empty template uuid would be counted for it.
            if (!uuid.isEmpty() && object->basedOnTemplateUuid() == uuid)
                ++count;
        }
        return count;
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeMaterialPreview preview;
    CoreTest::FakeSceneView view;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVWordstageEdit> tab;
    RecordingPrompts messages;
};

TEST_F(WordstageStarterTest, AChairFromTheTabAndATableFromALine)
{
    tab->form()->languageEdit->setPlainText(QStringLiteral("a chair"));
    tab->processButton()->click();
    EXPECT_TRUE(messages.titles().isEmpty());
    EXPECT_EQ(objectsOf(QStringLiteral("chair")), 1);
    // The first deletable object is selected: the chair, not the camera.
    ASSERT_NE(core->selectedObject(), nullptr);
    EXPECT_TRUE(core->selectedObject()->canBeDeleted());
    // The text's scene is unsaved work.
    EXPECT_TRUE(core->isModified());
    // "a" and "chair" are the two tokens. Only the start is compared, because the time that
    // follows differs from run to run.
    EXPECT_TRUE(tab->form()->languageOutput->toPlainText().startsWith(
        QStringLiteral("2 tokens processed in ")));
    // As many resumes as stops: processing does not leave the preview paused. The next line asks
    // the same of the scene window updates.
    EXPECT_EQ(preview.stops, preview.resumes);
    EXPECT_FALSE(core->blockSceneWindowsUpdate());

    OVSceneRender pane(nullptr, nullptr);
    QSignalSpy logged(&pane, &OVSceneRender::appendToTextLog);
    // A named string, so that the check after the call can show that the text comes back
    // unchanged.
    QString line = QStringLiteral("a table");
    tab->processIncrementalLanguage(&pane, line);
    EXPECT_EQ(line, QStringLiteral("a table"));
    EXPECT_EQ(logged.count(), 1);
    EXPECT_EQ(objectsOf(QStringLiteral("table")), 1);
    // The chair is still there beside the table: the line adds to the scene and does not start a
    // new one.
    EXPECT_EQ(objectsOf(QStringLiteral("chair")), 1);
    EXPECT_TRUE(core->isModified());

    // A picture of the tab after the parse, kept when the run names a folder for it.
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // An unset variable reads as an empty string, so an ordinary run writes nothing. A named
    // folder has to exist already, or the save fails and the test with it.
    if (!folder.isEmpty()) {
        tab->resize(803, 446);
        tab->show();
        EXPECT_TRUE(tab->grab().save(QDir(folder).filePath(QStringLiteral("wordstage.png"))));
    }
}

TEST_F(WordstageStarterTest, ATerrainFromTheTabIsTheLandscapeTemplatesObjectAndRenders)
{
    tab->form()->languageEdit->setPlainText(QStringLiteral("a terrain"));
    tab->processButton()->click();
    EXPECT_TRUE(messages.titles().isEmpty());
    ASSERT_EQ(objectsOf(QStringLiteral("terrain")), 1);
    LTNGObject *terrain = nullptr;
    // Finds the object by a node type in its graph, which ties it to the landscape's content and
    // not just to a template name. Objects without a graph are passed over.
    for (LTNGObject *object : core->objectList()) {
        if (object->nodeGraph()
            && object->nodeGraph()->findFirstNode(
                QUuid(QStringLiteral("ee0593ba-7fa7-45a3-92b9-8f68cb39bb47")), false))
            terrain = object;
    }
    ASSERT_NE(terrain, nullptr);

    // A render from above and to the side of the 20 x 20 landscape: the trace's own update
    // builds its mesh, and the landscape covers most of the picture.
    const int width = 240;
    const int height = 160;
    LTTracer::PinholeCamera camera;
    camera.setUp(width, height, VAZevir::Point(0.0f, -13.0f, 8.0f), VAZevir::Point(0, 0, -1),
        VAZevir::Vector(0, 0, 1), 60.0f, true, nullptr);
    QImage picture(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Starting from full transparency lets the count below
    // take any alpha above zero as covered.
    picture.fill(Qt::transparent);
    // Bgra32 is the byte order of Format_ARGB32 on a little-endian machine, and passing
    // bytesPerLine keeps the rows aligned with the image's own. The trace returns 0 on success.
    ASSERT_EQ(core->tracer()->trace(picture.bits(), LTTracer::Bgra32, picture.bytesPerLine(),
                  LTTracer::Preview, &camera),
        0);
    int covered = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            covered += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
    // Of the 38400 pixels, more than 12800 must be covered.
    EXPECT_GT(covered, width * height / 3);
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("terrain.png"))));
}

TEST_F(WordstageStarterTest, OakAndMarbleBallsShowTheirTextures)
{
    // Each ball alone in the scene, rendered from the front and a little above; the two pictures
    // side by side are kept when the run names a folder for pictures.
    const struct
    {
        const char *text;
        const char *textureType;
    } cases[] = {
        {"an oak ball", "d9e69129-36a7-497d-9044-a0ca17d58eca"}, // wood
        {"a marble ball", "50f621b0-3bf5-4d77-87d7-412888927ba8"}, // stone
    };
    const int side = 160;
    // Two squares of 160 make a picture of 320 x 160, with the oak ball on the left and the marble
    // ball on the right.
    QImage both(2 * side, side, QImage::Format_ARGB32);
    both.fill(Qt::transparent);
    LTNGObject *previous = nullptr;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].text);
        // The first pass has no ball yet and hands over null. The second hands over the oak ball,
        // without which the count of exactly one ball below would not hold.
        core->queueObjectToBeRemoved(previous);
        tab->form()->languageEdit->setPlainText(QLatin1String(cases[i].text));
        tab->processButton()->click();
        EXPECT_TRUE(messages.titles().isEmpty());
        ASSERT_EQ(objectsOf(QStringLiteral("ball")), 1);
        LTNGObject *ball = nullptr;
        // Looks for the ball through the texture type its text calls for, so a ball with the wrong
        // material is not found and the assertion after the loop fails.
        for (LTNGObject *object : core->objectList()) {
            if (object->nodeGraph()
                && object->nodeGraph()->findFirstNode(QUuid(QLatin1String(cases[i].textureType)),
                    true))
                ball = object;
        }
        ASSERT_NE(ball, nullptr) << "the ball's material holds the texture node";
        previous = ball;

        LTTracer::PinholeCamera camera;
        camera.setUp(side, side, VAZevir::Point(0.0f, -1.1f, 0.55f),
            VAZevir::Point(0.0f, 0.0f, 0.25f), VAZevir::Vector(0, 0, 1), 40.0f, true, nullptr);
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        ASSERT_EQ(core->tracer()->trace(picture.bits(), LTTracer::Bgra32, picture.bytesPerLine(),
                      LTTracer::Preview, &camera),
            0);
        // The ball fills the middle, and its texture gives it many colours there.
        QSet<QRgb> colours;
        // With a side of 160 this covers rows and columns 53 to 105, or 2809 pixels, which stay
        // clear of the picture's edges.
        for (int y = side / 3; y < 2 * side / 3; ++y)
            for (int x = side / 3; x < 2 * side / 3; ++x)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 20);
        // Pass i writes to the columns from i * 160 on, so the marble ball fills 160 to 319.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                both.setPixel(i * side + x, y, picture.pixel(x, y));
    }
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // Reached only when both passes got through their fatal checks, so a saved picture holds both
    // balls.
    if (!folder.isEmpty())
        EXPECT_TRUE(both.save(QDir(folder).filePath(QStringLiteral("textures_oak_marble.png"))));
}

} // namespace
