// The Raytracing pane: its pages, picking of the template-made object under the mouse, the text
// line with its history browsing and error page, the progress line and its quality caption.

#include "ovscenerender.h"

#include "coretestsupport.h"
#include "ovcore.h"

#include "itracer.h"
#include "ltf_ngobject.h"

#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

// The pane's child widgets, as the tests look at them.
class OVSceneRenderTestAccess
{
public:
    static QLineEdit *textLine(OVSceneRender &pane) { return pane.m_textLine; }
    static QStackedWidget *mainStack(OVSceneRender &pane) { return pane.m_mainStack; }
    static QStackedWidget *bottomStack(OVSceneRender &pane) { return pane.m_bottomStack; }
    static QWidget *progressPage(OVSceneRender &pane) { return pane.m_progressPage; }
    static QLabel *progressLabel(OVSceneRender &pane) { return pane.m_progressLabel; }
    static QProgressBar *progressBar(OVSceneRender &pane) { return pane.m_progressBar; }
    static QPlainTextEdit *textHistory(OVSceneRender &pane) { return pane.m_textHistory; }
    static QTextEdit *textErrors(OVSceneRender &pane) { return pane.m_textErrors; }
};

namespace {

using Access = OVSceneRenderTestAccess;

const QString TemplateUuid = QStringLiteral("{6b7c8d9e-0f1a-4b2c-9d3e-4f5a6b7c8d9e}");

void pressKey(QWidget *widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The scene camera of the core at its default place, looking at the origin.
void aimCameraAtOrigin(OVCore &core)
{
    CoreTest::registerNodeTypes();
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(core);
    ASSERT_NE(camera, nullptr);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    camera->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), origin);
}

} // namespace

TEST(SceneRenderTest, BuildsItsPages)
{
    OVCore core(nullptr);
    OVSceneRender pane(nullptr, &core);
    EXPECT_EQ(pane.objectName(), QStringLiteral("OVSceneRender"));
    ASSERT_NE(pane.renderView(), nullptr);
    EXPECT_EQ(pane.renderView()->objectName(), QStringLiteral("OVRenderView"));
    EXPECT_EQ(pane.renderView()->core(), &core);
    QStackedWidget *main = Access::mainStack(pane);
    ASSERT_EQ(main->count(), 3);
    EXPECT_EQ(main->widget(0), pane.renderView());
    EXPECT_EQ(main->widget(1), Access::textHistory(pane));
    EXPECT_EQ(main->widget(2), Access::textErrors(pane));
    EXPECT_TRUE(Access::textHistory(pane)->isReadOnly());
    EXPECT_TRUE(Access::textErrors(pane)->isReadOnly());
    QStackedWidget *bottom = Access::bottomStack(pane);
    ASSERT_EQ(bottom->count(), 2);
    EXPECT_EQ(bottom->currentWidget(), Access::textLine(pane));
    EXPECT_EQ(bottom->widget(1), Access::progressPage(pane));
    EXPECT_EQ(Access::progressLabel(pane)->text(), QStringLiteral("Rendering:"));
    EXPECT_EQ(Access::progressBar(pane)->minimum(), 0);
    EXPECT_EQ(Access::progressBar(pane)->maximum(), 100);
    EXPECT_EQ(Access::progressBar(pane)->value(), 0);
}

// The pages the title-bar buttons choose.
TEST(SceneRenderTest, ShowsTheChosenPage)
{
    struct Step
    {
        bool history; // else errors
        bool on;
        int page;
    };
    const Step steps[] = {
        {true, true, 1},
        {false, true, 2},
        {false, false, 0},
        {true, true, 1},
        {true, false, 0},
    };
    OVSceneRender pane(nullptr, nullptr);
    for (const Step &step : steps) {
        if (step.history)
            pane.showTextHistory(step.on);
        else
            pane.showTextErrors(step.on);
        EXPECT_EQ(Access::mainStack(pane)->currentIndex(), step.page);
    }
}

