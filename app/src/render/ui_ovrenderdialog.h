#pragma once

// The form of the render window: the render view with its title bar and job labels on the left,
// the render history over the render queue on the right, the status line and the close button
// along the bottom. Every widget and layout bears the object name of its member, so that the
// window's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QAction;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QSplitter;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class OVRenderView;

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVRenderDialog
{
public:
    QAction *actionRemoveFromQueue;
    QVBoxLayout *verticalLayout;
    QSplitter *splitter;
    QWidget *renderWidget;
    QVBoxLayout *verticalLayout_2;
    LTTitleBar *renderTitleBar;
    OVRenderView *renderView;
    QGridLayout *gridLayout;
    QLabel *lastFrameRenderTimeLabel;
    QLabel *lastFrameRenderedLabel;
    QProgressBar *frameProgressBar;
    QProgressBar *sequenceProgressBar;
    QLabel *currentFrameLabel;
    QLabel *frameRangeLabel;
    QLabel *elapsedTimeLabel;
    QLabel *sequenceTimeRemainingLabel;
    QWidget *widget;
    QVBoxLayout *verticalLayout_3;
    LTTitleBar *historyTitleBar;
    QSplitter *historySplitter;
    QTreeWidget *treeWidget;
    QWidget *widget_2;
    QVBoxLayout *verticalLayout_4;
    QTreeWidget *bgRendererTreeWidget;
    QHBoxLayout *horizontalLayout;
    QLabel *statusLabel;
    QSpacerItem *horizontalSpacer;
    QPushButton *closeButton;

    // Builds the widgets on dialog (1252 x 620, "Render Dialog"). The window connects its
    // slots by name afterwards.
    void setupUi(QDialog *dialog);
    // The translatable texts.
    void retranslateUi(QDialog *dialog);
};
