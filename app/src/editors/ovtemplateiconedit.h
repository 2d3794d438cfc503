#pragma once

// The "Icon" page of the template editors: how the icon of an object template is made. The
// author picks the text that builds the icon scene, places the icon camera in a camera view or
// by numbers, chooses the render quality, watches a background preview and stores the rendered
// icon with the camera and the text into the template.

#include "ui_ovtemplateiconedit.h"

#include <QPointer>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QImage;
class QLineEdit;
QT_END_NAMESPACE

class LTNGObject;
class LTTemplate;
class OVCore;
class OVTemplateIconScene;

// Owns its form and the icon scene (private core, parser, camera view, renderer); the main core
// and the current object are borrowed, the object through a guard: a deleted object disables the
// editor. The edited template is the current object's valid template, fetched in every
// operation. Interface thread only; the icon renders run on the icon core's thread and report
// back queued.
class OVTemplateIconEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVTemplateIconEdit(QWidget *parent = nullptr);
    ~OVTemplateIconEdit() override;

    // Once, before anything else: the icon scene over this main core.
    void setCore(OVCore *core);
    OVCore *core() const { return m_core; }
    // Makes object current and, when the editor is visible and the object may be deleted,
    // rebuilds the icon scene for its template. Null or a hidden editor disables the editor and
    // builds nothing.
    void adjustUI(LTNGObject *object);
    LTNGObject *object() const;

    // Cancels a running icon render and waits for its thread.
    void makeSureIconRenderingIsFinished();
    static QString floatToString(float value);

    const Ui_OVTemplateIconEdit &form() const { return ui; }
    OVTemplateIconScene *iconScene() const { return m_scene.get(); }

signals:
    void templateHasBeenAddedOrUpdated(LTTemplate *templ);

protected slots:
    void updateIconObject(LTTemplate *templateInfo);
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
    void iconCameraAdjustStart();
    void iconCameraAdjustEnd();
    void on_iconLineEdit_editingFinished();
    void iconPreviewButton_pressed();
    void rendererFinished(QImage *image, bool store);
    void previewTemplateIconRendered(QImage *image, bool store);
    void on_iconQualityComboBox_activated(int offset);
    void on_storeIconSettingsButton_pressed();

private:
    LTTemplate *currentTemplate() const;
    void coordinateEdited(QLineEdit *field);
    void markChanged(LTTemplate *t);

    Ui_OVTemplateIconEdit ui;
    OVCore *m_core = nullptr;
    QPointer<LTNGObject> m_object;
    std::unique_ptr<OVTemplateIconScene> m_scene;
};
