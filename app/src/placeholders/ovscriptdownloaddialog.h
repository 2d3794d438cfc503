#pragma once

// NOT THERE YET: the script download dialog, which lists the scripts of the web service and
// installs the ones the user picks. Without the scripting UI this stand-in lists nothing and
// downloads nothing; shown, it says plainly that script download is not there yet.

#include <QDialog>

class OVCore;

// The modal script download dialog over a core it borrows. Interface thread only.
class OVScriptDownloadDialog : public QDialog
{
    Q_OBJECT

public:
    OVScriptDownloadDialog(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

private:
    OVCore *m_core;
};
