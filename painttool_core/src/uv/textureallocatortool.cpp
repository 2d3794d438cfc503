/*
 * Turns two actions into requests to allocate a texture and keeps their enabled state in step with
 * the current document. Triggering either action activates the tool, and onActivate decides what
 * the allocate signal carries. The answer comes back through allocateNotification, which records
 * the id and passes it to setCurrentDocument, where the actions and the watched buttons are
 * enabled or disabled. The set of allocated ids, the forced flag and the load flag link these
 * steps.
 */
#include "uv/textureallocatortool.h"

#include "uv/textureallocatordialog.h"
#include "base/toolhandler.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QToolButton>

#include <algorithm>

namespace {

// The actions' flags: read by no host.
const unsigned int AllocatorActionFlags = 0x400000;
// The placement of the allocation buttons.
const int AllocationButtonsPlace = 0x100;

} // namespace

const QString TextureAllocatorTool::UUID = QStringLiteral("{ae3c5b9e-94a9-487f-bb50-16366779e074}");

TextureAllocatorTool::TextureAllocatorTool(QObject *parent)
    : Tool(parent)
{
    m_allocateAction = new QAction(tr("Allocate Texture..."), this);
    m_allocateAction->setToolTip(tr("Allocate Texture"));
    m_allocateAction->setStatusTip(tr("Allocate Texture"));
    connect(m_allocateAction, &QAction::triggered, this, &Tool::activateInStack);
    m_loadAction = new QAction(tr("Load Texture..."), this);
    m_loadAction->setToolTip(tr("Load Texture from File"));
    m_loadAction->setStatusTip(tr("Load Texture from File"));
    connect(m_loadAction, &QAction::triggered, this, &TextureAllocatorTool::onLoadTexture);
    m_actions.append(qMakePair(AllocatorActionFlags, m_allocateAction));
    m_actions.append(qMakePair(AllocatorActionFlags, m_loadAction));
    // The empty document is current until the facade names another.
    setAllocationEnabled(false);
}

QString TextureAllocatorTool::toolName() const
{
    return tr("Allocate Texture");
}

QPixmap TextureAllocatorTool::toolIcon() const
{
    return QPixmap();
}

QString TextureAllocatorTool::uuid() const
{
    return UUID;
}

void TextureAllocatorTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->noAutoActivation(UUID);
}

ActionList TextureAllocatorTool::toolActions()
{
    return m_actions;
}

// Each call makes a fresh pair without a parent, so the caller takes them over. The mask is tested
// by bit: 0x101 yields the pair, 0x0ff an empty list.
QList<QPair<unsigned int, QWidget *>> TextureAllocatorTool::toolWidgets(int mask)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (!(mask & AllocationButtonsPlace))
        return widgets;
    for (QAction *action : {m_allocateAction, m_loadAction}) {
        auto *button = new QToolButton();
        button->setText(action->text());
        // As the actions are: that also holds a forced allocation over the empty document.
        button->setEnabled(action->isEnabled());
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        m_buttons.append(Watched {button, button});
        // The tool is the context object, so Qt drops this connection when the tool goes first,
        // and a surviving button calls nothing back.
        connect(button, &QObject::destroyed, this, [this](QObject *gone) {
            m_buttons.erase(std::remove_if(m_buttons.begin(), m_buttons.end(),
                                [gone](const Watched &each) { return each.key == gone; }),
                m_buttons.end());
        });
        widgets.append(qMakePair(unsigned(AllocationButtonsPlace), static_cast<QWidget *>(button)));
    }
    return widgets;
}

void TextureAllocatorTool::onActivate()
{
    if (m_allocated.contains(m_currentId) && !m_allocationForced)
        return;
    // With document 7 current, the id sent is 7 normally and -1 while allocation is forced, even
    // if 7 is allocated already.
    const int id = m_allocationForced ? -1 : m_currentId;
    if (m_loadRequested) {
        // Reset before the signal, so that the next activation can open the size dialog again.
        m_loadRequested = false;
        emit allocate(QSize(), id, true);
        return;
    }
    TextureAllocatorDialog dialog;
    dialog.setModal(true);
    if (OVUserPrompts::execDialog(&dialog) == QDialog::Accepted)
        emit allocate(QSize(dialog.documentWidth(), dialog.documentHeight()), id, false);
}

void TextureAllocatorTool::onDeactivate() { }

void TextureAllocatorTool::onLoadTexture()
{
    // Set before the activation, since onActivate reads it to tell a load from a blank texture.
    m_loadRequested = true;
    activateInStack();
}

void TextureAllocatorTool::setCurrentDocument(int id)
{
    m_allocationForced = false;
    // Stored first: a receiver of the report may ask which document it is about.
    m_currentId = id;
    const bool allocated = m_allocated.contains(id);
    emit currentAllocated(allocated);
    onAllocated(allocated);
}

void TextureAllocatorTool::onAllocated(bool value)
{
    // Nothing is allocated over the empty document.
    setAllocationEnabled(m_currentId != EmptyDocumentId && !value);
}

void TextureAllocatorTool::allocateNotification(int id)
{
    // Recorded before setCurrentDocument looks the id up; the other way round the document would
    // be reported as unallocated and its actions enabled.
    if (id != EmptyDocumentId)
        m_allocated.insert(id);
    setCurrentDocument(id);
}

void TextureAllocatorTool::enableAllocation(bool enable)
{
    m_allocationForced = enable;
    setAllocationEnabled(enable);
}

QList<QToolButton *> TextureAllocatorTool::watchedButtons() const
{
    QList<QToolButton *> buttons;
    for (const Watched &each : m_buttons)
        buttons.append(each.button.data());
    return buttons;
}

// Actions and existing buttons change together, because toolWidgets gives a new button the state
// its action has at that moment.
void TextureAllocatorTool::setAllocationEnabled(bool enabled)
{
    m_allocateAction->setEnabled(enabled);
    m_loadAction->setEnabled(enabled);
    for (const Watched &each : qAsConst(m_buttons)) {
        if (each.button)
            each.button->setEnabled(enabled);
    }
}
