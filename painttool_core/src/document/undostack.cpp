/*
 * Turns requested changes of a document's layers into commands and pushes them on the current
 * QUndoStack, whose push() runs the command's redo() at once, so calling a facade method carries
 * out the change. The stack's indexChanged is passed on as the facade's own signal, from which
 * slotIndexChange derives undoSignal and redoSignal. setStack swaps the stack beneath while
 * listeners stay connected to the facade. The static layer manager and the set of living commands
 * are the state that commands share.
 */
#include "document/undostack.h"

#include "document/document.h"
#include "document/layeradapter.h"
#include "document/layermgr.h"
#include "document/undocommands.h"
#include "vector/vectorlayer.h"

#include <QSet>
#include <QUndoStack>

LayerMgr *UndoSettings::s_layerManager = nullptr;

namespace {

// The living commands built on UndoSettings; GUI thread only.
QSet<UndoSettings *> &livingCommands()
{
    static QSet<UndoSettings *> commands;
    return commands;
}

} // namespace

UndoSettings::UndoSettings()
{
    livingCommands().insert(this);
}

UndoSettings::~UndoSettings()
{
    livingCommands().remove(this);
}

void UndoSettings::releaseDocument(quint64 serial)
{
    // Commands made while their document was not open carry serial 0, so without this test a call
    // with 0 would release all of them.
    if (serial == 0)
        return;
    // releasePixels() must not create or destroy a command, as that would change the set while it
    // is being walked.
    for (UndoSettings *command : qAsConst(livingCommands())) {
        if (command->m_serial == serial)
            command->releasePixels();
    }
}

void UndoSettings::setLayerMgr(LayerMgr *manager)
{
    s_layerManager = manager;
}

KHDocument *UndoSettings::document(int id)
{
    return s_layerManager ? s_layerManager->document(id) : nullptr;
}

KHDocument *UndoSettings::document(int id, quint64 serial)
{
    KHDocument *found = document(id);
    // Say id 3 belonged to serial 7 and now belongs to serial 12: a command that remembers (3, 7)
    // finds the new document, sees 12 and gets null.
    return found && found->serial() == serial ? found : nullptr;
}

quint64 UndoSettings::serialOf(int id)
{
    KHDocument *found = document(id);
    return found ? found->serial() : 0;
}

UndoSettings::UndoSettings(int documentId)
    : m_documentId(documentId)
    , m_serial(serialOf(documentId))
{
    livingCommands().insert(this);
}

void UndoSettings::repaint()
{
    if (s_layerManager)
        s_layerManager->paintVisualization();
}

UndoStack *UndoStack::instance()
{
    // Lives until the process ends.
    static UndoStack *facade = new UndoStack();
    return facade;
}

UndoStack::UndoStack()
{
    adopt(new QUndoStack(), true);
    // Connected to the facade's signal rather than the stack's, so this one connection serves
    // later stacks too.
    connect(this, &UndoStack::indexChanged, this, &UndoStack::slotIndexChange);
}

void UndoStack::setLayerManager(LayerMgr *manager)
{
    UndoSettings::setLayerMgr(manager);
}

void UndoStack::adopt(QUndoStack *stack, bool owns)
{
    m_stack = stack;
    m_ownsStack = owns;
    // -1 lies below every index, so the first push on a fresh stack, which gives index 1, counts
    // as a step forward.
    if (owns)
        m_lastIndex = -1;
    connect(m_stack, &QUndoStack::indexChanged, this, &UndoStack::indexChanged);
    // A host stack that goes while it is adopted leaves the facade a stack of its own, so the
    // facade never points at a stack that is gone. (Handing over another stack disconnects this.)
    if (!owns) {
        // destroyed() comes when the QUndoStack part is already gone, so the handler only compares
        // the pointer; as m_ownsStack is false, setStack then neither undoes nor deletes it.
        connect(m_stack, &QObject::destroyed, this, [this, stack] {
            if (m_stack == stack)
                setStack(nullptr);
        });
    }
}

