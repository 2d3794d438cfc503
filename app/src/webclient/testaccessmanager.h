#pragma once

// A network manager for diagnostics: every request passes through unchanged, to the base
// manager's own reply. Owned by whoever makes it; its replies are its children, as with any
// QNetworkAccessManager.

#include <QNetworkAccessManager>

class TestAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit TestAccessManager(QObject *parent = nullptr);

protected slots:
    // The base implementation's reply for the same request, unchanged.
    QNetworkReply *createRequest(QNetworkAccessManager::Operation op,
        const QNetworkRequest &request, QIODevice *outgoingData = nullptr) override;
};
