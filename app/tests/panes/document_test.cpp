// The workspace pane's document: its type names, the title-bar tools it places and shows per
// type, the signals its tools send (render or cancel, draw-mode flags), the text-page buttons of
// a Raytracing pane and the one-time hand-over of the paint tools. Panes are framed in a real
// LTDocumentEditor, as the workspace does, over a UI-less core.

#include "ovdocument.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovscenerender.h"
#include "ovscriptshellwidget.h"
#include "ovuvquicksettingscontainer.h"
#include "base/tool.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include <memory>
#include <set>

namespace {

// A pane as the workspace makes it: the document, then the editor that frames it.
struct Pane
{
    explicit Pane(OVCore *core)
        : document(new OVDocument(core))
        , editor(std::make_unique<LTDocumentEditor>(document))
    {
        editor->resize(1400, 200);
    }

    // Gives null if the title bar's layout is of another kind, so a caller that needs the layout
    // should assert on it first.
    QHBoxLayout *titleLayout() const
    {
        return qobject_cast<QHBoxLayout *>(editor->titleBar()->layout());
    }
    // isVisibleTo() tells whether the tool would show once the title bar does, so the answer does
    // not depend on the editor being on screen. A null tool counts as not shown, which means a
    // check for "hidden" must rule out null separately.
    bool shown(QWidget *tool) const { return tool && tool->isVisibleTo(editor->titleBar()); }

    // Members are initialised in declaration order, and the editor is built from this document, so
    // document has to stay declared above editor.
    OVDocument *document;
    std::unique_ptr<LTDocumentEditor> editor;
};

class DocumentTest : public ::testing::Test
{
protected:
    // Declared above core so that it is in place before the core is constructed and is still there
    // when the core is destroyed. GoogleTest builds a new fixture for each test, so no core state
    // passes from one case to the next.
    CoreTest::SettingsSandbox settings;
    OVCore core {nullptr};
};

} // namespace

TEST_F(DocumentTest, TypeNamesAreTheTwelvePaneTypesInValueOrder)
{
    // The whole list is compared, so a name that is added, renamed or moved fails here. Order
    // matters because a name's index stands for the type's value: "Script Shell" is the tenth name
    // and has index 9, "Raytracing" is the twelfth and has index 11.
    const QStringList names = OVDocument::docTypeNamelist();
    const QStringList expected = {"View: Front", "View: Back", "View: Top", "View: Bottom",
        "View: Left", "View: Right", "View: Isometric", "View: Camera", "Node Graph",
        "Script Shell", "UV Paint", "Raytracing"};
    EXPECT_EQ(names, expected);
    // The combo index is the type.
    EXPECT_EQ(names.indexOf("Raytracing"), int(OVDocument::Raytracing));
    EXPECT_EQ(names.indexOf("Script Shell"), int(OVDocument::ScriptShell));
}

TEST_F(DocumentTest, ANewPaneIsAFrontViewWithFastQualityAndNoTitleBarTools)
{
    // Without an editor nothing can be placed, and nothing pops up as a window of its own.
    auto document = std::make_unique<OVDocument>(&core);
    EXPECT_EQ(document->type(), int(OVDocument::Front));
    // Mode 1 goes with the text "Fast". The render test relies on the same default when its first
    // click sends 1.
    EXPECT_EQ(document->renderMode(), 1);
    EXPECT_EQ(document->qualityComboBox()->currentText(), QString("Fast"));
    EXPECT_EQ(document->qualityComboBox()->count(), 6);
    EXPECT_EQ(document->qualityLabel()->text(), QString("Q:"));
    // The type changes even with no title bar to put the tools into. The two checks on the render
    // button then show that it stayed parentless and hidden; a parentless widget that is shown
    // becomes a top-level window.
    document->setType(OVDocument::Raytracing);
    EXPECT_EQ(document->type(), int(OVDocument::Raytracing));
    EXPECT_EQ(document->renderButton()->parent(), nullptr);
    EXPECT_FALSE(document->renderButton()->isVisible());
    // The unplaced tools are deleted with the document (LeakSanitizer checks).
}

