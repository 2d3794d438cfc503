/*
 * Collects a stroke in m_path and paints it through draw(): moves repaint the newest stretch on
 * the visualisation chain, and the release withdraws that preview and commits the whole path to
 * the main chain. pen() builds the pen for each use from the shared colours, the opacity option,
 * the panel's line style and the cap and join of m_penModel. The model ties the panel, the tool
 * bar and the presets together, and onPenChanged() passes the result on to the cursor.
 * m_useBackground, set by the press, picks the colour, so it has to keep its value until the
 * release has painted.
 */
#include "brush/pentool.h"

#include "document/undostack.h"
#include "base/refinedcurve.h"
#include "options/imagesoption.h"
#include "options/lineoptions.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "brush/pencursorbuilder.h"
#include "options/refinedcurveoption.h"
#include "base/toolhandler.h"
#include "options/valueoptions.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QCoreApplication>
#include <QPainter>
#include <QToolButton>

const QString PenTool::UUID = QStringLiteral("{7d825909-15a8-4655-b0a6-1e7430a04eed}");
const QKeySequence PenTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_P);
const QSize PenTool::PREVIEW_SIZE = QSize(30, 30);

namespace {

const QMargins ToolBarMargins(5, 0, 5, 0);

// Black, width 3, solid, round cap and join: the pen before the shared colours exist.
QPen fallbackPen()
{
    return QPen(QBrush(Qt::black), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QList<QPen> makePredefinedPens()
{
    // Eight widths for each of two caps make 16 pens, the round ones first: index 10 is the square
    // pen of width 5. The order matters because the preset table's index is used directly on this
    // list. White shows up on the black background of the previews.
    const int widths[] = {1, 3, 5, 7, 10, 15, 20, 30};
    QList<QPen> pens;
    for (Qt::PenCapStyle cap : {Qt::RoundCap, Qt::SquareCap}) {
        for (int width : widths)
            pens.append(QPen(QBrush(Qt::white), width, Qt::SolidLine, cap, Qt::RoundJoin));
    }
    return pens;
}

// The newest part of a stroke: its last two segments, or what there is of it.
QPainterPath newestPart(const QPainterPath &path)
{
    // For five elements the part runs through elements 2, 3 and 4. Two segments are needed because
    // a new segment also changes the look of the previous end point, from a cap to a join.
    const int count = path.elementCount();
    if (count < 2)
        return path;
    QPainterPath part;
    if (count == 2) {
        part.moveTo(path.elementAt(0));
        part.lineTo(path.elementAt(1));
        return part;
    }
    part.moveTo(path.elementAt(count - 3));
    part.lineTo(path.elementAt(count - 2));
    part.lineTo(path.elementAt(count - 1));
    return part;
}

// The bounding rectangle, also of a path that is one point (which QPainterPath counts as
// empty and bounds at the origin).
QRectF bounds(const QPainterPath &path)
{
    if (path.elementCount() == 1)
        return QRectF(QPointF(path.elementAt(0)), QSizeF(0, 0));
    return path.boundingRect();
}

// Whether every point of the path is its first one (a click, or a stroke that never moved).
bool isSinglePoint(const QPainterPath &path)
{
    // An empty path also counts as a single point, so the caller checks for an element before
    // reading one.
    if (path.elementCount() < 2)
        return true;
    const QPointF first = path.elementAt(0);
    for (int i = 1; i < path.elementCount(); ++i) {
        if (QPointF(path.elementAt(i)) != first)
            return false;
    }
    return true;
}

} // namespace

PenTool::PenTool(QObject *parent)
    : CanvasTool(parent)
    , m_settings(new Option(this))
    , m_lineStyle(new LineStyleOption(QString(), this))
    , m_opacity(new IntOption(100, tr("Opacity"), this))
    , m_refinement(new RefinedCurveOption(Option::FormLayout, m_settings))
    , m_useOptimization(new BoolOption(false, tr("Use Optimization"), this))
    , m_toolBarLineStyle(new LineStyleOption(Option::HorizontalLayout, QString(), this))
    , m_penModel(new Model<QPen>(QPen()))
    , m_presets(new ImagesOption(4, QString(), this))
    , m_cursorBuilder(new PenCursorBuilder(this))
{
    m_lineStyle->initialize(
        LineStyleOption::Width | LineStyleOption::Style | LineStyleOption::CapStyle);
    m_settings->addSuboption(m_lineStyle);
    m_settings->addSuboption(m_opacity);
    m_settings->addSuboption(m_useOptimization);
    m_settings->addSuboption(m_refinement, m_useOptimization, true);

    m_toolBarLineStyle->initialize(LineStyleOption::Width);
    m_toolBarLineStyle->setLayoutMargins(ToolBarMargins);
    m_opacity->setMinimum(0);
    m_opacity->setMiddle(50);
    m_opacity->setMaximum(100);
    m_opacity->setValue(100);
    m_opacity->setSpinBoxSuffix(tr(" %"));

    m_predefinedPens = makePredefinedPens();
    // Made from the list just stored, so picture i always belongs to pen i.
    m_presets->setImages(createPreview(PREVIEW_SIZE, m_predefinedPens));
    m_presetsPopup = m_presets->makeWidget();
    m_presetsPopup->setWindowFlags(Qt::Popup);
    connect(m_presets, &ImagesOption::currentIndexChanged, this, &PenTool::onCurrentStyleChanged);

    // The model gets its value before the options are bound and before their signals are
    // connected. pen() answers the fallback pen here if the shared settings do not exist yet.
    m_penModel->setValue(pen(), nullptr);
    m_penModel->addItem(m_lineStyle);
    // pen() never reads the tool-bar option itself, so a width set there takes effect through the
    // shared model.
    m_penModel->addItem(m_toolBarLineStyle);
    connect(m_lineStyle, &LineStyleOption::changed, this, &PenTool::onPenChanged);
    connect(m_toolBarLineStyle, &LineStyleOption::changed, this, &PenTool::onPenChanged);

    m_activateAction = new QAction(toolIcon(), toolName(), this);
    const QString tip = QStringLiteral("Pen (")
        + ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText) + QStringLiteral(")");
    // The key looked up is the finished text, "Pen (P)", in the PenTool context.
    const QString translatedTip = QCoreApplication::translate("PenTool", tip.toUtf8().constData());
    m_activateAction->setToolTip(translatedTip);
    m_activateAction->setStatusTip(translatedTip);
    m_activateAction->setShortcut(ACTIVATE_SHORTCUT);
    m_activateAction->setCheckable(true);
    m_activateAction->setChecked(false);
    connect(m_activateAction, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(1u, m_activateAction));
}

PenTool::~PenTool()
{
    // Buttons that a host has already destroyed read as null here, and deleting null does nothing.
    for (const QPointer<QToolButton> &button : qAsConst(m_presetButtons))
        delete button.data();
    // Unbinds both line-style options before they go.
    delete m_penModel;
}

QString PenTool::toolName() const
{
    return tr("Pen");
}

QPixmap PenTool::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("pen_icon"));
}

