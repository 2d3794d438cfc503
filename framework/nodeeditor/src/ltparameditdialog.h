#pragma once

#include <QDialog>

class QTreeWidgetItem;
class Ui_LTParamEditDialog;
namespace VAZevir {
class IParameterContainer;
class Parameter;
} // namespace VAZevir

// The parameter description dialog ("Parameter Dialog"): a tree of the container's parameter
// lists, group boxes and parameters with their kind and interface text, where the user marks
// parameters as important (display flag 4) and gives each a custom description. Every change goes
// into the parameter at once; the dialog holds no copy and has only an OK button.
//
// Each tree item carries its parameter's address in column 0 under Qt::UserRole (null for the
// items of parameter lists). The dialog owns its form; it does not own the container, which must
// outlive it. Shown modally by its caller through OVUserPrompts. Interface thread.
class LTParamEditDialog : public QDialog
{
    Q_OBJECT
public:
    LTParamEditDialog(QWidget *parent, VAZevir::IParameterContainer *container);
    ~LTParamEditDialog() override;

private slots:
    // Connected by name from the form.
    void on_treeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    // Sets or clears display flag 4 as the "Important" box shows it.
    void on_treeWidget_itemChanged(QTreeWidgetItem *item, int column);
    void on_userDescriptionEdit_editingFinished();

private:
    void buildTree();

    Ui_LTParamEditDialog *ui;
    VAZevir::IParameterContainer *container;
    VAZevir::Parameter *currentParameter = nullptr;
};
