#include "webservice.h"

#include "webserviceconnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

namespace {

// A server that hands each connection's descriptor to the service, which wraps it in a socket
// (TLS or plain) of its own.
class DescriptorServer : public QTcpServer
{
public:
    explicit DescriptorServer(std::function<void(qintptr)> take)
        : m_take(std::move(take))
    { }

protected:
    void incomingConnection(qintptr descriptor) override { m_take(descriptor); }

private:
    std::function<void(qintptr)> m_take;
};

} // namespace

QByteArray WebServiceLogEntry::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

QByteArray WebServiceLogEntry::field(const QString &name) const
{
    for (const auto &f : fields) {
        if (f.name == name)
            return f.value;
    }
    return QByteArray();
}

QStringList WebServiceLogEntry::fieldNames() const
{
    QStringList names;
    for (const auto &f : fields)
        names.append(f.name);
    return names;
}

LoopbackWebService::LoopbackWebService(QObject *parent)
    : QObject(parent)
{
    addUser(diagnosticsLogin(), diagnosticsPassword(),
        QJsonObject {{"user_id", diagnosticsUserId}, {"name", "Diagnostics"}});
}

LoopbackWebService::~LoopbackWebService() = default;

bool LoopbackWebService::listen(quint16 port)
{
    if (!m_server) {
        m_server = new DescriptorServer([this](qintptr descriptor) {
            auto *socket = new QSslSocket;
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            auto *connection = new WebServiceConnection(this, socket, ++m_connections);
            if (!m_certificate.isNull()) {
                socket->setLocalCertificate(m_certificate);
                socket->setPrivateKey(m_key);
                socket->setPeerVerifyMode(QSslSocket::VerifyNone);
                socket->startServerEncryption();
            }
            Q_UNUSED(connection);
        });
        m_server->setParent(this);
    }
    return m_server->listen(QHostAddress::LocalHost, port);
}

void LoopbackWebService::stop()
{
    m_lastPort = port();
    if (m_server)
        m_server->close();
    m_stalledRequests.clear();
    for (WebServiceConnection *connection : findChildren<WebServiceConnection *>(QString(), Qt::FindDirectChildrenOnly))
        connection->closeNow();
}

bool LoopbackWebService::isListening() const
{
    return m_server && m_server->isListening();
}

quint16 LoopbackWebService::port() const
{
    if (m_server && !m_server->isListening())
        return m_lastPort;
    return m_server ? m_server->serverPort() : 0;
}

QString LoopbackWebService::address() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(port());
}

void LoopbackWebService::setTlsCertificate(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

void LoopbackWebService::setFault(const QString &apiMethod, const WebServiceFault &fault)
{
    m_faults.insert(apiMethod, fault);
}

int LoopbackWebService::answerStalled(const QString &apiMethod, int status, const QByteArray &body)
{
    int answered = 0;
    for (int i = 0; i < m_stalledRequests.size();) {
        const StalledRequest held = m_stalledRequests.at(i);
        if (held.apiMethod != apiMethod) {
            ++i;
            continue;
        }
        m_stalledRequests.removeAt(i);
        if (!held.connection)
            continue;
        held.connection->resume();
        held.connection->sendReply(status, body, -1, held.keepAlive);
        ++answered;
    }
    return answered;
}

int LoopbackWebService::nextId(const QString &family)
{
    int &last = m_lastIds[family];
    return ++last;
}

int LoopbackWebService::addRecord(const QString &family, QJsonObject record)
{
    int id = record.value(QStringLiteral("id")).toInt();
    if (id <= 0) {
        id = nextId(family);
        record.insert(QStringLiteral("id"), id);
    } else {
        m_lastIds[family] = qMax(m_lastIds.value(family), id);
    }
    m_records[family].append(record);
    return id;
}

int LoopbackWebService::addUser(const QString &login, const QString &password, QJsonObject record)
{
    record.insert(QStringLiteral("login"), login);
    record.insert(QStringLiteral("password_sha256"),
        QString::fromLatin1(
            QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex()));
    if (!record.contains(QStringLiteral("user_id")))
        record.insert(QStringLiteral("user_id"), m_lastIds.value(QStringLiteral("user")) + 1);
    return addRecord(QStringLiteral("user"), record);
}

bool LoopbackWebService::loadData(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(fileName);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is no JSON object: %2")
                         .arg(fileName, parseError.errorString());
        return false;
    }
    const QJsonObject data = document.object();
    for (auto member = data.begin(); member != data.end(); ++member) {
        if (member.key() == QLatin1String("product_version")) {
            m_productVersion = member.value().toString();
        } else if (member.key() == QLatin1String("users")) {
            for (const QJsonValue &user : member.value().toArray()) {
                QJsonObject record = user.toObject();
                const QString login = record.take(QStringLiteral("login")).toString();
                const QString password = record.take(QStringLiteral("password")).toString();
                addUser(login, password, record);
            }
        } else {
            for (const QJsonValue &record : member.value().toArray())
                addRecord(member.key(), record.toObject());
        }
    }
    return true;
}

