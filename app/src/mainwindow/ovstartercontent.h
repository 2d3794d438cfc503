#pragma once

// The program's bundled starter library: the folder "library" of the resources folder holds the
// storage sub-folders' layout ("templates/objects_v2", "templates/materials_v2",
// "nlpextensions_v2", "scripts"), each file named by its braced uuid in the format of its store,
// and in "zef/templates" and "zef/scripts" the paint editor's image-effect projects and script
// nodes, which go into the storage folders "templates" and "scripts" beside the others.
// When the main window creates one of these storage sub-folders (a first start, or a folder the
// user removed), the matching library files are copied there and installed in their store the
// way a download of that kind is installed. A folder that already exists is never touched, so
// content the user deleted stays deleted.

#include <QString>
#include <QStringList>

class OVCore;

// Stateless; runs on the interface thread, where the stores live. Installed records are not
// marked as downloaded: the library ships with the program.
class OVStarterContent
{
public:
    enum Kind {
        ObjectTemplates,
        MaterialTemplates,
        Extensions,
        Scripts,
        ZefProjects,
        ZefScriptNodes
    };

    // The sub-folder of kind, relative to a storage root.
    static QString subFolder(Kind kind);
    // The sub-folder of kind, relative to the library root: subFolder(kind) but for the
    // image-effect kinds, which live in "zef/templates" and "zef/scripts".
    static QString librarySubFolder(Kind kind);
    // resourcesPath() + "/library".
    static QString libraryRoot();

    // Copies every file of libraryRoot/librarySubFolder(kind) whose name is a braced uuid, in
    // file-name order, into targetFolder (written whole or not at all, through QSaveFile), and
    // hands each copy to core's store of that kind (OVTemplateContainer::addUpdatedTemplate,
    // OVNLPExtensionEngine::addUpdatedExtension, OVScriptEngine::addUpdatedScript). The
    // image-effect kinds have no store in the core: a project must read as a filter or an effect,
    // a script node as a script-node file, and the paint editor's project tool reads its folders
    // again once the files are in place (zefStarterContentInstalled). A file that
    // cannot be read or written, or that its store does not take (the copy is removed again), is
    // reported (Qt warning and the core's debug text) and skipped; the others go on. Returns the
    // names of the files installed, in order. A missing library folder installs nothing.
    static QStringList install(
        OVCore *core, Kind kind, const QString &libraryRoot, const QString &targetFolder);
    // Has the paint editor's image-effect tool of core read its installed projects and script
    // nodes again; nothing without a paint editor.
    static void zefStarterContentInstalled(OVCore *core);
};