// One button has two meanings, switched by renderingStarts() and renderingEnds(). The test goes
// through idle, rendering and idle again, and both spies watch the whole way, so a click that
// sends the wrong signal shows up in one of the counts.
TEST_F(DocumentTest, RenderButtonRendersAtTheChosenQualityOrCancelsWhileRendering)
{
    Pane pane(&core);
    pane.document->setType(OVDocument::Raytracing);
    QSignalSpy renders(pane.document, &OVDocument::render);
    QSignalSpy cancels(pane.document, &OVDocument::cancelRender);

    pane.document->renderButton()->click();
    ASSERT_EQ(renders.count(), 1);
    // takeFirst() removes the emission as it reads it, so the spy is empty again and the next
    // check can expect a count of 1 instead of a running total.
    EXPECT_EQ(renders.takeFirst().at(0).toInt(), 1);

    // triggerRender() has to take the same path as a click: the mode set here travels as the
    // signal's argument, and no cancel is sent while idle.
    pane.document->setRenderMode(4);
    pane.document->triggerRender();
    ASSERT_EQ(renders.count(), 1);
    EXPECT_EQ(renders.takeFirst().at(0).toInt(), 4);
    EXPECT_EQ(cancels.count(), 0);

    // From here on a click means cancel. The tools that would change or save the image are
    // disabled, and so is the type combo, so the user cannot retype the pane during the render.
    pane.document->renderingStarts();
    EXPECT_EQ(pane.document->renderButton()->toolTip(), QString("Cancel Render"));
    EXPECT_FALSE(pane.document->qualityLabel()->isEnabled());
    EXPECT_FALSE(pane.document->qualityComboBox()->isEnabled());
    EXPECT_FALSE(pane.document->saveImageButton()->isEnabled());
    EXPECT_FALSE(pane.editor->titleBar()->comboBox()->isEnabled());
    pane.document->renderButton()->click();
    EXPECT_EQ(renders.count(), 0);
    EXPECT_EQ(cancels.count(), 1);

    pane.document->renderingEnds();
    EXPECT_EQ(pane.document->renderButton()->toolTip(), QString("Render Image"));
    EXPECT_TRUE(pane.document->qualityLabel()->isEnabled());
    EXPECT_TRUE(pane.document->qualityComboBox()->isEnabled());
    EXPECT_TRUE(pane.document->saveImageButton()->isEnabled());
    EXPECT_TRUE(pane.editor->titleBar()->comboBox()->isEnabled());
    pane.document->renderButton()->click();
    ASSERT_EQ(renders.count(), 1);
    // The quality chosen before the render, 4, is still in force afterwards; starting and ending a
    // render must not put it back to the default 1.
    EXPECT_EQ(renders.takeFirst().at(0).toInt(), 4);
    EXPECT_EQ(cancels.count(), 1);
}

TEST_F(DocumentTest, AViewPaneOnlyLocksItsTypeComboWhileTheCoreRenders)
{
    // renderingStarts() reaches panes of other types too. For a Camera pane it may lock the type
    // combo, but the render button has to keep its idle meaning.
    Pane pane(&core);
    pane.document->setType(OVDocument::Camera);
    pane.document->renderingStarts();
    EXPECT_FALSE(pane.editor->titleBar()->comboBox()->isEnabled());
    // The Raytracing tools keep their idle state.
    EXPECT_TRUE(pane.document->qualityLabel()->isEnabled());
    EXPECT_EQ(pane.document->renderButton()->toolTip(), QString("Render Image"));

    // Switched to Raytracing while the core is idle: the idle state, combo enabled again.
    pane.document->setType(OVDocument::Raytracing);
    // renderingEnds() was not called on this pane, so it is the change of type itself that brings
    // the combo and the tools back to the idle state.
    EXPECT_TRUE(pane.editor->titleBar()->comboBox()->isEnabled());
    EXPECT_TRUE(pane.document->qualityLabel()->isEnabled());
}

