#include "ovscenestate.h"

#include "ovcore.h"
#include "ovicorehost.h"
#include "ovnodegraphiocallbacks.h"
#include "ovprojectfile.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltu_memorypolicy.h"
#include "ltu_params_container.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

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
        OVNodeGraphIOCallbacks callbacks(core, false, true);
        LTNodes::NodeGraphStoreCallback registration(root, &xmlStoreCallback, &callbacks);
        document.reset(root->store(true));
    }
    if (!document)
        return state;
    QDomElement element = document->lastChildElement();
    core->storeSceneSettings(*document, element);
    state.m_text = OVProjectFile::documentText(*document);
    state.m_name = core->name();
    state.m_modified = core->isModified();
    state.m_hasBeenSaved = core->hasBeenSaved();
    for (LTNGObject *object : core->selectedObjects()) {
        if (object && object->nodeGraph())
            state.m_selectedUids.append(object->nodeGraph()->graphUid());
    }
    return state;
}

void OVSceneState::takeDocumentState(OVCore *core)
{
    if (!core || isEmpty())
        return;
    m_name = core->name();
    m_modified = core->isModified();
    m_hasBeenSaved = core->hasBeenSaved();
}

bool OVSceneState::restore(OVCore *core) const
{
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    if (!root || isEmpty())
        return false;

    // The history stays as it is: the scenes it was made on come and go with it.
    const OVCore::HistoryHold history(core);
    // The window lets go of everything it shows of the scene that goes.
    core->setModified(false);
    if (ICoreHost *host = core->mainWindow())
        host->newScene();
    core->setSelectedObject(nullptr);
    // No tool may stay bound to an object that goes (see OVMainWindow::clear).
    core->deactivateCurrentTool(false, false);
    QList<LTNGObject *> objects = core->objectList();
    core->removeAllObjects();
    {
        const VAZevir::ScopedBulkRelease bulk;
        LTNGObject::deleteObjects(objects);
    }

    QDomDocument document;
    const bool read = OVProjectFile::parse(m_text, &document);
    if (read) {
        // The scene windows wait for the whole scene, as they do while a project opens.
        const bool blocked = core->blockSceneWindowsUpdate();
        core->setBlockSceneWindowsUpdate(true);
        core->loadScene(document.documentElement());
        core->setBlockSceneWindowsUpdate(blocked);
        core->updateAndSync();
    }

    core->setName(m_name);
    core->setHasBeenSaved(m_hasBeenSaved);
    QList<LTNGObject *> selected;
    for (int uid : m_selectedUids) {
        for (LTNGObject *object : core->objectList()) {
            if (object && object->nodeGraph() && object->nodeGraph()->graphUid() == uid) {
                selected.append(object);
                break;
            }
        }
    }
    core->setSelectedObjects(selected);
    core->setModified(m_modified);
    // Shown anew, the scene's nodes got a layout in the graph view they did not have.
    if (read)
        forgetLayoutNotStored(root, document.documentElement());
    // The scene that went and the document read leave their memory with the heap otherwise.
    document.clear();
    VAZevir::releaseFreedMemory();
    return read;
}
