#pragma once

#include <QDialog>
#include <QString>

class Ui_OVNewVersionDialog;

// The modal notice that the web service offers a newer version of the program than this one,
// naming the reported version text as received. Built, run and destroyed by the main window.
// Interface thread only.
class OVNewVersionDialog : public QDialog
{
    Q_OBJECT

public:
    OVNewVersionDialog(QWidget *parent, QString version);
    ~OVNewVersionDialog() override;

    // The reported version text the notice names.
    QString version() const { return m_version; }

private:
    Ui_OVNewVersionDialog *ui;
    QString m_version;
};
