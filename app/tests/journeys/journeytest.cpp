/*
 * Drives the program's main window as a user would and checks after the steps that the window
 * still agrees with the scene. SetUp builds the window and a small stand-alone top view. Clicks
 * and drags are mouse events made here and handed straight to the core with that view as their
 * source, while menu and toolbar choices go through the window's real actions. Most helpers run
 * the pending events before they return, and settle() must come before any check that depends on
 * the delayed selection label. TearDown ends the render jobs before the window goes.
 */
#include "journeytest.h"

#include "ui_ovwordstageedit.h"

#include "ovrenderdialog.h"
#include "ui_ovrenderdialog.h"
#include "uv/textureallocatordialog.h"
#include "ui_textureallocatordialog.h"
#include "qactiongroupex.h"
#include "ovwordstageedit.h"

#include "ltui_scripteditor.h"

#include "ovbuildertexttoscene.h"
#include "ovnlp.h"

#include "itracer.h"
#include "ltf_tracercallback.h"
#include "lton_descriptors.h"
#include "lton_imagenode.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>

namespace {

// World units a pixel of the top view spans, and the height it looks down from.
const float PixelSize = 0.01f;
const float ViewHeight = 100.0f;

} // namespace

void JourneyTest::SetUp()
{
    // The builder is global to the process, so the one in place is remembered before install()
    // replaces it. That happens ahead of the first assertion, because TearDown runs and puts it
    // back even when set-up fails.
    WindowTest::SetUp();
    // The program builds the templates that have a builder document through the component
    // builder, which its start installs; the journeys drag them in as the program does.
    previousBuilder = OVNLP::componentBuilder();
    OVBuilderTextToScene::install();
    ASSERT_TRUE(files.isValid());
    ASSERT_NE(buildWindow(), nullptr);
    runPendingEvents();
    // clickAt and dragFrom rely on this downward direction: they place the view over a point and
    // let x and y alone decide what is aimed at.
    topView.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
    topView.resize(64, 64);
    topView.show();
}

// For fixtures whose own SetUp override calls this. The panes are chosen first because SetUp
// builds the window, and the call names JourneyTest explicitly since a virtual call would come
// back here without end.
void JourneyTest::setUpShowingTheViews()
{
    workspacePanes = DefaultWorkspacePanes;
    JourneyTest::SetUp();
    // An assertion that fails in SetUp leaves only SetUp, so the window may not exist at this
    // point.
    if (HasFatalFailure())
        return;
    window->resize(1280, 960);
    window->show();
    runPendingEvents();
}

// Answers a prompt only when it is the texture allocator's dialog; for another prompt the default
// reply goes back and no field is touched.
OVPromptAnswer JourneyTest::textureAllocation(const OVPrompt &prompt, const QSize &size)
{
    OVPromptAnswer reply;
    auto *dialog = qobject_cast<TextureAllocatorDialog *>(prompt.dialog);
    if (prompt.kind != OVPrompt::Dialog || !dialog)
        return reply;
    dialog->form()->sbWidth->setValue(size.width());
    dialog->form()->sbHeight->setValue(size.height());
    reply.dialogResult = QDialog::Accepted;
    return reply;
}

void JourneyTest::focusTopView()
{
    // The view stands alone here, not inside the window as the program's views do: when the
    // window becomes active again it takes the focus, which a view inside it would keep.
    QApplication::setActiveWindow(&topView);
    topView.setFocus();
    runPendingEvents();
}

// Also runs after a failed set-up, hence the tests for a missing window or core.
void JourneyTest::TearDown()
{
    OVCore *core = window ? window->core : nullptr;
    if (core) {
        for (OVCore *job : core->backgroundInstances()) {
            job->tracer()->abortTrace();
            job->callback()->setRC(-1);
        }
        // qWaitFor keeps the event loop turning, so jobs can finish and leave the list. A timeout
        // is reported without returning, so the rest of the clean-up still happens.
        EXPECT_TRUE(QTest::qWaitFor(
            [core] { return core->backgroundInstances().isEmpty(); }, RenderWaitMs))
            << "a render job did not end";
    }
    // A journey that failed midway may leave a modified scene: closing the window then asks.
    if (window && window->core && window->core->isModified())
        window->core->setModified(false);
    WindowTest::TearDown();
    OVNLP::setComponentBuilder(previousBuilder);
}