QWidget *PenTool::toolSettings()
{
    return nullptr;
}

QList<QPair<unsigned int, QWidget *>> PenTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 8) {
        widgets.append(qMakePair(8u, m_settings->makeWidget()));
        // A panel made while "Use Optimization" is off shows the smoothing controls disabled.
        m_refinement->setEnabled(m_useOptimization->value());
    }
    if (places & 4) {
        auto *button = new QToolButton();
        m_presetButtons.append(button);
        button->setIcon(QPixmap::fromImage(m_presets->currentImage()));
        button->setFixedSize(Option::ToolBarButtonSize);
        button->setIconSize(Option::ToolBarIconSize);
        connect(button, &QToolButton::pressed, this, &PenTool::showPredefinedPens);
        // The button goes to the front and the rows to the end: with places = 12 the order is
        // button, settings panel, width row, opacity row.
        widgets.prepend(qMakePair(4u, static_cast<QWidget *>(button)));
        widgets.append(qMakePair(4u, m_toolBarLineStyle->makeWidget()));
        // Each call makes another row option; as a child of the tool it lasts until the tool is
        // destroyed.
        auto *opacityRow = new Option(Option::HorizontalLayout, QString(), this);
        opacityRow->setLayoutMargins(ToolBarMargins);
        opacityRow->addSuboption(m_opacity);
        widgets.append(qMakePair(4u, opacityRow->makeWidget()));
    }
    return widgets;
}

