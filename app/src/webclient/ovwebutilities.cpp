/*
 * Uploads templates, language extensions and scripts to the web database, each as a chain of
 * requests whose finished signals start the next step: log in, search for the uuid, compare
 * versions, save locally, read the file back, upload. One flow runs at a time, named by m_flow,
 * and all three share the progress dialog, the user id and the runners. Control returns to the
 * event loop between steps, so the slots look the item up again by its uuid instead of trusting an
 * earlier pointer. Each way out has to reset m_flow, through endFlow or takeFinishedFlow, or later
 * uploads are refused.
 */
#include "ovwebutilities.h"

#include "apiinteractor.h"
#include "ltu_versiontext.h"
#include "ovcheckuseraccountdialog.h"
#include "ovcore.h"
#include "ovicorehost.h"
#include "ovlocalchanges.h"
#include "ovprogressdialog.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovtemplatecontainer.h"
#include "webconfig.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_userprompts.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <QBuffer>
#include <QFile>
#include <QPixmap>

// --- The decisions of the steps ----------------------------------------------------------------

namespace {

// The reading rules of the request classes: a member of an unsuitable type reads as the empty
// text or 0.
QString replyText(const QVariant &value)
{
    return value.type() == QVariant::String ? value.toString() : QString();
}

// Handed out by reference so that setSavedFileReaderForTesting can assign to it. While it holds no
// function, readFile goes to the disk.
OVWebUtilities::SavedFileReader &savedFileReader()
{
    static OVWebUtilities::SavedFileReader reader;
    return reader;
}

std::optional<QByteArray> readFile(const QString &path)
{
    if (savedFileReader())
        return savedFileReader()(path);
    QFile file(path);
    // No value means that the file could not be opened; an empty file gives an empty byte array,
    // which is a valid result.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

int replyInt(const QVariant &value)
{
    // Only text is read as a number: "42" and " 42 " give 42, while "42x", an empty text or a
    // value of another type gives 0.
    if (value.type() != QVariant::String)
        return 0;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

} // namespace

namespace OVUploadSteps {

// No value means that the log-in failed, which is the case when the reply is not a map or holds no
// valid "user". Once a user is there the log-in counts, and an id that cannot be read becomes 0.
std::optional<int> loginUserId(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    const auto user = map.constFind(QStringLiteral("user"));
    if (reply.type() != QVariant::Map || user == map.constEnd() || !user.value().isValid())
        return std::nullopt;
    return replyInt(user.value().toMap().value(QStringLiteral("user_id")));
}

std::optional<SearchRecord> lastSearchRecord(const QVariant &reply)
{
    if (reply.type() != QVariant::List)
        return std::nullopt;
    const QVariantList records = reply.toList();
    if (records.isEmpty())
        return std::nullopt;
    // Only the last record of the list is judged. If it is not a map, toMap() gives an empty one
    // and both texts come out empty.
    const QVariantMap last = records.last().toMap();
    return SearchRecord {replyText(last.value(QStringLiteral("name"))),
        replyText(last.value(QStringLiteral("version")))};
}

bool versionRefused(const QString &localVersion, const QString &databaseVersion)
{
    // An equal version is refused as well, so the local one must be strictly newer than the one in
    // the database.
    return VAZevir::compareVersionTexts(localVersion, databaseVersion) <= 0;
}

QStringList uploadErrorLines(const QVariant &reply)
{
    QStringList lines;
    const QVariant errors = reply.toMap().value(QStringLiteral("errors"));
    if (reply.type() != QVariant::Map || errors.type() != QVariant::Map)
        return lines;
    // The map is sorted by key, so the lines come in the order of the field names, not in that of
    // the reply. With "version" holding "too old" and "name" holding "missing" and "short", the
    // result is "name: missing", "name: short", "version: too old", and uploadOutcome shows the
    // first.
    const QVariantMap fields = errors.toMap();
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field) {
        if (field.value().type() != QVariant::List)
            continue;
        for (const QVariant &message : field.value().toList())
            lines.append(field.key() + QStringLiteral(": ") + replyText(message));
    }
    return lines;
}

UploadOutcome uploadOutcome(const QVariant &reply, const QString &transferError)
{
    // Error lines are looked at before the transfer error: when a failed transfer still brought a
    // reply with reasons, the user reads the reason and not the bare network text.
    const QStringList lines = uploadErrorLines(reply);
    if (!lines.isEmpty())
        return {UploadOutcome::Refused, lines.first()};
    if (!transferError.isEmpty())
        return {UploadOutcome::NoAnswer, transferError};
    return {UploadOutcome::Stored, QString()};
}

} // namespace OVUploadSteps

// --- The flows -----------------------------------------------------------------------------------

OVWebUtilities::OVWebUtilities(OVCore *core)
    : QObject(nullptr)
    , m_core(core)
{
    // The request objects are members used again by every flow, so they are connected once, here.
    // Object and material requests share their slots, which tell them apart by m_isObject.
    connect(
        &m_templateLogin, &AbstractApiMethod::finished, this, &OVWebUtilities::loginMethodFinished);
    connect(&m_searchObjects, &AbstractApiMethod::finished, this, &OVWebUtilities::searchFinished);
    connect(
        &m_searchMaterials, &AbstractApiMethod::finished, this, &OVWebUtilities::searchFinished);
    connect(&m_uploadObject, &AbstractApiMethod::finished, this, &OVWebUtilities::uploadFinished);
    connect(&m_uploadMaterial, &AbstractApiMethod::finished, this, &OVWebUtilities::uploadFinished);
    connect(
        &m_nlpLogin, &AbstractApiMethod::finished, this, &OVWebUtilities::nlp_loginMethodFinished);
    connect(&m_searchExtensions, &AbstractApiMethod::finished, this,
        &OVWebUtilities::nlp_searchFinished);
    connect(&m_uploadExtension, &AbstractApiMethod::finished, this,
        &OVWebUtilities::nlp_uploadFinished);
    connect(&m_scriptLogin, &AbstractApiMethod::finished, this,
        &OVWebUtilities::script_loginMethodFinished);
    connect(&m_searchScripts, &AbstractApiMethod::finished, this,
        &OVWebUtilities::script_searchFinished);
    connect(&m_uploadScript, &AbstractApiMethod::finished, this,
        &OVWebUtilities::script_uploadFinished);
}

OVWebUtilities::~OVWebUtilities()
{
    // The runners go first: with them any reply still awaited, so no slot runs on a flow that is
    // being taken apart.
    m_runners[0].reset();
    m_runners[1].reset();
    delete m_progressDialog.data();
}

ApiInteractor *OVWebUtilities::runner(int index) const
{
    // The result is null for any other index, and also for 0 or 1 until ensureRunner has made that
    // runner.
    return index == 0 || index == 1 ? m_runners[index].get() : nullptr;
}

// The index is used unchecked, so it must be 0 or 1. Index 0 serves all log-ins and the template
// and extension requests, index 1 the search and upload of scripts.
ApiInteractor *OVWebUtilities::ensureRunner(int index)
{
    // A changed address takes effect at the next request. The old runner may be the one whose
    // reply is being handed out right now (the steps run in its requests' finished slots), so
    // it goes once control is back in the event loop; no request of it is awaited any more.
    const QString address = webApiBaseAddress();
    // release() empties the slot without deleting, so the next test finds it null and makes a
    // runner for the new address at once.
    if (m_runners[index] && m_runners[index]->baseAddress() != address)
        m_runners[index].release()->deleteLater();
    if (!m_runners[index])
        m_runners[index] = std::make_unique<ApiInteractor>(address);
    return m_runners[index].get();
}

OVWebUtilities::FlowTexts OVWebUtilities::textsOf(Flow flow) const
{
    // The sites are read from the settings at each call. The flow decides the texts, and
    // Flow::None would fall through to those of a template, so callers ask before m_flow is reset.
    const OVWebSites sites = OVWebSites::fromSettings();
    switch (flow) {
    case Flow::Extension:
        return {tr("Natural Language Extension Upload"), tr("extension"), sites.serviceSite};
    case Flow::Script:
        return {tr("Script Upload"), tr("script"), sites.makerSite};
    default:
        return {tr("Template Upload"), tr("template"), sites.serviceSite};
    }
}

// Returns true once the log-in request is handed to the runner, which says nothing yet about its
// success. On false no request was sent, and m_flow is as it was before the call.
bool OVWebUtilities::startFlow(Flow flow, LoginMethod &login)
{
    const QString errorTitle = tr("Error During upload");
    if (m_flow != Flow::None) {
        OVUserPrompts::message(nullptr, QMessageBox::Warning, errorTitle,
            tr("Another upload is still in progress."), QMessageBox::Ok);
        return false;
    }
    if (webApiBaseAddress().isEmpty()) {
        OVUserPrompts::message(nullptr, QMessageBox::Warning, errorTitle,
            ApiInteractor::offlineText(), QMessageBox::Ok);
        return false;
    }
    // The flow counts as running from here, so that an upload asked for while the account dialog
    // is open is refused too.
    m_flow = flow;
    QWidget *parent
        = m_core && m_core->mainWindow() ? m_core->mainWindow()->dialogParent() : nullptr;
    const std::optional<OVCheckUserAccountDialog::Account> account
        = OVCheckUserAccountDialog::askForAccount(parent);
    // No account means that there is nothing to log in with. The flow ends without a message, and
    // m_flow must be freed or every later upload would be refused.
    if (!account) {
        m_flow = Flow::None;
        return false;
    }
    login.setLogin(account->login);
    login.setPassword(account->password);

    auto *dialog = new OVProgressDialog(parent, false);
    dialog->setWindowTitle(textsOf(flow).progressTitle);
    m_progressDialog = dialog;
    dialog->show();
    dialog->setStatusLabel(tr("Verifying Account..."));
    // The dialog processes events: the item may be gone by now, which the login reply finds out.
    ensureRunner(0)->executeMethod(&login);
    return true;
}

// Clears the dialog and m_flow before the message appears, so the flow is already over while the
// user reads it. An empty title ends the flow silently, for cases where the user has been told
// already.
void OVWebUtilities::endFlow(const QString &title, const QString &text)
{
    delete m_progressDialog.data();
    m_progressDialog = nullptr;
    m_flow = Flow::None;
    if (!title.isEmpty())
        OVUserPrompts::message(nullptr, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void OVWebUtilities::endWithLoginWarning(const AbstractApiMethod &login)
{
    // Taken while m_flow still names the flow, as endFlow resets it.
    const QString site = textsOf(m_flow).site;
    QString text = tr("The user, password combination does not exist at ") + site
        + tr(" or your internet connection is not working.");
    // A log-in that got no answer says why.
    const QString transferError = login.errorString();
    if (!transferError.isEmpty())
        text += QStringLiteral("\n") + transferError;
    endFlow(tr("Wrong user name or password."), text);
}

// The text depends on m_flow, so this may be called only while the flow still runs, and it ends
// that flow.
void OVWebUtilities::endAsRemoved()
{
    QString text;
    switch (m_flow) {
    case Flow::Extension:
        text = tr("The extension was removed during the upload.");
        break;
    case Flow::Script:
        text = tr("The script was removed during the upload.");
        break;
    default:
        text = tr("The template was removed during the upload.");
        break;
    }
    endFlow(tr("Error During upload"), text);
}

// On false the flow has already ended with its message, so the caller must just return. Without a
// record there is nothing to compare with, and the upload goes on.
bool OVWebUtilities::passesVersionCheck(const AbstractSearchMethod &search,
    const QString &localVersion, const QString &localName, const QString &kindTitle,
    const QString &refusalText)
{
    const std::optional<OVUploadSteps::SearchRecord> record
        = OVUploadSteps::lastSearchRecord(search.result());
    if (!record || !OVUploadSteps::versionRefused(localVersion, record->version))
        return true;
    // One pass over both placeholders: a name holding "%2" stays as it is.
    endFlow(localName + QStringLiteral(" ") + kindTitle,
        refusalText.arg(record->name, record->version));
    return false;
}

// The reader is shared by all objects of the class and stays until replaced; an empty function
// brings back reading from the disk.
void OVWebUtilities::setSavedFileReaderForTesting(SavedFileReader reader)
{
    savedFileReader() = std::move(reader);
}

// On failure this ends the flow itself, so a caller that gets no value only returns. Byte
// sequences that are not valid UTF-8 come back as replacement characters.
std::optional<QByteArray> OVWebUtilities::readSavedFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes) {
        endFlow(tr("Error During upload"), tr("The saved file could not be read:\n%1").arg(path));
        return std::nullopt;
    }
    // Passed through as UTF-8 text.
    return QString::fromUtf8(*bytes).toUtf8();
}

// Removes the progress dialog first, since a message box follows in either case. On true m_flow is
// still set, and the caller has to finish with takeFinishedFlow; on false the flow has ended.
bool OVWebUtilities::finishUpload(const AbstractApiMethod &upload)
{
    delete m_progressDialog.data();
    m_progressDialog = nullptr;
    const OVUploadSteps::UploadOutcome outcome
        = OVUploadSteps::uploadOutcome(upload.result(), upload.errorString());
    if (outcome.kind == OVUploadSteps::UploadOutcome::Stored)
        return true;
    endFlow(tr("Error During upload"),
        tr("An error has occured during the upload process:\n\n%1").arg(outcome.detail));
    return false;
}

OVWebUtilities::FlowTexts OVWebUtilities::takeFinishedFlow()
{
    // The order matters: after the reset textsOf would answer for Flow::None, with the texts of a
    // template.
    const FlowTexts texts = textsOf(m_flow);
    m_flow = Flow::None;
    return texts;
}

// Takes the texts as a parameter because m_flow is already reset when the box is shown.
void OVWebUtilities::showThanks(const FlowTexts &texts)
{
    const QString contact = OVWebSites::fromSettings().uploadContact;
    OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Upload Successful"),
        tr("Thanks for uploading your ") + texts.kind
            + tr(". We will review your upload and make it available at ") + texts.site
            + tr(" if it satisfies our requirements.\n\nYou can always send us an eMail at ")
            + contact + tr(" should you have any questions."),
        QMessageBox::Ok);
}

