#pragma once

// NOT THERE YET: the interactive script shell. This stand-in is hosted by the Script Shell pane
// until the scripting UI exists: it remembers its core and whether its info panel is asked for,
// and says plainly that the shell is not there yet; it runs nothing and never emits.

#include <QWidget>

class OVCore;

// The script shell of one pane, bound to a core it borrows. Interface thread only.
class OVScriptShellWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OVScriptShellWidget(QWidget *parent = nullptr);

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    // Would bind the shell to its core again; the stand-in has no shell state to reset.
    void resetShell() { }
    // Shows or hides the panel of available functions and macros (the stand-in has none; it
    // only keeps the request).
    void setShellInfoVisible(bool visible) { m_shellInfoVisible = visible; }
    bool shellInfoVisible() const { return m_shellInfoVisible; }

signals:
    // A script ran in the shell.
    void scriptExecuted();

private:
    OVCore *m_core = nullptr;
    bool m_shellInfoVisible = false;
};
