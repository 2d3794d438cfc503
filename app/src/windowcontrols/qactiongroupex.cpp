/*
 * Empties the group by walking a copied member list, since removeAction changes the group's own.
 */
#include "qactiongroupex.h"

QActionGroupEx::QActionGroupEx(QObject *parent)
    : QActionGroup(parent)
{
}

void QActionGroupEx::clear()
{
    const QList<QAction *> members = actions();
    for (QAction *action : members)
        removeAction(action);
}
