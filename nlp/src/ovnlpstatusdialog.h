#pragma once

#include <QDialog>

class OVNLPStatus;

// A small modal window holding one parse status widget, shown by its constructor. The editor that
// creates it hands statusWidget() to the parser and deletes the window when the parse is done;
// the status widget is the window's child.
class OVNLPStatusDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OVNLPStatusDialog(QWidget *parent = nullptr);
    ~OVNLPStatusDialog() override;

    OVNLPStatus *statusWidget() const { return m_statusWidget; }

private:
    OVNLPStatus *m_statusWidget;
};
