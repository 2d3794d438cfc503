#include "ui_ovscriptbrowser.h"

#include "ltui_titlebar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

template<class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A page's filter row: label, line edit, combo box.
void addFilterRow(QVBoxLayout *pageLayout, QLabel *label, QLineEdit *edit, QComboBox *combo)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(4, 4, 4, 0);
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(combo);
    pageLayout->addLayout(row);
}

QTreeWidget *makeTree(QWidget *page, const char *name, bool decorated)
{
    auto *tree = named(new QTreeWidget(page), name);
    tree->setColumnCount(3);
    tree->setRootIsDecorated(decorated);
    tree->setUniformRowHeights(true);
    return tree;
}

QVBoxLayout *makePageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

void Ui_OVScriptBrowser::setupUi(QWidget *browser)
{
    if (browser->objectName().isEmpty())
        browser->setObjectName(QStringLiteral("OVScriptBrowser"));
    browser->resize(463, 545);

    verticalLayout = named(new QVBoxLayout(browser), "verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    tabWidget = named(new QTabWidget(browser), "tabWidget");
    verticalLayout->addWidget(tabWidget);

    // Scripts.
    scriptsTab = named(new QWidget(), "scriptsTab");
    QVBoxLayout *scriptsLayout = makePageLayout(scriptsTab);
    scriptFilterLabel = named(new QLabel(scriptsTab), "scriptFilterLabel");
    scriptFilterEdit = named(new QLineEdit(scriptsTab), "scriptFilterEdit");
    scriptFilterComboBox = named(new QComboBox(scriptsTab), "scriptFilterComboBox");
    addFilterRow(scriptsLayout, scriptFilterLabel, scriptFilterEdit,
        scriptFilterComboBox);
    scriptTreeWidget = makeTree(scriptsTab, "scriptTreeWidget", false);
    scriptsLayout->addWidget(scriptTreeWidget, 1);
    scriptEditTitleBar = named(new LTTitleBar(scriptsTab), "scriptEditTitleBar");
    scriptsLayout->addWidget(scriptEditTitleBar);
    scriptFormLayout = named(new QFormLayout(), "scriptFormLayout");
    scriptFormLayout->setContentsMargins(6, 4, 6, 6);
    scriptNameLabel = named(new QLabel(scriptsTab), "scriptNameLabel");
    scriptNameEdit = named(new QLineEdit(scriptsTab), "scriptNameEdit");
    scriptClassNameLabel = named(new QLabel(scriptsTab), "scriptClassNameLabel");
    scriptClassNameEdit = named(new QLineEdit(scriptsTab), "scriptClassNameEdit");
    scriptClassNameEdit->setReadOnly(true);
    scriptTypeLabel = named(new QLabel(scriptsTab), "scriptTypeLabel");
    scriptTypeComboBox = named(new QComboBox(scriptsTab), "scriptTypeComboBox");
    scriptVersionLabel = named(new QLabel(scriptsTab), "scriptVersionLabel");
    scriptVersionEdit = named(new QLineEdit(scriptsTab), "scriptVersionEdit");
    scriptVersionEdit->setMaximumWidth(160);
    scriptShortcutLabel = named(new QLabel(scriptsTab), "scriptShortcutLabel");
    scriptShortcutComboBox = named(new QComboBox(scriptsTab), "scriptShortcutComboBox");
    scriptDescriptionLabel = named(new QLabel(scriptsTab), "scriptDescriptionLabel");
    scriptDescriptionEdit = named(new QPlainTextEdit(scriptsTab), "scriptDescriptionEdit");
    scriptDescriptionEdit->setMaximumHeight(120);
    scriptFormLayout->addRow(scriptNameLabel, scriptNameEdit);
    scriptFormLayout->addRow(scriptClassNameLabel, scriptClassNameEdit);
    scriptFormLayout->addRow(scriptTypeLabel, scriptTypeComboBox);
    scriptFormLayout->addRow(scriptVersionLabel, scriptVersionEdit);
    scriptFormLayout->addRow(scriptShortcutLabel, scriptShortcutComboBox);
    scriptFormLayout->addRow(scriptDescriptionLabel, scriptDescriptionEdit);
    scriptsLayout->addLayout(scriptFormLayout);
    tabWidget->addTab(scriptsTab, QString());

    // Templates.
    templatesTab = named(new QWidget(), "templatesTab");
    QVBoxLayout *templatesLayout = makePageLayout(templatesTab);
    templatesFilterLabel = named(new QLabel(templatesTab), "templatesFilterLabel");
    templatesFilterEdit = named(new QLineEdit(templatesTab), "templatesFilterEdit");
    templatesFilterComboBox = named(new QComboBox(templatesTab), "templatesFilterComboBox");
    addFilterRow(templatesLayout, templatesFilterLabel, templatesFilterEdit,
        templatesFilterComboBox);
    templatesTreeWidget = makeTree(templatesTab, "templatesTreeWidget", true);
    templatesLayout->addWidget(templatesTreeWidget, 1);
    templatesEditTitleBar = named(new LTTitleBar(templatesTab), "templatesEditTitleBar");
    templatesLayout->addWidget(templatesEditTitleBar);
    tabWidget->addTab(templatesTab, QString());

    // Language extensions.
    wdsgExtensionsTab = named(new QWidget(), "wdsgExtensionsTab");
    QVBoxLayout *extensionsLayout = makePageLayout(wdsgExtensionsTab);
    extensionFilterLabel = named(new QLabel(wdsgExtensionsTab), "extensionFilterLabel");
    extensionFilterEdit = named(new QLineEdit(wdsgExtensionsTab), "extensionFilterEdit");
    extensionFilterComboBox = named(new QComboBox(wdsgExtensionsTab), "extensionFilterComboBox");
    addFilterRow(extensionsLayout, extensionFilterLabel, extensionFilterEdit,
        extensionFilterComboBox);
    extensionTreeWidget = makeTree(wdsgExtensionsTab, "extensionTreeWidget", false);
    extensionsLayout->addWidget(extensionTreeWidget, 1);
    extensionEditTitleBar = named(new LTTitleBar(wdsgExtensionsTab), "extensionEditTitleBar");
    extensionsLayout->addWidget(extensionEditTitleBar);
    extensionFormLayout = named(new QFormLayout(), "extensionFormLayout");
    extensionFormLayout->setContentsMargins(6, 4, 6, 6);
    extensionNameLabel = named(new QLabel(wdsgExtensionsTab), "extensionNameLabel");
    extensionNameEdit = named(new QLineEdit(wdsgExtensionsTab), "extensionNameEdit");
    extensionClassNameLabel = named(new QLabel(wdsgExtensionsTab), "extensionClassNameLabel");
    extensionClassNameEdit = named(new QLineEdit(wdsgExtensionsTab), "extensionClassNameEdit");
    extensionClassNameEdit->setReadOnly(true);
    extensionTypeLabel = named(new QLabel(wdsgExtensionsTab), "extensionTypeLabel");
    extensionTypeComboBox = named(new QComboBox(wdsgExtensionsTab), "extensionTypeComboBox");
    extensionVersionLabel = named(new QLabel(wdsgExtensionsTab), "extensionVersionLabel");
    extensionVersionEdit = named(new QLineEdit(wdsgExtensionsTab), "extensionVersionEdit");
    extensionLanguageLabel = named(new QLabel(wdsgExtensionsTab), "extensionLanguageLabel");
    extensionListWidget = named(new QListWidget(wdsgExtensionsTab), "extensionListWidget");
    extensionAddLanguageButton
        = named(new QToolButton(wdsgExtensionsTab), "extensionAddLanguageButton");
    extensionRemoveLanguageButton
        = named(new QToolButton(wdsgExtensionsTab), "extensionRemoveLanguageButton");
    auto *languageButtons = new QVBoxLayout();
    languageButtons->addWidget(extensionAddLanguageButton);
    languageButtons->addWidget(extensionRemoveLanguageButton);
    languageButtons->addStretch(1);
    auto *languageRow = new QHBoxLayout();
    languageRow->addWidget(extensionListWidget, 1);
    languageRow->addLayout(languageButtons);
    extensionDescriptionLabel = named(new QLabel(wdsgExtensionsTab), "extensionDescriptionLabel");
    extensionDescriptionEdit
        = named(new QPlainTextEdit(wdsgExtensionsTab), "extensionDescriptionEdit");
    extensionDescriptionEdit->setMaximumHeight(120);
    extensionFormLayout->addRow(extensionNameLabel, extensionNameEdit);
    extensionFormLayout->addRow(extensionClassNameLabel, extensionClassNameEdit);
    extensionFormLayout->addRow(extensionTypeLabel, extensionTypeComboBox);
    extensionFormLayout->addRow(extensionVersionLabel, extensionVersionEdit);
    extensionFormLayout->addRow(extensionLanguageLabel, languageRow);
    extensionFormLayout->addRow(extensionDescriptionLabel, extensionDescriptionEdit);
    extensionsLayout->addLayout(extensionFormLayout);
    tabWidget->addTab(wdsgExtensionsTab, QString());

    retranslateUi(browser);
    tabWidget->setCurrentIndex(1);
    QMetaObject::connectSlotsByName(browser);
}

void Ui_OVScriptBrowser::retranslateUi(QWidget *browser)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVScriptBrowser", text); };
    browser->setWindowTitle(tr("Form"));
    tabWidget->setTabText(tabWidget->indexOf(scriptsTab), tr("Scripts"));
    tabWidget->setTabText(tabWidget->indexOf(templatesTab), tr("Templates"));
    tabWidget->setTabText(tabWidget->indexOf(wdsgExtensionsTab), tr("WDSG Extensions"));

    scriptFilterLabel->setText(tr("Filter:"));
    QTreeWidgetItem *scriptHeader = scriptTreeWidget->headerItem();
    scriptHeader->setText(0, tr("Script Name"));
    scriptHeader->setText(1, tr("Type"));
    scriptHeader->setText(2, tr("Saved"));
    scriptNameLabel->setText(tr("Name:"));
    scriptClassNameLabel->setText(tr("Class Name:"));
    scriptTypeLabel->setText(tr("Type:"));
    scriptVersionLabel->setText(tr("Version:"));
    scriptShortcutLabel->setText(tr("Shortcut:"));
    scriptDescriptionLabel->setText(tr("Description:"));
    scriptShortcutComboBox->clear();
    scriptShortcutComboBox->addItems({tr("No"), tr("Slot 1"), tr("Slot 2"), tr("Slot 3"),
        tr("Slot 4"), tr("Slot 5")});

    templatesFilterLabel->setText(tr("Filter:"));
    QTreeWidgetItem *templateHeader = templatesTreeWidget->headerItem();
    templateHeader->setText(0, tr("Template"));
    templateHeader->setText(1, tr("Type"));
    templateHeader->setText(2, tr("Saved"));
    templatesFilterComboBox->clear();
    templatesFilterComboBox->addItems({tr("All Templates"), tr("Create from Script"),
        tr("Modify by Script"), tr("Create from Text"), tr("Modify by Text")});

    extensionFilterLabel->setText(tr("Filter:"));
    QTreeWidgetItem *extensionHeader = extensionTreeWidget->headerItem();
    extensionHeader->setText(0, tr("Extension Name"));
    extensionHeader->setText(1, tr("Type"));
    extensionHeader->setText(2, tr("Saved"));
    extensionNameLabel->setText(tr("Name:"));
    extensionClassNameLabel->setText(tr("Class Name:"));
    extensionTypeLabel->setText(tr("Type:"));
    extensionVersionLabel->setText(tr("Version:"));
    extensionLanguageLabel->setText(tr("Language:"));
    extensionAddLanguageButton->setText(tr("+"));
    extensionRemoveLanguageButton->setText(tr("-"));
    extensionDescriptionLabel->setText(tr("Description:"));
}
