#pragma once

// A settings panel for stroking and filling primitives: line width, line style, cap and join,
// a "Fillable" switch, a plain-colour switch and a fill brush (size, falloff, offset, opacity
// and a texture tile of the skin's brush folders), from which it builds a pen and a fill brush.
// No tool of the editor shows it yet: the primitive tools commit plain vector data. Rows exist
// once enabled; the widget pointers stay null until then and nothing touches them meanwhile.
//
// The panel owns its rows, its options and its tiles (Qt children and members); the colour
// source is the editor's. Falloff and offset are kept in step with their editors and reach no
// brush. GUI thread only.

#include "brush/brushview.h"
#include "options/toolwidget.h"
#include "options/valueoptions.h"

#include <QBrush>
#include <QMap>
#include <QPen>
#include <QString>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QFormLayout;
QT_END_NAMESPACE

class GlobalSettings;
class TableWidget;

class PrimitiveToolSettings : public ToolWidget
{
    Q_OBJECT

public:
    // The rows enableOption adds.
    enum Settings {
        LineWidth = 0,
        LineStyle = 1,
        CapStyle = 2,
        JoinStyle = 3,
        BrushSettings = 4,
        IsFillable = 5,
    };

    static const double DefaultLineWidth;
    static const Qt::PenStyle DefaultLineStyle;
    static const Qt::PenCapStyle DefaultCapStyle;
    static const Qt::PenJoinStyle DefaultJoinStyle;

    explicit PrimitiveToolSettings(QWidget *parent = nullptr);

    // The source of the foreground (pen) and background (fill) colours; not owned.
    void setGlobalSettings(GlobalSettings *settings) { globalSettings = settings; }

    // Adds the setting's row with the label, or its default label when the label is empty;
    // values above 5 add nothing.
    void enableOption(PrimitiveToolSettings::Settings setting, const QString &label);
    void enableLineWidthOption(const QString &label);
    void enableLineStyleOption(const QString &label);
    void enableCapStyleOption(const QString &label);
    void enableJoinStyleOption(const QString &label);
    // The brush rows: "Plain color", "Size", "Falloff", "Offset", "Opacity", the texture tabs.
    void enableBrushSettingsOption(const QString &label);
    // The "Fillable" box, then the brush rows.
    void enableIsFillableOption(const QString &label);
    // A spanning row for an empty label, a labelled one otherwise.
    void addOption(QWidget *widget, const QString &label);

    double lineWidth() const { return m_lineWidth; }
    Qt::PenStyle lineStyle() const { return m_lineStyle; }
    Qt::PenCapStyle capStyle() const { return m_capStyle; }
    Qt::PenJoinStyle joinStyle() const { return m_joinStyle; }
    bool fillable() const { return m_isFillable; }
    bool plainColor() const { return m_usePlainColor; }
    int brushOpacity() const { return m_brushOpacity; }
    int brushWidth() const { return m_brushWidth; }
    int brushFalloff() const { return m_brushFalloff; }
    int brushOffset() const { return m_brushOffset; }

    // Each stores the value unchecked, then brings the style boxes in line.
    void setLineWidth(int width);
    void setLineStyle(Qt::PenStyle style);
    void setCapStyle(Qt::PenCapStyle style);
    void setJoinStyle(Qt::PenJoinStyle style);
    void setIsFillable(bool fillable);
    void setUsePlainColor(bool plain);
    void setBrushOpacity(int opacity);
    void setBrushWidth(int width);
    void setBrushFalloff(int falloff);
    void setBrushOffset(int offset);

    // The pen of the width, style, cap and join, in the foreground colour when there is a
    // colour source.
    QPen pen();
    // The fill: the background colour at the opacity (plain), or the texture brush.
    QBrush brush();
    // The selected tile's texture scaled to the brush size at the opacity; a shape tile takes
    // the background colour.
    QBrush createBrush() const;
    // Fills the table with a tile per "*.png" and "*.bmp" file of folder, in the folder's order.
    void loadImages(const QString &folder, BrushView::Type type, TableWidget *table);
    // The style boxes show the names of the current values.
    void updateUi();

    // The widgets of the rows, null until enabled.
    QComboBox *lineStyleCombo() const { return lineStyleBox; }
    QComboBox *capStyleCombo() const { return capStyleBox; }
    QComboBox *joinStyleCombo() const { return joinStyleBox; }
    QCheckBox *fillableCheck() const { return fillableBox; }
    QCheckBox *plainColorCheck() const { return plainColorBox; }
    QWidget *textures() const { return texturePanel; }
    TableWidget *shapeTiles() const { return shapesTable; }
    TableWidget *imageTiles() const { return imagesTable; }
    IntOption *opacityEditor() { return &opacityOption; }
    IntOption *sizeEditor() { return &sizeOption; }
    IntOption *falloffEditor() { return &falloffOption; }
    IntOption *offsetEditor() { return &offsetOption; }
    IntOption *lineWidthEditor() { return &lineWidthOption; }
    QFormLayout *rows() const { return form; }

private slots:
    void onLineWidthChanged(int value);
    void onLineStyleChanged(QString name);
    void onCapStyleChanged(QString name);
    void onJoinStyleChanged(QString name);
    void onIsFillableChanged(bool flag);
    void onUsePlainColorChanged(bool flag);
    void onBrushOpacityChanged(int value);
    void onBrushWidthChanged(int value);
    void onBrushFalloffChanged(int value);
    void onBrushOffsetChanged(int value);
    void onBrushTextureChanged(QBrush texture);

private:
    QComboBox *makeStyleBox(const QStringList &names);
    void enableBrushOptions(bool enabled);
    // One brush value: stored and the brush rebuilt when it changed; the editor kept in step.
    void takeBrushValue(int value, int &field, IntOption &option,
        void (PrimitiveToolSettings::*setter)(int));

    GlobalSettings *globalSettings = nullptr;
    int m_lineWidth = 1;
    Qt::PenStyle m_lineStyle = Qt::SolidLine;
    Qt::PenCapStyle m_capStyle = Qt::SquareCap;
    Qt::PenJoinStyle m_joinStyle = Qt::MiterJoin;
    bool m_isFillable = false;
    bool m_usePlainColor = true;
    int m_brushOpacity = 100;
    int m_brushWidth = 50;
    int m_brushFalloff = 1;
    int m_brushOffset = 1;
    QBrush textureBrush;
    QBrush currentBrush;
    QMap<Qt::PenStyle, QString> lineStyleNames;
    QMap<Qt::PenCapStyle, QString> capStyleNames;
    QMap<Qt::PenJoinStyle, QString> joinStyleNames;
    QFormLayout *form = nullptr;
    IntOption lineWidthOption;
    QComboBox *lineStyleBox = nullptr;
    QComboBox *capStyleBox = nullptr;
    QComboBox *joinStyleBox = nullptr;
    QCheckBox *fillableBox = nullptr;
    QCheckBox *plainColorBox = nullptr;
    IntOption opacityOption;
    IntOption sizeOption;
    IntOption falloffOption;
    IntOption offsetOption;
    QWidget *texturePanel = nullptr;
    TableWidget *shapesTable = nullptr;
    TableWidget *imagesTable = nullptr;
    BrushView *activeBrushView = nullptr;
};
