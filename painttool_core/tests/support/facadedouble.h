#pragma once

// A stand-in for the paint editor's facade in tests: a tool handler that owns the five chains,
// the six paint systems and the sixteen subsystems, forwards each registration as the editor
// does (a tool's actions to the shortcut blocker and the context menu by their flags) and
// switches tools over the subsystems in the editor's fixed order. It has no canvases: a test
// adds its own to the context-menu and viewport subsystems. Options are dropped. GUI thread only.

#include "painttestsupport.h"

#include "canvas/interfacesubsystems.h"
#include "paintsystems.h"
#include "toolsubsystems.h"
#include "transforminteractor.h"
#include "vector/vectorinteractor.h"
#include "canvas/viewportgeometrysubsystem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

class FacadeDouble : public QObject, public ToolHandler
{
    Q_OBJECT

public:
    FacadeDouble();

    // Creates a T with the facade as parent, gives it the colours tool's shared colours when
    // one was registered (as the editor does) and runs its setup.
    template<class T>
    T *createTool()
    {
        T *tool = new T();
        tool->setParent(this);
        if (GlobalSettings *colours = globalSettings())
            tool->setGlobalSettings(colours);
        tool->setup(this);
        return tool;
    }
    // The registered colours tool's shared colours; null while none was registered.
    GlobalSettings *globalSettings() const;
    // Gives the layer generators the manager and the canvas modifiers the real canvas.
    void setLayerManager(LayerMgr *manager, MutableCanvas *canvas);
    // Appends a further subsystem to the switched list (tests record the calls with one).
    void addSubsystem(GenericSubsystem *subsystem) { m_subsystems.append(subsystem); }
    QString currentUuid() const { return m_current; }
    // The switched subsystems in the editor's order.
    QList<GenericSubsystem *> subsystems() const { return m_subsystems; }

    void registerTool(const QString &uuid, Tool *tool, bool listed) override;
    void registerPaintTarget(const QString &uuid, PaintTarget *target, bool permanent) override;
    void registerVectorTarget(const QString &uuid, VectorPaintTarget *target) override;
    void registerVisualisationTarget(
        const QString &uuid, PaintTarget *target, bool permanent) override;
    void registerTopVisualisationTarget(VectorPaintTarget *target) override;
    void wantDraw(const QString &uuid, CanvasTool *tool) override;
    void wantVector(const QString &uuid, VectorHandler *handler) override;
    void wantVisualize(const QString &uuid, Visualiser *visualiser) override;
    void wantVisualizeOnTop(const QString &uuid, VisualiserOnTop *visualiser) override;
    void registerEventLink(const QString &uuid, AbstractMouseEventLink *link) override;
    void registerEventEndPoint(const QString &uuid, AbstractEventListener *listener) override;
    void notAutoDeactivate(const QString &uuid) override { m_notAutoDeactivated.insert(uuid); }
    void noActivation(const QString &uuid) override { m_noActivation.insert(uuid); }
    void noAutoActivation(const QString &uuid) override { m_noAutoActivation.insert(uuid); }
    void registerLayerGenerator(const QString &uuid, LayerGenerator *generator) override;
    void registerOption(Option *) override { }
    void registerPathSource(const QString &uuid, PathSource *source) override;
    void registerPathReceiver(const QString &uuid, PathReceiver *receiver) override;
    void registerTransformTool(const QString &uuid, Transformer *transformer) override;
    void registerTransformReceiver(
        const QString &uuid, TransformReceiver *receiver, int priority) override;
    void registerCursor(const QString &uuid, CursorBuilder *cursor) override;
    void registerCanvasModifier(const QString &uuid, CanvasModifier *modifier) override;
    void registerCanvasModificationListener(
        const QString &uuid, CanvasModificationListener *listener) override;
    void registerCanvasImageListener(QObject *receiver, const char *slot) override;
    void registerTextSource(TextSource *source) override;
    void registerTextReciver(const QString &uuid, TextReciver *receiver) override;
    void registerPasteResolver(PasteResolver *resolver) override;
    void registerPasteReceiver(
        const QString &uuid, const QString &mime, PasteReceiver *receiver) override;
    void requireShortcutsBlocked(const QString &uuid) override;
    void registerViewportModifier(
        const QString &uuid, ViewportGeometryModifier *modifier, bool permanent) override;
    void registerViewportListener(ViewportGeometryListener *listener) override;
    // What the editor offers the rest of the application: an action whose single-key shortcuts
    // go while a blocking tool is active.
    void addActionToBlock(QAction *action);
    void registerVisibleSizeTarget(const QString &uuid, PaintTarget *target) override;
    void registerVisibleSizeVisualiser(
        const QString &uuid, VisibleSizeVisualiser *visualiser) override;
    void registerMaterialPaintTarget(const QString &uuid, PaintTarget *target) override;
    void registerMaterialPainter(const QString &uuid, MaterialPainter *painter) override;

    // The five chains.
    VectorPaintChain mainChain;
    PaintChain visualisationChain;
    VectorPaintChain onTopChain;
    PaintChain visibleSizeChain;
    PaintChain *materialChain = nullptr;
    // Their roots: the inner canvas (main and preview), the two visualisation layers, the
    // visible-size layer.
    DisplayTarget canvasRoot;
    DisplayTarget scrollLayer;
    DisplayTarget canvasLayer;
    DisplayTarget visibleSizeRoot;

    VectorPaintSystem *vectorSystem;
    MainPaintSystem *mainSystem;
    VisualisationSystem *visualisationSystem;
    VisualisationOnTopSystem *onTopSystem;
    VisibleSizeVisualisationSystem *visibleSizeSystem;
    MaterialPaintSystem *materialSystem;
    EventSubsystem *eventSubsystem;
    LayerGeneratoSubsystem *layerSubsystem;
    CursorsSubsystem *cursorsSubsystem;
    CanvasModifySubsystem *modifySubsystem;
    TextSubsystem *textSubsystem;
    TransformInteractor transformInteractor;
    PasteResolveSubsystem pasteSubsystem;
    ContextMenuSubsystem contextMenuSubsystem;
    ShortcutBlockSubsystem shortcutSubsystem;
    ViewportGeometrySubsystem viewportSubsystem;
    VectorInteractorSystem vectorInteractor;

    QMap<QString, Tool *> tools;
    QList<Tool *> listedTools;
    int paintBegins = 0;
    int paintFinishes = 0;

public slots:
    void onToolActivated(QString uuid);
    void onToolActivatedInStack(QString uuid);
    void onToolDeactivated(QString uuid);
    void slotPaintBegin() { ++paintBegins; }
    void slotPaintFinished()
    {
        ++paintFinishes;
        mainChain.updateChain();
    }

private:
    QList<GenericSubsystem *> m_subsystems;
    QString m_current;
    QStringList m_stack;
    bool m_inStack = false;
    QSet<QString> m_notAutoDeactivated;
    QSet<QString> m_noActivation;
    QSet<QString> m_noAutoActivation;
};
