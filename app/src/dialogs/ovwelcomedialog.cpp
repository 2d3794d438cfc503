/*
 * Downloads a fixed set of objects, materials, scripts and NLP extensions one after another and
 * installs each as it arrives. startDownload() enters a chain that takes the four lists in that
 * order: a download step sends the request for the item at m_index, the slot for its finished
 * signal installs the answer, and continueChain() schedules the next step. m_index is shared by
 * the four kinds, so it goes back to 0 at each change of kind. A failed download ends the chain,
 * whereas an item that cannot be installed is only noted and named at the end.
 */
#include "ovwelcomedialog.h"

#include "ui_ovwelcomedialog.h"

#include "apiinteractor.h"
#include "nlpextensionrequests.h"
#include "ovcontentinstall.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextensionengine.h"
#include "ovscriptengine.h"
#include "ovtemplatecontainer.h"
#include "scriptrequests.h"
#include "templaterequests.h"
#include "webconfig.h"

#include "ltui_styleconfig.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

// Each of the four requests is made once and reused for every item of its kind, so its finished
// signal is connected a single time. Requests and clients get no parent here; the destructor
// deletes them.
OVWelcomeDialog::OVWelcomeDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , ui(new Ui_OVWelcomeDialog)
    , m_core(core)
    , m_templateClient(new ApiInteractor(webApiBaseAddress()))
    , m_otherClient(new ApiInteractor(webApiBaseAddress()))
    , m_objectRequest(new DownloadObjectXMLContentMethod)
    , m_materialRequest(new DownloadMaterialXMLContentMethod)
    , m_scriptRequest(new DownloadOVScriptXMLContentMethod)
    , m_nlpExtensionRequest(new DownloadNLPXmlContentMethod)
{
    ui->setupUi(this);
    auto *skin = LTStyleConfig::instance();
    ui->leftImageLabel->setPixmap(skin->value<QPixmap>(QStringLiteral("welcomeImage")));
    ui->updateLabel->setPixmap(skin->value<QPixmap>(QStringLiteral("download")));

    connect(m_objectRequest, &AbstractApiMethod::finished, this,
        &OVWelcomeDialog::objectXMLDownloadReceived);
    connect(m_materialRequest, &AbstractApiMethod::finished, this,
        &OVWelcomeDialog::materialXMLDownloadReceived);
    connect(m_scriptRequest, &AbstractApiMethod::finished, this,
        &OVWelcomeDialog::scriptXMLDownloadReceived);
    connect(m_nlpExtensionRequest, &AbstractApiMethod::finished, this,
        &OVWelcomeDialog::nlpExtensionXMLDownloadReceived);

    // List order is download order. Lookups, requests and installs go by the identifier; the name
    // appears only in the status line and the log.
    m_objects = {{QStringLiteral("Cone"), QStringLiteral("{b6e4b9c8-fb19-455c-8ff9-e8926dc3dcda}")},
        {QStringLiteral("Cube"), QStringLiteral("{a00b5cc4-dc7a-4926-8163-090f0d0e500c}")},
        {QStringLiteral("Sphere"), QStringLiteral("{0af10c66-e214-4209-acca-a4f5b63d00d6}")},
        {QStringLiteral("Torus"), QStringLiteral("{7245f11b-bd24-4171-a2d5-356dff607f1b}")},
        {QStringLiteral("Tube"), QStringLiteral("{67ad3ebf-9ac3-48f5-b3fb-332d3a0eae7b}")}};
    m_materials
        = {{QStringLiteral("Default"), QStringLiteral("{618c2bea-b162-4cef-8bf0-e011cd02b565}")},
            {QStringLiteral("Glass"), QStringLiteral("{116cba41-2627-4f84-bfd5-8a935049a752}")},
            {QStringLiteral("Steel"), QStringLiteral("{1825e31d-f3c9-4042-a98f-6fc457860afc}")}};
    m_scripts = {
        {QStringLiteral("Object Align"), QStringLiteral("{e3deb55a-cba1-4880-94c1-51489ea3b7c0}")}};
    m_nlpExtensions = {
        {QStringLiteral("Dimensions"), QStringLiteral("{4f4762ea-2917-40aa-972b-b339864b3d46}")}};

    // The status messages carry bold and line-break markup, so names and answers put into them
    // later are escaped first.
    ui->statusLabel->setTextFormat(Qt::RichText);
    m_index = 0;
    // The buttons stay disabled until finish() or fail() enables them.
    ui->buttonBox->setEnabled(false);
}

OVWelcomeDialog::~OVWelcomeDialog()
{
    // The clients go first, so that no reply reaches a request that is gone.
    delete m_templateClient;
    delete m_otherClient;
    delete m_objectRequest;
    delete m_materialRequest;
    delete m_scriptRequest;
    delete m_nlpExtensionRequest;
    delete ui;
}

