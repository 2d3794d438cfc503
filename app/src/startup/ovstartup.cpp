/*
 * Carries out the separate steps of a program start: message logging, command line, plug-in
 * folders, skin and scene hooks. loadProgramSkin calls loadSkin up to twice and reports failures
 * through Qt's message log, so the handler has to be installed before it for them to reach the
 * chosen stream. Several steps change state of the whole process, such as the current folder, the
 * message handler and the registered hooks.
 */
#include "ovstartup.h"

#include "ovbuildertexttoscene.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "lton_modellingtypes.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"
#include "tracertypes.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#include <atomic>
#include <iostream>

#ifndef OVALDRA_ORGANISATION_DOMAIN
#error "OVALDRA_ORGANISATION_DOMAIN is set by the build (app/CMakeLists.txt)"
#endif

const char *const defaultSkinName = "skin_gray";

namespace {

// Where myMsgHandler writes; null stands for standard error. Atomic because Qt calls the handler
// on whatever thread emits a message.
std::atomic<std::ostream *> messageLogStream {nullptr};

} // namespace

QString organisationDomain()
{
    return QStringLiteral(OVALDRA_ORGANISATION_DOMAIN);
}

void myMsgHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Q_UNUSED(type)
    Q_UNUSED(context)
    std::ostream *stream = messageLogStream.load();
    if (!stream)
        stream = &std::cerr;
    // The whole line in one write, so that messages of two threads do not mix within a line.
    QByteArray line = message.toLocal8Bit();
    line.append('\n');
    stream->write(line.constData(), line.size());
    // Flushed for each message so that the text is out even if the process ends right after, as
    // when Qt aborts on a fatal message.
    stream->flush();
}

void installMessageLog()
{
    qInstallMessageHandler(myMsgHandler);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void setMessageLogStream(std::ostream *stream)
{
    messageLogStream.store(stream);
}

bool splashSuppressed(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--nosplash"), Qt::CaseSensitive);
}

// With the arguments "prog", "a.txt", "-x", "b.txt" and both files present, a.txt is taken first
// and b.txt then replaces it; a missing file or a folder after that changes nothing. Relative
// names are resolved against the current folder at the time of the call.
QString fileToOpenFromArguments(const QStringList &arguments)
{
    QString file;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QFileInfo info(argument);
        if (info.isFile())
            file = info.absoluteFilePath();
    }
    return file;
}

// For "/opt/app/bin" the own folder is "/opt/app/plugins". Duplicates are found by comparing
// cleaned text, so a Qt path that reaches the same folder through a symbolic link stays in the
// list.
QStringList pluginLibraryPaths(const QString &applicationFolder, const QStringList &qtPaths)
{
    const QString ownFolder = QDir::cleanPath(applicationFolder + QStringLiteral("/../plugins"));
    if (!QFileInfo(ownFolder).isDir())
        return qtPaths;
    QStringList paths {ownFolder};
    for (const QString &path : qtPaths) {
        if (QDir::cleanPath(path) != ownFolder)
            paths.append(path);
    }
    return paths;
}

bool loadSkin(const QString &resourcesFolder, const QString &skinName, LTStyleParser &parser,
    QString *errorMessage)
{
    const QString folder = QDir::cleanPath(
        QFileInfo(resourcesFolder + QLatin1Char('/') + skinName).absoluteFilePath());
    const QString descriptionFile = QStringLiteral("styles.xml");
    const QString previousFolder = QDir::currentPath();

    // Doubles as the success flag: empty at the end means the skin loaded. Each failure therefore
    // has to set a text, which is why one is supplied when the parser gives none.
    QString reason;
    if (!QFileInfo(folder).isDir()) {
        reason = QStringLiteral("the folder does not exist");
    } else if (!QDir::setCurrent(folder)) {
        reason = QStringLiteral("the folder cannot be entered");
    } else {
        // A strict load that fails part-way keeps what it stored before the error; trying it on
        // a scratch store first keeps a broken skin's values out of the program's store.
        LTStyleConfig scratch;
        // The second load runs only if the first succeeded, and it is the one that fills the
        // program's store.
        if (!parser.load(descriptionFile, scratch, false)
            || !LTStyleConfig::initialize(descriptionFile, &parser, false)) {
            reason = parser.errorText();
            if (reason.isEmpty())
                reason = QStringLiteral("\"styles.xml\" does not open");
        }
        QDir::setCurrent(previousFolder);
    }

    if (reason.isEmpty())
        return true;
    if (errorMessage) {
        *errorMessage = QStringLiteral("Cannot load the skin \"%1\" from %2: %3")
                            .arg(skinName, folder, reason);
    }
    return false;
}

QString loadProgramSkin(
    const QString &resourcesFolder, const QString &skinName, LTStyleParser &parser)
{
    const QString fallback = QString::fromLatin1(defaultSkinName);
    const QString wanted = skinName.isEmpty() ? fallback : skinName;
    QString error;
    if (loadSkin(resourcesFolder, wanted, parser, &error))
        return wanted;
    qWarning().noquote() << error;
    // The default has just failed, so a second try is skipped.
    if (wanted == fallback)
        return QString();

    qWarning().noquote() << QStringLiteral("Starting with the skin \"%1\" instead.").arg(fallback);
    if (loadSkin(resourcesFolder, fallback, parser, &error))
        return fallback;
    qWarning().noquote() << error;
    return QString();
}

void registerSceneTypesAndTextHooks()
{
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    LTAdjective::setApplier(
        [](LTNodes::NodeGraph *graph, LTAdjective *adjective, LTNodes::Node *node) {
            OVNLPUtilities::applyAdjectiveToObject(nullptr, graph, adjective, node);
        });
    OVBuilderTextToScene::install();
}

ImageSearchInstallation::ImageSearchInstallation()
{
    LTOVNodes::setImageSearch(&m_search);
}

ImageSearchInstallation::~ImageSearchInstallation()
{
    // Clears the hook only if it is still this object's: with A installed and then B, destroying A
    // leaves B in place, while destroying B sets null and does not bring A back.
    if (LTOVNodes::imageSearch() == &m_search)
        LTOVNodes::setImageSearch(nullptr);
}

// QSettings() takes its scope from the application's organisation and program names, so these must
// be set first. A key stored as empty text comes back empty, not as the default; loadProgramSkin
// turns that into the default.
QString skinNameFromSettings()
{
    return QSettings()
        .value(QStringLiteral("General::CurrentTheme"), QString::fromLatin1(defaultSkinName))
        .toString();
}
