#pragma once

// The editor's "Transform Tool": one tool holding five transform tools of its own as modes (free
// scaling, perspective, distortion, rotation and flips), between which the user combines one
// transform of the current layer, selection or UV islands before anything is committed. The
// "Mode" list picks the free, perspective or distortion mode; the rotate and flip buttons in the
// panel turn or mirror in between; the "Size" fields scale in percent about the frame's centre
// (a later size replaces the earlier one where it stood, before whatever was folded since).
// Once a mode drops the base transform while the group carries on (it committed, or an undo or a
// selection change started it over), the fields show 100 % again: the frame they size is the
// content as it now stands.
// Every switch folds the finished mode's transform into the group's base transform, which the
// next mode starts from; the whole is committed once ("Apply", Return, Enter, a double click in
// the frame, the group's deactivation or the layer-leaving event), as one "Transforming" step.
//
// The facade makes the group and sets it up; the modes are never set up with the handler: the
// group registers the roles and hands its chains, receiver and canvas to the current mode. The
// modes, the options, the actions and the shared cursor builder are the group's children; the
// chains, receiver and canvas are borrowed while the group is active. The group is no viewport
// listener itself: it registers its modes as such. GUI thread only.

#include "base/eventchain.h"
#include "options/sizeoption.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QTransform>

class BoolOption;
class ComboBoxOption;
class Option;
class QAction;
class TransformCursorBuilder;
class TransformTool;

class TransformToolGroup : public CanvasTool,
                           public Visualiser,
                           public VisualiserOnTop,
                           public VisibleSizeVisualiser,
                           public VectorHandler,
                           public Transformer,
                           public CanvasModifier,
                           public AbstractEventListener
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{0fbbabae-5802-4294-b339-0368a781fb7f}");
    // 100 % x 100 %, limits 1 x 1 to 10000 x 10000, width and height kept in proportion.
    static const SizeOptionConfig initialSizeCfg;

    explicit TransformToolGroup(QObject *parent = nullptr);
    ~TransformToolGroup() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    // 8: the panel (size, mode, proportional scaling); 4: a row of the mode list alone (with
    // 0x40000) or the whole panel, then an apply button; always, after those, the rotate and
    // then the flip mode's buttons.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    // The modes' buttons are kept (by the modes); the rest is made anew at each ask.
    bool keepsWidget(const QWidget *widget) const override;
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return m_actions; }
    // Starts over on the mode the list shows, unless a mode is running already.
    void onActivate() override;
    // Deactivates the current mode, which applies everything folded so far.
    void onDeactivate() override;

    // Its modes keep neither the main nor the visible-size chain: the group does not either.
    void setCanvas(PaintChain *) override { }
    void setVisualisationCanvas(PaintChain *chain) override { m_visualisationChain = chain; }
    void setTopVisualisationCanvas(VectorPaintChain *chain) override { m_onTopChain = chain; }
    void setVectorCanvas(VectorPaintChain *chain) override { m_vectorChain = chain; }
    void setTransformReceiver(TransformReceiver *receiver) override { m_receiver = receiver; }
    void setMutableCanvas(MutableCanvas *canvas) override { m_mutableCanvas = canvas; }
    void setVisibleSizeCanvas(PaintChain *) override { }

    // Each goes to the current mode; without one the event is left as it came.
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;
    void generatedEvent(QEvent &event) override;

    // Hands the mode the group's chains, receiver, canvas and base transform and prepares it
    // (the rotate and flip modes are held: their transform is folded, never applied alone).
    void activateTool(TransformTool *mode);
    // Folds the mode's transform into the base transform (after the size, once there is one),
    // deactivates it and takes its chains. A mode that dropped the base transform (it committed,
    // or an undo or a selection change started it over) starts the folding over.
    void deactivateTool(TransformTool *mode);

    TransformTool *mode(const QString &uuid) const { return m_modes.value(uuid); }
    TransformTool *currentMode() const { return m_modes.value(m_currentUuid); }
    QString currentUuid() const { return m_currentUuid; }
    QTransform baseTransform() const { return m_baseTransform; }
    QAction *activationAction() const { return m_toolAction; }
    QAction *applyAction() const { return m_applyAction; }
    ComboBoxOption *modeOption() const { return m_modeOption; }
    SizeOption *sizeOption() const { return m_sizeOption; }
    BoolOption *proportionalOption() const { return m_proportionalOption; }
    Option *panelOption() const { return m_panelOption; }
    TransformCursorBuilder *cursorBuilder() const { return m_cursorBuilder; }

protected slots:
    void onCurrentToolChanged(int index);
    void onToolActivate(QString toolUuid);
    void onToolDeactivate(QString toolUuid);
    void onScaleChanged(SizeOptionConfig cfg);
    // Every mode announces its transform at each drag step; the size fields do not follow it.
    void onTransformChanged(QTransform t);
    void onApply();

private:
    // The size fields show 100 % without that being taken as a size edit.
    void showUnscaledSize();

    PaintChain *m_visualisationChain = nullptr;
    VectorPaintChain *m_onTopChain = nullptr;
    VectorPaintChain *m_vectorChain = nullptr;
    TransformReceiver *m_receiver = nullptr;
    MutableCanvas *m_mutableCanvas = nullptr;
    TransformCursorBuilder *m_cursorBuilder;
    ActionList m_actions;
    QAction *m_toolAction = nullptr;
    QAction *m_applyAction = nullptr;
    Option *m_panelOption;
    ComboBoxOption *m_modeOption;
    SizeOption *m_sizeOption;
    BoolOption *m_proportionalOption;
    QString m_currentUuid;
    QString m_previousUuid;
    QMap<QString, TransformTool *> m_modes;
    // The folded transform, m_beforeSize * m_sizeTransform * m_afterSize: what was folded before
    // the first size change, the size of the fields (about the centre of the frame at that
    // place), and what was folded after it. A size change replaces m_sizeTransform alone.
    QTransform m_baseTransform;
    QTransform m_beforeSize;
    QTransform m_sizeTransform;
    QTransform m_afterSize;
    bool m_sizePlaced = false;
    // Set while showUnscaledSize() writes the fields.
    bool m_showingUnscaledSize = false;
    // The rows made for the quick-settings strip, deleted with the group.
    QList<Option *> m_rows;
};
