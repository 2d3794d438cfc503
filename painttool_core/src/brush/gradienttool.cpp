/*
 * Paints a gradient fill from a press, drag and release, with draw() as the single painter behind
 * the drag preview, the committed stroke and the preset swatches. draw() takes shape and colours
 * from configInUse() and its geometry from m_startPoint and m_endPoint, and makePreview() borrows
 * those same members to render a swatch. Choosing a preset stores its index and shows it in the
 * options; editing an option sets the index to -1 and copies the options into m_currentConfig. A
 * press sets the start point, and a move or release sets the end point before it paints.
 */
#include "brush/gradienttool.h"

#include "document/undostack.h"
#include "options/gradientoption.h"
#include "options/imagesoption.h"
#include "ltui_styleconfig.h"
#include "options/option.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"
#include "vector/transformitem.h"
#include "options/valueoptions.h"
#include "vector/vectorlayer.h"

#include <QAction>
#include <QBrush>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QToolButton>

#include <memory>

const QString GradientTool::UUID = QStringLiteral("{09739c09-3d3b-4a0b-818a-30ac82f50090}");
const QKeySequence GradientTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::Key_G);

GradientCursor::GradientCursor()
    : CursorBuilder(nullptr)
{ }

QCursor GradientCursor::makeCursor(double)
{
    return QCursor(LTStyleValue<QPixmap>(QStringLiteral("brush_cursor")), -1, -1);
}

GradientTool::GradientTool(QObject *parent)
    : CanvasTool(parent)
    , m_settings(new Option(QString(), this))
    , m_styleOption(new GradientStylesOption(QString()))
    , m_stopOption(new GradientOption(GradientPoint::TypeValue(0), QString()))
    , m_opacityOption(new IntOption(100, tr("Opacity")))
    , m_action(nullptr)
    , m_presetTable(new ImagesOption(4, QString()))
{
    m_opacityOption->setMinimum(0);
    m_opacityOption->setMiddle(50);
    m_opacityOption->setMaximum(100);
    m_opacityOption->setSpinBoxSuffix(tr(" %"));

    m_settings->addSuboption(m_styleOption);
    m_settings->addSuboption(m_opacityOption);
    m_settings->addSuboption(m_stopOption);

    // toolIcon() and toolName() are virtual, but inside a constructor the versions of this class
    // run, even for a derived tool.
    m_action = new QAction(toolIcon(), toolName(), this);
    // The shortcut is filled in before tr() is called, so the text looked up for translation is
    // the finished one, "Gradient (G)", not the pattern with %1.
    const QString tip = QStringLiteral("Gradient (%1)")
                            .arg(ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText));
    m_action->setToolTip(tr(tip.toUtf8().constData()));
    m_action->setStatusTip(m_action->toolTip());
    m_action->setCheckable(true);
    m_action->setChecked(false);
    m_action->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_action, &QAction::triggered, this, &Tool::activate);

    // Needs m_styleOption, whose current indices shape the first preset, and m_opacityOption,
    // which draw() reads for the swatches. It runs before the connections below, so filling the
    // table cannot call the selection slot.
    initializePredefinedGradients();

    connect(m_presetTable, &ImagesOption::currentIndexChanged, this,
        &GradientTool::onPredefinedGradientSelected);
    connect(m_stopOption, &GradientOption::changed, this, &GradientTool::onGradienChangedManualy);
    connect(m_styleOption, &GradientStylesOption::changed, this,
        &GradientTool::onGradienChangedManualy);
    // The opacity is not part of a GradientConfig, yet a change of it goes through the same slot
    // because the swatches on the buttons are drawn at that opacity.
    connect(m_opacityOption, &IntOption::endChange, this, &GradientTool::onGradienChangedManualy);
    // m_presetIndex is already 0, but the options do not show that preset yet; this call copies it
    // into them. m_currentConfig stays without stops until the first hand edit.
    onPredefinedGradientSelected(0);
}

GradientTool::~GradientTool()
{
    // A QPointer turns null when a host has already destroyed its button, and deleting null does
    // nothing, so no button is deleted twice.
    for (const QPointer<QToolButton> &button : qAsConst(m_presetButtons))
        delete button.data();
    // The rows and the panel first: they hold widgets of the options below.
    qDeleteAll(m_toolBarOptions);
    // m_settings is a child of the tool, and deleting it here takes it off the child list. The
    // four options after it were created without a parent, so nothing else in this class frees
    // them.
    delete m_settings;
    delete m_presetTable;
    delete m_styleOption;
    delete m_stopOption;
    delete m_opacityOption;
}

