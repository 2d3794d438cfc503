#pragma once

// A form layout whose label column keeps one width across several layouts, so that the fields of
// stacked forms (the folding pages of a parameter panel) start at the same x.

#include "ltui_pimpl_ptr.h"

#include <QFormLayout>
#include <QList>

class QLayoutItem;
class QWidget;

// A QFormLayout whose label column is as wide as the widest visible label of all the layouts it is
// joined with (setSynchronizedLayouts). Only the row operations declared here take part in the
// shared width; the labels they add are wrapped so that each reports the shared width to the form
// layout. A change of a label (text, font, shown or hidden) in one joined layout relays out all
// of them.
//
// Ownership: as any layout, it owns its items and is owned by its widget or parent layout. Joined
// layouts are held by guarded pointers and own nothing of each other: a joined layout may be
// destroyed before the others, which then take the widest label of those that remain. Interface
// thread only.
class KDSynchronizedFormLayout : public QFormLayout
{
    Q_OBJECT
public:
    explicit KDSynchronizedFormLayout(QWidget *parent = nullptr);
    ~KDSynchronizedFormLayout() override;

    // Appends a row: the label (may be null) in the shared label column, the field beside it.
    void addRow(QWidget *label, QWidget *field);
    void addRow(QWidget *label, QLayout *field);
    // Inserts a row at index row (at the end when row is out of range) whose widget spans both
    // columns; it does not take part in the label width.
    void insertRow(int row, QWidget *widget);
    // rowCount() and addItem(QLayoutItem *) are QFormLayout's: an added item is a field row
    // without label.

    // Joins this layout with every layout of the list, both ways: from now on all of them share
    // the widest label. The list may hold this layout itself and null entries (ignored). Joins
    // made earlier are kept.
    void setSynchronizedLayouts(const QList<KDSynchronizedFormLayout *> &layouts);
    // The layouts joined with this one (those still alive), this one not included.
    QList<KDSynchronizedFormLayout *> synchronizedLayouts() const;

    // Forgets the cached label widths and relays out every joined layout as well.
    void invalidate() override;

private:
    class Private;
    class LabelItem;
    // Puts label (when not null) into the label column of row, so it counts for the shared
    // width, and relays out.
    void setRowLabel(int row, QWidget *label);
    int widestOwnLabel() const;
    int sharedLabelWidth() const;
    kdtools::pimpl_ptr<Private> d;
};
