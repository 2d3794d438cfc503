#pragma once

// The settings of the raster brush tools and the brush outline cursor.
//
// BaseBrushOption is the option of the clone stamp and the eraser and the base of BrushOption,
// the brush tool's: falloff profile, falloff, opacity, size, offset, the cursor and pressure
// switches, the table of falloff shapes and the presets button, shown as one panel; the tool
// binds each sub-option to its value models by a ModelRole. It builds the stamp the tool paints
// with, owns the BrushCursor that the canvas shows while a brush tool is active, keeps its state
// at construction as the default ("Reset") and saves and loads named presets.
//
// The option owns its sub-options and its cursor; the tool owns the option and its value models.
// Stream state: the registered sub-options in order (the falloff profile's stops, falloff,
// opacity, size, offset, [angle], the three switches, the falloff shapes' cell, [the brush
// shapes' cell]; the bracketed ones only in a BrushOption). GUI thread only; nothing is locked.

#include "base/cursorbuilder.h"
#include "options/brushtemplates.h"
#include "options/gradientoption.h"
#include "options/imagesoption.h"
#include "options/option.h"
#include "options/valueoptions.h"

#include <QBrush>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QSize>
#include <QString>

class GlobalSettings;

// The numbers by which a brush option binds its sub-options to a tool's value models.
enum ModelRole {
    FalloffRole = 0,
    SizeRole = 1,
    OffsetRole = 2,
    OpacityRole = 3,
    FalloffShapeRole = 4,
    BrushShapeRole = 5,
    FalloffProfileRole = 6,
    AngleRole = 7,
};

// A table of falloff pictures: a picture table under its own name, for places that offer
// falloff shapes on their own; it adds no behaviour.
class FalloffOption : public ImagesOption
{
    Q_OBJECT

public:
    using ImagesOption::ImagesOption;
};

// The brush outline: the traced outline of the falloff shape and, inside it, the outline shrunk
// by the falloff, drawn at the brush size and view scale with a white halo. During a stroke the
// pointer is the skin's small style pixmap instead, or nothing when the cursor is hidden.
class BrushCursor : public CursorBuilder
{
    Q_OBJECT

public:
    // No QObject parent; its option deletes it.
    BrushCursor(int size, double falloff);

    // Outline, style pixmap or nothing, by the two flags (see the class comment).
    QCursor makeCursor(double scale) override;

    // Each of these ends with update() (updated()).
    void setFallofImage(const QImage &image);
    void setCursorStyleName(const QString &name);
    void setShowOnlyCursor(bool showOnlyCursor);
    void setVisible(bool visible);
    // These do not; the canvas picks them up with the next updated().
    void setSize(int size) { m_size = size; }
    void setFalloff(double falloff);

    // s, or a square of the primary screen's width when s is wider than it.
    static QSize limitedSizeByScreen(const QSize &s);

    // Traces the falloff image (nothing for a null image), then rebuilds the inner outline.
    void rebuildCursor();
    void rebuildFalloffPath();
    // The outline picture at scale; null without a falloff image, at size 0 or falloff 0. An
    // outline of 2 pixels or less across is drawn without its halo.
    QImage renderCursor(double scale);

    QString cursorStyleName() const { return m_cursorStyleName; }
    int size() const { return m_size; }
    double falloff() const { return m_falloff; }
    bool showOnlyCursor() const { return m_showOnlyCursor; }
    bool isVisible() const { return m_visible; }
    QImage falloffImage() const { return m_falloffImage; }
    QPainterPath outline() const { return m_outline; }
    QPainterPath innerOutline() const { return m_innerOutline; }

private:
    QString m_cursorStyleName;
    int m_size;
    double m_falloff;
    QImage m_styleImage;
    QImage m_falloffImage;
    bool m_showOnlyCursor = false;
    bool m_visible = true;
    QPainterPath m_outline;
    QPainterPath m_innerOutline;
};

class BaseBrushOption : public Option
{
    Q_OBJECT

public:
    // withSubOptions false registers no sub-options (BrushOption registers its own list).
    BaseBrushOption(const QString &name, QObject *parent, bool withSubOptions);
    ~BaseBrushOption() override;

    // The panel: a row of "Reset" and "Save", then one widget per sub-option.
    QWidget *makeWidget() override;

    // The stamp in the current colour (foreground or background, by the button that started the
    // stroke), its alpha the soft-edge mask.
    virtual QImage brushTemplate();
    // A size x size image, transparent, then filled with brush.
    virtual QImage prepareCanvas(QBrush brush);
    // The soft-edge mask of falloffShape at the brush size; null for a null shape.
    QImage createGradientMask(const QImage &falloffShape);

