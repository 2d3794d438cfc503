/*
 * Turns a core's root scene graph into project text: the graph is stored as XML with view-state
 * hooks, then the scene settings are added.
 */
#include "ovscenestate.h"

#include "ovcore.h"
#include "ovnodegraphiocallbacks.h"
#include "ovprojectfile.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QDomDocument>
#include <QDomElement>

#include <memory>

OVSceneState OVSceneState::take(OVCore *core)
{
    OVSceneState state;
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    if (!root)
        return state;
    std::unique_ptr<QDomDocument> document;
    {
        // Declared before the registration, so it outlives the hook that points to it.
        OVNodeGraphIOCallbacks callbacks(core, false, true);
        LTNodes::NodeGraphStoreCallback registration(root, &xmlStoreCallback, &callbacks);
        document.reset(root->store(true));
    }
    if (!document)
        return state;
    QDomElement element = document->lastChildElement();
    // Must precede documentText, or the text would lack the settings.
    core->storeSceneSettings(*document, element);
    state.m_text = OVProjectFile::documentText(*document);
    return state;
}
