/*
 * Carries one client's HTTP exchange over a socket: incoming bytes feed the parser, each complete
 * request goes to the service's handle(), and the service answers through one of the reply methods
 * here. Two flags hold the request loop: m_busy while a timed reply is still going out, m_stalled
 * when no further request is to be taken. Requests that arrive together are therefore answered one
 * after another, in order. The code runs inside socket and timer signals, so the object ends
 * itself with deleteLater() and not with a direct delete.
 */
#include "webserviceconnection.h"

#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    default: return "Status";
    }
}

} // namespace

WebServiceConnection::WebServiceConnection(LoopbackWebService *service, QSslSocket *socket, int id)
    : QObject(service)
    , m_service(service)
    , m_socket(socket)
    , m_id(id)
{
    // The socket becomes a child of this object, so deleting the connection deletes the socket
    // too.
    socket->setParent(this);
    connect(socket, &QSslSocket::readyRead, this, &WebServiceConnection::readAvailable);
    connect(socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
    // A failed TLS handshake (the client refused the certificate) ends the connection.
    connect(socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), socket,
        [socket](const QList<QSslError> &) { socket->abort(); });
    // Only an error that leaves the socket unconnected ends the object here; after any other error
    // the connection may still be in use.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    });
}

WebServiceConnection::~WebServiceConnection() = default;

void WebServiceConnection::readAvailable()
{
    const QByteArray bytes = m_socket->readAll();
    if (m_stalled)
        return;
    m_parser.feed(bytes);
    processRequests();
}

void WebServiceConnection::processRequests()
{
    // Both flags are tested again on each turn, because handle() may have started a timed reply or
    // a stall for the request just taken.
    while (!m_busy && !m_stalled) {
        const auto state = m_parser.state();
        if (state == WebServiceHttp::RequestParser::State::NeedMore)
            return;
        if (state == WebServiceHttp::RequestParser::State::Failed) {
            WebServiceLogEntry entry;
            entry.status = m_parser.failureStatus();
            entry.method = m_parser.request().method;
            entry.target = m_parser.request().target;
            entry.headers = m_parser.request().headers;
            entry.connection = m_id;
            m_service->logged(entry);
            sendReply(entry.status, "{\"message\":\"The request was refused.\"}", -1, false);
            m_stalled = true;
            return;
        }
        // A copy is taken before next() moves the parser on, so handle() works on a request that
        // no longer depends on the parser.
        const WebServiceHttp::Request request = m_parser.request();
        m_parser.next();
        m_service->handle(this, request);
    }
}

QByteArray WebServiceConnection::replyBytes(int status, const QByteArray &body,
    qint64 announcedLength, bool keepAlive, const QByteArray &contentType,
    const WebServiceHttp::HeaderList &headers)
{
    // An announced length of 100 with a 10-byte body sends "Content-Length: 100", and the client
    // waits for 90 bytes that don't come; -1 sends the body's own size.
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
        + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
        + QByteArray::number(announcedLength >= 0 ? announcedLength : body.size()) + "\r\n";
    for (const auto &header : headers)
        bytes += header.first + ": " + header.second + "\r\n";
    bytes += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    bytes += "\r\n" + body;
    return bytes;
}

void WebServiceConnection::sendReply(
    int status, const QByteArray &body, qint64 announcedLength, bool keepAlive)
{
    m_socket->write(replyBytes(status, body, announcedLength, keepAlive));
    // A body that differs from its announced length leaves the connection unreadable.
    if (announcedLength >= 0)
        m_stalled = true;
    if (!keepAlive) {
        // disconnectFromHost() first sends what is still waiting to be written, so the reply goes
        // out before the close; abort() would drop it.
        m_socket->disconnectFromHost();
        m_stalled = true;
    }
}

void WebServiceConnection::sendResource(int status, const QByteArray &contentType,
    const WebServiceHttp::HeaderList &headers, const QByteArray &body, bool keepAlive)
{
    m_socket->write(replyBytes(status, body, -1, keepAlive, contentType, headers));
    if (!keepAlive) {
        m_socket->disconnectFromHost();
        m_stalled = true;
    }
}

void WebServiceConnection::trickleReply(
    int status, const QByteArray &body, const WebServiceFault &fault, bool keepAlive)
{
    // The head goes with the first piece; the body is what is spread over the pieces, so each
    // interval brings the client body data.
    const QByteArray head = replyBytes(status, QByteArray(), body.size(), keepAlive);
    const QByteArray bytes = head + body;
    const int pieces = qMax(1, fault.pieces);
    // Rounded up, so the body never needs more than the asked pieces but may need fewer: 25 bytes
    // in 10 pieces gives (25 + 9) / 10 = 3 bytes each, and the ninth piece ends the body. An empty
    // body gives 1, and the first call sends the head alone and finishes.
    const int pieceSize = qMax(1, (body.size() + pieces - 1) / pieces);
    m_busy = true;
    m_trickle = new QTimer(this);
    // The count of pieces sent is shared by the first call and the timer's.
    auto sentPieces = std::make_shared<int>(0);
    auto sendPiece = [this, head, bytes, pieceSize, fault, keepAlive, sentPieces]() {
        int &sent = *sentPieces;
        if (fault.cutAfterPieces >= 0 && sent >= fault.cutAfterPieces) {
            m_trickle->stop();
            closeNow();
            return;
        }
        const int start = sent == 0 ? 0 : head.size() + sent * pieceSize;
        const int end = head.size() + (sent + 1) * pieceSize;
        m_socket->write(bytes.mid(start, end - start));
        m_socket->flush();
        ++sent;
        if (end >= bytes.size()) {
            m_trickle->stop();
            // Deleted later because this may be running inside the timer's own timeout signal.
            m_trickle->deleteLater();
            m_trickle = nullptr;
            m_busy = false;
            if (!keepAlive)
                m_socket->disconnectFromHost();
            else
                processRequests();
        }
    };
    connect(m_trickle, &QTimer::timeout, this, sendPiece);
    sendPiece();
    if (m_trickle)
        m_trickle->start(fault.intervalMs);
}

void WebServiceConnection::stall()
{
    m_stalled = true;
}

void WebServiceConnection::resume()
{
    m_stalled = false;
    // Reading goes on from the event loop, after the caller of resume() has returned; with this
    // object as context, nothing runs once it is deleted.
    QTimer::singleShot(0, this, [this]() { processRequests(); });
}

void WebServiceConnection::closeNow()
{
    m_stalled = true;
    // abort() closes without sending what is still queued, which is how a cut reply stays cut.
    m_socket->abort();
    deleteLater();
}
