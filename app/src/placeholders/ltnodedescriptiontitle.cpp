/*
 * Passes the title straight to the label's own text, which title() reads back.
 */
#include "ltnodedescriptiontitle.h"

LTNodeDescriptionTitle::LTNodeDescriptionTitle(QWidget *parent)
    : QLabel(parent)
{
}

void LTNodeDescriptionTitle::setTitle(const QString &title)
{
    setText(title);
}
