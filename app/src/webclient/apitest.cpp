#include "apitest.h"

#include "apiinteractor.h"
#include "loginmethod.h"
#include "ltui_paths.h"
#include "nlpextensionrequests.h"
#include "templaterequests.h"
#include "webconfig.h"
#include "zefmediarequests.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

// The creator and user of the test records.
const QString testCreator = QStringLiteral("diagnostics");
const QString testUserId = QStringLiteral("7");

// The file's bytes; false when it cannot be opened.
bool readFile(const QString &fileName, QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

} // namespace

ApiTest::ApiTest(QObject *parent)
    : QObject(parent)
    , m_dispatcher(std::make_unique<ApiInteractor>(webApiBaseAddress()))
    , m_login(std::make_unique<LoginMethod>())
    , m_getFirstMaterial(std::make_unique<GetFirstMaterialMethod>())
    , m_getFirstObject(std::make_unique<GetFirstObjectMethod>())
    , m_uploadMaterial(std::make_unique<UploadMaterialMethod>())
    , m_downloadMaterial(std::make_unique<DownloadMaterialMethod>())
    , m_downloadMaterialXml(std::make_unique<DownloadMaterialXMLContentMethod>())
    , m_downloadObjectXml(std::make_unique<DownloadObjectXMLContentMethod>())
    , m_downloadObject(std::make_unique<DownloadObjectMethod>())
    , m_searchObjects(std::make_unique<SearchObjectsMethod>())
    , m_getNextMaterial(std::make_unique<GetNextMaterialMethod>())
    , m_getNextObject(std::make_unique<GetNextObjectMethod>())
    , m_uploadNlp(std::make_unique<UploadNLPExtensionMethod>())
    , m_getFirstNlp(std::make_unique<GetFirstNLPExtensionMethod>())
    , m_getNextNlp(std::make_unique<GetNextNLPExtensionMethod>())
    , m_downloadNlp(std::make_unique<DownloadNLPExtensionMethod>())
    , m_downloadNlpXml(std::make_unique<DownloadNLPXmlContentMethod>())
    , m_searchNlp(std::make_unique<SearchNLPExtensionMethod>())
    , m_downloadZefmedia(std::make_unique<DownloadZefmediaMethod>())
    , m_downloadZefmediaXml(std::make_unique<DownloadZefmediaXMLContentMethod>())
    , m_getFirstZefmedia(std::make_unique<GetFirstZefmediaMethod>())
    , m_getNextZefmedia(std::make_unique<GetNextZefmediaMethod>())
    , m_uploadZefmedia(std::make_unique<UploadZefmediaMethod>())
{
    connectStep(m_login.get(), &ApiTest::loginMethodFinished, true);
    connectStep(m_getFirstMaterial.get(), &ApiTest::getFirstMaterialFinished, true);
    connectStep(m_getFirstObject.get(), &ApiTest::GetFirstObjectFinished, true);
    connectStep(m_uploadMaterial.get(), &ApiTest::UploadMaterialFinished, true);
    connectStep(m_downloadMaterial.get(), &ApiTest::DownloadMaterialFinished, true);
    connectStep(m_downloadMaterialXml.get(), &ApiTest::DownloadMaterialXMLContentFinished, true);
    connectStep(m_downloadObjectXml.get(), &ApiTest::DownloadObjectXMLContentFinished, true);
    connectStep(m_downloadObject.get(), &ApiTest::DownloadObjectFinished, true);
    connectStep(m_searchObjects.get(), &ApiTest::SearchObjectsFinished, true);
    connectStep(m_getNextMaterial.get(), &ApiTest::GetNextMaterialFinished, true);
    connectStep(m_getNextObject.get(), &ApiTest::GetNextObjectFinished, true);
    connectStep(m_uploadNlp.get(), &ApiTest::UploadNLPExtensionFinished, true);
    connectStep(m_getFirstNlp.get(), &ApiTest::GetFirstNlpFinished, true);
    connectStep(m_getNextNlp.get(), &ApiTest::GetNextNlpFinished, true);
    connectStep(m_downloadNlp.get(), &ApiTest::DownloadNlpFinished, true);
    connectStep(m_downloadNlpXml.get(), &ApiTest::DownloadNlpXmlContentFinished, true);
    connectStep(m_searchNlp.get(), &ApiTest::NlpSearchFinished, true);
    connectStep(m_downloadZefmedia.get(), &ApiTest::DownloadZefmediaMethodFinished, false);
    connectStep(
        m_downloadZefmediaXml.get(), &ApiTest::DownloadZefmediaXMLContentMethodFinished, false);
    connectStep(m_getFirstZefmedia.get(), &ApiTest::GetFirstZefmediaMethodFinished, false);
    connectStep(m_getNextZefmedia.get(), &ApiTest::GetNextZefmediaMethodFinished, false);
    connectStep(m_uploadZefmedia.get(), &ApiTest::UploadZefmediaMethodFinished, false);
}

