// Fuzz target of the web client's reply reading: the input is the body of a reply, handed to
// every request class through an in-memory reply and read through all of its accessors, so the
// JSON reader and every record lookup meet the same hostile bytes. The walk of a search must end
// after as many hits as the reply array holds.

#include "fuzz_support.h"

#include "abstractapimethod.h"
#include "loginmethod.h"
#include "nlpextensionrequests.h"
#include "scriptrequests.h"
#include "templaterequests.h"
#include "wdsgrequests.h"

#include <QCoreApplication>
#include <QNetworkReply>

#include <cstddef>
#include <cstdint>

namespace {

// A finished reply whose body is the input, read from memory.
class MemoryReply : public QNetworkReply
{
public:
    MemoryReply(const QByteArray &body, QObject *parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
    }
    void abort() override { }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_pos);
        if (count <= 0)
            return -1;
        memcpy(data, m_body.constData() + m_pos, size_t(count));
        m_pos += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
};

void feed(AbstractApiMethod &method, const QByteArray &body, QObject &owner)
{
    method.setReply(new MemoryReply(body, &owner));
    method.finish();
    method.errorString();
}

void readSearch(AbstractSearchMethod &search)
{
    const QVariant result = search.result();
    const int hits = result.type() == QVariant::List ? result.toList().size() : 0;
    int walked = 0;
    for (search.first(); !search.atEnd(); search.next()) {
        search.name().size();
        search.uuid().size();
        search.version().size();
        FuzzSupport::require(++walked <= hits, "a search walk passes the hits of its reply");
    }
    FuzzSupport::require(walked == hits, "a search walk ends before the hits of its reply");
    search.name().size();
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    static int argc = 1;
    static char name[] = "fuzz_web_reply";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    Q_UNUSED(application)
    const QByteArray body = FuzzSupport::bytesOf(data, size);
    QObject owner;

    LoginMethod login;
    feed(login, body, owner);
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
    return 0;
}
