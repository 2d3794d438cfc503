#pragma once

// The base of every paint-editor tool. A tool never calls the editor's machinery: in setup() it
// registers itself and the objects playing its roles (toolroles.h) under its uuid through the
// ToolHandler, and the editor connects them while the tool is active. The editor creates each
// tool with itself as QObject parent. GUI thread only.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QString>

QT_BEGIN_NAMESPACE
class QAction;
class QWidget;
QT_END_NAMESPACE

class CursorBuilder;
class PaintChain;

// The category of the editor's system tools (import, export and the like): "System tools".
extern const QString SYSTEM_TOOL_CATEGORY;
class ToolHandler;

// The actions a tool offers, each with its flags: 0x1 the tool's own selection action, 0x2000 a
// context-menu action of the tool, 0x4000 an always-accessible action (tested first); every bit
// from 0x1 to 0x10000 is also a placement group of the hosting window. Converts to the plain
// list of actions in the same order.
class ActionList : public QList<QPair<unsigned int, QAction *>>
{
public:
    using QList<QPair<unsigned int, QAction *>>::QList;
    ActionList() = default;
    ActionList(const QList<QPair<unsigned int, QAction *>> &other)
        : QList<QPair<unsigned int, QAction *>>(other)
    { }

    operator QList<QAction *>() const;
};

// The shared colour settings; the colour tool implements it and the editor hands it to every
// tool created after the colour tool. Not owned by the tools.
class GlobalSettings
{
public:
    virtual ~GlobalSettings() = default;
    virtual QColor foregroundColor() const = 0;
    virtual QColor backgroundColor() const = 0;
};

// A widget that shows the active tool's cursor (the canvases). Not owned by the cursor subsystem.
class CursorReceiver
{
public:
    virtual void setCursorBuilder(CursorBuilder *builder) = 0;

protected:
    ~CursorReceiver() = default;
};

class Tool : public QObject
{
    Q_OBJECT

public:
    explicit Tool(QObject *parent = nullptr);
    // Deletes the kept widgets no widget holds.
    ~Tool() override;

    virtual QString toolName() const = 0;
    virtual QPixmap toolIcon() const = 0;
    // The tool's settings widget; none by default.
    virtual QWidget *toolSettings();
    // The widgets to place, each with placement flags (8: the tool-settings panel, 1: a dock
    // widget). The base ignores the mask: (8, toolSettings()) when there is a settings widget.
    //
    // Who owns them: a widget the tool keeps and hands out again stays the tool's (keepsWidget
    // says which); a host may place it but never deletes it, and gives it back without a parent
    // when it goes (ToolWidgetHost does both); it goes with the tool (the base deletes those no
    // widget holds then; a tool may delete the others too, which takes them out of their host).
    // Every other widget, made anew at the ask, is the asker's: it deletes those it does not
    // place.
    virtual QList<QPair<unsigned int, QWidget *>> toolWidgets(int mask);
    // Whether widget is one the tool keeps and hands out again: those marked by keepWidget.
    virtual bool keepsWidget(const QWidget *widget) const;
    // The tool's key in every map of the editor.
    virtual QString uuid() const = 0;
    // Registers the tool and its role objects; called once by the editor.
    virtual void setup(ToolHandler *handler) = 0;
    // The base answers (0x1, the tool's action): one action, made on the first call (text, tips
    // toolName(), checkable, unchecked, triggering activates the tool), owned by the tool.
    virtual ActionList toolActions();
    // Run at the end of activate()/activateInStack() and inside deactivate(); nothing by default.
    virtual void onActivate();
    virtual void onDeactivate();

    void setGlobalSettings(GlobalSettings *settings) { m_globalSettings = settings; }
    GlobalSettings *globalSettings() const { return m_globalSettings; }
    bool isActive() const { return m_active; }

signals:
    void activated(QString uuid);
    void deactivated(QString uuid);
    void activatedInStack(QString uuid);
    void cursorChanged(CursorBuilder *cursor);

public slots:
    // Marks the tool active, checks its action, emits activated, then runs onActivate().
    void activate();
    // Clears the flag and the action's check, runs onDeactivate(), then emits deactivated.
    void deactivate();
    // Checks the action, emits activatedInStack, runs onActivate(); the flag stays as it was.
    void activateInStack();
    // The same as deactivate().
    void deactivateInStack();
    void changeCursor(CursorBuilder *cursor);

protected:
    // Marks widget as kept: the tool hands it out again (see toolWidgets).
    void keepWidget(QWidget *widget);

private:
    QList<QPointer<QWidget>> m_keptWidgets;
    GlobalSettings *m_globalSettings = nullptr;
    QAction *m_action = nullptr;
    bool m_active = false;
};

// The widgets one host placed from tools' toolWidgets, under the rule told there. The host
// records each widget it places (place) and hands over each it does not (drop); before its own
// widgets go, it calls release: kept widgets it still holds go back to their living tools
// without a parent (hidden), the rest stay its children and go with it. GUI thread only.
class ToolWidgetHost
{
public:
    // Records widget, placed by the host, as one of tool's.
    void place(Tool *tool, QWidget *widget);
    // A widget of tool the host does not place: deleted unless the tool keeps it or something
    // holds it already.
    static void drop(Tool *tool, QWidget *widget);
    // Gives back the kept widgets that host (or one of its descendants) holds.
    void release(QWidget *host);

private:
    struct Placed
    {
        QPointer<Tool> tool;
        QPointer<QWidget> widget;
        bool kept;
    };
    QList<Placed> m_placed;
};

// A tool that paints into the main paint chain. The main paint system hands it the chain while
// it is active (null otherwise) and connects paintBegin/paintFinished to the editor meanwhile.
class CanvasTool : public Tool
{
    Q_OBJECT

public:
    explicit CanvasTool(QObject *parent = nullptr);

    virtual void setCanvas(PaintChain *chain) = 0;

    bool isPainting() const { return m_painting; }
    // Sets the painting flag, then emits paintBegin(); call before the first change of a stroke.
    void beginPainting();
    // Clears the flag, then emits paintFinished(); call after the last commit.
    void finishPainting();

signals:
    void paintBegin();
    void paintFinished();

private:
    bool m_painting = false;
};
