/*
 * Connects the widgets of the icon page to an OVTemplateIconScene, which does the scene, camera
 * and render work. A new object or text rebuilds the scene, whose timer then asks for a preview;
 * the renderer's finish comes back through rendererFinished and is shown if still current. Slots
 * that change the template itself mark it as unsaved and announce it. setCore has to run before
 * adjustUI, which otherwise leaves the page disabled.
 */
#include "ovtemplateiconedit.h"

#include "ovtemplateiconscene.h"

#include "ovcore.h"
#include "ovsceneview.h"
#include "ovtemplaterender.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

OVTemplateIconEdit::OVTemplateIconEdit(QWidget *parent)
    : QWidget(parent)
{
    // Creates the widgets whose pointers are copied below, and connects the slots named
    // on_<widget>_<signal> by name, so renaming a widget or such a slot breaks its connection
    // without a compile error.
    ui.setupUi(this);
    OVTemplateIconFields fields;
    fields.position[0] = ui.iconPosXBox;
    fields.position[1] = ui.iconPosYBox;
    fields.position[2] = ui.iconPosZBox;
    fields.looksAt[0] = ui.iconLooksAtXBox;
    fields.looksAt[1] = ui.iconLooksAtYBox;
    fields.looksAt[2] = ui.iconLooksAtZBox;
    fields.upDirection[0] = ui.iconUpDirectionXBox;
    fields.upDirection[1] = ui.iconUpDirectionYBox;
    fields.upDirection[2] = ui.iconUpDirectionZBox;
    fields.viewAngle = ui.iconViewAngleBox;
    fields.text = ui.iconLineEdit;
    fields.preview = ui.iconPreviewLabel;
    fields.storeButton = ui.storeIconSettingsButton;
    m_scene = std::make_unique<OVTemplateIconScene>(fields);
    connect(m_scene.get(), &OVTemplateIconScene::previewDue, this,
        &OVTemplateIconEdit::iconPreviewButton_pressed);
}

OVTemplateIconEdit::~OVTemplateIconEdit()
{
    // The wait for a running render delivers its queued finish: no slot of this half-destroyed
    // editor may receive it, so the scene's signals are cut before the scene waits and goes.
    disconnect(m_scene.get(), nullptr, this, nullptr);
    if (OVTemplateRender *renderer = m_scene->renderer())
        disconnect(renderer, nullptr, this, nullptr);
    if (OVSceneView *view = m_scene->view())
        disconnect(view, nullptr, this, nullptr);
    m_scene->cancelAndWait();
    // The camera view is a child of this form; the scene deletes it here, before QWidget's
    // destructor deletes the remaining children.
    m_scene.reset();
}

void OVTemplateIconEdit::setCore(OVCore *core)
{
    if (!core || m_core)
        return;
    m_core = core;
    m_scene->setup(core, ui.iconCameraWidget);
    // The view and the renderer exist only after setup, so these connections cannot be made in the
    // constructor.
    if (OVSceneView *view = m_scene->view()) {
        connect(view, &LTSceneView::cameraAdjustStart, this,
            &OVTemplateIconEdit::iconCameraAdjustStart);
        connect(view, &LTSceneView::cameraAdjustEnd, this,
            &OVTemplateIconEdit::iconCameraAdjustEnd);
    }
    if (OVTemplateRender *renderer = m_scene->renderer()) {
        connect(renderer, &OVTemplateRender::rendererFinished, this,
            &OVTemplateIconEdit::rendererFinished);
    }
}

LTNGObject *OVTemplateIconEdit::object() const
{
    return m_object;
}

LTTemplate *OVTemplateIconEdit::currentTemplate() const
{
    // The guard turns null when the object is deleted, so callers have to expect a null template
    // at any time.
    return m_object ? m_object->getValidTemplate() : nullptr;
}

void OVTemplateIconEdit::markChanged(LTTemplate *t)
{
    // The flag is set before the signal, so that receivers already see the template as changed.
    t->setHasUnsavedChanges(true);
    emit templateHasBeenAddedOrUpdated(t);
}

void OVTemplateIconEdit::adjustUI(LTNGObject *object)
{
    // Without this, deleting an object shown earlier would disable the page while it edits another
    // one, and repeated calls for one object would pile up connections.
    if (m_object)
        disconnect(m_object, &QObject::destroyed, this, nullptr);
    m_object = object;
    LTTemplate *t = currentTemplate();
    // The object is already current at this point, even if the page is hidden. Nothing is built
    // then, so adjustUI has to be called again once the page is visible.
    if (!object || !t || !isVisible() || !m_core) {
        setEnabled(false);
        return;
    }
    // An object deleted while shown leaves nothing to edit.
    connect(object, &QObject::destroyed, this, [this] { setEnabled(false); });
    setEnabled(true);
    {
        const QSignalBlocker blocker(ui.iconQualityComboBox);
        // The stored quality is used directly as the list index, so the order of the entries in
        // the combo box is part of the stored value.
        ui.iconQualityComboBox->setCurrentIndex(t->iconQuality());
    }
    m_scene->installFieldDecorations();
    if (object->canBeDeleted())
        updateIconObject(t);
}