QString GradientTool::toolName() const
{
    return tr("Gradient Tool");
}

QPixmap GradientTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("gradient_tool_icon"));
}

QWidget *GradientTool::toolSettings()
{
    return nullptr;
}

QList<QPair<unsigned int, QWidget *>> GradientTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 4) {
        auto *row = new Option(Option::HorizontalLayout, QString());
        row->addSuboption(m_opacityOption);
        row->addSuboption(m_styleOption->typeOption());
        row->addSuboption(m_styleOption->modeOption());
        row->setLayoutMargins(QMargins(5, 0, 5, 0));
        // A new row is made on each call and kept until the destructor, because its widget may
        // live as long as the host wants it.
        m_toolBarOptions.append(row);
        widgets.append({4, row->makeWidget()});

        auto *button = new QToolButton();
        button->setFixedSize(Option::ToolBarButtonSize);
        button->setIconSize(Option::ToolBarIconSize);
        const bool preset = m_presetIndex >= 0 && m_presetIndex < m_presets.size();
        // makePreview() overwrites m_startPoint and m_endPoint, so asking for tool-bar widgets
        // changes both points as a side effect.
        const QImage swatch = makePreview(preset ? m_presets.at(m_presetIndex) : m_currentConfig);
        button->setIcon(QIcon(QPixmap::fromImage(swatch)));
        connect(button, &QToolButton::pressed, this, &GradientTool::showPredefinedPopup);
        m_presetButtons.append(button);
        // Prepending puts the button before the row made above: with places = 12 the list is
        // button, row, settings panel.
        widgets.prepend({4, button});
    }
    if (places & 8)
        widgets.append({8, m_settings->makeWidget()});
    return widgets;
}

QString GradientTool::uuid() const
{
    return UUID;
}

void GradientTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerEventEndPoint(UUID, this);
    handler->wantVisualize(UUID, this);
    handler->wantVisualizeOnTop(UUID, this);
    handler->wantDraw(UUID, this);
    handler->registerOption(m_settings);
    handler->registerCursor(UUID, &m_cursor);
}

ActionList GradientTool::toolActions()
{
    ActionList actions;
    actions.append({1, m_action});
    return actions;
}

void GradientTool::onActivate()
{
    // Only keeps the check mark in step. setChecked() does not emit triggered, so this does not
    // call activate() again.
    m_action->setChecked(true);
}

void GradientTool::onDeactivate()
{
    m_action->setChecked(false);
}

void GradientTool::setCanvas(PaintChain *chain)
{
    m_canvas = chain;
}

void GradientTool::setVisualisationCanvas(PaintChain *chain)
{
    m_visualisation = chain;
}

void GradientTool::setTopVisualisationCanvas(VectorPaintChain *chain)
{
    m_onTop = chain;
}

void GradientTool::mousePressEvent(PaintMouseEvent &event)
{
    m_startPoint = QPointF(event.pos());
    event.accept();
}

void GradientTool::mouseMovedEvent(PaintMouseEvent &event)
{
    // Must run before m_endPoint changes: clear() works out where the last red line lies from the
    // two points as they were when it was drawn.
    clear();
    m_endPoint = QPointF(event.pos());
    if (m_visualisation) {
        // QImage shares its pixels until written to, so painting works on a separate copy and the
        // chain's own image stays unpainted for the next move.
        QImage image = m_visualisation->topTarget();
        draw(image);
        m_visualisation->commit(image, image.rect());
        m_visualisation->updateChain();
    }
    if (m_onTop) {
        VectorLayer layer;
        layer.setSceneRect(m_onTop->topTarget().rect());
        auto *line = new TransformItem(QLineF());
        makeLine(*line);
        layer.addGenericItem(line);
        // The serialised layer carries the line, and the rectangle tells the chain which area it
        // touches; toAlignedRect() rounds outwards, so fractional edges are kept inside.
        m_onTop->commitVector(layer.serealize(), line->boundingRect().toAlignedRect());
        m_onTop->updateChain();
    }
    event.accept();
}

void GradientTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    // The preview is withdrawn even when nothing will be painted, so a drag that returns to its
    // start leaves neither fill nor line behind.
    clear();
    m_endPoint = QPointF(event.pos());
    if (m_canvas && m_startPoint != m_endPoint) {
        QImage image = m_canvas->topTarget();
        draw(image);
        // The gradient's step is named after the tool.
        const UndoStack::StepName step(toolName());
        // step is a local of this block, so it is still alive during both the commit and the chain
        // update.
        m_canvas->commit(image, image.rect());
        m_canvas->updateChain();
    }
    event.accept();
}

