#pragma once

// The selection outline on the canvas: marching ants, a one-device-pixel line of black dashes
// over white that moves along the selection every 200 ms. The item is a generic vector item, so
// it travels inside the vector-layer blobs of the on-top chain and is made again there by the
// item factory under "SelectionItem".
//
// Every outline item of the process is animated by one shared timer, the Flicker, which the first
// item makes as a child of the application object; items register in their constructor and
// unregister in their destructor, and the timer does not own them. The application object deletes
// the timer when it goes: the items then hold a guarded pointer that reads null, touch nothing,
// and an item made after that (or while there is no application object at all) makes no timer
// and does not animate. Interface thread only.
//
// Record: the selection's full path (QPainterPath in Qt's stream form), then its indentation (a
// double).

#include "vector/genericvectoritem.h"
#include "base/khselection.h"

#include <QList>
#include <QPointer>
#include <QTimer>

class Flicker;

class SelectionItem : public GenericVectorItem
{
public:
    // The shared timer; null before the first item and after the application object went.
    static QPointer<Flicker> m_pGlobalFliker;
    // The dash offset of every outline, in pen widths; runs 0..9.
    static int m_currentOffset;
    static int m_penWidth;
    static constexpr int FlickingInterval = 200;
    // The length of a dash and of a gap, in pen widths.
    static constexpr int DashLength = 5;

    // Makes the shared timer when there is none (and an application object exists), then
    // registers the item with it.
    explicit SelectionItem(QGraphicsItem *parent = nullptr);
    ~SelectionItem() override;

    KHSelection selection() const { return m_selection; }
    void setSelection(const KHSelection &selection);

    // The full path's bounds widened by the indentation.
    QRectF boundingRect() const override;
    // Draws the full path mapped to device pixels without antialiasing, then starts the shared
    // timer if it is stopped.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString classId() const override { return QStringLiteral("SelectionItem"); }
    void serialize(QDataStream &stream) override;
    // Reads the path through the checked path reader, then the indentation; the path replaces
    // the selection. A record that does not read whole (a damaged path, a missing or non-finite
    // indentation, one beyond +-1e7) leaves the item as it was and the stream failed.
    void deserialize(QDataStream &stream) override;

    // Draws the path with the background pen (unbroken, the dash colour inverted), then with the
    // dash pen (dashes and gaps of DashLength pen widths at the shared offset).
    static void renderPath(QPainter *painter, const QPainterPath &path);
    // One step of the shared offset; a repaint of the item's area for a valid selection.
    void onTimerTick();

private:
    KHSelection m_selection;
};

// The shared animation timer of the outline items: a timer with the list of registered items in
// order of registration (an item added twice is held twice), not owned.
class Flicker : public QTimer
{
    Q_OBJECT

public:
    explicit Flicker(QObject *parent = nullptr);

    // The interval and the timeout connection; does not start the timer.
    void initialize();
    void addItem(SelectionItem *item);
    // Removes the first occurrence; stops the timer when none is left.
    void removeItem(SelectionItem *item);
    QList<SelectionItem *> items() const { return m_items; }

public slots:
    // Every registered item's tick in list order; stops the timer when there is none, or when
    // none holds a valid selection (no outline moves; the next paint starts it again).
    void onTimeout();

private:
    QList<SelectionItem *> m_items;
};
