#pragma once

// NOT THERE YET: the script editor tab of the main window. This stand-in remembers its core and
// script browser and says plainly that the script editor is not there yet; it edits and runs
// nothing.

#include <QWidget>

class OVCore;
class OVScriptBrowser;

// The script editor tab, bound to a core and a script browser it borrows. Interface thread only.
class OVScriptEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OVScriptEdit(QWidget *parent = nullptr);

    void setCore(OVCore *core, OVScriptBrowser *scriptBrowser)
    {
        m_core = core;
        m_scriptBrowser = scriptBrowser;
    }
    OVCore *core() const { return m_core; }
    OVScriptBrowser *scriptBrowser() const { return m_scriptBrowser; }

private:
    OVCore *m_core = nullptr;
    OVScriptBrowser *m_scriptBrowser = nullptr;
};
