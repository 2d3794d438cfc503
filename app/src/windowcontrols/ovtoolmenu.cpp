#include "ovtoolmenu.h"

#include "ltu_params_base.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"

#include <QMenu>

namespace {

// Display flag bits: 0x1 active, 0x2 hidden. An entry is shown only when active and not hidden.
bool entryShown(const VAZevir::Parameter *parameter)
{
    const int flags = parameter->displayFlags();
    return (flags & 0x1) && !(flags & 0x2);
}

// The first entry of the menu, above which every new entry goes; null for an empty menu (the
// entry is then appended).
QAction *firstEntryOf(const QMenu *menu)
{
    return menu && !menu->actions().isEmpty() ? menu->actions().first() : nullptr;
}

// Takes a separator out of the menu and deletes it (nothing reads it afterwards).
void removeAndDelete(QMenu *menu, QAction *action)
{
    if (!action)
        return;
    if (menu)
        menu->removeAction(action);
    delete action;
}

} // namespace

CheckMenuAction::CheckMenuAction(QObject *parent, VAZevir::NumGroupParameter<int> *parameter)
    : QAction(parent)
    , m_parameter(parameter)
{
    setText(parameter->text());
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &CheckMenuAction::pressed);
}

void CheckMenuAction::updateState()
{
    if (!entryShown(m_parameter)) {
        setVisible(false);
        return;
    }
    setChecked(m_parameter->value(0) == 1);
    setVisible(true);
}

void CheckMenuAction::pressed()
{
    // The notification may end the tool and with it this entry.
    QPointer<CheckMenuAction> self(this);
    m_parameter->setValue(1 - m_parameter->value(0), 0, false);
    // Qt has already flipped the check mark; a refused value must not leave it flipped.
    if (self)
        updateState();
}

ListItemMenuAction::ListItemMenuAction(
    QObject *parent, VAZevir::ListParameter *parameter, int index)
    : QAction(parent)
    , m_parameter(parameter)
    , m_index(index)
{
    const QList<VAZevir::ListItem *> &items = parameter->items();
    if (index >= 0 && index < items.size())
        setText(items.at(index)->name);
    setCheckable(true);
    updateState();
    connect(this, &QAction::triggered, this, &ListItemMenuAction::pressed);
}

void ListItemMenuAction::updateState()
{
    if (!entryShown(m_parameter)) {
        setVisible(false);
        return;
    }
    const QList<VAZevir::ListItem *> &items = m_parameter->items();
    const VAZevir::ListItem *current = m_parameter->value();
    setChecked(current && m_index >= 0 && m_index < items.size() && items.at(m_index) == current);
    setVisible(true);
}

void ListItemMenuAction::pressed()
{
    QPointer<ListItemMenuAction> self(this);
    m_parameter->setValueByIndex(m_index, false);
    // Choosing the item already selected notifies nobody, while Qt has unchecked the entry:
    // put the check mark back from the parameter.
    if (self)
        updateState();
}

ParamMenuAdapter::ParamMenuAdapter(VAZevir::Parameter *parameter, QMenu *menu, bool withSeparator)
    : m_parameter(parameter)
    , m_menu(menu)
{
    if (withSeparator && menu)
        m_separator = menu->insertSeparator(firstEntryOf(menu));
    if (VAZevir::IParameterContainer *container = parameter->container())
        container->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<ParamMenuAdapter>, this});
}

ParamMenuAdapter::~ParamMenuAdapter()
{
    if (VAZevir::IParameterContainer *container = m_parameter->container())
        container->removeFromParamCallbacks(this);
    removeAndDelete(m_menu, m_separator);
}

QAction *ParamMenuAdapter::firstEntry() const
{
    return firstEntryOf(m_menu);
}

CheckParamMenu::CheckParamMenu(
    VAZevir::NumGroupParameter<int> *parameter, QMenu *menu, QObject *parent, bool withSeparator)
    : ParamMenuAdapter(parameter, menu, withSeparator)
{
    m_action = new CheckMenuAction(parent, parameter);
    if (m_menu)
        m_menu->insertAction(m_separator ? m_separator.data() : firstEntry(), m_action);
}

CheckParamMenu::~CheckParamMenu()
{
    removeAndDelete(m_menu, m_action);
}

void CheckParamMenu::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    m_action->updateState();
}

ListParamMenu::ListParamMenu(
    VAZevir::ListParameter *parameter, QMenu *menu, QObject *parent, bool withSeparator)
    : ParamMenuAdapter(parameter, menu, withSeparator)
{
    // Last item first, each above the one made before: the items end up in list order.
    QAction *anchor = m_separator.data();
    for (int index = parameter->items().size() - 1; index >= 0; --index) {
        auto *action = new ListItemMenuAction(parent, parameter, index);
        if (m_menu)
            m_menu->insertAction(anchor ? anchor : firstEntry(), action);
        m_actions.append(action);
        anchor = action;
    }
}

ListParamMenu::~ListParamMenu()
{
    for (int i = m_actions.size() - 1; i >= 0; --i)
        removeAndDelete(m_menu, m_actions.at(i));
}

void ListParamMenu::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    for (int i = m_actions.size() - 1; i >= 0; --i)
        m_actions.at(i)->updateState();
}

ToolMenuManager::ToolMenuManager(
    const VAZevir::IParameterContainer *container, QMenu *menu, QObject *parent)
    : m_menu(menu)
{
    // Every entry goes above the menu's current first entry, so walking the container backwards
    // leaves the entries in its display order. Only the first entry made (the last one shown)
    // gets a plain separator below it, and only when it is not a group box.
    bool first = true;
    const QList<VAZevir::ParameterList> &lists = container->paramLists();
    for (int l = lists.size() - 1; l >= 0; --l) {
        const VAZevir::ParameterList &list = lists.at(l);
        if (!list.active)
            continue;
        for (int p = list.parameters.size() - 1; p >= 0; --p) {
            VAZevir::Parameter *parameter = list.parameters.at(p);
            if (!parameter)
                continue;
            switch (parameter->type()) {
            case VAZevir::ParamListBox:
                if (auto *choice = static_cast<VAZevir::ListParameter *>(*parameter)) {
                    m_adapters.append(new ListParamMenu(choice, menu, parent, first));
                    first = false;
                }
                break;
            case VAZevir::ParamCheckBox:
                if (auto *check = static_cast<VAZevir::NumGroupParameter<int> *>(*parameter)) {
                    m_adapters.append(new CheckParamMenu(check, menu, parent, first));
                    first = false;
                }
                break;
            case VAZevir::ParamGroupBox:
                if (menu) {
                    QAction *separator = menu->insertSeparator(firstEntryOf(menu));
                    separator->setText(parameter->text());
                    m_groupSeparators.append(separator);
                    first = false;
                }
                break;
            default:
                break;
            }
        }
    }
}

ToolMenuManager::~ToolMenuManager()
{
    for (int i = m_adapters.size() - 1; i >= 0; --i)
        delete m_adapters.at(i);
    m_adapters.clear();
    for (int i = m_groupSeparators.size() - 1; i >= 0; --i)
        removeAndDelete(m_menu, m_groupSeparators.at(i));
    m_groupSeparators.clear();
}
