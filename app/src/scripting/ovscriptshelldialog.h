#pragma once

// The free-floating Script Shell window: one shell under a title bar of its own ("Reset Shell",
// the current node graph of the script engine, the info toggle) and an "Ok" button. The main
// window keeps one per core (OVCore::scriptShellDialog) and opens it from the Script menu.

#include <QDialog>

class OVCore;

class QCloseEvent;
class QLineEdit;
class QToolButton;

class Ui_OVScriptShellDialog;

// Owns its form and the title bar's widgets through Qt parents; the core is borrowed. Closing it
// (the close box or Ok) asks the core, on the next pass of the event loop, to forget and delete
// it. Modeless; interface thread only.
class OVScriptShellDialog : public QDialog
{
    Q_OBJECT

public:
    OVScriptShellDialog(QWidget *parent, OVCore *core);
    ~OVScriptShellDialog() override;

    OVCore *core() const { return m_core; }
    Ui_OVScriptShellDialog *form() const { return ui; }
    QToolButton *resetButton() const { return m_resetButton; }
    QLineEdit *currentGraphField() const { return m_currentGraphField; }
    QToolButton *infoButton() const { return m_infoButton; }

public slots:
    void resetShell();
    // Shows the name of the script engine's current node graph.
    void scriptExecuted();
    void on_okButton_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui_OVScriptShellDialog *ui;
    OVCore *m_core;
    QToolButton *m_resetButton = nullptr;
    QLineEdit *m_currentGraphField = nullptr;
    QToolButton *m_infoButton = nullptr;
};
