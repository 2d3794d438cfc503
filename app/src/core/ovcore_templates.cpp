// Turning templates into scene content: an object template placed at a drop point, an object
// built through the text-to-scene editor, material templates and default material adjectives
// applied to objects, include scripts handed to the language extensions, and the counted block
// of the scene windows that brackets batches of graph changes.

#include "ovcore.h"

#include "ltcmdapplymaterialdefaultadjective.h"
#include "ltcmdapplymaterialtemplate.h"
#include "ovcmdaddobject.h"
#include "ovicorehost.h"
#include "oviworkspacepane.h"
#include "ovscriptengine.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"
#include "ltf_sceneview.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "nodetransform.h"

#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "scriptconsent.h"

#include <QDebug>
#include <QPointer>
#include <QSettings>
#include <QUndoStack>

#include <memory>

namespace {

// The tool that tessellates a mathematical shape into a polygon mesh; its status yields the
// shape's tessellation settings.
const char *const MakeEditableToolUuid = "26df9804-8bef-4afc-9f65-695a82b846c8";
// The settings key prefix of a primitive template's tessellation preset.
const char *const PrimitiveDefaultsPrefix = "PrimitiveDefaults_";
// Whether a missing include script may be fetched from the web service (off unless the user
// switched it on).
const char *const DownloadMissingIncludesKey = "Scripts::DownloadMissingIncludes";

// The include script called name, else the script with the uuid name; null when neither exists.
OVScript *findIncludeScript(const OVScriptEngine *engine, const QString &name)
{
    if (!engine)
        return nullptr;
    const QList<OVScript *> includes = engine->getScriptListOfType(OVScript::Include);
    for (OVScript *script : includes) {
        if (script && script->name() == name)
            return script;
    }
    return engine->getScriptFromUuid(name);
}

// Whether the include's code may run: not downloaded, or allowed (which may ask the user; the
// answer holds for the action).
bool mayRun(const OVScript &script)
{
    return VEDoriro::ScriptConsent::mayRun(script.uuid(), script.name());
}

// The include's code for a script that runs at once; empty when the user does not allow it.
QString runnableCode(const OVScript &script)
{
    return mayRun(script) ? script.code() : QString();
}

// Loads the stored tessellation preset of the primitive template uuid into the shape of graph,
// through the "Make Editable" tool's status. Nothing when the tool does not apply, gives no
// settings, or no readable preset is stored.
void applyPrimitiveDefaults(LTNodes::NodeGraph *graph, const QString &uuid)
{
    const LTOVNodes::ToolDescriptor *tool
        = OVUtilities::getToolOfUuid(graph, QLatin1String(MakeEditableToolUuid));
    graph->update();
    auto *sceneGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
    if (!tool || !tool->status || !sceneGraph)
        return;
    VAZevir::IParameterContainer *container = nullptr;
    const QList<const LTOVNodes::OVNodeGraph *> graphs {sceneGraph};
    const int status = tool->status(graphs, &container);
    // The status hands the container over to its caller.
    std::unique_ptr<VAZevir::IParameterContainer> owned(container);
    if (status == 0 || !container)
        return;
    const QString key = QLatin1String(PrimitiveDefaultsPrefix) + uuid;
    QSettings settings;
    if (!settings.contains(key))
        return;
    QString error;
    if (!OVUtilities::loadTessellationPreset(settings.value(key).toString(), container, &error))
        qWarning() << "OVCore: the tessellation preset" << key << "cannot be read:" << error;
}

} // namespace