void OVWebUtilities::setStatus(const QString &text)
{
    // Once the dialog is gone the text is dropped. Where it exists, showing the text can process
    // events, so the upload steps look their item up again after this call.
    if (m_progressDialog)
        m_progressDialog->setStatusLabel(text);
}

// --- Templates ---------------------------------------------------------------------------------

LTTemplate *OVWebUtilities::currentTemplate() const
{
    OVTemplateContainer *store = m_core ? m_core->templateContainer() : nullptr;
    // The object and the template remembered at the start must both still be set, in addition to
    // the store that is asked for the uuid.
    if (!store || !m_object || !m_template)
        return nullptr;
    LTTemplate *found = m_isObject ? store->getObjectTemplateFromUuid(m_templateUuid)
                                   : store->getMaterialTemplateFromUuid(m_templateUuid);
    // Finding the uuid is not enough: it must be the very template the flow began with, and the
    // object must still carry it. A template replaced under the same uuid therefore counts as
    // removed.
    if (!found || found != m_template.data() || m_object->getTemplate() != found)
        return nullptr;
    return found;
}

void OVWebUtilities::uploadTemplateToDatabase(LTNGObject *object, bool isObject)
{
    LTTemplate *templ = object ? object->getTemplate() : nullptr;
    if (!templ) {
        qWarning("OVWebUtilities: the object carries no template; nothing was uploaded");
        return;
    }
    // Kept before the account step, which a flow already running refuses without touching them.
    if (m_flow != Flow::None) {
        // Called only for its refusal message. Returning before the assignments below keeps the
        // running flow on its own item; otherwise its next step would go on with this one.
        startFlow(Flow::Template, m_templateLogin);
        return;
    }
    m_isObject = isObject;
    m_templateUuid = templ->uuid();
    m_object = object;
    m_template = templ;
    startFlow(Flow::Template, m_templateLogin);
}

