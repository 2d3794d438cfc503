#pragma once

// The red-eye removal tool. In manual mode the user points at a pupil: while the pointer moves
// the tool previews the corrected pupil with a green frame on the overlay, and a release paints
// the correction into the layer as one undo step "Red Eye Tool". In automatic mode (which no
// list offers) every eye-shaped red region of the image is previewed and applied at once. The
// editor facade does not create it: a host that wants it creates it and runs its setup. GUI
// thread only; detection, preview and commit run inside the event handlers.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "filters/regionsdetector.h"
#include "options/option.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>

class ComboBoxOption;
class IntOption;

// The brush pointer with its hot spot in the middle, whatever the scale.
class RedEyeCursor : public CursorBuilder
{
    Q_OBJECT

public:
    explicit RedEyeCursor(QObject *parent = nullptr)
        : CursorBuilder(parent)
    { }
    QCursor makeCursor(double size) override;
};

class RedEyeTool : public CanvasTool, public Visualiser, public AbstractEventListener
{
    Q_OBJECT

public:
    static const QString UUID;
    // The modes, carried as item data of the mode list.
    static const int ManualMode = 8;
    static const int AutomaticMode = 7;

    using Correction = QPair<QRect, QImage>;

    explicit RedEyeTool(QObject *parent = nullptr);
    ~RedEyeTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    // Bit 8: the settings panel with the sensitivity; bit 4: the tool-bar row with the second
    // sensitivity option on the same value.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override;
    void onActivate() override;
    void onDeactivate() override;
    void setCanvas(PaintChain *chain) override;
    void setVisualisationCanvas(PaintChain *chain) override;
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;

    // The item data of the current mode, 8 when it is no number.
    int currectMode() const;
    // The smallest eye, in pixels, for an image of the size: the eye size (per mille) of the
    // shorter side, truncated.
    int minimumEyeSize(const QSize &size) const;
    // Sets the context's three function objects from the tool's settings.
    void setupContext(RedEyeDetectorContext &context) const;

    // Detection on the image (a shallow copy of the main chain's working image).
    void update(const QImage &image);
    void visualize(const QList<Correction> &list);
    void apply(const QList<Correction> &list);
    // Takes the tool's previews off the preview chain: what was there before each preview is
    // committed back over it, latest first (on a transparent overlay, a transparent image).
    void clearVisualization();
    void updateAndVisualizeForAutoMode();

    template<class Context>
    Correction correctAtPoint(const QPoint &point, Context &context) const;
    template<class Context>
    QList<Correction> correctAll(Context &context) const;

    QList<Correction> currentCorrections() const { return corrections; }
    QPoint currentPoint() const { return lastPoint; }
    Model<int> &sensitivity() { return sensitivityModel; }
    IntOption *sensitivityControl() const { return sensitivityOption; }
    ComboBoxOption *modeControl() const { return modeOption; }

public slots:
    void onModeChanged(int index);
    void onThresholdChanged(int value);
    void onSensitivityChanged(int value);
    void onEyeSizeChanged(int value);

private:
    PaintChain *canvas = nullptr;
    PaintChain *visualisationCanvas = nullptr;
    ActionList actions;
    QAction *action = nullptr;
    Option *mainOption = nullptr;
    ComboBoxOption *modeOption = nullptr;
    Model<int> modeModel {0};
    Model<int> thresholdModel {0};
    Model<int> eyeSizeModel {0};
    IntOption *sensitivityOption = nullptr;
    Model<int> sensitivityModel {0};
    QPoint lastPoint {-1, -1};
    QList<Correction> corrections;
    RedEyeCursor cursor;
    Option *sensitivityRow = nullptr;
    IntOption *rowSensitivityOption = nullptr;
    // What the previews covered on the preview chain (patches with their frames), each with the
    // pixels it covered.
    QList<QPair<QRect, QImage>> drawnRects;
};

template<class Context>
RedEyeTool::Correction RedEyeTool::correctAtPoint(const QPoint &point, Context &context) const
{
    QPoint p = point;
    if (context.isValid(p) && !context.isColorMatch(p)) {
        static const int Offsets[8][2]
            = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const auto &offset : Offsets) {
            const QPoint neighbour(point.x() + offset[0], point.y() + offset[1]);
            if (context.isValid(neighbour) && context.isColorMatch(neighbour)) {
                p = neighbour;
                break;
            }
        }
    }
    if (context.isValid(p) && context.isColorMatch(p)) {
        const QList<QPoint> region = RegionsDetector::findRegion(context, p);
        if (region.isEmpty())
            return Correction();
        QRect rect;
        const QImage patch = RegionsDetector::convert(context, region, &rect);
        if (rect.isEmpty())
            return Correction();
        return Correction(rect, patch);
    }
    return Correction();
}

template<class Context>
QList<RedEyeTool::Correction> RedEyeTool::correctAll(Context &context) const
{
    QList<Correction> result;
    for (const QList<QPoint> &region : RegionsDetector::findAllRegions(context)) {
        if (!context.isShapeMatch(region))
            continue;
        QRect rect;
        const QImage patch = RegionsDetector::convert(context, region, &rect);
        if (!rect.isEmpty())
            result.append(Correction(rect, patch));
    }
    return result;
}
