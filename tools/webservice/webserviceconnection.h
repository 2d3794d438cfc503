#pragma once

// One client connection of the loopback web service: reads requests with the HTTP parser, hands
// each to the service and writes the reply, whole or in timed pieces. Deletes itself with its
// socket when the connection ends. Owned by the service (its Qt child).

#include "webservice.h"

#include <QObject>

class QSslSocket;
class QTimer;

class WebServiceConnection : public QObject
{
    Q_OBJECT

public:
    WebServiceConnection(LoopbackWebService *service, QSslSocket *socket, int id);
    int id() const { return m_id; }
    ~WebServiceConnection() override;

    // Writes a reply; announcedLength >= 0 replaces the Content-Length sent.
    void sendReply(int status, const QByteArray &body, qint64 announcedLength, bool keepAlive);
    // Writes a reply with this Content-Type and these further headers (a GET route's).
    void sendResource(int status, const QByteArray &contentType,
        const WebServiceHttp::HeaderList &headers, const QByteArray &body, bool keepAlive);
    // Writes the reply in pieces, one per interval, closing after the fault's cut.
    void trickleReply(
        int status, const QByteArray &body, const WebServiceFault &fault, bool keepAlive);
    // Answers nothing on this connection any more.
    void stall();
    // Goes on reading requests after a stall.
    void resume();
    void closeNow();

private:
    void readAvailable();
    void processRequests();
    static QByteArray replyBytes(int status, const QByteArray &body, qint64 announcedLength,
        bool keepAlive, const QByteArray &contentType = "application/json",
        const WebServiceHttp::HeaderList &headers = {});

    LoopbackWebService *m_service;
    QSslSocket *m_socket;
    WebServiceHttp::RequestParser m_parser;
    bool m_stalled = false;
    bool m_busy = false;
    bool m_closeAfterReply = false;
    QTimer *m_trickle = nullptr;
    int m_id;
};
