#pragma once

// The loopback web service for a test: started on 127.0.0.1 at a free port with the tests'
// application token, cloud tokens and render secret, and the settings that point the web client
// at it ("Web::BaseAddress", "Web::ApplicationToken", "Web::CloudSecretToken",
// "Web::CloudAppToken", "Web::RenderSecret"), removed again when the fixture goes. Requests made by code built
// after the fixture therefore reach the service and nothing else. Interface thread only.

#include "webservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include <functional>

class WebServiceFixture
{
public:
    // 128 lower-case hexadecimal digits.
    static QString testToken() { return QStringLiteral("0123456789abcdef").repeated(8); }
    // 45 upper-case letters.
    static QString testCloudSecretToken() { return QStringLiteral("ABCDEFGHIJKLMNO").repeated(3); }
    // 128 lower-case hexadecimal digits, other than the application token.
    static QString testCloudAppToken() { return QStringLiteral("fedcba9876543210").repeated(8); }
    // 83 characters of letters, digits and "+".
    static QString testRenderSecret()
    {
        return QStringLiteral("Ab3+").repeated(20) + QStringLiteral("xyz");
    }

    WebServiceFixture()
    {
        service.setToken(testToken());
        service.setCloudSecretToken(testCloudSecretToken());
        service.setCloudAppToken(testCloudAppToken());
        service.setRenderSecret(testRenderSecret());
        listening = service.listen(0);
        QSettings settings;
        settings.setValue(QStringLiteral("Web::BaseAddress"), service.address());
        settings.setValue(QStringLiteral("Web::ApplicationToken"), testToken());
        settings.setValue(QStringLiteral("Web::CloudSecretToken"), testCloudSecretToken());
        settings.setValue(QStringLiteral("Web::CloudAppToken"), testCloudAppToken());
        settings.setValue(QStringLiteral("Web::RenderSecret"), testRenderSecret());
    }

    ~WebServiceFixture()
    {
        QSettings settings;
        for (const char *key : {"Web::BaseAddress", "Web::ApplicationToken",
                 "Web::CloudSecretToken", "Web::CloudAppToken", "Web::RenderSecret"})
            settings.remove(QLatin1String(key));
    }

    // "http://127.0.0.1:<port>/api/": the base address the owners get from the settings.
    QString apiAddress() const { return service.address() + QStringLiteral("/api/"); }

    // Runs the event loop until done() holds or ms pass; done() once more at the end.
    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // As a running event loop would: processEvents leaves deferred deletions alone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThread::msleep(1);
        }
        return done();
    }

    // The api methods of the logged requests, in order.
    QStringList loggedMethods() const
    {
        QStringList methods;
        for (const WebServiceLogEntry &entry : service.log())
            methods.append(entry.apiMethod);
        return methods;
    }

    // The logged requests without the main window's own start-up requests: the product version
    // and the script list, sent by timers two and four seconds after a window is made, which a
    // busy machine reaches in the middle of a case. Cases of a window look at what they asked for.
    QList<WebServiceLogEntry> requestsOfTheCase() const
    {
        QList<WebServiceLogEntry> entries;
        for (const WebServiceLogEntry &entry : service.log()) {
            if (entry.apiMethod != QLatin1String("get_product_version")
                && entry.apiMethod != QLatin1String("get_ov_scripts"))
                entries.append(entry);
        }
        return entries;
    }
    QStringList methodsOfTheCase() const
    {
        QStringList methods;
        for (const WebServiceLogEntry &entry : requestsOfTheCase())
            methods.append(entry.apiMethod);
        return methods;
    }

    LoopbackWebService service;
    bool listening = false;
};