    QSize brushSize() const { return QSize(m_size.value(), m_size.value()); }
    void setSize(int size);
    void setFalloff(int falloff);
    void setOpacity(int opacity) { m_opacity.setValue(opacity); }
    void setOffset(int offset) { m_offset.setValue(offset); }
    bool pressureChangeOpacity() const { return m_pressureOpacity.value(); }
    bool pressureChangeSize() const { return m_pressureSize.value(); }

    void setGlobalSettings(GlobalSettings *settings) { m_globalSettings = settings; }
    void setUseForegroundColor(bool useForeground) { m_useForegroundColor = useForeground; }
    BrushCursor *brushCursor() const { return m_cursor; }
    // A new presets button.
    QWidget *widgetPresets() { return m_presets.makeWidget(); }

    // Binds model to the sub-option of role; roles this option does not have are ignored.
    template<typename T>
    void setModel(Model<T> *model, ModelRole role);

    // Applies a stored state (a preset) only when it reads whole in this option's own layout:
    // every entry present, no bytes left over. Values are limited to each sub-option's range.
    // False, with nothing changed, otherwise.
    bool loadState(const QByteArray &bytes);

    QByteArray defaultState() const { return m_defaultState; }

    // The sub-options' states in order (Option's layout), then the cursor follows the size,
    // falloff and falloff shape read, and is rebuilt.
    void deserialize(QDataStream *stream) override;

    // The sub-options, for tools and panels that read them.
    GradientOption *falloffProfile() { return &m_falloffProfile; }
    IntOption *falloffOption() { return &m_falloff; }
    IntOption *opacityOption() { return &m_opacity; }
    IntOption *sizeOption() { return &m_size; }
    IntOption *offsetOption() { return &m_offset; }
    BrushTemplatesOption *presetsOption() { return &m_presets; }
    ImagesOption *falloffShapes() { return &m_falloffShapes; }
    BoolOption *hideCursorOption() { return &m_hideCursor; }
    BoolOption *pressureOpacityOption() { return &m_pressureOpacity; }
    BoolOption *pressureSizeOption() { return &m_pressureSize; }

public slots:
    void restoreDefaultState();
    // Asks for a name and saves the current brush as a preset.
    void exportBrushPreset();

signals:
    // The size, the falloff or the falloff shape changed.
    void changedBrushGeometry();

protected:
    // Overridden where a subclass binds more roles.
    virtual void bindIntModel(Model<int> *model, ModelRole role);
    // Whether the state holds the angle and the brush shapes' cell.
    virtual bool hasShapeEntries() const { return false; }
    virtual void clampShapeEntries(qint32 *angle) const { Q_UNUSED(angle) }
    void storeDefaultState();
    void paintGradientMask(QImage *image);

    GradientOption m_falloffProfile;
    IntOption m_falloff;
    IntOption m_opacity;
    IntOption m_size;
    IntOption m_offset;
    BrushTemplatesOption m_presets;
    ImagesOption m_falloffShapes;
    BoolOption m_hideCursor;
    BoolOption m_pressureOpacity;
    BoolOption m_pressureSize;
    GlobalSettings *m_globalSettings = nullptr;
    BrushCursor *m_cursor;
    bool m_useForegroundColor = true;
    QByteArray m_defaultState;

private slots:
    void emitChangedShapeFalloff(QImage img);
    void emitChangedGeometry(int);
    void hideCursor(bool b);
    void loadTemplate(QString name);

private:
    void initOptions(bool withSubOptions);
    void connectSignals();
    void synchronizeCursor();

    bool m_withSubOptions;
};

template<>
inline void BaseBrushOption::setModel<int>(Model<int> *model, ModelRole role)
{
    bindIntModel(model, role);
}

template<>
inline void BaseBrushOption::setModel<QList<ColorPoint>>(
    Model<QList<ColorPoint>> *model, ModelRole role)
{
    if (model && role == FalloffProfileRole)
        model->addItem(&m_falloffProfile);
}

// The brush tool's option: adds the rotation angle and the brush shapes that mask the stamp.
class BrushOption : public BaseBrushOption
{
    Q_OBJECT

public:
    BrushOption(const QString &name, QObject *parent = nullptr);

    QImage brushTemplate() override;
    // The base canvas masked by the current brush shape scaled into size x size.
    QImage prepareCanvas(QBrush brush) override;

    int shapeAngel() const { return m_angle->value(); }

    IntOption *angleOption() const { return m_angle; }
    ImagesOption *brushShapes() const { return m_brushShapes; }

protected:
    void bindIntModel(Model<int> *model, ModelRole role) override;
    bool hasShapeEntries() const override { return true; }
    void clampShapeEntries(qint32 *angle) const override;

private:
    void initOptions();

    IntOption *m_angle;
    ImagesOption *m_brushShapes;
};