namespace {

// The start tag of the element that describes a library file: the "template" element of a
// template (written after its graph, near the end of the file), the root element of an extension
// or a script. Empty when the file has none.
QByteArray describingTag(const QByteArray &bytes, const QByteArray &element)
{
    const int start = bytes.indexOf('<' + element + ' ');
    if (start < 0)
        return QByteArray();
    const int end = bytes.indexOf('>', start);
    return end < 0 ? QByteArray() : bytes.mid(start, end - start);
}

// The name and version attributes of a library file's describing element, as its writer stores
// them: Base64 of UTF-16 text with a byte-order mark, or plain text.
QString libraryAttribute(const QByteArray &head, const QByteArray &name)
{
    const QByteArray key = ' ' + name + "=\"";
    const int start = head.indexOf(key);
    if (start < 0)
        return QString();
    const int valueStart = start + key.size();
    const int end = head.indexOf('"', valueStart);
    if (end < 0)
        return QString();
    const QByteArray value = head.mid(valueStart, end - valueStart);
    const QByteArray decoded = QByteArray::fromBase64(value);
    if (decoded.size() >= 2 && decoded.size() % 2 == 0 && uchar(decoded.at(0)) == 0xFF
        && uchar(decoded.at(1)) == 0xFE) {
        return QString::fromUtf16(
            reinterpret_cast<const char16_t *>(decoded.constData() + 2), (decoded.size() - 2) / 2);
    }
    return QString::fromUtf8(value);
}

} // namespace

bool LoopbackWebService::loadLibrary(const QString &folder, QString *error)
{
    struct Family
    {
        QString folder;
        QString family;
        QByteArray element;
    };
    const QList<Family> families = {
        {QStringLiteral("templates/objects_v2"), QStringLiteral("object"), "template"},
        {QStringLiteral("templates/materials_v2"), QStringLiteral("material"), "template"},
        {QStringLiteral("nlpextensions_v2"), QStringLiteral("nlp_extension"), "NLPExtension"},
        {QStringLiteral("scripts"), QStringLiteral("ov_script"), "OVScript"},
    };
    const QDir root(folder);
    if (!root.exists()) {
        if (error)
            *error = QStringLiteral("no folder %1").arg(folder);
        return false;
    }
    for (const auto &family : families) {
        const QDir dir(root.filePath(family.folder));
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            // The version the service offers is the file's own: a library item is then listed
            // only where it is newer than the installed one.
            const QByteArray head = describingTag(bytes, family.element);
            QJsonObject record;
            record.insert(QStringLiteral("uuid"), info.fileName());
            QString name = libraryAttribute(head, "name");
            record.insert(QStringLiteral("name"), name.isEmpty() ? info.fileName() : name);
            QString version = libraryAttribute(head, "version");
            record.insert(QStringLiteral("version"), version.isEmpty() ? QStringLiteral("1") : version);
            record.insert(QStringLiteral("xml_content"), QString::fromUtf8(bytes));
            record.insert(QStringLiteral("created_by"), QStringLiteral("Ovaldra"));
            record.insert(QStringLiteral("user_id"), 1);
            addRecord(family.family, record);
        }
    }
    return true;
}

void LoopbackWebService::logged(const WebServiceLogEntry &entry)
{
    m_log.append(entry);
    emit requestLogged();
}

