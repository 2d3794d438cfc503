#pragma once

// Keeps sibling splitters (the rows of a pane layout) at the same sizes and turns the crossings
// of the parent splitter's handles with the rows' handles into four-way grips.

#include <QList>
#include <QObject>
#include <QPointer>

class QEvent;
class QSplitter;
class QWidget;

// Synchronizes a list of splitters: whenever a handle of one of them moves, all of them take its
// sizes. The first splitter is the reference: its sizes are copied to the others once the event
// loop has run after construction (so that the caller can finish building the layout first), and
// its handles are the ones driven from a crossing. When every splitter is a child of one parent
// QSplitter and all share the reference's orientation, a drag that starts on a parent handle
// where it crosses a handle of the reference is also forwarded to that handle, so that the row
// boundary and the column boundary move together.
//
// Ownership: the synchronizer has no QObject parent and owns nothing; it deletes itself (from the
// event loop) once every splitter it was given has been destroyed. Interface thread only.
class LTSplitterSynchronizer : public QObject
{
    Q_OBJECT

public:
    // first is the reference splitter.
    LTSplitterSynchronizer(QSplitter *first, QSplitter *second);
    // The first element is the reference splitter; an empty list makes a synchronizer that does
    // nothing and stays until deleted by its owner.
    explicit LTSplitterSynchronizer(const QList<QSplitter *> &splitters);

    // Filters the parent splitter's handles: sets the crossing cursor and forwards left-button
    // drags at crossings to the reference splitter's handle. Never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The index i of the reference splitter's column boundary (between its widgets i and i + 1,
    // Qt's handle i + 1) under pos, measured along its orientation from its start; -1 when pos
    // lies on no handle of it, and always -1 when the reference splitter has no parent splitter
    // or none is left.
    int handleAtPos(int pos) const;

private slots:
    void splitterDeleted();
    void splitterMoved();
    void delayedInit();

private:
    void init();
    // The reference splitter's parent widget when that is a splitter, else null.
    QSplitter *parentSplitter() const;
    // Sends a mouse event of type, built from source, to draggedHandle.
    void forwardToDraggedHandle(int type, const QEvent *source);

    QList<QSplitter *> splitters;
    // The same splitters seen as QObjects, recorded while they were alive: a destroyed() signal
    // comes from an object that is no longer a splitter, so it is matched against these.
    QList<QObject *> splitterObjects;
    // The reference handle that receives a crossing drag; null outside a drag. Guarded, so that
    // a reference splitter destroyed in the middle of a drag leaves no dangling target.
    QPointer<QWidget> draggedHandle;
};