void OVWebUtilities::loginMethodFinished()
{
    // The step belongs to a template flow only; a reply that arrives when none is running is
    // ignored.
    if (m_flow != Flow::Template)
        return;
    const std::optional<int> userId = OVUploadSteps::loginUserId(m_templateLogin.result());
    if (!userId) {
        endWithLoginWarning(m_templateLogin);
        return;
    }
    m_userId = *userId;
    LTTemplate *templ = currentTemplate();
    if (!templ) {
        endAsRemoved();
        return;
    }
    AbstractSearchMethod &search = m_isObject
        ? static_cast<AbstractSearchMethod &>(m_searchObjects)
        : static_cast<AbstractSearchMethod &>(m_searchMaterials);
    // The uuid is the search word, so the reply tells whether the database already holds this
    // template, and searchFinished compares the versions.
    search.setKeyWord(templ->uuid());
    ensureRunner(0)->executeMethod(&search);
}

// The longest step: it checks the version, saves the template, reads the file back, makes the icon
// and sends the upload. Several of these calls can process events, so currentTemplate() is asked
// again after them and the flow ends when it gives null.
void OVWebUtilities::searchFinished()
{
    if (m_flow != Flow::Template)
        return;
    LTTemplate *templ = currentTemplate();
    if (!templ) {
        endAsRemoved();
        return;
    }
    const AbstractSearchMethod &search = m_isObject
        ? static_cast<const AbstractSearchMethod &>(m_searchObjects)
        : static_cast<const AbstractSearchMethod &>(m_searchMaterials);
    if (!passesVersionCheck(search, templ->version(), templ->name(), tr("Template"),
            tr("A template (\"%1\") with the same UUID already exists in the database with the "
               "same "
               "or higher version number (%2).\n\nPlease increase the version of the template "
               "before uploading.")))
        return;

    // The store shows its own message when it refuses; the flow then ends without another.
    OVTemplateContainer *store = m_core->templateContainer();
    if (!store->saveTemplate(m_object.data(), m_isObject, false)) {
        endFlow();
        return;
    }
    // Saved here: until the database holds it (the upload's success drops the mark), a download
    // asks before it replaces the file.
    OVLocalChanges::mark(m_templateUuid);
    // The store's message loop may have run: the template must still be the one saved.
    templ = currentTemplate();
    if (!templ) {
        endAsRemoved();
        return;
    }
    // What is uploaded is the file as just saved, not the template in memory, so the database gets
    // the same content as the local folder.
    const std::optional<QByteArray> content = readSavedFile(templ->fileName());
    if (!content)
        return;

    setStatus(tr("Generating icon..."));
    // Stays empty when the template is not valid or has no icon; the upload then goes out with an
    // empty icon instead of failing.
    QByteArray png;
    if (templ->isValid()) {
        const QPixmap icon = m_isObject ? templ->objectIcon() : templ->materialIcon();
        QBuffer buffer(&png);
        if (!icon.isNull() && buffer.open(QIODevice::WriteOnly))
            icon.save(&buffer, "PNG");
    }
    const FlowTexts texts = textsOf(Flow::Template);
    setStatus(tr("Uploading ") + texts.kind + tr(" to ") + texts.site + QStringLiteral("..."));
    // The status text processes events as well.
    templ = currentTemplate();
    if (!templ) {
        endAsRemoved();
        return;
    }

    // The same choice by m_isObject is made again in uploadFinished, which must read the result
    // from the request that was sent here.
    AbstractUploadMethod &upload = m_isObject
        ? static_cast<AbstractUploadMethod &>(m_uploadObject)
        : static_cast<AbstractUploadMethod &>(m_uploadMaterial);
    upload.setName(templ->name());
    upload.setCreator(templ->createdBy());
    upload.setUUID(templ->uuid());
    upload.setVersion(templ->version());
    upload.setXMLContent(*content);
    upload.setIcon(png);
    upload.setUserID(QString::number(m_userId));
    ensureRunner(0)->executeMethod(&upload);
}

