#include "cloudrequests.h"

#include "webapinames.h"
#include "webconfig.h"

using namespace WebApiNames;

namespace {
ApiParam pngPart(const QByteArray &png)
{
    ApiParam part(png);
    part.setContentType(QStringLiteral("image/png"));
    return part;
}
} // namespace

UploadCloudImageMethod::UploadCloudImageMethod(QObject *parent)
    : AbstractApiMethod(parent)
{
    setParam(QLatin1String(Field::secretToken), webCloudSecretToken());
    switchMultiPart(true);
}

UploadCloudImageMethod::~UploadCloudImageMethod() = default;

QString UploadCloudImageMethod::methodName() const
{
    return QLatin1String(Method::cloudImages);
}

void UploadCloudImageMethod::setLog(const QString &log)
{
    setParam(QLatin1String(Field::cloudLog), log);
}

void UploadCloudImageMethod::setImage(const QByteArray &png)
{
    setParam(QLatin1String(Field::cloudImage), pngPart(png));
}

void UploadCloudImageMethod::setText(const QString &text)
{
    setParam(QLatin1String(Field::text), text);
}

void UploadCloudImageMethod::setUserID(const QString &userId)
{
    setParam(QLatin1String(Field::userId), userId);
}

void UploadCloudImageMethod::setImageTitle(const QString &title)
{
    setParam(QLatin1String(Field::title), title);
}

void UploadCloudImageMethod::setSecretToken(const QString &token)
{
    setParam(QLatin1String(Field::secretToken), token);
}

void UploadCloudImageMethod::setGraphId(const QString &graphId)
{
    setParam(QLatin1String(Field::graph), graphId);
}

UpdateCloudImageMethod::UpdateCloudImageMethod(QObject *parent)
    : AbstractApiMethod(parent)
{
    setParam(QLatin1String(Field::appToken), webCloudAppToken());
    switchMultiPart(true);
}

UpdateCloudImageMethod::~UpdateCloudImageMethod() = default;

QString UpdateCloudImageMethod::methodName() const
{
    return QLatin1String(Method::cloudModifyImage);
}

void UpdateCloudImageMethod::setImageId(const QString &imageId)
{
    setParam(QLatin1String(Field::imageId), imageId);
}

void UpdateCloudImageMethod::setCloudImage(const QByteArray &png)
{
    setParam(QLatin1String(Field::cloudImage), pngPart(png));
}

void UpdateCloudImageMethod::setRevisionText(const QString &text)
{
    setParam(QLatin1String(Field::revisionText), text);
}

QString UpdateCloudImageMethod::message() const
{
    return readText(resultValue(QLatin1String(Field::message)));
}

SendCloudMessageMethod::SendCloudMessageMethod(QObject *parent)
    : AbstractApiMethod(parent)
{
    setParam(QLatin1String(Field::appToken), webCloudAppToken());
}

SendCloudMessageMethod::~SendCloudMessageMethod() = default;

QString SendCloudMessageMethod::methodName() const
{
    return QLatin1String(Method::cloudSendMessage);
}

void SendCloudMessageMethod::setUserId(int userId)
{
    setParam(QLatin1String(Field::userId), userId);
}

void SendCloudMessageMethod::setSubject(const QString &subject)
{
    setParam(QLatin1String(Field::subject), subject);
}

void SendCloudMessageMethod::setMessageBody(const QString &body)
{
    setParam(QLatin1String(Field::messageBody), body);
}

void SendCloudMessageMethod::setPriority(int priority)
{
    setParam(QLatin1String(Field::priority), priority);
}
