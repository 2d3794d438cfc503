#pragma once

// The preferences dialog: the user-editable settings on eight pages, written to the settings
// when the user confirms (Ok) or resets them (Reset writes the defaults at once), the deletion of
// all local object or material templates, and the network proxy set-up that turns the stored
// proxy settings into Qt's application-wide proxy. Every read and write builds a short-lived
// QSettings; the two passwords go through OVCredentials. The dialog reads with its own defaults,
// which differ on purpose from other readers of the same keys (subdivision level 1, proxy type 3).

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <memory>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QListWidgetItem;
QT_END_NAMESPACE

class OVCore;
class Ui_OVPreferencesDialog;

// Lives for one modal run, built with a parent window and a core it borrows (only to reach the
// template store). Owns its form. Interface thread only.
class OVPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    // The role numbers of QDialogButtonBox::ButtonRole; NoRole (-1) before any button is clicked.
    enum { NoButtonRole = -1 };

    // Builds the form, fills the lists, shows the stored settings and runs setProxy().
    OVPreferencesDialog(QWidget *parent, OVCore *core);
    ~OVPreferencesDialog() override;

    // The proxy set-up: "UseProxy" true makes a proxy of the stored "ProxyType" (0 when absent or
    // empty) on "ProxyHostName" and the low 16 bits of "ProxyPort" (text that is no number: 0),
    // with "ProxyUser" and the protected "ProxyPassword", Qt's application proxy; otherwise no
    // proxy. Nothing is checked or reported.
    static void setProxy();

    // The image formats the list offers in place of QImageWriter's (null: the writer's again),
    // for dialogs built afterwards. Not owned.
    static void setImageFormatsForTesting(const QList<QByteArray> *formats);

    // The button-box role of the button clicked last (0 accept, 1 reject, 7 reset), read by the
    // main window after the run.
    int lastButtonRole = NoButtonRole;

    Ui_OVPreferencesDialog *form() const { return ui.get(); }

public slots:
    // Sets the widgets (not the settings) to the defaults; leaves "Clear Selection by Click" and
    // the Network page as they are.
    void reset();
    // Writes every setting the dialog shows, then runs setProxy().
    void apply();

private slots:
    void on_listWidget_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_imageFormatComboBox_currentIndexChanged(int index);
    void on_openGLView_EnableAACheckbox_toggled(bool checked);
    void on_deleteAllObjectTemplatesButton_clicked();
    void on_deleteAllMaterialTemplatesButton_clicked();
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    void showStoredSettings();
    void selectImageFormat(const QString &name);
    // The labels beside the two password fields: where a password is kept.
    void showPasswordStores();

    std::unique_ptr<Ui_OVPreferencesDialog> ui;
    OVCore *m_core;
    // The writer's names of the formats, one per entry of the format list.
    QList<QByteArray> m_formats;
};