void UndoStack::setStack(QUndoStack *stack)
{
    // Null gets past this test, so setStack(nullptr) replaces even the facade's own stack with a
    // fresh one, without undoing its commands.
    if (stack && stack == m_stack)
        return;
    if (m_stack) {
        // Must come before the undo loop: the undos below then change the documents without
        // sending signals to the facade's listeners.
        disconnect(m_stack, nullptr, this, nullptr);
        if (m_ownsStack) {
            QUndoStack *own = m_stack;
            m_ownsStack = false;
            if (stack) {
                // Paint changes made before the hand-over are taken back.
                while (own->canUndo())
                    own->undo();
            }
            // Deleting the stack destroys its commands. Until adopt() sets the next stack, m_stack
            // is null and calls that test it do nothing.
            m_stack = nullptr;
            delete own;
        }
    }
    if (stack)
        adopt(stack, false);
    else
        adopt(new QUndoStack(), true);
}

QAction *UndoStack::createUndoAction(QObject *parent, const QString &prefix) const
{
    // The action stays bound to the stack that is current now; after setStack it has to be created
    // again to follow the new one.
    return m_stack->createUndoAction(parent, prefix);
}

QAction *UndoStack::createRedoAction(QObject *parent, const QString &prefix) const
{
    return m_stack->createRedoAction(parent, prefix);
}

void UndoStack::clear()
{
    // Deletes the commands without undoing them, so the documents keep their present state.
    if (m_stack)
        m_stack->clear();
}

void UndoStack::slotIndexChange(int index)
{
    // Going from index 2 to 3 emits redoSignal, and from 3 back to 2 undoSignal. A new push moves
    // the index up as well, so it also arrives as redoSignal.
    if (m_lastIndex < index)
        emit redoSignal();
    else
        emit undoSignal();
    m_lastIndex = index;
}

void UndoStack::addLayer(
    int documentId, int position, const QImage &image, const QString &materialUuid)
{
    // The stack takes ownership of the command and deletes any undone commands above the current
    // index.
    if (m_stack)
        m_stack->push(new AddLayerCommand(documentId, position, image, materialUuid));
}

void UndoStack::removeLayer(const LayerAdapter &layer)
{
    if (!m_stack)
        return;
    // Built first because its text names the macro, but its redo() runs only at the push below,
    // after the layer was flattened. Undo goes the other way: the removal is taken back first,
    // then the flattening, in one step for the user.
    auto *remove = new RemoveLayerCommand(layer.documentId(), layer.index());
    bool macro = false;
    if (layer.isGroup()) {
        m_stack->beginMacro(remove->text());
        macro = true;
        m_stack->push(new RasterizeGroupCommand(layer.documentId(), layer.index()));
    } else if (layer.isTextLayer()) {
        m_stack->beginMacro(remove->text());
        macro = true;
        m_stack->push(new RasterizeCommand(layer.documentId(), layer.index()));
    }
    m_stack->push(remove);
    if (macro)
        m_stack->endMacro();
}

UndoStack::StepName::StepName(const QString &text)
    : m_previous(UndoStack::instance()->m_drawingName)
{
    // With "Cut" outside and "Clear" inside, the inner scope saves "Cut" and leaves it in place,
    // and its destructor writes "Cut" back; the outer one then restores the empty name. Scopes
    // must therefore end in reverse order of their making.
    if (m_previous.isEmpty())
        UndoStack::instance()->m_drawingName = text;
}

UndoStack::StepName::~StepName()
{
    UndoStack::instance()->m_drawingName = m_previous;
}

void UndoStack::drawLayer(const LayerAdapter &layer, const QImage &image, const QRect &rect)
{
    if (m_stack) {
        const QString name = m_drawingName.isEmpty() ? tr("Drawing") : m_drawingName;
        m_stack->push(new DrawLayerCommand(layer.documentId(), layer.index(), image, rect, name));
    }
}

