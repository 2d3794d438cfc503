/*
 * Builds the debug window's widget tree in code and fills in its texts in a second step. setupUi
 * creates and nests the widgets first, then calls retranslateUi, which dereferences them and so
 * must not run earlier. Connecting slots by name comes last, when the object names are in place.
 * retranslateUi only replaces texts, so it can be called again after a language change.
 */
#include "ui_ovdebugwindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

void Ui_OVDebugWindow::setupUi(QWidget *window)
{
    // A name the caller has already given the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("OVDebugWindow"));
    window->resize(944, 535);

    // Passing the window installs the layout on it, so the window must not have a layout yet.
    verticalLayout_2 = new QVBoxLayout(window);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    splitter = new QSplitter(window);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Vertical);

    controlsWidget = new QWidget(splitter);
    controlsWidget->setObjectName(QStringLiteral("controlsWidget"));
    controlsLayout = new QVBoxLayout(controlsWidget);
    controlsLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // setContentsMargins takes all four sides at once, so the current right and bottom values are
    // read first and handed back; only left and top become 5.
    const QMargins usual = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(5, 5, usual.right(), usual.bottom());
    refreshButton = new QPushButton(controlsWidget);
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    horizontalLayout->addWidget(refreshButton);
    // The expanding spacer takes the spare width and keeps the button at the left.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    controlsLayout->addLayout(horizontalLayout);

    tabWidget = new QTabWidget(controlsWidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // Pages are created without a parent; addTab gives them to the tab widget, which then owns
    // them.
    nodeGraphTab = new QWidget();
    nodeGraphTab->setObjectName(QStringLiteral("nodeGraphTab"));
    nodeGraphLayout = new QVBoxLayout(nodeGraphTab);
    nodeGraphLayout->setContentsMargins(0, 0, 0, 0);
    nodeGraphTreeWidget = new QTreeWidget(nodeGraphTab);
    nodeGraphTreeWidget->setObjectName(QStringLiteral("nodeGraphTreeWidget"));
    nodeGraphTreeWidget->setColumnCount(3);
    nodeGraphTreeWidget->header()->setDefaultSectionSize(200);
    nodeGraphLayout->addWidget(nodeGraphTreeWidget);
    // The title stays empty until retranslateUi sets it.
    tabWidget->addTab(nodeGraphTab, QString());
    nodeListTab = new QWidget();
    nodeListTab->setObjectName(QStringLiteral("nodeListTab"));
    nodeListLayout = new QVBoxLayout(nodeListTab);
    availableNodesListWidget = new QListWidget(nodeListTab);
    availableNodesListWidget->setObjectName(QStringLiteral("availableNodesListWidget"));
    nodeListLayout->addWidget(availableNodesListWidget);
    tabWidget->addTab(nodeListTab, QString());
    controlsLayout->addWidget(tabWidget);
    // Splitter order decides what is on top: this widget gets index 0 and the text edit, added
    // later, index 1.
    splitter->addWidget(controlsWidget);

    textEdit = new QTextEdit(splitter);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setAcceptRichText(true);
    splitter->addWidget(textEdit);

    verticalLayout_2->addWidget(splitter);

    retranslateUi(window);
    tabWidget->setCurrentIndex(0);
    // Finds child widgets by object name and connects the window's slots called
    // on_<object>_<signal>, so renaming an object silently drops its connection.
    QMetaObject::connectSlotsByName(window);
}

void Ui_OVDebugWindow::retranslateUi(QWidget *window)
{
    // The form is no QObject and has no tr() of its own, hence the explicit context.
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVDebugWindow", text); };
    window->setWindowTitle(tr("Form"));
    refreshButton->setText(tr("Refresh"));
    // Looking the tab up by its page keeps the titles right even if the tabs are reordered.
    tabWidget->setTabText(tabWidget->indexOf(nodeGraphTab), tr("NodeGraph Hierarchy"));
    tabWidget->setTabText(tabWidget->indexOf(nodeListTab), tr("Available Nodes"));
    QTreeWidgetItem *header = nodeGraphTreeWidget->headerItem();
    header->setText(0, tr("Node"));
    header->setText(1, tr("Address"));
    header->setText(2, tr("UID"));
}