// True only if every listed item is found; the search stops at the first one missing. A null store
// or engine counts as a missing item, but m_core itself must not be null.
bool OVWelcomeDialog::checkIfTemplatesExist()
{
    OVTemplateContainer *store = m_core->templateContainer();
    for (const OVMustHaveDownloads &item : qAsConst(m_objects))
        if (!store || !store->getObjectTemplateFromUuid(item.uuid))
            return false;
    for (const OVMustHaveDownloads &item : qAsConst(m_materials))
        if (!store || !store->getMaterialTemplateFromUuid(item.uuid))
            return false;
    OVScriptEngine *scripts = m_core->scriptEngine();
    for (const OVMustHaveDownloads &item : qAsConst(m_scripts))
        if (!scripts || !scripts->getScriptFromUuid(item.uuid))
            return false;
    OVNLPExtensionEngine *extensions = m_core->nlpExtensionEngine();
    for (const OVMustHaveDownloads &item : qAsConst(m_nlpExtensions))
        if (!extensions || !extensions->getExtensionFromUuid(item.uuid))
            return false;
    return true;
}

void OVWelcomeDialog::startDownload()
{
    // The first step runs from the event loop, 100 ms after this call returns. With this dialog as
    // the timer's context, the step is dropped if the dialog is destroyed before then.
    QTimer::singleShot(100, this, &OVWelcomeDialog::downloadNextObject);
}

// Moves m_index past locally changed items and tells whether it now stands on one to download.
// With the first two of the three materials marked, it goes from 0 to 2 and returns true; with all
// three marked it reaches 3 and returns false, and the caller must then reset it.
bool OVWelcomeDialog::skipMarkedItems(const QList<OVMustHaveDownloads> &list)
{
    // The user's own edits of an item are kept: it is neither fetched nor replaced.
    while (m_index < list.size() && OVLocalChanges::has(list.at(m_index).uuid))
        ++m_index;
    return m_index < list.size();
}

// Called once an item has been dealt with, installed or not. For five objects, index 3 becomes 4
// and sameKind follows; index 4 becomes 5, which is no longer below count, so the index returns to
// 0 and nextKind takes over. A null nextKind marks the last kind.
void OVWelcomeDialog::continueChain(
    int count, void (OVWelcomeDialog::*sameKind)(), void (OVWelcomeDialog::*nextKind)())
{
    ++m_index;
    if (m_index < count) {
        // The caller is still inside the slot for the request's finished signal, and the next step
        // sets up that same request again. The zero timer lets the slot return first.
        QTimer::singleShot(0, this, sameKind);
        return;
    }
    m_index = 0;
    if (nextKind)
        QTimer::singleShot(0, this, nextKind);
    else
        finish();
}

// Ends the run: no further step is scheduled, so the items behind this one are not fetched.
void OVWelcomeDialog::fail(const QString &text, const QString &name, const QString &answer)
{
    qWarning("The must-have item \"%s\" was not downloaded: %s", qPrintable(name),
        qPrintable(answer));
    ui->buttonBox->setEnabled(true);
    // The name and the service's answer are plain text inside the rich status.
    ui->statusLabel->setText(
        text + QStringLiteral("<br/>") + (name + QStringLiteral(": ") + answer).toHtmlEscaped());
}

// Reached after the last extension, or directly when the remaining extensions are all skipped.
// Items that could not be stored do not change the "Finished!" line; their names are added below
// it.
void OVWelcomeDialog::finish()
{
    ui->buttonBox->setEnabled(true);
    QString text = tr("Finished!");
    if (!m_notStored.isEmpty())
        text += tr("<br/>Not stored: ") + m_notStored.join(QStringLiteral(", ")).toHtmlEscaped();
    ui->statusLabel->setText(text);
}

// The reason goes to the log alone; the user sees just the name, once finish() lists it. The chain
// carries on.
void OVWelcomeDialog::noteNotStored(const QString &name, const QString &reason)
{
    qWarning("The must-have item \"%s\" was not stored: %s", qPrintable(name), qPrintable(reason));
    m_notStored << name;
}

void OVWelcomeDialog::downloadNextObject()
{
    if (!skipMarkedItems(m_objects)) {
        // The next kind starts from the shared index, so it must be 0 before the call. Calling
        // directly is fine here because this step has sent no request.
        m_index = 0;
        downloadNextMaterial();
        return;
    }
    ui->statusLabel->setText(
        tr("<b>Downloading: Primitive (%1)...</b>").arg(m_objects.at(m_index).name));
    // The identifier has to be in the request before it is executed. m_index then stays put until
    // the answer is handled, since the receiving slot uses it to tell which item the answer
    // belongs to.
    m_objectRequest->setUUID(m_objects.at(m_index).uuid);
    m_templateClient->executeMethod(m_objectRequest);
}

