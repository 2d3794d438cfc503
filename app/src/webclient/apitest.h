#pragma once

// The request diagnostics: a driver that sends login, template, language-extension and
// image-effect project requests one after another from a queue of numbered steps, each request
// filled with fixed test data or with values from an earlier step's reply, and ends the
// application's event loop (QCoreApplication::exit(0)) when the queue runs dry. The next step is
// filled only after the previous one's request has finished, so its reply is readable.
//
// The sequence uploads test records, so it sends only to a web service on this computer: with a
// base address ("Web::BaseAddress") that is not a loopback one, nothing is sent and a warning says
// why. The account of step 0 is "Web::TestLogin" and "Web::TestPassword" (by default the loopback
// service's diagnostics account). Steps 3 and 4 read an icon (the bundled
// "webtest/test_icon.png" of the resources, and "test_icon.png" in the working folder), step 23
// "../restapi/test_icon.png"; a missing icon sends nothing, which ends the sequence. Steps 19 to
// 23 do not advance.
//
// QCoreApplication::exit() marks every event loop of the thread to end, and a local loop started
// afterwards returns at once until the application's own loop has run again: a caller that runs
// the diagnostics in a local loop and goes on with other loops runs the application's loop once.
//
// Owns its dispatcher and one request object per kind, reused by every step that names it.
// Interface thread only; no locks.

#include <QObject>
#include <QQueue>

#include <memory>

class ApiInteractor;
class AbstractApiMethod;
class LoginMethod;
class GetFirstMaterialMethod;
class GetFirstObjectMethod;
class UploadMaterialMethod;
class DownloadMaterialMethod;
class DownloadMaterialXMLContentMethod;
class DownloadObjectXMLContentMethod;
class DownloadObjectMethod;
class SearchObjectsMethod;
class GetNextMaterialMethod;
class GetNextObjectMethod;
class UploadNLPExtensionMethod;
class GetFirstNLPExtensionMethod;
class GetNextNLPExtensionMethod;
class DownloadNLPExtensionMethod;
class DownloadNLPXmlContentMethod;
class SearchNLPExtensionMethod;
class DownloadZefmediaMethod;
class DownloadZefmediaXMLContentMethod;
class GetFirstZefmediaMethod;
class GetNextZefmediaMethod;
class UploadZefmediaMethod;

class ApiTest : public QObject
{
    Q_OBJECT

public:
    // The steps, numbered as the requests they send.
    enum Test {
        Login = 0,
        GetFirstMaterial = 1,
        GetFirstObject = 2,
        UploadBundledIconMaterial = 3,
        UploadWorkingFolderIconMaterial = 4,
        DownloadMaterial = 5,
        DownloadMaterialXmlContent = 6,
        DownloadObjectXmlContent = 7,
        DownloadObject = 8,
        SearchObjects = 9,
        SearchObjectsAgain = 10,
        GetNextMaterial = 11,
        GetNextObject = 12,
        UploadNlpExtension = 13,
        GetFirstNlpExtension = 14,
        GetNextNlpExtension = 15,
        DownloadNlpExtension = 16,
        DownloadNlpXmlContent = 17,
        SearchNlpExtensions = 18,
        DownloadZefmedia = 19,
        DownloadZefmediaXmlContent = 20,
        GetFirstZefmedia = 21,
        GetNextZefmedia = 22,
        UploadZefmedia = 23,
    };
    Q_ENUM(Test)

    // Builds the dispatcher on "Web::BaseAddress" and the requests, and connects them; queues
    // nothing.
    explicit ApiTest(QObject *parent = nullptr);
    ~ApiTest() override;

    // The steps still to run; steps may be queued here before an advance.
    QQueue<Test> &steps() { return m_steps; }
    // The fixed XML document that the uploads carry (a note of 112 bytes).
    static QByteArray sampleNote();

public slots:
    // Queues step 19 and advances once.
    void startTest();
    // The advance: with an empty queue ends the event loop with 0; otherwise fills and sends the
    // first step's request (after its source step has finished).
    void methodFinished();

    // The completion slots: debug traces of each outcome (switched off in the program).
    void loginMethodFinished();
    void getFirstMaterialFinished();
    void GetFirstObjectFinished();
    void UploadMaterialFinished();
    void DownloadMaterialFinished();
    void DownloadMaterialXMLContentFinished();
    void DownloadObjectXMLContentFinished();
    void DownloadObjectFinished();
    void SearchObjectsFinished();
    void GetNextMaterialFinished();
    void GetNextObjectFinished();
    void UploadNLPExtensionFinished();
    void GetFirstNlpFinished();
    void GetNextNlpFinished();
    void DownloadNlpFinished();
    void DownloadNlpXmlContentFinished();
    void NlpSearchFinished();
    void DownloadZefmediaMethodFinished();
    void DownloadZefmediaXMLContentMethodFinished();
    void GetFirstZefmediaMethodFinished();
    void GetNextZefmediaMethodFinished();
    void UploadZefmediaMethodFinished();

private:
    // Connects the request's finished() to its completion slot and, when advancing, to the advance.
    template<typename Request>
    void connectStep(Request *request, void (ApiTest::*completion)(), bool advances);
    // False, with the warning, when the base address is not on this computer.
    bool mayRun() const;
    void send(AbstractApiMethod *request);
    // Sends the step's request; false when it sent nothing.
    bool runStep(Test step);
    // Fills an upload of steps 3, 4 and 23 from the icon file; false when it cannot be read.
    template<typename Upload>
    static bool fillUpload(Upload &upload, const QString &name, const QString &creator,
        const QString &uuid, const QString &version, const QString &iconFile,
        const QString &userId);

    QQueue<Test> m_steps;
    std::unique_ptr<ApiInteractor> m_dispatcher;
    std::unique_ptr<LoginMethod> m_login;
    std::unique_ptr<GetFirstMaterialMethod> m_getFirstMaterial;
    std::unique_ptr<GetFirstObjectMethod> m_getFirstObject;
    std::unique_ptr<UploadMaterialMethod> m_uploadMaterial;
    std::unique_ptr<DownloadMaterialMethod> m_downloadMaterial;
    std::unique_ptr<DownloadMaterialXMLContentMethod> m_downloadMaterialXml;
    std::unique_ptr<DownloadObjectXMLContentMethod> m_downloadObjectXml;
    std::unique_ptr<DownloadObjectMethod> m_downloadObject;
    std::unique_ptr<SearchObjectsMethod> m_searchObjects;
    std::unique_ptr<GetNextMaterialMethod> m_getNextMaterial;
    std::unique_ptr<GetNextObjectMethod> m_getNextObject;
    std::unique_ptr<UploadNLPExtensionMethod> m_uploadNlp;
    std::unique_ptr<GetFirstNLPExtensionMethod> m_getFirstNlp;
    std::unique_ptr<GetNextNLPExtensionMethod> m_getNextNlp;
    std::unique_ptr<DownloadNLPExtensionMethod> m_downloadNlp;
    std::unique_ptr<DownloadNLPXmlContentMethod> m_downloadNlpXml;
    std::unique_ptr<SearchNLPExtensionMethod> m_searchNlp;
    std::unique_ptr<DownloadZefmediaMethod> m_downloadZefmedia;
    std::unique_ptr<DownloadZefmediaXMLContentMethod> m_downloadZefmediaXml;
    std::unique_ptr<GetFirstZefmediaMethod> m_getFirstZefmedia;
    std::unique_ptr<GetNextZefmediaMethod> m_getNextZefmedia;
    std::unique_ptr<UploadZefmediaMethod> m_uploadZefmedia;
};
