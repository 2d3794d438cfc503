#pragma once

// The image and canvas size tool: the editor's commands "Image Size..." (resample every layer to
// a new pixel size) and "Canvas Size..." (give the document a new canvas, the old picture kept at
// its size and placed by an anchor). Either action activates the tool; the activation runs the
// size dialog modally over the working rectangle and resolution of the mutable canvas, applies
// the result as one "Modify canvas" step followed by the new resolution (not part of the step),
// asks the selection to be dropped and deactivates the tool again. An equal pixel size changes
// nothing, the resolution included; a size with a side below 1 or above the largest picture side
// is ignored.
//
// Made once by the paint editor facade, its QObject child; the two actions are its own. It points
// to the mutable canvas only while active. GUI thread only; the dialog runs a nested event loop.

#include "base/tool.h"
#include "base/toolroles.h"

class QAction;

class ImageSizeTool : public Tool, public CanvasModifier
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{4a7697ce-eaee-4270-90f9-61de73a24bb5}");

    explicit ImageSizeTool(QObject *parent = nullptr);

    QString toolName() const override;
    // No icon: the tool is reached through its two actions only.
    QPixmap toolIcon() const override;
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    // The image size action, then the canvas size action, each with place 64.
    ActionList toolActions() override;
    void onActivate() override;
    void onDeactivate() override;
    void setMutableCanvas(MutableCanvas *canvas) override { m_canvas = canvas; }

    QString category() const;
    QAction *imageSizeAction() const { return m_imageSizeAction; }
    QAction *canvasSizeAction() const { return m_canvasSizeAction; }
    // 0 image size, 1 canvas size: the command that started the tool last.
    int mode() const { return m_mode; }

signals:
    // After the canvas was changed: the current selection no longer fits it.
    void canselSelections();

private slots:
    void onResizeImage();
    void onResizeCanvas();

private:
    MutableCanvas *m_canvas = nullptr;
    QAction *m_imageSizeAction;
    QAction *m_canvasSizeAction;
    int m_mode = 0;
};
