/*
 * Assembles the browser panel from top to bottom, then sets its texts and finally connects the
 * slots. The tab pages are built with their own layouts and join the tab widget untitled;
 * retranslateUi finds them again by page pointer to give them their titles.
 */
#include "ui_ovcomponentbrowser.h"

#include "ovcomponentattributesedit.h"
#include "ovcomponentpreview.h"

#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

void Ui_OVComponentBrowser::setupUi(QWidget *browser)
{
    if (browser->objectName().isEmpty())
        browser->setObjectName(QStringLiteral("OVComponentBrowser"));
    browser->resize(429, 435);
    verticalLayout = new QVBoxLayout(browser);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    componentsTreeWidget = new QTreeWidget(browser);
    componentsTreeWidget->setObjectName(QStringLiteral("componentsTreeWidget"));
    QSizePolicy listPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The other two rows keep a stretch of 0, so spare height goes to the list when the panel
    // grows.
    listPolicy.setVerticalStretch(10);
    componentsTreeWidget->setSizePolicy(listPolicy);
    componentsTreeWidget->setRootIsDecorated(false);
    componentsTreeWidget->setDragEnabled(true);
    // This mode also stops the list from accepting drops.
    componentsTreeWidget->setDragDropMode(QAbstractItemView::DragOnly);
    componentsTreeWidget->setColumnCount(1);
    verticalLayout->addWidget(componentsTreeWidget);

    titleBar = new LTTitleBar(browser);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    verticalLayout->addWidget(titleBar);

    tabWidget = new QTabWidget(browser);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setMinimumSize(QSize(0, 200));
    // Has no parent yet; addTab below makes the page a child of the tab widget, which then owns
    // it.
    previewTab = new QWidget();
    previewTab->setObjectName(QStringLiteral("previewTab"));
    previewLayout = new QVBoxLayout(previewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewWidget = new OVComponentPreview(previewTab);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    previewLayout->addWidget(previewWidget);
    tabWidget->addTab(previewTab, QString());
    attributesTab = new QWidget();
    attributesTab->setObjectName(QStringLiteral("attributesTab"));
    attributesLayout = new QVBoxLayout(attributesTab);
    attributesLayout->setContentsMargins(0, 0, 0, 0);
    attributesEdit = new OVComponentAttributesEdit(attributesTab);
    attributesEdit->setObjectName(QStringLiteral("attributesEdit"));
    attributesLayout->addWidget(attributesEdit);
    tabWidget->addTab(attributesTab, QString());
    verticalLayout->addWidget(tabWidget);

    retranslateUi(browser);
    tabWidget->setCurrentIndex(0);
    // Must follow the naming of the widgets, as it matches slots called on_<object name>_<signal>
    // against the browser's children. Running it twice would connect each matching slot twice, so
    // one signal would call it two times.
    QMetaObject::connectSlotsByName(browser);
}

void Ui_OVComponentBrowser::retranslateUi(QWidget *browser)
{
    browser->setWindowTitle(QCoreApplication::translate("OVComponentBrowser", "Components"));
    componentsTreeWidget->headerItem()->setText(
        0, QCoreApplication::translate("OVComponentBrowser", "Name"));
    // Looking up the index by page keeps each title on its own tab even if the order of the tabs
    // changes.
    tabWidget->setTabText(tabWidget->indexOf(previewTab),
        QCoreApplication::translate("OVComponentBrowser", "Preview"));
    tabWidget->setTabText(tabWidget->indexOf(attributesTab),
        QCoreApplication::translate("OVComponentBrowser", "Attributes"));
}
