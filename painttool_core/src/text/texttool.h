#pragma once

// The text tool: writes and edits the text of text layers. While it is active a click starts
// editing the selected layer's text, typed keys edit it through a TextCursor, a drag moves it,
// and every change is previewed at once on the visualisation chain (dotted frame, blinking
// caret) and committed to the layer as one undo macro "Text Changed": one per key, per drag
// step and per format change. When the selected layer holds pixels and no text, the first commit
// of a non-empty text adds a layer for it inside the same macro. Font, size, styles, alignment
// and colour come from the tool's TextOption and from the TextTopOption bars it makes, which it
// keeps in step with the text under edit.
//
// The layer under edit is reached only through the text source (the layer manager) that the
// editor hands over while the tool is current. Taking over a layer's format (on activation, on
// loading its text) runs under a guard: the option's and the bars' echoes of that adoption start
// no refresh, and a freshly loaded text counts as unchanged, so activating the tool or switching
// layers commits nothing and adds no layer. An undo step loads the layer's text again, and so does
// a redo step that left the layer another text than the tool's (a push, which reports as a step
// forward as well, leaves it as it was), so that the next edit goes on from what the step left.
//
// A locked layer takes no text: editing ends when the layer under edit is locked (the caret stops
// and the preview goes; the tool's text stays the one committed) and does not start on a locked
// layer; keys on it only say so, a drag moves nothing and nothing is committed. Once unlocked, a
// click, a key or an undo step edits it again.
//
// The tool owns its option, cursor, actions and mouse cursor, and deletes the bars it made that
// still exist. A coarse 100 ms timer commits changes left pending (a hidden layer) once 500 ms
// have passed without a change; it runs only while a pending change could be committed: while
// the layer under edit is hidden it stops, and a layer shown again starts it. A change left
// pending outside editing is never committed by it (editing starts from the layer's own text), so
// it does not run then. GUI thread only.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "base/text.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>

class LayerMgr;
class TextCursor;
class TextOption;
class TextTopOption;

// The text tool's canvas cursor: the skin's "cursor_moved_text" with its hot spot at the centre.
class MovedTextCursor : public CursorBuilder
{
    Q_OBJECT

public:
    explicit MovedTextCursor(QObject *parent = nullptr);
    QCursor makeCursor(double scale) override;
};

class TextTool : public CanvasTool,
                 public Visualiser,
                 public VectorHandler,
                 public AbstractEventListener,
                 public TextReciver,
                 public LayerGenerator
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;
    // The commit timer's tick and the idle time after which it commits pending changes.
    static const int TIMER_INTERVAL = 100;
    static const int IDLE_INTERVAL = 500;
    static const QEvent::Type LayerLeft = QEvent::Type(QEvent::User + 100);
    static const QEvent::Type LayerSelected = QEvent::Type(QEvent::User + 101);
    static const QEvent::Type UndoTaken = QEvent::Type(QEvent::User + 103);
    static const QEvent::Type RedoTaken = QEvent::Type(QEvent::User + 104);
    static const QEvent::Type LockChanged = QEvent::Type(QEvent::User + 107);
    static const QEvent::Type LayerVisibilityChanged = QEvent::Type(QEvent::User + 108);

    explicit TextTool(QObject *parent = nullptr);
    ~TextTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    // Bit 8: the option's panel (inside a form container with bit 0x8000); bit 4: a new bar
    // (minimal with bit 0x40000) showing the current format. The panel comes first.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    void setup(ToolHandler *handler) override;
    // (0x800, the T shortcut action), then (1, the main action).
    ActionList toolActions() override;
    // Checks the main action and starts editing; a hidden layer or no document deactivates the
    // tool again at once.
    void onActivate() override;
    void onDeactivate() override;

    void setCanvas(PaintChain *chain) override;
    QString category() const { return QStringLiteral("Shape tools"); }
    void setVisualisationCanvas(PaintChain *chain) override { m_visualisationChain = chain; }
    void setVectorCanvas(VectorPaintChain *chain) override { m_vectorChain = chain; }
    // Stores the source and takes its text's font, alignment and colour (no refresh).
    void setTextSource(TextSource *source) override;
    void setLayerManager(LayerMgr *manager) override { m_layerManager = manager; }
    bool isValid() const;

    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;
    void generatedEvent(QEvent &event) override;

    // Edit mode on: loads the layer's text, starts the caret at its end and shows the preview.
    // Off: stops the caret, commits pending changes and removes the preview. Without a source or
    // with the source hidden, on deactivates the tool and off does nothing; with the source
    // locked, on is taken as off.
    void setTextInputing(bool on);
    void setTextChanged();
    void sendText();
    void addTextLayer();
    void requestTextFromSource();
    void clearVisualization();
    void sendTextToVisualize();
    // True when the text was handed to the source (one macro recorded); never to a hidden or
    // locked source.
    bool sendTextToSource();

    TextOption *option() const { return m_option; }
    TextCursor *cursor() const { return m_cursor; }
    const Text &text() const { return m_text; }
    QList<QPointer<TextTopOption>> topBars() const { return m_topBars; }
    QAction *action() const { return m_action; }
    QAction *shortcutAction() const { return m_shortcutAction; }
    MovedTextCursor *movedTextCursor() const { return m_movedTextCursor; }
    QRect visualisedRect() const { return m_visualisedRect; }
    TextSource *textSource() const { return m_textSource; }
    bool isInputting() const { return m_inputting; }
    bool isTextChanged() const { return m_textChanged; }
    bool needNewLayer() const { return m_needNewLayer; }

public slots:
    // A format from the option or a bar: every bar and the option show it, then the text is
    // previewed and committed. Echoes of the tool's own adoption are ignored.
    void changeOption(QFont font, Qt::Alignment alignment, QColor color);
    // Puts the caret over the text's own pixels on the visualisation chain.
    void drawCursor(QImage image, QRect rect);
    // Ends editing, then adds a layer and makes it a text layer without text, in one macro.
    void addTextLayerSlot();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void adopt(const QFont &font, Qt::Alignment alignment, const QColor &color);
    void refresh();
    // The option's colour; the one last taken over while the option has none (it keeps a colour
    // only once one of its panels exists).
    QColor formatColor() const;
    void openMacro();
    void closeMacro();
    // Whether the source would take a commit now: there is one, shown and unlocked.
    bool sourceTakesText() const;
    // Starts the commit timer unless it runs; stopped by its first tick that finds nothing it
    // could commit.
    void startCommitCheck();

    TextOption *m_option;
    QList<QPointer<TextTopOption>> m_topBars;
    VectorPaintChain *m_vectorChain = nullptr;
    PaintChain *m_visualisationChain = nullptr;
    TextSource *m_textSource = nullptr;
    LayerMgr *m_layerManager = nullptr;
    Text m_text;
    TextCursor *m_cursor;
    QRect m_visualisedRect;
    QElapsedTimer m_lastChange;
    QPoint m_grabOffset;
    ActionList m_actions;
    QAction *m_action;
    QAction *m_shortcutAction;
    MovedTextCursor *m_movedTextCursor;
    int m_timerId = 0;
    bool m_followLayerSelect = true;
    bool m_followUndo = true;
    bool m_textChanged = false;
    bool m_inputting = false;
    bool m_needNewLayer = false;
    bool m_moved = true;
    bool m_adopting = false;
    QColor m_adoptedColor = QColor(0, 0, 0, 255);
};
