#pragma once

// The project browser: the dock that shows the scene as a tree ("Project" over the roots
// "Object", "Material", "Light" and "Camera", each object's nested objects under its row, every
// material a second time under "Material"), the template being edited in a second tree in
// template mode, and below them the property buttons, the settings panels and the template
// description editor. It mirrors the core's selection and scene and changes neither itself; the
// user's edits go out through its signals.
//
// Sources by concern: ovprojectbrowser.cpp (construction, rows, selection mirroring, the template
// tree and the camera row), ovprojectbrowser_properties.cpp (the property buttons and the
// settings pages), ovprojectbrowser_interaction.cpp (presses, the active and lock columns,
// renaming, the context menu, the delete keys and button, the panels' undo),
// ovprojectbrowser_templates.cpp (saving as a new template, the camera row's mode choice) and
// ovprojectbrowser_preview.cpp (the material preview page).

#include "ltf_ngobject.h"

#include "ltn_nodepublisher.h"

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class LTParam;
class LTParamCrucial;
class LTTemplate;
class LTWhenShown;
class OVCore;
class OVMaterialPreview;
class OVTemplateEdit;
struct OVProjectBrowserTestAccess;

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QBuffer;
class QButtonGroup;
class QComboBox;
class QImage;
class QKeyEvent;
class QLabel;
class QPixmap;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
QT_END_NAMESPACE

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace VAZevir {
class IParameterContainer;
class Parameter;
} // namespace VAZevir

namespace Ui {
class OVProjectBrowser;
} // namespace Ui

// Called by the scene camera's camera-tool parameters when one of them changes; userData is the
// browser that registered it.
void cameraToolParamChange(
    VAZevir::IParameterContainer *container, VAZevir::Parameter *parameter, void *userData);

// The dock of one main window, over a core it borrows. It owns its form, the rows of both trees
// (the objects point at their rows; the browser clears those pointers before its trees go) and
// the settings panels. Objects are borrowed: the ones it keeps across events are guarded pointers
// that read null once the object is deleted. Interface thread only.
class OVProjectBrowser : public QWidget
{
    Q_OBJECT

public:
    enum Modes { ProjectMode = 0, TemplateMode = 1 };
    // The data roles of column 0 of object and material rows.
    enum Roles { UuidRole = 256, RowKindRole = 257, ObjectPointerRole = 258 };
    // The values of RowKindRole.
    enum RowKinds { ObjectRow = 1, MaterialRow = 2 };

    OVProjectBrowser(QWidget *parent, OVCore *core);
    ~OVProjectBrowser() override;

    // Shows the project tree (ProjectMode) or the template tree with the "Template" tab.
    void switchToMode(Modes mode);
    // The tree of the current mode.
    QTreeWidget *treeWidget() const;

    // The object's row: made when missing (under its root, or the template root in template
    // mode), then its marks, name and node count refreshed, then its nested objects' rows.
    void addObject(LTNGObject *object);
    void updateObject(LTNGObject *object);
    void updateChildObjects(LTNGObject *object);
    // The object's row under "Material", made when missing, with its name and node count.
    void addMaterial(LTNGObject *object);
    void updateMaterial(LTNGObject *object);

    // Only a template instance in template mode; the template tree is expanded in every case.
    void setTemplateObject(LTNGObject *object);
    // Deletes the rows of the object and of its nested objects, clearing their row pointers.
    void deleteTemplateItem(LTNGObject *object);

    // The object of the project tree's current row, or null.
    LTNGObject *currentObject();
    // Follows the core's selected object (null: none); emits nothing.
    void setSelectedObject(LTNGObject *object);
    // Fills the camera row's combo box with the camera tool's adjustment modes; null takes the
    // object of the scene camera.
    void applyCameraPCToComboBox(LTNGObject *object);

