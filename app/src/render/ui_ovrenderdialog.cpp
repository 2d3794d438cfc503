/*
 * Builds the widget tree of the render window in code and then fills in its texts. Construction
 * runs from the outside in: each pane is created on its splitter, gets its own layout, and is
 * filled before the next one begins. The order of the calls that add widgets decides what stands
 * left, right, above or below. The texts come last, in a separate step that relies on every widget
 * already existing.
 */
#include "ui_ovrenderdialog.h"

#include "ovrenderview.h"

#include "ltui_titlebar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

void Ui_OVRenderDialog::setupUi(QDialog *dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVRenderDialog"));
    dialog->resize(1252, 620);

    // The action is only created here, with the dialog as its parent; the form puts it into no
    // menu or toolbar.
    actionRemoveFromQueue = new QAction(dialog);
    actionRemoveFromQueue->setObjectName(QStringLiteral("actionRemoveFromQueue"));

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Reads the layout's current margins so that the bottom one can be kept while the other three
    // become 0, which lets the splitter reach the window's edges. The four variables are reused
    // for the layouts further down.
    verticalLayout->getContentsMargins(&left, &top, &right, &bottom);
    verticalLayout->setContentsMargins(0, 0, 0, bottom);

    splitter = new QSplitter(dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    // This policy is used again for the history tree below, so a change here affects both.
    QSizePolicy splitterPolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    splitter->setSizePolicy(splitterPolicy);
    splitter->setOrientation(Qt::Horizontal);

    renderWidget = new QWidget(splitter);
    renderWidget->setObjectName(QStringLiteral("renderWidget"));
    verticalLayout_2 = new QVBoxLayout(renderWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // Without margins the title bar and the render view fill the pane to its edges; the labels get
    // their distance from the grid's own margins instead.
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    renderTitleBar = new LTTitleBar(renderWidget);
    renderTitleBar->setObjectName(QStringLiteral("renderTitleBar"));
    // A width of 0 sets no lower limit, so only the height is held at 30 or more. The history's
    // title bar uses the same value, which keeps the two panes alike.
    renderTitleBar->setMinimumSize(QSize(0, 30));
    verticalLayout_2->addWidget(renderTitleBar);

    renderView = new OVRenderView(renderWidget);
    renderView->setObjectName(QStringLiteral("renderView"));
    renderView->setSizePolicy(
        QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding));
    verticalLayout_2->addWidget(renderView);

    // Created without a parent: addLayout below hands it to the pane's layout. Its labels and bars
    // therefore name renderWidget as their parent themselves.
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Overwrites all four variables, so the bottom margin kept here is the grid's own and not that
    // of the dialog's layout.
    gridLayout->getContentsMargins(&left, &top, &right, &bottom);
    gridLayout->setContentsMargins(12, 2, 12, bottom);
    lastFrameRenderTimeLabel = new QLabel(renderWidget);
    lastFrameRenderTimeLabel->setObjectName(QStringLiteral("lastFrameRenderTimeLabel"));
    // The cells, not the order of these calls, decide the positions. Row 0 holds the frame range
    // and the current frame, row 1 the last frame's time and the last frame rendered, row 2 the
    // elapsed and the remaining time, and row 3 the frame and the sequence progress bars.
    gridLayout->addWidget(lastFrameRenderTimeLabel, 1, 0);
    lastFrameRenderedLabel = new QLabel(renderWidget);
    lastFrameRenderedLabel->setObjectName(QStringLiteral("lastFrameRenderedLabel"));
    gridLayout->addWidget(lastFrameRenderedLabel, 1, 1);
    frameProgressBar = new QProgressBar(renderWidget);
    frameProgressBar->setObjectName(QStringLiteral("frameProgressBar"));
    gridLayout->addWidget(frameProgressBar, 3, 0);
    sequenceProgressBar = new QProgressBar(renderWidget);
    sequenceProgressBar->setObjectName(QStringLiteral("sequenceProgressBar"));
    gridLayout->addWidget(sequenceProgressBar, 3, 1);
    currentFrameLabel = new QLabel(renderWidget);
    currentFrameLabel->setObjectName(QStringLiteral("currentFrameLabel"));
    gridLayout->addWidget(currentFrameLabel, 0, 1);
    frameRangeLabel = new QLabel(renderWidget);
    frameRangeLabel->setObjectName(QStringLiteral("frameRangeLabel"));
    gridLayout->addWidget(frameRangeLabel, 0, 0);
    elapsedTimeLabel = new QLabel(renderWidget);
    elapsedTimeLabel->setObjectName(QStringLiteral("elapsedTimeLabel"));
    gridLayout->addWidget(elapsedTimeLabel, 2, 0);
    sequenceTimeRemainingLabel = new QLabel(renderWidget);
    sequenceTimeRemainingLabel->setObjectName(QStringLiteral("sequenceTimeRemainingLabel"));
    gridLayout->addWidget(sequenceTimeRemainingLabel, 2, 1);
    verticalLayout_2->addLayout(gridLayout);
    // Added before the second pane, which puts the render view on the left of the horizontal
    // splitter.
    splitter->addWidget(renderWidget);

    widget = new QWidget(splitter);
    widget->setObjectName(QStringLiteral("widget"));
    verticalLayout_3 = new QVBoxLayout(widget);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    // With neither spacing nor margins, the title bar sits directly on top of the history.
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    historyTitleBar = new LTTitleBar(widget);
    historyTitleBar->setObjectName(QStringLiteral("historyTitleBar"));
    historyTitleBar->setMinimumSize(QSize(0, 30));
    verticalLayout_3->addWidget(historyTitleBar);

    historySplitter = new QSplitter(widget);
    historySplitter->setObjectName(QStringLiteral("historySplitter"));
    historySplitter->setOrientation(Qt::Vertical);
    treeWidget = new QTreeWidget(historySplitter);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setSizePolicy(splitterPolicy);
    // The rows are a flat list, so no space is kept for expand arrows at the top level. The queue
    // below is set the same way.
    treeWidget->setRootIsDecorated(false);
    historySplitter->addWidget(treeWidget);

    // A plain container for the queue's tree, so that the splitter's lower half has a layout of
    // its own to which further widgets could be added.
    widget_2 = new QWidget(historySplitter);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    verticalLayout_4 = new QVBoxLayout(widget_2);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    bgRendererTreeWidget = new QTreeWidget(widget_2);
    bgRendererTreeWidget->setObjectName(QStringLiteral("bgRendererTreeWidget"));
    bgRendererTreeWidget->setRootIsDecorated(false);
    bgRendererTreeWidget->header()->setVisible(true);
    verticalLayout_4->addWidget(bgRendererTreeWidget);
    historySplitter->addWidget(widget_2);
    verticalLayout_3->addWidget(historySplitter);
    splitter->addWidget(widget);
    verticalLayout->addWidget(splitter);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Here the top margin is kept as well as the bottom one, while the sides get the same 12 as
    // the label grid, so that the status line is aligned with the labels above.
    horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
    horizontalLayout->setContentsMargins(12, top, 12, bottom);
    statusLabel = new QLabel(dialog);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    horizontalLayout->addWidget(statusLabel);
    // The spacer takes up all spare width between the status text and the button, which keeps the
    // button at the right edge. The 40 x 20 is only its preferred size.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    closeButton = new QPushButton(dialog);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFlat(false);
    horizontalLayout->addWidget(closeButton);
    verticalLayout->addLayout(horizontalLayout);

    // Has to stay last, because retranslateUi uses the header items, labels and button created
    // above without testing them.
    retranslateUi(dialog);
}

// Besides setting texts it empties the job labels and the status line. A later call, for example
// after a change of language, therefore wipes what they show until the window fills them again.
void Ui_OVRenderDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("OVRenderDialog", "Render Dialog"));
    actionRemoveFromQueue->setText(
        QCoreApplication::translate("OVRenderDialog", "Remove from Queue"));
    treeWidget->headerItem()->setText(
        0, QCoreApplication::translate("OVRenderDialog", "Render History"));
    // The queue's header is not translated.
    bgRendererTreeWidget->headerItem()->setText(0, QStringLiteral("Render Queue"));
    lastFrameRenderTimeLabel->clear();
    lastFrameRenderedLabel->clear();
    currentFrameLabel->clear();
    frameRangeLabel->clear();
    elapsedTimeLabel->clear();
    sequenceTimeRemainingLabel->clear();
    statusLabel->clear();
    closeButton->setText(QCoreApplication::translate("OVRenderDialog", "Close Window"));
}
