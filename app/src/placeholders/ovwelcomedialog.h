#pragma once

// NOT THERE YET: the first-start dialog that downloads the basic content. Without the web client
// there is nothing to download, so it reports the basic content as present and never downloads;
// shown, it says plainly that the download is not there yet.

#include <QDialog>

class OVCore;

// The first-start download dialog over a core it borrows. Interface thread only.
class OVWelcomeDialog : public QDialog
{
    Q_OBJECT

public:
    OVWelcomeDialog(QWidget *parent, OVCore *core);

    // Whether every must-have template, script and language extension is installed; always true
    // here, as nothing could be downloaded.
    bool checkIfTemplatesExist() const { return true; }
    // Would start downloading the missing items; does nothing here.
    void startDownload() { }

private:
    OVCore *m_core;
};
