#pragma once

// The arrow tool: edits the main vector shape of the current layer on the canvas. It never edits
// the document's vector data in place: on activation it reads the current layer's vector-layer
// blob from the vector chain into a working copy of its own, hands every press, drag and release
// to that copy (whose shape does the editing in select or edit mode), paints the copy with its
// editing decorations into the on-top overlay, and commits the copy with the decorations off to
// the vector chain on every release and context action, where the document makes an undoable
// vector step of it. Deactivation empties the copy and the overlay and commits nothing.
//
// From the context menu the shape's outline goes as a path to another tool (a path receiver);
// the receivers offered are those known when the path interactor was set.
//
// Owned by the editor facade (QObject child). The working copy, the cursor builder and the
// actions are the tool's own; the settings panels and bars it makes belong to whoever takes them
// and are only watched here. GUI thread only.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "base/tool.h"
#include "base/toolroles.h"
#include "vector/vectorlayer.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

QT_BEGIN_NAMESPACE
class QAction;
class QMenu;
QT_END_NAMESPACE

class ArrowToolSettings;
class ArrowToolTopSettings;
class VectorInteractor;
class VectorPaintChain;

// The arrow tool's pointer: the platform arrow, or the skin's pictures over a point of the shape
// and while one is dragged.
class ArrowCursor : public CursorBuilder
{
    Q_OBJECT

public:
    enum Mode {
        Normal = 0,
        OverObject = 1,
        MoveObject = 2,
    };

    explicit ArrowCursor(QObject *parent = nullptr)
        : CursorBuilder(parent)
    { }

    Mode mode() const { return m_mode; }
    // Stores the mode and announces that the cursor changed.
    void setMode(ArrowCursor::Mode mode);

    // The scale is not used: "over_object" or "move_object" with the hot spot at the centre (read
    // from the skin on every call), the platform arrow otherwise.
    QCursor makeCursor(double scale) override;

private:
    Mode m_mode = Normal;
};

class ArrowTool : public CanvasTool,
                  public VisualiserOnTop,
                  public VectorHandler,
                  public AbstractEventListener,
                  private PathSource
{
    Q_OBJECT

public:
    static const QString UUID;

    explicit ArrowTool(QObject *parent = nullptr);
    ~ArrowTool() override;

    QString toolName() const override;
    // The skin pixmap "vector_pen_controls_icon".
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    // With bit 8 a settings panel (role 8); always a settings bar (role 4). Each new widget is
    // offered the receivers known now and sends its chosen receiver's uuid to applyTool.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int flags) override;
    QString uuid() const override { return UUID; }
    QString category() const;
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return actions; }
    // Loads the current layer's vector into the working copy in the mode selectMode names and
    // paints the overlay.
    void onActivate() override;
    // Empties the working copy and the overlay; commits nothing.
    void onDeactivate() override;

    // The main chain is not used.
    void setCanvas(PaintChain *chain) override;
    void setVectorCanvas(VectorPaintChain *chain) override { vectorCanvas = chain; }
    void setTopVisualisationCanvas(VectorPaintChain *chain) override
    {
        topVisualisationCanvas = chain;
    }

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    // 1102 reloads the working copy (onActivate), 1100 empties it (onDeactivate).
    void generatedEvent(QEvent &event) override;

    // For the editor's wiring and the tests.
    VectorLayer *workingCopy() { return &layer; }
    ArrowCursor *arrowCursor() { return &cursor; }
    bool isSelectMode() const { return selectMode; }
    bool isPressedOnItem() const { return pressedOnItem; }
    QAction *applyAction() const { return applyToolAction; }
    QAction *editAction() const { return editModeAction; }
    QAction *polylineModeAction() const { return polylineAction; }
    QList<QPair<QString, QString>> knownReceivers() const { return receivers; }

public slots:
    void onShowPoints();
    void onHidePoints();
    void onRemovePoint();
    void onJoinPoints();
    void onRemoveSelectedCurve();

private slots:
    // Hands the working copy's outline to the receiver of uuid after clearing the overlay.
    void applyTool(QString uuid);
    void onChooseTool(QAction *act);
    // The working copy, decorations off, to the vector chain.
    void commit();
    void onPolylineMode();
    void onVectorEditMode();

private:
    void setVectorInteractor(VectorInteractor *interactor) override;
    bool isOverItem(const QPoint &p) const;
    void updateCursorMode(const QPoint &p);
    void refreshOverlay();
    void clearVisualisation();
    // The working copy's blob as a commit hands it over, decorations off.
    QByteArray committedForm();
    // One context action: the operation, then the overlay, then the commit.
    template<typename Operation>
    void runContextAction(Operation operation);

    VectorPaintChain *vectorCanvas = nullptr;
    VectorPaintChain *topVisualisationCanvas = nullptr;
    VectorLayer layer;
    VectorInteractor *interactor = nullptr;
    ActionList actions;
    QAction *applyToolAction = nullptr;
    QAction *editModeAction = nullptr;
    QAction *polylineAction = nullptr;
    // An activation that comes through neither tool-bar entry (the editor re-activating the tool
    // after a document switch or a stacked tool) opens the mode of the tool's own entry.
    bool selectMode = true;
    bool pressedOnItem = false;
    ArrowCursor cursor;
    QList<QPointer<ArrowToolSettings>> settingsPanels;
    QList<QPointer<ArrowToolTopSettings>> topSettingsBars;
    QList<QPair<QString, QString>> receivers;
    QMenu *receiversMenu = nullptr;
};
