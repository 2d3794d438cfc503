#pragma once

// The filter pack of filters without a parameter ("Simple GFL filters pack"): each row of its
// table is an action in the filter browser's group "Basic Filters" whose filter is an image
// adapter operation. Triggered for a preview (the action's "use_default_filter_settings" true)
// it renders into the browser's preview chain; otherwise it applies to the current layer at once
// as one undo step named after the filter. The pack registers nothing with the editor: the
// editor hands it the main chain when it makes it, and the pack updates that chain itself after
// a commit, since nobody else answers its painting signals. Every application that activated
// the pack ends with deactivate(), which unblocks the browser. GUI thread only.

#include "filters/filterpackfile.h"
#include "filters/filterspackpreviewtool.h"
#include "base/tool.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

class GflAdapter;

namespace GflFiltersPack {

// Whether the action asks for a preview: its "use_default_filter_settings" is set and true.
bool isPreviewTrigger(const QAction *action);
// Computes the filter of the chain's top image into the preview chain over its document
// rectangle and updates it; nothing without a chain or an image there.
void renderPreview(PaintChain *previewChain, GflAdapter *adapter,
    GflAdapter::FilterOperation operation, int value);
// Applies the filter to the main chain's top image as one undo step named name: the undo macro,
// beginPainting, the commit over the chain's document rectangle, the chain's update (which hands
// the result to the document), finishPainting. Nothing without a chain or an image there.
void applyAsOneStep(CanvasTool *tool, PaintChain *chain, const QString &name, GflAdapter *adapter,
    GflAdapter::FilterOperation operation, int value);

} // namespace GflFiltersPack

class SimpleGFLFilters : public CanvasTool, public FiltersPackPreviewTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("96857bbc-cb55-4b03-8782-635725e1f787");

    explicit SimpleGFLFilters(QObject *parent = nullptr);
    ~SimpleGFLFilters() override;

    QString toolName() const override;
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    // Nothing: the pack is not registered with the editor.
    void setup(ToolHandler *) override { }
    ActionList toolActions() override { return m_actions; }
    void setCanvas(PaintChain *chain) override { m_canvas = chain; }
    void setPreviewCanvas(PaintChain *chain) override { m_previewCanvas = chain; }

    QString category() const { return QStringLiteral("Filters"); }
    PaintChain *canvas() const { return m_canvas; }
    PaintChain *previewCanvas() const { return m_previewCanvas; }

    // One row: an action without parent (text name, tips description) whose triggered() reaches
    // the pack's slot, listed with the flag 0x20000.
    void addFilterAction(const QString &name, const char *slot, const QString &description);
    // The simple rows of the list, each an action that runs its operation.
    void addRows(const QList<FilterPackRow> &rows);
    // False only for a preview trigger; true otherwise, also for a null action.
    static bool isUndoStackRequired(const QAction *action);

private slots:
    // The slot of the rows added by addRows: runs the sender's row.
    void runRow();

private:
    PaintChain *m_canvas = nullptr;
    PaintChain *m_previewCanvas = nullptr;
    GflAdapter *m_adapter;
    ActionList m_actions;
    QHash<QAction *, FilterPackRow> m_rows;
};