// While rendering the progress line replaces the text line and the image is blocked.
TEST(SceneRenderTest, SwitchesToTheProgressLineWhileRendering)
{
    OVSceneRender pane(nullptr, nullptr);
    pane.renderingStarts();
    EXPECT_EQ(Access::bottomStack(pane)->currentWidget(), Access::progressPage(pane));
    EXPECT_TRUE(pane.renderView()->blockInteractiveMode());
    pane.renderingEnds();
    EXPECT_EQ(Access::bottomStack(pane)->currentWidget(), Access::textLine(pane));
    EXPECT_FALSE(pane.renderView()->blockInteractiveMode());
}

// The caption is set when the quality changes (and only then); the bar takes every value.
TEST(SceneRenderTest, ProgressSetsTheCaptionOncePerQuality)
{
    OVSceneRender pane(nullptr, nullptr);
    QLabel *label = Access::progressLabel(pane);
    QProgressBar *bar = Access::progressBar(pane);

    struct Step
    {
        int quality, percent;
        QString caption;
        int bar;
    };
    // A marker text put into the caption after the first report shows whether a later report
    // writes the caption again.
    const QString marker = QStringLiteral("(marker)");
    const Step steps[] = {
        {2, 0, QStringLiteral("Normal Q. Render:"), 0},
        {2, 10, marker, 10},
        {2, 10, marker, 10},
        {2, 55, marker, 55},
    };
    bool first = true;
    for (const Step &step : steps) {
        pane.setRenderProgress(step.quality, step.percent);
        EXPECT_EQ(label->text(), step.caption);
        EXPECT_EQ(bar->value(), step.bar);
        if (first)
            label->setText(marker);
        first = false;
    }

    // The caption and the bar stay over the end of the render and the start of the next one.
    pane.renderingEnds();
    pane.renderingStarts();
    EXPECT_EQ(label->text(), marker);
    EXPECT_EQ(bar->value(), 55);
}

TEST(SceneRenderTest, CaptionNamesTheQuality)
{
    struct Case
    {
        int quality;
        QString caption;
    };
    const Case cases[] = {
        {0, QStringLiteral("Preview Q. Render:")},
        {1, QStringLiteral("Fast Q. Render:")},
        {2, QStringLiteral("Normal Q. Render:")},
        {3, QStringLiteral("High Q. Render:")},
        {4, QStringLiteral("Highest Q. Render:")},
        {5, QStringLiteral("Ultra Q. Render:")},
        // Outside 0..5: an empty name, the blank stays.
        {6, QStringLiteral(" Q. Render:")},
        {-7, QStringLiteral(" Q. Render:")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quality);
        OVSceneRender pane(nullptr, nullptr);
        pane.setRenderProgress(c.quality, 30);
        EXPECT_EQ(Access::progressLabel(pane)->text(), c.caption);
        EXPECT_EQ(Access::progressBar(pane)->value(), 30);
    }
    // -1 is the start value: no caption yet.
    OVSceneRender pane(nullptr, nullptr);
    pane.setRenderProgress(-1, 5);
    EXPECT_EQ(Access::progressLabel(pane)->text(), QStringLiteral("Rendering:"));
}

// Up walks from the newest line to the oldest and stops there; Down walks back and past the
// newest clears the line.
TEST(SceneRenderTest, BrowsesTheTextLog)
{
    OVSceneRender pane(nullptr, nullptr);
    QStringList log {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    pane.setTextLog(log);
    EXPECT_EQ(Access::textHistory(pane)->toPlainText(), QStringLiteral("A\nB\nC"));

    QLineEdit *line = Access::textLine(pane);
    struct Step
    {
        int key;
        QString shown;
    };
    const Step steps[] = {
        {Qt::Key_Up, QStringLiteral("C")},
        {Qt::Key_Up, QStringLiteral("B")},
        {Qt::Key_Up, QStringLiteral("A")},
        {Qt::Key_Up, QStringLiteral("A")},
        {Qt::Key_Down, QStringLiteral("B")},
        {Qt::Key_Down, QStringLiteral("C")},
        {Qt::Key_Down, QString()},
        // Browsing starts again from the newest line.
        {Qt::Key_Up, QStringLiteral("C")},
    };
    int index = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(index++);
        pressKey(line, step.key);
        EXPECT_EQ(line->text(), step.shown);
    }

    // A longer log (it only grows) keeps the browsing position: at position 1 (C of three),
    // with D added, one more Up is position 2 of four, C again.
    log << QStringLiteral("D");
    pane.setTextLog(log);
    pressKey(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), QStringLiteral("C"));
}

