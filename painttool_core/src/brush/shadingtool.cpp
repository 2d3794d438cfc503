/*
 * Paints flood fills, path fills and whole-layer fills, all by the same route: take the chain's
 * topTarget, paint on a copy of it, commit the copy and call updateChain. A release chooses the
 * colour and remembers that choice, which later path fills reuse. Sensitivity and texture opacity
 * each exist twice, in the panel and in the tool bar, and a model joins each pair. The fill
 * shortcuts may run while another tool is current, so they activate the bucket around their work
 * when needed.
 */
#include "brush/shadingtool.h"

#include "document/undostack.h"
#include "filters/floodfill.h"
#include "options/imagesoption.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"
#include "options/valueoptions.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QPainter>

const QString ShadingTool::UUID = QStringLiteral("{f0ef051f-874e-4fc6-b8fd-64a8c18c0800}");
const QKeySequence ShadingTool::ACTIVATE_SHORTCUT = QKeySequence(Qt::SHIFT + Qt::Key_G);
const QKeySequence ShadingTool::FILL_BACK_SHORTCUT = QKeySequence(Qt::CTRL + Qt::Key_Backspace);
const QKeySequence ShadingTool::FILL_FORE_SHORTCUT = QKeySequence(Qt::ALT + Qt::Key_Backspace);

namespace {

// Read twice: for the cursor's first picture and by fillLayer to put that picture back.
const QString BucketCursorKey = QStringLiteral("bucket_cursor");

IntOption *makeSensitivity(QObject *parent)
{
    auto *option = new IntOption(5, ShadingTool::tr("Sensitivity"), parent);
    option->setMinimum(0);
    option->setMiddle(50);
    option->setMaximum(100);
    option->setValue(5);
    option->setSpinBoxSuffix(ShadingTool::tr(" %"));
    return option;
}

// A copy of an integer option's value, name, range and suffix, without parent.
IntOption *copyOf(const IntOption *source)
{
    // The caller owns the copy; for the tool-bar opacity that is the tool's destructor.
    auto *option = new IntOption(source->value(), source->name());
    option->setMinimum(source->minimum());
    option->setMiddle(source->middle());
    option->setMaximum(source->maximum());
    option->setSpinBoxSuffix(source->spinBoxSuffix());
    return option;
}

} // namespace

BucketCursor::BucketCursor(QObject *parent)
    : CursorBuilder(parent)
    , m_shape(LTStyleConfig::instance()->value<QPixmap>(BucketCursorKey))
{ }

void BucketCursor::setShape(const QPixmap &shape)
{
    m_shape = shape;
}

QCursor BucketCursor::makeCursor(double)
{
    // Qt puts the hot spot at the centre of the pixmap when both coordinates are negative.
    return QCursor(m_shape, -1, -1);
}

