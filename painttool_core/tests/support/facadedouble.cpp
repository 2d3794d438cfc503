/*
 * Connects the paint, event, cursor, layer and other subsystems to chains and root targets, hands
 * each registration on to the subsystem or interactor concerned, and keeps track of the current
 * tool. Tools report through their signals: an activation deactivates the previous tool where
 * allowed, then reaches the entries of m_subsystems, and a deactivation reaches the same list.
 * m_current, m_inStack and m_stack are shared by the three handlers at the end, which can re-enter
 * each other when a tool emits while being switched.
 */
#include "facadedouble.h"

#include <QAction>

void CountingListener::mousePressEvent(PaintMouseEvent &event)
{
    ++presses;
    // Accepting makes the press come back to its sender as handled.
    event.accept();
}

FacadeDouble::FacadeDouble()
    : vectorSystem(new VectorPaintSystem(this))
    , mainSystem(new MainPaintSystem(this))
    , visualisationSystem(new VisualisationSystem(this))
    , onTopSystem(new VisualisationOnTopSystem(this))
    , visibleSizeSystem(new VisibleSizeVisualisationSystem(this))
    , materialSystem(new MaterialPaintSystem(this))
    , eventSubsystem(new EventSubsystem(this))
    , layerSubsystem(new LayerGeneratoSubsystem(this))
    , cursorsSubsystem(new CursorsSubsystem(this))
    , modifySubsystem(new CanvasModifySubsystem(this))
    , textSubsystem(new TextSubsystem(this))
{
    // vectorSystem and mainSystem work on the same chain, while the visualisation systems each get
    // one of their own.
    vectorSystem->setCanvas(&mainChain);
    vectorSystem->setRootTarget(&canvasRoot);
    mainSystem->setCanvas(&mainChain);
    // The leading 1 and 2 are what Qt's SLOT() and SIGNAL() put before a signature. The compiler
    // does not check such strings, so renaming a slot or signal means changing the text here too.
    mainSystem->addToolConnection(this, "1slotPaintBegin()", "2paintBegin()");
    mainSystem->addToolConnection(this, "1slotPaintFinished()", "2paintFinished()");
    visualisationSystem->setCanvas(&visualisationChain);
    visualisationSystem->setRootTarget(&canvasRoot);
    onTopSystem->setCanvas(&onTopChain);
    onTopSystem->setRootTarget(&scrollLayer);
    onTopSystem->setRootTarget(&canvasLayer);
    visibleSizeSystem->setCanvas(&visibleSizeChain);
    visibleSizeSystem->setRootTarget(&visibleSizeRoot);
    // Unlike the other chains, whose addresses are taken from members, this one is created here
    // and has to exist before setCanvas receives it.
    materialChain = new PaintChain(this);
    materialSystem->setCanvas(materialChain);

    // The order here is the order in which subsystems hear of activations and deactivations.
    // vectorInteractor is not listed, so the handlers below do not notify it.
    m_subsystems = {vectorSystem, mainSystem, visualisationSystem, onTopSystem,
        visibleSizeSystem, materialSystem, eventSubsystem, layerSubsystem, cursorsSubsystem,
        modifySubsystem, textSubsystem, &transformInteractor, &pasteSubsystem,
        &contextMenuSubsystem, &shortcutSubsystem, &viewportSubsystem};
}

// Gives null when no tool is registered under this uuid or the one found is not a GlobalSettings;
// callers have to check.
GlobalSettings *FacadeDouble::globalSettings() const
{
    // The colours tool's uuid, as the editor keys it.
    return dynamic_cast<GlobalSettings *>(
        tools.value(QStringLiteral("{7d77cb38-d785-434c-9c84-d9d700b557ed}"), nullptr));
}

void FacadeDouble::setLayerManager(LayerMgr *manager, MutableCanvas *canvas)
{
    layerSubsystem->setLayerManager(manager);
    modifySubsystem->setMutableCanvas(canvas);
    viewportSubsystem.setLayerManager(manager);
}

