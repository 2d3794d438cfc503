/*
 * Each request runs in two halves: a public call hands a request object to one of two dispatchers,
 * and that object's finished signal later brings a private slot to turn the result into
 * listReceived or downloadReceived. The request objects are members reused from call to call. The
 * slots therefore take content, uuid and error text straight from them, and the service keeps no
 * state of its own per call.
 */
#include "ovzefdownloadservice.h"

#include "webconfig.h"

OVZefDownloadService::OVZefDownloadService(
    const QString &filterBaseAddress, const QString &baseAddress, QObject *parent)
    : ZefDownloadService(parent)
    , listInteractor(filterBaseAddress)
    , projectInteractor(baseAddress)
{
    // Connected once, here, because the request objects live as long as the service; connecting at
    // each request would repeat the signal for every earlier call.
    connect(&projectListRequest, &AbstractApiMethod::finished, this,
        &OVZefDownloadService::onProjectListFinished);
    connect(&scriptNodeListRequest, &AbstractApiMethod::finished, this,
        &OVZefDownloadService::onScriptNodeListFinished);
    connect(&projectDownloadRequest, &AbstractApiMethod::finished, this,
        &OVZefDownloadService::onProjectDownloadFinished);
    connect(&scriptNodeDownloadRequest, &AbstractApiMethod::finished, this,
        &OVZefDownloadService::onScriptNodeDownloadFinished);
}

OVZefDownloadService *OVZefDownloadService::fromSettings(QObject *parent)
{
    return new OVZefDownloadService(webFilterBaseAddress(), webApiBaseAddress(), parent);
}

OVZefDownloadService::~OVZefDownloadService() = default;

void OVZefDownloadService::requestProjectList()
{
    listInteractor.executeMethod(&projectListRequest);
}

void OVZefDownloadService::requestScriptNodeList()
{
    listInteractor.executeMethod(&scriptNodeListRequest);
}

void OVZefDownloadService::downloadProject(const QString &uuid, const QString &version)
{
    // This uuid also comes back in downloadReceived, which is how a receiver matches the reply to
    // its project.
    projectDownloadRequest.setUUID(uuid);
    projectDownloadRequest.setVersion(version);
    projectInteractor.executeMethod(&projectDownloadRequest);
}

void OVZefDownloadService::downloadScriptNode(
    const QString &id, const QString &uuid, const QString &version)
{
    scriptNodeDownloadRequest.setId(id);
    scriptNodeDownloadRequest.setUUID(uuid);
    scriptNodeDownloadRequest.setVersion(version);
    // A download, yet sent through the list connection: projectInteractor is bound to the other
    // base address.
    listInteractor.executeMethod(&scriptNodeDownloadRequest);
}

void OVZefDownloadService::onProjectListFinished()
{
    // Lists carry no success flag, unlike downloads; the error text is passed along instead.
    emit listReceived(ProjectKind, projectListRequest.zefmedia(), projectListRequest.errorString());
}

void OVZefDownloadService::onScriptNodeListFinished()
{
    emit listReceived(
        ScriptNodeKind, scriptNodeListRequest.scriptNodes(), scriptNodeListRequest.errorString());
}

void OVZefDownloadService::onProjectDownloadFinished()
{
    emit downloadReceived(ProjectKind, projectDownloadRequest.uuid(),
        projectDownloadRequest.xmlContent(), projectDownloadRequest.isSuccess(),
        projectDownloadRequest.errorString());
}

void OVZefDownloadService::onScriptNodeDownloadFinished()
{
    emit downloadReceived(ScriptNodeKind, scriptNodeDownloadRequest.uuid(),
        scriptNodeDownloadRequest.xmlContent(), scriptNodeDownloadRequest.isSuccess(),
        scriptNodeDownloadRequest.errorString());
}
