#pragma once

// The requests of the render-session service, in two families.
//
// AbstractUlmoMethod: base graphs kept on the server (upload, replace, delete), render sessions
// (upload a session graph, start from a base graph and a text, modify with a further text,
// render, status, graph, delete; start, modify and render each as a synchronous and an
// asynchronous request) and the notices that asynchronous work has finished, tied to the
// asynchronous request by its request token.
//
// ULMOBaseMethod: the lists of base graphs and sessions, the renders in one request from a text,
// a base graph or a session (a PNG picture with a log and a report), and a text turned into a JSON
// scene description; every reply also carries five timing values.
//
// Both bases put the render service's secret (webconfig.h, read at construction) into the field
// "secret" beside "token". Wire keys differ between requests and are kept as the service has them:
// the session goes as "session_id" in SessionDelete, SessionStatus and both modifies, as
// "session" elsewhere. No class here has a meta-object of its own; each is owned by its caller
// (ULMOBaseMethod's are made without a parent, their owners delete them) and used on the
// interface thread only.

#include "abstractapimethod.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

class AbstractUlmoMethod : public AbstractApiMethod
{
public:
    explicit AbstractUlmoMethod(QObject *parent = nullptr);
    ~AbstractUlmoMethod() override;

protected:
    void setTextField(const char *key, const QString &value);
    void setNumberField(const char *key, int value);
    // The bytes unchanged, marked "application/octet-stream": a file part in a multipart body,
    // each byte percent-encoded in a form body.
    void setBytesField(const char *key, const QByteArray &value);
    // The reply member as text; empty when missing or the reply is no object.
    QString replyText(const char *key) const;
    // The reply member's text, Base64-decoded.
    QByteArray replyBytes(const char *key) const;
};

// Multipart.
class UploadBaseGraph : public AbstractUlmoMethod
{
public:
    explicit UploadBaseGraph(QObject *parent = nullptr);
    ~UploadBaseGraph() override;
    QString methodName() const override;
    void setGraph(const QByteArray &graph);
    QString id() const;
    QString message() const;
};

class DeleteBaseGraph : public AbstractUlmoMethod
{
public:
    explicit DeleteBaseGraph(QObject *parent = nullptr);
    ~DeleteBaseGraph() override;
    QString methodName() const override;
    void setId(const QString &id);
    QString message() const;
};

// Form-encoded: the graph's bytes travel percent-encoded, whole.
class ModifyBaseGraph : public AbstractUlmoMethod
{
public:
    explicit ModifyBaseGraph(QObject *parent = nullptr);
    ~ModifyBaseGraph() override;
    QString methodName() const override;
    void setGraph(const QByteArray &graph);
    void setId(const QString &id);
    QString message() const;
};

// Multipart.
class SessionUpload : public AbstractUlmoMethod
{
public:
    explicit SessionUpload(QObject *parent = nullptr);
    ~SessionUpload() override;
    QString methodName() const override;
    void setGraph(const QByteArray &graph);
    void setUserId(const QString &userId);
    QString message() const;
    QString sessionId() const;
};

class SessionDelete : public AbstractUlmoMethod
{
public:
    explicit SessionDelete(QObject *parent = nullptr);
    ~SessionDelete() override;
    QString methodName() const override;
    // Field "session_id".
    void setsessionId(const QString &sessionId);
    QString message() const;
};

class SessionStatus : public AbstractUlmoMethod
{
public:
    explicit SessionStatus(QObject *parent = nullptr);
    ~SessionStatus() override;
    QString methodName() const override;
    // Field "session_id".
    void setsessionId(const QString &sessionId);
    QString message() const;
};

class SessionGetGraph : public AbstractUlmoMethod
{
public:
    explicit SessionGetGraph(QObject *parent = nullptr);
    ~SessionGetGraph() override;
    QString methodName() const override;
    // Field "session".
    void setSessionId(const QString &sessionId);
    QString message() const;
    // The reply's "graph", Base64-decoded.
    QByteArray graph() const;
};

// Sends no request token.
class SessionStartSync : public AbstractUlmoMethod
{
public:
    explicit SessionStartSync(QObject *parent = nullptr);
    ~SessionStartSync() override;
    QString methodName() const override;
    void setGraphId(const QString &graphId);
    void setText(const QString &text);
    void setPriority(int priority);
    void setUserId(const QString &userId);
    QString message() const;
    QString sessionId() const;
};

class SessionStartAsync : public AbstractUlmoMethod
{
public:
    explicit SessionStartAsync(QObject *parent = nullptr);
    ~SessionStartAsync() override;
    QString methodName() const override;
    void setGraphId(const QString &graphId);
    void setText(const QString &text);
    void setPriority(int priority);
    void setUserId(const QString &userId);
    void setRequestToken(const QString &token);
    QString message() const;
    QString sessionId() const;
};

class SessionModifySync : public AbstractUlmoMethod
{
public:
    explicit SessionModifySync(QObject *parent = nullptr);
    ~SessionModifySync() override;
    QString methodName() const override;
    // Field "session_id".
    void setSessionId(const QString &sessionId);
    void setText(const QString &text);
    void setPriority(int priority);
    void setUserId(const QString &userId);
    void setRequestToken(const QString &token);
    QString message() const;
};

class SessionModifyAsync : public AbstractUlmoMethod
{
public:
    explicit SessionModifyAsync(QObject *parent = nullptr);
    ~SessionModifyAsync() override;
    QString methodName() const override;
    // Field "session_id".
    void setSessionId(const QString &sessionId);
    void setText(const QString &text);
    void setPriority(int priority);
    void setUserId(const QString &userId);
    void setRequestToken(const QString &token);
    QString message() const;
};

