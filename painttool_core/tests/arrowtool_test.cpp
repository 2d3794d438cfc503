// The arrow tool through the facade double: a working copy of the current layer's vector, edited
// with the pointer, painted into the overlay with its decorations and committed without them.

#include "facadedouble.h"
#include "skintestsupport.h"
#include "vectortooltestsupport.h"

#include "options/comboboxoption.h"
#include "tools/arrowtool.h"
#include "tools/arrowtoolsettings.h"
#include "vector/khv_modes.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace VectorToolTestSupport;

namespace {

// Keys under which the fixture registers its doubles. The receiver's key comes back as item data
// in the tool's combo boxes.
const QString DocumentUuid = QStringLiteral("{document}");
const QString ReceiverUuid = QStringLiteral("{receiver}");

// The curves of a blob, and whether any of them shows its base points.
struct BlobContent
{
    // Stays 0 for a blob that holds no shape, which therefore reads the same as a shape without
    // curves.
    int curves = 0;
    bool visualisation = false;
    // True as soon as a single curve shows its base points, so false means that none does.
    bool basePoints = false;
};

// Reads a blob into a fresh scene of its own. The tests thus judge what was stored or painted, not
// the live working copy, whose decorations are switched off and on around a commit.
BlobContent readBlob(const QByteArray &blob)
{
    BlobContent content;
    VectorLayer scene;
    scene.deserealize(blob);
    // The lines below dereference shape(), so a blob without one has to leave here with the
    // default values.
    if (!scene.hasShape())
        return content;
    content.curves = scene.shape()->impl()->curves.size();
    content.visualisation = scene.shape()->visualisationMode();
    for (const kh_vector::Curve &curve : scene.shape()->impl()->curves)
        content.basePoints = content.basePoints
            || (curve.displayFlags() & kh_vector::Curve::ShowBasePoints);
    return content;
}

// Connects one arrow tool to a vector layer, an overlay and a path receiver that record what
// reaches them. Tests drive the tool through its actions or the pointer and then compare three
// places: the working copy, the document's blob and the overlay's last blob.
class ArrowToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        facade.registerVectorTarget(DocumentUuid, &document);
        facade.registerTopVisualisationTarget(&overlay);
        // The receiver has to be registered before createTool(): the tool takes its list of
        // receivers when it gets its interactor, and one registered later is not offered.
        facade.registerPathReceiver(ReceiverUuid, &receiver);
        tool = facade.createTool<ArrowTool>();
    }

    // Polyline mode, then clicks at the points: one point, then a curve per further click.
    void drawPolyline(const QList<QPoint> &points)
    {
        // Triggering the mode action also activates the tool, so callers need no activate() before
        // drawing.
        tool->polylineModeAction()->trigger();
        Pointer pointer(*tool);
        for (const QPoint &p : points)
            pointer.click(p);
    }

    // The three doubles stand before the facade, which is given their addresses. Members are
    // destroyed in reverse order, so the doubles outlive it.
    LayerVectorTarget document;
    OverlayRecorder overlay;
    RecordingReceiver receiver;
    FacadeDouble facade;
    // Set in SetUp() from the facade and not deleted by the fixture.
    ArrowTool *tool = nullptr;
};

} // namespace

