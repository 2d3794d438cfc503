#pragma once

// The loopback web service: a small HTTP/1.1 server on 127.0.0.1 that answers the web client's
// methods over in-memory records, for the tests and for running the program against. It takes
// POST <prefix>/api/<method> (the path after the first "/api/"), keeps connections alive, reads
// Content-Length bodies only (411 otherwise; heads up to 64 KiB, 431 beyond; bodies up to
// 64 MiB, 413 beyond), decodes form and multipart bodies and checks "token" (128 lower-case hex
// digits; the configured value when one is set); the cloud methods check "secret_token" (45
// upper-case letters) or "app_token" (128 lower-case hex digits), the render-session methods
// "secret" (83 letters, digits and "+"), each against its configured value when one is set. It
// starts with the diagnostics account (diagnosticsLogin(), diagnosticsPassword(), user id 7). Every request is logged in memory (method,
// path, headers, raw body, fields in order); a request meant for a proxy (an absolute-form
// target or CONNECT) is logged as such and answered 502.
//
// GET requests are no web-service methods: they are answered from a table of routes by path (a
// picture with a chosen Content-Type, a redirect, a stall), and the image search path
// (imageSearchPath()) answers {"items":[{"link":...},...]} with the links set, as the web image
// search's JSON API does; the search's query items are logged as the entry's fields.
//
// Per method, a fault can be set: stall, trickle the reply in pieces (optionally cut by a close),
// send given bytes with a status, or close without a reply. With a certificate set, every
// connection is TLS.
//
// One object owns its server, connections and records; everything runs on the thread that made
// it (the tests' and the program's main thread). No locks.

#include "webservicehttp.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

class QTcpServer;
class WebServiceConnection;

struct WebServiceLogEntry
{
    QByteArray method;
    QByteArray target;
    // The path after the first "/api/"; empty for proxy requests and unreadable ones.
    QString apiMethod;
    WebServiceHttp::HeaderList headers;
    QByteArray body;
    QList<WebServiceHttp::Field> fields;
    bool proxyRequest = false;
    // The connection it came on, numbered from 1 in the order they were made.
    int connection = 0;
    // The status answered; 0 when none was (a stall or a close).
    int status = 0;

    QByteArray header(const QByteArray &name) const;
    // The value of the first field of that name, empty when none.
    QByteArray field(const QString &name) const;
    QStringList fieldNames() const;
};

struct WebServiceFault
{
    enum Kind { None, Stall, Trickle, RawReply, CloseWithoutReply };
    Kind kind = None;
    // Trickle: the reply's body goes out in this many pieces, one per interval, the head with
    // the first; with cutAfterPieces >= 0 the connection is closed after that many.
    int pieces = 10;
    int intervalMs = 100;
    int cutAfterPieces = -1;
    // RawReply: these bytes as the body, with this status; announcedLength >= 0 replaces the
    // Content-Length sent (and the connection then waits for the client to go). Trickle: a
    // non-empty body here replaces the endpoint's reply, with this status.
    int status = 200;
    QByteArray body;
    qint64 announcedLength = -1;
};

// The answer of one GET route.
struct WebServiceResource
{
    int status = 200;
    QByteArray contentType = "application/octet-stream";
    QByteArray body;
    // Sent as "Location" when not empty (a redirect with status 301, 302 or 307).
    QByteArray location;
    // Answers nothing: the connection waits until the client goes.
    bool stall = false;
    // Answers after this many milliseconds.
    int delayMs = 0;
};

class LoopbackWebService : public QObject
{
    Q_OBJECT

public:
    explicit LoopbackWebService(QObject *parent = nullptr);
    ~LoopbackWebService() override;

    // Listens on 127.0.0.1 (port 0: any free port). False when the port is taken.
    bool listen(quint16 port = 0);
    // Stops as a service that goes away: no more connections are taken (the port is given up)
    // and every open one is closed at once, requests held by a stall included, without a reply.
    // listen() may start it again, on a port of its own.
    void stop();
    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" ("https://" with TLS): the value for "Web::BaseAddress".
    QString address() const;

    // The token requests must carry; empty: any 128 lower-case hex digits.
    void setToken(const QString &token) { m_token = token; }
    // The cloud upload token ("secret_token"), the cloud application token ("app_token") and the
    // render secret ("secret") requests must carry; empty: any value of the form.
    void setCloudSecretToken(const QString &token) { m_cloudSecretToken = token; }
    void setCloudAppToken(const QString &token) { m_cloudAppToken = token; }
    void setRenderSecret(const QString &secret) { m_renderSecret = secret; }

