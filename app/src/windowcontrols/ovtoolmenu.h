#pragma once

// A tool's own options in the scene views' context menu. A tool names them with a parameter
// container (ITool::contextMenuParams); a ToolMenuManager mirrors its check boxes as checkable
// entries, its choice lists as groups of checkable entries and its group boxes as titled
// separators, all at the top of the menu in the container's display order. The entries stay live
// both ways: choosing one writes the parameter, and every change in the container refreshes the
// check marks and visibility of all of them through the container's change callbacks.
//
// Ownership: the caller owns the manager; the manager owns its adapters and every entry and
// separator they add, and deleting it takes all of them out of the menu again. The menu and the
// parameters with their container are borrowed: the container must outlive the manager (the core
// deletes a tool's manager before the tool and its container). The actions have the given object
// (the main window) as QObject parent but are deleted by their adapter. Interface thread only.

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>

QT_BEGIN_NAMESPACE
class QMenu;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
class ListParameter;
class Parameter;
template<typename T>
class NumGroupParameter;
} // namespace VAZevir

// A checkable entry for a check box (an int group of one value, 0 or 1). Shown while the
// parameter's display flags say active and not hidden, checked while the value is 1.
class CheckMenuAction : public QAction
{
    Q_OBJECT

public:
    CheckMenuAction(QObject *parent, VAZevir::NumGroupParameter<int> *parameter);
    // Visibility and check mark from the parameter.
    void updateState();

private slots:
    // Flips the value, which tells the container's listeners.
    void pressed();

private:
    VAZevir::NumGroupParameter<int> *m_parameter;
};

// A checkable entry for one item of a choice list. Shown while the list's display flags say active
// and not hidden, checked while its item is the list's current one.
class ListItemMenuAction : public QAction
{
    Q_OBJECT

public:
    ListItemMenuAction(QObject *parent, VAZevir::ListParameter *parameter, int index);
    // Visibility and check mark from the parameter.
    void updateState();

private slots:
    // Selects the item, which tells the container's listeners.
    void pressed();

private:
    VAZevir::ListParameter *m_parameter;
    int m_index;
};

// The entries of one parameter in the menu. Registers one change callback (itself as user data)
// with the parameter's container for its lifetime, and optionally a plain separator below its
// entries. Every change in the container refreshes its entries, whichever parameter changed.
class ParamMenuAdapter
{
public:
    // With withSeparator, a separator goes above the menu's current first entry.
    ParamMenuAdapter(VAZevir::Parameter *parameter, QMenu *menu, bool withSeparator);
    // Removes its callback entry and its separator.
    virtual ~ParamMenuAdapter();

    ParamMenuAdapter(const ParamMenuAdapter &) = delete;
    ParamMenuAdapter &operator=(const ParamMenuAdapter &) = delete;

    // Called through the container's change callback.
    virtual void paramChanged(VAZevir::Parameter *parameter) = 0;

protected:
    // The menu's first entry, the place new entries go above; null when the menu is empty.
    QAction *firstEntry() const;

    VAZevir::Parameter *m_parameter;
    QPointer<QMenu> m_menu;
    // Guarded: a separator is the menu's child and goes with the menu.
    QPointer<QAction> m_separator;
};

// One checkable entry for a check box, directly above the adapter's separator.
class CheckParamMenu : public ParamMenuAdapter
{
public:
    CheckParamMenu(VAZevir::NumGroupParameter<int> *parameter, QMenu *menu, QObject *parent,
        bool withSeparator);
    ~CheckParamMenu() override;

    void paramChanged(VAZevir::Parameter *parameter) override;

private:
    CheckMenuAction *m_action = nullptr;
};

// One checkable entry per item of a choice list, in list order directly above the adapter's
// separator.
class ListParamMenu : public ParamMenuAdapter
{
public:
    ListParamMenu(
        VAZevir::ListParameter *parameter, QMenu *menu, QObject *parent, bool withSeparator);
    ~ListParamMenu() override;

    void paramChanged(VAZevir::Parameter *parameter) override;

private:
    // In the order they were made: last list item first.
    QList<ListItemMenuAction *> m_actions;
};

// Fills a menu with the entries of a tool's context-menu container and takes them out again when
// deleted. Only active lists contribute; within them check boxes, choice lists and group boxes
// (as titled separators), all other kinds are left out. A QObject only so that the core can hold
// it as an opaque object; it has no parent.
class ToolMenuManager : public QObject
{
public:
    ToolMenuManager(const VAZevir::IParameterContainer *container, QMenu *menu, QObject *parent);
    ~ToolMenuManager() override;

private:
    QPointer<QMenu> m_menu;
    QList<ParamMenuAdapter *> m_adapters;
    // Titled separators for group boxes; the menu's children, guarded as above.
    QList<QPointer<QAction>> m_groupSeparators;
};