// Pins what the editor sees before any activation: identity, the order of the actions and their
// group values.
TEST_F(ArrowToolTest, IdentityRolesAndActions)
{
    EXPECT_EQ(tool->uuid(), QStringLiteral("{4CDF7A1E-530D-4946-96FE-430F78666BCA}"));
    EXPECT_EQ(tool->toolName(), QStringLiteral("Arrow Tool"));
    EXPECT_EQ(tool->category(), QStringLiteral("Shape tools"));
    EXPECT_EQ(tool->toolSettings(), nullptr);
    EXPECT_TRUE(facade.listedTools.contains(tool));
    // The overlay chain comes at registration; the vector chain only while active.
    EXPECT_EQ(facade.eventSubsystem->chain()->eventEndPoint(), nullptr);

    const ActionList actions = tool->toolActions();
    const QStringList texts = {QStringLiteral("Apply Tool"), QStringLiteral("Remove Selected Curve"),
        QStringLiteral("Remove Selected Point"), QStringLiteral("Join Points"),
        QStringLiteral("Make Straight Line"), QStringLiteral("Make Curve"),
        QStringLiteral("Polyline"), QStringLiteral("Arrow Tool")};
    ASSERT_EQ(actions.size(), texts.size());
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions.at(i).second->text(), texts.at(i)) << i;
        // The list has two parts: six commands at indices 0 to 5 under one value, then the two
        // modes at 6 and 7 under another. The modes are the checkable ones, so inserting an action
        // shifts the boundary used here and on the next line.
        EXPECT_EQ(actions.at(i).first, i < 6 ? 0x2000u : 1u) << i;
        EXPECT_EQ(actions.at(i).second->isCheckable(), i >= 6) << i;
    }
    EXPECT_EQ(actions.at(0).second, tool->applyAction());
    EXPECT_EQ(actions.at(6).second, tool->polylineModeAction());
    EXPECT_EQ(actions.at(7).second, tool->editAction());
}

TEST_F(ArrowToolTest, ActivationOnALayerWithoutVectorGivesAnEmptyShapeAndEnablesEveryAction)
{
    // Disabled beforehand, so that finding them enabled later proves that activation did it.
    for (const auto &entry : tool->toolActions())
        entry.second->setEnabled(false);
    tool->activate();

    VectorLayer *copy = tool->workingCopy();
    // The document has no vector yet, so this shape was made by the activation. Code working on
    // the copy of an active tool can rely on a shape being there, even if it has no curves.
    ASSERT_TRUE(copy->hasShape());
    EXPECT_TRUE(copy->shape()->impl()->curves.isEmpty());
    EXPECT_TRUE(copy->vectorEditing());
    for (const auto &entry : tool->toolActions())
        EXPECT_TRUE(entry.second->isEnabled()) << entry.second->text().toStdString();
    EXPECT_EQ(facade.eventSubsystem->chain()->eventEndPoint(),
        static_cast<AbstractEventListener *>(tool));
    // The overlay is painted at once, and nothing reaches the document.
    EXPECT_EQ(overlay.blobs.size(), 1);
    EXPECT_TRUE(document.commits.isEmpty());
}

// Select mode is the fallback when no mode was asked for. Were it polyline mode, the first click
// after a mere document switch would add a point to the drawing.
TEST_F(ArrowToolTest, AnActivationByTheEditorItselfOpensSelectMode)
{
    // Neither tool-bar entry was used: a document switch or a stacked tool's end activates.
    tool->activate();
    EXPECT_TRUE(tool->isSelectMode());
    EXPECT_TRUE(tool->editAction()->isChecked());
    EXPECT_FALSE(tool->polylineModeAction()->isChecked());
    EXPECT_EQ(tool->workingCopy()->shape()->modeType(), kh_vector::SelectModeType);
}

TEST_F(ArrowToolTest, TheToolBarEntriesChooseTheMode)
{
    struct Case
    {
        bool polyline;
        kh_vector::ModeType mode;
    };
    // The first row starts from an inactive tool; the other two switch an active one in both
    // directions.
    const Case cases[] = {
        {true, kh_vector::EditModeType},
        {false, kh_vector::SelectModeType},
        {true, kh_vector::EditModeType},
    };
    for (const Case &c : cases) {
        (c.polyline ? tool->polylineModeAction() : tool->editAction())->trigger();
        EXPECT_TRUE(tool->isActive());
        // The two entries exclude each other, so both are checked after every switch.
        EXPECT_EQ(tool->polylineModeAction()->isChecked(), c.polyline);
        EXPECT_EQ(tool->editAction()->isChecked(), !c.polyline);
        EXPECT_EQ(tool->workingCopy()->shape()->modeType(), c.mode);
    }
}

