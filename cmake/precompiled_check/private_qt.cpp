/*
 * Keeps QColor inside the function body, so callers need only QString.
 */
#include <QColor>
#include <QString>

QString colourName()
{
    return QColor(Qt::red).name();
}
