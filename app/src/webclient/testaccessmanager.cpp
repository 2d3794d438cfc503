#include "testaccessmanager.h"

TestAccessManager::TestAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{ }

QNetworkReply *TestAccessManager::createRequest(
    QNetworkAccessManager::Operation op, const QNetworkRequest &request, QIODevice *outgoingData)
{
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}