// Compares the two blobs a release produces from the same shape: the document's without
// decorations and the overlay's with them.
TEST_F(ArrowToolTest, EveryReleaseCommitsTheWorkingCopyWithoutDecorations)
{
    // Three clicks make three releases and so three commits, but two curves: (10, 10)-(60, 10) and
    // (60, 10)-(60, 60).
    drawPolyline({{10, 10}, {60, 10}, {60, 60}});

    // One commit per release; the first click gives a point, each further one a curve.
    EXPECT_EQ(document.commits.size(), 3);
    const BlobContent committed = readBlob(document.blob);
    EXPECT_EQ(committed.curves, 2);
    EXPECT_FALSE(committed.visualisation);
    EXPECT_FALSE(committed.basePoints);
    // The committed rectangle is the shape's bounds.
    EXPECT_EQ(document.commits.last(), tool->workingCopy()->shapeBoundingRect());

    // The same two curves as in the document, but with both decoration flags set. If the flags
    // were not restored before the overlay is painted, these checks would fail while the committed
    // blob still looked right.
    const BlobContent shown = readBlob(overlay.blobs.last());
    EXPECT_EQ(shown.curves, 2);
    EXPECT_TRUE(shown.visualisation);
    EXPECT_TRUE(shown.basePoints);
    // The working copy has its decorations back after the commit.
    EXPECT_TRUE(tool->workingCopy()->shape()->visualisationMode());
}

TEST_F(ArrowToolTest, TheReleaseIsLeftIgnored)
{
    // A plain activation opens select mode, so this press starts no polyline.
    tool->activate();
    Pointer pointer(*tool);
    pointer.press(QPoint(10, 10));
    EXPECT_FALSE(pointer.release(QPoint(10, 10)));
}

// Follows the cursor through hover, press, drag and release. While a point is held the mode stays
// MoveObject wherever the pointer goes; after the release it depends on what lies under the
// pointer again.
TEST_F(ArrowToolTest, TheCursorShowsPointsUnderThePointerAndHoldsDuringADrag)
{
    drawPolyline({{10, 10}, {60, 10}});
    // In polyline mode the presses below would add points; select mode lets them grab the existing
    // ones.
    tool->editAction()->trigger();
    Pointer pointer(*tool);
    ArrowCursor *cursor = tool->arrowCursor();
    QSignalSpy updates(cursor, &CursorBuilder::updated);

    pointer.hover(QPoint(150, 150));
    EXPECT_EQ(cursor->mode(), ArrowCursor::Normal);
    // Within the 20 x 20 square around (60, 10).
    pointer.hover(QPoint(69, 19));
    EXPECT_EQ(cursor->mode(), ArrowCursor::OverObject);
    pointer.hover(QPoint(71, 10));
    EXPECT_EQ(cursor->mode(), ArrowCursor::Normal);

    // Two to the right of and one below the point at (10, 10), so the press grabs it without
    // hitting it exactly.
    pointer.press(QPoint(12, 11));
    EXPECT_TRUE(tool->isPressedOnItem());
    EXPECT_EQ(cursor->mode(), ArrowCursor::MoveObject);
    // This position was empty when hovered above, so a mode worked out anew on each move could
    // fall back to Normal here.
    pointer.drag(QPoint(150, 150));
    pointer.drag(QPoint(180, 20));
    EXPECT_EQ(cursor->mode(), ArrowCursor::MoveObject);
    pointer.release(QPoint(180, 20));
    EXPECT_FALSE(tool->isPressedOnItem());
    // Where the dragged point ends up is not assumed. The expected mode is worked out with the
    // same 20 x 20 square, now around the release position (180, 20), that is x 170 to 190 and y
    // 10 to 30.
    const bool overPoint
        = tool->workingCopy()->hasItemInside(QRectF(170, 10, 20, 20));
    EXPECT_EQ(cursor->mode(), overPoint ? ArrowCursor::OverObject : ArrowCursor::Normal);

    // A press away from every point leaves the cursor to the moves.
    pointer.hover(QPoint(150, 150));
    pointer.press(QPoint(150, 150));
    EXPECT_FALSE(tool->isPressedOnItem());
    EXPECT_EQ(cursor->mode(), ArrowCursor::Normal);
    // The spy was set up after the drawing, so these signals come from the mode changes in this
    // test.
    EXPECT_GT(updates.count(), 0);
}

