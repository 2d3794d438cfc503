#pragma once

// NOT THERE YET: a request to the maker's web service. This stand-in keeps the request's method
// name and fields so callers can prepare it; nothing sends it, so it has a reply and emits
// finished() only when one is handed to receiveReply (as the web client will once it parses a
// reply; the tests do so with hand-made replies).

#include <QObject>
#include <QString>
#include <QVariantMap>

// One request of the web API: a method name and its fields. Owned by whoever made it; the client
// only borrows it. Interface thread only.
class AbstractApiMethod : public QObject
{
    Q_OBJECT

public:
    AbstractApiMethod(const QString &methodName, QObject *parent = nullptr)
        : QObject(parent)
        , m_methodName(methodName)
    { }

    QString methodName() const { return m_methodName; }
    QVariantMap fields() const { return m_fields; }
    // The reply's fields; empty until a reply has been received.
    QVariantMap reply() const { return m_reply; }
    // Keeps the parsed reply and announces it with finished().
    void receiveReply(const QVariantMap &reply)
    {
        m_reply = reply;
        emit finished();
    }
    // Whether the reply holds what the request asked for; the requests that parse one say.
    virtual bool isSuccess() const { return false; }

signals:
    // The reply has been handled.
    void finished();

protected:
    void setField(const QString &name, const QVariant &value) { m_fields.insert(name, value); }

private:
    QString m_methodName;
    QVariantMap m_fields;
    QVariantMap m_reply;
};