// Register a tool once: a second call would repeat the connections, and each signal would then run
// its handler twice.
void FacadeDouble::registerTool(const QString &uuid, Tool *tool, bool listed)
{
    tools.insert(uuid, tool);
    connect(tool, &Tool::activated, this, &FacadeDouble::onToolActivated);
    connect(tool, &Tool::activatedInStack, this, &FacadeDouble::onToolActivatedInStack);
    connect(tool, &Tool::deactivated, this, &FacadeDouble::onToolDeactivated);
    if (listed)
        listedTools.append(tool);
    const ActionList actions = tool->toolActions();
    for (const auto &entry : actions) {
        shortcutSubsystem.addActionToBlock(entry.second);
        // The 0x4000 bit is tested first and wins: an entry with 0x6000 becomes always accessible
        // only, one with 0x2001 goes under the tool's uuid, and one with neither bit is only
        // handed to shortcutSubsystem.
        if (entry.first & 0x4000)
            contextMenuSubsystem.addAlwaysAcessibleAction(entry.second);
        else if (entry.first & 0x2000)
            contextMenuSubsystem.addContextAction(uuid, entry.second);
    }
}

void FacadeDouble::registerPaintTarget(const QString &uuid, PaintTarget *target, bool permanent)
{
    mainSystem->registerTargetTool(uuid, target, permanent);
}

// Passes true where registerPaintTarget leaves the flag to its caller.
void FacadeDouble::registerVectorTarget(const QString &uuid, VectorPaintTarget *target)
{
    vectorSystem->registerTargetTool(uuid, target, true);
}

void FacadeDouble::registerVisualisationTarget(
    const QString &uuid, PaintTarget *target, bool permanent)
{
    visualisationSystem->registerTargetTool(uuid, target, permanent);
}

void FacadeDouble::registerTopVisualisationTarget(VectorPaintTarget *target)
{
    onTopSystem->registerTargetTool(QString(), target, true);
}

// Supplies the painting side of mainSystem; the targets come separately through
// registerPaintTarget.
void FacadeDouble::wantDraw(const QString &uuid, CanvasTool *tool)
{
    mainSystem->registerPaintTool(uuid, tool);
}

void FacadeDouble::wantVector(const QString &uuid, VectorHandler *handler)
{
    vectorSystem->registerPaintTool(uuid, handler);
}

void FacadeDouble::wantVisualize(const QString &uuid, Visualiser *visualiser)
{
    visualisationSystem->registerPaintTool(uuid, visualiser);
}

void FacadeDouble::wantVisualizeOnTop(const QString &uuid, VisualiserOnTop *visualiser)
{
    onTopSystem->registerPaintTool(uuid, visualiser);
}

void FacadeDouble::registerEventLink(const QString &uuid, AbstractMouseEventLink *link)
{
    eventSubsystem->registerEventLink(uuid, link);
}

void FacadeDouble::registerEventEndPoint(const QString &uuid, AbstractEventListener *listener)
{
    eventSubsystem->registerEventListener(uuid, listener);
}

void FacadeDouble::registerLayerGenerator(const QString &uuid, LayerGenerator *generator)
{
    layerSubsystem->registerLayerGenerator(uuid, generator);
}

// Sources and receivers of paths meet in vectorInteractor, under the uuid each is registered with.
void FacadeDouble::registerPathSource(const QString &uuid, PathSource *source)
{
    vectorInteractor.registerSource(uuid, source);
}

void FacadeDouble::registerPathReceiver(const QString &uuid, PathReceiver *receiver)
{
    vectorInteractor.registerReceiver(uuid, receiver);
}

void FacadeDouble::registerTransformTool(const QString &uuid, Transformer *transformer)
{
    transformInteractor.registerTool(uuid, transformer);
}

void FacadeDouble::registerTransformReceiver(
    const QString &uuid, TransformReceiver *receiver, int priority)
{
    transformInteractor.registerReceiver(uuid, receiver, priority);
}

void FacadeDouble::registerCursor(const QString &uuid, CursorBuilder *cursor)
{
    cursorsSubsystem->registerCursor(uuid, cursor);
}

void FacadeDouble::registerCanvasModifier(const QString &uuid, CanvasModifier *modifier)
{
    modifySubsystem->addModifier(uuid, modifier);
}

void FacadeDouble::registerCanvasModificationListener(
    const QString &uuid, CanvasModificationListener *listener)
{
    modifySubsystem->addListener(uuid, listener);
}

// The signal is fixed here in SIGNAL() form; the slot string is passed on as given, so the caller
// has to supply it in the form the connection needs.
void FacadeDouble::registerCanvasImageListener(QObject *receiver, const char *slot)
{
    mainSystem->addCanvasImageListener("2imageChanged(QImage)", receiver, slot);
}

