/*
 * Runs both size commands through one activation: the slots record the mode and activate the tool,
 * and onActivate() shows the dialog, changes the canvas and deactivates again before it returns.
 * The mode decides whether the new size becomes a scale or a new canvas rectangle.
 */
#include "transform/imagesizetool.h"

#include "document/drawingpayload.h"
#include "transform/imagesizetoolgui.h"
#include "base/toolhandler.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QPixmap>
#include <QTransform>

ImageSizeTool::ImageSizeTool(QObject *parent)
    : Tool(parent)
    , m_imageSizeAction(new QAction(tr("Image Size..."), this))
    , m_canvasSizeAction(new QAction(tr("Canvas Size..."), this))
{
    for (QAction *action : {m_imageSizeAction, m_canvasSizeAction}) {
        action->setToolTip(action->text());
        action->setStatusTip(action->text());
    }
    connect(m_imageSizeAction, &QAction::triggered, this, &ImageSizeTool::onResizeImage);
    connect(m_canvasSizeAction, &QAction::triggered, this, &ImageSizeTool::onResizeCanvas);
}

QString ImageSizeTool::toolName() const
{
    return tr("Image/Canvas Size");
}

QPixmap ImageSizeTool::toolIcon() const
{
    return QPixmap();
}

QString ImageSizeTool::category() const
{
    return QStringLiteral("Canvas modifiers");
}

void ImageSizeTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerCanvasModifier(UUID, this);
}

ActionList ImageSizeTool::toolActions()
{
    ActionList actions;
    actions.append({64, m_imageSizeAction});
    actions.append({64, m_canvasSizeAction});
    return actions;
}

void ImageSizeTool::onResizeImage()
{
    // Set before the activation, because onActivate() reads the mode to choose the title, the
    // dialog's form and the operation.
    m_mode = 0;
    Tool::activate();
}

void ImageSizeTool::onResizeCanvas()
{
    m_mode = 1;
    Tool::activate();
}

void ImageSizeTool::onActivate()
{
    if (m_canvas) {
        const bool canvasMode = m_mode == 1;
        const QString title = (canvasMode ? m_canvasSizeAction : m_imageSizeAction)->text();
        const QString message
            = canvasMode ? tr("Change current canvas size") : tr("Change current image size");
        ImageSizeToolGui dialog(title, message, canvasMode, nullptr);
        // The document's size, whatever part of it the current layer has painted: both
        // commands work on the whole picture.
        dialog.setCurrentSize(m_canvas->documentRect().size());
        dialog.setCurrentResolution(m_canvas->dpi());
        // The canvas may have gone while the dialog ran (the editor deactivated the tool).
        if (OVUserPrompts::execDialog(&dialog) == QDialog::Accepted && m_canvas) {
            // Read again after the dialog, since its nested event loop lets the document change
            // while it is open.
            const QRect working = m_canvas->documentRect();
            const QSize old = working.size();
            // Already converted to pixels by the dialog, so it compares with the old size whatever
            // unit was chosen.
            const QSize size = dialog.newSize();
            // No document (an empty rectangle) has nothing to scale or place.
            if (size != old && !old.isEmpty() && DrawingBounds::sizeWithin(size) && dialog.newResolution() >= 1) {
                if (canvasMode) {
                    // The identity keeps the picture at its size; only the rectangle changes, and
                    // it may start at negative coordinates.
                    m_canvas->modifyCanvas(dialog.alignRect(working, size), QTransform());
                } else {
                    // The casts avoid integer division: 800 x 600 to 400 x 300 gives 0.5 both
                    // ways, where integers would give 0.
                    const QTransform scale = QTransform::fromScale(
                        double(size.width()) / old.width(), double(size.height()) / old.height());
                    m_canvas->modifyCanvas(working, scale);
                }
                m_canvas->setDpi(dialog.newResolution());
                emit canselSelections();
            }
        }
    }
    // Reached on every path, also after Cancel, a refused size or a missing canvas, so the command
    // can be started again.
    Tool::deactivate();
}

void ImageSizeTool::onDeactivate()
{
    // This is what the second m_canvas test in onActivate() sees when the tool is deactivated
    // under the open dialog.
    m_canvas = nullptr;
}
