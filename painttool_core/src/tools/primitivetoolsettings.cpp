/*
 * Turns the values of an on-demand form into a pen and a fill brush. Enabling a row creates or
 * configures its editor from the stored member and connects it to a slot; the slot stores a new
 * value through a setter, and the setters bring the style boxes back in line. Edits to the brush
 * rows also rebuild the cached brush from the last chosen texture. The pen is assembled afresh at
 * every request, while the fill is recomputed from the current background colour where there is
 * one and otherwise comes from the cache.
 */
#include "tools/primitivetoolsettings.h"

#include "options/imagesoption.h"
#include "ltui_styleconfig.h"
#include "document/tablewidget.h"
#include "base/tool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// The style, cap and join defaults serve below as fallbacks for a name that is in no table. The
// members start from initialisers of their own in the header, so a new default has to be set in
// both places.
const double PrimitiveToolSettings::DefaultLineWidth = 1.0;
const Qt::PenStyle PrimitiveToolSettings::DefaultLineStyle = Qt::SolidLine;
const Qt::PenCapStyle PrimitiveToolSettings::DefaultCapStyle = Qt::SquareCap;
const Qt::PenJoinStyle PrimitiveToolSettings::DefaultJoinStyle = Qt::MiterJoin;

namespace {

// The first key of the table whose name is name; fallback when none is.
template<typename Key>
Key keyOfName(const QMap<Key, QString> &names, const QString &name, Key fallback)
{
    // A QMap is walked in key order, so if two entries carried the same text, the lower enum value
    // would win.
    for (auto entry = names.constBegin(); entry != names.constEnd(); ++entry) {
        if (entry.value() == name)
            return entry.key();
    }
    return fallback;
}

// The box shows the first item of the value's name; without a name or an item it stays.
template<typename Key>
void showName(QComboBox *box, const QMap<Key, QString> &names, Key value)
{
    if (!box)
        return;
    const int index = box->findText(names.value(value), Qt::MatchExactly);
    // Changing the index from code does not emit textActivated, the signal the style slots listen
    // to, so showing a value cannot run back into its setter.
    if (index >= 0)
        box->setCurrentIndex(index);
}

// An integer editor's range and value.
void configure(IntOption &option, int minimum, int middle, int maximum, int value)
{
    // The range goes in before the value, so that the value is set against the limits of this row
    // and not those the option was constructed with.
    option.setSingleStep(1);
    option.setMinimum(minimum);
    option.setMiddle(middle);
    option.setMaximum(maximum);
    option.setValue(value);
}

} // namespace