TEST_F(DocumentTest, DrawModeFlagsAreTheBitsOfTheCheckedButtons)
{
    // Fresh pane: scene lights (0x001) and grid (0x002) checked, background and culling not,
    // smooth shaded with wireframe (0x020) the checked shading mode.
    enum Button { Lights, Grid, Background, Culling, Wire, FlatWire, Flat, SmoothColor,
        SmoothWire, Texture };
    struct Case
    {
        const char *name;
        std::vector<Button> clicks;
        int expected; // flags of the last emission
    };
    // A fresh pane stands at 0x001 + 0x002 + 0x020 = 0x023. A shading click replaces the 0x020 by
    // the new mode's bit and leaves lights and grid alone: flat shaded gives 0x003 + 0x010 =
    // 0x013, smooth colour 0x003 + 0x040 = 0x043. Grid, lights, background and culling are
    // independent toggles that add or remove their own bit.
    const Case cases[] = {
        // 0x001 + 0x002 + 0x100
        {"wireframe", {Wire}, 0x103},
        // 0x103 + culling 0x200
        {"wireframe then culling", {Wire, Culling}, 0x303},
        // lights only + smooth wireframe 0x020
        {"grid off", {Grid}, 0x021},
        {"flat shaded with wireframe", {FlatWire}, 0x00B},
        {"flat shaded", {Flat}, 0x013},
        {"smooth colour", {SmoothColor}, 0x043},
        {"smooth wireframe again", {SmoothWire}, 0x023},
        {"texture preview", {Texture}, 0x083},
        // The shading modes exclude each other: only the last one stays.
        {"flat then texture", {Flat, Texture}, 0x083},
        // Hidden buttons still count: lights off 0x002 + 0x020, background on adds 0x004.
        {"lights off, background on", {Lights, Background}, 0x026},
        {"culling on and off again", {Culling, Culling}, 0x023},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new pane per case, because the buttons are toggles: the grid switched off in one case
        // would otherwise lower the expected value of the following ones by 0x002.
        Pane pane(&core);
        pane.document->setType(OVDocument::Front);
        OVDocument *d = pane.document;
        // Indexed by the Button enum, so both must keep the same order: Lights is 0 and Texture is
        // 9, the tenth entry. Reordering one alone makes the cases click the wrong buttons.
        QToolButton *buttons[] = {d->sceneLightsButton(), d->gridButton(), d->backgroundButton(),
            d->backfaceCullingButton(), d->wireframeButton(), d->flatShadedWireframeButton(),
            d->flatShadedButton(), d->smoothShadedColorButton(), d->smoothShadedWireframeButton(),
            d->texturePreviewButton()};
        // Created after setType(), so that signals sent while the pane takes its type are not
        // counted.
        QSignalSpy flags(d, &OVDocument::oglDrawModeFlagsChanged);
        for (Button b : c.clicks)
            buttons[b]->click();
        // One emission per click, no more and no less. In "flat then texture" the second click
        // also unchecks the flat button, yet the count stays at 2; clicking the shading mode that
        // is already checked still emits once.
        ASSERT_EQ(flags.count(), int(c.clicks.size()));
        EXPECT_EQ(flags.last().at(0).toInt(), c.expected);
        // The second argument does not depend on the clicks: 0x3FF has the ten lowest bits set,
        // 0x001 to 0x200, which are the bits of the ten buttons in this test.
        EXPECT_EQ(flags.last().at(1).toInt(), 0x3FF);
    }
}

