#pragma once

// NOT THERE YET: the debug window of the "Debug Window" panel. This stand-in does the one job the
// main window gives it now, collecting the core's debug texts in a read-only text box, one text
// per line; the rest of the debug window is not there yet.

#include <QStringList>
#include <QWidget>

class OVCore;

QT_BEGIN_NAMESPACE
class QPlainTextEdit;
QT_END_NAMESPACE

// The debug window of one main window, bound to a core it borrows; it owns its text box.
// Interface thread only.
class OVDebugWindow : public QWidget
{
    Q_OBJECT

public:
    OVDebugWindow(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }
    // Appends text as one line of the text box.
    void addDebugText(const QString &text);
    // The lines of the text box, oldest first.
    QStringList texts() const;

private:
    OVCore *m_core;
    QPlainTextEdit *m_textBox;
};
