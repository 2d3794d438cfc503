#pragma once

// The image and canvas size dialog: the user gives the document a new width and height in a unit
// (converted to pixels at the entered resolution), keeps them in the current size's proportion
// when "Resize Proportionally" is checked, applies a size template of the presets store or saves
// the entered size as a user preset, and in canvas mode picks on a 3 x 3 grid where the old
// picture sits in the new canvas. The image and canvas size tool builds one per use, fills it,
// runs it through OVUserPrompts::execDialog and reads the result back after OK.
//
// OK is refused, with a message, while a pixel side is below 1 or above the largest picture side
// a drawing can hold (so that what is made also reads back), or the resolution is below 1; the
// dialog stays open then. The form is built in code and owned by the dialog; the anchor buttons
// and their group are the dialog's children. GUI thread only.

#include "document/documentpresets.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QSpinBox;
class QToolButton;
QT_END_NAMESPACE

// The dialog's form: the widgets by their object names, laid out on one grid.
class Ui_ImageSizeToolGui
{
public:
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *cbPreset = nullptr;
    QPushButton *btnSavePresets = nullptr;
    QLabel *label_7 = nullptr;
    QComboBox *units = nullptr;
    QLabel *label_3 = nullptr;
    QSpinBox *sbWidth = nullptr;
    QLabel *lblWUnits = nullptr;
    QLabel *label_4 = nullptr;
    QSpinBox *sbHeight = nullptr;
    QLabel *lblHUnits = nullptr;
    QLabel *label_5 = nullptr;
    QSpinBox *sbResolution = nullptr;
    QLabel *label_6 = nullptr;
    QCheckBox *cbProportional = nullptr;
    QGroupBox *alignBox = nullptr;
    QGridLayout *gridLayout_5 = nullptr;
    QGridLayout *alignBoxLayout = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

class ImageSizeToolGui : public QDialog
{
    Q_OBJECT

public:
    // The largest width or height a size box takes, in its unit.
    static constexpr int MaximumBoxValue = 16384;

    // title: the window title; message: the text above the form; canvasMode: show the anchor
    // grid (the canvas command) or not (the image command).
    ImageSizeToolGui(
        const QString &title, const QString &message, bool canvasMode, QWidget *parent = nullptr);
    ~ImageSizeToolGui() override;

    // Puts the pixel size into the boxes without coupling and keeps its aspect ratio.
    void setCurrentSize(const QSize &size);
    void setCurrentResolution(int resolution);
    // The entered size in pixels, each side cut toward zero.
    QSize newSize() const;
    int newResolution() const;
    // Where a rectangle of size lies against rect, placed by the anchor (Qt's integer rectangle
    // conventions: the centre of an even side is its left or upper middle pixel).
    QRect alignRect(const QRect &rect, const QSize &size) const;
    // The anchor cell, 0 (top left) to 8 (bottom right), row by row.
    int anchor() const { return m_anchor; }

    // Refuses (with a message, the dialog kept open) sizes that cannot be made; else accepts.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void activateSizeTemplate(QString menuName);
    void resetTemplate();
    void addCustomPresets();
    void deleteCustomPresets();
    void setPresetsList();
    void onAlignControlClicked(int id);
    void on_sbWidth_valueChanged(int width);
    void on_sbHeight_valueChanged(int height);

private:
    void initAlignControls();
    void updateAlignControls();
    static QString messageStatus(DocumentPresets::Status status);

    Ui_ImageSizeToolGui *ui;
    bool m_templateApplied = false;
    double m_aspectRatio = 0.0;
    int m_anchor = 4;
    QVector<QToolButton *> m_alignButtons;
    bool m_canvasMode;
};
