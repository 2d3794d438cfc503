#pragma once

// The small modal dialog shown before a whole scene is built from a scene template's text: it
// shows the template's icon and name and asks for the year and the time of day in which the scene
// is set. It only collects the two texts and remembers the role of the button that closed it; the
// caller writes them into the scene text.

#include <QDialog>
#include <QString>

class LTTemplate;
class QAbstractButton;

namespace Ui {
class OVSceneCreationDialog;
}

// Owns its form; the template is borrowed and read only while the dialog is built. The caller
// constructs it as a local object, runs it, reads buttonRole() and, on the accept role, year() and
// time(). Interface thread only.
class OVSceneCreationDialog : public QDialog
{
    Q_OBJECT

public:
    // The year field opens with the current year followed by "AD", the time field with "7PM";
    // both take only entries their patterns can still match.
    OVSceneCreationDialog(QWidget *parent, LTTemplate *tmpl);
    ~OVSceneCreationDialog() override;

    QString year() const;
    QString time() const;
    // The role of the button last clicked in the button box (QDialogButtonBox::ButtonRole);
    // QDialogButtonBox::InvalidRole until one is clicked, so Escape or closing the window read as
    // cancel. OK does not check the fields again: a partial entry is returned as it stands.
    int buttonRole() const { return m_buttonRole; }

    Ui::OVSceneCreationDialog *form() const { return m_form; }

public slots:
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    Ui::OVSceneCreationDialog *m_form;
    LTTemplate *m_template;
    int m_buttonRole;
};
