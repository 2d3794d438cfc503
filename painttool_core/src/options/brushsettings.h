#pragma once

// The brush tools' settings button and its pop-up panel.
//
// Each brush tool (brush, eraser, clone stamp) puts one ToolButton among its tool-bar widgets. A
// click opens the BrushSettings panel right under the button: size, opacity, falloff and angle
// sliders, two preview buttons (the falloff outline and the brush shape under the falloff) and,
// behind them, the galleries of falloff and brush shapes and the falloff's colour stops. The
// panel owns its own options and shares their values with the tool only through the value
// models the tool binds by ModelRole; it shows exactly the controls of the roles bound.
//
// The button owns its panel (a child window). The tool owns the button until a host places it.
// GUI thread only; nothing is locked.

#include "options/brushoption.h"
#include "options/gradientoption.h"
#include "options/imagesoption.h"
#include "options/option.h"
#include "options/valueoptions.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
QT_END_NAMESPACE

// The panel's form, built in code with the object names the panel's parts are found by.
class Ui_BrushSettings
{
public:
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QHBoxLayout *Container = nullptr;
    QVBoxLayout *MainLayout = nullptr;
    QHBoxLayout *ButtonLayout = nullptr;
    QPushButton *btnFalloff = nullptr;
    QPushButton *btnShape = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QVBoxLayout *SFLayout = nullptr;
    QVBoxLayout *ShapeLayout = nullptr;
    QVBoxLayout *FalloffLayout = nullptr;

    // Names the panel "BrushSettings", sizes it 240 x 288 (at least 240 wide) and builds the
    // layouts and the two 100 x 100 preview buttons.
    void setupUi(QWidget *BrushSettings);
    void retranslateUi(QWidget *BrushSettings);
};

class BrushSettings : public QWidget
{
    Q_OBJECT

public:
    explicit BrushSettings(QWidget *parent = nullptr);
    ~BrushSettings() override;

    // Binds the model to the option of the role and shows that option's controls: 0 falloff,
    // 1 size, 3 opacity, 7 angle (slider and label), 4 the falloff shapes (the falloff button),
    // 5 the brush shapes (the shape button). Any other role does nothing.
    void setModel(Model<int> *model, ModelRole role);
    // Role 6 binds the colour stops of the falloff; any other role does nothing.
    void setModel(Model<QList<ColorPoint>> *model, ModelRole role);

    bool isCollapsed() const { return m_collapsed; }
    Ui_BrushSettings *form() const { return m_ui; }
    IntOption *sizeOption() { return &m_size; }
    IntOption *falloffOption() { return &m_falloff; }
    IntOption *opacityOption() { return &m_opacity; }
    IntOption *angleOption() { return &m_angle; }
    ImagesOption *falloffShapes() { return &m_falloffShapes; }
    ImagesOption *brushShapes() { return &m_brushShapes; }
    GradientOption *gradientOption() { return &m_gradient; }
    BrushCursor *previewCursor() { return &m_previewCursor; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QLabel *opacityLabel() const { return m_opacityLabel; }
    QLabel *falloffLabel() const { return m_falloffLabel; }
    QLabel *angleLabel() const { return m_angleLabel; }
    QWidget *sizeWidget() const { return m_sizeWidget; }
    QWidget *opacityWidget() const { return m_opacityWidget; }
    QWidget *falloffWidget() const { return m_falloffWidget; }
    QWidget *angleWidget() const { return m_angleWidget; }
    QWidget *gradientWidget() const { return m_gradientWidget; }
    QWidget *falloffShapesView() const { return m_falloffShapesView; }
    QWidget *brushShapesView() const { return m_brushShapesView; }

public slots:
    // Announces the new state (changeVisible) first, then shows or hides the panel.
    void setVisible(bool visible) override;
    // The falloff button's icon: the preview cursor at scale 1.0 with the current falloff and
    // falloff shape.
    void redrawFalloff();
    // The shape button's icon: a 90-pixel falloff mask cut to the brush shape and turned by the
    // angle. Kept as it is without a falloff shape, with a falloff outside 1..100 or with fewer
    // than two colour stops.
    void redrawShape();

signals:
    void changeVisible(bool visible);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Hides the galleries and halves the width again (the minimum keeps 240).
    void hideEvent(QHideEvent *event) override;

private slots:
    void onBtnShowShapeClicked();
    void onBtnShowFalloffClicked();
    void changeFalloffIndex(int);
    void changeShapeAngel(int);

private:
    // The first click on either preview button doubles the width, keeping the left edge.
    void widenOnce();

    Ui_BrushSettings *m_ui;
    IntOption m_size;
    IntOption m_falloff;
    IntOption m_opacity;
    BrushCursor m_previewCursor;
    IntOption m_angle;
    ImagesOption m_falloffShapes;
    GradientOption m_gradient;
    ImagesOption m_brushShapes;
    bool m_collapsed = true;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QLabel *m_falloffLabel = nullptr;
    QLabel *m_angleLabel = nullptr;
    QWidget *m_sizeWidget = nullptr;
    QWidget *m_opacityWidget = nullptr;
    QWidget *m_falloffWidget = nullptr;
    QWidget *m_angleWidget = nullptr;
    QWidget *m_gradientWidget = nullptr;
    QWidget *m_falloffShapesView = nullptr;
    QWidget *m_brushShapesView = nullptr;
};

// The tool-bar button of a brush tool: the tool's icon (or its text), dark with three edges
// while its panel is open. A click opens the panel with its top-left corner at the button's
// bottom-left corner, or closes it.
class ToolButton : public QWidget
{
    Q_OBJECT

public:
    // Starts hidden, fixed size policy.
    explicit ToolButton(QWidget *parent = nullptr);

    void setModel(Model<int> *model, ModelRole role) { m_panel->setModel(model, role); }
    void setModel(Model<QList<ColorPoint>> *model, ModelRole role)
    {
        m_panel->setModel(model, role);
    }
    // Both previews of the panel, falloff first.
    void updateDialog();

    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon);
    QString text() const { return m_text; }
    void setText(const QString &text);
    BrushSettings *panel() const { return m_panel; }

    // 60 x 35.
    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void dialogChangeVisible(bool visible);

private:
    BrushSettings *m_panel;
    QImage m_icon;
    QString m_text;
};