ShadingTool::ShadingTool(QObject *parent)
    : CanvasTool(parent)
    , m_panel(new Option())
    , m_textures(new TexturesOption(QString(), this))
    , m_textureOpacityModel(new Model<int>(0))
    // A tool made without parent (and given one later) keeps its cursor itself.
    , m_cursor(new BucketCursor(parent ? parent : this))
    , m_sensitivityModel(new Model<int>(0))
{
    m_activateAction = new QAction(toolIcon(), toolName(), this);
    const QString tip = QStringLiteral("Bucket (")
        + ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText) + QStringLiteral(")");
    // The lookup key is the finished English text with the shortcut in it, so a changed shortcut
    // needs a new translation entry. Portable text keeps the key the same on every platform.
    const QString translatedTip
        = QCoreApplication::translate("ShadingTool", tip.toUtf8().constData());
    m_activateAction->setToolTip(translatedTip);
    m_activateAction->setStatusTip(translatedTip);
    m_activateAction->setCheckable(true);
    m_activateAction->setChecked(false);
    m_activateAction->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_activateAction, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(1u, m_activateAction));

    m_fillBackAction = new QAction(this);
    m_fillBackAction->setShortcut(FILL_BACK_SHORTCUT);
    connect(m_fillBackAction, &QAction::triggered, this, &ShadingTool::fillWithBackground);
    m_fillForeAction = new QAction(this);
    m_fillForeAction->setShortcut(FILL_FORE_SHORTCUT);
    connect(m_fillForeAction, &QAction::triggered, this, &ShadingTool::fillWithForeground);
    m_actions.append(qMakePair(2048u, m_fillBackAction));
    m_actions.append(qMakePair(2048u, m_fillForeAction));

    m_toolBarSensitivity = makeSensitivity(this);
    m_panelSensitivity = makeSensitivity(this);
    m_panel->addSuboption(m_panelSensitivity);
    m_panel->addSuboption(m_textures);
    // The model was made with 0, so it takes the option's 5 before the two options join. The flood
    // fill reads the tool-bar option alone; the panel's option counts only through this model.
    m_sensitivityModel->setValue(m_toolBarSensitivity->value(), nullptr);
    m_sensitivityModel->addItem(m_toolBarSensitivity);
    m_sensitivityModel->addItem(m_panelSensitivity);

    m_toolBar = new Option(Option::HorizontalLayout, QString());
    m_toolBar->setLayoutMargins(QMargins(0, 0, 0, 0));
    m_toolBarTextureOpacity = copyOf(m_textures->opacityOption());
    m_toolBar->addSuboption(m_toolBarSensitivity);
    m_toolBar->addSuboption(m_toolBarTextureOpacity);
    m_textureOpacityModel->setValue(m_textures->opacityOption()->value(), nullptr);
    m_textureOpacityModel->addItem(m_textures->opacityOption());
    m_textureOpacityModel->addItem(m_toolBarTextureOpacity);
    // The texture brush is drawn at the opacity: a change made in the tool bar renews it too.
    connect(m_toolBarTextureOpacity, &IntOption::changed, m_textures,
        &TexturesOption::onOpacityChanged);
}

ShadingTool::~ShadingTool()
{
    // The models go first, while the options added to them still exist. The panel, the tool-bar
    // row and the copied opacity option have no parent, so nothing else would delete them.
    delete m_sensitivityModel;
    delete m_textureOpacityModel;
    delete m_toolBar;
    delete m_toolBarTextureOpacity;
    delete m_panel;
}

QString ShadingTool::toolName() const
{
    return tr("Paint Bucket");
}

QPixmap ShadingTool::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("shading_icon"));
}

QWidget *ShadingTool::toolSettings()
{
    return nullptr;
}

QList<QPair<unsigned int, QWidget *>> ShadingTool::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 8)
        widgets.append(qMakePair(8u, m_panel->makeWidget()));
    if (places & 4)
        widgets.append(qMakePair(4u, m_toolBar->makeWidget()));
    return widgets;
}

QString ShadingTool::uuid() const
{
    return UUID;
}

void ShadingTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->wantDraw(UUID, this);
    handler->registerEventEndPoint(UUID, this);
    handler->registerOption(m_panel);
    handler->registerPathReceiver(UUID, this);
    handler->registerCursor(UUID, m_cursor);
}

ActionList ShadingTool::toolActions()
{
    return m_actions;
}

void ShadingTool::onActivate()
{
    // setChecked does not emit triggered, so this cannot start another activation.
    m_activateAction->setChecked(true);
}

void ShadingTool::onDeactivate()
{
    m_activateAction->setChecked(false);
}

void ShadingTool::setCanvas(PaintChain *chain)
{
    // Borrowed, not owned. While it is null, a release and a layer fill paint nothing.
    m_canvas = chain;
}

int ShadingTool::tolerance(int sensitivity)
{
    // The cast cuts the fraction off: 5 gives 12.75 and so 12, 50 gives 127, 100 gives 255.
    return int(sensitivity / 100.0 * 255.0);
}

void ShadingTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (!m_canvas)
        return;
    // Kept after the release because receviePath reads it; until the first release it is false,
    // meaning the foreground.
    m_useBackground = event.button() != Qt::LeftButton;
    const QImage source = m_canvas->topTarget();
    FloodFill floodFill(source, tolerance(m_toolBarSensitivity->value()));
    QImage result = m_canvas->topTarget();
    const QPoint seed = event.pos();

    if (!m_textures->isShapesEnabled()) {
        QColor colour;
        if (GlobalSettings *colours = globalSettings())
            colour = m_useBackground ? colours->backgroundColor() : colours->foregroundColor();
        // Replaces the alpha of the shared colour, so the texture opacity option also governs
        // plain colour fills.
        colour.setAlphaF(m_textures->opacity());
        floodFill.buildMask(seed, colour.rgba());
        result = floodFill.drawnOver(result);
    } else {
        // Opaque white, because only the mask's alpha matters below: full alpha keeps the texture
        // unchanged.
        floodFill.buildMask(seed, qRgba(255, 255, 255, 255));
        const QImage mask = floodFill.mask();
        // The texture is cut to shape on a layer of its own; DestinationIn painted straight on
        // result would erase the picture outside the filled area.
        QImage layer(result.size(), result.format());
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            painter.setOpacity(m_textures->opacity());
            painter.fillRect(layer.rect(), m_textures->brush());
            // DestinationIn multiplies the layer by the source's alpha, so an opacity left at 0.5
            // would halve the layer once more.
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(layer.rect(), mask);
        }
        QPainter painter(&result);
        painter.drawImage(result.rect(), layer);
    }
    m_canvas->commit(result, result.rect());
    m_canvas->updateChain();
    event.accept();
}

QString ShadingTool::description() const
{
    return toolName();
}

void ShadingTool::receviePath(const QPainterPath &path, PaintChain *chain)
{
    if (!chain)
        return;
    QBrush brush;
    if (m_textures->isShapesEnabled()) {
        brush = m_textures->brush();
    } else {
        QColor colour;
        if (GlobalSettings *colours = globalSettings())
            colour = m_useBackground ? colours->backgroundColor() : colours->foregroundColor();
        colour.setAlphaF(m_textures->opacity());
        brush = QBrush(colour, Qt::SolidPattern);
    }
    fill(brush, path, chain);
}

void ShadingTool::fill(const QBrush &brush, const QPainterPath &path, PaintChain *chain)
{
    if (!chain)
        return;
    // Rounded outwards to whole pixels: a path from 10.2 to 20.5 gives pixels 10 to 20, a width of
    // 11.
    const QRect rect = path.boundingRect().toAlignedRect();
    QImage piece = chain->topTarget().copy(rect);
    {
        QPainter painter(&piece);
        // Pixel (0, 0) of the piece is the rectangle's top left corner, so a path starting at (40,
        // 30) is moved back by that much. A texture brush is laid out from that corner too.
        painter.fillPath(path.translated(-rect.topLeft()), brush);
    }
    // The fill's step is named after the tool.
    const UndoStack::StepName step(toolName());
    // The step object lives until the function returns, so it spans both the commit and the chain
    // update.
    chain->commit(piece, rect);
    chain->updateChain();
}

void ShadingTool::fillWithBackground()
{
    GlobalSettings *colours = globalSettings();
    fillLayer(colours ? colours->backgroundColor() : QColor(Qt::white));
}

void ShadingTool::fillWithForeground()
{
    GlobalSettings *colours = globalSettings();
    fillLayer(colours ? colours->foregroundColor() : QColor(Qt::black));
}

void ShadingTool::fillLayer(const QColor &colour)
{
    // A standard cursor shape has no picture: the bucket shows none during the fill.
    m_cursor->setShape(QCursor(Qt::ArrowCursor).pixmap());
    // Current already, the bucket holds the chain: a temporary activation would end with no
    // tool current at all, since the tool to go back to is the bucket itself.
    const bool temporary = !isActive();
    if (temporary)
        activateInStack();
    // With a texture chosen the colour is ignored and both shortcuts fill alike. A plain colour
    // keeps its own alpha here, unlike in receviePath.
    const QBrush brush
        = m_textures->isShapesEnabled() ? m_textures->brush() : QBrush(colour, Qt::SolidPattern);
    // Tested only after the activation, which may have supplied the chain. Without one the fill is
    // skipped, but the deactivation and the cursor's restoration still run.
    if (m_canvas) {
        QPainterPath path;
        path.addRect(QRectF(m_canvas->topTarget().rect()));
        fill(brush, path, m_canvas);
    }
    if (temporary)
        deactivateInStack();
    m_cursor->setShape(LTStyleValue<QPixmap>(BucketCursorKey));
}
