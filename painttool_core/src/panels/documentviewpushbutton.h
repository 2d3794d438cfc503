#pragma once

// A push button that fires on the press of any mouse button: click() at once (pressed, released
// and clicked together), so it never stays pressed and cannot be cancelled by dragging off it.
// GUI thread only.

#include <QPushButton>

class DocumentViewPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DocumentViewPushButton(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