// The two pictures differ in size, and one is not square, so a mixed-up key or a hot spot with
// swapped axes would show.
TEST_F(ArrowToolTest, TheCursorPicturesComeFromTheSkin)
{
    ScopedSkinValues skin;
    QPixmap over(24, 24);
    over.fill(Qt::red);
    QPixmap move(16, 32);
    move.fill(Qt::blue);
    skin.set(QStringLiteral("over_object"), over);
    skin.set(QStringLiteral("move_object"), move);
    ArrowCursor cursor;

    // Normal mode uses the platform's arrow and needs no picture from the skin.
    EXPECT_EQ(cursor.makeCursor(3.0).shape(), Qt::ArrowCursor);
    cursor.setMode(ArrowCursor::OverObject);
    // The argument does not scale the picture: it stays 24 x 24 at 0.5. The hot spot is the
    // middle, 24 / 2 = 12 on both axes; the 16 x 32 picture below gives (8, 16).
    QCursor shown = cursor.makeCursor(0.5);
    EXPECT_EQ(shown.pixmap().size(), QSize(24, 24));
    EXPECT_EQ(shown.hotSpot(), QPoint(12, 12));
    cursor.setMode(ArrowCursor::MoveObject);
    shown = cursor.makeCursor(1.0);
    EXPECT_EQ(shown.pixmap().size(), QSize(16, 32));
    EXPECT_EQ(shown.hotSpot(), QPoint(8, 16));
}

TEST_F(ArrowToolTest, MakeCurvePutsTheControlPointsAtAThirdAndCommits)
{
    drawPolyline({{10, 10}, {70, 10}});
    // Drawing has already committed and painted, so the counts are taken here and the checks look
    // at the increase.
    const int commits = document.commits.size();
    const int shown = overlay.blobs.size();

    tool->onShowPoints();
    EXPECT_EQ(document.commits.size(), commits + 1);
    EXPECT_EQ(overlay.blobs.size(), shown + 1);
    // Read back from the document's blob, which proves that the new control points were committed
    // and not just changed in the copy.
    VectorLayer scene;
    scene.deserealize(document.blob);
    ASSERT_TRUE(scene.hasShape());
    ASSERT_EQ(scene.shape()->impl()->curves.size(), 1);
    const kh_vector::Curve &curve = scene.shape()->impl()->curves.first();
    // A third of the way from each end of (10, 10)-(70, 10).
    EXPECT_NEAR(curve.startControlPoint().x(), 30, 1e-3);
    EXPECT_NEAR(curve.startControlPoint().y(), 10, 1e-3);
    EXPECT_NEAR(curve.endControlPoint().x(), 50, 1e-3);
    EXPECT_NEAR(curve.endControlPoint().y(), 10, 1e-3);

    // "Make Straight Line" puts them back onto their base points, and commits too.
    tool->onHidePoints();
    EXPECT_EQ(document.commits.size(), commits + 2);
    // The scene is filled anew, so the curve is fetched again instead of using the reference taken
    // from the earlier content.
    scene.deserealize(document.blob);
    const kh_vector::Curve &straight = scene.shape()->impl()->curves.first();
    // The control points now coincide with the ends at x 10 and 70, which makes the curve a
    // straight line.
    EXPECT_NEAR(straight.startControlPoint().x(), 10, 1e-3);
    EXPECT_NEAR(straight.endControlPoint().x(), 70, 1e-3);
}

