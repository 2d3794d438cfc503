#include "ltui_synchronizedformlayout.h"

#include <QPointer>
#include <QWidgetItem>

#include <algorithm>

class KDSynchronizedFormLayout::Private
{
public:
    QList<QPointer<KDSynchronizedFormLayout>> joined;
    // Width of the widest label of this layout alone; -1 when it has to be measured again.
    mutable int widestOwnLabel = -1;
    // Set while this layout passes an invalidation on, so the joined layouts do not pass it back.
    bool passingOn = false;
};

// The item of a label in the shared column: it reports the shared width as its width, so that
// the form layout makes its label column as wide as the widest label of all joined layouts.
class KDSynchronizedFormLayout::LabelItem : public QWidgetItem
{
public:
    LabelItem(QWidget *label, const KDSynchronizedFormLayout *layout)
        : QWidgetItem(label)
        , m_layout(layout)
    { }

    QSize ownSizeHint() const { return QWidgetItem::sizeHint(); }

    QSize sizeHint() const override
    {
        QSize size = QWidgetItem::sizeHint();
        if (!isEmpty())
            size.setWidth(std::max(size.width(), m_layout->sharedLabelWidth()));
        return size;
    }

    QSize minimumSize() const override
    {
        QSize size = QWidgetItem::minimumSize();
        if (!isEmpty())
            size.setWidth(std::max(size.width(), m_layout->sharedLabelWidth()));
        return size;
    }

private:
    const KDSynchronizedFormLayout *m_layout;
};

KDSynchronizedFormLayout::KDSynchronizedFormLayout(QWidget *parent)
    : QFormLayout(parent)
{ }

KDSynchronizedFormLayout::~KDSynchronizedFormLayout()
{
    // The joined layouts hold guarded pointers to this one; they only need a new layout pass.
    const QList<QPointer<KDSynchronizedFormLayout>> joined = d->joined;
    d->joined.clear();
    for (const QPointer<KDSynchronizedFormLayout> &other : joined) {
        if (other)
            other->invalidate();
    }
}

void KDSynchronizedFormLayout::addRow(QWidget *label, QWidget *field)
{
    const int row = QFormLayout::rowCount();
    QFormLayout::insertRow(row, static_cast<QWidget *>(nullptr), field);
    setRowLabel(row, label);
}

void KDSynchronizedFormLayout::addRow(QWidget *label, QLayout *field)
{
    const int row = QFormLayout::rowCount();
    QFormLayout::insertRow(row, static_cast<QWidget *>(nullptr), field);
    setRowLabel(row, label);
}

void KDSynchronizedFormLayout::setRowLabel(int row, QWidget *label)
{
    if (label) {
        addChildWidget(label);
        QFormLayout::setItem(row, LabelRole, new LabelItem(label, this));
    }
    invalidate();
}

void KDSynchronizedFormLayout::insertRow(int row, QWidget *widget)
{
    QFormLayout::insertRow(row, widget);
}

void KDSynchronizedFormLayout::setSynchronizedLayouts(
    const QList<KDSynchronizedFormLayout *> &layouts)
{
    for (KDSynchronizedFormLayout *other : layouts) {
        if (!other || other == this)
            continue;
        if (!d->joined.contains(other))
            d->joined.append(other);
        if (!other->d->joined.contains(this))
            other->d->joined.append(this);
    }
    invalidate();
}

QList<KDSynchronizedFormLayout *> KDSynchronizedFormLayout::synchronizedLayouts() const
{
    QList<KDSynchronizedFormLayout *> alive;
    for (const QPointer<KDSynchronizedFormLayout> &other : d->joined) {
        if (other)
            alive.append(other.data());
    }
    return alive;
}

void KDSynchronizedFormLayout::invalidate()
{
    d->widestOwnLabel = -1;
    QFormLayout::invalidate();
    if (d->passingOn)
        return;
    d->passingOn = true;
    for (const QPointer<KDSynchronizedFormLayout> &other : d->joined) {
        if (other && !other->d->passingOn) {
            other->d->passingOn = true;
            other->invalidate();
            other->d->passingOn = false;
        }
    }
    d->passingOn = false;
}

int KDSynchronizedFormLayout::widestOwnLabel() const
{
    if (d->widestOwnLabel >= 0)
        return d->widestOwnLabel;
    int widest = 0;
    const int rows = QFormLayout::rowCount();
    for (int row = 0; row < rows; ++row) {
        if (auto *label = dynamic_cast<LabelItem *>(itemAt(row, LabelRole))) {
            if (!label->isEmpty())
                widest = std::max(widest, label->ownSizeHint().width());
        }
    }
    d->widestOwnLabel = widest;
    return widest;
}

int KDSynchronizedFormLayout::sharedLabelWidth() const
{
    int widest = widestOwnLabel();
    for (const QPointer<KDSynchronizedFormLayout> &other : d->joined) {
        if (other)
            widest = std::max(widest, other->widestOwnLabel());
    }
    return widest;
}
