// Fuzz target of the web client's reply reading: the input is the body of a reply, handed to
// every request class through an in-memory reply and read through all of its accessors, so the
// JSON reader and every record lookup meet the same hostile bytes. The walk of a search must end
// after as many hits as the reply array holds; a rendered picture is read only from a PNG and
// within the picture reader's bounds.

#include "fuzz_support.h"

#include "abstractapimethod.h"
#include "cloudrequests.h"
#include "loginmethod.h"
#include "nlpextensionrequests.h"
#include "scriptrequests.h"
#include "templaterequests.h"
#include "ulmorequests.h"
#include "wdsgrequests.h"
#include "zefmediarequests.h"

#include <QCoreApplication>
#include <QImage>
#include <QNetworkReply>

#include <cstddef>
#include <cstdint>

namespace {

// A finished reply whose body is the input, read from memory.
class MemoryReply : public QNetworkReply
{
public:
    // The body is copied into the reply and the device is opened here, so a request can read at
    // once without a network manager or an event loop.
    MemoryReply(const QByteArray &body, QObject *parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        // The device must be open before the first read, because QIODevice refuses to read from a
        // closed one. Unbuffered sends reads straight to readData, which leaves m_pos as the one
        // record of how far the body has been consumed.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // This only sets the state that isFinished() reports; it emits no finished() signal. That
        // is why feed() calls finish() itself instead of waiting for a signal.
        setFinished(true);
    }
    // Pure virtual in QNetworkReply, so it has to exist; there is no transfer to stop.
    void abort() override { }
    // A sequential device has no size to rely on and cannot seek, so a reader goes on until
    // readData reports the end, as it does with a reply from the network.
    bool isSequential() const override { return true; }
    // The unread rest of the body plus whatever the base class holds itself, such as bytes pushed
    // back by a peek. With 10 bytes in the body and m_pos at 4, the first part gives 6.
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    // Hands out the body in pieces no larger than the caller's buffer. A body of 10 bytes read
    // with maxSize 8 gives 8, then 2, then -1; an empty body gives -1 on the first call.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_pos);
        // On a sequential device -1 says that no more data will come, while 0 would only say that
        // none is there at the moment.
        if (count <= 0)
            return -1;
        memcpy(data, m_body.constData() + m_pos, size_t(count));
        m_pos += count;
        return count;
    }

private:
    QByteArray m_body;
    // Stays between 0 and the body's size, since readData advances it by no more than what is
    // left.
    qint64 m_pos = 0;
};

// Runs one request over the input. A new reply is made for each call because reading uses a reply
// up: m_pos never goes back. The reply is a child of owner and so outlives the request, which the
// caller declares after owner.
void feed(AbstractApiMethod &method, const QByteArray &body, QObject &owner)
{
    method.setReply(new MemoryReply(body, &owner));
    method.finish();
    // The text is dropped; the call is there so that building it also runs on the input.
    method.errorString();
}

// Walks the hits with first(), atEnd() and next() and compares the number of steps with the array
// in result(). The field values are not checked, only read, whatever JSON types they came from.
void readSearch(AbstractSearchMethod &search)
{
    const QVariant result = search.result();
    // A result that is no list counts as 0 hits, so for an object, a number or a broken body
    // atEnd() has to be true right after first().
    const int hits = result.type() == QVariant::List ? result.toList().size() : 0;
    int walked = 0;
    for (search.first(); !search.atEnd(); search.next()) {
        search.name().size();
        search.uuid().size();
        search.version().size();
        // Checked inside the loop so that a walk that never ends is caught instead of hanging.
        // With 2 hits the third pass makes walked 3, and 3 <= 2 fails.
        FuzzSupport::require(++walked <= hits, "a search walk passes the hits of its reply");
    }
    // The check in the loop catches a walk that is too long, this one a walk that is too short.
    FuzzSupport::require(walked == hits, "a search walk ends before the hits of its reply");
    // Reads a name once more with the walk at its end, where there is no current hit; the accessor
    // has to cope with that, also when the list was empty.
    search.name().size();
}

