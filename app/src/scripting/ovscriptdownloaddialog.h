#pragma once

// The script download dialog: asks the web service for its list of scripts, offers those that
// are new here or newer than the installed copy (one row each, ticked), and on Install downloads
// the ticked ones one after another and installs each through the one install path of downloads
// (OVContentInstall::installScript), which replaces an installed script of the same uuid. A
// script whose local copy holds changes the user saved (the local-changes mark) is only replaced
// when the user says so for that row, after a comparison if asked; a replaced script loses the
// mark, a kept one is passed over. A download without its record, or one the install refuses, is
// passed over; the end of the run names what was installed, what was not and what was kept.
// Compare (a button, or the row's context menu) shows the service's version of an installed
// script beside the local one.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ApiInteractor;
class OVScript;
class QLabel;
class QPoint;
class QTreeWidgetItem;
class DownloadOVScriptListMethod;
class DownloadOVScriptXMLContentMethod;
class OVCore;

class Ui_OVScriptDownloadDialog;

// One entry of a script list reply that is offered: the texts of its row.
struct OVScriptDownloadRow
{
    QString name; // the entry's key in the reply
    QString version; // the service's, as received
    QString local; // the installed version in general format, or "-" when none is installed
    QString uuid;
};

// The installed version of the script with that uuid, or nothing when none is installed.
using OVInstalledScriptVersion = std::function<std::optional<QString>(const QString &uuid)>;

// The offered rows of a list reply (a map from script name to a map with "version", "id" and
// "uuid", read as text), in the reply's key order: every entry whose uuid is a script file uuid
// and that is either not installed or installed with an older version (compareVersionTexts).
QList<OVScriptDownloadRow> scriptDownloadRows(
    const QVariantMap &reply, const OVInstalledScriptVersion &installed);

// Modal; run by the main window's "Script Download..." and deleted by its opener. Owns its form,
// its web client and its two requests; the core is borrowed. Interface thread only.
class OVScriptDownloadDialog : public QDialog
{
    Q_OBJECT

public:
    // Column 0's data role of a row's uuid.
    static constexpr int UuidRole = Qt::UserRole;

    // Sends the list request at once.
    OVScriptDownloadDialog(QWidget *parent, OVCore *core);
    ~OVScriptDownloadDialog() override;

    OVCore *core() const { return m_core; }
    Ui_OVScriptDownloadDialog *form() const { return ui; }
    // The names of the rows installed in the last run, and of those not installed.
    QStringList installed() const { return m_installed; }
    QStringList notInstalled() const { return m_notInstalled; }
    // The names of the rows whose saved local changes the user kept in the last run.
    QStringList kept() const { return m_kept; }
    // Whether a list or a script download awaits its reply.
    bool isBusy() const { return m_busy; }

    // The status text; while busy Install, Compare and Close are disabled, otherwise Close is
    // enabled, Install only when the list has rows and Compare only when the current row's
    // script is installed. Lets the event loop run once, so the label repaints.
    void adjustUI(bool busy, QString text);

protected slots:
    void scriptListReceived();
    void on_installButton_clicked();
    void updateNextTemplate();
    void scriptXMLDownloadReceived();
    void on_closeButton_clicked();
    // Downloads the current row's script and shows it beside the installed one; nothing is
    // installed.
    void on_compareButton_clicked();

private:
    // The installed script of the row's uuid; null when none (or no row).
    OVScript *installedScript(const QTreeWidgetItem *row) const;
    void updateCompareButton();
    void showRowMenu(const QPoint &position);
    // The version comparison of the downloaded text with the installed script of uuid.
    void showComparison(const QString &uuid, const QByteArray &xml);
    // Asks whether the row's downloaded version replaces the local copy the user changed.
    bool replaceLocalCopy(const QTreeWidgetItem *row, const QByteArray &xml);
    // Installs one downloaded script; false (with the reason noted) when refused or not written.
    // False with the reason (when reason is given) when the script was not installed.
    bool installDownloadedScript(
        const QByteArray &xml, const QString &uuid, QString *reason = nullptr);

    Ui_OVScriptDownloadDialog *ui;
    OVCore *m_core;
    int m_nextIndex = 0;
    bool m_busy = false;
    QStringList m_installed;
    QStringList m_notInstalled;
    // The same rows, each with why it was not installed, as the status names them.
    QStringList m_notInstalledTexts;
    QStringList m_kept;
    // The uuid whose download awaits a comparison (empty: a download of the install run).
    QString m_compareUuid;
    // In the list's place: why it holds no rows.
    QLabel *m_emptyListLabel = nullptr;
    std::unique_ptr<ApiInteractor> m_apiInteractor;
    std::unique_ptr<DownloadOVScriptXMLContentMethod> m_scriptRequest;
    std::unique_ptr<DownloadOVScriptListMethod> m_listRequest;
};
