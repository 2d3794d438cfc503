/*
 * Builds a fixed set of translated actions from one table in the constructor and hands them out as
 * a flagged list, with the group and lock actions also reachable on their own. Triggering a
 * connected action ends in an empty slot here, and the document calls leave the container's state
 * as it was.
 */
#include "document/layermanagerviewcontainer.h"

#include "document/layermgrsettings.h"

#include <QAction>

LayerManagerViewContainer::LayerManagerViewContainer(QObject *parent)
    : QObject(parent)
{
    struct Entry
    {
        const char *text;
        void (LayerManagerViewContainer::*slot)();
    };
    // Order matters: the group and lock actions are picked out below by position, so a row
    // inserted above them must shift those indexes too.
    const Entry entries[] = {
        {QT_TR_NOOP("Add New Layer"), &LayerManagerViewContainer::actionAddLayer},
        {QT_TR_NOOP("Remove Selected Layers"),
            &LayerManagerViewContainer::actionRemoveSelectedLeyers},
        {QT_TR_NOOP("Group/Ungroup Selected Layers"), nullptr},
        {QT_TR_NOOP("Lock/Unlock Selected Layers"), nullptr},
        {QT_TR_NOOP("Merge Selected Layers"), &LayerManagerViewContainer::actionMergeLayers},
        {QT_TR_NOOP("Clone Selected Layers"), &LayerManagerViewContainer::actionCloneLayers},
        {QT_TR_NOOP("Rasterize Selected Layers"), &LayerManagerViewContainer::actionRasterizeLayer},
        {QT_TR_NOOP("Hide/Show Selected Layers"),
            &LayerManagerViewContainer::actionChangeLayerVisibility},
        {QT_TR_NOOP("Hide/Show Vector"), &LayerManagerViewContainer::actionChangeVectorVisibility},
    };
    for (const Entry &entry : entries) {
        // QT_TR_NOOP only marks the literal for translation; the lookup happens here, once, so a
        // translator installed later does not change these texts.
        const QString text = tr(entry.text);
        auto *action = new QAction(text, this);
        action->setToolTip(text);
        action->setStatusTip(text);
        // A null slot leaves the action unconnected; for group and lock, whoever takes the action
        // from its getter can connect it.
        if (entry.slot)
            connect(action, &QAction::triggered, this, entry.slot);
        m_actions << qMakePair(ActionFlag, action);
    }
    m_groupAction = m_actions.at(2).second;
    m_lockAction = m_actions.at(3).second;
}

// The container keeps the panel's actions only; the panel itself does the work.
void LayerManagerViewContainer::addDocument(KHDocument *document)
{
    (void)document;
}

// The pointer is neither stored nor read, so the container holds no reference that could outlive
// the document.
void LayerManagerViewContainer::removeDocument(KHDocument *document)
{
    (void)document;
}

void LayerManagerViewContainer::showDocument(KHDocument *document)
{
    (void)document;
}

void LayerManagerViewContainer::updateViews() { }
void LayerManagerViewContainer::actionAddLayer() { }
void LayerManagerViewContainer::actionRemoveSelectedLeyers() { }
void LayerManagerViewContainer::actionGroupLayers() { }
void LayerManagerViewContainer::actionUngroupLayers() { }
void LayerManagerViewContainer::actionMergeLayers() { }
void LayerManagerViewContainer::actionCloneLayers() { }
void LayerManagerViewContainer::actionRasterizeLayer() { }
void LayerManagerViewContainer::actionChangeLayerVisibility() { }
void LayerManagerViewContainer::actionChangeVectorVisibility() { }
void LayerManagerViewContainer::actionLockLayers() { }
void LayerManagerViewContainer::actionUnlockLayers() { }
