#pragma once

// The form of the scene creation dialog, top to bottom with a spacing of 12: a flat group box
// holding the template's icon (160 x 100, scaled) beside a form with the year and time-of-day
// edits, a sunken horizontal line, the note on large scenes, and the Cancel and OK buttons. Every
// widget bears the object name of its member, so that the dialog's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVSceneCreationDialog
{
public:
    QVBoxLayout *verticalLayout;
    QGroupBox *groupBox;
    QHBoxLayout *horizontalLayout;
    QLabel *imageLabel;
    QFormLayout *formLayout;
    QLabel *yearLabel;
    QLineEdit *yearEdit;
    QLabel *label_2;
    QLineEdit *timeEdit;
    QFrame *line;
    QLabel *label;
    QDialogButtonBox *buttonBox;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVSceneCreationDialog : public Ui_OVSceneCreationDialog
{ };
} // namespace Ui
