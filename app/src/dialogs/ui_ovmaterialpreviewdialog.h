#pragma once

// The form of the material preview dialog: one vertical layout with the text line, the 400 x 400
// picture and the OK button box.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents. Interface
// thread only.
class Ui_OVMaterialPreviewDialog
{
public:
    QVBoxLayout *verticalLayout;
    QLabel *label_2;
    QLabel *imageLabel;
    QDialogButtonBox *buttonBox;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVMaterialPreviewDialog : public Ui_OVMaterialPreviewDialog
{ };
} // namespace Ui
