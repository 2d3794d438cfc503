#pragma once

#include <QTextEdit>

#include <functional>

class QUrl;

// The read-only text view of the description panels. The pointer becomes a pointing hand over a
// link; a press on a link opens it when it is an http or https address (other schemes do
// nothing). Mouse presses and moves never reach QTextEdit, so the mouse selects no text; the wheel
// and the keyboard scroll as usual.
//
// Links are opened through one replaceable function, the desktop's URL handler by default, so
// that tests never start a browser. Interface thread.
class LTNodeDescriptionEdit : public QTextEdit
{
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl &)>;

    explicit LTNodeDescriptionEdit(QWidget *parent = nullptr);

    // Turns on mouse tracking of the viewport, so that the pointer follows links.
    void enableMouseTracking();

    // Opens url when its scheme is http or https; anything else is ignored. True when it was
    // handed to the opener.
    static bool openLink(const QUrl &url);
    // Replaces the function that opens links and returns the one it replaces; an empty function
    // puts back the desktop's URL handler.
    static LinkOpener setLinkOpener(LinkOpener opener);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
