#pragma once

// NOT THERE YET: the Script Editor window of the scripting interface, where scripts are written
// and assigned to the Script menu's slots. Without the script engine this stand-in edits,
// assigns and runs nothing; shown, it says plainly that the Script Editor is not there yet.

#include <QDialog>

class OVCore;

// The modeless Script Editor window over a core it borrows; the core keeps one per core
// (OVCore::setScriptEditDialog). Interface thread only.
class OVScriptEditDialog : public QDialog
{
    Q_OBJECT

public:
    OVScriptEditDialog(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

private:
    OVCore *m_core;
};