    // The settings pages.
    void clearObjectSettings();
    // Replaces the settings page's panel with the object panel of object (none for null): made at
    // once when the page can be seen (or the window is not shown), else when it is next shown. A
    // material also gets the material page with its preview.
    void dynamicObjectSettingsFor(LTNGObject *object);
    void displayNodeSettings(LTNodes::Node *node);
    void displayMaterialNodeSettings(LTNGObject *object);
    void checkUpdateNodeParameters(LTNodes::Node *node);
    void nodeAboutToBeDeleted(LTNodes::Node *node);

    // The preview thread of the window (null: none); the browser hands it the size and the test
    // scene, queues the shown material on it and shows its progress. Borrowed.
    void setMaterialPreview(OVMaterialPreview *preview);
    // A finished material preview; the caller keeps the image. Only an image of the shown
    // material changes the page.
    void materialPreviewRendered(LTNGObject *object, QImage *image);
    // Queues a new preview when object is the shown material.
    void checkIfCurrentMaterial(LTNGObject *object);
    // Forwarded to the template description editor, which sets its save button.
    void templateHasBeenAddedOrUpdatedSlot(LTTemplate *templ);

public slots:
    void setObjectName(LTNGObject *object);
    void setMaterialName(LTNGObject *object);
    void cloneCoreSelection();
    void propertyClicked(QAbstractButton *button);
    void objectVisibilityFlagsChanged(LTNGObject *object);
    void applyPropertyStates();

    // Taken by name from the form; the current-row slot is empty.
    void on_treeWidget_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_treeWidget_itemPressed(QTreeWidgetItem *row, int column);
    void on_treeWidget_itemClicked(QTreeWidgetItem *row, int column);
    void on_treeWidget_itemDoubleClicked(QTreeWidgetItem *row, int column);
    void on_treeWidget_itemChanged(QTreeWidgetItem *row, int column);
    void on_treeWidget_customContextMenuRequested(const QPoint &position);
    void on_templateTreeWidget_itemPressed(QTreeWidgetItem *row, int column);
    void on_templateTreeWidget_itemClicked(QTreeWidgetItem *row, int column);
    void on_deleteButton_clicked();
    void on_saveAsNewTemplateButton_clicked();

    // A press asks the core to change its selection and schedules the mirror of the answer; a
    // click in column 1 or 2 switches the active or the editable flag of the row's object, its
    // descendants and the other deletable selected rows beside it.
    void treeWidget_itemPressed(QTreeWidgetItem *row, int column);
    void treeWidget_itemClicked(QTreeWidgetItem *row, int column);
    // Pushes the panel's edit onto the core's undo stack, which takes the command and the buffer.
    void addParamUndo(LTParam *panel, QBuffer *before);
    // The camera row's mode choice: selects the camera and sets the camera tool's list
    // parameters to the entry.
    void cameraComboBoxIndexChanged(int index);

    // The material preview page.
    void materialRenderProgress(int percent);
    void materialImageSizeCB_currentIndexChanged(int index);
    void materialTestSceneCB_currentIndexChanged(QString text);
    void renderMaterialPreview();
    void saveMaterialPreview();

signals:
    void selectedObjectChanged(LTNGObject *object);
    void objectNameChanged(LTNGObject *object);
    void materialNameChanged(LTNGObject *object);
    void moveObject(LTNGObject *dragged, LTNGObject *target);
    void addToSelectedObjects(LTNGObject *object);
    void removeFromSelectedObjects(LTNGObject *object);
    void objectLockStatusChanged(bool locked, LTNGObject *object);
    void showContextMenu(QPoint globalPos);
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

protected:
    // Delete and Backspace ask the core to delete the selection and travel on to the parent;
    // every other key stays here unhandled.
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend struct OVProjectBrowserTestAccess;

