#pragma once

// The requests of the web service's cloud image store and messaging: the upload of a PNG image
// with its text, title, log, user and graph ("images"), the replacement of a stored image with a
// revision text ("api/modify_image") and a message to a user ("api/send_message"). The two image
// requests are multipart, the message is form-encoded.
//
// The cloud tokens come from the configuration (webconfig.h) when the request is constructed and
// travel only in its body. Each class is owned by its caller and used on the interface thread only.

#include "abstractapimethod.h"

#include <QByteArray>

// Multipart; "secret_token" holds the configured cloud upload token from construction on.
class UploadCloudImageMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit UploadCloudImageMethod(QObject *parent = nullptr);
    ~UploadCloudImageMethod() override;
    QString methodName() const override;

    void setLog(const QString &log);
    // Part "cloud_image", content type "image/png".
    void setImage(const QByteArray &png);
    void setText(const QString &text);
    void setUserID(const QString &userId);
    void setImageTitle(const QString &title);
    // Replaces the configured token, also with an empty text.
    void setSecretToken(const QString &token);
    void setGraphId(const QString &graphId);
};

// Multipart; "app_token" holds the configured cloud application token from construction on.
class UpdateCloudImageMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit UpdateCloudImageMethod(QObject *parent = nullptr);
    ~UpdateCloudImageMethod() override;
    QString methodName() const override;

    void setImageId(const QString &imageId);
    // Part "cloud_image", content type "image/png".
    void setCloudImage(const QByteArray &png);
    void setRevisionText(const QString &text);

    // The reply object's "message"; empty when there is none or the reply is no object.
    QString message() const;
};

// Form-encoded; "app_token" holds the configured cloud application token from construction on.
class SendCloudMessageMethod : public AbstractApiMethod
{
    Q_OBJECT

public:
    explicit SendCloudMessageMethod(QObject *parent = nullptr);
    ~SendCloudMessageMethod() override;
    QString methodName() const override;

    void setUserId(int userId);
    void setSubject(const QString &subject);
    void setMessageBody(const QString &body);
    void setPriority(int priority);
};