TEST_F(DocumentTest, EachTypeShowsItsOwnTools)
{
    enum Group { RenderTools, LayerAndTextTools, SeparatorB, GridAndCulling, ShadingAndZoom,
        LightsAndBackground, ShellBar, UvSettings };
    // The visibility table per group: view panes, node graph, script shell, UV paint, raytracing.
    struct Case
    {
        OVDocument::Type type;
        std::set<Group> shown;
    };
    // LightsAndBackground is in none of the sets below, so those two buttons must stay hidden for
    // all twelve types, although their checked state still goes into the draw-mode flags.
    const std::set<Group> viewTools = {SeparatorB, GridAndCulling, ShadingAndZoom};
    const Case cases[] = {
        {OVDocument::Front, viewTools},
        {OVDocument::Back, viewTools},
        {OVDocument::Top, viewTools},
        {OVDocument::Bottom, viewTools},
        {OVDocument::Left, viewTools},
        {OVDocument::Right, viewTools},
        {OVDocument::Isometric, viewTools},
        {OVDocument::Camera, viewTools},
        {OVDocument::NodeGraph, {}},
        {OVDocument::ScriptShell, {ShellBar}},
        {OVDocument::UvPaint, {UvSettings}},
        {OVDocument::Raytracing, {RenderTools, LayerAndTextTools, SeparatorB}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        Pane pane(&core);
        pane.editor->show();
        // Come from a pane of another kind, so that every tool was placed and shown before.
        pane.document->setType(c.type == OVDocument::ScriptShell ? OVDocument::UvPaint
                                                                   : OVDocument::ScriptShell);
        // This is a real change of type for each case, since the type set before it is a different
        // one. Tools left over from the previous type would be caught as shown when they should be
        // hidden.
        pane.document->setType(c.type);
        OVDocument *d = pane.document;
        const std::pair<Group, std::vector<QWidget *>> groups[] = {
            {RenderTools, {d->qualityLabel(), d->qualityComboBox(), d->renderButton(),
                              d->saveImageButton(), d->separatorA()}},
            {LayerAndTextTools, {d->imageLayerButton(), d->alphaLayerButton(),
                                    d->textHistoryButton(), d->textErrorsButton()}},
            {SeparatorB, {d->separatorB()}},
            {GridAndCulling, {d->gridButton(), d->backfaceCullingButton()}},
            {ShadingAndZoom, {d->wireframeButton(), d->flatShadedWireframeButton(),
                                 d->flatShadedButton(), d->smoothShadedColorButton(),
                                 d->smoothShadedWireframeButton(), d->texturePreviewButton(),
                                 d->separatorC(), d->zoomSelectedButton(), d->zoomAllButton(),
                                 d->renderViewportButton()}},
            {LightsAndBackground, {d->sceneLightsButton(), d->backgroundButton()}},
            {ShellBar, {d->shellBar()}},
            {UvSettings, {d->uvQuickSettings()}},
        };
        for (const auto &group : groups) {
            // Groups that are missing from the case's set are checked as well: their tools must be
            // hidden, not merely left untested.
            const bool expected = c.shown.count(group.first) > 0;
            for (QWidget *tool : group.second) {
                // Needed before the comparison, because shown() returns false for null and a tool
                // that does not exist would pass as correctly hidden.
                ASSERT_NE(tool, nullptr);
                EXPECT_EQ(pane.shown(tool), expected) << "group " << group.first;
            }
        }
    }
}

TEST_F(DocumentTest, TitleBarIsFilledOnceInTheDocumentedOrder)
{
    Pane pane(&core);
    OVDocument *d = pane.document;
    d->setType(OVDocument::Raytracing);
    QHBoxLayout *layout = pane.titleLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 2);
    // 0 the type combo, 1 the leading spacer, then the tools, 26 the trailing spacer.
    EXPECT_EQ(layout->count(), 27);
    EXPECT_EQ(layout->indexOf(pane.editor->titleBar()->comboBox()), 0);
    EXPECT_NE(layout->itemAt(1)->spacerItem(), nullptr);
    // The 24 tools take the indexes 2 to 25. Together with the combo, the leading spacer and the
    // trailing spacer that makes 1 + 1 + 24 + 1 = 27 items. indexOf() gives -1 for a widget
    // outside the layout, so a tool that was not placed fails here too.
    const std::pair<QWidget *, int> positions[] = {
        {d->qualityLabel(), 2},
        {d->qualityComboBox(), 3},
        {d->renderButton(), 4},
        {d->saveImageButton(), 5},
        {d->separatorA(), 6},
        {d->imageLayerButton(), 7},
        {d->alphaLayerButton(), 8},
        {d->sceneLightsButton(), 9},
        {d->gridButton(), 10},
        {d->backfaceCullingButton(), 11},
        {d->backgroundButton(), 12},
        {d->separatorB(), 13},
        {d->textHistoryButton(), 14},
        {d->textErrorsButton(), 15},
        {d->wireframeButton(), 16},
        {d->flatShadedWireframeButton(), 17},
        {d->flatShadedButton(), 18},
        {d->smoothShadedColorButton(), 19},
        {d->smoothShadedWireframeButton(), 20},
        {d->texturePreviewButton(), 21},
        {d->separatorC(), 22},
        {d->zoomSelectedButton(), 23},
        {d->zoomAllButton(), 24},
        {d->renderViewportButton(), 25},
    };
    for (const auto &position : positions)
        EXPECT_EQ(layout->indexOf(position.first), position.second);
    EXPECT_NE(layout->itemAt(26)->spacerItem(), nullptr);

    // Repeated and changing types add nothing: 27 items, plus one while the shell bar or the UV
    // settings sit after the combo; three separators in all.
    const std::pair<OVDocument::Type, int> steps[] = {{OVDocument::Raytracing, 27},
        {OVDocument::ScriptShell, 28}, {OVDocument::ScriptShell, 28}, {OVDocument::UvPaint, 28},
        {OVDocument::UvPaint, 28}, {OVDocument::Front, 27}, {OVDocument::NodeGraph, 27},
        {OVDocument::Raytracing, 27}};
    // The same pane goes through all the steps, so an item added twice would stay in the count
    // from then on. Going from the Script Shell to UV Paint keeps the count at 28 because one
    // widget leaves the layout as the other enters it.
    for (const auto &step : steps) {
        d->setType(step.first);
        EXPECT_EQ(layout->count(), step.second) << int(step.first);
    }
    int separators = 0;
    // The search stops at direct children, so that frames nested inside a tool are not counted as
    // separators of the title bar.
    for (QFrame *frame : pane.editor->titleBar()->findChildren<QFrame *>(QString(),
             Qt::FindDirectChildrenOnly)) {
        // QLabel derives from QFrame, so labels can turn up in this search as well; the
        // vertical-line shape singles out the separators.
        if (frame->frameShape() == QFrame::VLine)
            ++separators;
    }
    EXPECT_EQ(separators, 3);
}

