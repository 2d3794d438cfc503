#pragma once

// The login request: an account name and password checked by the service, which answers with the
// user's record under "user". The password travels only in the form body; nothing here writes or
// logs it.

#include "abstractapimethod.h"

#include <QDateTime>

// Request "get_user_session", form-encoded. Owned by its caller. Interface thread only.
class LoginMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit LoginMethod(QObject *parent = nullptr);

    QString methodName() const override;

    void setLogin(const QString &login);
    void setPassword(const QString &password);

    // The members of the reply's "user" record; empty, 0 or invalid when missing.
    QString city() const;
    QString name() const;
    QString country() const;
    QString postalCode() const;
    int failedLoginCount() const;
    int userId() const;
    QDateTime currentLoginAt() const;
    int loginCount() const;
    QDateTime lastLoginAt() const;
    QString email() const;
    // True when the reply has a member "user" that is not null (an empty record counts).
    bool hasUser() const;

private:
    QVariant userValue(const char *key) const;
};
