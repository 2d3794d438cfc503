/*
 * Defines the constructor and destructor that implementations of the service inherit.
 */
#include "effects/zefdownloadservice.h"

ZefDownloadService::ZefDownloadService(QObject *parent)
    : QObject(parent)
{ }

ZefDownloadService::~ZefDownloadService() = default;
