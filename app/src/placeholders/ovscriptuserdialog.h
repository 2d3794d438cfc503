#pragma once

// NOT THERE YET: the dialog that shows a script's own user interface and runs the script. Without
// the script engine no script exists and nothing runs; shown, this stand-in says plainly that
// running scripts is not there yet.

#include <QDialog>

class OVCore;
class OVScript;

// The modal dialog of one script over a core; both are borrowed (either may be null). Interface
// thread only.
class OVScriptUserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OVScriptUserDialog(QWidget *parent);

    void setCore(OVCore *core, OVScript *script)
    {
        m_core = core;
        m_script = script;
    }
    OVCore *core() const { return m_core; }
    OVScript *script() const { return m_script; }

private:
    OVCore *m_core = nullptr;
    OVScript *m_script = nullptr;
};
