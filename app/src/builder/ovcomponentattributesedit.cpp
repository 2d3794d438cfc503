/*
 * Turns the parameters of one component into tree rows of live editors and carries each edit back.
 * setComponent() drops the old rows, sets the shared m_component link, then builds, fills,
 * connects and tags the new editors. When one of them signals, its slot reads the attribute name
 * back from the sending widget, writes the new value into the component or into its matching
 * parameters, and emits attributeChanged(). The two active-state widgets belong to the form and
 * outlive the rows, so they are only refilled. Each slot returns early while no component is
 * shown.
 */
#include "ovcomponentattributesedit.h"

#include "ovutilities.h"
#include "ui_ovcomponentattributesedit.h"

#include "ovcomponent.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// Every parameter of container (null: none) with that name and type, in list order.
QList<VAZevir::Parameter *> parametersNamed(
    VAZevir::IParameterContainer *container, const QString &name, VAZevir::ParamType type)
{
    // The result is a list because nothing here stops two parameter lists from holding the same
    // name. With a text "Width" in two lists and a choice list also called "Width", asking for
    // ParamString returns the two texts and leaves the choice list out.
    QList<VAZevir::Parameter *> found;
    if (!container)
        return found;
    for (const VAZevir::ParameterList &list : container->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (parameter && parameter->type() == type && parameter->name() == name)
                found.append(parameter);
        }
    }
    return found;
}

// setComponent() writes this property and senderAttributeName() reads it. Both must use the same
// key, or the row slots would find no name and drop the edit.
const char AttributeNameProperty[] = "attributeName";

enum Column { NameColumn = 0, ValueColumn = 1, BindingColumn = 2, BindingValueColumn = 3 };

} // namespace

OVComponentAttributesEdit::OVComponentAttributesEdit(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OVComponentAttributesEdit)
{
    ui->setupUi(this);
    // Links the two on_activeState... slots to the form's widgets by object name, so it has to
    // follow setupUi(), which creates and names them. Row editors do not exist yet and are
    // connected one by one in setComponent().
    QMetaObject::connectSlotsByName(this);
    ui->treeWidget->setColumnWidth(NameColumn, 160);
    ui->treeWidget->setColumnWidth(ValueColumn, 220);
    ui->treeWidget->setColumnWidth(BindingColumn, 160);
}

OVComponentAttributesEdit::~OVComponentAttributesEdit()
{
    // The rows go before the form, without reaching the slots on their way out.
    clearRows();
    delete ui;
}

void OVComponentAttributesEdit::clearRows()
{
    OVUtilities::clearTreeWithRowWidgets(ui->treeWidget, this);
}

void OVComponentAttributesEdit::setComponent(OVComponent *component)
{
    // Needed even when the same component is shown again: the rows below are appended, so each
    // attribute would otherwise appear twice.
    clearRows();
    m_component = component;

    ui->activeStateComboBox->setEnabled(component != nullptr);
    ui->activeStateVariableEdit->setEnabled(component != nullptr);
    {
        // m_component is already the new component here. Unblocked, the index change would run the
        // slot, write the state back and emit, although nothing was edited. Row 0 means active and
        // row 1 inactive, the same reading the slot uses; without a component row 0 is shown.
        const QSignalBlocker blocker(ui->activeStateComboBox);
        ui->activeStateComboBox->setCurrentIndex(!component || component->active() ? 0 : 1);
    }
    {
        const QSignalBlocker blocker(ui->activeStateVariableEdit);
        ui->activeStateVariableEdit->setText(
            component ? component->activeVariableBinding() : QString());
    }
    // A component without parameters still has usable active-state widgets; it just gets no rows.
    if (!component || !component->paramContainer())
        return;

    QTreeWidget *tree = ui->treeWidget;
    for (const VAZevir::ParameterList &list : component->paramContainer()->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (!parameter)
                continue;
            const VAZevir::ParamType type = parameter->type();
            // Parameters of other types get no row, so they cannot be changed through this editor.
            if (type != VAZevir::ParamString && type != VAZevir::ParamListBox)
                continue;
            const QString name = parameter->name();

            QWidget *valueEditor = nullptr;
            if (type == VAZevir::ParamString) {
                // The parameter object converts itself to a pointer of the concrete type. A null
                // result skips the attribute before its row is created, so no half-filled row is
                // left in the tree.
                VAZevir::StringParameter *text = *parameter;
                if (!text)
                    continue;
                auto *edit = new QLineEdit;
                {
                    const QSignalBlocker blocker(edit);
                    edit->setText(text->value());
                }
                connect(edit, &QLineEdit::editingFinished, this,
                    &OVComponentAttributesEdit::attributeEditingFinished);
                valueEditor = edit;
            } else {
                VAZevir::ListParameter *choice = *parameter;
                if (!choice)
                    continue;
                auto *combo = new QComboBox;
                {
                    const QSignalBlocker blocker(combo);
                    // The current item is found by name, not by pointer. With items A, B, C and B
                    // selected, currentRow ends as 1. Without a current item or a matching name it
                    // stays -1, and the combo shows no choice. It has to be set explicitly,
                    // because Qt selects row 0 by itself when the first item enters an empty
                    // combo.
                    const VAZevir::ListItem *current = choice->value();
                    int currentRow = -1;
                    const QList<VAZevir::ListItem *> &items = choice->items();
                    for (int row = 0; row < items.size(); ++row) {
                        combo->addItem(items.at(row)->name);
                        if (current && items.at(row)->name == current->name)
                            currentRow = row;
                    }
                    combo->setCurrentIndex(currentRow);
                }
                connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &OVComponentAttributesEdit::attributeComboBox_currentIndexChanged);
                valueEditor = combo;
            }

            auto *item = new QTreeWidgetItem(tree);
            item->setText(NameColumn, name);

            auto *bindingCombo = new QComboBox;
            {
                const QSignalBlocker blocker(bindingCombo);
                // The row number doubles as the OVComponent::AttributeBinding value: bindingType()
                // is shown as a row here, and the slot casts the chosen row back. Entries must
                // therefore stay in the order of that enum.
                bindingCombo->addItems(QStringList {
                    tr("No Binding"), tr("Bind to Variable"), tr("Bind to Parent Attr.")});
                bindingCombo->setCurrentIndex(int(component->bindingType(name)));
            }
            connect(bindingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &OVComponentAttributesEdit::attributeBindingComboBox_currentIndexChanged);

            auto *bindingValueEdit = new QLineEdit;
            {
                const QSignalBlocker blocker(bindingValueEdit);
                bindingValueEdit->setText(component->bindingValue(name));
            }
            connect(bindingValueEdit, &QLineEdit::editingFinished, this,
                &OVComponentAttributesEdit::attributeBindingValueEditingFinished);

            // The lowest bit of the flags decides for all three editors of the row: flags 3 give 1
            // and enable them, flags 2 give 0 and disable them. A disabled row still shows its
            // value and binding.
            const bool enabled = (parameter->displayFlags() & 1) != 0;
            for (QWidget *editor : {valueEditor, static_cast<QWidget *>(bindingCombo),
                     static_cast<QWidget *>(bindingValueEdit)}) {
                editor->setProperty(AttributeNameProperty, name);
                editor->setEnabled(enabled);
            }
            // The three editors were created without a parent; setItemWidget() hands them to the
            // tree, which deletes them with their row.
            tree->setItemWidget(item, ValueColumn, valueEditor);
            tree->setItemWidget(item, BindingColumn, bindingCombo);
            tree->setItemWidget(item, BindingValueColumn, bindingValueEdit);
        }
    }
}

