#include "ltparameditdialog.h"

#include "ltu_params.h"
#include "ui_ltparameditdialog.h"

#include <QTreeWidgetItem>

namespace {

constexpr int importantColumn = 3;
constexpr int importantFlag = 4;

QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const QStringList &texts, void *parameter)
{
    QTreeWidgetItem *item = new QTreeWidgetItem(parent, texts);
    item->setData(0, Qt::UserRole, QVariant::fromValue(parameter));
    return item;
}

// The parameter an item stands for; null for list items and a null item.
VAZevir::Parameter *parameterOf(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    return static_cast<VAZevir::Parameter *>(item->data(0, Qt::UserRole).value<void *>());
}

// The label of a kind code in the "Type" column; "Unknown" for codes without one.
QString kindLabel(int type)
{
    switch (type) {
    case VAZevir::ParamFloatGroup:
        return QStringLiteral("Float Value");
    case VAZevir::ParamIntGroup:
        return QStringLiteral("Int Value");
    case VAZevir::ParamCheckBox:
        return QStringLiteral("Check Box");
    case VAZevir::ParamColor:
        return QStringLiteral("Color");
    case VAZevir::ParamListBox:
        return QStringLiteral("List Box");
    case VAZevir::ParamString:
        return QStringLiteral("String");
    case VAZevir::ParamFileName:
        return QStringLiteral("Filename");
    case VAZevir::ParamButtonGroup:
        return QStringLiteral("Button");
    case VAZevir::ParamImage:
        return QStringLiteral("Image");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

LTParamEditDialog::LTParamEditDialog(QWidget *parent, VAZevir::IParameterContainer *container)
    : QDialog(parent)
    , ui(new Ui_LTParamEditDialog)
    , container(container)
{
    ui->setupUi(this);
    ui->treeWidget->setColumnWidth(0, 280);
    ui->treeWidget->setColumnWidth(1, 220);
    ui->treeWidget->setColumnWidth(2, 180);
    buildTree();
}

LTParamEditDialog::~LTParamEditDialog()
{
    delete ui;
}

void LTParamEditDialog::buildTree()
{
    if (!container)
        return;
    for (const VAZevir::ParameterList &list : container->paramLists()) {
        auto *listItem = new QTreeWidgetItem(
            ui->treeWidget, QStringList {list.name, QStringLiteral("Parameter List")});
        listItem->setData(0, Qt::UserRole, QVariant::fromValue<void *>(nullptr));
        // Parameters after a group box sit under it; a group box sits under its list.
        QTreeWidgetItem *parent = listItem;
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (!parameter)
                continue;
            if (parameter->type() == VAZevir::ParamGroupBox) {
                parent = addItem(listItem,
                    {parameter->name(), QStringLiteral("Group Box"), parameter->text()}, parameter);
                continue;
            }
            QTreeWidgetItem *item = addItem(parent,
                {parameter->name(), kindLabel(parameter->type()), parameter->text()}, parameter);
            const bool important = parameter->displayFlags() & importantFlag;
            item->setCheckState(importantColumn, important ? Qt::Checked : Qt::Unchecked);
        }
    }
    ui->treeWidget->expandAll();
}

void LTParamEditDialog::on_treeWidget_currentItemChanged(
    QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    currentParameter = parameterOf(item);
    const bool editable = currentParameter != nullptr;
    ui->userDescriptionLabel->setEnabled(editable);
    ui->userDescriptionEdit->setEnabled(editable);
    if (editable)
        ui->userDescriptionEdit->setText(currentParameter->userDescription());
    else
        ui->userDescriptionEdit->clear();
}

void LTParamEditDialog::on_treeWidget_itemChanged(QTreeWidgetItem *item, int column)
{
    if (column != importantColumn)
        return;
    VAZevir::Parameter *parameter = parameterOf(item);
    if (!parameter)
        return;
    // Reported for every toggle of the check box, by a click or by the keyboard's Space, and
    // for the state that buildTree gives it; writing the flag the box shows changes nothing in
    // the last case.
    if (item->checkState(importantColumn) == Qt::Checked)
        parameter->setDisplayFlagOne(importantFlag);
    else
        parameter->setDisplayFlagZero(importantFlag);
}

void LTParamEditDialog::on_userDescriptionEdit_editingFinished()
{
    if (currentParameter)
        currentParameter->setUserDescription(ui->userDescriptionEdit->text());
}