// Applying passes on a path but leaves the drawing alone, so the same shape can be applied again.
TEST_F(ArrowToolTest, ApplyToolHandsTheOutlineToTheReceiverAfterClearingTheOverlay)
{
    drawPolyline({{10, 10}, {60, 10}, {60, 60}});
    // Taken before the apply as the value to compare with; an empty outline would make the
    // comparison meaningless.
    const QPainterPath outline = tool->workingCopy()->currentShapePath();
    ASSERT_FALSE(outline.isEmpty());

    QMenu *menu = tool->applyAction()->menu();
    ASSERT_NE(menu, nullptr);
    // The submenu stands behind the action: it shows the action's text.
    EXPECT_EQ(menu->menuAction(), tool->applyAction());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Selection"));
    menu->actions().first()->trigger();

    ASSERT_EQ(receiver.paths.size(), 1);
    EXPECT_EQ(receiver.paths.first(), outline);
    EXPECT_EQ(receiver.chains.first(), static_cast<PaintChain *>(&facade.mainChain));
    // The overlay got a transparent picture of its whole size first.
    ASSERT_EQ(overlay.images.size(), 1);
    EXPECT_EQ(overlay.imageRects.first(), QRect(0, 0, 200, 200));
    // (30, 10) lies on the first line, from (10, 10) to (60, 10), so a picture of the drawing
    // could show there. The value 0 means zero alpha and zero colour.
    EXPECT_EQ(overlay.images.first().pixel(30, 10), 0u);
    // The shape stays as it was, in the copy and in the document.
    EXPECT_EQ(tool->workingCopy()->shape()->impl()->curves.size(), 2);
    EXPECT_EQ(document.curveCount(), 2);
}

// An empty path is not held back: the receiver is called once and has to cope with it.
TEST_F(ArrowToolTest, ApplyToolWithAnEmptyShapeSendsAnEmptyPath)
{
    tool->activate();
    tool->applyAction()->menu()->actions().first()->trigger();
    ASSERT_EQ(receiver.paths.size(), 1);
    EXPECT_TRUE(receiver.paths.first().isEmpty());
}

// The submenu entry can be triggered without an activation, so the tool itself has to ignore it.
// The overlay is not cleared either.
TEST_F(ArrowToolTest, ApplyToolDoesNothingWhileInactive)
{
    tool->applyAction()->menu()->actions().first()->trigger();
    EXPECT_TRUE(receiver.paths.isEmpty());
    EXPECT_TRUE(overlay.images.isEmpty());
}

TEST_F(ArrowToolTest, OnlyTheReceiversKnownWhenTheInteractorWasSetAreOffered)
{
    // Registered after SetUp() created the tool, hence too late for its list and for the submenu
    // built from it.
    RecordingReceiver later(QStringLiteral("Later"));
    facade.registerPathReceiver(QStringLiteral("{later}"), &later);
    EXPECT_EQ(tool->knownReceivers(),
        (QList<QPair<QString, QString>>{{ReceiverUuid, QStringLiteral("Selection")}}));
    EXPECT_EQ(tool->applyAction()->menu()->actions().size(), 1);
}