LTNGObject *OVCore::addTemplateObjectAt(
    const QString &uuid, const VAZevir::Point &position, bool onGround)
{
    LTTemplateContainer *store = baseTemplateContainer();
    LTTemplate *source = store ? store->getObjectTemplateFromUuid(uuid) : nullptr;
    if (!source)
        return nullptr;
    // The copy goes to the new object; it is deleted here when no object takes it.
    auto copy = std::make_unique<LTTemplate>(*source);

    setBlockSceneWindowsUpdate(true);
    QPointer<LTNGObject> object = instantiateNLPObject(copy.get());
    LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
    if (!graph) {
        setBlockSceneWindowsUpdate(false);
        return nullptr;
    }
    const int graphUid = graph->graphUid();

    applyPrimitiveDefaults(graph, uuid);

    LTNodes::Node *last = graph->lastNode();
    auto *transform = dynamic_cast<LTTracer::NodeTransform *>(last);
    if (transform && copy->instanceTextMode() != LTTemplate::TextModeCreate) {
        VAZevir::Point target = position;
        if (onGround) {
            // The box is that of the object as built, before it moves; an object without a
            // visible instance has an empty box and keeps the z of the point.
            if (LTOVNodes::OVNodeGraph *root = m_tracer->graph()) {
                root->renew();
                root->updateTransPaths();
            }
            auto *ovNode = dynamic_cast<LTOVNodes::OVNode *>(graph->nodeList().last());
            const LTTracer::BaseGeometricNode *geometric
                = ovNode ? static_cast<LTTracer::BaseGeometricNode *>(*ovNode) : nullptr;
            if (geometric) {
                const VAZevir::BoundingBox &box = geometric->worldBox();
                if (box.min.z() <= box.max.z())
                    target.setZ(-box.min.z());
            }
        }
        const float values[3] = {target.x(), target.y(), target.z()};
        transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), values);
    }

    setBlockSceneWindowsUpdate(false);

    QList<LTNGObject *> created;
    updateAfterChangingGraph(&created);
    // The refresh may have replaced the object of the graph.
    if (!object)
        object = findObjectOfNode(findNode(graphUid));
    if (!object)
        return nullptr;

    LTTemplate *previous = object->getTemplate();
    if (previous != copy.get())
        delete previous;
    object->setTemplate(copy.release());
    object->setBasedOnTemplateUuid(uuid);
    object->setNeedsUpdate(true);

    updateAfterChangingGraph(&created);
    if (!object)
        object = findObjectOfNode(findNode(graphUid));
    if (!object)
        return nullptr;

    // The command's first redo leaves the object as built.
    m_undoStack->push(new OVCmdAddObject(this, object));
    setSelectedObject(object);
    return object;
}

LTNGObject *OVCore::instantiateNLPObject(LTTemplate *templ)
{
    if (!m_mainWindow || !templ)
        return nullptr;
    LTNGObject *object = m_mainWindow->createNLPObject(templ);
    if (!object)
        return nullptr;
    object->setNLPInstantiated(true);

    if (templ->type().contains(QLatin1String("Scene"), Qt::CaseInsensitive)
        && templ->iconViewAngle() != 0.0f) {
        LTOVNodes::OVNode *camera
            = LTOVNodes::GraphUtils::findCamera(m_tracer ? m_tracer->graph() : nullptr);
        if (camera) {
            VAZevir::IParameterContainer *container = camera->paramContainer();
            container->setFloatGroupParam(QStringLiteral("position"), templ->iconPosition().data());
            container->setFloatGroupParam(QStringLiteral("looksAt"), templ->iconLooksAt().data());
            container->setFloatGroupParam(
                QStringLiteral("upDirection"), templ->iconUpDirection().data());
            container->setFloatParam(QStringLiteral("viewAngle"), templ->iconViewAngle());
            for (ISceneView *view : sceneViews())
                view->pathsChanged();
        }
    }
    return object;
}

