/*
 * Assembles the object preview dialog: a splitter with the tree on one side and the tabs on the
 * other, above a row for status and buttons. setupUi works from the outer containers inwards,
 * leaving tab titles and column headers blank until retranslateUi fills them. Slots are bound by
 * object name at the very end, so signals emitted while the form is being built reach none of
 * them.
 */
#include "ui_ovobjectpreviewdialog.h"

#include "ovrenderview.h"

#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

void Ui_OVObjectPreviewDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVObjectPreviewDialog"));
    dialog->resize(1121, 608);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    splitter = new QSplitter(dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    QSizePolicy splitterPolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    splitter->setSizePolicy(splitterPolicy);
    splitter->setOrientation(Qt::Horizontal);

    // A widget created with the splitter as parent already joins it. The later addWidget calls
    // move an existing child to the end instead of adding it twice, which fixes the order:
    // widget_2 at index 0, tabWidget at index 1.
    widget_2 = new QWidget(splitter);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    treeLayout = new QVBoxLayout(widget_2);
    treeLayout->setObjectName(QStringLiteral("treeLayout"));
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeWidget = new QTreeWidget(widget_2);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(3);
    treeLayout->addWidget(treeWidget);
    splitter->addWidget(widget_2);

    tabWidget = new QTabWidget(splitter);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // No parent is given here, since addTab takes the page over and reparents it into the tab
    // widget.
    previewTab = new QWidget();
    previewTab->setObjectName(QStringLiteral("previewTab"));
    previewLayout = new QVBoxLayout(previewTab);
    previewLayout->setObjectName(QStringLiteral("previewLayout"));
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewWidget = new QWidget(previewTab);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    previewLayout->addWidget(previewWidget);
    tabWidget->addTab(previewTab, QString());

    renderTab = new QWidget();
    renderTab->setObjectName(QStringLiteral("renderTab"));
    renderLayout = new QVBoxLayout(renderTab);
    renderLayout->setObjectName(QStringLiteral("renderLayout"));
    // With no spacing or margins the title bar sits directly on the render view and both reach the
    // edges of the tab.
    renderLayout->setSpacing(0);
    renderLayout->setContentsMargins(0, 0, 0, 0);
    renderTitleBar = new LTTitleBar(renderTab);
    renderTitleBar->setObjectName(QStringLiteral("renderTitleBar"));
    renderTitleBar->setMinimumSize(QSize(0, 30));
    renderLayout->addWidget(renderTitleBar);
    renderView = new OVRenderView(renderTab);
    renderView->setObjectName(QStringLiteral("renderView"));
    // The Expanding vertical policy lets the view claim the tab's spare height.
    renderView->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding));
    renderLayout->addWidget(renderView);
    tabWidget->addTab(renderTab, QString());
    splitter->addWidget(tabWidget);
    verticalLayout->addWidget(splitter);

    bottomLayout = new QHBoxLayout();
    bottomLayout->setObjectName(QStringLiteral("bottomLayout"));
    statusLabel = new QLabel(dialog);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    bottomLayout->addWidget(statusLabel);
    statusProgressBar = new QProgressBar(dialog);
    statusProgressBar->setObjectName(QStringLiteral("statusProgressBar"));
    bottomLayout->addWidget(statusProgressBar);
    // Pushes the two buttons to the right edge, even while the progress bar, which also expands
    // sideways, is hidden.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    bottomLayout->addItem(horizontalSpacer);
    storeButton = new QPushButton(dialog);
    storeButton->setObjectName(QStringLiteral("storeButton"));
    bottomLayout->addWidget(storeButton);
    closeButton = new QPushButton(dialog);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    bottomLayout->addWidget(closeButton);
    verticalLayout->addLayout(bottomLayout);

    retranslateUi(dialog);
    tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVObjectPreviewDialog::retranslateUi(QDialog *dialog)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVObjectPreviewDialog", text);
    };
    dialog->setWindowTitle(tr("Object Preview"));
    // The three header indexes match the column count set in setupUi; change them together.
    QTreeWidgetItem *header = treeWidget->headerItem();
    header->setText(0, tr("Visible"));
    header->setText(1, tr("Adjective"));
    header->setText(2, tr("Value"));
    // Looking the index up by page keeps each title with its tab if the tabs are reordered.
    tabWidget->setTabText(tabWidget->indexOf(previewTab), tr("Preview"));
    tabWidget->setTabText(tabWidget->indexOf(renderTab), tr("Quick Render"));
    // Clears the status text too, so a message on display is lost when the texts are translated
    // again.
    statusLabel->setText(QString());
    storeButton->setText(tr("Store as Defaults"));
    closeButton->setText(tr("Close"));
}
