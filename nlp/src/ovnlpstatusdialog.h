#pragma once

#include <QDialog>

class OVNLPStatus;

// A small modal window holding one parse status widget, shown by its constructor. The editor that
// creates it hands statusWidget() to the parser and deletes the window when the parse is done;
// the status widget is the window's child, with the parse's progress and its Cancel button.
class OVNLPStatusDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OVNLPStatusDialog(QWidget *parent = nullptr);
    ~OVNLPStatusDialog() override;

    OVNLPStatus *statusWidget() const { return m_statusWidget; }

    // Escape and the window's close control ask the parse to cancel; the window stays until the
    // editor deletes it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    OVNLPStatus *m_statusWidget;
};
