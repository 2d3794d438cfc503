#pragma once

// NOT THERE YET: the dialog that shows a parameter container's parameters for editing (the
// parameter UI of the node-graph editor). This stand-in keeps the container it was given and
// says plainly that the parameter dialog is not there yet; it edits nothing, so the container
// keeps the values it had.

#include <QDialog>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// A modal dialog over one parameter container, which it borrows (the container outlives the
// dialog). Interface thread only.
class LTParamDialog : public QDialog
{
    Q_OBJECT

public:
    LTParamDialog(QWidget *parent, VAZevir::IParameterContainer *container);

    VAZevir::IParameterContainer *parameterContainer() const { return m_container; }

private:
    VAZevir::IParameterContainer *m_container;
};
