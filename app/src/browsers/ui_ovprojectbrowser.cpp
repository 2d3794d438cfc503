/*
 * Builds the project browser: a splitter with a stack of two trees and a button row on top, and a
 * tab widget with properties, nodes and template pages below. Two helpers create the recurring
 * parts, the layouts without gaps and the four-column trees, and setupUi adjusts spacing and
 * margins where a place needs them. After assembling everything it fills in the texts through
 * retranslateUi and connects the slots by name. The node stack and the template tab remain empty
 * here and only provide places for content.
 */
#include "ui_ovprojectbrowser.h"

#include "ovprojectbrowsertreewidget.h"

#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

// Installs a named vertical layout without margins or spacing on the page. Callers that need gaps
// set them on the returned layout, which overrides the zeros given here; treePaneLayout and
// objectPropertiesLayout do so.
QVBoxLayout *pageLayout(QWidget *page, const char *name)
{
    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Both trees come from here, so they have the same columns. The count must match the four header
// texts that retranslateUi writes.
OVProjectBrowserTreeWidget *makeTree(QWidget *page, const char *name)
{
    auto *tree = new OVProjectBrowserTreeWidget(page);
    tree->setObjectName(QLatin1String(name));
    tree->setColumnCount(4);
    return tree;
}

} // namespace

void Ui_OVProjectBrowser::setupUi(QWidget *browser)
{
    if (browser->objectName().isEmpty())
        browser->setObjectName(QStringLiteral("OVProjectBrowser"));
    browser->resize(400, 700);

    browserLayout = pageLayout(browser, "browserLayout");
    splitter = new QSplitter(Qt::Vertical, browser);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Neither pane can be dragged down to nothing, so the trees and the tabs always keep at least
    // their minimum height while they are shown.
    splitter->setChildrenCollapsible(false);
    browserLayout->addWidget(splitter);

    treePane = new QWidget(splitter);
    treePane->setObjectName(QStringLiteral("treePane"));
    treePaneLayout = pageLayout(treePane, "treePaneLayout");
    treePaneLayout->setSpacing(2);
    // The first page added becomes current by itself, so the stack starts on the project tree at
    // index 0; the template tree has index 1. setupUi doesn't select a page explicitly for this
    // stack, which makes the order of the two addWidget calls decide the start page.
    schematicStackedWidget = new QStackedWidget(treePane);
    schematicStackedWidget->setObjectName(QStringLiteral("schematicStackedWidget"));
    schematicProjectPage = new QWidget();
    schematicProjectPage->setObjectName(QStringLiteral("schematicProjectPage"));
    schematicProjectLayout = pageLayout(schematicProjectPage, "schematicProjectLayout");
    treeWidget = makeTree(schematicProjectPage, "treeWidget");
    schematicProjectLayout->addWidget(treeWidget);
    schematicStackedWidget->addWidget(schematicProjectPage);
    schematicTemplatePage = new QWidget();
    schematicTemplatePage->setObjectName(QStringLiteral("schematicTemplatePage"));
    schematicTemplateLayout = pageLayout(schematicTemplatePage, "schematicTemplateLayout");
    templateTreeWidget = makeTree(schematicTemplatePage, "templateTreeWidget");
    schematicTemplateLayout->addWidget(templateTreeWidget);
    schematicStackedWidget->addWidget(schematicTemplatePage);
    treePaneLayout->addWidget(schematicStackedWidget);

    buttonLayout = new QHBoxLayout();
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    buttonLayout->setContentsMargins(2, 0, 2, 2);
    buttonLayout->setSpacing(2);
    deleteButton = new QToolButton(treePane);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    // Starts disabled, so nothing can be deleted until other code enables the button.
    deleteButton->setEnabled(false);
    buttonLayout->addWidget(deleteButton);
    saveAsNewTemplateButton = new QToolButton(treePane);
    saveAsNewTemplateButton->setObjectName(QStringLiteral("saveAsNewTemplateButton"));
    buttonLayout->addWidget(saveAsNewTemplateButton);
    // Takes up the spare width after the buttons and so keeps them at the left. A button appended
    // to the layout later would land to the right of it.
    buttonSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttonLayout->addItem(buttonSpacer);
    treePaneLayout->addLayout(buttonLayout);

    tabWidget = new QTabWidget(splitter);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    propertiesTabPage = new QWidget();
    propertiesTabPage->setObjectName(QStringLiteral("propertiesTabPage"));
    propertiesTabLayout = pageLayout(propertiesTabPage, "propertiesTabLayout");
    stackedWidget = new QStackedWidget(propertiesTabPage);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    objectPropertiesPage = new QWidget();
    objectPropertiesPage->setObjectName(QStringLiteral("objectPropertiesPage"));
    objectPropertiesLayout = pageLayout(objectPropertiesPage, "objectPropertiesLayout");
    objectPropertiesLayout->setContentsMargins(4, 4, 4, 4);
    visibilityBox = new QGroupBox(objectPropertiesPage);
    visibilityBox->setObjectName(QStringLiteral("visibilityBox"));
    visibilityBox->setFlat(true);
    // Constructing the layout with the group box installs it there, so widgets added to it become
    // children of the box and are hidden or disabled together with it.
    propertiesLayout = new QHBoxLayout(visibilityBox);
    propertiesLayout->setObjectName(QStringLiteral("propertiesLayout"));
    propertiesLayout->setSpacing(2);
    // The property buttons go in before this spacer, which keeps the row left-aligned.
    propertiesSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    propertiesLayout->addItem(propertiesSpacer);
    objectPropertiesLayout->addWidget(visibilityBox);
    // Absorbs the spare height below the group box, which would otherwise be spread over the page.
    objectPropertiesSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    objectPropertiesLayout->addItem(objectPropertiesSpacer);
    stackedWidget->addWidget(objectPropertiesPage);
    materialPropertiesPage = new QWidget();
    materialPropertiesPage->setObjectName(QStringLiteral("materialPropertiesPage"));
    materialPropertiesLayout = pageLayout(materialPropertiesPage, "materialPropertiesLayout");
    materialWidget = new QWidget(materialPropertiesPage);
    materialWidget->setObjectName(QStringLiteral("materialWidget"));
    materialWidgetLayout = pageLayout(materialWidget, "materialWidgetLayout");
    materialTitleBar = new LTTitleBar(materialWidget);
    materialTitleBar->setObjectName(QStringLiteral("materialTitleBar"));
    materialWidgetLayout->addWidget(materialTitleBar);
    materialImageLabel = new QLabel(materialWidget);
    materialImageLabel->setObjectName(QStringLiteral("materialImageLabel"));
    materialImageLabel->setAlignment(Qt::AlignCenter);
    // The stretch of 1 against 0 for the title bar gives the label all the height that is left: in
    // a widget 150 pixels high with a bar of 20, the label gets 130.
    materialWidgetLayout->addWidget(materialImageLabel, 1);
    materialPropertiesLayout->addWidget(materialWidget);
    stackedWidget->addWidget(materialPropertiesPage);
    propertiesTabLayout->addWidget(stackedWidget);
    tabWidget->addTab(propertiesTabPage, QString());

    nodesTabPage = new QWidget();
    nodesTabPage->setObjectName(QStringLiteral("nodesTabPage"));
    nodesTabLayout = pageLayout(nodesTabPage, "nodesTabLayout");
    nodesStackedWidget = new QStackedWidget(nodesTabPage);
    nodesStackedWidget->setObjectName(QStringLiteral("nodesStackedWidget"));
    // Applies even while the stack is empty, and raises the minimum height of the whole tab
    // widget, as that has to accommodate its largest page.
    nodesStackedWidget->setMinimumHeight(200);
    nodesTabLayout->addWidget(nodesStackedWidget);
    tabWidget->addTab(nodesTabPage, QString());

    templateTabPage = new QWidget();
    templateTabPage->setObjectName(QStringLiteral("templateTabPage"));
    // The layout is left empty; widgets added to it later fill the tab without margins.
    templateTabLayout = pageLayout(templateTabPage, "templateTabLayout");
    tabWidget->addTab(templateTabPage, QString());
    // Both panes are already in the splitter, and adding them again moves each to the end. From
    // tree, tabs the first call makes tabs, tree, and the second restores tree, tabs. The two
    // calls belong together: with the first alone, the trees would end up at the bottom.
    splitter->addWidget(treePane);
    splitter->addWidget(tabWidget);

    retranslateUi(browser);
    // The start pages are chosen before the slots are connected by name, so those slots don't see
    // these changes. The stack inside the properties tab begins with the object page, index 0, and
    // not the material page.
    tabWidget->setCurrentIndex(0);
    stackedWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(browser);
}