void OVTemplateIconEdit::updateIconObject(LTTemplate *templateInfo)
{
    m_scene->build(templateInfo);
}

void OVTemplateIconEdit::iconCameraSettingsToUI()
{
    m_scene->cameraToFields();
}

void OVTemplateIconEdit::coordinateEdited(QLineEdit *field)
{
    // The scene recognises the field by its pointer, so the nine slots below only pass their
    // widget. The template is not touched; it gets the camera when the icon is stored.
    m_scene->coordinateEdited(field);
}

void OVTemplateIconEdit::on_iconPosXBox_editingFinished()
{
    coordinateEdited(ui.iconPosXBox);
}

void OVTemplateIconEdit::on_iconPosYBox_editingFinished()
{
    coordinateEdited(ui.iconPosYBox);
}

void OVTemplateIconEdit::on_iconPosZBox_editingFinished()
{
    coordinateEdited(ui.iconPosZBox);
}

void OVTemplateIconEdit::on_iconLooksAtXBox_editingFinished()
{
    coordinateEdited(ui.iconLooksAtXBox);
}

void OVTemplateIconEdit::on_iconLooksAtYBox_editingFinished()
{
    coordinateEdited(ui.iconLooksAtYBox);
}

void OVTemplateIconEdit::on_iconLooksAtZBox_editingFinished()
{
    coordinateEdited(ui.iconLooksAtZBox);
}

void OVTemplateIconEdit::on_iconUpDirectionXBox_editingFinished()
{
    coordinateEdited(ui.iconUpDirectionXBox);
}

void OVTemplateIconEdit::on_iconUpDirectionYBox_editingFinished()
{
    coordinateEdited(ui.iconUpDirectionYBox);
}

void OVTemplateIconEdit::on_iconUpDirectionZBox_editingFinished()
{
    coordinateEdited(ui.iconUpDirectionZBox);
}

void OVTemplateIconEdit::on_iconViewAngleBox_valueChanged(double value)
{
    m_scene->viewAngleChanged(value);
}

void OVTemplateIconEdit::iconCameraAdjustStart()
{
    // Ends the render before the drag moves the camera that it works with.
    makeSureIconRenderingIsFinished();
}

void OVTemplateIconEdit::iconCameraAdjustEnd()
{
    // The render takes the camera from the icon scene and not from the fields, so the fields can
    // be filled afterwards.
    iconPreviewButton_pressed();
    iconCameraSettingsToUI();
}

void OVTemplateIconEdit::on_iconLineEdit_editingFinished()
{
    LTTemplate *t = currentTemplate();
    // The signal also comes when the field merely loses focus; a text equal to the stored one ends
    // here, without a rebuild or an unsaved mark.
    if (!t || ui.iconLineEdit->text() == t->iconCreationText())
        return;
    // Stored before the rebuild, because the scene reads the text from the template.
    t->setIconCreationText(ui.iconLineEdit->text());
    updateIconObject(t);
    markChanged(t);
}

void OVTemplateIconEdit::iconPreviewButton_pressed()
{
    m_scene->requestPreview(currentTemplate());
}

void OVTemplateIconEdit::rendererFinished(QImage *image, bool store)
{
    if (m_scene->acceptsFinishedRender())
        previewTemplateIconRendered(image, store);
}

void OVTemplateIconEdit::previewTemplateIconRendered(QImage *image, bool store)
{
    m_scene->showRender(image, store, currentTemplate());
}

void OVTemplateIconEdit::on_iconQualityComboBox_activated(int offset)
{
    makeSureIconRenderingIsFinished();
    // Fetched after the wait, which delivers events that may have changed or deleted the current
    // object.
    LTTemplate *t = currentTemplate();
    if (!t || !m_core || m_core->blockFocusOutEvents())
        return;
    t->setIconQuality(offset);
    markChanged(t);
    iconPreviewButton_pressed();
}

void OVTemplateIconEdit::on_storeIconSettingsButton_pressed()
{
    LTTemplate *t = currentTemplate();
    if (!t)
        return;
    // A refused store has left the template as it was, so it is not marked.
    if (m_scene->store(t))
        markChanged(t);
}

void OVTemplateIconEdit::makeSureIconRenderingIsFinished()
{
    m_scene->cancelAndWait();
}

QString OVTemplateIconEdit::floatToString(float value)
{
    return OVTemplateIconScene::floatToString(value);
}
