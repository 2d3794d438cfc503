#pragma once

// The house builder tab of the main window's template tabs: edits the builder document of the
// selected object's template with a builder of its own. The document is read from the template,
// built into the object preview's private scene and, after every edit, written back into the
// template as document text (the template is then marked as having unsaved changes; its file is
// written when the template is saved). Edits are not undoable.
//
//   ovbuilderedit.cpp            construction, loading, the component tree, placement settings,
//                                the preview render and the write-back
//   ovbuilderedit_materials.cpp  the materials tab and the faces list's rows

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "ltf_ngobject.h"

class LTNGObject;
class LTTemplate;
class OVBuilder;
class OVBuilderMaterial;
class OVComponent;
class OVCore;
class OVScript;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class QToolButton;
class QTreeWidgetItem;
class Ui_OVBuilderEdit;

// Owns its form and its builder; the core and the current object are links. Component ids keep
// counting up across documents, since every document is loaded into the same builder. Every
// widget of the settings panel is filled with its change signals blocked, so showing a component
// writes nothing. The write-back runs one event-loop turn after each edit and stores into the
// template the edit was made for, never into another one. Interface thread only; the preview
// renders on the preview core's thread, which is stopped before the preview scene is rebuilt.
class OVBuilderEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVBuilderEdit(QWidget *parent = nullptr);
    ~OVBuilderEdit() override;

    // Binds the editor to the core, once.
    void setCore(OVCore *core);
    // Shows the document of the object's template (null, no template or no builder document:
    // the tab is disabled and empty). A write-back still pending for the template being left is
    // carried out first.
    void adjustUI(LTNGObject *object);

    LTNGObject *object() const { return m_currentObject; }
    OVComponent *currentComponent() const { return m_currentComponent; }
    OVBuilder *builder() const { return m_builder; }
    // The form and the tool buttons, for whoever inspects the editor.
    Ui_OVBuilderEdit *form() const { return ui; }
    QToolButton *renderButton() const { return m_renderButton; }
    QComboBox *qualityComboBox() const { return m_qualityComboBox; }
    QTimeEdit *timeEdit() const { return m_timeEdit; }
    QToolButton *newButton() const { return m_newButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QToolButton *reloadComponentButton() const { return m_reloadComponentButton; }
    QToolButton *reloadComponentsButton() const { return m_reloadComponentsButton; }

protected:
    // Keeps the "Reload Components" button at the right end of the components list's header.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A language change translates the form again (the placement combos keep their rows).
    void changeEvent(QEvent *event) override;

signals:
    // Every write-back, with the edited template, before its text is stored.
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

public slots:
    void createNew();
    void deleteComponent();
    void reloadComponent();
    void renderPreview();
    void renderFinished();
    void updateComponentList();
    void builderHasChanged();
    void componentAttributeChanged();
    void addComponentScriptAsChild(QTreeWidgetItem *item, OVScript *script);
    void moveComponent(QTreeWidgetItem *item, int id);
    void setChildrenActiveState(QTreeWidgetItem *item, const QPixmap &mark, bool state);

    void on_schematicTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_componentsTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_schematicTreeWidget_itemChanged(QTreeWidgetItem *item, int column);
    void on_schematicTreeWidget_itemClicked(QTreeWidgetItem *item, int column);

    void on_relXPosComboBox_currentIndexChanged(int index);
    void on_relYPosComboBox_currentIndexChanged(int index);
    void on_relZPosComboBox_currentIndexChanged(int index);
    void on_relXPosOffsetEdit_editingFinished();
    void on_relYPosOffsetEdit_editingFinished();
    void on_relZPosOffsetEdit_editingFinished();
    void on_placementRelXPosEdit_editingFinished();
    void on_placementRelYPosEdit_editingFinished();
    void on_placementFaceNameEdit_editingFinished();
    void on_rotationXSpinBox_valueChanged(double value);
    void on_rotationYSpinBox_valueChanged(double value);
    void on_rotationZSpinBox_valueChanged(double value);
    void on_areaAliasEdit_editingFinished();
    void on_areaAliasComboBox_currentIndexChanged(const QString &name);

    // The materials tab (ovbuilderedit_materials.cpp) and the faces list's rows.
    void updateMaterialList();
    void on_materialsTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void on_materialListTreeWidget_currentItemChanged(
        QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void materialWDSGEdit_editingFinished();
    void on_materialAdjectiveComboBox_currentIndexChanged(const QString &adjective);
    void on_materialAdjectivesEdit_editingFinished();
    void on_materialFilterEdit_textChanged(const QString &text);
    void applyMaterialListFilter();
    void addMaterial();
    void materialSubGroupBox_valueChanged(int value);
    void materialAreasEdit_editingFinished();
    // For a combo of material template names carrying the property "Path"; nothing here
    // connects it.
    void materialComboBox_currentIndexChanged(const QString &name);

private:
    // --- The materials tab (ovbuilderedit_materials.cpp) ---
    // Adds the rows of every slot to the materials tree (it is emptied by the caller).
    void buildMaterialsTree();
    // A group row (empty subGroup) or one of its sub-group rows; null when there is none.
    QTreeWidgetItem *findMaterialItemOfGroup(const QString &group, const QString &subGroup);
    void connectMaterialButtons();
    void connectFaceRow(QSpinBox *index, QLineEdit *areas);
    // The slot of the materials tree's current row; null without a material row.
    OVBuilderMaterial *currentMaterialSlot() const;
    // Drops the slot's built material sub-graph, so that the next build loads it anew.
    void dropMaterialGraph(OVBuilderMaterial *slot);

    OVComponent *createComponentOfName(const QString &name);
    // A new component of the script's class and code, named name (not yet in the tree).
    OVComponent *componentFromScript(OVScript *script, const QString &name);
    // Shows base as the document: the tree, the materials, the preview build, the variables.
    void showDocument(OVComponent *base);
    void buildSchematicTree(QTreeWidgetItem *item, OVComponent *component);
    // The item of a component: name, tags, flags (the root is not draggable), mark, link.
    QTreeWidgetItem *makeItem(OVComponent *component, bool root);
    // The component whose id the item carries; null without one.
    OVComponent *componentOfItem(QTreeWidgetItem *item) const;
    // The tab's document area without a document: tree, preview and panels emptied.
    void clearDocument();
    // Rebuilds the whole object into the preview scene (a running preview render is stopped
    // first) and schedules the write-back.
    void rebuild();
    void scheduleWriteBack();
    // The write-back for templ, when it is still the current object's template.
    void writeBack(LTTemplate *templ);
    // The new-document steps; false (nothing built, the document area disabled, one log line)
    // without a Component script "Floor".
    bool newDocument();
    // Takes the scene objects of component and its subtree out of the preview core's list and
    // selection before the builder deletes them.
    void releasePreviewObjects(OVComponent *component);
    // Carries out the write-backs still waiting (for the template being left).
    void flushPendingWriteBack();
    // Aborts a running preview render and waits for its thread to end.
    void stopPreviewRender();
    LTTemplate *currentTemplate() const;
    // Applies change to the current component (none: nothing) and rebuilds.
    void changeCurrent(const std::function<void(OVComponent &)> &change);
    // Stores an offset edit's text into the field when it differs; true when it wrote.
    bool storeOffset(const QString &text, QString (OVComponent::*get)() const,
        void (OVComponent::*set)(const QString &));
    void fillFacesList(OVComponent *component);

    Ui_OVBuilderEdit *ui;
    OVCore *m_core = nullptr;
    // Guarded: the template store may delete the object (with its template) while it is shown.
    QPointer<LTNGObject> m_currentObject;
    OVComponent *m_currentComponent = nullptr;
    OVBuilder *m_builder = nullptr;
    QToolButton *m_renderButton = nullptr;
    QComboBox *m_qualityComboBox = nullptr;
    QTimeEdit *m_timeEdit = nullptr;
    QToolButton *m_newButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_reloadComponentButton = nullptr;
    QToolButton *m_addMaterialButton = nullptr;
    QToolButton *m_reloadMaterialsButton = nullptr;
    QToolButton *m_reloadComponentsButton = nullptr;
    // Write-backs scheduled for the shown document and not yet run. Each carries the template
    // and the document generation it was scheduled for; adjustUI carries out what is pending
    // and starts a new generation, so that none of them writes into another document's template.
    int m_pendingWriteBacks = 0;
    int m_generation = 0;
};
