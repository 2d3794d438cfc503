#pragma once

// The form of the Wordstage panel, 514 x 505, titled "Form". From top to bottom: the row of the
// list choice ("label" "Show:", "comboBox" with "My Images" and "Examples", a spacer, the web
// account button "accountButton" and the reload button "reloadImagesButton"), the two-column tree "treeWidget" ("Image" and "Title",
// icons of 240 x 150), the status line "statusLabel", the title row ("label_2", the read-only
// "titleEdit" and "getImageButton") and the read-only "textEdit"; the actions "actionViewImage"
// and "actionDeleteImage" of the context menu. Every widget bears the object name of its
// member, so that the panel's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the panel, which owns every widget and action through Qt parents; the
// form itself only points at them. Interface thread only.
class Ui_OVWordstage
{
public:
    QAction *actionViewImage;
    QAction *actionDeleteImage;
    QVBoxLayout *verticalLayout;
    QHBoxLayout *showLayout;
    QLabel *label;
    QComboBox *comboBox;
    QSpacerItem *horizontalSpacer;
    QToolButton *accountButton;
    QToolButton *reloadImagesButton;
    QTreeWidget *treeWidget;
    QLabel *statusLabel;
    QHBoxLayout *titleLayout;
    QLabel *label_2;
    QLineEdit *titleEdit;
    QPushButton *getImageButton;
    QTextEdit *textEdit;

    void setupUi(QWidget *panel);
    // The texts in the translation context "OVWordstage".
    void retranslateUi(QWidget *panel);
};

namespace Ui {
class OVWordstage : public Ui_OVWordstage
{ };
} // namespace Ui