// The value passed selects the widgets: 8 gives the panel and the bar, 4 the bar alone. Both
// widgets list the same receivers behind a first entry that stands for none.
TEST_F(ArrowToolTest, SettingsWidgetsOfferTheReceiversAndApplyTheChosenOne)
{
    const auto withPanel = tool->toolWidgets(8);
    ASSERT_EQ(withPanel.size(), 2);
    EXPECT_EQ(withPanel.at(0).first, 8u);
    EXPECT_EQ(withPanel.at(1).first, 4u);
    auto *panel = qobject_cast<ArrowToolSettings *>(withPanel.at(0).second);
    auto *bar = qobject_cast<ArrowToolTopSettings *>(withPanel.at(1).second);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(bar, nullptr);
    const auto barOnly = tool->toolWidgets(4);
    ASSERT_EQ(barOnly.size(), 1);
    EXPECT_EQ(barOnly.at(0).first, 4u);
    // The widgets belong to the caller here, so the test deletes this bar and, at its end, the
    // first pair.
    delete barOnly.at(0).second;

    for (ComboBoxOption *tools : {panel->tools(), bar->tools()}) {
        ASSERT_EQ(tools->count(), 2);
        EXPECT_EQ(tools->itemText(0), QStringLiteral("No Tool"));
        EXPECT_EQ(tools->currentIndex(), 0);
        EXPECT_EQ(tools->itemText(1), QStringLiteral("Selection"));
        EXPECT_EQ(tools->itemData(1).toString(), ReceiverUuid);
    }

    // Needed because an inactive tool ignores an apply, and the check for no path below would then
    // pass for the wrong reason.
    tool->activate();
    // "No Tool" sends nothing.
    panel->applyButton()->click();
    bar->button()->click();
    EXPECT_TRUE(receiver.paths.isEmpty());
    // Entry 1 is the receiver. Panel and bar are set and clicked in turn, so the count goes from 1
    // to 2 and shows that both buttons reach the tool.
    panel->tools()->setCurrentIndex(1);
    panel->applyButton()->click();
    EXPECT_EQ(receiver.paths.size(), 1);
    bar->tools()->setCurrentIndex(1);
    bar->button()->click();
    EXPECT_EQ(receiver.paths.size(), 2);
    delete panel;
    delete bar;
}

// Object names, sizes and margins are part of what is kept: findChild() looks the layouts up by
// name, so renaming one makes the lookup return null.
TEST_F(ArrowToolTest, TheSettingsFormsKeepTheirNamesAndSizes)
{
    ArrowToolSettings panel;
    EXPECT_EQ(panel.objectName(), QStringLiteral("ArrowToolSettings"));
    EXPECT_EQ(panel.size(), QSize(283, 68));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("ArrowToolSettings"));
    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout"));
    auto *main = panel.findChild<QVBoxLayout *>(QStringLiteral("mainLayout"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->count(), 2);
    ASSERT_NE(grid->itemAtPosition(1, 0), nullptr);
    ASSERT_NE(grid->itemAtPosition(1, 0)->spacerItem(), nullptr);
    // The spacer below the content takes up spare height, so a taller panel keeps its controls at
    // the top.
    EXPECT_EQ(grid->itemAtPosition(1, 0)->spacerItem()->sizePolicy().verticalPolicy(),
        QSizePolicy::Expanding);

    ArrowToolTopSettings bar;
    EXPECT_EQ(bar.objectName(), QStringLiteral("ArrowToolTopSettings"));
    EXPECT_EQ(bar.size(), QSize(318, 33));
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Form"));
    auto *outer = qobject_cast<QHBoxLayout *>(bar.layout());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->objectName(), QStringLiteral("horizontalLayout_2"));
    EXPECT_EQ(outer->spacing(), 3);
    EXPECT_EQ(outer->contentsMargins(), QMargins(0, 0, 0, 0));
    auto *inner = bar.findChild<QHBoxLayout *>(QStringLiteral("mainLayout"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->spacing(), 3);
    EXPECT_EQ(bar.button()->text(), QStringLiteral("Apply"));
    // grab() renders the widget without showing it, so the form is painted once in the test.
    EXPECT_FALSE(bar.grab().isNull());
}