void OVWelcomeDialog::objectXMLDownloadReceived()
{
    if (!m_objectRequest->isSuccess()) {
        fail(tr("Error During Object Download!"), m_objects.at(m_index).name, m_objectRequest->answerText());
        return;
    }
    // The reference stays valid through the slot, as continueChain() changes the index and not the
    // list.
    const OVMustHaveDownloads &item = m_objects.at(m_index);
    QString reason;
    // The second argument tells the kinds apart: true for an object here, false for a material in
    // materialXMLDownloadReceived(). A refusal fills reason and does not stop the chain.
    if (!OVContentInstall::installTemplate(
            m_core, true, item.uuid, m_objectRequest->xmlContent(), false, &reason))
        noteNotStored(item.name, reason);
    continueChain(
        m_objects.size(), &OVWelcomeDialog::downloadNextObject, &OVWelcomeDialog::downloadNextMaterial);
}

// Entered from the timer in continueChain() or straight from downloadNextObject() when no object
// is left; either way m_index is 0 on the first entry.
void OVWelcomeDialog::downloadNextMaterial()
{
    if (!skipMarkedItems(m_materials)) {
        m_index = 0;
        downloadNextScript();
        return;
    }
    ui->statusLabel->setText(
        tr("<b>Downloading: Material (%1)...</b>").arg(m_materials.at(m_index).name));
    m_materialRequest->setUUID(m_materials.at(m_index).uuid);
    m_templateClient->executeMethod(m_materialRequest);
}

void OVWelcomeDialog::materialXMLDownloadReceived()
{
    if (!m_materialRequest->isSuccess()) {
        fail(tr("Error During Material Download!"), m_materials.at(m_index).name, m_materialRequest->answerText());
        return;
    }
    const OVMustHaveDownloads &item = m_materials.at(m_index);
    QString reason;
    if (!OVContentInstall::installTemplate(
            m_core, false, item.uuid, m_materialRequest->xmlContent(), false, &reason))
        noteNotStored(item.name, reason);
    // With three materials, the one at index 2 is the last, and the scripts follow.
    continueChain(m_materials.size(), &OVWelcomeDialog::downloadNextMaterial,
        &OVWelcomeDialog::downloadNextScript);
}

void OVWelcomeDialog::downloadNextScript()
{
    if (!skipMarkedItems(m_scripts)) {
        m_index = 0;
        downloadNextNLPExtension();
        return;
    }
    ui->statusLabel->setText(
        tr("<b>Downloading: Script Tool (%1)...</b>").arg(m_scripts.at(m_index).name));
    m_scriptRequest->setUUID(m_scripts.at(m_index).uuid);
    // Scripts and NLP extensions go through the second client, objects and materials through the
    // first; both are built on the same base address.
    m_otherClient->executeMethod(m_scriptRequest);
}

void OVWelcomeDialog::scriptXMLDownloadReceived()
{
    if (!m_scriptRequest->isSuccess()) {
        fail(tr("Error During Script Download!"), m_scripts.at(m_index).name, m_scriptRequest->answerText());
        return;
    }
    const OVMustHaveDownloads &item = m_scripts.at(m_index);
    QString reason;
    if (!OVContentInstall::installScript(m_core, item.uuid, m_scriptRequest->xmlContent(), &reason))
        noteNotStored(item.name, reason);
    continueChain(m_scripts.size(), &OVWelcomeDialog::downloadNextScript,
        &OVWelcomeDialog::downloadNextNLPExtension);
}

// The last kind: with nothing left to fetch, the run ends here instead of passing on to another
// step.
void OVWelcomeDialog::downloadNextNLPExtension()
{
    if (!skipMarkedItems(m_nlpExtensions)) {
        m_index = 0;
        finish();
        return;
    }
    ui->statusLabel->setText(
        tr("<b>Downloading: NLP Extension (%1)...</b>").arg(m_nlpExtensions.at(m_index).name));
    m_nlpExtensionRequest->setUuid(m_nlpExtensions.at(m_index).uuid);
    m_otherClient->executeMethod(m_nlpExtensionRequest);
}

void OVWelcomeDialog::nlpExtensionXMLDownloadReceived()
{
    if (!m_nlpExtensionRequest->isSuccess()) {
        fail(tr("Error During NLP Extension Download!"), m_nlpExtensions.at(m_index).name, m_nlpExtensionRequest->answerText());
        return;
    }
    // A named local is needed because installDownloadedNLPExtension() takes the content by
    // non-const reference. Its result can be ignored, since a refusal has already been noted
    // there.
    QByteArray xml = m_nlpExtensionRequest->xmlContent();
    installDownloadedNLPExtension(xml, m_nlpExtensions.at(m_index).uuid);
    continueChain(m_nlpExtensions.size(), &OVWelcomeDialog::downloadNextNLPExtension, nullptr);
}

bool OVWelcomeDialog::installDownloadedNLPExtension(QByteArray &xml, QString uuid)
{
    QString reason;
    if (OVContentInstall::installExtension(m_core, uuid, xml, &reason))
        return true;
    // The identifier stands in as the name when it is not in the list. The comparison ignores
    // case, so an upper-case spelling of the listed identifier is still reported as "Dimensions".
    QString name = uuid;
    for (const OVMustHaveDownloads &item : qAsConst(m_nlpExtensions))
        if (item.uuid.compare(uuid, Qt::CaseInsensitive) == 0)
            name = item.name;
    noteNotStored(name, reason);
    return false;
}
