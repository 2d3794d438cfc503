/*
 * Turns table rows into actions and, when one is triggered, runs the row's adapter operation into
 * the preview chain or on the main chain. addRows fills both the action list and the table that
 * maps each action to its row; runRow finds the row again through the signal's sender, and a
 * property of the action picks the path. Both paths take the chain's top image, compute a new one,
 * commit it over the document rectangle and then update the chain.
 */
#include "filters/simplegflfilters.h"

#include "base/gfladapter.h"
#include "base/paintchain.h"
#include "document/undostack.h"

#include <QAction>
#include <QUndoStack>
#include <QVariant>

namespace GflFiltersPack {

bool isPreviewTrigger(const QAction *action)
{
    if (!action)
        return false;
    const QVariant preview = action->property("use_default_filter_settings");
    return preview.isValid() && preview.toBool();
}

void renderPreview(
    PaintChain *previewChain, GflAdapter *adapter, GflAdapter::FilterOperation operation, int value)
{
    if (!previewChain || !adapter || !operation)
        return;
    const QImage top = previewChain->topTarget();
    if (top.isNull())
        return;
    previewChain->commit((adapter->*operation)(top, value), previewChain->documentRect());
    previewChain->updateChain();
}

void applyAsOneStep(CanvasTool *tool, PaintChain *chain, const QString &name, GflAdapter *adapter,
    GflAdapter::FilterOperation operation, int value)
{
    if (!chain || !adapter || !operation)
        return;
    const QImage top = chain->topTarget();
    if (top.isNull())
        return;
    // Named after the filter; a write the layer refuses leaves no step (a macro would be one,
    // empty).
    const UndoStack::StepName step(name);
    // The step object lives until the function returns, so beginPainting, the commit, the update
    // and finishPainting all fall within its lifetime. The checks stand before it, so a missing
    // image opens no step.
    tool->beginPainting();
    chain->commit((adapter->*operation)(top, value), chain->documentRect());
    chain->updateChain();
    tool->finishPainting();
}

} // namespace GflFiltersPack

SimpleGFLFilters::SimpleGFLFilters(QObject *parent)
    : CanvasTool(parent)
    , m_adapter(new GflAdapter(this))
{ }

SimpleGFLFilters::~SimpleGFLFilters()
{
    // The rows' actions have no parent: they go with the pack.
    for (const auto &entry : qAsConst(m_actions))
        delete entry.second;
}

QString SimpleGFLFilters::toolName() const
{
    return tr("Simple GFL filters pack");
}

void SimpleGFLFilters::addFilterAction(
    const QString &name, const char *slot, const QString &description)
{
    auto *action = new QAction(name, nullptr);
    action->setToolTip(description);
    action->setStatusTip(description);
    // Connected by string: slot must come from SLOT() and name a slot of this object, and a wrong
    // name shows only as a warning at run time.
    connect(action, SIGNAL(triggered()), this, slot);
    m_actions.append(qMakePair(0x20000u, action));
}

void SimpleGFLFilters::addRows(const QList<FilterPackRow> &rows)
{
    for (const FilterPackRow &row : rows) {
        if (row.pack != FilterPackRow::Simple || !row.operation)
            continue;
        addFilterAction(row.name, SLOT(runRow()), row.description);
        // Relies on addFilterAction having just appended its action at the end of m_actions.
        m_rows.insert(m_actions.last().second, row);
    }
}

bool SimpleGFLFilters::isUndoStackRequired(const QAction *action)
{
    return !GflFiltersPack::isPreviewTrigger(action);
}

void SimpleGFLFilters::runRow()
{
    auto *action = qobject_cast<QAction *>(sender());
    const auto row = m_rows.constFind(action);
    // A direct call has no sender; the null key is not in the table, so nothing runs.
    if (row == m_rows.constEnd())
        return;
    if (!isUndoStackRequired(action)) {
        GflFiltersPack::renderPreview(m_previewCanvas, m_adapter, row->operation, 0);
        return;
    }
    // Copied: the table may change while the filter runs.
    const FilterPackRow filter = *row;
    // The preview path has returned by now, so activation and deactivate() stay paired even when
    // applyAsOneStep finds nothing to do.
    activateInStack();
    GflFiltersPack::applyAsOneStep(this, m_canvas, filter.name, m_adapter, filter.operation, 0);
    deactivate();
}
