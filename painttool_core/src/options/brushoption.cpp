/*
 * Keeps the settings of a brush and builds from them the stamp image, the mouse cursor and the
 * saved states. Changes of the sub-options reach BrushCursor through signals, while loaded states
 * bypass those signals and are passed on by synchronizeCursor. A stamp starts as a filled square
 * canvas whose alpha is then cut by the falloff mask; BrushOption adds a brush shape and a
 * rotation. Defaults and presets are byte streams in the order in which the sub-options are
 * registered, and loadState checks and reads that same order.
 */
#include "options/brushoption.h"

#include "options/gradientbuilder.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "base/marchingsquares.h"
#include "base/tool.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Both stops are white and only the alpha falls, from opaque at 0 to transparent at 1.
QList<ColorPoint> defaultProfile()
{
    return {ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 255), 1),
        ColorPoint(QPointF(1, 1), QColor(255, 255, 255, 0), 1)};
}

// The bytes of one stored stop: a QPointF, a QColor and the move bits.
const qint64 StopBytes = GradientOption::MinimumStopBytes;

qint32 limited(qint32 value, const IntOption &option)
{
    return std::max<qint32>(option.minimum(), std::min<qint32>(option.maximum(), value));
}

} // namespace

// --- BrushCursor ---

BrushCursor::BrushCursor(int size, double falloff)
    : CursorBuilder(nullptr)
    , m_cursorStyleName(QStringLiteral("brush_cursor"))
    , m_size(size)
    , m_falloff(falloff)
    , m_styleImage(LTStyleConfig::instance()->value<QImage>(m_cursorStyleName))
{ }

// Traces the outline anew, which walks over the image, so callers should do this only for a
// changed shape.
void BrushCursor::setFallofImage(const QImage &image)
{
    m_falloffImage = image;
    rebuildCursor();
    update();
}

void BrushCursor::setCursorStyleName(const QString &name)
{
    m_cursorStyleName = name;
    m_styleImage = LTStyleConfig::instance()->value<QImage>(name);
    update();
}

void BrushCursor::setShowOnlyCursor(bool showOnlyCursor)
{
    m_showOnlyCursor = showOnlyCursor;
    update();
}

void BrushCursor::setVisible(bool visible)
{
    m_visible = visible;
    update();
}

// Does not call update, unlike the setters above. The cursor is refreshed by the endChange signals
// or by synchronizeCursor.
void BrushCursor::setFalloff(double falloff)
{
    m_falloff = falloff;
    rebuildFalloffPath();
}

// Only the width is compared, and a wider size becomes a square of the screen width: 2500 by 2500
// on a screen 1920 wide gives 1920 by 1920. Without a screen the size is returned unchanged.
QSize BrushCursor::limitedSizeByScreen(const QSize &s)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return s;
    const int width = screen->geometry().width();
    if (s.width() > width)
        return QSize(width, width);
    return s;
}

// Takes the exactly black, opaque region around the top left corner as background and subtracts it
// from the image rectangle; what remains is the outline of the shape. A null image keeps the
// previous outline.
void BrushCursor::rebuildCursor()
{
    if (m_falloffImage.isNull())
        return;
    MarchingSquares tracer(QColor(Qt::black).rgb(), MarchingSquares::ColorMatching(15), 0.0);
    const QPainterPath background = MarchingSquares::buildPath(m_falloffImage, QPoint(0, 0), tracer);
    QPainterPath whole;
    whole.addRect(QRectF(m_falloffImage.rect()));
    m_outline = whole - background;
    rebuildFalloffPath();
}

// The inner outline shows where the falloff lies: a falloff of 0.25 scales the outline to 0.75.
// Scaling works from the origin and moves the path, so it is shifted back until both centres
// agree. It has to be rebuilt whenever the outline or the falloff changes.
void BrushCursor::rebuildFalloffPath()
{
    const double shrink = 1.0 - m_falloff;
    m_innerOutline = QTransform::fromScale(shrink, shrink).map(m_outline);
    const QPointF shift = m_outline.boundingRect().center() - m_innerOutline.boundingRect().center();
    m_innerOutline.translate(shift);
}

