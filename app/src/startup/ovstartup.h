#pragma once

#include "ltgooglesearchapi.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <ostream>

class LTStyleParser;

// The pieces of the program's start-up that main strings together: the message log, the reading
// of the command line, the plug-in folders and the loading of the skin. Free functions so that
// each can be checked on its own; main (main.cpp) calls them in its order.

// The skin used when the settings name none, and the one tried once when the named skin fails.
extern const char *const defaultSkinName;

// The skin the settings name for this start ("General::CurrentTheme"), defaultSkinName when the
// key is absent.
QString skinNameFromSettings();

// The organisation domain of the program's settings scope (the maker's web domain), fixed when
// the program is built.
QString organisationDomain();

// The Qt message handler of the program: writes the text, in the local 8-bit encoding, followed
// by a line end to the message stream and flushes it. No prefix, severity or source position.
// May be called on any thread; takes no lock (one write of the whole line, then the flush).
void myMsgHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Routes the Qt message log of the process through myMsgHandler and turns debug-level messages
// off in every library (the program's own code has them compiled out); QT_LOGGING_RULES in the
// environment can still turn them on when looking for a fault. Called first thing by main.
void installMessageLog();

// The stream myMsgHandler writes to; null (the default) means standard error. Set before any
// message of interest is emitted; the stream must outlive its use.
void setMessageLogStream(std::ostream *stream);

// True when an entry of arguments equals "--nosplash" exactly (case-sensitive, whole entry);
// the entry may stand anywhere, the program path included.
bool splashSuppressed(const QStringList &arguments);

// The file the desktop asks the program to open on its command line: the last entry after the
// first (the program path) that does not start with "-" and names an existing file, as an
// absolute path; empty when there is none.
QString fileToOpenFromArguments(const QStringList &arguments);

// The plug-in folders of the program: "<applicationFolder>/../plugins" (cleaned) first when that
// folder exists, then Qt's own folders qtPaths, which are kept so that Qt still finds its image
// formats and SQL drivers.
QStringList pluginLibraryPaths(const QString &applicationFolder, const QStringList &qtPaths);

// Loads "styles.xml" of the folder "<resourcesFolder>/<skinName>" into the program's skin store,
// strictly (a bad element fails the load), with that folder as the current folder while it is
// read (the skin names its pictures and includes relative to it). The description is read into
// a scratch store first, so a skin that fails leaves nothing of itself in the program's store.
// The current folder is put back in every case. On failure returns false and, when
// errorMessage is given, sets it to
//   Cannot load the skin "<skinName>" from <folder>: <reason>
// Interface thread only, before any window exists.
bool loadSkin(const QString &resourcesFolder, const QString &skinName, LTStyleParser &parser,
    QString *errorMessage = nullptr);

// Loads the skin skinName (defaultSkinName when empty); when it fails, writes the reason to the
// message log and, for a skin other than the default, says so and tries the default once.
// Returns the name of the skin that loaded, empty when none did (the program then ends).
QString loadProgramSkin(
    const QString &resourcesFolder, const QString &skinName, LTStyleParser &parser);

// Registers the scene's node types (the tracer's, then the modelling nodes') and installs the
// text-to-scene hooks: the adjectives that the material commands, previews and the render view
// apply outside any parse go through the text-to-scene engine, and the component builder builds
// the templates that carry a builder document whenever the parser makes their objects. Once, after
// the application object and before the main window.
void registerSceneTypesAndTextHooks();

// The web image search of the image texture nodes (names beginning with "#"), installed while
// this lives. main makes it after the application object, so it is removed before that goes.
class ImageSearchInstallation
{
public:
    ImageSearchInstallation();
    ~ImageSearchInstallation();
    ImageSearchInstallation(const ImageSearchInstallation &) = delete;
    ImageSearchInstallation &operator=(const ImageSearchInstallation &) = delete;

private:
    OVWebImageSearch m_search;
};