void OVWebUtilities::uploadFinished()
{
    if (m_flow != Flow::Template)
        return;
    const AbstractUploadMethod &upload = m_isObject
        ? static_cast<const AbstractUploadMethod &>(m_uploadObject)
        : static_cast<const AbstractUploadMethod &>(m_uploadMaterial);
    if (!finishUpload(upload))
        return;
    // Done by the remembered uuid, so the mark goes even when the template itself has been removed
    // meanwhile.
    OVLocalChanges::forget(m_templateUuid);
    // The database holds the upload; only a template still there is announced, before the box.
    const bool found = currentTemplate() != nullptr;
    // The flow is over before the signal goes out, so a receiver that starts another upload is not
    // refused. The copied texts still serve the thanks.
    const FlowTexts texts = takeFinishedFlow();
    if (found)
        emit templateUploadedSuccessfully(m_object.data());
    showThanks(texts);
}

// --- Language extensions -----------------------------------------------------------------------

OVNLPExtension *OVWebUtilities::currentExtension() const
{
    // Looked up by uuid alone. Unlike currentTemplate(), this accepts another object under the
    // same uuid, so an extension loaded anew during the upload is carried on with.
    return m_nlpEngine ? m_nlpEngine->getExtensionFromUuid(m_extensionUuid) : nullptr;
}