class SessionRenderSync : public AbstractUlmoMethod
{
public:
    explicit SessionRenderSync(QObject *parent = nullptr);
    ~SessionRenderSync() override;
    QString methodName() const override;
    // Field "session".
    void setSessionId(const QString &sessionId);
    void setPriority(int priority);
    void setRequestToken(const QString &token);
    void setWidth(int width);
    void setHeight(int height);
    void setQuality(int quality);
    QString message() const;
    QString log() const;
    QString reportMessage() const;
    // The reply's "image", Base64-decoded: the raw bytes, not checked as a picture.
    QByteArray image() const;
};

class SessionRenderAsync : public AbstractUlmoMethod
{
public:
    explicit SessionRenderAsync(QObject *parent = nullptr);
    ~SessionRenderAsync() override;
    QString methodName() const override;
    // Field "session".
    void setSessionId(const QString &sessionId);
    void setPriority(int priority);
    void setRequestToken(const QString &token);
    void setWidth(int width);
    void setHeight(int height);
    void setQuality(int quality);
    QString message() const;
    QString renderId() const;
};

class NotifySessionCreated : public AbstractUlmoMethod
{
public:
    explicit NotifySessionCreated(QObject *parent = nullptr);
    ~NotifySessionCreated() override;
    QString methodName() const override;
    // Field "session".
    void setSessionId(const QString &sessionId);
    void setRequestToken(const QString &token);
    QString message() const;
};

class NotifySessionModified : public AbstractUlmoMethod
{
public:
    explicit NotifySessionModified(QObject *parent = nullptr);
    ~NotifySessionModified() override;
    QString methodName() const override;
    // Field "session".
    void setSessionId(const QString &sessionId);
    void setRequestToken(const QString &token);
    QString message() const;
};

// Form-encoded: the image's bytes travel percent-encoded, whole.
class NotifyImageRendered : public AbstractUlmoMethod
{
public:
    explicit NotifyImageRendered(QObject *parent = nullptr);
    ~NotifyImageRendered() override;
    QString methodName() const override;
    void setImage(const QByteArray &image);
    void setRequestToken(const QString &token);
    // Field "session".
    void setSessionId(const QString &sessionId);
    void setLog(const QString &log);
    void setReportMessage(const QString &reportMessage);
    QString message() const;
};

// Form-encoded; made without a parent. The five timing values of every reply, 0 when missing or
// not a number (their units are the service's).
class ULMOBaseMethod : public AbstractApiMethod
{
public:
    ULMOBaseMethod();
    ~ULMOBaseMethod() override;

    int startuptime() const;
    int opentime() const;
    int nlptime() const;
    int tracetime() const;
    int exporttime() const;

protected:
    void setTextField(const char *key, const QString &value);
    void setNumberField(const char *key, int value);
    QString replyText(const char *key) const;
    // The reply member as a list of texts: numbers as their decimal text, objects and lists as
    // empty texts; empty when the member is missing or no list.
    QStringList replyTexts(const char *key) const;
};

class ULMOGetBaseGraphsMethod : public ULMOBaseMethod
{
public:
    ULMOGetBaseGraphsMethod();
    ~ULMOGetBaseGraphsMethod() override;
    QString methodName() const override;
    // The reply's "graphs".
    QStringList graphs() const;
};

class ULMOGetSessionGraphsMethod : public ULMOBaseMethod
{
public:
    ULMOGetSessionGraphsMethod();
    ~ULMOGetSessionGraphsMethod() override;
    QString methodName() const override;
    // The reply's "sessions".
    QStringList graphs() const;
};

class ULMOCreateJsonSceneMethod : public ULMOBaseMethod
{
public:
    ULMOCreateJsonSceneMethod();
    ~ULMOCreateJsonSceneMethod() override;
    QString methodName() const override;
    void setText(const QString &text);
    // The JSON scene description, as text.
    QString scene() const;
};

// A render in one request; the reply brings the picture with a log and a report.
class ULMOBaseRenderWithMethod : public ULMOBaseMethod
{
public:
    ULMOBaseRenderWithMethod();
    ~ULMOBaseRenderWithMethod() override;

    void setText(const QString &text);
    void setPriority(int priority);
    void setWidth(int width);
    void setHeight(int height);
    void setQuality(int quality);

    QString message() const;
    QString log() const;
    QString reportMessage() const;
    // The reply's "image" (Base64 of a PNG file) read through the guarded picture reader; a null
    // picture when it is missing, is no PNG by its signature, exceeds the reader's bounds or does
    // not decode. Changes nothing.
    QImage image();
};

class ULMORenderWithTextMethod : public ULMOBaseRenderWithMethod
{
public:
    ULMORenderWithTextMethod();
    ~ULMORenderWithTextMethod() override;
    QString methodName() const override;
};

class ULMORenderWithGraphMethod : public ULMOBaseRenderWithMethod
{
public:
    ULMORenderWithGraphMethod();
    ~ULMORenderWithGraphMethod() override;
    QString methodName() const override;
    // Field "graph": the base graph's identifier.
    void setGraphId(const QString &graphId);
};

class ULMORenderWithSessionMethod : public ULMOBaseRenderWithMethod
{
public:
    ULMORenderWithSessionMethod();
    ~ULMORenderWithSessionMethod() override;
    QString methodName() const override;
    // Field "session".
    void setSessionId(const QString &sessionId);
};
