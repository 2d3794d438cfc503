#pragma once

// What the application core, the template store and the undo commands ask of the main window.
// The core holds the window only as this interface, so that a core can run with a test double or
// with no window at all.

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QGLWidget;
class QMenu;
class QObject;
class QWidget;
QT_END_NAMESPACE

class IMaterialPreview;
class IWorkspacePane;
class LTNGObject;
class LTTemplate;

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTOVNodes {
class ITool;
struct ToolDescriptor;
} // namespace LTOVNodes

namespace VAZevir {
class IParameterContainer;
class StatusObserver;
} // namespace VAZevir

// The main window as its core sees it. Every operation has a default that does nothing and
// answers null, an empty list or Cancel, which is what a window without that part would do; the
// main window overrides them all. The host outlives its core and owns every object it hands out.
// Interface thread only.
class ICoreHost
{
public:
    // What a file choice asks for.
    enum FileChoice { OpenFile = 0, SaveFile = 1, ChooseDirectory = 2 };

    virtual ~ICoreHost() = default;

    // The window as parent of dialogs and of the paint editor; null when there is none.
    virtual QWidget *dialogParent() { return nullptr; }
    // The window as the progress observer of long operations; null when there is none.
    virtual VAZevir::StatusObserver *statusObserver() { return nullptr; }

    // The workspace panes in the order of the window's document editors.
    virtual QList<IWorkspacePane *> workspacePanes() const { return {}; }

    // Shows text in the status bar for ms milliseconds.
    virtual void showStatusMessage(const QString &text, int ms)
    {
        (void)text;
        (void)ms;
    }
    // Shows (visible true) or hides the label that reports running background renders.
    virtual void setRenderProgressLabel(const QString &text, bool visible)
    {
        (void)text;
        (void)visible;
    }
    // Appends text to the debug window when the window has one.
    virtual void addDebugText(const QString &text) { (void)text; }
    // A step that took long has just changed so much of the scene that the views will take long
    // to draw it: the window reports their drawing from now on.
    virtual void sceneDrawingFollows() { }

    // Adapts actions, menus, tool bars and panels to the selected object (null allowed).
    virtual void adjustUI(LTNGObject *selected) { (void)selected; }
    // The scene-view context menu; null when there is none. Owned by the window.
    virtual QMenu *contextMenu() { return nullptr; }
    // A new object that mirrors the container's entries as context-menu items (null container
    // accepted); deleting it removes the items. The caller owns it; null when none was made.
    virtual QObject *insertToolMenuItems(VAZevir::IParameterContainer *container)
    {
        (void)container;
        return nullptr;
    }
    // Resets the handle mode actions and enables those the subscribed tools support.
    virtual void resetSRMTools() { }
    // The "Tools" settings selector button; null when there is none.
    virtual QAbstractButton *toolsSettingsSelector() { return nullptr; }
    // Shows the settings panel of a selector button.
    virtual void settingsSelectorClicked(QAbstractButton *button) { (void)button; }
    // Sets the scene-view cursor from the selection mode and the modifiers.
    virtual void updateSceneViewCursor() { }
    // Enables or disables the "Paste" and "Paste as New" actions.
    virtual void setPasteActionsEnabled(bool enabled) { (void)enabled; }

    // The tool browser: shows container as a parameter panel and returns the panel's own
    // container (null when no panel was made); switches the tool page to the apply controls
    // (null, null) or to the controls of the active tool.
    virtual VAZevir::IParameterContainer *showParameterContainer(
        VAZevir::IParameterContainer *container)
    {
        (void)container;
        return nullptr;
    }
    virtual void adjustUIForTool(const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool)
    {
        (void)descriptor;
        (void)tool;
    }

    // The project browser: rebuild an object's entry, show a material object, build the settings
    // page of an object (null allowed).
    virtual void updateObject(LTNGObject *object) { (void)object; }
    virtual void addMaterial(LTNGObject *object) { (void)object; }
    virtual void dynamicObjectSettingsFor(LTNGObject *object) { (void)object; }

    // The node-graph editor: rebuild its view of the shown graph; show an object's graph.
    virtual void updateNodeGraphView() { }
    virtual void setNodeGraphEditorObject(LTNGObject *object) { (void)object; }

    // The project browser and the parameter panels drop node.
    virtual void nodeAboutToBeDeleted(LTNodes::Node *node) { (void)node; }
    // The browsers refresh a template that was added or changed; the second form re-applies the
    // object browser's filter (objects true) or re-adds the default adjectives (a material
    // template named "Default").
    virtual void templateHasBeenAddedOrUpdated(LTTemplate *templ) { (void)templ; }
    virtual void templateHasBeenAddedOrUpdated(bool objects, LTTemplate *templ)
    {
        (void)objects;
        (void)templ;
    }
    // Builds the template's object through the text-to-scene editor; null when nothing was made.
    virtual LTNGObject *createNLPObject(LTTemplate *templ)
    {
        (void)templ;
        return nullptr;
    }
    // Runs the window's new-scene action (which may ask whether to save the modified scene);
    // false when the user declined and the scene stayed as it was.
    virtual bool newScene() { return false; }
    // Asks, for a modified scene, the window's question whether to save it (and saves it when the
    // user says so), as the new-scene action would; false when the user cancelled or the save
    // failed, and the scene is as it was. True at once for a scene without unsaved changes.
    virtual bool maybeSaveScene() { return true; }
    // The core has read a whole scene (OVCore::loadScene): the settings panels show its render,
    // world and snap settings.
    virtual void sceneLoaded() { }
    // Starts a render of the Raytracing panes.
    virtual void startRendering() { }
    // Fetches and installs the script of that name from the web service; blocks meanwhile.
    virtual void downloadScriptByName(const QString &name) { (void)name; }
    // Runs the online template database dialog modally; it installs what the user downloads
    // through the template store's addUpdatedTemplate.
    virtual void openTemplateDatabase() { }
    // A material preview was rendered; the host takes the image and deletes it.
    virtual void materialPreviewRendered(LTNGObject *object, QImage *image)
    {
        (void)object;
        delete image;
    }

    // The material preview thread and the shared OpenGL widget; null when there is none.
    virtual IMaterialPreview *materialPreview() { return nullptr; }
    virtual QGLWidget *sharedGlWidget() { return nullptr; }

    // User prompts. question and message answer the button pressed (Cancel by default, as if the
    // user cancelled); chooseFile answers the chosen path (empty: nothing chosen).
    virtual QMessageBox::StandardButton question(const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
    {
        (void)title;
        (void)text;
        (void)buttons;
        (void)defaultButton;
        return QMessageBox::Cancel;
    }
    virtual QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &title,
        const QString &text, QMessageBox::StandardButtons buttons)
    {
        (void)icon;
        (void)title;
        (void)text;
        (void)buttons;
        return QMessageBox::Cancel;
    }
    virtual QString chooseFile(FileChoice choice, const QString &caption, const QString &folder,
        const QString &filter)
    {
        (void)choice;
        (void)caption;
        (void)folder;
        (void)filter;
        return QString();
    }
    // The save dialog of render images: a file name to save under, starting at folder (a folder
    // or a file), with the file-type list filters labelled fileTypeLabel. The filter the user
    // chose goes to selectedFilter. Empty: nothing chosen (selectedFilter untouched).
    virtual QString chooseImageFile(const QString &caption, const QString &folder,
        const QStringList &filters, const QString &fileTypeLabel, QString *selectedFilter)
    {
        (void)caption;
        (void)folder;
        (void)filters;
        (void)fileTypeLabel;
        (void)selectedFilter;
        return QString();
    }
};