// Down with no browsing and an empty log: the line is cleared; Up changes nothing.
TEST(SceneRenderTest, BrowsingAnEmptyLogOnlyClears)
{
    OVSceneRender pane(nullptr, nullptr);
    QLineEdit *line = Access::textLine(pane);
    line->setText(QStringLiteral("typed"));
    pressKey(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), QStringLiteral("typed"));
    pressKey(line, Qt::Key_Down);
    EXPECT_EQ(line->text(), QString());
}

// Return hands a non-empty line on and disables the line; an empty line, or a core that blocks
// focus-out handling, holds it back.
TEST(SceneRenderTest, ReturnHandsTheLineOn)
{
    struct Case
    {
        const char *name;
        QString text;
        bool focusOutBlocked;
        bool handedOn;
    };
    const Case cases[] = {
        {"a sentence", QStringLiteral("a red table"), false, true},
        {"an empty line", QString(), false, false},
        {"focus-out handling blocked", QStringLiteral("a red table"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        core.setBlockFocusOutEvents(c.focusOutBlocked);
        OVSceneRender pane(nullptr, &core);
        QSignalSpy executed(&pane, &OVSceneRender::executeIncrementalNLPText);
        QLineEdit *line = Access::textLine(pane);
        line->setText(c.text);
        pressKey(line, Qt::Key_Return);
        ASSERT_EQ(executed.count(), c.handedOn ? 1 : 0);
        EXPECT_EQ(line->isEnabled(), !c.handedOn);
        if (c.handedOn) {
            EXPECT_EQ(executed.at(0).at(0).value<OVSceneRender *>(), &pane);
            EXPECT_EQ(executed.at(0).at(1).toString(), c.text);
        }
    }
}

// An accepted line goes to the log and the line is cleared; a line with messages stays for
// correction, is not logged and shows the messages on the error page.
TEST(SceneRenderTest, FinishingALineLogsItOrShowsTheMessages)
{
    OVSceneRender pane(nullptr, nullptr);
    pane.show();
    QApplication::setActiveWindow(&pane);
    QLineEdit *line = Access::textLine(pane);
    QTextEdit *errors = Access::textErrors(pane);
    QSignalSpy logged(&pane, &OVSceneRender::appendToTextLog);

    line->setText(QStringLiteral("a blue hat"));
    pressKey(line, Qt::Key_Return);
    ASSERT_FALSE(line->isEnabled());
    pane.incrementalTextProcessingFinished(
        {QStringLiteral("<b>Unknown word</b> hat"), QStringLiteral("second line")});
    EXPECT_EQ(logged.count(), 0);
    EXPECT_EQ(line->text(), QStringLiteral("a blue hat"));
    EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(errors->toPlainText(), QStringLiteral("Unknown word hat second line"));
    EXPECT_TRUE(errors->toHtml().contains(QStringLiteral("font-weight")));
    EXPECT_EQ(Access::mainStack(pane)->currentIndex(), 0) << "the error page is not shown";

    line->setText(QStringLiteral("a blue cat"));
    pressKey(line, Qt::Key_Return);
    pane.incrementalTextProcessingFinished({});
    ASSERT_EQ(logged.count(), 1);
    EXPECT_EQ(logged.at(0).at(0).toString(), QStringLiteral("a blue cat"));
    EXPECT_EQ(line->text(), QString());
    EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(errors->toPlainText(), QString());
}

// Hover picking: the first template-made object along the hit path of the pixel's ray.
TEST(SceneRenderTest, PicksOnlyTemplateMadeObjects)
{
    struct Case
    {
        const char *name;
        bool grouped; // the templated object sits inside an ungrouped, untemplated group
        bool templated;
        QPoint pixel;
        bool picked;
    };
    const Case cases[] = {
        // The centre pixel of the 600 x 400 render looks at the sphere at the origin.
        {"template-made sphere", false, true, {300, 200}, true},
        {"plain sphere", false, false, {300, 200}, false},
        {"template-made object inside a plain group", true, true, {300, 200}, true},
        {"miss", false, true, {0, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        aimCameraAtOrigin(core);
        LTOVNodes::OVNodeGraph *templatedGraph = nullptr;
        LTOVNodes::OVNodeGraph *groupGraph = nullptr;
        if (c.grouped) {
            LTOVNodes::OVNodeGraph *root = core.tracer()->graph();
            groupGraph = root->addSubGraph(-1);
            groupGraph->setName(QStringLiteral("Group"));
            LTOVNodes::OVNode *groupTransform
                = groupGraph->addNode(QStringLiteral("geometry.afftrans"), -1);
            templatedGraph = groupGraph->addSubGraph(-1);
            templatedGraph->setName(QStringLiteral("Table"));
            LTOVNodes::OVNode *shape
                = templatedGraph->addNode(QStringLiteral("geometry.shape"), -1);
            LTOVNodes::OVNode *transform
                = templatedGraph->addNode(QStringLiteral("geometry.afftrans"), -1);
            shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 0);
            ASSERT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
            ASSERT_EQ(
                transform->connect(QStringLiteral("out"), groupTransform, QStringLiteral("in")), 0);
            CoreTest::addPlainMaterial({templatedGraph, shape, transform});
        } else {
            const CoreTest::SceneObjectGraph table
                = CoreTest::addSphereGraph(core, QStringLiteral("Table"));
            // Renders show only objects with a material.
            CoreTest::addPlainMaterial(table);
            templatedGraph = table.graph;
        }
        core.updateAfterChangingGraph(nullptr);
        // The scene as the last render left it: paths and tracer up to date.
        core.refreshForPicking();
        LTNGObject *object = core.findObjectOfNode(templatedGraph);
        ASSERT_NE(object, nullptr);
        if (c.templated)
            object->setBasedOnTemplateUuid(TemplateUuid);
        if (groupGraph) {
            ASSERT_NE(core.findObjectOfNode(groupGraph), nullptr);
        }

        OVSceneRender pane(nullptr, &core);
        // The previous report is replaced either way.
        pane.renderView()->setObject(c.picked ? nullptr : object);
        pane.mouseOverImagePos(c.pixel.x(), c.pixel.y());
        EXPECT_EQ(pane.renderView()->object(), c.picked ? object : nullptr);
    }
}

// Without a core, or a core without a camera, nothing is picked.
TEST(SceneRenderTest, PicksNothingWithoutACoreOrCamera)
{
    OVSceneRender pane(nullptr, nullptr);
    pane.mouseOverImagePos(300, 200);
    EXPECT_EQ(pane.renderView()->object(), nullptr);

    OVCore core(nullptr);
    core.invalidateCamera();
    ASSERT_EQ(core.camera(), nullptr);
    OVSceneRender cameraless(nullptr, &core);
    cameraless.mouseOverImagePos(300, 200);
    EXPECT_EQ(cameraless.renderView()->object(), nullptr);
}

// A hover over the image and a left click on the object start a sentence about it.
TEST(SceneRenderTest, ClickingAnObjectStartsASentenceAboutIt)
{
    OVCore core(nullptr);
    aimCameraAtOrigin(core);
    const CoreTest::SceneObjectGraph table
        = CoreTest::addSphereGraph(core, QStringLiteral("Table"));
    CoreTest::addPlainMaterial(table);
    core.updateAfterChangingGraph(nullptr);
    core.refreshForPicking();
    LTNGObject *object = core.findObjectOfNode(table.graph);
    ASSERT_NE(object, nullptr);
    object->setBasedOnTemplateUuid(TemplateUuid);

    OVSceneRender pane(nullptr, &core);
    pane.resize(310, 330);
    pane.show();
    QApplication::setActiveWindow(&pane);
    OVRenderView *view = pane.renderView();
    view->updateImage(core.image());
    view->grab();

    // The middle of the view lies on the middle of the image, the centre of the render.
    const QPoint middle(view->width() / 2, view->height() / 2);
    QMouseEvent move(QEvent::MouseMove, middle, view->mapToGlobal(middle), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    ASSERT_EQ(view->object(), object);

    QMouseEvent click(QEvent::MouseButtonPress, middle, view->mapToGlobal(middle), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &click);
    QLineEdit *line = Access::textLine(pane);
    EXPECT_EQ(line->text(), QStringLiteral("the Table "));
    EXPECT_TRUE(line->hasFocus());
}