void UndoStack::drawLayerVector(
    const LayerAdapter &layer, const QByteArray &blob, const QRectF &rect)
{
    if (!m_stack)
        return;
    VectorLayer *vector = layer.vectorLayer();
    // Has to be read before the push, which already applies the new blob; without a vector layer
    // the earlier state is an empty array.
    const QByteArray before = vector ? vector->serealize() : QByteArray();
    m_stack->push(new DrawLayerVectorCommand(
        layer.documentId(), layer.index(), before, blob, rect, tr("Vector drawing")));
}

void UndoStack::swapLayers(int documentId, int first, int second)
{
    if (m_stack)
        m_stack->push(new SwapLayersCommand(documentId, first, second));
}

void UndoStack::offLayer(const LayerAdapter &layer)
{
    if (m_stack)
        m_stack->push(new OffLayerCommand(layer.documentId(), layer.index()));
}

void UndoStack::onLayer(const LayerAdapter &layer)
{
    if (m_stack)
        m_stack->push(new OnLayerCommand(layer.documentId(), layer.index()));
}

void UndoStack::resize(const QRect &oldRect, const QRect &newRect, int documentId)
{
    if (m_stack)
        m_stack->push(new ResizeCommand(documentId, oldRect, newRect));
}

void UndoStack::changeLayerName(const LayerAdapter &layer, const QString &name)
{
    if (m_stack) {
        // The adapter still gives the old name here, which the command needs for its undo;
        // changeLayerOpacity reads the old opacity in the same way.
        m_stack->push(
            new ChangeLayerNameCommand(layer.documentId(), layer.index(), layer.name(), name));
    }
}

void UndoStack::changeLayerOpacity(const LayerAdapter &layer, double opacity)
{
    if (m_stack) {
        m_stack->push(new ChangeLayerOpacityCommand(
            layer.documentId(), layer.index(), layer.opacity(), opacity));
    }
}

void UndoStack::groupLayers(int documentId, const QList<int> &positions)
{
    if (m_stack)
        m_stack->push(new GroupLayers(documentId, positions));
}

void UndoStack::ungroupLayer(int documentId, int position)
{
    if (m_stack)
        m_stack->push(new UngroupLayers(documentId, position));
}

void UndoStack::importLayers(
    int documentId, const QList<QPair<QRect, QImage>> &images, const QRect &origin)
{
    if (!m_stack)
        return;
    auto *command = new ImportCommand(documentId, images, origin);
    // count() includes undone commands, so a stack wound back to index 0 still takes the push. On
    // this direct path no indexChanged is sent, and the command has to be deleted here because no
    // stack owns it.
    if (m_stack->count() == 0) {
        command->redo();
        delete command;
        return;
    }
    m_stack->push(command);
}

void UndoStack::clearLayer(int documentId, int position)
{
    if (m_stack)
        m_stack->push(new ClearLayerCommand(documentId, position));
}

void UndoStack::setText(int documentId, int position, const Text &text)
{
    if (m_stack)
        m_stack->push(new SetTextCommand(documentId, position, text));
}

void UndoStack::rasterizeLayer(int documentId, int position)
{
    if (!m_stack)
        return;
    // The adapter takes the position first and the document id second, the reverse of the
    // commands. A layer that is neither a group nor text leaves the history untouched.
    const LayerAdapter layer(position, documentId);
    if (layer.isGroup())
        m_stack->push(new RasterizeGroupCommand(documentId, position));
    if (layer.isTextLayer())
        m_stack->push(new RasterizeCommand(documentId, position));
}

void UndoStack::cloneLayer(int documentId, int source, int target)
{
    if (m_stack)
        m_stack->push(new CloneCommand(documentId, source, target));
}

void UndoStack::lockLayer(int documentId, int position)
{
    if (m_stack)
        m_stack->push(new LockLayerCommand(documentId, position));
}

void UndoStack::unlockLayer(int documentId, int position)
{
    if (m_stack)
        m_stack->push(new UnlockLayerCommand(documentId, position));
}
