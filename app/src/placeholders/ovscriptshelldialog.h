#pragma once

// NOT THERE YET: the Script Shell window of the scripting interface, where script commands are
// typed and run one by one. Without the script engine this stand-in runs nothing; shown, it says
// plainly that the Script Shell is not there yet.

#include <QDialog>

class OVCore;

// The modeless Script Shell window over a core it borrows; the core keeps one per core
// (OVCore::setScriptShellDialog). Interface thread only.
class OVScriptShellDialog : public QDialog
{
    Q_OBJECT

public:
    OVScriptShellDialog(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

private:
    OVCore *m_core;
};
