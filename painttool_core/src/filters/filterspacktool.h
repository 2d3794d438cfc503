#pragma once

// The filter browser's tool ("Filters Pack"): it gathers the actions of every filter tool that
// can preview into the browser's groups by their flags (0x20000 "Basic Filters", 0x40000 "ZEF
// Filters", 0x80000 "ZEF Effects"), triggers the current filter with the property
// "use_default_filter_settings" true to render its preview into the tool's own preview chain
// (synchronously, on the canvas image reduced to fit PreviewSize), and with it false to apply the
// filter. The browser is blocked while a reload runs and while a filter tool is active in the
// tool stack. GUI thread only.

#include "filters/filtersbrowser.h"
#include "base/painttarget.h"
#include "base/tool.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>

class CanvasTool;

// The only link of the preview chain: one image, which every commit paints over (the piece
// replaces what was there); nothing is queued, so an update of the chain reports the image.
class FiltersPackPreviewTarget : public PaintTarget
{
public:
    void setImage(const QImage &image) { m_image = image; }
    QImage image() const { return m_image; }

    QImage input() override { return m_image; }
    QRect inputRect() const override { return m_image.rect(); }
    void chain(const QImage &piece, const QRect &rect) override;

private:
    QImage m_image;
};

class FiltersPackTool : public Tool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("6ad9c2b5-c941-41a3-9f0e-5ad382400e42");
    static inline const QSize PreviewSize = QSize(128, 128);
    // The action property of the preview contract.
    static inline const char *const PreviewProperty = "use_default_filter_settings";

    explicit FiltersPackTool(QObject *parent = nullptr);
    ~FiltersPackTool() override;

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override { return nullptr; }
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int) override { return m_widgets; }
    QString uuid() const override { return UUID; }
    // Registers the tool (listed) and its canvas-image listener.
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override { return m_actions; }

    // Follows the tool's activation in the tool stack (the browser is blocked meanwhile) and
    // lists its actions at every reload; a null tool is ignored. The actions are asked anew at
    // each reload.
    void loadFilters(const ActionList &actions, CanvasTool *tool);
    PaintChain *previewCanvas() const { return m_previewChain; }

    FiltersBrowser *browser() const { return m_browser.data(); }
    QAction *currentAction() const { return m_currentAction; }
    QImage previewSource() const { return m_previewSource; }
    QImage previewImage() const { return m_previewImage; }

signals:
    void requestUpdateFilters();

public slots:
    void reloadFilters();

private slots:
    void onCanvasImageChanged(const QImage &image);
    void onPreviewImageChanged(const QImage &image);
    void previewFilter(QAction *action);
    void applyFilter(QAction *action);
    void onFilterToolActivated(const QString &uuid);
    void onFilterToolDeactivated(const QString &uuid);

private:
    void updatePreview();

    ActionList m_actions;
    QList<QPair<unsigned int, QWidget *>> m_widgets;
    QImage m_previewSource;
    // The key (QImage::cacheKey) of the canvas picture m_previewSource was reduced from.
    qint64 m_previewSourceKey = 0;
    QImage m_previewImage;
    // Placed by the host in a panel of its own, which may delete it first.
    QPointer<FiltersBrowser> m_browser;
    QAction *m_currentAction = nullptr;
    FiltersPackPreviewTarget m_previewTarget;
    QList<CanvasTool *> m_filterTools;
    PaintChain *m_previewChain;
};
