#pragma once

// The builder variables editor: the named variables of a builder document (name and value text),
// renamed, revalued and added in place. Every rename and value change goes straight into the
// builder's variable store, followed by attributeChanged(), on which the owner rebuilds and
// writes the document back; an added variable waits for the owner's next write-back.

#include <QString>
#include <QWidget>

class OVBuilder;
class QToolButton;
class Ui_OVBuilderVariablesEdit;

// The editor owns its form and its row widgets (through the tree); the "+" button belongs to the
// title bar. The builder is a link, never deleted here, and must outlive the rows that show it.
//
// Row widgets carry what was last written to the builder: the name edit "VariableName" and
// "ValueEdit" (its row's value edit), the value edit "VariableName" and "VariableValue". One slot
// per kind serves every row through the sending widget, never through the tree's current row.
// Names and values are stored as typed. Interface thread only.
class OVBuilderVariablesEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVBuilderVariablesEdit(QWidget *parent = nullptr);
    ~OVBuilderVariablesEdit() override;

    // Shows the variables of builder in ascending name order (null: no rows, "+" does nothing).
    void adjustUI(OVBuilder *builder);
    OVBuilder *builder() const { return m_builder; }

    // Appends a row showing name and value; disabled disables both of its edits. Writes nothing
    // to the builder.
    void addVariable(QString name, QString value, bool disabled);

    // The form and the "+" button, for whoever inspects the editor.
    Ui_OVBuilderVariablesEdit *form() const { return ui; }
    QToolButton *addButton() const { return m_addButton; }

signals:
    // A variable's name or value was changed in the builder.
    void attributeChanged();

public slots:
    // The "+" button: a row "New Variable" = "1 meter", and the same entry in the builder
    // (replacing one of that name). Emits nothing.
    void addVariable();
    // A name edit was left with another text: the old entry goes, the new name takes the text
    // the row's value edit shows now; emits.
    void variableNameEditingFinished();
    // A value edit was left with another text: the entry of its name takes it; emits.
    void variableValueEditingFinished();

private:
    // Disconnects and removes every row: a row widget that goes only later (the tree deletes them
    // deferred) must not reach the store with its old name.
    void clearRows();

    Ui_OVBuilderVariablesEdit *ui;
    QToolButton *m_addButton = nullptr;
    OVBuilder *m_builder = nullptr;
};
