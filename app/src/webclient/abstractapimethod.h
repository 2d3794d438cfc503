#pragma once

// The base of every web-service request: its form fields, their encoding as the body of an HTTP
// POST (form-encoded or multipart), the reply the dispatcher (ApiInteractor) attaches, the parse
// of that reply into a variant tree, and the announcement of completion with finished().
//
// Ownership: the owner creates, keeps and destroys the request. The reply belongs to the
// dispatcher's network manager; the request only points at it through a guarded pointer, so a
// dispatcher that goes first leaves no dangling reply. Interface thread only; no locks.

#include "apiparam.h"

#include <QBuffer>
#include <QMap>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class ApiInteractor;

class AbstractApiMethod : public QObject
{
    Q_OBJECT

public:
    // Only "token" is set (the configured application token, empty when none), no reply, an
    // invalid result, form encoding.
    explicit AbstractApiMethod(QObject *parent = nullptr);

    // The service method's name, appended to the dispatcher's base address.
    virtual QString methodName() const = 0;

    // Chooses the body encoding and sets the Content-Type header: false form-encoded, true
    // multipart with a boundary made now and kept for every later send.
    void switchMultiPart(bool multipart);
    bool isMultiPart() const { return m_multipart; }
    QString boundary() const { return m_boundary; }

    // The request's own URL and headers, completed and posted by the dispatcher.
    QNetworkRequest &request() { return m_request; }
    // The body, built anew from the current fields on every call. In multipart form, a boundary
    // that occurs in a field's name or bytes is first replaced by a new one (and the
    // Content-Type header with it).
    QByteArray data();
    // The same body in the request's own read-only buffer, renewed on every call.
    QIODevice *dataDevice();

    // The reply of the latest send; null before the first send, after a cancel, after a send
    // that opened no socket and once the dispatcher that made it is gone.
    QNetworkReply *reply() const { return m_reply.data(); }
    void setReply(QNetworkReply *reply);

    // Reads the whole reply and parses it into the result, then emits finished() (also without a
    // reply). A reply ended by a network, proxy or protocol error is read but not parsed: the
    // result becomes invalid, so a cut body never reads as a partial record. HTTP error statuses
    // are parsed like any reply.
    void finish();

    // The parse of the latest completed send; invalid before the first.
    QVariant result() const { return m_result; }

    // Why the latest send failed: the dispatcher's text for an address it refused, otherwise the
    // reply's error text; empty on success and before the first send.
    QString errorString() const;
    // What the service answered to the latest send, for the messages that say why a request did
    // not bring what it asked for: the transfer error when there is one, otherwise "the service
    // answered <HTTP status>" followed by ": " and the reply's "message" when it has one, or
    // " without the record" when it has none; "no request was sent" before the first send.
    QString answerText() const;

    // The fields by name (iterated in ascending name order, upper case first).
    const QMap<QString, ApiParam> &parameters() const { return m_parameters; }

signals:
    void finished();
    void uploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);

protected:
    // Replaces the field of that name.
    void setParam(const QString &name, const ApiParam &value) { m_parameters.insert(name, value); }
    // The field's value as UTF-8 text; empty when the field is not set.
    QString paramText(const QString &name) const;

    // Reading the result: the result as a map, a member of it, a member of a record under it.
    QVariantMap resultMap() const { return m_result.toMap(); }
    QVariant resultValue(const QString &key) const { return resultMap().value(key); }
    QVariant recordValue(const QString &record, const QString &key) const
    {
        return resultMap().value(record).toMap().value(key);
    }
    // True when the result is a map whose member key is present and not null.
    bool hasNonNullMember(const QString &key) const;

    // The reading rules of every accessor: a missing member or one of an unsuitable type reads
    // as the empty text, 0, an invalid date-time or 0.0.
    static QString readText(const QVariant &value);
    static int readInt(const QVariant &value);
    static QDateTime readDateTime(const QVariant &value);
    static float readFloat(const QVariant &value);
    // The "errors" member of the result as lines "field: message", fields in ascending order.
    QStringList readErrorLines() const;

private:
    friend class ApiInteractor;
    // Ends a send that opened no socket: no reply, an invalid result, reason as the error text,
    // then finished().
    void finishWithoutReply(const QString &reason);

    QByteArray formBody() const;
    QByteArray multipartBody();
    void makeBoundary(int counter);
    bool boundaryOccursInFields() const;

    QMap<QString, ApiParam> m_parameters;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    QVariant m_result;
    bool m_multipart = false;
    QString m_boundary;
    QBuffer m_bodyBuffer;
    QString m_refusalReason;
    // The time text of the latest boundary, for the boundaries that replace it.
    QString m_boundaryTime;
};
