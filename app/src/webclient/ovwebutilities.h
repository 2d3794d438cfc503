#pragma once

// The uploads of the user's own content to the web service's online database: an object or
// material template, a language extension or a script. Each flow asks for the account, logs in,
// searches the database for the item's uuid, refuses when the database's version is not older,
// saves the item locally (marking it as changed here until the database holds it), reads the
// saved file back, sends it and reports the result; a success drops the mark and is announced
// with templateUploadedSuccessfully before the thank-you box.
//
// The decisions of the steps are plain functions over reply maps (OVUploadSteps), so that tests
// and the fuzz target reach them without a window.

#include "loginmethod.h"
#include "nlpextensionrequests.h"
#include "ovprogressdialog.h"
#include "scriptrequests.h"
#include "templaterequests.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ApiInteractor;
class LTNGObject;
class LTTemplate;
class OVCore;
class OVNLPExtension;
class OVNLPExtensionEngine;
class OVScript;
class OVScriptEngine;

namespace OVUploadSteps {

// The user id of a login reply: the "user" record's "user_id" (0 when missing or no number);
// nothing when the reply holds no user record (a wrong account, or no answer at all).
std::optional<int> loginUserId(const QVariant &reply);

// One record of a search reply.
struct SearchRecord
{
    QString name;
    QString version;
};
// The last record of a search reply, which decides; nothing when the reply holds no record.
std::optional<SearchRecord> lastSearchRecord(const QVariant &reply);

// Whether the database's version refuses the upload: the local version is not newer (version
// texts compare by their numeric components; a text that is no version is older than any).
bool versionRefused(const QString &localVersion, const QString &databaseVersion);

// The error lines of an upload reply: "field: message" for each message under each field of its
// "errors" record, fields in ascending order; none without that record.
QStringList uploadErrorLines(const QVariant &reply);

// How an upload ended.
struct UploadOutcome
{
    enum Kind {
        Stored, // no error lines and no transfer error
        Refused, // the service answered with error lines; detail is the first
        NoAnswer // the transfer failed (no connection, time-out, refused address); detail says why
    };
    Kind kind = Stored;
    QString detail;
};
// The outcome of an upload reply and the request's transfer error text (errorString()). Error
// lines of the service come before a transfer error (an HTTP error status carries both).
UploadOutcome uploadOutcome(const QVariant &reply, const QString &transferError);

} // namespace OVUploadSteps

// One per application core, built in the core's constructor and destroyed with it. It owns the
// request objects of the three flows (each reused from one upload to the next), the two request
// runners (made at the first upload, so that cores that upload nothing stay cheap) and the
// progress dialog of a running flow, from the accepted account to the end of the flow.
//
// A flow keeps the uuid of its item (and a template's kind) rather than a pointer; every step
// finds the item again in its store and ends the flow when it is gone. One flow runs at a time:
// the three share the progress dialog and the user id, and an upload asked for meanwhile is
// refused at once. Every message box has no parent and one OK button. Interface thread only.
class OVWebUtilities : public QObject
{
    Q_OBJECT

public:
    explicit OVWebUtilities(OVCore *core);
    ~OVWebUtilities() override;

    // Uploads the template of object (which must carry one); isObject tells an object template
    // (true) from a material template. Each of the three returns once the account dialog was
    // cancelled or the login request was sent; the rest runs in the slots as the replies come.
    void uploadTemplateToDatabase(LTNGObject *object, bool isObject);
    void uploadNLPExtensionToDatabase(OVNLPExtensionEngine *engine, OVNLPExtension *extension);
    void uploadScriptToDatabase(OVScriptEngine *engine, OVScript *script);

    // Whether a flow runs (from the start of its account step to its end).
    bool isUploadRunning() const { return m_flow != Flow::None; }
    // The progress dialog of the running flow; null when none runs.
    OVProgressDialog *progressDialog() const { return m_progressDialog.data(); }
    // Replaces the reading of saved files (answering nothing for a file that cannot be read) until
    // called again with an empty function, which brings back the plain file read. For tests of
    // files that vanish or turn unreadable between the save and the read.
    using SavedFileReader = std::function<std::optional<QByteArray>(const QString &path)>;
    static void setSavedFileReaderForTesting(SavedFileReader reader);