void FacadeDouble::registerTextSource(TextSource *source)
{
    textSubsystem->registerTextSource(source);
}

void FacadeDouble::registerTextReciver(const QString &uuid, TextReciver *receiver)
{
    textSubsystem->registerTextReciver(uuid, receiver);
}

void FacadeDouble::registerPasteResolver(PasteResolver *resolver)
{
    pasteSubsystem.setPasteResolver(resolver);
}

void FacadeDouble::registerPasteReceiver(
    const QString &uuid, const QString &mime, PasteReceiver *receiver)
{
    pasteSubsystem.addPasteReceiver(uuid, mime, receiver);
}

// Names only the tool; the actions reach shortcutSubsystem through registerTool and
// addActionToBlock.
void FacadeDouble::requireShortcutsBlocked(const QString &uuid)
{
    shortcutSubsystem.registerTool(uuid);
}

void FacadeDouble::registerViewportModifier(
    const QString &uuid, ViewportGeometryModifier *modifier, bool permanent)
{
    viewportSubsystem.registerModifier(uuid, modifier, permanent);
}

void FacadeDouble::registerViewportListener(ViewportGeometryListener *listener)
{
    viewportSubsystem.registerListener(listener);
}

// For actions outside a tool's toolActions(), since registerTool already hands those over.
void FacadeDouble::addActionToBlock(QAction *action)
{
    shortcutSubsystem.addActionToBlock(action);
}

void FacadeDouble::registerVisibleSizeTarget(const QString &uuid, PaintTarget *target)
{
    visibleSizeSystem->registerTargetTool(uuid, target, true);
}

void FacadeDouble::registerVisibleSizeVisualiser(
    const QString &uuid, VisibleSizeVisualiser *visualiser)
{
    visibleSizeSystem->registerPaintTool(uuid, visualiser);
}

void FacadeDouble::registerMaterialPaintTarget(const QString &uuid, PaintTarget *target)
{
    materialSystem->registerTargetTool(uuid, target, true);
}

void FacadeDouble::registerMaterialPainter(const QString &uuid, MaterialPainter *painter)
{
    materialSystem->registerPaintTool(uuid, painter);
}

void FacadeDouble::onToolActivated(QString uuid)
{
    // A plain activation drops the tools waiting to return, even if the call then stops at the
    // check below.
    if (!m_inStack)
        m_stack.clear();
    // The mark counts for one activation. It is cleared before any tool is called, so a nested
    // activation is not taken for a stacked one.
    m_inStack = false;
    if (m_noActivation.contains(uuid) || uuid == m_current)
        return;
    // Done before the new uuid is stored and announced: if the old tool emits deactivated
    // directly, the subsystems hear of its end before the new tool's start. A tool in
    // m_notAutoDeactivated is left running and merely stops being m_current.
    if (!m_current.isEmpty() && !m_notAutoDeactivated.contains(m_current)) {
        if (Tool *current = tools.value(m_current, nullptr))
            current->deactivate();
    }
    m_current = uuid;
    for (GenericSubsystem *subsystem : qAsConst(m_subsystems))
        subsystem->activateTool(uuid);
}

void FacadeDouble::onToolActivatedInStack(QString uuid)
{
    // Remembers the tool to come back to; one in m_noAutoActivation is left out and so is not
    // brought back.
    if (!m_current.isEmpty() && !m_noAutoActivation.contains(m_current))
        m_stack.append(m_current);
    // Must be set before the call, which would otherwise clear the entry just appended.
    m_inStack = true;
    onToolActivated(uuid);
}

void FacadeDouble::onToolDeactivated(QString uuid)
{
    // A tool that was left running can end later without disturbing the newer current one.
    if (m_current == uuid)
        m_current.clear();
    for (GenericSubsystem *subsystem : qAsConst(m_subsystems))
        subsystem->deactivateTool(uuid);
    // Say B is activated in the stack over A, giving [A]. A's own deactivation during the switch
    // finds itself last and leaves the entry; when B ends, A differs from B, so it is taken off
    // and activated. It is removed before activate() runs, because that may re-enter these
    // handlers and change the stack. An entry whose tool is not found is simply dropped.
    if (!m_stack.isEmpty() && m_stack.last() != uuid) {
        if (Tool *previous = tools.value(m_stack.takeLast(), nullptr))
            previous->activate();
    }
}
