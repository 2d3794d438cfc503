/*
 * Turns table rows into menu actions and runs the chosen one either as a direct preview or through
 * a modal dialog. A trigger looks up its row by the sending action, copies it into the pending
 * filter, and the run then works from that shared state rather than from the row. While the
 * dialog's event loop runs, the slots for reset and preview reach the current adapter, label and
 * value control through members, so these must be set before the loop starts and cleared or
 * restored after it.
 */
#include "filters/int32gflfilters.h"

#include "filters/simplegflfilters.h"
#include "base/gfladapter.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "options/option.h"
#include "base/paintchain.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QBrush>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Int32GFLFilters::Int32GFLFilters(QObject *parent)
    : CanvasTool(parent)
{ }

Int32GFLFilters::~Int32GFLFilters()
{
    // The rows' actions have no parent: they go with the pack.
    for (const auto &entry : qAsConst(m_actions))
        delete entry.second;
}

QString Int32GFLFilters::toolName() const
{
    return tr("Simple GFL filters pack");
}

void Int32GFLFilters::addFilterAction(
    const QString &name, const char *slot, const QString &description)
{
    auto *action = new QAction(name + QStringLiteral("..."), nullptr);
    action->setToolTip(description);
    action->setStatusTip(description);
    // The slot arrives as a SLOT() string, so the connection has to use the string form; a
    // misspelt name fails only at run time.
    connect(action, SIGNAL(triggered()), this, slot);
    m_actions.append(qMakePair(0x20000u, action));
}

void Int32GFLFilters::addRows(const QList<FilterPackRow> &rows)
{
    for (const FilterPackRow &row : rows) {
        // Rows of other packs and rows without an operation get no action, so a listed row has
        // something to run.
        if (row.pack != FilterPackRow::Int32 || !row.operation)
            continue;
        addFilterAction(row.name, SLOT(runRow()), row.description);
        // Relies on addFilterAction having just appended its action at the end of the list. The
        // hash keeps a copy of the row, so the caller's list need not outlive this call.
        m_rows.insert(m_actions.last().second, row);
    }
}

bool Int32GFLFilters::isUndoStackRequired(const QAction *action)
{
    return !GflFiltersPack::isPreviewTrigger(action);
}

bool Int32GFLFilters::isDialogRequired(const QAction *action)
{
    return GflFiltersPack::isPreviewTrigger(action);
}

void Int32GFLFilters::runRow()
{
    // sender() is null when this is called directly instead of by a signal; the lookup then finds
    // no row and nothing runs.
    auto *action = qobject_cast<QAction *>(sender());
    const auto row = m_rows.constFind(action);
    if (row == m_rows.constEnd())
        return;
    PendingFilter filter;
    filter.defaultValue = row->defaultValue;
    filter.minimum = row->minimum;
    filter.maximum = row->maximum;
    filter.preview = GflFiltersPack::isPreviewTrigger(action);
    filter.operation = row->operation;
    const QString name = row->name;
    setPendingFilter(filter);
    applyGflFilter(name);
}

