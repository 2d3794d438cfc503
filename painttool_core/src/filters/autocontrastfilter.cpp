/*
 * Registers the tool under its uuid and asks the handler for the draw role, nothing more.
 */
#include "filters/autocontrastfilter.h"

#include "base/toolhandler.h"

#include <QPixmap>

AutoContrastFilter::AutoContrastFilter(QObject *parent)
    : CanvasTool(parent)
{ }

void AutoContrastFilter::setup(ToolHandler *handler)
{
    handler->registerTool(uuid(), this, true);
    handler->wantDraw(uuid(), this);
}
