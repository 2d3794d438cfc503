#pragma once
// The magic wand: a left click selects the region of similar colour around the clicked pixel of
// the working layer. The region is traced by the contour tracer, combined with the wand's copy of
// the current selection by the wand's mode (replace, add, subtract) and sent as a path to the
// selection tool, which makes it the new selection in one undo step. Shift held adds and Control
// held subtracts until released; Escape drops the selection; Delete and Backspace ask the
// selection tool to clear the selected pixels. The wand copies the current selection on
// activation and whenever the selection tool announces a change (event 1105).
//
// The colour distance is chosen by "Mode" (the channel bits of MarchingSquares, 32 grey, 33 HSV)
// and the tolerance by "Sensitivity" in per cent: the integer part of 255 * p / 100.
//
// Ownership: the settings option, the activation action, the cursor builder and every
// sensitivity panel option of toolWidgets are children of the wand; the chains, the path
// exchange and the selection tool are only lent. Interface thread only; a click traces
// synchronously.
#include "base/eventchain.h"
#include "base/khselection.h"
#include "base/marchingsquares.h"
#include "options/option.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QKeySequence>
#include <QPainterPath>
#include <QPixmap>
#include <QString>

class ComboBoxOption;
class IntOption;
class SelectionTool;
class TransformCursorBuilder;

class MagicWand : public CanvasTool,
                  public Visualiser,
                  public VectorHandler,
                  public PathSource,
                  public AbstractEventListener
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;

    explicit MagicWand(QObject *parent = nullptr);
    ~MagicWand() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    // Null: the settings travel through toolWidgets.
    QWidget *toolSettings() override;
    // A new list each call, the widgets the caller's. Bit 8: the settings panel ("Sensitivity"
    // and "Mode") at place 8. Bit 4: the replace, union and subtract buttons and a panel of a
    // new sensitivity option, all at place 4.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override;
    void onActivate() override;
    void onDeactivate() override;
    void setCanvas(PaintChain *chain) override;
    void setVisualisationCanvas(PaintChain *chain) override;
    void setVectorCanvas(VectorPaintChain *chain) override;
    void setVectorInteractor(VectorInteractor *interactor) override;

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    // A left release selects at the event's image pixel; a release outside the image is
    // accepted and changes nothing.
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;
    void keyReleaseEvent(QKeyEvent &event) override;
    void generatedEvent(QEvent &event) override;

    void setSelectioTool(SelectionTool *tool) { m_selectionTool = tool; }

    // For the tests and the hosts.
    KHSelection selection() const { return m_selection; }
    KHSelection::Mode mode() const { return m_mode; }
    QPainterPath wandPath() const { return m_wandPath; }
    IntOption *sensitivityOption() const { return m_sensitivity; }
    ComboBoxOption *colourModeOption() const { return m_colourMode; }
    TransformCursorBuilder *cursorBuilder() const { return m_cursorBuilder; }
    QAction *activationAction() const { return m_activationAction; }
    // The tolerance of a sensitivity percentage, as the wand's matcher takes it.
    static int threshold(int percent);

signals:
    void clearSelectedRegion();

private slots:
    void setReplacementMode();
    void setUnionMode();
    void setSubtractionMode();
    // There is no intersecting wand.
    void setIntersectionMode();

private:
    void select(const QPoint &point);
    void setMode(KHSelection::Mode mode, const char *cursorKey);
    void sendSelection();

    PaintChain *m_canvas = nullptr;
    PaintChain *m_visualisationCanvas = nullptr;
    VectorPaintChain *m_vectorCanvas = nullptr;
    VectorInteractor *m_pathSink = nullptr;
    Option *m_settings = nullptr;
    IntOption *m_sensitivity = nullptr;
    ComboBoxOption *m_colourMode = nullptr;
    // The sensitivity alone, for the panel beside the mode buttons (a new panel each call).
    Option *m_quickSettings = nullptr;
    QPainterPath m_wandPath;
    KHSelection m_selection;
    KHSelection::Mode m_mode = KHSelection::Replacement;
    KHSelection::Mode m_savedMode = KHSelection::Replacement;
    SelectionTool *m_selectionTool = nullptr;
    MarchingSquares m_matcher;
    ActionList m_actions;
    QAction *m_activationAction = nullptr;
    TransformCursorBuilder *m_cursorBuilder = nullptr;
};
