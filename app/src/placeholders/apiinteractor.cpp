/*
 * Records the names of requests in call order, skipping null ones.
 */
#include "apiinteractor.h"

#include "abstractapimethod.h"

ApiInteractor::ApiInteractor(const QString &baseAddress, bool flag, QObject *parent)
    : QObject(parent)
    , m_baseAddress(baseAddress)
    , m_flag(flag)
{
    // "host" becomes "host/", while "host/" and an empty address stay as they are.
    if (!m_baseAddress.isEmpty() && !m_baseAddress.endsWith(QLatin1Char('/')))
        m_baseAddress += QLatin1Char('/');
}

void ApiInteractor::executeMethod(AbstractApiMethod *method)
{
    if (method)
        m_executedMethods.append(method->methodName());
}
