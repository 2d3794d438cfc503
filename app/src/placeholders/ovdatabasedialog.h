#pragma once

// NOT THERE YET: the online template database dialog, which lists the templates of the web
// service and installs new and updated ones. Without the web client this stand-in lists and
// installs nothing; shown, it says plainly that the template database is not there yet.

#include <QDialog>

class OVCore;

// The modal template database dialog over a core it borrows. Interface thread only.
class OVDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    OVDatabaseDialog(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

private:
    OVCore *m_core;
};