TEST_F(DocumentTest, ShellBarIsInsertedAfterTheTypeComboOnlyForTheScriptShell)
{
    Pane pane(&core);
    pane.editor->show();
    OVDocument *d = pane.document;
    QHBoxLayout *layout = pane.titleLayout();

    d->setType(OVDocument::ScriptShell);
    // Index 1 is directly behind the type combo at 0, so the leading spacer and all the tools
    // after it move up by one while the bar is in place.
    EXPECT_EQ(layout->indexOf(d->shellBar()), 1);
    EXPECT_TRUE(pane.shown(d->shellBar()));
    // The field names the script engine's current graph, the scene's root at first, and is
    // read-only.
    EXPECT_EQ(d->currentGraphField()->text(), QStringLiteral("Root"));
    EXPECT_TRUE(d->currentGraphField()->isReadOnly());

    d->setType(OVDocument::Camera);
    // The bar has to leave the layout and not just be hidden: -1 means that the layout no longer
    // holds it, and the tools are back at their usual indexes.
    EXPECT_EQ(layout->indexOf(d->shellBar()), -1);
    EXPECT_FALSE(pane.shown(d->shellBar()));
    for (QToolButton *tool : {d->gridButton(), d->backfaceCullingButton(), d->zoomAllButton(),
             d->zoomSelectedButton(), d->renderViewportButton(), d->wireframeButton(),
             d->texturePreviewButton()})
        EXPECT_TRUE(pane.shown(tool));

    d->setType(OVDocument::ScriptShell);
    EXPECT_EQ(layout->indexOf(d->shellBar()), 1);
    // The quality label is normally at index 2; 3 shows that the bar was put back exactly once on
    // the second visit.
    EXPECT_EQ(layout->indexOf(d->qualityLabel()), 3);
    EXPECT_TRUE(pane.shown(d->shellBar()));

    // The UV settings take the same place for the UV Paint pane, the shell bar leaves.
    d->setType(OVDocument::UvPaint);
    EXPECT_EQ(layout->indexOf(d->shellBar()), -1);
    EXPECT_EQ(layout->indexOf(d->uvQuickSettings()), 1);
}