void GradientTool::makeLine(TransformItem &item) const
{
    item.setLine(QLineF(m_startPoint, m_endPoint));
    // A pen of width 0 is cosmetic in Qt: the guide stays one pixel wide under any transformation.
    item.setPen(QPen(QBrush(Qt::red, Qt::SolidPattern), 0, Qt::SolidLine, Qt::SquareCap,
        Qt::BevelJoin));
}

void GradientTool::clear()
{
    if (m_visualisation) {
        const QImage image = m_visualisation->topTarget();
        // The top target is committed back unchanged over its whole area, because the preview fill
        // covered all of it.
        m_visualisation->commit(image, QRect(QPoint(0, 0), image.size()));
        m_visualisation->updateChain();
    }
    if (m_onTop) {
        // The layer is left empty on purpose: committing it over the old line's rectangle replaces
        // the line with nothing. The item below is never added and serves only to measure that
        // rectangle.
        VectorLayer layer;
        layer.setSceneRect(m_onTop->topTarget().rect());
        TransformItem line;
        makeLine(line);
        m_onTop->commitVector(layer.serealize(), line.boundingRect().toAlignedRect());
        m_onTop->updateChain();
    }
}

GradientTool::GradientConfig GradientTool::configInUse() const
{
    // Index -1 means the hand-edited configuration, and an index past the end of the list falls
    // back to it too.
    if (m_presetIndex == -1 || m_presetIndex >= m_presets.size())
        return m_currentConfig;
    return m_presets.at(m_presetIndex);
}

void GradientTool::draw(QImage &image)
{
    if (image.isNull())
        return;
    // Taken as a copy, so the rest of the method works with one fixed configuration.
    const GradientConfig config = configInUse();
    std::unique_ptr<QGradient> gradient;
    if (config.type == QGradient::LinearGradient) {
        gradient = std::make_unique<QLinearGradient>(m_startPoint, m_endPoint);
    } else if (config.type == QGradient::RadialGradient) {
        // The start point is both centre and focal point, and the drag length is the radius. A
        // drag from (10, 10) to (40, 50) gives a radius of 50, so a stop at 0.5 forms a circle 25
        // pixels from the start.
        const double radius = QLineF(m_startPoint, m_endPoint).length();
        gradient = std::make_unique<QRadialGradient>(m_startPoint, radius, m_startPoint);
    } else {
        // Any other type, such as a conical gradient, leaves the image as it was.
        return;
    }
    gradient->setSpread(config.spread);
    for (const ColorPoint &stop : config.stops)
        gradient->setColorAt(stop.pos.x(), stop.color);
    QPainter painter(&image);
    // The option counts in percent: 50 becomes a painter opacity of 0.5, applied on top of each
    // stop's own alpha. The fill blends with what is there, so transparent stops let the old
    // pixels show.
    painter.setOpacity(m_opacityOption->value() / 100.0);
    painter.fillRect(image.rect(), QBrush(*gradient));
}

void GradientTool::initializePredefinedGradients()
{
    // draw() reads only the x of a stop's position, so y is fixed at 0 here.
    const auto stop = [](double x, const QColor &colour) {
        return ColorPoint(QPointF(x, 0), colour, 1);
    };
    const QColor white(255, 255, 255, 255);
    m_presets.clear();

    GradientConfig plain;
    plain.stops = {stop(0, white), stop(1, Qt::black)};
    // The option indices are cast straight to Qt's enumerations, where 0 is linear and 0 is pad,
    // so the order of the entries in both options matters.
    plain.type = QGradient::Type(m_styleOption->typeOption()->currentIndex());
    plain.spread = QGradient::Spread(m_styleOption->modeOption()->currentIndex());
    m_presets.append(plain);

    GradientConfig spot;
    spot.stops = {stop(0, Qt::transparent), stop(0.5, Qt::red), stop(1, Qt::transparent)};
    spot.type = QGradient::RadialGradient;
    m_presets.append(spot);

    GradientConfig stripes;
    stripes.stops = {stop(0, white), stop(0.5, Qt::green), stop(1, white)};
    stripes.spread = QGradient::RepeatSpread;
    m_presets.append(stripes);

    GradientConfig primaries;
    primaries.stops = {stop(0, Qt::red), stop(0.5, Qt::green), stop(1, Qt::blue)};
    m_presets.append(primaries);

    GradientConfig pastel;
    pastel.stops = {stop(0, Qt::yellow), stop(0.5, Qt::gray), stop(1, Qt::cyan)};
    m_presets.append(pastel);

    GradientConfig rainbow;
    rainbow.stops = {stop(0, QColor(0, 0, 0, 0)), stop(0.01, QColor(255, 0, 0, 128)),
        stop(0.1, QColor(255, 128, 0, 128)), stop(0.3, QColor(255, 255, 0, 128)),
        stop(0.5, QColor(0, 255, 0, 128)), stop(0.7, QColor(0, 255, 255, 128)),
        stop(0.9, QColor(0, 0, 255, 128)), stop(0.99, QColor(255, 0, 255, 128)),
        stop(1, QColor(0, 0, 0, 0))};
    m_presets.append(rainbow);

    // The swatches are added in the order of m_presets, since the index the table later reports is
    // used directly as an index into that list.
    QList<QImage> swatches;
    for (const GradientConfig &preset : qAsConst(m_presets))
        swatches.append(makePreview(preset));
    m_presetTable->setImages(swatches);

    QWidget *popup = m_presetTable->makeWidget();
    popup->setWindowFlags(Qt::Popup);
    m_presetPopup = popup;
}

