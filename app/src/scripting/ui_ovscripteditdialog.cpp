/*
 * Builds the script editor form: on the left a find bar and the code editor over a message panel,
 * on the right the filtered script list with the fields of one script, and a bottom row with the
 * error text and Ok. setupUi creates the widgets from the outside in, passing each through a
 * helper that names it, then fills in the texts and finally connects the dialog's slots by those
 * names. Of the combo boxes only the shortcut list gets its entries here; the function, filter and
 * type lists stay empty for the user of the form to fill.
 */
#include "ui_ovscripteditdialog.h"

#include "ltui_titlebar.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the pointer with its own type, so that creating, naming and storing a widget or layout
// fit in one expression. The name should equal the member's, since connectSlotsByName looks
// children up by it.
template<class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

void Ui_OVScriptEditDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVScriptEditDialog"));
    dialog->resize(1158, 641);
    verticalLayout = named(new QVBoxLayout(dialog), "verticalLayout");
    verticalLayout->setContentsMargins(4, 4, 4, 4);
    verticalLayout->setSpacing(4);
    halvesLayout = named(new QHBoxLayout(), "halvesLayout");
    // Attached while still empty: the dialog's layout owns it from here on. Stretch 1 gives the
    // halves all spare height, while the bottom row, added without stretch, keeps its own.
    verticalLayout->addLayout(halvesLayout, 1);

    // Left half: find bar, then the editor over the message panel.
    leftWidget = named(new QWidget(dialog), "leftWidget");
    leftLayout = named(new QVBoxLayout(leftWidget), "leftLayout");
    leftLayout->setContentsMargins(0, 0, 0, 0);
    scriptTitleBar = named(new QWidget(leftWidget), "scriptTitleBar");
    findLayout = named(new QHBoxLayout(scriptTitleBar), "findLayout");
    findLayout->setContentsMargins(0, 0, 0, 0);
    label = named(new QLabel(scriptTitleBar), "label");
    findLayout->addWidget(label);
    findEdit = named(new QLineEdit(scriptTitleBar), "findEdit");
    findEdit->setMaximumWidth(120);
    findLayout->addWidget(findEdit);
    findNextButton = named(new QToolButton(scriptTitleBar), "findNextButton");
    findLayout->addWidget(findNextButton);
    importButton = named(new QToolButton(scriptTitleBar), "importButton");
    findLayout->addWidget(importButton);
    exportButton = named(new QToolButton(scriptTitleBar), "exportButton");
    findLayout->addWidget(exportButton);
    infoButton = named(new QToolButton(scriptTitleBar), "infoButton");
    infoButton->setCheckable(true);
    infoButton->setChecked(false);
    findLayout->addWidget(infoButton);
    functionsComboBox = named(new QComboBox(scriptTitleBar), "functionsComboBox");
    // Takes the size hint from the minimum contents length instead of the entries, so a long entry
    // does not widen the find bar and with it the left half. The stretch of 1 below still lets the
    // box fill what the other controls leave.
    functionsComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    findLayout->addWidget(functionsComboBox, 1);
    leftLayout->addWidget(scriptTitleBar);
    splitter = named(new QSplitter(leftWidget), "splitter");
    splitter->setOrientation(Qt::Vertical);
    // Added first, so the editor is the upper pane and the message panel the lower one.
    scriptEdit = named(new QsciScintilla(splitter), "scriptEdit");
    splitter->addWidget(scriptEdit);
    infoTextEdit = named(new QTextEdit(splitter), "infoTextEdit");
    infoTextEdit->setReadOnly(true);
    splitter->addWidget(infoTextEdit);
    leftLayout->addWidget(splitter, 1);
    // Both halves are added with stretch 1 and share the width equally as far as their minimum
    // sizes allow: at the initial 1158, roughly 570 each.
    halvesLayout->addWidget(leftWidget, 1);

    // Right half: filter row, list, command bar, metadata.
    rightWidget = named(new QWidget(dialog), "rightWidget");
    rightLayout = named(new QVBoxLayout(rightWidget), "rightLayout");
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Has no parent until rightLayout takes it below. Its widgets are given rightWidget as parent
    // directly and do not depend on that moment.
    filterLayout = named(new QHBoxLayout(), "filterLayout");
    label_3 = named(new QLabel(rightWidget), "label_3");
    filterLayout->addWidget(label_3);
    scriptFilterEdit = named(new QLineEdit(rightWidget), "scriptFilterEdit");
    filterLayout->addWidget(scriptFilterEdit, 1);
    scriptFilterComboBox = named(new QComboBox(rightWidget), "scriptFilterComboBox");
    filterLayout->addWidget(scriptFilterComboBox);
    rightLayout->addLayout(filterLayout);
    scriptTreeWidget = named(new QTreeWidget(rightWidget), "scriptTreeWidget");
    // Must agree with the three header labels that retranslateUi sets.
    scriptTreeWidget->setColumnCount(3);
    scriptTreeWidget->setRootIsDecorated(false);
    rightLayout->addWidget(scriptTreeWidget, 1);
    // Only placed here; the form puts no commands into it.
    scriptEditTitleBar = named(new LTTitleBar(rightWidget), "scriptEditTitleBar");
    rightLayout->addWidget(scriptEditTitleBar);
    // The metadata fields share this one parent, so hiding or disabling it reaches them all
    // together.
    widget_2 = named(new QWidget(rightWidget), "widget_2");
    formLayout = named(new QFormLayout(widget_2), "formLayout");
    formLayout->setContentsMargins(0, 0, 0, 0);
    scriptNameLabel = named(new QLabel(widget_2), "scriptNameLabel");
    scriptNameEdit = named(new QLineEdit(widget_2), "scriptNameEdit");
    formLayout->addRow(scriptNameLabel, scriptNameEdit);
    scriptClassNameLabel = named(new QLabel(widget_2), "scriptClassNameLabel");
    scriptClassNameEdit = named(new QLineEdit(widget_2), "scriptClassNameEdit");
    // Blocks typing only; setText from code still changes the shown class name.
    scriptClassNameEdit->setReadOnly(true);
    formLayout->addRow(scriptClassNameLabel, scriptClassNameEdit);
    scriptTypeLabel = named(new QLabel(widget_2), "scriptTypeLabel");
    scriptTypeComboBox = named(new QComboBox(widget_2), "scriptTypeComboBox");
    formLayout->addRow(scriptTypeLabel, scriptTypeComboBox);
    scriptVersionLabel = named(new QLabel(widget_2), "scriptVersionLabel");
    scriptVersionEdit = named(new QLineEdit(widget_2), "scriptVersionEdit");
    scriptVersionEdit->setMaximumWidth(160);
    formLayout->addRow(scriptVersionLabel, scriptVersionEdit);
    scriptShortcutLabel = named(new QLabel(widget_2), "scriptShortcutLabel");
    scriptShortcutComboBox = named(new QComboBox(widget_2), "scriptShortcutComboBox");
    formLayout->addRow(scriptShortcutLabel, scriptShortcutComboBox);
    scriptDescriptionLabel = named(new QLabel(widget_2), "scriptDescriptionLabel");
    scriptDescriptionEdit = named(new QPlainTextEdit(widget_2), "scriptDescriptionEdit");
    // Without this limit the description would compete with the script list above for spare
    // height; so the list, which has stretch 1, grows instead.
    scriptDescriptionEdit->setMaximumHeight(120);
    formLayout->addRow(scriptDescriptionLabel, scriptDescriptionEdit);
    rightLayout->addWidget(widget_2);
    halvesLayout->addWidget(rightWidget, 1);

    // Bottom row.
    widget_3 = named(new QWidget(dialog), "widget_3");
    bottomLayout = named(new QHBoxLayout(widget_3), "bottomLayout");
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    scriptErrorLabel = named(new QLabel(widget_3), "scriptErrorLabel");
    bottomLayout->addWidget(scriptErrorLabel);
    // Takes the spare width, which keeps the error text at the left edge and Ok at the right.
    bottomLayout->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Being a push button in a dialog, it is auto-default, so Return in a line edit can press it;
    // the tool buttons above cannot become the default. Its click is not connected explicitly in
    // the form, only through a matching slot name.
    okButton = named(new QPushButton(widget_3), "okButton");
    bottomLayout->addWidget(okButton);
    verticalLayout->addWidget(widget_3);

    // Runs before the slots are connected: filling the shortcut box changes its current index from
    // -1 to 0, and a slot bound by name would otherwise already be called during setup.
    retranslateUi(dialog);
    // Finds slots of the form on_okButton_clicked in the dialog and connects them to the child
    // with that object name. It sees only children that already exist, so new widgets belong above
    // this line.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVScriptEditDialog::retranslateUi(QDialog *dialog)
{
    auto text = [](const char *source) {
        return QCoreApplication::translate("OVScriptEditDialog", source);
    };
    dialog->setWindowTitle(text("Script Editor"));
    label->setText(text("Find:"));
    findNextButton->setText(text("Next"));
    // This button and the next two get a tooltip but no caption, unlike findNextButton.
    importButton->setToolTip(text("Import Script"));
    exportButton->setToolTip(text("Export Script"));
    infoButton->setToolTip(text("Show Script Errors and Warnings"));
    label_3->setText(text("Filter:"));
    scriptTreeWidget->setHeaderLabels({text("Script Name"), text("Type"), text("Saved")});
    scriptNameLabel->setText(text("Name:"));
    scriptClassNameLabel->setText(text("Class Name:"));
    scriptTypeLabel->setText(text("Type:"));
    scriptVersionLabel->setText(text("Version:"));
    scriptShortcutLabel->setText(text("Shortcut:"));
    // addItems appends, so without the clear a second call would leave twelve entries instead of
    // six. The clear also drops the user's choice: after a repeated call the box is back at index
    // 0, "No", and connected slots hear of the changes.
    scriptShortcutComboBox->clear();
    // The order matters to code that works with the index: 0 is "No" and the index equals the slot
    // number after that, for example 3 for "Slot 3", whatever the language.
    scriptShortcutComboBox->addItems({text("No"), text("Slot 1"), text("Slot 2"), text("Slot 3"),
        text("Slot 4"), text("Slot 5")});
    scriptDescriptionLabel->setText(text("Description:"));
    scriptErrorLabel->clear();
    okButton->setText(text("Ok"));
}
