#pragma once

// The form of the image sequence dialog: directory and file name fields, the frame range, a rule,
// the frame and sequence progress with the render button, and the row of frame thumbnails. The
// fields and the list are placed at fixed positions; the progress block is a grid inside
// layoutWidget. Every widget bears the object name of its member, so that the dialog's slots
// connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QFormLayout;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVSaveSequence
{
public:
    QPushButton *directoryPushButton;
    QLineEdit *directoryEdit;
    QLabel *label;
    QLabel *label_2;
    QLineEdit *fileNameEdit;
    QLabel *label_4;
    QSpinBox *fromSpinBox;
    QLabel *label_5;
    QSpinBox *toSpinBox;
    QListWidget *listWidget;
    QFrame *line;
    QWidget *layoutWidget;
    QGridLayout *gridLayout;
    QHBoxLayout *horizontalLayout;
    QLabel *renderingText;
    QLabel *renderingLabel;
    QSpacerItem *horizontalSpacer;
    QFormLayout *formLayout;
    QLabel *label_3;
    QProgressBar *frameProgressBar;
    QLabel *label_6;
    QProgressBar *progressBar;
    QPushButton *renderButton;
    QSpacerItem *horizontalSpacer_2;

    // Builds the widgets on dialog (672 x 454, size grip on, "Render Image Sequence Dialog").
    // The dialog connects its slots by name afterwards.
    void setupUi(QDialog *dialog);
    // The translatable texts (context "OVSaveSequence").
    void retranslateUi(QDialog *dialog);
};