TEST_F(DocumentTest, TextPageButtonsExcludeEachOtherAndSwitchTheRaytracingPage)
{
    Pane pane(&core);
    auto *sceneRender = new OVSceneRender(nullptr, &core);
    // The text-page buttons act on the widget the document hosts, so the scene render has to be
    // set before they are clicked.
    pane.document->setWidget(sceneRender);
    pane.document->setType(OVDocument::Raytracing);
    pane.editor->show();
    QToolButton *history = pane.document->textHistoryButton();
    QToolButton *errors = pane.document->textErrorsButton();
    EXPECT_EQ(history->text(), QString("Show Text History"));
    EXPECT_EQ(errors->text(), QString("Show Text Errors"));

    // The page on show in the scene render's page stack: the error page is its rich-text view.
    const auto errorPageShown = [sceneRender] {
        // The error page is recognised by its class. The history is a QPlainTextEdit, which does
        // not derive from QTextEdit, so the cast gives null for it and the two pages cannot be
        // confused.
        for (QStackedWidget *stack : sceneRender->findChildren<QStackedWidget *>()) {
            if (qobject_cast<QTextEdit *>(stack->currentWidget()))
                return true;
        }
        return false;
    };

    history->click();
    EXPECT_TRUE(history->isChecked());
    EXPECT_FALSE(errorPageShown());
    // Created after the first click on the history button, so it records only what the click on
    // the errors button causes. Unchecking a button from code or through exclusion does not emit
    // clicked(), and the count of 0 confirms that no second page switch is set off.
    QSignalSpy historyClicks(history, &QToolButton::clicked);
    errors->click();
    EXPECT_TRUE(errors->isChecked());
    EXPECT_FALSE(history->isChecked());
    EXPECT_EQ(historyClicks.count(), 0);
    EXPECT_TRUE(errorPageShown());

    history->click();
    EXPECT_TRUE(history->isChecked());
    EXPECT_FALSE(errors->isChecked());
    EXPECT_FALSE(errorPageShown());
}

TEST_F(DocumentTest, PaneClicksForAnotherKindOfHostedWidgetAreIgnored)
{
    Pane pane(&core);
    // The type will be Raytracing while the hosted widget is a plain label, so the click handlers
    // find no scene render to act on.
    pane.document->setWidget(new QLabel("not a scene render"));
    pane.document->setType(OVDocument::Raytracing);
    pane.document->textErrorsButton()->click();
    ASSERT_TRUE(pane.document->textErrorsButton()->isChecked());
    pane.document->textHistoryButton()->click();
    // With a scene render hosted, the history click would uncheck this button. That it stays
    // checked shows that the exclusion belongs to the handling that is skipped for a foreign
    // widget and is not a property of the buttons themselves.
    EXPECT_TRUE(pane.document->textErrorsButton()->isChecked());
    // No expectation follows these two clicks: the point is that they get through without a shell
    // widget being there.
    pane.document->resetShellButton()->click();
    pane.document->shellInfoButton()->click();
    // The type alone is not enough; without a fitting hosted widget the result is null, so callers
    // have to check it.
    EXPECT_EQ(pane.document->raytracingView(), nullptr);
    EXPECT_EQ(pane.document->sceneView(), nullptr);
}

TEST_F(DocumentTest, ShellInfoButtonShowsAndHidesTheShellsInfoPanel)
{
    Pane pane(&core);
    auto *shell = new OVScriptShellWidget;
    pane.document->setWidget(shell);
    pane.document->setType(OVDocument::ScriptShell);
    // The panel starts hidden, so the first click shows it and the second hides it again.
    pane.document->shellInfoButton()->click();
    EXPECT_TRUE(shell->shellInfoVisible());
    pane.document->shellInfoButton()->click();
    EXPECT_FALSE(shell->shellInfoVisible());
}

TEST_F(DocumentTest, HostedViewsAreOnlyReportedForTheirType)
{
    Pane pane(&core);
    auto *sceneRender = new OVSceneRender(nullptr, &core);
    pane.document->setWidget(sceneRender);
    pane.document->setType(OVDocument::Raytracing);
    // The upcast makes both sides pointers to the interface. With several base classes that
    // address can differ from the address of the OVSceneRender object.
    EXPECT_EQ(pane.document->raytracingView(), static_cast<IRaytracingView *>(sceneRender));
    EXPECT_EQ(pane.document->sceneView(), nullptr);
    pane.document->setType(OVDocument::Front);
    // The scene render has not been replaced in this test, so the null comes from the change of
    // type alone.
    EXPECT_EQ(pane.document->raytracingView(), nullptr);
}

