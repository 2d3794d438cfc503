#pragma once

// The pen: the free-hand line tool of the paint editor. A drag draws a line with the current
// pen (width, dash style and cap from the line-style options, the shared foreground colour, or
// the background colour when the left button is not held, at the tool's opacity). While the
// pointer moves, the newest part of the stroke is previewed on the visualisation chain; the
// release draws the whole stroke, simplified and smoothed when "Use Optimization" is on, into
// the main chain. It also strokes paths handed to it by path sources, offers sixteen predefined
// pens in a popup grid and shows a cursor of the pen's size and cap. Created once by the
// editor's facade, which hands it the shared colours and its chains. GUI thread only.

#include "base/eventchain.h"
#include "options/option.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointer>
#include <QSize>

QT_BEGIN_NAMESPACE
class QToolButton;
QT_END_NAMESPACE

class BoolOption;
class ImagesOption;
class IntOption;
class LineStyleOption;
class PenCursorBuilder;
class RefinedCurveOption;

class PenTool : public CanvasTool,
                public Visualiser,
                public AbstractEventListener,
                public PathReceiver
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;
    // The size of the preset pictures and of the icons of the preset buttons.
    static const QSize PREVIEW_SIZE;

    explicit PenTool(QObject *parent = nullptr);
    // Deletes every preset button that still exists.
    ~PenTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    // New widgets on every call. Bit 8: (8, the settings panel); bit 4: (4, a preset button),
    // (4, the width row), (4, the opacity row). The preset button always comes first.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    void setup(ToolHandler *handler) override;
    // (1, the activation action, shortcut P).
    ActionList toolActions() override;
    void onActivate() override;
    void onDeactivate() override;

    void setCanvas(PaintChain *chain) override;
    void setVisualisationCanvas(PaintChain *chain) override;

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void markPointEvent(PaintMouseEvent &event) override;

    QString description() const override;
    // Strokes the path (image pixels) on chain with the current pen; the colour choice of the
    // last stroke is kept.
    void receviePath(const QPainterPath &path, PaintChain *chain) override;

    // The pen that paints, built anew at every use: the background colour while a stroke made
    // without the left button runs, else the foreground colour, its alpha replaced by the
    // opacity; width and style of the panel, cap and join of the shared pen. Before the shared
    // colours exist: black, width 3, solid, round cap and join.
    QPen pen() const;

    // A black picture of the size with one unantialiased point of the pen at its centre.
    static QImage createPreview(const QSize &size, const QPen &pen);
    static QList<QImage> createPreview(const QSize &size, const QList<QPen> &pens);

    QAction *activateAction() const { return m_activateAction; }
    LineStyleOption *lineStyleOption() const { return m_lineStyle; }
    LineStyleOption *toolBarLineStyleOption() const { return m_toolBarLineStyle; }
    IntOption *opacityOption() const { return m_opacity; }
    BoolOption *useOptimizationOption() const { return m_useOptimization; }
    RefinedCurveOption *refinementOption() const { return m_refinement; }
    ImagesOption *presetsOption() const { return m_presets; }
    QWidget *presetsPopup() const { return m_presetsPopup; }
    QList<QPen> predefinedPens() const { return m_predefinedPens; }
    QList<QPointer<QToolButton>> presetButtons() const { return m_presetButtons; }
    PenCursorBuilder *cursorBuilder() const { return m_cursorBuilder; }
    QPainterPath path() const { return m_path; }
    Option *settings() const { return m_settings; }

public slots:
    // Shows the preset popup under the pressed preset button.
    void showPredefinedPens();
    // A preset index gives the shared pen that preset, the preset buttons its picture and the
    // cursor its size and cap; an index outside the list is ignored.
    void onCurrentStyleChanged(int index);
    // The cursor follows pen(); the argument is not used.
    void onPenChanged(QPen pen);

private:
    // Restores the preview chain to its input.
    void clear();
    void draw(PaintChain *chain);

    PaintChain *m_canvas = nullptr;
    PaintChain *m_visualisationCanvas = nullptr;
    Option *m_settings;
    LineStyleOption *m_lineStyle;
    IntOption *m_opacity;
    RefinedCurveOption *m_refinement;
    BoolOption *m_useOptimization;
    LineStyleOption *m_toolBarLineStyle;
    Model<QPen> *m_penModel;
    bool m_useBackground = false;
    QPainterPath m_path;
    ImagesOption *m_presets;
    QList<QPen> m_predefinedPens;
    PenCursorBuilder *m_cursorBuilder;
    QAction *m_activateAction = nullptr;
    ActionList m_actions;
    QWidget *m_presetsPopup = nullptr;
    QList<QPointer<QToolButton>> m_presetButtons;
};
