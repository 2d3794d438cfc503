#pragma once

// NOT THERE YET: the notice of the online content dialogs that a newer version of the program is
// available. The download page and the update steps come with those dialogs; this stand-in shows
// the notice's title, heading, text and note with an OK button, and nothing else.

#include <QDialog>
#include <QString>

// The modal "New Version" notice for one reported version text. Interface thread only.
class OVNewVersionDialog : public QDialog
{
    Q_OBJECT

public:
    OVNewVersionDialog(QWidget *parent, QString version);

    // The reported version text the notice names.
    QString version() const { return m_version; }

private:
    QString m_version;
};
