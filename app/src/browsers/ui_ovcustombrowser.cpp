/*
 * Builds the custom library browser's widgets and fills in their translated texts. setupUi creates
 * and names everything under the widget it is given, calls retranslateUi once the texts have
 * widgets to go into, and connects slots by name last, because that lookup needs finished, named
 * children. retranslateUi only overwrites texts, so it can run again after a language change.
 */
#include "ui_ovcustombrowser.h"

#include "ltui_titlebar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMetaObject>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A tree of entries with two columns and decorated top-level rows.
QTreeWidget *makeEntryTree(QWidget *page, const char *name)
{
    auto *tree = new QTreeWidget(page);
    tree->setObjectName(QLatin1String(name));
    tree->setColumnCount(2);
    tree->setRootIsDecorated(true);
    return tree;
}

} // namespace

void Ui_OVCustomBrowser::setupUi(QWidget *browser)
{
    // A name the caller has already set is kept.
    if (browser->objectName().isEmpty())
        browser->setObjectName(QStringLiteral("OVCustomBrowser"));
    browser->resize(400, 300);

    actionDelete = new QAction(browser);
    actionDelete->setObjectName(QStringLiteral("actionDelete"));

    verticalLayout = new QVBoxLayout(browser);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    titleBar = new LTTitleBar(browser);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    verticalLayout->addWidget(titleBar);

    stackedWidget = new QStackedWidget(browser);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));

    // The page starts without a parent, and addWidget below hands it to the stack. Pages are
    // numbered in the order of those calls: nodes 0, materials 1.
    nodePage = new QWidget();
    nodePage->setObjectName(QStringLiteral("nodePage"));
    nodePageLayout = new QVBoxLayout(nodePage);
    nodePageLayout->setContentsMargins(0, 0, 0, 0);
    nodesTreeWidget = makeEntryTree(nodePage, "nodesTreeWidget");
    nodePageLayout->addWidget(nodesTreeWidget);
    stackedWidget->addWidget(nodePage);

    materialsPage = new QWidget();
    materialsPage->setObjectName(QStringLiteral("materialsPage"));
    materialsPageLayout = new QVBoxLayout(materialsPage);
    materialsPageLayout->setSpacing(0);
    materialsPageLayout->setContentsMargins(0, 0, 0, 0);
    materialsTreeWidget = makeEntryTree(materialsPage, "materialsTreeWidget");
    materialsPageLayout->addWidget(materialsTreeWidget);
    stackedWidget->addWidget(materialsPage);

    verticalLayout->addWidget(stackedWidget);

    retranslateUi(browser);
    stackedWidget->setCurrentIndex(0);
    // A browser slot called on_actionDelete_triggered, for example, would be matched to the action
    // through its object name, so renaming an object here also means renaming its slots.
    QMetaObject::connectSlotsByName(browser);
}

void Ui_OVCustomBrowser::retranslateUi(QWidget *browser)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVCustomBrowser", text); };
    browser->setWindowTitle(tr("Form"));
    actionDelete->setText(tr("Delete"));
    actionDelete->setToolTip(tr("Delete"));
    for (QTreeWidget *tree : {nodesTreeWidget, materialsTreeWidget}) {
        tree->headerItem()->setText(0, tr("Name"));
        tree->headerItem()->setText(1, tr("Nodes"));
    }
}