bool OVComponentAttributesEdit::senderAttributeName(QString *name) const
{
    // sender() is set only while a slot runs because of a signal. A direct call of a row slot gets
    // null here, and the name passed in stays untouched.
    const QObject *source = sender();
    if (!source)
        return false;
    const QVariant property = source->property(AttributeNameProperty);
    if (!property.isValid())
        return false;
    *name = property.toString();
    return true;
}

void OVComponentAttributesEdit::attributeEditingFinished()
{
    QString name;
    const auto *edit = qobject_cast<const QLineEdit *>(sender());
    if (!m_component || !edit || !senderAttributeName(&name) || !m_component->paramContainer())
        return;
    const QString text = edit->text();
    // Collected first: an emit rebuilds at once, and the component's script may change the
    // container's lists while it builds.
    QList<VAZevir::StringParameter *> changed;
    for (VAZevir::Parameter *parameter :
        parametersNamed(m_component->paramContainer(), name, VAZevir::ParamString)) {
        VAZevir::StringParameter *textParameter = *parameter;
        // editingFinished also arrives when the edit merely loses focus, so unchanged texts are
        // left out and cause no rebuild. With two parameters of this name holding "1" and "2" and
        // the new text "2", only the first is written and one signal goes out.
        if (textParameter && textParameter->value() != text)
            changed.append(textParameter);
    }
    for (VAZevir::StringParameter *textParameter : qAsConst(changed)) {
        textParameter->setValue(text, false);
        emit attributeChanged();
    }
}

void OVComponentAttributesEdit::attributeComboBox_currentIndexChanged(int index)
{
    if (!m_component)
        return;
    QString name;
    if (senderAttributeName(&name)) {
        // The container needs no check of its own here: parametersNamed() answers a null one with
        // an empty list.
        for (VAZevir::Parameter *parameter :
            parametersNamed(m_component->paramContainer(), name, VAZevir::ParamListBox)) {
            // The scripts number their items 0, 1, 2, ... in list order: row and id agree.
            if (VAZevir::ListParameter *choice = *parameter)
                choice->setValue(index, false);
        }
    }
    emit attributeChanged();
}

void OVComponentAttributesEdit::attributeBindingComboBox_currentIndexChanged(int index)
{
    QString name;
    // -1 comes only from an emptied combo, never from a choice.
    if (!m_component || index < 0 || !senderAttributeName(&name))
        return;
    // Choosing row 1 stores the binding to a variable, row 2 the one to a parent attribute, and
    // row 0 removes the binding.
    m_component->setBindingType(name, OVComponent::AttributeBinding(index));
    emit attributeChanged();
}

void OVComponentAttributesEdit::attributeBindingValueEditingFinished()
{
    QString name;
    const auto *edit = qobject_cast<const QLineEdit *>(sender());
    if (!m_component || !edit || !senderAttributeName(&name))
        return;
    const QString text = edit->text();
    // Leaving the field without a change ends here, which spares the owner a rebuild.
    if (text == m_component->bindingValue(name))
        return;
    m_component->setBindingValue(name, text);
    emit attributeChanged();
}

void OVComponentAttributesEdit::on_activeStateComboBox_currentIndexChanged(int index)
{
    if (!m_component)
        return;
    m_component->setActive(index == 0);
    emit attributeChanged();
}

void OVComponentAttributesEdit::on_activeStateVariableEdit_editingFinished()
{
    if (!m_component)
        return;
    const QString text = ui->activeStateVariableEdit->text();
    // Same guard as for the binding value: only a different variable name is stored and announced.
    if (text == m_component->activeVariableBinding())
        return;
    m_component->setActiveVariableBinding(text);
    emit attributeChanged();
}
