#pragma once

// The all-in-one template editor: one widget that a host window embeds to edit everything of a
// template. Page buttons in its title bar switch between the adjectives, the supported
// interfaces, the natural-language settings with the instance text, the instance script, the
// storeys of a house (House templates only) and the icon camera with its preview; the
// descriptive fields live in a form the host supplies (setTemplateDescription). Every change
// marks the template as changed and is announced with the object-or-material flag; saving and
// uploading are slots that the host binds to its own commands.
//
// The editor works on object templates or, fixed once by setCore, on material templates; in
// material mode the icon, natural-language and script pages are out of reach and no icon core is
// made.

#include "ui_ovtemplateeditor.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QButtonGroup;
class QImage;
class QLineEdit;
class QToolButton;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;
class OVTemplateContainer;
class OVTemplateIconScene;

namespace Ui {
class OVTemplateDescription;
}

// Owns its form and, in object mode, the icon scene (private core, parser, camera view,
// renderer). The host's core and description form are borrowed; the current object is followed
// through a guard, and the template edited is the object's valid template, fetched anew in every
// slot. An object or template that goes away while shown leaves the editor showing nothing, a
// running icon render cancelled before the icon scene is cleared. Interface thread only; icon
// renders run on the icon core's thread and report back queued.
class OVTemplateEditor : public QWidget
{
    Q_OBJECT

public:
    explicit OVTemplateEditor(QWidget *parent = nullptr);
    ~OVTemplateEditor() override;

    // Once, first: the host's core and the mode (true: material templates).
    void setCore(OVCore *core, bool materialMode);
    // Once, before the first adjustUI: the host's description form (not owned).
    void setTemplateDescription(Ui::OVTemplateDescription *form);
    // Shows the template of object; null clears the editor. Nothing before the description form
    // is set.
    void adjustUI(LTNGObject *object);

    // Cancels a running icon render and waits for its thread.
    void makeSureIconRenderingIsFinished();

    OVCore *core() const { return m_core; }
    bool materialMode() const { return m_materialMode; }
    LTNGObject *currentObject() const;
    Ui_OVTemplateEditor &form() { return ui; }
    Ui::OVTemplateDescription *descriptionForm() const { return m_description; }
    OVTemplateIconScene *iconScene() const { return m_iconScene.get(); }
    // The page buttons in title-bar order: Adjectives, Interfaces, Natural Language, Script,
    // House, Preview / Icon.
    QToolButton *pageButton(int index) const;

    // The text an empty instance script is shown as.
    static QString instanceScriptSkeleton();

signals:
    // The user committed a new name; the receiver renames.
    void changeObjectNameTo(QString name);
    // The template was changed, saved or uploaded; the flag is true in object mode.
    void templateHasBeenAddedOrUpdated(bool isObject, LTTemplate *templ);

protected slots:
    // Pages.
    void showAdjectivesButton_clicked();
    void showInterfacesButton_clicked();
    void showNaturalLanguageButton_clicked();
    void showScriptButton_clicked();
    void showHouseButton_clicked();
    void showIconButton_clicked();

    // Description form.
    void descriptionNameEdit_editingFinished();
    void descriptionAlternativeNamesEdit_editingFinished();
    void descriptionStyleEdit_editingFinished();
    void descriptionTagsEdit_editingFinished();
    void descriptionTimeFromEdit_editingFinished();
    void descriptionTimeToEdit_editingFinished();
    void descriptionVersionEdit_editingFinished();
    void descriptionCreatedByEdit_editingFinished();
    void descriptionUUIDEdit_editingFinished();
    void descriptionUUIDButton_pressed();
    void descriptionEdit_textChanged();
    void descriptionCategoryComboBox_activated(const QString &text);
    void descriptionSubCategoryComboBox_activated(const QString &text);
    void showSubCategoriesForCategory(const QString &category);

    // Commands.
    void saveTemplateButton();
    void uploadTemplateButton();
    void templateUploadedSuccessfully(LTNGObject *object);
    void deleteProgressDialog();