// The integer options get a placeholder middle here and their real range when their row is
// enabled. The form starts empty; rows are appended in the order in which the enable methods are
// called.
PrimitiveToolSettings::PrimitiveToolSettings(QWidget *parent)
    : ToolWidget(parent)
    , lineWidthOption(IntOption::DEFAULT_MIDDLE, QString())
    , opacityOption(IntOption::DEFAULT_MIDDLE, QString())
    , sizeOption(IntOption::DEFAULT_MIDDLE, QString())
    , falloffOption(IntOption::DEFAULT_MIDDLE, QString())
    , offsetOption(IntOption::DEFAULT_MIDDLE, QString())
{
    // These texts are both what the boxes show and the key by which a choice is turned back into
    // an enum value, so they must stay distinct within a table, in translations too. The boxes
    // list them by enum value, not in the order of insertion.
    lineStyleNames.insert(Qt::SolidLine, tr("Solid"));
    lineStyleNames.insert(Qt::DashLine, tr("Dash"));
    lineStyleNames.insert(Qt::DotLine, tr("Dot"));
    capStyleNames.insert(Qt::FlatCap, tr("Flat"));
    capStyleNames.insert(Qt::SquareCap, tr("Square"));
    capStyleNames.insert(Qt::RoundCap, tr("Round"));
    joinStyleNames.insert(Qt::MiterJoin, tr("Miter"));
    joinStyleNames.insert(Qt::BevelJoin, tr("Bevel"));
    joinStyleNames.insert(Qt::RoundJoin, tr("Round"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the scroll area resize the inner widget, which matters because the rows are added to
    // its form after setWidget.
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    form = new QFormLayout(inner);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}

void PrimitiveToolSettings::enableOption(
    PrimitiveToolSettings::Settings setting, const QString &label)
{
    const auto chosen = [&label](const QString &fallback) {
        return label.isEmpty() ? fallback : label;
    };
    switch (setting) {
    case LineWidth:
        enableLineWidthOption(chosen(tr("Line width")));
        break;
    case LineStyle:
        enableLineStyleOption(chosen(tr("Line style")));
        break;
    case CapStyle:
        enableCapStyleOption(chosen(tr("Cap style")));
        break;
    case JoinStyle:
        enableJoinStyleOption(chosen(tr("Join style")));
        break;
    case BrushSettings:
        // The brush rows have fixed labels of their own, so the caller's label is not passed on.
        enableBrushSettingsOption(QString());
        break;
    case IsFillable:
        enableIsFillableOption(chosen(tr("Fillable")));
        break;
    }
}

void PrimitiveToolSettings::addOption(QWidget *widget, const QString &label)
{
    if (label.isEmpty())
        form->addRow(widget);
    else
        form->addRow(label, widget);
}

void PrimitiveToolSettings::enableLineWidthOption(const QString &label)
{
    configure(lineWidthOption, 1, 50, 100, m_lineWidth);
    // The option is a member and outlives a second enabling of its row; the unique connection
    // keeps the slot from then running twice per change. The style boxes are created anew on each
    // enabling and need no such guard.
    connect(&lineWidthOption, &IntOption::changed, this,
        &PrimitiveToolSettings::onLineWidthChanged, Qt::UniqueConnection);
    addOption(lineWidthOption.makeWidget(), label);
}

QComboBox *PrimitiveToolSettings::makeStyleBox(const QStringList &names)
{
    auto *box = new QComboBox(this);
    for (const QString &name : names)
        box->addItem(name);
    box->show();
    return box;
}

void PrimitiveToolSettings::enableLineStyleOption(const QString &label)
{
    lineStyleBox = makeStyleBox(lineStyleNames.values());
    // textActivated reports a choice made by the user, so filling the box and selecting the
    // current value below do not reach the slot.
    connect(lineStyleBox, &QComboBox::textActivated, this,
        &PrimitiveToolSettings::onLineStyleChanged);
    addOption(lineStyleBox, label);
    showName(lineStyleBox, lineStyleNames, m_lineStyle);
}

void PrimitiveToolSettings::enableCapStyleOption(const QString &label)
{
    capStyleBox = makeStyleBox(capStyleNames.values());
    connect(capStyleBox, &QComboBox::textActivated, this,
        &PrimitiveToolSettings::onCapStyleChanged);
    addOption(capStyleBox, label);
    // A filled box stands on its first item, so the stored value has to be selected. With the
    // initial square cap the items are Flat, Square, Round and the index moves from 0 to 1.
    showName(capStyleBox, capStyleNames, m_capStyle);
}

void PrimitiveToolSettings::enableJoinStyleOption(const QString &label)
{
    joinStyleBox = makeStyleBox(joinStyleNames.values());
    connect(joinStyleBox, &QComboBox::textActivated, this,
        &PrimitiveToolSettings::onJoinStyleChanged);
    addOption(joinStyleBox, label);
    showName(joinStyleBox, joinStyleNames, m_joinStyle);
}

void PrimitiveToolSettings::enableIsFillableOption(const QString &label)
{
    fillableBox = new QCheckBox(this);
    // The state is set before the signal is connected, so restoring it does not count as a toggle.
    fillableBox->setChecked(m_isFillable);
    fillableBox->show();
    connect(fillableBox, &QCheckBox::toggled, this, &PrimitiveToolSettings::onIsFillableChanged);
    addOption(fillableBox, label);
    enableBrushSettingsOption(QString());
}

void PrimitiveToolSettings::enableBrushSettingsOption(const QString &label)
{
    Q_UNUSED(label)
    plainColorBox = new QCheckBox(this);
    plainColorBox->setChecked(m_usePlainColor);
    plainColorBox->show();
    connect(plainColorBox, &QCheckBox::toggled, this,
        &PrimitiveToolSettings::onUsePlainColorChanged);
    addOption(plainColorBox, tr("Plain color"));

    // On a first enabling the value is set before the connection exists. On a later one the slot
    // may run, but it finds the value equal to the stored one and rebuilds nothing.
    configure(sizeOption, 1, 100, 500, m_brushWidth);
    connect(&sizeOption, &IntOption::changed, this, &PrimitiveToolSettings::onBrushWidthChanged,
        Qt::UniqueConnection);
    addOption(sizeOption.makeWidget(), tr("Size"));
    configure(falloffOption, 1, 50, 100, m_brushFalloff);
    connect(&falloffOption, &IntOption::changed, this,
        &PrimitiveToolSettings::onBrushFalloffChanged, Qt::UniqueConnection);
    addOption(falloffOption.makeWidget(), tr("Falloff"));
    configure(offsetOption, 1, 50, 100, m_brushOffset);
    connect(&offsetOption, &IntOption::changed, this,
        &PrimitiveToolSettings::onBrushOffsetChanged, Qt::UniqueConnection);
    addOption(offsetOption.makeWidget(), tr("Offset"));
    configure(opacityOption, 1, 50, 100, m_brushOpacity);
    connect(&opacityOption, &IntOption::changed, this,
        &PrimitiveToolSettings::onBrushOpacityChanged, Qt::UniqueConnection);
    addOption(opacityOption.makeWidget(), tr("Opacity"));

    texturePanel = new QWidget(this);
    texturePanel->setContentsMargins(0, 0, 0, 0);
    auto *panelLayout = new QFormLayout(texturePanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QTabWidget(texturePanel);
    // The skin names its brush folders inside the skin, as the picture tables read them.
    const auto tileTable = [this](const char *folderKey, BrushView::Type type) {
        // The layers' table, without dragging rows.
        auto *table = new TableWidget();
        // The key is looked up in the style configuration, and the resulting folder name is
        // resolved by the picture model before the tiles are read.
        loadImages(ImagesModel::skinFolder(LTStyleConfig::instance()->value<QString>(
                       QString::fromLatin1(folderKey))),
            type, table);
        return table;
    };
    shapesTable = tileTable("brushes_shapes_folder", BrushView::AlphaMask);
    imagesTable = tileTable("brushes_images_folder", BrushView::Image);
    // The tables are created without a parent; adding them as tabs hands them to the tab widget.
    tabs->addTab(shapesTable, tr("Shapes"));
    tabs->addTab(imagesTable, tr("Images"));
    panelLayout->addRow(tabs);
    addOption(texturePanel, QString());

    // Brings the new rows to the state the toggle slots would give them. With the initial values,
    // not fillable and plain colour on, the switch, the editors and the texture tabs all start
    // disabled.
    plainColorBox->setEnabled(m_isFillable);
    texturePanel->setEnabled(m_isFillable && !plainColorBox->isChecked());
    enableBrushOptions(m_isFillable);
}

void PrimitiveToolSettings::enableBrushOptions(bool enabled)
{
    sizeOption.setEnabled(enabled);
    falloffOption.setEnabled(enabled);
    offsetOption.setEnabled(enabled);
    opacityOption.setEnabled(enabled);
}

void PrimitiveToolSettings::loadImages(
    const QString &folder, BrushView::Type type, TableWidget *table)
{
    // A folder that does not exist yields an empty list, which leaves the table without rows.
    const QFileInfoList entries
        = QDir(folder).entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.bmp")});
    table->setRowCount(0);
    for (const QFileInfo &entry : entries) {
        // The count is taken before the insertion, so it is the index of the new last row: 0 for
        // the first file, 1 for the second.
        const int row = table->rowCount();
        table->insertRow(row);
        auto *tile = new BrushView(entry, type, this);
        connect(tile, &BrushView::brushActivate, this,
            &PrimitiveToolSettings::onBrushTextureChanged);
        table->setRowHeight(row, tile->height());
        table->setCellWidget(row, 0, tile);
    }
}

void PrimitiveToolSettings::onBrushTextureChanged(QBrush texture)
{
    // Shapes and images share one selection: the previous tile is switched off before the new one
    // is recorded, even when it sits in the other table.
    if (activeBrushView)
        activeBrushView->setActivate(false);
    // The tile is identified by the signal's sender, so this slot has to be reached through a
    // tile's signal. Called directly it would leave no active tile, and a shape texture would then
    // not be coloured.
    activeBrushView = qobject_cast<BrushView *>(sender());
    if (activeBrushView)
        activeBrushView->setActivate(true);
    textureBrush = texture;
    // Comes last because createBrush reads both the active tile's type and the texture stored just
    // above.
    currentBrush = createBrush();
}

void PrimitiveToolSettings::onIsFillableChanged(bool flag)
{
    if (flag == m_isFillable)
        return;
    setIsFillable(flag);
    if (plainColorBox)
        plainColorBox->setEnabled(flag);
    // Textures can be chosen when filling is on and plain colour is off; a missing plain-colour
    // box counts as off.
    if (texturePanel)
        texturePanel->setEnabled(flag && !(plainColorBox && plainColorBox->isChecked()));
    enableBrushOptions(flag);
}

void PrimitiveToolSettings::onUsePlainColorChanged(bool flag)
{
    if (flag == m_usePlainColor)
        return;
    setUsePlainColor(flag);
    if (texturePanel)
        texturePanel->setEnabled(m_isFillable && !flag);
    // Refreshes the texture brush in both directions; while plain colour is on and a colour source
    // is set, brush() replaces it with a solid one.
    currentBrush = createBrush();
}

void PrimitiveToolSettings::takeBrushValue(
    int value, int &field, IntOption &option, void (PrimitiveToolSettings::*setter)(int))
{
    // field refers to the very member that setter writes, so after this block it holds the new
    // value. Going from 50 to 60 stores 60 and rebuilds the brush once.
    if (value != field) {
        (this->*setter)(value);
        currentBrush = createBrush();
    }
    // Corrects an editor that shows something other than the stored value. If setValue announces
    // the change, the slot runs again with value equal to field and ends there.
    if (option.value() != field)
        option.setValue(field);
}

void PrimitiveToolSettings::onBrushWidthChanged(int value)
{
    takeBrushValue(value, m_brushWidth, sizeOption, &PrimitiveToolSettings::setBrushWidth);
}

void PrimitiveToolSettings::onBrushFalloffChanged(int value)
{
    takeBrushValue(value, m_brushFalloff, falloffOption, &PrimitiveToolSettings::setBrushFalloff);
}

void PrimitiveToolSettings::onBrushOffsetChanged(int value)
{
    takeBrushValue(value, m_brushOffset, offsetOption, &PrimitiveToolSettings::setBrushOffset);
}

void PrimitiveToolSettings::onBrushOpacityChanged(int value)
{
    takeBrushValue(value, m_brushOpacity, opacityOption, &PrimitiveToolSettings::setBrushOpacity);
}

void PrimitiveToolSettings::onLineWidthChanged(int value)
{
    if (value != m_lineWidth)
        setLineWidth(value);
}

void PrimitiveToolSettings::onLineStyleChanged(QString name)
{
    // The box delivers the translated text, which is looked up in the table that filled it.
    setLineStyle(keyOfName(lineStyleNames, name, DefaultLineStyle));
}

void PrimitiveToolSettings::onCapStyleChanged(QString name)
{
    setCapStyle(keyOfName(capStyleNames, name, DefaultCapStyle));
}

void PrimitiveToolSettings::onJoinStyleChanged(QString name)
{
    setJoinStyle(keyOfName(joinStyleNames, name, DefaultJoinStyle));
}

void PrimitiveToolSettings::setLineWidth(int width)
{
    m_lineWidth = width;
    updateUi();
}

void PrimitiveToolSettings::setLineStyle(Qt::PenStyle style)
{
    m_lineStyle = style;
    updateUi();
}

void PrimitiveToolSettings::setCapStyle(Qt::PenCapStyle style)
{
    m_capStyle = style;
    updateUi();
}

void PrimitiveToolSettings::setJoinStyle(Qt::PenJoinStyle style)
{
    m_joinStyle = style;
    updateUi();
}

void PrimitiveToolSettings::setIsFillable(bool fillable)
{
    m_isFillable = fillable;
    updateUi();
}

void PrimitiveToolSettings::setUsePlainColor(bool plain)
{
    m_usePlainColor = plain;
    updateUi();
}

void PrimitiveToolSettings::setBrushOpacity(int opacity)
{
    m_brushOpacity = opacity;
    updateUi();
}

void PrimitiveToolSettings::setBrushWidth(int width)
{
    m_brushWidth = width;
    updateUi();
}

void PrimitiveToolSettings::setBrushFalloff(int falloff)
{
    m_brushFalloff = falloff;
    updateUi();
}

void PrimitiveToolSettings::setBrushOffset(int offset)
{
    m_brushOffset = offset;
    updateUi();
}

void PrimitiveToolSettings::updateUi()
{
    // Setters may run before any row is enabled, since showName skips a null box.
    showName(lineStyleBox, lineStyleNames, m_lineStyle);
    showName(capStyleBox, capStyleNames, m_capStyle);
    showName(joinStyleBox, joinStyleNames, m_joinStyle);
}

QPen PrimitiveToolSettings::pen()
{
    // A default pen is black, and that colour remains when there is no colour source.
    QPen result;
    result.setWidthF(m_lineWidth);
    result.setStyle(m_lineStyle);
    result.setCapStyle(m_capStyle);
    result.setJoinStyle(m_joinStyle);
    if (globalSettings)
        result.setColor(globalSettings->foregroundColor());
    return result;
}

QBrush PrimitiveToolSettings::brush()
{
    // Whether the primitive is fillable plays no part here; a caller has to ask fillable() itself.
    // When neither branch applies, the brush built last is returned unchanged.
    if (globalSettings && m_usePlainColor) {
        QColor colour = globalSettings->backgroundColor();
        // The missing opacity is subtracted from the colour's own alpha, not multiplied into it.
        // Alpha 0.8 at opacity 50 gives 0.8 - 0.5 = 0.3; alpha 0.4 would give -0.1 and is held at
        // 0.
        const double alpha
            = qBound(0.0, colour.alphaF() - (1.0 - m_brushOpacity / 100.0), 1.0);
        colour.setAlphaF(alpha);
        currentBrush = QBrush(colour, Qt::SolidPattern);
    } else if (globalSettings && globalSettings->backgroundColor().isValid()) {
        // Built again on each request because the background colour may have changed since, and
        // nothing in this class is notified of that.
        currentBrush = createBrush();
    }
    return currentBrush;
}

QBrush PrimitiveToolSettings::createBrush() const
{
    // The brush width bounds a square that the texture is fitted into: a 64 by 32 tile at width 50
    // becomes 50 by 25.
    const QImage texture = textureBrush.textureImage().scaled(
        m_brushWidth, m_brushWidth, Qt::KeepAspectRatio, Qt::FastTransformation);
    QImage image(texture.size(), QImage::Format_ARGB32_Premultiplied);
    // A tile without a texture gives a brush of an empty picture.
    if (image.isNull())
        return QBrush(image);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(qRgba(0, 0, 0, 0));
    const QColor colour = globalSettings ? globalSettings->backgroundColor() : QColor();
    QPainter painter(&image);
    painter.setOpacity(m_brushOpacity / 100.0);
    painter.drawImage(0, 0, texture);
    if (activeBrushView && activeBrushView->type() == BrushView::AlphaMask) {
        // The tile's alpha (with the opacity already in it) keeps, the colour is the fill's.
        painter.setOpacity(1.0);
        // SourceIn paints the colour multiplied by the alpha already in the picture. A mask pixel
        // of alpha 0.8 drawn at opacity 50 holds 0.4, so an opaque background colour ends up there
        // at 0.4, and empty pixels stay empty.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    // Painting ends before the brush takes the image, so no painter is still active on the pixels
    // they share.
    painter.end();
    return QBrush(image);
}