QImage GradientTool::makePreview(const GradientConfig &config)
{
    const int side = PREVIEW_SIDE;
    QImage swatch = LTStyleValue<QImage>(QStringLiteral("background"))
                        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (swatch.isNull()) {
        // A skin without the background: the swatch shows the gradient over nothing.
        swatch = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels, so it has to be cleared before the gradient
        // is blended over it.
        swatch.fill(Qt::transparent);
    } else {
        swatch = swatch.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    const int w = side;
    const int h = side;
    // The halves are integer divisions. With a side of 30 a radial gradient starts at (15, 15) and
    // others at (0, 15). Reflect and repeat end at x = 15 + 7 = 22 instead of 30, which leaves
    // room inside the swatch for the repetition to show.
    if (config.type == QGradient::RadialGradient)
        m_startPoint = QPointF(w / 2, h / 2);
    else
        m_startPoint = QPointF(0, h / 2);
    if (config.spread == QGradient::ReflectSpread || config.spread == QGradient::RepeatSpread)
        m_endPoint = QPointF(w / 2 + w / 4, h / 2);
    else
        m_endPoint = QPointF(w, h / 2);

    // draw() has no configuration parameter, so the one to show is swapped in with index -1 and
    // both members are put back afterwards. config may refer to m_currentConfig itself, as it does
    // after a hand edit; the assignment then changes nothing.
    const GradientConfig kept = m_currentConfig;
    const int keptIndex = m_presetIndex;
    m_currentConfig = config;
    m_presetIndex = -1;
    draw(swatch);
    m_currentConfig = kept;
    m_presetIndex = keptIndex;
    return swatch;
}

void GradientTool::updatePresetButtons(const QImage &swatch)
{
    const QIcon icon(QPixmap::fromImage(swatch));
    for (const QPointer<QToolButton> &button : qAsConst(m_presetButtons))
        if (button)
            button->setIcon(icon);
}

void GradientTool::showPredefinedPopup()
{
    // sender() is set only while a signal is being delivered, so a direct call finds no button and
    // opens nothing.
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button || !m_presetPopup)
        return;
    m_presetPopup->move(button->mapToGlobal(QPoint(0, button->height())));
    m_presetPopup->show();
}

void GradientTool::onPredefinedGradientSelected(int index)
{
    if (index < 0 || index >= m_presets.size())
        return;
    m_presetIndex = index;
    const GradientConfig preset = m_presets.at(index);
    updatePresetButtons(makePreview(preset));
    // A changed signal from these setters would reach onGradienChangedManualy(), which resets the
    // index to -1 and so drops the preset just chosen. The former blocking state is restored
    // rather than simply cleared, so a caller's own block survives.
    const bool stopsBlocked = m_stopOption->blockSignals(true);
    const bool styleBlocked = m_styleOption->blockSignals(true);
    m_stopOption->setPoints(preset.stops);
    m_styleOption->setType(preset.type);
    m_styleOption->setSpread(preset.spread);
    m_styleOption->blockSignals(styleBlocked);
    m_stopOption->blockSignals(stopsBlocked);
}

void GradientTool::onGradienChangedManualy()
{
    // All three parts are read again whichever option changed, so an edit made after a preset
    // keeps the rest of that preset as the options show it.
    m_presetIndex = -1;
    m_currentConfig.stops = m_stopOption->points();
    m_currentConfig.type = m_styleOption->type();
    m_currentConfig.spread = m_styleOption->spread();
    updatePresetButtons(makePreview(m_currentConfig));
}
