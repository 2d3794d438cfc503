#pragma once

// What the colour balance and the hue and saturation tools have in common: a dialog of factors
// (a preview, Reset, the hidden "Switch Factor" box, one slider and spin box per factor, OK and
// Cancel) and a tool that owns the dialog and its computation thread, previews on the thread
// from a copy of the layer scaled into the preview and commits the full-size result into the main
// paint chain as one step.
//
// Everything lives on the interface thread (see adjustmentframe.h).

#include "filters/adjustmentframe.h"
#include "filters/filterpreviewwidgets.h"
#include "base/tool.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <initializer_list>
#include <utility>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
QT_END_NAMESPACE

namespace FactorAdjustment {

// A double truncated toward zero and bounded to a channel; values far outside are bounded first,
// so that the conversion to int is always defined.
int boundedChannel(double value);

// The widgets of a form of factors, each with the object name it is given.
struct FormParts
{
    QVBoxLayout **verticalLayout;
    ImagePreview **preview;
    const char *previewName;
    QHBoxLayout **horizontalLayout;
    QSpacerItem **horizontalSpacer;
    int spacerWidth;
    QPushButton **reset;
    const char *resetName;
    QCheckBox **checkBox;
    QGridLayout **gridLayout;
    QDialogButtonBox **buttonBox;
};

// One row of the grid: a label, a slider and a spin box.
struct FactorRow
{
    QLabel **label;
    const char *labelName;
    ColorSlider **slider;
    const char *sliderName;
    ColorSpinBox **spinBox;
    const char *spinBoxName;
};

// Builds the form into the dialog: the preview, Reset and "Switch Factor" in a row, the grid of
// factors (each slider and spin box kept equal, following the box and Reset), then OK and
// Cancel. The texts are the caller's (retranslateUi), then finishForm.
void buildForm(QDialog *dialog, const FormParts &parts, std::initializer_list<FactorRow> rows,
    Filters::COLOR_MODEL model);
// OK accepts and Cancel rejects the dialog; slots by name connected.
void finishForm(QDialog *dialog, QDialogButtonBox *buttonBox);

} // namespace FactorAdjustment

// The dialog of factors: it announces every change of a spin box (changedColor), Reset
// (resetPreview) and OK (signalApply, after closing).
class FactorSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // Every factor back to its default in add mode.
    virtual void setDefaultValues() = 0;
    QImage preview() const;
    // 1 when "Switch Factor" is checked, else 0.
    Filters::TYPE_CHANGE typeChangeColor() const;
    // The preview widget's rectangle (0, 0, 250, 250).
    QRect previewRect() const;

public slots:
    void setPreview(const QImage &image);

signals:
    void signalApply();
    void changedColor(double value);
    void resetPreview();

protected:
    explicit FactorSettingsDialog(QWidget *parent);

    // Shows the image in the built form's preview, announces OK, every spin box and Reset, sets
    // the colour model of the sliders and spin boxes and hides "Switch Factor".
    void bindForm(const QImage &image, ImagePreview *preview, QDialogButtonBox *buttonBox,
        QPushButton *reset, QCheckBox *checkBox, std::initializer_list<ColorSlider *> sliders,
        std::initializer_list<ColorSpinBox *> spinBoxes, Filters::COLOR_MODEL model);
    // Each slider, then its spin box, back to its default in the order given; then "Switch Factor"
    // checked (add mode).
    void resetFactors(std::initializer_list<std::pair<ColorSlider *, ColorSpinBox *>> factors);

private:
    ImagePreview *m_preview = nullptr;
    QCheckBox *m_checkBox = nullptr;
};

// The tool of a dialog of factors: listed, one action that activates it; receives the main chain
// while active.
class FactorAdjustmentTool : public CanvasTool
{
    Q_OBJECT

public:
    // Stops the computation and waits for it, then deletes the dialog and the thread.
    ~FactorAdjustmentTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return m_actions; }
    // With an image in the chain: the scaled preview, the dialog reset to its defaults and run;
    // then, always, deactivation.
    void onActivate() override;
    void setCanvas(PaintChain *chain) override { m_canvas = chain; }

    QString category() const { return QStringLiteral("Filters"); }
    // The image scaled into the dialog's preview rectangle, aspect ratio kept, fast sampling.
    QImage scaledPreview(const QImage &image) const;

public slots:
    // Restarts the preview computation with the dialog's values; the argument is not used.
    void updatePreview(double value);
    void resetPreview();

private slots:
    void slotApply();
    // A finished computation's image reaches the dialog when it is a preview (the full-size
    // result of an application is committed, not shown).
    void showComputed(const QImage &image);

protected:
    // The tool takes the dialog and the thread; the action is named actionText, the icon is the
    // style's pixmap iconKey.
    FactorAdjustmentTool(const QString &name, const QString &actionText, const QString &iconKey,
        FactorSettingsDialog *settings, AdjustmentComputation *computation, QObject *parent);

    // Starts the (stopped) computation on the image with the dialog's values.
    virtual void startComputation(const QImage &image) = 0;

    FactorSettingsDialog *m_settings;
    AdjustmentComputation *m_thread;

private:
    QImage previewSource;
    PaintChain *m_canvas = nullptr;
    QString m_name;
    QString m_iconKey;
    ActionList m_actions;
};
