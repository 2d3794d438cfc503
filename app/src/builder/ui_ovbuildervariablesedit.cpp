/*
 * Stacks a two-column tree over a title bar on the widget it is given, edge to edge, then sets the
 * texts in a separate pass that creates nothing and so can be repeated alone after a language
 * change.
 */
#include "ui_ovbuildervariablesedit.h"

#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

void Ui_OVBuilderVariablesEdit::setupUi(QWidget *widget)
{
    // A name the caller gave beforehand is kept.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("OVBuilderVariablesEdit"));
    widget->resize(508, 336);

    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    treeWidget = new QTreeWidget(widget);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(2);
    treeWidget->setRootIsDecorated(false);
    verticalLayout->addWidget(treeWidget);

    titleBar = new LTTitleBar(widget);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    verticalLayout->addWidget(titleBar);

    // Comes last because it writes through treeWidget, which points nowhere until the code above
    // has run.
    retranslateUi(widget);
}

void Ui_OVBuilderVariablesEdit::retranslateUi(QWidget *widget)
{
    auto tr = [](const char *text) {
        return QCoreApplication::translate("OVBuilderVariablesEdit", text);
    };
    widget->setWindowTitle(tr("Variables"));
    treeWidget->setHeaderLabels(QStringList {tr("Name"), tr("Value")});
}
