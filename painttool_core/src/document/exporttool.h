#pragma once

// The paint editor's system tool "Export...": writes the current document, or a chosen set of
// its layers, to a raster image file. A one-layer document goes straight to the save prompt; a
// document of several layers first shows the layer choice (ExportToolDialog) through
// OVUserPrompts. The tool keeps no state between exports and stays the active tool after one,
// until another tool is activated.
//
// Made and owned by the editor facade, which gives it the layer manager (not owned). GUI thread
// only.

#include "base/tool.h"

#include <QImage>
#include <QString>

class LayerMgr;

class ExportTool : public Tool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{4fb454cd-37bd-43a6-9e07-44c5c44e45b5}");

    explicit ExportTool(QObject *parent = nullptr);

    void setLayerMgr(LayerMgr *manager) { m_layerManager = manager; }

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    QString uuid() const override { return UUID; }
    QString category() const { return SYSTEM_TOOL_CATEGORY; }
    void setup(ToolHandler *handler) override;
    // The one action "Export..." (flags 0x10), without icon.
    ActionList toolActions() override;
    // Runs the export; nothing without a layer manager or a current document.
    void onActivate() override;

    // The save routine of an export dialog on the current document's layers, never shown; an
    // empty string without a current document.
    QString saveImage(const QImage &image, const QString &extra, const QString &suggestedName);

private:
    LayerMgr *m_layerManager = nullptr;
    ActionList m_actions;
};
