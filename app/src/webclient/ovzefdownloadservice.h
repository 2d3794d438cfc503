#pragma once

// The image-effect tool's download service on the web client: the project and script-node lists
// and the script-node download go to the filter tool's address ("Web::FilterBaseAddress"), the
// project download to the web service's own ("Web::BaseAddress"). One request object per kind,
// each ending in one signal of the service (ZefDownloadService's contract; the dispatcher answers
// an address it refuses on the next event-loop pass, with its reason as the error text).
//
// Owns its two connections and four requests. Interface thread only.

#include "apiinteractor.h"
#include "effects/zefdownloadservice.h"
#include "zefmediarequests.h"

class OVZefDownloadService : public ZefDownloadService
{
    Q_OBJECT
public:
    // Both addresses are API base addresses (webFilterBaseAddress(), webApiBaseAddress()).
    OVZefDownloadService(
        const QString &filterBaseAddress, const QString &baseAddress, QObject *parent = nullptr);
    // The two addresses as the settings give them.
    static OVZefDownloadService *fromSettings(QObject *parent);
    ~OVZefDownloadService() override;

    void requestProjectList() override;
    void requestScriptNodeList() override;
    void downloadProject(const QString &uuid, const QString &version) override;
    void downloadScriptNode(
        const QString &id, const QString &uuid, const QString &version) override;

    // For the tests (time-outs).
    ApiInteractor *listConnection() { return &listInteractor; }
    ApiInteractor *projectConnection() { return &projectInteractor; }

private:
    void onProjectListFinished();
    void onScriptNodeListFinished();
    void onProjectDownloadFinished();
    void onScriptNodeDownloadFinished();

    // The connections first: the requests go before them, and a dispatcher drops the reply of a
    // request that goes.
    ApiInteractor listInteractor;
    ApiInteractor projectInteractor;
    DownloadZefmediaListMethod projectListRequest;
    WDSGDownloadZEFScriptNodeListMethod scriptNodeListRequest;
    DownloadZefmediaXMLContentMethod projectDownloadRequest;
    DownloadZEFScriptNodeXMLContentMethod scriptNodeDownloadRequest;
};