// Draws the outer and inner outline as a black line over a white halo, with the style image in the
// middle. No shape, a size of 0 or a falloff of 0 gives a null image.
QImage BrushCursor::renderCursor(double scale)
{
    if (m_falloffImage.isNull() || m_size == 0 || m_falloff == 0.0)
        return QImage();
    // Truncated towards zero; a scale that is no number or beyond any zoom draws nothing.
    const double onScreen = m_size * scale;
    // Written as a negated range because every comparison with a NaN is false, so NaN ends here
    // too. The upper limit keeps the conversion to int within range.
    if (!(onScreen >= 0 && onScreen < 1e7))
        return QImage();
    const int s = int(onScreen);
    // The 5 extra pixels leave room for the halo and the line width. The outline is scaled by s
    // and not by the canvas, so on a canvas limited by the screen its edges are cut off.
    const QSize canvasSize = limitedSizeByScreen(QSize(s + 5, s + 5));
    if (canvasSize.isEmpty())
        return QImage();
    const double k = double(s) / m_falloffImage.width();
    QPainterPath combined = QTransform::fromScale(k, k).map(m_outline);
    combined.addPath(QTransform::fromScale(k, k).map(m_innerOutline));

    // The halo is the outline about two pixels wider; a tiny outline has no such scale.
    const double w = combined.boundingRect().width();
    // A width of 50 gives the factor 50/48 and a halo about 52 wide. At a width of 2 the divisor
    // would be 0, and below that the factor would turn negative.
    const bool withHalo = std::isfinite(w) && w > 2.0;
    QPainterPath halo;
    if (withHalo)
        halo = QTransform::fromScale(w / (w - 2), w / (w - 2)).map(combined);

    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    const QPointF centre(image.rect().center());
    // Scaling from the origin has moved the two paths by different amounts, so each is centred on
    // its own.
    if (withHalo)
        halo.translate(centre - halo.boundingRect().center());
    combined.translate(centre - combined.boundingRect().center());

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // The halo goes first so that the black line lies on top and stays visible on dark and light
    // pictures.
    if (withHalo) {
        painter.setPen(QPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawPath(halo);
    }
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(combined);
    QRect styleRect = m_styleImage.rect();
    styleRect.moveCenter(combined.boundingRect().center().toPoint());
    // The style image is drawn only when the brush is wider than it; otherwise it would cover the
    // outline.
    if (s > m_styleImage.width())
        painter.drawImage(styleRect, m_styleImage);
    painter.end();
    return image;
}

// Gives the brush outline unless only the plain cursor is wanted; visibility is looked at just in
// that second case. The hot spot of -1, -1 makes Qt use the centre of the pixmap.
QCursor BrushCursor::makeCursor(double scale)
{
    if (!m_showOnlyCursor)
        return QCursor(QPixmap::fromImage(renderCursor(scale)), -1, -1);
    if (m_visible)
        return QCursor(LTStyleConfig::instance()->value<QPixmap>(m_cursorStyleName), -1, -1);
    // A single transparent pixel serves as an invisible pointer.
    QImage empty(1, 1, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return QCursor(QPixmap::fromImage(empty));
}

// --- BaseBrushOption ---

BaseBrushOption::BaseBrushOption(const QString &name, QObject *parent, bool withSubOptions)
    : Option(name, parent)
    , m_falloffProfile(GradientPoint::AlphaOnly, QString(), nullptr)
    , m_falloff(50, QString())
    , m_opacity(50, QString())
    , m_size(50, QString())
    , m_offset(50, QString())
    , m_presets(QString(), nullptr)
    , m_falloffShapes(5, tr("Falloff Shapes"), this)
    , m_hideCursor(false, QString())
    , m_pressureOpacity(true, QString())
    , m_pressureSize(true, QString())
    , m_cursor(new BrushCursor(0, 0.0))
    , m_withSubOptions(withSubOptions)
{
    // The order matters: values are set before the signals are connected, so setting up announces
    // nothing through them, and the default state is stored last so that it holds the finished
    // values.
    initOptions(withSubOptions);
    connectSignals();
    storeDefaultState();
}

BaseBrushOption::~BaseBrushOption()
{
    // The cursor is created without a parent, so nothing else in the object tree deletes it.
    delete m_cursor;
}

// Sets ranges, names and start values. With withSubOptions false nothing is registered, and the
// derived class must register the sub-options in its own order.
void BaseBrushOption::initOptions(bool withSubOptions)
{
    m_falloff.setMaximum(100);
    m_falloff.setMinimum(1);
    m_falloff.setName(tr("Falloff"));
    m_size.setMaximum(500);
    m_size.setMinimum(1);
    m_size.setValue(50);
    m_size.setName(tr("Size"));
    // The signals are not connected yet, so the cursor is given its size, falloff and shape
    // directly.
    m_cursor->setSize(m_size.value());
    m_cursor->setFalloff(m_falloff.value() / 100.0);
    m_opacity.setMaximum(100);
    m_opacity.setMinimum(0);
    m_opacity.setValue(100);
    m_opacity.setName(tr("Opacity"));
    m_offset.setMaximum(100);
    m_offset.setMinimum(1);
    m_offset.setName(tr("Offset"));
    m_hideCursor.setName(tr("Hide Cursor"));
    m_pressureOpacity.setName(tr("Pressure change opacity"));
    m_pressureSize.setName(tr("Pressure change size"));
    m_falloffShapes.loadImages(
        LTStyleConfig::instance()->value<QString>(QStringLiteral("brushes_shapemask_folder")),
        QStringList());
    m_cursor->setFallofImage(m_falloffShapes.currentImage());
    // This order is the order of the saved bytes. Changing it means changing loadState as well,
    // and states saved before would no longer be read correctly.
    if (withSubOptions) {
        addSuboption(&m_falloffProfile);
        addSuboption(&m_falloff);
        addSuboption(&m_opacity);
        addSuboption(&m_size);
        addSuboption(&m_offset);
        addSuboption(&m_hideCursor);
        addSuboption(&m_pressureOpacity);
        addSuboption(&m_pressureSize);
        addSuboption(&m_falloffShapes);
    }
    m_falloffProfile.setPoints(defaultProfile());
    m_offset.setValue(1);
}

void BaseBrushOption::connectSignals()
{
    // While a value is changing the cursor only takes over the numbers and the new geometry is
    // announced; the cursor's updated signal follows at endChange.
    connect(&m_falloff, &IntOption::changed, this, &BaseBrushOption::emitChangedGeometry);
    connect(&m_size, &IntOption::changed, this, &BaseBrushOption::emitChangedGeometry);
    connect(&m_falloffShapes, &ImagesOption::imageChanged, this,
        &BaseBrushOption::emitChangedShapeFalloff);
    connect(&m_hideCursor, &BoolOption::changed, this, &BaseBrushOption::hideCursor);
    connect(&m_falloff, &IntOption::endChange, m_cursor, &CursorBuilder::updated);
    connect(&m_size, &IntOption::endChange, m_cursor, &CursorBuilder::updated);
    connect(&m_presets, &BrushTemplatesOption::selectedTemplate, this,
        &BaseBrushOption::loadTemplate);
    connect(&m_presets, &BrushTemplatesOption::saveCurrentBrush, this,
        &BaseBrushOption::exportBrushPreset);
}

// Called by both constructors. For a BrushOption the first call finds no registered sub-options,
// and the second replaces its bytes with the full state.
void BaseBrushOption::storeDefaultState()
{
    m_defaultState.clear();
    QBuffer buffer(&m_defaultState);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    serialize(&stream);
}

// The Reset and Save row is added ahead of the widgets of the sub-options. Save takes the same
// path as the save signal of the presets.
QWidget *BaseBrushOption::makeWidget()
{
    createWidget();
    auto *row = new QWidget();
    auto *layout = new QHBoxLayout(row);
    auto *reset = new QPushButton(QStringLiteral("Reset"), row);
    auto *save = new QPushButton(QStringLiteral("Save"), row);
    layout->addWidget(reset);
    layout->addWidget(save);
    connect(save, &QPushButton::clicked, this, &BaseBrushOption::exportBrushPreset);
    connect(reset, &QPushButton::clicked, this, &BaseBrushOption::restoreDefaultState);
    addWidgetToCurrent(row, QString(), false);
    populateSubOptions();
    return currentWidget();
}

void BaseBrushOption::setSize(int size)
{
    m_size.setValue(size);
    m_cursor->setSize(size);
}

// The option holds per cent and the cursor a fraction: 25 becomes 0.25.
void BaseBrushOption::setFalloff(int falloff)
{
    m_falloff.setValue(falloff);
    m_cursor->setFalloff(falloff / 100.0);
}

QImage BaseBrushOption::prepareCanvas(QBrush brush)
{
    const int side = m_size.value();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(image.rect(), brush);
    return image;
}

// Scales the shape to the brush size: size 50 with a shape 100 wide gives 0.5. The falloff goes in
// as a fraction, and the profile sets how the alpha runs. An empty shape gives a null image and
// avoids a division by zero.
QImage BaseBrushOption::createGradientMask(const QImage &falloffShape)
{
    if (falloffShape.isNull() || falloffShape.width() <= 0)
        return QImage();
    GradientBuilder builder;
    builder.buildFactors(falloffShape);
    return builder.buildGradient(double(m_size.value()) / falloffShape.width(),
        m_falloff.value() / 100.0, &m_falloffProfile);
}

void BaseBrushOption::paintGradientMask(QImage *image)
{
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    // DestinationIn keeps the colour of the canvas and multiplies its alpha by that of the mask,
    // so the canvas has to be filled before this runs.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPoint(0, 0), createGradientMask(m_falloffShapes.currentImage()));
}

// The stamp holds colour, size and falloff only. Opacity, offset and the pressure switches are not
// applied here.
QImage BaseBrushOption::brushTemplate()
{
    // Without the shared colours (a tool always sets them) the stamp is black.
    QColor colour(Qt::black);
    if (m_globalSettings) {
        colour = m_useForegroundColor ? m_globalSettings->foregroundColor()
                                      : m_globalSettings->backgroundColor();
    }
    QImage image = prepareCanvas(QBrush(colour, Qt::SolidPattern));
    paintGradientMask(&image);
    return image;
}

// Adds the option object itself to the model, not a copy of its value. A null model and roles not
// listed are ignored.
void BaseBrushOption::bindIntModel(Model<int> *model, ModelRole role)
{
    if (!model)
        return;
    switch (role) {
    case FalloffRole: model->addItem(&m_falloff); break;
    case SizeRole: model->addItem(&m_size); break;
    case OffsetRole: model->addItem(&m_offset); break;
    case OpacityRole: model->addItem(&m_opacity); break;
    case FalloffShapeRole: model->addItem(&m_falloffShapes); break;
    default: break;
    }
}

// Reads the whole state into local variables first and returns false at the first sign of damage,
// so a refused state leaves the brush as it was.
bool BaseBrushOption::loadState(const QByteArray &bytes)
{
    // Without registered sub-options and without shape entries there is no layout to read by.
    if (!m_withSubOptions && !hasShapeEntries())
        return false;
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    // The count takes 4 bytes and each stop at least StopBytes, so a count of 3 in 4 + 2 *
    // StopBytes bytes is refused. This keeps a damaged count from driving a very long loop.
    if (in.status() != QDataStream::Ok || qint64(count) > (bytes.size() - 4) / StopBytes)
        return false;
    QList<ColorPoint> stops;
    for (quint32 i = 0; i < count; ++i) {
        ColorPoint stop;
        in >> stop;
        stops.append(stop);
    }
    qint32 falloff = 0, opacity = 0, size = 0, offset = 0, angle = 0;
    in >> falloff >> opacity >> size >> offset;
    if (hasShapeEntries())
        in >> angle;
    bool hide = false, pressureOpacity = false, pressureSize = false;
    in >> hide >> pressureOpacity >> pressureSize;
    qint32 falloffRow = 0, falloffColumn = 0, shapeRow = 0, shapeColumn = 0;
    in >> falloffRow >> falloffColumn;
    if (hasShapeEntries())
        in >> shapeRow >> shapeColumn;
    // A failed read leaves the stream in its error state, so one test after all reads is enough.
    // Bytes left over are refused too, as they point to another layout.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;

    // Whole: the values, limited to the sub-options' ranges, go through the sub-options' own
    // readers, so that they reach the widgets and the models as any loaded state does.
    clampShapeEntries(&angle);
    // Written in exactly the order read above. Numbers out of range are limited, for example a
    // size of 900 to 500, while rows and columns pass unchanged.
    QByteArray clean;
    {
        QDataStream out(&clean, QIODevice::WriteOnly);
        out << count;
        for (const ColorPoint &stop : qAsConst(stops))
            out << stop;
        out << limited(falloff, m_falloff) << limited(opacity, m_opacity)
            << limited(size, m_size) << limited(offset, m_offset);
        if (hasShapeEntries())
            out << angle;
        out << hide << pressureOpacity << pressureSize << falloffRow << falloffColumn;
        if (hasShapeEntries())
            out << shapeRow << shapeColumn;
    }
    QDataStream cleanStream(clean);
    deserialize(&cleanStream);
    return true;
}

void BaseBrushOption::deserialize(QDataStream *stream)
{
    Option::deserialize(stream);
    synchronizeCursor();
}

void BaseBrushOption::synchronizeCursor()
{
    // The sub-options' readers set their values without announcing them, so the cursor is told
    // here; the outline is traced again only for another shape.
    m_cursor->setSize(m_size.value());
    m_cursor->setFalloff(m_falloff.value() / 100.0);
    const QImage shape = m_falloffShapes.currentImage();
    // The comparison looks at the pixels, so an equal image loaded again is not traced again. Both
    // branches end in an update of the cursor, and a null shape keeps the old outline.
    if (!shape.isNull() && shape != m_cursor->falloffImage())
        m_cursor->setFallofImage(shape);
    else
        m_cursor->update();
}

// The result is dropped on purpose of no effect: a preset that cannot be read simply leaves the
// current brush in place.
void BaseBrushOption::loadTemplate(QString name)
{
    loadState(BrushTemplatesLoader::instance()->presetAt(name));
}

// These bytes were written by this object itself, so they go straight to deserialize without the
// checks of loadState.
void BaseBrushOption::restoreDefaultState()
{
    QBuffer buffer(&m_defaultState);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    deserialize(&stream);
}

// Asks until a usable name is entered. Cancelling the name prompt leaves the loop with an empty
// name, which ends the method below; cancelling a warning returns at once.
void BaseBrushOption::exportBrushPreset()
{
    QString name;
    while (name.trimmed().isEmpty()) {
        bool accepted = false;
        const QString entered = OVUserPrompts::text(nullptr, QString(),
            tr("Enter name for new Brush Preset"), QString(), &accepted);
        if (!accepted)
            break;
        name = entered;
        if (name.trimmed().isEmpty()) {
            if (OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Incorrect name"),
                    tr("Name is empty.\nPlease enter another name"),
                    QMessageBox::Ok | QMessageBox::Cancel)
                != QMessageBox::Ok)
                return;
            name.clear();
        } else if (!m_presets.checkUniqueName(name.trimmed())) {
            if (OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Incorrect name"),
                    tr("Template with the some name already exists.\nPlease enter another name"),
                    QMessageBox::Ok | QMessageBox::Cancel)
                != QMessageBox::Ok)
                return;
            // Clearing the name keeps the loop going; a taken name is not empty and would
            // otherwise end it.
            name.clear();
        }
    }
    if (name.trimmed().isEmpty())
        return;

    // The preview uses opaque black instead of the current colour, so it does not depend on the
    // colours chosen at the moment.
    QImage preview = prepareCanvas(QBrush(QColor(0, 0, 0, 255), Qt::SolidPattern));
    paintGradientMask(&preview);
    m_presets.saveTemplate(name, preview);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        serialize(&stream);
    }
    // The presets option received only name and picture; the loader also gets the state bytes,
    // which loadTemplate later fetches by name.
    BrushTemplatesLoader::instance()->savePreset(name, bytes, preview);
}