void Int32GFLFilters::applyGflFilter(const QString &name)
{
    // An application's commit updates the main chain, whose new image has the filter browser
    // preview its current filter, which may be a row of this pack: that nested run has an
    // adapter of its own and gives the outer one back when it ends.
    GflAdapter *const outerAdapter = m_adapter;
    auto *adapter = new GflAdapter(this);
    m_adapter = adapter;
    if (m_pending.preview) {
        GflFiltersPack::renderPreview(
            m_previewCanvas, adapter, m_pending.operation, m_pending.defaultValue);
    } else {
        // Paired with the deactivate() at the end of this branch, which is reached whether the
        // dialog is accepted, cancelled or never built.
        activateInStack();
        if (m_canvas && m_pending.operation) {
            auto *label = new QLabel;
            label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            m_previewLabel = label;
            auto *value = new IntOption(m_pending.defaultValue, tr("Value"), nullptr);
            value->setMinimum(m_pending.minimum);
            value->setMaximum(m_pending.maximum);
            // Half the width of the range, counted from the minimum: -100 to 100 gives 0 + 100 =
            // 100, and 10 to 20 gives 15 - 10 = 5.
            value->setMiddle((m_pending.maximum + m_pending.minimum) / 2 - m_pending.minimum);
            value->setValue(m_pending.defaultValue);
            m_valueOption = value;

            QDialog dialog;
            dialog.setModal(true);
            dialog.setWindowTitle(name);
            auto *layout = new QVBoxLayout(&dialog);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *buttons = new QDialogButtonBox(
                QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset);
            buttons->setObjectName(QStringLiteral("buttonBox"));
            {
                // The panel's widget (with the label, the value control and the buttons in it)
                // lives in the dialog; the panel object goes first and takes its widget along.
                Option body(nullptr);
                body.addSuboption(value);
                body.createWidget();
                body.addWidgetToCurrent(label, QString(), true);
                body.populateSubOptions();
                body.addWidgetToCurrent(buttons, QString(), true);
                layout->addWidget(body.currentWidget());

                connect(value, &IntOption::endChange, this, &Int32GFLFilters::preview);
                connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
                connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
                connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
                    &Int32GFLFilters::reset);

                reset();
                // Draws the first picture before the dialog opens, without waiting for the user to
                // move the control.
                preview();
                // Blocks in a local event loop. The value is read while the panel, which holds the
                // control, still exists.
                if (OVUserPrompts::execDialog(&dialog) == QDialog::Accepted) {
                    GflFiltersPack::applyAsOneStep(this, m_canvas, name, adapter,
                        m_pending.operation,
                        m_valueOption ? m_valueOption->value() : m_pending.defaultValue);
                }
            }
            // Both members are guarded pointers: they are already null if the panel took the
            // objects along, and otherwise the objects are deleted here.
            if (m_valueOption)
                m_valueOption->deleteLater();
            if (m_previewLabel)
                m_previewLabel->deleteLater();
            m_valueOption = nullptr;
            m_previewLabel = nullptr;
        }
        // Also without a canvas: an application that cannot run leaves nothing active behind and
        // nothing pending.
        if (!m_canvas)
            m_pending = PendingFilter();
        deactivate();
    }
    delete adapter;
    m_adapter = outerAdapter;
    // Only the operation is cleared; the default and range stay readable. Another dialog run
    // without a new pending filter would therefore open nothing.
    m_pending.operation = nullptr;
}

void Int32GFLFilters::reset()
{
    if (m_valueOption)
        m_valueOption->setValue(m_pending.defaultValue);
}

void Int32GFLFilters::preview()
{
    // The slot is public, and outside a dialog run the label is null, so a stray call ends here.
    if (!m_previewLabel || !m_canvas || !m_adapter || !m_pending.operation)
        return;
    const QImage top = m_canvas->topTarget();
    if (top.isNull()) {
        m_previewLabel->setPixmap(QPixmap());
        return;
    }
    // Fits the longer side to 320, enlarging small images too: 1600 x 800 and 100 x 50 both become
    // 320 x 160. The filter then runs on this scaled copy, so its cost does not grow with the
    // layer.
    const QImage scaled = top.scaled(
        QSize(DialogPreviewSide, DialogPreviewSide), Qt::KeepAspectRatio, Qt::FastTransformation);
    QPixmap shown(scaled.size());
    // A new pixmap has undefined content, so it is cleared before the background and the result
    // are blended onto it.
    shown.fill(Qt::transparent);
    QPainter painter(&shown);
    painter.fillRect(shown.rect(),
        QBrush(LTStyleConfig::instance()->value<QImage>(QStringLiteral("background"))));
    // Drawn into the whole rectangle, so a result of another size is stretched to fit.
    painter.drawImage(shown.rect(),
        (m_adapter->*m_pending.operation)(
            scaled, m_valueOption ? m_valueOption->value() : m_pending.defaultValue));
    // Painting has to finish before the label takes its copy of the pixmap.
    painter.end();
    m_previewLabel->setPixmap(shown);
}