// Takes the base class, so object, material and project requests share these reads. The answer of
// isSuccess() guards nothing: the fields are read after a failed reply too.
void readDownload(AbstractDownloadMethod &download)
{
    download.isSuccess();
    download.name().size();
    download.uuid().size();
    download.icon().size();
    download.id();
    download.version().size();
}

void readXml(AbstractDownloadXMLContentMethod &xml)
{
    xml.isSuccess();
    xml.id();
    xml.xmlContent().size();
    xml.uuid().size();
}

void readUpload(AbstractUploadMethod &upload)
{
    upload.isSuccess();
    upload.message().size();
    upload.errors().size();
    upload.name().size();
    upload.uuid().size();
    upload.version();
}

void readNlp(AbstractNLPDownloadMethod &nlp)
{
    nlp.isSuccess();
    nlp.name().size();
    nlp.createdAt().isValid();
    nlp.uuid().size();
    nlp.id().size();
    nlp.userId().size();
    nlp.version().size();
    nlp.supportedLanguage().size();
    nlp.nlpType().size();
}

// Shared by the ULMO requests that return lists or a scene and, through readRender, by those that
// return a picture.
void readTimings(const ULMOBaseMethod &method)
{
    method.startuptime();
    method.opentime();
    method.nlptime();
    method.tracetime();
    method.exporttime();
}

void readRender(ULMOBaseRenderWithMethod &render)
{
    readTimings(render);
    render.message().size();
    render.log().size();
    render.reportMessage().size();
    const QImage picture = render.image();
    // A null picture is the normal result for a body that holds no usable image. The bound is on
    // the area, 2^28 pixels or 16384 x 16384. The width is widened first because 65536 x 65536 is
    // 2^32 and would overflow an int.
    FuzzSupport::require(picture.isNull() || qint64(picture.width()) * picture.height() <= (qint64(1) << 28),
        "a rendered picture within the reader's bounds");
}

} // namespace

