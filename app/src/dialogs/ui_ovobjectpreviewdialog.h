#pragma once

// The form of the object preview dialog: the adjective rows on the left of a splitter, the
// "Preview" and "Quick Render" tabs on the right (the 3D view goes into previewWidget, the render
// tab holds its title bar over the render view), and a bottom row with the status text, the
// progress bar, "Store as Defaults" and "Close". Every widget bears the object name of its
// member, so that the dialog's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class OVRenderView;

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVObjectPreviewDialog
{
public:
    QVBoxLayout *verticalLayout;
    QSplitter *splitter;
    QWidget *widget_2;
    QVBoxLayout *treeLayout;
    QTreeWidget *treeWidget;
    QTabWidget *tabWidget;
    QWidget *previewTab;
    QVBoxLayout *previewLayout;
    QWidget *previewWidget;
    QWidget *renderTab;
    QVBoxLayout *renderLayout;
    LTTitleBar *renderTitleBar;
    OVRenderView *renderView;
    QHBoxLayout *bottomLayout;
    QLabel *statusLabel;
    QProgressBar *statusProgressBar;
    QSpacerItem *horizontalSpacer;
    QPushButton *storeButton;
    QPushButton *closeButton;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVObjectPreviewDialog : public Ui_OVObjectPreviewDialog
{ };
} // namespace Ui