// Runs the steps in order and stops at the first failure, as later steps build on earlier ones.
// With interleaved set, a step that moved the history forward is undone and redone, and its check
// runs a second time, so a check must be repeatable.
void JourneyTest::runJourney(const std::vector<Step> &steps, bool interleaved)
{
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name.toStdString());
        const int before = historyIndex();
        step.act();
        settle();
        if (step.check)
            step.check();
        checkWindow();
        if (::testing::Test::HasFailure())
            return;
        // Steps that recorded nothing, or that went back in the history, have nothing of their own
        // to undo.
        if (!interleaved || historyIndex() <= before)
            continue;
        SCOPED_TRACE("undone and redone");
        const int after = historyIndex();
        trigger(window->undoAction);
        settle();
        // One undo takes back one command: a step that moved the index from 2 to 4 is undone to 3
        // here and redone to 4.
        EXPECT_EQ(historyIndex(), after - 1);
        checkWindow();
        trigger(window->redoAction);
        settle();
        EXPECT_EQ(historyIndex(), after);
        if (step.check)
            step.check();
        checkWindow();
        if (::testing::Test::HasFailure())
            return;
    }
}

// Ends on the modelling tab. If the scene is modified, the answer to the save question has to be
// queued in prompts before this call, since the question comes up during the click.
void JourneyTest::processText(const QString &text)
{
    window->ui.tabWidget->setCurrentWidget(window->ui.wordstageEditor);
    window->ui.wordstageEditor->form()->languageEdit->setPlainText(text);
    window->ui.wordstageEditor->processButton()->click();
    runPendingEvents();
    window->ui.tabWidget->setCurrentWidget(window->ui.modelEditor);
    runPendingEvents();
}

bool JourneyTest::chooseFromMenu(QMenu *menu, QAction *action)
{
    EXPECT_NE(menu, nullptr);
    EXPECT_NE(action, nullptr);
    if (!menu || !action)
        return false;
    // The menu is never shown, so the signal is sent by hand: slots that refresh the actions as a
    // menu opens must run before the enabled state is read.
    emit menu->aboutToShow();
    // A disabled action only gives false, so a journey can test for that; trigger() fails the test
    // instead.
    if (!action->isEnabled())
        return false;
    action->trigger();
    runPendingEvents();
    return true;
}

bool JourneyTest::chooseFromObjectMenu(QAction *action)
{
    return chooseFromMenu(window->ui.menuObject, action);
}

// A failed assertion returns from this method only, and the caller carries on unless it checks for
// the failure.
void JourneyTest::trigger(QAction *action)
{
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    action->trigger();
    runPendingEvents();
}

QList<LTNGObject *> JourneyTest::userObjects() const
{
    QList<LTNGObject *> objects;
    for (LTNGObject *object : window->core->objectList()) {
        if (object && object->canBeDeleted())
            objects.append(object);
    }
    return objects;
}

LTNGObject *JourneyTest::groupObject() const
{
    for (LTNGObject *object : userObjects()) {
        if (!object->getChildObjectList(false).isEmpty())
            return object;
    }
    return nullptr;
}

// The first match in scene order wins, and "box" matches "Box 2" as well as "Boxcar".
LTNGObject *JourneyTest::objectNamed(const QString &prefix) const
{
    for (LTNGObject *object : userObjects()) {
        if (object->name().startsWith(prefix, Qt::CaseInsensitive))
            return object;
    }
    return nullptr;
}

