/*
 * Runs each correction as one pass: update() builds a detector context from the canvas image and
 * the current settings and fills corrections with pairs of rectangle and patch, which visualize()
 * paints on the overlay or apply() commits to the canvas. The mouse and settings handlers call
 * clearVisualization() before they draw anew, because drawnRects holds the pixels needed to
 * restore the overlay. Without a canvas there is no detection, and without an overlay no preview.
 */
#include "filters/redeyetool.h"

#include "options/comboboxoption.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"
#include "document/undostack.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QPainter>
#include <QUndoStack>

#include <algorithm>

const QString RedEyeTool::UUID = QStringLiteral("375df5ee-1e0a-4a44-93d7-6fbe609a79d9");

QCursor RedEyeCursor::makeCursor(double)
{
    // Qt takes a negative hot spot as the centre of the pixmap.
    return QCursor(LTStyleValue<QPixmap>(QStringLiteral("brush_cursor")), -1, -1);
}

RedEyeTool::RedEyeTool(QObject *parent)
    : CanvasTool(parent)
{
    mainOption = new Option(QString(), this);

    // The models get their values before the options are built, as sensitivityOption starts from
    // its model. They are scaled where they are used: 80 becomes a score threshold of 0.8, 50 a
    // neutral colour offset of 0.
    thresholdModel.setValue(80, nullptr);
    sensitivityModel.setValue(50, nullptr);
    eyeSizeModel.setValue(10, nullptr);

    modeOption = new ComboBoxOption(tr("Mode"));
    modeOption->addValue(tr("Manual"), ManualMode, true);
    // modeModel holds the list index, not the mode; currectMode() translates it through the item
    // data.
    modeModel.setValue(modeOption->currentIndex(), nullptr);
    modeModel.addItem(modeOption);

    sensitivityOption = new IntOption(sensitivityModel.value(), tr("Sensitivity"));
    sensitivityOption->setMinimum(1);
    sensitivityOption->setMaximum(100);
    sensitivityOption->setMiddle(50);
    sensitivityModel.addItem(sensitivityOption);
    mainOption->addSuboption(sensitivityOption);

    // Name, value and bounds are copied from the panel's option, so both controls cover 1 to 100.
    rowSensitivityOption = new IntOption(sensitivityOption->value(), sensitivityOption->name());
    rowSensitivityOption->setMinimum(sensitivityOption->minimum());
    rowSensitivityOption->setMaximum(sensitivityOption->maximum());
    rowSensitivityOption->setMiddle(sensitivityOption->middle());
    sensitivityModel.addItem(rowSensitivityOption);
    sensitivityRow = new Option(Option::HorizontalLayout, mainOption->name());
    sensitivityRow->addSuboption(rowSensitivityOption);
    sensitivityRow->setLayoutMargins(QMargins(5, 0, 5, 0));

    action = new QAction(toolIcon(), toolName(), this);
    action->setToolTip(toolName());
    action->setStatusTip(toolName());
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, &Tool::activate);
    actions.append({1, action});

    connect(modeOption, qOverload<int>(&ComboBoxOption::valueChangedByUser), this,
        &RedEyeTool::onModeChanged);
    connect(sensitivityOption, &IntOption::changed, this, &RedEyeTool::onSensitivityChanged);
}

RedEyeTool::~RedEyeTool()
{
    // The panels first: they hold the widgets of the options below.
    delete sensitivityRow;
    delete mainOption;
    delete rowSensitivityOption;
    delete sensitivityOption;
    delete modeOption;
}

QString RedEyeTool::toolName() const
{
    return tr("Red Eye Tool");
}

QPixmap RedEyeTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("red_eye_removal"));
}

QList<QPair<unsigned int, QWidget *>> RedEyeTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    // Each bit is tested alone, so 12 yields the panel and then the row.
    if (places & 8)
        widgets.append({8, mainOption->makeWidget()});
    if (places & 4)
        widgets.append({4, sensitivityRow->makeWidget()});
    return widgets;
}

