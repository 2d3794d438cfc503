#pragma once

// The form of the template icon editor: on the left the label over the camera view container and
// the icon text row; on the right the camera fields (position, view angle, looks-at point, up
// direction), the quality row, the 180 x 120 preview and the store button. Every object bears
// the object name of its member, so that the editor's handlers connect by name; the form has no
// behaviour of its own.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the editor, which owns every widget through Qt parents; the record
// only points at them. Interface thread only.
class Ui_OVTemplateIconEdit
{
public:
    QHBoxLayout *editorLayout;
    QVBoxLayout *viewColumn;
    QLabel *iconCameraViewLabel;
    QWidget *iconCameraWidget;
    QHBoxLayout *textRow;
    QLabel *iconTextLabel;
    QLineEdit *iconLineEdit;
    QVBoxLayout *settingsColumn;
    QLabel *positionLabel;
    QHBoxLayout *positionRow;
    QLineEdit *iconPosXBox;
    QLineEdit *iconPosYBox;
    QLineEdit *iconPosZBox;
    QHBoxLayout *viewAngleRow;
    QLabel *viewAngleLabel;
    QDoubleSpinBox *iconViewAngleBox;
    QLabel *looksAtLabel;
    QHBoxLayout *looksAtRow;
    QLineEdit *iconLooksAtXBox;
    QLineEdit *iconLooksAtYBox;
    QLineEdit *iconLooksAtZBox;
    QLabel *upDirectionLabel;
    QHBoxLayout *upDirectionRow;
    QLineEdit *iconUpDirectionXBox;
    QLineEdit *iconUpDirectionYBox;
    QLineEdit *iconUpDirectionZBox;
    QHBoxLayout *qualityRow;
    QLabel *qualityLabel;
    QComboBox *iconQualityComboBox;
    QLabel *iconPreviewLabel;
    QPushButton *storeIconSettingsButton;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

namespace Ui {
class OVTemplateIconEdit : public Ui_OVTemplateIconEdit
{ };
} // namespace Ui