// The fuzzer calls this many times in one process, so the application is made once and kept, while
// owner and the requests are new for each input. The input has no selector byte: an empty one is
// simply an empty body for every request.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    static int argc = 1;
    static char name[] = "fuzz_web_reply";
    // QCoreApplication keeps references to argc and argv for its whole life, so both are static
    // like the application itself.
    static char *argv[] = {name, nullptr};
    // QImage needs no GUI application, so the core one is enough even for the render requests.
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    Q_UNUSED(application)
    const QByteArray body = FuzzSupport::bytesOf(data, size);
    // Declared before the requests, hence destroyed after them: no request is left with a deleted
    // reply while it is being torn down. All replies of this input are freed here together.
    QObject owner;

    LoginMethod login;
    feed(login, body, owner);
    // The answer is not used as a guard, so userId() and the other fields are also read from a
    // reply without a user.
    login.hasUser();
    login.city().size();
    login.name().size();
    login.country().size();
    login.postalCode().size();
    login.failedLoginCount();
    login.userId();
    login.currentLoginAt().isValid();
    login.loginCount();
    login.lastLoginAt().isValid();
    login.email().size();

    GetFirstObjectMethod firstObject;
    feed(firstObject, body, owner);
    readDownload(firstObject);
    firstObject.objectCount();
    GetNextObjectMethod nextObject;
    feed(nextObject, body, owner);
    readDownload(nextObject);
    DownloadObjectMethod object;
    feed(object, body, owner);
    readDownload(object);
    object.createdBy().size();
    object.views();
    object.createdAt().isValid();
    object.userID();
    DownloadObjectXMLContentMethod objectXml;
    feed(objectXml, body, owner);
    readXml(objectXml);
    UploadObjectMethod uploadObject;
    feed(uploadObject, body, owner);
    readUpload(uploadObject);
    SearchObjectsMethod searchObjects;
    feed(searchObjects, body, owner);
    readSearch(searchObjects);

    GetFirstMaterialMethod firstMaterial;
    feed(firstMaterial, body, owner);
    readDownload(firstMaterial);
    firstMaterial.materailCount();
    GetNextMaterialMethod nextMaterial;
    feed(nextMaterial, body, owner);
    readDownload(nextMaterial);
    DownloadMaterialMethod material;
    feed(material, body, owner);
    readDownload(material);
    material.createdBy().size();
    material.views();
    material.createdAt().isValid();
    material.userID();
    DownloadMaterialXMLContentMethod materialXml;
    feed(materialXml, body, owner);
    readXml(materialXml);
    UploadMaterialMethod uploadMaterial;
    feed(uploadMaterial, body, owner);
    readUpload(uploadMaterial);
    SearchMaterialsMethod searchMaterials;
    feed(searchMaterials, body, owner);
    readSearch(searchMaterials);

    GetFirstNLPExtensionMethod firstNlp;
    feed(firstNlp, body, owner);
    readNlp(firstNlp);
    GetNextNLPExtensionMethod nextNlp;
    feed(nextNlp, body, owner);
    readNlp(nextNlp);
    DownloadNLPExtensionMethod nlp;
    feed(nlp, body, owner);
    readNlp(nlp);
    // Its accessors are called one by one here, without readXml.
    DownloadNLPXmlContentMethod nlpXml;
    feed(nlpXml, body, owner);
    nlpXml.isSuccess();
    nlpXml.xmlContent().size();
    nlpXml.uuid().size();
    UploadNLPExtensionMethod uploadNlp;
    feed(uploadNlp, body, owner);
    uploadNlp.isSuccess();
    uploadNlp.message().size();
    uploadNlp.errors().size();
    SearchNLPExtensionMethod searchNlp;
    feed(searchNlp, body, owner);
    readSearch(searchNlp);

    DownloadOVScriptListMethod scripts;
    feed(scripts, body, owner);
    scripts.scripts().size();
    SearchOVScriptMethod searchScripts;
    feed(searchScripts, body, owner);
    readSearch(searchScripts);
    UploadOVScriptMethod uploadScript;
    feed(uploadScript, body, owner);
    readUpload(uploadScript);
    DownloadOVScriptXMLContentMethod scriptXml;
    feed(scriptXml, body, owner);
    readXml(scriptXml);
    scriptXml.scriptUuid().size();

    WDSGDownloadObjectListMethod objects;
    feed(objects, body, owner);
    objects.objects().size();
    WDSGDownloadMaterialListMethod materials;
    feed(materials, body, owner);
    materials.materials().size();
    WDSGDownloadNLPExtensionListMethod extensions;
    feed(extensions, body, owner);
    extensions.nlpExtensions().size();
    // Only the raw bytes are fetched here; they are not decoded into a picture.
    WDSGFetchIconMethod icon;
    feed(icon, body, owner);
    icon.icon().size();
    WDSGDownloadExampleListMethod examples;
    feed(examples, body, owner);
    examples.examples().size();
    WDSGDownloadMyImagesListMethod images;
    feed(images, body, owner);
    images.images().size();
    WDSGRenderImageMethod render;
    feed(render, body, owner);
    render.response().size();
    WDSGDeleteMyImageMethod remove;
    feed(remove, body, owner);
    remove.response().size();
    WDSGProductVersion version;
    feed(version, body, owner);
    version.response().size();

    DownloadZefmediaListMethod projects;
    feed(projects, body, owner);
    projects.zefmedia().size();
    GetFirstZefmediaMethod firstProject;
    feed(firstProject, body, owner);
    readDownload(firstProject);
    firstProject.objectCount();
    GetNextZefmediaMethod nextProject;
    feed(nextProject, body, owner);
    readDownload(nextProject);
    DownloadZefmediaMethod project;
    feed(project, body, owner);
    readDownload(project);
    project.createdBy().size();
    project.views();
    project.createdAt().isValid();
    project.userID();
    DownloadZefmediaXMLContentMethod projectXml;
    feed(projectXml, body, owner);
    readXml(projectXml);
    UploadZefmediaMethod uploadProject;
    feed(uploadProject, body, owner);
    readUpload(uploadProject);
    SearchZefmediaMethod searchProjects;
    feed(searchProjects, body, owner);
    readSearch(searchProjects);
    WDSGDownloadZEFScriptNodeListMethod scriptNodes;
    feed(scriptNodes, body, owner);
    scriptNodes.scriptNodes().size();
    SearchZEFScriptNodeMethod searchScriptNodes;
    feed(searchScriptNodes, body, owner);
    readSearch(searchScriptNodes);
    UploadZEFScriptNodeMethod uploadScriptNode;
    feed(uploadScriptNode, body, owner);
    readUpload(uploadScriptNode);
    DownloadZEFScriptNodeXMLContentMethod scriptNodeXml;
    feed(scriptNodeXml, body, owner);
    readXml(scriptNodeXml);

    // Nothing beyond the error text from feed() is read for this request.
    UploadCloudImageMethod cloudUpload;
    feed(cloudUpload, body, owner);
    UpdateCloudImageMethod cloudUpdate;
    feed(cloudUpdate, body, owner);
    cloudUpdate.message().size();
    SendCloudMessageMethod cloudMessage;
    feed(cloudMessage, body, owner);

    UploadBaseGraph uploadGraph;
    feed(uploadGraph, body, owner);
    uploadGraph.id().size();
    uploadGraph.message().size();
    DeleteBaseGraph deleteGraph;
    feed(deleteGraph, body, owner);
    deleteGraph.message().size();
    ModifyBaseGraph modifyGraph;
    feed(modifyGraph, body, owner);
    modifyGraph.message().size();
    SessionUpload sessionUpload;
    feed(sessionUpload, body, owner);
    sessionUpload.message().size();
    sessionUpload.sessionId().size();
    SessionDelete sessionDelete;
    feed(sessionDelete, body, owner);
    sessionDelete.message().size();
    SessionStatus sessionStatus;
    feed(sessionStatus, body, owner);
    sessionStatus.message().size();
    SessionGetGraph sessionGraph;
    feed(sessionGraph, body, owner);
    sessionGraph.message().size();
    sessionGraph.graph().size();
    SessionStartSync startSync;
    feed(startSync, body, owner);
    startSync.message().size();
    startSync.sessionId().size();
    SessionStartAsync startAsync;
    feed(startAsync, body, owner);
    startAsync.message().size();
    startAsync.sessionId().size();
    SessionModifySync modifySync;
    feed(modifySync, body, owner);
    modifySync.message().size();
    SessionModifyAsync modifyAsync;
    feed(modifyAsync, body, owner);
    modifyAsync.message().size();
    SessionRenderSync renderSync;
    feed(renderSync, body, owner);
    renderSync.message().size();
    renderSync.log().size();
    renderSync.reportMessage().size();
    renderSync.image().size();
    SessionRenderAsync renderAsync;
    feed(renderAsync, body, owner);
    renderAsync.message().size();
    renderAsync.renderId().size();
    NotifySessionCreated created;
    feed(created, body, owner);
    created.message().size();
    NotifySessionModified modified;
    feed(modified, body, owner);
    modified.message().size();
    NotifyImageRendered rendered;
    feed(rendered, body, owner);
    rendered.message().size();

    ULMOGetBaseGraphsMethod baseGraphs;
    feed(baseGraphs, body, owner);
    readTimings(baseGraphs);
    baseGraphs.graphs().size();
    ULMOGetSessionGraphsMethod sessionGraphs;
    feed(sessionGraphs, body, owner);
    readTimings(sessionGraphs);
    sessionGraphs.graphs().size();
    ULMOCreateJsonSceneMethod scene;
    feed(scene, body, owner);
    readTimings(scene);
    scene.scene().size();
    // The three render requests go through readRender, so the bound on the picture's area is
    // checked for each of them.
    ULMORenderWithTextMethod renderText;
    feed(renderText, body, owner);
    readRender(renderText);
    ULMORenderWithGraphMethod renderGraph;
    feed(renderGraph, body, owner);
    readRender(renderGraph);
    ULMORenderWithSessionMethod renderSession;
    feed(renderSession, body, owner);
    readRender(renderSession);
    // The fuzzer expects 0 for an input that was processed normally; broken rules are reported
    // through require, not through this value.
    return 0;
}
