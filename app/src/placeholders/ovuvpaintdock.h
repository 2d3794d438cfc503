#pragma once

// NOT THERE YET: the panel of the texture-painting tools and their settings. This stand-in only
// says that the panel is not there yet, so that the main window can offer its selector.

#include <QWidget>

class OVCore;

// The panel of one window, bound to a core it borrows. Interface thread only.
class OVUVPaintDock : public QWidget
{
    Q_OBJECT

public:
    OVUVPaintDock(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

private:
    OVCore *m_core;
};