// Serves both size and falloff, so the number passed in is ignored and both values are read again.
void BaseBrushOption::emitChangedGeometry(int)
{
    m_cursor->setSize(m_size.value());
    m_cursor->setFalloff(m_falloff.value() / 100.0);
    emit changedBrushGeometry();
}

void BaseBrushOption::emitChangedShapeFalloff(QImage img)
{
    m_cursor->setFallofImage(img);
    emit changedBrushGeometry();
}

void BaseBrushOption::hideCursor(bool b)
{
    m_cursor->setVisible(!b);
}

// --- BrushOption ---

BrushOption::BrushOption(const QString &name, QObject *parent)
    : BaseBrushOption(name, parent, false)
    , m_angle(new IntOption(50, QString(), this))
    , m_brushShapes(new ImagesOption(5, tr("Brush Shapes"), this))
{
    // The base was built without registered sub-options, so they are registered here, and the
    // default state is stored again afterwards to include angle and brush shape.
    initOptions();
    storeDefaultState();
}

void BrushOption::initOptions()
{
    m_angle->setMaximum(180);
    m_angle->setMinimum(0);
    m_angle->setValue(0);
    m_angle->setName(QStringLiteral("Angle"));
    m_brushShapes->loadImages(
        LTStyleConfig::instance()->value<QString>(QStringLiteral("brushes_shapes_folder")),
        QStringList());
    // Same order as in the base class, with the angle after the offset and the brush shapes last.
    // loadState reads the two extra entries at exactly these places.
    addSuboption(&m_falloffProfile);
    addSuboption(&m_falloff);
    addSuboption(&m_opacity);
    addSuboption(&m_size);
    addSuboption(&m_offset);
    addSuboption(m_angle);
    addSuboption(&m_hideCursor);
    addSuboption(&m_pressureOpacity);
    addSuboption(&m_pressureSize);
    addSuboption(&m_falloffShapes);
    addSuboption(m_brushShapes);
}