QString PenTool::uuid() const
{
    return UUID;
}

void PenTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerEventEndPoint(UUID, this);
    handler->wantDraw(UUID, this);
    handler->wantVisualize(UUID, this);
    handler->registerOption(m_settings);
    handler->registerPathReceiver(UUID, this);
    handler->registerCursor(UUID, m_cursorBuilder);
}

ActionList PenTool::toolActions()
{
    return m_actions;
}

void PenTool::onActivate()
{
    m_activateAction->setChecked(true);
    onPenChanged(pen());
}

void PenTool::onDeactivate()
{
    m_activateAction->setChecked(false);
}

void PenTool::setCanvas(PaintChain *chain)
{
    m_canvas = chain;
}

void PenTool::setVisualisationCanvas(PaintChain *chain)
{
    m_visualisationCanvas = chain;
}

void PenTool::mousePressEvent(PaintMouseEvent &event)
{
    // A stroke begun with the left button held uses the foreground colour, any other the
    // background colour. The choice is made once here, so buttons pressed or let go during the
    // drag do not change it.
    m_useBackground = !(event.buttons() & Qt::LeftButton);
    // Replaces whatever the last stroke left; the new path already holds the press position as its
    // first element.
    m_path = QPainterPath(event.pos());
    event.accept();
}

void PenTool::mouseMovedEvent(PaintMouseEvent &event)
{
    m_path.lineTo(event.pos());
    draw(m_visualisationCanvas);
    event.accept();
}

void PenTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    m_path.lineTo(event.pos());
    // The preview goes first, so that the committed stroke is not shown together with its own
    // preview.
    clear();
    draw(m_canvas);
    // Reset only after draw(), which asks pen() for the colour of this stroke.
    m_useBackground = false;
    event.accept();
}

void PenTool::markPointEvent(PaintMouseEvent &event)
{
    m_useBackground = !(event.buttons() & Qt::LeftButton);
    // The mark is a path that never leaves its point, so draw() turns it into a dot. It goes to
    // the visualisation chain only; nothing is committed to the main canvas.
    m_path = QPainterPath(event.pos());
    m_path.lineTo(event.pos());
    draw(m_visualisationCanvas);
    event.accept();
}

QString PenTool::description() const
{
    return toolName();
}

void PenTool::receviePath(const QPainterPath &path, PaintChain *chain)
{
    // The received path takes the place of the current stroke and is painted with the current pen
    // settings onto the chain passed in, not onto m_canvas.
    m_path = path;
    draw(chain);
}

QPen PenTool::pen() const
{
    GlobalSettings *colours = globalSettings();
    if (!colours || !m_lineStyle)
        return fallbackPen();
    QColor colour = m_useBackground ? colours->backgroundColor() : colours->foregroundColor();
    // Replaces the alpha of the shared colour instead of multiplying it: an opacity of 50 gives an
    // alpha of 0.5 whatever the colour had.
    colour.setAlphaF(m_opacity->value() / 100.0);
    // Only the cap and join come from the model; its colour is ignored, so choosing a white preset
    // does not make the pen paint white.
    const QPen shared = m_penModel->value();
    return QPen(QBrush(colour, Qt::SolidPattern), m_lineStyle->width(), m_lineStyle->style(),
        shared.capStyle(), shared.joinStyle());
}

QImage PenTool::createPreview(const QSize &size, const QPen &pen)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    // A point drawn with a wide pen is a dot of the pen's width and cap shape. For a 30 x 30
    // picture the centre is (14, 14), as QRect rounds down.
    painter.drawPoint(QRect(QPoint(0, 0), size).center());
    return image;
}

