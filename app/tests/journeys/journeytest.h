#pragma once

// The fixture of the journey tests: the main window over the fresh storage root with the starter
// library, driven as a user drives it: text typed into the Wordstage tab and processed, menu
// items chosen after their menu has shown, clicks and drags in a top view as the scene views hand
// them to the core, files chosen in the prompts. A journey is a list of steps; each step acts and
// then checks the scene. Run interleaved, every step that added to the history is undone and
// redone at once and checked again, so that each journey also checks the undo of its steps.

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ltui_userprompts.h"

#include "ovcore.h"
#include "ovmainwindow.h"

#include "ltf_ngobject.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The top view: a scene view the core hands clicks through, and a widget that takes the keyboard
// focus when clicked, as the program's views do (the Delete key and Edit > Delete act on the
// scene while a scene view has the focus).
class JourneyView : public QWidget, public CoreTest::FakeSceneView
{
public:
    JourneyView() { setFocusPolicy(Qt::StrongFocus); }
};

class OVNLPComponentBuilder;
class OVRenderDialog;

namespace LTNodes {
class Node;
}
namespace LTOVNodes {
class NodeImage;
}

class JourneyTest : public WindowTest
{
protected:
    // Upper bound of every wait for a render; a render that needs longer has hung.
    static constexpr int RenderWaitMs = 60000;

    // One step of a journey: what the user does, then what must hold.
    struct Step
    {
        QString name;
        std::function<void()> act;
        std::function<void()> check;
    };

    void SetUp() override;
    // The set-up over the program's default workspace (the Modelling tab's four views), then the
    // window shown at a screen's size: for the journeys that look at the views.
    void setUpShowingTheViews();
    // Stops a render job a journey that failed midway left running before the window goes, as
    // the render window's Abort would.
    void TearDown() override;

    // Runs the steps in order, each followed by its check and the checks every step must pass
    // (checkWindow). With interleaved, a step that added to the history is undone and redone at
    // once (Edit > Undo, Edit > Redo), and its check runs again. Stops at the first failure.
    void runJourney(const std::vector<Step> &steps, bool interleaved);

    // Types text into the Wordstage tab and presses its process button.
    void processText(const QString &text);
    // Opens menu as a user does (its items are enabled as it shows) and chooses action; false,
    // without choosing, when the item is disabled.
    bool chooseFromMenu(QMenu *menu, QAction *action);
    bool chooseFromObjectMenu(QAction *action);
    // Triggers a window action outright (a tool bar button, a shortcut).
    void trigger(QAction *action);

    // The scene's objects a user can delete (not the camera), top-level ones only.
    QList<LTNGObject *> userObjects() const;
    // The first top-level object with objects nested in it (a text scene's group), or null.
    LTNGObject *groupObject() const;
    // The top-level object whose name starts with prefix, or null.
    LTNGObject *objectNamed(const QString &prefix) const;
    // The world box centre of object.
    static VAZevir::Point centreOf(LTNGObject *object);
    // The mesh editor node that Make Editable put into object, or null (also for a null object).
    static LTNodes::Node *meshEditorOf(LTNGObject *object);
    // The left tool bar's button of the tool named name, or null when the bar shows none.
    QAction *leftToolBarAction(const QString &name) const;
    // The render window the Render command opened, or null.
    OVRenderDialog *renderWindow() const;
    // The size and quality of the next render, typed into the render window's fields.
    void setUpNextRender(const QSize &size, int quality);
    // Waits until the render window's queue is empty, as its list shows, and no render job is
    // left; false after the deadline.
    bool waitForEmptyQueue();
    // The image of the last still in the render window's history, or a null image.
    QImage lastStill() const;

    // A click in the top view straight above the world point (x, y).
    void clickAt(float x, float y, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickOn(LTNGObject *object, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A left-button drag in the top view from above (x, y) by (dx, dy) world units, in steps.
    void dragFrom(float x, float y, float dx, float dy);

    // What every step leaves sound: every selected object is alive and in the scene, the
    // selection label counts the selection, no finished tool is left running and the status
    // bar names the running tool or none, and the title names the scene.
    void checkWindow();

    // Runs the events of the step and the window's short timers (the selection label's).
    void settle();
    QString title() const;
    int historyIndex() const;
    int historyCount() const;

    // The answer of the texture allocation dialog (Object > Allocate Texture...): size typed into
    // its fields and the dialog accepted; any other prompt gets the default answer.
    static OVPromptAnswer textureAllocation(const OVPrompt &prompt, const QSize &size);

    // A folder of this case for saved scenes.
    QTemporaryDir files;
    // The component builder installed before the case, put back after it.
    OVNLPComponentBuilder *previousBuilder = nullptr;
    // The top view the clicks and drags go through: 100 pixels a world unit.
    JourneyView topView;
    // Gives the top view the keyboard focus, as a click into it does.
    void focusTopView();
};