ApiTest::~ApiTest() = default;

template<typename Request>
void ApiTest::connectStep(Request *request, void (ApiTest::*completion)(), bool advances)
{
    connect(request, &AbstractApiMethod::finished, this, completion);
    if (advances)
        connect(request, &AbstractApiMethod::finished, this, &ApiTest::methodFinished);
}

QByteArray ApiTest::sampleNote()
{
    return QByteArrayLiteral("<note><to>Anna</to><from>Bert</from><heading>Reminder</heading>"
                             "<body>Don't forget me this weekend!</body></note>");
}

bool ApiTest::mayRun() const
{
    if (isLoopbackAddress(m_dispatcher->baseAddress()))
        return true;
    qWarning("The request diagnostics run only against a web service on this computer.");
    return false;
}

void ApiTest::startTest()
{
    if (!mayRun())
        return;
    m_steps.enqueue(DownloadZefmedia);
    methodFinished();
}

void ApiTest::methodFinished()
{
    if (m_steps.isEmpty()) {
        QCoreApplication::exit(0);
        return;
    }
    if (!mayRun())
        return;
    runStep(m_steps.dequeue());
}

void ApiTest::send(AbstractApiMethod *request)
{
    m_dispatcher->executeMethod(request);
}

template<typename Upload>
bool ApiTest::fillUpload(Upload &upload, const QString &name, const QString &creator,
    const QString &uuid, const QString &version, const QString &iconFile, const QString &userId)
{
    QByteArray icon;
    if (!readFile(iconFile, icon)) {
        qWarning("The request diagnostics stop: the icon %s cannot be read.",
            qPrintable(QDir::toNativeSeparators(iconFile)));
        return false;
    }
    upload.setName(name);
    upload.setCreator(creator);
    upload.setUUID(uuid);
    upload.setVersion(version);
    upload.setXMLContent(sampleNote());
    upload.setIcon(icon);
    upload.setUserID(userId);
    return true;
}