void OVWebUtilities::uploadNLPExtensionToDatabase(
    OVNLPExtensionEngine *engine, OVNLPExtension *extension)
{
    if (!engine || !extension) {
        qWarning("OVWebUtilities: no extension to upload");
        return;
    }
    // As for templates, a running flow is refused before its engine and uuid could be overwritten.
    if (m_flow != Flow::None) {
        startFlow(Flow::Extension, m_nlpLogin);
        return;
    }
    m_nlpEngine = engine;
    m_extensionUuid = extension->uuid();
    startFlow(Flow::Extension, m_nlpLogin);
}

void OVWebUtilities::nlp_loginMethodFinished()
{
    if (m_flow != Flow::Extension)
        return;
    const std::optional<int> userId = OVUploadSteps::loginUserId(m_nlpLogin.result());
    if (!userId) {
        endWithLoginWarning(m_nlpLogin);
        return;
    }
    m_userId = *userId;
    OVNLPExtension *extension = currentExtension();
    if (!extension) {
        endAsRemoved();
        return;
    }
    m_searchExtensions.setKeyWord(extension->uuid());
    ensureRunner(0)->executeMethod(&m_searchExtensions);
}

void OVWebUtilities::nlp_searchFinished()
{
    if (m_flow != Flow::Extension)
        return;
    OVNLPExtension *extension = currentExtension();
    if (!extension) {
        endAsRemoved();
        return;
    }
    if (!passesVersionCheck(m_searchExtensions, extension->version(), extension->name(),
            tr("Extension"),
            tr("An extension (\"%1\") with the same UUID already exists in the database with the "
               "same or higher version number (%2).\n\nPlease increase the version of the "
               "extension before uploading.")))
        return;
    // The engine can be used without a check of its own, because currentExtension() gives null
    // when there is none. This save reports failure only by its result, so the message is given
    // here.
    if (!m_nlpEngine->saveExtensionToFile(extension)) {
        endFlow(tr("Error During upload"), tr("The extension could not be saved locally."));
        return;
    }
    OVLocalChanges::mark(m_extensionUuid);
    // No separator is put between the two parts, so extensionFolder() has to end with one.
    const std::optional<QByteArray> content
        = readSavedFile(m_nlpEngine->extensionFolder() + extension->uuid());
    if (!content)
        return;
    const FlowTexts texts = textsOf(Flow::Extension);
    setStatus(tr("Uploading ") + texts.kind + tr(" to ") + texts.site + QStringLiteral("..."));
    // The status text may have processed events, so the pointer from before it is not used any
    // further.
    extension = currentExtension();
    if (!extension) {
        endAsRemoved();
        return;
    }
    m_uploadExtension.setName(extension->name());
    m_uploadExtension.setUUID(extension->uuid());
    // The languages go out as one text with commas between them, for example "en,de" for a list of
    // "en" and "de".
    m_uploadExtension.setSupportedLanguage(
        extension->supportedLanguage(false).join(QLatin1Char(',')));
    // The type is sent as its number, so renumbering the types would change what the database
    // receives.
    m_uploadExtension.setNLPType(QString::number(int(extension->type())));
    m_uploadExtension.setVersion(extension->version());
    m_uploadExtension.setXMLContent(*content);
    m_uploadExtension.setUserID(QString::number(m_userId));
    ensureRunner(0)->executeMethod(&m_uploadExtension);
}

