/*
 * Keeps the rows' sizes equal and steers a second boundary from one drag. Construction only
 * records the splitters and watches for their destruction; the queued delayedInit then copies the
 * sizes, connects the move signals and puts the event filter on the parent's handles. During a
 * crossing drag eventFilter picks a reference handle through handleAtPos and passes the mouse
 * events on; that handle's movement emits splitterMoved, which brings the other rows along. The
 * lists splitters and splitterObjects must keep the same order and length, since removal goes by a
 * shared index.
 */
#include "ltui_splittersynchronizer.h"

#include "ltui_styleconfig.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QSplitter>
#include <QSplitterHandle>

LTSplitterSynchronizer::LTSplitterSynchronizer(QSplitter *first, QSplitter *second)
    : splitters({first, second})
{
    init();
}

LTSplitterSynchronizer::LTSplitterSynchronizer(const QList<QSplitter *> &splitters)
    : splitters(splitters)
{
    init();
}

void LTSplitterSynchronizer::init()
{
    for (QSplitter *splitter : qAsConst(splitters)) {
        splitterObjects.append(splitter);
        // Connected at once and not in delayedInit, so a splitter destroyed before the queued call
        // has already left both lists.
        connect(splitter, &QObject::destroyed, this, &LTSplitterSynchronizer::splitterDeleted);
    }
    // The caller usually goes on building the layout (adding widgets, setting the reference's
    // sizes); the sizes are copied once that is done.
    QMetaObject::invokeMethod(this, "delayedInit", Qt::QueuedConnection);
}

QSplitter *LTSplitterSynchronizer::parentSplitter() const
{
    if (splitters.isEmpty())
        return nullptr;
    return qobject_cast<QSplitter *>(splitters.first()->parentWidget());
}

void LTSplitterSynchronizer::delayedInit()
{
    if (splitters.isEmpty())
        return;
    QSplitter *reference = splitters.first();
    QSplitter *parent = parentSplitter();
    const Qt::Orientation orientation = reference->orientation();
    const QList<int> referenceSizes = reference->sizes();
    bool aligned = true;
    for (QSplitter *splitter : qAsConst(splitters)) {
        connect(splitter, &QSplitter::splitterMoved, this, &LTSplitterSynchronizer::splitterMoved);
        aligned = aligned && splitter->parentWidget() == parent
                && splitter->orientation() == orientation;
        if (splitter != reference)
            splitter->setSizes(referenceSizes);
    }
    // The sizes stay in step even without a common parent splitter; only the crossing grips need
    // one. Rows that are all top-level widgets pass the aligned test with a null parent, hence the
    // second condition.
    if (!aligned || parent == nullptr)
        return;
    parent->update();
    for (int i = 0; i < parent->count(); ++i) {
        QSplitterHandle *handle = parent->handle(i);
        // Without tracking, moves arrive only while a button is down, and the crossing cursor
        // would not follow a hovering pointer.
        handle->setMouseTracking(true);
        handle->installEventFilter(this);
    }
}

void LTSplitterSynchronizer::splitterMoved()
{
    auto *moved = qobject_cast<QSplitter *>(sender());
    if (moved == nullptr)
        return;
    const QList<int> sizes = moved->sizes();
    // setSizes does not emit splitterMoved, so this loop does not trigger the slot again.
    for (QSplitter *splitter : qAsConst(splitters))
        splitter->setSizes(sizes);
}

void LTSplitterSynchronizer::splitterDeleted()
{
    QObject *gone = sender();
    // Walks backwards so that a removal does not shift entries still to be checked; a splitter
    // listed twice loses both entries.
    for (int i = splitterObjects.size() - 1; i >= 0; --i) {
        if (splitterObjects.at(i) == gone) {
            splitterObjects.removeAt(i);
            splitters.removeAt(i);
        }
    }
    if (splitters.isEmpty())
        deleteLater();
}

int LTSplitterSynchronizer::handleAtPos(int pos) const
{
    if (parentSplitter() == nullptr || pos < 0)
        return -1;
    const QSplitter *reference = splitters.first();
    const int handleWidth = reference->handleWidth();
    const QList<int> sizes = reference->sizes();
    // Only the handles between two widgets count: the handle width after the last widget names
    // no boundary (and no handle the reference splitter has), so it gives -1 as well.
    for (int i = 0; i + 1 < sizes.size(); ++i) {
        // With sizes 100, 200, 50 and handle width 5, pos 103 leaves 3 and gives 0; pos 306 leaves
        // 206, then 201, then 1 and gives 1; pos 50 goes negative inside the first widget and
        // gives -1.
        pos -= sizes.at(i);
        if (pos < 0)
            return -1;
        if (pos < handleWidth)
            return i;
        pos -= handleWidth;
    }
    return -1;
}

void LTSplitterSynchronizer::forwardToDraggedHandle(int type, const QEvent *source)
{
    const auto *mouse = static_cast<const QMouseEvent *>(source);
    // The source event is in the parent handle's coordinates, so the position goes through global
    // coordinates into those of the receiving handle.
    QMouseEvent forwarded(static_cast<QEvent::Type>(type),
        draggedHandle->mapFromGlobal(mouse->globalPos()), mouse->screenPos(), mouse->button(),
        mouse->buttons(), mouse->modifiers());
    QCoreApplication::sendEvent(draggedHandle, &forwarded);
}

bool LTSplitterSynchronizer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    auto *handle = qobject_cast<QSplitterHandle *>(watched);
    if (!mouseEvent || handle == nullptr || splitters.isEmpty())
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    QSplitter *reference = splitters.first();

    QSplitter *owner = handle->splitter();
    int index = -1;
    for (int i = 0; i < owner->count(); ++i) {
        if (owner->handle(i) == handle) {
            index = i;
            break;
        }
    }
    // Handle 0 precedes the first widget and never lies between two rows.
    const bool crossing = index > 0
            && splitters.contains(qobject_cast<QSplitter *>(owner->widget(index)))
            && splitters.contains(qobject_cast<QSplitter *>(owner->widget(index - 1)));
    const int along = reference->orientation() == Qt::Horizontal ? mouse->pos().x() : mouse->pos().y();
    const int column = crossing ? handleAtPos(along) : -1;
    const bool over = column != -1;
    const bool leftPress = type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton;
    const bool leftRelease = type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton;

    if (over && leftPress) {
        draggedHandle = reference->handle(column + 1);
        forwardToDraggedHandle(QEvent::MouseButtonPress, event);
    } else if (!draggedHandle.isNull() && leftRelease) {
        // The release is sent before the pointer is cleared, because forwarding needs its target.
        forwardToDraggedHandle(QEvent::MouseButtonRelease, event);
        draggedHandle = nullptr;
    }

    // A release has just ended the drag above, so the cursor is set again in the same call; during
    // a drag it is left alone.
    if (draggedHandle.isNull() && (type == QEvent::MouseMove || leftRelease)) {
        if (over) {
            const QPixmap picture = LTStyleConfig::instance()->value<QPixmap>(
                QStringLiteral("cursorSizeAll"));
            handle->setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
        } else {
            handle->setCursor(reference->orientation() == Qt::Horizontal ? Qt::SplitVCursor
                                                                          : Qt::SplitHCursor);
        }
    } else if (type == QEvent::MouseMove && !draggedHandle.isNull()) {
        // Once begun, a drag is followed wherever the pointer goes, even when it is no longer over
        // a crossing.
        forwardToDraggedHandle(QEvent::MouseMove, event);
    }
    // The handle moves its own boundary as usual; the forwarded events move the column's.
    return false;
}
