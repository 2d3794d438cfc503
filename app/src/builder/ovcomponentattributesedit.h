#pragma once

// The component attributes editor: whether one builder component takes part in the build, the
// builder variable that may decide that instead, and for each of its text and choice-list
// attributes the value and its binding to a builder variable or to an attribute of the parent
// component. Every change goes straight into the component, followed by attributeChanged(); the
// owner rebuilds and stores on that signal, the editor does neither.

#include <QWidget>

class OVComponent;
class Ui_OVComponentAttributesEdit;

// The editor owns its form and its row widgets (through the tree). The component shown is a plain
// link, never deleted here: it must stay alive while it is shown, so whoever deletes it first
// shows another one or null (nothing shown, no rows, the active-state widgets disabled).
//
// Each row's value editor, binding combo and binding-value edit carry the dynamic property
// "attributeName"; one slot per kind serves every row and finds its attribute through the sending
// widget, never through the tree's current row. Rows are filled with their change signals
// blocked and connected afterwards, so showing a component writes and emits nothing.
// Interface thread only.
class OVComponentAttributesEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVComponentAttributesEdit(QWidget *parent = nullptr);
    ~OVComponentAttributesEdit() override;

    // Replaces every row by those of component (null: no rows, active-state widgets disabled).
    void setComponent(OVComponent *component);
    OVComponent *component() const { return m_component; }

    // The form, for whoever inspects the editor.
    Ui_OVComponentAttributesEdit *form() const { return ui; }

signals:
    // After each change written into the shown component.
    void attributeChanged();

public slots:
    // A text attribute's edit was left: every text attribute of that name whose text differs
    // takes the edit's text (its subscribers are told), with one emit per write.
    void attributeEditingFinished();
    // A choice list's combo row was chosen: every choice-list attribute of that name selects the
    // item whose id is the row; one emit afterwards, also when nothing matched.
    void attributeComboBox_currentIndexChanged(int index);
    // Stores the binding type (the combo row) and emits; the binding value stays.
    void attributeBindingComboBox_currentIndexChanged(int index);
    // Stores and emits when the edit's text differs from the stored binding value.
    void attributeBindingValueEditingFinished();

    void on_activeStateComboBox_currentIndexChanged(int index);
    void on_activeStateVariableEdit_editingFinished();

private:
    // Disconnects and removes every row: a row widget that goes only later (the tree deletes
    // them deferred) must not reach the next component with its old attribute name.
    void clearRows();
    // The "attributeName" of the sending widget; false without a sender or without the property.
    bool senderAttributeName(QString *name) const;

    Ui_OVComponentAttributesEdit *ui;
    OVComponent *m_component = nullptr;
};
