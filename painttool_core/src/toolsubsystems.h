#pragma once

// The wiring subsystems of the tools' non-painting roles: which listener ends the event chain,
// which cursor the canvases show, which tool may create layers, change the canvas geometry or
// edit text. Each keeps a map from tool uuid to the role object the tool registered, connects it
// when that uuid is activated and disconnects it on deactivation; uuids it holds nothing for are
// ignored and nothing is reported. The facade creates them as its QObject children; none owns
// the role objects it holds. GUI thread only.

#include "base/genericsubsystem.h"
#include "base/toolroles.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class AbstractEventListener;
class AbstractEventSource;
class AbstractMouseEventLink;
class CursorBuilder;
class CursorReceiver;
class DefaultCursor;
class EventChain;

// Makes the active tool's listener the end point of its event chain.
class EventSubsystem : public QObject, public GenericSubsystem
{
    Q_OBJECT

public:
    explicit EventSubsystem(QObject *parent = nullptr);

    void setEventSource(AbstractEventSource *source);
    void addEventSource(AbstractEventSource *source);
    void removeEventSource(AbstractEventSource *source);
    // The link joins the chain at once and stays there whatever tool is active.
    void registerEventLink(const QString &uuid, AbstractMouseEventLink *link);
    void registerEventListener(const QString &uuid, AbstractEventListener *listener);
    EventChain *chain() const { return m_chain; }

    // A tool's listener becomes the end point; its deactivation clears the end point only while
    // that listener is the current one.
    void activateTool(const QString &uuid) override;
    void deactivateTool(const QString &uuid) override;

private:
    EventChain *m_chain;
    QHash<QString, AbstractEventListener *> m_listeners;
    QString m_currentUuid;
};

// Hands the layer manager to the active tool's layer generator.
class LayerGeneratoSubsystem : public QObject, public GenericSubsystem
{
    Q_OBJECT

public:
    explicit LayerGeneratoSubsystem(QObject *parent = nullptr);

    void setLayerManager(LayerMgr *manager) { m_layerManager = manager; }
    void registerLayerGenerator(const QString &uuid, LayerGenerator *generator);

    void activateTool(const QString &uuid) override;
    void deactivateTool(const QString &uuid) override;

private:
    LayerMgr *m_layerManager = nullptr;
    QHash<QString, LayerGenerator *> m_generators;
};

// Shows the active tool's cursor on every receiver, or the arrow for a tool without one.
class CursorsSubsystem : public QObject, public GenericSubsystem
{
    Q_OBJECT

public:
    explicit CursorsSubsystem(QObject *parent = nullptr);

    // A receiver added while a tool's cursor is current shows it at once; with the arrow current
    // it is told nothing.
    void addReceiver(CursorReceiver *receiver);
    void removeReceiver(CursorReceiver *receiver);
    void registerCursor(const QString &uuid, CursorBuilder *cursor);
    CursorBuilder *defaultCursor() const;
    // The registered builder shown now; null while the arrow is shown.
    CursorBuilder *currentBuilder() const { return m_current; }

    void activateTool(const QString &uuid) override;
    // Restores the arrow only when the tool's builder is the current one.
    void deactivateTool(const QString &uuid) override;

private:
    void showOnAll(CursorBuilder *builder);

    QHash<QString, CursorBuilder *> m_cursors;
    DefaultCursor *m_default;
    CursorBuilder *m_current = nullptr;
    QList<CursorReceiver *> m_receivers;
};

// The one way tools change the canvas geometry: the active modifier gets this subsystem, which
// forwards to the real canvas (the layer manager) and then tells every listener, active tool or
// not. Without the real canvas a modification does nothing and tells nobody, workingRect() is
// null, dpi() 72 and setDpi nothing.
class CanvasModifySubsystem : public QObject, public GenericSubsystem, public MutableCanvas
{
    Q_OBJECT

public:
    explicit CanvasModifySubsystem(QObject *parent = nullptr);

    void setMutableCanvas(MutableCanvas *canvas) { m_canvas = canvas; }
    void addModifier(const QString &uuid, CanvasModifier *modifier);
    void addListener(const QString &uuid, CanvasModificationListener *listener);

    void modifyCanvas(const QRect &rect, const QTransform &transform) override;
    QRect workingRect() const override;
    QRect documentRect() const override;
    int dpi() const override;
    void setDpi(int dpi) override;

    void activateTool(const QString &uuid) override;
    void deactivateTool(const QString &uuid) override;

private:
    QHash<QString, CanvasModifier *> m_modifiers;
    QHash<QString, CanvasModificationListener *> m_listeners;
    MutableCanvas *m_canvas = nullptr;
};

// Hands the one text source to the active tool's text receiver.
class TextSubsystem : public QObject, public GenericSubsystem
{
    Q_OBJECT

public:
    explicit TextSubsystem(QObject *parent = nullptr);

    // Replaces the source.
    void registerTextSource(TextSource *source) { m_source = source; }
    void registerTextReciver(const QString &uuid, TextReciver *receiver);

    void activateTool(const QString &uuid) override;
    void deactivateTool(const QString &uuid) override;

private:
    TextSource *m_source = nullptr;
    QHash<QString, TextReciver *> m_receivers;
};
