#pragma once

// The loopback web service's reading of HTTP/1.1 requests and of their form and multipart bodies:
// the only code that parses what a client sends, so its limits sit in one place. Plain functions
// and one incremental parser; no sockets.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace WebServiceHttp {

constexpr int maxHeaderBytes = 64 * 1024;
constexpr qint64 maxBodyBytes = qint64(64) * 1024 * 1024;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct Request
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
    HeaderList headers;
    QByteArray body;
    // An absolute-form target ("http://host/...") or a CONNECT line: a request meant for a proxy.
    bool isProxyRequest = false;

    // The first header of that name (any case), empty when none.
    QByteArray header(const QByteArray &name) const;
    // False for "Connection: close" or an HTTP/1.0 request without "Connection: keep-alive".
    bool keepAlive() const;
};

// One field of a form or multipart body, in body order.
struct Field
{
    QString name;
    QByteArray value;
    // The part's Content-Type, empty for form fields and plain parts.
    QByteArray contentType;
    // The part's file name, empty when none.
    QString fileName;
};

// Reads requests from the bytes of one connection as they arrive. A request is complete when its
// head and Content-Length body have arrived; faults end the connection with a status.
class RequestParser
{
public:
    enum class State { NeedMore, Ready, Failed };

    // Appends bytes and reads as far as they go.
    State feed(const QByteArray &bytes);
    State state() const { return m_state; }
    // The request read (Ready), with its body; the proxy form of a request is Ready at its head.
    const Request &request() const { return m_request; }
    // The status of a fault (Failed): 400, 411, 413 or 431.
    int failureStatus() const { return m_failureStatus; }
    // Forgets the request read and goes on with the bytes after it (keep-alive).
    void next();

private:
    State parse();
    State fail(int status);

    QByteArray m_buffer;
    Request m_request;
    bool m_headRead = false;
    qint64 m_bodyLength = 0;
    State m_state = State::NeedMore;
    int m_failureStatus = 0;
};

// The fields of an application/x-www-form-urlencoded body: "&"-separated pairs, each name and
// value percent-decoded ("+" as a space).
QList<Field> decodeFormBody(const QByteArray &body);

// The boundary of a multipart/form-data Content-Type, empty when there is none.
QByteArray multipartBoundary(const QByteArray &contentType);

// The parts of a multipart body with that boundary; ok false when the body is not well formed
// (the parts read before the fault are kept).
QList<Field> decodeMultipartBody(const QByteArray &body, const QByteArray &boundary, bool *ok);

// The fields of a request's body by its Content-Type (none for other types).
QList<Field> decodeFields(const Request &request, bool *ok);

} // namespace WebServiceHttp
