#pragma once

// Two versions of one language extension or one script side by side, read-only: the web
// service's (database) version on the left, the installed (local) one on the right, each with its
// version number over its code. The user compares them by eye; nothing is marked or edited.

#include <QDialog>

class OVNLPExtension;
class OVScript;
class Ui_OVNLPExtensionDiffDialog;

// Keeps no reference to what it shows: the texts are copied into the widgets. Run modally and
// deleted by the caller. Interface thread only.
class OVNLPExtensionDiffDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OVNLPExtensionDiffDialog(QWidget *parent = nullptr);
    ~OVNLPExtensionDiffDialog() override;

    void setExtensions(OVNLPExtension *database, OVNLPExtension *local);
    // Also titles the window "Compare Scripts".
    void setScripts(OVScript *database, OVScript *local);

    Ui_OVNLPExtensionDiffDialog *form() const { return m_form; }

private:
    void fill(const QString &databaseVersion, const QString &databaseCode,
        const QString &localVersion, const QString &localCode);

    Ui_OVNLPExtensionDiffDialog *m_form;
};
