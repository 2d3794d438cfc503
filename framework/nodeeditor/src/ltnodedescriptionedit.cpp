/*
 * Finds the link under the mouse and passes web addresses to one opener function. A press looks up
 * the anchor at the pointer and hands it to openLink, which checks the scheme before it calls the
 * opener; a move uses the same lookup to choose the cursor. The opener is a single static shared
 * by all views, so setLinkOpener changes it for every one of them.
 */
#include "ltnodedescriptionedit.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include <utility>

namespace {

LTNodeDescriptionEdit::LinkOpener desktopOpener()
{
    return [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

LTNodeDescriptionEdit::LinkOpener &linkOpener()
{
    static LTNodeDescriptionEdit::LinkOpener opener = desktopOpener();
    return opener;
}

} // namespace

LTNodeDescriptionEdit::LTNodeDescriptionEdit(QWidget *parent)
    : QTextEdit(parent)
{ }

void LTNodeDescriptionEdit::enableMouseTracking()
{
    viewport()->setMouseTracking(true);
}

bool LTNodeDescriptionEdit::openLink(const QUrl &url)
{
    // Help texts come with the node types; only web addresses leave the program.
    const QString scheme = url.scheme();
    // A relative link has an empty scheme and so is refused too.
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        && scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    linkOpener()(url);
    return true;
}

LTNodeDescriptionEdit::LinkOpener LTNodeDescriptionEdit::setLinkOpener(LinkOpener opener)
{
    // The next line refills the moved-from slot at once, so openLink finds a callable function
    // there.
    LinkOpener previous = std::move(linkOpener());
    linkOpener() = opener ? std::move(opener) : desktopOpener();
    return previous;
}

void LTNodeDescriptionEdit::mousePressEvent(QMouseEvent *event)
{
    const QString anchor = anchorAt(event->pos());
    if (!anchor.isEmpty())
        openLink(QUrl(anchor, QUrl::TolerantMode));
}

void LTNodeDescriptionEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (anchorAt(event->pos()).isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}
