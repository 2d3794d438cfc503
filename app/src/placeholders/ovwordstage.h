#pragma once

// NOT THERE YET: the browser of the web text-to-scene service. This stand-in keeps its core and
// says plainly that the browser is not there yet; it lists nothing and checks no account.

#include <QWidget>

class OVCore;

// The web text-to-scene browser over a core it borrows. Interface thread only.
class OVWordstage : public QWidget
{
    Q_OBJECT

public:
    OVWordstage(QWidget *parent, OVCore *core);

    // Would empty the "My Images" and "Examples" lists; both are always empty here.
    void clear() { }

public slots:
    // Would (re)start the periodic account check; there is no account check here.
    void setupAccountUpdates() { }

private:
    OVCore *m_core;
};
