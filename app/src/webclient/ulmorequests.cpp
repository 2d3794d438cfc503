#include "ulmorequests.h"

#include "ltu_picture.h"
#include "webapinames.h"
#include "webconfig.h"

#include <QBuffer>
#include <QVariantList>

using namespace WebApiNames;

namespace {

const QString octetStream = QStringLiteral("application/octet-stream");

// The reply value as text: text as it is, a number as its decimal text (the reader keeps numbers
// as their literal text), true and false as words; objects, lists and null as empty text.
QString valueText(const QVariant &value)
{
    if (value.type() == QVariant::String || value.type() == QVariant::Bool)
        return value.toString();
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Base graphs, sessions and notices

AbstractUlmoMethod::AbstractUlmoMethod(QObject *parent)
    : AbstractApiMethod(parent)
{
    setParam(QLatin1String(Field::secret), webRenderSecret());
}

AbstractUlmoMethod::~AbstractUlmoMethod() = default;

void AbstractUlmoMethod::setTextField(const char *key, const QString &value)
{
    setParam(QLatin1String(key), value);
}

void AbstractUlmoMethod::setNumberField(const char *key, int value)
{
    setParam(QLatin1String(key), value);
}

void AbstractUlmoMethod::setBytesField(const char *key, const QByteArray &value)
{
    ApiParam param(value);
    param.setContentType(octetStream);
    setParam(QLatin1String(key), param);
}

QString AbstractUlmoMethod::replyText(const char *key) const
{
    return valueText(resultValue(QLatin1String(key)));
}

QByteArray AbstractUlmoMethod::replyBytes(const char *key) const
{
    return QByteArray::fromBase64(replyText(key).toUtf8());
}

UploadBaseGraph::UploadBaseGraph(QObject *parent)
    : AbstractUlmoMethod(parent)
{
    switchMultiPart(true);
}

UploadBaseGraph::~UploadBaseGraph() = default;

QString UploadBaseGraph::methodName() const
{
    return QLatin1String(Method::uploadBaseGraph);
}

void UploadBaseGraph::setGraph(const QByteArray &value)
{
    setBytesField(Field::graph, value);
}

QString UploadBaseGraph::id() const
{
    return replyText(Field::id);
}

QString UploadBaseGraph::message() const
{
    return replyText(Field::message);
}

DeleteBaseGraph::DeleteBaseGraph(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

DeleteBaseGraph::~DeleteBaseGraph() = default;

QString DeleteBaseGraph::methodName() const
{
    return QLatin1String(Method::deleteBaseGraph);
}

void DeleteBaseGraph::setId(const QString &value)
{
    setTextField(Field::id, value);
}

QString DeleteBaseGraph::message() const
{
    return replyText(Field::message);
}

ModifyBaseGraph::ModifyBaseGraph(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

ModifyBaseGraph::~ModifyBaseGraph() = default;

QString ModifyBaseGraph::methodName() const
{
    return QLatin1String(Method::modifyBaseGraph);
}

void ModifyBaseGraph::setGraph(const QByteArray &value)
{
    setBytesField(Field::graph, value);
}

void ModifyBaseGraph::setId(const QString &value)
{
    setTextField(Field::id, value);
}

QString ModifyBaseGraph::message() const
{
    return replyText(Field::message);
}

SessionUpload::SessionUpload(QObject *parent)
    : AbstractUlmoMethod(parent)
{
    switchMultiPart(true);
}

SessionUpload::~SessionUpload() = default;

QString SessionUpload::methodName() const
{
    return QLatin1String(Method::sessionUpload);
}

void SessionUpload::setGraph(const QByteArray &value)
{
    setBytesField(Field::graph, value);
}

void SessionUpload::setUserId(const QString &value)
{
    setTextField(Field::userId, value);
}

QString SessionUpload::message() const
{
    return replyText(Field::message);
}

QString SessionUpload::sessionId() const
{
    return replyText(Field::sessionId);
}

SessionDelete::SessionDelete(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionDelete::~SessionDelete() = default;

QString SessionDelete::methodName() const
{
    return QLatin1String(Method::sessionDelete);
}

void SessionDelete::setsessionId(const QString &value)
{
    setTextField(Field::sessionId, value);
}

QString SessionDelete::message() const
{
    return replyText(Field::message);
}

SessionStatus::SessionStatus(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionStatus::~SessionStatus() = default;

QString SessionStatus::methodName() const
{
    return QLatin1String(Method::sessionStatus);
}

void SessionStatus::setsessionId(const QString &value)
{
    setTextField(Field::sessionId, value);
}

QString SessionStatus::message() const
{
    return replyText(Field::message);
}

SessionGetGraph::SessionGetGraph(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionGetGraph::~SessionGetGraph() = default;

QString SessionGetGraph::methodName() const
{
    return QLatin1String(Method::sessionGetGraph);
}

void SessionGetGraph::setSessionId(const QString &value)
{
    setTextField(Field::session, value);
}

QString SessionGetGraph::message() const
{
    return replyText(Field::message);
}

QByteArray SessionGetGraph::graph() const
{
    return replyBytes(Field::graph);
}

SessionStartSync::SessionStartSync(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionStartSync::~SessionStartSync() = default;

QString SessionStartSync::methodName() const
{
    return QLatin1String(Method::sessionStartSync);
}

void SessionStartSync::setGraphId(const QString &value)
{
    setTextField(Field::graphId, value);
}

void SessionStartSync::setText(const QString &value)
{
    setTextField(Field::text, value);
}

void SessionStartSync::setPriority(int value)
{
    setNumberField(Field::priority, value);
}

void SessionStartSync::setUserId(const QString &value)
{
    setTextField(Field::userId, value);
}

QString SessionStartSync::message() const
{
    return replyText(Field::message);
}

QString SessionStartSync::sessionId() const
{
    return replyText(Field::sessionId);
}

SessionStartAsync::SessionStartAsync(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionStartAsync::~SessionStartAsync() = default;

QString SessionStartAsync::methodName() const
{
    return QLatin1String(Method::sessionStart);
}

void SessionStartAsync::setGraphId(const QString &value)
{
    setTextField(Field::graphId, value);
}

void SessionStartAsync::setText(const QString &value)
{
    setTextField(Field::text, value);
}

void SessionStartAsync::setPriority(int value)
{
    setNumberField(Field::priority, value);
}

void SessionStartAsync::setUserId(const QString &value)
{
    setTextField(Field::userId, value);
}

void SessionStartAsync::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

QString SessionStartAsync::message() const
{
    return replyText(Field::message);
}

QString SessionStartAsync::sessionId() const
{
    return replyText(Field::sessionId);
}

SessionModifySync::SessionModifySync(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionModifySync::~SessionModifySync() = default;

QString SessionModifySync::methodName() const
{
    return QLatin1String(Method::sessionModifySync);
}

void SessionModifySync::setSessionId(const QString &value)
{
    setTextField(Field::sessionId, value);
}

void SessionModifySync::setText(const QString &value)
{
    setTextField(Field::text, value);
}

void SessionModifySync::setPriority(int value)
{
    setNumberField(Field::priority, value);
}

void SessionModifySync::setUserId(const QString &value)
{
    setTextField(Field::userId, value);
}

void SessionModifySync::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

QString SessionModifySync::message() const
{
    return replyText(Field::message);
}

SessionModifyAsync::SessionModifyAsync(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionModifyAsync::~SessionModifyAsync() = default;

QString SessionModifyAsync::methodName() const
{
    return QLatin1String(Method::sessionModify);
}

void SessionModifyAsync::setSessionId(const QString &value)
{
    setTextField(Field::sessionId, value);
}

void SessionModifyAsync::setText(const QString &value)
{
    setTextField(Field::text, value);
}

void SessionModifyAsync::setPriority(int value)
{
    setNumberField(Field::priority, value);
}

void SessionModifyAsync::setUserId(const QString &value)
{
    setTextField(Field::userId, value);
}

void SessionModifyAsync::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

QString SessionModifyAsync::message() const
{
    return replyText(Field::message);
}

SessionRenderSync::SessionRenderSync(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionRenderSync::~SessionRenderSync() = default;

QString SessionRenderSync::methodName() const
{
    return QLatin1String(Method::sessionRenderSync);
}

void SessionRenderSync::setSessionId(const QString &value)
{
    setTextField(Field::session, value);
}

void SessionRenderSync::setPriority(int value)
{
    setNumberField(Field::priority, value);
}

void SessionRenderSync::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

void SessionRenderSync::setWidth(int value)
{
    setNumberField(Field::width, value);
}

void SessionRenderSync::setHeight(int value)
{
    setNumberField(Field::height, value);
}

void SessionRenderSync::setQuality(int value)
{
    setNumberField(Field::quality, value);
}

QString SessionRenderSync::message() const
{
    return replyText(Field::message);
}

QString SessionRenderSync::log() const
{
    return replyText(Field::log);
}

QString SessionRenderSync::reportMessage() const
{
    return replyText(Field::reportMessage);
}

QByteArray SessionRenderSync::image() const
{
    return replyBytes(Field::image);
}

SessionRenderAsync::SessionRenderAsync(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

SessionRenderAsync::~SessionRenderAsync() = default;

QString SessionRenderAsync::methodName() const
{
    return QLatin1String(Method::sessionRender);
}

void SessionRenderAsync::setSessionId(const QString &value)
{
    setTextField(Field::session, value);
}

void SessionRenderAsync::setPriority(int value)
{
    setNumberField(Field::priority, value);
}

void SessionRenderAsync::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

void SessionRenderAsync::setWidth(int value)
{
    setNumberField(Field::width, value);
}

void SessionRenderAsync::setHeight(int value)
{
    setNumberField(Field::height, value);
}

void SessionRenderAsync::setQuality(int value)
{
    setNumberField(Field::quality, value);
}

QString SessionRenderAsync::message() const
{
    return replyText(Field::message);
}

QString SessionRenderAsync::renderId() const
{
    return replyText(Field::renderId);
}

NotifySessionCreated::NotifySessionCreated(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

NotifySessionCreated::~NotifySessionCreated() = default;

QString NotifySessionCreated::methodName() const
{
    return QLatin1String(Method::notifySessionCreated);
}

void NotifySessionCreated::setSessionId(const QString &value)
{
    setTextField(Field::session, value);
}

void NotifySessionCreated::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

QString NotifySessionCreated::message() const
{
    return replyText(Field::message);
}

NotifySessionModified::NotifySessionModified(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

NotifySessionModified::~NotifySessionModified() = default;

QString NotifySessionModified::methodName() const
{
    return QLatin1String(Method::notifySessionModified);
}

void NotifySessionModified::setSessionId(const QString &value)
{
    setTextField(Field::session, value);
}

void NotifySessionModified::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

QString NotifySessionModified::message() const
{
    return replyText(Field::message);
}

NotifyImageRendered::NotifyImageRendered(QObject *parent)
    : AbstractUlmoMethod(parent)
{ }

NotifyImageRendered::~NotifyImageRendered() = default;

QString NotifyImageRendered::methodName() const
{
    return QLatin1String(Method::notifyImageRendered);
}

void NotifyImageRendered::setImage(const QByteArray &value)
{
    setBytesField(Field::image, value);
}

void NotifyImageRendered::setRequestToken(const QString &value)
{
    setTextField(Field::requestToken, value);
}

void NotifyImageRendered::setSessionId(const QString &value)
{
    setTextField(Field::session, value);
}

void NotifyImageRendered::setLog(const QString &value)
{
    setTextField(Field::log, value);
}

void NotifyImageRendered::setReportMessage(const QString &value)
{
    setTextField(Field::reportMessage, value);
}

QString NotifyImageRendered::message() const
{
    return replyText(Field::message);
}

// ---------------------------------------------------------------------------------------------
// Lists, renders in one request and scenes

ULMOBaseMethod::ULMOBaseMethod()
    : AbstractApiMethod(nullptr)
{
    setParam(QLatin1String(Field::secret), webRenderSecret());
    switchMultiPart(false);
}

ULMOBaseMethod::~ULMOBaseMethod() = default;

void ULMOBaseMethod::setTextField(const char *key, const QString &value)
{
    setParam(QLatin1String(key), value);
}

void ULMOBaseMethod::setNumberField(const char *key, int value)
{
    setParam(QLatin1String(key), value);
}

QString ULMOBaseMethod::replyText(const char *key) const
{
    return valueText(resultValue(QLatin1String(key)));
}

QStringList ULMOBaseMethod::replyTexts(const char *key) const
{
    QStringList texts;
    const QVariant value = resultValue(QLatin1String(key));
    if (value.type() != QVariant::List)
        return texts;
    for (const QVariant &element : value.toList())
        texts.append(valueText(element));
    return texts;
}

int ULMOBaseMethod::startuptime() const
{
    return readInt(resultValue(QLatin1String(Field::startupTime)));
}
int ULMOBaseMethod::opentime() const
{
    return readInt(resultValue(QLatin1String(Field::openTime)));
}
int ULMOBaseMethod::nlptime() const
{
    return readInt(resultValue(QLatin1String(Field::nlpTime)));
}
int ULMOBaseMethod::tracetime() const
{
    return readInt(resultValue(QLatin1String(Field::traceTime)));
}
int ULMOBaseMethod::exporttime() const
{
    return readInt(resultValue(QLatin1String(Field::exportTime)));
}

ULMOGetBaseGraphsMethod::ULMOGetBaseGraphsMethod() = default;
ULMOGetBaseGraphsMethod::~ULMOGetBaseGraphsMethod() = default;

QString ULMOGetBaseGraphsMethod::methodName() const
{
    return QLatin1String(Method::ulmoGetBaseGraphs);
}

QStringList ULMOGetBaseGraphsMethod::graphs() const
{
    return replyTexts(Field::graphs);
}

ULMOGetSessionGraphsMethod::ULMOGetSessionGraphsMethod() = default;
ULMOGetSessionGraphsMethod::~ULMOGetSessionGraphsMethod() = default;

QString ULMOGetSessionGraphsMethod::methodName() const
{
    return QLatin1String(Method::ulmoGetExistingSessions);
}

QStringList ULMOGetSessionGraphsMethod::graphs() const
{
    return replyTexts(Field::sessions);
}

ULMOCreateJsonSceneMethod::ULMOCreateJsonSceneMethod() = default;
ULMOCreateJsonSceneMethod::~ULMOCreateJsonSceneMethod() = default;

QString ULMOCreateJsonSceneMethod::methodName() const
{
    return QLatin1String(Method::ulmoCreateScene);
}

void ULMOCreateJsonSceneMethod::setText(const QString &text)
{
    setTextField(Field::text, text);
}

QString ULMOCreateJsonSceneMethod::scene() const
{
    return replyText(Field::scene);
}

ULMOBaseRenderWithMethod::ULMOBaseRenderWithMethod() = default;
ULMOBaseRenderWithMethod::~ULMOBaseRenderWithMethod() = default;

void ULMOBaseRenderWithMethod::setText(const QString &text)
{
    setTextField(Field::text, text);
}

void ULMOBaseRenderWithMethod::setPriority(int priority)
{
    setNumberField(Field::priority, priority);
}

void ULMOBaseRenderWithMethod::setWidth(int width)
{
    setNumberField(Field::width, width);
}
void ULMOBaseRenderWithMethod::setHeight(int height)
{
    setNumberField(Field::height, height);
}
void ULMOBaseRenderWithMethod::setQuality(int quality)
{
    setNumberField(Field::quality, quality);
}

QString ULMOBaseRenderWithMethod::message() const
{
    return replyText(Field::message);
}
QString ULMOBaseRenderWithMethod::log() const
{
    return replyText(Field::log);
}
QString ULMOBaseRenderWithMethod::reportMessage() const
{
    return replyText(Field::reportMessage);
}

QImage ULMOBaseRenderWithMethod::image()
{
    // Characters outside the Base64 alphabet are skipped by the decoder.
    QByteArray bytes = QByteArray::fromBase64(replyText(Field::image).toUtf8());
    // Only a PNG is taken, told by its signature before any decoder sees the bytes.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(pngSignature))
        return QImage();
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return QImage();
    QImage picture;
    if (!VAZevir::readPicture(device, QStringLiteral("from the render service"), picture))
        return QImage();
    return picture;
}

ULMORenderWithTextMethod::ULMORenderWithTextMethod() = default;
ULMORenderWithTextMethod::~ULMORenderWithTextMethod() = default;

QString ULMORenderWithTextMethod::methodName() const
{
    return QLatin1String(Method::renderWithText);
}

ULMORenderWithGraphMethod::ULMORenderWithGraphMethod() = default;
ULMORenderWithGraphMethod::~ULMORenderWithGraphMethod() = default;

QString ULMORenderWithGraphMethod::methodName() const
{
    return QLatin1String(Method::renderWithGraph);
}

void ULMORenderWithGraphMethod::setGraphId(const QString &graphId)
{
    setTextField(Field::graph, graphId);
}

ULMORenderWithSessionMethod::ULMORenderWithSessionMethod() = default;
ULMORenderWithSessionMethod::~ULMORenderWithSessionMethod() = default;

QString ULMORenderWithSessionMethod::methodName() const
{
    return QLatin1String(Method::renderWithSession);
}

void ULMORenderWithSessionMethod::setSessionId(const QString &sessionId)
{
    setTextField(Field::session, sessionId);
}