void LoopbackWebService::handle(
    WebServiceConnection *connection, const WebServiceHttp::Request &request)
{
    WebServiceLogEntry entry;
    entry.method = request.method;
    entry.target = request.target;
    entry.headers = request.headers;
    entry.body = request.body;
    entry.proxyRequest = request.isProxyRequest;
    entry.connection = connection->id();

    if (request.isProxyRequest) {
        entry.status = 502;
        logged(entry);
        connection->sendReply(502, "{\"message\":\"This service is no proxy.\"}", -1, false);
        return;
    }

    if (request.method == "GET") {
        handleGet(connection, request, entry);
        return;
    }

    bool wellFormed = true;
    entry.fields = WebServiceHttp::decodeFields(request, &wellFormed);
    const QString path = QString::fromUtf8(request.target);
    const int api = path.indexOf(QLatin1String("/api/"));
    entry.apiMethod = api < 0 ? QString() : path.mid(api + 5);
    const bool keepAlive = request.keepAlive();

    const WebServiceFault fault = m_faults.value(entry.apiMethod);
    Reply reply;
    if (request.method != "POST") {
        reply = {405, "{\"message\":\"Only POST is served.\"}"};
    } else if (api < 0) {
        reply = {404, "{\"message\":\"No API path.\"}"};
    } else if (!wellFormed) {
        reply = {400, "{\"message\":\"The multipart body is not well formed.\"}"};
    } else {
        reply = answer(entry.apiMethod, entry.fields);
    }

    switch (fault.kind) {
    case WebServiceFault::Stall:
        logged(entry);
        m_stalledRequests.append({connection, entry.apiMethod, keepAlive});
        connection->stall();
        return;
    case WebServiceFault::CloseWithoutReply:
        logged(entry);
        connection->closeNow();
        return;
    case WebServiceFault::RawReply:
        entry.status = fault.status;
        logged(entry);
        connection->sendReply(fault.status, fault.body, fault.announcedLength, keepAlive);
        return;
    case WebServiceFault::Trickle:
        if (!fault.body.isEmpty())
            reply = {fault.status, fault.body};
        entry.status = reply.status;
        logged(entry);
        connection->trickleReply(reply.status, reply.body, fault, keepAlive);
        return;
    case WebServiceFault::None:
        break;
    }
    entry.status = reply.status;
    logged(entry);
    connection->sendReply(reply.status, reply.body, -1, keepAlive);
}


void LoopbackWebService::setResource(const QString &path, const WebServiceResource &resource)
{
    m_resources.insert(path, resource);
}

void LoopbackWebService::handleGet(WebServiceConnection *connection,
    const WebServiceHttp::Request &request, WebServiceLogEntry &entry)
{
    const int queryStart = request.target.indexOf('?');
    const QString path = QString::fromUtf8(
        queryStart < 0 ? request.target : request.target.left(queryStart));
    if (queryStart >= 0)
        entry.fields = WebServiceHttp::decodeFormBody(request.target.mid(queryStart + 1));
    const bool keepAlive = request.keepAlive();

    WebServiceResource resource;
    if (m_resources.contains(path)) {
        resource = m_resources.value(path);
    } else if (path == imageSearchPath()) {
        QJsonArray items;
        for (const QString &link : m_imageSearchLinks)
            items.append(QJsonObject {{QStringLiteral("link"), link}});
        resource.contentType = "application/json; charset=UTF-8";
        resource.body = QJsonDocument(QJsonObject {{QStringLiteral("kind"),
                                                       QStringLiteral("customsearch#search")},
                                          {QStringLiteral("items"), items}})
                            .toJson(QJsonDocument::Compact);
    } else if (path.contains(QLatin1String("/api/"))) {
        // The web-service methods take POST alone.
        resource.status = 405;
        resource.contentType = "application/json";
        resource.body = "{\"message\":\"Only POST is served.\"}";
    } else {
        resource.status = 404;
        resource.contentType = "application/json";
        resource.body = "{\"message\":\"No such path.\"}";
    }

    if (resource.stall) {
        logged(entry);
        connection->stall();
        return;
    }
    entry.status = resource.status;
    logged(entry);
    WebServiceHttp::HeaderList headers;
    if (!resource.location.isEmpty())
        headers.append({QByteArray("Location"), resource.location});
    if (resource.delayMs <= 0) {
        connection->sendResource(
            resource.status, resource.contentType, headers, resource.body, keepAlive);
        return;
    }
    const QPointer<WebServiceConnection> guarded(connection);
    QTimer::singleShot(resource.delayMs, this, [guarded, resource, headers, keepAlive]() {
        if (guarded) {
            guarded->sendResource(
                resource.status, resource.contentType, headers, resource.body, keepAlive);
        }
    });
}
