#pragma once

// NOT THERE YET: the skin-painted title line of the parameter panels. This stand-in is used until
// those panels exist: a plain label that shows the title.

#include <QLabel>

// A title line above a group of parameter widgets. Interface thread.
class LTNodeDescriptionTitle : public QLabel
{
    Q_OBJECT

public:
    explicit LTNodeDescriptionTitle(QWidget *parent);

    void setTitle(const QString &title);
    QString title() const { return text(); }
};
