/*
 * Builds settings panels out of nested options and passes state changes down to them. makeWidget
 * creates a panel, asks the sub-options for widgets of their own and places these with labels; the
 * panel is remembered in a list of guarded pointers, through which enabling, showing and the
 * destructor reach it later. Adding a group merges in the parts it has at that moment, so a group
 * has to be filled before it is added elsewhere. The merged list also fixes the order of the
 * stream.
 */
#include "options/option.h"

#include "options/toolwidget.h"
#include "options/valueoptions.h"

#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

const QMargins Option::DEFAULT_MARGINS(5, 5, 5, 5);
const QSize Option::ToolBarIconSize(22, 22);
// Built from the constant above, so the two definitions must keep this order: 22 + 2 gives buttons
// of 24 by 24 pixels.
const QSize Option::ToolBarButtonSize = Option::ToolBarIconSize + QSize(2, 2);

Option::Option(QObject *parent)
    : QObject(parent)
{ }

Option::Option(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{ }

Option::Option(Layout layout, const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_layout(layout)
{ }

Option::~Option()
{
    // Deleting one widget may delete others made here inside it; their guards then read null.
    for (const QPointer<QWidget> &widget : qAsConst(m_makedWidgets))
        delete widget.data();
}

void Option::addSuboption(Option *option, BoolOption *enabler, bool direct)
{
    if (!option)
        return;
    // One level deep, as the stream and panel layouts nest: an option that already holds this
    // one, or this option itself, would make the enabled-state walks recurse without end.
    if (option == this || option->m_suboptions.contains(this)) {
        qDebug().noquote() << QStringLiteral(
            "Detected circular dependencies: Option `%1` already contains option `%2`")
                                  .arg(option->name(), name());
        return;
    }
    // A group with parts a and b adds a and b, not itself, so its own overrides of makeWidget or
    // serialize are not reached through this list.
    m_suboptions.append(option->suboptions());
    if (!enabler)
        return;
    if (direct) {
        // The connection reports later changes only, so the present state is applied first: an
        // unchecked enabler disables the option at once.
        option->setEnabled(enabler->value());
        connect(enabler, &BoolOption::changed, option, &Option::setEnabled);
    } else {
        option->setEnabled(!enabler->value());
        connect(enabler, &BoolOption::changed, option, &Option::setDisabled);
    }
}

QList<Option *> Option::suboptions() const
{
    if (m_suboptions.isEmpty())
        return {const_cast<Option *>(this)};
    return m_suboptions;
}

void Option::setSuboptionVisible(Option *option, bool visible)
{
    if (!option)
        return;
    const QList<Option *> parts = option->suboptions();
    for (Option *entry : qAsConst(m_suboptions)) {
        if (!parts.contains(entry))
            continue;
        entry->setVisible(visible);
        // A label belongs to the panel, not to the sub-option, so each live panel is asked about
        // each live widget of the entry; a widget that sits in another panel finds no label there.
        for (const QPointer<QWidget> &panel : qAsConst(m_makedWidgets)) {
            if (!panel)
                continue;
            for (const QPointer<QWidget> &widget : qAsConst(entry->m_makedWidgets)) {
                if (!widget)
                    continue;
                if (QLabel *label = labelOf(panel, widget))
                    label->setVisible(visible);
            }
        }
    }
}

QLabel *Option::labelOf(QWidget *panel, QWidget *widget) const
{
    QLayout *layout = panel->layout();
    if (auto *form = qobject_cast<QFormLayout *>(layout))
        return qobject_cast<QLabel *>(form->labelForField(widget));
    // A box layout keeps no pairs of label and field, so the buddy set in addWidgetToCurrent is
    // the link; without it the label would stay visible beside a hidden widget.
    if (qobject_cast<QBoxLayout *>(layout)) {
        const QList<QLabel *> labels
            = panel->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        for (QLabel *label : labels) {
            if (label->buddy() == widget)
                return label;
        }
    }
    return nullptr;
}

QWidget *Option::makeWidget()
{
    createWidget();
    populateSubOptions();
    return currentWidget();
}

void Option::createWidget()
{
    // Made without a parent: placing it in a layout gives it one, and ~Option deletes it if it is
    // still alive by then.
    auto *panel = new ToolWidget;
    m_makedWidgets.append(panel);
    m_currentWidget = panel;
    QLayout *layout = nullptr;
    if (m_layout == FormLayout)
        layout = new QFormLayout(panel);
    else
        layout = new QHBoxLayout(panel);
    layout->setContentsMargins(m_layoutMargins);
}

void Option::populateSubOptions()
{
    // Copied: a sub-option's makeWidget may not change this list, but nothing forbids it.
    const QList<Option *> entries = m_suboptions;
    for (Option *entry : entries) {
        if (entry == this)
            continue;
        addWidgetToCurrent(entry->makeWidget(), entry->name(), entry->isMulticolumn());
    }
}

void Option::addWidgetToCurrent(QWidget *widget, const QString &label, bool multicolumn)
{
    if (!widget || !m_currentWidget)
        return;
    // The current panel's own layout decides, so a layout kind changed after the panel was made
    // does not mistake one layout for the other.
    QLayout *layout = m_currentWidget->layout();
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        if (multicolumn || label.isEmpty()) {
            form->addRow(widget);
        } else {
            auto *text = new QLabel(label);
            text->setWordWrap(true);
            form->addRow(text, widget);
        }
        return;
    }
    // A row has no columns to span, so multicolumn plays no part from here on.
    auto *row = qobject_cast<QBoxLayout *>(layout);
    if (!row)
        return;
    if (!label.isEmpty()) {
        auto *text = new QLabel(label);
        text->setBuddy(widget);
        row->addWidget(text, 0);
    }
    row->addWidget(widget, 0);
}

void Option::registerCreatedWidget(QWidget *widget)
{
    if (!widget)
        return;
    m_makedWidgets.append(widget);
    m_currentWidget = widget;
}

void Option::serialize(QDataStream *stream) const
{
    // No names or counts are written between the entries, so the reading side must hold the same
    // sub-options in the same order.
    for (Option *entry : m_suboptions) {
        if (entry != this)
            entry->serialize(stream);
    }
}

void Option::deserialize(QDataStream *stream)
{
    const QList<Option *> entries = m_suboptions;
    for (Option *entry : entries) {
        if (entry != this)
            entry->deserialize(stream);
    }
}

void Option::setEnabled(bool enabled)
{
    const QList<Option *> entries = m_suboptions;
    for (Option *entry : entries) {
        if (entry != this)
            entry->setEnabled(enabled);
    }
    for (const QPointer<QWidget> &widget : qAsConst(m_makedWidgets)) {
        if (widget)
            widget->setEnabled(enabled);
    }
}

// Does not go through setEnabled, so overriding one in a subclass leaves the other as it is. As a
// slot of its own it takes an enabler's changed(bool) without a negation in between.
void Option::setDisabled(bool disabled)
{
    const QList<Option *> entries = m_suboptions;
    for (Option *entry : entries) {
        if (entry != this)
            entry->setDisabled(disabled);
    }
    for (const QPointer<QWidget> &widget : qAsConst(m_makedWidgets)) {
        if (widget)
            widget->setDisabled(disabled);
    }
}

// Labels beside the widgets are left alone; setSuboptionVisible takes care of those in the
// parent's panels.
void Option::setVisible(bool visible)
{
    for (const QPointer<QWidget> &widget : qAsConst(m_makedWidgets)) {
        if (widget)
            widget->setVisible(visible);
    }
}