// Handles its two own roles and leaves the others to the base class.
void BrushOption::bindIntModel(Model<int> *model, ModelRole role)
{
    if (!model)
        return;
    if (role == AngleRole)
        model->addItem(m_angle);
    else if (role == BrushShapeRole)
        model->addItem(m_brushShapes);
    else
        BaseBrushOption::bindIntModel(model, role);
}

// Called by loadState before the state is written anew: 200 becomes 180 and -5 becomes 0.
void BrushOption::clampShapeEntries(qint32 *angle) const
{
    *angle = limited(*angle, *m_angle);
}

// Stretches the brush shape over the whole square and keeps the canvas only where the shape is
// opaque, in proportion to its alpha. Without a shape the filled square stays.
QImage BrushOption::prepareCanvas(QBrush brush)
{
    QImage image = BaseBrushOption::prepareCanvas(brush);
    const QImage shape = m_brushShapes->currentImage();
    if (!shape.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QRect(0, 0, m_size.value(), m_size.value()), shape);
    }
    return image;
}

QImage BrushOption::brushTemplate()
{
    const QImage base = BaseBrushOption::brushTemplate();
    const int side = m_size.value();
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QTransform rotation;
    rotation.rotate(m_angle->value(), Qt::ZAxis);
    // A turned image grows to its bounding box: side 100 at 45 degrees becomes about 141. Drawing
    // it into the side by side square shrinks it back, so the stamp keeps its size whatever the
    // angle.
    const QImage rotated = base.transformed(rotation, Qt::FastTransformation);
    QPainter painter(&result);
    painter.drawImage(QRect(0, 0, side, side), rotated);
    painter.end();
    return result;
}