QString RedEyeTool::uuid() const
{
    return UUID;
}

void RedEyeTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerEventEndPoint(UUID, this);
    handler->wantDraw(UUID, this);
    handler->wantVisualize(UUID, this);
    handler->registerOption(mainOption);
    handler->registerCursor(UUID, &cursor);
}

ActionList RedEyeTool::toolActions()
{
    return actions;
}

void RedEyeTool::onActivate()
{
    action->setChecked(true);
    // Starts without a point or leftovers of an earlier use; automatic mode then previews at once,
    // while manual mode waits for the mouse.
    lastPoint = QPoint(-1, -1);
    corrections.clear();
    updateAndVisualizeForAutoMode();
}

void RedEyeTool::onDeactivate()
{
    action->setChecked(false);
    clearVisualization();
}

void RedEyeTool::setCanvas(PaintChain *chain)
{
    canvas = chain;
}

void RedEyeTool::setVisualisationCanvas(PaintChain *chain)
{
    // What was drawn belongs to the overlay being left.
    if (chain != visualisationCanvas)
        drawnRects.clear();
    visualisationCanvas = chain;
}

int RedEyeTool::currectMode() const
{
    bool ok = false;
    const int mode = modeOption->itemData(modeModel.value()).toInt(&ok);
    return ok ? mode : ManualMode;
}

int RedEyeTool::minimumEyeSize(const QSize &size) const
{
    // With the default 10, a 4000 x 3000 image gives 3000 * 0.1 * 0.1, so 30 pixels.
    return int(std::min(size.width(), size.height()) * 0.1 * (eyeSizeModel.value() / 100.0));
}

void RedEyeTool::setupContext(RedEyeDetectorContext &context) const
{
    // Detection and correction use the same three weights, so the red that is written is balanced
    // on the scale by which it was found.
    context.setIsColorMatchFunctor(IsRed(sensitivityModel.value(), 0.513, 1.0, 0.193));
    context.setIsShapeMatchFunctor(
        EyeShapeDetector(thresholdModel.value() / 100.0, minimumEyeSize(context.image.size())));
    context.setConverterFunctor(RedEyeCorector(0.513, 1.0, 0.193));
}

void RedEyeTool::update(const QImage &image)
{
    RedEyeDetectorContext context(image);
    setupContext(context);
    corrections.clear();
    // Manual mode stores exactly one entry, which is empty when neither the point nor a neighbour
    // is red; visualize() and apply() skip such entries.
    if (currectMode() == ManualMode)
        corrections.append(correctAtPoint(lastPoint, context));
    else
        corrections = correctAll(context);
}

void RedEyeTool::visualize(const QList<Correction> &list)
{
    if (!visualisationCanvas)
        return;
    // Only the part the previews cover is taken from the overlay and committed back: the rest
    // of the overlay stays as it is, so the picture is the same as a commit of the whole.
    QRect covered;
    for (const Correction &pair : list) {
        if (!pair.first.isEmpty() && !pair.second.isNull())
            covered |= pair.first.adjusted(-1, -1, 1, 1);
    }
    if (covered.isEmpty())
        return;
    const QImage under = visualisationCanvas->topTarget().copy(covered);
    if (under.isNull())
        return;
    // Painting on this copy detaches it, so under keeps the original pixels that
    // clearVisualization() needs later.
    QImage overlay = under;
    {
        QPainter painter(&overlay);
        painter.translate(-covered.topLeft());
        painter.setPen(QPen(Qt::green));
        for (const Correction &pair : list) {
            if (pair.first.isEmpty() || pair.second.isNull())
                continue;
            painter.drawImage(pair.first.topLeft(), pair.second);
            const QRect frame = pair.first.adjusted(-1, -1, 1, 1);
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence
            // the shrink: a 10 x 10 patch gets a 12 x 12 frame that lies fully inside covered.
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
        }
    }
    visualisationCanvas->commit(overlay, covered);
    visualisationCanvas->updateChain();
    drawnRects.append({covered, under});
}

