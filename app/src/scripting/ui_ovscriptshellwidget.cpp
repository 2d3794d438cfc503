/*
 * Puts together the script shell's two-column grid: the output and the side panel share the first
 * row, the command line spans the second. setupUi adds the tabs with empty titles and then calls
 * retranslateUi, which finds each tab by its page and fills in the title. makeList gives both side
 * lists the same look, so a change there reaches the two of them.
 */
#include "ui_ovscriptshellwidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The list becomes a child of tab, which deletes it; the caller still has to put it in a layout.
// The characters of name are copied into a QString, so name need not outlive the call.
QTreeWidget *makeList(QWidget *tab, const char *name)
{
    auto *list = new QTreeWidget(tab);
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    return list;
}

} // namespace

void Ui_OVScriptShellWidget::setupUi(QWidget *shell)
{
    if (shell->objectName().isEmpty())
        shell->setObjectName(QStringLiteral("OVScriptShellWidget"));
    shell->resize(640, 320);
    gridLayout = new QGridLayout(shell);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);

    textEdit = new QTextBrowser(shell);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    gridLayout->addWidget(textEdit, 0, 0);

    infoWidget = new QWidget(shell);
    infoWidget->setObjectName(QStringLiteral("infoWidget"));
    // This cap, and not a column stretch, leaves the spare width to the output: at 640 wide with a
    // spacing of 2, the output gets at least 640 - 2 - 220 = 418.
    infoWidget->setMaximumWidth(220);
    infoLayout = new QVBoxLayout(infoWidget);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(2);
    tabWidget = new QTabWidget(infoWidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // Has no parent yet; addTab takes the page over.
    functionsTab = new QWidget();
    functionsTab->setObjectName(QStringLiteral("functionsTab"));
    functionsLayout = new QVBoxLayout(functionsTab);
    functionsLayout->setContentsMargins(0, 0, 0, 0);
    functionsTreeWidget = makeList(functionsTab, "functionsTreeWidget");
    functionsLayout->addWidget(functionsTreeWidget);
    tabWidget->addTab(functionsTab, QString());
    macrosTab = new QWidget();
    macrosTab->setObjectName(QStringLiteral("macrosTab"));
    macrosLayout = new QVBoxLayout(macrosTab);
    macrosLayout->setContentsMargins(0, 0, 0, 0);
    macrosTreeWidget = makeList(macrosTab, "macrosTreeWidget");
    macrosLayout->addWidget(macrosTreeWidget);
    tabWidget->addTab(macrosTab, QString());
    infoLayout->addWidget(tabWidget);
    plainTextEdit = new QPlainTextEdit(infoWidget);
    plainTextEdit->setObjectName(QStringLiteral("plainTextEdit"));
    plainTextEdit->setReadOnly(true);
    plainTextEdit->setMaximumHeight(80);
    infoLayout->addWidget(plainTextEdit);
    gridLayout->addWidget(infoWidget, 0, 1);

    lineEdit = new QLineEdit(shell);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    gridLayout->addWidget(lineEdit, 1, 0, 1, 2);

    retranslateUi(shell);
    tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(shell);
}

void Ui_OVScriptShellWidget::retranslateUi(QWidget *shell)
{
    shell->setWindowTitle(QCoreApplication::translate("OVScriptShellWidget", "Form"));
    // Goes by page and not by a fixed index, so the titles stay right if the tabs are reordered.
    tabWidget->setTabText(tabWidget->indexOf(functionsTab),
        QCoreApplication::translate("OVScriptShellWidget", "Functions"));
    tabWidget->setTabText(tabWidget->indexOf(macrosTab),
        QCoreApplication::translate("OVScriptShellWidget", "Macros"));
}