    // The object of a row: by ObjectPointerRole when set, else by UuidRole through the core.
    LTNGObject *objectOfRow(QTreeWidgetItem *row);
    // The object of a row as the tree handlers see it: in template mode the stored pointer,
    // otherwise the object of the row's uuid; null for root rows and rows of deleted objects.
    LTNGObject *objectForTreeWidgetItem(QTreeWidgetItem *row);
    // Column-1 icons of every descendant row, depth first.
    void setChildrenVisibleStateIcon(QTreeWidgetItem *row, const QIcon &icon);
    // Column-2 icons of every descendant row, and the editable flag of each one's own graph.
    void setChildrenLockState(QTreeWidgetItem *row, const QIcon &icon, bool lock);
    // Queues cloneCoreSelection behind the selection requests already sent to the core.
    void scheduleSelectionMirror();
    void createPreviewTitleBar();
    QTreeWidgetItem *newObjectRow(LTNGObject *object, bool topLevel);
    void setMarks(QTreeWidgetItem *row, LTNGObject *object);
    // The marks a row shows in its columns 1 and 2, and the icon of each: one icon for every row
    // that shows the mark (rows of thousands of objects each made two icons of their own, each
    // with its own scaled picture), made anew when the skin's picture changes.
    enum Mark { ActiveMark = 0, LockedMark = 1, NoMark = 2, MarkCount = 3 };
    QIcon markIcon(Mark mark);
    void createPropertyButtons();
    // The object panel of object, in the settings page (which shows it).
    void makeCrucialPanel(LTNGObject *object);
    // Clears the row pointers of every object whose rows the trees hold.
    void releaseRows();

    // Listens to the node whose parameters the node panel shows. A node can be destroyed before
    // the browser hears that it is about to go (its material deleted by a script or an undo
    // step): the panel then leaves the freed container alone and the settings are cleared.
    class NodePanelWatch : public LTNodes::NodeSubscriber
    {
    public:
        explicit NodePanelWatch(OVProjectBrowser *browser)
            : m_browser(browser)
        { }
        // Listens to node alone from now on (null: to none).
        void watch(LTNodes::Node *node);
        void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

    private:
        OVProjectBrowser *const m_browser;
        LTNodes::Node *m_watched = nullptr;
    };

    std::unique_ptr<Ui::OVProjectBrowser> ui;
    OVCore *core;
    QTreeWidgetItem *projectRootItem = nullptr;
    QTreeWidgetItem *objectRootItem = nullptr;
    QTreeWidgetItem *materialRootItem = nullptr;
    QTreeWidgetItem *lightRootItem = nullptr;
    QTreeWidgetItem *cameraRootItem = nullptr;
    QTreeWidgetItem *templateRootItem = nullptr;
    QIcon markIcons[MarkCount];
    qint64 markPictureKeys[MarkCount] = {};
    QScrollArea *settingsScrollArea = nullptr;
    LTParamCrucial *crucialPanel = nullptr;
    // Makes the object panel once the settings page can be seen: with the page on a tab that is
    // not shown, a panel made at every selection (thousands of blocks for a camera's) would be
    // made for nobody, and File > New's would be among the blocks it leaves.
    LTWhenShown *crucialPanelWhenShown = nullptr;
    LTParam *nodePanel = nullptr;
    QPointer<LTNGObject> settingsObject;
    QPointer<LTNGObject> editableObject;
    QButtonGroup *propertyButtonGroup = nullptr;
    int materialRowPressed = 0;
    OVTemplateEdit *templateEdit = nullptr;
    Modes mode = ProjectMode;
    QPointer<LTNGObject> previewMaterialObject;
    QString previewMaterialName;
    QToolButton *renderPreviewButton = nullptr;
    QToolButton *savePreviewButton = nullptr;
    QComboBox *previewSizeCombo = nullptr;
    QComboBox *testSceneCombo = nullptr;
    QLabel *previewProgressLabel = nullptr;
    QPointer<OVMaterialPreview> materialPreview;
    NodePanelWatch nodePanelWatch {this};
};