// Callers that need only an up-to-date bounding box also use this for its side effect: the
// placements must be refreshed before the box is read.
VAZevir::Point JourneyTest::centreOf(LTNGObject *object)
{
    // The placements as the scene views bring them up to date before they draw.
    if (auto *root = dynamic_cast<LTOVNodes::OVNodeGraph *>(
            object->nodeGraph() ? object->nodeGraph()->topLevelGraph() : nullptr))
        root->updateTransPaths();
    const VAZevir::BoundingBox box = object->boundingBox();
    return VAZevir::Point((box[0][0] + box[1][0]) / 2.0f, (box[0][1] + box[1][1]) / 2.0f,
        (box[0][2] + box[1][2]) / 2.0f);
}

LTNodes::Node *JourneyTest::meshEditorOf(LTNGObject *object)
{
    static const QUuid MeshEditorType(QStringLiteral("6418DA0A-0742-4426-9BC6-52CCEE696555"));
    return object && object->nodeGraph()
        ? object->nodeGraph()->findFirstNode(MeshEditorType, false)
        : nullptr;
}


QAction *JourneyTest::leftToolBarAction(const QString &name) const
{
    for (QAction *action : window->leftToolBarGroup->actions()) {
        if (action->text() == name)
            return action;
    }
    return nullptr;
}

OVRenderDialog *JourneyTest::renderWindow() const
{
    return dynamic_cast<OVRenderDialog *>(window->core->renderDialog());
}

void JourneyTest::setUpNextRender(const QSize &size, int quality)
{
    OVRenderDialog *dialog = renderWindow();
    ASSERT_NE(dialog, nullptr);
    dialog->widthSpinBox->setValue(size.width());
    dialog->heightSpinBox->setValue(size.height());
    dialog->qualityComboBox->setCurrentIndex(quality);
}

// Waits for both the emptied list and the end of the background instances, since either alone
// could leave a render unfinished. Gives false on a timeout or without a dialog.
bool JourneyTest::waitForEmptyQueue()
{
    OVRenderDialog *dialog = renderWindow();
    EXPECT_NE(dialog, nullptr);
    if (!dialog)
        return false;
    QTreeWidget *queue = dialog->form()->bgRendererTreeWidget;
    return QTest::qWaitFor(
        [this, queue] {
            return queue->topLevelItemCount() == 0
                && window->core->backgroundInstances().isEmpty();
        },
        RenderWaitMs);
}

// Takes the last row of the list, index 2 of three; a null image means there are no stills.
QImage JourneyTest::lastStill() const
{
    OVRenderDialog *dialog = renderWindow();
    QTreeWidget *stills = dialog ? dialog->form()->treeWidget : nullptr;
    const int count = stills ? stills->topLevelItemCount() : 0;
    if (count == 0)
        return QImage();
    return stills->topLevelItem(count - 1)->data(0, Qt::UserRole).value<QImage>();
}

// The aim lies in the view's position, so the pixel is the same for every click. Rays left by a
// drag are cleared first, as they belong to another placement of the view.
void JourneyTest::clickAt(float x, float y, Qt::KeyboardModifiers modifiers)
{
    focusTopView();
    topView.rayOfPixel = nullptr;
    topView.position = VAZevir::Point(x, y, ViewHeight);
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(10.0, 10.0), Qt::LeftButton, Qt::LeftButton, modifiers);
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(10.0, 10.0), Qt::LeftButton, Qt::NoButton, modifiers);
    window->core->sceneViewMousePress(&press, &topView);
    window->core->sceneViewMouseRelease(&release, &topView);
    runPendingEvents();
    focusTopView();
}

// Aims at the middle of the bounding box seen from above, so an object with a gap there, or one
// lying under another, may not be the one hit.
void JourneyTest::clickOn(LTNGObject *object, Qt::KeyboardModifiers modifiers)
{
    ASSERT_NE(object, nullptr);
    const VAZevir::Point centre = centreOf(object);
    clickAt(centre[0], centre[1], modifiers);
}

