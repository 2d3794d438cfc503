#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class AbstractApiMethod;
class ApiInteractor;
class DownloadMaterialXMLContentMethod;
class DownloadNLPXmlContentMethod;
class DownloadObjectXMLContentMethod;
class OVCore;
class Ui_OVDatabaseDialog;
class WDSGDownloadMaterialListMethod;
class WDSGDownloadNLPExtensionListMethod;
class WDSGDownloadObjectListMethod;
class WDSGFetchIconMethod;

QT_BEGIN_NAMESPACE
class QLabel;
class QTreeWidgetItem;
QT_END_NAMESPACE

// One entry of a list reply that is new or newer than the installed one: the texts of its row.
struct OVDatabaseListRow
{
    QString name;
    QString version; // the server's, as received
    QString local; // the installed version (localVersionColumnText), or "-" when none
    QString id; // the server's id of the entry
    QString uuid;
};

// The installed version of the item with that uuid, or nothing when none is installed.
using OVLocalVersionLookup = std::function<std::optional<QString>(const QString &uuid)>;

// The rows of a list reply (a map of maps with "name", "version", "id" and "uuid", each read as
// text), in the reply's order: every entry with no local counterpart, or whose local version is
// older than the server's (compareVersionTexts).
QList<OVDatabaseListRow> databaseListRows(const QVariantMap &reply, const OVLocalVersionLookup &local);
// The local column of a version text: read as a decimal number and written with at most six
// significant digits ("2.0" shows 2, "1.25" shows 1.25).
QString localVersionColumnText(const QString &version);
// The status line while downloading: status followed by the whole per cent done and "%"
// ("Installing 'Chair'...42%"); status alone when the total is not known (-1) or 0.
QString downloadProgressText(const QString &status, qint64 bytes, qint64 total);

// The online database dialog: fetches the list of object templates, material templates or
// language extensions that are new here or newer than the installed ones, lets the user tick
// them and installs the ticked ones one after another (OVContentInstall). A list without rows
// says why in its place (OVOnlineListReason). A download without its record, or one that is
// refused, is passed over; the run ends with the names of the entries not installed, each with
// its reason. Shows no message boxes; every text from the service is shown as plain text. Owns its clients and requests; the core is borrowed.
// Interface thread only.
class OVDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    // The data roles of a row's column 0.
    enum Role { UuidRole = Qt::UserRole, KindRole = Qt::UserRole + 1, IdRole = Qt::UserRole + 2 };
    // The kinds of KindRole.
    enum Kind { ObjectKind = 0, MaterialKind = 1, ExtensionKind = 2 };

    OVDatabaseDialog(QWidget *parent, OVCore *core);
    ~OVDatabaseDialog() override;

    OVCore *core() const { return m_core; }
    // The interface state: keeps text as the current status text and shows it; busy disables
    // every button, idle enables them (Install only with rows); then pending events are processed.
    void adjustUI(bool busy, QString text);
    // Installs a downloaded template (removing its local-changes mark); false when refused or
    // not written, with the old file, mark and store unchanged.
    bool installDownloadedTemplate(bool isObject, QByteArray &xml, QString uuid);
    // Installs a downloaded language extension; false when refused or not written.
    bool installDownloadedNLPExtension(QByteArray &xml, QString uuid);

private slots:
    void on_fetchObjectList_clicked();
    void on_fetchMaterialList_clicked();
    void on_fetchNLPExtensionList_clicked();
    void objectListReceived();
    void materialListReceived();
    void nlpExtensionListReceived();
    void on_treeWidget_currentItemChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous);
    void iconReceived();
    void on_selectAllButton_clicked();
    void on_deselectAllButton_clicked();
    void on_installButton_clicked();
    void updateNextTemplate();
    void objectXMLDownloadReceived();
    void materialXMLDownloadReceived();
    void nlpExtensionXMLDownloadReceived();
    void onProgress(qint64 bytes, qint64 total);
    void on_closeButton_clicked();

private:
    void askForList(bool extensions, const QString &status);
    // The rows of a list reply; with none, the list's place says why (request tells).
    void listReceived(const AbstractApiMethod *request, const QVariantMap &reply, Kind kind);
    void setTicks(bool ticked);
    // After a content reply: installs when it held its record; the row is noted as installed, or
    // with its reason (what the service answered, or why the install refused it); then goes on.
    void contentReceived(AbstractApiMethod *request, bool success, bool isObject);
    bool installContent(
        bool isObject, bool extension, QByteArray &xml, const QString &uuid, QString *reason);
    // For a row whose local copy holds saved changes (the local-changes mark): whether the user
    // lets the downloaded version replace it (an extension may be compared first).
    bool replaceLocalCopy(const QTreeWidgetItem *row, const QByteArray &xml);
    // The version comparison of the downloaded extension with the installed one of uuid.
    void showExtensionComparison(const QString &uuid, const QByteArray &xml);

    Ui_OVDatabaseDialog *ui;
    OVCore *m_core;
    int m_nextIndex = 0;
    ApiInteractor *m_contentClient;
    ApiInteractor *m_listClient;
    DownloadObjectXMLContentMethod *m_objectRequest;
    DownloadMaterialXMLContentMethod *m_materialRequest;
    DownloadNLPXmlContentMethod *m_nlpExtensionRequest;
    WDSGDownloadObjectListMethod *m_objectListRequest;
    WDSGDownloadMaterialListMethod *m_materialListRequest;
    WDSGDownloadNLPExtensionListMethod *m_nlpExtensionListRequest;
    WDSGFetchIconMethod *m_iconRequest;
    bool m_extensions = false;
    QString m_statusText;
    // The rows of the run installed, by name, and those not, each with its reason.
    QStringList m_installed;
    QStringList m_notInstalled;
    // The rows whose saved local changes the user kept, by name.
    QStringList m_kept;
    // In the list's place: why it holds no rows.
    QLabel *m_emptyListLabel = nullptr;
};
