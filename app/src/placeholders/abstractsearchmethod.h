#pragma once

// NOT THERE YET: the keyword search requests of the maker's web service. This stand-in keeps the
// "keyword" field and walks the hits of a reply; as nothing sends it, it never has a reply, so
// its cursor is at the end at once. The hits are read through one virtual call so the real
// reply reader can take its place.

#include "abstractapimethod.h"

#include <QVariantList>
#include <QVariantMap>

// A search request with a cursor over its hits (each a map with "name", "uuid" and "version").
// Owned by whoever made it; the client only borrows it. Interface thread only.
class AbstractSearchMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    AbstractSearchMethod(const QString &methodName, QObject *parent = nullptr)
        : AbstractApiMethod(methodName, parent)
    { }

    void setKeyWord(const QString &keyWord) { setField(QStringLiteral("keyword"), keyWord); }

    void first() { m_cursor = 0; }
    void next() { ++m_cursor; }
    bool atEnd() const { return m_cursor < 0 || m_cursor >= hits().size(); }
    // Members of the hit at the cursor; empty when the cursor is at the end.
    QString name() const { return member(QStringLiteral("name")); }
    QString uuid() const { return member(QStringLiteral("uuid")); }
    QString version() const { return member(QStringLiteral("version")); }

protected:
    // The hits of the reply, in reply order; none, as no reply is ever received.
    virtual QVariantList hits() const { return QVariantList(); }

private:
    QString member(const QString &key) const
    {
        const QVariantList all = hits();
        if (m_cursor < 0 || m_cursor >= all.size())
            return QString();
        return all.at(m_cursor).toMap().value(key).toString();
    }

    int m_cursor = 0;
};
