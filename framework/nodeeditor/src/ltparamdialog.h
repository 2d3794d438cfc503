#pragma once

// A modal dialog that shows the whole parameter panel of one container with OK and Cancel, for the
// options of a tool before it runs (the OBJ import, for instance). The panel writes every edit into
// the container at once: Cancel closes the dialog without taking edits back, and the dialog
// records no undo steps (the snapshots the panel hands over are dropped).

#include <QDialog>

class LTParam;

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// Borrows the container (it outlives the dialog); the panel is the dialog's child. The caller runs
// the dialog modally (OVUserPrompts::execDialog) and reads the container afterwards. Interface
// thread only.
class LTParamDialog : public QDialog
{
    Q_OBJECT

public:
    LTParamDialog(QWidget *parent, VAZevir::IParameterContainer *container);

    VAZevir::IParameterContainer *parameterContainer() const { return m_container; }
    // The panel over every list of the container, without settings bar or help area.
    LTParam *panel() const { return m_panel; }

private:
    VAZevir::IParameterContainer *m_container;
    LTParam *m_panel;
};
