#pragma once

// NOT THERE YET: the preferences dialog. This stand-in shows no settings and changes none; shown,
// it says plainly that the preferences are not there yet. Its OK button has the accept role and
// Cancel the reject role, so the caller tells them apart by the dialog's result. Its
// network-proxy step leaves Qt's proxy as it is: without the web client there is nothing to send
// through a proxy.

#include <QDialog>

class OVCore;

// The modal preferences dialog over a core it borrows. Interface thread only.
class OVPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    OVPreferencesDialog(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

    // Would apply the proxy settings to Qt's application-wide network proxy; does nothing here.
    static void setProxy() { }

private:
    OVCore *m_core;
};
