#pragma once

// NOT THERE YET: the parameter panels of the node-graph editor. This stand-in keeps the panel's
// state operations that the undo commands of parameter edits use, over a parameter container,
// until the real panels exist; as a widget it only says that they are not there yet.

#include <QWidget>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// A panel over one parameter container, which it borrows (the container outlives the panel).
// Interface thread only.
class LTParam : public QWidget
{
    Q_OBJECT

public:
    explicit LTParam(VAZevir::IParameterContainer *container, QWidget *parent = nullptr);

    VAZevir::IParameterContainer *parameterContainer() const { return m_container; }
    // A new buffer, owned by the caller, holding the container's stored state (node-graph XML).
    // Null without a container.
    QBuffer *storeParamState();
    // Restores the container's state from a buffer written by storeParamState; a buffer without
    // a readable state changes nothing.
    void loadParamState(QBuffer *buffer);
    // The stand-in has no controls to show the state in.
    void applyParamStateToUI() { }

private:
    VAZevir::IParameterContainer *m_container;
};
