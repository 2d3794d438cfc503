#pragma once

// The image-effect tool's way to the web service. The web client lives above the paint editor,
// so the tool asks for the lists of downloadable projects and script nodes, and for one file at a
// time, through this interface; the application implements it on its web client and hands one to
// the tool (ZefFilterTool::setDownloadService). Tests implement it with scripted replies.
//
// Contract: every request ends with exactly one signal, on a later pass of the event loop (never
// inside the call), also when it failed. A request of a kind still waiting for its reply replaces
// it: only the new one ends with a signal. The owner of a service is whoever made it; the tool
// does not own it. Interface thread only.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

class ZefDownloadService : public QObject
{
    Q_OBJECT
public:
    // The kinds of the lists and downloads, as the update entries carry them.
    enum Kind {
        ProjectKind = 0,
        ScriptNodeKind = 1,
    };

    explicit ZefDownloadService(QObject *parent = nullptr);
    ~ZefDownloadService() override;

    // Ends with listReceived(ProjectKind, ...).
    virtual void requestProjectList() = 0;
    // Ends with listReceived(ScriptNodeKind, ...).
    virtual void requestScriptNodeList() = 0;
    // Ends with downloadReceived(ProjectKind, uuid, ...).
    virtual void downloadProject(const QString &uuid, const QString &version) = 0;
    // Ends with downloadReceived(ScriptNodeKind, uuid, ...); id is the service's record id.
    virtual void downloadScriptNode(const QString &id, const QString &uuid, const QString &version)
        = 0;

signals:
    // entries: entry name to a map with "version", "id" and "uuid" (empty on failure); errorText
    // says why the list could not be had, empty on success.
    void listReceived(int kind, QVariantMap entries, QString errorText);
    // uuid as asked; xmlContent the file as the service sent it; hasRecord false when the reply
    // held no file; errorText says why the request failed, empty on success.
    void downloadReceived(
        int kind, QString uuid, QByteArray xmlContent, bool hasRecord, QString errorText);
};