TEST_F(DocumentTest, ViewportRenderButtonFollowsTheViewportRenderAndAlwaysAsksTheView)
{
    Pane pane(&core);
    pane.document->setType(OVDocument::Top);
    QSignalSpy requests(pane.document, &OVDocument::renderViewport);
    EXPECT_EQ(pane.document->renderViewportButton()->toolTip(), QString("Render Viewport"));
    pane.document->viewportRenderingStarts();
    EXPECT_EQ(pane.document->renderViewportButton()->toolTip(), QString("Cancel Render"));
    // Unlike the Raytracing render button, this one sends the same signal while a render runs. The
    // document changes just the tool tip, and the receiver has to decide whether the request means
    // start or cancel. Hence the total of 2: one click during the render and one after it.
    pane.document->renderViewportButton()->click();
    pane.document->viewportRenderingEnds();
    EXPECT_EQ(pane.document->renderViewportButton()->toolTip(), QString("Render Viewport"));
    pane.document->renderViewportButton()->click();
    EXPECT_EQ(requests.count(), 2);
}

TEST_F(DocumentTest, PushButtonsEmitTheirSignals)
{
    Pane pane(&core);
    // The zoom buttons are hidden for this type, yet the clicks on them below still work: click()
    // does nothing on a disabled button, but it does not mind a hidden one.
    pane.document->setType(OVDocument::Raytracing);
    OVDocument *d = pane.document;
    QSignalSpy saves(d, &OVDocument::saveImage);
    QSignalSpy images(d, &OVDocument::imageLayerSelected);
    QSignalSpy alphas(d, &OVDocument::alphaLayerSelected);
    QSignalSpy zoomSelected(d, &OVDocument::zoomSelected);
    QSignalSpy zoomAll(d, &OVDocument::zoomAll);
    d->saveImageButton()->click();
    d->alphaLayerButton()->click();
    // The two layer buttons exclude each other.
    EXPECT_TRUE(d->alphaLayerButton()->isChecked());
    EXPECT_FALSE(d->imageLayerButton()->isChecked());
    d->imageLayerButton()->click();
    EXPECT_FALSE(d->alphaLayerButton()->isChecked());
    d->zoomSelectedButton()->click();
    d->zoomAllButton()->click();
    EXPECT_EQ(saves.count(), 1);
    // Still 1 after the image button was clicked: losing the check through exclusion sends no
    // layer signal.
    EXPECT_EQ(alphas.count(), 1);
    EXPECT_EQ(images.count(), 1);
    EXPECT_EQ(zoomSelected.count(), 1);
    EXPECT_EQ(zoomAll.count(), 1);
}

// A paint tool that plays no role but offers one quick-settings widget shared by every tool
// (placed 0x10 | 0x4), made anew at each request and owned by whoever places it.
class PlainTool : public Tool
{
public:
    QString toolName() const override { return QStringLiteral("Plain"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return QStringLiteral("{plain}"); }
    void setup(ToolHandler *) override { }
    // The argument is ignored and each call makes another widget without a parent, so the number
    // of entries in made is the number of times the tool was asked.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int) override
    {
        auto *widget = new QWidget;
        made.append(widget);
        return {{0x10 | 0x4, widget}};
    }
    // QPointer turns null when its widget is deleted, so the list holds no dangling pointers even
    // though others own the widgets.
    QList<QPointer<QWidget>> made;
};

TEST_F(DocumentTest, PaintToolsAreHandedToTheQuickSettingsOnce)
{
    Pane pane(&core);
    PlainTool first;
    PlainTool second;
    EXPECT_FALSE(pane.document->uvToolsSetUp());
    pane.document->setType(OVDocument::UvPaint);
    pane.document->setupUvTools({&first});
    EXPECT_TRUE(pane.document->uvToolsSetUp());
    // Leaving UV Paint and coming back must not clear the "set up" state, or the next call would
    // hand the tools over again.
    pane.document->setType(OVDocument::Front);
    pane.document->setType(OVDocument::UvPaint);
    // This call has to be ignored as a whole. If it were taken, the first tool would be asked for
    // a second widget and the second tool for its first one.
    pane.document->setupUvTools({&first, &second});
    // Only the first call reached the strip: it shows the first tool's widget alone.
    ASSERT_EQ(first.made.size(), 1);
    EXPECT_TRUE(second.made.isEmpty());
    EXPECT_EQ(pane.document->uvQuickSettings()->shownWidgets(),
        QList<QWidget *>({first.made.first()}));
}
