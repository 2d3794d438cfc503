// The project browser's "Save as New Template" button and the camera row's choice of the camera
// tool's adjustment mode.

#include "ovprojectbrowser.h"

#include "ui_ovprojectbrowser.h"

#include "ovcore.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltngnodegraphview.h"

#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltu_params_choice.h"
#include "nodecamera.h"

#include <QComboBox>
#include <QSettings>
#include <QToolButton>
#include <QUuid>

#include <memory>

namespace {

constexpr char cameraToolUuid[] = "{cbc94bac-4f70-4177-8d3f-c6db9a41e46a}";

} // namespace

void cameraToolParamChange(
    VAZevir::IParameterContainer *container, VAZevir::Parameter *parameter, void *userData)
{
    (void)container;
    auto *browser = static_cast<OVProjectBrowser *>(userData);
    if (browser && parameter && parameter->name() == QLatin1String("adjustmentMode"))
        browser->applyCameraPCToComboBox(nullptr);
}

void OVProjectBrowser::on_saveAsNewTemplateButton_clicked()
{
    LTNGObject *object = editableObject;
    if (!object || !core || !core->templateContainer())
        return;
    const bool isObject = !LTNGNodeGraphView::isMaterial(object->nodeGraph());
    // Only the object's own template is renewed and saved: the nearest enclosing template
    // belongs to another object, whose file a new uuid would not make new.
    LTTemplate *templ = object->getTemplate();
    if (!templ)
        return;
    templ->setName(object->name());
    templ->setUuid(QUuid::createUuid().toString());
    templ->setVersion(QStringLiteral("00.001"));
    if (!core->templateContainer()->saveTemplate(object, isObject, false))
        return;
    QSettings().setValue(QStringLiteral("LocalChanges_") + templ->uuid(), QStringLiteral("Changed"));
    ui->saveAsNewTemplateButton->setEnabled(false);
}

void OVProjectBrowser::cameraComboBoxIndexChanged(int index)
{
    auto *box = qobject_cast<QComboBox *>(sender());
    const QString uuid = box ? box->property("ObjectUUID").toString() : QString();
    LTNGObject *object = core && !uuid.isEmpty() ? core->findObjectOfUuid(uuid) : nullptr;
    emit selectedObjectChanged(object);
    scheduleSelectionMirror();
    if (!object)
        return;
    const LTOVNodes::ToolDescriptor *tool
        = OVUtilities::getToolOfUuid(object->nodeGraph(), QLatin1String(cameraToolUuid));
    auto *graph = dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph());
    if (!tool || !tool->status || !graph)
        return;
    VAZevir::IParameterContainer *params = nullptr;
    tool->status({graph}, &params);
    if (!params)
        return;
    // The status function hands over a container of its own, or the camera's, which stays.
    auto *camera = dynamic_cast<LTTracer::NodeCamera *>(core->camera());
    std::unique_ptr<VAZevir::IParameterContainer> owned;
    if (!camera || params != camera->cameraToolParams())
        owned.reset(params);
    if (params->paramLists().isEmpty())
        return;
    // A copy: a callback run by a change may rebuild the container's lists.
    const QList<VAZevir::Parameter *> parameters = params->paramLists().first().parameters;
    for (VAZevir::Parameter *parameter : parameters) {
        if (parameter->type() != VAZevir::ParamListBox)
            continue;
        auto *list = dynamic_cast<VAZevir::ListParameter *>(parameter);
        if (list && index >= 0 && index < list->items().size())
            list->setValue(list->items().at(index)->id, false);
    }
}