// Of the three event numbers sent, 100 empties the working copy, 102 loads it again from the
// document and 101 is ignored.
TEST_F(ArrowToolTest, LayerEventsEmptyAndReloadTheWorkingCopy)
{
    drawPolyline({{10, 10}, {60, 10}, {60, 60}});
    // Taken before the event, because the emptied copy has no bounds left. The overlay must
    // repaint the area the old items covered, or their picture would stay on screen.
    const QRect itemsBounds = tool->workingCopy()->itemsBoundingRect().toRect();
    const int commits = document.commits.size();

    sendLayerEvent(*tool, 100);
    EXPECT_TRUE(tool->workingCopy()->items().isEmpty());
    EXPECT_EQ(overlay.lastCurveCount(), 0);
    EXPECT_EQ(overlay.rects.last(), itemsBounds);

    // The two curves come back from the document's blob, where the releases had put them; the copy
    // itself was empty at this point.
    sendLayerEvent(*tool, 102);
    ASSERT_TRUE(tool->workingCopy()->hasShape());
    EXPECT_EQ(tool->workingCopy()->shape()->impl()->curves.size(), 2);
    EXPECT_EQ(overlay.lastCurveCount(), 2);
    // Other layer events are not the tool's; neither event commits anything.
    sendLayerEvent(*tool, 101);
    EXPECT_EQ(tool->workingCopy()->shape()->impl()->curves.size(), 2);
    // Committing after event 100 would have overwritten the document's vector with an empty one.
    EXPECT_EQ(document.commits.size(), commits);
}

// The order of events inside the tool matters: the copy is emptied without a commit, so the
// drawing survives in the document while copy and overlay have none of it.
TEST_F(ArrowToolTest, DeactivationEmptiesTheCopyAndTheOverlayAndCommitsNothing)
{
    drawPolyline({{10, 10}, {60, 10}});
    const int commits = document.commits.size();
    tool->deactivate();
    EXPECT_TRUE(tool->workingCopy()->items().isEmpty());
    EXPECT_FALSE(tool->workingCopy()->vectorEditing());
    EXPECT_EQ(overlay.lastCurveCount(), 0);
    EXPECT_EQ(document.commits.size(), commits);
    EXPECT_FALSE(tool->editAction()->isChecked());
    EXPECT_FALSE(tool->polylineModeAction()->isChecked());
    // The curve committed by the second click is still there.
    EXPECT_EQ(document.curveCount(), 1);
}

TEST_F(ArrowToolTest, ARefusedCommitIsReloadedAway)
{
    drawPolyline({{10, 10}, {60, 10}});
    ASSERT_EQ(document.curveCount(), 1);
    // A hidden vector refuses the commit; the layer manager then asks for a reload.
    document.hidden = true;
    // Stands in for the layer manager: on a refusal it sends the reload event straight back to the
    // tool.
    document.refused = [this] { sendLayerEvent(*tool, 102); };
    Pointer pointer(*tool);
    // The click gives the copy a second curve, and its release tries to commit. The refusal
    // triggers the reload, which replaces the copy with the document's single curve, so copy and
    // document agree again.
    pointer.click(QPoint(60, 60));

    EXPECT_EQ(document.refusals, 1);
    EXPECT_EQ(document.curveCount(), 1);
    ASSERT_TRUE(tool->workingCopy()->hasShape());
    EXPECT_EQ(tool->workingCopy()->shape()->impl()->curves.size(), 1);
}

// A failed load must not look like a successful one: if the old curve stayed in the copy, the next
// release would commit it to whatever layer is current by then.
TEST_F(ArrowToolTest, AnUnreadableLayerBlobLeavesNoEarlierShapeInTheCopy)
{
    drawPolyline({{10, 10}, {60, 10}});
    // No current document: the vector target answers no blob at all.
    document.blob.clear();
    sendLayerEvent(*tool, 102);
    // The reload leaves an empty shape rather than none, the same state as activation on a layer
    // without a vector.
    ASSERT_TRUE(tool->workingCopy()->hasShape());
    EXPECT_TRUE(tool->workingCopy()->shape()->impl()->curves.isEmpty());
}
