#pragma once

// NOT THERE YET: the parameter panels of the node-graph editor. This stand-in keeps the panel's
// state operations that the undo commands of parameter edits use, over a parameter container,
// until the real panels exist; as a widget it only says that they are not there yet.

#include <QString>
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
    // A panel over the container's parameter lists from first up to, not including, end (-1: all
    // lists). The flag is kept for the real panels; the stand-in has no use for it.
    LTParam(VAZevir::IParameterContainer *container, int first, int end, bool flag,
        QWidget *parent = nullptr);

    VAZevir::IParameterContainer *parameterContainer() const { return m_container; }
    int firstList() const { return m_first; }
    int endList() const { return m_end; }
    // The name of the panel's first parameter list; empty when the container has no such list.
    QString name() const;
    // A new buffer, owned by the caller, holding the container's stored state (node-graph XML).
    // Null without a container.
    QBuffer *storeParamState();
    // Restores the container's state from a buffer written by storeParamState; a buffer without
    // a readable state changes nothing.
    void loadParamState(QBuffer *buffer);
    // The stand-in has no controls to show the state in.
    void applyParamStateToUI() { }
    // From true on, parameter callbacks are to be ignored (the window is going); the stand-in
    // registers none and only remembers the flag.
    void setInDestruction(bool inDestruction) { m_inDestruction = inDestruction; }
    bool inDestruction() const { return m_inDestruction; }

signals:
    // Before an edit: the panel and a snapshot of its state (storeParamState), for undo. The
    // stand-in has no controls, so nothing is edited through it and it never emits.
    void addParamUndo(LTParam *panel, QBuffer *before);

private:
    VAZevir::IParameterContainer *m_container;
    int m_first = 0;
    int m_end = -1;
    bool m_inDestruction = false;
};