    // The runners: first (index 0) for the logins and the template and extension flows, second
    // (1) for the script flow's search and upload. Null before the first upload.
    ApiInteractor *runner(int index) const;

signals:
    void templateUploadedSuccessfully(LTNGObject *object);
    void templateUploadedSuccessfully(OVNLPExtension *extension);
    void templateUploadedSuccessfully(OVScript *script);

private slots:
    void loginMethodFinished();
    void searchFinished();
    void uploadFinished();
    void nlp_loginMethodFinished();
    void nlp_searchFinished();
    void nlp_uploadFinished();
    void script_loginMethodFinished();
    void script_searchFinished();
    void script_uploadFinished();

private:
    enum class Flow { None, Template, Extension, Script };

    // What differs between the flows in their texts.
    struct FlowTexts
    {
        QString progressTitle;
        QString kind; // "template", "extension", "script"
        QString site; // the web site the texts name
    };
    FlowTexts textsOf(Flow flow) const;

    // The start shared by the flows: refuses while another flow runs and when offline, runs the
    // account step, shows the progress dialog and sends login through the first runner. False
    // when the flow ended here.
    bool startFlow(Flow flow, LoginMethod &login);
    // Ends the running flow: the progress dialog goes; a warning when title is not empty.
    void endFlow(const QString &title = QString(), const QString &text = QString());
    // The warning of a log-in without a user; the transfer error follows when there was one.
    void endWithLoginWarning(const AbstractApiMethod &login);
    void endAsRemoved();
    // The search step shared by the flows: false (the flow ended) when the database holds the
    // item at the same or a higher version.
    bool passesVersionCheck(const AbstractSearchMethod &search, const QString &localVersion,
        const QString &localName, const QString &kindTitle, const QString &refusalText);
    // Reads the saved file whole; ends the flow and answers nothing when it cannot be read.
    std::optional<QByteArray> readSavedFile(const QString &path);
    // The upload step shared by the flows: the progress dialog goes; false (the flow ended with
    // the error box) unless the upload was stored.
    bool finishUpload(const AbstractApiMethod &upload);
    // Ends a stored upload's flow and answers its texts for the thank-you box.
    FlowTexts takeFinishedFlow();
    void showThanks(const FlowTexts &texts);
    // The status line of the progress dialog, when there is one.
    void setStatus(const QString &text);
    ApiInteractor *ensureRunner(int index);

    // The items of the running flows, found again in their stores; null when gone.
    LTTemplate *currentTemplate() const;
    OVNLPExtension *currentExtension() const;
    OVScript *currentScript() const;

    OVCore *m_core;
    Flow m_flow = Flow::None;
    int m_userId = 0;
    QPointer<OVProgressDialog> m_progressDialog;

    // The template flow: the template's uuid and kind; the object and template only as guarded
    // identities, so that one replaced by an install is not taken for the one the flow began with.
    QString m_templateUuid;
    bool m_isObject = true;
    QPointer<LTNGObject> m_object;
    QPointer<LTTemplate> m_template;
    // The extension and script flows: the item's uuid in its engine.
    QPointer<OVNLPExtensionEngine> m_nlpEngine;
    QString m_extensionUuid;
    QPointer<OVScriptEngine> m_scriptEngine;
    QString m_scriptUuid;

    LoginMethod m_templateLogin;
    SearchObjectsMethod m_searchObjects;
    SearchMaterialsMethod m_searchMaterials;
    UploadObjectMethod m_uploadObject;
    UploadMaterialMethod m_uploadMaterial;
    LoginMethod m_nlpLogin;
    SearchNLPExtensionMethod m_searchExtensions;
    UploadNLPExtensionMethod m_uploadExtension;
    LoginMethod m_scriptLogin;
    SearchOVScriptMethod m_searchScripts;
    UploadOVScriptMethod m_uploadScript;

    std::unique_ptr<ApiInteractor> m_runners[2];
};