QList<QImage> PenTool::createPreview(const QSize &size, const QList<QPen> &pens)
{
    QList<QImage> images;
    for (const QPen &pen : pens)
        images.append(createPreview(size, pen));
    return images;
}

void PenTool::showPredefinedPens()
{
    // Without a button as the sender, as in a direct call, there is no place to open the popup and
    // nothing happens.
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button || !m_presetsPopup)
        return;
    m_presetsPopup->move(button->mapToGlobal(QPoint(0, button->height())));
    m_presetsPopup->show();
}

void PenTool::onCurrentStyleChanged(int index)
{
    if (index < 0 || index >= m_predefinedPens.size())
        return;
    m_penModel->setValue(m_predefinedPens.at(index), nullptr);
    // Drawn from the model's value, which keeps the preset's white; the pen from pen() has the
    // shared colour and could vanish on the black background.
    const QIcon icon(QPixmap::fromImage(createPreview(PREVIEW_SIZE, m_penModel->value())));
    for (const QPointer<QToolButton> &button : qAsConst(m_presetButtons)) {
        if (button)
            button->setIcon(icon);
    }
    onPenChanged(m_penModel->value());
}

void PenTool::onPenChanged(QPen)
{
    // The argument is ignored: it may come from one option or from a preset, while pen() combines
    // all the sources.
    m_cursorBuilder->setPen(pen());
}

void PenTool::clear()
{
    if (!m_visualisationCanvas)
        return;
    // Preview pieces can lie anywhere along the stroke, so the unchanged top target is committed
    // over the whole area.
    const QImage image = m_visualisationCanvas->topTarget();
    m_visualisationCanvas->commit(image, image.rect());
    m_visualisationCanvas->updateChain();
}

void PenTool::draw(PaintChain *chain)
{
    // The chain itself tells a preview from a final stroke. If both pointers are null this is true
    // as well, but the check further down returns before anything is painted.
    const bool preview = chain == m_visualisationCanvas;
    const bool optimize = m_useOptimization->value();
    const QPainterPath regionPath = preview ? newestPart(m_path) : m_path;
    // Integer division, made up for by the extra pixel: a width of 5 gives half = 2 and a margin
    // of 3, where the line reaches 2.5 to each side. A dot at (10, 10) with width 3 gets the
    // rectangle from (8, 8), 4 pixels square.
    const int half = m_lineStyle->width() / 2;
    const QPainterPath measured
        = optimize ? RefinedCurve::refined(regionPath, m_refinement->config()) : regionPath;
    const QRect rect
        = bounds(measured).adjusted(-(half + 1), -(half + 1), half + 1, half + 1).toAlignedRect();
    if (!chain || rect.isEmpty())
        return;

    // Only this part of the layer is copied, painted and committed. QImage::copy() fills what lies
    // outside the image with transparent pixels, so a stroke may run over the edge.
    QImage piece = chain->topTarget().copy(rect);
    QPainter painter(&piece);
    painter.setPen(pen());
    // A line of width 1 is drawn without smoothing, which keeps its pixels at full strength.
    painter.setRenderHint(QPainter::Antialiasing, m_lineStyle->width() > 1);
    // A preview takes the whole raw path even though its rectangle covers only the newest part;
    // the piece clips the rest, and older segments crossing it are not cut out. Smoothing waits
    // for the final stroke.
    QPainterPath painted
        = optimize && !preview ? RefinedCurve::refined(m_path, m_refinement->config()) : m_path;
    // The piece has its own origin: with rect at (100, 40) the canvas point (110, 45) has to be
    // painted at (10, 5).
    painted.translate(-rect.topLeft());
    // A click (or a stroke that never moved) is a zero-length line, which the cap makes a dot.
    if (isSinglePoint(painted)) {
        if (painted.elementCount() > 0)
            painter.drawPoint(QPointF(painted.elementAt(0)));
    } else {
        painter.drawPath(painted);
    }
    // The painter lets go of the image before it is handed to the chain.
    painter.end();
    // The line's step is named after the tool.
    const UndoStack::StepName step(toolName());
    chain->commit(piece, rect);
    chain->updateChain();
}
