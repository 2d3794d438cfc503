#pragma once

// The filter pack of filters with one integer parameter ("Simple GFL filters pack" as well):
// each row is an action "<name>..." in the filter browser's group "Basic Filters". A row's slot
// fills the pending filter (default, range, whether the trigger is a preview, the image adapter
// operation) and calls applyGflFilter with the row's name. A preview renders the default into the
// browser's preview chain; otherwise a modal dialog asks for the value with a 320 x 320 preview
// (recomputed when the user releases the value control) and, when accepted, applies it to the
// current layer as one undo step named after the filter. The adapter and the dialog exist only
// during one application and the pending operation is cleared after it.
//
// Like the simple pack it registers nothing with the editor, is handed the main chain by the
// editor, updates that chain itself after its commit, and ends every application that
// activated it with deactivate(). GUI thread only.

#include "filters/filterpackfile.h"
#include "filters/filterspackpreviewtool.h"
#include "base/tool.h"
#include "options/valueoptions.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QString>

QT_BEGIN_NAMESPACE
QT_END_NAMESPACE

class GflAdapter;

class Int32GFLFilters : public CanvasTool, public FiltersPackPreviewTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("be3fdf31-c4ce-4be2-9ce7-6aee2f4f9c12");
    // The dialog's preview fits this square.
    static const int DialogPreviewSide = 320;

    // The filter about to be applied.
    struct PendingFilter
    {
        int defaultValue = 0;
        int minimum = 0;
        int maximum = 0;
        bool preview = false;
        GflAdapter::FilterOperation operation = nullptr;
    };

    explicit Int32GFLFilters(QObject *parent = nullptr);
    ~Int32GFLFilters() override;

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

    // One row: an action without parent (text name + "...", tips description) whose
    // triggered() reaches the pack's slot, listed with the flag 0x20000.
    void addFilterAction(const QString &name, const char *slot, const QString &description);
    // The int32 rows of the list, each an action whose slot fills the pending filter from its
    // row and applies it.
    void addRows(const QList<FilterPackRow> &rows);
    // False only for a preview trigger; true otherwise, also for a null action.
    static bool isUndoStackRequired(const QAction *action);
    // Whether the trigger asks for the dialog: false when the property is unset, its value
    // otherwise. Nothing in the editor asks it.
    static bool isDialogRequired(const QAction *action);

    void setPendingFilter(const PendingFilter &filter) { m_pending = filter; }
    PendingFilter pendingFilter() const { return m_pending; }
    // Runs the pending filter (see the class comment); name titles the dialog and the undo step.
    void applyGflFilter(const QString &name);

    // While the dialog is open: its value control and preview; null otherwise.
    IntOption *valueOption() const { return m_valueOption; }
    QLabel *previewLabel() const { return m_previewLabel; }

public slots:
    // Sets the value control to the default.
    void reset();
    // Shows operation(the canvas image fitted into 320 x 320, the value) over the tiled skin
    // "background" in the dialog's preview.
    void preview();

private slots:
    // The slot of the rows added by addRows.
    void runRow();

private:
    PaintChain *m_canvas = nullptr;
    PaintChain *m_previewCanvas = nullptr;
    GflAdapter *m_adapter = nullptr;
    ActionList m_actions;
    QPointer<QLabel> m_previewLabel;
    QPointer<IntOption> m_valueOption;
    PendingFilter m_pending;
    QHash<QAction *, FilterPackRow> m_rows;
};
