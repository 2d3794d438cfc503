#pragma once

// The action group of the left tool bar, emptied in one call whenever the bar is refilled.

#include <QActionGroup>

// An action group that can be emptied at once. The group never owns its actions: clear() takes
// them out of the group without deleting them, and they stay in the widgets they were added to.
class QActionGroupEx : public QActionGroup
{
    Q_OBJECT

public:
    explicit QActionGroupEx(QObject *parent);

    // Removes every action from the group; deletes none.
    void clear();
};
