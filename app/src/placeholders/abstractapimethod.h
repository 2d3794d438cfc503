#pragma once

// NOT THERE YET: a request to the maker's web service. This stand-in keeps the request's method
// name and fields so callers can prepare it; nothing sends it, so it never has a reply and never
// emits finished().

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
    // The reply's fields; always empty, as no reply is ever received.
    QVariantMap reply() const { return QVariantMap(); }
    bool isSuccess() const { return false; }

signals:
    // The reply has been handled.
    void finished();

protected:
    void setField(const QString &name, const QVariant &value) { m_fields.insert(name, value); }

private:
    QString m_methodName;
    QVariantMap m_fields;
};
