/*
 * Nests the dock's content and names its tabs: a stacked widget holds one page, the page holds a
 * tab widget, and the tab widget holds the node tabs and the custom browser. Pages are created
 * without a parent and pass to their container when added. Tabs start with empty titles, which
 * retranslateUi fills in, so it can run only after setupUi has created both tabs.
 */
#include "ui_ovnodegrapheditordock.h"

#include "ovcustombrowser.h"
#include "ovnodedocktabwidget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

void Ui_OVNodeGraphEditorDock::setupUi(QWidget *dock)
{
    if (dock->objectName().isEmpty())
        dock->setObjectName(QStringLiteral("OVNodeGraphEditorDock"));
    dock->resize(653, 458);

    verticalLayout_3 = new QVBoxLayout(dock);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    stackedWidget = new QStackedWidget(dock);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));

    // Owned by nobody until stackedWidget->addWidget below takes it over.
    nodePage = new QWidget();
    nodePage->setObjectName(QStringLiteral("nodePage"));
    verticalLayout = new QVBoxLayout(nodePage);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    tabWidget = new QTabWidget(nodePage);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    nodesTab = new QWidget();
    nodesTab->setObjectName(QStringLiteral("nodesTab"));
    verticalLayout_2 = new QVBoxLayout(nodesTab);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    nodeDockTabWidget = new OVNodeDockTabWidget(nodesTab);
    nodeDockTabWidget->setObjectName(QStringLiteral("nodeDockTabWidget"));
    verticalLayout_2->addWidget(nodeDockTabWidget);
    // The empty title is a placeholder; keeping the texts in retranslateUi lets a language change
    // set them again without rebuilding the tabs.
    tabWidget->addTab(nodesTab, QString());

    customTab = new OVCustomBrowser();
    customTab->setObjectName(QStringLiteral("customTab"));
    tabWidget->addTab(customTab, QString());

    verticalLayout->addWidget(tabWidget);
    stackedWidget->addWidget(nodePage);
    verticalLayout_3->addWidget(stackedWidget);

    retranslateUi(dock);
    // The first page of each container is shown at the start. This is done before the slots are
    // connected, so no slot bound by name sees it.
    stackedWidget->setCurrentIndex(0);
    tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(dock);
}

void Ui_OVNodeGraphEditorDock::retranslateUi(QWidget *dock)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVNodeGraphEditorDock", text);
    };
    dock->setWindowTitle(tr("Form"));
    // The tab is looked up by its page and not by a fixed number, so the title stays with the
    // right page if the tabs are reordered.
    tabWidget->setTabText(tabWidget->indexOf(nodesTab), tr("Nodes"));
    tabWidget->setTabText(tabWidget->indexOf(customTab), tr("Custom"));
}