// Writes through the form's pointers and therefore needs a finished setupUi. Repeating it replaces
// the texts and leaves the selected tab, the current pages and the rows of the trees as they are.
void Ui_OVProjectBrowser::retranslateUi(QWidget *browser)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVProjectBrowser", text); };
    browser->setWindowTitle(tr("Project"));
    // Treating both trees in one loop keeps their headers identical; the header item belongs to
    // its tree and exists without any rows.
    for (OVProjectBrowserTreeWidget *tree : {treeWidget, templateTreeWidget}) {
        QTreeWidgetItem *header = tree->headerItem();
        header->setText(0, QStringLiteral("Name"));
        header->setText(1, tr("A"));
        header->setText(2, tr("L"));
        header->setText(3, tr("Nodes"));
    }
    deleteButton->setText(QString());
    saveAsNewTemplateButton->setText(QString());
    visibilityBox->setTitle(tr("Visibility"));
    // Titles are assigned by page, so they don't depend on the order in which setupUi added the
    // tabs.
    tabWidget->setTabText(tabWidget->indexOf(propertiesTabPage), tr("Properties"));
    tabWidget->setTabText(tabWidget->indexOf(nodesTabPage), tr("Nodes"));
    tabWidget->setTabText(tabWidget->indexOf(templateTabPage), tr("Template"));
}