void JourneyTest::dragFrom(float x, float y, float dx, float dy)
{
    focusTopView();
    // Pixel (0, 0) lies above (x, y); pixel rows run towards -y.
    topView.useOrthographicRays(VAZevir::Point(x, y, ViewHeight),
        VAZevir::Vector(PixelSize, 0.0f, 0.0f), VAZevir::Vector(0.0f, PixelSize, 0.0f),
        VAZevir::Vector(0.0f, 0.0f, -1.0f));
    // A drag of (1.0, 0.5) ends at pixel (100, -50). That lies outside the 64 by 64 view, which
    // does not matter because the events go directly to the core.
    const QPoint end(qRound(dx / PixelSize), qRound(-dy / PixelSize));
    const auto send = [&](QEvent::Type kind, const QPoint &pixel) {
        // Qt reports the buttons still down after the event, so a release carries none.
        const Qt::MouseButtons held
            = kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(kind, QPointF(pixel), Qt::LeftButton, held, Qt::NoModifier);
        if (kind == QEvent::MouseButtonPress)
            window->core->sceneViewMousePress(&event, &topView);
        else if (kind == QEvent::MouseMove)
            window->core->sceneViewMouseMove(&event, &topView);
        else
            window->core->sceneViewMouseRelease(&event, &topView);
    };
    send(QEvent::MouseButtonPress, QPoint(0, 0));
    const int steps = 8;
    // Multiplying before dividing keeps the whole-pixel steps even and puts the last move exactly
    // on the end: for x = 100 they are 12, 25, 37 and so on to 100.
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, QPoint(end.x() * i / steps, end.y() * i / steps));
    send(QEvent::MouseButtonRelease, end);
    runPendingEvents();
    topView.rayOfPixel = nullptr;
}

// Holds after any settled step, whatever the step did. A selection of exactly one object has its
// label left unchecked.
void JourneyTest::checkWindow()
{
    OVCore *core = window->core;
    // Children are gathered at every depth, because an object inside a group can be selected too.
    QList<LTNGObject *> inScene;
    for (LTNGObject *object : core->objectList()) {
        inScene.append(object);
        inScene.append(object->getChildObjectList(true));
    }
    const QList<LTNGObject *> selected = core->selectedObjects();
    for (LTNGObject *object : selected)
        EXPECT_TRUE(inScene.contains(object)) << "a selected object is not in the scene";

    const QString selection = window->selectionLabel->text();
    if (selected.isEmpty())
        EXPECT_EQ(selection, QStringLiteral("Selection: None"));
    else if (selected.size() >= 2)
        EXPECT_EQ(selection, QStringLiteral("Selection: %1 Objects").arg(selected.size()));

    // A running tool is one that has not finished; the status bar names it, or none.
    LTOVNodes::ITool *tool = core->currentTool();
    if (tool)
        EXPECT_NE(tool->activeStatus(nullptr, false), 0) << "a finished tool is still running";
    const QString active = window->activeToolLabel->text();
    if (tool && core->currentToolDescriptor())
        EXPECT_EQ(active, QStringLiteral("Active: ") + core->currentToolDescriptor()->name);
    else
        EXPECT_TRUE(active.isEmpty() || active == QStringLiteral("Active: None"))
            << active.toStdString();

    // An unsaved scene has an empty name and must show as Untitled; otherwise the title must
    // contain the file name without its folder.
    const QString name = QFileInfo(core->name()).fileName();
    EXPECT_TRUE(title().contains(name.isEmpty() ? QStringLiteral("Untitled") : name))
        << title().toStdString() << " does not name " << name.toStdString();
}

void JourneyTest::settle()
{
    // The selection label follows a selection change after 50 ms.
    QTest::qWait(60);
    runPendingEvents();
}

QString JourneyTest::title() const
{
    return window->windowTitle();
}

// The number of commands in effect, or -1 without a stack. After one undo of two commands this is
// 1 while historyCount() stays 2, as the undone command is kept for redo.
int JourneyTest::historyIndex() const
{
    QUndoStack *stack = window->core->undoStack();
    return stack ? stack->index() : -1;
}

int JourneyTest::historyCount() const
{
    QUndoStack *stack = window->core->undoStack();
    return stack ? stack->count() : -1;
}
