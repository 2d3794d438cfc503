#pragma once

// The form of the about box: three tabs (About with the logo, name and version, copyright line and
// web-site link; Credits with the roles and who filled them; Copyright with the program's line and
// the notices of the libraries it links) over a centred OK button.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVAbout
{
public:
    QVBoxLayout *verticalLayout;
    QTabWidget *tabWidget;
    QWidget *aboutTab;
    QVBoxLayout *verticalLayout_2;
    QHBoxLayout *horizontalLayout;
    QLabel *logoLabel;
    QLabel *versionLabel;
    QLabel *label_2;
    QLabel *label_4;
    QWidget *creditsTab;
    QVBoxLayout *verticalLayout_5;
    QHBoxLayout *horizontalLayout_2;
    QGridLayout *gridLayout;
    // The credits as pairs of role and who filled it: label, label_3, label_5, label_6 .. label_20
    // in rows of two.
    QLabel *label;
    QLabel *label_3;
    QLabel *label_5;
    QLabel *label_6;
    QLabel *label_7;
    QLabel *label_8;
    QLabel *label_9;
    QLabel *label_10;
    QLabel *label_11;
    QLabel *label_12;
    QLabel *label_13;
    QLabel *label_14;
    QLabel *label_15;
    QLabel *label_16;
    QLabel *label_17;
    QLabel *label_18;
    QLabel *label_19;
    QLabel *label_20;
    QWidget *copyrightTab;
    QVBoxLayout *verticalLayout_6;
    QLabel *label_21;
    QFrame *line;
    QLabel *label_22;
    QDialogButtonBox *buttonBox;

    // Builds the widgets on dialog (401 x 431, "About Ovaldra", the About tab current) and
    // connects the button box to accept() and reject().
    void setupUi(QDialog *dialog);
    // The translatable texts (context "OVAbout"). The version label gets "Ovaldra 3D v" alone;
    // the dialog appends the version.
    void retranslateUi(QDialog *dialog);
};