void OVCore::applyMaterialTemplateToObject(const QString &uuid, LTNGObject *object, bool undoable)
{
    if (!object)
        return;
    LTNodes::NodeGraph *graph = object->nodeGraph();
    LTNodes::NodeGraph *topGraph = graph ? graph->topLevelGraph() : nullptr;
    auto *stack = topGraph ? static_cast<QUndoStack *>(topGraph->ngUndoStackPtr()) : nullptr;
    if (undoable && !object->templateInstance() && stack) {
        stack->push(new LTCmdApplyMaterialTemplate(this, topGraph, uuid, object));
    } else {
        OVUtilities::applyMaterialTemplateToObject(this, uuid, object, true);
        if (object->templateInstance()) {
            if (LTTemplate *templ = object->getValidTemplate()) {
                templ->setHasUnsavedChanges(true);
                if (m_mainWindow)
                    m_mainWindow->templateHasBeenAddedOrUpdated(true, templ);
            }
        }
    }
    if (m_mainWindow)
        m_mainWindow->setNodeGraphEditorObject(selectedObject());
}

void OVCore::applyMaterialDefaultAdjectiveToObject(const QString &adjectiveName, LTNGObject *object)
{
    if (!object)
        return;
    LTNodes::NodeGraph *graph = object->nodeGraph();
    LTNodes::NodeGraph *topGraph = graph ? graph->topLevelGraph() : nullptr;
    auto *stack = topGraph ? static_cast<QUndoStack *>(topGraph->ngUndoStackPtr()) : nullptr;
    if (!stack)
        return;
    stack->push(new LTCmdApplyMaterialDefaultAdjective(this, topGraph, adjectiveName, object));
}

void OVCore::setBlockSceneWindowsUpdate(bool block)
{
    if (block) {
        ++m_blockSceneWindowsCounter;
    } else {
        // A release without a block would leave the count below 0, and every later pair would
        // then keep the views frozen.
        if (m_blockSceneWindowsCounter <= 0) {
            qWarning() << "OVCore: scene windows released without a block; ignored";
            return;
        }
        --m_blockSceneWindowsCounter;
        if (m_blockSceneWindowsCounter != 0)
            return;
    }
    m_blockSceneWindows = block;
    if (!m_mainWindow)
        return;
    const QList<IWorkspacePane *> panes = m_mainWindow->workspacePanes();
    for (IWorkspacePane *pane : panes) {
        const int type = pane->type();
        if (type >= 0 && type < 8) {
            ISceneView *view = pane->sceneView();
            if (!view)
                continue;
            // Blocked, a view shows the scene as it stands until the release (a frame it still
            // owes is drawn now); released, the views draw the scene anew at the event loop's
            // next turns, one a turn, and a hidden one once it shows: drawing a whole text's
            // scene in every view before returning (hidden views too) kept the window waiting
            // seconds at the end of every text. A view whose last frame is current is not drawn
            // again at the block: every object added from a template drew the whole scene in
            // each view twice, which took half of an addition's time in a scene of 60 objects.
            if (block)
                view->drawPendingFrame();
            view->setDisableSceneRefresh(block);
            if (!block)
                view->scheduleRepaint();
        } else if (type == 11) {
            if (IRaytracingView *view = pane->raytracingView())
                view->setBlockInteractiveMode(block);
        }
    }
}

QString OVCore::dynamicScriptIncludeFetch(QString name, OVNLPStatus *status)
{
    Q_UNUSED(status)
    // The code goes into a script that runs at once (a template's instance script, a component
    // builder): a downloaded include runs only with the user's consent, as an import into a
    // script of the engine does.
    if (const OVScript *script = findIncludeScript(scriptEngine(), name))
        return runnableCode(*script);

    // Fetching runs a web request for a name that extension text supplies: only on the user's
    // word.
    QSettings settings;
    const bool download = settings.contains(QLatin1String(DownloadMissingIncludesKey))
        ? settings.value(QLatin1String(DownloadMissingIncludesKey)).toBool()
        : false;
    if (!download || !m_mainWindow)
        return QString();
    m_mainWindow->downloadScriptByName(name);
    const OVScript *script = findIncludeScript(scriptEngine(), name);
    return script ? runnableCode(*script) : QString();
}

bool OVCore::scriptIncludeRefused(const QString &name)
{
    const OVScript *script = findIncludeScript(scriptEngine(), name);
    return script && !mayRun(*script);
}
