#include "ovbuildervariablesedit.h"

#include "ovutilities.h"
#include "ui_ovbuildervariablesedit.h"

#include "ovbuilder.h"

#include "ltui_titlebar.h"

#include <QLineEdit>
#include <QMap>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

const char VariableNameProperty[] = "VariableName";
const char VariableValueProperty[] = "VariableValue";
const char ValueEditProperty[] = "ValueEdit";

enum Column { NameColumn = 0, ValueColumn = 1 };

} // namespace

OVBuilderVariablesEdit::OVBuilderVariablesEdit(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OVBuilderVariablesEdit)
{
    ui->setupUi(this);
    ui->treeWidget->setColumnWidth(NameColumn, 180);

    m_addButton = new QToolButton;
    m_addButton->setObjectName(QStringLiteral("addVariableButton"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(tr("Add Variable"));
    ui->titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    ui->titleBar->addToolButton(m_addButton);
    ui->titleBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_addButton, &QToolButton::clicked, this,
        QOverload<>::of(&OVBuilderVariablesEdit::addVariable));
}

OVBuilderVariablesEdit::~OVBuilderVariablesEdit()
{
    // The rows go before the form, without reaching the slots on their way out.
    clearRows();
    delete ui;
}

void OVBuilderVariablesEdit::clearRows()
{
    OVUtilities::clearTreeWithRowWidgets(ui->treeWidget, this);
}

void OVBuilderVariablesEdit::adjustUI(OVBuilder *builder)
{
    clearRows();
    m_builder = builder;
    if (!builder)
        return;
    // The store is a map: its order is ascending by character codes, upper case first.
    const QMap<QString, QString> variables = builder->variables();
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        addVariable(it.key(), it.value(), false);
}

void OVBuilderVariablesEdit::addVariable(QString name, QString value, bool disabled)
{
    QTreeWidget *tree = ui->treeWidget;

    auto *nameEdit = new QLineEdit;
    {
        const QSignalBlocker blocker(nameEdit);
        nameEdit->setText(name);
    }
    nameEdit->setProperty(VariableNameProperty, name);
    auto *item = new QTreeWidgetItem(tree);
    tree->setItemWidget(item, NameColumn, nameEdit);
    connect(nameEdit, &QLineEdit::editingFinished, this,
        &OVBuilderVariablesEdit::variableNameEditingFinished);

    auto *valueEdit = new QLineEdit;
    {
        const QSignalBlocker blocker(valueEdit);
        valueEdit->setText(value);
    }
    valueEdit->setProperty(VariableNameProperty, name);
    valueEdit->setProperty(VariableValueProperty, value);
    tree->setItemWidget(item, ValueColumn, valueEdit);
    connect(valueEdit, &QLineEdit::editingFinished, this,
        &OVBuilderVariablesEdit::variableValueEditingFinished);

    nameEdit->setProperty(
        ValueEditProperty, QVariant::fromValue(static_cast<QObject *>(valueEdit)));

    if (disabled) {
        nameEdit->setEnabled(false);
        valueEdit->setEnabled(false);
    }
}

void OVBuilderVariablesEdit::addVariable()
{
    if (!m_builder)
        return;
    // The row and the store get the same text, so that the row names the entry it shows.
    const QString name = tr("New Variable");
    const QString value = QStringLiteral("1 meter");
    addVariable(name, value, false);
    m_builder->addVariable(name, value);
}

void OVBuilderVariablesEdit::variableNameEditingFinished()
{
    auto *nameEdit = qobject_cast<QLineEdit *>(sender());
    if (!m_builder || !nameEdit)
        return;
    const QVariant oldProperty = nameEdit->property(VariableNameProperty);
    auto *valueEdit
        = qobject_cast<QLineEdit *>(nameEdit->property(ValueEditProperty).value<QObject *>());
    if (!oldProperty.isValid() || !valueEdit)
        return;
    const QString oldName = oldProperty.toString();
    const QString newName = nameEdit->text();
    if (newName == oldName)
        return;
    m_builder->removeVariable(oldName);
    m_builder->addVariable(newName, valueEdit->text());
    nameEdit->setProperty(VariableNameProperty, newName);
    valueEdit->setProperty(VariableNameProperty, newName);
    emit attributeChanged();
}

void OVBuilderVariablesEdit::variableValueEditingFinished()
{
    auto *valueEdit = qobject_cast<QLineEdit *>(sender());
    if (!m_builder || !valueEdit)
        return;
    const QVariant nameProperty = valueEdit->property(VariableNameProperty);
    if (!nameProperty.isValid())
        return;
    const QString name = nameProperty.toString();
    const QString oldValue = valueEdit->property(VariableValueProperty).toString();
    const QString newValue = valueEdit->text();
    if (newValue == oldValue)
        return;
    m_builder->removeVariable(name);
    m_builder->addVariable(name, newValue);
    valueEdit->setProperty(VariableValueProperty, newValue);
    emit attributeChanged();
}
