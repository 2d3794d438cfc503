#pragma once

// The paint editor's system tool "Import...": brings raster image files into the current paint
// document as new layers. A file comes from the tool's own open prompt (handed back to the
// facade through importRequest, which treats it as a drop), from a file dropped on a canvas, or
// from the facade's texture allocation from a file; each ends in processDrop, which reads the
// file through the tool's own adapter, scales its layers to the document, previews them framed
// in the visualisation chain and commits them through the layer undo stack as one step, all
// synchronously inside the one call.
//
// One import at a time: a request that arrives while an import runs (the progress dialog lets
// the event loop run twice) is refused with a warning. A file that does not read is told to the
// user in an "Import Error" box with the reason, through OVUserPrompts.
//
// Made and owned by the editor facade, which hands it the main chain, the visualisation chain
// and the layer manager while it is active (not owned). GUI thread only.

#include "base/gfladapter.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

class LayerMgr;

class ImportTool : public CanvasTool, public Visualiser, public LayerGenerator
{
    Q_OBJECT

public:
    // How a file is sized: fitted to the current document, or scaled by the document's
    // resolution over the file's.
    enum LoadFlag { ByDocument = 0, ByDocumentDpi = 1 };
    Q_ENUM(LoadFlag)

    static inline const QString UUID = QStringLiteral("{0f4b50cd-3abd-43a6-9e07-66c5c45e45b5}");

    explicit ImportTool(QObject *parent = nullptr);

    QString toolName() const override;
    // Null: the icon is on the action only.
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    // The one action "Import..." (flags 0x200010).
    ActionList toolActions() override;
    // Shows the open prompt unless activated from code; a chosen file's folder is remembered
    // under "image_file_path" and the file announced through importRequest.
    void onActivate() override;
    // A pending import is committed first.
    void onDeactivate() override;
    void setCanvas(PaintChain *chain) override { m_canvas = chain; }
    virtual QString category() const { return SYSTEM_TOOL_CATEGORY; }
    void setVisualisationCanvas(PaintChain *chain) override { m_visualisationCanvas = chain; }
    void setLayerManager(LayerMgr *manager) override { m_layerManager = manager; }

    // "All supported images (...)" with every format's pattern and "*.khd", then one entry per
    // format, joined by ";;".
    QString openFilter() const;
    // The suffix of every format of the adapter's table ("pdf" among them, "khd" not).
    QStringList supportSufixes() const { return m_suffixes; }
    // The file's picture size from its header; 0 x 0 when it does not read.
    QSize checkSize(const QString &path);
    // The file's resolution, 96 when it comes out as 0 (72 for a file that does not read).
    int checkDpi(const QString &path);
    // The same for a picture read already (the file is not decoded again).
    static int pictureDpi(const QImage &picture);
    // The file's size scaled by the document's resolution over the file's, rounded.
    QSize checkImageSize(const QString &path);
    // The file's size when it is smaller than the current document in both directions, the
    // document's size otherwise.
    QSize sizeByDocument(const QString &path);
    // size times the document's resolution over the file's (96 for either when 0 or unknown).
    QSizeF sizeByDocumentDpi(const QString &path, const QSize &size);

    // Activation from code, without the open prompt; nothing when already active.
    void manualActivate();
    // processDrop(path, ByDocumentDpi), then a second deactivation.
    void importFile(const QString &path);
    // Reads, sizes, composes and previews the file; nothing for an empty path or without the
    // layer manager. A file that does not read is reported in an "Import Error" box.
    void loadImage(const QString &path, LoadFlag flag);
    // Moves the framed preview to pos (wiping the last one).
    void visualize(const QPoint &pos);
    // Commits the pending import to the current document as one undo step; nothing when the
    // file did not read or the import has no size (a document of no size, such as the empty one).
    void paint();
    // Ends the pending import and deactivates the tool.
    void finishing();
    // Wipes the preview of a pending import.
    void clearVisualization();
    // Whether processDrop is running (a request now is refused).
    bool isImporting() const { return m_importing; }
    // Shows the "Import Error" box for path with the reason the adapter gave last.
    void reportUnreadable(const QString &path) const;

    // What the tool holds, for the tests.
    bool isAskingForFile() const { return m_askForFile; }
    bool isActiveTool() const { return m_active; }
    QImage importImage() const { return m_importImage; }
    QRect importRect() const { return m_importRect; }
    QRect previewRect() const { return m_previewRect; }
    QList<QPair<QRect, QImage>> layers() const { return m_layers; }
    GflAdapter &adapter() { return m_adapter; }

signals:
    void importRequest(QString fileName);

public slots:
    // Imports one file at once: manualActivate, loadImage, paint, finishing. Refused with a
    // warning while another import runs.
    void processDrop(const QString &fileName, ImportTool::LoadFlag flag);
    void processDrop(const QString &fileName);

private:
    PaintChain *m_canvas = nullptr;
    PaintChain *m_visualisationCanvas = nullptr;
    QImage m_importImage;
    QImage m_previewImage;
    QImage m_eraseImage;
    QRect m_importRect;
    QRect m_previewRect;
    QPoint m_previewOffset;
    bool m_askForFile = true;
    bool m_active = false;
    LayerMgr *m_layerManager = nullptr;
    ActionList m_actions;
    QList<QPair<QRect, QImage>> m_layers;
    GflAdapter m_adapter;
    QStringList m_suffixes;
    bool m_importing = false;
};
