/*
 * Runs a private core and scene view beside the main ones and lets a builder build into that
 * core's root graph. Each change follows one path: stop the render, suspend view refreshes, let
 * the builder build, resume, then add the built object to the scene and redraw. setComponent()
 * puts a clear() and a new base component in front of that path. Before setCore() the members are
 * null and the operations do nothing.
 */
#include "ovcomponentpreview.h"

#include "ovcore.h"
#include "ovsceneview.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_tracercallback.h"
#include "lton_nodegraph.h"
#include "ltsv_sceneview.h"

#include <QVBoxLayout>

OVComponentPreview::OVComponentPreview(QWidget *parent)
    : QWidget(parent)
{ }

OVComponentPreview::~OVComponentPreview()
{
    stopRendering();
    // The core must drop its pointer to the view before the view is deleted, and the view goes
    // before the core it was constructed with.
    if (m_customCore)
        m_customCore->setExternalSceneView(nullptr);
    delete m_sceneView;
    m_sceneView = nullptr;
    delete m_customCore;
    m_customCore = nullptr;
    // A supplied builder belongs to its owner; its components' links into the preview scene
    // are no longer used once the scene is gone with the core.
    if (!m_builderSupplied)
        delete m_builder;
    m_builder = nullptr;
}

void OVComponentPreview::setCore(OVCore *core, OVBuilder *builder)
{
    if (!core || m_core)
        return;
    m_core = core;
    m_customCore = new OVCore(nullptr);
    m_customCore->setExternalTemplaceContainer(core->templateContainer());

    m_sceneView
        = new OVSceneView(m_customCore, m_customCore->getGlFormat(), core->getSharedGlWidget());
    m_customCore->setExternalSceneView(m_sceneView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sceneView);

    if (builder) {
        m_builder = builder;
        m_builderSupplied = true;
    } else {
        m_builder = new OVBuilder(core, core->nlpExtensionEngine(), QStringLiteral("meter"));
    }
    m_sceneView->setObjectsAccessor(m_customCore);
    m_sceneView->setViewType(LTSceneView::CameraView);
}

void OVComponentPreview::setComponent(const QString &className, const QString &code)
{
    if (!m_builder || !m_sceneView)
        return;
    // Refreshes stay suspended while the old scene is cleared and the new component created;
    // attributeChanged() resumes them after its build.
    setDisablePreviewUpdates(true);
    clear();
    m_component = m_builder->createComponent(className, code);
    m_builder->setBaseComponent(m_component, graph());
    attributeChanged();
}

void OVComponentPreview::clear()
{
    if (!m_customCore)
        return;
    stopRendering();
    // A list of its own, because removeObject() takes objects out of the core's list while this
    // loop still runs.
    const QList<LTNGObject *> objects = m_customCore->objectList();
    for (LTNGObject *object : objects) {
        if (!object->canBeDeleted())
            continue;
        // The builder's components must not keep their graphs and nodes in the deleted graph:
        // the next build walks every component of the builder.
        if (m_builder) {
            if (const LTNodes::NodeGraph *doomed = object->nodeGraph()) {
                for (OVComponent *component : m_builder->components())
                    component->releaseLinksInto(doomed);
            }
        }
        m_customCore->removeObject(object);
        object->deleteUIItems();
        delete object;
    }
    if (m_builder)
        m_builder->clearMaterialRefs();
}

void OVComponentPreview::updatePreview()
{
    if (!m_customCore)
        return;
    // The scene is renewed below: no render may trace it meanwhile.
    stopRendering();
    if (m_builder && m_builder->baseComponent()) {
        LTNGObject *object = m_builder->baseObject();
        // The check keeps a rebuild from listing an object twice: the first build adds it, and
        // later ones find it already there if the builder kept the same object.
        if (object && !m_customCore->objectList().contains(object))
            m_customCore->addObject(object);
    }
    if (LTOVNodes::OVNodeGraph *scene = graph()) {
        scene->renew();
        scene->updateTransPaths();
    }
    if (m_sceneView)
        m_sceneView->updateGL();
}

void OVComponentPreview::attributeChanged()
{
    if (!m_builder || !m_sceneView)
        return;
    // updatePreview() stops the render again, but that comes too late for buildGraph(), which
    // already changes the scene.
    stopRendering();
    setDisablePreviewUpdates(true);
    m_builder->buildGraph();
    setDisablePreviewUpdates(false);
    updatePreview();
}

void OVComponentPreview::setDisablePreviewUpdates(bool disable)
{
    if (m_sceneView)
        m_sceneView->setDisableSceneRefresh(disable);
}

LTOVNodes::OVNodeGraph *OVComponentPreview::graph() const
{
    LTTracer::ITracer *tracer = m_customCore ? m_customCore->tracer() : nullptr;
    // Null before setCore() and while the private core has no tracer, so the result needs a check,
    // as in updatePreview().
    return tracer ? tracer->graph() : nullptr;
}

void OVComponentPreview::setSelectedObject(LTNGObject *object)
{
    if (m_customCore)
        m_customCore->setSelectedObject(object);
}

void OVComponentPreview::stopRendering()
{
    if (m_customCore)
        m_customCore->abortRenderAndWait();
}