void RedEyeTool::clearVisualization()
{
    if (!visualisationCanvas || drawnRects.isEmpty())
        return;
    // The preview chain's top returns what it shows: handing it its own image back would leave
    // the previews in place, so the covered pixels are put back, latest preview first.
    const QList<QPair<QRect, QImage>> drawn = drawnRects;
    drawnRects.clear();
    for (int i = drawn.size() - 1; i >= 0; --i)
        visualisationCanvas->commit(drawn.at(i).second, drawn.at(i).first);
    visualisationCanvas->updateChain();
}

void RedEyeTool::apply(const QList<Correction> &list)
{
    if (!canvas)
        return;
    QRect united;
    for (const Correction &pair : list) {
        if (!pair.first.isEmpty() && !pair.second.isNull())
            united |= pair.first;
    }
    if (united.isEmpty())
        return;
    // The copy of the united rectangle with every patch painted in: what a commit of that
    // rectangle of the whole painted image would hold.
    QImage painted = canvas->topTarget().copy(united);
    if (painted.isNull())
        return;
    {
        // The painter must be finished before the image is committed, so it lives in its own
        // block.
        QPainter painter(&painted);
        painter.translate(-united.topLeft());
        for (const Correction &pair : list) {
            if (!pair.first.isEmpty() && !pair.second.isNull())
                painter.drawImage(pair.first.topLeft(), pair.second);
        }
    }
    QUndoStack *stack = UndoStack::instance()->stack();
    // Everything commit() pushes on this stack inside the macro is undone as one step; the
    // beginMacro() needs its endMacro() below.
    if (stack)
        stack->beginMacro(toolName());
    canvas->commit(painted, united);
    canvas->updateChain();
    if (stack)
        stack->endMacro();
}

void RedEyeTool::updateAndVisualizeForAutoMode()
{
    if (currectMode() == ManualMode || !canvas)
        return;
    update(canvas->topTarget());
    visualize(corrections);
}

void RedEyeTool::mousePressEvent(PaintMouseEvent &event)
{
    // Old frames go first, otherwise pointer moves would leave a trail of them on the overlay. In
    // automatic mode a press does nothing more than this.
    clearVisualization();
    if (currectMode() == ManualMode && canvas) {
        lastPoint = event.pos();
        update(canvas->topTarget());
        visualize(corrections);
    }
    event.accept();
}

void RedEyeTool::mouseMovedEvent(PaintMouseEvent &event)
{
    mousePressEvent(event);
}

void RedEyeTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    clearVisualization();
    if (canvas) {
        if (currectMode() == ManualMode) {
            lastPoint = event.pos();
            // Detection runs again at the release point, so the result does not depend on the last
            // preview.
            update(canvas->topTarget());
            apply(corrections);
        } else {
            update(canvas->topTarget());
            apply(corrections);
            // The canvas has changed, so the regions still found red are previewed afresh.
            updateAndVisualizeForAutoMode();
        }
    }
    event.accept();
}

void RedEyeTool::onModeChanged(int)
{
    clearVisualization();
    lastPoint = QPoint(-1, -1);
    updateAndVisualizeForAutoMode();
}

void RedEyeTool::onThresholdChanged(int)
{
    clearVisualization();
    updateAndVisualizeForAutoMode();
}

void RedEyeTool::onSensitivityChanged(int)
{
    // In manual mode this only removes the preview; the new sensitivity takes effect at the next
    // press, move or release.
    clearVisualization();
    updateAndVisualizeForAutoMode();
}

void RedEyeTool::onEyeSizeChanged(int)
{
    clearVisualization();
    updateAndVisualizeForAutoMode();
}
