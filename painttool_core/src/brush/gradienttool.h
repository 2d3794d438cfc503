#pragma once

// The gradient tool: a press sets where the gradient starts, a drag shows the finished fill over
// the whole working layer on the visualisation chain with a thin red guide line on the on-top
// chain, and the release paints the fill into a copy of the layer and commits it to the main
// chain. The colours come from the tool's own colour stops, never from the shared colours; no
// modifier or button changes what a stroke does.
//
// A gradient is a GradientConfig (stops, type, spread). The tool uses one of six presets, chosen
// from a popup table of swatches opened by the tool-bar preset button, or the configuration last
// edited by hand in its options (preset index -1). The tool owns its options, the preset table
// and its popup, and deletes the preset buttons still alive when it goes; hosts own every other
// widget they get from toolWidgets. It paints only while the editor has handed it its chains.
// GUI thread only.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "options/gradientbuilderwidget.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QGradient>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPointF>
#include <QPointer>

QT_BEGIN_NAMESPACE
class QAction;
class QToolButton;
QT_END_NAMESPACE
class GradientOption;
class GradientStylesOption;
class ImagesOption;
class IntOption;
class Option;
class PaintChain;
class TransformItem;
class VectorPaintChain;

// The pointer over the canvas: the skin's "brush_cursor" with its hot spot at the centre.
class GradientCursor : public CursorBuilder
{
    Q_OBJECT

public:
    GradientCursor();
    // Reads the skin picture on every call; the scale is not used.
    QCursor makeCursor(double scale) override;
};

class GradientTool
    : public CanvasTool
    , public Visualiser
    , public VisualiserOnTop
    , public AbstractEventListener
{
    Q_OBJECT

public:
    // A gradient: stops along it (x of each stop's position: 0 at the start point, 1 at the end
    // point), its shape and what lies beyond its ends. The default has no stops, linear, pad.
    struct GradientConfig
    {
        QList<ColorPoint> stops;
        QGradient::Type type = QGradient::LinearGradient;
        QGradient::Spread spread = QGradient::PadSpread;
    };

    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;
    // The side of a preview swatch.
    static const int PREVIEW_SIDE = 30;

    explicit GradientTool(QObject *parent = nullptr);
    ~GradientTool() override;

    // "Gradient Tool".
    QString toolName() const override;
    // The skin's "gradient_tool_icon".
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    // With bit 4: (4, a new preset button) first, then (4, a new row of opacity, type and
    // mode). With bit 8: (8, a new panel of the settings). The host owns what it gets.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    // Listed; end point, preview, on-top preview, painter, its options and its cursor.
    void setup(ToolHandler *handler) override;
    // (1, the activation action).
    ActionList toolActions() override;
    void onActivate() override;
    void onDeactivate() override;
    void setCanvas(PaintChain *chain) override;
    void setVisualisationCanvas(PaintChain *chain) override;
    void setTopVisualisationCanvas(VectorPaintChain *chain) override;

    // Any button: the start point; nothing is drawn.
    void mousePressEvent(PaintMouseEvent &event) override;
    // The preview withdrawn; then, unless the pointer is back on the press pixel, the fill
    // painted into a copy of the working image and committed whole.
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    // A drag with any button: the fill painted on the visualisation chain and committed whole,
    // and the red line committed to the on-top chain over its bounding rectangle.
    void mouseMovedEvent(PaintMouseEvent &event) override;

    // Paints the gradient in use over the whole image at the opacity option's value.
    void draw(QImage &image);
    // Puts back the unpainted visualisation image and removes the last red line.
    void clear();

    // Builds the six presets and gives their swatches to the preset table.
    void initializePredefinedGradients();
    // The skin background scaled to a swatch with the configuration drawn over it. Leaves the
    // swatch's start and end points in the tool.
    QImage makePreview(const GradientConfig &config);

    // The configuration that draw() uses now.
    GradientConfig configInUse() const;
    GradientConfig currentConfig() const { return m_currentConfig; }
    QList<GradientConfig> presets() const { return m_presets; }
    int presetIndex() const { return m_presetIndex; }
    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }

    Option *settingsOption() const { return m_settings; }
    GradientStylesOption *styleOption() const { return m_styleOption; }
    GradientOption *stopOption() const { return m_stopOption; }
    IntOption *opacityOption() const { return m_opacityOption; }
    ImagesOption *presetTable() const { return m_presetTable; }
    QWidget *presetPopup() const { return m_presetPopup; }
    QAction *activationAction() const { return m_action; }
    GradientCursor *cursor() { return &m_cursor; }
    QList<QPointer<QToolButton>> presetButtons() const { return m_presetButtons; }

protected slots:
    // Opens the preset popup just below the preset button that was pressed.
    void showPredefinedPopup();
    // Puts a preset in use and shows it in the options (without a hand edit being announced);
    // an index outside the presets is ignored.
    void onPredefinedGradientSelected(int index);
    // Puts the hand-edited gradient of the options in use.
    void onGradienChangedManualy();

private:
    // The swatch of the gradient in use on every preset button still alive.
    void updatePresetButtons(const QImage &swatch);
    // The red line from the start to the end point.
    void makeLine(TransformItem &item) const;

    PaintChain *m_canvas = nullptr;
    PaintChain *m_visualisation = nullptr;
    VectorPaintChain *m_onTop = nullptr;
    Option *m_settings;
    GradientStylesOption *m_styleOption;
    GradientOption *m_stopOption;
    IntOption *m_opacityOption;
    QPointF m_startPoint;
    QPointF m_endPoint;
    QAction *m_action;
    GradientConfig m_currentConfig;
    QList<GradientConfig> m_presets;
    int m_presetIndex = 0;
    ImagesOption *m_presetTable;
    GradientCursor m_cursor;
    QPointer<QWidget> m_presetPopup;
    QList<QPointer<QToolButton>> m_presetButtons;
    // The tool-bar rows made by toolWidgets; each keeps the widgets it made.
    QList<Option *> m_toolBarOptions;
};