    // Interfaces page.
    void on_interface_treeWidget_itemChanged(QTreeWidgetItem *item, int column);

    // Natural-language and script pages.
    void on_positionModifierComboBox_activated(int position);
    void on_defaultTextScriptModeCB_activated(int value);
    void on_instanceTextEdit_textChanged();
    void on_instanceScriptModeCB_activated(int value);
    void on_instanceScriptEdit_textChanged();

    // House page.
    void adjustHouseUI(LTTemplate *object);
    void on_houseGroundLevelHeightEdit_valueChanged(double value);
    void on_houseOtherLevelsHeightEdit_valueChanged(double value);
    void on_houseGroundLevelMaterialModeComboBox_currentIndexChanged(int index);
    void on_houseGroundLevelMaterialEdit_editingFinished();
    void on_houseOtherLevelsMaterialModeComboBox_currentIndexChanged(int index);
    void on_houseOtherLevelsMaterialEdit_editingFinished();
    void on_houseSidesMaterialEdit_editingFinished();
    void on_houseFrontFloorComboBox_currentIndexChanged(int index);
    void on_houseFrontDecorationEdit_textChanged();
    void on_houseFrontDoorEdit_textChanged();
    void on_houseFrontWindowsEdit_textChanged();
    LTTemplate *getInvalidatedTemplate();

    // Preview / Icon page.
    void updateIconObject(LTTemplate *templateInfo);
    void iconPreviewButton_pressed();
    void on_storeIconSettingsButton_pressed();
    void previewTemplateIconRendered(QImage *image, bool store);
    void rendererFinished(QImage *image, bool store);
    void on_iconQualityComboBox_activated(int offset);
    void on_iconLineEdit_editingFinished();
    void iconCameraAdjustStart();
    void iconCameraAdjustEnd();
    void iconCameraSettingsToUI();
    void on_iconPosXBox_editingFinished();
    void on_iconPosYBox_editingFinished();
    void on_iconPosZBox_editingFinished();
    void on_iconLooksAtXBox_editingFinished();
    void on_iconLooksAtYBox_editingFinished();
    void on_iconLooksAtZBox_editingFinished();
    void on_iconUpDirectionXBox_editingFinished();
    void on_iconUpDirectionYBox_editingFinished();
    void on_iconUpDirectionZBox_editingFinished();
    void on_iconViewAngleBox_valueChanged(double value);
    QString floatToString(float value);

private:
    LTTemplate *currentTemplate() const;
    bool focusBlocked() const;
    void markAndAnnounce(LTTemplate *t);
    // The description rule: with a current object and outside the focus guard (when guarded),
    // a value other than the stored one is written, marked and announced. True when written.
    bool commitText(const QString &value, QString (LTTemplate::*getter)() const,
        void (LTTemplate::*setter)(const QString &), bool guarded = true);
    void fillInterfaces(LTTemplate *t);
    void setSceneRowsVisible(bool visible);
    QString frontFloorSuffix() const;
    void writeFrontWallText(const QString &name, const QString &text);
    // The current object or its template went away: cancel the icon render, clear the icon
    // scene and show nothing.
    void shownThingGone();
    void templateAboutToBeDeleted(bool isObject, LTTemplate *t);

    Ui_OVTemplateEditor ui;
    Ui::OVTemplateDescription *m_description = nullptr;
    OVCore *m_core = nullptr;
    // The core's store, followed so that the destructor can cut its announcements even when the
    // host has let the core go first.
    QPointer<OVTemplateContainer> m_store;
    bool m_materialMode = false;
    QPointer<LTNGObject> m_object;
    QMetaObject::Connection m_objectDestroyed;
    QButtonGroup *m_pageButtons = nullptr;
    QToolButton *m_buttons[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<OVTemplateIconScene> m_iconScene;
    QWidget *m_progressDialog = nullptr;
};
