#include "ovcmdprocesstext.h"

#include "ovcore.h"
#include "ovheldscene.h"
#include "ovicorehost.h"

#include <QCoreApplication>
#include <QElapsedTimer>

OVCmdProcessText::OVCmdProcessText(OVCore *core, std::unique_ptr<OVHeldScene> before)
    : QUndoCommand(QCoreApplication::translate("OVWordstageEdit", "Process Language"))
    , m_core(core)
    , m_held(std::move(before))
{ }

OVCmdProcessText::~OVCmdProcessText()
{
    // The scene held goes in slices: a history emptied by a new scene would otherwise wait for
    // the deletion of a text's thousands of objects.
    if (m_core && m_held)
        m_core->releaseInSlices(std::move(m_held));
}

void OVCmdProcessText::redo()
{
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    swapScenes();
}

void OVCmdProcessText::undo()
{
    swapScenes();
}

void OVCmdProcessText::swapScenes()
{
    if (!m_held)
        return;
    ICoreHost *host = m_core->mainWindow();
    // The report shows while a large scene comes back, which takes the window a second or more.
    if (host && m_held->objectCount() >= SlowArrivalObjects)
        host->sceneDrawingFollows();
    QElapsedTimer arrival;
    {
        // The history this command is in stays whole while the scenes change places.
        const OVCore::HistoryHold history(m_core);
        std::unique_ptr<OVHeldScene> shown = OVHeldScene::takeOut(m_core);
        if (!shown)
            return;
        arrival.start();
        if (m_held->putBack(m_core))
            m_held = std::move(shown);
        else
            shown->putBack(m_core);
    }
    // A scene that took long to come back takes the views long to draw (told again: the report
    // shown before goes once no frame came within its time).
    if (host && arrival.elapsed() >= SlowArrivalMs)
        host->sceneDrawingFollows();
}