void OVWebUtilities::nlp_uploadFinished()
{
    if (m_flow != Flow::Extension)
        return;
    if (!finishUpload(m_uploadExtension))
        return;
    OVLocalChanges::forget(m_extensionUuid);
    // Looked up while the flow is still set, and only for the signal: if the extension is gone,
    // the upload has succeeded all the same and the thanks are still shown.
    OVNLPExtension *extension = currentExtension();
    const FlowTexts texts = takeFinishedFlow();
    if (extension)
        emit templateUploadedSuccessfully(extension);
    showThanks(texts);
}

// --- Scripts -------------------------------------------------------------------------------------

OVScript *OVWebUtilities::currentScript() const
{
    // Null when the engine or the script is gone, which the steps below take as a removal during
    // the upload.
    return m_scriptEngine ? m_scriptEngine->getScriptFromUuid(m_scriptUuid) : nullptr;
}

void OVWebUtilities::uploadScriptToDatabase(OVScriptEngine *engine, OVScript *script)
{
    if (!engine || !script) {
        qWarning("OVWebUtilities: no script to upload");
        return;
    }
    if (m_flow != Flow::None) {
        startFlow(Flow::Script, m_scriptLogin);
        return;
    }
    // Engine and uuid are all that is kept of the script; the pointer passed in is not stored, as
    // the script may be deleted before a reply comes.
    m_scriptEngine = engine;
    m_scriptUuid = script->uuid();
    startFlow(Flow::Script, m_scriptLogin);
}

