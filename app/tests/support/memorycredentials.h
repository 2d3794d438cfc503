#pragma once

// A protected credential store in memory, for tests that store passwords (installed with
// OVCredentials::setBackendForTesting); it answers every call.

#include "ovcredentials.h"

#include <QHash>
#include <QString>

class MemoryCredentials : public OVCredentialBackend
{
public:
    Outcome read(const QString &key, QString *text) override
    {
        const auto found = stored.constFind(key);
        if (found == stored.constEnd())
            return Outcome::NotFound;
        *text = found.value();
        return Outcome::Found;
    }
    bool write(const QString &key, const QString &text) override
    {
        stored.insert(key, text);
        return true;
    }
    bool remove(const QString &key) override
    {
        stored.remove(key);
        return true;
    }

    QHash<QString, QString> stored;
};
