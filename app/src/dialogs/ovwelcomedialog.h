#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class ApiInteractor;
class DownloadMaterialXMLContentMethod;
class DownloadNLPXmlContentMethod;
class DownloadObjectXMLContentMethod;
class DownloadOVScriptXMLContentMethod;
class OVCore;
class Ui_OVWelcomeDialog;

// One must-have item: the name shown while it is fetched and its braced uuid, the key under
// which the web service and the local stores know it and the file name it is stored under.
class OVMustHaveDownloads
{
public:
    OVMustHaveDownloads(const QString &name, const QString &uuid)
        : name(name)
        , uuid(uuid)
    { }

    QString name;
    QString uuid;
};

// The first-start downloads: tells whether the must-have content (five primitive object
// templates, three material templates, one script tool and one language extension) is
// installed and, when it is not, fetches every item of it from the web service, one after the
// other, and installs it (OVContentInstall). An item that carries the user's local-changes mark
// is neither fetched nor replaced. The first object, material, script or extension reply without
// its record stops the chain with an error text that names the item and what the service
// answered, and OK enabled; content the install refuses (an
// error page, a cut transfer) is not stored, the chain goes on and "Finished!" names it. Owns
// its clients and requests;
// the core is borrowed. Interface thread only.
class OVWelcomeDialog : public QDialog
{
    Q_OBJECT

public:
    OVWelcomeDialog(QWidget *parent, OVCore *core);
    ~OVWelcomeDialog() override;

    // True when every must-have item is installed (by uuid alone).
    bool checkIfTemplatesExist();
    // Starts the chain 100 ms from now, once the modal run has begun; returns at once.
    void startDownload();
    // Stores and registers one downloaded language extension; false when it was not stored.
    bool installDownloadedNLPExtension(QByteArray &xml, QString uuid);

    // The must-have items of each kind, in fetching order.
    QList<OVMustHaveDownloads> objects() const { return m_objects; }
    QList<OVMustHaveDownloads> materials() const { return m_materials; }
    QList<OVMustHaveDownloads> scripts() const { return m_scripts; }
    QList<OVMustHaveDownloads> nlpExtensions() const { return m_nlpExtensions; }

protected slots:
    void downloadNextObject();
    void objectXMLDownloadReceived();
    void downloadNextMaterial();
    void materialXMLDownloadReceived();
    void downloadNextScript();
    void scriptXMLDownloadReceived();
    void downloadNextNLPExtension();
    void nlpExtensionXMLDownloadReceived();

private:
    // Passes over the items of list from the index on that carry a local-changes mark; false
    // when none is left.
    bool skipMarkedItems(const QList<OVMustHaveDownloads> &list);
    // After an item: the same kind's next one, or the next kind's first (next), by a queued call.
    void continueChain(int count, void (OVWelcomeDialog::*sameKind)(),
        void (OVWelcomeDialog::*nextKind)());
    // Ends the chain at an item whose reply held no record: text, then the item's name and what
    // the service answered.
    void fail(const QString &text, const QString &name, const QString &answer);
    void finish();
    void noteNotStored(const QString &name, const QString &reason);

    Ui_OVWelcomeDialog *ui;
    OVCore *m_core;
    ApiInteractor *m_templateClient;
    ApiInteractor *m_otherClient;
    DownloadObjectXMLContentMethod *m_objectRequest;
    DownloadMaterialXMLContentMethod *m_materialRequest;
    DownloadOVScriptXMLContentMethod *m_scriptRequest;
    DownloadNLPXmlContentMethod *m_nlpExtensionRequest;
    QList<OVMustHaveDownloads> m_objects;
    QList<OVMustHaveDownloads> m_materials;
    QList<OVMustHaveDownloads> m_scripts;
    QList<OVMustHaveDownloads> m_nlpExtensions;
    int m_index = 0;
    QStringList m_notStored;
};