bool ApiTest::runStep(Test step)
{
    switch (step) {
    case Login:
        m_login->setLogin(webTestLogin());
        m_login->setPassword(webTestPassword());
        send(m_login.get());
        return true;
    case GetFirstMaterial:
        send(m_getFirstMaterial.get());
        return true;
    case GetFirstObject:
        send(m_getFirstObject.get());
        return true;
    case UploadBundledIconMaterial:
        if (!fillUpload(*m_uploadMaterial, QStringLiteral("someone"), QStringLiteral("somebody"),
                QStringLiteral("2222-2222-22222222223"), QStringLiteral("1.0000111"),
                resourcesPath() + QStringLiteral("/webtest/test_icon.png"), testUserId))
            return false;
        send(m_uploadMaterial.get());
        return true;
    case UploadWorkingFolderIconMaterial:
        if (!fillUpload(*m_uploadMaterial, QStringLiteral("qwerty"), testCreator,
                QStringLiteral("4444-2222-22222222223"), QStringLiteral("1.9999"),
                QStringLiteral("test_icon.png"), testUserId))
            return false;
        send(m_uploadMaterial.get());
        return true;
    case DownloadMaterial:
        m_downloadMaterial->setUUID(QStringLiteral("1111-22222-3333333333"));
        m_downloadMaterial->setVersion(QStringLiteral("3.01"));
        send(m_downloadMaterial.get());
        return true;
    case DownloadMaterialXmlContent:
        m_downloadMaterialXml->setUUID(m_getFirstMaterial->uuid());
        m_downloadMaterialXml->setVersion(m_getFirstMaterial->version());
        send(m_downloadMaterialXml.get());
        return true;
    case DownloadObjectXmlContent:
        m_downloadObjectXml->setUUID(m_getFirstObject->uuid());
        m_downloadObjectXml->setVersion(m_getFirstObject->version());
        send(m_downloadObjectXml.get());
        return true;
    case DownloadObject:
        m_downloadObject->setUUID(QStringLiteral("2222-2222-44444444444"));
        m_downloadObject->setVersion(QStringLiteral("1.2211"));
        send(m_downloadObject.get());
        return true;
    case SearchObjects:
        m_searchObjects->setKeyWord(QStringLiteral("qwerty"));
        send(m_searchObjects.get());
        return true;
    case SearchObjectsAgain:
        m_searchObjects->setKeyWord(QStringLiteral("qwertys"));
        send(m_searchObjects.get());
        return true;
    case GetNextMaterial:
        m_getNextMaterial->setID(QString::number(m_getFirstMaterial->id()));
        send(m_getNextMaterial.get());
        return true;
    case GetNextObject:
        m_getNextObject->setID(QString::number(m_getFirstObject->id()));
        send(m_getNextObject.get());
        return true;
    case UploadNlpExtension: {
        m_uploadNlp->setName(QStringLiteral("test"));
        m_uploadNlp->setNLPType(QStringLiteral("test type"));
        m_uploadNlp->setSupportedLanguage(QStringLiteral("english"));
        m_uploadNlp->setUUID(QUuid::createUuid().toString());
        m_uploadNlp->setVersion(QStringLiteral("1.0"));
        m_uploadNlp->setUserID(testUserId);
        QByteArray xml;
        if (!readFile(QStringLiteral("junk"), xml))
            xml.clear();
        m_uploadNlp->setXMLContent(xml);
        send(m_uploadNlp.get());
        return true;
    }
    case GetFirstNlpExtension:
        send(m_getFirstNlp.get());
        return true;
    case GetNextNlpExtension:
        m_getNextNlp->setId(m_getFirstNlp->id());
        send(m_getNextNlp.get());
        return true;
    case DownloadNlpExtension:
        m_downloadNlp->setUuid(m_getFirstNlp->uuid());
        m_downloadNlp->setVersion(m_getFirstNlp->version());
        send(m_downloadNlp.get());
        return true;
    case DownloadNlpXmlContent:
        m_downloadNlpXml->setUuid(m_getFirstNlp->uuid());
        send(m_downloadNlpXml.get());
        return true;
    case SearchNlpExtensions:
        m_searchNlp->setKeyWord(QStringLiteral("left"));
        send(m_searchNlp.get());
        return true;
    case DownloadZefmedia:
        m_downloadZefmedia->setUUID(QStringLiteral("1111-1111-11111111111"));
        m_downloadZefmedia->setVersion(QStringLiteral("1.0"));
        send(m_downloadZefmedia.get());
        return true;
    case DownloadZefmediaXmlContent:
        m_downloadZefmediaXml->setUUID(QStringLiteral("1111-1111-11111111111"));
        send(m_downloadZefmediaXml.get());
        return true;
    case GetFirstZefmedia:
        send(m_getFirstZefmedia.get());
        return true;
    case GetNextZefmedia:
        m_getNextZefmedia->setID(QStringLiteral("1"));
        send(m_getNextZefmedia.get());
        return true;
    case UploadZefmedia:
        if (!fillUpload(*m_uploadZefmedia, QStringLiteral("qwerty"), testCreator,
                QStringLiteral("1111-1111-11111111111"), QStringLiteral("1.0"),
                QStringLiteral("../restapi/test_icon.png"), QStringLiteral("1")))
            return false;
        send(m_uploadZefmedia.get());
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Completion slots: what came back, as debug traces.

namespace {

template<typename Download>
void traceDownload(const char *what, const Download &download)
{
    qDebug() << what << "success" << download.isSuccess() << "name" << download.name() << "uuid"
             << download.uuid() << "id" << download.id() << "version" << download.version()
             << "icon bytes" << download.icon().size();
}

template<typename Download>
void traceRecordDetails(const char *what, const Download &download)
{
    traceDownload(what, download);
    qDebug() << what << "created at" << download.createdAt() << "views" << download.views()
             << "creator" << download.createdBy() << "user id" << download.userID();
}

template<typename Xml>
void traceXml(const char *what, const Xml &xml)
{
    qDebug() << what << "success" << xml.isSuccess() << "uuid" << xml.uuid() << "bytes"
             << xml.xmlContent().size();
}

void traceNlp(const char *what, const AbstractNLPDownloadMethod &nlp)
{
    qDebug() << what << "success" << nlp.isSuccess() << "name" << nlp.name() << "created at"
             << nlp.createdAt() << "uuid" << nlp.uuid() << "id" << nlp.id() << "user id"
             << nlp.userId() << "version" << nlp.version() << "language" << nlp.supportedLanguage()
             << "type" << nlp.nlpType();
}

template<typename Upload>
void traceUpload(const char *what, const Upload &upload)
{
    qDebug() << what << "success" << upload.isSuccess() << "message" << upload.message() << "errors"
             << upload.errors();
}

void walkSearch(const char *what, AbstractSearchMethod &search)
{
    for (search.first(); !search.atEnd(); search.next())
        qDebug() << what << "hit" << search.name() << search.uuid() << search.version();
}

} // namespace

void ApiTest::loginMethodFinished()
{
    qDebug() << "login: user" << m_login->hasUser() << "id" << m_login->userId() << "name"
             << m_login->name() << "city" << m_login->city() << "country" << m_login->country()
             << "logins" << m_login->loginCount() << "last" << m_login->lastLoginAt();
}

void ApiTest::getFirstMaterialFinished()
{
    traceDownload("first material", *m_getFirstMaterial);
    qDebug() << "materials" << m_getFirstMaterial->materailCount();
}

void ApiTest::GetFirstObjectFinished()
{
    traceDownload("first object", *m_getFirstObject);
    qDebug() << "objects" << m_getFirstObject->objectCount();
}

void ApiTest::UploadMaterialFinished()
{
    traceUpload("material upload", *m_uploadMaterial);
}

void ApiTest::DownloadMaterialFinished()
{
    traceRecordDetails("material", *m_downloadMaterial);
}

void ApiTest::DownloadMaterialXMLContentFinished()
{
    traceXml("material document", *m_downloadMaterialXml);
}

void ApiTest::DownloadObjectXMLContentFinished()
{
    traceXml("object document", *m_downloadObjectXml);
}

void ApiTest::DownloadObjectFinished()
{
    traceRecordDetails("object", *m_downloadObject);
}

void ApiTest::SearchObjectsFinished()
{
    walkSearch("object search", *m_searchObjects);
}

void ApiTest::GetNextMaterialFinished()
{
    traceDownload("next material", *m_getNextMaterial);
}

void ApiTest::GetNextObjectFinished()
{
    traceDownload("next object", *m_getNextObject);
}

void ApiTest::UploadNLPExtensionFinished()
{
    qDebug() << "extension upload success" << m_uploadNlp->isSuccess() << "message"
             << m_uploadNlp->message() << "errors" << m_uploadNlp->errors();
}

void ApiTest::GetFirstNlpFinished()
{
    traceNlp("first extension", *m_getFirstNlp);
}

void ApiTest::GetNextNlpFinished()
{
    traceNlp("next extension", *m_getNextNlp);
}

void ApiTest::DownloadNlpFinished()
{
    traceNlp("extension", *m_downloadNlp);
}

void ApiTest::DownloadNlpXmlContentFinished()
{
    qDebug() << "extension document success" << m_downloadNlpXml->isSuccess() << "uuid"
             << m_downloadNlpXml->uuid() << "bytes" << m_downloadNlpXml->xmlContent().size();
}

void ApiTest::NlpSearchFinished()
{
    walkSearch("extension search", *m_searchNlp);
}

void ApiTest::DownloadZefmediaMethodFinished()
{
    traceRecordDetails("project", *m_downloadZefmedia);
}

void ApiTest::DownloadZefmediaXMLContentMethodFinished()
{
    traceXml("project document", *m_downloadZefmediaXml);
}

void ApiTest::GetFirstZefmediaMethodFinished()
{
    traceDownload("first project", *m_getFirstZefmedia);
    qDebug() << "projects" << m_getFirstZefmedia->objectCount();
}

void ApiTest::GetNextZefmediaMethodFinished()
{
    traceDownload("next project", *m_getNextZefmedia);
}

void ApiTest::UploadZefmediaMethodFinished()
{
    traceUpload("project upload", *m_uploadZefmedia);
}
