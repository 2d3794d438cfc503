// ovaldra-webservice: the loopback web service as a program, to run the application against.
//
//     ovaldra-webservice [--port N] [--data file.json] [--library folder]
//
// It listens on 127.0.0.1 only, prints its address and the settings that point the application
// at it, and logs one line per request (method, path, status; never a body).

#include "webservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ovaldra-webservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The loopback web service of Ovaldra, on 127.0.0.1 only."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("The port to listen on (0: any free one)."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
        QStringLiteral("Records to serve, from a JSON file."), QStringLiteral("file.json"));
    const QCommandLineOption libraryOption(QStringLiteral("library"),
        QStringLiteral("A starter library folder to offer as records."), QStringLiteral("folder"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(libraryOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "The port must be a number from 0 to 65535.\n";
        return 2;
    }

    LoopbackWebService service;
    // Fresh tokens and a fresh render secret for this run; the application is given them in its
    // settings.
    const auto randomText = [](int length, const char *alphabet) {
        const int size = int(qstrlen(alphabet));
        QString text;
        for (int i = 0; i < length; ++i)
            text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]);
        return text;
    };
    const QString token = randomText(128, "0123456789abcdef");
    const QString cloudSecretToken = randomText(45, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString cloudAppToken = randomText(128, "0123456789abcdef");
    const QString renderSecret = randomText(
        83, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    service.setToken(token);
    service.setCloudSecretToken(cloudSecretToken);
    service.setCloudAppToken(cloudAppToken);
    service.setRenderSecret(renderSecret);

    QString error;
    if (parser.isSet(dataOption) && !service.loadData(parser.value(dataOption), &error)) {
        err << error << '\n';
        return 1;
    }
    if (parser.isSet(libraryOption) && !service.loadLibrary(parser.value(libraryOption), &error)) {
        err << error << '\n';
        return 1;
    }
    if (!service.listen(quint16(port))) {
        err << "Cannot listen on 127.0.0.1:" << port << ".\n";
        return 1;
    }

    out << "Listening on " << service.address() << "/api/\n"
        << "Point the application at it with these settings (organisation Lathmere, application "
           "Ovaldra):\n"
        << "  Web::BaseAddress = " << service.address() << '\n'
        << "  Web::FilterBaseAddress = " << service.address() << '\n'
        << "  Web::ApplicationToken = " << token << '\n'
        << "  Web::CloudSecretToken = " << cloudSecretToken << '\n'
        << "  Web::CloudAppToken = " << cloudAppToken << '\n'
        << "  Web::RenderSecret = " << renderSecret << '\n';
    out.flush();

    QObject::connect(&service, &LoopbackWebService::requestLogged, &service, [&service, &out]() {
        const WebServiceLogEntry &entry = service.log().last();
        out << entry.method << ' ' << (entry.proxyRequest ? entry.target : entry.apiMethod.toUtf8())
            << (entry.proxyRequest ? " (proxy request)" : "") << " -> " << entry.status << '\n';
        out.flush();
    });
    return app.exec();
}