    // The account the request diagnostics log in with; it exists on this service only.
    static QString diagnosticsLogin() { return QStringLiteral("diagnostics"); }
    static QString diagnosticsPassword() { return QStringLiteral("loopback-diagnostics"); }
    static constexpr int diagnosticsUserId = 7;
    // With a certificate and key every connection made afterwards is TLS.
    void setTlsCertificate(const QSslCertificate &certificate, const QSslKey &key);

    void setFault(const QString &apiMethod, const WebServiceFault &fault);
    // Answers the requests of that method held by a Stall fault with these bytes and status, in
    // the order they came; returns how many were answered. The connections then go on.
    int answerStalled(const QString &apiMethod, int status, const QByteArray &body);
    void clearFaults() { m_faults.clear(); }

    // Records by family ("object", "material", "nlp_extension", "ov_script", "user", "example",
    // "image", "zefmedia", "zef_script_node", "cloud_image", "cloud_message", "base_graph",
    // "session", "notification"); an "id" is given from 1 in each family when the record has
    // none. Returns it. Base graphs and sessions keep their graph as Base64 text in "graph".
    int addRecord(const QString &family, QJsonObject record);
    QList<QJsonObject> records(const QString &family) const { return m_records.value(family); }
    // A user who may log in; only a hash of the password is kept.
    int addUser(const QString &login, const QString &password, QJsonObject record);
    void setProductVersion(const QString &version) { m_productVersion = version; }

    // Reads records from a JSON file: an object of family name to array of records, "users"
    // with "login" and "password", and "product_version". False with a reason on a fault.
    bool loadData(const QString &fileName, QString *error);
    // Offers a starter library folder (templates/objects_v2, templates/materials_v2,
    // nlpextensions_v2, scripts) as records, one per file named by its uuid.
    bool loadLibrary(const QString &folder, QString *error);

    // The route of a GET path (without its query); a path without one is answered 404. A route
    // set for imageSearchPath() answers in place of the links.
    void setResource(const QString &path, const WebServiceResource &resource);
    void clearResources() { m_resources.clear(); }
    // The path of the image search: "/customsearch/v1".
    static QString imageSearchPath() { return QStringLiteral("/customsearch/v1"); }
    // address() + imageSearchPath(): the value for "ImageSearch::Endpoint".
    QString imageSearchAddress() const { return address() + imageSearchPath(); }
    // The links the image search answers, in order (none at first: an empty "items" array).
    void setImageSearchLinks(const QStringList &links) { m_imageSearchLinks = links; }

    const QList<WebServiceLogEntry> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    // The reply to one request (status and JSON body), as the endpoint table gives it.
    struct Reply
    {
        int status = 200;
        QByteArray body;
    };
    Reply answer(const QString &apiMethod, const QList<WebServiceHttp::Field> &fields);
    // The largest side of a rendered picture; larger asked sizes are capped.
    static constexpr int maxRenderSide = 512;

signals:
    void requestLogged();

private:
    friend class WebServiceConnection;
    void handle(WebServiceConnection *connection, const WebServiceHttp::Request &request);
    void logged(const WebServiceLogEntry &entry);
    void handleGet(WebServiceConnection *connection, const WebServiceHttp::Request &request,
        WebServiceLogEntry &entry);
    int nextId(const QString &family);

    QTcpServer *m_server = nullptr;
    // The cloud and render-session methods, answered after the application token's check.
    bool answerCloud(const QString &apiMethod, const QMap<QString, QByteArray> &fields, Reply &reply);
    bool answerRenderSession(
        const QString &apiMethod, const QMap<QString, QByteArray> &fields, Reply &reply);
    QJsonObject *findRecord(const QString &family, const QString &id);

    QString m_token;
    QString m_cloudSecretToken;
    QString m_cloudAppToken;
    QString m_renderSecret;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QMap<QString, WebServiceFault> m_faults;
    QMap<QString, QList<QJsonObject>> m_records;
    QMap<QString, int> m_lastIds;
    QString m_productVersion = QStringLiteral("1.6");
    QList<WebServiceLogEntry> m_log;
    QMap<QString, WebServiceResource> m_resources;
    QStringList m_imageSearchLinks;
    int m_connections = 0;
    // The port given up by stop(): address() still names it, so requests sent afterwards meet a
    // closed port (refused) rather than another address.
    quint16 m_lastPort = 0;
    struct StalledRequest
    {
        QPointer<WebServiceConnection> connection;
        QString apiMethod;
        bool keepAlive = true;
    };
    QList<StalledRequest> m_stalledRequests;
};