void OVWebUtilities::script_loginMethodFinished()
{
    if (m_flow != Flow::Script)
        return;
    const std::optional<int> userId = OVUploadSteps::loginUserId(m_scriptLogin.result());
    if (!userId) {
        endWithLoginWarning(m_scriptLogin);
        return;
    }
    m_userId = *userId;
    OVScript *script = currentScript();
    if (!script) {
        endAsRemoved();
        return;
    }
    m_searchScripts.setKeyWord(script->uuid());
    // From here the flow uses runner 1, although its log-in went through runner 0.
    ensureRunner(1)->executeMethod(&m_searchScripts);
}

void OVWebUtilities::script_searchFinished()
{
    if (m_flow != Flow::Script)
        return;
    OVScript *script = currentScript();
    if (!script) {
        endAsRemoved();
        return;
    }
    if (!passesVersionCheck(m_searchScripts, script->version(), script->name(), tr("Script"),
            tr("A script (\"%1\") with the same UUID already exists in the database with the same "
               "or higher version number (%2).\n\nPlease increase the version of the script before "
               "uploading.")))
        return;
    // Saved with an empty path and read back below from OVScriptFile::defaultPath, so the two must
    // name the same file or the upload would carry other content than the script just saved.
    if (!m_scriptEngine->saveScriptToFile(script, QString())) {
        endFlow(tr("Error During upload"), tr("The script could not be saved locally."));
        return;
    }
    // Set after the save and before the upload, so a flow that fails from here on leaves the
    // script marked as changed locally. Only script_uploadFinished takes the mark away.
    OVLocalChanges::mark(m_scriptUuid);
    const std::optional<QByteArray> content = readSavedFile(OVScriptFile::defaultPath(*script));
    if (!content)
        return;
    const FlowTexts texts = textsOf(Flow::Script);
    setStatus(tr("Uploading ") + texts.kind + tr(" to ") + texts.site + QStringLiteral("..."));
    script = currentScript();
    if (!script) {
        endAsRemoved();
        return;
    }
    m_uploadScript.setName(script->name());
    m_uploadScript.setUUID(script->uuid());
    m_uploadScript.setVersion(script->version());
    // The content was read before the status text, while the name and version come from the script
    // looked up after it.
    m_uploadScript.setXMLContent(*content);
    m_uploadScript.setUserID(QString::number(m_userId));
    m_uploadScript.setScriptType(QString::number(int(script->type())));
    ensureRunner(1)->executeMethod(&m_uploadScript);
}

void OVWebUtilities::script_uploadFinished()
{
    if (m_flow != Flow::Script)
        return;
    // After a failure the flow has ended with its message, and the local-changes mark stays, since
    // the database did not take this version.
    if (!finishUpload(m_uploadScript))
        return;
    OVLocalChanges::forget(m_scriptUuid);
    OVScript *script = currentScript();
    // Ends the flow before the signal and the box, so both find m_flow free for the next upload.
    const FlowTexts texts = takeFinishedFlow();
    if (script)
        emit templateUploadedSuccessfully(script);
    showThanks(texts);
}
