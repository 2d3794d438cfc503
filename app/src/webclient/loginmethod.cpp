#include "loginmethod.h"

#include "webapinames.h"

using namespace WebApiNames;

LoginMethod::LoginMethod(QObject *parent)
    : AbstractApiMethod(parent)
{ }

QString LoginMethod::methodName() const
{
    return QLatin1String(Method::getUserSession);
}

void LoginMethod::setLogin(const QString &login)
{
    setParam(QLatin1String(Field::login), login);
}

void LoginMethod::setPassword(const QString &password)
{
    setParam(QLatin1String(Field::password), password);
}

QVariant LoginMethod::userValue(const char *key) const
{
    return recordValue(QLatin1String(Record::user), QLatin1String(key));
}

QString LoginMethod::city() const { return readText(userValue(Field::city)); }
QString LoginMethod::name() const { return readText(userValue(Field::name)); }
QString LoginMethod::country() const { return readText(userValue(Field::country)); }
QString LoginMethod::postalCode() const { return readText(userValue(Field::postalCode)); }
int LoginMethod::failedLoginCount() const { return readInt(userValue(Field::failedLoginCount)); }
int LoginMethod::userId() const { return readInt(userValue(Field::userId)); }
QDateTime LoginMethod::currentLoginAt() const { return readDateTime(userValue(Field::currentLoginAt)); }
int LoginMethod::loginCount() const { return readInt(userValue(Field::loginCount)); }
QDateTime LoginMethod::lastLoginAt() const { return readDateTime(userValue(Field::lastLoginAt)); }
QString LoginMethod::email() const { return readText(userValue(Field::email)); }

bool LoginMethod::hasUser() const
{
    return hasNonNullMember(QLatin1String(Record::user));
}
