#pragma once

// The web-request dispatcher: posts requests (AbstractApiMethod) to the service's base address
// plus their method name, watches each reply with an inactivity time-out, cancels silently and
// hands every completed reply back to its request, which parses it and emits finished().
//
// Ownership: the dispatcher never owns requests; it watches their destroyed() signal and drops
// the reply of a request that goes while in flight. Replies belong to its network manager; timers
// are its children. Requests go through Qt's application-wide proxy; no proxy of its own, and TLS
// certificates are always checked (no error is ever ignored).
//
// Addresses: an empty base address (offline), one that is not http or https with a host, or http
// to a host other than this computer (localhost, 127.0.0.0/8, ::1) opens no socket: the request
// finishes once, with an invalid result and errorString() saying why, on the next event-loop
// pass; a cancel before then drops it. One warning per dispatcher and reason.
//
// A QThread only as the system's dispatchers have always been: it is never started, its slots run
// on the thread that made it (the interface thread). No locks.

#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalMapper>
#include <QString>
#include <QThread>

class AbstractApiMethod;
class QTimer;

class ApiInteractor : public QThread
{
    Q_OBJECT

public:
    // The inactivity time-out of every reply unless set otherwise.
    static constexpr int defaultTimeoutMs = 15000;
    // Replies whose body grows past this are aborted.
    static constexpr qint64 maxReplyBodyBytes = qint64(128) * 1024 * 1024;

    // baseAddress gets a trailing "/" when it lacks one; it is checked once, here.
    ApiInteractor(const QString &baseAddress, QObject *parent = nullptr);
    ~ApiInteractor() override;

    // Why a request to an empty base address is refused, as errorString() then says.
    static QString offlineText();

    // The base address as given (without the appended "/" when it was empty).
    QString baseAddress() const { return m_givenAddress; }

    // Sends the request and returns at once; the outcome arrives as its finished(). A request
    // still in progress is cancelled first.
    void executeMethod(AbstractApiMethod *method);
    // True from executeMethod until completion or cancel (also while a refused send waits for
    // the next event-loop pass).
    bool isMethodInProgress(AbstractApiMethod *method) const;
    // Cancels silently: no finished() for this send. Does nothing for a request not in progress.
    void abortMethod(AbstractApiMethod *method);
    // With true, requests sent afterwards get no inactivity timer; those in flight keep theirs.
    void disableTimeouts(bool disable);
    // Drops the reply's timer, if it has one.
    void cleanupTimer(QNetworkReply *reply);
    // The inactivity time-out of requests sent afterwards (default 15000 ms).
    void setTimeoutInterval(int ms) { m_timeoutMs = ms; }
    int timeoutInterval() const { return m_timeoutMs; }

private slots:
    void onCommandFinished(QNetworkReply *reply);
    void onRequestTimeout(QObject *reply);
    void onUploadProgress(qint64 bytes, qint64 total);
    void onReplyReadyRead();
    void onDownloadProgress(qint64 bytes, qint64 total);
    void onReplyMetaData();
    void onReplyError(QNetworkReply::NetworkError error);
    void onMethodDestroyed(QObject *method);

private:
    enum class AddressProblem { None, Offline, Invalid, Refused };
    void checkAddress();
    void refuse(AbstractApiMethod *method);
    void restartTimer(QNetworkReply *reply);
    void dropReply(QNetworkReply *reply);

    QString m_givenAddress;
    QString m_baseAddress;
    QNetworkAccessManager m_manager;
    QMap<QNetworkReply *, AbstractApiMethod *> m_replies;
    QSignalMapper m_timeoutMapper;
    QMap<QNetworkReply *, QTimer *> m_timers;
    bool m_timeoutsDisabled = false;
    int m_timeoutMs = defaultTimeoutMs;

    AddressProblem m_problem = AddressProblem::None;
    QString m_problemText;
    bool m_problemWarned = false;
    // Refused sends waiting for the next event-loop pass, each with the ticket of its send.
    QMap<AbstractApiMethod *, quint64> m_refusals;
    quint64 m_nextTicket = 1;
    QSet<AbstractApiMethod *> m_watched;
};
